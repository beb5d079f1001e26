// The data module's one-request services against an in-process server: what each request
// carries, how each answer is read, and the neutral result when the server answers an error.
#include "testwaits.h"
#include "frame/connection/astaclientsocket.h"
#include "frame/connection/qxapplication.h"
#include "frame/datamodule/dmmain.h"
#include "common/daycount.h"
#include "fakeappserver.h"
#include "common/messages.h"
#include "modalwatcher.h"
#include "frame/startup/startupsettings.h"
#include "testdatamodules.h"
#include "frame/ucl/ucl.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTest>
#include <QWidget>

#include <memory>

namespace tst_dmmain_requests {

namespace {

using TestDm = ConnectionDm;

// Keeps the order of the list, so comparing the result checks the names, their number and their
// positions at once.
QStringList itemNames(const ParamList &list)
{
    QStringList names;
    for (const ParamItem &item : list)
        names << item.name();
    return names;
}

} // namespace

// Each test gets a new server and a new, logged-in data module from init. A service that waits for
// an answer goes through the server's onRequest, where the test's own lambda files the request in
// m_requests and builds the answer; one-way messages are read from the server's codedLists
// instead. The test then compares what was sent with what the service made of the answer.
class TestDmMainRequests : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakeAppServer> m_server;
    std::unique_ptr<TestDm> m_dm;
    // Filled only by the lambdas that the tests install as onRequest. init empties it, so
    // requests(number).at(0) is the first such request of the running test.
    QList<CodedParams> m_requests;

    // The requests of one number that reached the server.
    QList<ParamList> requests(int number) const
    {
        QList<ParamList> lists;
        for (const CodedParams &request : m_requests) {
            if (request.number == number)
                lists << request.params;
        }
        return lists;
    }

    // Reads the server's own record, so a test of a one-way message needs no onRequest lambda.
    // Such a message may arrive after the call has returned, so callers poll this until the count
    // fits.
    QList<ParamList> oneWay(int number) const
    {
        QList<ParamList> lists;
        for (const CodedParams &list : std::as_const(m_server->codedLists)) {
            if (list.number == number)
                lists << list.params;
        }
        return lists;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Comes first so that a path taken from QStandardPaths already points to the test
        // locations when the INI file is deleted and written below.
        QStandardPaths::setTestModeEnabled(true);
        QFile::remove(AppIniFileName());
        {
            // QSettings writes its changes at the latest when it is destroyed. The inner block
            // therefore puts UseTLS=0 on disk before init builds the first data module.
            QSettings ini(AppIniFileName(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("UseTLS"), 0);
        }
        SetAppName(QStringLiteral("Zelto"));
        SetAppVersion(QStringLiteral("5.93.00"));
        // reportExceptionItems expects this domain and user in the report, and checks that the
        // password set next is in none of its items.
        SetLoginIdentity(QStringLiteral("DEMO"), QStringLiteral("jsmith"));
        SetLoginPassword(QStringLiteral("Secret-Pw-1"));
    }

    void cleanupTestCase()
    {
        m_dm.reset();
        m_server.reset();
        QFile::remove(AppIniFileName());
    }

    void init()
    {
        // qxApplication() is not rebuilt between tests, so the AppId of an earlier login is
        // cleared by hand before the next data module connects.
        qxApplication().AppId = 0;
        m_requests.clear();
        m_server = std::make_unique<FakeAppServer>();
        // The port is asked for only after the server listens, and it must be set before the data
        // module is built, which takes no arguments.
        QVERIFY(m_server->listen());
        SetServerHost(QStringLiteral("127.0.0.1"));
        SetServerPortText(QString::number(m_server->port()));
        m_dm = std::make_unique<TestDm>();
        // wait() returns at the first verdict that arrives from now on, and gives false after five
        // seconds. A verdict may also be a refusal, so Active() is checked as well.
        QSignalSpy verdicts(m_dm->AstaClient, &TAstaClientSocket::loginAttempt);
        QVERIFY(verdicts.wait(5000));
        QVERIFY(m_dm->AstaClient->Active());
    }

    void cleanup()
    {
        // The client goes first, so that it does not see its server vanish. Both must be gone
        // before init makes the next pair.
        m_dm.reset();
        m_server.reset();
    }

    void reportExceptionItems()
    {
        // The report carries the title of the active window, so a real window must be shown and
        // activated. Activation is up to the window system and can take a while, hence the wait.
        QWidget window;
        window.setWindowTitle(QStringLiteral("Vehicle 1001"));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window, kHangMs));
        m_dm->ActiveTabCaption = [] { return QStringLiteral("Locate"); };
        // The two parts are joined by a blank: the report's Last_Logit must read "Opening vehicle
        // 1001". The report has to follow directly, because it carries the latest log text.
        DebugLog(QStringLiteral("Opening vehicle"), QStringLiteral("1001"));

