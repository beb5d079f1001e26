/*
 * Lets other windows open a company account window through the TCompanyAccountDoors interface: the
 * static object registered here passes each request, with its arguments unchanged, to the
 * accounting function.
 */
#include "app/companyaccountseams.h"

#include "accounting/companyaccounts.h"
#include "frame/bases/accountdoors.h"
#include "frame/tabs/frameregistry.h"

namespace {

class CompanyAccountDoors final : public TCompanyAccountDoors
{
public:
    void Open(TdmMain *dataModule, QWidget *parent, Window window, qint64 companyId, qint64 subject, qint64 inventoryId) override
    {
        OpenCompanyAccountWindow(dataModule, parent, window, companyId, subject, inventoryId);
    }
};

} // namespace

void ProvideCompanyAccountSeams(TFrameRegistry &registry)
{
    static CompanyAccountDoors doors;
    registry.ProvideSeam<TCompanyAccountDoors>(doors);
}
