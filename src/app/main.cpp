#include "startup/startup.h"
#include "startup/zeltoapplication.h"
#include "ucl/ucl.h"

int main(int argc, char *argv[])
{
    TZeltoApplication app(argc, argv);
    UclInitialize();
    FormFactories factories;
    const int code = ZeltoMain(factories);
    UclFinalize();
    return code;
}
