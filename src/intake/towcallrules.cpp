/*
 * Holds the tow-call rules that need no form or database connection: it builds query texts and
 * conditions, works out progress values and colours, and lists the choices of the charge formulas.
 * Typed find text becomes a condition with bound parameters, or a refusal with a message, and the
 * caller runs the result. The progress rules exist twice, as C++ functions and as SQL expressions,
 * and the status colours repeat the progress colours, so a change to one side has to be made to
 * the other. Apart from constant tables built on first use, no state is kept between calls.
 */
#include "intake/towcallrules.h"

#include "frame/bases/listfilter.h"

#include <QRegularExpression>

namespace TowCallRules {

namespace {

QString findTooShort(int minimum)
{
    return QStringLiteral("Filter String Too Short!  Minimum Size is %1").arg(minimum);
}

// The text-box finds: a condition over the call's items with the typed text between "%" signs
// as a bound LIKE pattern (a "%" typed inside widens the match), and the caption's leading words.
struct TItemFind
{
    Find find;
    // Names :FindValue, and for the police report :FindPool as well; BuildFind has to supply a
    // parameter for each name used here.
    const char *condition;
    // Its %1 takes the quoted search text, not the bare text.
    const char *caption;
};
// A find listed here needs no case of its own in BuildFind, which falls through to this table.
// Each condition upper-cases both sides, so the text can be bound as it was typed.
const TItemFind kItemFinds[] = {
    {Find::Vin, "(id in (select tow_call_id from pl_tow_call_details where upper(vin) like upper(:FindValue)))",
     "VIN has %1"},
    {Find::LicensePlate,
     "(id in (select tow_call_id from pl_tow_call_details where upper(license_plate_num) like upper(:FindValue)))",
     "Lic.Plate has %1"},
    {Find::PoliceReport,
     "(id in (select tow_call_id from pl_tow_call_details where inventory_id in (select id from pl_inventory "
     "where upper(police_report_num) like upper(:FindValue) and pool_id=:FindPool)))",
     "Police Report has %1"},
    {Find::ClaimNumber,
     "(id in (select tow_call_id from pl_tow_call_details where upper(owner_claim_num) like upper(:FindValue)))",
     "Claim # has %1"},
    {Find::InvoiceNumber,
     "(id in (select tow_call_id from pl_tow_call_details where upper(invoice_num) like upper(:FindValue)))",
     "Invoice # has %1"},
};

TFindResult findRefused(const QString &message)
{
    TFindResult r;
    r.Outcome = TFindResult::Refused;
    r.Message = message;
    return r;
}

// Every condition built here names its value :FindValue, so the value is always filed under
// ValueParam; further parameters are added by the caller.
TFindResult findAccepted(const QString &condition, const QString &caption, const QVariant &value)
{
    TFindResult r;
    r.Outcome = TFindResult::Accepted;
    r.Condition = condition;
    r.Caption = caption;
    r.Params.insert(ValueParam, value);
    return r;
}

// The upper-casing is needed because the conditions using this pattern apply Upper to the column
// only. Without it a lower-case letter in the search text would never match.
QString containsPattern(const QString &text)
{
    return QStringLiteral("%") + ListFilter::LikeLiteral(text.toUpper()) + QStringLiteral("%");
}

} // namespace

// Gives one of three results: refused with a message, accepted with condition, caption and
// parameters, or a default result when there is nothing to search for. Blanks around the input are
// removed first, so the length checks count what is left. The pool id matters to the police report
// find alone.
TFindResult BuildFind(Find find, const QString &input, int poolId)
{
    const QString text = input.trimmed();
    switch (find) {
    case Find::CallNumber: {
        if (text.isEmpty())
            return findRefused(findTooShort(1));
        // Eighteen digits is the longest run that fits a qint64 whatever the digits are, so the
        // conversion below cannot overflow. Signs, decimal points and inner blanks are refused.
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
        if (!digits.match(text).hasMatch())
            return findRefused(QStringLiteral("Tow Call # must be a whole number."));
        // The caption is made from the number, not the text, so "0042" searches for and shows ID =
        // 42.
        const qint64 id = text.toLongLong();
        return findAccepted(QStringLiteral("ID = :FindValue"), QStringLiteral("ID = %1").arg(id), id);
    }
    case Find::CallType:
        if (text.isEmpty())
            return {};
        // An exact comparison without wildcards, so one character is enough and no minimum length
        // is asked for.
        return findAccepted(QStringLiteral("Upper(CALL_TYPE) = Upper(:FindValue)"), QStringLiteral("CALL_TYPE ~ ") + text,
                        text.toUpper());
    case Find::CallerVendor:
    case Find::CallDescription: {
        const QString field = find == Find::CallerVendor ? QStringLiteral("VENDOR_NAME") : QStringLiteral("CALL_DESC");
        if (text.size() < 3)
            return findRefused(findTooShort(3));
        // A leading "~" asks for the calls whose text does not contain the rest.
        const bool negate = text.startsWith(QLatin1Char('~'));
        // With "~north" in the vendor find, value is "north" and the condition reads
        // Upper(VENDOR_NAME) Not Like :FindValue, bound to %NORTH%. The sign has to come off
        // first, or it would be searched for as text.
        const QString value = negate ? text.mid(1) : text;
        return findAccepted(QStringLiteral("Upper(") + field + (negate ? QStringLiteral(") Not Like ") : QStringLiteral(") Like "))
                            + QStringLiteral(":FindValue"),
                        value + QStringLiteral(" in ") + field, containsPattern(value));
    }
    default:
        break;
    }
    // Reached only by finds without a case above. At most one entry matches, and every path past
    // the comparison returns.
    for (const TItemFind &item : kItemFinds) {
        if (item.find != find)
            continue;
        // Empty text gives the default result here, while the vendor and description finds refuse
        // it as too short.
        if (text.isEmpty())
            return {};
        if (text.size() < 3)
            return findRefused(findTooShort(3));
        // Quotes are doubled for the caption only: o'neil shows as '%o''neil%'. The bound value
        // keeps the single quote, since a parameter needs no quoting.
        const QString shown = QStringLiteral("'%") + QString(text).replace(QLatin1Char('\''), QStringLiteral("''"))
                            + QStringLiteral("%'");
        TFindResult r = findAccepted(QLatin1String(item.condition), QString::fromLatin1(item.caption).arg(shown),
                                 QString(QStringLiteral("%") + text + QStringLiteral("%")));
        // Only the police report condition names :FindPool; for the other finds the parameter
        // would have no place in the statement.
        if (find == Find::PoliceReport)
            r.Params.insert(PoolParam, poolId);
        return r;
    }
    return {};
}

// :Security, :SubFilter and :Closed stand for whole conditions, so each needs a valid one even
// when nothing is filtered. The two statuses left out are the ones HoldingListSql asks for, and
// both lists have to change together or a call could show twice or not at all.
QString MainListSql()
{
    return QStringLiteral("select * from V_PL_TOW_CALL where :Security and :SubFilter and :Closed and "
                          "tow_call_status not in ('CALL_HOLDING','CALL_NO_TRUCKS_REQUESTED') order by id desc");
}

// There is no :SubFilter or :Closed here, so neither a sub-filter nor the closed-calls switch
// narrows the waiting calls.
QString HoldingListSql()
{
    // A waiting call has no cancel date and no dispatched truck: said first, the server weighs
    // the status of those few calls only, not of every call of the pool.
    return QStringLiteral("select * from V_PL_TOW_CALL where :Security and cancel_date is null and not exists "
                          "(select 1 from pl_tow_call_trucks K where K.tow_call_id = V_PL_TOW_CALL.id and "
                          "K.dispatch_date is not null) and "
                          "tow_call_status in ('CALL_HOLDING','CALL_NO_TRUCKS_REQUESTED') order by id desc");
}

// Takes the same three conditions as MainListSql but sets no order, so the rows come in whatever
// order the server gives.
QString ServerFindSql()
{
    // A find looks past the holding list's calls waiting for their trucks, not past those not
    // yet asking for any.
    return QStringLiteral("select * from V_PL_TOW_CALL where upper(tow_call_status)<>'CALL_HOLDING' and :Security and "
                          ":SubFilter and :Closed ");
}

// The two conditions exclude each other: showing closed calls replaces the open ones instead of
// adding to them.
QString ClosedCondition(bool showClosed)
{
    return showClosed ? QStringLiteral("closed_date is not null") : QStringLiteral("closed_date is null");
}

// Each condition stands in brackets so it can be joined to others with "and". The "Not" truck
// filters compare counts: 3 requested and 1 assigned leaves 2 and matches, 3 and 3 leaves 0 and
// does not. A cleared call with a total of zero is in neither the paid nor the unpaid filter.
QList<TSubFilter> SubFilters()
{
    return {
        {QStringLiteral("Call Canceled"), QStringLiteral("(TOW_CALL_STATUS='CALL_CANCELED')")},
        {QStringLiteral("Truck Dispatched"), QStringLiteral("(TOW_CALL_STATUS='TRUCK_DISPATCHED')")},
        {QStringLiteral("Truck En-Route"), QStringLiteral("(TOW_CALL_STATUS='TRUCK_ENROUTE')")},
        {QStringLiteral("Truck On-Scene"), QStringLiteral("(TOW_CALL_STATUS='TRUCK_ONSCENE')")},
        {QStringLiteral("Car In-Tow"), QStringLiteral("(TOW_CALL_STATUS='CAR_INTOW')")},
        {QStringLiteral("Car Arrived"), QStringLiteral("(TOW_CALL_STATUS='CAR_ARRIVED')")},
        {QStringLiteral("Trucks Not Assigned"), QStringLiteral("((tow_trucks_requested-tow_trucks_assigned)>0)")},
        {QStringLiteral("Trucks Not Dispatched"), QStringLiteral("((tow_trucks_requested-tow_trucks_dispatched)>0)")},
        {QStringLiteral("Trucks Not En-Route"), QStringLiteral("((tow_trucks_requested-tow_trucks_enroute)>0)")},
        {QStringLiteral("Trucks Not On-Scene"), QStringLiteral("((tow_trucks_requested-tow_trucks_on_scene)>0)")},
        {QStringLiteral("Cleared Calls"), QStringLiteral("(cleared_date is not null)")},
        {QStringLiteral("Not Paid Calls"),
         QStringLiteral("((cleared_date is not null) and (total_unpaid_amount<>0) and (total_amount<>0))")},
        {QStringLiteral("Paid Calls"),
         QStringLiteral("((cleared_date is not null) and (total_unpaid_amount=0)  and (total_amount<>0))")},
    };
}

// The list is static, so the reference, and the pointers StatusColour takes from it, stay valid
// after the call. The first colour of each row equals the ProgressColour of the matching step,
// from 1 for CALL_HOLDING to 6 for CAR_ARRIVED.
const QList<TStatusColour> &StatusColours()
{
    static const QColor navy(0, 0, 128);
    static const QColor white(255, 255, 255);
    static const QList<TStatusColour> colours{
        {QStringLiteral("CALL_HOLDING"), QColor(255, 183, 183), navy, navy, QColor(255, 183, 183)},
        {QStringLiteral("TRUCK_DISPATCHED"), QColor(223, 0, 0), white, navy, white},
        {QStringLiteral("TRUCK_ENROUTE"), QColor(255, 255, 183), navy, navy, QColor(255, 255, 183)},
        {QStringLiteral("TRUCK_ONSCENE"), QColor(168, 211, 255), navy, navy, white},
        {QStringLiteral("CAR_INTOW"), QColor(164, 249, 206), navy, navy, QColor(164, 249, 206)},
        {QStringLiteral("CAR_ARRIVED"), QColor(234, 0, 234), white, navy, white},
    };
    return colours;
}

// Blanks and letter case are ignored. A status without a row, such as CALL_CANCELED, gives null,
// so the caller has to check before using the result.
const TStatusColour *StatusColour(const QString &status)
{
    const QString key = status.trimmed();
    for (const TStatusColour &colour : StatusColours()) {
        if (colour.Status.compare(key, Qt::CaseInsensitive) == 0)
            return &colour;
    }
    return nullptr;
}

// Progress values shared by trucks and vehicles: 1 nothing yet, 2 dispatched, 3 en route,
// 4 on scene, 5 in tow, 6 arrived.
int TruckProgress(bool dispatched, bool enRoute, bool onScene, bool cleared, bool carsInTow, bool carsArrived,
                  bool carsCleared)
{
    // Tested first so that a cleared truck, or one whose cars are cleared, drops out whatever
    // other marks it still has. Zero has no colour in ProgressColour.
    if (cleared || carsCleared)
        return 0;
    if (!dispatched && !enRoute && !onScene && !carsInTow && !carsArrived)
        return 1;
    // The car marks are not looked at before the truck is on scene: dispatched with a car in tow
    // but no later truck mark still gives 2.
    if (dispatched && !enRoute && !onScene)
        return 2;
    if (dispatched && enRoute && !onScene)
        return 3;
    if (dispatched && enRoute && onScene) {
        // Arrived counts only together with in tow; on scene with arrived alone stays at 4.
        if (carsInTow && carsArrived)
            return 6;
        return carsInTow ? 5 : 4;
    }
    // Marks set out of order end here, for example en route without dispatched.
    return 0;
}

// A vehicle has no values below 5 except 0, and arrived without in tow also gives 0.
int VehicleProgress(bool inTow, bool arrived, bool cleared)
{
    if (cleared || !inTow)
        return 0;
    return arrived ? 6 : 5;
}

// Zero and unknown values give an invalid QColor, which the caller can tell apart with isValid and
// leave the cell as it is.
QColor ProgressColour(int progress)
{
    switch (progress) {
    case 1:
        return QColor(255, 183, 183);
    case 2:
        return QColor(223, 0, 0);
    case 3:
        return QColor(255, 255, 183);
    case 4:
        return QColor(168, 211, 255);
    case 5:
        return QColor(164, 249, 206);
    case 6:
        return QColor(234, 0, 234);
    default:
        return QColor();
    }
}

// Steps 2 and 6 have the strong red and magenta backgrounds; StatusColours pairs the same two with
// white.
bool ProgressWhiteFont(int progress)
{
    return progress == 2 || progress == 6;
}

// The query using this has to alias its source as TT and supply the cb_ columns as 0 or 1. The
// flags about cars go through nvl, so a null counts as not set.
QString TruckProgressSql()
{
    // The same order of tests as TruckProgress.
    return QStringLiteral(
        "case when TT.cb_cleared=1 or nvl(TT.cb_cars_cleared,0)=1 then 0 "
        "when TT.cb_dispatch=0 and TT.cb_enroute=0 and TT.cb_onscene=0 and nvl(TT.cb_cars_intow,0)=0 "
        "and nvl(TT.cb_cars_arrived,0)=0 then 1 "
        "when TT.cb_dispatch=1 and TT.cb_enroute=0 and TT.cb_onscene=0 then 2 "
        "when TT.cb_dispatch=1 and TT.cb_enroute=1 and TT.cb_onscene=0 then 3 "
        "when TT.cb_dispatch=1 and TT.cb_enroute=1 and TT.cb_onscene=1 then "
        "case when nvl(TT.cb_cars_intow,0)=1 and nvl(TT.cb_cars_arrived,0)=1 then 6 "
        "when nvl(TT.cb_cars_intow,0)=1 then 5 else 4 end "
        "else 0 end");
}

QString VehicleProgressSql()
{
    return QStringLiteral("case when TT.cb_cleared=1 or TT.cb_intow=0 then 0 when TT.cb_arrived=1 then 6 else 5 end");
}

QString StepCaption(bool dateSet, const QString &step)
{
    return (dateSet ? QStringLiteral("Clear ") : QStringLiteral("Set ")) + step;
}

// Drops the milliseconds and keeps the date: 10:15:30.250 becomes 10:15:30.000.
QDateTime StepStamp(const QDateTime &now)
{
    QDateTime stamp = now;
    stamp.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return stamp;
}

// Table and column names cannot be bound, so they go into the text and are first checked against
// fixed lists. An unknown pair, such as intow_date on the trucks table, gives an empty string that
// the caller must not run. :id is always to be bound, :stamp only when a date is set, since
// clearing writes null directly.
QString StepSql(const QString &table, const QString &column, bool clear)
{
    static const QStringList truckColumns{QStringLiteral("dispatch_date"), QStringLiteral("enroute_date"),
                                          QStringLiteral("onscene_date"), QStringLiteral("cleared_date")};
    static const QStringList itemColumns{QStringLiteral("intow_date"), QStringLiteral("arrived_date"),
                                         QStringLiteral("cleared_date")};
    const bool known = (table == QLatin1String("pl_tow_call_trucks") && truckColumns.contains(column))
                    || (table == QLatin1String("pl_tow_call_details") && itemColumns.contains(column));
    if (!known)
        return QString();
    return QStringLiteral("update %1 set %2 = %3 where id = :id")
        .arg(table, column, clear ? QStringLiteral("null") : QStringLiteral(":stamp"));
}

QStringList FormulaNames()
{
    return {QStringLiteral("Flat Rate"), QStringLiteral("Distance"), QStringLiteral("Custom Distance"), QStringLiteral("Time"),
            QStringLiteral("Custom Time")};
}

// Compares exactly, letter case included, so the names must stay as FormulaNames spells them. Any
// other text gives back a default result in which Known is not set here.
TFormulaLists FormulaLists(const QString &chargeType)
{
    TFormulaLists lists;
    if (chargeType == QLatin1String("Flat Rate")) {
        // A flat rate measures nothing, so the from, to and unit choices stay at their defaults.
        lists.Known = true;
    } else if (chargeType == QLatin1String("Distance") || chargeType == QLatin1String("Custom Distance")) {
        lists = {true, true, {QStringLiteral("Pickup Mileage"), QStringLiteral("Delivery Mileage")}, {QStringLiteral("Miles")}};
    } else if (chargeType == QLatin1String("Time") || chargeType == QLatin1String("Custom Time")) {
        lists = {true,
                 true,
                 {QStringLiteral("Dispatch Date"), QStringLiteral("En-Route Date"), QStringLiteral("On-Scene Date"),
                  QStringLiteral("In-Tow Date"), QStringLiteral("Arrived Date"), QStringLiteral("Cleared Date")},
                 {QStringLiteral("Minutes"), QStringLiteral("Hours"), QStringLiteral("Days")}};
    }
    return lists;
}

QStringList FormulaColumns()
{
    return {QStringLiteral("fixed_amount"), QStringLiteral("from_name"), QStringLiteral("to_name"), QStringLiteral("step_unit"),
            QStringLiteral("step_size"),    QStringLiteral("step_min"),  QStringLiteral("rate"),    QStringLiteral("rate_unit"),
            QStringLiteral("koeff"),        QStringLiteral("min_amount"), QStringLiteral("max_amount")};
}

} // namespace TowCallRules
