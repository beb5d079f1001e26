// The vehicle views and the Locate tab against the schema with the demo data: an ordinary
// session of a pool reads only its pool's vehicles through the views, the Locate finds run as
// PostgreSQL, and a title date is stored with its comment or not at all.
#include "frame/controls/dbgrid.h"
#include "configurationrecorder.h"
#include "intakerecorder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/tabs/seam.h"
#include "inventory/locate.h"
#include "modalwatcher.h"
#include "partiesrecorder.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "windowshot.h"

#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace tst_vehiclelists_db {

class TestVehicleListsDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    int m_demo = 0;
    int m_west = 0;

    // Runs statements on one connection as an ordinary session of the pool and returns the
    // first value of the last one.
    QVariant asSession(int poolId, const QString &sql)
    {
        QSqlQuery q(m_db->connection());
        const QString steps[] = {
            QStringLiteral("SELECT register_session(pg_backend_pid(), 1, 'clerk', %1, 'X', 1, false)").arg(poolId),
            QStringLiteral("SET ROLE zelto_session_user"),
            sql,
        };
        QVariant result;
        for (const QString &step : steps) {
            if (!q.exec(step)) {
                const QString error = q.lastError().text();
                q.exec(QStringLiteral("RESET ROLE"));
                return QString(QStringLiteral("error: ") + error);
            }
            if (q.next())
                result = q.value(0);
        }
        q.exec(QStringLiteral("RESET ROLE"));
        return result;
    }

    void setPool(Dm &dm, int poolId, const QString &code)
    {
        TSession session = dm.Session;
        session.PoolId = poolId;
        session.LoginDomain = code;
        dm.SetSession(session);
    }

    // The Locate tab of a demo pool's session, found by a claim number, on that vehicle's row
    // with its detail read; false when the vehicle or its detail is missing.
    bool locateClaim(Dm &dm, TfrmLocate &locate, const QString &claim)
    {
        dm.DataAccessEnabled = true;
        setPool(dm, m_demo, QStringLiteral("DEMO"));
        locate.SetDataModule(&dm);
        locate.FormActivate();
        locate.ApplyMenuFilter(103, claim);
        return locate.adsMaster->Locate(QStringLiteral("claim_num"), claim) && locate.adsDetail->Active() && !locate.adsDetail->IsEmpty();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>(TestDb::demoTemplate());
        REQUIRE_TESTDB(*m_db);
        m_demo = m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO'")).toInt();
        m_west = m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'DEMOW'")).toInt();
    }

    void viewsShowASessionOnlyItsPool()
    {
        REQUIRE_TESTDB(*m_db);
        const int demoCars = m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE pool_id = %1").arg(m_demo)).toInt();
        const int westCars = m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE pool_id = %1").arg(m_west)).toInt();
        QVERIFY(demoCars >= 40);
        QVERIFY(westCars >= 10);
        const qint64 westCar = m_db->value(QStringLiteral("SELECT min(id) FROM quendrix.pl_inventory WHERE pool_id = %1").arg(m_west)).toLongLong();
        for (const char *view : {"v_pl_locate", "v_pl_detail"}) {
            const QString all = QStringLiteral("SELECT count(*) FROM quendrix.%1").arg(QLatin1String(view));
            QCOMPARE(asSession(m_demo, all).toInt(), demoCars);
            QCOMPARE(asSession(m_west, all).toInt(), westCars);
            // Another pool's vehicle, asked for by its id, is not there.
            QCOMPARE(asSession(m_demo, all + QStringLiteral(" WHERE id = %1").arg(westCar)).toInt(), 0);
        }
        // Nor are its comments, through the linked vehicles of the comments panel.
        QCOMPARE(asSession(m_demo, QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory_comment c "
                                                  "JOIN quendrix.pl_inventory i ON i.id = c.assignment_id WHERE i.pool_id = %1")
                                       .arg(m_west))
                     .toInt(),
                 0);
    }

    void locateFindsRunOnTheServerAndNarrowOnTheClient()
    {
        REQUIRE_TESTDB(*m_db);
        Dm dm(m_db->connection());
        dm.DataAccessEnabled = true;
        setPool(dm, m_demo, QStringLiteral("DEMO"));
        TfrmLocate locate;
        locate.SetDataModule(&dm);
        locate.FormActivate();
        QCOMPARE(locate.adsMaster->RecordCount(), 0);
        ModalWatcher watcher;

        // Every Ford of the pool, open or closed, by the VIN's maker code.
        locate.ApplyMenuFilter(102, QStringLiteral("1fa"));
        QCOMPARE(watcher.texts, QStringList());
        const int fords = m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE pool_id = %1 "
                                                     "AND vin LIKE '%1FA%'").arg(m_demo)).toInt();
        QVERIFY(fords >= 2);
        QCOMPARE(locate.adsMaster->RecordCount(), fords);

        // Narrowed on the client to the closed ones.
        locate.btnAddFilter->setChecked(true);
        locate.SetFieldFilter(QStringLiteral("ACTION_PENDING"), QStringLiteral("0"), QString(), 1, 1);
        int shown = 0;
        for (int row = 0; row < locate.adsMaster->RecordCount(); ++row)
            shown += locate.gridMain->isRowHidden(row) ? 0 : 1;
        QCOMPARE(shown, m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE pool_id = %1 "
                                                   "AND vin LIKE '%1FA%' AND action_pending = 0").arg(m_demo)).toInt());

        // The finds with conditions of their own run as PostgreSQL.
        locate.btnAddFilter->setChecked(false);
        locate.PromptFilter = [](int kind, const QString &, const QString &, const QString &, TFilterAnswer &answer) {
            if (kind == 3) {
                answer.Value = QStringLiteral("1005");
                answer.Value2 = QStringLiteral("1010");
            }
            return true;
        };
        locate.actFindStockNumbersBetween->trigger();
        QCOMPARE(locate.adsMaster->RecordCount(), 6);
        locate.findChild<QAction *>(QStringLiteral("actFindBuyerUnpaid"))->trigger();
        QVERIFY(locate.adsMaster->RecordCount() > 0);
        // One vehicle for each representative with pending vehicles in the pool.
        locate.findChild<QAction *>(QStringLiteral("actFindAdjustersUnclosed"))->trigger();
        QCOMPARE(locate.adsMaster->RecordCount(),
                 m_db->value(QStringLiteral("SELECT count(DISTINCT adjuster_id) FROM quendrix.pl_inventory WHERE pool_id = %1 "
                                            "AND action_pending > 0").arg(m_demo)).toInt());
        QVERIFY(locate.adsMaster->RecordCount() >= 2);
        QCOMPARE(watcher.texts, QStringList());

        // A check number is digits, or nothing runs.
        locate.PromptFilter = [](int, const QString &, const QString &, const QString &, TFilterAnswer &answer) {
            answer.Value = QStringLiteral("7001') or ('1'='1");
            return true;
        };
        locate.actFindCheck->trigger();
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("A check # is made of digits only.")});
    }

    // What the user sees after a find: the declared columns first, the detail of the current
    // vehicle with its comments below, following the current row. ZELTO_SCREENSHOT names a PNG
    // file to keep the picture.
    void locateShowsTheFoundVehicleWithItsDetail()
    {
        REQUIRE_TESTDB(*m_db);
        Dm dm(m_db->connection());
        dm.DataAccessEnabled = true;
        setPool(dm, m_demo, QStringLiteral("DEMO"));
        TfrmLocate locate;
        locate.SetDataModule(&dm);
        locate.resize(1280, 720);
        locate.show();
        locate.FormActivate();
        locate.ApplyMenuFilter(103, QStringLiteral("GC-890"));
        QVERIFY(locate.adsMaster->RecordCount() >= 5);
        QVERIFY(locate.adsMaster->Locate(QStringLiteral("claim_num"), QStringLiteral("GC-89041")));
        const int first = locate.gridMain->horizontalHeader()->logicalIndex(0);
        QCOMPARE(locate.gridMain->FieldNameAt(first).toUpper(), QStringLiteral("CTRL_NUM"));
        QCOMPARE(locate.gridMain->model()->headerData(first, Qt::Horizontal).toString(), QStringLiteral("Stock #"));
        // The status a user sets with Set Internal Status, titled as on every other vehicle list.
        QCOMPARE(locate.gridMain->model()->headerData(locate.gridMain->ColumnOfField(QStringLiteral("INTERNAL_STATUS")), Qt::Horizontal)
                     .toString(),
                 QStringLiteral("Internal Status"));
        QVERIFY(locate.adsDetail->Active());
        QVERIFY(locate.lblNeedsAttention->isVisibleTo(&locate));
        QVERIFY(locate.memoCmts->toPlainText().startsWith(QLatin1String("ATTENTION : airbags deployed")));
        // The comment's private flag is a check box, not a 1 or a 0.
        const QModelIndex privateCell = locate.gridDetail->model()->index(0, locate.gridDetail->ColumnOfField(QStringLiteral("private")));
        QVERIFY(privateCell.data(Qt::CheckStateRole).isValid());
        QVERIFY(privateCell.data(Qt::DisplayRole).toString().isEmpty());
        const QString shot = qEnvironmentVariable("ZELTO_SCREENSHOT");
        if (!shot.isEmpty())
            QVERIFY(locate.grab().save(shot));

        // The detail follows the row the user clicks at once, and a vehicle changed elsewhere
        // (another window, another desk) shows its new state when the list is read again on the
        // tab's return, without F5: also the first row, whose key the re-read does not change.
        auto *vin = locate.findChild<QLabel *>(QStringLiteral("lblVIN"));
        auto *status = locate.findChild<QLabel *>(QStringLiteral("lblINTERNAL_STATUS"));
        QVERIFY(vin && status);
        const int vinColumn = locate.gridMain->ColumnOfField(QStringLiteral("VIN"));
        for (const int row : {2, 0, 1, 0}) {
            const QRect cell = locate.gridMain->visualRect(locate.gridMain->model()->index(row, vinColumn));
            QTest::mouseClick(locate.gridMain->viewport(), Qt::LeftButton, {}, cell.center());
            QCOMPARE(vin->text(), locate.gridMain->model()->index(row, vinColumn).data().toString());
        }
        // The comments of the vehicle clicked last, read again, keep their captions and hide their keys.
        QCOMPARE(locate.gridDetail->model()->headerData(locate.gridDetail->ColumnOfField(QStringLiteral("added_date")), Qt::Horizontal)
                     .toString(),
                 QStringLiteral("Date"));
        QVERIFY(locate.gridDetail->isColumnHidden(locate.gridDetail->ColumnOfField(QStringLiteral("assignment_id"))));

        const qint64 firstId = locate.adsMaster->FieldByName(QStringLiteral("id"))->AsInteger();
        const int comments = locate.gridDetail->model()->rowCount();
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET internal_status = 'Hold For Seller' WHERE id = %1").arg(firstId)));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_comment (assignment_id, user_id, cmts) "
                                          "SELECT %1, min(id), 'written at another desk' FROM quendrix.app_users")
                               .arg(firstId)));
        locate.FormDeactivate();
        locate.tmrRefreshTimer();
        locate.FormActivate();
        QCOMPARE(locate.adsMaster->FieldByName(QStringLiteral("id"))->AsInteger(), firstId);
        QCOMPARE(status->text(), QStringLiteral("Hold For Seller"));
        // The comments under the list follow as well.
        QCOMPARE(locate.gridDetail->model()->rowCount(), comments + 1);
    }

    // The network twin's panel: its charges, and its proceeds (the sale price less the charges
    // plus the prepaids) only once the vehicle sold, both exact to the cent as " #,##0.00".
    void dovrelPanelShowsExactAmounts_data()
    {
        QTest::addColumn<QString>("amounts"); // bid_paid, pool charges, adv. charges, prepaids
        QTest::addColumn<QString>("charges");
        QTest::addColumn<QString>("proceeds");
        QTest::addColumn<QStringList>("shown"); // the panel's own values: pool and adv. charges, prepaids
        QTest::newRow("not sold") << "0, 185, 240, 0" << " 425.00" << "" << QStringList{"185.00", "240.00", "0.00"};
        QTest::newRow("cents exact") << "1234567.89, 0.10, 0.20, 0.30" << " 0.30" << " 1,234,567.89" << QStringList{"0.10", "0.20", "0.30"};
        QTest::newRow("large amounts") << "9999999999.99, 4444444444.44, 5555555555.55, 0.01" << " 9,999,999,999.99" << " 0.01"
                                       << QStringList{"4,444,444,444.44", "5,555,555,555.55", "0.01"};
        QTest::newRow("loss") << "100, 150.25, 0, 20" << " 150.25" << " -30.25" << QStringList{"150.25", "0.00", "20.00"};
    }

    void dovrelPanelShowsExactAmounts()
    {
        REQUIRE_TESTDB(*m_db);
        QFETCH(QString, amounts);
        QFETCH(QString, charges);
        QFETCH(QString, proceeds);
        const QStringList a = amounts.split(QStringLiteral(", "));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET bid_paid = %1, dovrel_pool_charges = %2, dovrel_adv_charges = %3, "
                                          "dovrel_adv_prepaids = %4 WHERE claim_num = 'SM-24-112080'")
                               .arg(a.at(0), a.at(1), a.at(2), a.at(3))));
        Dm dm(m_db->connection());
        TfrmLocate locate;
        QVERIFY(locateClaim(dm, locate, QStringLiteral("SM-24-112080")));
        QVERIFY(!locate.pnlDovrel->isHidden());
        QCOMPARE(locate.txtDovrelTotalCharges->text(), charges);
        QCOMPARE(locate.txtDovrelProceed->text(), proceeds);
        QFETCH(QStringList, shown);
        QStringList values;
        for (const char *name : {"lblDOVREL_POOL_CHARGES", "lblDOVREL_ADV_CHARGES", "lblDOVREL_ADV_PREPAIDS"}) {
            const auto *value = locate.pnlDovrel->findChild<QLabel *>(QLatin1String(name));
            values << (value ? value->text() : QStringLiteral("(missing)"));
        }
        QCOMPARE(values, shown);
        locate.resize(1280, 720);
        SaveWindowShot(locate, "dovrel_panel");
    }

    // The detail panel's amounts read as the grids show amounts: grouped, two decimals, exact
    // (a float detour would lose the cents of the largest); a value the vehicle lacks stays empty,
    // but for the sale amount, which the detail reads as 0 until there is one. The proceeds part
    // shows the vehicle's charges, its prepaids and its result.
    void detailPanelShowsAmountsInTheMoneyFormat_data()
    {
        QTest::addColumn<QString>("amounts"); // acv, minimum_bid, bid_paid
        QTest::addColumn<QStringList>("shown");
        // Total charges, auction charges, advance charges, prepaids, result: the vehicle has an
        // auction charge of 125.50, an advance charge of 1,000.25 and 200 of them prepaid.
        QTest::addColumn<QStringList>("proceeds");
        QTest::newRow("whole dollars") << "9800, 7500.5, 4250" << QStringList{"9,800.00", "7,500.50", "4,250.00"}
                                       << QStringList{"1,125.75", "125.50", "1,000.25", "200.00", "3,324.25"};
        QTest::newRow("cents exact") << "1234567.89, 0.1, 9999999999.99" << QStringList{"1,234,567.89", "0.10", "9,999,999,999.99"}
                                     << QStringList{"1,125.75", "125.50", "1,000.25", "200.00", "9,999,999,074.24"};
        QTest::newRow("none") << "null, null, null" << QStringList{"", "", "0.00"}
                              << QStringList{"1,125.75", "125.50", "1,000.25", "200.00", "-925.75"};
    }

    void detailPanelShowsAmountsInTheMoneyFormat()
    {
        REQUIRE_TESTDB(*m_db);
        QFETCH(QString, amounts);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, proceeds);
        const QStringList a = amounts.split(QStringLiteral(", "));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET acv = %1, minimum_bid = %2, bid_paid = %3 "
                                          "WHERE claim_num = 'SM-24-111020'")
                               .arg(a.at(0), a.at(1), a.at(2))));
        const QString car = m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_inventory WHERE claim_num = 'SM-24-111020'")).toString();
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_inventory_charges WHERE inventory_id = %1; "
                                          "DELETE FROM quendrix.pl_vendor_payment WHERE inventory_id = %1; "
                                          "INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount) "
                                          "VALUES (%1, 6, 'Storage', 125.50), (%1, 5, 'Tow', 1000.25); "
                                          "INSERT INTO quendrix.pl_vendor_payment (pool_id, inventory_id, type, incoming, amount) "
                                          "SELECT pool_id, id, 2, 1, 200 FROM quendrix.pl_inventory WHERE id = %1")
                               .arg(car)));
        const qint64 zone = m_db->value(QStringLiteral("SELECT min(Z.id) FROM quendrix.pl_zone Z JOIN quendrix.pl_inventory I "
                                                       "ON I.pool_id = Z.pool_id WHERE I.id = %1").arg(car)).toLongLong();
        QVERIFY(zone > 0);
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET title_state_sent_date = '2026-03-04', zone_id = %1 WHERE id = %2")
                               .arg(zone)
                               .arg(car)));
        Dm dm(m_db->connection());
        TfrmLocate locate;
        QVERIFY(locateClaim(dm, locate, QStringLiteral("SM-24-111020")));
        const auto label = [&locate](const char *name) {
            const QList<QLabel *> found = locate.findChildren<QLabel *>(QLatin1String(name));
            return found.isEmpty() ? QStringLiteral("(missing)") : found.first()->text();
        };
        QCOMPARE(label("lblACV"), shown.at(0));
        QCOMPARE(label("lblMINIMUM_BID"), shown.at(1));
        // "Sale Amt:" of the car and "Sale Amount:" of the proceeds alike.
        const QList<QLabel *> sale = locate.findChildren<QLabel *>(QStringLiteral("lblBID_PAID"));
        QCOMPARE(sale.size(), 2);
        for (const QLabel *each : sale)
            QCOMPARE(each->text(), shown.at(2));
        QStringList figures;
        for (const char *name : {"lblTOTAL_CHARGES", "lblPOOL_CHARGES", "lblADV_CHARGES", "lblADV_CHARGES_PAID", "lblPROCEED_RESULT"})
            figures << label(name);
        QCOMPARE(figures, proceeds);
        // The title's way out and the pickup place's zone and route show beside them.
        QCOMPARE(label("lblTITLE_STATE_SENT_DATE"), QStringLiteral("03/04/2026"));
        QCOMPARE(label("lblZONE_NAME"), m_db->value(QStringLiteral("SELECT name FROM quendrix.pl_zone WHERE id = %1").arg(zone)).toString());
        SaveWindowShot(locate, "detail_amounts");
    }

    // The detail panel's captions open the editors of what they show, with the ids of the
    // current vehicle: its yard, vendor company, office and representative (each in the editor of
    // its entity type), the pickup place by its home phone, the buyer company with the bidder in
    // focus and the bidder. An editor's OK reads the row again; without a buyer the buyer
    // captions lead nowhere.
    void detailCaptionsOpenTheEditorsOfWhatTheyShow()
    {
        REQUIRE_TESTDB(*m_db);
        const qint64 id = m_db->value(QStringLiteral("SELECT min(id) FROM quendrix.pl_inventory WHERE pool_id = %1 AND "
                                                     "claim_num = 'SM-24-110342'").arg(m_demo)).toLongLong();
        QVERIFY(id > 0);
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET business_location = 0, phone_home = '(863) "
                                          "555-0177', location_name = 'Before' WHERE id = %1").arg(id)));
        const QString expected =
            m_db->value(QStringLiteral("SELECT concat_ws('|', 'yard ' || i.location_id, 'vendor ' || f.company_id, "
                                       "'orgbox ' || i.filing_id || ' type ' || f.type || ' of ' || f.company_id, "
                                       "'orgbox ' || i.adjuster_id || ' type ' || a.type || ' of ' || f.company_id, "
                                       "'address (863) 555-0177 home', 'buyer ' || b.company_id || ' bidder ' || i.buyer_id, "
                                       "'bidder ' || i.buyer_id || ' of ' || b.company_id) FROM quendrix.pl_inventory i "
                                       "JOIN quendrix.pl_orgbox f ON f.id = i.filing_id JOIN quendrix.pl_orgbox a ON "
                                       "a.id = i.adjuster_id JOIN quendrix.pl_orgbox b ON b.id = i.buyer_id WHERE i.id = %1")
                            .arg(id)).toString();
        QVERIFY(!expected.isEmpty());

        // The editors stand in for the real ones until the test ends, however it ends. The
        // intake subsystem's address book (in the same list, in turn) runs its OK and answers OK:
        // it changed the pickup place there.
        PartiesRecorder parties;
        ConfigurationRecorder yards;
        yards.whileAsked = [&parties](const QString &request) { parties.asked << request; };
        IntakeRecorder addressBook;
        addressBook.addressBookOk = true;
        addressBook.whileAsked = [this, id, &parties](const QString &request) {
            parties.asked << request;
            m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET location_name = 'After' WHERE id = %1").arg(id));
        };
        const QStringList &calls = parties.asked;

        Dm dm(m_db->connection());
        TfrmLocate locate;
        QVERIFY(locateClaim(dm, locate, QStringLiteral("SM-24-110342")));
        QVERIFY(locate.adsMaster->Locate(QStringLiteral("id"), id));
        QVERIFY(locate.adsDetail->Active());
        const auto click = [&locate](const char *caption) {
            auto *label = locate.findChild<QLabel *>(QLatin1String(caption));
            if (!label)
                return false;
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QCoreApplication::sendEvent(label, &press);
            QCoreApplication::sendEvent(label, &release);
            return true;
        };
        const char *captions[] = {"capPOOL_LOCATION", "capVENDOR_NAME", "capFILING_ENTITY_NAME", "capADJUSTER_NAME",
                                  "lblBUSINESS_OR_RESIDENTIAL", "capCOMPANY_NAME", "capBUYER_NAME"};
        for (const char *caption : captions)
            QVERIFY2(click(caption), caption);
        QCOMPARE(calls.join(u'|'), expected);
        QCOMPARE(locate.adsDetail->FieldByName(QStringLiteral("location_name"))->AsString(), QStringLiteral("After"));

        // Not sold: the buyer captions lead nowhere.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET buyer_id = NULL WHERE id = %1").arg(id)));
        locate.RefreshEditedRecord();
        QVERIFY(!locate.actEditBuyer->isEnabled() && !locate.actEditBidder->isEnabled());
        QVERIFY(locate.actEditVendor->isEnabled() && locate.actEditAddress->isEnabled());
    }

    // A vehicle deleted from a list by a session of its pool leaves its deletion event: the
    // event is written in the delete's own transaction, where the database knows the row was
    // the session's to delete.
    void deletedVehicleLeavesItsEvent()
    {
        REQUIRE_TESTDB(*m_db);
        const qint64 id = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, make, action_pending) "
                                                     "VALUES (%1, 990001, 'Ford', 1) RETURNING id")
                                          .arg(m_demo))
                              .toLongLong();
        QVERIFY(id > 0);
        Dm dm(m_db->openSession(QStringLiteral("list_delete"), QStringLiteral("zelto_session_user"), m_demo, false));
        dm.DataAccessEnabled = true;
        setPool(dm, m_demo, QStringLiteral("DEMO"));
        TfrmLocate locate;
        locate.SetDataModule(&dm);
        locate.actDelete->setVisible(true);
        locate.FormActivate();
        locate.ApplyMenuFilter(101, QStringLiteral("990001"));
        QCOMPARE(locate.adsMaster->RecordCount(), 1);
        locate.UpdateActions();
        QVERIFY(locate.actDelete->isEnabled());
        ModalWatcher yes(QMessageBox::Yes);
        locate.actDelete->trigger();
        QCOMPARE(yes.texts, QStringList{QStringLiteral("Do you really want to Delete this Record?")});
        QCOMPARE(locate.adsMaster->RecordCount(), 0);
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toInt(), 0);
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_exception_event WHERE event_type = 'DELETE_CAR' "
                                            "AND object_id = %1").arg(id))
                     .toInt(),
                 1);
    }

    void titleSentDateAndCommentLandTogether()
    {
        REQUIRE_TESTDB(*m_db);
        Dm dm(m_db->connection());
        dm.DataAccessEnabled = true;
        setPool(dm, m_demo, QStringLiteral("DEMO"));
        TfrmLocate locate;
        locate.SetDataModule(&dm);
        locate.FormActivate();
        locate.ApplyMenuFilter(103, QStringLiteral("GC-89096"));
        QCOMPARE(locate.adsMaster->RecordCount(), 1);
        const qint64 id = locate.adsMaster->FieldByName(QStringLiteral("id"))->AsInteger();
        const QString before = m_db->value(QStringLiteral("SELECT title_buyer_sent_date::text FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toString();
        QVERIFY(!before.isEmpty());
        locate.gridMain->selectRow(0);
        locate.PromptTwoValues = [](int kind, const QString &, const QString &, const QString &, const QString &,
                                    const QString &, TFilterAnswer &answer) {
            if (kind != 9)
                return false;
            answer.Value = QStringLiteral("05-JAN-2026");
            answer.Value2 = QStringLiteral("Sent by courier");
            return true;
        };
        locate.UpdateActions();
        locate.actMarkTitleSent->trigger();
        // A date already set stays; the comment is added, private.
        QCOMPARE(m_db->value(QStringLiteral("SELECT title_buyer_sent_date::text FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toString(),
                 before);
        QCOMPARE(m_db->value(QStringLiteral("SELECT private FROM quendrix.pl_inventory_comment WHERE assignment_id = %1 "
                                            "AND cmts = 'Sent by courier'").arg(id)).toInt(),
                 1);

        // A comment that cannot be stored takes the date back with it.
        const qint64 other = m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_inventory WHERE claim_num = 'GC-89101'")).toLongLong();
        locate.ApplyMenuFilter(103, QStringLiteral("GC-89101"));
        locate.gridMain->selectRow(0);
        locate.PromptTwoValues = [](int, const QString &, const QString &, const QString &, const QString &, const QString &,
                                    TFilterAnswer &answer) {
            answer.Value = QStringLiteral("05-JAN-2026");
            answer.Value2 = QString(5000, QLatin1Char('x'));
            return true;
        };
        ModalWatcher watcher;
        locate.UpdateActions();
        locate.actMarkTitleSent->trigger();
        QCOMPARE(watcher.texts.size(), 1);
        QVERIFY(m_db->value(QStringLiteral("SELECT title_buyer_sent_date FROM quendrix.pl_inventory WHERE id = %1").arg(other)).isNull());
    }
};

} // namespace tst_vehiclelists_db

QTEST_MAIN(tst_vehiclelists_db::TestVehicleListsDb)
#include "tst_vehiclelists_db.moc"
