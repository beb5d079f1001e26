/*
 * Connects the sale-day menu's print interface to the print engine through one stateless adapter.
 */
#include "app/saledayseams.h"

#include "frame/datamodule/dmmain.h"
#include "frame/menus/saledayseams.h"
#include "frame/tabs/frameregistry.h"
#include "printing/dialogs/selectdialogs.h"
#include "printing/documents/vehiclereports.h"

namespace {

class SaleDayPrints final : public TSaleDayPrints
{
public:
    void PrintClerksListWithOnlineBids() override { ::PrintClerksListWithOnlineBids(); }

    int SelectIdFromQuery(TdmMain *dataModule, QWidget *parent, const QString &caption, const QString &sql) override
    {
        // A local to satisfy the dialog function's parameter: the interface returns the id alone,
        // so the name ends with this call.
        QString name;
        return SelectIDFromQuery(dataModule, caption, sql, name, parent);
    }
};

} // namespace

void ProvideSaleDaySeams(TFrameRegistry &registry)
{
    static SaleDayPrints prints;
    registry.ProvideSeam<TSaleDayPrints>(prints);
}
