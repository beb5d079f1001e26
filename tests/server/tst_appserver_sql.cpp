// SQL through the application server: streamed queries, bound parameters of every type,
// statements, procedures, transactions, resends, and what the session's database role may do.
#include "appserverprocess.h"
#include "common/daycount.h"
#include "common/decimal.h"
#include "common/messages.h"
#include "testclient.h"
#include "testdb.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

#include <memory>

namespace tst_appserver_sql {

namespace {

// Builds a parameter list in the order given. It carries just names and values; a parameter with a
// direction, or a null with a type, has to be added by hand, as procedureWithOutParameters does.
ParamList params(std::initializer_list<std::pair<QString, QVariant>> items)
{
    ParamList list;
    for (const auto &[name, value] : items)
        list.add(name, value);
    return list;
}

} // namespace

// Runs SQL through two long-lived sessions, a clerk's and an administrator's, and checks the
// effect through the sessions or straight in the database. That direct path sees committed data
// alone, which is how the transaction tests tell a pending row from a saved one. The table
// quendrix.t_items is emptied before each test, but the sessions are shared: a test that opens a
// transaction on m_user or m_admin has to end it, or the next test would run inside it. Sessions
// that are to be lost or compared come from login().
class TestAppServerSql : public QObject
{
    Q_OBJECT

private:
    // The order of the four members matters when they are destroyed, which happens from the last
    // to the first: sessions, server, database.
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;
    std::unique_ptr<TestClient> m_user;
    std::unique_ptr<TestClient> m_admin;

    // Opens one more session on the shared server. A test uses it when it needs a second session
    // of the same user, or one it can throw away without harm to m_user.
    std::unique_ptr<TestClient> login(const QString &name)
    {
        return loggedInClient(*m_server, name, kPassword);
    }

    // Reads on the test's own connection, outside both sessions, so rows of a transaction still
    // open are not counted. The condition is pasted into the SQL as it stands and must be a
    // constant of the test.
    int count(const QString &where = QStringLiteral("true"))
    {
        return m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.t_items WHERE ") + where).toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QString error;
        QVERIFY2(AppServerProcess::createUser(*m_db, QStringLiteral("DOM"), QStringLiteral("alice"), kPassword,
                                              QStringLiteral("Clerk"), true, &error) > 0,
                 qPrintable(error));
        // The role decides which database role the session runs under; sessionRunsAsItsUser checks
        // that it is zelto_session_admin for this one and zelto_session_user for a clerk.
        QVERIFY2(AppServerProcess::createUser(*m_db, QStringLiteral("DOM"), QStringLiteral("root"), kPassword,
                                              QStringLiteral("Sub-Administrator"), true, &error) > 0,
                 qPrintable(error));
        // Created as a later migration would: its routines granted to the sessions by name.
        const QStringList schema = {
            QStringLiteral("CREATE TABLE quendrix.t_items (id integer PRIMARY KEY, name varchar(40), amount numeric(12,2), "
                           "at timestamp, flag boolean, data bytea)"),
            QStringLiteral("CREATE FUNCTION quendrix.usp_split(p_text varchar, p_times integer DEFAULT 2, "
                           "OUT p_upper varchar, INOUT p_count integer DEFAULT 0) LANGUAGE plpgsql AS $$ "
                           "BEGIN p_upper := repeat(upper(p_text), p_times); p_count := p_count + 1; END $$"),
            QStringLiteral("CREATE SCHEMA pkg_test"),
            QStringLiteral("CREATE FUNCTION pkg_test.add_days(p_when timestamp, p_days integer, OUT p_result timestamp) "
                           "LANGUAGE sql AS $$ SELECT p_when + p_days * interval '1 day' $$"),
            QStringLiteral("CREATE FUNCTION quendrix.ufn_double(x numeric) RETURNS numeric LANGUAGE sql AS $$ SELECT x * 2 $$"),
            QStringLiteral("CREATE PROCEDURE quendrix.pl_add_item(p_id integer, p_name varchar, OUT p_done integer) "
                           "LANGUAGE plpgsql AS $$ BEGIN INSERT INTO t_items (id, name) VALUES (p_id, p_name); p_done := 1; END $$"),
            QStringLiteral("GRANT EXECUTE ON FUNCTION quendrix.usp_split(varchar, integer, integer), "
                           "pkg_test.add_days(timestamp, integer), quendrix.ufn_double(numeric) TO zelto_user, zelto_admin"),
            QStringLiteral("GRANT EXECUTE ON PROCEDURE quendrix.pl_add_item(integer, varchar) TO zelto_user, zelto_admin"),
        };
        // The statements run one by one and in this order, because later ones build on earlier
        // ones: add_days needs its schema, and the grants need the routines. The grants name a
        // function by its input types, so the OUT parameters do not appear in them.
        for (const QString &sql : schema)
            QVERIFY2(m_db->exec(sql), qPrintable(m_db->error()));
        m_server = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        // Logged in last, once users, tables and grants are in place and the server runs.
        m_user = login(QStringLiteral("DOM\\alice"));
        m_admin = login(QStringLiteral("DOM\\root"));
        QVERIFY(m_user->isConnected() && m_admin->isConnected());
    }

