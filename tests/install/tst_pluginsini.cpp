// SPDX-License-Identifier: GPL-3.0-or-later
// plugins.ini as AMX Mod X reads it, and the plugin names it loads: the model against tables,
// then against the real server, which lists what it loaded.

#include "FolderInstall.h"
#include "PluginsIni.h"

#include "FileHelpers.h"
#include "GameServer.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(PluginsIniEdit::Change)

class PluginsIniTest : public QObject
{
    Q_OBJECT

private slots:
    void entries_data();
    void entries();
    void fileNames_data();
    void fileNames();
    // The two server tests share one running copy but not its list: each writes the whole of
    // plugins.ini before it changes the map, so neither needs the other to have run.
    void serverReadsAsTheModel();
    void editsLoadOnTheServer_data();
    void editsLoadOnTheServer();

private:
    // The server, started once for the suite; null where it cannot run.
    GameServer *gameServer();
    // What the model says the server lists for `ini`: each loaded name, cut as `amxx plugins`
    // cuts it, "running" where its file is in `files`, "debug" with that word.
    static QList<QPair<QByteArray, QByteArray>> expectedRows(const QByteArray &ini,
                                                             const QStringList &files);

    // Made by the first call of gameServer(), not by a constructor, so the table tests alone start
    // nothing.
    std::unique_ptr<GameServer> server;
    // Empty until copy() has failed. Once set it stays, as the reason each server test gives for
    // skipping.
    QString serverProblem;
};

void PluginsIniTest::entries_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QByteArrayList>("names");
    QTest::addColumn<QByteArrayList>("secondWords");

    // A remark line gives no entry at all, and a remark after a name is no second word, so a.amxx
    // has an empty one.
    QTest::newRow("plain, with remarks")
        << "; AMX\na.amxx\t\t; admin\nb.amxx debug\n"_ba << QByteArrayList{"a.amxx", "b.amxx"}
        << QByteArrayList{"", "debug"};
    // VT, FF and CR are skipped before a name as blanks are, and the CR of a CRLF does not become
    // a second word.
    QTest::newRow("C's blanks before a name")
        << "\va.amxx\n\fb.amxx\n\rc.amxx\r\n"_ba << QByteArrayList{"a.amxx", "b.amxx", "c.amxx"}
        << QByteArrayList{"", "", ""};
    // Inside a line a CR only parts words, so b.amxx is the second word of a.amxx and not a plugin
    // of its own.
    QTest::newRow("a lone CR ends no line")
        << "a.amxx\rb.amxx\n"_ba << QByteArrayList{"a.amxx"} << QByteArrayList{"b.amxx"};
    // A blank or a semicolon ends the name: "my menu.amxx" names "my", and "semi;x.amxx" names
    // "semi" with the rest a remark.
    QTest::newRow("first word only, and ';' anywhere")
        << "my menu.amxx\nsemi;x.amxx\nx.amxx disabled\n"_ba
        << QByteArrayList{"my", "semi", "x.amxx"} << QByteArrayList{"menu.amxx", "", "disabled"};
    // The first bytes are those of a Cyrillic letter, an underscore, a no-break space in UTF-8 and
    // a dash; such lines give no entry, not even one that fails to load.
    QTest::newRow("names that start with no Latin letter or digit")
        << "\xd0\x9c\xd0\xb5\xd0\xbd\xd1\x8e.amxx\n_menu.amxx\n\xc2\xa0x.amxx\n-a.amxx\n"_ba
        << QByteArrayList{} << QByteArrayList{};
    // The semicolon and 510 letters make 511 bytes, one full read. What follows starts a new read,
    // so long.amxx is a name although an editor shows it inside the remark.
    QTest::newRow("a line past 511 bytes goes on as another")
        << ";" + QByteArray(510, 'x') + "long.amxx\n"
        << QByteArrayList{"long.amxx"} << QByteArrayList{""};
    // The length 17 is given because a constructor from a plain C string would stop at the NUL.
    // The rest of that line is lost, "b" too, but its line end still counts and c.amxx is found.
    QTest::newRow("a NUL ends what C sees of a line")
        << QByteArray("a\0.amxx b\nc.amxx\n", 17) << QByteArrayList{"a", "c.amxx"}
        << QByteArrayList{"", ""};
    QTest::newRow("no end at all") << "9.amxx"_ba << QByteArrayList{"9.amxx"} << QByteArrayList{""};
}

