// What the frame and the other subsystems open of the intake subsystem, beside the windows it
// opens.
#include "intake/intakewindows.h"
#include "frame/bases/keptgrideditor.h"

#include "contracts/intake.h"
#include "frame/connection/modalresult.h"
#include "frame/datamodule/dmmain.h"
#include "contracts/printing.h"
#include "frame/tabs/frameregistry.h"
#include "frame/tabs/seam.h"
#include "intake/editcarstored.h"
#include "intake/edittfp.h"
#include "intake/edittow.h"
#include "intake/edittowcall.h"
#include "intake/emptyassignments.h"
#include "intake/intakeservices.h"
#include "intake/pickedup.h"
#include "intake/pickupschedule.h"
#include "intake/pickupschedulesettings.h"
#include "intake/representativepicker.h"

#include <algorithm>
#include <memory>

namespace {

// Holds no state of its own: each call takes its data module and parent window from the
// TWindowPlace it is given. Windows built as locals or temporaries live only for the call, so
// whatever the caller needs is copied into the returned value before they go.
class IntakeContract final : public TIntakeContract
{
public:
    qint64 NewAssignmentWizard(const TWindowPlace &place) override { return RunNewAssignmentWizard(&place.DataModule, place.Parent); }

    void EmptyAssignments(const TWindowPlace &place, qint64 companyId, const QString &dealerName, int count) override
    {
        // The name and the count must be set before Execute, because opening the window already
        // makes that many assignments on the server. The company id is narrowed to int, the type
        // Execute takes.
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
        // The list holds the yards of the login pool whose network_pool is 0 or null, sorted by
        // name without regard to case. The answer 0 counts as no choice, and then the schedule
        // does not open.
        const qint64 yard = TSeam<TPrintingContract>::Get().SelectIdFromQuery(
            place, QStringLiteral("Select Auction Yard"),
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

    std::optional<TPickupTime> FindPickupTime(const TWindowPlace &place, qint64 yardId, const QDate &date) override
    {
        TfrmPickupSchedule schedule(&place.DataModule, place.Parent);
        // The proposed date goes in as time.Date, and the same three members passed to the search
        // are what the caller gets back. They count only when the search answers 1; otherwise the
        // caller gets nullopt.
        TPickupTime time{date};
        if (schedule.FindPickupTime(int(yardId), time.Date, time.Start, time.End) != 1)
            return std::nullopt;
        return time;
    }

    std::optional<TRepresentativeChoice> PickRepresentative(const TWindowPlace &place, qint64 representativeId, bool kept) override
    {
        // A kept picker is a child of the parent: it goes with it.
        TfrmAdjusterVendorSelect *picker =
            kept && place.Parent ? place.Parent->findChild<TfrmAdjusterVendorSelect *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
        // Owns the picker only when nobody else will. With kept and a parent, the first call
        // leaves the new picker to the parent and the next call finds it again among the parent's
        // direct children. Without kept it is deleted on return even though it has a parent, and a
        // kept picker without a parent is deleted too, since it would otherwise have no owner.
        std::unique_ptr<TfrmAdjusterVendorSelect> once;
        if (!picker) {
            picker = new TfrmAdjusterVendorSelect(&place.DataModule, place.Parent);
            if (!kept || !place.Parent)
                once.reset(picker);
        }
        // Set on each call, because a reused picker may still hold the selection of its last run.
        picker->SelectedRepresentativeId = representativeId;
        if (picker->PickRepresentative(place.DataModule.Session.VendorDomainId) != ModalResult::Ok)
            return std::nullopt;
        // Negative ids are raised to 0, so the caller has a single value for "none": vendor -1
        // with representative 57 is answered as vendor 0, representative 57. The order is vendor,
        // representative, office.
        return TRepresentativeChoice{std::max<qint64>(picker->SelectedVendorId, 0), std::max<qint64>(picker->SelectedRepresentativeId, 0),
                                     std::max<qint64>(picker->SelectedOfficeId, 0)};
    }

    bool AddressBook(const TWindowPlace &place, const QString &phone, bool business) override
    {
        // KeepData is set before each opening, false here and true in PickAddress, so neither call
        // depends on what the other left in the window. The conditional below yields the member
        // itself, so the phone is assigned to the business or the home preset as asked.
        TfrmAddressBook &book = AddressBookWindow(place.DataModule);
        book.KeepData = false;
        (business ? book.PresetPhoneBusiness : book.PresetPhoneHome) = phone;
        return book.Execute(place.DataModule.Session.PoolId) == 1;
    }

    std::optional<TAddressBookEntry> PickAddress(const TWindowPlace &place) override
    {
        TfrmAddressBook &book = AddressBookWindow(place.DataModule);
        book.KeepData = true;
        if (book.PickAddress(place.DataModule.Session.PoolId) != 1)
            return std::nullopt;
        // The members are filled by position, so this order must stay in step with the declaration
        // of TAddressBookEntry; as neighbours are texts, a swap could compile unnoticed.
        return TAddressBookEntry{book.GetBusinessLocation(), book.GetName(),         book.GetContact(),   book.GetAddress(),
                                 book.GetCity(),             book.GetState(),        book.GetZip(),       book.GetCounty(),
                                 book.GetPhoneBusiness(),    book.GetPhoneHome(),    book.GetDirections(), book.GetXStreets()};
    }

    void EditTowCall(const TWindowPlace &place, qint64 towCallId) override
    {
        TfrmEditTowCall(&place.DataModule, place.Parent).Execute(towCallId, false);
    }

    void TowingFeePlans(const TWindowPlace &place, qint64 companyId) override
    {
        KeptGridEditor<TfrmEditTFP>(place.Parent, &place.DataModule).Execute(int(companyId));
    }

    void EditDispatch(const TWindowPlace &place, qint64 inventoryId) override
    {
        TfrmEditTow(&place.DataModule, place.Parent).Execute(inventoryId, false);
    }

    int MarkPickedUp(const TWindowPlace &place, qint64 inventoryId, bool keys) override
    {
        return TfrmPickedUp::MarkPickedUp(&place.DataModule, inventoryId, keys, place.Parent);
    }

    int MarkNetworkPickedUp(const TWindowPlace &place, qint64 inventoryId) override
    {
        return TfrmPickedUp::MarkNetworkPickedUp(&place.DataModule, inventoryId, false, place.Parent);
    }

    void EditStoredVehicle(const TWindowPlace &place, qint64 inventoryId) override
    {
        TfrmEditCarStored(&place.DataModule, place.Parent).Execute(inventoryId, false);
    }
};

} // namespace

void ProvideIntakeContract(TFrameRegistry &registry)
{
    // Static, so that a reference kept by the registry stays valid after this function returns.
    // The object is built on the first call, and a later call provides the same one.
    static IntakeContract contract;
    registry.ProvideSeam<TIntakeContract>(contract);
}
