// "Bid Enter" against the schema: what Save posts for each will-call answer and which documents
// it prints in which order, the on-line high bidder Enter fills in, the leave-row refusal, an
// unknown number registered as a floor paddle, and what the database keeps of a sale
// (the vehicle carries it; a paid one can be neither changed nor cleared).
#include "auctions/bidenter.h"
#include "auctions/bidentryeditors.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "modalwatcher.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "printingrecorder.h"
#include "saledaydb.h"
#include "testdb.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QMap>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTest>

#include <memory>
#include <optional>

namespace tst_bidenter_db {

namespace {

constexpr int kAuction = 901;
constexpr int kFloorBidder = 951;  // paddle 101
constexpr int kOnlineBidder = 952; // paddle 102, on-line

} // namespace

class TestBidEnterDb : public QObject, public SaleDayDb
{
    Q_OBJECT

private:
    // The documents the sales print, recorded per test function.
    std::optional<PrintingRecorder> m_documents;

    // Runs the window on the auction, at the vehicle, with the steps acting once it shows.
    void runWindow(Dm &dm, ModalWatcher &watcher, int vehicle, const std::function<void(TfrmBidEnter &)> &steps)
    {
        TfrmBidEnter window(&dm);
        RunWhenShown(watcher, window, [&window, steps] {
            steps(window);
            window.done(1);
        });
        window.OpenAuction(kAuction);
        window.ExecuteAuction(kAuction, vehicle);
    }
    static void type(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QVERIFY(seed());
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_company (id, domain_id, code, name) VALUES "
                                    "(941, 8, '500', 'Floor Parts'), (942, 8, '600', 'Web Parts'), (943, 8, '555', 'Late Parts')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_orgbox (id, company_id, type, name, active) VALUES "
                                    "(951, 941, 6, 'Fred Floor', 1), (952, 942, 6, 'Wendy Web', 1), (953, 943, 6, 'Lou Late', 1)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_buyers (auction_id, buyer_id, paddle_num, online_bidder) VALUES "
                                    "(901, 951, 101, 0), (901, 952, 102, 1)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, make, auction_id) "
                                    "SELECT g, 3, g + 1000, 'FORD', 901 FROM generate_series(701, 704) g")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction (id, pool_id, code, the_date) VALUES (902, 3, 'NEXT WEEK', trunc(sysdate()) + 7)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_sale_line (auction_id, sale_line_id) VALUES (902, 911)")));
    }
    void init()
    {
        m_documents.emplace();
        QVERIFY(exec(QStringLiteral("DELETE FROM pl_auction_inventory")));
        QVERIFY(exec(QStringLiteral("DELETE FROM pl_auction_buyers WHERE paddle_num NOT IN (101, 102)")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_inventory SET sale_date = NULL, buyer_id = NULL, bid_amt = NULL, bid_paid = NULL, "
                                    "buyer_fee = NULL, auction_id = 901")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order) "
                                    "SELECT 901, g, 911, g - 700 FROM generate_series(701, 704) g")));
    }
    void cleanup() { m_documents.reset(); }

    // Save with each will-call answer: what the row holds afterwards and the documents printed,
    // in order. A waiting sale drops an earlier counter offer; a counter offer keeps it.
    void saveByWillCall_data()
    {
        QTest::addColumn<QString>("willCall");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("printed");
        const QStringList all = {"block 901 701 print", "receipt 901 701 print", "gate pass 701 print", "misc 701 print"};
        QTest::newRow("No") << "No" << QString() << "1,500,75,250,No,null" << all;
        QTest::newRow("Yes") << "Yes" << QString() << "null,null,75,0,Yes,null" << QStringList{"block 901 701 print"};
        QTest::newRow("Called, confirmed") << "Called" << "Confirm" << "1,500,75,250,Called,Confirm" << all;
        QTest::newRow("Called, counter offer") << "Called" << "Counter" << "null,null,75,250,Called,Counter" << QStringList();
    }
    void saveByWillCall()
    {
        QFETCH(QString, willCall);
        QFETCH(QString, choice);
        QFETCH(QString, stored);
        QFETCH(QStringList, printed);
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET willcall = '%1', willcall_choice = %2, counter_offer_amount = 250 "
                                    "WHERE inventory_id = 701")
                         .arg(willCall, choice.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + choice + QLatin1Char('\''))));
        Dm dm(clerkSession());
        dm.DataAccessEnabled = true;
        ModalWatcher watcher;
        bool saved = false;
        runWindow(dm, watcher, 701, [&](TfrmBidEnter &window) {
            QCOMPARE(window.adsMaster->FieldByName(QStringLiteral("INVENTORY_ID"))->AsInteger(), 701);
            type(window.txtAmount, QStringLiteral("500"));
            type(window.txtBuyerID, QStringLiteral("101"));
            saved = window.SaveBid();
            // The grid goes on to the next vehicle.
            QCOMPARE(window.adsMaster->FieldByName(QStringLiteral("INVENTORY_ID"))->AsInteger(), 702);
        });
        QVERIFY2(saved, qPrintable(watcher.texts.join(u'|')));
        QCOMPARE(row(QStringLiteral("SELECT is_sold, sale_amount::int, buyer_fee::int, counter_offer_amount::int, willcall, willcall_choice "
                                    "FROM pl_auction_inventory WHERE inventory_id = 701")),
                 stored);
        QCOMPARE(row(QStringLiteral("SELECT buyer_id, buyer_auction_id FROM pl_auction_inventory WHERE inventory_id = 701")),
                 QStringLiteral("%1,101").arg(kFloorBidder));
        QCOMPARE(m_documents->asked, printed);
        // A sale is carried by the vehicle; a conditional one is not a sale yet.
        const bool sold = stored.startsWith(QLatin1Char('1'));
        QCOMPARE(row(QStringLiteral("SELECT sale_date IS NOT NULL, bid_amt::int FROM pl_inventory WHERE id = 701")),
                 sold ? QStringLiteral("true,500") : QStringLiteral("false,null"));
    }

    // The clerk types the sale, opens the buyer-fee or will-call editor from the entry panel (the
    // typed row is written first) and then saves: the sale goes through with the editor's answer,
    // a fee typed there kept, a seller's Confirm sold at the bid.
    void saveAfterTheEditors_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("stored");
        QTest::newRow("buyer fee") << "fee" << "1,500,90,No,null";
        QTest::newRow("will call confirmed") << "call" << "1,500,75,Called,Confirm";
    }
    void saveAfterTheEditors()
    {
        QFETCH(QString, editor);
        QFETCH(QString, stored);
        Dm dm(clerkSession());
        dm.DataAccessEnabled = true;
        ModalWatcher watcher;
        bool saved = false;
        TfrmBidEnter window(&dm);
        const auto answerEditor = [&watcher](QWidget *dialog) {
            QTimer::singleShot(0, dialog, [dialog, &watcher] {
                if (auto *fees = qobject_cast<TfrmEditBidEntryBuyerFee *>(dialog)) {
                    fees->edtBuyerFee->selectAll();
                    QTest::keyClicks(fees->edtBuyerFee, QStringLiteral("90"));
                    fees->btnOk->click();
                } else if (auto *call = qobject_cast<TfrmEditBidEntryWillCall *>(dialog)) {
                    call->grpChoices->button(0)->click();
                    call->btnOk->click();
                }
                if (dialog->isVisible()) {
                    watcher.texts << QStringLiteral("editor stayed open");
                    qobject_cast<QDialog *>(dialog)->reject();
                }
            });
        };
        RunWhenShown(
            watcher, window,
            [&] {
                type(window.txtAmount, QStringLiteral("500"));
                type(window.txtBuyerID, QStringLiteral("101"));
                QTest::keyClick(window.txtBuyerID, Qt::Key_Return);
                if (editor == QLatin1String("fee")) {
                    window.btnBuyerFee->click();
                } else {
                    window.adsMaster->FieldByName(QStringLiteral("WILLCALL"))->SetAsString(QStringLiteral("Yes"));
                    window.btnWillCall->click();
                }
                window.adsMaster->SetRecNo(1);
                saved = window.SaveBid();
                window.done(1);
            },
            answerEditor);
        window.OpenAuction(kAuction);
        window.ExecuteAuction(kAuction, 701);
        QVERIFY2(saved, qPrintable(watcher.texts.join(u'|')));
        QCOMPARE(row(QStringLiteral("SELECT is_sold, sale_amount::int, buyer_fee::int, willcall, willcall_choice "
                                    "FROM pl_auction_inventory WHERE inventory_id = 701")),
                 stored);
    }

    // A typed amount with cents is sold at exactly that amount, its fee the schedule's for it;
    // an amount the column would round, or text that is no amount, is refused with the reason,
    // stays in the box as typed (never read as the digits it holds) and nothing is stored.
    // The row's documents preview the current vehicle of this auction: the car view page and
    // the bidding history titled with its stock number; the buyer invoice and the gate pass
    // only once it sold.
    void rowDocumentsPreviewTheCurrentVehicle_data()
    {
        QTest::addColumn<bool>("sold");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("unsold") << false << QStringList{"car view 901 702 0", "bids 702 'Bidding History For Stock #1702'"};
        QTest::newRow("sold") << true
                              << QStringList{"receipt 901 702 preview", "gate pass 702 preview", "car view 901 702 0",
                                             "bids 702 'Bidding History For Stock #1702'"};
    }
    void rowDocumentsPreviewTheCurrentVehicle()
    {
        QFETCH(bool, sold);
        QFETCH(QStringList, asked);
        if (sold)
            QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET is_sold = 1, buyer_auction_id = 101, sale_amount = 500 "
                                        "WHERE inventory_id = 702")));
        Dm dm(clerkSession());
        dm.DataAccessEnabled = true;
        ModalWatcher watcher;
        runWindow(dm, watcher, 702, [&](TfrmBidEnter &window) {
            QCOMPARE(window.actPrintBuyerInvoice->isEnabled(), sold);
            QCOMPARE(window.actPrintGatePass->isEnabled(), sold);
            for (QAction *document :
                 {window.actPrintBuyerInvoice, window.actPrintGatePass, window.actCarView, window.actBidHistory})
                document->trigger();
        });
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'|')));
        QCOMPARE(m_documents->asked, asked);
    }

    void amountsAreExact()
    {
        Dm dm(clerkSession());
        dm.DataAccessEnabled = true;
        ModalWatcher watcher;
        bool refused = true;
        bool saved = false;
        runWindow(dm, watcher, 701, [&](TfrmBidEnter &window) {
            type(window.txtBuyerID, QStringLiteral("101"));
            window.txtAmount->setFocus();
            window.txtAmount->setText(QStringLiteral("12.345"));
            refused = !window.SaveBid();
            QCOMPARE(window.txtAmount->text(), QStringLiteral("12.345"));
            type(window.txtAmount, QStringLiteral("2,3x5"));
            refused = refused && !window.SaveBid();
            QCOMPARE(window.txtAmount->text(), QStringLiteral("2,3x5"));
            type(window.txtAmount, QStringLiteral("1234.57"));
            type(window.txtBuyerID, QStringLiteral("101"));
            saved = window.SaveBid();
        });
        QVERIFY(refused);
        QCOMPARE(watcher.texts.value(0), QStringLiteral("Amount: \"12.345\" has more than 2 decimals."));
        QCOMPARE(watcher.texts.value(1), QStringLiteral("Amount: \"2,3x5\" is not an amount."));
        QVERIFY2(saved, qPrintable(watcher.texts.join(u'|')));
        QCOMPARE(row(QStringLiteral("SELECT is_sold, sale_amount, bid_amount, buyer_fee = usp_pl_calculate_buyer_fee(901, 911, 701, %1, 1234.57) "
                                    "FROM pl_auction_inventory WHERE inventory_id = 701")
                         .arg(kFloorBidder)),
                 QStringLiteral("1,1234.57,1234.57,true"));
    }

    // Enter in the amount field takes the on-line high bidder's paddle when his maximum covers
    // the amount, and nothing when it does not.
    void enterFillsOnlineBidder_data()
    {
        QTest::addColumn<int>("maxBid");
        QTest::addColumn<QString>("buyer");
        QTest::newRow("maximum 600") << 600 << "102";
        QTest::newRow("maximum 400") << 400 << "";
    }
    void enterFillsOnlineBidder()
    {
        QFETCH(int, maxBid);
        QFETCH(QString, buyer);
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET biduserid = %1, bidaliasid = %1, bidcurbid = 350, bidmaxbid = %2 "
                                    "WHERE inventory_id = 702")
                         .arg(kOnlineBidder)
                         .arg(maxBid)));
        Dm dm(clerkSession());
        dm.DataAccessEnabled = true;
        ModalWatcher watcher;
        QString shown;
        QString field;
        bool buyerFocused = false;
        runWindow(dm, watcher, 702, [&](TfrmBidEnter &window) {
            type(window.txtAmount, QStringLiteral("500"));
            QTest::keyClick(window.txtAmount, Qt::Key_Return);
            shown = window.txtBuyerID->text();
            field = window.adsMaster->FieldByName(QStringLiteral("BUYER_AUCTION_ID"))->AsString();
            buyerFocused = window.txtBuyerID->hasFocus();
            window.adsMaster->Cancel();
        });
        QCOMPARE(field, buyer);
        QCOMPARE(shown, buyer);
        QVERIFY(buyerFocused);
    }

    // A row with an amount but neither a sale nor a will call cannot be left, by the grid or by
    // the navigator: the message, the typed values dropped, the grid on the same vehicle.
    void leavingAnUnfinishedSaleIsRefused_data()
    {
        QTest::addColumn<bool>("byNavigator");
        QTest::newRow("grid") << false;
        QTest::newRow("navigator") << true;
    }
    void leavingAnUnfinishedSaleIsRefused()
    {
        QFETCH(bool, byNavigator);
        Dm dm(clerkSession());
        dm.DataAccessEnabled = true;
        ModalWatcher watcher;
        qint64 stayedOn = 0, movedTo = 0;
        QString amount = QStringLiteral("?");
        bool navigatorShown = false;
        runWindow(dm, watcher, 701, [&](TfrmBidEnter &window) {
            navigatorShown = window.nbFirst->isVisible() && window.nbPrior->isVisible() && window.nbNext->isVisible()
                && window.nbLast->isVisible();
            const auto next = [&] {
                if (byNavigator) {
                    window.nbNext->trigger();
                } else {
                    window.Grid->setFocus();
                    QTest::keyClick(window.Grid, Qt::Key_Down);
                }
            };
            type(window.txtAmount, QStringLiteral("500"));
            next();
            stayedOn = window.adsMaster->FieldByName(QStringLiteral("INVENTORY_ID"))->AsInteger();
            amount = window.adsMaster->FieldByName(QStringLiteral("BID_AMOUNT"))->AsString();
            // Once dropped, the row may be left.
            next();
            movedTo = window.adsMaster->FieldByName(QStringLiteral("INVENTORY_ID"))->AsInteger();
        });
        QVERIFY(navigatorShown);
        QCOMPARE(watcher.texts.count(QStringLiteral("Sale is not completed. Complete the Sale or Clear the Bid (Clear or Cancel "
                                                    "buttons)!!!")),
                 1);
        QCOMPARE(stayedOn, 701);
        QVERIFY(movedTo != 701);
        QCOMPARE(amount, QString());
        QCOMPARE(row(QStringLiteral("SELECT bid_amount FROM pl_auction_inventory WHERE inventory_id = 701")), QStringLiteral("null"));
    }

    // A number nobody holds is registered as a floor paddle of the auction and then found (555,
    // Lou Late's buyer number); a buyer whose bidder already holds another paddle (500, paddle
    // 101) and a number no buyer has (777) are refused with the registration's own words.
    void unknownNumberIsRegistered_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<qint64>("bidder");
        QTest::addColumn<QString>("registered");
        QTest::addColumn<QString>("message");
        QTest::newRow("a buyer's number") << 555 << qint64(953) << "953,0" << QString();
        QTest::newRow("a paddle holder's number") << 500 << qint64(0) << "<none>" << "This Paddle #500 Cannot Be Registered!";
        QTest::newRow("nobody's number") << 777 << qint64(0) << "<none>" << "This Paddle #777 Cannot Be Registered!";
    }
    void unknownNumberIsRegistered()
    {
        QFETCH(int, number);
        QFETCH(qint64, bidder);
        QFETCH(QString, registered);
        QFETCH(QString, message);
        Dm dm(clerkSession());
        dm.DataAccessEnabled = true;
        ModalWatcher watcher;
        std::optional<qint64> found;
        runWindow(dm, watcher, 703, [&](TfrmBidEnter &window) { found = window.ResolveBuyer(number); });
        QCOMPARE(row(QStringLiteral("SELECT buyer_id, online_bidder FROM pl_auction_buyers WHERE auction_id = 901 AND paddle_num = %1")
                         .arg(number)),
                 registered);
        QCOMPARE(found.value_or(0), bidder);
        QCOMPARE(watcher.texts, message.isEmpty() ? QStringList() : QStringList{message});
    }

    // The filter list: every sale line, then the vehicles not sold, sold and paid, applied to
    // the rows read.
    void filtersByResult()
    {
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET is_sold = 1, buyer_id = 951, bid_amount = 500, sale_amount = 500 "
                                    "WHERE inventory_id = 702")));
        Dm dm(clerkSession());
        dm.DataAccessEnabled = true;
        ModalWatcher watcher;
        QStringList captions;
        QMap<QString, QList<qint64>> shown;
        runWindow(dm, watcher, 701, [&](TfrmBidEnter &window) {
            for (int i = 0; i < window.cmbFilter->count(); ++i)
                captions << window.cmbFilter->itemText(i);
            for (const QString &filter : {QStringLiteral("Not Sold Vehicles"), QStringLiteral("Sold Vehicles"), QStringLiteral("Paid Vehicles")}) {
                window.cmbFilter->setCurrentIndex(window.cmbFilter->findText(filter));
                window.cmbFilterChange();
                const TField *id = window.adsMaster->FieldByName(QStringLiteral("INVENTORY_ID"));
                QList<qint64> &rows = shown[filter];
                for (int row = 0; row < window.adsMaster->RecordCount(); ++row)
                    if (!window.Grid->isRowHidden(row))
                        rows << window.adsMaster->CellValue(row, id->Index()).toLongLong();
            }
            window.cmbFilter->setCurrentIndex(0);
            window.cmbFilterChange();
        });
        QCOMPARE(captions.size(), 5);
        QCOMPARE(captions.first(), QStringLiteral("All"));
        QCOMPARE(captions.mid(2), (QStringList{"Not Sold Vehicles", "Sold Vehicles", "Paid Vehicles"}));
        QCOMPARE(shown.value(QStringLiteral("Not Sold Vehicles")), (QList<qint64>{701, 703, 704}));
        QCOMPARE(shown.value(QStringLiteral("Sold Vehicles")), (QList<qint64>{702}));
        QCOMPARE(shown.value(QStringLiteral("Paid Vehicles")), QList<qint64>());
    }

    // A scanned label opens the window at its vehicle, and so does every later opening until
    // the next scan.
    void scannedVehicleStaysTheStart()
    {
        Dm dm(clerkSession());
        dm.DataAccessEnabled = true;
        ModalWatcher watcher;
        TfrmBidEnter window(&dm);
        QList<qint64> shown;
        const auto record = [&window, &shown] {
            shown << window.adsMaster->FieldByName(QStringLiteral("INVENTORY_ID"))->AsInteger();
            window.done(1);
        };
        RunWhenShown(watcher, window, record);
        window.OpenAuction(kAuction);
        window.ExecuteAuction(kAuction, 703);
        QCOMPARE(window.PendingInventoryId, 703);
        RunWhenShown(watcher, window, record);
        window.OpenAuction(kAuction);
        window.Execute(kAuction);
        RunWhenShown(watcher, window, record);
        window.OpenAuction(kAuction);
        window.ExecuteAuction(kAuction, 702);
        QCOMPARE(shown, (QList<qint64>{703, 703, 702}));
    }

    // No Sale dates the vehicle with its auction's day and goes on; a vehicle whose current
    // auction sold it already is refused with the day of that sale. Clear Bid with Shift held
    // asks nothing, opens the row again and moves on.
    void noSaleAndClearBid()
    {
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET is_sold = 1, bid_amount = 400, sale_amount = 400, "
                                    "buyer_id = 951, buyer_auction_id = 101, buyer_fee = 75 WHERE inventory_id = 703")));
        Dm dm(clerkSession());
        dm.DataAccessEnabled = true;
        ModalWatcher watcher{QMessageBox::Yes};
        qint64 afterNoSale = 0;
        qint64 afterClear = 0;
        runWindow(dm, watcher, 701, [&](TfrmBidEnter &window) {
            window.actNoSale->trigger();
            afterNoSale = window.adsMaster->FieldByName(QStringLiteral("INVENTORY_ID"))->AsInteger();
            window.adsMaster->SetRecNo(3);
            window.NoSale();
            window.ShiftHeld = [] { return true; };
            window.ClearBid();
            afterClear = window.adsMaster->FieldByName(QStringLiteral("INVENTORY_ID"))->AsInteger();
        });
        QCOMPARE(row(QStringLiteral("SELECT ai.no_sale_date = a.the_date FROM pl_auction_inventory ai JOIN pl_auction a ON "
                                    "a.id = ai.auction_id WHERE ai.inventory_id = 701")),
                 QStringLiteral("true"));
        QCOMPARE(afterNoSale, 702);
        QVERIFY2(watcher.texts.filter(QStringLiteral("This Vehicle Has Already Been SOLD On")).size() == 1,
                 qPrintable(watcher.texts.join(u'|')));
        // The refused no sale wrote nothing; the cleared bid took the sale off the vehicle too.
        QCOMPARE(row(QStringLiteral("SELECT concat_ws(':', is_sold, bid_amount, no_sale_date) FROM pl_auction_inventory "
                                    "WHERE inventory_id = 703")),
                 QString());
        QCOMPARE(row(QStringLiteral("SELECT sale_date FROM pl_inventory WHERE id = 703")), QStringLiteral("null"));
        QCOMPARE(watcher.texts.count(QStringLiteral("Do you really want to clear Current Bid for this Vehicle?")), 0);
        QCOMPARE(afterClear, 704);
    }

    // No Sale on a vehicle sold in another auction: refused while this auction is its current one,
    // given while its current auction is another one (the row turns red and the day is written).
    void noSaleOfAVehicleSoldElsewhere_data()
    {
        QTest::addColumn<int>("currentAuction");
        QTest::addColumn<bool>("given");
        QTest::newRow("current auction is the other one") << 902 << true;
        QTest::newRow("current auction is this one") << 901 << false;
    }
    void noSaleOfAVehicleSoldElsewhere()
    {
        QFETCH(int, currentAuction);
        QFETCH(bool, given);
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order, is_sold, "
                                    "bid_amount, sale_amount, buyer_id, buyer_auction_id) VALUES (902, 702, 911, 1, 1, 300, 300, 951, 101)")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_inventory SET sale_date = TIMESTAMP '2030-05-06 10:45', auction_id = %1 WHERE id = 702")
                         .arg(currentAuction)));
        Dm dm(clerkSession());
        dm.DataAccessEnabled = true;
        ModalWatcher watcher{QMessageBox::Yes};
        runWindow(dm, watcher, 702, [](TfrmBidEnter &window) {
            QCOMPARE(window.adsMaster->FieldByName(QStringLiteral("INVENTORY_ID"))->AsInteger(), 702);
            QVERIFY(window.btnNoSale->isEnabled());
            QTest::mouseClick(window.btnNoSale, Qt::LeftButton);
        });
        QCOMPARE(row(QStringLiteral("SELECT ai.no_sale_date IS NOT NULL FROM pl_auction_inventory ai WHERE ai.auction_id = 901 "
                                    "AND ai.inventory_id = 702")),
                 given ? QStringLiteral("true") : QStringLiteral("false"));
        QCOMPARE(watcher.texts.filter(QStringLiteral("This Vehicle Has Already Been SOLD On")).size(), given ? 0 : 1);
    }

    // "Sale Cars with On-Line Bids": the proxy winners become on-line bidders of the auction and
    // every vehicle left with only an on-line bid is sold to its high bidder at that bid, with
    // its documents; a vehicle with something entered, or without a bid, stays as it is.
    void closeOnlineBidsSellsToTheHighBidders()
    {
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET biduserid = %1, bidaliasid = %1, bidcurbid = 600, bidmaxbid = 650 "
                                    "WHERE inventory_id = 702").arg(kOnlineBidder)));
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET biduserid = 953, bidaliasid = 953, bidcurbid = 1200, "
                                    "bidmaxbid = 1200 WHERE inventory_id = 703")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET biduserid = 953, bidcurbid = 900, bidmaxbid = 900, "
                                    "willcall = 'Yes', buyer_auction_id = 101, bid_amount = 950 WHERE inventory_id = 704")));
        Dm dm(clerkSession());
        dm.DataAccessEnabled = true;
        ModalWatcher watcher{QMessageBox::Yes};
        runWindow(dm, watcher, 701, [](TfrmBidEnter &window) { window.actCloseOnlineBids->trigger(); });
        const QString paddle = row(QStringLiteral("SELECT paddle_num FROM pl_auction_buyers WHERE auction_id = 901 AND buyer_id = 953 "
                                                  "AND online_bidder = 1"));
        QVERIFY(paddle != QLatin1String("<none>"));
        QCOMPARE(row(QStringLiteral("SELECT string_agg(concat_ws(':', inventory_id, is_sold, buyer_auction_id, sale_amount::int, "
                                    "buyer_fee::int, willcall), ' ' ORDER BY inventory_id) FROM pl_auction_inventory")),
                 QStringLiteral("701:No 702:1:102:600:75:No 703:1:%1:1200:150:No 704:101:Yes").arg(paddle));
        QCOMPARE(m_documents->asked,
                 (QStringList{"block 901 702 print", "receipt 901 702 print", "gate pass 702 print", "misc 702 print",
                              "block 901 703 print", "receipt 901 703 print", "gate pass 703 print", "misc 703 print"}));
    }

    // A session of another pool registers no bidders of this auction and changes none of its
    // results, whatever it calls.
    void anotherPoolReachesNothing()
    {
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET biduserid = 953, bidcurbid = 800 WHERE inventory_id = 703")));
        QSqlDatabase other = m_db->openSession(QStringLiteral("pool4"), QStringLiteral("zelto_session_user"), 4, false);
        QSqlQuery q(other);
        QVERIFY2(q.exec(QStringLiteral("SELECT * FROM pl_add_auction_online_buyers(3, 901)")), qPrintable(q.lastError().text()));
        QVERIFY(q.exec(QStringLiteral("UPDATE pl_auction_inventory SET is_sold = 1, sale_amount = 1 WHERE auction_id = 901")));
        QCOMPARE(q.numRowsAffected(), 0);
        QCOMPARE(row(QStringLiteral("SELECT count(*) FROM pl_auction_buyers WHERE auction_id = 901 AND buyer_id = 953")),
                 QStringLiteral("0"));
        QCOMPARE(row(QStringLiteral("SELECT count(*) FROM pl_auction_inventory WHERE is_sold = 1")), QStringLiteral("0"));
    }

    // A vehicle placed in next week's sale too (which became its current auction) and sold today
    // carries today's sale: the sale's auction becomes its own, with the sale date, buyer and
    // amounts; clearing the bid takes them off again.
    void saleInAnEarlierAuctionIsTheVehicles()
    {
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order) "
                                    "VALUES (902, 702, 911, 1)")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_inventory SET auction_id = 902 WHERE id = 702")));
        const auto asClerk = [this](const QString &sql) { return m_db->execAsSession(3, 12, QStringLiteral("JSMITH"), false, sql); };
        QCOMPARE(asClerk(QStringLiteral("SELECT * FROM pl_bid_entry_sale(901, 702, %1, 101, 500, NULL, 'No', NULL, NULL, NULL, NULL)")
                             .arg(kFloorBidder)),
                 QString());
        QCOMPARE(row(QStringLiteral("SELECT i.auction_id, i.sale_date = a.the_date, i.buyer_id, i.bid_amt::int, i.bid_paid::int "
                                    "FROM pl_inventory i JOIN pl_auction a ON a.id = 901 WHERE i.id = 702")),
                 QStringLiteral("901,true,%1,500,500").arg(kFloorBidder));
        QCOMPARE(asClerk(QStringLiteral("SELECT usp_pl_clear_bid(901, 702)")), QString());
        QCOMPARE(row(QStringLiteral("SELECT concat_ws(':', sale_date, buyer_id, bid_amt) FROM pl_inventory WHERE id = 702")), QString());
    }

    // A sold vehicle's buyer fee and will call are refused with the day it was sold, written as a
    // date is everywhere, not as the text of a timestamp.
    void soldRowTellsTheDayAsADate()
    {
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET is_sold = 1, bid_amount = 400, sale_amount = 400, buyer_id = 951, "
                                    "buyer_auction_id = 101 WHERE inventory_id = 701")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_inventory SET sale_date = TIMESTAMP '2030-05-06 10:45' WHERE id = 701")));
        Dm dm(clerkSession());
        dm.DataAccessEnabled = true;
        ModalWatcher watcher;
        runWindow(dm, watcher, 701, [](TfrmBidEnter &window) {
            QCOMPARE(window.adsMaster->FieldByName(QStringLiteral("INVENTORY_ID"))->AsInteger(), 701);
            QVERIFY(window.actBuyerFee->isEnabled());
            window.actBuyerFee->trigger();
            // Typing into the sold row's amount is refused the same way.
            window.txtAmount->setFocus();
            QTest::keyClick(window.txtAmount, Qt::Key_5);
        });
        const QString refusal = QStringLiteral("This Vehicle Has Already Been SOLD On 05/06/2030 10:45:00!!!\r\nIf It Was Sold On This "
                                               "Auction, You Can CLEAR The BID And Change SALE Data.");
        QCOMPARE(watcher.texts, (QStringList{refusal, refusal}));
    }

    // The database keeps a paid sale as it was paid: no change of its result, no clearing.
    void paidSaleStaysAsPaid()
    {
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET is_sold = 1, bid_amount = 700, sale_amount = 700, buyer_id = 951, "
                                    "buyer_auction_id = 101 WHERE inventory_id = 704")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET is_paid = 1 WHERE inventory_id = 704")));
        QVERIFY(!m_db->exec(QStringLiteral("UPDATE pl_auction_inventory SET bid_amount = 1 WHERE inventory_id = 704")));
        QVERIFY(m_db->error().contains(QStringLiteral("paid")));
        const auto clear = [this] { return m_db->execAsSession(3, 12, QStringLiteral("JSMITH"), false, QStringLiteral("SELECT usp_pl_clear_bid(901, 704)")); };
        QVERIFY(clear().contains(QStringLiteral("paid")));
        QCOMPARE(row(QStringLiteral("SELECT is_sold, bid_amount::int FROM pl_auction_inventory WHERE inventory_id = 704")),
                 QStringLiteral("1,700"));
        // Unpaid, the bid clears and the vehicle is open again.
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET is_paid = 0 WHERE inventory_id = 704")));
        QCOMPARE(clear(), QString());
        QCOMPARE(row(QStringLiteral("SELECT sale_date FROM pl_inventory WHERE id = 704")), QStringLiteral("null"));
    }

    // Clearing a bid asks for the right the windows ask for, also of a session that calls the
    // routine itself: one of Clear Bid or the buyer desk's two Renege/Undo Sale actions, in their
    // restricted form for a vehicle billed to its vendor. Another pool's session clears nothing,
    // whatever its rights.
    void clearingNeedsItsRight_data()
    {
        QTest::addColumn<bool>("billed");
        QTest::addColumn<QStringList>("denied");
        QTest::addColumn<bool>("cleared");
        const QStringList plain = {"actClearBid", "actUndoBuy", "actUndoBuyAndNoSale"};
        const QStringList restricted = {"actClearBidRestricted", "actUndoBuyRestricted", "actUndoBuyAndNoSaleRestricted"};
        QTest::newRow("every right") << false << QStringList() << true;
        QTest::newRow("no plain action, the restricted ones held") << false << plain << false;
        QTest::newRow("the buyer desk's renege only") << false << QStringList{"actClearBid", "actUndoBuyAndNoSale"} << true;
        QTest::newRow("billed, no restricted action") << true << restricted << false;
        QTest::newRow("billed, the console's restricted one") << true << (plain + QStringList{"actUndoBuyRestricted",
                                                                                              "actUndoBuyAndNoSaleRestricted"})
                                                              << true;
    }
    void clearingNeedsItsRight()
    {
        QFETCH(bool, billed);
        QFETCH(QStringList, denied);
        QFETCH(bool, cleared);
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET is_sold = 1, bid_amount = 700, sale_amount = 700, buyer_id = 951, "
                                    "buyer_auction_id = 101 WHERE inventory_id = 704")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_inventory SET vendor_billed_date = %1 WHERE id = 704")
                         .arg(billed ? QStringLiteral("sysdate()") : QStringLiteral("NULL"))));
        QVERIFY(exec(QStringLiteral("DELETE FROM app_security WHERE control LIKE 'act%Buy%' OR control LIKE 'actClearBid%'")));
        for (const QString &control : denied)
            QVERIFY(exec(QStringLiteral("INSERT INTO app_security (appid, userid, form, control, value) "
                                        "SELECT min(id), 1, 'frmBidEnter', '%1', 3 FROM apps").arg(control)));
        const QString sold = QStringLiteral("SELECT concat_ws(',', is_sold, bid_amount::int) FROM pl_auction_inventory WHERE inventory_id = 704");
        const QString clear = QStringLiteral("SELECT usp_pl_clear_bid(901, 704)");
        QVERIFY(m_db->execAsSession(4, 12, QStringLiteral("JSMITH"), false, clear).contains(QStringLiteral("not in one of your pool's auctions")));
        QCOMPARE(row(sold), QStringLiteral("1,700"));
        const QString answer = m_db->execAsSession(3, 12, QStringLiteral("JSMITH"), false, clear);
        QVERIFY(exec(QStringLiteral("DELETE FROM app_security WHERE control LIKE 'act%Buy%' OR control LIKE 'actClearBid%'")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_inventory SET vendor_billed_date = NULL WHERE id = 704")));
        if (cleared) {
            QCOMPARE(answer, QString());
            QCOMPARE(row(sold), QString());
        } else {
            QVERIFY2(answer.contains(QStringLiteral("no right to clear the bid")), qPrintable(answer));
            QCOMPARE(row(sold), QStringLiteral("1,700"));
        }
    }

    // The demo's sale day: today's sale with its on-line bidders added, both lanes filled, on-line
    // bids and a no sale, and the documents printed automatically.
    void demoSaleDay()
    {
        TestDb demo(TestDb::demoTemplate());
        REQUIRE_TESTDB(demo);
        const QString today = QStringLiteral(
            "FROM pl_auction_inventory ai JOIN pl_auction a ON a.id = ai.auction_id JOIN pl_pool p ON p.id = a.pool_id "
            "WHERE p.code = 'DEMO' AND a.type = 'Regular' AND trunc(a.the_date) = trunc(sysdate()) ");
        QCOMPARE(demo.value(QStringLiteral("SELECT count(DISTINCT ai.sale_line_id) || '/' || count(*) ") + today).toString(),
                 QStringLiteral("2/12"));
        QCOMPARE(demo.value(QStringLiteral("SELECT string_agg(v, ' ' ORDER BY v) FROM (SELECT CASE WHEN ai.is_sold = 1 THEN 'sold' "
                                           "WHEN ai.willcall = 'Yes' THEN 'willcall' WHEN ai.no_sale_date IS NOT NULL THEN 'nosale' "
                                           "WHEN ai.bidcurbid > 0 THEN 'online' END AS v ")
                            + today + QStringLiteral(") r WHERE v IS NOT NULL"))
                     .toString(),
                 QStringLiteral("nosale online online online sold sold willcall willcall"));
        QCOMPARE(demo.value(QStringLiteral("SELECT count(*) FROM pl_auction a JOIN pl_pool p ON p.id = a.pool_id WHERE p.code = 'DEMO' "
                                           "AND a.date_online_bidders_added IS NOT NULL AND trunc(a.the_date) = trunc(sysdate()) "
                                           "AND p.auto_print_block_ticket = 1 AND p.auto_print_misc_doc = 1"))
                     .toInt(),
                 1);
    }
};

} // namespace tst_bidenter_db

QTEST_MAIN(tst_bidenter_db::TestBidEnterDb)
#include "tst_bidenter_db.moc"
