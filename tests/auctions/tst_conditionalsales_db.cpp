// The follow-up of conditional sales as a clerk of pool 3 against the schema: what the call
// editor posts for each answer (and refuses), its talk comment, the Will Call and IF desks'
// vehicle order, colours and declines, and a clerk of another pool who reaches none of it.
#include "windowshot.h"
#include "gridcells.h"
#include "auctions/conditionalsaledesk.h"
#include "auctions/auctionswindows.h"
#include "auctions/editcall.h"
#include "auctions/ifscreen.h"
#include "auctions/willcall.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/radiogroup.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/datasetmodel.h"
#include "frame/mainwindow/mainwindow.h"
#include "frame/tabs/frameregistry.h"
#include "dbrows.h"
#include "clicktab.h"
#include "modalwatcher.h"
#include "partiesrecorder.h"
#include "scriptedinteraction.h"
#include "poolclerk.h"
#include "printingrecorder.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTabWidget>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>

namespace tst_conditionalsales_db {

namespace {

constexpr int kCallAuction = 901;
constexpr int kFred = 951;  // paddle 101
constexpr int kWendy = 952; // paddle 102

} // namespace

class TestConditionalSalesDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<OfflineDataModule<SqlConnection>> m_dm;
    // The documents the sales print, recorded per test function.
    std::optional<PrintingRecorder> m_documents;

