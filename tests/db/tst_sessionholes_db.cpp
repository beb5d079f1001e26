// What a clerk of one pool could do to rows that are not the pool's, or that only an
// administrator changes, tried as the sessions of the demo pools: the settings a clerk writes,
// a vehicle of another pool in the pool's auction or payments, closed network vehicles changed
// through the routines of the destination pool, combines that rewrite other pools' settings,
// the money of paid and closed vehicles, tow papers the tow company took, web logins reset, and
// the steps routines take on a clerk's behalf, buyer money settled by the routines of a pool
// sharing the domains, the owner's routines misled by a session's temporary tables, and the
// pools' lists and stored texts written by another pool's administrator, and the users, login
// filters, roles and sub-roles of another pool, and its letterhead, and vehicle owners' identity
// data read by roles whose windows do not show it, and the memory one of its statements may take.
#include "testdb.h"

#include <memory>

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace tst_sessionreach_db {

namespace {

// The demo pools: DEMO and DEMOW share their vendor and buyer domains.
const QString kDemo = QStringLiteral("DEMO");
const QString kWest = QStringLiteral("DEMOW");

} // namespace

class TestSessionHoles : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    QString m_function; // the test function m_db was cloned for
    int m_sessions = 0;
    QHash<QString, QString> m_open; // pool, user and tier -> the connection of that session in m_db

    qint64 value(const QString &sql)
    {
        const QVariant v = m_db->value(sql);
        if (!v.isValid())
            qWarning("%s: %s", qPrintable(sql), qPrintable(m_db->error()));
        return v.toLongLong();
    }

    bool run(const QString &sql)
    {
        const bool ok = m_db->exec(sql);
        if (!ok)
            qWarning("%s: %s", qPrintable(sql), qPrintable(m_db->error()));
        return ok;
    }

    // A connection of the session role, registered as the user of the pool (a clerk or an
    // administrator), as the server registers its sessions. One per user in each clone: a new
    // backend costs more than most statements here (it reads the catalogue and compiles the
    // triggers again).
    QSqlDatabase session(const QString &pool, const QString &user, bool admin)
    {
        const QString key = pool + QLatin1Char('/') + user + (admin ? QLatin1String("/admin") : QLatin1String("/clerk"));
        if (const auto open = m_open.constFind(key); open != m_open.cend())
            return QSqlDatabase::database(*open);
        const int poolId = int(value(QStringLiteral("SELECT id FROM pl_pool WHERE code = '%1'").arg(pool)));
        QSqlDatabase c = m_db->openSession(QStringLiteral("holes-%1").arg(++m_sessions),
                                           admin ? QStringLiteral("zelto_session_admin") : QStringLiteral("zelto_session_user"),
                                           poolId, admin);
        QSqlQuery pid(c);
        if (pid.exec(QStringLiteral("SELECT pg_backend_pid()")) && pid.next())
            run(QStringLiteral("SELECT quendrix.register_session(%1, %2, '%3', %4, '%5', 1, %6)")
                    .arg(pid.value(0).toInt())
                    .arg(500 + m_sessions)
                    .arg(user)
                    .arg(poolId)
                    .arg(pool, admin ? QStringLiteral("true") : QStringLiteral("false")));
        m_open.insert(key, c.connectionName());
        return c;
    }

    // Closes the sessions of the clone before it goes.
    void closeSessions()
    {
        for (const QString &name : std::as_const(m_open)) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
        m_open.clear();
    }

    // The database's error text for the statement, or empty when it ran.
    static QString error(const QSqlDatabase &c, const QString &sql)
    {
        QSqlQuery q(c);
        return q.exec(sql) ? QString() : q.lastError().databaseText();
    }

    // Runs the statement as the administrator of DEMOC, who cannot see DEMO's users: allowed, it
    // runs; else it is refused for the users of pool DEMO and what the checksum reads stays.
    void heldByDemoStays(const QString &sql, bool allowed, const QString &checksum)
    {
        const QString before = m_db->value(checksum).toString();
        QSqlQuery q(session(QStringLiteral("DEMOC"), QStringLiteral("admin"), true));
        const bool ran = q.exec(sql);
        QVERIFY2(ran == allowed, qPrintable(sql + QStringLiteral(": ") + q.lastError().text()));
        if (!allowed) {
            QVERIFY2(q.lastError().databaseText().contains(QLatin1String("users of pool DEMO")), qPrintable(q.lastError().text()));
            QCOMPARE(m_db->value(checksum).toString(), before);
        }
    }

    // How the statement's outcome differs from the one expected (changed: -1 refused by a row
    // policy, 0 ran without changing a row, 1 changed rows), or empty when it does not.
    static QString outcomeMismatch(const QSqlDatabase &c, const QString &sql, int changed)
    {
        QSqlQuery q(c);
        const bool ran = q.exec(sql);
        if (ran != (changed >= 0))
            return sql + QStringLiteral(": ") + (ran ? QStringLiteral("ran") : q.lastError().text());
        if (ran && (q.numRowsAffected() > 0) != (changed > 0))
            return sql + QStringLiteral(": %1 rows changed").arg(q.numRowsAffected());
        if (!ran && !q.lastError().databaseText().contains(QLatin1String("row-level security")))
            return sql + QStringLiteral(": ") + q.lastError().text();
        return {};
    }

private Q_SLOTS:
    // A fresh clone of the demo database for each test function; the rows of a data-driven one
    // share it, each putting in place what it needs.
    void init()
    {
        if (!m_db || m_function != QLatin1String(QTest::currentTestFunction())) {
            closeSessions();
            m_db.reset();
            m_function = QLatin1String(QTest::currentTestFunction());
            m_db = std::make_unique<TestDb>(TestDb::demoTemplate());
        }
        REQUIRE_TESTDB(*m_db);
    }

    void cleanupTestCase()
    {
        closeSessions();
        m_db.reset();
    }

    // A clerk writes the settings of the list, in the clerk's own rows; every other setting,
    // and any setting of another user or of all users, is an administrator's.
    void clerkSettingsAreAList_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("clerkMay");
        const QString insert = QStringLiteral("INSERT INTO app_user_settings (app_name, user_name, domain_name, tab_name, "
                                              "value_name, value) VALUES ('ZELTO', '%1', 'DEMO', %2, '%3', 'x') ON CONFLICT DO NOTHING");
        QTest::newRow("own window choice") << insert.arg(QStringLiteral("HOLESCLERK"), QStringLiteral("NULL"), QStringLiteral("VBSCREEN")) << true;
        QTest::newRow("own sound") << insert.arg(QStringLiteral("holesclerk"), QStringLiteral("NULL"), QStringLiteral("GotCars")) << true;
        QTest::newRow("own list's yard") << insert.arg(QStringLiteral("HOLESCLERK"), QStringLiteral("'INVENTORY'"), QStringLiteral("SUBLOCATION")) << true;
        QTest::newRow("licence parser address") << insert.arg(QStringLiteral("HOLESCLERK"), QStringLiteral("NULL"), QStringLiteral("DR_LIC_PARSER_URL"))
                                                << false;
        QTest::newRow("licence parser address for all") << insert.arg(QStringLiteral("*"), QStringLiteral("NULL"), QStringLiteral("DR_LIC_PARSER_URL"))
                                                        << false;
        QTest::newRow("licence parser address for the administrator")
            << insert.arg(QStringLiteral("ADMIN"), QStringLiteral("NULL"), QStringLiteral("DR_LIC_PARSER_URL")) << false;
        QTest::newRow("accounting link") << insert.arg(QStringLiteral("HOLESCLERK"), QStringLiteral("NULL"), QStringLiteral("QB_ODBC_DATABASE")) << false;
        QTest::newRow("invented name") << insert.arg(QStringLiteral("HOLESCLERK"), QStringLiteral("NULL"), QStringLiteral("ANYTHING_NEW")) << false;
        QTest::newRow("window choice of another user") << insert.arg(QStringLiteral("OTHER"), QStringLiteral("NULL"), QStringLiteral("VBSCREEN"))
                                                       << false;
        QTest::newRow("window choice for all users") << insert.arg(QStringLiteral("*"), QStringLiteral("NULL"), QStringLiteral("VBSCREEN")) << false;
        QTest::newRow("another name in a tab row") << insert.arg(QStringLiteral("HOLESCLERK"), QStringLiteral("'INVENTORY'"), QStringLiteral("TAXJAR_SALESTAX_URL"))
                                                   << false;
        QTest::newRow("own choice renamed to an address")
            << QStringLiteral("UPDATE app_user_settings SET value_name = 'DDI_URL' WHERE user_name = 'HOLESCLERK' AND value_name = 'PROMPTONEXIT'")
            << false;
        QTest::newRow("own choice given to another user")
            << QStringLiteral("UPDATE app_user_settings SET user_name = 'OTHER' WHERE user_name = 'HOLESCLERK' AND value_name = 'PROMPTONEXIT'")
            << false;
        QTest::newRow("an address removed") << QStringLiteral("DELETE FROM app_user_settings WHERE value_name = 'ASSURESIGN_URL'") << false;
        QTest::newRow("own choice removed") << QStringLiteral("DELETE FROM app_user_settings WHERE user_name = 'HOLESCLERK' AND value_name = 'PROMPTONEXIT'") << true;
    }

    void clerkSettingsAreAList()
    {
        QFETCH(QString, sql);
        QFETCH(bool, clerkMay);
        QVERIFY(run(QStringLiteral("INSERT INTO app_user_settings (app_name, user_name, domain_name, value_name, value) "
                                   "VALUES ('ZELTO', 'HOLESCLERK', 'DEMO', 'PROMPTONEXIT', '1'), "
                                   "('ZELTO', '*', 'DEMO', 'ASSURESIGN_URL', 'https://sign.example') ON CONFLICT DO NOTHING")));
        const QSqlDatabase clerk = session(kDemo, QStringLiteral("holesclerk"), false);
        const QString refusal = error(clerk, sql);
        if (clerkMay) {
            QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        } else {
            QVERIFY2(refusal.contains(QLatin1String("Only an administrator changes the setting")), qPrintable(refusal));
            const QSqlDatabase admin = session(kDemo, QStringLiteral("admin"), true);
            const QString adminError = error(admin, sql);
            QVERIFY2(adminError.isEmpty(), qPrintable(adminError));
        }
    }

    // A row that names a vehicle of another pool is refused wherever the row itself would be the
    // session's: in the pool's auction, a payment or a charge, also for a pool of the same domain.
    void linksNameTheSessionsRows_data()
    {
        QTest::addColumn<QString>("sql"); // {car}: a vehicle of DEMO; the session is DEMOW's clerk
        QTest::newRow("vehicle in the auction")
            << QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, seq_order) "
                              "SELECT id, {car}, 5 FROM pl_auction WHERE pool_id = {west}");
        QTest::newRow("vehicle moved in the auction")
            << QStringLiteral("UPDATE pl_auction_inventory SET inventory_id = {car} WHERE inventory_id = {placed}");
        // A session writes a payment only onto its own incomplete receipt (the receipt editor's).
        QTest::newRow("buyer payment") << QStringLiteral("WITH r AS (INSERT INTO pl_buyer_payment_receipt (pool_id) VALUES ({west}) RETURNING id) "
                                                         "INSERT INTO pl_buyer_payment (pool_id, inventory_id, amount, receipt_id) "
                                                         "SELECT {west}, {car}, 5, id FROM r");
        QTest::newRow("vendor payment")
            << QStringLiteral("INSERT INTO pl_vendor_payment (pool_id, inventory_id, amount, incoming) VALUES ({west}, {car}, 5, 1)");
        QTest::newRow("company charge")
            << QStringLiteral("INSERT INTO pl_company_charges (pool_id, company_id, amount, vendor_or_buyer, inventory_id) "
                              "SELECT {west}, min(id), 5, 'VENDOR', {car} FROM pl_company");
        QTest::newRow("tow call item")
            << QStringLiteral("UPDATE pl_tow_call_details SET inventory_id = {car} WHERE tow_call_id IN "
                              "(SELECT id FROM pl_tow_call WHERE pool_id = {west})");
    }

    void linksNameTheSessionsRows()
    {
        QFETCH(QString, sql);
        const qint64 west = value(QStringLiteral("SELECT id FROM pl_pool WHERE code = 'DEMOW'"));
        const qint64 car = value(QStringLiteral("SELECT min(id) FROM pl_inventory WHERE pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMO')"));
        // Each row: a vehicle of DEMOW in its auction, another free, and a tow call item of DEMOW.
        const QString vehicle = QStringLiteral("INSERT INTO pl_inventory (pool_id, ctrl_num, action_pending) "
                                               "SELECT %1, max(ctrl_num) + 1, 1 FROM pl_inventory WHERE pool_id = %1 RETURNING id")
                                    .arg(west);
        const qint64 placed = value(vehicle);
        const qint64 westFree = value(vehicle);
        QVERIFY(run(QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, seq_order) "
                                   "SELECT id, %1, 1 FROM pl_auction WHERE pool_id = %2;"
                                   "WITH c AS (INSERT INTO pl_tow_call (pool_id) VALUES (%2) RETURNING id) "
                                   "INSERT INTO pl_tow_call_details (tow_call_id) SELECT id FROM c")
                        .arg(placed)
                        .arg(west)));
        const auto filled = [&](qint64 named) {
            return QString(sql)
                .replace(QLatin1String("{car}"), QString::number(named))
                .replace(QLatin1String("{west}"), QString::number(west))
                .replace(QLatin1String("{placed}"), QString::number(placed));
        };
        const QSqlDatabase clerk = session(kWest, QStringLiteral("clerk"), false);
        const QString text = filled(car);
        const QString refusal = error(clerk, text);
        QVERIFY2(refusal.contains(QLatin1String("is not one of your pool's")), qPrintable(text + QStringLiteral(": ") + refusal));
        // The same statement with a vehicle of the pool's own runs.
        const QString own = filled(westFree);
        QVERIFY2(error(clerk, own).isEmpty(), qPrintable(own + QStringLiteral(": ") + error(clerk, own)));
    }

    // A link is looked up through the named table's key: the check gives the id in the key's
    // own type, so writing a row reads the one row it names, not every row of the pool or of the
    // table (with the id as numeric no index on the key serves, whatever the table's size).
    void linksAreLookedUpThroughTheKey()
    {
        const qint64 west = value(QStringLiteral("SELECT id FROM pl_pool WHERE code = 'DEMOW'"));
        const qint64 car = value(QStringLiteral("SELECT min(id) FROM pl_inventory WHERE pool_id = %1").arg(west));
        QVERIFY(car > 0);
        // A table of some size, as a pool's lot has, so that the planner weighs the key's index.
        QVERIFY(run(QStringLiteral("INSERT INTO pl_inventory (pool_id, ctrl_num, action_pending) "
                                   "SELECT id, 900000 + g, 1 FROM pl_pool, generate_series(1, 2000) g WHERE code IN ('DEMO', 'DEMOW')")));
        QVERIFY(run(QStringLiteral("ANALYZE pl_inventory")));
        QSqlQuery q(session(kWest, QStringLiteral("clerk"), false));
        QVERIFY2(q.exec(QStringLiteral("BEGIN")), qPrintable(q.lastError().text()));
        const auto rowsRead = [&q] {
            const bool read = q.exec(QStringLiteral("SELECT seq_tup_read + idx_tup_fetch FROM pg_stat_xact_user_tables "
                                                    "WHERE relid = 'quendrix.pl_inventory'::regclass"))
                              && q.next();
            return read ? q.value(0).toLongLong() : -1;
        };
        QCOMPARE(rowsRead(), 0);
        QVERIFY2(q.exec(QStringLiteral("WITH r AS (INSERT INTO pl_buyer_payment_receipt (pool_id) VALUES (%1) RETURNING id) "
                                       "INSERT INTO pl_buyer_payment (pool_id, inventory_id, amount, receipt_id) SELECT %1, %2, 5, id FROM r")
                            .arg(west)
                            .arg(car)),
                 qPrintable(q.lastError().text()));
        QCOMPARE(rowsRead(), 1);
        QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
    }

    // A closed vehicle of another pool handed to the pool as a network vehicle: the destination's
    // clerk no longer changes it through the network routines (which run with the owner's
    // rights); an open one still, and the destination's administrator also a closed one.
    void closedNetworkVehicleStaysClosed()
    {
        const qint64 west = value(QStringLiteral("SELECT id FROM pl_pool WHERE code = 'DEMOW'"));
        const qint64 closed = value(QStringLiteral("SELECT min(id) FROM pl_inventory WHERE pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMO') "
                                                   "AND action_pending = 0"));
        const qint64 open = value(QStringLiteral("SELECT min(id) FROM pl_inventory WHERE pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMO') "
                                                 "AND action_pending = 1 AND sale_date IS NULL"));
        QVERIFY(run(QStringLiteral("UPDATE pl_inventory SET dovrel_pool_id = %1, dovrel_locked = 1 WHERE id IN (%2, %3)").arg(west).arg(closed).arg(open)));
        const QString vin = QStringLiteral("SELECT pkg_pl_dovrel.update_network_car(%1, 'VIN,ACV,MINIMUM_BID', NULL, NULL, NULL, NULL, "
                                           "'CHANGED', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1, 1, NULL, NULL, NULL)");
        const QString released = QStringLiteral("SELECT pkg_pl_dovrel.mark_released(%1, 1, 'x')");
        const QString releasedAt = QStringLiteral("SELECT coalesce(release_date::text, 'none') FROM pl_inventory WHERE id = %1").arg(closed);
        const QString before = m_db->value(releasedAt).toString();
        const QSqlDatabase clerk = session(kWest, QStringLiteral("clerk"), false);
        for (const QString &sql : {vin, released}) {
            const QString refusal = error(clerk, sql.arg(closed));
            QVERIFY2(refusal.contains(QLatin1String("This Vehicle is closed")), qPrintable(refusal));
            QVERIFY2(error(clerk, sql.arg(open)).isEmpty(), qPrintable(error(clerk, sql.arg(open))));
        }
        QVERIFY(m_db->value(QStringLiteral("SELECT vin FROM pl_inventory WHERE id = %1").arg(closed)).toString() != QLatin1String("CHANGED"));
        QCOMPARE(m_db->value(releasedAt).toString(), before);
        const QSqlDatabase admin = session(kWest, QStringLiteral("admin"), true);
        QVERIFY2(error(admin, vin.arg(closed)).isEmpty(), qPrintable(error(admin, vin.arg(closed))));
    }

    // Combining vendors and entities is the administrators'; no combine rewrites the settings of
    // another pool: it is refused, naming that pool, while they name what would go.
    void combinesKeepOtherPoolsSettings()
    {
        const qint64 keep = value(QStringLiteral("INSERT INTO pl_company (domain_id, code, name, is_vendor) "
                                                 "SELECT vendor_domain_id, 'KEEP', 'Keep', 1 FROM pl_pool WHERE code = 'DEMO' RETURNING id"));
        const qint64 gone = value(QStringLiteral("INSERT INTO pl_company (domain_id, code, name, is_vendor) "
                                                 "SELECT vendor_domain_id, 'GONE', 'Gone', 1 FROM pl_pool WHERE code = 'DEMO' RETURNING id"));
        const QString combine = QStringLiteral("SELECT usp_pl_combine_vendors(%1, %2)").arg(keep).arg(gone);
        const QSqlDatabase clerk = session(kDemo, QStringLiteral("clerk"), false);
        QVERIFY(error(clerk, combine).contains(QLatin1String("Only an administrator may combine vendors")));
        const qint64 office = value(QStringLiteral("INSERT INTO pl_orgbox (company_id, type, name) VALUES (%1, 1, 'Office') RETURNING id").arg(keep));
        const qint64 goneOffice = value(QStringLiteral("INSERT INTO pl_orgbox (company_id, type, name) VALUES (%1, 1, 'Gone') RETURNING id").arg(keep));
        QVERIFY(error(clerk, QStringLiteral("SELECT usp_pl_combine_orgboxes(%1, %2)").arg(office).arg(goneOffice))
                    .contains(QLatin1String("Only an administrator may combine entities")));

        QVERIFY(run(QStringLiteral("UPDATE pl_pool SET dealer_group_id = %1 WHERE code = 'DEMOW'").arg(gone)));
        QVERIFY(run(QStringLiteral("UPDATE pl_pool SET dpv_filing_id = %1 WHERE code = 'DEMOW'").arg(goneOffice)));
        const QSqlDatabase admin = session(kDemo, QStringLiteral("admin"), true);
        QVERIFY2(error(admin, combine).contains(QLatin1String("setting of pool DEMOW")), qPrintable(error(admin, combine)));
        QVERIFY(error(admin, QStringLiteral("SELECT usp_pl_combine_orgboxes(%1, %2)").arg(office).arg(goneOffice))
                    .contains(QLatin1String("setting of pool DEMOW")));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_company WHERE id = %1").arg(gone)), qint64(1));

        // Named by the session's own pool only: the combine moves that setting along.
        QVERIFY(run(QStringLiteral("UPDATE pl_pool SET dealer_group_id = %1 WHERE code IN ('DEMO', 'DEMOW')").arg(gone)));
        QVERIFY(run(QStringLiteral("UPDATE pl_pool SET dealer_group_id = NULL WHERE code = 'DEMOW'")));
        QVERIFY2(error(admin, combine).isEmpty(), qPrintable(error(admin, combine)));
        QCOMPARE(value(QStringLiteral("SELECT dealer_group_id FROM pl_pool WHERE code = 'DEMO'")), keep);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_company WHERE id = %1").arg(gone)), qint64(0));
    }

    // The money of a paid vehicle, and the charges and vendor payments of a closed one: a clerk
    // changes none of it, whichever statement or routine tries; an administrator's change is
    // recorded, fee by fee.
    void closedAndPaidMoneyStays_data()
    {
        QTest::addColumn<QString>("sql"); // {paid}, {closed}, {issued}: the demo pool's
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("recorded"); // the exceptional event an administrator's change leaves
        QTest::newRow("paid buyer fee lowered") << QStringLiteral("UPDATE pl_inventory SET buyer_fee = 1 WHERE id = {paid}")
                                                << QStringLiteral("already been PAID") << QStringLiteral("CHANGE_BUYERFEES");
        QTest::newRow("paid bid amount lowered") << QStringLiteral("UPDATE pl_inventory SET bid_amt = 1, bid_paid = 1 WHERE id = {paid}")
                                                 << QStringLiteral("already been PAID") << QStringLiteral("CHANGE_BUYERFEES");
        QTest::newRow("paid vehicle's buyer") << QStringLiteral("UPDATE pl_inventory SET buyer_id = NULL WHERE id = {paid}")
                                              << QStringLiteral("already been PAID") << QString();
        QTest::newRow("negative charge on a closed vehicle")
            << QStringLiteral("INSERT INTO pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount) VALUES ({closed}, 5, 'Credit', -500)")
            << QStringLiteral("This Vehicle is closed") << QStringLiteral("CHANGE_CLOSED_CHARGE");
        QTest::newRow("closed vehicle's charge removed")
            << QStringLiteral("DELETE FROM pl_inventory_charges WHERE inventory_id = {closed}") << QStringLiteral("This Vehicle is closed")
            << QStringLiteral("CHANGE_CLOSED_CHARGE");
        QTest::newRow("vendor payment on a closed vehicle")
            << QStringLiteral("INSERT INTO pl_vendor_payment (pool_id, inventory_id, amount, incoming) "
                              "SELECT pool_id, id, 500, 0 FROM pl_inventory WHERE id = {closed}")
            << QStringLiteral("This Vehicle is closed") << QStringLiteral("CHANGE_CLOSED_VENDORPAYMENT");
        QTest::newRow("issued vendor payment multiplied") << QStringLiteral("UPDATE pl_vendor_payment SET amount = amount * 10 WHERE id = {issued}")
                                                          << QStringLiteral("changes only with its receipt")
                                                          << QStringLiteral("CHANGE_ISSUED_VENDORPAYMENT");
    }

    void closedAndPaidMoneyStays()
    {
        QFETCH(QString, sql);
        QFETCH(QString, refusal);
        QFETCH(QString, recorded);
        const QString pool = QStringLiteral("(SELECT id FROM pl_pool WHERE code = 'DEMO')");
        const qint64 paid = value(QStringLiteral("SELECT min(id) FROM pl_inventory WHERE pool_id = %1 AND paid_date IS NOT NULL "
                                                 "AND action_pending = 1").arg(pool));
        const qint64 closed = value(QStringLiteral("SELECT min(id) FROM pl_inventory WHERE pool_id = %1 AND action_pending = 0").arg(pool));
        QVERIFY(run(QStringLiteral("INSERT INTO pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount) "
                                   "VALUES (%1, 6, 'Seller fee', 100)").arg(closed)));
        const qint64 issued = value(QStringLiteral("INSERT INTO pl_vendor_payment (pool_id, inventory_id, amount, incoming, receipt_id) "
                                                   "SELECT %1, %2, 200, 0, min(id) FROM pl_buyer_payment_receipt RETURNING id")
                                        .arg(pool)
                                        .arg(paid));
        const QString text = QString(sql)
                                 .replace(QLatin1String("{paid}"), QString::number(paid))
                                 .replace(QLatin1String("{closed}"), QString::number(closed))
                                 .replace(QLatin1String("{issued}"), QString::number(issued));
        const QSqlDatabase clerk = session(kDemo, QStringLiteral("clerk"), false);
        const QString got = error(clerk, text);
        QVERIFY2(got.contains(refusal), qPrintable(text + QStringLiteral(": ") + got));

        const QSqlDatabase admin = session(kDemo, QStringLiteral("admin"), true);
        const QString events = QStringLiteral("SELECT count(*) FROM pl_exception_event WHERE event_type = '%1'").arg(recorded);
        const qint64 before = value(events);
        QVERIFY2(error(admin, text).isEmpty(), qPrintable(error(admin, text)));
        if (!recorded.isEmpty())
            QVERIFY(value(events) > before);
    }

    // A session that names another pool's closed vehicle is refused as for any stranger's row:
    // the guard of closed money does not tell it the vehicle is closed.
    void strangersLearnNothingOfAClosedVehicle()
    {
        const qint64 closed = value(QStringLiteral("SELECT min(id) FROM pl_inventory WHERE action_pending = 0 "
                                                   "AND pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMO')"));
        QVERIFY(closed > 0);
        const QStringList writes{
            QStringLiteral("INSERT INTO pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount) "
                           "VALUES (%1, 5, 'Credit', -500)"),
            QStringLiteral("INSERT INTO pl_vendor_payment (inventory_id, amount, incoming) VALUES (%1, 500, 0)"),
        };
        for (const bool admin : {false, true}) {
            const QSqlDatabase stranger = session(kWest, admin ? QStringLiteral("admin") : QStringLiteral("clerk"), admin);
            for (const QString &write : writes) {
                const QString got = error(stranger, write.arg(closed));
                QVERIFY2(!got.isEmpty(), qPrintable(write.arg(closed)));
                QVERIFY2(!got.contains(QLatin1String("closed"), Qt::CaseInsensitive),
                         qPrintable(write.arg(closed) + QStringLiteral(": ") + got));
            }
        }
    }

    // A vendor payment's direction is its "incoming" flag: no session stores a negative amount.
    void vendorPaymentsAreNeverNegative()
    {
        const QString insert = QStringLiteral("INSERT INTO pl_vendor_payment (pool_id, inventory_id, amount, incoming) "
                                              "SELECT pool_id, id, %1, 1 FROM pl_inventory WHERE id = "
                                              "(SELECT min(id) FROM pl_inventory WHERE action_pending = 1 "
                                              "AND pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMO'))");
        for (const bool admin : {false, true}) {
            const QSqlDatabase c = session(kDemo, admin ? QStringLiteral("admin") : QStringLiteral("clerk"), admin);
            QVERIFY(error(c, insert.arg(QStringLiteral("-5"))).contains(QLatin1String("cannot be negative")));
            QVERIFY2(error(c, insert.arg(QStringLiteral("5"))).isEmpty(), qPrintable(error(c, insert.arg(QStringLiteral("5")))));
        }
    }

    // Moving a closed vehicle off the lot is a routine's step on the clerk's behalf: through the
    // routine (balance settled) it goes; the same change by the clerk's own statement does not,
    // not even right after the routine in the same transaction.
    void routineStepsPassOnlyTheirOwnChange()
    {
        const qint64 closed = value(QStringLiteral("SELECT min(id) FROM pl_inventory WHERE action_pending = 0 "
                                                   "AND pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMO') "
                                                   "AND pl_get_fin_result_current(id) = 0"));
        QVERIFY(closed > 0);
        QVERIFY(run(QStringLiteral("UPDATE pl_inventory SET offlot_date = NULL WHERE id = %1").arg(closed)));
        QSqlDatabase clerk = session(kDemo, QStringLiteral("clerk"), false);
        QVERIFY(error(clerk, QStringLiteral("UPDATE pl_inventory SET offlot_date = sysdate() WHERE id = %1").arg(closed))
                    .contains(QLatin1String("This Vehicle is closed")));
        QVERIFY(clerk.transaction());
        const QString moved = error(clerk, QStringLiteral("SELECT pl_move_stored_off_lot(%1, 0)").arg(closed));
        QVERIFY2(moved.isEmpty(), qPrintable(moved));
        const QString after = error(clerk, QStringLiteral("UPDATE pl_inventory SET offlot_date = NULL WHERE id = %1").arg(closed));
        QVERIFY2(after.contains(QLatin1String("This Vehicle is closed")), qPrintable(after));
        clerk.rollback();
        QVERIFY(clerk.transaction());
        QVERIFY(error(clerk, QStringLiteral("SELECT pl_move_stored_off_lot(%1, 0)").arg(closed)).isEmpty());
        QVERIFY(clerk.commit());
        QVERIFY(m_db->value(QStringLiteral("SELECT offlot_date IS NOT NULL FROM pl_inventory WHERE id = %1").arg(closed)).toBool());
    }

    // Bid amounts typed by hand are still written to the history without any setting of the
    // session's; the history writer takes nothing from a client directly.
    void handBidEditsLeaveTheirHistory()
    {
        const qint64 row = value(QStringLiteral("SELECT min(ai.id) FROM pl_auction_inventory ai JOIN pl_auction a ON a.id = ai.auction_id "
                                                "WHERE a.pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMO') AND nvl(ai.is_paid, 0) = 0"));
        const QSqlDatabase clerk = session(kDemo, QStringLiteral("clerk"), false);
        const QString lines = QStringLiteral("SELECT count(*) FROM pl_translog WHERE fk_type = 'PL_AUCTION_INVENTORY' AND fk_id = %1").arg(row);
        const qint64 before = value(lines);
        QVERIFY2(error(clerk, QStringLiteral("UPDATE pl_auction_inventory SET bidcurbid = 1234 WHERE id = %1").arg(row)).isEmpty(),
                 qPrintable(error(clerk, QStringLiteral("UPDATE pl_auction_inventory SET bidcurbid = 1234 WHERE id = %1").arg(row))));
        QCOMPARE(value(lines), before + 1);
        QVERIFY(error(clerk, QStringLiteral("SELECT pl_log_bid_edit(a, a) FROM pl_auction_inventory a WHERE a.id = %1").arg(row))
                    .contains(QLatin1String("trigger only")));
        QCOMPARE(value(lines), before + 1);
    }

    // The tow papers the tow company's delivery took stay its record: a clerk takes back only
    // those not taken yet, and adds none as taken.
    void takenTowPapersStay()
    {
        const qint64 car = value(QStringLiteral("SELECT min(id) FROM pl_inventory WHERE action_pending = 1 "
                                                "AND pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMO')"));
        QVERIFY(run(QStringLiteral("INSERT INTO pl_inventory_files (inventory_id, file_type, processed, status) "
                                   "VALUES (%1, 'PickupOrder', localtimestamp, 'delivered'), (%1, 'StickerSet', NULL, NULL)")
                        .arg(car)));
        const QSqlDatabase clerk = session(kDemo, QStringLiteral("clerk"), false);
        const QString taken = error(clerk, QStringLiteral("INSERT INTO pl_inventory_files (inventory_id, file_type, processed) "
                                                          "VALUES (%1, 'PickupOrder', localtimestamp)").arg(car));
        QVERIFY2(taken.contains(QLatin1String("row-level security")), qPrintable(taken));
        const QString removed = error(clerk, QStringLiteral("DELETE FROM pl_inventory_files WHERE inventory_id = %1").arg(car));
        QVERIFY2(removed.isEmpty(), qPrintable(removed));
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(file_type, ',') FROM pl_inventory_files WHERE inventory_id = %1").arg(car))
                     .toString(),
                 QStringLiteral("PickupOrder"));
        const QString added = error(clerk, QStringLiteral("INSERT INTO pl_inventory_files (inventory_id, file_type) VALUES (%1, 'StickerSet')")
                                               .arg(car));
        QVERIFY2(added.isEmpty(), qPrintable(added));
    }

    // The buyer money routines called directly by a clerk of a pool that shares the demo pool's
    // domains (so the buyer company and bidder pass as its own): the demo pool's vehicles,
    // charges, prepaids and receipts are neither paid, attached, undone nor restored, and a
    // receipt of its own paying them is not completed. The demo pool's own clerk then can.
    void buyerMoneyOfAnotherPoolStays()
    {
        const qint64 demo = value(QStringLiteral("SELECT id FROM pl_pool WHERE code = 'DEMO'"));
        const qint64 west = value(QStringLiteral("SELECT id FROM pl_pool WHERE code = 'DEMOW'"));
        const qint64 company = value(QStringLiteral("INSERT INTO pl_company (domain_id, code, name, is_buyer) "
                                                    "SELECT buyer_domain_id, 'SHB', 'Shared Buyers', 1 FROM pl_pool WHERE id = %1 RETURNING id")
                                         .arg(demo));
        const qint64 bidder = value(QStringLiteral("INSERT INTO pl_orgbox (company_id, type, name) VALUES (%1, 6, 'Sam Shared') RETURNING id")
                                        .arg(company));
        const qint64 auction = value(QStringLiteral("INSERT INTO pl_auction (pool_id, code, the_date) VALUES (%1, 'HOLES', trunc(sysdate())) "
                                                    "RETURNING id").arg(demo));
        const QString sold = QStringLiteral("WITH c AS (INSERT INTO pl_inventory (pool_id, ctrl_num, sale_date) "
                                            "SELECT %1, max(ctrl_num) + 1, sysdate() FROM pl_inventory WHERE pool_id = %1 RETURNING id) "
                                            "INSERT INTO pl_auction_inventory (auction_id, inventory_id, buyer_id, is_sold, sale_amount, bid_amount) "
                                            "SELECT %2, id, %3, 1, 900, 900 FROM c RETURNING inventory_id")
                                 .arg(demo)
                                 .arg(auction)
                                 .arg(bidder);
        const qint64 car = value(sold);
        const qint64 paidCar = value(sold);
        const qint64 charge = value(QStringLiteral("INSERT INTO pl_company_charges (pool_id, company_id, amount, vendor_or_buyer, charge_name) "
                                                   "VALUES (%1, %2, 40, 'BUYER', 'Storage') RETURNING id").arg(demo).arg(company));
        const QString payment = QStringLiteral("INSERT INTO pl_buyer_payment (pool_id, company_id, orgbox_id, vendor_or_buyer, complex, type, "
                                               "payment_type_id, amount, outgoing, receipt_id, id_original, amount_original) "
                                               "VALUES (%1, %2, %3, 'BUYER', 2, 4, 1, %4, 0, %5, %6, %7) RETURNING id");
        const qint64 prepaid = value(payment.arg(demo).arg(company).arg(bidder).arg(25).arg(QStringLiteral("NULL"), QStringLiteral("NULL"),
                                                                                             QStringLiteral("NULL")));
        const qint64 split = value(payment.arg(demo).arg(company).arg(bidder).arg(60).arg(QStringLiteral("NULL"), QStringLiteral("NULL"),
                                                                                          QStringLiteral("100")));
        QVERIFY(run(QStringLiteral("UPDATE pl_buyer_payment SET id_original = %1 WHERE id = %1").arg(split)));
        value(payment.arg(demo).arg(company).arg(bidder).arg(40).arg(QStringLiteral("NULL")).arg(split).arg(100));
        const QString receiptRow = QStringLiteral("INSERT INTO pl_buyer_payment_receipt (pool_id, buyer_id, buyer_company_id, complex, "
                                                  "receipt_done) VALUES (%1, %2, %3, %4, %5) RETURNING id");
        const qint64 waiting = value(receiptRow.arg(demo).arg(bidder).arg(company).arg(0).arg(QStringLiteral("NULL")));
        // The cash the waiting receipt took for the vehicle and the charge, less the prepaid.
        QVERIFY(value(QStringLiteral("INSERT INTO pl_buyer_payment (receipt_id, pool_id, payment_type_id, amount, complex, outgoing) "
                                     "VALUES (%1, %2, 1, 915, 0, 0) RETURNING id")
                          .arg(waiting)
                          .arg(demo)) > 0);
        const qint64 done = value(receiptRow.arg(demo).arg(bidder).arg(company).arg(0).arg(1));
        QVERIFY(run(QStringLiteral("UPDATE pl_auction_inventory SET is_paid = 1, receipt_id = %1 WHERE inventory_id = %2").arg(done).arg(paidCar)));
        const qint64 arReceipt = value(receiptRow.arg(demo).arg(bidder).arg(company).arg(1).arg(1));
        const qint64 arCharge = value(QStringLiteral("INSERT INTO pl_company_charges (pool_id, company_id, amount, vendor_or_buyer, charge_name, "
                                                     "receipt_id) VALUES (%1, %2, 15, 'BUYER', 'Title', %3) RETURNING id")
                                          .arg(demo)
                                          .arg(company)
                                          .arg(arReceipt));
        QVERIFY(prepaid > 0 && arCharge > 0 && waiting > 0);

        // All the demo pool's money of the company, as the superuser sees it.
        const QString state = QStringLiteral(
                                  "SELECT concat_ws(' | ', "
                                  "(SELECT string_agg(inventory_id || ':' || nvl(is_paid, 0) || '/' || nvl(receipt_id, 0), ',' ORDER BY inventory_id) "
                                  " FROM pl_auction_inventory WHERE auction_id = %1), "
                                  "(SELECT string_agg(id || ':' || nvl(receipt_id, 0), ',' ORDER BY id) FROM pl_company_charges WHERE company_id = %2), "
                                  "(SELECT string_agg(id || ':' || nvl(receipt_id, 0) || '/' || amount || '/' || nvl(id_original, 0), ',' ORDER BY id) "
                                  " FROM pl_buyer_payment WHERE company_id = %2), "
                                  "(SELECT string_agg(id || ':' || nvl(receipt_done, 0), ',' ORDER BY id) FROM pl_buyer_payment_receipt "
                                  " WHERE buyer_company_id = %2 OR buyer_id = %3))")
                                  .arg(auction)
                                  .arg(company)
                                  .arg(bidder);
        const QString before = m_db->value(state).toString();

        const QSqlDatabase clerk = session(kWest, QStringLiteral("clerk"), false);
        const auto answer = [&clerk](const QString &sql) -> QString {
            QSqlQuery q(clerk);
            if (!q.exec(sql))
                return QStringLiteral("error: ") + q.lastError().databaseText();
            return q.next() ? q.value(0).toString() : QStringLiteral("no row");
        };
        const QString post = QStringLiteral("SELECT pkg_pl_complex_payment.pl_post_buyer_receipt(%1, ARRAY[%2], ARRAY[%3], ARRAY[%4], ARRAY[%5], "
                                            "900, 40, 25, 0)");
        QCOMPARE(answer(post.arg(waiting).arg(car).arg(auction).arg(charge).arg(prepaid)), QStringLiteral("3"));
        const qint64 own = value(receiptRow.arg(west).arg(bidder).arg(company).arg(0).arg(QStringLiteral("NULL")));
        // The session's own receipt holds the cash for those items: only whose items they are stops it.
        QVERIFY(value(QStringLiteral("INSERT INTO pl_buyer_payment (receipt_id, pool_id, payment_type_id, amount, complex, outgoing) "
                                     "VALUES (%1, %2, 1, 915, 0, 0) RETURNING id")
                          .arg(own)
                          .arg(west)) > 0);
        QCOMPARE(answer(post.arg(own).arg(car).arg(auction).arg(charge).arg(prepaid)), QStringLiteral("1"));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_buyer_payment_receipt WHERE id = %1").arg(own)), qint64(0));
        QCOMPARE(answer(QStringLiteral("SELECT ocode || '/' || nvl(oreceipt_id, 0) || '/' || oresult FROM pkg_pl_complex_payment."
                                       "pl_pay_company_charges('BUYER', %1, %2, 1, '12', ARRAY[%3], 40)")
                            .arg(company)
                            .arg(bidder)
                            .arg(charge)),
                 QStringLiteral("1/0/"));
        for (const QString &call : {QStringLiteral("delete_buyer_payment_type_2(%1)"), QStringLiteral("clear_buyer_payment_type_2(%1)")})
            QCOMPARE(answer(QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.") + call.arg(done)),
                     QStringLiteral("There is no such buyer receipt."));
        QCOMPARE(answer(QStringLiteral("SELECT pkg_pl_complex_payment.undo_buyer_receipt(%1, true)").arg(done)),
                 QStringLiteral("There is no such buyer receipt."));
        for (const QString &call : {QStringLiteral("delete_payment_type_1(%1)"), QStringLiteral("clear_payment_type_1(%1)")})
            QCOMPARE(answer(QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.") + call.arg(arReceipt)),
                     QStringLiteral("There is no such A/R payment receipt."));
        QCOMPARE(answer(QStringLiteral("SELECT pkg_pl_complex_payment.undo_payment_type_1(%1, false)").arg(arReceipt)),
                 QStringLiteral("There is no such A/R payment receipt."));
        QCOMPARE(answer(QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.restore_original_payment(%1)").arg(split)),
                 QStringLiteral("There is no such payment."));
        QCOMPARE(answer(QStringLiteral("SELECT coalesce(get_proceed_result(%1)::text, 'none')").arg(paidCar)), QStringLiteral("none"));
        QCOMPARE(m_db->value(state).toString(), before);

        // The same rows are the demo pool's own clerk's to settle.
        QSqlQuery q(session(kDemo, QStringLiteral("clerk"), false));
        QVERIFY2(q.exec(QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.restore_original_payment(%1)").arg(split)) && q.next(),
                 qPrintable(q.lastError().text()));
        QCOMPARE(q.value(0).toString(), QString());
        QVERIFY(m_db->value(QStringLiteral("SELECT amount = 100 AND nvl(receipt_id, 0) = 0 FROM pl_buyer_payment WHERE id = %1").arg(split)).toBool());
        QVERIFY(q.exec(post.arg(waiting).arg(car).arg(auction).arg(charge).arg(prepaid)) && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        QVERIFY(q.exec(QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.delete_payment_type_1(%1)").arg(arReceipt)) && q.next());
        QCOMPARE(q.value(0).toString(), QString());
    }

    // A session may make temporary tables, which PostgreSQL searches before the schemas of a
    // routine's path unless the path names them: a clerk's own pl_auction claiming another
    // pool's auction does not pass the bidding routines' pool check, and no message reaches that
    // auction's consoles and bidders.
    void ownerRoutinesReadNoTemporaryTable()
    {
        const qint64 west = value(QStringLiteral("SELECT id FROM pl_pool WHERE code = 'DEMOW'"));
        QSqlQuery line(m_db->connection());
        QVERIFY(line.exec(QStringLiteral("SELECT s.auction_id, s.sale_line_id FROM pl_auction_sale_line s "
                                         "JOIN pl_auction a ON a.id = s.auction_id JOIN pl_pool p ON p.id = a.pool_id "
                                         "WHERE p.code = 'DEMO' ORDER BY 1, 2 LIMIT 1"))
                && line.next());
        const qint64 auction = line.value(0).toLongLong();
        const qint64 saleLine = line.value(1).toLongLong();
        const QString events = QStringLiteral("SELECT pkg_pl_bidding.last_event(%1)").arg(auction);
        const qint64 before = value(events);
        const QSqlDatabase clerk = session(kWest, QStringLiteral("clerk"), false);
        const QString shadow = error(clerk, QStringLiteral("CREATE TEMP TABLE pl_auction AS SELECT %1 AS id, %2 AS pool_id")
                                                .arg(auction)
                                                .arg(west));
        QVERIFY2(shadow.isEmpty(), qPrintable(shadow));
        const QString refusal = error(clerk, QStringLiteral("SELECT pkg_pl_bidding.sendmessage(%1, %2, 0, 'MSG', 'Text=The sale is over')")
                                                 .arg(auction)
                                                 .arg(saleLine));
        QVERIFY2(refusal.contains(QLatin1String("is not one of your pool's")), qPrintable(refusal));
        QCOMPARE(value(events), before);
    }

    // The string table's rows that name their owner are written by that owner only: an
    // administrator of another pool (here of the same vendor and buyer domains, under another
    // domain short name) rewrites, removes, plants or takes over none of the demo pool's, nor
    // any of those every pool reads; it still writes its own.
    void poolStringsStayWithTheirOwner_data()
    {
        QTest::addColumn<QString>("sql"); // {demo}: the demo pool's id
        QTest::addColumn<int>("changed"); // -1: refused; 0: changes no row; 1: changes rows
        QTest::newRow("another pool's export rewritten")
            << QStringLiteral("UPDATE qx_string SET svalue = 'select 1 as taken' WHERE stringtype = 28 AND skey = 'DEMO'") << 0;
        QTest::newRow("another pool's presets removed") << QStringLiteral("DELETE FROM qx_string WHERE stringtype = 16 AND skey = 'DEMO'")
                                                        << 0;
        QTest::newRow("another pool's state packages removed")
            << QStringLiteral("DELETE FROM qx_string WHERE stringtype = 51 AND skey = '{demo}'") << 0;
        QTest::newRow("another pool's export renamed")
            << QStringLiteral("UPDATE qx_string SET sdesc = 'Taken' WHERE stringtype = 29 AND skey IN "
                              "(SELECT id::text FROM qx_string WHERE stringtype = 28 AND skey = 'DEMO')") << 0;
        QTest::newRow("a row planted under another pool's code")
            << QStringLiteral("INSERT INTO qx_string (stringtype, skey, sdesc, svalue) VALUES (28, 'demo', 'Planted', 'select 1')") << -1;
        QTest::newRow("own rows handed to another pool")
            << QStringLiteral("UPDATE qx_string SET skey = 'DEMO' WHERE stringtype = 38 AND skey = 'DEMOC'") << -1;
        QTest::newRow("own rows") << QStringLiteral("UPDATE qx_string SET sdesc = sdesc WHERE stringtype = 38 AND skey = 'DEMOC'") << 1;
        QTest::newRow("every pool's report text rewritten")
            << QStringLiteral("UPDATE qx_string SET svalue = 'select 1 as taken' WHERE stringtype = 18 AND skey = '*'") << 0;
        QTest::newRow("a report text planted for every pool")
            << QStringLiteral("INSERT INTO qx_string (stringtype, skey, sdesc, svalue) VALUES (18, '*', 'PLANTED.FRF', 'select 1')") << -1;
    }

    void poolStringsStayWithTheirOwner()
    {
        QFETCH(QString, sql);
        QFETCH(int, changed);
        const qint64 demo = value(QStringLiteral("SELECT id FROM pl_pool WHERE code = 'DEMO'"));
        const QString demoRows = QStringLiteral("SELECT md5(string_agg(concat_ws('|', id, stringtype, skey, sdesc, svalue), ',' ORDER BY id)) "
                                                "FROM qx_string WHERE upper(skey) IN ('DEMO', '*') OR skey = '%1' "
                                                "OR skey IN (SELECT id::text FROM qx_string WHERE skey = 'DEMO')")
                                     .arg(demo);
        const QString before = m_db->value(demoRows).toString();
        const QString text = QString(sql).replace(QLatin1String("{demo}"), QString::number(demo));
        const QString mismatch = outcomeMismatch(session(QStringLiteral("DEMOC"), QStringLiteral("admin"), true), text, changed);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        QCOMPARE(m_db->value(demoRows).toString(), before);
    }

    // A user row that names no pool still belongs to the pool of its login domain: another
    // pool's administrator can neither change it nor give it a role, while the pool's own
    // administrator keeps editing its own such rows.
    void usersStayWithTheirLoginDomain_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("own");
        QTest::newRow("disable another pool's users") << QStringLiteral("UPDATE app_users SET enabled = 0 WHERE logindomain = 'DEMO'") << false;
        QTest::newRow("rename them") << QStringLiteral("UPDATE app_users SET username = username || 'x' WHERE logindomain = 'DEMO'") << false;
        QTest::newRow("take them into the pool")
            << QStringLiteral("UPDATE app_users SET pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMOC') WHERE logindomain = 'DEMO'") << false;
        QTest::newRow("delete them") << QStringLiteral("DELETE FROM app_users WHERE logindomain = 'DEMO'") << false;
        QTest::newRow("give them a role")
            << QStringLiteral("INSERT INTO app_access (appid, userid, roleid) SELECT 4, u.id, r.id FROM app_users u, app_roles r "
                              "WHERE u.logindomain = 'DEMO' AND r.appid = 4 AND r.role = 'Administrator'")
            << false;
        QTest::newRow("take their roles") << QStringLiteral("DELETE FROM app_access WHERE userid IN (SELECT id FROM app_users WHERE logindomain = 'DEMO')") << false;
        QTest::newRow("own users") << QStringLiteral("UPDATE app_users SET enabled = enabled WHERE logindomain = 'DEMOC'") << true;
    }

    void usersStayWithTheirLoginDomain()
    {
        QFETCH(QString, sql);
        QFETCH(bool, own);
        QVERIFY(run(QStringLiteral("UPDATE app_users SET pool_id = NULL WHERE logindomain IN ('DEMO', 'DEMOC')")));
        const QString demoUsers = QStringLiteral(
            "SELECT md5(string_agg(concat_ws('|', u.id, u.username, u.enabled, u.pool_id, "
            "(SELECT string_agg(a.roleid::text, ',' ORDER BY a.id) FROM app_access a WHERE a.userid = u.id)), ',' ORDER BY u.id)) "
            "FROM app_users u WHERE u.logindomain = 'DEMO'");
        const QString before = m_db->value(demoUsers).toString();
        QVERIFY(!before.isEmpty());
        QSqlQuery q(session(QStringLiteral("DEMOC"), QStringLiteral("admin"), true));
        const bool ran = q.exec(sql);
        QVERIFY2(ran, qPrintable(sql + QStringLiteral(": ") + q.lastError().text()));
        QCOMPARE(q.numRowsAffected() > 0, own);
        QCOMPARE(m_db->value(demoUsers).toString(), before);
    }

    // A user's yard is one of the yards of the user's pool.
    void usersYardIsTheOwnPools()
    {
        const qint64 demoYard = value(QStringLiteral("SELECT min(l.id) FROM pl_location l JOIN pl_pool p ON p.id = l.pool_id WHERE p.code = 'DEMO'"));
        const qint64 ownYard = value(QStringLiteral("SELECT min(l.id) FROM pl_location l JOIN pl_pool p ON p.id = l.pool_id WHERE p.code = 'DEMOC'"));
        QVERIFY(demoYard > 0 && ownYard > 0);
        const QSqlDatabase admin = session(QStringLiteral("DEMOC"), QStringLiteral("admin"), true);
        const QString setYard = QStringLiteral("UPDATE app_users SET location_id = %1 WHERE logindomain = 'DEMOC'");
        QVERIFY(!error(admin, setYard.arg(demoYard)).isEmpty());
        QCOMPARE(error(admin, setYard.arg(ownYard)), QString());
    }

    // A login filter keeps the users of the domain it names out: an administrator writes the
    // filters of the own domain only, and the addresses of those.
    void loginFiltersOfTheOwnDomain_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("changed"); // -1 refused, 0 nothing, 1 rows
        QTest::newRow("deny another pool's users") << QStringLiteral("INSERT INTO app_filters (domainname) VALUES ('DEMO')") << -1;
        QTest::newRow("deny every pool's users") << QStringLiteral("INSERT INTO app_filters (domainname) VALUES ('*')") << -1;
        QTest::newRow("turn another pool's filter on everybody")
            << QStringLiteral("UPDATE app_filters SET username = '*' WHERE domainname = 'DEMO'") << 0;
        QTest::newRow("lift another pool's filter") << QStringLiteral("DELETE FROM app_filters WHERE domainname = 'DEMO'") << 0;
        QTest::newRow("let another pool's denied user in")
            << QStringLiteral("INSERT INTO app_filters_ip (app_filters_id, value) SELECT id, '10.1.1.1' FROM app_filters WHERE domainname = 'DEMO'") << -1;
        QTest::newRow("own filter moved to another pool")
            << QStringLiteral("UPDATE app_filters SET domainname = 'DEMO' WHERE domainname = 'DEMOC'") << -1;
        QTest::newRow("own filter") << QStringLiteral("INSERT INTO app_filters (domainname, username) VALUES ('democ', 'WHOLECAR')") << 1;
        QTest::newRow("own filter's address")
            << QStringLiteral("INSERT INTO app_filters_ip (app_filters_id, value) SELECT id, '10.1.1.1' FROM app_filters WHERE domainname = 'DEMOC'")
            << 1;
    }

    void loginFiltersOfTheOwnDomain()
    {
        QFETCH(QString, sql);
        QFETCH(int, changed);
        if (value(QStringLiteral("SELECT count(*) FROM app_filters WHERE domainname = 'DEMO'")) == 0) {
            QVERIFY(run(QStringLiteral("INSERT INTO app_filters (domainname, username) VALUES ('DEMO', 'CLERK'), ('DEMOC', 'ADMIN')")));
            QVERIFY(run(QStringLiteral("INSERT INTO app_filters_ip (app_filters_id, value) SELECT id, '10.0.0.1' FROM app_filters")));
        }
        const QString filters = QStringLiteral("SELECT md5(string_agg(concat_ws('|', f.id, f.appname, f.domainname, f.username, "
                                               "(SELECT string_agg(i.value, ',' ORDER BY i.id) FROM app_filters_ip i WHERE i.app_filters_id = f.id)), "
                                               "',' ORDER BY f.id)) FROM app_filters f WHERE upper(f.domainname) <> 'DEMOC'");
        const QString before = m_db->value(filters).toString();
        const QString mismatch = outcomeMismatch(session(QStringLiteral("DEMOC"), QStringLiteral("admin"), true), sql, changed);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        QCOMPARE(m_db->value(filters).toString(), before);
    }

    // Roles are shared, but a role that users of another pool hold is the operator's: an
    // administrator who cannot see those users neither deletes it, nor makes (or unmakes) it an
    // administrators' role, nor changes its tabs.
    void rolesHeldByOtherPoolsStay_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("make another pool's clerks administrators")
            << QStringLiteral("UPDATE app_roles SET is_admin = 1 WHERE role = 'Yard Clerk'") << false;
        QTest::newRow("delete the role they log in with") << QStringLiteral("DELETE FROM app_roles WHERE role = 'Yard Clerk'") << false;
        QTest::newRow("through the role routine") << QStringLiteral("SELECT delete_role(id) FROM app_roles WHERE role = 'Yard Clerk'") << false;
        QTest::newRow("move it to another application")
            << QStringLiteral("UPDATE app_roles SET appid = (SELECT max(id) FROM apps) WHERE role = 'Yard Clerk' AND appid <> (SELECT max(id) FROM apps)")
            << false;
        QTest::newRow("change its tabs") << QStringLiteral("UPDATE app_roles SET tabs = 'Locate' WHERE role = 'Yard Clerk'") << false;
        QTest::newRow("post it back unchanged") << QStringLiteral("UPDATE app_roles SET tabs = tabs, role = role WHERE role = 'Yard Clerk'") << true;
        QTest::newRow("a role nobody else holds") << QStringLiteral("DELETE FROM app_roles WHERE role = 'Spare'") << true;
    }

    void rolesHeldByOtherPoolsStay()
    {
        QFETCH(QString, sql);
        QFETCH(bool, allowed);
        if (value(QStringLiteral("SELECT count(*) FROM apps")) < 2)
            QVERIFY(run(QStringLiteral("INSERT INTO apps (appname) VALUES ('Other')")));
        if (value(QStringLiteral("SELECT count(*) FROM app_roles WHERE role = 'Spare'")) == 0)
            QVERIFY(run(QStringLiteral("INSERT INTO app_roles (appid, role) VALUES (4, 'Spare')")));
        heldByDemoStays(sql, allowed,
                        QStringLiteral("SELECT md5(string_agg(concat_ws('|', id, appid, is_admin, tabs), ',' ORDER BY id)) FROM app_roles"));
    }

    // Sub-roles are shared as roles are: one that users of another pool hold is neither deleted,
    // moved under another role nor renamed by an administrator who cannot see those users.
    void subRolesHeldByOtherPoolsStay_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("delete the sub-role they hold") << QStringLiteral("DELETE FROM app_subroles WHERE role = 'Gate Exempt'") << false;
        QTest::newRow("move it under another role")
            << QStringLiteral("UPDATE app_subroles SET parent_role = (SELECT id FROM app_roles WHERE role = 'Administrator') "
                              "WHERE role = 'Gate Exempt'")
            << false;
        QTest::newRow("rename it") << QStringLiteral("UPDATE app_subroles SET role = 'Gate Exempt', description = 'Gate' "
                                                     "WHERE role = 'Gate Exempt'")
                                   << false;
        QTest::newRow("post it back unchanged") << QStringLiteral("UPDATE app_subroles SET role = role WHERE role = 'Gate Exempt'") << true;
        QTest::newRow("a sub-role nobody else holds") << QStringLiteral("DELETE FROM app_subroles WHERE role = 'Spare Exempt'") << true;
    }

    void subRolesHeldByOtherPoolsStay()
    {
        QFETCH(QString, sql);
        QFETCH(bool, allowed);
        if (value(QStringLiteral("SELECT count(*) FROM app_subroles WHERE role = 'Gate Exempt'")) == 0)
            QVERIFY(run(QStringLiteral(
                "INSERT INTO app_subroles (role, parent_role) SELECT 'Gate Exempt', id FROM app_roles WHERE role = 'Yard Clerk';"
                "INSERT INTO app_access (appid, userid, roleid) SELECT 4, u.id, s.id FROM app_users u, app_subroles s "
                "WHERE u.username = 'clerk' AND u.logindomain = 'DEMO' AND s.role = 'Gate Exempt'")));
        if (value(QStringLiteral("SELECT count(*) FROM app_subroles WHERE role = 'Spare Exempt'")) == 0)
            QVERIFY(run(QStringLiteral("INSERT INTO app_subroles (role, parent_role) SELECT 'Spare Exempt', id FROM app_roles "
                                       "WHERE role = 'Yard Clerk'")));
        heldByDemoStays(sql, allowed,
                        QStringLiteral("SELECT md5(string_agg(concat_ws('|', id, parent_role, role, description), ',' ORDER BY id)) FROM app_subroles"));
    }

    // The letterhead a document prints is the session's own pool's; the server's own connection
    // reads every pool's.
    void letterheadOfTheOwnPool()
    {
        const QString codes = QStringLiteral("SELECT string_agg(code, ',' ORDER BY code) FROM vw_pl_pool_letterhead");
        for (const QString &pool : {QStringLiteral("DEMO"), QStringLiteral("DEMOW")}) {
            QSqlQuery q(session(pool, QStringLiteral("clerk"), false));
            QVERIFY2(q.exec(codes) && q.next(), qPrintable(q.lastError().text()));
            QCOMPARE(q.value(0).toString(), pool);
        }
        QCOMPARE(m_db->value(codes).toString(), QStringLiteral("DEMO,DEMOC,DEMOW"));
    }

    // A web login's reset gives its new password to the clerk who asked, and is recorded.
    void webLoginResetsAreRecorded()
    {
        const qint64 login = value(QStringLiteral("INSERT INTO pl_login_info (domain_id, login_name) "
                                                  "SELECT buyer_domain_id, 'bidder-web' FROM pl_pool WHERE code = 'DEMO' RETURNING id"));
        const QSqlDatabase clerk = session(kDemo, QStringLiteral("clerk"), false);
        QSqlQuery q(clerk);
        QVERIFY2(q.exec(QStringLiteral("SELECT spassword FROM pl_reset_login_password(%1)").arg(login)) && q.next(),
                 qPrintable(q.lastError().text()));
        QVERIFY(q.value(0).toString().size() >= 8);
        QCOMPARE(m_db->value(QStringLiteral("SELECT fee_name || '/' || p.code FROM pl_exception_event e JOIN pl_pool p ON p.id = e.pool_id "
                                            "WHERE e.event_type = 'RESET_WEB_LOGIN' AND e.object_id = %1").arg(login))
                     .toString(),
                 QStringLiteral("bidder-web/DEMO"));
    }

    // A vehicle owner's date of birth, social security number and driver licence reach only the
    // sessions whose windows show them (the Reports tab's salvage exports, and administrators):
    // in the Locate list, the export's view and the vehicle's own row. A session of a role
    // without them reads nulls; another pool's administrator reads nothing; what a statement
    // writes into the vehicle's columns is kept for those who may read it.
    void ownerIdsOnlyWhereShown_data()
    {
        QTest::addColumn<QString>("pool");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("shown");
        QTest::newRow("the pool's administrator") << kDemo << "admin" << "Administrator" << true << true;
        QTest::newRow("a clerk with the Reports tab") << kDemo << "clerk" << "Report Clerk" << false << true;
        QTest::newRow("a yard clerk") << kDemo << "clerk" << "Yard Clerk" << false << false;
        QTest::newRow("a role without tabs") << kDemo << "notabs" << "No Tabs" << false << false;
        QTest::newRow("the sister pool's administrator") << kWest << "admin" << "Administrator" << true << false;
        QTest::newRow("the sister pool's clerk with the Reports tab") << kWest << "clerk" << "Report Clerk" << false << false;
    }

    void ownerIdsOnlyWhereShown()
    {
        QFETCH(QString, pool);
        QFETCH(QString, user);
        QFETCH(QString, role);
        QFETCH(bool, admin);
        QFETCH(bool, shown);
        if (value(QStringLiteral("SELECT count(*) FROM app_roles WHERE role = 'Report Clerk'")) == 0)
            QVERIFY(run(QStringLiteral("INSERT INTO app_roles (appid, role, tabs, is_admin) VALUES (4, 'Report Clerk', 'Locate,\"Reports\"', 0)")));
        const qint64 car = value(QStringLiteral("SELECT min(i.id) FROM pl_inventory i JOIN pl_pool p ON p.id = i.pool_id AND p.code = 'DEMO' "
                                                 "WHERE i.action_pending = 1 AND i.sale_date IS NULL"));
        // Sold, so that the salvage export's view lists it.
        QVERIFY(run(QStringLiteral("UPDATE pl_inventory SET owner_ssn = '123-45-6789', owner_dob = '1970-01-02', "
                                   "owner_driver_lic = 'D1234', sale_date = coalesce(sale_date, sysdate()) WHERE id = %1").arg(car)));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_inventory WHERE id = %1 AND owner_ssn IS NOT NULL").arg(car)), 0);
        // The session of the demo user of that name, registered with the role the row names.
        const int poolId = int(value(QStringLiteral("SELECT id FROM pl_pool WHERE code = '%1'").arg(pool)));
        const QSqlDatabase c = m_db->openSession(QStringLiteral("owner-ids-%1").arg(++m_sessions),
                                                 admin ? QStringLiteral("zelto_session_admin") : QStringLiteral("zelto_session_user"),
                                                 poolId, admin);
        QSqlQuery q(c);
        QVERIFY(q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next());
        QVERIFY(run(QStringLiteral("SELECT quendrix.register_session(%1, (SELECT id FROM app_users WHERE username = '%2' AND logindomain = 'DEMO'), "
                                   "'%2', %3, '%4', (SELECT id FROM app_roles WHERE role = '%5'), %6)")
                        .arg(q.value(0).toInt())
                        .arg(user)
                        .arg(poolId)
                        .arg(pool, role, admin ? QStringLiteral("true") : QStringLiteral("false"))));
        QVERIFY2(q.exec(QStringLiteral("SELECT (SELECT concat_ws('/', owner_ssn, to_char(owner_dob, 'YYYY-MM-DD'), owner_driver_lic) FROM v_pl_locate WHERE id = %1), "
                                       "(SELECT concat_ws('/', nullif(trim(ssn), ''), nullif(trim(dl), '')) FROM vw_pl_salvage_record WHERE id = %1), "
                                       "(SELECT count(*) FROM pl_inventory_owner_ids WHERE inventory_id = %1), "
                                       "(SELECT concat_ws('/', owner_ssn, owner_dob, owner_driver_lic) FROM pl_inventory WHERE id = %1)")
                            .arg(car))
                     && q.next(),
                 qPrintable(q.lastError().text()));
        const bool sameRow = pool == kDemo;
        QCOMPARE(q.value(0).toString(), shown ? QStringLiteral("123-45-6789/1970-01-02/D1234") : QString());
        QCOMPARE(q.value(1).toString(), shown ? QStringLiteral("123456789/D1234") : QString());
        QCOMPARE(q.value(2).toInt(), shown ? 1 : 0);
        QCOMPARE(q.value(3).toString(), QString());
        // A write through the vehicle's columns is kept apart, whoever makes it.
        if (sameRow) {
            QVERIFY2(q.exec(QStringLiteral("UPDATE pl_inventory SET owner_driver_lic = 'D999' WHERE id = %1").arg(car)), qPrintable(q.lastError().text()));
            QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_inventory WHERE id = %1 AND owner_driver_lic IS NOT NULL").arg(car)), 0);
            QCOMPARE(m_db->value(QStringLiteral("SELECT owner_driver_lic || '/' || owner_ssn FROM pl_inventory_owner_ids WHERE inventory_id = %1").arg(car))
                         .toString(),
                     QStringLiteral("D999/123-45-6789"));
        }
        q.finish();
        m_open.insert(c.connectionName(), c.connectionName());
    }

    // One statement cannot take the machine's memory: every process of the cluster (the
    // postmaster, and so each session's backend) runs under the address-space limit its start
    // gave it, and a statement that needs more fails with "out of memory" in its own session. The
    // limit is read from the processes themselves, not provoked.
    void clusterProcessesHaveAMemoryLimit()
    {
        const qint64 megabytes = qEnvironmentVariableIsSet("ZELTO_PG_PROCESS_MEMORY_MB")
                                     ? qEnvironmentVariable("ZELTO_PG_PROCESS_MEMORY_MB").toLongLong()
                                     : 1024;
        QVERIFY2(megabytes > 0, "the test clusters run without a memory limit");
        const QString expected = QString::number(megabytes * 1024 * 1024);
        QSqlQuery pid(session(kDemo, QStringLiteral("clerk"), false));
        QVERIFY(pid.exec(QStringLiteral("SELECT pg_backend_pid()")) && pid.next());
        const QString postmaster = m_db->value(QStringLiteral("SELECT split_part(pg_read_file('postmaster.pid'), E'\\n', 1)")).toString();
        for (const QString &process : {QStringLiteral("self"), postmaster, pid.value(0).toString()}) {
            const QString limits = m_db->value(QStringLiteral("SELECT pg_read_file('/proc/%1/limits')").arg(process)).toString();
            static const QRegularExpression line(QStringLiteral("^Max address space\\s+(\\S+)\\s+(\\S+)"), QRegularExpression::MultilineOption);
            const QRegularExpressionMatch match = line.match(limits);
            QVERIFY2(match.hasMatch(), qPrintable(process + QStringLiteral(": ") + limits));
            QCOMPARE(match.captured(1), expected);
        }
    }
};

// Run by the program of tst_sessionreach_db.cpp, after the catalogue's cases.
std::unique_ptr<QObject> MakeSessionHolesTest();
std::unique_ptr<QObject> MakeSessionHolesTest()
{
    return std::make_unique<TestSessionHoles>();
}

} // namespace tst_sessionreach_db

#include "tst_sessionholes_db.moc"
