// SPDX-License-Identifier: GPL-3.0-or-later
// Work never saved: the title marks it while the form differs from what was last saved or opened
// (or from the window as it opened); closing the window over it asks «Сохранить изменения в …?»,
// and each answer does what it says.
#include "FileHelpers.h"
#include "FormDriver.h"
#include "PluginSource.h"
#include "WindowDefaults.h"

#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

class UnsavedWorkTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void titleMarksUnsavedWork();
    void closingAsks_data();
    void closingAsks();

private:
    bool modified() const { return driver->form->isWindowModified(); }
    // Lets the checks that follow a change run.
    static void settle() { QTest::qWait(1); }

    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<FormDriver> driver;
};

void UnsavedWorkTest::init()
{
    folder = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder->filePath(u"settings"_s));
    driver = std::make_unique<FormDriver>();
}

void UnsavedWorkTest::cleanup()
{
    driver.reset();
    folder.reset();
}

void UnsavedWorkTest::titleMarksUnsavedWork()
{
    QVERIFY(!modified());
    // «Создать» alone loses nothing: the form writes it again.
    driver->click("Button1");
    settle();
    QVERIFY(!modified());
    driver->type("Edit1", u"Другой"_s);
    settle();
    QVERIFY(modified());
    driver->type("Edit1", u"Мой первый плагин!"_s);
    settle();
    QVERIFY(!modified());
    driver->addRow(u"Кик"_s, u"ADMIN_KICK"_s, u"amx_kickmenu"_s);
    settle();
    QVERIFY(modified());
    driver->click("Button1");
    driver->saveAs(folder->path(), u"menu.sma"_s);
    QVERIFY(!modified());
    // A hand edit of the box is work too, until it is saved.
    FormDriver::typeInto(driver->get<QPlainTextEdit>("Memo1"), u"//"_s);
    settle();
    QVERIFY(modified());
    driver->saveAs(folder->path(), u"edited.sma"_s);
    QVERIFY(!modified());
    // A plugin just opened is saved work.
    writeFile(folder->filePath(u"other.sma"_s), PluginOutputText(twoCompilingRows()));
    onNextModal<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
    driver->form->openFromCommandLine(folder->filePath(u"other.sma"_s));
    settle();
    QVERIFY(!modified());
}

void UnsavedWorkTest::closingAsks_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    for (const QString &how : {u"Выход"_s, u"the window's close"_s}) {
        QTest::newRow(qPrintable(how + u", Сохранить"_s)) << how << u"Сохранить"_s << true << true;
        QTest::newRow(qPrintable(how + u", Не сохранять"_s))
            << how << u"Не сохранять"_s << true << false;
        QTest::newRow(qPrintable(how + u", Отмена"_s)) << how << u"Отмена"_s << false << false;
    }
}

void UnsavedWorkTest::closingAsks()
{
    QFETCH(QString, how);
    QFETCH(QString, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    const QString file = folder->filePath(u"menu.sma"_s);
    const QByteArray before = PluginOutputText(twoCompilingRows());
    writeFile(file, before);
    driver->form->openFromCommandLine(file);
    driver->addRow(u"Бан"_s, u"ADMIN_BAN"_s, u"amx_banmenu"_s);
    settle();
    const QByteArray after = PluginOutputText(driver->form->formInput());

    QString asked;
    onNextModal<QMessageBox>([&](QMessageBox *box) {
        asked = box->text();
        for (QAbstractButton *button : box->buttons())
            if (button->text() == answer)
                button->click();
    });
    if (how == u"Выход"_s)
        driver->trigger("N6");
    else
        driver->form->close();
    QCOMPARE(asked, u"Сохранить изменения в menu.sma?"_s);
    QCOMPARE(!driver->form->isVisible(), closes);
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), saved ? after : before);
}

QTEST_MAIN(UnsavedWorkTest)
#include "tst_unsavedwork.moc"