    // QTest calls this before each test function, and before each row of a test with data. The
    // DELETE is saved at once, and it would have to wait if an earlier test had left a transaction
    // with changed rows open.
    void init()
    {
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.t_items")));
    }

    void cleanupTestCase()
    {
        // The sessions go before the server they are connected to, and the server before the
        // database.
        m_user.reset();
        m_admin.reset();
        m_server.reset();
        m_db.reset();
    }

    // Tells apart the two identities of a session: current_user is the database role that decides
    // what it may do, while session_identity() and session_user_id() name the person logged in.
    void sessionRunsAsItsUser()
    {
        const TestClient::Query user = m_user->query(QStringLiteral(
            "SELECT current_user, (session_identity()).user_name, session_pool_code(), current_setting('search_path')"));
        QVERIFY2(user.error.isEmpty(), qPrintable(user.error));
        // The search path begins with quendrix, which is why SQL sent through a session can say
        // t_items where the statements on m_db spell out quendrix.t_items.
        QCOMPARE(user.rows.value(0),
                 (QVariantList{QStringLiteral("zelto_session_user"), QStringLiteral("alice"), QStringLiteral("DOM"),
                               QStringLiteral("quendrix, oracle, pg_catalog, public")}));
        const TestClient::Query admin = m_admin->query(QStringLiteral("SELECT current_user, session_user_id()"));
        QCOMPARE(admin.rows.value(0).value(0), QVariant(QStringLiteral("zelto_session_admin")));
        // The expected id is looked up in app_users, since the database assigned it when the user
        // was created.
        QCOMPARE(admin.rows.value(0).value(1).toInt(),
                 m_db->value(QStringLiteral("SELECT id FROM app_users WHERE username = 'root'")).toInt());
    }

    void queryStreamsLargeResultsInChunks()
    {
        const TestClient::Query result = m_user->query(
            QStringLiteral("SELECT n, 'row ' || n AS label FROM generate_series(1, :last) AS n ORDER BY n"),
            params({{QStringLiteral("last"), 2500}}));
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        // The size of a chunk is not laid down here; the result just has to come in more than one.
        // That the rows still add up, and that the last one is row 2500, shows that none is lost
        // or out of place between chunks.
        QVERIFY(result.chunks > 1);
        QCOMPARE(result.rows.size(), 2500);
        // The count the server sends with the end of the result, checked apart from the rows the
        // client gathered.
        QCOMPARE(result.endCount, 2500);
        QCOMPARE(result.columns.value(0).type, ColumnType::Integer);
        QCOMPARE(result.columns.value(1).name, QStringLiteral("label"));
        QCOMPARE(result.rows.last(), (QVariantList{qint64(2500), QStringLiteral("row 2500")}));
    }

    // A result without rows must still describe its columns, as a client could not learn them from
    // anything else.
    void emptyResultHasColumns()
    {
        const TestClient::Query result = m_user->query(QStringLiteral("SELECT id, name FROM t_items WHERE false"));
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        QCOMPARE(result.columns.size(), 2);
        QCOMPARE(result.endCount, 0);
        QVERIFY(result.rows.isEmpty());
    }

