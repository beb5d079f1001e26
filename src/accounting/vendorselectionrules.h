#pragma once

#include "common/money.h"

#include <QList>
#include <QString>

#include <optional>

// What may be settled together in one vendor receipt, apart from any window: which sold vehicles,
// A/R charges and A/R payments a selection may hold (one payee, the vendor's consolidation and
// deduct flags), when the two postings are offered, and how Mark Paid balances a selection to 0.
namespace VendorSelectionRules {

// The vendor company's settings that judge a selection.
struct Vendor
{
    int grouping = 0; // 0 one vehicle a check, 1 proceeds vehicles of a payee, 2 all of a payee
    bool deductVendorCharges = true;
    bool deductBuyerCharges = true;
};

struct Vehicle
{
    QString payee;
    Money result;
};

// What is selected now.
struct Selection
{
    QString payee; // of the vehicles; set by the first vehicle selected
    int vehicles = 0;
    int nonNegativeVehicles = 0; // result 0 or more
    int negativeVehicles = 0;
    int vendorCharges = 0; // source "VENDOR"
    int otherCharges = 0;
};

// Why the vehicle may not join the selection; empty when it may. With no vehicle selected the
// vehicle's payee becomes the selection's, refused or not.
QString vehicleRefusal(const Vendor &vendor, Selection &selection, const Vehicle &vehicle);
// Why the whole list may not be selected at once (nothing is then); empty when it may, and the
// first row's payee becomes the selection's. The other lists' selections stay as they are.
QString allVehiclesRefusal(const Vendor &vendor, Selection &selection, const QList<Vehicle> &rows);
// Why A/R charges of these sources ("VENDOR", "BUYER", ...) may not join the selection.
QString chargesRefusal(const Vendor &vendor, const Selection &selection, const QStringList &sources);

// "Mark Paid..." needs a selection that comes to 0 or more, "Issue Check..." one above 0.
bool markPaidOffered(bool companyLoaded, int selectedCount, Money total);
bool issueCheckOffered(bool companyLoaded, int selectedCount, Money total);

// How Mark Paid brings a selection to exactly 0: the selected A/R payments (amounts, in the
// order they were selected) it leaves out, last first, and the split of the last one kept (its
// position and the part that stays open); or why it cannot.
struct Balance
{
    QList<int> dropped;            // positions in the selection order, last first
    std::optional<int> splitAt;    // the payment split
    Money splitOff;                // the part of it that stays open
    Money total;                   // the selected total after all that
    QString refusal;
};
Balance balanceToZero(Money total, const QList<Money> &payments, int selectedCount);

// A typed chunk of "Split Payment...": the amount, or nullopt with the refusal when it is not a
// number strictly between 0 and the payment's amount.
std::optional<Money> splitChunk(const QString &typed, Money amount, QString *refusal);

} // namespace VendorSelectionRules
