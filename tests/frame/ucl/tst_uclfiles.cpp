/*
 * Runs the file, lock, registry, profile and temporary-folder helpers against real files in
 * throwaway folders and compares the results with fixed or separately computed values. Qt Test
 * calls the private slots in the order they are declared, and a slot ending in _data supplies the
 * rows for the slot it is named after. Every test and row starts with an empty folder and no
 * registry or profile file, so stored settings cannot leak between them. Held locks, the last log
 * text, the debug switch, environment variables and the run's temporary folder belong to the whole
 * process, so tests that change them must put them back or cope with what is there.
 */
#include "frame/ucl/registry.h"
#include "testwaits.h"
#include "frame/ucl/ucl.h"

#include <QSettings>
#include <QTest>

#include <QScopeGuard>

#include <cerrno>
#include <unistd.h>

namespace test_ucl_files {

// A bitwise CRC-32 (reflected EDB88320), independent of the zlib one under test.
namespace {

// The register starts with all bits set and is complemented at the end, so empty input gives 0 and
// leading zero bytes still change the result.
quint32 Crc32Reference(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char c : bytes) {
        // Without the cast a byte such as 0x80 would be sign-extended to 0xFFFFFF80 where char is
        // signed, and would flip the upper 24 bits of the register too.
        crc ^= uchar(c);
        // One step per bit, lowest first: the polynomial is mixed in only when the bit shifted out
        // was 1.
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    return ~crc;
}

} // namespace

// Files, folders, lock files, the run's temporary folder and the registry and profile stand-ins.
// HOME points at a private folder and QStandardPaths runs in test mode, so nothing here touches
// the real user's settings.
class TestUclFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test calls this before each test function and again before each row of a data-driven one.
    void init();

    void fileCrc32_data();
    void fileCrc32();
    void fileCrc32OfLargeFile();
    void isZipFile_data();
    void isZipFile();
    void dosDateTime();
    void loadTextFile();
    void copyDirectoryTree();
    void copyDirectoryTreeIntoItself();
    void clearDirectory();
    void clearDirectoryRefuses_data();
    void clearDirectoryRefuses();

    void staleLockIsTakenAtOnce();
    void heldLockIsReported();
    void lockHeldByAnotherProcess();
    void waitingForLock();
    void releaseOfUnknownLockPanics();

    void debugLog();
    void registryRoundTrip();
    void registryTrees();
    void profileRoundTrip_data();
    void profileRoundTrip();
    void locationAndPrinters();
    void gridColumnWidths();
    void appIniFile();
    void macAddresses();

    // Last: it ends the unit.
    void runTempFolderLifecycle();
    void runTempFolderNotInAFolderOthersControl_data();
    void runTempFolderNotInAFolderOthersControl();

private:
    QString write(const QString &relative, const QByteArray &content);
    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    // Stands in for HOME during the whole run, while m_dir is replaced before every test.
    QTemporaryDir m_home;
    QTemporaryDir m_dir;
    QString m_savedCurrent;
};

// HOME must be redirected before anything asks for a settings path. The two fileName() checks
// protect the real settings: init() deletes those files, and Qt Test runs no test function when
// initTestCase() fails.
void TestUclFiles::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(Registry::fileName().startsWith(m_home.path()));
    QVERIFY(WinProfile::fileName().startsWith(m_home.path()));
    SetDebugLogging(false);
}

void TestUclFiles::init()
{
    // Removing the old folder here clears what the previous test or row left. Paths must therefore
    // be built with path() inside a test, not kept from one test to the next.
    m_dir.remove();
    m_dir = QTemporaryDir();
    QVERIFY(m_dir.isValid());
    // The result is ignored because the file often does not exist yet.
    QFile::remove(Registry::fileName());
    QFile::remove(WinProfile::fileName());
}

// Creates missing parent folders and replaces earlier content, because WriteOnly truncates. The
// file is closed on return, so the returned full path can be handed straight to the code under
// test. A failure aborts the whole run, since a test without its input would prove nothing.
QString TestUclFiles::write(const QString &relative, const QByteArray &content)
{
    const QString name = path(relative);
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write the test file");
    return name;
}

void TestUclFiles::fileCrc32_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<quint32>("crc");
    // The nine digits are the customary check input for CRC-32, and CBF43926 is its published
    // result.
    QTest::newRow("check value") << QByteArray("123456789") << quint32(0xCBF43926);
    QTest::newRow("empty") << QByteArray() << quint32(0);
    QTest::newRow("one zero byte") << QByteArray(1, '\0') << quint32(0xD202EF8D);
}

