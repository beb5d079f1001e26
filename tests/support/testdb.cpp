#include "testdb.h"
#include "testwaits.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutex>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>


namespace {

QString readStateFile(const QString &name)
{
    QFile f(qEnvironmentVariable("ZELTO_PGTEST_DIR") + QLatin1Char('/') + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

void setUp(QSqlDatabase &c, const QString &host, int port, const QString &db)
{
    c.setHostName(host);
    c.setPort(port);
    c.setUserName(QStringLiteral("postgres"));
    c.setDatabaseName(db);
    // A connection attempt that gets no answer fails instead of holding the test forever.
    c.setConnectOptions(QStringLiteral("connect_timeout=60;options='-c search_path=quendrix,oracle,pg_catalog,public'"));
}

QSqlDatabase openConnection(const QString &connName, const QString &host, int port, const QString &db)
{
    // An open connection is reused: opening it again would make a new server session each time,
    // and tests ask for the connection once a statement.
    if (QSqlDatabase::contains(connName)) {
        QSqlDatabase open = QSqlDatabase::database(connName, false);
        if (open.isOpen())
            return open;
    }
    QSqlDatabase c = QSqlDatabase::contains(connName) ? QSqlDatabase::database(connName, false)
                                                      : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connName);
    setUp(c, host, port, db);
    c.open();
    return c;
}

// Runs a statement on the cluster's postgres database through one connection per cluster and
// thread that stays open for the test program. A server session of its own for each clone and
// each drop cost the cluster about a third of a second of CPU per test database (two backends
// started and ended) besides the clone itself. A connection the cluster lost (a test stopped or
// crashed it) is opened again once.
bool adminExec(const QString &host, int port, const QString &sql, QString *error)
{
    const QString name = QStringLiteral("testdb_admin_%1_%2_%3")
                             .arg(host)
                             .arg(port)
                             .arg(quintptr(QThread::currentThread()), 0, 16);
    for (int attempt = 0; attempt < 2; ++attempt) {
        QSqlDatabase admin = openConnection(name, host, port, QStringLiteral("postgres"));
        if (!admin.isOpen()) {
            *error = admin.lastError().text();
            return false;
        }
        QSqlQuery q(admin);
        if (q.exec(sql))
            return true;
        *error = q.lastError().text();
        // A refusal of the server's has its SQLSTATE; a lost connection has none.
        if (!q.lastError().nativeErrorCode().isEmpty())
            return false;
        admin.close();
    }
    return false;
}

// Ends the sessions still connected to the database and waits until they are gone. A session
// the test has just closed lingers on the server for a moment after the client lets go, and
// CREATE DATABASE of a template that finds one there sleeps a tenth of a second before it looks
// again. pg_terminate_backend with a time-out looks every 10 ms instead; a session that has
// ended meanwhile is no backend any more, and the call returns at once.
void endSessionsOf(const QString &host, int port, const QString &database)
{
    QString error;
    adminExec(host, port,
              QStringLiteral("SELECT pg_catalog.pg_terminate_backend(a.pid, 5000) FROM pg_catalog.pg_stat_activity a "
                             "WHERE a.datname = '%1' AND a.pid <> pg_catalog.pg_backend_pid()")
                  .arg(database),
              &error);
}

// A test database goes when the next one does, or when the program ends, rather than when the
// test lets go of it: a session the test has just closed lingers on the server for a moment,
// and DROP DATABASE that finds one there sleeps a tenth of a second before it looks again (or
// waits for its end, as endSessionsOf would: most of that tenth on this machine). A function
// later its sessions are long gone.
struct PendingDrop
{
    QString host;
    int port = 0;
    QString name;
};

QMutex pendingDropsMutex;
QList<PendingDrop> pendingDrops;

void drop(const PendingDrop &db)
{
    QString error;
    adminExec(db.host, db.port, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db.name), &error);
}

void dropPending()
{
    QList<PendingDrop> drops;
    {
        QMutexLocker lock(&pendingDropsMutex);
        drops.swap(pendingDrops);
    }
    for (const PendingDrop &db : std::as_const(drops))
        drop(db);
}

} // namespace

bool TestDb::fixtureRunning()
{
    return !readStateFile(QStringLiteral("port")).isEmpty();
}

// The statement that makes the database name: a clone of templateName, or an empty database
// when that is empty.
static QString createStatement(const QString &name, const QString &templateName)
{
    return templateName.isEmpty()
        ? QStringLiteral("CREATE DATABASE %1").arg(name)
        // A file copy is the quicker clone of a template this small, and the cluster does not
        // sync to disk, so its checkpoints cost little.
        : QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(name, templateName);
}