    // Asks for one column of each type with a known value, then checks the types, the sizes and
    // the values separately. A numeric without decimals counts as Integer, one with decimals as
    // Decimal. The last column shows that a type comes from the query and not from the value,
    // which is NULL.
    void resultColumnTypes()
    {
        const TestClient::Query result = m_user->query(QStringLiteral(
            "SELECT 7::int4 AS i, 8::int8 AS b, 12.5::numeric(12,2) AS money, 12::numeric(10,0) AS whole, 0.25::float8 AS f, "
            "true AS flag, 'abc'::varchar(40) AS v, 'text'::text AS t, '2024-02-29'::pg_catalog.date AS d, "
            "TIMESTAMP '2024-03-01 08:30:05.25' AS ts, decode('00ff', 'hex') AS raw, NULL::integer AS nothing"));
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        QList<ColumnType> types;
        for (const ColumnDesc &column : result.columns)
            types.append(column.type);
        QCOMPARE(types, (QList<ColumnType>{ColumnType::Integer, ColumnType::Integer, ColumnType::Decimal, ColumnType::Integer,
                                           ColumnType::Float, ColumnType::Boolean, ColumnType::String, ColumnType::String,
                                           ColumnType::Date, ColumnType::DateTime, ColumnType::Bytes, ColumnType::Integer}));
        // For a varchar the size is its declared length. For the numeric checked next it holds two
        // numbers, the precision above the low 16 bits and the scale in them: 12 * 65536 + 2 =
        // 786434.
        QCOMPARE(result.columns.at(6).size, 40);
        // numeric(12,2): its precision and scale go with it, its values as the database's text.
        QCOMPARE(result.columns.at(2).size, 12 * 65536 + 2);
        // 12.5 comes back as 12.50, with the two decimals of its column, because the value travels
        // as text and not as a floating-point number.
        QCOMPARE(result.rows.value(0).value(2).value<Decimal>().text(), QByteArray("12.50"));
        // Both integer widths arrive as qint64, and NULL as an empty QVariant. The byte array
        // needs its explicit length, since its first byte is a NUL.
        QCOMPARE(result.rows.value(0),
                 (QVariantList{qint64(7), qint64(8), QVariant::fromValue(*Decimal::fromText("12.50")), qint64(12), 0.25, true, QStringLiteral("abc"), QStringLiteral("text"),
                               QDate(2024, 2, 29), QDateTime(QDate(2024, 3, 1), QTime(8, 30, 5, 250)),
                               QByteArray("\x00\xff", 2), QVariant()}));
    }

    void parametersOfEveryTypeRoundTrip()
    {
        ParamList values;
        values.add(QStringLiteral("id"), 1);
        // The quote, the semicolon and the comment sign have to end up in the column as plain
        // text. If the value were pasted into the statement, it would break it or run a second
        // one.
        values.add(QStringLiteral("name"), QStringLiteral("O'Brien; DROP TABLE t_items --"));
        values.add(QStringLiteral("amount"), 1234.56);
        // A day count is days with the time as a fraction: 45000 is 15 March 2023 and .5 is noon,
        // which is what the query below expects back. The parameter is added empty and then given
        // its day count, which makes it a date and time and not a plain number.
        values.add(QStringLiteral("at"), QVariant()).setDayCount(45000.5);
        values.add(QStringLiteral("flag"), true);
        values.add(QStringLiteral("data"), QByteArray("\x00\x01\xfe", 3));
        const TestClient::Outcome insert = m_user->exec(
            QStringLiteral("INSERT INTO t_items (id, name, amount, at, flag, data) VALUES (:id, :name, :amount, :at, :flag, :data)"),
            values);
        QVERIFY2(insert.error.isEmpty(), qPrintable(insert.error));
        QCOMPARE(insert.rows, 1);

        // A number typed as text, as a user's input often is, compares with an integer column.
        const TestClient::Query back = m_user->query(
            QStringLiteral("SELECT name, amount, at, flag, data FROM t_items WHERE id = :id AND at = :at"),
            params({{QStringLiteral("id"), QStringLiteral("1")}, {QStringLiteral("at"), values.value("at")}}));
        QVERIFY2(back.error.isEmpty(), qPrintable(back.error));
        // The amount went in as a double and comes back as an exact Decimal, because the column is
        // numeric(12,2).
        QCOMPARE(back.rows.value(0), (QVariantList{QStringLiteral("O'Brien; DROP TABLE t_items --"), QVariant::fromValue(*Decimal::fromText("1234.56")),
                                                   QDateTime(QDate(2023, 3, 15), QTime(12, 0)), true, QByteArray("\x00\x01\xfe", 3)}));
    }

    // The statement has two placeholders and the list one value; the error has to name the one
    // without a value, colon included.
    void missingParameterIsNamed()
    {
        const TestClient::Query result = m_user->query(QStringLiteral("SELECT :a, :b"), params({{QStringLiteral("a"), 1}}));
        QCOMPARE(result.error, QStringLiteral("No value for the parameter :b"));
    }

    void databaseErrorComesBackAsItsMessage()
    {
        const TestClient::Query result = m_user->query(QStringLiteral("SELECT * FROM no_such_table"));
        QVERIFY2(result.error.contains(QLatin1String("relation \"no_such_table\" does not exist")), qPrintable(result.error));
        // An error of the database ends the statement, not the session.
        QVERIFY(m_user->isConnected());
    }