void TestUclFiles::fileCrc32()
{
    QFETCH(QByteArray, content);
    QFETCH(quint32, crc);
    QCOMPARE(FileCrc32(write(QStringLiteral("data.bin"), content)), crc);
    // A file that cannot be read also gives 0, the same as the empty row, so a caller cannot tell
    // the two apart by the CRC.
    QCOMPARE(FileCrc32(path(QStringLiteral("missing.bin"))), quint32(0));
}

void TestUclFiles::fileCrc32OfLargeFile()
{
    // Longer than one read: the CRC must continue across the pieces.
    QByteArray content;
    // The pattern repeats every 251 bytes, a prime, so it does not line up with power-of-two
    // buffer sizes. A piece that was skipped, repeated or swapped would change the content and not
    // pass unnoticed.
    for (int i = 0; i < 200000; ++i)
        content += char(i * 7 % 251);
    const QString name = write(QStringLiteral("large.bin"), content);
    QCOMPARE(FileCrc32(name), Crc32Reference(content));
}


void TestUclFiles::isZipFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("zip");
    // The length is given explicitly: the four signature bytes and "rest" make 8.
    QTest::newRow("local header") << QByteArray("PK\x03\x04rest", 8) << true;
    // An archive without entries begins with its end record, not with a local file header, and is
    // therefore not reported as a zip file.
    QTest::newRow("empty archive") << QByteArray("PK\x05\x06", 4) << false;
    QTest::newRow("too short") << QByteArray("PK") << false;
    QTest::newRow("text") << QByteArray("hello") << false;
}

void TestUclFiles::isZipFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, zip);
    QCOMPARE(IsZipFile(write(QStringLiteral("file"), content)), zip);
    QVERIFY(!IsZipFile(path(QStringLiteral("missing"))));
}

void TestUclFiles::dosDateTime()
{
    const QString name = write(QStringLiteral("dated.txt"), "x");
    // Packs a date as DOS does: year since 1980 from bit 25, month from 21, day from 16, hour from
    // 11, minute from 5 and half the seconds in the lowest five bits. For 2021-06-15 13:45:30 the
    // parts are 41, 6, 15, 13, 45 and 15, which give 0x52CF6DAF. The parts are joined as unsigned
    // 32-bit values and only then widened, so a set top bit does not turn into a sign.
    auto dos = [](int y, int mo, int d, int h, int mi, int s) {
        return qint64(quint32(y - 1980) << 25 | quint32(mo) << 21 | quint32(d) << 16 | quint32(h) << 11
                      | quint32(mi) << 5 | quint32(s / 2));
    };

    const qint64 june = dos(2021, 6, 15, 13, 45, 30);
    QCOMPARE(SetFileDosDateTime(name, june), 0);
    // QDateTime built from a date and a time means local time, so the packed value is local time
    // as well.
    QCOMPARE(QFileInfo(name).lastModified(), QDateTime(QDate(2021, 6, 15), QTime(13, 45, 30)));
    QCOMPARE(GetFileDosDateTime(name), june);

    // Two-second steps: an odd second reads back as the even one before it.
    {
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // 31 / 2 is 15, the same stored value as for second 30, so the result must equal june.
        QVERIFY(file.setFileTime(QDateTime(QDate(2021, 6, 15), QTime(13, 45, 31)), QFileDevice::FileModificationTime));
    }
    QCOMPARE(GetFileDosDateTime(name), june);

    // Years from 2044 set the top bit; the value stays positive and comparable.
    const qint64 late = dos(2050, 1, 2, 3, 4, 6);
    // 2050 - 1980 is 70, and 70 << 25 is 2348810240, above the signed 32-bit maximum of
    // 2147483647. Holding the value in 32 signed bits would make it negative and sort it before
    // june.
    QVERIFY(late > 0x7FFFFFFF);
    QCOMPARE(SetFileDosDateTime(name, late), 0);
    QCOMPARE(GetFileDosDateTime(name), late);
    QVERIFY(GetFileDosDateTime(name) > june);

    // Reading signals failure with -1, for a folder as well as for a missing file. Writing returns
    // 0 or an errno code instead, and month 0 is refused as EINVAL.
    QCOMPARE(GetFileDosDateTime(path(QStringLiteral("missing"))), qint64(-1));
    QCOMPARE(GetFileDosDateTime(m_dir.path()), qint64(-1));
    QCOMPARE(SetFileDosDateTime(path(QStringLiteral("missing")), june), ENOENT);
    QCOMPARE(SetFileDosDateTime(name, dos(2021, 0, 15, 13, 45, 30)), EINVAL);
}