void PluginsIniTest::entries()
{
    QFETCH(QByteArray, ini);
    QFETCH(QByteArrayList, names);
    QFETCH(QByteArrayList, secondWords);
    QByteArrayList seenNames, seenWords;
    for (const PluginsIniEntry &entry : PluginsIniEntries(ini)) {
        seenNames << entry.name.toByteArray();
        seenWords << entry.secondWord.toByteArray();
        // nameStart counts bytes from the start of the whole file, not of the line; any row with a
        // second entry would show the difference.
        QCOMPARE(ini.mid(entry.nameStart, entry.name.size()), entry.name);
    }
    QCOMPARE(seenNames, names);
    QCOMPARE(seenWords, secondWords);
}

void PluginsIniTest::fileNames_data()
{
    // The base name without its ending: the test adds .amxx for the check and passes the bare name
    // to LatinPluginName.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("reasons"); // words of each reason said; none: it loads
    QTest::addColumn<QString>("latin");

    const QString notLatin = u"не с латинской"_s;
    const QString blank = u"пробел"_s;
    QTest::newRow("Latin") << u"menu"_s << QStringList() << u"menu"_s;
    QTest::newRow("a digit first, a dot and a dash")
        << u"9my.menu-2"_s << QStringList() << u"9my.menu-2"_s;
    QTest::newRow("Cyrillic") << u"Меню"_s << QStringList{notLatin} << u"Menyu"_s;
    // Only the first character must be a Latin letter or a digit, so this name has no fault, yet
    // LatinPluginName still spells all of it in Latin.
    QTest::newRow("Cyrillic after a Latin start") << u"aЩука"_s << QStringList() << u"aShchuka"_s;
    QTest::newRow("blanks") << u"my menu"_s << QStringList{blank} << u"my_menu"_s;
    QTest::newRow("a TAB") << u"my\tmenu"_s << QStringList{blank} << u"my_menu"_s;
    // The underscore is dropped and not replaced, since a name that began with another sign would
    // be refused again.
    QTest::newRow("an underscore first") << u"_menu"_s << QStringList{notLatin} << u"menu"_s;
    QTest::newRow("a semicolon") << u"a;b"_s << QStringList{u"«;»"_s} << u"a_b"_s;
    // Nothing is left once the unusable characters are gone, so the fixed name "menu" stands in
    // for an empty one.
    QTest::newRow("nothing Latin") << u"№ !"_s << QStringList{notLatin, blank} << u"menu"_s;
    QTest::newRow("Cyrillic with a blank")
        << u"Моё меню"_s << QStringList{notLatin, blank} << u"Moyo_menyu"_s;
    QTest::newRow("Ukrainian") << u"Їжак меню"_s << QStringList{notLatin, blank}
                               << u"Yizhak_menyu"_s;
    QTest::newRow("a control character")
        << u"a\u0001b"_s << QStringList{u"управляющие"_s} << u"a_b"_s;
    // The literal keeps its length, so the NUL is inside the QString and the check sees what
    // follows it too.
    QTest::newRow("NUL, which ends a name for the server")
        << u"a\u0000b"_s << QStringList{u"управляющие"_s} << u"a_b"_s;
    // 250 letters and the five of .amxx make 255, the longest name that passes.
    QTest::newRow("too long") << QString(260, u'a') << QStringList{u"длиннее 255"_s}
                              << QString(250, u'a');
    // The leading semicolon goes, the control character and the blank become an underscore each:
    // "Moyo__menyu" is 11 characters, and 239 letters fill it up to 250.
    QTest::newRow("every fault at once")
        << u";Моё\u0001 меню"_s + QString(260, u'a')
        << QStringList{notLatin, u"управляющие"_s, blank, u"«;»"_s, u"длиннее 255"_s}
        << u"Moyo__menyu"_s + QString(239, u'a');
}

void PluginsIniTest::fileNames()
{
    QFETCH(QString, name);
    QFETCH(QStringList, reasons);
    QFETCH(QString, latin);
    const QString problem = PluginFileNameProblem(name + u".amxx"_s);
    QVERIFY2(problem.isEmpty() == reasons.isEmpty(), qPrintable(problem));
    // Every reason is said, in one sentence that names the file once.
    for (const QString &reason : std::as_const(reasons))
        QVERIFY2(problem.contains(reason), qPrintable(problem));
    // The opening quote is counted together with the name, so the «;» quoted as a reason is not
    // taken for a second mention of the file.
    QCOMPARE(problem.count(u"«"_s + name), qsizetype(reasons.isEmpty() ? 0 : 1));
    QCOMPARE(LatinPluginName(name), latin);
    // Whatever is offered in place of a bad name must pass the same check, or the user would be
    // sent round again.
    QVERIFY(PluginFileNameProblem(LatinPluginName(name) + u".amxx"_s).isEmpty());
}

