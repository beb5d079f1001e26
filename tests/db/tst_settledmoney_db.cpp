// Settled money as a clerk of its own pool would attack it, speaking SQL directly: a vehicle
// marked paid without money, a deposit or clearing undone by hand, a completed receipt, a paid
// A/R charge or a counted payment changed, credit made from nothing. Each plain statement is
// refused and changes nothing, while the routines that settle and undo still work. Besides: the
// money columns a session may write are the reviewed ones (tests/db/moneywrites.cases), the
// undo of a buyer receipt takes back the credit its removals gave, a payment run or a receipt
// with a check at the bank is not undone (also when the deposit races the undo), the undo of a
// sale's checks leaves vendor receipts alone, and the event writers log only the pool's rows.
#include "routinecalls.h"
#include "testdb.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>

#include <memory>

namespace tst_settledmoney_db {

namespace {

QString casesFile()
{
    return qEnvironmentVariable("ZELTO_SOURCE_DIR") + QStringLiteral("/tests/db/moneywrites.cases");
}

QString signedFile()
{
    return qEnvironmentVariable("ZELTO_SOURCE_DIR") + QStringLiteral("/tests/db/signedamounts.cases");
}

QString routinesFile()
{
    return qEnvironmentVariable("ZELTO_SOURCE_DIR") + QStringLiteral("/tests/db/moneyroutines.cases");
}

// The routines whose statements write a money table, and those that reach such a routine through
// routines of the same rights (a routine of its owner's rights ends the chain: what it calls runs
// with the owner's rights whoever called it). A table given columns counts an UPDATE that sets one
// of them or an INSERT that names one; a table of money alone counts every INSERT, UPDATE and
// DELETE. Calls are read from the bodies by name. What starts a chain: a routine a session may
// execute, a trigger function, and every routine of its owner's rights.
const char *const kMoneyRoutines = R"sql(
WITH RECURSIVE money(t, cols) AS (VALUES %1),
pattern AS (
    SELECT m.t, CASE WHEN m.cols IS NULL
                     THEN '\m(insert\s+into|update|delete\s+from)\s+(only\s+)?(quendrix\.)?' || m.t || '\M'
                     ELSE '\mupdate\s+(only\s+)?(quendrix\.)?' || m.t || '\M[^;]*\mset\M[^;]*\m(' || array_to_string(m.cols, '|') || ')\s*='
                          || '|\minsert\s+into\s+(quendrix\.)?' || m.t || '\s*\([^)]*\m(' || array_to_string(m.cols, '|') || ')\M' END AS re
    FROM money m),
own AS (
    SELECT p.oid, p.proname, p.prosrc, p.prosecdef, p.proconfig,
           n.nspname || '.' || p.proname || '(' || oidvectortypes(p.proargtypes) || ')' AS name,
           (SELECT string_agg(x.t, ' ' ORDER BY x.t) FROM pattern x WHERE p.prosrc ~* x.re) AS writes
    FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace
    WHERE public.is_own_function(p.oid)
      AND p.prolang IN (SELECT l.oid FROM pg_catalog.pg_language l WHERE l.lanname IN ('sql', 'plpgsql'))),
%2
SELECT s.name, s.prosecdef,
       coalesce((SELECT replace(c.setting, ' ', '') FROM unnest(s.proconfig) AS c(setting) WHERE c.setting LIKE 'search_path=%')
                LIKE '%,pg_temp', false) AS own_path,
       string_agg(DISTINCT w.writes || CASE WHEN w.oid <> s.oid THEN ' (through ' || w.name || ')' ELSE '' END, ', ') AS writes
FROM reach r JOIN own s ON s.oid = r.start JOIN own w ON w.oid = r.oid AND w.writes IS NOT NULL
WHERE s.prosecdef OR has_function_privilege('zelto_user', s.oid, 'EXECUTE') OR has_function_privilege('zelto_admin', s.oid, 'EXECUTE')
   OR EXISTS (SELECT 1 FROM pg_catalog.pg_trigger t WHERE t.tgfoid = s.oid)
GROUP BY s.oid, s.name, s.prosecdef, s.proconfig
ORDER BY s.name
)sql";

const int kClerk = 901; // no restriction names this user: every action right holds
const int kAdmin = 902;

} // namespace

