// "Building Sale Lines" over a scripted connection: which routine each gesture calls with which
// positions (a drop on "Run #" after position 12, a drop elsewhere, swaps at the ends), the run
// numbers it refuses before asking the database, and what a past auction shuts for a clerk.
#include "inventoryrecorder.h"
#include "auctions/auctionswindows.h"
#include "auctions/buildsalelines.h"
#include "frame/barcode/barcodedispatcher.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "gridcells.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"
#include "scriptedconnection.h"
#include "testdatamodules.h"
#include "printingrecorder.h"
#include "windowshot.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <algorithm>

namespace tst_buildsalelines {

namespace {

QList<ColumnDesc> columnsOf(std::initializer_list<std::pair<const char *, ColumnType>> names)
{
    QList<ColumnDesc> columns;
    for (const auto &[name, type] : names)
        columns.append({QLatin1String(name), type, type == ColumnType::String ? 40 : 0});
    return columns;
}

void script(ScriptedConnection &connection, bool pastFirst = false)
{
    connection.answer(QStringLiteral("from pl_auction A, pl_pool P"),
                      columnsOf({{"ID", ColumnType::Integer}, {"CODE", ColumnType::String}, {"THE_DATE", ColumnType::Date},
                                 {"AUCTION_IS_READY", ColumnType::Integer}, {"OLD_AUCTION", ColumnType::Integer}}),
                      {{qint64(801), QStringLiteral("NEXT"), QDateTime(QDate(2026, 12, 20), QTime(9, 0)), qint64(1), qint64(pastFirst)},
                       {qint64(802), QStringLiteral("GONE"), QDateTime(QDate(2026, 12, 1), QTime(9, 0)), qint64(0), qint64(1)}});
    connection.answer(QStringLiteral("vw_pl_auction_sale_line"),
                      columnsOf({{"SALE_LINE_ID", ColumnType::Integer}, {"SALE_LINE_NAME", ColumnType::String}}),
                      {{qint64(811), QStringLiteral("Lane A")}, {qint64(812), QStringLiteral("Lane B")}});
    connection.answer(QStringLiteral("VW_PL_SALE_LINE_INVENTORY"),
                      columnsOf({{"SEQ_ORDER", ColumnType::Integer}, {"SALE_LINE_ID", ColumnType::Integer},
                                 {"AUCTION_ID", ColumnType::Integer}, {"INVENTORY_ID", ColumnType::Integer},
                                 {"CTRL_NUM", ColumnType::String}, {"IS_SOLD", ColumnType::Integer}, {"RUN_NUMBER", ColumnType::String}}),
                      {{qint64(11), qint64(811), qint64(801), qint64(501), QStringLiteral("1001"), qint64(0), QStringLiteral("A011")},
                       {qint64(12), qint64(811), qint64(801), qint64(502), QStringLiteral("1002"), qint64(0), QStringLiteral("A012")},
                       {qint64(20), qint64(811), qint64(801), qint64(503), QStringLiteral("1003"), qint64(1), QStringLiteral("A020")}});
    connection.answer(QStringLiteral("VW_PL_INVENTORY"),
                      columnsOf({{"CTRL_NUM", ColumnType::String}, {"INVENTORY_ID", ColumnType::Integer}, {"MAKE", ColumnType::String}}),
                      {{QStringLiteral("2001"), qint64(601), QStringLiteral("FORD")},
                       {QStringLiteral("2002"), qint64(602), QStringLiteral("KIA")},
                       {QStringLiteral("2003"), qint64(603), QStringLiteral("JEEP")}});
}

// The calls of one routine, each as "param=value" of the named parameters.
QStringList callsOf(const ScriptedConnection &connection, const char *routine, std::initializer_list<const char *> params)
{
    QStringList calls;
    for (const auto &call : connection.called) {
        if (call.sql != QLatin1String(routine))
            continue;
        QStringList values;
        for (const char *name : params)
            values << QString::number(call.params.value(name).toLongLong());
        calls << values.join(u',');
    }
    return calls;
}

// The window on the scripted answers, data access on.
struct ScriptedWindow
{
    OfflineDataModule<ScriptedConnection> dm;
    TfrmBuildSaleLines window{nullptr, &dm};
    ModalWatcher watcher;

