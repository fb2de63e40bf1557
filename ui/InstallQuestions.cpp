// SPDX-License-Identifier: GPL-3.0-or-later
#include "InstallQuestions.h"

#include "Tell.h"

#include <QMessageBox>

// Words an install's questions and its closing message in Russian and hands them to Ask or Tell
// for display. No state is kept here and the server is not touched: a question returns the user's
// answer for the caller to act on, and the closing message is put together from what the caller
// reports.
bool AskReplacePlugin(QWidget *parent, const QString &where, const QString &name)
{
    return Ask(parent,
               QStringLiteral("В папке «%1» уже есть другой %2. Заменить его?").arg(where, name));
}

bool AskEnableCommented(QWidget *parent, const QString &name, PluginsIniEdit::Change change)
{
    // Any value but Disabled is described as a line commented out with a semicolon, so `change`
    // has to be Commented or Disabled here.
    const QString how = change == PluginsIniEdit::Disabled
                            ? QStringLiteral("в его строке стоит слово «disabled»")
                            : QStringLiteral("его строка закомментирована знаком «;»");
    return Ask(parent, QStringLiteral("В configs/plugins.ini плагин %1 отключён: %2. Включить его?")
                           .arg(name, how));
}

void TellInstalled(QWidget *parent, const QString &name, const QString &where,
                   PluginsIniEdit::Change change, bool enabled, const QStringList &repaired)
{
    QString listed;
    // `enabled` counts only for a line that was found commented out or disabled; for the other two
    // values it is ignored.
    switch (change) {
    case PluginsIniEdit::Added:
        listed = QStringLiteral("в configs/plugins.ini добавлена строка %1").arg(name);
        break;
    case PluginsIniEdit::AlreadyListed:
        listed = QStringLiteral("в configs/plugins.ini он уже был");
        break;
    case PluginsIniEdit::Commented:
    case PluginsIniEdit::Disabled:
        listed = enabled ? QStringLiteral("его строка в configs/plugins.ini включена")
                         : QStringLiteral("его строка в configs/plugins.ini осталась "
                                          "отключённой: сервер его не загрузит");
        break;
    }
    // The three values go into one arg call, which fills the places in a single pass, so a "%3"
    // inside a folder name stays as it is.
    QString told = QStringLiteral("Плагин %1 установлен в «%2», %3. Сервер загрузит его при "
                                  "следующей смене карты или перезапуске.")
                       .arg(name, where, listed);
    // Each repair becomes a paragraph of its own; the default empty list adds nothing.
    for (const QString &repair : repaired)
        told += QStringLiteral("\n\nПрежде этого: %1.").arg(repair);
    Tell(parent, QMessageBox::Information, told);
}