TestDb::TestDb(const QString &templateName)
{
    m_host = readStateFile(QStringLiteral("host"));
    m_port = readStateFile(QStringLiteral("port")).toInt();
    if (m_host.isEmpty() || m_port == 0) {
        m_error = QStringLiteral("the pg fixture is not running (run the tests through ctest)");
        return;
    }
    m_name = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    m_valid = adminExec(m_host, m_port, createStatement(m_name, templateName), &m_error);
    if (m_valid && templateName == demoTemplate())
        m_valid = demoOfToday();
}

bool TestDb::demoOfToday()
{
    const QString loadedOn = qEnvironmentVariableIsSet("ZELTO_TEST_DEMO_LOADED_ON") ? qEnvironmentVariable("ZELTO_TEST_DEMO_LOADED_ON")
                                                                                   : readStateFile(QStringLiteral("demo-date"));
    // The day the demo's dates count from.
    const QString today = value(QStringLiteral("SELECT oracle.sysdate()::pg_catalog.date::text")).toString();
    if (loadedOn.isEmpty() || today.isEmpty() || today == loadedOn)
        return true;
    release();
    QSqlDatabase::removeDatabase(m_name);
    if (!adminExec(m_host, m_port, QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(m_name), &m_error)
        || !adminExec(m_host, m_port, createStatement(m_name, schemaTemplate()), &m_error))
        return false;
    int code = 0;
    const QString output = applyDemoData(&code);
    if (code != 0) {
        m_error = QStringLiteral("the demo data of %1 could not be loaded for %2: %3").arg(loadedOn, today, output);
        QString dropped;
        adminExec(m_host, m_port, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name), &dropped);
        return false;
    }
    return true;
}

TestDb::~TestDb()
{
    if (!m_valid)
        return;
    QSqlDatabase::removeDatabase(m_name);
    const PendingDrop mine{m_host, m_port, m_name};
    // Without an application object nothing would drop it later.
    if (!QCoreApplication::instance()) {
        drop(mine);
        return;
    }
    static const bool atTheEnd = (qAddPostRoutine(dropPending), true);
    Q_UNUSED(atTheEnd);
    dropPending();
    QMutexLocker lock(&pendingDropsMutex);
    pendingDrops.append(mine);
}

QSqlDatabase TestDb::connection() const
{
    return openConnection(m_name, m_host, m_port, m_name);
}

QSqlDatabase TestDb::newConnection(const QString &connectionName) const
{
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    setUp(c, m_host, m_port, m_name);
    return c;
}

void TestDb::release()
{
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::database(m_name, false).close();
    // A template is cloned only once no session is connected to it.
    if (m_valid)
        endSessionsOf(m_host, m_port, m_name);
}

std::unique_ptr<TestDb> TestDb::cloneOf(const TestDb &prepared)
{
    if (prepared.isValid())
        return std::make_unique<TestDb>(prepared.name());
    return std::unique_ptr<TestDb>(new TestDb(NotMade{}, prepared.error()));
}

// The login domain a session of the pool registers, as the server does: the pool's code (a
// pool the test made up without a row gets a code of its own).
static QString domainOf(int poolId)
{
    return QStringLiteral("coalesce((SELECT p.code FROM quendrix.pl_pool p WHERE p.id = %1), 'P%1')").arg(poolId);
}

QSqlDatabase TestDb::openSession(const QString &connectionName, const QString &role, int poolId, bool admin)
{
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    c.setHostName(m_host);
    c.setPort(m_port);
    c.setDatabaseName(m_name);
    c.setUserName(role);
    c.setConnectOptions(QStringLiteral("options='-c search_path=quendrix,oracle,pg_catalog,public'"));
    if (!c.open()) {
        qWarning() << c.lastError().text();
        return c;
    }
    QSqlQuery pid(c);
    if (!pid.exec(QStringLiteral("SELECT pg_backend_pid()")) || !pid.next()
        || !exec(QStringLiteral("SELECT register_session(%1, 1, 'u', %2, %4, 1, %3)")
                     .arg(pid.value(0).toInt())
                     .arg(poolId)
                     .arg(admin ? QStringLiteral("true") : QStringLiteral("false"))
                     .arg(domainOf(poolId)))) {
        qWarning() << "the session was not registered:" << m_error;
        c.close();
    }
    return c;
}

