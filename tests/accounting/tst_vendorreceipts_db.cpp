// A vendor's settled receipts over the demo's two-vehicle receipt (Check #40512: 1,200.00 and
// 300.00 of proceeds less a 50.00 A/R charge, 1,450.00 to the payee): the server deletes a
// receipt, opening everything it closed, and takes one vehicle out of it, shrinking the payment;
// refusals (another pool, no right, a closed vehicle, a cleared check, the only vehicle) leave
// everything as it was. The two pages list, enable and act on it, and the mail run puts one
// mail per vehicle with its PDF in the outbox, or opens the PDF when the mail fails.
#include "accounting/vendorreceipts.h"
#include "frame/controls/gridfooter.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/ucl/mailclient.h"
#include "gridcells.h"
#include "scriptedinteraction.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "windowshot.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QSqlError>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tst_vendorreceipts_db {

class TestVendorReceiptsDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    int m_pool = 0, m_other = 0;
    qint64 m_company = 0, m_office = 0, m_receipt = 0, m_car1 = 0, m_car2 = 0;
    int m_sessions = 0;

    QVariant value(const QString &sql) { return m_db->value(sql); }
    QString text(const QString &sql) { return value(sql).toString(); }

    // A fresh copy of the demo with the receipt's keys.
    void freshDemo()
    {
        m_db = std::make_unique<TestDb>(TestDb::demoTemplate());
        if (!m_db->isValid())
            return;
        m_pool = value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO'")).toInt();
        m_other = value(QStringLiteral("SELECT min(id) FROM quendrix.pl_pool WHERE id <> %1").arg(m_pool)).toInt();
        m_company = value(QStringLiteral("SELECT id FROM quendrix.pl_company WHERE code = 'HPM'")).toLongLong();
        m_office = value(QStringLiteral("SELECT id FROM quendrix.pl_orgbox WHERE company_id = %1 AND type = 1").arg(m_company)).toLongLong();
        m_receipt = value(QStringLiteral("SELECT id FROM quendrix.pl_buyer_payment_receipt WHERE name = 'Check #40512'")).toLongLong();
        m_car1 = value(QStringLiteral("SELECT id FROM quendrix.pl_inventory WHERE pool_id = %1 AND ctrl_num = 3051").arg(m_pool)).toLongLong();
        m_car2 = value(QStringLiteral("SELECT id FROM quendrix.pl_inventory WHERE pool_id = %1 AND ctrl_num = 3052").arg(m_pool)).toLongLong();
        // The receipt is made today, so that it may still be undone: its check has not gone out.
        redate(0);
    }

    // The receipt and its payments dated the given number of days back.
    void redate(int daysAgo)
    {
        for (const char *table : {"pl_buyer_payment_receipt", "pl_buyer_payment"})
            QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.%1 SET the_date = trunc(sysdate()) - %2 WHERE %3 = %4")
                                   .arg(QLatin1String(table))
                                   .arg(daysAgo)
                                   .arg(QLatin1String(qstrcmp(table, "pl_buyer_payment") == 0 ? "receipt_id" : "id"))
                                   .arg(m_receipt)));
    }

    QSqlDatabase session(int pool, bool admin = false)
    {
        return m_db->openSession(QStringLiteral("receipts%1").arg(++m_sessions),
                                 admin ? QStringLiteral("zelto_session_admin") : QStringLiteral("zelto_session_user"), pool, admin);
    }

    // A routine's answer in a clerk's session of the pool.
    QString call(int pool, const QString &routine)
    {
        QSqlQuery q(session(pool));
        if (!q.exec(QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.") + routine) || !q.next())
            return QStringLiteral("failed: ") + q.lastError().text();
        return q.value(0).toString();
    }

    // All that the receipt closed and wrote, as one text to compare before and after.
    QString state()
    {
        return text(QStringLiteral(
                        "SELECT (SELECT count(*) FROM quendrix.pl_buyer_payment_receipt WHERE id = %1) || ' | ' || "
                        "(SELECT coalesce(string_agg(inventory_id || ':' || type || ':' || amount || ':' || coalesce(receipt_id, 0), ',' ORDER BY inventory_id), '') "
                        " FROM quendrix.pl_vendor_payment WHERE inventory_id IN (%2, %3)) || ' | ' || "
                        "(SELECT string_agg(ctrl_num || ':' || (vendor_billed_date IS NOT NULL) || ':' || (vendor_paid_date IS NOT NULL), ',' ORDER BY ctrl_num) "
                        " FROM quendrix.pl_inventory WHERE id IN (%2, %3)) || ' | ' || "
                        "(SELECT coalesce(string_agg(amount || ':' || coalesce(receipt_id, 0), ',' ORDER BY id), '') FROM quendrix.pl_company_charges "
                        " WHERE company_id = %4) || ' | ' || "
                        "(SELECT coalesce(string_agg(coalesce(auto, 0) || ':' || amount || ':' || coalesce(receipt_id, 0), ',' ORDER BY id), '') "
                        " FROM quendrix.pl_buyer_payment WHERE company_id = %4)")
                        .arg(m_receipt)
                        .arg(m_car1)
                        .arg(m_car2)
                        .arg(m_company));
    }

    int events(const char *type)
    {
        return value(QStringLiteral("SELECT count(*) FROM quendrix.pl_exception_event WHERE event_type = '%1' AND object_id = %2")
                         .arg(QLatin1String(type))
                         .arg(m_receipt))
            .toInt();
    }

    // An open A/R prepaid of the vendor that the receipt closed as well.
    qint64 closePrepaid(int amount)
    {
        return value(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (company_id, orgbox_id, pool_id, amount, vendor_or_buyer, complex, "
                                    "type, outgoing, payment_type_id, description, receipt_id) VALUES (%1, 0, %2, %3, 'VENDOR', 2, 4, 0, 2, "
                                    "'Prepaid', %4) RETURNING id")
                         .arg(m_company)
                         .arg(m_pool)
                         .arg(amount)
                         .arg(m_receipt))
            .toLongLong();
    }

    // The page's data module: a clerk's session of the pool.
    struct PageDm
    {
        OfflineDataModule<SqlConnection> dm;
        explicit PageDm(QSqlDatabase db, int pool)
            : dm(std::move(db))
        {
            dm.DataAccessEnabled = true;
            dm.Session.PoolId = pool;
            dm.Session.FaxSuffix = QStringLiteral("@fax.demo.example.com");
        }
    };

    static bool selectRow(TAstaClientDataSet *list, const char *field, const QVariant &key)
    {
        return list->Locate(QLatin1String(field), key);
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { freshDemo(); }

    // Deleting the receipt: both vehicles unbilled and unpaid, their proceeds rows gone, the
    // A/R charge and a closed A/R prepaid open again, the payment and offset gone; recorded.
    void deleteReopensEverything()
    {
        REQUIRE_TESTDB(*m_db);
        QVERIFY(m_receipt > 0);
        const qint64 prepaid = closePrepaid(25);
        QCOMPARE(call(m_pool, QStringLiteral("delete_vendor_payment_type_2(%1)").arg(m_receipt)), QString());
        QCOMPARE(state(), QStringLiteral("0 |  | 3051:false:false,3052:false:false | 50.00:0 | 0:25.00:0"));
        QCOMPARE(value(QStringLiteral("SELECT id FROM quendrix.pl_buyer_payment WHERE id = %1").arg(prepaid)).toLongLong(), prepaid);
        QCOMPARE(events("DELETE_VENDORPAYMENT"), 1);
    }

    // One vehicle out: its 300.00 leaves the payment (1,150.00) and the offset (-1,200.00), it is
    // unbilled, the other stays; then the receipt's only vehicle cannot leave.
    void removeCarShrinksThePayment()
    {
        REQUIRE_TESTDB(*m_db);
        QCOMPARE(call(m_pool, QStringLiteral("remove_vendor_payment_car(%1, %2)").arg(m_receipt).arg(m_car2)), QString());
        QCOMPARE(state(), QStringLiteral("1 | %1:1:1200.00:%2 | 3051:true:true,3052:false:false | 50.00:%2 | 2:1150.00:%2,1:-1200.00:%2")
                              .arg(m_car1)
                              .arg(m_receipt));
        QCOMPARE(events("REMOVECAR_VENDORPAYMENT"), 1);
        const QString before = state();
        QCOMPARE(call(m_pool, QStringLiteral("remove_vendor_payment_car(%1, %2)").arg(m_receipt).arg(m_car1)),
                 QStringLiteral("The only vehicle of a receipt cannot leave it; delete the receipt instead."));
        QCOMPARE(state(), before);
    }

    // A loss leaves the payment larger: with a third vehicle of a 100.00 loss on the receipt
    // (payment 1,350.00, loss offset -100.00), taking it out gives 1,450.00 and no loss offset.
    void removeLossGrowsThePayment()
    {
        REQUIRE_TESTDB(*m_db);
        const qint64 loss = value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, filing_id, sale_date, bid_paid, action_pending, "
                                                 "vendor_billed_date, vendor_paid_date) VALUES (%1, 3053, %2, sysdate(), 0, 1, sysdate(), sysdate()) RETURNING id")
                                      .arg(m_pool)
                                      .arg(m_office))
                                .toLongLong();
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_vendor_payment (inventory_id, incoming, amount, type, num, pool_id, payment_type_id, "
                                          "receipt_id) VALUES (%1, 1, 100, 3, '40512', %2, 2, %3)").arg(loss).arg(m_pool).arg(m_receipt)));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_buyer_payment SET amount = 1350 WHERE receipt_id = %1 AND auto = 2").arg(m_receipt)));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (outgoing, amount, receipt_id, company_id, orgbox_id, vendor_or_buyer, "
                                          "type, pool_id, complex, auto, payment_type_id) VALUES (0, -100, %1, %2, %3, 'VENDOR', 3, %4, 2, 1, 11)")
                               .arg(m_receipt).arg(m_company).arg(m_office).arg(m_pool)));
        QCOMPARE(call(m_pool, QStringLiteral("remove_vendor_payment_car(%1, %2)").arg(m_receipt).arg(loss)), QString());
        QCOMPARE(text(QStringLiteral("SELECT string_agg(auto || ':' || outgoing || ':' || amount, ',' ORDER BY id) FROM quendrix.pl_buyer_payment "
                                     "WHERE receipt_id = %1").arg(m_receipt)),
                 QStringLiteral("2:1:1450.00,1:1:-1500.00"));
        QCOMPARE(text(QStringLiteral("SELECT (vendor_billed_date IS NULL)::text FROM quendrix.pl_inventory WHERE id = %1").arg(loss)), QStringLiteral("true"));
    }

    // Every refusal answers why and leaves all as it was, nothing recorded.
    void refusalsLeaveEverything_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("otherPool");
        QTest::addColumn<bool>("restricted");
        QTest::addColumn<QString>("deleteAnswer");
        QTest::addColumn<QString>("removeAnswer");
        const QString none = QStringLiteral("There is no such vendor receipt.");
        QTest::newRow("another pool") << QString() << true << false << none << none;
        QTest::newRow("no right") << QStringLiteral("INSERT INTO app_security (appid, userid, form, control, value) VALUES "
                                                    "(4, 1, 'tsVendorReceipts', 'actDeleteVendorReceipt', 1), "
                                                    "(4, 1, 'tsVendorReceipts', 'actRemoveCarFromVendorReceipt', 1)")
                                  << false << true << QStringLiteral("You may not delete vendor receipts.")
                                  << QStringLiteral("You may not take vehicles out of vendor receipts.");
        const QString cleared = QStringLiteral("The payment of this receipt is deposited or cleared already; the receipt cannot change.");
        QTest::newRow("cleared check") << QStringLiteral("UPDATE quendrix.pl_buyer_payment SET cleared_date = sysdate() WHERE receipt_id = {r} AND auto = 2")
                                       << false << false << cleared << cleared;
        const QString closed = QStringLiteral("This Vehicle is closed!!! You cannot EDIT/CHANGE its data!!!");
        QTest::newRow("closed vehicle") << QStringLiteral("UPDATE quendrix.pl_inventory SET action_pending = 0 WHERE id = {car}") << false << false << closed
                                        << closed;
    }
    void refusalsLeaveEverything()
    {
        REQUIRE_TESTDB(*m_db);
        QFETCH(QString, setup);
        QFETCH(bool, otherPool);
        QFETCH(bool, restricted);
        QFETCH(QString, deleteAnswer);
        QFETCH(QString, removeAnswer);
        if (!setup.isEmpty())
            QVERIFY2(m_db->exec(setup.replace(QStringLiteral("{r}"), QString::number(m_receipt)).replace(QStringLiteral("{car}"), QString::number(m_car2))),
                     qPrintable(m_db->error()));
        const QString before = state();
        const int pool = otherPool ? m_other : m_pool;
        const auto answered = [&](const QString &routine, const QString &expected) {
            if (!restricted)
                return call(pool, routine) == expected ? QString() : call(pool, routine);
            // A user of role 1 whose role rule takes the action away.
            return m_db->execAsSession(pool, 2, QStringLiteral("restricted"), false,
                                       QStringLiteral("DO $$ DECLARE r text; BEGIN SELECT oresult INTO r FROM pkg_pl_complex_payment.%1; "
                                                      "IF r IS DISTINCT FROM '%2' THEN RAISE EXCEPTION 'answered: %', r; END IF; END $$")
                                           .arg(routine, expected));
        };
        QCOMPARE(answered(QStringLiteral("delete_vendor_payment_type_2(%1)").arg(m_receipt), deleteAnswer), QString());
        QCOMPARE(answered(QStringLiteral("remove_vendor_payment_car(%1, %2)").arg(m_receipt).arg(m_car2), removeAnswer), QString());
        QCOMPARE(state(), before);
        QCOMPARE(events("DELETE_VENDORPAYMENT") + events("REMOVECAR_VENDORPAYMENT"), 0);
    }

    // A receipt whose payment to the vendor went out on an earlier day stays as it went, for a
    // clerk and an administrator alike, whether it is deleted or a vehicle taken out of it from
    // the page's menus: the answer names the check (to be voided instead) or the wire (which the
    // vendor pays back as a new payment). A voided check is the day's record: its receipt goes.
    void earlierReceiptStays_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("menu");  // the entry of the page's menus
        QTest::addColumn<int>("paymentType");
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<bool>("voided");
        QTest::addColumn<QString>("refusal"); // %1 the payment's day
        const QString remove = QStringLiteral("Delete Receipt...");
        const QString removeCar = QStringLiteral("Remove Car Form Reciept...");
        const QString check = QStringLiteral("Check #40512 of this receipt went out on %1: the receipt stays as it went. Void the check (Check "
                                             "Voiding) instead.");
        const QString wire = QStringLiteral("Wire #40512 of this receipt went out on %1: the receipt stays as it went. It cannot be voided: what "
                                            "the vendor pays back is a new payment of today.");
        QTest::newRow("clerk deletes yesterday's") << false << remove << 2 << 1 << false << check;
        QTest::newRow("administrator deletes yesterday's") << true << remove << 2 << 1 << false << check;
        QTest::newRow("clerk deletes last week's wire") << false << remove << 9 << 7 << false << wire;
        QTest::newRow("administrator takes a vehicle out of yesterday's wire") << true << removeCar << 9 << 1 << false << wire;
        QTest::newRow("clerk takes a vehicle out of yesterday's") << false << removeCar << 2 << 1 << false << check;
        QTest::newRow("clerk deletes yesterday's, its check voided") << false << remove << 2 << 1 << true << QString();
        QTest::newRow("clerk deletes today's wire") << false << remove << 9 << 0 << false << QString();
    }
    void earlierReceiptStays()
    {
        REQUIRE_TESTDB(*m_db);
        QFETCH(bool, admin);
        QFETCH(QString, menu);
        QFETCH(int, paymentType);
        QFETCH(int, daysAgo);
        QFETCH(bool, voided);
        QFETCH(QString, refusal);
        redate(daysAgo);
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_buyer_payment SET payment_type_id = %1, voided_date = %2 WHERE receipt_id = %3 AND auto = 2")
                               .arg(paymentType)
                               .arg(voided ? QStringLiteral("sysdate()") : QStringLiteral("NULL"))
                               .arg(m_receipt)));
        const QString before = state();
        PageDm pdm(session(m_pool, admin), m_pool);
        TfrmVendorReceiptsPage page(&pdm.dm);
        ScriptedInteraction user;
        user.answer(QString(), true);
        page.Open(m_company, 0);
        page.resize(1200, 640);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(clickGridRow(page.grdReceipts, QStringLiteral("id"), m_receipt));
        QMenu *popup = menu == QLatin1String("Delete Receipt...") ? page.popReceipts : page.popReceiptCars;
        if (popup == page.popReceiptCars)
            QVERIFY(clickGridRow(page.grdReceiptCars, QStringLiteral("inventory_id"), m_car2));
        QAction *entry = nullptr;
        for (QAction *a : popup->actions())
            if (a->text() == menu)
                entry = a;
        QVERIFY(entry && entry->isEnabled());
        entry->trigger();
        const QString day = text(QStringLiteral("SELECT to_char(trunc(sysdate()) - %1, 'DD-MON-YYYY')").arg(daysAgo));
        if (refusal.isEmpty()) {
            QCOMPARE(user.told(), QStringList());
            QVERIFY(state().startsWith(QLatin1String("0 |")));
        } else {
            QCOMPARE(user.told(), QStringList{QStringLiteral("A problem was encountered during this action: \r\n") + refusal.arg(day)});
            QCOMPARE(state(), before);
        }
    }

    // The receipts page over the demo receipt: its lists by office, its enabling, a number
    // change refused and made, a vehicle taken out, the receipt deleted; each change tells the
    // window around.
    void receiptsPage()
    {
        REQUIRE_TESTDB(*m_db);
        PageDm pdm(session(m_pool), m_pool);
        TfrmVendorReceiptsPage page(&pdm.dm);
        // Every question is answered Yes; the new document number is typed as each step says.
        ScriptedInteraction user;
        user.answer(QString(), true);
        user.answerOnce(QStringLiteral("New Document #:"), QStringLiteral("12345678901"));
        QSignalSpy reopened(&page, &TVendorSettledPage::itemsReopened);
        page.Open(m_company, m_office + 100000);
        QVERIFY(page.adsReceipts->IsEmpty());
        QVERIFY(!page.actDeleteReceipt->isEnabled());
        page.Open(m_company, 0);
        QCOMPARE(page.adsReceipts->RecordCount(), 1);
        page.Open(m_company, m_office);
        QCOMPARE(page.adsReceipts->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("Check #40512"));
        QCOMPARE(page.adsReceiptCars->RecordCount(), 2);
        QCOMPARE(page.adsReceiptCharges->RecordCount(), 1);
        // The charge the receipt closed, with the side it was billed to as its source.
        QCOMPARE(gridColumnTexts(page.grdReceiptCharges, QStringLiteral("source")) + u'|'
                     + gridColumnTexts(page.grdReceiptCharges, QStringLiteral("amount")),
                 QStringLiteral("Vendor|50.00"));
        QCOMPARE(page.adsReceiptPrepaids->RecordCount(), 0);
        QCOMPARE(page.adsReceiptPayments->FieldByName(QStringLiteral("amount_out"))->AsMoney().toDecimalText(), QStringLiteral("1450.00"));
        QCOMPARE(gridFooterCell(page.grdPaymentsFooter, page.grdReceiptPayments, QStringLiteral("amount")), QStringLiteral("$50.00"));
        QCOMPARE(gridFooterCell(page.grdPaymentsFooter, page.grdReceiptPayments, QStringLiteral("amount_out")), QStringLiteral("-$50.00"));
        QCOMPARE(gridFooterCell(page.grdPaymentsFooter, page.grdReceiptPayments, QStringLiteral("description")), QString());
        for (QAction *action : {page.actDeleteReceipt, page.actPrintReceipt, page.actPrintVendorInvoices, page.actRemoveCar, page.actChangeDocNumber})
            QVERIFY2(action->isEnabled(), qPrintable(action->text()));
        page.resize(1200, 640);
        SaveWindowShot(page, "vendor_receipts_page");

        page.ChangeDocNumber();
        QCOMPARE(user.boxes().last(), QStringLiteral("Payment Document # Cannot Be More Than 10 Digits!"));
        user.answerOnce(QStringLiteral("New Document #:"), QStringLiteral("40513"));
        page.ChangeDocNumber();
        QCOMPARE(page.adsReceipts->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("Check #40513"));

        QList<qint64> printed;
        page.PrintInvoice = [&printed](qint64 inventoryId, qint64) {
            printed << inventoryId;
            if (printed.size() == 1)
                throw std::runtime_error("printer gone");
        };
        page.PrintVendorInvoices();
        QCOMPARE(printed.size(), 2);
        QCOMPARE(user.boxes().last(), QStringLiteral("Could not PRINT Vendor INVOICE for Stock #3051!!!"));

        QVERIFY(selectRow(page.adsReceiptCars, "inventory_id", m_car2));
        page.RemoveCar();
        QCOMPARE(reopened.count(), 1);
        QCOMPARE(page.adsReceiptCars->RecordCount(), 1);
        QVERIFY(!page.actRemoveCar->isEnabled());
        page.DeleteReceipt();
        QCOMPARE(reopened.count(), 2);
        QVERIFY(page.adsReceipts->IsEmpty());
        QVERIFY(!user.boxes().join(QLatin1Char('\n')).contains(QLatin1String("A problem was encountered")));
    }

    // A title click on either page sorts its list by that one column, the other way at each
    // further click on it, also after clicks on other titles; Ctrl adds no second column.
    void titlesSortByOneColumn()
    {
        REQUIRE_TESTDB(*m_db);
        PageDm pdm(session(m_pool), m_pool);
        TfrmVendorReceiptsPage receipts(&pdm.dm);
        receipts.Open(m_company, m_office);
        receipts.resize(1200, 640);
        receipts.show();
        QVERIFY(QTest::qWaitForWindowExposed(&receipts));
        QCOMPARE(receipts.adsReceiptCars->RecordCount(), 2);
        TDBGrid *cars = receipts.grdReceiptCars;
        clickGridTitle(cars, QStringLiteral("ctrl_num"));
        QCOMPARE(gridColumnTexts(cars, QStringLiteral("ctrl_num")), QStringLiteral("3051 3052"));
        clickGridTitle(cars, QStringLiteral("vin"));
        clickGridTitle(cars, QStringLiteral("ctrl_num"));
        QCOMPARE(gridColumnTexts(cars, QStringLiteral("ctrl_num")), QStringLiteral("3052 3051"));
        clickGridTitle(cars, QStringLiteral("ctrl_num"));
        QCOMPARE(gridColumnTexts(cars, QStringLiteral("ctrl_num")), QStringLiteral("3051 3052"));
        clickGridTitle(cars, QStringLiteral("vin"), Qt::ControlModifier);
        QCOMPARE(cars->SortFields().size(), 1);

        TfrmPaymentsToVendorPage payments(&pdm.dm);
        payments.Open(m_company, 0);
        payments.resize(1200, 640);
        payments.show();
        QVERIFY(QTest::qWaitForWindowExposed(&payments));
        clickGridTitle(payments.gridChecks, QStringLiteral("amount"));
        clickGridTitle(payments.gridChecks, QStringLiteral("doc_number"), Qt::ControlModifier);
        QCOMPARE(payments.gridChecks->SortFields().size(), 1);
    }

    // A/R charges paid in one payment from the vendor's charge list make a receipt of the vendor
    // too: listed (under every office: the list's "@All" paid them) with its charge and its
    // payment as the receipt's A/R prepaid, nothing to take out of it or renumber; "Delete
    // Receipt..." opens the charge again and leaves the money the vendor brought as an open
    // payment of its day. Another pool's session, or the vendor routine on a buyer company's
    // receipt, change nothing.
    void chargeListReceiptIsTheVendors()
    {
        REQUIRE_TESTDB(*m_db);
        const qint64 charge = value(QStringLiteral("INSERT INTO quendrix.pl_company_charges (company_id, pool_id, vendor_or_buyer, charge_name, amount) "
                                                   "VALUES (%1, %2, 'VENDOR', 'Storage', 75) RETURNING id")
                                        .arg(m_company)
                                        .arg(m_pool))
                                  .toLongLong();
        QSqlQuery pay(session(m_pool));
        QVERIFY2(pay.exec(QStringLiteral("SELECT oreceipt_id, oresult FROM pkg_pl_complex_payment.pl_pay_company_charges('VENDOR', %1, 0, 2, '771', "
                                         "ARRAY[%2]::bigint[], 75)")
                              .arg(m_company)
                              .arg(charge))
                     && pay.next(),
                 qPrintable(pay.lastError().text()));
        QCOMPARE(pay.value(1).toString(), QString());
        const qint64 receipt = pay.value(0).toLongLong();
        QVERIFY(receipt > 0);
        const QString money = QStringLiteral(
                                  "SELECT (SELECT count(*) FROM quendrix.pl_buyer_payment_receipt WHERE id = %1) || '|' || "
                                  "(SELECT coalesce(receipt_id, 0) FROM quendrix.pl_company_charges WHERE id = %2) || '|' || "
                                  "(SELECT string_agg(amount || ':' || complex || ':' || (receipt_id IS NULL), ',') FROM quendrix.pl_buyer_payment "
                                  " WHERE company_id = %3 AND description = 'A/R Charges Payment')")
                                  .arg(receipt)
                                  .arg(charge)
                                  .arg(m_company);
        const QString paid = QStringLiteral("1|%1|75.00:1:false").arg(receipt);
        QCOMPARE(text(money), paid);

        const qint64 buyers = value(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment_receipt (pool_id, vendor_company_id, filing_id, buyer_id, "
                                                   "buyer_company_id, complex, the_date, name) VALUES (%1, 0, 0, 0, %2, 1, trunc(sysdate()), "
                                                   "'Check #772') RETURNING id")
                                        .arg(m_pool)
                                        .arg(m_company))
                                  .toLongLong();
        const QString none = QStringLiteral("There is no such vendor receipt.");
        QCOMPARE(call(m_other, QStringLiteral("delete_vendor_payment_type_2(%1)").arg(receipt)), none);
        QCOMPARE(call(m_pool, QStringLiteral("delete_vendor_payment_type_2(%1)").arg(buyers)), none);
        QCOMPARE(call(m_pool, QStringLiteral("remove_vendor_payment_car(%1, %2)").arg(receipt).arg(m_car1)),
                 QStringLiteral("The vehicle is not on this receipt."));
        QCOMPARE(text(money), paid);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_buyer_payment_receipt WHERE id = %1").arg(buyers)).toInt(), 1);

        PageDm pdm(session(m_pool), m_pool);
        TfrmVendorReceiptsPage page(&pdm.dm);
        ScriptedInteraction user;
        user.answer(QString(), true);
        page.Open(m_company, m_office);
        QCOMPARE(page.adsReceipts->RecordCount(), 1);
        page.Open(m_company, 0);
        page.resize(1200, 640);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.adsReceipts->RecordCount(), 2);
        QVERIFY(clickGridRow(page.grdReceipts, QStringLiteral("id"), receipt));
        QVERIFY(gridColumnTexts(page.grdReceipts, QStringLiteral("name")).contains(QLatin1String("Check #771")));
        QCOMPARE(gridColumnTexts(page.grdReceiptCharges, QStringLiteral("amount")), QStringLiteral("75.00"));
        QCOMPARE(gridColumnTexts(page.grdReceiptPrepaids, QStringLiteral("amount")), QStringLiteral("75.00"));
        QVERIFY(page.adsReceiptPayments->IsEmpty());
        QVERIFY(page.adsReceiptCars->IsEmpty());
        QVERIFY(!page.actRemoveCar->isEnabled());
        QVERIFY(!page.actChangeDocNumber->isEnabled());
        QAction *entry = nullptr;
        for (QAction *a : page.popReceipts->actions())
            if (a->text() == QLatin1String("Delete Receipt..."))
                entry = a;
        QVERIFY(entry && entry->isEnabled());
        entry->trigger();
        QCOMPARE(user.told(), QStringList());
        QCOMPARE(text(money), QStringLiteral("0|0|75.00:1:true"));
        QCOMPARE(page.adsReceipts->RecordCount(), 1);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_exception_event WHERE event_type = 'DELETE_VENDORPAYMENT' AND object_id = %1")
                           .arg(receipt))
                     .toInt(),
                 1);
    }

    // A receipt that paid the vendor back what it paid beyond its charges has no vehicle: its
    // number changes by the receipt and its payment all the same (the payment's type names it).
    // Another pool's session, or a payment of another receipt, changes nothing.
    void receiptWithoutVehiclesTakesANewNumber()
    {
        REQUIRE_TESTDB(*m_db);
        const qint64 refund = value(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment_receipt (pool_id, vendor_company_id, filing_id, buyer_id, "
                                                   "buyer_company_id, complex, the_date, name) VALUES (%1, %2, %3, 0, 0, 2, trunc(sysdate()), "
                                                   "'Wire #600') RETURNING id")
                                        .arg(m_pool)
                                        .arg(m_company)
                                        .arg(m_office))
                                  .toLongLong();
        const qint64 payment = value(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (pool_id, receipt_id, amount, outgoing, complex, auto, "
                                                    "type, num, doc_number, vendor_or_buyer, company_id, orgbox_id, payment_type_id) VALUES "
                                                    "(%1, %2, 70, 1, 2, 2, 1, 600, '600', 'VENDOR', %3, %4, 9) RETURNING id")
                                         .arg(m_pool)
                                         .arg(refund)
                                         .arg(m_company)
                                         .arg(m_office))
                                   .toLongLong();
        const QString rows = QStringLiteral("SELECT R.name || '|' || string_agg(P.num || ':' || P.doc_number, ',') FROM quendrix.pl_buyer_payment_receipt R "
                                            "JOIN quendrix.pl_buyer_payment P ON P.receipt_id = R.id WHERE R.id = %1 GROUP BY R.name")
                                 .arg(refund);
        QCOMPARE(call(m_other, QStringLiteral("change_receipt_doc_number(%1, %2, '601')").arg(refund).arg(payment)),
                 QStringLiteral("There is no such receipt payment."));
        const qint64 demoPayment = value(QStringLiteral("SELECT id FROM quendrix.pl_buyer_payment WHERE receipt_id = %1 AND auto = 2").arg(m_receipt)).toLongLong();
        QCOMPARE(call(m_pool, QStringLiteral("change_receipt_doc_number(%1, %2, '601')").arg(refund).arg(demoPayment)),
                 QStringLiteral("There is no such receipt payment."));
        QCOMPARE(text(rows), QStringLiteral("Wire #600|600:600"));

        PageDm pdm(session(m_pool), m_pool);
        TfrmVendorReceiptsPage page(&pdm.dm);
        ScriptedInteraction user;
        user.answer(QString(), true);
        user.answer(QStringLiteral("New Document #:"), QStringLiteral("0601"));
        page.Open(m_company, m_office);
        QVERIFY(selectRow(page.adsReceipts, "id", refund));
        QVERIFY(page.adsReceiptCars->IsEmpty());
        QVERIFY(page.actChangeDocNumber->isEnabled());
        page.ChangeDocNumber();
        QCOMPARE(user.asked,
                 (QStringList{QStringLiteral("ask [Confirmation] Do You Want To Change Payment Document #?"),
                              QStringLiteral("line [Enter] New Document #:")}));
        QCOMPARE(text(rows), QStringLiteral("Wire #0601|601:0601"));
        QCOMPARE(text(QStringLiteral("SELECT name FROM quendrix.pl_buyer_payment_receipt WHERE id = %1").arg(m_receipt)),
                 QStringLiteral("Check #40512"));
    }

    // The payments page lists the check with its payee; a wire payment cannot print a check;
    // the mail run puts one mail per vehicle with its PDF in the outbox, and opens the PDF of a
    // mail that fails; a vendor without a fax gets no mail and is named.
    void paymentsPageMailsThePdfs()
    {
        REQUIRE_TESTDB(*m_db);
        PageDm pdm(session(m_pool), m_pool);
        TfrmPaymentsToVendorPage page(&pdm.dm);
        ScriptedInteraction user;
        user.answer(QString(), true);
        page.Open(m_company, 0);
        QCOMPARE(page.adsChecks->RecordCount(), 1);
        QCOMPARE(page.adsChecks->FieldByName(QStringLiteral("payee"))->AsString(), QStringLiteral("Heron Point Mutual Salvage"));
        QVERIFY(page.actPrintCheck->isEnabled());
        page.resize(1100, 420);
        SaveWindowShot(page, "payments_to_vendor_page");

        QTemporaryDir folder;
        const QString outbox = folder.filePath(QStringLiteral("outbox"));
        page.Mailer.OutputFolder = folder.path();
        QStringList built;
        page.Mailer.BuildPdf = [&](const TVehiclePdfMail &vehicle) {
            const QString file = folder.filePath(QStringLiteral("%1.pdf").arg(vehicle.Stock));
            QFile pdf(file);
            if (pdf.open(QIODevice::WriteOnly))
                pdf.write("%PDF-1.4\n%%EOF\n");
            built << file;
            return file;
        };
        page.Mailer.Send = [&outbox](const TMailMessage &mail, QString *error) { return SendMail(mail, outbox, error); };
        // The files handed to the desktop.
        const auto opened = [&user] {
            QStringList files;
            for (const QUrl &url : std::as_const(user.opened))
                files << url.toLocalFile();
            return files;
        };
        page.EmailPdfs();
        QVERIFY2(user.boxes().contains(QStringLiteral("You Are About To Process 2 E-Mail(s)...\r\nFiles are located in %1")
                                           .arg(QDir::toNativeSeparators(folder.path()))),
                 qPrintable(user.boxes().join(QLatin1Char('\n'))));
        const QStringList mails = QDir(outbox).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
        QCOMPARE(mails.size(), 2);
        QByteArray all;
        for (const QString &name : mails) {
            QFile mail(QDir(outbox).filePath(name));
            QVERIFY(mail.open(QIODevice::ReadOnly));
            const QByteArray bytes = mail.readAll();
            QVERIFY(bytes.contains("To: 5551234567@fax.demo.example.com"));
            all += bytes;
        }
        QVERIFY(all.contains("Subject: Documents for Stock #3051 (Claim #HP-2201)..."));
        QVERIFY(all.contains("Subject: Documents for Stock #3052 (Claim #HP-2202)..."));
        QVERIFY(all.contains("filename=\"3051.pdf\"") && all.contains("filename=\"3052.pdf\""));
        QVERIFY(page.Mailer.Queue.isEmpty());
        QVERIFY(opened().isEmpty());

        page.Mailer.Send = [](const TMailMessage &, QString *error) {
            *error = QStringLiteral("no mail program");
            return false;
        };
        page.EmailPdfs();
        QCOMPARE(opened(), built.mid(2));

        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_company SET fax = ' - ' WHERE id = %1").arg(m_company)));
        built.clear();
        page.EmailPdfs();
        QVERIFY(built.isEmpty());
        QCOMPARE(
            user.boxes().last(),
            QStringLiteral("No E-Mail(s) was(were) generated!\r\n\r\nNot mailed, the vendor has no fax #: Stock #3051, #3052"));

        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_buyer_payment SET payment_type_id = 9 WHERE receipt_id = %1 AND auto = 2").arg(m_receipt)));
        page.RefreshChecks();
        QVERIFY(!page.actPrintCheck->isEnabled());
        QVERIFY(page.actPrintCheckReceipt->isEnabled());
    }
};

} // namespace tst_vendorreceipts_db

QTEST_MAIN(tst_vendorreceipts_db::TestVendorReceiptsDb)
#include "tst_vendorreceipts_db.moc"
