// The data module's small requests as the running server answers them: ZIP and VIN decoding,
// error reports, the audit text, password changes, client-file uploads and the FTP details;
// and the operator's ZIP list loader.
#include "appserverprocess.h"
#include "common/messages.h"
#include "testclient.h"
#include "testdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tst_appserver_requests {

namespace {

const QString kUser = QStringLiteral("DOM\\alice");
// For requests that take a single named value.
ParamList oneItem(const QString &name, const QVariant &value)
{
    ParamList params;
    params.add(name, value);
    return params;
}

// A DOS date-time of a local date and time.
qint64 dosDateTime(const QDateTime &local)
{
    const QDate d = local.date();
    const QTime t = local.time();
    // Packs seven bits of year since 1980, four of month, five of day, five of hour, six of minute
    // and five of second halves. 2022-05-06 07:08:10 gives 42, 5, 6, 7, 8 and 5, which is
    // 0x54A63905. An odd second loses one, so times to be compared later need an even one. The
    // parts are unsigned and widened last, so years from 2044 on, which set the top bit, still
    // come out positive.
    return qint64(quint32(d.year() - 1980) << 25 | quint32(d.month()) << 21 | quint32(d.day()) << 16
                  | quint32(t.hour()) << 11 | quint32(t.minute()) << 5 | quint32(t.second() / 2));
}

} // namespace

