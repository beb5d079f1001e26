// The migration runner applies each file once, in order, all or nothing per file.
#include "testdb.h"
#include "testwaits.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestMigrations : public QObject
{
    Q_OBJECT

private:
    struct Run
    {
        int exitCode;
        QString output;
    };

    static Run migrate(const TestDb &db, const QString &folder = {})
    {
        QProcess p;
        QStringList env = db.processEnvironment();
        if (!folder.isEmpty())
            env << QStringLiteral("ZELTO_MIGRATIONS=") + folder;
        p.setEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("bash"), {qEnvironmentVariable("ZELTO_SOURCE_DIR") + QStringLiteral("/scripts/db"),
                                         QStringLiteral("migrate")});
        p.waitForFinished(kHangMs);
        return {p.exitCode(), QString::fromUtf8(p.readAll())};
    }

    static void write(const QString &path, const QByteArray &text)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

private Q_SLOTS:
    // The fixture migrates the template from nothing with this runner (every database test
    // clones it, and fails when it did not migrate): each file is recorded there once, and a
    // second run over a copy applies nothing. (Migrating from nothing here again cost the suite
    // a whole migration, the longest thing it does.)
    void appliesOnceAndSecondRunAppliesNothing()
    {
        TestDb db;
        REQUIRE_TESTDB(db);
        const int files = QDir(qEnvironmentVariable("ZELTO_SOURCE_DIR") + QStringLiteral("/db/migrations"))
                              .entryList({QStringLiteral("[0-9][0-9][0-9][0-9]_*.sql")}, QDir::Files)
                              .size();
        QVERIFY(files >= 1);
        const int applied = db.value(QStringLiteral("SELECT count(*) FROM public.schema_migrations")).toInt();
        QCOMPARE(applied, files);
        QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname = 'quendrix'")).toInt(), 1);
        // orafce's functions come before PostgreSQL's own on the search path.
        QCOMPARE(db.value(QStringLiteral("SELECT nvl(NULL::text, 'E'::text)")).toString(), QStringLiteral("E"));

        const Run second = migrate(db);
        QVERIFY2(second.exitCode == 0, qPrintable(second.output));
        QVERIFY2(second.output.contains(QLatin1String(": 0 new")), qPrintable(second.output));
        QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM public.schema_migrations")).toInt(), applied);
    }

    void failingMigrationLeavesSchemaAsItWas()
    {
        TestDb db{QString()};
        REQUIRE_TESTDB(db);
        QTemporaryDir folder;
        write(folder.filePath(QStringLiteral("0001_first.sql")), "CREATE TABLE first_table (id integer);");
        write(folder.filePath(QStringLiteral("0002_broken.sql")),
              "CREATE TABLE second_table (id integer);\nINSERT INTO second_table SELECT no_such_column FROM first_table;");
        write(folder.filePath(QStringLiteral("0003_later.sql")), "CREATE TABLE third_table (id integer);");

        const Run run = migrate(db, folder.path());
        QVERIFY(run.exitCode != 0);
        QVERIFY2(run.output.contains(QLatin1String("0002_broken")), qPrintable(run.output));
        QVERIFY2(run.output.contains(QLatin1String("no_such_column")), qPrintable(run.output));
        QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM pg_tables WHERE tablename = 'first_table'")).toInt(), 1);
        QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM pg_tables WHERE tablename IN ('second_table', 'third_table')")).toInt(), 0);
        QCOMPARE(db.value(QStringLiteral("SELECT string_agg(version, ',') FROM public.schema_migrations")).toString(),
                 QStringLiteral("0001_first"));

        // Mended, the same run picks up where it stopped.
        write(folder.filePath(QStringLiteral("0002_broken.sql")), "CREATE TABLE second_table (id integer);");
        const Run again = migrate(db, folder.path());
        QVERIFY2(again.exitCode == 0, qPrintable(again.output));
        QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM public.schema_migrations")).toInt(), 3);
    }

    void refusesBadFileNames()
    {
        TestDb db{QString()};
        REQUIRE_TESTDB(db);
        QTemporaryDir folder;
        write(folder.filePath(QStringLiteral("0001_Bad'Name.sql")), "SELECT 1;");
        const Run run = migrate(db, folder.path());
        QVERIFY(run.exitCode != 0);
        QVERIFY2(run.output.contains(QLatin1String("NNNN_subject.sql")), qPrintable(run.output));
    }
};

QTEST_GUILESS_MAIN(TestMigrations)
#include "tst_migrations.moc"
