#pragma once

#include "contracts/windowplace.h"

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <optional>

// What the representative and office picker hands back after OK: the chosen row's vendor
// company, representative and office, each 0 when the row has none.
struct TRepresentativeChoice
{
    qint64 VendorId = 0;
    qint64 RepresentativeId = 0;
    qint64 OfficeId = 0;
};

// An entry of the pool's address book of pickup places, as the book hands it back when one is
// picked.
struct TAddressBookEntry
{
    int BusinessLocation = 0;
    QString Name, Contact, Address, City, State, Zip, County, PhoneBusiness, PhoneHome, Directions, XStreets;
};

// A pickup time the pickup schedule offers: the day and the hours it starts and ends.
struct TPickupTime
{
    QDate Date;
    int Start = 0;
    int End = 0;
};

// What the frame and the other subsystems may open of the intake subsystem: the assignment
// windows, the pickup schedule and the towing editors. Each window runs modal at its place and
// returns when it is closed.
class TIntakeContract
{
public:
    // The new assignment wizard (whole-car pools get its four-step twin), one for the run beside
    // the place's parent: the new vehicle's id after OK, else 0.
    virtual qint64 NewAssignmentWizard(const TWindowPlace &place) = 0;
    // The empty assignments window of a dealer company, first making count placeholder vehicles
    // of it under the dealer's name.
    virtual void EmptyAssignments(const TWindowPlace &place, qint64 companyId, const QString &dealerName, int count) = 0;
    // The acceptance editor of the vehicle, one for the run beside the place's parent: true when
    // it saved.
    virtual bool AcceptAssignment(const TWindowPlace &place, qint64 inventoryId) = 0;
    // The pickup schedule of a yard the user chooses first, and the schedule's settings.
    virtual void PickupSchedule(const TWindowPlace &place) = 0;
    virtual void PickupScheduleSettings(const TWindowPlace &place) = 0;
    // The pickup schedule of the yard, to choose a pickup time from the day on; nothing on
    // Cancel.
    virtual std::optional<TPickupTime> FindPickupTime(const TWindowPlace &place, qint64 yardId, const QDate &date) = 0;
    // "Representative, Office and Vendor Selection" over the login's vendor domain, standing on
    // the representative (0: none); nothing on Cancel. A kept picker stays with the place's
    // parent for its next run, its rows read once; otherwise it is made for this run.
    virtual std::optional<TRepresentativeChoice> PickRepresentative(const TWindowPlace &place, qint64 representativeId,
                                                                   bool kept) = 0;
    // The pool's address book: shown on the entry of that phone (business or home), true when
    // it closed with OK; or to pick an entry from, nothing on Cancel.
    virtual bool AddressBook(const TWindowPlace &place, const QString &phone, bool business) = 0;
    virtual std::optional<TAddressBookEntry> PickAddress(const TWindowPlace &place) = 0;
    // The tow call editor of the call.
    virtual void EditTowCall(const TWindowPlace &place, qint64 towCallId) = 0;
    // The towing fee plans of a vendor company.
    virtual void TowingFeePlans(const TWindowPlace &place, qint64 companyId) = 0;
    // The tow dispatch of the vehicle.
    virtual void EditDispatch(const TWindowPlace &place, qint64 inventoryId) = 0;
    // The pickup dialog: marks the vehicle picked up, with its keys or without; of a network
    // vehicle, without. The answer is the dialog's modal result.
    virtual int MarkPickedUp(const TWindowPlace &place, qint64 inventoryId, bool keys) = 0;
    virtual int MarkNetworkPickedUp(const TWindowPlace &place, qint64 inventoryId) = 0;
    // The stored-vehicle editor.
    virtual void EditStoredVehicle(const TWindowPlace &place, qint64 inventoryId) = 0;

protected:
    ~TIntakeContract() = default;
};