    void failingExecChangesNothing()
    {
        // Puts in the row that the next statement collides with: it inserts 1 to 5, and 5 is
        // taken.
        QCOMPARE(m_user->exec(QStringLiteral("INSERT INTO t_items (id) VALUES (5)")).rows, 1);
        // The last row of the statement breaks the key: none of its rows stay.
        const TestClient::Outcome outcome =
            m_user->exec(QStringLiteral("INSERT INTO t_items (id) SELECT n FROM generate_series(1, 5) AS n"));
        QVERIFY2(outcome.error.contains(QLatin1String("duplicate key")), qPrintable(outcome.error));
        // Still the single row with id 5, so rows 1 to 4 of the failed statement were undone with
        // it.
        QCOMPARE(count(), 1);
        const TestClient::Outcome update = m_user->exec(QStringLiteral("UPDATE t_items SET name = 'x' WHERE id >= :from"),
                                                        params({{QStringLiteral("from"), 0}}));
        // The one row has an id of at least 0 and is updated, which also shows that the session
        // goes on after the failure.
        QCOMPARE(update.rows, 1);
    }

    void oneStatementPerText()
    {
        const TestClient::Outcome outcome =
            m_user->exec(QStringLiteral("INSERT INTO t_items (id) VALUES (1); INSERT INTO t_items (id) VALUES (2)"));
        QVERIFY(!outcome.error.isEmpty());
        // Neither of the two inserts has run: the text is refused as a whole, not cut off after
        // the first statement.
        QCOMPARE(count(), 0);
    }

    void rolledBackTransactionLeavesNothing()
    {
        QVERIFY(m_user->transaction(FrameKind::TxBegin).error.isEmpty());
        QCOMPARE(m_user->exec(QStringLiteral("INSERT INTO t_items (id) VALUES (1)")).rows, 1);
        // The same uncommitted row seen from two sides: the session that wrote it counts 1, the
        // other session counts 0.
        QCOMPARE(m_user->query(QStringLiteral("SELECT count(*) FROM t_items")).rows.value(0).value(0), QVariant(qint64(1)));
        QCOMPARE(m_admin->query(QStringLiteral("SELECT count(*) FROM t_items")).rows.value(0).value(0), QVariant(qint64(0)));
        QVERIFY(m_user->transaction(FrameKind::TxRollback).error.isEmpty());
        QCOMPARE(count(), 0);

        // The same steps with a commit in place of the rollback. They show that the empty table
        // above was due to the rollback and not to inserts that never work inside a transaction.
        QVERIFY(m_user->transaction(FrameKind::TxBegin).error.isEmpty());
        QCOMPARE(m_user->exec(QStringLiteral("INSERT INTO t_items (id) VALUES (2)")).rows, 1);
        QVERIFY(m_user->transaction(FrameKind::TxCommit).error.isEmpty());
        QCOMPARE(count(), 1);
    }

    // PostgreSQL by itself rejects everything after an error until the transaction ends. The
    // server has to undo just the failed statement, so that the client can go on and commit. Here
    // row 1 goes in, the insert of 1 and 3 fails on the 1 and takes the 3 with it, the division by
    // zero fails, row 2 goes in, and the commit saves rows 1 and 2.
    void failedStatementInsideATransactionIsUndoneAlone()
    {
        QVERIFY(m_user->transaction(FrameKind::TxBegin).error.isEmpty());
        QCOMPARE(m_user->exec(QStringLiteral("INSERT INTO t_items (id) VALUES (1)")).rows, 1);
        QVERIFY(!m_user->exec(QStringLiteral("INSERT INTO t_items (id) VALUES (1), (3)")).error.isEmpty());
        QVERIFY(!m_user->query(QStringLiteral("SELECT 1/0")).error.isEmpty());
        QCOMPARE(m_user->exec(QStringLiteral("INSERT INTO t_items (id) VALUES (2)")).rows, 1);
        QVERIFY(m_user->transaction(FrameKind::TxCommit).error.isEmpty());
        QCOMPARE(count(), 2);
        QCOMPARE(count(QStringLiteral("id = 3")), 0);
    }

