// The sign-in desk against the running application server and the demo data: what each bidder
// of today's auction ends as, through the statements, procedures and file store the desk uses.
#include "appserverprocess.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "loginsession.h"
#include "parties/buyersignin.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QStandardPaths>
#include <QTest>

namespace {

const QString kPassword = QStringLiteral("Sign-In-Desk-Pw 7");

} // namespace

class TestSignInDeskE2e : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;
    std::unique_ptr<ConnectionDm> m_clerk;
    int m_auction = 0;

    QVariant value(const QString &sql) { return m_db->value(sql); }
    qint64 bidder(const QString &name)
    {
        return value(QStringLiteral("SELECT id FROM quendrix.pl_orgbox WHERE name = '%1'").arg(name)).toLongLong();
    }

private Q_SLOTS:
    void initTestCase()
    {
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
        const int pool = value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO'")).toInt();
        m_auction = value(QStringLiteral("SELECT id FROM quendrix.pl_auction WHERE code = 'DEMO-' || to_char(trunc(sysdate()), 'YYMMDD')"))
                        .toInt();
        QVERIFY(m_auction > 0);
        m_clerk = LoginSession(*m_server, QStringLiteral("DEMO"), QStringLiteral("desk"), kPassword, clerk, pool, false);
        QVERIFY(m_clerk);
        TSession session = m_clerk->Session;
        session.BuyerDomainId = value(QStringLiteral("SELECT buyer_domain_id FROM quendrix.pl_pool WHERE id = %1").arg(pool)).toInt();
        session.ActiveAuctionId = m_auction;
        m_clerk->SetSession(session);
    }

    void cleanupTestCase()
    {
        m_clerk.reset();
        m_server.reset();
        ForgetTestServer();
    }

    void desk_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("beeped");
        QTest::addColumn<QString>("check"); // SQL over the bidder's register row; empty: not registered
        QTest::newRow("status 0, no photo: in, unasked") << "Nora Fields" << "" << false << false
                                                         << "checkin_date IS NOT NULL AND online_bidder = 0";
        QTest::newRow("status 1 online: asked, to the floor") << "Luis Ortega" << "" << true << true
                                                              << "checkin_date IS NOT NULL AND online_bidder = 0";
        QTest::newRow("status 2: not in") << "Ray Closed" << "" << false << false << "";
        QTest::newRow("checked in today: beep") << "Amy Benson" << "" << false << true
                                                << "checkin_date < sysdate() - interval '30 minutes'";
        QTest::newRow("a vendor's person: error") << "Priya Raman" << "another auction" << false << false << "";
    }

    void desk()
    {
        QFETCH(QString, name);
        QFETCH(QString, error);
        QFETCH(bool, asked);
        QFETCH(bool, beeped);
        QFETCH(QString, check);
        TfrmBuyerSignIn desk(nullptr, m_clerk.get());
        QStringList errors;
        bool wasAsked = false;
        bool didBeep = false;
        desk.ShowError = [&errors](const QString &text) { errors << text; };
        desk.ShowWarning = [&errors](const QString &text) { errors << text; };
        desk.Confirm = [&wasAsked](const QString &) { return wasAsked = true; };
        desk.Beep = [&didBeep] { didBeep = true; };
        desk.SetAuctionId(m_auction);
        for (TAstaClientDataSet *dataSet : {desk.adsMaster, desk.adsRegister, desk.adsCheckBidderBadge, desk.adsAllBuyers})
            dataSet->SetConnection(m_clerk->DataConnection());
        desk.RefreshRegister();
        const qint64 id = bidder(name);
        desk.ProcessBuyer(id);
        if (error.isEmpty())
            QCOMPARE(errors, QStringList());
        else
            QVERIFY2(errors.join(u'|').contains(error), qPrintable(errors.join(u'|')));
        QCOMPARE(wasAsked, asked);
        QCOMPARE(didBeep, beeped);
        const QString row = QStringLiteral(" FROM quendrix.pl_auction_buyers WHERE auction_id = %1 AND buyer_id = %2").arg(m_auction).arg(id);
        if (check.isEmpty()) {
            QCOMPARE(value(QStringLiteral("SELECT count(*)") + row).toInt(), 0);
        } else {
            QVERIFY2(value(QStringLiteral("SELECT ") + check + row).toBool(), qPrintable(check));
            QVERIFY(desk.adsRegister->Locate(QStringLiteral("buyer_id"), id));
        }
    }
};

QTEST_MAIN(TestSignInDeskE2e)
#include "tst_signindesk_e2e.moc"
