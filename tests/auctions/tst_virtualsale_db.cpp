// Settling sales against the schema: the buyer-fee and will-call editors of bid entry, the
// winning-bid dialog after Gone (what Save posts and tells the audience, No Sale, the close
// box), the start price's refusals, and the auto-auctioneer's settlement routine, also called
// by a session of another pool.
#include "auctions/bidenter.h"
#include "auctions/bidentryeditors.h"
#include "auctions/editvirtualbid.h"
#include "auctions/vbbidders.h"
#include "auctions/vbstartprice.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/gridfooter.h"
#include "frame/datamodule/astaclientdataset.h"
#include "modalwatcher.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "printingrecorder.h"
#include "saledaydb.h"
#include "testdb.h"
#include "windowshot.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <optional>

namespace tst_virtualsale_db {

namespace {

constexpr int kAuction = 901;
constexpr int kOnlineBidder = 952; // paddle 102, on-line, of Reno NV

} // namespace

class TestVirtualSaleDb : public QObject, public SaleDayDb
{
    Q_OBJECT

private:
    // The documents the sales print, recorded per test function.
    std::optional<PrintingRecorder> m_documents;
    // The console's progress texts as the dialog shows them, in turn.
    TProgressTexts m_progress;
    QStringList m_shown;

    QString vehicle(int id)
    {
        return row(QStringLiteral("SELECT willcall, willcall_choice, counter_offer_amount::int, is_sold, sale_amount::int, "
                                  "buyer_auction_id, buyer_fee::int FROM pl_auction_inventory WHERE inventory_id = %1")
                       .arg(id));
    }
    static void type(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    // Runs an editor of the row with the steps acting once it shows; its modal result.
    template<class Editor>
    int runEditor(Editor &editor, ModalWatcher &watcher, int vehicle, const std::function<void()> &steps)
    {
        RunWhenShown(watcher, editor, steps);
        editor.SetAuctionID(kAuction);
        editor.SetInventoryID(vehicle);
        return editor.Execute(0, false);
    }
    // Runs the winning-bid dialog for the vehicle; the audience's messages go to heard.
    int runSettlement(Dm &dm, ModalWatcher &watcher, int vehicle, QStringList &heard, const std::function<void(TfrmEditVirtualBid &)> &steps,
                      const std::function<void(QWidget *)> &other = {})
    {
        TfrmEditVirtualBid dialog(&dm);
        dialog.SendToAudience = [&heard](const QString &text) { heard << text; };
        dialog.Progress = &m_progress;
        dialog.AuctionId = kAuction;
        RunWhenShown(watcher, dialog, [&dialog, steps] { steps(dialog); }, other);
        return dialog.Execute(vehicle, false);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QVERIFY(seed());
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_company (id, domain_id, code, name) VALUES "
                                    "(941, 8, '500', 'Floor Parts'), (942, 8, '600', 'Web Parts')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_orgbox (id, company_id, type, name, active, city, state) VALUES "
                                    "(951, 941, 6, 'Fred Floor', 1, 'Elko', 'NV'), (952, 942, 6, 'Wendy Web', 1, 'Reno', 'NV')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, make, auction_id, acv) "
                                    "SELECT g, 3, g + 1000, 'FORD', 901, 12345 FROM generate_series(701, 706) g")));
    }
    void init()
    {
        m_documents.emplace();
        m_shown.clear();
        m_progress.Show = [this](const QString &text) {
            if (!text.isEmpty() && !m_shown.contains(text))
                m_shown << text;
        };
        QVERIFY(exec(QStringLiteral("DELETE FROM pl_auction_inventory")));
        QVERIFY(exec(QStringLiteral("DELETE FROM pl_auction_buyers")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_buyers (auction_id, buyer_id, paddle_num, online_bidder) VALUES "
                                    "(901, 951, 101, 0)")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_inventory SET sale_date = NULL, buyer_id = NULL, bid_amt = NULL, buyer_fee = NULL, "
                                    "paid_date = NULL, minimum_bid = NULL")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order) "
                                    "SELECT 901, g, 911, g - 700 FROM generate_series(701, 706) g")));
    }
    void cleanup() { m_documents.reset(); }

    // ---- The buyer-fee editor ----

    // F12 saves the typed fee like OK; a vehicle the buyer paid for is refused and keeps its fee.
    void buyerFeeEditor_data()
    {
        QTest::addColumn<bool>("paid");
        QTest::newRow("open") << false;
        QTest::newRow("paid") << true;
    }
    void buyerFeeEditor()
    {
        QFETCH(bool, paid);
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET bid_amount = 500, buyer_fee = 75 WHERE inventory_id = 701")));
        if (paid)
            QVERIFY(exec(QStringLiteral("UPDATE pl_inventory SET paid_date = sysdate() WHERE id = 701")));
        Dm dm(m_db->connection());
        dm.DataAccessEnabled = true;
        ModalWatcher watcher;
        TfrmEditBidEntryBuyerFee editor(nullptr, &dm);
        bool stayed = false;
        const int result = runEditor(editor, watcher, 701, [&] {
            QVERIFY(editor.edtBuyerFee->hasFocus());
            QTest::keyClicks(editor.edtBuyerFee, QStringLiteral("90"));
            QTest::keyClick(&editor, Qt::Key_F12);
            stayed = editor.isVisible();
            if (stayed)
                QTest::keyClick(&editor, Qt::Key_Escape);
        });
        QCOMPARE(result, paid ? ModalResult::Cancel : ModalResult::Ok);
        QCOMPARE(stayed, paid);
        QCOMPARE(watcher.texts.contains(QStringLiteral("This Vehicle has already been PAID by the Buyer.\r\nYou cannot change any buyer "
                                                       "fee or sale amount!")),
                 paid);
        QCOMPARE(row(QStringLiteral("SELECT buyer_fee::int FROM pl_auction_inventory WHERE inventory_id = 701")),
                 paid ? QStringLiteral("75") : QStringLiteral("90"));
    }

    // ---- The will-call editor ----

    // Every answer marks the row called and leaves it unsold; Confirm drops a typed amount, a
    // counter offer or negotiation without one is refused and nothing is written.
    void willCallEditor_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Confirm") << 0 << "999" << "Called,Confirm,0,null,null,101,75";
        QTest::newRow("Counter 2,500") << 1 << "2500" << "Called,Counter,2500,null,null,101,75";
        QTest::newRow("Negotiate 1,800") << 2 << "1800" << "Called,Negotiate,1800,null,null,101,75";
        QTest::newRow("Counter 0") << 1 << "0" << "Yes,null,null,null,null,101,75";
        QTest::newRow("Negotiate blank") << 2 << "" << "Yes,null,null,null,null,101,75";
    }
    void willCallEditor()
    {
        QFETCH(int, choice);
        QFETCH(QString, amount);
        QFETCH(QString, stored);
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET bid_amount = 500, buyer_auction_id = 101, buyer_id = 951, "
                                    "buyer_fee = 75, willcall = 'Yes' WHERE inventory_id = 702")));
        Dm dm(m_db->connection());
        dm.DataAccessEnabled = true;
        ModalWatcher watcher;
        TfrmEditBidEntryWillCall editor(nullptr, &dm);
        const bool refused = stored.startsWith(QLatin1String("Yes"));
        bool stayed = false;
        const int result = runEditor(editor, watcher, 702, [&] {
            editor.grpChoices->button(choice)->click();
            type(editor.edtCounterOfferAmount, amount);
            editor.edtTalkedTo->setFocus();
            editor.btnOk->click();
            stayed = editor.isVisible();
            if (stayed)
                editor.btnCancel->click();
        });
        QCOMPARE(stayed, refused);
        QCOMPARE(result, refused ? ModalResult::Cancel : ModalResult::Ok);
        QCOMPARE(watcher.texts.contains(QStringLiteral("Amount cannot be blank, 0, or 0.00, if you select Counter Offer or Negotiate "
                                                       "option.")),
                 refused);
        QCOMPARE(vehicle(702), stored);
    }

    // Another clerk answers the will call while this editor is open: its save is refused, it
    // stays open, and the other clerk's answer stands.
    void willCallEditorOverAnAnswerGivenMeanwhile()
    {
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET bid_amount = 500, buyer_auction_id = 101, buyer_id = 951, "
                                    "buyer_fee = 75, willcall = 'Yes' WHERE inventory_id = 702")));
        Dm dm(m_db->connection());
        dm.DataAccessEnabled = true;
        ModalWatcher watcher;
        TfrmEditBidEntryWillCall editor(nullptr, &dm);
        bool stayed = false;
        runEditor(editor, watcher, 702, [&] {
            QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET willcall = 'Called', willcall_choice = 'Declined' "
                                        "WHERE inventory_id = 702")));
            editor.grpChoices->button(1)->click();
            type(editor.edtCounterOfferAmount, QStringLiteral("2500"));
            editor.edtTalkedTo->setFocus();
            editor.btnOk->click();
            stayed = editor.isVisible();
            if (stayed)
                editor.btnCancel->click();
        });
        QVERIFY(stayed);
        QVERIFY2(watcher.texts.filter(QStringLiteral("another user may have changed")).size() == 1, qPrintable(watcher.texts.join(u'|')));
        QCOMPARE(vehicle(702).section(u',', 0, 2), QStringLiteral("Called,Declined,null"));
    }

    // A vehicle sold meanwhile: the editor says so and closes itself unsaved.
    void willCallEditorForASoldVehicle()
    {
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET bid_amount = 500, buyer_auction_id = 101, willcall = 'Yes' "
                                    "WHERE inventory_id = 703")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_inventory SET sale_date = DATE '2024-03-05' WHERE id = 703")));
        Dm dm(m_db->connection());
        dm.DataAccessEnabled = true;
        ModalWatcher watcher;
        TfrmEditBidEntryWillCall editor(nullptr, &dm);
        const int result = runEditor(editor, watcher, 703, [] {});
        QCOMPARE(result, ModalResult::Cancel);
        QVERIFY2(watcher.texts.filter(QStringLiteral("It is too late to handle this WillCall. The Vehicle is already SOLD on")).size() == 1,
                 qPrintable(watcher.texts.join(u'|')));
        QCOMPARE(vehicle(703).section(u',', 0, 1), QStringLiteral("Yes,null"));
    }

    // Bid entry: the vendor's confirmation through "Will Call..." and the next Save sells.
    void bidEntryConfirmedWillCallSells()
    {
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET bid_amount = 500, buyer_auction_id = 101, buyer_id = 951, "
                                    "willcall = 'Yes' WHERE inventory_id = 701")));
        Dm dm(clerkSession());
        dm.DataAccessEnabled = true;
        ModalWatcher watcher;
        TfrmBidEnter window(&dm);
        bool enabled = false;
        RunWhenShown(
            watcher, window,
            [&] {
                enabled = window.actWillCall->isEnabled();
                window.actWillCall->trigger();
                window.SaveBid();
                window.done(1);
            },
            [](QWidget *dialog) {
                auto *editor = qobject_cast<TfrmEditBidEntryWillCall *>(dialog);
                if (!editor)
                    return qobject_cast<QDialog *>(dialog)->reject();
                QTimer::singleShot(0, editor, [editor] {
                    editor->grpChoices->button(0)->click();
                    editor->btnOk->click();
                });
            });
        window.OpenAuction(kAuction);
        window.ExecuteAuction(kAuction, 701);
        QVERIFY(enabled);
        QCOMPARE(vehicle(701), QStringLiteral("Called,Confirm,0,1,500,101,75"));
    }

    // ---- The winning-bid dialog ----

    // An internet winner is registered and named; Save sells at or above the minimum bid and
    // makes a will call below it (or without one), with the fee, the audience told and the
    // documents printed by the pool's flags.
    void winningBidSave_data()
    {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("printed");
        QTest::newRow("reaches the minimum") << 1500 << "No,null,null,1,2000,102,150"
                                             << QStringList{"block 704", "receipt 704", "gate pass 704", "misc 704"};
        QTest::newRow("below the minimum") << 2500 << "Yes,null,0,null,null,102,150" << QStringList{"block 704"};
    }
    void winningBidSave()
    {
        QFETCH(int, minimum);
        QFETCH(QString, stored);
        QFETCH(QStringList, printed);
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET biduserid = %1, bidaliasid = %1, bidcurbid = 2000, bidmaxbid = 2000 "
                                    "WHERE inventory_id = 704")
                         .arg(kOnlineBidder)));
        QVERIFY(exec(QStringLiteral("UPDATE pl_inventory SET minimum_bid = %1 WHERE id = 704").arg(minimum)));
        const QSqlDatabase clerk = clerkSession();
        QVERIFY(gone(clerk, 704));
        Dm dm(clerk);
        dm.DataAccessEnabled = true;
        ModalWatcher watcher;
        QStringList heard;
        QString number;
        const int result = runSettlement(dm, watcher, 704, heard, [&number](TfrmEditVirtualBid &dialog) {
            number = dialog.edtBuyerNumber->text();
            SaveWindowShot(dialog, "editvirtualbid");
            dialog.btnSave->click();
        });
        QCOMPARE(result, ModalResult::Ok);
        const QString paddle = row(QStringLiteral("SELECT paddle_num FROM pl_auction_buyers WHERE auction_id = 901 AND buyer_id = 952 "
                                                  "AND online_bidder = 1"));
        QCOMPARE(number, paddle);
        QCOMPARE(vehicle(704), QString(stored).replace(QStringLiteral("102"), paddle));
        const QString willCall = stored.section(u',', 0, 0);
        QCOMPARE(heard, (QStringList{QStringLiteral("Winner: #%1. WillCall: %2.").arg(paddle, willCall),
                                     QStringLiteral("Buyer: NV. WillCall: %1.").arg(willCall)}));
        QCOMPARE(m_documents->byVehicle(), printed);
        // Each step showed its progress text, and none is left once the dialog closed.
        QCOMPARE(m_shown, (QStringList{QStringLiteral("Loading Car Picture 1 in progress..."),
                                       QStringLiteral("Register Bidder/Getting Buyer # in process..."),
                                       QStringLiteral("Getting Buyer Info in process..."),
                                       QStringLiteral("Sending Winner VB message in progress..."),
                                       QStringLiteral("Looking for CORVANE/RUVO proxy data..."),
                                       QStringLiteral("Checking Buyer # in process..."),
                                       QStringLiteral("Calculating Buyer Fee in process..."),
                                       QStringLiteral("Saving Sale in process..."),
                                       QStringLiteral("Sending Buyer VB message in progress..."),
                                       QStringLiteral("Printing Buyer documents in progress...")}));
        QCOMPARE(m_progress.Current(), QString());
    }

    // Sale and Call start the will call afresh: the talk with the seller and, for a sale, an
    // earlier counter offer go; Save keeps them.
    void winningBidSaleAndCallStartAfresh_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("stored"); // willcall, talked to, counter offer, is_sold
        QTest::newRow("Save") << "btnSave" << "No,Sam,1800,1";
        QTest::newRow("Sale") << "btnSale" << "No,null,null,1";
        QTest::newRow("Call") << "btnCall" << "Yes,null,0,null";
    }
    void winningBidSaleAndCallStartAfresh()
    {
        QFETCH(QString, button);
        QFETCH(QString, stored);
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET biduserid = %1, bidaliasid = %1, bidcurbid = 2000, bidmaxbid = 2000, "
                                    "willcall_talked_to = 'Sam', counter_offer_amount = 1800 WHERE inventory_id = 704")
                         .arg(kOnlineBidder)));
        QVERIFY(exec(QStringLiteral("UPDATE pl_inventory SET minimum_bid = 1500 WHERE id = 704")));
        const QSqlDatabase clerk = clerkSession();
        QVERIFY(gone(clerk, 704));
        Dm dm(clerk);
        dm.DataAccessEnabled = true;
        ModalWatcher watcher;
        QStringList heard;
        const int result = runSettlement(dm, watcher, 704, heard, [&button](TfrmEditVirtualBid &dialog) {
            dialog.findChild<QPushButton *>(button)->click();
        });
        QCOMPARE(result, ModalResult::Ok);
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'|')));
        QCOMPARE(row(QStringLiteral("SELECT willcall, willcall_talked_to, counter_offer_amount::int, is_sold FROM pl_auction_inventory "
                                    "WHERE inventory_id = 704")),
                 stored);
    }

    // A will call the vendor confirmed through the dialog's Will Call sells on Save.
    void winningBidCalledAndConfirmed()
    {
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET biduserid = %1, bidaliasid = %1, bidcurbid = 2000 "
                                    "WHERE inventory_id = 705")
                         .arg(kOnlineBidder)));
        QVERIFY(exec(QStringLiteral("UPDATE pl_inventory SET minimum_bid = 2500 WHERE id = 705")));
        const QSqlDatabase clerk = clerkSession();
        QVERIFY(gone(clerk, 705));
        Dm dm(clerk);
        dm.DataAccessEnabled = true;
        ModalWatcher watcher;
        QStringList heard;
        const auto confirm = [](QWidget *dialog) {
            auto *editor = qobject_cast<TfrmEditBidEntryWillCall *>(dialog);
            if (!editor)
                return qobject_cast<QDialog *>(dialog)->reject();
            QTimer::singleShot(0, editor, [editor] {
                editor->grpChoices->button(0)->click();
                editor->btnOk->click();
            });
        };
        bool saleOffered = true;
        runSettlement(
            dm, watcher, 705, heard,
            [&saleOffered](TfrmEditVirtualBid &dialog) {
                dialog.btnWillCall->click();
                // A confirmed call is saved as it is, not sold over again.
                saleOffered = dialog.btnSale->isEnabled();
                dialog.btnSave->click();
            },
            confirm);
        QVERIFY(!saleOffered);
        QCOMPARE(vehicle(705).section(u',', 0, 4), QStringLiteral("Called,Confirm,0,1,2000"));
        QCOMPARE(heard.value(1), QStringLiteral("Buyer: NV. WillCall: Called."));
    }

    // Enter in the Buyer # box below the minimum bid goes to Call and swaps Call and Sale in the tab
    // order, each time; the Will Call box takes no typed characters, and its Enter goes to Call
    // for "Yes" and to Sale for "No".
    void winningBidKeys()
    {
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET biduserid = %1, bidaliasid = %1, bidcurbid = 2000 "
                                    "WHERE inventory_id = 703")
                         .arg(kOnlineBidder)));
        QVERIFY(exec(QStringLiteral("UPDATE pl_inventory SET minimum_bid = 2500 WHERE id = 703")));
        const QSqlDatabase clerk = clerkSession();
        QVERIFY(gone(clerk, 703));
        Dm dm(clerk);
        dm.DataAccessEnabled = true;
        ModalWatcher watcher;
        QStringList heard;
        QStringList seen;
        bool pictureMenu = false;
        runSettlement(dm, watcher, 703, heard, [&seen, &pictureMenu, &dm](TfrmEditVirtualBid &dialog) {
            // The picture's menu is the data module's, with its "Load Picture" switch.
            Q_EMIT dialog.imgCar->customContextMenuRequested(QPoint(5, 5));
            pictureMenu = dm.popLoadPicture->isVisible() && dm.popLoadPicture->actions().contains(dm.mniLoadPicture);
            dm.popLoadPicture->hide();
            const auto focused = [&dialog] { return dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString(); };
            const auto afterSave = [&dialog] { return dialog.btnSave->nextInFocusChain()->objectName(); };
            for (int round = 0; round < 2; ++round) {
                QTest::keyClick(dialog.edtBuyerNumber, Qt::Key_Return);
                seen << focused() + QLatin1Char('/') + afterSave();
            }
            QTest::keyClick(dialog.cmbWillCall, Qt::Key_N);
            seen << dialog.cmbWillCall->currentText();
            QTest::keyClick(dialog.cmbWillCall, Qt::Key_Return);
            seen << focused() + QLatin1Char('/') + afterSave();
            dialog.cmbWillCall->setCurrentIndex(dialog.cmbWillCall->findText(QStringLiteral("No")));
            QTest::keyClick(dialog.cmbWillCall, Qt::Key_Tab);
            seen << focused();
            dialog.btnNoSale->click();
        });
        QVERIFY(pictureMenu);
        QCOMPARE(seen, (QStringList{QStringLiteral("btnCall/btnCall"), QStringLiteral("btnCall/btnSale"), QStringLiteral("Yes"),
                                    QStringLiteral("btnCall/btnCall"), QStringLiteral("btnSale")}));
    }

    // The clerk confirms or types the buyer number and the amount: Save sells at a typed amount,
    // sells a vehicle no bid was taken on, sells to a floor buyer over an internet bid once the
    // clerk answers its question Yes, and a buyer number that is no number is registered as 0,
    // which the registration refuses with its words.
    void winningBidTypedByTheClerk_data()
    {
        QTest::addColumn<QString>("setup");     // the vehicle's bid state as bidding left it
        QTest::addColumn<QString>("amount");    // typed into Amount; empty: as proposed
        QTest::addColumn<QString>("buyer");     // typed into Bidder #/Buyer #; empty: as proposed
        QTest::addColumn<QString>("stored");    // is_sold, sale_amount, buyer_auction_id
        QTest::addColumn<QStringList>("asked"); // the boxes shown
        const QString online = QStringLiteral("UPDATE pl_auction_inventory SET biduserid = %1, bidaliasid = %1, bidcurbid = 2000, "
                                              "bidmaxbid = 2500 WHERE inventory_id = 704")
                                   .arg(kOnlineBidder);
        const QString question = QStringLiteral("There is OnLine Bid for This Vehicle. Do you really want to proceed with The Current "
                                                "Bidder? ");
        QTest::newRow("a typed amount") << online << "2100" << QString() << "1,2100,online" << QStringList();
        QTest::newRow("no bid taken") << QStringLiteral("UPDATE pl_auction_inventory SET biduserid = NULL, bidcurbid = NULL "
                                                        "WHERE inventory_id = 704")
                                      << "700" << "101" << "1,700,101" << QStringList();
        QTest::newRow("a floor buyer over an internet bid") << online << QString() << "101" << "1,2000,101" << QStringList{question};
        // (The box itself says first that what it holds is no number, as every number box does.)
        QTest::newRow("a buyer number that is no number")
            << online << QString() << "abc" << "null,null,null"
            << QStringList{QStringLiteral("Buyer Auction ID: \"abc\" is not a whole number."), QStringLiteral("This Paddle #0 Cannot Be Registered!")};
    }
    void winningBidTypedByTheClerk()
    {
        QFETCH(QString, setup);
        QFETCH(QString, amount);
        QFETCH(QString, buyer);
        QFETCH(QString, stored);
        QFETCH(QStringList, asked);
        QVERIFY(exec(setup));
        const QSqlDatabase clerk = clerkSession();
        QVERIFY(gone(clerk, 704));
        Dm dm(clerk);
        dm.DataAccessEnabled = true;
        ModalWatcher watcher{QMessageBox::Yes};
        QStringList heard;
        bool closed = false;
        runSettlement(dm, watcher, 704, heard, [&](TfrmEditVirtualBid &dialog) {
            if (!amount.isEmpty())
                type(dialog.edtAmount, amount);
            if (!buyer.isEmpty())
                type(dialog.edtBuyerNumber, buyer);
            QTest::mouseClick(dialog.btnSave, Qt::LeftButton);
            closed = !dialog.isVisible();
            if (!closed)
                dialog.btnNoSale->click();
        });
        QVERIFY2(watcher.texts == asked, qPrintable(watcher.texts.join(u'|')));
        QCOMPARE(closed, stored.startsWith(u'1'));
        const QString paddle = row(QStringLiteral("SELECT paddle_num FROM pl_auction_buyers WHERE auction_id = 901 AND buyer_id = %1")
                                       .arg(kOnlineBidder));
        QCOMPARE(vehicle(704).section(u',', 3, 5), QString(stored).replace(QStringLiteral("online"), paddle));
    }

    // A floor winner shows no number and is announced as Local; a typed buyer's number nobody
    // holds yet is registered as a floor paddle and sells, one no buyer has is refused.
    void winningBidFloorWinner_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("sold");
        QTest::newRow("a buyer's number") << "555" << true;
        QTest::newRow("no buyer's number") << "777" << false;
    }
    void winningBidFloorWinner()
    {
        QFETCH(QString, typed);
        QFETCH(bool, sold);
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET biduserid = 1, bidcurbid = 800 WHERE inventory_id = 706")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_company (id, domain_id, code, name) VALUES (943, 8, '555', 'Late Parts') "
                                    "ON CONFLICT DO NOTHING")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_orgbox (id, company_id, type, name, active) VALUES (953, 943, 6, 'Lou Late', 1) "
                                    "ON CONFLICT DO NOTHING")));
        const QSqlDatabase clerk = clerkSession();
        QVERIFY(gone(clerk, 706));
        Dm dm(clerk);
        dm.DataAccessEnabled = true;
        ModalWatcher watcher;
        QStringList heard;
        QString shown = QStringLiteral("?");
        bool closed = false;
        runSettlement(dm, watcher, 706, heard, [&](TfrmEditVirtualBid &dialog) {
            shown = dialog.edtBuyerNumber->text();
            type(dialog.edtBuyerNumber, typed);
            dialog.btnSave->click();
            closed = !dialog.isVisible();
            if (!closed)
                dialog.btnNoSale->click();
        });
        QCOMPARE(shown, QString());
        QCOMPARE(heard.value(0), QStringLiteral("Winner: #Local. WillCall: No."));
        QCOMPARE(closed, sold);
        if (!sold)
            QVERIFY2(watcher.texts.contains(QStringLiteral("This Paddle #%1 Cannot Be Registered!").arg(typed)),
                     qPrintable(watcher.texts.join(u'|')));
        QCOMPARE(row(QStringLiteral("SELECT count(*) FROM pl_auction_buyers WHERE auction_id = 901 AND paddle_num = %1").arg(typed)),
                 sold ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(vehicle(706).section(u',', 3, 5), sold ? QStringLiteral("1,800,555") : QStringLiteral("null,null,null"));
    }

    // Selling to the buyer domain's placeholder bidder of the internet platforms needs the clerk's
    // yes, and the sale is marked as one of theirs.
    void winningBidPlatformBidder_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stored");
        QTest::newRow("declined") << int(QMessageBox::No) << "null,null";
        QTest::newRow("agreed") << int(QMessageBox::Yes) << "1,1";
    }
    void winningBidPlatformBidder()
    {
        QFETCH(int, answer);
        QFETCH(QString, stored);
        QVERIFY(exec(QStringLiteral("UPDATE pl_domain SET foreign_bidder_id = 951 WHERE id = 8")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET biduserid = 1, bidcurbid = 600 WHERE inventory_id = 702")));
        const QSqlDatabase clerk = clerkSession();
        QVERIFY(gone(clerk, 702));
        Dm dm(clerk);
        dm.DataAccessEnabled = true;
        ModalWatcher watcher{QMessageBox::StandardButton(answer)};
        QStringList heard;
        runSettlement(dm, watcher, 702, heard, [](TfrmEditVirtualBid &dialog) {
            type(dialog.edtBuyerNumber, QStringLiteral("101"));
            dialog.btnSave->click();
            if (dialog.isVisible())
                dialog.btnNoSale->click();
        });
        QVERIFY(exec(QStringLiteral("UPDATE pl_domain SET foreign_bidder_id = NULL WHERE id = 8")));
        QCOMPARE(watcher.texts.filter(QStringLiteral("Corvane/RUVO buyer bid was less than the last winning bid.")).size(), 1);
        QCOMPARE(row(QStringLiteral("SELECT is_sold, quendrix_sale_event FROM pl_auction_inventory WHERE inventory_id = 702")), stored);
    }

    // The close box never closes the dialog; No Sale clears the bid and dates the no sale.
    void winningBidCloseBoxAndNoSale()
    {
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET biduserid = %1, bidcurbid = 900 WHERE inventory_id = 703")
                         .arg(kOnlineBidder)));
        const QSqlDatabase clerk = clerkSession();
        QVERIFY(gone(clerk, 703));
        Dm dm(clerk);
        dm.DataAccessEnabled = true;
        ModalWatcher watcher;
        QStringList heard;
        bool openAfterClose = false;
        const int result = runSettlement(dm, watcher, 703, heard, [&openAfterClose](TfrmEditVirtualBid &dialog) {
            dialog.close();
            QTest::keyClick(&dialog, Qt::Key_Escape);
            openAfterClose = dialog.isVisible();
            dialog.btnNoSale->click();
        });
        QVERIFY(openAfterClose);
        QCOMPARE(result, ModalResult::Cancel);
        QCOMPARE(watcher.texts.filter(QStringLiteral("You Cannot Close The Form By Pressing window \"X\" Button.")).size(), 2);
        QCOMPARE(row(QStringLiteral("SELECT concat_ws(':', bid_amount, buyer_auction_id, willcall), no_sale_date = trunc(sysdate()) "
                                    "FROM pl_auction_inventory WHERE inventory_id = 703")),
                 QStringLiteral(",true"));
    }

    // A vehicle sold for good takes no change: what the clerk types into its record is refused
    // with the sold message and undone, and Continue Bidding posts none of it.
    void winningBidOfASoldVehicleTakesNoEdit()
    {
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET biduserid = 1, bidcurbid = 800, bid_amount = 800, sale_amount = 800, "
                                    "is_sold = 1, buyer_auction_id = 101, buyer_id = 951 WHERE inventory_id = 701")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_inventory SET sale_date = DATE '2026-12-01' WHERE id = 701")));
        const QSqlDatabase clerk = clerkSession();
        Dm dm(clerk);
        dm.DataAccessEnabled = true;
        ModalWatcher watcher;
        QStringList heard;
        bool editing = true;
        QString amount;
        const int result = runSettlement(dm, watcher, 701, heard, [&](TfrmEditVirtualBid &dialog) {
            type(dialog.edtAmount, QStringLiteral("999"));
            QCoreApplication::processEvents();
            editing = dialog.adsMaster->state() == TDataSet::dsEdit;
            amount = dialog.adsMaster->FieldByName(QStringLiteral("BID_AMOUNT"))->AsDecimalText();
            dialog.btnContinue->click();
        });
        QCOMPARE(result, ModalResult::Ok);
        QVERIFY(!watcher.texts.filter(QStringLiteral("This Vehicle Has Already Been SOLD On")).isEmpty());
        QVERIFY(!editing);
        QCOMPARE(amount, QStringLiteral("800.00"));
        QCOMPARE(row(QStringLiteral("SELECT bid_amount::int, sale_amount::int, is_sold FROM pl_auction_inventory WHERE inventory_id = 701")),
                 QStringLiteral("800,800,1"));
    }

    // ---- The start price ----

    // The dialog opens empty on "First Physical Bid"; OK is refused for 0, text, and an online
    // bid with cents, the box getting the focus with what it holds selected, and no message; a
    // share of the ACV fills the price, and a typed whole price is taken.
    void startPriceRefusals()
    {
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET bidcurbid = 350.50 WHERE inventory_id = 705")));
        Dm dm(m_db->connection());
        dm.DataAccessEnabled = true;
        ModalWatcher watcher;
        TfrmVBStartPrice dialog(&dm);
        dialog.AuctionId = kAuction;
        QStringList openedWith;
        QList<bool> refusals;
        QString fromAcv;
        RunWhenShown(watcher, dialog, [&] {
            openedWith << dialog.edtStartPrice->text() << QString::number(dialog.grpTypes->checkedId())
                       << dialog.speAcv->text();
            SaveWindowShot(dialog, "vbstartprice");
            const auto refused = [&dialog](const QString &typed) {
                return dialog.isVisible() && dialog.edtStartPrice->text() == typed && dialog.edtStartPrice->hasFocus()
                       && dialog.edtStartPrice->selectedText() == typed;
            };
            for (const QString &typed : {QStringLiteral("0"), QStringLiteral("8OO"), QStringLiteral("-5")}) {
                dialog.edtStartPrice->setText(typed);
                QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
                refusals << refused(typed);
            }
            dialog.SetType(TfrmVBStartPrice::WinningOnlineBid);
            QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
            refusals << refused(QStringLiteral("350.50"));
            dialog.SetType(TfrmVBStartPrice::PercentAcv);
            fromAcv = dialog.edtStartPrice->text();
            dialog.edtStartPrice->setText(QStringLiteral("1500"));
            QTest::keyClick(dialog.edtStartPrice, Qt::Key_Return);
        });
        QCOMPARE(dialog.Execute(705, false), ModalResult::Ok);
        QCOMPARE(openedWith, (QStringList{QString(), QStringLiteral("0"), QStringLiteral("50 %")}));
        QCOMPARE(refusals, (QList<bool>{true, true, true, true}));
        QCOMPARE(watcher.texts, QStringList());
        QCOMPARE(fromAcv, QStringLiteral("6200"));
        QCOMPARE(dialog.GetStartPrice(), 1500);
        QVERIFY(!dialog.UseOnlineBid);
    }

    // ---- The on-line bidder history ----

    // One row per login identity: a bidder who logged in again after a logout counts as
    // connected, bids count distinct vehicles, purchases count only on the alias that bought;
    // each filter shows its rows and the footer adds up what is shown.
    void bidderHistory()
    {
        QVERIFY(exec(QStringLiteral("DELETE FROM bc_auction_login")));
        QVERIFY(exec(QStringLiteral("INSERT INTO bc_auction_login (auction_id, user_id, alias_id, username, connect_attempts, connectdate, "
                                    "disconnectdate) VALUES (901, 952, 952, 'wendy', 3, TIMESTAMP '2024-03-05 10:00', "
                                    "TIMESTAMP '2024-03-05 09:00'), (901, 951, 951, 'fred', 1, TIMESTAMP '2024-03-05 09:00', "
                                    "TIMESTAMP '2024-03-05 10:00')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_bid_history (auction_id, inventory_id, bid_amt, bidder_id, bidder_alias_id) VALUES "
                                    "(901, 701, 100, 952, 952), (901, 701, 200, 952, 952), (901, 702, 300, 952, 952)")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET buyer_id = 952, bidaliasid = 952, bid_amount = 1200 WHERE inventory_id = 703")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET buyer_id = 952, bidaliasid = 999, bid_amount = 500 WHERE inventory_id = 704")));
        Dm dm(m_db->connection());
        dm.DataAccessEnabled = true;
        ModalWatcher watcher;
        TfrmVBBidders window(nullptr, &dm);
        QStringList seen;
        const auto look = [&window, &seen](int filter) {
            window.cmbFilter->setCurrentIndex(filter);
            window.cmbFilterChange();
            QStringList names;
            for (int r = 0; r < window.adsMaster->RecordCount(); ++r)
                names << window.adsMaster->CellValue(r, window.adsMaster->FieldByName(QStringLiteral("username"))->Index()).toString();
            seen << window.cmbFilter->currentText() + QStringLiteral(": ") + names.join(u' ') + QStringLiteral(" | ")
                        + window.grdFooter->Text(QStringLiteral("username")) + u' ' + window.grdFooter->Text(QStringLiteral("purchased_cars"))
                        + u' ' + window.grdFooter->Text(QStringLiteral("purchased_amount"));
        };
        RunWhenShown(watcher, window, [&] {
            for (int filter = 0; filter < window.cmbFilter->count(); ++filter)
                look(filter);
            SaveWindowShot(window, "vbbidders");
            // Each total stands under its own column, also when the columns move.
            window.Grid->horizontalHeader()->moveSection(window.Grid->horizontalHeader()->visualIndex(
                                                             window.Grid->ColumnOfField(QStringLiteral("purchased_amount"))),
                                                         0);
            for (const char *field : {"username", "purchased_cars", "purchased_amount"}) {
                const int column = window.Grid->ColumnOfField(QLatin1String(field));
                const QTableWidgetItem *cell = window.grdFooter->itemAt(window.Grid->columnViewportPosition(column) + 2, 2);
                QVERIFY(cell);
                QCOMPARE(cell->text(), window.grdFooter->Text(QLatin1String(field)));
                const QRect under = window.Grid->visualRect(window.Grid->model()->index(0, column));
                QCOMPARE(window.grdFooter->visualItemRect(cell).left(), under.left());
                QCOMPARE(window.grdFooter->visualItemRect(cell).width(), under.width());
            }
            // Wendy's row: the second in user-name order.
            const auto cell = [&window](const char *field) {
                return window.adsMaster->CellValue(1, window.adsMaster->FieldByName(QLatin1String(field))->Index()).toString();
            };
            window.cmbFilter->setCurrentIndex(0);
            window.cmbFilterChange();
            seen << cell("bidded_cars") + u'/' + cell("disconnectdate") + u'/' + cell("code");
            // Counts and the amount line up on the right, as in every grid.
            for (const char *field : {"bidded_cars", "purchased_cars", "purchased_amount", "connect_attempts"}) {
                const QModelIndex index = window.Grid->model()->index(1, window.Grid->ColumnOfField(QLatin1String(field)));
                QCOMPARE(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
            }
            window.accept();
        });
        window.Execute(kAuction);
        RunWhenShown(watcher, window, [&] {
            look(0);
            window.accept();
        });
        window.Execute(902);
        QCOMPARE(seen, (QStringList{QStringLiteral("All: fred wendy | 2 1 $1,200.00"), QStringLiteral("Connected Now: wendy | 1 1 $1,200.00"),
                                    QStringLiteral("Disconnected Now: fred | 1 0 $0.00"), QStringLiteral("Placed Bids: wendy | 1 1 $1,200.00"),
                                    QStringLiteral("Purchased Cars: wendy | 1 1 $1,200.00"), QStringLiteral("2//600"),
                                    QStringLiteral("All:  | 0 0 $0.00")}));
    }

    // ---- The auto-auctioneer's settlement ----

    // The internet high bidder buys at the current bid when it reaches the minimum bid, else it
    // is a will call; without an internet bidder nothing is written.
    void autoSettlement_data()
    {
        QTest::addColumn<int>("bidder");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("stored");
        QTest::newRow("2,000 reaches 1,500") << kOnlineBidder << 1500 << "1,Winner: Reno, NV. WillCall: No"
                                             << "No,null,null,1,2000,P,150";
        // A will call starts without a counter offer (0), as every will call entered does.
        QTest::newRow("2,000 below 2,500") << kOnlineBidder << 2500 << "2,Winner: Reno, NV. WillCall: Yes"
                                           << "Yes,null,0,null,null,P,150";
        QTest::newRow("no minimum") << kOnlineBidder << 0 << "2,Winner: Reno, NV. WillCall: Yes" << "Yes,null,0,null,null,P,150";
        QTest::newRow("floor high bidder") << 1 << 1500 << "0," << "No,null,null,null,null,null,null";
    }
    void autoSettlement()
    {
        QFETCH(int, bidder);
        QFETCH(int, minimum);
        QFETCH(QString, result);
        QFETCH(QString, stored);
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET biduserid = %1, bidcurbid = 2000 WHERE inventory_id = 702").arg(bidder)));
        QVERIFY(exec(QStringLiteral("UPDATE pl_inventory SET minimum_bid = %1 WHERE id = 702").arg(minimum)));
        // The auto-auctioneer's console stopped the bidding at the end of its countdown.
        QSqlDatabase session = clerkSession();
        QVERIFY(gone(session, 702, 8));
        QSqlQuery q(session);
        QVERIFY(q.prepare(QStringLiteral("SELECT iresult, swinner FROM pl_vb_auto_settle(?, ?, ?)")));
        q.addBindValue(kAuction);
        q.addBindValue(911);
        q.addBindValue(702);
        QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
        QCOMPARE(q.value(0).toString() + u',' + q.value(1).toString(), result);
        const QString paddle = row(QStringLiteral("SELECT paddle_num FROM pl_auction_buyers WHERE auction_id = 901 AND buyer_id = 952"));
        QCOMPARE(vehicle(702), QString(stored).replace(QStringLiteral(",P,"), QLatin1Char(',') + paddle + QLatin1Char(',')));
        // A vehicle the floor holds ran without a winner: it is a no sale on the auction's day (not
        // one that never ran); a sale or will call has no no-sale date.
        QCOMPARE(row(QStringLiteral("SELECT AI.no_sale_date = A.the_date FROM pl_auction_inventory AI JOIN pl_auction A ON A.id = AI.auction_id "
                                    "WHERE AI.inventory_id = 702")),
                 bidder == 1 ? QStringLiteral("true") : QStringLiteral("null"));
    }

    // A session of another pool settles nothing of this auction and registers nobody.
    void autoSettlementOfAnotherPool()
    {
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET biduserid = %1, bidcurbid = 2000 WHERE inventory_id = 701")
                         .arg(kOnlineBidder)));
        QVERIFY(gone(clerkSession(), 701, 8));
        QSqlDatabase other = clerkSession(4);
        QSqlQuery q(other);
        QVERIFY(!q.exec(QStringLiteral("SELECT iresult, swinner FROM pl_vb_auto_settle(901, 911, 701)")));
        QVERIFY2(q.lastError().text().contains(QLatin1String("not in one of your pool's auctions")), qPrintable(q.lastError().text()));
        QCOMPARE(vehicle(701), QStringLiteral("No,null,null,null,null,null,null"));
        QCOMPARE(row(QStringLiteral("SELECT no_sale_date FROM pl_auction_inventory WHERE inventory_id = 701")), QStringLiteral("null"));
        QCOMPARE(row(QStringLiteral("SELECT count(*) FROM pl_auction_buyers WHERE buyer_id = 952")), QStringLiteral("0"));
    }
};

} // namespace tst_virtualsale_db

QTEST_MAIN(tst_virtualsale_db::TestVirtualSaleDb)
#include "tst_virtualsale_db.moc"
