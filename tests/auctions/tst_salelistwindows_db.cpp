// The sale-line list and renumbering windows as a clerk of pool 3 against the schema: a scanned
// list validated and moved (a refused vehicle marked, a failing move marking nothing), and a
// sale line renumbered by entry (a failing write leaving the line and the work as they were).
#include "gridcells.h"
#include "auctions/movesalelist.h"
#include "auctions/renumbersaleline.h"
#include "auctions/reviewsaleline.h"
#include "auctions/tablenavigator.h"
#include "printingrecorder.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/datasetmodel.h"
#include "modalwatcher.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "windowshot.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QSqlQuery>
#include <QHeaderView>
#include <QTest>

#include <memory>

namespace tst_salelistwindows_db {

using SaleListDm = OfflineDataModule<SqlConnection>;

class TestSaleListWindowsDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<SaleListDm> m_dm;

    bool exec(const QString &sql)
    {
        const bool ok = m_db->exec(sql);
        if (!ok)
            qWarning("%s: %s", qPrintable(sql), qPrintable(m_db->error()));
        return ok;
    }
    QString layout(int line = 811)
    {
        QSqlQuery q(m_db->connection());
        q.exec(QStringLiteral("SELECT run_number || '=' || inventory_id FROM pl_auction_inventory "
                              "WHERE auction_id = 801 AND sale_line_id = %1 ORDER BY seq_order").arg(line));
        QStringList cars;
        while (q.next())
            cars << q.value(0).toString();
        return cars.join(u' ');
    }
    // The list for lane A of the auction, empty.
    static void onLaneA(TfrmBuildSaleLine &window)
    {
        window.AuctionId = 801;
        window.SaleLineId = 811;
        window.ClearData();
    }
    static QString marks(const TfrmBuildSaleLine &window)
    {
        QStringList parts;
        for (const TSaleListRow &row : window.Rows())
            parts << QString(row.Ready ? QLatin1Char('R') : QLatin1Char('-')) + (row.Done ? QLatin1Char('D') : QLatin1Char('-'));
        return parts.join(u' ');
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_pool (id, code, name) VALUES (3, 'P3', 'Pool three')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, make) "
                                    "SELECT g, 3, g + 500, 'FORD' FROM generate_series(501, 506) g")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction (id, pool_id, code, the_date) VALUES (801, 3, 'NEXT', trunc(sysdate()) + 2)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_sale_line (id, pool_id, name, sale_line_prefix) VALUES "
                                    "(811, 3, 'Lane A', 'A'), (812, 3, 'Lane B', 'B')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_sale_line (auction_id, sale_line_id) VALUES (801, 811), (801, 812)")));
        m_dm = std::make_unique<SaleListDm>(m_db->openSession(QStringLiteral("clerk"), QStringLiteral("zelto_session_user"), 3, false));
        m_dm->DataAccessEnabled = true;
    }
    void init()
    {
        QVERIFY(exec(QStringLiteral("DELETE FROM pl_auction_inventory")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction SET the_date = trunc(sysdate()) + 2")));
    }

    void moveList()
    {
        ModalWatcher watcher(QMessageBox::Yes);
        TfrmBuildSaleLine window(m_dm.get());
        onLaneA(window);
        // A typed number, an empty place, a vehicle label of vehicle 502, and a stock number of no vehicle.
        for (const char *entry : {"1001", "", "300000000502", "4711"})
            window.AddEntry(QLatin1String(entry));
        window.edStartRunNumber->setText(QStringLiteral("5"));
        // "Edit Car..." opens the real stock number: offered once validation has shown it.
        QVERIFY(!window.actEditCar->isEnabled());
        window.Validate();
        QVERIFY(window.actEditCar->isEnabled());
        QCOMPARE(marks(window), QStringLiteral("R- R- R- --"));
        QCOMPARE(window.Rows().at(3).Message, QStringLiteral("There is no Stock #4711 in this pool."));
        window.MoveAdd();
        QCOMPARE(layout(), QStringLiteral("A005=501 A007=502"));
        QCOMPARE(marks(window), QStringLiteral("RD RD RD --"));
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM app_result")).toInt(), 0);

        // Position 7 is taken now: 1003 there is refused and named, 1004 after it goes in.
        window.ClearData();
        window.AddEntry(QStringLiteral("1003"), QStringLiteral("7"));
        window.AddEntry(QStringLiteral("1004"), QStringLiteral("8"));
        window.SetInputType(1);
        window.Validate();
        window.MoveAdd();
        QCOMPARE(layout(), QStringLiteral("A005=501 A007=502 A008=504"));
        QCOMPARE(marks(window), QStringLiteral("R- RD"));
        QCOMPARE(window.Rows().at(0).DoneMessage, QStringLiteral("Cannot move/add this stock # in this sale."));

        // Printing hands the grid print the list as shown: its columns, rows and marks.
        QStringList printed;
        PrintingRecorder prints;
        prints.readGrid = [&printed](TDBGrid &grid) {
            QStringList header;
            for (int c = 0; c < grid.Model()->columnCount(); ++c)
                header << grid.Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            printed << header.join(u',');
            for (int r = 0; r < grid.Model()->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < grid.Model()->columnCount(); ++c) {
                    const QModelIndex cell = grid.Model()->index(r, c);
                    const QVariant check = grid.Model()->data(cell, Qt::CheckStateRole);
                    cells << (check.isValid() ? QString::number(check.toInt() == Qt::Checked) : cell.data().toString());
                }
                printed << cells.join(u',');
            }
        };
        window.ClearData();
        QVERIFY(window.btnPrint->isEnabled());
        window.AddEntry(QStringLiteral("1005"), QStringLiteral("9"));
        window.Validate();
        window.MoveAdd();
        window.btnPrint->click();
        QCOMPARE(prints.asked, QStringList{QStringLiteral("grid Move/Add Vehicle into Sale Line|Move/Add Vehicle into Sale Line|")
                                             + m_dm->Session.FullName});
        QCOMPARE(printed, (QStringList{QStringLiteral("Stock #,Run #,Real Stock #,Validated,Validation Message,Ready,Done,Resulting Message"),
                                       QStringLiteral("1005,9,1005,1,OK.,1,1,")}));
    }

    // The clipboard as the clerk uses it: pasted lines become rows (a blank line a blank row), a
    // click on a column title copies that column and says so; a typed edit of a row that is done
    // is refused and leaves it as it was; a start run number out of 1 to 999 is refused when the
    // clerk leaves the box, which keeps the focus.
    void clipboardAndEdits()
    {
        ModalWatcher watcher(QMessageBox::Yes);
        TfrmBuildSaleLine window(m_dm.get());
        onLaneA(window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::clipboard()->setText(QStringLiteral("1001\n\n 1002 \n"));
        window.btnPaste->click();
        QStringList entries;
        for (const TSaleListRow &row : window.Rows())
            entries << row.Entry;
        QCOMPARE(entries, (QStringList{QStringLiteral("1001"), QString(), QStringLiteral("1002")}));
        clickTableTitle(window.grdTempSaleLine, TfrmBuildSaleLine::ColStock);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("1001\r\n\r\n1002\r\n"));
        QCOMPARE(watcher.texts.value(0), QStringLiteral("This \"CTRL_NUM\" Column Values Are Copied into Clipboard!!!"));

        window.Validate();
        window.MoveAdd();
        QCOMPARE(marks(window).left(2), QStringLiteral("RD"));
        QTableWidget *grid = window.grdTempSaleLine;
        grid->setFocus();
        grid->setCurrentCell(0, TfrmBuildSaleLine::ColStock);
        QTest::keyClick(grid, Qt::Key_1);
        QWidget *editor = grid->indexWidget(grid->currentIndex());
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("009"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(window.Rows().at(0).Entry, QStringLiteral("1001"));
        QCOMPARE(grid->item(0, TfrmBuildSaleLine::ColStock)->text(), QStringLiteral("1001"));
        QVERIFY(watcher.texts.contains(QStringLiteral("Vehicle You try to EDIT was DONE!!!")));

        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.edStartRunNumber->setFocus();
        window.edStartRunNumber->selectAll();
        QTest::keyClicks(window.edStartRunNumber, QStringLiteral("0"));
        grid->setFocus();
        QCoreApplication::processEvents();
        QVERIFY(watcher.texts.contains(QStringLiteral("Start Run # must be from 1 to 999!!!")));
        QCOMPARE(window.focusWidget(), window.edStartRunNumber);
        QCOMPARE(window.edStartRunNumber->selectedText(), QStringLiteral("0"));
        window.hide();
    }

    // Typed into the list as a scanner types it: Space, like Enter, ends an entry in the cell's
    // editor and moves on, with "Stock # - Run #" from the stock number to the run number first.
    void enteredAsScanned_data()
    {
        QTest::addColumn<int>("inputType");
        QTest::addColumn<QString>("typed"); // ' ' Space, '\n' Enter, '\t' Tab
        QTest::addColumn<QString>("rows");  // stock/run of each row
        QTest::newRow("Stock #") << 0 << QStringLiteral("1001 1002 1003\n") << QStringLiteral("1001/ 1002/ 1003/ /");
        QTest::newRow("Stock # - Run #") << 1 << QStringLiteral("1003 7 1004 8\n") << QStringLiteral("1003/7 1004/8 /");
        QTest::newRow("Stock #, Tab") << 0 << QStringLiteral("1001\t1002\t") << QStringLiteral("1001/ 1002/ /");
        QTest::newRow("Stock # - Run #, Tab") << 1 << QStringLiteral("1003\t7\t1004\t8\t") << QStringLiteral("1003/7 1004/8 /");
        // The emptied list takes its first entry at once; Enter on an empty row keeps an empty position.
        QTest::newRow("first entry") << 0 << QStringLiteral("1001\n") << QStringLiteral("1001/ /");
        QTest::newRow("empty position first") << 0 << QStringLiteral("\n1002\n") << QStringLiteral("/ 1002/ /");
        QTest::newRow("nothing typed") << 0 << QString() << QString();
    }
    void enteredAsScanned()
    {
        QFETCH(int, inputType);
        QFETCH(QString, typed);
        QFETCH(QString, rows);
        TfrmBuildSaleLine window(m_dm.get());
        window.SetInputType(inputType);
        onLaneA(window); // as the window is shown
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTableWidget *grid = window.grdTempSaleLine;
        QCOMPARE(QApplication::focusWidget(), grid);
        for (const QChar c : std::as_const(typed)) {
            QWidget *target = QApplication::focusWidget();
            if (c == u' ')
                QTest::keyClick(target, Qt::Key_Space);
            else if (c == u'\n')
                QTest::keyClick(target, Qt::Key_Return);
            else if (c == u'\t')
                QTest::keyClick(target, Qt::Key_Tab);
            else
                QTest::keyClicks(target, QString(c));
        }
        // The editor takes Enter once the key is done with (a call it queues).
        QCoreApplication::processEvents();
        QStringList entered;
        for (const TSaleListRow &row : window.Rows())
            entered << row.Entry + u'/' + row.RunNumber;
        QCOMPARE(entered.join(u' '), rows);
    }

    void failingMoveMarksNothing()
    {
        ModalWatcher watcher(QMessageBox::Yes);
        TfrmBuildSaleLine window(m_dm.get());
        onLaneA(window);
        window.AddEntry(QStringLiteral("1001"));
        window.Validate();
        // The auction moved into the past since: the clerk may not change it any more.
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction SET the_date = trunc(sysdate()) - 1")));
        window.MoveAdd();
        QCOMPARE(layout(), QString());
        QCOMPARE(marks(window), QStringLiteral("R-"));
        QVERIFY2(watcher.texts.join(u'|').contains(QLatin1String("in the past")), qPrintable(watcher.texts.join(u'|')));
    }

    void renumber()
    {
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order) VALUES "
                                    "(801, 501, 811, 2), (801, 502, 811, 4), (801, 503, 811, 9)")));
        ModalWatcher watcher(QMessageBox::Yes);
        TfrmRenumberSaleLine window(m_dm.get());
        int beeps = 0;
        window.Beep = [&beeps] { ++beeps; };
        QVERIFY(window.Load(801, 811, false));
        window.txtStockNumber->setText(QStringLiteral("1003"));
        window.Set();
        QCOMPARE(window.txtRunNumber->text(), QStringLiteral("2"));
        window.txtStockNumber->setText(QStringLiteral("1003"));
        window.Set();
        QCOMPARE(beeps, 1);
        // "Print" hands the grid print the work list as shown.
        {
            PrintingRecorder prints;
            QString header, first;
            prints.readGrid = [&](TDBGrid &grid) {
                QStringList titles;
                for (int c = 0; c < grid.Model()->columnCount(); ++c)
                    if (!grid.isColumnHidden(c))
                        titles << grid.Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
                header = titles.join(u',');
                first = grid.Model()->rowCount() > 0 ? grid.Model()->index(0, 0).data().toString() : QString();
            };
            window.btnPrintGrid->click();
            QCOMPARE(prints.asked.size(), 1);
            QVERIFY2(prints.asked.constFirst().startsWith(QStringLiteral("grid ReNumber Sale Line|ReNumber Sale Line|")),
                     qPrintable(prints.asked.constFirst()));
            QVERIFY2(!header.isEmpty(), "the shown columns");
            QCOMPARE(first, window.grdTempSaleLine->item(0, 0)->text());
        }

        // Another clerk puts a vehicle on the line meanwhile: the write is refused as a whole.
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order) "
                                    "VALUES (801, 504, 811, 20)")));
        QVERIFY(!window.Renumber());
        QCOMPARE(layout(), QStringLiteral("A002=501 A004=502 A009=503 A020=504"));
        QVERIFY(!watcher.texts.isEmpty());

        // Recovering the same line keeps the work; the vehicle gone again, the write goes through.
        QVERIFY(exec(QStringLiteral("DELETE FROM pl_auction_inventory WHERE inventory_id = 504")));
        QVERIFY(window.Load(801, 811, true));
        QCOMPARE(window.Rows().at(2).NewSeqOrder, 1);
        QVERIFY(window.Renumber());
        QCOMPARE(layout(), QStringLiteral("A001=503 A002=501 A003=502"));

        // A fresh start reads the line anew, without new values.
        QVERIFY(window.Load(801, 811, false));
        QCOMPARE(window.Rows().size(), 3);
        QCOMPARE(window.Rows().at(0).NewSeqOrder, 0);

        // Title clicks as a user makes them: Make, then Ctrl+click Old Run# twice (it joins, then
        // flips); a plain click on a sorted title turns it and keeps the other column; a plain click
        // on another title sorts by that column alone and again the other way. The rows the screen
        // shows are the list's, so a stock number set afterwards marks its own row.
        QVERIFY(exec(QStringLiteral("UPDATE pl_inventory SET make = 'KIA' WHERE id = 501")));
        QVERIFY(window.Load(801, 811, false));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto stocks = [&window] {
            QStringList order;
            for (int row = 0; row < window.grdTempSaleLine->rowCount(); ++row)
                order << window.grdTempSaleLine->item(row, 0)->text();
            return order.join(u' ');
        };
        QTableWidget *table = window.grdTempSaleLine;
        clickTableTitle(table, 6);
        clickTableTitle(table, 2, Qt::ControlModifier);
        QCOMPARE(stocks(), QStringLiteral("1003 1002 1001"));
        clickTableTitle(table, 2, Qt::ControlModifier);
        QCOMPARE(stocks(), QStringLiteral("1002 1003 1001"));
        QCOMPARE(window.SortColumns().size(), 2);
        clickTableTitle(table, 6);
        QCOMPARE(stocks(), QStringLiteral("1001 1002 1003"));
        QCOMPARE(window.SortColumns().size(), 2);
        clickTableTitle(table, 0);
        QCOMPARE(stocks(), QStringLiteral("1001 1002 1003"));
        clickTableTitle(table, 0);
        QCOMPARE(stocks(), QStringLiteral("1003 1002 1001"));
        QCOMPARE(window.SortColumns().size(), 1);
        QTest::keyClicks(window.txtStockNumber, QStringLiteral("1001"));
        QTest::keyClick(window.txtStockNumber, Qt::Key_Return);
        QCOMPARE(window.grdTempSaleLine->item(2, 0)->text(), QStringLiteral("1001"));
        QCOMPARE(window.grdTempSaleLine->item(2, 4)->text(), QStringLiteral("1"));
        QCOMPARE(window.grdTempSaleLine->currentRow(), 2);
        window.hide();
        QVERIFY(exec(QStringLiteral("UPDATE pl_inventory SET make = 'FORD' WHERE id = 501")));
    }

    // "ReNumber Sale Line" pressed without any entry numbers the whole line 1, 2, 3, ... in the
    // order of the old places, closing the gaps, whatever the vehicles are.
    void renumberWithoutEntries_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("numbered");
        QTest::newRow("plain") << QString() << QStringLiteral("A001=501 A002=502 A003=503");
        QTest::newRow("a sold vehicle out of place")
            << QStringLiteral("UPDATE pl_auction_inventory SET is_sold = 1, sale_amount = 900, bid_amount = 900 WHERE inventory_id = 503")
            << QStringLiteral("A001=501 A002=502 A003=503");
        QTest::newRow("a key past nine digits")
            << QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num) VALUES (1000000001, 3, 77001) ON CONFLICT DO NOTHING; "
                              "INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order) "
                              "VALUES (801, 1000000001, 811, 7)")
            << QStringLiteral("A001=501 A002=502 A003=1000000001 A004=503");
    }
    void renumberWithoutEntries()
    {
        QFETCH(QString, setup);
        QFETCH(QString, numbered);
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order) VALUES "
                                    "(801, 501, 811, 2), (801, 502, 811, 4), (801, 503, 811, 9)")));
        if (!setup.isEmpty())
            QVERIFY(exec(setup));
        ModalWatcher watcher(QMessageBox::Yes);
        TfrmRenumberSaleLine window(m_dm.get());
        RunWhenShown(watcher, window, [&window] { QTest::mouseClick(window.btnOK, Qt::LeftButton); });
        QCOMPARE(window.ExecuteRenumber(801, 811, false), int(QDialog::Accepted));
        QCOMPARE(watcher.texts, QStringList());
        QCOMPARE(layout(), numbered);
    }

    // Recovering the same line keeps the work as it was left, the "New Sale Line" chosen and the
    // next run number with it: the next scan goes on in that line.
    void recoverKeepsTheChosenLine()
    {
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order) VALUES "
                                    "(801, 501, 811, 1), (801, 502, 811, 2), (801, 503, 811, 3)")));
        ModalWatcher watcher(QMessageBox::Yes);
        TfrmRenumberSaleLine window(m_dm.get());
        window.Beep = [] {};
        RunWhenShown(watcher, window, [&window] {
            window.cmbSaleLine->setFocus();
            const int laneB = window.cmbSaleLine->findText(QStringLiteral("Lane B"));
            QTest::keyClick(window.cmbSaleLine, laneB > window.cmbSaleLine->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
            QCOMPARE(window.cmbSaleLine->currentIndex(), laneB);
            QTest::keyClicks(window.txtStockNumber, QStringLiteral("1002"));
            QTest::keyClick(window.txtStockNumber, Qt::Key_Return);
            QTest::mouseClick(window.btnCancel, Qt::LeftButton);
        });
        QCOMPARE(window.ExecuteRenumber(801, 811, false), int(QDialog::Rejected));
        RunWhenShown(watcher, window, [&window] {
            QCOMPARE(window.cmbSaleLine->currentText(), QStringLiteral("Lane B"));
            QCOMPARE(window.txtRunNumber->text(), QStringLiteral("2"));
            QTest::keyClicks(window.txtStockNumber, QStringLiteral("1003"));
            QTest::keyClick(window.txtStockNumber, Qt::Key_Return);
            QTest::mouseClick(window.btnOK, Qt::LeftButton);
        });
        QCOMPARE(window.ExecuteRenumber(801, 811, true), int(QDialog::Accepted));
        QCOMPARE(layout(), QStringLiteral("A001=501"));
        QCOMPARE(layout(812), QStringLiteral("B001=502 B002=503"));
    }

    // The review: every line of the auction in run order, a figure written to the vehicle and
    // nothing else, the details of the current row, photos fetched once into the vehicle's cache, the DPV copy's photos copied
    // from the vehicle it came from.
    void review()
    {
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_domain (id, name) VALUES (801, 'Three') ON CONFLICT DO NOTHING")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_pool SET vendor_domain_id = 801, buyer_domain_id = 801 WHERE id = 3")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_company (id, domain_id, code, name) VALUES (71, 801, 'BSM', 'Bayside Motors') "
                                    "ON CONFLICT DO NOTHING")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_orgbox (id, company_id, type, name) VALUES (710, 71, 1, 'Bayside Lot') "
                                    "ON CONFLICT DO NOTHING")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_inventory SET filing_id = 710, vin = 'VIN' || id, acv = 1000, "
                                    "picture1 = CASE WHEN id = 501 THEN 'front.jpg' END, dpv_original_id = CASE WHEN id = 503 THEN 501 END")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order) VALUES "
                                    "(801, 501, 811, 2), (801, 502, 812, 1), (801, 503, 811, 1)")));
        ModalWatcher watcher(QMessageBox::Yes);
        TfrmReviewSaleLine window(m_dm.get());
        QStringList fetched;
        window.FetchPhoto = [&fetched](qint64 id, const QString &name, const QString &path) {
            fetched << QStringLiteral("%1/%2").arg(id).arg(name);
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write("not a picture") > 0;
        };
        QDir(TfrmReviewSaleLine::PhotoFolder(501)).removeRecursively();
        QVERIFY2(window.Load(801), qPrintable(watcher.texts.join(u'|')));
        QStringList order;
        for (int row = 0; row < window.VehicleCount(); ++row)
            order << window.Vehicle(row).value(QStringLiteral("RUN_NUMBER")).toString();
        QCOMPARE(order, (QStringList{QStringLiteral("A001"), QStringLiteral("A002"), QStringLiteral("B001")}));
        // "Print" hands the grid print the list as shown.
        {
            PrintingRecorder prints;
            int printedRows = -1;
            prints.readGrid = [&printedRows](TDBGrid &grid) { printedRows = grid.Model()->rowCount(); };
            window.btnPrintGrid->click();
            QCOMPARE(prints.asked.size(), 1);
            QVERIFY2(prints.asked.constFirst().startsWith(QStringLiteral("grid ")), qPrintable(prints.asked.constFirst()));
            QCOMPARE(printedRows, window.grdMaster->rowCount());
        }
        // The DPV copy on the first row; its original's photo is fetched when its row is reached.
        QVERIFY(window.btnCopyDpvPhotos->isEnabled());
        window.GoToRow(1);
        window.GoToRow(0);
        window.GoToRow(1);
        QCOMPARE(fetched, QStringList{QStringLiteral("501/front.jpg")});
        QVERIFY(window.imgPicture1->toolTip().isEmpty()); // not a picture: an empty box
        QVERIFY(!window.btnCopyDpvPhotos->isEnabled());

        QVERIFY(window.SetFigure(1, QStringLiteral("MINIMUM_BID"), QStringLiteral("1,250.50")));
        QVERIFY(!window.SetFigure(1, QStringLiteral("CTRL_NUM"), QStringLiteral("9")));
        // What is no amount, or would be rounded by the column, is refused with the reason, and
        // nothing is written.
        watcher.texts.clear();
        QVERIFY(!window.SetFigure(1, QStringLiteral("ACV"), QStringLiteral("lots")));
        QVERIFY(!window.SetFigure(1, QStringLiteral("ACV"), QStringLiteral("1234.575")));
        QCOMPARE(watcher.texts, (QStringList{QStringLiteral("ACV: \"lots\" is not an amount."),
                                             QStringLiteral("ACV: \"1234.575\" has more than 2 decimals.")}));
        QCOMPARE(m_db->value(QStringLiteral("SELECT minimum_bid || '/' || acv || '/' || ctrl_num FROM pl_inventory WHERE id = 501")).toString(),
                 QStringLiteral("1250.50/1000.00/1001"));
        QCOMPARE(window.grdMaster->item(1, 10)->text(), QStringLiteral("1,000.00"));
        QVERIFY(window.SetFigure(1, QStringLiteral("REPAIR_ESTIMATE"), QStringLiteral("9,999,999,999.99")));
        QCOMPARE(m_db->value(QStringLiteral("SELECT repair_estimate::text FROM pl_inventory WHERE id = 501")).toString(),
                 QStringLiteral("9999999999.99"));
        QVERIFY(window.SetFigure(1, QStringLiteral("REPAIR_ESTIMATE"), QString()));
        // The details beside the photos follow the row and the figure just written.
        const auto detail = [&window](const char *name) {
            const QLabel *label = window.grpDetails->findChild<QLabel *>(QLatin1String(name));
            return label ? label->text() : QStringLiteral("<none>");
        };
        QCOMPARE(detail("dbtStockNumber"), QStringLiteral("1001"));
        QCOMPARE(detail("dbtVendorName"), QStringLiteral("Bayside Motors"));
        QCOMPARE(detail("dbtMinimumBid"), QStringLiteral("1,250.50"));
        QCOMPARE(detail("dbtAcv"), QStringLiteral("1,000.00"));
        QCOMPARE(detail("dbtRepairEstimate"), QString()); // none yet: empty, not 0
        window.GoToRow(0);
        QCOMPARE(detail("dbtVin"), QStringLiteral("VIN503"));

        window.SaleLineId = 812;
        QVERIFY(window.Load(801));
        QCOMPARE(window.VehicleCount(), 1);
    }

    // The review's navigator (no insert or delete): it moves through the rows, posts or cancels
    // a figure being typed, and its refresh comes back to the row it left with what was read.
    void reviewNavigator()
    {
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order) VALUES "
                                    "(801, 501, 811, 2), (801, 502, 812, 1), (801, 503, 811, 1)")));
        ModalWatcher watcher(QMessageBox::Yes);
        TfrmReviewSaleLine window(m_dm.get());
        window.FetchPhoto = [](qint64, const QString &, const QString &) { return false; };
        QVERIFY(window.Load(801));
        QCOMPARE(window.VehicleCount(), 3);
        QStringList buttons;
        for (const QAction *action : window.dbNavigator->actions())
            buttons << action->text();
        QCOMPARE(buttons, (QStringList{"First", "Prior", "Next", "Last", "Post", "Cancel", "Refresh"}));
        QCOMPARE(window.cmbFilter->currentText(), QStringLiteral("All"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SaveWindowShot(window, "review-sale-line");
        const QList<std::pair<QAction *, int>> moves = {{window.dbNavigator->nbLast, 2}, {window.dbNavigator->nbPrior, 1}, {window.dbNavigator->nbFirst, 0},
                                                        {window.dbNavigator->nbPrior, 0}, {window.dbNavigator->nbNext, 1}};
        for (const auto &[button, row] : moves) {
            button->trigger();
            QCOMPARE(window.grdMaster->currentRow(), row);
        }
        const auto typeAcv = [&window](const QString &text) {
            QTableWidgetItem *cell = window.grdMaster->item(1, 10);
            window.grdMaster->setCurrentItem(cell);
            window.grdMaster->editItem(cell);
            // The open editor: a cancelled one is hidden until it goes.
            QLineEdit *editor = nullptr;
            for (QLineEdit *open : window.grdMaster->viewport()->findChildren<QLineEdit *>())
                if (!open->isHidden())
                    editor = open;
            QVERIFY(editor);
            editor->setText(text);
        };
        const auto acv = [this] { return m_db->value(QStringLiteral("SELECT acv::text FROM pl_inventory WHERE id = 501")).toString(); };
        const QString before = acv();
        typeAcv(QStringLiteral("2,000.00"));
        window.dbNavigator->nbCancel->trigger();
        QCOMPARE(acv(), before);
        typeAcv(QStringLiteral("2,000.00"));
        window.dbNavigator->nbPost->trigger();
        QCOMPARE(acv(), QStringLiteral("2000.00"));
        QVERIFY(exec(QStringLiteral("UPDATE pl_inventory SET vin = 'NEWVIN501' WHERE id = 501")));
        window.dbNavigator->nbRefresh->trigger();
        QCOMPARE(window.grdMaster->currentRow(), 1);
        QCOMPARE(window.grdMaster->item(1, 3)->text(), QStringLiteral("NEWVIN501"));
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'|')));
    }

    // Title clicks sort the review's vehicles (Ctrl joins a column, a sorted title turns), the
    // current vehicle stays current, a figure typed into a sorted row is written to the vehicle
    // it shows, and a refresh keeps the order while a new showing starts in run order.
    void reviewTitleSort()
    {
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order) VALUES "
                                    "(801, 501, 811, 2), (801, 502, 812, 1), (801, 503, 811, 1)")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_inventory SET acv = CASE id WHEN 501 THEN 300 ELSE 100 END WHERE id IN (501, 502, 503)")));
        ModalWatcher watcher(QMessageBox::Yes);
        TfrmReviewSaleLine window(m_dm.get());
        window.FetchPhoto = [](qint64, const QString &, const QString &) { return false; };
        QVERIFY(window.Load(801));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTableWidget *grid = window.grdMaster;
        const auto clickTitle = [grid](int column, Qt::KeyboardModifiers keys = {}) { clickTableTitle(grid, column, keys); };
        const auto stocks = [grid] {
            QStringList shown;
            for (int row = 0; row < grid->rowCount(); ++row)
                shown << grid->item(row, 2)->text();
            return shown.join(u' ');
        };
        const auto currentStock = [&window] {
            return window.grpDetails->findChild<QLabel *>(QStringLiteral("dbtStockNumber"))->text();
        };
        const auto titleColour = [grid](int column) {
            const QVariant brush = grid->horizontalHeaderItem(column)->data(Qt::BackgroundRole);
            return brush.isValid() ? brush.value<QBrush>().color().name() : QString();
        };
        QCOMPARE(stocks(), QStringLiteral("1003 1001 1002"));
        QCOMPARE(currentStock(), QStringLiteral("1003"));

        clickTitle(10); // ACV: ties keep their run order
        QCOMPARE(stocks(), QStringLiteral("1003 1002 1001"));
        QCOMPARE(grid->currentRow(), 0);
        clickTitle(2, Qt::ControlModifier); // Stock # joins
        QCOMPARE(stocks(), QStringLiteral("1002 1003 1001"));
        QCOMPARE(grid->currentRow(), 1);
        QCOMPARE(currentStock(), QStringLiteral("1003"));
        clickTitle(2); // a sorted title turns, the sort keeps ACV
        QCOMPARE(stocks(), QStringLiteral("1003 1002 1001"));
        QCOMPARE(titleColour(10), QStringLiteral("#808080"));
        QCOMPARE(titleColour(2), QStringLiteral("#ffff00"));
        SaveWindowShot(window, "review-sale-line-sorted");
        clickTitle(0); // another title alone
        QCOMPARE(stocks(), QStringLiteral("1003 1001 1002"));
        QCOMPARE(titleColour(2), QString());
        clickTitle(0);
        QCOMPARE(stocks(), QStringLiteral("1002 1001 1003"));
        QCOMPARE(currentStock(), QStringLiteral("1003"));

        // Typed into the first row, now vehicle 502's: written to 502 and to nothing else.
        grid->setFocus();
        grid->setCurrentCell(0, 10);
        QCOMPARE(currentStock(), QStringLiteral("1002"));
        // The first key opens the cell's editor, the rest go into it.
        QTest::keyClick(grid, Qt::Key_5);
        QLineEdit *editor = nullptr;
        for (QLineEdit *open : grid->viewport()->findChildren<QLineEdit *>())
            if (open->isVisible())
                editor = open;
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("55"));
        QCOMPARE(editor->text(), QStringLiteral("555"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the editor commits once it has seen the key
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(id || '=' || acv, ' ' ORDER BY id) FROM pl_inventory "
                                            "WHERE id IN (501, 502, 503)")).toString(),
                 QStringLiteral("501=300.00 502=555.00 503=100.00"));
        QCOMPARE(grid->item(0, 10)->text(), QStringLiteral("555.00"));

        window.dbNavigator->nbRefresh->trigger();
        QCOMPARE(stocks(), QStringLiteral("1002 1001 1003"));

        // F5 comes back to the vehicle it left wherever the re-read puts it; the navigator's
        // refresh to the place.
        clickTitle(10);
        QCOMPARE(stocks(), QStringLiteral("1003 1001 1002"));
        QCOMPARE(currentStock(), QStringLiteral("1002"));
        QVERIFY(exec(QStringLiteral("UPDATE pl_inventory SET acv = 50 WHERE id = 502")));
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(grid, Qt::Key_F5);
        QCOMPARE(stocks(), QStringLiteral("1002 1003 1001"));
        QCOMPARE(currentStock(), QStringLiteral("1002"));
        QVERIFY(exec(QStringLiteral("UPDATE pl_inventory SET acv = 999 WHERE id = 502")));
        window.dbNavigator->nbRefresh->trigger();
        QCOMPARE(stocks(), QStringLiteral("1003 1001 1002"));
        QCOMPARE(currentStock(), QStringLiteral("1003"));
        QVERIFY(window.Load(801));
        QCOMPARE(stocks(), QStringLiteral("1003 1001 1002"));
        QCOMPARE(titleColour(0), QString());
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'|')));
    }
};

} // namespace tst_salelistwindows_db

QTEST_MAIN(tst_salelistwindows_db::TestSaleListWindowsDb)
#include "tst_salelistwindows_db.moc"
