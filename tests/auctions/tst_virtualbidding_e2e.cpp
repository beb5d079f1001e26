// The live bidding console against running bid and application servers: the auctioneer opens a
// sale line, puts a vehicle on the block, opens with a start price, takes floor bids and marks the
// vehicle No Sale, while a second client follows as a viewer; closing releases the line.
#include "windowshot.h"
#include "consolesessions.h"
#include "printingrecorder.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace tst_virtualbidding_e2e {

namespace {

const QString kConsolePassword = QStringLiteral("Pw-for-console-window 1");

} // namespace

class TestVirtualBiddingE2e : public QObject
{
    Q_OBJECT

    BiddingServers m_servers;
    std::unique_ptr<ConnectionDm> m_clerk;
    std::unique_ptr<ConnectionDm> m_monitor;
    ScriptedInteraction m_user;

    std::unique_ptr<ConnectionDm> login(const QString &user) { return LoginConsoleClerk(m_servers, user, kConsolePassword); }
    std::unique_ptr<TfrmVirtualBidding> console(ConnectionDm *session, bool viewer) { return OpenClerkConsole(m_servers, session, viewer); }

    QString db(const QString &sql) { return m_servers.db->value(sql).toString(); }

private Q_SLOTS:
    void initTestCase()
    {
        AnswerAsTheClerk(m_user);
        m_servers.startDatabase();
        REQUIRE_TESTDB(*m_servers.db);
        m_servers.startServers();
        QVERIFY(m_servers.bid);
        QVERIFY(m_servers.db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET year = 2019, make = 'Ford', model = 'Focus', acv = 1000 WHERE id = 971")));
        QVERIFY(m_servers.db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET auto_print_block_ticket = 1 WHERE id = 91")));
        m_clerk = login(QStringLiteral("auctioneer"));
        QVERIFY(m_clerk);
        m_monitor = login(QStringLiteral("monitor"));
        QVERIFY(m_monitor);
    }

    void cleanupTestCase()
    {
        m_clerk.reset();
        m_monitor.reset();
        m_servers.stop();
    }

    // What the server refuses the console reaches the clerk in an error box, and the console
    // shows what the server holds: a line another client runs is not taken unasked (the console
    // closes), a vehicle sold meanwhile does not go on the block, and bidding that could not be
    // opened (the line was taken over meanwhile) is shown closed.
    void refusalsReachTheClerk()
    {
        QVERIFY(m_clerk && m_monitor);
        std::unique_ptr<TfrmVirtualBidding> first = console(m_clerk.get(), false);
        m_user.clear();
        first->AskStartPrice = [](int) { return TfrmVirtualBidding::TStartPrice{100, false}; };
        first->show();
        first->OpenConsole(961, 952);
        QCOMPARE(db(QStringLiteral("select virbid_status from quendrix.pl_auction_sale_line where auction_id=961 and sale_line_id=952")),
                 QStringLiteral("9"));

        std::unique_ptr<TfrmVirtualBidding> second = console(m_monitor.get(), false);
        second->show();
        second->OpenConsole(961, 952);
        // The consoles' errors come one step at a time: this one is the second console's.
        QVERIFY2(ErrorsShown(m_user).size() == 1 && ErrorsShown(m_user).first().contains(QLatin1String("ALREADY ACTIVATED")),
                 qPrintable(ErrorsShown(m_user).join(u'|')));
        m_user.clear();
        QTRY_VERIFY_WITH_TIMEOUT(!second->isVisible(), kHangMs);
        second->CloseConsole();
        // The first console still holds the line.
        QVERIFY(m_servers.db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory (id, pool_id, ctrl_num) VALUES (981, 91, 81), (982, 91, 82)")));
        QVERIFY(m_servers.db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order) "
                                                  "VALUES (961, 981, 952, 1), (961, 982, 952, 2)")));
        QVERIFY(m_servers.db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET sale_date = DATE '2026-01-05' WHERE id = 981")));
        first->actRefreshAll->trigger();
        first->adsCars->First();
        first->SetAsCurrentCar();
        QVERIFY2(ErrorsShown(m_user).size() == 1 && ErrorsShown(m_user).first().contains(QLatin1String("SOLD")),
                 qPrintable(ErrorsShown(m_user).join(u'|')));
        m_user.clear();
        QVERIFY(first->RowStatus() != int(TfrmVirtualBidding::OnBlock));

        first->adsCars->Next();
        first->SetAsCurrentCar();
        QCOMPARE(first->RowStatus(), int(TfrmVirtualBidding::OnBlock));
        // Another client takes the line over (the clerk there said yes) before this one opens bidding.
        second->TakeOver = true;
        second->OpenConsole(961, 952);
        QVERIFY2(ErrorsShown(m_user).isEmpty(), qPrintable(ErrorsShown(m_user).join(u'|')));
        first->StartBidding();
        QCOMPARE(ErrorsShown(m_user).size(), 1);
        QVERIFY2(ErrorsShown(m_user).last().startsWith(QLatin1String("Bidding was not opened: ")),
                 qPrintable(ErrorsShown(m_user).last()));
        QVERIFY(!first->BidsOpen);
        QVERIFY(!first->SaleInProgress);
        second->CloseConsole();
        first->CloseConsole();
    }

    void auctioneerSellsNothingWhileAViewerFollows()
    {
        QVERIFY(m_clerk && m_monitor);
        std::unique_ptr<TfrmVirtualBidding> auctioneer = console(m_clerk.get(), false);
        auctioneer->AskStartPrice = [](int) { return TfrmVirtualBidding::TStartPrice{100, false}; };
        auctioneer->show();
        auctioneer->OpenConsole(961, 951);
        QVERIFY(QTest::qWaitFor([&] { return auctioneer->Connection()->Connected(); }, kHangMs));
        QCOMPARE(db(QStringLiteral("select virbid_status from quendrix.pl_auction_sale_line where auction_id=961 and sale_line_id=951")), QStringLiteral("9"));
        QCOMPARE(auctioneer->lblAuctioneer->text(), QStringLiteral("Auctioneer"));
        QCOMPARE(auctioneer->adsCars->RecordCount(), 2);
        // Nothing is on the block yet: the bidding stays shut.
        QVERIFY(!auctioneer->btnStartBidding->isEnabled());
        QVERIFY(!auctioneer->btnFloor->isEnabled());

        std::unique_ptr<TfrmVirtualBidding> viewer = console(m_monitor.get(), true);
        viewer->show();
        viewer->OpenConsole(961, 951);
        QCOMPARE(viewer->lblAuctioneer->text(), QStringLiteral("Viewer"));
        QVERIFY(!viewer->btnStartBidding->isVisible());
        QVERIFY(QTest::qWaitFor([&] { return viewer->Connection()->Connected(); }, kHangMs));

        // The first vehicle goes on the block and the bidding opens at 100.
        auctioneer->adsCars->First();
        QTest::mouseClick(auctioneer->btnSetAsCurrentCar, Qt::LeftButton);
        QCOMPARE(auctioneer->CurrentCarId, 971);
        QCOMPARE(auctioneer->RowStatus(), int(TfrmVirtualBidding::OnBlock));
        QVERIFY(auctioneer->btnStartBidding->isEnabled());
        QTest::mouseClick(auctioneer->btnStartBidding, Qt::LeftButton);
        QVERIFY(auctioneer->SaleInProgress);
        QVERIFY(QTest::qWaitFor([&] { return auctioneer->lblCurrentBid->text() == QLatin1String("$100"); }, kHangMs));
        QCOMPARE(auctioneer->UndoTag, -1);

        // A floor bid of 150, taken once the short delay after the last bid is over.
        QVERIFY(QTest::qWaitFor([&] { return auctioneer->btnFloor->isEnabled(); }, kHangMs));
        auctioneer->txtBidValue->setText(QStringLiteral("150"));
        QTest::mouseClick(auctioneer->btnFloor, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return auctioneer->lblCurrentBid->text() == QLatin1String("$150"); }, kHangMs));
        QCOMPARE(auctioneer->UndoAmounts, (QList<qint64>{100, 150}));
        QCOMPARE(auctioneer->btnBidRound->text(), QStringLiteral("$200"));
        QCOMPARE(auctioneer->btnBid250->text(), QStringLiteral("$400"));
        QVERIFY(auctioneer->btnBid1->text().startsWith(QLatin1Char('$')));
        QCOMPARE(auctioneer->txtRecovery->text(), QStringLiteral("15.0%"));
        SaveWindowShot(*auctioneer, "virtualbidding");

