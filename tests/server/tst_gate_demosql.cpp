// The SQL the client itself sends passes the statement gate: every report text, spreadsheet
// report, label query and mail template query of the demo database, read as the client reads
// them and numbered as the server numbers them, and the SQL of the client's dataset catalogue,
// with the functions the database allows a session, read as the server reads them. And each of
// those texts still resolves against the schema: every function, operator and column it names is
// found for the types the columns have now (a key widened to bigint beside an integer literal in
// a polymorphic decode() or nvl() has no match, and only the report that runs it would tell).
#include "app/positionalsql.h"
#include "app/statementgate.h"
#include "clientsqltexts.h"
#include "testdb.h"

#include "frame/datamodule/catalogsql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>
#include <array>

namespace tst_server_gate_demosql {
namespace {

// The database's error, or empty when the statement ran.
QString execError(QSqlQuery &q, const QString &sql)
{
    return q.exec(sql) ? QString() : q.lastError().databaseText();
}

// Why the text does not plan against the database, or empty. The parameters are left for the
// database to type, as it types the client's strings (sent without a type); the client's own
// choice of type is its call site's and not in the text. A parameter the database cannot type
// from the text alone (":x IS NULL") is one the client must send typed, so it is tried with each
// type the server binds values as: the text fails only when none of them plans. It is then
// planned as a generic plan with every value NULL: nothing runs, no NULL is folded into the plan
// (an immutable function called on NULL while planning would fail for a value no caller sends),
// and what the planner resolves beyond the parser (inlined SQL functions, views) is checked too.
QString planningError(QSqlQuery &q, const PositionalSql &text)
{
    static const std::array<QString, 6> boundTypes = {
        QStringLiteral("integer"), QStringLiteral("bigint"), QStringLiteral("text"),
        QStringLiteral("numeric"), QStringLiteral("timestamp"), QStringLiteral("boolean")};
    QStringList types(text.names.size(), QStringLiteral("unknown"));
    QList<int> tried(text.names.size(), 0);
    QString error;
    for (;;) {
        // PREPARE takes no type for a parameter left out at the end only: name them all, with
        // "unknown" where the database is to choose (it chooses for every unknown it can).
        QString head = QStringLiteral("PREPARE zelto_plan");
        if (std::any_of(types.cbegin(), types.cend(), [](const QString &t) { return t != QLatin1String("unknown"); }))
            head += QLatin1Char('(') + types.join(QStringLiteral(", ")) + QLatin1Char(')');
        error = execError(q, head + QStringLiteral(" AS ") + text.sql);
        if (error.isEmpty())
            break;
        if (q.lastError().nativeErrorCode() != QLatin1String("42P18"))
            return error;
        // "could not determine data type of parameter $n"
        const qsizetype dollar = error.lastIndexOf(QLatin1Char('$'));
        const int n = dollar < 0 ? 0 : error.mid(dollar + 1).toInt();
        if (n < 1 || n > types.size() || tried[n - 1] >= int(boundTypes.size()))
            return error;
        types[n - 1] = boundTypes.at(tried[n - 1]++);
    }
    QStringList nulls(text.names.size(), QStringLiteral("NULL"));
    error = execError(q, QStringLiteral("EXPLAIN EXECUTE zelto_plan")
                             + (nulls.isEmpty() ? QString() : QLatin1Char('(') + nulls.join(QStringLiteral(", ")) + QLatin1Char(')')));
    execError(q, QStringLiteral("DEALLOCATE zelto_plan"));
    return error;
}

} // namespace

class TestGateDemoSql : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clientSqlPasses()
    {
        TestDb db(TestDb::demoTemplate());
        REQUIRE_TESTDB(db);

        QString sql = sessionFunctionsSql();
        sql.replace(QStringLiteral("$1"), QStringLiteral("'zelto_session_user'"))
            .replace(QStringLiteral("$2"), QStringLiteral("'zelto_session_admin'"));
        QSqlQuery rows(db.connection());
        QVERIFY2(rows.exec(sql), qPrintable(rows.lastError().text()));
        SessionFunctions functions;
        while (rows.next())
            addSessionFunction(functions, rows.value(0).toString(), rows.value(1).toString());
        QVERIFY(functions.builtins.contains(QStringLiteral("nvl")));
        QVERIFY(functions.own.contains(QStringLiteral("pl_get_next_ctrl_num")));
        setSessionFunctions(functions);

        QList<std::pair<QString, QString>> texts = StoredClientSql(db.connection());
        QVERIFY2(texts.size() > 50, qPrintable(QString::number(texts.size())));
        texts.append({QStringLiteral("catalogue user info"), CatalogSql::UserInfo()});
        texts.append({QStringLiteral("catalogue current auction"), CatalogSql::CurrentAuction()});

        QStringList refused;
        for (const auto &[name, sql] : std::as_const(texts)) {
            const QString refusal = statementRefusal(toPositionalParameters(sql).sql);
            if (!refusal.isEmpty())
                refused << name + QStringLiteral(": ") + refusal;
        }
        QVERIFY2(refused.isEmpty(), qPrintable(refused.join(QLatin1Char('\n'))));
    }

    void clientSqlPlans()
    {
        TestDb db(TestDb::demoTemplate());
        REQUIRE_TESTDB(db);
        QList<std::pair<QString, QString>> texts = StoredClientSql(db.connection());
        QVERIFY2(texts.size() > 50, qPrintable(QString::number(texts.size())));
        texts.append({QStringLiteral("catalogue user info"), CatalogSql::UserInfo()});
        texts.append({QStringLiteral("catalogue current auction"), CatalogSql::CurrentAuction()});

        QSqlQuery q(db.connection());
        // Generic plans: planned without the (NULL) values, see planningError().
        QVERIFY2(q.exec(QStringLiteral("SET plan_cache_mode = force_generic_plan")), qPrintable(q.lastError().text()));
        QStringList failed;
        for (const auto &[name, sql] : std::as_const(texts)) {
            const QString error = planningError(q, toPositionalParameters(sql));
            if (!error.isEmpty())
                failed << name + QStringLiteral(": ") + error;
        }
        QVERIFY2(failed.isEmpty(), qPrintable(failed.join(QLatin1Char('\n'))));
    }
};

} // namespace tst_server_gate_demosql

QTEST_GUILESS_MAIN(tst_server_gate_demosql::TestGateDemoSql)
#include "tst_gate_demosql.moc"
