// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>

class QCoreApplication;
class QTranslator;

// Installs Qt's own translations (the save dialog, its question, the standard buttons) for
// `locale`, so that they speak the user's language; the window's texts are Russian in any locale.
// Returns the installed translator, owned by `app`, or nullptr when Qt has none for the locale.
QTranslator *InstallQtTranslations(QCoreApplication &app, const QLocale &locale = QLocale());
