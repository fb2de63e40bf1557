#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("ZOLVYR"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("ZOLVYR"));
    window.show();
    return app.exec();
}
