// The SQL the client itself sends passes the statement gate: every report text, spreadsheet
// report, label query and mail template query of the demo database, read as the client reads
// them and numbered as the server numbers them, and the SQL of the client's dataset catalogue.
#include "positionalsql.h"
#include "statementgate.h"
#include "clientsqltexts.h"
#include "testdb.h"

#include "frame/datamodule/catalogsql.h"

#include <QTest>

class TestGateDemoSql : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clientSqlPasses()
    {
        TestDb db(TestDb::demoTemplate());
        REQUIRE_TESTDB(db);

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

QTEST_GUILESS_MAIN(TestGateDemoSql)
#include "tst_gate_demosql.moc"
