// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a picture of the window as a user leaves it after adding three rows and pressing
// "Создать". Runs without a display (QT_QPA_PLATFORM=offscreen).
#include "ProgramSetup.h"
#include "Unit1.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    setUpApplication(app);
    const QString output =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshot.png");

    TForm1 form;
    form.show();
    const auto child = [&form](const char *name) {
        return form.findChild<QObject *>(QLatin1StringView(name));
    };
    qobject_cast<QAction *>(child("N1"))->trigger();
    const char16_t *rows[][3] = {{u"Сменить карту", u"ADMIN_MAP", u"amx_mapmenu"},
                                 {u"Кикнуть игрока", u"ADMIN_KICK", u"amx_kickmenu"},
                                 {u"Правила", u"0", u"say /rules"}};
    for (const auto &row : rows) {
        qobject_cast<QLineEdit *>(child("Edit4"))->setText(QString::fromUtf16(row[0]));
        qobject_cast<QLineEdit *>(child("Edit5"))->setText(QString::fromUtf16(row[1]));
        qobject_cast<QLineEdit *>(child("Edit6"))->setText(QString::fromUtf16(row[2]));
        qobject_cast<QPushButton *>(child("Button3"))->click();
    }
    qobject_cast<QPushButton *>(child("Button4"))->click();
    qobject_cast<QPushButton *>(child("Button1"))->click();
    QApplication::processEvents();

    if (!form.grab().save(output)) {
        qCritical("cannot write %s", qPrintable(output));
        return 1;
    }
    return 0;
}
