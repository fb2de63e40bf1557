// SPDX-License-Identifier: GPL-3.0-or-later
// include-table FOLDER: prints the table of what amxmodx.inc declares, for
// generator/include-names.txt.
#include "IncludeTable.h"

#include <QCoreApplication>
#include <QTextStream>

#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    QTextStream err(stderr);
    if (arguments.size() != 2) {
        err << "usage: include-table FOLDER-WITH-amxmodx.inc\n";
        return 2;
    }
    try {
        QTextStream(stdout) << IncludeTableText(arguments[1]);
    } catch (const std::exception &e) {
        err << e.what() << '\n';
        return 1;
    }
    return 0;
}
