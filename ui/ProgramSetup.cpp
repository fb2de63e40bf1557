// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramSetup.h"

#include "DeferredIconStyle.h"
#include "FormScale.h"
#include "QtTranslations.h"

#include <QApplication>

void SetUpApplication(QApplication &app)
{
    InstallQtTranslations(app);
    QApplication::setApplicationDisplayName(QStringLiteral("ZOLVYR"));
    // Qt's own dialogs and menus then match the form. It also spares start-up a second font: a line
    // edit lays its text out in the application's font before it takes the form's.
    QApplication::setFont(FormFont());
    QApplication::setStyle(new DeferredIconStyle(QApplication::style()));
}