QSqlDatabase TestDb::keptSession(const QString &connectionName, const QString &role, int poolId, bool admin)
{
    if (QSqlDatabase::contains(connectionName)) {
        if (QSqlDatabase kept = QSqlDatabase::database(connectionName, false); kept.isOpen())
            return kept;
        QSqlDatabase::removeDatabase(connectionName);
    }
    return openSession(connectionName, role, poolId, admin);
}

// A connection that was lost since its last use (a test stopped the cluster or ended the
// session) is opened anew and the statement run again.
bool TestDb::run(const QString &sql, QSqlQuery &q)
{
    q = QSqlQuery(connection());
    if (q.exec(sql))
        return true;
    QSqlDatabase c = connection();
    if (c.isOpen() && q.lastError().type() != QSqlError::ConnectionError) {
        // A refusal of the server's has its SQLSTATE; a lost connection fails in the client
        // without one, also for the simplest statement.
        QSqlQuery probe(c);
        if (probe.exec(QStringLiteral("SELECT 1")) || !probe.lastError().nativeErrorCode().isEmpty())
            return false;
    }
    c.close();
    q = QSqlQuery(connection());
    return q.exec(sql);
}

bool TestDb::exec(const QString &sql)
{
    QSqlQuery q;
    if (run(sql, q))
        return true;
    m_error = q.lastError().text();
    return false;
}

bool TestDb::begin()
{
    m_inTransaction = connection().transaction();
    if (!m_inTransaction)
        m_error = connection().lastError().text();
    return m_inTransaction;
}

void TestDb::rollBack()
{
    if (m_inTransaction)
        connection().rollback();
    m_inTransaction = false;
}

QString TestDb::execAsSession(int poolId, int userId, const QString &userName, bool admin, const QString &sql, int roleId)
{
    QSqlQuery q(connection());
    if (m_inTransaction)
        q.exec(QStringLiteral("SAVEPOINT testdb_as_session"));
    // The identity the connection had before (none, or one the test registered itself), so that
    // what follows on the shared connection runs as it did, whatever the statement did.
    QVariant before;
    if (q.exec(QStringLiteral("SELECT row_to_json(s)::text FROM quendrix.app_session_identity s WHERE s.pid = pg_backend_pid()"))
        && q.next())
        before = q.value(0);
    const QString steps[] = {
        QStringLiteral("SELECT register_session(pg_backend_pid(), %1, '%2', %3, %5, %6, %4)")
            .arg(userId)
            .arg(QString(userName).replace(u'\'', QStringLiteral("''")))
            .arg(poolId)
            .arg(admin ? QStringLiteral("true") : QStringLiteral("false"))
            .arg(domainOf(poolId))
            .arg(roleId),
        admin ? QStringLiteral("SET ROLE zelto_session_admin") : QStringLiteral("SET ROLE zelto_session_user"),
        sql,
    };
    QString error;
    for (const QString &step : steps) {
        if (!q.exec(step)) {
            error = q.lastError().databaseText();
            break;
        }
    }
    // A statement that failed inside a transaction it opened leaves that transaction aborted, and
    // nothing else would run on the connection until it ends. (Of several statements in one text
    // the driver reports the first one's result, so the failure may show only here.)
    if (!q.exec(QStringLiteral("SELECT 1")) && q.lastError().nativeErrorCode() == QLatin1String("25P02")) {
        if (error.isEmpty())
            error = q.lastError().databaseText();
        q.exec(m_inTransaction ? QStringLiteral("ROLLBACK TO SAVEPOINT testdb_as_session") : QStringLiteral("ROLLBACK"));
    }
    q.exec(QStringLiteral("RESET ROLE"));
    q.exec(QStringLiteral("DELETE FROM quendrix.app_session_identity WHERE pid = pg_backend_pid()"));
    if (before.isValid()) {
        q.prepare(QStringLiteral("INSERT INTO quendrix.app_session_identity "
                                 "SELECT * FROM json_populate_record(NULL::quendrix.app_session_identity, ?::json)"));
        q.addBindValue(before.toString());
        q.exec();
    }
    if (m_inTransaction)
        q.exec(QStringLiteral("RELEASE SAVEPOINT testdb_as_session"));
    return error;
}

QVariant TestDb::value(const QString &sql)
{
    QSqlQuery q;
    if (!run(sql, q) || !q.next()) {
        m_error = q.lastError().text();
        return {};
    }
    return q.value(0);
}

QStringList TestDb::processEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGHOST"), m_host);
    env.insert(QStringLiteral("PGPORT"), QString::number(m_port));
    env.insert(QStringLiteral("PGUSER"), QStringLiteral("postgres"));
    env.insert(QStringLiteral("PGDATABASE"), m_name);
    return env.toStringList();
}

