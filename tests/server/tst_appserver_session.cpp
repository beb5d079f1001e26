// The application server as a client meets it: TLS, logins, what is refused before a login,
// the session settings and wrapping, coded requests, bad input and operator commands.
#include "appserverprocess.h"
#include "common/daycount.h"
#include "common/messages.h"
#include "testclient.h"
#include "testdb.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>

#include <memory>

namespace tst_appserver_session {

namespace {

// The domain and the user's name are joined by one backslash; the doubled one in the source is C++
// escaping. The value matches the user alice that initTestCase creates in DOM, so a change to one
// needs a change to the other.
const QString kUser = QStringLiteral("DOM\\alice");
} // namespace

// Drives a real server process over the network and checks what a client gets back, with a second
// path straight to the database for facts the server could misreport. One database and one server
// are set up in initTestCase and shared. Tests that need their own settings, log, session count or
// restart start another AppServerProcess on the same database. Clients are made inside the tests,
// so no session state passes from one test to the next. A session a test expects to survive is
// proved usable with checkAlive.
class TestAppServerSession : public QObject
{
    Q_OBJECT

private:
    // Declared ahead of m_server because members are destroyed in reverse order: the server goes
    // before the database it was built on, even if cleanupTestCase has not run.
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;

    // A failed login is a warning here, not a test failure, because QVERIFY expands to a bare
    // return and cannot stand in a function that returns a value. The client comes back in either
    // case, never null, so callers may dereference it; a failed login then shows in the next check
    // on it.
    std::unique_ptr<TestClient> loggedInClient(AppServerProcess &server)
    {
        auto client = std::make_unique<TestClient>(server);
        if (!client->connectAndLogin(kUser, kPassword))
            qWarning("login failed: %s", qPrintable(client->error()));
        return client;
    }

    // Sends a query through the session and expects a computed value, so a pass needs the
    // connection, the login and the database behind them. A failed check returns from this helper
    // alone: the calling test is marked as failed but runs on.
    static void checkAlive(TestClient &client)
    {
        const TestClient::Query result = client.query(QStringLiteral("SELECT 41 + 1"));
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        // Both value(0) calls give an empty default when there is no row or no column, so a
        // missing result fails the comparison instead of reading out of range.
        QCOMPARE(result.rows.value(0).value(0), QVariant(qint64(42)));
    }