void TestUclFiles::loadTextFile()
{
    // The three-byte UTF-8 mark is dropped, C3 A4 becomes one character, and the CR LF pair is
    // kept as it is.
    QCOMPARE(LoadTextFile(write(QStringLiteral("bom.txt"), "\xEF\xBB\xBFh\xC3\xA4\r\nx")), QStringLiteral("h\u00e4\r\nx"));
    QCOMPARE(LoadTextFile(write(QStringLiteral("empty.txt"), QByteArray())), QString());
    // A missing file, a folder and an empty file give the same empty string, so a caller that must
    // tell them apart has to check for itself.
    QCOMPARE(LoadTextFile(path(QStringLiteral("missing.txt"))), QString());
    QCOMPARE(LoadTextFile(m_dir.path()), QString());
}

void TestUclFiles::copyDirectoryTree()
{
    write(QStringLiteral("src/a.txt"), "new");
    write(QStringLiteral("src/.hidden"), "h");
    write(QStringLiteral("src/sub/b.txt"), "b");
    write(QStringLiteral("src/sub/deeper/d.txt"), "d");
    // The dot file above is copied but this dot folder is not.
    write(QStringLiteral("src/.git/c.txt"), "c");
    // Longer than the new content on purpose: overwriting in place without truncating would leave
    // "new and longer".
    write(QStringLiteral("dst/a.txt"), "old and longer");

    QVERIFY(CopyDirectoryTree(path(QStringLiteral("src")), path(QStringLiteral("dst"))));
    QCOMPARE(LoadTextFile(path(QStringLiteral("dst/a.txt"))), QStringLiteral("new"));
    QCOMPARE(LoadTextFile(path(QStringLiteral("dst/.hidden"))), QStringLiteral("h"));
    QCOMPARE(LoadTextFile(path(QStringLiteral("dst/sub/b.txt"))), QStringLiteral("b"));
    QCOMPARE(LoadTextFile(path(QStringLiteral("dst/sub/deeper/d.txt"))), QStringLiteral("d"));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("dst/.git"))));

    // A new target with missing parents is made.
    QVERIFY(CopyDirectoryTree(path(QStringLiteral("src/sub")), path(QStringLiteral("x/y/z"))));
    QVERIFY(QFileInfo::exists(path(QStringLiteral("x/y/z/deeper/d.txt"))));

    QVERIFY(!CopyDirectoryTree(path(QStringLiteral("nowhere")), path(QStringLiteral("dst2"))));
}

void TestUclFiles::copyDirectoryTreeIntoItself()
{
    write(QStringLiteral("src/a.txt"), "a");
    write(QStringLiteral("src/sub/b.txt"), "b");
    // The link leads back to src, so a copy that followed it would descend without end. It must
    // not turn up in the copy either.
    QVERIFY(QFile::link(path(QStringLiteral("src")), path(QStringLiteral("src/sub/loop"))));

    // The target lies inside the source. A copy that picked up its own output would make
    // src/backup/backup, then another level inside that.
    QVERIFY(CopyDirectoryTree(path(QStringLiteral("src")), path(QStringLiteral("src/backup"))));
    QVERIFY(QFileInfo::exists(path(QStringLiteral("src/backup/a.txt"))));
    QVERIFY(QFileInfo::exists(path(QStringLiteral("src/backup/sub/b.txt"))));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("src/backup/backup"))));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("src/backup/sub/loop"))));
}

