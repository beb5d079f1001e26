// Accepting an assignment in a pool of 100,000 pending vehicles with claim numbers: the time of
// "Validate Assignment" (the duplicate-claim search among them and the suggested fee plan) in
// the open editor, and the bare duplicate-claim statement of a clerk's session.
// Ends with "accept validation, 100000 vehicles: N ms".
#include "frame/datamodule/dmmain.h"
#include "intake/acceptassignment.h"
#include "poolbench.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QApplication>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

using namespace PoolBench;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Name() = "accept";
    constexpr int kVehicles = 100000;
    TestDb db;
    const int pool = GeneratedDemoPool(db, kVehicles);
    // Every vehicle pending, with a claim number of its own written the way vendors type them.
    if (!db.exec(QStringLiteral("UPDATE quendrix.pl_inventory SET action_pending = 1, claim_num = 'cl-' || id || '/a' "
                                "WHERE pool_id = %1").arg(pool))
        || !db.exec(QStringLiteral("ANALYZE quendrix.pl_inventory")))
        fail(db.error());
    const qint64 vehicle = db.value(QStringLiteral("SELECT min(id) FROM quendrix.pl_inventory WHERE pool_id = %1 AND "
                                                   "filing_id IS NOT NULL").arg(pool)).toLongLong();
    if (vehicle <= 0)
        fail(QStringLiteral("no vehicle with an office"));

    OfflineDataModule<SqlConnection> dm(db.connection());
    UsePool(dm, pool);
    TSession session = dm.Session;
    session.VendorDomainId = db.value(QStringLiteral("SELECT vendor_domain_id FROM quendrix.pl_pool WHERE id = %1").arg(pool)).toInt();
    dm.SetSession(session);

    TfrmAcceptAssignment editor(&dm);
    qint64 validateMs = -1;
    QTimer::singleShot(0, &editor, [&] {
        validateMs = timed([&] { editor.ValidateAssignment(); });
        editor.btnCancel->click();
    });
    editor.Execute(vehicle, false);
    if (validateMs < 0)
        fail(QStringLiteral("the editor did not open"));

    QSqlDatabase clerk = db.openSession(QStringLiteral("clerk"), QStringLiteral("zelto_session_user"), pool, false);
    if (!clerk.isOpen())
        fail(QStringLiteral("no clerk's session"));
    const qint64 searchMs = timed([&] {
        QSqlQuery q(clerk);
        if (!q.exec(QStringLiteral("SELECT I.ctrl_num FROM quendrix.pl_inventory I WHERE I.stripped_claim_num = "
                                   "quendrix.ufn_string_strip(upper('CL-%1/A')) AND nvl(I.action_pending,0) > 0 AND "
                                   "I.pool_id = %2 AND I.id <> 0")
                        .arg(vehicle)
                        .arg(pool)))
            fail(q.lastError().text());
    });
    say(QStringLiteral("duplicate-claim search, %1 vehicles: %2 ms").arg(kVehicles).arg(searchMs));
    say(QStringLiteral("accept validation, %1 vehicles: %2 ms").arg(kVehicles).arg(validateMs));
    return 0;
}
