// The "Bid For..." dialog over a scripted connection: what each mode refuses, what it hands the
// caller after OK (and what it clears), the reach of its sale-line list, and the sale-line layout
// it opens, whose placement closes it as cancelled.
#include "auctions/auctionservices.h"
#include "auctions/bidfor.h"
#include "frame/controls/dblookupdialog.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/dbnavigator.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/connection/modalresult.h"
#include "modalwatcher.h"
#include "scriptedconnection.h"
#include "testdatamodules.h"
#include "windowshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

namespace tst_bidfor {

namespace {

// The search runs in recorded order, so the first matching statement wins even when later reads
// repeat it. The pointer refers into the list passed in, so it is good only while that list lives
// and is not changed. Null means no statement contained the text.
const ScriptedConnection::Call *findCall(const QList<ScriptedConnection::Call> &calls, const QString &part)
{
    for (const auto &call : calls)
        if (call.sql.contains(part))
            return &call;
    return nullptr;
}

// Loads the answers most tests share. Statements are recognised by a piece of their SQL, and row
// values go to columns by position, so a column added to a list needs a value at the same place in
// every row.
void script(ScriptedConnection &connection)
{
    // Inventory 777 is the vehicle the tests pass in; its CTRL_NUM is what the bid modes show in
    // the window title, "Bid For Stock/Ctrl # DEMO-1048...".
    connection.tables.insert(QStringLiteral("pl_inventory"),
                             {{{QStringLiteral("ID"), ColumnType::Integer, 0}, {QStringLiteral("CTRL_NUM"), ColumnType::String, 20}},
                              {{qint64(777), QStringLiteral("DEMO-1048")}}});
    QList<ColumnDesc> bidders;
    for (const char *name : {"ID", "COMPANY_ID", "DOMAIN_ID"})
        bidders.append({QLatin1String(name), ColumnType::Integer, 0});
    for (const char *name : {"NAME", "ADDRESS1", "CITY", "STATE", "ZIP", "COMPANY_CODE", "COMPANY_NAME"})
        bidders.append({QLatin1String(name), ColumnType::String, 60});
    // The three integers come first because those columns are appended first: 41, 4, 8 are ID,
    // COMPANY_ID and DOMAIN_ID. Row order matters too, as tests pick by list index: index 1 is
    // bidder 42, whose caption "Best Parts, #B200" joins COMPANY_NAME and COMPANY_CODE.
    connection.answer(QStringLiteral("VW_PL_BUYER_ORGBOX"), bidders,
                      {{qint64(41), qint64(4), qint64(8), QStringLiteral("Ann Lee"), QStringLiteral("1 Main"), QStringLiteral("Ames"),
                        QStringLiteral("IA"), QStringLiteral("50010"), QStringLiteral("B100"), QStringLiteral("Acme Salvage")},
                       {qint64(42), qint64(5), qint64(8), QStringLiteral("Bo Diaz"), QStringLiteral("2 Oak"), QStringLiteral("Boone"),
                        QStringLiteral("IA"), QStringLiteral("50036"), QStringLiteral("B200"), QStringLiteral("Best Parts")}});
    QList<ColumnDesc> lines;
    for (const char *name : {"POOL_ID", "AUCTION_ID", "SALE_LINE_ID"})
        lines.append({QLatin1String(name), ColumnType::Integer, 0});
    for (const char *name : {"AUCTION_CODE", "SALE_LINE_NAME", "AUCTION_SALELINE"})
        lines.append({QLatin1String(name), ColumnType::String, 80});
    // Both rows belong to auction 801 and differ in the sale line only, so a test that ends with
    // 812 shows that the line itself was carried over, not just its auction.
    connection.answer(QStringLiteral("pl_auction_sale_line ASL"), lines,
                      {{qint64(3), qint64(801), qint64(811), QStringLiteral("DEMO-261220"), QStringLiteral("Lane A"),
                        QStringLiteral("12/20/2026: (1) DEMO-261220 - Lane A")},
                       {qint64(3), qint64(801), qint64(812), QStringLiteral("DEMO-261220"), QStringLiteral("Lane B"),
                        QStringLiteral("12/20/2026: (1) DEMO-261220 - Lane B")}});
    QList<ColumnDesc> layout;
    for (const char *name : {"AUCTION_ID", "SALE_LINE_ID", "SEQ_ORDER"})
        layout.append({QLatin1String(name), ColumnType::Integer, 0});
    for (const char *name : {"AUCTION_CODE", "RUN_NUMBER", "SALE_LINE_NAME"})
        layout.append({QLatin1String(name), ColumnType::String, 40});
    // The one free slot has SEQ_ORDER 7 beside the text B007. The placement test expects the
    // number 7 to reach the procedure, so the two columns must stay distinguishable.
    connection.answer(QStringLiteral("pl_available_run_numbers"), layout,
                      {{qint64(801), qint64(812), qint64(7), QStringLiteral("DEMO-261220"), QStringLiteral("B007"), QStringLiteral("Lane B")}});
}

// Runs the dialog's entry while steps act on it once it shows; the entry's result.
template<class Entry>
int runWith(TfrmBidFor &dialog, ModalWatcher &watcher, Entry entry, std::function<void()> steps)
{
    // The dialog is modal again after each message box: the steps run on its first showing only.
    auto acted = std::make_shared<bool>(false);
    // The entry blocks until its dialog closes, so the steps must be queued from here and run
    // inside its event loop. On the first showing the exchange returns false and sets the flag;
    // later showings fall to the empty branch. Any other dialog is rejected, so a message box
    // raised by a step cannot hold up the test.
    watcher.onDialog = [&dialog, steps, acted](QWidget *shown) {
        if (shown == &dialog && !std::exchange(*acted, true))
            QTimer::singleShot(0, &dialog, steps);
        else if (shown == &dialog)
            return;
        else if (auto *other = qobject_cast<QDialog *>(shown))
            QTimer::singleShot(0, other, &QDialog::reject);
    };
    // The handler has to be in place before this call. Steps may capture the caller's locals by
    // reference, because those outlive the entry. The handler stays set afterwards; a second
    // runWith replaces it and gets a fresh flag.
    return entry();
}

} // namespace

// Tests share no state: those that open a window build their own data module, connection and
// watcher. The module is declared before the dialog that takes its address, so the dialog is
// destroyed first.
class TestBidFor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Both bid modes: a blank or non-numeric amount and a blank bidder are refused with the
    // dialog left open; OK hands over the bidder, its caption, the rounded amount and the tick,
    // and clears the auction fields. The list is in the mode's order, of the login's buyer domain.
    void bidModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<qint64>("rounded");
        QTest::addColumn<QString>("order");
        // The two tie rows are needed together: 12.5 to 12 rules out rounding halves up, and 13.5
        // to 14 rules out rounding them down or cutting them off.
        QTest::newRow("by name, half down to even") << int(TfrmBidFor::BidByBidder) << QStringLiteral("12.5") << qint64(12)
                                                   << QStringLiteral("order by upper(company_name),upper(name)");
        QTest::newRow("by buyer number, half up to even") << int(TfrmBidFor::BidByBuyerNumber) << QStringLiteral("13.5") << qint64(14)
                                                         << QStringLiteral("order by company_code,upper(company_name)");
        // Read as an amount, so a bid typed as amounts are shown counts too.
        QTest::newRow("grouped as shown, cents below a half") << int(TfrmBidFor::BidByBidder) << QStringLiteral("1,234.49") << qint64(1234)
                                                             << QStringLiteral("order by upper(company_name),upper(name)");
        // 999999999 is odd, so the tie goes up to the even 1000000000 and the result gains a tenth
        // digit.
        QTest::newRow("largest bid, half to even") << int(TfrmBidFor::BidByBidder) << QStringLiteral("999999999.5") << qint64(1000000000)
                                                   << QStringLiteral("order by upper(company_name),upper(name)");
    }
    void bidModes()
    {
        QFETCH(int, mode);
        QFETCH(QString, amount);
        QFETCH(qint64, rounded);
        QFETCH(QString, order);
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        script(dm.connection);
        ModalWatcher watcher;
        TfrmBidFor dialog(&dm);
        // The auction fields start with values so that finding them empty after OK proves they
        // were cleared, not merely never set.
        dialog.AuctionId = 801;
        dialog.SaleLineId = 811;
        dialog.AuctionSaleLineText = QStringLiteral("left over");
        bool blankFocus = false;
        bool stayedOpen = false;
        const int result = runWith(
            dialog, watcher,
            [&] { return mode == TfrmBidFor::BidByBidder ? dialog.BidForBidder(777, 0) : dialog.BidForBuyerNumber(777, 0); },
            [&] {
                // The entry was given bidder 0, which leaves the box without a choice and puts the
                // focus there; presetBidder covers the opposite case.
                blankFocus = dialog.cmbBidder->currentIndex() == -1 && dialog.focusWidget() == dialog.cmbBidder;
                // No bidder is chosen during the first three clicks, yet the first two messages
                // are about the amount: the amount is checked before the bidder. Each click
                // returns only after its message box has been closed by the handler in runWith.
                dialog.btnOk->click();
                dialog.edtBidAmount->setText(QStringLiteral("twelve"));
                dialog.btnOk->click();
                // With a readable amount the only thing left to refuse is the missing bidder, so
                // the next click brings up the third message.
                dialog.edtBidAmount->setText(amount);
                dialog.btnOk->click();
                // This must be read before the last OK, which closes the dialog; afterwards it
                // would be false in any case.
                stayedOpen = dialog.isVisible();
                dialog.cmbBidder->setCurrentIndex(1);
                // Left alone the box gives BidWatch 1, as presetBidder shows, so it is unticked
                // here to prove that the value comes from the box.
                dialog.chkBidWatch->setChecked(false);
                dialog.btnOk->click();
            });
        QCOMPARE(result, ModalResult::Ok);
        QVERIFY(blankFocus);
        QVERIFY(stayedOpen);
        // The whole list is compared, so this also proves that the final, accepted OK brought up
        // no message.
        QCOMPARE(watcher.texts, (QStringList{QStringLiteral("Entered Value \"\" Is NOT a Number!!!"),
                                             QStringLiteral("Entered Value \"twelve\" Is NOT a Number!!!"),
                                             QStringLiteral("Bidder Is Blank!!!")}));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Bid For Stock/Ctrl # DEMO-1048..."));
        const auto *list = findCall(dm.connection.opened, QStringLiteral("VW_PL_BUYER_ORGBOX"));
        QVERIFY(list);
        QVERIFY2(list->sql.contains(order), qPrintable(list->sql));
        // The domain reaches the query as a bound parameter, so it is checked there and not in the
        // SQL text.
        QCOMPARE(list->params.asInteger(QStringLiteral("domain_id")), 8);
        QCOMPARE(dialog.BidderId, qint64(42));
        QCOMPARE(dialog.BidderCaption, QStringLiteral("Best Parts, #B200"));
        QCOMPARE(dialog.BidAmount, rounded);
        QCOMPARE(dialog.BidWatch, 0);
        QCOMPARE(dialog.AuctionId, qint64(0));
        QCOMPARE(dialog.SaleLineId, qint64(0));
        QVERIFY(dialog.AuctionSaleLineText.isEmpty());
        // OK changes nothing through executed statements; storing the bid is left to the caller,
        // who reads the fields.
        QVERIFY(dm.connection.executed.isEmpty());
    }

    // A preset bidder is chosen and the amount has the focus.
    void presetBidder()
    {
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        script(dm.connection);
        ModalWatcher watcher;
        TfrmBidFor dialog(&dm);
        bool amountFocus = false;
        // Bidder 41 is the first scripted row. The steps never touch the bidder box or the tick,
        // so BidderId 41 comes from the preset and BidWatch 1 from the tick's starting state.
        const int result = runWith(dialog, watcher, [&] { return dialog.BidForBidder(777, 41); }, [&] {
            amountFocus = dialog.focusWidget() == dialog.edtBidAmount;
            dialog.edtBidAmount->setText(QStringLiteral("1500"));
            dialog.btnOk->click();
        });
        QCOMPARE(result, ModalResult::Ok);
        QVERIFY(amountFocus);
        QCOMPARE(dialog.BidderId, qint64(41));
        QCOMPARE(dialog.BidAmount, qint64(1500));
        QCOMPARE(dialog.BidWatch, 1);
    }

    void lookupDays()
    {
        // A pair of zeros and a pair of real ids both give 0 days, even with the flag true. The
        // flag matters for the pair -1, -1, where it selects between 30 and 3650.
        QCOMPARE(TfrmBidFor::LookupDays(0, 0, true), 0);
        QCOMPARE(TfrmBidFor::LookupDays(801, 811, true), 0);
        QCOMPARE(TfrmBidFor::LookupDays(-1, -1, false), 30);
        QCOMPARE(TfrmBidFor::LookupDays(-1, -1, true), 3650);
    }

    void runNumberText_data()
    {
        // An empty problem means the text is accepted. The value column is checked for refused
        // texts as well, because RunNumberValue does not depend on RunNumberProblem finding
        // nothing wrong.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<int>("value");
        QTest::newRow("end of line") << QStringLiteral("0") << QString() << 0;
        QTest::newRow("highest") << QStringLiteral("999") << QString() << 999;
        // A refused number keeps its value: "-1" is reported as not a number but still reads as
        // -1, and "1000", one above the limit, still reads as 1000. Text that cannot be read, such
        // as "7a", becomes 0, the same value as a blank.
        QTest::newRow("minus one") << QStringLiteral("-1") << QStringLiteral("Entered Value \"-1\" Is NOT a Number!!!") << -1;
        QTest::newRow("too high") << QStringLiteral("1000") << QStringLiteral("Entered Value \"1000\" Is more than 999!!!") << 1000;
        QTest::newRow("blank") << QString() << QStringLiteral("Entered Value \"\" Is NOT a Number!!!") << 0;
        QTest::newRow("words") << QStringLiteral("7a") << QStringLiteral("Entered Value \"7a\" Is NOT a Number!!!") << 0;
    }
    void runNumberText()
    {
        QFETCH(QString, text);
        QFETCH(QString, problem);
        QFETCH(int, value);
        QCOMPARE(TfrmBidFor::RunNumberProblem(text), problem);
        QCOMPARE(TfrmBidFor::RunNumberValue(text), value);
    }

    // The run number is told about when its box is left, but OK is never held back by it: the
    // typed number is handed over as it is (the placement refuses what lies outside the line),
    // a blank one is the end of the line.
    void runNumberDoesNotBlockOk_data()
    {
        // The handed values match those RunNumberValue gives for the same texts in runNumberText.
        QTest::addColumn<QString>("run");
        QTest::addColumn<int>("handed");
        QTest::newRow("too high") << QStringLiteral("1000") << 1000;
        QTest::newRow("minus one") << QStringLiteral("-1") << -1;
        QTest::newRow("blank") << QString() << 0;
    }
    void runNumberDoesNotBlockOk()
    {
        QFETCH(QString, run);
        QFETCH(int, handed);
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        script(dm.connection);
        ModalWatcher watcher;
        TfrmBidFor dialog(&dm);
        const int result = runWith(dialog, watcher, [&] { return dialog.AssignToAuction(777, 801, 811, 0); }, [&] {
            dialog.edtRunNumber->setText(run);
            dialog.btnOk->click();
            // If OK were held back, the dialog would stay modal and the test would never end.
            // Rejecting it turns that case into a Cancel result, which the comparison below
            // reports.
            if (dialog.isVisible())
                dialog.reject();
        });
        QCOMPARE(result, ModalResult::Ok);
        QCOMPARE(dialog.RunNumber, handed);
    }

    // The assign page: nothing chosen is refused; a preselected pair that is no longer listed
    // shows the first sale line with OK focused; OK hands over the sale line, its text and the
    // run number and clears the bid fields.
    void assignToAuction()
    {
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        script(dm.connection);
        ModalWatcher watcher;
        TfrmBidFor dialog(&dm);
        // The bid fields are filled before either run; that they end up cleared is checked after
        // the run that ends in OK.
        dialog.BidderId = 41;
        dialog.BidAmount = 900;
        dialog.BidderCaption = QStringLiteral("left over");
        // With auction and sale line both 0 nothing is preselected, so OK is refused and the
        // dialog stays open until the explicit reject, which makes the result Cancel.
        int result = runWith(dialog, watcher, [&] { return dialog.AssignToAuction(777, 0, 0, 0); }, [&] {
            dialog.btnOk->click();
            dialog.reject();
        });
        QCOMPARE(result, ModalResult::Cancel);
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("Auction is not Selected!!!")});
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Assign Vehicle(s) to An Auction..."));
        // The sale-line query receives its reach as the "days" parameter; for ids 0 and 0 it is 0,
        // in line with LookupDays.
        QCOMPARE(findCall(dm.connection.opened, QStringLiteral("pl_auction_sale_line ASL"))->params.asInteger(QStringLiteral("days")), 0);

        bool firstShown = false;
        // The same dialog object is used again, so this run also shows that an earlier cancelled
        // run does not get in the way. Ids 950 and 951 are in none of the scripted rows, which
        // makes the pair one that is no longer listed.
        result = runWith(dialog, watcher, [&] { return dialog.AssignToAuction(777, 950, 951, 0); }, [&] {
            firstShown = dialog.cmbSaleLine->currentIndex() == 0 && dialog.focusWidget() == dialog.btnOk;
            dialog.cmbSaleLine->setCurrentIndex(1);
            // QComboBox emits activated only for a choice made by the user, not for
            // setCurrentIndex, so the signal is sent by hand to let the dialog react as it would
            // to a real pick.
            Q_EMIT dialog.cmbSaleLine->activated(1);
            dialog.edtRunNumber->setText(QStringLiteral("12"));
            dialog.btnOk->click();
        });
        QCOMPARE(result, ModalResult::Ok);
        QVERIFY(firstShown);
        QCOMPARE(dialog.AuctionId, qint64(801));
        QCOMPARE(dialog.SaleLineId, qint64(812));
        QCOMPARE(dialog.AuctionSaleLineText, QStringLiteral("12/20/2026: (1) DEMO-261220 - Lane B"));
        QCOMPARE(dialog.RunNumber, 12);
        // The fields of the other modes are cleared, the vehicle's id among them.
        QCOMPARE(dialog.InventoryId, qint64(0));
        // These were 41 and 900 before the first run, so zero here means they were reset.
        QCOMPARE(dialog.BidderId, qint64(0));
        QCOMPARE(dialog.BidAmount, qint64(0));
        QVERIFY(dialog.BidderCaption.isEmpty());
        // No stored procedure ran: on this path the dialog only hands over the choice, unlike the
        // layout path, which places the vehicle itself.
        QVERIFY(dm.connection.called.isEmpty());
    }

    // The wide lookup of the sale lines: one column "Auction and Sale Line", 427 wide, the rows in
    // the order the box lists them; the chosen one is shown.
    void wideSaleLineLookup()
    {
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        script(dm.connection);
        ModalWatcher watcher;
        TfrmBidFor dialog(&dm);
        QStringList titles, rows;
        int width = 0;
        bool acted = false;
        // runWith would reject the lookup as a foreign dialog, so this test installs its own
        // handler, which works inside the lookup and accepts it.
        watcher.onDialog = [&](QWidget *shown) {
            if (shown == &dialog && !std::exchange(acted, true)) {
                QTimer::singleShot(0, &dialog, [&] {
                    // This click returns only when the lookup has closed, so the OK on the next
                    // line already sees the sale line chosen there.
                    dialog.btnSaleLineLookup->click();
                    dialog.btnOk->click();
                });
            } else if (auto *lookup = qobject_cast<TDBLookupDialog *>(shown)) {
                // The lookup pointer is captured by value because it is a local of the handler,
                // which has returned by the time the timer fires. The other captures are locals of
                // the test and still exist then.
                QTimer::singleShot(0, lookup, [&, lookup] {
                    TDBGrid *grid = lookup->grdLookup;
                    // Hidden columns are passed over, so the titles hold just what the user sees;
                    // one entry proves that the other fields of the query are not shown.
                    for (int c = 0; c < grid->model()->columnCount(); ++c)
                        if (!grid->isColumnHidden(c))
                            titles << grid->model()->headerData(c, Qt::Horizontal).toString();
                    const int column = grid->ColumnOfField(QStringLiteral("AUCTION_SALELINE"));
                    width = grid->columnWidth(column);
                    for (int r = 0; r < grid->model()->rowCount(); ++r)
                        rows << grid->model()->index(r, column).data().toString();
                    grid->DataSet()->SetRecNo(2);
                    lookup->btnOk->click();
                });
            }
        };
        // Nothing is preselected here, so the 812 checked at the end can only have come from the
        // lookup.
        QCOMPARE(dialog.AssignToAuction(777, 0, 0, 1), ModalResult::Ok);
        QCOMPARE(titles, QStringList{QStringLiteral("Auction and Sale Line")});
        QCOMPARE(width, 427);
        QCOMPARE(rows.size(), 2);
        QVERIFY2(rows.at(0).endsWith(QLatin1String("Lane A")) && rows.at(1).endsWith(QLatin1String("Lane B")), qPrintable(rows.join(u'|')));
        QCOMPARE(dialog.SaleLineId, qint64(812));
    }

    // "Sale Line Layout..." places the vehicle on the chosen sale line itself, so Bid For ends
    // cancelled and its caller adds nothing more.
    void layoutPlacesAndCancels()
    {
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        script(dm.connection);
        ParamList placed;
        // Scripts the procedure's answer: the run number it returns for the placed vehicle.
        placed.add(QStringLiteral("run_number"), QStringLiteral("B007"));
        dm.connection.procResults.insert(QStringLiteral("QUENDRIX.USP_PL_ADDCAR_TO_SALE_LINE"), placed);
        ModalWatcher watcher;
        TfrmBidFor dialog(&dm);
        QHash<QString, int> widths;
        QStringList navigator;
        qsizetype reads = 0;
        watcher.onDialog = [&](QWidget *shown) {
            if (shown == &dialog) {
                QTimer::singleShot(0, &dialog, [&] { dialog.btnSaleLineLayout->click(); });
            } else if (auto *layout = qobject_cast<TfrmSaleLineLayout *>(shown)) {
                // Runs inside the layout's own event loop, which is nested in the click on the
                // layout button. Assign comes last because it closes the layout, and after that
                // Bid For.
                QTimer::singleShot(0, layout, [&, layout] {
                    // Field names are put in upper case as keys, so the checks below do not depend
                    // on the case the grid stores.
                    for (const auto &[field, chars] : layout->grdSaleLines->ColumnWidthsInChars())
                        widths.insert(field.toUpper(), chars);
                    // Actions that exist but are hidden are left out, so the comparison with five
                    // texts also proves that the navigator offers nothing beyond moving and
                    // refreshing.
                    for (const QAction *action : layout->dbNavigator->actions())
                        if (action->isVisible())
                            navigator << action->text();
                    // Refresh reads the free run numbers again.
                    const auto readsNow = [&dm] {
                        return std::count_if(dm.connection.opened.cbegin(), dm.connection.opened.cend(), [](const auto &call) {
                            return call.sql.contains(QLatin1String("pl_available_run_numbers"));
                        });
                    };
                    // Opening the layout has already read the slots, so the count is taken before
                    // and after and only the difference is checked.
                    const qsizetype before = readsNow();
                    layout->dbNavigator->nbRefresh->trigger();
                    reads = readsNow() - before;
                    layout->btnAssign->click();
                });
            }
        };
        const int result = dialog.AssignToAuction(777, 801, 812, 0);
        QCOMPARE(result, ModalResult::Cancel);
        // The list's widths, in characters.
        QCOMPARE(widths.value(QStringLiteral("AUCTION_CODE")), 23);
        QCOMPARE(widths.value(QStringLiteral("RUN_NUMBER")), 8);
        QCOMPARE(navigator, (QStringList{"First", "Prior", "Next", "Last", "Refresh"}));
        QCOMPARE(reads, qsizetype(1));
        // This finds the first read, the one made on opening, and shows that it was limited to the
        // vehicle, auction and sale line handed to AssignToAuction.
        const auto *lines = findCall(dm.connection.opened, QStringLiteral("pl_available_run_numbers"));
        QVERIFY(lines);
        QCOMPARE(lines->params.asInteger(QStringLiteral("inventory_id")), 777);
        QCOMPARE(lines->params.asInteger(QStringLiteral("auction_id")), 801);
        QCOMPARE(lines->params.asInteger(QStringLiteral("sale_line_id")), 812);
        QVERIFY(!lines->sql.contains(QStringLiteral("the_date")));
        // Exactly one call means the vehicle was placed once. SEQORDER 7 is the slot's SEQ_ORDER,
        // not its run number text B007.
        QCOMPARE(dm.connection.called.size(), 1);
        QCOMPARE(dm.connection.called.first().params.asInteger(QStringLiteral("INVENTORYID")), 777);
        QCOMPARE(dm.connection.called.first().params.asInteger(QStringLiteral("SEQORDER")), 7);
    }

    // With no free run number the layout still opens, on an empty list, and says nothing; Assign
    // places nothing and Bid For stays open.
    void layoutWithoutFreeRunNumbers()
    {
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        // The first answer that fits is taken: the empty list stands before the script's.
        QList<ColumnDesc> layout;
        for (const char *name : {"AUCTION_ID", "SALE_LINE_ID", "SEQ_ORDER"})
            layout.append({QLatin1String(name), ColumnType::Integer, 0});
        dm.connection.answer(QStringLiteral("pl_available_run_numbers"), layout, {});
        script(dm.connection);
        ModalWatcher watcher;
        TfrmBidFor dialog(&dm);
        // Minus one means the layout has not been seen yet. It tells the dialog's handler whether
        // to open the layout, and it sets apart "never opened" from "opened with 0 rows" in the
        // final check.
        int shownRows = -1;
        watcher.onDialog = [&](QWidget *shown) {
            if (shown == &dialog) {
                QTimer::singleShot(0, &dialog, [&] {
                    if (shownRows < 0)
                        dialog.btnSaleLineLayout->click();
                    // Reached after the layout has closed. Bid For is still open at this point,
                    // since Assign placed nothing, and has to be ended by hand.
                    dialog.reject();
                });
            } else if (auto *list = qobject_cast<TfrmSaleLineLayout *>(shown)) {
                QTimer::singleShot(0, list, [list, &shownRows] {
                    shownRows = list->adsSaleLines->RecordCount();
                    // Without a row to place Assign has nothing to send, as the empty call list
                    // below confirms; Cancel then ends the layout.
                    list->btnAssign->click();
                    list->btnCancel->click();
                });
            }
        };
        QCOMPARE(dialog.AssignToAuction(777, 801, 812, 0), ModalResult::Cancel);
        QCOMPARE(shownRows, 0);
        QVERIFY(dm.connection.called.isEmpty());
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'|')));
    }

    // The layout shows the vehicle to add, colours prime slots (before blocked ones) and blocked
    // ones, and its filters split the slots by what they are held for.
    void layoutShowsTheVehicleFiltersAndColours()
    {
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        QList<ColumnDesc> slots;
        for (const char *name : {"AUCTION_ID", "SALE_LINE_ID", "SEQ_ORDER", "COMPANY_ID", "COMPANY_TYPE_ID", "BLOCKED", "PRIME"})
            slots.append({QLatin1String(name), ColumnType::Integer, 0});
        slots.append({QStringLiteral("RUN_NUMBER"), ColumnType::String, 10});
        const QVariant none;
        // The rows cover the four combinations: held for a company and prime, held for a type and
        // blocked, both kinds of hold with both marks, and neither. A null id means that the slot
        // is not held in that way.
        dm.connection.answer(QStringLiteral("pl_available_run_numbers"), slots,
                             {{qint64(801), qint64(812), qint64(1), qint64(55), none, 0, 1, QStringLiteral("B001")},
                              {qint64(801), qint64(812), qint64(2), none, qint64(4), 1, 0, QStringLiteral("B002")},
                              {qint64(801), qint64(812), qint64(3), qint64(55), qint64(4), 1, 1, QStringLiteral("B003")},
                              {qint64(801), qint64(812), qint64(4), none, none, 0, 0, QStringLiteral("B004")}});
        QList<ColumnDesc> vehicle;
        for (const char *name : {"YEAR", "MAKE", "MODEL", "COLOR", "CODE", "VENDOR_NAME", "COMPANY_TYPE_NAME", "OFFICE_NAME", "ADJUSTER_NAME"})
            vehicle.append({QLatin1String(name), ColumnType::String, 40});
        dm.connection.answer(QStringLiteral("join pl_orgbox O"), vehicle,
                             {{QStringLiteral("2019"), QStringLiteral("KIA"), QStringLiteral("SOUL"), QStringLiteral("Red"), QStringLiteral("D55"),
                               QStringLiteral("Bayside Motors"), QStringLiteral("Dealer"), QStringLiteral("Main Office"),
                               QStringLiteral("Rita Rep")}});
        // The layout is opened on its own here, without Bid For, so the vehicle id is set
        // directly; it is a string, and the query below must receive it as 777.
        TfrmSaleLineLayout layout(&dm);
        layout.VehicleId = QStringLiteral("777");
        ModalWatcher watcher;
        QStringList shown;
        QList<QColor> colours;
        QList<QStringList> filtered;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &layout)
                return;
            QTimer::singleShot(0, &layout, [&] {
                // Captions differ from the column names: "Dealer Name" shows VENDOR_NAME, "Dealer
                // Type" shows COMPANY_TYPE_NAME and "Representative" shows ADJUSTER_NAME.
                for (const char *caption : {"Year", "Make", "Dealer Name", "Dealer Type", "Office Name", "Representative"})
                    shown << layout.VehicleText(QLatin1String(caption));
                for (int row = 0; row < 4; ++row)
                    colours << layout.SlotColour(row);
                // The picture is taken before the filters are tried, while all four slots are
                // still listed.
                SaveWindowShot(layout, "available-run-numbers");
                for (int index = 0; index < layout.cmbFilter->count(); ++index) {
                    layout.cmbFilter->setCurrentIndex(index);
                    QStringList runs;
                    for (int row = 0; row < 4; ++row) {
                        // Filtering hides grid rows without renumbering them, so row 2 remains
                        // B003 under each filter and the run number can be built from the row.
                        if (!layout.grdSaleLines->isRowHidden(row))
                            runs << QStringLiteral("B00%1").arg(row + 1);
                    }
                    filtered << (QStringList{layout.cmbFilter->currentText()} + runs);
                }
                layout.reject();
            });
        };
        layout.Execute();
        QCOMPARE(shown, (QStringList{"2019", "KIA", "Bayside Motors", "Dealer", "Main Office", "Rita Rep"}));
        const QColor prime(216, 219, 87), blocked(255, 183, 183);
        // The third slot is both prime and blocked and gets the prime colour. The fourth is
        // neither, so its colour is the invalid QColor().
        QCOMPARE(colours, (QList<QColor>{prime, blocked, prime, QColor()}));
        // B003 is held for a company and a type, so it appears under "Reserved " but under neither
        // of the two narrower filters, which list slots held in one way only. The trailing blank
        // in "Reserved " is part of the caption and must match.
        QCOMPARE(filtered, (QList<QStringList>{{"All", "B001", "B002", "B003", "B004"},
                                               {"Reserved ", "B001", "B002", "B003"},
                                               {"Reserved For Dealer", "B001"},
                                               {"Reserved For Type", "B002"},
                                               {"Not Reserved At All", "B004"}}));
        const auto *read = findCall(dm.connection.opened, QStringLiteral("join pl_orgbox O"));
        QVERIFY(read);
        QCOMPARE(read->params.asInteger(QStringLiteral("id")), 777);
    }

    // F5 reads the free slots again and comes back to the slot that was current wherever it now
    // stands; the navigator's refresh comes back to the place.
    void layoutRefreshKeepsTheSlot()
    {
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        QList<ColumnDesc> slots;
        for (const char *name : {"ID", "AUCTION_ID", "SALE_LINE_ID", "SEQ_ORDER"})
            slots.append({QLatin1String(name), ColumnType::Integer, 0});
        slots.append({QStringLiteral("RUN_NUMBER"), ColumnType::String, 10});
        // Replaces the slot list for the next read. Old answers are dropped first because the
        // first fitting one is used. The id is padded to three digits, so 2 gives B002.
        const auto answer = [&dm, &slots](const QList<int> &ids) {
            QList<QVariantList> rows;
            for (const int id : ids)
                rows.append({qint64(id), qint64(801), qint64(812), qint64(id), QStringLiteral("B%1").arg(id, 3, 10, QLatin1Char('0'))});
            dm.connection.forgetAnswers();
            dm.connection.answer(QStringLiteral("pl_available_run_numbers"), slots, rows);
        };
        answer({1, 2, 3});
        TfrmSaleLineLayout layout(&dm);
        layout.VehicleId = QStringLiteral("777");
        ModalWatcher watcher;
        QStringList runs;
        // Joins the run number and the record position, as in "B002@2", so one text shows whether
        // the slot, the place or both were kept.
        const auto current = [&layout]() -> QString {
            return layout.adsSaleLines->FieldByName(QStringLiteral("RUN_NUMBER"))->AsString() + u'@'
                   + QString::number(layout.adsSaleLines->RecNo());
        };
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &layout)
                return;
            QTimer::singleShot(0, &layout, [&] {
                layout.grdSaleLines->setFocus();
                // Moves from the first record to the second, so neither refresh can pass merely by
                // landing on the first row.
                QTest::keyClick(layout.grdSaleLines, Qt::Key_Down);
                runs << current();
                // Slot 2 now stands third. Coming back to the slot gives B002@3, whereas keeping
                // the place would give B004@2.
                answer({3, 4, 2, 1});
                // Qt delivers shortcuts only in the active window, so the test waits for
                // activation before pressing F5.
                QVERIFY(QTest::qWaitForWindowActive(&layout));
                QTest::keyClick(layout.grdSaleLines, Qt::Key_F5);
                runs << current();
                // The current record is the third one here. The navigator's refresh keeps that
                // place, which now holds B003; following the slot would have given B002@2.
                answer({1, 2, 3});
                layout.dbNavigator->nbRefresh->trigger();
                runs << current();
                layout.reject();
            });
        };
        layout.Execute();
        QCOMPARE(runs, (QStringList{"B002@2", "B002@3", "B003@3"}));
        QVERIFY(watcher.texts.isEmpty());
    }
};

} // namespace tst_bidfor

// Supplies main with an application object and runs the slots. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_bidfor::TestBidFor)
#include "tst_bidfor.moc"