// The tests share one server, one database and two logged-in clients, a clerk and an
// administrator. Tests that need settings of their own or a log free of other tests' lines start a
// second server on the same database, and the ZIP loader gets a fresh database for its row counts.
class TestAppServerRequests : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;
    std::unique_ptr<TestClient> m_client;
    std::unique_ptr<TestClient> m_admin; // client files are set up by the pool's administrators

    std::unique_ptr<TestClient> loggedInClient(AppServerProcess &server, const QString &user = kUser,
                                               const QString &password = kPassword)
    {
        // The leading :: is essential. This member hides the helper of the same name, and without
        // it the call would find this function again and recurse without end.
        return ::loggedInClient(server, user, password);
    }

    // Sends a one-way list; the answer to a request sent after it shows it has been handled,
    // since a session takes its frames in order.
    static void sendOneWay(TestClient &client, qint32 number, const ParamList &params)
    {
        client.send(FrameKind::CodedParamList, CodedParams{number, params}.encode(), 0);
        // The query is only a barrier: once it is answered, the list sent before it has been dealt
        // with and its effects can be checked. A failure here leaves this helper only, not the
        // test that called it, though it is still recorded.
        const TestClient::Query sync = client.query(QStringLiteral("SELECT 1"));
        QVERIFY2(sync.error.isEmpty(), qPrintable(sync.error));
    }

    static QString sessionSetting(TestClient &client, const QString &name)
    {
        ParamList params;
        params.add(QStringLiteral("name"), name);
        // With true as second argument PostgreSQL returns NULL for a setting that was never made,
        // instead of an error. That NULL reads as an empty string here, which the test for
        // separate sessions relies on.
        const TestClient::Query result = client.query(QStringLiteral("SELECT current_setting(:name, true)"), params);
        return result.rows.value(0).value(0).toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        // Ends the run for the whole class when no test database can be had.
        REQUIRE_TESTDB(*m_db);
        QString error;
        QVERIFY2(AppServerProcess::createUser(*m_db, QStringLiteral("DOM"), QStringLiteral("alice"), kPassword,
                                              QStringLiteral("Clerk"), true, &error) > 0,
                 qPrintable(error));
        QVERIFY2(AppServerProcess::createUser(*m_db, QStringLiteral("DOM"), QStringLiteral("root"), kPassword,
                                              QStringLiteral("Pool Administrator"), true, &error) > 0,
                 qPrintable(error));
        // The second row has no county on purpose, for the ZIP test that expects an empty one.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO zip_codes (zip, city, county, state) VALUES "
                                          "('33801', 'Lakeland', 'Polk', 'FL'), ('99501', 'Anchorage', NULL, 'AK')")));
        m_server = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        m_client = loggedInClient(*m_server);
        QVERIFY(m_client->isConnected());
        // A second session in the same pool but with another role; the upload tests send through
        // it.
        m_admin = loggedInClient(*m_server, QStringLiteral("DOM\\root"));
        QVERIFY(m_admin->isConnected());
    }

    void cleanupTestCase()
    {
        // Clients are closed before their server, and the server before the database it works on.
        m_client.reset();
        m_admin.reset();
        m_server.reset();
        m_db.reset();
    }

    void decodeZip_data()
    {
        QTest::addColumn<QString>("zip");
        QTest::addColumn<QString>("city"); // empty: not decoded
        QTest::addColumn<QString>("county");
        QTest::addColumn<QString>("state");
        QTest::newRow("known") << "33801" << "Lakeland" << "Polk" << "FL";
        // The four digits after the hyphen play no part: the answer is that of 33801.
        QTest::newRow("ZIP+4") << "33801-4410" << "Lakeland" << "Polk" << "FL";
        QTest::newRow("without county") << "99501" << "Anchorage" << "" << "AK";
        QTest::newRow("unknown") << "12345" << "" << "" << "";
        QTest::newRow("not a ZIP") << "3380" << "" << "" << "";
        // A quote must end in the same "Cannot decode" answer as any unknown code, not in a
        // database error.
        QTest::newRow("quote") << "3380'" << "" << "" << "";
    }

    void decodeZip()
    {
        QFETCH(QString, zip);
        QFETCH(QString, city);
        QFETCH(QString, county);
        QFETCH(QString, state);
        const TestClient::Outcome answer = m_client->request(Msg::DecodeZip, oneItem(QStringLiteral("ZIP"), zip));
        // An empty city in the row stands for a refusal, and the message has to repeat the text
        // just as it was sent.
        if (city.isEmpty()) {
            QCOMPARE(answer.error, QStringLiteral("Cannot decode ZIP: %1").arg(zip));
            return;
        }
        QVERIFY2(answer.error.isEmpty(), qPrintable(answer.error));
        QCOMPARE(answer.values.asString("city"), city);
        // For 99501 the column is NULL, and the client is expected to read it as an empty string.
        QCOMPARE(answer.values.asString("county"), county);
        QCOMPARE(answer.values.asString("state"), state);
    }

    void decodeVin_data()
    {
        QTest::addColumn<QString>("vin");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("modelYear");
        QTest::addColumn<QString>("make");
        // The year letter repeats every thirty years, and the seventh character settles which
        // round is meant. A digit there, as the 2 here, makes the year code 3 mean 2003; the G in
        // the next row makes D mean 2013 and not 1983.
        QTest::newRow("Honda 2003") << "1HGCM82633A004352" << 0 << "2003" << "Honda";
        QTest::newRow("Ford 2013, letter at 7") << "1FMCU0GX3DUC59421" << 0 << "2013" << "Ford";
        QTest::newRow("typed in lower case") << "jh4ka7561pc008269" << 0 << "1993" << "Acura";
        // The ninth character is the check digit. The weighted sum of this number is 311, and 311
        // modulo 11 is 3, so the 9 put in its place is wrong. The rest is still decoded, and only
        // the code turns to 1.
        QTest::newRow("broken check digit") << "1HGCM82693A004352" << 1 << "2003" << "Honda";
        // Seventeen ones pass the check, since the weights add up to 89 and 89 modulo 11 is 1. The
        // code therefore stays 0, and an unknown maker shows only as an empty make.
        QTest::newRow("maker not in the table") << "11111111111111111" << 0 << "2001" << "";
        QTest::newRow("too short") << "1HGCM82633" << 2 << "" << "";
        // Has the full seventeen characters, so it is the letter O, which a VIN may not contain,
        // that gives code 3 rather than the length code 2.
        QTest::newRow("letter O") << "1HGCM82633AO04352" << 3 << "" << "";
    }

    void decodeVin()
    {
        QFETCH(QString, vin);
        QFETCH(int, code);
        QFETCH(QString, modelYear);
        QFETCH(QString, make);
        const TestClient::Outcome answer = m_client->request(Msg::DecodeVin, oneItem(QStringLiteral("VIN"), vin));
        // A bad VIN is not a failed request: the verdict travels in "code" with a text in
        // "Message", and the error stays empty for all rows.
        QVERIFY2(answer.error.isEmpty(), qPrintable(answer.error));
        QCOMPARE(answer.values.asInteger("code"), qint64(code));
        QVERIFY(!answer.values.asString("Message").isEmpty());
        QCOMPARE(answer.values.asString("Model Year"), modelYear);
        QCOMPARE(answer.values.asString("Make"), make);
        // Only presence is checked. The client can count on finding these items even when nothing
        // was decoded for them.
        QVERIFY(answer.values.contains("Model"));
        QVERIFY(answer.values.contains("Engine Type"));
    }

    void decodeVinFallsBackToTheWildcardRow()
    {
        // The row is added while the server is running and must count for the very next request.
        // No row is added for 9ZA itself, so the make has to come from the pattern 9Z*. The code
        // is not compared, so the check digit of this number does not matter.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO vin_wmi (wmi, make) VALUES ('9Z*', 'Region maker')")));
        const TestClient::Outcome answer =
            m_client->request(Msg::DecodeVin, oneItem(QStringLiteral("VIN"), QStringLiteral("9ZA11111111111111")));
        QVERIFY2(answer.error.isEmpty(), qPrintable(answer.error));
        QCOMPARE(answer.values.asString("Make"), QStringLiteral("Region maker"));
    }

    void errorReportIsStored()
    {
        // The text ends in a marker that occurs nowhere else, which lets the end of the test look
        // for it in the server's log.
        const QString context = QStringLiteral("Access violation near value Secret-ctx-5a1e");
        ParamList report;
        report.add(QStringLiteral("ClientName"), QStringLiteral("zelto"));
        report.add(QStringLiteral("ClientVersion"), QStringLiteral("5.93.0.1"));
        report.add(QStringLiteral("ActiveTabCaption"), QStringLiteral("Locate"));
        report.add(QStringLiteral("ActiveWindowCaption"), QStringLiteral("Vehicle 17"));
        report.add(QStringLiteral("Last_Logit"), QStringLiteral("Opened vehicle 17"));
        report.add(QStringLiteral("UserName"), QStringLiteral("alice"));
        report.add(QStringLiteral("UserDomain"), QStringLiteral("DOM"));
        report.add(QStringLiteral("Stack"), QString());
        report.add(QStringLiteral("Context"), context);
        // A caption longer than its column is cut, not refused.
        report.set(QStringLiteral("ActiveTabCaption"), QString(300, QLatin1Char('T')));
        // Returns after the barrier query, so the stored row can be read at once over the test's
        // own connection.
        sendOneWay(*m_client, Msg::ReportException, report);

        QSqlQuery row(m_db->connection());
        // Takes the newest report. The join with alice's user row lets the database compare the
        // user and pool ids, so the test needs no id of its own; both comparisons come back as
        // booleans in columns 8 and 9.
        QVERIFY(row.exec(QStringLiteral(
            "SELECT r.client_name, r.client_version, length(r.active_tab), r.active_window, r.last_trace, r.user_name, "
            "r.user_domain, r.context, r.app_user_id = u.id, r.pool_id = u.pool_id, r.client_address "
            "FROM app_error_reports r JOIN app_users u ON u.username = 'alice' ORDER BY r.id DESC LIMIT 1")));
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), QStringLiteral("zelto"));
        QCOMPARE(row.value(1).toString(), QStringLiteral("5.93.0.1"));
        // The caption was sent with 300 characters and is stored with 200.
        QCOMPARE(row.value(2).toInt(), 200);
        QCOMPARE(row.value(3).toString(), QStringLiteral("Vehicle 17"));
        QCOMPARE(row.value(4).toString(), QStringLiteral("Opened vehicle 17"));
        QCOMPARE(row.value(5).toString(), QStringLiteral("alice"));
        QCOMPARE(row.value(6).toString(), QStringLiteral("DOM"));
        QCOMPARE(row.value(7).toString(), context);
        QVERIFY(row.value(8).toBool());
        QVERIFY(row.value(9).toBool());
        // The client connects over loopback, and the port after the colon differs from run to run,
        // so only the start is compared.
        QVERIFY2(row.value(10).toString().startsWith(QLatin1String("127.0.0.1:")), qPrintable(row.value(10).toString()));

        const QString log = m_server->log();
        QVERIFY2(log.contains(QLatin1String("client error report")), qPrintable(log));
        // The log may say that a report came in, but the context goes to the table alone, since it
        // can hold a user's data.
        QVERIFY(!log.contains(QLatin1String("Secret-ctx-5a1e")));
    }

    void errorReportOutlivesTheClientsRollback()
    {
        const int before = m_db->value(QStringLiteral("SELECT count(*) FROM app_error_reports")).toInt();
        QVERIFY(m_client->transaction(FrameKind::TxBegin).error.isEmpty());
        // The report arrives while the client's transaction is open. It survives the rollback only
        // if the server writes it outside that transaction, and the count has to grow by exactly
        // one.
        sendOneWay(*m_client, Msg::ReportException, oneItem(QStringLiteral("Context"), QStringLiteral("inside")));
        QVERIFY(m_client->transaction(FrameKind::TxRollback).error.isEmpty());
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM app_error_reports")).toInt(), before + 1);
    }

    void whyStringBecomesASessionSetting()
    {
        sendOneWay(*m_client, Msg::WhyString, oneItem(QStringLiteral("WhyString"), QStringLiteral("Vehicle editor")));
        QCOMPARE(sessionSetting(*m_client, QStringLiteral("zelto.why")), QStringLiteral("Vehicle editor"));
        // The next text replaces it, quotes and all.
        sendOneWay(*m_client, Msg::WhyString, oneItem(QStringLiteral("WhyString"), QStringLiteral("Buyer's list")));
        QCOMPARE(sessionSetting(*m_client, QStringLiteral("zelto.why")), QStringLiteral("Buyer's list"));

        // A text given inside a transaction that is rolled back still holds afterwards.
        QVERIFY(m_client->transaction(FrameKind::TxBegin).error.isEmpty());
        // PostgreSQL takes back a setting made inside a transaction when that is rolled back. A
        // plain SET on the session's connection would therefore bring back the earlier text, and
        // the server must do more than that.
        sendOneWay(*m_client, Msg::WhyString, oneItem(QStringLiteral("WhyString"), QStringLiteral("Auction")));
        QVERIFY(m_client->transaction(FrameKind::TxRollback).error.isEmpty());
        QCOMPARE(sessionSetting(*m_client, QStringLiteral("zelto.why")), QStringLiteral("Auction"));

        // Each session has its own.
        const auto other = loggedInClient(*m_server);
        QCOMPARE(sessionSetting(*other, QStringLiteral("zelto.why")), QString());
    }

    void changePassword_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        // 0 means changed, 1 that the current password was wrong and 2 that the new one was
        // refused.
        QTest::addColumn<int>("result");
        QTest::newRow("wrong current password") << "Wrong-pw 1" << "New-password 2" << 1;
        QTest::newRow("empty new password") << "Erin-pw 1" << "" << 2;
        QTest::newRow("the user name") << "Erin-pw 1" << "erin" << 2;
        // Seven characters with a capital, a digit and a sign, so the length is what is left to
        // object to.
        QTest::newRow("too short") << "Erin-pw 1" << "Short7!" << 2;
        QTest::newRow("changed") << "Erin-pw 1" << "New-password 2" << 0;
    }

    void changePassword()
    {
        QFETCH(QString, current);
        QFETCH(QString, next);
        QFETCH(int, result);
        QString error;
        // The user is made anew for each row, so a change made by one row cannot decide the next
        // and the starting password is known.
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM app_users WHERE username = 'erin'")));
        QVERIFY2(AppServerProcess::createUser(*m_db, QStringLiteral("DOM"), QStringLiteral("erin"), QStringLiteral("Erin-pw 1"),
                                              QStringLiteral("Clerk"), true, &error) > 0,
                 qPrintable(error));
        // A server of its own gives the row a log of its own, which the checks at the end search
        // for passwords.
        AppServerProcess server(*m_db);
        QVERIFY2(server.start(), qPrintable(server.error()));
        {
            const auto client = loggedInClient(server, QStringLiteral("DOM\\erin"), QStringLiteral("Erin-pw 1"));
            ParamList params;
            // The two values go without names, so their order is what tells them apart: current
            // first, then new.
            params.fastAdd(current);
            params.fastAdd(next);
            const TestClient::Outcome answer = client->request(Msg::ChangePassword, params);
            // A refused change is an ordinary answer with a result code, not a request error.
            QVERIFY2(answer.error.isEmpty(), qPrintable(answer.error));
            QCOMPARE(answer.values.asInteger("Result"), qint64(result));
        }
        // Only a change lets the new password in, and then the old one no longer works.
        TestClient withNew(server);
        QCOMPARE(withNew.connectAndLogin(QStringLiteral("DOM\\erin"), QStringLiteral("New-password 2")), result == 0);
        TestClient withOld(server);
        QCOMPARE(withOld.connectAndLogin(QStringLiteral("DOM\\erin"), QStringLiteral("Erin-pw 1")), result != 0);

        // Stops the server before its log is read, so that nothing can still be written after the
        // search.
        QVERIFY(server.stop());
        const QString log = server.log();
        QVERIFY2(log.contains(QLatin1String("password change")), qPrintable(log));
        for (const QString &secret : {current, next}) {
            // Short texts are left out because finding them proves nothing: the empty string is
            // part of any text, and the user name given as new password may well be logged as a
            // name.
            if (secret.size() > 4)
                QVERIFY2(!log.contains(secret), qPrintable(secret));
        }
    }

    void uploadClientFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("plain") << "map.ini" << "map.ini";
        // Not refused but reduced to the last part of the path, which is then stored in the pool's
        // folder.
        QTest::newRow("climbing out") << "../../escape_map.ini" << "escape_map.ini";
        // Backslashes count as separators too, although the server's own paths use slashes.
        QTest::newRow("client path") << "C:\\Zelto\\Custom\\DOM\\12_map.ini" << "12_map.ini";
        QTest::newRow("hidden") << "../.hidden" << "";
        QTest::newRow("only a climb") << "../.." << "";
    }

    void uploadClientFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        // Each pool's files go to a folder of its own.
        const QDir shared(m_server->varPath() + QStringLiteral("/shared/DOM"));
        // The second is even because a DOS time counts in steps of two; with an odd one the
        // comparison of the file's date at the end would fail.
        const QDateTime date(QDate(2022, 5, 6), QTime(7, 8, 10));
        // The name is part of the content, so a file left by another row would not pass for this
        // one.
        const QByteArray content = "[Map]\nWidth=40\n" + name.toUtf8();
        ParamList params;
        // The first item holds the file's name and bytes, the second, without a name, its date.
        params.add(name, content);
        params.fastAdd(dosDateTime(date));
        const TestClient::Outcome answer = m_admin->request(Msg::UploadClientFile, params);
        QVERIFY2(answer.error.isEmpty(), qPrintable(answer.error));
        QCOMPARE(answer.values.asBoolean("Result"), !stored.isEmpty());
        // Nothing lands outside the shared folder.
        QVERIFY(!QFile::exists(m_server->varPath() + QStringLiteral("/escape_map.ini")));
        // The two places the climbing name could reach: taken from the pool's folder it leads to
        // the var folder, taken from the shared folder to the one above it.
        QVERIFY(!QFileInfo::exists(QDir(m_server->varPath()).filePath(QStringLiteral("../escape_map.ini"))));
        if (stored.isEmpty()) {
            QVERIFY2(m_server->log().contains(QLatin1String("refused")), qPrintable(m_server->log()));
            return;
        }
        QFile file(shared.filePath(stored));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        QCOMPARE(file.readAll(), content);
        QCOMPARE(QFileInfo(file).lastModified(), date);
    }

    void uploadWithoutAFileIsRefused()
    {
        ParamList params;
        // Same layout as a proper upload, only that the item with the bytes has no name to store
        // them under.
        params.fastAdd(QByteArray("no name"));
        params.fastAdd(dosDateTime(QDateTime::currentDateTime()));
        const TestClient::Outcome answer = m_admin->request(Msg::UploadClientFile, params);
        QVERIFY2(answer.error.isEmpty(), qPrintable(answer.error));
        // The default of true makes a missing "Result" fail as well, so the server has to say no
        // outright.
        QCOMPARE(answer.values.asBoolean("Result", true), false);
    }

    void ftpInfoIsEmptyByDefault()
    {
        // The shared server was started without any FTP setting. That is no error: the answer is
        // an empty list.
        const TestClient::Outcome answer =
            m_client->request(Msg::FtpInfo, oneItem(QStringLiteral("AppName"), QStringLiteral("zelto")));
        QVERIFY2(answer.error.isEmpty(), qPrintable(answer.error));
        QVERIFY(!answer.values.contains("FTPAddress"));
        QCOMPARE(answer.values.count(), 0);
    }

    void ftpInfoSendsTheSection_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::newRow("TLS") << true;
        QTest::newRow("plain TCP") << false;
    }

    void ftpInfoSendsTheSection()
    {
        QFETCH(bool, tls);
        // Settings are made before the start, and the transport is fixed when the server is
        // created, so the shared server cannot be used here.
        AppServerProcess server(*m_db, tls ? AppServerProcess::Transport::Tls : AppServerProcess::Transport::PlainTcp);
        server.setSetting(QStringLiteral("FTP/FTPAddress"), QStringLiteral("ftp.example.test"));
        server.setSetting(QStringLiteral("FTP/ClientPath"), QStringLiteral("/clients"));
        server.setSetting(QStringLiteral("FTP/FTPPassword"), QStringLiteral("Ftp-secret-9"));
        QVERIFY2(server.start(), qPrintable(server.error()));
        const auto client = loggedInClient(server);
        const TestClient::Outcome answer =
            client->request(Msg::FtpInfo, oneItem(QStringLiteral("AppName"), QStringLiteral("zelto")));
        QVERIFY2(answer.error.isEmpty(), qPrintable(answer.error));
        QCOMPARE(answer.values.asString("FTPAddress"), QStringLiteral("ftp.example.test"));
        QCOMPARE(answer.values.asString("ClientPath"), QStringLiteral("/clients"));
        // Over plain TCP the password is left out while the address and path still come, so a
        // client has to cope with its absence.
        QCOMPARE(answer.values.contains("FTPPassword"), tls);
        if (tls)
            QCOMPARE(answer.values.asString("FTPPassword"), QStringLiteral("Ftp-secret-9"));
        QVERIFY(!server.log().contains(QLatin1String("Ftp-secret-9")));
    }

    void everyServiceNeedsALogin()
    {
        TestClient client(*m_server);
        QVERIFY2(client.connectToServer(), qPrintable(client.error()));
        // This VIN decodes without complaint for a logged-in session, so the error can only come
        // from the missing login.
        QCOMPARE(client.request(Msg::DecodeVin, oneItem(QStringLiteral("VIN"), QStringLiteral("1HGCM82633A004352"))).error,
                 QStringLiteral("Not logged in"));
    }

    void loadZipCodes_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("outputPart");
        // One file with many cases: CRLF line ends, quoted fields, a state in lower case and an
        // empty county. 33801 is already in the table and counts as updated, 32801 and 59001 are
        // new, hence 2 added and 1 updated.
        QTest::newRow("new and changed rows")
            << QByteArray("zip,city,county,state\r\n33801,Lakeland North,Polk,fl\r\n\"32801\",\"Orlando\",\"Orange\",FL\r\n"
                          "59001,Absarokee,,MT\r\n")
            << true << "2 added, 1 updated";
        QTest::newRow("header in capitals") << QByteArray("ZIP,City,County,State\n10001,New York,New York,NY\n") << true
                                            << "1 added, 0 updated";
        QTest::newRow("wrong header") << QByteArray("zip,town,state\n10001,New York,NY\n") << false << "header";
        // The first line is taken as the header, so data without one is refused rather than losing
        // its first row unnoticed.
        QTest::newRow("no header") << QByteArray("10001,New York,New York,NY\n") << false << "header";
        QTest::newRow("bad ZIP") << QByteArray("zip,city,county,state\n1000A,New York,New York,NY\n") << false
                                 << "not a usable row";
        // Two different rows for one ZIP leave open which is right, so the file is refused instead
        // of letting the last one win.
        QTest::newRow("twice the same ZIP") << QByteArray("zip,city,county,state\n10001,A,B,NY\n10001,C,D,NY\n") << false
                                            << "more than once";
    }

    void loadZipCodes()
    {
        QFETCH(QByteArray, csv);
        QFETCH(bool, loaded);
        QFETCH(QString, outputPart);
        // A fresh database for each row: the counts below start from exactly the two rows inserted
        // next.
        TestDb db;
        REQUIRE_TESTDB(db);
        QVERIFY(db.exec(QStringLiteral("INSERT INTO zip_codes (zip, city, county, state) VALUES "
                                       "('33801', 'Lakeland', 'Polk', 'FL'), ('99501', 'Anchorage', NULL, 'AK')")));
        QTemporaryDir folder;
        // The space in the name is deliberate: it breaks a script that does not quote its
        // argument.
        QFile file(folder.filePath(QStringLiteral("zip codes.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(csv);
        file.close();

        QProcess script;
        // Points the script at this test's own database.
        script.setEnvironment(db.processEnvironment());
        // Puts error output and normal output into one stream, so the expected text is found
        // whichever of them the script uses.
        script.setProcessChannelMode(QProcess::MergedChannels);
        // The source folder has to be in the environment; the script is run from there.
        script.start(qEnvironmentVariable("ZELTO_SOURCE_DIR") + QStringLiteral("/scripts/load-zip-codes"), {file.fileName()});
        QVERIFY(script.waitForFinished(kHangMs));
        const QString output = QString::fromUtf8(script.readAll());
        QCOMPARE(script.exitCode() == 0, loaded);
        QVERIFY2(output.contains(outputPart), qPrintable(output));

        const int rows = db.value(QStringLiteral("SELECT count(*) FROM zip_codes")).toInt();
        // A refused file must leave the table untouched: still two rows, and 33801 still with its
        // old city.
        if (!loaded) {
            QCOMPARE(rows, 2);
            QCOMPARE(db.value(QStringLiteral("SELECT city FROM zip_codes WHERE zip = '33801'")).toString(),
                     QStringLiteral("Lakeland"));
            return;
        }
        QVERIFY(rows > 2);
        // Only the first row's file has this text, so the other accepted file is checked by its
        // row count alone.
        if (csv.contains("Lakeland North")) {
            // The file says "fl", and the table must hold "FL".
            QCOMPARE(db.value(QStringLiteral("SELECT city || '/' || state FROM zip_codes WHERE zip = '33801'")).toString(),
                     QStringLiteral("Lakeland North/FL"));
            // An empty county field becomes NULL, not an empty string.
            QVERIFY(db.value(QStringLiteral("SELECT county IS NULL FROM zip_codes WHERE zip = '59001'")).toBool());
            // Rows the file does not name stay as they were.
            QCOMPARE(db.value(QStringLiteral("SELECT city FROM zip_codes WHERE zip = '99501'")).toString(),
                     QStringLiteral("Anchorage"));
        }
    }
};

} // namespace tst_appserver_requests

QTEST_GUILESS_MAIN(tst_appserver_requests::TestAppServerRequests)
#include "tst_appserver_requests.moc"
