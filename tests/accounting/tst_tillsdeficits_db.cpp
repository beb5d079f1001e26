// The cashiers' tills and the Deficits tab against the demo database. Tills move only forward
// (open, closed, accepted) through the server's steps, which check the right, the pool and the
// state: another pool's session and a session without the right change nothing, and a
// session's own statement can only correct an accepted till's date. The Tills Screen lists a
// date's tills with filters by kind and by cashier, colours the closed ones, and closes,
// accepts and prints the current till. The deficits view flags each kind of unsettled vehicle
// and signs its balance; a settled or closed vehicle is not listed (the network sales stay
// listed for the network payments, which tst_network_db reads there). The Deficits tab opens
// empty, offers its sub-filters (the floor plan one only for a pool that takes floor plan
// payments) and opens the floor plan payment editor of the selected vehicle.
#include "accounting/accountingwindows.h"
#include "accounting/carfloorplan.h"
#include "accounting/deficit.h"
#include "accounting/opentills.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/mainwindow/mainwindow.h"
#include "frame/tabs/frameregistry.h"
#include "frame/tabs/seam.h"
#include "accountingrecorder.h"
#include "gridcells.h"
#include "modalwatcher.h"
#include "printingrecorder.h"
#include "scriptedinteraction.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "windowshot.h"

#include <QPushButton>
#include <QHeaderView>
#include <QColor>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <functional>
#include <QTimer>

#include <memory>

namespace tst_tillsdeficits_db {

namespace {

QStringList cells(const TAstaClientDataSet *dataSet, const char *field)
{
    QStringList values;
    const TField *f = dataSet->FindField(QLatin1String(field));
    for (int row = 0; f && row < dataSet->RecordCount(); ++row)
        values << dataSet->CellValue(row, f->Index()).toString();
    return values;
}

QStringList comboItems(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

} // namespace

class TestTillsDeficitsDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    int m_demo = 0;
    int m_other = 0;
    QStringList m_sessions;

    QString text(const QString &sql) { return m_db->value(sql).toString(); }
    qint64 till(const char *user, const char *type, int day = 0)
    {
        return m_db->value(QStringLiteral("SELECT t.id FROM quendrix.pl_till t JOIN quendrix.app_users u ON u.id = t.user_id "
                                          "WHERE t.pool_id = %1 AND u.username = '%2' AND t.type = '%3' "
                                          "AND trunc(t.the_date) = trunc(sysdate()) + %4")
                              .arg(m_demo)
                              .arg(QLatin1String(user), QLatin1String(type))
                              .arg(day))
            .toLongLong();
    }
    QString tillState(qint64 id)
    {
        return text(QStringLiteral("SELECT nvl(closed, 0) || ' ' || (close_date IS NOT NULL) || ' ' || (accepted_date IS NOT NULL) "
                                   "FROM quendrix.pl_till WHERE id = %1")
                        .arg(id));
    }

    // A data module of a clerk's session of the demo pool.
    std::unique_ptr<Dm> dataModule()
    {
        const QString name = QStringLiteral("tills-deficits-%1").arg(m_sessions.size());
        m_sessions << name;
        auto dm = std::make_unique<Dm>(m_db->openSession(name, QStringLiteral("zelto_session_user"), m_demo, false));
        dm->DataAccessEnabled = true;
        TSession session = dm->Session;
        session.PoolId = m_demo;
        session.LoginDomain = QStringLiteral("DEMO");
        session.BuyerDomainId = m_db->value(QStringLiteral("SELECT buyer_domain_id FROM quendrix.pl_pool WHERE id = %1").arg(m_demo)).toInt();
        session.VendorDomainId = m_db->value(QStringLiteral("SELECT vendor_domain_id FROM quendrix.pl_pool WHERE id = %1").arg(m_demo)).toInt();
        dm->SetSession(session);
        return dm;
    }

