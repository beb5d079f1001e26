// The sign-in desk against the running application server and the demo data: what each bidder
// of today's auction ends as, through the statements, procedures and file store the desk uses.
#include "appserverprocess.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/startup/startupsettings.h"
#include "loginsession.h"
#include "frame/ucl/ucl.h"
#include "parties/buyersignin.h"
#include "badgeprintrecorder.h"
#include "scriptedinteraction.h"
#include "scriptedkinds.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "testprocesses.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace tst_signindesk_e2e {

// Drives the sign-in desk against a test database, a running application server and, for licence
// scans, a licence parser process. Each outcome is judged by the messages shown, the badges
// recorded and the rows in the auction register. The database, server, clerk session and auction
// are set up once and shared, so what one test writes is still there for the next. Each test opens
// its own desk on the clerk's session, scripts the answers a user would give, and then asks m_db
// for the result instead of relying on what the desk reports.
class TestSignInDeskE2e : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    // Members are destroyed in reverse order, so the server and the clerk's session go before the
    // database even if cleanupTestCase did not reset them.
    std::unique_ptr<AppServerProcess> m_server;
    std::unique_ptr<ConnectionDm> m_clerk;
    QProcess m_parser;
    // Stays 0 until walkInByLicense starts the parser and reads the port from its first output
    // line. Later data rows reuse it.
    int m_parserPort = 0;
    int m_pool = 0;
    int m_auction = 0;

    QVariant value(const QString &sql) { return m_db->value(sql); }
    // The name goes into the statement as it is, so it must not contain an apostrophe. A null
    // result becomes id 0.
    qint64 bidder(const QString &name)
    {
        return value(QStringLiteral("SELECT id FROM quendrix.pl_orgbox WHERE name = '%1'").arg(name)).toLongLong();
    }

