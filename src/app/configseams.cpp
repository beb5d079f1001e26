#include "app/configseams.h"

#include "frame/config/configseams.h"
#include "frame/tabs/frameregistry.h"
#include "inventory/pooldocs.h"
#include "printing/routing/printerrouting.h"

namespace {

// The web domain's documents are the vehicle subsystem's object documents window.
class ConfigurationWindows final : public TConfigurationWindows
{
public:
    void DomainDocuments(TdmMain &dataModule, QWidget *parent, qint64 domainId) override
    {
        ShowObjectDocuments(dataModule, QStringLiteral("Zelto.Domains"), domainId, parent);
    }
};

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
    static ConfigurationWindows windows;
    static ConfigurationPrinters printers;
    registry.ProvideSeam<TConfigurationWindows>(windows);
    registry.ProvideSeam<TConfigurationPrinters>(printers);
}
