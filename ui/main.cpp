#include "QtTranslations.h"
#include "Unit1.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    installQtTranslations(app);
    // Only F1 inside an open menu uses it; the access hint sends the user there.
    app.setProperty(HelpFileProperty,
                    QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                        .filePath(QStringLiteral("help.txt")));
    // The caption of every message box and of the task-bar entry.
    QApplication::setApplicationDisplayName(QStringLiteral("ZOLVYR"));

    TForm1 Form1;
    Form1.show();
    return app.exec();
}
