// SPDX-License-Identifier: GPL-3.0-or-later
// «Меню в игре» and «Компиляция» beside the form: where the plan puts them on screens of every
// size, and where they open from the form on the offscreen platform's screens, with the real
// compiler behind F9, and how a place the user gave a window is kept.

#include "CompileWindow.h"
#include "FormDriver.h"
#include "MenuPreview.h"
#include "ModalSteps.h"
#include "OffscreenScreens.h"
#include "PluginBuild.h"
#include "PluginCompiler.h"
#include "ProgramSettings.h"
#include "ServerCopy.h"
#include "SidePlan.h"

#include <QFontDatabase>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(SidePlace)

namespace
{

const char *placeName(SidePlace place)
{
    switch (place) {
    case SidePlace::Right:
        return "right";
    case SidePlace::Left:
        return "left";
    case SidePlace::Below:
        return "below";
    case SidePlace::OverOutput:
        return "over the source";
    case SidePlace::Anywhere:
        return "anywhere";
    }
    return "?";
}

QString describe(const QRect &rect)
{
    return u"%1,%2 %3x%4"_s.arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// What holds wherever the windows go: inside the work area, off the form's fields and, where
// `apart`, off each other. Empty when it holds, else what does not.
QString placeFault(const QRect &available, const QRect &fields, const QList<QRect> &frames,
                   bool apart = true)
{
    for (qsizetype i = 0; i < frames.size(); ++i) {
        if (!available.contains(frames[i]))
            return u"window %1 at %2 leaves the work area %3"_s.arg(i).arg(describe(frames[i]),
                                                                           describe(available));
        if (frames[i].intersects(fields))
            return u"window %1 at %2 covers the fields %3"_s.arg(i).arg(describe(frames[i]),
                                                                        describe(fields));
        for (qsizetype j = 0; apart && j < i; ++j)
            if (frames[i].intersects(frames[j]))
                return u"windows %1 and %2 lie over each other: %3, %4"_s.arg(j).arg(i).arg(
                    describe(frames[j]), describe(frames[i]));
    }
    return QString();
}

// The form as it opens at its designed place, 100 %: its frame, and the last row of its fields.
const QRect Form(192, 124, 417, 700);
const int FieldsBottom = 124 + 515;
// Frames as the offscreen platform draws them.
const SideWindowSize Preview{{446, 546}, {446, 490}, {446, 490}};
const SideWindowSize Compile{{844, 472}, {484, 212}, {109, 212}};

} // namespace

class SideWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void plan_data();
    void plan();
    void fromTheForm_data();
    void fromTheForm();
    void theUsersPlaceIsKept();

private:
    // «Меню в игре» opened from the form, then a compile started with F9: both windows shown.
    void openBoth();
    QRect fields() const;

    QJsonObject original;
    ServerCopy server;
    QString skipReason;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<FormDriver> driver;
};

void SideWindowsTest::initTestCase()
{
    QApplication::setApplicationDisplayName(u"ZOLVYR"_s);
    if (offscreen::active())
        original = offscreen::configuration();
    // Which side has room depends on the windows' sizes, and those on the font: the same font
    // wherever the tests run (Wine's offscreen platform has none of its own).
    if (const int font = QFontDatabase::addApplicationFont(QStringLiteral(ZOLVYR_TEST_FONT));
        font >= 0)
        QApplication::setFont(QFont(QFontDatabase::applicationFontFamilies(font).constFirst(), 9));
    else
        qWarning("%s is missing: the windows take this system's font", ZOLVYR_TEST_FONT);
    skipReason = server.make();
}

void SideWindowsTest::cleanupTestCase()
{
    if (offscreen::active())
        offscreen::configure(original);
}

void SideWindowsTest::init()
{
    folder = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder->filePath(u"settings"_s));
}

void SideWindowsTest::cleanup()
{
    driver.reset();
    folder.reset();
}

