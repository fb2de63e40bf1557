// SPDX-License-Identifier: GPL-3.0-or-later
// The menu pages against the layouts AMX Mod X 1.10 sends, byte for byte.
#include "MenuPage.h"
#include "PawnAccess.h"
#include "WindowDefaults.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Lets a whole PluginMenuInput travel through a QTest column and come back out of QFETCH.
Q_DECLARE_METATYPE(PluginMenuInput)

namespace
{

PluginMenuInput titled(const QString &title, const QList<QStringList> &rows)
{
    PluginMenuInput input = windowDefaults(rows);
    input.menuTitle = title;
    return input;
}

// Names count from 1 while rows count from 0, so row 7, the first of the second page, reads "Item
// 8". Access "0" opens each item to everyone, which keeps the flags out of tests about paging.
QList<QStringList> numberedItems(int count)
{
    QList<QStringList> rows;
    for (int i = 1; i <= count; ++i)
        rows << QStringList{u"Item %1"_s.arg(i), u"0"_s, u"say %1"_s.arg(i)};
    return rows;
}

// "⏎" stands for a line break, as in the platform's own worked layouts.
QByteArray layout(const QString &text)
{
    // replace() changes the string in place, so it works on a copy of the constant argument. The
    // result is UTF-8 because the pages are compared as bytes, where a Cyrillic letter takes two.
    return QString(text).replace(u'⏎', u'\n').toUtf8();
}

// Bit 3 is the letter d, the value 8, which is also ADMIN_BAN; this player has no other flag.
const qint32 playerWithD = 1 << 3;

} // namespace

class TestMenuPage : public QObject
{
    Q_OBJECT

private slots:
    void pageCount_data();
    void pageCount();
    void pageText_data();
    void pageText();
    void pageLengthIsCountedWithoutTheText();
    void accessValue_data();
    void accessValue();
    void pickable_data();
    void pickable();
    void itemCommandAsCompiled();
    void flagsFromLetters_data();
    void flagsFromLetters();
};

