// Every entry of the report catalogue as the migrations leave it, on the demo data: its layout is
// in reports/Shared and reads, has the memos of its style and declares TOTALS_ONLY when it offers
// totals only; its SQL (and detail SQL) is stored, runs with the common and its own parameters as
// the application server runs it under a clerk's session, and its rows print through the layout.
// Actions are defined once, and the catalogue is the migrations' alone. The partner files'
// queries run on the demo data with fixed-width records, and the NICB marking marks the listed
// vehicles of the session's pool only, all or none.
#include "../printing/serversql.h"
#include "printing/engine/layoutformat.h"
#include "printing/engine/pageoutput.h"
#include "printing/engine/renderer.h"
#include "printing/engine/textmeasure.h"
#include "printing/export/reportrows.h"
#include "reports/catalog/reportcatalog.h"
#include "reports/exports/partnerfiles.h"
#include "common/money.h"
#include "pdfpages.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace tst_reportcatalog_db {

namespace {

// The demo clerk's session of pool DEMO, in a transaction that is rolled back.
void beginSession(ServerSql &server)
{
    // The order matters. The session is registered while the connection still has its owner's
    // rights, and only then does the role change. SET LOCAL holds until the transaction ends, so
    // the ROLLBACK that ends a case also gives the shared connection its own rights back.
    server.exec(QStringLiteral("BEGIN"));
    // The session is tied to the backend's process id, that is, to this one connection. Should the
    // demo clerk or the pool be absent, the SELECT finds no row, register_session is not called
    // and no error is raised; the report queries after it would be the first to notice.
    server.exec(QStringLiteral("SELECT register_session(pg_backend_pid(), u.id, u.username, p.id, p.code, 0, false) "
                               "FROM app_users u, pl_pool p WHERE u.logindomain = 'DEMO' AND u.username = 'clerk' "
                               "AND p.code = 'DEMO'"));
    server.exec(QStringLiteral("SET LOCAL ROLE zelto_session_user"));
}

// The same session inside a transaction the caller has begun (and rolls back).
void beginSessionInTransaction(ServerSql &server)
{
    // Call it only after the fixture and a case's own changes have been written: from the role
    // change on, every statement of the transaction runs with the clerk's rights.
    server.exec(QStringLiteral("SELECT register_session(pg_backend_pid(), u.id, u.username, p.id, p.code, 0, false) "
                               "FROM app_users u, pl_pool p WHERE u.logindomain = 'DEMO' AND u.username = 'clerk' "
                               "AND p.code = 'DEMO'"));
    server.exec(QStringLiteral("SET LOCAL ROLE zelto_session_user"));
}

// Begins a transaction and writes the figures' fixture in it as the database owner.
bool loadFixture(ServerSql &server)
{
    // The path is set by the build. A file that cannot be opened returns false before BEGIN, so no
    // transaction is left open in that case.
    QFile file(QStringLiteral(ZELTO_REPORT_FIXTURE));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    try {
        // The transaction stays open on return, after success as after a refused statement. Ending
        // it is the caller's part, which is why the cases set up their ServerSqlRollback before
        // they call this.
        server.exec(QStringLiteral("BEGIN"));
        // One statement at a time: each ends its line with ";".
        const QStringList statements = QString::fromUtf8(file.readAll()).split(QRegularExpression(QStringLiteral(";\\s*\\n")));
        // The text is cut only where a semicolon ends a line, so a semicolon inside a line does no
        // harm. A function body whose own lines end in semicolons would be cut apart; the fixture
        // file must not hold one.
        for (const QString &statement : statements) {
            QStringList code;
            for (const QString &line : statement.split(u'\n')) {
                // Whole comment lines are taken out first, so that a piece made of nothing but
                // comments counts as empty below and is not sent.
                if (!line.trimmed().startsWith(QLatin1String("--")))
                    code << line;
            }
            // The blank-joined text serves only for this test. What is sent keeps its line breaks,
            // since a comment behind some code would otherwise swallow the line after it.
            if (!code.join(u' ').trimmed().isEmpty())
                server.exec(code.join(u'\n'));
        }
    } catch (const ZException &error) {
        // The caller sees only false, so the database's message goes to the test's log here.
        qWarning("%s", qPrintable(error.message()));
        return false;
    }
    return true;
}

QString reportSql(TestDb &db, const QString &key)
{
    // A report's text is spread over four columns and put together with a blank between them;
    // concat_ws passes over the null ones. The key is compared in capitals, whatever the case of
    // the layout's file name. An empty result stands for a query that failed as well as for a key
    // that is not stored, and reportEntries tests for it.
    QSqlQuery q(db.connection());
    q.prepare(QStringLiteral("SELECT concat_ws(' ', svalue, svalue1, svalue2, svalue3) FROM qx_string "
                             "WHERE stringtype = 18 AND skey = '*' AND sdesc = upper(:key)"));
    q.bindValue(QStringLiteral(":key"), key);
    return q.exec() && q.next() ? q.value(0).toString().trimmed() : QString();
}

// The dialog answered with its defaults: every vendor, both kinds of item and party, every yard,
// the first sort entry, the dates as the database writes them.
TReportFilterState answeredDefaults(const TReportCatalogEntry &entry, TestDb &db)
{
    const QString poolId = db.value(QStringLiteral("SELECT id FROM pl_pool WHERE code = 'DEMO'")).toString();
    const QDate next = db.value(QStringLiteral("SELECT next_auction_date::date FROM pl_pool WHERE code = 'DEMO'")).toDate();
    const QDate last = db.value(QStringLiteral("SELECT last_auction_date::date FROM pl_pool WHERE code = 'DEMO'")).toDate();
    const QDate today = QDate::currentDate();
    // ReportFilterInputs gives the state the dialog opens with, in which some fields only say what
    // to ask. Nearly all that matters is then written over with answers, so this has to come
    // first.
    TReportFilterState state = ReportFilterInputs(entry, poolId, today, next, last);
    TVendorDateSelection &s = state.Selection;
    // The parameters want another form than the dialog: 15 March 2026 is 15-MAR-2026. The C locale
    // keeps the month's name in English on any machine. A key that yields no valid date falls back
    // to today.
    const auto dateText = [&](const QString &key) {
        const QDate date = ReportDefaultDate(key, today, next, last);
        return QLocale::c().toString(date.isValid() ? date : today, QStringLiteral("dd-MMM-yyyy")).toUpper();
    };
    // The wording, with the blank at its end, has to be the dialog's form for all vendors to the
    // letter; BuildReportParams empties a predicate it does not recognise, and the report would
    // then run without its vendors.
    if (entry.VendorChoice != 0) {
        s.VendorText = QStringLiteral("All Vendor Companies");
        s.OfficeQuery = QStringLiteral("select id from pl_orgbox where type=1 and company_id in (select id from pl_company "
                                       "where domain_id=%1 and is_vendor=1) ")
                            .arg(db.value(QStringLiteral("SELECT vendor_domain_id FROM pl_pool WHERE code = 'DEMO'")).toInt());
    }
    s.VendorId = 0;
    // An entry without a date key does not ask for that date, so its parameter stays empty and
    // does not become today.
    s.StartDate = entry.StartDateKey.isEmpty() ? QString() : dateText(entry.StartDateKey);
    s.EndDate = entry.EndDateKey.isEmpty() ? QString() : dateText(entry.EndDateKey);
    s.SaleLineId = 0;
    s.AuctionId = 0;
    s.CompanyTypeId = 0;
    // 0 means every yard, while -1 marks an entry that has no yard question.
    s.YardId = entry.Yard ? 0 : -1;
    s.ItemCodes = entry.Items ? QStringLiteral("0,1") : QString();
    s.PartyCodes = entry.Parties ? QStringLiteral("0,1") : QString();
    // The value is the part behind the tab: "more than 30 days" with 30 behind its tab gives 30.
    s.SortValue = entry.Sorts.isEmpty() ? QString() : entry.Sorts.first().section(u'\t', 1);
    s.OutputKind = 0;
    return state;
}

// The entry's own parameters with their sources read from the demo pool.
void appendExtras(const TReportCatalogEntry &entry, const TReportFilterState &state, TestDb &db, ParamList &params)
{
    // The source decides where the value is read: the sort answer, the pool's buyer domain or a
    // column of the pool. "pool.avg_buyer_fee" loses its first five characters and leaves the
    // column avg_buyer_fee, which has to be put into the SQL's text because a column name cannot
    // be bound. A parameter without any of these sources, such as a fixed text, goes on with an
    // empty value.
    for (const TReportExtraParam &extra : entry.ExtraParams) {
        QString value;
        if (extra.Source == u"sort")
            value = state.Selection.SortValue;
        else if (extra.Source == u"user.buyer_domain_id")
            value = db.value(QStringLiteral("SELECT buyer_domain_id FROM pl_pool WHERE code = 'DEMO'")).toString();
        else if (extra.Source.startsWith(u"pool."))
            value = db.value(QStringLiteral("SELECT %1::text FROM pl_pool WHERE code = 'DEMO'").arg(extra.Source.mid(5))).toString();
        AppendReportExtraParam(params, extra, value);
    }
}

// The common parameters of a report run on fixed days: the demo pool, every vendor, item, yard
// and company type.
ParamList fixtureParams(TestDb &db, const QString &startDate, const QString &endDate)
{
    // One list serves all the reports run on fixed days, whichever of its names their SQL uses. A
    // report with a single date gets the other one as an empty text.
    ParamList params;
    params.add(QStringLiteral("pool_id"), db.value(QStringLiteral("SELECT id FROM pl_pool WHERE code = 'DEMO'")).toLongLong());
    // Zero stands for no restriction here, in the yard, sale line, auction and vendor alike; the
    // choice of vendors is carried by the predicate alone.
    params.add(QStringLiteral("vendor_type"), qint64(0));
    params.add(QStringLiteral("yard_id"), qint64(0));
    params.add(QStringLiteral("predicate"),
               QStringLiteral("select id from pl_orgbox where type=1 and company_id in (select id from pl_company "
                              "where domain_id=%1 and is_vendor=1) ")
                   .arg(db.value(QStringLiteral("SELECT vendor_domain_id FROM pl_pool WHERE code = 'DEMO'")).toInt()));
    params.add(QStringLiteral("items"), QStringLiteral("0,1"));
    params.add(QStringLiteral("parties"), QString());
    params.add(QStringLiteral("start_date"), startDate);
    params.add(QStringLiteral("end_date"), endDate);
    params.add(QStringLiteral("sort_order"), QString());
    params.add(QStringLiteral("saleline_id"), qint64(0));
    params.add(QStringLiteral("auction_id"), qint64(0));
    params.add(QStringLiteral("vendor_id"), qint64(0));
    // The average fee and the domain are not common parameters but own ones of some reports; they
    // are given neutral values so that those reports can run from the same list.
    params.add(QStringLiteral("avg_fee"), QStringLiteral("0"));
    params.add(QStringLiteral("domain_id"), qint64(0));
    return params;
}

// Runs a query in the transaction the caller began and rolls the transaction back; false, with
// the database's message in error, when the query is refused.
bool queryAndRollBack(ServerSql &server, const QString &sql, const ParamList &params, ResultRows &rows, QString &error)
{
    // Both ways out pass the ROLLBACK below. After a refused statement PostgreSQL accepts nothing
    // else in the transaction, so the shared session could not be used again without it.
    bool done = true;
    try {
        rows = server.query(sql, params);
    } catch (const ZException &refusal) {
        error = refusal.message();
        done = false;
    }
    // This undoes the fixture, the case's changes and the clerk's role in one go; the rows have
    // been copied out by then.
    server.exec(QStringLiteral("ROLLBACK"));
    return done;
}

Money moneyOf(const QVariant &value)
{
    // Null and unreadable values count as no money. A case that must tell an empty cell from a
    // zero has to look at the cell itself, as ageColumns does.
    return Money::fromVariant(value).value_or(Money());
}

// The database gives back lower-case names where the cases ask for CTRL_NUM or AMOUNT, hence the
// comparison without regard to case. -1 tells that the report has no such column, which some cases
// use to treat a column as optional.
qsizetype columnOf(const ResultRows &rows, const QString &name)
{
    for (qsizetype i = 0; i < rows.columns.size(); ++i) {
        if (rows.columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

// The cases share one database and one server session, and nearly all of them undo what they
// write. Two things depend on order: pdfsOfEveryReport reads the files reportEntries wrote, and
// nicbMarking works through connections of its own, outside that rollback.
class TestReportCatalogDb : public QObject
{
    Q_OBJECT

private:
    // It stands before m_session on purpose: members are destroyed from last to first, so the
    // session made from this database goes before the database does.
    std::unique_ptr<TestDb> m_demo;
    // The server session that every entry's SQL and every case runs in, each in a transaction of
    // its own that is rolled back however the case ends: a session per case cost the cluster a new
    // backend, with its catalogue caches built anew, for every one of them.
    std::unique_ptr<ServerSql> m_session;
    // The session is made at the first call and kept. Call it only after REQUIRE_TESTDB, because
    // it is built from m_demo.
    ServerSql &session()
    {
        if (!m_session)
            m_session = std::make_unique<ServerSql>(*m_demo);
        return *m_session;
    }
    // The entries in the catalogue's order, filled once by initTestCase. reportEntries_data hands
    // out positions in this list, so it must not change afterwards.
    QList<TReportCatalogEntry> m_entries;
    // The layouts written from the list template: their data rows are the report's rows.
    QStringList m_ownLayouts;
    // Each report's PDFs, written by the engine's own writer and by Qt's engine, kept for
    // pdfsOfEveryReport, which reads them all at once.
    struct WrittenReport
    {
        QString report;
        QString direct;
        QString qt;
        // The page count as the renderer gave it. pdfsOfEveryReport adds these up to find where
        // each report begins in the united file.
        int pages = 0;
    };
    // A member and not a local of reportEntries, so that the files outlive the case that writes
    // them; the folder goes with the test object.
    QTemporaryDir m_pdfs;
    // The order is that of the writing. Both lists of files to be united are built from it, so
    // page numbers in the two united files match.
    QList<WrittenReport> m_written;

    // Runs a report's SQL as the clerk on the fixture loaded in server's transaction, with the
    // answers given as name=value ({all}, {fxa}, {fxb}, {region}, {west} name the dialog's vendor
    // predicates), and rolls the transaction back.
    bool runOnFixture(ServerSql &server, const QString &file, const QStringList &answers, ResultRows &rows, QString &error)
    {
        // The lookups run before the clerk's session begins. A row that is not there gives an
        // empty text: {auction-b}, for one, has an id only in the cases whose setup adds that
        // second auction, and only they use the name.
        const auto id = [&](const QString &sql) { return server.query(sql, ParamList()).rows.value(0).value(0).toString(); };
        // The ids are given by the database when it is filled, so the data rows can only name a
        // vendor or an office; the names are turned into the dialog's predicate forms here. {west}
        // becomes a bare office id, the others a select.
        QHash<QString, QString> names{
            {QStringLiteral("{all}"), QStringLiteral("select id from pl_orgbox where type=1 and company_id in (select id from pl_company "
                                                     "where domain_id=%1 and is_vendor=1) ")
                                          .arg(id(QStringLiteral("SELECT vendor_domain_id FROM pl_pool WHERE code = 'DEMO'")))},
            {QStringLiteral("{fxa}"), QStringLiteral("select id from pl_orgbox where type=1 and company_id=%1 ")
                                          .arg(id(QStringLiteral("SELECT id FROM pl_company WHERE code = 'FXA' AND is_vendor = 1")))},
            {QStringLiteral("{fxb}"), QStringLiteral("select id from pl_orgbox where type=1 and company_id=%1 ")
                                          .arg(id(QStringLiteral("SELECT id FROM pl_company WHERE code = 'FXB' AND is_vendor = 1")))},
            {QStringLiteral("{region}"), QStringLiteral("select id from pl_orgbox where type=1 and id in (select child_orgbox_id from "
                                                        "pl_orgbox_relationship where parent_orgbox_id=%1) ")
                                             .arg(id(QStringLiteral("SELECT id FROM pl_orgbox WHERE name = 'FXB Region'")))},
            {QStringLiteral("{west}"), id(QStringLiteral("SELECT id FROM pl_orgbox WHERE name = 'FXB West'"))},
            {QStringLiteral("{auction-b}"), id(QStringLiteral("SELECT id FROM pl_auction WHERE code = 'FIX-300107-B'"))}};
        // What holds when a row says nothing: the demo pool and both kinds of item.
        QHash<QString, QString> values{{QStringLiteral("pool_id"), id(QStringLiteral("SELECT id FROM pl_pool WHERE code = 'DEMO'"))},
                                       {QStringLiteral("items"), QStringLiteral("0,1")}};
        // Only the first "=" parts name and value, so a value may contain more of them. insert()
        // replaces an earlier entry, and so the last answer wins: the list day already has
        // predicate={all}, and a row that adds predicate={fxa} gets that one vendor.
        for (const QString &answer : answers) {
            const QString value = answer.section(u'=', 1);
            values.insert(answer.section(u'=', 0, 0), names.value(value, value));
        }
        ParamList params;
        // Numbers not answered are 0, which for the yard, the sale line and the auction means all
        // of them.
        for (const char *name : {"pool_id", "vendor_type", "yard_id", "saleline_id", "auction_id", "vendor_id", "days"})
            params.add(QLatin1String(name), values.value(QLatin1String(name), QStringLiteral("0")).toLongLong());
        for (const char *name : {"predicate", "items", "parties", "start_date", "end_date", "sort_order"})
            params.add(QLatin1String(name), values.value(QLatin1String(name)));
        // Only now, with the fixture written and all names looked up, does the transaction go over
        // to the clerk's rights, under which the report has to find its rows.
        beginSessionInTransaction(server);
        return queryAndRollBack(server, reportSql(*m_demo, file), params, rows, error);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_demo = std::make_unique<TestDb>(TestDb::demoTemplate());
        // Without a database this is no failure: the list of entries stays empty, and each case
        // meets REQUIRE_TESTDB for itself.
        if (!m_demo->isValid())
            return;
        QSqlQuery q(m_demo->connection());
        QVERIFY2(q.exec(ReportCatalogSql()), qPrintable(q.lastError().text()));
        // An entry is read column by column through the function handed in, so the catalogue's
        // reader needs to know nothing of Qt's SQL classes here.
        while (q.next()) {
            const QSqlRecord record = q.record();
            m_entries << ReportCatalogEntryOf([&](const char *column) { return record.value(QLatin1String(column)).toString(); });
        }
        // A template's specification and its layout share the name before the first dot: X.json
        // stands for X.frf. reportEntries holds the layouts listed here to a stricter rule about
        // their rows.
        for (const QString &spec : QDir(QStringLiteral(ZELTO_SHARED_LAYOUTS "/../specs")).entryList({QStringLiteral("*.json")}))
            m_ownLayouts << spec.section(u'.', 0, 0) + QStringLiteral(".frf");
    }

    // A row carries only the entry's position in m_entries. Menu and component name together make
    // its label, which is what a failure shows.
    void reportEntries_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < m_entries.size(); ++i) {
            if (m_entries.at(i).kind() == TReportCatalogEntry::Kind::Report)
                QTest::newRow(qPrintable(m_entries.at(i).Menu + u' ' + m_entries.at(i).ComponentName)) << i;
        }
    }
    void reportEntries()
    {
        REQUIRE_TESTDB(*m_demo);
        QFETCH(int, index);
        const TReportCatalogEntry &entry = m_entries.at(index);

        // The layout, by its exact file name.
        const QDir shared(QStringLiteral(ZELTO_SHARED_LAYOUTS));
        // The name is looked up in the folder's listing, which is exact in its case. Opening the
        // file would not tell on a file system that takes CurrentInventory.frf and
        // currentinventory.frf for the same.
        QVERIFY2(shared.entryList(QDir::Files).contains(entry.ReportFile), qPrintable(entry.ReportFile + u" is missing"));
        LayoutReader reader;
        std::optional<Layout> layout = reader.read(shared.filePath(entry.ReportFile));
        QVERIFY2(layout, qPrintable(QStringLiteral("%1:%2: %3").arg(entry.ReportFile).arg(reader.errorLine()).arg(reader.errorString())));
        // The memos the client will fill for the entry's style, as memoStyles_data in the
        // catalogue's plain test lists them. TWO adds nothing to the first pair, and NONE asks for
        // none at all.
        QStringList memos;
        if (entry.MemoStyle != u"NONE")
            memos << QStringLiteral("Header_Center") << QStringLiteral("Report_title");
        if (entry.MemoStyle == u"FOUR")
            memos << QStringLiteral("Header_Left") << QStringLiteral("Header_Right");
        if (entry.MemoStyle == u"DAYS")
            memos << QStringLiteral("MemoDays");
        for (const QString &memo : std::as_const(memos))
            QVERIFY2(layout->findObject(memo), qPrintable(entry.ReportFile + u" has no memo " + memo));
        if (entry.TotalsOnly)
            QVERIFY2(layout->findVariable(QStringLiteral("TOTALS_ONLY")), qPrintable(entry.ReportFile + u" ignores TOTALS_ONLY"));
        // Each %s needs a named argument. "%%" is no placeholder and is not counted: "%% Vehicles
        // With Keys, %s" counts one.
        QCOMPARE(entry.TitleArgs.size(), entry.TitleFormat.count(QStringLiteral("%s")));

        // Its SQL, run as the client would send it.
        const QString sql = reportSql(*m_demo, entry.ReportFile);
        QVERIFY2(!sql.isEmpty(), qPrintable(entry.ReportFile + u" has no SQL"));
        // The detail lines' query is stored under the layout's name with ".2" behind it. It is
        // looked up only for an entry that has one, and must then not be empty.
        const QString detailSql = entry.DetailQuery ? reportSql(*m_demo, entry.ReportFile + QStringLiteral(".2")) : QString();
        QVERIFY2(!entry.DetailQuery || !detailSql.isEmpty(), qPrintable(entry.ReportFile + u".2 has no SQL"));
        const TReportFilterState state = answeredDefaults(entry, *m_demo);
        // The common parameters come first and the entry's own after them; both queries of the
        // entry get the same list.
        ParamList params = BuildReportParams(state);
        appendExtras(entry, state, *m_demo, params);
        ServerSql &server = session();
        // The guard stands before the transaction begins, because QFAIL and the QVERIFY macros
        // return at once; the session would otherwise go to the next entry with this one's
        // transaction still open.
        const ServerSqlRollback rollback(server);
        beginSession(server);
        ResultRows rows;
        ResultRows detail;
        try {
            rows = server.query(sql, params);
            if (entry.DetailQuery)
                detail = server.query(detailSql, params);
        } catch (const ZException &error) {
            QFAIL(qPrintable(entry.ReportFile + u": " + error.message()));
        }
        // The rows are in memory, so the transaction can end before the long part, the rendering,
        // starts.
        server.exec(QStringLiteral("ROLLBACK"));

        // The demo gives every report rows with its default answers, and a file dump its header.
        QVERIFY2(!rows.rows.isEmpty(), qPrintable(entry.ReportFile + u" prints no row on the demo"));
        QVERIFY(!rows.columns.isEmpty());

        // Its rows through the layout with the pool's name and the title in their memos: the page
        // shows both and the rows; totals only keeps the sums and drops the rows.
        const auto source = [](const ResultRows &result) {
            // At most the first 20 rows go to the layout, which bounds the pages every entry
            // renders. An empty result becomes one row of nulls, so that the layout still has a
            // row with all its columns; emptiness of the detail lines is tested on the query's
            // result further down.
            QStringList names;
            for (const ColumnDesc &column : result.columns)
                names << column.name;
            QList<QVariantList> data = result.rows.mid(0, 20);
            if (data.isEmpty())
                data << QVariantList(names.size());
            return std::make_shared<TableRowSource>(names, data);
        };
        const QString poolName = m_demo->value(QStringLiteral("SELECT name FROM pl_pool WHERE code = 'DEMO'")).toString();
        // Only the title's first line is used. Its second, behind the carriage return, would hold
        // the vendor and the like.
        const QString title = ReportTitle(entry, state).section(u'\r', 0, 0);
        // The pass with the rows comes for every entry, the second one only where the entry offers
        // totals only. The PDFs are written in the first pass alone.
        for (const bool totalsOnly : {false, true}) {
            if (totalsOnly && !entry.TotalsOnly)
                continue;
            // Each pass fills the memos of a copy, so the second starts from the layout as read,
            // and the detail titles can still be looked up in the original below.
            Layout copy = *layout;
            if (ReportObject *memo = copy.findObject(QStringLiteral("Header_Center")); memo && entry.MemoStyle != u"NONE")
                memo->text = poolName;
            if (ReportObject *memo = copy.findObject(QStringLiteral("Report_title")); memo && entry.MemoStyle != u"NONE")
                memo->text = title;
            ReportRenderer renderer(copy);
            // The bands of the layouts name their data sets: Master holds the report's rows,
            // Master1 the detail lines.
            renderer.setDataSet(QStringLiteral("Master"), source(rows));
            if (entry.DetailQuery)
                renderer.setDataSet(QStringLiteral("Master1"), source(detail));
            // The value brings its own quotes: '1' asks for totals only, '' for the rows as well.
            renderer.setVariable(QStringLiteral("TOTALS_ONLY"), totalsOnly ? QStringLiteral("'1'") : QStringLiteral("''"));
            QVERIFY2(renderer.render(), qPrintable(entry.ReportFile + u": " + renderer.errorString()));
            // ZELTO_REPORT_PDFS names a folder to keep each report's PDF in, to look at them.
            if (const QString folder = qEnvironmentVariable("ZELTO_REPORT_PDFS"); !folder.isEmpty() && !totalsOnly)
                writePdf(renderer.pages(), QDir(folder).filePath(entry.ComponentName + QStringLiteral(".pdf")), nullptr, title);
            // Both writers' files of the report, for pdfsOfEveryReport to compare.
            if (!totalsOnly && pdfpages::toolsInstalled()) {
                // The files are named by the entry's position and not by its layout, so two
                // entries that print through the same layout do not write over each other.
                const QString stem = m_pdfs.filePath(QString::number(index));
                const WrittenReport written{entry.ReportFile, stem + QStringLiteral("-direct.pdf"), stem + QStringLiteral("-qt.pdf"),
                                            int(renderer.pages().size())};
                // Either writer failing leaves the case here, before the report is entered in
                // m_written; the comparison later never meets a report with only one of its two
                // files.
                QVERIFY(writePdf(renderer.pages(), written.direct, nullptr, title));
                QVERIFY(writePdfWithQt(renderer.pages(), written.qt, nullptr, title));
                m_written << written;
            }
            QStringList texts;
            for (const RenderedPage &page : renderer.pages())
                texts << page.texts();
            const QString printed = texts.join(u'\n');
            if (entry.MemoStyle != u"NONE") {
                QVERIFY2(printed.contains(poolName), qPrintable(entry.ReportFile + u" does not show the pool"));
                // A long title is broken over several lines of its memo and so comes back in
                // pieces. With all white space taken out of both sides, "Sale List" matches even
                // when its words were printed one below the other.
                const auto squeezed = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); };
                QVERIFY2(squeezed(printed).contains(squeezed(title)), qPrintable(entry.ReportFile + u" does not show its title"));
            }
            // A report with detail lines prints them under its rows (their titles come with them).
            if (entry.DetailQuery && !totalsOnly) {
                // With a detail query the demo has to give at least one line, or the test of the
                // titles would have nothing to show. The texts looked for are read from the
                // layout's own DetailTitle objects, so rewording them there needs no change here.
                QVERIFY2(!detail.rows.isEmpty(), qPrintable(entry.ReportFile + u".2 gives no detail line on the demo"));
                for (const Band &band : std::as_const(layout->bands)) {
                    for (const ReportObject &object : band.objects) {
                        if (object.name.startsWith(QLatin1String("DetailTitle")))
                            QVERIFY2(printed.contains(object.text), qPrintable(entry.ReportFile + u" prints no detail line"));
                    }
                }
            }
            // The lists whose names were seen cut show every value of their rows whole.
            if (entry.ReportFile == QLatin1String("CurrentInventory.frf") && !totalsOnly) {
                TextMeasure measure;
                for (const RenderedPage &page : renderer.pages()) {
                    for (const PrintedBand &band : page.bands) {
                        // A band is a half-open range, first to last, of the page's items. For a
                        // band that is no data band the loop starts at its end and so does not
                        // run: headings may wrap, values may not.
                        for (int i = band.isData() ? band.first : band.last; i < band.last; ++i) {
                            // Items that are not text, such as rules and boxes, give a null
                            // pointer here and pass.
                            const auto *cell = std::get_if<TextPrimitive>(&page.items.at(i));
                            double lineHeight = 0;
                            // The text is measured again in its own font against the width of its
                            // cell; more than one line means the value did not fit where it was
                            // printed.
                            QVERIFY2(!cell || measure.lines(cell->text, cell->font, cell->rect.width(), &lineHeight).size() <= 1,
                                     qPrintable(entry.ReportFile + u": " + cell->text + u" is cut"));
                        }
                    }
                }
            }
            if (m_ownLayouts.contains(entry.ReportFile)) {
                // With rows asked for at least one has to be recognised as such; with totals only
                // none may be left, and the grand total has to be there.
                const int printedRows = int(ReportRows(renderer.pages()).size());
                QVERIFY2(totalsOnly ? printedRows == 0 : printedRows > 0, qPrintable(entry.ReportFile + u": rows printed"));
                if (totalsOnly)
                    QVERIFY2(printed.contains(QStringLiteral("Grand Total")), qPrintable(entry.ReportFile + u": no totals"));
            }
        }
    }

