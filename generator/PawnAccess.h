// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the plugin compiler makes of an item's access text. The template writes the text bare as
// the fourth argument of menu_additem, so the compiler reads it as an expression: a number, an
// ADMIN_ flag, flags joined by |, read_flags("cd"). It refuses what is no expression (the add
// strip's default "Права", an empty text), a name it does not know, a string, and a comment that
// swallows the closing bracket; it warns of a value with a tag. Names are those the compiler knows
// with only amxmodx included; the values of the ADMIN_ flags and of a few other constants are
// known, so the access can be evaluated as the server will.

#include <QString>
#include <QStringView>

#include <optional>

struct PawnAccess {
    // The compiler refuses the plugin; `message` says why and what to type instead.
    bool refused = false;
    // Compiles, but is probably not what the user meant (a name that is no access flag, a tag
    // mismatch, a fifth argument after a comma); empty when there is nothing to say.
    QString message;
    // The access value the server will test, when the compiler accepts the text and its value is
    // known.
    std::optional<qint32> value;
};

// `nameEndsInCaret`: the item name before it ends in ^ (as ^^ does). The compiler's comment
// stripper then takes the name's closing quote as escaped, so a comment in the access text is
// left in place and read as code.
PawnAccess EvaluatePawnAccess(QStringView text, bool nameEndsInCaret = false);

// The flags of a users.ini-style letter string, as the server's read_flags() reads them: letter
// a is bit 0, b bit 1, and so on; any other character is ignored.
qint32 AccessFlagsFromLetters(QStringView letters);
