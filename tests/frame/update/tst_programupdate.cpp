// The program update of the data module over HTTP (the offer's DownloadURL), in a scratch
// install: the checked program replaces the old one and is started; a stale difference file
// means the whole program is fetched; a file that does not match its hash changes nothing.
// And the shared-file offer's own checks: a locked file, names that would leave the folder.
// The same over FTP when the server has an FTP address: the program and the shared files come
// from the FTP stand-in with the time-stamp login, checked as what comes over HTTP.
#include "testwaits.h"
#include "frame/datamodule/dmmain.h"
#include "ftpstandinthread.h"
#include "common/messages.h"
#include "modalwatcher.h"
#include "common/releasefiles.h"
#include "releasefolder.h"
#include "scriptedhttpserver.h"
#include "frame/startup/startupsettings.h"
#include "frame/ucl/ucl.h"
#include "frame/update/clientupdate.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace tst_programupdate {

namespace {

// Lets the update code run without an application server: connecting is cut short, ending the
// program does nothing, and the server's time is computed from the local clock. The update methods
// themselves are the inherited ones, so the tests exercise the real code.
class OfflineDm : public TdmMain
{
public:
    using TdmMain::TdmMain;
    // Closes the socket instead of opening it, so a test that reaches for the connection does not
    // wait for a server.
    void AstaClientCustomConnect() override { GetClientSocket()->Close(); }
    // Empty so that the test process outlives an update. The tests look at tmrTerminate and
    // UpdateEndsProgram() to see that the program would have ended.
    void TerminateApplication() override {}
    // The server's clock as far from the workstation's as a test asks.
    qint64 serverClockOffset = 0;
    // A positive offset puts the server ahead of the workstation: 600 gives a time ten minutes
    // later than NowUTC(), -360 one six minutes earlier.
    QDateTime GetServerTime() override { return NowUTC().addSecs(serverClockOffset); }
};

// Both programs are real shell scripts, because the update starts what it installs. Their bytes
// are also what the tests compare to tell which program lies in the folder.
const QByteArray kOldProgram = "#!/bin/sh\necho old\n";
// Writes its mark beside itself, found through $0, so restarted.txt in the install folder proves
// that the new program ran from there.
const QByteArray kNewProgram = "#!/bin/sh\necho restarted > \"$(dirname \"$0\")/restarted.txt\"\n";

} // namespace

class TestProgramUpdate : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, not one test, so cleanup() has to empty the install and
    // ftp folders itself.
    QTemporaryDir m_dir;
    QString m_program;
    // Shared by all tests. init() clears its requests and replies, otherwise the request counts
    // would include those of earlier tests.
    ScriptedHttpServer m_store;
    std::unique_ptr<OfflineDm> m_dm;

    // A failed program update: the old program as it was, nothing half-done beside it, and the
    // program ending.
    void verifyOldProgramKept()
    {
        // A failing check returns from this helper only, and the calling test runs on; Qt Test
        // still records the failure.
        QCOMPARE(ReadTestFile(m_program), kOldProgram);
        // The suffix is also the failure message, so the log names the file that was left behind.
        for (const char *suffix : {".new", ".tmp", ".old", ".download", ".LCK"})
            QVERIFY2(!QFileInfo::exists(m_program + QLatin1String(suffix)), suffix);
        // A failed update is finished too: nothing stays pending, yet the program still ends,
        // which the running timer shows.
        QVERIFY(!m_dm->UpdatePending);
        QVERIFY(m_dm->UpdateEndsProgram());
        QVERIFY(m_dm->tmrTerminate->isActive());
    }

    // Stands in for the arrival of the server's offer: fills the same fields and calls
    // UpdateExecutable() directly. With overHttp false the list has no DownloadURL, and the tests
    // that do so call useFtp() first.
    void offer(const ParamList &items, bool overHttp = true)
    {
        ParamList list;
        if (overHttp)
            list.add(QStringLiteral("DownloadURL"), m_store.address());
        for (const ParamItem &item : items)
            list.add(item.name(), item.toVariant());
        // The parameters, message id and pending flag must be in place before the call. The
        // pending flag starts as true so that the tests can see the update clear it.
        m_dm->UpdateParams = list;
        m_dm->UpdateMessageId = Msg::UpdateOffer;
        m_dm->UpdatePending = true;
        m_dm->UpdateExecutable();
    }

    // The store's answer to the next download.
    void serve(const QByteArray &content) { m_store.replies = {QStringLiteral("200 ") + QString::fromUtf8(content) + QStringLiteral("<OK>")}; }

    // The size and hash describe listedContent, not what the store will send. Listing kNewProgram
    // while serving other bytes is how the mismatch rows are made.
    static ParamList exeOffer(const QByteArray &listedContent)
    {
        ParamList items;
        items.add(QStringLiteral("EXE"), QStringLiteral("zelto-5.94"));
        items.add(QStringLiteral("EXESIZE"), qint64(listedContent.size()));
        items.add(QStringLiteral("EXESHA256"), Sha256Hex(listedContent));
        return items;
    }

