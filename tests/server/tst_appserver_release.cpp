// The release folder as the running server offers and streams it, prepared by scripts/release:
// the offer before the verdict, the program and its difference file, shared and pool files and
// tools; and what a hostile session gets when it asks for files outside what it may have.
#include "appserverprocess.h"
#include "common/messages.h"
#include "releasefolder.h"
#include "common/releasefiles.h"
#include "testclient.h"
#include "testdb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tst_appserver_release {

namespace {

// What TestClient says it is at login.
const QString kClientVersion = QStringLiteral("5.93.0.1");

// Builds the shape these requests share: the first item carries the same text as name and value,
// and a wanted file follows as an item with its name and an empty value. The default first item
// suits program and shared-file requests; tool requests pass the tool's name there instead.
ParamList namesRequest(const QStringList &names, const QString &first = QStringLiteral("zelto"))
{
    ParamList list;
    list.add(first, first);
    for (const QString &name : names)
        list.add(name, QString());
    return list;
}

} // namespace

// One server and one release folder serve the whole class, and Qt Test runs the slots in the order
// they are declared. State carries over: the second test rebuilds the release under a lower
// version, and the third leaves a link and an extra list entry in it. A new test has to be placed
// with that in mind.
class TestAppServerRelease : public QObject
{
    Q_OBJECT

private:
    // Declared before the server, so that even plain destruction, which runs in reverse order,
    // would end the server before its database.
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;
    QTemporaryDir m_dir;
    QString m_release;

    // Runs the release script on the same sources into the same folder, with only the version
    // changing, so a second call replaces the release under the running server. The old program is
    // passed as the build of kClientVersion, which is why the difference file is later expected as
    // zelto-5.93.0.1.bsdiff. The sources are plain bytes rather than executables, hence
    // --no-strip. One pool is given in lower case, while the tests expect Custom\REL back.
    bool prepareRelease(const QString &version)
    {
        const QString src = m_dir.filePath(QStringLiteral("src")) + u'/';
        return RunReleaseScript({QStringLiteral("--program"), src + QStringLiteral("zelto"), QStringLiteral("--version"), version,
                                 QStringLiteral("--out"), m_release, QStringLiteral("--no-strip"), QStringLiteral("--previous"),
                                 src + QStringLiteral("zelto-old=") + kClientVersion, QStringLiteral("--shared"),
                                 src + QStringLiteral("Shared"), QStringLiteral("--custom"), QStringLiteral("rel=") + src + QStringLiteral("rel"),
                                 QStringLiteral("--custom"), QStringLiteral("OTHER=") + src + QStringLiteral("other"),
                                 QStringLiteral("--tool"), QStringLiteral("scan=") + src + QStringLiteral("scan")});
    }

    // Hands back a client even when the login failed, with only a warning in the test output.
    // Callers notice through isConnected() or through the first answer that does not come.
    std::unique_ptr<TestClient> login(const QString &user = QStringLiteral("REL\\clerk"))
    {
        auto client = std::make_unique<TestClient>(*m_server);
        if (!client->connectAndLogin(user, kPassword))
            qWarning("login failed: %s", qPrintable(client->error()));
        return client;
    }