        // The message arrives as the item Context, while Stack is sent empty but still present, as
        // the list of names below requires.
        m_dm->ReportException(nullptr, QStringLiteral("Access violation"));
        QTRY_COMPARE_WITH_TIMEOUT(oneWay(Msg::ReportException).size(), 1, kHangMs);
        const ParamList report = oneWay(Msg::ReportException).at(0);
        QCOMPARE(itemNames(report), (QStringList{"ClientName", "ClientVersion", "ActiveTabCaption", "ActiveWindowCaption",
                                                 "Last_Logit", "UserName", "UserDomain", "Stack", "Context"}));
        QCOMPARE(report.asString("ClientName"), QStringLiteral("Zelto"));
        QCOMPARE(report.asString("ClientVersion"), QStringLiteral("5.93.00"));
        QCOMPARE(report.asString("ActiveTabCaption"), QStringLiteral("Locate"));
        QCOMPARE(report.asString("ActiveWindowCaption"), QStringLiteral("Vehicle 1001"));
        QCOMPARE(report.asString("Last_Logit"), QStringLiteral("Opening vehicle 1001"));
        QCOMPARE(report.asString("UserName"), QStringLiteral("jsmith"));
        QCOMPARE(report.asString("UserDomain"), QStringLiteral("DEMO"));
        QCOMPARE(report.asString("Stack"), QString());
        QCOMPARE(report.asString("Context"), QStringLiteral("Access violation"));
        // The password never travels with a report.
        for (const ParamItem &item : report)
            QVERIFY2(!item.toString().contains(QStringLiteral("Secret-Pw-1")), qPrintable(item.name()));
    }

    void whyString()
    {
        // No answer comes back for this text, so its arrival is polled for. The data module also
        // keeps the text in its own WhyString.
        m_dm->SendWhyString(QStringLiteral("Buyer 77"));
        QTRY_COMPARE_WITH_TIMEOUT(oneWay(Msg::WhyString).size(), 1, kHangMs);
        QCOMPARE(itemNames(oneWay(Msg::WhyString).at(0)), QStringList{"WhyString"});
        QCOMPARE(oneWay(Msg::WhyString).at(0).asString("WhyString"), QStringLiteral("Buyer 77"));
        QCOMPARE(m_dm->WhyString, QStringLiteral("Buyer 77"));
    }

    // The server's 0, 1 and 2 are passed through unchanged, and -1 stands for an answer without a
    // number, whether Result is absent or the server reports an error. The last row carries a 0 as
    // well, so an error must not be read as success.
    void changePassword_data()
    {
        QTest::addColumn<QVariant>("result"); // invalid: no Result item
        QTest::addColumn<bool>("serverError");
        QTest::addColumn<int>("expected");
        QTest::newRow("changed") << QVariant(0) << false << 0;
        QTest::newRow("invalid") << QVariant(1) << false << 1;
        QTest::newRow("failed") << QVariant(2) << false << 2;
        QTest::newRow("no result") << QVariant() << false << -1;
        QTest::newRow("server error") << QVariant(0) << true << -1;
    }

    void changePassword()
    {
        QFETCH(QVariant, result);
        QFETCH(bool, serverError);
        QFETCH(int, expected);
        // The lambda holds references to the test's locals, so it must not be called once the test
        // has returned. An invalid result adds no item, which makes the answer of the "no result"
        // row an empty list.
        m_server->onRequest = [&](int number, const ParamList &params) {
            m_requests << CodedParams{number, params};
            ParamList answer;
            if (result.isValid())
                answer.add(QStringLiteral("Result"), result);
            return answer;
        };
        if (serverError)
            m_server->errorText = QStringLiteral("2411: not available");
        QCOMPARE(m_dm->ChangeServerPassword(QStringLiteral("old-pw"), QStringLiteral("New-pw-2")), expected);
        // The row with the server error ends here; what was sent is checked for the answered rows
        // only.
        if (serverError)
            return;
        const ParamList sent = requests(Msg::ChangePassword).at(0);
        // Items added without a name are called FastAdd and their position, counted from 0. Only
        // the order tells the old password from the new one.
        QCOMPARE(itemNames(sent), (QStringList{"FastAdd0", "FastAdd1"}));
        QCOMPARE(sent.asString("FastAdd0"), QStringLiteral("old-pw"));
        QCOMPARE(sent.asString("FastAdd1"), QStringLiteral("New-pw-2"));
    }

    void decodeVinAndZip()
    {
        // One lambda serves both lookups and chooses the answer by the request's number.
        m_server->onRequest = [&](int number, const ParamList &params) {
            m_requests << CodedParams{number, params};
            ParamList answer;
            if (number == Msg::DecodeVin) {
                answer.add(QStringLiteral("code"), 0);
                answer.add(QStringLiteral("Make"), QStringLiteral("FORD"));
            } else {
                answer.add(QStringLiteral("city"), QStringLiteral("Atlanta"));
            }
            return answer;
        };
        const ParamList vin = m_dm->DecodeVin(QStringLiteral("1FTRX18W1XKA00001"));
        QCOMPARE(vin.asInteger("code"), 0);
        QCOMPARE(vin.asString("Make"), QStringLiteral("FORD"));
        QCOMPARE(requests(Msg::DecodeVin).at(0).asString("VIN"), QStringLiteral("1FTRX18W1XKA00001"));
        const std::optional<ParamList> zip = m_dm->RequestZipDecode(QStringLiteral("30301"));
        QVERIFY(zip.has_value());
        QCOMPARE(zip->asString("city"), QStringLiteral("Atlanta"));
        QCOMPARE(requests(Msg::DecodeZip).at(0).asString("ZIP"), QStringLiteral("30301"));

        // From here the same server answers with an error, and the two services show it
        // differently: DecodeVin returns a list with Code -1 and a message, RequestZipDecode
        // returns no value.
        m_server->errorText = QStringLiteral("decoder down");
        const ParamList failed = m_dm->DecodeVin(QStringLiteral("1FTRX18W1XKA00001"));
        QCOMPARE(failed.asInteger("Code"), -1);
        QCOMPARE(failed.asString("Message"), QStringLiteral("Exception Occurred Calling Asta"));
        QVERIFY(!m_dm->RequestZipDecode(QStringLiteral("30301")).has_value());
    }

    // The data module's lookup: all three parts, or none and the message.
    void decodeZipIntoItsParts()
    {
        // Captured by reference, so clearing the flag later changes the server's answer without a
        // new lambda.
        bool answered = true;
        m_server->onRequest = [&](int number, const ParamList &params) {
            m_requests << CodedParams{number, params};
            ParamList answer;
            if (answered) {
                answer.add(QStringLiteral("city"), QStringLiteral("Atlanta"));
                answer.add(QStringLiteral("county"), QStringLiteral("Fulton"));
                answer.add(QStringLiteral("state"), QStringLiteral("GA"));
            }
            return answer;
        };
        QString city, county, state;
        QVERIFY(m_dm->DecodeZip(QStringLiteral("30301"), city, county, state));
        QCOMPARE(QStringList({city, county, state}), (QStringList{"Atlanta", "Fulton", "GA"}));

        // The answer is now empty but not an error. The three strings still hold Atlanta, Fulton
        // and GA from the first call, so the check below shows that a failed lookup clears them.
        answered = false;
        ModalWatcher watcher;
        QVERIFY(!m_dm->DecodeZip(QStringLiteral("00000"), city, county, state));
        QCOMPARE(QStringList({city, county, state}), (QStringList{"", "", ""}));
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("Cannot decode ZIP: 00000")});
    }

    void serverTime()
    {
        const QDateTime utc(QDate(2026, 12, 12), QTime(18, 5, 30), Qt::UTC);
        m_server->onRequest = [&](int number, const ParamList &params) {
            m_requests << CodedParams{number, params};
            ParamList answer;
            // The day count carries no zone: it is made from the bare figures 18:05:30.
            // GetServerTime must mark them as UTC without shifting them, or the comparison with
            // utc fails wherever local time differs.
            answer.fastAdd(QVariant()).setDayCount(toDayCount(QDateTime(utc.date(), utc.time())));
            return answer;
        };
        QCOMPARE(m_dm->GetServerTime(), utc);
        QVERIFY(requests(Msg::ServerTime).at(0).isEmpty());
    }

    void ftpInfo()
    {
        {
            QSettings ini(AppIniFileName(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("FTP/Stale"), QStringLiteral("gone"));
            // What an earlier program wrote in clear goes with the section.
            ini.setValue(QStringLiteral("FTP/Password"), QStringLiteral("old-secret-1"));
        }
        // Items that are secrets stay in memory: never in the INI file or the trace.
        const QStringList secretNames{"Password", "FTPPASSWD", "UserPwd", "ApiKey", "client_secret", "Token"};
        // Two plain items and six secret ones are mixed in one answer. Each secret's value
        // contains the word "secret", so one search of the file and of the log text finds any of
        // them.
        m_server->onRequest = [&](int number, const ParamList &params) {
            m_requests << CodedParams{number, params};
            ParamList answer;
            answer.add(QStringLiteral("FTPAddress"), QStringLiteral("files.example.net"));
            for (const QString &name : secretNames)
                answer.add(name, QString(QStringLiteral("secret-of-") + name));
            answer.add(QStringLiteral("ClientPath"), QStringLiteral("/client"));
            return answer;
        };
        // The answer is split three ways: the address also goes to FtpAddress, plain items to the
        // FTP section of the INI file, and secret ones to FtpSecrets.
        m_dm->QueryFtpInfo();
        QCOMPARE(m_dm->FtpAddress, QStringLiteral("files.example.net"));
        QCOMPARE(requests(Msg::FtpInfo).size(), 1);
        QCOMPARE(requests(Msg::FtpInfo).at(0).asString("AppName"), QStringLiteral("Zelto"));
        {
            QSettings ini(AppIniFileName(), QSettings::IniFormat);
            ini.beginGroup(QStringLiteral("FTP"));
            // Exactly these two keys shows two things at once: the old Stale and Password entries
            // were removed, and none of the six secret items was written.
            QCOMPARE(ini.childKeys(), (QStringList{"ClientPath", "FTPAddress"}));
            QCOMPARE(ini.value(QStringLiteral("ClientPath")).toString(), QStringLiteral("/client"));
        }
        QFile iniFile(AppIniFileName());
        QVERIFY(iniFile.open(QIODevice::ReadOnly));
        // Searches the raw bytes and not the parsed keys, so every section is covered, and so is
        // the old value "old-secret-1".
        QVERIFY(!iniFile.readAll().contains("secret"));
        QVERIFY(!LastLogText().contains(QStringLiteral("secret")));
        QCOMPARE(m_dm->FtpSecrets.count(), secretNames.size());
        for (const QString &name : secretNames)
            QCOMPARE(m_dm->FtpSecrets.asString(name), QStringLiteral("secret-of-") + name);
        // Asked once per run.
        m_dm->QueryFtpInfo();
        // The second call sends nothing: the count would be 2 if it had asked again.
        QCOMPARE(requests(Msg::FtpInfo).size(), 1);
    }

    void ftpInfoWithoutFtp()
    {
        m_server->onRequest = [&](int number, const ParamList &params) {
            m_requests << CodedParams{number, params};
            return ParamList();
        };
        // An empty answer without an error means that the server offers no FTP. The address stays
        // empty and the log says so.
        m_dm->QueryFtpInfo();
        QCOMPARE(m_dm->FtpAddress, QString());
        QCOMPARE(LastLogText(), QStringLiteral("Data Server does not support FTP..."));
    }

    void uploadClientFile_data()
    {
        QTest::addColumn<bool>("result");
        QTest::newRow("stored") << true;
        QTest::newRow("refused") << false;
    }

    void uploadClientFile()
    {
        QFETCH(bool, result);
        // Opening the file creates it under a unique name, and closing it writes the content to
        // disk before the upload reads it. The file is deleted when the object goes out of scope.
        QTemporaryFile file(QDir::tempPath() + QStringLiteral("/yardmap-XXXXXX.bmp"));
        QVERIFY(file.open());
        file.write("BM-yard-map");
        file.close();
        m_server->onRequest = [&](int number, const ParamList &params) {
            m_requests << CodedParams{number, params};
            ParamList answer;
            answer.add(QStringLiteral("Result"), result);
            return answer;
        };
        QCOMPARE(m_dm->UploadClientFile(file.fileName()), result);
        const ParamList sent = requests(Msg::UploadClientFile).at(0);
        // The first item has the bare file name, without its folder, as its name and the content
        // as its value. The second has no name of its own, hence FastAdd1 for position 1, and
        // carries the file's time.
        QCOMPARE(sent.count(), 2);
        QCOMPARE(sent.at(0).name(), QFileInfo(file.fileName()).fileName());
        QCOMPARE(sent.at(0).toBytes(), QByteArray("BM-yard-map"));
        QCOMPARE(sent.at(1).name(), QStringLiteral("FastAdd1"));
        QCOMPARE(sent.at(1).toInteger(), GetFileDosDateTime(file.fileName()));
    }
};

} // namespace tst_dmmain_requests

// The standard main is enough here: with Qt Widgets in the build it creates a QApplication, which
// the window in reportExceptionItems needs.
QTEST_MAIN(tst_dmmain_requests::TestDmMainRequests)
#include "tst_dmmain_requests.moc"
