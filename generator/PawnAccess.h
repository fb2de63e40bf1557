// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the plugin compiler makes of an item's access text. The template writes the text bare as
// the fourth argument of menu_additem inside server_menu(id), after `new i_Menu`, so the compiler
// reads it as an expression there: a number, an ADMIN_ flag, flags joined by |, read_flags("cd"),
// and also the function's two variables, calls of what the include files declare, assignments,
// sizeof, tagof and defined. It refuses what is no expression (the add strip's default "Права",
// an empty text), a name it does not know, a string, a call that does not fit its declaration, and
// a comment that swallows the closing bracket; it warns of a value with a tag. Names are those the
// compiler knows with only amxmodx included; the values of the ADMIN_ flags and of a few other
// constants are known, so the access can be evaluated as the server will. What the reading cannot
// follow (a text that closes menu_additem and goes on, an element of an array) is said to be
// unsure rather than guessed.

#include "PawnAccessMessages.h"

#include <QString>
#include <QStringView>

#include <optional>

struct PawnAccess {
    // The compiler refuses the plugin; `message` says why and what to type instead.
    bool refused = false;
    // Only the compiler can tell whether it takes the text; `message` says what is unusual, and
    // `refused` is false.
    bool unsure = false;
    // Compiles, but is probably not what the user meant (a name that is no access flag, a tag
    // mismatch, a fifth argument after a comma); empty when there is nothing to say.
    QString message;
    // What `message` says, as a kind.
    AccessMessage kind = AccessMessage::None;
    // The access value the server will test, when the compiler accepts the text and its value is
    // known.
    std::optional<qint32> value;
};

// `nameEndsInCaret`: the item name before it ends in ^ (as ^^ does). The compiler's comment
// stripper then takes the name's closing quote as escaped, so a comment in the access text is
// left in place and read as code.
PawnAccess EvaluatePawnAccess(QStringView text, bool nameEndsInCaret = false);

// What the reader found in the texts it read last, the calling thread's own. Fetched once, it
// spares the checks of a whole form a look-up of the thread's storage per row: `cache` is set
// the first time a text needs the whole reader, and handed in again for the next rows.
struct PawnAccessCache;
PawnAccessCache &ThreadPawnAccessCache();
PawnAccess EvaluatePawnAccess(QStringView text, bool nameEndsInCaret, PawnAccessCache *&cache);

// The flags of a users.ini-style letter string, as the server's read_flags() reads them: letter
// a is bit 0, b bit 1, and so on; any other character is ignored.
qint32 AccessFlagsFromLetters(QStringView letters);
