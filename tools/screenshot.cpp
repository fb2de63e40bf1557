// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a picture of the window as a user leaves it after adding three rows and pressing
// "Создать", and one of the menu preview for a menu of three pages with one item an ordinary
// player may not pick, one of «Серверы в сети» with two hosted servers, and one of «Компиляция»
// while a plugin goes onto five servers at once. Runs without a
// display (QT_QPA_PLATFORM=offscreen).
#include "CompileWindow.h"
#include "ProgramSetup.h"
#include "ServerDialog.h"
#include "TargetRows.h"
#include "Unit1.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace
{

// Brings real windows of the program into a set state through their own controls and writes a
// picture of each to a file. Each helper builds its own window, shows it, runs the pending events
// and hands it to save, while main does the same for the form itself. The helpers share no state,
// so one picture does not depend on what another did. A failure comes back as false and ends up in
// the exit code.
bool save(QWidget &widget, const QString &output)
{
    // The image format follows from the suffix of the output name, and a folder that does not
    // exist is not made, so the write then fails.
    if (widget.grab().save(output))
        return true;
    qCritical("cannot write %s", qPrintable(output));
    return false;
}

// Sixteen rows, the third for admins with c only; the preview opened on its first page.
bool savePreview(const QString &output)
{
    TForm1 form;
    form.show();
    // Finds a control by its object name, which must match exactly. A wrong name, or a cast to a
    // class the object does not have, gives null, and the callers use the result at once.
    const auto child = [&form](const char *name) {
        return form.findChild<QObject *>(QLatin1StringView(name));
    };
    qobject_cast<QLineEdit *>(child("Edit10"))->setText(QStringLiteral("Меню сервера"));
    qobject_cast<QAction *>(child("N1"))->trigger();
    const char16_t *names[] = {u"Правила",         u"Сменить карту", u"Кикнуть игрока",
                               u"Статистика",      u"Топ-15",        u"Голосование за карту",
                               u"Сайт сервера",    u"Магазин",       u"Оружие",
                               u"Скины",           u"Музыка",        u"Время до смены карты",
                               u"Следующая карта", u"Помощь",        u"Администрация",
                               u"Выключить звук"};
    // Counted from 1, as it is raised before use: the commands run from say /menu1 to say /menu16,
    // and row 3 is the one given ADMIN_KICK.
    int row = 0;
    for (const char16_t *name : names) {
        ++row;
        // The same three fields are filled again for each row. click() runs its slots before it
        // returns, so a row is taken before the next pass overwrites the fields.
        qobject_cast<QLineEdit *>(child("Edit4"))->setText(QString::fromUtf16(name));
        qobject_cast<QLineEdit *>(child("Edit5"))
            ->setText(row == 3 ? QStringLiteral("ADMIN_KICK") : QStringLiteral("0"));
        qobject_cast<QLineEdit *>(child("Edit6"))->setText(QStringLiteral("say /menu%1").arg(row));
        qobject_cast<QPushButton *>(child("Button3"))->click();
    }
    qobject_cast<QPushButton *>(child("Button4"))->click();
    qobject_cast<QAction *>(child("N10"))->trigger();
    // Showing a window only queues part of its layout and painting; running the queue now lets the
    // grab see the finished window.
    QApplication::processEvents();
    // The search covers the form's descendants, so the preview must have the form as an ancestor.
    // If it is not found the result is false, without a message from save.
    QWidget *preview = form.findChild<QWidget *>(QStringLiteral("MenuPreview"));
    return preview && save(*preview, output);
}

// Two servers kept, the SFTP one chosen and its key trusted before.
bool saveServers(const QString &output)
{
    // The second argument runs each step at once in the calling thread.
    ServerDialog dialog(nullptr, [](const std::function<void()> &step) { step(); });
    // The 1 after the list counts from 0, so it means the second entry, the SFTP one.
    dialog.showServers(
        {{FileHost::Ftp, QStringLiteral("203.0.113.5"), 21, QStringLiteral("gameadmin"),
          QStringLiteral("/cstrike/addons/amxmodx"), QString(), true},
         {FileHost::Sftp, QStringLiteral("cs.example.com"), 2022, QStringLiteral("admin"),
          QStringLiteral("/home/hlds/cstrike/addons/amxmodx"),
          QStringLiteral("SHA256:uNiVztksCsDhcc0u9e8BujQXVUpKZIDTMczCvj3tD2s"), false}},
        1);
    // show() returns at once, where exec() would wait for a user to close the dialog.
    dialog.show();
    QApplication::processEvents();
    return save(dialog, output);
}

} // namespace

