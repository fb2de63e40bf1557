// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The access reader's second stage: the tokens of the text the compiler reads, with the one pass
// of the preprocessor over them. Each name is marked with what the preprocessor makes of it (a
// macro's text, another name, a negative number, a Float), and a macro glued into a number is
// put into it (1MAX_PLAYERS is 132), so the parser reads tokens and never looks a macro up. The
// include guards' empty macros are already gone from the text (PawnAccessSource). A character
// the compiler does not take stops the reading with an AccessStop.

#include <QStringView>

enum class TokenKind {
    End,
    Number,
    Float,
    Character,
    String,
    Name,
    Tag,
    Operator,
    Open,
    Close,
    Comma,
    Dot,
    OpenSquare,
    CloseSquare,
    OpenBrace,
    CloseBrace
};

// What the preprocessor puts in a name's place.
enum class MacroMark : quint8 {
    None,
    // A text of its own (PLUGIN, MAX_PLAYERS, charsmax, …).
    Text,
    // Another name, which is no macro: `name` is the one the compiler reads.
    Alias,
    // A minus and a number (MENU_EXIT): after an operand, the minus is a binary one.
    Negative,
    // A rational number: a Float.
    Rational,
};

struct AccessToken {
    AccessToken() = default;
    AccessToken(TokenKind kind, QStringView text, qint32 value = 0)
        : kind(kind), text(text), value(value), name(text)
    {
    }

    TokenKind kind = TokenKind::End;
    // As it stands in the text; a number with a macro glued in spans the macro's name too.
    QStringView text;
    // A number's or a character's value; a Float's bits.
    qint32 value = 0;
    MacroMark macro = MacroMark::None;
    // The name the compiler reads: an alias's own, else the text.
    QStringView name;

    // A macro whose text is something other than one name that is no macro.
    bool replacedByText() const { return macro != MacroMark::None && macro != MacroMark::Alias; }
};

// A name before one colon is a tag, except in the middle of ?:, where the colon is the
// operator's; the parser knows where it is.
enum class TagMode { Tags, NoTags };

class AccessLexer
{
public:
    // `code` is what the compiler reads, `typed` what the refusals quote; `startsInString`: the
    // item's name ends in ^.
    AccessLexer(QStringView code, QStringView typed, bool startsInString);

    AccessToken next(TagMode tags);

    qsizetype position() const { return at; }
    void rewind(qsizetype position) { at = position; }
    // Nothing but blanks is left.
    bool restIsBlank() const;
    // A { comes next, blanks aside.
    bool braceFollows() const;

private:
    void skipBlanksAndComments();
    bool delimited() const;
    std::pair<quint32, bool> digits(int base, bool grouped = true);
    AccessToken number(qsizetype start);
    AccessToken macroAfterNumber(qsizetype start, bool whole, const AccessToken &read);
    AccessToken gluedNumber(qsizetype start, qsizetype from, qsizetype nameEnd, QStringView digits);
    AccessToken character(qsizetype start);
    AccessToken string(qsizetype start);
    AccessToken name(qsizetype start, TagMode tags);
    [[noreturn]] void refuseCharacter(qsizetype start) const;

    QStringView text;
    QStringView typed;
    bool startsInString;
    qsizetype at = 0;
};