// The first call copies and starts the server, later ones return the same one. Null means that
// copy() gave a reason, which callers pass to QSKIP; a server that was copied but does not start
// ends the whole run.
GameServer *PluginsIniTest::gameServer()
{
    if (!server && serverProblem.isEmpty()) {
        server = std::make_unique<GameServer>();
        serverProblem = server->copy();
        // Where it is there it must run: that it does not is a fault, never a reason to skip.
        if (serverProblem.isEmpty() && !server->start())
            qFatal("the game server does not answer RCON");
    }
    return serverProblem.isEmpty() ? server.get() : nullptr;
}

// Rows keep the order in which PluginsIniLoaded gives the names, and the caller compares whole
// lists, so order and number count as much as the text.
QList<QPair<QByteArray, QByteArray>> PluginsIniTest::expectedRows(const QByteArray &ini,
                                                                  const QStringList &files)
{
    const QList<PluginsIniEntry> entries = PluginsIniEntries(ini);
    QList<QPair<QByteArray, QByteArray>> rows;
    for (const QByteArrayView name : PluginsIniLoaded(ini, Qt::CaseSensitive)) {
        // The line that loads it is its first that is not disabled.
        const auto line = std::find_if(entries.cbegin(), entries.cend(), [&](const auto &entry) {
            // The result is used below without a test for the end, which rests on PluginsIniLoaded
            // giving only names that have such a line.
            return entry.name == name && !entry.disabled();
        });
        // A missing file outweighs the second word: cc.amxx is listed with debug but has no file,
        // so a bad load is expected. The comparison minds case, so MENU.amxx is not the menu.amxx
        // in files.
        const QByteArray status = !files.contains(QString::fromUtf8(name)) ? "bad load"
                                  : line->secondWord == "debug"            ? "debug"
                                                                           : "running";
        // Cut in bytes, after the file was looked up by its full name: my_menu.amxx, 12 bytes, is
        // listed as "my_menu.amx".
        rows.append({name.toByteArray().left(11), status});
    }
    return rows;
}

void PluginsIniTest::serverReadsAsTheModel()
{
    GameServer *game = gameServer();
    if (!game)
        QSKIP(qPrintable(serverProblem));
    // Every rule at once, with a plugin file for each name; the names a Russian admin would give
    // and the Latin ones offered for them.
    const QStringList files{u"Меню.amxx"_s,    u"_menu.amxx"_s, u"my menu.amxx"_s, u"dis.amxx"_s,
                            u"vt.amxx"_s,      u"ff.amxx"_s,    u"cr.amxx"_s,      u"cra.amxx"_s,
                            u"crb.amxx"_s,     u"long.amxx"_s,  u"dbg.amxx"_s,     u"Menyu.amxx"_s,
                            u"my_menu.amxx"_s, u"menu.amxx"_s,  u"sp.amxx"_s};
    // One working plugin under every name, so whether a row loads depends on the name and its line
    // alone. QFile::copy does not overwrite, so a name the server already had would fail here.
    const QString stock = game->amxmodx + u"/plugins/timeleft.amxx"_s;
    for (const QString &file : files)
        QVERIFY(QFile::copy(stock, game->amxmodx + u"/plugins/"_s + file));
    // _menu.amxx and crb.amxx have files and must still be absent from the list, while "my" and
    // "semi" have none and must be there as bad loads. The semicolon that closes the first literal
    // and the 510 letters fill one read, as in the table above.
    const QByteArray ini = "Меню.amxx\n_menu.amxx\nmy menu.amxx\ndis.amxx disabled\n"
                           "\vvt.amxx\n\fff.amxx\n\rcr.amxx\r\ncra.amxx\rcrb.amxx\n"
                           "semi;x.amxx\n;"_ba +
                           QByteArray(510, 'x') +
                           "long.amxx\ndbg.amxx debug\t; mine\n\xc2\xa0sp.amxx\n"
                           "Menyu.amxx\nmy_menu.amxx\nmenu.amxx\nMENU.amxx\n"
                           // "disabled" anywhere keeps a name from loading; a second line, once.
                           "bb.amxx disabled\nbb.amxx\nxx.amxx\nxx.amxx disabled\n"
                           "cc.amxx debug\ncc.amxx\n"_ba;
    writeFile(game->amxmodx + u"/configs/plugins.ini"_s, ini);
    // AMX Mod X reads plugins.ini when a map starts, so the file has to be written before this.
    QVERIFY(game->changeMap());
    QCOMPARE(game->plugins(), expectedRows(ini, files));
}

