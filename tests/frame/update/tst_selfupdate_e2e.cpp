// The whole self-update against the real application server and a release folder made by
// scripts/release: an installed program of an older version (a stand-in built as 5.93.00)
// updates itself from the server into a scratch install folder, by the whole program or by a
// difference file, restarts and logs in as 5.94.00, and then fetches the shared files that
// changed; a tampered program is refused and leaves the old one in place. Tools are fetched,
// checked and run by the data module in this process, over the connection and, when the
// server hands out an FTP address, from the FTP stand-in.
#include "testwaits.h"
#include "appserverprocess.h"
#include "clientsetup.h"
#include "ftpstandinthread.h"
#include "frame/connection/astaclientsocket.h"
#include "modalwatcher.h"
#include "releasefolder.h"
#include "common/releasefiles.h"
#include "frame/startup/startupsettings.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "frame/ucl/ucl.h"
#include "frame/update/clientupdate.h"
#include "frame/mainwindow/mainwindow.h"
#include "scriptedinteraction.h"
#include "common/zexception.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tst_selfupdate_e2e {

namespace {

const QString kDomain = QStringLiteral("UPD");
QString probe(const QString &kind)
{
    return qEnvironmentVariable("ZELTO_BUILD_DIR") + QStringLiteral("/tests/zelto_updateprobe_") + kind;
}

// Gives the file the modification time of another.
bool setDateOf(const QString &path, const QString &model)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite | QIODevice::Append)
        && file.setFileTime(QFileInfo(model).lastModified(), QFileDevice::FileModificationTime);
}

} // namespace

