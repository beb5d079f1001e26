// Network vehicles against the schema: vehicles of the west pool handed to DEMO (and one handed
// to a third pool), seen through the Network tab as a real session of DEMO, and the network
// package's release and pickup marks, also as hostile sessions of the origin and a third pool.
#include "accountingrecorder.h"
#include "clicktab.h"
#include "configurationrecorder.h"
#include "inventoryrecorder.h"
#include "intakerecorder.h"
#include "auctions/auctionservices.h"
#include "auctions/dovrel.h"
#include "auctions/editcardestpool.h"
#include "auctions/networkcarspayment.h"
#include "auctions/sellnetworkvehicle.h"
#include "frame/bases/childcardata.h"
#include "frame/tabs/seam.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/radiogroup.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/mainwindow/mainwindow.h"
#include "intake/pickedup.h"
#include "modalwatcher.h"
#include "partiesrecorder.h"
#include "printingrecorder.h"
#include "scriptedinteraction.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "windowshot.h"

#include <QAction>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QComboBox>
#include <QHeaderView>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <memory>

namespace tst_network_db {

class TestNetworkDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    int m_demo = 0;
    int m_west = 0;
    int m_third = 0;
    int m_buyer = 0;
    QString m_demoStages;
    QString m_demoYards;

    // The sale dialog on a vehicle, its questions and messages recorded, Yes to every question
    // the test does not answer otherwise.
    struct SaleRun
    {
        ScriptedInteraction user;
        SaleRun() { user.answer(QString(), true); }
        QStringList asked() const
        {
            QStringList questions;
            for (qsizetype i = 0; i < user.asked.size(); ++i)
                if (user.asked.at(i).startsWith(QLatin1String("ask ")))
                    questions << user.texts.at(i);
            return questions;
        }
        QStringList told() const { return user.told(); }
    };
    std::unique_ptr<TfrmSellAsNetworkVehicle> saleDialog(OfflineDataModule<SqlConnection> &dm, qint64 id, SaleRun &,
                                                         QWidget *parent = nullptr)
    {
        auto dialog = std::make_unique<TfrmSellAsNetworkVehicle>(&dm, parent);
        dialog->Key = id;
        dialog->PrepareData();
        dialog->LoadData();
        // The test's own network sale (the demo has one too).
        for (int i = 0; i < dialog->cmbSaleLine->count(); ++i)
            if (dialog->cmbSaleLine->itemData(i).toList().value(0).toInt() == 99180)
                dialog->cmbSaleLine->setCurrentIndex(i);
        dialog->cmbBuyer->setCurrentIndex(dialog->cmbBuyer->findData(m_buyer));
        return dialog;
    }
    QString sold(int id)
    {
        return m_db->value(QStringLiteral("SELECT coalesce(to_char(I.sale_date, 'YYYY-MM-DD'), '-') || '/' || coalesce(I.bid_paid::text, '-') || '/' || "
                                          "(SELECT count(*) FROM quendrix.pl_auction_inventory AI WHERE AI.inventory_id = I.id AND AI.is_sold = 1) || '/' || "
                                          "(SELECT count(*) FROM quendrix.pl_vendor_payment P WHERE P.inventory_id = I.id AND P.type = 11) "
                                          "FROM quendrix.pl_inventory I WHERE I.id = %1").arg(id)).toString();
    }

