// SPDX-License-Identifier: GPL-3.0-or-later
// Saving as Linux users meet it: permissions, symbolic links, a disk that fills up, a save killed
// part-way.
#include "FileHelpers.h"
#include "SaveHelpers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{

// Runs a save in a child process, after `prepare` has changed what only a child may change (its
// user, its limits), and returns the save's message.
QString saveMessageInChild(const std::function<void()> &prepare, const QString &saveName,
                           const QByteArray &content)
{
    int channel[2];
    if (pipe(channel) != 0)
        return u"<no pipe>"_s;
    const pid_t child = fork();
    if (child == 0) {
        // Each side closes the pipe end it does not use: the child keeps [1] for writing, the
        // parent [0] for reading.
        close(channel[0]);
        prepare();
        const QByteArray message = saveMessage(saveName, content).toUtf8();
        const bool sent = write(channel[1], message.constData(), message.size()) == message.size();
        // _exit ends the child here without unwinding or exit handlers; returning would run the
        // rest of the test a second time in the copy.
        _exit(sent ? 0 : 1);
    }
    // While the parent held its own copy of the write end, read() would never report end of file
    // and the loop below would hang.
    close(channel[1]);
    QByteArray message;
    char buffer[512];
    // Reads until the child's exit closes the last write end. Draining comes before waitpid, since
    // a child blocked on a full pipe could not exit.
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, got);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A child that was killed, could not change user or could not send its message yields a text
    // that matches no expected message, so the comparison fails.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return u"<child failed>"_s;
    return QString::fromUtf8(message);
}

// Root writes through any permission bit, so the permission cases run as nobody.
void becomeUnprivileged()
{
    // The group goes first: once setuid has given up root, the process may no longer change its
    // group. When not started as root, the user stays as it is.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
        _exit(2);
}

} // namespace

// Saves over existing files and checks what survives: mode bits, links, and the earlier content
// when a save fails or is killed. Cases that drop privileges, limit file size or kill the saver
// use a forked child, because the test process could not undo these for itself. The parent then
// inspects the folder with its own rights and limits.
class PluginFilePosixTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void keepsPermissions();
    void writesThroughSymbolicLink();
    void refusesWithoutPermission_data();
    void refusesWithoutPermission();
    void shortWriteKeepsEarlierFile();
    void killedSaveLeavesOldOrNew();

private:
    std::unique_ptr<QTemporaryDir> folder;
    QString path(const QString &name) const { return folder->filePath(name); }
};

void PluginFilePosixTest::init()
{
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    // The unprivileged child must be able to reach into the folder.
    QVERIFY(QFile::setPermissions(folder->path(), QFile::Permissions(0x7777)));
}

void PluginFilePosixTest::keepsPermissions()
{
    const QString file = path(u"p.sma"_s);
    writeFile(file, "old");
    // Mode 0640 differs from the 0644 a new file commonly gets, so a replacement created with
    // default permissions would show.
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // Read back instead of reusing the flags above, because Qt may also report the User flags for
    // the current user.
    const QFile::Permissions before = QFile::permissions(file);
    QCOMPARE(saveMessage(file, "new"), QString());
    QCOMPARE(readAll(file), QByteArray("new"));
    QCOMPARE(QFile::permissions(file), before);
}

void PluginFilePosixTest::writesThroughSymbolicLink()
{
    QVERIFY(QDir(folder->path()).mkdir(u"real"_s));
    const QString target = path(u"real/p.sma"_s);
    writeFile(target, "old");
    QVERIFY(QFile::link(target, path(u"link.sma"_s)));
    QCOMPARE(saveMessage(path(u"link"_s), "new"), QString());
    QCOMPARE(readAll(target), QByteArray("new"));
    // A save that renamed a new file over the link would leave a plain file here and the old bytes
    // in the target.
    QVERIFY(QFileInfo(path(u"link.sma"_s)).isSymLink());
    QCOMPARE(entries(path(u"real"_s)), QStringList{u"p.sma"_s});
}

void PluginFilePosixTest::refusesWithoutPermission_data()
{
    QTest::addColumn<QString>("chosen");
    // The folder itself is writable, so replacing the file by rename would succeed; the save has
    // to respect the file's own read-only mode.
    QTest::newRow("read-only file") << u"open/readonly"_s;
    QTest::newRow("folder the user may not write") << u"closed/p"_s;
}