        // The viewer follows the vehicle and the price.
        QVERIFY(QTest::qWaitFor([&] { return viewer->lblLastPrice->text() == QLatin1String("$150"); }, kHangMs));
        QCOMPARE(viewer->CurrentCarId, 971);

        // A typed amount that is no number is refused before any call.
        QVERIFY(QTest::qWaitFor([&] { return auctioneer->btnBid1->isEnabled(); }, kHangMs));
        auctioneer->txtBidValue->setText(QStringLiteral("abc"));
        auctioneer->PlaceBidFrom(auctioneer->txtBidValue);
        QVERIFY(auctioneer->memoHistory->toPlainText().contains(QLatin1String("Error Bid Attempt: -1")));

        // Undo goes back to 100 as a correction.
        auctioneer->Undo();
        QVERIFY(QTest::qWaitFor([&] { return auctioneer->lblCurrentBid->text() == QLatin1String("$100"); }, kHangMs));
        QCOMPARE(auctioneer->UndoAmounts, QList<qint64>{100});

        // The buyer asked for a will call meanwhile: the deferring viewer prints its block
        // ticket once the vehicle has left the block.
        PrintingRecorder documents;
        QVERIFY(viewer->chkDeferPrinting->isChecked());
        QVERIFY(m_servers.db->exec(QStringLiteral("UPDATE quendrix.pl_auction_inventory SET willcall = 'Yes' WHERE auction_id = 961 AND inventory_id = 971")));

