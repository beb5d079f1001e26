#pragma once

#include "contracts/intake.h"
#include "frame/tabs/seam.h"
#include "intake/intakeseams.h"

#include <QStringList>

#include <functional>
#include <optional>

// The intake subsystem as the frame and the other subsystems see it (its contract), and the
// papers and the other subsystems' windows of the intake and tow desk windows, standing in for
// them while the test holds this: each call is written down in `asked` as "<what> <ids>" and
// answered with what the test set (no new vehicle, the acceptance not saved); the inventory's
// windows are InventoryRecorder's, the parties' PartiesRecorder's. A contract's window runs the
// test's `whileAsked` step with its line (what the window would change; it may throw as the
// window would). A test that needs the real paper of one call derives and overrides it.
class IntakeRecorder : public TIntakeContract,
                       public TIntakePrints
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

    void PreviewPickupOrder(int id) override { note(QStringLiteral("pickup order preview %1").arg(id)); }
    void PrintPickupOrder(int id, bool secondCopy) override { note(printed(QStringLiteral("pickup order"), id, secondCopy)); }
    void EmailPickupOrder(int id, const QString &to, const QString &name) override { note(mailed(QStringLiteral("pickup order"), id, to, name)); }
    void PreviewInventorySheet(int id) override { note(QStringLiteral("inventory sheet preview %1").arg(id)); }
    void PrintInventorySheet(int id, bool secondCopy) override { note(printed(QStringLiteral("inventory sheet"), id, secondCopy)); }
    void EmailInventorySheet(int id, const QString &to, const QString &name) override
    {
        note(mailed(QStringLiteral("inventory sheet"), id, to, name));
    }
    void PreviewCarStickers(int id) override { note(QStringLiteral("stickers preview %1").arg(id)); }
    void PrintCarStickers(int id) override { note(QStringLiteral("stickers print %1").arg(id)); }
    void EmailCarStickers(int id, const QString &to, const QString &name) override { note(mailed(QStringLiteral("stickers"), id, to, name)); }
    void EmailPickupOrderAndStickers(int id, const QString &to, const QString &name) override
    {
        note(mailed(QStringLiteral("pickup order and stickers"), id, to, name));
    }
    void PrintFileLabel(TdmMain &, int id) override { note(QStringLiteral("file label %1").arg(id)); }


protected:
    void note(const QString &call) { asked << call; }
    void ask(const QString &request)
    {
        asked << request;
        if (whileAsked)
            whileAsked(request);
    }

private:
    static QString printed(const QString &what, int id, bool secondCopy)
    {
        return QStringLiteral("%1 print %2%3").arg(what).arg(id).arg(secondCopy ? QStringLiteral(" twice") : QString());
    }
    static QString mailed(const QString &what, int id, const QString &to, const QString &name)
    {
        return QStringLiteral("%1 mail %2 to %3 as %4").arg(what).arg(id).arg(to, name);
    }

    TSeamScope<TIntakeContract> m_contract{*this};
    TSeamScope<TIntakePrints> m_prints{*this};
};
