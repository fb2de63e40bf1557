// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace
{

// A program built with a static Qt carries Qt's translations inside itself; one that uses the
// system's Qt finds them where that Qt was installed.
QString translationsFolder()
{
    const QString embedded = QStringLiteral(":/qt/translations");
    return QDir(embedded).exists() ? embedded : QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

} // namespace

QTranslator *InstallQtTranslations(QCoreApplication &app, const QLocale &locale)
{
    auto *translator = new QTranslator(&app);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          translationsFolder()) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}