class TestSelfUpdateE2e : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;
    QTemporaryDir m_dir;
    QString m_release;
    QString m_oldProgram; // the installed older version, stripped as a release would be

    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    bool prepareRelease(bool withDifference)
    {
        QStringList args{QStringLiteral("--program"), path(QStringLiteral("src/zelto")), QStringLiteral("--version"),
                         QStringLiteral("5.94.00"), QStringLiteral("--out"), m_release, QStringLiteral("--shared"),
                         path(QStringLiteral("src/Shared")), QStringLiteral("--tool"),
                         QStringLiteral("scan=") + path(QStringLiteral("src/scan")), QStringLiteral("--tool"),
                         QStringLiteral("bad=") + path(QStringLiteral("src/bad")), QStringLiteral("--tool"),
                         QStringLiteral("RemoteAstaMonitor=") + path(QStringLiteral("src/RemoteAstaMonitor"))};
        if (withDifference)
            args << QStringLiteral("--previous") << m_oldProgram + QStringLiteral("=5.93.00");
        return RunReleaseScript(args);
    }

    // A scratch install of the older program that trusts the test's server.
    QString install(const QString &name)
    {
        const QString folder = path(name);
        QDir().mkpath(folder);
        const QString program = folder + QStringLiteral("/zelto");
        QFile::copy(m_oldProgram, program);
        QFile::setPermissions(program, QFile::permissions(m_oldProgram));
        QSettings ini(program + QStringLiteral(".INI"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("UseTLS"), 1);
        ini.setValue(QStringLiteral("ServerCertificate"), m_server->certificatePath());
        return program;
    }

    // Starts the installed program and waits until the log holds the line; the whole log.
    // The log lines one version wrote, in order, without the version.
    static QStringList linesOf(const QString &log, const QString &version)
    {
        QStringList lines;
        const QString suffix = u' ' + version;
        for (const QString &line : log.split(u'\n', Qt::SkipEmptyParts)) {
            if (line.endsWith(suffix))
                lines << line.chopped(suffix.size());
        }
        return lines;
    }

    // A data module of the current version logged in to the test's server; whatever an update
    // touches lies under folder (set before the connection opens). Null when the login does
    // not finish.
    std::unique_ptr<ConnectionDm> loggedIn(const QString &folder)
    {
        TrustTestServer(*m_server);
        LoginTo(*m_server, kDomain, QStringLiteral("clerk"), kPassword);
        SetAppName(QStringLiteral("Zelto"));
        SetAppVersion(QStringLiteral("5.94.00"));
        auto dm = std::make_unique<ConnectionDm>();
        dm->ProgramPath = folder + QStringLiteral("/zelto");
        QSignalSpy verdicts(dm->AstaClient, &TAstaClientSocket::loginAttempt);
        if (!QTest::qWaitFor([&verdicts] { return verdicts.count() == 1; }, kHangMs)
            || !QTest::qWaitFor([&dm] { return !dm->UpdatePending; }, kHangMs))
            return nullptr;
        return dm;
    }

    QString runInstalled(const QString &program, const QString &untilLine)
    {
        const QString log = program + QStringLiteral(".log");
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZELTO_PROBE_LOG"), log);
        env.insert(QStringLiteral("ZELTO_PROBE_LOGIN"), kDomain + QStringLiteral("\\clerk:") + kPassword);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(program, {QStringLiteral("/HOST:127.0.0.1"), QStringLiteral("/PORT:%1").arg(m_server->port())});
        // The program ends after its update, and the restarted one runs on its own: the test waits
        // for the line the last of them writes, however long a loaded machine takes to get there.
        process.waitForFinished(kHangMs);
        // The caller's checks of the log say what is missing when the line never came.
        (void)QTest::qWaitFor([&log, &untilLine] { return QString::fromUtf8(ReadTestFile(log)).contains(untilLine); }, kHangMs);
        return QString::fromUtf8(ReadTestFile(log));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        if (!m_db->isValid())
            QSKIP(qPrintable(m_db->error()));
        QString error;
        QVERIFY2(AppServerProcess::createUser(*m_db, kDomain, QStringLiteral("clerk"), kPassword, QStringLiteral("Clerk"), true,
                                              &error) > 0,
                 qPrintable(error));
        m_oldProgram = path(QStringLiteral("zelto-5.93.00"));
        QVERIFY(QFile::copy(probe(QStringLiteral("old")), m_oldProgram));
        QVERIFY(RunToEnd(QStringLiteral("strip"), {m_oldProgram}));
        QVERIFY(QDir().mkpath(path(QStringLiteral("src"))));
        QVERIFY(QFile::copy(probe(QStringLiteral("new")), path(QStringLiteral("src/zelto"))));
        QVERIFY(WriteTestFile(path(QStringLiteral("src/Shared/Reports/invoice.frf")), "{\"layout\": \"invoice 2\"}"));
        QVERIFY(WriteTestFile(path(QStringLiteral("src/Shared/notes.txt")), "shared notes"));
        QVERIFY(WriteTestFile(path(QStringLiteral("src/scan/scan")), "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/ran.txt\"\n"));
        QVERIFY(WriteTestFile(path(QStringLiteral("src/scan/scan.conf")), "resolution=300\n"));
        QVERIFY(WriteTestFile(path(QStringLiteral("src/bad/bad")), "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran.txt\"\n"));
        QVERIFY(WriteTestFile(path(QStringLiteral("src/RemoteAstaMonitor/RemoteAstaMonitor")),
                              "#!/bin/sh\necho new \"$@\" > \"$(dirname \"$0\")/ran.txt\"\n"));
        m_release = path(QStringLiteral("release"));
        QVERIFY(prepareRelease(false));
        m_server = std::make_unique<AppServerProcess>(*m_db);
        m_server->setSetting(QStringLiteral("Release/Folder"), m_release);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
    }

    void cleanupTestCase()
    {
        m_server.reset();
        m_db.reset();
    }

    void tamperedProgramIsRefused()
    {
        QFile released(m_release + QStringLiteral("/zelto"));
        QVERIFY(released.open(QIODevice::ReadWrite));
        released.seek(released.size() / 2);
        released.write("tampered");
        released.close();

        const QString program = install(QStringLiteral("tampered"));
        const QString log = runInstalled(program, QStringLiteral("end 5.93.00"));
        QVERIFY2(log.contains(QStringLiteral("message Error upgrading application! zelto does not match the SHA-256")),
                 qPrintable(log));
        QVERIFY2(!log.contains(QStringLiteral("session")), qPrintable(log));
        // The installed program is untouched and nothing half-done is left beside it.
        QCOMPARE(FileSha256Hex(program), FileSha256Hex(m_oldProgram));
        for (const char *suffix : {".new", ".tmp", ".old", ".LCK"})
            QVERIFY2(!QFileInfo::exists(program + QLatin1String(suffix)), suffix);

        // The old program still starts: with the release mended it updates itself.
        QVERIFY(prepareRelease(false));
        const QString again = runInstalled(program, QStringLiteral("end 5.94.00"));
        QVERIFY2(again.contains(QStringLiteral("session 5.94.00")), qPrintable(again));
    }

    void updatesRestartsAndFetchesSharedFiles()
    {
        QVERIFY(prepareRelease(false));
        const QString program = install(QStringLiteral("whole"));
        const QString folder = QFileInfo(program).absolutePath();
        // A local file with the server's date but other content, one that is up to date, one
        // the server no longer lists (its first ".deleted" name taken already).
        const QString invoice = folder + QStringLiteral("/Shared/Reports/invoice.frf");
        QVERIFY(WriteTestFile(invoice, "{\"layout\": \"invoice 1\"}"));
        QVERIFY(setDateOf(invoice, m_release + QStringLiteral("/Shared/Reports/invoice.frf")));
        QVERIFY(QFile::copy(m_release + QStringLiteral("/Shared/notes.txt"), folder + QStringLiteral("/Shared/notes.txt")));
        QVERIFY(setDateOf(folder + QStringLiteral("/Shared/notes.txt"), m_release + QStringLiteral("/Shared/notes.txt")));
        const QDateTime notesDate = QFileInfo(folder + QStringLiteral("/Shared/notes.txt")).lastModified();
        QVERIFY(WriteTestFile(folder + QStringLiteral("/Shared/retired.txt"), "gone from the release"));
        QVERIFY(WriteTestFile(folder + QStringLiteral("/Shared/retired.txt.deleted1"), "retired earlier"));

        const QString log = runInstalled(program, QStringLiteral("end 5.94.00"));
        // The old program starts the new one as it ends: each one's lines keep their order, the
        // two may interleave.
        QVERIFY2(log.startsWith(QStringLiteral("start 5.93.00\n")), qPrintable(log));
        QCOMPARE(linesOf(log, QStringLiteral("5.93.00")), QStringList({QStringLiteral("start"), QStringLiteral("end")}));
        QCOMPARE(linesOf(log, QStringLiteral("5.94.00")),
                 QStringList({QStringLiteral("start"), QStringLiteral("session"), QStringLiteral("end")}));
        QVERIFY2(!log.contains(QStringLiteral("message")), qPrintable(log));
        QCOMPARE(FileSha256Hex(program), FileSha256Hex(m_release + QStringLiteral("/zelto")));
        QCOMPARE(FileSha256Hex(program + QStringLiteral(".old")), FileSha256Hex(m_oldProgram));
        QVERIFY(QFileInfo(program).isExecutable());

        QCOMPARE(ReadTestFile(invoice), QByteArray("{\"layout\": \"invoice 2\"}"));
        QCOMPARE(GetFileDosDateTime(invoice), GetFileDosDateTime(m_release + QStringLiteral("/Shared/Reports/invoice.frf")));
        QCOMPARE(QFileInfo(folder + QStringLiteral("/Shared/notes.txt")).lastModified(), notesDate);
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Shared/retired.txt")));
        QCOMPARE(ReadTestFile(folder + QStringLiteral("/Shared/retired.txt.deleted2")), QByteArray("gone from the release"));
        QCOMPARE(ReadTestFile(folder + QStringLiteral("/Shared/filelist.ini")), ReadTestFile(m_release + QStringLiteral("/Shared/filelist.ini")));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Shared/filelist.ini.new")));
    }

    void updatesByDifferenceFile()
    {
        QVERIFY(prepareRelease(true));
        const QString program = install(QStringLiteral("patched"));
        const QString log = runInstalled(program, QStringLiteral("end 5.94.00"));
        QVERIFY2(log.contains(QStringLiteral("session 5.94.00")), qPrintable(log));
        QCOMPARE(FileSha256Hex(program), FileSha256Hex(m_release + QStringLiteral("/zelto")));
        QVERIFY(!QFileInfo::exists(program + QStringLiteral(".dif")));
    }

    void toolsAreFetchedCheckedAndRun()
    {
        QVERIFY(prepareRelease(false));
        // A tool file changed after the release was made.
        QVERIFY(WriteTestFile(m_release + QStringLiteral("/Tools/bad/bad"), "#!/bin/sh\necho tampered > \"$(dirname \"$0\")/ran.txt\"\n"));
        const QString folder = path(QStringLiteral("tools"));
        const std::unique_ptr<ConnectionDm> session = loggedIn(folder);
        QVERIFY(session);
        ConnectionDm &dm = *session;

        QVERIFY(dm.RunTool(QStringLiteral("scan"), QStringLiteral("a b"), QStringLiteral("c"), false, false, true));
        QVERIFY(QFileInfo(folder + QStringLiteral("/scan/scan")).isExecutable());
        QCOMPARE(ReadTestFile(folder + QStringLiteral("/scan/scan.conf")), QByteArray("resolution=300\n"));
        QCOMPARE(ReadTestFile(folder + QStringLiteral("/scan/ran.txt")), QByteArray("Zelto a b c\n"));
        // The program's lock was held while the files were written, and is given back.
        QVERIFY(!QFileInfo::exists(dm.ProgramPath + QStringLiteral(".LCK")));
        QVERIFY(AcquireFileLock(dm.ProgramPath, false));
        ReleaseFileLock(dm.ProgramPath);

        // A file refused on arrival is not installed; without a local copy there is nothing to
        // start, and the user is told both.
        ModalWatcher watcher;
        QVERIFY(!dm.RunTool(QStringLiteral("bad"), {}, {}, false, false, true));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/bad/bad")));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/bad/ran.txt")));
        QCOMPARE(watcher.texts.size(), 2);
        QVERIFY2(watcher.texts.at(0).startsWith(QStringLiteral("Error upgrading Tool! bad does not match the SHA-256")),
                 qPrintable(watcher.texts.join(u'|')));
        QCOMPARE(watcher.texts.at(1), QStringLiteral("Unable to start program ") + folder + QStringLiteral("/bad/bad"));

        QVERIFY_THROWS_EXCEPTION(ZException, dm.RunTool(QStringLiteral("nosuch")));
        // The server has no FTP address: the files came over the connection.
        QCOMPARE(dm.FtpAddress, QString());
        ForgetTestServer();
    }

    // "Run/Update Remote Asta Monitor" asks a running copy to end, installs the monitor where
    // the user says and starts it with the server's address. A file the server sends that
    // fails its check leaves the local copy in place, and that copy starts.
    void remoteMonitorMenu_data()
    {
        QTest::addColumn<bool>("tampered");
        QTest::addColumn<QByteArray>("localCopy");
        QTest::addColumn<QString>("ran");
        QTest::newRow("first install") << false << QByteArray() << "new";
        QTest::newRow("refused update keeps the local copy")
            << true << QByteArray("#!/bin/sh\necho old \"$@\" > \"$(dirname \"$0\")/ran.txt\"\n") << "old";
    }

    void remoteMonitorMenu()
    {
        QFETCH(bool, tampered);
        QFETCH(QByteArray, localCopy);
        QFETCH(QString, ran);
        QVERIFY(prepareRelease(false));
        if (tampered)
            QVERIFY(WriteTestFile(m_release + QStringLiteral("/Tools/RemoteAstaMonitor/RemoteAstaMonitor"),
                                  "#!/bin/sh\necho tampered > \"$(dirname \"$0\")/ran.txt\"\n"));
        const QString folder = path(QStringLiteral("monitor-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        const QString chosen = folder + QStringLiteral("/monitor/");
        const QString program = chosen + QStringLiteral("RemoteAstaMonitor");
        if (!localCopy.isEmpty()) {
            QVERIFY(WriteTestFile(program, localCopy));
            QVERIFY(QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner));
        }
        // A copy of the monitor that runs already (started from elsewhere).
        const QString running = path(QStringLiteral("running/RemoteAstaMonitor"));
        QVERIFY(WriteTestFile(running, "#!/bin/sh\nwhile true; do sleep 1; done\n"));
        QVERIFY(QFile::setPermissions(running, QFile::permissions(running) | QFileDevice::ExeOwner));
        QProcess runningCopy;
        runningCopy.start(running, {});
        QVERIFY(runningCopy.waitForStarted());

        const std::unique_ptr<ConnectionDm> session = loggedIn(folder);
        QVERIFY(session);
        TfrmMain window;
        window.BindDataModule(session.get());
        ScriptedInteraction user;
        user.answer(QStringLiteral("Do you really want to install Remote Asta Monitor?"), true);
        user.answer(QStringLiteral("Directory to put Remote Asta Monitor to:"), chosen);
        auto *entry = window.findChild<QAction *>(QStringLiteral("mniRemoteAstaMonitor"));
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("Run/Update Remote Asta Monitor"));
        entry->trigger();

        QVERIFY(runningCopy.state() == QProcess::NotRunning || runningCopy.waitForFinished(kHangMs));
        QCOMPARE(runningCopy.exitStatus(), QProcess::CrashExit);
        QCOMPARE(user.texts.mid(0, 2), (QStringList{QStringLiteral("Do you really want to install Remote Asta Monitor?"),
                                                    QStringLiteral("Directory to put Remote Asta Monitor to:")}));
        if (tampered) {
            QCOMPARE(user.told().size(), 1);
            QVERIFY2(user.told().at(0).startsWith(QStringLiteral("Error upgrading Tool! RemoteAstaMonitor does not match the SHA-256")),
                     qPrintable(user.told().join(u'|')));
            QCOMPARE(ReadTestFile(program), localCopy);
        } else {
            QCOMPARE(user.told(), QStringList());
        }
        const QString expected = ran + QStringLiteral(" Zelto ") + GetServerHost() + u' ' + QString::number(GetServerPort()) + u'\n';
        WAIT_COMPARE(QString::fromUtf8(ReadTestFile(chosen + QStringLiteral("ran.txt"))), expected);
        ForgetTestServer();
    }

    // Another instance rewriting the program's folder holds its lock: a tool that needs files
    // fetches nothing and this program ends, as when the program itself is being updated.
    void toolWaitsForNoOtherInstance()
    {
        QVERIFY(prepareRelease(false));
        const QString folder = path(QStringLiteral("lockedtools"));
        const std::unique_ptr<ConnectionDm> session = loggedIn(folder);
        QVERIFY(session);
        ConnectionDm &dm = *session;
        // The other instance's lock: the lock file held through a descriptor of its own.
        QDir().mkpath(folder);
        const QByteArray lockFile = QFile::encodeName(dm.ProgramPath + QStringLiteral(".LCK"));
        const int other = ::open(lockFile.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(other >= 0);
        QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), 0);
        QVERIFY(IsFileLockedByOther(dm.ProgramPath));

        ModalWatcher watcher;
        const bool ran = dm.RunTool(QStringLiteral("scan"), QString(), QString(), false, false, true);
        ::unlink(lockFile.constData());
        ::close(other);
        QVERIFY(!ran);
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("Application file is being updated, come back in a couple of minutes.")});
        QCOMPARE(dm.terminations, 1);
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/scan/scan")));
        ForgetTestServer();
    }

    // With the server's FTP address the tool's files come from the client folder of the FTP
    // service (its folder per tool), checked against the server's list all the same.
    void toolsComeOverFtp()
    {
        QVERIFY(prepareRelease(false));
        const QString ftpTools = path(QStringLiteral("ftp/clients/"));
        for (const char *file : {"scan/scan", "scan/scan.conf"})
            QVERIFY(WriteTestFile(ftpTools + QLatin1String(file),
                                  ReadTestFile(m_release + QStringLiteral("/Tools/") + QLatin1String(file))));
        // A tool file changed on the FTP server after the release was made.
        QVERIFY(WriteTestFile(ftpTools + QStringLiteral("bad/bad"), "#!/bin/sh\necho tampered > \"$(dirname \"$0\")/ran.txt\"\n"));
        TStandInFtpSettings settings;
        settings.Root = path(QStringLiteral("ftp"));
        FtpStandInThread ftp(settings);
        QVERIFY(ftp.listening());
        m_server->setSetting(QStringLiteral("FTP/FTPAddress"), ftp.address());
        m_server->setSetting(QStringLiteral("FTP/ClientPath"), QStringLiteral("Clients/"));
        QVERIFY2(m_server->restart(), qPrintable(m_server->error()));
        {
            const QString folder = path(QStringLiteral("ftptools"));
            const std::unique_ptr<ConnectionDm> session = loggedIn(folder);
            QVERIFY(session);
            ConnectionDm &dm = *session;

            QVERIFY(dm.RunTool(QStringLiteral("scan"), QStringLiteral("a b"), QStringLiteral("c"), false, false, true));
            QCOMPARE(dm.FtpAddress, ftp.address());
            const QStringList commands = ftp.commands();
            QVERIFY2(commands.contains(QStringLiteral("RETR scan")) && commands.contains(QStringLiteral("RETR scan.conf")),
                     qPrintable(commands.join(u'|')));
            QVERIFY(QFileInfo(folder + QStringLiteral("/scan/scan")).isExecutable());
            QCOMPARE(ReadTestFile(folder + QStringLiteral("/scan/scan.conf")), QByteArray("resolution=300\n"));
            QCOMPARE(ReadTestFile(folder + QStringLiteral("/scan/ran.txt")), QByteArray("Zelto a b c\n"));

            ModalWatcher watcher;
            QVERIFY(!dm.RunTool(QStringLiteral("bad"), {}, {}, false, false, true));
            QVERIFY(ftp.commands().contains(QStringLiteral("RETR bad")));
            QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/bad/bad")));
            QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/bad/ran.txt")));
            QVERIFY2(watcher.texts.join(u'|').contains(QStringLiteral("Error upgrading Tool! bad does not match the SHA-256")),
                     qPrintable(watcher.texts.join(u'|')));
        }
        ForgetTestServer();
        m_server->setSetting(QStringLiteral("FTP/FTPAddress"), QString());
        QVERIFY2(m_server->restart(), qPrintable(m_server->error()));
    }
};


} // namespace tst_selfupdate_e2e

QTEST_MAIN(tst_selfupdate_e2e::TestSelfUpdateE2e)
#include "tst_selfupdate_e2e.moc"
