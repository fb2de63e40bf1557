// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the stages of the access reader share of Pawn's text: names as the compiler reads them,
// the include guards' empty macros, and the hint the refusals end with.

#include "IncludeNames.h"

#include <QString>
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

inline const QString &expressionHint()
{
    static const QString hint = QStringLiteral(
        "права — выражение: 0 (для всех) или флаг вроде ADMIN_KICK; несколько флагов "
        "соединяются через |, например ADMIN_KICK|ADMIN_BAN");
    return hint;
}