    static QStringList subFilterCaptions(const TfrmDeficit &list)
    {
        QStringList captions;
        const QList<QAction *> items = list.popSubFilter->actions();
        for (const QAction *item : items)
            if (!item->isSeparator())
                captions << item->text();
        return captions;
    }

    // The demo's deficit stocks (3680 to 3686) the list shows.
    static QString demoStocks(const TfrmDeficit &list)
    {
        QStringList stocks;
        const QStringList all = cells(list.adsMaster, "CTRL_NUM");
        for (const QString &stock : all)
            if (stock.toInt() >= 3680 && stock.toInt() <= 3686)
                stocks << stock;
        return stocks.join(u',');
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>(TestDb::demoTemplate());
        REQUIRE_TESTDB(*m_db);
        m_demo = m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO'")).toInt();
        m_other = m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'DEMOW'")).toInt();
        QVERIFY(m_demo > 0 && m_other > 0);
    }

    void cleanupTestCase()
    {
        for (const QString &name : std::as_const(m_sessions))
            QSqlDatabase::removeDatabase(name);
    }

    // The screen on today: the filters by kind and cashier, each till's actions by its state,
    // the closed tills coloured. Closing under a cashier's filter returns to "All" on the same
    // till; accepting and printing follow; a date without tills offers nothing.
    void tillsScreenStatesAndFilters()
    {
        auto dm = dataModule();
        TfrmOpenTills screen(nullptr, dm.get());
        ScriptedInteraction user;
        user.answer(QString(), true);
        PrintingRecorder prints;
        const qint64 floorPlan = till("clerk", "FLOOR PLAN");
        const qint64 buyer = till("clerk", "BUYER");
        const qint64 accepted = till("blockclerk", "BUYER");
        QStringList filters, cashierRows, afterClose, titles, kinds;
        QString stateTable, filterAfterClose;
        qint64 currentAfterClose = 0;
        QVariant closedColour;
        QStringList emptyFilters;
        bool anyEnabledWhenEmpty = true;
        ModalWatcher watcher;
        RunWhenShown(watcher, screen, [&] {
            filters = comboItems(screen.cmbFilter);
            screen.resize(1200, 480);
            SaveWindowShot(screen, "tillsscreen");
            // The cashier by number, login and name.
            for (int shown = 0; shown < screen.Grid->horizontalHeader()->count(); ++shown) {
                const int column = screen.Grid->horizontalHeader()->logicalIndex(shown);
                if (!screen.Grid->isColumnHidden(column))
                    titles << screen.Grid->model()->headerData(column, Qt::Horizontal).toString();
            }
            // and what a till takes, as the till records it.
            for (int row = 0; row < screen.adsMaster->RecordCount(); ++row)
                kinds << screen.Grid->model()->index(row, screen.Grid->ColumnOfField(QStringLiteral("type"))).data().toString();
            // Each till's actions and editable date by its state.
            QStringList states;
            for (const qint64 id : {till("admin", "VENDOR"), buyer, accepted}) {
                QVERIFY(screen.adsMaster->Locate(QStringLiteral("id"), id));
                screen.adsMaster->afterScroll();
                states << QStringLiteral("%1%2%3%4")
                              .arg(screen.actCloseTill->isEnabled())
                              .arg(screen.actAcceptTill->isEnabled())
                              .arg(screen.actPrintTill->isEnabled())
                              .arg(!screen.adsMaster->FieldByName(QStringLiteral("accepted_date"))->ReadOnly);
                if (id == buyer)
                    closedColour = screen.Grid->model()->data(screen.Grid->model()->index(screen.adsMaster->RecNo() - 1, 0),
                                                              Qt::BackgroundRole);
            }
            stateTable = states.join(u' ');
            // Marcus's tills only; closing one returns the list to "All" on it.
            screen.cmbFilter->setCurrentIndex(filters.indexOf(QStringLiteral("MARCUS DELGADO")));
            screen.cmbFilterChange();
            for (int row = 0; row < screen.adsMaster->RecordCount(); ++row)
                if (!screen.Grid->isRowHidden(row))
                    cashierRows << screen.adsMaster->CellValue(row, screen.adsMaster->FieldByName(QStringLiteral("type"))->Index()).toString();
            QVERIFY(screen.adsMaster->Locate(QStringLiteral("id"), floorPlan));
            screen.actCloseTill->trigger();
            filterAfterClose = screen.cmbFilter->currentText();
            currentAfterClose = screen.adsMaster->FieldByName(QStringLiteral("id"))->AsInteger();
            afterClose = cells(screen.adsMaster, "CLOSED");
            screen.actAcceptTill->trigger();
            screen.actPrintTill->trigger();
            // A date without tills.
            screen.dtpTillDate->setDate(QDate(2001, 2, 3));
            emptyFilters = comboItems(screen.cmbFilter);
            anyEnabledWhenEmpty = screen.actCloseTill->isEnabled() || screen.actAcceptTill->isEnabled() || screen.actPrintTill->isEnabled();
            screen.dtpTillDate->setDate(QDate::currentDate());
            screen.btnOk->click();
        });
        screen.Execute(m_demo);
        QCOMPARE(filters, (QStringList{QStringLiteral("All"), QStringLiteral("Buyer Payments"), QStringLiteral("Floor Plan Payments"),
                                       QStringLiteral("Vendor Payments"), QStringLiteral("EVELYN HARTSFIELD"), QStringLiteral("RITA OKAFOR"),
                                       QStringLiteral("MARCUS DELGADO")}));
        QCOMPARE(titles, (QStringList{QStringLiteral("Till #"), QStringLiteral("User Id"), QStringLiteral("Login Name"), QStringLiteral("User Name"),
                                      QStringLiteral("Payment From:"), QStringLiteral("Till Opened"), QStringLiteral("Closed"),
                                      QStringLiteral("Till Closed "), QStringLiteral("Till Accepted")}));
        kinds.removeDuplicates();
        kinds.sort();
        QCOMPARE(kinds, (QStringList{QStringLiteral("BUYER"), QStringLiteral("FLOOR PLAN"), QStringLiteral("VENDOR")}));
        // open: close and print; closed: accept and print; accepted: print and its date editable.
        QCOMPARE(stateTable, QStringLiteral("1010 0110 0011"));
        QCOMPARE(closedColour.value<QColor>(), TfrmOpenTills::ClosedColor);
        cashierRows.sort();
        QCOMPARE(cashierRows, (QStringList{QStringLiteral("BUYER"), QStringLiteral("BUYER"), QStringLiteral("FLOOR PLAN"),
                                        QStringLiteral("FLOOR PLAN"), QStringLiteral("VENDOR")}));
        QCOMPARE(filterAfterClose, QStringLiteral("All"));
        QCOMPARE(currentAfterClose, floorPlan);
        QCOMPARE(afterClose.size(), 7);
        QCOMPARE(user.questions(),
                 (QStringList{QStringLiteral("Do You Really Want To Close The Current Till?"),
                              QStringLiteral("Do You Really Want To Accept The Current Till?")}));
        QCOMPARE(tillState(floorPlan), QStringLiteral("1 true true"));
        QCOMPARE(prints.asked,
                 QStringList{QStringLiteral("floor plan deposit %1 %2")
                                 .arg(QLocale::c().toString(QDate::currentDate(), QStringLiteral("dd-MMM-yyyy")).toUpper())
                                 .arg(floorPlan)});
        QCOMPARE(emptyFilters, (QStringList{QStringLiteral("All"), QStringLiteral("Buyer Payments"), QStringLiteral("Floor Plan Payments"),
                                            QStringLiteral("Vendor Payments")}));
        QVERIFY(!anyEnabledWhenEmpty);
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'|')));
    }

    // Each step from each state: only open -> closed -> accepted is taken, with the close date
    // set; every other step is refused with its reason and changes nothing. Another pool's
    // session finds no such till, a session whose role hides the action may not, and a
    // session's own statement can neither close nor accept, only correct an accepted date.
    // "Todays Tills..." shows one window for the run: opened again it is the same window, on the
    // sort the user chose by clicking a title.
    void tillsWindowIsKeptBetweenOpenings()
    {
        auto dm = dataModule();
        TFrameRegistry registry;
        RegisterAccountingWindows(registry);
        TfrmMain window;
        registry.BuildMenus(window);
        registry.BindDataModuleMenus(window, dm.get());
        QAction *item = window.findChild<QAction *>(QStringLiteral("actCloseTills"));
        QVERIFY(item);
        QList<TfrmOpenTills *> shown;
        QList<QStringList> logins;
        ModalWatcher watcher;
        watcher.onDialog = [&](QWidget *dialog) {
            auto *tills = qobject_cast<TfrmOpenTills *>(dialog);
            QVERIFY(tills);
            QTimer::singleShot(0, tills, [&, tills] {
                if (shown.isEmpty()) {
                    // Twice: the first click sorts up, the second down.
                    clickGridTitle(tills->Grid, QStringLiteral("user_name"));
                    clickGridTitle(tills->Grid, QStringLiteral("user_name"));
                }
                shown << tills;
                logins << gridColumnValues(tills->Grid, QStringLiteral("user_name"));
                tills->btnOk->click();
            });
        };
        item->trigger();
        item->trigger();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0), shown.at(1));
        QStringList sorted = logins.at(0);
        std::sort(sorted.begin(), sorted.end(), std::greater<QString>());
        QVERIFY(sorted.first() != sorted.last());
        QCOMPARE(logins.at(0), sorted);
        QCOMPARE(logins.at(1), sorted);
    }

    void tillStepsMoveForwardOnly()
    {
        const qint64 open = till("admin", "VENDOR");
        const qint64 closed = till("clerk", "BUYER");
        const qint64 accepted = till("blockclerk", "BUYER");
        QVERIFY(open > 0 && closed > 0 && accepted > 0);
        // The step's answer as a registered session of the pool and user, or the error.
        const auto step = [&](int pool, int user, const char *function, qint64 id, int role = 1) {
            QSqlQuery q(m_db->connection());
            QString answer;
            if (!q.exec(QStringLiteral("SELECT register_session(pg_backend_pid(), %1, 'cashier', %2, 'X', %3, false)")
                            .arg(user)
                            .arg(pool)
                            .arg(role))
                || !q.exec(QStringLiteral("SET ROLE zelto_session_user")))
                answer = q.lastError().text();
            else if (!q.exec(QStringLiteral("SELECT oresult FROM pkg_pl_till.%1(%2)").arg(QLatin1String(function)).arg(id)) || !q.next())
                answer = q.lastError().text();
            else
                answer = q.value(0).toString();
            q.exec(QStringLiteral("RESET ROLE"));
            return answer;
        };

        // Another pool's session, and a role that hides the actions: refused, nothing changes.
        const int watcher = m_db->value(QStringLiteral("INSERT INTO app_roles (appid, role, tabs, is_admin) "
                                                       "VALUES (4, 'Till Watcher', 'Locate', 0) RETURNING id"))
                                .toInt();
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO app_security (appid, userid, form, control, value) "
                                          "SELECT 4, %1, 'frmOpenTills', c, 1 FROM unnest(ARRAY['actCloseTill', 'actAcceptTill']) c")
                               .arg(watcher)));
        struct Refusal
        {
            const char *who;
            int pool;
            int user;
            const char *function;
            qint64 id;
            const char *answer;
        };
        const Refusal refusals[] = {
            {"another pool closes", m_other, 12, "close_till", open, "There is no such till."},
            {"another pool accepts", m_other, 12, "accept_till", closed, "There is no such till."},
            {"no right to close", m_demo, 4, "close_till", open, "You may not close tills."},
            {"no right to accept", m_demo, 4, "accept_till", closed, "You may not accept tills."},
            {"a till of no cashier", m_demo, 4, "close_till", 999999, "There is no such till."},
        };
        for (const Refusal &r : refusals) {
            const bool watching = QByteArray(r.who).startsWith("no right");
            const QString answer = step(r.pool, r.user, r.function, r.id, watching ? watcher : 1);
            QVERIFY2(answer == QLatin1String(r.answer), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(r.who), answer)));
        }
        QCOMPARE(tillState(open), QStringLiteral("0 false false"));
        QCOMPARE(tillState(closed), QStringLiteral("1 true false"));

        // A session's own statements: no close, no accept, no un-accepting; a correction is kept.
        for (const QString &sql : {QStringLiteral("UPDATE quendrix.pl_till SET closed = 1 WHERE id = %1").arg(open),
                                   QStringLiteral("UPDATE quendrix.pl_till SET accepted_date = sysdate() WHERE id = %1").arg(closed),
                                   QStringLiteral("UPDATE quendrix.pl_till SET accepted_date = NULL WHERE id = %1").arg(accepted),
                                   QStringLiteral("DELETE FROM quendrix.pl_till WHERE id = %1").arg(open)})
            QVERIFY2(!m_db->execAsSession(m_demo, 4, QStringLiteral("clerk"), false, sql).isEmpty(), qPrintable(sql));
        QCOMPARE(m_db->execAsSession(m_demo, 4, QStringLiteral("clerk"), false,
                                     QStringLiteral("UPDATE quendrix.pl_till SET accepted_date = trunc(sysdate()) + interval '18 hours' "
                                                    "WHERE id = %1").arg(accepted)),
                 QString());
        QCOMPARE(text(QStringLiteral("SELECT to_char(accepted_date, 'HH24') FROM quendrix.pl_till WHERE id = %1").arg(accepted)),
                 QStringLiteral("18"));

        // The steps from each state.
        struct Step
        {
            const char *function;
            qint64 id;
            const char *answer;
            const char *state;
        };
        const Step steps[] = {
            {"accept_till", open, "This till is not closed yet: close it before accepting it.", "0 false false"},
            {"close_till", open, "", "1 true false"},
            {"close_till", open, "This till is already closed.", "1 true false"},
            {"accept_till", open, "", "1 true true"},
            {"accept_till", open, "This till is already accepted.", "1 true true"},
            {"close_till", accepted, "This till is already closed.", "1 true true"},
        };
        for (const Step &s : steps) {
            const QString what = QStringLiteral("%1 on %2").arg(QLatin1String(s.function)).arg(s.id);
            QVERIFY2(step(m_demo, 4, s.function, s.id) == QLatin1String(s.answer), qPrintable(what));
            QVERIFY2(tillState(s.id) == QLatin1String(s.state), qPrintable(what));
        }
    }

    // The deficit flags and signs of vehicles made for each case, as a clerk's session reads
    // them: what is settled, closed or balanced without a flag is not listed.
    void deficitFlagsAndSigns()
    {
        // The till steps registered this connection as a clerk's session: it writes as the owner again.
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.app_session_identity WHERE pid = pg_backend_pid()")));
        const qint64 floorCompany = m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_company WHERE code = 'FP1'")).toLongLong();
        struct Case
        {
            const char *name;
            QString columns;
            int charges;
            const char *expected; // npu los abandonment return floor-plan proceed final, or "absent"
        };
        const QList<Case> cases = {
            {"return requested", QStringLiteral("return_request_date = sysdate()"), 120,
             "0 0 0 1 0 -120.00 -120.00"},
            {"return the vendor paid", QStringLiteral("return_request_date = sysdate(), vendor_paid_date = sysdate()"), 120, "absent"},
            {"never picked up", QStringLiteral("never_pickedup = 1"), 60, "1 0 0 0 0 -60.00 -60.00"},
            {"abandoned", QStringLiteral("aband_vendor_date = sysdate()"), 0, "0 0 1 0 0 0.00 0.00"},
            {"loss on sale", QStringLiteral("sale_date = sysdate(), bid_paid = 100"), 300,
             "0 1 0 0 0 -200.00 -200.00"},
            {"loss the vendor paid", QStringLiteral("sale_date = sysdate(), bid_paid = 100, vendor_paid_date = sysdate()"), 300, "absent"},
            {"floor plan unpaid", QStringLiteral("sale_date = sysdate(), bid_paid = 900, fp_company_id = %1, fp_amount = 900").arg(floorCompany),
             100, "0 0 0 0 1 800.00 800.00"},
            {"floor plan paid", QStringLiteral("sale_date = sysdate(), bid_paid = 900, fp_company_id = %1, fp_paid_date = sysdate()")
                                    .arg(floorCompany),
             100, "0 0 0 0 0 800.00 800.00"},
            {"owed to the vendor", QStringLiteral("sale_date = sysdate(), bid_paid = 100.01"), 100, "0 0 0 0 0 0.01 0.01"},
            {"owed by the vendor", QStringLiteral("sale_date = sysdate(), bid_paid = 99.99"), 100, "0 1 0 0 0 -0.01 -0.01"},
            {"balanced", QStringLiteral("sale_date = sysdate(), bid_paid = 100"), 100, "absent"},
            {"settled with the vendor", QStringLiteral("sale_date = sysdate(), bid_paid = 900, vendor_paid_date = sysdate()"), 100, "absent"},
            {"closed with a flag", QStringLiteral("never_pickedup = 1, action_pending = 0"), 0, "absent"},
        };
        // One clerk's session reads every case: its reads leave nothing in it for the next.
        QSqlDatabase session = m_db->openSession(QStringLiteral("flags"), QStringLiteral("zelto_session_user"), m_demo, false);
        m_sessions << session.connectionName();
        int stock = 9400;
        for (const Case &c : cases) {
            ++stock;
            const qint64 car = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, action_pending) "
                                                          "VALUES (%1, %2, 1) RETURNING id")
                                               .arg(m_demo)
                                               .arg(stock))
                                   .toLongLong();
            QVERIFY2(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET %1 WHERE id = %2").arg(c.columns).arg(car)),
                     qPrintable(m_db->error()));
            if (c.charges)
                QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, "
                                                  "amount) VALUES (%1, 5, 'Tow', %2)")
                                       .arg(car)
                                       .arg(c.charges)));
            QSqlQuery q(session);
            QVERIFY2(q.exec(QStringLiteral("SELECT npu || ' ' || unpaid_los || ' ' || abandonment || ' ' || return_vehicle || ' ' || "
                                           "unpaid_floor_plan || ' ' || proceed_result || ' ' || final_result "
                                           "FROM quendrix.v_pl_deficit WHERE id = %1")
                                .arg(car)),
                     qPrintable(q.lastError().text()));
            const QString got = q.next() ? q.value(0).toString() : QStringLiteral("absent");
            QVERIFY2(got == QLatin1String(c.expected), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.name), got)));
            // The list's balance is the one the close check and the editors read.
            QVERIFY2(q.exec(QStringLiteral("SELECT count(*) FROM quendrix.v_pl_deficit "
                                           "WHERE id = %1 AND final_result <> quendrix.pl_get_fin_result_current(id)")
                                .arg(car))
                         && q.next() && q.value(0).toInt() == 0,
                     c.name);
        }
        // Another pool's session sees none of them.
        QCOMPARE(m_db->execAsSession(m_other, 12, QStringLiteral("intruder"), false,
                                     QStringLiteral("DO $$ BEGIN IF EXISTS (SELECT 1 FROM quendrix.v_pl_deficit WHERE ctrl_num > 9400 "
                                                    "AND pool_id = %1) THEN RAISE EXCEPTION 'seen'; END IF; END $$")
                                         .arg(m_demo)),
                 QString());
    }

    // The tab opens on "None", empty; each sub-filter lists the demo's vehicle of its kind; a
    // balance of 0 is owed neither way. The floor plan entry comes only for a pool that takes
    // floor plan payments, and its action opens the editor of the selected vehicle.
    void deficitsTabSubFiltersAndFloorPlan()
    {
        const QStringList fixed = {QStringLiteral("None"), QStringLiteral("All"), QStringLiteral("Unpaid Return Cars"),
                                   QStringLiteral("Unpaid NPU Cars"), QStringLiteral("Unpaid Abandonments"), QStringLiteral("Unpaid LOS Cars")};
        const QStringList rest = {QStringLiteral("Money owed to Vendors"), QStringLiteral("Money owed by Vendors"),
                                  QStringLiteral("Unpaid Network Proceed Cars"), QStringLiteral("Unpaid Network LOS Cars")};
        TFrameRegistry registry;
        RegisterAccountingWindows(registry);
        {
            m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET floor_plan_payment = 0 WHERE id = %1").arg(m_demo));
            auto dm = dataModule();
            TfrmDeficit list;
            list.SetDataModule(dm.get());
            ModalWatcher watcher;
            list.FormActivate();
            QVERIFY(list.adsMaster->Active());
            QCOMPARE(list.adsMaster->RecordCount(), 0);
            QCOMPARE(subFilterCaptions(list), fixed + rest);
            // The Action menu opens on this tab's own work: adding and editing, legal hold and the
            // five groups, then the entries every list has.
            {
                QStringList entries;
                for (QAction *entry : list.MainMenu1->actions())
                    if (!entry->isSeparator() && entry->isVisible() && entries.size() < 8)
                        entries << entry->text().remove(QLatin1Char('&'));
                QCOMPARE(entries, (QStringList{QStringLiteral("Add..."), QStringLiteral("Edit..."), QStringLiteral("Legal Hold"),
                                               QStringLiteral("Never Picked Ups"), QStringLiteral("Returns"), QStringLiteral("Abandonments"),
                                               QStringLiteral("Floor Plan Payment"), QStringLiteral("Vendor Billed Date")}));
            }
            // The base's closing of vehicles is shown here, with its hint.
            QVERIFY(list.actMarkComplete->isVisible());
            QCOMPARE(list.actMarkComplete->toolTip(), QStringLiteral("Mark this car as complete"));
            const QList<std::pair<const char *, const char *>> expected = {
                {"Unpaid Return Cars", "3680"}, {"Unpaid NPU Cars", "3681"},          {"Unpaid Abandonments", "3682"},
                {"Unpaid LOS Cars", "3683"},    {"Money owed to Vendors", "3684,3685"}, {"Money owed by Vendors", "3680,3681,3682,3683,3686"},
                {"All", "3680,3681,3682,3683,3684,3685,3686"},
            };
            for (const auto &[caption, stocks] : expected) {
                list.SelectSubFilter(QLatin1String(caption));
                QVERIFY2(demoStocks(list) == QLatin1String(stocks), caption);
            }
            // Of the demo's three network sales one is settled in full: only the proceeds still due
            // and the loss still to pay are unpaid.
            list.SelectSubFilter(QStringLiteral("Unpaid Network LOS Cars"));
            QCOMPARE(cells(list.adsMaster, "CLAIM_NUM").filter(QStringLiteral("NW-")), QStringList{QStringLiteral("NW-24-300203")});
            list.SelectSubFilter(QStringLiteral("Unpaid Network Proceed Cars"));
            QCOMPARE(cells(list.adsMaster, "CLAIM_NUM").filter(QStringLiteral("NW-")), QStringList{QStringLiteral("NW-24-300202")});
            list.SelectSubFilter(QStringLiteral("Money owed by Vendors"));
            list.resize(1200, 640);
            SaveWindowShot(list, "deficitstab");
            QVERIFY(list.LocateCar(m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_inventory WHERE ctrl_num = 3683 AND pool_id = %1")
                                                   .arg(m_demo))
                                       .toLongLong()));
            list.UpdateActions();
            QVERIFY(!list.findChild<QAction *>(QStringLiteral("actEditFloorPlanData"))->isEnabled());
            QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'|')));
        }

        m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET floor_plan_payment = 1 WHERE id = %1").arg(m_demo));
        auto dm = dataModule();
        // The list's floor plan payment opens the real editor; it asks for no other window here.
        AccountingRecorder windows;
        windows.floorPlan = [](const TWindowPlace &place, qint64 inventoryId) {
            return TfrmEditCarFloorPlan(place.Parent, &place.DataModule).Execute(inventoryId, false) == ModalResult::Ok;
        };
        TfrmDeficit list;
        list.SetDataModule(dm.get());
        ModalWatcher watcher;
        QString opened;
        watcher.onDialog = [&opened](QWidget *dialog) {
            if (auto *editor = qobject_cast<TfrmEditCarFloorPlan *>(dialog))
                opened = editor->adsMaster->FieldByName(QStringLiteral("ctrl_num"))->AsString();
            if (auto *modal = qobject_cast<QDialog *>(dialog))
                modal->reject();
        };
        list.FormActivate();
        QCOMPARE(subFilterCaptions(list), fixed + QStringList{QStringLiteral("Unpaid Floor Plan Cars")} + rest);
        list.SelectSubFilter(QStringLiteral("Unpaid Floor Plan Cars"));
        QCOMPARE(demoStocks(list), QStringLiteral("3684"));
        QVERIFY(list.LocateCar(m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_inventory WHERE ctrl_num = 3684 AND pool_id = %1")
                                               .arg(m_demo))
                                   .toLongLong()));
        QAction *floorPlan = list.findChild<QAction *>(QStringLiteral("actEditFloorPlanData"));
        list.UpdateActions();
        QVERIFY(floorPlan->isEnabled());
        floorPlan->trigger();
        QCOMPARE(opened, QStringLiteral("3684"));
        QCOMPARE(windows.asked.size(), 1);
    }

    // An accepted till's date is corrected where it stands, typed into its "Till Accepted"
    // cell; OK stores it. The same typing on a till not yet accepted changes nothing.
    void acceptedDateTypedIntoItsCell_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("corrected");
        QTest::newRow("accepted") << QStringLiteral("blockclerk") << true;
        QTest::newRow("closed") << QStringLiteral("clerk") << false;
    }
    void acceptedDateTypedIntoItsCell()
    {
        QFETCH(QString, user);
        QFETCH(bool, corrected);
        const qint64 id = till(qPrintable(user), "BUYER");
        QVERIFY(id > 0);
        const QString before = text(QStringLiteral("SELECT coalesce(to_char(accepted_date, 'MM/DD/YYYY HH24:MI'), 'none') "
                                                   "FROM quendrix.pl_till WHERE id = %1").arg(id));
        const QString typed = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")) + QStringLiteral(" 06:45");
        auto dm = dataModule();
        TfrmOpenTills screen(nullptr, dm.get());
        ModalWatcher watcher(QMessageBox::Ok);
        bool editable = false;
        RunWhenShown(watcher, screen, [&] {
            screen.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&screen));
            QVERIFY(screen.adsMaster->Locate(QStringLiteral("id"), id));
            editable = typeOverGridCell(screen.Grid, QStringLiteral("accepted_date"), typed);
            screen.btnOk->click();
        });
        screen.Execute(m_demo);
        QCOMPARE(text(QStringLiteral("SELECT coalesce(to_char(accepted_date, 'MM/DD/YYYY HH24:MI'), 'none') FROM quendrix.pl_till "
                                     "WHERE id = %1").arg(id)),
                 corrected ? typed : before);
        QCOMPARE(editable, corrected);
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'|')));
    }
};

} // namespace tst_tillsdeficits_db

QTEST_MAIN(tst_tillsdeficits_db::TestTillsDeficitsDb)
#include "tst_tillsdeficits_db.moc"