QString TestDb::applyDemoData(int *exitCode) const
{
    QProcess p;
    p.setEnvironment(processEnvironment());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"),
            {QStringLiteral("-c"),
             QStringLiteral("source \"$ZELTO_SOURCE_DIR/scripts/lib/common.sh\" && "
                            "source \"$ZELTO_SOURCE_DIR/scripts/lib/pg.sh\" && "
                            "pg_migrate \"$PGHOST\" \"$PGPORT\" \"$PGDATABASE\" \"$ZELTO_SOURCE_DIR/db/demo\" "
                            "demo/ -v demo_hash=\"$ZELTO_TEST_DEMO_HASH\"")});
    p.waitForFinished(kHangMs);
    *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAll());
}

QMap<QString, QString> TestDb::contents()
{
    QMap<QString, QString> out;
    // The query that reads the tables with pages, built anew each time: a table gains its
    // first page when a statement writes it. The tables are listed first and their sizes taken
    // after: the planner guesses one schema and scans the catalogue once per schema, which took
    // the size of every table some forty times (about 50 ms a look instead of 2).
    const QVariant tables = value(QStringLiteral(
                                     "WITH t AS MATERIALIZED (SELECT c.oid FROM pg_catalog.pg_class c "
                                     "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                                     "WHERE c.relkind = 'r' AND n.nspname NOT IN ('pg_catalog', 'information_schema', 'pg_toast') "
                                     "AND n.nspname NOT LIKE 'pg\\_temp\\_%' AND n.nspname NOT LIKE 'pg\\_toast\\_temp\\_%') "
                                     "SELECT string_agg(format('SELECT %L, count(*), coalesce(sum(hashtext(x::text)::bigint), 0) FROM %s x', "
                                     "t.oid::regclass::text, t.oid::regclass), ' UNION ALL ') "
                                     "FROM t WHERE pg_catalog.pg_relation_size(t.oid) > 0"));
    if (!tables.isValid())
        return {};
    QSqlQuery q;
    if (!tables.isNull()) {
        if (!run(tables.toString(), q)) {
            m_error = q.lastError().text();
            return {};
        }
        while (q.next()) {
            if (q.value(1).toLongLong() > 0)
                out.insert(q.value(0).toString(), q.value(1).toString() + QLatin1Char('/') + q.value(2).toString());
        }
    }
    // By their ids and row versions, not their names or texts: an object added or dropped adds
    // or drops an id, and any change of one (a redefinition, a new setting or grant, a trigger
    // turned off) writes a new version of its catalogue row, with the writing transaction's id
    // in xmin. Reading the routines' texts and the policies' expressions cost ten times as much,
    // and names a catalogue lookup each.
    const QVariant objects = value(QStringLiteral(
        "SELECT md5(concat_ws('#', "
        "(SELECT string_agg(concat_ws(',', p.oid, p.xmin), '|' ORDER BY p.oid) "
        "   FROM pg_catalog.pg_proc p WHERE p.pronamespace NOT IN ('pg_catalog'::regnamespace, 'information_schema'::regnamespace)), "
        "(SELECT string_agg(concat_ws(',', t.oid, t.xmin), '|' ORDER BY t.oid) FROM pg_catalog.pg_trigger t WHERE NOT t.tgisinternal), "
        "(SELECT string_agg(concat_ws(',', y.oid, y.xmin), '|' ORDER BY y.oid) FROM pg_catalog.pg_policy y)))"));
    if (!objects.isValid())
        return {};
    out.insert(QStringLiteral("(routines, triggers and row policies)"), objects.toString());
    return out;
}

QStringList TestDb::changed(const QMap<QString, QString> &before, const QMap<QString, QString> &after)
{
    QStringList names;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (after.value(it.key()) != it.value())
            names << it.key();
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()))
            names << it.key();
    }
    return names;
}

TestDb &SharedReadOnlyDb::get()
{
    if (!m_db) {
        m_db = std::make_unique<TestDb>(m_template);
        if (m_db->isValid())
            m_made = m_db->contents();
    }
    return *m_db;
}

QStringList SharedReadOnlyDb::check()
{
    if (!m_db || !m_db->isValid()) {
        m_db.reset(); // made again by the next function, which reports why it cannot be
        return {};
    }
    const QMap<QString, QString> now = m_db->contents();
    QStringList changes = now.isEmpty() || m_made.isEmpty() ? QStringList{QStringLiteral("(its contents could not be read: %1)").arg(m_db->error())}
                                                             : TestDb::changed(m_made, now);
    if (!changes.isEmpty())
        m_db.reset();
    return changes;
}