void SideWindowsTest::plan_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("form");
    QTest::addColumn<QList<SideWindowSize>>("windows");
    QTest::addColumn<SidePlace>("place");
    QTest::addColumn<bool>("shrunk"); // narrower or lower than wanted
    QTest::addColumn<bool>("apart");  // not over each other

    const QRect wide(0, 0, 1920, 1040);
    QTest::newRow("wide, one window")
        << wide << Form << QList{Compile} << SidePlace::Right << false << true;
    QTest::newRow("wide, both") << wide << Form << QList{Preview, Compile} << SidePlace::Right
                                << false << true;
    QTest::newRow("1280 x 1024, both shrink")
        << QRect(0, 0, 1280, 984) << Form << QList{Preview, Compile} << SidePlace::Right << true
        << true;
    QTest::newRow("form moved to the right edge")
        << wide << Form.translated(1400, 0) << QList{Preview, Compile} << SidePlace::Left << false
        << true;
    QTest::newRow("too narrow beside, room below")
        << QRect(0, 0, 1300, 1600) << Form.translated(248, 0) << QList{Preview, Compile}
        << SidePlace::Below << false << true;
    QTest::newRow("too narrow beside, too short below")
        << QRect(0, 0, 1300, 1200) << Form.translated(248, 0) << QList{Preview, Compile}
        << SidePlace::OverOutput << false << true;
    QTest::newRow("hardly larger than the form")
        << QRect(0, 0, 853, 683) << Form.translated(0, -117) << QList{Preview, Compile}
        << SidePlace::Anywhere << true << true;
    // Not even their minimums fit side by side.
    QTest::newRow("narrower than the two")
        << QRect(0, 0, 500, 700) << Form.translated(-192, -124) << QList{Preview, Compile}
        << SidePlace::Anywhere << true << false;
    QTest::newRow("a screen off the origin")
        << QRect(-1920, 200, 1920, 1040) << Form.translated(-1800, 300) << QList{Compile}
        << SidePlace::Right << false << true;
}

void SideWindowsTest::plan()
{
    QFETCH(QRect, available);
    QFETCH(QRect, form);
    QFETCH(QList<SideWindowSize>, windows);
    QFETCH(SidePlace, place);
    QFETCH(bool, shrunk);
    QFETCH(bool, apart);
    const int fieldsBottom = FieldsBottom + form.top() - Form.top();
    const SidePlan plan = PlanSideWindows(available, form, fieldsBottom, windows);
    QCOMPARE(placeName(plan.place), placeName(place));
    QCOMPARE(plan.frames.size(), windows.size());
    // Only where nothing else is left may they cover the fields.
    const QRect fields = place == SidePlace::Anywhere
                             ? QRect()
                             : QRect(form.topLeft(), QPoint(form.right(), fieldsBottom));
    const QString fault = placeFault(available, fields, plan.frames, apart);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    bool anyShrunk = false;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const QSize size = plan.frames[i].size();
        const QSize least = place == SidePlace::Anywhere ? windows[i].minimum : windows[i].smallest;
        QVERIFY2(size.width() >= least.width() && size.height() >= least.height(),
                 qPrintable(describe(plan.frames[i])));
        QVERIFY(size.width() <= windows[i].wanted.width() &&
                size.height() <= windows[i].wanted.height());
        anyShrunk = anyShrunk || size != windows[i].wanted;
        // Against the form's side, not across the screen.
        if (place == SidePlace::Right)
            QCOMPARE(plan.frames[i].left() - form.right(), 9);
        if (place == SidePlace::Left)
            QCOMPARE(form.left() - plan.frames[i].right(), 9);
    }
    QCOMPARE(anyShrunk, shrunk);
}

void SideWindowsTest::openBoth()
{
    ProgramSettings().setCompiler(server.compiler);
    driver->addRow(u"Кик"_s, u"ADMIN_KICK"_s, u"amx_kickmenu"_s);
    driver->trigger("N10");
    auto *preview = driver->form->findChild<MenuPreview *>();
    QVERIFY(preview && preview->isVisible());
    QSignalSpy finished(driver->form->pluginBuild()->pluginCompiler(), &PluginCompiler::finished);
    ModalSteps answers({ModalSteps::choose(folder->filePath(u"menu"_s), "SaveDialog1")});
    driver->trigger("N12");
    QVERIFY(QTest::qWaitFor([&] { return answers.done(); }, 10000));
    QVERIFY(finished.wait(60000));
}

QRect SideWindowsTest::fields() const
{
    const QRect frame = driver->form->frameGeometry();
    const int memoTop = driver->get("Memo1")->mapToGlobal(QPoint(0, 0)).y();
    return QRect(frame.topLeft(), QPoint(frame.right(), memoTop - 1));
}