void TestUclFiles::clearDirectory()
{
    // Builds the same tree for both calls, putting back what the first one removed. The link
    // points outside the cleared folder, so the test can tell deleting a link from deleting the
    // file behind it.
    auto fill = [this] {
        write(QStringLiteral("c/f1.txt"), "1");
        write(QStringLiteral("c/.hidden"), "h");
        write(QStringLiteral("c/sub1/x.txt"), "x");
        write(QStringLiteral("c/sub1/deep/y.txt"), "y");
        write(QStringLiteral("c/sub2/w.txt"), "w");
        write(QStringLiteral("c/.keep/z.txt"), "z");
        write(QStringLiteral("outside.txt"), "o");
        QFile::link(path(QStringLiteral("outside.txt")), path(QStringLiteral("c/link.txt")));
    };

    fill();
    // With false only the entries directly in the folder that are not folders go, hidden ones and
    // links included.
    ClearDirectory(path(QStringLiteral("c")), false);
    QCOMPARE(QDir(path(QStringLiteral("c"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{".keep", "sub1", "sub2"}));
    QVERIFY(QFileInfo::exists(path(QStringLiteral("c/sub1/x.txt"))));
    QVERIFY(QFileInfo::exists(path(QStringLiteral("outside.txt"))));

    fill();
    // With true the files one level down go as well, and a sub-folder left empty is removed.
    // Nothing deeper is touched: c/sub1/deep/y.txt survives and so keeps sub1 alive. The trailing
    // separator makes no difference.
    ClearDirectory(path(QStringLiteral("c/")), true);
    // sub1 keeps its own sub-folder and so stays; sub2 goes; folders beginning with '.' stay.
    QCOMPARE(QDir(path(QStringLiteral("c"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{".keep", "sub1"}));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("c/sub1/x.txt"))));
    QVERIFY(QFileInfo::exists(path(QStringLiteral("c/sub1/deep/y.txt"))));
    QVERIFY(QFileInfo::exists(path(QStringLiteral("c/.keep/z.txt"))));
}

void TestUclFiles::clearDirectoryRefuses_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    QTest::newRow("three characters") << "ab" << "ab/keep.txt";
    QTest::newRow("three with separator") << "ab/" << "ab/keep.txt";
    // The rows are built before init() makes the folder for the test, so the home path is not
    // known yet. $HOME is a placeholder that the test replaces itself.
    QTest::newRow("home") << "$HOME" << "home/keep.txt";
    QTest::newRow("home with separator") << "$HOME/" << "home/keep.txt";
    QTest::newRow("home through a dot") << "$HOME/." << "home/keep.txt";
}

void TestUclFiles::clearDirectoryRefuses()
{
    QFETCH(QString, folder);
    QFETCH(QString, file);
    // Both refused folders live inside the test's own folder: the working folder and a HOME.
    const QString kept = write(file, "keep");
    const QByteArray savedHome = qgetenv("HOME");
    // QDir::homePath() reads HOME, so this makes the private "home" folder the one to be refused.
    // The working folder is moved as well, because "ab" is a relative name and would otherwise not
    // reach the file being watched.
    qputenv("HOME", QFile::encodeName(path(QStringLiteral("home"))));
    const QString savedCurrent = QDir::currentPath();
    QDir::setCurrent(m_dir.path());

    ClearDirectory(folder.replace(QStringLiteral("$HOME"), QDir::homePath()), true);

    // Both process-wide settings are put back before the check, because a failing QVERIFY returns
    // at once and would leave them changed for later tests.
    QDir::setCurrent(savedCurrent);
    qputenv("HOME", savedHome);
    QVERIFY(QFileInfo::exists(kept));
}

void TestUclFiles::staleLockIsTakenAtOnce()
{
    const QString target = path(QStringLiteral("folder/app"));
    write(QStringLiteral("folder/app.LCK"), "left by a crashed run");

    // Only a hold on the file counts, not its existence. The question itself also clears the
    // leftover away, which is why the file is written again below.
    QVERIFY(!IsFileLockedByOther(target));
    QVERIFY2(!QFileInfo::exists(target + QStringLiteral(".LCK")), "a stale lock file is deleted");

    write(QStringLiteral("folder/app.LCK"), "left again");
    // Without waiting: a stale lock file never stands in the way.
    QVERIFY(AcquireFileLock(target, false));
    ReleaseFileLock(target);
    QVERIFY(!QFileInfo::exists(target + QStringLiteral(".LCK")));
}

void TestUclFiles::heldLockIsReported()
{
    // The folder of the file is made when missing.
    const QString target = path(QStringLiteral("new/folder/app"));
    QVERIFY(AcquireFileLock(target, false));
    QVERIFY(QFileInfo::exists(target + QStringLiteral(".LCK")));

    // Another open of the lock file finds it held, this process's own hold included.
    QVERIFY(IsFileLockedByOther(target));
    // Asking about a held lock must leave its file in place, unlike the stale case.
    QVERIFY(QFileInfo::exists(target + QStringLiteral(".LCK")));
    QVERIFY(!AcquireFileLock(target, false));
    QVERIFY(!AcquireFileLock(target, true)); // waiting on itself would never end

    const QString other = path(QStringLiteral("other"));
    QVERIFY(AcquireFileLock(other, false));
    ReleaseAllFileLocks();
    QVERIFY(!IsFileLockedByOther(target));
    QVERIFY(!IsFileLockedByOther(other));
    QVERIFY(!QFileInfo::exists(target + QStringLiteral(".LCK")));
    QVERIFY(!QFileInfo::exists(other + QStringLiteral(".LCK")));
}

