// The partner files of a month with 50,000 vehicles sold (the demo pool grown by generated
// vehicles, every one sold last month to the demo's buyer and with an owner): the ISO salvage file
// and the wholesale report written through the writers as a session of the pool, next to the same
// queries run by psql as that session. Ends with "partner-files: N s for 50000 records" (the goal
// is under 5 s for both files).
#include "frame/datamodule/astaclientdataset.h"
#include "poolbench.h"
#include "printing/host/frlist.h"
#include "reports/exports/partnerfiles.h"
#include "savinguser.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QApplication>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <array>

using namespace PoolBench;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Name() = "partner-files";
    constexpr int kVehicles = 50000;
    TestDb db;
    const int pool = GeneratedDemoPool(db, kVehicles);
    const QDate first = PreviousMonthFirst(QDate::currentDate());
    // Every vehicle of the pool sold in the month, spread over its days.
    if (!db.exec(QStringLiteral("UPDATE quendrix.pl_inventory SET sale_date = DATE '%2' + (id % 28) * interval '1 day' "
                                "+ interval '10 hours', buyer_id = (SELECT min(o.id) FROM quendrix.pl_orgbox o WHERE o.type = 6), "
                                "owner = coalesce(owner, 'Pat Owner'), owner_ssn = '900-00-0001' WHERE pool_id = %1 AND "
                                "nvl(not_vehicle, 0) = 0")
                     .arg(pool)
                     .arg(first.toString(Qt::ISODate)))
        || !db.exec(QStringLiteral("ANALYZE")))
        fail(db.error());
    const int sold = db.value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE pool_id = %1 AND sale_date >= '%2'")
                                  .arg(pool)
                                  .arg(first.toString(Qt::ISODate)))
                         .toInt();
    say(QStringLiteral("vehicles sold in the month: %1").arg(sold));

    QSqlDatabase session = db.openSession(QStringLiteral("partner"), QStringLiteral("zelto_session_user"), pool, false);
    if (!session.isOpen())
        fail(QStringLiteral("the session could not be opened"));
    OfflineDataModule<SqlConnection> dm(session);
    UsePool(dm, pool);
    dm.qryPool->ParamByName(QStringLiteral("logindomain"))->SetValue(QStringLiteral("DEMO"));
    dm.qryPool->Open();

    TfrmFRList host(&dm);
    TPartnerFiles files(&host, &dm);
    QTemporaryDir dir;
    QString target;
    ScriptedInteraction user;
    ScriptSavingUser(user, target);

    const QString start = QLocale::c().toString(first, QStringLiteral("dd-MMM-yyyy")).toUpper();
    const QString end = QLocale::c().toString(PreviousMonthLast(QDate::currentDate()), QStringLiteral("dd-MMM-yyyy")).toUpper();
    const ParamList params = PartnerFileParams(pool, start, end);
    const QString asSession = QStringLiteral("SELECT register_session(pg_backend_pid(), 1, 'u', %1, 'DEMO', 1, false); "
                                             "SET ROLE zelto_session_user; ").arg(pool);
    const auto bound = [&](QString sql) {
        return sql.replace(QStringLiteral(":pool_id"), QString::number(pool))
            .replace(QStringLiteral(":start_date"), u'\'' + start + u'\'')
            .replace(QStringLiteral(":end_date"), u'\'' + end + u'\'');
    };

    // The CPU of the session's server process and of this one, per run, beside the wall time.
    QSqlQuery backend(session);
    const qint64 backendPid = backend.exec(QStringLiteral("SELECT pg_backend_pid()")) && backend.next() ? backend.value(0).toLongLong() : 0;
    const auto cpuOf = [&](const std::function<void()> &run) {
        const qint64 server = ProcessCpuMs(backendPid);
        const qint64 own = OwnCpuMs();
        const qint64 wall = timed(run);
        return std::array<qint64, 3>{wall, (ProcessCpuMs(backendPid) - server) / kRuns, (OwnCpuMs() - own) / kRuns};
    };
    const QString cpuText = QStringLiteral("%1 ms (%2 bytes; CPU per run: server %3 ms, client %4 ms), psql %5 ms");
    target = dir.filePath(QStringLiteral("CSUSSALV"));
    const auto iso = cpuOf([&] { files.ExportIsoData(params); });
    say(QStringLiteral("iso file: ") + cpuText.arg(iso[0]).arg(QFileInfo(target).size()).arg(iso[1]).arg(iso[2])
                                           .arg(psqlMs(db, asSession + bound(IsoQuery()))));
    target = dir.filePath(QStringLiteral("WholesaleReport.txt"));
    const auto wholesale = cpuOf([&] { files.ExportWholesaleReport(params); });
    say(QStringLiteral("wholesale file: ") + cpuText.arg(wholesale[0]).arg(QFileInfo(target).size()).arg(wholesale[1])
                                                 .arg(wholesale[2]).arg(psqlMs(db, asSession + bound(WholesaleQuery()))));
    say(QStringLiteral("partner-files: %1 s for %2 records").arg(double(iso[0] + wholesale[0]) / 1000.0, 0, 'f', 1).arg(sold));
    return 0;
}