    // The list as a clerk of DEMO on a session of the database's own rights.
    std::unique_ptr<OfflineDataModule<SqlConnection>> dataModule(const QString &name)
    {
        auto dm = std::make_unique<OfflineDataModule<SqlConnection>>(
            m_db->openSession(name, QStringLiteral("zelto_session_user"), m_demo, false));
        dm->DataAccessEnabled = true;
        TSession session = dm->Session;
        session.PoolId = m_demo;
        session.LoginDomain = QStringLiteral("DEMO");
        session.BuyerDomainId = m_db->value(QStringLiteral("SELECT buyer_domain_id FROM quendrix.pl_pool WHERE id = %1").arg(m_demo)).toInt();
        session.UserId = 7;
        dm->SetSession(session);
        return dm;
    }
    static QStringList cells(const TAstaClientDataSet *dataSet, const char *field)
    {
        QStringList values;
        const int column = dataSet->FieldByName(QLatin1String(field))->Index();
        for (int row = 0; row < dataSet->RecordCount(); ++row)
            values << TField::ValueText(dataSet->CellValue(row, column));
        return values;
    }
    static QLabel *label(QWidget &window, const char *text)
    {
        const QList<QLabel *> labels = window.findChildren<QLabel *>();
        const auto it = std::find_if(labels.cbegin(), labels.cend(), [text](const QLabel *l) { return l->text() == QLatin1String(text); });
        return it == labels.cend() ? nullptr : *it;
    }
    // The user chooses an entry of a drop-down list.
    // The column shown first, left to right.
    static int firstShownColumn(const QTableView *grid)
    {
        for (int visual = 0; visual < grid->horizontalHeader()->count(); ++visual)
            if (!grid->isColumnHidden(grid->horizontalHeader()->logicalIndex(visual)))
                return visual;
        return -1;
    }
    static void pick(QComboBox &box, const QString &text)
    {
        const int index = box.findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        box.setCurrentIndex(index);
        Q_EMIT box.activated(index);
    }
    // A call of the editor's server routine by a session of pool, and the refusal it must get.
    struct Refusal
    {
        const char *what;
        int pool;
        int car;
        QString changed;
        QStringList values;
        QString error;
    };
    void expectRefused(const QList<Refusal> &cases)
    {
        for (const Refusal &c : cases) {
            const QString error = asSession(c.pool, updateCall(c.car, c.changed, c.values));
            QVERIFY2(error.contains(c.error), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.what), error)));
        }
    }
    // How many rows a reading function of the network package gives each reader of a vehicle.
    struct Reader
    {
        const char *who;
        int pool;
        int car;
        int rows;
    };
    // The pool's reading session, opened when first asked for and kept: its reads leave nothing
    // in the session for the next.
    QSqlDatabase reader(int pool)
    {
        return m_db->keptSession(QStringLiteral("reader-%1").arg(pool), QStringLiteral("zelto_session_user"), pool, false);
    }
    void expectRows(const QString &function, const QList<Reader> &readers)
    {
        for (const Reader &r : readers) {
            QSqlQuery q(reader(r.pool));
            QVERIFY2(q.exec(QStringLiteral("SELECT count(*) FROM pkg_pl_dovrel.%1(%2)").arg(function).arg(r.car)) && q.next(),
                     qPrintable(q.lastError().text()));
            QVERIFY2(q.value(0).toInt() == r.rows, r.who);
        }
    }
    QString asSession(int poolId, const QString &sql) { return m_db->execAsSession(poolId, 7, QStringLiteral("clerk"), false, sql); }
    // The editor's server routine called directly with the named fields set (every other one
    // empty); what a hostile client could send.
    static QString updateCall(int car, const QString &changed, const QStringList &values)
    {
        QStringList args = {QStringLiteral("icarid => %1").arg(car), QStringLiteral("ichanged => '%1'").arg(changed)};
        args += values;
        for (const char *param : {"iyear", "imake", "imodel", "icolor", "ivin", "ialtstocknum", "iclaimnum", "iinsured", "iclaimant",
                                  "imileage", "iprimarydamage", "ikeys", "ioperable", "iacv", "iminimumbid", "ititlenum", "ifilingid",
                                  "iadjusterid"})
            if (!std::any_of(values.cbegin(), values.cend(), [param](const QString &v) { return v.startsWith(QLatin1String(param) + u' '); }))
                args << QStringLiteral("%1 => NULL").arg(QLatin1String(param));
        return QStringLiteral("SELECT pkg_pl_dovrel.update_network_car(%1)").arg(args.join(QStringLiteral(", ")));
    }
    QString carText(int id, const QString &columns)
    {
        return m_db->value(QStringLiteral("SELECT concat_ws('|', %1) FROM quendrix.pl_inventory WHERE id = %2").arg(columns).arg(id)).toString();
    }
    int history(int id)
    {
        return m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_translog WHERE inventory_id = %1").arg(id)).toInt();
    }
    int comments(int id)
    {
        return m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory_comment WHERE assignment_id = %1").arg(id)).toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>(TestDb::demoTemplate());
        REQUIRE_TESTDB(*m_db);
        m_demo = m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO'")).toInt();
        m_west = m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'DEMOW'")).toInt();
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_pool (id, code, name) VALUES (9170, 'NET3', 'Third Pool')")));
        // The demo's network vehicles as the lakeland pool's Network tab sees them, by stage
        // (N not accepted, A accepted, R released, D dispatched, P picked up, L with a local copy).
        {
            QSqlDatabase session = m_db->openSession(QStringLiteral("demo-stages"), QStringLiteral("zelto_session_user"), m_demo, false);
            QSqlQuery q(session);
            QVERIFY2(q.exec(QStringLiteral(
                         "SELECT string_agg(claim_num || '=' || CASE WHEN accepted_date IS NULL THEN 'N' WHEN release_date IS NULL THEN 'A' "
                         "WHEN dispatch_date IS NULL THEN 'R' WHEN pickup_date IS NULL THEN 'D' WHEN local_ctrl_num IS NULL THEN 'P' "
                         "ELSE 'L' END, ',' ORDER BY claim_num) FROM quendrix.v_pl_dovrel WHERE dovrel_pool_id = %1").arg(m_demo))
                         && q.next(),
                     qPrintable(q.lastError().text()));
            m_demoStages = q.value(0).toString();
            // The yards its unlocked assignment may be moved to.
            QVERIFY2(q.exec(QStringLiteral("SELECT v.dovrel_locked || ':' || string_agg(y.name || '=' || y.offered, ',' ORDER BY y.name) "
                                           "FROM quendrix.v_pl_dovrel v, pkg_pl_dovrel.network_yards(v.id) y "
                                           "WHERE v.claim_num = 'GC-89231' AND v.dovrel_pool_id = %1 GROUP BY v.dovrel_locked").arg(m_demo))
                         && q.next(),
                     qPrintable(q.lastError().text()));
            m_demoYards = q.value(0).toString();
        }
        // The demo's own network vehicles stay out of the lists this test counts.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET dovrel_pool_id = NULL WHERE dovrel_pool_id IS NOT NULL")));
        m_third = 9170;
        // Vehicles of the west pool at each stage; 8806 and 8807 have a local copy in DEMO, 8807
        // without its pickup date; 8808 is handed to the third pool.
        QVERIFY2(m_db->exec(QStringLiteral(
                     "INSERT INTO quendrix.pl_inventory (id, pool_id, ctrl_num, year, make, model, dovrel_pool_id, dovrel_locked, "
                     "  accepted_date, release_date, dispatch_date, pickup_date) VALUES "
                     "(8801, %1, 88001, 2018, 'Ford', 'Focus', %2, 1, NULL, NULL, NULL, NULL), "
                     "(8802, %1, 88002, 2018, 'Ford', 'Fusion', %2, 1, sysdate(), NULL, NULL, NULL), "
                     "(8803, %1, 88003, 2019, 'Kia', 'Rio', %2, 1, sysdate(), sysdate(), NULL, NULL), "
                     "(8804, %1, 88004, 2019, 'Kia', 'Soul', %2, 1, sysdate(), sysdate(), sysdate(), NULL), "
                     "(8805, %1, 88005, 2020, 'Mazda', '3', %2, 1, sysdate(), sysdate(), sysdate(), sysdate()), "
                     "(8806, %1, 88006, 2020, 'Mazda', '6', %2, 1, sysdate(), sysdate(), sysdate(), sysdate()), "
                     "(8807, %1, 88007, 2021, 'Jeep', 'Compass', %2, 1, sysdate(), sysdate(), sysdate(), NULL), "
                     "(8808, %1, 88008, 2021, 'Jeep', 'Renegade', %3, 1, sysdate(), NULL, NULL, NULL)")
                              .arg(m_west)
                              .arg(m_demo)
                              .arg(m_third)),
                 qPrintable(m_db->error()));
        QVERIFY2(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory (id, pool_id, ctrl_num, year, make, model, dovrel_inventory_id) "
                                           "VALUES (8816, %1, 88106, 2020, 'Mazda', '6', 8806), (8817, %1, 88107, 2021, 'Jeep', 'Compass', 8807)")
                                .arg(m_demo)),
                 qPrintable(m_db->error()));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET dovrel_inventory_id = id + 10 WHERE id IN (8806, 8807)")));
        // A network-sale auction of DEMO with one sale line, vehicles of DEMO on its network yard
        // (advance charges 200, network advance charges prepaid 50), and the network buyer.
        const int networkYard = m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_location WHERE pool_id = %1 AND network_pool > 0 "
                                                           "ORDER BY id LIMIT 1").arg(m_demo)).toInt();
        QVERIFY(networkYard > 0);
        m_buyer = m_db->value(QStringLiteral("SELECT o.id FROM quendrix.vw_pl_buyer_orgbox o JOIN quendrix.pl_pool p ON p.id = %1 "
                                             "AND o.domain_id = p.buyer_domain_id WHERE o.company_type_id = 2 ORDER BY o.id LIMIT 1").arg(m_demo)).toInt();
        QVERIFY(m_buyer > 0);
        QVERIFY2(m_db->exec(QStringLiteral(
                     "INSERT INTO quendrix.pl_auction (id, pool_id, code, the_date, type) VALUES (99180, %1, 'NET-S', trunc(sysdate()) - 2, 'NETWORK SALE');"
                     "INSERT INTO quendrix.pl_sale_line (id, pool_id, name) VALUES (99180, %1, 'NET');"
                     "INSERT INTO quendrix.pl_auction_sale_line (auction_id, sale_line_id) VALUES (99180, 99180);"
                     "INSERT INTO quendrix.pl_inventory (id, pool_id, ctrl_num, year, make, model, location_id) "
                     "SELECT v, %1, v * 10, 2017, 'Toyota', 'Camry', %2 FROM unnest(ARRAY[8830, 8831, 8832]) v;"
                     "INSERT INTO quendrix.pl_inventory_charges (inventory_id, amount, charge_type_id, charge_name) "
                     "SELECT v, 200, 5, 'Advance tow' FROM unnest(ARRAY[8830, 8831, 8832]) v;"
                     "INSERT INTO quendrix.pl_vendor_payment (inventory_id, pool_id, incoming, amount, type) "
                     "SELECT v, %1, 1, 50, 12 FROM unnest(ARRAY[8830, 8831, 8832]) v;")
                              .arg(m_demo)
                              .arg(networkYard)),
                 qPrintable(m_db->error()));
        // Vehicles sold through the network, to settle: results -125.50, 0 and 250.25.
        QVERIFY2(m_db->exec(QStringLiteral(
                     "INSERT INTO quendrix.pl_inventory (id, pool_id, ctrl_num, alt_stock_num, year, make, model, auction_id, sale_date, bid_paid) VALUES "
                     "(8840, %1, 88040, 'ALT-40', 2016, 'Nissan', 'Altima', 99180, trunc(sysdate()) - 2, 874.50), "
                     "(8841, %1, 88041, 'ALT-41', 2016, 'Nissan', 'Sentra', 99180, trunc(sysdate()) - 2, 1000), "
                     "(8842, %1, 88042, 'ALT-42', 2016, 'Nissan', 'Rogue', 99180, trunc(sysdate()) - 2, 1250.25);"
                     "INSERT INTO quendrix.pl_inventory_charges (inventory_id, amount, charge_type_id, charge_name) "
                     "SELECT v, 1000, 5, 'Advance tow' FROM unnest(ARRAY[8840, 8841, 8842]) v;")
                              .arg(m_demo)),
                 qPrintable(m_db->error()));
    }

    // The demo shows the lakeland pool a network vehicle at every stage, a yard of the west pool
    // to move its unlocked assignment to, and its network sales settled, with proceeds due and
    // with a loss to pay.
    void demoHasNetworkVehiclesAtEveryStage()
    {
        QCOMPARE(m_demoStages, QStringLiteral("GC-89231=N,NW-24-300101=A,NW-24-300102=R,NW-24-300103=D,NW-24-300104=L,SM-24-109877=P"));
        QCOMPARE(m_demoYards, QStringLiteral("0:Brandon Yard=1,Tampa Yard=0"));
        QSqlDatabase session = m_db->openSession(QStringLiteral("demo-deficit"), QStringLiteral("zelto_session_user"), m_demo, false);
        QSqlQuery q(session);
        QVERIFY2(q.exec(QStringLiteral("SELECT string_agg(claim_num || '=' || network_proceed_result || '/' || network_final_result, ',' "
                                       "ORDER BY claim_num) FROM quendrix.v_pl_deficit WHERE pool_id = %1 AND claim_num LIKE 'NW-%'")
                            .arg(m_demo))
                     && q.next(),
                 qPrintable(q.lastError().text()));
        QCOMPARE(q.value(0).toString(), QStringLiteral("NW-24-300201=0.00/0.00,NW-24-300202=1475.00/1475.00,NW-24-300203=-225.50/-225.50"));
    }

    // The view keeps each session to the network vehicles of its own pool, received or handed over.
    void viewSeesOnlyTheSessionsNetworkVehicles()
    {
        struct Case
        {
            const char *who;
            int pool;
            QString expected;
        };
        const QList<Case> cases = {{"destination", m_demo, QStringLiteral("8801,8802,8803,8804,8805,8806,8807")},
                                   {"origin", m_west, QStringLiteral("8801,8802,8803,8804,8805,8806,8807,8808")},
                                   {"third pool", m_third, QStringLiteral("8808")},
                                   {"a pool of no network", 9999, QString()}};
        for (const Case &c : cases) {
            QSqlDatabase session = m_db->openSession(QStringLiteral("view-%1").arg(c.pool), QStringLiteral("zelto_session_user"), c.pool, false);
            QVERIFY2(session.isOpen(), c.who);
            QSqlQuery q(session);
            QVERIFY2(q.exec(QStringLiteral("SELECT coalesce(string_agg(id::text, ',' ORDER BY id), '') FROM quendrix.v_pl_dovrel")) && q.next(),
                     qPrintable(q.lastError().text()));
            QCOMPARE(q.value(0).toString(), c.expected);
            // The table itself stays closed: the west pool's rows are not seen directly.
            QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE id = 8801")) && q.next());
            QCOMPARE(q.value(0).toInt(), c.pool == m_west ? 1 : 0);
        }
    }

    // The tab lists DEMO's network vehicles only; the local-copy filters need all four dates.
    void tabListsThisPoolsVehiclesBySubFilter()
    {
        auto dm = dataModule(QStringLiteral("tab"));
        TfrmDovrel list;
        list.SetDataModule(dm.get());
        ModalWatcher watcher;
        list.FormActivate();
        QVERIFY2(list.adsMaster->Active(), qPrintable(watcher.texts.join(u'|')));
        QCOMPARE(cells(list.adsMaster, "ID").join(u','), QStringLiteral("8801,8802,8803,8804,8805,8806,8807"));
        QCOMPARE(cells(list.adsMaster, "ORIGIN_POOL_CODE").first(), QStringLiteral("DEMOW"));
        const QList<QPair<const char *, QString>> filters = {
            {"Not Accepted", QStringLiteral("8801")},     {"Accepted", QStringLiteral("8802")},
            {"Released", QStringLiteral("8803")},         {"Dispatched", QStringLiteral("8804,8807")},
            {"Picked Up", QStringLiteral("8805,8806")},   {"Has No Local Copy", QStringLiteral("8805")},
            {"Has Local Copy", QStringLiteral("8806")},
        };
        for (const auto &[caption, ids] : filters) {
            list.SelectSubFilter(QLatin1String(caption));
            QCOMPARE(cells(list.adsMaster, "ID").join(u','), ids);
        }
        list.SelectSubFilter(QStringLiteral("Has Local Copy"));
        QCOMPARE(cells(list.adsMaster, "LOCAL_CTRL_NUM"), QStringList{QStringLiteral("88106")});
        list.resize(1100, 600);
        SaveWindowShot(list, "networktab");
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'|')));
    }

    // "Mark Car Released..." marks and clears the date, each time with its comment; the row is
    // read again.
    void markReleasedBothWays()
    {
        auto dm = dataModule(QStringLiteral("release"));
        TfrmDovrel list;
        list.SetDataModule(dm.get());
        ScriptedInteraction user;
        user.answerOnce(QStringLiteral("Please enter comment"), QStringLiteral("keys with the gate"));
        user.answerOnce(QStringLiteral("Please enter comment"), QString());
        const QStringList &captions = user.titles;
        ModalWatcher watcher;
        list.FormActivate();
        QVERIFY(list.LocateCar(8802));
        list.MarkReleased();
        QVERIFY(!m_db->value(QStringLiteral("SELECT release_date FROM quendrix.pl_inventory WHERE id = 8802")).isNull());
        QVERIFY(!list.adsMaster->FieldByName(QStringLiteral("RELEASE_DATE"))->Value().isNull());
        list.MarkReleased();
        QVERIFY(m_db->value(QStringLiteral("SELECT release_date FROM quendrix.pl_inventory WHERE id = 8802")).isNull());
        QCOMPARE(captions, (QStringList{"Mark Car As Released", "UnMark Car As Released"}));
        QSqlQuery q(m_db->connection());
        QVERIFY(q.exec(QStringLiteral("SELECT cmts, user_id FROM quendrix.pl_inventory_comment WHERE assignment_id = 8802 ORDER BY id")));
        QStringList texts;
        while (q.next())
            texts << q.value(0).toString();
        QCOMPARE(texts, (QStringList{"Car Released : keys with the gate", "Car Released : "}));
        // Cancelling the comment changes nothing.
        user.answerOnce(QStringLiteral("Please enter comment"), QVariant());
        list.MarkReleased();
        QCOMPARE(comments(8802), 2);
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'|')));
    }

    // "Mark Car Picked Up..." opens the pickup dialog on another pool's vehicle: Cancel stores
    // nothing; OK stores today's date, the digital odometer, the actual mileage, no keys and the
    // typed mileage through the package; the list is not re-read.
    void markPickedUpThroughThePickupDialog()
    {
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET pickup_date = NULL, keys = 1, mileage_current = NULL, "
                                          "odometer_type = NULL, mileage_actual = 0 WHERE id = 8804")));
        const auto stored = [this] {
            return m_db->value(QStringLiteral("SELECT concat_ws(':', coalesce((pickup_date = current_date)::text, '-'), keys, "
                                              "coalesce(odometer_type, '-'), mileage_actual, coalesce(mileage_current, '-')) "
                                              "FROM quendrix.pl_inventory WHERE id = 8804")).toString();
        };
        IntakeRecorder intake;
        intake.pickedUp = [](const TWindowPlace &place, qint64 inventoryId, bool keys) {
            return TfrmPickedUp::MarkNetworkPickedUp(&place.DataModule, inventoryId, keys, place.Parent);
        };
        auto dm = dataModule(QStringLiteral("pickup"));
        TfrmDovrel list;
        list.SetDataModule(dm.get());
        ModalWatcher watcher;
        QString caption;
        bool ok = false;
        watcher.onDialog = [&](QWidget *dialog) {
            auto *pickup = qobject_cast<TfrmPickedUp *>(dialog);
            if (!pickup)
                return;
            caption = pickup->windowTitle();
            if (!ok) {
                pickup->btnCancel->click();
                return;
            }
            SaveWindowShot(*pickup, "network-pickup-car");
            auto *mileage = pickup->findChild<QLineEdit *>(QStringLiteral("txtMileage"));
            QVERIFY(mileage);
            mileage->setText(QStringLiteral("48210"));
            Q_EMIT mileage->editingFinished();
            pickup->btnOk->click();
        };
        list.FormActivate();
        QVERIFY(list.LocateCar(8804));
        QVERIFY(list.actMarkPickedUp->isEnabled());
        list.actMarkPickedUp->trigger();
        QCOMPARE(caption, QStringLiteral("Pickup Car"));
        QCOMPARE(stored(), QStringLiteral("-:1:-:0:-"));
        ok = true;
        list.actMarkPickedUp->trigger();
        QCOMPARE(stored(), QStringLiteral("true:0:Digital:1:48210"));
        QVERIFY(list.adsMaster->FieldByName(QStringLiteral("PICKUP_DATE"))->Value().isNull());
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'|')));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET pickup_date = NULL WHERE id = 8804")));
    }

    // Only the destination may mark: the origin and a third pool are refused and nothing changes.
    void hostileSessionsAreRefused()
    {
        struct Case
        {
            const char *who;
            int pool;
            int car;
        };
        const QList<Case> cases = {{"origin", m_west, 8803}, {"third pool", m_third, 8803}, {"destination of another car", m_demo, 8808}};
        for (const Case &c : cases) {
            const int before = comments(c.car);
            const QString released = asSession(c.pool, QStringLiteral("SELECT pkg_pl_dovrel.mark_released(%1, 0, 'x')").arg(c.car));
            QVERIFY2(released.contains(QLatin1String("not a network vehicle handed to this auction")), c.who);
            const QString picked = asSession(c.pool, QStringLiteral("SELECT pkg_pl_dovrel.mark_picked_up(%1, NULL, NULL, NULL, 0, 0, 0, 0, 0)").arg(c.car));
            QVERIFY2(picked.contains(QLatin1String("not a network vehicle handed to this auction")), c.who);
            QCOMPARE(comments(c.car), before);
        }
        QVERIFY(!m_db->value(QStringLiteral("SELECT release_date FROM quendrix.pl_inventory WHERE id = 8803")).isNull());
        QVERIFY(!m_db->value(QStringLiteral("SELECT accepted_date FROM quendrix.pl_inventory WHERE id = 8808")).isNull());
        // The package's inner helpers are not callable by a session at all.
        QVERIFY(asSession(m_demo, QStringLiteral("SELECT pkg_pl_dovrel.add_comment(8801, 'x')")).contains(QLatin1String("permission denied")));
    }

    // The editor's local copy: created with the pool's next stock number and the photo names,
    // synchronised (both ready for sale), photo names copied back only after a file copy that
    // worked, and deleted again.
    void localCopyCreateSyncPhotosDelete()
    {
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET picture1 = 'front.jpg', picture2 = 'rear.jpg', "
                                          "vin = '1HGCM82633A004352', readyforsale = 0 WHERE id = 8805")));
        auto dm = dataModule(QStringLiteral("editor"));
        TfrmEditCarDestPool editor(dm.get());
        ScriptedInteraction user;
        user.answer(QString(), true);
        bool copyWorks = true;
        QList<QList<qint64>> copies;
        editor.CopyFiles = [&](qint64 from, qint64 to, bool photos) {
            copies << QList<qint64>{from, to, photos ? 1 : 0};
            return copyWorks;
        };
        editor.Key = 8805;
        editor.PrepareData();
        editor.LoadData();
        QVERIFY(editor.btnCreateLocalCar->isEnabled());
        QVERIFY(!editor.btnSyncLocalCopy->isEnabled());
        const qint64 nextStock = m_db->value(QStringLiteral("SELECT ctrl_num + 1 FROM quendrix.pl_pool WHERE id = %1").arg(m_demo)).toLongLong();

        editor.CreateLocalCar();
        QVERIFY2(user.told().isEmpty(), qPrintable(user.told().join(u'|')));
        const qint64 local = editor.LocalId();
        QVERIFY(local > 0);
        QVERIFY(!editor.btnCreateLocalCar->isEnabled());
        QVERIFY(editor.btnDeleteLocalCar->isEnabled());
        QSqlQuery q(m_db->connection());
        QVERIFY(q.exec(QStringLiteral("SELECT pool_id, ctrl_num, dovrel_inventory_id, vin, picture1, picture2 FROM quendrix.pl_inventory "
                                      "WHERE id = %1").arg(local)) && q.next());
        QCOMPARE(q.value(0).toInt(), m_demo);
        QVERIFY(q.value(1).toLongLong() >= nextStock);
        QCOMPARE(q.value(2).toLongLong(), 8805);
        QCOMPARE(q.value(3).toString(), QStringLiteral("1HGCM82633A004352"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("front.jpg"));
        QCOMPARE(editor.txtLocalCtrlNum->text(), q.value(1).toString());
        // "Open Local Car" shows the copy beside this editor, which stays usable; closing this
        // editor closes that one too.
        {
            InventoryRecorder seams;
            editor.btnOpenLocalCar->click();
            QCOMPARE(seams.asked, QStringList{QStringLiteral("shown car %1").arg(local)});
            QVERIFY(seams.shownCar.isVisible());
            Q_EMIT editor.finished(0);
            QVERIFY(!seams.shownCar.isVisible());
        }
        editor.PageControl->setCurrentWidget(editor.tshNetwork);
        SaveWindowShot(editor, "editcardestpool");

        editor.SyncLocalCopy();
        QCOMPARE(m_db->value(QStringLiteral("SELECT sum(readyforsale) FROM quendrix.pl_inventory WHERE id IN (8805, %1)").arg(local)).toInt(), 2);
        QCOMPARE(copies.last(), (QList<qint64>{8805, local, 0}));

        // The copy's photos go back to the original: every name, empty ones too.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET picture1 = 'local1.jpg', picture2 = NULL WHERE id = %1").arg(local)));
        copyWorks = false;
        editor.CopyPhotos(false);
        QCOMPARE(m_db->value(QStringLiteral("SELECT picture1 FROM quendrix.pl_inventory WHERE id = 8805")).toString(), QStringLiteral("front.jpg"));
        QVERIFY(!user.told().isEmpty());
        copyWorks = true;
        editor.CopyPhotos(false);
        QCOMPARE(copies.last(), (QList<qint64>{local, 8805, 1}));
        QCOMPARE(m_db->value(QStringLiteral("SELECT picture1 FROM quendrix.pl_inventory WHERE id = 8805")).toString(), QStringLiteral("local1.jpg"));
        QVERIFY(m_db->value(QStringLiteral("SELECT picture2 FROM quendrix.pl_inventory WHERE id = 8805")).isNull());

        // A copy that is in an auction stays, with the reason.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction (id, pool_id, code, the_date, type) "
                                          "VALUES (99170, %1, 'NET-X', trunc(sysdate()) + 3, 'Regular')").arg(m_demo)));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, run_number, seq_order) "
                                          "VALUES (99170, %1, 'A001', 1)").arg(local)));
        user.clear();
        editor.DeleteLocalCar();
        QCOMPARE(user.told(),
                 QStringList{
                     QStringLiteral("Cannot delete a local copy of this Network Car!\r\n\r\nThe local copy is in an auction.")});
        QCOMPARE(editor.LocalId(), local);
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_auction_inventory WHERE auction_id = 99170")));
        user.clear();
        editor.DeleteLocalCar();
        QVERIFY2(user.told().isEmpty(), qPrintable(user.told().join(u'|')));
        QCOMPARE(editor.LocalId(), 0);
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE id = %1").arg(local)).toInt(), 0);
        QVERIFY(editor.btnCreateLocalCar->isEnabled());
    }

    // An unlocked network vehicle gets no copy; the local-copy buttons say there is none.
    void unlockedVehicleGetsNoCopy()
    {
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET dovrel_locked = 0 WHERE id = 8803")));
        auto dm = dataModule(QStringLiteral("unlocked"));
        TfrmEditCarDestPool editor(dm.get());
        ScriptedInteraction user;
        user.answer(QString(), true);
        editor.Key = 8803;
        editor.PrepareData();
        editor.LoadData();
        QVERIFY(!editor.btnCreateLocalCar->isEnabled());
        editor.CreateLocalCar();
        QCOMPARE(user.told(), QStringList{QStringLiteral("Cannot create a local copy of this Network Car!")});
        QVERIFY(m_db->value(QStringLiteral("SELECT dovrel_inventory_id FROM quendrix.pl_inventory WHERE id = 8803")).isNull());
        user.clear();
        editor.btnLocalComments->setEnabled(true);
        editor.btnLocalComments->click();
        QCOMPARE(user.told(), QStringList{QStringLiteral("There is no local copy of this Network car!")});
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET dovrel_locked = 1 WHERE id = 8803")));
    }

    // The editor writes what the destination changed, and only that: a field changed meanwhile
    // by someone else keeps its value; the change lands in the vehicle's history with the
    // destination's user. The representative picker (its "Rep?" button off on this page) sets an
    // office and representative of the network's vendors.
    void editorWritesTheDestinationsChanges()
    {
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET color = 'WHITE', claim_num = 'GC-1', filing_id = 1, "
                                          "adjuster_id = 2 WHERE id = 8804")));
        PrintingRecorder printing;
        IntakeRecorder intake;
        intake.representative = TRepresentativeChoice{0, 4, 3};
        auto dm = dataModule(QStringLiteral("edit"));
        TfrmEditCarDestPool editor(dm.get());
        ScriptedInteraction user;
        editor.Key = 8804;
        editor.PrepareData();
        editor.LoadData();
        // The vendor's, office's and representative's button is off, as their boxes are.
        QVERIFY(!editor.btnRepresentative->isEnabled());
        const auto type = [&editor](const char *name, const QString &text) {
            auto *box = editor.findChild<TDBEdit *>(QLatin1String(name));
            QVERIFY2(box && !box->isReadOnly(), name);
            box->setText(text);
            Q_EMIT box->editingFinished();
        };
        type("txtColor", QStringLiteral("DARK BLUE"));
        type("txtClaimNum", QString());
        type("txtACV", QStringLiteral("7250.5"));
        editor.chkKeys->setChecked(true);
        for (const char *shown : {"txtCtrlNum", "txtOriginPool", "txtReleaseDate"})
            QVERIFY2(editor.findChild<TDBEdit *>(QLatin1String(shown))->isReadOnly(), shown);
        QVERIFY(!editor.findChild<TDBEdit *>(QStringLiteral("txtVendor"))->isEnabled());
        editor.ChooseRepresentative();
        // The picker opens on the vehicle's own representative, made for this run.
        QCOMPARE(printing.asked + intake.asked, QStringList{"representative 2"});
        QVERIFY2(user.told().isEmpty(), qPrintable(user.told().join(u'|')));
        QCOMPARE(editor.findChild<TDBEdit *>(QStringLiteral("txtOffice"))->text(), QStringLiteral("Gulf Coast - Miami Office"));
        QCOMPARE(editor.findChild<TDBEdit *>(QStringLiteral("txtAdjuster"))->text(), QStringLiteral("Owen Castellanos"));
        editor.resize(820, 520);
        SaveWindowShot(editor, "editcardestpool_main");
        // Someone of the origin changes the make meanwhile.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET make = 'KIA MOTORS' WHERE id = 8804")));
        const int before = history(8804);
        editor.PostAll();
        QVERIFY2(user.told().isEmpty(), qPrintable(user.told().join(u'|')));
        QCOMPARE(carText(8804, QStringLiteral("color, coalesce(claim_num, '-'), acv, keys, make, model, filing_id, adjuster_id")),
                 QStringLiteral("DARK BLUE|-|7250.50|1|KIA MOTORS|Soul|3|4"));
        QCOMPARE(history(8804), before + 1);
        // Filed with the vehicle's own pool, by the destination's user (the session's user 1, 'u').
        QCOMPARE(m_db->value(QStringLiteral("SELECT userid || '/' || username || '/' || pool_id FROM quendrix.pl_translog "
                                            "WHERE inventory_id = 8804 ORDER BY id DESC LIMIT 1")).toString(),
                 QStringLiteral("1/u/%1").arg(m_west));
        // Nothing changed: nothing is written.
        editor.adsMaster->Close();
        editor.adsMaster->Open();
        editor.adsMaster->Edit();
        editor.PostAll();
        QCOMPARE(history(8804), before + 1);
    }

    // Only the destination may change its network vehicle, and only the editor's fields; an
    // office must be one of a vendor of the network's domains, and the representative of that
    // vendor. Every refusal leaves the vehicle as it was.
    void editRefusedToOthersAndOutsideVendors()
    {
        QVERIFY2(m_db->exec(QStringLiteral(
                     "INSERT INTO quendrix.pl_domain (id, name, company_code, state) VALUES (9171, 'Far Vendors', 'FV', 'GA');"
                     "INSERT INTO quendrix.pl_company (id, domain_id, code, name, is_vendor) VALUES (9171, 9171, 'FAR', 'Far Insurance', 1);"
                     "INSERT INTO quendrix.pl_orgbox (id, company_id, type, name) VALUES (9171, 9171, 1, 'Far - Atlanta Office'), "
                     "(9172, 9171, 3, 'Far Representative');"
                     "UPDATE quendrix.pl_inventory SET make = 'Kia', filing_id = 1, adjuster_id = 2 WHERE id = 8803")),
                 qPrintable(m_db->error()));
        const QString notHanded = QStringLiteral("not a network vehicle handed to this auction");
        const QList<Refusal> cases = {
            {"the origin", m_west, 8803, QStringLiteral("MAKE"), {QStringLiteral("imake => 'X'")}, notHanded},
            {"a third pool", m_third, 8803, QStringLiteral("MAKE"), {QStringLiteral("imake => 'X'")}, notHanded},
            {"destination of another car", m_demo, 8808, QStringLiteral("MAKE"), {QStringLiteral("imake => 'X'")}, notHanded},
            {"a field the editor does not change", m_demo, 8803, QStringLiteral("MAKE,DOVREL_POOL_ID"), {QStringLiteral("imake => 'X'")},
             QStringLiteral("cannot be changed here")},
            {"an office of a vendor outside the network", m_demo, 8803, QStringLiteral("FILING_ID,ADJUSTER_ID"),
             {QStringLiteral("ifilingid => 9171"), QStringLiteral("iadjusterid => 9172")}, QStringLiteral("not one of a vendor of this network")},
            {"no office", m_demo, 8803, QStringLiteral("FILING_ID"), {}, QStringLiteral("not one of a vendor of this network")},
            {"a representative of another vendor", m_demo, 8803, QStringLiteral("ADJUSTER_ID"), {QStringLiteral("iadjusterid => 4")},
             QStringLiteral("representative is not one of the office's vendor")},
            {"a representative outside the network", m_demo, 8803, QStringLiteral("ADJUSTER_ID"), {QStringLiteral("iadjusterid => 9172")},
             QStringLiteral("representative is not one of the office's vendor")},
        };
        expectRefused(cases);
        QCOMPARE(carText(8803, QStringLiteral("make, filing_id, adjuster_id")), QStringLiteral("Kia|1|2"));
        QCOMPARE(carText(8808, QStringLiteral("make")), QStringLiteral("Jeep"));
        // The same call as the destination, with an office of the network's vendors, lands.
        QCOMPARE(asSession(m_demo, updateCall(8803, QStringLiteral("MAKE,FILING_ID,ADJUSTER_ID"),
                                              {QStringLiteral("imake => 'KIA'"), QStringLiteral("ifilingid => 3"),
                                               QStringLiteral("iadjusterid => 4")})),
                 QString());
        QCOMPARE(carText(8803, QStringLiteral("make, filing_id, adjuster_id")), QStringLiteral("KIA|3|4"));

        // The editor keeps a refused edit on screen and says why.
        auto dm = dataModule(QStringLiteral("refused"));
        TfrmEditCarDestPool editor(dm.get());
        editor.Key = 8803;
        editor.PrepareData();
        editor.LoadData();
        editor.SetRepresentative(9172, 9171);
        QVERIFY_THROWS_EXCEPTION(std::exception, editor.PostAll());
        QVERIFY(editor.adsMaster->isEditing());
        QCOMPARE(carText(8803, QStringLiteral("filing_id")), QStringLiteral("3"));
    }

    // The Network tab's detail panel shows the received vehicle through the network package; the
    // package gives the row to the pools at either end and to no other.
    void detailPanelShowsTheNetworkVehicle()
    {
        auto dm = dataModule(QStringLiteral("detail"));
        TfrmDovrel list;
        list.SetDataModule(dm.get());
        ModalWatcher watcher;
        list.FormActivate();
        QVERIFY(list.LocateCar(8805));
        QVERIFY(list.adsDetail->Active() && !list.adsDetail->IsEmpty());
        QCOMPARE(list.adsDetail->FieldByName(QStringLiteral("ctrl_num"))->AsString(), QStringLiteral("88005"));
        // Its captions open no editor of the other pool's parties: they only beep.
        ConfigurationRecorder yards;
        PartiesRecorder parties;
        const QStringList &edited = yards.asked;
        QVERIFY(list.LocateCar(8805));
        for (QAction *link : {list.actEditYard, list.actEditVendor, list.actEditOffice, list.actEditAdjuster, list.actEditBuyer,
                              list.actEditBidder, list.actBuyerPayment})
            link->trigger();
        QVERIFY2(edited.isEmpty(), qPrintable(edited.join(u'|')));
        QVERIFY2(parties.asked.isEmpty(), qPrintable(parties.asked.join(u'|')));
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'|')));
        expectRows(QStringLiteral("network_detail"), {{"destination", m_demo, 8805, 1}, {"origin", m_west, 8805, 1},
                                                      {"third pool", m_third, 8805, 0}, {"destination of another car", m_demo, 8808, 0},
                                                      {"an ordinary vehicle", m_demo, 8830, 0}});
    }

    // The local-copy routines belong to the destination alone.
    void localCopyRoutinesRefuseOtherPools()
    {
        const QStringList calls = {QStringLiteral("SELECT * FROM pkg_pl_dovrel.create_dovrel_car(%1)"),
                                   QStringLiteral("SELECT * FROM pkg_pl_dovrel.delete_dovrel_car(%1)"),
                                   QStringLiteral("SELECT pkg_pl_dovrel.sync_dovrel_car(%1)"),
                                   QStringLiteral("SELECT pkg_pl_dovrel.copy_photo_names(%1, 0)")};
        for (const int pool : {m_west, m_third})
            for (const QString &call : calls) {
                const QString error = asSession(pool, call.arg(8806));
                QVERIFY2(error.contains(QLatin1String("not a network vehicle handed to this auction")), qPrintable(call));
            }
        QCOMPARE(m_db->value(QStringLiteral("SELECT dovrel_inventory_id FROM quendrix.pl_inventory WHERE id = 8806")).toInt(), 8816);
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE id = 8816")).toInt(), 1);
    }

    // Buyer paid 1,000 + prepaid 50 - advance 200: proceeds of 850 settle it (no question about
    // the result), and the sale and its proceeds row are written together.
    void sellWithProceedsThatSettle()
    {
        auto dm = dataModule(QStringLiteral("sell"));
        // The main window the sale runs under.
        TfrmMain frame;
        frame.BindDataModule(dm.get());
        SaleRun run;
        auto dialog = saleDialog(*dm, 8830, run, &frame);
        QVERIFY(dialog->cmbSaleLine->currentText().contains(QLatin1String("NET-S")));
        QVERIFY(dialog->cmbBuyer->currentIndex() >= 0);
        // The buyer's and the fee plan's lists show their columns.
        QCOMPARE(dialog->cmbBuyer->model()->columnCount(), 8);
        QCOMPARE(dialog->cmbBuyer->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("COMPANY_NAME"));
        QStringList planTitles;
        for (int column = 0; column < dialog->cmbVFP->model()->columnCount(); ++column)
            planTitles << dialog->cmbVFP->model()->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(planTitles, (QStringList{"Name", "Code", "Order", "Active", "Start Date", "End Date", "Notes"}));
        QVERIFY(dialog->memVFPComments->isReadOnly());
        dialog->edtBidPaid->setText(QStringLiteral("1000"));
        dialog->edtProceedAmount->setText(QStringLiteral("850"));
        dialog->edtProceedCheckNum->setText(QStringLiteral("12A"));
        QVERIFY(!dialog->CheckProceedCheckNum());
        QCOMPARE(run.told(), QStringList{QStringLiteral("Wrong Proceed From Network Pool Check Number \"12A\"!!!")});
        run.user.clear();
        dialog->edtProceedCheckNum->setText(QStringLiteral("4411"));
        QVERIFY(dialog->Result().isZero());
        SaveWindowShot(*dialog, "sellnetworkvehicle");
        dialog->SellClick();
        QCOMPARE(
            run.asked(),
            QStringList{QStringLiteral("You are about to SELL this car As Network Vehicle.\r\nDo You Really Want to Proceed?")});
        QCOMPARE(run.told(), QStringList{QStringLiteral("Stock # 88300 is SOLD!!!")});
        // The auction the vehicle sold in becomes the frame's active one.
        QCOMPARE(dm->Session.ActiveAuctionId, 99180);
        QCOMPARE(sold(8830), QStringLiteral("%1/1000.00/1/1").arg(QDate::currentDate().addDays(-2).toString(Qt::ISODate)));
        QCOMPARE(m_db->value(QStringLiteral("SELECT amount || '/' || num || '/' || incoming || '/' || pool_id || '/' || user_id "
                                            "FROM quendrix.pl_vendor_payment WHERE inventory_id = 8830 AND type = 11")).toString(),
                 QStringLiteral("850.00/4411/1/%1/7").arg(m_demo));
        QCOMPARE(m_db->value(QStringLiteral("SELECT buyer_id FROM quendrix.pl_inventory WHERE id = 8830")).toInt(), m_buyer);
    }

    // "Charges" and "Checks" of the sale dialog, and the payment list's pop-up, open the vehicle's
    // windows for the vehicle, and the sums or the list are read again after them.
    void vehicleWindowsOfTheNetworkSale()
    {
        InventoryRecorder seams;
        AccountingRecorder accounting;
        accounting.whileAsked = [this](const QString &request) {
            // What the window changed shows once it closes.
            const QStringList words = request.split(u' ');
            QVERIFY(m_db->exec(
                QStringLiteral("UPDATE quendrix.pl_inventory SET vin = '%1' WHERE id = %2").arg(words.first(), words.last())));
        };
        const QString vin = m_db->value(QStringLiteral("SELECT vin FROM quendrix.pl_inventory WHERE id = 8831")).toString();
        auto dm = dataModule(QStringLiteral("doors"));
        {
            SaleRun run;
            auto dialog = saleDialog(*dm, 8831, run);
            QCOMPARE(dialog->btnCharges->toolTip(), QStringLiteral("To Display all charges of the Vehicle"));
            dialog->btnCharges->click();
            QCOMPARE(dialog->adsMaster->FieldByName(QStringLiteral("VIN"))->AsString(), QStringLiteral("charges"));
            dialog->btnChecks->click();
            QCOMPARE(dialog->adsMaster->FieldByName(QStringLiteral("VIN"))->AsString(), QStringLiteral("payments"));
        }
        TfrmNetworkCarsPayment list(dm.get());
        list.Id = m_demo;
        list.ClearSearch();
        QVERIFY(list.Grid->actions().contains(list.actVehicleCharges));
        list.cmbSearchBy->setCurrentIndex(1);
        list.memValues->setPlainText(QStringLiteral("ALT-40"));
        list.Find();
        const QString listed = cells(list.adsMaster, "ID").value(0);
        QVERIFY(!listed.isEmpty());
        const QString listedVin = cells(list.adsMaster, "VIN").value(0);
        for (QAction *action : {list.actVehicleEdit, list.actVehicleCharges, list.actVehicleChecks})
            action->trigger();
        QCOMPARE(seams.asked, QStringList{QStringLiteral("car %1 mode 0").arg(listed)});
        QCOMPARE(accounting.asked,
                 (QStringList{QStringLiteral("charges 8831"), QStringLiteral("payments 8831"),
                              QStringLiteral("charges %1").arg(listed), QStringLiteral("payments %1").arg(listed)}));
        QCOMPARE(cells(list.adsMaster, "VIN").value(0), QStringLiteral("payments"));
        list.actPopupClearSearch->trigger();
        QCOMPARE(list.adsMaster->RecordCount(), 0);
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET vin = '%1' WHERE id = 8831").arg(vin)));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET vin = '%1' WHERE id = %2").arg(listedVin, listed)));
    }

    // Proceeds of 800 leave 50: the question shows what the network sale came to (850), in plain
    // digits however large; No stops.
    void sellAsksAboutAnOpenResult()
    {
        auto dm = dataModule(QStringLiteral("ask"));
        SaleRun run;
        auto dialog = saleDialog(*dm, 8831, run);
        run.user.answerOnce(QStringLiteral("Network Sale Result"), false);
        run.user.answerOnce(QStringLiteral("Network Sale Result"), false);
        dialog->edtBidPaid->setText(QStringLiteral("1000"));
        dialog->edtProceedAmount->setText(QStringLiteral("800"));
        dialog->edtProceedCheckNum->setText(QStringLiteral("4412"));
        dialog->SellClick();
        QCOMPARE(run.asked(),
                 QStringList{QStringLiteral("Network Sale Result For the Vehicle is 850!!!\r\nDo You Really Want to Proceed?")});
        QCOMPARE(sold(8831), QStringLiteral("-/-/0/0"));
        // A round large figure shows in plain digits, not as "1e+05".
        run.user.clear();
        dialog->edtBidPaid->setText(QStringLiteral("100,150"));
        dialog->SellClick();
        QCOMPARE(
            run.asked(),
            QStringList{QStringLiteral("Network Sale Result For the Vehicle is 100000!!!\r\nDo You Really Want to Proceed?")});
        dialog->edtBidPaid->setText(QStringLiteral("1000"));
        // Without proceeds there is no question about the result and no proceeds row.
        run.user.clear();
        dialog->edtProceedAmount->clear();
        dialog->edtProceedCheckNum->clear();
        dialog->SellClick();
        QCOMPARE(run.asked().size(), 1);
        QVERIFY(sold(8831).endsWith(QLatin1String("/1000.00/1/0")));
    }

    // A proceeds row the database refuses takes the sale back with it: one message, nothing sold.
    void failingProceedsRowLeavesNoSale()
    {
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE quendrix.pl_vendor_payment ADD CONSTRAINT tst_no_777 CHECK (amount <> 777)")));
        auto dm = dataModule(QStringLiteral("fail"));
        TfrmMain frame;
        frame.BindDataModule(dm.get());
        const int active = dm->Session.ActiveAuctionId;
        SaleRun run;
        auto dialog = saleDialog(*dm, 8832, run, &frame);
        dialog->edtBidPaid->setText(QStringLiteral("927"));
        dialog->edtProceedAmount->setText(QStringLiteral("777"));
        dialog->edtProceedCheckNum->setText(QStringLiteral("4413"));
        dialog->SellClick();
        QCOMPARE(run.told().size(), 1);
        QVERIFY2(run.told().first().startsWith(QLatin1String("Stock # 88320 is NOT SOLD!!!")), qPrintable(run.told().first()));
        QCOMPARE(sold(8832), QStringLiteral("-/-/0/0"));
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_auction_inventory WHERE inventory_id = 8832")).toInt(), 0);
        QCOMPARE(dm->Session.ActiveAuctionId, active);
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE quendrix.pl_vendor_payment DROP CONSTRAINT tst_no_777")));
    }

    // The sale routine keeps each session to its own pool's auction, vehicle and network buyers,
    // to an auction that sells the vehicle's yard, and takes the amount paid to the cent, as it
    // is given.
    void saleRoutineRefusesWhatIsNotThePools()
    {
        struct Case
        {
            const char *what;
            int pool;
            QString call;
            const char *error;
        };
        const QString call = QStringLiteral("SELECT usp_pl_sale_network_car(%1, 99180, %2, %3, 500)");
        const int plainBuyer = m_db->value(QStringLiteral("SELECT o.id FROM quendrix.vw_pl_buyer_orgbox o WHERE o.company_type_id <> 2 "
                                                          "ORDER BY o.id LIMIT 1")).toInt();
        // Network-sale auctions held for the non-network yards (-11) and for another yard of the
        // pool than the one 8832 stands on.
        const int otherYard = m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_location WHERE pool_id = %1 AND id <> "
                                                         "(SELECT location_id FROM quendrix.pl_inventory WHERE id = 8832) "
                                                         "ORDER BY id LIMIT 1").arg(m_demo)).toInt();
        QVERIFY(otherYard > 0);
        QVERIFY2(m_db->exec(QStringLiteral(
                     "INSERT INTO quendrix.pl_auction (id, pool_id, code, the_date, type, location_id) VALUES "
                     "(99182, %1, 'NET-OFF', trunc(sysdate()) - 2, 'NETWORK SALE', -11), "
                     "(99183, %1, 'NET-YARD', trunc(sysdate()) - 2, 'NETWORK SALE', %2);"
                     "INSERT INTO quendrix.pl_auction_sale_line (auction_id, sale_line_id) VALUES (99182, 99180), (99183, 99180);")
                              .arg(m_demo).arg(otherYard)),
                 qPrintable(m_db->error()));
        const QList<Case> cases = {
            {"another pool's auction", m_west, call.arg(99180).arg(8832).arg(m_buyer), "is not a network sale of this pool"},
            {"a third pool", m_third, call.arg(99180).arg(8832).arg(m_buyer), "is not a network sale of this pool"},
            {"not a network buyer", m_demo, call.arg(99180).arg(8832).arg(plainBuyer), "is not a network buyer of this pool"},
            {"another pool's vehicle", m_demo, call.arg(99180).arg(8801).arg(m_buyer), "is not a vehicle of this pool"},
            {"sold already", m_demo, call.arg(99180).arg(8830).arg(m_buyer), "is sold already"},
            {"an auction for the non-network yards", m_demo, call.arg(99182).arg(8832).arg(m_buyer), "does not sell the vehicles of the yard"},
            {"an auction for another yard", m_demo, call.arg(99183).arg(8832).arg(m_buyer), "does not sell the vehicles of the yard"},
            {"another pool's session, yard auction", m_west, call.arg(99183).arg(8832).arg(m_buyer), "is not a network sale of this pool"},
            {"a fraction of a cent", m_demo,
             QStringLiteral("SELECT usp_pl_sale_network_car(99180, 99180, 8832, %1, 500.005)").arg(m_buyer), "in cents"},
            {"below 0", m_demo, QStringLiteral("SELECT usp_pl_sale_network_car(99180, 99180, 8832, %1, -1)").arg(m_buyer),
             "must be 0 or more"},
        };
        for (const Case &c : cases) {
            const QString error = asSession(c.pool, c.call);
            QVERIFY2(error.contains(QLatin1String(c.error)), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.what), error)));
        }
        QCOMPARE(sold(8832), QStringLiteral("-/-/0/0"));
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_auction_sale_line WHERE auction_id IN (99182, 99183);"
                                          "DELETE FROM quendrix.pl_auction WHERE id IN (99182, 99183)")));
    }

    // Network payments: found by a loose Alt.Stock # list; the selection's total in fixed point;
    // -125.50 is paid out as a loss, 0 gets no row, 250.25 comes in as proceeds; all in one go.
    void networkPayments()
    {
        auto dm = dataModule(QStringLiteral("payments"));
        TfrmNetworkCarsPayment window(dm.get());
        ScriptedInteraction user;
        user.answer(QString(), true);
        window.Id = m_demo;
        window.ClearSearch();
        QCOMPARE(window.adsMaster->RecordCount(), 0);
        window.cmbSearchBy->setCurrentIndex(1);
        window.memValues->setPlainText(QStringLiteral("  ALT-40 ALT-41\n,,ALT-42\r\n"));
        window.Find();
        QVERIFY2(user.told().isEmpty(), qPrintable(user.told().join(u'|')));
        QCOMPARE(cells(window.adsMaster, "ID").join(u','), QStringLiteral("8840,8841,8842"));
        // The selection shows in the first column, X; a click on its title selects every row,
        // and a second one none.
        window.show();
        const int xColumn = window.Grid->ColumnOfField(QStringLiteral("selected"));
        QCOMPARE(window.Grid->horizontalHeader()->visualIndex(xColumn), firstShownColumn(window.Grid));
        QCOMPARE(window.Grid->model()->headerData(xColumn, Qt::Horizontal).toString(), QStringLiteral("X"));
        const auto clickX = [&] {
            QHeaderView *header = window.Grid->horizontalHeader();
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(xColumn) + header->sectionSize(xColumn) / 2, header->height() / 2));
        };
        const auto ticks = [&] {
            QStringList marks;
            for (int row = 0; row < window.Grid->model()->rowCount(); ++row)
                marks << QString::number(window.Grid->model()->data(window.Grid->model()->index(row, xColumn), Qt::CheckStateRole).toInt());
            return marks.join(u',');
        };
        QCOMPARE(ticks(), QStringLiteral("0,0,0"));
        clickX();
        QCOMPARE(window.SelectedCount(), 3);
        QCOMPARE(ticks(), QStringLiteral("2,2,2"));
        clickX();
        QCOMPARE(window.SelectedCount(), 0);
        QCOMPARE(ticks(), QStringLiteral("0,0,0"));
        window.Grid->selectRow(1);
        clickX();
        QCOMPARE(window.SelectedCount(), 0);
        window.SelectAll();
        QCOMPARE(window.SelectedCount(), 3);
        QCOMPARE(window.lblTotalProceed->text(), QStringLiteral("$124.75"));
        SaveWindowShot(window, "networkcarspayment");
        for (int pass = 0; pass < 3; ++pass) {
            window.Grid->selectRow(0);
            window.Grid->selectionModel()->select(window.Grid->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            window.Grid->selectionModel()->select(window.Grid->model()->index(0, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
            window.Grid->selectionModel()->select(window.Grid->model()->index(2, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        }
        QCOMPARE(window.SelectedCount(), 0);
        QVERIFY(window.SelectedSum().isZero());
        QCOMPARE(window.lblTotalProceed->text(), QStringLiteral("$0.00"));

        // A document number that is not a number stops the run before any row.
        // Money paid out is dated today: a day that is over keeps the money it had.
        const QDate today = m_db->value(QStringLiteral("SELECT trunc(sysdate())::date")).toDate();
        window.SelectAll();
        window.dtpPaymentDate->setDate(today);
        window.edtDocumentNum->setText(QStringLiteral("50A"));
        QVERIFY(window.btnGenerateChecks->isEnabled());
        window.GenerateChecks();
        QCOMPARE(user.told().size(), 1);
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_vendor_payment WHERE type IN (11, 13) AND inventory_id IN (8840, 8841, 8842)")).toInt(), 0);

        window.edtDocumentNum->setText(QStringLiteral("5001"));
        window.GenerateChecks();
        QSqlQuery q(m_db->connection());
        QVERIFY(q.exec(QStringLiteral("SELECT inventory_id, incoming, amount::text, type, num, description, to_char(the_date, 'YYYY-MM-DD'), payment_type_id "
                                      "FROM quendrix.pl_vendor_payment WHERE type IN (11, 13) AND inventory_id IN (8840, 8841, 8842) ORDER BY inventory_id")));
        QStringList rows;
        while (q.next())
            rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                                q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString()}
                        .join(u'|');
        const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(rows, (QStringList{QStringLiteral("8840|0|125.50|13|5001|Network Loss On Sale|%1|2").arg(day),
                                    QStringLiteral("8842|1|250.25|11|5001|Network Proceeds|%1|2").arg(day)}));
        // Settled: nothing is left to pay, and the form is cleared.
        QCOMPARE(cells(window.adsMaster, "NETWORK_FINAL_RESULT"), (QStringList{"0", "0", "0"}));
        QVERIFY(window.edtDocumentNum->text().isEmpty());
        QCOMPARE(window.SelectedCount(), 0);
        // A stock-number list takes numbers only.
        window.cmbSearchBy->setCurrentIndex(0);
        window.memValues->setPlainText(QStringLiteral("88040, 1 or 1=1"));
        user.clear();
        window.Find();
        QCOMPARE(user.told().size(), 1);
        QCOMPARE(TfrmNetworkCarsPayment::ParseValues(QStringLiteral("88040,88041\n88042"), 1), (QStringList{"88040", "88041", "88042"}));
    }

    // Two clerks whose lists were read before either paid: the first settles the vehicle, the
    // second gets the refusal and writes nothing. A settlement row beyond what is open, or of
    // another pool's session, is refused as well.
    void networkResultIsSettledOnce()
    {
        QVERIFY2(m_db->exec(QStringLiteral(
                     "INSERT INTO quendrix.pl_inventory (id, pool_id, ctrl_num, year, make, model, auction_id, sale_date, bid_paid) VALUES "
                     "(8843, %1, 88043, 2016, 'Nissan', 'Versa', 99180, trunc(sysdate()) - 2, 1300);"
                     "INSERT INTO quendrix.pl_inventory_charges (inventory_id, amount, charge_type_id, charge_name) "
                     "VALUES (8843, 1000, 5, 'Advance tow');").arg(m_demo)),
                 qPrintable(m_db->error()));
        auto first = dataModule(QStringLiteral("settle-first"));
        auto second = dataModule(QStringLiteral("settle-second"));
        TfrmNetworkCarsPayment one(first.get());
        TfrmNetworkCarsPayment two(second.get());
        ScriptedInteraction user;
        user.answer(QString(), true);
        for (TfrmNetworkCarsPayment *window : {&one, &two}) {
            window->Id = m_demo;
            window->ClearSearch();
            window->memValues->setPlainText(QStringLiteral("88043"));
            window->Find();
            QCOMPARE(cells(window->adsMaster, "NETWORK_FINAL_RESULT"), QStringList{"300"});
            window->SelectAll();
            window->dtpPaymentDate->setDate(QDate(2026, 12, 2));
            window->edtDocumentNum->setText(QStringLiteral("5002"));
        }
        one.GenerateChecks();
        QVERIFY2(user.told().isEmpty(), qPrintable(user.told().join(u'|')));
        two.GenerateChecks();
        QCOMPARE(user.told().size(), 1);
        QVERIFY2(user.told().first().contains(QStringLiteral("Stock # 88043 has 0.00 open")), qPrintable(user.told().first()));
        const auto settlements = [this] {
            return m_db->value(QStringLiteral("SELECT string_agg(incoming || ':' || amount::text, ',' ORDER BY id) FROM quendrix.pl_vendor_payment "
                                              "WHERE inventory_id = 8843 AND type IN (11, 13)")).toString();
        };
        QCOMPARE(settlements(), QStringLiteral("1:300.00"));

        // Straight from a session: a vehicle with 100.00 open takes a check of 100.00 at most, in
        // its own direction; another pool's session takes none.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET bid_paid = 1400 WHERE id = 8843")));
        const auto row = [](int incoming, const char *amount, int type) {
            return QStringLiteral("INSERT INTO quendrix.pl_vendor_payment (inventory_id, incoming, amount, type, num, pool_id, payment_type_id) "
                                  "VALUES (8843, %1, %2, %3, 5003, %4, 2)").arg(incoming).arg(QLatin1String(amount)).arg(type);
        };
        // A row written is checked again when it changes: its own share counts as open again.
        const QString raised = QStringLiteral("UPDATE quendrix.pl_vendor_payment SET amount = %1 WHERE inventory_id = 8843 AND num = '5003'");
        struct Case { const char *what; int pool; QString sql; const char *error; };
        const QList<Case> cases = {
            {"more than is open", m_demo, row(1, "100.01", 11).arg(m_demo), "has 100.00 open"},
            {"the wrong direction", m_demo, row(0, "50", 13).arg(m_demo), "has 100.00 open"},
            {"another pool", m_west, row(1, "100", 11).arg(m_west), "is not one of your pool's"},
            {"a part of it", m_demo, row(1, "40", 11).arg(m_demo), ""},
            {"raised beyond what is open", m_demo, raised.arg(QStringLiteral("100.01")), "has 100.00 open"},
            {"raised to the open amount", m_demo, raised.arg(QStringLiteral("100")), ""},
            {"once more", m_demo, row(1, "100", 11).arg(m_demo), "has 0.00 open"},
        };
        for (const Case &c : cases) {
            const QString error = asSession(c.pool, c.sql);
            QVERIFY2(*c.error ? error.contains(QLatin1String(c.error)) : error.isEmpty(),
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.what), error)));
        }
        QCOMPARE(settlements(), QStringLiteral("1:300.00,1:100.00"));
    }

    // The origin's yards that stand for the destination, for a vehicle the destination may move:
    // 9181 and 9182 stand for DEMO (as the demo's Brandon Yard does), 9183 for the third pool,
    // 9184 is the origin's own yard where 8809 stands, 9185 a yard of the third pool standing for
    // DEMO.
    void addNetworkYards()
    {
        QVERIFY2(m_db->exec(QStringLiteral(
                     "INSERT INTO quendrix.pl_location (id, pool_id, name, short_name, dovrel_pool_id) VALUES "
                     "(9181, %1, 'West Yard For Lakeland', 'WFL', %2), (9182, %1, 'Another West Yard For Lakeland', 'AWFL', %2), "
                     "(9183, %1, 'West Yard For Third', 'WFT', %3), (9184, %1, 'West Main Yard', 'WMY', NULL), "
                     "(9185, %3, 'Third Yard For Lakeland', 'TFL', %2);"
                     "INSERT INTO quendrix.pl_inventory (id, pool_id, ctrl_num, year, make, model, dovrel_pool_id, dovrel_locked, "
                     "  accepted_date, location_id, location_name, location_state, business_location) "
                     "VALUES (8809, %1, 88009, 2022, 'Honda', 'Civic', %2, 0, sysdate(), 9184, 'Body Shop', 'FL', 1)")
                              .arg(m_west)
                              .arg(m_demo)
                              .arg(m_third)),
                 qPrintable(m_db->error()));
    }

    // The destination moves an unlocked vehicle to a yard of the origin standing for it and sets
    // its pickup place and title dates; only the changed fields are written, in one change of
    // the vehicle's history. A locked vehicle shows its yard with the boxes off.
    void editorSetsYardPlaceAndTitleDates()
    {
        auto dm = dataModule(QStringLiteral("place"));
        TfrmEditCarDestPool editor(dm.get());
        ScriptedInteraction user;
        editor.Key = 8809;
        editor.PrepareData();
        editor.LoadData();
        QVERIFY2(user.told().isEmpty(), qPrintable(user.told().join(u'|')));
        // The yards standing for DEMO (the demo's Brandon Yard too), and the one the vehicle stands on now.
        QCOMPARE(cells(editor.adsYards, "name"),
                 (QStringList{"Another West Yard For Lakeland", "Brandon Yard", "West Main Yard", "West Yard For Lakeland"}));
        QCOMPARE(cells(editor.adsYards, "offered"), (QStringList{"1", "1", "0", "1"}));
        QCOMPARE(editor.txtTowYard->currentText(), QStringLiteral("West Main Yard"));
        QVERIFY(editor.txtPool_Location->isEnabled() && editor.txtTowYard->isEnabled());
        QCOMPARE(label(editor, "Stock #:")->toolTip(), QStringLiteral("Network Car Unlocked (Auction View)..."));
        QCOMPARE(editor.findChild<TDBEdit *>(QStringLiteral("txtLocationName"))->text(), QStringLiteral("Body Shop"));

        pick(*editor.txtTowYard, QStringLiteral("West Yard For Lakeland"));
        QCOMPARE(editor.txtPool_Location->currentText(), QStringLiteral("West Yard For Lakeland"));
        const auto type = [&editor](const char *name, const QString &text) {
            auto *box = editor.findChild<TDBEdit *>(QLatin1String(name));
            QVERIFY2(box && !box->isReadOnly(), name);
            box->setText(text);
            Q_EMIT box->editingFinished();
        };
        type("txtLocationAddress", QStringLiteral("12 Harbor Rd"));
        type("txtLocationCity", QStringLiteral("Tampa"));
        type("txtLocationName", QString());
        const QList<QRadioButton *> kinds = editor.rgBusinessLocation->findChildren<QRadioButton *>();
        QCOMPARE(kinds.size(), 2);
        kinds.at(1)->click();
        editor.adsMaster->FieldByName(QStringLiteral("TITLE_STATE_SENT_DATE"))->SetValue(QDateTime(QDate(2026, 3, 31), QTime(0, 0)));
        editor.PageControl->setCurrentWidget(editor.tshLocation);
        editor.resize(820, 520);
        SaveWindowShot(editor, "editcardestpool_location");
        editor.PageControl->setCurrentWidget(editor.tshTitle);
        SaveWindowShot(editor, "editcardestpool_title");
        editor.PageControl->setCurrentWidget(editor.tshMain);
        SaveWindowShot(editor, "editcardestpool_yard");
        // Someone of the origin changes the state meanwhile: it stays theirs.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET location_state = 'GA' WHERE id = 8809")));
        const int before = history(8809);
        editor.PostAll();
        QVERIFY2(user.told().isEmpty(), qPrintable(user.told().join(u'|')));
        QCOMPARE(carText(8809, QStringLiteral("location_id, coalesce(location_name, '-'), location_address, location_city, location_state, "
                                              "business_location, to_char(title_state_sent_date, 'YYYY-MM-DD'), "
                                              "coalesce(title_vendor_received_date::text, '-')")),
                 QStringLiteral("9181|-|12 Harbor Rd|Tampa|GA|0|2026-03-31|-"));
        QCOMPARE(history(8809), before + 1);

        // Locked for the network: the yard is shown, its boxes and labels are off.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET dovrel_locked = 1 WHERE id = 8809")));
        editor.adsMaster->Close();
        editor.adsMaster->Open();
        QCOMPARE(editor.txtPool_Location->currentText(), QStringLiteral("West Yard For Lakeland"));
        QVERIFY(!editor.txtPool_Location->isEnabled() && !editor.txtTowYard->isEnabled());
        QVERIFY(editor.findChild<TDBEdit *>(QStringLiteral("txtLocationCity"))->isEnabled());
        QVERIFY(!label(editor, "Yard:")->isEnabled() && !label(editor, "Auction Yard")->isEnabled());
        QCOMPARE(label(editor, "Stock #:")->toolTip(), QStringLiteral("Network Car Locked (Auction View)..."));
        // The stock number's hint names the record's id.
        QCOMPARE(editor.findChild<TDBEdit *>(QStringLiteral("txtCtrlNum"))->toolTip(), QStringLiteral("Vehilce ID: 8809..."));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET dovrel_locked = 0 WHERE id = 8809")));
    }

    // The yard, pickup place and title dates belong to the destination alone: the origin, a third pool and
    // the destination of another vehicle are refused; the destination only to yards of the
    // vehicle's pool standing for it, and not at all while the vehicle is locked. Every refusal
    // leaves the vehicle as it was.
    void yardAndPlaceRefusedOutsideTheNetwork()
    {
        const int ownYard = m_db->value(QStringLiteral("SELECT min(id) FROM quendrix.pl_location WHERE pool_id = %1").arg(m_demo)).toInt();
        QVERIFY(ownYard > 0);
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET location_id = 9184, location_city = 'Ocala', "
                                          "title_buyer_sent_date = NULL WHERE id IN (8809, 8808);"
                                          "UPDATE quendrix.pl_inventory SET location_id = 9184 WHERE id = 8803")));
        const QString notHanded = QStringLiteral("not a network vehicle handed to this auction");
        const QString notStanding = QStringLiteral("not one of the origin's yards that stand for this auction");
        const QString yard = QStringLiteral("LOCATION_ID");
        const QList<Refusal> cases = {
            {"the origin moves the yard", m_west, 8809, yard, {QStringLiteral("ilocationid => 9181")}, notHanded},
            {"the origin sets the place and a title date", m_west, 8809, QStringLiteral("LOCATION_CITY,TITLE_BUYER_SENT_DATE"),
             {QStringLiteral("ilocationcity => 'X'"), QStringLiteral("ititlebuyersent => '2026-01-02'")}, notHanded},
            {"a third pool", m_third, 8809, yard, {QStringLiteral("ilocationid => 9183")}, notHanded},
            {"destination of another car", m_demo, 8808, QStringLiteral("LOCATION_ID,LOCATION_CITY"),
             {QStringLiteral("ilocationid => 9181"), QStringLiteral("ilocationcity => 'X'")}, notHanded},
            {"a yard of the origin standing for no pool", m_demo, 8809, yard, {QStringLiteral("ilocationid => 9184")}, notStanding},
            {"a yard of the origin standing for a third pool", m_demo, 8809, yard, {QStringLiteral("ilocationid => 9183")}, notStanding},
            {"a yard of a third pool standing for the destination", m_demo, 8809, yard, {QStringLiteral("ilocationid => 9185")},
             notStanding},
            {"a yard of the destination itself", m_demo, 8809, yard, {QStringLiteral("ilocationid => %1").arg(ownYard)}, notStanding},
            {"no yard", m_demo, 8809, yard, {}, notStanding},
            {"a yard standing for it, on a locked vehicle", m_demo, 8803, yard, {QStringLiteral("ilocationid => 9181")},
             QStringLiteral("locked for the network")},
            {"neither business nor residence", m_demo, 8809, QStringLiteral("BUSINESS_LOCATION,LOCATION_CITY"),
             {QStringLiteral("ibusinesslocation => 7"), QStringLiteral("ilocationcity => 'X'")}, QStringLiteral("business (1) or a residence (0)")},
        };
        expectRefused(cases);
        for (const int car : {8809, 8808, 8803})
            QCOMPARE(carText(car, QStringLiteral("location_id, coalesce(location_city, '-'), coalesce(title_buyer_sent_date::text, '-')")),
                     car == 8803 ? QStringLiteral("9184|-|-") : QStringLiteral("9184|Ocala|-"));
        // The same calls as the destination, to a yard standing for it, land.
        QCOMPARE(asSession(m_demo, updateCall(8809, QStringLiteral("LOCATION_ID,LOCATION_CITY,TITLE_BUYER_SENT_DATE"),
                                              {QStringLiteral("ilocationid => 9182"), QStringLiteral("ilocationcity => 'Lakeland'"),
                                               QStringLiteral("ititlebuyersent => '2026-01-02'")})),
                 QString());
        QCOMPARE(carText(8809, QStringLiteral("location_id, location_city, to_char(title_buyer_sent_date, 'YYYY-MM-DD')")), QStringLiteral("9182|Lakeland|2026-01-02"));

        // The yard list answers the destination of the vehicle only (now on a yard standing for it,
        // so the three such yards).
        expectRows(QStringLiteral("network_yards"), {{"destination", m_demo, 8809, 3}, {"origin", m_west, 8809, 0},
                                                     {"third pool", m_third, 8809, 0}, {"destination of another car", m_demo, 8808, 0},
                                                     {"an ordinary vehicle", m_demo, 8830, 0}});
    }

    // The origin's lists for 8850, a locked vehicle handed to DEMO and sold in the origin's auction:
    // zones and routes of the west pool (and one of DEMO that must not be offered), title codes,
    // title-sent-to places, vehicle types and a driver; its buyer and a condition report line.
    void addPoolLists()
    {
        QVERIFY2(m_db->exec(QStringLiteral(
                     "INSERT INTO quendrix.pl_zone (id, pool_id, name, min_distance, max_distance, fee) VALUES "
                     "(9190, %1, 'West Near', 0, 20, 55), (9191, %1, 'West Far', 20, 60, 95), (9192, %2, 'Lakeland Only', 0, 5, 10);"
                     "INSERT INTO quendrix.pl_route (id, pool_id, name, tow_fee, preferred_driver) VALUES "
                     "(9190, %1, 'West Loop', 0, 'Dan West'), (9191, %1, 'Coast Run', 120, NULL), (9192, %2, 'Lakeland Run', 5, NULL);"
                     "INSERT INTO quendrix.qx_string (id, stringtype, skey, sdesc) VALUES "
                     "(99190, 15, 'DEMOW', 'FL CLEAN'), (99191, 15, 'DEMOW', 'FL SALVAGE'), (99192, 15, 'DEMO', 'GA CLEAN'), "
                     "(99193, 31, 'DEMOW', 'DMV Tallahassee'), (99194, 35, 'DEMO', 'SUV'), (99195, 35, 'DEMO', 'SEDAN'), "
                     "(99196, 13, 'DEMOW', 'Dan West');"
                     "INSERT INTO quendrix.pl_auction (id, pool_id, code, the_date, type) VALUES (99190, %1, 'WEST-1', DATE '2026-11-20', 'Regular');"
                     "INSERT INTO quendrix.pl_sale_line (id, pool_id, name) VALUES (99190, %1, 'LANE A');"
                     "INSERT INTO quendrix.pl_inventory (id, pool_id, ctrl_num, year, make, model, dovrel_pool_id, dovrel_locked, "
                     "  accepted_date, location_id, title_code, title_code_id, buyer_id, auction_id, zone_id, tow_fee) "
                     "VALUES (8850, %1, 88050, 2019, 'Subaru', 'Outback', %2, 1, sysdate(), 9181, 'FL CLEAN', 99190, "
                     "  (SELECT min(o.id) FROM quendrix.vw_pl_buyer_orgbox o JOIN quendrix.pl_company c ON c.id = o.company_id "
                     "   WHERE c.code = '5002'), 99190, 9190, 55);"
                     "INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, sale_line_id, run_number, seq_order) "
                     "VALUES (99190, 8850, 99190, '001', 1);"
                     "INSERT INTO quendrix.pl_inventory_cr (id, inventory_id, inspection_date, cr_description, condition, severity, "
                     "  labor_hours, parts_amount) VALUES (9190, 8850, DATE '2026-11-02', 'Bumper', 'Cracked', 'Major', 2.5, 310.4)")
                              .arg(m_west)
                              .arg(m_demo)),
                 qPrintable(m_db->error()));
    }

    // The destination sees what the origin records of the vehicle (its buyer, the line of its
    // current auction, its condition report) and chooses from the origin's own lists: the zone
    // brings its fee, the route its driver (a route without a fee keeps the fee), the title code
    // its id. The pickup date changes although the vehicle is locked for the network. OK writes
    // it all in one change of the vehicle.
    void editorChoosesFromTheOriginsListsAndSetsThePickupDate()
    {
        auto dm = dataModule(QStringLiteral("lists"));
        TfrmEditCarDestPool editor(dm.get());
        ScriptedInteraction user;
        editor.ExecuteModeless(8850, false);
        QVERIFY2(user.told().isEmpty(), qPrintable(user.told().join(u'|')));
        const auto items = [](const QComboBox *box) {
            QStringList texts;
            for (int i = 0; i < box->count(); ++i)
                if (!box->itemText(i).isEmpty())
                    texts << box->itemText(i);
            return texts;
        };
        QCOMPARE(items(editor.cmbZone), (QStringList{"West Far ( 20.00  -  60.00  miles )", "West Near ( 0.00  -  20.00  miles )"}));
        QCOMPARE(editor.cmbZone->currentText(), QStringLiteral("West Near ( 0.00  -  20.00  miles )"));
        QCOMPARE(items(editor.cmbRoute), (QStringList{"Coast Run", "West Loop"}));
        QCOMPARE(items(editor.cmbTitleCode), (QStringList{"FL CLEAN", "FL SALVAGE"}));
        QCOMPARE(editor.cmbTitleCode->currentText(), QStringLiteral("FL CLEAN"));
        QCOMPARE(items(editor.cmbTitleSentTo), QStringList{"DMV Tallahassee"});
        // The domain's types: the demo's own and the two this test adds.
        QCOMPARE(items(editor.cmbVehicleType), (QStringList{"Automobile", "Motorcycle", "SEDAN", "SUV", "Truck"}));
        QCOMPARE(items(editor.cmbInternalStatus),
                 (QStringList{"Awaiting Inspection", "Confirm with Seller", "Hold For Vendor", "Ready For Photos"}));
        QCOMPARE(items(editor.cmbDispatchDriver), (QStringList{"Dan West", "Ray Castillo", "Tom Becker"}));
        QVERIFY(items(editor.cmbPrimaryDamage).contains(QStringLiteral("FRONT END")));
        QCOMPARE(label(editor, "Title Code/State")->toolTip(), QStringLiteral("Title Code ID: 99190"));
        QCOMPARE(editor.txtCurrentAuction->text(), QStringLiteral("2026-11-20 00:00:00: WEST-1 - LANE A - 001"));
        const auto shown = [&editor](const char *name) { return editor.findChild<TDBEdit *>(QLatin1String(name))->text(); };
        QCOMPARE(shown("txtBuyerCompany"), QStringLiteral("Ridgeline Parts & Salvage"));
        QCOMPARE(shown("txtBuyerNum"), QStringLiteral("5002"));
        QCOMPARE(shown("txtBuyerName"), QStringLiteral("Luis Ortega"));
        QCOMPARE(editor.adsCRData->RecordCount(), 1);
        QCOMPARE(cells(editor.adsCRData, "CR_DESCRIPTION"), QStringList{"Bumper"});
        // Locked: the yard stays, the pickup date does not.
        QVERIFY(!editor.txtPool_Location->isEnabled());
        QVERIFY(editor.dtpPickupDate->isEnabled());

        pick(*editor.cmbVehicleType, QStringLiteral("SUV"));
        pick(*editor.cmbPrimaryDamage, QStringLiteral("REAR END"));
        pick(*editor.cmbSecondaryDamage, QStringLiteral("HAIL"));
        pick(*editor.cmbInternalStatus, QStringLiteral("Hold For Vendor"));
        pick(*editor.cmbZone, QStringLiteral("West Far ( 20.00  -  60.00  miles )"));
        pick(*editor.cmbRoute, QStringLiteral("West Loop"));
        QCOMPARE(editor.cmbDispatchDriver->currentText(), QStringLiteral("Dan West"));
        pick(*editor.cmbTitleCode, QStringLiteral("FL SALVAGE"));
        QCOMPARE(label(editor, "Title Code/State")->toolTip(), QStringLiteral("Title Code ID: 99191"));
        pick(*editor.cmbTitleSentTo, QStringLiteral("DMV Tallahassee"));
        editor.dtpPickupDate->setFocus();
        editor.dtpPickupDate->findChild<QLineEdit *>()->selectAll();
        QTest::keyClicks(editor.dtpPickupDate, QDate(2026, 12, 1).toString(editor.dtpPickupDate->displayFormat()));
        QTest::keyClick(editor.dtpPickupDate, Qt::Key_Tab);
        for (QWidget *page : {editor.tshMain, editor.tshLocation, editor.tshTitle, editor.tshBuyer, editor.tshConditionReport}) {
            editor.PageControl->setCurrentWidget(page);
            SaveWindowShot(editor, qPrintable(QStringLiteral("editcardestpool_lists_") + page->objectName()));
        }
        const int before = history(8850);
        editor.btnOk->click();
        QVERIFY2(user.told().isEmpty(), qPrintable(user.told().join(u'|')));
        QVERIFY(!editor.isVisible());
        QCOMPARE(carText(8850, QStringLiteral("type, primary_damage, secondary_damage, internal_status, zone_id, route_id, tow_fee, "
                                              "dispatch_driver, title_code, title_code_id, title_sent_to, "
                                              "to_char(pickup_date, 'YYYY-MM-DD'), location_id")),
                 QStringLiteral("SUV|REAR END|HAIL|Hold For Vendor|9191|9190|95.00|Dan West|FL SALVAGE|99191|DMV Tallahassee|2026-12-01|9181"));
        QCOMPARE(history(8850), before + 1);
    }

    // The tow-in page shows for a user whose Network tab keeps its tow-tab right; there the
    // destination types the lot place, tow miles, prepaid check and the scheduled pickup, and OK
    // writes them.
    void towInPageFollowsTheListsRight_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("right held") << true;
        QTest::newRow("right hidden") << false;
    }
    void towInPageFollowsTheListsRight()
    {
        QFETCH(bool, held);
        auto dm = dataModule(QStringLiteral("tow"));
        TfrmDovrel list;
        list.SetDataModule(dm.get());
        if (!held)
            list.findChild<QAction *>(QStringLiteral("actEditCarTowTAB"))->setVisible(false);
        TfrmEditCarDestPool editor(dm.get(), &list);
        ScriptedInteraction user;
        editor.ExecuteModeless(8850, false);
        QVERIFY2(user.told().isEmpty(), qPrintable(user.told().join(u'|')));
        QCOMPARE(editor.PageControl->isTabVisible(editor.PageControl->indexOf(editor.tshTow)), held);
        if (!held) {
            editor.btnCancel->click();
            return;
        }
        ClickTab(editor.PageControl, editor.tshTow);
        // The user works in the editor: it is the active window, and Tab leaves each box.
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        const auto type = [&editor](const char *name, const QString &text) {
            auto *box = editor.findChild<TDBEdit *>(QLatin1String(name));
            QVERIFY2(box && box->isVisible(), name);
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, text);
            QTest::keyClick(box, Qt::Key_Tab);
        };
        type("txtTowInLotRow", QStringLiteral("B7"));
        type("txtTowMiles", QStringLiteral("18.5"));
        type("txtTowCheck", QStringLiteral("CK-220"));
        type("txtTowCheckAmt", QStringLiteral("145.25"));
        type("txtSchedPickupStart", QStringLiteral("9"));
        type("txtSchedPickupEnd", QStringLiteral("13"));
        auto *notes = editor.findChild<QPlainTextEdit *>(QStringLiteral("txtTowInNotes"));
        notes->setFocus();
        QTest::keyClicks(notes, QStringLiteral("Call first"));
        editor.findChild<TDBEdit *>(QStringLiteral("txtTowMiles"))->setFocus();
        editor.resize(820, 520);
        SaveWindowShot(editor, "editcardestpool_tow");
        editor.btnOk->click();
        QVERIFY2(user.told().isEmpty(), qPrintable(user.told().join(u'|')));
        QCOMPARE(carText(8850, QStringLiteral("lot_row, tow_miles, tow_check, tow_check_amt, sched_pickup_start_time, sched_pickup_end_time, "
                                              "adjuster_comments")),
                 QStringLiteral("B7|18.50|CK-220|145.25|9|13|Call first"));
    }

    // The origin's zones, routes and title codes are the only ones the destination may set, the
    // code's id only with its own text; the origin and a third pool change nothing, the pickup
    // date included. The lists, buyer, auction line and condition report answer the destination
    // of the vehicle only.
    void poolChoicesRefusedOutsideTheVehiclesPool()
    {
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET zone_id = 9190, route_id = NULL, title_code = 'FL CLEAN', "
                                          "title_code_id = 99190, pickup_date = NULL WHERE id = 8850")));
        const QString notHanded = QStringLiteral("not a network vehicle handed to this auction");
        const QList<Refusal> cases = {
            {"the origin sets the pickup date", m_west, 8850, QStringLiteral("PICKUP_DATE"), {QStringLiteral("ipickupdate => '2026-01-02'")},
             notHanded},
            {"a third pool sets the zone", m_third, 8850, QStringLiteral("ZONE_ID"), {QStringLiteral("izoneid => 9191")}, notHanded},
            {"a zone of the destination", m_demo, 8850, QStringLiteral("ZONE_ID"), {QStringLiteral("izoneid => 9192")},
             QStringLiteral("zone is not one of the vehicle's pool")},
            {"a route of the destination", m_demo, 8850, QStringLiteral("ROUTE_ID"), {QStringLiteral("irouteid => 9192")},
             QStringLiteral("route is not one of the vehicle's pool")},
            {"a title code of the destination", m_demo, 8850, QStringLiteral("TITLE_CODE,TITLE_CODE_ID"),
             {QStringLiteral("ititlecode => 'GA CLEAN'"), QStringLiteral("ititlecodeid => 99192")},
             QStringLiteral("title code is not one of the vehicle's pool")},
            {"a code's id under another code's text", m_demo, 8850, QStringLiteral("TITLE_CODE_ID"),
             {QStringLiteral("ititlecode => 'FL SALVAGE'"), QStringLiteral("ititlecodeid => 99190")},
             QStringLiteral("title code is not one of the vehicle's pool")},
            {"a vehicle type's string as a title code", m_demo, 8850, QStringLiteral("TITLE_CODE"),
             {QStringLiteral("ititlecode => 'SUV'"), QStringLiteral("ititlecodeid => 99194")},
             QStringLiteral("title code is not one of the vehicle's pool")},
            {"a pickup starting at hour 24", m_demo, 8850, QStringLiteral("SCHED_PICKUP_START_TIME,LOT_ROW"),
             {QStringLiteral("ischedpickupstart => 24"), QStringLiteral("ilotrow => 'Z9'")}, QStringLiteral("whole hour from 0 to 23")},
            {"a pickup ending before hour 0", m_demo, 8850, QStringLiteral("SCHED_PICKUP_END_TIME"), {QStringLiteral("ischedpickupend => -1")},
             QStringLiteral("whole hour from 0 to 23")},
            {"the origin sets the tow check", m_west, 8850, QStringLiteral("TOW_CHECK_AMT"), {QStringLiteral("itowcheckamt => 1")}, notHanded},
        };
        expectRefused(cases);
        QCOMPARE(carText(8850, QStringLiteral("zone_id, coalesce(route_id::text, '-'), title_code, title_code_id, coalesce(pickup_date::text, '-'), "
                                              "lot_row, tow_check_amt")),
                 QStringLiteral("9190|-|FL CLEAN|99190|-|B7|145.25"));
        // The destination clears the code and the zone.
        QCOMPARE(asSession(m_demo, updateCall(8850, QStringLiteral("ZONE_ID,TITLE_CODE,TITLE_CODE_ID"), {})), QString());
        QCOMPARE(carText(8850, QStringLiteral("coalesce(zone_id::text, '-'), coalesce(title_code, '-'), coalesce(title_code_id::text, '-')")),
                 QStringLiteral("-|-|-"));
        for (const char *function : {"network_choices", "network_car_facts", "network_condition_report"})
            expectRows(QLatin1String(function), {{"destination", m_demo, 8850, QLatin1String(function) == QLatin1String("network_choices") ? 4 : 1},
                                                 {"origin", m_west, 8850, 0},
                                                 {"third pool", m_third, 8850, 0},
                                                 {"destination of another car", m_demo, 8808, 0},
                                                 {"an ordinary vehicle", m_demo, 8830, 0}});
    }
};

} // namespace tst_network_db

QTEST_MAIN(tst_network_db::TestNetworkDb)
#include "tst_network_db.moc"