namespace {

// A child process holding the lock file with flock(1) (on its own descriptor, not handed to the
// command) while the command runs or until it is killed. The command waits on its input, which
// closes with the QProcess (or with a test that dies half-way): a killed flock leaves its command
// behind, and a sleeping one outlived the test.
std::unique_ptr<QProcess> holdLock(const QString &lockFile)
{
    // Returns null when flock is not installed or does not report in time. The callers then skip
    // their test.
    const QString flock = QStandardPaths::findExecutable(QStringLiteral("flock"));
    if (flock.isEmpty())
        return nullptr;
    auto process = std::make_unique<QProcess>();
    // flock runs the command only once it has the lock, so the first output proves that the lock
    // is held. With -o the shell does not inherit the locked descriptor, and killing flock alone
    // frees the lock.
    process->start(flock, {QStringLiteral("-o"), lockFile, QStringLiteral("sh"), QStringLiteral("-c"),
                           QStringLiteral("echo locked; read -r line")});
    if (!process->waitForReadyRead(kHangMs))
        return nullptr;
    return process;
}

} // namespace

void TestUclFiles::lockHeldByAnotherProcess()
{
    const QString target = path(QStringLiteral("app"));
    auto holder = holdLock(target + QStringLiteral(".LCK"));
    if (!holder)
        QSKIP("flock(1) is not available");

    QVERIFY(IsFileLockedByOther(target));
    QVERIFY(!AcquireFileLock(target, false));

    // The kernel drops the lock when the killed process is gone. Waiting for that matters, because
    // the next call does not wait and could still find the lock held.
    holder->kill();
    holder->waitForFinished();
    QVERIFY(AcquireFileLock(target, false));
    ReleaseFileLock(target);
}

void TestUclFiles::waitingForLock()
{
    const QString target = path(QStringLiteral("app"));
    auto holder = holdLock(target + QStringLiteral(".LCK"));
    if (!holder)
        QSKIP("flock(1) is not available");

    // The holder lets go only from an event handled while the lock is waited for.
    bool eventsRan = false;
    // The timer can fire only if AcquireFileLock() processes events while it waits. The shell
    // otherwise sits on its open input, so a wait without events would not end.
    QTimer::singleShot(50, this, [&eventsRan, &holder] {
        eventsRan = true;
        holder->kill();
    });
    QVERIFY(AcquireFileLock(target, true));
    QVERIFY2(eventsRan, "events are processed while waiting");
    // The lock can be free before QProcess has noticed the exit. The state is tested first because
    // waitForFinished() returns false for a process already known to have ended.
    QVERIFY(holder->state() == QProcess::NotRunning || holder->waitForFinished(kHangMs));
    ReleaseFileLock(target);
}

void TestUclFiles::releaseOfUnknownLockPanics()
{
    const QString target = path(QStringLiteral("never"));
    write(QStringLiteral("never.LCK"), "someone else's");
    ReleaseFileLock(target);
    // The message names the file as the caller gave it, without ".LCK". Despite the word PANIC the
    // call returns normally.
    QCOMPARE(LastLogText(), QStringLiteral("PANIC Release Lock called on file \"%1\" not in LIST!").arg(target));
    QVERIFY2(QFileInfo::exists(target + QStringLiteral(".LCK")), "nothing is changed");
}

namespace {
// Kept outside the test because a Qt message handler is a plain function and cannot capture local
// variables.
QStringList capturedDebug;
void captureDebug(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg && qstrcmp(context.category, "zelto.debug") == 0)
        capturedDebug << message;
}
} // namespace

void TestUclFiles::debugLog()
{
    capturedDebug.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureDebug);
    SetDebugLogging(true);
    DebugLog(QStringLiteral("Entered"));
    QCOMPARE(LastLogText(), QStringLiteral("Entered"));
    DebugLog(QStringLiteral("Temp_Dir"), QStringLiteral("/tmp/x/"));
    QCOMPARE(LastLogText(), QStringLiteral("Temp_Dir /tmp/x/"));
    SetDebugLogging(false);
    DebugLog(QStringLiteral("quiet"), QStringLiteral("one"));
    qInstallMessageHandler(previous);

    // Switching logging off stops only the output. The text is still remembered as the last one,
    // so LastLogText() works either way.
    QCOMPARE(LastLogText(), QStringLiteral("quiet one"));
    QCOMPARE(capturedDebug, (QStringList{"Entered", "Temp_Dir /tmp/x/"}));
}

