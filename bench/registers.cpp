// The registers benchmark over a pool of 100,000 vehicles in the test cluster. Each half is a
// header of its own (registersdeposit.h: the deposit register; registersdeficits.h: the Deficits
// tab); the headline names every half that ran: "registers: deposit 1000 N ms, deficits M ms".
#include "poolbench.h"
#include "registersdeficits.h"
#include "registersdeposit.h"

#include <QApplication>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PoolBench::Name() = "registers";
    constexpr int kVehicles = 100000;
    TestDb db;
    const int pool = PoolBench::GeneratedDemoPool(db, kVehicles);
    const qint64 deposit = RegistersBench::DepositMs(db, pool);
    const qint64 deficits = RegistersBench::DeficitsMs(db, pool);
    PoolBench::say(QStringLiteral("registers: deposit %1 %2 ms, deficits %3 ms").arg(RegistersBench::kDepositMarked).arg(deposit).arg(deficits));
    return 0;
}
