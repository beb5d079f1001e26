// The client's connection to the application server, against an in-process server speaking the
// protocol over plain TCP: connect parameters, session settings, calls that wait, server
// errors, the reconnect state machine, redirects, pause, broadcasts, end of work and the resend
// of an interrupted statement.
#include "testwaits.h"
#include "frame/connection/astaclientsocket.h"
#include "frame/connection/modalresult.h"
#include "frame/connection/qxapplication.h"
#include "frame/connection/timerdialog.h"
#include "frame/connection/waiting.h"
#include "frame/datamodule/dmmain.h"
#include "common/daycount.h"
#include "fakeappserver.h"
#include "common/messages.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"
#include "frame/startup/startupsettings.h"
#include "frame/startup/zeltoapplication.h"
#include "testdatamodules.h"
#include "frame/ucl/commatext.h"
#include "frame/ucl/ucl.h"
#include "common/zexception.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace tst_connection {

namespace {

// What the application-wide handler was given (exceptions of event handlers end up there).
QStringList &handledErrors()
{
    // Created on first use and shared by the whole program: the handler installed in main()
    // appends to it, init() empties it before each test, and redirectText() reads it.
    static QStringList errors;
    return errors;
}

// The data module with the program's end and the update routines recorded instead of run.
// Records which update hooks the routing reached.
class TestDm : public ConnectionDm
{
public:
    using ConnectionDm::ConnectionDm;
    // Message numbers of the hooks that ran, in order. codedListRouting() compares this list with
    // the one its data row expects.
    QList<int> updateCalls;

    void UpdateExecutable() override
    {
        updateCalls << Msg::UpdateOffer;
        // Ends the update in the same call, since nothing is downloaded here. Left pending, the
        // module would go on treating an update as under way, and codedListRouting() expects
        // UpdatePending to be false.
        EndUpdatePending();
    }
    void RequestSharedFiles() override
    {
        updateCalls << Msg::SharedFileOffer;
        EndUpdatePending();
    }
    // The three hooks that take files only note their number: they belong to files that have
    // arrived, not to an offer that opens an update.
    void SaveBinaryUpdate(const ParamList &) override { updateCalls << Msg::UpdateFiles; }
    void SaveSharedFiles(const ParamList &) override { updateCalls << Msg::SharedFiles; }
    void SaveToolFiles(const ParamList &) override { updateCalls << Msg::ToolFiles; }
};

// A program update that asks the server for its FTP information, as the update does when the
// offer has no HTTP address; what the module knew when the update was done.
class FtpInfoUpdateDm : public ConnectionDm
{
public:
    using ConnectionDm::ConnectionDm;
    QString ftpAddressSeen;
    // -1 means the update never reached its end, which keeps that case apart from the expected 0
    // of a program not yet logged in.
    int appIdAtUpdateEnd = -1;

    void UpdateExecutable() override
    {
        // Returns only when the server has answered, and events run meanwhile. The login verdict
        // can therefore arrive inside this call, which is the situation
        // verdictDuringUpdateRequest() sets up.
        QueryFtpInfo();
        ftpAddressSeen = FtpAddress;
        // Read before EndUpdatePending(), because the held session may open as soon as the update
        // is declared over.
        appIdAtUpdateEnd = qxApplication().AppId;
        EndUpdatePending();
    }
    // Lets a timer of the test break off the connecting from outside the class.
    void GiveUp() { StopConnecting(); }
};

// Status panel writes as "panel:text", in order.
QStringList *recordStatus(TdmMainBASE &dm)
{
    // The list belongs to the data module and is deleted with it. Callers neither delete the
    // pointer nor read it once the module is gone.
    auto *texts = new QStringList;
    QObject::connect(&dm, &TdmMainBASE::statusPanelText, &dm,
                     [texts](int panel, const QString &text) { *texts << QString::number(panel) + u':' + text; });
    QObject::connect(&dm, &QObject::destroyed, [texts] { delete texts; });
    return texts;
}

QString lost()
{
    return QStringLiteral("0:Connection lost... Waiting for reconnect...");
}

QString attemptFailed(int n)
{
    // attemptFailed(2), for example, gives the text with "(Attempt #2 failed)". The leading "0:"
    // is the panel number that recordStatus() puts in front.
    return QStringLiteral("0:Connection lost... Waiting for reconnect (Attempt #%1 failed)...").arg(n);
}

QStringList macLines()
{
    const QString macs = GetMacAddresses();
    // Splitting an empty string would give one empty entry rather than none, and
    // connectParameters() would then expect a login item for an address that does not exist.
    return macs.isEmpty() ? QStringList() : macs.split(QStringLiteral("\r\n"));
}

// A data module that connects to the server, with a quick reconnect timer.
std::unique_ptr<TestDm> makeDm(const FakeAppServer &server)
{
    // Host and port have to be in place before the module is created: no test tells it to connect,
    // it does so by itself.
    SetServerHost(QStringLiteral("127.0.0.1"));
    SetServerPortText(QString::number(server.port()));
    auto dm = std::make_unique<TestDm>();
    // 50 ms keeps the silent attempts short. busyServerIsTriedAgainWhenItSays() also relies on
    // this number when it checks that the usual pause is restored.
    dm->tmrReconnect->setInterval(50);
    return dm;
}

// A fake server with a data module logged in to it.
struct Session
{
    // Members are destroyed in reverse order: the spy goes first, then the module whose socket it
    // watches, and the server last, so the client never outlives its server.
    FakeAppServer server;
    std::unique_ptr<TestDm> dm;
    std::unique_ptr<QSignalSpy> verdicts;

    // References to the session's members, so that a test can unpack them with a structured
    // binding. They are valid only while the Session lives, and parts() needs a successful start()
    // because it dereferences verdicts.
    struct Parts
    {
        FakeAppServer &server;
        std::unique_ptr<TestDm> &dm;
        QSignalSpy &verdicts;
    };

    // Listens, creates the data module and waits for its first verdict.
    bool start()
    {
        if (!server.listen())
            return false;
        dm = makeDm(server);
        // Attached after the module exists, yet in time for the first verdict: the server lives in
        // this same thread and cannot answer until the wait below runs the event loop.
        verdicts = std::make_unique<QSignalSpy>(dm->AstaClient, &TAstaClientSocket::loginAttempt);
        return WaitUntil([this] { return verdicts->count() >= 1; });
    }
    Parts parts() { return {server, dm, *verdicts}; }
};

} // namespace

class TestConnection : public QObject
{
    Q_OBJECT

private:
    // Waits until the data module has handled its n-th verdict.
    // A reconnect comes after the six seconds of the reconnect timer, a redirect's way back after
    // several of them: the wait is for the event, however long a busy machine takes.
    static bool waitVerdicts(QSignalSpy &verdicts, int n)
    {
        // Counts are cumulative from the spy's creation, so n is 2 for the first reconnect after a
        // login and 3 for the one after that.
        return WaitUntil([&] { return verdicts.count() >= n; });
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Has to come before the first call of AppIniFileName(), so that a standard path asked for
        // from here on is the test one and not the user's.
        QStandardPaths::setTestModeEnabled(true);
        QFile::remove(AppIniFileName());
        QSettings ini(AppIniFileName(), QSettings::IniFormat);
        // FakeAppServer is a plain QTcpServer, so a client starting TLS would never get as far as
        // a login.
        ini.setValue(QStringLiteral("UseTLS"), 0);
        // Writes the file now, which makes status() report a failed write and lets the client read
        // the value through its own QSettings object.
        ini.sync();
        QCOMPARE(ini.status(), QSettings::NoError);
    }

    void cleanupTestCase()
    {
        QFile::remove(AppIniFileName());
    }

    void init()
    {
        // Qt runs init() before every test function and every data row. The values set here are
        // program-wide: a login changes AppId and a redirect changes the server and its alternate,
        // so each test would otherwise start from what the last one left.
        qxApplication().AppId = 0;
        SetAppVersion(QStringLiteral("5.93.00"));
        SetLoginIdentity(QStringLiteral("demo"), QStringLiteral("jsmith"));
        SetLoginPassword(QStringLiteral("s3cret"));
        SetAlternateServer(QString(), 0);
        handledErrors().clear();
    }

