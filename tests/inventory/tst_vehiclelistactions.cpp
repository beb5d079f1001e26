// The sale and scan actions of the vehicle lists over a scripted connection and stand-in auction
// windows and scanner: run numbers that follow the vehicle placed before, the blank run number,
// the sale line and the bidder remembered (and not by the past-auction variant), the bid's values
// and message, the network sale's refusals, actions whose window is not bound, the vendor's and
// buyer's company accounts, and what a scan action hands the scanner.
#include "accountingrecorder.h"
#include "auctionsrecorder.h"
#include "frame/tabs/seam.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "inventory/faxscannedfiles.h"
#include "inventoryprintsrecorder.h"
#include "inventory/inventorytab.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/radiogroup.h"
#include "listselection.h"
#include "lookupsrecorder.h"
#include "modalwatcher.h"
#include "scriptedconnection.h"
#include "testdatamodules.h"
#include "inventoryrecorder.h"
#include "windowshot.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace tst_vehiclelistactions {

namespace {

// Places each vehicle at the run number it asks for (the end of the line, 50, for none), and
// refuses vehicle 22.
class SaleLineConnection : public ScriptedConnection
{
public:
    // Lets the base class answer first, then adds the procedure's two results. Typed 10 for
    // vehicle 21 answers run number 10 and an empty error; vehicle 22 asking 11 gets "Run #11 is
    // taken" and an empty run number; a blank request answers 50. Other procedures pass through
    // unchanged.
    ParamList CallProc(const QString &name, const ParamList &params) override
    {
        // The base call stays first and unconditional: this override never touches the `called`
        // list itself, and the tests read their sale line requests from there.
        ParamList answer = ScriptedConnection::CallProc(name, params);
        if (!name.endsWith(QLatin1String("USP_PL_ADDCAR_TO_SALE_LINE")))
            return answer;
        const QString asked = params.asString(QStringLiteral("irun_number"));
        // The refusal depends on the vehicle alone, so it happens for a blank run number as well
        // as for a typed one.
        const bool refused = params.asInteger(QStringLiteral("iinventory_id")) == 22;
        answer.add(QStringLiteral("error_message"), refused ? QStringLiteral("Run #%1 is taken").arg(asked) : QString());
        answer.add(QStringLiteral("run_number"), refused ? QString() : asked.isEmpty() ? QStringLiteral("50") : asked);
        return answer;
    }
};

using ListDm = OfflineDataModule<SaleLineConnection>;
using List = TfrmChildCarData;

// Scripts three vehicles and the detail row of vehicle 21, whose buyer is null unless one is
// passed. Tests that need a richer V_PL_DETAIL script it before calling this, and their
// expectations hold only if the earlier of two answers for the same text is the one used; keep
// that order.
void prepare(ListDm &dm, const QVariant &buyerId = QVariant())
{
    dm.DataAccessEnabled = true;
    dm.connection.columns = {{QStringLiteral("id"), ColumnType::Integer, 0},
                             {QStringLiteral("ctrl_num"), ColumnType::Integer, 0},
                             {QStringLiteral("auction_id"), ColumnType::Integer, 0}};
    // Only vehicle 21 is on an auction (801). The control number is the id plus 1000, which is how
    // messages about vehicle 22 come to say "Stock # 1022".
    dm.connection.rows = {{qint64(21), qint64(1021), qint64(801)}, {qint64(22), qint64(1022), 0}, {qint64(23), qint64(1023), 0}};
    dm.connection.answer(QStringLiteral("V_PL_DETAIL"),
                         {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("buyer_id"), ColumnType::Integer, 0}},
                         {{qint64(21), buyerId}});
    dm.connection.answer(QStringLiteral("pl_inventory_comment C"), {{QStringLiteral("cmts"), ColumnType::String, 100}}, {});
    dm.connection.answer(QStringLiteral("from app_user_settings"), {{QStringLiteral("value"), ColumnType::String, 10}}, {});
}

// Collects one parameter of each recorded call to a procedure, in call order. A blank parameter
// stays in the list as an empty string, so the number of entries is the number of calls.
QStringList calls(const ListDm &dm, const QString &procedure, const QString &param)
{
    QStringList values;
    for (const ScriptedConnection::Call &call : dm.connection.called) {
        // Matched by the end of the name, as in SaleLineConnection, so a schema prefix before the
        // procedure name makes no difference.
        if (call.sql.endsWith(procedure))
            values << call.params.asString(param);
    }
    return values;
}

} // namespace

