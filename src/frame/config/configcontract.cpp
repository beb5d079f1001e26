/*
 * Passes the configuration contract's two calls on to the pool yard editor and the charges list,
 * narrowing the ids to int, and registers one shared implementation with the frame's registry.
 */
#include "frame/config/configcontract.h"

#include "contracts/configuration.h"
#include "frame/config/configmenus.h"
#include "frame/tabs/frameregistry.h"

namespace {

class ConfigurationContract final : public TConfigurationContract
{
public:
    bool EditYard(const TWindowPlace &place, qint64 yardId) override
    {
        return EditPoolYard(place.Parent, &place.DataModule, int(yardId));
    }
    void EditChargesList(const TWindowPlace &place, qint64 planId) override
    {
        ::EditChargesList(place.Parent, &place.DataModule, int(planId));
    }
};

} // namespace

void ProvideConfiguration(TFrameRegistry &registry)
{
    // Static, so the contract outlives this call.
    static ConfigurationContract contract;
    registry.ProvideSeam<TConfigurationContract>(contract);
}