    void connectParameters()
    {
        Session session;
        QVERIFY(session.start());
        auto [server, dm, verdicts] = session.parts();

        QCOMPARE(server.logins.size(), 1);
        const LoginRequest login = server.logins.first();
        // Both parts given to SetLoginIdentity() in init() travel as one name, joined by a
        // backslash.
        QCOMPARE(login.userName, QStringLiteral("demo\\jsmith"));
        QCOMPARE(login.password, QStringLiteral("s3cret"));
        QCOMPARE(login.appName, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        QCOMPARE(login.appVersion, QStringLiteral("5.93.00"));
        const QStringList macs = macLines();
        // A machine without any address sends no items at all; with two, the names must be
        // FastAdd0 and FastAdd1 in the order GetMacAddresses() lists them.
        QCOMPARE(login.params.count(), macs.size());
        for (int i = 0; i < macs.size(); ++i) {
            QCOMPARE(login.params.at(i).name(), QStringLiteral("FastAdd%1").arg(i));
            QCOMPARE(login.params.asString(i), macs.at(i));
        }
        // init() set this to 0, so the 4 comes from the accepted login.
        QCOMPARE(qxApplication().AppId, 4);
        QCOMPARE(dm->LoginAttempts(), 0);

        // A reconnect announces the same addresses, not the list grown by a second copy.
        server.dropClients();
        QVERIFY(waitVerdicts(verdicts, 2));
        QCOMPARE(server.logins.size(), 2);
        QCOMPARE(server.logins.at(1).params, login.params);
        QCOMPARE(server.logins.at(1).userName, login.userName);
    }

    void keepAlivePings()
    {
        FakeAppServer server;
        QVERIFY(server.listen());
        auto dm = makeDm(server);
        // Set before the event loop runs for the first time, so the short interval is already
        // there when the login succeeds.
        dm->AstaClient->KeepAliveInterval = 30;
        ModalWatcher watcher;
        QSignalSpy verdicts(dm->AstaClient, &TAstaClientSocket::loginAttempt);
        QVERIFY(waitVerdicts(verdicts, 1));
        // The server answers each ping with -999, which changes nothing.
        WAIT_VERIFY(server.pings >= 3);
        QVERIFY(dm->AstaClient->Active());
        // Had the -999 answers been taken for something to tell the user, the watcher would have
        // noted a box here.
        QVERIFY(watcher.texts.isEmpty());
        QCOMPARE(dm->terminations, 0);
    }

    void sessionSettings_data()
    {
        // Each row is one encryption mode with or without compression. The name describes the row
        // in the test log; only the two values reach the code.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("compress");
        QTest::newRow("scrambled") << 1 << false;
        QTest::newRow("DES compressed") << 2 << true;
        QTest::newRow("AES compressed") << 3 << true;
        QTest::newRow("none") << 0 << false;
    }

    void sessionSettings()
    {
        QFETCH(int, mode);
        QFETCH(bool, compress);
        {
            QSettings ini(AppIniFileName(), QSettings::IniFormat);
            // An entry from an earlier session. The key list checked further down holds just Main
            // and Backup, so the client must replace the whole group and not merely add to it. The
            // surrounding block destroys this QSettings, and so writes the file, before the client
            // touches it.
            ini.setValue(QStringLiteral("AlternateConnections/Stale"), QStringLiteral("10.9.9.9:9201"));
        }
        FakeAppServer server;
        QVERIFY(server.listen());
        SessionSettings settings;
        settings.compressionOn = compress;
        // The time has milliseconds so that the comparison of ConnectTime below also notices a
        // loss of precision on the way.
        settings.connectTime = toDayCount(QDateTime(QDate(2024, 1, 31), QTime(14, 25, 1, 123)));
        settings.encryptionMode = mode;
        settings.currentVersion = QStringLiteral("5.94.00");
        settings.alternateConnections = QStringLiteral("Main=10.0.0.1:9201\nBackup=10.0.0.2:9202");
        // Set before the client is created, because the server looks at it while it answers the
        // login.
        server.settingsAfterLogin = settings;
        auto dm = makeDm(server);

        // The acknowledgement goes out as a one-way 4001 with COMPRESSION alone.
        WAIT_VERIFY(!server.codedLists.isEmpty());
        const CodedParams ack = server.codedLists.first();
        QCOMPARE(ack.number, Msg::SessionAck);
        QCOMPARE(ack.params.count(), 1);
        // The acknowledgement is the point where the server marks the payload as acknowledged, so
        // its content decides how later bodies are wrapped.
        QCOMPARE(ack.params.at(0).name(), QStringLiteral("COMPRESSION"));
        QCOMPARE(ack.params.asBoolean(0), compress);

        QCOMPARE(dm->EncryptionMode, mode);
        QCOMPARE(dm->CompressionOn, compress);
        QCOMPARE(dm->ConnectTime, settings.connectTime);
        QCOMPARE(dm->CurrentVersion, QStringLiteral("5.94.00"));
        QCOMPARE(dm->AstaClient->payloadState().mode, mode);

        QSettings ini(AppIniFileName(), QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("AlternateConnections"));
        // Exactly two keys: the entry named Stale is gone, and each line of the settings text has
        // become one key with its address as value.
        QCOMPARE(ini.childKeys(), (QStringList{QStringLiteral("Backup"), QStringLiteral("Main")}));
        QCOMPARE(ini.value(QStringLiteral("Main")).toString(), QStringLiteral("10.0.0.1:9201"));
        QCOMPARE(ini.value(QStringLiteral("Backup")).toString(), QStringLiteral("10.0.0.2:9202"));
        ini.endGroup();

        // From now on the server wraps its answers as agreed; a large answer reads back whole.
        server.onRequest = [](int, const ParamList &params) {
            ParamList answer;
            // "Lot 42; " has 8 characters, so the echo is 4000 characters long and repetitive,
            // which gives the compressing rows something to compress.
            answer.add(QStringLiteral("Echo"), params.asString("Text").repeated(500));
            return answer;
        };
        ParamList question;
        question.add(QStringLiteral("Text"), QStringLiteral("Lot 42; "));
        // Checks both directions at once: the server has to unwrap the question to build the echo,
        // and the client has to unwrap the answer to compare it.
        const ParamList answer = dm->AstaClient->SendGetCodedParamList(Msg::DecodeZip, question);
        QCOMPARE(answer.asString("Echo"), QStringLiteral("Lot 42; ").repeated(500));
    }

    void callsWaitWhileEventsRun()
    {
        FakeAppServer server;
        QVERIFY(server.listen());
        // Long enough for the 20 ms ticker to fire up to about fifteen times while the call waits.
        // The login verdict is sent directly and is not held up by it.
        server.answerDelayMs = 300;
        server.onRequest = [](int number, const ParamList &) {
            ParamList answer;
            // Returning the request's own number shows that the answer belongs to this call.
            answer.fastAdd(number);
            return answer;
        };
        auto dm = makeDm(server);
        QSignalSpy verdicts(dm->AstaClient, &TAstaClientSocket::loginAttempt);
        QVERIFY(waitVerdicts(verdicts, 1));

        int ticks = 0;
        QTimer ticker;
        ticker.setInterval(20);
        // Counts only when events are processed. A call that blocked the thread would leave it at
        // 0, and would also never be answered, since the server runs on the same event loop.
        connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
        ticker.start();
        const ParamList answer = dm->AstaClient->SendGetCodedParamList(Msg::ServerTime, {});
        ticker.stop();
        QCOMPARE(answer.asInteger(0), qint64(Msg::ServerTime));
        // Five of roughly fifteen possible ticks are enough, which leaves room for a slow machine.
        QVERIFY2(ticks >= 5, qPrintable(QStringLiteral("%1 ticks while waiting").arg(ticks)));
    }

    void queryStreamsChunks()
    {
        FakeAppServer server;
        QVERIFY(server.listen());
        server.queryColumns = {{QStringLiteral("ID"), ColumnType::Integer, 0}, {QStringLiteral("NAME"), ColumnType::String, 40}};
        for (int i = 1; i <= 5; ++i)
            server.queryRows << QVariantList{i, QStringLiteral("Yard %1").arg(i)};
        // Five rows at two per chunk must reach the callback as 2, 2 and 1: the server sends full
        // chunks as they fill and the remainder at the end.
        server.rowsPerChunk = 2;
        auto dm = makeDm(server);
        QSignalSpy verdicts(dm->AstaClient, &TAstaClientSocket::loginAttempt);
        QVERIFY(waitVerdicts(verdicts, 1));

        QStringList columnNames;
        QList<int> chunkSizes;
        QList<QVariantList> rows;
        // Blocks until the end frame; the two callbacks run during the wait, columns first and
        // then once per chunk. The return value is the row count, which must equal the rows
        // gathered by the callbacks.
        const qint64 count = dm->AstaClient->OpenQuery(
            QStringLiteral("select id, name from pl_location"), {},
            [&](const QList<ColumnDesc> &columns) {
                for (const ColumnDesc &c : columns)
                    columnNames << c.name;
            },
            [&](QList<QVariantList> &chunk) {
                chunkSizes << int(chunk.size());
                rows += chunk;
            });
        QCOMPARE(count, 5);
        QCOMPARE(columnNames, (QStringList{QStringLiteral("ID"), QStringLiteral("NAME")}));
        QCOMPARE(chunkSizes, (QList<int>{2, 2, 1}));
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows.at(4).at(0).toLongLong(), 5);
        QCOMPARE(rows.at(4).at(1).toString(), QStringLiteral("Yard 5"));

        // Statements carry a request key of their own; transaction commands are answered.
        QCOMPARE(dm->AstaClient->ExecSQL(QStringLiteral("delete from pl_note where id = :id"), {}), 1);
        QCOMPARE(server.execs.size(), 1);
        // The client adds this key itself, as the call passed no parameters.
        // pendingSqlResentAfterReconnect() shows its use: a repeated statement carries the same
        // key.
        QVERIFY(!server.execs.at(0).params.asString(TAstaClientSocket::RequestKeyItem()).isEmpty());
        // Neither call returns a value, so the check is that they come back without an exception.
        // The server answers both with an empty ExecResult.
        dm->AstaClient->BeginTransaction();
        dm->AstaClient->Commit();
    }