// A page holds seven items and the count rounds up: 14 rows fill 2 pages, 15 need a third, and
// 10,000 / 7 = 1428.57 gives 1429. No rows means no page at all, not one empty page.
void TestMenuPage::pageCount_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    for (const auto &[rows, pages] :
         {std::pair{0, 0}, {1, 1}, {7, 1}, {8, 2}, {14, 2}, {15, 3}, {16, 3}, {10'000, 1429}})
        QTest::addRow("%d rows", rows) << rows << pages;
}

void TestMenuPage::pageCount()
{
    QFETCH(int, rows);
    QFETCH(int, pages);
    const PluginMenuInput input = windowDefaults(numberedItems(rows));
    QCOMPARE(MenuPageCount(input), pages);
    // Pages count from 0, so the page count itself is the first number past the end. With no rows
    // this asks for page 0, which must be empty as well.
    QVERIFY(MenuPageText(input, pages, FullAdminFlags).isEmpty());
    QVERIFY(MenuPageText(input, -1, FullAdminFlags).isEmpty());
}

void TestMenuPage::pageText_data()
{
    QTest::addColumn<PluginMenuInput>("input");
    QTest::addColumn<int>("page");
    QTest::addColumn<qint32>("flags");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint32>("keys");

    // Keys are a bit mask: bits 0 to 6 are the items, bit 7 is key 8, bit 8 is key 9 and bit 9 is
    // key 0. The ordinary player gets 0x205, that is 1, 3 and 0; the admin can also press 2, which
    // adds 0x002 and makes 0x207.
    const PluginMenuInput threeItems =
        titled(u"TITLE"_s, {{u"Item A"_s, u"0"_s, u"a"_s},
                            {u"Kick"_s, u"ADMIN_KICK"_s, u"amx_kick"_s},
                            {u"Item C"_s, u"0"_s, u"c"_s}});
    QTest::newRow("one page, a grey item")
        << threeItems << 0 << OrdinaryPlayerFlags
        << layout(u"\\yTITLE⏎\\w⏎\\r1.\\w Item A⏎\\d2. Kick⏎\\w\\r3.\\w Item C⏎⏎⏎⏎⏎⏎"
                  u"\\r0. \\wВыход⏎"_s)
        << 0x205;
    QTest::newRow("one page, the admin sees it white")
        << threeItems << 0 << FullAdminFlags
        << layout(u"\\yTITLE⏎\\w⏎\\r1.\\w Item A⏎\\r2.\\w Kick⏎\\r3.\\w Item C⏎⏎⏎⏎⏎⏎"
                  u"\\r0. \\wВыход⏎"_s)
        << 0x207;

    // Sixteen rows split 7 + 7 + 2, which shows each state of the navigation keys. The first page
    // has no way back, so bit 7 is missing (0x37f); the middle page has all ten keys (0x3ff); the
    // last has two items, back and exit (0x003 + 0x080 + 0x200 = 0x283).
    const PluginMenuInput sixteen = titled(u"TITLE"_s, numberedItems(16));
    QTest::newRow("first of three pages")
        << sixteen << 0 << OrdinaryPlayerFlags
        << layout(u"\\yTITLE 1/3⏎\\w⏎\\r1.\\w Item 1⏎\\r2.\\w Item 2⏎\\r3.\\w Item 3⏎"
                  u"\\r4.\\w Item 4⏎\\r5.\\w Item 5⏎\\r6.\\w Item 6⏎\\r7.\\w Item 7⏎⏎"
                  u"\\d8. Назад⏎\\w\\r9. \\wВперед⏎\\r0. \\wВыход⏎"_s)
        << 0x37f;
    QTest::newRow("middle page")
        << sixteen << 1 << OrdinaryPlayerFlags
        << layout(u"\\yTITLE 2/3⏎\\w⏎\\r1.\\w Item 8⏎\\r2.\\w Item 9⏎\\r3.\\w Item 10⏎"
                  u"\\r4.\\w Item 11⏎\\r5.\\w Item 12⏎\\r6.\\w Item 13⏎\\r7.\\w Item 14⏎⏎"
                  u"\\r8. \\wНазад⏎\\r9. \\wВперед⏎\\r0. \\wВыход⏎"_s)
        << 0x3ff;
    QTest::newRow("last page") << sixteen << 2 << OrdinaryPlayerFlags
                               << layout(
                                      u"\\yTITLE 3/3⏎\\w⏎\\r1.\\w Item 15⏎\\r2.\\w Item 16⏎⏎⏎⏎⏎⏎⏎"
                                      u"\\r8. \\wНазад⏎\\d9. Вперед⏎\\w\\r0. \\wВыход⏎"_s)
                               << 0x283;

    // The boxes under the lists name the keys; their escapes resolve as the title's do.
    PluginMenuInput labelled = sixteen;
    labelled.backName = u"Back"_s;
    labelled.nextName = u"More ^\"»"_s;
    labelled.exitName = u"\\yQuit"_s;
    QTest::newRow("the labels typed in the boxes")
        << labelled << 1 << OrdinaryPlayerFlags
        << layout(u"\\yTITLE 2/3⏎\\w⏎\\r1.\\w Item 8⏎\\r2.\\w Item 9⏎\\r3.\\w Item 10⏎"
                  u"\\r4.\\w Item 11⏎\\r5.\\w Item 12⏎\\r6.\\w Item 13⏎\\r7.\\w Item 14⏎⏎"
                  u"\\r8. \\wBack⏎\\r9. \\wMore \"»⏎\\r0. \\w\\yQuit⏎"_s)
        << 0x3ff;
    // The exit line starts with the 7 bytes of "\\r0. \\w", so of the 254 bytes a piece can keep
    // 247 are left for the label, and the line break after it is lost.
    PluginMenuInput longExit = titled(u"T"_s, {{u"a"_s, u"0"_s, u"c"_s}});
    longExit.exitName = QString(300, u'x');
    QTest::newRow("a long label is cut as an item is")
        << longExit << 0 << OrdinaryPlayerFlags
        << layout(u"\\yT⏎\\w⏎\\r1.\\w a⏎⏎⏎⏎⏎⏎⏎⏎\\r0. \\w"_s + QString(247, u'x')) << 0x201;

    // The caret is the escape sign: ^" gives a quote, ^^ one caret, ^% a percent sign and ^n a
    // real line break, which splits the item over two lines of the page.
    QTest::newRow("escapes resolved as the compiler does")
        << titled(u"a^\"b^^c^%d"_s, {{u"x^ny"_s, u"0"_s, u"c"_s}}) << 0 << OrdinaryPlayerFlags
        << layout(u"\\ya\"b^c%d⏎\\w⏎\\r1.\\w x⏎y⏎⏎⏎⏎⏎⏎⏎⏎\\r0. \\wВыход⏎"_s) << 0x201;
    // "^x;" has no hexadecimal digits and yields code 0, just as "^0" does. Only the piece that
    // holds it is cut there, so the title's own line break and the rest of the page still follow.
    QTest::newRow("a character of code 0 ends the text")
        << titled(u"T^x;ail"_s, {{u"ab^0cd"_s, u"0"_s, u"c"_s}}) << 0 << OrdinaryPlayerFlags
        << layout(u"\\yT⏎\\w⏎\\r1.\\w ab⏎⏎⏎⏎⏎⏎⏎⏎\\r0. \\wВыход⏎"_s) << 0x201;
    QTest::newRow("an access that does not compile is open to everyone")
        << titled(u"T"_s, {{u"a"_s, u"Права"_s, u"c"_s}}) << 0 << 0
        << layout(u"\\yT⏎\\w⏎\\r1.\\w a⏎⏎⏎⏎⏎⏎⏎⏎\\r0. \\wВыход⏎"_s) << 0x201;

    // 300 bytes do not fit the server's 255-byte buffer: the line keeps 254 and loses its break.
    const QString longName(300, u'n');
    // The prefix "\\r1.\\w " takes 7 of the 254 bytes, which leaves 247 letters and no break, so
    // item 2 continues on the same line.
    QTest::newRow("a long item runs into the next")
        << titled(u"T"_s, {{longName, u"0"_s, u"c"_s}, {u"b"_s, u"0"_s, u"c"_s}}) << 0
        << OrdinaryPlayerFlags
        << layout(u"\\yT⏎\\w⏎\\r1.\\w "_s + QString(247, u'n') +
                  u"\\r2.\\w b⏎⏎⏎⏎⏎⏎⏎\\r0. \\wВыход⏎"_s)
        << 0x203;
    // The title's piece is "\\y", the title, a break, "\\w" and another break. The first 2 bytes
    // and 252 letters use up the 254, so both breaks and the "\\w" between them are gone.
    QTest::newRow("a long title loses its break")
        << titled(longName, {{u"a"_s, u"0"_s, u"c"_s}}) << 0 << OrdinaryPlayerFlags
        << layout(u"\\y"_s + QString(252, u'n') + u"\\r1.\\w a⏎⏎⏎⏎⏎⏎⏎⏎\\r0. \\wВыход⏎"_s) << 0x201;
    // Eight cut pieces and the rest pass 2047 bytes, which is all the server sends.
    QTest::newRow("the server sends 2047 bytes")
        << titled(longName.left(250), QList<QStringList>(8, {longName, u"0"_s, u"c"_s})) << 0
        << OrdinaryPlayerFlags << QByteArray() << 0x37f;
}

// An empty expected text means that only the length is compared, with MenuSentBytes. The keys are
// checked in either case, since cutting the text does not take keys away.
void TestMenuPage::pageText()
{
    QFETCH(PluginMenuInput, input);
    QFETCH(int, page);
    QFETCH(qint32, flags);
    QFETCH(QByteArray, text);
    QFETCH(qint32, keys);

    const QByteArray sent = MenuPageText(input, page, flags);
    if (text.isEmpty())
        QCOMPARE(sent.size(), MenuSentBytes);
    else
        QCOMPARE(sent, text);
    QCOMPARE(MenuPageKeys(input, page, flags), keys);
}

// MenuPageLength gets byte counts only and must still agree with the text MenuPageText builds,
// cuts included. The names here hold no caret escapes, so their typed size in UTF-8 is also their
// compiled size: 300 letters "ж" count as 600 bytes.
void TestMenuPage::pageLengthIsCountedWithoutTheText()
{
    const QString longName(300, u'ж');
    PluginMenuInput labelled = titled(u"T"_s, numberedItems(16));
    labelled.backName = u"<"_s;
    labelled.nextName = longName;
    labelled.exitName = QString();
    for (const PluginMenuInput &input :
         {titled(u"T"_s, numberedItems(16)), titled(longName, numberedItems(3)),
          titled(u"T"_s, QList<QStringList>(9, {longName, u"0"_s, u"c"_s})),
          titled(u"Меню"_s, numberedItems(70)), labelled}) {
        // The order is next, back, exit. All three are plain byte counts, so a swap would compile
        // and show up only where the labels differ in length, as in the labelled menu.
        const MenuLabelBytes labels{input.nextName.toUtf8().size(), input.backName.toUtf8().size(),
                                    input.exitName.toUtf8().size()};
        const qint32 pages = MenuPageCount(input);
        for (qint32 page = 0; page < pages; ++page) {
            QList<qsizetype> names;
            // Takes the rows of this page alone; the last page may have fewer than seven. Sixteen
            // rows give 0 to 6, 7 to 13, then 14 and 15.
            for (qint32 row = page * 7; row < std::min(page * 7 + 7, input.rowCount); ++row)
                names << input.itemNames[row].toUtf8().size();
            QCOMPARE(MenuPageLength(input.menuTitle.toUtf8().size(), labels, page, pages,
                                    names.constData(), qint32(names.size())),
                     MenuPageText(input, page, 0).size());
        }
    }
}

// No value stands both for a text the compiler refuses, such as ADMIN_KIK, and for one whose value
// is not known beforehand, such as the variable id.
void TestMenuPage::accessValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<qint32>>("value");

    const auto row = [](const QString &text, std::optional<qint32> value) {
        QTest::newRow(qPrintable(text)) << text << value;
    };
    row(u"0"_s, 0);
    row(u"ADMIN_KICK"_s, 4);
    row(u"ADMIN_KICK|ADMIN_BAN"_s, 12);
    row(u"ADMIN_USER"_s, 1 << 25);
    row(u"1<<24"_s, 1 << 24);
    row(u"(1<<3)"_s, 8);
    row(u"0x10"_s, 16);
    row(u"-1"_s, -1);
    row(u"~0"_s, -1);
    row(u"read_flags(\"cd\")"_s, 12);
    row(u"'a'"_s, 97);
    row(u"MENU_EXIT"_s, -3);
    // Only the part before the comma is the access; the second value goes to the next argument.
    row(u"0,0"_s, 0);
    row(u"7/2"_s, 3);
    row(u"-7/2"_s, -4); // Pawn rounds down
    // The remainder goes with the division that rounds down: -7 = -4 * 2 + 1.
    row(u"-7%2"_s, 1);
    // Read as (1|2)==2 this is 3==2, hence 0; with the precedence of C it would be 1|(2==2), which
    // is 1.
    row(u"1|2==2"_s, 0); // | binds tighter than ==
    row(u"1 ? ADMIN_KICK : ADMIN_BAN"_s, 4);
    row(u"0 ? ADMIN_KICK : ADMIN_BAN"_s, 8);
    row(u"Права"_s, std::nullopt);
    row(u"ADMIN_KIK"_s, std::nullopt);
    row(u"id"_s, std::nullopt);
    row(u"ATTN_NORM"_s, std::nullopt);
    row(u"1.5"_s, 0x3fc00000); // the cell holds the float's bits
}

void TestMenuPage::accessValue()
{
    QFETCH(QString, text);
    QFETCH(std::optional<qint32>, value);
    const PluginMenuInput input = windowDefaults({{u"a"_s, text, u"c"_s}});
    QCOMPARE(MenuItemAccess(input, 0), value);
}

// An item is open when its access and the player's flags share at least one bit: 12 & 8 is 8, so
// the player with d alone may pick a kick-or-ban item. Access 0 and access without a known value
// are open to everyone, even with no flags.
void TestMenuPage::pickable_data()
{
    QTest::addColumn<QString>("access");
    QTest::addColumn<qint32>("flags");
    QTest::addColumn<bool>("pickable");

    QTest::newRow("everyone, ordinary") << u"0"_s << OrdinaryPlayerFlags << true;
    QTest::newRow("kick, ordinary") << u"ADMIN_KICK"_s << OrdinaryPlayerFlags << false;
    QTest::newRow("kick, full admin") << u"ADMIN_KICK"_s << FullAdminFlags << true;
    QTest::newRow("any of two flags") << u"ADMIN_KICK|ADMIN_BAN"_s << playerWithD << true;
    QTest::newRow("user, ordinary") << u"ADMIN_USER"_s << OrdinaryPlayerFlags << true;
    QTest::newRow("user, admin without z") << u"ADMIN_USER"_s << FullAdminFlags << false;
    QTest::newRow("y is a flag like any other") << u"ADMIN_ADMIN"_s << FullAdminFlags << false;
    QTest::newRow("refused access, no flags") << u"Права"_s << 0 << true;
    QTest::newRow("unknown value, no flags") << u"id"_s << 0 << true;
}

void TestMenuPage::pickable()
{
    QFETCH(QString, access);
    QFETCH(qint32, flags);
    QFETCH(bool, pickable);
    const PluginMenuInput input = windowDefaults({{u"a"_s, access, u"c"_s}});
    QCOMPARE(MenuItemPickable(input, 0, flags), pickable);
    // Row 1 does not exist, so it cannot be picked even with flags that open row 0.
    QVERIFY(!MenuItemPickable(input, 1, flags));
}

void TestMenuPage::itemCommandAsCompiled()
{
    const PluginMenuInput input = windowDefaults({{u"a"_s, u"0"_s, u"say ^\"привет^\"^^"_s}});
    QCOMPARE(MenuItemCommand(input, 0), u"say \"привет\"^"_s);
    // A row past the end gives an empty command instead of reading outside the list.
    QCOMPARE(MenuItemCommand(input, 1), QString());
}

// Letters a to z stand for bits 0 to 25. They are joined with OR, so "dcdc" is 8 | 4 = 12 and not
// the sum 24. Capitals, digits, blanks and Cyrillic letters add nothing.
void TestMenuPage::flagsFromLetters_data()
{
    QTest::addColumn<QString>("letters");
    QTest::addColumn<qint32>("flags");
    QTest::newRow("z") << u"z"_s << OrdinaryPlayerFlags;
    QTest::newRow("a to u") << u"abcdefghijklmnopqrstu"_s << FullAdminFlags;
    QTest::newRow("repeated and unordered") << u"dcdc"_s << 12;
    QTest::newRow("not letters") << u"C1 ж"_s << 0;
    QTest::newRow("empty") << QString() << 0;
}

void TestMenuPage::flagsFromLetters()
{
    QFETCH(QString, letters);
    QFETCH(qint32, flags);
    QCOMPARE(AccessFlagsFromLetters(letters), flags);
}

QTEST_GUILESS_MAIN(TestMenuPage)
#include "tst_menupage.moc"
