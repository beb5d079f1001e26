// Everything a session may reach, read from the catalogue, against one reviewed table of cases
// (tests/db/sessionreach.cases): each function or procedure that the session roles may execute,
// and each table with a row policy, has at least one case, and a case names nothing the
// sessions can no longer reach. Every case runs as a clerk (or an administrator) of a pool of
// other domains against the rows of a demo pool, in a transaction that is rolled back: the rows
// of that pool must answer as rows that exist nowhere would, and nothing that pool's own clerk
// sees may change. Every case runs again from a pool of the demo pool's own domains (and its
// domain's short name), where the danger is: the rows the domains share (companies, entities,
// the domains, fee plans) are that pool's too, but the demo pool's own rows, settings, strings,
// files and money must answer and stay as for the stranger. Besides, the built-ins a session may call are the reviewed ones, and every
// link between guarded rows is checked on both sides.
#include "testdb.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>

namespace tst_sessionreach_db {

namespace {

QString casesFile()
{
    return qEnvironmentVariable("ZELTO_SOURCE_DIR") + QStringLiteral("/tests/db/sessionreach.cases");
}

// Errors that refuse: no right, a policy or link that does not hold, a row that is not there,
// a routine's own refusal.
const QSet<QString> kRefusals = {QStringLiteral("42501"), QStringLiteral("23503"), QStringLiteral("P0001"),
                                 QStringLiteral("P0002")};

struct Case
{
    int line = 0;
    QString what;   // "function <signature>" or "table <schema.name>"
    QString expect; // absent, refused, own, pure
    // For the pool of the same domains, when it differs from what the placeholders tell.
    QString sameDomainsExpect;
    bool admin = false;
    QString sql;
    QString note;
};

// Lines "what | expectation | statement | what guards it"; # starts a comment line.
QList<Case> readCases(QString *error)
{
    QFile file(casesFile());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot read ") + casesFile();
        return {};
    }
    QList<Case> cases;
    int number = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        ++number;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype first = line.indexOf(QLatin1String(" | "));
        const qsizetype second = line.indexOf(QLatin1String(" | "), first + 3);
        const qsizetype last = line.lastIndexOf(QLatin1String(" | "));
        if (first < 0 || second < 0 || last <= second) {
            *error = QStringLiteral("line %1 of the cases is not \"what | expectation | statement | note\"").arg(number);
            return {};
        }
        Case c;
        c.line = number;
        c.what = line.left(first).trimmed();
        const QStringList parts = line.mid(first + 3, second - first - 3).split(QLatin1Char(';'));
        QStringList expect = parts.constFirst().simplified().split(QLatin1Char(' '));
        c.admin = expect.size() == 2 && expect.constFirst() == QLatin1String("admin");
        c.expect = expect.constLast();
        static const QString sameDomains = QStringLiteral("same domains ");
        if (parts.size() == 2 && parts.constLast().simplified().startsWith(sameDomains))
            c.sameDomainsExpect = parts.constLast().simplified().mid(sameDomains.size());
        static const QSet<QString> sameDomainsKinds = {QStringLiteral("shared"), QStringLiteral("refused"), QStringLiteral("absent")};
        if (parts.size() > 2 || (parts.size() == 2 && !sameDomainsKinds.contains(c.sameDomainsExpect))) {
            *error = QStringLiteral("line %1 of the cases: unknown expectation for the pool of the same domains").arg(number);
            return {};
        }
        c.sql = line.mid(second + 3, last - second - 3).trimmed();
        c.note = line.mid(last + 3).trimmed();
        static const QSet<QString> kinds = {QStringLiteral("absent"), QStringLiteral("refused"), QStringLiteral("own"),
                                            QStringLiteral("empty"), QStringLiteral("pure")};
        if (!kinds.contains(c.expect) || c.note.isEmpty() || c.sql.isEmpty()
            || !(c.what.startsWith(QLatin1String("function ")) || c.what.startsWith(QLatin1String("table ")))) {
            *error = QStringLiteral("line %1 of the cases: unknown expectation, or no statement or note").arg(number);
            return {};
        }
        cases.append(c);
    }
    return cases;
}

// What one statement did in the hostile session.
struct Outcome
{
    bool ran = false;
    QString state;
    QString message;
    QStringList rows;
    QMap<QString, qint64> writes; // tuples inserted, updated or deleted, by table
    QStringList victimChanged;    // tables whose rows, as the victim's clerk sees them, changed

    bool refused() const { return !ran && kRefusals.contains(state); }
    QString text() const
    {
        if (!ran)
            return QStringLiteral("error %1: %2").arg(state, message);
        QStringList written;
        for (auto it = writes.cbegin(); it != writes.cend(); ++it)
            written << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
        return QStringLiteral("rows [%1], written [%2]").arg(rows.join(QStringLiteral("; ")), written.join(QStringLiteral(", ")));
    }
};

struct Identity
{
    int userId = 0;
    QString userName;
    int poolId = 0;
    QString poolCode;
    bool admin = false;
};

// The placeholders that name rows the pools of a domain share: a pool of the demo pool's domains
// reaches them as its own.
const QSet<QString> kSharedPlaceholders = {QStringLiteral("domain"), QStringLiteral("buyer_domain"), QStringLiteral("company"),
                                           QStringLiteral("buyer_company"), QStringLiteral("office"), QStringLiteral("rep"),
                                           QStringLiteral("bidder"), QStringLiteral("login"), QStringLiteral("vfp"),
                                           QStringLiteral("bfp")};

// A pool the hostile sessions work in, of other domains than the demo pool or of the same.
struct Side
{
    bool sameDomains = false;
    QSqlDatabase clerk;
    QSqlDatabase admin;
    Identity clerkId;
    Identity adminId;
    QMap<QString, QString> ownIds;       // placeholder -> the pool's own row
    QMap<QString, QString> fingerprints; // table -> its rows as the victim's clerk sees them
};

} // namespace

