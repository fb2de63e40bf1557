// SPDX-License-Identifier: GPL-3.0-or-later
// Long random use of the real window against a small model of the item table. After every action
// the three lists hold the model's rows and share one selected row, and ItemCount is the row
// count; after every Create the memo holds the generator's text for the model, and a plugin saved
// and opened again brings back the model's rows.
#include "FormDriver.h"
#include "WindowDefaults.h"

#include <QAbstractItemView>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace
{

constexpr int ActionsPerRun = 10'000;

struct TableModel {
    QList<QStringList> rows; // {name, access, command}
    int selected = -1;
    int editRow = -1; // recorded by "Редактировать"
};

class RandomUser
{
public:
    RandomUser(FormDriver &driver, quint32 seed) : driver(driver), random(seed) {}

    // Runs one random action; returns what it was, for the failure message.
    QString act();
    // Empty when the window agrees with the model, else what differs.
    QString mismatch() const;
    qsizetype rowCount() const { return model.rows.size(); }

private:
    int pick(int bound) { return int(random.bounded(bound)); }
    QString anyText();
    void triggerOneOf(const char *item1, const char *item2, const char *item3)
    {
        const char *items[] = {item1, item2, item3};
        driver.trigger(items[pick(3)]);
    }
    void showRow(int column, int row) const
    {
        driver.list(column)->scrollToItem(driver.list(column)->item(row));
    }
    bool visible(const char *name) const { return driver.get(name)->isVisible(); }
    void observeSelection(int column) { model.selected = driver.selectedRows()[column]; }
    QString create();
    QString saveAndOpen();

    FormDriver &driver;
    QRandomGenerator random;
    TableModel model;
    QString lastCreateMismatch;
    QTemporaryDir folder;
    int saves = 0;
};

QString RandomUser::anyText()
{
    static const QStringList pieces{u"Карта"_s,  u"amx_"_s, u"ADMIN_KICK"_s, u"0"_s, u"|"_s,
                                    u"\""_s,     u" "_s,    u"\\"_s,         u"ж"_s, u"„“"_s,
                                    u"\u00a0"_s, u"\t"_s,   u"\U0001F3AE"_s, u"b"_s, u"c"_s};
    QString text;
    for (int count = pick(4); count > 0; --count)
        text += pieces[pick(int(pieces.size()))];
    return text;
}

QString RandomUser::create()
{
    driver.click("Button1");
    PluginMenuInput expected = windowDefaults(model.rows);
    if (driver.form->memoContent() != PluginOutputText(expected))
        return u"the memo is not the plugin for the model's rows"_s;
    return QString();
}

// Create, save under a new name, open that file again; the question before replacing the rows is
// answered yes.
QString RandomUser::saveAndOpen()
{
    if (const QString wrong = create(); !wrong.isEmpty())
        return wrong;
    const QString file = QDir(folder.path()).filePath(u"random-%1.sma"_s.arg(++saves));
    // The name goes into the name box with nothing selected in the file list, as when a user
    // types it: the list may still show the file picked last, and not yet the newest one.
    const auto pickFile = [file](QFileDialog *dialog) {
        for (auto *view : dialog->findChildren<QAbstractItemView *>())
            view->clearSelection();
        dialog->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(file);
        static_cast<QDialog *>(dialog)->accept();
    };
    onNextModal<QFileDialog>(pickFile);
    driver.trigger("N5");
    const QPointer<QTimer> question =
        onNextModal<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
    onNextModal<QFileDialog>(pickFile);
    driver.trigger("N8");
    delete question.data(); // no rows, no question
    model.selected = -1;
    if (driver.form->memoContent() != PluginOutputText(windowDefaults(model.rows)))
        return u"the opened memo is not the saved plugin"_s;
    return QString();
}

QString RandomUser::act()
{
    const int rowCount = int(model.rows.size());
    switch (pick(14)) {
    case 0:
    case 1: {
        triggerOneOf("N1", "MenuItem1", "MenuItem4");
        const QStringList row{anyText(), anyText(), anyText()};
        driver.get<QLineEdit>("Edit4")->setText(row[0]);
        driver.get<QLineEdit>("Edit5")->setText(row[1]);
        driver.get<QLineEdit>("Edit6")->setText(row[2]);
        driver.click("Button3");
        model.rows << row;
        return u"add"_s;
    }
    case 2:
        if (rowCount == 0)
            return u"nothing to click"_s;
        else {
            const int column = pick(3), row = pick(rowCount);
            showRow(column, row);
            driver.clickRow(column, row);
            model.selected = row;
            return u"click row %1 of list %2"_s.arg(row).arg(column + 1);
        }
    case 3: {
        const int column = pick(3);
        const bool down = random.bounded(2) == 0;
        driver.list(column)->setFocus();
        QTest::keyClick(driver.list(column), down ? Qt::Key_Down : Qt::Key_Up);
        observeSelection(column);
        return u"arrow %1 in list %2"_s.arg(down ? u"down"_s : u"up"_s).arg(column + 1);
    }
    case 4: {
        const int column = pick(3);
        const char letter = "aAbcK0"[pick(6)];
        driver.list(column)->setFocus();
        QTest::keyClick(driver.list(column), letter);
        observeSelection(column);
        return u"type-ahead '%1' in list %2"_s.arg(QLatin1Char(letter)).arg(column + 1);
    }
    case 5: {
        QWidget *panel = driver.get("Panel1");
        QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(2, panel->height() / 2));
        if (rowCount >= 3)
            model.selected = 2;
        return u"click on the panel background"_s;
    }
    case 6:
        triggerOneOf("N2", "MenuItem2", "MenuItem5");
        if (model.selected >= 0)
            model.editRow = model.selected;
        return u"edit"_s;
    case 7:
        if (!visible("Panel3"))
            return u"no edit strip to apply"_s;
        driver.get<QLineEdit>(pick(2) ? "Edit7" : "Edit9")->setText(anyText());
        driver.click("Button2");
        if (model.editRow >= 0 && model.editRow < rowCount)
            model.rows[model.editRow] = {driver.get<QLineEdit>("Edit7")->text(),
                                         driver.get<QLineEdit>("Edit8")->text(),
                                         driver.get<QLineEdit>("Edit9")->text()};
        return u"apply"_s;
    case 8:
        if (visible("Panel3"))
            driver.click("Button5");
        return u"cancel"_s;
    case 9:
    case 12:
        // Deleting usually starts with picking the row, which keeps the table from only growing.
        if (rowCount > 0 && pick(4) != 0) {
            const int column = pick(3), row = pick(rowCount);
            showRow(column, row);
            driver.clickRow(column, row);
            model.selected = row;
        }
        triggerOneOf("N3", "MenuItem3", "MenuItem6");
        if (model.selected >= 0) {
            model.rows.removeAt(model.selected);
            model.selected = -1;
        }
        return u"delete"_s;
    case 10:
        if (visible("Panel2"))
            driver.click("Button4");
        if (pick(2) == 0) {
            lastCreateMismatch = create();
            return u"create"_s;
        }
        return u"hide the add strip"_s;
    case 13:
        // Rarely: a save and an open take two dialogs each.
        if (pick(8) != 0)
            return u"no save and open this time"_s;
        lastCreateMismatch = saveAndOpen();
        return u"save, open"_s;
    default: {
        auto *memo = driver.get<QPlainTextEdit>("Memo1");
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        FormDriver::typeInto(memo, anyText());
        return u"edit the memo"_s;
    }
    }
}

