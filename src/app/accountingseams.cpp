/*
 * Connects the accounting windows to the print engine: the registry receives one object that turns
 * their calls into calls of the document functions. That object is static, so it outlives the call
 * that registers it.
 */
#include "app/accountingseams.h"

#include "accounting/chargeseams.h"
#include "frame/tabs/frameregistry.h"
#include "printing/documents/invoices.h"
#include "printing/documents/saleday.h"

namespace {

// The charges windows' mailed invoice and relocation ticket are documents of the print engine.
class VehicleChargePrints final : public TVehicleChargePrints
{
public:
    void MailChargesInvoice(int inventoryId, const QString &chargeTypes, const QString &subject,
                            const QString &recipient) override
    {
        // Subject and charge types change places here; both are strings, so the compiler would not
        // notice a mix-up.
        EmailChargesInvoice(inventoryId, subject, chargeTypes, recipient);
    }
    void RelocationTicket(int relocationId, bool print) override { PrintRelocationTicket(relocationId, print); }
};

} // namespace

void ProvideAccountingSeams(TFrameRegistry &registry)
{
    static VehicleChargePrints chargePrints;
    registry.ProvideSeam<TVehicleChargePrints>(chargePrints);
}