void TestUclFiles::registryRoundTrip()
{
    const QString key = QStringLiteral("Software\\Quendrix\\test\\Form_Grid");
    QCOMPARE(Registry::readValue(key, QStringLiteral("ID"), 7).toInt(), 7);
    // Reading with a fallback must not create the key.
    QVERIFY(!Registry::keyExists(key));

    QVERIFY(Registry::writeValue(key, QStringLiteral("ID"), 12));
    QVERIFY(Registry::writeValue(key + u'\\', QStringLiteral("Name"), QStringLiteral("a b")));
    // An empty name addresses the default value of the key, which valueNames() lists as
    // "(Default)".
    QVERIFY(Registry::writeValue(key, QString(), QStringLiteral("default value")));

    // Every spelling of the key names the same one.
    QCOMPARE(Registry::readValue(key + u'\\', QStringLiteral("ID")).toInt(), 12);
    QCOMPARE(Registry::readValue(key, QStringLiteral("Name")).toString(), QStringLiteral("a b"));
    QCOMPARE(Registry::readValue(QStringLiteral("Software/Quendrix/test/Form_Grid"), QStringLiteral("ID")).toInt(), 12);
    QCOMPARE(Registry::readValue(key, QString()).toString(), QStringLiteral("default value"));
    QVERIFY(Registry::keyExists(key));

    QStringList names = Registry::valueNames(key);
    // Sorted so that the comparison does not depend on the order in which names are returned.
    names.sort();
    QCOMPARE(names, (QStringList{"(Default)", "ID", "Name"}));
    // Only direct children are listed: "test", but not the Form_Grid below it.
    QCOMPARE(Registry::subKeys(QStringLiteral("Software\\Quendrix\\")), QStringList{"test"});
}

void TestUclFiles::registryTrees()
{
    const QString root = QStringLiteral("Software\\Quendrix\\zelto\\");
    QVERIFY(Registry::writeValue(root + QStringLiteral("GridSettings\\frmA"), QStringLiteral("w"), 1));
    QVERIFY(Registry::writeValue(root + QStringLiteral("GridSettings\\frmB\\deep"), QStringLiteral("w"), 2));
    QVERIFY(Registry::writeValue(root + QStringLiteral("GridSettings"), QStringLiteral("top"), 3));
    // Shares its first characters with the tree being deleted. Matching keys by bare text prefix,
    // without the separator, would remove this one too.
    QVERIFY(Registry::writeValue(root + QStringLiteral("GridSettingsOther"), QStringLiteral("w"), 4));
    QVERIFY(Registry::writeValue(root, QStringLiteral("kept"), 5));

    QVERIFY(DeleteRegistryTree(root + QStringLiteral("GridSettings")));
    QVERIFY(!Registry::keyExists(root + QStringLiteral("GridSettings")));
    QVERIFY(!Registry::keyExists(root + QStringLiteral("GridSettings\\frmB\\deep")));
    QCOMPARE(Registry::readValue(root + QStringLiteral("GridSettingsOther"), QStringLiteral("w")).toInt(), 4);
    QCOMPARE(Registry::readValue(root, QStringLiteral("kept")).toInt(), 5);

    // The root of the file is never removed as a whole.
    QVERIFY(!Registry::deleteTree(QStringLiteral("\\")));
    QVERIFY(!Registry::deleteTree(QString()));
    QCOMPARE(Registry::readValue(root, QStringLiteral("kept")).toInt(), 5);
}

void TestUclFiles::profileRoundTrip_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("value");
    QTest::newRow("program, port and address") << "zelto:9201:127.0.0.1" << "DEMO";
    QTest::newRow("host name") << "zelto:9201:YARD-SERVER.example.com" << "Pool One";
    // Brackets and equals signs are INI syntax, and a semicolon can start a comment, so these must
    // be escaped on writing and restored on reading.
    QTest::newRow("brackets and equals") << "odd [section] = x" << "a=b;c";
}

void TestUclFiles::profileRoundTrip()
{
    QFETCH(QString, section);
    QFETCH(QString, value);
    QCOMPARE(ReadProfileValue(section, QStringLiteral("Domain"), QStringLiteral("none")), QStringLiteral("none"));
    QVERIFY(WriteProfileValue(section, QStringLiteral("Domain"), value));
    // The same key in another section, written last, must not change what the first section
    // returns.
    QVERIFY(WriteProfileValue(QStringLiteral("zelto:9201:other"), QStringLiteral("Domain"), QStringLiteral("other")));
    QCOMPARE(ReadProfileValue(section, QStringLiteral("Domain"), QString()), value);

    // Read back from the file by a fresh reader, not only from the settings cache.
    QSettings file(WinProfile::fileName(), QSettings::IniFormat);
    QVERIFY(file.childGroups().contains(section));

    // At most 255 characters come back.
    QVERIFY(WriteProfileValue(section, QStringLiteral("Long"), QString(300, u'x')));
    // 300 characters go in and the first 255 come out, without an error from either call.
    QCOMPARE(ReadProfileValue(section, QStringLiteral("Long"), QString()), QString(255, u'x'));
}