void SideWindowsTest::fromTheForm_data()
{
    if (!offscreen::active())
        QSKIP("screens of every size are made with the offscreen platform");
    QTest::addColumn<QRect>("screen"); // device pixels
    QTest::addColumn<qreal>("ratio");  // device pixels per window pixel
    QTest::addColumn<SidePlace>("place");
    QTest::newRow("1280 x 1024") << QRect(0, 0, 1280, 1024) << 1.0 << SidePlace::Right;
    QTest::newRow("1920 x 1080") << QRect(0, 0, 1920, 1080) << 1.0 << SidePlace::Right;
    QTest::newRow("1920 x 1080 at 150 %") << QRect(0, 0, 1920, 1080) << 1.5 << SidePlace::Right;
    // 853 x 683 window pixels, the form 676 high: 233 pixels beside it, 177 below its fields.
    QTest::newRow("1280 x 1024 at 150 %") << QRect(0, 0, 1280, 1024) << 1.5 << SidePlace::Anywhere;
    QTest::newRow("1600 x 900, the form to the right")
        << QRect(0, 0, 1600, 900) << 1.0 << SidePlace::Left;
}

void SideWindowsTest::fromTheForm()
{
    if (!skipReason.isEmpty())
        QSKIP(qPrintable(skipReason));
    QFETCH(QRect, screen);
    QFETCH(qreal, ratio);
    QFETCH(SidePlace, place);
    offscreen::setScreen(QString::fromLatin1(QTest::currentDataTag()), screen, ratio);
    driver = std::make_unique<FormDriver>();
    if (place == SidePlace::Left)
        driver->form->move(screen.right() - driver->form->frameGeometry().width() - 100, 0);
    openBoth();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    auto *preview = driver->form->findChild<MenuPreview *>();
    auto *compile = driver->form->findChild<CompileWindow *>();
    QVERIFY(compile && compile->isVisible());
    const QList<QRect> frames{preview->frameGeometry(), compile->frameGeometry()};
    const QRect form = driver->form->frameGeometry();
    const auto all = [&](const std::function<bool(const QRect &)> &holds) {
        return std::all_of(frames.begin(), frames.end(), holds);
    };
    if (place == SidePlace::Right)
        QVERIFY(all([&](const QRect &frame) { return frame.left() > form.right(); }));
    if (place == SidePlace::Left)
        QVERIFY(all([&](const QRect &frame) { return frame.right() < form.left(); }));
    // Only where nothing else is left may they cover the fields.
    const QString fault =
        placeFault(available, place == SidePlace::Anywhere ? QRect() : fields(), frames);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void SideWindowsTest::theUsersPlaceIsKept()
{
    if (!offscreen::active())
        QSKIP("the offscreen platform places a window exactly where it is asked to");
    if (!skipReason.isEmpty())
        QSKIP(qPrintable(skipReason));
    offscreen::setScreen(u"1920 x 1080"_s, QRect(0, 0, 1920, 1080), 1.0);
    driver = std::make_unique<FormDriver>();
    openBoth();
    auto *preview = driver->form->findChild<MenuPreview *>();
    auto *compile = driver->form->findChild<CompileWindow *>();
    const QRect previewShared = preview->geometry();

    // The user drags «Компиляция» away and makes it smaller.
    const QRect chosen(40, 700, 600, 300);
    compile->setGeometry(chosen);
    preview->close();
    driver->trigger("N10");
    QCOMPARE(compile->geometry(), chosen);
    // Alone on the side now, the preview has it to itself, as when it opened first.
    QVERIFY(preview->geometry().height() >= previewShared.height());
    const QRect previewAlone = preview->geometry();

    // Closed and opened again by the next compile, it comes back where the user put it.
    compile->close();
    QSignalSpy finished(driver->form->pluginBuild()->pluginCompiler(), &PluginCompiler::finished);
    driver->trigger("N12");
    QVERIFY(finished.wait(60000));
    QVERIFY(compile->isVisible());
    QCOMPARE(compile->geometry(), chosen);
    QCOMPARE(preview->geometry(), previewAlone);
}

QTEST_MAIN(SideWindowsTest)
#include "tst_sidewindows.moc"
