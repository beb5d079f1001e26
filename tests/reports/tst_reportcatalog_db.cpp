// Every entry of the report catalogue as the migrations leave it, on the demo data: its layout is
// in reports/Shared and reads, has the memos of its style and declares TOTALS_ONLY when it offers
// totals only; its SQL (and detail SQL) is stored, runs with the common and its own parameters as
// the application server runs it under a clerk's session, and its rows print through the layout.
// Actions are defined once, and the catalogue is the migrations' alone. The partner files'
// queries run on the demo data with fixed-width records, and the NICB marking marks the listed
// vehicles of the session's pool only, all or none.
#include "../printing/serversql.h"
#include "printing/engine/layoutformat.h"
#include "printing/engine/renderer.h"
#include "reports/catalog/reportcatalog.h"
#include "reports/exports/partnerfiles.h"

#include <QDir>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// The demo clerk's session of pool DEMO, in a transaction that is rolled back.
void beginSession(ServerSql &server)
{
    server.exec(QStringLiteral("BEGIN"));
    server.exec(QStringLiteral("SELECT register_session(pg_backend_pid(), u.id, u.username, p.id, p.code, 0, false) "
                               "FROM app_users u, pl_pool p WHERE u.logindomain = 'DEMO' AND u.username = 'clerk' "
                               "AND p.code = 'DEMO'"));
    server.exec(QStringLiteral("SET LOCAL ROLE zelto_session_user"));
}

QString reportSql(TestDb &db, const QString &key)
{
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
    TReportFilterState state = ReportFilterInputs(entry, poolId, today, next, last);
    TVendorDateSelection &s = state.Selection;
    const auto dateText = [&](const QString &key) {
        const QDate date = ReportDefaultDate(key, today, next, last);
        return QLocale::c().toString(date.isValid() ? date : today, QStringLiteral("dd-MMM-yyyy")).toUpper();
    };
    if (entry.VendorChoice != 0) {
        s.VendorText = QStringLiteral("All Vendor Companies");
        s.OfficeQuery = QStringLiteral("select id from pl_orgbox where type=1 and company_id in (select id from pl_company "
                                       "where domain_id=%1 and is_vendor=1) ")
                            .arg(db.value(QStringLiteral("SELECT vendor_domain_id FROM pl_pool WHERE code = 'DEMO'")).toInt());
    }
    s.VendorId = 0;
    s.StartDate = entry.StartDateKey.isEmpty() ? QString() : dateText(entry.StartDateKey);
    s.EndDate = entry.EndDateKey.isEmpty() ? QString() : dateText(entry.EndDateKey);
    s.SaleLineId = 0;
    s.AuctionId = 0;
    s.CompanyTypeId = 0;
    s.YardId = entry.Yard ? 0 : -1;
    s.ItemCodes = entry.Items ? QStringLiteral("0,1") : QString();
    s.PartyCodes = entry.Parties ? QStringLiteral("0,1") : QString();
    s.SortValue = entry.Sorts.isEmpty() ? QString() : entry.Sorts.first().section(u'\t', 1);
    s.OutputKind = 0;
    return state;
}

// The entry's own parameters with their sources read from the demo pool.
void appendExtras(const TReportCatalogEntry &entry, const TReportFilterState &state, TestDb &db, ParamList &params)
{
    for (const TReportExtraParam &extra : entry.ExtraParams) {
        QString value = extra.Value;
        if (extra.Source == u"sort")
            value = state.Selection.SortValue;
        else if (extra.Source == u"user.buyer_domain_id")
            value = db.value(QStringLiteral("SELECT buyer_domain_id FROM pl_pool WHERE code = 'DEMO'")).toString();
        else if (extra.Source.startsWith(u"pool."))
            value = db.value(QStringLiteral("SELECT %1::text FROM pl_pool WHERE code = 'DEMO'").arg(extra.Source.mid(5))).toString();
        if (!extra.Source.isEmpty() && value.trimmed().isEmpty())
            value = extra.Default;
        if (extra.Integer)
            params.add(extra.Name, value.toLongLong());
        else
            params.add(extra.Name, value);
    }
}

} // namespace

class TestReportCatalogDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_demo;
    QList<TReportCatalogEntry> m_entries;

