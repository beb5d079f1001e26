// The sale-day documents, the seller's invoices, the checks and the buyer and vendor lists on the
// demo data: each report text is read from the string table the way the client reads it, run the
// way the application server runs a client's SQL (":name" parameters bound by position, texts
// untyped) under an ordinary session's role, and its one row printed through the document's
// layout. The receipts, complex checks and deposits are counted the same way against their pool
// and side.
#include "frame/datamodule/astaclientdataset.h"
#include "printing/engine/layoutformat.h"
#include "printing/engine/renderer.h"
#include "printing/host/reportsql.h"
#include "testdb.h"

#include "../reportdata.h"
#include "../serversql.h"

#include <QDir>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace tst_saleday_sql {

namespace {

// Maps a NULL or invalid database value to an empty string. QCOMPARE treats a null and an empty
// QString as equal, so an expectation written as "LOAD_FEE=" holds for a column that came back
// NULL, and the comparisons need no separate NULL branch.
QString text(const QVariant &value)
{
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

} // namespace

// Each data function lists cases as texts, and the test function of the same name runs them one by
// one. Within a case the order is fixed: open a transaction, run the setup statements, take on the
// session's identity, run the report, roll back, then compare. document() goes on to render the
// single row through the layout, rowCounts() looks at the number of rows alone, and
// sellerNetIsTheCheck() sets two reports of one transaction against each other.
class TestSaleDaySql : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase() and dropped in cleanupTestCase(). Besides giving the demo data to
    // the sessions it answers the plain look-ups of ids, report texts and database functions,
    // which therefore run outside the session's transaction and role.
    std::unique_ptr<TestDb> m_demo;
    // The server session every case runs in, each in a transaction of its own that is rolled
    // back (see ServerSqlRollback).
    std::unique_ptr<ServerSql> m_session;
    // {name} in a case's parameters and expectations: the demo's ids and codes.
    QHash<QString, QString> m_ids;

    // Runs the setup as the owner in a transaction, then goes on as the identity the application
    // server writes for a session of the demo clerk logged in to that pool: the pool policies
    // show the session only its pool's rows.
    static void beginSession(ServerSql &server, const QStringList &setup, const QString &pool)
    {
        // The setup has to run between BEGIN and the change of role. Inside the transaction its
        // changes vanish with the rollback, so cases cannot disturb each other; before the change
        // of role it can still update rows of every pool and tables such as pl_company or
        // pl_vfp_charge whatever the session role may do.
        server.exec(QStringLiteral("BEGIN"));
        for (const QString &statement : setup)
            server.exec(statement);
        // The identity is tied to the backend process of this very connection through
        // pg_backend_pid(), so it must be registered on the connection that later runs the report.
        // The call sits in a SELECT over the user and the pool: if the clerk or the pool code does
        // not exist, the SELECT has no row and nothing is registered.
        server.exec(QStringLiteral("SELECT register_session(pg_backend_pid(), u.id, u.username, p.id, p.code, 0, false) "
                                   "FROM app_users u, pl_pool p WHERE u.logindomain = 'DEMO' AND u.username = 'clerk' "
                                   "AND p.code = '%1'").arg(pool));
        // SET LOCAL lasts until the end of the transaction. After the rollback the shared
        // connection is back in its former role, which the next case's setup relies on; a plain
        // SET that was committed would outlive the case.
        server.exec(QStringLiteral("SET LOCAL ROLE zelto_session_user"));
    }

    // Works on its own copy of the text and replaces every occurrence of each known name, so a
    // list such as "{buyer},{1001}" becomes two ids parted by a comma. A name that is not in m_ids
    // stays in braces, which then shows up in a failed comparison or, where the text is turned
    // into an integer, gives 0.
    QString resolve(QString value) const
    {
        // The hash gives its entries in no fixed order. The result does not depend on it as long
        // as no value holds a placeholder itself, which is so for ids, codes and dates; keep it
        // that way when adding names.
        for (auto it = m_ids.cbegin(); it != m_ids.cend(); ++it)
            value.replace(u'{' + it.key() + u'}', it.value());
        return value;
    }

    // Runs the report text of the file as stored, its parameters (name=value) bound as texts but
    // for the ids and the paid flag, bound as integers.
    ResultRows runReport(ServerSql &server, const QString &file, const QStringList &texts) const
    {
        // The text is looked up by the file name in capitals, so "BuyerCarsForReceipt.frf.2" finds
        // the entry BUYERCARSFORRECEIPT.FRF.2, the second query of that document. It is read
        // through m_demo and not through the session, and from the first piece, svalue, alone;
        // document() goes through the client's look-up instead.
        const QString sql = m_demo->value(QStringLiteral("select svalue from qx_string where stringtype = 18 and sdesc = '%1'")
                                              .arg(file.toUpper())).toString();
        ParamList params;
        // Each item is split at its first equals sign, and the value keeps any later ones.
        // "ispaid=nvl(I.is_paid,0)=0" thus gives the name "ispaid" and the value
        // "nvl(I.is_paid,0)=0".
        for (const QString &item : texts) {
            // Placeholders are filled in before the type is chosen, since the ids must be digits
            // by the time toLongLong() sees them.
            const QString value = resolve(item.section(u'=', 1));
            // The type hangs on the parameter's name here, because the cases of this path have one
            // list for both kinds. An empty value of these names becomes a NULL integer and not 0:
            // "paid=" asks for no paid filter, while "paid=0" asks for the unpaid vehicles. Any
            // other name, such as item, location or receipt_id, goes as text even when it holds a
            // number.
            if (item.startsWith(u"paid=") || item.startsWith(u"pool_id=") || item.startsWith(u"auction_id=")
                || item.startsWith(u"inventory_id="))
                params.add(item.section(u'=', 0, 0), value.isEmpty() ? QVariant() : QVariant(value.toLongLong()));
            else
                params.add(item.section(u'=', 0, 0), value);
        }
        return server.query(sql, KeepNamedParams(params, sql));
    }

private Q_SLOTS:
    // Looks up once what the cases refer to by name. Ids and dates differ from one build of the
    // demo data to the next, so the cases carry names in braces and resolve() puts in the values
    // found here.
    void initTestCase()
    {
        m_demo = std::make_unique<TestDb>(TestDb::demoTemplate());
        // Without a database m_ids stays empty and the function ends without a failure; the test
        // functions each check for the database themselves with REQUIRE_TESTDB before they use it.
        if (!m_demo->isValid())
            return;
        // This subquery takes the place of %1 in every look-up below. QString::arg() warns when a
        // text has no place marker, so look-ups that do not depend on the pool carry a condition
        // like "%1 > 0", which is true for the demo pool's id and changes nothing in the result.
        const QString demo = QStringLiteral("(select id from pl_pool where code = 'DEMO')");
        auto put = [&](const QString &name, const QString &sql) {
            m_ids.insert(name, m_demo->value(sql.arg(demo)).toString());
        };
        // The name is the stock number and the value the row's id: {1001} in a parameter is the id
        // of the inventory row, while a bare 1001 in an expectation is the number printed on the
        // document. Mixing up the two gives a report on another vehicle or on none.
        for (const char *stock : {"1001", "1002", "1003"})
            put(QLatin1String(stock), QStringLiteral("select id from pl_inventory where pool_id = %1 and ctrl_num = ") + QLatin1String(stock));
        // Stock 1001's sale last week (the demo has older sales too).
        const QString stock1001 = QStringLiteral("(select id from pl_inventory where pool_id = %1 and ctrl_num = 1001)");
        // The %1 of the look-up comes in with the stock1001 subquery. The look-up finds the
        // auction through the sold lot, so a vehicle that was also offered elsewhere without being
        // sold still gives the auction of its sale.
        put(QStringLiteral("sold"), QStringLiteral("select auction_id from pl_auction_inventory where is_sold = 1 and "
                                                   "inventory_id = ") + stock1001);
        put(QStringLiteral("sold_code"), QStringLiteral("select code from pl_auction where id in (select auction_id from "
                                                        "pl_auction_inventory where is_sold = 1 and inventory_id = ")
                                             + stock1001 + u')');
        // The day is compared after cutting off the time, on the database's clock. The demo data
        // must hold a Regular auction dated today in this pool for the cases that use {today} and
        // {today_code}.
        put(QStringLiteral("today"), QStringLiteral("select id from pl_auction where pool_id = %1 and type = 'Regular' "
                                                    "and trunc(the_date) = trunc(sysdate())"));
        put(QStringLiteral("today_code"), QStringLiteral("select code from pl_auction where pool_id = %1 and type = 'Regular' "
                                                         "and trunc(the_date) = trunc(sysdate())"));
        put(QStringLiteral("buyer"), QStringLiteral("select buyer_id from pl_auction_inventory where is_sold = 1 and "
                                                    "inventory_id = ") + stock1001);
        put(QStringLiteral("run"), QStringLiteral("select id from pl_adv_vendor_payment where pool_id = %1 and advance = 1"));
        // Taking min(id) yields one id even if the code stands on several companies; the same is
        // done for the other companies looked up without a pool.
        put(QStringLiteral("gca"), QStringLiteral("select min(c.id) from pl_company c where c.code = 'GCA' and c.is_vendor = 1 "
                                                  "and %1 > 0"));
        // This name and the next one are two orgboxes of the same vendor company, of types 1 and
        // 3. The dealer results are asked for with each of them and must give the same vehicles,
        // as the report works from the orgbox to its company.
        put(QStringLiteral("smi_office"), QStringLiteral("select o.id from pl_orgbox o join pl_company c on c.id = o.company_id "
                                                         "where c.code = 'SMI' and c.is_vendor = 1 and o.type = 1 and %1 > 0"));
        put(QStringLiteral("smi_rep"), QStringLiteral("select o.id from pl_orgbox o join pl_company c on c.id = o.company_id "
                                                      "where c.code = 'SMI' and c.is_vendor = 1 and o.type = 3 and %1 > 0"));
        put(QStringLiteral("exporter"), QStringLiteral("select o.id from pl_orgbox o join pl_company c on c.id = o.company_id "
                                                       "where c.code = '5003' and c.is_buyer = 1 and o.type = 6 and %1 > 0"));
        // The day of stock 1001's sale, written as the date parameters expect it. Used as both the
        // start and the end date it limits a report to that single day, whatever day the demo data
        // was built on.
        put(QStringLiteral("last_week"), QStringLiteral("select to_char(the_date, 'DD-MON-YYYY') from pl_auction where id = "
                                                        "(select auction_id from pl_auction_inventory where is_sold = 1 and "
                                                        "inventory_id = ") + stock1001 + u')');
        put(QStringLiteral("pool"), QStringLiteral("select %1"));
        put(QStringLiteral("vendor"), QStringLiteral("select min(c.id) from pl_company c where c.name = 'Sunshine Mutual Insurance' "
                                                     "and %1 > 0"));
        // The dates come from the database's clock and not from this program's, so they agree with
        // the sysdate() in the look-ups and setup statements even if the two machines stand on
        // different days.
        put(QStringLiteral("month_ago"), QStringLiteral("select to_char(sysdate() - interval '30 days', 'DD-MON-YYYY') where %1 > 0"));
        put(QStringLiteral("today_text"), QStringLiteral("select to_char(sysdate(), 'DD-MON-YYYY') where %1 > 0"));
        put(QStringLiteral("yesterday_text"), QStringLiteral("select to_char(sysdate() - 1, 'DD-MON-YYYY') where %1 > 0"));
        put(QStringLiteral("cars_receipt"), QStringLiteral("select id from pl_buyer_payment_receipt where pool_id = %1 "
                                                           "and name = 'Check # 4471'"));
        put(QStringLiteral("ar_receipt"), QStringLiteral("select id from pl_buyer_payment_receipt where pool_id = %1 "
                                                         "and name = 'A/R Payment #7001'"));
        put(QStringLiteral("vendor_check"), QStringLiteral("select id from pl_buyer_payment where pool_id = %1 "
                                                           "and doc_number = '7002' and auto = 2"));
        put(QStringLiteral("ortega"), QStringLiteral("select o.id from pl_orgbox o join pl_company c on c.id = o.company_id "
                                                     "where c.code = '5002' and o.type = 6 and %1 > 0"));
        put(QStringLiteral("vendor_till"), QStringLiteral("select id from pl_till where pool_id = %1 and type = 'VENDOR'"));
        // One plan's id for the printed document; the next look-up joins the ids of two plans with
        // commas, in the form the vfp_ids parameter takes for several plans.
        put(QStringLiteral("vfp"), QStringLiteral("select min(id) from pl_vfp where plan_name = 'Sunshine Standard' and %1 > 0"));
        // The two standard plans (other demo plans show the formula types and the levels).
        put(QStringLiteral("vfps"), QStringLiteral("select string_agg(id::text, ',' order by id) from pl_vfp where plan_name in "
                                                   "('Sunshine Standard', 'Global Standard') and %1 > 0"));
        // Any relocation would do for the query, but the case expects the data of one certain
        // ticket, so the lowest id is taken and the ordering must stay with the limit.
        put(QStringLiteral("relocation"), QStringLiteral("select r.id from pl_inventory_internal r join pl_inventory i on "
                                                         "i.id = r.inventory_id where i.pool_id = %1 and r.type_id = 2 order by r.id limit 1"));
        put(QStringLiteral("1004"), QStringLiteral("select id from pl_inventory where pool_id = %1 and ctrl_num = 1004"));
        // The demo pool has several calls; the documents' call is the one with the Malibu.
        put(QStringLiteral("tow_call"), QStringLiteral("select t.id from pl_tow_call t join pl_tow_call_details d on "
                                                       "d.tow_call_id = t.id where t.pool_id = %1 and d.model = 'MALIBU'"));
        // The id of the item within the call, where {tow_call} is the id of the call itself. The
        // reports take both: call_id picks the call, detail_id one of its items or, as 0, every
        // item.
        put(QStringLiteral("malibu"), QStringLiteral("select d.id from pl_tow_call_details d join pl_tow_call t on "
                                                     "t.id = d.tow_call_id where t.pool_id = %1 and d.model = 'MALIBU'"));
        // The latest towing run, and on the next line the latest reimbursement run. Both kinds
        // share a table with the advance runs and differ by a flag, so a payment id of the wrong
        // kind is a valid id that a check report has to answer with no rows.
        put(QStringLiteral("tow_run"), QStringLiteral("select id from pl_adv_vendor_payment where pool_id = %1 and towing = 1 order by the_date desc limit 1"));
        put(QStringLiteral("yard_run"), QStringLiteral("select id from pl_adv_vendor_payment where pool_id = %1 and reimburse = 1 order by the_date desc limit 1"));
        put(QStringLiteral("t02"), QStringLiteral("select min(id) from pl_company where code = 'T02' and %1 > 0"));
        put(QStringLiteral("lkm"), QStringLiteral("select id from pl_location where pool_id = %1 and short_name = 'LKM'"));
        put(QStringLiteral("pcy"), QStringLiteral("select id from pl_location where pool_id = %1 and short_name = 'PCY'"));
        // Lies before the delivery of the open tow two days ago, so as an end date it must shut
        // that tow out of the next towing run.
        put(QStringLiteral("3_days_ago"), QStringLiteral("select to_char(sysdate() - interval '3 days', 'DD-MON-YYYY') where %1 > 0"));
    }

