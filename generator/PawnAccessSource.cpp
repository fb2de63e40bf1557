// SPDX-License-Identifier: GPL-3.0-or-later
#include "PawnAccessSource.h"

#include "PawnAccessText.h"

namespace
{

// A backslash with nothing but blanks after it to the end of its line continues the line:
// the position of that line's break, else `at` itself.
qsizetype continuedLine(QStringView typed, qsizetype at)
{
    if (typed[at] != u'\\')
        return at;
    qsizetype end = at + 1;
    while (end < typed.size() && typed[end] != u'\n' && typed[end] != u'\0' && typed[end] <= u' ')
        ++end;
    return end < typed.size() && typed[end] == u'\n' ? end : at;
}

// Whether the line that breaks at `lineBreak` ends in a backslash, blanks aside.
bool endsInContinuation(QStringView typed, qsizetype lineBreak)
{
    qsizetype last = lineBreak - 1;
    while (last >= 0 && typed[last] != u'\n' && typed[last] != u'\0' && typed[last] <= u' ')
        --last;
    return last >= 0 && continuedLine(typed, last) == lineBreak;
}

AccessSource refused(AccessMessage kind)
{
    return {AccessSource::Refused, QString(), {kind, {}}};
}

AccessSource unsure(AccessMessage kind)
{
    return {AccessSource::Unsure, QString(), {kind, {}}};
}

} // namespace

// The compiler removes comments line by line before it reads a token, and its remover knows a
// string only by its quotes: ^ before the open string's own quote escapes it, but ^^ is not taken
// as one character. After '^^' it thinks a string open, and so it is after an item name ending
// in ^, where the access text starts. A comment it takes to be in a string stays and is read as
// code. Removed comments become blanks.
AccessSource ReadAccessSource(QStringView typed, bool startsInString)
{
    // Most texts have no comment, and are read as they are.
    if (!typed.contains(u'/') && !typed.contains(QChar(0)) && !typed.contains(u'\\') &&
        !hasEmptyMacro(typed))
        return {};
    QString code;
    code.reserve(typed.size());
    char16_t quote = startsInString ? u'"' : 0;
    // The preprocessor puts no macro's text in place of the name after defined.
    bool afterDefined = false;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const char16_t c = typed[i].unicode();
        const char16_t after = i + 1 < typed.size() ? typed[i + 1].unicode() : 0;
        if (c == 0) {
            return refused(AccessMessage::ControlCharacter);
        }
        if (const qsizetype lineBreak = continuedLine(typed, i); lineBreak > i) {
            // The compiler joins the next line to this one, less the blanks it starts with,
            // and leaves a BEL in place of the backslash: a blank, nothing in a string, a
            // character of its own between single quotes.
            qsizetype next = lineBreak + 1;
            while (next < typed.size() && typed[next] != u'\0' && typed[next] <= u' ') {
                if (typed[next] == u'\n') {
                    return refused(AccessMessage::EmptyLineAfterBackslash);
                }
                ++next;
            }
            if (quote != u'"')
                code += u'\a';
            i = next - 1;
            continue;
        }
        const char16_t before = quote;
        if (const qsizetype taken = removerQuoteStep(typed, i, quote); taken > 1) {
            code += typed.sliced(i, taken);
            i += taken - 1;
            continue;
        }
        if (before || quote || c == u'\n') {
            if (!before && quote)
                afterDefined = false;
        } else if (isNameStart(c)) {
            i = takeName(typed, i, afterDefined, code) - 1;
            continue;
        } else if (c == u'/' && after == u'/') {
            const qsizetype end = typed.indexOf(u'\n', i);
            if (end < 0) {
                // Unless the text closes menu_additem itself before it.
                if (typed.first(i).count(u')') > typed.first(i).count(u'(')) {
                    return unsure(AccessMessage::LineCommentAfterOwnBracket);
                }
                return refused(AccessMessage::LineCommentHidesBracket);
            }
            if (endsInContinuation(typed, end)) {
                return refused(AccessMessage::LineCommentEndsInBackslash);
            }
            code += QString(end - i, u' ');
            i = end - 1;
            continue;
        } else if (c == u'/' && after == u'*') {
            const qsizetype end = typed.indexOf(u"*/", i + 2);
            if (end < 0) {
                return refused(AccessMessage::BlockCommentOpen);
            }
            for (; i < end + 2; ++i)
                code += typed[i] == u'\n' ? u'\n' : u' ';
            --i;
            continue;
        } else if (c > u' ' && c != u'(') {
            afterDefined = false;
        }
        code += typed[i];
    }
    AccessSource read;
    read.code = code;
    return read;
}