    bool exec(const QString &sql) { return ExecLogged(*m_db, sql); }
    QString row(const QString &sql) { return FirstRowText(*m_db, sql); }
    QString result(int vehicle)
    {
        return row(QStringLiteral("SELECT willcall, willcall_choice, is_sold, counter_offer_amount, no_sale_date IS NOT NULL "
                                  "FROM pl_auction_inventory WHERE auction_id = 901 AND inventory_id = %1")
                       .arg(vehicle));
    }
    // Runs the call editor on the vehicle and behalf with the steps acting once it shows; its
    // questions (selling, declining) are answered Yes.
    int runCall(int vehicle, const QString &behalf, ModalWatcher &watcher, ScriptedInteraction &user,
                const std::function<void(TfrmEditCall &)> &steps)
    {
        user.answer(QStringLiteral("Are You Sure You Want To"), true);
        TfrmEditCall editor(m_dm.get());
        RunWhenShown(watcher, editor, [&editor, steps] {
            steps(editor);
            if (editor.isVisible())
                editor.done(ModalResult::Cancel);
        });
        editor.SetAuctionID(kCallAuction);
        editor.SetInventoryID(vehicle);
        editor.SetBehalf(behalf);
        return editor.Execute(0, false);
    }
    static QStringList column(TAstaClientDataSet *dataSet, const char *field)
    {
        QStringList values;
        const TField *f = dataSet->FieldByName(QLatin1String(field));
        for (int r = 0; r < dataSet->RecordCount(); ++r)
            values << TField::ValueText(dataSet->CellValue(r, f->Index()));
        return values;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_domain (id, name) VALUES (7, 'Vendors'), (8, 'Buyers')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_pool (id, code, name) VALUES (4, 'P4', 'Pool four')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_pool (id, code, name, vendor_domain_id, buyer_domain_id, auto_print_block_ticket, "
                                    "auto_print_buyer_invoice, auto_print_gate_pass, auto_print_misc_doc) "
                                    "VALUES (3, 'P3', 'Pool three', 7, 8, 1, 1, 1, 1)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_company (id, domain_id, code, name) VALUES (931, 7, '11', 'Acme Insurance'), "
                                    "(941, 8, '500', 'Floor Parts'), (942, 8, '600', 'Web Parts')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_orgbox (id, company_id, type, name, phone, active) VALUES "
                                    "(932, 931, 1, 'Claims North', '555-0101', 1), (933, 931, 1, 'Claims South', '555-0102', 1), "
                                    "(934, 931, 3, 'Rita Rep', '555-0103', 1), "
                                    "(951, 941, 6, 'Fred Floor', '555-0201', 1), (952, 942, 6, 'Wendy Web', '555-0202', 1)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction (id, pool_id, code, the_date) VALUES (901, 3, 'A123', DATE '2024-03-05'), "
                                    "(902, 3, 'OLD', DATE '2024-02-01')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_buyers (auction_id, buyer_id, paddle_num) VALUES (901, 951, 101), (901, 952, 102)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, make, auction_id, filing_id, adjuster_id, minimum_bid) "
                                    "SELECT g, 3, g + 1000, 'FORD', 901, CASE WHEN g < 705 THEN 932 ELSE 933 END, 934, 1200 "
                                    "FROM generate_series(701, 706) g")));
        m_dm = PoolClerk(*m_db, QStringLiteral("clerk3"), 3);
    }
    // Vehicles 701-704 of office North, 705-706 of office South; Fred bought 701, 703, 705 on
    // will call, Wendy 702, 704 (and 706, an ordinary sale).
    void init()
    {
        m_documents.emplace();
        TSession session = m_dm->Session;
        session.WholeCarAuction = false;
        m_dm->SetSession(session);
        QVERIFY(exec(QStringLiteral("DELETE FROM pl_inventory_comment")));
        QVERIFY(exec(QStringLiteral("DELETE FROM pl_auction_inventory")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_inventory SET sale_date = NULL, buyer_id = NULL, bid_amt = NULL, bid_paid = NULL")));
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO pl_auction_inventory (auction_id, inventory_id, seq_order, run_number, buyer_id, bid_amount, willcall) "
            "SELECT 901, g, g - 700, 'A' || lpad((g - 700)::text, 3, '0'), CASE WHEN g IN (701, 703, 705) THEN 951 ELSE 952 END, "
            "1500, CASE WHEN g = 706 THEN 'No' ELSE 'Yes' END FROM generate_series(701, 706) g")));
    }
    void cleanup() { m_documents.reset(); }

    void talkComment()
    {
        QCOMPARE(TfrmEditCall::TalkComment(QDate(2024, 3, 5), QStringLiteral("A123"), false, QStringLiteral("claims desk"),
                                           QStringLiteral("Counter"), Money::fromWhole(1500), Money()),
                 QStringLiteral("Auction: 2024-Mar-05-A123, WillCall Talked To: claims desk, WillCall Choice: Counter, Bid Amount: 1500"));
        QCOMPARE(TfrmEditCall::TalkComment(QDate(2024, 3, 5), QStringLiteral("A123"), true, QStringLiteral("Bob"),
                                           QStringLiteral("Accepted"), Money::fromWhole(1500), Money::fromCents(175050)),
                 QStringLiteral("Auction: 2024-Mar-05-A123, IF Talked To: Bob, IF Choice: Accepted, Bid Amount: 1750.5"));
        QCOMPARE(TfrmEditCall::TalkComment(QDate(2024, 3, 5), QStringLiteral("A123"), false, QStringLiteral("Bob"),
                                           QStringLiteral("Counter"), Money::fromCents(999999999999), Money::fromCents(123457)),
                 QStringLiteral("Auction: 2024-Mar-05-A123, WillCall Talked To: Bob, WillCall Choice: Counter, Bid Amount: 9999999999.99"));
    }

    // Each answer of the call editor: what the row holds, the result, the documents printed.
    void callAnswers_data()
    {
        QTest::addColumn<QString>("behalf");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("modal");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("printed");
        const QStringList sale = {"receipt 701", "gate pass 701", "misc 701"};
        QTest::newRow("seller confirms") << "VENDOR" << "Confirm" << "save" << ModalResult::Ok << "Called,Confirm,1,2500,false" << sale;
        QTest::newRow("seller counters 2,500") << "VENDOR" << "Counter" << "save" << ModalResult::Cancel << "Called,Counter,null,2500,false"
                                               << QStringList();
        QTest::newRow("buyer accepts") << "BOTH" << "Counter" << "accept" << ModalResult::Ok << "Called,Accepted,1,2500,false" << sale;
        QTest::newRow("buyer declines") << "BOTH" << "Counter" << "decline" << ModalResult::Ok << "Called,Declined,null,2500,false"
                                        << QStringList();
    }
    void callAnswers()
    {
        QFETCH(QString, behalf);
        QFETCH(QString, choice);
        QFETCH(QString, button);
        QFETCH(int, modal);
        QFETCH(QString, stored);
        QFETCH(QStringList, printed);
        ModalWatcher watcher;
        ScriptedInteraction user;
        const int answer = runCall(701, behalf, watcher, user, [&](TfrmEditCall &editor) {
            editor.ChooseChoice(choice);
            editor.adsMaster->FieldByName(QStringLiteral("COUNTER_OFFER_AMOUNT"))->SetValue(2500);
            editor.adsMaster->FieldByName(QStringLiteral("WILLCALL_TALKED_TO"))->SetValue(QStringLiteral("claims desk"));
            if (button == QLatin1String("save"))
                editor.Save();
            else if (button == QLatin1String("accept"))
                editor.Accept();
            else
                editor.Decline();
        });
        QVERIFY2(user.told().isEmpty(), qPrintable(user.told().join(u'|')));
        QCOMPARE(answer, modal);
        QCOMPARE(result(701), stored);
        QCOMPARE(m_documents->byVehicle(), printed);
        const QString written = button == QLatin1String("save") ? choice : button == QLatin1String("accept") ? "Accepted" : "Declined";
        QCOMPARE(row("SELECT count(*), max(cmts) FROM pl_inventory_comment WHERE assignment_id = 701"),
                 QStringLiteral("1,Auction: 2024-Mar-05-A123, WillCall Talked To: claims desk, WillCall Choice: %1, Bid Amount: 1500")
                     .arg(written));
    }

    // The buyer's acceptance sells at the sale amount and fees the window shows; the sale
    // amount starts as the bid.
    void acceptSellsWithTheFeesShown()
    {
        ModalWatcher watcher;
        ScriptedInteraction user;
        QString prefilled;
        runCall(702, QStringLiteral("BUYER"), watcher, user, [&](TfrmEditCall &editor) {
            prefilled = editor.adsMaster->FieldByName(QStringLiteral("SALE_AMOUNT"))->AsString();
            editor.adsMaster->FieldByName(QStringLiteral("BUYER_FEE"))->SetValue(150);
            editor.adsMaster->FieldByName(QStringLiteral("GATE_FEE"))->SetValue(25);
            editor.Accept();
        });
        QCOMPARE(prefilled, QStringLiteral("1500"));
        QCOMPARE(row("SELECT willcall_choice, is_sold, sale_amount, buyer_fee, gate_fee FROM pl_auction_inventory WHERE inventory_id = 702"),
                 QStringLiteral("Accepted,1,1500,150,25"));
        // The vehicle carries the sale.
        QCOMPARE(row("SELECT sale_date, bid_paid FROM pl_inventory WHERE id = 702"), QStringLiteral("2024-03-05T00:00:00.000,1500"));
        // No "Talked To": no comment.
        QCOMPARE(row("SELECT count(*) FROM pl_inventory_comment"), QStringLiteral("0"));
    }

    // A will call sells at the sale amount the window shows: the high bid when the seller
    // confirms without the buyer's box, the amount typed into it when the buyer accepts.
    void saleAmountShown_data()
    {
        QTest::addColumn<QString>("behalf");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("typed"); // empty: the sale amount is left as it is
        QTest::addColumn<QString>("stored");
        QTest::newRow("seller confirms the bid") << "VENDOR" << "Confirm" << QString() << "Called,Confirm,1,1500";
        QTest::newRow("buyer accepts the amount typed") << "BOTH" << "Counter" << "2500" << "Called,Accepted,1,2500";
        QTest::newRow("buyer accepts the amount shown") << "BOTH" << "Counter" << QString() << "Called,Accepted,1,1500";
    }
    void saleAmountShown()
    {
        QFETCH(QString, behalf);
        QFETCH(QString, choice);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        ModalWatcher watcher;
        ScriptedInteraction user;
        runCall(703, behalf, watcher, user, [&](TfrmEditCall &editor) {
            editor.ChooseChoice(choice);
            editor.adsMaster->FieldByName(QStringLiteral("COUNTER_OFFER_AMOUNT"))->SetValue(2500);
            if (!typed.isEmpty())
                editor.adsMaster->FieldByName(QStringLiteral("SALE_AMOUNT"))->SetValue(typed.toInt());
            if (choice == QLatin1String("Confirm"))
                editor.Save();
            else
                editor.Accept();
        });
        QVERIFY2(user.told().isEmpty(), qPrintable(user.told().join(u'|')));
        QCOMPARE(row(QStringLiteral("SELECT willcall, willcall_choice, is_sold, sale_amount::int FROM pl_auction_inventory "
                                    "WHERE inventory_id = 703")),
                 stored);
    }

    // A counter offer or negotiation of 0 is written as the call stands, then refused: the
    // window stays for the amount, and the talk is in the vehicle's comments.
    void zeroCounterWrittenAndRefused()
    {
        ModalWatcher watcher;
        ScriptedInteraction user;
        bool stayed = false;
        const int answer = runCall(701, QStringLiteral("VENDOR"), watcher, user, [&](TfrmEditCall &editor) {
            editor.ChooseChoice(QStringLiteral("Negotiate"));
            editor.adsMaster->FieldByName(QStringLiteral("WILLCALL_TALKED_TO"))->SetValue(QStringLiteral("claims desk"));
            QVERIFY(!editor.Save());
            stayed = editor.isVisible();
        });
        QVERIFY(stayed);
        QCOMPARE(answer, ModalResult::Cancel);
        QCOMPARE(user.told(),
                 QStringList{QStringLiteral("The Amount Cannot Be 0, If You Select Counter Offer or Negotiate Option!")});
        QCOMPARE(result(701), QStringLiteral("Called,Negotiate,null,null,false"));
        QCOMPARE(row("SELECT count(*) FROM pl_inventory_comment"), QStringLiteral("1"));
    }

    // A sold vehicle, or one that is no conditional sale, closes the window with Cancel unwritten.
    void refusedVehicles()
    {
        QVERIFY(exec(QStringLiteral("UPDATE pl_inventory SET sale_date = DATE '2024-02-01' WHERE id = 701")));
        ModalWatcher watcher;
        ScriptedInteraction user;
        QCOMPARE(runCall(701, QStringLiteral("BOTH"), watcher, user, [](TfrmEditCall &) {}), ModalResult::Cancel);
        QCOMPARE(user.told().size(), 1);
        QVERIFY2(user.told().first().startsWith(QLatin1String("It is too late to handle this WillCall / IF.")),
                 qPrintable(user.told().first()));
        QCOMPARE(result(701), QStringLiteral("Yes,null,null,null,false"));
        user.clear();
        QCOMPARE(runCall(706, QStringLiteral("BOTH"), watcher, user, [](TfrmEditCall &) {}), ModalResult::Cancel);
        QCOMPARE(user.told(), QStringList{QStringLiteral("It is NOT a WillCall / IF Vehicle. There is nothing to process!")});
    }

    // The call's bidding history is the vehicle's, titled with its stock number.
    void biddingHistoryOfTheCall()
    {
        ModalWatcher watcher;
        ScriptedInteraction user;
        runCall(702, QStringLiteral("BOTH"), watcher, user, [](TfrmEditCall &editor) { editor.btnBiddingHistory->click(); });
        QVERIFY2(user.told().isEmpty(), qPrintable(user.told().join(u'|')));
        QCOMPARE(m_documents->asked, QStringList{QStringLiteral("bids 702 'Bidding History For Stock #1702'")});
    }

    // Which buttons each behalf allows, and the wording of a whole-car pool.
    void behalfsAndWording()
    {
        ModalWatcher watcher;
        ScriptedInteraction user;
        runCall(701, QStringLiteral("VENDOR"), watcher, user, [](TfrmEditCall &editor) {
            QVERIFY(!editor.btnPost->isEnabled());
            QVERIFY(!editor.boxBuyer->isEnabled());
            QCOMPARE(editor.windowTitle(), QStringLiteral("Will Call Handling"));
            QCOMPARE(editor.Label2->text(), QStringLiteral("Minimum Bid"));
            editor.ChooseChoice(QStringLiteral("Counter"));
            QVERIFY(editor.btnPost->isEnabled());
            // Esc leaves the call open; only Cancel ends it.
            QTest::keyClick(&editor, Qt::Key_Escape);
            QVERIFY(editor.isVisible());
        });
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET willcall = 'Called', willcall_choice = 'Counter', "
                                    "counter_offer_amount = 2500 WHERE inventory_id = 701")));
        TSession session = m_dm->Session;
        session.WholeCarAuction = true;
        m_dm->SetSession(session);
        runCall(701, QStringLiteral("BOTH"), watcher, user, [](TfrmEditCall &editor) {
            QCOMPARE(editor.windowTitle(), QStringLiteral("IF Handling"));
            QCOMPARE(editor.Label2->text(), QStringLiteral("Floor"));
            QCOMPARE(editor.boxVendor->title(), QStringLiteral("Seller Behalf"));
            SaveWindowShot(editor, "editcall");
            QVERIFY(!editor.btnPost->isEnabled());
            QVERIFY(editor.btnAccept->isEnabled());
            QVERIFY(editor.btnDecline->isEnabled());
            editor.ChooseChoice(QStringLiteral("Confirm"));
            QVERIFY(editor.btnPost->isEnabled());
            QVERIFY(!editor.boxBuyer->isEnabled());
        });
        QVERIFY(user.told().isEmpty());
    }

    // The Will Call desk: the chosen buyer's vehicles first and marked; declines leave the grid
    // and the database together; a sold vehicle is declined but not marked no sale.
    void willCallDesk()
    {
        QVERIFY(exec(QStringLiteral("UPDATE pl_inventory SET sale_date = DATE '2024-02-01' WHERE id = 704")));
        ModalWatcher watcher;
        TfrmWillCall window(m_dm.get());
        ScriptedInteraction user;
        const QString decline = QStringLiteral("Do you really want to Decline this Vehile?");
        const QString noSale = QStringLiteral("Do you really want to mark this Vehicle as NO SALE?");
        const auto steps = [&] {
            QCOMPARE(column(window.adsMaster, "NAME"), (QStringList{"All", "Fred Floor", "Wendy Web"}));
            QCOMPARE(column(window.Vendors->DataSet, "FILING_ENTITY_NAME"), (QStringList{"Claims North", "Claims South"}));
            QCOMPARE(column(window.Vendors->DataSet, "TOTAL_CALLS"), (QStringList{"4", "1"}));
            // "All": the query's order by bidder, nothing marked.
            QCOMPARE(column(window.Cars->DataSet, "BIDDER_ID"), (QStringList{"951", "951", "952", "952"}));
            QVERIFY(!window.Cars->Grid->Model()->data(window.Cars->Grid->Model()->index(0, 0), Qt::BackgroundRole).isValid());
            // Wendy chosen: her vehicles first, marked yellow.
            QVERIFY(window.adsMaster->Locate(QStringLiteral("BUYER_ID"), kWendy));
            QCOMPARE(column(window.Cars->DataSet, "BIDDER_ID"), (QStringList{"952", "952", "951", "951"}));
            const auto colour = [&window](int r) {
                return window.Cars->Grid->Model()->data(window.Cars->Grid->Model()->index(r, 0), Qt::BackgroundRole).value<QColor>();
            };
            QCOMPARE(colour(0), QColor(255, 255, 0));
            QVERIFY(!colour(2).isValid());
            SaveWindowShot(window, "willcall");
            // Decline for the buyer.
            QVERIFY(window.Cars->DataSet->Locate(QStringLiteral("CTRL_NUM"), QStringLiteral("1702")));
            user.answerOnce(decline, true);
            QVERIFY(window.DeclineWillCall());
            // Decline, no sale refused for the sold 704: declined only, with the sale date named.
            QVERIFY(window.Cars->DataSet->Locate(QStringLiteral("CTRL_NUM"), QStringLiteral("1704")));
            user.answerOnce(decline, true);
            user.answerOnce(noSale, true);
            QVERIFY(window.DeclineAndNoSale());
            // Decline and no sale for 701; answering No at the second question declines only (703).
            QVERIFY(window.Cars->DataSet->Locate(QStringLiteral("CTRL_NUM"), QStringLiteral("1701")));
            user.answerOnce(decline, true);
            user.answerOnce(noSale, true);
            QVERIFY(window.DeclineAndNoSale());
            QVERIFY(window.Cars->DataSet->Locate(QStringLiteral("CTRL_NUM"), QStringLiteral("1703")));
            user.answerOnce(decline, true);
            user.answerOnce(noSale, false);
            QVERIFY(window.DeclineAndNoSale());
            QCOMPARE(window.Cars->DataSet->RecordCount(), 0);
        };
        RunWhenShown(watcher, window, [&] {
            steps();
            window.done(ModalResult::Ok);
        });
        window.Execute(kCallAuction);
        QCOMPARE(user.asked.filter(QStringLiteral("ask ")),
                 (QStringList{QStringLiteral("ask [Decline] ") + decline, QStringLiteral("ask [Decline] ") + decline,
                              QStringLiteral("ask [Decline] ") + noSale, QStringLiteral("ask [Decline] ") + decline,
                              QStringLiteral("ask [Decline] ") + noSale, QStringLiteral("ask [Decline] ") + decline,
                              QStringLiteral("ask [Decline] ") + noSale}));
        QCOMPARE(user.told().size(), 1);
        QVERIFY2(user.told().first().startsWith(QLatin1String("This Vehicle Has Already Been SOLD On")),
                 qPrintable(user.told().first()));
        QCOMPARE(result(702), QStringLiteral("Called,Declined,null,null,false"));
        QCOMPARE(result(704), QStringLiteral("Called,Declined,null,null,false"));
        QCOMPARE(result(701), QStringLiteral("Called,Declined,null,null,true"));
        QCOMPARE(result(703), QStringLiteral("Called,Declined,null,null,false"));
        QCOMPARE(row("SELECT no_sale_date FROM pl_auction_inventory WHERE inventory_id = 701"), QStringLiteral("2024-03-05T00:00:00.000"));
    }

    // The desk is one window for the run: "Will Call Handling..." shows the same window again,
    // its sellers still in the order the user chose by their title.
    void willCallDeskIsKeptBetweenOpenings()
    {
        TSession session = m_dm->Session;
        session.ActiveAuctionId = kCallAuction;
        m_dm->SetSession(session);
        TFrameRegistry registry;
        RegisterAuctionsWindows(registry);
        TfrmMain main;
        registry.BuildMenus(main);
        registry.BindDataModuleMenus(main, m_dm.get());
        QAction *item = main.findChild<QAction *>(QStringLiteral("actWillCall"));
        QVERIFY(item);
        QList<TfrmWillCall *> shown;
        QList<QStringList> offices;
        ModalWatcher watcher;
        watcher.onDialog = [&](QWidget *dialog) {
            auto *desk = qobject_cast<TfrmWillCall *>(dialog);
            if (!desk)
                return qobject_cast<QDialog *>(dialog)->reject();
            QTimer::singleShot(0, desk, [&, desk] {
                if (shown.isEmpty()) {
                    // Twice: the first click sorts up, the second down.
                    clickGridTitle(desk->Vendors->Grid, QStringLiteral("FILING_ENTITY_NAME"));
                    clickGridTitle(desk->Vendors->Grid, QStringLiteral("FILING_ENTITY_NAME"));
                }
                shown << desk;
                offices << gridColumnValues(desk->Vendors->Grid, QStringLiteral("FILING_ENTITY_NAME"));
                desk->done(ModalResult::Ok);
            });
        };
        item->trigger();
        item->trigger();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0), shown.at(1));
        const QStringList descending{QStringLiteral("Claims South"), QStringLiteral("Claims North")};
        QCOMPARE(offices.at(0), descending);
        QCOMPARE(offices.at(1), descending);
    }

    // "Remaining" counts an office's vehicles that have no result yet: 706 was placed and never
    // sold or called (will call "No", as every placed vehicle starts), the others wait on call.
    void remainingCounts()
    {
        ModalWatcher watcher;
        {
            TfrmWillCall window(m_dm.get());
            RunWhenShown(watcher, window, [&] {
                QCOMPARE(column(window.Vendors->DataSet, "FILING_ENTITY_NAME"), (QStringList{"Claims North", "Claims South"}));
                QCOMPARE(column(window.Vendors->DataSet, "TOTAL_NOT_SOLD"), (QStringList{"0", "1"}));
                window.done(ModalResult::Ok);
            });
            window.Execute(kCallAuction);
        }
        TfrmIFScreen window(m_dm.get());
        RunWhenShown(watcher, window, [&] {
            QCOMPARE(column(window.S.Middle->DataSet, "TOTAL_NOT_SOLD"), (QStringList{"0", "1"}));
            ClickTab(window.pcPages, window.pcPages->widget(1));
            QCOMPARE(column(window.B.Parties->DataSet, "FILING_ENTITY_NAME"), (QStringList{"All", "Claims North", "Claims South"}));
            QCOMPARE(column(window.B.Parties->DataSet, "TOTAL_NOT_SOLD"), (QStringList{"1", "0", "1"}));
            window.done(ModalResult::Ok);
        });
        window.Execute(kCallAuction, false);
    }

    // The IF desk: the seller page by buyer, the buyer page by office, the results' colours and
    // a decline with no sale (refused for a vehicle sold in this auction).
    void ifDesk()
    {
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET willcall = 'Called', willcall_choice = 'Counter', "
                                    "counter_offer_amount = 2000 WHERE inventory_id = 703")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET is_sold = 1, sale_amount = 1500, willcall = 'No' WHERE inventory_id = 706")));
        ModalWatcher watcher;
        TfrmIFScreen window(m_dm.get());
        ScriptedInteraction user;
        user.answer(QStringLiteral("Do you really want to Decline this Vehile?"), true);
        const auto steps = [&] {
            QCOMPARE(column(window.S.Parties->DataSet, "NAME"), (QStringList{"@All", "Fred Floor", "Wendy Web"}));
            QVERIFY(window.S.Parties->DataSet->Locate(QStringLiteral("BUYER_ID"), kFred));
            QCOMPARE(column(window.S.Cars->DataSet, "CTRL_NUM"), (QStringList{"1701", "1703", "1702", "1704"}));
            // "ALL Cars" of office South shows the sold 706 too.
            QVERIFY(window.S.Middle->DataSet->Locate(QStringLiteral("FILING_ID"), 933));
            QCOMPARE(column(window.S.Cars->DataSet, "CTRL_NUM"), (QStringList{"1705"}));
            window.S.rgCars->findChildren<QRadioButton *>().at(1)->click();
            QCOMPARE(column(window.S.Cars->DataSet, "CTRL_NUM"), (QStringList{"1705", "1706"}));
            // Buyer page: offices with "@All" first; office South chosen puts its vehicles first.
            window.pcPages->setCurrentIndex(1);
            // Its grids are a character wider in places than the seller page's.
            const auto width = [](TDeskGrid *desk, const char *field) {
                return desk->Grid->columnWidth(desk->Grid->ColumnOfField(QLatin1String(field)));
            };
            QVERIFY(width(window.B.Middle, "NAME") > width(window.S.Parties, "NAME"));
            QVERIFY(width(window.B.Middle, "CHECKOUT_DATE") == width(window.S.Parties, "CHECKOUT_DATE"));
            QVERIFY(width(window.B.Parties, "VENDOR_NAME") > width(window.S.Middle, "VENDOR_NAME"));
            QVERIFY(width(window.B.Cars, "VIN") > width(window.S.Cars, "VIN"));
            QVERIFY(width(window.B.Cars, "PREVIOUS_MAXBID") < width(window.S.Cars, "PREVIOUS_MAXBID"));
            QCOMPARE(column(window.B.Parties->DataSet, "VENDOR_NAME").first(), QStringLiteral("@All"));
            QVERIFY(window.B.Parties->DataSet->Locate(QStringLiteral("FILING_ID"), 933));
            QCOMPARE(column(window.B.Middle->DataSet, "NAME"), (QStringList{"Fred Floor"}));
            // Fred's vehicles of every office, those of the chosen office first.
            QCOMPARE(column(window.B.Cars->DataSet, "CTRL_NUM"), (QStringList{"1705", "1701", "1703"}));
            QVERIFY(window.B.Parties->DataSet->Locate(QStringLiteral("FILING_ID"), 0));
            QVERIFY(window.B.Middle->DataSet->Locate(QStringLiteral("BUYER_ID"), kFred));
            QCOMPARE(column(window.B.Cars->DataSet, "CTRL_NUM"), (QStringList{"1701", "1703", "1705"}));
            QVERIFY(window.B.Cars->DataSet->Locate(QStringLiteral("CTRL_NUM"), QStringLiteral("1703")));
            QVERIFY(window.DeclineAndNoSale(window.B, QStringLiteral("Do you really want to Decline this Vehile?")));
            QCOMPARE(column(window.B.Cars->DataSet, "CTRL_NUM"), (QStringList{"1701", "1705"}));
            // Results: the sold vehicle salmon, the declined no sale red.
            window.pcPages->setCurrentIndex(2);
            TDataSetModel *model = window.Results->Grid->Model();
            const auto colour = [model](int r) { return model->data(model->index(r, 0), Qt::BackgroundRole).value<QColor>(); };
            QCOMPARE(column(window.Results->DataSet, "CTRL_NUM"), (QStringList{"1701", "1702", "1703", "1704", "1705", "1706"}));
            QCOMPARE(colour(2), QColor(255, 72, 72));
            QCOMPARE(colour(5), QColor(239, 174, 163));
            QVERIFY(!colour(0).isValid());
            SaveWindowShot(window, "ifresults");
        };
        RunWhenShown(watcher, window, [&] {
            steps();
            window.done(ModalResult::Ok);
        });
        window.Execute(kCallAuction, false);
        QVERIFY2(user.told().isEmpty(), qPrintable(user.told().join(u'|')));
        QCOMPARE(result(703), QStringLiteral("Called,Declined,null,2000,true"));
    }

    // A title click sorts the desk's vehicles, a second one the other way round; every opening
    // starts with no sort, so a title sorted at the last opening sorts ascending again.
    void ifDeskTitleSortStartsAfresh()
    {
        ModalWatcher watcher;
        TfrmIFScreen window(m_dm.get());
        const auto clickTitle = [&window](const char *field) {
            clickGridTitle(window.S.Cars->Grid, QLatin1String(field));
            return column(window.S.Cars->DataSet, field);
        };
        const auto sorted = [](QStringList values, bool descending) {
            std::sort(values.begin(), values.end());
            if (descending)
                std::reverse(values.begin(), values.end());
            return values;
        };
        QStringList orders;
        const auto opening = [&](int clicks) {
            RunWhenShown(watcher, window, [&] {
                QVERIFY(column(window.S.Cars->DataSet, "CTRL_NUM").size() > 1);
                for (int click = 0; click < clicks; ++click) {
                    const QStringList shown = clickTitle("CTRL_NUM");
                    orders << (shown == sorted(shown, false) ? QStringLiteral("up") : shown == sorted(shown, true) ? QStringLiteral("down")
                                                                                                                     : shown.join(u','));
                }
                window.done(ModalResult::Ok);
            });
            window.Execute(kCallAuction, false);
        };
        opening(2);
        opening(1);
        QCOMPARE(orders, (QStringList{"up", "down", "up"}));
        opening(1);
        QCOMPARE(orders, (QStringList{"up", "down", "up", "up"}));
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'|')));
    }

    // A title clicked again after another title of the grid sorts the other way from its last
    // sort; Ctrl sorts by the clicked column alone as well, and each grid keeps its own columns.
    void ifDeskTitleSortRemembersDirections()
    {
        ModalWatcher watcher;
        TfrmIFScreen window(m_dm.get());
        QStringList orders;
        qsizetype columns = 0;
        RunWhenShown(watcher, window, [&] {
            const auto stocks = [&window] { return column(window.S.Cars->DataSet, "CTRL_NUM").join(u','); };
            clickGridTitle(window.S.Cars->Grid, QStringLiteral("CTRL_NUM"));
            orders << stocks();
            clickGridTitle(window.S.Cars->Grid, QStringLiteral("RUN_NUMBER"), Qt::ControlModifier);
            columns = window.S.Cars->Grid->SortFields().size();
            clickGridTitle(window.Tracking->Grid, QStringLiteral("ADDED_DATE"));
            clickGridTitle(window.S.Cars->Grid, QStringLiteral("CTRL_NUM"));
            orders << stocks();
            window.done(ModalResult::Ok);
        });
        window.Execute(kCallAuction, false);
        QCOMPARE(columns, qsizetype(1));
        QCOMPARE(orders.size(), 2);
        QStringList down = orders.first().split(u',');
        std::reverse(down.begin(), down.end());
        QCOMPARE(orders.last(), down.join(u','));
    }

    // The captions under the IF desk's vehicles are links to the seller's and the buyer's
    // editors, each opened for the current vehicle's party within its company.
    void ifDeskLinks_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("editor");
        QTest::newRow("seller company") << "boxS_Seller" << "Company" << QStringLiteral("vendor 931");
        QTest::newRow("seller office phone") << "boxS_Seller" << "Office Phone" << QStringLiteral("orgbox 932 type 1 of 931");
        QTest::newRow("representative") << "boxS_Seller" << "Representative" << QStringLiteral("orgbox 934 type 3 of 931");
        QTest::newRow("bidder") << "boxS_Buyer" << "Bidder" << QStringLiteral("bidder 951 of 941");
        // The buyer's company editor shows the vehicle's bidder first.
        QTest::newRow("buyer office phone") << "boxS_Buyer" << "Office Phone" << QStringLiteral("buyer 941 bidder 951");
        QTest::newRow("buyer page, seller office") << "boxB_Seller" << "Office" << QStringLiteral("orgbox 932 type 1 of 931");
    }
    void ifDeskLinks()
    {
        QFETCH(QString, box);
        QFETCH(QString, caption);
        QFETCH(QString, editor);
        PrintingRecorder printing;
        PartiesRecorder parties;
        ModalWatcher watcher;
        TfrmIFScreen window(m_dm.get());
        RunWhenShown(watcher, window, [&] {
            if (box.startsWith(QLatin1String("boxB"))) {
                window.pcPages->setCurrentIndex(1);
                QVERIFY(window.B.Middle->DataSet->Locate(QStringLiteral("BUYER_ID"), kFred));
            }
            QVERIFY(window.S.Parties->DataSet->Locate(QStringLiteral("BUYER_ID"), kFred));
            QLabel *link = nullptr;
            for (QLabel *label : window.findChild<QGroupBox *>(box)->findChildren<QLabel *>())
                if (label->text().contains(u'>' + caption + u'<'))
                    link = label;
            QVERIFY(link);
            QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
            Q_EMIT link->linkActivated(QStringLiteral("edit"));
            window.done(ModalResult::Ok);
        });
        window.Execute(kCallAuction, false);
        QCOMPARE(parties.asked, QStringList{editor});
        QVERIFY2(printing.asked.isEmpty(), qPrintable(printing.asked.join(u'|')));
    }

    // A clerk of another pool sees none of the auction's vehicles and declines nothing.
    void otherPoolReachesNothing()
    {
        auto other = PoolClerk(*m_db, QStringLiteral("clerk4"), 4);
        QCOMPARE(other->GetSQLValue(QStringLiteral("select count(*) from vw_pl_auction_inventory")), QStringLiteral("0"));
        QCOMPARE(other->GetSQLValue(QStringLiteral("select count(*) from vw_pl_auction_buyers")), QStringLiteral("0"));
        ModalWatcher watcher;
        QVERIFY(!ConditionalSale::Decline(*other, nullptr, kCallAuction, 701, true));
        QCOMPARE(watcher.texts.size(), 1);
        QCOMPARE(result(701), QStringLiteral("Yes,null,null,null,false"));
    }
};

} // namespace tst_conditionalsales_db

QTEST_MAIN(tst_conditionalsales_db::TestConditionalSalesDb)
#include "tst_conditionalsales_db.moc"
