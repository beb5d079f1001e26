// The pool's lien paperwork against the schema as a clerk of the pool: the stages' filters, dates
// marked and cleared for the selected vehicles only, the payout report of the selection, and no
// vehicle of another pool.
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "inventory/alliendocs.h"
#include "inventoryprintsrecorder.h"
#include "modalwatcher.h"
#include "poolclerk.h"
#include "testdb.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QTest>

#include <memory>

namespace tst_alliendocs_db {

// Qt Test runs the slots in the order they are declared, and they share one database that
// initTestCase() fills once. The stages test rewrites lien dates, so the report test after it
// relies on the vehicles' ids, pools and stock numbers, never on those dates.
class TestAllLienDocsDb : public QObject
{
    Q_OBJECT

private:
    // Owned for the whole run. Stored results are read back through it and not through a window's
    // dataset, so a check sees what reached the tables.
    std::unique_ptr<TestDb> m_db;

    // A null result becomes an empty string, so a comparison with an expected text fails in the
    // ordinary way.
    QString value(const QString &sql) { return m_db->value(sql).toString(); }

    // Walks the dataset itself, so the result follows its current filter and order. The walk
    // leaves the cursor at the end; a caller that needs a current vehicle must position it again.
    static QStringList stocks(TfrmAllLienDocs &window)
    {
        QStringList shown;
        for (window.adsMaster->First(); !window.adsMaster->Eof(); window.adsMaster->Next())
            shown << window.adsMaster->FieldByName(QStringLiteral("ctrl_num"))->AsString();
        return shown;
    }