QString RandomUser::mismatch() const
{
    if (!lastCreateMismatch.isEmpty())
        return lastCreateMismatch;
    for (int column = 0; column < 3; ++column) {
        QStringList expected;
        for (const QStringList &row : model.rows)
            expected << row[column];
        if (driver.rows(column) != expected)
            return u"list %1 holds %2 rows, the model %3"_s.arg(column + 1)
                .arg(driver.rows(column).size())
                .arg(expected.size());
    }
    const QList<int> selected = driver.selectedRows();
    if (selected != QList<int>(3, model.selected))
        return u"selected rows %1 %2 %3, the model %4"_s.arg(selected[0])
            .arg(selected[1])
            .arg(selected[2])
            .arg(model.selected);
    if (driver.form->itemCount() != model.rows.size())
        return u"ItemCount %1 for %2 rows"_s.arg(driver.form->itemCount()).arg(model.rows.size());
    return QString();
}

} // namespace

class RandomUseTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setApplicationDisplayName(u"ZOLVYR"_s); }
    void tableFollowsTheModel_data();
    void tableFollowsTheModel();
};

void RandomUseTest::tableFollowsTheModel_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::newRow("fixed seed 20261220") << quint32(20261220);
    // A new seed each run widens the search; the tag names it so that a failure can be replayed
    // with ZOLVYR_SEED.
    bool given = false;
    const quint32 seed = quint32(qEnvironmentVariableIntValue("ZOLVYR_SEED", &given));
    const quint32 fresh = given ? seed : QRandomGenerator::system()->generate();
    QTest::newRow(qPrintable(u"seed %1"_s.arg(fresh))) << fresh;
}

void RandomUseTest::tableFollowsTheModel()
{
    QFETCH(quint32, seed);
    FormDriver driver;
    RandomUser user(driver, seed);
    qsizetype mostRows = 0;
    for (int action = 1; action <= ActionsPerRun; ++action) {
        const QString what = user.act();
        mostRows = std::max(mostRows, user.rowCount());
        const QString wrong = user.mismatch();
        QVERIFY2(
            wrong.isEmpty(),
            qPrintable(u"seed %1, action %2 (%3): %4"_s.arg(seed).arg(action).arg(what, wrong)));
    }
    qDebug("%d actions; at most %lld rows, %lld at the end", ActionsPerRun, qint64(mostRows),
           qint64(user.rowCount()));
}

QTEST_MAIN(RandomUseTest)
#include "tst_randomuse.moc"
