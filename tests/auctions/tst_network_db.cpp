// Network vehicles against the schema: vehicles of the west pool handed to DEMO (and one handed
// to a third pool), seen through the Network tab as a real session of DEMO, and the network
// package's release and pickup marks, also as hostile sessions of the origin and a third pool.
#include "auctions/dovrel.h"
#include "auctions/editcardestpool.h"
#include "frame/datamodule/astaclientdataset.h"
#include "modalwatcher.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>

#include <memory>

class TestNetworkDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    int m_demo = 0;
    int m_west = 0;
    int m_third = 0;

    // The list as a clerk of DEMO on a session of the database's own rights.
    std::unique_ptr<OfflineDataModule<SqlConnection>> dataModule(const QString &name)
    {
        auto dm = std::make_unique<OfflineDataModule<SqlConnection>>(
            m_db->openSession(name, QStringLiteral("zelto_session_user"), m_demo, false));
        dm->DataAccessEnabled = true;
        TSession session = dm->Session;
        session.PoolId = m_demo;
        session.LoginDomain = QStringLiteral("DEMO");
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
    QString asSession(int poolId, const QString &sql) { return m_db->execAsSession(poolId, 7, QStringLiteral("clerk"), false, sql); }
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
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'|')));
    }

    // "Mark Car Released..." marks and clears the date, each time with its comment; the row is
    // read again.
    void markReleasedBothWays()
    {
        auto dm = dataModule(QStringLiteral("release"));
        TfrmDovrel list;
        list.SetDataModule(dm.get());
        QStringList captions;
        list.PromptLine = [&captions](const QString &caption, const QString &, const QString &) -> std::optional<QString> {
            captions << caption;
            return captions.size() == 1 ? QStringLiteral("keys with the gate") : QString();
        };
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
        list.PromptLine = [](const QString &, const QString &, const QString &) -> std::optional<QString> { return std::nullopt; };
        list.MarkReleased();
        QCOMPARE(comments(8802), 2);
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'|')));
    }

    // "Mark Car Picked Up..." writes the given date through the package.
    void markPickedUp()
    {
        auto dm = dataModule(QStringLiteral("pickup"));
        TfrmDovrel list;
        list.SetDataModule(dm.get());
        ModalWatcher watcher;
        list.FormActivate();
        QVERIFY(list.LocateCar(8804));
        list.PromptPickupDate = [] { return std::optional<QDateTime>(QDateTime(QDate(2026, 3, 4), QTime(10, 30))); };
        list.MarkPickedUp();
        QCOMPARE(m_db->value(QStringLiteral("SELECT to_char(pickup_date, 'YYYY-MM-DD HH24:MI') FROM quendrix.pl_inventory WHERE id = 8804"))
                     .toString(),
                 QStringLiteral("2026-03-04 10:30"));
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
            const QString picked = asSession(c.pool, QStringLiteral("SELECT pkg_pl_dovrel.mark_picked_up(%1, NULL)").arg(c.car));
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
        QStringList asked, told;
        editor.Confirm = [&asked](const QString &question) {
            asked << question;
            return true;
        };
        editor.Inform = [&told](const QString &text, bool) { told << text; };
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
        QVERIFY2(told.isEmpty(), qPrintable(told.join(u'|')));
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

        editor.SyncLocalCopy();
        QCOMPARE(m_db->value(QStringLiteral("SELECT sum(readyforsale) FROM quendrix.pl_inventory WHERE id IN (8805, %1)").arg(local)).toInt(), 2);
        QCOMPARE(copies.last(), (QList<qint64>{8805, local, 0}));

        // The copy's photos go back to the original: every name, empty ones too.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET picture1 = 'local1.jpg', picture2 = NULL WHERE id = %1").arg(local)));
        copyWorks = false;
        editor.CopyPhotos(false);
        QCOMPARE(m_db->value(QStringLiteral("SELECT picture1 FROM quendrix.pl_inventory WHERE id = 8805")).toString(), QStringLiteral("front.jpg"));
        QVERIFY(!told.isEmpty());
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
        told.clear();
        editor.DeleteLocalCar();
        QCOMPARE(told, QStringList{QStringLiteral("Cannot delete a local copy of this Network Car!\r\n\r\nThe local copy is in an auction.")});
        QCOMPARE(editor.LocalId(), local);
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_auction_inventory WHERE auction_id = 99170")));
        told.clear();
        editor.DeleteLocalCar();
        QVERIFY2(told.isEmpty(), qPrintable(told.join(u'|')));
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
        QStringList told;
        editor.Confirm = [](const QString &) { return true; };
        editor.Inform = [&told](const QString &text, bool) { told << text; };
        editor.Key = 8803;
        editor.PrepareData();
        editor.LoadData();
        QVERIFY(!editor.btnCreateLocalCar->isEnabled());
        editor.CreateLocalCar();
        QCOMPARE(told, QStringList{QStringLiteral("Cannot create a local copy of this Network Car!")});
        QVERIFY(m_db->value(QStringLiteral("SELECT dovrel_inventory_id FROM quendrix.pl_inventory WHERE id = 8803")).isNull());
        told.clear();
        editor.btnLocalComments->setEnabled(true);
        editor.btnLocalComments->click();
        QCOMPARE(told, QStringList{QStringLiteral("There is no local copy of this Network car!")});
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET dovrel_locked = 1 WHERE id = 8803")));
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
};

QTEST_MAIN(TestNetworkDb)
#include "tst_network_db.moc"
