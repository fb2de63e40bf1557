// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowMain.h"

#include "Platform.h"
#include "ProgramSetup.h"
#include "RunningWindow.h"
#include "Unit1.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

int ZolvyrWindowMain(int argc, char *argv[])
{
    QApplication app(argc, argv);
    SetUpApplication(app);
    // Only F1 inside an open menu uses them; the access hint sends the user there. The user's own
    // help.txt comes first, the one installed with the program after it.
    app.setProperty(HelpFileProperty,
                    QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                        .filePath(QStringLiteral("help.txt")));
    app.setProperty(InstalledHelpFileProperty,
                    QDir(QCoreApplication::applicationDirPath())
                        .absoluteFilePath(QStringLiteral(ZOLVYR_INSTALLED_HELP)));

    // A window already running takes the file, and comes to the front; this start ends.
    if (RunningWindow::handOver(QCoreApplication::arguments().value(1)))
        return 0;

    TForm1 Form1;
    Form1.listenForLaterStarts();
    CloseOnTerminate(Form1);
    Form1.show();
    // Work a run before left unsaved is offered first, over the window.
    QMetaObject::invokeMethod(
        &Form1, [&Form1] { Form1.runCommand([&Form1] { Form1.offerRecovery(); }); },
        Qt::QueuedConnection);
    // A plugin named on the command line (the launcher passes the file it was asked to open) is
    // opened once the window is up, so that a refusal shows over it.
    if (const QStringList arguments = QCoreApplication::arguments(); arguments.size() > 1)
        QMetaObject::invokeMethod(
            &Form1, [&Form1, file = arguments.at(1)] { Form1.openFromCommandLine(file); },
            Qt::QueuedConnection);
    return app.exec();
}