    void serverErrorsBecomeExceptions_data()
    {
        // "call" picks the client function, "databaseError" the exception type expected from it,
        // and "shown" the message the exception must carry for the server's "text".
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("databaseError");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString duplicate = QStringLiteral("ERROR:  duplicate key value violates unique constraint \"pl_pool_pk\"");
        QTest::newRow("statement") << "exec" << true << duplicate << duplicate;
        QTest::newRow("query") << "query" << true << duplicate << duplicate;
        QTest::newRow("procedure") << "proc" << true << duplicate << duplicate;
        // The only row with false: a failed request is no database call, so it must arrive as a
        // ZException that is not an EDatabaseError, with the same text.
        QTest::newRow("request") << "request" << false << duplicate << duplicate;
        // Another pool's row, refused by the row policies: said plainly, without the table.
        const QString policy = QStringLiteral("new row violates row-level security policy for table \"pl_inventory_comment\"");
        const QString plain = QStringLiteral("This record belongs to another pool: this pool cannot add or change it.");
        QTest::newRow("statement on another pool's row") << "exec" << true << policy << plain;
        QTest::newRow("procedure on another pool's row") << "proc" << true << policy << plain;
    }

    void serverErrorsBecomeExceptions()
    {
        QFETCH(QString, call);
        QFETCH(bool, databaseError);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        Session session;
        QVERIFY(session.start());
        auto [server, dm, verdicts] = session.parts();
        // Set after the login, which this field does not affect, and read by the server when the
        // next frame arrives.
        server.errorText = text;
        TAstaClientSocket *socket = dm->AstaClient;
        // All four branches end in a frame that the server answers with Error, so whichever row
        // runs, the exception must leave this lambda.
        const auto run = [&] {
            if (call == QLatin1String("exec"))
                socket->ExecSQL(QStringLiteral("insert into pl_pool (id) values (:id)"), {});
            else if (call == QLatin1String("query"))
                socket->OpenQuery(QStringLiteral("select * from pl_pool"), {}, {}, {});
            else if (call == QLatin1String("proc"))
                socket->CallProc(QStringLiteral("PL_RENUMBER"), {});
            else
                socket->SendGetCodedParamList(Msg::DecodeVin, {});
        };
        QString message;
        bool wasDatabaseError = false;
        try {
            run();
            QFAIL("no exception");
        } catch (const EDatabaseError &e) {
            message = e.message();
            // This handler stands before the one for ZException, so a database error is recognised
            // by its own type, and the flag stays false for a row that lands in the second
            // handler.
            wasDatabaseError = true;
        } catch (const ZException &e) {
            message = e.message();
        }
        QCOMPARE(message, shown);
        QCOMPARE(wasDatabaseError, databaseError);

        // The connection stays usable.
        server.errorText.clear();
        // With the text cleared the server answers ExecResult{1} again, so a result of 1 shows
        // that the failed call left no stale answer or blocked state behind.
        QCOMPARE(socket->ExecSQL(QStringLiteral("update pl_pool set name = name"), {}), 1);
        QVERIFY(socket->Active());
    }

    void callWithoutConnectionThrows()
    {
        // This socket was never given a connection, so the calls have to fail by themselves
        // instead of waiting for an answer that cannot come.
        TAstaClientSocket socket;
        QVERIFY_THROWS_EXCEPTION(ZException, socket.ExecSQL(QStringLiteral("select 1 from dual"), {}));
        QVERIFY_THROWS_EXCEPTION(ZException, socket.SendGetCodedParamList(Msg::ServerTime, {}));
        // A statement that was never sent must not be kept for a resend after some later connect.
        QVERIFY(!socket.HasInterruptedSql());
    }

    void reconnectStateMachine()
    {
        FakeAppServer server;
        QVERIFY(server.listen());
        // Kept because the server has to come back on the very port the client keeps trying.
        const quint16 port = server.port();
        auto dm = makeDm(server);
        QStringList *status = recordStatus(*dm);
        QSignalSpy verdicts(dm->AstaClient, &TAstaClientSocket::loginAttempt);
        QVERIFY(waitVerdicts(verdicts, 1));

        // Created after the first login, so it counts reconnect attempts alone.
        QSignalSpy attempts(dm->AstaClient, &TAstaClientSocket::customConnect);
        QStringList statusAtDialog;
        int attemptsAtDialog = -1;
        QString title;
        QString text;
        bool backOnline = false;
        ModalWatcher watcher;
        watcher.onDialog = [&](QWidget *widget) {
            auto *dialog = qobject_cast<TfrmWaiting *>(widget);
            if (!dialog)
                return;
            // Copies of the state at the moment the dialog appears; the live list and the spy go
            // on growing while the dialog is open.
            statusAtDialog = *status;
            attemptsAtDialog = int(attempts.count());
            title = dialog->windowTitle();
            text = dialog->txtMsg->text();
            // A close from the title bar is refused.
            dialog->close();
            if (!dialog->isVisible())
                title.clear();
            // Brings the server back from inside the dialog, so the login that ends the wait has
            // to happen while the dialog runs its own event loop.
            backOnline = server.listen(port);
        };
        status->clear();
        // The listening must end before the clients are cut, or the first reconnect would succeed
        // at once and no attempt would fail.
        server.stopListening();
        server.dropClients();

        QVERIFY(waitVerdicts(verdicts, 2));
        QVERIFY(backOnline);
        QCOMPARE(attemptsAtDialog, 5);
        // Two reports of the loss, then one line for each of the five silent attempts. Only after
        // the fifth failure does the dialog open.
        QCOMPARE(statusAtDialog, (QStringList{lost(), lost(), attemptFailed(1), attemptFailed(2), attemptFailed(3),
                                               attemptFailed(4), attemptFailed(5)}));
        QCOMPARE(title, QStringLiteral("Reconnecting"));
        QCOMPARE(text, QStringLiteral("Connection to Server was lost. \r\nWait until it restored or exit the application."));
        // The verdict of the new connection ends the wait.
        WAIT_VERIFY(!dm->WaitingDialog());
        QVERIFY(!dm->Reconnecting);
        QCOMPARE(status->last(), QStringLiteral("0:"));
        // The dialog uses up the count of five, so it starts again from 0. Compare
        // successfulConnectKeepsTheAttempts(), where no dialog came and the count stays.
        QCOMPARE(dm->ReconnectAttempts(), 0);
        QCOMPARE(dm->terminations, 0);
    }

