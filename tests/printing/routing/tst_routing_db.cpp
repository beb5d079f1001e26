/*
 * Runs the printer routing against a PostgreSQL test database and a folder standing in for
 * printers, to see how a pool's catalogue defaults reach a location's registry. Catalogue rows are
 * inserted first, then the session's identity is registered, and only then does the routing load
 * through a query function that switches the same connection to the ordinary role. What was loaded
 * is checked twice, through the routing object and in the registry. A separate test shows that
 * this role may read the catalogue but not write it. The registry lives under a temporary home
 * directory, which has to be in place before the first test touches it.
 */
#include "../folderprinters.h"
#include "printing/routing/printerrouting.h"
#include "printing/routing/usagesetting.h"
#include "testdb.h"
#include "frame/ucl/registry.h"
#include "frame/ucl/ucl.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace tst_printer_routing_db {

// The catalogue read as an ordinary session reads it.
static CatalogQuery sessionQuery(QSqlDatabase connection)
{
    return [connection](const QString &sql) {
        QSqlQuery q(connection);
        // SET ROLE outlasts this query, so after the first call the connection stays in the
        // ordinary role. Rows that need more rights must be inserted beforehand.
        if (!q.exec(QStringLiteral("SET ROLE zelto_user")) || !q.exec(sql))
            throw ZException(q.lastError().text());
        CatalogRows rows;
        while (q.next()) {
            QVariantMap row;
            // PostgreSQL folds unquoted column names to lower case, so the keys are put in upper
            // case here.
            for (int i = 0; i < q.record().count(); ++i)
                row.insert(q.record().fieldName(i).toUpper(), q.value(i));
            rows.append(row);
        }
        return rows;
    };
}

class TestPrinterRoutingDb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("HOME", QFile::encodeName(m_home.path()));
        QStandardPaths::setTestModeEnabled(true);
        // Guards init(), which deletes this file: if the path lay outside the temporary home, the
        // check fails and Qt Test runs none of the tests.
        QVERIFY(Registry::fileName().startsWith(m_home.path()));
        SetDebugLogging(false);
        QVERIFY(WriteFolderPrinters(m_spool.path(),
                                    R"({"printers": [{"name": "Yard", "trays": [{"name": "Upper", "code": 1}, {"name": "Lower", "code": 2}]}]})"));
    }

    // Without this, the key written for one data row would make the next row's location look like
    // an existing one.
    void init() { QFile::remove(Registry::fileName()); }

    // A new location takes the pool's printer and tray; an existing one keeps its own.
    void seedsNewLocationOnly_data()
    {
        QTest::addColumn<bool>("locationExists");
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("tray");
        QTest::addColumn<bool>("setUp");
        QTest::newRow("new location") << false << "Yard" << "Lower" << true;
        // Only a printer name is stored beforehand, and "Mine" is not in the printer folder. The
        // tray stays empty instead of being filled in from the pool, and the usage does not count
        // as set up.
        QTest::newRow("existing location") << true << "Mine" << "" << false;
    }

    void seedsNewLocationOnly()
    {
        QFETCH(bool, locationExists);
        QFETCH(QString, printer);
        QFETCH(QString, tray);
        QFETCH(bool, setUp);
        TestDb db;
        REQUIRE_TESTDB(db);
        QVERIFY2(db.exec(QStringLiteral("INSERT INTO app_printers (appid, printerusage, required, trayselect) VALUES "
                                        "(4, 'DefaultReport', 1, 1), (4, 'Card_Printer', 0, 0), (4, 'Check_Printer', 1, 1)")),
                 qPrintable(db.error()));
        // The POOL2 row is a decoy: "Other" or "Upper" turning up in the registry would mean that
        // another pool's default had been taken.
        QVERIFY2(db.exec(QStringLiteral("INSERT INTO app_domain_printers (appid, domain, printerusage, printername, trayname, traycode) "
                                        "VALUES (4, 'POOL1', 'DefaultReport', 'Yard', 'Lower', 2), "
                                        "(4, 'POOL2', 'DefaultReport', 'Other', 'Upper', 1)")),
                 qPrintable(db.error()));
        const QString key = LocationRegistryKey(QStringLiteral("Booth")) + QStringLiteral("DefaultReport");
        if (locationExists)
            Registry::writeValue(key, QStringLiteral("PrinterName"), QStringLiteral("Mine"));

        // The session's identity, as the application server writes it: a session of pool POOL1
        // sees its own pool's defaults only.
        QSqlDatabase connection = db.connection();
        QSqlQuery identity(connection);
        // The identity is tied to the backend process of this connection, so the load below has to
        // use the same connection.
        QVERIFY2(identity.exec(QStringLiteral("SELECT register_session(pg_backend_pid(), 1, 'u', 1, 'POOL1', 0, false)")),
                 qPrintable(identity.lastError().text()));
        PrinterRouting routing(std::make_unique<FolderPrinterBackend>(m_spool.path()));
        // The pool is given in lower case on purpose, while the catalogue holds POOL1; the two
        // must still match.
        routing.LoadPrinterSettings(sessionQuery(connection), 4, QStringLiteral("pool1"), QStringLiteral("Booth"));

        QCOMPARE(routing.UsageNames(), (QStringList{"DefaultReport", "Card_Printer", "Check_Printer"}));
        QCOMPARE(Registry::readValue(key, QStringLiteral("PrinterName")).toString(), printer);
        QCOMPARE(Registry::readValue(key, QStringLiteral("TrayName")).toString(), tray);
        QCOMPARE(routing.IsSetUp(QStringLiteral("DefaultReport")), setUp);
        QCOMPARE(routing.IsSetUp(QStringLiteral("Card_Printer")), true);    // not required
        QCOMPARE(routing.IsSetUp(QStringLiteral("Check_Printer")), false);  // required, no mapping
        // The fallback of -1 tells a value that was never written from a stored 0. The flag is
        // expected for an existing location too.
        QCOMPARE(RegistryInt(key, QStringLiteral("Required"), -1), 1);
        QCOMPARE(RegistryInt(LocationRegistryKey(QStringLiteral("Booth")) + QStringLiteral("Card_Printer"),
                             QStringLiteral("TraySelect"), -1), 0);
    }

    // Ordinary sessions read the catalogue but cannot change it.
    void sessionCannotWrite()
    {
        TestDb db;
        REQUIRE_TESTDB(db);
        QSqlDatabase c = db.connection();
        QVERIFY(c.transaction());
        QSqlQuery q(c);
        // SET LOCAL ends with the transaction, so the rollback also gives the connection its
        // former role back.
        QVERIFY(q.exec(QStringLiteral("SET LOCAL ROLE zelto_user")));
        QVERIFY(q.exec(QStringLiteral("SELECT * FROM app_domain_printers")));
        // This has to be the last statement, because a failed one leaves a PostgreSQL transaction
        // refusing everything but its end.
        QVERIFY(!q.exec(QStringLiteral("INSERT INTO app_printers (appid, printerusage) VALUES (4, 'X')")));
        // The message is checked as well, since an insert could also fail for another reason, such
        // as a wrong column name.
        QVERIFY2(q.lastError().databaseText().contains(QLatin1String("permission denied")), qPrintable(q.lastError().text()));
        c.rollback();
    }

private:
    QTemporaryDir m_home;
    QTemporaryDir m_spool;
};

} // namespace tst_printer_routing_db

QTEST_GUILESS_MAIN(tst_printer_routing_db::TestPrinterRoutingDb)
#include "tst_routing_db.moc"
