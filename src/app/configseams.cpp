/*
 * Supplies printer names to the configuration code through a static object in the registry. The
 * names are read from the printer routing's backend at each call, so none are cached here.
 */
#include "app/configseams.h"

#include "frame/config/configseams.h"
#include "frame/tabs/frameregistry.h"
#include "printing/routing/printerrouting.h"

namespace {

class ConfigurationPrinters final : public TConfigurationPrinters
{
public:
    QStringList WorkstationPrinters() override
    {
        QStringList names;
        for (const PrinterInfo &printer : printerRouting().backend().printers())
            names << printer.name;
        return names;
    }
};

} // namespace

void ProvideConfigurationSeams(TFrameRegistry &registry)
{
    static ConfigurationPrinters printers;
    registry.ProvideSeam<TConfigurationPrinters>(printers);
}