    // A connection that comes back clears the status but not the count of silent attempts: after
    // a second loss the waiting dialog comes after the attempts left of five.
    void successfulConnectKeepsTheAttempts()
    {
        Session session;
        QVERIFY(session.start());
        auto [listening, dm, verdicts] = session.parts();
        // A lambda cannot portably capture a name from a structured binding, so the server gets an
        // ordinary reference for the handlers below.
        FakeAppServer &server = listening;
        const quint16 port = server.port();
        QStringList *status = recordStatus(*dm);
        int connects = 0;
        int connectsAtDialog = -1;
        bool firstLoss = true;
        // The first time the server is back just as the second silent attempt connects.
        connect(dm->AstaClient, &TAstaClientSocket::customConnect, this, [&] {
            // customConnect is emitted before the connection is made, so listening here lets this
            // second attempt succeed while the first one has failed.
            if (++connects == 2 && firstLoss)
                QVERIFY(server.listen(port));
        });
        ModalWatcher watcher;
        watcher.onDialog = [&](QWidget *widget) {
            if (qobject_cast<TfrmWaiting *>(widget)) {
                connectsAtDialog = connects;
                QVERIFY(server.listen(port));
            }
        };
        server.stopListening();
        server.dropClients();
        QVERIFY(waitVerdicts(verdicts, 2));
        // Two attempts were made and the count is kept, although the login succeeded and the
        // status line is empty again.
        QCOMPARE(dm->ReconnectAttempts(), 2);
        QCOMPARE(status->last(), QStringLiteral("0:"));
        QVERIFY(!dm->WaitingDialog());

        // Counting restarts for the second loss, and firstLoss is switched off so that the server
        // stays away until the dialog appears.
        connects = 0;
        firstLoss = false;
        server.stopListening();
        server.dropClients();
        QVERIFY(waitVerdicts(verdicts, 3));
        // Five attempts are allowed and two were already used, so the dialog opens after 5 - 2 = 3
        // more.
        QCOMPARE(connectsAtDialog, 3);
        QCOMPARE(dm->ReconnectAttempts(), 0);
    }

    // A connection that is back clears what the status line said about its loss, before any
    // verdict: here the server takes the connection and then refuses the login for now.
    void connectClearsTheStatusLine()
    {
        Session session;
        QVERIFY(session.start());
        auto [server, dm, verdicts] = session.parts();
        QStringList *status = recordStatus(*dm);
        // The first login was accepted, so this applies to the reconnect only. It must be set
        // before dropClients(), because the client comes back by itself.
        server.acceptLogin = false;
        server.refusalDetails.add(QStringLiteral("Refusal"), QStringLiteral("ServerFull"));
        server.refusalMessage = QStringLiteral("Server full");
        server.dropClients();
        const QString refused = QStringLiteral("0:Server full... Waiting for reconnect...");
        WAIT_VERIFY(status->contains(refused));
        QCOMPARE(status->first(), lost());
        // The entry right before the refusal has to be the empty text, written when the socket
        // connected. Checking only that an empty text occurs somewhere would not prove the order.
        QCOMPARE(status->at(status->indexOf(refused) - 1), QStringLiteral("0:"));
    }

    // Only a wrong password (and a user locked by them) is final; a full server or a database
    // that cannot check logins keeps the client retrying, with the waiting dialog after the
    // silent attempts. A locked user is told what the server says of the lock.
    void refusalsWhileReconnecting_data()
    {
        // "refusal" is the reason item of the verdict, "final" whether the program must end, and
        // "told" the box the user then sees. Rows that keep retrying show no box, so their "told"
        // is empty.
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("final");
        QTest::addColumn<QString>("told");
        const QString locked = QStringLiteral("This user is locked after 10 failed logins. An administrator unlocks it by resetting "
                                              "its password.");
        QTest::newRow("server full") << "ServerFull" << "Server full: the limit is 5 sessions" << false << "";
        QTest::newRow("pool's share full") << "ServerFull" << "Server full for pool DOM: a pool may have at most 2 of the 5 sessions"
                                           << false << "";
        QTest::newRow("database restarting") << "Unavailable" << "" << false << "";
        QTest::newRow("password") << "Password" << "Login failed" << true << "Login Failed!!!";
        // Without a reason the refusal counts as final, just like a wrong password.
        QTest::newRow("no reason given") << "" << "" << true << "Login Failed!!!";
        // The one reason whose server message is added to the fixed text, on a line of its own.
        QTest::newRow("locked") << "Locked" << locked << true << QStringLiteral("Login Failed!!!\n") + locked;
    }

    void refusalsWhileReconnecting()
    {
        QFETCH(QString, refusal);
        QFETCH(QString, message);
        QFETCH(bool, final);
        QFETCH(QString, told);
        Session session;
        QVERIFY(session.start());
        // References rather than a structured binding: the lambdas below capture them.
        FakeAppServer &server = session.server;
        std::unique_ptr<TestDm> &dm = session.dm;

        // The waiting dialog holds the event loop: what follows happens while it is shown.
        ModalWatcher watcher;
        qsizetype loginsAtDialog = -1;
        // Both counters start at -1 for "not yet seen". The long wait below uses this to tell that
        // the timer in the dialog has run.
        qsizetype loginsWhileWaiting = -1;
        int maxUsers = -1;
        watcher.onDialog = [&](QWidget *widget) {
            // Later dialogs are passed over, so the figures stay those of the first one.
            if (!qobject_cast<TfrmWaiting *>(widget) || loginsAtDialog >= 0)
                return;
            loginsAtDialog = server.logins.size();
            maxUsers = dm->AstaClient->LastLoginMaxUsers();
            // 400 ms hold several of the 50 ms reconnect pauses, so if the client goes on trying
            // behind the dialog the login count must rise before the server starts to accept.
            QTimer::singleShot(400, &server, [&] {
                loginsWhileWaiting = server.logins.size();
                server.acceptLogin = true;
            });
        };
        server.acceptLogin = false;
        if (!refusal.isEmpty())
            server.refusalDetails.add(QStringLiteral("Refusal"), refusal);
        server.refusalMessage = message;
        if (refusal == QLatin1String("ServerFull"))
            server.refusalDetails.add(QStringLiteral("MaxUsers"), 5);
        server.dropClients();

        if (final) {
            WAIT_COMPARE(dm->terminations, 1);
            // Exactly one box with the expected text, so a final refusal neither opens the waiting
            // dialog nor reports twice.
            QCOMPARE(watcher.texts, QStringList{told});
            return;
        }
        WAIT_VERIFY(loginsWhileWaiting >= 0 && dm->AstaClient->LoggedIn() && !dm->WaitingDialog());
        // The first login and five silent refusals, then the dialog, which kept trying.
        QCOMPARE(loginsAtDialog, 6);
        QVERIFY(loginsWhileWaiting > loginsAtDialog);
        QVERIFY(!dm->Reconnecting);
        QCOMPARE(dm->terminations, 0);
        QVERIFY(watcher.texts.isEmpty());
        // Only the "ServerFull" rows send MaxUsers; for the other reasons the client must report 0
        // and not a leftover number.
        QCOMPARE(maxUsers, refusal == QLatin1String("ServerFull") ? 5 : 0);
    }

