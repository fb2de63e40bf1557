// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of a command word's start-up: a bare Qt Core program that reads the file it is given
// and exits.
#include <QCoreApplication>
#include <QFile>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QFile file(QCoreApplication::arguments().value(1));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    return file.readAll().isEmpty() ? 1 : 0;
}