    // Builds the nine bytes that open a frame: the length, least significant byte first, then the
    // kind, then four zero bytes. The length does not count itself: header(5, kind) gives 05 00 00
    // 00, the kind and 00 00 00 00, which is complete with an empty body. No body is ever
    // appended, so a larger length announces bytes that do not come.
    static QByteArray header(quint32 length, FrameKind kind)
    {
        QByteArray bytes(4, '\0');
        qToLittleEndian(length, bytes.data());
        bytes.append(char(kind));
        bytes.append(4, '\0');
        return bytes;
    }

private Q_SLOTS:
    // QTest runs this once before the tests, and runs none of them if a check here fails. The
    // users have to exist before the login rows try them, and each differs from alice in the one
    // respect its row is about.
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QString error;
        QVERIFY2(AppServerProcess::createUser(*m_db, QStringLiteral("DOM"), QStringLiteral("alice"), kPassword,
                                              QStringLiteral("Clerk"), true, &error) > 0,
                 qPrintable(error));
        // The false makes bob a disabled user. His password is right, so a refusal can come from
        // nothing but that flag.
        QVERIFY2(AppServerProcess::createUser(*m_db, QStringLiteral("DOM"), QStringLiteral("bob"), kPassword,
                                              QStringLiteral("Clerk"), false, &error) > 0,
                 qPrintable(error));
        // Carol is a valid user, but in OTHER. The login test asks for DOM\carol, a name that does
        // not exist under that domain.
        QVERIFY2(AppServerProcess::createUser(*m_db, QStringLiteral("OTHER"), QStringLiteral("carol"), kPassword,
                                              QStringLiteral("Clerk"), true, &error) > 0,
                 qPrintable(error));
        // A user row without a role in the application.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO app_users (username, logindomain, password_hash) "
                                          "SELECT 'dave', 'DOM', password_hash FROM app_users WHERE username = 'alice'")));
        m_server = std::make_unique<AppServerProcess>(*m_db);
        m_server->setSetting(QStringLiteral("Server/CurrentVersion"), QStringLiteral("5.93.0.9"));
        m_server->setSetting(QStringLiteral("AlternateConnections/Backup"), QStringLiteral("host2:9205"));
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
    }

    // Runs even when initTestCase stopped early; reset() on an empty pointer does nothing.
    void cleanupTestCase()
    {
        // The server works on the database, so it has to be gone before the database object is.
        m_server.reset();
        m_db.reset();
    }

    void tlsHandshakeVerifiesTheCertificate()
    {
        TestClient client(*m_server);
        QVERIFY2(client.connectToServer(), qPrintable(client.error()));
        // fromPath returns a list. If the file cannot be read, value(0) is a null certificate,
        // which differs from the one the server presented, so the test fails rather than passing
        // on nothing.
        QCOMPARE(client.socket().peerCertificate(), QSslCertificate::fromPath(m_server->certificatePath()).value(0));
        // A socket without encryption reports UnknownProtocol, which is -1 and so fails this
        // comparison as well.
        QVERIFY(client.socket().sessionProtocol() >= QSsl::TlsV1_2);

        // Without the server's certificate as a trusted one the handshake fails.
        QSslSocket stranger;
        stranger.connectToHostEncrypted(QStringLiteral("127.0.0.1"), quint16(m_server->port()));
        // A mere timeout would also return false here. The check after it, that handshake errors
        // were recorded, shows that the certificate was what stopped the connection.
        QVERIFY(!stranger.waitForEncrypted(10'000));
        QVERIFY(!stranger.sslHandshakeErrors().isEmpty());
    }

    // Rows that vary the name carry the right password, so a refusal in them can come from nothing
    // but the name or the state of that user.
    void login_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("right password") << kUser << kPassword << true;
        // Domain and name are both matched without regard to case.
        QTest::newRow("names in other case") << QStringLiteral("dom\\ALICE") << kPassword << true;
        QTest::newRow("wrong password") << kUser << QStringLiteral("alice-pw 1") << false;
        QTest::newRow("empty password") << kUser << QString() << false;
        QTest::newRow("unknown user") << QStringLiteral("DOM\\mallory") << kPassword << false;
        QTest::newRow("disabled user") << QStringLiteral("DOM\\bob") << kPassword << false;
        QTest::newRow("user of another pool") << QStringLiteral("DOM\\carol") << kPassword << false;
        // Dave's row in app_users copies alice's password hash, so kPassword is right for him and
        // the lacking role is what remains to refuse him.
        QTest::newRow("no role in the application") << QStringLiteral("DOM\\dave") << kPassword << false;
        QTest::newRow("unknown domain") << QStringLiteral("NOPOOL\\alice") << kPassword << false;
        QTest::newRow("no domain") << QStringLiteral("alice") << kPassword << false;
        // The database would read the name only up to the NUL: no such name logs in.
        QTest::newRow("name with a NUL after it") << QString(kUser + QChar(0)) << kPassword << false;
        QTest::newRow("name with a tab in it") << QStringLiteral("DOM\\al\tice") << kPassword << false;
        // Blanks around the domain and around the name are dropped, unlike the tab inside a name
        // in the row before, which makes it a different name.
        QTest::newRow("blanks around the parts") << QStringLiteral(" DOM \\ alice ") << kPassword << true;
    }

    // Connects and logs in as two steps, where other tests use connectAndLogin, because the
    // verdict itself is what is checked here.
    void login()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        TestClient client(*m_server);
        QVERIFY2(client.connectToServer(), qPrintable(client.error()));
        ParamList macs;
        macs.fastAdd(QStringLiteral("00-11-22-33-44-55"));
        const LoginVerdict verdict = client.login(name, password, macs);
        QCOMPARE(verdict.accepted, accepted);
        if (!accepted) {
            // Every refusal reads the same, and the connection is not kept for another guess.
            QCOMPARE(verdict.message, QStringLiteral("Login failed"));
            QCOMPARE(verdict.details.asString("Refusal"), QStringLiteral("Password"));
            // Without this wait a server that refused the login but left the connection open would
            // pass.
            QVERIFY(client.waitForDisconnected());
            return;
        }
        QCOMPARE(verdict.details.asString("PoolCode"), QStringLiteral("DOM"));
        QCOMPARE(verdict.details.asString("Role"), QStringLiteral("Clerk"));
        // The database hands out these ids, so the test asks for no particular value, merely for
        // one that is set.
        QVERIFY(verdict.details.asInteger("UserId") > 0);
        QVERIFY(verdict.details.asInteger("PoolId") > 0);
        // An accepted verdict does not yet show that the session can reach the database; a query
        // does.
        checkAlive(client);
    }

    // The mode goes into the setting Server/Encryption as a number and must come back unchanged in
    // the session settings. The row with mode 2 combines encryption and compression, which shows
    // the order of the two layers on the wire.
    void sessionSettingsAndWrapping_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("compression");
        QTest::newRow("plain") << 0 << false;
        QTest::newRow("scrambled") << 1 << false;
        QTest::newRow("DES compressed") << 2 << true;
        QTest::newRow("AES") << 3 << false;
    }

    void sessionSettingsAndWrapping()
    {
        QFETCH(int, mode);
        QFETCH(bool, compression);
        // The settings differ from row to row, so each row starts its own server and hands it the
        // settings before start().
        AppServerProcess server(*m_db);
        server.setSetting(QStringLiteral("Server/Encryption"), QString::number(mode));
        server.setSetting(QStringLiteral("Server/Compression"), compression ? QStringLiteral("true") : QStringLiteral("false"));
        server.setSetting(QStringLiteral("Server/CurrentVersion"), QStringLiteral("5.93.0.9"));
        server.setSetting(QStringLiteral("AlternateConnections/Backup"), QStringLiteral("host2:9205"));
        QVERIFY2(server.start(), qPrintable(server.error()));
        TestClient client(server);
        QVERIFY2(client.connectAndLogin(kUser, kPassword), qPrintable(client.error()));

        const SessionSettings &settings = client.sessionSettings();
        QCOMPARE(settings.encryptionMode, mode);
        QCOMPARE(settings.compressionOn, compression);
        QCOMPARE(settings.currentVersion, QStringLiteral("5.93.0.9"));
        // The part of the setting's key after the slash becomes the name and its value the
        // address: AlternateConnections/Backup gives the pair Backup and host2:9205.
        QCOMPARE(parseAlternateConnections(settings.alternateConnections).value(0),
                 std::make_pair(QStringLiteral("Backup"), QStringLiteral("host2:9205")));
        // Day counts are in days, so 1.0 / 24 / 60 is one minute, about 0.0007. That leaves room
        // for the login itself between the two readings of the clock.
        QVERIFY(qAbs(settings.connectTime - toDayCount(QDateTime::currentDateTime())) < 1.0 / 24 / 60);

        // After the acknowledgement every answer is wrapped as agreed, and still opens.
        const TestClient::Query result = client.query(QStringLiteral("SELECT repeat('wrapped ', 200)"));
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        // "wrapped " has 8 characters with its blank, and 8 * 200 = 1600. Text this repetitive is
        // also well worth compressing.
        QCOMPARE(result.rows.value(0).value(0).toString().size(), 1600);
        const QByteArray wire = client.lastWireBody();
        // Encryption is the outer layer. With mode 2 and compression on, the body has to begin
        // with the encryption marker, and the compression marker is not looked for; it can be seen
        // at the start only when nothing is encrypted.
        if (mode == 0 && !compression)
            QVERIFY(!wire.startsWith(kEncryptedMarker) && !wire.startsWith(kCompressedMarker));
        else if (mode == 0)
            QVERIFY(wire.startsWith(kCompressedMarker));
        else
            QVERIFY(wire.startsWith(kEncryptedMarker));
    }

    // Both parts use one connection, and their order matters: the ping leaves it open, while the
    // refused request ends it.
    void nothingButLoginBeforeAcceptance()
    {
        TestClient client(*m_server);
        QVERIFY2(client.connectToServer(), qPrintable(client.error()));
        // Counted through the test's own database access, before and after, so that the proof that
        // nothing was deleted does not depend on the server.
        const int pools = m_db->value(QStringLiteral("SELECT count(*) FROM pl_pool")).toInt();

        // A ping is answered with the heartbeat message under its own request id.
        const std::optional<Frame> pong = client.waitFor(client.send(FrameKind::Ping, {}));
        QVERIFY(pong);
        QCOMPARE(pong->kind, FrameKind::CodedMessage);
        QCOMPARE(CodedMessage::decode(pong->body).number, Msg::Heartbeat);

        // Any request before a login is told so and ends the connection.
        QCOMPARE(client.exec(QStringLiteral("DELETE FROM pl_pool")).error, QStringLiteral("Not logged in"));
        QVERIFY(client.waitForDisconnected());
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM pl_pool")).toInt(), pools);
    }

    // Bob is disabled, so his login could not succeed in any case. That the answer is "Already
    // logged in", and not "Login failed", shows that the state of the session decides before the
    // name and password do. The session stays open, unlike one whose first login is refused.
    void secondLoginIsRefused()
    {
        const auto client = loggedInClient(*m_server);
        const std::optional<Frame> answer = client->waitFor(
            client->send(FrameKind::Login, LoginRequest{QStringLiteral("DOM\\bob"), kPassword, {}, {}, {}}.encode()));
        QVERIFY(answer);
        QCOMPARE(answer->kind, FrameKind::Error);
        QCOMPARE(decodeTextBody(answer->body), QStringLiteral("Already logged in"));
        checkAlive(*client);
    }

    void serverTimeIsUtc()
    {
        const auto client = loggedInClient(*m_server);
        const TestClient::Outcome answer = client->request(Msg::ServerTime);
        QVERIFY2(answer.error.isEmpty(), qPrintable(answer.error));
        // Takes the date and time of the UTC clock but builds a QDateTime without a time zone from
        // them, so both sides are compared as bare clock readings. On a machine two hours ahead of
        // UTC, a server answering in local time would be off by 2 / 24, about 0.083, against an
        // allowance of 0.0007.
        const QDateTime utcWall(QDateTime::currentDateTimeUtc().date(), QDateTime::currentDateTimeUtc().time());
        QVERIFY(qAbs(answer.values.at(0).toDayCount() - toDayCount(utcWall)) < 1.0 / 24 / 60);
        QCOMPARE(answer.values.at(0).type(), ParamType::DateTime);
    }

    void everyCatalogueNumberIsRouted_data()
    {
        // QTest insists that a streamed value has the type of its column, which is why the single
        // rows below cast their number to int.
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("error"); // what an empty request gets; empty: an answer
        // These numbers accept a request without parameters and answer it, so the expected error
        // is empty.
        for (int number : {Msg::DecodeVin, Msg::ReportException, Msg::ServerTime, Msg::ChangePassword, Msg::WhyString,
                           Msg::FtpInfo, Msg::SessionAck,
                           Msg::AddStoredFile, Msg::AddStoredDocuments, Msg::DeleteStoredFile, Msg::GetStoredFiles,
                           Msg::ListStoredFiles, Msg::CopyStoredFiles, Msg::RequestSharedFiles, Msg::ToolFileList})
            QTest::addRow("%d", number) << number << QString();
        // This server has no release folder.
        QTest::addRow("%d", Msg::UpdateExecutable) << int(Msg::UpdateExecutable) << QStringLiteral("no program update on this server");
        QTest::addRow("%d", Msg::RequestToolFiles) << int(Msg::RequestToolFiles) << QStringLiteral("no such tool");
        QTest::addRow("%d", Msg::UploadClientFile) << int(Msg::UploadClientFile)
                                                   << QStringLiteral("Only administrators may upload files for the pool");
        // A clerk's session burner is refused (administrators: tst_appserver_monitors).
        for (int number : {Msg::SessionBurner, Msg::SessionBurner2})
            QTest::addRow("%d", number) << number << QStringLiteral("The session burner is for administrators only");
        // The text ends after the colon and the blank because the request brings no ZIP that could
        // be quoted there.
        QTest::addRow("%d", Msg::DecodeZip) << int(Msg::DecodeZip) << QStringLiteral("Cannot decode ZIP: ");
        QTest::addRow("%d", Msg::ResetPassword) << int(Msg::ResetPassword)
                                                << QStringLiteral("Only administrators may reset passwords");
    }

    // Sends the number twice, first as a request that must be answered, then with request id 0,
    // which asks for no answer. The query at the end shows that the second form neither closed the
    // session nor disturbed the answer to the next request.
    void everyCatalogueNumberIsRouted()
    {
        QFETCH(int, number);
        QFETCH(QString, error);
        const auto client = loggedInClient(*m_server);
        const TestClient::Outcome answer = client->request(number);
        QCOMPARE(answer.error, error);
        // The one-way form is dropped without an answer and the session goes on.
        client->send(FrameKind::CodedParamList, CodedParams{number, {}}.encode(), 0);
        checkAlive(*client);
    }

    // The answer names the number it could not place. After a login this does not cost the
    // connection, whereas before one any request does.
    void unknownNumberIsAnError()
    {
        const auto client = loggedInClient(*m_server);
        QCOMPARE(client->request(1234).error, QStringLiteral("1234: unknown request"));
        checkAlive(*client);
    }

    void malformedBodyIsAnErrorAndTheSessionGoesOn()
    {
        const auto client = loggedInClient(*m_server);
        // The size 6 has to be given, since a QByteArray made from the bare literal would stop at
        // the first NUL and hold one byte. Read in the byte order of the frame header, the first
        // four bytes say 5, but two bytes follow. The frame around the body is well formed, so the
        // server can find the start of the next one and go on.
        const std::optional<Frame> answer = client->waitFor(client->send(FrameKind::SqlQuery, QByteArray("\x05\0\0\0ab", 6)));
        QVERIFY(answer);
        QCOMPARE(answer->kind, FrameKind::Error);
        QVERIFY(decodeTextBody(answer->body).startsWith(QLatin1String("Malformed request")));
        checkAlive(*client);
    }

    // With overTls false the bytes take the place of the handshake; with true they follow a
    // completed handshake, still before any login.
    void badInputClosesOnlyThatConnection_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("overTls");
        QTest::newRow("garbage instead of a TLS handshake") << QByteArray("GET / HTTP/1.0\r\n\r\n") << false;
        QTest::newRow("random bytes instead of a TLS handshake") << QByteArray(300, '\xA7') << false;
        // The length announces almost 4 GiB and nothing follows it, so the server has to decide on
        // the header alone.
        QTest::newRow("oversized length") << header(0xFFFFFFF0u, FrameKind::SqlQuery) << true;
        // The kind and the four bytes after it already make five, so a length of 2 cannot be
        // right.
        QTest::newRow("length shorter than a header") << header(2, FrameKind::Ping) << true;
        QTest::newRow("unknown frame kind") << header(5, FrameKind(0x7F)) << true;
        // Login is the kind of frame expected at this point, which leaves the announced 8 MiB as
        // the reason to close.
        QTest::newRow("large frame before login") << header(8 * 1024 * 1024, FrameKind::Login) << true;
    }

    void badInputClosesOnlyThatConnection()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, overTls);
        // Logged in before the bad bytes go out, to show that an existing session is untouched.
        // The newcomer at the end shows that the server still takes new ones.
        const auto bystander = loggedInClient(*m_server);
        checkAlive(*bystander);

        if (overTls) {
            TestClient attacker(*m_server);
            QVERIFY2(attacker.connectToServer(), qPrintable(attacker.error()));
            attacker.sendRaw(bytes);
            QVERIFY(attacker.waitForDisconnected());
        } else {
            QTcpSocket attacker;
            attacker.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_server->port()));
            QVERIFY(attacker.waitForConnected(kHangMs));
            attacker.write(bytes);
            attacker.flush();
            // Reads and drops whatever the server sends before it closes. The loop ends when the
            // connection does, or when nothing arrives within kHangMs; in that second case the
            // socket is still connected and the next check fails.
            while (attacker.state() == QAbstractSocket::ConnectedState && attacker.waitForReadyRead(kHangMs))
                attacker.readAll();
            QCOMPARE(attacker.state(), QAbstractSocket::UnconnectedState);
        }
        checkAlive(*bystander);
        const auto newcomer = loggedInClient(*m_server);
        checkAlive(*newcomer);
    }

    void operatorCommandsReachLoggedInSessions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        // The message goes out quoted, so that a client reads it whole however many blanks it holds.
        QTest::newRow("broadcast") << QStringList{"broadcast", "Closing at noon,60,2"} << int(FrameKind::Broadcast) << 0
                                   << QStringLiteral("\"Closing at noon\",60,2");
        // The commands without a text leave the last column empty, which the test takes as nothing
        // to compare.
        QTest::newRow("pause") << QStringList{"pause"} << int(FrameKind::CodedMessage) << int(Msg::Pause) << QString();
        QTest::newRow("resume") << QStringList{"resume"} << int(FrameKind::CodedMessage) << int(Msg::Resume) << QString();
        QTest::newRow("redirect") << QStringList{"redirect", "host2:9205"} << int(FrameKind::CodedMessage) << int(Msg::Redirect)
                                  << QStringLiteral("host2:9205");
        QTest::newRow("end of work") << QStringList{"end-of-work"} << int(FrameKind::CodedMessage) << int(Msg::EndOfWork) << QString();
    }

    void operatorCommandsReachLoggedInSessions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, kind);
        QFETCH(int, number);
        QFETCH(QString, text);
        // The command reports how many sessions it reached, and the test expects exactly 2. A
        // server of its own keeps sessions of other tests out of that count.
        AppServerProcess server(*m_db);
        QVERIFY2(server.start(), qPrintable(server.error()));
        const auto first = loggedInClient(server);
        const auto second = loggedInClient(server);
        // Connected but not logged in: it must be neither counted nor sent anything.
        TestClient anonymous(server);
        QVERIFY(anonymous.connectToServer());

        const AppServerProcess::CommandResult result = server.command(arguments);
        QVERIFY2(result.exitCode == 0, qPrintable(result.output));
        QVERIFY2(result.output.contains(QLatin1String("sent to 2 session(s)")), qPrintable(result.output));
        for (TestClient *client : {first.get(), second.get()}) {
            const std::optional<Frame> frame = client->waitForOneWay();
            QVERIFY(frame);
            QCOMPARE(int(frame->kind), kind);
            if (frame->kind == FrameKind::Broadcast) {
                QCOMPARE(decodeTextBody(frame->body), text);
            } else {
                const CodedMessage message = CodedMessage::decode(frame->body);
                QCOMPARE(message.number, number);
                if (!text.isEmpty())
                    QCOMPARE(message.text, text);
            }
        }
        // Both logged-in sessions have their frame by now, so a short wait is enough to notice one
        // that went to this connection too.
        QVERIFY(!anonymous.waitForOneWay(300));
    }

    void operatorCommandErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("redirect without port") << QStringList{"redirect", "host2"};
        // 99999 lies above 65535, the highest port there is.
        QTest::newRow("redirect with a bad port") << QStringList{"redirect", "host2:99999"};
        QTest::newRow("broadcast without text") << QStringList{"broadcast"};
        QTest::newRow("unknown command") << QStringList{"reboot"};
    }

    void operatorCommandErrors()
    {
        QFETCH(QStringList, arguments);
        // The shared server is running, so a failure comes from the arguments and not from the
        // lack of a server to talk to.
        const AppServerProcess::CommandResult result = m_server->command(arguments);
        QVERIFY2(result.exitCode != 0, qPrintable(result.output));
    }

    void operatorSocketIsPrivate()
    {
        const QFile::Permissions permissions = QFile::permissions(m_server->varPath() + QStringLiteral("/appserver.sock"));
        // Qt reports the owner's rights and those of the current user separately, so both pairs
        // are masked out. Any bit left over, such as one for the group, for others or for
        // execution, fails the test.
        QCOMPARE(permissions & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser), QFile::Permissions());

        // Never started, so the command finds nobody to talk to and has to say so with exit code
        // 1.
        AppServerProcess nowhere(*m_db);
        const AppServerProcess::CommandResult result = nowhere.command({QStringLiteral("pause")});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.output.contains(QLatin1String("no server")), qPrintable(result.output));
    }

    void logTellsSessionsAndKeepsSecrets()
    {
        AppServerProcess server(*m_db);
        // The sessions below live in an inner block, so both clients are gone before stop(), and
        // the log is read after that, when the start and end of a session can both be in it.
        QVERIFY2(server.start(), qPrintable(server.error()));
        {
            const auto client = loggedInClient(server);
            ParamList params;
            params.add(QStringLiteral("secret"), QStringLiteral("ParameterValue-7f3a"));
            // The cast has to fail, because PostgreSQL quotes the offending value in its own error
            // message. That is the easiest way for a parameter's value to slip into the log.
            QVERIFY(!client->query(QStringLiteral("SELECT CAST(:secret AS integer)"), params).error.isEmpty());
            TestClient guesser(server);
            QVERIFY(guesser.connectToServer());
            QVERIFY(!guesser.login(kUser, QStringLiteral("Guess-91c2")).accepted);
        }
        QVERIFY(server.stop());
        const QString log = server.log();
        QVERIFY2(log.contains(QLatin1String("session start 127.0.0.1:")), qPrintable(log));
        QVERIFY2(log.contains(QLatin1String("DOM\\alice")), qPrintable(log));
        QVERIFY2(log.contains(QLatin1String("pool=DOM")), qPrintable(log));
        QVERIFY2(log.contains(QLatin1String("macs=")), qPrintable(log));
        QVERIFY2(log.contains(QLatin1String("session end 127.0.0.1:")), qPrintable(log));
        // The log names the true reason, which the client is not told: it gets the same "Login
        // failed" for each refusal.
        QVERIFY2(log.contains(QLatin1String("login refused (wrong password)")), qPrintable(log));
        for (const QString &secret : {kPassword, QStringLiteral("Guess-91c2"), QStringLiteral("ParameterValue-7f3a")})
            QVERIFY2(!log.contains(secret), qPrintable(secret));
    }

    void restartKeepsThePort()
    {
        AppServerProcess server(*m_db);
        QVERIFY2(server.start(), qPrintable(server.error()));
        // Read before the restart, since afterwards port() speaks for the new process.
        const int port = server.port();
        const auto before = loggedInClient(server);
        QVERIFY(server.restart());
        QCOMPARE(server.port(), port);
        // The old session ended with the old process; a new one works.
        QVERIFY(before->waitForDisconnected());
        const auto after = loggedInClient(server);
        checkAlive(*after);
    }
};

} // namespace tst_appserver_session

// Supplies a main() with a QCoreApplication, so the tests run without a display. The .moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_appserver_session::TestAppServerSession)
#include "tst_appserver_session.moc"