    // A server busy with other logins names when to come back: the client waits that long
    // rather than its usual pause, says why on the status line, and however many such answers
    // come they count towards no waiting dialog; the usual pause is back after the login.
    void busyServerIsTriedAgainWhenItSays()
    {
        Session session;
        QVERIFY(session.start());
        FakeAppServer &server = session.server;
        std::unique_ptr<TestDm> &dm = session.dm;
        QStringList *status = recordStatus(*dm);
        ModalWatcher watcher;
        int dialogs = 0;
        watcher.onDialog = [&dialogs](QWidget *widget) {
            if (qobject_cast<TfrmWaiting *>(widget))
                ++dialogs;
        };
        // The refusal is complete before the clients are cut, so the very first reconnect already
        // meets it.
        server.acceptLogin = false;
        server.refusalDetails.add(QStringLiteral("Refusal"), QStringLiteral("Busy"));
        server.refusalDetails.add(QStringLiteral("RetryAfter"), 1);
        server.refusalMessage = QStringLiteral("The server is busy with other logins; logging in again in 1 seconds");
        server.dropClients();

        WAIT_VERIFY(status->contains(QStringLiteral("0:") + server.refusalMessage + QStringLiteral("...")));
        // Reason and delay are read from the last verdict, so they are checked while the server is
        // still refusing.
        QCOMPARE(dm->AstaClient->LastLoginRefusal(), TAstaClientSocket::LoginRefusal::Busy);
        QCOMPARE(dm->AstaClient->LastLoginRetryAfter(), 1);
        QVERIFY(dm->tmrReconnect->isActive());
        // RetryAfter is given in seconds and the timer runs in milliseconds: 1 becomes 1000, in
        // place of the 50 set by makeDm().
        QCOMPARE(dm->tmrReconnect->interval(), 1000);

        // More busy answers than the silent attempts before the waiting dialog (five): the
        // first login, then six refusals, each a second after the last (the least the client waits).
        WAIT_VERIFY(server.logins.size() >= 1 + 5 + 1);
        server.acceptLogin = true;
        WAIT_VERIFY(dm->AstaClient->LoggedIn() && !dm->Reconnecting);
        QCOMPARE(dialogs, 0);
        QCOMPARE(dm->terminations, 0);
        QVERIFY(watcher.texts.isEmpty());
        // Back to the value from makeDm(), so the server's delay held only for as long as the
        // server was busy.
        QCOMPARE(dm->tmrReconnect->interval(), 50);
    }

    void waitingDialogExitEndsProgram()
    {
        FakeAppServer server;
        QVERIFY(server.listen());
        auto dm = makeDm(server);
        // Shortens the delay between the decision to end and the recorded termination.
        dm->tmrTerminate->setInterval(20);
        QSignalSpy verdicts(dm->AstaClient, &TAstaClientSocket::loginAttempt);
        QVERIFY(waitVerdicts(verdicts, 1));
        ModalWatcher watcher;
        watcher.onDialog = [&](QWidget *widget) {
            if (auto *dialog = qobject_cast<TfrmWaiting *>(widget))
                dialog->btnExit->click();
        };
        // The server stays away for the rest of the test, so Exit is the only way out of the
        // dialog.
        server.stopListening();
        server.dropClients();
        WAIT_COMPARE(dm->terminations, 1);
    }

    void redirectAndReturn()
    {
        FakeAppServer first;
        FakeAppServer second;
        QVERIFY(first.listen());
        QVERIFY(second.listen());
        // Only the first server is known to the client; the second becomes known through the
        // redirect message alone.
        auto dm = makeDm(first);
        QStringList *status = recordStatus(*dm);
        QSignalSpy verdicts(dm->AstaClient, &TAstaClientSocket::loginAttempt);
        QVERIFY(waitVerdicts(verdicts, 1));

        int dialogs = 0;
        int portAtDialog = 0;
        ModalWatcher watcher;
        watcher.onDialog = [&](QWidget *widget) {
            if (qobject_cast<TfrmWaiting *>(widget)) {
                ++dialogs;
                // Records where the client would connect at the moment the dialog opens, which
                // tells whether it has already turned back to the first server.
                portAtDialog = GetServerPort();
            }
        };

        first.sendCodedMessage(Msg::Redirect, QStringLiteral("127.0.0.1:%1").arg(second.port()));
        QVERIFY(waitVerdicts(verdicts, 2));
        QCOMPARE(second.logins.size(), 1);
        // Still one login at the first server: the second verdict came from the other one and not
        // from a reconnect.
        QCOMPARE(first.logins.size(), 1);
        QVERIFY(status->contains(QStringLiteral("0:Redirecting to another server...")));
        // The client closes this connection on purpose, so the user must not read that it was
        // lost.
        QVERIFY(!status->contains(lost()));
        QVERIFY(dm->Redirected);
        QVERIFY(!dm->Redirecting);
        QCOMPARE(GetServerPort(), int(second.port()));
        QCOMPARE(GetAlternateHost(), QStringLiteral("127.0.0.1"));
        // The server left behind becomes the alternate. That is the address the client returns to
        // when the new server fails.
        QCOMPARE(GetAlternatePort(), int(first.port()));
        QCOMPARE(dialogs, 0);
        QCOMPARE(dm->ReconnectAttempts(), 0);

        // Five failures at the new server lead back to the one used before the redirect.
        second.stopListening();
        second.dropClients();
        QVERIFY(waitVerdicts(verdicts, 3));
        QCOMPARE(first.logins.size(), 2);
        QCOMPARE(dialogs, 1);
        // The switch back happens before the dialog is shown, so the wait behind the dialog is
        // already for the first server.
        QCOMPARE(portAtDialog, int(first.port()));
        QCOMPARE(GetServerPort(), int(first.port()));
        WAIT_VERIFY(!dm->WaitingDialog());
    }

