// The advance vendor payment run: what it writes for each vehicle by its vendor's check grouping
// and the group's net, how the checks are sorted and numbered, the vendors' pay rule, and the
// server's posting of a run of the demo vendors in one call: one receipt per check, each vehicle
// paid once whatever other runs (concurrent, repeated, killed) do, undone whole by the sale's
// undo or its own, never once a check moved on at the bank, and nothing reached from another
// pool; the payment-process windows that list, undo and print the runs.
#include "accounting/advancerun.h"
#include "accounting/advancesaleprocess.h"
#include "accounting/advancevendorselection.h"
#include "accounting/paymentprocesses.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/gridfooter.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "gridcells.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"
#include "printingrecorder.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "windowshot.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace tst_advancerun_db {

using namespace AdvanceRun;

namespace {

Money money(const char *text)
{
    return Money::fromDecimalText(QString::fromLatin1(text)).value();
}

Item item(qint64 id, const QString &vendor, const QString &payee, int grouping, const char *proceeds)
{
    Item made;
    made.id = id;
    made.ctrlNum = id;
    made.vendorId = vendor.size();
    made.vendorName = vendor;
    made.payee = payee;
    made.grouping = grouping;
    made.proceeds = money(proceeds);
    made.paymentType = 2;
    return made;
}

QStringList checkTexts(const Result &result)
{
    QStringList texts;
    for (const Check &check : result.checks)
        texts << QStringLiteral("%1 %2 %3").arg(check.checkNum, check.payee, check.amount.toDecimalText());
    return texts;
}

QStringList vehicleTexts(const Result &result)
{
    QStringList texts;
    for (const Vehicle &vehicle : result.vehicles)
        texts << QStringLiteral("%1:%2%3:%4").arg(vehicle.inventoryId).arg(int(vehicle.action.payment))
                     .arg(vehicle.action.paid ? QStringLiteral("paid") : QStringLiteral("billed"), vehicle.paymentNumber);
    return texts;
}

} // namespace

class TestAdvanceRunDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    QSqlDatabase m_clerk, m_second, m_hostile, m_admin;
    QString m_vendors;
    qint64 m_auction = 0;

    QVariant value(const QString &sql) { return m_db->value(sql); }
    QString text(const QString &sql) { return value(sql).toString(); }

    qint64 car(int stock) { return value(QStringLiteral("SELECT id FROM quendrix.pl_inventory WHERE pool_id = 1 AND ctrl_num = %1").arg(stock)).toLongLong(); }

    // The run of the demo vendors as a session sees it: read, grouped, numbered from start.
    Result build(QSqlDatabase session, qint64 start, const QString &vendors, int checkOrder = -1, int invoiceOrder = -1)
    {
        SqlConnection connection(session);
        TAstaClientDataSet items(nullptr, &connection);
        items.SetSQL(ItemsSql());
        SetItemsParams(items, vendors, 0, 0, 0);
        items.Open();
        Builder builder;
        for (items.First(); !items.Eof(); items.Next())
            builder.add(ReadItem(items));
        return builder.finish(start, checkOrder, invoiceOrder);
    }
    // The posting's answer; *process the process id the server gave the run.
    int post(QSqlDatabase session, const Result &result, qint64 *process = nullptr)
    {
        SqlConnection connection(session);
        const Posted posted = Post(&connection, result);
        if (process)
            *process = posted.processId;
        return posted.result;
    }
    int processRows() { return value(QStringLiteral("SELECT count(*) FROM quendrix.pl_adv_vendor_payment")).toInt(); }
    qint64 newProcess() { return value(QStringLiteral("SELECT nextval('quendrix.seq_pl_adv_vendor_payment')")).toLongLong(); }

    // Per stock: billed/paid state, and its run payments as type:amount:num:receipt-or-not.
    QString state(int stock)
    {
        return text(QStringLiteral(
                        "SELECT CASE WHEN I.vendor_billed_date IS NULL THEN 'open' WHEN I.vendor_paid_date IS NULL THEN 'billed' ELSE 'paid' END "
                        "|| coalesce((SELECT ' ' || string_agg(P.type || ':' || P.amount || ':' || P.num || CASE WHEN nvl(P.receipt_id, 0) > 0 "
                        "THEN ':r' ELSE '' END, ' ' ORDER BY P.id) FROM quendrix.pl_vendor_payment P "
                        "WHERE P.inventory_id = I.id AND P.migration_id IS NOT NULL), '') "
                        "FROM quendrix.pl_inventory I WHERE I.pool_id = 1 AND I.ctrl_num = %1")
                        .arg(stock));
    }
    QStringList states()
    {
        QStringList all;
        for (int stock = 3301; stock <= 3310; ++stock)
            all << state(stock);
        return all;
    }
    // The run payments of the demo vendors' vehicles, and their receipts.
    int runPayments()
    {
        return value(QStringLiteral("SELECT count(*) FROM quendrix.pl_vendor_payment P JOIN quendrix.pl_inventory I ON I.id = P.inventory_id "
                                    "WHERE P.migration_id IS NOT NULL AND I.pool_id = 1 AND I.ctrl_num BETWEEN 3301 AND 3310")).toInt();
    }
    int runReceipts()
    {
        return value(QStringLiteral("SELECT count(*) FROM quendrix.pl_buyer_payment_receipt WHERE migration_id IS NOT NULL "
                                    "AND vendor_company_id IN (%1)").arg(m_vendors)).toInt();
    }
    // Nothing of a run: every vehicle open but the one billed by hand.
    static QStringList untouched()
    {
        QStringList all(10, QStringLiteral("open"));
        all[3] = QStringLiteral("paid");
        return all;
    }
    // The clerk's data module of the demo pool, its pool row read.
    std::unique_ptr<OfflineDataModule<SqlConnection>> clerkModule()
    {
        auto dm = std::make_unique<OfflineDataModule<SqlConnection>>(m_clerk);
        dm->DataAccessEnabled = true;
        TSession session = dm->Session;
        session.PoolId = 1;
        session.LoginDomain = QStringLiteral("DEMO");
        dm->SetSession(session);
        dm->qryPool->ParamByName(QStringLiteral("logindomain"))->SetValue(QStringLiteral("DEMO"));
        RefreshDataSet(dm->qryPool);
        return dm;
    }
    static QStringList column(TAstaClientDataSet *data, const char *field)
    {
        QStringList values;
        const int index = data->FieldByName(QLatin1String(field))->Index();
        for (int row = 0; row < data->RecordCount(); ++row)
            values << data->CellValue(row, index).toString();
        return values;
    }
    static void selectRow(TDBGrid *grid, int row)
    {
        grid->selectionModel()->select(grid->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The sale's undo, as the clerk runs it.
    void undoAll()
    {
        QSqlQuery undo(m_clerk);
        QVERIFY2(undo.exec(QStringLiteral("SELECT * FROM quendrix.pl_undo_checks_from_sale(%1)").arg(m_auction)),
                 qPrintable(undo.lastError().text()));
    }

    // One run's own undo as a session runs it: the server's answer, or its refusal as "failed: ...".
    QString undoRun(QSqlDatabase session, qint64 process)
    {
        QSqlQuery undo(session);
        if (!undo.exec(QStringLiteral("SELECT pkg_pl_complex_payment.undo_advance_payment(%1)").arg(process)) || !undo.next())
            return QStringLiteral("failed: ") + undo.lastError().text();
        return undo.value(0).toString();
    }
    // The demo vendors' run, posted by the clerk.
    qint64 postedRun()
    {
        qint64 process = 0;
        const int posted = post(m_clerk, build(m_clerk, 1000, m_vendors), &process);
        return posted == 9 ? process : 0;
    }
    QStringList paidStates() const
    {
        return {"billed", "paid", "paid 1:200.00:1002:r", "paid", "billed", "paid 1:0.00:1000:r", "paid 1:200.00:1000:r",
                "paid 3:50.00:1001:r", "paid 1:0.00:1001:r", "paid 1:200.00:1001:r"};
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>(TestDb::demoTemplate());
        if (!TestDb::fixtureRunning())
            return;
        QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
        m_vendors = text(QStringLiteral("SELECT string_agg(id::text, ',' ORDER BY id) FROM quendrix.pl_company "
                                        "WHERE is_vendor = 1 AND code IN ('PBI', 'KFL', 'MCU')"));
        m_auction = value(QStringLiteral("SELECT auction_id FROM quendrix.pl_inventory WHERE pool_id = 1 AND ctrl_num = 3301")).toLongLong();
        m_clerk = m_db->openSession(QStringLiteral("clerk"), QStringLiteral("zelto_session_user"), 1, false);
        m_second = m_db->openSession(QStringLiteral("second"), QStringLiteral("zelto_session_user"), 1, false);
        m_hostile = m_db->openSession(QStringLiteral("hostile"), QStringLiteral("zelto_session_user"), 3, false);
        m_admin = m_db->openSession(QStringLiteral("admin"), QStringLiteral("zelto_session_admin"), 1, true);
        QVERIFY(m_clerk.isOpen() && m_second.isOpen() && m_hostile.isOpen() && m_admin.isOpen());
        // The demo's run of a month ago paid two vehicles of this sale (checks 10501 and 10502).
        // Its checks went out then, so the sale's undo would keep it: the tests take it back as on
        // its day first, and the sale holds only the runs they post.
        QVERIFY2(m_db->exec(QStringLiteral("UPDATE quendrix.pl_buyer_payment SET the_date = sysdate() WHERE migration_id IN "
                                           "(SELECT id FROM quendrix.pl_adv_vendor_payment WHERE pool_id = 1 AND starting_check_num = 10501)")),
                 qPrintable(m_db->error()));
        undoAll();
    }

    // ---- The run's bookkeeping, apart from the database ----

    void vehicleAction_data()
    {
        QTest::addColumn<int>("grouping");
        QTest::addColumn<QString>("proceeds");
        QTest::addColumn<QString>("net");
        QTest::addColumn<int>("payment");
        QTest::addColumn<bool>("paid");
        for (int grouping : {0, 1}) {
            QTest::addRow("%d: proceeds", grouping) << grouping << "200" << "200" << 1 << true;
            QTest::addRow("%d: zero", grouping) << grouping << "0" << "200" << 0 << true;
            QTest::addRow("%d: loss", grouping) << grouping << "-50" << "-50" << 0 << false;
        }
        QTest::newRow("2, net 150: proceeds") << 2 << "200" << "150" << 1 << true;
        QTest::newRow("2, net 150: zero") << 2 << "0" << "150" << 0 << true;
        QTest::newRow("2, net 150: loss") << 2 << "-50" << "150" << 3 << true;
        QTest::newRow("2, net 0: loss") << 2 << "-50" << "0" << 3 << true;
        QTest::newRow("2, net below 0: proceeds") << 2 << "200" << "-1" << 0 << false;
        QTest::newRow("2, net below 0: zero") << 2 << "0" << "-1" << 0 << false;
        QTest::newRow("2, net below 0: loss") << 2 << "-50" << "-1" << 0 << false;
        QTest::newRow("unknown grouping as 0") << 7 << "-50" << "150" << 0 << false;
    }
    void vehicleAction()
    {
        QFETCH(int, grouping);
        QFETCH(QString, proceeds);
        QFETCH(QString, net);
        QFETCH(int, payment);
        QFETCH(bool, paid);
        const Action action = AdvanceRun::vehicleAction(grouping, *Money::fromDecimalText(proceeds), *Money::fromDecimalText(net));
        QCOMPARE(int(action.payment), payment);
        QCOMPARE(action.paid, paid);
    }

    // Proceeds -50, 0 and 200 of one payee under each grouping: the check rows, what each
    // vehicle gets and the number its payment carries.
    void grouping_data()
    {
        QTest::addColumn<int>("grouping");
        QTest::addColumn<QStringList>("checks");
        QTest::addColumn<QStringList>("vehicles");
        QTest::newRow("0: a loss record and a check")
            << 0 << QStringList{"LOS P -50.00", "      1000 P 200.00"} << QStringList{"1:0billed:00", "2:0paid:00", "3:1paid:1000"};
        QTest::newRow("1: one loss group, one check group")
            << 1 << QStringList{"LOS P -50.00", "      1000 P 200.00"} << QStringList{"1:0billed:00", "2:0paid:1000", "3:1paid:1000"};
        QTest::newRow("2: one net check, both payments numbered")
            << 2 << QStringList{"      1000 P 150.00"} << QStringList{"1:3paid:1000", "2:0paid:1000", "3:1paid:1000"};
    }
    void grouping()
    {
        QFETCH(int, grouping);
        QFETCH(QStringList, checks);
        QFETCH(QStringList, vehicles);
        Builder builder;
        builder.add(item(1, QStringLiteral("V"), QStringLiteral("P"), grouping, "-50"));
        builder.add(item(2, QStringLiteral("V"), QStringLiteral("P"), grouping, "0"));
        builder.add(item(3, QStringLiteral("V"), QStringLiteral("P"), grouping, "200"));
        const Result result = builder.finish(1000, -1, -1);
        QCOMPARE(checkTexts(result), checks);
        QCOMPARE(vehicleTexts(result), vehicles);
    }

    // A net below 0 is one loss record and leaves every vehicle billed only; a net of exactly 0
    // makes no row, and its payments carry "00".
    void netCheckEdges()
    {
        Builder below;
        below.add(item(1, QStringLiteral("V"), QStringLiteral("P"), 2, "-250"));
        below.add(item(2, QStringLiteral("V"), QStringLiteral("P"), 2, "200"));
        Result result = below.finish(1000, -1, -1);
        QCOMPARE(checkTexts(result), QStringList{"LOS P -50.00"});
        QCOMPARE(vehicleTexts(result), (QStringList{"1:0billed:00", "2:0billed:00"}));

        Builder even;
        even.add(item(1, QStringLiteral("V"), QStringLiteral("P"), 2, "-50"));
        even.add(item(2, QStringLiteral("V"), QStringLiteral("P"), 2, "50"));
        result = even.finish(1000, -1, -1);
        QCOMPARE(checkTexts(result), QStringList());
        QCOMPARE(vehicleTexts(result), (QStringList{"1:3paid:00", "2:1paid:00"}));
    }

    // Two vendor companies of one name, one payee name, one net check each: a check pays one
    // vendor.
    void namesakeVendorsApart()
    {
        Builder builder;
        Item first = item(1, QStringLiteral("V"), QStringLiteral("P"), 2, "100");
        Item second = item(2, QStringLiteral("V"), QStringLiteral("P"), 2, "-30");
        second.vendorId = first.vendorId + 1;
        builder.add(first);
        builder.add(second);
        const Result result = builder.finish(1000, -1, -1);
        QCOMPARE(checkTexts(result), (QStringList{"      1000 P 100.00", "LOS P -30.00"}));
        QCOMPARE(vehicleTexts(result), (QStringList{"1:1paid:1000", "2:0billed:00"}));
    }

    // Checks numbered in sort order from the starting number, losses skipped, ten characters
    // right-aligned; each order sorts by its own fields, vehicles the same way by theirs.
    void numberingAndOrders()
    {
        Builder builder;
        Item a = item(30, QStringLiteral("V"), QStringLiteral("A"), 0, "100");
        Item loss = item(20, QStringLiteral("V"), QStringLiteral("B"), 0, "-10");
        Item b = item(10, QStringLiteral("V"), QStringLiteral("C"), 0, "300");
        a.seqOrder = 3;
        loss.seqOrder = 2;
        b.seqOrder = 1;
        for (const Item &it : {a, loss, b})
            builder.add(it);
        Builder byStock = builder;
        Builder byRun = builder;
        Result result = builder.finish(1000, 2, 2);
        QCOMPARE(checkTexts(result), (QStringList{"      1000 A 100.00", "LOS B -10.00", "      1001 C 300.00"}));
        QCOMPARE(result.checkOrderCaption, QStringLiteral("Check # - Stock #"));

        result = byStock.finish(1000, 1, 1);
        QCOMPARE(checkTexts(result), (QStringList{"      1000 A 100.00", "LOS B -10.00", "      1001 C 300.00"}));
        QCOMPARE(result.invoiceOrderCaption, QStringLiteral("Stock #"));

        // Within one payee the run order is what counts: the same payee, sorted by run number.
        Builder samePayee;
        for (Item it : {a, loss, b}) {
            it.payee = QStringLiteral("P");
            samePayee.add(it);
        }
        result = samePayee.finish(7, 0, 0);
        QCOMPARE(checkTexts(result), (QStringList{"         7 P 300.00", "LOS P -10.00", "         8 P 100.00"}));
        QCOMPARE(vehicleTexts(result), (QStringList{"10:1paid:7", "20:0billed:00", "30:1paid:8"}));
        QCOMPARE(result.vehicles.first().checkNum, QStringLiteral("         7"));
        QCOMPARE(result.invoiceOrderCaption, QStringLiteral("Auction - Sale Line - Run #"));
        // An order the pool never chose keeps the read order, and the caption names it.
        for (const int unset : {-1, 5}) {
            const Result kept = Builder(byRun).finish(1, unset, unset);
            QCOMPARE(checkTexts(kept), (QStringList{"         1 A 100.00", "LOS B -10.00", "         2 C 300.00"}));
            QCOMPARE(kept.checkOrderCaption, QStringLiteral("Vendor - Payee - Proceeds - Stock # (no order chosen in the pool's settings)"));
            QCOMPARE(kept.invoiceOrderCaption, kept.checkOrderCaption);
        }
    }

    // ---- The database ----

    // The vendors' pay rule: the sale date N days past (0), the same once the buyer paid (1),
    // the buyer's payment N days past (2); no day count counts 0; no date is never due.
    void payRule_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("sold");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<bool>("due");
        QTest::newRow("0: 10 days after a sale 10 days ago") << "0" << "10" << "10" << "null" << true;
        QTest::newRow("0: 10 days after a sale 9 days ago") << "0" << "10" << "9" << "null" << false;
        QTest::newRow("0: no day count, sold today") << "0" << "null" << "0" << "null" << true;
        QTest::newRow("0: no sale date") << "0" << "null" << "null" << "null" << false;
        QTest::newRow("1: due but not paid") << "1" << "3" << "5" << "null" << false;
        QTest::newRow("1: due and paid") << "1" << "3" << "5" << "0" << true;
        QTest::newRow("1: paid, not yet due") << "1" << "3" << "2" << "0" << false;
        QTest::newRow("2: paid 4 days ago, 3 days") << "2" << "3" << "9" << "4" << true;
        QTest::newRow("2: paid 2 days ago, 3 days") << "2" << "3" << "9" << "2" << false;
        QTest::newRow("2: no day count, paid today") << "2" << "null" << "9" << "0" << true;
        QTest::newRow("2: not paid") << "2" << "0" << "9" << "null" << false;
        QTest::newRow("no rule") << "null" << "0" << "9" << "9" << false;
        QTest::newRow("another rule") << "3" << "0" << "9" << "9" << false;
    }
    void payRule()
    {
        REQUIRE_TESTDB(*m_db);
        QFETCH(QString, type);
        QFETCH(QString, days);
        QFETCH(QString, sold);
        QFETCH(QString, paid);
        QFETCH(bool, due);
        const auto date = [](const QString &ago) {
            return ago == QLatin1String("null") ? ago : QStringLiteral("current_date - %1 + time '13:30'").arg(ago);
        };
        QCOMPARE(value(QStringLiteral("SELECT pkg_pl_complex_payment.advance_pay_due(%1, %2, %3, %4, current_date)")
                           .arg(type, days, date(sold), date(paid)))
                     .toBool(),
                 due);
    }

    // A run of the three demo vendors: Keystone (grouping 1) a loss record and check 1000,
    // Marlin (grouping 2) one net check 1001 of 150, Pelican Bay (grouping 0) a loss record and
    // check 1002; each check closed by its vendor receipt, the vehicle billed by hand left out.
    void runOfTheDemoVendors()
    {
        REQUIRE_TESTDB(*m_db);
        const Result result = build(m_clerk, 1000, m_vendors);
        QCOMPARE(checkTexts(result), (QStringList{"LOS Keystone - Remarketing -50.00", "      1000 Keystone - Remarketing 200.00",
                                                  "      1001 Marlin Credit Union Recovery 150.00",
                                                  "LOS Pelican Bay Insurance Claims -50.00", "      1002 Pelican Bay Insurance Claims 200.00"}));
        qint64 process = 0;
        QCOMPARE(post(m_clerk, result, &process), 9);
        QCOMPARE(states(), paidStates());
        QCOMPARE(text(QStringLiteral(
                     "SELECT string_agg(R.name || ' ' || C.code || ' ' || P.amount || '/' || O.amount || ' ' || P.payment_type_id || ' ' "
                     "|| P.payee, '; ' ORDER BY R.name) FROM quendrix.pl_buyer_payment_receipt R "
                     "JOIN quendrix.pl_company C ON C.id = R.vendor_company_id "
                     "JOIN quendrix.pl_buyer_payment P ON P.receipt_id = R.id AND P.auto = 2 "
                     "JOIN quendrix.pl_buyer_payment O ON O.receipt_id = R.id AND O.auto = 1 AND O.payment_type_id = 11 "
                     "WHERE R.migration_id = %1 AND R.complex = 2")
                          .arg(process)),
                 QStringLiteral("Check #1000 KFL 200.00/-200.00 2 Keystone - Remarketing; Check #1002 PBI 200.00/-200.00 2 Pelican Bay "
                                "Insurance Claims; Wire #1001 MCU 150.00/-150.00 9 Marlin Credit Union Recovery"));
        QCOMPARE(text(QStringLiteral("SELECT advance || ' ' || pool_id FROM quendrix.pl_adv_vendor_payment WHERE id = %1").arg(process)),
                 QStringLiteral("1 1"));
        QCOMPARE(state(3304), QStringLiteral("paid"));

        // Undone whole by the sale's undo; the next run pays the same again, once.
        undoAll();
        QCOMPARE(states(), untouched());
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_buyer_payment_receipt WHERE migration_id = %1").arg(process)).toInt(), 0);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_buyer_payment WHERE migration_id = %1").arg(process)).toInt(), 0);
        QVERIFY(!value(QStringLiteral("SELECT undo_date FROM quendrix.pl_adv_vendor_payment WHERE id = %1").arg(process)).isNull());
        QCOMPARE(post(m_clerk, build(m_clerk, 1000, m_vendors)), 9);
        undoAll();
    }

    // A vehicle of result 0 paid under a check leaves with the check's receipt: deleting the
    // receipt unbills it with the check's other vehicles, and taking it out of the receipt
    // unbills it alone. The vehicle of result 0 whose group came to 0 has no check to leave.
    void zeroResultLeavesWithItsCheck_data()
    {
        QTest::addColumn<bool>("deleteReceipt");
        QTest::addColumn<QStringList>("keystone"); // stocks 3305 to 3307 afterwards
        QTest::newRow("receipt deleted") << true << QStringList{"billed", "open", "open"};
        QTest::newRow("vehicle taken out") << false << QStringList{"billed", "open", "paid 1:200.00:1000:r"};
    }
    void zeroResultLeavesWithItsCheck()
    {
        REQUIRE_TESTDB(*m_db);
        QFETCH(bool, deleteReceipt);
        QFETCH(QStringList, keystone);
        const qint64 process = postedRun();
        QVERIFY(process > 0);
        QCOMPARE(states(), paidStates());
        const qint64 receipt = value(QStringLiteral("SELECT receipt_id FROM quendrix.pl_vendor_payment WHERE migration_id = %1 AND num = '1000' "
                                                    "AND inventory_id = %2").arg(process).arg(car(3306))).toLongLong();
        QVERIFY(receipt > 0);
        QSqlQuery q(m_clerk);
        QVERIFY2(q.exec(deleteReceipt ? QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.delete_vendor_payment_type_2(%1)").arg(receipt)
                                      : QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.remove_vendor_payment_car(%1, %2)")
                                            .arg(receipt)
                                            .arg(car(3306)))
                     && q.next(),
                 qPrintable(q.lastError().text()));
        QCOMPARE(q.value(0).toString(), QString());
        QCOMPARE(states().mid(4, 3), keystone);
        // The other checks and the vehicle of Pelican Bay's group of 0 stay as the run left them.
        QCOMPARE(states().mid(7), paidStates().mid(7));
        QCOMPARE(states().mid(0, 4), paidStates().mid(0, 4));
        undoAll();
        QCOMPARE(states(), untouched());
    }

    // Marlin's net below 0 leaves one loss record and its vehicles billed only; a net of
    // exactly 0 writes both payments numbered "00" and no receipt.
    void netBelowZeroAndZero_data()
    {
        QTest::addColumn<QString>("charge");
        QTest::addColumn<QStringList>("checks");
        QTest::addColumn<QStringList>("marlin");
        QTest::newRow("below 0") << "201.00" << QStringList{"LOS Marlin Credit Union Recovery -51.00"}
                                 << QStringList{"billed", "billed", "billed"};
        QTest::newRow("0") << "150.00" << QStringList() << QStringList{"paid 3:50.00:00", "paid", "paid 1:50.00:00"};
    }
    void netBelowZeroAndZero()
    {
        REQUIRE_TESTDB(*m_db);
        QFETCH(QString, charge);
        QFETCH(QStringList, checks);
        QFETCH(QStringList, marlin);
        const qint64 c = value(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount) "
                                              "VALUES (%1, 5, 'Storage', %2) RETURNING id").arg(car(3310)).arg(charge)).toLongLong();
        const QString marlinId = text(QStringLiteral("SELECT id FROM quendrix.pl_company WHERE code = 'MCU'"));
        const Result result = build(m_clerk, 1000, marlinId);
        QCOMPARE(checkTexts(result), checks);
        QCOMPARE(post(m_clerk, result), 3);
        QCOMPARE(states().mid(7), marlin);
        undoAll();
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_inventory_charges WHERE id = %1").arg(c)));
    }

    // Two workstations read the same vehicles: the second's posting waits for the first and
    // then finds them billed, so nothing of it stays but its process row; the first run posted
    // again pays nothing; a run killed before its commit leaves nothing, and the next run pays
    // every vehicle once.
    void concurrentRepeatedAndKilledRuns()
    {
        REQUIRE_TESTDB(*m_db);
        const Result first = build(m_clerk, 1000, m_vendors);
        const Result second = build(m_second, 2000, m_vendors);
        QSqlQuery begin(m_clerk);
        QVERIFY(begin.exec(QStringLiteral("BEGIN")));
        QCOMPARE(post(m_clerk, first), 9);
        // The second waits on the first's pool lock: with a short wait it gives up, posting nothing
        // (not even its process row).
        QSqlQuery wait(m_second);
        QVERIFY(wait.exec(QStringLiteral("SET lock_timeout = '200ms'")));
        const int rows = processRows();
        QVERIFY_THROWS_EXCEPTION(std::exception, post(m_second, second));
        QVERIFY(wait.exec(QStringLiteral("RESET lock_timeout")));
        QCOMPARE(processRows(), rows);
        QVERIFY(begin.exec(QStringLiteral("COMMIT")));
        QCOMPARE(post(m_second, second), int(VehicleNotOpen));
        QCOMPARE(post(m_clerk, first), int(VehicleNotOpen));
        QCOMPARE(runPayments(), 6);
        QCOMPARE(runReceipts(), 3);
        undoAll();

        // Killed inside its transaction: nothing of it stays.
        QSqlDatabase doomed = m_db->openSession(QStringLiteral("doomed"), QStringLiteral("zelto_session_user"), 1, false);
        QSqlQuery killed(doomed);
        QVERIFY(killed.exec(QStringLiteral("BEGIN")));
        QCOMPARE(post(doomed, build(doomed, 1000, m_vendors)), 9);
        QVERIFY(killed.exec(QStringLiteral("SELECT pg_backend_pid()")) && killed.next());
        QVERIFY(m_db->exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(killed.value(0).toInt())));
        doomed.close();
        QCOMPARE(states(), untouched());
        QCOMPARE(post(m_clerk, build(m_clerk, 1000, m_vendors)), 9);
        QCOMPARE(runPayments(), 6);
        undoAll();
    }

    // The server checks what the client hands over: a proceeds figure that is no longer the
    // database's, and a check whose amount is not the net of its payments, roll all back.
    void changedAmountsRollBack()
    {
        REQUIRE_TESTDB(*m_db);
        Result result = build(m_clerk, 1000, m_vendors);
        const qint64 c = value(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount) "
                                              "VALUES (%1, 5, 'Storage', 1) RETURNING id").arg(car(3303))).toLongLong();
        QCOMPARE(post(m_clerk, result), int(AmountChanged));
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_inventory_charges WHERE id = %1").arg(c)));
        result.checks[1].amount = money("250");
        QCOMPARE(post(m_clerk, result), int(AmountChanged));
        QCOMPARE(states(), untouched());
    }

    // Another pool's session sees none of the vehicles, and posting them (or a check to the
    // demo vendor) bills and pays nothing.
    void anotherPoolReachesNothing()
    {
        REQUIRE_TESTDB(*m_db);
        QCOMPARE(build(m_hostile, 1000, m_vendors).vehicles.size(), 0);
        const Result result = build(m_clerk, 1000, m_vendors);
        QCOMPARE(post(m_hostile, result), int(VehicleNotOpen));
        Result checksOnly = result;
        checksOnly.vehicles.clear();
        QCOMPARE(post(m_hostile, checksOnly), int(AmountChanged));
        QCOMPARE(states(), untouched());
        QCOMPARE(runReceipts(), 0);
        QSqlQuery undo(m_hostile);
        QVERIFY(!undo.exec(QStringLiteral("SELECT * FROM quendrix.pl_undo_checks_from_sale(%1)").arg(m_auction)));
    }

    // ---- A run's own undo ----

    // The undo unbills the run's vehicles and removes its payments and receipts (the one billed
    // by hand stays), stamps the process and records who undid it; a second undo is refused, and
    // the vehicles are paid again by the next run. A check's stock numbers: a net check names the
    // loss and the proceeds it nets.
    void undoOneRun()
    {
        REQUIRE_TESTDB(*m_db);
        const qint64 process = postedRun();
        QVERIFY(process > 0);
        const auto stocks = [&](QSqlDatabase session, const char *number) {
            QSqlQuery q(session);
            q.exec(QStringLiteral("SELECT pl_get_ctrl_nums_for_check(%1, '%2')").arg(process).arg(QLatin1String(number)));
            return q.next() ? q.value(0).toString() : q.lastError().text();
        };
        QCOMPARE(stocks(m_clerk, "1001"), QStringLiteral("3308, 3310"));
        QCOMPARE(stocks(m_clerk, "1000"), QStringLiteral("3307"));
        QCOMPARE(stocks(m_hostile, "1001"), QString());

        QCOMPARE(undoRun(m_clerk, process), QString());
        QCOMPARE(states(), untouched());
        QCOMPARE(runReceipts(), 0);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_buyer_payment WHERE migration_id = %1").arg(process)).toInt(), 0);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE adv_vendor_payment_id = %1").arg(process)).toInt(), 0);
        QVERIFY(!value(QStringLiteral("SELECT undo_date FROM quendrix.pl_adv_vendor_payment WHERE id = %1").arg(process)).isNull());
        QCOMPARE(text(QStringLiteral("SELECT string_agg(event_type || ' ' || user_id || ' ' || pool_id, ',') FROM quendrix.pl_exception_event "
                                     "WHERE event_type = 'UNDO_PAYMENT_PROCESS' AND object_id = %1").arg(process)),
                 QStringLiteral("UNDO_PAYMENT_PROCESS 1 1"));
        QVERIFY2(undoRun(m_clerk, process).contains(QStringLiteral("was undone on")), qPrintable(undoRun(m_clerk, process)));

        const qint64 again = postedRun();
        QVERIFY(again > 0);
        QCOMPARE(states(), paidStates());
        QCOMPARE(undoRun(m_clerk, again), QString());
        QCOMPARE(states(), untouched());
    }

    // Once a check of the run was deposited, cleared or voided (or a payment it wrote deposited),
    // or went out on a day that is over, neither undo touches it: the undo would take it out of
    // that day's books. With the check back to issued, and of today, the undo goes through.
    void undoRefusedOnceACheckMoved_data()
    {
        QTest::addColumn<QString>("stamp"); // %1 the process, %2 the value
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("reset");
        QTest::addColumn<QString>("refusal"); // %1 the day before today, %2 the process
        const QString check = QStringLiteral("UPDATE quendrix.pl_buyer_payment SET %1 = %2 WHERE migration_id = %3 AND doc_number = '%4' AND auto = 2");
        QTest::newRow("check deposited") << check.arg("deposited_date", "%2", "%1", "1000") << "sysdate()" << "NULL"
                                         << "is deposited: the process cannot be undone";
        QTest::newRow("check cleared") << check.arg("cleared_date", "%2", "%1", "1002") << "sysdate()" << "NULL" << "is cleared: the process cannot be undone";
        QTest::newRow("check voided") << check.arg("voided_date", "%2", "%1", "1001") << "sysdate()" << "NULL" << "is voided: the process cannot be undone";
        QTest::newRow("payment deposited") << "UPDATE quendrix.pl_vendor_payment SET deposited_date = %2 WHERE migration_id = %1 AND num = '1001' AND type = 3"
                                           << "sysdate()" << "NULL" << "is deposited: the process cannot be undone";
        QTest::newRow("check gone out yesterday") << check.arg("the_date", "%2", "%1", "1000") << "trunc(sysdate()) - 1" << "sysdate()"
                                                  << "Check #1000 of payment process %2 went out on %1: the process cannot be undone. Void the "
                                                     "check (Check Voiding) instead; its receipt may go then.";
        QTest::newRow("wire gone out yesterday") << check.arg("the_date", "%2", "%1", "1001") << "trunc(sysdate()) - 1" << "sysdate()"
                                                 << "Check #1001 of payment process %2 went out on %1: the process cannot be undone. What the "
                                                    "payee pays back is a new payment of today.";
    }
    void undoRefusedOnceACheckMoved()
    {
        REQUIRE_TESTDB(*m_db);
        QFETCH(QString, stamp);
        QFETCH(QString, set);
        QFETCH(QString, reset);
        QFETCH(QString, refusal);
        const qint64 process = postedRun();
        QVERIFY(process > 0);
        const QString expected = refusal.contains(QLatin1String("%1"))
                                     ? refusal.arg(value(QStringLiteral("SELECT to_char(sysdate() - 1, 'DD-MON-YYYY')")).toString()).arg(process)
                                     : refusal;
        QVERIFY2(m_db->exec(stamp.arg(process).arg(set)), qPrintable(m_db->error()));
        for (const auto &[who, session] : {std::pair{"clerk", m_clerk}, {"administrator", m_admin}}) {
            const QString why = undoRun(session, process);
            QVERIFY2(why.contains(expected), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(who), why)));
            QSqlQuery sale(session);
            QVERIFY(!sale.exec(QStringLiteral("SELECT * FROM quendrix.pl_undo_checks_from_sale(%1)").arg(m_auction)));
            QVERIFY2(sale.lastError().text().contains(expected), qPrintable(sale.lastError().text()));
        }
        QCOMPARE(states(), paidStates());
        QCOMPARE(runReceipts(), 3);
        QVERIFY(value(QStringLiteral("SELECT undo_date FROM quendrix.pl_adv_vendor_payment WHERE id = %1").arg(process)).isNull());

        QVERIFY(m_db->exec(stamp.arg(process).arg(reset)));
        QCOMPARE(undoRun(m_clerk, process), QString());
        QCOMPARE(states(), untouched());
    }

    // The undo window says why a run whose check went out on an earlier day stays, and leaves it
    // as it went.
    void undoWindowKeepsAnEarlierDaysRun()
    {
        REQUIRE_TESTDB(*m_db);
        const qint64 process = postedRun();
        QVERIFY(process > 0);
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_buyer_payment SET the_date = trunc(sysdate()) - 1 WHERE migration_id = %1 "
                                          "AND doc_number = '1000' AND auto = 2").arg(process)));
        auto dm = clerkModule();
        TfrmUndoAdvVendorPayment window(nullptr, dm.get());
        ScriptedInteraction user;
        user.answer(QString(), true);
        ModalWatcher watcher(QMessageBox::Ok);
        RunWhenShown(watcher, window, [&] {
            QVERIFY(window.adsMaster->Locate(QStringLiteral("id"), process));
            QVERIFY(window.actUndo->isEnabled());
            window.actUndo->trigger();
            window.reject();
        });
        window.Execute(1);
        QCOMPARE(user.told(), QStringList{QStringLiteral("A problem was encountered during this action: \r\nCheck #1000 of payment process %1 went out on "
                                                         "%2: the process cannot be undone. Void the check (Check Voiding) instead; its receipt "
                                                         "may go then.")
                                              .arg(process)
                                              .arg(value(QStringLiteral("SELECT to_char(sysdate() - 1, 'DD-MON-YYYY')")).toString())});
        QCOMPARE(states(), paidStates());
        QCOMPARE(runReceipts(), 3);

        // Of today again, the run goes as before.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_buyer_payment SET the_date = sysdate() WHERE migration_id = %1").arg(process)));
        QCOMPARE(undoRun(m_clerk, process), QString());
        QCOMPARE(states(), untouched());
    }

    // Another pool's session finds no such process (as for an id that exists nowhere) and
    // changes nothing; a user whose role hides the restricted undo is refused unless privileged
    // with the old undo's right, and no one without either.
    void undoGuardedByPoolAndRight()
    {
        REQUIRE_TESTDB(*m_db);
        const qint64 process = postedRun();
        QVERIFY(process > 0);
        QCOMPARE(undoRun(m_hostile, process), QStringLiteral("There is no such advance payment process."));
        QCOMPARE(undoRun(m_hostile, 900000001), undoRun(m_hostile, process));
        QCOMPARE(states(), paidStates());

        const QString undo = QStringLiteral("SELECT pkg_pl_complex_payment.undo_advance_payment(%1)").arg(process);
        const auto hide = [&](const char *action) {
            return m_db->exec(QStringLiteral("INSERT INTO app_security (appid, userid, form, control, value) VALUES (4, 1, 'frmMain', '%1', 2)")
                                  .arg(QLatin1String(action)));
        };
        QVERIFY(hide("actUndoAdvancePaymentRestricted"));
        QVERIFY(m_db->execAsSession(1, 2, QStringLiteral("restricted"), false, undo).contains(QStringLiteral("not allowed to undo")));
        QVERIFY(hide("actUndoAdvancePayment"));
        QVERIFY(m_db->execAsSession(1, 2, QStringLiteral("privileged"), true, undo).contains(QStringLiteral("not allowed to undo")));
        QCOMPARE(states(), paidStates());
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM app_security WHERE control = 'actUndoAdvancePayment'")));
        QCOMPARE(m_db->execAsSession(1, 2, QStringLiteral("privileged"), true, undo), QString());
        QCOMPARE(states(), untouched());
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM app_security WHERE control = 'actUndoAdvancePaymentRestricted'")));
    }

    // The undo window lists the advance runs with the current one's vehicles and checks (the
    // loss record never, the net check once), undoes the run after its question, and offers no
    // undo on an undone run.
    void undoWindow()
    {
        REQUIRE_TESTDB(*m_db);
        const qint64 process = postedRun();
        QVERIFY(process > 0);
        auto dm = clerkModule();
        TfrmUndoAdvVendorPayment window(nullptr, dm.get());
        ScriptedInteraction user;
        user.answer(QString(), true);
        QStringList cars, checks;
        QString carsFooter, checksFooter;
        bool undoneEnabled = true;
        ModalWatcher watcher(QMessageBox::Ok);
        QStringList navigator;
        RunWhenShown(watcher, window, [&] {
            // The process list's navigator moves and refreshes; it neither inserts nor deletes.
            QVERIFY(window.dbNavigator->isVisible());
            for (QAction *button : window.dbNavigator->actions())
                if (button->isVisible() && !button->isSeparator())
                    navigator << button->objectName();
            QVERIFY(window.adsMaster->Locate(QStringLiteral("id"), process));
            QVERIFY(window.actUndo->isEnabled());
            QVERIFY(!window.adsCars->Active() && !window.adsChecks->Active());
            window.chkShowCars->setChecked(true);
            window.chkShowChecks->setChecked(true);
            cars = column(window.adsCars, "ctrl_num");
            for (int row = 0; row < window.adsChecks->RecordCount(); ++row)
                checks << QStringLiteral("%1 %2 %3")
                              .arg(window.adsChecks->CellValue(row, window.adsChecks->FieldByName(QStringLiteral("num"))->Index()).toString(),
                                   window.adsChecks->CellValue(row, window.adsChecks->FieldByName(QStringLiteral("description"))->Index()).toString(),
                                   Money::fromVariant(window.adsChecks->CellValue(row, window.adsChecks->FieldByName(QStringLiteral("amount"))->Index()))
                                       .value_or(Money())
                                       .toDecimalText());
            // The count under the stock or check number, the sum under its own column.
            carsFooter = gridFooterCell(window.grdCarsFooter, window.GridCars, QStringLiteral("ctrl_num")) + u'|' +
                         gridFooterCell(window.grdCarsFooter, window.GridCars, QStringLiteral("proceeds"));
            checksFooter = gridFooterCell(window.grdChecksFooter, window.GridChecks, QStringLiteral("num")) + u'|' +
                           gridFooterCell(window.grdChecksFooter, window.GridChecks, QStringLiteral("amount")) + u'|' +
                           gridFooterCell(window.grdChecksFooter, window.GridChecks, QStringLiteral("description"));
            // The check number, text in the table, lines up on the right as numbers do.
            {
                const int num = window.adsChecks->FieldByName(QStringLiteral("num"))->Index();
                const QModelIndex cell = window.GridChecks->model()->index(0, num);
                QVERIFY(window.GridChecks->model()->data(cell, Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
            }
            QCoreApplication::processEvents();
            SaveWindowShot(window, "undoadvancepayment");
            QVERIFY(window.UndoPaymentResults());
            QVERIFY(window.adsMaster->Locate(QStringLiteral("id"), process));
            undoneEnabled = window.actUndo->isEnabled();
            QCOMPARE(window.adsCars->RecordCount(), 0);
            window.reject();
        });
        window.Execute(1);
        QCOMPARE(user.told(), QStringList());
        QCOMPARE(user.questions(),
                 QStringList{
                     QStringLiteral("Do You Really Want To Undo THE RESULTS Of Advance Payment Process (ID: %1)?").arg(process)});
        QVERIFY2(!navigator.contains(QStringLiteral("nbInsert")) && !navigator.contains(QStringLiteral("nbDelete")), qPrintable(navigator.join(u' ')));
        for (const char *button : {"nbFirst", "nbPrior", "nbNext", "nbLast", "nbRefresh"})
            QVERIFY2(navigator.contains(QLatin1String(button)), qPrintable(navigator.join(u' ')));
        QCOMPARE(cars.size(), 9);
        QCOMPARE(checks, (QStringList{"1000 Paid for: 3307 200.00", "1001 Paid for: 3308, 3310 150.00", "1002 Paid for: 3303 200.00"}));
        QCOMPARE(checksFooter, QStringLiteral("3|550.00|"));
        QVERIFY2(carsFooter.startsWith(QStringLiteral("9|")) && carsFooter.size() > 2, qPrintable(carsFooter));
        QVERIFY(!undoneEnabled);
        QCOMPARE(states(), untouched());
    }

    // Check printing lists the vendor runs with the kind filters, prints all checks of a run in
    // force or previews and prints one, and copies the run's stock numbers.
    void checkPrintingWindow()
    {
        REQUIRE_TESTDB(*m_db);
        const qint64 process = postedRun();
        QVERIFY(process > 0);
        const qint64 tow = newProcess();
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_adv_vendor_payment (id, pool_id, user_id, towing) VALUES (%1, 1, 1, 1)").arg(tow)));
        auto dm = clerkModule();
        TfrmChecksPrinting window(nullptr, dm.get());
        ScriptedInteraction user;
        user.answer(QString(), true);
        PrintingRecorder prints;
        QStringList filters, titles;
        bool towListed = true;
        QString stocks;
        ModalWatcher watcher(QMessageBox::Ok);
        RunWhenShown(watcher, window, [&] {
            for (int i = 0; i < window.cmbFilter->count(); ++i)
                filters << window.cmbFilter->itemText(i);
            towListed = window.adsMaster->Locate(QStringLiteral("id"), tow);
            QVERIFY(window.adsMaster->Locate(QStringLiteral("id"), process));
            QVERIFY(window.RowPassesLocalFilter(window.adsMaster->RecNo() - 1, QStringLiteral("ADVANCE=1")));
            QVERIFY(!window.RowPassesLocalFilter(window.adsMaster->RecNo() - 1, QStringLiteral("UNDO_DATE<>")));
            QVERIFY(!window.actPreviewCheck->isEnabled());
            window.chkShowCars->setChecked(true);
            window.chkShowChecks->setChecked(true);
            QCoreApplication::processEvents();
            SaveWindowShot(window, "checksprinting");
            for (int shown = 0; shown < window.Grid->horizontalHeader()->count(); ++shown) {
                const int column = window.Grid->horizontalHeader()->logicalIndex(shown);
                if (!window.Grid->isColumnHidden(column))
                    titles << window.Grid->model()->headerData(column, Qt::Horizontal).toString();
            }
            window.actPrintChecks->trigger();
            QVERIFY(window.adsChecks->Locate(QStringLiteral("num"), QStringLiteral("1001")));
            window.actPreviewCheck->trigger();
            window.actPrintCheck->trigger();
            window.actRememberStockNumbers->trigger();
            stocks = QGuiApplication::clipboard()->text();
            window.btnOk->click();
        });
        window.Execute(1);
        QCOMPARE(filters, (QStringList{"All", "Active", "Not Active", "Regular Payments", "DPV Payments", "Advance Payments"}));
        // The run's own number is the one its checks carry; who ran it by number, login and name.
        QCOMPARE(titles.mid(0, 10), (QStringList{"Payment Id", "User Id", "Login Name", "User Name", "Start Date", "Undo Date",
                                                 "Regular", "DPV", "Advanced", "Complex"}));
        QVERIFY(!towListed);
        QCOMPARE(prints.asked,
                 (QStringList{QStringLiteral("run checks %1 [ NIL ] 1").arg(process),
                              QStringLiteral("run checks %1 [1001] 0").arg(process),
                              QStringLiteral("run checks %1 [1001] 1").arg(process)}));
        QCOMPARE(stocks.count(QStringLiteral("\r\n")), 9);
        QVERIFY2(stocks.startsWith(QStringLiteral("33")) && stocks.endsWith(QStringLiteral("\r\n")), qPrintable(stocks));
        QCOMPARE(undoRun(m_clerk, process), QString());
    }

    // ---- The dialog and the run window ----

    // The dialog lists the vendors due under the filters (the network yard: Marlin's only),
    // keeps the order vendors were selected in, and refuses OK without a check number, without
    // a vendor and for a yard without accounts; Cancel leaves nothing to run.
    void selectionDialog()
    {
        REQUIRE_TESTDB(*m_db);
        auto dm = clerkModule();
        TfrmAdvanceVendorSelection dialog(nullptr, dm.get());
        ScriptedInteraction user;
        QStringList printed;
        dialog.PrintItemsToPay = [&printed](int dpv, int item, int yard, const QString &ids) {
            printed << QStringLiteral("%1 %2 %3 %4").arg(dpv).arg(item).arg(yard).arg(ids);
        };
        dialog.Key = 1;
        dialog.PrepareData();
        dialog.RefreshAll();
        dialog.LoadData();
        const QStringList names = column(dialog.adsMaster, "name");
        QVERIFY2(names.contains(QStringLiteral("Keystone Fleet Leasing")) && names.contains(QStringLiteral("Marlin Credit Union"))
                     && names.contains(QStringLiteral("Pelican Bay Insurance")),
                 qPrintable(names.join(u',')));
        QCOMPARE(dialog.cmbLocation->itemText(0), QStringLiteral("@ALL"));
        const int network = dialog.cmbLocation->findText(QStringLiteral("Orlando Network Yard - (Network)"));
        QVERIFY(network > 2);
        // The yard drop-down is a table: name, code, network flag and id; own yards before network ones.
        const QAbstractItemModel *yards = dialog.cmbLocation->model();
        QCOMPARE(yards->columnCount(), 4);
        QCOMPARE((QStringList{yards->headerData(0, Qt::Horizontal).toString(), yards->headerData(1, Qt::Horizontal).toString(),
                              yards->headerData(2, Qt::Horizontal).toString(), yards->headerData(3, Qt::Horizontal).toString()}),
                 (QStringList{"Yard Name", "Yard Code", "Network", "Yard ID"}));
        QCOMPARE(yards->index(1, 1).data().toString(), QStringLiteral("@NETWORK"));
        QCOMPARE(yards->index(network, 2).data().toString(), QStringLiteral("1"));
        QCOMPARE(yards->index(network, 3).data().toString(), dialog.cmbLocation->itemData(network).toString());
        QCOMPARE(yards->index(3, 2).data().toString(), QStringLiteral("0"));
        QVERIFY(dialog.cmbLocation->itemText(dialog.cmbLocation->count() - 1).endsWith(QStringLiteral(" - (Network)")));
        dialog.cmbLocation->setCurrentIndex(1);
        Q_EMIT dialog.cmbLocation->activated(1);
        QCOMPARE(column(dialog.adsMaster, "name"), QStringList{QStringLiteral("Marlin Credit Union")});
        QCOMPARE(Money::fromVariant(dialog.adsMaster->FieldByName(QStringLiteral("proceeds"))->Value())->toDecimalText(),
                 QStringLiteral("150.00"));
        QCOMPARE(column(dialog.adsMaster, "check_grouping"), QStringList{QStringLiteral("All Items")});
        dialog.cmbLocation->setCurrentIndex(0);
        Q_EMIT dialog.cmbLocation->activated(0);

        QVERIFY(!dialog.ValidateData());
        // The box keeps what was typed; a text that is no number is refused as none.
        QTest::keyClicks(dialog.txtCheckNumber, QStringLiteral("10O0"));
        QCOMPARE(dialog.txtCheckNumber->text(), QStringLiteral("10O0"));
        QVERIFY(!dialog.ValidateData());
        dialog.txtCheckNumber->setText(QStringLiteral("1000"));
        QVERIFY(!dialog.ValidateData());
        const int pelican = int(names.indexOf(QStringLiteral("Pelican Bay Insurance")));
        const int keystone = int(names.indexOf(QStringLiteral("Keystone Fleet Leasing")));
        selectRow(dialog.gridVendors, pelican);
        selectRow(dialog.gridVendors, keystone);
        // The footer: "Total Selected" under the city, the counts and proceeds under theirs.
        const auto totals = [&dialog] {
            QStringList cells;
            for (const char *field : {"vendor_csz", "selected", "cars", "proceeds", "name"})
                cells << gridFooterCell(dialog.grdTotals, dialog.gridVendors, QLatin1String(field));
            return cells.join(u'|');
        };
        QCOMPARE(totals(), QStringLiteral("Total Selected| 2| 6| 300.00|"));
        // "Select" ticks the chosen vendors; its title clears a choice, and selects all of none.
        const QModelIndex tick = dialog.gridVendors->model()->index(pelican, dialog.gridVendors->ColumnOfField(QStringLiteral("selected")));
        QCOMPARE(tick.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        Q_EMIT dialog.gridVendors->TitleButtonClicked(QStringLiteral("selected"));
        QCOMPARE(totals(), QStringLiteral("Total Selected| 0| 0| 0.00|"));
        QCOMPARE(tick.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        Q_EMIT dialog.gridVendors->TitleButtonClicked(QStringLiteral("selected"));
        QVERIFY(totals().startsWith(QStringLiteral("Total Selected| %1|").arg(names.size())));
        dialog.gridVendors->clearSelection();
        selectRow(dialog.gridVendors, pelican);
        selectRow(dialog.gridVendors, keystone);
        dialog.show();
        SaveWindowShot(dialog, "advancevendorselection");
        QVERIFY(dialog.ValidateData());
        const QString expected = text(QStringLiteral("SELECT string_agg(id::text, ',' ORDER BY code DESC) FROM quendrix.pl_company "
                                                     "WHERE is_vendor = 1 AND code IN ('PBI', 'KFL')"));
        QCOMPARE(dialog.VendorIds, expected);
        QCOMPARE(dialog.StartCheck, qint64(1000));
        dialog.btnReport->click();
        QCOMPARE(printed, QStringList{QStringLiteral("0 0 0 ") + expected});

        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_location SET credit_account = NULL WHERE id = %1")
                               .arg(dialog.cmbLocation->itemData(network).toInt())));
        dialog.cmbLocation->setCurrentIndex(network);
        Q_EMIT dialog.cmbLocation->activated(network);
        selectRow(dialog.gridVendors, 0);
        QVERIFY(!dialog.ValidateData());
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_location SET credit_account = 'Cost of Goods Sold' WHERE id = %1")
                               .arg(dialog.cmbLocation->itemData(network).toInt())));
        QCOMPARE(user.told(),
                 (QStringList{QStringLiteral("You Must Enter Valid Starting Check Number!!!"),
                              QStringLiteral("You Must Enter Valid Starting Check Number!!!"),
                              QStringLiteral("You Must Select At Least One Vendor!!!"),
                              QStringLiteral("This Yard does not have Income or Expense Accounts set!!!")}));
        dialog.FinishEdit(ModalResult::Cancel);
        QVERIFY(dialog.VendorIds.isEmpty());
        QCOMPARE(dialog.StartCheck, qint64(0));
    }

    // A vendor whose sales its pay rule does not make due yet leaves the vendor list and is
    // listed under it with its cars and the rule in the vendor editor's words (the buyer's unpaid
    // cars, the next day one becomes due); once due it is back in the list. Another pool's
    // session reads none of it.
    void notDueVendorsSayWhy_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("sold");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("pending");
        QTest::newRow("after the sale") << "0" << "30" << "current_date" << "null"
                                        << "Vendor Payment Condition: 30 days after sale date; next due %+30" << QString();
        // Due by the rule, but open without its action pending set: no run takes it.
        QTest::newRow("open, action pending not set") << "1" << "3" << "current_date - 7" << "current_date"
                                                      << "Vendor Payment Condition: 3 days after sale date, if buyer paid; %n car(s) not "
                                                         "marked open (no action pending): no run takes them"
                                                      << "null";
        QTest::newRow("buyer has not paid") << "1" << "0" << "current_date - 9" << "null"
                                            << "Vendor Payment Condition: 0 days after sale date, if buyer paid; %n car(s) not paid by the buyer"
                                            << QString();
        QTest::newRow("paid, days to run") << "1" << "10" << "current_date - 3" << "current_date"
                                           << "Vendor Payment Condition: 10 days after sale date, if buyer paid; next due %+7" << QString();
        QTest::newRow("after the buyer's payment") << "2" << "5" << "current_date - 9" << "current_date - 1"
                                                   << "Vendor Payment Condition: 5 days after buyer paid date; next due %+4" << QString();
        QTest::newRow("buyer not paid, after payment") << "2" << "5" << "current_date - 9" << "null"
                                                       << "Vendor Payment Condition: 5 days after buyer paid date; %n car(s) not paid by the buyer"
                                                       << QString();
        QTest::newRow("no rule") << "null" << "0" << "current_date - 9" << "current_date - 9"
                                 << "Vendor Payment Condition: none set (never paid in a run)" << QString();
    }
    void notDueVendorsSayWhy()
    {
        REQUIRE_TESTDB(*m_db);
        QFETCH(QString, rule);
        QFETCH(QString, days);
        QFETCH(QString, sold);
        QFETCH(QString, paid);
        QFETCH(QString, reason);
        QFETCH(QString, pending);
        if (pending.isEmpty())
            pending = QStringLiteral("action_pending");
        const QString pelican = QStringLiteral("Pelican Bay Insurance");
        auto dm = clerkModule();
        const auto open = [](TfrmAdvanceVendorSelection &dialog) {
            dialog.Key = 1;
            dialog.PrepareData();
            dialog.RefreshAll();
            dialog.LoadData();
        };
        QString cars;
        {
            TfrmAdvanceVendorSelection due(nullptr, dm.get());
            open(due);
            const int row = int(column(due.adsMaster, "name").indexOf(pelican));
            QVERIFY(row >= 0);
            cars = column(due.adsMaster, "cars").at(row);
            QVERIFY(!column(due.adsNotDue, "name").contains(pelican));
        }
        const QString vehicles = QStringLiteral("(SELECT I.id FROM quendrix.pl_inventory I JOIN quendrix.pl_orgbox O ON O.id = I.filing_id "
                                                "JOIN quendrix.pl_company C ON C.id = O.company_id WHERE I.pool_id = 1 AND C.code = 'PBI' "
                                                "AND I.vendor_paid_date IS NULL AND I.vendor_billed_date IS NULL)");
        QVERIFY(m_db->exec(QStringLiteral("CREATE TABLE public.kept_cars AS SELECT id, sale_date, paid_date, action_pending FROM quendrix.pl_inventory "
                                          "WHERE id IN %1; CREATE TABLE public.kept_rule AS SELECT id, adv_vendor_pay_type, "
                                          "adv_vendor_pay_days FROM quendrix.pl_company WHERE is_vendor = 1 AND code = 'PBI'")
                               .arg(vehicles)));
        const auto restore = qScopeGuard([this] {
            m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory I SET sale_date = K.sale_date, paid_date = K.paid_date, action_pending = K.action_pending "
                                      "FROM public.kept_cars K WHERE K.id = I.id; UPDATE quendrix.pl_company C SET "
                                      "adv_vendor_pay_type = K.adv_vendor_pay_type, adv_vendor_pay_days = K.adv_vendor_pay_days "
                                      "FROM public.kept_rule K WHERE K.id = C.id; DROP TABLE public.kept_cars; DROP TABLE public.kept_rule"));
        });
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET sale_date = %1 + time '10:00', paid_date = %2 + time '15:00', "
                                          "action_pending = %5 WHERE id IN (SELECT id FROM public.kept_cars); UPDATE quendrix.pl_company SET "
                                          "adv_vendor_pay_type = %3, adv_vendor_pay_days = %4 WHERE id IN (SELECT id FROM public.kept_rule)")
                               .arg(sold, paid == u"null" ? QStringLiteral("null::date") : paid, rule, days, pending)));
        const auto dayFrom = [this](int days) {
            return text(QStringLiteral("SELECT to_char(current_date + %1, 'MM/DD/YYYY')").arg(days));
        };
        reason.replace(QStringLiteral("%n"), cars);
        for (const int offset : {30, 7, 4})
            reason.replace(QStringLiteral("%+%1").arg(offset), dayFrom(offset));

        TfrmAdvanceVendorSelection dialog(nullptr, dm.get());
        open(dialog);
        QVERIFY(!column(dialog.adsMaster, "name").contains(pelican));
        const int row = int(column(dialog.adsNotDue, "name").indexOf(pelican));
        QVERIFY2(row >= 0, qPrintable(column(dialog.adsNotDue, "name").join(u',')));
        QCOMPARE(column(dialog.adsNotDue, "cars").at(row), cars);
        QCOMPARE(column(dialog.adsNotDue, "reason").at(row), reason);
        // At the dialog's own size the reason reads whole, beside the vendor, without the grid's
        // horizontal scroll: wrapped in its cell when it is longer than the column.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        TDBGrid *grid = dialog.gridNotDue;
        QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
        const QModelIndex cell = grid->model()->index(row, dialog.adsNotDue->FieldByName(QStringLiteral("reason"))->Index());
        const QRect shown = grid->visualRect(cell);
        QVERIFY(shown.right() <= grid->viewport()->width());
        const int textMargin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
        const QRect needed = grid->fontMetrics().boundingRect(QRect(0, 0, shown.width() - textMargin, 10000),
                                                              Qt::TextWordWrap, reason);
        QVERIFY2(needed.height() <= shown.height(), qPrintable(QStringLiteral("%1 of %2 px high").arg(needed.height()).arg(shown.height())));
        if (rule == u"0")
            SaveWindowShotsAtScreenSizes(dialog, "advancevendorselection_notdue");

        // Another pool's session, even naming this pool, reads nothing of it.
        SqlConnection hostile(m_hostile);
        TAstaClientDataSet probe(nullptr, &hostile);
        probe.SetSQL(dialog.adsNotDue->SQL());
        for (const char *name : {"pool_id", "item", "dpv", "yard"})
            probe.ParamByName(QLatin1String(name))->SetValue(name == QByteArrayView("pool_id") ? 1 : 0);
        probe.Open();
        QVERIFY(probe.IsEmpty());
    }

    // A run from the window: the checks previewed under the file's name and the two orders, one
    // receipt per check, and the final invoices in the pool's invoice order (stock number).
    void runWindow()
    {
        REQUIRE_TESTDB(*m_db);
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET auto_print_final_invoice = 1, print_final_invoice_order = 1, "
                                          "print_final_check_order = 1 WHERE id = 1")));
        auto dm = clerkModule();
        QTemporaryDir files;
        TfrmAdvanceSaleProcessNew run(dm.get());
        run.StartCheck = 5000;
        run.VendorIds = m_vendors;
        run.CheckFileFolder = files.path();
        ScriptedInteraction user;
        QString title;
        QStringList previewed;
        run.PreviewChecks = [&](TAstaClientDataSet *checks, const QString &caption) {
            title = caption;
            previewed = column(checks, "check_num");
        };
        QList<qint64> invoices;
        int invoiceRuns = 0;
        run.PrintFinalInvoices = [&invoices, &invoiceRuns, &run](qint64, const QList<qint64> &ids) {
            invoices = ids;
            ++invoiceRuns;
            SaveWindowShotsAtScreenSizes(run, "advancesaleprocess");
        };
        run.RunWithProgress();
        QCOMPARE(user.told(), QStringList());
        QCOMPARE(run.PostResult, 9);
        QCOMPARE(previewed, (QStringList{"LOS", "      5000", "      5001", "LOS", "      5002"}));
        QVERIFY2(title.startsWith(QStringLiteral("Check Import File: ")) && title.contains(QStringLiteral(".qif\r\nCheck Sorting: Stock #\r\n"
                                                                                                        "Invoice Sorting: Stock #")),
                 qPrintable(title));
        QList<qint64> byStock;
        for (const int stock : {3305, 3306, 3307, 3308, 3309, 3310, 3301, 3302, 3303})
            byStock << car(stock);
        QCOMPARE(invoices, byStock);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_buyer_payment_receipt WHERE migration_id = %1").arg(run.ProcessId)).toInt(), 3);
        // The paid checks' two files, named after the minute the run ended in; the preview names
        // the QIF file.
        const QStringList written = QDir(files.path()).entryList(QDir::Files, QDir::Name);
        QCOMPARE(written.size(), 2);
        static const QRegularExpression minute(QStringLiteral("^\\d{8}-\\d{4}\\.(iif|qif)$"));
        QVERIFY2(minute.match(written.at(0)).hasMatch() && written.at(0).endsWith(QLatin1String(".iif"))
                     && written.at(1) == written.at(0).left(13) + QStringLiteral(".qif"),
                 qPrintable(written.join(QLatin1Char(' '))));
        QCOMPARE(run.CheckFilePath, QDir(files.path()).filePath(written.at(1)));
        // By its path, where the workstation wrote it.
        QVERIFY2(title.startsWith(QStringLiteral("Check Import File: ") + QDir::toNativeSeparators(run.CheckFilePath) + QStringLiteral("\r\n")),
                 qPrintable(title));
        QFile qif(run.CheckFilePath);
        QVERIFY(qif.open(QIODevice::ReadOnly));
        QCOMPARE(qif.readAll().count("\r\n^\r\n"), 3);
        undoAll();

        // Check files that cannot be written: the run is paid and its checks previewed; it ends
        // with the file system's reason, the final invoices not printed.
        TfrmAdvanceSaleProcessNew unwritable(dm.get());
        unwritable.StartCheck = 6000;
        unwritable.VendorIds = m_vendors;
        unwritable.CheckFileFolder = QDir(files.path()).filePath(written.at(1)) + QStringLiteral("/below-a-file");
        unwritable.PreviewChecks = run.PreviewChecks;
        unwritable.PrintFinalInvoices = run.PrintFinalInvoices;
        previewed.clear();
        invoices.clear();
        unwritable.RunWithProgress();
        QCOMPARE(user.told().size(), 1);
        QVERIFY2(user.told().at(0).startsWith(QStringLiteral("Cannot create the folder")) && user.told().at(0).contains(QStringLiteral("below-a-file")),
                 qPrintable(user.told().at(0)));
        QCOMPARE(previewed, (QStringList{"LOS", "      6000", "      6001", "LOS", "      6002"}));
        QCOMPARE(invoiceRuns, 1);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_adv_vendor_payment WHERE id = %1").arg(unwritable.ProcessId)).toInt(), 1);
        QCOMPARE(QDir(files.path()).entryList(QDir::Files).size(), 2);
        undoAll();
        user.clear();

        // Checks that would be numbered past ten digits: the run says so and pays nothing.
        TfrmAdvanceSaleProcessNew tooLong(dm.get());
        tooLong.StartCheck = 9999999999LL;
        tooLong.VendorIds = m_vendors;
        tooLong.CheckFileFolder = files.path();
        tooLong.PreviewChecks = run.PreviewChecks;
        tooLong.PrintFinalInvoices = run.PrintFinalInvoices;
        previewed.clear();
        tooLong.RunWithProgress();
        QCOMPARE(user.told().size(), 1);
        QVERIFY2(user.told().at(0).contains(QStringLiteral("(up to 10000000001)")) &&
                     user.told().at(0).contains(QStringLiteral("Nothing was paid.")),
                 qPrintable(user.told().at(0)));
        QCOMPARE(previewed, QStringList());
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_adv_vendor_payment WHERE id = %1").arg(tooLong.ProcessId)).toInt(), 0);
        QCOMPARE(states(), untouched());
        QCOMPARE(QDir(files.path()).entryList(QDir::Files).size(), 2);
        user.clear();

        // A run without a paid check still leaves both files, their header lines alone: when
        // nothing is due (the run says so and previews no check), and when every group of the
        // vendor comes to a loss (Pelican Bay's 200 vehicle made a loss of -100 for the while).
        const auto headersOnly = [&files](const TfrmAdvanceSaleProcessNew &done) {
            QFile qif(done.CheckFilePath);
            QString iifPath = done.CheckFilePath;
            iifPath.replace(iifPath.size() - 3, 3, QStringLiteral("iif"));
            QFile iif(iifPath);
            if (!done.CheckFilePath.startsWith(files.path()) || !qif.open(QIODevice::ReadOnly) || !iif.open(QIODevice::ReadOnly))
                return QStringLiteral("no pair of files beside %1").arg(done.CheckFilePath);
            const QByteArray qifText = qif.readAll();
            // The first field of each IIF line, the lines ended by CR LF.
            QStringList starts;
            for (const QString &line : QString::fromLatin1(iif.readAll()).split(QStringLiteral("\r\n")))
                starts << line.section(u'\t', 0, 0);
            return QStringLiteral("%1 | %2").arg(QString::fromLatin1(qifText.toPercentEncoding("!:")), starts.join(u' '));
        };
        const QString headers = QStringLiteral("!Type:Bank%0D%0A | !ACCNT !VEND !TRNS !SPL !ENDTRNS ");
        TfrmAdvanceSaleProcessNew empty(dm.get());
        empty.StartCheck = 1;
        empty.VendorIds = QStringLiteral("0");
        empty.PreviewChecks = run.PreviewChecks;
        empty.PrintFinalInvoices = run.PrintFinalInvoices;
        empty.CheckFileFolder = files.path();
        empty.RunWithProgress();
        QCOMPARE(user.told(),
                 QStringList{QStringLiteral("There are no sold vehicles for this Advance Vendor Payment Process!!!")});
        QCOMPARE(previewed, QStringList());
        QCOMPARE(headersOnly(empty), headers);
        QVERIFY(title.contains(QFileInfo(empty.CheckFilePath).fileName()));
        QCOMPARE(QDir(files.path()).entryList(QDir::Files).size(), 4);
        // The pool prints the final invoices of every run: the empty run's print runs too, of
        // no vehicle, and its process row stays.
        QCOMPARE(invoiceRuns, 2);
        QCOMPARE(invoices, QList<qint64>());
        QVERIFY(empty.ProcessId > 0);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_adv_vendor_payment WHERE id = %1").arg(empty.ProcessId)).toInt(), 1);
        user.clear();

        const QString loss = QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount) "
                                            "VALUES (%1, 5, 'Storage', 300.00)").arg(car(3303));
        QVERIFY(m_db->exec(loss));
        TfrmAdvanceSaleProcessNew losses(dm.get());
        losses.StartCheck = 7000;
        losses.VendorIds = text(QStringLiteral("SELECT id FROM quendrix.pl_company WHERE is_vendor = 1 AND code = 'PBI'"));
        losses.PreviewChecks = run.PreviewChecks;
        losses.PrintFinalInvoices = run.PrintFinalInvoices;
        losses.CheckFileFolder = files.path();
        losses.RunWithProgress();
        QCOMPARE(user.told(), QStringList());
        QCOMPARE(losses.PostResult, 3);
        QCOMPARE(previewed, (QStringList{"LOS", "LOS"}));
        QCOMPARE(headersOnly(losses), headers);
        QCOMPARE(QDir(files.path()).entryList(QDir::Files).size(), 6);
        undoAll();
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_inventory_charges WHERE inventory_id = %1 AND charge_type_id = 5 "
                                          "AND amount = 300.00").arg(car(3303))));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET auto_print_final_invoice = NULL, print_final_invoice_order = NULL, "
                                          "print_final_check_order = NULL WHERE id = 1")));
    }
};

} // namespace tst_advancerun_db

QTEST_MAIN(tst_advancerun_db::TestAdvanceRunDb)
#include "tst_advancerun_db.moc"
