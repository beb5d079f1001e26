/*
 * Decides whether vehicles and A/R charges may join a vendor receipt, when it may be posted, and
 * how its total is brought to 0. A check answers with a message to show, and an empty string means
 * yes. The functions keep no state: the caller owns the Selection and its counters, which are only
 * read here, while the vehicle checks write the payee. The counters must therefore be current
 * before each call.
 */
#include "accounting/vendorselectionrules.h"

namespace VendorSelectionRules {

namespace {

const QString kDifferentPayee = QStringLiteral("This Car has different PAYEE! It cannot be selected.");
const QString kDifferentPayees = QStringLiteral("There are Cars with different PAYEES! All records cannot be selected.");
const QString kNoVendorCharges = QStringLiteral("The Vendor is configured NOT TO DEDUCT Vendor A/R Charges from Proceeds!");
const QString kNoBuyerCharges = QStringLiteral("The Vendor is configured NOT TO DEDUCT Buyer A/R Charges from Proceeds!");
const QString kOneProceed = QStringLiteral("The Vendor is configured \"One Proceed Vehilce - One Check/EFT\"!");
const QString kAllProceeds = QStringLiteral("The Vendor is configured \"All Proceed Vehilces - One Check/EFT\"!");
const QString kCannotBalance = QStringLiteral("You Cannot Closed/Paid ALL Selected Positions! They cannot be balanced to $0.00!");
const QString kNothingSelected = QStringLiteral("You Cannot Closed/Paid ALL Selected Positions! You have none of them to Close/Paid!");

// Looks at the charges already selected, so a charge picked before any vehicle is caught when a
// vehicle is added. The vendor's own charges are judged first, and only one message comes back.
QString deductRefusal(const Vendor &vendor, const Selection &selection)
{
    if (!vendor.deductVendorCharges && selection.vendorCharges > 0)
        return kNoVendorCharges;
    if (!vendor.deductBuyerCharges && selection.otherCharges > 0)
        return kNoBuyerCharges;
    return QString();
}

} // namespace

QString vehicleRefusal(const Vendor &vendor, Selection &selection, const Vehicle &vehicle)
{
    // The first vehicle sets the payee before the later checks run, so the payee stays even if one
    // of them refuses. The counters still describe the selection without this vehicle.
    if (selection.vehicles == 0)
        selection.payee = vehicle.payee;
    else if (vehicle.payee != selection.payee)
        return kDifferentPayee;
    if (const QString refusal = deductRefusal(vendor, selection); !refusal.isEmpty())
        return refusal;
    if (vendor.grouping == 0 && selection.vehicles > 0)
        return kOneProceed;
    // Once a vehicle is counted, a result of exactly 0 is refused on either side: after one of
    // 100.00, both 0.00 and -50.00 are turned away.
    if (vendor.grouping == 1
        && ((selection.nonNegativeVehicles > 0 && vehicle.result <= Money()) || (selection.negativeVehicles > 0 && vehicle.result >= Money())))
        return kAllProceeds;
    return QString();
}

QString allVehiclesRefusal(const Vendor &vendor, Selection &selection, const QList<Vehicle> &rows)
{
    // An empty list is accepted without touching the selection's payee.
    if (rows.isEmpty())
        return QString();
    for (const Vehicle &row : rows)
        if (row.payee != rows.first().payee)
            return kDifferentPayees;
    selection.payee = rows.first().payee;
    if (const QString refusal = deductRefusal(vendor, selection); !refusal.isEmpty())
        return refusal;
    if (vendor.grouping == 0 && rows.size() > 1)
        return kOneProceed;
    if (vendor.grouping == 1 && rows.size() > 1) {
        // The first row sets the side and the others must match it. Here 0 counts with the
        // negatives: 0.00 and -50.00 pass together, 100.00 and 0.00 do not.
        const bool proceeds = rows.first().result > Money();
        for (const Vehicle &row : rows)
            if ((row.result > Money()) != proceeds)
                return kAllProceeds;
    }
    return QString();
}

QString chargesRefusal(const Vendor &vendor, const Selection &selection, const QStringList &sources)
{
    // With no vehicle selected there are no proceeds to deduct from, so the charges pass for now;
    // deductRefusal judges them when a vehicle follows.
    if (selection.vehicles == 0)
        return QString();
    if (!vendor.deductVendorCharges && sources.contains(QStringLiteral("VENDOR")))
        return kNoVendorCharges;
    if (!vendor.deductBuyerCharges && sources.contains(QStringLiteral("BUYER")))
        return kNoBuyerCharges;
    return QString();
}

bool markPaidOffered(bool companyLoaded, int selectedCount, Money total)
{
    // The count is needed because an empty selection also totals 0, which would pass the sign
    // test.
    return companyLoaded && selectedCount > 0 && !total.isNegative();
}

bool issueCheckOffered(bool companyLoaded, int selectedCount, Money total)
{
    return companyLoaded && selectedCount > 0 && total > Money();
}

// With a total of 120 and payments 200, 50, 100, the 100 is dropped (total 20, dropped holds 2).
// Dropping the 50 would give -30, so it stays and is split: splitAt 1, splitOff 20, total 0. A
// negative total skips both steps and is refused. Check refusal first, since a refused Balance may
// still list dropped payments.
Balance balanceToZero(Money total, const QList<Money> &payments, int selectedCount)
{
    Balance balance;
    balance.total = total;
    qsizetype kept = payments.size();
    // Leave out the payments selected last while the total stays above 0; one that takes it
    // below 0 stays in.
    while (balance.total > Money() && kept > 0) {
        const Money amount = payments.at(kept - 1);
        if (balance.total - amount < Money())
            break;
        balance.total -= amount;
        --kept;
        balance.dropped << int(kept);
    }
    if (balance.total > Money()) {
        if (kept == 0 || balance.total > payments.at(kept - 1)) {
            balance.refusal = kCannotBalance;
            return balance;
        }
        balance.splitAt = int(kept - 1);
        balance.splitOff = balance.total;
        balance.total = Money();
    }
    // A total of 0 is not enough: one payment of 100 selected alone is dropped, which leaves
    // nothing to post.
    if (!balance.total.isZero())
        balance.refusal = kCannotBalance;
    else if (selectedCount - balance.dropped.size() <= 0)
        balance.refusal = kNothingSelected;
    return balance;
}

std::optional<Money> splitChunk(const QString &typed, Money amount, QString *refusal)
{
    const std::optional<Money> chunk = Money::parse(typed.trimmed());
    // Both ends are excluded, so each part of the split keeps an amount: of 100.00, 99.99 is
    // accepted and 100.00 is not. The refusal pointer may be null and is written only on failure.
    if (chunk && *chunk > Money() && *chunk < amount)
        return chunk;
    if (refusal)
        *refusal = QStringLiteral("Chunk Amount must be between $%1 and $%2!").arg(Money().toDecimalText(), amount.rounded().toDecimalText());
    return std::nullopt;
}

} // namespace VendorSelectionRules
