// The Buyers tab's scans against the running application server: pages scanned through the tests'
// stand-in scanner land in the file store under the bidder's company for a company document and
// under the bidder for a bidder document, named after the document type; the scan button
// offers the nine company scans, the three bidder scans and the document manager.
#include "appserverprocess.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "loginsession.h"
#include "modalwatcher.h"
#include "parties/buyers.h"
#include "printingrecorder.h"
#include "scannerstandin.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QAction>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace tst_buyerscans_e2e {

// QtTest runs initTestCase first, then the scan test, then cleanupTestCase, and all three share
// the members below. The test slot relies on the database, the server, the login and the two owner
// ids that the set-up leaves behind.
class TestBuyerScansE2e : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    // Members are destroyed in reverse order of declaration, so the login goes before the server
    // and the server before the database, even without cleanupTestCase.
    std::unique_ptr<AppServerProcess> m_server;
    std::unique_ptr<ConnectionDm> m_clerk;
    QTemporaryDir m_scanner;
    PrintingRecorder m_printing; // the workstation's report printer a scan asks for: none
    qint64 m_company = 0;
    qint64 m_bidder = 0;

    QVariant value(const QString &sql) { return m_db->value(sql); }

    // The stored names of the owner's files in that store, upper-cased.
    QStringList stored(qint64 owner, const QString &store)
    {
        QList<TStoredFile> files;
        // A failed listing gives one entry instead of none, so a caller expecting two files fails
        // and a failure can't pass for an empty store.
        if (!m_clerk->ListStoredFiles(owner, files, store))
            return {QStringLiteral("(the list failed)")};
        QStringList names;
        for (const TStoredFile &file : std::as_const(files))
            names << file.Name.toUpper();
        names.sort();
        return names;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Must come before any path lookup: it moves the QStandardPaths writable locations to test
        // folders, away from the user's own files.
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>(TestDb::demoTemplate());
        REQUIRE_TESTDB(*m_db);
        QString error;
        const int clerk = AppServerProcess::createUser(*m_db, QStringLiteral("DEMO"), QStringLiteral("scans"), kPassword,
                                                       QStringLiteral("Clerk"), true, &error);
        QVERIFY2(clerk > 0, qPrintable(error));
        const int pool = value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO'")).toInt();
        // The new company is filed under this domain and the session is given the same one further
        // down; the two must agree.
        const int domain = value(QStringLiteral("SELECT buyer_domain_id FROM quendrix.pl_pool WHERE id = %1").arg(pool)).toInt();
        // Switched on before the server starts and before qryPool is opened.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET scanning = 1 WHERE id = %1").arg(pool)));
        m_company = value(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer) "
                                         "VALUES (%1, '7311', 'Scanning Test Co', 1) RETURNING id").arg(domain))
                        .toLongLong();
        // The bidder row refers to the company by id, so the company has to be inserted first.
        m_bidder = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 6, 'Sam Scan') RETURNING id")
                             .arg(m_company))
                       .toLongLong();
        // toLongLong turns a null or invalid result into 0, so a failed insert stops the set-up
        // here.
        QVERIFY(m_company > 0 && m_bidder > 0);
        m_server = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        TrustTestServer(*m_server);
        QVERIFY(UseScannerStandIn(m_scanner));
        SetAppName(QStringLiteral("Zelto"));
        m_clerk = LoginSession(*m_server, QStringLiteral("DEMO"), QStringLiteral("scans"), kPassword, clerk, pool, false);
        QVERIFY(m_clerk);
        // This is a copy, so the changed domain reaches the data module only through SetSession.
        TSession session = m_clerk->Session;
        session.BuyerDomainId = domain;
        m_clerk->SetSession(session);
        // The new parameter value counts only when the query is opened again, hence close, set,
        // open.
        m_clerk->qryPool->Close();
        m_clerk->qryPool->ParamByName(QStringLiteral("logindomain"))->SetValue(QStringLiteral("DEMO"));
        m_clerk->qryPool->Open();
        QVERIFY(!m_clerk->qryPool->IsEmpty());
        m_clerk->DataAccessEnabled = true;
    }

    void cleanupTestCase()
    {
        // Users go before what they use: the login, then the server, then the database under it.
        m_clerk.reset();
        ForgetTestServer();
        m_server.reset();
        m_db.reset();
    }

    void scansGoToTheCompanyOrTheBidder()
    {
        TfrmBuyers list;
        // The form gets a plain pointer while the fixture keeps ownership; the form is local, so
        // it is gone before cleanupTestCase resets the login.
        list.SetDataModule(m_clerk.get());
        list.FormActivate();
        list.ApplyMenuFilter(201, QStringLiteral("Scanning Test"));
        // Exactly one row, so the row selected next can only be the company made in initTestCase.
        QCOMPARE(list.adsMaster->RecordCount(), 1);
        list.gridMain->selectRow(0);

        // The scan button: nine company scans, the bidder's three, then the document manager.
        QToolButton *button = list.findChild<QToolButton *>(QStringLiteral("btnScan"));
        QVERIFY(button && button->menu());
        QStringList items;
        // Separators become "-", so the comparison checks the order and the grouping too: 9 + 1 +
        // 3 + 1 + 1 = 15 entries.
        for (QAction *action : button->menu()->actions())
            items << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
        QCOMPARE(items, (QStringList{QStringLiteral("actScanApp"), QStringLiteral("actScanSalesTax"), QStringLiteral("actScanDealerLicense"),
                                     QStringLiteral("actScanSalvageLicense"), QStringLiteral("actScanBuyerStatement"),
                                     QStringLiteral("actScanBondLetter"), QStringLiteral("actScanBankLetter"),
                                     QStringLiteral("actScanVoidedCheck"), QStringLiteral("actSanCompanyMisc"), QStringLiteral("-"),
                                     QStringLiteral("actScanDriverLicense"), QStringLiteral("actScanPermToBid"),
                                     QStringLiteral("actScanMisc"), QStringLiteral("-"), QStringLiteral("actDocManagement")}));

        // Created before the first scan, so that it is already watching when the actions run.
        ModalWatcher watcher;
        // One scan for each kind of owner: the bond letter belongs to the company, the driver
        // license to the bidder.
        for (const char *scan : {"actScanBondLetter", "actScanDriverLicense"}) {
            QAction *action = list.findChild<QAction *>(QLatin1String(scan));
            // Triggering a disabled action does nothing, so without this check the fault would
            // only show later as missing files.
            QVERIFY(action && action->isEnabled());
            action->trigger();
        }
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'|')));
        // The stand-in gives two pages a scan.
        const QStringList company = stored(m_company, QStringLiteral("Zelto.Companies"));
        // One scan of two pages makes 2 files. Had the driver license landed here as well, the
        // count would be 4.
        QCOMPARE(company.size(), 2);
        for (const QString &name : company)
            QVERIFY2(name.contains(QLatin1String("BONDLETTER")), qPrintable(name));
        const QStringList bidder = stored(m_bidder, QStringLiteral("Zelto.People"));
        QCOMPARE(bidder.size(), 2);
        for (const QString &name : bidder)
            QVERIFY2(name.contains(QLatin1String("DRIVERLICENSE")), qPrintable(name));
    }
};

} // namespace tst_buyerscans_e2e

// The macro supplies main with the application object that widgets need. The class is declared in
// this source file, so its moc output has to be included below.
QTEST_MAIN(tst_buyerscans_e2e::TestBuyerScansE2e)
#include "tst_buyerscans_e2e.moc"