void TestUclFiles::locationAndPrinters()
{
    QCOMPARE(LoadCurrentLocation(), QStringLiteral("Default"));
    QVERIFY(SaveCurrentLocation(QStringLiteral("Front Desk")));
    QCOMPARE(LoadCurrentLocation(), QStringLiteral("Front Desk"));
    QCOMPARE(Registry::readValue(QStringLiteral("Software\\Quendrix"), QStringLiteral("CurrentLocation")).toString(),
             QStringLiteral("Front Desk"));

    // "Default" is the answer when no printer settings are stored. Otherwise the names directly
    // below Printers are joined with commas, and a name containing a space is put in quotes.
    // "Front Desk" counts although it holds only a sub-key and no value of its own.
    QCOMPARE(GetPrinterSettingNames(), QStringLiteral("Default"));
    const QString printers = AppRegistryKey() + QStringLiteral("Printers\\");
    QVERIFY(Registry::writeValue(printers + QStringLiteral("Front Desk\\Invoice"), QStringLiteral("Printer"), QStringLiteral("p1")));
    QVERIFY(Registry::writeValue(printers + QStringLiteral("Yard"), QStringLiteral("x"), 1));
    QCOMPARE(GetPrinterSettingNames(), QStringLiteral("\"Front Desk\",Yard"));
}

void TestUclFiles::gridColumnWidths()
{
    QVERIFY(SaveGridColumnWidths(QStringLiteral("frmBuyers"), QStringLiteral("grdMain"),
                                 {{QStringLiteral("NAME"), 20}, {QStringLiteral("ID"), 0}, {QStringLiteral("CITY"), 12}}));
    // Form and grid name are joined with an underscore into one key, with one value per column.
    QCOMPARE(Registry::readValue(AppRegistryKey() + QStringLiteral("frmBuyers_grdMain"), QStringLiteral("CITY")).toInt(), 12);
    // The zero width of ID does not come back, so a caller sees that column as having no saved
    // width.
    const QHash<QString, int> expected{{QStringLiteral("NAME"), 20}, {QStringLiteral("CITY"), 12}};
    QCOMPARE(LoadGridColumnWidths(QStringLiteral("frmBuyers"), QStringLiteral("grdMain")), expected);

    // Saving again replaces the old widths as a whole.
    QVERIFY(SaveGridColumnWidths(QStringLiteral("frmBuyers"), QStringLiteral("grdMain"), {{QStringLiteral("NAME"), 5}}));
    const QHash<QString, int> replaced{{QStringLiteral("NAME"), 5}};
    QCOMPARE(LoadGridColumnWidths(QStringLiteral("frmBuyers"), QStringLiteral("grdMain")), replaced);

    // A width that is not a number is left out on loading, and the valid ones beside it still come
    // back.
    QVERIFY(Registry::writeValue(AppRegistryKey() + QStringLiteral("frmBuyers_grdMain"), QStringLiteral("BAD"),
                                 QStringLiteral("wide")));
    QCOMPARE(LoadGridColumnWidths(QStringLiteral("frmBuyers"), QStringLiteral("grdMain")), replaced);
    QVERIFY(LoadGridColumnWidths(QStringLiteral("frmOther"), QStringLiteral("grdMain")).isEmpty());
}

void TestUclFiles::appIniFile()
{
    // The test program has no extension: ".INI" is appended.
    const QString program = QCoreApplication::applicationFilePath();
    QCOMPARE(AppIniFileName(), program + QStringLiteral(".INI"));
    QCOMPARE(OpenAppIniFile()->fileName(), program + QStringLiteral(".INI"));
    QCOMPARE(OpenAppIniFile()->format(), QSettings::IniFormat);
    // The key ends with a separator, so callers append sub-key names directly.
    QCOMPARE(AppRegistryKey(), QStringLiteral("Software\\Quendrix\\") + QFileInfo(program).fileName() + u'\\');
}

