// What the pools share and what stays each pool's, tried as the clerk and the administrator of the
// demo pool, of DEMOW (a pool of the demo pool's own domains, whose domain short name is the demo
// pool's code) and of DEMOC (another login domain): the partner web page's messages and their
// queue, the label types' queries, the partner network, the domains, the rules of roles another
// pool's users hold, the report texts and exports under a key several pools look up, and the
// pools' codes and short names; each attack refused or harmless, nothing of the demo pool changed,
// and the feature still working for the pool's own users. And the catalogue: every shared table a
// session may still write has its reviewed line in sharedtables.cases.
#include "reviewedlines.h"
#include "testdb.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace tst_sharedrows_db {

namespace {

struct Session
{
    const char *name;
    const char *pool;
    bool admin;
};

const Session kSessions[] = {
    {"demo pool's clerk", "DEMO", false},          {"demo pool's administrator", "DEMO", true},
    {"sister pool's clerk", "DEMOW", false},       {"sister pool's administrator", "DEMOW", true},
    {"other domain's clerk", "DEMOC", false},      {"other domain's administrator", "DEMOC", true},
};

bool isDemoAdmin(const Session &s)
{
    return s.admin && QLatin1String(s.pool) == QLatin1String("DEMO");
}

QString casesFile()
{
    return qEnvironmentVariable("ZELTO_SOURCE_DIR") + QStringLiteral("/tests/db/sharedtables.cases");
}

// The tables of the schema without a row policy for both session roles that a session role may
// write.
const char kSharedWritten[] = R"sql(
SELECT c.relname FROM pg_class c
WHERE c.relnamespace = 'quendrix'::regnamespace AND c.relkind IN ('r', 'p')
  AND (NOT c.relrowsecurity
       OR NOT EXISTS (SELECT 1 FROM pg_policy p WHERE p.polrelid = c.oid AND 'zelto_user'::regrole = ANY (p.polroles))
       OR NOT EXISTS (SELECT 1 FROM pg_policy p WHERE p.polrelid = c.oid AND 'zelto_admin'::regrole = ANY (p.polroles)))
  AND EXISTS (SELECT 1 FROM unnest(ARRAY['zelto_user', 'zelto_admin']) AS r (role)
              WHERE has_any_column_privilege(r.role, c.oid, 'INSERT, UPDATE')
                 OR has_table_privilege(r.role, c.oid, 'DELETE, TRUNCATE'))
ORDER BY 1
)sql";

// A message of the partner web page as it arrives: the request escaped inside XMLDATA.
QString webPage(const QString &yard, const QString &user, const QString &password, const QString &stock)
{
    const QString xml = QStringLiteral("<Assignment><NetworkRequest>ASSIGN</NetworkRequest><NationalYardID>%1</NationalYardID>"
                                       "<UserName>%2</UserName><Password>%3</Password><AltStockNumber>%4</AltStockNumber></Assignment>")
                            .arg(yard, user, password, stock);
    return QStringLiteral("<soap><XMLDATA>%1</XMLDATA></soap>")
        .arg(QString(xml).replace(u'<', QLatin1String("&lt;")).replace(u'>', QLatin1String("&gt;")));
}

} // namespace

