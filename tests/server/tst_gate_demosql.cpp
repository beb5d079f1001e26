// The SQL the client itself sends passes the statement gate: every report text, spreadsheet
// report, label query and mail template query of the demo database, read as the client reads
// them and numbered as the server numbers them, and the SQL of the client's dataset catalogue,
// with the functions the database allows a session, read as the server reads them.
#include "app/positionalsql.h"
#include "app/statementgate.h"
#include "clientsqltexts.h"
#include "testdb.h"

#include "frame/datamodule/catalogsql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace tst_server_gate_demosql {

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
};

} // namespace tst_server_gate_demosql

QTEST_GUILESS_MAIN(tst_server_gate_demosql::TestGateDemoSql)
#include "tst_gate_demosql.moc"