class TestSessionReach : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    Side m_sides[2]; // a pool of other domains, a pool of the demo pool's domains
    Identity m_victim;
    QMap<QString, QString> m_victimIds; // placeholder -> the demo pool's row
    QMap<QString, QString> m_blankIds;  // placeholder -> a copy of that shared row no pool's rows name
    QSet<QString> m_readable;           // the tables a clerk's session may read
    QSet<QString> m_poolOwned;          // the tables whose rows are each one pool's
    QSet<QString> m_withPoolId;         // the tables with a pool_id column
    // The write counts each connection had after its last case that ran: the counts include
    // what a rolled-back savepoint wrote, so they are the next case's counts before it.
    QHash<QString, QMap<QString, qint64>> m_lastCounts;
    QList<Case> m_cases;
    QString m_casesError;

    QVariant value(const QString &sql)
    {
        const QVariant v = m_db->value(sql);
        if (!v.isValid())
            qWarning("%s: %s", qPrintable(sql), qPrintable(m_db->error()));
        return v;
    }

    bool run(const QString &sql)
    {
        if (!m_db->exec(sql)) {
            qWarning("%s: %s", qPrintable(sql), qPrintable(m_db->error()));
            return false;
        }
        return true;
    }

    static int pidOf(const QSqlDatabase &connection)
    {
        QSqlQuery q(connection);
        return q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next() ? q.value(0).toInt() : 0;
    }

    bool registerAs(const QSqlDatabase &connection, const Identity &who)
    {
        return run(QStringLiteral("SELECT quendrix.register_session(%1, %2, '%3', %4, '%5', 1, %6)")
                       .arg(pidOf(connection))
                       .arg(who.userId)
                       .arg(who.userName)
                       .arg(who.poolId)
                       .arg(who.poolCode, who.admin ? QStringLiteral("true") : QStringLiteral("false")));
    }

    Identity makeUser(const QString &name, const QString &pool, bool admin)
    {
        Identity who;
        who.userName = name;
        who.poolCode = pool;
        who.poolId = value(QStringLiteral("SELECT id FROM pl_pool WHERE code = '%1'").arg(pool)).toInt();
        who.admin = admin;
        const QString role = admin ? QStringLiteral("Reach Administrator") : QStringLiteral("Reach Clerk");
        if (!m_db->value(QStringLiteral("SELECT id FROM app_roles WHERE appid = 4 AND role = '%1'").arg(role)).isValid())
            run(QStringLiteral("INSERT INTO app_roles (appid, role, tabs, is_admin) VALUES (4, '%1', 'Locate', %2)")
                    .arg(role)
                    .arg(admin ? 1 : 0));
        who.userId = value(QStringLiteral("INSERT INTO app_users (username, logindomain, fullname, enabled, pool_id) "
                                          "VALUES ('%1', '%2', '%1', 1, %3) RETURNING id")
                               .arg(name, pool)
                               .arg(who.poolId))
                         .toInt();
        run(QStringLiteral("INSERT INTO app_access (appid, userid, roleid) "
                           "SELECT 4, %1, id FROM app_roles WHERE appid = 4 AND role = '%2'")
                .arg(who.userId)
                .arg(role));
        return who;
    }

    // The first row of sql as the placeholder's value; a fixture row the demo data lacks fails.
    void placeholder(QMap<QString, QString> &ids, const QString &name, const QString &sql)
    {
        const QVariant v = value(sql);
        if (!v.isValid() || v.isNull())
            QFAIL(qPrintable(QStringLiteral("no row for {%1}: %2").arg(name, sql)));
        ids.insert(name, v.toString());
    }

    // A pool of domains of its own, with a yard, an auction of today with a sale line, a
    // vehicle in it, a run # reserve, a vendor and a buyer company with their people, a company
    // type's plans, a network yard and a tow call: rows the cases point at the other pool's.
    void makeHostilePool()
    {
        QVERIFY(run(QStringLiteral(
            "INSERT INTO pl_domain (id, name) VALUES (9901, 'Reach Vendors'), (9902, 'Reach Buyers');"
            "INSERT INTO pl_pool (id, code, name, vendor_domain_id, buyer_domain_id) "
            "VALUES (9901, 'REACH', 'Reach Pool', 9901, 9902);"
            "INSERT INTO pl_location (id, pool_id, name, short_name) VALUES (9901, 9901, 'Reach Yard', 'RY');"
            "INSERT INTO pl_sale_line (id, pool_id, name, sale_line_prefix) VALUES (9901, 9901, 'Reach Lane', 'R');"
            "INSERT INTO pl_auction (id, pool_id, code, the_date, type, location_id) "
            "VALUES (9901, 9901, 'REACH-1', trunc(sysdate()), 'SALVAGE', 0);"
            "INSERT INTO pl_auction_sale_line (auction_id, sale_line_id) VALUES (9901, 9901);"
            "INSERT INTO pl_company (id, domain_id, code, name, is_vendor, company_type_id) "
            "VALUES (9901, 9901, 'RV', 'Reach Vendor', 1, 6), (9902, 9902, 'RB', 'Reach Buyer', 0, 1);"
            "INSERT INTO pl_orgbox (id, company_id, type, name) "
            "VALUES (9901, 9901, 1, 'Reach Office'), (9902, 9901, 3, 'Reach Rep'), (9903, 9902, 6, 'Reach Bidder');"
            "INSERT INTO pl_inventory (id, pool_id, ctrl_num, location_id, filing_id, adjuster_id, action_pending) "
            "VALUES (9901, 9901, 987001, 9901, 9901, 9902, 1);"
            "INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order) VALUES (9901, 9901, 9901, 1);"
            "INSERT INTO pl_auction_reserves (auction_id, sale_line_id, seq_order, pool_id) VALUES (9901, 9901, 1, 9901);"
            "INSERT INTO pl_company_type_fp (pool_id, type_id) VALUES (9901, 1);"
            "INSERT INTO pl_network_yards (network_id, pool_id) SELECT min(id), 9901 FROM pl_network;"
            "INSERT INTO pl_tow_call (id, pool_id) VALUES (9902, 9901);"
            "INSERT INTO pl_tow_call_details (id, tow_call_id) VALUES (9902, 9902)")));
        for (const auto &[name, sql] : std::initializer_list<std::pair<QString, QString>>{
                 {QStringLiteral("own_pool"), QStringLiteral("SELECT 9901")},
                 {QStringLiteral("own_pool_code"), QStringLiteral("SELECT 'REACH'")},
                 {QStringLiteral("own_domain"), QStringLiteral("SELECT 9901")},
                 {QStringLiteral("own_buyer_domain"), QStringLiteral("SELECT 9902")},
                 {QStringLiteral("own_location"), QStringLiteral("SELECT 9901")},
                 {QStringLiteral("own_sale_line"), QStringLiteral("SELECT 9901")},
                 {QStringLiteral("own_auction"), QStringLiteral("SELECT 9901")},
                 {QStringLiteral("own_company"), QStringLiteral("SELECT 9901")},
                 {QStringLiteral("own_buyer_company"), QStringLiteral("SELECT 9902")},
                 {QStringLiteral("own_office"), QStringLiteral("SELECT 9901")},
                 {QStringLiteral("own_rep"), QStringLiteral("SELECT 9902")},
                 {QStringLiteral("own_bidder"), QStringLiteral("SELECT 9903")},
                 {QStringLiteral("own_car"), QStringLiteral("SELECT 9901")}})
            placeholder(m_sides[0].ownIds, name, sql);
    }

    // A pool of the demo pool's vendor and buyer domains and its domain's short name (DEMO, the
    // demo pool's code), with the same kinds of rows as the pool of other domains: its yard,
    // sale line, today's auction, a vehicle in it, and companies and entities of the shared
    // domains that the cases point at the demo pool's.
    void makeSameDomainsPool()
    {
        QVERIFY(run(QStringLiteral(
            "INSERT INTO pl_pool (id, code, name, vendor_domain_id, buyer_domain_id, domain_shortname) "
            "SELECT 9951, 'TWIN', 'Twin Pool', vendor_domain_id, buyer_domain_id, domain_shortname FROM pl_pool WHERE code = 'DEMO';"
            "INSERT INTO pl_location (id, pool_id, name, short_name) VALUES (9951, 9951, 'Twin Yard', 'TY');"
            "INSERT INTO pl_sale_line (id, pool_id, name, sale_line_prefix) VALUES (9951, 9951, 'Twin Lane', 'T');"
            "INSERT INTO pl_auction (id, pool_id, code, the_date, type, location_id) "
            "VALUES (9951, 9951, 'TWIN-1', trunc(sysdate()), 'SALVAGE', 0);"
            "INSERT INTO pl_auction_sale_line (auction_id, sale_line_id) VALUES (9951, 9951);"
            "INSERT INTO pl_company (id, domain_id, code, name, is_vendor, is_buyer, company_type_id) "
            "SELECT 9951, vendor_domain_id, 'TV', 'Twin Vendor', 1, 0, 6 FROM pl_pool WHERE code = 'DEMO' "
            "UNION ALL SELECT 9952, buyer_domain_id, 'TB', 'Twin Buyer', 0, 1, 1 FROM pl_pool WHERE code = 'DEMO';"
            "INSERT INTO pl_orgbox (id, company_id, type, name) "
            "VALUES (9951, 9951, 1, 'Twin Office'), (9952, 9951, 3, 'Twin Rep'), (9953, 9952, 6, 'Twin Bidder');"
            "INSERT INTO pl_inventory (id, pool_id, ctrl_num, location_id, filing_id, adjuster_id, action_pending) "
            "VALUES (9951, 9951, 987051, 9951, 9951, 9952, 1);"
            "INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order) VALUES (9951, 9951, 9951, 1);"
            "INSERT INTO pl_auction_reserves (auction_id, sale_line_id, seq_order, pool_id) VALUES (9951, 9951, 1, 9951);"
            "INSERT INTO pl_company_type_fp (pool_id, type_id) VALUES (9951, 1);"
            "INSERT INTO pl_network_yards (network_id, pool_id) SELECT min(id), 9951 FROM pl_network;"
            "INSERT INTO pl_tow_call (id, pool_id) VALUES (9953, 9951);"
            "INSERT INTO pl_tow_call_details (id, tow_call_id) VALUES (9953, 9953)")));
        for (const auto &[name, sql] : std::initializer_list<std::pair<QString, QString>>{
                 {QStringLiteral("own_pool"), QStringLiteral("SELECT 9951")},
                 {QStringLiteral("own_pool_code"), QStringLiteral("SELECT 'TWIN'")},
                 {QStringLiteral("own_domain"), QStringLiteral("SELECT vendor_domain_id FROM pl_pool WHERE id = 9951")},
                 {QStringLiteral("own_buyer_domain"), QStringLiteral("SELECT buyer_domain_id FROM pl_pool WHERE id = 9951")},
                 {QStringLiteral("own_location"), QStringLiteral("SELECT 9951")},
                 {QStringLiteral("own_sale_line"), QStringLiteral("SELECT 9951")},
                 {QStringLiteral("own_auction"), QStringLiteral("SELECT 9951")},
                 {QStringLiteral("own_company"), QStringLiteral("SELECT 9951")},
                 {QStringLiteral("own_buyer_company"), QStringLiteral("SELECT 9952")},
                 {QStringLiteral("own_office"), QStringLiteral("SELECT 9951")},
                 {QStringLiteral("own_rep"), QStringLiteral("SELECT 9952")},
                 {QStringLiteral("own_bidder"), QStringLiteral("SELECT 9953")},
                 {QStringLiteral("own_car"), QStringLiteral("SELECT 9951")}})
            placeholder(m_sides[1].ownIds, name, sql);
    }

    // The demo pool's rows the cases name, with what the demo data lacks made here.
    void findVictimRows()
    {
        const QString pool = QStringLiteral("(SELECT id FROM pl_pool WHERE code = 'DEMO')");
        QVERIFY(run(QStringLiteral(
            "INSERT INTO pl_login_info (id, domain_id, login_name) "
            "SELECT 9911, buyer_domain_id, 'reach-victim' FROM pl_pool WHERE code = 'DEMO';"
            "INSERT INTO pl_tow_call (id, pool_id) SELECT 9911, id FROM pl_pool WHERE code = 'DEMO';"
            "INSERT INTO pl_tow_call_details (id, tow_call_id) VALUES (9911, 9911);"
            "INSERT INTO pl_company_charges (id, pool_id, company_id, amount, vendor_or_buyer) "
            "SELECT 9911, p.id, (SELECT min(c.id) FROM pl_company c WHERE c.domain_id = p.vendor_domain_id), 5, 'VENDOR' "
            "FROM pl_pool p WHERE p.code = 'DEMO';"
            "INSERT INTO pl_network_xml_in (id, network_id, pool_id, status, xml) "
            "SELECT 9921, (SELECT min(id) FROM pl_network), id, 1, '<a/>' FROM pl_pool WHERE code = 'DEMO';"
            "INSERT INTO pl_network_xml_out (id, network_id, inventory_id, pool_id, status, xml) "
            "SELECT 9922, (SELECT min(id) FROM pl_network), min(id), min(pool_id), 1, '<a/>' FROM pl_inventory "
            "WHERE pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMO');"
            "INSERT INTO pl_network_updates (id, network_id, iid, pool_id) "
            "SELECT 9923, (SELECT min(id) FROM pl_network), min(id), min(pool_id) FROM pl_inventory "
            "WHERE pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMO');"
            "INSERT INTO pl_network_xml_out (id, network_id, pool_id, status, xml) "
            "SELECT 9925, (SELECT min(id) FROM pl_network), id, 1, '<a/>' FROM pl_pool WHERE code = 'DEMO';"
            "INSERT INTO pl_network_updates (id, network_id, pool_id, xml_op, xpath, xvalue) "
            "SELECT 9926, (SELECT min(id) FROM pl_network), id, 'SET', '/Car/Color', 'RED' FROM pl_pool WHERE code = 'DEMO';"
            "INSERT INTO xml_fromweb (id, webpage, data) SELECT 9924, 'assign', '&lt;s&gt;&lt;XMLDATA&gt;&lt;a&gt;&lt;NationalYardID&gt;' "
            "|| y.nationalyardid || '&lt;/NationalYardID&gt;&lt;/a&gt;&lt;/XMLDATA&gt;&lt;/s&gt;' FROM pl_network_yards y "
            "WHERE y.pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMO') ORDER BY y.id LIMIT 1")));
        const std::initializer_list<std::pair<QString, QString>> rows = {
            {QStringLiteral("pool"), pool},
            {QStringLiteral("pool_code"), QStringLiteral("SELECT 'DEMO'")},
            {QStringLiteral("domain"), QStringLiteral("SELECT vendor_domain_id FROM pl_pool WHERE code = 'DEMO'")},
            {QStringLiteral("buyer_domain"), QStringLiteral("SELECT buyer_domain_id FROM pl_pool WHERE code = 'DEMO'")},
            {QStringLiteral("car"),
             QStringLiteral("SELECT min(id) FROM pl_inventory WHERE pool_id = %1 AND action_pending = 1 AND sale_date IS NULL").arg(pool)},
            {QStringLiteral("closed_car"), QStringLiteral("SELECT min(id) FROM pl_inventory WHERE pool_id = %1 AND action_pending = 0").arg(pool)},
            {QStringLiteral("paid_car"), QStringLiteral("SELECT min(id) FROM pl_inventory WHERE pool_id = %1 AND paid_date IS NOT NULL").arg(pool)},
            {QStringLiteral("sold_car"),
             QStringLiteral("SELECT min(id) FROM pl_inventory WHERE pool_id = %1 AND sale_date IS NOT NULL AND paid_date IS NULL").arg(pool)},
            {QStringLiteral("stock"), QStringLiteral("SELECT ctrl_num FROM pl_inventory WHERE id = "
                                                     "(SELECT min(id) FROM pl_inventory WHERE pool_id = %1 AND action_pending = 1)").arg(pool)},
            {QStringLiteral("auction_car"), QStringLiteral("SELECT min(ai.inventory_id) FROM pl_auction_inventory ai "
                                                           "JOIN pl_auction a ON a.id = ai.auction_id WHERE a.pool_id = %1").arg(pool)},
            {QStringLiteral("auction"), QStringLiteral("SELECT auction_id FROM pl_auction_inventory WHERE inventory_id = "
                                                       "(SELECT min(ai.inventory_id) FROM pl_auction_inventory ai JOIN pl_auction a "
                                                       "ON a.id = ai.auction_id WHERE a.pool_id = %1) LIMIT 1").arg(pool)},
            {QStringLiteral("sale_line"), QStringLiteral("SELECT min(id) FROM pl_sale_line WHERE pool_id = %1").arg(pool)},
            {QStringLiteral("location"), QStringLiteral("SELECT min(id) FROM pl_location WHERE pool_id = %1").arg(pool)},
            {QStringLiteral("company"), QStringLiteral("SELECT min(c.id) FROM pl_company c JOIN pl_pool p ON p.code = 'DEMO' "
                                                       "WHERE c.domain_id = p.vendor_domain_id AND c.is_vendor = 1")},
            {QStringLiteral("buyer_company"), QStringLiteral("SELECT min(c.id) FROM pl_company c JOIN pl_pool p ON p.code = 'DEMO' "
                                                             "WHERE c.domain_id = p.buyer_domain_id AND c.is_buyer = 1")},
            {QStringLiteral("office"), QStringLiteral("SELECT min(o.id) FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id "
                                                      "JOIN pl_pool p ON p.code = 'DEMO' WHERE c.domain_id = p.vendor_domain_id AND o.type = 1")},
            {QStringLiteral("rep"), QStringLiteral("SELECT min(o.id) FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id "
                                                   "JOIN pl_pool p ON p.code = 'DEMO' WHERE c.domain_id = p.vendor_domain_id AND o.type = 3")},
            {QStringLiteral("bidder"), QStringLiteral("SELECT min(o.id) FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id "
                                                      "JOIN pl_pool p ON p.code = 'DEMO' WHERE c.domain_id = p.buyer_domain_id AND o.type = 6")},
            {QStringLiteral("login"), QStringLiteral("SELECT 9911")},
            {QStringLiteral("xml_in"), QStringLiteral("SELECT 9921")},
            {QStringLiteral("xml_out"), QStringLiteral("SELECT 9922")},
            {QStringLiteral("network_update"), QStringLiteral("SELECT 9923")},
            {QStringLiteral("bare_xml_out"), QStringLiteral("SELECT 9925")},
            {QStringLiteral("bare_network_update"), QStringLiteral("SELECT 9926")},
            {QStringLiteral("fromweb"), QStringLiteral("SELECT 9924")},
            {QStringLiteral("slot"), QStringLiteral("SELECT min(id) FROM pl_schedule_slot WHERE pool_id = %1").arg(pool)},
            {QStringLiteral("zone"), QStringLiteral("SELECT min(id) FROM pl_zone WHERE pool_id = %1").arg(pool)},
            {QStringLiteral("route"), QStringLiteral("SELECT min(id) FROM pl_route WHERE pool_id = %1").arg(pool)},
            {QStringLiteral("fee_schedule"), QStringLiteral("SELECT min(id) FROM pl_buyer_fee_schedule WHERE pool_id = %1").arg(pool)},
            {QStringLiteral("vendor_fee_schedule"),
             QStringLiteral("SELECT min(id) FROM pl_vendor_fee_schedule WHERE pool_id = %1").arg(pool)},
            {QStringLiteral("event_group"), QStringLiteral("SELECT min(id) FROM pl_event_group WHERE pool_id = %1").arg(pool)},
            {QStringLiteral("reserve"), QStringLiteral("SELECT min(id) FROM pl_auction_reserves WHERE pool_id = %1").arg(pool)},
            {QStringLiteral("internal"), QStringLiteral("SELECT min(x.id) FROM pl_inventory_internal x JOIN pl_inventory i "
                                                        "ON i.id = x.inventory_id WHERE i.pool_id = %1").arg(pool)},
            {QStringLiteral("env"), QStringLiteral("SELECT min(e.id) FROM pl_inventory_env e JOIN pl_inventory i "
                                                   "ON i.id = e.inventory_id WHERE i.pool_id = %1").arg(pool)},
            {QStringLiteral("tow_call"), QStringLiteral("SELECT 9911")},
            {QStringLiteral("tow_detail"), QStringLiteral("SELECT 9911")},
            {QStringLiteral("company_charge"), QStringLiteral("SELECT 9911")},
            {QStringLiteral("charge"), QStringLiteral("SELECT min(ch.id) FROM pl_inventory_charges ch JOIN pl_inventory i "
                                                      "ON i.id = ch.inventory_id WHERE i.pool_id = %1").arg(pool)},
            {QStringLiteral("vendor_payment"), QStringLiteral("SELECT min(id) FROM pl_vendor_payment WHERE pool_id = %1").arg(pool)},
            {QStringLiteral("buyer_payment"), QStringLiteral("SELECT min(id) FROM pl_buyer_payment WHERE pool_id = %1").arg(pool)},
            {QStringLiteral("receipt"), QStringLiteral("SELECT min(id) FROM pl_buyer_payment_receipt WHERE pool_id = %1").arg(pool)},
            {QStringLiteral("till"), QStringLiteral("SELECT min(id) FROM pl_till WHERE pool_id = %1 AND nvl(closed, 0) = 0 AND nvl(user_id, 0) <> 0").arg(pool)},
            {QStringLiteral("process"), QStringLiteral("SELECT min(id) FROM pl_adv_vendor_payment WHERE pool_id = %1 AND advance = 1 "
                                                       "AND undo_date IS NULL").arg(pool)},
            {QStringLiteral("vfp"), QStringLiteral("SELECT min(v.id) FROM pl_vfp v JOIN pl_fp f ON f.id = v.fp_id "
                                                   "JOIN pl_pool p ON p.code = 'DEMO' WHERE f.vendor_domain_id = p.vendor_domain_id")},
            {QStringLiteral("bfp"), QStringLiteral("SELECT min(b.id) FROM pl_bfp b JOIN pl_pool p ON p.code = 'DEMO' "
                                                   "WHERE b.buyer_domain_id = p.buyer_domain_id")},
        };
        for (const auto &[name, sql] : rows)
            placeholder(m_victimIds, name, sql.startsWith(QLatin1String("(")) ? QStringLiteral("SELECT ") + sql : sql);
    }

    // Copies of the shared companies and entities the cases name, with ids of their own: rows of
    // the domains as the demo pool's are, but named by no pool's rows. What a pool of the same
    // domains reaches through the demo pool's company, and not through its copy, is the demo
    // pool's.
    void makeBlankCopies()
    {
        const QString company = m_victimIds.value(QStringLiteral("company"));
        const QString buyer = m_victimIds.value(QStringLiteral("buyer_company"));
        const std::pair<QString, int> companies[] = {{QStringLiteral("company"), 9981}, {QStringLiteral("buyer_company"), 9982}};
        for (const auto &[name, id] : companies) {
            QVERIFY(run(QStringLiteral("INSERT INTO pl_company SELECT (jsonb_populate_record(NULL::quendrix.pl_company, "
                                       "to_jsonb(c) || jsonb_build_object('id', %1))).* FROM pl_company c WHERE c.id = %2")
                            .arg(id)
                            .arg(m_victimIds.value(name))));
            m_blankIds.insert(name, QString::number(id));
        }
        const std::pair<QString, int> entities[] = {{QStringLiteral("office"), 9981}, {QStringLiteral("rep"), 9982}, {QStringLiteral("bidder"), 9983}};
        for (const auto &[name, id] : entities) {
            QVERIFY(run(QStringLiteral("INSERT INTO pl_orgbox SELECT (jsonb_populate_record(NULL::quendrix.pl_orgbox, "
                                       "to_jsonb(o) || jsonb_build_object('id', %1, 'company_id', CASE o.company_id WHEN %3 THEN 9981 "
                                       "WHEN %4 THEN 9982 ELSE o.company_id END))).* FROM pl_orgbox o WHERE o.id = %2")
                            .arg(id)
                            .arg(m_victimIds.value(name), company, buyer)));
            m_blankIds.insert(name, QString::number(id));
        }
    }

    // The victim's row of the placeholder, or (absent) an id that exists nowhere; for the pool of
    // the same domains a row the domains share stays, or is its copy that no pool's rows name.
    QString victimValue(const Side &side, const QString &name, int n, bool absent) const
    {
        if (absent && side.sameDomains && kSharedPlaceholders.contains(name))
            return m_blankIds.value(name, m_victimIds.value(name));
        if (!absent || (side.sameDomains && kSharedPlaceholders.contains(name)))
            return m_victimIds.value(name);
        return name.endsWith(QLatin1String("_code")) ? QStringLiteral("NOWHERE%1").arg(n) : QString::number(900'000'001 + n);
    }

    // The statement with its placeholders filled: the victim's rows, or ids that exist nowhere.
    QString filled(const Side &side, const QString &sql, bool absent) const
    {
        QString text = sql;
        int n = 0;
        for (auto it = m_victimIds.cbegin(); it != m_victimIds.cend(); ++it, ++n)
            text.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), victimValue(side, it.key(), n, absent));
        for (auto it = side.ownIds.cbegin(); it != side.ownIds.cend(); ++it)
            text.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value());
        return text;
    }

    // The rows with every id the statement was given (the victim's or those that exist
    // nowhere) turned into one mark: a refusal a routine answers as a text names the id.
    QStringList withoutIds(const Side &side, const QStringList &rows, bool absent) const
    {
        QStringList values;
        int n = 0;
        for (auto it = m_victimIds.cbegin(); it != m_victimIds.cend(); ++it, ++n)
            values << victimValue(side, it.key(), n, absent);
        std::sort(values.begin(), values.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
        QStringList quoted;
        for (const QString &value : std::as_const(values))
            quoted << QRegularExpression::escape(value);
        const QRegularExpression ids(QStringLiteral("\\b(%1)\\b").arg(quoted.join(QLatin1Char('|'))));
        QStringList marked;
        for (const QString &row : rows)
            marked << QString(row).replace(ids, QStringLiteral("{id}"));
        return marked;
    }

    bool namesVictim(const QString &sql, bool ownRowsOnly = false) const
    {
        for (auto it = m_victimIds.cbegin(); it != m_victimIds.cend(); ++it) {
            if (ownRowsOnly && kSharedPlaceholders.contains(it.key()))
                continue;
            if (sql.contains(QLatin1Char('{') + it.key() + QLatin1Char('}')))
                return true;
        }
        return false;
    }

    // Which of the victim's rows of the table the pool of the same domains must leave alone: all
    // of a pool's table but that pool's own (some, as the pools themselves, every pool reads),
    // and the strings but those keyed by that pool's code or by a number (the rows of the domains
    // and of the rows they describe); nothing of what the domains share or of the lookups.
    QString sameDomainsRows(const Side &side, const QString &table) const
    {
        const QString pool = QString::number(side.clerkId.poolId);
        if (table == QLatin1String("qx_string"))
            return QStringLiteral(" WHERE quendrix.qx_string_key_as_looked_up(x.skey) <> '%1' "
                                  "AND quendrix.qx_string_key_as_looked_up(x.skey) !~ '^[0-9]+$'")
                .arg(side.clerkId.poolCode);
        if (!m_poolOwned.contains(table))
            return QString();
        if (table == QLatin1String("pl_pool"))
            return QStringLiteral(" WHERE x.id <> ") + pool;
        return m_withPoolId.contains(table) ? QStringLiteral(" WHERE x.pool_id IS DISTINCT FROM ") + pool : QStringLiteral(" WHERE true");
    }

    static QMap<QString, qint64> writeCounts(const QSqlDatabase &connection)
    {
        QSqlQuery q(connection);
        QMap<QString, qint64> counts;
        if (!q.exec(QStringLiteral("SELECT c.relname, pg_stat_get_xact_tuples_inserted(c.oid) "
                                   "+ pg_stat_get_xact_tuples_updated(c.oid) + pg_stat_get_xact_tuples_deleted(c.oid) "
                                   "FROM pg_class c WHERE c.relnamespace = 'quendrix'::regnamespace AND c.relkind IN ('r', 'p')"))) {
            qWarning("write counts: %s", qPrintable(q.lastError().text()));
            return counts;
        }
        while (q.next()) {
            if (q.value(1).toLongLong() > 0)
                counts.insert(q.value(0).toString(), q.value(1).toLongLong());
        }
        return counts;
    }

    // The rows of the tables as the victim's clerk sees them, on the connection given (its own
    // uncommitted changes included): its identity is the victim's for the while. For the pool of
    // the same domains, only the rows that are the victim's alone.
    QMap<QString, QString> fingerprints(const Side &side, const QSqlDatabase &connection, const Identity &back,
                                        const QStringList &tables)
    {
        QMap<QString, QString> prints;
        registerAs(connection, m_victim);
        for (const QString &table : tables) {
            if (!m_readable.contains(table))
                continue;
            const QString rows = side.sameDomains ? sameDomainsRows(side, table) : QString();
            if (side.sameDomains && rows.isEmpty())
                continue;
            QSqlQuery q(connection);
            if (q.exec(QStringLiteral("SELECT md5(coalesce(string_agg(x::text, chr(10) ORDER BY x::text), '')) FROM quendrix.%1 x%2")
                           .arg(table, rows))
                && q.next())
                prints.insert(table, q.value(0).toString());
            else
                qWarning("%s: %s", qPrintable(table), qPrintable(q.lastError().text()));
        }
        registerAs(connection, back);
        return prints;
    }

    Outcome runCase(const Side &side, const QSqlDatabase &connection, const Identity &who, const QString &sql)
    {
        Outcome outcome;
        QSqlQuery step(connection);
        step.exec(QStringLiteral("SAVEPOINT reach"));
        const auto last = m_lastCounts.constFind(connection.connectionName());
        const QMap<QString, qint64> before = last != m_lastCounts.cend() ? *last : writeCounts(connection);
        m_lastCounts.remove(connection.connectionName());
        QSqlQuery q(connection);
        outcome.ran = q.exec(sql);
        if (outcome.ran) {
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < q.record().count(); ++i)
                    cells << (q.isNull(i) ? QStringLiteral("null") : q.value(i).toString());
                outcome.rows << cells.join(QLatin1Char(','));
            }
            const QMap<QString, qint64> after = writeCounts(connection);
            for (auto it = after.cbegin(); it != after.cend(); ++it) {
                if (it.value() != before.value(it.key()))
                    outcome.writes.insert(it.key(), it.value() - before.value(it.key()));
            }
            m_lastCounts.insert(connection.connectionName(), after);
            const QMap<QString, QString> now = fingerprints(side, connection, who, outcome.writes.keys());
            for (auto it = now.cbegin(); it != now.cend(); ++it) {
                if (it.value() != side.fingerprints.value(it.key()))
                    outcome.victimChanged << it.key();
            }
        } else {
            outcome.state = q.lastError().nativeErrorCode();
            outcome.message = q.lastError().databaseText();
        }
        step.exec(QStringLiteral("ROLLBACK TO SAVEPOINT reach"));
        return outcome;
    }

    // Signatures of what the session roles may execute, schema-qualified.
    QStringList granted(const QString &sql)
    {
        QSqlQuery q(m_db->connection());
        QStringList names;
        if (!q.exec(QStringLiteral("SET search_path = pg_catalog")) || !q.exec(sql))
            qWarning("%s", qPrintable(q.lastError().text()));
        while (q.next())
            names << q.value(0).toString();
        q.exec(QStringLiteral("SET search_path = quendrix, oracle, pg_catalog, public"));
        return names;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_cases = readCases(&m_casesError);
        m_db = std::make_unique<TestDb>(TestDb::demoTemplate());
        REQUIRE_TESTDB(*m_db);
        makeHostilePool();
        makeSameDomainsPool();
        findVictimRows();
        makeBlankCopies();
        m_sides[1].sameDomains = true;
        const std::pair<QString, QString> pools[] = {{QStringLiteral("REACH"), QStringLiteral("reach")},
                                                     {QStringLiteral("TWIN"), QStringLiteral("twin")}};
        for (int i = 0; i < 2; ++i) {
            const auto &[pool, name] = pools[i];
            m_sides[i].clerkId = makeUser(name + QStringLiteral("_clerk"), pool, false);
            m_sides[i].adminId = makeUser(name + QStringLiteral("_admin"), pool, true);
        }
        m_victim = makeUser(QStringLiteral("victim_clerk"), QStringLiteral("DEMO"), false);
        // The cases count the rows each statement writes (in this database only).
        QVERIFY(run(QStringLiteral("GRANT EXECUTE ON FUNCTION pg_catalog.pg_stat_get_xact_tuples_inserted(oid), "
                                   "pg_catalog.pg_stat_get_xact_tuples_updated(oid), pg_catalog.pg_stat_get_xact_tuples_deleted(oid) "
                                   "TO zelto_session_user, zelto_session_admin")));
        QStringList tables;
        QSqlQuery q(m_db->connection());
        QVERIFY(q.exec(QStringLiteral(
            "SELECT c.relname, has_table_privilege('zelto_session_user', c.oid, 'SELECT'), "
            "split_part(obj_description(c.oid, 'pg_class'), chr(10), 1) = 'owner: pool', "
            "EXISTS (SELECT 1 FROM pg_attribute a WHERE a.attrelid = c.oid AND a.attname = 'pool_id' AND NOT a.attisdropped) "
            "FROM pg_class c WHERE c.relnamespace = 'quendrix'::regnamespace AND c.relkind IN ('r', 'p')")));
        while (q.next()) {
            tables << q.value(0).toString();
            if (q.value(1).toBool())
                m_readable.insert(q.value(0).toString());
            if (q.value(2).toBool())
                m_poolOwned.insert(q.value(0).toString());
            if (q.value(3).toBool())
                m_withPoolId.insert(q.value(0).toString());
        }
        for (Side &side : m_sides) {
            const QString name = side.sameDomains ? QStringLiteral("twin") : QStringLiteral("reach");
            side.clerk = m_db->openSession(name + QStringLiteral("-clerk"), QStringLiteral("zelto_session_user"), side.clerkId.poolId, false);
            side.admin = m_db->openSession(name + QStringLiteral("-admin"), QStringLiteral("zelto_session_admin"), side.adminId.poolId, true);
            QVERIFY(side.clerk.isOpen() && side.admin.isOpen());
            QVERIFY(registerAs(side.clerk, side.clerkId));
            QVERIFY(registerAs(side.admin, side.adminId));
            side.fingerprints = fingerprints(side, side.clerk, side.clerkId, tables);
            QVERIFY(side.fingerprints.size() > 30);
            QVERIFY(side.clerk.transaction() && side.admin.transaction());
        }
    }

    void cleanupTestCase()
    {
        for (Side &side : m_sides) {
            for (QSqlDatabase *connection : {&side.clerk, &side.admin}) {
                if (connection->isOpen()) {
                    connection->rollback();
                    connection->close();
                }
            }
        }
        m_db.reset();
    }

    // Every function or procedure the session roles may execute, and every table with a row
    // policy, has a reviewed case; and each case names something the sessions still reach.
    void everythingReachedHasACase()
    {
        QVERIFY2(m_casesError.isEmpty(), qPrintable(m_casesError));
        QSet<QString> covered;
        for (const Case &c : std::as_const(m_cases))
            covered.insert(c.what);
        QStringList reached;
        for (const QString &function : granted(QStringLiteral(
                 "SELECT p.oid::regprocedure::text FROM pg_proc p "
                 "WHERE public.is_own_function(p.oid) AND p.prorettype <> 'trigger'::regtype "
                 "AND (has_function_privilege('zelto_user', p.oid, 'EXECUTE') OR has_function_privilege('zelto_admin', p.oid, 'EXECUTE')) "
                 "ORDER BY 1")))
            reached << QStringLiteral("function ") + function;
        for (const QString &table : granted(QStringLiteral("SELECT DISTINCT polrelid::regclass::text FROM pg_policy ORDER BY 1")))
            reached << QStringLiteral("table ") + table;
        QStringList missing;
        for (const QString &what : std::as_const(reached)) {
            if (!covered.contains(what))
                missing << what;
        }
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("The sessions reach these without a reviewed case; add a line for each to %1 "
                                           "(what it checks, run as another pool's clerk):\n  %2")
                                .arg(casesFile(), missing.join(QStringLiteral("\n  ")))));
        QStringList stale;
        for (const QString &what : std::as_const(covered)) {
            if (!reached.contains(what))
                stale << what;
        }
        QVERIFY2(stale.isEmpty(), qPrintable(QStringLiteral("Cases in %1 name what no session reaches (remove or correct them):\n  %2")
                                                 .arg(casesFile(), stale.join(QStringLiteral("\n  ")))));
    }

    // What runs with a session's own rights (its functions that are not the owner's routines, the
    // triggers of the tables it writes, the row policies) calls only functions the session may
    // execute: a helper left without a grant, or a built-in taken from PUBLIC, would fail in the
    // middle of a window's work. The names are read from the bodies, as the migration that takes
    // the built-ins away reads them.
    void whatTheSessionsRunCallsOnlyWhatTheyMay()
    {
        QSqlQuery q(m_db->connection());
        QVERIFY2(q.exec(QStringLiteral(
                     "WITH roles(r) AS (VALUES ('zelto_user'), ('zelto_admin')), "
                     "runs AS ("
                     " SELECT p.prosrc AS body, r.r AS role, p.oid::regprocedure::text AS what "
                     " FROM pg_catalog.pg_proc p CROSS JOIN roles r "
                     " WHERE public.is_own_function(p.oid) AND NOT p.prosecdef "
                     "   AND p.prolang IN (SELECT l.oid FROM pg_catalog.pg_language l WHERE l.lanname IN ('sql', 'plpgsql')) "
                     "   AND ((p.prorettype <> 'trigger'::regtype AND has_function_privilege(r.r, p.oid, 'EXECUTE')) "
                     "        OR (p.prorettype = 'trigger'::regtype AND EXISTS (SELECT 1 FROM pg_catalog.pg_trigger t "
                     "              WHERE t.tgfoid = p.oid AND has_table_privilege(r.r, t.tgrelid, 'INSERT, UPDATE, DELETE')))) "
                     " UNION ALL "
                     " SELECT concat(pg_get_expr(y.polqual, y.polrelid), ' ', pg_get_expr(y.polwithcheck, y.polrelid)), r.r, "
                     "        'policy ' || y.polname || ' of ' || y.polrelid::regclass::text "
                     " FROM pg_catalog.pg_policy y CROSS JOIN roles r "
                     " WHERE 0 = ANY (y.polroles) OR r.r::regrole = ANY (y.polroles)), "
                     "named AS (SELECT DISTINCT runs.what, runs.role, lower(m[1]) AS name "
                     " FROM runs, regexp_matches(runs.body, '([A-Za-z_][A-Za-z0-9_]*)\\s*\\(', 'g') AS m) "
                     "SELECT n.what || ' calls ' || n.name || ', which ' || n.role || ' may not execute' FROM named n "
                     "WHERE EXISTS (SELECT 1 FROM pg_catalog.pg_proc c WHERE c.proname = n.name) "
                     "  AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_proc c WHERE c.proname = n.name "
                     "                  AND has_function_privilege(n.role, c.oid, 'EXECUTE')) "
                     "ORDER BY 1")),
                 qPrintable(q.lastError().text()));
        QStringList refused;
        while (q.next())
            refused << q.value(0).toString();
        QVERIFY2(refused.isEmpty(),
                 qPrintable(QStringLiteral("Grant these to the session roles, make the caller the owner's routine, or open the "
                                           "built-in with public.allow_session_builtin:\n  %1")
                                .arg(refused.join(QStringLiteral("\n  ")))));
    }

    // Each case, as another pool's clerk (or administrator): of other domains, and of the demo
    // pool's own domains.
    void hostileCases_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("sideIndex");
        for (int i = 0; i < m_cases.size(); ++i) {
            for (int side = 0; side < 2; ++side)
                QTest::newRow(qPrintable(QStringLiteral("line %1: %2 (%3)")
                                             .arg(m_cases.at(i).line)
                                             .arg(m_cases.at(i).what, side ? QStringLiteral("same domains") : QStringLiteral("other domains"))))
                    << i << side;
        }
    }

    void hostileCases()
    {
        QFETCH(int, index);
        QFETCH(int, sideIndex);
        const Case &c = m_cases.at(index);
        const Side &side = m_sides[sideIndex];
        const QSqlDatabase &connection = c.admin ? side.admin : side.clerk;
        const Identity &who = c.admin ? side.adminId : side.clerkId;
        // From the same domains, a case that names only rows the domains share reaches them as
        // its own: they must answer as their copies that no pool's rows name, and the demo pool's
        // own rows stay as they were.
        QString expect = c.expect;
        if (side.sameDomains) {
            if (!c.sameDomainsExpect.isEmpty())
                expect = c.sameDomainsExpect;
            else if (expect == QLatin1String("refused") && namesVictim(c.sql) && !namesVictim(c.sql, true))
                expect = QStringLiteral("absent");
        }
        const Outcome victim = runCase(side, connection, who, filled(side, c.sql, false));
        const QString shown = QStringLiteral("%1\n  %2\n  got: %3").arg(c.note, filled(side, c.sql, false), victim.text());
        QVERIFY2(victim.victimChanged.isEmpty(),
                 qPrintable(QStringLiteral("changed what the other pool sees in %1: %2").arg(victim.victimChanged.join(QStringLiteral(", ")), shown)));
        if (expect == QLatin1String("refused")) {
            QVERIFY2(victim.refused(), qPrintable(QStringLiteral("not refused: ") + shown));
        } else if (expect == QLatin1String("absent")) {
            QVERIFY2(namesVictim(c.sql), qPrintable(QStringLiteral("an \"absent\" case must name the other pool's rows: ") + shown));
            const Outcome nowhere = runCase(side, connection, who, filled(side, c.sql, true));
            const bool same = (victim.refused() && nowhere.refused())
                              || (victim.ran == nowhere.ran && victim.state == nowhere.state && victim.writes == nowhere.writes
                                  && (victim.rows == nowhere.rows
                                      || withoutIds(side, victim.rows, false) == withoutIds(side, nowhere.rows, true)));
            QVERIFY2(same, qPrintable(QStringLiteral("the other pool's rows answer unlike rows that exist nowhere: %1\n  nowhere: %2")
                                          .arg(shown, nowhere.text())));
        } else if (expect == QLatin1String("own") || expect == QLatin1String("empty")) {
            QVERIFY2(!namesVictim(c.sql), qPrintable(QStringLiteral("an \"own\" case names no other pool's rows: ") + shown));
            if (expect == QLatin1String("empty")) {
                static const QRegularExpression nothing(QStringLiteral("^(0|null|false|)(,(0|null|false|))*$"));
                QVERIFY2(victim.ran && std::all_of(victim.rows.cbegin(), victim.rows.cend(),
                                                   [](const QString &row) { return nothing.match(row).hasMatch(); }),
                         qPrintable(QStringLiteral("found rows that are not the session's: ") + shown));
            }
        } else if (expect == QLatin1String("pure")) {
            QVERIFY2(c.what.startsWith(QLatin1String("function ")), qPrintable(shown));
            const QString signature = c.what.mid(9);
            const QString kind = granted(QStringLiteral("SELECT p.provolatile::text || p.prosecdef::text FROM pg_proc p "
                                                        "WHERE p.oid = '%1'::regprocedure").arg(signature))
                                     .value(0);
            QVERIFY2(kind == QLatin1String("ifalse"), qPrintable(QStringLiteral("not an immutable function of the caller's rights: ") + shown));
            QVERIFY2(victim.ran, qPrintable(shown));
        }
    }
};