void TestUclFiles::macAddresses()
{
    const QString all = GetMacAddresses();
    // Splitting an empty string gives a list with one empty entry, not an empty list. Without this
    // check a machine that reports no adapter would fail the pattern below.
    const QStringList lines = all.isEmpty() ? QStringList() : all.split(QStringLiteral("\r\n"));
    static const QRegularExpression address(QStringLiteral("^[0-9A-F]{12}$"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QVERIFY2(address.match(lines[i]).hasMatch(), qPrintable(lines[i]));
        QCOMPARE(GetAdapterMacAddress(int(i)), lines[i]);
    }
    // An index outside the list, one past the end or negative, gives an empty string.
    QCOMPARE(GetAdapterMacAddress(int(lines.size())), QString());
    QCOMPARE(GetAdapterMacAddress(-1), QString());
}

void TestUclFiles::runTempFolderLifecycle()
{
    UclFinalize(); // a fresh start, whatever earlier tests made
    UclInitialize();
    const QString folder = RunTempFolder();
    QCOMPARE(LastLogText(), QStringLiteral("Temp_Dir ") + folder);
    // The folder is made once per run, and later calls return the same path.
    QCOMPARE(RunTempFolder(), folder);
    // initTestCase() and debugLog() leave logging off, so it must have been switched on by the
    // calls above.
    QVERIFY(DebugLoggingOn());

    const QString parent = QDir::tempPath() + QStringLiteral("/Quendrix/")
        + QFileInfo(QCoreApplication::applicationFilePath()).fileName() + u'/';
    QVERIFY2(folder.startsWith(parent), qPrintable(folder));
    // Below the parent comes one folder name, nine digits, a hyphen and a further part, and the
    // path ends with a slash, so names can be appended to it directly.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{9}-[^/]+/$")).match(folder.mid(parent.size())).hasMatch());
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
             QFileDevice::Permissions());

    QDir().mkpath(folder + QStringLiteral("photos/shrunk"));
    QFile file(folder + QStringLiteral("photos/shrunk/a.jpg"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Lies outside the run's folder, so its disappearance shows that UclFinalize() releases held
    // locks and does not merely delete the folder.
    const QString locked = path(QStringLiteral("update/zelto"));
    QVERIFY(AcquireFileLock(locked, false));

    UclFinalize();
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(!IsFileLockedByOther(locked));
    QVERIFY(!QFileInfo::exists(locked + QStringLiteral(".LCK")));
}

// A shared folder that another account made, or that others may write to, could have the run's
// folder moved aside and replaced: the run's folder is then made straight in the system folder.
void TestUclFiles::runTempFolderNotInAFolderOthersControl_data()
{
    QTest::addColumn<bool>("anotherAccount");
    QTest::addColumn<int>("permissions");
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions everyone = owner | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                        | QFile::WriteOther | QFile::ExeOther;
    QTest::newRow("writable by everyone") << false << int(everyone.toInt());
    // Others may only read and enter this folder, so its owner is the only reason left to reject
    // it.
    QTest::newRow("another account's") << true << int((owner | QFile::ReadOther | QFile::ExeOther).toInt());
}

void TestUclFiles::runTempFolderNotInAFolderOthersControl()
{
    QFETCH(bool, anotherAccount);
    QFETCH(int, permissions);
    QTemporaryDir system;
    const QString shared = system.filePath(QStringLiteral("Quendrix"));
    QVERIFY(QDir().mkpath(shared));
    // Set explicitly because the umask can strip rights from a folder made by mkpath().
    QVERIFY(QFile::setPermissions(shared, QFile::Permissions::fromInt(permissions)));
    // The change of owner is attempted only by the superuser. Skipping here is still harmless to
    // later tests, as the environment has not been touched yet.
    if (anotherAccount && (::geteuid() != 0 || ::chown(QFile::encodeName(shared).constData(), 65534, 65534) != 0))
        QSKIP("folders of another account can only be made by the superuser");
    // An unset variable and an empty one both read as an empty array, so this remembers which of
    // the two to restore.
    const bool wasSet = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray before = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(system.path()));
    // Runs on every way out, a failed check included. It is declared after system and so runs
    // before that folder is deleted, letting UclFinalize() remove the run's folder first.
    const auto restore = qScopeGuard([&] {
        UclFinalize();
        if (wasSet)
            qputenv("TMPDIR", before);
        else
            qunsetenv("TMPDIR");
    });
    // Drops a folder made earlier in the process. RunTempFolder() would otherwise return that one
    // and not look at the new TMPDIR.
    UclFinalize();
    const QString folder = RunTempFolder();
    QVERIFY2(folder.startsWith(system.path() + u'/'), qPrintable(folder));
    QVERIFY2(!folder.startsWith(shared + u'/'), qPrintable(folder));
    QVERIFY(QFileInfo(folder).isDir());
    // Write access for the group is ruled out here too, since it would let others replace the
    // content.
    QCOMPARE(QFileInfo(folder).permissions() & (QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
             QFileDevice::Permissions());
}

} // namespace test_ucl_files

// Creates a QCoreApplication, which the timer, the child processes and applicationFilePath() rely
// on, without needing a display.
QTEST_GUILESS_MAIN(test_ucl_files::TestUclFiles)
#include "tst_uclfiles.moc"