private Q_SLOTS:
    void initTestCase()
    {
        m_demo = std::make_unique<TestDb>(TestDb::demoTemplate());
        if (!m_demo->isValid())
            return;
        QSqlQuery q(m_demo->connection());
        QVERIFY2(q.exec(ReportCatalogSql()), qPrintable(q.lastError().text()));
        while (q.next()) {
            const QSqlRecord record = q.record();
            m_entries << ReportCatalogEntryOf([&](const char *column) { return record.value(QLatin1String(column)).toString(); });
        }
    }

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
        QVERIFY2(shared.entryList(QDir::Files).contains(entry.ReportFile), qPrintable(entry.ReportFile + u" is missing"));
        LayoutReader reader;
        std::optional<Layout> layout = reader.read(shared.filePath(entry.ReportFile));
        QVERIFY2(layout, qPrintable(QStringLiteral("%1:%2: %3").arg(entry.ReportFile).arg(reader.errorLine()).arg(reader.errorString())));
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
        QCOMPARE(entry.TitleArgs.size(), entry.TitleFormat.count(QStringLiteral("%s")));

        // Its SQL, run as the client would send it.
        const QString sql = reportSql(*m_demo, entry.ReportFile);
        QVERIFY2(!sql.isEmpty(), qPrintable(entry.ReportFile + u" has no SQL"));
        const QString detailSql = entry.DetailQuery ? reportSql(*m_demo, entry.ReportFile + QStringLiteral(".2")) : QString();
        QVERIFY2(!entry.DetailQuery || !detailSql.isEmpty(), qPrintable(entry.ReportFile + u".2 has no SQL"));
        const TReportFilterState state = answeredDefaults(entry, *m_demo);
        ParamList params = BuildReportParams(state);
        appendExtras(entry, state, *m_demo, params);
        ServerSql server(*m_demo);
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
        server.exec(QStringLiteral("ROLLBACK"));

        // Its rows through the layout (one row of nothing when the demo has none, so that every
        // field the layout names is still looked up).
        const auto source = [](const ResultRows &result) {
            QStringList names;
            for (const ColumnDesc &column : result.columns)
                names << column.name;
            QList<QVariantList> data = result.rows.mid(0, 20);
            if (data.isEmpty())
                data << QVariantList(names.size());
            return std::make_shared<TableRowSource>(names, data);
        };
        ReportRenderer renderer(*layout);
        renderer.setDataSet(QStringLiteral("Master"), source(rows));
        if (entry.DetailQuery)
            renderer.setDataSet(QStringLiteral("Master1"), source(detail));
        renderer.setVariable(QStringLiteral("TOTALS_ONLY"), QStringLiteral("''"));
        QVERIFY2(renderer.render(), qPrintable(entry.ReportFile + u": " + renderer.errorString()));
    }

    // The vendor choice as report SQL reads it: the offices of each of the dialog's forms, none
    // for any other text.
    void officesOfThePredicate_data()
    {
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
        QTest::newRow("one office") << "' ' || (SELECT min(id) FROM pl_orgbox WHERE type = 1)" << "SELECT 1";
        QTest::newRow("another text") << "'select id from pl_orgbox'" << "SELECT 0";
        QTest::newRow("a form with more behind it")
            << "'select id from pl_orgbox where type=1 and company_id=1 or 1=1'" << "SELECT 0";
    }
    void officesOfThePredicate()
    {
        REQUIRE_TESTDB(*m_demo);
        QFETCH(QString, predicate);
        QFETCH(QString, expected);
        const int offices = m_demo->value(QStringLiteral("SELECT count(*) FROM pl_report_offices(%1)").arg(predicate)).toInt();
        QCOMPARE(offices, m_demo->value(expected).toInt());
        QVERIFY(m_demo->value(expected).toInt() > 0 || expected.endsWith(QLatin1String(" 0")));
    }

    // Each partner file's query as the demo clerk's session with its entry's default dates: rows
    // on the demo, and every record of a fixed-record file as long as its layout.
    void partnerFileQueries_data()
    {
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
        const QDate start = nextAuction ? next : PreviousMonthFirst(today);
        const QDate end = nextAuction ? next : PreviousMonthLast(today);
        const auto text = [](const QDate &date) { return QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy")).toUpper(); };
        ServerSql server(*m_demo);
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
            if (!recordLength)
                break;
            QString record;
            for (const QVariant &cell : row)
                record += cell.toString();
            QCOMPARE(record.size(), recordLength);
            QVERIFY(!record.contains(u'\n') && !record.contains(u'\r'));
        }
    }

    // The stored Nation Wide query: its title row first, then one record per vehicle of the
    // vendor on the lot on the day.
    void nationWideQuery()
    {
        REQUIRE_TESTDB(*m_demo);
        const QString sql = reportSql(*m_demo, QStringLiteral("NationWideData.qry"));
        QVERIFY(!sql.isEmpty());
        const int vendor = m_demo->value(QStringLiteral("SELECT id FROM pl_company WHERE name = 'Sunshine Mutual Insurance'")).toInt();
        ParamList params;
        params.add(QStringLiteral("pool_id"), qint64(m_demo->value(QStringLiteral("SELECT id FROM pl_pool WHERE code = 'DEMO'")).toInt()));
        params.add(QStringLiteral("vendor_id"), qint64(vendor));
        params.add(QStringLiteral("start_date"), QLocale::c().toString(QDate::currentDate(), QStringLiteral("dd-MMM-yyyy")).toUpper());
        ServerSql server(*m_demo);
        beginSession(server);
        const ResultRows rows = server.query(sql, params);
        server.exec(QStringLiteral("ROLLBACK"));
        QVERIFY(rows.rows.size() >= 2);
        QVERIFY(rows.rows.first().first().toString().startsWith(QStringLiteral("Nation Wide Data of Sunshine Mutual Insurance")));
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
        const QString listed = m_demo->value(QStringLiteral(
            "SELECT string_agg(id::text, ',' ORDER BY id) FROM (SELECT id FROM pl_inventory WHERE pool_id = %1 AND sale_date "
            "IS NOT NULL AND buyer_id IS NOT NULL AND action_pending = 0 ORDER BY id LIMIT 3) X").arg(pool)).toString();
        const QString stranger = m_demo->value(QStringLiteral("SELECT min(id)::text FROM pl_inventory WHERE pool_id = %1").arg(other)).toString();
        QCOMPARE(listed.count(u','), 2);
        QVERIFY(!stranger.isEmpty());
        const QString marked = QStringLiteral("SELECT count(*) FROM pl_inventory WHERE nicb_reported_date IS NOT NULL AND id IN (%1, %2)")
                                   .arg(listed, stranger);
        const QString before = m_demo->value(marked).toString();
        int calls = 0;
        const auto mark = [&](int sessionPool, const QString &ids) {
            const QString name = QStringLiteral("nicb_%1").arg(++calls);
            int count = -1;
            {
                QSqlDatabase session = m_demo->openSession(name, QStringLiteral("zelto_session_user"), sessionPool, false);
                QSqlQuery q(session);
                q.prepare(QStringLiteral("SELECT pl_mark_nicb_reported(cast(:ids as integer[]))"));
                q.bindValue(QStringLiteral(":ids"), QString(u'{' + ids + u'}'));
                if (q.exec() && q.next())
                    count = q.value(0).toInt();
            }
            QSqlDatabase::removeDatabase(name);
            return count;
        };
        QCOMPARE(mark(pool, listed + u',' + stranger), -1);
        QCOMPARE(mark(other, listed), -1);
        QCOMPARE(m_demo->value(marked).toString(), before);
        QCOMPARE(mark(pool, listed), 3);
        QCOMPARE(m_demo->value(QStringLiteral("SELECT count(*) FROM pl_inventory WHERE nicb_reported_date >= now() - interval '1 hour' "
                                              "AND id IN (%1)").arg(listed)).toInt(), 3);
        QCOMPARE(m_demo->value(QStringLiteral("SELECT count(*) FROM pl_inventory WHERE nicb_reported_date IS NOT NULL AND id = %1")
                                   .arg(stranger)).toInt(), 0);
    }

    void actionsAreDefinedOnce()
    {
        REQUIRE_TESTDB(*m_demo);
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

    void onlyMigrationsWriteTheCatalogue()
    {
        REQUIRE_TESTDB(*m_demo);
        for (const QString &role : {QStringLiteral("zelto_session_user"), QStringLiteral("zelto_session_admin")}) {
            QSqlDatabase session = m_demo->openSession(QStringLiteral("catalog_") + role, role,
                                                       m_demo->value(QStringLiteral("SELECT id FROM pl_pool WHERE code = 'DEMO'")).toInt(),
                                                       role.endsWith(QLatin1String("admin")));
            QVERIFY(session.isOpen());
            QSqlQuery q(session);
            QVERIFY2(q.exec(QStringLiteral("SELECT count(*) FROM app_report_catalog")), qPrintable(q.lastError().text()));
            QVERIFY(!q.exec(QStringLiteral("UPDATE app_report_catalog SET enabled = false")));
            QVERIFY(!q.exec(QStringLiteral("CALL public.put_report_entry('REGULAR', 1, 'X', 'x1')")));
        }
    }
};

QTEST_MAIN(TestReportCatalogDb)
#include "tst_reportcatalog_db.moc"
