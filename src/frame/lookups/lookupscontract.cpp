/*
 * Opens the partner update viewers for callers that know only the contract: incoming messages are
 * looked up by the partner's stock text, outgoing ones by the vehicle's own key.
 */
#include "frame/lookups/lookupscontract.h"

#include "contracts/lookups.h"
#include "frame/bases/keptgrideditor.h"
#include "frame/lookups/partnerupdates.h"
#include "frame/tabs/frameregistry.h"

namespace {

class LookupsContract final : public TLookupsContract
{
public:
    void IncomingPartnerUpdates(const TWindowPlace &place, const QString &partnerStock) override
    {
        KeptGridEditor<TfrmCopartUpdates>(place.Parent, &place.DataModule).ExecuteFor(partnerStock);
    }
    void OutgoingPartnerUpdates(const TWindowPlace &place, qint64 inventoryId) override
    {
        KeptGridEditor<TfrmToCopartUpdates>(place.Parent, &place.DataModule).Execute(int(inventoryId));
    }
};

} // namespace

void ProvideLookups(TFrameRegistry &registry)
{
    // Static, so the reference given to the registry stays valid after this function returns.
    static LookupsContract contract;
    registry.ProvideSeam<TLookupsContract>(contract);
}