void PluginFilePosixTest::refusesWithoutPermission()
{
    QFETCH(QString, chosen);
    const QDir top(folder->path());
    QVERIFY(top.mkdir(u"open"_s) && top.mkdir(u"closed"_s));
    QVERIFY(QFile::setPermissions(path(u"open"_s), QFile::Permissions(0x7777)));
    // The hex digits stand for owner, user, group and other, so 0x7755 becomes mode 0755: others
    // may list and enter the folder but not create files in it.
    QVERIFY(QFile::setPermissions(path(u"closed"_s), QFile::Permissions(0x7755)));
    writeFile(path(u"open/readonly.sma"_s), "earlier", QFile::Permissions(0x4444));
    writeFile(path(u"closed/p.sma"_s), "earlier");
    const QStringList openBefore = entries(path(u"open"_s));
    const QStringList closedBefore = entries(path(u"closed"_s));

    QCOMPARE(saveMessageInChild(becomeUnprivileged, path(chosen), "new"),
             cannotCreate(path(PluginFileName(chosen)), u"Permission denied"_s));
    QCOMPARE(entries(path(u"open"_s)), openBefore);
    QCOMPARE(entries(path(u"closed"_s)), closedBefore);
    QCOMPARE(readAll(path(PluginFileName(chosen))), QByteArray("earlier"));
}

// A disk that fills up part-way, made real by a file-size limit on the saving process.
void PluginFilePosixTest::shortWriteKeepsEarlierFile()
{
    const QByteArray earlier(100'000, 'e');
    writeFile(path(u"p.sma"_s), earlier);
    const auto limitFileSize = [] {
        // By default SIGXFSZ kills the process at the limit; ignored, it lets the write fail with
        // an error that the save can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // 65,536 bytes, so the 1,000,000-byte save breaks off after it has begun writing. The
        // limit dies with the child.
        const rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    QCOMPARE(saveMessageInChild(limitFileSize, path(u"p"_s), QByteArray(1'000'000, 'n')),
             u"Stream write error"_s);
    QCOMPARE(readAll(path(u"p.sma"_s)), earlier);
    QCOMPARE(entries(folder->path()), QStringList{u"p.sma"_s});
    // This save runs in the parent, which has no such limit, and shows that the failed one left
    // nothing that blocks the next.
    QCOMPARE(saveMessage(path(u"p"_s), "after"), QString());
    QCOMPARE(readAll(path(u"p.sma"_s)), QByteArray("after"));
}

// A save killed at any moment leaves the earlier or the new content whole.
void PluginFilePosixTest::killedSaveLeavesOldOrNew()
{
    // 16 MiB each, to make a save last long enough to be hit midway. Equal lengths with different
    // letters mean that size alone cannot tell old from new.
    const QByteArray earlier(16 << 20, 'o'), newer(16 << 20, 'n');
    const QString file = path(u"p.sma"_s);
    writeFile(file, earlier);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(saveMessage(file, newer), QString());
    // One undisturbed save sets the range for the kill delay: 12,500,000 ns gives 12,500
    // microseconds, while 400,000 ns is raised to the minimum of 1000.
    qint64 killWithin = std::max<qint64>(clock.nsecsElapsed() / 1000, 1000); // microseconds

    killSavesAtRandom(file, earlier, newer, killWithin, [&](qint64 delay) {
        const pid_t child = fork();
        if (child == 0) {
            saveMessage(file, newer);
            _exit(0);
        }
        // Has to precede kill(): with -1 from a failed fork, the signal would go to every process
        // this user may signal.
        QVERIFY(child > 0);
        usleep(useconds_t(delay));
        // SIGKILL cannot be caught, so the save gets no chance to clean up. A child that has
        // already finished stays a zombie until waitpid, so its process number cannot have been
        // reused.
        kill(child, SIGKILL);
        // Waiting ensures that this save is no longer running when the lambda returns.
        waitpid(child, nullptr, 0);
    });
}

QTEST_GUILESS_MAIN(PluginFilePosixTest)
#include "tst_pluginfile_posix.moc"
