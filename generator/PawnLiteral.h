// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the plugin compiler makes of a text that the template puts between the quotes of a Pawn
// string literal. The texts are written exactly as typed, so a user's ^ is Pawn's escape character
// and a " ends the string: the compiler either refuses the text, or turns it into the bytes that
// the server later shows. Those bytes are the UTF-8 of the text with every escape resolved, up to
// the first character of code 0, where the server's copy of the string ends.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

struct PawnLiteral {
    enum Fault {
        NoFault,
        RawQuote,      // " ends the string early
        TrailingCaret, // a ^ at the end escapes the closing quote
        BadEscape,     // ^ before a character that no escape starts with
        LineBreak,     // a line break inside the string
        NulCharacter,  // a character of code 0 ends the source line itself
    };
    Fault fault = NoFault;
    // The escape or character at fault, as typed ("^y", "\"").
    QString faultText;

    // UTF-8 bytes of the text in the source line.
    qsizetype sourceBytes = 0;
    // Bytes the server keeps: up to the first byte of code 0.
    qsizetype valueBytes = 0;
    // The escape that yields the byte of code 0 ("^x", "^0"), or empty when none does.
    QString endingEscape;
    // The first control character in the kept bytes, as typed ("^t", "^r", a tab), or empty.
    QString controlText;
    // The kept bytes end in a backslash, which the game reads as the start of a colour code.
    bool endsInBackslash = false;
    // A backslash ended a line of the text, blanks aside: the compiler joined the next line to
    // it, less its leading blanks, and the string goes on there. What the rest of this says is of
    // the joined text, which is `joinedText`; null where no line is joined.
    QString joinedText;
    // Where in `joinedText` each joined line goes on.
    QList<qsizetype> joins;
    // Where the fault is, in the text scanned (the joined one where lines were joined).
    qsizetype faultAt = -1;

    bool refused() const { return fault != NoFault; }
    bool joined() const { return !joinedText.isNull(); }
};

// The text as the compiler reads it where a backslash ends a line, blanks aside: the next line
// joined to it, less its leading blanks. Null where no line is joined. `joins`, where given,
// gets where in the joined text each joined line goes on.
QString JoinedLines(QStringView text, QList<qsizetype> *joins = nullptr);

// Scans `text` as the inside of a string literal. With `value` given, the kept bytes are stored
// there too; a refused text stores the bytes up to the fault.
PawnLiteral ScanPawnLiteral(QStringView text, QByteArray *value = nullptr);

// The UTF-8 length of a text in which nothing is special to the compiler or the game (no quote,
// caret or control character, no character outside the Basic Multilingual Plane): such a text is
// kept as it is written. -1 for any other text.
qsizetype PlainLiteralBytes(QStringView text);
// The same, also saying whether the text holds `;` or `%` (where it is plain).
qsizetype PlainLiteralBytes(QStringView text, bool *semicolonOrPercent);

// The kept bytes alone, or appended to `value`.
QByteArray PawnLiteralValue(QStringView text);
void AppendPawnLiteralValue(QByteArray &value, QStringView text);

// Writes the UTF-8 of a plain text (see PlainLiteralBytes) at `out`, which has room for it, and
// returns the end.
char *WritePlainUtf8(char *out, QStringView plainText);

// The number of UTF-8 bytes the template writes for `text` (a lone surrogate becomes U+FFFD).
qsizetype Utf8Length(QStringView text);
