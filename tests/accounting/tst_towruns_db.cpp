// The towing-company payment run and the yard reimbursement run on the demo pool's tows: checks
// numbered in the order the payees were chosen, what each run leaves out (delivered after the
// end date, towed to the vehicle's own yard, not sold), each tow paid once whatever other runs
// (concurrent, repeated, killed) do, the refusals, the undo, nothing reached from another pool or
// without the right; and the run, undo and check printing windows.
#include "accounting/towrunprocesses.h"
#include "accounting/towruns.h"
#include "frame/bases/listprompts.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "frame/controls/gridfooter.h"
#include "gridcells.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "windowshot.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace tst_towruns_db {

namespace {

// What the server answered a run: its process, its checks and why not.
struct Posted
{
    qint64 process = 0;
    int checks = 0;
    QString result;
};

// The run window's footer as it stands under the name, "Select" and "Tow Fees".
QString footerOf(const TfrmTowRunSelection &window)
{
    QStringList cells;
    for (const char *field : {"name", "selected", "total_tow_fee"})
        cells << gridFooterCell(window.grdTotals, window.gridVendors, QLatin1String(field));
    return cells.join(u'|');
}

} // namespace

class TestTowRunsDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    QSqlDatabase m_clerk, m_second, m_hostile;
    QString m_yesterday;
    int m_demoRuns = 0;
    int m_polk = 0, m_bay = 0, m_btr = 0, m_lakeland = 0, m_plantCity = 0, m_orlando = 0;

    QVariant value(const QString &sql) { return m_db->value(sql); }

    Posted post(QSqlDatabase session, const char *kind, const QString &ids, int location, qint64 start, int item = 0,
                const QString &endDate = {})
    {
        QSqlQuery run(session);
        Posted posted;
        if (!run.exec(QStringLiteral("SELECT * FROM pkg_pl_complex_payment.pl_post_internal_run('%1', '%2', %3, %4, '%5', %6)")
                          .arg(QLatin1String(kind), ids)
                          .arg(item)
                          .arg(location)
                          .arg(endDate.isEmpty() ? m_yesterday : endDate)
                          .arg(start))
            || !run.next()) {
            posted.result = QStringLiteral("failed: ") + run.lastError().text();
            return posted;
        }
        posted.process = run.value(0).toLongLong();
        posted.checks = run.value(1).toInt();
        posted.result = run.value(2).toString();
        return posted;
    }
    QString undo(QSqlDatabase session, const char *kind, qint64 process)
    {
        QSqlQuery run(session);
        if (!run.exec(QStringLiteral("SELECT pkg_pl_complex_payment.undo_internal_run('%1', %2)").arg(QLatin1String(kind)).arg(process))
            || !run.next())
            return QStringLiteral("failed: ") + run.lastError().text();
        return run.value(0).toString();
    }
    QString towingIds() { return QStringLiteral("%1,%2,%3").arg(m_polk).arg(m_bay).arg(m_btr); }

    // The demo pool's delivered tows as "stock:check" of the run's field (check "-" while open),
    // by stock and record; those the demo's own runs paid left out.
    QStringList marks(bool towing)
    {
        const QString document = towing ? QStringLiteral("paid_document") : QStringLiteral("reimbursment_document");
        const QString process = towing ? QStringLiteral("paid_payment_id") : QStringLiteral("reimbursment_payment_id");
        QSqlQuery query(m_db->connection());
        query.exec(QStringLiteral("SELECT I.ctrl_num || ':' || CASE WHEN nvl(R.%2, 0) = 0 THEN '-' ELSE R.%1 END "
                                  "FROM quendrix.pl_inventory_internal R JOIN quendrix.pl_inventory I ON I.id = R.inventory_id "
                                  "WHERE I.pool_id = 1 AND R.delivery_date IS NOT NULL "
                                  "AND (nvl(R.%2, 0) = 0 OR R.%2 > %3) ORDER BY I.ctrl_num, R.id")
                       .arg(document, process)
                       .arg(m_demoRuns));
        QStringList rows;
        while (query.next())
            rows << query.value(0).toString();
        return rows;
    }
    int processes() { return value(QStringLiteral("SELECT count(*) FROM quendrix.pl_adv_vendor_payment")).toInt(); }
    // A delivered tow of the demo pool for the test, with one charge.
    int addTow(int stock, int type, int tower, int destYard, int daysAgo, const char *amount)
    {
        const int tow = value(QStringLiteral("INSERT INTO quendrix.pl_inventory_internal (inventory_id, type_id, request_date, delivery_date, "
                                             "dest_yard_id, tower_id) SELECT id, %2, trunc(sysdate()) - %5 - 1, "
                                             "trunc(sysdate()) - %5 + interval '10 hours', %4, %3 FROM quendrix.pl_inventory "
                                             "WHERE pool_id = 1 AND ctrl_num = %1 RETURNING id")
                                  .arg(stock)
                                  .arg(type)
                                  .arg(tower)
                                  .arg(destYard)
                                  .arg(daysAgo))
                            .toInt();
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_internal_charges (internal_id, charge_name, amount) VALUES (%1, 'Tow', %2)")
                       .arg(tow)
                       .arg(QLatin1String(amount)));
        return tow;
    }
    void dropTow(int tow) { m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_inventory_internal WHERE id = %1").arg(tow)); }

    std::unique_ptr<OfflineDataModule<SqlConnection>> clerkModule()
    {
        auto dm = std::make_unique<OfflineDataModule<SqlConnection>>(m_clerk);
        dm->DataAccessEnabled = true;
        TSession session = dm->Session;
        session.PoolId = 1;
        session.LoginDomain = QStringLiteral("DEMO");
        dm->SetSession(session);
        return dm;
    }
    static QStringList column(TAstaClientDataSet *data, const char *field)
    {
        QStringList values;
        const int index = data->FieldByName(QLatin1String(field))->Index();
        for (int row = 0; row < data->RecordCount(); ++row)
            values << data->CellValue(row, index).toString();
        return values;
    }

    // The demo's open tows before any run of a test: Bay Area's tow in of 1005, Polk's tow in of
    // 1021 and relocation of 1039, Bay Towing's tow in of 1022, and Polk's 1041 delivered today.
    static QStringList openTowing()
    {
        return {"1005:-", "1021:-", "1022:-", "1039:-", "1041:-"};
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>(TestDb::demoTemplate());
        if (!TestDb::fixtureRunning())
            return;
        QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
        m_clerk = m_db->openSession(QStringLiteral("clerk"), QStringLiteral("zelto_session_user"), 1, false);
        m_second = m_db->openSession(QStringLiteral("second"), QStringLiteral("zelto_session_user"), 1, false);
        m_hostile = m_db->openSession(QStringLiteral("hostile"), QStringLiteral("zelto_session_user"), 3, false);
        QVERIFY(m_clerk.isOpen() && m_second.isOpen() && m_hostile.isOpen());
        m_demoRuns = value(QStringLiteral("SELECT max(id) FROM quendrix.pl_adv_vendor_payment")).toInt();
        m_yesterday = value(QStringLiteral("SELECT to_char(trunc(sysdate()) - 1, 'DD-MON-YYYY')")).toString();
        const auto company = [this](const char *code) {
            return value(QStringLiteral("SELECT id FROM quendrix.pl_company WHERE code = '%1'").arg(QLatin1String(code))).toInt();
        };
        m_polk = company("T01");
        m_bay = company("T02");
        m_btr = company("BTR");
        m_lakeland = value(QStringLiteral("SELECT id FROM quendrix.pl_location WHERE pool_id = 1 AND short_name = 'LKM'")).toInt();
        m_plantCity = value(QStringLiteral("SELECT id FROM quendrix.pl_location WHERE pool_id = 1 AND short_name = 'PCY'")).toInt();
        m_orlando = value(QStringLiteral("SELECT id FROM quendrix.pl_location WHERE pool_id = 1 AND name = 'Orlando Network Yard'")).toInt();
        QVERIFY(m_polk > 0 && m_bay > 0 && m_btr > 0 && m_lakeland > 0 && m_plantCity > 0 && m_orlando > 0);
        QCOMPARE(marks(true), openTowing());
    }

    // ---- The server's runs ----

    // Three companies chosen as Bay Area, Bay Towing, Polk from 500 get 500, 501 and 502 in that
    // order, every open tow of each carries its company's number and the process; the tow
    // delivered today waits for the next run. The undo opens them all again, once.
    void checksNumberedInChoiceOrder()
    {
        REQUIRE_TESTDB(*m_db);
        const Posted run = post(m_clerk, "TOWING", QStringLiteral("%1,%2,%3").arg(m_bay).arg(m_btr).arg(m_polk), 0, 500);
        QCOMPARE(run.result, QString());
        QCOMPARE(run.checks, 3);
        QCOMPARE(marks(true), (QStringList{"1005:500", "1021:502", "1022:501", "1039:502", "1041:-"}));
        QCOMPARE(value(QStringLiteral("SELECT concat_ws(' ', towing, reimburse, starting_check_num, user_id IS NOT NULL) "
                                      "FROM quendrix.pl_adv_vendor_payment WHERE id = %1").arg(run.process)).toString(),
                 QStringLiteral("1 500 t"));
        QCOMPARE(value(QStringLiteral("SELECT string_agg(DISTINCT paid_comments, '|') FROM quendrix.pl_inventory_internal "
                                      "WHERE paid_payment_id = %1").arg(run.process)).toString(),
                 QStringLiteral("Paid by auto payment # %1").arg(run.process));
        // The reimbursement run is apart: none of these tows is reimbursed.
        QCOMPARE(marks(false).filter(QStringLiteral(":5")), QStringList());

        QCOMPARE(undo(m_clerk, "TOWING", run.process), QString());
        QVERIFY(undo(m_clerk, "TOWING", run.process).contains(QStringLiteral("was undone on")));
        QVERIFY(value(QStringLiteral("SELECT undo_date IS NOT NULL FROM quendrix.pl_adv_vendor_payment WHERE id = %1").arg(run.process)).toBool());
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_exception_event WHERE event_type = 'UNDO_PAYMENT_PROCESS' "
                                      "AND object_id = %1").arg(run.process)).toInt(), 1);
        QCOMPARE(marks(true), openTowing());
    }

    // The reimbursement run of the payer Lakeland pays Orlando for the relocation of the sold 1039
    // only: the tows into Lakeland itself and the relocation of an unsold vehicle to Plant City
    // stay open (Plant City still uses up its number); a payer the vehicle does not stand at pays
    // nothing, its run kept as a process of no check.
    void reimbursementLeavesOutOwnYardAndUnsold()
    {
        REQUIRE_TESTDB(*m_db);
        const int unsold = addTow(1003, 2, m_polk, m_plantCity, 2, "30.00");
        const QStringList before = marks(false);
        const int count = processes();
        const Posted other = post(m_clerk, "REIMBURSE", QString::number(m_orlando), m_plantCity, 700);
        QCOMPARE(other.result, QString());
        QVERIFY(other.process > 0);
        QCOMPARE(other.checks, 0);
        QCOMPARE(processes(), count + 1);
        QCOMPARE(marks(false), before);
        const Posted run = post(m_clerk, "REIMBURSE", QStringLiteral("%1,%2,%3").arg(m_plantCity).arg(m_orlando).arg(m_lakeland), m_lakeland, 700);
        QCOMPARE(run.result, QString());
        QCOMPARE(run.checks, 1);
        QStringList expected = before;
        expected.replace(expected.indexOf(QStringLiteral("1039:-")), QStringLiteral("1039:701"));
        QCOMPARE(marks(false), expected);
        QCOMPARE(value(QStringLiteral("SELECT reimbursment_comment FROM quendrix.pl_inventory_internal WHERE reimbursment_payment_id = %1")
                           .arg(run.process)).toString(),
                 QStringLiteral("Reimbursed by auto payment # %1").arg(run.process));
        // Undone by the wrong kind: no such process; by its own: open again.
        QCOMPARE(undo(m_clerk, "TOWING", run.process), QStringLiteral("There is no such payment process."));
        QCOMPARE(undo(m_clerk, "REIMBURSE", run.process), QString());
        QCOMPARE(marks(false), before);
        dropTow(unsold);
    }

    // Two workstations start the same run: the second waits on the first's pool lock (with a
    // short wait it gives up, leaving nothing), then finds everything paid and pays nothing (a
    // process of no check); the same run started again pays nothing twice; a run killed before its commit leaves
    // nothing, and the next run pays each tow once.
    void concurrentRepeatedAndKilledRuns()
    {
        REQUIRE_TESTDB(*m_db);
        const int count = processes();
        QSqlQuery begin(m_clerk);
        QVERIFY(begin.exec(QStringLiteral("BEGIN")));
        const Posted first = post(m_clerk, "TOWING", towingIds(), 0, 800);
        QCOMPARE(first.result, QString());
        QSqlQuery wait(m_second);
        QVERIFY(wait.exec(QStringLiteral("SET lock_timeout = '200ms'")));
        QVERIFY(post(m_second, "TOWING", towingIds(), 0, 900).result.startsWith(QStringLiteral("failed: ")));
        QVERIFY(wait.exec(QStringLiteral("RESET lock_timeout")));
        QVERIFY(begin.exec(QStringLiteral("COMMIT")));
        const QStringList paid = {"1005:801", "1021:800", "1022:802", "1039:800", "1041:-"};
        QCOMPARE(marks(true), paid);
        for (QSqlDatabase again : {m_second, m_clerk}) {
            const Posted nothing = post(again, "TOWING", towingIds(), 0, 900);
            QCOMPARE(nothing.result, QString());
            QCOMPARE(nothing.checks, 0);
        }
        QCOMPARE(marks(true), paid);
        QCOMPARE(processes(), count + 3);
        QCOMPARE(undo(m_clerk, "TOWING", first.process), QString());

        QSqlDatabase doomed = m_db->openSession(QStringLiteral("doomed"), QStringLiteral("zelto_session_user"), 1, false);
        QSqlQuery killed(doomed);
        QVERIFY(killed.exec(QStringLiteral("BEGIN")));
        QCOMPARE(post(doomed, "TOWING", towingIds(), 0, 800).result, QString());
        QVERIFY(killed.exec(QStringLiteral("SELECT pg_backend_pid()")) && killed.next());
        QVERIFY(m_db->exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(killed.value(0).toInt())));
        doomed.close();
        QCOMPARE(marks(true), openTowing());
        const Posted next = post(m_clerk, "TOWING", towingIds(), 0, 800);
        QCOMPARE(marks(true), paid);
        QCOMPARE(undo(m_clerk, "TOWING", next.process), QString());
    }

    // What the server refuses before it writes anything.
    void refusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("ids");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<QString>("endDate");
        QTest::addColumn<QString>("answer");
        QTest::newRow("kind") << "VENDOR" << "" << qint64(1) << "" << "There is no such kind of payment run.";
        QTest::newRow("ids as SQL") << "TOWING" << "1) or (1=1" << qint64(1) << "" << "The payees must be a list of ids.";
        QTest::newRow("no ids") << "TOWING" << "" << qint64(1) << "" << "The payees must be a list of ids.";
        QTest::newRow("payee twice") << "TOWING" << "%1,%1" << qint64(1) << "" << "A payee is chosen twice.";
        QTest::newRow("check 0") << "TOWING" << "%1" << qint64(0) << ""
                                 << "The starting check number must be a number from 1 to 9999999999.";
        QTest::newRow("checks past ten digits") << "TOWING" << "%1,%2" << qint64(9999999999) << ""
                                                << "The starting check number must be a number from 1 to 9999999999.";
        QTest::newRow("date as ISO") << "TOWING" << "%1" << qint64(1) << "2026-01-31" << "The end date must be a date.";
        QTest::newRow("reimbursement date") << "REIMBURSE" << "%1" << qint64(1) << "31-XYZ-2026" << "The end date must be a date.";
    }
    void refusals()
    {
        REQUIRE_TESTDB(*m_db);
        QFETCH(QString, kind);
        QFETCH(QString, ids);
        QFETCH(qint64, start);
        QFETCH(QString, endDate);
        QFETCH(QString, answer);
        const int count = processes();
        const Posted run = post(m_clerk, kind.toLatin1().constData(), QString(ids).replace(QStringLiteral("%1"), QString::number(m_polk)).replace(QStringLiteral("%2"), QString::number(m_bay)), 0, start, 0,
                                endDate);
        QCOMPARE(run.result, answer);
        QCOMPARE(run.process, 0);
        QCOMPARE(processes(), count);
        QCOMPARE(marks(true), openTowing());
    }

    // Another pool's session lists none of the demo's tows, pays none of them with the demo's
    // companies and yards, and finds no such process to undo (as for an id that exists nowhere);
    // a user whose role hides the run or its undo is refused.
    void anotherPoolAndRights()
    {
        REQUIRE_TESTDB(*m_db);
        const Posted run = post(m_clerk, "TOWING", towingIds(), 0, 600);
        QCOMPARE(run.result, QString());
        const QStringList paid = marks(true);

        QSqlQuery list(m_hostile);
        QVERIFY(list.exec(QStringLiteral("SELECT count(*) FROM pkg_pl_complex_payment.internal_run_items('REIMBURSE', 0, %1, current_date) "
                                         "UNION ALL SELECT count(*) FROM pkg_pl_complex_payment.internal_run_items('TOWING', 0, 0, current_date)")
                              .arg(m_lakeland)));
        while (list.next())
            QCOMPARE(list.value(0).toInt(), 0);
        const int count = processes();
        const Posted towing = post(m_hostile, "TOWING", QStringLiteral("%1,%2,%3").arg(m_polk).arg(m_bay).arg(m_btr), 0, 600, 0,
                                   QStringLiteral("31-DEC-2099"));
        const Posted reimbursement = post(m_hostile, "REIMBURSE", QString::number(m_orlando), m_lakeland, 600);
        QCOMPARE(QStringList({towing.result, reimbursement.result}), QStringList({QString(), QString()}));
        QCOMPARE(QList<int>({towing.checks, reimbursement.checks}), QList<int>({0, 0}));
        // Each a process of the hostile's own pool, of no check.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_adv_vendor_payment WHERE id IN (%1, %2) AND pool_id = %3")
                           .arg(towing.process)
                           .arg(reimbursement.process)
                           .arg(3))
                     .toInt(),
                 2);
        QCOMPARE(processes(), count + 2);
        QCOMPARE(undo(m_hostile, "TOWING", run.process), QStringLiteral("There is no such payment process."));
        QCOMPARE(undo(m_hostile, "TOWING", 900000001), undo(m_hostile, "TOWING", run.process));
        QCOMPARE(marks(true), paid);

        const auto hide = [&](const char *action) {
            return m_db->exec(QStringLiteral("INSERT INTO app_security (appid, userid, form, control, value) VALUES (4, 1, 'frmMain', '%1', 2)")
                                  .arg(QLatin1String(action)));
        };
        QVERIFY(hide("actUndoAdvanceTowerPayment") && hide("actAdvanceReimbursment"));
        QVERIFY(m_db->execAsSession(1, 2, QStringLiteral("restricted"), false,
                                    QStringLiteral("SELECT pkg_pl_complex_payment.undo_internal_run('TOWING', %1)").arg(run.process))
                    .contains(QStringLiteral("not allowed to undo")));
        QVERIFY(m_db->execAsSession(1, 2, QStringLiteral("restricted"), false,
                                    QStringLiteral("SELECT * FROM pkg_pl_complex_payment.pl_post_internal_run('REIMBURSE', '%1', 0, %2, '%3', 1)")
                                        .arg(m_orlando)
                                        .arg(m_lakeland)
                                        .arg(m_yesterday))
                    .contains(QStringLiteral("not allowed to run")));
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM app_security WHERE control IN ('actUndoAdvanceTowerPayment', 'actAdvanceReimbursment')")));
        QCOMPARE(marks(true), paid);
        QCOMPARE(undo(m_clerk, "TOWING", run.process), QString());
    }

    // ---- The windows ----

    // The run window lists the companies with open tows, all selected; a yard filter clears the
    // selection; the footer sums the fees to the cent (10.40 + 10.40 is 20.80); Start refuses an
    // empty selection and an empty check number, previews the checks with the chosen ids in
    // order, asks, and posts the run.
    void runWindow()
    {
        REQUIRE_TESTDB(*m_db);
        // A yard of its own for the two tows: the other network yard.
        const int network = value(QStringLiteral("SELECT id FROM quendrix.pl_location WHERE pool_id = 1 AND name = 'Partner Auction Orlando'")).toInt();
        const int a = addTow(1020, 1, m_polk, network, 3, "10.40");
        const int b = addTow(1038, 1, m_bay, network, 3, "10.40");
        auto dm = clerkModule();
        TfrmAdvanceTowerSelection window(nullptr, dm.get());
        QStringList previews;
        ScriptedInteraction user;
        user.answer(QString(), true);
        window.PreviewChecks = [&previews](const QString &ids, int item, int yard, qint64 start, const QString &endDate) {
            previews << QStringLiteral("%1|%2|%3|%4|%5").arg(ids).arg(item).arg(yard).arg(start).arg(endDate);
        };
        QStringList firstNames, networkNames, yards, yardTitles;
        QString allFooter, networkFooter, networkYard, lastYard;
        int selectedAfterFilter = -1;
        bool posted = false;
        QStringList typedBack;
        ModalWatcher watcher(QMessageBox::Ok);
        RunWhenShown(watcher, window, [&] {
            for (int i = 0; i < 4 && i < window.cmbLocation->count(); ++i)
                yards << window.cmbLocation->itemText(i);
            // Own yards before network yards, a network yard named so; the drop-down a table.
            networkYard = window.cmbLocation->itemText(window.cmbLocation->findData(network));
            lastYard = window.cmbLocation->itemText(window.cmbLocation->count() - 1);
            for (int c = 0; c < window.cmbLocation->model()->columnCount(); ++c)
                yardTitles << window.cmbLocation->model()->headerData(c, Qt::Horizontal).toString();
            firstNames = column(window.adsMaster, "name");
            allFooter = footerOf(window);
            window.cmbLocation->setCurrentIndex(window.cmbLocation->findData(network));
            Q_EMIT window.cmbLocation->activated(window.cmbLocation->currentIndex());
            networkNames = column(window.adsMaster, "name");
            selectedAfterFilter = window.SelectedCount;
            window.gridVendors->selectAll();
            networkFooter = footerOf(window);
            QCoreApplication::processEvents();
            SaveWindowShot(window, "advancetowerselection");
            window.txtCheckNumber->setText(QStringLiteral("500"));
            window.gridVendors->clearSelection();
            QVERIFY(!window.Start());
            for (const int row : {1, 0})
                window.gridVendors->selectionModel()->select(window.gridVendors->model()->index(row, 0),
                                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
            window.txtCheckNumber->clear();
            QVERIFY(!window.Start());
            // The box takes what is typed; what is no check number is refused by name.
            for (const QString &typed : {QStringLiteral("5O0"), QStringLiteral("0"), QStringLiteral("12345678901")}) {
                QTest::keyClicks(window.txtCheckNumber, typed, Qt::NoModifier);
                typedBack << window.txtCheckNumber->text();
                QVERIFY(!window.Start());
                window.txtCheckNumber->clear();
            }
            window.txtCheckNumber->setText(QStringLiteral("500"));
            posted = window.Start();
            QCOMPARE(window.adsMaster->RecordCount(), 0);
            QVERIFY(window.txtCheckNumber->text().isEmpty());
            window.reject();
        });
        window.Execute(1, false);
        QCOMPARE(yards, (QStringList{"@ALL", "@ALL Network Yards", "@ALL Non-Network Yards", "Lakeland Main Yard"}));
        QVERIFY2(networkYard.endsWith(QStringLiteral(" - (Network)")), qPrintable(networkYard));
        QCOMPARE(lastYard, networkYard);
        QCOMPARE(yardTitles, (QStringList{"Yard Name", "Yard Code", "Network", "Yard ID"}));
        QCOMPARE(firstNames, (QStringList{"Bay Area Wreckers", "Bay Towing & Recovery", "Polk County Towing"}));
        QCOMPARE(allFooter, QStringLiteral("Total Selected| 3| 415.80"));
        QCOMPARE(selectedAfterFilter, 0);
        QCOMPARE(networkNames, (QStringList{"Bay Area Wreckers", "Polk County Towing"}));
        QCOMPARE(networkFooter, QStringLiteral("Total Selected| 2| 20.80"));
        const QString notANumber = QStringLiteral("The Starting Check # must be a number of 1 to 10 digits!!!");
        QCOMPARE(user.told(),
                 (QStringList{"You Must Select At Least One Towing Company!!!", "You Must Set Starting Check #!!!", notANumber,
                              notANumber, notANumber}));
        QCOMPARE(typedBack, (QStringList{"5O0", "0", "12345678901"}));
        // Polk (row 1) was chosen before Bay Area (row 0): it gets the first number.
        QCOMPARE(previews, QStringList{QStringLiteral("%1,%2|0|%3|500|%4").arg(m_polk).arg(m_bay).arg(network).arg(FilterDateText(QDate::currentDate().addDays(-1)))});
        QCOMPARE(user.questions(), QStringList{QStringLiteral("Do You Want To Mark Vehicles Paid?")});
        QVERIFY(posted);
        QCOMPARE(value(QStringLiteral("SELECT string_agg(paid_document, ',' ORDER BY id) FROM quendrix.pl_inventory_internal WHERE id IN (%1, %2)")
                           .arg(a)
                           .arg(b))
                     .toString(),
                 QStringLiteral("500,501"));
        QCOMPARE(window.LastChecks, 2);
        QCOMPARE(undo(m_clerk, "TOWING", window.LastProcess), QString());
        dropTow(a);
        dropTow(b);
        QCOMPARE(marks(true), openTowing());
    }

    // The reimbursement window offers the pool's own yards that hold its vehicles, and lists the
    // payee yards of the payer chosen.
    void yardWindow()
    {
        REQUIRE_TESTDB(*m_db);
        auto dm = clerkModule();
        TfrmAdvanceYardSelection window(nullptr, dm.get());
        QStringList yards, payees;
        QString footer;
        ModalWatcher watcher(QMessageBox::Ok);
        RunWhenShown(watcher, window, [&] {
            for (int i = 0; i < window.cmbLocation->count(); ++i)
                yards << window.cmbLocation->itemText(i);
            window.cmbLocation->setCurrentIndex(window.cmbLocation->findData(m_lakeland));
            Q_EMIT window.cmbLocation->activated(window.cmbLocation->currentIndex());
            window.gridVendors->selectAll();
            payees = column(window.adsMaster, "name");
            footer = footerOf(window);
            QCoreApplication::processEvents();
            SaveWindowShot(window, "advanceyardselection");
            window.reject();
        });
        window.Execute(1, false);
        QCOMPARE(yards, (QStringList{"Lakeland Main Yard", "Plant City Yard"}));
        QCOMPARE(payees, QStringList{"Orlando Network Yard"});
        QCOMPARE(footer, QStringLiteral("Total Selected| 1| 60.00"));
    }

    // The undo window lists the towing runs with the current one's vehicles and checks and
    // undoes it after its question; the check printing window prints the run's checks, its
    // check report from the lowest number and its breakdown, and nothing of an undone run.
    void undoAndCheckPrintingWindows()
    {
        REQUIRE_TESTDB(*m_db);
        const Posted run = post(m_clerk, "TOWING", towingIds(), 0, 1200);
        QCOMPARE(run.result, QString());
        auto dm = clerkModule();
        QStringList printed;
        QString checksFooter;
        QStringList cars, checks;
        {
            TfrmTowChecksPrinting window(nullptr, dm.get());
            ScriptedInteraction user;
            user.answer(QString(), true);
            window.RunChecks = [&printed](qint64 id, const QString &number, int mode) {
                printed << QStringLiteral("checks %1 [%2] %3").arg(id).arg(number).arg(mode);
            };
            window.CheckReport = [&printed](qint64 id, qint64 lowest) { printed << QStringLiteral("report %1 %2").arg(id).arg(lowest); };
            window.ChecksBreakdown = [&printed](qint64 id) { printed << QStringLiteral("breakdown %1").arg(id); };
            ModalWatcher watcher(QMessageBox::Ok);
            RunWhenShown(watcher, window, [&] {
                QVERIFY(window.adsMaster->Locate(QStringLiteral("id"), run.process));
                QVERIFY(!window.btnUndo->isVisible());
                window.chkShowCars->setChecked(true);
                window.actCheckReport->trigger();
                QVERIFY(window.chkShowChecks->isChecked());
                window.actChecksBreakdown->trigger();
                window.actPrintChecks->trigger();
                QVERIFY(window.adsChecks->Locate(QStringLiteral("check_num"), QStringLiteral("1201")));
                window.actPreviewCheck->trigger();
                cars = column(window.adsCars, "ctrl_num");
                checks = column(window.adsChecks, "check_num");
                checksFooter = gridFooterCell(window.grdChecksFooter, window.GridChecks, QStringLiteral("check_num")) + u'|' +
                               gridFooterCell(window.grdChecksFooter, window.GridChecks, QStringLiteral("amount"));
                QCoreApplication::processEvents();
                SaveWindowShot(window, "towchecksprinting");
                window.btnOk->click();
            });
            window.Execute(1);
        }
        QCOMPARE(printed, (QStringList{QStringLiteral("report %1 1200").arg(run.process), QStringLiteral("breakdown %1").arg(run.process),
                                       QStringLiteral("checks %1 [ NIL ] 1").arg(run.process),
                                       QStringLiteral("checks %1 [1201] 0").arg(run.process)}));
        QCOMPARE(cars, (QStringList{"1005", "1022", "1021", "1039"}));
        QCOMPARE(checks, (QStringList{"1201", "1202", "1200"}));
        QCOMPARE(checksFooter, QStringLiteral("3|395.00"));

        QStringList asked, processTitles;
        bool undone = false, enabledAfter = true;
        {
            TfrmUndoAdvTowPayment undoWindow(nullptr, dm.get());
            ScriptedInteraction user;
            user.answer(QString(), true);
            ModalWatcher watcher(QMessageBox::Ok);
            RunWhenShown(watcher, undoWindow, [&] {
                QVERIFY(undoWindow.adsMaster->Locate(QStringLiteral("id"), run.process));
                QVERIFY(undoWindow.actUndo->isEnabled());
                QVERIFY(!undoWindow.actPrintFinalInvoice->isVisible() && !undoWindow.actEditChecks->isVisible());
                for (int shown = 0; shown < undoWindow.Grid->horizontalHeader()->count(); ++shown) {
                    const int c = undoWindow.Grid->horizontalHeader()->logicalIndex(shown);
                    if (!undoWindow.Grid->isColumnHidden(c))
                        processTitles << undoWindow.Grid->model()->headerData(c, Qt::Horizontal).toString();
                }
                QCoreApplication::processEvents();
                SaveWindowShot(undoWindow, "undoadvtowpayment");
                undone = undoWindow.UndoPaymentResults();
                QVERIFY(undoWindow.adsMaster->Locate(QStringLiteral("id"), run.process));
                enabledAfter = undoWindow.actUndo->isEnabled();
                undoWindow.reject();
            });
            undoWindow.Execute(1);
            asked = user.questions();
        }
        QVERIFY(undone);
        QVERIFY(!enabledAfter);
        QCOMPARE(processTitles, (QStringList{"Payment Id", "User Id", "Login Name", "User Name", "Start Date", "Undo Date", "Towing"}));
        QCOMPARE(asked, QStringList{QStringLiteral("Do You Really Want To Undo THE RESULTS Of Advance Towing Process (ID: %1)?").arg(run.process)});
        QCOMPARE(marks(true), openTowing());

        TfrmTowChecksPrinting after(nullptr, dm.get());
        QString printEnabled = QStringLiteral("unknown");
        ModalWatcher second(QMessageBox::Ok);
        RunWhenShown(second, after, [&] {
            QVERIFY(after.adsMaster->Locate(QStringLiteral("id"), run.process));
            printEnabled = QStringLiteral("%1 %2 %3").arg(after.actPrintChecks->isEnabled()).arg(after.actCheckReport->isEnabled())
                               .arg(after.actUndo->isEnabled());
            after.reject();
        });
        after.Execute(1);
        QCOMPARE(printEnabled, QStringLiteral("0 0 0"));
    }
};

} // namespace tst_towruns_db

QTEST_MAIN(tst_towruns_db::TestTowRunsDb)
#include "tst_towruns_db.moc"