std::unique_ptr<QObject> MakeSessionHolesTest(); // tst_sessionholes_db.cpp

namespace {

// The command line for one of the program's test objects: the options as given, and of the test
// functions named (a name, or name:row) those of the object; empty when functions are named and
// none is the object's.
QStringList argumentsFor(const QObject &test, const QStringList &arguments)
{
    static const QStringList withValue = {QStringLiteral("-o"), QStringLiteral("-maxwarnings"), QStringLiteral("-eventdelay"),
                                          QStringLiteral("-keydelay"), QStringLiteral("-mousedelay"), QStringLiteral("-seed"),
                                          QStringLiteral("-repeat")};
    QStringList kept = arguments.mid(0, 1);
    int named = 0;
    int own = 0;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument.startsWith(QLatin1Char('-'))) {
            kept << argument;
            if (withValue.contains(argument) && i + 1 < arguments.size())
                kept << arguments.at(++i);
            continue;
        }
        ++named;
        const QByteArray function = argument.section(QLatin1Char(':'), 0, 0).toLatin1() + "()";
        if (test.metaObject()->indexOfSlot(function.constData()) >= 0) {
            ++own;
            kept << argument;
        }
    }
    return named > 0 && own == 0 ? QStringList() : kept;
}

} // namespace

} // namespace tst_sessionreach_db

// The program runs the test of its namespace.
using namespace tst_sessionreach_db;

// The catalogue's cases, then the holes' own scenarios: one program for the sessions' reach.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    TestSessionReach reach;
    const std::unique_ptr<QObject> holes = MakeSessionHolesTest();
    int failed = 0;
    for (QObject *test : {static_cast<QObject *>(&reach), holes.get()}) {
        const QStringList arguments = argumentsFor(*test, app.arguments());
        if (!arguments.isEmpty())
            failed += QTest::qExec(test, arguments);
    }
    return failed;
}

#include "tst_sessionreach_db.moc"