private Q_SLOTS:
    // The version is set below the offered 5.94, and ProgramPath points at the scratch copy, so
    // the update replaces that file and not the running test binary.
    void init()
    {
        SetAppName(QStringLiteral("Zelto"));
        SetAppVersion(QStringLiteral("5.93.00"));
        m_program = m_dir.filePath(QStringLiteral("install/zelto"));
        QVERIFY(WriteTestFile(m_program, kOldProgram));
        // Adds the owner's execute bit to the permissions the file already has. The installed
        // program is later checked to be executable as well.
        QFile::setPermissions(m_program, QFile::permissions(m_program) | QFileDevice::ExeOwner);
        m_dm = std::make_unique<OfflineDm>();
        m_dm->ProgramPath = m_program;
        m_store.requests.clear();
        m_store.replies.clear();
        // useFtp() and the clock test write to this ini file. Without clearing it, their FTP
        // address and tool settings would reach the next test.
        QSettings(AppIniFileName(), QSettings::IniFormat).clear();
    }

    void cleanup()
    {
        // The data module goes first, so that it no longer exists when the folder it works in is
        // removed.
        m_dm.reset();
        QDir(m_dir.filePath(QStringLiteral("install"))).removeRecursively();
        QDir(m_dir.filePath(QStringLiteral("ftp"))).removeRecursively();
    }

    void installsCheckedProgramAndStartsIt()
    {
        serve(kNewProgram);
        // Has to exist before the offer is made, since the messages come up while the update runs.
        ModalWatcher watcher;
        offer(exeOffer(kNewProgram));
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'|')));
        QCOMPARE(m_store.requests.size(), 1);
        // The file name comes from the offer's EXE item and the prefix from the application name
        // set in init(). The check stops at the last & and leaves the rest of the query open.
        QVERIFY2(m_store.requests.first().startsWith(QStringLiteral("GET /files?id=0&file=zelto-5.94&prefix=Zelto&dir=ClientPath&")),
                 qPrintable(m_store.requests.first()));
        QCOMPARE(ReadTestFile(m_program), kNewProgram);
        QCOMPARE(ReadTestFile(m_program + QStringLiteral(".old")), kOldProgram);
        QVERIFY(QFileInfo(m_program).isExecutable());
        // The new program runs as a process of its own, so its mark may appear later. The other
        // results are there as soon as offer() returns and need no waiting.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_dir.filePath(QStringLiteral("install/restarted.txt"))), kHangMs);
        QVERIFY(!m_dm->UpdatePending);
        QVERIFY(m_dm->UpdateEndsProgram());
        QVERIFY(m_dm->tmrTerminate->isActive());
        QCOMPARE(m_dm->tmrTerminate->interval(), 2000);
        QVERIFY(!QFileInfo::exists(m_program + QStringLiteral(".LCK")));
    }

    void staleDifferenceFetchesTheWholeProgram()
    {
        // These 24 bytes fit neither the DIFFSIZE of 10 nor the DIFFSHA256 offered below, so the
        // file cannot pass for the offered difference.
        QVERIFY(WriteTestFile(m_program + QStringLiteral(".dif"), "left from an earlier run"));
        serve(kNewProgram);
        ParamList items = exeOffer(kNewProgram);
        items.add(QStringLiteral("DIFF"), QStringLiteral("zelto-5.93.00.bsdiff"));
        items.add(QStringLiteral("DIFFSIZE"), 10);
        items.add(QStringLiteral("DIFFSHA256"), Sha256Hex("some difference"));
        ModalWatcher watcher;
        offer(items);
        // A single request, for the whole program, shows that the difference file was not asked
        // for first. The store also has just one reply ready.
        QCOMPARE(m_store.requests.size(), 1);
        QVERIFY2(m_store.requests.first().contains(QStringLiteral("file=zelto-5.94&")), qPrintable(m_store.requests.first()));
        QVERIFY(!QFileInfo::exists(m_program + QStringLiteral(".dif")));
        QCOMPARE(ReadTestFile(m_program), kNewProgram);
    }

    void mismatchChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("served");
        QTest::addColumn<bool>("hashListed");
        // Compared as the beginning of the message, so a row need not hold the full text.
        QTest::addColumn<QString>("message");
        QTest::newRow("tampered") << QByteArray("#!/bin/sh\necho tampered\n") << true
                                  << "Error upgrading application! zelto-5.94 does not match the SHA-256";
        // The genuine program is served here, so the refusal can come only from the missing hash.
        // It happens before any download: the test expects 0 requests for this row and 1 for the
        // other.
        QTest::newRow("no hash offered") << kNewProgram << false
                                         << "Error upgrading application! The server listed no SHA-256 for the update";
    }

    void mismatchChangesNothing()
    {
        QFETCH(QByteArray, served);
        QFETCH(bool, hashListed);
        QFETCH(QString, message);
        serve(served);
        ParamList items = exeOffer(kNewProgram);
        // Takes the hash out of an otherwise complete offer; the name and size remain.
        if (!hashListed)
            items.removeAt(items.indexOf("EXESHA256"));
        ModalWatcher watcher;
        offer(items);
        QCOMPARE(watcher.texts.size(), 1);
        QVERIFY2(watcher.texts.first().startsWith(message), qPrintable(watcher.texts.first()));
        verifyOldProgramKept();
        QCOMPARE(m_store.requests.size(), hashListed ? 1 : 0);
    }

    // The server's FTP address and its client folder, as its FTP information gives them.
    void useFtp(const FtpStandInThread &ftp, const QString &clientPath = QStringLiteral("Clients/"))
    {
        QVERIFY(ftp.listening());
        m_dm->FtpAddress = ftp.address();
        // The address is set on the module and in the ini file, the client folder in the ini file
        // alone. QSettings writes its changes out at the latest when it is destroyed, here on
        // return, so the values are stored before the update starts.
        QSettings ini(AppIniFileName(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("FTP/FTPAddress"), ftp.address());
        ini.setValue(QStringLiteral("FTP/ClientPath"), clientPath);
    }

    // A file on the FTP stand-in, under its lower-cased remote path.
    QString ftpFile(const QString &remote) const { return m_dir.filePath(QStringLiteral("ftp/") + remote); }

    TStandInFtpSettings ftpSettings() const
    {
        TStandInFtpSettings settings;
        settings.Root = m_dir.filePath(QStringLiteral("ftp"));
        // Makes the root even when a test puts no file there, so that the "missing file" row fails
        // for the file and not for the folder.
        QDir().mkpath(settings.Root);
        return settings;
    }

    // Keeps the first word of each command: "RETR zelto-5.94" becomes "RETR", and a command
    // without arguments stays as it is.
    static QStringList verbs(const QStringList &commands)
    {
        QStringList out;
        for (const QString &command : commands)
            out << command.section(u' ', 0, 0);
        return out;
    }

    void programOverFtp()
    {
        QVERIFY(WriteTestFile(ftpFile(QStringLiteral("clients/zelto/zelto-5.94")), kNewProgram));
        FtpStandInThread ftp(ftpSettings());
        useFtp(ftp);
        ModalWatcher watcher;
        offer(exeOffer(kNewProgram), false);
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'|')));
        QCOMPARE(ReadTestFile(m_program), kNewProgram);
        QCOMPARE(ReadTestFile(m_program + QStringLiteral(".old")), kOldProgram);
        QVERIFY(QFileInfo(m_program).isExecutable());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_dir.filePath(QStringLiteral("install/restarted.txt"))), kHangMs);
        // The HTTP store is still listening, so an empty request list proves that the program came
        // over FTP.
        QVERIFY(m_store.requests.isEmpty());
        const QStringList commands = ftp.commands();
        QCOMPARE(commands.first(), QStringLiteral("USER download"));
        QCOMPARE(commands.at(1), QStringLiteral("PASS"));
        QVERIFY2(commands.contains(QStringLiteral("RETR zelto-5.94")), qPrintable(commands.join(u'|')));
        // Either way of opening a passive data connection will do; the test does not tie the
        // client to one of them.
        QVERIFY2(verbs(commands).contains(QStringLiteral("EPSV")) || verbs(commands).contains(QStringLiteral("PASV")),
                 qPrintable(commands.join(u'|')));
        QCOMPARE(commands.last(), QStringLiteral("QUIT"));
        QVERIFY(!QFileInfo::exists(m_program + QStringLiteral(".download")));
        QVERIFY(!QFileInfo::exists(m_program + QStringLiteral(".LCK")));
        QVERIFY(m_dm->tmrTerminate->isActive());
    }

    // Whatever goes wrong over FTP ends in the failure path with the old program untouched; a
    // path that would leave the client folder is refused before the server is called.
    void programOverFtpFails_data()
    {
        QTest::addColumn<QString>("clientPath");
        QTest::addColumn<QByteArray>("served"); // empty: no such file on the server
        QTest::addColumn<QString>("salt");      // the server's first salt
        QTest::addColumn<QString>("message");
        // 0 means that the update gave up without calling the server; 1 means that it failed once
        // connected.
        QTest::addColumn<int>("connections");
        QTest::newRow("missing file") << "Clients/" << QByteArray() << "?;"
                                      << "Error upgrading application! Cannot download EXE file!!!" << 1;
        QTest::newRow("corrupted download") << "Clients/" << QByteArray("#!/bin/sh\necho corrupted\n") << "?;"
                                            << "Error upgrading application! zelto-5.94 does not match the SHA-256" << 1;
        // The genuine file is on the server and only the first salt differs from the other rows,
        // so it is the login that fails, not the download or the check.
        QTest::newRow("wrong password") << "Clients/" << kNewProgram << "other salt"
                                        << "Error upgrading application! Cannot connect to the FTP server" << 1;
        QTest::newRow("folder with ..") << "Clients/../../" << kNewProgram << "?;"
                                        << "Error upgrading application! Cannot download EXE file!!!" << 0;
    }

    void programOverFtpFails()
    {
        QFETCH(QString, clientPath);
        QFETCH(QByteArray, served);
        QFETCH(QString, salt);
        QFETCH(QString, message);
        QFETCH(int, connections);
        // Empty content stands for a file the server does not have, so nothing is written.
        // ftpSettings() below still makes the root folder.
        if (!served.isEmpty())
            QVERIFY(WriteTestFile(ftpFile(QStringLiteral("clients/zelto/zelto-5.94")), served));
        TStandInFtpSettings settings = ftpSettings();
        settings.Salt1 = salt;
        FtpStandInThread ftp(settings);
        useFtp(ftp, clientPath);
        ModalWatcher watcher;
        offer(exeOffer(kNewProgram), false);
        QCOMPARE(watcher.texts.size(), 1);
        QVERIFY2(watcher.texts.first().startsWith(message), qPrintable(watcher.texts.first()));
        QCOMPARE(ftp.connections(), connections);
        verifyOldProgramKept();
    }

    // Shared files come one connection each; after the first that does not arrive intact the
    // rest are not fetched, and the lists are taken only when every file arrived.
    void sharedFilesOverFtp_data()
    {
        QTest::addColumn<QByteArray>("first"); // what the server holds for Shared\a.txt
        QTest::addColumn<bool>("secondThere");
        // Connections and RETR commands are counted apart because they can differ: a missing
        // second file costs a second connection but no second RETR, giving 2 and 1.
        QTest::addColumn<int>("connections");
        QTest::addColumn<int>("retrieved");
        QTest::addColumn<bool>("listTaken");
        QTest::newRow("all arrive") << QByteArray("alpha") << true << 2 << 2 << true;
        QTest::newRow("second missing") << QByteArray("alpha") << false << 2 << 1 << false;
        QTest::newRow("first corrupted") << QByteArray("tampered") << true << 1 << 1 << false;
    }

    void sharedFilesOverFtp()
    {
        QFETCH(QByteArray, first);
        QFETCH(bool, secondThere);
        QFETCH(int, connections);
        QFETCH(int, retrieved);
        QFETCH(bool, listTaken);
        const QString folder = m_dir.filePath(QStringLiteral("install/"));
        // A DOS date holds the years since 1980 from bit 25, the month from bit 21 and the day
        // from bit 16; the low 16 bits are the time. Here 44, 5 and 17 give 17 May 2024 at
        // midnight, 1487994880.
        const qint64 dosDate = (qint64(2024 - 1980) << 25) | (5 << 21) | (17 << 16);
        QVERIFY(WriteTestFile(ftpFile(QStringLiteral("clients/zelto/shared/a.txt")), first));
        if (secondThere)
            QVERIFY(WriteTestFile(ftpFile(QStringLiteral("clients/zelto/shared/reports/b.frf")), "bravo"));
        // An older local copy with content of its own: afterwards "bravo" shows that the file was
        // replaced and "old bravo" that it was left alone.
        QVERIFY(WriteTestFile(folder + QStringLiteral("Shared/Reports/b.frf"), "old bravo"));
        // One section per file, named by its path with backslashes, with the date and hash the
        // fetched file must have. The hashes are those of "alpha" and "bravo", whatever the server
        // really holds.
        const QByteArray list = "[General]\nDateTime=7\n[Shared\\a.txt]\nDateTime=" + QByteArray::number(dosDate)
            + "\nSHA256=" + Sha256Hex("alpha").toLatin1() + "\n[Shared\\Reports\\b.frf]\nDateTime="
            + QByteArray::number(dosDate) + "\nSHA256=" + Sha256Hex("bravo").toLatin1() + "\n";
        ParamList lists;
        lists.add(QStringLiteral("DateTime"), 7);
        lists.add(QStringLiteral("Shared\\filelist.ini"), list);
        FtpStandInThread ftp(ftpSettings());
        useFtp(ftp);
        // The same three fields as in offer(), here with the message id of the shared-file offer.
        m_dm->UpdateParams = lists;
        m_dm->UpdateMessageId = Msg::SharedFileOffer;
        m_dm->UpdatePending = true;
        ModalWatcher watcher;
        m_dm->RequestSharedFiles();
        QCOMPARE(ftp.commands().filter(QStringLiteral("RETR")).size(), retrieved);
        QCOMPARE(ftp.connections(), connections);
        QVERIFY(!m_dm->UpdatePending);
        QVERIFY(!QFileInfo::exists(m_program + QStringLiteral(".LCK")));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("Shared/a.txt.LCK")));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("Shared/a.txt.download")));
        // The new list may take its place only when all its files are there; otherwise the folder
        // would claim files it does not have.
        QCOMPARE(QFileInfo::exists(folder + QStringLiteral("Shared/filelist.ini")), listTaken);
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("Shared/filelist.ini.new")));
        if (listTaken) {
            QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'|')));
            QCOMPARE(ReadTestFile(folder + QStringLiteral("Shared/a.txt")), QByteArray("alpha"));
            // The local file takes the date from the list, not the time of the download.
            QCOMPARE(GetFileDosDateTime(folder + QStringLiteral("Shared/a.txt")), dosDate);
            QCOMPARE(ReadTestFile(folder + QStringLiteral("Shared/Reports/b.frf")), QByteArray("bravo"));
        } else {
            QCOMPARE(watcher.texts.size(), 1);
            QVERIFY2(watcher.texts.first().startsWith(QStringLiteral("Some shared files were not updated:")),
                     qPrintable(watcher.texts.first()));
            // A file that was not fetched keeps its local copy.
            QCOMPARE(ReadTestFile(folder + QStringLiteral("Shared/Reports/b.frf")), QByteArray("old bravo"));
            // A file that arrived intact stays even though the list is not taken: with "second
            // missing" a.txt is there, with "first corrupted" it is not.
            QCOMPARE(QFileInfo::exists(folder + QStringLiteral("Shared/a.txt")), first == "alpha");
        }
    }

    // The login password holds the workstation's time: a clock more than five minutes from
    // the server's is set first (by the time tool, a time server being configured).
    void ftpLoginSetsAFarClockFirst_data()
    {
        // Seconds, with the limit at 300. 600 and -360 lie beyond it on either side and must set
        // the clock; 120 lies within it and must not.
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("synchronised");
        QTest::newRow("ten minutes ahead") << 600 << true;
        QTest::newRow("six minutes behind") << -360 << true;
        QTest::newRow("two minutes") << 120 << false;
    }

    void ftpLoginSetsAFarClockFirst()
    {
        QFETCH(int, offset);
        QFETCH(bool, synchronised);
        const QString record = m_dir.filePath(QStringLiteral("install/timesync.txt"));
        const QString tool = m_dir.filePath(QStringLiteral("install/timesync"));
        QVERIFY(WriteTestFile(tool, "#!/bin/sh\necho \"$@\" >> \"" + record.toUtf8() + "\"\n"));
        QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner);
        FtpStandInThread ftp(ftpSettings());
        useFtp(ftp);
        {
            // The block ends the life of ini, which writes the settings out before ConnectFtp()
            // needs them.
            QSettings ini(AppIniFileName(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("General/TimeServer"), QStringLiteral("time.example.org"));
            // The setting holds a command line: the part after the space reaches the tool as an
            // argument, which is why the record reads "makestep".
            ini.setValue(QStringLiteral("Tools/TimeSync"), QString(tool + QStringLiteral(" makestep")));
        }
        m_dm->serverClockOffset = offset;
        m_dm->ConnectFtp(ftp.address(), QStringLiteral("download"));
        m_dm->DisconnectFtp();
        // Without a run the record file does not exist, and the test expects it to read as empty.
        QCOMPARE(ReadTestFile(record), synchronised ? QByteArray("makestep\n") : QByteArray());
        QVERIFY(ftp.commands().contains(QStringLiteral("QUIT")));
    }

    // A tool file replaces the old one only once its new copy is whole: a copy that cannot be
    // written leaves the old file where it was, and a replaced file is kept as its backup.
    void toolFileReplacedOnlyWhenWritten()
    {
        const QString folder = m_dir.filePath(QStringLiteral("install/scan/"));
        const QString tool = folder + QStringLiteral("scan");
        QVERIFY(WriteTestFile(tool, "old tool"));
        const QByteArray fresh = "new tool";
        const qint64 dosDate = (qint64(2024 - 1980) << 25) | (3 << 21) | (9 << 16);
        // Hands over the same tool file each time it is called, so the two deliveries differ only
        // in what lies in the folder.
        const auto deliver = [&] {
            // A reference, so that the assignments below change the module's own state, which
            // SaveToolFiles() then works from.
            TUpdateState &state = m_dm->UpdateState();
            state.toolName = QStringLiteral("scan");
            state.toolFolder = folder;
            state.expected.clear();
            // The key is the file name in upper case, while the entry keeps the name as written
            // along with the date and hash the file must have.
            state.expected.insert(QStringLiteral("SCAN"), FileListEntry{QStringLiteral("scan"), dosDate, 0, false, Sha256Hex(fresh)});
            ParamList files;
            files.add(QStringLiteral("scan"), QStringLiteral("scan"));
            files.add(QStringLiteral("scan"), fresh);
            m_dm->SaveToolFiles(files);
        };
        // Where the new copy would be written lies something that is not a file.
        QVERIFY(QDir().mkpath(tool + QStringLiteral(".tmp")));
        ModalWatcher watcher;
        deliver();
        QCOMPARE(watcher.texts.size(), 1);
        QVERIFY2(watcher.texts.first().startsWith(QStringLiteral("Error upgrading Tool! ")), qPrintable(watcher.texts.first()));
        QCOMPARE(ReadTestFile(tool), QByteArray("old tool"));
        // Set after a failure too: the delivery counts as finished although nothing was installed.
        QVERIFY(m_dm->UpdateState().toolFilesDone);

        QVERIFY(QDir(tool + QStringLiteral(".tmp")).removeRecursively());
        // Drops the message of the first delivery, so that the check below sees only those of the
        // second.
        watcher.texts.clear();
        deliver();
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'|')));
        QCOMPARE(ReadTestFile(tool), fresh);
        QCOMPARE(GetFileDosDateTime(tool), dosDate);
        QVERIFY(QFileInfo(tool).isExecutable());
        QCOMPARE(ReadTestFile(folder + QStringLiteral("scan.AutoInstallBackup")), QByteArray("old tool"));
        QVERIFY(!QFileInfo::exists(tool + QStringLiteral(".tmp")));
    }

    void sharedFileLockedElsewhere()
    {
        const QString folder = m_dir.filePath(QStringLiteral("install/"));
        ParamList lists;
        lists.add(QStringLiteral("DateTime"), 7);
        lists.add(QStringLiteral("Shared\\filelist.ini"),
                  QByteArray("[General]\nDateTime=7\n[Shared\\a.txt]\nDateTime=1\nSHA256=00\n"));
        // The test takes the lock itself and plays the other user of the file. The hash in the
        // list is never compared, since the lock stops the update first.
        QVERIFY(AcquireFileLock(folder + QStringLiteral("Shared/a.txt"), false));
        m_dm->UpdateParams = lists;
        m_dm->UpdateMessageId = Msg::SharedFileOffer;
        m_dm->UpdatePending = true;
        ModalWatcher watcher;
        m_dm->RequestSharedFiles();
        // Given back before the checks, because a failing check leaves the test at once and would
        // otherwise leave the lock held.
        ReleaseFileLock(folder + QStringLiteral("Shared/a.txt"));
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("Shared\\a.txt is locked")});
        QVERIFY(!m_dm->UpdatePending);
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("Shared/a.txt")));
        QVERIFY(!QFileInfo::exists(m_program + QStringLiteral(".LCK")));
    }

    void sharedOfferNamesStayInside()
    {
        const QString folder = m_dir.filePath(QStringLiteral("install/"));
        ParamList lists;
        lists.add(QStringLiteral("DateTime"), 7);
        // Seen from the install folder this list would land in a folder "outside" beside it, which
        // is where the test looks afterwards.
        lists.add(QStringLiteral("..\\outside\\filelist.ini"), QByteArray("[General]\nDateTime=7\n"));
        lists.add(QStringLiteral("DateTime"), 7);
        // This list has an acceptable name, but its three entries try to leave the folder in
        // different ways: through the parent folder, by an absolute path and by a drive letter.
        lists.add(QStringLiteral("Shared\\filelist.ini"),
                  QByteArray("[General]\nDateTime=7\n[..\\..\\escape.txt]\nDateTime=1\n[/etc/passwd]\nDateTime=1\n"
                             "[C:\\autoexec.bat]\nDateTime=1\n"));
        m_dm->UpdateParams = lists;
        m_dm->UpdateMessageId = Msg::SharedFileOffer;
        m_dm->UpdatePending = true;
        ModalWatcher watcher;
        m_dm->RequestSharedFiles();
        // Nothing left to ask for: the offered list is taken, nothing outside is touched.
        QVERIFY(!m_dm->UpdatePending);
        // Such names are dropped without a message. No entry remains expected, so the offer ends
        // as if everything had arrived.
        QVERIFY(watcher.texts.isEmpty());
        QVERIFY(m_dm->UpdateState().expected.isEmpty());
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("outside"))));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("Shared/filelist.ini")));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("Shared/filelist.ini.new")));
    }
};

} // namespace tst_programupdate

// Supplies main(), which runs each private slot as a test, once for every row of its _data slot if
// it has one. The class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(tst_programupdate::TestProgramUpdate)
#include "tst_programupdate.moc"