    void cleanupTestCase() { m_demo.reset(); }

    // The cases of document(). Each one must bring its query down to exactly one row and its
    // layout to exactly one page; where the demo data would give more rows, the setup removes the
    // others inside the transaction.
    void document_data()
    {
        // The order of the columns is the order of the << operators in every case below. All but
        // the file are string lists, so QTest cannot notice two lists that changed places:
        // integers put into the list of texts would simply be bound as texts.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("setup");     // statements run first, as the owner
        QTest::addColumn<QStringList>("integers");  // name=value, bound as integers
        QTest::addColumn<QStringList>("texts");     // name=value, bound as texts
        QTest::addColumn<QStringList>("variables"); // name=expression of the layout's variables
        QTest::addColumn<QStringList>("fields");    // NAME=value of the row (empty: NULL)
        QTest::addColumn<QStringList>("printed");   // texts of the page, each one whole text
        QTest::addColumn<QStringList>("barcodes");  // object=value on the page

        // What the documents of stock 1001's sale have in common. The amounts belong together:
        // $4,250.00 for the vehicle, a buyer fee of $325.00 and $275.00 of other fees make the
        // $4,850.00 due, so a change to a demo fee moves several expectations at once.
        const QStringList sale{"CTRL_NUM=1001", "BUYER_NAME=Bayside Auto Sales", "BUYER_NUM=5001",
                               "BUYER_CONTACT=Carl Benson", "PADDLE=101", "AUCTION_CODE={sold_code}",
                               "SALE_AMOUNT=4250", "BUYER_FEE=325", "TOTAL_DUE=4850", "POOL_NAME=Demo Auto Pool",
                               "POOL_ADDRESS=1850 Commerce Park Dr", "POOL_CITY=Lakeland"};
        const QStringList soldAuction{"auction_id={sold}"};
        const QStringList stock1001{"inventory_id={1001}"};

        // The other fees are gate $50.00, title $75.00 and delivery $150.00, together $275.00. The
        // load fee is NULL and must be missing from the printed list. The fee names form one text
        // with line breaks and the amounts another, so both are expected as whole blocks with
        // their lines in the same order.
        QTest::newRow("sale receipt")
            << "SaleReceipt.frf" << QStringList{} << (soldAuction + stock1001) << QStringList{} << QStringList{}
            << (sale + QStringList{"GATE_FEE=50", "TITLE_FEE=75", "DELIVERY_FEE=150", "LOAD_FEE=", "OTHER_FEES=275",
                                   "PAID_STATUS=BALANCE DUE", "YARD_NAME=Lakeland Main Yard"})
            << QStringList{"SALE RECEIPT", "Demo Auto Pool", "1850 Commerce Park Dr", "Lakeland, FL 33801", "1001",
                           "Bayside Auto Sales", "Buyer # 5001    Paddle 101", "$4,250.00", "$325.00",
                           "Gate fee\nTitle fee\nDelivery fee", "$50.00\n$75.00\n$150.00", "$4,850.00"}
            << QStringList{"barcodeCtrlNum=1001"};
        // The main yard has the same street address as the pool, so falling back to it would prove
        // nothing. The setup therefore makes the Plant City yard the default, and its address on
        // the receipt shows where the text came from.
        QTest::newRow("sale receipt of a pool without an address: its default yard's")
            << "SaleReceipt.frf"
            << QStringList{"UPDATE pl_pool SET address = NULL, city = NULL, state = NULL, zip = NULL WHERE code = 'DEMO'",
                           "UPDATE pl_location SET default_location = CASE short_name WHEN 'PCY' THEN 1 ELSE 0 END "
                           "WHERE pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMO')"}
            << (soldAuction + stock1001) << QStringList{} << QStringList{}
            << QStringList{"POOL_NAME=Demo Auto Pool", "POOL_ADDRESS=410 Industrial Park Rd", "POOL_CITY=Plant City",
                           "POOL_ZIP=33563", "CTRL_NUM=1001", "TOTAL_DUE=4850"}
            << QStringList{"410 Industrial Park Rd", "Plant City, FL 33563"} << QStringList{"barcodeCtrlNum=1001"};
        // Here the auction is bound as text and the vehicle as an integer, unlike the sale
        // receipt, which takes both as integers. The next cases use this to send the auction in
        // other written forms.
        QTest::newRow("block ticket")
            << "BlockTicket.frf" << QStringList{} << stock1001 << soldAuction << QStringList{}
            << (sale + QStringList{"RUN_NUMBER=A001", "SALE_LINE=Lane A", "SALE_STATUS=SOLD"})
            << QStringList{"BLOCK TICKET", "1001", "2017 HONDA ACCORD", "SOLD", "5001", "101", "Bayside Auto Sales",
                           "$4,250.00", "$4,850.00"}
            << QStringList{"barcodeCtrlNum=1001"};
        // The parameter has blanks around it and a decimal part, for instance " 57.0 " for auction
        // 57. The report must read it as the same auction and give the same sale.
        QTest::newRow("block ticket, the auction as a decimal text")
            << "BlockTicket.frf" << QStringList{} << stock1001 << QStringList{"auction_id= {sold}.0 "} << QStringList{}
            << QStringList{"CTRL_NUM=1001", "AUCTION_CODE={sold_code}", "BUYER_NAME=Bayside Auto Sales", "SALE_AMOUNT=4250"}
            << QStringList{"1001", "$4,250.00"} << QStringList{"barcodeCtrlNum=1001"};
        // Auction 0 stands for none. The vehicle must still give its row, with the fields of the
        // auction, the buyer and the amounts NULL; a query that joined the auction strictly would
        // give no row and fail the count of one.
        QTest::newRow("block ticket without an auction")
            << "BlockTicket.frf" << QStringList{} << stock1001 << QStringList{"auction_id=0"} << QStringList{}
            << QStringList{"CTRL_NUM=1001", "MAKE=HONDA", "AUCTION_CODE=", "RUN_NUMBER=", "SALE_STATUS=", "BUYER_NAME=",
                           "PADDLE=", "SALE_AMOUNT=", "TOTAL_DUE=", "POOL_NAME=Demo Auto Pool"}
            << QStringList{"1001", "2017 HONDA ACCORD"} << QStringList{"barcodeCtrlNum=1001"};
        // Stock 1003 is entered in today's sale with a run number but is not sold. The ticket has
        // to show the lot as NOT SOLD and leave the amounts NULL instead of printing zeros.
        QTest::newRow("block ticket before the sale")
            << "BlockTicket.frf" << QStringList{} << QStringList{"inventory_id={1003}"} << QStringList{"auction_id={today}"}
            << QStringList{}
            << QStringList{"CTRL_NUM=1003", "AUCTION_CODE={today_code}", "RUN_NUMBER=A002", "SALE_STATUS=NOT SOLD",
                           "BUYER_NAME=", "SALE_AMOUNT=", "TOTAL_DUE="}
            << QStringList{"1003", "2016 TOYOTA CAMRY", "NOT SOLD"} << QStringList{"barcodeCtrlNum=1003"};
        // A conditional sale (will call) waits for the seller: the buyer owes nothing yet, however
        // many fees the row carries.
        QTest::newRow("block ticket of a will call")
            << "BlockTicket.frf"
            << QStringList{"UPDATE pl_auction_inventory SET willcall = 'Yes', bid_amount = 900, buyer_fee = 75, gate_fee = 50, "
                           "title_fee = 125, is_sold = NULL FROM pl_inventory I, pl_pool P, pl_auction A WHERE P.code = 'DEMO' "
                           "AND I.pool_id = P.id AND I.ctrl_num = 1003 AND A.pool_id = P.id AND A.type = 'Regular' "
                           "AND trunc(A.the_date) = trunc(sysdate()) AND pl_auction_inventory.inventory_id = I.id "
                           "AND pl_auction_inventory.auction_id = A.id"}
            << QStringList{"inventory_id={1003}"} << QStringList{"auction_id={today}"} << QStringList{}
            << QStringList{"CTRL_NUM=1003", "SALE_STATUS=NOT SOLD", "BUYER_FEE=75", "TOTAL_DUE="}
            << QStringList{"1003", "NOT SOLD"} << QStringList{"barcodeCtrlNum=1003"};
        // The seller line is put together by the query: the pool's name, "as agent for", and the
        // vendor. The last list is empty and barcodes are compared exactly, so this also states
        // that the bill carries none.
        QTest::newRow("bill of sale")
            << "BillOfSale.frf" << QStringList{} << stock1001 << soldAuction << QStringList{}
            << (sale + QStringList{"VENDOR_NAME=Sunshine Mutual Insurance",
                                   "SELLER_NAME=Demo Auto Pool, as agent for Sunshine Mutual Insurance"})
            << QStringList{"BILL OF SALE", "Demo Auto Pool, as agent for Sunshine Mutual Insurance", "Bayside Auto Sales",
                           "Stock # 1001    Claim # SM-24-110342    Owner of record: Sunshine Mutual Insurance",
                           "1HGCR2F35HA012345", "$4,250.00"}
            << QStringList{};
        // The code does not come from the query but from a layout variable. Its value is an
        // expression, hence the single quotes inside the text. The code must appear both as a text
        // and as a barcode, next to the barcode of the stock number.
        QTest::newRow("gate pass")
            << "GatePass.frf" << QStringList{} << stock1001 << QStringList{} << QStringList{"CODE='GP-1001-7'"}
            << (sale + QStringList{"YARD_NAME=Lakeland Main Yard", "YARD_ADDRESS=1850 Commerce Park Dr", "LOT_ROW=A",
                                   "LOT_SLOT=12", "PAID_STATUS=NOT PAID"})
            << QStringList{"GATE PASS", "Stock # 1001", "Bayside Auto Sales", "Carl Benson", "Row A Slot 12",
                           "Lakeland Main Yard", "GP-1001-7"}
            << QStringList{"barcodeCode=GP-1001-7", "barcodeCtrlNum=1001"};
        // With CODE left unset the list of barcodes names just the stock number, so an empty code
        // barcode left on the page would fail the case.
        QTest::newRow("gate pass without a code")
            << "GatePass.frf" << QStringList{} << stock1001 << QStringList{} << QStringList{}
            << QStringList{"CTRL_NUM=1001"} << QStringList{"Stock # 1001"} << QStringList{"barcodeCtrlNum=1001"};
        // The vehicle alone is given, with no auction; the query itself has to find the sale, its
        // buyer and its amount.
        QTest::newRow("misc doc")
            << "MiscDoc.frf" << QStringList{} << stock1001 << QStringList{} << QStringList{}
            << QStringList{"CTRL_NUM=1001", "VIN=1HGCR2F35HA012345", "CLAIM_NUM=SM-24-110342",
                           "VENDOR_NAME=Sunshine Mutual Insurance", "ADJUSTER_NAME=Priya Raman",
                           "BUYER_NAME=Bayside Auto Sales", "SALE_AMOUNT=4250"}
            << QStringList{"VEHICLE DOCUMENT", "Stock # 1001", "Sunshine Mutual Insurance", "Bayside Auto Sales",
                           "$4,250.00", "$9,800.00"}
            << QStringList{"barcodeCtrlNum=1001"};
        // Two different amounts meet on this ticket: the delivery fee of $150.00 from the sale,
        // which must be printed, and a charge total of $120.00, which is checked in the row. The
        // pickup date is still NULL, and the ticket has to print without it.
        QTest::newRow("delivery ticket")
            << "DeliveryTicket.frf" << QStringList{} << stock1001 << QStringList{} << QStringList{}
            << QStringList{"CTRL_NUM=1001", "BUYER_NAME=Bayside Auto Sales", "DELIVER_ADDRESS=3100 Gandy Blvd",
                           "DELIVER_CITY=Tampa", "TOWER_NAME=Polk County Towing", "YARD_NAME=Lakeland Main Yard",
                           "DELIVERY_FEE=150", "CHARGE_TOTAL=120", "PICKUP_DATE="}
            << QStringList{"DELIVERY TICKET", "Stock # 1001", "Bayside Auto Sales", "3100 Gandy Blvd", "Tampa, FL 33602",
                           "Polk County Towing", "$150.00"}
            << QStringList{"barcodeCtrlNum=1001"};
        // The key is the id of the relocation and not of the vehicle, since one vehicle can be
        // moved more than once. The vehicle, both yards, the tower and the charges must all be
        // found from that row, and the open delivery date stays NULL.
        QTest::newRow("relocation ticket")
            << "RelocationTicket.frf" << QStringList{} << QStringList{"relocation_id={relocation}"} << QStringList{}
            << QStringList{}
            << QStringList{"CTRL_NUM=1002", "TYPE_NAME=Relocation", "FROM_YARD=Lakeland Main Yard",
                           "TO_YARD=Plant City Yard", "TO_CITY=Plant City", "TOWER_NAME=Polk County Towing",
                           "CHARGE_TOTAL=85", "CHARGE_NAMES=Yard to yard tow", "DELIVERY_DATE=",
                           "COMMENTS=Move to Plant City for next week's dealer sale."}
            << QStringList{"RELOCATION TICKET", "Stock # 1002", "Lakeland Main Yard", "Plant City Yard",
                           "Polk County Towing", "Yard to yard tow", "$85.00"}
            << QStringList{"barcodeCtrlNum=1002"};

        // Stock 1001's seller: sold for $4,250.00, charges of $185.00 (advance tow, type 5),
        // $120.00 (advance storage, 50) and $150.00 (seller fee, 6), net $3,795.00.
        const QStringList seller{"CTRL_NUM=1001", "VENDOR_NAME=Sunshine Mutual Insurance", "POOL_NAME=Demo Auto Pool"};
        // Shared by the final, remittance and network invoices and the confirmation letter, which
        // must agree on the seller's money: $4,250.00 less $455.00 is $3,795.00.
        const QStringList settled = seller + QStringList{"SALE_AMOUNT=4250", "CHARGE_TOTAL=455", "NET_AMOUNT=3795",
                                                         "BUYER_NAME=Bayside Auto Sales", "AUCTION_CODE={sold_code}"};
        // The charge names and their amounts are two blocks of text, each expected whole, so a
        // charge that is missing, added or in another order fails the comparison. $185.00, $120.00
        // and $150.00 make the $455.00.
        const QStringList settlement{"Sunshine Mutual Insurance", "Stock # 1001", "$4,250.00",
                                     "Advance tow\nAdvance storage\nSeller fee", "$185.00\n$120.00\n$150.00", "$455.00",
                                     "$3,795.00"};
        // The charge types arrive as one text with commas. Types 5 and 50 pick the tow and the
        // storage, $185.00 plus $120.00, and the seller fee of type 6 must stay out of the
        // $305.00.
        QTest::newRow("charges invoice, advance charges")
            << "ChargesInvoice.frf" << QStringList{} << stock1001 << QStringList{"charges=5,50"} << QStringList{}
            << (seller + QStringList{"CHARGE_TOTAL=305", "CHARGE_NAMES=Advance tow\nAdvance storage"})
            << QStringList{"CHARGES INVOICE", "Sunshine Mutual Insurance", "Stock # 1001", "Advance tow\nAdvance storage",
                           "$185.00\n$120.00", "$305.00"}
            << QStringList{};
        QTest::newRow("charges invoice, auction charges")
            << "ChargesInvoice.frf" << QStringList{} << stock1001 << QStringList{"charges=6"} << QStringList{}
            << (seller + QStringList{"CHARGE_TOTAL=150", "CHARGE_NAMES=Seller fee"})
            << QStringList{"Seller fee", "$150.00"} << QStringList{};
        // None of the vehicle's charges has type 7 or 8. The invoice still gives its row, with a
        // total of 0 and no names, where a strict join to the charges would give no row at all.
        QTest::newRow("charges invoice, no charge of the types")
            << "ChargesInvoice.frf" << QStringList{} << stock1001 << QStringList{"charges=7,8"} << QStringList{}
            << (seller + QStringList{"CHARGE_TOTAL=0", "CHARGE_NAMES="}) << QStringList{"$0.00"} << QStringList{};
        QTest::newRow("final invoice") << "FinalInvoice.frf" << QStringList{} << stock1001 << QStringList{} << QStringList{}
                                       << settled << (settlement + QStringList{"FINAL INVOICE"}) << QStringList{};
        // The stub repeats the net as a text of its own, "Net $3,795.00". The printed texts are
        // matched whole, so the plain "$3,795.00" further up the page does not satisfy it.
        QTest::newRow("remittance invoice")
            << "RemittanceInvoice.frf" << QStringList{} << stock1001 << QStringList{} << QStringList{} << settled
            << (settlement + QStringList{"REMITTANCE INVOICE", "REMITTANCE STUB", "Net $3,795.00"}) << QStringList{};
        QTest::newRow("network invoice") << "NetworkInvoice.frf" << QStringList{} << stock1001 << QStringList{}
                                         << QStringList{} << settled << (settlement + QStringList{"NETWORK INVOICE"})
                                         << QStringList{};
        // The seller's advance prepaid is credited back on the net: $3,795.00 plus $100.00.
        const QString prepaid = "INSERT INTO pl_vendor_payment (inventory_id, pool_id, incoming, amount, the_date, type) "
                                "SELECT id, pool_id, 1, 100, sysdate(), 2 FROM pl_inventory WHERE ctrl_num = 1001 "
                                "AND pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMO')";
        // The prepaid must stay a separate credit: the charges remain $455.00 and the net becomes
        // 4250 - 455 + 100 = 3895. Taking it off the charges would give the same net but fail
        // CHARGE_TOTAL.
        QTest::newRow("remittance invoice, the seller's prepaid credited")
            << "RemittanceInvoice.frf" << QStringList{prepaid} << stock1001 << QStringList{} << QStringList{}
            << QStringList{"SALE_AMOUNT=4250", "CHARGE_TOTAL=455", "PREPAID_TOTAL=100", "NET_AMOUNT=3895"}
            << QStringList{"$455.00", "Advance prepaids credited $100.00", "$3,895.00", "Net $3,895.00"} << QStringList{};
        // The letter's row is checked for the credit, and no particular text is asked of the page.
        // It is still rendered and must carry the user's name as every document does.
        QTest::newRow("confirmation letter, the seller's prepaid credited")
            << "ConfirmationLetter.frf" << QStringList{prepaid} << stock1001 << QStringList{} << QStringList{}
            << QStringList{"PREPAID_TOTAL=100", "NET_AMOUNT=3895"} << QStringList{} << QStringList{};
        // A vendor paid on the sale amount alone bears no charges and gets no prepaid back.
        QTest::newRow("final invoice of a vendor paid the sale alone")
            << "FinalInvoice.frf"
            << QStringList{prepaid, "UPDATE pl_company SET paid_sale_amount = 1 WHERE name = 'Sunshine Mutual Insurance'"}
            << stock1001 << QStringList{} << QStringList{}
            << QStringList{"SALE_AMOUNT=4250", "CHARGE_TOTAL=0", "PREPAID_TOTAL=0", "NET_AMOUNT=4250"}
            << QStringList{"Advance prepaids credited $0.00", "$4,250.00"} << QStringList{};
        // Stock 1003 has no sale, so the amounts must come out as 0 and not as NULL, while the
        // buyer stays NULL. The sums of the query need a fallback for the missing side for this to
        // hold.
        QTest::newRow("final invoice of an unsold vehicle")
            << "FinalInvoice.frf" << QStringList{} << QStringList{"inventory_id={1003}"} << QStringList{} << QStringList{}
            << QStringList{"CTRL_NUM=1003", "SALE_AMOUNT=0", "CHARGE_TOTAL=0", "NET_AMOUNT=0", "BUYER_NAME="}
            << QStringList{"Stock # 1003", "$0.00"} << QStringList{};
        // The row must have the same amounts as the invoices, though the case asks no amount of
        // the printed page. "CLERK" is expected as a text by itself, which comes from the USERNAME
        // variable.
        QTest::newRow("confirmation letter")
            << "ConfirmationLetter.frf" << QStringList{} << stock1001 << QStringList{} << QStringList{} << settled
            << QStringList{"CONFIRMATION OF SALE", "Sunshine Mutual Insurance", "CLERK"} << QStringList{};
        // The fax number is handed over as a layout variable and not found by the query, so the
        // case covers a mix of both sources on one page. The parentheses and the dash are part of
        // a quoted literal in the expression.
        QTest::newRow("fax cover page")
            << "CoverPage.frf" << QStringList{} << stock1001 << QStringList{} << QStringList{"CUR_FAX='(813) 555-0142'"}
            << seller << QStringList{"FAX COVER PAGE", "(813) 555-0142", "CLERK, Demo Auto Pool", "Seller Sunshine Mutual Insurance, claim # SM-24-110342"}
            << QStringList{};
        // The check pays the proceeds payment it is printed for: here the $3,795.00 net plus the
        // seller's $100.00 advance prepaid, not the sale less the charges.
        const QString payment = "INSERT INTO pl_vendor_payment (inventory_id, pool_id, incoming, amount, the_date, type, num) "
                                "SELECT id, pool_id, %1, %2, sysdate(), %3, %4 FROM pl_inventory WHERE ctrl_num = 1001 "
                                "AND pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMO')";
        // Three payments of the same vehicle: the prepaid of $100.00 that came in without a
        // number, the proceeds of $3,895.00 under 10452 and another $250.00 under 10460. The last
        // is there to be left out; adding it in would make the check $4,145.00. The number is
        // passed with its SQL quotes so that NULL can stand in the same place.
        const QStringList proceeds{payment.arg("1", "100", "2", "NULL"), payment.arg("0", "3895", "1", "'10452'"),
                                   payment.arg("0", "250", "1", "'10460'")};
        const QStringList check{"PAYEE_NAME=Sunshine Mutual Insurance", "CHECK_AMOUNT=3895",
                                "AMOUNT_IN_WORDS=Three Thousand Eight Hundred Ninety-Five and 00/100 Dollars"};
        // CHARGE_TOTAL and SALE_AMOUNT are in the row as well and would give $3,795.00. The amount
        // on the check has to be the stored payment of $3,895.00, in figures and in words.
        QTest::newRow("single check")
            << "SingleCheck.frf" << proceeds << stock1001 << QStringList{"check_num=10452"} << QStringList{}
            << (check + QStringList{"CHECK_NUM=10452", "SALE_AMOUNT=4250", "CHARGE_TOTAL=455"})
            << QStringList{"No. 10452", "Sunshine Mutual Insurance", "$**3,895.00",
                           "Three Thousand Eight Hundred Ninety-Five and 00/100 Dollars", "Paid $3,895.00"}
            << QStringList{};
        // The number comes with blanks on both sides and must still find payment 10452; compared
        // as it stands it would match nothing, as the stored number has no blanks.
        QTest::newRow("single check, the number as the grid shows it")
            << "SingleCheck.frf" << proceeds << stock1001 << QStringList{"check_num= 10452 "} << QStringList{}
            << (check + QStringList{"CHECK_NUM=10452"}) << QStringList{"$**3,895.00"} << QStringList{};
        // A loss is an incoming payment of type 3 under the number of the check. It lowers the
        // check to 3895 - 395 = 3500, and the words must follow the lowered amount.
        QTest::newRow("single check less the seller's loss under its number")
            << "SingleCheck.frf" << (proceeds + QStringList{payment.arg("1", "395", "3", "'10452'")}) << stock1001
            << QStringList{"check_num=10452"} << QStringList{}
            << QStringList{"CHECK_NUM=10452", "CHECK_AMOUNT=3500", "AMOUNT_IN_WORDS=Three Thousand Five Hundred and 00/100 Dollars"}
            << QStringList{"$**3,500.00"} << QStringList{};
        // The number is stored as an empty text and asked for as an empty text. The vehicle gets
        // no other payment in this setup, so the one row is that check. The amount 1200.5 has to
        // be printed with two decimals and written as 50/100.
        QTest::newRow("single check written without a number")
            << "SingleCheck.frf" << QStringList{payment.arg("0", "1200.5", "1", "''")} << stock1001
            << QStringList{"check_num="} << QStringList{}
            << QStringList{"CHECK_NUM=", "CHECK_AMOUNT=1200.5", "AMOUNT_IN_WORDS=One Thousand Two Hundred and 50/100 Dollars"}
            << QStringList{"$**1,200.50"} << QStringList{};
        // Shared by the buyer lists. FEES gathers what the sale receipt shows in parts: $325.00
        // buyer fee plus $275.00 other fees is $600.00, and with the $4,250.00 bid that makes
        // $4,850.00.
        const QStringList bought{"CTRL_NUM=1001", "BUYER_NAME=Bayside Auto Sales", "BUYER_NUM=5001", "SALE_AMOUNT=4250",
                                 "FEES=600", "TOTAL_DUE=4850", "PAID_STATUS=UNPAID", "AUCTION_CODE={sold_code}"};
        const QStringList boughtPrinted{"Buyer # 5001  Bayside Auto Sales  (Carl Benson)", "1001", "2017 HONDA ACCORD",
                                        "$4,250.00", "$600.00", "$4,850.00", "UNPAID"};
        // The flag 1 means every vehicle, paid or not, and 0 means the unpaid ones alone. The
        // vehicle here is unpaid and must be on both lists; rowCounts_data() marks it paid and
        // shows the difference.
        QTest::newRow("buyer sold cars, all")
            << "BuyerSoldCars.frf" << QStringList{} << QStringList{"paid=1"}
            << QStringList{"auction_id={sold}", "buyer_id={buyer}"} << QStringList{} << bought << boughtPrinted
            << QStringList{};
        // The buyer parameter is a list. Its second entry is an id that has no purchase in this
        // auction, put in to show that a list of several ids is read and that the extra one adds
        // no row.
        QTest::newRow("buyer car list, unpaid")
            << "BuyerCarList.frf" << QStringList{} << QStringList{"auction_id={sold}", "paid=0"}
            << QStringList{"buyer_id={buyer},{1001}"} << QStringList{} << bought << boughtPrinted << QStringList{};
        // Up to yesterday: today's sale is under way.
        QTest::newRow("buyer cars purchased in the last month, unpaid, every buyer")
            << "BuyerCarsPurchased.frf" << QStringList{} << QStringList{"pool_id={pool}"}
            << QStringList{"start_date={month_ago}", "end_date={yesterday_text}", "ispaid=nvl(I.is_paid,0)=0", "buyer_ids=0"}
            << QStringList{} << bought << boughtPrinted << QStringList{};
        // This query has no paid flag: the auction goes as an integer and the buyer as text, and
        // the row has to agree with the other two lists.
        QTest::newRow("buyer reconciliation")
            << "BuyerBidList.frf" << QStringList{} << QStringList{"auction_id={sold}"} << QStringList{"buyer_id={buyer}"}
            << QStringList{} << bought << boughtPrinted << QStringList{};
        // A plan gives one row for each of its charges, and document() accepts one row, so the
        // setup deletes the other charges. The printed line holds the plan's id, which is why the
        // expected texts go through resolve() too.
        QTest::newRow("vendor fee plan, one charge")
            << "VFPReport.frf" << QStringList{"DELETE FROM pl_vfp_charge WHERE chargename <> 'Seller Fee'"} << QStringList{}
            << QStringList{"vfp_ids={vfp}"} << QStringList{}
            << QStringList{"VENDOR_NAME=Sunshine Mutual Insurance", "PLAN_CODE=STD", "CHARGENAME=Seller Fee", "CHARGEAMT=150",
                           "FORMULA_TYPE=FIXED", "ACTIVE_TEXT=Yes"}
            << QStringList{"Sunshine Mutual Insurance SMI", "VFP {vfp}: STD  Sunshine Standard  (Fee Plan STD)", "Seller Fee",
                           "$150.00", "Sold"}
            << QStringList{};
        // The states are a layout variable joined to the company's name on the page. The text
        // brings its own comma and blank, so the heading is expected as one text with both parts.
        QTest::newRow("buyer company statement")
            << "BuyerCompanyStatement.frf" << QStringList{} << QStringList{"pool_id={pool}", "bidder_id={buyer}"}
            << QStringList{} << QStringList{"BUYERSTATES=', States: (FL)'"}
            << QStringList{"COMPANY_NAME=Bayside Auto Sales", "CTRL_NUM=1001", "TOTAL_DUE=4850", "PAID_STATUS=UNPAID"}
            << QStringList{"Bayside Auto Sales, States: (FL)", "1001", "$4,850.00", "Balance due $4,850.00"} << QStringList{};
        // The vendor's side of the same sale, keyed by the company and not by the vehicle. The net
        // of $3,795.00 must equal that of the invoices, and the closing line repeats it for the
        // single vehicle on the statement.
        QTest::newRow("vendor company statement")
            << "VendorCompanyStatement.frf" << QStringList{} << QStringList{"pool_id={pool}", "vendor_id={vendor}"}
            << QStringList{} << QStringList{}
            << QStringList{"COMPANY_NAME=Sunshine Mutual Insurance", "CTRL_NUM=1001", "SALE_AMOUNT=4250", "CHARGE_TOTAL=455",
                           "NET_AMOUNT=3795"}
            << QStringList{"Sunshine Mutual Insurance", "1001", "$455.00", "Net due to you $3,795.00"} << QStringList{};
        // With one vehicle on the statement the line and the total must move together from
        // $3,795.00 to $3,895.00, and the prepaid gets a column of its own beside the unchanged
        // charges.
        QTest::newRow("vendor company statement, the seller's prepaid credited")
            << "VendorCompanyStatement.frf"
            << QStringList{"INSERT INTO pl_vendor_payment (inventory_id, pool_id, incoming, amount, the_date, type) "
                           "SELECT id, pool_id, 1, 100, sysdate(), 2 FROM pl_inventory WHERE ctrl_num = 1001 "
                           "AND pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMO')"}
            << QStringList{"pool_id={pool}", "vendor_id={vendor}"} << QStringList{} << QStringList{}
            << QStringList{"CTRL_NUM=1001", "CHARGE_TOTAL=455", "PREPAID_TOTAL=100", "NET_AMOUNT=3895"}
            << QStringList{"Prepaid", "$455.00", "$100.00", "$3,895.00", "Net due to you $3,895.00"} << QStringList{};
        // The range runs up to today here, which takes in the lots already sold in today's sale.
        // Asking for one buyer is what keeps the list at a single row; with buyer_ids=0 those lots
        // would be on it as well.
        QTest::newRow("buyer cars purchased by the buyer, all")
            << "BuyerCarsPurchased.frf" << QStringList{} << QStringList{"pool_id={pool}"}
            << QStringList{"start_date={month_ago}", "end_date={today_text}", "ispaid=1=1", "buyer_ids={buyer}"}
            << QStringList{} << bought << boughtPrinted << QStringList{};

        // The advance run a month ago paid Gulf Coast for stocks 1007 ($2,900.00, check 10501) and
        // 1008 ($1,650.00 less a $185.00 tow, check 10502).
        const QStringList run{"adv_vendor_payment_id={run}"};
        // The check pays what is left of stock 1008: $1,650.00 less the $185.00 tow is $1,465.00.
        // The payee is the vendor's office, while VENDOR_NAME is the company, so the two differ on
        // this check.
        QTest::newRow("advance run check")
            << "Checks.frf" << QStringList{} << run << QStringList{"check_num=10502"} << QStringList{}
            << QStringList{"CHECK_NUM=10502", "PAYEE_NAME=Gulf Coast - Miami Office", "VENDOR_NAME=Gulf Coast Auto Insurance",
                           "CHECK_AMOUNT=1465", "VEHICLE_COUNT=1",
                           "AMOUNT_IN_WORDS=One Thousand Four Hundred Sixty-Five and 00/100 Dollars"}
            << QStringList{"No. 10502", "Gulf Coast - Miami Office", "$**1,465.00",
                           "One Thousand Four Hundred Sixty-Five and 00/100 Dollars",
                           "Stock # 1008  2014 FORD FOCUS  Claim # GC-87466", "Paid $1,465.00"}
            << QStringList{};
        // The loss belongs to the vehicle of check 10502 but is booked under 10501 in the same
        // run. Check 10501 therefore covers two vehicles and pays 2900 - 400 = 2500, with the loss
        // printed as a line of its own. Counting by check number and not by vehicle is what makes
        // this come out right.
        QTest::newRow("advance run check that nets a loss of the payee")
            << "Checks.frf"
            << QStringList{"INSERT INTO pl_vendor_payment (inventory_id, pool_id, incoming, amount, the_date, type, num, "
                           "migration_id) SELECT vp.inventory_id, vp.pool_id, 1, 400, vp.the_date, 3, '10501', vp.migration_id "
                           "FROM pl_vendor_payment vp WHERE vp.num = '10502'"}
            << run << QStringList{"check_num=10501"} << QStringList{}
            << QStringList{"CHECK_NUM=10501", "CHECK_AMOUNT=2500", "VEHICLE_COUNT=2",
                           "AMOUNT_IN_WORDS=Two Thousand Five Hundred and 00/100 Dollars"}
            << QStringList{"$**2,500.00", "$2,900.00\n-$400.00"} << QStringList{};
        // Zeros in item, dpv and location mean no filter. The payee is the office the checks go
        // to, and the proceeds are again 4250 - 455 = 3795. The amounts of the lines are printed
        // without a dollar sign, the total with one.
        QTest::newRow("vendor items to pay")
            << "VendorItemsToPay.frf" << QStringList{}
            << QStringList{"pool_id={pool}", "item=0", "dpv=0", "location=0"} << QStringList{"vendor_ids={vendor}"}
            << QStringList{}
            << QStringList{"CTRL_NUM=1001", "PAYEE=Sunshine Mutual - Tampa Claims Office", "SALE_PRICE=4250",
                           "ALL_CHARGES=455", "ALL_PREPAIDS=0", "PROCEEDS=3795", "CHECK_GROUPING=Each Item", "YARD_CODE=LKM"}
            << QStringList{"SMI  Sunshine Mutual Insurance  (checks: Each Item)", "1001", "2017 HONDA ACCORD", "3,795.00",
                           "Total 1 item(s), proceeds $3,795.00"}
            << QStringList{};
        // Uses other filter values than the case before, and the vehicle must pass them: item 1
        // keeps vehicles, location -11 the yards outside the network. The prepaid raises the
        // proceeds from $3,795.00 to $3,895.00.
        QTest::newRow("vendor items to pay, the vendor's advance prepaid counts")
            << "VendorItemsToPay.frf"
            << QStringList{"INSERT INTO pl_vendor_payment (inventory_id, pool_id, incoming, amount, type) "
                           "SELECT id, pool_id, 1, 100, 2 FROM pl_inventory WHERE ctrl_num = 1001"}
            << QStringList{"pool_id={pool}", "item=1", "dpv=2", "location=-11"} << QStringList{"vendor_ids={vendor}"}
            << QStringList{} << QStringList{"CTRL_NUM=1001", "ALL_PREPAIDS=100", "PROCEEDS=3895"}
            << QStringList{"3,895.00"} << QStringList{};
        // Two buyers are asked for and just one of them has an open call, so the list must come
        // down to stock 1009. The bid of $2,600.00 and the counter offer of $3,100.00 are both
        // shown, as the call is still undecided.
        QTest::newRow("buyer open calls")
            << "BuyerCalls.frf" << QStringList{} << QStringList{"pool_id={pool}"} << QStringList{"buyer_id={buyer},{exporter}"}
            << QStringList{}
            << QStringList{"CTRL_NUM=1009", "BUYER_NAME=Bayside Auto Sales", "VENDOR_NAME=Sunshine Mutual Insurance",
                           "BID_AMOUNT=2600", "COUNTER_OFFER_AMOUNT=3100", "WILLCALL=Called", "WILLCALL_CHOICE=Counter",
                           "PADDLE=101", "AUCTION_CODE={sold_code}"}
            << QStringList{"Buyer # 5001  Bayside Auto Sales  (Carl Benson, (813) 555-0131)", "1009", "2014 MAZDA MAZDA3",
                           "2,600.00", "3,100.00", "Priya Raman", "Total 1 open call(s)"}
            << QStringList{};
        // That day's sale offered three of the vendor's vehicles. The setup takes out stock 1009
        // and the no-sale entry of stock 1002 to leave the single row the test needs. The
        // percentage is 4250 of 9800, which is 43.37 and is rounded to 43.4.
        QTest::newRow("dealer sales results")
            << "StatisticalSalesResults.frf"
            << QStringList{"DELETE FROM pl_auction_inventory WHERE inventory_id = (SELECT id FROM pl_inventory "
                           "WHERE ctrl_num = 1009)",
                           "DELETE FROM pl_auction_inventory WHERE no_sale_date IS NOT NULL AND inventory_id = "
                           "(SELECT id FROM pl_inventory WHERE ctrl_num = 1002)"}
            << QStringList{"pool_id={pool}", "yard_id=0", "predicate={smi_office}", "vendor_type=0", "saleline_id=0"}
            << QStringList{"items=0,1", "start_date={last_week}", "end_date={last_week}"} << QStringList{"BUYERSTATES=''"}
            << QStringList{"CTRL_NUM=1001", "COMPANY_NAME=Sunshine Mutual Insurance", "SALE_AMOUNT=4250", "SOLD_COUNT=1",
                           "SALE_STATUS=SOLD", "PCT_OF_ACV=43.4"}
            << QStringList{"1001", "4,250.00", "43.4", "SOLD", "Sunshine Mutual Insurance: offered 1, sold 1, sales $4,250.00"}
            << QStringList{};
    }

