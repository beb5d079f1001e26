// The fees of a sold vehicle against the database: the groups each mode opens, the change log of
// lowered fees and changed amounts written with the post, a paid vehicle keeping each amount,
// the delivery address a scheduled delivery needs, and the buyer's company locations.
#include "auctions/editfees.h"
#include "common/decimal.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/dblookupdialog.h"
#include "frame/datamodule/astaclientdataset.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "windowshot.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace tst_editfees_db {

// All tests share one vehicle, auction and company, created once. init() sets the same starting
// values before each test, so a test may change those freely. Anything init() does not reset, such
// as the sale line or an added trigger, the test must take back itself.
class TestEditFeesDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    qint64 m_pool = 0;
    qint64 m_auction = 0;
    QStringList m_boxes; // the message boxes of the last run
    qint64 m_car = 0;
    qint64 m_company = 0;

    // RETURNING id is added to the end of the text, so sql must be a single INSERT without a
    // closing semicolon or a RETURNING of its own.
    qint64 insert(const QString &sql) { return m_db->value(sql + QStringLiteral(" RETURNING id")).toLongLong(); }

    // Reads only the vehicle's CHANGE_BUYERFEES events, in the order they were written.
    // SALE_CORRECTION events stay out and have to be queried separately.
    QStringList logLines()
    {
        QSqlQuery q(m_db->connection());
        // The casts to numeric(12,2) fix the cents, so a stored 1100 always reads as 1100.00. In
        // SQL a NULL in a || chain makes the whole text NULL, so an event lacking one of its
        // amounts would come back as an empty line.
        q.exec(QStringLiteral("SELECT fee_name || ' ' || old_value::numeric(12,2) || ' -> ' || new_value::numeric(12,2) "
                              "FROM quendrix.pl_exception_event WHERE event_type = 'CHANGE_BUYERFEES' AND object_id = %1 ORDER BY id")
                   .arg(m_car));
        QStringList lines;
        while (q.next())
            lines << q.value(0).toString();
        return lines;
    }

    // Runs the window in the mode with work done once it shows; work ends it (OK or Cancel).
    int run(const QString &mode, const std::function<void(TfrmEditFees &)> &work, QStringList *told = nullptr,
            const std::function<void(QWidget *)> &otherDialogs = {}, bool administrator = false)
    {
        // A clerk (or an administrator) of the pool, on a session of the pool's own.
        static int sessions = 0;
        // The static counter gives each run a session name of its own (fees1, fees2 and so on)
        // across all tests of the process. The one flag chooses both the role and the last
        // argument, so the two cannot disagree.
        OfflineDataModule<SqlConnection> dm(m_db->openSession(
            QStringLiteral("fees%1").arg(++sessions),
            administrator ? QStringLiteral("zelto_session_admin") : QStringLiteral("zelto_session_user"), int(m_pool), administrator));
        dm.DataAccessEnabled = true;
        TfrmEditFees window(nullptr, &dm);
        window.SetAuctionID(m_auction);
        window.SetInventoryID(m_car);
        window.SetBuyerCompanyID(m_company);
        window.Mode = mode;
        ScriptedInteraction user;
        user.answer(QString(), true);
        ModalWatcher watcher;
        // Registered before Execute(), which returns only after the window is closed. That is why
        // work must end with OK or Cancel, and why the lambdas may hold references to locals of
        // the caller.
        RunWhenShown(watcher, window, [&] { work(window); }, otherDialogs);
        const int result = window.Execute(0, false);
        m_boxes = user.told();
        // The boxes are appended to the caller's list, while m_boxes is replaced by each run. A
        // caller that passes the same list twice has to clear it in between.
        if (told)
            *told << m_boxes;
        return result;
    }

    // Writes to the dataset's field directly, without going through an edit box. Nothing is posted
    // here: the value reaches the database only if the test then presses OK.
    static void set(TAstaClientDataSet *set, const char *field, const QVariant &value)
    {
        set->Edit();
        set->FieldByName(QLatin1String(field))->SetValue(value);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Comes first so that whatever asks QStandardPaths for a location afterwards gets Qt's
        // test directories and not the user's own.
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        // Both the pool (as buyer_domain_id) and the company (as domain_id) take this id, which is
        // what ties the buyer's company to the pool.
        const qint64 domain = insert(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Fee Buyers')"));
        const qint64 pool =
            insert(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, buyer_domain_id) VALUES ('FEE', 'Fees Pool', %1)").arg(domain));
        m_pool = pool;
        m_company = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name) VALUES (%1, 'B77', 'Acme Salvage')")
                               .arg(domain));
        // This bidder belongs to m_company and becomes the buyer_id of the sale below, so the
        // company that run() hands to the window is the one that really bought the vehicle.
        const qint64 bidder = insert(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 1, 'Joe')")
                                         .arg(m_company));
        m_auction = insert(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, the_date, code) VALUES (%1, DATE '2024-03-05', 'A123')")
                               .arg(pool));
        // The vehicle names the same auction as its sale row. The delivery group depends on this,
        // as the last row of modes_data() shows.
        m_car = insert(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, auction_id) VALUES (%1, 7001, %2)")
                           .arg(pool)
                           .arg(m_auction));
        // Only the sale itself is created here; its amounts and fees come from init().
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, buyer_id, is_sold) "
                                          "VALUES (%1, %2, %3, 1)")
                               .arg(m_auction)
                               .arg(m_car)
                               .arg(bidder)));
    }

    // Qt Test calls this before every test function and also before every data row, so each row of
    // paidVehicle() starts with an unpaid vehicle and the same amounts.
    void init()
    {
        // A sale marked as paid refuses changes to its bid and sale amount, so the mark left by a
        // receipted row is taken off in a statement of its own before the amounts are reset.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_auction_inventory SET is_paid = NULL WHERE inventory_id = %1").arg(m_car)));
        // Sale amount and fees add up to 1000 + 150 + 20 = 1170, with the NULL draft fee counting
        // as nothing. This is the total the paid vehicle rows have to keep.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_auction_inventory SET bid_amount = 1000, sale_amount = 1000, buyer_fee = 150, "
                                          "misc_fee = 20, draft_fee = NULL WHERE inventory_id = %1").arg(m_car)));
        // The first arg() fills %1 and the second %2, whatever their place in the text, so m_car
        // goes to the WHERE clause and m_auction to auction_id. Setting auction_id also undoes the
        // modes() row that clears it.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET paid_date = NULL, delivery_date = NULL, "
                                          "delivery_address = '12 Main St', delivery_address2 = 'Unit 4', delivery_city = 'Tampa', "
                                          "delivery_state = 'FL', auction_id = %2 WHERE id = %1").arg(m_car).arg(m_auction)));
        // Deleted after the updates, so that the log starts empty even if one of them wrote to it.
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_exception_event")));
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_company_shipto")));
    }

    // The fee button asks the schedule for the sale amount as it stands, cents included: an
    // amount on a bracket's lower bound takes that bracket's fee.
    void buyerFeeOfTheSaleAmount()
    {
        const qint64 schedule = insert(QStringLiteral("INSERT INTO quendrix.pl_buyer_fee_schedule (pool_id, name) VALUES (%1, 'Lane fees')")
                                           .arg(m_pool));
        // The brackets meet between two neighbouring cents, and the NULL maximum leaves the second
        // one open upwards. Rounding to whole units would turn 1234.56 into 1235 and give 125.50;
        // cutting the cents off would turn 1234.57 into 1234 and give 100.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_buyer_fee_schedule_details (schedule_id, min_amount, max_amount, fee) "
                                          "VALUES (%1, 0, 1234.56, 100), (%1, 1234.57, NULL, 125.50)")
                               .arg(schedule)));
        const qint64 line = insert(QStringLiteral("INSERT INTO quendrix.pl_sale_line (pool_id, name, buyer_fee_schedule_id) "
                                                  "VALUES (%1, 'Fee lane', %2)")
                                       .arg(m_pool)
                                       .arg(schedule));
        // The fee is found through this link: the sale names the lane, and the lane names the
        // schedule.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_auction_inventory SET sale_line_id = %1 WHERE inventory_id = %2").arg(line).arg(m_car)));
        QStringList fees;
        run(QStringLiteral("All"), [&fees](TfrmEditFees &window) {
            // The amounts are made from text as Decimal, because a double cannot hold 1234.57
            // exactly and the test turns on a single cent.
            for (const char *amount : {"1234.56", "1234.57"}) {
                set(window.adsMaster, "sale_amount", QVariant::fromValue(*Decimal::fromText(QLatin1String(amount))));
                // The second click starts with the 100.00 left by the first, so reading 125.50
                // afterwards also shows that the button replaces a fee already entered.
                window.btnBuyerFee->click();
                fees << window.adsMaster->FieldByName(QStringLiteral("buyer_fee"))->AsMoney().toDecimalText();
            }
            window.btnCancel->click();
        });
        // init() does not reset the sale line. This stands before the comparison because a failing
        // QCOMPARE returns at once and would leave the link to later tests.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_auction_inventory SET sale_line_id = NULL WHERE inventory_id = %1").arg(m_car)));
        QCOMPARE(fees, (QStringList{QStringLiteral("100.00"), QStringLiteral("125.50")}));
    }

    // The modes are spelled in mixed case on purpose: "sale" and "FEES" must work like "All" and
    // "Delivery". The enabled column lists the open groups in the fixed order sale, fees,
    // delivery.
    void modes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("carInAuction");
        QTest::addColumn<QString>("enabled");
        QTest::newRow("all") << "All" << true << "sale fees delivery";
        QTest::newRow("sale") << "sale" << true << "sale";
        QTest::newRow("fees") << "FEES" << true << "fees delivery";
        QTest::newRow("delivery") << "Delivery" << true << "delivery";
        QTest::newRow("all, vehicle in another auction") << "All" << false << "sale fees";
    }
    void modes()
    {
        QFETCH(QString, mode);
        QFETCH(bool, carInAuction);
        QFETCH(QString, enabled);
        // Only the vehicle's own auction_id is cleared; the sale row still links it to the
        // auction. The sale and fees therefore stay open and only the delivery group closes.
        if (!carInAuction)
            QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET auction_id = NULL WHERE id = %1").arg(m_car)));
        QStringList seen;
        run(mode, [&seen](TfrmEditFees &window) {
            // The groups are visited in a fixed order, so the joined names can be compared as one
            // text: mode FEES gives "fees delivery".
            for (auto [group, name] : {std::pair{window.grpSale, "sale"}, std::pair{window.grpFees, "fees"},
                                       std::pair{window.grpDelivery, "delivery"}})
                if (group->isEnabled())
                    seen << QLatin1String(name);
            window.btnCancel->click();
        });
        QCOMPARE(seen.join(QLatin1Char(' ')), enabled);
    }

    // Raised fees write nothing; lowered ones and changed amounts one line each, with the post;
    // the delivery data land with them.
    void changesLogged()
    {
        // One change of each kind: the buyer fee falls from 150 by a single cent, the misc fee
        // rises from 20 to 25, the draft fee goes from NULL to 5, and the sale amount rises from
        // 1000 to 1100.
        const int result = run(QStringLiteral("All"), [](TfrmEditFees &window) {
            set(window.adsMaster, "buyer_fee", 149.99);
            set(window.adsMaster, "misc_fee", 25);
            set(window.adsMaster, "sale_amount", 1100);
            set(window.adsMaster, "draft_fee", 5);
            set(window.adsCar, "delivery_address", QStringLiteral("9 Dock Rd"));
            window.btnOk->click();
        });
        QCOMPARE(result, int(ModalResult::Ok));
        // The sale amount is logged although it rose, since any change of an amount counts, while
        // the raised misc and draft fees leave no line. The sale amount comes first even though
        // the buyer fee was set first.
        QCOMPARE(logLines(), (QStringList{QStringLiteral("SALE AMOUNT 1000.00 -> 1100.00"), QStringLiteral("BUYER FEE 150.00 -> 149.99")}));
        // The sale itself changed through the server's correction, which logs it as well.
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(fee_name, ',' ORDER BY id) FROM quendrix.pl_exception_event "
                                            "WHERE event_type = 'SALE_CORRECTION'"))
                     .toString(),
                 QStringLiteral("SALE AMOUNT,BUYER FEE"));
        QCOMPARE(m_db->value(QStringLiteral("SELECT delivery_address FROM quendrix.pl_inventory WHERE id = %1").arg(m_car)).toString(),
                 QStringLiteral("9 Dock Rd"));
        // The raised misc fee has no log line, so the stored value is the proof that it was saved.
        QCOMPARE(m_db->value(QStringLiteral("SELECT misc_fee::int FROM quendrix.pl_auction_inventory WHERE inventory_id = %1").arg(m_car))
                     .toInt(),
                 25);
    }

    // A paid vehicle keeps what the buyer paid: the sale amount and the twelve fees may move
    // between themselves at the same total, the bid amount is no part of that total, and its
    // delivery data still change. The database's guards of a paid vehicle answer the rest: a
    // clerk changes neither its sale amount nor its buyer fee (an administrator may, logged), and
    // a sale its receipt has settled keeps its bid and sale amount; the editor stays open with
    // their answer. Typed into the boxes as the clerk types.
    void paidVehicle_data()
    {
        // The part before the equals sign is the object name of the edit box, the part after it
        // the text to type. Entries are typed in list order.
        QTest::addColumn<QStringList>("typed"); // box=text
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<bool>("receipted");    // the receipt's own mark on the sale, too
        QTest::addColumn<QString>("refusal");   // what the user is told; empty: saved
        // A NULL draft fee leaves nothing after the last slash, so the untouched sale reads
        // 1000/1000/150/20/.
        QTest::addColumn<QString>("stored");    // bid/sale/buyer/misc/draft fee afterwards
        const QString paid = QStringLiteral("This Vehicle has already been PAID by the Buyer.\r\nYou cannot change any buyer fee or sale amount!");
        const QString guarded = QStringLiteral("This Vehicle has already been PAID by the Buyer.");
        const QString settled = QStringLiteral("The vehicle is paid: its sale cannot be changed.");
        // 140 + 30 equals the former 150 + 20, so the total holds and any refusal must come from
        // the rule about the buyer fee itself.
        const QStringList buyerFeeMoved{"edtBuyerFee=140", "edtMiscFee=30"};
        // 990 + 10 equals the former 1000 with no draft fee, so here too the total holds and only
        // the sale amount's own rule can refuse.
        const QStringList saleAmountMoved{"edtSaleAmount=990", "edtDraftFee=10"};
        QTest::newRow("fees moved, same total") << QStringList{"edtMiscFee=10", "edtDraftFee=10"} << false << false << QString()
                                                << "1000/1000/150/10/10";
        // 30 in place of 20 lifts the total from 1170 to 1180. The next row lowers it by one cent,
        // to 1169.99, and is refused in the same way.
        QTest::newRow("a fee raised") << QStringList{"edtMiscFee=30"} << false << false << paid << "1000/1000/150/20/";
        QTest::newRow("a fee lowered") << QStringList{"edtMiscFee=19.99"} << false << false << paid << "1000/1000/150/20/";
        QTest::newRow("buyer fee moved, clerk") << buyerFeeMoved << false << false << guarded << "1000/1000/150/20/";
        QTest::newRow("buyer fee moved, administrator") << buyerFeeMoved << true << false << QString() << "1000/1000/140/30/";
        QTest::newRow("sale amount moved, clerk") << saleAmountMoved << false << false << guarded << "1000/1000/150/20/";
        QTest::newRow("sale amount moved, administrator") << saleAmountMoved << true << false << QString() << "1000/990/150/20/10";
        QTest::newRow("bid amount") << QStringList{"edtBidAmount=1200"} << false << false << QString() << "1200/1000/150/20/";
        // Run as an administrator, so it is the receipt's mark and not the user's role that
        // refuses the change.
        QTest::newRow("bid amount, receipted") << QStringList{"edtBidAmount=1200"} << true << true << settled << "1000/1000/150/20/";
        // The mark does not freeze every fee: misc and draft fee may still share the former 20 as
        // 10 + 10, because bid, sale amount and buyer fee stay as they were.
        QTest::newRow("fees moved, receipted") << QStringList{"edtMiscFee=10", "edtDraftFee=10"} << false << true << QString()
                                               << "1000/1000/150/10/10";
        QTest::newRow("delivery only") << QStringList{"edtAddress1=1 Pier Ave"} << false << false << QString() << "1000/1000/150/20/";
    }
    void paidVehicle()
    {
        QFETCH(QStringList, typed);
        QFETCH(bool, administrator);
        QFETCH(bool, receipted);
        QFETCH(QString, refusal);
        QFETCH(QString, stored);
        const bool saved = refusal.isEmpty();
        // The payment date alone makes the vehicle count as paid; the mark on the sale is added
        // only for receipted rows. Both are written before the window opens and reads its data.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET paid_date = DATE '2024-03-06' WHERE id = %1").arg(m_car)));
        if (receipted)
            QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_auction_inventory SET is_paid = 1 WHERE inventory_id = %1").arg(m_car)));
        QStringList told;
        bool stayedOpen = false;
        const int result = run(
            QStringLiteral("All"),
            [&](TfrmEditFees &window) {
                for (const QString &entry : std::as_const(typed)) {
                    // section() with 0, 0 takes the text before the first equals sign; section()
                    // with only a start of 1 takes all the text after it.
                    auto *box = window.findChild<QLineEdit *>(entry.section(u'=', 0, 0));
                    QVERIFY2(box, qPrintable(entry));
                    box->setFocus();
                    // Typing has to replace the amount shown; without the selection the digits
                    // would be added to the old text.
                    box->selectAll();
                    QTest::keyClicks(box, entry.section(u'=', 1));
                    // Tab takes the focus out of the box before the next entry or OK, as it would
                    // leave it under a clerk's hands.
                    QTest::keyClick(box, Qt::Key_Tab);
                }
                window.btnOk->click();
                // An accepted OK has closed the window by now. After a refusal it is still open,
                // and Cancel is needed for Execute() to return, which is why refused rows expect
                // the result Cancel.
                stayedOpen = window.isVisible();
                if (stayedOpen)
                    window.btnCancel->click();
            },
            &told, {}, administrator);
        // A row that saves must show no box at all; a refused row must show exactly one,
        // containing the expected text. The boxes are joined to appear in the failure message.
        QVERIFY2(saved ? told.isEmpty() : told.size() == 1 && told.first().contains(refusal), qPrintable(told.join(u'|')));
        QCOMPARE(result, saved ? int(ModalResult::Ok) : int(ModalResult::Cancel));
        QCOMPARE(stayedOpen, !saved);
        // concat_ws leaves out NULL values together with their separator. The coalesce turns a
        // missing draft fee into an empty text, so its slash stays and the five places can be told
        // apart.
        QCOMPARE(m_db->value(QStringLiteral("SELECT concat_ws('/', bid_amount::int, sale_amount::int, buyer_fee::int, misc_fee::int, "
                                            "coalesce(draft_fee::int::text, '')) FROM quendrix.pl_auction_inventory WHERE inventory_id = %1")
                                 .arg(m_car))
                     .toString(),
                 stored);
        if (typed.first().startsWith(QLatin1String("edtAddress1")))
            QCOMPARE(m_db->value(QStringLiteral("SELECT delivery_address FROM quendrix.pl_inventory WHERE id = %1").arg(m_car)).toString(),
                     QStringLiteral("1 Pier Ave"));
    }

    // The change log is no condition of the save: a log line the database refuses leaves the
    // lowered fee saved, without its line.
    void logRefusedSaveStands()
    {
        // The trigger raises an error only for CHANGE_BUYERFEES; other events are returned
        // unchanged and are inserted as usual. The function is created first because the trigger
        // refers to it.
        QVERIFY(m_db->exec(QStringLiteral(
            "CREATE FUNCTION quendrix.refuse_fee_log() RETURNS trigger LANGUAGE plpgsql AS "
            "$$BEGIN IF NEW.event_type = 'CHANGE_BUYERFEES' THEN RAISE EXCEPTION 'the log is full'; END IF; RETURN NEW; END$$; "
            "CREATE TRIGGER refuse_fee_log BEFORE INSERT ON quendrix.pl_exception_event FOR EACH ROW "
            "EXECUTE FUNCTION quendrix.refuse_fee_log()")));
        // Runs however the test ends, also when a failed check returns early; otherwise the
        // trigger would go on refusing log lines in later tests. The trigger is dropped before the
        // function it depends on.
        const auto restore = qScopeGuard([this] {
            m_db->exec(QStringLiteral("DROP TRIGGER refuse_fee_log ON quendrix.pl_exception_event; DROP FUNCTION quendrix.refuse_fee_log()"));
        });
        // The misc fee goes from 20 down to 5. It must be lowered, since a raised fee would ask
        // for no log line and the trigger would never be reached.
        const int result = run(QStringLiteral("Fees"), [](TfrmEditFees &window) {
            auto *misc = window.findChild<QLineEdit *>(QStringLiteral("edtMiscFee"));
            misc->setFocus();
            misc->selectAll();
            QTest::keyClicks(misc, QStringLiteral("5"));
            QTest::keyClick(misc, Qt::Key_Tab);
            window.btnOk->click();
        });
        QCOMPARE(result, int(ModalResult::Ok));
        // The clerk is not told about the refused log line either.
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
        QCOMPARE(m_db->value(QStringLiteral("SELECT misc_fee::int FROM quendrix.pl_auction_inventory WHERE inventory_id = %1").arg(m_car))
                     .toInt(),
                 5);
        QVERIFY(logLines().isEmpty());
    }

    // The sale data are corrected from the values the window read: a sale changed meanwhile
    // refuses the correction, and the window stays with the clerk's entries; nothing is written.
    void staleSaleData()
    {
        bool stayedOpen = false;
        run(QStringLiteral("All"), [&](TfrmEditFees &window) {
            set(window.adsMaster, "sale_amount", 1100);
            set(window.adsMaster, "misc_fee", 30);
            // Written while the window is open, after it read a buyer fee of 150 and before OK.
            // The clerk did not touch this fee, yet its change is enough to refuse the correction.
            QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_auction_inventory SET buyer_fee = 175 WHERE inventory_id = %1").arg(m_car)));
            window.btnOk->click();
            stayedOpen = window.isVisible();
            window.btnCancel->click();
        });
        QVERIFY(stayedOpen);
        QCOMPARE(m_boxes.filter(QStringLiteral("The sale changed since you read it")).size(), 1);
        // Only the change made from outside remains: the buyer fee is 175, while the clerk's 1100
        // and 30 were not stored.
        QCOMPARE(m_db->value(QStringLiteral("SELECT concat_ws('/', sale_amount::int, misc_fee::int, buyer_fee::int) FROM "
                                            "quendrix.pl_auction_inventory WHERE inventory_id = %1")
                                 .arg(m_car))
                     .toString(),
                 QStringLiteral("1000/20/175"));
        QVERIFY(logLines().isEmpty());
    }

    // A scheduled delivery without an address is not saved, and nothing else with it.
    void deliveryNeedsAddress()
    {
        bool stayedOpen = false;
        // The sale amount of 1200 would be fine by itself and is there to show that it is held
        // back too. Address 2, city and state keep their values from init(), so they do not make
        // up for the missing first address line.
        run(QStringLiteral("All"), [&stayedOpen](TfrmEditFees &window) {
            set(window.adsMaster, "sale_amount", 1200);
            set(window.adsCar, "delivery_date", QDateTime(QDate(2024, 3, 9), QTime()));
            set(window.adsCar, "delivery_address", QVariant());
            window.btnOk->click();
            stayedOpen = window.isVisible();
            window.btnCancel->click();
        });
        QVERIFY(stayedOpen);
        QCOMPARE(m_db->value(QStringLiteral("SELECT sale_amount::int FROM quendrix.pl_auction_inventory WHERE inventory_id = %1").arg(m_car))
                     .toInt(),
                 1000);
        QVERIFY(logLines().isEmpty());
    }

    // Adding the vehicle's address: once (letter case does not make another), values bound; a
    // picked location fills the address and keeps Address 2.
    void companyLocations()
    {
        QStringList told;
        // The apostrophe would end a quoted text if the address were pasted into the SQL. The
        // second address differs from the first only in letter case.
        run(
            QStringLiteral("All"),
            [](TfrmEditFees &window) {
                set(window.adsCar, "delivery_address", QStringLiteral("1 O'Hare Way"));
                window.btnAddToLocations->click();
                set(window.adsCar, "delivery_address", QStringLiteral("1 o'hare WAY"));
                window.btnAddToLocations->click();
                window.btnCancel->click();
            },
            &told);
        // One message for two clicks: the first address was added without a word, the second was
        // refused.
        QCOMPARE(told, QStringList{QStringLiteral("Company Locations have the same Address you tried to add. This Location was not added.")});
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(delivery_address || '/' || type, ',') FROM quendrix.pl_company_shipto "
                                            "WHERE company_id = %1").arg(m_company))
                     .toString(),
                 QStringLiteral("1 O'Hare Way/DELIVERY"));

        // The location has no second address line, so an Address 2 found after picking it can only
        // be the vehicle's own.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_company_shipto (company_id, type, delivery_address, delivery_city, "
                                          "delivery_state, delivery_zip, default_notes) VALUES (%1, 'DELIVERY', '5 Bay St', 'Miami', "
                                          "'FL', '33101', 'Gate code 12')").arg(m_company)));
        QString address;
        // run() appends to this list, so the message of the first part has to go.
        told.clear();
        run(
            QStringLiteral("All"),
            [&address](TfrmEditFees &window) {
            // Stands in for the lookup dialog: it moves the locations dataset to the wanted row
            // and returns that row's id as the user's choice.
            window.PickLocation = [&window] {
                window.adsLocations->Locate(QStringLiteral("delivery_address"), QStringLiteral("5 Bay St"));
                return window.adsLocations->FieldByName(QStringLiteral("id"))->AsInteger();
            };
            window.btnLocations->click();
            for (const char *field : {"delivery_address", "delivery_address2", "delivery_city", "delivery_zip", "delivery_notes"})
                address += window.adsCar->FieldByName(QLatin1String(field))->AsString() + QLatin1Char('|');
            window.btnCancel->click();
            },
            &told);
        QCOMPARE(told.join(QLatin1Char(';')), QString());
        // Unit 4 is the vehicle's value from init(); the other four come from the location, whose
        // default_notes arrive in delivery_notes.
        QCOMPARE(address, QStringLiteral("5 Bay St|Unit 4|Miami|33101|Gate code 12|"));
    }

    // Amounts show in the money format (an empty fee stays empty). City and county share the
    // "City/County" row; the county box, dropped down by mouse or
    // keyboard, offers the counties of the State box as it stands (also a state put there without
    // typing); the company locations are picked from the columns of a location.
    void moneyCountiesAndLocationColumns()
    {
        // One county is given per state, so the list itself tells which state it was filled for.
        // Rows that are already there are left alone.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.zip_codes (zip, city, county, state) VALUES "
                                          "('33101', 'Miami', 'Dade', 'FL'), ('89101', 'Las Vegas', 'Clark', 'NV') ON CONFLICT DO NOTHING")));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_company_shipto (company_id, type, delivery_address, delivery_city, "
                                          "delivery_state, delivery_zip, default_address) VALUES (%1, 'DELIVERY', '5 Bay St', 'Miami', "
                                          "'FL', '33101', 1)").arg(m_company)));
        QStringList counties, caption, titles, amounts;
        // Handles the dialogs that open above the editor. For the lookup it notes the title and
        // then the headers of the visible columns from left to right. Every dialog is rejected, so
        // that the click which opened it can return.
        const auto picker = [&titles](QWidget *dialog) {
            if (auto *lookup = qobject_cast<TDBLookupDialog *>(dialog)) {
                titles << lookup->windowTitle();
                const QAbstractItemModel *model = lookup->grdLookup->model();
                for (int c = 0; c < model->columnCount(); ++c)
                    if (!lookup->grdLookup->isColumnHidden(c))
                        titles << model->headerData(c, Qt::Horizontal).toString();
                lookup->reject();
            } else if (auto *other = qobject_cast<QDialog *>(dialog)) {
                other->reject();
            }
        };
        run(
            QStringLiteral("All"),
            [&](TfrmEditFees &window) {
                // Joined with a slash, so a list that still held the former state's county would
                // read as two names and fail the comparison.
                const auto items = [&window] {
                    QStringList names;
                    for (int i = 0; i < window.cmbCounty->count(); ++i)
                        names << window.cmbCounty->itemText(i);
                    return names.join(u'/');
                };
                // isAncestorOf is not true of a widget itself, so a label counts only if its buddy
                // is a container holding both the city box and the county box.
                for (QLabel *label : window.grpDelivery->findChildren<QLabel *>())
                    if (label->buddy() && label->buddy()->isAncestorOf(window.edtCity) && label->buddy()->isAncestorOf(window.cmbCounty))
                        caption << label->text();
                SaveWindowShot(window, "edit-fees");
                counties << items();
                amounts << window.edtSaleAmount->text() << window.findChild<TDBEdit *>(QStringLiteral("edtMiscFee"))->text()
                        << window.findChild<TDBEdit *>(QStringLiteral("edtDraftFee"))->text();
                // setText() does not emit textEdited, so the county list cannot rely on typing to
                // learn of the new state. The mouse opens the list for NV and F4 opens it for FL;
                // going back to FL also shows that the list is refilled and not extended.
                window.edtState->setText(QStringLiteral("NV"));
                QTest::mouseClick(window.cmbCounty, Qt::LeftButton);
                window.cmbCounty->hidePopup();
                counties << items();
                window.edtState->setText(QStringLiteral("FL"));
                QTest::keyClick(window.cmbCounty, Qt::Key_F4);
                window.cmbCounty->hidePopup();
                counties << items();
                // PickLocation is not set in this run, so the real lookup dialog opens and picker
                // reads and rejects it.
                window.btnLocations->click();
                window.btnCancel->click();
            },
            nullptr, picker);
        // 1000 gains its thousands separator and cents, while the NULL draft fee shows as empty
        // and not as 0.00.
        QCOMPARE(amounts, (QStringList{"1,000.00", "20.00", ""}));
        QCOMPARE(caption, QStringList{QStringLiteral("City/County:")});
        QCOMPARE(counties, (QStringList{"Dade", "Clark", "Dade"}));
        QCOMPARE(titles, (QStringList{"Lookup Company Location", "Location Type", "Address", "City", "County", "State", "ZIP", "Country",
                                      "Default"}));
    }
};

} // namespace tst_editfees_db

// Supplies main() with the application object the widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_editfees_db::TestEditFeesDb)
#include "tst_editfees_db.moc"
