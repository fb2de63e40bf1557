// SPDX-License-Identifier: GPL-3.0-or-later
// Save faults met through the window, end to end. Each save runs in a child process of this very
// test program, so that on Linux it can become an unprivileged user or have its file size limited,
// as a full disk would, and on Windows meet a file that this program holds open. The child types
// the name into the real save dialog, reads the message box, then saves again under a good name;
// the parent checks what is left in the folder.
#include "FileHelpers.h"
#include "FormDriver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#ifdef Q_OS_WIN
#include "SaveHelpers.h"
#else
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace
{

const char ChildCase[] = "ZOLVYR_SAVE_CHILD";
const char ChildFolder[] = "ZOLVYR_SAVE_FOLDER";
const char ChildName[] = "ZOLVYR_SAVE_NAME";

constexpr int FileSizeLimit = 64 * 1024;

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

#ifdef Q_OS_WIN
// Windows has neither other users' permissions nor a file-size limit to put on a process.
struct Limits {
    bool take(const QByteArray &) { return true; }
    void lift() {}
};
#else
// What the child takes on before it saves, and gives up before it saves again.
struct Limits {
    rlimit original{};
    bool take(const QByteArray &kind)
    {
        getrlimit(RLIMIT_FSIZE, &original);
        if (kind == "unprivileged" && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            return false;
        if (kind == "full disk") {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limited{FileSizeLimit, original.rlim_max};
            setrlimit(RLIMIT_FSIZE, &limited);
        }
        return true;
    }
    void lift() { setrlimit(RLIMIT_FSIZE, &original); } // the disk has room again
};
#endif

// The child: prepare, save under the given name, then under "good". Prints what it saw.
int saveAsChild(int argc, char *argv[])
{
    Limits limits;
    if (!limits.take(qgetenv(ChildCase)))
        return 3;

    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(u"ZOLVYR"_s);
    const QString folder = qEnvironmentVariable(ChildFolder);
    FormDriver driver;
    // Large enough to outgrow the size limit.
    driver.get<QLineEdit>("Edit1")->setText(QString(FileSizeLimit * 2, u'x'));
    driver.click("Button1");

    // Replacing an existing plugin is what the user asks for here; the fault comes after the
    // question before it.
    Shown shown;
    std::function<void()> answerFault = [&] {
        onNextModal<QMessageBox>([&](QMessageBox *box) {
            if (box->button(QMessageBox::Yes) && box->button(QMessageBox::No)) {
                answerFault();
                box->button(QMessageBox::Yes)->click();
                return;
            }
            shown.text = box->text();
            shown.icon = box->icon();
            box->buttons().first()->click();
        });
    };
    answerFault();
    driver.saveAs(folder, qEnvironmentVariable(ChildName));

    limits.lift();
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

#ifdef Q_OS_WIN
// Holds a file open the way another program may, shared with nobody, while it lives.
class HeldOpen
{
public:
    explicit HeldOpen(const QString &file)
        : handle(file.isEmpty() ? INVALID_HANDLE_VALUE
                                : CreateFileW(reinterpret_cast<const wchar_t *>(
                                                  QDir::toNativeSeparators(file).utf16()),
                                              GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
        if (!file.isEmpty() && handle == INVALID_HANDLE_VALUE)
            qFatal("cannot hold %s open", qPrintable(file));
    }
    ~HeldOpen()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }

private:
    HANDLE handle;
};
#else
struct HeldOpen {
    explicit HeldOpen(const QString &) {}
};
#endif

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
#ifdef Q_OS_WIN
    QTest::newRow("missing folder")
        << QString() << u"missing/p"_s << u"missing/p.sma"_s << systemText(ERROR_PATH_NOT_FOUND);
    QTest::newRow("folder that is a file")
        << QString() << u"file/p"_s << u"file/p.sma"_s << systemText(ERROR_PATH_NOT_FOUND);
    QTest::newRow("target that is a folder")
        << QString() << u"folder"_s << u"folder.sma"_s << systemText(ERROR_ACCESS_DENIED);
    QTest::newRow("read-only file")
        << QString() << u"readonly"_s << u"readonly.sma"_s << systemText(ERROR_ACCESS_DENIED);
    QTest::newRow("file held open by another program")
        << u"held open"_s << u"earlier"_s << u"earlier.sma"_s
        << systemText(ERROR_SHARING_VIOLATION);
    QTest::newRow("name with <") << QString() << u"a<b"_s << u"a<b.sma"_s
                                 << systemText(ERROR_INVALID_NAME);
    QTest::newRow("stream of a file") << QString() << u"earlier.sma:p"_s << u"earlier.sma:p.sma"_s
                                      << systemText(ERROR_INVALID_NAME);
#else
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
#endif
}

void SaveFaultsTest::faultKeepsEverything()
{
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QString, reason);
    const QString message = written.isEmpty()
                                ? reason + u'.'
                                : u"Cannot create file \"%1\". %2."_s.arg(
                                      QDir::toNativeSeparators(path(written)), reason);
    const auto before = folderContents(folder->path());

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1StringView(ChildCase), kind.isEmpty() ? u"plain"_s : kind);
    environment.insert(QLatin1StringView(ChildFolder), folder->path());
    environment.insert(QLatin1StringView(ChildName), typed);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    child.setProcessEnvironment(environment);
    {
        const HeldOpen held(kind == u"held open"_s ? path(written) : QString());
        child.start(QCoreApplication::applicationFilePath(), {u"-platform"_s, u"offscreen"_s});
        QVERIFY(child.waitForFinished(60'000));
    }
    QCOMPARE(child.exitCode(), 0);
    // Windows ends the child's lines with CR LF.
    const QStringList report =
        QString::fromUtf8(child.readAllStandardOutput()).remove(u'\r').split(u'\n');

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
    // From the second save on the typed name's plugin exists, and its replacing is asked about.
    QTimer yes;
    int asked = 0;
    connect(&yes, &QTimer::timeout, this, [&asked] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box && box->isVisible() && box->button(QMessageBox::Yes)) {
            ++asked;
            box->button(QMessageBox::Yes)->click();
        }
    });
    yes.start(1);
    for (int save = 1; save <= 1000; ++save) {
        driver.get<QLineEdit>("Edit2")->setText(QString::number(save));
        driver.click("Button1");
        driver.saveAs(folder->path(), u"same"_s);
    }
    const auto contents = folderContents(folder->path());
    QCOMPARE(contents.size(), 5);
    QCOMPARE(contents.value(u"same.sma"_s), driver.form->memoContent());
    QVERIFY(contents.value(u"same.sma"_s).contains("#define VERSION \"1000\""));
    QCOMPARE(asked, 999);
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