    // What the reports leave out: paid vehicles from the unpaid list, other buyers, other dates,
    // any paid condition that is not one of the fixed texts, and for a session of another pool
    // the demo pool's vehicles whatever the ids it sends.
    void rowCounts_data()
    {
        // The parameters are one list here, as runReport() picks the type from the name. The last
        // column is the pool the session logs in to; {pool} in a parameter stays the demo pool's
        // id even when that session belongs to another pool.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("pool");
        // Marks every sold lot as paid. Without such a setup the paid and the unpaid filter could
        // not be told apart on stock 1001, which the demo data leaves unpaid.
        const QString paid = "UPDATE pl_auction_inventory SET is_paid = 1 WHERE is_sold = 1";
        const QString sold = "auction_id={sold}";
        QTest::newRow("paid vehicle, unpaid list") << "BuyerSoldCars.frf" << QStringList{paid}
                                                   << QStringList{sold, "buyer_id={buyer}", "paid=0"} << 0 << QStringLiteral("DEMO");
        QTest::newRow("paid vehicle, all") << "BuyerSoldCars.frf" << QStringList{paid}
                                           << QStringList{sold, "buyer_id={buyer}", "paid=1"} << 1 << QStringLiteral("DEMO");
        // The empty value reaches the query as a NULL integer, and the report must treat that as
        // no filter. A bare comparison with NULL would drop the row.
        QTest::newRow("no paid filter") << "BuyerSoldCars.frf" << QStringList{}
                                        << QStringList{sold, "buyer_id={buyer}", "paid="} << 1 << QStringLiteral("DEMO");
        // {1001} is an inventory id used as a buyer id that bought nothing in this auction. The
        // sale exists, so a count of 0 shows that the buyer is really compared.
        QTest::newRow("another buyer") << "BuyerSoldCars.frf" << QStringList{}
                                       << QStringList{sold, "buyer_id={1001}", "paid=1"} << 0 << QStringLiteral("DEMO");
        // The last month of the demo pool for every buyer. Each case adds its own paid condition;
        // + binds tighter than <<, so the joined list goes into the column as one value.
        const QStringList month{"pool_id={pool}", "start_date={month_ago}", "end_date={today_text}", "buyer_ids=0"};
        QTest::newRow("paid only") << "BuyerCarsPurchased.frf" << QStringList{} << month + QStringList{"ispaid=nvl(I.is_paid,0)=1"} << 7 << QStringLiteral("DEMO");
        // The condition "1=0" is one of the texts the report knows and asks for nothing, so no row
        // may come back.
        QTest::newRow("none") << "BuyerCarsPurchased.frf" << QStringList{} << month + QStringList{"ispaid=1=0"} << 0 << QStringLiteral("DEMO");
        // Read as SQL this condition would be true for every row. The report compares the text
        // with its fixed conditions instead of running it, and an unknown text must give no rows,
        // not all of them.
        QTest::newRow("a condition of its own") << "BuyerCarsPurchased.frf" << QStringList{}
                                                << month + QStringList{"ispaid=1=1 or 1=1"} << 0 << QStringLiteral("DEMO");
        // The two lots sold so far in today's sale.
        QTest::newRow("today's sale so far") << "BuyerCarsPurchased.frf" << QStringList{}
                                             << QStringList{"pool_id={pool}", "start_date={today_text}", "end_date={today_text}",
                                                            "buyer_ids=0", "ispaid=1=1"} << 2 << QStringLiteral("DEMO");
        const QStringList stock1001{"inventory_id={1001}"};
        // The first of the cases in which a session of pool DEMOW sends the demo pool's ids. Each
        // of these queries gives rows to a session of its own pool, so a count of 0 comes from the
        // session's pool and not from wrong parameters.
        QTest::newRow("another pool: the buyer list") << "BuyerSoldCars.frf" << QStringList{}
                                                      << QStringList{sold, "buyer_id={buyer}", "paid=1"} << 0
                                                      << QStringLiteral("DEMOW");
        QTest::newRow("another pool: the charges invoice")
            << "ChargesInvoice.frf" << QStringList{} << stock1001 + QStringList{"charges=5,6,50"} << 0 << QStringLiteral("DEMOW");
        QTest::newRow("another pool: the final invoice") << "FinalInvoice.frf" << QStringList{} << stock1001 << 0
                                                         << QStringLiteral("DEMOW");
        const QString payment = "INSERT INTO pl_vendor_payment (inventory_id, pool_id, incoming, amount, type, num) "
                                "SELECT id, pool_id, %1, %2, %3, %4 FROM pl_inventory WHERE ctrl_num = 1001 "
                                "AND pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMO')";
        // Two proceeds payments for one vehicle, of $3,795.00 and $250.00 under different numbers.
        // The cases below tell them apart by number, take both with NIL, or cancel the first one.
        const QStringList checks{payment.arg("0", "3795", "1", "'10452'"), payment.arg("0", "250", "1", "'10460'")};
        QTest::newRow("another pool: the check") << "SingleCheck.frf" << checks
                                                 << stock1001 + QStringList{"check_num=10452"} << 0 << QStringLiteral("DEMOW");
        // Both plans together have six charges and give a row for each. The next case deletes
        // every charge and must still get one row for each plan, which holds as long as the
        // charges are joined from the plan's side and may be missing.
        QTest::newRow("vendor fee plans: every charge of both plans")
            << "VFPReport.frf" << QStringList{} << QStringList{"vfp_ids={vfps}"} << 6 << QStringLiteral("DEMO");
        QTest::newRow("vendor fee plans: a plan without charges still prints")
            << "VFPReport.frf" << QStringList{"DELETE FROM pl_vfp_charge"} << QStringList{"vfp_ids={vfps}"} << 2 << QStringLiteral("DEMO");
        QTest::newRow("own pool: the check") << "SingleCheck.frf" << checks
                                             << stock1001 + QStringList{"check_num=10452"} << 1 << QStringLiteral("DEMO");
        // NIL with blanks around it stands for any number, and the two payments are two checks,
        // not one check over their sum.
        QTest::newRow("single check: every check of the vehicle") << "SingleCheck.frf" << checks
                                                                  << stock1001 + QStringList{"check_num= NIL "} << 2
                                                                  << QStringLiteral("DEMO");
        QTest::newRow("single check: a number the vehicle has no check under")
            << "SingleCheck.frf" << checks << stock1001 + QStringList{"check_num=10453"} << 0 << QStringLiteral("DEMO");
        QTest::newRow("single check: no proceeds payment, no check")
            << "SingleCheck.frf" << QStringList{} << stock1001 + QStringList{"check_num= NIL "} << 0 << QStringLiteral("DEMO");
        // The loss of $3,795.00 under the same number leaves 3795 - 3795 = 0. A check over nothing
        // must not be printed, although its payment is still there.
        QTest::newRow("single check: a loss as large as the proceeds, no check")
            << "SingleCheck.frf" << (checks + QStringList{payment.arg("1", "3795", "3", "'10452'")})
            << stock1001 + QStringList{"check_num=10452"} << 0 << QStringLiteral("DEMO");
        // The vendor statement sums what is still due: a vehicle the pool has settled with the
        // vendor, by a run or by hand, is no longer on it.
        const QStringList vendorStatement{"pool_id={pool}", "vendor_id={vendor}"};
        // The place marker takes the column to set, so the two ways of settling a vehicle share
        // one statement. The first case runs without it and must find the vehicle, which shows
        // that the zeros after it come from the mark.
        const QString billed = "UPDATE pl_inventory SET %1 WHERE ctrl_num = 1001";
        QTest::newRow("vendor statement: open sale") << "VendorCompanyStatement.frf" << QStringList{} << vendorStatement << 1
                                                     << QStringLiteral("DEMO");
        QTest::newRow("vendor statement: billed by a run")
            << "VendorCompanyStatement.frf" << QStringList{billed.arg("vendor_billed_date = sysdate()")}
            << vendorStatement << 0 << QStringLiteral("DEMO");
        QTest::newRow("vendor statement: billed by hand")
            << "VendorCompanyStatement.frf" << QStringList{billed.arg("manually_billed = 1")} << vendorStatement << 0
            << QStringLiteral("DEMO");
        QTest::newRow("another pool: the vendor statement") << "VendorCompanyStatement.frf" << QStringList{}
                                                            << vendorStatement << 0 << QStringLiteral("DEMOW");
        const QStringList run{"adv_vendor_payment_id={run}"};
        // The run wrote checks 10501 and 10502, so NIL gives two rows. The number 10503 in the
        // next case was not given by this run and has to give none.
        QTest::newRow("advance run, every check") << "Checks.frf" << QStringList{} << run + QStringList{"check_num= NIL "}
                                                  << 2 << QStringLiteral("DEMO");
        QTest::newRow("advance run, a number it did not give") << "Checks.frf" << QStringList{}
                                                               << run + QStringList{"check_num=10503"} << 0
                                                               << QStringLiteral("DEMO");
        // Books a loss of exactly the payment's amount under the same number and the same run.
        // Check 10502 comes to zero and drops out, and 10501 is the one row left.
        QTest::newRow("advance run, a check that nets to nothing")
            << "Checks.frf"
            << QStringList{"INSERT INTO pl_vendor_payment (inventory_id, pool_id, incoming, amount, type, num, migration_id) "
                           "SELECT inventory_id, pool_id, 1, amount, 3, num, migration_id FROM pl_vendor_payment "
                           "WHERE num = '10502'"}
            << run + QStringList{"check_num= NIL "} << 1 << QStringLiteral("DEMO");
        QTest::newRow("another pool: the advance run") << "Checks.frf" << QStringList{} << run + QStringList{"check_num= NIL "}
                                                       << 0 << QStringLiteral("DEMOW");
        // The list every case on Sunshine's items starts from: no filter on the kind, DPV or yard.
        // Stock 1001 is on it in the plain demo data, so each case changes one thing about the
        // vendor or the vehicle and sees whether it stays.
        const QStringList items{"pool_id={pool}", "item=0", "dpv=0", "location=0", "vendor_ids={vendor}"};
        const QString sunshine = "UPDATE pl_company SET %1 WHERE code = 'SMI'";
        const QString stock1001Set = "UPDATE pl_inventory SET %1 WHERE ctrl_num = 1001";
        // The vehicle was sold a week ago. With 8 days to wait it is not due yet; the next case
        // sets 7 days and must find it, so the day the wait ends counts as due.
        QTest::newRow("items: not due before the vendor's days") << "VendorItemsToPay.frf"
            << QStringList{sunshine.arg("adv_vendor_pay_days = 8")} << items << 0 << QStringLiteral("DEMO");
        QTest::newRow("items: due on the day") << "VendorItemsToPay.frf"
            << QStringList{sunshine.arg("adv_vendor_pay_days = 7")} << items << 1 << QStringLiteral("DEMO");
        // Under pay type 1 the vendor waits for the buyer's money. Stock 1001 is unpaid, so the
        // age of the sale does not help and nothing is offered.
        QTest::newRow("items: due after the sale only once the buyer paid") << "VendorItemsToPay.frf"
            << QStringList{sunshine.arg("adv_vendor_pay_type = 1")} << items << 0 << QStringLiteral("DEMO");
        // Pay type 2 counts from the buyer's payment, so the case must set both the rule and a
        // payment date. Without the date there would be no day to count from.
        QTest::newRow("items: days after the buyer paid") << "VendorItemsToPay.frf"
            << QStringList{sunshine.arg("adv_vendor_pay_type = 2"), stock1001Set.arg("paid_date = sysdate() - interval '5 days'")}
            << items << 1 << QStringLiteral("DEMO");
        // A vendor without a pay type has no rule that could make a vehicle due. The NULL must
        // keep the vehicle off the list and not fall through to one of the other rules.
        QTest::newRow("items: no pay rule") << "VendorItemsToPay.frf"
            << QStringList{sunshine.arg("adv_vendor_pay_type = NULL")} << items << 0 << QStringLiteral("DEMO");
        // Needs both changes: the vendor's flag asks for the final title, and clearing the
        // received date takes it away. Either one alone does not describe a vehicle that is held
        // back for its title.
        QTest::newRow("items: the title the vendor waits for") << "VendorItemsToPay.frf"
            << QStringList{sunshine.arg("paid_if_final_title_in = 1"), stock1001Set.arg("title_state_received_date = NULL")}
            << items << 0 << QStringLiteral("DEMO");
        QTest::newRow("items: billed by hand") << "VendorItemsToPay.frf"
            << QStringList{stock1001Set.arg("manually_billed = 1")} << items << 0 << QStringLiteral("DEMO");
        QTest::newRow("items: nothing pending") << "VendorItemsToPay.frf"
            << QStringList{stock1001Set.arg("action_pending = 0")} << items << 0 << QStringLiteral("DEMO");
        // The wait of 30 days would keep a vehicle sold a week ago off the list. An item that is
        // not a vehicle does not follow it: the buyer's payment of today is enough to make it due.
        QTest::newRow("items: a non-vehicle once the buyer paid") << "VendorItemsToPay.frf"
            << QStringList{sunshine.arg("adv_vendor_pay_days = 30"),
                           stock1001Set.arg("not_vehicle = 1, paid_date = sysdate()")}
            << items << 1 << QStringLiteral("DEMO");
        // Item 2 asks for what is not a vehicle, and stock 1001 is one. The two cases after it
        // change the dpv and location filters in the same way; location -22 stands for network
        // yards.
        QTest::newRow("items: non-vehicles only") << "VendorItemsToPay.frf" << QStringList{}
            << QStringList{"pool_id={pool}", "item=2", "dpv=0", "location=0", "vendor_ids={vendor}"} << 0 << QStringLiteral("DEMO");
        QTest::newRow("items: DPV ready only") << "VendorItemsToPay.frf" << QStringList{}
            << QStringList{"pool_id={pool}", "item=0", "dpv=1", "location=0", "vendor_ids={vendor}"} << 0 << QStringLiteral("DEMO");
        QTest::newRow("items: network yards only") << "VendorItemsToPay.frf" << QStringList{}
            << QStringList{"pool_id={pool}", "item=0", "dpv=0", "location=-22", "vendor_ids={vendor}"} << 0 << QStringLiteral("DEMO");
        // Gulf Coast's vehicles the run paid are not offered again; stock 1012, which its buyer's
        // floor plan paid today, is (Gulf Coast is paid once the buyer paid).
        QTest::newRow("items: vendors paid by the run") << "VendorItemsToPay.frf" << QStringList{}
            << QStringList{"pool_id={pool}", "item=0", "dpv=0", "location=0", "vendor_ids={gca}"} << 1 << QStringLiteral("DEMO");
        QTest::newRow("another pool: the items to pay") << "VendorItemsToPay.frf" << QStringList{} << items << 0
                                                        << QStringLiteral("DEMOW");
        // The buyer with the one open call. The cases change that call and see when it leaves the
        // list: a declined or sold lot is closed, while one that waits for the seller, "Yes" with
        // no choice made, is still open.
        const QStringList calls{"pool_id={pool}", "buyer_id={buyer}"};
        QTest::newRow("calls: declined") << "BuyerCalls.frf"
            << QStringList{"UPDATE pl_auction_inventory SET willcall_choice = 'Declined' WHERE willcall = 'Called'"} << calls << 0
            << QStringLiteral("DEMO");
        QTest::newRow("calls: waiting for the seller") << "BuyerCalls.frf"
            << QStringList{"UPDATE pl_auction_inventory SET willcall = 'Yes', willcall_choice = NULL WHERE willcall = 'Called'"}
            << calls << 1 << QStringLiteral("DEMO");
        QTest::newRow("calls: sold since") << "BuyerCalls.frf"
            << QStringList{"UPDATE pl_auction_inventory SET is_sold = 1 WHERE willcall = 'Called'"} << calls << 0
            << QStringLiteral("DEMO");
        // The exporter is a real buyer id without a call, the same one that stands beside the
        // calling buyer in document_data() and adds no row there.
        QTest::newRow("calls: a buyer without calls") << "BuyerCalls.frf" << QStringList{}
            << QStringList{"pool_id={pool}", "buyer_id={exporter}"} << 0 << QStringLiteral("DEMO");
        QTest::newRow("another pool: the calls") << "BuyerCalls.frf" << QStringList{} << calls << 0 << QStringLiteral("DEMOW");
        // The predicate is left out so that each case can add the orgbox it asks for. Cases that
        // need other items or dates write the whole list again, because adding them at the end
        // would name a parameter twice.
        const QStringList dealer{"pool_id={pool}", "yard_id=0", "vendor_type=0", "saleline_id=0", "items=0,1",
                                 "start_date={last_week}", "end_date={last_week}"};
        // The three vehicles are stocks 1001, 1002 and 1009: one sold, one entered as a no-sale
        // and one with an open call. The next case sends another orgbox of the same company and
        // must get the same three.
        QTest::newRow("dealer: every vehicle offered, sold or not") << "StatisticalSalesResults.frf" << QStringList{}
            << dealer + QStringList{"predicate={smi_office}"} << 3 << QStringLiteral("DEMO");
        QTest::newRow("dealer: the company of a representative's orgbox") << "StatisticalSalesResults.frf" << QStringList{}
            << dealer + QStringList{"predicate={smi_rep}"} << 3 << QStringLiteral("DEMO");
        // Items 0 stands for vehicles and 1 for the rest. All three lots of that day are vehicles,
        // so asking for 1 alone leaves nothing.
        QTest::newRow("dealer: non-vehicles only") << "StatisticalSalesResults.frf" << QStringList{}
            << QStringList{"pool_id={pool}", "yard_id=0", "vendor_type=0", "saleline_id=0", "items=1",
                           "start_date={last_week}", "end_date={last_week}", "predicate={smi_office}"}
            << 0 << QStringLiteral("DEMO");
        QTest::newRow("dealer: a day without a sale") << "StatisticalSalesResults.frf" << QStringList{}
            << QStringList{"pool_id={pool}", "yard_id=0", "vendor_type=0", "saleline_id=0", "items=0,1",
                           "start_date={month_ago}", "end_date={month_ago}", "predicate={smi_office}"}
            << 0 << QStringLiteral("DEMO");
        QTest::newRow("another pool: the dealer results") << "StatisticalSalesResults.frf" << QStringList{}
            << dealer + QStringList{"predicate={smi_office}"} << 0 << QStringLiteral("DEMOW");
        // The days bound the auction's time (a sale late on the last day is in, one at the
        // midnight after is not); a vehicle whose kind is not set counts as a vehicle.
        const QString saleDay = "(select date_trunc('day', A.the_date) from pl_auction A join pl_auction_inventory AI "
                                "on AI.auction_id = A.id and AI.is_sold = 1 join pl_inventory I on I.id = AI.inventory_id "
                                "join pl_pool P on P.id = I.pool_id and P.code = 'DEMO' where I.ctrl_num = 1001)";
        // Gives the setup that moves the auctions of stock 1001's sale day to a time counted from
        // that day's midnight. The time is cut off first, so the result does not depend on the
        // hour the demo data gave the sale. The lambda holds saleDay by reference and is used
        // within this function alone.
        const auto moveSale = [&](const QString &time) {
            return QStringList{"UPDATE pl_auction SET the_date = date_trunc('day', the_date) + interval '" + time
                               + "' WHERE date_trunc('day', the_date) = " + saleDay};
        };
        // With 23 hours 59 minutes the sale is still on the last day and all three lots stay. The
        // next case adds a full day, which is the midnight after, and must lose them. A limit that
        // compared with the last day's midnight would already drop this one.
        QTest::newRow("dealer: a sale a minute before midnight of the last day") << "StatisticalSalesResults.frf"
            << moveSale("23 hours 59 minutes") << dealer + QStringList{"predicate={smi_office}"} << 3 << QStringLiteral("DEMO");
        QTest::newRow("dealer: a sale at the midnight after the last day") << "StatisticalSalesResults.frf"
            << moveSale("1 day") << dealer + QStringList{"predicate={smi_office}"} << 0 << QStringLiteral("DEMO");
        // Clears the kind of every vehicle. The two cases using it must split cleanly: the three
        // lots appear when vehicles are asked for and do not appear again among the other items,
        // so no lot is lost or counted twice.
        const QStringList noKind{"UPDATE pl_inventory SET not_vehicle = NULL"};
        QTest::newRow("dealer: no kind, vehicles asked") << "StatisticalSalesResults.frf" << noKind
            << QStringList{"pool_id={pool}", "yard_id=0", "vendor_type=0", "saleline_id=0", "items=0",
                           "start_date={last_week}", "end_date={last_week}", "predicate={smi_office}"}
            << 3 << QStringLiteral("DEMO");
        QTest::newRow("dealer: no kind, other items asked") << "StatisticalSalesResults.frf" << noKind
            << QStringList{"pool_id={pool}", "yard_id=0", "vendor_type=0", "saleline_id=0", "items=1",
                           "start_date={last_week}", "end_date={last_week}", "predicate={smi_office}"}
            << 0 << QStringLiteral("DEMO");
        // Receipts, checks and deposits of complex payments keep to the session's pool; a check
        // is only of its own side, a deposit only of its till.
        const QStringList carsReceipt{"receipt_id={cars_receipt}"};
        const QStringList arReceipt{"receipt_id={ar_receipt}"};
        const QStringList vendorCheck{"pool_id={pool}", "buyer_payment_id={vendor_check}", "the_date={today_text}"};
        const QStringList deposit{"pool_id={pool}", "start_date={today_text}"};
        // The suffix .2 names the second query of the receipt, the one for its vehicles. It is
        // checked against another pool separately from the main query, as each query has to keep
        // to the pool by itself.
        QTest::newRow("own pool: the receipt's vehicles") << "BuyerCarsForReceipt.frf.2" << QStringList{} << carsReceipt << 2
                                                          << QStringLiteral("DEMO");
        QTest::newRow("another pool: the receipt's vehicles") << "BuyerCarsForReceipt.frf.2" << QStringList{} << carsReceipt << 0
                                                              << QStringLiteral("DEMOW");
        QTest::newRow("another pool: the receipt") << "BuyerCarsForReceipt.frf" << QStringList{} << carsReceipt << 0
                                                   << QStringLiteral("DEMOW");
        // The receipt has four lines for its own pool. The same id in the next case gives none to
        // another pool's session, although the id is valid.
        QTest::newRow("own pool: the complex receipt") << "BuyerComplexReceipt.frf" << QStringList{} << arReceipt << 4
                                                       << QStringLiteral("DEMO");
        QTest::newRow("another pool: the complex receipt") << "BuyerComplexReceipt.frf" << QStringList{} << arReceipt << 0
                                                           << QStringLiteral("DEMOW");
        QTest::newRow("own pool: the vendor's check") << "VendorComplexChecks.frf" << QStringList{} << vendorCheck << 1
                                                      << QStringLiteral("DEMO");
        QTest::newRow("another pool: the vendor's check") << "VendorComplexChecks.frf" << QStringList{} << vendorCheck << 0
                                                          << QStringLiteral("DEMOW");
        // The same parameters gave one check as a vendor check. As a buyer check the payment must
        // give nothing, so the report has to look at the payment's side and not trust the id
        // alone.
        QTest::newRow("the vendor's payment as a buyer check") << "BuyerComplexChecks.frf" << QStringList{} << vendorCheck << 0
                                                               << QStringLiteral("DEMO");
        // Till 0 stands for every till and gives five rows. The vendor till has none of these
        // buyer payments, so asking for it alone gives 0 and shows that the till is compared.
        QTest::newRow("own pool: every till's buyer deposit") << "BuyerDepositForBankWithTills.frf" << QStringList{}
                                                              << deposit + QStringList{"till=0"} << 5 << QStringLiteral("DEMO");
        QTest::newRow("own pool: the vendor till's buyer deposit")
            << "BuyerDepositForBankWithTills.frf" << QStringList{} << deposit + QStringList{"till={vendor_till}"} << 0
            << QStringLiteral("DEMO");
        QTest::newRow("another pool: the deposit") << "BuyerDepositForBankWithTills.frf" << QStringList{}
                                                   << deposit + QStringList{"till=0"} << 0 << QStringLiteral("DEMOW");
        QTest::newRow("a paid receipt leaves the cash-only statement") << "BuyerCompanyStatement.frf" << QStringList{}
                                                                        << QStringList{"pool_id={pool}", "bidder_id={ortega}"} << 0
                                                                        << QStringLiteral("DEMO");

        // The tow-call documents: every item for detail 0, one item by its id.
        const QStringList towCall{"call_id={tow_call}"};
        // Detail 0 gives both items of the call. The next case sends the id of one item and gets
        // that one, through another document with the same parameters.
        QTest::newRow("tow call, every item") << "TowCallInvoice.frf" << QStringList{} << towCall + QStringList{"detail_id=0"}
                                              << 2 << QStringLiteral("DEMO");
        QTest::newRow("tow call, one item") << "AutoClubInvoice.frf" << QStringList{}
                                            << towCall + QStringList{"detail_id={malibu}"} << 1 << QStringLiteral("DEMO");
        QTest::newRow("another pool: the tow call") << "TowCallDetails.frf" << QStringList{}
                                                    << towCall + QStringList{"detail_id=0"} << 0 << QStringLiteral("DEMOW");
        // The second query of the storage invoice lists the charges, two for stock 1004. The third
        // query, for the payments, is run below as another pool's session and must give nothing.
        QTest::newRow("storage charges") << "StorageInvoice.frf.2" << QStringList{} << QStringList{"car_id={1004}"} << 2
                                         << QStringLiteral("DEMO");
        QTest::newRow("another pool: the storage payments") << "StorageInvoice.frf.3" << QStringList{}
                                                            << QStringList{"car_id={1004}"} << 0 << QStringLiteral("DEMOW");
        // The checks of a run: NIL in any case and blanks gives all, a number that one; the
        // towing run's checks are not the reimbursement run's.
        QTest::newRow("tow checks, nil") << "TowChecks.frf" << QStringList{}
                                         << QStringList{"payment_id={tow_run}", "check_num= nil "} << 2 << QStringLiteral("DEMO");
        // The run has two checks, and 5002 is one of them. A later case turns the charges of that
        // same check negative, so both cases depend on this number in the demo data.
        QTest::newRow("tow checks, one number") << "TowChecks.frf" << QStringList{}
                                                << QStringList{"payment_id={tow_run}", "check_num=5002"} << 1
                                                << QStringLiteral("DEMO");
        QTest::newRow("tow checks of the reimbursement run") << "TowChecks.frf" << QStringList{}
                                                             << QStringList{"payment_id={yard_run}", "check_num= NIL "} << 0
                                                             << QStringLiteral("DEMO");
        // A check whose tows net below zero owes the payee nothing: it is not printed.
        const QString credit = "UPDATE pl_inventory_internal_charges SET amount = -amount WHERE internal_id IN "
                               "(SELECT id FROM pl_inventory_internal WHERE %1)";
        // The sign of every charge behind check 5002 is turned, which takes its sum below zero.
        // The other check of the run is untouched and must remain as the one row.
        QTest::newRow("tow checks, one below zero") << "TowChecks.frf" << QStringList{credit.arg("paid_document = '5002'")}
                                                    << QStringList{"payment_id={tow_run}", "check_num= NIL "} << 1
                                                    << QStringLiteral("DEMO");
        // The condition picks the charges that belong to a reimbursement run. The run has a single
        // check, as the next case shows, so turning its charges leaves none.
        QTest::newRow("reimbursement checks, below zero")
            << "ReimburseChecks.frf" << QStringList{credit.arg("nvl(reimbursment_payment_id, 0) > 0")}
            << QStringList{"payment_id={yard_run}", "check_num= NIL "} << 0 << QStringLiteral("DEMO");
        QTest::newRow("reimbursement checks") << "ReimburseChecks.frf" << QStringList{}
                                              << QStringList{"payment_id={yard_run}", "check_num= NIL "} << 1
                                              << QStringLiteral("DEMO");
        QTest::newRow("another pool: the tow checks") << "TowChecks.frf" << QStringList{}
                                                      << QStringList{"payment_id={tow_run}", "check_num= NIL "} << 0
                                                      << QStringLiteral("DEMOW");
        // The breakdown lists charges and not checks: the two checks of this run are made up of
        // four charges.
        QTest::newRow("breakdown: every charge of the run") << "TowingChecksBreakdown.frf" << QStringList{}
                                                            << QStringList{"payment_id={tow_run}"} << 4 << QStringLiteral("DEMO");
        // The towing report of the next run: the open tow delivered two days ago, within the
        // filters of the run or not.
        auto towing = [](const QString &item, const QString &location, const QString &endDate) {
            // Payment id 0 asks for what the next run would pay, not for a run already made. Each
            // case turns one of the three filters, so a count of 0 can be laid to that filter.
            return QStringList{"company_ids={t02}", "item=" + item, "location=" + location, "pool_id={pool}",
                               "end_date=" + endDate, "payment_id=0"};
        };
        QTest::newRow("next towing run") << "TowingChecks.frf" << QStringList{} << towing("0", "0", "{today_text}") << 1
                                         << QStringLiteral("DEMO");
        // Item 1 and the tow's own yard are set at once, and the tow must pass both. The yard goes
        // as its id here, while the negative values stand for groups: -11 for yards outside the
        // network and -22 for those in it.
        QTest::newRow("next towing run, vehicles, its yard")
            << "TowingChecks.frf" << QStringList{} << towing("1", "{lkm}", "{today_text}") << 1 << QStringLiteral("DEMO");
        QTest::newRow("next towing run, non-network yards")
            << "TowingChecks.frf" << QStringList{} << towing("0", "-11", "{today_text}") << 1 << QStringLiteral("DEMO");
        // The tow was delivered two days ago and the end date is three days ago, so it is too late
        // for this run.
        QTest::newRow("next towing run, delivered after the end date")
            << "TowingChecks.frf" << QStringList{} << towing("0", "0", "{3_days_ago}") << 0 << QStringLiteral("DEMO");
        QTest::newRow("next towing run, other items only")
            << "TowingChecks.frf" << QStringList{} << towing("2", "0", "{today_text}") << 0 << QStringLiteral("DEMO");
        QTest::newRow("next towing run, network yards")
            << "TowingChecks.frf" << QStringList{} << towing("0", "-22", "{today_text}") << 0 << QStringLiteral("DEMO");
        QTest::newRow("next towing run, another yard")
            << "TowingChecks.frf" << QStringList{} << towing("0", "{pcy}", "{today_text}") << 0 << QStringLiteral("DEMO");
        QTest::newRow("another pool: the next towing run")
            << "TowingChecks.frf" << QStringList{} << towing("0", "0", "{today_text}") << 0 << QStringLiteral("DEMOW");
        // With the id of a finished run the report lists that run's two checks. The company filter
        // is 0 here and must not hold anything back.
        QTest::newRow("the towing run's checks") << "TowingChecks.frf" << QStringList{}
                                                 << QStringList{"company_ids=0", "item=0", "location=0", "pool_id={pool}",
                                                                "end_date={today_text}", "payment_id={tow_run}"}
                                                 << 2 << QStringLiteral("DEMO");
        // The reimbursement report of the next run, with stock 1001's reimbursement undone: the
        // payer is the yard the sold vehicle stands at, the payee the yard it was towed to.
        const QString undone = "UPDATE pl_inventory_internal SET reimbursment_payment_id = NULL";
        // The payee's yard is fixed as PCY and the location names the payer. With the main yard as
        // payer there is one row; with PCY on both sides a yard would reimburse itself, and
        // nothing may come back.
        auto reimbursement = [](const QString &location) {
            return QStringList{"yard_ids={pcy}", "item=0", "location=" + location, "pool_id={pool}",
                               "end_date={today_text}", "payment_id=0"};
        };
        QTest::newRow("next reimbursement run") << "ReimbursmentChecks.frf" << QStringList{undone} << reimbursement("{lkm}")
                                                << 1 << QStringLiteral("DEMO");
        QTest::newRow("next reimbursement run, still reimbursed")
            << "ReimbursmentChecks.frf" << QStringList{} << reimbursement("{lkm}") << 0 << QStringLiteral("DEMO");
        QTest::newRow("next reimbursement run, the payee's own yard as payer")
            << "ReimbursmentChecks.frf" << QStringList{undone} << reimbursement("{pcy}") << 0 << QStringLiteral("DEMO");
        // The reimbursement waits for the sale. With the sale date cleared the relocation is still
        // open but must not be paid yet.
        QTest::newRow("next reimbursement run, not sold")
            << "ReimbursmentChecks.frf" << QStringList{undone, "UPDATE pl_inventory SET sale_date = NULL"}
            << reimbursement("{lkm}") << 0 << QStringLiteral("DEMO");
    }
    // Runs one report as a session of the given pool and looks at nothing but the number of rows.
    // Anything the database refuses, in the setup or in the report, arrives as an EDatabaseError
    // and fails the case with its message.
    void rowCounts()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, setup);
        QFETCH(QStringList, texts);
        QFETCH(int, rows);
        QFETCH(QString, pool);
        REQUIRE_TESTDB(*m_demo);
        try {
            // The session is opened by the first case that needs it, in whichever test function
            // that is, and then kept. This works because each case leaves the connection without
            // an open transaction and in its former role.
            if (!m_session)
                m_session = std::make_unique<ServerSql>(*m_demo);
            ServerSql &server = *m_session;
            // Stands before beginSession() so that it is already in place when a setup statement
            // throws halfway. Without it the next case would start in a failed or half-set
            // transaction of the shared connection.
            const ServerSqlRollback rollback(server);
            beginSession(server, setup, pool);
            const ResultRows result = runReport(server, file, texts);
            // The rows are already held in result, so the transaction can end before the
            // comparison. A failed QCOMPARE leaves the function at once and would skip a rollback
            // written after it.
            server.exec(QStringLiteral("ROLLBACK"));
            QCOMPARE(result.rows.size(), rows);
        } catch (const EDatabaseError &e) {
            QFAIL(qPrintable(e.message()));
        }
    }

    // What a seller's document gives as the net due is what the seller's check pays: the check
    // is written for the vehicle's proceeds result, as the vendor payments write it, and each
    // document's net is compared with the check printed for it and with the amount worked out
    // by hand. Stock 1001: sold for $4,250.00 with $455.00 of charges.
    void sellerNetIsTheCheck_data()
    {
        // The net is kept as text and is the same for the check and for the document: both are
        // compared with this figure and not just with each other, so an error common to both is
        // found as well.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("net");

        const QString payment = "INSERT INTO pl_vendor_payment (inventory_id, pool_id, incoming, amount, the_date, type, num) "
                                "SELECT id, pool_id, %1, %2, sysdate(), %3, %4 FROM pl_inventory WHERE ctrl_num = 1001 "
                                "AND pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMO')";
        // The proceeds check as the vendor payments write it: the vehicle's proceeds result.
        const QString check = payment.arg("0", "(SELECT R.proceed_result FROM vw_pl_proceed_result R WHERE R.id = "
                                               "pl_inventory.id)", "1", "'10452'");
        // $100.00 prepaid by the vendor, $20.00 of it returned: $80.00 back on top of the net.
        const QStringList prepaid{payment.arg("1", "100", "2", "NULL"), payment.arg("0", "20", "2", "NULL"), check};
        // The flag and the prepaid come before the check in the list, and the order matters: the
        // check's amount is read from the proceeds view at the moment of its insert, so it sees
        // just what was set before it. With the flag the vendor gets the bid of $4,250.00, without
        // charges and without the prepaid.
        const QStringList bidAlone{"UPDATE pl_company SET paid_sale_amount = 1 WHERE name = 'Sunshine Mutual Insurance'",
                                   payment.arg("1", "100", "2", "NULL"), check};
        const QStringList stock1001{"inventory_id={1001}"};
        // The same vehicle through six documents with different keys. The invoice for all cars
        // takes a list of vehicles and the statement a whole company, so these two can give rows
        // of other vehicles too.
        const QList<std::pair<const char *, QStringList>> documents{
            {"FinalInvoice.frf", stock1001},
            {"RemittanceInvoice.frf", stock1001},
            {"NetworkInvoice.frf", stock1001},
            {"ConfirmationLetter.frf", stock1001},
            {"FinalInvoiceForAllCarsNew.frf", QStringList{"inventory_ids={1001},{1002}"}},
            {"VendorCompanyStatement.frf", QStringList{"pool_id={pool}", "vendor_id={vendor}"}},
        };
        // Every document is run under both arrangements, twelve cases in all. For the first one
        // the net is 4250 - 455 + 100 - 20 = 3875.
        for (const auto &[file, texts] : documents) {
            QTest::addRow("%s, a vendor's prepaid", file) << QString::fromLatin1(file) << texts << prepaid << "3875";
            QTest::addRow("%s, a vendor paid the sale alone", file) << QString::fromLatin1(file) << texts << bidAlone << "4250";
        }
    }
    void sellerNetIsTheCheck()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, setup);
        QFETCH(QString, net);
        REQUIRE_TESTDB(*m_demo);
        try {
            if (!m_session)
                m_session = std::make_unique<ServerSql>(*m_demo);
            ServerSql &server = *m_session;
            const ServerSqlRollback rollback(server);
            beginSession(server, setup, QStringLiteral("DEMO"));
            // The check and the document are read in the same transaction, after the same setup,
            // so a difference between them can come only from the queries. The check is asked for
            // by the number the setup gave it.
            const ResultRows checks = runReport(server, QStringLiteral("SingleCheck.frf"), {"inventory_id={1001}", "check_num=10452"});
            const ResultRows document = runReport(server, file, texts);
            server.exec(QStringLiteral("ROLLBACK"));

            QCOMPARE(checks.rows.size(), 1);
            // The comparison is between texts: the amount must arrive as 3875, and 3875.00 would
            // fail.
            QCOMPARE(text(checks.value(0, QStringLiteral("CHECK_AMOUNT"))), net);
            // Counts the rows compared below. Without the count a document that had lost the
            // vehicle would pass, as the loop would have nothing to compare.
            int stock1001 = 0;
            for (int row = 0; row < document.rows.size(); ++row) {
                if (text(document.value(row, QStringLiteral("CTRL_NUM"))) != QLatin1String("1001"))
                    continue;
                ++stock1001;
                QCOMPARE(text(document.value(row, QStringLiteral("NET_AMOUNT"))), net);
            }
            QVERIFY(stock1001 > 0);
        } catch (const EDatabaseError &e) {
            QFAIL(qPrintable(e.message()));
        }
    }

    // The states a buyer company buys from: those of its bidders' addresses.
    void bidderStates()
    {
        // Reads the function through m_demo and not through a session, so no role or pool applies.
        // The buyer company's bidders give FL; the id -1 belongs to no company and must give an
        // empty text and no error.
        REQUIRE_TESTDB(*m_demo);
        QCOMPARE(m_demo->value(QStringLiteral("SELECT quendrix.pl_get_bidder_states(%1)").arg(resolve(QStringLiteral("{buyer}"))))
                     .toString(),
                 QStringLiteral("FL"));
        QCOMPARE(m_demo->value(QStringLiteral("SELECT quendrix.pl_get_bidder_states(-1)")).toString(), QString());
    }

    // The amount line of a check.
    void amountInWords_data()
    {
        // The amount is kept as text and put into the statement as it stands, so PostgreSQL reads
        // an exact decimal number. A double on the way could turn 90.995 into a value just below
        // it and change the rounding.
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("words");
        // Below one dollar the words must start with "Zero", and the cents always have two digits:
        // 01/100 here and 50/100 for 19.5.
        QTest::newRow("one cent") << "0.01" << "Zero and 01/100 Dollars";
        QTest::newRow("one thousand") << "1000.00" << "One Thousand and 00/100 Dollars";
        QTest::newRow("millions") << "1234567.89"
                                  << "One Million Two Hundred Thirty-Four Thousand Five Hundred Sixty-Seven and 89/100 Dollars";
        QTest::newRow("teens") << "19.5" << "Nineteen and 50/100 Dollars";
        QTest::newRow("round tens and hundreds") << "100040.00" << "One Hundred Thousand Forty and 00/100 Dollars";
        // The thousands of 2,000,001 are empty and must leave no word behind, neither "Zero
        // Thousand" nor a lone "Thousand".
        QTest::newRow("empty middle group") << "2000001.00" << "Two Million One and 00/100 Dollars";
        // The rounding has to come before the split into dollars and cents: 90.995 becomes 91.00.
        // Splitting first would give ninety dollars and 100/100.
        QTest::newRow("cents rounded up to a dollar") << "90.995" << "Ninety-One and 00/100 Dollars";
        QTest::newRow("negative: not written") << "-5" << "";
    }
    void amountInWords()
    {
        QFETCH(QString, amount);
        QFETCH(QString, words);
        REQUIRE_TESTDB(*m_demo);
        QCOMPARE(m_demo->value(QStringLiteral("SELECT quendrix.pl_amount_in_words(%1)").arg(amount)).toString(), words);
    }

    // Goes the whole way of a printed document in three steps: find the text and run it as the
    // clerk's session, compare the row, then render the layout with that row and compare the page.
    // A wrong value is thus reported at the row, before it can show as a missing text on the page.
    void document()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, setup);
        QFETCH(QStringList, integers);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, variables);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, printed);
        QFETCH(QStringList, barcodes);
        REQUIRE_TESTDB(*m_demo);

        // Declared outside the try block because the row is still needed after the transaction has
        // ended, for the comparison and as the data of the layout.
        ResultRows result;
        QString sql;
        try {
            if (!m_session)
                m_session = std::make_unique<ServerSql>(*m_demo);
            ServerSql &server = *m_session;
            const ServerSqlRollback rollback(server);
            beginSession(server, setup, QStringLiteral("DEMO"));

            // The client's look-up: the login pool, the pool's domain short name, then every pool.
            ReportSqlCache cache([&server](const QString &statement, const ParamList &params) {
                // The look-up runs through the session as well, under its role, so the clerk must
                // be able to read the string table. No row gives an empty text, which the check
                // below reports with the file's name.
                const ResultRows rows = server.query(statement, params);
                return rows.rows.isEmpty() ? QString() : text(rows.rows.first().first());
            });
            sql = cache.Find(file, {QStringLiteral("DEMO"), QStringLiteral("DEMO"), QStringLiteral("*")});
            QVERIFY2(!sql.isEmpty(), qPrintable(file));

            ParamList params;
            // The case itself says which values are integers, unlike runReport(), which goes by
            // the name. Each value is resolved first, since "{sold}" would turn into 0.
            for (const QString &item : std::as_const(integers))
                params.add(item.section(u'=', 0, 0), resolve(item.section(u'=', 1)).toLongLong());
            for (const QString &item : std::as_const(texts))
                params.add(item.section(u'=', 0, 0), resolve(item.section(u'=', 1)));
            result = server.query(sql, KeepNamedParams(params, sql));
            server.exec(QStringLiteral("ROLLBACK"));
        } catch (const EDatabaseError &e) {
            QFAIL(qPrintable(e.message()));
        }

        // The layout is filled from one record, and the comparisons below read row 0. A second row
        // would mean that a join multiplies the document, so the count is checked first.
        QCOMPARE(result.rows.size(), 1);
        // The name is put back in front of the value on both sides, so a failed comparison shows
        // which column is wrong. "LOAD_FEE=" compares with the name and nothing after it, which a
        // NULL gives.
        for (const QString &field : std::as_const(fields)) {
            const QString name = field.section(u'=', 0, 0);
            QCOMPARE(name + u'=' + text(result.value(0, name)), resolve(field));
        }

        LayoutReader reader;
        // The layout is the file that is shipped, read from the directory set at build time, and
        // not a copy for the test. A field renamed in the layout or in the query therefore shows
        // up here.
        const std::optional<Layout> layout = reader.read(QDir(QStringLiteral(ZELTO_SHARED_LAYOUTS)).filePath(file));
        QVERIFY2(layout, qPrintable(reader.errorString()));
        MemoryDataSet master(result.columns, result.rows);
        ReportRenderer renderer(*layout);
        // The name under which the layouts refer to the query's row. The data set holds the rows
        // already fetched, so rendering needs no database.
        renderer.setDataSet(QStringLiteral("Master"), master.rows());
        // A variable's value is an expression, so a plain text needs quotes of its own inside the
        // string. USERNAME is set for every document, since each page must name the user who
        // printed it.
        QVERIFY(renderer.setVariable(QStringLiteral("USERNAME"), QStringLiteral("'CLERK'")));
        for (const QString &variable : std::as_const(variables))
            QVERIFY(renderer.setVariable(variable.section(u'=', 0, 0), variable.section(u'=', 1)));
        QVERIFY2(renderer.render(), qPrintable(renderer.errorString()));
        // A single record has to fit on one page; a layout that runs over would otherwise be
        // noticed only by texts that seem to be missing.
        QCOMPARE(renderer.pages().size(), 1);

        const RenderedPage &page = renderer.pages().first();
        const QStringList onPage = page.texts();
        // Looks for an element of the list and not for a part of one. "1001" must stand as a text
        // by itself and is not found in "Stock # 1001", which is why some cases expect the one and
        // some the other.
        for (const QString &expected : std::as_const(printed))
            QVERIFY2(onPage.contains(resolve(expected)), qPrintable(expected + QStringLiteral(" not in: ") + onPage.join(u'|')));
        // Asked of every document, whatever its case lists: one text has to end with the user's
        // name. It shows that the variable set above really reaches the page.
        QVERIFY2(std::any_of(onPage.cbegin(), onPage.cend(), [](const QString &t) { return t.endsWith(QLatin1String(" by CLERK")); }),
                 qPrintable(onPage.join(u'|')));

        // Collects the barcodes as object=value, so both the place in the layout and the content
        // are checked. Both lists are sorted because the order on the page does not matter; they
        // must then be equal, so a barcode too many fails as well as a missing one.
        QStringList onPageBarcodes;
        for (const PagePrimitive &item : page.items) {
            if (const auto *barcode = std::get_if<BarcodePrimitive>(&item))
                onPageBarcodes << barcode->object + u'=' + barcode->value;
        }
        onPageBarcodes.sort();
        barcodes.sort();
        QCOMPARE(onPageBarcodes, barcodes);
    }

    // The texts keep to what the server's parameter scanner and the client's joining of the
    // pieces accept: pieces of at most 4000 characters, no "::" cast right after a parameter
    // and no line comment.
    void textsSuitTheClient_data()
    {
        // The keys are written as they are stored, in capitals, and serve as the names of the
        // cases too. A new report text has to be added here by hand to be checked.
        QTest::addColumn<QString>("key");
        for (const char *key : {"SALERECEIPT.FRF", "BLOCKTICKET.FRF", "BILLOFSALE.FRF", "GATEPASS.FRF", "MISCDOC.FRF",
                                "DELIVERYTICKET.FRF", "RELOCATIONTICKET.FRF", "CHARGESINVOICE.FRF", "FINALINVOICE.FRF",
                                "REMITTANCEINVOICE.FRF", "NETWORKINVOICE.FRF", "CONFIRMATIONLETTER.FRF", "COVERPAGE.FRF",
                                "SINGLECHECK.FRF", "BUYERSOLDCARS.FRF", "BUYERCARLIST.FRF", "BUYERCARSPURCHASED.FRF",
                                "BUYERCOMPANYSTATEMENT.FRF", "VENDORCOMPANYSTATEMENT.FRF", "BUYERBIDLIST.FRF", "CHECKS.FRF",
                                "VENDORITEMSTOPAY.FRF", "BUYERCALLS.FRF", "STATISTICALSALESRESULTS.FRF",
                                "BUYERCARSFORRECEIPT.FRF", "BUYERCARSFORRECEIPT.FRF.2", "SELLERCOMPLEXRECEIPT.FRF",
                                "BUYERCOMPLEXRECEIPT.FRF", "ALLONACCOUNTTRANS.FRF", "ALLBIDDERONACCOUNTTRANS.FRF",
                                "VENDORDEPOSITFORBANKWITHTILLS.FRF", "BUYERDEPOSITFORBANKWITHTILLS.FRF",
                                "FLOORPLANDEPOSITFORBANKWITHTILLS.FRF", "BUYERCOMPANYCOMPLEXSTATEMENT.FRF",
                                "VENDORCOMPLEXCHECKS.FRF", "BUYERCOMPLEXCHECKS.FRF",
                                "TOWCALLINVOICE.FRF", "AUTOCLUBINVOICE.FRF", "TOWCALLDETAILS.FRF", "STORAGEINVOICE.FRF",
                                "STORAGEINVOICE.FRF.2", "STORAGEINVOICE.FRF.3", "TOWCHECKS.FRF", "REIMBURSECHECKS.FRF",
                                "TOWINGCHECKS.FRF", "REIMBURSMENTCHECKS.FRF", "TOWINGCHECKSBREAKDOWN.FRF",
                                "VFPREPORT.FRF"})
            QTest::newRow(key) << QString::fromLatin1(key);
    }

    void textsSuitTheClient()
    {
        QFETCH(QString, key);
        REQUIRE_TESTDB(*m_demo);
        // Reads the table directly and not through ReportSqlCache, since the single pieces have to
        // be seen before they are joined. The entry is the one under '*', which holds for every
        // pool.
        QSqlQuery q(m_demo->connection());
        QVERIFY(q.prepare(QStringLiteral("select svalue, svalue1, svalue2, svalue3 from qx_string "
                                         "where stringtype = 18 and skey = '*' and sdesc = ?")));
        q.addBindValue(key);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QVERIFY(q.next());
        QStringList pieces;
        // An unused piece is NULL and becomes an empty text, which passes the limit. Each piece is
        // measured by itself, so four full ones may add up to 16000 characters.
        for (int i = 0; i < 4; ++i) {
            const QString piece = q.value(i).toString();
            QVERIFY(piece.size() <= 4000);
            pieces << piece;
        }
        // Has to come after the pieces are read, because next() moves the query off its row. A
        // second row under the same key would leave it open which text is used.
        QVERIFY2(!q.next(), "one row per key");
        // The pieces are joined with a blank, so a text must be cut between two words: a name
        // split over two pieces would come out in two halves.
        const QString sql = pieces.join(u' ');
        // Finds a parameter followed by a cast, with or without blanks between them, such as
        // ":id::int" or ":id ::int". A cast on a column, as in "id::text", has no colon in front
        // of the name and is allowed.
        static const QRegularExpression castAfterParameter(QStringLiteral(":[A-Za-z_]+\\s*::"));
        QVERIFY2(!castAfterParameter.match(sql).hasMatch(), qPrintable(sql));
        // Looks for two dashes anywhere, so even a pair inside a quoted literal fails; such a text
        // has to be written in another way.
        QVERIFY2(!sql.contains(QLatin1String("--")), qPrintable(sql));
    }
};

} // namespace tst_saleday_sql

// Generates main() and runs the private slots in the order they are declared, each test once for
// every row of its _data function. The class with Q_OBJECT is defined in this .cpp file, so the
// generated meta-object code has to be included at its end.
QTEST_MAIN(tst_saleday_sql::TestSaleDaySql)
#include "tst_saleday_sql.moc"
