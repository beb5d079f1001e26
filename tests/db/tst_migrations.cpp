// The migration runner applies each file once, in order, all or nothing per file; routine files
// are applied again whenever their text changes, and a database migrated before the routines had
// files of their own ends with the same catalogue as a new one.
#include "testdb.h"
#include "testwaits.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QSet>
#include <QRegularExpression>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTest>

namespace tst_migrations {

namespace {

// The last landing whose migrations still defined the routines themselves.
const char kLandingBeforeRoutineFiles[] = "16905b9e7e74abd9a636baf01ca31708f12bfab5";

QString sourceDir()
{
    return qEnvironmentVariable("ZELTO_SOURCE_DIR");
}

// What two databases must agree on, topic by topic, as sorted lines: routines with their source,
// rights, owner-rights flag and settings; views; tables, columns, constraints, indexes, triggers,
// policies and types. The runner's own record of routine files is left out.
const char *const kOwnRelation =
    "n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg\\_%' "
    "AND c.relname NOT IN ('schema_routines', 'schema_routines_pkey') "
    "AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = 'pg_class'::regclass AND d.objid = c.oid AND d.deptype = 'e')";

QStringList catalogueQueries()
{
    const QString own = QString::fromLatin1(kOwnRelation);
    return {
        QStringLiteral("SELECT concat_ws('|', n.nspname, p.proname, pg_get_function_identity_arguments(p.oid), "
                       "pg_get_userbyid(p.proowner), p.prokind, p.prosrc, p.proconfig::text, p.prosecdef, p.provolatile, "
                       "p.proisstrict, p.proretset, p.prorettype::regtype, p.proleakproof, p.procost, p.prorows, p.proparallel, "
                       "pg_get_expr(p.proargdefaults, 0), obj_description(p.oid, 'pg_proc'), "
                       "(SELECT string_agg(format('%s:%s:%s', a.grantee::regrole, a.privilege_type, a.is_grantable), ',' "
                       "ORDER BY a.grantee::regrole::text, a.privilege_type) "
                       "FROM aclexplode(coalesce(p.proacl, acldefault('f', p.proowner))) a)) "
                       "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE public.is_own_function(p.oid)"),
        QStringLiteral("SELECT concat_ws('|', n.nspname, c.relname, c.relkind, pg_get_viewdef(c.oid, true), c.reloptions::text, "
                       "pg_get_userbyid(c.relowner), c.relrowsecurity, c.relforcerowsecurity, obj_description(c.oid, 'pg_class'), "
                       "(SELECT string_agg(format('%s:%s:%s', a.grantee::regrole, a.privilege_type, a.is_grantable), ',' "
                       "ORDER BY a.grantee::regrole::text, a.privilege_type) "
                       "FROM aclexplode(coalesce(c.relacl, acldefault('r', c.relowner))) a)) "
                       "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE c.relkind IN ('r', 'p', 'v', 'S', 'c') AND ") + own,
        QStringLiteral("SELECT concat_ws('|', n.nspname, c.relname, a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull, "
                       "pg_get_expr(d.adbin, d.adrelid), a.attidentity, a.attgenerated, a.attacl::text, col_description(c.oid, a.attnum)) "
                       "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                       "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
                       "WHERE c.relkind IN ('r', 'p', 'v', 'c') AND a.attnum > 0 AND NOT a.attisdropped AND ") + own,
        QStringLiteral("SELECT concat_ws('|', n.nspname, c.relname, k.conname, pg_get_constraintdef(k.oid)) FROM pg_constraint k "
                       "JOIN pg_class c ON c.oid = k.conrelid JOIN pg_namespace n ON n.oid = c.relnamespace WHERE ") + own,
        QStringLiteral("SELECT pg_get_indexdef(i.indexrelid) FROM pg_index i JOIN pg_class c ON c.oid = i.indrelid "
                       "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE ") + own,
        QStringLiteral("SELECT concat_ws('|', pg_get_triggerdef(t.oid), t.tgenabled) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                       "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE NOT t.tgisinternal AND ") + own,
        QStringLiteral("SELECT concat_ws('|', schemaname, tablename, policyname, permissive, roles::text, cmd, qual, with_check) FROM pg_policies"),
        QStringLiteral("SELECT concat_ws('|', n.nspname, t.typname, t.typtype, pg_get_userbyid(t.typowner)) FROM pg_type t "
                       "JOIN pg_namespace n ON n.oid = t.typnamespace WHERE t.typtype IN ('d', 'e') "
                       "AND n.nspname NOT IN ('pg_catalog', 'information_schema', 'oracle')"),
        QStringLiteral("SELECT concat_ws('|', nspname, pg_get_userbyid(nspowner), nspacl::text) FROM pg_namespace WHERE nspname NOT LIKE 'pg\\_%'"),
        QStringLiteral("SELECT concat_ws('|', pg_get_userbyid(defaclrole), defaclnamespace::regnamespace, defaclobjtype, defaclacl::text) FROM pg_default_acl"),
    };
}

QStringList catalogue(TestDb &db)
{
    QStringList lines;
    QSqlQuery q(db.connection());
    for (const QString &sql : catalogueQueries()) {
        if (!q.exec(sql))
            return {QStringLiteral("query failed: ") + q.lastError().text()};
        while (q.next())
            lines << q.value(0).toString();
    }
    lines.sort();
    return lines;
}

// A routine or view statement of a migration, by the name it makes.
const QRegularExpression kMakesRoutine(
    QStringLiteral(R"((?:^|;)\s*CREATE\s+(?:OR\s+REPLACE\s+)?(?:RECURSIVE\s+)?(FUNCTION|PROCEDURE|VIEW)\s+((?:"?\w+"?\s*\.\s*)?"?\w+"?))"),
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);

QString withoutComments(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
    text.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption));
    return text;
}

} // namespace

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

    // A routine has one current text: once it has a file in db/routines, no migration creates or
    // replaces it again (a change is an edit of its file). Helpers of pg_temp stay in migrations.
    void noMigrationMakesARoutineThatHasAFile()
    {
        const QDir migrations(sourceDir() + QStringLiteral("/db/migrations"));
        const QString routines = sourceDir() + QStringLiteral("/db/routines/");
        QStringList layers;
        for (const QString &name : migrations.entryList({QStringLiteral("[0-9][0-9][0-9][0-9]_*.sql")}, QDir::Files)) {
            QFile f(migrations.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString text = withoutComments(QString::fromUtf8(f.readAll()));
            for (auto it = kMakesRoutine.globalMatch(text); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                QStringList parts = m.captured(2).remove(QLatin1Char('"')).remove(QLatin1Char(' ')).toLower().split(QLatin1Char('.'));
                if (parts.size() == 1)
                    parts.prepend(QStringLiteral("quendrix"));
                if (parts.first() == QLatin1String("pg_temp"))
                    continue;
                const QString file = parts.join(QLatin1Char('/')) + QStringLiteral(".sql");
                if (QFile::exists(routines + file))
                    layers << name + QStringLiteral(": ") + m.captured(1) + QLatin1Char(' ') + parts.join(QLatin1Char('.'))
                                  + QStringLiteral(" (edit db/routines/") + file + QLatin1Char(')');
            }
        }
        QVERIFY2(layers.isEmpty(), qPrintable(layers.join(QLatin1Char('\n'))));
    }

    // A changed routine file is applied again, at its place; an unchanged one is not.
    void aChangedRoutineFileIsAppliedAgain()
    {
        TestDb db{QString()};
        REQUIRE_TESTDB(db);
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("migrations")));
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("routines/quendrix")));
        const QString migrations = root.filePath(QStringLiteral("migrations"));
        write(migrations + QStringLiteral("/0001_schema.sql"), "CREATE SCHEMA quendrix; CREATE TABLE quendrix.t (id integer);");
        write(migrations + QStringLiteral("/0002_uses_it.sql"), "INSERT INTO quendrix.t SELECT quendrix.answer();");
        const QString routine = root.filePath(QStringLiteral("routines/quendrix/answer.sql"));
        write(routine, "-- after: 0001_schema\nCREATE OR REPLACE FUNCTION quendrix.answer() RETURNS integer LANGUAGE sql AS $$ SELECT 41 $$;\n");

        Run run = migrate(db, migrations);
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QVERIFY2(run.output.contains(QLatin1String("2 new file(s) applied, 1 routine file(s)")), qPrintable(run.output));
        QCOMPARE(db.value(QStringLiteral("SELECT id FROM quendrix.t")).toInt(), 41);

        run = migrate(db, migrations);
        QVERIFY2(run.output.contains(QLatin1String("0 new file(s) applied, 0 routine file(s)")), qPrintable(run.output));

        write(routine, "-- after: 0001_schema\nCREATE OR REPLACE FUNCTION quendrix.answer() RETURNS integer LANGUAGE sql AS $$ SELECT 42 $$;\n");
        run = migrate(db, migrations);
        QVERIFY2(run.output.contains(QLatin1String("0 new file(s) applied, 1 routine file(s)")), qPrintable(run.output));
        QCOMPARE(db.value(QStringLiteral("SELECT quendrix.answer()")).toInt(), 42);

        // A migration that drops the routine (before changing what it reads, say) does not lose
        // it: its file is applied again after the migrations, though its text is the same.
        write(migrations + QStringLiteral("/0003_drops_it.sql"), "DROP FUNCTION quendrix.answer();");
        run = migrate(db, migrations);
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QVERIFY2(run.output.contains(QLatin1String("1 new file(s) applied, 1 routine file(s)")), qPrintable(run.output));
        QCOMPARE(db.value(QStringLiteral("SELECT quendrix.answer()")).toInt(), 42);

        // A broken routine file fails the run by name and leaves the database as it was.
        write(routine, "-- after: 0001_schema\nCREATE OR REPLACE FUNCTION quendrix.answer() RETURNS integer LANGUAGE sql AS $$ SELECT nothing FROM quendrix.t $$;\n");
        run = migrate(db, migrations);
        QVERIFY(run.exitCode != 0);
        QVERIFY2(run.output.contains(QLatin1String("quendrix/answer.sql failed")), qPrintable(run.output));
        QCOMPARE(db.value(QStringLiteral("SELECT quendrix.answer()")).toInt(), 42);

        // A file that names no migration is refused before anything runs.
        write(routine, "-- after: 0009_missing\nSELECT 1;\n");
        run = migrate(db, migrations);
        QVERIFY(run.exitCode != 0);
        QVERIFY2(run.output.contains(QLatin1String("names no migration: 0009_missing")), qPrintable(run.output));
    }

    // A database of the last landing before the routines had files of their own, migrated with
    // today's files, has the catalogue of a database made new today.
    void anUpgradedDatabaseMatchesANewOne()
    {
        QTemporaryDir old;
        QProcess git;
        git.setWorkingDirectory(sourceDir());
        git.start(QStringLiteral("bash"),
                  {QStringLiteral("-c"),
                   QStringLiteral("git cat-file -e %1^{commit} 2>/dev/null || exit 3; "
                                  "git archive %1 db/migrations | tar -x -C \"$0\"")
                       .arg(QLatin1String(kLandingBeforeRoutineFiles)),
                   old.path()});
        git.waitForFinished(kHangMs);
        if (git.exitCode() == 3)
            QSKIP("this checkout does not hold the landing before the routine files (a shallow clone)");
        QVERIFY2(git.exitCode() == 0, git.readAllStandardError().constData());

        TestDb upgraded{QString()};
        REQUIRE_TESTDB(upgraded);
        Run run = migrate(upgraded, old.filePath(QStringLiteral("db/migrations")));
        QVERIFY2(run.exitCode == 0, qPrintable(run.output.right(2000)));
        run = migrate(upgraded);
        QVERIFY2(run.exitCode == 0, qPrintable(run.output.right(2000)));

        TestDb fresh;
        REQUIRE_TESTDB(fresh);
        const QStringList a = catalogue(upgraded);
        const QStringList b = catalogue(fresh);
        const QSet<QString> inUpgraded(a.cbegin(), a.cend());
        const QSet<QString> inNew(b.cbegin(), b.cend());
        QStringList differences;
        for (const QString &line : a)
            if (!inNew.contains(line))
                differences << QStringLiteral("upgraded only: ") + line.left(300);
        for (const QString &line : b)
            if (!inUpgraded.contains(line))
                differences << QStringLiteral("new only: ") + line.left(300);
        QVERIFY2(b.size() > 1000, qPrintable(b.value(0)));
        QVERIFY2(differences.isEmpty(), qPrintable(differences.mid(0, 20).join(QLatin1Char('\n'))));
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

} // namespace tst_migrations

QTEST_GUILESS_MAIN(tst_migrations::TestMigrations)
#include "tst_migrations.moc"