// Each slot builds its own recorders and data module, so no recorded request leaks from one test
// to another. The list is declared after the data module it points to and is therefore destroyed
// before it; keep that order when adding tests.
class TestVehicleListActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends QStandardPaths to its test locations, so that whatever is stored through them does not
    // mix with the user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // `asked` holds the irun_number expected in each of the three placement calls, in the order of
    // the vehicles 21, 22 and 23.
    void assignmentRunNumbers_data()
    {
        QTest::addColumn<int>("runNumber");
        QTest::addColumn<QStringList>("asked");
        // Vehicle 22 is refused: the next one asks again for the number it would have had.
        QTest::newRow("typed 10") << 10 << QStringList{QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("11")};
        // Zero stands for a blank run number. The connection answers 50 for vehicle 21, yet the
        // next request must stay blank and not become 51.
        QTest::newRow("blank: the server numbers") << 0 << QStringList{QString(), QString(), QString()};
    }
    // With 10 typed, vehicle 21 is placed at 10, so vehicle 22 asks for 11; its refusal uses
    // nothing up, so vehicle 23 asks for 11 too. One dialog serves all three vehicles.
    void assignmentRunNumbers()
    {
        QFETCH(int, runNumber);
        QFETCH(QStringList, asked);
        AuctionsRecorder standIns;
        standIns.saleLine = List::TSaleLineChoice{801, 811, QStringLiteral("12/20/2026 - Lane A"), runNumber};
        ListDm dm;
        prepare(dm);
        TfrmActive list;
        list.SetDataModule(&dm);
        // The list is given its data module first, is activated next, and has rows selected last;
        // the tests of this list follow the same order.
        list.FormActivate();
        selectRows(list, {0, 1, 2});
        QVERIFY(list.actAssignToAuction->isEnabled());
        // No sale line has been chosen yet, so there is nothing for this action to repeat.
        QVERIFY(!list.actAssignToLastAuction->isEnabled());
        // Has to exist before the trigger: the refusal of vehicle 22 raises a message while the
        // action is still running, and its text is collected here.
        ModalWatcher watcher;
        list.actAssignToAuction->trigger();
        // The dialog opens for the current row, the last one selected.
        QCOMPARE(standIns.asked, QStringList{QStringLiteral("line 23 0/0")});
        QCOMPARE(calls(dm, QStringLiteral("USP_PL_ADDCAR_TO_SALE_LINE"), QStringLiteral("irun_number")), asked);
        // Vehicle 23 is still sent after vehicle 22 was refused: one refusal does not stop the
        // rest of the selection.
        QCOMPARE(calls(dm, QStringLiteral("USP_PL_ADDCAR_TO_SALE_LINE"), QStringLiteral("iinventory_id")),
                 (QStringList{QStringLiteral("21"), QStringLiteral("22"), QStringLiteral("23")}));
        QCOMPARE(watcher.texts.size(), 1);
        // Only the start is compared, because the end differs by row: "Run #11 is taken" for the
        // typed number, "Run # is taken" for the blank one.
        QVERIFY2(watcher.texts.constFirst().startsWith(QLatin1String("Cannot Add This Vehicle (Stock # 1022) into This Sale!\r\nError: Run #")),
                 qPrintable(watcher.texts.constFirst()));
    }

    // Follows the remembered sale line through four dialogs: a cancelled one, a confirmed one, the
    // past variant, and the repeat action. The recorded pair after the vehicle id shows what each
    // dialog was opened with.
    void lastSaleLineIsRememberedButNotByThePastVariant()
    {
        AuctionsRecorder standIns;
        ListDm dm;
        prepare(dm);
        TfrmActive list;
        list.SetDataModule(&dm);
        list.FormActivate();
        selectRows(list, {0});
        ModalWatcher watcher;
        // Cancelled: nothing placed, nothing remembered.
        list.actAssignToAuction->trigger();
        // No procedure at all may be called after a cancel, not just the placement one.
        QVERIFY(dm.connection.called.isEmpty());
        QVERIFY(!list.actAssignToLastAuction->isEnabled());

        standIns.saleLine = List::TSaleLineChoice{801, 811, QStringLiteral("12/20/2026 - Lane A"), 0};
        list.actAssignToAuction->trigger();
        selectRows(list, {0});
        QVERIFY(list.actAssignToLastAuction->isEnabled());
        // The remembered line's description becomes part of the action's caption, so the user sees
        // where the vehicle would go.
        QCOMPARE(list.actAssignToLastAuction->text(), QStringLiteral("Assign To Auction 12/20/2026 - Lane A..."));

        // From here both dialogs return Lane Z. The past variant must leave 801/811 remembered,
        // while the repeat action, confirming the same choice, does replace it.
        standIns.saleLine = List::TSaleLineChoice{700, 701, QStringLiteral("11/01/2026 - Lane Z"), 0};
        list.actAssignToPastAuction->trigger();
        list.actAssignToLastAuction->trigger();
        // 0/0 means nothing is remembered, and -1/-1 marks the past variant. The last entry,
        // 801/811, is the proof that the past variant's 700/701 was not kept.
        QCOMPARE(standIns.asked, (QStringList{QStringLiteral("line 21 0/0"), QStringLiteral("line 21 0/0"),
                                               QStringLiteral("line 21 -1/-1"), QStringLiteral("line 21 801/811")}));
        // Lane Z appears here because of the last trigger, not the past variant: the repeat dialog
        // opened with 801/811 but was confirmed with 700/701, and that choice is remembered.
        QCOMPARE(list.actAssignToLastAuction->text(), QStringLiteral("Assign To Auction 11/01/2026 - Lane Z..."));
    }

    // The "last bidder" action must reopen the dialog by number or by name, whichever placed the
    // last bid, with that bidder filled in. The recorder shows this as mode, vehicle and bidder
    // id, with 0 for no bidder.
    void lastBidderReopensTheDialogOfItsMode()
    {
        AuctionsRecorder standIns;
        ListDm dm;
        prepare(dm);
        ParamList answer;
        answer.add(QStringLiteral("rmsg"), QStringLiteral("Bid of 1500.00 placed for Acme Salvage, #B100"));
        // Scripted under the full procedure name; its `rmsg` is the text the user must see after
        // the bid.
        dm.connection.procResults.insert(QStringLiteral("QUENDRIX.PL_PLACEBID_DIRECT"), answer);
        TfrmActive list;
        list.SetDataModule(&dm);
        list.FormActivate();
        selectRows(list, {0});
        QVERIFY(list.actBidFor->isEnabled());
        QVERIFY(!list.actBidForLast->isEnabled());
        ModalWatcher watcher;

        // Bidder 41, the text for the caption, an amount of 1500 and the agent flag 1. The flag
        // has to arrive as nisbidagent in the procedure call.
        standIns.bid = List::TBidChoice{41, QStringLiteral("Acme Salvage, #B100"), 1500, 1};
        list.actBidForNum->trigger();
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("Bid of 1500.00 placed for Acme Salvage, #B100")});
        // A reference into the list of calls: it is read completely before the next trigger, which
        // adds another call and could leave the reference dangling.
        const ParamList &bid = dm.connection.called.constLast().params;
        QCOMPARE(bid.asInteger(QStringLiteral("nbidderid")), 41);
        // The auction is not part of the dialog's choice; 801 comes from the vehicle's own
        // auction_id.
        QCOMPARE(bid.asInteger(QStringLiteral("nauctionid")), 801);
        QCOMPARE(bid.asInteger(QStringLiteral("ninventoryid")), 21);
        QCOMPARE(bid.asInteger(QStringLiteral("nbidamt")), 1500);
        QCOMPARE(bid.asInteger(QStringLiteral("nisbidagent")), 1);
        QCOMPARE(bid.asInteger(QStringLiteral("nisinternal")), 0);
        selectRows(list, {0});
        QVERIFY(list.actBidForLast->isEnabled());
        QCOMPARE(list.actBidForLast->text(), QStringLiteral("Place Bid For: Acme Salvage, #B100..."));

        // The choice is still scripted, so this second bid goes through and keeps bidder 41 and
        // the dialog by number as the last ones.
        list.actBidForLast->trigger();
        // Without a choice the next two dialogs are cancelled, so they must leave both the bidder
        // and the mode as they were.
        standIns.bid.reset();
        list.actBidFor->trigger();
        list.actBidForLast->trigger();
        // A cancelled bid by name does not change the mode of the last one.
        QCOMPARE(standIns.asked, (QStringList{QStringLiteral("num 21 0"), QStringLiteral("num 21 41"), QStringLiteral("name 21 0"),
                                               QStringLiteral("num 21 41")}));
        // Bidding is for one vehicle at a time.
        selectRows(list, {0, 1});
        QVERIFY(!list.actBidFor->isEnabled());
        QVERIFY(!list.actBidForLast->isEnabled());
    }

    // An empty `message` means that the sale goes ahead. An empty `network` or `saleDate` means
    // that the query finds no row, which is different from a row holding "0".
    void networkSaleRefusesOtherYardsAndSoldVehicles_data()
    {
        QTest::addColumn<QString>("network");
        QTest::addColumn<QString>("saleDate");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a network yard") << QStringLiteral("0") << QString()
                                            << QStringLiteral("Stock # 1021 is not on Network Yard!!! You cannot SELL IT as NETWORK VEHICLE.");
        QTest::newRow("no yard") << QString() << QString()
                                 << QStringLiteral("Stock # 1021 is not on Network Yard!!! You cannot SELL IT as NETWORK VEHICLE.");
        QTest::newRow("sold") << QStringLiteral("1") << QStringLiteral("03/09/2026")
                              << QStringLiteral("Stock # 1021 is SOLD!!! You cannot SELL SOLD VEHICLE.");
        QTest::newRow("sells") << QStringLiteral("1") << QString() << QString();
    }
    // Each row ends in exactly one of two ways: the refusal text and no sale window, or one sale
    // window and no text.
    void networkSaleRefusesOtherYardsAndSoldVehicles()
    {
        QFETCH(QString, network);
        QFETCH(QString, saleDate);
        QFETCH(QString, message);
        AuctionsRecorder standIns;
        ListDm dm;
        prepare(dm);
        // Turns a value into a result of one row and an empty string into a result without rows,
        // so "no yard" tests a missing record and "not a network yard" a record with 0.
        const auto one = [](const QString &value) { return value.isEmpty() ? QList<QVariantList>{} : QList<QVariantList>{{value}}; };
        dm.connection.answer(QStringLiteral("network_pool"), {{QStringLiteral("network"), ColumnType::String, 5}}, one(network));
        dm.connection.answer(QStringLiteral("select sale_date"), {{QStringLiteral("sale_date"), ColumnType::String, 12}}, one(saleDate));
        TfrmActive list;
        list.SetDataModule(&dm);
        list.FormActivate();
        selectRows(list, {0});
        ModalWatcher watcher;
        list.actSellAsNetworkVehicle->trigger();
        QCOMPARE(watcher.texts, message.isEmpty() ? QStringList{} : QStringList{message});
        // Counting the requests catches a refusal that shows its message but opens the sale window
        // all the same.
        QCOMPARE(standIns.asked.filter(QStringLiteral("network sale ")).size(), message.isEmpty() ? 1 : 0);
    }

    // Runs once without a buyer and once with buyer 41. The accounting recorder lives outside the
    // loop, so its single entry also proves that the first round opened nothing.
    void buyerPaymentsNeedTheVehiclesBuyer()
    {
        AuctionsRecorder standIns;
        AccountingRecorder accounting;
        for (const QVariant &buyer : {QVariant(), QVariant(qint64(41))}) {
            ListDm dm;
            prepare(dm, buyer);
            TfrmActive list;
            list.SetDataModule(&dm);
            list.FormActivate();
            selectRows(list, {0});
            QCOMPARE(list.actBuyerPayment->isEnabled(), !buyer.isNull());
            // Triggered in both rounds on purpose: triggering a disabled QAction does nothing, so
            // the round without a buyer must leave no record.
            list.actBuyerPayment->trigger();
        }
        QCOMPARE(accounting.asked, QStringList{QStringLiteral("buyer desk 41")});
        QVERIFY(standIns.asked.isEmpty());
    }

    // Company type 12 limits the buyer's charges to bidder 41; type 3 passes 0 as the bidder,
    // which covers the whole company.
    void companyAccountsOpenForTheVehiclesVendorAndBuyer_data()
    {
        QTest::addColumn<int>("buyerCompanyType");
        QTest::addColumn<qint64>("buyerChargesBidder");
        QTest::newRow("public buyers: the vehicle's bidder only") << 12 << qint64(41);
        QTest::newRow("a dealer: all its bidders") << 3 << qint64(0);
    }

    // Checks the ids that each accounting action passes on. They come from three places: the
    // vehicle's detail row, the office's company and the buyer company's type.
    void companyAccountsOpenForTheVehiclesVendorAndBuyer()
    {
        QFETCH(int, buyerCompanyType);
        QFETCH(qint64, buyerChargesBidder);
        using D = TAccountingContract;
        AccountingRecorder doors;
        // Vehicle 21 of office 51 (company 61), sold to bidder 41 of company 71.
        ListDm dm;
        const auto column = [](const char *name) { return ColumnDesc{QLatin1String(name), ColumnType::Integer, 0}; };
        dm.connection.answer(QStringLiteral("V_PL_DETAIL"),
                             {column("id"), column("filing_id"), column("vendor_id"), column("buyer_id"), column("buyer_company_id")},
                             {{qint64(21), qint64(51), qint64(61), qint64(41), qint64(71)}});
        dm.connection.answer(QStringLiteral("from PL_ORGBOX"), {column("company_id")}, {{qint64(61)}});
        dm.connection.answer(QStringLiteral("from PL_COMPANY"), {column("company_type_id")}, {{buyerCompanyType}});
        // Called after the answers above because it scripts V_PL_DETAIL again, with a null buyer
        // and no vendor; the fuller row has to be there first for the three actions to be enabled.
        prepare(dm);
        {
            // The inner block destroys the list before the recorded accounts are compared.
            TfrmActive list;
            list.SetDataModule(&dm);
            list.FormActivate();
            selectRows(list, {0});
            for (const char *name : {"actVendorPayment", "actVendorARCharges", "actBuyerARCharges"}) {
                auto *action = list.findChild<QAction *>(QLatin1String(name));
                QVERIFY2(action && action->isEnabled(), name);
                action->trigger();
            }
        }
        // The payment needs only vendor company 61. The vendor's charges add office 51 and vehicle
        // 21; the buyer's charges carry company 71, then bidder 41 or 0, then vehicle 21.
        QCOMPARE(doors.accounts,
                 (QList<QList<qint64>>{{D::VendorComplexPayment, 61, 0, 0},
                                       {D::VendorCharges, 61, 51, 21},
                                       {D::BuyerCharges, 71, buyerChargesBidder, 21}}));
    }

    // The comment manager opens on the row's vehicle with its parties read from the list's own
    // columns, the vendor and buyer companies through the office and the bidder; a column the
    // list lacks, or one without a number, leaves that party unknown (0). The partner updates
    // open for the row's partner stock number (trimmed) and for the vehicle; a list without
    // the partner's column does not offer the incoming ones.
    void viewersOpenForTheRow_data()
    {
        QTest::addColumn<bool>("partyColumns");
        QTest::addColumn<QVariant>("bidder");
        QTest::addColumn<QStringList>("opened");
        // After vehicle 21 come the vendor company 61, adjuster 5, office 51, buyer company 61 and
        // bidder 41. Both companies are 61 because the two lookups meet the same scripted answer.
        QTest::newRow("every party") << true << QVariant(qint64(41))
                                     << QStringList{"comment manager 21 61 5 51 61 41", "incoming P-77", "outgoing 21"};
        // Without a bidder there is no way to the buyer's company, so both last numbers fall to 0
        // while the vendor's side stays complete.
        QTest::newRow("no bidder yet") << true << QVariant()
                                       << QStringList{"comment manager 21 61 5 51 0 0", "incoming P-77", "outgoing 21"};
        // The row keeps only the columns from prepare(), so every party is 0 and the incoming
        // request is missing altogether; the outgoing one needs nothing but the vehicle.
        QTest::newRow("a list without party columns") << false << QVariant()
                                                      << QStringList{"comment manager 21 0 0 0 0 0", "outgoing 21"};
    }

    // Triggers the three actions in a fixed order and compares the requests as one list, so an
    // action that opens nothing shows up as a missing entry.
    void viewersOpenForTheRow()
    {
        QFETCH(bool, partyColumns);
        QFETCH(QVariant, bidder);
        QFETCH(QStringList, opened);
        LookupsRecorder viewers;
        // The comment manager is the inventory's: its request among the viewers', in order.
        InventoryRecorder inventory;
        // Copies each inventory request into the viewers' list at the moment it is made; two
        // separate lists could not show the order between them.
        inventory.whileAsked = [&viewers](const QString &request) { viewers.asked << request; };
        ListDm dm;
        prepare(dm);
        if (partyColumns) {
            const auto column = [](const char *name, ColumnType type = ColumnType::Integer) {
                return ColumnDesc{QLatin1String(name), type, 20};
            };
            // Replaces the columns set by prepare(), so it has to come after that call. The values
            // in the row below must follow the same column order.
            dm.connection.columns = {column("id"), column("ctrl_num"), column("filing_id"), column("adjuster_id"),
                                     column("buyer_id"), column("alt_stock_num", ColumnType::String)};
            // The spaces around P-77 are deliberate: the expected request has the number without
            // them.
            dm.connection.rows = {{qint64(21), qint64(1021), qint64(51), qint64(5), bidder, QStringLiteral(" P-77 ")}};
        }
        dm.connection.answer(QStringLiteral("from PL_ORGBOX"), {ColumnDesc{QStringLiteral("company_id"), ColumnType::Integer, 0}},
                             {{qint64(61)}});
        TfrmActive list;
        list.SetDataModule(&dm);
        list.FormActivate();
        selectRows(list, {0});
        for (const char *name : {"actCommentManager", "actViewCopartUpdates", "actViewToCopartUpdates"}) {
            auto *action = list.findChild<QAction *>(QLatin1String(name));
            // Checks only that the action exists, not that it is enabled, since the incoming
            // updates are not offered in the row without party columns.
            QVERIFY2(action, name);
            action->trigger();
        }
        QCOMPARE(viewers.asked, opened);
    }

    // The vendor's "A/R Charges" is offered whenever it is visible; without a vehicle's vendor it
    // opens nothing, while the vendor and buyer payment buttons wait for their party.
    void vendorChargesOfferedWithoutAVehicle()
    {
        AccountingRecorder doors;
        ListDm dm;
        // A detail query without rows stands for a list that has no vehicle. It is scripted before
        // prepare(), which adds an answer with vehicle 21 for the same view.
        dm.connection.answer(QStringLiteral("V_PL_DETAIL"), {ColumnDesc{QStringLiteral("id"), ColumnType::Integer, 0}}, {});
        prepare(dm);
        {
            TfrmActive list;
            list.SetDataModule(&dm);
            list.FormActivate();
            // No row is selected in this test, so the action states are brought up to date by a
            // direct call before they are checked.
            list.UpdateActions();
            auto *charges = list.findChild<QAction *>(QStringLiteral("actVendorARCharges"));
            QVERIFY(charges && charges->isEnabled());
            QVERIFY(!list.findChild<QAction *>(QStringLiteral("actVendorPayment"))->isEnabled());
            QVERIFY(!list.findChild<QAction *>(QStringLiteral("actBuyerARCharges"))->isEnabled());
            // The action is enabled here, so the trigger does reach its handler, and it is the
            // handler that must decide to open nothing.
            charges->trigger();
        }
        QVERIFY(doors.accounts.isEmpty());
    }

    // Replaces the scanner with a function that records the vehicle, the document type, part of
    // the options and the fax prompt, then checks the menu, the enabled state and the reading of
    // the comments after a scan.
    void scanActionsHandTheScannerTypeAndOptions()
    {
        ListDm dm;
        prepare(dm);
        dm.connection.answer(QStringLiteral("from pl_pool"),
                             {{QStringLiteral("id"), ColumnType::Integer, 0},
                              {QStringLiteral("scan_docs_as_pdf"), ColumnType::Integer, 0},
                              {QStringLiteral("scan_title_format"), ColumnType::Integer, 0},
                              {QStringLiteral("scan_and_comment"), ColumnType::Integer, 0}},
                             {{qint64(3), qint64(1), qint64(0), qint64(1)}});
        dm.qryPool->ParamByName(QStringLiteral("logindomain"))->SetValue(QStringLiteral("DEMO"));
        // The pool row is opened by hand, with its login domain set first, so that the scan
        // settings scripted above are loaded before the list is activated.
        dm.qryPool->Open();
        TfrmActive list;
        list.SetDataModule(&dm);
        list.FormActivate();
        QStringList scans;
        // section() drops the first seven comma-separated options and keeps the rest, so only the
        // part from PDF= on is compared. Returning true reports the scan as done.
        list.ScanDocuments = [&scans](qint64 id, const QString &options, const QString &type, bool offer) {
            scans << QStringLiteral("%1 %2 %3 %4").arg(id).arg(type, options.section(QLatin1Char(','), 7)).arg(int(offer));
            return true;
        };
        // The menu: the fax prompt, the 32 types in their groups, the document manager.
        QCOMPARE(list.ScanActions.size(), 32);
        QCOMPARE(list.popScan->actions().constFirst(), list.prompt_for_fax);
        QCOMPARE(list.popScan->actions().constLast(), list.actDocManagement);
        QCOMPARE(list.findChild<QToolButton *>(QStringLiteral("btnScan"))->menu(), list.popScan);

        // A scan belongs to one vehicle, so the action must be off while two rows are selected.
        selectRows(list, {0, 1});
        QVERIFY(!list.findChild<QAction *>(QStringLiteral("actScanSalvTitles"))->isEnabled());
        selectRows(list, {1});
        // Taken after the selection, so that comments read for merely selecting the row are not
        // counted as reads caused by a scan.
        const qsizetype readsBefore = dm.connection.opened.size();
        list.findChild<QAction *>(QStringLiteral("actScanSalvTitles"))->trigger();
        // Switched between the two scans: the last number recorded is 0 for the first scan and 1
        // for the second.
        list.prompt_for_fax->trigger();
        list.findChild<QAction *>(QStringLiteral("actScanTitleApproval"))->trigger();
        // The two types differ in Duplex, 1 for SalvageTitles and 0 for TitleApproval, which shows
        // that the options are made up for each type.
        QCOMPARE(scans, (QStringList{QStringLiteral("22 SalvageTitles PDF=1,Duplex=1,JPEG=0,AutoStart=0 0"),
                                     QStringLiteral("22 TitleApproval PDF=1,Duplex=0,JPEG=0,AutoStart=0 1")}));
        // The pool comments each scan: the comments are read again after each one.
        int commentReads = 0;
        for (const ScriptedConnection::Call &call : dm.connection.opened.mid(readsBefore))
            commentReads += call.sql.contains(QLatin1String("pl_inventory_comment C")) ? 1 : 0;
        // Two scans need at least two reads; further reads are allowed, so the test does not
        // depend on how often the list refreshes.
        QVERIFY2(commentReads >= 2, qPrintable(QString::number(commentReads)));
    }

    // The auction windows open for the current vehicle or the list's pool, whatever row is
    // selected; the vehicle's auctions only for one vehicle.
    void auctionWindowsOpenForTheVehicleOrThePool()
    {
        AuctionsRecorder standIns;
        ListDm dm;
        prepare(dm);
        TfrmActive list;
        list.SetDataModule(&dm);
        list.FormActivate();
        selectRows(list, {0});
        // Read from the list's current record instead of being written as 21, so the check follows
        // whichever vehicle is current.
        const qint64 key = list.adsMaster->FieldByName(list.GetKeyFieldName())->AsInteger();
        const int pool = dm.Session.PoolId;
        // The order of the actions is the order of the expected requests below: one for the
        // vehicle, then three for the pool.
        for (QAction *action : {list.actCarAuctions, list.actReviewAuction, list.actRunNumberReservation, list.actNetworkCarsPayment}) {
            QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
            action->trigger();
        }
        QCOMPARE(standIns.asked, (QStringList{QStringLiteral("auctions %1").arg(key), QStringLiteral("review %1").arg(pool),
                                               QStringLiteral("reservations %1").arg(pool),
                                               QStringLiteral("network payments %1").arg(pool)}));
        selectRows(list, {0, 1});
        QVERIFY(!list.actCarAuctions->isEnabled());
        QVERIFY(list.actReviewAuction->isEnabled());
        // The "Do..." menu carries the actions themselves.
        QVERIFY(list.popDo->findChildren<QMenu *>().size() > 0);
        QStringList placed;
        // findChildren() also goes into nested menus, so the two names are found at whatever depth
        // their submenu sits. Actions directly in the "Do..." menu are not collected here.
        for (QMenu *menu : list.popDo->findChildren<QMenu *>()) {
            for (QAction *action : menu->actions())
                placed << action->objectName();
        }
        QVERIFY(placed.contains(QStringLiteral("actBidForLast")));
        QVERIFY(placed.contains(QStringLiteral("actAssignToPastAuction")));
    }

    // The lien and signature windows: the vehicle windows open for the one selected row and the
    // pool windows at any time, from the Action menu and the "Do..." menu alike.
    void lienAndSignatureWindowsOpenFromBothMenus()
    {
        // The order matters: the first two names are the vehicle windows and the last two the pool
        // windows, and the checks at the end pick one of each by position.
        const QStringList names = {QStringLiteral("actParseDMVLinkFeed"), QStringLiteral("actAssureSingDocs"),
                                   QStringLiteral("actAllLienDocs"), QStringLiteral("actAllAssureSignDocs")};
        ListDm dm;
        prepare(dm);
        InventoryRecorder windows;
        // A reference, not a copy, so it shows the requests made later by the triggers.
        const QStringList &opened = windows.asked;
        {
            TfrmActive list;
            list.SetDataModule(&dm);
            list.FormActivate();
            selectRows(list, {0});
            const qint64 key = list.adsMaster->FieldByName(list.GetKeyFieldName())->AsInteger();
            QStringList inDo;
            // Here the actions must sit directly in the "Do..." menu, unlike the sale actions of
            // the test before, which are looked up in its submenus.
            for (QAction *action : list.popDo->actions())
                inDo << action->objectName();
            for (const QString &name : names) {
                QAction *action = list.findChild<QAction *>(name);
                QVERIFY2(action && action->isEnabled(), qPrintable(name));
                QVERIFY2(inDo.contains(name), qPrintable(name));
                action->trigger();
            }
            QCOMPARE(opened, (QStringList{QStringLiteral("lien %1").arg(key), QStringLiteral("envelopes %1").arg(key),
                                          QStringLiteral("all liens"), QStringLiteral("all envelopes")}));
            // Two vehicles: only the pool windows.
            selectRows(list, {0, 1});
            QVERIFY(!list.findChild<QAction *>(names.at(0))->isEnabled());
            QVERIFY(list.findChild<QAction *>(names.at(2))->isEnabled());
        }
    }

    // The window offered after a scan: the address of the chosen party and kind, the cover page
    // first and the invoices last (an unticked one goes again), and OK mailing the files.
    void scannedFilesAreFaxedOrMailed()
    {
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        QList<ColumnDesc> columns;
        QVariantList row;
        // The vendor's fax number is written with brackets and spaces and the office's as bare
        // digits, so both forms go through the making of the address. The adjuster has neither
        // address.
        const std::pair<const char *, const char *> values[] = {
            {"ID", "55"},           {"CTRL_NUM", "1077"},           {"YEAR", "2018"},          {"MAKE", "FORD"},
            {"MODEL", "F150"},      {"VENDOR_EMAIL", "ann@gulf.example"}, {"VENDOR_FAX", "(813) 555-0100"},
            {"FILING_EMAIL", "office@gulf.example"}, {"FILING_FAX", "8135550111"}, {"ADJUSTER_EMAIL", ""},
            {"ADJUSTER_FAX", ""},   {"POOL_FAX_SUFFIX", "@fax.example"}};
        for (const auto &[name, value] : values) {
            columns.append({QLatin1String(name), ColumnType::String, 40});
            row << QString::fromLatin1(value);
        }
        dm.connection.answer(QStringLiteral("vw_pl_assignment_vendor"), columns, {row});
        QTemporaryDir folder;
        const QString page = folder.filePath(QStringLiteral("1077_Title_1.jpg"));
        QFile scanned(page);
        // An empty file is enough, since the test looks only at the file's name and presence.
        QVERIFY(scanned.open(QIODevice::WriteOnly));
        scanned.close();
        InventoryPrintsRecorder pages;
        QStringList &written = pages.asked;
        TfrmFaxScannedCarFiles window(&dm);
        window.DocType = QStringLiteral("Title");
        window.Files = {page};
        QList<TMailMessage> sent;
        // Takes the place of real mailing and reports success, so nothing leaves the machine and
        // OK can close the window.
        window.SendMailMessage = [&sent](const TMailMessage &message, QString *) {
            sent << message;
            return true;
        };
        ModalWatcher watcher;
        QStringList addresses, order;
        // Finds the radio button by its caption and clicks it, so the window reacts as it does to
        // a user. A caption that matches no button changes nothing, and the address checks would
        // then fail.
        const auto choose = [](TRadioGroup *group, const QString &caption) {
            for (QAbstractButton *button : group->findChildren<QAbstractButton *>()) {
                if (button->text() == caption)
                    button->click();
            }
        };
        // Must be set up before Execute(), which does not return until the window closes; the
        // steps inside run while it is open.
        RunWhenShown(watcher, window, [&] {
            // The vendor's fax is the starting choice: "(813) 555-0100" is reduced to 8135550100
            // and the pool's suffix @fax.example is added.
            addresses << window.edCurrentEmail->text();
            choose(window.rgType, QStringLiteral("Office"));
            addresses << window.edCurrentEmail->text();
            choose(window.rgEmailFax, QStringLiteral("E-Mail"));
            addresses << window.edCurrentEmail->text();
            // Back to fax before the documents are made, so the cover page and the mail go to the
            // office's fax address and not to its e-mail.
            choose(window.rgEmailFax, QStringLiteral("E-Fax"));
            window.chbAllChargesInvoice->click();
            window.chbPoolChargesInvoice->click();
            // The cover page is ticked after both invoices, yet it has to end up first in the
            // list.
            window.chbCoverPage->click();
            // The second click unticks the pool's invoice, which must then vanish from the list
            // and from the folder.
            window.chbPoolChargesInvoice->click();
            for (const QString &file : std::as_const(window.Files))
                order << QFileInfo(file).fileName();
            SaveWindowShot(window, "fax-scanned-files");
            window.btnOk->click();
        });
        QCOMPARE(window.Execute(55, false), int(ModalResult::Ok));

        QCOMPARE(addresses, (QStringList{"8135550100@fax.example", "8135550111@fax.example", "office@gulf.example"}));
        QCOMPARE(order, (QStringList{"1077_CoverPage.pdf", "1077_Title_1.jpg", "1077_AllChargesInv.pdf"}));
        // The documents are written in the order of the clicks, not in the order of the files, and
        // unticking writes nothing more.
        QCOMPARE(written, (QStringList{"invoice 55 5,6,50", "invoice 55 6", "cover 55 8135550111@fax.example"}));
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("1077_PoolChargesInv.pdf"))));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().To, QStringList{"8135550111@fax.example"});
        // Made from DocType and the scripted CTRL_NUM, YEAR, MAKE and MODEL.
        QCOMPARE(sent.first().Subject, QStringLiteral("Title for: Stock # 1077, 2018 FORD F150..."));
        // The cover page, the scanned title and the invoice of all charges.
        QCOMPARE(sent.first().Attachments.size(), 3);

        // The next showing, after the next scan, starts with the boxes as they were left, and
        // their documents written again.
        TfrmFaxScannedCarFiles next(&dm);
        next.DocType = QStringLiteral("Title");
        next.Files = {page};
        next.SendMailMessage = [](const TMailMessage &, QString *) { return true; };
        QList<bool> ticked;
        QStringList nextOrder;
        // Clears the recorder's own list through the reference, so that only the documents of the
        // second window are compared.
        written.clear();
        RunWhenShown(watcher, next, [&] {
            for (QCheckBox *box : {next.chbCoverPage, next.chbAdvChargesInvoice, next.chbPoolChargesInvoice, next.chbAllChargesInvoice})
                ticked << box->isChecked();
            // The order is read before the boxes are clicked below, so it shows the files as the
            // window opened with them.
            for (const QString &file : std::as_const(next.Files))
                nextOrder << QFileInfo(file).fileName();
            // Left unticked for the tests after this one.
            next.chbCoverPage->click();
            next.chbAllChargesInvoice->click();
            next.btnCancel->click();
        });
        next.Execute(55, false);
        // In the order of the loop above: the cover page and all charges are still ticked, the
        // pool's invoice stays unticked and the advance charges were never touched.
        QCOMPARE(ticked, (QList<bool>{true, false, false, true}));
        QCOMPARE(nextOrder, (QStringList{"1077_CoverPage.pdf", "1077_Title_1.jpg", "1077_AllChargesInv.pdf"}));
        // Written now without a click, the cover page first. Its address is the vendor's fax
        // again, so the choice of the office is not carried over as the boxes are.
        QCOMPARE(written, (QStringList{"cover 55 8135550100@fax.example", "invoice 55 5,6,50"}));
    }
};

} // namespace tst_vehiclelistactions

// The class with Q_OBJECT is defined in this source file, so the generated .moc has to be included
// after it for the program to link.
QTEST_MAIN(tst_vehiclelistactions::TestVehicleListActions)
#include "tst_vehiclelistactions.moc"