private Q_SLOTS:
    // The order matters: the database comes first, then the clerk's user in it, then the server on
    // that database, and last the login that needs all three. If a check fails here, Qt Test runs
    // none of the test functions.
    void initTestCase()
    {
        // Moves the standard paths to Qt's test locations. It comes first so that no later step
        // looks up a path in the real user's folders.
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>(TestDb::demoTemplate());
        REQUIRE_TESTDB(*m_db);
        QString error;
        const int clerk = AppServerProcess::createUser(*m_db, QStringLiteral("DEMO"), QStringLiteral("desk"), kPassword,
                                                       QStringLiteral("Clerk"), true, &error);
        QVERIFY2(clerk > 0, qPrintable(error));
        m_server = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        TrustTestServer(*m_server);
        const int pool = m_pool = value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO'")).toInt();
        // The auction code carries the database's current date, so on 4 July 2030 it is
        // DEMO-300704. If there is no such auction the id becomes 0 and the check below stops the
        // run.
        m_auction = value(QStringLiteral("SELECT id FROM quendrix.pl_auction WHERE code = 'DEMO-' || to_char(trunc(sysdate()), 'YYMMDD')"))
                        .toInt();
        QVERIFY(m_auction > 0);
        // The demo checks Amy in an hour before it was loaded, which is yesterday in the first hour
        // of a day: she checked in at the start of today here, whatever the hour.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_auction_buyers SET checkin_date = trunc(sysdate()) WHERE auction_id = %1 "
                                          "AND checkin_date IS NOT NULL AND buyer_id IN (SELECT id FROM quendrix.pl_orgbox "
                                          "WHERE name = 'Amy Benson' AND type = 6)")
                               .arg(m_auction)));
        m_clerk = LoginSession(*m_server, QStringLiteral("DEMO"), QStringLiteral("desk"), kPassword, clerk, pool, false);
        QVERIFY(m_clerk);
        // The changes are made on a local session variable and take effect through SetSession.
        // Without that last call the desk would not work on today's auction and its pool's buyer
        // domain.
        TSession session = m_clerk->Session;
        session.BuyerDomainId = value(QStringLiteral("SELECT buyer_domain_id FROM quendrix.pl_pool WHERE id = %1").arg(pool)).toInt();
        session.ActiveAuctionId = m_auction;
        m_clerk->SetSession(session);
    }

    void cleanupTestCase()
    {
        // Only walkInByLicense starts the parser, so it may not be running. After the kill, up to
        // 30 seconds are allowed for it to end before its QProcess is destroyed.
        if (m_parser.state() != QProcess::NotRunning) {
            m_parser.kill();
            m_parser.waitForFinished(30000);
        }
        // The clerk's session closes while its server still exists, and only then does the server
        // go.
        m_clerk.reset();
        m_server.reset();
        ForgetTestServer();
    }

    // Each row uses a different bidder, so a sign-in made by one row does not change what another
    // expects, although all of them write to the same register.
    void desk_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("beeped");
        QTest::addColumn<QString>("check"); // SQL over the bidder's register row; empty: not registered
        QTest::addColumn<bool>("badge");    // signed in now: the paper badge printed at once
        QTest::newRow("status 0, no photo: in, unasked") << "Nora Fields" << "" << false << false
                                                         << "checkin_date IS NOT NULL AND online_bidder = 0" << true;
        // The question is answered with yes, and online_bidder = 0 afterwards shows that the
        // bidder was moved from online to the floor.
        QTest::newRow("status 1 online: asked, to the floor") << "Luis Ortega" << "" << true << true
                                                              << "checkin_date IS NOT NULL AND online_bidder = 0" << true;
        QTest::newRow("status 2: not in") << "Ray Closed" << "" << false << false << "" << false;
        // initTestCase set this check-in to midnight today. Comparing with trunc(sysdate())
        // therefore also shows that the second visit did not stamp the current time over it.
        QTest::newRow("checked in today: beep") << "Amy Benson" << "" << false << true
                                                << "checkin_date = trunc(sysdate())" << false;
        QTest::newRow("a vendor's person: error") << "Priya Raman" << "another auction" << false << false << "" << false;
    }

    // Sends one bidder through ProcessBuyer on a fresh desk, then compares the messages, question,
    // beep, badge and register row with the data row.
    void desk()
    {
        QFETCH(QString, name);
        QFETCH(QString, error);
        QFETCH(bool, asked);
        QFETCH(bool, beeped);
        QFETCH(QString, check);
        QFETCH(bool, badge);
        // Declared before the desk, so it outlives the desk.
        BadgePrintRecorder prints;
        TfrmBuyerSignIn desk(nullptr, m_clerk.get());
        ScriptedInteraction user;
        user.answer(QString(), true);
        // Collects the messages anew at each call, so it can be used after any step and includes
        // everything shown so far.
        const auto errors = [&user] { return ShownOf(user, {QStringLiteral("error"), QStringLiteral("warn")}); };
        bool didBeep = false;
        desk.Beep = [&didBeep] { didBeep = true; };
        desk.SetAuctionId(m_auction);
        // The data sets get the clerk's connection before RefreshRegister, so that the register
        // and the later lookups go through the application server.
        for (TAstaClientDataSet *dataSet : {desk.adsMaster, desk.adsRegister, desk.adsCheckBidderBadge, desk.adsAllBuyers})
            dataSet->SetConnection(m_clerk->DataConnection());
        desk.RefreshRegister();
        const qint64 id = bidder(name);
        desk.ProcessBuyer(id);
        // An expected error is only a fragment, looked for in all messages joined with '|'. An
        // empty one is strict: no error or warning may have been shown.
        if (error.isEmpty())
            QCOMPARE(errors(), QStringList());
        else
            QVERIFY2(errors().join(u'|').contains(error), qPrintable(errors().join(u'|')));
        // Checked both ways: a question in a row that expects none fails just as a missing
        // question does.
        QCOMPARE(!ShownOf(user, {QStringLiteral("ask")}).isEmpty(), asked);
        QCOMPARE(didBeep, beeped);
        QCOMPARE(prints.badges.size(), badge ? 1 : 0);
        // QCOMPARE leaves the function on a mismatch, so the first badge is read only when exactly
        // one was recorded.
        if (badge)
            QCOMPARE(prints.asked, QStringList{QStringLiteral("paper badge ") + prints.badges.constFirst().Type});
        // The shared end of the queries, starting with a space so that a select list can be put
        // straight in front, as in SELECT count(*) FROM and so on.
        const QString row = QStringLiteral(" FROM quendrix.pl_auction_buyers WHERE auction_id = %1 AND buyer_id = %2").arg(m_auction).arg(id);
        if (check.isEmpty()) {
            QCOMPARE(value(QStringLiteral("SELECT count(*)") + row).toInt(), 0);
        } else {
            // The data row's condition becomes the select list and is evaluated by the database. A
            // null result converts to false and fails the check.
            QVERIFY2(value(QStringLiteral("SELECT ") + check + row).toBool(), qPrintable(check));
            // The row must also be in the desk's own register, not just in the database, so the
            // clerk sees the bidder without a refresh made by this test.
            QVERIFY(desk.adsRegister->Locate(QStringLiteral("buyer_id"), id));
        }
    }

    // Stands among the private slots but is not run as a test, because Qt Test calls only slots
    // that return void. The caller owns the desk and should drop it before the clerk's session
    // ends.
    std::unique_ptr<TfrmBuyerSignIn> openDesk()
    {
        auto desk = std::make_unique<TfrmBuyerSignIn>(nullptr, m_clerk.get());
        desk->Beep = [] {};
        desk->SetAuctionId(m_auction);
        for (TAstaClientDataSet *dataSet : {desk->adsMaster, desk->adsRegister, desk->adsCheckBidderBadge, desk->adsAllBuyers})
            dataSet->SetConnection(m_clerk->DataConnection());
        desk->RefreshRegister();
        return desk;
    }

    // A first registration and its check-in are one: when the check-in cannot be written the
    // bidder is not left registered without it, and the desk says so.
    void newRegistrationAndItsCheckIn()
    {
        const qint64 tom = bidder(QStringLiteral("Tom Fields"));
        const QString row = QStringLiteral(" FROM quendrix.pl_auction_buyers WHERE auction_id = %1 AND buyer_id = %2").arg(m_auction).arg(tom);
        // Without this starting point the sign-in would not be a first registration, and the zero
        // count after the failure would prove nothing.
        QCOMPARE(value(QStringLiteral("SELECT count(*)") + row).toInt(), 0);
        // Raises only for this bidder's id. Returning NEW lets updates of other rows go through
        // unchanged.
        QVERIFY(m_db->exec(QStringLiteral("CREATE FUNCTION quendrix.test_refuse_stamp() RETURNS trigger LANGUAGE plpgsql AS "
                                          "$$BEGIN IF NEW.buyer_id = %1 THEN RAISE EXCEPTION 'no stamp'; END IF; RETURN NEW; END$$")
                               .arg(tom)));
        // The trigger fires on updates only, so inserting the registration is still allowed and
        // the later check-in is what fails. A count of 0 afterwards thus means the insert was
        // undone too.
        QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER test_refuse_stamp BEFORE UPDATE ON quendrix.pl_auction_buyers "
                                          "FOR EACH ROW EXECUTE FUNCTION quendrix.test_refuse_stamp()")));
        ScriptedInteraction user;
        user.answer(QString(), true);
        const auto errors = [&user] { return ShownOf(user, {QStringLiteral("error"), QStringLiteral("warn")}); };
        {
            // The inner block closes this desk before the second attempt, which then starts with a
            // newly read register.
            auto desk = openDesk();
            QVERIFY(!desk->SignInBuyer(tom));
        }
        QVERIFY2(errors().join(u'|').contains(QStringLiteral("check-in")), qPrintable(errors().join(u'|')));
        QCOMPARE(value(QStringLiteral("SELECT count(*)") + row).toInt(), 0);

        // The trigger goes first, since PostgreSQL will not drop a function that a trigger still
        // depends on.
        QVERIFY(m_db->exec(QStringLiteral("DROP TRIGGER test_refuse_stamp ON quendrix.pl_auction_buyers")));
        QVERIFY(m_db->exec(QStringLiteral("DROP FUNCTION quendrix.test_refuse_stamp()")));
        // Otherwise the refusal from the first attempt would still be among the errors and fail
        // the comparison below.
        user.clear();
        auto desk = openDesk();
        QVERIFY(desk->SignInBuyer(tom));
        QCOMPARE(errors(), QStringList());
        QVERIFY(value(QStringLiteral("SELECT checkin_date IS NOT NULL") + row).toBool());
    }

    // The guest label prints the count its own increment made; a cancelled label takes the guest
    // back; a register row another desk removed meanwhile prints nothing and says so.
    void guestCounter()
    {
        // This bidder already has a register row, checked in by the demo data, so there is a guest
        // count to raise.
        const qint64 amy = bidder(QStringLiteral("Amy Benson"));
        const QString guestsOf = QStringLiteral("SELECT coalesce(guests, 0) FROM quendrix.pl_auction_buyers WHERE auction_id = %1 "
                                                "AND buyer_id = %2")
                                     .arg(m_auction)
                                     .arg(amy);
        // Read rather than assumed, with null counted as 0. Starting from 0, the first label must
        // say GUEST # 1 and the stored count must become 1.
        const int before = value(guestsOf).toInt();
        BadgePrintRecorder prints;
        const auto printed = [&prints] {
            QStringList types;
            for (const TPaperBadge &badge : std::as_const(prints.badges))
                types << badge.Type;
            return types;
        };
        ScriptedInteraction user;
        user.answer(QString(), true);
        const auto errors = [&user] { return ShownOf(user, {QStringLiteral("error"), QStringLiteral("warn")}); };
        auto desk = openDesk();
        // PrintGuestLabel takes no bidder: it works on the register's current row, so the cursor
        // has to be placed first.
        QVERIFY(desk->adsRegister->Locate(QStringLiteral("buyer_id"), amy));
        QVERIFY(desk->PrintGuestLabel());
        QCOMPARE(printed(), QStringList{QStringLiteral("GUEST # %1").arg(before + 1)});
        QCOMPARE(value(guestsOf).toInt(), before + 1);

        // Makes the recorder report the label as not printed, as when the user cancels. The count
        // must end at before + 1, not before + 2, and cancelling must not show an error.
        prints.printed = false;
        QVERIFY(!desk->PrintGuestLabel());
        QCOMPARE(value(guestsOf).toInt(), before + 1);
        QCOMPARE(errors(), QStringList());

        // A count the server refuses to change prints no label with a count that is not its own.
        QVERIFY(m_db->exec(QStringLiteral("CREATE FUNCTION quendrix.test_refuse_guest() RETURNS trigger LANGUAGE plpgsql AS "
                                          "$$BEGIN IF NEW.buyer_id = %1 THEN RAISE EXCEPTION 'no guest'; END IF; RETURN NEW; END$$")
                               .arg(amy)));
        QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER test_refuse_guest BEFORE UPDATE ON quendrix.pl_auction_buyers "
                                          "FOR EACH ROW EXECUTE FUNCTION quendrix.test_refuse_guest()")));
        // Clears the earlier labels and lets printing succeed again, so that a failure now can
        // come only from the refused count and any label found would be a new one.
        prints.badges.clear();
        prints.printed = true;
        QVERIFY(!desk->PrintGuestLabel());
        QCOMPARE(printed(), QStringList());
        QVERIFY2(errors().join(u'|').contains(QStringLiteral("guest count")), qPrintable(errors().join(u'|')));
        QVERIFY(m_db->exec(QStringLiteral("DROP TRIGGER test_refuse_guest ON quendrix.pl_auction_buyers")));
        QVERIFY(m_db->exec(QStringLiteral("DROP FUNCTION quendrix.test_refuse_guest()")));
        QCOMPARE(value(guestsOf).toInt(), before + 1);
    }

    // A walk-in from a licence scan through the licence parser beside the application server
    // (with its certificate), addressed by the pool's setting for all users: a readable licence
    // makes and signs in a public bidder; text without licence elements is refused with 422 and
    // the scan kept; a parser that drops the connection ends in the exception box, scan kept.
    void walkInByLicense_data()
    {
        // The text the scan prompt is answered with. dropped then chooses which listener the desk
        // is sent to.
        QTest::addColumn<QString>("scan");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<QString>("message"); // the info box, else the error box
        // The tag is more than a label: walkInByLicense compares it with "200" to choose the
        // success checks, so renaming it would send this row to the failure branch.
        QTest::newRow("200") << QStringLiteral("@\n\x1e\rANSI 636010090002DL00410278ZF03190008DLDAQW426-118-90-311-0\n"
                                               "DCSWALKIN\nDACDORA\nDBB07041990\nDAG88 \"OAK\" LN.\nDAIORLANDO\nDAJFL\n"
                                               "DAK328030000\nDBA07042030\n")
                             << false << QStringLiteral("DORA WALKIN is created/found and registered for the auction");
        QTest::newRow("422") << QStringLiteral("just some typed text") << false
                             << QStringLiteral("Driver License Parsing Error:\n[HTTP Result:422] Unprocessable Entity");
        // Only the start of the message is given, because the network's error text follows and may
        // vary. The 422 message is compared in full.
        QTest::newRow("dropped") << QStringLiteral("DAQX1\nDCSDROP") << true << QStringLiteral("Driver License Parsing Exception:\n");
    }

    void walkInByLicense()
    {
        QFETCH(QString, scan);
        QFETCH(bool, dropped);
        QFETCH(QString, message);
        SetAppName(QStringLiteral("Zelto")); // the settings are the program's
        // The parser is started by the first row that runs and kept for the others. If it has
        // ended in between, it is started again and its new port is read.
        if (m_parser.state() == QProcess::NotRunning) {
            EndWithTestProgram(m_parser);
            // Port 0 lets the system pick a free port, which avoids clashes with other programs.
            // ZELTO_BUILD_DIR must name the build folder, or the program is not found.
            m_parser.start(qEnvironmentVariable("ZELTO_BUILD_DIR") + QStringLiteral("/bin/zelto-licenseparser"),
                           {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--certificate"), m_server->certificatePath(),
                            QStringLiteral("--key"), m_server->varPath() + QStringLiteral("/tls/server.key")});
            QVERIFY2(m_parser.waitForStarted(30000), qPrintable(m_parser.errorString()));
            // Also stops waiting when the process ends, so a parser that fails at startup is
            // reported at once by the check on its line instead of after 30 seconds.
            QTRY_VERIFY_WITH_TIMEOUT(m_parser.canReadLine() || m_parser.state() == QProcess::NotRunning, 30000);
            const QByteArray line = m_parser.readLine().trimmed();
            QVERIFY2(line.contains("listening on port"), line.constData());
            // The port is whatever follows the last space: a line ending in "listening on port
            // 41873" gives 41873. Trimming has already removed the line end.
            m_parserPort = line.mid(line.lastIndexOf(' ') + 1).toInt();
        }
        // A listener that hangs up on every caller stands for a parser that drops the connection.
        QTcpServer dropper;
        QVERIFY(dropper.listen(QHostAddress::LocalHost));
        // Runs only while this thread processes events, and takes every pending connection each
        // time so that no caller is left waiting.
        connect(&dropper, &QTcpServer::newConnection, &dropper, [&dropper] {
            while (QTcpSocket *socket = dropper.nextPendingConnection())
                socket->abort();
        });
        const int port = dropped ? dropper.serverPort() : m_parserPort;
        // Removes the address left by the previous row first, so the desk finds a single setting,
        // with the port chosen for this row.
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.app_user_settings WHERE value_name = 'DR_LIC_PARSER_URL'")));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.app_user_settings (app_name, user_name, domain_name, value_name, value) "
                             "VALUES ('ZELTO', '*', 'DEMO', 'DR_LIC_PARSER_URL', 'https://127.0.0.1:%1/parse')")
                               .arg(port)));

        BadgePrintRecorder prints;
        TfrmBuyerSignIn desk(nullptr, m_clerk.get());
        ScriptedInteraction user;
        user.answer(QString(), true);
        user.answer(QStringLiteral("Scan Driver License Barcode"), scan);
        const auto errors = [&user] { return ShownOf(user, {QStringLiteral("error"), QStringLiteral("warn")}); };
        const auto infos = [&user] { return ShownOf(user, {QStringLiteral("inform")}); };
        desk.Beep = [] {};
        QTemporaryDir replies;
        // The folder must end with a slash, as the file name follows directly. The stated return
        // type makes the lambda give a QString even where Qt's + yields a string builder.
        desk.LicenseReplyFolder = [&replies]() -> QString { return replies.path() + QLatin1Char('/'); };
        desk.SetAuctionId(m_auction);
        for (TAstaClientDataSet *dataSet : {desk.adsMaster, desk.adsRegister, desk.adsCheckBidderBadge, desk.adsAllBuyers})
            dataSet->SetConnection(m_clerk->DataConnection());
        desk.RefreshRegister();
        desk.SignInPublicBidderByLicense();

        // Quotes in the scan are doubled for SQL, on a copy because replace changes the string
        // itself. The scan is filled in last, so a %1 inside it would not be taken for a
        // placeholder.
        const QString kept = QStringLiteral("SELECT count(*) FROM quendrix.pl_buyer_bad_dr_lics WHERE pool_id = %1 AND "
                                            "driver_license_barcode = '%2'")
                                 .arg(m_pool)
                                 .arg(QString(scan).replace(u'\'', QStringLiteral("''")));
        if (QTest::currentDataTag() == QLatin1String("200")) {
            QVERIFY2(errors().isEmpty(), qPrintable(errors().join(u'|')));
            QCOMPARE(infos().size(), 1);
            QVERIFY2(infos().first().startsWith(QLatin1String("Bidder ")) && infos().first().endsWith(message),
                     qPrintable(infos().first()));
            // The licence's values as the parser read them: the quotes kept, the zip's empty
            // plus-four dropped, the absent second address line empty.
            QCOMPARE(value(QStringLiteral("SELECT o.address1 || '|' || o.city || '|' || o.state || '|' || o.zip || '|' || "
                                          "coalesce(o.address2, '') || '|' || c.company_type_id FROM quendrix.pl_orgbox o "
                                          "JOIN quendrix.pl_company c ON c.id = o.company_id WHERE o.driver_license = 'W426-118-90-311-0'"))
                         .toString(),
                     QStringLiteral("88 \"OAK\" LN.|ORLANDO|FL|32803||12"));
            QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_auction_buyers b JOIN quendrix.pl_orgbox o ON o.id = b.buyer_id "
                                          "WHERE b.auction_id = %1 AND o.driver_license = 'W426-118-90-311-0'")
                               .arg(m_auction))
                         .toInt(),
                     1);
            // A readable licence must not be stored among the bad scans.
            QCOMPARE(value(kept).toInt(), 0);
            // The walk-in signed in gets the paper badge at once.
            QCOMPARE(prints.badges.size(), 1);
            // The parser's answer stays in the reply folder.
            QVERIFY2(desk.LastLicenseReplyFile.startsWith(replies.path() + QStringLiteral("/drlicparser_")),
                     qPrintable(desk.LastLicenseReplyFile));
            QVERIFY(LoadTextFile(desk.LastLicenseReplyFile).contains(QStringLiteral("W426-118-90-311-0")));
        } else {
            // Neither failure may leave a reply file, an information box or a badge request
            // behind: the clerk sees one error and nothing else.
            QCOMPARE(desk.LastLicenseReplyFile, QString());
            QCOMPARE(infos(), QStringList());
            QCOMPARE(prints.asked, QStringList());
            QCOMPARE(errors().size(), 1);
            if (dropped) // followed by the network's own words
                QVERIFY2(errors().first().startsWith(message) && errors().first().size() > message.size(),
                         qPrintable(errors().first()));
            else
                QCOMPARE(errors().first(), message);
            // The failing rows use different scan texts, so each finds only its own kept scan and
            // the count is exactly 1.
            QCOMPARE(value(kept).toInt(), 1);
        }
    }
};

} // namespace tst_signindesk_e2e

// Creates the application object and runs the class's tests. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_signindesk_e2e::TestSignInDeskE2e)
#include "tst_signindesk_e2e.moc"
