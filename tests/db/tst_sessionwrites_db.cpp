// What a session could write past the checks the database makes on its own rows, tried as the
// clerk and the administrator of DEMOW (a pool of the demo pool's own domains) and of DEMOC
// (another login domain) against the demo pool, and as the demo pool's own users for the way that
// must keep working: BEFORE triggers that wrote elsewhere for a row an INSERT ... ON CONFLICT DO
// NOTHING never inserted (the catalogue of such triggers is reviewed in beforetriggers.cases); a
// web domain's row and pages, and its pool list that opens the domain's stored files; an auction
// deleted with the online bidders registered in it; a role without tabs and its action rights;
// keys a session names (ahead of their sequence, drawn by another session, a deleted row's, made
// again to reach its stored files); a shared buyer's credit limit set first by another pool;
// sequences a session spends, also in statements that fail or roll back, and the administrators'
// sequences a clerk drew.
#include "reviewedlines.h"
#include "routinecalls.h"
#include "testdb.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace tst_sessionwrites_db {

namespace {

struct Stranger
{
    const char *name;
    const char *pool;
    bool admin;
};

// The four sessions no row of the demo pool belongs to.
const Stranger kStrangers[] = {
    {"sister pool's clerk", "DEMOW", false},
    {"sister pool's administrator", "DEMOW", true},
    {"other domain's clerk", "DEMOC", false},
    {"other domain's administrator", "DEMOC", true},
};

QString casesFile()
{
    return qEnvironmentVariable("ZELTO_SOURCE_DIR") + QStringLiteral("/tests/db/beforetriggers.cases");
}

// Every BEFORE trigger whose function, or a routine it calls by name (of either rights: all of it
// runs before the row is known), holds a statement that writes a table or runs dynamic SQL.
const char *const kBeforeTriggerWrites = R"sql(
WITH RECURSIVE own AS (
    SELECT p.oid, p.proname, p.prosrc,
           n.nspname || '.' || p.proname || '(' || oidvectortypes(p.proargtypes) || ')' AS name,
           (SELECT string_agg(DISTINCT lower(regexp_replace(m[1], '\s+', ' ', 'g')), ', ')
            FROM regexp_matches(p.prosrc, '\m((insert\s+into|update|delete\s+from|merge\s+into|truncate)\s+(only\s+)?[a-z_.]+|execute)\M',
                                'gi') AS m) AS writes
    FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace
    WHERE public.is_own_function(p.oid)
      AND p.prolang IN (SELECT l.oid FROM pg_catalog.pg_language l WHERE l.lanname IN ('sql', 'plpgsql'))),
%1
SELECT s.name, string_agg(DISTINCT c.relname, ' ' ORDER BY c.relname) AS tables
FROM pg_catalog.pg_trigger t
JOIN pg_catalog.pg_class c ON c.oid = t.tgrelid
JOIN own s ON s.oid = t.tgfoid
WHERE NOT t.tgisinternal AND (t.tgtype & 2) <> 0
  AND EXISTS (SELECT 1 FROM reach r JOIN own w ON w.oid = r.oid WHERE r.start = s.oid AND w.writes IS NOT NULL)
GROUP BY s.name ORDER BY s.name
)sql";

} // namespace

