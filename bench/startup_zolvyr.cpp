// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the program's window: the application set up as the program sets it up, TForm1,
// one paint, quit; loaded by the program's own main as the window is.
#include "ProgramSetup.h"
#include "StartUntilPainted.h"
#include "Unit1.h"
#include "WindowMain.h"

int ZolvyrWindowMain(int argc, char *argv[])
{
    QApplication app(argc, argv);
    SetUpApplication(app);
    TForm1 Form1;
    return showUntilPainted(app, Form1);
}