    // Three rules in turn: a commit needs an open transaction, a rollback without one is no error,
    // and a second begin is refused. The rollback at the end ends the transaction that was opened
    // first, as the session is shared with the next tests.
    void transactionMisuseIsAnError()
    {
        QCOMPARE(m_user->transaction(FrameKind::TxCommit).error, QStringLiteral("No transaction is open"));
        QVERIFY(m_user->transaction(FrameKind::TxRollback).error.isEmpty());
        QVERIFY(m_user->transaction(FrameKind::TxBegin).error.isEmpty());
        QCOMPARE(m_user->transaction(FrameKind::TxBegin).error, QStringLiteral("A transaction is already open"));
        QVERIFY(m_user->transaction(FrameKind::TxRollback).error.isEmpty());
    }

    // Transactions go by their own frames; as text they would slip past the server's count of
    // what is open (and its rollback when the client goes).
    void transactionTextsAreRefused()
    {
        QVERIFY(m_user->exec(QStringLiteral("BEGIN TRANSACTION")).error.contains(QLatin1String("not allowed")));
        // Sent between the two refused texts to show that neither took effect. Had BEGIN worked,
        // this row would still be unsaved; had ROLLBACK undone anything, it would be gone. The
        // count of 1 rules out both.
        QCOMPARE(m_user->exec(QStringLiteral("INSERT INTO t_items (id) VALUES (7)")).rows, 1);
        QVERIFY(m_user->query(QStringLiteral("ROLLBACK")).error.contains(QLatin1String("not allowed")));
        QCOMPARE(count(), 1);
    }

    void lostConnectionRollsBackItsTransaction()
    {
        {
            // A session of its own, as it is about to be cut off; m_user has to stay usable.
            const auto client = login(QStringLiteral("DOM\\alice"));
            QVERIFY(client->transaction(FrameKind::TxBegin).error.isEmpty());
            QCOMPARE(client->exec(QStringLiteral("INSERT INTO t_items (id) VALUES (9)")).rows, 1);
            // Drops the connection at once, with neither a rollback nor a goodbye, as a crashed
            // client would.
            client->socket().abort();
        }
        // The row lock of the lost transaction ends with it; then the key is free again.
        QElapsedTimer timer;
        timer.start();
        TestClient::Outcome outcome;
        // The server may take a moment to notice the loss. Until then the unsaved row 9 stands in
        // the way of this insert, so a failed try is repeated, with no new one after kHangMs.
        do {
            outcome = m_admin->exec(QStringLiteral("INSERT INTO t_items (id) VALUES (9)"));
        } while (!outcome.error.isEmpty() && timer.elapsed() < kHangMs);
        QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
        // One row, and it is the administrator's: the lost session's row 9 was never saved, or the
        // insert would have met a duplicate key.
        QCOMPARE(count(), 1);
    }

    void procedureWithOutParameters()
    {
        // The names are in upper case although the function declares them in lower case. P_TIMES
        // is left out, so its default 2 applies: "ab" becomes "ABAB", and the count goes from 41
        // to 42.
        ParamList args;
        args.add(QStringLiteral("P_TEXT"), QStringLiteral("ab"));
        args.add(QStringLiteral("P_COUNT"), 41, ParamDirection::InputOutput);
        // A pure output parameter has no value to send, so it goes along as a null with its type
        // stated.
        args.addNull(QStringLiteral("P_UPPER"), ParamType::String, ParamDirection::Output);
        const TestClient::Outcome outcome = m_user->call(QStringLiteral("QUENDRIX.USP_SPLIT"), args);
        QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
        QCOMPARE(outcome.values.asString("p_upper"), QStringLiteral("ABAB"));
        QCOMPARE(outcome.values.asInteger("p_count"), 42);
        // Returned under the client's own spelling, with their directions.
        QCOMPARE(outcome.values.find(u"p_upper")->name(), QStringLiteral("P_UPPER"));
        QCOMPARE(outcome.values.find(u"p_count")->direction(), ParamDirection::InputOutput);
    }

    // Each row calls another kind of routine and names the one output to look at, so the test
    // itself need not know the difference between them.
    void procedureKinds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<ParamList>("args");
        QTest::addColumn<QString>("outName");
        QTest::addColumn<QVariant>("outValue");