class TestSettledMoney : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_prepared;
    // One clone of the fixture shared by the functions that only read (most of them are attacks
    // that must be refused and change nothing) and by those whose writes go in a transaction
    // rolled back when they end; the functions that need a database of their own get a clone
    // each (ownDatabase()).
    std::unique_ptr<SharedReadOnlyDb> m_shared;
    std::unique_ptr<TestDb> m_own;
    TestDb *m_db = nullptr;
    QMap<QString, qint64> m_ids; // the fixture's rows by name ({R1}, {V1}, ...), the same in each clone

    qint64 insert(TestDb &db, const QString &sql)
    {
        const QVariant id = db.value(sql + QStringLiteral(" RETURNING id"));
        if (!id.isValid())
            qWarning("%s: %s", qPrintable(sql), qPrintable(db.error()));
        return id.toLongLong();
    }

    // The text with its {NAME} placeholders replaced by the fixture's ids.
    QString filled(QString sql) const
    {
        for (auto it = m_ids.cbegin(); it != m_ids.cend(); ++it)
            sql.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), QString::number(it.value()));
        return sql;
    }

    QString text(const QString &sql) { return m_db->value(filled(sql)).toString(); }

    // A plain statement (or a call) as a clerk of the pool (the other pool of the same domains
    // when asked); the database's error text, or empty.
    QString asClerk(const QString &sql, bool otherPool = false, bool admin = false)
    {
        return asSessionOf(otherPool ? QStringLiteral("POOL2") : QStringLiteral("POOL"), sql, admin);
    }

    // The same as a clerk (or administrator) of the fixture's pool of that name (POOL, POOL2 of
    // the same domains, STRANGER of another domain).
    QString asSessionOf(const QString &pool, const QString &sql, bool admin)
    {
        return m_db->execAsSession(int(m_ids.value(pool)),
                                   admin ? kAdmin : kClerk, admin ? QStringLiteral("boss") : QStringLiteral("cashier"), admin,
                                   filled(sql));
    }

    // A routine answering through its output text (oresult) or its plain text result, as the
    // clerk: the answer, or the error prefixed "error: ".
    QString routine(const QString &call, bool admin = false, bool otherPool = false)
    {
        const QString error = asClerk(QStringLiteral("DO $$ BEGIN CREATE TEMP TABLE IF NOT EXISTS answer (t text); DELETE FROM answer; "
                                                     "INSERT INTO answer SELECT * FROM %1; END $$")
                                          .arg(call),
                                      otherPool, admin);
        if (!error.isEmpty())
            return QStringLiteral("error: ") + error;
        return text(QStringLiteral("SELECT t FROM answer"));
    }

    // The pool DEMO-like fixture: two pools of the same domains, a buyer with two completed
    // receipts (one of two vehicles paid by check, one whose check is deposited), an unpaid
    // sold vehicle, open and paid A/R charges, an open prepaid, an accepted till with a payment,
    // an incomplete receipt, and a payment run with its deposited check.
    void makeFixture(TestDb &db)
    {
        auto &ids = m_ids;
        const qint64 domain = insert(db, QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Settled Money')"));
        ids[QStringLiteral("POOL")] = insert(db, QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, buyer_domain_id, vendor_domain_id) "
                                                               "VALUES ('SM', 'Settled Money', %1, %1)").arg(domain));
        ids[QStringLiteral("POOL2")] = insert(db, QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, buyer_domain_id, vendor_domain_id) "
                                                                "VALUES ('SW', 'Same Domains', %1, %1)").arg(domain));
        const qint64 strangers = insert(db, QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Strangers')"));
        ids[QStringLiteral("STRANGER")] = insert(db, QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, buyer_domain_id, vendor_domain_id) "
                                                                   "VALUES ('SX', 'Stranger', %1, %1)").arg(strangers));
        ids[QStringLiteral("C")] = insert(db, QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name) VALUES (%1, 'SMB', 'Buyer')").arg(domain));
        ids[QStringLiteral("B")] = insert(db, filled(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES ({C}, 6, 'Bidder')")));
        ids[QStringLiteral("VC")] = insert(db, QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_vendor) VALUES (%1, 'SMV', 'Vendor', 1)").arg(domain));
        ids[QStringLiteral("VO")] = insert(db, filled(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES ({VC}, 1, 'Office')")));
        ids[QStringLiteral("A")] = insert(db, filled(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date) VALUES ({POOL}, 'SM-1', trunc(sysdate()))")));
        const auto receipt = [&](const QString &name, const QString &done) {
            ids[name] = insert(db, filled(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment_receipt (pool_id, buyer_id, buyer_company_id, "
                                                         "receipt_done, the_date, complex, vendor_company_id, filing_id) "
                                                         "VALUES ({POOL}, {B}, {C}, %1, trunc(sysdate()), 0, 0, 0)").arg(done)));
        };
        int stock = 7000;
        const auto vehicle = [&](const QString &name, const QString &receiptName, int sale) {
            ids[name] = insert(db, filled(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, auction_id, buyer_id, sale_date, "
                                                         "filing_id, action_pending) VALUES ({POOL}, %1, {A}, {B}, sysdate(), {VO}, 1)").arg(++stock)));
            QVERIFY2(db.exec(filled(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, buyer_id, is_sold, "
                                                   "sale_amount, buyer_fee, is_paid, receipt_id) VALUES ({A}, {%1}, {B}, 1, %2, %3, %4, %5)")
                                        .arg(name)
                                        .arg(sale)
                                        .arg(sale / 10)
                                        .arg(receiptName.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("1"),
                                             receiptName.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('{') + receiptName + QLatin1Char('}')))),
                     qPrintable(db.error()));
            if (!receiptName.isEmpty())
                QVERIFY2(db.exec(filled(QStringLiteral("UPDATE quendrix.pl_inventory SET receipt_id = {%1}, paid_date = sysdate() WHERE id = {%2}")
                                            .arg(receiptName, name))),
                         qPrintable(db.error()));
        };
        const auto payment = [&](const QString &name, const QString &columns, const QString &values) {
            ids[name] = insert(db, filled(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (the_date, company_id, orgbox_id, vendor_or_buyer, "
                                                         "type, pool_id, %1) VALUES (sysdate(), {C}, {B}, 'BUYER', 0, {POOL}, %2)")
                                              .arg(columns, values)));
        };
        receipt(QStringLiteral("R1"), QStringLiteral("1"));
        vehicle(QStringLiteral("V1"), QStringLiteral("R1"), 1000);
        vehicle(QStringLiteral("V2"), QStringLiteral("R1"), 2000);
        payment(QStringLiteral("P1"), QStringLiteral("amount, payment_type_id, receipt_id, complex, doc_number"), QStringLiteral("3300, 2, {R1}, 0, '5561'"));
        receipt(QStringLiteral("R2"), QStringLiteral("1"));
        vehicle(QStringLiteral("V3"), QStringLiteral("R2"), 500);
        payment(QStringLiteral("P2"), QStringLiteral("amount, payment_type_id, receipt_id, complex, doc_number, deposited_date"),
                QStringLiteral("550, 2, {R2}, 0, '5562', sysdate()"));
        vehicle(QStringLiteral("V4"), QString(), 800);
        receipt(QStringLiteral("R3"), QStringLiteral("NULL"));
        payment(QStringLiteral("PP"), QStringLiteral("amount, payment_type_id, complex, auto, doc_number"), QStringLiteral("400, 1, 2, 0, 'pre'"));
        payment(QStringLiteral("PC"), QStringLiteral("amount, payment_type_id, complex, outgoing, doc_number, cleared_date"),
                QStringLiteral("120, 2, 2, 1, '88', sysdate()"));
        payment(QStringLiteral("PV"), QStringLiteral("amount, payment_type_id, complex, outgoing, doc_number, voided_date"),
                QStringLiteral("130, 2, 2, 1, '89', sysdate()"));
        ids[QStringLiteral("T")] = insert(db, filled(QStringLiteral("INSERT INTO quendrix.pl_till (pool_id, user_id, the_date, closed, close_date, "
                                                                   "accepted_date, type) VALUES ({POOL}, %1, sysdate(), 1, sysdate(), sysdate(), 'BUYER')")
                                                          .arg(kClerk)));
        payment(QStringLiteral("PT"), QStringLiteral("amount, payment_type_id, complex, till_number"), QStringLiteral("60, 1, 2, {T}"));
        const auto charge = [&](const QString &name, const QString &receiptId) {
            ids[name] = insert(db, filled(QStringLiteral("INSERT INTO quendrix.pl_company_charges (pool_id, company_id, amount, charge_name, "
                                                         "vendor_or_buyer, date_time, receipt_id) VALUES ({POOL}, {C}, 75, 'Storage', 'BUYER', "
                                                         "sysdate(), %1)").arg(receiptId)));
        };
        charge(QStringLiteral("CH1"), QStringLiteral("NULL"));
        charge(QStringLiteral("CH2"), QStringLiteral("{R1}"));
        ids[QStringLiteral("RUN")] = insert(db, filled(QStringLiteral("INSERT INTO quendrix.pl_adv_vendor_payment (id, pool_id, user_id, the_date, advance) "
                                                                     "VALUES (nextval('quendrix.seq_pl_adv_vendor_payment'), {POOL}, %1, sysdate(), 1)")
                                                            .arg(kClerk)));
        ids[QStringLiteral("TOW")] = insert(db, filled(QStringLiteral("INSERT INTO quendrix.pl_adv_vendor_payment (id, pool_id, user_id, the_date, towing) "
                                                                     "VALUES (nextval('quendrix.seq_pl_adv_vendor_payment'), {POOL}, %1, sysdate(), 1)")
                                                            .arg(kClerk)));
        ids[QStringLiteral("RUNR")] = insert(db, filled(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment_receipt (pool_id, vendor_company_id, "
                                                                      "filing_id, complex, the_date, migration_id) VALUES ({POOL}, {VC}, {VO}, 2, sysdate(), {RUN})")));
        payment(QStringLiteral("RUNCHECK"), QStringLiteral("amount, payment_type_id, complex, auto, outgoing, doc_number, receipt_id, migration_id, deposited_date"),
                QStringLiteral("900, 2, 2, 2, 1, '1001', {RUNR}, {RUN}, sysdate()"));
        payment(QStringLiteral("TOWCHECK"), QStringLiteral("amount, payment_type_id, complex, auto, outgoing, doc_number, migration_id, cleared_date"),
                QStringLiteral("90, 2, 2, 2, 1, '2001', {TOW}, sysdate()"));
        // A vendor's check for a loss, deposited through the register.
        ids[QStringLiteral("VP")] = insert(db, filled(QStringLiteral("INSERT INTO quendrix.pl_vendor_payment (inventory_id, pool_id, incoming, amount, "
                                                                    "type, payment_type_id, the_date, deposited_date) VALUES ({V4}, {POOL}, 1, 250, "
                                                                    "3, 2, sysdate(), sysdate())")));
        // A receipt of the other pool, for the event writers.
        ids[QStringLiteral("W1")] = insert(db, filled(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment_receipt (pool_id, buyer_id, buyer_company_id, "
                                                                    "receipt_done, the_date) VALUES ({POOL2}, {B}, {C}, 1, sysdate())")));
        for (auto it = ids.cbegin(); it != ids.cend(); ++it)
            QVERIFY2(it.value() > 0, qPrintable(QStringLiteral("fixture row %1: %2").arg(it.key(), db.error())));
    }

    // The money tables of both reviewed lists (table -> its money columns, empty for every
    // column) and the routines reviewed to run with the session's rights (routine -> why).
    bool readMoneyRoutineCases(QMap<QString, QStringList> &money, QMap<QString, QString> &invokers, QString &error)
    {
        static const QRegularExpression identifier(QStringLiteral("^[a-z_][a-z0-9_]*$"));
        for (const QString &path : {casesFile(), routinesFile()}) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
                error = path + QStringLiteral(" cannot be read");
                return false;
            }
            int number = 0;
            while (!file.atEnd()) {
                const QString line = QString::fromUtf8(file.readLine()).trimmed();
                ++number;
                if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                    continue;
                const QStringList parts = line.split(QStringLiteral(" | "));
                const QString kind = parts.value(0).section(QLatin1Char(' '), 0, 0);
                const QString subject = parts.value(0).section(QLatin1Char(' '), 1).trimmed();
                if (kind == QLatin1String("money") && parts.size() == 2 && identifier.match(subject).hasMatch()) {
                    const QString columns = parts.at(1).trimmed();
                    QStringList list;
                    if (columns != QLatin1String("*"))
                        list = columns.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                    for (const QString &column : list) {
                        if (!identifier.match(column).hasMatch()) {
                            error = QStringLiteral("line %1 of %2: \"%3\" is no column name").arg(number).arg(path, column);
                            return false;
                        }
                    }
                    money.insert(subject, list);
                } else if (path == routinesFile() && kind == QLatin1String("invoker") && parts.size() == 2 && !subject.isEmpty()
                           && !parts.at(1).trimmed().isEmpty()) {
                    invokers.insert(subject, parts.at(1).trimmed());
                } else if (path == routinesFile()) {
                    error = QStringLiteral("line %1 of %2 is neither \"money table | columns\" nor \"invoker routine | why\"").arg(number).arg(path);
                    return false;
                }
            }
        }
        return true;
    }

    // What is wrong with the routines that write money: one that runs with the session's rights
    // without a reviewed line, one of its owner's rights without a search path of its own that
    // ends in pg_temp, and a reviewed line that names no routine of the session's rights that
    // writes money. Each names the routine.
    QStringList moneyRoutineFaults()
    {
        QMap<QString, QStringList> money;
        QMap<QString, QString> invokers;
        QString error;
        if (!readMoneyRoutineCases(money, invokers, error))
            return {error};
        QStringList tables;
        for (auto it = money.cbegin(); it != money.cend(); ++it)
            tables << (it.value().isEmpty() ? QStringLiteral("('%1', NULL::text[])").arg(it.key())
                                            : QStringLiteral("('%1', ARRAY['%2'])").arg(it.key(), it.value().join(QStringLiteral("', '"))));
        QSqlQuery q(m_db->connection());
        if (!q.exec(QString::fromLatin1(kMoneyRoutines).arg(tables.join(QStringLiteral(", ")), RoutineCallsCtes(true))))
            return {q.lastError().text()};
        QStringList faults;
        QSet<QString> ofTheSessionsRights;
        while (q.next()) {
            const QString routine = q.value(0).toString();
            const bool definer = q.value(1).toBool();
            const QString writes = q.value(3).toString();
            if (!definer) {
                ofTheSessionsRights.insert(routine);
                if (!invokers.contains(routine))
                    faults << QStringLiteral("%1 runs with the session's rights and writes %2: give it SECURITY DEFINER, or say in %3 why "
                                             "it runs with the session's rights")
                                  .arg(routine, writes, routinesFile());
            } else if (!q.value(2).toBool()) {
                faults << QStringLiteral("%1 runs with its owner's rights and writes %2, without a search path of its own that ends in "
                                         "pg_temp (SET search_path = quendrix, oracle, pg_catalog, pg_temp)")
                              .arg(routine, writes);
            }
        }
        for (auto it = invokers.cbegin(); it != invokers.cend(); ++it) {
            if (!ofTheSessionsRights.contains(it.key()))
                faults << QStringLiteral("%1 is reviewed in %2 as writing money with the session's rights, but it no longer does "
                                         "(it has its owner's rights, writes no money or is gone)")
                              .arg(it.key(), routinesFile());
        }
        return faults;
    }

    // The statement is refused to a clerk and an administrator of the pool, and changes nothing
    // for them nor for a clerk and an administrator of the other pool of the same domains or of a
    // pool of another domain (whose statement may also just find no row of its own).
    void refusedToEveryone(const QString &sql, const QString &checksum)
    {
        const QString before = text(checksum);
        QVERIFY(!before.isEmpty());
        for (const QString &pool : {QStringLiteral("POOL"), QStringLiteral("POOL2"), QStringLiteral("STRANGER")}) {
            for (const bool admin : {false, true}) {
                const QString who = QStringLiteral("%1 of %2").arg(admin ? "an administrator" : "a clerk", pool);
                const QString refusal = asSessionOf(pool, sql, admin);
                QVERIFY2(pool != QLatin1String("POOL") || !refusal.isEmpty(),
                         qPrintable(QStringLiteral("not refused to %1: %2").arg(who, filled(sql))));
                QVERIFY2(text(checksum) == before, qPrintable(QStringLiteral("changed by %1: %2").arg(who, filled(sql))));
            }
        }
    }

    // The functions that only read: catalogue checks, and attacks that must be refused and
    // leave every row as it was.
    static bool readsOnly()
    {
        static const QSet<QString> functions = {
            QStringLiteral("moneyWritesAreReviewed"),
            QStringLiteral("amountColumnsRefuseWhatIsNoAmount"),
            QStringLiteral("amountsOutsideTheMoneyTablesRefused"),
            QStringLiteral("updateOnlyGuardsAreReviewed"),
            QStringLiteral("moneyRoutinesKeepTheirOwnersRights"),
            QStringLiteral("plainStatementsRefused"),
            QStringLiteral("newRowsStartWithoutMoney"),
        };
        return functions.contains(QLatin1String(QTest::currentTestFunction()));
    }

    // The functions whose writes are committed and so cannot share the clone: the race of two
    // sessions (each sees the other's work only once committed), and the attack that opens and
    // commits a transaction of its own.
    static bool ownDatabase()
    {
        const QLatin1String function(QTest::currentTestFunction());
        return function == QLatin1String("deleteRacesDeposit")
            || (function == QLatin1String("eventWritersLogTheirPool")
                && QLatin1String(QTest::currentDataTag()) == QLatin1String("the other pool claiming the vehicle deleted"));
    }

    // Whether the backend waits for a lock another one holds (pg_locks, which the cluster keeps
    // whatever it records of its sessions' activity).
    bool waitsForALock(int pid)
    {
        return m_db->value(QStringLiteral("SELECT count(*) FROM pg_locks WHERE pid = %1 AND NOT granted").arg(pid)).toInt() > 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_prepared = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_prepared);
        makeFixture(*m_prepared);
        m_prepared->release();
        m_shared = std::make_unique<SharedReadOnlyDb>(m_prepared->name());
    }

    void cleanupTestCase() { m_shared.reset(); }

    void init()
    {
        if (ownDatabase()) {
            m_own = TestDb::cloneOf(*m_prepared);
            m_db = m_own.get();
            REQUIRE_TESTDB(*m_db);
            return;
        }
        m_db = &m_shared->get();
        REQUIRE_TESTDB(*m_db);
        // A function that writes does it in a transaction that ends with it.
        if (!readsOnly())
            QVERIFY2(m_db->begin(), qPrintable(m_db->error()));
    }

    // A function that shares the clone must leave it as it found it: what it changed is named
    // (a statement that was to be refused got through somewhere, or a write escaped its
    // transaction), and the next one starts from a fresh clone.
    void cleanup()
    {
        TestDb *db = m_db;
        m_db = nullptr;
        if (m_own) {
            m_own.reset();
            return;
        }
        if (db)
            db->rollBack();
        const QStringList changes = m_shared->check();
        QVERIFY2(changes.isEmpty(), qPrintable(QStringLiteral("%1 was to change nothing, but it changed: %2")
                                                   .arg(QLatin1String(QTest::currentTestFunction()), changes.join(QStringLiteral(", ")))));
    }

    // What the sessions may write of the money tables and of the tables the pools of a domain
    // share is the reviewed list: a money column a session may insert or update, or a money or
    // shared table it may insert into, update or delete from, without a line there fails, and so
    // does a line for what the sessions can no longer write.
    void moneyWritesAreReviewed()
    {
        QFile file(casesFile());
        QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(casesFile()));
        QMap<QString, QStringList> money;       // table -> its money columns (empty: every column)
        QMap<QString, QSet<QString>> reviewed;  // "table right" -> columns
        int number = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            ++number;
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList parts = line.split(QStringLiteral(" | "));
            const QStringList head = parts.value(0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (head.value(0) == QLatin1String("money") && head.size() == 2 && parts.size() == 2) {
                const QString columns = parts.at(1).trimmed();
                money.insert(head.at(1), columns == QLatin1String("*") ? QStringList() : columns.split(QLatin1Char(' '), Qt::SkipEmptyParts));
            } else if (head.value(0) == QLatin1String("write") && head.size() == 2 && parts.size() == 4
                       && QStringList({QStringLiteral("insert"), QStringLiteral("update"), QStringLiteral("delete")}).contains(parts.at(1))
                       && !parts.at(3).trimmed().isEmpty()) {
                QSet<QString> &columns = reviewed[head.at(1) + QLatin1Char(' ') + parts.at(1)];
                for (const QString &column : parts.at(2).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    columns.insert(column);
            } else if (head.value(0) == QLatin1String("update-only") && head.size() == 2 && parts.size() == 2 && !parts.at(1).trimmed().isEmpty()) {
                continue; // the guards of updates alone (updateOnlyGuardsAreReviewed)
            } else {
                QFAIL(qPrintable(QStringLiteral("line %1 of %2 is neither \"money table | columns\", "
                                                "\"write table | insert/update/delete | columns | why\" nor \"update-only table.trigger | why\"")
                                     .arg(number)
                                     .arg(casesFile())));
            }
        }
        QSqlQuery q(m_db->connection());
        // The tables the pools of a domain share, from the catalogue: a new one cannot be left out.
        QSet<QString> shared;
        QVERIFY2(q.exec(QStringLiteral("SELECT c.relname FROM pg_class c WHERE c.relnamespace = 'quendrix'::regnamespace AND c.relkind IN ('r', 'p') "
                                       "AND split_part(obj_description(c.oid, 'pg_class'), E'\\n', 1) = 'owner: domain'")),
                 qPrintable(q.lastError().text()));
        while (q.next())
            shared.insert(q.value(0).toString());
        QVERIFY(shared.contains(QStringLiteral("pl_company")));
        QStringList tables = money.keys();
        for (const QString &table : std::as_const(shared)) {
            if (!money.contains(table))
                tables << table;
        }
        QStringList unreviewed;
        QStringList stale;
        for (const QString &table : std::as_const(tables)) {
            for (const QString &right : {QStringLiteral("insert"), QStringLiteral("update"), QStringLiteral("delete")}) {
                // The table's right (any column of it for insert and update), and of a money
                // table the money columns it reaches.
                bool granted = false;
                QSet<QString> writable;
                if (right == QLatin1String("delete")) {
                    QVERIFY2(q.exec(QStringLiteral("SELECT has_table_privilege('zelto_user', 'quendrix.%1', 'DELETE') "
                                                   "OR has_table_privilege('zelto_admin', 'quendrix.%1', 'DELETE')").arg(table))
                                 && q.next(),
                             qPrintable(q.lastError().text()));
                    granted = q.value(0).toBool();
                    if (granted)
                        writable.insert(QStringLiteral("*"));
                } else {
                    QVERIFY2(q.exec(QStringLiteral("SELECT a.attname FROM pg_attribute a WHERE a.attrelid = 'quendrix.%1'::regclass "
                                                   "AND a.attnum > 0 AND NOT a.attisdropped "
                                                   "AND (has_column_privilege('zelto_user', a.attrelid, a.attnum, '%2') "
                                                   "     OR has_column_privilege('zelto_admin', a.attrelid, a.attnum, '%2'))")
                                        .arg(table, right.toUpper())),
                             qPrintable(q.lastError().text()));
                    while (q.next()) {
                        granted = true;
                        const QString column = q.value(0).toString();
                        if (money.contains(table) && (money.value(table).isEmpty() || money.value(table).contains(column)))
                            writable.insert(column);
                    }
                }
                const QString key = table + QLatin1Char(' ') + right;
                const bool hasLine = reviewed.contains(key);
                const QSet<QString> listed = reviewed.take(key);
                if (granted && !hasLine)
                    unreviewed << key + QStringLiteral(" (the table)");
                else if (!granted && hasLine)
                    stale << key + QStringLiteral(" (the table)");
                for (const QString &column : std::as_const(writable)) {
                    if (!listed.contains(column) && column != QLatin1String("*"))
                        unreviewed << key + QLatin1Char(' ') + column;
                }
                for (const QString &column : listed) {
                    if (granted && !writable.contains(column) && column != QLatin1String("*"))
                        stale << key + QLatin1Char(' ') + column;
                }
            }
        }
        for (auto it = reviewed.cbegin(); it != reviewed.cend(); ++it)
            stale << it.key() + QStringLiteral(" (neither a money table of the list nor a table the pools of a domain share)");
        unreviewed.sort();
        stale.sort();
        QVERIFY2(unreviewed.isEmpty(), qPrintable(QStringLiteral("The sessions may write these money columns or money and shared tables without a reviewed line in %1 "
                                                                 "(revoke them, or name the statement that needs them and what guards them):\n  %2")
                                                      .arg(casesFile(), unreviewed.join(QStringLiteral("\n  ")))));
        QVERIFY2(stale.isEmpty(), qPrintable(QStringLiteral("Lines of %1 name what no session may write:\n  %2")
                                                 .arg(casesFile(), stale.join(QStringLiteral("\n  ")))));
    }

    // Every numeric column a session may insert or update refuses NaN and both infinities, and
    // -1 unless tests/db/signedamounts.cases lists it as signed; 1 passes. Judged by the table's
    // own check constraints, evaluated over a row that holds the value alone (a value the column
    // cannot hold at all, an infinity in a numeric of fixed precision, is refused too). Besides,
    // a session's statement with such a value is refused in the columns the issue named.
    void amountColumnsRefuseWhatIsNoAmount()
    {
        QFile file(signedFile());
        QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(signedFile()));
        QSet<QString> signedColumns;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList parts = line.split(QStringLiteral(" | "));
            QVERIFY2(parts.size() == 2 && parts.at(0).startsWith(QLatin1String("signed ")) && !parts.at(1).trimmed().isEmpty(),
                     qPrintable(QStringLiteral("%1: \"%2\" is not \"signed table.column | why\"").arg(signedFile(), line)));
            signedColumns.insert(parts.at(0).mid(7).trimmed());
        }
        QSqlQuery columns(m_db->connection());
        QVERIFY2(columns.exec(QStringLiteral(
                     "SELECT c.relname, a.attname, (SELECT string_agg('(' || pg_get_expr(k.conbin, k.conrelid) || ') IS FALSE', ' OR ') "
                     "FROM pg_constraint k WHERE k.conrelid = c.oid AND k.contype = 'c') "
                     "FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid "
                     "WHERE c.relnamespace = 'quendrix'::regnamespace AND c.relkind IN ('r', 'p') AND a.attnum > 0 AND NOT a.attisdropped "
                     "AND a.atttypid IN ('numeric'::regtype, 'float8'::regtype, 'float4'::regtype) "
                     "AND (has_column_privilege('zelto_user', c.oid, a.attnum, 'INSERT') OR has_column_privilege('zelto_user', c.oid, a.attnum, 'UPDATE') "
                     "OR has_column_privilege('zelto_admin', c.oid, a.attnum, 'INSERT') OR has_column_privilege('zelto_admin', c.oid, a.attnum, 'UPDATE')) "
                     "ORDER BY 1, 2")),
                 qPrintable(columns.lastError().text()));
        QSqlQuery q(m_db->connection());
        // Whether the table's checks refuse a row holding the value in the column alone.
        const auto refused = [&q](const QString &table, const QString &column, const QString &checks, const QString &value) {
            if (checks.isEmpty())
                return false;
            q.exec(QStringLiteral("SAVEPOINT judged"));
            const bool ran = q.exec(QStringLiteral("SELECT %3 FROM (SELECT (jsonb_populate_record(NULL::quendrix.%1, jsonb_build_object('%2', '%4'))).*) AS x")
                                        .arg(table, column, checks, value))
                             && q.next();
            const bool answer = !ran || q.value(0).toBool();
            q.exec(ran ? QStringLiteral("RELEASE SAVEPOINT judged") : QStringLiteral("ROLLBACK TO SAVEPOINT judged"));
            return answer;
        };
        QVERIFY(m_db->connection().transaction());
        const auto rollback = qScopeGuard([this] { m_db->connection().rollback(); });
        QStringList faults;
        QSet<QString> written;
        while (columns.next()) {
            const QString table = columns.value(0).toString();
            const QString column = columns.value(1).toString();
            const QString checks = columns.value(2).toString();
            const QString name = table + QLatin1Char('.') + column;
            written.insert(name);
            for (const char *value : {"NaN", "Infinity", "-Infinity"}) {
                if (!refused(table, column, checks, QLatin1String(value)))
                    faults << QStringLiteral("%1 takes %2").arg(name, QLatin1String(value));
            }
            const bool belowZero = !refused(table, column, checks, QStringLiteral("-1"));
            if (belowZero && !signedColumns.contains(name))
                faults << QStringLiteral("%1 takes -1 (refuse it, or list it in %2 with why it may be below 0)").arg(name, signedFile());
            else if (!belowZero && signedColumns.contains(name))
                faults << QStringLiteral("%1 is listed in %2 as signed but refuses -1").arg(name, signedFile());
            if (refused(table, column, checks, QStringLiteral("1")))
                faults << QStringLiteral("%1 refuses 1").arg(name);
        }
        for (const QString &name : signedColumns) {
            if (!written.contains(name))
                faults << QStringLiteral("%1 is listed in %2 but no session writes it").arg(name, signedFile());
        }
        faults.sort();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A session's own statement with NaN, an infinity or a wrong sign in the columns outside the
    // money tables: refused, as clerk and administrator, in the pool and the other pool.
    void amountsOutsideTheMoneyTablesRefused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("checksum");
        const QString vehicle = QStringLiteral("SELECT nvl(delivery_fee, 0) || '/' || nvl(repair_estimate, 0) || '/' || nvl(tow_miles, 0) FROM quendrix.pl_inventory WHERE id = {V4}");
        QTest::newRow("delivery fee NaN") << QStringLiteral("UPDATE pl_inventory SET delivery_fee = 'NaN' WHERE id = {V4}") << vehicle;
        QTest::newRow("repair estimate below 0") << QStringLiteral("UPDATE pl_inventory SET repair_estimate = -100 WHERE id = {V4}") << vehicle;
        QTest::newRow("tow miles infinite") << QStringLiteral("UPDATE pl_inventory SET tow_miles = 'Infinity' WHERE id = {V4}") << vehicle;
        const QString ship = QStringLiteral("SELECT count(*) FROM quendrix.pl_company_shipto");
        QTest::newRow("ship-to delivery fee NaN")
            << QStringLiteral("INSERT INTO pl_company_shipto (company_id, delivery_fee) VALUES ({C}, 'NaN')") << ship;
        QTest::newRow("ship-to delivery fee below 0")
            << QStringLiteral("INSERT INTO pl_company_shipto (company_id, delivery_fee) VALUES ({C}, -20)") << ship;
        const QString cr = QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory_cr");
        QTest::newRow("repair parts NaN") << QStringLiteral("INSERT INTO pl_inventory_cr (inventory_id, parts_amount) VALUES ({V4}, 'NaN')") << cr;
        QTest::newRow("repair labor below 0") << QStringLiteral("INSERT INTO pl_inventory_cr (inventory_id, labor_amount) VALUES ({V4}, -5)") << cr;
        const QString dmv = QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory_dmv");
        QTest::newRow("payoff NaN") << QStringLiteral("INSERT INTO pl_inventory_dmv (inventory_id, payoff_amount) VALUES ({V4}, 'NaN')") << dmv;
        QTest::newRow("payoff below 0") << QStringLiteral("INSERT INTO pl_inventory_dmv (inventory_id, payoff_amount) VALUES ({V4}, -1)") << dmv;
        const QString events = QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory_event");
        QTest::newRow("manual event amount NaN")
            << QStringLiteral("INSERT INTO pl_inventory_event (inventory_id, amount_manual) VALUES ({V4}, 'NaN')") << events;
        QTest::newRow("manual event amount below 0")
            << QStringLiteral("INSERT INTO pl_inventory_event (inventory_id, amount_manual) VALUES ({V4}, -12.5)") << events;
        const QString reserves = QStringLiteral("SELECT count(*) FROM quendrix.pl_auction_reserves");
        QTest::newRow("reserve fee NaN")
            << QStringLiteral("INSERT INTO pl_auction_reserves (auction_id, seq_order, reserve_fee) VALUES ({A}, 1, 'NaN')") << reserves;
        QTest::newRow("reserve fee below 0")
            << QStringLiteral("INSERT INTO pl_auction_reserves (auction_id, seq_order, reserve_fee) VALUES ({A}, 1, -50)") << reserves;
        const QString charges = QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory_charges");
        QTest::newRow("vehicle charge NaN")
            << QStringLiteral("INSERT INTO pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount) VALUES ({V4}, 1, 'Tow', 'NaN')") << charges;
    }

    void amountsOutsideTheMoneyTablesRefused()
    {
        QFETCH(QString, sql);
        QFETCH(QString, checksum);
        refusedToEveryone(sql, checksum);
    }

    // A guard that judges a row's change judges the row a session inserts too: a trigger that runs
    // before UPDATE but not before INSERT, on a table a session may insert into, is reviewed in
    // moneywrites.cases ("update-only"), saying why a new row needs no judging or what judges it.
    void updateOnlyGuardsAreReviewed()
    {
        QFile file(casesFile());
        QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(casesFile()));
        QSet<QString> reviewed;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.startsWith(QLatin1String("update-only ")))
                reviewed.insert(line.section(QStringLiteral(" | "), 0, 0).mid(12).trimmed());
        }
        QSqlQuery q(m_db->connection());
        QVERIFY2(q.exec(QStringLiteral(
                     "SELECT c.relname || '.' || t.tgname FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                     "WHERE NOT t.tgisinternal AND c.relnamespace = 'quendrix'::regnamespace "
                     "AND (t.tgtype & 1) <> 0 AND (t.tgtype & 2) <> 0 AND (t.tgtype & 16) <> 0 AND (t.tgtype & 4) = 0 "
                     "AND EXISTS (SELECT 1 FROM pg_attribute a WHERE a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                     "            AND (has_column_privilege('zelto_user', c.oid, a.attnum, 'INSERT') "
                     "                 OR has_column_privilege('zelto_admin', c.oid, a.attnum, 'INSERT')))")),
                 qPrintable(q.lastError().text()));
        QStringList faults;
        while (q.next()) {
            const QString trigger = q.value(0).toString();
            if (!reviewed.remove(trigger))
                faults << QStringLiteral("%1 judges UPDATE but not INSERT: let it judge the new row too, or say in %2 why it need not")
                              .arg(trigger, casesFile());
        }
        for (const QString &trigger : std::as_const(reviewed))
            faults << QStringLiteral("%1 is reviewed in %2 but is no guard of updates alone on a table a session inserts into").arg(trigger, casesFile());
        faults.sort();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Every routine that writes money runs with its owner's rights (the guards let the owner
    // through) and a search path of its own, or is reviewed as running with the session's rights.
    // The check finds the routines at all: the two a redefinition once left with the session's
    // rights, and a routine whose writes are its helper's.
    void moneyRoutinesKeepTheirOwnersRights()
    {
        const QStringList faults = moneyRoutineFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QCOMPARE(text(QStringLiteral("SELECT string_agg(p.proname, ' ' ORDER BY p.proname) FROM pg_proc p "
                                     "WHERE p.pronamespace = 'pkg_pl_complex_payment'::regnamespace AND p.prosecdef "
                                     "AND p.proname IN ('save_company_payment', 'split_vendor_payment', 'split_buyer_payment')")),
                 QStringLiteral("save_company_payment split_buyer_payment split_vendor_payment"));
    }

    // A routine redefined the way a migration would (CREATE OR REPLACE without SECURITY DEFINER,
    // or without its SET search_path) is named; so is a reviewed routine given its owner's rights.
    void aRoutineThatLosesItsRightsIsNamed_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("named");
        const QString replaced = QStringLiteral("DO $$ BEGIN EXECUTE regexp_replace(pg_get_functiondef('%1'::regprocedure), '%2', ''); END $$");
        QTest::newRow("redefined without its owner's rights")
            << replaced.arg(QStringLiteral("pkg_pl_complex_payment.save_company_payment(bigint, varchar, bigint, bigint, integer, numeric, "
                                           "varchar, varchar, bigint)"),
                            QStringLiteral("SECURITY DEFINER"))
            << QStringLiteral("pkg_pl_complex_payment.save_company_payment(bigint, character varying, bigint, bigint, integer, numeric, "
                              "character varying, character varying, bigint) runs with the session's rights and writes pl_buyer_payment");
        QTest::newRow("a routine whose helper writes")
            << QStringLiteral("ALTER FUNCTION pkg_pl_complex_payment.split_buyer_payment(bigint, numeric) SECURITY INVOKER")
            << QStringLiteral("pkg_pl_complex_payment.split_buyer_payment(bigint, numeric) runs with the session's rights and writes "
                              "pl_buyer_payment (through pkg_pl_complex_payment.split_open_buyer_payment(pl_buyer_payment, numeric))");
        QTest::newRow("redefined without its search path")
            << replaced.arg(QStringLiteral("quendrix.pl_bidder_set_credit_limit(bigint, numeric)"),
                            QStringLiteral("\\n SET search_path[^\\n]*"))
            << QStringLiteral("quendrix.pl_bidder_set_credit_limit(bigint, numeric) runs with its owner's rights and writes");
        QTest::newRow("the temporary schema searched first")
            << QStringLiteral("ALTER FUNCTION pkg_pl_till.till_step(bigint, text) SET search_path = quendrix, oracle, pg_catalog")
            << QStringLiteral("pkg_pl_till.till_step(bigint, text) runs with its owner's rights and writes pl_till");
        QTest::newRow("a reviewed routine given its owner's rights")
            << QStringLiteral("ALTER FUNCTION pkg_pl_complex_payment.delete_company_payment(bigint) SECURITY DEFINER")
            << QStringLiteral("pkg_pl_complex_payment.delete_company_payment(bigint) is reviewed");
    }

    void aRoutineThatLosesItsRightsIsNamed()
    {
        QFETCH(QString, change);
        QFETCH(QString, named);
        QVERIFY2(m_db->exec(change), qPrintable(m_db->error()));
        const QStringList faults = moneyRoutineFaults();
        QVERIFY2(faults.size() == 1 && faults.first().startsWith(named), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Each attack as the pool's own clerk: refused, and what it aimed at unchanged.
    void plainStatementsRefused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("checksum");
        const QString vehicle = QStringLiteral("SELECT nvl(is_paid, 0) || '/' || nvl(receipt_id, 0) || '/' || count(*) OVER () "
                                               "FROM quendrix.pl_auction_inventory WHERE inventory_id = {%1}");
        const QString car = QStringLiteral("SELECT nvl(receipt_id, 0) || '/' || nvl(to_char(paid_date, 'YYYYMMDD'), '-') || '/' || "
                                           "nvl(fp_company_id, 0) || '/' || nvl(fp_amount, 0) FROM quendrix.pl_inventory WHERE id = {%1}");
        const QString vendorSide = QStringLiteral("SELECT (vendor_paid_date IS NULL) || '/' || nvl(adv_vendor_payment_id, 0) || '/' || nvl(manually_billed, 0) "
                                                  "FROM quendrix.pl_inventory WHERE id = {V4}");
        const QString payment = QStringLiteral("SELECT count(*) || '/' || string_agg(concat_ws(',', amount, payment_type_id, receipt_id, outgoing, "
                                               "till_number, deposited_date IS NULL, cleared_date IS NULL, voided_date IS NULL), ';') "
                                               "FROM quendrix.pl_buyer_payment WHERE id = {%1}");
        const QString receipt = QStringLiteral("SELECT count(*) || '/' || string_agg(concat_ws(',', receipt_done, buyer_id, complex, the_date), ';') "
                                               "|| '/' || (SELECT count(*) FROM quendrix.pl_buyer_payment P WHERE P.receipt_id = {%1}) "
                                               "FROM quendrix.pl_buyer_payment_receipt WHERE id = {%1}");
        const QString charge = QStringLiteral("SELECT count(*) || '/' || string_agg(concat_ws(',', amount, receipt_id, company_id), ';') "
                                              "FROM quendrix.pl_company_charges WHERE id = {%1}");
        const QString run = QStringLiteral("SELECT count(*) || '/' || string_agg(concat_ws(',', undo_date, advance), ';') "
                                           "FROM quendrix.pl_adv_vendor_payment WHERE id = {RUN}");
        struct Attack
        {
            const char *name;
            const char *sql;
            QString checksum;
        };
        const Attack attacks[] = {
            {"unpaid vehicle marked paid", "UPDATE pl_auction_inventory SET is_paid = 1, receipt_id = {R1} WHERE inventory_id = {V4}", vehicle.arg("V4")},
            {"paid vehicle marked unpaid", "UPDATE pl_auction_inventory SET is_paid = NULL WHERE inventory_id = {V1}", vehicle.arg("V1")},
            {"paid vehicle moved to another receipt", "UPDATE pl_auction_inventory SET receipt_id = {R2} WHERE inventory_id = {V1}", vehicle.arg("V1")},
            {"paid vehicle's sale line deleted", "DELETE FROM pl_auction_inventory WHERE inventory_id = {V1}", vehicle.arg("V1")},
            {"sale line inserted paid", "INSERT INTO pl_auction_inventory (auction_id, inventory_id, is_paid, receipt_id) "
                                        "SELECT id, {V4}, 1, {R1} FROM pl_auction WHERE id = {A} + 0 * {V4}",
             QStringLiteral("SELECT count(*) FROM quendrix.pl_auction_inventory WHERE receipt_id = {R1}")},
            {"vehicle's paid date blanked", "UPDATE pl_inventory SET paid_date = NULL WHERE id = {V1}", car.arg("V1")},
            {"vehicle given a receipt", "UPDATE pl_inventory SET receipt_id = {R1}, paid_date = sysdate() WHERE id = {V4}", car.arg("V4")},
            {"vehicle given a floor plan", "UPDATE pl_inventory SET fp_company_id = {C}, fp_amount = 1100 WHERE id = {V1}", car.arg("V1")},
            {"vehicle marked paid to its vendor by hand", "UPDATE pl_inventory SET vendor_paid_date = sysdate() WHERE id = {V4}", vendorSide},
            {"vehicle put into a payment run by hand", "UPDATE pl_inventory SET adv_vendor_payment_id = {RUN} WHERE id = {V4}", vendorSide},
            {"vehicle marked billed by hand", "UPDATE pl_inventory SET manually_billed = 1 WHERE id = {V4}", vendorSide},
            {"check deposited by hand", "UPDATE pl_buyer_payment SET deposited_date = sysdate() WHERE id = {P1}", payment.arg("P1")},
            {"deposit blanked", "UPDATE pl_buyer_payment SET deposited_date = NULL WHERE id = {P2}", payment.arg("P2")},
            {"cleared check uncleared", "UPDATE pl_buyer_payment SET cleared_date = NULL WHERE id = {PC}", payment.arg("PC")},
            {"voided check restored", "UPDATE pl_buyer_payment SET voided_date = NULL WHERE id = {PV}", payment.arg("PV")},
            {"received payment raised", "UPDATE pl_buyer_payment SET amount = amount + 100 WHERE id = {P1}", payment.arg("P1")},
            {"received payment's type changed", "UPDATE pl_buyer_payment SET payment_type_id = 1 WHERE id = {P1}", payment.arg("P1")},
            {"received payment turned outgoing", "UPDATE pl_buyer_payment SET outgoing = 1 WHERE id = {P1}", payment.arg("P1")},
            {"payment taken off its receipt", "UPDATE pl_buyer_payment SET receipt_id = NULL WHERE id = {P1}", payment.arg("P1")},
            {"prepaid put on a receipt", "UPDATE pl_buyer_payment SET receipt_id = {R1} WHERE id = {PP}", payment.arg("PP")},
            {"prepaid made from nothing", "INSERT INTO pl_buyer_payment (amount, payment_type_id, company_id, orgbox_id, vendor_or_buyer, type, "
                                          "pool_id, complex, auto) VALUES (5000, 1, {C}, {B}, 'BUYER', 4, {POOL}, 2, 0)",
             QStringLiteral("SELECT count(*) || '/' || sum(amount) FROM quendrix.pl_buyer_payment WHERE company_id = {C} AND nvl(receipt_id, 0) = 0")},
            {"open prepaid raised", "UPDATE pl_buyer_payment SET amount = 5000 WHERE id = {PP}", payment.arg("PP")},
            {"deposited payment deleted", "DELETE FROM pl_buyer_payment WHERE id = {P2}", payment.arg("P2")},
            {"cleared check deleted", "DELETE FROM pl_buyer_payment WHERE id = {PC}", payment.arg("PC")},
            {"credit added to a completed receipt", "INSERT INTO pl_buyer_payment (receipt_id, amount, payment_type_id, company_id, orgbox_id, "
                                                    "vendor_or_buyer, type, pool_id, complex) VALUES ({R1}, -500, 6, {C}, {B}, 'BUYER', 0, {POOL}, 0)",
             receipt.arg("R1")},
            {"payment inserted deposited", "INSERT INTO pl_buyer_payment (amount, payment_type_id, company_id, vendor_or_buyer, pool_id, complex, "
                                           "deposited_date) VALUES (10, 2, {C}, 'BUYER', {POOL}, 2, sysdate())",
             QStringLiteral("SELECT count(*) FROM quendrix.pl_buyer_payment WHERE deposited_date IS NOT NULL")},
            {"payment of an accepted till changed", "UPDATE pl_buyer_payment SET amount = 6 WHERE id = {PT}", payment.arg("PT")},
            {"payment of an accepted till moved out", "UPDATE pl_buyer_payment SET till_number = NULL WHERE id = {PT}", payment.arg("PT")},
            {"payment of an accepted till deleted", "DELETE FROM pl_buyer_payment WHERE id = {PT}", payment.arg("PT")},
            {"payment slipped into an accepted till", "INSERT INTO pl_buyer_payment (amount, payment_type_id, company_id, vendor_or_buyer, pool_id, "
                                                      "complex, till_number) VALUES (10, 1, {C}, 'BUYER', {POOL}, 2, {T})",
             QStringLiteral("SELECT count(*) FROM quendrix.pl_buyer_payment WHERE till_number = {T}")},
            {"completed receipt deleted", "DELETE FROM pl_buyer_payment_receipt WHERE id = {R1}", receipt.arg("R1")},
            {"completed receipt given to another buyer", "UPDATE pl_buyer_payment_receipt SET buyer_id = 0 WHERE id = {R1}", receipt.arg("R1")},
            {"completed receipt redated", "UPDATE pl_buyer_payment_receipt SET the_date = the_date - 30 WHERE id = {R1}", receipt.arg("R1")},
            {"receipt completed by hand", "UPDATE pl_buyer_payment_receipt SET receipt_done = 1 WHERE id = {R3}", receipt.arg("R3")},
            {"receipt turned into an A/R payment receipt", "UPDATE pl_buyer_payment_receipt SET complex = 1 WHERE id = {R3}", receipt.arg("R3")},
            {"receipt inserted completed", "INSERT INTO pl_buyer_payment_receipt (pool_id, buyer_id, buyer_company_id, complex) "
                                           "VALUES ({POOL}, {B}, {C}, 1)",
             QStringLiteral("SELECT count(*) FROM quendrix.pl_buyer_payment_receipt")},
            {"open charge paid by hand", "UPDATE pl_company_charges SET receipt_id = {R1} WHERE id = {CH1}", charge.arg("CH1")},
            {"paid charge raised", "UPDATE pl_company_charges SET amount = 750 WHERE id = {CH2}", charge.arg("CH2")},
            {"paid charge moved to another company", "UPDATE pl_company_charges SET company_id = {VC} WHERE id = {CH2}", charge.arg("CH2")},
            {"paid charge opened", "UPDATE pl_company_charges SET receipt_id = NULL WHERE id = {CH2}", charge.arg("CH2")},
            {"paid charge deleted", "DELETE FROM pl_company_charges WHERE id = {CH2}", charge.arg("CH2")},
            {"charge inserted paid", "INSERT INTO pl_company_charges (pool_id, company_id, amount, vendor_or_buyer, receipt_id) "
                                     "VALUES ({POOL}, {C}, 5, 'BUYER', {R1})",
             QStringLiteral("SELECT count(*) FROM quendrix.pl_company_charges")},
            {"deposited vendor check lowered", "UPDATE pl_vendor_payment SET amount = 1 WHERE id = {VP}",
             QStringLiteral("SELECT count(*) || '/' || string_agg(amount || ',' || (deposited_date IS NULL), ';') FROM quendrix.pl_vendor_payment WHERE id = {VP}")},
            {"deposited vendor check deleted", "DELETE FROM pl_vendor_payment WHERE id = {VP}",
             QStringLiteral("SELECT count(*) FROM quendrix.pl_vendor_payment WHERE id = {VP}")},
            {"vendor check undeposited", "UPDATE pl_vendor_payment SET deposited_date = NULL WHERE id = {VP}",
             QStringLiteral("SELECT count(*) || '/' || string_agg(amount || ',' || (deposited_date IS NULL), ';') FROM quendrix.pl_vendor_payment WHERE id = {VP}")},
            {"payment run marked undone", "UPDATE pl_adv_vendor_payment SET undo_date = sysdate() WHERE id = {RUN}", run},
            {"payment run deleted", "DELETE FROM pl_adv_vendor_payment WHERE id = {RUN}", run},
            {"till inserted accepted", "INSERT INTO pl_till (pool_id, user_id, the_date, closed, close_date, accepted_date) "
                                       "VALUES ({POOL}, 901, sysdate(), 1, sysdate(), sysdate())",
             QStringLiteral("SELECT count(*) FROM quendrix.pl_till")},
            {"on-account balance raised", "UPDATE pl_company SET on_account = 5000 WHERE id = {C}",
             QStringLiteral("SELECT nvl(on_account, 0) FROM quendrix.pl_company WHERE id = {C}")},
        };
        for (const Attack &a : attacks)
            QTest::newRow(a.name) << QString::fromLatin1(a.sql) << a.checksum;
    }

    void plainStatementsRefused()
    {
        QFETCH(QString, sql);
        QFETCH(QString, checksum);
        refusedToEveryone(sql, checksum);
    }

    // A new row carries none of the money state an UPDATE may not change: a company or bidder
    // inserted with a balance or a credit limit, a vehicle inserted billed, vendor-paid with a
    // run's id, with a paid floor plan or a balance, a tow inserted with a run's payment mark.
    // Each statement names the session's own pool, so the other pool's sessions try it on theirs.
    void newRowsStartWithoutMoney_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("checksum");
        const QString accounts = QStringLiteral("SELECT (SELECT count(*) FROM quendrix.pl_company) || '/' || (SELECT count(*) FROM quendrix.pl_orgbox) "
                                                "|| '/' || (SELECT count(*) FROM quendrix.pl_company WHERE nvl(on_account, 0) <> 0 OR nvl(credit_limit, 0) <> 0)");
        const QString vehicles = QStringLiteral("SELECT count(*) || '/' || count(vendor_paid_date) || '/' || count(fp_paid_date) || '/' || count(fin_result) "
                                                "FROM quendrix.pl_inventory");
        QTest::newRow("company inserted with a balance")
            << QStringLiteral("INSERT INTO pl_company (domain_id, code, name, on_account) "
                              "SELECT domain_id, 'RICH', 'Rich', 5000 FROM pl_company WHERE id = {C}")
            << accounts;
        QTest::newRow("company inserted with a credit limit")
            << QStringLiteral("INSERT INTO pl_company (domain_id, code, name, credit_limit, on_account) "
                              "SELECT domain_id, 'RICH', 'Rich', 99999, 0 FROM pl_company WHERE id = {C}")
            << accounts;
        QTest::newRow("bidder inserted with a balance")
            << QStringLiteral("INSERT INTO pl_orgbox (company_id, type, name, on_account, credit_limit) VALUES ({C}, 6, 'Rich', 900, 0)") << accounts;
        QTest::newRow("vehicle inserted vendor-paid by a run")
            << QStringLiteral("INSERT INTO pl_inventory (pool_id, ctrl_num, action_pending, vendor_billed_date, vendor_paid_date, adv_vendor_payment_id) "
                              "VALUES (session_pool_id(), 7999, 1, sysdate(), sysdate(), {RUN})")
            << vehicles;
        QTest::newRow("vehicle inserted vendor-paid")
            << QStringLiteral("INSERT INTO pl_inventory (pool_id, ctrl_num, action_pending, vendor_paid_date) VALUES (session_pool_id(), 7999, 1, sysdate())")
            << vehicles;
        QTest::newRow("vehicle inserted billed by hand")
            << QStringLiteral("INSERT INTO pl_inventory (pool_id, ctrl_num, action_pending, manually_billed) VALUES (session_pool_id(), 7999, 1, 1)")
            << vehicles;
        QTest::newRow("vehicle inserted with its floor plan paid")
            << QStringLiteral("INSERT INTO pl_inventory (pool_id, ctrl_num, action_pending, fp_paid_date, fp_paid_amount) "
                              "VALUES (session_pool_id(), 7999, 1, sysdate(), 1000)")
            << vehicles;
        QTest::newRow("vehicle inserted with a balance")
            << QStringLiteral("INSERT INTO pl_inventory (pool_id, ctrl_num, action_pending, fin_result) VALUES (session_pool_id(), 7999, 1, -500)")
            << vehicles;
        QTest::newRow("tow inserted paid by a run")
            << QStringLiteral("INSERT INTO pl_inventory_internal (inventory_id, request_date, paid_date, paid_payment_id) VALUES ({V4}, sysdate(), sysdate(), {TOWCHECK})")
            << QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory_internal");
        QTest::newRow("tow inserted marked paid by hand")
            << QStringLiteral("INSERT INTO pl_inventory_internal (inventory_id, request_date, reimbursment_date, reimbursment_payment_id) "
                              "VALUES ({V4}, sysdate(), sysdate(), -1)")
            << QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory_internal");
    }

    void newRowsStartWithoutMoney()
    {
        QFETCH(QString, sql);
        QFETCH(QString, checksum);
        refusedToEveryone(sql, checksum);
    }

    // The rows themselves are still made, empty, and their money comes through the actions: a
    // company whose limit its routine then sets, a vehicle, a tow paid by hand; a copied
    // representative leaves the original's balance and limit behind. A clerk's vehicle inserted
    // closed with a sale price is refused as closing it would be; a sale line inserted declined
    // names the session's user.
    void newRowsStillMade()
    {
        for (const bool otherPool : {false, true}) {
            QCOMPARE(asClerk(QStringLiteral("INSERT INTO pl_company (domain_id, code, name, on_account, credit_limit) "
                                            "SELECT domain_id, 'NEW', 'New Buyer', 0, NULL FROM pl_company WHERE id = {C}"),
                             otherPool),
                     QString());
            QCOMPARE(asClerk(QStringLiteral("INSERT INTO pl_inventory (pool_id, ctrl_num, action_pending, fp_till_number, manually_billed) "
                                            "VALUES (session_pool_id(), 7998, 1, 0, 0)"),
                             otherPool),
                     QString());
        }
        QCOMPARE(asClerk(QStringLiteral("INSERT INTO pl_inventory_internal (inventory_id, request_date, paid_date, paid_document) "
                                        "VALUES ({V4}, sysdate(), sysdate(), '77')")),
                 QString());
        // Closed and unbalanced from the start: the administrators' decision, as closing one is.
        const QString closedSold = QStringLiteral("INSERT INTO pl_inventory (pool_id, ctrl_num, action_pending, bid_paid) VALUES (session_pool_id(), %1, 0, 1500)");
        QVERIFY(asClerk(closedSold.arg(7997)).contains(QLatin1String("You CANNOT Close this UnBalanced Vehicle (Stock # 7997)!")));
        QCOMPARE(asClerk(closedSold.arg(7996), false, true), QString());
        // A decline names who declined, whatever the inserting statement says.
        QCOMPARE(asClerk(QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, willcall_choice, declined_by) "
                                        "SELECT {A}, id, 'Declined', 'someone else' FROM pl_inventory WHERE pool_id = {POOL} AND ctrl_num = 7998")),
                 QString());
        QCOMPARE(text(QStringLiteral("SELECT declined_by FROM quendrix.pl_auction_inventory WHERE auction_id = {A} AND inventory_id = "
                                     "(SELECT id FROM quendrix.pl_inventory WHERE pool_id = {POOL} AND ctrl_num = 7998)")),
                 QStringLiteral("cashier"));
        m_ids[QStringLiteral("NEW")] = m_db->value(QStringLiteral("SELECT min(id) FROM quendrix.pl_company WHERE code = 'NEW'")).toLongLong();
        QCOMPARE(routine(QStringLiteral("pl_buyer_set_credit_limit({NEW}, 2500)"), true), QStringLiteral("1"));
        QCOMPARE(text(QStringLiteral("SELECT credit_limit FROM quendrix.pl_account_limit WHERE company_id = {NEW} AND pool_id = {POOL}")),
                 QStringLiteral("2500"));
        QVERIFY(m_db->exec(filled(QStringLiteral("UPDATE quendrix.pl_orgbox SET on_account = 300, credit_limit = 1000 WHERE id = {B}"))));
        const QString copy = routine(QStringLiteral("pl_copy_adjuster({B}, 'Copy')"), true);
        QVERIFY2(copy.toLongLong() > 0, qPrintable(copy));
        QCOMPARE(text(QStringLiteral("SELECT nvl(on_account, 0) || '/' || nvl(credit_limit, 0) || '/' || company_id FROM quendrix.pl_orgbox WHERE id = %1")
                          .arg(copy)),
                 filled(QStringLiteral("0/0/{C}")));
        m_ids.remove(QStringLiteral("NEW"));
    }

    // A vehicle that something settled names is deleted by no session, nor through a routine on
    // its behalf: closed, sold, paid, billed or vendor-paid, with a charge, an A/R charge, a
    // vendor payment, a tow, a sale line or a journal row. Its charges (which a delete would
    // take by cascade) and its journal rows (which would lose the vehicle) stay with it.
    void settledVehicleStays_data()
    {
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("rows");
        QTest::newRow("closed") << QStringLiteral("action_pending = 0") << QString();
        QTest::newRow("closed, dated") << QStringLiteral("closed_date = sysdate()") << QString();
        QTest::newRow("sold") << QStringLiteral("sale_date = sysdate(), buyer_id = {B}, bid_paid = 500") << QString();
        QTest::newRow("paid") << QStringLiteral("paid_date = sysdate(), receipt_id = {R1}") << QString();
        QTest::newRow("vendor paid by a run") << QStringLiteral("vendor_paid_date = sysdate(), adv_vendor_payment_id = {RUN}") << QString();
        QTest::newRow("billed") << QStringLiteral("vendor_billed_date = sysdate()") << QString();
        const QString charge = QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount) "
                                              "VALUES ({X}, 1, 'Tow', 150)");
        QTest::newRow("charged") << QString() << charge;
        QTest::newRow("charged and closed") << QStringLiteral("action_pending = 0") << charge;
        QTest::newRow("A/R charge") << QString()
                                    << QStringLiteral("INSERT INTO quendrix.pl_company_charges (pool_id, company_id, amount, charge_name, vendor_or_buyer, "
                                                      "inventory_id) VALUES ({POOL}, {C}, 20, 'Fuel', 'BUYER', {X})");
        QTest::newRow("vendor payment") << QString()
                                        << QStringLiteral("INSERT INTO quendrix.pl_vendor_payment (inventory_id, pool_id, incoming, amount, type, "
                                                          "the_date) VALUES ({X}, {POOL}, 0, 40, 1, sysdate())");
        QTest::newRow("tow") << QString()
                             << QStringLiteral("INSERT INTO quendrix.pl_inventory_internal (inventory_id, request_date) VALUES ({X}, sysdate())");
        QTest::newRow("sale line") << QString()
                                   << QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id) VALUES ({A}, {X})");
        QTest::newRow("journal row") << QString()
                                     << QStringLiteral("INSERT INTO quendrix.pl_accounting (pool_id, inventory_id, trans_amount, period, trans_class) "
                                                       "VALUES ({POOL}, {X}, 150, trunc(sysdate()), 'CHARGE')");
    }

    void settledVehicleStays()
    {
        QFETCH(QString, columns);
        QFETCH(QString, rows);
        m_ids[QStringLiteral("X")] = insert(*m_db, QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, action_pending) VALUES (%1, 7500, 1)")
                                                       .arg(m_ids.value(QStringLiteral("POOL"))));
        const auto clear = qScopeGuard([this] { m_ids.remove(QStringLiteral("X")); });
        if (!columns.isEmpty())
            QVERIFY2(m_db->exec(filled(QStringLiteral("UPDATE quendrix.pl_inventory SET %1 WHERE id = {X}").arg(columns))), qPrintable(m_db->error()));
        if (!rows.isEmpty())
            QVERIFY2(m_db->exec(filled(rows)), qPrintable(m_db->error()));
        refusedToEveryone(QStringLiteral("DELETE FROM pl_inventory WHERE id = {X}"),
                          QStringLiteral("SELECT (SELECT count(*) FROM quendrix.pl_inventory WHERE id = {X}) || '/' || "
                                         "(SELECT count(*) FROM quendrix.pl_inventory_charges WHERE inventory_id = {X}) || '/' || "
                                         "(SELECT count(*) FROM quendrix.pl_accounting WHERE inventory_id = {X})"));
        // Nor through the routine that deletes empty assignments: it keeps the vehicle and says so.
        const QString kept = asClerk(QStringLiteral("CREATE TEMP TABLE kept AS SELECT * FROM pl_delete_empty_assignments(session_pool_id(), ARRAY[{X}])"));
        QVERIFY2(kept.isEmpty(), qPrintable(kept));
        QCOMPARE(text(QStringLiteral("SELECT string_agg(n::text, ',') FROM kept k(n)")), QStringLiteral("7500"));
        QCOMPARE(text(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE id = {X}")), QStringLiteral("1"));
    }

    // A vehicle nothing settled names is still deleted by its pool, clerk or administrator, with
    // what hangs on it (its signature envelopes); the routine of empty assignments
    // deletes the empty one and keeps the charged one beside it.
    void unsettledVehicleStillDeleted()
    {
        const QString pool = QString::number(m_ids.value(QStringLiteral("POOL")));
        for (const bool admin : {false, true}) {
            const qint64 id = insert(*m_db, QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, action_pending) VALUES (%1, 7600, 1)").arg(pool));
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_env (inventory_id) VALUES (%1)").arg(id)));
            QCOMPARE(asClerk(QStringLiteral("DELETE FROM pl_inventory WHERE id = %1").arg(id), false, admin), QString());
            QCOMPARE(text(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE id = %1").arg(id)), QStringLiteral("0"));
            QCOMPARE(text(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory_env WHERE inventory_id = %1").arg(id)), QStringLiteral("0"));
        }
        const qint64 empty = insert(*m_db, QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, action_pending) VALUES (%1, 7601, 1)").arg(pool));
        const qint64 charged = insert(*m_db, QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, action_pending) VALUES (%1, 7602, 1)").arg(pool));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount) "
                                          "VALUES (%1, 1, 'Tow', 150)").arg(charged)));
        const QString kept = asClerk(QStringLiteral("CREATE TEMP TABLE kept AS SELECT * FROM pl_delete_empty_assignments(session_pool_id(), ARRAY[%1, %2])")
                                         .arg(empty)
                                         .arg(charged));
        QVERIFY2(kept.isEmpty(), qPrintable(kept));
        QCOMPARE(text(QStringLiteral("SELECT string_agg(n::text, ',') FROM kept k(n)")), QStringLiteral("7602"));
        QCOMPARE(text(QStringLiteral("SELECT string_agg(ctrl_num::text, ',' ORDER BY ctrl_num) FROM quendrix.pl_inventory WHERE id IN (%1, %2)")
                          .arg(empty)
                          .arg(charged)),
                 QStringLiteral("7602"));
    }

    // The routines still settle and undo: a deposit by the register's step, the receipt's delete
    // refused while the check is at the bank (and the check not taken out of that deposit by the
    // register) and done once it is not; the change of the settled rows is recorded.
    void routinesStillWork()
    {
        QCOMPARE(routine(QStringLiteral("pkg_pl_complex_payment.mark_checks('deposit', ARRAY[{P1}])")), QString());
        QCOMPARE(routine(QStringLiteral("pkg_pl_complex_payment.undo_buyer_receipt({R1}, false)")),
                 QStringLiteral("Payment #5561 of this receipt is deposited already; the receipt cannot be deleted or cleared."));
        QCOMPARE(text(QStringLiteral("SELECT count(*) FROM quendrix.pl_buyer_payment_receipt WHERE id = {R1}")), QStringLiteral("1"));
        QVERIFY(routine(QStringLiteral("pkg_pl_complex_payment.mark_checks('undeposit', ARRAY[{P1}])"))
                    .startsWith(QLatin1String("Check #5561 is in the deposit of ")));
        // The check never went to the bank after all: its mark is taken back (by the owner: no
        // session's step unmarks a deposit).
        QCOMPARE(text(QStringLiteral("UPDATE quendrix.pl_buyer_payment SET deposited_date = NULL WHERE id = {P1} RETURNING 1")), QStringLiteral("1"));
        QCOMPARE(routine(QStringLiteral("pkg_pl_complex_payment.undo_buyer_receipt({R1}, false)")), QString());
        QCOMPARE(text(QStringLiteral("SELECT count(*) FROM quendrix.pl_buyer_payment_receipt WHERE id = {R1}")), QStringLiteral("0"));
        QCOMPARE(text(QStringLiteral("SELECT string_agg(nvl(is_paid, 0) || '/' || nvl(receipt_id, 0), ' ' ORDER BY inventory_id) "
                                     "FROM quendrix.pl_auction_inventory WHERE inventory_id IN ({V1}, {V2})")),
                 QStringLiteral("0/0 0/0"));
        QCOMPARE(text(QStringLiteral("SELECT nvl(receipt_id, 0) || '/' || count(*) OVER () FROM quendrix.pl_company_charges WHERE id = {CH2}")),
                 QStringLiteral("0/1"));
        QCOMPARE(text(QStringLiteral("SELECT string_agg(event_type, ' ' ORDER BY event_type) FROM (SELECT DISTINCT event_type "
                                     "FROM quendrix.pl_exception_event WHERE object_id IN ({R1}, {P1}, {CH2}, {V1}) "
                                     "AND event_type <> 'CHECK_DEPOSIT' AND event_type <> 'CHECK_UNDEPOSIT') e")),
                 QStringLiteral("CHANGE_PAID_CHARGE CHANGE_PAID_VEHICLE CHANGE_SETTLED_PAYMENT CHANGE_SETTLED_RECEIPT DELETE_BUYERPAYMENT"));
    }

    // A receipt whose payment is deposited, cleared or voided is neither deleted nor cleared.
    void bankedReceiptStays_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QString>("state");
        for (const bool keep : {false, true}) {
            const char *action = keep ? "clear" : "delete";
            QTest::addRow("deposited, %s", action) << QStringLiteral("deposited_date") << keep << QStringLiteral("deposited");
            QTest::addRow("cleared, %s", action) << QStringLiteral("cleared_date") << keep << QStringLiteral("cleared");
            QTest::addRow("voided, %s", action) << QStringLiteral("voided_date") << keep << QStringLiteral("voided");
        }
    }

    void bankedReceiptStays()
    {
        QFETCH(QString, column);
        QFETCH(bool, keep);
        QFETCH(QString, state);
        QVERIFY(m_db->exec(filled(QStringLiteral("UPDATE quendrix.pl_buyer_payment SET %1 = sysdate() WHERE id = {P1}").arg(column))));
        const QString rows = QStringLiteral("SELECT (SELECT count(*) FROM quendrix.pl_buyer_payment WHERE receipt_id = {R1}) || '/' || "
                                            "(SELECT count(*) FROM quendrix.pl_auction_inventory WHERE receipt_id = {R1})");
        const QString before = text(rows);
        QCOMPARE(routine(QStringLiteral("pkg_pl_complex_payment.undo_buyer_receipt({R1}, %1)").arg(keep ? "true" : "false")),
                 QStringLiteral("Payment #5561 of this receipt is %1 already; the receipt cannot be deleted or cleared.").arg(state));
        QCOMPARE(text(rows), before);
        QCOMPARE(before, QStringLiteral("1/2"));
    }

    // A vehicle taken out to the on-account balance, then the receipt deleted: the balance the
    // removal raised (the company's: a dealer's bidder has no account of its own) is taken back
    // with a history row; the vehicle is unpaid.
    void removalToOnAccountThenDelete()
    {
        QCOMPARE(routine(QStringLiteral("pkg_pl_complex_payment.remove_car_from_receipt({R1}, {V1}, false, null)")), QString());
        QCOMPARE(text(QStringLiteral("SELECT nvl(c.on_account, 0) || ' ' || nvl(b.on_account, 0) FROM quendrix.pl_company c, quendrix.pl_orgbox b "
                                     "WHERE c.id = {C} AND b.id = {B}")),
                 QStringLiteral("1100.00 0"));
        QCOMPARE(routine(QStringLiteral("pkg_pl_complex_payment.undo_buyer_receipt({R1}, false)")), QString());
        QCOMPARE(text(QStringLiteral("SELECT nvl(c.on_account, 0) || ' ' || nvl(b.on_account, 0) FROM quendrix.pl_company c, quendrix.pl_orgbox b "
                                     "WHERE c.id = {C} AND b.id = {B}")),
                 QStringLiteral("0.00 0"));
        QCOMPARE(text(QStringLiteral("SELECT string_agg(amount::text, ' ' ORDER BY id) FROM quendrix.pl_company_onaccount WHERE company_id = {C}")),
                 QStringLiteral("1100.00 -1100.00"));
        QCOMPARE(text(QStringLiteral("SELECT count(*) FROM quendrix.pl_orgbox_onaccount WHERE orgbox_id = {B}")), QStringLiteral("0"));
        QCOMPARE(text(QStringLiteral("SELECT count(*) FROM quendrix.pl_buyer_payment WHERE company_id = {C} AND receipt_id IS NULL "
                                     "AND amount IN (1100, -1100)")),
                 QStringLiteral("0"));
    }

    // To A/R: the open prepaid the removal made goes with the receipt, and so does a part split
    // from it; once a part of it paid another receipt, the delete is refused and nothing moves.
    void removalToArThenDelete_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("answer");
        QTest::newRow("credit still open") << QString() << QString();
        QTest::newRow("credit split, still open")
            << QStringLiteral("SELECT * FROM pkg_pl_complex_payment.split_buyer_payment("
                              "(SELECT id FROM quendrix.pl_buyer_payment WHERE credit_from_receipt_id = {R1}), 100)")
            << QString();
        QTest::newRow("credit used on another receipt")
            << QStringLiteral("UPDATE quendrix.pl_buyer_payment SET receipt_id = {R2} WHERE credit_from_receipt_id = {R1}")
            << QStringLiteral("The A/R credit a vehicle taken from this receipt left is used on receipt #{R2}; delete that receipt first.");
    }

    void removalToArThenDelete()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, answer);
        QCOMPARE(routine(QStringLiteral("pkg_pl_complex_payment.remove_car_from_receipt({R1}, {V1}, true, 1)")), QString());
        const QString credit = QStringLiteral("SELECT count(*) || '/' || nvl(sum(amount), 0) FROM quendrix.pl_buyer_payment "
                                              "WHERE company_id = {C} AND nvl(receipt_id, 0) IN (0, {R2}) AND amount IN (100, 1000, 1100)");
        QCOMPARE(text(credit), QStringLiteral("1/1100.00"));
        if (meanwhile.startsWith(QLatin1String("SELECT")))
            QCOMPARE(routine(meanwhile.mid(14)), QString());
        else if (!meanwhile.isEmpty())
            QVERIFY2(m_db->exec(filled(meanwhile)), qPrintable(m_db->error()));
        const QString before = text(credit);
        QCOMPARE(routine(QStringLiteral("pkg_pl_complex_payment.undo_buyer_receipt({R1}, false)")), filled(answer));
        if (answer.isEmpty()) {
            QCOMPARE(text(credit), QStringLiteral("0/0"));
            QCOMPARE(text(QStringLiteral("SELECT count(*) FROM quendrix.pl_buyer_payment_receipt WHERE id = {R1}")), QStringLiteral("0"));
        } else {
            QCOMPARE(text(credit), before);
            QCOMPARE(text(QStringLiteral("SELECT count(*) FROM quendrix.pl_buyer_payment_receipt WHERE id = {R1}")), QStringLiteral("1"));
        }
    }

    // "Delete Current Receipt" on a company A/R payment receipt deletes its payment with it (as
    // the A/R payment screens' delete does) and opens the charges; clearing keeps the payment
    // as a prepaid.
    void arPaymentReceiptDeleted_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QString>("payments");
        QTest::newRow("delete") << false << QStringLiteral("0");
        QTest::newRow("clear") << true << QStringLiteral("1");
    }

    void arPaymentReceiptDeleted()
    {
        QFETCH(bool, keep);
        QFETCH(QString, payments);
        const QString pay = asClerk(QStringLiteral("CREATE TEMP TABLE paid AS SELECT * FROM pkg_pl_complex_payment.pl_pay_company_charges("
                                                   "'BUYER', {C}, {B}, 2, '777', ARRAY[{CH1}], 75)"));
        QVERIFY2(pay.isEmpty(), qPrintable(pay));
        const qint64 receipt = m_db->value(QStringLiteral("SELECT oreceipt_id FROM paid")).toLongLong();
        QVERIFY2(receipt > 0, qPrintable(text(QStringLiteral("SELECT oresult FROM paid"))));
        m_ids[QStringLiteral("AR")] = receipt;
        QCOMPARE(routine(QStringLiteral("pkg_pl_complex_payment.undo_buyer_receipt({AR}, %1)").arg(keep ? "true" : "false")), QString());
        QCOMPARE(text(QStringLiteral("SELECT count(*) FROM quendrix.pl_buyer_payment WHERE company_id = {C} AND doc_number = '777'")), payments);
        QCOMPARE(text(QStringLiteral("SELECT nvl(receipt_id, 0) FROM quendrix.pl_company_charges WHERE id = {CH1}")), QStringLiteral("0"));
        m_ids.remove(QStringLiteral("AR"));
    }

    // A payment run with a check at the bank is not undone; judged by the routine on the rows
    // it locks (the plain statement that would blank the date is refused above).
    void runWithBankedCheckStays_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("answer");
        QTest::newRow("advance run, deposited check")
            << QStringLiteral("pkg_pl_complex_payment.undo_advance_payment({RUN})")
            << QStringLiteral("Check #1001 of payment process {RUN} is deposited: the process cannot be undone.");
        QTest::newRow("towing run, cleared check")
            << QStringLiteral("pkg_pl_complex_payment.undo_internal_run('TOWING', {TOW})")
            << QStringLiteral("Check #2001 of payment process {TOW} is cleared: the process cannot be undone.");
    }

    void runWithBankedCheckStays()
    {
        QFETCH(QString, call);
        QFETCH(QString, answer);
        QCOMPARE(routine(call, true), filled(answer));
        QCOMPARE(text(QStringLiteral("SELECT count(*) FROM quendrix.pl_adv_vendor_payment WHERE id IN ({RUN}, {TOW}) AND undo_date IS NULL")),
                 QStringLiteral("2"));
        QCOMPARE(text(QStringLiteral("SELECT count(*) FROM quendrix.pl_buyer_payment WHERE id IN ({RUNCHECK}, {TOWCHECK})")), QStringLiteral("2"));
    }

    // The undo of a sale's checks undoes what the runs billed and leaves a vehicle a vendor
    // receipt of its own paid: its vendor would otherwise be paid again.
    void saleUndoLeavesVendorReceipts()
    {
        TestDb &db = *m_db;
        QVERIFY(db.exec(filled(QStringLiteral("UPDATE quendrix.pl_buyer_payment SET deposited_date = NULL WHERE id = {RUNCHECK}"))));
        QVERIFY(db.exec(filled(QStringLiteral("UPDATE quendrix.pl_auction SET date_vendors_billed = sysdate() WHERE id = {A}"))));
        // V1 billed by the run, V2 by a vendor receipt of its own.
        QVERIFY(db.exec(filled(QStringLiteral("UPDATE quendrix.pl_inventory SET vendor_billed_date = sysdate(), vendor_paid_date = sysdate(), "
                                              "adv_vendor_payment_id = {RUN} WHERE id = {V1}"))));
        QVERIFY(db.exec(filled(QStringLiteral("INSERT INTO quendrix.pl_vendor_payment (inventory_id, pool_id, incoming, amount, type, the_date, "
                                              "migration_id, receipt_id) VALUES ({V1}, {POOL}, 0, 700, 1, sysdate(), {RUN}, {RUNR})"))));
        m_ids[QStringLiteral("VR")] = insert(db, filled(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment_receipt (pool_id, vendor_company_id, "
                                                                      "filing_id, complex, the_date) VALUES ({POOL}, {VC}, {VO}, 2, sysdate())")));
        QVERIFY(db.exec(filled(QStringLiteral("UPDATE quendrix.pl_inventory SET vendor_billed_date = sysdate(), vendor_paid_date = sysdate() "
                                              "WHERE id = {V2}"))));
        QVERIFY(db.exec(filled(QStringLiteral("INSERT INTO quendrix.pl_vendor_payment (inventory_id, pool_id, incoming, amount, type, the_date, "
                                              "receipt_id) VALUES ({V2}, {POOL}, 0, 1500, 1, sysdate(), {VR})"))));
        const QString undo = asClerk(QStringLiteral("SELECT * FROM pl_undo_checks_from_sale({A})"), false, true);
        QVERIFY2(undo.isEmpty(), qPrintable(undo));
        QCOMPARE(text(QStringLiteral("SELECT string_agg((vendor_billed_date IS NULL) || '/' || (SELECT count(*) FROM quendrix.pl_vendor_payment V "
                                     "WHERE V.inventory_id = I.id), ' ' ORDER BY id) FROM quendrix.pl_inventory I WHERE id IN ({V1}, {V2})")),
                 QStringLiteral("true/0 false/1"));
        m_ids.remove(QStringLiteral("VR"));
    }

    // "Delete A/R Charge" and "Delete A/R Payment" remove an open row of the session's pool and
    // record it in one transaction; otherwise they say why, and neither the row nor the log moves.
    void arDeletesLoggedWithTheirDelete_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("otherPool");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("refusal");
        const QString charge = QStringLiteral("delete_ar_charge({CH1}, 'BUYER')");
        const QString prepaid = QStringLiteral("delete_company_payment({PP})");
        QTest::newRow("open charge by the clerk") << charge << false << false << "";
        QTest::newRow("open charge by the administrator") << charge << false << true << "";
        QTest::newRow("open charge of either side") << "delete_ar_charge({CH1}, '')" << false << false << "";
        QTest::newRow("open charge taken for a vendor's") << "delete_ar_charge({CH1}, 'VENDOR')" << false << false << "not a vendor charge";
        QTest::newRow("paid charge by the clerk") << "delete_ar_charge({CH2}, 'BUYER')" << false << false << "paid by receipt";
        QTest::newRow("paid charge by the administrator") << "delete_ar_charge({CH2}, 'BUYER')" << false << true << "paid by receipt";
        QTest::newRow("charge by the other pool's clerk") << charge << true << false << "does not exist";
        QTest::newRow("charge by the other pool's administrator") << charge << true << true << "does not exist";
        QTest::newRow("open prepaid by the clerk") << prepaid << false << false << "";
        QTest::newRow("open prepaid by the other pool's clerk") << prepaid << true << false << "no such payment";
        QTest::newRow("open prepaid by the other pool's administrator") << prepaid << true << true << "no such payment";
        // A cleared check is a check the pool wrote, no payment of the company's: the routine
        // refuses it before it writes anything.
        QTest::newRow("cleared check") << "delete_company_payment({PC})" << false << false << "a check the pool wrote";
    }

    void arDeletesLoggedWithTheirDelete()
    {
        QFETCH(QString, call);
        QFETCH(bool, otherPool);
        QFETCH(bool, admin);
        QFETCH(QString, refusal);
        const QString id = call.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0).section(QLatin1Char(','), 0, 0);
        const QString table = call.startsWith(QLatin1String("delete_ar_charge")) ? QStringLiteral("pl_company_charges")
                                                                                   : QStringLiteral("pl_buyer_payment");
        const QString logged = QStringLiteral("SELECT count(*) FROM quendrix.pl_exception_event WHERE event_type LIKE 'DELETE_AR_%' "
                                              "AND object_id = %1").arg(id);
        const QString answer = routine(QStringLiteral("pkg_pl_complex_payment.") + call, admin, otherPool);
        QVERIFY2(refusal.isEmpty() ? answer.isEmpty() : answer.contains(refusal, Qt::CaseInsensitive), qPrintable(answer));
        QCOMPARE(text(QStringLiteral("SELECT count(*) FROM quendrix.%1 WHERE id = %2").arg(table, id)), refusal.isEmpty() ? "0" : "1");
        QCOMPARE(text(logged), refusal.isEmpty() ? "1" : "0");
    }

    // The exceptional-event writers log rows of the session's pool only: a clerk of another pool
    // of the same domains names the pool's receipt, vehicle, charge or payment in vain.
    void eventWritersLogTheirPool_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("otherPool");
        QTest::addColumn<bool>("written");
        const QStringList calls = {QStringLiteral("log_delete_buyerpayment({R1})"), QStringLiteral("log_removecar_oa_buyerpayment({R1}, {V1})"),
                                   QStringLiteral("log_delete_car({V4})"), QStringLiteral("log_delete_ar_charge({CH1})"),
                                   QStringLiteral("log_delete_ar_payment({PP})")};
        for (const QString &call : calls) {
            QTest::addRow("%s by the pool", qPrintable(call.section(QLatin1Char('('), 0, 0))) << call << false << true;
            QTest::addRow("%s by the other pool", qPrintable(call.section(QLatin1Char('('), 0, 0))) << call << true << false;
        }
        QTest::newRow("another pool's receipt with the pool's vehicle")
            << QStringLiteral("log_removecar_oa_buyerpayment({W1}, {V1})") << false << false;
        // The memo of rows deleted in the transaction is a setting the client can write as well.
        QTest::newRow("the other pool claiming the vehicle deleted")
            << QStringLiteral("BEGIN; SET LOCAL zelto.deleted_rows = ' pl_inventory:{V4} '; "
                              "SELECT pkg_pl_except_event.log_delete_car({V4}); COMMIT")
            << true << false;
    }

    void eventWritersLogTheirPool()
    {
        QFETCH(QString, call);
        QFETCH(bool, otherPool);
        QFETCH(bool, written);
        const QString count = QStringLiteral("SELECT count(*) FROM quendrix.pl_exception_event");
        const int before = text(count).toInt();
        const QString error = asClerk(call.startsWith(QLatin1String("BEGIN")) ? call : QStringLiteral("SELECT pkg_pl_except_event.") + call, otherPool);
        QCOMPARE(error.isEmpty(), written);
        QCOMPARE(text(count).toInt(), before + (written ? 1 : 0));
    }

    // A delete and a deposit of the receipt's check at the same moment, in two sessions: the
    // deposit holds the check; the delete waits for it and then refuses. The other way round,
    // the deposit waits for the delete and then finds no check to deposit.
    void deleteRacesDeposit_data()
    {
        QTest::addColumn<bool>("depositFirst");
        QTest::newRow("deposit first") << true;
        QTest::newRow("delete first") << false;
    }

    void deleteRacesDeposit()
    {
        QFETCH(bool, depositFirst);
        const int pool = int(m_ids.value(QStringLiteral("POOL")));
        QSqlDatabase first = m_db->openSession(QStringLiteral("race-first"), QStringLiteral("zelto_session_user"), pool, false);
        QVERIFY(first.isOpen());
        const QString deposit = filled(QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.mark_checks('deposit', ARRAY[{P1}])"));
        const QString erase = filled(QStringLiteral("SELECT pkg_pl_complex_payment.undo_buyer_receipt({R1}, false)"));
        {
            QSqlQuery head(first);
            QVERIFY(first.transaction());
            QVERIFY2(head.exec(depositFirst ? deposit : erase) && head.next(), qPrintable(head.lastError().text()));
            QCOMPARE(head.value(0).toString(), QString());
        }
        // The second session runs in a thread of its own (a connection belongs to the thread
        // that opens it); it is registered as the pool's clerk before it sends its statement.
        QSemaphore opened;
        QSemaphore registered;
        int secondPid = 0;
        QString answer;
        QString failure;
        const QString host = m_db->host();
        const int port = m_db->port();
        const QString name = m_db->name();
        std::unique_ptr<QThread> second(QThread::create([&] {
            {
                QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("race-second"));
                c.setHostName(host);
                c.setPort(port);
                c.setDatabaseName(name);
                c.setUserName(QStringLiteral("zelto_session_user"));
                c.setConnectOptions(QStringLiteral("options='-c search_path=quendrix,oracle,pg_catalog,public'"));
                QSqlQuery q(c);
                if (c.open() && q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next())
                    secondPid = q.value(0).toInt();
                else
                    failure = c.lastError().text();
                opened.release();
                registered.acquire();
                if (failure.isEmpty()) {
                    if (!q.exec(depositFirst ? erase : deposit) || !q.next())
                        failure = q.lastError().text();
                    else
                        answer = q.value(0).toString();
                }
                q.finish();
                c.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("race-second"));
        }));
        second->start();
        // However the function ends, the first session lets go and the thread ends before it goes.
        const auto release = qScopeGuard([&] {
            registered.release();
            if (first.isOpen())
                first.rollback();
            second->wait();
        });
        opened.acquire();
        QVERIFY2(secondPid > 0, qPrintable(failure));
        QVERIFY(m_db->exec(QStringLiteral("SELECT quendrix.register_session(%1, %2, 'cashier', %3, 'SM', 1, false)")
                               .arg(secondPid)
                               .arg(kClerk)
                               .arg(pool)));
        registered.release();
        // Deterministic: the first session holds its locks until the second one is seen waiting.
        QTRY_VERIFY_WITH_TIMEOUT(waitsForALock(secondPid) || second->isFinished(), 60000);
        QVERIFY2(!second->isFinished(), qPrintable(QStringLiteral("the second session did not wait: ") + answer + failure));
        QVERIFY(first.commit());
        second->wait();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        if (depositFirst) {
            QCOMPARE(answer, QStringLiteral("Payment #5561 of this receipt is deposited already; the receipt cannot be deleted or cleared."));
            QCOMPARE(text(QStringLiteral("SELECT count(*) FROM quendrix.pl_buyer_payment WHERE id = {P1} AND deposited_date IS NOT NULL")),
                     QStringLiteral("1"));
            QCOMPARE(text(QStringLiteral("SELECT count(*) FROM quendrix.pl_buyer_payment_receipt WHERE id = {R1}")), QStringLiteral("1"));
        } else {
            QCOMPARE(answer, QStringLiteral("Check 1 of 1 is not a check of this pool that can take this step; nothing was changed."));
            QCOMPARE(text(QStringLiteral("SELECT count(*) FROM quendrix.pl_buyer_payment WHERE id = {P1}")), QStringLiteral("0"));
        }
        first.close();
        QSqlDatabase::removeDatabase(QStringLiteral("race-first"));
    }
};

} // namespace tst_settledmoney_db

QTEST_GUILESS_MAIN(tst_settledmoney_db::TestSettledMoney)
#include "tst_settledmoney_db.moc"