void PluginsIniTest::editsLoadOnTheServer_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<PluginsIniEdit::Change>("change");
    QTest::addColumn<QByteArray>("alsoRunning"); // another plugin the edit must keep, as listed
    using E = PluginsIniEdit;

    // The new line needs a line end put before it, or it would run on from timeleft.amxx as one
    // long name.
    QTest::newRow("added after a last line without its end")
        << "admin.amxx\r\ntimeleft.amxx"_ba << E::Added << QByteArray();
    // To the server this whole file is one line. A name put right after the last CR would be one
    // more word in it and would not load.
    QTest::newRow("added after lines of lone CRs")
        << "admin.amxx\rtimeleft.amxx\r"_ba << E::Added << QByteArray();
    QTest::newRow("listed after a VT")
        << "admin.amxx\n\vzz.amxx\n"_ba << E::AlreadyListed << QByteArray();
    // The line comes back with its debug, so the server may list the plugin as "debug" and not
    // "running".
    QTest::newRow("commented") << "admin.amxx\n; zz.amxx debug\n"_ba << E::Commented
                               << QByteArray();
    QTest::newRow("disabled, with a remark")
        << "zz.amxx disabled ; later\n"_ba << E::Disabled << QByteArray();
    // Taking out one word would leave the other, and the plugin would still not load.
    QTest::newRow("disabled twice over")
        << "zz.amxx disabled disabled\n"_ba << E::Disabled << QByteArray();
    // The first line alone looks like AlreadyListed, but the later "disabled" keeps the plugin
    // off, so that line has to change.
    QTest::newRow("listed, and disabled in another line")
        << "zz.amxx\nadmin.amxx\nzz.amxx disabled\n"_ba << E::Disabled << QByteArray();
    // Without its semicolon this line would still say disabled, so it is left as a remark and the
    // plugin gets a line of its own.
    QTest::newRow("commented and disabled: a new line")
        << ";zz.amxx disabled\n"_ba << E::Added << QByteArray();
    QTest::newRow("after a long remark") << ";" + QByteArray(600, 'x') << E::Added << QByteArray();
    // Removing the word would move where the server's second read of the line starts, and the
    // plugin named there would be lost: blanks take its place.
    QTest::newRow("disabled in a line another read of which names a plugin")
        << "zz.amxx disabled" + QByteArray(511 - 16, ' ') + "timeleft.amxx\n"
        << E::Disabled << QByteArray("timeleft.am");
}

void PluginsIniTest::editsLoadOnTheServer()
{
    QFETCH(QByteArray, ini);
    QFETCH(PluginsIniEdit::Change, change);
    QFETCH(QByteArray, alsoRunning);
    const PluginsIniEdit edit = PluginsIniWithPlugin(ini, u"zz.amxx"_s, Qt::CaseSensitive);
    // Compared before the server is asked for, so the kind of edit is checked even where the rest
    // of the test is skipped.
    QCOMPARE(edit.change, change);
    GameServer *game = gameServer();
    if (!game)
        QSKIP(qPrintable(serverProblem));
    const QString plugin = game->amxmodx + u"/plugins/zz.amxx"_s;
    // The server's folder is kept from row to row and copy refuses to overwrite, so only the first
    // row that gets here copies the file.
    if (!QFile::exists(plugin))
        QVERIFY(QFile::copy(game->amxmodx + u"/plugins/timeleft.amxx"_s, plugin));
    writeFile(game->amxmodx + u"/configs/plugins.ini"_s, edit.bytes);
    QVERIFY(game->changeMap());
    const auto rows = game->plugins();
    // The sum is 1 for either status. 0 would mean that the edit did not load the plugin, 2 that
    // it is listed twice.
    QCOMPARE(rows.count({"zz.amxx", "running"}) + rows.count({"zz.amxx", "debug"}), 1);
    // In the row that fills this, "zz.amxx disabled" is 16 bytes and 495 blanks follow, so
    // timeleft.amxx starts at byte 511, just where the second read does. An edit that shortened
    // the line would cut the front off that name.
    if (!alsoRunning.isEmpty())
        QVERIFY(rows.contains({alsoRunning, "running"}));
}

QTEST_GUILESS_MAIN(PluginsIniTest)
#include "tst_pluginsini.moc"
