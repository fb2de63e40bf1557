// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the compiler makes of a text that holds a quote of its own. The template writes every
// text between quotes as typed, so such a quote ends the string there: the rest of the text is
// read as Pawn code, and so is the template's code after it on the line, whose own closing quote
// now opens a string. Often that is a syntax error; sometimes it is code that compiles
// ("); // …" closes the call and comments out the rest, `", 1 ) // …` passes an argument of its
// own), and then the plugin runs what the admin never meant as code.

#include "IncludeNames.h"
#include "PawnAccessMessages.h"
#include "PawnAccessParser.h"

#include <QString>
#include <QStringView>

// Where the template writes a text: as argument `argument` (from 1) of a call of `function`,
// the template's code `after` the text's closing quote to the end of the line, the variables
// of the function the line is in. A macro's text (#define PLUGIN "…") ends with its own line,
// comments and all, and `after` is where register_plugin goes on once the macro is put in.
struct TextInCode {
    const IncludeFunction *function = nullptr;
    int argument = 1;
    QString after;
    const CodeScope *scope = nullptr;
    bool macro = false;
    // The call gives a variable declared by `new` its value (the menu's title).
    bool declaration = false;
};

// The places of the template's texts.
TextInCode HeaderMacroPlace(int argument, QString after);
TextInCode OpenCommandPlace();
TextInCode MenuTitlePlace();
TextInCode ItemNamePlace(QStringView number, QStringView access);
// The title of the player list of a row that acts on a player, in the menu's handler.
TextInCode PlayerListTitlePlace();
TextInCode LabelPlace();
// The keys' labels again in the player list.
TextInCode PlayerListLabelPlace();
TextInCode PlayerCommandPlace();
TextInCode ServerCommandPlace();
// The commands of a row that acts on a player, once the player is picked.
TextInCode PickedPlayerCommandPlace();
TextInCode PickedServerCommandPlace();

// `rest`: the text after its own quote; `quoteAfterCaret`: a ^ stands right before that quote,
// which the compiler's comment remover takes for an escape, so that it sees the string go on;
// `commentMayClose`: another text of the plugin holds */, which may close a comment this one
// opens.
AccessVerdict JudgeTextAsCode(QStringView rest, bool quoteAfterCaret, const TextInCode &place,
                              bool commentMayClose);