        // 45000.25 is 15 March 2023 at six in the morning, and two days later is the 17th at the
        // same time.
        ParamList when;
        when.add(QStringLiteral("P_WHEN"), QVariant()).setDayCount(45000.25);
        when.add(QStringLiteral("P_DAYS"), 2);
        QTest::newRow("package function") << "PKG_TEST.ADD_DAYS" << when << "p_result"
                                          << QVariant(QDateTime(QDate(2023, 3, 17), QTime(6, 0)));
        // With p_times left out the default of 2 doubles the x. The name has no schema, so it is
        // found in quendrix.
        QTest::newRow("default argument left out") << "usp_split" << params({{"p_text", "x"}}) << "p_upper" << QVariant("XX");
        // A function without output parameters has no name for its value; it is returned as
        // Result. 1.25 * 2 is 2.50, with its last zero.
        QTest::newRow("function value as Result") << "UFN_DOUBLE" << params({{"X", 1.25}}) << "Result"
                                                  << QVariant::fromValue(*Decimal::fromText("2.50")); // numeric: exact
        QTest::newRow("procedure") << "PL_ADD_ITEM" << params({{"p_id", 4}, {"p_name", "proc"}}) << "p_done" << QVariant(qint64(1));
    }

    void procedureKinds()
    {
        QFETCH(QString, name);
        QFETCH(ParamList, args);
        QFETCH(QString, outName);
        QFETCH(QVariant, outValue);
        const TestClient::Outcome outcome = m_user->call(name, args);
        QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
        // Checked before the value, so that an output under another name is reported by that name
        // and not as an empty value.
        QVERIFY2(outcome.values.contains(outName), qPrintable(outcome.values.at(0).name()));
        QCOMPARE(outcome.values.value(outName), outValue);
    }