// «Компиляция» after Ctrl+F9 onto five marked servers: a row each, one still at its upload.
bool saveRollout(const QString &output)
{
    CompileWindow window;
    window.showDone(QStringLiteral("Готово: menu.amxx, 2 346 байт"));
    TargetRows *rows = window.targetRows();
    // The rows must exist first: the calls below name them by their place in this list, 0 to 4.
    rows->showTargets(
        {QStringLiteral("sftp://admin@203.0.113.5:22 /cstrike/addons/amxmodx"),
         QStringLiteral("ftp://cs2@203.0.113.9:21 /cstrike/addons/amxmodx"),
         QStringLiteral("ftp://cs3@203.0.113.9:21 /cstrike/addons/amxmodx"),
         QStringLiteral("sftp://root@198.51.100.20:22 /srv/hlds/cstrike/addons/amxmodx"),
         QStringLiteral("/home/admin/hlds/cstrike/addons/amxmodx")});
    const QString running = QStringLiteral("Работает на сервере: Меню сервера 1.0");
    rows->showResult(0, running, true);
    rows->showResult(1, running, true);
    rows->showResult(2,
                     QStringLiteral("Не удалось подключиться к ftp://cs3@203.0.113.9:21: "
                                    "сервер не ответил за 15 с"),
                     false);
    // Row 3 gets a step and a progress but no result, which keeps it at its upload: 1400 of 2346
    // bytes, about 60 %. The total matches the size in the text given to showDone.
    rows->showStep(3, QStringLiteral("Загружаю menu.amxx"));
    rows->showProgress(3, 1400, 2346);
    rows->showResult(4, running, true);
    // The 5 is plain text and has to be kept equal to the number of targets above.
    window.showTransfer(QStringLiteral("Устанавливаю на 5 серверах…"));
    // Measured in characters and lines, so the text fits alike with another font: at 7 by 15
    // pixels a character this gives 980 by 330.
    window.resize(window.fontMetrics().averageCharWidth() * 140,
                  window.fontMetrics().height() * 22);
    window.show();
    QApplication::processEvents();
    return save(window, output);
}

int main(int argc, char *argv[])
{
    // Must come before the first widget, which Qt does not allow without an application object.
    QApplication app(argc, argv);
    SetUpApplication(app);
    // The paths go by position, so naming a later one means giving those before it too. The
    // defaults are relative to the working directory.
    const QString output =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshot.png");
    const QString previewOutput =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("docs/preview.png");
    const QString serversOutput =
        argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("docs/servers.png");
    const QString rolloutOutput =
        argc > 4 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("docs/rollout.png");

    TForm1 form;
    form.show();
    const auto child = [&form](const char *name) {
        return form.findChild<QObject *>(QLatin1StringView(name));
    };
    qobject_cast<QAction *>(child("N1"))->trigger();
    // The columns go into Edit4, Edit5 and Edit6, in that order.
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

    // && stops at the first picture that fails: the later ones are not made, those already written
    // stay, and the exit code is 1.
    return save(form, output) && savePreview(previewOutput) && saveServers(serversOutput) &&
                   saveRollout(rolloutOutput)
               ? 0
               : 1;
}
