#pragma once

#include "contracts/intake.h"
#include "frame/tabs/seam.h"

#include <QStringList>

#include <functional>
#include <optional>

// The intake subsystem as the frame and the other subsystems see it (its contract), standing in
// for it while the test holds this: each call is written down in `asked` as "<what> <ids>" and
// answered with what the test set (no new vehicle, the acceptance not saved); the papers are
// PrintingRecorder's, the inventory's windows InventoryRecorder's, the parties' PartiesRecorder's.
// A contract's window runs the test's `whileAsked` step with its line (what the window would
// change; it may throw as the window would). A test that needs more of one call derives from it.
class IntakeRecorder : public TIntakeContract
{
public:
    QStringList asked;
    // The contract's answers: the wizard's new vehicle (0: cancelled), the acceptance saved, the
    // picker's choice, the pickup time and the address picked (none: cancelled), the address
    // book closed with OK.
    qint64 wizardId = 0;
    bool accepted = false;
    std::optional<TRepresentativeChoice> representative;
    std::optional<TPickupTime> pickupTime;
    std::optional<TAddressBookEntry> address;
    bool addressBookOk = false;
    // The pickup dialog's modal result (0 unless the test runs a dialog there).
    std::function<int(const TWindowPlace &place, qint64 inventoryId, bool keys)> pickedUp = [](const TWindowPlace &, qint64, bool) {
        return 0;
    };
    std::function<void(const QString &request)> whileAsked;

    IntakeRecorder() = default;
    IntakeRecorder(const IntakeRecorder &) = delete;
    IntakeRecorder &operator=(const IntakeRecorder &) = delete;
    virtual ~IntakeRecorder() = default;

    qint64 NewAssignmentWizard(const TWindowPlace &) override { return ask(QStringLiteral("wizard")), wizardId; }
    void EmptyAssignments(const TWindowPlace &, qint64 companyId, const QString &dealerName, int count) override
    {
        ask(QStringLiteral("empty %1 %2 %3").arg(companyId).arg(dealerName).arg(count));
    }
    bool AcceptAssignment(const TWindowPlace &, qint64 id) override { return ask(QStringLiteral("accept %1").arg(id)), accepted; }
    void PickupSchedule(const TWindowPlace &) override { ask(QStringLiteral("pickup schedule")); }
    void PickupScheduleSettings(const TWindowPlace &) override { ask(QStringLiteral("pickup schedule settings")); }
    std::optional<TPickupTime> FindPickupTime(const TWindowPlace &, qint64 yardId, const QDate &date) override
    {
        ask(QStringLiteral("pickup time %1 %2").arg(yardId).arg(date.toString(Qt::ISODate)));
        return pickupTime;
    }
    std::optional<TRepresentativeChoice> PickRepresentative(const TWindowPlace &, qint64 representativeId, bool kept) override
    {
        ask(QStringLiteral("representative %1%2").arg(representativeId).arg(kept ? QStringLiteral(" kept") : QString()));
        return representative;
    }
    bool AddressBook(const TWindowPlace &, const QString &phone, bool business) override
    {
        ask(QStringLiteral("address %1 %2").arg(phone, business ? QStringLiteral("business") : QStringLiteral("home")));
        return addressBookOk;
    }
    std::optional<TAddressBookEntry> PickAddress(const TWindowPlace &) override { return ask(QStringLiteral("pick address")), address; }
    void EditTowCall(const TWindowPlace &, qint64 towCallId) override { ask(QStringLiteral("tow call %1").arg(towCallId)); }
    void TowingFeePlans(const TWindowPlace &, qint64 companyId) override { ask(QStringLiteral("towing fee plans %1").arg(companyId)); }
    void EditDispatch(const TWindowPlace &, qint64 inventoryId) override { ask(QStringLiteral("dispatch %1").arg(inventoryId)); }
    int MarkPickedUp(const TWindowPlace &place, qint64 inventoryId, bool keys) override
    {
        ask(QStringLiteral("picked up %1 %2").arg(inventoryId).arg(keys ? QStringLiteral("keys") : QStringLiteral("no keys")));
        return pickedUp(place, inventoryId, keys);
    }
    int MarkNetworkPickedUp(const TWindowPlace &place, qint64 inventoryId) override
    {
        ask(QStringLiteral("network picked up %1").arg(inventoryId));
        return pickedUp(place, inventoryId, false);
    }
    void EditStoredVehicle(const TWindowPlace &, qint64 inventoryId) override { ask(QStringLiteral("stored vehicle %1").arg(inventoryId)); }

protected:
    void note(const QString &call) { asked << call; }
    void ask(const QString &request)
    {
        asked << request;
        if (whileAsked)
            whileAsked(request);
    }

private:
    TSeamScope<TIntakeContract> m_contract{*this};
};
