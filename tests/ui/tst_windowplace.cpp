// SPDX-License-Identifier: GPL-3.0-or-later
// The window cannot be resized, so it must lie inside the screen's available area to be usable:
// it keeps its designed place where it fits there, and otherwise moves up and left only as far as
// it must. The screens are the offscreen platform's, changed for each case; run on the system's
// own platform, the suite checks the one screen there is instead (under Wine, a small virtual
// display), where the system has its own say in placing a window that is being shown.
#include "FormDriver.h"

#include "OffscreenScreens.h"

#include <QScreen>

using namespace Qt::StringLiterals;
using namespace offscreen;

namespace
{

const QPoint DesignedPlace(192, 124);

} // namespace

class WindowPlaceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void staysInsideTheScreen_data();
    void staysInsideTheScreen();
    void staysInsideTheSystemsScreen();

private:
    QJsonObject original;
};

void WindowPlaceTest::initTestCase()
{
    QApplication::setApplicationDisplayName(u"ZOLVYR"_s);
    if (offscreen::active()) {
        original = configuration();
        QVERIFY(!original.isEmpty());
    }
}

void WindowPlaceTest::cleanupTestCase()
{
    if (offscreen::active())
        configure(original);
}

void WindowPlaceTest::staysInsideTheScreen_data()
{
    if (!offscreen::active())
        QSKIP("screens of every size are made with the offscreen platform");
    QTest::addColumn<QRect>("screen"); // device pixels
    QTest::addColumn<qreal>("ratio");  // device pixels per window pixel
    QTest::addColumn<bool>("movesLeft");
    QTest::addColumn<bool>("movesUp");
    QTest::newRow("1920 x 1080") << QRect(0, 0, 1920, 1080) << 1.0 << false << false;
    QTest::newRow("1920 x 1080 at 150 %") << QRect(0, 0, 1920, 1080) << 1.5 << false << true;
    QTest::newRow("1280 x 720") << QRect(0, 0, 1280, 720) << 1.0 << false << true;
    QTest::newRow("narrow and tall") << QRect(0, 0, 500, 1200) << 1.0 << true << false;
    QTest::newRow("smaller than the window") << QRect(0, 0, 400, 500) << 1.0 << true << true;
    QTest::newRow("away from the origin, fits")
        << QRect(100, 50, 1200, 900) << 1.0 << false << false;
    QTest::newRow("away from the origin, short")
        << QRect(100, 50, 700, 600) << 1.0 << false << true;
}

void WindowPlaceTest::staysInsideTheScreen()
{
    QFETCH(QRect, screen);
    QFETCH(qreal, ratio);
    QFETCH(bool, movesLeft);
    QFETCH(bool, movesUp);
    setScreen(QString::fromLatin1(QTest::currentDataTag()), screen, ratio);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(available.size(), (QSizeF(screen.size()) / ratio).toSize());

    FormDriver driver;
    const QRect frame = driver.form->frameGeometry();
    const auto check = [](bool moves, int start, int end, int designed, int first, int last) {
        if (!moves) // the designed place, wholly inside
            return start == designed && end <= last;
        if (end - start > last - first) // too large: from the first pixel on
            return start == first;
        return end == last && start < designed; // moved just far enough to fit
    };
    QVERIFY2(check(movesLeft, frame.left(), frame.right(), DesignedPlace.x(), available.left(),
                   available.right()),
             qPrintable(u"frame %1, %2 wide in %3 .. %4"_s.arg(frame.left())
                            .arg(frame.width())
                            .arg(available.left())
                            .arg(available.right())));
    QVERIFY2(check(movesUp, frame.top(), frame.bottom(), DesignedPlace.y(), available.top(),
                   available.bottom()),
             qPrintable(u"frame %1, %2 high in %3 .. %4"_s.arg(frame.top())
                            .arg(frame.height())
                            .arg(available.top())
                            .arg(available.bottom())));
}

void WindowPlaceTest::staysInsideTheSystemsScreen()
{
    if (offscreen::active())
        QSKIP("the offscreen platform places a window exactly where it is asked to");
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    FormDriver driver;
    const QSize size = driver.form->frameGeometry().size();
    // A screen wide enough for the designed place, too short for it, tall enough for the window.
    QVERIFY(DesignedPlace.x() + size.width() <= available.right() + 1);
    QVERIFY(DesignedPlace.y() + size.height() > available.bottom() + 1);
    QVERIFY(size.height() <= available.height());
    QTRY_COMPARE(driver.form->frameGeometry().left(), DesignedPlace.x());
    QTRY_COMPARE(driver.form->frameGeometry().bottom(), available.bottom());
}

QTEST_MAIN(WindowPlaceTest)
#include "tst_windowplace.moc"
