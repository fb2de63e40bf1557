// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the stages of the access reader share of Pawn's text: names as the compiler reads them,
// the include guards' empty macros, and how a stage stops.

#include "IncludeNames.h"
#include "PawnAccessMessages.h"

#include <QString>
#include <QStringList>
#include <QStringView>

inline bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

inline bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Characters of a Pawn name.
inline bool isNameCharacter(char16_t c)
{
    return isAsciiLetter(c) || isAsciiDigit(c) || c == u'_' || c == u'@';
}

inline bool isNameStart(char16_t c)
{
    return isAsciiLetter(c) || c == u'_' || c == u'@';
}

inline qsizetype nameEnd(QStringView text, qsizetype start)
{
    qsizetype end = start;
    while (end < text.size() && isNameCharacter(text[end].unicode()))
        ++end;
    return end;
}

inline bool isEmptyMacro(QStringView name)
{
    const IncludeMacro *macro = FindIncludeMacro(name);
    return macro && macro->body == IncludeMacro::Empty;
}

// What the compiler's comment remover makes of the character at `at` for its quotes: it knows a
// string or a character only by its quotes and a ^ right before the open one, and starts every
// line outside them. `quote` is the open one, 0 outside; the return is how many characters go as
// one (2 for ^ and the open quote).
inline qsizetype removerQuoteStep(QStringView text, qsizetype at, char16_t &quote)
{
    const char16_t c = text[at].unicode();
    if (c == u'\n') {
        quote = 0;
    } else if (quote) {
        if (c == u'^' && at + 1 < text.size() && text[at + 1] == quote)
            return 2;
        if (c == quote)
            quote = 0;
    } else if (c == u'"' || c == u'\'') {
        quote = c;
    }
    return 1;
}

// A name as the preprocessor reads it, from its first letter at `at`: an empty macro (an include
// guard) is replaced by nothing, so >_x_included>> is >>>, but not after defined. Appends what
// stands in its place to `code` and returns where the name ends.
inline qsizetype takeName(QStringView text, qsizetype at, bool &afterDefined, QString &code)
{
    const qsizetype end = nameEnd(text, at);
    const QStringView name = text.sliced(at, end - at);
    if (afterDefined || !isEmptyMacro(name))
        code += name;
    afterDefined = name == u"defined";
    return end;
}

// Whether the preprocessor finds an empty macro in the text (strings aside, which is only
// more careful).
inline bool hasEmptyMacro(QStringView text)
{
    for (qsizetype at = 0; at < text.size();) {
        if (!isNameStart(text[at].unicode())) {
            ++at;
            continue;
        }
        const qsizetype end = nameEnd(text, at);
        if (isEmptyMacro(text.sliced(at, end - at)))
            return true;
        at = end;
    }
    return false;
}

// Stops the reading: the first refusal, or the first thing past what it follows, is what it says.
[[noreturn]] inline void stopReading(AccessMessage kind, QStringList arguments = {})
{
    throw AccessStop{AccessNote{kind, std::move(arguments)}};
}

// The text is no expression; the add strip's default gets words of its own.
[[noreturn]] inline void stopNotExpression(QStringView typed)
{
    const QStringView trimmed = typed.trimmed();
    if (trimmed == u"Права")
        stopReading(AccessMessage::AddStripDefault);
    stopReading(AccessMessage::NotExpression, {trimmed.toString()});
}
