// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QApplication;

// What the program sets up before its window is made: Qt's translations for the user's locale,
// "ZOLVYR" as the caption of every message box, the form's font throughout and the style.
void SetUpApplication(QApplication &app);