    // Replaces the selection rather than adding to it. A dataset row number is used directly as
    // the grid's row, so both must hold the vehicles in the same order. A wanted stock number that
    // is not shown is skipped without a failure.
    static void selectStocks(TfrmAllLienDocs &window, const QStringList &wanted)
    {
        window.Grid->clearSelection();
        // CellValue() takes a column number, and reading cells by row leaves the dataset's cursor
        // where it is.
        const int column = window.adsMaster->FieldByName(QStringLiteral("ctrl_num"))->Index();
        for (int row = 0; row < window.adsMaster->RecordCount(); ++row) {
            if (wanted.contains(window.adsMaster->CellValue(row, column).toString()))
                window.Grid->selectionModel()->select(window.Grid->model()->index(row, 0),
                                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

private Q_SLOTS:
    // The order of the statements matters: pools and companies refer to the domain, vehicles to
    // their pool, and lien rows to a vehicle and a lienholder. A failure here stops the run before
    // the first test.
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        // Statements run one at a time, so a failed one is reported with its own database error.
        for (const char *sql : {
                 "INSERT INTO pl_domain (id, name) VALUES (90, 'Lienholders')",
                 "INSERT INTO pl_pool (id, code, name, vendor_domain_id) VALUES (3, 'P3', 'Pool three', 90), "
                 "(4, 'P4', 'Pool four', 90)",
                 "INSERT INTO pl_company (id, domain_id, code, name, phone) VALUES (91, 90, 'FCB', 'First Coast Bank', '555-0100')",
                 "INSERT INTO pl_inventory (id, pool_id, ctrl_num, year, make, model) VALUES (601, 3, 2001, 2019, 'Ford', 'Focus'), "
                 "(602, 3, 2002, 2020, 'Kia', 'Rio'), (603, 3, 2003, 2018, 'Audi', 'A4'), (604, 3, 2004, 2017, 'BMW', 'X1'), "
                 "(605, 4, 2005, 2016, 'Fiat', '500')",
                 // 2001 nothing yet; 2002 requested; 2003 guarantee in, owner signed; 2004 released; 2005 another pool.
                 "INSERT INTO pl_inventory_dmv (inventory_id, lienholder_id, lienholder_lg_requet_sent, lienholder_lg_received, "
                 "owner_paperwork_signed, lienholder_money_sent, lienholder_lien_released) VALUES "
                 "(601, 91, NULL, NULL, NULL, NULL, NULL), (602, 91, '2026-11-02', NULL, NULL, NULL, NULL), "
                 "(603, 91, '2026-11-02', '2026-11-09', '2026-11-12', NULL, NULL), "
                 "(604, 91, '2026-10-01', '2026-10-05', '2026-10-06', '2026-10-07', '2026-10-20'), (605, NULL, NULL, NULL, NULL, NULL, NULL)"})
            QVERIFY2(m_db->exec(QLatin1String(sql)), qPrintable(m_db->error()));
    }

    // Takes one window through filtering, marking, clearing, a refused mark and the report. Each
    // step starts from the dates the step before it left, so the steps cannot be reordered freely.
    void stagesMarksAndReport()
    {
        {
            // The session, window and recorder live in an inner block, because the named
            // connection may be removed only after everything that uses it is gone.
            auto dm = PoolClerk(*m_db, QStringLiteral("liens"), 3);
            TfrmAllLienDocs window(nullptr, dm.get());
            InventoryPrintsRecorder reports;
            // The pool is set before show(), and the dataset is expected to be open directly
            // afterwards.
            window.Id = 3;
            window.show();
            QVERIFY(window.adsMaster->Active());
            // 2005 has a lien row too but belongs to pool 4, so it must be absent here.
            QCOMPARE(stocks(window), (QStringList{"2001", "2002", "2003", "2004"}));
            QCOMPARE(window.adsMaster->FieldByName(QStringLiteral("lienholder"))->AsString(), QStringLiteral("First Coast Bank"));

            // A stage lists vehicles that finished the step before it and not its own. 2001 and
            // 2002 also lack a payoff date, yet only 2003 is expected there, since its guarantee
            // letter has arrived. 2003 is signed but unpaid, so it waits under the money stage
            // too. 2004 is paid and released, which leaves the last stage empty.
            const QList<std::pair<QString, QStringList>> stages = {
                {QStringLiteral("Letter Of Guarantee Not Requested"), {"2001"}},
                {QStringLiteral("Letter Of Guarantee Not Received"), {"2002"}},
                {QStringLiteral("Payoff Valid Date Not Set"), {"2003"}},
                {QStringLiteral("Owner Paperwork Not Singed"), {}},
                {QStringLiteral("Money To Lienholder Not Sent"), {"2003"}},
                {QStringLiteral("Lien Not Released By Lienholder"), {}},
            };
            for (const auto &[caption, expected] : stages) {
                // findText() matches the whole caption by default, so the captions above must
                // equal the window's letter for letter.
                window.cmbFilter->setCurrentIndex(window.cmbFilter->findText(caption));
                // Setting the index from code does not emit the combo box's activated() signal, so
                // the handler is called directly.
                window.cmbFilterChange();
                QCOMPARE(stocks(window), expected);
            }
            // The first entry lifts the filter, and all four vehicles of the pool come back.
            window.cmbFilter->setCurrentIndex(0);
            window.cmbFilterChange();
            QCOMPARE(stocks(window).size(), 4);

            // Nothing selected: nothing to mark.
            window.Grid->clearSelection();
            // Position 4 in both action lists is the money sent date, as the question asked below
            // confirms.
            QVERIFY(!window.MarkActions.at(4)->isEnabled());
            selectStocks(window, {QStringLiteral("2001"), QStringLiteral("2003")});
            // The grid shows stock numbers, but the actions work on vehicle ids: 2001 and 2003
            // must come back as 601 and 603.
            QCOMPARE(window.SelectedVehicles(), (QList<qint64>{601, 603}));
            // The check column "X" ticks the selected rows.
            const int ticks = window.Grid->ColumnOfField(QStringLiteral("x"));
            QCOMPARE(window.Grid->model()->headerData(ticks, Qt::Horizontal).toString(), QStringLiteral("X"));
            QList<int> ticked;
            for (int row = 0; row < window.adsMaster->RecordCount(); ++row)
                if (window.Grid->model()->index(row, ticks).data(Qt::CheckStateRole).toInt() == Qt::Checked)
                    ticked << row;
            // With the rows in stock number order, 2001 is row 0 and 2003 is row 2.
            QCOMPARE(ticked, (QList<int>{0, 2}));
            QVERIFY(window.MarkActions.at(4)->isEnabled());
            // The watcher must exist before the action is triggered, because the question is modal
            // and trigger() returns only once it is answered.
            ModalWatcher watcher(QMessageBox::Yes);
            window.MarkActions.at(4)->trigger();
            QCOMPARE(watcher.texts, QStringList{QStringLiteral("Do You Want To Mark Lienholder Money Sent for these cars?")});
            // Lists the vehicles whose money date is today at midnight. The ids are sorted inside
            // the aggregate, so the text does not depend on the order in which rows are read.
            const QString sent = QStringLiteral("SELECT string_agg(inventory_id::text, ',' ORDER BY inventory_id) FROM pl_inventory_dmv "
                                                "WHERE lienholder_money_sent = trunc(sysdate())");
            QCOMPARE(value(sent), QStringLiteral("601,603"));

            // Emptied so that the next comparison sees the clearing question alone.
            watcher.texts.clear();
            // The new selection overlaps the marked one in 2003 only. Clearing must remove today's
            // date from 603 and the seeded date from 604, while 601, no longer selected, keeps its
            // mark.
            selectStocks(window, {QStringLiteral("2003"), QStringLiteral("2004")});
            window.ClearActions.at(4)->trigger();
            QCOMPARE(watcher.texts, QStringList{QStringLiteral("Do You Want To Clear Lienholder Money Sent for these cars?")});
            QCOMPARE(value(sent), QStringLiteral("601"));
            QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_inventory_dmv WHERE lienholder_money_sent IS NULL AND inventory_id IN (603, 604)")),
                     QStringLiteral("2"));

            // Answered No, nothing changes.
            watcher.setAnswer(QMessageBox::No);
            // 602 already holds a request date that differs from a fresh mark, so finding the
            // seeded date again shows that nothing was written.
            selectStocks(window, {QStringLiteral("2002")});
            window.MarkActions.at(0)->trigger();
            QCOMPARE(value(QStringLiteral("SELECT to_char(lienholder_lg_requet_sent, 'YYYY-MM-DD') FROM pl_inventory_dmv WHERE inventory_id = 602")),
                     QStringLiteral("2026-11-02"));

            selectStocks(window, {QStringLiteral("2002"), QStringLiteral("2004")});
            QVERIFY(window.actLienReport->isEnabled());
            window.actLienReport->trigger();
            QCOMPARE(reports.asked.size(), 1);
            // The ids reach the report as one comma-separated text, the form the report test below
            // binds. Only the start is compared, because the title goes on with a date.
            QVERIFY2(reports.asked.constFirst().startsWith(QStringLiteral("payout 602,604 Lienholder Payout Report as of ")),
                     qPrintable(reports.asked.constFirst()));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("liens"));
    }

    // The payout report's own SQL, read as the client reads it and run in a clerk's session with
    // the ids bound as one text: the selection only, never another pool's vehicle, and a text
    // that is not a list of ids changes nothing and reads only its whole numbers.
    void reportSqlReadsTheSelectionOnly_data()
    {
        QTest::addColumn<QString>("ids");
        QTest::addColumn<QStringList>("stocks");
        QTest::newRow("two vehicles") << "602,604" << QStringList{"2002", "2004"};
        QTest::newRow("blanks around items") << " 604 , 601" << QStringList{"2001", "2004"};
        // 605 exists but is in pool 4, while the session belongs to pool 3, so only 602 gives a
        // row.
        QTest::newRow("another pool's vehicle") << "602,605" << QStringList{"2002"};
        // There is no comma, so the whole text is one item; it is not a whole number and gives no
        // vehicle.
        QTest::newRow("text made to end the list") << "602) OR (1=1" << QStringList{};
        // The leading 604 is not picked out of its item: an item counts as a whole or not at all.
        QTest::newRow("a statement after an id") << "604; DELETE FROM pl_inventory_dmv" << QStringList{};
        // The commas make three items. The middle one is dropped, and 601 and 603 still give their
        // vehicles.
        QTest::newRow("hostile item among ids") << "601,0 OR 1=1,603" << QStringList{"2001", "2003"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void reportSqlReadsTheSelectionOnly()
    {
        QFETCH(QString, ids);
        QFETCH(QStringList, stocks);
        QString sql;
        // The statement is stored in four columns. Each piece gets a blank in front, so that words
        // on either side of a join do not run together, and a NULL piece adds nothing but that
        // blank.
        for (const char *piece : {"svalue", "svalue1", "svalue2", "svalue3"})
            sql += u' ' + value(QStringLiteral("SELECT coalesce(%1, '') FROM qx_string WHERE stringtype = 18 AND trim(skey) = '*' "
                                               "AND upper(trim(sdesc)) = 'LIENHOLDERREPORT.FRF'")
                                    .arg(QLatin1String(piece)));
        // Fails early when the stored text was not found or no longer has the parameter the test
        // binds.
        QVERIFY2(sql.contains(QLatin1String(":inventory_ids")), qPrintable(sql));
        // Counted before the report runs and compared at the end, to show that no lien row was
        // added or removed.
        const QString rows = value(QStringLiteral("SELECT count(*) FROM pl_inventory_dmv"));
        {
            auto dm = PoolClerk(*m_db, QStringLiteral("lien_report"), 3);
            // Opened on the clerk's connection, so the rows are those a session of pool 3 may
            // read.
            TAstaClientDataSet report(nullptr, dm->DataConnection());
            report.SetSQL(sql.trimmed());
            // The list is bound as a single value and is not pasted into the statement, so its
            // characters cannot become part of the SQL.
            report.ParamByName(QStringLiteral("inventory_ids"))->SetValue(ids);
            report.Open();
            QStringList shown;
            for (report.First(); !report.Eof(); report.Next())
                shown << report.FieldByName(QStringLiteral("ctrl_num"))->AsString();
            QCOMPARE(shown, stocks);
        }
        // The dataset and the clerk's session have gone with the block above, so the connection is
        // free to be removed.
        QSqlDatabase::removeDatabase(QStringLiteral("lien_report"));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_inventory_dmv")), rows);
    }
};

} // namespace tst_alliendocs_db

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it.
QTEST_MAIN(tst_alliendocs_db::TestAllLienDocsDb)
#include "tst_alliendocs_db.moc"
