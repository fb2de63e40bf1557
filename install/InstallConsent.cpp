// SPDX-License-Identifier: GPL-3.0-or-later
#include "InstallConsent.h"

#include "NativePath.h"
#include "RussianCount.h"

#include <QFileInfo>

// Holds the conversation around an install and writes no file itself. FactsOfInstall() cuts a plan
// down to what the admin needs to hear, AskToInstall() turns those facts into at most two
// yes-or-no questions, and InstalledMessage() words the outcome. The last two need the same facts,
// with the consent's `enable` handed on as `enabled`, or the report would not match what was
// agreed.
InstallConsent AskToInstall(const InstallFacts &facts,
                            const std::function<bool(const QString &question)> &ask)
{
    // Starts as a refusal: both flags are false, so the early return below agrees to nothing.
    InstallConsent consent;
    // Every compile writes other bytes, so the question says what is there to be replaced.
    const QString when =
        facts.installedTime.isValid()
            ? QStringLiteral(" от %1").arg(
                  facts.installedTime.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")))
            : QString();
    // The && keeps ask() from being called when nothing differs: PlanInstall() leaves the flag
    // false for an installed file with the same bytes.
    if (facts.replacesOtherPlugin &&
        !ask(QStringLiteral("В plugins/ уже есть %1%2, %3. Заменить новым?")
                 .arg(facts.name, when, RussianBytes(facts.installedSize))))
        return consent;
    consent.install = true;
    if (facts.change == PluginsIniEdit::Commented || facts.change == PluginsIniEdit::Disabled) {
        const QString how = facts.change == PluginsIniEdit::Disabled
                                ? QStringLiteral("в его строке стоит слово «disabled»")
                                : QStringLiteral("его строка закомментирована знаком «;»");
        // A no here leaves `install` true: the plugin still goes in, and its line stays switched
        // off.
        consent.enable =
            ask(QStringLiteral("В configs/plugins.ini плагин %1 отключён: %2. Включить его?")
                    .arg(facts.name, how));
    }
    return consent;
}

InstallFacts FactsOfInstall(const InstallPlan &plan)
{
    InstallFacts facts;
    facts.name = QFileInfo(plan.installedPlugin).fileName();
    // path() drops the file name: "<folder>/plugins/NAME.amxx" is shown as "<folder>/plugins".
    facts.where = NativePath(QFileInfo(plan.installedPlugin).path());
    facts.replacesOtherPlugin = plan.replacesOtherPlugin;
    facts.installedSize = plan.installedSize;
    facts.installedTime = plan.installedTime;
    facts.change = plan.ini.change;
    return facts;
}

QString InstalledMessage(const InstallFacts &facts, bool enabled)
{
    QString listed;
    switch (facts.change) {
    case PluginsIniEdit::Added:
        listed = QStringLiteral("в configs/plugins.ini добавлена строка %1").arg(facts.name);
        break;
    case PluginsIniEdit::AlreadyListed:
        listed = QStringLiteral("в configs/plugins.ini он уже был");
        break;
    case PluginsIniEdit::Commented:
    // Only these two cases look at `enabled`; in the others the line needed no answer.
    case PluginsIniEdit::Disabled:
        listed = enabled ? QStringLiteral("его строка в configs/plugins.ini включена")
                         : QStringLiteral("его строка в configs/plugins.ini осталась "
                                          "отключённой: сервер его не загрузит");
        break;
    }
    QString told = QStringLiteral("Плагин %1 установлен в «%2», %3. Сервер загрузит его при "
                                  "следующей смене карты или перезапуске.")
                       .arg(facts.name, facts.where, listed);
    // Each repair gets its own paragraph, in list order; FactsOfInstall() leaves the list empty,
    // which adds nothing.
    for (const QString &repair : facts.repaired)
        told += QStringLiteral("\n\nПрежде этого: %1.").arg(repair);
    return told;
}