class TestSessionWrites : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;

    int poolId(const QString &code)
    {
        return m_db->value(QStringLiteral("SELECT id FROM pl_pool WHERE code = '%1'").arg(code)).toInt();
    }

    // The statement as a registered session of the pool; the database's error text, or empty.
    QString as(const QString &pool, bool admin, const QString &sql)
    {
        return m_db->execAsSession(poolId(pool), admin ? 7701 : 7702, admin ? QStringLiteral("writesadmin") : QStringLiteral("writesclerk"),
                                   admin, sql);
    }

    QString text(const QString &sql)
    {
        const QVariant v = m_db->value(sql);
        if (!v.isValid())
            qWarning("%s: %s", qPrintable(sql), qPrintable(m_db->error()));
        return v.toString();
    }

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<TestDb>(TestDb::demoTemplate());
        REQUIRE_TESTDB(*m_db);
    }

    void cleanup() { m_db.reset(); }

    // An INSERT ... ON CONFLICT DO NOTHING that names another pool's vehicle or partner yard
    // inserts nothing, and writes nothing on that row's behalf: not the owner's identity data of
    // the vehicle, not the partner's stored passwords (replaced or removed).
    void skippedInsertsWriteNothing()
    {
        const QString vehicle = text(QStringLiteral("SELECT min(i.id) FROM pl_inventory i JOIN pl_pool p ON p.id = i.pool_id AND p.code = 'DEMO'"));
        const QString yard = text(QStringLiteral("SELECT min(y.id) FROM pl_network_yards y JOIN pl_pool p ON p.id = y.pool_id AND p.code = 'DEMO'"));
        QVERIFY(!vehicle.isEmpty() && !yard.isEmpty());
        QVERIFY2(m_db->exec(QStringLiteral("INSERT INTO pl_inventory_owner_ids (inventory_id, owner_ssn, owner_dob, owner_driver_lic) "
                                           "VALUES (%1, '123-45-6789', '1970-01-01', 'D1234') ON CONFLICT (inventory_id) DO UPDATE "
                                           "SET owner_ssn = EXCLUDED.owner_ssn, owner_dob = EXCLUDED.owner_dob, owner_driver_lic = EXCLUDED.owner_driver_lic")
                                .arg(vehicle)),
                 qPrintable(m_db->error()));
        QVERIFY2(as(QStringLiteral("DEMO"), true, QStringLiteral("UPDATE pl_network_yards SET in_password = 'partner-secret' WHERE id = %1").arg(yard)).isEmpty(),
                 "the demo pool's administrator stores the partner's password");
        const QString owners = QStringLiteral("SELECT concat_ws('|', owner_ssn, owner_dob, owner_driver_lic) FROM pl_inventory_owner_ids WHERE inventory_id = %1").arg(vehicle);
        const QString secret =
            QStringLiteral("SELECT public.pgp_sym_decrypt(secret, (SELECT secret FROM app_server_key)) FROM pl_network_secret "
                           "WHERE table_name = 'pl_network_yards' AND row_id = %1 AND column_name = 'in_password'")
                .arg(yard);
        QCOMPARE(text(secret), QStringLiteral("partner-secret"));
        QCOMPARE(text(QStringLiteral("SELECT in_password FROM pl_network_yards WHERE id = %1").arg(yard)), text(QStringLiteral("SELECT credential_mask()")));
        const QString network = text(QStringLiteral("SELECT network_id FROM pl_network_yards WHERE id = %1").arg(yard));
        for (const Stranger &s : kStrangers) {
            const QString who = QLatin1String(s.name);
            // The statement itself runs (a conflict is no error); what matters is what it left.
            QCOMPARE(as(QLatin1String(s.pool), s.admin,
                        QStringLiteral("INSERT INTO pl_inventory (id, pool_id, owner_ssn, owner_dob, owner_driver_lic) "
                                       "VALUES (%1, session_pool_id(), '999-99-9999', '2001-02-03', 'X9') ON CONFLICT DO NOTHING")
                            .arg(vehicle)),
                     QString());
            QVERIFY2(text(owners) == QLatin1String("123-45-6789|1970-01-01 00:00:00|D1234"), qPrintable(who + QStringLiteral(": ") + text(owners)));
            for (const char *typed : {"planted", ""}) {
                const QString refusal = as(QLatin1String(s.pool), s.admin,
                                           QStringLiteral("INSERT INTO pl_network_yards (id, pool_id, network_id, in_password) "
                                                          "VALUES (%1, session_pool_id(), %2, '%3') ON CONFLICT DO NOTHING")
                                               .arg(yard, network, QLatin1String(typed)));
                // A clerk may not insert partner yards at all; an administrator's row is skipped.
                QVERIFY2(s.admin ? refusal.isEmpty() : refusal.contains(QLatin1String("permission denied")), qPrintable(who + QStringLiteral(": ") + refusal));
                QVERIFY2(text(secret) == QLatin1String("partner-secret"), qPrintable(who + QStringLiteral(" with '") + QLatin1String(typed) + QStringLiteral("'")));
            }
        }
    }

    // The demo pool's own statements still keep the values apart: a vehicle inserted or updated
    // with its owner's identity data keeps them in pl_inventory_owner_ids and reads nulls in its
    // own columns, also a closed vehicle's update by an administrator; a partner yard's password
    // typed again replaces the stored one, written back masked leaves it, emptied removes it.
    void ownWritesKeepTheirValuesApart()
    {
        QCOMPARE(as(QStringLiteral("DEMO"), false,
                    QStringLiteral("INSERT INTO pl_inventory (pool_id, action_pending, owner_ssn, owner_driver_lic) "
                                   "VALUES (session_pool_id(), 1, '111-22-3333', 'L1')")),
                 QString());
        const QString id = text(QStringLiteral("SELECT max(id) FROM pl_inventory"));
        QCOMPARE(text(QStringLiteral("SELECT concat_ws('|', owner_ssn, owner_driver_lic) FROM pl_inventory_owner_ids WHERE inventory_id = %1").arg(id)),
                 QStringLiteral("111-22-3333|L1"));
        QCOMPARE(text(QStringLiteral("SELECT count(*) FROM pl_inventory WHERE id = %1 AND owner_ssn IS NULL AND owner_driver_lic IS NULL").arg(id)),
                 QStringLiteral("1"));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_inventory SET action_pending = 0 WHERE id = %1").arg(id)));
        QCOMPARE(as(QStringLiteral("DEMO"), true, QStringLiteral("UPDATE pl_inventory SET owner_dob = '1980-05-06' WHERE id = %1").arg(id)), QString());
        QCOMPARE(text(QStringLiteral("SELECT concat_ws('|', owner_ssn, to_char(owner_dob, 'YYYY-MM-DD')) FROM pl_inventory_owner_ids WHERE inventory_id = %1").arg(id)),
                 QStringLiteral("111-22-3333|1980-05-06"));
        QVERIFY(!as(QStringLiteral("DEMO"), false, QStringLiteral("UPDATE pl_inventory SET owner_ssn = '0' WHERE id = %1").arg(id)).isEmpty());

        const QString yard = text(QStringLiteral("SELECT min(y.id) FROM pl_network_yards y JOIN pl_pool p ON p.id = y.pool_id AND p.code = 'DEMO'"));
        const QString secret = QStringLiteral("SELECT coalesce(public.pgp_sym_decrypt(secret, (SELECT secret FROM app_server_key)), 'none') "
                                              "FROM (SELECT NULL) x LEFT JOIN pl_network_secret ON table_name = 'pl_network_yards' "
                                              "AND row_id = %1 AND column_name = 'out_password'")
                                   .arg(yard);
        QCOMPARE(as(QStringLiteral("DEMO"), true, QStringLiteral("UPDATE pl_network_yards SET out_password = 'first' WHERE id = %1").arg(yard)), QString());
        QCOMPARE(as(QStringLiteral("DEMO"), true, QStringLiteral("UPDATE pl_network_yards SET out_password = 'second' WHERE id = %1").arg(yard)), QString());
        QCOMPARE(text(secret), QStringLiteral("second"));
        QCOMPARE(as(QStringLiteral("DEMO"), true, QStringLiteral("UPDATE pl_network_yards SET out_password = out_password WHERE id = %1").arg(yard)),
                 QString());
        QCOMPARE(text(secret), QStringLiteral("second"));
        QCOMPARE(as(QStringLiteral("DEMO"), true, QStringLiteral("UPDATE pl_network_yards SET out_password = '' WHERE id = %1").arg(yard)), QString());
        QCOMPARE(text(secret), QStringLiteral("none"));
    }

    // A web domain (its row and its pages) is written only by the administrators of the pools it
    // lists, and its pool list grows only by the session's own pool: another pool's session
    // neither rewrites nor removes the demo pool's web site, nor adds its own pool to read the
    // domain's stored files; the demo pool's administrator keeps editing it.
    void webDomainsOfTheirPools_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("pages rewritten") << QStringLiteral("UPDATE web_content SET contentstring = 'defaced' WHERE domainid = {web}");
        QTest::newRow("pages removed") << QStringLiteral("DELETE FROM web_content WHERE domainid = {web}");
        QTest::newRow("a page planted") << QStringLiteral("INSERT INTO web_content (domainid, pagename, contentstring) VALUES ({web}, 'Planted', 'x')");
        QTest::newRow("a page planted over one") << QStringLiteral("INSERT INTO web_content (domainid, pagename, contentstring) VALUES ({web}, 'About', 'x') "
                                                                  "ON CONFLICT (domainid, pagename) DO UPDATE SET contentstring = EXCLUDED.contentstring");
        QTest::newRow("meta tags rewritten") << QStringLiteral("UPDATE domain SET meta_title = 'defaced' WHERE domainid = {web}");
        QTest::newRow("own pool added") << QStringLiteral("UPDATE domain SET pool_ids = pool_ids || ',' || session_pool_id() WHERE domainid = {web}");
        QTest::newRow("own pool added by an upsert")
            << QStringLiteral("INSERT INTO domain (domainid, pool_ids) VALUES ({web}, session_pool_id()::text) "
                              "ON CONFLICT (domainid) DO UPDATE SET pool_ids = domain.pool_ids || ',' || EXCLUDED.pool_ids");
        QTest::newRow("the row removed") << QStringLiteral("DELETE FROM domain WHERE domainid = {web}");
        QTest::newRow("a new domain listing the demo pool") << QStringLiteral("INSERT INTO domain (domainid, pool_ids) VALUES (7791, '{demo}')");
    }

    void webDomainsOfTheirPools()
    {
        QFETCH(QString, statement);
        const QString web = text(QStringLiteral("SELECT web_domain_of(%1)").arg(poolId(QStringLiteral("DEMO"))));
        QVERIFY(web.toInt() > 0);
        statement.replace(QStringLiteral("{web}"), web).replace(QStringLiteral("{demo}"), QString::number(poolId(QStringLiteral("DEMO"))));
        const QString site = QStringLiteral("SELECT md5((SELECT string_agg(d::text, '|' ORDER BY domainid) FROM domain d) || "
                                            "(SELECT string_agg(w::text, '|' ORDER BY domainid, pagename) FROM web_content w))");
        const QString before = text(site);
        for (const Stranger &s : kStrangers) {
            as(QLatin1String(s.pool), s.admin, statement);
            QVERIFY2(text(site) == before, s.name);
            QCOMPARE(text(QStringLiteral("SELECT file_store_owner_of_pool(%1, 'ZELTO.DOMAINS', %2)").arg(poolId(QLatin1String(s.pool))).arg(web)),
                     QStringLiteral("false"));
        }
    }

    void webDomainKeptByItsAdministrators()
    {
        const int demo = poolId(QStringLiteral("DEMO"));
        const QString web = text(QStringLiteral("SELECT web_domain_of(%1)").arg(demo));
        const QString admin = QStringLiteral("DEMO");
        QCOMPARE(as(admin, true, QStringLiteral("UPDATE domain SET meta_title = 'Ours' WHERE domainid = %1").arg(web)), QString());
        QCOMPARE(as(admin, true, QStringLiteral("UPDATE web_content SET contentstring = 'Ours' WHERE domainid = %1 AND pagename = 'About'").arg(web)),
                 QString());
        QCOMPARE(text(QStringLiteral("SELECT meta_title || contentstring FROM domain JOIN web_content USING (domainid) WHERE domainid = %1 AND pagename = 'About'")
                          .arg(web)),
                 QStringLiteral("OursOurs"));
        // Its administrator does not hand the domain's files to another pool either.
        QVERIFY(as(admin, true, QStringLiteral("UPDATE domain SET pool_ids = pool_ids || ',%2' WHERE domainid = %1").arg(web).arg(poolId(QStringLiteral("DEMOW"))))
                    .contains(QLatin1String("only a pool's own administrators add it")));
        // A new web domain lists its maker's pool, and its pages are its maker's.
        QCOMPARE(as(QStringLiteral("DEMOC"), true, QStringLiteral("INSERT INTO domain (domainid, pool_ids) VALUES (7792, session_pool_id()::text)")), QString());
        QCOMPARE(as(QStringLiteral("DEMOC"), true, QStringLiteral("INSERT INTO web_content (domainid, pagename) VALUES (7792, 'About')")), QString());
        QVERIFY(!as(QStringLiteral("DEMOC"), true, QStringLiteral("INSERT INTO domain (domainid, pool_ids) VALUES (7793, '')")).isEmpty());
        // A clerk reads the web domains and writes none.
        QCOMPARE(as(admin, false, QStringLiteral("SELECT count(*) FROM domain")), QString());
        QVERIFY(as(admin, false, QStringLiteral("UPDATE domain SET meta_title = 'x'")).contains(QLatin1String("permission denied")));
    }

    // Deleting an auction takes its registrations with it by cascade: while an internet bidder is
    // registered to bid online in it (a registration the session may not delete itself), the
    // session's delete is refused; another pool's session deletes nothing; an auction without such
    // registrations still goes with its registrations.
    void auctionKeepsItsOnlineBidders()
    {
        const QString made = QStringLiteral("INSERT INTO pl_auction (pool_id, code) SELECT id, '%1' FROM pl_pool WHERE code = 'DEMO' RETURNING id");
        const QString online = text(made.arg(QStringLiteral("ONLINE")));
        const QString plain = text(made.arg(QStringLiteral("PLAIN")));
        const QString bidder = text(QStringLiteral("SELECT min(buyer_id) FROM pl_auction_buyers b JOIN pl_auction a ON a.id = b.auction_id "
                                                   "JOIN pl_pool p ON p.id = a.pool_id AND p.code = 'DEMO'"));
        QVERIFY2(m_db->exec(QStringLiteral("INSERT INTO pl_auction_buyers (auction_id, buyer_id, paddle_num, online_bidder) "
                                           "VALUES (%1, %3, 1, 1), (%2, %3, 1, 0)")
                                .arg(online, plain, bidder)),
                 qPrintable(m_db->error()));
        const QString registrations = QStringLiteral("SELECT count(*) FROM pl_auction_buyers WHERE auction_id = %1");
        for (const Stranger &s : kStrangers) {
            as(QLatin1String(s.pool), s.admin, QStringLiteral("DELETE FROM pl_auction WHERE id IN (%1, %2)").arg(online, plain));
            QVERIFY2(text(registrations.arg(online)) == QLatin1String("1") && text(registrations.arg(plain)) == QLatin1String("1"), s.name);
        }
        for (bool admin : {false, true})
            QVERIFY(as(QStringLiteral("DEMO"), admin, QStringLiteral("DELETE FROM pl_auction WHERE id = %1").arg(online))
                        .contains(QLatin1String("registered to bid online")));
        QCOMPARE(text(registrations.arg(online)), QStringLiteral("1"));
        QCOMPARE(as(QStringLiteral("DEMO"), false, QStringLiteral("DELETE FROM pl_auction WHERE id = %1").arg(plain)), QString());
        QCOMPARE(text(registrations.arg(plain)), QStringLiteral("0"));
    }

    // A role has the rights its tabs give it: the demo pool's user of the role without tabs
    // neither posts a towing run nor moves a buyer's money on account, however few rules name
    // him; the yard clerk of the same pool does both. Sessions keep the rights the user's other
    // roles with tabs give.
    void roleWithoutTabsHoldsNoRight_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("rights");
        QTest::newRow("the role without tabs") << "notabs" << false;
        QTest::newRow("the yard clerk") << "clerk" << true;
        QTest::newRow("the role without tabs and a role with tabs") << "notabs+clerk" << true;
    }

    void roleWithoutTabsHoldsNoRight()
    {
        QFETCH(QString, user);
        QFETCH(bool, rights);
        if (user == QLatin1String("notabs+clerk")) {
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO app_access (appid, userid, roleid) SELECT a.appid, a.userid, c.roleid FROM app_access a, app_access c "
                                              "WHERE a.userid = (SELECT id FROM app_users WHERE username = 'notabs') "
                                              "AND c.userid = (SELECT id FROM app_users WHERE username = 'clerk')")));
            user = QStringLiteral("notabs");
        }
        const int userId = text(QStringLiteral("SELECT id FROM app_users WHERE username = '%1' AND logindomain = 'DEMO'").arg(user)).toInt();
        const int roleId = text(QStringLiteral("SELECT min(roleid) FROM app_access WHERE userid = %1").arg(userId)).toInt();
        const QString buyer = text(QStringLiteral("SELECT min(c.id) FROM pl_company c JOIN pl_pool p ON p.code = 'DEMO' AND c.domain_id = p.buyer_domain_id "
                                                  "WHERE c.is_buyer = 1 AND c.account_pool_id IS NULL"));
        const auto run = [&](const QString &sql) { return m_db->execAsSession(poolId(QStringLiteral("DEMO")), userId, user, false, sql, roleId); };
        const QString balance = QStringLiteral("SELECT nvl(on_account, 0) FROM pl_company WHERE id = %1").arg(buyer);
        const QString before = text(balance);
        QCOMPARE(run(QStringLiteral("SELECT pl_require_action_right('actAdvanceTowerPayment', 'post a towing run')")).isEmpty(), rights);
        const QString change = run(QStringLiteral("SELECT pl_buyer_change_on_account(%1, 25, 0, 'paid in at the counter')").arg(buyer));
        QVERIFY2(change.isEmpty() == rights, qPrintable(change));
        QVERIFY(text(balance) != before || !rights);
        QVERIFY(text(balance) == before || rights);
        const QString limit = run(QStringLiteral("SELECT pl_buyer_set_credit_limit(%1, 100)").arg(buyer));
        QVERIFY2(limit.isEmpty() == rights, qPrintable(limit));
    }

    // A key a session names is taken only when that session drew it (draw_key) and has not used it
    // yet: a key ahead of the sequence (another pool's inserts would fail with "duplicate key"
    // when the sequence reached it), a key the demo pool's session drew for a record it has not
    // stored yet, a deleted row's key, and a key used once already are all replaced by the
    // sequence's next value. The demo pool's own drawn key passes, once.
    void keysComeFromTheSessionsDraw_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("values");
        QTest::newRow("vehicles") << "pl_inventory" << "seq_pl_inventory" << "pool_id, action_pending" << "session_pool_id(), 1";
        QTest::newRow("buyer receipts") << "pl_buyer_payment_receipt" << "seq_pl_buyer_payment_receipt" << "pool_id" << "session_pool_id()";
        QTest::newRow("stored strings") << "qx_string" << "seq_qx_string" << "stringtype, skey"
                                        << "16, (SELECT code FROM pl_pool WHERE id = session_pool_id())";
    }

    void keysComeFromTheSessionsDraw()
    {
        QFETCH(QString, table);
        QFETCH(QString, sequence);
        QFETCH(QString, columns);
        QFETCH(QString, values);
        const QString insert = QStringLiteral("INSERT INTO %1 (id, %2) VALUES (%3, %4)").arg(table, columns, QStringLiteral("%1"), values);
        const QString rows = QStringLiteral("SELECT count(*) FROM %1 WHERE id = %2").arg(table, QStringLiteral("%1"));
        const QString demo = QStringLiteral("DEMO");
        // The demo pool's administrator draws a key for a record it stores later.
        QCOMPARE(as(demo, true, QStringLiteral("SELECT draw_key('%1')").arg(sequence)), QString());
        const QString drawn = text(QStringLiteral("SELECT max(id) FROM app_drawn_key WHERE seq = 'quendrix.%1'::regclass").arg(sequence));
        QVERIFY(drawn.toLongLong() > 0);
        // A deleted row's key.
        const QString deleted = text(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM (SELECT %4 AS session_pool) x RETURNING id")
                                         .arg(table, columns, QString(values).replace(QStringLiteral("session_pool_id()"), QStringLiteral("x.session_pool")),
                                              QString::number(poolId(demo))));
        QVERIFY2(!deleted.isEmpty() && m_db->exec(QStringLiteral("DELETE FROM %1 WHERE id = %2").arg(table, deleted)), qPrintable(m_db->error()));
        for (const Stranger &s : kStrangers) {
            if (!s.admin && table == QLatin1String("qx_string"))
                continue; // a clerk writes no stored strings
            const qint64 ahead = text(QStringLiteral("SELECT last_value FROM %1").arg(sequence)).toLongLong() + 2;
            for (const QString &key : {QString::number(ahead), drawn, deleted}) {
                QCOMPARE(as(QLatin1String(s.pool), s.admin, insert.arg(key)), QString());
                QVERIFY2(text(rows.arg(key)) == QLatin1String("0"), qPrintable(QLatin1String(s.name) + QStringLiteral(" took ") + key));
            }
            // The demo pool's rows without a key take the sequence's next ids as ever.
            for (int n = 0; n < 3; ++n)
                QCOMPARE(as(demo, true, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns, values)), QString());
        }
        // The demo pool's clerk is another session: the administrator's key is not the clerk's.
        if (table != QLatin1String("qx_string")) {
            QCOMPARE(as(demo, false, insert.arg(drawn)), QString());
            QCOMPARE(text(rows.arg(drawn)), QStringLiteral("0"));
        }
        QCOMPARE(as(demo, true, insert.arg(deleted)), QString());
        QCOMPARE(text(rows.arg(deleted)), QStringLiteral("0"));
        // The record is stored with the key its session drew, once.
        QCOMPARE(as(demo, true, insert.arg(drawn)), QString());
        QCOMPARE(text(rows.arg(drawn)), QStringLiteral("1"));
        QCOMPARE(as(demo, true, insert.arg(drawn)), QString());
        QCOMPARE(text(rows.arg(drawn)), QStringLiteral("1"));
        QCOMPARE(text(QStringLiteral("SELECT count(*) FROM app_drawn_key")), QStringLiteral("0"));
        // Nor does an UPDATE move the session's own record's key: not ahead of the sequence, not
        // onto the deleted row's.
        const qint64 ahead = text(QStringLiteral("SELECT last_value FROM %1").arg(sequence)).toLongLong() + 2;
        for (const QString &key : {QString::number(ahead), deleted}) {
            const QString moved = as(demo, true, QStringLiteral("UPDATE %1 SET id = %2 WHERE id = %3").arg(table, key, drawn));
            // Refused by the key's guard, or (receipts) by a session's rights on the table.
            QVERIFY2(moved.contains(QLatin1String("key is the database's")) || moved.contains(QLatin1String("permission denied")),
                     qPrintable(moved));
        }
        QCOMPARE(text(rows.arg(drawn)), QStringLiteral("1"));
    }

    // No session draws from a sequence itself (nextval, setval): every key it needs first comes
    // from draw_key, one a call, of the reviewed key sequences only (app_key_sequence, each the
    // sequence of a key column that key_from_sequence judges), and a session holds a bounded
    // number of keys it has not used. So no session spends a sequence to the end of its range
    // without storing rows.
    void sessionsDrawOnlyThroughDrawKey()
    {
        QCOMPARE(text(QStringLiteral(
                     "SELECT coalesce(string_agg(relname, ' ' ORDER BY relname), '') FROM pg_class "
                     "WHERE relkind = 'S' AND (has_sequence_privilege('zelto_user', oid, 'USAGE') OR has_sequence_privilege('zelto_admin', oid, 'USAGE') "
                     "OR has_sequence_privilege('zelto_user', oid, 'UPDATE') OR has_sequence_privilege('zelto_admin', oid, 'UPDATE'))")),
                 QString());
        QCOMPARE(text(QStringLiteral("SELECT count(*) FROM app_session_builtin WHERE name IN ('nextval', 'setval', 'currval', 'lastval')")),
                 QStringLiteral("0"));
        // The list is exactly the sequences behind judged keys.
        QCOMPARE(text(QStringLiteral(
                     "SELECT coalesce(string_agg(coalesce(k.seq::text, '-') || ' / ' || coalesce(j.seq::text, '-'), ', '), '') "
                     "FROM app_key_sequence k FULL JOIN (SELECT DISTINCT m[1]::regclass AS seq FROM pg_trigger t, "
                     "  regexp_match(pg_get_triggerdef(t.oid), $r$key_from_sequence[(]'[^']+', '([^']+)'[)]$r$) m "
                     "  WHERE t.tgname = '_key_from_sequence') j ON j.seq = k.seq WHERE k.seq IS NULL OR j.seq IS NULL")),
                 QString());
        for (const Stranger &s : kStrangers) {
            for (const char *sequence : {"seq_pl_inventory", "seq_pl_buyer_payment_receipt", "seq_pl_accounting", "seq_app_result"})
                QVERIFY2(as(QLatin1String(s.pool), s.admin, QStringLiteral("SELECT nextval('%1')").arg(QLatin1String(sequence)))
                             .contains(QLatin1String("permission denied")),
                         s.name);
            QVERIFY(as(QLatin1String(s.pool), s.admin, QStringLiteral("SELECT setval('seq_pl_inventory', 2147483000)")).contains(QLatin1String("permission denied")));
            for (const char *sequence : {"seq_pl_accounting", "seq_s3file", "pl_inventory", "seq_pl_inventory; select 1", "public.seq_pl_inventory"})
                QVERIFY2(as(QLatin1String(s.pool), s.admin, QStringLiteral("SELECT draw_key('%1')").arg(QLatin1String(sequence)))
                             .contains(QLatin1String("gives no key a session draws")),
                         sequence);
        }
    }

    // A session holds at most 10,000 keys it has not used, counted where no rollback reaches: keys
    // drawn in a transaction that rolled back, or by a statement that failed at the cap, stay
    // counted, so the session draws nothing more and the sequence moved by the cap alone. Signed in
    // again, it draws anew.
    void drawnKeysStayCounted()
    {
        const QString last = QStringLiteral("SELECT last_value FROM seq_pl_inventory_comment");
        const qint64 before = text(last).toLongLong();
        const QString draws = QStringLiteral("SELECT count(draw_key('seq_pl_inventory_comment')) FROM generate_series(1, %1)");
        for (const QString &connection : {QStringLiteral("cap-first"), QStringLiteral("cap-again")}) {
            QSqlDatabase clerk = m_db->openSession(connection, QStringLiteral("zelto_session_user"), poolId(QStringLiteral("DEMOC")), false);
            const auto run = [&clerk](const QString &sql) {
                QSqlQuery q(clerk);
                return q.exec(sql) ? QString() : q.lastError().databaseText();
            };
            QCOMPARE(run(QStringLiteral("BEGIN")), QString());
            QCOMPARE(run(draws.arg(6000)), QString());
            QCOMPARE(run(QStringLiteral("ROLLBACK")), QString());
            QVERIFY(run(draws.arg(6000)).contains(QLatin1String("holds 10000 keys")));
            QVERIFY(run(QStringLiteral("SELECT draw_key('seq_pl_inventory_comment')")).contains(QLatin1String("holds 10000 keys")));
            QVERIFY(run(QStringLiteral("SELECT draw_key('seq_pl_inventory')")).contains(QLatin1String("holds 10000 keys")));
            clerk.close();
        }
        QCOMPARE(text(last).toLongLong() - before, 20000);
        QCOMPARE(text(QStringLiteral("SELECT count(*) FROM app_drawn_key")), QStringLiteral("0"));
    }

    // A session draws the keys of the tables its role inserts into: a clerk none of the
    // administrators' (users, their access rows, roles and sub-roles, rights), no session those of
    // the pools, domains and applications, which the operator adds.
    void sessionsDrawKeysOfTheirTables_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<bool>("clerk");
        QTest::addColumn<bool>("admin");
        QTest::newRow("vehicles") << "seq_pl_inventory" << true << true;
        QTest::newRow("users") << "seq_app_users" << false << true;
        QTest::newRow("access rows") << "seq_app_access" << false << true;
        QTest::newRow("roles and sub-roles") << "seq_app_roles" << false << true;
        QTest::newRow("rights") << "seq_app_security" << false << true;
        QTest::newRow("pools") << "seq_pl_pool" << false << false;
        QTest::newRow("domains") << "seq_pl_domain" << false << false;
        QTest::newRow("applications") << "seq_apps" << false << false;
    }

    void sessionsDrawKeysOfTheirTables()
    {
        QFETCH(QString, sequence);
        QFETCH(bool, clerk);
        QFETCH(bool, admin);
        const QString last = QStringLiteral("SELECT last_value FROM %1").arg(sequence);
        for (const char *pool : {"DEMO", "DEMOW", "DEMOC"}) {
            for (bool administrator : {false, true}) {
                const QString before = text(last);
                const QString drawn = as(QLatin1String(pool), administrator, QStringLiteral("SELECT draw_key('%1')").arg(sequence));
                const bool may = administrator ? admin : clerk;
                QVERIFY2(drawn.isEmpty() == may, qPrintable(QLatin1String(pool) + QLatin1Char(' ') + drawn));
                if (!may) {
                    QVERIFY2(drawn.contains(QLatin1String("gives no key a session draws")), qPrintable(drawn));
                    QCOMPARE(text(last), before);
                }
            }
        }
    }

    // The users' and roles' keys are 32-bit: what a pool spends of them, drawn or given to its
    // inserts, kept or rolled back, comes from a budget of 10,000 for the pool's life that no
    // rollback restores. Past it the pool is refused before the sequence moves; another pool adds
    // its users and roles as before.
    void usersAndRolesKeysComeFromThePoolsBudget()
    {
        QVERIFY(m_db->exec(QStringLiteral("SELECT setval('key_counts.pool_%1', 9998)").arg(poolId(QStringLiteral("DEMOC")))));
        const QString users = QStringLiteral("SELECT last_value FROM seq_app_users");
        const QString roles = QStringLiteral("SELECT last_value FROM seq_app_roles");
        // A user inserted in a statement that then fails: its key stays spent.
        QVERIFY(!as(QStringLiteral("DEMOC"), true,
                    QStringLiteral("WITH u AS (INSERT INTO app_users (username, logindomain) VALUES ('spender', 'DEMOC') RETURNING id) "
                                   "SELECT 1 / (u.id - u.id) FROM u"))
                     .isEmpty());
        QCOMPARE(as(QStringLiteral("DEMOC"), true, QStringLiteral("SELECT draw_key('seq_app_roles')")), QString());
        const QString usersBefore = text(users);
        const QString rolesBefore = text(roles);
        for (const QString &sql : {QStringLiteral("SELECT draw_key('seq_app_users')"), QStringLiteral("SELECT copy_role(1)"),
                                   QStringLiteral("INSERT INTO app_users (username, logindomain) VALUES ('one_more', 'DEMOC')"),
                                   QStringLiteral("INSERT INTO app_subroles (role, parent_role) VALUES ('one more', 1)")}) {
            const QString refusal = as(QStringLiteral("DEMOC"), true, sql);
            QVERIFY2(refusal.contains(QLatin1String("has used the 10000 keys of users and roles")), qPrintable(sql + u' ' + refusal));
        }
        QCOMPARE(text(users), usersBefore);
        QCOMPARE(text(roles), rolesBefore);
        for (const char *pool : {"DEMO", "DEMOW"}) {
            QCOMPARE(as(QLatin1String(pool), true,
                        QStringLiteral("INSERT INTO app_users (username, logindomain) VALUES ('newcomer', '%1')").arg(QLatin1String(pool))),
                     QString());
            QCOMPARE(as(QLatin1String(pool), true, QStringLiteral("SELECT copy_role(1)")), QString());
        }
    }

    // Every table a session may insert into whose key a sequence gives judges the keys named.
    void everySequenceKeyIsJudged()
    {
        const QString unjudged = text(QStringLiteral(
            "SELECT string_agg(c.relname || '.' || a.attname, ', ' ORDER BY c.relname) "
            "FROM pg_attrdef d JOIN pg_class c ON c.oid = d.adrelid JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = d.adnum "
            "WHERE pg_get_expr(d.adbin, d.adrelid) ~ 'nextval[(]' AND c.relkind = 'r' "
            "AND (has_any_column_privilege('zelto_user', c.oid, 'INSERT') OR has_any_column_privilege('zelto_admin', c.oid, 'INSERT')) "
            "AND NOT EXISTS (SELECT 1 FROM pg_trigger t WHERE t.tgrelid = c.oid AND t.tgfoid = 'quendrix.key_from_sequence'::regproc "
            "                AND (t.tgtype & 2) <> 0 AND pg_get_triggerdef(t.oid) LIKE '%key_from_sequence(''' || a.attname || '''%')"));
        QVERIFY2(unjudged.isEmpty(), qPrintable(QStringLiteral("keys from sequences that sessions may name ahead: ") + unjudged));
    }

    // The stored files of a vehicle stay with the pool that stored them: a deleted vehicle's key
    // made again by another pool's session reaches none of its files; a vehicle handed to another
    // pool takes its files with it.
    void deletedRowsFilesStayWithTheirPool()
    {
        const int demo = poolId(QStringLiteral("DEMO"));
        const QString made = QStringLiteral("INSERT INTO pl_inventory (pool_id, action_pending) VALUES (%1, 1) RETURNING id").arg(demo);
        const QString gone = text(made);
        const QString moved = text(made);
        QVERIFY2(m_db->exec(QStringLiteral("SELECT quendrix.file_store_index(%1, 'ADD', 'ZELTO.CARPHOTOS', %2, 'front.jpg', 10), "
                                           "quendrix.file_store_index(%1, 'ADD', 'ZELTO.CARPHOTOS', %3, 'side.jpg', 10)")
                                .arg(demo)
                                .arg(gone, moved)),
                 qPrintable(m_db->error()));
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM pl_inventory WHERE id = %1").arg(gone)));
        const QString reaches = QStringLiteral("SELECT quendrix.file_store_owner_of_pool(%1, 'ZELTO.CARPHOTOS', %2)");
        for (const Stranger &s : kStrangers) {
            const int pool = poolId(QLatin1String(s.pool));
            QCOMPARE(as(QLatin1String(s.pool), s.admin, QStringLiteral("INSERT INTO pl_inventory (id, pool_id, action_pending) VALUES (%1, session_pool_id(), 1)").arg(gone)),
                     QString());
            QVERIFY2(text(reaches.arg(pool).arg(gone)) == QLatin1String("false"), s.name);
            QVERIFY(m_db->exec(QStringLiteral("DELETE FROM pl_inventory WHERE id = %1").arg(gone)));
        }
        QCOMPARE(text(reaches.arg(demo).arg(moved)), QStringLiteral("true"));
        const int west = poolId(QStringLiteral("DEMOW"));
        QCOMPARE(as(QStringLiteral("DEMO"), true, QStringLiteral("SELECT pl_transfer_assignment(%1, %2)").arg(moved).arg(west)), QString());
        QCOMPARE(text(reaches.arg(west).arg(moved)), QStringLiteral("true"));
        QCOMPARE(text(reaches.arg(demo).arg(moved)), QStringLiteral("false"));
    }

    // A shared buyer's credit limit is each pool's own and claims no account: another pool's
    // session that sets a limit of 0.01 first leaves the demo pool's desk its own limit and On
    // Account; once the demo pool's money is on the account, the other pool neither spends nor
    // changes it.
    void sharedBuyersLimitIsEachPoolsOwn()
    {
        const QString buyer = text(QStringLiteral("SELECT min(c.id) FROM pl_company c JOIN pl_pool p ON p.code = 'DEMO' AND c.domain_id = p.buyer_domain_id "
                                                  "WHERE c.is_buyer = 1 AND nvl(c.on_account, 0) = 0 AND nvl(c.credit_limit, 0) = 0 AND c.account_pool_id IS NULL"));
        QVERIFY(!buyer.isEmpty());
        const QString limit = QStringLiteral("SELECT pl_buyer_set_credit_limit(%1, %2)");
        const QString take = QStringLiteral("SELECT pl_buyer_change_on_account(%1, %2, 1, 'on credit')");
        for (const Stranger &s : kStrangers)
            QCOMPARE(as(QLatin1String(s.pool), s.admin, limit.arg(buyer, QStringLiteral("0.01"))), QString());
        QCOMPARE(as(QStringLiteral("DEMO"), false, limit.arg(buyer, QStringLiteral("500"))), QString());
        QCOMPARE(as(QStringLiteral("DEMO"), false, take.arg(buyer, QStringLiteral("300"))), QString());
        QCOMPARE(text(QStringLiteral("SELECT on_account FROM pl_company WHERE id = %1").arg(buyer)), QStringLiteral("-300"));
        for (const Stranger &s : kStrangers) {
            QVERIFY2(as(QLatin1String(s.pool), s.admin, take.arg(buyer, QStringLiteral("0.01"))).contains(QLatin1String("another pool's money")), s.name);
            QCOMPARE(as(QLatin1String(s.pool), s.admin, limit.arg(buyer, QStringLiteral("0"))), QString());
        }
        QCOMPARE(text(QStringLiteral("SELECT on_account FROM pl_company WHERE id = %1").arg(buyer)), QStringLiteral("-300"));
        QCOMPARE(text(QStringLiteral("SELECT credit_limit FROM pl_account_limit l JOIN pl_pool p ON p.id = l.pool_id AND p.code = 'DEMO' "
                                     "WHERE l.company_id = %1").arg(buyer)),
                 QStringLiteral("500"));
        // The desk's On Account takes no more than the demo pool's own limit allows.
        QVERIFY(as(QStringLiteral("DEMO"), false, take.arg(buyer, QStringLiteral("200.01"))).contains(QLatin1String("at most $200.00")));
    }

    // Every BEFORE trigger that writes another table (or runs dynamic SQL) has a reviewed line in
    // beforetriggers.cases, and every line there names such a trigger.
    void beforeTriggersThatWriteAreReviewed()
    {
        QStringList malformed;
        QHash<QString, QString> reviewed = ReviewedLines(casesFile(), &malformed);
        QVERIFY2(malformed.isEmpty(), qPrintable(QStringLiteral("no reason: ") + malformed.join(QStringLiteral("; "))));
        QSqlQuery q(m_db->connection());
        QVERIFY2(q.exec(QString::fromLatin1(kBeforeTriggerWrites).arg(RoutineCallsCtes(false))), qPrintable(q.lastError().text()));
        QStringList missing;
        while (q.next()) {
            const QString name = q.value(0).toString();
            if (!reviewed.remove(name))
                missing << name + QStringLiteral(" (on ") + q.value(1).toString() + QLatin1Char(')');
        }
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("BEFORE triggers writing elsewhere without a reviewed line: ") + missing.join(QStringLiteral(", "))));
        QVERIFY2(reviewed.isEmpty(), qPrintable(QStringLiteral("lines naming no such trigger: ") + QStringList(reviewed.keys()).join(QStringLiteral(", "))));
    }
};

} // namespace tst_sessionwrites_db

QTEST_GUILESS_MAIN(tst_sessionwrites_db::TestSessionWrites)
#include "tst_sessionwrites_db.moc"
