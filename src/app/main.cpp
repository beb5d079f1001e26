#include "connection/timerdialog.h"
#include "datamodule/dmmain.h"
#include "startup/startup.h"
#include "startup/zeltoapplication.h"
#include "ucl/ucl.h"

#include <cstdlib>

int main(int argc, char *argv[])
{
    // Without TZ, every local-time conversion asks the C library to re-read the zone file;
    // long result sets with dates spend most of their time there.
    if (!std::getenv("TZ"))
        setenv("TZ", ":/etc/localtime", 0);
    TZeltoApplication app(argc, argv);
    UclInitialize();
    FormFactories factories;
    factories.insert(QStringLiteral("TdmMain"), [] { return new TdmMain; });
    factories.insert(QStringLiteral("TfrmTimerDialog"), [] { return new TfrmTimerDialog; });
    const int code = ZeltoMain(factories);
    UclFinalize();
    return code;
}
