// The program update of the data module over HTTP (the offer's DownloadURL), in a scratch
// install: the checked program replaces the old one and is started; a stale difference file
// means the whole program is fetched; a file that does not match its hash changes nothing.
// And the shared-file offer's own checks: a locked file, names that would leave the folder.
#include "testwaits.h"
#include "frame/datamodule/dmmain.h"
#include "common/messages.h"
#include "modalwatcher.h"
#include "common/releasefiles.h"
#include "releasefolder.h"
#include "scriptedhttpserver.h"
#include "frame/startup/startupsettings.h"
#include "frame/ucl/ucl.h"
#include "frame/update/clientupdate.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

class OfflineDm : public TdmMain
{
public:
    using TdmMain::TdmMain;
    void AstaClientCustomConnect() override { GetClientSocket()->Close(); }
    void TerminateApplication() override {}
};

const QByteArray kOldProgram = "#!/bin/sh\necho old\n";
const QByteArray kNewProgram = "#!/bin/sh\necho restarted > \"$(dirname \"$0\")/restarted.txt\"\n";

} // namespace

class TestProgramUpdate : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_program;
    ScriptedHttpServer m_store;
    std::unique_ptr<OfflineDm> m_dm;

    void offer(const ParamList &items)
    {
        ParamList list;
        list.add(QStringLiteral("DownloadURL"), m_store.address());
        for (const ParamItem &item : items)
            list.add(item.name(), item.toVariant());
        m_dm->UpdateParams = list;
        m_dm->UpdateMessageId = Msg::UpdateOffer;
        m_dm->UpdatePending = true;
        m_dm->UpdateExecutable();
    }

    // The store's answer to the next download.
    void serve(const QByteArray &content) { m_store.replies = {QStringLiteral("200 ") + QString::fromUtf8(content) + QStringLiteral("<OK>")}; }

    static ParamList exeOffer(const QByteArray &listedContent)
    {
        ParamList items;
        items.add(QStringLiteral("EXE"), QStringLiteral("zelto-5.94"));
        items.add(QStringLiteral("EXESIZE"), qint64(listedContent.size()));
        items.add(QStringLiteral("EXESHA256"), Sha256Hex(listedContent));
        return items;
    }

private Q_SLOTS:
    void init()
    {
        SetAppName(QStringLiteral("Zelto"));
        SetAppVersion(QStringLiteral("5.93.00"));
        m_program = m_dir.filePath(QStringLiteral("install/zelto"));
        QVERIFY(WriteTestFile(m_program, kOldProgram));
        QFile::setPermissions(m_program, QFile::permissions(m_program) | QFileDevice::ExeOwner);
        m_dm = std::make_unique<OfflineDm>();
        m_dm->ProgramPath = m_program;
        m_store.requests.clear();
        m_store.replies.clear();
    }

    void cleanup()
    {
        m_dm.reset();
        QDir(m_dir.filePath(QStringLiteral("install"))).removeRecursively();
    }

    void installsCheckedProgramAndStartsIt()
    {
        serve(kNewProgram);
        ModalWatcher watcher;
        offer(exeOffer(kNewProgram));
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'|')));
        QCOMPARE(m_store.requests.size(), 1);
        QVERIFY2(m_store.requests.first().startsWith(QStringLiteral("GET /files?id=0&file=zelto-5.94&prefix=Zelto&dir=ClientPath&")),
                 qPrintable(m_store.requests.first()));
        QCOMPARE(ReadTestFile(m_program), kNewProgram);
        QCOMPARE(ReadTestFile(m_program + QStringLiteral(".old")), kOldProgram);
        QVERIFY(QFileInfo(m_program).isExecutable());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_dir.filePath(QStringLiteral("install/restarted.txt"))), kHangMs);
        QVERIFY(!m_dm->UpdatePending);
        QVERIFY(m_dm->UpdateEndsProgram());
        QVERIFY(m_dm->tmrTerminate->isActive());
        QCOMPARE(m_dm->tmrTerminate->interval(), 2000);
        QVERIFY(!QFileInfo::exists(m_program + QStringLiteral(".LCK")));
    }

    void staleDifferenceFetchesTheWholeProgram()
    {
        QVERIFY(WriteTestFile(m_program + QStringLiteral(".dif"), "left from an earlier run"));
        serve(kNewProgram);
        ParamList items = exeOffer(kNewProgram);
        items.add(QStringLiteral("DIFF"), QStringLiteral("zelto-5.93.00.bsdiff"));
        items.add(QStringLiteral("DIFFSIZE"), 10);
        items.add(QStringLiteral("DIFFSHA256"), Sha256Hex("some difference"));
        ModalWatcher watcher;
        offer(items);
        QCOMPARE(m_store.requests.size(), 1);
        QVERIFY2(m_store.requests.first().contains(QStringLiteral("file=zelto-5.94&")), qPrintable(m_store.requests.first()));
        QVERIFY(!QFileInfo::exists(m_program + QStringLiteral(".dif")));
        QCOMPARE(ReadTestFile(m_program), kNewProgram);
    }

    void mismatchChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("served");
        QTest::addColumn<bool>("hashListed");
        QTest::addColumn<QString>("message");
        QTest::newRow("tampered") << QByteArray("#!/bin/sh\necho tampered\n") << true
                                  << "Error upgrading application! zelto-5.94 does not match the SHA-256";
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
        if (!hashListed)
            items.removeAt(items.indexOf("EXESHA256"));
        ModalWatcher watcher;
        offer(items);
        QCOMPARE(watcher.texts.size(), 1);
        QVERIFY2(watcher.texts.first().startsWith(message), qPrintable(watcher.texts.first()));
        QCOMPARE(ReadTestFile(m_program), kOldProgram);
        for (const char *suffix : {".new", ".tmp", ".old", ".download", ".LCK"})
            QVERIFY2(!QFileInfo::exists(m_program + QLatin1String(suffix)), suffix);
        QVERIFY(!m_dm->UpdatePending);
        QVERIFY(m_dm->UpdateEndsProgram());
        QVERIFY(m_dm->tmrTerminate->isActive());
        QCOMPARE(m_store.requests.size(), hashListed ? 1 : 0);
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
        const auto deliver = [&] {
            TUpdateState &state = m_dm->UpdateState();
            state.toolName = QStringLiteral("scan");
            state.toolFolder = folder;
            state.expected.clear();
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
        QVERIFY(!m_dm->UpdateState().toolFilesArrived);

        QVERIFY(QDir(tool + QStringLiteral(".tmp")).removeRecursively());
        watcher.texts.clear();
        deliver();
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'|')));
        QVERIFY(m_dm->UpdateState().toolFilesArrived);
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
        QVERIFY(AcquireFileLock(folder + QStringLiteral("Shared/a.txt"), false));
        m_dm->UpdateParams = lists;
        m_dm->UpdateMessageId = Msg::SharedFileOffer;
        m_dm->UpdatePending = true;
        ModalWatcher watcher;
        m_dm->RequestSharedFiles();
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
        lists.add(QStringLiteral("..\\outside\\filelist.ini"), QByteArray("[General]\nDateTime=7\n"));
        lists.add(QStringLiteral("DateTime"), 7);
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
        QVERIFY(watcher.texts.isEmpty());
        QVERIFY(m_dm->UpdateState().expected.isEmpty());
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("outside"))));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("Shared/filelist.ini")));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("Shared/filelist.ini.new")));
    }
};

QTEST_MAIN(TestProgramUpdate)
#include "tst_programupdate.moc"
