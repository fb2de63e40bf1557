// SPDX-License-Identifier: GPL-3.0-or-later
// What the program sets up before its window: the caption, the form's font throughout, and a style
// whose deferred overflow icon draws exactly as the style's own.
#include "DeferredIconStyle.h"
#include "FormScale.h"
#include "ProgramSetup.h"
#include "Unit1.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{

QImage painted(const QIcon &icon, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, image.rect());
    return image;
}

} // namespace

class ProgramSetupTest : public QObject
{
    Q_OBJECT

private slots:
    void setsUpTheProgram();
    void iconsDrawAsTheBaseStyles_data();
    void iconsDrawAsTheBaseStyles();
};

void ProgramSetupTest::setsUpTheProgram()
{
    const QString styleName = QApplication::style()->name();
    SetUpApplication(*qApp);

    QCOMPARE(QApplication::applicationDisplayName(), u"ZOLVYR"_s);
    QCOMPARE(QApplication::font(), FormFont());
    const auto *style = qobject_cast<DeferredIconStyle *>(QApplication::style());
    QVERIFY(style);
    QCOMPARE(style->baseStyle()->name(), styleName);

    TForm1 form;
    // Menus are windows of their own and take the application's font, not the form's.
    for (const QMenu *menu : form.findChildren<QMenu *>())
        QCOMPARE(menu->font(), form.font());
    // The menu bar's overflow button still shows the style's arrow once it is drawn.
    const auto *overflow = form.menuBar()->findChild<QToolButton *>();
    QVERIFY(overflow);
    const QIcon arrow =
        style->baseStyle()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    QCOMPARE(painted(overflow->icon(), {16, 16}), painted(arrow, {16, 16}));
}

void ProgramSetupTest::iconsDrawAsTheBaseStyles_data()
{
    QTest::addColumn<QStyle::StandardPixmap>("standardIcon");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("devicePixelRatio");
    constexpr auto overflow = QStyle::SP_ToolBarHorizontalExtensionButton;
    QTest::newRow("overflow arrow, 16 px") << overflow << QSize(16, 16) << 1.0;
    QTest::newRow("overflow arrow, between sizes") << overflow << QSize(11, 13) << 1.0;
    QTest::newRow("overflow arrow, double density") << overflow << QSize(16, 16) << 2.0;
    QTest::newRow("overflow arrow, 1.5 density") << overflow << QSize(13, 13) << 1.5;
    QTest::newRow("another icon, passed on")
        << QStyle::SP_MessageBoxCritical << QSize(32, 32) << 1.0;
}

void ProgramSetupTest::iconsDrawAsTheBaseStyles()
{
    QFETCH(QStyle::StandardPixmap, standardIcon);
    QFETCH(QSize, size);
    QFETCH(qreal, devicePixelRatio);
    const std::unique_ptr<QStyle> reference(QStyleFactory::create(u"Fusion"_s));
    const DeferredIconStyle style(QStyleFactory::create(u"Fusion"_s));
    const QIcon expected = reference->standardIcon(standardIcon);
    const QIcon icon = style.standardIcon(standardIcon);
    QVERIFY(!expected.isNull());

    // A copy made before the icon was ever drawn draws the same.
    for (const QIcon &tried : {QIcon(icon), icon}) {
        QVERIFY(!tried.isNull());
        QCOMPARE(tried.availableSizes(), expected.availableSizes());
        QCOMPARE(tried.actualSize(size), expected.actualSize(size));
        const QPixmap pixmap = tried.pixmap(size, devicePixelRatio);
        const QPixmap expectedPixmap = expected.pixmap(size, devicePixelRatio);
        QCOMPARE(pixmap.devicePixelRatio(), expectedPixmap.devicePixelRatio());
        QCOMPARE(pixmap.toImage(), expectedPixmap.toImage());
        QCOMPARE(painted(tried, size), painted(expected, size));
    }
}

QTEST_MAIN(ProgramSetupTest)
#include "tst_programsetup.moc"
