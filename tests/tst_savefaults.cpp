// Save faults met through the window, end to end. Each save runs in a child process of this very
// test program, so that it can become an unprivileged user or have its file size limited, as a full
// disk would. The child types the name into the real save dialog, reads the message box, then
// saves again under a good name; the parent checks what is left in the folder.
#include "FileHelpers.h"
#include "FormDriver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{

const char ChildCase[] = "ZOLVYR_SAVE_CHILD";
const char ChildFolder[] = "ZOLVYR_SAVE_FOLDER";
const char ChildName[] = "ZOLVYR_SAVE_NAME";

constexpr rlim_t FileSizeLimit = 64 * 1024;

QMap<QString, QByteArray> folderContents(const QString &folder)
{
    QMap<QString, QByteArray> contents;
    const QDir dir(folder);
    for (const QFileInfo &entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System)) {
        contents[entry.fileName()] =
            entry.isDir() ? QByteArray("<folder>") : readAll(entry.filePath());
    }
    return contents;
}

// The child: prepare, save under the given name, then under "good". Prints what it saw.
int saveAsChild(int argc, char *argv[])
{
    const QByteArray kind = qgetenv(ChildCase);
    rlimit original{};
    getrlimit(RLIMIT_FSIZE, &original);
    if (kind == "unprivileged" && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
        return 3;
    if (kind == "full disk") {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limited{FileSizeLimit, original.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limited);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(u"ZOLVYR"_s);
    const QString folder = qEnvironmentVariable(ChildFolder);
    FormDriver driver;
    // Large enough to outgrow the size limit.
    driver.get<QLineEdit>("Edit1")->setText(QString(FileSizeLimit * 2, u'x'));
    driver.click("Button1");

    Shown shown;
    answerNextMessage(shown);
    driver.saveAs(folder, qEnvironmentVariable(ChildName));

    setrlimit(RLIMIT_FSIZE, &original); // the disk has room again
    Shown retry;
    const QPointer<QTimer> watch = answerNextMessage(retry);
    driver.saveAs(folder, u"good"_s);
    delete watch.data();
    const bool saved = readAll(QDir(folder).filePath(u"good.sma"_s)) == driver.form->memoContent();

    QTextStream out(stdout);
    out << "message=" << shown.text << "\n";
    out << "icon=" << int(shown.icon) << "\n";
    out << "retry=" << (saved && retry.text.isEmpty() ? u"saved"_s : retry.text) << "\n";
    return 0;
}

} // namespace

class SaveFaultsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void faultKeepsEverything_data();
    void faultKeepsEverything();
    void sameNameThousandTimes();

private:
    QString path(const QString &name) const { return QDir(folder->path()).filePath(name); }
    std::unique_ptr<QTemporaryDir> folder;
};

void SaveFaultsTest::init()
{
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    // Open to the unprivileged child; the files in it are still root's.
    QVERIFY(QFile::setPermissions(folder->path(), QFile::Permissions(0x7777)));
    writeFile(path(u"file"_s), "a file, not a folder");
    QVERIFY(QDir(folder->path()).mkdir(u"folder.sma"_s));
    writeFile(path(u"readonly.sma"_s), "earlier, read-only", QFile::Permissions(0x4444));
    writeFile(path(u"earlier.sma"_s), QByteArray(100'000, 'e'));
}

void SaveFaultsTest::faultKeepsEverything_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written"); // the file the message names, when it names one
    QTest::addColumn<QString>("reason");
    const QString longName(252, u'n');
    QTest::newRow("missing folder")
        << QString() << u"missing/p"_s << u"missing/p.sma"_s << u"No such file or directory"_s;
    QTest::newRow("folder that is a file")
        << QString() << u"file/p"_s << u"file/p.sma"_s << u"Not a directory"_s;
    QTest::newRow("target that is a folder")
        << QString() << u"folder"_s << u"folder.sma"_s << u"Is a directory"_s;
    QTest::newRow("name too long")
        << QString() << longName << longName + u".sma"_s << u"File name too long"_s;
    QTest::newRow("read-only file")
        << u"unprivileged"_s << u"readonly"_s << u"readonly.sma"_s << u"Permission denied"_s;
    QTest::newRow("full disk") << u"full disk"_s << u"earlier"_s << QString()
                               << u"Stream write error"_s;
}

void SaveFaultsTest::faultKeepsEverything()
{
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QString, reason);
    const QString message = written.isEmpty()
                                ? reason + u'.'
                                : u"Cannot create file \"%1\". %2."_s.arg(path(written), reason);
    const auto before = folderContents(folder->path());

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1StringView(ChildCase), kind.isEmpty() ? u"plain"_s : kind);
    environment.insert(QLatin1StringView(ChildFolder), folder->path());
    environment.insert(QLatin1StringView(ChildName), typed);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60'000));
    QCOMPARE(child.exitCode(), 0);
    const QStringList report = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n');

    QCOMPARE(report.value(0), u"message="_s + message);
    QCOMPARE(report.value(1), u"icon=%1"_s.arg(int(QMessageBox::Critical)));
    QCOMPARE(report.value(2), u"retry=saved"_s);

    auto after = folderContents(folder->path());
    QVERIFY(after.remove(u"good.sma"_s) == 1);
    QCOMPARE(after.keys(), before.keys()); // no temporary file left behind
    QVERIFY(after == before);              // every earlier file byte for byte
}

void SaveFaultsTest::sameNameThousandTimes()
{
    FormDriver driver;
    for (int save = 1; save <= 1000; ++save) {
        driver.get<QLineEdit>("Edit2")->setText(QString::number(save));
        driver.click("Button1");
        driver.saveAs(folder->path(), u"same"_s);
    }
    const auto contents = folderContents(folder->path());
    QCOMPARE(contents.size(), 5);
    QCOMPARE(contents.value(u"same.sma"_s), driver.form->memoContent());
    QVERIFY(contents.value(u"same.sma"_s).contains("#define VERSION \"1000\""));
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(ChildCase))
        return saveAsChild(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(u"ZOLVYR"_s);
    SaveFaultsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_savefaults.moc"
