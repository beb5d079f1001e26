#include "app/printingseams.h"

#include "frame/datamodule/dmmain.h"
#include "frame/datamodule/sessionseams.h"
#include "frame/tabs/frameregistry.h"
#include "printing/routing/printerrouting.h"

namespace {

class SessionPrinters final : public TSessionPrinters
{
public:
    void LoadPrinterRouting(TdmMain &dataModule) override { LoadPrinterSettings(dataModule.DataConnection(), dataModule.Session); }
};

} // namespace

void ProvidePrintingSeams(TFrameRegistry &registry)
{
    static SessionPrinters sessionPrinters;
    registry.ProvideSeam<TSessionPrinters>(sessionPrinters);
}
