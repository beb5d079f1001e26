/*
 * Turns the due vehicles of a vendor payment run into check groups, then into the two JSON lists
 * the server posts. Rows read by ReadItem go one by one to Builder::add, which keeps one group
 * open and closes it when the next vehicle does not fit; finish closes the last one, numbers the
 * checks and settles the vehicles. A running group counter ties the two lists together, as a list
 * index and, in ten digits, as the text key "dummy". Because the lists in Builder only grow, a new
 * run needs a fresh Builder.
 */
#include "accounting/advancerun.h"

#include "frame/datamodule/astaclientdataset.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <tuple>

namespace AdvanceRun {

namespace {

QString groupingText(int grouping)
{
    switch (grouping) {
    case 1:
        return QStringLiteral("All Proceeds Vehicles For One Payee - One Check");
    case 2:
        return QStringLiteral("All Vehicles For One Payee - One Net Check");
    default:
        return QStringLiteral("One Proceeds Vehicle - One Check");
    }
}

// Any value but 1 and 2 counts as 0, one check per vehicle, so an unknown setting never
// consolidates payments.
int normalGrouping(int grouping)
{
    return grouping == 1 || grouping == 2 ? grouping : 0;
}

// Zero padding makes text order equal counter order: 12 becomes "0000000012" and sorts after
// "0000000009".
QString counterText(int counter)
{
    return QStringLiteral("%1").arg(counter, 10, 10, QLatin1Char('0'));
}

// The pool's sort orders, shared by the checks and the vehicles; another order keeps the rows
// as they are.
template<typename Row>
void sortRows(QList<Row> &rows, int order)
{
    // All branches must return the same tuple type, so columns an order does not use are filled
    // with 0 or an empty string. The group key comes last and keeps a group's vehicles together
    // when the columns before it tie.
    const auto key = [order](const Row &row) {
        const QString none;
        switch (order) {
        case 0:
            return std::tuple(row.vendor, row.payee, row.auctionId, row.saleLineId, row.seqOrder, none, none, row.dummy);
        case 1:
            return std::tuple(row.vendor, row.payee, qint64(0), qint64(0), qint64(0), none, row.ctrlNum, row.dummy);
        default:
            return std::tuple(row.vendor, row.payee, qint64(0), qint64(0), qint64(0), row.checkNum, row.ctrlNum, row.dummy);
        }
    };
    // Without this check another order, such as the -1 poolSetting gives for a missing value,
    // would fall into the key's default branch and sort by check number.
    if (order < 0 || order > 2)
        return;
    // The sort is stable, so vehicles of one group with equal keys stay in the order the run read
    // them.
    std::stable_sort(rows.begin(), rows.end(), [&key](const Row &a, const Row &b) { return key(a) < key(b); });
}

} // namespace

// Under grouping 2 the payee's net decides whether anything is paid; otherwise the vehicle's own
// proceeds do, and groupNet is ignored.
Action vehicleAction(int grouping, Money proceeds, Money groupNet)
{
    if (normalGrouping(grouping) == 2) {
        if (groupNet.isNegative())
            return {Payment::None, false};
        // A vehicle worth 0 needs no payment record but still counts as paid, since its group did
        // not end negative.
        if (proceeds.isZero())
            return {Payment::None, true};
        // A loss inside a group that is not negative is recorded as a loss payment: 500 and -200
        // net to 300, giving one Proceeds and one Loss vehicle, both paid.
        return {proceeds.isNegative() ? Payment::Loss : Payment::Proceeds, true};
    }
    if (proceeds.isNegative())
        return {Payment::None, false};
    return {proceeds.isZero() ? Payment::None : Payment::Proceeds, true};
}

QString OrderCaption(int order)
{
    switch (order) {
    case 0:
        return QStringLiteral("Auction - Sale Line - Run #");
    case 1:
        return QStringLiteral("Stock #");
    case 2:
        return QStringLiteral("Check # - Stock #");
    default:
        // A pool that never chose an order keeps the rows as the run read them; the report
        // says which order that is rather than leaving its sorting lines blank.
        return QStringLiteral("Vendor - Payee - Proceeds - Stock # (no order chosen in the pool's settings)");
    }
}

QString CheckNumberText(qint64 number)
{
    // Padding with spaces on the left lets numbers of up to ten digits sort as text in numeric
    // order; a longer number is not cut.
    return QStringLiteral("%1").arg(number, 10);
}

void Builder::startGroup(const Item &item)
{
    m_open = true;
    m_group.first = item;
    m_group.first.grouping = normalGrouping(item.grouping);
    m_group.amount = item.proceeds;
    // Zero proceeds count as positive, here and in add, so such a vehicle can join a payee's
    // positive group.
    m_group.sign = item.proceeds.isNegative() ? -1 : 1;
}

// Does nothing when no group is open, which covers the first vehicle and a run without vehicles.
void Builder::closeGroup()
{
    if (!m_open)
        return;
    m_open = false;
    const Item &item = m_group.first;
    const bool single = item.grouping == 0;
    // A group that comes to 0 gets no check, yet its amount, grouping and counter are still
    // recorded below.
    if (!m_group.amount.isZero()) {
        Check check;
        // An empty number marks a check that finish has still to number.
        check.checkNum = m_group.amount.isNegative() ? QStringLiteral("LOS") : QString();
        check.dummy = counterText(m_counter);
        check.amount = m_group.amount;
        check.vendorId = item.vendorId;
        check.vendor = item.vendorName;
        check.vendorDesc = QStringLiteral("Vendor: %1, Consolidation: \"%2\"").arg(item.vendorName, groupingText(item.grouping));
        check.filingId = item.filingId;
        check.paymentType = item.paymentType;
        check.payee = item.payee;
        check.adjuster = item.adjuster;
        check.filingAddress = item.filingAddress;
        check.filingCsz = item.filingCsz;
        // A consolidated check leaves these blank even if its group holds a single vehicle, so it
        // sorts with zeros for auction, sale line and run.
        if (single) {
            check.ctrlNum = QStringLiteral("%1").arg(item.ctrlNum, 10);
            check.claimNum = item.claimNum;
            check.vehicle = item.vehicle;
            check.auctionId = item.auctionId;
            check.saleLineId = item.saleLineId;
            check.seqOrder = item.seqOrder;
        }
        m_checks.append(check);
    }
    // Both lists are indexed by the counter, so each closed group must append to them exactly once
    // before the counter moves on.
    m_groupAmounts.append(m_group.amount);
    m_groupGrouping.append(item.grouping);
    ++m_counter;
}

void Builder::add(const Item &item)
{
    // A new vendor starts a new group. Two vendor companies of one name stay apart: a check pays
    // one vendor, and the server refuses a check whose payments belong to two.
    if (!m_open || item.vendorName != m_group.first.vendorName || item.vendorId != m_group.first.vendorId) {
        closeGroup();
        startGroup(item);
    } else {
        const int sign = item.proceeds.isNegative() ? -1 : 1;
        const bool samePayee = item.payee == m_group.first.payee;
        // Proceeds of -50, -20, 0 and 300 for one payee make two groups under grouping 1, -70 and
        // 300, but one of 230 under grouping 2. Grouping 0 never joins. The first vehicle's
        // grouping holds for the whole group.
        const bool joins = (m_group.first.grouping == 1 && samePayee && sign == m_group.sign)
                           || (m_group.first.grouping == 2 && samePayee);
        if (joins) {
            m_group.amount += item.proceeds;
        } else {
            closeGroup();
            startGroup(item);
        }
    }
    Vehicle vehicle;
    vehicle.inventoryId = item.id;
    vehicle.ctrlNum = QStringLiteral("%1").arg(item.ctrlNum, 10);
    vehicle.dummy = counterText(m_counter);
    vehicle.vendor = item.vendorName;
    vehicle.payee = item.payee;
    vehicle.auctionId = item.auctionId;
    vehicle.saleLineId = item.saleLineId;
    vehicle.seqOrder = item.seqOrder;
    vehicle.proceeds = item.proceeds;
    m_vehicles.append(vehicle);
    // The counter rises only when a group closes, so here it is the index of the group this
    // vehicle has just joined or started.
    m_vehicleGroup.append(m_counter);
}

Result Builder::finish(qint64 startCheck, int checkOrder, int invoiceOrder)
{
    closeGroup();
    Result result;
    result.checks = m_checks;
    sortRows(result.checks, checkOrder);
    // The first unnumbered check in sort order takes the starting number; losses take none.
    qint64 next = startCheck;
    // With startCheck 1001, sorted checks of unnumbered, loss, unnumbered become 1001, LOS, 1002.
    for (Check &check : result.checks) {
        if (check.checkNum.isEmpty())
            check.checkNum = CheckNumberText(next++);
    }
    // This order sorts on the check number, which was still empty during the first sort.
    if (checkOrder == 2)
        sortRows(result.checks, checkOrder);
    // Sorting has moved the checks away from their group index, so vehicles find theirs through
    // the group key.
    QHash<QString, QString> numberOfGroup;
    for (const Check &check : std::as_const(result.checks))
        numberOfGroup.insert(check.dummy, check.checkNum);

    result.vehicles = m_vehicles;
    for (int i = 0; i < result.vehicles.size(); ++i) {
        Vehicle &vehicle = result.vehicles[i];
        const int group = m_vehicleGroup.at(i);
        vehicle.action = vehicleAction(m_groupGrouping.at(group), vehicle.proceeds, m_groupAmounts.at(group));
        // A group that came to 0 has no entry, which leaves the number empty and the payment
        // number "00".
        vehicle.checkNum = numberOfGroup.value(vehicle.dummy);
        const QString number = vehicle.checkNum.trimmed();
        vehicle.paymentNumber = number.isEmpty() || number == QLatin1String("LOS") ? QStringLiteral("00") : number;
    }
    // Must follow the loop: m_vehicleGroup matches vehicles by their unsorted position, and order
    // 2 needs the check numbers filled in.
    sortRows(result.vehicles, invoiceOrder);
    result.checkOrderCaption = OrderCaption(checkOrder);
    result.invoiceOrderCaption = OrderCaption(invoiceOrder);
    return result;
}

QString VehiclesJson(const QList<Vehicle> &vehicles)
{
    QJsonArray list;
    for (const Vehicle &vehicle : vehicles) {
        // Amounts travel as decimal text, so they do not pass through a floating-point JSON
        // number.
        list.append(QJsonObject{{QStringLiteral("id"), vehicle.inventoryId},
                                {QStringLiteral("proceeds"), vehicle.proceeds.toDecimalText()},
                                {QStringLiteral("payment"), int(vehicle.action.payment)},
                                {QStringLiteral("paid"), vehicle.action.paid ? 1 : 0},
                                {QStringLiteral("check"), vehicle.paymentNumber}});
    }
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

QString ChecksJson(const QList<Check> &checks)
{
    QJsonArray list;
    for (const Check &check : checks) {
        if (check.isLoss())
            continue;
        // Trimming the padding gives the same text as the vehicles' "check" value, so payments and
        // checks carry matching numbers.
        list.append(QJsonObject{{QStringLiteral("check_num"), check.checkNum.trimmed()},
                                {QStringLiteral("amount"), check.amount.toDecimalText()},
                                {QStringLiteral("vendor_id"), check.vendorId},
                                {QStringLiteral("filing_id"), check.filingId},
                                {QStringLiteral("payment_type"), check.paymentType},
                                {QStringLiteral("payee"), check.payee},
                                {QStringLiteral("vendor_name"), check.vendor}});
    }
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

QString ItemsSql()
{
    // The vendor list is bound as one text and split in the database: "12,40" becomes an array of
    // 12 and 40.
    return QStringLiteral("select * from pkg_pl_complex_payment.advance_run_items("
                          "cast(string_to_array(cast(:vendors as text), ',') as integer[]), :item, :dpv, :yard)");
}

// The dataset must already hold the statement from ItemsSql, whose four parameter names are
// repeated here.
void SetItemsParams(TAstaClientDataSet &items, const QString &vendorIds, int item, int dpv, int yard)
{
    items.ParamByName(QStringLiteral("vendors"))->SetValue(vendorIds);
    items.ParamByName(QStringLiteral("item"))->SetValue(item);
    items.ParamByName(QStringLiteral("dpv"))->SetValue(dpv);
    items.ParamByName(QStringLiteral("yard"))->SetValue(yard);
}

// Reads the current row without moving the dataset; the caller checks for the end and advances.
Item ReadItem(const TAstaClientDataSet &items)
{
    const auto text = [&items](const char *name) { return items.FieldByName(QLatin1String(name))->AsString(); };
    const auto number = [&items](const char *name) { return items.FieldByName(QLatin1String(name))->AsInteger(); };
    Item item;
    item.id = number("id");
    item.ctrlNum = number("ctrl_num");
    item.vendorId = number("vendor_id");
    item.vendorName = text("vendor_name");
    item.payee = text("payee");
    item.filingId = number("filing_id");
    item.paymentType = int(number("paid_payment_type"));
    item.grouping = int(number("vendor_grouping_type"));
    // A value that does not convert to Money becomes a default Money instead of stopping the read.
    item.proceeds = Money::fromVariant(items.FieldByName(QStringLiteral("proceeds"))->Value()).value_or(Money());
    item.auctionId = number("auction_id");
    item.saleLineId = number("sale_line_id");
    item.seqOrder = number("seq_order");
    item.claimNum = text("claim_num");
    item.vehicle = text("vehicle");
    item.adjuster = text("adjuster_name");
    item.filingAddress = text("filing_entity_address");
    item.filingCsz = text("filing_csz");
    return item;
}

// Exceptions are not caught here; AfterRun turns them into LocalFailure. The refusal codes come
// back as an ordinary result, so the caller must check it before treating the run as paid.
Posted Post(TDataConnection *connection, const Result &result)
{
    TAstaClientDataSet call(nullptr, connection);
    call.SetSQL(QStringLiteral("select oresult, oprocess_id from pkg_pl_complex_payment.pl_post_advance_run(cast(:vehicles as jsonb), "
                               "cast(:checks as jsonb))"));
    call.ParamByName(QStringLiteral("vehicles"))->SetValue(VehiclesJson(result.vehicles));
    call.ParamByName(QStringLiteral("checks"))->SetValue(ChecksJson(result.checks));
    call.Open();
    Posted posted;
    posted.result = int(call.FieldByName(QStringLiteral("oresult"))->AsInteger());
    posted.processId = call.FieldByName(QStringLiteral("oprocess_id"))->AsInteger();
    return posted;
}

} // namespace AdvanceRun
