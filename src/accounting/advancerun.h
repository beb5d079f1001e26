#pragma once

#include "common/money.h"

#include <QList>
#include <QString>

class TAstaClientDataSet;
class TDataConnection;

// The bookkeeping of an advance vendor payment run, apart from any window: the eligible
// vehicles, read in the run's order (vendor, payee, proceeds ascending, stock number), are
// grouped into checks by each vendor's check grouping, the checks sorted and numbered, and each
// vehicle given what the run writes for it. The server posts the result in one call.
namespace AdvanceRun {

// One eligible vehicle as the run reads it.
struct Item
{
    qint64 id = 0;
    qint64 ctrlNum = 0;
    qint64 vendorId = 0;
    QString vendorName;
    QString payee;
    qint64 filingId = 0;
    int paymentType = 0;
    // 0 one check per vehicle, 1 one per payee and sign of proceeds, 2 one net check per payee.
    int grouping = 0;
    Money proceeds;
    qint64 auctionId = 0;
    qint64 saleLineId = 0;
    qint64 seqOrder = 0;
    QString claimNum;
    QString vehicle;
    QString adjuster;
    QString filingAddress;
    QString filingCsz;
};

// What the run writes for a vehicle: a proceeds payment (type 1), a loss payment (type 3) or
// none, and whether the vehicle is billed and paid or billed only.
enum class Payment { None = 0, Proceeds = 1, Loss = 3 };
struct Action
{
    Payment payment = Payment::None;
    bool paid = false;
    friend bool operator==(const Action &, const Action &) = default;
};
// groupNet: the amount of the vehicle's check group (for grouping 2, the payee's net).
Action vehicleAction(int grouping, Money proceeds, Money groupNet);

// A check group that came to other than 0: a check to number, or a loss record ("LOS").
struct Check
{
    QString checkNum; // right-aligned in 10 characters once numbered, "LOS" for a loss
    QString dummy;    // the group counter in ten digits: links the group's vehicles
    Money amount;
    qint64 vendorId = 0;
    QString vendor;
    QString vendorDesc;
    qint64 filingId = 0;
    int paymentType = 0;
    QString payee;
    QString ctrlNum; // the stock number for one-vehicle checks, else empty
    qint64 auctionId = 0;
    qint64 saleLineId = 0;
    qint64 seqOrder = 0;
    QString adjuster;
    QString filingAddress;
    QString filingCsz;
    QString claimNum;
    QString vehicle;
    bool isLoss() const { return checkNum == QLatin1String("LOS"); }
};

struct Vehicle
{
    qint64 inventoryId = 0;
    QString ctrlNum; // "%10d"
    QString dummy;
    QString checkNum; // its group's check row's number ("LOS" for a loss group), else empty
    QString vendor;
    QString payee;
    qint64 auctionId = 0;
    qint64 saleLineId = 0;
    qint64 seqOrder = 0;
    Money proceeds;
    Action action;
    // The number its payment carries: its check's, or "00" when its group has no check.
    QString paymentNumber;
};

struct Result
{
    QList<Check> checks;     // in check order, numbered
    QList<Vehicle> vehicles; // in invoice order
    QString checkOrderCaption;
    QString invoiceOrderCaption;
};

// The pool's print orders: 0 auction, sale line and run number; 1 stock number; 2 check number
// and stock number. Another value keeps the run's order (and an empty caption).
QString OrderCaption(int order);
QString CheckNumberText(qint64 number);

class Builder
{
public:
    // Each vehicle in the run's order.
    void add(const Item &item);
    // Closes the last group, sorts and numbers the checks from startCheck, gives each vehicle
    // what the run writes for it and sorts the vehicles.
    Result finish(qint64 startCheck, int checkOrder, int invoiceOrder);

private:
    void startGroup(const Item &item);
    void closeGroup();

    struct Group
    {
        Item first;
        Money amount;
        int sign = 1;
    };
    bool m_open = false;
    Group m_group;
    int m_counter = 0;
    QList<Money> m_groupAmounts;
    QList<int> m_groupGrouping;
    QList<Check> m_checks;
    QList<Vehicle> m_vehicles;
    QList<int> m_vehicleGroup;
};

// What pl_post_advance_run takes: the vehicles and the checks (losses left out) as JSON lists.
QString VehiclesJson(const QList<Vehicle> &vehicles);
QString ChecksJson(const QList<Check> &checks);

// The eligible vehicles of the vendors (company ids joined by commas) in the item, DPV and yard
// filters, in the run's order; ReadItem takes the current row.
QString ItemsSql();
void SetItemsParams(TAstaClientDataSet &items, const QString &vendorIds, int item, int dpv, int yard);
Item ReadItem(const TAstaClientDataSet &items);

// What the server's posting answers: the vehicles posted, or one of the codes, and the process
// id the server gave the run (its process row stays also when the run is refused). LocalFailure
// is the run's own: the check files or the connection failed before the server answered.
enum PostResult { VehicleNotOpen = -1, AmountChanged = -2, VehicleNotDue = -3, LocalFailure = -4 };
struct Posted
{
    int result = AmountChanged;
    qint64 processId = 0;
};
Posted Post(TDataConnection *connection, const Result &result);

} // namespace AdvanceRun