    // The messages repeat the procedure's name as the client wrote it, in its own case, while a
    // parameter that is lacking is named as the function declares it: p_when.
    void procedureErrors_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<ParamList>("args");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown procedure") << "PL_NOTHING" << ParamList() << "Procedure PL_NOTHING does not exist";
        QTest::newRow("unknown parameter") << "UFN_DOUBLE" << params({{"X", 1}, {"Y", 2}})
                                           << "Procedure UFN_DOUBLE has no input parameter Y";
        // p_when has no default, unlike p_times of usp_split, so leaving it out is an error.
        QTest::newRow("missing parameter") << "PKG_TEST.ADD_DAYS" << params({{"p_days", 1}})
                                           << "Procedure PKG_TEST.ADD_DAYS needs the parameter p_when";
        // The whole text is taken as a name and refused as one; the part after the semicolon does
        // not reach the database as SQL.
        QTest::newRow("invalid name") << "ufn_double(1); --" << ParamList() << "Invalid procedure name \"ufn_double(1); --\"";
    }

    void procedureErrors()
    {
        QFETCH(QString, name);
        QFETCH(ParamList, args);
        QFETCH(QString, error);
        QCOMPARE(m_user->call(name, args).error, error);
    }

    // A client that lost the answer cannot know whether its statement ran, so it sends it again
    // under the same key. The test follows such a key through a repeat, another user, a failure
    // and a rollback.
    void resendWithTheSameKeyRunsOnce()
    {
        const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // The key travels as one more entry in the parameter list, although the statement has no
        // placeholder of that name.
        ParamList first = params({{QStringLiteral("id"), 1}, {QStringLiteral("__RequestKey"), key}});
        const TestClient::Outcome once = m_user->exec(QStringLiteral("INSERT INTO t_items (id) VALUES (:id)"), first);
        QVERIFY2(once.error.isEmpty(), qPrintable(once.error));
        QCOMPARE(once.rows, 1);
        // The resend after a lost answer, from the user's next session, gets the first outcome.
        const auto resent = login(QStringLiteral("DOM\\alice"));
        const TestClient::Outcome again = resent->exec(QStringLiteral("INSERT INTO t_items (id) VALUES (:id)"), first);
        QVERIFY2(again.error.isEmpty(), qPrintable(again.error));
        // The answer still says one row, as it did the first time. Had the insert run again, id 1
        // would have broken the primary key.
        QCOMPARE(again.rows, 1);
        QCOMPARE(count(), 1);
        // The key is that user's: another user's statement under the same key runs as its own.
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.t_items")));
        // The table was just emptied, so row 1 can come only from this insert. An answer
        // remembered from the first user would also say one row but would leave the table empty,
        // which the count after it catches.
        QCOMPARE(m_admin->exec(QStringLiteral("INSERT INTO t_items (id) VALUES (:id)"), first).rows, 1);
        QCOMPARE(count(), 1);

        // A failed statement records nothing, so its resend runs again.
        const QString failingKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const ParamList duplicate = params({{QStringLiteral("id"), 1}, {QStringLiteral("__RequestKey"), failingKey}});
        // Fails because the administrator's row already has id 1. Once that row is deleted, the
        // same statement under the same key goes through.
        QVERIFY(!m_user->exec(QStringLiteral("INSERT INTO t_items (id) VALUES (:id)"), duplicate).error.isEmpty());
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.t_items")));
        QCOMPARE(m_user->exec(QStringLiteral("INSERT INTO t_items (id) VALUES (:id)"), duplicate).rows, 1);

        // Inside a transaction the key belongs to it: rolled back, it is gone too.
        const QString txKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const ParamList inTx = params({{QStringLiteral("n"), 5}, {QStringLiteral("__RequestKey"), txKey}});
        QVERIFY(m_user->transaction(FrameKind::TxBegin).error.isEmpty());
        // The table holds the one row that the resend above put in, hence one row updated.
        QCOMPARE(m_user->exec(QStringLiteral("UPDATE t_items SET amount = :n"), inTx).rows, 1);
        QCOMPARE(m_user->exec(QStringLiteral("UPDATE t_items SET amount = amount + :n"), inTx).rows, 1);
        QVERIFY(m_user->transaction(FrameKind::TxRollback).error.isEmpty());
        // Looks into the table of keys itself: a key left behind by the rollback would make a
        // resend look done although nothing was saved.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.app_request_keys WHERE request_key = '%1'").arg(txKey)).toInt(), 0);
    }

    // A commit that names a request key records it with the transaction, so a client whose
    // answer was lost can ask whether it committed. Asked by a hostile session too.
    void commitKeyTellsWhetherTheTransactionCommitted()
    {
        const auto commitWith = [this](const QByteArray &body) { return m_user->transaction(FrameKind::TxCommit, body); };
        // The body of a commit is an encoded parameter list that holds nothing but the key.
        const auto keyed = [](const QString &key) {
            return encodeParamsBody(params({{QStringLiteral("__RequestKey"), key}}));
        };
        // Gives either the yes or no of the answer or the text of its error, both as a QVariant,
        // so that one comparison can tell committed, not committed and refused apart.
        const auto committed = [](TestClient &client, const QString &key) {
            const TestClient::Outcome answer =
                client.request(Msg::CommitStatus, params({{QStringLiteral("__RequestKey"), key}}));
            return answer.error.isEmpty() ? QVariant(answer.values.asBoolean(QStringLiteral("Committed"))) : QVariant(answer.error);
        };

        const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // A key the server has not seen is answered with no, not with an error.
        QCOMPARE(committed(*m_user, key), QVariant(false));
        QVERIFY(m_user->transaction(FrameKind::TxBegin).error.isEmpty());
        QCOMPARE(m_user->exec(QStringLiteral("INSERT INTO t_items (id) VALUES (1)")).rows, 1);
        QVERIFY(commitWith(keyed(key)).error.isEmpty());
        QCOMPARE(count(), 1);
        QCOMPARE(committed(*m_user, key), QVariant(true));
        // Asked from a fresh session of the same user, which is where a client stands after it
        // lost its connection.
        QCOMPARE(committed(*login(QStringLiteral("DOM\\alice")), key), QVariant(true));
        // Another user learns nothing of it.
        QCOMPARE(committed(*m_admin, key), QVariant(false));

        // A key used before ends the transaction unsaved, and the session goes on.
        QVERIFY(m_user->transaction(FrameKind::TxBegin).error.isEmpty());
        QCOMPARE(m_user->exec(QStringLiteral("INSERT INTO t_items (id) VALUES (2)")).rows, 1);
        QVERIFY(!commitWith(keyed(key)).error.isEmpty());
        // Row 2 was not saved with the repeated key; the one row is still that of the first
        // commit.
        QCOMPARE(count(), 1);
        // This begin succeeds only if the refused commit has closed its transaction; otherwise the
        // answer would be "A transaction is already open".
        QVERIFY(m_user->transaction(FrameKind::TxBegin).error.isEmpty());
        QVERIFY(m_user->transaction(FrameKind::TxRollback).error.isEmpty());

        // A rolled-back transaction never committed.
        const QString rolledBack = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QVERIFY(m_user->transaction(FrameKind::TxBegin).error.isEmpty());
        QVERIFY(m_user->transaction(FrameKind::TxRollback).error.isEmpty());
        QCOMPARE(committed(*m_user, rolledBack), QVariant(false));

        // Keys that are not keys, and bodies that are not lists, are refused.
        QVERIFY(m_user->transaction(FrameKind::TxBegin).error.isEmpty());
        // 101 characters are too many for a key. The begin on the next line works, so this refusal
        // has ended its transaction as well.
        QCOMPARE(commitWith(keyed(QString(101, u'k'))).error, QStringLiteral("Invalid request key"));
        QVERIFY(m_user->transaction(FrameKind::TxBegin).error.isEmpty());
        QVERIFY(!commitWith(QByteArray("\x07garbage")).error.isEmpty());
        // Leaves no transaction open, whether or not the refused body ended it, since a rollback
        // without one is no error.
        QVERIFY(m_user->transaction(FrameKind::TxRollback).error.isEmpty());
        QCOMPARE(committed(*m_user, QString()), QVariant(QStringLiteral("Invalid request key")));
        QCOMPARE(count(), 1);
        QCOMPARE(m_user->query(QStringLiteral("SELECT 1")).rows.size(), 1);
    }

    void longQueryDoesNotHoldUpOtherSessions()
    {
        // The long query waits for a lock the test holds, so it still runs when the other session
        // asks, however slow the machine; it ends once the test lets the lock go.
        QSqlDatabase locker = m_db->connection();
        // The lock is held until the commit further down. ACCESS EXCLUSIVE is the one mode that
        // also blocks a plain SELECT.
        QVERIFY(locker.transaction());
        QSqlQuery lock(locker);
        QVERIFY2(lock.exec(QStringLiteral("LOCK TABLE quendrix.t_items IN ACCESS EXCLUSIVE MODE")), qPrintable(lock.lastError().text()));
        // Sends the query without waiting and keeps its request id, to ask for the answer later.
        // query() would wait here for a lock that this same thread has yet to release.
        const quint32 slow = m_user->send(FrameKind::SqlQuery, SqlStatement{QStringLiteral("SELECT count(*) FROM t_items"), {}}.encode());
        const TestClient::Query quick = m_admin->query(QStringLiteral("SELECT 1"));
        QVERIFY2(quick.error.isEmpty(), qPrintable(quick.error));
        // Looks without waiting: the slow query has no answer yet, so the quick one really
        // overtook it.
        QVERIFY(!m_user->waitFor(slow, 0));
        QVERIFY(locker.commit());
        std::optional<Frame> frame;
        // The answer to a query comes as several frames under one id. The loop passes over them to
        // the closing one, and also stops at an error or when no frame comes in time.
        do {
            frame = m_user->waitFor(slow);
        } while (frame && frame->kind != FrameKind::ResultSetEnd && frame->kind != FrameKind::Error);
        QVERIFY(frame && frame->kind == FrameKind::ResultSetEnd);
    }

    // The database refuses these, not the server: both errors are PostgreSQL's own. The user names
    // remain readable through a view, which gives the clerk as many rows as the test's own
    // connection sees.
    void ordinaryUserCannotTouchUsersOrHashes()
    {
        const TestClient::Query hashes = m_user->query(QStringLiteral("SELECT password_hash FROM app_users"));
        QVERIFY2(hashes.error.contains(QLatin1String("permission denied")), qPrintable(hashes.error));
        const TestClient::Outcome write = m_user->exec(QStringLiteral("UPDATE app_users SET fullname = 'x'"));
        QVERIFY2(write.error.contains(QLatin1String("permission denied")), qPrintable(write.error));
        const TestClient::Query names = m_user->query(QStringLiteral("SELECT username FROM vw_tn_application_users ORDER BY 1"));
        QVERIFY2(names.error.isEmpty(), qPrintable(names.error));
        QCOMPARE(names.rows.size(), m_db->value(QStringLiteral("SELECT count(*) FROM vw_tn_application_users")).toInt());
    }

    // The right to write goes by column: the same table and the same session, but fullname may be
    // changed and password_hash may not.
    void administratorWritesUsersButNotHashes()
    {
        const TestClient::Outcome write = m_admin->exec(QStringLiteral("UPDATE app_users SET fullname = :name WHERE username = 'alice'"),
                                                        params({{QStringLiteral("name"), QStringLiteral("Alice A.")}}));
        QVERIFY2(write.error.isEmpty(), qPrintable(write.error));
        QCOMPARE(write.rows, 1);
        // No row is picked out, as the refusal concerns the column and not a particular user.
        const TestClient::Outcome hash = m_admin->exec(QStringLiteral("UPDATE app_users SET password_hash = '1'"));
        QVERIFY2(hash.error.contains(QLatin1String("permission denied")), qPrintable(hash.error));
    }
};

} // namespace tst_appserver_sql

// Makes this a program of its own with a main() that needs no display; the .moc include below
// belongs to the Q_OBJECT class defined above.
QTEST_GUILESS_MAIN(tst_appserver_sql::TestAppServerSql)
#include "tst_appserver_sql.moc"
