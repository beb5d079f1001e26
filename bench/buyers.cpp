// The Buyers tab's name find over 200,000 bidders of the demo buyer domain: the tab opens empty
// under "Find Buyers...", then a part of a company name is searched over the whole domain (the
// find goes to the server). Prints each find next to the same query run by psql and ends with
// "buyers find: N ms to first rows" (the slowest find).
#include "frame/datamodule/astaclientdataset.h"
#include "parties/buyers.h"
#include "poolbench.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QApplication>

#include <algorithm>

using namespace PoolBench;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Name() = "buyers";
    constexpr int kCompanies = 20000;
    constexpr int kPerCompany = 10;
    TestDb db;
    const int pool = DemoPool(db);
    const int domain = db.value(QStringLiteral("SELECT buyer_domain_id FROM quendrix.pl_pool WHERE id = %1").arg(pool)).toInt();
    QElapsedTimer generate;
    generate.start();
    if (!db.exec(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer, city, state) "
                                "SELECT %1, (100000 + n)::text, 'Buyer Company ' || n || ' ' || md5(n::text), 1, 'Tampa', 'FL' "
                                "FROM generate_series(1, %2) AS n")
                     .arg(domain)
                     .arg(kCompanies))
        || !db.exec(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name, active) "
                                   "SELECT c.id, 6, 'Bidder ' || c.id || '-' || k, 1 FROM quendrix.pl_company c "
                                   "CROSS JOIN generate_series(1, %1) AS k WHERE c.domain_id = %2 AND c.name LIKE 'Buyer Company %'")
                        .arg(kPerCompany)
                        .arg(domain))
        || !db.exec(QStringLiteral("ANALYZE")))
        fail(db.error());
    say(QStringLiteral("generate %1 bidders: %2 ms").arg(kCompanies * kPerCompany).arg(generate.elapsed()));

    OfflineDataModule<SqlConnection> dm(db.connection());
    UsePool(dm, pool);
    TSession session = dm.Session;
    session.BuyerDomainId = domain;
    dm.SetSession(session);

    TfrmBuyers list;
    list.SetDataModule(&dm);
    list.resize(1200, 700);
    list.FormActivate();
    if (list.adsMaster->RecordCount() != 0)
        fail(QStringLiteral("the tab did not open empty"));

    const QString base = QStringLiteral("select B.* from V_PL_BUYERS B where Upper(COMPANY_NAME) Like '%%1%' and B.domain_id = %2");
    qint64 slowest = 0;
    for (const QString &part : {QStringLiteral("COMPANY 1234 "), QStringLiteral("BAYSIDE"), QStringLiteral("NO SUCH NAME")}) {
        const qint64 ms = timed([&] { list.ApplyMenuFilter(201, part); });
        slowest = std::max(slowest, ms);
        say(QStringLiteral("find \"%1\": %2 ms, %3 rows (psql %4 ms)")
                .arg(part)
                .arg(ms)
                .arg(list.adsMaster->RecordCount())
                .arg(psqlMs(db, base.arg(part).arg(domain))));
    }
    say(QStringLiteral("buyers find: %1 ms to first rows").arg(slowest));
    return 0;
}