        // Once the going time ran out: No Sale, and the next vehicle goes on the block. The clock
        // of the last bid starts again with a going time of 0.3 s instead of the pool's three
        // seconds, which kept the steps above inside it on a busy machine.
        auctioneer->tmrBidding->setInterval(300);
        QVERIFY(QTest::qWaitFor([&] { return auctioneer->btnNoSale->isEnabled(); }, kHangMs));
        QTest::mouseClick(auctioneer->btnNoSale, Qt::LeftButton);
        QVERIFY(!db(QStringLiteral("select no_sale_date from quendrix.pl_auction_inventory where auction_id=961 and inventory_id=971")).isEmpty());
        QCOMPARE(auctioneer->CurrentCarId, 972);
        QCOMPARE(db(QStringLiteral("select virbid_inventory_id||':'||virbid_status from quendrix.pl_auction_sale_line where auction_id=961 and sale_line_id=951")),
                 QStringLiteral("972:1"));
        QVERIFY(!auctioneer->SaleInProgress);
        QVERIFY(auctioneer->UndoAmounts.isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return viewer->CurrentCarId == 972; }, kHangMs));
        QCOMPARE(documents.asked, QStringList{QStringLiteral("block 961 971 print")});

        // Closing gives the line back.
        viewer->CloseConsole();
        auctioneer->CloseConsole();
        QCOMPARE(db(QStringLiteral("select virbid_status from quendrix.pl_auction_sale_line where auction_id=961 and sale_line_id=951")), QStringLiteral("0"));
        QVERIFY(!auctioneer->Connection()->Connected());
    }
};

} // namespace tst_virtualbidding_e2e

QTEST_MAIN(tst_virtualbidding_e2e::TestVirtualBiddingE2e)
#include "tst_virtualbidding_e2e.moc"