    void redirectText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        // An empty text is ignored without an error, while the rows below fail on the part after
        // the colon. "server2" has no colon, so the port is the empty text quoted in its message.
        QTest::newRow("empty") << "" << "";
        QTest::newRow("port not a number") << "10.1.1.1:abc" << "'abc' is not a valid integer value";
        QTest::newRow("no port") << "server2" << "'' is not a valid integer value";
    }

    void redirectText()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        Session session;
        QVERIFY(session.start());
        auto [server, dm, verdicts] = session.parts();
        QSignalSpy heartbeat(dm->AstaClient, &TAstaClientSocket::codedMessage);
        server.sendCodedMessage(Msg::Redirect, text);
        // Messages are handled in the order sent. Once the heartbeat has been counted as the
        // second one, the redirect before it has been dealt with, and the checks below are not too
        // early.
        server.sendCodedMessage(Msg::Heartbeat, QString());
        WAIT_COMPARE(heartbeat.count(), 2);
        // Refused: the connection stays where it is.
        QCOMPARE(handledErrors(), error.isEmpty() ? QStringList() : QStringList{error});
        QVERIFY(!dm->Redirecting);
        QVERIFY(dm->AstaClient->Active());
        // A text refused halfway must not leave a changed port behind either.
        QCOMPARE(GetServerPort(), int(server.port()));
    }

    void pauseAndResume()
    {
        Session session;
        QVERIFY(session.start());
        // References rather than a structured binding: the lambdas below capture them.
        FakeAppServer &server = session.server;
        std::unique_ptr<TestDm> &dm = session.dm;

        QString title;
        QString text;
        bool refusedClose = false;
        {
            // Lives in a block of its own, so that it is gone before the second watcher with its
            // different behaviour is created.
            ModalWatcher watcher;
            watcher.onDialog = [&](QWidget *widget) {
                auto *dialog = qobject_cast<TfrmWaiting *>(widget);
                if (!dialog)
                    return;
                title = dialog->windowTitle();
                text = dialog->txtMsg->text();
                dialog->close();
                // Noted here and checked after the wait, because the resume message closes the
                // dialog soon afterwards.
                refusedClose = dialog->isVisible();
                server.sendCodedMessage(Msg::Resume, QString());
            };
            server.sendCodedMessage(Msg::Pause, QString());
            WAIT_VERIFY(!title.isEmpty());
            WAIT_VERIFY(!dm->WaitingDialog());
        }
        QCOMPARE(title, QStringLiteral("Server paused"));
        QCOMPARE(text, QStringLiteral("Server was paused. \n\rWait until it resumed or exit the application."));
        QVERIFY(refusedClose);
        QCOMPARE(dm->PauseTag(), 2);

        // A resume without a dialog does nothing; Exit from a pause ends the program.
        server.sendCodedMessage(Msg::Resume, QString());
        dm->tmrTerminate->setInterval(20);
        ModalWatcher watcher;
        watcher.onDialog = [&](QWidget *widget) {
            if (auto *dialog = qobject_cast<TfrmWaiting *>(widget))
                dialog->btnExit->click();
        };
        server.sendCodedMessage(Msg::Pause, QString());
        WAIT_COMPARE(dm->terminations, 1);
    }

    void broadcastBoxes_data()
    {
        // "items" are the message, the seconds and the kind. "terminateAfter" is the interval of
        // the terminate timer in milliseconds, so 60 seconds in the data become 60000.
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("terminateAfter"); // -1: no shutdown started
        QTest::newRow("message alone") << QStringList{"Yard closes at 3 pm"} << "Yard closes at 3 pm" << -1;
        QTest::newRow("kind 0, no seconds") << QStringList{"Hello", "0", "0"} << "Hello" << -1;
        // Words in place of seconds and kind act like zeros: a plain box and no shutdown.
        QTest::newRow("numbers that are not numbers") << QStringList{"Hello", "soon", "later"} << "Hello" << -1;
        QTest::newRow("kind 2") << QStringList{"Server restarts", "60", "2"}
                                << "Server restarts\nProgram will automatically close in 60 sec." << 60000;
        // The kind decides first: with an unknown one neither the message nor the five seconds are
        // used.
        QTest::newRow("unknown kind") << QStringList{"Odd", "5", "7"} << "Unknown broadcasted message from the server" << -1;
    }

    void broadcastBoxes()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, box);
        QFETCH(int, terminateAfter);
        Session session;
        QVERIFY(session.start());
        auto [server, dm, verdicts] = session.parts();
        ScriptedInteraction user;
        // The items travel as one comma text, so "Yard closes at 3 pm" has to come back as a
        // single item in spite of its spaces.
        server.sendBroadcast(MakeCommaText(items));
        WAIT_COMPARE(user.boxes(), QStringList{box});
        QCOMPARE(dm->tmrTerminate->isActive(), terminateAfter >= 0);
        if (terminateAfter >= 0)
            QCOMPARE(dm->tmrTerminate->interval(), terminateAfter);
        // Stops the shutdown that a kind 2 row has started, so that it cannot run while the
        // session is being torn down.
        dm->tmrTerminate->stop();
    }

    void broadcastKind2EndsProgram()
    {
        Session session;
        QVERIFY(session.start());
        auto [server, dm, verdicts] = session.parts();
        // The user never answers the box: the program still ends when the time is up.
        ModalWatcher watcher;
        QPointer<QMessageBox> box;
        // The watcher does nothing with the dialog, which together with the missing answer leaves
        // the box open.
        watcher.onDialog = [](QWidget *) {};
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            // A broadcast box runs its own event loop, so it is found by polling for the active
            // modal widget. The QPointer turns null if the program closes the box itself.
            if (auto *b = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box = b;
        });
        poll.start();
        watcher.setAnswer(QMessageBox::NoButton);
        // One second and kind 2, so the terminate timer has to fire while the box is still
        // waiting.
        server.sendBroadcast(MakeCommaText({QStringLiteral("Closing"), QStringLiteral("1"), QStringLiteral("2")}));
        WAIT_COMPARE(dm->terminations, 1);
        if (box)
            box->accept();
    }

    void countDownBox_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("shutdown");
        QTest::newRow("kind 0 runs out") << 0 << "" << false;
        QTest::newRow("kind 1 runs out") << 1 << "" << false;
        QTest::newRow("kind 1 button") << 1 << "button" << false;
        // The only case that starts a shutdown: closing by the title bar differs from the button,
        // and kind 1 differs from kind 0.
        QTest::newRow("kind 1 title bar") << 1 << "close" << true;
    }

    void countDownBox()
    {
        QFETCH(int, kind);
        QFETCH(QString, action);
        QFETCH(bool, shutdown);
        TfrmTimerDialog box;
        // Creating the box registers it as the program's timer dialog, so the broadcast handler
        // uses this one with its quickened countdown.
        QCOMPARE(frmTimerDialog(), &box);
        // A tick is 20 ms here, so the countdown from 3 runs out quickly in the rows without an
        // action.
        box.tmrCountDown->setInterval(20);
        Session session;
        QVERIFY(session.start());
        auto [server, dm, verdicts] = session.parts();

        QString shownText;
        QString firstTick;
        QString caption;
        ModalWatcher watcher;
        watcher.onDialog = [&](QWidget *widget) {
            if (widget != &box)
                return;
            shownText = box.memText->toPlainText();
            firstTick = box.lblTimer->text();
            caption = box.windowTitle();
            // Read while the dialog is open, since a hidden dialog reports all its children as not
            // visible.
            QVERIFY(!box.btnRetry->isVisible());
            if (action == QLatin1String("button"))
                box.btnCancel->click();
            else if (action == QLatin1String("close"))
                box.close();
        };
        server.sendBroadcast(MakeCommaText({QStringLiteral("Sale starts"), QStringLiteral("3"), QString::number(kind)}));
        WAIT_VERIFY(!shownText.isEmpty());
        WAIT_VERIFY(!box.isVisible());
        QCOMPARE(shownText, QStringLiteral("Sale starts"));
        QCOMPARE(caption, QStringLiteral("Incoming Message "));
        // Only the beginning is compared, because a tick may already have lowered the number when
        // the label is read.
        QVERIFY(firstTick.startsWith(QStringLiteral("Close in ")));
        QVERIFY(!box.tmrCountDown->isActive());
        QCOMPARE(dm->tmrTerminate->isActive(), shutdown);
        if (shutdown)
            QCOMPARE(dm->tmrTerminate->interval(), 2000);
        dm->tmrTerminate->stop();
    }

    void countDownResults()
    {
        TfrmTimerDialog box;
        box.tmrCountDown->setInterval(10);
        // With a start value of 2 the label shows 2 and then 1. The next tick closes the box with
        // Ok, so the label is left at 1 and never shows 0.
        QCOMPARE(box.ShowWithCountdown(QStringLiteral("a"), 2), ModalResult::Ok);
        QCOMPARE(box.lblTimer->text(), QStringLiteral("Close in 1 seconds"));
        // A zero timer fires as soon as ShowWithCountdown() enters its event loop, so the click
        // meets a box that is open.
        QTimer::singleShot(0, &box, [&box] { box.btnCancel->click(); });
        // A minute per tick keeps the countdown from interfering: the two calls below can end only
        // through the button or the close, and the label still shows the starting 5.
        box.tmrCountDown->setInterval(60000);
        QCOMPARE(box.ShowWithCountdown(QStringLiteral("b"), 5), ModalResult::Abort);
        QCOMPARE(box.lblTimer->text(), QStringLiteral("Close in 5 seconds"));
        QTimer::singleShot(0, &box, [&box] { box.close(); });
        // Same box and same start value as for the button; only the way of closing differs, and
        // with it the result. Callers can thus tell a deliberate button from a closed window.
        QCOMPARE(box.ShowWithCountdown(QStringLiteral("c"), 5), ModalResult::Cancel);
        QVERIFY(!box.tmrCountDown->isActive());
    }

    void endOfWork()
    {
        Session session;
        QVERIFY(session.start());
        auto [server, dm, verdicts] = session.parts();
        ScriptedInteraction user;
        // Precedes the real message to show that its text is not displayed: the list of boxes
        // compared below holds a single entry.
        server.sendCodedMessage(Msg::Heartbeat, QStringLiteral("ignored"));
        server.sendCodedMessage(Msg::EndOfWork, QStringLiteral("bye"));
        WAIT_COMPARE(dm->terminations, 1);
        QCOMPARE(user.told(), QStringList{QStringLiteral("Server signalled end of work. Application will be closed.")});
        // Nothing tries to bring the session back once the program is ending.
        server.dropClients();
        // Four of the 50 ms reconnect pauses, enough for an unwanted attempt to show itself.
        QTest::qWait(200);
        QVERIFY(!dm->tmrReconnect->isActive());
    }

    void rejectedLogin()
    {
        FakeAppServer server;
        QVERIFY(server.listen());
        // Refuses the very first login without any details, in contrast to
        // refusalsWhileReconnecting(), where a session existed before.
        server.acceptLogin = false;
        ScriptedInteraction user;
        auto dm = makeDm(server);
        WAIT_COMPARE(dm->terminations, 1);
        QCOMPARE(user.told(), QStringList{QStringLiteral("Login Failed!!!")});
        // A refused login must leave the program without a session, so the value from init()
        // stays.
        QCOMPARE(qxApplication().AppId, 0);
    }

    void programFileLocked()
    {
        const QString program = QCoreApplication::applicationFilePath();
        QVERIFY(AcquireFileLock(program, false));
        // The checks below return from the function when they fail, so the guard makes sure the
        // lock is released and the tests that follow can connect.
        const auto release = qScopeGuard([&] { ReleaseFileLock(program); });
        FakeAppServer server;
        QVERIFY(server.listen());
        ScriptedInteraction user;
        auto dm = makeDm(server);
        WAIT_COMPARE(dm->terminations, 1);
        QCOMPARE(user.told(),
                 QStringList{QStringLiteral("Application file is being updated, come back in a couple of minutes.")});
        QTest::qWait(100);
        // Counted only after a pause, because a login sent in spite of the lock would need some
        // turns of the event loop to arrive.
        QCOMPARE(server.logins.size(), 0);
        QVERIFY(!dm->AstaClient->Busy());
    }

    void pendingSqlResentAfterReconnect()
    {
        FakeAppServer server;
        QVERIFY(server.listen());
        // The statement stays unanswered, so the client is still waiting when the connection is
        // cut.
        server.answerExecs = false;
        auto dm = makeDm(server);
        QSignalSpy verdicts(dm->AstaClient, &TAstaClientSocket::loginAttempt);
        QVERIFY(waitVerdicts(verdicts, 1));

        // The connection breaks while the statement waits for its answer.
        connect(&server, &FakeAppServer::frameReceived, this, [&server](FrameKind kind) {
            // The signal comes before the statement is recorded, so execs is empty for the first
            // one only. The resent statement finds one entry and is answered normally.
            if (kind == FrameKind::SqlExec && server.execs.isEmpty()) {
                // Put off to the next turn of the event loop, because the server is still handling
                // this frame for the client that dropClients() destroys.
                QTimer::singleShot(0, &server, [&server] {
                    server.dropClients();
                    server.answerExecs = true;
                });
            }
        });
        ParamList params;
        params.add(QStringLiteral("id"), 17);
        QString message;
        try {
            dm->AstaClient->ExecSQL(QStringLiteral("update pl_inventory set status = 'SOLD' where id = :id"), params);
            QFAIL("no exception");
        } catch (const ZException &e) {
            message = e.message();
        }
        // The caller gets an exception although the statement will be repeated: its result can no
        // longer be returned, and the text says so.
        QVERIFY2(message.contains(QStringLiteral("sent again")), qPrintable(message));

        QVERIFY(waitVerdicts(verdicts, 2));
        WAIT_COMPARE(server.execs.size(), 2);
        const QString key = TAstaClientSocket::RequestKeyItem();
        QCOMPARE(server.execs.at(1).sql, server.execs.at(0).sql);
        QCOMPARE(server.execs.at(1).params.asInteger("id"), 17);
        QVERIFY(!server.execs.at(0).params.asString(key).isEmpty());
        // The same key in both frames marks the second as a repetition of the first and not as a
        // new statement.
        QCOMPARE(server.execs.at(1).params.asString(key), server.execs.at(0).params.asString(key));
        QVERIFY(!dm->PendingSql);
        // Sent once: a later reconnect has nothing to resend.
        server.dropClients();
        QVERIFY(waitVerdicts(verdicts, 3));
        QTest::qWait(100);
        // Still two after a further login, so the pending statement was given up once it had been
        // resent.
        QCOMPARE(server.execs.size(), 2);
    }

    void codedListRouting_data()
    {
        // "appId" 0 stands for the time before the login and 4 for an open session; "calls" are
        // the hooks that must run.
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("appId");
        QTest::addColumn<bool>("redirecting");
        QTest::addColumn<QList<int>>("calls");
        QTest::addColumn<bool>("pending");
        QTest::newRow("update offer before login") << 2500 << 0 << false << QList<int>{2500} << false;
        QTest::newRow("shared files before login") << 2503 << 0 << false << QList<int>{2503} << false;
        // The same offer as in the first row, but with a session open it is left alone. The
        // answers 2501, 2504 and 2507 below are accepted in a session.
        QTest::newRow("update offer in a session") << 2500 << 4 << false << QList<int>{} << false;
        QTest::newRow("update files") << 2501 << 4 << false << QList<int>{2501} << false;
        QTest::newRow("shared file answer") << 2504 << 4 << false << QList<int>{2504} << false;
        QTest::newRow("tool files") << 2507 << 4 << false << QList<int>{2507} << false;
        // While a redirect is under way even a number that is otherwise accepted reaches no hook.
        QTest::newRow("while redirecting") << 2501 << 4 << true << QList<int>{} << false;
        QTest::newRow("unknown") << 2999 << 0 << false << QList<int>{} << false;
    }

    void codedListRouting()
    {
        QFETCH(int, number);
        QFETCH(int, appId);
        QFETCH(bool, redirecting);
        QFETCH(QList<int>, calls);
        QFETCH(bool, pending);
        FakeAppServer server;
        QVERIFY(server.listen());
        server.acceptLogin = false; // no verdict is handled: the test drives the routing itself
        // port() keeps the old number, so makeDm() points the client at a port where nobody
        // listens and no login can change AppId.
        server.stopListening();
        auto dm = makeDm(server);
        // After the failed connect the next attempt is a minute away, well beyond the end of the
        // row.
        dm->tmrReconnect->setInterval(60000);
        qxApplication().AppId = appId;
        dm->Redirecting = redirecting;
        ParamList list;
        list.add(QStringLiteral("EXE"), QStringLiteral("zelto.zip"));
        // Called directly, as if the list had come from the server, with the state set just above.
        dm->AstaClientCodedParamList(number, list);
        WAIT_COMPARE(dm->updateCalls, calls);
        if (!calls.isEmpty() && (number == 2500 || number == 2503))
            QCOMPARE(dm->UpdateParams, list);
        QCOMPARE(dm->UpdatePending, pending);
    }

    // The verdict comes while the update waits for the answer to its own request: that request
    // still returns, and the session opens only once the update is over.
    void verdictDuringUpdateRequest()
    {
        FakeAppServer server;
        QVERIFY(server.listen());
        ParamList offer;
        offer.add(QStringLiteral("EXE"), QStringLiteral("zelto.zip"));
        // Goes out right before the verdict would, so the update starts while the login is still
        // undecided.
        server.beforeVerdict = {CodedParams{Msg::UpdateOffer, offer}};
        server.verdictAfterRequest = Msg::FtpInfo;
        // Together with verdictAfterRequest this fixes the order: the request arrives, the held
        // verdict goes out, and the answer waits for releaseAnswers().
        server.holdAnswers = true;
        server.onRequest = [](int number, const ParamList &) {
            ParamList answer;
            if (number == Msg::FtpInfo)
                answer.add(QStringLiteral("FTPAddress"), QStringLiteral("files.example.net"));
            return answer;
        };
        // Done by hand, because makeDm() creates a TestDm, whose update hook asks the server
        // nothing.
        SetServerHost(QStringLiteral("127.0.0.1"));
        SetServerPortText(QString::number(server.port()));
        FtpInfoUpdateDm dm;
        // The answer goes out only once the client has taken the verdict in.
        connect(dm.AstaClient, &TAstaClientSocket::loginAttempt, &server, [&server] { server.releaseAnswers(); });
        // A client stuck in its waits gives up at the limit: the test fails instead of hanging.
        QTimer::singleShot(kHangMs, &dm, [&dm] { dm.GiveUp(); });
        // Waits twice as long as the timer above, so a stuck client has been told to give up
        // before this wait runs out, and the next check can name the cause.
        QVERIFY(WaitUntil([&dm] { return qxApplication().AppId == 4 || dm.Terminated(); }, 2 * kHangMs));
        QVERIFY2(!dm.Terminated(), "the update's request never returned");
        QCOMPARE(dm.ftpAddressSeen, QStringLiteral("files.example.net"));
        // The verdict was in before the answer, yet the session was not opened inside the update:
        // AppId was still 0 then and became 4 only later.
        QCOMPARE(dm.appIdAtUpdateEnd, 0);
        QVERIFY(!dm.UpdatePending);
    }

    void serverNotice_data()
    {
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("soundExists");
        QTest::addColumn<bool>("shown");
        // Written in mixed case, while the rows below use capitals: the type is compared without
        // regard to case.
        QTest::newRow("a colleague's new cars") << "Type=GotCars,PoolId=7,UserId=9" << true << true;
        // UserId 3 is the user set up in the test, and nobody is told about his own cars. The next
        // row differs in the pool instead, 8 against 7.
        QTest::newRow("my own new cars") << "Type=GOTCARS,PoolId=7,UserId=3" << true << false;
        QTest::newRow("another pool") << "Type=GOTCARS,PoolId=8,UserId=9" << true << false;
        QTest::newRow("another type") << "Type=NEWBID,PoolId=7,UserId=9" << true << false;
        QTest::newRow("no sound file") << "Type=GOTCARS,PoolId=7,UserId=9" << false << false;
    }

    void serverNotice()
    {
        QFETCH(QString, notice);
        QFETCH(bool, soundExists);
        QFETCH(bool, shown);
        QTemporaryDir dir;
        const QString sound = dir.filePath(QStringLiteral("gotcars.wav"));
        if (soundExists) {
            QFile file(sound);
            // An empty file is enough, as the rows depend only on whether the file exists.
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        FakeAppServer server;
        QVERIFY(server.listen());
        auto dm = makeDm(server);
        // Set before the login and compared with the PoolId and UserId of the notice: both the
        // same pool and a different user are needed.
        dm->Session.PoolId = 7;
        dm->Session.UserId = 3;
        // Stands in for the stored user setting. The path is returned in all rows, so in the last
        // one the setting is there but the file is not.
        dm->UserSettingReader = [&](const QString &name) { return name == QLatin1String("GOTCARS") ? sound : QString(); };
        QStringList *status = recordStatus(*dm);
        QSignalSpy raised(dm.get(), &TdmMain::statusPanelRaised);
        QSignalSpy bids(dm.get(), &TdmMain::bidUpdate);
        QSignalSpy verdicts(dm->AstaClient, &TAstaClientSocket::loginAttempt);
        QVERIFY(waitVerdicts(verdicts, 1));

        ParamList list;
        list.fastAdd(notice);
        server.sendCodedParamList(Msg::Notice, list);
        // Events are handled in order: once the bidding event is through, so is the notice.
        server.sendCodedParamList(Msg::BidUpdate, ParamList());
        WAIT_COMPARE(bids.count(), 1);
        QCOMPARE(status->contains(QStringLiteral("2:Got New Cars")), shown);
        // The panel is raised together with the text, once for a shown notice and not at all for
        // the others.
        QCOMPARE(raised.count(), shown ? 1 : 0);
    }

    void bidUpdatesOneAtATime()
    {
        Session session;
        QVERIFY(session.start());
        // References rather than a structured binding: the lambdas below capture them.
        FakeAppServer &server = session.server;
        std::unique_ptr<TestDm> &dm = session.dm;
        QStringList handled;
        connect(dm.get(), &TdmMain::bidUpdate, this, [&](const ParamList &list) {
            handled << list.asString("MsgName");
            // A second event while the first is still being handled is dropped.
            ParamList nested;
            nested.add(QStringLiteral("MsgName"), QStringLiteral("nested"));
            // Called while the outer event is still being handled. If it were let through, this
            // handler would run again and forward yet another, without end.
            dm->ForwardBidUpdate(nested);
        });
        // Two events from the server, one after the other: the second must get through, so the
        // block set during the first has to be lifted when its handler returns.
        for (const char *name : {"SOLD", "BID"}) {
            ParamList list;
            list.add(QStringLiteral("MsgName"), QString::fromLatin1(name));
            list.add(QStringLiteral("sale_line_id"), 12);
            server.sendCodedParamList(Msg::BidUpdate, list);
        }
        WAIT_COMPARE(handled, (QStringList{QStringLiteral("SOLD"), QStringLiteral("BID")}));
    }

    void customSqlSyntax_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<QString>("sql");
        // A day count of 0 means no date, so it is written as Null and not as a date.
        QTest::newRow("zero") << 0.0 << true << "Null";
        QTest::newRow("with time") << toDayCount(QDateTime(QDate(2024, 1, 31), QTime(14, 25, 1))) << true
                                   << "To_Date('31-Jan-2024 14:25:01','DD-MON-YYYY HH24:MI:SS')";
        // The smallest time above midnight in whole seconds. It must not be rounded down to a
        // plain date, which would be declined like the last row.
        QTest::newRow("one second after midnight") << toDayCount(QDateTime(QDate(2023, 12, 5), QTime(0, 0, 1))) << true
                                                   << "To_Date('05-Dec-2023 00:00:01','DD-MON-YYYY HH24:MI:SS')";
        QTest::newRow("evening") << toDayCount(QDateTime(QDate(2022, 7, 4), QTime(23, 59, 59))) << true
                                 << "To_Date('04-Jul-2022 23:59:59','DD-MON-YYYY HH24:MI:SS')";
        // A value without a time of day is declined: the function returns false and leaves the
        // caller's text as it was, which is why the expected text is the starting one.
        QTest::newRow("midnight") << toDayCount(QDateTime(QDate(2024, 1, 31), QTime(0, 0))) << false << "untouched";
    }

    void customSqlSyntax()
    {
        QFETCH(double, value);
        QFETCH(bool, handled);
        QFETCH(QString, sql);
        QString text = QStringLiteral("untouched");
        QCOMPARE(TdmMain::AstaClientCustomSQLSyntax(value, text), handled);
        // Checked for both results, so a declined value that still changed the text would be
        // noticed.
        QCOMPARE(text, sql);
    }
};

} // namespace tst_connection

// The program runs the test of its namespace.
using namespace tst_connection;

int main(int argc, char *argv[])
{
    // Created before the test object, since widgets, timers and sockets need a running application
    // object.
    TZeltoApplication app(argc, argv);
    // An exception thrown in an event handler has no caller in the test to catch it. Collecting
    // the messages here lets redirectText() compare them afterwards.
    app.SetExceptionHandler([](const QString &message) { handledErrors() << message; });
    TestConnection test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_connection.moc"