    // The next one-way coded list of the number (others are skipped).
    static std::optional<ParamList> nextList(TestClient &client, qint32 number)
    {
        // The ten seconds apply to one wait and start again with the next frame. Lists passed over
        // here are consumed, so a caller must ask for lists in the order they arrive.
        while (const std::optional<Frame> frame = client.waitForOneWay(10'000)) {
            if (frame->kind != FrameKind::CodedParamList)
                continue;
            const CodedParams coded = CodedParams::decode(frame->body);
            if (coded.number == number)
                return coded.params;
        }
        // Reached when a wait ends without a frame; callers check the result before they
        // dereference it.
        return std::nullopt;
    }

    // Returns without waiting for anything. The answer, if there is one, comes as another one-way
    // list and is picked up with nextList().
    static void sendOneWay(TestClient &client, qint32 number, const ParamList &params)
    {
        client.send(FrameKind::CodedParamList, CodedParams{number, params}.encode(), 0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        // A skip in initTestCase() skips all tests of the class, so a machine without a test
        // database reports no failures.
        if (!m_db->isValid())
            QSKIP(qPrintable(m_db->error()));
        QString error;
        // The same user name exists in both pools. Only the REL user logs in, and OTHER is there
        // to own a file that this session must not get.
        for (const QString &pool : {QStringLiteral("REL"), QStringLiteral("OTHER")})
            QVERIFY2(AppServerProcess::createUser(*m_db, pool, QStringLiteral("clerk"), kPassword, QStringLiteral("Clerk"), true,
                                                  &error) > 0,
                     qPrintable(error));
        const QString src = m_dir.filePath(QStringLiteral("src"));
        // Both programs share their first 4000 bytes and differ only in the tail: 4011 bytes for
        // the old one, 4028 for the new one.
        QVERIFY(WriteTestFile(src + QStringLiteral("/zelto-old"), QByteArray(4000, 'o') + "old program"));
        QVERIFY(WriteTestFile(src + QStringLiteral("/zelto"), QByteArray(4000, 'o') + "new program, a little longer"));
        QVERIFY(WriteTestFile(src + QStringLiteral("/Shared/Reports/invoice.frf"), "{\"layout\": 1}"));
        QVERIFY(WriteTestFile(src + QStringLiteral("/Shared/notes.txt"), "shared notes"));
        QVERIFY(WriteTestFile(src + QStringLiteral("/rel/yard.png"), "REL's yard map"));
        QVERIFY(WriteTestFile(src + QStringLiteral("/other/secret.txt"), "OTHER's own file"));
        QVERIFY(WriteTestFile(src + QStringLiteral("/scan/scan"), "#!/bin/sh\necho scanned\n"));
        // Lies beside the release folder, exactly where Shared\..\..\outside.txt leads. The file
        // exists, so a request for it cannot fail merely because nothing is there.
        QVERIFY(WriteTestFile(m_dir.filePath(QStringLiteral("outside.txt")), "not in the release"));
        m_release = m_dir.filePath(QStringLiteral("release"));
        QVERIFY(prepareRelease(QStringLiteral("5.94.00")));

        m_server = std::make_unique<AppServerProcess>(*m_db);
        m_server->setSetting(QStringLiteral("Release/Folder"), m_release);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
    }

    void cleanupTestCase()
    {
        // The server goes first because it still uses the database.
        m_server.reset();
        m_db.reset();
    }

    void outdatedClientGetsOfferAndProgram()
    {
        auto client = login();
        QVERIFY(client->isConnected());
        // The offer arrives after login without being asked for. Its sizes and hashes are compared
        // with the files on disk, not with constants, so the test does not depend on what the
        // script writes into them.
        const std::optional<ParamList> offer = nextList(*client, Msg::UpdateOffer);
        QVERIFY(offer);
        const QByteArray program = ReadTestFile(m_release + QStringLiteral("/zelto"));
        QCOMPARE(offer->asString("EXE"), QStringLiteral("zelto"));
        QCOMPARE(offer->asInteger("EXESIZE"), qint64(program.size()));
        QCOMPARE(offer->asString("EXESHA256"), Sha256Hex(program));
        QCOMPARE(offer->asString("DIFF"), QStringLiteral("zelto-%1.bsdiff").arg(kClientVersion));
        const QByteArray diff = ReadTestFile(m_release + u'/' + offer->asString("DIFF"));
        QCOMPARE(offer->asString("DIFFSHA256"), Sha256Hex(diff));
        QVERIFY(!offer->contains("DownloadURL"));

        // The request names the client's own version after the first item, then the wanted part
        // with an empty value. The answer carries the content under that same name.
        ParamList ask = namesRequest({});
        ask.add(kClientVersion, kClientVersion);
        ask.add(QStringLiteral("EXE"), QString());
        sendOneWay(*client, Msg::UpdateExecutable, ask);
        std::optional<ParamList> files = nextList(*client, Msg::UpdateFiles);
        QVERIFY(files);
        QCOMPARE(files->value("EXE").toByteArray(), program);

        // Reuses the list with DIFF in place of EXE, so the second request names the difference
        // file and no longer the whole program.
        ask.set(QStringLiteral("DIFF"), QString());
        ask.removeAt(ask.indexOf("EXE"));
        sendOneWay(*client, Msg::UpdateExecutable, ask);
        files = nextList(*client, Msg::UpdateFiles);
        QVERIFY(files);
        QCOMPARE(files->value("DIFF").toByteArray(), diff);
    }

    void sharedFilesOfferedToCurrentClient()
    {
        // A release older than the client: no program offer, the lists instead.
        QVERIFY(prepareRelease(QStringLiteral("5.90.00")));
        auto client = login();
        const std::optional<ParamList> offer = nextList(*client, Msg::SharedFileOffer);
        QVERIFY(offer);
        // Item 0 is the date of the shared list, item 1 that list itself and item 3 the list of
        // the session's own pool. A list for the pool OTHER would raise the count.
        QCOMPARE(offer->count(), 4);
        QCOMPARE(offer->at(1).name(), QStringLiteral("Shared\\filelist.ini"));
        QCOMPARE(offer->at(3).name(), QStringLiteral("Custom\\REL\\filelist.ini"));
        const FileList shared = FileList::parse(offer->at(1).toBytes());
        QCOMPARE(offer->at(0).toInteger(), shared.dateTime);
        const FileListEntry *invoice = shared.find(QStringLiteral("Shared\\Reports\\invoice.frf"));
        QVERIFY(invoice);
        QCOMPARE(invoice->sha256, Sha256Hex("{\"layout\": 1}"));
        QVERIFY(invoice->hasCrc && invoice->dateTime > 0);
    }

    void hostileSharedFileRequests()
    {
        // A listed link inside the release that leads out of it.
        QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("outside.txt")), m_release + QStringLiteral("/Shared/link.txt")));
        QFile list(m_release + QStringLiteral("/Shared/filelist.ini"));
        QVERIFY(list.open(QIODevice::Append));
        // The entry makes the link a listed file, so being listed is not enough to get it: the
        // server also has to notice where the link leads.
        list.write("\r\n[Shared\\link.txt]\r\nDateTime=1\r\n");
        list.close();
        auto client = login();
        // Nine names of which two may be answered. The others climb out, are absolute, belong to
        // another pool, go through the link or name the release's own bookkeeping files.
        sendOneWay(*client, Msg::RequestSharedFiles,
                   namesRequest({QStringLiteral("Shared\\Reports\\invoice.frf"), QStringLiteral("Shared\\..\\..\\outside.txt"),
                                 QStringLiteral("/etc/passwd"), QStringLiteral("C:\\Windows\\win.ini"),
                                 QStringLiteral("Custom\\OTHER\\secret.txt"), QStringLiteral("Custom\\REL\\yard.png"),
                                 QStringLiteral("Shared\\link.txt"), QStringLiteral("release.ini"),
                                 QStringLiteral("Shared\\filelist.ini")}));
        const std::optional<ParamList> files = nextList(*client, Msg::SharedFiles);
        QVERIFY(files);
        QStringList names;
        // The names are compared as a whole list, so a refused file must not appear even as an
        // empty item, and the order of the request must be kept.
        for (const ParamItem &item : *files)
            names << item.name();
        // Only listed files of the shared list and of the session's own pool come back.
        QCOMPARE(names, (QStringList{QStringLiteral("Shared\\Reports\\invoice.frf"), QStringLiteral("Custom\\REL\\yard.png")}));
        QCOMPARE(files->value("Custom\\REL\\yard.png").toByteArray(), QByteArray("REL's yard map"));
    }

    void tools()
    {
        auto client = login();
        TestClient::Outcome list = client->request(Msg::ToolFileList, namesRequest({}, QStringLiteral("scan")));
        QVERIFY2(list.error.isEmpty(), qPrintable(list.error));
        QCOMPARE(list.values.count(), 2);
        QVERIFY(FileList::parse(list.values.at(1).toBytes()).find(QStringLiteral("scan")));

        // A bad tool name is no error to the client: the answer simply has fewer than the two
        // items that a real tool gets.
        for (const QString &bad : {QStringLiteral("nosuch"), QStringLiteral(".."), QStringLiteral("..\\Shared"),
                                   QStringLiteral("/etc")}) {
            list = client->request(Msg::ToolFileList, namesRequest({}, bad));
            QVERIFY2(list.error.isEmpty(), qPrintable(list.error));
            QVERIFY2(list.values.count() < 2, qPrintable(bad));
        }

        sendOneWay(*client, Msg::RequestToolFiles,
                   namesRequest({QStringLiteral("scan"), QStringLiteral("..\\..\\release.ini"), QStringLiteral("filelist.ini")},
                                QStringLiteral("scan")));
        const std::optional<ParamList> files = nextList(*client, Msg::ToolFiles);
        QVERIFY(files);
        // Item 0 gives the tool's name as its value, item 1 is the one file allowed. Both read
        // "scan" because the tool and its file share that name.
        QCOMPARE(files->count(), 2);
        QCOMPARE(files->asString(0), QStringLiteral("scan"));
        QCOMPARE(files->at(1).name(), QStringLiteral("scan"));
        QCOMPARE(files->at(1).toBytes(), QByteArray("#!/bin/sh\necho scanned\n"));
    }

    void nothingBeforeLogin()
    {
        // Files are streamed only to a logged-in session.
        TestClient client(*m_server);
        // Connects without logging in, so the refusal comes from the session's state and not from
        // a failed connection.
        QVERIFY(client.connectToServer());
        const TestClient::Outcome outcome = client.request(Msg::ToolFileList, namesRequest({}, QStringLiteral("scan")));
        QCOMPARE(outcome.error, QStringLiteral("Not logged in"));
    }
};

} // namespace tst_appserver_release

// The tests need no window system, so a core application is enough. The .moc include below is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(tst_appserver_release::TestAppServerRelease)
#include "tst_appserver_release.moc"
