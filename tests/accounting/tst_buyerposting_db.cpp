// The server's side of buyer payments, called as the desk's sessions call it: a receipt is
// completed only while every vehicle, A/R charge and prepaid is open and every total is what the
// cashier saw (else nothing stays of it); company A/R charges are paid in one call that answers
// its code and the server's total apart; receipts are deleted and cleared, split prepaids
// restored, with a sale line's paid flag and receipt never disagreeing. Sessions of another pool
// change nothing. The desk and its receipt editor: public or company-wide lists, selection
// totals with a vehicle's A/R items taken along, the payment kinds a buyer's flags refuse, the
// editor's refusals, and a payment posted, cancelled or overtaken by another workstation. The
// desk's corrections and receipt upkeep: the renege twins, the calls and their declines, which
// receipts the plain delete offers (and the server's same rule), the reject fee and a vehicle
// taken out of a receipt.
#include "auctionsrecorder.h"
#include "accounting/buyerdeskactions.h"
#include "accounting/buyermarkpaid.h"
#include "accounting/buyerpayments.h"
#include "accounting/buyerreceiptupkeep.h"
#include "accounting/buyerposting.h"
#include "accounting/companyaccounts.h"
#include "accounting/editreceipt.h"
#include "common/zexception.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dateentry.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/gridfooter.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/tabs/seam.h"
#include "clicktab.h"
#include "gridcells.h"
#include "inventoryrecorder.h"
#include "modalwatcher.h"
#include "printing/dialogs/filterdialog.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "windowshot.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStatusBar>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>

#include <memory>
#include <optional>

namespace tst_buyerposting_db {

namespace {

// The desk's editors of other subsystems (the auctions subsystem's sale record and call editor,
// the vehicle editor) for the life of a test: each call is kept as "<editor> <mode or behalf>
// <vehicle>", the test's own step runs inside the editor, and the editor answers "not saved".
class DeskWindows final
{
public:
    // Tests compare the whole list, so the order of the calls counts as well as their texts. A
    // test that is interested in one step clears the list before it, as the fee edit test does
    // before it opens the vehicle editor.
    QStringList calls;
    // The step runs inside the recorded call, so whatever it writes to the database is there when
    // the editor answers and the desk goes on. It gets the vehicle's id out of the request text.
    // It may stay empty, which means the editor does nothing but answer.
    std::function<void(qint64 inventoryId)> whileOpen;

    // Both callbacks capture this object, so it has to stay where it was built for as long as the
    // recorders live. A test therefore keeps it as a plain local that outlasts the desk's calls.
    DeskWindows()
    {
        // The auctions requests end with the vehicle, whatever stands before it: "fees SALE 12"
        // and "call BUYER 12" both give 12 as their last word. The vehicle editor's request has
        // the id as its second word instead, so "car 12 mode 0" needs the other section. A text
        // that is no number would give 0.
        m_auctions.whileAsked = [this](const QString &request) { opened(request, request.section(u' ', -1).toLongLong()); };
        // "car <vehicle> mode <mode>"
        m_inventory.whileAsked = [this](const QString &request) { opened(request, request.section(u' ', 1, 1).toLongLong()); };
    }

private:
    void opened(const QString &call, qint64 inventoryId)
    {
        // The call is kept before the test's step runs, so a step that looks at the list already
        // finds its own call there.
        calls << call;
        if (whileOpen)
            whileOpen(inventoryId);
    }

    // The recorders are declared after the list and the step they write to, so they are destroyed
    // first and no callback can reach a member that is gone.
    AuctionsRecorder m_auctions;
    InventoryRecorder m_inventory;
};

} // namespace

// The slots run in the order they are declared and share one database, so what one test writes is
// still there for the next. Most desk tests therefore make a buyer company under a code of their
// own through buyerCompany and look only at its rows; the server tests use the shared company and
// check by id. Data is set up and read back through m_db, while the calls under test run in one of
// the three sessions.
class TestBuyerPostingDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    // The clerk and the second session belong to the test's pool and stand for two workstations of
    // it; the hostile one belongs to the other pool. They are kept as members so that
    // cleanupTestCase can drop the handles before it removes the connections.
    QSqlDatabase m_clerk, m_second, m_hostile;
    int m_pool = 0, m_other = 0;
    qint64 m_company = 0, m_bidder = 0, m_auction = 0, m_floorPlan = 0, m_otherBidder = 0;
    // The last stock number given out. It is raised before use, so the first vehicle gets 5001,
    // and it counts on through the whole run, which keeps the numbers apart between tests. A test
    // that needs a vehicle's number later copies it at once or reads it back.
    int m_stock = 5000;

    // Reads through the fixture's own connection rather than a session of a pool, so a check sees
    // what is stored whatever a session's own rules would show it.
    QVariant value(const QString &sql) { return m_db->value(sql); }
    qint64 id(const QString &sql)
    {
        // The clause is appended here, so the statement handed in has to be a single INSERT
        // without a RETURNING of its own. An INSERT ... SELECT works too and gives the id of its
        // row; when its SELECT finds nothing there is no id and the result is 0.
        const qint64 made = value(sql + QStringLiteral(" RETURNING id")).toLongLong();
        // A failed insert is reported but does not stop the test: the caller goes on with 0, and
        // its own checks then fail. The warning with the statement is what leads back to the
        // cause.
        if (made <= 0)
            qWarning() << sql << m_db->error();
        return made;
    }

