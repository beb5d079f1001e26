#pragma once

#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <memory>

// A database of its own for one test, cloned from the fixture's migrated template and dropped
// again after the object goes (when the next one goes, or at the program's end: by then the
// sessions the test closed have left the server, which DROP DATABASE would otherwise wait
// for). Tests skip themselves when the fixture is not running, and fail
// when it runs but the database cannot be made.
class TestDb
{
public:
    // The fixture's templates: the migrated schema, and the schema with the demo data (loaded
    // once per test run, every demo user with a stand-in password hash).
    static QString schemaTemplate() { return QStringLiteral("zelto_template"); }
    static QString demoTemplate() { return QStringLiteral("zelto_demo"); }

    // Clones the template; with an empty template name, makes an empty database instead. The
    // demo template is dated from the day the fixture loaded it: on a later day (a run across
    // midnight) the clone gets the demo data loaded anew, so that "today" is the demo's today.
    explicit TestDb(const QString &templateName = schemaTemplate());
    ~TestDb();
    TestDb(const TestDb &) = delete;
    TestDb &operator=(const TestDb &) = delete;

    bool isValid() const { return m_valid; }
    QString error() const { return m_error; }
    QString name() const { return m_name; }
    QString host() const { return m_host; }
    int port() const { return m_port; }

    // A connection to this database as the cluster's superuser, search path set.
    QSqlDatabase connection() const;
    // Another connection named connectionName with the settings of connection(), not yet open:
    // a server session of its own once opened (connection() itself need not be open for it).
    QSqlDatabase newConnection(const QString &connectionName) const;
    // Closes connection() and ends any other session of this database (waiting until the server
    // has let them go), so that this database can be the template of the test's own clones
    // (TestDb(prepared.name())): a test whose functions each need a fresh copy of the same
    // fixture loads it once instead of once a function. (It opens again when next used.)
    void release();
    // A fresh clone of a database the test prepared and released; when that one could not be
    // made, a database that is not valid either, with its reason (REQUIRE_TESTDB skips or fails).
    static std::unique_ptr<TestDb> cloneOf(const TestDb &prepared);

    // A connection named connectionName of a session role (zelto_session_user or
    // zelto_session_admin), registered as a session of the pool as the server would; search
    // path set. Not open when it could not be made (the reason is logged).
    QSqlDatabase openSession(const QString &connectionName, const QString &role, int poolId, bool admin);
    // The same session kept under its name: opened when first asked for (or when it was lost) and
    // handed back open afterwards, for statements that leave nothing in the session for the next.
    QSqlDatabase keptSession(const QString &connectionName, const QString &role, int poolId, bool admin);

    // Opens a transaction on connection() that rollBack() ends, for a test whose own writes are
    // to go with it (functions that share one clone, SharedReadOnlyDb, and write). Meanwhile
    // execAsSession() runs its statement in a savepoint: a refused statement undoes itself alone,
    // as it would in a transaction of its own, and what the test wrote before stays for the
    // checks after it.
    bool begin();
    void rollBack();
    bool inTransaction() const { return m_inTransaction; }

    // Runs one statement on connection(); returns false and fills error() on failure.
    bool exec(const QString &sql);
    // The first column of the first row, or an invalid QVariant.
    QVariant value(const QString &sql);
    // Runs sql as a registered session of the pool (user id and name, administrator or not, the
    // application role the login chose) on the reused connection, the role reset afterwards; the
    // database's error text, or empty.
    QString execAsSession(int poolId, int userId, const QString &userName, bool admin, const QString &sql, int roleId = 1);

    // What the database holds, as the superuser sees it: each table with rows (its row count and
    // a hash of its rows' text), and one hash of the catalogue rows (ids and row versions) of the
    // routines, triggers and row policies outside the system's schemas. Two equal answers mean
    // nothing between them changed a row or one of those objects. Empty when it could not be
    // read (see error()). Only tables whose file has pages are read: a table without pages
    // holds no row, and one whose rows were all refused or deleted shows as no rows, as before
    // they came.
    QMap<QString, QString> contents();
    // The names of what differs between two answers of contents().
    static QStringList changed(const QMap<QString, QString> &before, const QMap<QString, QString> &after);

    // Environment for a child process (scripts, servers) that should reach this database.
    QStringList processEnvironment() const;

    // Applies db/demo through the migration runner, as scripts/run does, with the stand-in
    // password hash (a clone of demoTemplate() has it already). The runner's output; *exitCode
    // its exit code (-1 when it did not end).
    QString applyDemoData(int *exitCode) const;

    static bool fixtureRunning();

private:
    struct NotMade
    {
    };
    TestDb(NotMade, const QString &error)
        : m_error(error)
    {
    }

    // Runs sql on the reused connection into q; true when it ran.
    bool run(const QString &sql, QSqlQuery &q);
    // After a clone of the demo template: loads the demo anew when the day has changed since the
    // fixture loaded it (ZELTO_TEST_DEMO_LOADED_ON, for the test of this, stands in for the
    // fixture's date). False with error() when it could not.
    bool demoOfToday();

    QString m_name;
    QString m_host;
    int m_port = 0;
    bool m_valid = false;
    bool m_inTransaction = false;
    QString m_error;
};

// One clone of a template (the fixture's, or one a test prepared and released) shared by the
// functions of a test program that only read it, instead of a clone each: made when first asked
// for, with its contents() taken then. After each such function, check() compares the contents
// with those: a function that changed something is named with what it changed, and the clone is
// dropped, so that the next function starts from a fresh one as it would without sharing.
class SharedReadOnlyDb
{
public:
    explicit SharedReadOnlyDb(const QString &templateName)
        : m_template(templateName)
    {
    }

    // The shared clone (made now when there is none); not valid when it could not be made.
    TestDb &get();
    // Empty when the clone holds what it held when made; otherwise what changed, and the clone
    // is gone.
    QStringList check();

private:
    QString m_template;
    std::unique_ptr<TestDb> m_db;
    QMap<QString, QString> m_made;
};

// Skips the current test function when the database fixture is not running (a build without
// ctest); fails it when the fixture runs but the test's database could not be made.
#define REQUIRE_TESTDB(db)                                                                        \
    do {                                                                                          \
        if (!(db).isValid() && TestDb::fixtureRunning())                                          \
            QFAIL(qPrintable(QStringLiteral("the test database is broken: ") + (db).error()));    \
        if (!(db).isValid())                                                                      \
            QSKIP(qPrintable(QStringLiteral("no test database: ") + (db).error()));              \
    } while (false)
