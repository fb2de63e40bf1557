/*
 * Runs PluginFileTest through Qt Test's main under a QCoreApplication, without a GUI.
 */
#include "PluginError.h"
#include "PluginFile.h"
#include <QTest>
class PluginFileTest : public QObject
{
    Q_OBJECT
};
QTEST_GUILESS_MAIN(PluginFileTest)
#include "tst_pluginfile.moc"
