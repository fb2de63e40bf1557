// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for start-up: the bare minimum of a Qt window, one label in a QMainWindow.
#include "StartUntilPainted.h"

#include <QLabel>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("ZOLVYR")));
    return showUntilPainted(app, window);
}