    // The engine's own PDF writer draws every report's first page as Qt's engine does, and the
    // text of every page reads the same, in the files reportEntries wrote (run it first: a
    // report it did not write is not compared). Poppler's tools read all the reports' files in
    // one run of each (a tool's start costs more than a report's pages); should that run fail,
    // each report's files are read on their own, which names the one poppler cannot read.
    void pdfsOfEveryReport()
    {
        // reportEntries writes the files under the same condition, so without the tools there is
        // nothing to read either.
        if (!pdfpages::toolsInstalled())
            QSKIP("pdftoppm and pdftotext (poppler-utils) are not installed");
        if (m_written.isEmpty())
            QSKIP("no report's PDFs: they are written by reportEntries");
        // The differences are gathered and reported together at the end, so one run names every
        // report concerned.
        QStringList faults;
        // Both ways of reading, united and report by report, end in this comparison: the picture
        // of the first page and the words of all pages. A negative pixel count is a fault too.
        const auto compare = [&](const WrittenReport &written, const QImage &ours, const QImage &theirs, const QStringList &ourWords,
                                 const QStringList &theirWords) {
            const pdfpages::Difference d = pdfpages::difference(ours, theirs);
            // A few pixels where the rasteriser's rounding of a stroke's edge falls the other way.
            if (d.pixels < 0 || d.pixels > 6)
                faults << QStringLiteral("%1 page 1: %2 pixels differ from Qt's engine's PDF").arg(written.report).arg(d.pixels);
            if (ourWords != theirWords)
                faults << written.report + QStringLiteral(": the PDFs' words");
        };
        QTemporaryDir dir;
        const QString direct = dir.filePath(QStringLiteral("direct.pdf"));
        const QString qt = dir.filePath(QStringLiteral("qt.pdf"));
        QStringList directFiles;
        QStringList qtFiles;
        int pages = 0;
        for (const WrittenReport &written : std::as_const(m_written)) {
            directFiles << written.direct;
            qtFiles << written.qt;
            pages += written.pages;
        }
        QList<QStringList> ourWords;
        QList<QStringList> theirWords;
        // The chain stops at the first step that fails, which leaves both word lists empty. They
        // then do not match the expected number of pages, and the slower way below takes over.
        if (pdfpages::uniteInstalled() && pdfpages::unite(directFiles, direct) && pdfpages::unite(qtFiles, qt)) {
            ourWords = pdfpages::pageWords(direct);
            theirWords = pdfpages::pageWords(qt);
        }
        // Every report is found by counting pages from the start, so both files must have exactly
        // the expected number. One page missing early on would set each later report beside its
        // neighbour's pages.
        bool united = ourWords.size() == pages && theirWords.size() == pages;
        // The pages are drawn a few dozen at a time: all of them at once would hold hundreds of
        // megabytes of images.
        for (qsizetype report = 0, first = 0; united && report < m_written.size();) {
            // Pages count from 0 here. A chunk is made of whole reports, added until it holds 32
            // pages or more: reports of 10, 15 and 12 pages give 10, 25, 37, and the chunk ends
            // there with 37.
            const qsizetype chunk = first;
            qsizetype last = report;
            qsizetype end = first;
            while (last < m_written.size() && end - chunk < 32)
                end += m_written.at(last++).pages;
            // The tool counts pages from 1 and includes the last one, so the half-open range 0 to
            // 37 is asked for as 1 to 37.
            const QList<QImage> ours = pdfpages::pageImages(direct, 100, int(chunk) + 1, int(end));
            const QList<QImage> theirs = pdfpages::pageImages(qt, 100, int(chunk) + 1, int(end));
            // Too few pictures in either list end the united way at once, before any of them is
            // reached by its position.
            united = ours.size() == end - chunk && theirs.size() == end - chunk;
            for (; united && report < last; ++report) {
                const WrittenReport &written = m_written.at(report);
                QStringList mine;
                QStringList others;
                // The words of all the report's pages are put together, while of the pictures only
                // the first page's is compared.
                for (qsizetype page = first; page < first + written.pages; ++page) {
                    mine << ourWords.at(page);
                    others << theirWords.at(page);
                }
                // A report without pages has no picture at this position; what stands there
                // belongs to the next report or lies past the end of the list.
                if (written.pages < 1)
                    faults << written.report + QStringLiteral(": pages of the PDFs");
                else
                    compare(written, ours.at(first - chunk), theirs.at(first - chunk), mine, others);
                // This runs on through the chunks. After the last report of one it equals end, the
                // start of the next.
                first += written.pages;
            }
        }
        if (!united) {
            // What the united way found before it broke off is dropped, since every report is
            // compared again here and would otherwise be named twice.
            faults.clear();
            for (const WrittenReport &written : std::as_const(m_written)) {
                // No last page is given, so all pages are drawn and their numbers can be compared;
                // the united way had settled that with its count.
                const QList<QImage> mine = pdfpages::pageImages(written.direct, 100, 1);
                const QList<QImage> others = pdfpages::pageImages(written.qt, 100, 1);
                if (mine.isEmpty() || mine.size() != others.size())
                    faults << written.report + QStringLiteral(": pages of the PDFs");
                else
                    compare(written, mine.first(), others.first(), pdfpages::words(written.direct), pdfpages::words(written.qt));
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // Figures of the reports on a small fixture of their own: two vendors (one with a region of
    // two offices and an office outside it) at an auction of 7 January 2030, vehicles in a
    // network and a non-network yard, 1st and 3rd parties, keys, no ACV, and vehicles stored
    // 29 to 90 days; New Year's Day is a holiday.
    void figuresOnAFixture_data()
    {
        // A row names the report, the answers given to it, the columns to look at and their
        // values: cells parted by commas, rows by " | ". The rows' order is part of what is
        // expected.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("expected");
        const QStringList day{"start_date=07-JAN-2030", "end_date=07-JAN-2030", "predicate={all}"};
        // Mutual's two sales, 1,000 and 600, make 1,600 of an ACV of 3,000: a rate of 53.3 and an
        // average of 800. Fleet has no ACV, and its West office no sale; both rate and average
        // then read 0 instead of failing on a division by zero.
        QTest::newRow("recovery rate and average sale per office") << "InsuranceCosRecoveryRates.frf" << day
            << "office_name,sold,sale_total,acv_total,recovery_rate,average_sale"
            << "FXB North,1,500,0,0,500 | FXB West,0,0,0,0,0 | FXA Main,2,1600,3000,53.3,800";
        QTest::newRow("sales per vendor") << "StatisticalReportForInsurance.frf" << day
            << "office_name,offered,sold,sale_total" << "FXB North,1,1,500 | FXB West,1,0,0 | FXA Main,2,2,1600";
        // The vendor sold one vehicle of each party, so each code alone gives 1 and both together
        // 2. A filter that is ignored would show 2 in all three rows.
        for (const char *parties : {"0", "1", "0,1"})
            QTest::newRow(qPrintable(QStringLiteral("parties %1").arg(QLatin1String(parties)))) << "SalesAnalysisForVendor.frf"
                << day + QStringList{QStringLiteral("parties=") + QLatin1String(parties), "predicate={fxa}"} << "vendor_name,sold"
                << (qstrcmp(parties, "0,1") == 0 ? "Fixture Mutual,2" : "Fixture Mutual,1");
        QTest::newRow("sales paid out at their sale price") << "PickupPayoutForInsuranceCos.frf" << day
            << "office_name,picked_up,paid_out,paid_out_sales" << "FXA Main,0,2,1600";
        QTest::newRow("loss on sale as the proceeds count it") << "VehiclesWithLOS.frf" << day + QStringList{"predicate={fxa}"}
            << "vendor_name,sold,with_los,los_total" << "Fixture Mutual,2,1,100";
        // What is due is the sale price plus the fees: 500 + 100 = 600 for 900003. The other two
        // have no fee and owe their price alone.
        QTest::newRow("unpaid sales owe every fee") << "CarsSoldButNotPaid.frf" << day << "ctrl_num,sale_amount,fees,amount_due"
            << "900002,1000,0,1000 | 900003,500,100,600 | 900001,600,0,600";
        // Four forms of the vendor choice on the same day. Fleet as a company has 900003 and
        // 900004; its region covers only the office of 900003, and the single office outside the
        // region only 900004. The form with a region therefore has to follow the offices'
        // relationship and not the company.
        QTest::newRow("vendor: all") << "SellersList.frf" << day << "ctrl_num" << "900003 | 900004 | 900001 | 900002";
        QTest::newRow("vendor: one") << "SellersList.frf" << day + QStringList{"predicate={fxb}"} << "ctrl_num" << "900003 | 900004";
        QTest::newRow("vendor: region") << "SellersList.frf" << day + QStringList{"predicate={region}"} << "ctrl_num" << "900003";
        QTest::newRow("vendor: office") << "SellersList.frf" << day + QStringList{"predicate={west}"} << "ctrl_num" << "900004";
        // 0 takes every yard, -11 the ones outside the network and -22 those in it. The two
        // partial lists share no vehicle and together give all four.
        QTest::newRow("yards: all") << "VendorBidReport.frf" << day + QStringList{"yard_id=0"} << "ctrl_num"
                                    << "900003 | 900004 | 900001 | 900002";
        QTest::newRow("yards: non-network") << "VendorBidReport.frf" << day + QStringList{"yard_id=-11"} << "ctrl_num"
                                            << "900003 | 900001";
        QTest::newRow("yards: network") << "VendorBidReport.frf" << day + QStringList{"yard_id=-22"} << "ctrl_num" << "900004 | 900002";
        // The same four vehicles in three orders; sort_order carries a whole list of columns here,
        // as the catalogue's entries do.
        QTest::newRow("results by buyer, sale line, stock") << "AuctionsResults.frf"
            << day + QStringList{"sort_order=AI.code,AB.num,AI.sale_line_name,AI.ctrl_num"} << "ctrl_num"
            << "900002 | 900003 | 900001 | 900004";
        QTest::newRow("results by sale line and run") << "AuctionsResults.frf"
            << day + QStringList{"sort_order=AI.code,AI.sale_line_name,AI.run_number"} << "ctrl_num" << "900001 | 900002 | 900003 | 900004";
        QTest::newRow("results by stock") << "AuctionsResults.frf" << day + QStringList{"sort_order=AI.ctrl_num"} << "ctrl_num"
                                          << "900001 | 900002 | 900003 | 900004";
        const QStringList week{"start_date=01-JAN-2030", "end_date=07-JAN-2030", "predicate={all}"};
        // For this report sort_order also chooses which date has to fall in the week, so the
        // vehicles themselves change: Mutual has one by pickup date, none by call date and two by
        // sale date. The share is that of the vehicles with keys, 1 of 2 being 50.
        QTest::newRow("keys by pickup date") << "VehiclesWithKeys.frf" << week + QStringList{"sort_order=I.pickup_date"}
            << "vendor_name,vehicles,with_keys,keys_share" << "Fixture Fleet,2,1,50 | Fixture Mutual,1,1,100";
        QTest::newRow("keys by call date") << "VehiclesWithKeys.frf" << week + QStringList{"sort_order=I.call_date"}
            << "vendor_name,vehicles,with_keys,keys_share" << "Fixture Fleet,2,1,50";
        QTest::newRow("keys by sale date") << "VehiclesWithKeys.frf" << week + QStringList{"sort_order=I.sale_date"}
            << "vendor_name,vehicles,with_keys,keys_share" << "Fixture Fleet,1,1,100 | Fixture Mutual,2,1,50";
        // "More than" is strict: the vehicle stored exactly 90 days is in the lists for 30 and 60
        // but not in the one for 90, which is empty. No dates are given to this report.
        for (const auto &[days, expected] : {std::pair{30, "900016 | 900015 | 900014 | 900013"}, std::pair{60, "900016 | 900015"},
                                             std::pair{90, ""}})
            QTest::newRow(qPrintable(QStringLiteral("stored more than %1 days").arg(days))) << "CarsStoredMoreThan30Days.frf"
                << QStringList{"predicate={fxb}", QStringLiteral("days=%1").arg(days)} << "ctrl_num" << QString::fromLatin1(expected);
        // 900001 was called in on Monday 31 December, picked up on Friday 4 January and sold on
        // Monday the 7th. In business days that is 3, because New Year's Day does not count, and
        // then 1 over the weekend; the row below has the same vehicle with 4 and 3 calendar days.
        QTest::newRow("cycle in business days") << "TimeCycleReportBusinessDays.frf" << day + QStringList{"predicate={fxa}"}
            << "ctrl_num,call_to_pickup,pickup_to_sale,call_to_sale" << "900001,3,1,4 | 900002,3,11,14";
        QTest::newRow("cycle in calendar days") << "TimeCycleReport.frf" << day + QStringList{"predicate={fxa}"}
            << "ctrl_num,call_to_pickup,pickup_to_sale,call_to_sale" << "900001,4,3,7 | 900002,3,18,21";
    }
    void figuresOnAFixture()
    {
        REQUIRE_TESTDB(*m_demo);
        QFETCH(QString, file);
        QFETCH(QStringList, answers);
        QFETCH(QString, columns);
        QFETCH(QString, expected);
        ServerSql &server = session();
        // The guard stands before loadFixture, which opens the transaction and can fail halfway
        // with it still open.
        const ServerSqlRollback rollback(server);
        QVERIFY(loadFixture(server));
        ResultRows rows;
        QString error;
        QVERIFY2(runOnFixture(server, file, answers, rows, error), qPrintable(error));
        QStringList printed;
        const QStringList wanted = columns.split(u',');
        for (const QVariantList &row : std::as_const(rows.rows)) {
            QStringList cells;
            for (const QString &column : wanted) {
                // The column is found by its name, so a report may give its columns in any order
                // and more of them than the row asks for.
                qsizetype at = -1;
                for (qsizetype i = 0; i < rows.columns.size(); ++i) {
                    if (rows.columns.at(i).name.compare(column, Qt::CaseInsensitive) == 0)
                        at = i;
                }
                QVERIFY2(at >= 0, qPrintable(column));
                const QVariant cell = row.at(at);
                // Numbers are brought to one form, so that 500.00 and 500 or 53.30 and 53.3
                // compare equal. Anything that does not convert, an empty cell among it, is taken
                // as text.
                bool number = false;
                const double value = cell.toString().toDouble(&number);
                cells << (number ? QString::number(value, 'g', 12) : cell.toString());
            }
            printed << cells.join(u',');
        }
        QCOMPARE(printed.join(QStringLiteral(" | ")), expected);
    }

    // What the fixture's reports print in their totals and which rows a day or an order keeps,
    // with a change to the fixture first. Totals: the group footers' and the summary's figures
    // of the named columns, a footer per "|". Rows: the rows' values of the named columns.
    void totalsAndDaysOnAFixture_data()
    {
        // setup holds statements run before the report, one to a line. check begins with "totals:"
        // or "rows:", which chooses between the layout's printed footers and the query's own rows,
        // and goes on with the names of the columns.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("expected");
        const QStringList day{"start_date=07-JAN-2030", "end_date=07-JAN-2030", "predicate={all}"};
        // 900001 took 4 days from call to pickup, 900002 now 2.
        QTest::newRow("cycle time averages its days") << "TimeCycleReport.frf" << day + QStringList{"predicate={fxa}"}
            << "UPDATE pl_inventory SET pickup_date = timestamp '2029-12-19 15:00' WHERE ctrl_num = 900002"
            << "totals:CallToPickup,PickupToSale,CallToSale" << "3.0,11.0,14.0 | 3.0,11.0,14.0";
        // No change to the fixture: the means of the business days of two vehicles, (3 + 3) / 2,
        // (1 + 11) / 2 and (4 + 14) / 2. The figures come twice because the only vendor's footer
        // is followed by the summary.
        QTest::newRow("cycle time in business days") << "TimeCycleReportBusinessDays.frf" << day + QStringList{"predicate={fxa}"}
            << "" << "totals:CallToPickup,PickupToSale,CallToSale" << "3.0,6.0,9.0 | 3.0,6.0,9.0";
        // Fleet: 500 of an ACV of 1,000 in one sale; Mutual: 1,600 of 3,000 in two; together
        // 2,100 of 4,000 in three, not the sum or the mean of the two rates.
        QTest::newRow("recovery and average sale of two vendors") << "InsuranceCosRecoveryRates.frf" << day
            << "UPDATE pl_inventory SET acv = 1000.00 WHERE ctrl_num = 900003" << "totals:AverageSale,RecoveryRate"
            << "500.00,50.0 | 800.00,53.3 | 700.00,52.5";
        // Three sales worth 2,100 make an average of 700. The day has one auction, so its footer
        // and the summary agree.
        QTest::newRow("sale results by auction") << "AuctionSalesResults.frf" << day << "" << "totals:AverageSale"
            << "700.00 | 700.00";
        // Days from pickup to the sale: Mutual 3 and 18, Fleet 4; on average 25 / 3.
        QTest::newRow("sales analysis averages its days") << "SalesAnalysisForVendor.frf" << day + QStringList{"parties=0,1"} << ""
            << "totals:AverageDays,AverageSale" << "8.3,700.00";
        // One call of a vendor, reached after 2 hours and cleared 1 hour later, and one without a
        // vendor, with 4 and 3 hours. Each forms a group of its own, and the summary is the mean
        // of the two calls: 3.0 and 2.0.
        QTest::newRow("tow calls of all vendors with their averages") << "TowCallEfficiencyReport.frf"
            << QStringList{"start_date=03-JAN-2030", "end_date=03-JAN-2030", "predicate={all}"}
            << "INSERT INTO pl_tow_call (pool_id, vendor_id, received_date) SELECT P.id, C.id, timestamp '2030-01-03 08:00' "
               "FROM pl_pool P, pl_company C WHERE P.code = 'DEMO' AND C.code = 'FXA' AND C.is_vendor = 1;\n"
               "INSERT INTO pl_tow_call (pool_id, vendor_id, received_date) SELECT P.id, NULL, timestamp '2030-01-03 09:00' "
               "FROM pl_pool P WHERE P.code = 'DEMO';\n"
               "INSERT INTO pl_tow_call_details (tow_call_id, arrived_date, cleared_date) SELECT T.id, "
               "T.received_date + CASE WHEN T.vendor_id IS NULL THEN interval '4 hours' ELSE interval '2 hours' END, "
               "T.received_date + CASE WHEN T.vendor_id IS NULL THEN interval '7 hours' ELSE interval '3 hours' END "
               "FROM pl_tow_call T WHERE T.received_date IN (timestamp '2030-01-03 08:00', timestamp '2030-01-03 09:00')"
            << "totals:HoursToArrive,HoursToClear" << "2.0,1.0 | 4.0,3.0 | 3.0,2.0";
        // The only call of the day has no vendor, so with one vendor chosen no row may be left.
        // The row expects an empty text, which is what no rows at all give.
        QTest::newRow("tow calls of one vendor") << "TowCallEfficiencyReport.frf"
            << QStringList{"start_date=03-JAN-2030", "end_date=03-JAN-2030", "predicate={fxa}"}
            << "INSERT INTO pl_tow_call (pool_id, vendor_id, received_date) SELECT P.id, NULL, timestamp '2030-01-03 09:00' "
               "FROM pl_pool P WHERE P.code = 'DEMO';\n"
               "INSERT INTO pl_tow_call_details (tow_call_id) SELECT T.id FROM pl_tow_call T "
               "WHERE T.received_date = timestamp '2030-01-03 09:00'"
            << "rows:vendor_name" << "";
        // A second auction of the day: in stock number order each auction's vehicles stay together.
        QTest::newRow("results by stock, auction by auction") << "AuctionsResults.frf"
            << day + QStringList{"sort_order=AI.ctrl_num"}
            << "INSERT INTO pl_auction (pool_id, code, the_date, type, auction_is_ready, location_id) "
               "SELECT id, 'FIX-300107-B', timestamp '2030-01-07 14:00', 'Regular', 1, 0 FROM pl_pool WHERE code = 'DEMO';\n"
               "UPDATE pl_auction_inventory AI SET auction_id = (SELECT id FROM pl_auction WHERE code = 'FIX-300107-B') "
               "FROM pl_inventory I WHERE I.id = AI.inventory_id AND I.ctrl_num = 900002"
            << "rows:auction_code,ctrl_num"
            << "FIX-300107,900001 | FIX-300107,900003 | FIX-300107,900004 | FIX-300107-B,900002";
        // A declined IF keeps the buyer fee of its bid (75.00 on 900004): no buyer owes it, and no
        // fee total counts it; 900003's 50.00 is the day's only buyer fee.
        const QString declined = QStringLiteral("UPDATE pl_auction_inventory AI SET buyer_fee = 75.00, misc_fee = 5.00, willcall = 'Yes', "
                                                "willcall_choice = 'Declined' FROM pl_inventory I WHERE I.id = AI.inventory_id "
                                                "AND I.ctrl_num = 900004");
        // The 75.00 of the declined vehicle would make this 125.00. Auction footer and summary
        // both have to leave it out.
        QTest::newRow("auction results: no fee of a declined IF") << "AuctionsResults.frf"
            << day + QStringList{"sort_order=AI.ctrl_num"} << declined << "totals:BuyerFee" << "50.00 | 50.00";
        // This list prints three levels of footers for the day, and each of them has to leave the
        // fee out.
        QTest::newRow("auditors clerks list: no fee of a declined IF") << "CarsForAuctionsWithResults.frf" << day << declined
            << "totals:BuyerFee" << "50.00 | 50.00 | 50.00";
        // The declined vehicle keeps its place in the list; only its two fees are blank, like
        // those of the vehicles that have none.
        QTest::newRow("corporate sale details: no fee of a declined IF") << "CorporateSaleDetails.frf" << day << declined
            << "rows:ctrl_num,buyer_fee,misc_fee" << "900003,50, | 900004,, | 900002,, | 900001,,";
        // Two auctions of the day, each with a Lane A and the first with a Lane B: the clerk's
        // list keeps each auction whole (its lanes in order) and can list one auction alone.
        const QString twoAuctions = QStringLiteral(
            "INSERT INTO pl_auction (pool_id, code, the_date, type, auction_is_ready, location_id) "
            "SELECT id, 'FIX-300107-B', timestamp '2030-01-07 14:00', 'Regular', 1, 0 FROM pl_pool WHERE code = 'DEMO';\n"
            "INSERT INTO pl_sale_line (pool_id, name, sale_line_prefix) SELECT id, v.name, v.prefix FROM pl_pool, "
            "(VALUES ('Fix Lane A', 'A'), ('Fix Lane B', 'B')) v (name, prefix) WHERE code = 'DEMO';\n"
            "UPDATE pl_auction_inventory AI SET sale_line_id = (SELECT id FROM pl_sale_line WHERE name = CASE WHEN I.ctrl_num = 900004 "
            "THEN 'Fix Lane B' ELSE 'Fix Lane A' END), auction_id = CASE WHEN I.ctrl_num = 900002 THEN (SELECT id FROM pl_auction "
            "WHERE code = 'FIX-300107-B') ELSE AI.auction_id END FROM pl_inventory I WHERE I.id = AI.inventory_id "
            "AND I.ctrl_num BETWEEN 900001 AND 900004");
        // 900002 has moved to the second auction and stands in a Lane A as 900001 and 900003 do.
        // Sorting by lane before auction would put it between the first auction's vehicles.
        QTest::newRow("clerk's list: the day's auctions apart") << "CarsForNextAuction.frf" << day << twoAuctions
            << "rows:auction_code,sale_line_name,ctrl_num"
            << "FIX-300107,Fix Lane A,900001 | FIX-300107,Fix Lane A,900003 | FIX-300107,Fix Lane B,900004 | "
               "FIX-300107-B,Fix Lane A,900002";
        // {auction-b} can be turned into an id because runOnFixture looks its names up after the
        // setup has added the auction.
        QTest::newRow("clerk's list: one auction of the day") << "CarsForNextAuction.frf"
            << day + QStringList{"auction_id={auction-b}"} << twoAuctions << "rows:auction_code,sale_line_name,ctrl_num"
            << "FIX-300107-B,Fix Lane A,900002";
        // The other lists of the sale day: the same day's auctions one after the other, whether
        // they walk the lanes or the yard; those a sale is run from list the one auction chosen.
        for (const char *file : {"AuctioneerList.frf", "SalesFlyer.frf", "BidCardsForNextAuction.frf", "TitlePickUpLog.frf",
                                 "ChargesVerification.frf", "MoveCarsToSaleLine.frf"}) {
            // The same four vehicles and the same two auctions for each list; only the auction and
            // the stock number are compared, since the lists differ in their other columns.
            QTest::newRow(qPrintable(QStringLiteral("%1: the day's auctions apart").arg(QLatin1String(file))))
                << file << day << twoAuctions << "rows:auction_code,ctrl_num"
                << "FIX-300107,900001 | FIX-300107,900003 | FIX-300107,900004 | FIX-300107-B,900002";
        }
        // The day stays as it was and only auction_id is added, so the three vehicles of the other
        // auction have to go by that answer alone.
        for (const char *file : {"AuctioneerList.frf", "SalesFlyer.frf", "BidCardsForNextAuction.frf"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1: one auction of the day").arg(QLatin1String(file))))
                << file << day + QStringList{"auction_id={auction-b}"} << twoAuctions << "rows:auction_code,ctrl_num"
                << "FIX-300107-B,900002";
        }
        // Paid by its buyer on 8 January, by its vendor on the 9th: owed until then.
        const QString paidLater = QStringLiteral("UPDATE pl_inventory SET paid_date = timestamp '2030-01-08 11:00', "
                                                 "vendor_paid_date = timestamp '2030-01-09 11:00' WHERE ctrl_num = 900003");
        // The report day is the start date. A payment counts from its own day on: the buyer pays
        // at 11:00 on the 8th and is no longer listed that day, while the vendor is still owed
        // then and drops out on the 9th. The name day hides the list of answers above inside this
        // loop.
        for (const auto &[day, buyerOwes, vendorOwed] : {std::tuple{"07-JAN-2030", "900003", "900003"},
                                                        std::tuple{"08-JAN-2030", "", "900003"},
                                                        std::tuple{"09-JAN-2030", "", ""}}) {
            QTest::newRow(qPrintable(QStringLiteral("receivable from buyers on %1").arg(QLatin1String(day))))
                << "ReceivableFromBuyers.frf" << QStringList{QStringLiteral("start_date=") + QLatin1String(day), "yard_id=0"}
                << paidLater << "rows:ctrl_num" << QString::fromLatin1(buyerOwes);
            // 900003 belongs to Fleet, so that vendor is asked for here; the report for buyers is
            // given no vendor at all.
            QTest::newRow(qPrintable(QStringLiteral("payable to vendors on %1").arg(QLatin1String(day))))
                << "PayableReport.frf"
                << QStringList{QStringLiteral("start_date=") + QLatin1String(day), "yard_id=0", "predicate={fxb}"}
                << paidLater << "rows:ctrl_num" << QString::fromLatin1(vendorOwed);
        }
    }
    void totalsAndDaysOnAFixture()
    {
        REQUIRE_TESTDB(*m_demo);
        QFETCH(QString, file);
        QFETCH(QStringList, answers);
        QFETCH(QString, setup);
        QFETCH(QString, check);
        QFETCH(QString, expected);
        ServerSql &server = session();
        const ServerSqlRollback rollback(server);
        QVERIFY(loadFixture(server));
        // The setup is cut at its line breaks, so a statement must not contain one; the long ones
        // above are glued from literals without any. This happens before runOnFixture takes on the
        // clerk's role, which would not be the place to change the fixture.
        for (const QString &statement : setup.split(u'\n', Qt::SkipEmptyParts))
            server.exec(statement.endsWith(u';') ? statement.chopped(1) : statement);
        ResultRows rows;
        QString error;
        QVERIFY2(runOnFixture(server, file, answers, rows, error), qPrintable(error));
        // What follows the colon, as a list of column names; the word before it is tested next.
        const QStringList columns = check.section(u':', 1).split(u',');
        QStringList printed;
        if (check.startsWith(QLatin1String("rows:"))) {
            // The fixture's vehicles only: the demo's own are owed on any later day as well.
            const qsizetype stock = columnOf(rows, QStringLiteral("ctrl_num"));
            for (const QVariantList &row : std::as_const(rows.rows)) {
                // The fixture numbers its vehicles from 900001, so anything below 900000 is the
                // demo's own. A report without a stock number, as in the rows for tow calls, keeps
                // all its rows.
                if (stock >= 0 && row.at(stock).toLongLong() < 900000)
                    continue;
                QStringList cells;
                for (const QString &column : columns) {
                    const qsizetype at = columnOf(rows, column);
                    QVERIFY2(at >= 0, qPrintable(column));
                    cells << row.at(at).toString();
                }
                printed << cells.join(u',');
            }
            QCOMPARE(printed.join(QStringLiteral(" | ")), expected);
            return;
        }
        // The totals as the layout prints them when only the totals are asked for.
        LayoutReader reader;
        std::optional<Layout> layout = reader.read(QDir(QStringLiteral(ZELTO_SHARED_LAYOUTS)).filePath(file));
        QVERIFY2(layout, qPrintable(reader.errorString()));
        QStringList names;
        for (const ColumnDesc &column : rows.columns)
            names << column.name;
        // All rows go in here, unlike in reportEntries, since sums over a part of them would be
        // wrong.
        ReportRenderer renderer(*layout);
        renderer.setDataSet(QStringLiteral("Master"), std::make_shared<TableRowSource>(names, rows.rows));
        renderer.setVariable(QStringLiteral("TOTALS_ONLY"), QStringLiteral("'1'"));
        QVERIFY2(renderer.render(), qPrintable(renderer.errorString()));
        for (const RenderedPage &page : renderer.pages()) {
            for (const PrintedBand &band : page.bands) {
                // Only group footers and the summary are read. They come in the order printed, so
                // the summary's figures stand last.
                if (band.type != Band::Type::GroupFooter && band.type != Band::Type::Summary)
                    continue;
                QStringList figures;
                // The outer loop runs over the names asked for, which fixes the order of the
                // figures whatever the order of the cells in the band. A cell belongs to a name
                // when its object ends in Total and that name; what stands before that may differ
                // from footer to footer.
                for (const QString &column : columns) {
                    for (const PrintedCell &cell : band.cells) {
                        if (cell.object.endsWith(QStringLiteral("Total") + column))
                            figures << cell.text;
                    }
                }
                printed << figures.join(u',');
            }
        }
        QCOMPARE(printed.join(QStringLiteral(" | ")), expected);
    }

    // Business and calendar days: weekends and the pool's holidays are no business days.
    void businessDays_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("business");
        QTest::addColumn<int>("calendar");
        // The first day is not counted and the last one is: from Friday to Monday that is Monday
        // alone, or 3 calendar days. The clock does not matter, for from 15:00 to 09:00 is less
        // than three full days.
        QTest::newRow("Friday to Monday") << "2030-01-04 15:00" << "2030-01-07 09:00" << 1 << 3;
        QTest::newRow("over New Year's Day") << "2029-12-31 09:00" << "2030-01-02 09:00" << 1 << 2;
        QTest::newRow("the same day") << "2030-01-07 09:00" << "2030-01-07 17:00" << 0 << 0;
        // Going back in time gives the same numbers with a minus sign, so the functions can be
        // used without sorting the two days first.
        QTest::newRow("backwards") << "2030-01-07 09:00" << "2030-01-04 09:00" << -1 << -3;
        QTest::newRow("a full week") << "2030-01-07 09:00" << "2030-01-14 09:00" << 5 << 7;
    }
    void businessDays()
    {
        REQUIRE_TESTDB(*m_demo);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, business);
        QFETCH(int, calendar);
        ServerSql &server = session();
        const ServerSqlRollback rollback(server);
        QVERIFY(loadFixture(server));
        beginSessionInTransaction(server);
        ParamList params;
        // The days are bound as text and cast in the SQL, where each is used twice.
        params.add(QStringLiteral("from_day"), from);
        params.add(QStringLiteral("to_day"), to);
        ResultRows rows;
        try {
            // Business days need the pool, because each pool has holidays of its own; calendar
            // days depend on nothing but the two dates.
            rows = server.query(QStringLiteral("SELECT pl_business_days(P.id, cast(:from_day as timestamp), cast(:to_day as timestamp)), "
                                               "pl_calendar_days(cast(:from_day as timestamp), cast(:to_day as timestamp)) "
                                               "FROM pl_pool P WHERE P.code = 'DEMO'"), params);
        } catch (const ZException &error) {
            QFAIL(qPrintable(error.message()));
        }
        server.exec(QStringLiteral("ROLLBACK"));
        QCOMPARE(rows.rows.value(0).value(0).toInt(), business);
        QCOMPARE(rows.rows.value(0).value(1).toInt(), calendar);
    }

    // The vendor choice as report SQL reads it: the offices of each of the dialog's forms, none
    // for any other text.
    void officesOfThePredicate_data()
    {
        // Both columns hold SQL: the predicate is an expression that yields the dialog's text, put
        // as it stands into the call, and expected is a full query that counts the offices in
        // another way.
        QTest::addColumn<QString>("predicate");
        QTest::addColumn<QString>("expected");
        const QString domain = QStringLiteral("(SELECT vendor_domain_id FROM pl_pool WHERE code = 'DEMO')");
        const QString company = QStringLiteral("(SELECT id FROM pl_company WHERE code = 'CSI' AND is_vendor = 1)");
        QTest::newRow("all vendors") << "'select id from pl_orgbox where type=1 and company_id in (select id from pl_company "
                                        "where domain_id=' || " + domain + " || ' and is_vendor=1) '"
                                     << "SELECT count(*) FROM pl_orgbox O JOIN pl_company C ON C.id = O.company_id WHERE O.type = 1 "
                                        "AND C.is_vendor = 1 AND C.domain_id = " + domain;
        QTest::newRow("one vendor") << "'select id from pl_orgbox where type=1 and company_id=' || " + company + " || ' '"
                                    << "SELECT count(*) FROM pl_orgbox WHERE type = 1 AND company_id = " + company;
        // A blank and an id, the form of a single office; the smallest id serves because any
        // existing office will do.
        QTest::newRow("one office") << "' ' || (SELECT min(id) FROM pl_orgbox WHERE type = 1)" << "SELECT 1";
        QTest::newRow("another text") << "'select id from pl_orgbox'" << "SELECT 0";
        // A known form with something added is a text like any other: it is not read up to the
        // part that fits, and no office comes back.
        QTest::newRow("a form with more behind it")
            << "'select id from pl_orgbox where type=1 and company_id=1 or 1=1'" << "SELECT 0";
    }
    void officesOfThePredicate()
    {
        REQUIRE_TESTDB(*m_demo);
        QFETCH(QString, predicate);
        QFETCH(QString, expected);
        // The function is called over the test's own connection, not in the clerk's session; what
        // is tested is how it reads the text.
        const int offices = m_demo->value(QStringLiteral("SELECT count(*) FROM pl_report_offices(%1)").arg(predicate)).toInt();
        QCOMPARE(offices, m_demo->value(expected).toInt());
        // Two counts of zero would agree without proving anything if the demo lacked the vendor.
        // So zero is allowed only for the rows whose query is "SELECT 0".
        QVERIFY(m_demo->value(expected).toInt() > 0 || expected.endsWith(QLatin1String(" 0")));
    }

    // Each partner file's query as the demo clerk's session with its entry's default dates: rows
    // on the demo, and every record of a fixed-record file as long as its layout.
    void partnerFileQueries_data()
    {
        // nextAuction chooses the period: the day of the next auction for the files sent before a
        // sale, all of last month for the others.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("nextAuction");
        QTest::addColumn<int>("recordLength"); // 0: not a fixed record
        QTest::newRow("carfax") << CarfaxQuery() << false << 0;
        QTest::newRow("aspa") << AspaQuery() << false << 0;
        QTest::newRow("nicb") << NicbDataQuery() << true << 529;
        QTest::newRow("nicb ids") << NicbIdQuery() << true << 0;
        QTest::newRow("iso") << IsoQuery() << false << 620;
        QTest::newRow("wholesale") << WholesaleQuery() << false << 445;
    }
    void partnerFileQueries()
    {
        REQUIRE_TESTDB(*m_demo);
        QFETCH(QString, sql);
        QFETCH(bool, nextAuction);
        QFETCH(int, recordLength);
        const int pool = m_demo->value(QStringLiteral("SELECT id FROM pl_pool WHERE code = 'DEMO'")).toInt();
        const QDate today = QDate::currentDate();
        const QDate next = m_demo->value(QStringLiteral("SELECT next_auction_date::date FROM pl_pool WHERE code = 'DEMO'")).toDate();
        // For a file about the next auction both ends are the same day; otherwise they are the
        // first and last day of the month before today, so the demo needs sales in that month.
        const QDate start = nextAuction ? next : PreviousMonthFirst(today);
        const QDate end = nextAuction ? next : PreviousMonthLast(today);
        const auto text = [](const QDate &date) { return QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy")).toUpper(); };
        ServerSql &server = session();
        const ServerSqlRollback rollback(server);
        beginSession(server);
        ResultRows rows;
        try {
            rows = server.query(sql, PartnerFileParams(pool, text(start), text(end)));
        } catch (const ZException &error) {
            QFAIL(qPrintable(error.message()));
        }
        server.exec(QStringLiteral("ROLLBACK"));
        QVERIFY(!rows.rows.isEmpty());
        for (const QVariantList &row : std::as_const(rows.rows)) {
            // A file without a fixed record has nothing to measure, so the loop ends at its first
            // row; that there are rows was tested above.
            if (!recordLength)
                break;
            // The cells are joined as the file would have them, without separators. A null adds
            // nothing, so a field that should have been filled with blanks makes the record too
            // short.
            QString record;
            for (const QVariant &cell : row)
                record += cell.toString();
            QCOMPARE(record.size(), recordLength);
            // A line break inside a field leaves the length right and would still split the record
            // in two when the file is read.
            QVERIFY(!record.contains(u'\n') && !record.contains(u'\r'));
        }
    }

    // The parties' fields of the ISO and wholesale records, made once per party: a dismantler's
    // vehicle carries its buyer's address, licence and stock number, another buyer's blanks; a
    // vehicle without a vendor office is still listed, its sold-by fields and insurer code blank.
    void partnerRecordsOfTheirParties()
    {
        REQUIRE_TESTDB(*m_demo);
        // A field as the record has it: trimmed, in capitals, filled with blanks up to its width
        // and, through the last argument, cut when it is longer.
        const auto fixed = [](const QVariant &value, int width) { return value.toString().trimmed().toUpper().leftJustified(width, u' ', true); };
        // The month is half open, from the first of last month up to but not including the first
        // of this one, so a sale late on the last evening is still in it. The company type is
        // joined loosely, since a buyer may have none.
        const QString soldLastMonth = QStringLiteral(
            "FROM pl_inventory I JOIN pl_orgbox B ON B.id = I.buyer_id JOIN pl_company BC ON BC.id = B.company_id "
            "LEFT JOIN pl_company_type T ON T.id = BC.company_type_id WHERE I.pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMO') "
            "AND I.sale_date >= date_trunc('month', current_date) - interval '1 month' AND I.sale_date < date_trunc('month', current_date) "
            "AND I.closed_date IS NULL");
        ServerSql &server = session();
        const ServerSqlRollback rollback(server);
        server.exec(QStringLiteral("BEGIN"));
        // DISTINCT ON keeps the vehicle with the lowest id of each kind. As dismantler is 0 or 1
        // and comes first in the order, row 0 is the other buyer's vehicle and row 1 the
        // dismantler's. Two rows are needed; a demo month with only one kind fails on the next
        // check.
        const ResultRows cars = server.query(
            QStringLiteral("SELECT DISTINCT ON (dismantler) I.id, I.ctrl_num, coalesce(T.name ILIKE 'Dismantler%', false)::int AS dismantler, BC.address, "
                           "BC.city, BC.state, BC.salvage_license ") + soldLastMonth + QStringLiteral(" ORDER BY dismantler, I.id"),
            ParamList());
        QCOMPARE(cars.rows.size(), 2);
        // The dismantler's vehicle loses its vendor office.
        const qint64 dismantled = cars.value(1, QStringLiteral("id")).toLongLong();
        // Written while the owner's rights still hold, before the session begins, and undone with
        // the rollback at the end.
        server.exec(QStringLiteral("UPDATE pl_inventory SET filing_id = NULL WHERE id = %1").arg(dismantled));
        beginSessionInTransaction(server);
        for (int car = 0; car < 2; ++car) {
            // Each vehicle plays two parts: the dismantler's shows the filled buyer fields and the
            // blank vendor ones, the other the reverse. One flag therefore decides every expected
            // value below.
            const bool dismantler = cars.value(car, QStringLiteral("dismantler")).toInt() != 0;
            ParamList params;
            params.add(QStringLiteral("id"), cars.value(car, QStringLiteral("id")).toLongLong());
            const ResultRows iso = server.query(QStringLiteral("SELECT vehdisp, dismloc, dismlic, disstk, inscode FROM v_pl_iso_salvage "
                                                               "WHERE id = cast(:id as integer)"), params);
            const ResultRows wholesale = server.query(
                QStringLiteral("SELECT concat(txtsldbynm, txtsldbydl, txtsldbyadd, txtsldbycty, txtsldbyst, txtsldbyzpc) AS sold_by "
                               "FROM vw_pl_wholesale WHERE id = cast(:id as integer)"), params);
            QCOMPARE(iso.rows.size(), 1);
            QCOMPARE(wholesale.rows.size(), 1);
            // Address, city and state share one field of 35 characters, parted by blanks; what
            // does not fit is cut by fixed.
            const QString place = QStringList{cars.value(car, QStringLiteral("address")).toString(),
                                              cars.value(car, QStringLiteral("city")).toString(),
                                              cars.value(car, QStringLiteral("state")).toString()}.join(u' ');
            QCOMPARE(iso.value(0, QStringLiteral("vehdisp")).toString(), dismantler ? QStringLiteral("DM") : QStringLiteral("RB"));
            // For the other buyer the field is not null or empty but blanks at full width, or
            // everything behind it in the record would move.
            QCOMPARE(iso.value(0, QStringLiteral("dismloc")).toString(), dismantler ? fixed(place, 35) : QString(35, u' '));
            QCOMPARE(iso.value(0, QStringLiteral("dismlic")).toString(),
                     dismantler ? fixed(cars.value(car, QStringLiteral("salvage_license")), 20) : QString(20, u' '));
            QCOMPARE(iso.value(0, QStringLiteral("disstk")).toString(),
                     dismantler ? fixed(cars.value(car, QStringLiteral("ctrl_num")), 10) : QString(10, u' '));
            // Only the dismantler's vehicle lost its vendor office.
            if (dismantler)
                QCOMPARE(iso.value(0, QStringLiteral("inscode")).toString(), QString(5, u' '));
            // The seller's fields are blank exactly for the vehicle that lost its vendor office.
            QCOMPARE(wholesale.value(0, QStringLiteral("sold_by")).toString().trimmed().isEmpty(), dismantler);
            // Blank or filled, the six fields keep their widths, 116 characters in all.
            QCOMPARE(wholesale.value(0, QStringLiteral("sold_by")).toString().size(), 35 + 15 + 35 + 20 + 2 + 9);
        }
        server.exec(QStringLiteral("ROLLBACK"));
    }

    // A vehicle sold without a buyer on file is still in the salvage and wholesale files (and so
    // among the vehicles the NICB export marks), its buyer fields blank and its record full length.
    void partnerFilesListAVehicleWithoutBuyer()
    {
        REQUIRE_TESTDB(*m_demo);
        const int pool = m_demo->value(QStringLiteral("SELECT id FROM pl_pool WHERE code = 'DEMO'")).toInt();
        const QDate today = QDate::currentDate();
        const auto text = [](const QDate &date) { return QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy")).toUpper(); };
        // The period has to cover the same month as the query for the vehicle below, last month in
        // full, or the vehicle chosen would not be in the files at all.
        const ParamList params = PartnerFileParams(pool, text(PreviousMonthFirst(today)), text(PreviousMonthLast(today)));
        ServerSql &server = session();
        const ServerSqlRollback rollback(server);
        server.exec(QStringLiteral("BEGIN"));
        // The vehicle must have a buyer to lose. The one with the lowest id is taken, so a run can
        // be repeated with the same vehicle as long as the demo and the month are the same.
        const ResultRows sold = server.query(
            QStringLiteral("SELECT I.id FROM pl_inventory I WHERE I.pool_id = %1 AND I.buyer_id IS NOT NULL AND nvl(I.not_vehicle, 0) = 0 "
                           "AND I.sale_date >= date_trunc('month', current_date) - interval '1 month' "
                           "AND I.sale_date < date_trunc('month', current_date) ORDER BY I.id LIMIT 1").arg(pool),
            ParamList());
        QCOMPARE(sold.rows.size(), 1);
        const qint64 car = sold.value(0, QStringLiteral("id")).toLongLong();
        // The change is made with the owner's rights, then the files are read with the clerk's, in
        // the same transaction, so nobody else sees it.
        server.exec(QStringLiteral("UPDATE pl_inventory SET buyer_id = NULL WHERE id = %1").arg(car));
        beginSessionInTransaction(server);
        const ResultRows ids = server.query(NicbIdQuery(), params);
        QStringList listed;
        for (const QVariantList &row : std::as_const(ids.rows))
            listed << row.first().toString();
        // An inner join to the buyer anywhere in the query would lose the vehicle here.
        QVERIFY(listed.contains(QString::number(car)));
        ParamList one;
        one.add(QStringLiteral("id"), car);
        const ResultRows nicb = server.query(
            QStringLiteral("SELECT concat(buyl, buyf, buym, buyb, badd, bcty, bst, bzip) AS buyer FROM vw_pl_iso_salvage "
                           "WHERE id = cast(:id as integer)"), one);
        QCOMPARE(nicb.rows.size(), 1);
        // Eight buyer fields, 137 blanks: the record keeps its length without a buyer.
        QCOMPARE(nicb.value(0, QStringLiteral("buyer")).toString(), QString(20 + 15 + 1 + 35 + 35 + 20 + 2 + 9, u' '));
        // The records of the file are the vehicles marked, one for one.
        for (const auto &[sql, length] : {std::pair{NicbDataQuery(), 529}, std::pair{IsoQuery(), 620}}) {
            // Both files are read for the same parameters as the ids, so each must have one record
            // for each id. Here a record is a single cell, and its length alone is compared.
            const ResultRows rows = server.query(sql, params);
            QCOMPARE(rows.rows.size(), ids.rows.size());
            for (const QVariantList &row : std::as_const(rows.rows))
                QCOMPARE(row.first().toString().size(), length);
        }
        const ResultRows wholesaleRows = server.query(WholesaleQuery(), params);
        for (const QVariantList &row : wholesaleRows.rows)
            QCOMPARE(row.first().toString().size(), 445);
        const ResultRows wholesale = server.query(
            QStringLiteral("SELECT concat(txtsldtonm, txtsldtodl, txtsldtoadd, txtsldtocty, txtsldtost, txtsldtozpc) AS sold_to "
                           "FROM vw_pl_wholesale WHERE id = cast(:id as integer)"), one);
        QCOMPARE(wholesale.rows.size(), 1);
        QCOMPARE(wholesale.value(0, QStringLiteral("sold_to")).toString(), QString(35 + 15 + 35 + 20 + 2 + 9, u' '));
        server.exec(QStringLiteral("ROLLBACK"));
    }

    // The stored Nation Wide query: its title row first, then one record per vehicle of the
    // vendor on the lot on the day.
    void nationWideQuery()
    {
        REQUIRE_TESTDB(*m_demo);
        // The key is no layout but a query's name; it is stored in the same table as the reports'
        // SQL and read the same way.
        const QString sql = reportSql(*m_demo, QStringLiteral("NationWideData.qry"));
        QVERIFY(!sql.isEmpty());
        const int vendor = m_demo->value(QStringLiteral("SELECT id FROM pl_company WHERE name = 'Sunshine Mutual Insurance'")).toInt();
        ParamList params;
        params.add(QStringLiteral("pool_id"), qint64(m_demo->value(QStringLiteral("SELECT id FROM pl_pool WHERE code = 'DEMO'")).toInt()));
        params.add(QStringLiteral("vendor_id"), qint64(vendor));
        params.add(QStringLiteral("start_date"), QLocale::c().toString(QDate::currentDate(), QStringLiteral("dd-MMM-yyyy")).toUpper());
        ServerSql &server = session();
        const ServerSqlRollback rollback(server);
        beginSession(server);
        const ResultRows rows = server.query(sql, params);
        server.exec(QStringLiteral("ROLLBACK"));
        // The title row alone would not do; at least one vehicle has to follow it.
        QVERIFY(rows.rows.size() >= 2);
        QVERIFY(rows.rows.first().first().toString().startsWith(QStringLiteral("Nation Wide Data of Sunshine Mutual Insurance")));
        // The record's length written as its fields' widths, 145 in all, the three of 8 among
        // them; the title row is not held to it.
        QCOMPARE(rows.rows.at(1).first().toString().size(), 20 + 10 + 17 + 4 + 15 + 20 + 8 * 3 + 30 + 5);
    }

    // The marking of a NICB file: the session's own listed vehicles (closed ones among them) in
    // one call; a list holding another pool's vehicle marks nothing; another pool's session
    // marks none of the pool's.
    void nicbMarking()
    {
        REQUIRE_TESTDB(*m_demo);
        const int pool = m_demo->value(QStringLiteral("SELECT id FROM pl_pool WHERE code = 'DEMO'")).toInt();
        const int other = m_demo->value(QStringLiteral("SELECT id FROM pl_pool WHERE code = 'DEMOW'")).toInt();
        // The three lowest ids of sold vehicles with no action pending, joined by commas in the
        // form the call below takes.
        const QString listed = m_demo->value(QStringLiteral(
            "SELECT string_agg(id::text, ',' ORDER BY id) FROM (SELECT id FROM pl_inventory WHERE pool_id = %1 AND sale_date "
            "IS NOT NULL AND buyer_id IS NOT NULL AND action_pending = 0 ORDER BY id LIMIT 3) X").arg(pool)).toString();
        const QString stranger = m_demo->value(QStringLiteral("SELECT min(id)::text FROM pl_inventory WHERE pool_id = %1").arg(other)).toString();
        // Two commas make three ids. With fewer in the demo the count of 3 expected further down
        // could not come out.
        QCOMPARE(listed.count(u','), 2);
        QVERIFY(!stranger.isEmpty());
        // Counts the marks among the three listed vehicles and the other pool's one together, so a
        // mark on any of the four shows against the number before.
        const QString marked = QStringLiteral("SELECT count(*) FROM pl_inventory WHERE nicb_reported_date IS NOT NULL AND id IN (%1, %2)")
                                   .arg(listed, stranger);
        const QString before = m_demo->value(marked).toString();
        int calls = 0;
        // Opens a session of the given pool, makes one call and closes the session. It returns the
        // number of vehicles marked, or -1 when the database refused the call.
        const auto mark = [&](int sessionPool, const QString &ids) {
            // Qt knows a connection by its name, so every call gets a new one.
            const QString name = QStringLiteral("nicb_%1").arg(++calls);
            int count = -1;
            {
                QSqlDatabase session = m_demo->openSession(name, QStringLiteral("zelto_session_user"), sessionPool, false);
                QSqlQuery q(session);
                q.prepare(QStringLiteral("SELECT pl_mark_nicb_reported(cast(:ids as integer[]))"));
                // The ids in the database's own form for an array, such as {11,12,13}, which the
                // query casts to integers.
                q.bindValue(QStringLiteral(":ids"), QString(u'{' + ids + u'}'));
                if (q.exec() && q.next())
                    count = q.value(0).toInt();
            }
            // Qt wants no QSqlDatabase or QSqlQuery of the connection left when it is removed; the
            // inner block above has ended both by now.
            QSqlDatabase::removeDatabase(name);
            return count;
        };
        // The refused calls come first, because the successful one changes the count they are
        // compared with. One vehicle of another pool refuses the whole list, and the other pool's
        // session is refused the whole of this one's.
        QCOMPARE(mark(pool, listed + u',' + stranger), -1);
        QCOMPARE(mark(other, listed), -1);
        QCOMPARE(m_demo->value(marked).toString(), before);
        // The same list without the stranger marks all three. The checks after it look at the time
        // of the marks, which must be recent, and at the stranger, which must have none.
        QCOMPARE(mark(pool, listed), 3);
        QCOMPARE(m_demo->value(QStringLiteral("SELECT count(*) FROM pl_inventory WHERE nicb_reported_date >= now() - interval '1 hour' "
                                              "AND id IN (%1)").arg(listed)).toInt(), 3);
        QCOMPARE(m_demo->value(QStringLiteral("SELECT count(*) FROM pl_inventory WHERE nicb_reported_date IS NOT NULL AND id = %1")
                                   .arg(stranger)).toInt(), 0);
    }

    void actionsAreDefinedOnce()
    {
        REQUIRE_TESTDB(*m_demo);
        // Only entries that are not of the kind ActionItem count as definitions, while every
        // action name is collected. An item that names an action nobody defines gives 0 and fails
        // just as two definitions do.
        QHash<QString, int> defined;
        QStringList named;
        for (const TReportCatalogEntry &entry : std::as_const(m_entries)) {
            if (entry.ActionName.isEmpty())
                continue;
            named << entry.ActionName;
            if (entry.kind() != TReportCatalogEntry::Kind::ActionItem)
                ++defined[entry.ActionName];
        }
        for (const QString &action : std::as_const(named))
            QVERIFY2(defined.value(action) == 1, qPrintable(action + u" is defined " + QString::number(defined.value(action)) + u" times"));
    }

    // Money taken on a day of its own (7 January 2030) as every deposit report counts it: only
    // money received on completed receipts or as prepaids, never what was paid back, put on
    // account, promised by a receipt's Floor Plan row or taken on a receipt still open, and the
    // finance company's payment for a vehicle that day; the till report as before (its tills only).
    void depositTotals_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("till");
        QTest::addColumn<QString>("expected");
        // The four kinds of buyer money add up to 445.75, and the finance company's 1,000.00 makes
        // 1,445.75. Not in it are the 40.00 on account, the 30.00 paid out and the 500.00 on the
        // open receipt.
        QTest::newRow("summary by kind") << "DailyDepositSummary.frf" << ""
                                         << "Cash 100.00 | Check 250.50 | Credit Card 75.25 | Wire 20.00 | Floor Plan 1000.00 = 1445.75";
        QTest::newRow("every payment") << "DetailDailyDepositSummary.frf" << "" << "= 1445.75";
        QTest::newRow("bank deposit of buyers") << "BuyerDepositForBank.frf" << "" << "= 445.75";
        // Only the 75.25 was taken on the till that has been accepted.
        QTest::newRow("accepted tills only") << "BuyerDepositForBankAccepted.frf" << "" << "= 75.25";
        // The 20.00 were taken without a till, so a report that goes by tills has 425.75 where the
        // bank deposit has 445.75.
        QTest::newRow("every till") << "BuyerDepositForBankWithTills.frf" << "0" << "= 425.75";
        // The till gets its id only when the case inserts it; the name in braces is replaced by
        // that id in depositTotals.
        QTest::newRow("the accepted till") << "BuyerDepositForBankWithTills.frf" << "{accepted}" << "= 75.25";
        QTest::newRow("floor plans") << "FloorPlanDepositForBank.frf" << "" << "= 1000.00";
        QTest::newRow("floor plan till") << "FloorPlanDepositForBankWithTills.frf" << "0" << "= 1000.00";
        QTest::newRow("by receipt") << "DailyDepositBreakdown.frf" << "" << "= 1445.75";
        QTest::newRow("cash receipts journal") << "CashReceiptJournal.frf" << "" << "= 1445.75";
    }
    void depositTotals()
    {
        REQUIRE_TESTDB(*m_demo);
        QFETCH(QString, file);
        QFETCH(QString, till);
        QFETCH(QString, expected);
        ServerSql &server = session();
        const ServerSqlRollback rollback(server);
        server.exec(QStringLiteral("BEGIN"));
        // One statement writes the tills, the receipts and the payments. Its parts cannot see each
        // other's rows in the tables, so the payments take the ids from what the inserts before
        // them return. The till column of the values means: 0 none, 1 the till still to be
        // accepted, 2 the accepted one. The hours keep the payments apart.
        server.exec(QStringLiteral(R"(
WITH p AS (SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO'),
     u AS (SELECT id FROM quendrix.app_users WHERE username = 'clerk' AND logindomain = 'DEMO'),
     t AS (INSERT INTO quendrix.pl_till (pool_id, user_id, the_date, closed, accepted_date, type)
           SELECT p.id, u.id, '2030-01-07 08:00', 1, CASE WHEN v.accepted THEN timestamp '2030-01-07 17:00' END, 'BUYER'
           FROM p, u, (VALUES (false), (true)) AS v (accepted) RETURNING id, accepted_date),
     r AS (INSERT INTO quendrix.pl_buyer_payment_receipt (name, the_date, pool_id, is_draft, receipt_done, complex)
           SELECT v.name, '2030-01-07', p.id, v.draft, v.done, 0 FROM p, (VALUES ('Done', 0, 1), ('Open', 1, 0)) AS v (name, draft, done)
           RETURNING id, name)
INSERT INTO quendrix.pl_buyer_payment (receipt_id, the_date, payment_type_id, amount, outgoing, doc_number, company_id,
                                       vendor_or_buyer, till_number, pool_id)
SELECT (SELECT r.id FROM r WHERE r.name = v.receipt), timestamp '2030-01-07' + v.hour * interval '1 hour', v.kind, v.amount,
       v.outgoing, v.doc, (SELECT c.id FROM quendrix.pl_company c WHERE c.code = '5002' AND c.is_buyer = 1), 'BUYER',
       CASE v.till WHEN 1 THEN (SELECT t.id FROM t WHERE t.accepted_date IS NULL)
                   WHEN 2 THEN (SELECT t.id FROM t WHERE t.accepted_date IS NOT NULL) END, p.id
FROM p, (VALUES (1, 100.00, 0, NULL, 'Done', 1, 9), (2, 250.50, 0, '4471', 'Done', 1, 10), (8, 75.25, 0, '9001', NULL, 2, 11),
                (10, 1000.00, 0, '5513', 'Done', 1, 12), (9, 20.00, 0, '88', NULL, 0, 13), (6, 40.00, 0, NULL, 'Done', 1, 14),
                (2, 30.00, 1, '7001', 'Done', 0, 15), (1, 500.00, 0, NULL, 'Open', 0, 16))
    AS v (kind, amount, outgoing, doc, receipt, till, hour))"));
        // The finance company pays 1,000.00 for a vehicle that day, on the till not yet accepted:
        // that is the floor-plan money in, not the receipt's Floor Plan row above.
        server.exec(QStringLiteral(R"(
UPDATE quendrix.pl_inventory SET fp_paid_date = '2030-01-07 12:00', fp_paid_amount = 1000.00, fp_document_num = '5513',
       fp_till_number = (SELECT max(id) FROM quendrix.pl_till WHERE the_date = '2030-01-07 08:00' AND accepted_date IS NULL)
WHERE id = (SELECT min(i.id) FROM quendrix.pl_inventory i JOIN quendrix.pl_pool p ON p.id = i.pool_id AND p.code = 'DEMO'
            WHERE i.sale_date IS NOT NULL AND i.fp_paid_date IS NULL))"));
        // Read before the session begins, while the tables can be reached with the owner's rights.
        const QString accepted = server.query(QStringLiteral("SELECT max(id) FROM quendrix.pl_till WHERE accepted_date = '2030-01-07 17:00'"),
                                              ParamList()).rows.value(0).value(0).toString();
        beginSessionInTransaction(server);
        ParamList params = fixtureParams(*m_demo, QStringLiteral("07-JAN-2030"), QStringLiteral("07-JAN-2030"));
        // An empty text converts to 0, so the reports that do not go by tills get a 0 as well.
        params.add(QStringLiteral("till"), (till == u"{accepted}" ? accepted : till).toLongLong());
        ResultRows rows;
        QString error;
        QVERIFY2(queryAndRollBack(server, reportSql(*m_demo, file), params, rows, error), qPrintable(error));
        const qsizetype amount = columnOf(rows, QStringLiteral("AMOUNT"));
        QVERIFY(amount >= 0);
        Money total;
        QStringList kinds;
        for (const QVariantList &row : std::as_const(rows.rows)) {
            const Money value = moneyOf(row.at(amount).toString());
            total += value;
            // Only the summary has a row for each kind of payment, and its rows are listed; of the
            // other reports only the sum is compared.
            if (file == u"DailyDepositSummary.frf")
                kinds << row.at(columnOf(rows, QStringLiteral("PAYMENT_TYPE"))).toString() + u' ' + value.toDecimalText();
        }
        // The sum is put on the list and the bar before it taken out again: the summary reads
        // "Cash 100.00 | ... = 1445.75" and every other report just "= 1445.75".
        kinds << QStringLiteral("= ") + total.toDecimalText();
        QCOMPARE(kinds.join(QStringLiteral(" | ")).replace(QStringLiteral(" | ="), QStringLiteral(" =")), expected);
    }

    // Check Inventory lists every check of the month once, on its side and in its state: a vendor
    // receipt's own check (not again as the vehicles' payments it made), a payment to the vendor
    // outside any receipt, a buyer's refund that was voided, a run's check as the net of its
    // vehicles' payments (a loss alone makes no check); last month's check stays out.
    void checkInventoryListsEachCheckOnce()
    {
        REQUIRE_TESTDB(*m_demo);
        ServerSql &server = session();
        const ServerSqlRollback rollback(server);
        server.exec(QStringLiteral("BEGIN"));
        // Check 7901 is a receipt's own check of 950.00, and the vehicles' payments of 600.00 and
        // 350.00 on that receipt repeat it. 7902 stands outside any receipt. 7905 comes from a
        // run: 700.00 + 300.00 - 100.00 = 900.00. 7906 has only money coming in and so makes no
        // check, and 7899 is dated 31 December.
        server.exec(QStringLiteral(R"(
WITH p AS (SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO'),
     car AS (SELECT i.id FROM quendrix.pl_inventory i, p WHERE i.pool_id = p.id ORDER BY i.id LIMIT 2),
     r AS (INSERT INTO quendrix.pl_buyer_payment_receipt (name, the_date, pool_id, is_draft, receipt_done, complex)
           SELECT 'Vendor receipt', '2030-01-07', p.id, 0, 1, 1 FROM p RETURNING id),
     check_row AS (INSERT INTO quendrix.pl_buyer_payment (receipt_id, the_date, payment_type_id, amount, outgoing, doc_number,
                                                          payee, vendor_or_buyer, cleared_date, voided_date, pool_id)
           SELECT CASE WHEN v.side = 'VENDOR' THEN (SELECT r.id FROM r) END, v.day, 2, v.amount, 1, v.doc, v.payee, v.side,
                  v.cleared, v.voided, p.id
           FROM p, (VALUES (timestamp '2030-01-07 10:00', 950.00, '7901', 'Coral Reef', 'VENDOR', timestamp '2030-01-09', NULL::timestamp),
                           ('2030-01-08 11:00', 30.00, '7903', 'Atlantic Export', 'BUYER', NULL, '2030-01-09'),
                           ('2029-12-31 11:00', 70.00, '7899', 'Atlantic Export', 'BUYER', NULL, NULL))
                AS v (day, amount, doc, payee, side, cleared, voided)
           RETURNING id)
INSERT INTO quendrix.pl_vendor_payment (inventory_id, pool_id, incoming, amount, description, the_date, type, num,
                                        payment_type_id, receipt_id, migration_id)
SELECT CASE WHEN v.second_car THEN (SELECT max(car.id) FROM car) ELSE (SELECT min(car.id) FROM car) END, p.id, v.incoming,
       v.amount, 'Proceeds', v.day, CASE WHEN v.incoming = 1 THEN 3 ELSE 1 END, v.num, 2,
       CASE WHEN v.on_receipt THEN (SELECT r.id FROM r) END,
       CASE WHEN v.run THEN (SELECT max(a.id) FROM quendrix.pl_adv_vendor_payment a WHERE a.pool_id = p.id) END
FROM p, (VALUES (600.00, 0, timestamp '2030-01-07 10:00', '7901', true, false, false),
                (350.00, 0, '2030-01-07 10:00', '7901', true, false, true),
                (400.00, 0, '2030-01-08 09:00', '7902', false, false, false),
                (700.00, 0, '2030-01-09 09:00', '7905', false, true, false),
                (300.00, 0, '2030-01-09 09:00', '7905', false, true, true),
                (100.00, 1, '2030-01-09 09:00', '7905', false, true, true),
                (80.00, 1, '2030-01-09 09:00', '7906', false, true, false))
     AS v (amount, incoming, day, num, on_receipt, run, second_car))"));
        beginSessionInTransaction(server);
        // Only the end date is given; that the check of 31 December is missing from the result
        // shows that the report begins with that date's month.
        ParamList params = fixtureParams(*m_demo, QString(), QStringLiteral("10-JAN-2030"));
        ResultRows rows;
        QString error;
        QVERIFY2(queryAndRollBack(server, reportSql(*m_demo, QStringLiteral("CheckFileStatus.frf")), params, rows, error), qPrintable(error));
        QStringList printed;
        for (int row = 0; row < rows.rows.size(); ++row) {
            // Number, side, amount and state in one text. The state follows from the dates of the
            // check: a cleared date gives Cleared, a voided date Voided, neither of them Written.
            printed << QStringLiteral("%1 %2 %3 %4")
                           .arg(rows.value(row, QStringLiteral("CHECK_NUM")).toString(), rows.value(row, QStringLiteral("SIDE")).toString(),
                                moneyOf(rows.value(row, QStringLiteral("AMOUNT"))).toDecimalText(),
                                rows.value(row, QStringLiteral("STATUS")).toString());
        }
        QCOMPARE(printed.join(QStringLiteral(" | ")),
                 QStringLiteral("7901 Vendor 950.00 Cleared | 7902 Vendor 400.00 Written | 7903 Buyer 30.00 Voided | "
                                "7905 Vendor 900.00 Written"));
    }

    // An unsold vehicle's vendor owes its charges less what the vendor paid for it, net of money
    // paid back: a vehicle whose charges are paid leaves the receivable, a part payment stands as
    // a credit beside the charges (counted apart from them).
    void vendorReceivableLessWhatTheVendorPaid()
    {
        REQUIRE_TESTDB(*m_demo);
        ServerSql &server = session();
        const ServerSqlRollback rollback(server);
        server.exec(QStringLiteral("BEGIN"));
        // Two unsold vehicles with one charge each. 990301 owes 150.00 and has paid 150.00. 990302
        // owes 200.00, has paid 80.00 and got 20.00 back, so 200.00 - (80.00 - 20.00) = 140.00 is
        // left. The last condition ties the payments to both charges having been written.
        server.exec(QStringLiteral(R"(
WITH p AS (SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO'),
     i AS (INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, year, make, model, filing_id, not_vehicle, web_created)
           SELECT p.id, v.ctrl, 2015, 'FORD', 'FOCUS', (SELECT o.id FROM quendrix.pl_orgbox o JOIN quendrix.pl_company c
           ON c.id = o.company_id WHERE c.code = 'GCA' AND c.is_vendor = 1 AND o.type = 1 ORDER BY o.id LIMIT 1), 0, 0
           FROM p, (VALUES (990301), (990302)) AS v (ctrl) RETURNING id, ctrl_num),
     c AS (INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, charge_date)
           SELECT i.id, 5, 'Tow', v.amount, timestamp '2029-12-01 10:00' FROM i JOIN (VALUES (990301, 150.00), (990302, 200.00))
           AS v (ctrl, amount) ON v.ctrl = i.ctrl_num RETURNING id)
INSERT INTO quendrix.pl_vendor_payment (inventory_id, pool_id, incoming, amount, description, the_date, type, payment_type_id)
SELECT i.id, p.id, v.incoming, v.amount, 'Prepaid', timestamp '2029-12-20 10:00', 2, 2
FROM p, i JOIN (VALUES (990301, 1, 150.00), (990302, 1, 80.00), (990302, 0, 20.00)) AS v (ctrl, incoming, amount)
     ON v.ctrl = i.ctrl_num
WHERE (SELECT count(*) FROM c) = 2)"));
        beginSessionInTransaction(server);
        // Only the start date is given; it is the day on which the amounts are owed.
        const ParamList params = fixtureParams(*m_demo, QStringLiteral("07-JAN-2030"), QString());
        QList<ResultRows> reports;
        try {
            // Both reports run in one transaction on the same rows, so it must not be rolled back
            // between them.
            for (const char *file : {"ReceivableReport.frf", "AgedReceivableReport.frf"})
                reports << server.query(reportSql(*m_demo, QLatin1String(file)), params);
        } catch (const ZException &error) {
            // After a refusal the transaction is ended by hand before QFAIL leaves the case.
            server.exec(QStringLiteral("ROLLBACK"));
            QFAIL(qPrintable(error.message()));
        }
        server.exec(QStringLiteral("ROLLBACK"));
        QStringList owed;
        for (const ResultRows &rows : std::as_const(reports)) {
            Money total;
            QString charges;
            for (int row = 0; row < rows.rows.size(); ++row) {
                const QString stock = rows.value(row, QStringLiteral("CTRL_NUM")).toString();
                // The vehicle that is paid up has to be gone altogether; a row with an amount of
                // 0.00 would fail as well.
                QVERIFY(stock != u"990301");
                if (stock != u"990302")
                    continue;
                // The charges and the credit may stand in rows of their own, so the vehicle's rows
                // are added up.
                total += moneyOf(rows.value(row, QStringLiteral("AMOUNT")));
                // Of the two reports only the first has this column, and the text in front of the
                // sum is left out for the other. It expects 1 charge: the credit is not counted as
                // a second one.
                if (columnOf(rows, QStringLiteral("CHARGES")) >= 0)
                    charges = rows.value(row, QStringLiteral("CHARGES")).toString() + QStringLiteral(" charge ");
            }
            owed << charges + total.toDecimalText();
        }
        QCOMPARE(owed, (QStringList{QStringLiteral("1 charge 140.00"), QStringLiteral("140.00")}));
    }

    // The lot lists count a vehicle's days since its call or its move to the lot in whole calendar
    // days: late yesterday evening is one day ago.
    void lotListsCountWholeDays_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("column");
        QTest::newRow("pending since the call") << "InventoryPending.frf" << "call_date";
        QTest::newRow("on the lot since the move") << "CurrentInventory.frf" << "moved_to_lot_date";
    }
    void lotListsCountWholeDays()
    {
        REQUIRE_TESTDB(*m_demo);
        QFETCH(QString, file);
        QFETCH(QString, column);
        ServerSql &server = session();
        const ServerSqlRollback rollback(server);
        server.exec(QStringLiteral("BEGIN"));
        // The vehicle's date is 23:00 yesterday. Until that hour today fewer than 24 hours have
        // passed, so counting in full days of 24 hours would give 0 where the lists have to give
        // 1. %1 becomes the name of the date column the list goes by.
        server.exec(QStringLiteral(R"(
INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, year, make, model, filing_id, not_vehicle, web_created, %1)
SELECT p.id, 990201, 2015, 'FORD', 'FOCUS', (SELECT o.id FROM quendrix.pl_orgbox o JOIN quendrix.pl_company c
       ON c.id = o.company_id WHERE c.code = 'GCA' AND c.is_vendor = 1 AND o.type = 1 ORDER BY o.id LIMIT 1), 0, 0,
       date_trunc('day', localtimestamp) - interval '1 hour'
FROM quendrix.pl_pool p WHERE p.code = 'DEMO')").arg(column));
        beginSessionInTransaction(server);
        const ParamList params = fixtureParams(*m_demo, QString(), QString());
        ResultRows rows;
        QString error;
        QVERIFY2(queryAndRollBack(server, reportSql(*m_demo, file), params, rows, error), qPrintable(error));
        QStringList days;
        for (int row = 0; row < rows.rows.size(); ++row) {
            if (rows.value(row, QStringLiteral("CTRL_NUM")).toString() == u"990201")
                days << rows.value(row, QStringLiteral("DAYS")).toString();
        }
        // The list must have exactly one element: the vehicle missing, listed twice or with
        // another number of days all fail here.
        QCOMPARE(days, QStringList{QStringLiteral("1")});
    }

    // An amount owed falls in the column of its age on the report day: under 30 days current,
    // then 30, 60, 90 and, for buyers, 120 days and more; vendors' last column is 90 days and more. Its
    // days are whole calendar days.
    void ageColumns_data()
    {
        // The rows stand on both sides of each limit: 29 and 30, 59 and 60, 89 and 90, 119 and
        // 120. Only at 120 days do buyers and vendors part, as the vendors' last column takes
        // everything from 90 days on.
        QTest::addColumn<int>("age");
        QTest::addColumn<QString>("buyerColumn");
        QTest::addColumn<QString>("vendorColumn");
        QTest::newRow("0 days") << 0 << "CURRENT_AMT" << "CURRENT_AMT";
        QTest::newRow("29 days") << 29 << "CURRENT_AMT" << "CURRENT_AMT";
        QTest::newRow("30 days") << 30 << "DAYS_30" << "DAYS_30";
        QTest::newRow("59 days") << 59 << "DAYS_30" << "DAYS_30";
        QTest::newRow("60 days") << 60 << "DAYS_60" << "DAYS_60";
        QTest::newRow("89 days") << 89 << "DAYS_60" << "DAYS_60";
        QTest::newRow("90 days") << 90 << "DAYS_90" << "DAYS_90";
        QTest::newRow("119 days") << 119 << "DAYS_90" << "DAYS_90";
        QTest::newRow("120 days") << 120 << "DAYS_120" << "DAYS_90";
        // A negative age puts the charge after the report day, on 10 January; it is not owed yet
        // and may be in no column of either report.
        QTest::newRow("after the report day") << -3 << "" << "";
    }
    void ageColumns()
    {
        REQUIRE_TESTDB(*m_demo);
        QFETCH(int, age);
        QFETCH(QString, buyerColumn);
        QFETCH(QString, vendorColumn);
        ServerSql &server = session();
        const ServerSqlRollback rollback(server);
        server.exec(QStringLiteral("BEGIN"));
        // A buyer's open A/R charge and a charge on a vendor's unsold vehicle, both of that age.
        server.exec(QStringLiteral(R"(
WITH p AS (SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO'),
     i AS (INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, year, make, model, filing_id, not_vehicle, web_created)
           SELECT p.id, 990101, 2015, 'FORD', 'FOCUS', (SELECT o.id FROM quendrix.pl_orgbox o JOIN quendrix.pl_company c
           ON c.id = o.company_id WHERE c.code = 'GCA' AND c.is_vendor = 1 AND o.type = 1 ORDER BY o.id LIMIT 1), 0, 0 FROM p
           RETURNING id),
     c AS (INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, charge_date)
           SELECT i.id, 6, 'Fixture age', 12.34, date '2030-01-07' - %1 + interval '11 hours' FROM i RETURNING id)
INSERT INTO quendrix.pl_company_charges (company_id, filing_id, date_time, charge_name, amount, pool_id, vendor_or_buyer)
SELECT (SELECT c.id FROM quendrix.pl_company c WHERE c.code = '5003' AND c.is_buyer = 1), 0,
       date '2030-01-07' - %1 + interval '11 hours', 'Fixture age', 12.34, p.id, 'BUYER'
FROM p, c)").arg(age));
        beginSessionInTransaction(server);
        // The report day is 7 January 2030, the day the charges' dates are counted back from. In
        // the SQL above, the blank between the minus sign and the age matters for the age of -3,
        // since two minus signs side by side would start a comment.
        ParamList params = fixtureParams(*m_demo, QStringLiteral("07-JAN-2030"), QString());
        QStringList found;
        try {
            // The buyers' report comes first and the vendors' second, the order in which the two
            // expected columns are compared at the end.
            for (const char *file : {"AgedReceivableFromARReport.frf", "AgedReceivableReport.frf"}) {
                const ResultRows rows = server.query(reportSql(*m_demo, QLatin1String(file)), params);
                // The names of all filled columns are strung together. An amount that stands in
                // two columns, or in two rows, gives a longer text than any expected, and a charge
                // that is not listed leaves it empty.
                QString column;
                for (const QVariantList &row : rows.rows) {
                    if (row.at(columnOf(rows, QStringLiteral("ITEM_NAME"))).toString() != u"Fixture age")
                        continue;
                    // Whole calendar days, though the amount was owed from late morning on.
                    QCOMPARE(row.at(columnOf(rows, QStringLiteral("DAYS"))).toString(), QString::number(age));
                    for (const char *bucket : {"CURRENT_AMT", "DAYS_30", "DAYS_60", "DAYS_90", "DAYS_120"}) {
                        const QVariant cell = row.at(columnOf(rows, QLatin1String(bucket)));
                        // An amount outside its column has to be null. A zero printed there would
                        // be compared with 12.34 and fail.
                        if (!cell.isNull()) {
                            QCOMPARE(moneyOf(cell.toString()), moneyOf(QStringLiteral("12.34")));
                            column += QLatin1String(bucket);
                        }
                    }
                }
                found << column;
            }
        } catch (const ZException &error) {
            server.exec(QStringLiteral("ROLLBACK"));
            QFAIL(qPrintable(error.message()));
        }
        server.exec(QStringLiteral("ROLLBACK"));
        QCOMPARE(found, (QStringList{buyerColumn, vendorColumn}));
    }

    // Last month's journal in the demo, as the journal reports print it, adds up to what the
    // Accounting tab lists for the month, kind by kind.
    void journalTotalsAsTheAccountingTab_data()
    {
        // files are added together, kinds are the entries of the accounting view they should
        // equal, and codesLeftOut the codes taken out of these. No kinds at all stands for every
        // entry of the month.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QStringList>("codesLeftOut");
        const QStringList payments{"VENDOR VPAY", "VENDOR ARPAY", "BUYER PAYMENT"};
        QTest::newRow("all data") << QStringList{"AccountingData.frf"} << QStringList() << QStringList();
        QTest::newRow("sales") << QStringList{"SalesJournal_AllAccounting.frf"} << QStringList{"CAR SALE"} << QStringList();
        QTest::newRow("proceeds and DPV") << QStringList{"AC_AuctionProceeds.frf", "AC_DPVCosts.frf", "AC_DPVProceeds.frf"}
                                          << QStringList{"CAR SALE"} << QStringList();
        // The last name is not a stored report. journalTotalsAsTheAccountingTab reads the journal
        // of the non-vehicle items for it and takes only the sales from that.
        QTest::newRow("sales by DPV step") << QStringList{"SalesJournal_RegAccounting.frf", "SalesJournal_1stAccounting.frf",
                                                          "SalesJournal_2ndAccounting.frf", "NonCarSalesOnly"}
                                           << QStringList{"CAR SALE"} << QStringList();
        QTest::newRow("seller charges") << QStringList{"AC_SallerCharges.frf"} << QStringList{"CAR CHARGE"} << QStringList();
        QTest::newRow("buyer fees") << QStringList{"AC_BuyerFees.frf"} << QStringList{"CAR FEE"} << QStringList();
        QTest::newRow("A/R charges") << QStringList{"AC_MiscellaneousCharges.frf"} << QStringList{"VENDOR ARCHG", "BUYER ARCHG"} << QStringList();
        QTest::newRow("payments by side") << QStringList{"AC_SellerPayments.frf", "AC_BuyerPayments.frf"} << payments << QStringList();
        // The cash journals: the payments that moved money (network and run checks among them), not
        // On Account, network, Floor Plan or Offset rows, a vendor receipt's netting of its A/R, nor
        // a receipt's voided check.
        QTest::newRow("money in and out") << QStringList{"CashInJournalAccounting.frf", "CashOutJournalAccounting.frf"}
                                          << (payments + QStringList{"VENDOR PAYMENT"})
                                          << QStringList{"VARPAYNET", "VPAYNET", "VPAYRECEIPT", "BPAY6", "BPAY7", "BPAY10", "BPAY11",
                                                         "VARPAY6", "VARPAY7", "VARPAY10", "VARPAY11", "VARPAYVOID", "BPAYVOID"};
    }
    void journalTotalsAsTheAccountingTab()
    {
        REQUIRE_TESTDB(*m_demo);
        QFETCH(QStringList, files);
        QFETCH(QStringList, kinds);
        QFETCH(QStringList, codesLeftOut);
        // The first of this month less one month, which also works over the turn of the year: on
        // 15 January 2026 it gives 1 December 2025. A month later less a day is that month's last
        // day, whatever its length.
        const QDate first = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).addMonths(-1);
        const auto day = [](const QDate &date) { return QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy")).toUpper(); };
        ServerSql &server = session();
        const ServerSqlRollback rollback(server);
        // No fixture is loaded: the two sides are compared on the demo's own entries, so the
        // figures may change with the demo and only have to agree.
        beginSession(server);
        ParamList params = fixtureParams(*m_demo, day(first), day(first.addMonths(1).addDays(-1)));
        Money printed;
        Money tab;
        try {
            for (const QString &file : std::as_const(files)) {
                // The non-vehicle items' sales: the non-car journal less its fees and charges.
                const bool nonCarSales = file == u"NonCarSalesOnly";
                const ResultRows rows = server.query(reportSql(*m_demo, nonCarSales ? QStringLiteral("NonCarJournalAccounting.frf") : file), params);
                for (const QVariantList &row : rows.rows) {
                    // Every row counts, except for the non-vehicle journal, of which only the rows
                    // of kind CAR SALE do.
                    if (!nonCarSales || row.at(columnOf(rows, QStringLiteral("ENTRY_KIND"))).toString() == u"CAR SALE")
                        printed += moneyOf(row.at(columnOf(rows, QStringLiteral("AMOUNT"))).toString());
                }
            }
            ParamList tabParams;
            tabParams.add(QStringLiteral("period"), first.toString(Qt::ISODate));
            // The lists travel as one text with commas and are taken apart again in the SQL, so
            // none of their items may contain a comma. An empty list of codes becomes an empty
            // array, which leaves nothing out, while an empty list of kinds is tested for on its
            // own.
            tabParams.add(QStringLiteral("kinds"), kinds.join(u','));
            tabParams.add(QStringLiteral("left_out"), codesLeftOut.join(u','));
            // The Accounting tab's list of the month: v_pl_accounting of the period.
            const ResultRows rows = server.query(
                QStringLiteral("SELECT coalesce(sum(trans_amount), 0)::text, count(*) FROM v_pl_accounting "
                               "WHERE period = cast(:period as timestamp) AND (cast(:kinds as text) = '' "
                               "OR trans_class || ' ' || trans_type = ANY (string_to_array(cast(:kinds as text), ','))) "
                               "AND NOT trans_code = ANY (string_to_array(cast(:left_out as text), ','))"),
                tabParams);
            tab = moneyOf(rows.rows.value(0).value(0).toString());
            // Without entries both sums would be 0.00 and agree, so at least one entry of these
            // kinds is required.
            QVERIFY2(rows.rows.value(0).value(1).toInt() > 0, "the demo has no such entries last month");
        } catch (const ZException &error) {
            server.exec(QStringLiteral("ROLLBACK"));
            QFAIL(qPrintable(error.message()));
        }
        server.exec(QStringLiteral("ROLLBACK"));
        // The amounts are compared as decimal texts, so a failure prints both sums to read.
        QCOMPARE(printed.toDecimalText(), tab.toDecimalText());
    }

    void onlyMigrationsWriteTheCatalogue()
    {
        REQUIRE_TESTDB(*m_demo);
        // The administrator's session is tried as well as the ordinary one: its wider rights must
        // not reach the catalogue either.
        for (const QString &role : {QStringLiteral("zelto_session_user"), QStringLiteral("zelto_session_admin")}) {
            QSqlDatabase session = m_demo->openSession(QStringLiteral("catalog_") + role, role,
                                                       m_demo->value(QStringLiteral("SELECT id FROM pl_pool WHERE code = 'DEMO'")).toInt(),
                                                       role.endsWith(QLatin1String("admin")));
            QVERIFY(session.isOpen());
            QSqlQuery q(session);
            // The reading has to succeed first. It shows that the session works and sees the
            // table, so the failures after it are about writing.
            QVERIFY2(q.exec(QStringLiteral("SELECT count(*) FROM app_report_catalog")), qPrintable(q.lastError().text()));
            QVERIFY(!q.exec(QStringLiteral("UPDATE app_report_catalog SET enabled = false")));
            // The procedure is tried beside the plain UPDATE, because a procedure may run with
            // rights its caller does not have.
            QVERIFY(!q.exec(QStringLiteral("CALL public.put_report_entry('REGULAR', 1, 'X', 'x1')")));
        }
    }
};

} // namespace tst_reportcatalog_db

// Layouts are rendered and Qt's own PDF engine draws them with fonts, which needs a GUI
// application and not just the core one.
QTEST_MAIN(tst_reportcatalog_db::TestReportCatalogDb)
#include "tst_reportcatalog_db.moc"