    ScriptedWindow()
    {
        dm.DataAccessEnabled = true;
        script(dm.connection);
    }
};

// The last statement that read the vehicle list.
QString lastVehicleListSql(const ScriptedConnection &connection)
{
    const auto found = std::find_if(connection.opened.crbegin(), connection.opened.crend(),
                                    [](const auto &call) { return call.sql.contains(QStringLiteral("VW_PL_INVENTORY where")); });
    return found != connection.opened.crend() ? found->sql : QString();
}

} // namespace

class TestBuildSaleLines : public QObject
{
    Q_OBJECT

private:
    // Runs the window on pool 3 with the steps acting once it shows; the steps close it.
    static void runWindow(TfrmBuildSaleLines &window, ModalWatcher &watcher, const std::function<void()> &steps)
    {
        RunWhenShown(watcher, window, [&window, steps] {
            steps();
            window.btnClose->click();
        });
        window.Execute(3, false);
    }

private Q_SLOTS:
    // Three vehicles dropped on "Run #" of the row at 12 go to 13, 14 and 15, renumbered as
    // answered; dropped elsewhere they go to the end in their order.
    void dropPlacesAfterTheRow_data()
    {
        QTest::addColumn<bool>("onRunColumn");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("Run #, renumber") << true << int(QMessageBox::Yes)
                                         << QStringList{"601,13,1", "602,14,1", "603,15,1"};
        QTest::newRow("Run #, keep the rest") << true << int(QMessageBox::No)
                                              << QStringList{"601,13,0", "602,14,0", "603,15,0"};
        QTest::newRow("other column") << false << int(QMessageBox::Yes)
                                      << QStringList{"601,-1,1", "602,-1,1", "603,-1,1"};
    }
    void dropPlacesAfterTheRow()
    {
        QFETCH(bool, onRunColumn);
        QFETCH(int, answer);
        QFETCH(QStringList, calls);
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        script(dm.connection);
        TfrmBuildSaleLines window(nullptr, &dm);
        ModalWatcher watcher{QMessageBox::StandardButton(answer)};
        runWindow(window, watcher, [&] { window.DropVehicles({601, 602, 603}, 1, onRunColumn); });
        QCOMPARE(callsOf(dm.connection, "QUENDRIX.USP_PL_ADDCAR_TO_SALE_LINE", {"INVENTORYID", "SEQORDER", "RENUMBERING"}), calls);
        QCOMPARE(callsOf(dm.connection, "QUENDRIX.USP_PL_ADDCAR_TO_SALE_LINE", {"AUCTIONID", "SALELINEID"}).value(0),
                 QStringLiteral("801,811"));
        QCOMPARE(watcher.texts.count(QStringLiteral("Do You Want to RENUMBER the End of Sale Line after the Vehicle inserting?")),
                 onRunColumn ? 1 : 0);
    }

    // Up on the first vehicle and down on the last call nothing; in between the neighbours swap.
    void swapsAtTheEndsCallNothing()
    {
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        script(dm.connection);
        TfrmBuildSaleLines window(nullptr, &dm);
        ModalWatcher watcher;
        runWindow(window, watcher, [&] {
            window.adsSaleLineInventory->SetRecNo(1);
            window.btnSwapUp->click();
            window.adsSaleLineInventory->SetRecNo(3);
            window.btnSwapDown->click();
            QVERIFY(dm.connection.called.isEmpty());
            window.adsSaleLineInventory->SetRecNo(2);
            window.btnSwapDown->click();
        });
        QCOMPARE(callsOf(dm.connection, "QUENDRIX.USP_PL_SWAPCAR_IN_SALE_LINE", {"AUCTIONID", "INVENTORYID1", "INVENTORYID2"}),
                 QStringList{"801,502,503"});
    }