    // The first row of a statement run in a session as texts ("null" for none), or the error
    // text as the only value.
    static QStringList call(QSqlDatabase session, const QString &sql)
    {
        // The session comes by value because a QSqlDatabase is a handle: the copy shares the
        // connection, so the statement still runs as that session's user and pool.
        QSqlQuery q(session);
        // A raised exception becomes a value like any other answer, so a test can look for the
        // server's message in it. A caller that converts the text to a number gets 0, which no
        // successful closing answers.
        if (!q.exec(sql))
            return {QStringLiteral("error: ") + q.lastError().databaseText()};
        // No row at all gives an empty list, which differs from one row holding an empty text. The
        // undo routines answer success as an empty text, so their tests expect a list with one
        // empty string.
        if (!q.next())
            return {};
        QStringList values;
        // NULL is spelled out to keep it apart from an empty text. The company payment tests need
        // the difference: a refusal because a charge was taken answers "null" as the server's
        // total, not an empty text. Booleans arrive as "true" or "false".
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.value(i).isNull() ? QStringLiteral("null") : q.value(i).toString());
        return values;
    }

    // A vehicle of the pool sold to the bidder for the amount plus a buyer fee.
    qint64 soldVehicle(const QString &sale, const QString &fee, qint64 bidder = 0)
    {
        // The sale is dated now and the vehicle gets the next stock number. Nothing marks it paid,
        // so paidState reads "0 0 / 0 unpaid" for it until a test posts it.
        const qint64 car = id(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, sale_date) VALUES (%1, %2, sysdate())").arg(m_pool).arg(++m_stock));
        // The sale amount serves as the bid amount too, and the fee stands apart from both. The
        // total a receipt has to match is their sum: "1000" with "234.56" makes 1234.56. Both
        // texts go into the statement as they are, so they must be plain decimal numbers.
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, buyer_id, is_sold, sale_amount, "
                                  "bid_amount, buyer_fee) VALUES (%1, %2, %3, 1, %4, %4, %5)")
                       .arg(m_auction)
                       .arg(car)
                       .arg(bidder ? bidder : m_bidder)
                       .arg(sale, fee));
        // The returned id is the vehicle's, not the sale line's. The sale line is found again by
        // it together with m_auction, which is why post and closing take the auction beside the
        // vehicles.
        return car;
    }
    qint64 charge(const QString &amount, int pool = 0)
    {
        // The charge belongs to the shared company and has no receipt yet, which is what makes it
        // open. Its amount may be negative in principle, but this helper's callers pass positive
        // ones; credits are made with companyCharge.
        return id(QStringLiteral("INSERT INTO quendrix.pl_company_charges (company_id, pool_id, vendor_or_buyer, charge_name, amount) "
                                 "VALUES (%1, %2, 'BUYER', 'Storage', %3)")
                      .arg(m_company)
                      .arg(pool ? pool : m_pool)
                      .arg(amount));
    }
    qint64 prepaid(const QString &amount)
    {
        // A prepaid is an incoming payment with complex 2 and type 4 that is on no receipt. The
        // undo test looks for the same three marks when it checks that a cleared receipt turned
        // its payment into a prepaid.
        return id(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (company_id, orgbox_id, pool_id, vendor_or_buyer, complex, type, "
                                 "payment_type_id, amount, outgoing) VALUES (%1, %2, %3, 'BUYER', 2, 4, 2, %4, 0)")
                      .arg(m_company)
                      .arg(m_bidder)
                      .arg(m_pool)
                      .arg(amount));
    }
    // A receipt as the receipt editor leaves it: open, with one entered payment (complex 0); a
    // Floor Plan payment is the floor plan company's.
    qint64 receipt(int pool, const QString &paid, int type = 1)
    {
        // The receipt's buyer has to fit its pool: the test pool's receipt is the shared bidder's,
        // the other pool's is Otto's, without a company. receipt_done is left NULL, and the
        // posting sets it to 1 when it completes.
        const qint64 r = id(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment_receipt (pool_id, buyer_id, buyer_company_id, complex) "
                                           "VALUES (%1, %2, %3, 0)")
                                .arg(pool)
                                .arg(pool == m_pool ? m_bidder : m_otherBidder)
                                .arg(pool == m_pool ? m_company : 0));
        // The amount is what the cashier takes in, so it has to be vehicles plus charges less
        // prepaids. The kind matters to the server as well: the refused kinds test changes nothing
        // but this type between its cases.
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (receipt_id, pool_id, payment_type_id, amount, complex, outgoing, "
                                  "fp_company_id) VALUES (%1, %2, %3, %4, 0, 0, %5)")
                       .arg(r)
                       .arg(pool)
                       .arg(type)
                       .arg(paid)
                       .arg(type == 10 ? m_floorPlan : 0));
        return r;
    }
    // An id list as an integer array literal.
    static QString ints(const QList<qint64> &ids)
    {
        // The ids 5 and 7 give '{5,7}'::integer[], and an empty list gives '{}'::integer[], a
        // proper empty array. The cast is needed because an empty literal alone has no element
        // type.
        QStringList texts;
        for (const qint64 i : ids)
            texts << QString::number(i);
        return QStringLiteral("'{%1}'::integer[]").arg(texts.join(QLatin1Char(',')));
    }
    static QString post(qint64 r, const QList<qint64> &cars, qint64 auction, const QList<qint64> &charges, const QList<qint64> &prepaids,
                        const QString &carsTotal, const QString &chargesTotal, const QString &prepaidsTotal, qint64 floorPlan = 0)
    {
        // The server takes vehicles and auctions as two arrays that go together by position, so
        // the one auction is repeated for each vehicle. Two cars and auction 3 give '{3,3}'. With
        // no cars both arrays are empty.
        QList<qint64> auctions;
        for (int i = 0; i < cars.size(); ++i)
            auctions << auction;
        // This builds the statement and runs nothing; call runs it in the session a test chooses.
        // The totals are what the cashier saw and the server compares them with its own sums. The
        // tests below expect 0 for posted, 1 for an item no longer open, 2 for a changed total and
        // 3 for a receipt that is not there.
        return QStringLiteral("SELECT pkg_pl_complex_payment.pl_post_buyer_receipt(%1, %2, %3, %4, %5, '%6', '%7', '%8', %9)")
            .arg(r)
            .arg(ints(cars), ints(auctions), ints(charges), ints(prepaids), carsTotal, chargesTotal, prepaidsTotal)
            .arg(floorPlan);
    }
    // Sale line, vehicle record: "paid receipt paid_date?" each.
    QString paidState(qint64 car)
    {
        // A vehicle paid on receipt 57 reads "1 57 / 57 paid", an open one "0 0 / 0 unpaid". Sale
        // line and vehicle record are shown side by side because a posting and its undo must
        // change both; a half-done change shows as a mix of the two texts. NULL and 0 read the
        // same here.
        return value(QStringLiteral("SELECT nvl(AI.is_paid, 0) || ' ' || nvl(AI.receipt_id, 0) || ' / ' || nvl(I.receipt_id, 0) || ' ' "
                                    "|| CASE WHEN I.paid_date IS NULL THEN 'unpaid' ELSE 'paid' END "
                                    "FROM quendrix.pl_auction_inventory AI JOIN quendrix.pl_inventory I ON I.id = AI.inventory_id "
                                    "WHERE AI.inventory_id = %1")
                         .arg(car))
            .toString();
    }
    // The text goes straight behind the schema name, so it has to begin with a table or view and
    // may carry a WHERE. Tests keep such a text in a variable and use it again, also behind a
    // "SELECT max(id) FROM quendrix." of their own.
    int count(const QString &where) { return value(QStringLiteral("SELECT count(*) FROM quendrix.") + where).toInt(); }

    // A buyer company of the pool's domain (type 12: a public buyers company) with bidders.
    QList<qint64> buyerCompany(const QString &code, int type, int bidders)
    {
        // The domain is taken from the pool's buyer domain, since that is where the pool looks for
        // its buyers. Type 0 is stored as NULL, an ordinary company. The code also makes the name:
        // "PBK" becomes "PBK Buyers", which the payee checks rely on.
        const qint64 company = id(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer, company_type_id) "
                                                 "SELECT buyer_domain_id, '%1', '%1 Buyers', 1, nullif(%2, 0) FROM quendrix.pl_pool WHERE id = %3")
                                      .arg(code)
                                      .arg(type)
                                      .arg(m_pool));
        // The company comes first and the bidders follow, so callers use at(0) for the company and
        // at(1), at(2) for its bidders.
        QList<qint64> ids{company};
        for (int i = 0; i < bidders; ++i)
            ids << id(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 6, '%2 bidder %3')")
                          .arg(company)
                          .arg(code)
                          .arg(i + 1));
        return ids;
    }
    // Unlike charge, this one names the company and ties the charge to a vehicle. A charge tied to
    // a vehicle is selected along with it at the desk; 0 stands for no vehicle and leaves the
    // charge to be chosen by hand.
    qint64 companyCharge(qint64 company, const QString &amount, qint64 car)
    {
        return id(QStringLiteral("INSERT INTO quendrix.pl_company_charges (company_id, pool_id, vendor_or_buyer, charge_name, amount, "
                                 "inventory_id) VALUES (%1, %2, 'BUYER', 'Storage', %3, %4)")
                      .arg(company)
                      .arg(m_pool)
                      .arg(amount)
                      .arg(car));
    }
    // A vehicle given here makes the prepaid follow that vehicle's selection at the desk; 0 leaves
    // it free. The marks are the same as in prepaid, so the server treats both alike.
    qint64 companyPrepaid(qint64 company, qint64 bidder, const QString &amount, qint64 car)
    {
        return id(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (company_id, orgbox_id, pool_id, vendor_or_buyer, complex, type, "
                                 "payment_type_id, amount, outgoing, inventory_id) VALUES (%1, %2, %3, 'BUYER', 2, 4, 2, %4, 0, %5)")
                      .arg(company)
                      .arg(bidder)
                      .arg(m_pool)
                      .arg(amount)
                      .arg(car));
    }
    // A check taken on the receipt (a payment entered there) from the company (ids: company,
    // bidder).
    void checkOnReceipt(qint64 receipt, const QString &amount, const QString &number, const QList<qint64> &ids)
    {
        // It is entered on the receipt directly (complex 0), as opposed to a prepaid the receipt
        // used (complex 2). The desk's receipt details sort payments by that difference. The list
        // needs at least the company and one bidder.
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (receipt_id, pool_id, payment_type_id, amount, complex, outgoing, "
                                  "doc_number, company_id, orgbox_id, vendor_or_buyer) VALUES (%1, %2, 2, %3, 0, 0, '%4', %5, %6, 'BUYER')")
                       .arg(receipt)
                       .arg(m_pool)
                       .arg(amount, number)
                       .arg(ids.at(0))
                       .arg(ids.at(1)));
    }
    // The desk's data module: the clerk's session of the pool.
    std::unique_ptr<OfflineDataModule<SqlConnection>> deskModule(std::optional<QSqlDatabase> session = std::nullopt)
    {
        // Without a session of its own a module runs on the clerk's connection, so several desks
        // in one run share it. A test that closes its connection must pass one opened for it, or
        // every later test would lose the clerk.
        auto dm = std::make_unique<OfflineDataModule<SqlConnection>>(session ? *session : m_clerk);
        // This is a copy, so the changes below take effect when SetSession hands it back. The
        // receipt delete test changes the administrator flag the same way after the module has
        // been made.
        TSession s = dm->Session;
        s.PoolId = m_pool;
        s.BuyerDomainId = int(value(QStringLiteral("SELECT buyer_domain_id FROM quendrix.pl_pool WHERE id = %1").arg(m_pool)).toLongLong());
        // The test pool was created with one domain for both sides, so the buyer domain read above
        // is the vendor domain too.
        s.VendorDomainId = s.BuyerDomainId;
        dm->SetSession(s);
        dm->DataAccessEnabled = true;
        return dm;
    }
    static void openDesk(TfrmBuyerPayments &desk, qint64 bidder)
    {
        // The key has to be set before the lists are read, since it names the bidder they are read
        // for. Tests call this again on the same desk to move to another bidder or to see changed
        // flags.
        desk.Key = bidder;
        desk.PrepareData();
    }
    static void selectRow(TDBGrid *grid, int row, bool on = true)
    {
        // Select and Deselect change the given row and leave the rest, so repeated calls build up
        // a selection of several rows. The Rows flag takes the whole row, which the desk's counts
        // go by.
        grid->selectionModel()->select(grid->model()->index(row, 0),
                                       (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Column layouts the desk saves go to the test's own settings.
        QStandardPaths::setTestModeEnabled(true);
        // The date boxes take a typed date as the program's do.
        TDateEntry::AttachEveryDateEdit(qApp);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        // The two pools get a domain each, so that a bidder or company of one is a stranger to the
        // other. One shared domain would let the other pool's session find this pool's buyers, and
        // the refusals would prove nothing.
        const qint64 domain = id(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Posting')"));
        const qint64 elsewhere = id(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Elsewhere')"));
        m_pool = int(id(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, buyer_domain_id, vendor_domain_id) "
                                       "VALUES ('PST', 'Posting Pool', %1, %1)")
                            .arg(domain)));
        m_other = int(id(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, buyer_domain_id, vendor_domain_id) "
                                        "VALUES ('OTH', 'Other Pool', %1, %1)")
                             .arg(elsewhere)));
        // No company type is given, so this is an ordinary company and the desk lists its bidders
        // together. The tests of public companies make their own with type 12.
        m_company = id(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer) VALUES (%1, 'BB', 'Best Buyers', 1)")
                           .arg(domain));
        // It lives in the same domain but is not marked as a buyer. Tests use it in two ways: as
        // the payer of type 10 payments and as a company whose charges must not be taken onto a
        // buyer's receipt.
        m_floorPlan = id(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name) VALUES (%1, 'FP', 'Plan Finance')").arg(domain));
        m_bidder = id(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 6, 'Bob Best')").arg(m_company));
        const qint64 otherCompany = id(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer) "
                                                      "VALUES (%1, 'OB', 'Other Buyers', 1)")
                                           .arg(elsewhere));
        m_otherBidder = id(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 6, 'Otto')").arg(otherCompany));
        // The auction has today's date without a time. The sale time test depends on that: a desk
        // that took its date from here would show midnight of today instead of the vehicle's own
        // time.
        m_auction = id(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date) VALUES (%1, 'A1', trunc(sysdate()))").arg(m_pool));
        // All three sessions have the same database role and differ by name and pool. What the
        // hostile one is refused therefore comes from its pool and not from lesser rights.
        m_clerk = m_db->openSession(QStringLiteral("clerk"), QStringLiteral("zelto_session_user"), m_pool, false);
        m_second = m_db->openSession(QStringLiteral("second"), QStringLiteral("zelto_session_user"), m_pool, false);
        m_hostile = m_db->openSession(QStringLiteral("hostile"), QStringLiteral("zelto_session_user"), m_other, false);
        // Without the sessions call would answer every statement with an error text, so the run
        // stops here rather than failing test after test.
        QVERIFY(m_clerk.isOpen() && m_second.isOpen() && m_hostile.isOpen());
    }

    // Everything open and equal: the vehicle is paid on the receipt and shows so on its record
    // with its floor plan at the database's own total; charge and prepaid are attached; the
    // receipt is done.
    void openAndEqualCompletes()
    {
        // The numbers have to meet: 1000 plus 234.56 is 1234.56 for the vehicle, plus the charge
        // of 150.00, less the prepaid of 500.00, leaves 884.56. That is the payment entered on the
        // receipt below.
        const qint64 car = soldVehicle(QStringLiteral("1000"), QStringLiteral("234.56"));
        const qint64 c = charge(QStringLiteral("150.00"));
        const qint64 p = prepaid(QStringLiteral("500.00"));
        const qint64 r = receipt(m_pool, QStringLiteral("884.56"), 10);
        QCOMPARE(call(m_clerk, post(r, {car}, m_auction, {c}, {p}, QStringLiteral("1234.56"), QStringLiteral("150.00"),
                                    QStringLiteral("500.00"), m_floorPlan)),
                 QStringList{QStringLiteral("0")});
        QCOMPARE(paidState(car), QStringLiteral("1 %1 / %1 paid").arg(r));
        // The floor plan amount is the vehicle's full 1234.56 and not the 884.56 taken on the
        // receipt. The charge and the prepaid do not change what was financed on the vehicle.
        QCOMPARE(value(QStringLiteral("SELECT fp_company_id || ' ' || fp_amount FROM quendrix.pl_inventory WHERE id = %1").arg(car)).toString(),
                 QStringLiteral("%1 1234.56").arg(m_floorPlan));
        QCOMPARE(count(QStringLiteral("pl_company_charges WHERE id = %1 AND receipt_id = %2").arg(c).arg(r)), 1);
        QCOMPARE(count(QStringLiteral("pl_buyer_payment WHERE id = %1 AND receipt_id = %2").arg(p).arg(r)), 1);
        QCOMPARE(value(QStringLiteral("SELECT receipt_done FROM quendrix.pl_buyer_payment_receipt WHERE id = %1").arg(r)).toInt(), 1);
        // The view of sold and unpaid vehicles drops the vehicle as soon as the sale line is paid,
        // so no list built on it offers the vehicle a second time.
        QCOMPARE(count(QStringLiteral("v_pl_sold_unpaid WHERE id = %1").arg(car)), 0);
        QCOMPARE(value(QStringLiteral("SELECT buyer_result FROM quendrix.vw_pl_proceed_result WHERE id = %1").arg(car)).toString(),
                 QStringLiteral("1234.56"));
    }

    // The refusals: an item no longer open answers 1, a changed total 2, a receipt that is gone
    // 3; none leaves the receipt, its entered payment or any item changed.
    void refusalsLeaveNothing()
    {
        // This vehicle is paid properly first, to serve as the item another workstation has taken
        // in the first case.
        const qint64 paid = soldVehicle(QStringLiteral("300"), QStringLiteral("0"));
        QCOMPARE(call(m_clerk, post(receipt(m_pool, QStringLiteral("300")), {paid}, m_auction, {}, {}, QStringLiteral("300"),
                                    QStringLiteral("0"), QStringLiteral("0"))),
                 QStringList{QStringLiteral("0")});
        const qint64 car = soldVehicle(QStringLiteral("500"), QStringLiteral("25"));
        const qint64 c = charge(QStringLiteral("40"));
        struct Case
        {
            const char *name;
            QList<qint64> cars;
            QString carsTotal;
            int result;
        };
        // Each case fails for one reason. 825.00 is the right sum of 500, 25 and 300, so the paid
        // vehicle alone causes the 1; 500.00 leaves out the fee of 25 on a vehicle that is open,
        // so the total alone causes the 2.
        const QList<Case> cases = {
            {"paid meanwhile", {car, paid}, QStringLiteral("825.00"), 1},
            {"fee changed", {car}, QStringLiteral("500.00"), 2},
        };
        for (const Case &k : cases) {
            // Every round needs a receipt of its own, because a refusal of an own receipt deletes
            // it together with its entered payment. The vehicle and the charge are the same
            // throughout, which also shows that the round before left them open.
            const qint64 r = receipt(m_pool, k.carsTotal);
            QCOMPARE(call(m_clerk, post(r, k.cars, m_auction, {c}, {}, k.carsTotal, QStringLiteral("40"), QStringLiteral("0"))),
                     QStringList{QString::number(k.result)});
            QVERIFY2(count(QStringLiteral("pl_buyer_payment_receipt WHERE id = %1").arg(r)) == 0, k.name);
            QVERIFY2(count(QStringLiteral("pl_buyer_payment WHERE receipt_id = %1").arg(r)) == 0, k.name);
            QCOMPARE(paidState(car), QStringLiteral("0 0 / 0 unpaid"));
            QCOMPARE(count(QStringLiteral("pl_company_charges WHERE id = %1 AND receipt_id IS NULL").arg(c)), 1);
        }
        // The total of 525 is right and the vehicle is open, so the missing receipt is the one
        // thing wrong and answers 3.
        QCOMPARE(call(m_clerk, post(987654, {car}, m_auction, {}, {}, QStringLiteral("525"), QStringLiteral("0"), QStringLiteral("0"))),
                 QStringList{QStringLiteral("3")});
        QCOMPARE(paidState(car), QStringLiteral("0 0 / 0 unpaid"));
    }

    // Two sessions take the same vehicle: the first completes, the second finds it paid.
    void twoSessionsOneVehicle()
    {
        const qint64 car = soldVehicle(QStringLiteral("700"), QStringLiteral("0"));
        // Both receipts exist before either is posted, as when two cashiers have their editors
        // open at once.
        const qint64 first = receipt(m_pool, QStringLiteral("700"));
        const qint64 second = receipt(m_pool, QStringLiteral("700"));
        QCOMPARE(call(m_clerk, post(first, {car}, m_auction, {}, {}, QStringLiteral("700"), QStringLiteral("0"), QStringLiteral("0"))),
                 QStringList{QStringLiteral("0")});
        // The second session sends a correct total, so its answer can come only from the vehicle
        // being taken. The vehicle keeps the first receipt, checked below.
        QCOMPARE(call(m_second, post(second, {car}, m_auction, {}, {}, QStringLiteral("700"), QStringLiteral("0"), QStringLiteral("0"))),
                 QStringList{QStringLiteral("1")});
        QCOMPARE(paidState(car), QStringLiteral("1 %1 / %1 paid").arg(first));
    }

    // A kind of payment the bidder or the buyer company refuses is refused by the posting too,
    // whatever the client sent; the other kinds go through. A refusal leaves the vehicle open.
    void refusedKindsRefusedByTheServer()
    {
        struct Case
        {
            // The number in the column name is the payment type it refuses, so "no_2" refuses type
            // 2. The cases pair a flag with the type it names and, to show that nothing else is
            // refused, with another type.
            const char *flag; // "table.column" set to 1
            int type;
            bool refused;
        };
        const QList<Case> cases = {
            {"pl_company.no_2", 2, true},
            {"pl_company.no_2", 1, false},
            {"pl_orgbox.no_1", 1, true},
            {"pl_orgbox.no_10", 10, true},
            {"pl_orgbox.no_10", 9, false},
        };
        // An accepted payment leaves its vehicle paid, so every round sells a new one.
        for (const Case &k : cases) {
            const QString table = QString::fromLatin1(k.flag).section(QLatin1Char('.'), 0, 0);
            const QString column = QString::fromLatin1(k.flag).section(QLatin1Char('.'), 1);
            // A flag on the company and a flag on the bidder both count, so the row to change
            // depends on the table the case names.
            const qint64 row = table == QLatin1String("pl_company") ? m_company : m_bidder;
            m_db->exec(QStringLiteral("UPDATE quendrix.%1 SET %2 = 1 WHERE id = %3").arg(table, column).arg(row));
            const qint64 car = soldVehicle(QStringLiteral("410"), QStringLiteral("0"));
            const QStringList answer = call(m_clerk, post(receipt(m_pool, QStringLiteral("410"), k.type), {car}, m_auction, {}, {},
                                                          QStringLiteral("410"), QStringLiteral("0"), QStringLiteral("0")));
            // The flag is taken off before the answer is checked. A failing check leaves the slot
            // at once, and a flag still set would make later tests fail for a reason of this one.
            m_db->exec(QStringLiteral("UPDATE quendrix.%1 SET %2 = NULL WHERE id = %3").arg(table, column).arg(row));
            const QString what = QStringLiteral("%1, type %2").arg(QLatin1String(k.flag)).arg(k.type);
            if (k.refused) {
                // This refusal is raised as an error and does not come back as one of the codes,
                // so the answer holds the "error: " text from call with the server's sentence in
                // it.
                QVERIFY2(answer.value(0).contains(QLatin1String("is not accepted from this buyer")), qPrintable(what + u' ' + answer.join(u' ')));
                QCOMPARE(paidState(car), QStringLiteral("0 0 / 0 unpaid"));
            } else {
                QVERIFY2(answer == QStringList{QStringLiteral("0")}, qPrintable(what + u' ' + answer.join(u' ')));
            }
        }
    }

    // A session of another pool neither completes this pool's receipt nor pays this pool's
    // vehicles, charges or receipts on a receipt of its own.
    void otherPoolChangesNothing()
    {
        const qint64 car = soldVehicle(QStringLiteral("800"), QStringLiteral("0"));
        const qint64 c = charge(QStringLiteral("60"));
        const qint64 mine = receipt(m_pool, QStringLiteral("860"));
        // To the other pool's session the receipt does not exist, hence 3. Unlike a refusal in the
        // receipt's own pool this one must not delete it, which the next check makes sure of.
        QCOMPARE(call(m_hostile, post(mine, {car}, m_auction, {c}, {}, QStringLiteral("800"), QStringLiteral("60"), QStringLiteral("0"))),
                 QStringList{QStringLiteral("3")});
        QCOMPARE(count(QStringLiteral("pl_buyer_payment_receipt WHERE id = %1 AND receipt_done IS NULL").arg(mine)), 1);
        // Here the session uses a receipt it does own, so the receipt is found and the items are
        // what is refused: another pool's vehicle and charge count as not open and answer 1.
        const qint64 theirs = receipt(m_other, QStringLiteral("860"));
        QCOMPARE(call(m_hostile, post(theirs, {car}, m_auction, {c}, {}, QStringLiteral("800"), QStringLiteral("60"), QStringLiteral("0"))),
                 QStringList{QStringLiteral("1")});
        QCOMPARE(paidState(car), QStringLiteral("0 0 / 0 unpaid"));
        QCOMPARE(count(QStringLiteral("pl_company_charges WHERE id = %1 AND receipt_id IS NULL").arg(c)), 1);
        // The answer is the one a number that does not exist would get, so it tells the other pool
        // nothing about the receipt.
        QCOMPARE(call(m_hostile, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.delete_buyer_payment_type_2(%1)").arg(mine)),
                 QStringList{QStringLiteral("There is no such buyer receipt.")});
        QCOMPARE(call(m_hostile, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.clear_buyer_payment_type_2(%1)").arg(mine)),
                 QStringList{QStringLiteral("There is no such buyer receipt.")});
        // The company belongs to the other domain, so the call stops at the company: no code, a
        // total of 0 and the reason as text. That is a different shape from the refusals of a
        // known company, which answer a code and leave the text empty.
        QCOMPARE(call(m_hostile, QStringLiteral("SELECT ocode, ototal::text, oresult FROM pkg_pl_complex_payment.pl_pay_company_charges("
                                                "'BUYER', %1, 0, 2, '77', '{%2}', 60)")
                                     .arg(m_company)
                                     .arg(c)),
                 (QStringList{QStringLiteral("null"), QStringLiteral("0"), QStringLiteral("There is no such buyer company.")}));
        // The proceeds of a vehicle outside the session's pool come back as NULL and not as 0,
        // which could be taken for a real result.
        QCOMPARE(call(m_hostile, QStringLiteral("SELECT pkg_pl_complex_payment.get_proceed_result(%1)").arg(car)), QStringList{QStringLiteral("null")});
        QCOMPARE(count(QStringLiteral("pl_buyer_payment_receipt WHERE id = %1").arg(mine)), 1);
    }

    // Make Payment: the selection is paid with one receipt and one payment of the server's
    // total; a charge taken meanwhile answers 1; a total that changed answers 2 with the
    // server's total apart, also when that total is below one unit.
    void companyChargesPayment()
    {
        const qint64 a = charge(QStringLiteral("100.00"));
        const qint64 b = charge(QStringLiteral("10.40"));
        // The places are company, bidder (0 for none), payment type, document number, charge ids
        // and the total the clerk saw. The last column turns the receipt id into true or false,
        // since the id itself cannot be known in advance.
        const QString pay = QStringLiteral("SELECT ocode, ototal::text, oresult, oreceipt_id IS NOT NULL FROM pkg_pl_complex_payment.pl_pay_company_charges("
                                           "'BUYER', %1, %2, %3, '%4', '{%5}', %6)");
        QCOMPARE(call(m_clerk, pay.arg(m_company).arg(m_bidder).arg(2).arg(QStringLiteral("00123"), QString::number(a), QStringLiteral("100.00"))),
                 (QStringList{QStringLiteral("0"), QStringLiteral("100.00"), QString(), QStringLiteral("true")}));
        // The document number is kept twice: as the text "00123", with its leading zeros, and as
        // the number 123. The receipt is named after the kind and the text. The receipt has
        // complex 1, the mark of a company A/R payment, as against 0 and 2 at the desk.
        QCOMPARE(value(QStringLiteral("SELECT R.name || ' ' || R.complex || ' ' || P.amount || ' ' || P.num || ' ' || P.doc_number || ' ' "
                                      "|| P.type || ' ' || P.complex FROM quendrix.pl_company_charges C "
                                      "JOIN quendrix.pl_buyer_payment_receipt R ON R.id = C.receipt_id "
                                      "JOIN quendrix.pl_buyer_payment P ON P.receipt_id = R.id WHERE C.id = %1")
                           .arg(a))
                     .toString(),
                 QStringLiteral("Check #00123 1 100.00 123 00123 4 1"));
        // Counted after the one payment that succeeded, so the comparison below covers the two
        // refusals that follow.
        const int receipts = count(QStringLiteral("pl_buyer_payment_receipt"));
        // The total of 110.40 is right for both charges, but the first is already paid. The code
        // is 1, no server total is given and no receipt is made, although the second charge was
        // still open.
        QCOMPARE(call(m_clerk, pay.arg(m_company).arg(0).arg(1).arg(QStringLiteral("X1"), QStringLiteral("%1,%2").arg(a).arg(b),
                                                                     QStringLiteral("110.40"))),
                 (QStringList{QStringLiteral("1"), QStringLiteral("null"), QString(), QStringLiteral("false")}));
        // The charge drops from 10.40 to 0.40 while the clerk still sends 10.40. The code 2 and
        // the total 0.40 come in columns of their own, so a total below one unit cannot be
        // mistaken for a code.
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_company_charges SET amount = 0.40 WHERE id = %1").arg(b));
        QCOMPARE(call(m_clerk, pay.arg(m_company).arg(0).arg(1).arg(QStringLiteral("X2"), QString::number(b), QStringLiteral("10.40"))),
                 (QStringList{QStringLiteral("2"), QStringLiteral("0.40"), QString(), QStringLiteral("false")}));
        QCOMPARE(count(QStringLiteral("pl_buyer_payment_receipt")), receipts);
        QCOMPARE(count(QStringLiteral("pl_company_charges WHERE id = %1 AND receipt_id IS NULL").arg(b)), 1);
        // A document number that is no number stays text only; none at all is refused.
        QCOMPARE(call(m_clerk, pay.arg(m_company).arg(0).arg(9).arg(QStringLiteral("W-7"), QString::number(b), QStringLiteral("0.40"))).value(0), QStringLiteral("0"));
        // "W-7" is no number, so the numeric column stays NULL while the payment itself is
        // accepted for this kind.
        QVERIFY(value(QStringLiteral("SELECT P.num FROM quendrix.pl_buyer_payment P JOIN quendrix.pl_company_charges C "
                                     "ON C.receipt_id = P.receipt_id WHERE C.id = %1").arg(b)).isNull());
        // The charge named here is paid already and the total is wrong too, yet the answer is
        // about the document number: a blank one is refused before the charges are looked at.
        QCOMPARE(call(m_clerk, pay.arg(m_company).arg(0).arg(2).arg(QStringLiteral(" "), QString::number(a), QStringLiteral("1"))).value(2),
                 QStringLiteral("Document # must be set!"));
    }

    // Delete opens every position again and drops the payments taken; clear keeps them as
    // prepaids; deleting and clearing a company A/R payment receipt; restore joins the pieces
    // of a split prepaid. No sale line is left paid without its receipt or the other way round.
    void undoReceipts()
    {
        // 900 plus 100 plus the charge of 50 less the prepaid of 200 leaves 850, the payment
        // entered on both receipts below.
        const qint64 car = soldVehicle(QStringLiteral("900"), QStringLiteral("100"));
        const qint64 c = charge(QStringLiteral("50"));
        const qint64 p = prepaid(QStringLiteral("200"));
        const qint64 deleted = receipt(m_pool, QStringLiteral("850"));
        QCOMPARE(call(m_clerk, post(deleted, {car}, m_auction, {c}, {p}, QStringLiteral("1000"), QStringLiteral("50"), QStringLiteral("200"))),
                 QStringList{QStringLiteral("0")});
        QCOMPARE(call(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.delete_buyer_payment_type_2(%1)").arg(deleted)),
                 QStringList{QString()});
        QCOMPARE(paidState(car), QStringLiteral("0 0 / 0 unpaid"));
        QCOMPARE(count(QStringLiteral("pl_company_charges WHERE id = %1 AND receipt_id IS NULL").arg(c)), 1);
        // The prepaid was there before the receipt and only used by it, so deleting the receipt
        // sets it free again. The 850 taken on the receipt itself goes, as the next check shows.
        QCOMPARE(count(QStringLiteral("pl_buyer_payment WHERE id = %1 AND receipt_id IS NULL AND complex = 2").arg(p)), 1);
        QCOMPARE(count(QStringLiteral("pl_buyer_payment WHERE receipt_id = %1").arg(deleted)), 0);

        const qint64 cleared = receipt(m_pool, QStringLiteral("850"));
        // The same vehicle, charge and prepaid are posted again with the same totals. That this
        // succeeds is the real proof that the deletion opened all three.
        QCOMPARE(call(m_clerk, post(cleared, {car}, m_auction, {c}, {p}, QStringLiteral("1000"), QStringLiteral("50"), QStringLiteral("200"))),
                 QStringList{QStringLiteral("0")});
        QCOMPARE(call(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.clear_buyer_payment_type_2(%1)").arg(cleared)),
                 QStringList{QString()});
        QCOMPARE(paidState(car), QStringLiteral("0 0 / 0 unpaid"));
        // After the clearing the payment of 850 has become a prepaid and stands beside the old one
        // of 200, each with complex 2 and type 4. The lower bound on the id keeps out prepaids
        // that earlier tests left on the shared company.
        QCOMPARE(value(QStringLiteral("SELECT string_agg(amount::text, ' ' ORDER BY amount) FROM quendrix.pl_buyer_payment WHERE company_id = %1 "
                                      "AND receipt_id IS NULL AND complex = 2 AND type = 4 AND id >= %2")
                           .arg(m_company)
                           .arg(p))
                     .toString(),
                 QStringLiteral("200.00 850.00"));

        // The charge that both undos opened is now paid by a company payment with the number R9,
        // so the other pair of undo routines has a receipt to work on.
        const qint64 arReceipt =
            call(m_clerk, QStringLiteral("SELECT oreceipt_id FROM pkg_pl_complex_payment.pl_pay_company_charges('BUYER', %1, 0, 1, 'R9', '{%2}', 50)")
                              .arg(m_company)
                              .arg(c))
                .value(0)
                .toLongLong();
        QVERIFY(arReceipt > 0);
        QCOMPARE(call(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.clear_payment_type_1(%1)").arg(arReceipt)),
                 QStringList{QString()});
        QCOMPARE(count(QStringLiteral("pl_company_charges WHERE id = %1 AND receipt_id IS NULL").arg(c)), 1);
        QCOMPARE(count(QStringLiteral("pl_buyer_payment WHERE doc_number = 'R9' AND receipt_id IS NULL AND complex = 2")), 1);
        // The clearing above removed the receipt, so the deletion finds none. A second undo of the
        // same receipt is thus answered with a reason and does no harm.
        QCOMPARE(call(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.delete_payment_type_1(%1)").arg(arReceipt)),
                 QStringList{QStringLiteral("There is no such A/R payment receipt.")});

        // The split of a prepaid as the desk writes it, then the restore.
        const qint64 whole = prepaid(QStringLiteral("1000"));
        // The order of the two statements matters. The INSERT copies from the row while it still
        // holds 1000, so the new part records 1000 as its original amount; after the UPDATE it
        // would read 600. Inside the UPDATE the right-hand sides see the old row, so the original
        // amount is again 1000.
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (amount, company_id, orgbox_id, vendor_or_buyer, type, amount_original, "
                                  "id_original, pool_id, complex, outgoing, payment_type_id) SELECT 400, company_id, orgbox_id, vendor_or_buyer, "
                                  "type, nvl(amount_original, amount), nvl(id_original, id), pool_id, complex, outgoing, payment_type_id "
                                  "FROM quendrix.pl_buyer_payment WHERE id = %1; UPDATE quendrix.pl_buyer_payment SET amount = 600, "
                                  "amount_original = nvl(amount_original, amount), id_original = nvl(id_original, id) WHERE id = %1")
                       .arg(whole));
        // Both pieces, the one that kept the id and the new one, carry the id of the whole prepaid
        // in id_original. The restore finds the pieces by that mark.
        QCOMPARE(count(QStringLiteral("pl_buyer_payment WHERE id_original = %1").arg(whole)), 2);
        QCOMPARE(call(m_hostile, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.restore_original_payment(%1)").arg(whole)),
                 QStringList{QStringLiteral("There is no such payment.")});
        QCOMPARE(call(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.restore_original_payment(%1)").arg(whole)),
                 QStringList{QString()});
        // One row is left, under the first id, with the full amount back. The original amount
        // stays filled in after the restore, which is why a restored prepaid is told from a part
        // by its amount.
        QCOMPARE(value(QStringLiteral("SELECT string_agg(id || ' ' || amount || ' ' || amount_original, ',') FROM quendrix.pl_buyer_payment "
                                      "WHERE id = %1 OR id_original = %1")
                           .arg(whole))
                     .toString(),
                 QStringLiteral("%1 1000.00 1000.00").arg(whole));

        // This looks at the whole table and not just at this test's vehicles, so it also covers
        // what the tests before it have posted, refused and undone.
        QCOMPARE(count(QStringLiteral("pl_auction_inventory WHERE (nvl(is_paid, 0) = 0) <> (nvl(receipt_id, 0) = 0)")), 0);
    }

    // A receipt paid through a floor plan company that is deleted or cleared takes the vehicle's
    // floor plan along (it no longer shows as owed by that company); once the company's payment
    // is recorded on the vehicle, the floor plan stays.
    void floorPlanGoesWithItsReceipt()
    {
        // The last column is what the vehicle should show afterwards as company code and amount,
        // empty for no floor plan. The third case repeats the first routine with the company's
        // payment recorded, so the payment alone makes the difference.
        const struct
        {
            const char *routine;
            bool companyPaid;
            const char *floorPlanAfter;
        } cases[] = {
            {"delete_buyer_payment_type_2", false, ""},
            {"clear_buyer_payment_type_2", false, ""},
            {"delete_buyer_payment_type_2", true, "FP 400.00"},
        };
        for (const auto &c : cases) {
            const qint64 car = soldVehicle(QStringLiteral("400"), QStringLiteral("0"));
            const qint64 r = receipt(m_pool, QStringLiteral("400"), 10);
            QCOMPARE(call(m_clerk, post(r, {car}, m_auction, {}, {}, QStringLiteral("400"), QStringLiteral("0"), QStringLiteral("0"),
                                        m_floorPlan)),
                     QStringList{QStringLiteral("0")});
            // The floor plan company's payment is recorded after the posting and before the undo,
            // as it would come in while the receipt stands.
            if (c.companyPaid)
                QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET fp_paid_date = now(), fp_paid_amount = 400 "
                                                  "WHERE id = %1").arg(car)));
            QCOMPARE(call(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.%1(%2)").arg(QLatin1String(c.routine)).arg(r)),
                     QStringList{QString()});
            QCOMPARE(paidState(car), QStringLiteral("0 0 / 0 unpaid"));
            // The outer join finds no company once the floor plan is taken off, the joined text
            // becomes NULL and coalesce turns it into the empty text of the case. With the floor
            // plan kept it reads "FP 400.00".
            QCOMPARE(value(QStringLiteral("SELECT coalesce(C.code || ' ' || I.fp_amount, '') FROM quendrix.pl_inventory I "
                                          "LEFT JOIN quendrix.pl_company C ON C.id = I.fp_company_id WHERE I.id = %1")
                               .arg(car))
                         .toString(),
                     QLatin1String(c.floorPlanAfter));
        }
    }

private:
    // A selection closed without taking money. totals: "vehicles, charges, prepaids"; split:
    // "payment id, amount given to a new open prepaid".
    static QString closing(qint64 bidder, const QList<qint64> &cars, qint64 auction, const QList<qint64> &charges,
                           const QList<qint64> &prepaids, const QString &totals, int type, const QString &doc,
                           const QString &split = QStringLiteral("0, 0"))
    {
        // As in post, the auction is repeated so that the two arrays have the same length.
        QList<qint64> auctions;
        for (int i = 0; i < cars.size(); ++i)
            auctions << auction;
        // The totals and the split are spliced in as SQL, so "1000, 50, 1100" fills three
        // arguments and "0, 0" two. The default split of 0 and 0 means none. A closing answers its
        // new receipt's id, or a negative number when it is refused.
        return QStringLiteral("SELECT pkg_pl_complex_payment.pl_close_buyer_selection(%1, %2, %3, %4, %5, %6, %7, '%8', %9)")
            .arg(bidder)
            .arg(ints(cars), ints(auctions), ints(charges), ints(prepaids), totals)
            .arg(type)
            .arg(doc, split);
    }
    // The closing in a session: the answer as text.
    static QString close(QSqlDatabase session, qint64 bidder, const QList<qint64> &cars, qint64 auction, const QList<qint64> &charges,
                         const QList<qint64> &prepaids, const QString &totals, int type, const QString &doc,
                         const QString &split = QStringLiteral("0, 0"))
    {
        // One text covers all outcomes: a receipt id, a refusal such as "-2", or an error. A check
        // for more than 0 fails on both of the latter, as an error text converts to 0.
        return call(session, closing(bidder, cars, auction, charges, prepaids, totals, type, doc, split)).value(0);
    }
    // A statement's answer in a session of user 2, whose role's rules bind it: "answer ...".
    QString asRestrictedUser(const QString &select)
    {
        // The answer travels in the exception's message. Raising it also rolls back the block, so
        // even a closing that succeeds in such a session leaves nothing behind; one of the tests
        // below depends on that.
        const QString error = m_db->execAsSession(m_pool, 2, QStringLiteral("restricted"), false,
                                                  QStringLiteral("DO $$ BEGIN RAISE EXCEPTION 'answer %', (%1); END $$").arg(select));
        // The server may put its own words before the message and context lines after it, so the
        // text is cut from "answer " to the end of that line. When the word is missing, something
        // else went wrong and the whole error is returned for the failure report.
        const qsizetype at = error.indexOf(QLatin1String("answer "));
        return at < 0 ? error : error.mid(at).section(QLatin1Char('\n'), 0, 0).trimmed();
    }
    // "Split A/R Payment" from the prepaids' popup, the chunk typed into the prompt and OK
    // clicked; any other box is closed. False when the entry is missing or disabled.
    static bool splitFromThePopup(TfrmBuyerPayments &desk, const QString &typed)
    {
        // The entry is looked for by its text, as a clerk finds it, so the test also fails when it
        // is missing from the popup or renamed.
        QAction *split = nullptr;
        for (QAction *entry : desk.DeskActions->popPrepaids->actions())
            if (entry->text() == QLatin1String("Split A/R Payment"))
                split = entry;
        if (!split || !split->isEnabled())
            return false;
        ModalWatcher watcher(QMessageBox::Ok);
        // The watcher is told of every dialog that opens. One that is not the filter prompt is
        // rejected at once, so an unexpected box cannot hold up the run.
        watcher.onDialog = [typed](QWidget *dialog) {
            auto *prompt = qobject_cast<TdlgFilter *>(dialog);
            if (!prompt)
                return qobject_cast<QDialog *>(dialog)->reject();
            // The typing waits for the prompt's own event loop, since the prompt is still being
            // shown when the watcher is called. The prompt is the timer's context, so nothing is
            // typed if it is destroyed first. The old value is selected so that the typing
            // replaces it.
            QTimer::singleShot(0, prompt, [prompt, typed] {
                prompt->edtValue12->selectAll();
                QTest::keyClicks(prompt->edtValue12, typed);
                QTest::mouseClick(prompt->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
            });
        };
        split->trigger();
        return true;
    }

    QString prepaidRows(qint64 company)
    {
        // One text shows every incoming payment of the company in the order it was made, such as
        // "400.00 closed, 650.00 closed of 700.00, 50.00 open of 700.00". "closed" means on a
        // receipt and "of" gives the amount before a split. A piece split off comes last because
        // its id is newer.
        return value(QStringLiteral("SELECT string_agg(amount || CASE WHEN receipt_id IS NULL THEN ' open' ELSE ' closed' END "
                                    "|| CASE WHEN id_original IS NULL THEN '' ELSE ' of ' || amount_original END, ', ' ORDER BY id) "
                                    "FROM quendrix.pl_buyer_payment WHERE company_id = %1 AND nvl(outgoing, 0) = 0")
                         .arg(company))
            .toString();
    }
    static bool selectId(TDBGrid *grid, TAstaClientDataSet *data, qint64 id)
    {
        // Locate moves the data set to the row, and that position then serves to select it in the
        // grid. RecNo counts from 1 and the grid's rows from 0, hence the 1 taken off.
        if (!data->Locate(QStringLiteral("id"), id))
            return false;
        selectRow(grid, data->RecNo() - 1);
        return true;
    }

private Q_SLOTS:
    // The closing refuses what is not the buyer's, not open, not balanced as its kind needs, or
    // not a proper document number, and then leaves nothing: no receipt, no payment, the
    // prepaid that was to be split whole. Another pool's session and a session without the
    // right are refused alike.
    void closingRefusals()
    {
        const QList<qint64> ids = buyerCompany(QStringLiteral("CLR"), 0, 1);
        const qint64 bidder = ids.at(1);
        // The whole test works with these amounts: 1000 for the vehicle and 50 for the charge
        // against prepaids of 400 and 700. The buyer is 50 ahead, so a pay-back gives 50 back,
        // while Mark Paid has to leave 50 of a prepaid open to come out at nothing.
        const qint64 car = soldVehicle(QStringLiteral("1000"), QStringLiteral("0"), bidder);
        const qint64 p400 = companyPrepaid(ids.at(0), bidder, QStringLiteral("400"), 0);
        const qint64 p700 = companyPrepaid(ids.at(0), bidder, QStringLiteral("700"), 0);
        const qint64 c = companyCharge(ids.at(0), QStringLiteral("50"), 0);
        const QString receipts = QStringLiteral("pl_buyer_payment_receipt WHERE buyer_company_id = %1").arg(ids.at(0));
        // The split that makes Mark Paid balance: 50 of the 700 stay open, the prepaids then count
        // 1050 and match 1000 plus 50.
        const QString split = QStringLiteral("%1, 50").arg(p700);
        struct Case
        {
            const char *name;
            QString totals;
            int type;
            QString doc;
            QString split;
            QString answer;
        };
        // The answers sort the reasons: -2 is for totals, -3 for a call that is not proper in
        // itself. The first case balances by the client's own numbers (1000 plus 40 against 1040)
        // and still fails, because the charge is really 50. The third claims 1000 in prepaids
        // where there are 1100.
        const QList<Case> cases = {
            {"total changed", QStringLiteral("1000, 40, 1040"), 11, QString(), QStringLiteral("%1, 60").arg(p700), QStringLiteral("-2")},
            {"mark paid not balanced", QStringLiteral("1000, 50, 1100"), 11, QString(), QStringLiteral("0, 0"), QStringLiteral("-2")},
            {"pay-back owed money", QStringLiteral("1000, 50, 1000"), 1, QString(), QStringLiteral("0, 0"), QStringLiteral("-2")},
            {"check number too long", QStringLiteral("1000, 50, 1100"), 2, QStringLiteral("12345678901"), QStringLiteral("0, 0"), QStringLiteral("-3")},
            {"check number not digits", QStringLiteral("1000, 50, 1100"), 2, QStringLiteral("55A1"), QStringLiteral("0, 0"), QStringLiteral("-3")},
            {"wire without number", QStringLiteral("1000, 50, 1100"), 9, QStringLiteral(" "), QStringLiteral("0, 0"), QStringLiteral("-3")},
            {"money order", QStringLiteral("1000, 50, 1100"), 3, QStringLiteral("12"), QStringLiteral("0, 0"), QStringLiteral("-3")},
            {"split on a pay-back", QStringLiteral("1000, 50, 1000"), 1, QString(), split, QStringLiteral("-3")},
            {"split beyond the prepaid", QStringLiteral("1000, 50, 1050"), 11, QString(), QStringLiteral("%1, 700").arg(p700), QStringLiteral("-3")},
        };
        for (const Case &k : cases) {
            // All cases send the same items, so a case that closed anything would make the
            // following ones fail too. The checks after each look for a receipt, a prepaid left
            // split and a vehicle left paid.
            QCOMPARE(close(m_clerk, bidder, {car}, m_auction, {c}, {p400, p700}, k.totals, k.type, k.doc, k.split), k.answer);
            QVERIFY2(count(receipts) == 0, k.name);
            QCOMPARE(prepaidRows(ids.at(0)), QStringLiteral("400.00 open, 700.00 open"));
            QCOMPARE(paidState(car), QStringLiteral("0 0 / 0 unpaid"));
        }
        // Nothing selected balances at 0, but there is nothing to close, so it is refused as
        // improper and not answered with an empty receipt.
        QCOMPARE(close(m_clerk, bidder, {}, m_auction, {}, {}, QStringLiteral("0, 0, 0"), 11, QString()), QStringLiteral("-3"));
        // The split names the charge's id where one of the selected prepaids belongs, and is
        // refused for that.
        QCOMPARE(close(m_clerk, bidder, {car}, m_auction, {c}, {p400, p700}, QStringLiteral("1000, 50, 1050"), 11, QString(),
                       QStringLiteral("%1, 100").arg(c)),
                 QStringLiteral("-3"));

        // A prepaid taken by another receipt meanwhile: the split made before is undone too.
        const qint64 other = receipt(m_pool, QStringLiteral("0"));
        // The smaller prepaid is put on another receipt behind the closing's back. The larger one,
        // whose split is asked for in the same call, is still open, so the check below can tell
        // whether its split was undone with the rest.
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_buyer_payment SET receipt_id = %1 WHERE id = %2").arg(other).arg(p400));
        QCOMPARE(close(m_clerk, bidder, {car}, m_auction, {c}, {p400, p700}, QStringLiteral("1000, 50, 1050"), 11, QString(), split),
                 QStringLiteral("-1"));
        QCOMPARE(count(receipts), 0);
        QCOMPARE(prepaidRows(ids.at(0)), QStringLiteral("400.00 closed, 700.00 open"));
        // The prepaid is opened again, because the calls that follow need the full selection to be
        // valid. Each of them must be refused for who asks and not for what is selected.
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_buyer_payment SET receipt_id = NULL WHERE id = %1").arg(p400));

        // Another pool's session: this pool's bidder is none of its own, and its own bidder
        // does not own this pool's items.
        QCOMPARE(close(m_hostile, bidder, {car}, m_auction, {c}, {p400, p700}, QStringLiteral("1000, 50, 1050"), 11, QString(), split),
                 QStringLiteral("-3"));
        // The first hostile call names a bidder its pool does not know and answers -3. This one
        // names its own bidder, gets past that and then fails on the items, which are not open to
        // it: -1.
        QCOMPARE(close(m_hostile, m_otherBidder, {car}, m_auction, {c}, {p400, p700}, QStringLiteral("1000, 50, 1050"), 11, QString(), split),
                 QStringLiteral("-1"));
        QCOMPARE(call(m_hostile, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.split_buyer_payment(%1, 100)").arg(p700)),
                 QStringList{QStringLiteral("There is no such open payment.")});
        // A session whose role may not mark paid.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO app_security (appid, userid, form, control, value) VALUES "
                                          "(4, 1, 'frmBuyerPayments', 'actMarkPaid', 1), (4, 1, 'frmBuyerPayments', 'actSplitARPayment', 2)")));
        // The very call that succeeds for the clerk at the end of this test is refused here, so
        // the right is the only difference.
        QCOMPARE(asRestrictedUser(closing(bidder, {car}, m_auction, {c}, {p400, p700}, QStringLiteral("1000, 50, 1050"), 11, QString(), split)),
                 QStringLiteral("answer -3"));
        // Splitting is a right apart from closing, with a rule row of its own, and its refusal
        // comes as a sentence and not as a code.
        QCOMPARE(asRestrictedUser(QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.split_buyer_payment(%1, 100)").arg(p700)),
                 QStringLiteral("answer You may not split payments."));
        // The pay-back is a right of its own (what it closes goes with the statement's error).
        const QString payBack = asRestrictedUser(closing(bidder, {car}, m_auction, {c}, {p400, p700}, QStringLiteral("1000, 50, 1100"), 1, QString()));
        // The rules set above name Mark Paid and the split but not the pay-back, so this closing
        // goes through: 1000 plus 50 against 1100 pays 50 back and answers a receipt id. The id
        // follows "answer ", which is seven characters long. The raised answer takes the receipt
        // away again, as the checks below confirm.
        QVERIFY2(payBack.startsWith(QLatin1String("answer ")) && payBack.mid(7).toLongLong() > 0, qPrintable(payBack));
        // The rules go before the checks, so that they do not bind the sessions of later tests.
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM app_security WHERE control IN ('actMarkPaid', 'actSplitARPayment')")));
        QCOMPARE(count(receipts), 0);
        QCOMPARE(prepaidRows(ids.at(0)), QStringLiteral("400.00 open, 700.00 open"));
        QCOMPARE(paidState(car), QStringLiteral("0 0 / 0 unpaid"));
        QCOMPARE(count(QStringLiteral("pl_company_charges WHERE id = %1 AND receipt_id IS NULL").arg(c)), 1);

        // Once everything holds, the same call closes.
        const QString closed = close(m_clerk, bidder, {car}, m_auction, {c}, {p400, p700}, QStringLiteral("1000, 50, 1050"), 11, QString(), split);
        // The clerk's call has the items, totals and split that were refused above for other
        // reasons. Its success shows that those refusals came from the reasons named and that
        // nothing they touched stayed changed.
        QVERIFY2(closed.toLongLong() > 0, qPrintable(closed));
        QCOMPARE(prepaidRows(ids.at(0)), QStringLiteral("400.00 closed, 650.00 closed of 700.00, 50.00 open of 700.00"));
    }

    // Pay-backs by cash and by a wire of ten digits: one outgoing payment each, the document
    // number kept as text and as its number, none for cash.
    void payBackDocuments()
    {
        const QList<qint64> ids = buyerCompany(QStringLiteral("PBD"), 12, 1);
        struct Case
        {
            int type;
            QString doc;
            QString receipt; // name; payment: type, amount, num, doc_number, payee
            QString payment;
        };
        // The prepaid of 100 less the vehicle's 74.50 makes the 25.50 in both cases. The 99 sent
        // along with cash is dropped, so both document columns are empty. The wire's ten digits
        // are the longest number allowed and keep their zeros as text, while the number column
        // holds 5561.
        const QList<Case> cases = {
            {1, QStringLiteral("99"), QStringLiteral("Cash"), QStringLiteral("1 25.50 - - PBD bidder 1")},
            {9, QStringLiteral("0000005561"), QStringLiteral("Wire #0000005561"), QStringLiteral("9 25.50 5561 0000005561 PBD bidder 1")},
        };
        for (const Case &k : cases) {
            // The vehicle is new in each round, since the closing before has paid the last one.
            const qint64 car = soldVehicle(QStringLiteral("74.50"), QStringLiteral("0"), ids.at(1));
            const qint64 p = companyPrepaid(ids.at(0), ids.at(1), QStringLiteral("100"), car);
            const qint64 r = close(m_clerk, ids.at(1), {car}, m_auction, {}, {p}, QStringLiteral("74.50, 0, 100"), k.type, k.doc).toLongLong();
            QVERIFY(r > 0);
            // The three numbers after the name are the receipt's complex mark 2, its done flag and
            // its user.
            QCOMPARE(value(QStringLiteral("SELECT name || ' ' || complex || ' ' || receipt_done || ' ' || user_id FROM quendrix.pl_buyer_payment_receipt "
                                          "WHERE id = %1").arg(r)).toString(),
                     k.receipt + QStringLiteral(" 2 1 0"));
            // The pay-back is the outgoing payment with auto 2 on the receipt. Its payee here is
            // the bidder, because the company was made with type 12 and is settled bidder by
            // bidder; for an ordinary company the desk test below finds the company's name.
            QCOMPARE(value(QStringLiteral("SELECT payment_type_id || ' ' || amount || ' ' || coalesce(num::text, '-') || ' ' || "
                                          "coalesce(doc_number, '-') || ' ' || payee FROM quendrix.pl_buyer_payment WHERE receipt_id = %1 "
                                          "AND outgoing = 1 AND auto = 2").arg(r)).toString(),
                     k.payment);
            QCOMPARE(paidState(car), QStringLiteral("1 %1 / %1 paid").arg(r));
        }
    }

    // Mark Paid at the desk: vehicles of 1,000.00 against prepaids of 400.00 and then 700.00
    // keep both prepaids, the last split into 600.00 closed and 100.00 left open; 500.00
    // against 300.00 and 200.00 closes without a split; a negative charge alone cannot be
    // balanced; a fee changed meanwhile closes nothing. Neither writes anything.
    void deskMarksPaid()
    {
        // The company has type 0, so the desk reads everything by company. The one bidder is
        // enough to open it.
        const QList<qint64> ids = buyerCompany(QStringLiteral("MKP"), 0, 1);
        const qint64 car = soldVehicle(QStringLiteral("900"), QStringLiteral("100"), ids.at(1));
        const qint64 p400 = companyPrepaid(ids.at(0), ids.at(1), QStringLiteral("400"), 0);
        const qint64 p700 = companyPrepaid(ids.at(0), ids.at(1), QStringLiteral("700"), car);
        auto dm = deskModule();
        TfrmBuyerPayments desk(nullptr, dm.get());
        // The desk would print documents after a closing; an empty function takes their place so
        // that none is made.
        desk.PrintDocument = [](const QString &, int) {};
        ModalWatcher watcher(QMessageBox::Yes);
        openDesk(desk, ids.at(1));
        BuyerMarkPaid *closing = desk.Closing;
        // With nothing selected there is nothing to close, so both entries start off.
        QVERIFY(!closing->actMarkPaid->isEnabled() && !closing->actIssueCheck->isEnabled());
        // The larger prepaid is tied to the vehicle and would be selected along with it. With the
        // box off the test decides the order, and the order decides the split: the prepaid taken
        // last is the one divided.
        desk.chkAutoSelect->setChecked(false);
        selectRow(desk.gridUnpaid, 0);
        QVERIFY(selectId(desk.grdBuyerPayments, desk.adsBuyerPayments, p400));
        QVERIFY(selectId(desk.grdBuyerPayments, desk.adsBuyerPayments, p700));
        // 900 plus 100 for the vehicle less 400 and 700 in prepaids. Being negative it rules out a
        // payment by the buyer, so Cash is off in the next check while the two closings are on.
        QCOMPARE(desk.NetSelected().toDecimalText(), QStringLiteral("-100.00"));
        QVERIFY(closing->actMarkPaid->isEnabled() && closing->actIssueCheck->isEnabled() && !desk.actPayCash->isEnabled());
        SaveWindowShot(desk, "buyer-desk-mark-paid");
        QVERIFY(closing->MarkPaid());
        // The newest receipt of this company; no other test uses the company, so the highest id is
        // the one just made.
        const qint64 r = value(QStringLiteral("SELECT max(id) FROM quendrix.pl_buyer_payment_receipt WHERE buyer_company_id = %1").arg(ids.at(0)))
                             .toLongLong();
        QCOMPARE(value(QStringLiteral("SELECT name || ' ' || complex || ' ' || receipt_done || ' ' || user_id || ' ' || buyer_id "
                                      "FROM quendrix.pl_buyer_payment_receipt WHERE id = %1").arg(r)).toString(),
                 QStringLiteral("A/R Payment # 2 1 0 %1").arg(ids.at(1)));
        QCOMPARE(prepaidRows(ids.at(0)), QStringLiteral("400.00 closed, 600.00 closed of 700.00, 100.00 open of 700.00"));
        // The part that stayed under the old id keeps its vehicle. The part left open has none, so
        // it is free for whatever the buyer settles next and is not taken along with the paid
        // vehicle.
        QCOMPARE(value(QStringLiteral("SELECT string_agg(coalesce(inventory_id::text, '-') || ' ' || id_original, ',' ORDER BY id) "
                                      "FROM quendrix.pl_buyer_payment WHERE id_original = %1").arg(p700)).toString(),
                 QStringLiteral("%1 %2,- %2").arg(car).arg(p700));
        // Mark Paid moves no money: the receipt gets no outgoing payment, unlike the pay-back.
        QCOMPARE(count(QStringLiteral("pl_buyer_payment WHERE receipt_id = %1 AND outgoing = 1").arg(r)), 0);
        QCOMPARE(paidState(car), QStringLiteral("1 %1 / %1 paid").arg(r));
        QCOMPARE(desk.SelectedCount(), 0);
        QCOMPARE(desk.adsUnpaid->RecordCount(), 0);
        // The desk has read its lists again by itself. The one prepaid left is the open part of
        // 100.00, and the vehicle has gone from the unpaid list.
        QCOMPARE(desk.adsBuyerPayments->RecordCount(), 1);

        const qint64 second = soldVehicle(QStringLiteral("500"), QStringLiteral("0"), ids.at(1));
        const qint64 p300 = companyPrepaid(ids.at(0), ids.at(1), QStringLiteral("300"), 0);
        const qint64 p200 = companyPrepaid(ids.at(0), ids.at(1), QStringLiteral("200"), 0);
        // The new vehicle and prepaids were written past the desk, so it has to read its lists
        // again before they can be selected.
        desk.actRefreshUnpaid->trigger();
        selectRow(desk.gridUnpaid, 0);
        QVERIFY(selectId(desk.grdBuyerPayments, desk.adsBuyerPayments, p300));
        QVERIFY(selectId(desk.grdBuyerPayments, desk.adsBuyerPayments, p200));
        QVERIFY(closing->MarkPaid());
        // 300 and 200 meet the 500 exactly, so both are closed whole and neither gets an original
        // amount, which a split would have left.
        QCOMPARE(count(QStringLiteral("pl_buyer_payment WHERE id IN (%1, %2) AND receipt_id IS NOT NULL AND id_original IS NULL").arg(p300).arg(p200)), 2);
        QCOMPARE(paidState(second).left(2), QStringLiteral("1 "));
        QCOMPARE(desk.adsBuyerPayments->RecordCount(), 1); // the 100.00 left open before

        // A fee changed by another workstation after the list was read: nothing closes and the
        // prepaid that was to be split stays whole.
        const int receipts = count(QStringLiteral("pl_buyer_payment_receipt WHERE buyer_company_id = %1").arg(ids.at(0)));
        // The desk reads the vehicle at 800 with a prepaid of 900, so it would split off 100. The
        // fee of 10 written after the selection makes the vehicle 810, and the closing sends the
        // 800 it knows.
        const qint64 third = soldVehicle(QStringLiteral("800"), QStringLiteral("0"), ids.at(1));
        const qint64 p900 = companyPrepaid(ids.at(0), ids.at(1), QStringLiteral("900"), 0);
        desk.actRefreshUnpaid->trigger();
        selectRow(desk.gridUnpaid, 0);
        QVERIFY(selectId(desk.grdBuyerPayments, desk.adsBuyerPayments, p900));
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_auction_inventory SET buyer_fee = 10 WHERE inventory_id = %1").arg(third));
        QVERIFY(!closing->MarkPaid());
        QCOMPARE(closing->LastMessage, QStringLiteral("Some Amounts/Items were changed/deleted. Total Selected Amount is not valid anymore!"));
        QCOMPARE(count(QStringLiteral("pl_buyer_payment_receipt WHERE buyer_company_id = %1").arg(ids.at(0))), receipts);
        // The condition counts the untouched prepaid and any pieces of it. One therefore means it
        // is whole and open with no piece made; a split that was left over would count
        // differently.
        QCOMPARE(count(QStringLiteral("pl_buyer_payment WHERE (id = %1 AND amount = 900 AND receipt_id IS NULL AND id_original IS NULL) "
                                      "OR id_original = %1").arg(p900)),
                 1);
        QCOMPARE(paidState(third), QStringLiteral("0 0 / 0 unpaid"));
        // The refusal also drops the selection, since the totals it was made from are no longer
        // those of the rows.
        QCOMPARE(desk.SelectedCount(), 0);

        // A credit of -50 alone makes the net negative, so the entry is offered. There is no
        // selected prepaid to split for the difference, though, and the desk refuses before it
        // writes anything.
        const qint64 credit = companyCharge(ids.at(0), QStringLiteral("-50"), 0);
        desk.actRefreshUnpaid->trigger();
        QVERIFY(selectId(desk.grdBuyerARCharges, desk.adsBuyerARCharges, credit));
        QVERIFY(closing->actMarkPaid->isEnabled());
        QVERIFY(!closing->MarkPaid());
        QCOMPARE(closing->LastMessage, QStringLiteral("You Cannot Closed/Paid ALL Selected Positions! They cannot be balanced to $0.00!"));
        QCOMPARE(count(QStringLiteral("pl_buyer_payment_receipt WHERE buyer_company_id = %1").arg(ids.at(0))), receipts);
        QCOMPARE(count(QStringLiteral("pl_company_charges WHERE id = %1 AND receipt_id IS NULL").arg(credit)), 1);
    }

    // The connection lost while the documents of a Mark Paid print: the closing stands, and the
    // failure to read the lists again goes up as an error instead of ending the program.
    void deskMarkPaidConnectionLostWhilePrinting()
    {
        // Vehicle and prepaid are both 500, so the closing needs no split and the printing is the
        // only step that goes wrong.
        const QList<qint64> ids = buyerCompany(QStringLiteral("MLC"), 0, 1);
        const qint64 car = soldVehicle(QStringLiteral("500"), QStringLiteral("0"), ids.at(1));
        const qint64 prepaid = companyPrepaid(ids.at(0), ids.at(1), QStringLiteral("500"), car);
        // The receipt has to be printed by the pool's setting, or the failing print function would
        // not be called.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET auto_print_payment_rcpt = 1 WHERE id = %1").arg(m_pool)));
        // The session belongs to this test alone, because it is closed in the middle and the
        // clerk's connection must survive.
        QSqlDatabase session = m_db->openSession(QStringLiteral("lost"), QStringLiteral("zelto_session_user"), m_pool, false);
        QVERIFY(session.isOpen());
        auto dm = deskModule(session);
        TfrmBuyerPayments desk(nullptr, dm.get());
        // Closing the session inside the print function places the loss exactly after the closing
        // was stored and before the desk reads its lists again.
        desk.PrintDocument = [&session](const QString &, int) {
            session.close();
            throw ZException(QStringLiteral("The printer is gone."));
        };
        ModalWatcher watcher(QMessageBox::Yes);
        openDesk(desk, ids.at(1));
        selectRow(desk.gridUnpaid, 0);
        // The vehicle brought its prepaid along, as the automatic selection was left on here.
        QCOMPARE(desk.SelectedCount(), 2);
        QVERIFY_THROWS_EXCEPTION(ZException, desk.Closing->MarkPaid());
        // The checks go through the fixture's connection, as the desk's own is closed. They show
        // that the closing was complete before the printing began.
        QVERIFY(paidState(car).startsWith(QLatin1String("1 ")));
        QCOMPARE(count(QStringLiteral("pl_buyer_payment WHERE id = %1 AND receipt_id IS NOT NULL").arg(prepaid)), 1);
        // A wait cursor left set or a page left disabled would make the desk unusable after the
        // error, so both must be put back on the way out.
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(desk.pgsBuyer->widget(0)->isEnabled());
    }

    // "Buyer Will Be Paid...": 500.00 against a prepaid of 800.00 by Check 5561 pays 300.00 back
    // and shows in Payments To Buyer, whose check prints; a check without a number or with
    // eleven digits is refused first; through the prompt a Cash pay-back needs no number.
    void deskPaysBack()
    {
        const QList<qint64> ids = buyerCompany(QStringLiteral("PBK"), 0, 1);
        // 800 in prepaid against 500 owed leaves 300 to give back. The prepaid is tied to the
        // vehicle and is selected with it, so one selected row makes two items.
        const qint64 car = soldVehicle(QStringLiteral("500"), QStringLiteral("0"), ids.at(1));
        companyPrepaid(ids.at(0), ids.at(1), QStringLiteral("800"), car);
        auto dm = deskModule();
        TfrmBuyerPayments desk(nullptr, dm.get());
        QStringList printed;
        desk.PrintDocument = [&printed](const QString &document, int id) { printed << QStringLiteral("%1 %2").arg(document).arg(id); };
        ModalWatcher watcher(QMessageBox::Yes);
        openDesk(desk, ids.at(1));
        selectRow(desk.gridUnpaid, 0);
        QCOMPARE(desk.SelectedCount(), 2);
        BuyerMarkPaid *closing = desk.Closing;
        // The kind and number are handed over directly, which skips the prompt. Eleven digits are
        // one more than allowed. The desk refuses both before it calls the server, so its own
        // message is kept in LastMessage.
        for (const QString &refused : {QString(), QStringLiteral("12345678901")}) {
            QVERIFY(!closing->IssueCheck(std::pair{2, refused}));
            QCOMPARE(closing->LastMessage, refused.isEmpty() ? QStringLiteral("Document # must be set!")
                                                             : QStringLiteral("Document # must be a number of at most 10 digits!"));
        }
        QCOMPARE(count(QStringLiteral("pl_buyer_payment_receipt WHERE buyer_company_id = %1").arg(ids.at(0))), 0);
        QVERIFY(closing->IssueCheck(std::pair{2, QStringLiteral("5561")}));
        const qint64 r = value(QStringLiteral("SELECT max(id) FROM quendrix.pl_buyer_payment_receipt WHERE buyer_company_id = %1").arg(ids.at(0)))
                             .toLongLong();
        // The payment keeps the number both as number and as text, and the description names the
        // payee. An ordinary company is paid as a company, so the payee is "PBK Buyers" and not
        // the bidder.
        QCOMPARE(value(QStringLiteral("SELECT R.name || ' / ' || P.amount || ' ' || P.payment_type_id || ' ' || P.num || ' ' || P.doc_number "
                                      "|| ' ' || P.description || ' / ' || P.payee FROM quendrix.pl_buyer_payment_receipt R "
                                      "JOIN quendrix.pl_buyer_payment P ON P.receipt_id = R.id AND P.outgoing = 1 WHERE R.id = %1").arg(r))
                     .toString(),
                 QStringLiteral("Check #5561 / 300.00 2 5561 5561 Net Payment to PBK Buyers / PBK Buyers"));
        QCOMPARE(paidState(car), QStringLiteral("1 %1 / %1 paid").arg(r));
        // The page with the payments to the buyer has index 3; its list is checked after the page
        // is chosen.
        desk.pgsBuyer->setCurrentIndex(3);
        QCOMPARE(desk.adsChecks->RecordCount(), 1);
        QVERIFY(closing->actPrintCheck->isEnabled() && closing->actPrintCheckReceipt->isEnabled());
        // Whatever the closing printed by itself is dropped, so the comparison below holds just
        // the two documents asked for by hand.
        printed.clear();
        closing->actPrintCheck->trigger();
        closing->actPrintCheckReceipt->trigger();
        // The two documents go by different ids: the check prints by its payment, the check's
        // receipt by the receipt.
        const qint64 check = desk.adsChecks->FieldByName(QStringLiteral("id"))->AsInteger();
        QCOMPARE(printed, (QStringList{QStringLiteral("BuyerComplexChecks %1").arg(check), QStringLiteral("BuyerComplexReceipt %1").arg(r)}));

        // Through the prompt: Cash, no document number.
        desk.pgsBuyer->setCurrentIndex(0);
        // The second round pays 30 back: 130 in prepaid less the vehicle's 100. It starts on the
        // first page again, where the vehicle has to be selected.
        const qint64 next = soldVehicle(QStringLiteral("100"), QStringLiteral("0"), ids.at(1));
        companyPrepaid(ids.at(0), ids.at(1), QStringLiteral("130"), next);
        desk.actRefreshUnpaid->trigger();
        selectRow(desk.gridUnpaid, 0);
        // The choice is made from a timer so that it happens once the prompt runs. Accepting it
        // with no number typed is the point: cash must go through without one.
        watcher.onDialog = [](QWidget *dialog) {
            if (auto *prompt = qobject_cast<TdlgFilter *>(dialog))
                QTimer::singleShot(0, prompt, [prompt] {
                    SaveWindowShot(*prompt, "buyer-payback-prompt");
                    prompt->cmbLookup13->setCurrentIndex(prompt->cmbLookup13->findText(QStringLiteral("Cash")));
                    prompt->accept();
                });
        };
        QVERIFY(closing->actIssueCheck->isEnabled());
        closing->actIssueCheck->trigger();
        // The dash stands for a missing number, so this shows both the amount of 30 and that cash
        // carries no document.
        QCOMPARE(value(QStringLiteral("SELECT string_agg(P.amount || ' ' || coalesce(P.num::text, '-') || ' ' || R.name, ',') "
                                      "FROM quendrix.pl_buyer_payment P JOIN quendrix.pl_buyer_payment_receipt R ON R.id = P.receipt_id "
                                      "WHERE P.outgoing = 1 AND P.payment_type_id = 1 AND P.company_id = %1").arg(ids.at(0)))
                     .toString(),
                 QStringLiteral("30.00 - Cash"));
        desk.pgsBuyer->setCurrentIndex(3);
        QCOMPARE(desk.adsChecks->RecordCount(), 2);
        SaveWindowShot(desk, "buyer-payments-to-buyer");
    }

    // The hand split of a prepaid of 250.00: a chunk of 250, 0 or no number is refused with the
    // range and changes nothing; 100 leaves 100.00 and a new open 150.00, both knowing the
    // 250.00; restore is offered on a part only and joins them again.
    void deskSplitsAndRestores()
    {
        const QList<qint64> ids = buyerCompany(QStringLiteral("SPL"), 0, 1);
        // A prepaid of one amount on no vehicle, so the rows printed by prepaidRows are just its
        // parts.
        const qint64 p = companyPrepaid(ids.at(0), ids.at(1), QStringLiteral("250"), 0);
        auto dm = deskModule();
        TfrmBuyerPayments desk(nullptr, dm.get());
        ModalWatcher watcher(QMessageBox::Yes);
        openDesk(desk, ids.at(1));
        BuyerMarkPaid *closing = desk.Closing;
        QVERIFY(desk.adsBuyerPayments->Locate(QStringLiteral("id"), p));
        // Both entries follow the row the list stands on. A whole prepaid can be split but has
        // nothing to be joined to.
        QVERIFY(closing->actSplitARPayment->isEnabled() && !closing->actRestoreOriginalARPayment->isEnabled());
        // Both ends are excluded: 0 would make an empty part and 250 would leave none. A text that
        // is no number gets the same message, so the clerk learns the range in every case.
        for (const QString &chunk : {QStringLiteral("250"), QStringLiteral("0"), QStringLiteral("abc"), QStringLiteral("-5")}) {
            QVERIFY2(!closing->SplitARPayment(chunk), qPrintable(chunk));
            QCOMPARE(closing->LastMessage, QStringLiteral("Chunk Amount must be between $0.00 and $250.00!"));
        }
        QCOMPARE(prepaidRows(ids.at(0)), QStringLiteral("250.00 open"));
        QVERIFY(closing->SplitARPayment(QStringLiteral("100")));
        // The chunk of 100 stays on the old row and the rest of 150 becomes the new one, which is
        // listed second because of its id.
        QCOMPARE(prepaidRows(ids.at(0)), QStringLiteral("100.00 open of 250.00, 150.00 open of 250.00"));
        QCOMPARE(desk.adsBuyerPayments->RecordCount(), 2);
        // The list was read again by the split, so the desk has to be placed on the part before
        // the entry can be judged.
        QVERIFY(desk.adsBuyerPayments->Locate(QStringLiteral("id"), p));
        QVERIFY(closing->actRestoreOriginalARPayment->isEnabled());
        QVERIFY(closing->RestoreOriginalARPayment());
        QCOMPARE(prepaidRows(ids.at(0)), QStringLiteral("250.00 open of 250.00"));
        QCOMPARE(desk.adsBuyerPayments->RecordCount(), 1);
        // The prepaid that remains has its first id, so whatever refers to it still finds it.
        QVERIFY(desk.adsBuyerPayments->Locate(QStringLiteral("id"), p));
        // The original amount is still recorded after the joining, but it equals the amount, so
        // there is nothing more to restore.
        QVERIFY(!closing->actRestoreOriginalARPayment->isEnabled());
    }

    // A chunk typed with more than four decimals is held to four and written in whole cents, the
    // new part taking the rest of the 250.00; one that comes to $0.00 or the whole amount in
    // cents is out of the range and changes nothing.
    void deskSplitHoldsTheChunkToFourDecimals_data()
    {
        // Each row has a company code of its own. The rows share a database, and one company would
        // mix the prepaids of all rows in the text that is compared.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("message");
        const QString range = QStringLiteral("Chunk Amount must be between $0.00 and $250.00!");
        // The new part is worked out as the rest, 250.00 less 100.12, and is not rounded on its
        // own, so the two parts always add up to the whole.
        QTest::newRow("fifth decimal") << "SH1" << "100.12345" << "100.12 open of 250.00, 149.88 open of 250.00" << QString();
        // Held first (100.0050), then a half cent goes to the even cent.
        QTest::newRow("held, then half a cent") << "SH2" << "100.005001" << "100.00 open of 250.00, 150.00 open of 250.00" << QString();
        // Held to four decimals this is 100.0051, which is past the half cent and goes up to
        // 100.01. Cutting the digits off instead of rounding would give 100.0050 and then the even
        // 100.00.
        QTest::newRow("past a half cent") << "SH5" << "100.00506" << "100.01 open of 250.00, 149.99 open of 250.00" << QString();
        // 0.004999 is held as 0.0050 and then goes to the even cent, 0.00. The range is checked on
        // the amount in cents, so this counts as nothing.
        QTest::newRow("below a cent") << "SH3" << "0.004999" << "250.00 open" << range;
        // 249.99999 is held as 250.0000, the whole prepaid. Without the check on the rounded
        // amount the split would leave a part of 0.00.
        QTest::newRow("all but a sliver") << "SH4" << "249.99999" << "250.00 open" << range;
    }
    void deskSplitHoldsTheChunkToFourDecimals()
    {
        QFETCH(QString, code);
        QFETCH(QString, typed);
        QFETCH(QString, rows);
        QFETCH(QString, message);
        const QList<qint64> ids = buyerCompany(code, 0, 1);
        const qint64 p = companyPrepaid(ids.at(0), ids.at(1), QStringLiteral("250"), 0);
        auto dm = deskModule();
        TfrmBuyerPayments desk(nullptr, dm.get());
        openDesk(desk, ids.at(1));
        QVERIFY(desk.adsBuyerPayments->Locate(QStringLiteral("id"), p));
        // A message from the opening would be taken for one of the split, and the rows that
        // succeed expect none.
        desk.Closing->LastMessage.clear();
        // The chunk is typed into the prompt and not handed over, so the box's own treatment of
        // the digits is part of the test.
        QVERIFY(splitFromThePopup(desk, typed));
        QCOMPARE(prepaidRows(ids.at(0)), rows);
        QCOMPARE(desk.Closing->LastMessage, message);
    }

    // A split through the prepaids' popup asks on the filter dialog; the prepaids are read again
    // with none selected, while the vehicles and charges keep their selection and its total.
    void deskSplitKeepsTheOtherSelections()
    {
        const QList<qint64> ids = buyerCompany(QStringLiteral("SPK"), 0, 1);
        soldVehicle(QStringLiteral("600"), QStringLiteral("0"), ids.at(1));
        const qint64 p = companyPrepaid(ids.at(0), ids.at(1), QStringLiteral("250"), 0);
        auto dm = deskModule();
        TfrmBuyerPayments desk(nullptr, dm.get());
        // The box is turned off before the desk opens, so that the vehicle and the prepaid are
        // chosen one by one.
        desk.chkAutoSelect->setChecked(false);
        openDesk(desk, ids.at(1));
        selectRow(desk.gridUnpaid, 0);
        QVERIFY(desk.adsBuyerPayments->Locate(QStringLiteral("id"), p));
        selectRow(desk.grdBuyerPayments, desk.adsBuyerPayments->RecNo() - 1);
        // 600 for the vehicle less the prepaid of 250.
        QCOMPARE(desk.lblSelected->text(), QStringLiteral("Total Selected (2): $350.00"));
        QVERIFY(splitFromThePopup(desk, QStringLiteral("100")));
        QCOMPARE(prepaidRows(ids.at(0)), QStringLiteral("100.00 open of 250.00, 150.00 open of 250.00"));
        QCOMPARE(desk.adsBuyerPayments->RecordCount(), 2);
        // The two parts are new rows to the clerk, so none of them is selected for him. The
        // vehicle's selection is untouched, and the total goes back to its 600.
        QVERIFY(desk.grdBuyerPayments->selectionModel()->selectedRows().isEmpty());
        QCOMPARE(desk.gridUnpaid->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(desk.lblSelected->text(), QStringLiteral("Total Selected (1): $600.00"));
    }

    // The proceeds result: sale price less the vehicle's charges plus its advance prepaids.
    void proceedResult()
    {
        // The sum is 1000 less the charge of 100.25 plus the advance of 50, which makes 949.75.
        // The cents show that the charge is not rounded on the way.
        const qint64 car = soldVehicle(QStringLiteral("1000"), QStringLiteral("0"));
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET bid_paid = 1000 WHERE id = %1").arg(car));
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount) "
                                  "VALUES (%1, 6, 'Admin', 100.25)")
                       .arg(car));
        // The advance is a vendor payment that came in, so it adds to the proceeds.
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_vendor_payment (inventory_id, pool_id, incoming, amount, type) VALUES (%1, %2, 1, 50, 2)")
                       .arg(car)
                       .arg(m_pool));
        // The function is called here without its package name, unlike elsewhere in these tests,
        // so it must also be found that way.
        QCOMPARE(call(m_clerk, QStringLiteral("SELECT get_proceed_result(%1)::text").arg(car)), QStringList{QStringLiteral("949.75")});
    }

    // The desk's calls bind every id and amount (amounts of a thousand and more included) and
    // read the answers apart.
    void clientCalls()
    {
        OfflineDataModule<SqlConnection> dm(m_clerk);
        // The amounts have to fit: 1234.56 for the vehicle and 1500.25 for the charge make the
        // 2734.81 of the receipt. Both are above a thousand on purpose, where a grouped number
        // would break a statement.
        const qint64 car = soldVehicle(QStringLiteral("1000"), QStringLiteral("234.56"));
        const qint64 c = charge(QStringLiteral("1500.25"));
        const qint64 r = receipt(m_pool, QStringLiteral("2734.81"), 10);
        // The selection holds what the desk would send. The prepaid list and its total stay at
        // their defaults, an empty list with nothing to match.
        BuyerPosting::Selection selection;
        selection.inventoryIds = {car};
        selection.auctionIds = {m_auction};
        selection.chargeIds = {c};
        selection.vehiclesTotal = Money::fromDecimalText(u"1234.56").value();
        selection.chargesTotal = Money::fromDecimalText(u"1500.25").value();
        selection.floorPlanCompanyId = m_floorPlan;
        QCOMPARE(BuyerPosting::postBuyerReceipt(dm.DataConnection(), r, selection), int(BuyerPosting::Posted));
        QCOMPARE(value(QStringLiteral("SELECT fp_amount::text FROM quendrix.pl_inventory WHERE id = %1").arg(car)).toString(),
                 QStringLiteral("1234.56"));
        // A completed receipt cannot be posted again: the same call answers as if the receipt were
        // not there, so a repeated click does not pay twice.
        QCOMPARE(BuyerPosting::postBuyerReceipt(dm.DataConnection(), r, selection), int(BuyerPosting::ReceiptGone));

        const qint64 small = charge(QStringLiteral("0.40"));
        // The clerk's total is 1000.40 and the server's 0.40. The code, the total and the receipt
        // arrive in fields of their own, and without a payment the receipt id is 0.
        const BuyerPosting::CompanyPayment changed = BuyerPosting::payCompanyCharges(
            dm.DataConnection(), QStringLiteral("BUYER"), m_company, 0, 2, QStringLiteral("5"), {small}, Money::fromDecimalText(u"1000.40").value());
        QCOMPARE(changed.code, 2);
        QCOMPARE(changed.serverTotal.value_or(Money()).toDecimalText(), QStringLiteral("0.40"));
        QCOMPARE(changed.receiptId, qint64(0));
        const BuyerPosting::CompanyPayment paid = BuyerPosting::payCompanyCharges(
            dm.DataConnection(), QStringLiteral("BUYER"), m_company, 0, 2, QStringLiteral("5"), {small}, Money::fromDecimalText(u"0.40").value());
        QCOMPARE(paid.code, 0);
        QVERIFY(paid.receiptId > 0);
        // An undo that worked returns an empty text; otherwise it would return the reason. The two
        // kinds go to different routines on the server, so the kind has to fit the receipt.
        QCOMPARE(BuyerPosting::undo(dm.DataConnection(), BuyerPosting::Undo::DeleteCompanyReceipt, paid.receiptId), QString());
        QCOMPARE(BuyerPosting::undo(dm.DataConnection(), BuyerPosting::Undo::DeleteBuyerReceipt, r), QString());
        QCOMPARE(paidState(car), QStringLiteral("0 0 / 0 unpaid"));
    }

    // The desk dates a sale when the vehicle was sold, as the vehicle's own windows do, not at
    // the start of its auction.
    void deskShowsTheVehiclesSaleTime()
    {
        const qint64 car = soldVehicle(QStringLiteral("700"), QStringLiteral("0"));
        // A fixed time that is neither midnight nor today, so it cannot agree with the auction's
        // date by chance.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET sale_date = timestamp '2026-10-12 14:35:00' WHERE id = %1")
                               .arg(car)));
        auto dm = deskModule();
        TfrmBuyerPayments desk(nullptr, dm.get());
        openDesk(desk, m_bidder);
        // The shared bidder may have vehicles left from earlier tests, so the row is looked up and
        // not taken as the first.
        QVERIFY(desk.adsUnpaid->Locate(QStringLiteral("inventory_id"), car));
        QCOMPARE(desk.adsUnpaid->FieldByName(QStringLiteral("sale_date"))->AsDateTime(), QDateTime(QDate(2026, 10, 12), QTime(14, 35)));
    }

    // A public buyers company is settled bidder by bidder, any other company with all of its
    // bidders.
    void deskListsPublicOrCompany()
    {
        // The same two bidders with one vehicle each are set up twice, and only the company type
        // differs: 12 for the public one, none for the other.
        const QList<qint64> open = buyerCompany(QStringLiteral("PUB"), 12, 2);
        const QList<qint64> dealer = buyerCompany(QStringLiteral("DLR"), 0, 2);
        for (const qint64 bidder : {open.at(1), open.at(2), dealer.at(1), dealer.at(2)})
            soldVehicle(QStringLiteral("500"), QStringLiteral("0"), bidder);
        auto dm = deskModule();
        TfrmBuyerPayments desk(nullptr, dm.get());
        openDesk(desk, open.at(1));
        QCOMPARE(desk.adsUnpaid->RecordCount(), 1);
        QVERIFY(desk.PublicBuyersCompany());
        // The same desk is opened again for another buyer, so this also shows that the first
        // buyer's list does not stay.
        openDesk(desk, dealer.at(1));
        QCOMPARE(desk.adsUnpaid->RecordCount(), 2);
        QVERIFY(desk.lblTotals->text().contains(QLatin1String("Total Amount: $1,000.00")));
    }

    // A vehicle takes its two open A/R charges and its prepaid along (4 selected) and leaves them
    // again; prepaids above the rest make the net negative and no payment kind is offered; a
    // company that refuses checks has neither Check nor Cash + Check.
    void deskSelectionAndPaymentKinds()
    {
        // The selection is worth 1050 for the vehicle plus 20 and 30 in charges less the prepaid
        // of 100, which makes 1000. The second prepaid of 2000 has no vehicle and must stay out of
        // it.
        const QList<qint64> ids = buyerCompany(QStringLiteral("SEL"), 0, 1);
        const qint64 car = soldVehicle(QStringLiteral("1000"), QStringLiteral("50"), ids.at(1));
        companyCharge(ids.at(0), QStringLiteral("20"), car);
        companyCharge(ids.at(0), QStringLiteral("30"), car);
        companyPrepaid(ids.at(0), ids.at(1), QStringLiteral("100"), car);
        companyPrepaid(ids.at(0), ids.at(1), QStringLiteral("2000"), 0);
        auto dm = deskModule();
        TfrmBuyerPayments desk(nullptr, dm.get());
        openDesk(desk, ids.at(1));
        // The lists hold everything open of the company, so the prepaid without a vehicle is there
        // to be chosen by hand.
        QCOMPARE(desk.adsBuyerARCharges->RecordCount(), 2);
        QCOMPARE(desk.adsBuyerPayments->RecordCount(), 2);
        QVERIFY(!desk.actPayCash->isEnabled());
        selectRow(desk.gridUnpaid, 0);
        QCOMPARE(desk.SelectedCount(), 4);
        QCOMPARE(desk.NetSelected().toDecimalText(), QStringLiteral("1000.00"));
        QVERIFY(desk.lblSelected->text().contains(QLatin1String("Total Selected (4): $1,000.00")));
        QVERIFY(desk.actPayCash->isEnabled() && desk.actPayCheck->isEnabled() && desk.actPayComplex->isEnabled());
        // The selection handed to the server is built from the same rows the total is made of,
        // with each item under its own kind.
        const BuyerPosting::Selection selection = desk.CurrentSelection();
        QCOMPARE(selection.inventoryIds, QList<qint64>{car});
        QCOMPARE(selection.chargeIds.size(), 2);
        // Taking the vehicle out has to take its items out as well. Left behind, they would be
        // paid or used without it.
        selectRow(desk.gridUnpaid, 0, false);
        QCOMPARE(desk.SelectedCount(), 0);
        // The two prepaids together are 2100 against nothing owed. A payment by the buyer makes no
        // sense then, so the kinds are off.
        for (int row = 0; row < desk.adsBuyerPayments->RecordCount(); ++row)
            selectRow(desk.grdBuyerPayments, row);
        QVERIFY(desk.NetSelected().isNegative());
        QVERIFY(!desk.actPayCash->isEnabled() && !desk.actPayComplex->isEnabled());

        // The first charges in list order, and only those: a charge selected before leaves.
        desk.grdBuyerPayments->clearSelection();
        // The second charge of 30 is selected first, so that the call for the first one has
        // something to drop. The total of 20 shows that just the first in list order is left.
        selectRow(desk.grdBuyerARCharges, 1);
        desk.DeskActions->SelectFirstARCharges(1);
        QCOMPARE(desk.SelectedCount(), 1);
        QCOMPARE(desk.NetSelected().toDecimalText(), QStringLiteral("20.00"));
        QVERIFY(desk.DeskActions->actSelectFirst400ARCharges->isEnabled());
        // The entry takes up to 400 charges; with two in the list it takes both, 20 and 30.
        desk.DeskActions->actSelectFirst400ARCharges->trigger();
        QCOMPARE(desk.SelectedCount(), 2);
        QCOMPARE(desk.NetSelected().toDecimalText(), QStringLiteral("50.00"));
        // "$" ticks the selected rows; its title clears a selection and selects all of none.
        const QModelIndex tick = desk.grdBuyerARCharges->model()->index(1, desk.grdBuyerARCharges->ColumnOfField(QStringLiteral("selected")));
        QCOMPARE(tick.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // The click on the title is sent as the grid's signal. With rows selected it clears them,
        // and the second one, with none selected, takes them all.
        Q_EMIT desk.grdBuyerARCharges->TitleButtonClicked(QStringLiteral("selected"));
        QCOMPARE(desk.SelectedCount(), 0);
        QCOMPARE(tick.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        Q_EMIT desk.grdBuyerARCharges->TitleButtonClicked(QStringLiteral("selected"));
        QCOMPARE(desk.SelectedCount(), 2);

        // The flag is set while the desk is open, and the desk is opened again to read it. Cash
        // and the cashier's check kinds stay, so the refusal is limited to the check and the mix
        // that contains one.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_company SET no_2 = 1 WHERE id = %1").arg(ids.at(0))));
        openDesk(desk, ids.at(1));
        QVERIFY(desk.lblNoChecks->isVisibleTo(&desk));
        selectRow(desk.gridUnpaid, 0);
        QVERIFY(desk.actPayCash->isEnabled() && desk.actPayCashiersCheck->isEnabled() && desk.actPayCash_CashiersCheck->isEnabled());
        QVERIFY(!desk.actPayCheck->isEnabled() && !desk.actPayCash_Check->isEnabled());
    }

    // The desk's A/R charges are the company's open charges of either side, each with its source
    // (a dealer that also sells owes its vendor-side charges at the same desk), and a posting
    // attaches every charge the desk listed; another company's charge is still refused.
    void deskListsChargesOfEverySide()
    {
        const qint64 car = soldVehicle(QStringLiteral("700"), QStringLiteral("0"));
        const qint64 buyerSide = charge(QStringLiteral("25.00"));
        // This charge belongs to the buyer's own company but stands on its vendor side, which is
        // what the desk must not leave out.
        const qint64 vendorSide = id(QStringLiteral("INSERT INTO quendrix.pl_company_charges (company_id, pool_id, vendor_or_buyer, "
                                                    "charge_name, amount) VALUES (%1, %2, 'VENDOR', 'Title Search', 15.00)")
                                         .arg(m_company)
                                         .arg(m_pool));
        // Same side, name and amount as the charge above, but of another company, so the owner is
        // the only thing that tells them apart.
        const qint64 stranger = id(QStringLiteral("INSERT INTO quendrix.pl_company_charges (company_id, pool_id, vendor_or_buyer, "
                                                  "charge_name, amount) VALUES (%1, %2, 'VENDOR', 'Title Search', 15.00)")
                                       .arg(m_floorPlan)
                                       .arg(m_pool));
        auto dm = deskModule();
        TfrmBuyerPayments desk(nullptr, dm.get());
        openDesk(desk, m_bidder);
        QStringList sources;
        // The loop asks the list for each of the three by id and notes the source it shows, or
        // that the charge is not there.
        for (const qint64 c : {buyerSide, vendorSide, stranger})
            sources << (desk.adsBuyerARCharges->Locate(QStringLiteral("id"), c)
                            ? desk.adsBuyerARCharges->FieldByName(QStringLiteral("source"))->AsString()
                            : QStringLiteral("(not listed)"));
        QCOMPARE(sources, (QStringList{QStringLiteral("Buyer"), QStringLiteral("Vendor"), QStringLiteral("(not listed)")}));

        // 25 and the other company's 15 make the 40.00 that is sent, so the total is right. The
        // answer 1 can only come from the charge that is not this company's.
        QCOMPARE(call(m_clerk, post(receipt(m_pool, QStringLiteral("730")), {car}, m_auction, {buyerSide, stranger}, {},
                                    QStringLiteral("700"), QStringLiteral("40.00"), QStringLiteral("0"))),
                 QStringList{QStringLiteral("1")});
        const qint64 r = receipt(m_pool, QStringLiteral("740"));
        // The same 40.00, this time with the company's own vendor-side charge of 15, so the two
        // calls differ in nothing but the owner of that charge.
        QCOMPARE(call(m_clerk, post(r, {car}, m_auction, {buyerSide, vendorSide}, {}, QStringLiteral("700"), QStringLiteral("40.00"),
                                    QStringLiteral("0"))),
                 QStringList{QStringLiteral("0")});
        QCOMPARE(count(QStringLiteral("pl_company_charges WHERE id IN (%1, %2) AND receipt_id = %3").arg(buyerSide).arg(vendorSide).arg(r)), 2);
        QCOMPARE(count(QStringLiteral("pl_company_charges WHERE id = %1 AND receipt_id IS NULL").arg(stranger)), 1);
        // The other company is shared by later tests, so its open charge is removed here.
        m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_company_charges WHERE id = %1").arg(stranger));
    }

    // The company's balance, credit limit and refused types change while the desk is open: a
    // refresh shows them, and the next payment's editor checks the credit against them.
    void deskRereadsTheBidderOnRefresh()
    {
        const QList<qint64> ids = buyerCompany(QStringLiteral("RRB"), 0, 1);
        soldVehicle(QStringLiteral("700"), QStringLiteral("0"), ids.at(1));
        // The first values are read when the desk opens. They are changed below without opening it
        // again, so anything new it shows comes from the refresh.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_company SET credit_limit = 1000, on_account = 0 WHERE id = %1").arg(ids.at(0))));
        auto dm = deskModule();
        TfrmBuyerPayments desk(nullptr, dm.get());
        openDesk(desk, ids.at(1));
        QVERIFY(desk.lblBalances->text().contains(QLatin1String("Credit Limit: 1,000.00")));

        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_company SET credit_limit = 250, on_account = -40, no_2 = 1 WHERE id = %1")
                               .arg(ids.at(0))));
        desk.actRefreshUnpaid->trigger();
        QVERIFY2(desk.lblBalances->text().contains(QLatin1String("Credit Limit: 250.00"))
                     && desk.lblBalances->text().contains(QLatin1String("-40.00")),
                 qPrintable(desk.lblBalances->text()));
        QVERIFY(desk.lblNoChecks->isVisibleTo(&desk));
        // The refusal of checks has reached the payment kinds too and not just the label.
        selectRow(desk.gridUnpaid, 0);
        QVERIFY(desk.actPayCash->isEnabled() && !desk.actPayCheck->isEnabled());
        Money limit, balance;
        // The function takes the place of the editor's window. It notes what the desk gave the
        // editor and answers Cancel, so no payment is made and the vehicle stays open.
        desk.RunReceiptEditor = [&](TfrmEditReceipt &editor) {
            limit = editor.CreditLimit;
            balance = editor.OnAccountBalance;
            return int(ModalResult::Cancel);
        };
        desk.actPayCash->trigger();
        QCOMPARE(limit.toDecimalText(), QStringLiteral("250.00"));
        QCOMPARE(balance.toDecimalText(), QStringLiteral("-40.00"));
    }

    // The receipt editor refuses what a receipt must not hold, the last failing check of its
    // order shown; the types a buyer's flags refuse are not offered.
    void receiptEditorRefusals_data()
    {
        // An empty number, description or floor plan is allowed in the text and means it was not
        // given. Whatever stands in the last place means the test's floor plan company, so "fp" is
        // just a mark.
        QTest::addColumn<QString>("rows"); // type:amount:number:description:floor plan, ';' between rows
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("cash") << QStringLiteral("1:100:::") << QStringLiteral("100") << QString();
        // A sum below the amount due is the one case here where OK is off as well.
        QTest::newRow("short") << QStringLiteral("1:90:::") << QStringLiteral("100")
                               << QStringLiteral("The payments must add up to the amount due.");
        QTest::newRow("check without number") << QStringLiteral("2:100:::") << QStringLiteral("100")
                                              << QStringLiteral("\"Check\" Payment Type needs a CHECK NUMBER!");
        QTest::newRow("number too long") << QStringLiteral("2:100:12345678901::") << QStringLiteral("100")
                                         << QStringLiteral("Check # field must be 10 chars or less!");
        // Both rows are incomplete, the check without a number and the on account row without a
        // description. The later check of the two is the one that is shown.
        QTest::newRow("check and on account, only the last") << QStringLiteral("2:50:::;6:50:::") << QStringLiteral("100")
                                                             << QStringLiteral("You must type the description for \"On Account\" Payment Type!");
        // The two rows add up to 100 and the company is given, so having a second row beside the
        // floor plan is the only thing wrong.
        QTest::newRow("floor plan with another row") << QStringLiteral("10:50:::fp;1:50:::") << QStringLiteral("100")
                                                     << QStringLiteral("\"Floor Plan Payment\" Payment Type can have only ONE Payment Item!");
        QTest::newRow("floor plan without company") << QStringLiteral("10:100:::") << QStringLiteral("100")
                                                    << QStringLiteral("You must specify a Floor Plan Company for \"Floor Plan Payment\" Payment Type!");
        QTest::newRow("on account within the credit") << QStringLiteral("6:300::terms:") << QStringLiteral("300") << QString();
        // The on account rows are judged together. The 300 passes alone in the row above with the
        // same limit and balance; with 250 more the sum is 550 and goes too far.
        QTest::newRow("second on account beyond the credit") << QStringLiteral("6:300::terms:;6:250::more:") << QStringLiteral("550")
                                                             << QStringLiteral("You are exceeding Buyer Company Credit Limit more than $50.00!");
        QTest::newRow("no type") << QStringLiteral("0:100:::") << QStringLiteral("100") << QStringLiteral("You have to specify ANY Payment Type!");
    }

    void receiptEditorRefusals()
    {
        QFETCH(QString, rows);
        QFETCH(QString, due);
        QFETCH(QString, refusal);
        // The company gets the type for floor plans first. The statement runs once for every data
        // row, and the conflict clause lets it find the type already there.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_company_type (id, name) VALUES (9, 'Floor Plan') ON CONFLICT (id) DO NOTHING;"
                                          "UPDATE quendrix.pl_company SET company_type_id = 9 WHERE id = %1").arg(m_floorPlan)));
        auto dm = deskModule();
        TfrmEditReceipt editor(nullptr, dm.get());
        // This kind starts without rows, so the payments in the grid are exactly those of the data
        // row. The check on the row count below guards that.
        editor.PaymentKind = BuyerReceiptRules::Complex;
        editor.AmountNeeded = Money::fromDecimalText(due).value();
        // Limit and balance are set by hand here, where the desk would set them from the company.
        editor.CreditLimit = Money::fromWhole(400);
        editor.OnAccountBalance = Money::fromWhole(100);
        editor.PrepareData();
        editor.LoadData();
        QCOMPARE(editor.grdPayments->rowCount(), 0);
        for (const QString &row : rows.split(QLatin1Char(';'))) {
            // The row "2:100:12345678901::" splits into type, amount, number, description and
            // floor plan. The empty parts have to be kept, or the later ones would move up.
            const QStringList f = row.split(QLatin1Char(':'));
            BuyerReceiptRules::Payment p;
            p.typeId = f.at(0).toInt();
            p.amount = Money::fromDecimalText(f.at(1)).value();
            p.number = f.at(2);
            p.description = f.at(3);
            p.floorPlanCompanyId = f.at(4).isEmpty() ? 0 : m_floorPlan;
            editor.AddPayment(p);
        }
        // Adding the rows may already have left messages, and the last one is what is compared.
        editor.ValidationMessages.clear();
        QCOMPARE(editor.ValidateData(), refusal.isEmpty());
        if (!refusal.isEmpty())
            QCOMPARE(editor.ValidationMessages.constLast(), refusal);
        // The button follows the sum alone. A check without its number adds up to the amount due,
        // so OK is on and the refusal comes when it is pressed.
        QCOMPARE(editor.btnOk->isEnabled(), editor.TotalPaid() == editor.AmountNeeded);
    }

    // The editor offers no refused type and prefills the split kinds by halves to the even unit.
    void receiptEditorPrefill()
    {
        auto dm = deskModule();
        TfrmEditReceipt editor(nullptr, dm.get());
        // Half of 101.00 is 50.50. It goes to the even 50 for the cash, and the check takes the
        // rest of 51.00, so the two rows always add up to the amount needed.
        editor.PaymentKind = BuyerReceiptRules::CashAndCheck;
        editor.AmountNeeded = Money::fromDecimalText(u"101.00").value();
        editor.BlockedTypes = {5};
        editor.PrepareData();
        editor.LoadData();
        const QList<BuyerReceiptRules::Payment> rows = editor.Payments();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).typeId, 1);
        QCOMPARE(rows.at(0).amount.toDecimalText(), QStringLiteral("50.00"));
        QCOMPARE(rows.at(1).typeId, 2);
        QCOMPARE(rows.at(1).amount.toDecimalText(), QStringLiteral("51.00"));
        auto *type = qobject_cast<QComboBox *>(editor.grdPayments->cellWidget(0, 1));
        // Type 5 is missing because it is blocked. Types 7 and 11 are missing without being
        // blocked, so they are not offered as payments at all.
        QVERIFY(type && type->findData(1) >= 0 && type->findData(5) < 0 && type->findData(7) < 0 && type->findData(11) < 0);
        // The date is not preset: the receipt is dated the day it is written unless one is typed.
        QCOMPARE(editor.ReceiptDate(), QDate());
        QCOMPARE(editor.edtDate->text().trimmed(), QString());
        QVERIFY(editor.lblDiff->text().contains(QLatin1String("$0.00")));
    }

    // A Cash payment of 1,250.00 at the desk: the vehicle is paid on a completed receipt holding
    // one Cash payment, and with the pool's three flags on the receipt, the buyer invoice and the
    // gate pass print. Cancel leaves nothing; a vehicle paid meanwhile leaves no receipt.
    void deskPostsAPayment()
    {
        // A company of its own lets the receipts be counted: each count below is about this test's
        // receipts.
        const QList<qint64> ids = buyerCompany(QStringLiteral("PAY"), 0, 1);
        const qint64 car = soldVehicle(QStringLiteral("1000"), QStringLiteral("250"), ids.at(1));
        // With the three settings on, a payment prints three documents, and the list of them is
        // checked at the end. They also make the check after the refusal meaningful: nothing may
        // have been printed there.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET auto_print_payment_rcpt = 1, auto_buyer_invoice = 1, "
                                          "auto_gate_pass = 1 WHERE id = %1").arg(m_pool)));
        auto dm = deskModule();
        TfrmBuyerPayments desk(nullptr, dm.get());
        QStringList printed;
        desk.PrintDocument = [&printed](const QString &document, int id) { printed << QStringLiteral("%1 %2").arg(document).arg(id); };
        const QString receipts = QStringLiteral("pl_buyer_payment_receipt WHERE buyer_company_id = %1").arg(ids.at(0));
        ModalWatcher watcher;
        // The click waits until the editor's own event loop runs. It would come too early while
        // the dialog is still being shown.
        const auto confirmEditor = [](QWidget *dialog) {
            if (auto *editor = qobject_cast<TfrmEditReceipt *>(dialog))
                QTimer::singleShot(0, editor, [editor] { editor->btnOk->click(); });
        };

        openDesk(desk, ids.at(1));
        selectRow(desk.gridUnpaid, 0);
        watcher.onDialog = [](QWidget *dialog) {
            if (auto *editor = qobject_cast<TfrmEditReceipt *>(dialog))
                QTimer::singleShot(0, editor, [editor] { editor->btnCancel->click(); });
        };
        // The editor is left with Cancel. A receipt may have been reserved for it, so the count
        // shows that none stays.
        desk.PostBuyerPayment(BuyerReceiptRules::Cash);
        QCOMPARE(count(receipts), 0);
        QCOMPARE(paidState(car), QStringLiteral("0 0 / 0 unpaid"));

        // Another workstation pays the vehicle while the editor is open.
        selectRow(desk.gridUnpaid, 0);
        // This runs while the cashier's editor is open, after the desk has read the vehicle as
        // unpaid and before it posts. That is the moment in which another workstation can be
        // faster.
        watcher.onDialog = [this, car, ids](QWidget *dialog) {
            auto *editor = qobject_cast<TfrmEditReceipt *>(dialog);
            if (!editor)
                return;
            const qint64 other = receipt(m_pool, QStringLiteral("1250"));
            // The helper makes the receipt for the shared bidder, so it is turned over to this
            // buyer. The posting is then a proper one of the second session, and the receipt is
            // counted with this company's.
            m_db->exec(QStringLiteral("UPDATE quendrix.pl_buyer_payment_receipt SET buyer_company_id = %1, buyer_id = %2 WHERE id = %3")
                           .arg(ids.at(0))
                           .arg(ids.at(1))
                           .arg(other));
            call(m_second, post(other, {car}, m_auction, {}, {}, QStringLiteral("1250"), QStringLiteral("0"), QStringLiteral("0")));
            QTimer::singleShot(0, editor, [editor] { editor->btnOk->click(); });
        };
        desk.PostBuyerPayment(BuyerReceiptRules::Cash);
        QVERIFY(watcher.texts.join(QLatin1Char('\n')).contains(QLatin1String("HAS ALREADY BEEN PAID")));
        QCOMPARE(count(receipts), 1); // the other workstation's only
        QVERIFY(printed.isEmpty());
        const qint64 other = value(QStringLiteral("SELECT max(id) FROM quendrix.") + receipts).toLongLong();
        // The other receipt is deleted again through the desk's own call, which opens the vehicle
        // for the payment that is to succeed.
        QCOMPARE(BuyerPosting::undo(dm->DataConnection(), BuyerPosting::Undo::DeleteBuyerReceipt, other), QString());
        QCOMPARE(count(receipts), 0);

        // The desk has to read its lists again to see the vehicle open, since the undo was made
        // without it.
        openDesk(desk, ids.at(1));
        QCOMPARE(desk.adsUnpaid->RecordCount(), 1);
        selectRow(desk.gridUnpaid, 0);
        // The editor shows the receipt's number while it is open, and the receipt is stored under it.
        QString shownNumber;
        // The number is read while the editor is open, before the receipt is completed, and OK
        // follows through the same deferred click as before.
        watcher.onDialog = [&shownNumber, &confirmEditor](QWidget *dialog) {
            if (auto *editor = qobject_cast<TfrmEditReceipt *>(dialog)) {
                shownNumber = editor->edtReceiptNumber->text();
                SaveWindowShot(*editor, "buyer-receipt-editor");
            }
            confirmEditor(dialog);
        };
        desk.PostBuyerPayment(BuyerReceiptRules::Cash);
        // The text in receipts already has its WHERE, so the extra condition is simply added
        // behind it.
        const qint64 r = value(QStringLiteral("SELECT max(id) FROM quendrix.%1 AND receipt_done = 1").arg(receipts)).toLongLong();
        QVERIFY(r > 0);
        // The number the cashier saw, and may have written down, has to be the one the receipt is
        // stored under.
        QCOMPARE(shownNumber, QStringLiteral("PR # %1").arg(r));
        QCOMPARE(paidState(car), QStringLiteral("1 %1 / %1 paid").arg(r));
        QCOMPARE(value(QStringLiteral("SELECT string_agg(payment_type_id || ' ' || amount::text, ',') FROM quendrix.pl_buyer_payment "
                                      "WHERE receipt_id = %1").arg(r)).toString(),
                 QStringLiteral("1 1250.00"));
        QCOMPARE(value(QStringLiteral("SELECT name FROM quendrix.pl_buyer_payment_receipt WHERE id = %1").arg(r)).toString(),
                 QStringLiteral("Cash"));
        // The date box was left empty: the receipt is dated the day it was written.
        QCOMPARE(value(QStringLiteral("SELECT to_char(the_date, 'YYYY-MM-DD') FROM quendrix.pl_buyer_payment_receipt WHERE id = %1").arg(r)).toString(),
                 QDate::currentDate().toString(Qt::ISODate));
        // The order counts: the receipt first, under the receipt's id, then the invoice and the
        // gate pass under the vehicle's.
        QCOMPARE(printed, (QStringList{QStringLiteral("BuyerCarsForReceipt %1").arg(r), QStringLiteral("SaleReceipt %1").arg(car),
                                       QStringLiteral("GatePass %1").arg(car)}));
        QCOMPARE(desk.adsUnpaid->RecordCount(), 0);
        QCOMPARE(desk.SelectedCount(), 0);
        // The receipt in the buyer's receipts: its "Bad" flag is a check box, not a 1 or a 0.
        desk.actRefreshReceipts->trigger();
        // The receipt is looked up by id, and its position then gives the grid row. RecNo is 1 for
        // the first row.
        QVERIFY(desk.adsBuyerReceipts->Locate(QStringLiteral("id"), r));
        const QModelIndex bad = desk.grdReceipts->model()->index(desk.adsBuyerReceipts->RecNo() - 1,
                                                                 desk.grdReceipts->ColumnOfField(QStringLiteral("unbalanced")));
        QCOMPARE(bad.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        // The check box stands alone. A text beside it would show the stored number as well.
        QVERIFY(bad.data(Qt::DisplayRole).toString().isEmpty());

        // A receipt dated back a day: its payments keep the dates their rows show, today unless
        // the cashier gave another.
        const qint64 second = soldVehicle(QStringLiteral("300"), QStringLiteral("0"), ids.at(1));
        desk.actRefreshUnpaid->trigger();
        selectRow(desk.gridUnpaid, 0);
        watcher.onDialog = [](QWidget *dialog) {
            auto *editor = qobject_cast<TfrmEditReceipt *>(dialog);
            if (!editor)
                return;
            // The date box is the receipt's and not the payment row's. The row keeps today's date,
            // so the two dates must come out different.
            editor->edtDate->setDate(QDate::currentDate().addDays(-1));
            QTimer::singleShot(0, editor, [editor] { editor->btnOk->click(); });
        };
        desk.PostBuyerPayment(BuyerReceiptRules::Cash);
        const qint64 backDated = value(QStringLiteral("SELECT receipt_id FROM quendrix.pl_auction_inventory WHERE inventory_id = %1").arg(second)).toLongLong();
        QVERIFY(backDated > 0);
        // The first date is the receipt's and the second its one payment's: yesterday and then
        // today.
        QCOMPARE(value(QStringLiteral("SELECT to_char(R.the_date, 'YYYY-MM-DD') || ' ' || string_agg(to_char(P.the_date, 'YYYY-MM-DD'), ',') "
                                      "FROM quendrix.pl_buyer_payment_receipt R JOIN quendrix.pl_buyer_payment P ON P.receipt_id = R.id "
                                      "WHERE R.id = %1 GROUP BY R.the_date").arg(backDated)).toString(),
                 QDate::currentDate().addDays(-1).toString(Qt::ISODate) + u' ' + QDate::currentDate().toString(Qt::ISODate));
    }

    // The cashier's payment carries the day typed into its row. Cash of yesterday would change
    // yesterday's deposit, which was made: the desk posts nothing and says why, and the vehicle
    // stays unpaid. A check written yesterday is taken with its date: it waits in Depositing
    // Checks for the next deposit.
    void deskDatesMoneyIntoADepositStillToBeMade_data()
    {
        // The kind and the day are what decide here. The refusal is kept as a pattern, with the
        // day filled in later as the server writes it.
        QTest::addColumn<bool>("check");  // the desk's "Check..." payment, else "Cash..."
        QTest::addColumn<int>("daysAgo"); // typed into the payment's Date
        QTest::addColumn<QString>("refusal");
        // The pattern has the same place twice, so one day fills both, the payment's and the
        // deposit's.
        QTest::newRow("yesterday's cash") << false << 1 << "The cash payment dated %1 would change the deposit of %1, which was made";
        QTest::newRow("a check written yesterday") << true << 1 << QString();
        QTest::newRow("today's cash") << false << 0 << QString();
    }
    void deskDatesMoneyIntoADepositStillToBeMade()
    {
        QFETCH(bool, check);
        QFETCH(int, daysAgo);
        QFETCH(QString, refusal);
        // The code is made of both columns, so "DAY11", "DAY01" and "DAY00" are companies of their
        // own.
        const QList<qint64> ids = buyerCompany(QStringLiteral("DAY%1%2").arg(int(check)).arg(daysAgo), 0, 1);
        const qint64 car = soldVehicle(QStringLiteral("400"), QStringLiteral("0"), ids.at(1));
        auto dm = deskModule();
        TfrmBuyerPayments desk(nullptr, dm.get());
        openDesk(desk, ids.at(1));
        selectRow(desk.gridUnpaid, 0);
        const QDate day = QDate::currentDate().addDays(-daysAgo);
        ModalWatcher watcher;
        // The cashier types the day into the payment's Date (and a check's number into its cell),
        // then OK.
        watcher.onDialog = [day, check](QWidget *dialog) {
            // Other boxes also pass through here, such as the message of a refusal. They are left
            // to the watcher, which keeps their texts.
            auto *editor = qobject_cast<TfrmEditReceipt *>(dialog);
            if (!editor)
                return;
            QTimer::singleShot(0, editor, [editor, day, check] {
                QTableWidget *grid = editor->grdPayments;
                // The first column holds a date box as a widget, so it is reached through the
                // cell. The day is typed in the box's own format after the old one is selected,
                // and Tab leaves the box so that the typed day is taken.
                auto *date = qobject_cast<QDateEdit *>(grid->cellWidget(0, 0));
                date->setFocus();
                date->findChild<QLineEdit *>()->selectAll();
                QTest::keyClicks(date, day.toString(date->displayFormat()));
                QTest::keyClick(date, Qt::Key_Tab);
                // A check must have its number, or the editor would refuse it before the date
                // matters. The cell is filled as a clerk would do it, and only when it is still
                // empty.
                if (check && grid->item(0, 2)->text().isEmpty()) {
                    const QModelIndex number = grid->model()->index(0, 2);
                    grid->setCurrentIndex(number);
                    grid->edit(number);
                    // Once the cell is being edited, the grid gives the open line as the widget of
                    // that index.
                    auto *line = qobject_cast<QLineEdit *>(grid->indexWidget(number));
                    QTest::keyClicks(line, QStringLiteral("5001"));
                    QTest::keyClick(line, Qt::Key_Return);
                    // Qt hands the typed text over to the cell in a queued call after Return.
                    // Without this the OK below could come before the number is in the grid.
                    QCoreApplication::processEvents();
                }
                QTest::mouseClick(editor->btnOk, Qt::LeftButton);
            });
        };
        (check ? desk.actPayCheck : desk.actPayCash)->trigger();
        // The day comes from the server, so that its spelling is the one in the message.
        const QString typedDay = value(QStringLiteral("SELECT to_char(trunc(sysdate()) - %1, 'DD-MON-YYYY')").arg(daysAgo)).toString();
        const QString told = watcher.texts.join(QLatin1Char('|'));
        // Each payment reads as its type and its age in days, "2 1" for a check of yesterday. The
        // payments are found through the vehicle's receipt, so a refused one gives an empty text.
        const QString paid = value(QStringLiteral("SELECT string_agg(P.payment_type_id || ' ' || (trunc(sysdate())::date - P.the_date::date), ',') "
                                                  "FROM quendrix.pl_buyer_payment P JOIN quendrix.pl_auction_inventory AI ON AI.receipt_id = P.receipt_id "
                                                  "WHERE AI.inventory_id = %1").arg(car)).toString();
        if (!refusal.isEmpty()) {
            QVERIFY2(told.contains(refusal.arg(typedDay)) && told.contains(QLatin1String("Zelto Cannot Process This PAYMENT")), qPrintable(told));
            QCOMPARE(paidState(car), QStringLiteral("0 0 / 0 unpaid"));
            // Not even an open payment is left of the company, so the refusal took the entered row
            // away too.
            QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_buyer_payment WHERE company_id = %1").arg(ids.at(0))).toInt(), 0);
            return;
        }
        QVERIFY2(told.isEmpty(), qPrintable(told));
        QCOMPARE(paid, QStringLiteral("%1 %2").arg(check ? 2 : 1).arg(daysAgo));
        // The check is on the list of those waiting for a deposit even though its date is past.
        // That is the difference to cash, which belongs to the deposit of its day.
        if (check)
            QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.v_pl_in_check_not_deposited V JOIN quendrix.pl_buyer_payment P ON P.id = V.id "
                                          "WHERE P.company_id = %1").arg(ids.at(0))).toInt(),
                     1);
    }

    // A document that fails to print after the payment was taken: the payment stays, the
    // failure goes on up, and the desk is left usable with its lists read again.
    void deskPrintFailureAfterPayment()
    {
        const QList<qint64> ids = buyerCompany(QStringLiteral("PRF"), 0, 1);
        const qint64 car = soldVehicle(QStringLiteral("700"), QStringLiteral("50"), ids.at(1));
        // One setting is enough, as the first document already fails.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET auto_print_payment_rcpt = 1 WHERE id = %1").arg(m_pool)));
        auto dm = deskModule();
        TfrmBuyerPayments desk(nullptr, dm.get());
        // The exception comes from the printing itself, after the posting. What is checked below
        // is how the desk gets out of it.
        desk.PrintDocument = [](const QString &, int) { throw ZException(QStringLiteral("The printer is gone.")); };
        ModalWatcher watcher;
        watcher.onDialog = [](QWidget *dialog) {
            if (auto *editor = qobject_cast<TfrmEditReceipt *>(dialog))
                QTimer::singleShot(0, editor, [editor] { editor->btnOk->click(); });
        };
        openDesk(desk, ids.at(1));
        selectRow(desk.gridUnpaid, 0);
        QVERIFY_THROWS_EXCEPTION(ZException, desk.PostBuyerPayment(BuyerReceiptRules::Cash));
        QVERIFY(paidState(car).startsWith(QLatin1String("1 ")));
        // The page, the cursor and the lists are put back on the way out, so the cashier can go on
        // after the message.
        QVERIFY(desk.pgsBuyer->widget(0)->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(desk.adsUnpaid->RecordCount(), 0);
        QCOMPARE(desk.SelectedCount(), 0);
    }

    // After a payment the desk prints what the pool's "After Payment" settings name, and says on
    // its status line what it is printing, document by document; with every setting off it
    // prints nothing and the box's hint says so. An unticked box prints nothing whatever the
    // pool says.
    void deskPrintsAsThePoolSays_data()
    {
        QTest::addColumn<QString>("flags"); // receipt, invoice, gate pass as the pool holds them
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<QString>("hint");
        // NULL and 0 both mean off, so both are in the row.
        QTest::newRow("all off") << QStringLiteral("NULL, 0, NULL") << true << QStringList()
                                 << QStringLiteral("Prints nothing after a payment: the pool's \"After Payment\" print settings "
                                                   "(Payment Receipt, Buyer Invoice, Gate Pass) are all off.");
        QTest::newRow("receipt and gate pass") << QStringLiteral("1, 0, 1") << true
                                               << QStringList{QStringLiteral("BuyerCarsForReceipt"), QStringLiteral("GatePass")}
                                               << QStringLiteral("Prints after a payment what the pool's \"After Payment\" print settings "
                                                                 "name: the payment receipt, each vehicle's gate pass.");
        // The hint describes the pool's settings whether or not the box is ticked, so it names all
        // three documents although none is printed here.
        QTest::newRow("box unticked") << QStringLiteral("1, 1, 1") << false << QStringList()
                                      << QStringLiteral("Prints after a payment what the pool's \"After Payment\" print settings name: "
                                                        "the payment receipt, each vehicle's buyer invoice, each vehicle's gate pass.");
    }
    void deskPrintsAsThePoolSays()
    {
        QFETCH(QString, flags);
        QFETCH(bool, ticked);
        QFETCH(QStringList, printed);
        QFETCH(QString, hint);
        // The settings are read in the form the data rows have, "1, NULL, 0", so that one function
        // can set them and put them back. The coalesce is needed because concat_ws leaves NULLs
        // out and the places would shift.
        const QString before = value(QStringLiteral("SELECT concat_ws(', ', coalesce(auto_print_payment_rcpt::text, 'NULL'), "
                                                    "coalesce(auto_buyer_invoice::text, 'NULL'), coalesce(auto_gate_pass::text, 'NULL')) "
                                                    "FROM quendrix.pl_pool WHERE id = %1").arg(m_pool)).toString();
        // The values go into the statement as words, which lets NULL be set. A text without
        // exactly three parts is refused before it can make a wrong statement.
        const auto setFlags = [this](const QString &values) {
            const QStringList v = values.split(QStringLiteral(", "));
            return v.size() == 3
                   && m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET auto_print_payment_rcpt = %1, auto_buyer_invoice = %2, "
                                                "auto_gate_pass = %3 WHERE id = %4")
                                     .arg(v.at(0), v.at(1), v.at(2))
                                     .arg(m_pool));
        };
        // The pool is shared with the tests that follow, so its settings come back on every way
        // out of this one, a failed check included.
        auto restore = qScopeGuard([&] { setFlags(before); });
        QVERIFY(setFlags(flags));
        // The row's name gives the code: "all off" makes "PFALL" and "receipt and gate pass" makes
        // "PFREC".
        const QList<qint64> ids = buyerCompany(QStringLiteral("PF") + QString::fromLatin1(QTest::currentDataTag()).left(3).toUpper(), 0, 1);
        const qint64 car = soldVehicle(QStringLiteral("800"), QStringLiteral("40"), ids.at(1));
        const QString stock = value(QStringLiteral("SELECT ctrl_num FROM quendrix.pl_inventory WHERE id = %1").arg(car)).toString();
        auto dm = deskModule();
        TfrmBuyerPayments desk(nullptr, dm.get());
        // The names alone are kept here, since the ids were checked in the payment test.
        QStringList documents;
        desk.PrintDocument = [&documents](const QString &document, int) { documents << document; };
        QStringList said;
        connect(desk.StatusBar1, &QStatusBar::messageChanged, this, [&said](const QString &text) { said << text; });
        ModalWatcher watcher;
        watcher.onDialog = [](QWidget *dialog) {
            if (auto *editor = qobject_cast<TfrmEditReceipt *>(dialog))
                QTimer::singleShot(0, editor, [editor] { editor->btnOk->click(); });
        };
        openDesk(desk, ids.at(1));
        QCOMPARE(desk.chkPrintDocuments->toolTip(), hint);
        QVERIFY(desk.chkPrintDocuments->isChecked());
        desk.chkPrintDocuments->setChecked(ticked);
        selectRow(desk.gridUnpaid, 0);
        // Opening the desk has its own messages, so the list begins with the payment.
        said.clear();
        desk.PostBuyerPayment(BuyerReceiptRules::Cash);
        QVERIFY(paidState(car).startsWith(QLatin1String("1 ")));
        QCOMPARE(documents, printed);
        // The count in the text starts at 0, so the one vehicle is "item 0 of 1".
        QStringList expected{QStringLiteral("Creating Database update statement..."), QStringLiteral("Creating update statement for item 0 of 1..."),
                             QStringLiteral("Executing Database update statement...")};
        // These three lines are expected whenever the box is ticked, for every setting of the
        // pool. With the box off the line is emptied right after the posting.
        if (ticked)
            expected << QStringLiteral("WAIT!!! Printing Buyer Payment Receipt...") << QStringLiteral("WAIT!!! Printing Buyer Invoice for Stock #%1...").arg(stock)
                     << QStringLiteral("WAIT!!! Printing Buyer Gate Pass for Stock #%1...").arg(stock);
        // The empty text is the status line being cleared, which comes as a message too.
        expected << QString();
        // Messages after these are left out of the comparison, as the reading of the lists may add
        // its own.
        QCOMPARE(said.mid(0, expected.size()), expected);
        QVERIFY(desk.StatusBar1->currentMessage().isEmpty());
        QVERIFY(desk.pgsBuyer->widget(0)->isEnabled());
    }

    // "Make Payment" in the buyer company's charge list pays the selected open charges with one
    // receipt; a charge taken meanwhile refuses it all; clearing the receipt opens the charges
    // again and keeps the payment as an open single payment, deleting removes it.
    void companyChargeListPays()
    {
        const QList<qint64> ids = buyerCompany(QStringLiteral("ARL"), 0, 1);
        const qint64 a = companyCharge(ids.at(0), QStringLiteral("1200.00"), 0);
        const qint64 b = companyCharge(ids.at(0), QStringLiteral("30.25"), 0);
        auto dm = deskModule();
        TfrmEditBuyerCompanyCharges list(dm.get(), nullptr);
        ModalWatcher watcher(QMessageBox::Yes);
        bool finished = false;
        // Used three ways below: two open charges at the start, none after the payment and two
        // again after both undos.
        const QString openCharges = QStringLiteral("pl_company_charges WHERE company_id = %1 AND receipt_id IS NULL").arg(ids.at(0));
        // The window is modal, so the steps are handed over beforehand and run once it is shown.
        // Execute returns after its OK.
        RunWhenShown(watcher, list, [&] {
            const auto selectAll = [&list] {
                list.Grid->clearSelection();
                for (int row = 0; row < list.adsMaster->RecordCount(); ++row)
                    selectRow(list.Grid, row);
            };
            selectAll();
            QVERIFY(!list.Grid->model()->data(list.Grid->model()->index(0, 0), Qt::BackgroundRole).isValid());
            QCOMPARE(list.SelectedTotal().toDecimalText(), QStringLiteral("1230.25"));
            QCOMPARE(list.lblSelected->text(), QStringLiteral("Selected (2)"));
            QCOMPARE(list.txtSelectedTotal->text(), QStringLiteral("$1,230.25"));
            // The kind and number are given directly. Type 2 needs a number, and the list refuses
            // before it calls the server.
            QVERIFY(list.MakePayment(std::pair{2, QString()}) == false);
            QCOMPARE(list.LastMessage, QStringLiteral("Document # must be set!"));
            // The button: the prompt left by Cancel with no document number says so too.
            list.LastMessage.clear();
            list.actMakePayment->trigger();
            QCOMPARE(list.LastMessage, QStringLiteral("Document # must be set!"));
            QCOMPARE(count(openCharges), 2);
            // Another workstation pays the small charge first.
            const QStringList other = call(m_second, QStringLiteral("SELECT ocode FROM pkg_pl_complex_payment.pl_pay_company_charges("
                                                                    "'BUYER', %1, 0, 1, '9', '{%2}', 30.25)").arg(ids.at(0)).arg(b));
            // The second session has paid the charge of 30.25 properly, under its own receipt,
            // while the list still shows it as open.
            QCOMPARE(other, QStringList{QStringLiteral("0")});
            selectAll();
            // The list sends both charges and the old total. One of them is taken, so the other
            // must not be paid either, which the count of one open charge shows.
            QVERIFY(!list.MakePayment(std::pair{2, QStringLiteral("7788")}));
            QVERIFY(list.LastMessage.contains(QLatin1String("HAS ALREADY BEEN PAID")));
            QCOMPARE(count(openCharges), 1);
            // The list read again keeps the choice, less the charge paid meanwhile.
            QCOMPARE(list.SelectedChargeIds(), QList<qint64>{a});
            QCOMPARE(list.txtSelectedTotal->text(), QStringLiteral("$1,200.00"));
            selectAll();
            QCOMPARE(list.SelectedChargeIds(), QList<qint64>{a});
            QVERIFY(list.MakePayment(std::pair{2, QStringLiteral("7788")}));
            QCOMPARE(count(openCharges), 0);
            // The payment is the remaining 1200.00 alone, with the document number as a number and
            // in the receipt's name.
            QCOMPARE(value(QStringLiteral("SELECT P.amount::text || ' ' || P.num::text || ' ' || R.name FROM quendrix.pl_company_charges C "
                                          "JOIN quendrix.pl_buyer_payment P ON P.receipt_id = C.receipt_id "
                                          "JOIN quendrix.pl_buyer_payment_receipt R ON R.id = C.receipt_id WHERE C.id = %1").arg(a))
                         .toString(),
                     QStringLiteral("1200.00 7788 Check #7788"));
            // The paid charges show under "All".
            list.cmbFilter->setCurrentIndex(list.cmbFilter->count() - 1);
            // The last entry of the filter shows the paid charges as well. The handler is called
            // directly after the entry is chosen, so that the list is read under the new filter in
            // any case.
            list.cmbFilterChange();
            QVERIFY(list.adsMaster->Locate(QStringLiteral("id"), a));
            list.Grid->clearSelection();
            selectRow(list.Grid, list.adsMaster->RecNo() - 1);
            // A paid charge cannot be selected: the list says why and takes the row out of the
            // selection again, so it cannot get into a payment or a total.
            QCOMPARE(list.LastMessage, QStringLiteral("This item has been paid!"));
            QVERIFY(list.SelectedChargeIds().isEmpty() && list.Grid->selectionModel()->selectedRows().isEmpty());
            // The paid charge is painted; the open one is not. Its receipt's items print from
            // the receipt grid's popup.
            {
                const QModelIndex paid = list.Grid->model()->index(list.adsMaster->RecNo() - 1, 0);
                QCOMPARE(list.Grid->model()->data(paid, Qt::BackgroundRole).value<QColor>(), QColor(140, 254, 137));
                QCOMPARE(list.Grid_R->contextMenuPolicy(), Qt::ActionsContextMenu);
                QVERIFY(list.Grid_R->actions().contains(list.actPrintReceipt));
                QVERIFY(list.actPrintReceipt->isEnabled());
            }
            QVERIFY(list.actClearReceipt->isEnabled());
            // The argument chooses between the two undos: true clears the receipt and keeps the
            // payment, false deletes it with its payment. The receipt is that of the charge the
            // list stands on.
            QVERIFY(list.UndoReceipt(true));
            QCOMPARE(count(openCharges), 1);
            QCOMPARE(count(QStringLiteral("pl_buyer_payment WHERE company_id = %1 AND receipt_id IS NULL AND complex = 2 AND amount = 1200")
                               .arg(ids.at(0))),
                     1);
            // The small charge hangs on the receipt of the second session, so this undo works on a
            // receipt another workstation made.
            QVERIFY(list.adsMaster->Locate(QStringLiteral("id"), b));
            QVERIFY(list.UndoReceipt(false));
            QCOMPARE(count(openCharges), 2);
            // A failed check inside these steps leaves just the steps and not the test. This mark,
            // looked at after Execute, shows that they were run to the end.
            finished = true;
            list.btnOk->click();
        });
        list.Execute(int(ids.at(0)));
        QVERIFY(finished);
    }

    // A payment takes money in: a selection of charges and credits is paid only while it adds up
    // to more than nothing; a selection that nets to 0 or less leaves "Make Payment" off and
    // writes no receipt.
    void companyChargeListPaysOnlyAPositiveTotal()
    {
        const QList<qint64> ids = buyerCompany(QStringLiteral("ARN"), 0, 1);
        const qint64 charge = companyCharge(ids.at(0), QStringLiteral("40.00"), 0);
        const qint64 credit = companyCharge(ids.at(0), QStringLiteral("-40.00"), 0);
        const qint64 refund = companyCharge(ids.at(0), QStringLiteral("-15.50"), 0);
        auto dm = deskModule();
        TfrmEditBuyerCompanyCharges list(dm.get(), nullptr);
        ModalWatcher watcher(QMessageBox::Yes);
        bool finished = false;
        const QString receipts = QStringLiteral("pl_buyer_payment_receipt WHERE buyer_company_id = %1").arg(ids.at(0));
        RunWhenShown(watcher, list, [&] {
            // The window has to close on a failed check too, or Execute would not return. The
            // guard does it on every way out of these steps.
            const auto close = qScopeGuard([&list] { list.btnOk->click(); });
            const auto select = [&list](const QList<qint64> &chosen) {
                list.Grid->clearSelection();
                // The rows are found by id because the list's own order is not part of this test.
                for (const qint64 c : chosen) {
                    QVERIFY(list.adsMaster->Locate(QStringLiteral("id"), c));
                    selectRow(list.Grid, list.adsMaster->RecNo() - 1);
                }
            };
            const struct {
                QList<qint64> chosen;
                // The totals are -15.50 for the refund alone, 40.00 less 40.00 for the pair, and
                // -15.50 again for all three. Zero is refused like a negative sum.
                const char *total;
            } refused[] = {{{refund}, "-15.50"}, {{charge, credit}, "0.00"}, {{charge, credit, refund}, "-15.50"}};
            for (const auto &c : refused) {
                select(c.chosen);
                QCOMPARE(list.SelectedChargeIds().size(), c.chosen.size());
                QCOMPARE(list.SelectedTotal().toDecimalText(), QLatin1String(c.total));
                QVERIFY(!list.actMakePayment->isEnabled());
                // The call is made although its entry is off, so the rule is kept by the payment
                // itself and not just by the button.
                QVERIFY(!list.MakePayment(std::pair{2, QStringLiteral("55")}));
                QCOMPARE(count(receipts), 0);
            }
            // A credit may well be part of a payment as long as something is left to pay: 40.00
            // less 15.50 is 24.50.
            select({charge, refund});
            QVERIFY(list.actMakePayment->isEnabled());
            QVERIFY(list.MakePayment(std::pair{2, QStringLiteral("55")}));
            QCOMPARE(value(QStringLiteral("SELECT P.amount::text FROM quendrix.pl_buyer_payment P JOIN quendrix.pl_buyer_payment_receipt R "
                                          "ON R.id = P.receipt_id WHERE R.buyer_company_id = %1").arg(ids.at(0)))
                         .toString(),
                     QStringLiteral("24.50"));
            finished = true;
        });
        list.Execute(int(ids.at(0)));
        QVERIFY(finished);
    }

    // The buyer charge list opened on the company leaves the recalculations off; opened on a
    // sold vehicle it recalculates the vehicle's charges from its buyer plan after the question
    // and shows them; "No" changes nothing.
    void chargeListRecalculates()
    {
        const QList<qint64> ids = buyerCompany(QStringLiteral("RCL"), 0, 1);
        // The plan has one fixed charge of 45. It is tied to the company, and the vehicle's buyer
        // belongs to that company, so this is the way from the vehicle to its charge.
        const qint64 plan = id(QStringLiteral("INSERT INTO quendrix.pl_bfp (buyer_domain_id, plan_code) SELECT buyer_domain_id, 'RCL' "
                                              "FROM quendrix.pl_pool WHERE id = %1")
                                   .arg(m_pool));
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_bfp_charge (bfp_id, formula_type, chargename, chargeamt) "
                                  "VALUES (%1, 'FIXED', 'Buyer Admin', 45)")
                       .arg(plan));
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_company SET bfp_id = %1 WHERE id = %2").arg(plan).arg(ids.at(0)));
        const qint64 car = soldVehicle(QStringLiteral("900"), QStringLiteral("0"), ids.at(1));
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET buyer_id = %1 WHERE id = %2").arg(ids.at(1)).arg(car));
        auto dm = deskModule();
        {
            TfrmEditBuyerCompanyCharges list(dm.get(), nullptr);
            ModalWatcher watcher(QMessageBox::Yes);
            RunWhenShown(watcher, list, [&] {
                const auto close = qScopeGuard([&list] { list.btnOk->click(); });
                // Without a vehicle there is nothing to recalculate, so both entries are off. This
                // window uses its own scope, so that it is gone before the next one opens.
                QVERIFY(!list.actRecalc->isEnabled() && !list.actEstRecalc->isEnabled());
            });
            list.Execute(int(ids.at(0)));
        }
        TfrmEditBuyerCompanyCharges list(dm.get(), nullptr);
        // The watcher begins by answering No, and the answer is changed in the middle of the
        // steps.
        ModalWatcher watcher(QMessageBox::No);
        bool finished = false;
        RunWhenShown(watcher, list, [&] {
            const auto close = qScopeGuard([&list] { list.btnOk->click(); });
            QVERIFY(list.actRecalc->isEnabled() && list.actEstRecalc->isEnabled());
            QCOMPARE(list.findChild<QPushButton *>(QStringLiteral("btnBFP_Recalc"))->text(), QStringLiteral("Recalc.BFP Charges"));
            // After the No the list is still empty, so the question comes before anything is
            // written.
            QVERIFY(!list.Recalculate(false));
            QCOMPARE(list.adsMaster->RecordCount(), 0);
            watcher.setAnswer(QMessageBox::Yes);
            QVERIFY2(list.Recalculate(false), qPrintable(list.TfrmEditGrid::LastMessage()));
            QCOMPARE(list.adsMaster->RecordCount(), 1);
            QCOMPARE(list.adsMaster->FieldByName(QStringLiteral("charge_name"))->AsString(), QStringLiteral("Buyer Admin"));
            // The footer has followed the new charge, so the list was read again and not just
            // added to.
            QCOMPARE(list.FooterTotal.toDecimalText(), QStringLiteral("45.00"));
            finished = true;
        });
        // The vehicle has to be set before Execute, which opens the list; this is the one
        // difference to the first window.
        list.InventoryId = car;
        list.Execute(int(ids.at(0)));
        QVERIFY(finished);
    }

    // The three fee edits open the editor in their own mode, and the vehicle's row is read again
    // whatever the editor answers (a cancelled editor may still follow a change made elsewhere).
    void deskFeeEditModes()
    {
        const QList<qint64> ids = buyerCompany(QStringLiteral("FEM"), 0, 1);
        const qint64 car = soldVehicle(QStringLiteral("900"), QStringLiteral("90"), ids.at(1));
        auto dm = deskModule();
        TfrmBuyerPayments desk(nullptr, dm.get());
        DeskWindows editors;
        // Each opening raises the fee by 1, as if another workstation changed it while the editor
        // stood open. The editor itself answers that nothing was saved, so a desk that believed
        // the answer would keep the old fee.
        editors.whileOpen = [&](qint64 inventoryId) {
            m_db->exec(
                QStringLiteral("UPDATE quendrix.pl_auction_inventory SET buyer_fee = buyer_fee + 1 WHERE inventory_id = %1")
                    .arg(inventoryId));
        };
        const qint64 other = soldVehicle(QStringLiteral("100"), QStringLiteral("0"), ids.at(1));
        openDesk(desk, ids.at(1));
        // Both vehicles selected: an edit reads its row again and keeps the selection, whose
        // sum follows the new fee.
        for (int row = 0; row < desk.adsUnpaid->RecordCount(); ++row)
            selectRow(desk.gridUnpaid, row);
        // 900 and 90 for the one vehicle and 100 for the other.
        QCOMPARE(desk.NetSelected().toDecimalText(), QStringLiteral("1090.00"));
        QVERIFY(desk.adsUnpaid->Locate(QStringLiteral("inventory_id"), car));
        QStringList said;
        connect(desk.StatusBar1, &QStatusBar::messageChanged, this, [&said](const QString &text) { said << text; });
        // All three entries work on the vehicle the list stands on. After three openings its fee
        // has gone from 90 to 93.
        for (QAction *edit : {desk.actEditSaleData, desk.DeskActions->actEditFees, desk.DeskActions->actEditDelivery})
            edit->trigger();
        QCOMPARE(editors.calls,
                 (QStringList{QStringLiteral("fees SALE %1").arg(car), QStringLiteral("fees FEES %1").arg(car),
                              QStringLiteral("fees DELIVERY %1").arg(car)}));
        // While the row is read again the status line names its stock number.
        const QString stock = desk.adsUnpaid->FieldByName(QStringLiteral("ctrl_num"))->AsString();
        QCOMPARE(said.count(QStringLiteral("Refreshing Stock # %1...").arg(stock)), 3);
        // The message after the first of these is empty, so the status line is cleared once the
        // row has been read.
        QCOMPARE(said.value(said.indexOf(QStringLiteral("Refreshing Stock # %1...").arg(stock)) + 1), QString());
        // The listening ends here; the list it writes to has been checked and later messages are
        // of no interest.
        disconnect(desk.StatusBar1, nullptr, this, nullptr);
        QCOMPARE(desk.adsUnpaid->FieldByName(QStringLiteral("inventory_id"))->AsInteger(), car);
        QCOMPARE(desk.adsUnpaid->FieldByName(QStringLiteral("buyer_fee"))->AsString(), QStringLiteral("93"));
        QCOMPARE(desk.SelectedCount(), 2);
        QCOMPARE(desk.NetSelected().toDecimalText(), QStringLiteral("1093.00"));
        // A vehicle reneged meanwhile leaves the list, and the selection is read afresh.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_auction_inventory SET is_sold = 0 WHERE inventory_id = %1").arg(other)));
        // The sale was taken off behind the desk's back, so its list still holds the vehicle and
        // can stand on it. The edit then reads the row again and finds it gone.
        QVERIFY(desk.adsUnpaid->Locate(QStringLiteral("inventory_id"), other));
        desk.DeskActions->actEditFees->trigger();
        QCOMPARE(desk.adsUnpaid->RecordCount(), 1);
        // With a row gone the old selection no longer fits the list, so none is kept, not even
        // that of the vehicle that stays.
        QCOMPARE(desk.SelectedCount(), 0);
        // "Edit Vehicle..." opens the car editor of the vehicle the list stands on.
        editors.calls.clear();
        desk.DeskActions->actEditVehicle->trigger();
        QCOMPARE(editors.calls, QStringList{QStringLiteral("car %1 mode 0").arg(car)});
    }

    // The renege entries follow the vehicle: the open twin while its vendor is neither billed nor
    // paid, else the restricted one (hidden with it when the restrictions hide it). Reneging a
    // billed vehicle asks the billed question first and takes the sale off; the no-sale twin
    // refuses a vehicle that carries the sale date of another auction and writes no no-sale date.
    void deskRenegeTwins()
    {
        const QList<qint64> ids = buyerCompany(QStringLiteral("RNG"), 0, 1);
        const qint64 open = soldVehicle(QStringLiteral("700"), QStringLiteral("70"), ids.at(1));
        const qint64 billed = soldVehicle(QStringLiteral("800"), QStringLiteral("80"), ids.at(1));
        // One statement prepares both vehicles: both get the auction, and the CASE gives a billing
        // date to the one alone. The other gets NULL from it and stays unbilled.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET auction_id = %1, vendor_billed_date = CASE WHEN id = %2 "
                                          "THEN sysdate() END WHERE id IN (%2, %3)")
                               .arg(m_auction)
                               .arg(billed)
                               .arg(open)));
        auto dm = deskModule();
        TfrmBuyerPayments desk(nullptr, dm.get());
        openDesk(desk, ids.at(1));
        TBuyerDeskActions &a = *desk.DeskActions;
        QVERIFY(desk.adsUnpaid->Locate(QStringLiteral("inventory_id"), open));
        // The menu entry and the action behind it are two objects. The entry is what the clerk
        // sees, and it takes its state from whichever twin fits the vehicle.
        QVERIFY(a.actUndoBuy->isEnabled() && a.mnuUndoBuy->isEnabled() && a.mnuUndoBuy->isVisible());
        QVERIFY(desk.adsUnpaid->Locate(QStringLiteral("inventory_id"), billed));
        QVERIFY(!a.actUndoBuy->isEnabled());
        // For the billed vehicle the plain twin is off and the restricted one is on, and the menu
        // entry stays usable through it.
        QVERIFY(a.actUndoBuyRestricted->isEnabled() && a.mnuUndoBuy->isEnabled() && a.mnuUndoBuyAndNoSale->isEnabled());
        for (QAction *restricted : {a.actUndoBuyRestricted, a.actUndoBuyAndNoSaleRestricted})
            restricted->setVisible(false); // as the security restrictions hide them
        // The entries are worked out anew here, since hiding an action does not by itself change
        // the menu entry that stands for it.
        a.UpdateActions();
        QVERIFY(!a.mnuUndoBuy->isVisible() && !a.mnuUndoBuyAndNoSale->isVisible());
        for (QAction *restricted : {a.actUndoBuyRestricted, a.actUndoBuyAndNoSaleRestricted})
            restricted->setVisible(true);
        a.UpdateActions();

        // Every question is answered with Yes, so the texts the watcher keeps show which questions
        // were asked.
        ModalWatcher watcher(QMessageBox::Yes);
        a.mnuUndoBuy->trigger();
        QVERIFY2(watcher.texts.join(QLatin1Char('\n')).contains(QLatin1String("Vendor has been BILLED")), qPrintable(watcher.texts.join(u'|')));
        QCOMPARE(value(QStringLiteral("SELECT nvl(is_sold, 0) || ' ' || nvl(buyer_id, 0) FROM quendrix.pl_auction_inventory "
                                      "WHERE inventory_id = %1").arg(billed)).toString(),
                 QStringLiteral("0 0"));
        QVERIFY(!desk.adsUnpaid->Locate(QStringLiteral("inventory_id"), billed));

        // The vehicle record follows a sale of another auction: clearing this bid leaves that
        // sale date, which refuses the no sale.
        const qint64 elsewhere = id(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date) VALUES (%1, 'A2', "
                                                   "trunc(sysdate()) - 7)").arg(m_pool));
        // The vehicle's own record now points to the auction of a week ago while the sale line is
        // still that of today's.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET auction_id = %1 WHERE id = %2").arg(elsewhere).arg(open)));
        QVERIFY(desk.adsUnpaid->Locate(QStringLiteral("inventory_id"), open));
        watcher.texts.clear();
        a.mnuUndoBuyAndNoSale->trigger();
        QVERIFY2(watcher.texts.join(QLatin1Char('\n')).contains(QLatin1String("This Vehicle Has Already Been SOLD On")),
                 qPrintable(watcher.texts.join(u'|')));
        // The sale itself has been taken off, which is the first half of the entry. The refusal
        // stops the second half, so no no-sale date is written.
        QCOMPARE(value(QStringLiteral("SELECT nvl(is_sold, 0) || ' ' || CASE WHEN no_sale_date IS NULL THEN 'no date' ELSE 'dated' END "
                                      "FROM quendrix.pl_auction_inventory WHERE inventory_id = %1").arg(open)).toString(),
                 QStringLiteral("0 no date"));
        QCOMPARE(desk.adsUnpaid->RecordCount(), 0);
    }

    // The calls tab: the seller's entry for a call that is "Yes", the buyer's for one that is
    // "Called"; "Decline All..." declines every call of the list (neither sold nor paid) and the
    // tab then counts none. The bar above the list offers the popup's entries as buttons, enabled
    // as the current call allows, and the clerk works the calls with them.
    void deskCallsAndDeclineAll()
    {
        const QList<qint64> ids = buyerCompany(QStringLiteral("CLS"), 0, 1);
        QList<qint64> cars;
        // The vehicles have bids but are not sold. One call is at the seller's side ("Yes") and
        // two are at the buyer's ("Called"), so both entries can be seen on and off.
        for (const char *state : {"Yes", "Called", "Called"}) {
            cars << id(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, action_pending) VALUES (%1, %2, 1)")
                           .arg(m_pool)
                           .arg(++m_stock));
            QVERIFY2(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, buyer_id, bid_amount, "
                                               "willcall) VALUES (%1, %2, %3, 900, '%4')")
                                    .arg(m_auction)
                                    .arg(cars.last())
                                    .arg(ids.at(1))
                                    .arg(QLatin1String(state))),
                     qPrintable(m_db->error()));
        }
        DeskWindows editors;
        auto dm = deskModule();
        TfrmBuyerPayments desk(nullptr, dm.get());
        openDesk(desk, ids.at(1));
        TBuyerDeskActions &a = *desk.DeskActions;
        QCOMPARE(desk.pgsBuyer->tabText(1), QStringLiteral("Calls (3)"));
        desk.resize(1280, 800);
        desk.show();
        desk.pgsBuyer->setCurrentIndex(1);
        auto *bar = desk.findChild<QToolBar *>(QStringLiteral("tbCalls"));
        QVERIFY(bar && bar->isVisible());
        SaveWindowShotsAtScreenSizes(desk, "buyerdesk_calls");
        // The texts of the bar and of the popup are compared in order, without their separators.
        // An entry added to just one of them makes the test fail.
        QStringList onBar;
        for (QAction *action : bar->actions())
            if (!action->isSeparator())
                onBar << action->text();
        QStringList inPopup;
        for (QAction *action : a.popCalls->actions())
            if (!action->isSeparator())
                inPopup << action->text();
        QCOMPARE(onBar, inPopup);
        // The button is found through its action. The result is null when the bar does not hold
        // the action, which the next check looks at.
        const auto button = [bar](QAction *action) { return qobject_cast<QToolButton *>(bar->widgetForAction(action)); };
        QVERIFY(button(a.actWillCallBuyer) && button(a.actWillCallBuyer)->isVisible());
        QVERIFY(desk.adsWillCalls->Locate(QStringLiteral("inventory_id"), cars.at(0)));
        // A call at "Yes" is the seller's to answer, so his entry is on and the buyer's is off.
        // The buttons follow as the list moves to another vehicle.
        QVERIFY(button(a.actWillCallSeller)->isEnabled() && !button(a.actWillCallBuyer)->isEnabled());
        QVERIFY(desk.adsWillCalls->Locate(QStringLiteral("inventory_id"), cars.at(1)));
        QVERIFY(!button(a.actWillCallSeller)->isEnabled() && button(a.actWillCallBuyer)->isEnabled());
        QTest::mouseClick(button(a.actWillCallBuyer), Qt::LeftButton);
        QCOMPARE(editors.calls, QStringList{QStringLiteral("call BUYER %1").arg(cars.at(1))});

        ModalWatcher watcher(QMessageBox::Yes);
        QTest::mouseClick(button(a.actDeclineAll), Qt::LeftButton);
        // One question for the whole list and not one for each vehicle.
        QCOMPARE(watcher.texts.size(), 1); // the one question, no error
        QCOMPARE(desk.pgsBuyer->tabText(1), QStringLiteral("Calls (0)"));
        // The call that stood at "Yes" ends as "Called" and "Declined" like the others, so the
        // decline brings all three to the same state.
        QCOMPARE(count(QStringLiteral("pl_auction_inventory WHERE inventory_id IN (%1, %2, %3) AND willcall = 'Called' AND "
                                      "willcall_choice = 'Declined' AND nvl(is_sold, 0) = 0 AND nvl(is_paid, 0) = 0")
                           .arg(cars.at(0))
                           .arg(cars.at(1))
                           .arg(cars.at(2))),
                 3);
        // With no calls left there is nothing to decline, and the button has noticed without the
        // list being moved.
        QVERIFY(!button(a.actDeclineAll)->isEnabled());
    }

    // Money the desk paid out on an earlier day (cash the buyer took from its account) went out
    // that day: "Delete Current Receipt..." of that receipt is refused for a clerk and for an
    // administrator alike, naming the payment and the day and saying to take the money back in,
    // and that day's money out stays. A take of today is deleted as before (the money taken back).
    void deskKeepsAnEarlierDaysPayout_data()
    {
        // The three rows separate the two questions: who asks, and how old the payout is. Being an
        // administrator does not help with an old one, and a clerk may undo today's.
        QTest::addColumn<bool>("admin");
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<bool>("refused");
        QTest::newRow("clerk, yesterday's take") << false << 1 << true;
        QTest::newRow("administrator, last week's take") << true << 7 << true;
        QTest::newRow("clerk, today's take") << false << 0 << false;
    }
    void deskKeepsAnEarlierDaysPayout()
    {
        QFETCH(bool, admin);
        QFETCH(int, daysAgo);
        QFETCH(bool, refused);
        // The counter lives through all data rows, so each gets a company of its own, "TK1" and so
        // on.
        static int takers = 0;
        const QList<qint64> ids = buyerCompany(QStringLiteral("TK%1").arg(++takers), 0, 1);
        // The payout is made through the server's own routines, so the receipt and its payment are
        // those of a real one. The limit comes first, since the 300 are taken on the company's
        // account.
        QCOMPARE(call(m_clerk, QStringLiteral("SELECT quendrix.pl_buyer_set_credit_limit(%1, 1000)").arg(ids.at(0))), QStringList{QStringLiteral("1")});
        QCOMPARE(call(m_clerk, QStringLiteral("SELECT quendrix.pl_buyer_change_on_account(%1, 300, 1, 'cash for the weekend')").arg(ids.at(0))),
                 QStringList{QStringLiteral("1")});
        const qint64 take = value(QStringLiteral("SELECT max(id) FROM quendrix.pl_buyer_payment_receipt WHERE buyer_company_id = %1").arg(ids.at(0)))
                                .toLongLong();
        // Both rows are dated back together, the receipt by its own id and the payment by the
        // receipt it is on. With just one of them moved the day of the payout would be unclear.
        for (const char *table : {"pl_buyer_payment_receipt", "pl_buyer_payment"})
            QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.%1 SET the_date = trunc(sysdate()) - %2 WHERE %3 = %4")
                                   .arg(QLatin1String(table))
                                   .arg(daysAgo)
                                   .arg(QLatin1String(qstrcmp(table, "pl_buyer_payment") == 0 ? "receipt_id" : "id"))
                                   .arg(take)));
        // The sum is the whole pool's for that day and may hold other tests' money, so it is
        // compared with itself before and after rather than with 300.
        const QString outThatDay = QStringLiteral("SELECT coalesce(sum(amount), 0)::numeric(14, 2)::text FROM quendrix.v_pl_out_payment "
                                                  "WHERE pool_id = %1 "
                                                  "AND trunc(the_date) = trunc(sysdate()) - %2").arg(m_pool).arg(daysAgo);
        const QString before = value(outThatDay).toString();
        std::optional<QSqlDatabase> session;
        // The administrator has a session with a database role of its own, so the refusal is
        // checked on the server for that role as well.
        if (admin)
            session = m_db->openSession(QStringLiteral("desk admin %1").arg(daysAgo), QStringLiteral("zelto_session_admin"), m_pool, true);
        auto dm = deskModule(session);
        TfrmBuyerPayments desk(nullptr, dm.get());
        ModalWatcher watcher(QMessageBox::Yes);
        openDesk(desk, ids.at(1));
        desk.pgsBuyer->setCurrentIndex(2);
        desk.resize(1024, 768);
        desk.show();
        QVERIFY(QTest::qWaitForWindowExposed(&desk));
        // The row is chosen with a click, for which the window has to be on the screen.
        QVERIFY(clickGridRow(desk.grdReceipts, QStringLiteral("id"), take));
        QVERIFY(desk.ReceiptUpkeep->popReceipts->actions().contains(desk.actDeleteReceipt));
        // Which of the two delete entries is on depends on the receipt's age and the user. Either
        // leads to the same question and the same server routine, so the test takes the one that
        // is on.
        QVERIFY(desk.actDeleteReceipt->isEnabled() || desk.ReceiptUpkeep->actDeleteReceiptRestricted->isEnabled());
        (desk.actDeleteReceipt->isEnabled() ? desk.actDeleteReceipt : desk.ReceiptUpkeep->actDeleteReceiptRestricted)->trigger();
        const QString day = value(QStringLiteral("SELECT to_char(trunc(sysdate()) - %1, 'DD-MON-YYYY')").arg(daysAgo)).toString();
        QStringList expected{QStringLiteral("Do You Want To Delete Selected Buyer Payment Receipt and To Open All Positions Closed By This Document?")};
        // The server's refusal is the second text. Without it the question has to be the only one,
        // so an unexpected message fails the row too.
        if (refused)
            expected << QStringLiteral("A problem was encountered during this action: The cash payment of this receipt went out on %1: take the "
                                       "money back in with a new payment of today instead of deleting the receipt.")
                            .arg(day);
        QCOMPARE(watcher.texts, expected);
        QCOMPARE(count(QStringLiteral("pl_buyer_payment_receipt WHERE id = %1").arg(take)), refused ? 1 : 0);
        // A deleted payout of today is no longer counted as going out, so the day's sum is 300
        // less. The sum is worked out on the server to have the same two decimals.
        QCOMPARE(value(outThatDay).toString(),
                 refused ? before : value(QStringLiteral("SELECT (%1 - 300)::numeric(14, 2)::text").arg(before)).toString());
    }

    // Which receipts the plain delete and the redates offer: today's, empty ones, and any but an
    // incomplete simple one to a privileged user; the restricted delete offers every receipt.
    // The server keeps the same rule for a session denied the restricted delete and records the
    // deletions it makes; another pool's session deletes nothing.
    void deskReceiptDeleteEnabling()
    {
        const QList<qint64> ids = buyerCompany(QStringLiteral("DEL"), 0, 1);
        // The arguments are the receipt's age in days, its done flag, its complex mark and whether
        // it holds a vehicle and a payment. These are what the plain delete goes by.
        const auto make = [&](int daysAgo, int done, int complex, bool holding) {
            const qint64 r = id(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment_receipt (pool_id, buyer_id, buyer_company_id, complex, "
                                               "receipt_done, the_date) VALUES (%1, %2, %3, %4, %5, trunc(sysdate()) - %6)")
                                    .arg(m_pool)
                                    .arg(ids.at(1))
                                    .arg(ids.at(0))
                                    .arg(complex)
                                    .arg(done)
                                    .arg(daysAgo));
            if (holding) {
                const qint64 car = soldVehicle(QStringLiteral("100"), QStringLiteral("0"), ids.at(1));
                // The vehicle is put on the receipt directly and not by a posting, because
                // receipts of these ages and states could not be made by one. The vehicle's own
                // record is left as it is.
                m_db->exec(QStringLiteral("UPDATE quendrix.pl_auction_inventory SET is_paid = 1, receipt_id = %1 WHERE inventory_id = %2").arg(r).arg(car));
                m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (receipt_id, pool_id, payment_type_id, amount, complex, "
                                          "outgoing) VALUES (%1, %2, 1, 100, 0, 0)").arg(r).arg(m_pool));
            }
            return r;
        };
        struct Case
        {
            const char *what;
            qint64 receipt;
            bool plain;           // for an ordinary user
            bool plainPrivileged; // for a privileged one
        };
        // The receipts are made in this order, and the server checks below use the first three by
        // position. The fourth is refused to both kinds of user: it is simple and not complete,
        // whatever its date.
        const QList<Case> cases = {
            {"an earlier day's with a vehicle and a payment", make(1, 1, 0, true), false, true},
            {"an earlier day's without vehicles and payments", make(1, 1, 0, false), true, true},
            {"today's", make(0, 1, 0, true), true, true},
            {"an incomplete simple one of today", make(0, 0, 0, true), false, false},
            {"an earlier day's complex one", make(3, 0, 2, true), false, true},
        };
        for (const bool privileged : {false, true}) {
            auto dm = deskModule();
            // The session is copied, changed and given back. The database connection stays the
            // clerk's, so the desk's own rule is what differs here and not the server's.
            TSession session = dm->Session;
            session.IsAdmin = privileged;
            dm->SetSession(session);
            TfrmBuyerPayments desk(nullptr, dm.get());
            openDesk(desk, ids.at(1));
            desk.pgsBuyer->setCurrentIndex(2);
            for (const Case &c : cases) {
                const QByteArray what = QByteArray(c.what) + (privileged ? " (privileged)" : "");
                QVERIFY2(desk.adsBuyerReceipts->Locate(QStringLiteral("id"), c.receipt), what.constData());
                QVERIFY2(desk.actDeleteReceipt->isEnabled() == (privileged ? c.plainPrivileged : c.plain), what.constData());
                // Changing a receipt's date follows the same rule as the plain delete. The
                // restricted delete below is on for all of them.
                QVERIFY2(desk.ReceiptUpkeep->actRedateToToday->isEnabled() == desk.actDeleteReceipt->isEnabled(), what.constData());
                QVERIFY2(desk.ReceiptUpkeep->actDeleteReceiptRestricted->isEnabled(), what.constData());
            }
        }

        const QString deleting = QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.delete_buyer_payment_type_2(%1)");
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.app_security (appid, userid, form, control, value) "
                                          "SELECT min(id), 1, 'frmBuyerPayments', 'actDeleteReceiptRestricted', 3 FROM quendrix.apps")));
        // The rule would bind later tests as well, so it is taken away even when a check in
        // between fails.
        auto allowAgain = qScopeGuard([this] {
            m_db->exec(QStringLiteral("DELETE FROM quendrix.app_security WHERE control = 'actDeleteReceiptRestricted'"));
        });
        QCOMPARE(call(m_hostile, deleting.arg(cases.at(0).receipt)), QStringList{QStringLiteral("There is no such buyer receipt.")});
        // A cashier (user 12 of role 1) whom the role denies the restricted delete.
        const auto cashierAnswers = [this](qint64 receipt, const QString &expected) {
            // The block raises an error when the answer is not the expected one, so an empty
            // result means it matched. A block that raises nothing is not rolled back, so a
            // deletion asked for here really happens. IS DISTINCT FROM also catches a NULL answer.
            return m_db->execAsSession(m_pool, 12, QStringLiteral("cashier"), false,
                                       QStringLiteral("DO $$ DECLARE r text; BEGIN SELECT oresult INTO r FROM "
                                                      "pkg_pl_complex_payment.delete_buyer_payment_type_2(%1); IF r IS DISTINCT FROM '%2' "
                                                      "THEN RAISE EXCEPTION 'answered: %', r; END IF; END $$")
                                           .arg(receipt)
                                           .arg(expected));
        };
        QCOMPARE(cashierAnswers(cases.at(0).receipt, QStringLiteral("Only receipts of today or without vehicles and payments may be deleted.")),
                 QString());
        // The receipt of an earlier day that holds nothing may be deleted by the same cashier, who
        // was just refused the one with a vehicle and a payment.
        QCOMPARE(cashierAnswers(cases.at(1).receipt, QString()), QString());
        // The guard is let go because the rule has to be removed now: the deletion below is the
        // restricted one and needs it gone.
        allowAgain.dismiss();
        m_db->exec(QStringLiteral("DELETE FROM quendrix.app_security WHERE control = 'actDeleteReceiptRestricted'"));
        QCOMPARE(call(m_clerk, deleting.arg(cases.at(0).receipt)), QStringList{QString()});
        QCOMPARE(count(QStringLiteral("pl_buyer_payment_receipt WHERE id IN (%1, %2)").arg(cases.at(0).receipt).arg(cases.at(1).receipt)), 0);
        // Two events for the two deletions that went through. The refused attempts on the first
        // receipt left none, or there would be more.
        QCOMPARE(count(QStringLiteral("pl_exception_event WHERE event_type = 'DELETE_BUYERPAYMENT' AND object_id IN (%1, %2)")
                           .arg(cases.at(0).receipt)
                           .arg(cases.at(1).receipt)),
                 2);
        QCOMPARE(count(QStringLiteral("pl_buyer_payment_receipt WHERE id = %1").arg(cases.at(2).receipt)), 1);
    }

    // The receipt's vehicles show each fee and their total beside the sale amount.
    void deskReceiptVehiclesShowTheirFees()
    {
        const QList<qint64> ids = buyerCompany(QStringLiteral("RVF"), 0, 1);
        const qint64 r = id(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment_receipt (pool_id, buyer_id, buyer_company_id, complex, "
                                           "receipt_done, the_date) VALUES (%1, %2, %3, 0, 1, trunc(sysdate()))")
                                .arg(m_pool)
                                .arg(ids.at(1))
                                .arg(ids.at(0)));
        const qint64 car = soldVehicle(QStringLiteral("1000"), QStringLiteral("100"), ids.at(1));
        // The storage fee is added to the buyer fee of 100, so the fees are 125.50 and the total
        // with the sale of 1000 is 1,125.50. The title fee is not set.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_auction_inventory SET storage_fee = 25.50, is_paid = 1, receipt_id = %1 "
                                          "WHERE inventory_id = %2").arg(r).arg(car)));
        auto dm = deskModule();
        TfrmBuyerPayments desk(nullptr, dm.get());
        openDesk(desk, ids.at(1));
        desk.show();
        ClickTab(desk.pgsBuyer, desk.pgsBuyer->widget(2));
        QVERIFY(desk.adsBuyerReceipts->Locate(QStringLiteral("id"), r));
        QVERIFY(desk.adsReceiptCars->Locate(QStringLiteral("inventory_id"), car));
        QStringList shown;
        // Each shown cell is read as the clerk sees it, title and formatted text, after a check
        // that its column exists and is not hidden. The fee that is not set shows as empty and not
        // as 0.00.
        for (const char *field : {"sale_amount", "buyer_fee", "storage_fee", "title_fee", "total_fees", "total_amount"}) {
            const int column = desk.grdReceiptCars->ColumnOfField(QLatin1String(field));
            QVERIFY2(column >= 0 && !desk.grdReceiptCars->isColumnHidden(column), field);
            shown << desk.grdReceiptCars->model()->headerData(column, Qt::Horizontal).toString() + u'='
                         + desk.grdReceiptCars->model()->index(desk.adsReceiptCars->RecNo() - 1, column).data().toString();
        }
        QCOMPARE(shown, (QStringList{"$Sale Amount=1,000.00", "Buyer Fee=100.00", "Storage Fee=25.50", "Title Fee=", "$Total Fees=125.50",
                                     "$Total Amount=1,125.50"}));
        desk.hide();
    }

    // A receipt vehicle's reject fee is said generated only once the server made it (a buyer plan
    // without a reject charge refuses it with the reason); a vehicle taken out to the A/R leaves
    // an open prepaid of its total in the desk's list, and the receipt's last vehicle then stays.
    void deskReceiptVehicleActions()
    {
        const QList<qint64> ids = buyerCompany(QStringLiteral("RJF"), 0, 1);
        const qint64 r = id(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment_receipt (pool_id, buyer_id, buyer_company_id, complex, "
                                           "receipt_done, the_date) VALUES (%1, %2, %3, 0, 1, trunc(sysdate()) - 2)")
                                .arg(m_pool)
                                .arg(ids.at(1))
                                .arg(ids.at(0)));
        QList<qint64> cars;
        // Two vehicles of 4000 each stand on a receipt with one check of 8000. Two are needed,
        // since the last one may not be taken out.
        for (int i = 0; i < 2; ++i) {
            cars << soldVehicle(QStringLiteral("4000"), QStringLiteral("0"), ids.at(1));
            m_db->exec(QStringLiteral("UPDATE quendrix.pl_auction_inventory SET is_paid = 1, receipt_id = %1 WHERE inventory_id = %2").arg(r).arg(cars.last()));
        }
        checkOnReceipt(r, QStringLiteral("8000"), QStringLiteral("5561"), ids);
        auto dm = deskModule();
        TfrmBuyerPayments desk(nullptr, dm.get());
        openDesk(desk, ids.at(1));
        desk.pgsBuyer->setCurrentIndex(2);
        QVERIFY(desk.adsBuyerReceipts->Locate(QStringLiteral("id"), r));
        QVERIFY(desk.adsReceiptCars->Locate(QStringLiteral("inventory_id"), cars.at(0)));
        TBuyerReceiptUpkeep &upkeep = *desk.ReceiptUpkeep;
        QVERIFY(upkeep.actRemoveCarFromReceiptOnAR->isEnabled() && upkeep.actGenerateRejectFee25->isEnabled());
        // The pictures are made just when the environment asks for them, and the checks after them
        // do not depend on it.
        if (!qEnvironmentVariableIsEmpty("ZELTO_SHOTS")) {
            desk.show();
            QVERIFY(QTest::qWaitForWindowExposed(&desk));
            SaveWindowShot(desk, "buyer_desk_receipts");
            for (QMenu *menu : {upkeep.popReceipts, upkeep.popReceiptCars, desk.DeskActions->popUnpaid, desk.DeskActions->popCalls,
                                desk.DeskActions->btnPrintSold->menu()}) {
                menu->popup(desk.mapToGlobal(QPoint(40, 40)));
                QVERIFY(QTest::qWaitForWindowExposed(menu));
                SaveWindowShot(*menu, qPrintable(QStringLiteral("buyer_desk_") + menu->objectName()));
                menu->hide();
            }
            desk.hide();
        }

        ModalWatcher watcher(QMessageBox::Yes);
        const QString charges = QStringLiteral("pl_company_charges WHERE inventory_id = %1").arg(cars.at(0));
        // The buyer plan has no reject charge yet: the fee comes without a name.
        upkeep.actGenerateRejectFee25->trigger();
        // The fee is a quarter of the sale amount: 25 percent of 4000 is 1000.
        QVERIFY2(watcher.texts.join(u'|').contains(QLatin1String("Reject Fee For Selected Vehicle Is Generated!")), qPrintable(watcher.texts.join(u'|')));
        // The charges of the vehicle in the order they were made, with a dash for one without a
        // name.
        const QString fees = QStringLiteral("SELECT string_agg(coalesce(charge_name, '-') || ' ' || amount, ',' ORDER BY id) FROM quendrix.") + charges;
        QCOMPARE(value(fees).toString(), QStringLiteral("- 1000.00"));
        // Now the plan named "BUYER" gets a charge called "REJECT FEE", and the next fee takes its
        // name from there. The first fee stays as it was, so there are two.
        const qint64 plan = id(QStringLiteral("INSERT INTO quendrix.pl_fp (vendor_domain_id, plan_code, plan_name) SELECT vendor_domain_id, "
                                              "'BUYER', 'Buyer plan' FROM quendrix.pl_pool WHERE id = %1").arg(m_pool));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_fp_charge (fp_id, chargename) VALUES (%1, 'REJECT FEE')").arg(plan)));
        watcher.texts.clear();
        // Making the fee has read the lists again, so the desk is placed on the vehicle once more.
        QVERIFY(desk.adsReceiptCars->Locate(QStringLiteral("inventory_id"), cars.at(0)));
        upkeep.actGenerateRejectFee25->trigger();
        QVERIFY2(watcher.texts.join(u'|').contains(QLatin1String("Reject Fee For Selected Vehicle Is Generated!")), qPrintable(watcher.texts.join(u'|')));
        QCOMPARE(value(fees).toString(), QStringLiteral("- 1000.00,REJECT FEE 1000.00"));
        QCOMPARE(desk.adsBuyerARCharges->RecordCount(), 2);

        // This answers in place of the question about the kind of funds, so that no window opens
        // for it.
        upkeep.AskFundsType = [] { return std::optional<int>(1); };
        QVERIFY(desk.adsReceiptCars->Locate(QStringLiteral("inventory_id"), cars.at(0)));
        upkeep.actRemoveCarFromReceiptOnAR->trigger();
        // Just the sale line's part is compared, paid flag and receipt, as these two are what took
        // the vehicle off.
        QCOMPARE(paidState(cars.at(0)).left(4), QStringLiteral("0 0 "));
        QVERIFY(desk.adsBuyerPayments->Locate(QStringLiteral("inventory_id"), cars.at(0)));
        // The vehicle's total of 4000 comes back as an open prepaid tied to the vehicle. The money
        // was taken on the receipt and must not get lost when the vehicle leaves it.
        QCOMPARE(desk.adsBuyerPayments->FieldByName(QStringLiteral("amount"))->AsMoney(), Money::parse(QStringLiteral("4000")).value());
        QCOMPARE(desk.adsReceiptCars->RecordCount(), 1);
        // One vehicle is left on the receipt, so both ways of taking a vehicle out are now off.
        QVERIFY(!upkeep.actRemoveCarFromReceiptOnAR->isEnabled() && !upkeep.actRemoveCarFromReceiptOnAccount->isEnabled());
        // Reopened at the same receipt.
        QCOMPARE(desk.adsBuyerReceipts->FieldByName(QStringLiteral("id"))->AsInteger(), r);
    }

    // A receipt's details keep apart the payments taken on it, the buyer's earlier payments (A/R
    // prepaids) it used and the A/R charges it closed. A receipt of an earlier day that only used
    // a prepaid is not an empty one: the plain delete stays off, as the server refuses it.
    void deskReceiptDetails()
    {
        const QList<qint64> ids = buyerCompany(QStringLiteral("RDT"), 0, 1);
        // Both receipts are complete ones of kind 2 and differ in their date alone.
        const auto receiptOf = [&](int daysAgo) {
            return id(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment_receipt (pool_id, buyer_id, buyer_company_id, complex, "
                                     "receipt_done, the_date) VALUES (%1, %2, %3, 2, 1, trunc(sysdate()) - %4)")
                          .arg(m_pool)
                          .arg(ids.at(1))
                          .arg(ids.at(0))
                          .arg(daysAgo));
        };
        const qint64 r = receiptOf(0);
        const qint64 car = soldVehicle(QStringLiteral("1000"), QStringLiteral("0"), ids.at(1));
        // The number is copied now, because the counter moves on with the next vehicle.
        const int stock = m_stock;
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_auction_inventory SET is_paid = 1, receipt_id = %1 WHERE inventory_id = %2").arg(r).arg(car));
        // The amounts fit together: the vehicle's 1000 and the charge of 150 less the prepaid of
        // 300 leave the 850 of the check.
        checkOnReceipt(r, QStringLiteral("850"), QStringLiteral("7001"), ids);
        const qint64 used = companyPrepaid(ids.at(0), ids.at(1), QStringLiteral("300"), car);
        const qint64 closed = companyCharge(ids.at(0), QStringLiteral("150"), car);
        // The prepaid is attached by its receipt id alone and keeps its complex mark. That mark is
        // how the desk tells a payment that was used from one that was taken.
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_buyer_payment SET receipt_id = %1 WHERE id = %2").arg(r).arg(used));
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_company_charges SET receipt_id = %1 WHERE id = %2").arg(r).arg(closed));
        // The second receipt has neither a vehicle nor a payment of its own, just a prepaid of 40
        // that it used.
        const qint64 old = receiptOf(2);
        const qint64 oldPrepaid = companyPrepaid(ids.at(0), ids.at(1), QStringLiteral("40"), 0);
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_buyer_payment SET receipt_id = %1 WHERE id = %2").arg(old).arg(oldPrepaid));

        auto dm = deskModule();
        TfrmBuyerPayments desk(nullptr, dm.get());
        openDesk(desk, ids.at(1));
        desk.pgsBuyer->setCurrentIndex(2);
        QVERIFY(desk.adsBuyerReceipts->Locate(QStringLiteral("id"), r));
        // "what amount" of each row.
        const auto rows = [](TAstaClientDataSet *list, const char *what) {
            QStringList texts;
            // The loop ends at once for a list that is not open, and an amount that cannot be read
            // counts as 0, so a wrong list shows in the comparison.
            for (int row = 0; list->Active() && row < list->RecordCount(); ++row)
                texts << list->CellValue(row, list->FieldByName(QLatin1String(what))->Index()).toString() + u' '
                             + Money::fromVariant(list->CellValue(row, list->FieldByName(QStringLiteral("amount"))->Index()))
                                   .value_or(Money())
                                   .toDecimalText();
            return texts.join(u',');
        };
        QCOMPARE(rows(desk.adsReceiptPayments, "doc_number"), QStringLiteral("7001 850.00"));
        QCOMPARE(rows(desk.adsReceiptARPayments, "ctrl_num"), QStringLiteral("%1 300.00").arg(stock));
        QCOMPARE(rows(desk.adsReceiptARCharges, "charge_name"), QStringLiteral("Storage 150.00"));
        QVERIFY(desk.adsBuyerReceipts->Locate(QStringLiteral("id"), old));
        QCOMPARE(desk.adsReceiptPayments->RecordCount(), 0);
        QCOMPARE(desk.adsReceiptARPayments->RecordCount(), 1);
        // The used prepaid makes the receipt a holding one. Were it taken for empty, the plain
        // delete would be on and the server would then refuse it.
        QVERIFY(!desk.actDeleteReceipt->isEnabled() && desk.ReceiptUpkeep->actDeleteReceiptRestricted->isEnabled());
    }

    // "Get Floor Plans Data...": per floor plan company, what it financed today for any bidder of
    // the company and has not paid the yard yet, in this pool only; a buyer refused floor plan
    // payments has nothing to look up, at the desk or in the receipt editor.
    void deskFloorPlanData()
    {
        const QList<qint64> ids = buyerCompany(QStringLiteral("FPD"), 0, 2);
        const QList<qint64> stranger = buyerCompany(QStringLiteral("FPX"), 0, 1);
        // A second floor plan company shows that the result is kept company by company.
        const qint64 credit = id(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, company_type_id) SELECT "
                                                "vendor_domain_id, 'AC', 'Auto Credit', 9 FROM quendrix.pl_pool WHERE id = %1").arg(m_pool));
        struct Financed
        {
            int pool;
            qint64 bidder, plan;
            const char *amount, *paid, *planPaid;
        };
        // Two rows count for the first floor plan company, 1000.50 and 499.50, which makes
        // 1500.00. Each row after the credit company's differs from a counted one in a single
        // point, so a condition that is left out shows up in the sum.
        const Financed cars[] = {
            {m_pool, ids.at(1), m_floorPlan, "1000.50", "sysdate()", "null"},          // counted
            {m_pool, ids.at(2), m_floorPlan, "499.50", "sysdate()", "null"},           // another bidder of the company
            {m_pool, ids.at(1), credit, "700", "sysdate()", "null"},                   // the other floor plan company
            {m_pool, ids.at(1), m_floorPlan, "300", "sysdate() - 1", "null"},          // paid yesterday
            {m_pool, ids.at(1), m_floorPlan, "200", "sysdate()", "trunc(sysdate())"},  // the floor plan company paid already
            {m_pool, ids.at(1), 0, "250", "sysdate()", "null"},                        // no floor plan
            {m_pool, stranger.at(1), m_floorPlan, "400", "sysdate()", "null"},         // another company's bidder
            {m_other, ids.at(1), m_floorPlan, "800", "sysdate()", "null"},             // another pool
        };
        // The date columns go in as SQL and not as values, which is why the rows can hold
        // "sysdate() - 1" and "null". A floor plan of 0 is stored as NULL.
        for (const Financed &c : cars)
            QVERIFY2(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, buyer_id, fp_company_id, fp_amount, "
                                               "paid_date, fp_paid_date) VALUES (%1, %2, %3, nullif(%4, 0), %5, %6, %7)")
                                    .arg(c.pool)
                                    .arg(++m_stock)
                                    .arg(c.bidder)
                                    .arg(c.plan)
                                    .arg(QLatin1String(c.amount), QLatin1String(c.paid), QLatin1String(c.planPaid))),
                     qPrintable(m_db->error()));

        auto dm = deskModule();
        TfrmBuyerPayments desk(nullptr, dm.get());
        openDesk(desk, ids.at(1));
        TBuyerDeskActions &a = *desk.DeskActions;
        a.UpdateActions();
        QVERIFY(a.actGetFloorPlanData->isEnabled());
        QVERIFY(a.btnBuyerCompany->menu()->actions().contains(a.actGetFloorPlanData));
        // The company's drop-down is in the Buyer Info box, at hand on every tab, and offers the
        // company's statement too.
        QCOMPARE(a.btnBuyerCompany->parentWidget()->objectName(), QStringLiteral("gbBuyerInfo"));
        QVERIFY(a.btnBuyerCompany->menu()->actions().contains(a.actBuyerStatement));
        desk.pgsBuyer->setCurrentIndex(1);
        QVERIFY(a.btnBuyerCompany->isVisibleTo(&desk));
        desk.pgsBuyer->setCurrentIndex(0);
        ModalWatcher watcher;
        QStringList shown;
        // The title is noted first, then the visible columns from left to right as they are shown,
        // which need not be the order in the data.
        watcher.onDialog = [&shown](QWidget *dialog) {
            shown << dialog->windowTitle();
            auto *grid = dialog->findChild<TDBGrid *>(QStringLiteral("grdLookup"));
            for (int visual = 0; grid && visual < grid->horizontalHeader()->count(); ++visual)
                if (const int c = grid->horizontalHeader()->logicalIndex(visual); !grid->isColumnHidden(c))
                    shown << grid->model()->headerData(c, Qt::Horizontal).toString();
            SaveWindowShot(*dialog, "buyer_desk_floor_plan_data");
            qobject_cast<QDialog *>(dialog)->reject();
        };
        a.actGetFloorPlanData->trigger();
        QCOMPARE(shown, (QStringList{QStringLiteral("Floor Plan Data"), QStringLiteral("Paid Date"), QStringLiteral("Company #"),
                                     QStringLiteral("Floor Plan Company Name"), QStringLiteral("Amount")}));
        // The data set is still open after the window was left, so its rows can be read here. They
        // come ordered by the company's code.
        QStringList rows;
        for (desk.adsFloorPlanData->First(); !desk.adsFloorPlanData->Eof(); desk.adsFloorPlanData->Next())
            rows << QStringLiteral("%1 %2 %3 %4")
                        .arg(desk.adsFloorPlanData->FieldByName(QStringLiteral("code"))->AsString(),
                             desk.adsFloorPlanData->FieldByName(QStringLiteral("name"))->AsString(),
                             desk.adsFloorPlanData->FieldByName(QStringLiteral("amount"))->AsMoney().toDecimalText(),
                             desk.adsFloorPlanData->FieldByName(QStringLiteral("paid_date"))->AsDateTime().date() == QDate::currentDate()
                                 ? QStringLiteral("today")
                                 : QStringLiteral("not today"));
        QCOMPARE(rows, (QStringList{QStringLiteral("AC Auto Credit 700.00 today"), QStringLiteral("FP Plan Finance 1500.00 today")}));
        // A session of another pool that names this pool and company reads none of its vehicles.
        QCOMPARE(call(m_hostile, QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE pool_id = %1 AND buyer_id IN (%2, %3)")
                                     .arg(m_pool)
                                     .arg(ids.at(1))
                                     .arg(ids.at(2))),
                 QStringList{QStringLiteral("0")});

        // The receipt editor offers the same look-up, and neither does once floor plans are refused.
        TfrmEditReceipt editor(nullptr, dm.get());
        // In the editor the look-up is a function the desk gives it. A stand-alone editor gets one
        // here that notes the call.
        editor.ShowFloorPlanData = [&shown] { shown = {QStringLiteral("asked")}; };
        editor.PrepareData();
        editor.LoadData();
        QVERIFY(editor.btnGetFloorPlanData->isEnabled());
        editor.btnGetFloorPlanData->click();
        QCOMPARE(shown, QStringList{QStringLiteral("asked")});
        // The flag refuses type 10 for this bidder alone. The desk has to be opened again to read
        // it, and the editor is told through its list of blocked types.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_orgbox SET no_10 = 1 WHERE id = %1").arg(ids.at(1))));
        openDesk(desk, ids.at(1));
        a.UpdateActions();
        QVERIFY(!a.actGetFloorPlanData->isEnabled());
        editor.BlockedTypes = {10};
        editor.PrepareData();
        editor.LoadData();
        QVERIFY(!editor.btnGetFloorPlanData->isEnabled());
    }

    // The buyer's unpaid vehicles in the other pools of the buyer domain, which the session's own
    // reads cannot see: every bidder's of the company, with their count and sums under the list;
    // a public buyers company's bidder its own only; a paid one, another company's and a session
    // of another domain get none.
    void deskOtherPoolsUnpaidVehicles()
    {
        const QList<qint64> ids = buyerCompany(QStringLiteral("OPL"), 0, 2);
        const QList<qint64> stranger = buyerCompany(QStringLiteral("OPX"), 0, 1);
        // The sister pool takes both domains from the test pool, which is what makes its vehicles
        // belong to the same buyers.
        const qint64 sister = id(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, short_name, buyer_domain_id, vendor_domain_id) "
                                                "SELECT 'PS2', 'Sister Pool', 'SIS', buyer_domain_id, vendor_domain_id FROM quendrix.pl_pool "
                                                "WHERE id = %1").arg(m_pool));
        // Every vehicle has the same amounts, 2000 and fees of 100 and 25.50, so the sums tell how
        // many were counted. The date is given as SQL, "null" for an unpaid one.
        const auto boughtThere = [&](qint64 bidder, const char *paidDate) {
            id(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, sale_date, buyer_id, bid_paid, buyer_fee, storage_fee, "
                              "action_pending, paid_date) VALUES (%1, %2, sysdate(), %3, 2000, 100, 25.5, 1, %4)")
                   .arg(sister)
                   .arg(++m_stock)
                   .arg(bidder)
                   .arg(QLatin1String(paidDate)));
        };
        // Two of the four count for the company: one for each of its bidders. The paid one and the
        // other company's must stay out.
        boughtThere(ids.at(1), "null");
        boughtThere(ids.at(2), "null");
        boughtThere(ids.at(1), "sysdate()");
        boughtThere(stranger.at(1), "null");
        auto dm = deskModule();
        TfrmBuyerPayments desk(nullptr, dm.get());
        openDesk(desk, ids.at(1));
        // The page is visible because there is something to show on it.
        QVERIFY(desk.pgsBuyer->isTabVisible(5));
        QCOMPARE(desk.adsOtherPoolCars->RecordCount(), 2);
        QCOMPARE(desk.adsOtherPoolCars->FieldByName(QStringLiteral("pool_name"))->AsString(), QStringLiteral("SIS"));
        // The count under the VIN, every sum under its column as money, the fees that are 0 too.
        QStringList footer;
        for (const char *field : {"vin", "bid_paid", "buyer_fee", "storage_fee", "title_fee", "total_amount", "make"})
            footer << gridFooterCell(desk.grdOtherPoolsFooter, desk.grdOtherPoolsUnpaidCars, QLatin1String(field));
        // Two vehicles make 4000, 200 and 51, together 4251. The title fee was not set and still
        // shows as $0.00, while the make, which has no sum, shows nothing.
        QCOMPARE(footer, (QStringList{" 2", "$4,000.00", "$200.00", "$51.00", "$0.00", "$4,251.00", ""}));
        openDesk(desk, stranger.at(1));
        QCOMPARE(desk.adsOtherPoolCars->RecordCount(), 1);
        // A public buyers company is kept bidder by bidder.
        const QList<qint64> walkIns = buyerCompany(QStringLiteral("OPP"), 12, 2);
        // Both bidders of this company bought a vehicle there, and the desk of the first shows
        // one.
        boughtThere(walkIns.at(1), "null");
        boughtThere(walkIns.at(2), "null");
        openDesk(desk, walkIns.at(1));
        QCOMPARE(desk.adsOtherPoolCars->RecordCount(), 1);
        // Other pools' vehicles that cannot be read: the tab stays hidden and the desk opens.
        const QString function = QStringLiteral("ALTER FUNCTION pkg_pl_complex_payment.%1(bigint) RENAME TO %2");
        // Renaming the function makes the read fail as it would on a server without it.
        QVERIFY(m_db->exec(function.arg(QStringLiteral("other_pools_unpaid_vehicles"), QStringLiteral("other_pools_unpaid_gone"))));
        {
            // The name has to come back on every way out, as the checks below and any later desk
            // need the function.
            const auto back = qScopeGuard([&] {
                m_db->exec(function.arg(QStringLiteral("other_pools_unpaid_gone"), QStringLiteral("other_pools_unpaid_vehicles")));
            });
            openDesk(desk, ids.at(1));
        }
        // Failing to read the other pools costs the desk that page and nothing else: its own list
        // is open and the window can be used.
        QVERIFY(!desk.pgsBuyer->isTabVisible(5));
        QCOMPARE(desk.adsUnpaid->Active(), true);
        QVERIFY(desk.pnlClient->isEnabled());
        const QString rows = QStringLiteral("SELECT count(*) FROM pkg_pl_complex_payment.other_pools_unpaid_vehicles(%1)");
        // The function looks past the session's own pool, so it must keep to the domain by itself.
        // Neither a session of another domain nor a bidder of another domain gets a row.
        QCOMPARE(call(m_hostile, rows.arg(ids.at(1))), QStringList{QStringLiteral("0")});
        QCOMPARE(call(m_clerk, rows.arg(m_otherBidder)), QStringList{QStringLiteral("0")});
    }

    // The desk's lists keep their column layouts between runs; the comments do not.
    void deskKeepsColumnLayouts()
    {
        const QList<qint64> ids = buyerCompany(QStringLiteral("LAY"), 0, 1);
        auto dm = deskModule();
        // The width is read from the list of columns the grid gives, by field name and without
        // regard to case. -1 means the column is not there, which fails the last comparison.
        const auto nameWidth = [](TfrmBuyerPayments &desk) {
            for (const auto &[field, width] : desk.grdReceipts->ColumnWidthsInChars())
                if (field.compare(QLatin1String("name"), Qt::CaseInsensitive) == 0)
                    return width;
            return -1;
        };
        {
            TfrmBuyerPayments desk(nullptr, dm.get());
            openDesk(desk, ids.at(1));
            // The pages of the receipts and of the comments are both visited, so that their grids
            // are set up before a layout is saved.
            desk.pgsBuyer->setCurrentIndex(2);
            desk.pgsBuyer->setCurrentIndex(4);
            // The saved width has to differ from the usual one, or the second desk would pass
            // without having read anything.
            QVERIFY(nameWidth(desk) != 33);
            desk.grdReceipts->SetColumnWidthsInChars({{QStringLiteral("name"), 33}});
            QVERIFY(desk.grdReceipts->SaveGridLayout());
            // The comments' grid refuses to save, and says so by its answer.
            QVERIFY(!desk.grdComments->SaveGridLayout());
        }
        // A new desk stands for the next run of the program: the first one has been destroyed at
        // the end of its block, and the width can only come from the settings.
        TfrmBuyerPayments again(nullptr, dm.get());
        openDesk(again, ids.at(1));
        again.pgsBuyer->setCurrentIndex(2);
        QCOMPARE(nameWidth(again), 33);
        // The layout is cleared again, as the settings outlive the run and the next one begins by
        // checking that the width is not 33.
        QVERIFY(again.grdReceipts->ClearGridLayout());
    }

    void cleanupTestCase()
    {
        for (QSqlDatabase *s : {&m_clerk, &m_second, &m_hostile}) {
            // The name has to be read before the handle is emptied. Qt wants no handle to a
            // connection left when it is removed, so each member is replaced by an empty one
            // first.
            const QString name = s->connectionName();
            *s = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
        }
    }
};

} // namespace tst_buyerposting_db

// This makes the program's main with the application object the widgets need and runs the slots in
// order. The generated file is included after it because the class is declared in this source file
// and not in a header.
QTEST_MAIN(tst_buyerposting_db::TestBuyerPostingDb)
#include "tst_buyerposting_db.moc"
