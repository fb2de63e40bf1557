/*
 * Starts an application object through Qt Test's main and runs CreateSaveTest in it.
 */
#include "FormDriver.h"
class CreateSaveTest : public QObject
{
    Q_OBJECT
};
QTEST_MAIN(CreateSaveTest)
#include "tst_createsave.moc"