    // Another status filter reads the vehicle list anew: it starts on its first vehicle, the
    // only one selected, whichever vehicle was current before.
    void filterChoiceStartsOnTheFirstVehicle()
    {
        ScriptedWindow w;
        TfrmBuildSaleLines &window = w.window;
        int current = 0;
        qsizetype selected = -1;
        QString filter;
        runWindow(window, w.watcher, [&] {
            window.adsInventory->SetRecNo(3);
            window.cmbInventoryStatus->setFocus();
            QTest::keyClick(window.cmbInventoryStatus, Qt::Key_Down);
            filter = window.cmbInventoryStatus->currentText();
            current = window.adsInventory->RecNo();
            selected = window.grdInventory->selectionModel()->selectedRows().size();
        });
        QCOMPARE(filter, QStringLiteral("All Inventory"));
        QCOMPARE(current, 1);
        QCOMPARE(selected, qsizetype(1));
        QVERIFY(lastVehicleListSql(w.dm.connection).contains(QStringLiteral("( (SALE_DATE IS NULL) and (NVL(LEGAL_HOLD,0)=0) )")));
    }

    // Both grids sort by one list: a title listed already flips, whichever grid shows it; Ctrl
    // appends; a plain click starts the list again. A field the grid lacks is passed over, the
    // sale line's vehicle stays current, the list's selection is cleared, and a re-read keeps
    // the order.
    void titleSortSharesOneList()
    {
        ScriptedWindow w;
        TfrmBuildSaleLines &window = w.window;
        const QString stock = QStringLiteral("CTRL_NUM");
        const QString make = QStringLiteral("MAKE");
        QString first, second, third, fourth, reread;
        qint64 current = 0;
        qsizetype selected = -1;
        runWindow(window, w.watcher, [&] {
            window.adsSaleLineInventory->SetRecNo(2);
            clickGridTitle(window.grdSaleLine, stock);
            clickGridTitle(window.grdSaleLine, stock);
            first = gridColumnTexts(window.grdSaleLine, stock);
            current = window.adsSaleLineInventory->FieldByName(QStringLiteral("INVENTORY_ID"))->AsInteger();
            clickGridTitle(window.grdInventory, make);
            window.grdInventory->selectAll();
            clickGridTitle(window.grdInventory, stock, Qt::ControlModifier);
            second = gridColumnTexts(window.grdInventory, stock);
            selected = window.grdInventory->selectionModel()->selectedRows().size();
            clickGridTitle(window.grdInventory, make);
            third = gridColumnTexts(window.grdInventory, stock);
            // The list's Stock # went in ascending: the sale line flips it (its own last sort
            // was descending) and passes over Make, which it lacks.
            clickGridTitle(window.grdSaleLine, stock);
            fourth = gridColumnTexts(window.grdSaleLine, stock);
            window.ChooseAuction(0);
            reread = gridColumnTexts(window.grdSaleLine, stock);
        });
        QCOMPARE(first, QStringLiteral("1003 1002 1001"));
        QCOMPARE(current, qint64(502));
        QCOMPARE(second, QStringLiteral("2001 2003 2002"));
        QCOMPARE(selected, qsizetype(0));
        QCOMPARE(third, QStringLiteral("2002 2003 2001"));
        QCOMPARE(fourth, QStringLiteral("1003 1002 1001"));
        QCOMPARE(reread, fourth);
    }

