// The run-number slot windows as a clerk of pool 3 against the schema: a sale line's layout
// grown, blocked and given fees (a too long layout refused with its total), and the day's
// reservations laid down from the layouts (the any-line layout where a lane has none), held for
// a dealer on free slots only, counted in the selection label, and handed to the empty
// assignments with the dealer and the number; the sale lines a vehicle can be assigned to.
#include "intakerecorder.h"
#include "gridcells.h"
#include "auctions/bidfor.h"
#include "auctions/runnumberreservation.h"
#include "auctions/salelinereservefee.h"
#include "auctions/tablenavigator.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/datasetmodel.h"
#include "printingrecorder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "testwaits.h"
#include "windowshot.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace tst_reservewindows_db {

using ReserveDm = OfflineDataModule<SqlConnection>;

class TestReserveWindowsDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<ReserveDm> m_dm;

    bool exec(const QString &sql)
    {
        const bool ok = m_db->exec(sql);
        if (!ok)
            qWarning("%s: %s", qPrintable(sql), qPrintable(m_db->error()));
        return ok;
    }
    // The shown slots: "run:blocked/prime/fee/dealer" in grid order.
    static QString shown(const TReserveSlotsWindow &window)
    {
        QStringList slots;
        for (int row = 0; row < window.SlotCount(); ++row) {
            const QVariantMap slot = window.Slot(row);
            slots << QStringLiteral("%1%2:%3/%4/%5/%6")
                         .arg(slot.value(QStringLiteral("SALE_LINE_PREFIX")).toString(), slot.value(QStringLiteral("SEQ_ORDER")).toString(),
                              slot.value(QStringLiteral("BLOCKED")).toString(), slot.value(QStringLiteral("PRIME")).toString(),
                              QString::number(slot.value(QStringLiteral("RESERVE_FEE")).toDouble()),
                              slot.value(QStringLiteral("VENDOR_CODE")).toString());
        }
        return slots.join(u' ');
    }

    // Every prompt of the window is answered with the text, every question Yes.
    static void answerPrompts(ScriptedInteraction &user, const QString &text)
    {
        user.answer(QString(), true);
        user.answer(QString(), text);
    }
    static void clickRow(QTableWidget *grid, int row, int column = 0, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, grid->visualRect(grid->model()->index(row, column)).center());
    }
    // The run numbers in grid order, as the grid's cells show them.
    static QString runs(const QTableWidget *grid, int column)
    {
        QStringList cells;
        for (int row = 0; row < grid->rowCount(); ++row)
            cells << grid->item(row, column)->text();
        return cells.join(u' ');
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_domain (id, name) VALUES (801, 'Three')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_pool (id, code, name, vendor_domain_id, buyer_domain_id, next_auction_date) VALUES "
                                    "(3, 'P3', 'Pool three', 801, 801, trunc(sysdate()) + 2)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_company_type (id, name) VALUES (61, 'Dealer')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_company (id, domain_id, code, name, company_type_id, is_vendor, active) VALUES "
                                    "(71, 801, 'BSM', 'Bayside Motors', 61, 1, 1)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction (id, pool_id, code, the_date, type) VALUES "
                                    "(801, 3, 'NEXT', trunc(sysdate()) + 2 + interval '9 hours', 'Regular'), "
                                    "(802, 3, 'DIRECT', trunc(sysdate()) + 2, 'Direct Sale')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_sale_line (id, pool_id, name, sale_line_prefix, order_pos) VALUES "
                                    "(811, 3, 'Lane A', 'A', 1), (812, 3, 'Lane B', 'B', 2)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_sale_line (auction_id, sale_line_id) VALUES (801, 811), (801, 812), (802, 811)")));
        m_dm = std::make_unique<ReserveDm>(m_db->openSession(QStringLiteral("clerk"), QStringLiteral("zelto_session_user"), 3, false));
        m_dm->DataAccessEnabled = true;
        TSession session = m_dm->Session;
        session.VendorDomainId = 801;
        m_dm->SetSession(session);
    }
    void init() { QVERIFY(exec(QStringLiteral("DELETE FROM pl_auction_reserves"))); }

    void layout()
    {
        ScriptedInteraction user;
        user.answer(QString(), true);
        for (const char *typed : {"4", "12.5", "996", "1,234.57", "twelve", "12.345"})
            user.answerOnce(QString(), QString::fromLatin1(typed));
        TfrmSaleLineReserveFee window(m_dm.get());
        window.TitlePrefix = QStringLiteral("Lane A");
        QVERIFY(window.Load(811));
        QCOMPARE(window.windowTitle(), QStringLiteral("Lane A Sale Line Reserve Fee Schedule"));
        QVERIFY(!window.btnBlock->isEnabled());
        window.btnAddRunNumbers->click();
        QCOMPARE(window.SlotCount(), 4);
        window.SelectRows({1, 2});
        QVERIFY(window.btnBlock->isEnabled());
        window.btnBlock->click();
        window.SelectRows({2, 3});
        window.btnSetFee->click();
        QCOMPARE(shown(window), QStringLiteral("1:0/0/0/ 2:1/0/0/ 3:1/0/12.5/ 4:0/0/12.5/"));
        // Not blocked only.
        window.ApplyFilter(2);
        QVERIFY(window.grdMaster->isRowHidden(1) && !window.grdMaster->isRowHidden(3));
        window.ApplyFilter(0);
        // 996 more would make 1000.
        window.btnAddRunNumbers->click();
        QCOMPARE(window.SlotCount(), 4);
        QVERIFY2(user.boxes().join(u'|').contains(QLatin1String("Your Total Length is 1000")),
                 qPrintable(user.boxes().join(u'|')));
        window.SelectRows({0});
        window.btnDelete->click();
        QCOMPARE(shown(window), QStringLiteral("2:1/0/0/ 3:1/0/12.5/ 4:0/0/12.5/"));
        // A fee as amounts are shown is taken exactly; a text that is not a number changes
        // nothing, without a word; a number the column would round is refused.
        window.SelectRows({0});
        window.btnSetFee->click();
        window.SelectRows({0});
        user.clear();
        window.btnSetFee->click();
        QCOMPARE(shown(window), QStringLiteral("2:1/0/1234.57/ 3:1/0/12.5/ 4:0/0/12.5/"));
        QVERIFY2(user.boxes().isEmpty(), qPrintable(user.boxes().join(u'|')));
        window.SelectRows({0});
        window.btnSetFee->click();
        QCOMPARE(user.boxes(), QStringList{QStringLiteral("Reserve Fee: \"12.345\" has more than 2 decimals.")});
        QCOMPARE(shown(window), QStringLiteral("2:1/0/1234.57/ 3:1/0/12.5/ 4:0/0/12.5/"));
        QCOMPARE(window.grdMaster->item(0, 1)->text(), QStringLiteral("1,234.57"));
    }

    void reservations()
    {
        // Lane A has a layout of its own; lane B takes the any-line layout with a blocked slot.
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_reserves (auction_id, sale_line_id, seq_order, pool_id, blocked) VALUES "
                                    "(0, 811, 1, 3, 0), (0, 811, 2, 3, 0), (0, 0, 1, 3, 0), (0, 0, 2, 3, 1), (0, 0, 3, 3, 0)")));
        ScriptedInteraction user;
        TfrmRunNumberReservation window(m_dm.get());
        answerPrompts(user, QStringLiteral("3"));
        PrintingRecorder printing;
        IntakeRecorder intake;
        QVERIFY(window.Prepare());
        // The pool's next auction day, its auctions without the direct sale.
        QCOMPARE(window.edDate->date(), QDate::currentDate().addDays(2));
        QCOMPARE(window.cmbAuction->count(), 2);
        QCOMPARE(window.SlotCount(), 0);
        QVERIFY(!window.btnAddDefaultLayout->isEnabled());
        window.ChooseAuction(801);
        QVERIFY(window.btnAddDefaultLayout->isEnabled());
        window.btnAddDefaultLayout->click();
        QCOMPARE(shown(window), QStringLiteral("A1:0/0/0/ A2:0/0/0/ B1:0/0/0/ B2:1/0/0/ B3:0/0/0/"));
        QVERIFY(!window.btnAddDefaultLayout->isEnabled());
        // The navigator moves and refreshes; the slots are read only, so nothing is posted.
        QStringList buttons;
        for (const QAction *action : window.dbNavigator->actions())
            buttons << action->text() + (action->isEnabled() ? QString() : QStringLiteral("(off)"));
        QCOMPARE(buttons, (QStringList{"First", "Prior", "Next", "Last", "Post(off)", "Cancel(off)", "Refresh"}));
        window.dbNavigator->nbLast->trigger();
        window.dbNavigator->nbPrior->trigger();
        QCOMPARE(window.grdMaster->currentRow(), 3);
        window.dbNavigator->nbRefresh->trigger();
        QCOMPARE(window.grdMaster->currentRow(), 3);
        QCOMPARE(window.SlotCount(), 5);

        window.SelectRows({0, 3, 4});
        QCOMPARE(window.lblSelected->text(), QStringLiteral("Selected 3 row(s)..."));
        window.ChooseDealer(71);
        window.actSetDealer->trigger();
        QCOMPARE(shown(window), QStringLiteral("A1:0/0/0/BSM A2:0/0/0/ B1:0/0/0/ B2:1/0/0/ B3:0/0/0/BSM"));

        window.SelectRows({0});
        window.grdMaster->setCurrentCell(0, 0);
        window.SelectRows({0});
        QVERIFY(window.actCreateAssignmentsForSlot->isEnabled());
        window.actCreateAssignmentsForSlot->trigger();
        QCOMPARE(printing.asked + intake.asked, QStringList{"empty 71 Bayside Motors 3"});

        window.ChooseSaleLine(812);
        QCOMPARE(shown(window), QStringLiteral("B1:0/0/0/ B2:1/0/0/ B3:0/0/0/BSM"));
        // "Print" hands the grid print the slots as shown: the three of lane B.
        {
            PrintingRecorder prints;
            int printedRows = -1;
            prints.readGrid = [&printedRows](TDBGrid &grid) { printedRows = grid.Model()->rowCount(); };
            window.btnPrintGrid->click();
            QCOMPARE(prints.asked.size(), 1);
            QVERIFY2(prints.asked.constFirst().startsWith(QStringLiteral("grid ")), qPrintable(prints.asked.constFirst()));
            QCOMPARE(printedRows, 3);
        }
        window.SelectRows({0, 2});
        window.btnClearDealer->click();
        QCOMPARE(shown(window), QStringLiteral("B1:0/0/0/ B2:1/0/0/ B3:0/0/0/"));
    }

    // A click on a title sorts a layout's slots (again: the other way round; Ctrl: by a second
    // column too), and the actions, a fee typed into a cell and the run numbers still offered
    // find the slots the user sees, not those at the same place before the sort.
    void layoutSortsByTitle()
    {
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_reserves (auction_id, sale_line_id, seq_order, pool_id, blocked, prime, "
                                    "reserve_fee) VALUES (0, 811, 1, 3, 0, 0, 5), (0, 811, 2, 3, 1, 0, 1), (0, 811, 3, 3, 0, 0, 3), "
                                    "(0, 811, 4, 3, 0, 0, 1)")));
        ScriptedInteraction user;
        user.answer(QString(), true);
        user.answer(QStringLiteral("Enter Additional Run #s"), QVariant());
        TfrmSaleLineReserveFee window(m_dm.get());
        QVERIFY(window.Load(811));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTableWidget *grid = window.grdMaster;
        clickTableTitle(grid, 1);
        QCOMPARE(runs(grid, 0), QStringLiteral("2 4 3 1"));
        QCOMPARE(grid->horizontalHeader()->sortIndicatorSection(), 1);
        QCOMPARE(window.SelectedCount(), 0);
        clickTableTitle(grid, 1);
        QCOMPARE(runs(grid, 0), QStringLiteral("1 3 2 4"));
        QCOMPARE(grid->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        // Fee up, and among equal fees the open slot first, then the blocked one.
        clickTableTitle(grid, 1);
        clickTableTitle(grid, 2, Qt::ControlModifier);
        QCOMPARE(runs(grid, 0), QStringLiteral("4 2 3 1"));
        clickTableTitle(grid, 2, Qt::ControlModifier);
        QCOMPARE(runs(grid, 0), QStringLiteral("2 4 3 1"));

        // Blocking the last row shown blocks run 1, not run 4 (the fourth slot as read); the
        // order stays and run 1 stays current and selected.
        clickRow(grid, 3);
        window.btnBlock->click();
        QCOMPARE(runs(grid, 0), QStringLiteral("2 4 3 1"));
        QCOMPARE(window.Slot(3).value(QStringLiteral("BLOCKED")).toInt(), 1);
        QCOMPARE(window.Slot(1).value(QStringLiteral("BLOCKED")).toInt(), 0);
        QCOMPARE(grid->currentRow(), 3);
        QCOMPARE(window.SelectedCount(), 1);

        // A fee typed into run 3's cell is run 3's; the slots are read again in the same order,
        // so the new fee moves run 3 to its place and it stays current.
        clickRow(grid, 2, 1);
        QTest::keyClicks(grid, QStringLiteral("9"));
        auto *editor = grid->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        WAIT_COMPARE(runs(grid, 0), QStringLiteral("2 4 1 3"));
        QCOMPARE(grid->item(3, 1)->text(), QStringLiteral("9.00"));
        QCOMPARE(grid->currentRow(), 3);
        QCOMPARE(m_db->value(QStringLiteral("SELECT reserve_fee::text FROM pl_auction_reserves WHERE seq_order = 3")).toString(),
                 QStringLiteral("9.00"));

        // Four positions are taken, whatever row ends the view.
        user.clear();
        window.btnAddRunNumbers->click();
        QCOMPARE(user.asked, QStringList{QStringLiteral("line [How many Run #s To ADD] Enter Additional Run #s (1..995)")});
        QCOMPARE(runs(grid, 0), QStringLiteral("2 4 1 3"));
        QVERIFY2(user.boxes().isEmpty(), qPrintable(user.boxes().join(u'|')));

        // A fee still being typed when Exit is clicked is run 2's.
        clickRow(grid, 0, 1);
        QTest::keyClicks(grid, QStringLiteral("4"));
        QTest::mouseClick(window.btnExit, Qt::LeftButton);
        QCOMPARE(m_db->value(QStringLiteral("SELECT reserve_fee::text FROM pl_auction_reserves WHERE seq_order = 2")).toString(),
                 QStringLiteral("4.00"));
        QVERIFY(!window.isVisible());
    }

    // The day's slots sort by their titles too; holding slots for a dealer, counting the
    // selection and the slot's own assignments follow the rows as shown.
    void reservationsSortByTitle()
    {
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_reserves (auction_id, sale_line_id, seq_order, pool_id, blocked) VALUES "
                                    "(801, 811, 1, 3, 0), (801, 811, 2, 3, 0), (801, 812, 1, 3, 0), (801, 812, 2, 3, 1), "
                                    "(801, 812, 3, 3, 0)")));
        ScriptedInteraction user;
        TfrmRunNumberReservation window(m_dm.get());
        answerPrompts(user, QStringLiteral("2"));
        PrintingRecorder printing;
        IntakeRecorder intake;
        QVERIFY(window.Prepare());
        // Nothing is counted before the first selection.
        QCOMPARE(window.lblSelected->text(), QString());
        QStringList captions;
        for (const QLabel *label : window.findChildren<QLabel *>())
            if (label->buddy())
                captions << label->text();
        QCOMPARE(captions, (QStringList{"Date", "Auction", "Sale Line", "Dealer", "Type"}));
        window.ChooseAuction(801);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTableWidget *grid = window.grdMaster;
        QCOMPARE(shown(window), QStringLiteral("A1:0/0/0/ A2:0/0/0/ B1:0/0/0/ B2:1/0/0/ B3:0/0/0/"));
        clickTableTitle(grid, 3);
        clickTableTitle(grid, 3);
        QCOMPARE(shown(window), QStringLiteral("B3:0/0/0/ A2:0/0/0/ B2:1/0/0/ A1:0/0/0/ B1:0/0/0/"));
        QCOMPARE(window.lblSelected->text(), QStringLiteral("Selected 0 row(s)..."));

        clickRow(grid, 0);
        clickRow(grid, 1, 0, Qt::ControlModifier);
        clickRow(grid, 2, 0, Qt::ControlModifier);
        QCOMPARE(window.lblSelected->text(), QStringLiteral("Selected 3 row(s)..."));
        window.ChooseDealer(71);
        window.actSetDealer->trigger();
        // The blocked B2 takes no dealer.
        QCOMPARE(shown(window), QStringLiteral("B3:0/0/0/BSM A2:0/0/0/BSM B2:1/0/0/ A1:0/0/0/ B1:0/0/0/"));

        clickRow(grid, 1);
        QVERIFY(window.actCreateAssignmentsForSlot->isEnabled());
        window.actCreateAssignmentsForSlot->trigger();
        QCOMPARE(printing.asked + intake.asked, QStringList{"empty 71 Bayside Motors 2"});
        clickRow(grid, 3);
        QVERIFY(!window.actCreateAssignmentsForSlot->isEnabled());

        // The order holds when another sale line is chosen.
        window.ChooseSaleLine(812);
        QCOMPARE(shown(window), QStringLiteral("B3:0/0/0/BSM B2:1/0/0/ B1:0/0/0/"));

        // A filter leaves selected only the rows it shows: the count, the actions and what they
        // change are those rows'.
        clickRow(grid, 0);
        clickRow(grid, 2, 0, Qt::ShiftModifier);
        QCOMPARE(window.lblSelected->text(), QStringLiteral("Selected 3 row(s)..."));
        QTest::keyClicks(window.cmbFilter, QStringLiteral("O"));
        QCOMPARE(window.cmbFilter->currentText(), QStringLiteral("Occupied Run #(s)"));
        QCOMPARE(window.lblSelected->text(), QStringLiteral("Selected 1 row(s)..."));
        QTest::keyClick(window.cmbFilter, Qt::Key_Down);
        QCOMPARE(window.cmbFilter->currentText(), QStringLiteral("Blocked Run #(s)"));
        QCOMPARE(window.lblSelected->text(), QStringLiteral("Selected 0 row(s)..."));
        QVERIFY(!window.actBlock->isEnabled());
    }

    // The choice boxes drop down as tables of their rows: the auctions with date, start time and
    // type, the sale lines with their prefix, the dealers with address and phone, the types; the
    // "all" entries keep their text alone.
    void choiceBoxesDropDownAsTables_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("row");
        const QString day = QDate::currentDate().addDays(2).toString(QStringLiteral("MM/dd/yyyy"));
        QTest::newRow("auction") << "cmbAuction" << QStringList{"Code", "Date", "Start Time", "Type", "Auction ID"}
                                 << QStringList{"NEXT", day, "09:00:00", "Regular", "801"};
        QTest::newRow("sale line") << "cmbSaleLine" << QStringList{"Name", "Prefix", "Sale Line ID"} << QStringList{"Lane B", "B", "812"};
        QTest::newRow("dealer") << "cmbDealer" << QStringList{"Dealer Name", "Code", "Address", "City", "State", "ZIP", "Phone #", "ID"}
                                << QStringList{"Bayside Motors", "BSM", "4 Pier Rd", "Oakland", "CA", "94607", "510-555-0101", "71"};
        QTest::newRow("type") << "cmbType" << QStringList{"Dealer Type", "ID"} << QStringList{"Dealer", "61"};
    }

    void choiceBoxesDropDownAsTables()
    {
        QFETCH(QString, box);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, row);
        QVERIFY(exec(QStringLiteral("UPDATE pl_company SET address = '4 Pier Rd', city = 'Oakland', state = 'CA', zip = '94607', "
                                    "phone = '510-555-0101' WHERE id = 71")));
        TfrmRunNumberReservation window(m_dm.get());
        QVERIFY(window.Prepare());
        window.ChooseAuction(801);
        auto *combo = window.findChild<QComboBox *>(box);
        QVERIFY(combo);
        const QAbstractItemModel *model = combo->model();
        QStringList shownTitles;
        for (int c = 0; c < model->columnCount(); ++c)
            shownTitles << model->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(shownTitles, titles);
        const int item = combo->findText(row.first());
        QVERIFY(item >= 0);
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(item, c).data().toString();
        QCOMPARE(cells, row);
        if (box == QLatin1String("cmbAuction") || box == QLatin1String("cmbSaleLine"))
            QCOMPARE(model->index(0, 1).data().toString(), QString());
        if (box == QLatin1String("cmbDealer")) {
            window.show();
            SaveWindowShot(window, "run-number-reservation");
            combo->showPopup();
            SaveWindowShot(*combo->view()->window(), "run-number-reservation-dealers");
            combo->hidePopup();
        }
    }

    // Assigning a vehicle to an auction offers the sale lines of the coming auctions, of today's
    // too where the pool allows it, and of the last 30 days besides for "Past/Today/Future".
    void bidForOffersTheSaleLinesByDate()
    {
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction (id, pool_id, code, the_date, type) VALUES "
                                    "(803, 3, 'PAST', trunc(sysdate()) - 5, 'Regular'), (804, 3, 'TODAY', trunc(sysdate()), 'Regular'), "
                                    "(805, 3, 'OLD', trunc(sysdate()) - 40, 'Regular')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_sale_line (auction_id, sale_line_id) VALUES (803, 811), (804, 811), (805, 811)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num) VALUES (901, 3, 9001)")));
        const auto offered = [this](qint64 auction, qint64 line) {
            TfrmBidFor dialog(m_dm.get());
            dialog.Mode = TfrmBidFor::AssignAuction;
            dialog.AuctionId = auction;
            dialog.SaleLineId = line;
            dialog.InventoryId = 901;
            dialog.Key = 901;
            dialog.PrepareData();
            dialog.LoadData();
            QStringList lines;
            for (int row = 0; row < dialog.adsSaleLines->RecordCount(); ++row)
                lines << QStringLiteral("%1/%2").arg(dialog.adsSaleLines->CellValue(row, dialog.adsSaleLines->FieldByName(
                                                                                          QStringLiteral("auction_code"))->Index()).toString(),
                                                     dialog.adsSaleLines->CellValue(row, dialog.adsSaleLines->FieldByName(
                                                                                          QStringLiteral("sale_line_name"))->Index()).toString());
            if (dialog.cmbSaleLine->count() != lines.size())
                lines << QStringLiteral("(the box shows %1)").arg(dialog.cmbSaleLine->count());
            return lines.join(u' ');
        };
        QCOMPARE(offered(0, 0), QStringLiteral("DIRECT/Lane A NEXT/Lane A NEXT/Lane B"));
        QCOMPARE(offered(-1, -1), QStringLiteral("PAST/Lane A TODAY/Lane A DIRECT/Lane A NEXT/Lane A NEXT/Lane B"));
        QVERIFY(exec(QStringLiteral("UPDATE pl_pool SET allow_add_car_in_today_auction = 1 WHERE id = 3")));
        QCOMPARE(offered(801, 812), QStringLiteral("TODAY/Lane A DIRECT/Lane A NEXT/Lane A NEXT/Lane B"));
        QVERIFY(exec(QStringLiteral("UPDATE pl_pool SET allow_add_car_in_today_auction = NULL WHERE id = 3")));
    }
};

} // namespace tst_reservewindows_db

QTEST_MAIN(tst_reservewindows_db::TestReserveWindowsDb)
#include "tst_reservewindows_db.moc"
