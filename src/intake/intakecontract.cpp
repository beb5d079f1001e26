// What the frame and the other subsystems open of the intake subsystem, beside the windows it
// opens.
#include "intake/intakewindows.h"

#include "contracts/intake.h"
#include "frame/datamodule/dmmain.h"
#include "frame/menus/saledayseams.h"
#include "frame/tabs/frameregistry.h"
#include "frame/tabs/seam.h"
#include "intake/emptyassignments.h"
#include "intake/pickupschedule.h"
#include "intake/pickupschedulesettings.h"

namespace {

class IntakeContract final : public TIntakeContract
{
public:
    qint64 NewAssignmentWizard(const TWindowPlace &place) override { return RunNewAssignmentWizard(&place.DataModule, place.Parent); }

    void EmptyAssignments(const TWindowPlace &place, qint64 companyId, const QString &dealerName, int count) override
    {
        TfrmCreateEmptyAssignments window(&place.DataModule, place.Parent);
        window.DealerName = dealerName;
        window.AssignmentCount = count;
        window.Execute(int(companyId));
    }

    bool AcceptAssignment(const TWindowPlace &place, qint64 inventoryId) override
    {
        return RunAcceptAssignment(&place.DataModule, place.Parent, inventoryId);
    }

    void PickupSchedule(const TWindowPlace &place) override
    {
        TdmMain &dm = place.DataModule;
        const int yard = TSeam<TSaleDayPrints>::Get().SelectIdFromQuery(
            &dm, place.Parent, QStringLiteral("Select Auction Yard"),
            QStringLiteral("select id as id, name as name from pl_location where pool_id=%1 and "
                           "nvl(network_pool,0)=0 order by upper(name)")
                .arg(dm.Session.PoolId));
        if (yard != 0)
            TfrmPickupSchedule(&dm, place.Parent).Execute(yard);
    }

    void PickupScheduleSettings(const TWindowPlace &place) override
    {
        TfrmPickupScheduleConfig(&place.DataModule, place.Parent).Execute(place.DataModule.Session.PoolId);
    }
};

} // namespace

void ProvideIntakeContract(TFrameRegistry &registry)
{
    static IntakeContract contract;
    registry.ProvideSeam<TIntakeContract>(contract);
}