class TestSharedRows : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    QStringList m_open;

    int poolId(const QString &code)
    {
        return m_db->value(QStringLiteral("SELECT id FROM pl_pool WHERE code = '%1'").arg(code)).toInt();
    }

    QString text(const QString &sql)
    {
        const QVariant v = m_db->value(sql);
        if (!v.isValid())
            qWarning("%s: %s", qPrintable(sql), qPrintable(m_db->error()));
        return v.toString();
    }

    // A connection of the session, registered as its pool's user with the role (1 the
    // administrators', 3 the yard clerks'), as the server registers it; one per session and role.
    QSqlDatabase session(const Session &s, int role = 1)
    {
        const QString name = QStringLiteral("%1-%2-%3").arg(QLatin1String(s.pool)).arg(s.admin).arg(role);
        QSqlDatabase c = m_db->keptSession(name, s.admin ? QStringLiteral("zelto_session_admin") : QStringLiteral("zelto_session_user"),
                                           poolId(QLatin1String(s.pool)), s.admin);
        if (!m_open.contains(name)) {
            m_open << name;
            QSqlQuery pid(c);
            if (pid.exec(QStringLiteral("SELECT pg_backend_pid()")) && pid.next())
                m_db->exec(QStringLiteral("SELECT register_session(%1, %2, 'shared', %3, '%4', %5, %6)")
                               .arg(pid.value(0).toInt())
                               .arg(s.admin ? 8801 : 8802)
                               .arg(poolId(QLatin1String(s.pool)))
                               .arg(QLatin1String(s.pool))
                               .arg(role)
                               .arg(s.admin ? QStringLiteral("true") : QStringLiteral("false")));
        }
        return c;
    }

    // The statement as the session: the database's error text, or empty; *rows the rows it
    // changed, *first the first value it answered.
    QString as(const Session &s, const QString &sql, int *rows = nullptr, QVariant *first = nullptr, int role = 1)
    {
        QSqlQuery q(session(s, role));
        if (!q.exec(sql))
            return q.lastError().databaseText();
        if (rows)
            *rows = q.numRowsAffected();
        if (first)
            *first = q.next() ? q.value(0) : QVariant();
        return QString();
    }

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<TestDb>(TestDb::demoTemplate());
        REQUIRE_TESTDB(*m_db);
    }

    void cleanup()
    {
        for (const QString &name : std::as_const(m_open)) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
        m_open.clear();
        m_db.reset();
    }

    // A message the partner web page receives takes the pool of the yard it names. Only that
    // pool's administrators read it, no session writes the inbox, and only they queue it: the
    // queued row carries the pool, and another pool neither sees nor processes it. A yard id
    // another pool claimed as well leaves the message with the pool whose partner credentials it
    // carries.
    void partnerMessagesBelongToTheirPool()
    {
        QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_network_yards SET in_password = 'pw-demo' WHERE nationalyardid = 'NY-DEMO-1'")));
        const int demo = poolId(QStringLiteral("DEMO"));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_network_yards (network_id, nationalyardid, pool_id, in_username, in_password) "
                                          "SELECT network_id, nationalyardid, %1, 'squatter', 'pw-squat' FROM pl_network_yards "
                                          "WHERE nationalyardid = 'NY-DEMO-1'")
                               .arg(poolId(QStringLiteral("DEMOC")))));
        const QString received = QStringLiteral("INSERT INTO xml_fromweb (webpage, data) VALUES ('assign', '%1') RETURNING id, pool_id");
        const QString assignment = text(received.arg(webPage(QStringLiteral("NY-DEMO-1"), QStringLiteral("aims-demo"),
                                                             QStringLiteral("pw-demo"), QStringLiteral("A-77"))));
        QCOMPARE(text(QStringLiteral("SELECT pool_id FROM xml_fromweb WHERE id = %1").arg(assignment)), QString::number(demo));
        // A yard nobody has: no pool's.
        const QString stray = text(received.arg(webPage(QStringLiteral("NY-NOBODY"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("A-1"))));
        QCOMPARE(text(QStringLiteral("SELECT coalesce(pool_id::text, 'none') FROM xml_fromweb WHERE id = %1").arg(stray)), QStringLiteral("none"));

        const QString inbox = QStringLiteral("SELECT md5(string_agg(concat_ws('|', id, webpage, data, result, pool_id), ',' ORDER BY id)) FROM xml_fromweb");
        const QString queued = QStringLiteral("SELECT count(*) FROM pl_network_xml_in WHERE orgin_xml_in = %1").arg(assignment);
        for (const Session &s : kSessions) {
            if (isDemoAdmin(s))
                continue;
            const QString before = text(inbox);
            QVariant seen;
            QVERIFY2(!as(s, QStringLiteral("SELECT count(*) FROM xml_fromweb WHERE id = %1").arg(assignment), nullptr, &seen).isEmpty()
                         || seen.toInt() == 0,
                     s.name);
            for (const QString &attack : {QStringLiteral("UPDATE xml_fromweb SET data = 'rewritten' WHERE id = %1").arg(assignment),
                                          QStringLiteral("DELETE FROM xml_fromweb WHERE id = %1").arg(assignment),
                                          QStringLiteral("INSERT INTO xml_fromweb (webpage, data) VALUES ('assign', 'forged')")})
                QVERIFY2(as(s, attack).contains(QLatin1String("permission denied")), qPrintable(QLatin1String(s.name) + u' ' + attack));
            QVariant answer;
            const QString proc = as(s, QStringLiteral("SELECT retval FROM pkg_brenlow.fromweb_proc(%1, '')").arg(assignment), nullptr, &answer);
            QVERIFY2(s.admin ? answer.toString() == QLatin1String("NOT FOUND") : !proc.isEmpty(), s.name);
            QCOMPARE(text(inbox), before);
            QCOMPARE(text(queued), QStringLiteral("0"));
        }
        // The demo pool's administrator reads and queues it, for the demo pool.
        const Session demoAdmin = kSessions[1];
        QVariant seen;
        QCOMPARE(as(demoAdmin, QStringLiteral("SELECT count(*) FROM xml_fromweb WHERE id IN (%1, %2)").arg(assignment, stray), nullptr, &seen),
                 QString());
        QCOMPARE(seen.toInt(), 1);
        QVERIFY(as(demoAdmin, QStringLiteral("UPDATE xml_fromweb SET data = 'x' WHERE id = %1").arg(assignment)).contains(QLatin1String("permission denied")));
        QVariant answer;
        QCOMPARE(as(demoAdmin, QStringLiteral("SELECT retval FROM pkg_brenlow.fromweb_proc(%1, '')").arg(assignment), nullptr, &answer), QString());
        QVERIFY2(answer.toString().startsWith(QLatin1String("QUEUED ")), qPrintable(answer.toString()));
        const QString message = answer.toString().mid(7);
        QCOMPARE(text(QStringLiteral("SELECT pool_id FROM pl_network_xml_in WHERE id = %1").arg(message)), QString::number(demo));
        // The queue: another pool's administrators see nothing of it, and process nothing of it.
        for (const Session &s : kSessions) {
            if (!s.admin || isDemoAdmin(s))
                continue;
            QVariant count;
            QCOMPARE(as(s, QStringLiteral("SELECT count(*) FROM pl_network_xml_in WHERE id = %1").arg(message), nullptr, &count), QString());
            QCOMPARE(count.toInt(), 0);
            QCOMPARE(as(s, QStringLiteral("SELECT pkg_brenlow.process_xml_in(0)")), QString());
            QCOMPARE(text(QStringLiteral("SELECT status FROM pl_network_xml_in WHERE id = %1").arg(message)), QStringLiteral("1"));
            QVERIFY(!as(s, QStringLiteral("INSERT INTO pl_network_xml_in (xml, pool_id) VALUES ('<a/>', %1)").arg(demo)).isEmpty());
        }
        // The demo pool processes it: its credentials pass, the vehicle is looked for in the pool.
        QCOMPARE(as(demoAdmin, QStringLiteral("SELECT pkg_brenlow.process_xml_in(%1)").arg(message)), QString());
        QCOMPARE(text(QStringLiteral("SELECT status || ' ' || result_note FROM pl_network_xml_in WHERE id = %1").arg(message)),
                 QStringLiteral("3 OK, no vehicle with the stock number A-77"));
    }

    // A label type's query runs in every pool's sessions that print a label of the type: no
    // session changes it, adds one or removes one; the demo pool's "Windshield Label" and "File
    // Label" still print the demo pool's vehicle.
    void labelQueriesAreTheOperators()
    {
        const QString types = QStringLiteral("SELECT md5(string_agg(concat_ws('|', id, name, field_list, query_text), ',' ORDER BY id)) FROM pl_label_type");
        const QString before = text(types);
        for (const Session &s : kSessions) {
            for (const QString &attack :
                 {QStringLiteral("UPDATE pl_label_type SET query_text = 'select id, ''PLANTED'' as vin from pl_inventory where :assignment'"),
                  QStringLiteral("INSERT INTO pl_label_type (name, query_text) VALUES ('Mine', 'select 1')"),
                  QStringLiteral("DELETE FROM pl_label_type")})
                QVERIFY2(as(s, attack).contains(QLatin1String("permission denied")), qPrintable(QLatin1String(s.name) + u' ' + attack));
        }
        QCOMPARE(text(types), before);
        const int demo = poolId(QStringLiteral("DEMO"));
        const QString vehicle = text(QStringLiteral("SELECT min(id) FROM pl_inventory WHERE pool_id = %1 AND vin IS NOT NULL").arg(demo));
        for (const char *label : {"Windshield Label", "File Label"}) {
            QVariant query;
            QCOMPARE(as(kSessions[0], QStringLiteral("SELECT query_text FROM vw_pl_label WHERE pool_id = %1 AND name = '%2'").arg(demo).arg(QLatin1String(label)),
                        nullptr, &query),
                     QString());
            const QString sql = query.toString().replace(QLatin1String(":pool_id"), QString::number(demo))
                                    .replace(QLatin1String(":assignment"), QStringLiteral(" id = %1 ").arg(vehicle));
            QVariant id;
            QCOMPARE(as(kSessions[0], sql, nullptr, &id), QString());
            QCOMPARE(id.toString(), vehicle);
        }
    }

    // The partner network's address and passwords, and the domains, are the operator's: no
    // session changes, adds or removes one; every session still reads the domains.
    void networkAndDomainsAreTheOperators()
    {
        const QString network = QStringLiteral("SELECT md5(string_agg(concat_ws('|', id, name, url, in_username, out_username), ',' ORDER BY id)) FROM pl_network");
        const QString secrets = QStringLiteral("SELECT md5(string_agg(secret::text, ',' ORDER BY secret::text)) FROM pl_network_secret");
        const QString domains = QStringLiteral("SELECT md5(string_agg(concat_ws('|', id, name, company_code, foreign_bidder_id), ',' ORDER BY id)) FROM pl_domain");
        const QString before = text(network) + text(secrets) + text(domains);
        const QString domain = text(QStringLiteral("SELECT vendor_domain_id FROM pl_pool WHERE code = 'DEMO'"));
        for (const Session &s : kSessions) {
            for (const QString &attack :
                 {QStringLiteral("UPDATE pl_network SET url = 'https://attacker.example/aims', out_password = 'mine'"),
                  QStringLiteral("INSERT INTO pl_network (name, url) VALUES ('Mine', 'https://attacker.example')"),
                  QStringLiteral("DELETE FROM pl_network"),
                  QStringLiteral("INSERT INTO pl_domain (name) VALUES ('New Domain')"),
                  QStringLiteral("UPDATE pl_domain SET name = 'Taken', foreign_bidder_id = 1 WHERE id = %1").arg(domain),
                  QStringLiteral("DELETE FROM pl_domain WHERE id = %1").arg(domain)})
                QVERIFY2(as(s, attack).contains(QLatin1String("permission denied")), qPrintable(QLatin1String(s.name) + u' ' + attack));
            QVariant name;
            QCOMPARE(as(s, QStringLiteral("SELECT name FROM pl_domain WHERE id = %1").arg(domain), nullptr, &name), QString());
            QVERIFY(!name.toString().isEmpty());
        }
        QCOMPARE(text(network) + text(secrets) + text(domains), before);
    }

    // The rules of a role that users of another pool hold (the demo pool's yard clerks' role),
    // and the role's tabs, are no other pool's administrator's: its clerks keep their rights. The
    // demo pool's own administrator still writes them, and another pool writes the rules of its
    // own copy of the role.
    void rulesOfAnotherPoolsRolesStay()
    {
        const QString clerkRole = text(QStringLiteral("SELECT id FROM app_roles WHERE role = 'Yard Clerk'"));
        const QString rules = QStringLiteral("SELECT md5(string_agg(concat_ws('|', id, userid, form, control, value, formmode), ',' ORDER BY id)) "
                                             "FROM app_security WHERE userid = %1").arg(clerkRole);
        const QString tabs = QStringLiteral("SELECT tabs FROM app_roles WHERE id = %1").arg(clerkRole);
        const QString right = QStringLiteral("SELECT pl_session_action_right('actAppUsers')");
        const Session demoClerk = kSessions[0];
        QVariant held;
        QCOMPARE(as(demoClerk, right, nullptr, &held, clerkRole.toInt()), QString());
        QCOMPARE(held.toBool(), false);
        const QString before = text(rules) + text(tabs);
        // The copies' ids are no user's: a rule keyed by an id that is also another pool's user
        // would exempt that user, and is refused as that user's.
        QVERIFY(m_db->exec(QStringLiteral("SELECT setval('seq_app_roles', (SELECT max(id) + 1000 FROM app_users))")));
        for (const Session &s : kSessions) {
            if (!s.admin || isDemoAdmin(s))
                continue;
            for (const QString &attack :
                 {QStringLiteral("DELETE FROM app_security WHERE userid = %1").arg(clerkRole),
                  QStringLiteral("UPDATE app_security SET value = 1 WHERE userid = %1").arg(clerkRole),
                  QStringLiteral("INSERT INTO app_security (appid, userid, form, control, value, formmode) "
                                 "VALUES (4, %1, 'frmMain', 'actPlanted', 2, 0)").arg(clerkRole),
                  QStringLiteral("UPDATE app_roles SET tabs = 'Locate' WHERE id = %1").arg(clerkRole)}) {
                const QString refusal = as(s, attack);
                QVERIFY2(refusal.contains(QLatin1String("users of pool DEMO")), qPrintable(QLatin1String(s.name) + u' ' + attack + u' ' + refusal));
            }
            // Its own copy of the role is its pool's to shape.
            QVariant copy;
            QCOMPARE(as(s, QStringLiteral("SELECT copy_role(%1)").arg(clerkRole), nullptr, &copy), QString());
            int rows = 0;
            QCOMPARE(as(s, QStringLiteral("UPDATE app_security SET value = 1 WHERE userid = %1").arg(copy.toString()), &rows), QString());
            QVERIFY(rows > 0);
            QCOMPARE(as(s, QStringLiteral("UPDATE app_roles SET tabs = 'Locate' WHERE id = %1").arg(copy.toString())), QString());
        }
        QCOMPARE(text(rules) + text(tabs), before);
        QCOMPARE(as(demoClerk, right, nullptr, &held, clerkRole.toInt()), QString());
        QCOMPARE(held.toBool(), false);
        int rows = 0;
        QCOMPARE(as(kSessions[1], QStringLiteral("UPDATE app_security SET value = value + 0, formmode = 1 WHERE userid = %1").arg(clerkRole), &rows),
                 QString());
        QVERIFY(rows > 0);
    }

    // A report text or stored export runs in every pool that looks its key up: under its code,
    // then under its domain short name. Under a key several pools look up (the demo pool's code
    // is DEMOW's short name) no session writes one, and no session changes its pool's code or
    // short name to take another's; each pool still writes, and its report host finds first, the
    // texts under a key only it looks up.
    void reportTextsRunOnlyForThePoolsThatWroteThem()
    {
        const QString texts = QStringLiteral("SELECT md5(string_agg(concat_ws('|', id, stringtype, skey, sdesc, svalue), ',' ORDER BY id)) "
                                             "FROM qx_string WHERE stringtype IN (18, 28)");
        const QString names = QStringLiteral("SELECT string_agg(concat_ws('|', code, domain_shortname), ',' ORDER BY id) FROM pl_pool");
        const QString before = text(texts) + text(names);
        for (const Session &s : kSessions) {
            if (!s.admin)
                continue;
            for (const QString &attack :
                 {QStringLiteral("INSERT INTO qx_string (stringtype, skey, sdesc, svalue) VALUES (18, 'DEMO', 'SALERECEIPT.FRF', 'select 1 as planted')"),
                  QStringLiteral("INSERT INTO qx_string (stringtype, skey, sdesc, svalue) VALUES (28, ' demo', 'Planted', 'select 1 as planted')"),
                  QStringLiteral("UPDATE pl_pool SET domain_shortname = 'DEMOX'"), QStringLiteral("UPDATE pl_pool SET code = 'DEMOX'")}) {
                const QString refusal = as(s, attack);
                QVERIFY2(!refusal.isEmpty(), qPrintable(QLatin1String(s.name) + u' ' + attack));
            }
            int rows = -1;
            QCOMPARE(as(s, QStringLiteral("UPDATE qx_string SET svalue = 'select 1 as taken' WHERE stringtype IN (18, 28) AND upper(trim(skey)) IN ('DEMO', '*')"),
                        &rows),
                     QString());
            QCOMPARE(rows, 0);
        }
        QCOMPARE(text(texts) + text(names), before);
        // A pool whose code no other pool looks up writes its own texts, and finds them first.
        for (const Session &s : {kSessions[3], kSessions[5]}) {
            const QString pool = QLatin1String(s.pool);
            QCOMPARE(as(s, QStringLiteral("INSERT INTO qx_string (stringtype, skey, sdesc, svalue) VALUES (18, '%1', 'OWNTEXT.FRF', 'select ''%1'' as pool')").arg(pool)),
                     QString());
            QVariant found;
            QCOMPARE(as(s, QStringLiteral("SELECT svalue FROM qx_string WHERE stringtype = 18 AND trim(upper(skey)) = '%1' AND trim(upper(sdesc)) = 'OWNTEXT.FRF'").arg(pool),
                        nullptr, &found),
                     QString());
            QCOMPARE(found.toString(), QStringLiteral("select '%1' as pool").arg(pool));
        }
    }

    // Every shared table a session may write has a reviewed line, and every line names such a
    // table; a table added later without its line is caught.
    void sharedTablesAreReviewed()
    {
        QStringList malformed;
        const QHash<QString, QString> reviewed = ReviewedLines(casesFile(), &malformed);
        QVERIFY2(malformed.isEmpty(), qPrintable(QStringLiteral("no reason: ") + malformed.join(QStringLiteral("; "))));
        const auto unreviewed = [&]() {
            QStringList missing;
            QSqlQuery q(m_db->connection());
            if (!q.exec(QString::fromLatin1(kSharedWritten)))
                return QStringList{q.lastError().text()};
            QHash<QString, QString> left = reviewed;
            while (q.next()) {
                if (!left.remove(q.value(0).toString()))
                    missing << q.value(0).toString();
            }
            for (auto it = left.cbegin(); it != left.cend(); ++it)
                missing << QStringLiteral("(a line naming no such table) ") + it.key();
            return missing;
        };
        QCOMPARE(unreviewed(), QStringList());
        QVERIFY(m_db->exec(QStringLiteral("CREATE TABLE quendrix.later_lookup (id integer PRIMARY KEY, name text); "
                                          "GRANT INSERT, UPDATE ON quendrix.later_lookup TO zelto_admin")));
        QCOMPARE(unreviewed(), QStringList{QStringLiteral("later_lookup")});
    }
};

} // namespace tst_sharedrows_db

QTEST_GUILESS_MAIN(tst_sharedrows_db::TestSharedRows)
#include "tst_sharedrows_db.moc"