    // Run numbers that are not 1 to 999 are refused before the database is asked; the database's
    // refusal of a taken one is shown.
    void changeRunNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("calls");
        for (const char *bad : {"0", "-3", "abc", "1000"})
            QTest::newRow(bad) << QString::fromLatin1(bad) << QStringLiteral("You Cannot Enter RUN # \"%1\"!!!").arg(QLatin1String(bad)) << 0;
        QTest::newRow("taken") << QStringLiteral("20") << QStringLiteral("RUN #20 Already EXISTS!!!") << 1;
        QTest::newRow("free") << QStringLiteral("7") << QString() << 1;
    }
    void changeRunNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(int, calls);
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        script(dm.connection);
        if (typed == QLatin1String("20")) {
            ParamList refused;
            refused.add(QStringLiteral("ERROR_MESSAGE"), QStringLiteral("RUN #20 Already EXISTS!!!"));
            dm.connection.procResults.insert(QStringLiteral("QUENDRIX.USP_PL_SETCAR_SEQ_IN_SALE_LINE"), refused);
        }
        TfrmBuildSaleLines window(nullptr, &dm);
        ScriptedInteraction user;
        user.answer(QStringLiteral("Run # (Only Digits):"), typed);
        ModalWatcher watcher;
        runWindow(window, watcher, [&] {
            window.adsSaleLineInventory->SetRecNo(2);
            QVERIFY(window.actChangeRunNumber->isEnabled());
            window.actChangeRunNumber->trigger();
        });
        const QStringList made = callsOf(dm.connection, "QUENDRIX.USP_PL_SETCAR_SEQ_IN_SALE_LINE", {"INVENTORYID", "SEQORDER"});
        QCOMPARE(made.size(), calls);
        if (calls)
            QCOMPARE(made.constFirst(), QStringLiteral("502,%1").arg(typed));
        QCOMPARE(user.told().contains(message), !message.isEmpty());
    }

    // A past auction, for a clerk: told once, every change shut, a scanned vehicle refused.
    // The window opens on the first auction of the list (the newest), shown by its code; its
    // list gives code, date and id. The search box names the vehicle the list is on.
    void opensOnTheFirstAuction()
    {
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        const QDate today = QDate::currentDate();
        dm.connection.answer(QStringLiteral("from pl_auction A, pl_pool P"),
                             columnsOf({{"ID", ColumnType::Integer}, {"CODE", ColumnType::String}, {"THE_DATE", ColumnType::Date},
                                        {"AUCTION_IS_READY", ColumnType::Integer}, {"OLD_AUCTION", ColumnType::Integer}}),
                             {{qint64(801), QStringLiteral("NEXT"), QDateTime(today.addDays(7), QTime(9, 0)), qint64(1), qint64(0)},
                              {qint64(803), QStringLiteral("TODAY"), QDateTime(today, QTime(10, 0)), qint64(1), qint64(0)},
                              {qint64(802), QStringLiteral("GONE"), QDateTime(today.addDays(-13), QTime(9, 0)), qint64(0), qint64(1)}});
        script(dm.connection);
        TfrmBuildSaleLines window(nullptr, &dm);
        ModalWatcher watcher(QMessageBox::Yes);
        QString shown, listed, searched;
        QStringList titles;
        runWindow(window, watcher, [&] {
            shown = window.cmbAuction->currentText();
            const QAbstractItemModel *list = window.cmbAuction->model();
            for (int column = 0; column < list->columnCount(); ++column)
                titles << list->headerData(column, Qt::Horizontal).toString();
            listed = list->index(1, 0).data().toString() + u'/' + list->index(1, 2).data().toString();
            window.adsInventory->SetRecNo(2);
            searched = window.schCtrl_Num->text();
            SaveWindowShot(window, "build-sale-lines-auction");
        });
        QCOMPARE(shown, QStringLiteral("NEXT"));
        QCOMPARE(titles, (QStringList{QStringLiteral("Code"), QStringLiteral("Date"), QStringLiteral("ID")}));
        QCOMPARE(listed, QStringLiteral("TODAY/803"));
        QCOMPARE(searched, QStringLiteral("2002"));
    }

    void pastAuctionIsReadOnlyForAClerk()
    {
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        script(dm.connection, true);
        TfrmBuildSaleLines window(nullptr, &dm);
        ModalWatcher watcher(QMessageBox::Yes);
        runWindow(window, watcher, [&] {
            QVERIFY(window.PastAuction());
            for (QPushButton *button : {window.btnSwapUp, window.btnSwapDown, window.btnDelete, window.btnDeleteAllCars, window.btnRenumber})
                QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
            QVERIFY(!window.actChangeRunNumber->isEnabled());
            window.AddVehicleToSaleLine(601, -1);
            window.DropVehicles({601}, 1, true);
            window.ChooseAuction(0);
        });
        QVERIFY(dm.connection.called.isEmpty());
        QCOMPARE(watcher.texts.count(QStringLiteral("You cannot edit this Sale \"NEXT\" as auction date is in the past!!!")), 2);
        QVERIFY(watcher.texts.contains(QStringLiteral("You Cannot Add This Vehicle into This Old Auction!")));
        QVERIFY(watcher.texts.contains(QStringLiteral("You cannot edit Sale \"NEXT\", as its date is in the past.")));
    }

    // Removing: a sold vehicle is refused by the window; another goes through the routine
    // without renumbering; Enter in the list and in the search box add at the end (a number not
    // in the list is told); "Edit
    // Vehicle..." opens the car editor on the sale line's vehicle.
    void removeAddAndEdit()
    {
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        script(dm.connection);
        InventoryRecorder seams;
        TfrmBuildSaleLines window(nullptr, &dm);
        ModalWatcher watcher(QMessageBox::Yes);
        runWindow(window, watcher, [&] {
            window.adsSaleLineInventory->SetRecNo(2);
            window.actEditVehicle->trigger();
            window.adsSaleLineInventory->SetRecNo(3);
            window.btnDelete->click();
            window.adsSaleLineInventory->SetRecNo(1);
            window.btnDelete->click();
            window.adsInventory->SetRecNo(2);
            QTest::keyClick(window.grdInventory, Qt::Key_Return);
            window.schCtrl_Num->setText(QStringLiteral("2003"));
            window.adsInventory->SetRecNo(3);
            QTest::keyClick(window.schCtrl_Num, Qt::Key_Return);
            window.schCtrl_Num->setText(QStringLiteral("9999"));
            QTest::keyClick(window.schCtrl_Num, Qt::Key_Return);
        });
        QCOMPARE(seams.asked, QStringList{"car 502 mode 0"});
        QVERIFY(watcher.texts.contains(QStringLiteral("You Cannot Delete This Vehicle From Sale Line as It has been Sold!!!")));
        // A number the list does not hold adds nothing and says why.
        QVERIFY2(watcher.texts.contains(QStringLiteral("There is no Stock #9999 in this pool.")), qPrintable(watcher.texts.join(u'|')));
        QCOMPARE(callsOf(dm.connection, "QUENDRIX.USP_PL_DELCAR_FROM_SALE_LINE", {"INVENTORYID", "RENUMBERING"}), QStringList{"501,0"});
        QCOMPARE(callsOf(dm.connection, "QUENDRIX.USP_PL_ADDCAR_TO_SALE_LINE", {"INVENTORYID", "SEQORDER"}),
                 (QStringList{"602,-1", "603,-1"}));
    }

    // The stock-number search finds as the clerk types and leaves the list where it was when no
    // stock number starts so; a scanned vehicle joins the list's selection with the list's
    // current row; "Start Fresh..." and "Recover From Previous Attempt..." are offered on an
    // empty sale line too.
    void searchScanAndRenumberItems()
    {
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        dm.connection.answer(QStringLiteral("VW_PL_SALE_LINE_INVENTORY"),
                             columnsOf({{"SEQ_ORDER", ColumnType::Integer}, {"INVENTORY_ID", ColumnType::Integer},
                                        {"CTRL_NUM", ColumnType::String}, {"IS_SOLD", ColumnType::Integer}}),
                             {});
        script(dm.connection);
        TfrmBuildSaleLines window(nullptr, &dm);
        ModalWatcher watcher(QMessageBox::Yes);
        TBarcodeFrame frame;
        frame.ActiveForm = [&window]() -> QWidget * { return &window; };
        TBarcodeDispatcher scanner(frame);
        int found = 0;
        int afterMiss = 0;
        QList<int> selected;
        bool fresh = false;
        bool recover = false;
        runWindow(window, watcher, [&] {
            fresh = window.actRenumberFresh->isEnabled();
            recover = window.actRenumberRecover->isEnabled();
            window.schCtrl_Num->setFocus();
            window.schCtrl_Num->selectAll();
            QTest::keyClicks(window.schCtrl_Num, QStringLiteral("2002"));
            found = window.adsInventory->RecNo();
            QTest::keyClicks(window.schCtrl_Num, QStringLiteral("9"));
            afterMiss = window.adsInventory->RecNo();
            window.grdInventory->clearSelection();
            window.grdInventory->selectRow(0);
            window.adsInventory->SetRecNo(3);
            scanner.DispatchBarcode(QStringLiteral("3000000601"));
            for (const QModelIndex &row : window.grdInventory->selectionModel()->selectedRows())
                selected << row.row();
        });
        QVERIFY(fresh);
        QVERIFY(recover);
        QCOMPARE(found, 2);
        QCOMPARE(afterMiss, 2);
        std::sort(selected.begin(), selected.end());
        QCOMPARE(selected, (QList<int>{0, 2}));
        QCOMPARE(callsOf(dm.connection, "QUENDRIX.USP_PL_ADDCAR_TO_SALE_LINE", {"INVENTORYID", "SEQORDER"}), QStringList{"601,-1"});
    }

    // "Print" prints the sale line's grid titled with the auction and the sale line, the user's
    // name in the footer; "Bidding History" prints the current vehicle's history.
    void printAndBiddingHistory()
    {
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        script(dm.connection);
        PrintingRecorder printing;
        TfrmBuildSaleLines window(nullptr, &dm);
        ModalWatcher watcher;
        runWindow(window, watcher, [&] {
            window.btnPrintGrid->click();
            window.adsSaleLineInventory->SetRecNo(2);
            window.actBiddingHistory->trigger();
        });
        QCOMPARE(printing.asked, (QStringList{QStringLiteral("grid ") + window.windowTitle()
                                                  + QStringLiteral("|List of Vehicles for Auction \"NEXT\" / Sale Line "
                                                                   "\"Lane A\"|John Smith"),
                                              QStringLiteral("bids 502 'Bidding History For Stock #1002'")}));
    }

    // No saved yard: all yards, nothing checked. A chosen scope narrows the list by its number;
    // "Save Current View" stores it, and the menu then checks it and disables it.
    void yardMenu()
    {
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        script(dm.connection);
        dm.connection.answer(QStringLiteral("from pl_location"),
                             columnsOf({{"SHORT_NAME", ColumnType::String}, {"ID", ColumnType::Integer}, {"NETWORK", ColumnType::Integer}}),
                             {{QStringLiteral("LKM"), qint64(5), qint64(0)}, {QStringLiteral("NET1"), qint64(9), qint64(1)}});
        TfrmBuildSaleLines window(nullptr, &dm);
        ModalWatcher watcher;
        const auto items = [&window] {
            QStringList shown;
            QList<QAction *> actions = window.popLocation->actions();
            for (int i = 0; i < actions.size(); ++i) {
                QAction *a = actions.at(i);
                if (a->menu())
                    actions += a->menu()->actions();
                else if (!a->isSeparator())
                    shown << a->text() + (a->isChecked() ? QStringLiteral("*") : QString()) + (a->isEnabled() ? QString() : QStringLiteral("-"));
            }
            return shown;
        };
        runWindow(window, watcher, [&] {
            QCOMPARE(window.YardScope(), 0);
            QCOMPARE(window.lblLocation->text(), QStringLiteral("Yard: ALL"));
            // The yard is the status bar's first panel; a click on it opens the yard menu.
            QVERIFY(qobject_cast<QStatusBar *>(window.lblLocation->parentWidget()));
            QTest::mouseClick(window.lblLocation, Qt::LeftButton);
            QVERIFY(window.popLocation->isVisible());
            window.popLocation->hide();
            window.BuildYardMenu();
            QCOMPARE(items(), (QStringList{"ALL-", "ALL Non-Network", "ALL Network", "LKM", "Save Current View", "NET1"}));
            const auto allNetwork = window.popLocation->actions().at(2);
            allNetwork->trigger();
            QCOMPARE(window.lblLocation->text(), QStringLiteral("Yard: ALL Network"));
            QVERIFY(lastVehicleListSql(dm.connection).contains(QStringLiteral("((-22=-22)and(location_id in")));
            window.SaveCurrentView();
            window.BuildYardMenu();
            QCOMPARE(items(), (QStringList{"ALL", "ALL Non-Network", "ALL Network*-", "LKM", "Save Current View", "NET1"}));
        });
        const auto saved = std::find_if(dm.connection.executed.cbegin(), dm.connection.executed.cend(), [](const auto &call) {
            return call.sql.contains(QStringLiteral("insert into app_user_settings"));
        });
        QVERIFY(saved != dm.connection.executed.cend());
        QCOMPARE(saved->params.value("value").toString(), QStringLiteral("-22"));
        QCOMPARE(saved->params.value("tab").toString(), QStringLiteral("BUILDING SALE LINES"));
    }

    // A check that fails while the window runs ends the test at once with that failure: the
    // window does not wait for the test's time limit. The failing run is this program again,
    // running only the case below (it skips otherwise).
    void failedCheckInsideTheWindowEndsTheTest()
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZELTO_FAILING_WINDOW"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("checkFailingInsideTheWindow")});
        // Far beyond the second it takes: only a window left waiting comes near it.
        const bool ended = child.waitForFinished(120000);
        if (!ended)
            child.kill();
        const QString output = QString::fromLocal8Bit(child.readAll());
        QVERIFY2(ended, "the window stayed open after the failed check");
        QCOMPARE(child.exitCode(), 1);
        QVERIFY2(output.contains(QStringLiteral("FAIL!  : tst_buildsalelines::TestBuildSaleLines::checkFailingInsideTheWindow()")), qPrintable(output));
    }

    void checkFailingInsideTheWindow()
    {
        if (!qEnvironmentVariableIsSet("ZELTO_FAILING_WINDOW"))
            QSKIP("run by failedCheckInsideTheWindowEndsTheTest");
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        script(dm.connection);
        TfrmBuildSaleLines window(nullptr, &dm);
        ModalWatcher watcher(QMessageBox::Yes);
        // The steps would close the window after their checks; the failed check leaves first.
        RunWhenShown(watcher, window, [&window] {
            QCOMPARE(window.cmbAuction->count(), -1);
            window.btnClose->click();
        });
        window.Execute(3, false);
    }

    // The Auctions tab opens the window from "Build Sale Lines...".
    void auctionsTabOpensTheWindow()
    {
        TfrmAuctions tab;
        QVERIFY(tab.actBuildSaleLines);
        QCOMPARE(tab.actBuildSaleLines->text(), QStringLiteral("Build Sale Lines..."));
        QVERIFY(!tab.actBuildSaleLines->toolTip().startsWith(QStringLiteral("Not available yet")));
    }
};

} // namespace tst_buildsalelines

QTEST_MAIN(tst_buildsalelines::TestBuildSaleLines)
#include "tst_buildsalelines.moc"
