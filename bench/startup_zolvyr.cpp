// Start-up of the program's window: the application, TForm1, one paint, quit.
#include "QtTranslations.h"
#include "StartUntilPainted.h"
#include "Unit1.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    installQtTranslations(app);
    QApplication::setApplicationDisplayName(QStringLiteral("ZOLVYR"));
    TForm1 Form1;
    return showUntilPainted(app, Form1);
}
