#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The rules of the tow-call board that need no window: what each find turns the typed text
// into, the sub-filters, the row colours by call status and the progress colours of trucks and
// vehicles, and the step statements. Typed text only ever reaches the SQL as bound values.
namespace TowCallRules {

enum class Find {
    CallNumber,
    CallType,
    CallerVendor,
    CallDescription,
    Vin,
    LicensePlate,
    PoliceReport,
    ClaimNumber,
    InvoiceNumber,
};

// What a find makes of its input: nothing (blank input of a pick list or text box), a refusal
// with the message to show, or a condition for the server with its bound values and caption.
struct TFindResult
{
    enum State { Ignored, Refused, Accepted };
    State Outcome = Ignored;
    QString Message;
    QString Condition;
    QVariantMap Params;
    QString Caption;
};

// The parameter names a find condition binds.
inline const QString ValueParam = QStringLiteral("FindValue");
inline const QString PoolParam = QStringLiteral("FindPool");

TFindResult BuildFind(Find find, const QString &input, int poolId);

// The statements of the board: the main list (macros Security, SubFilter, Closed), the holding
// list (Security), and the statement a find is appended to.
QString MainListSql();
QString HoldingListSql();
QString ServerFindSql();
// "closed_date is null", or "closed_date is not null" while closed calls are shown.
QString ClosedCondition(bool showClosed);

struct TSubFilter
{
    QString Caption;
    QString Condition;
};
// The sub-filters after "Not Cleared Calls" and "All", in menu order.
QList<TSubFilter> SubFilters();

// One row colour of the call lists by TOW_CALL_STATUS.
struct TStatusColour
{
    QString Status;
    QColor Back, Font, SelectedBack, SelectedFont;
};
const QList<TStatusColour> &StatusColours();
// The colour rule of a status (trimmed, any case); nullptr for a status without colour.
const TStatusColour *StatusColour(const QString &status);

// The progress of a truck (its own marks and those of the vehicles it picked up) or of a
// vehicle, as one number the grids colour by: 0 none.
int TruckProgress(bool dispatched, bool enRoute, bool onScene, bool cleared, bool carsInTow, bool carsArrived,
                  bool carsCleared);
int VehicleProgress(bool inTow, bool arrived, bool cleared);
// The background of a progress value and whether its font is white; invalid colour for 0.
QColor ProgressColour(int progress);
bool ProgressWhiteFont(int progress);
// The same progress as the trucks query computes it (columns cb_dispatch .. cb_cars_cleared).
QString TruckProgressSql();
QString VehicleProgressSql();

// "Set <step>" or "Clear <step>" for a date that is empty or set.
QString StepCaption(bool dateSet, const QString &step);
// The update of one step date: set to the bound :stamp, or cleared. Table and column come
// from code and must be one of the step columns.
QString StepSql(const QString &table, const QString &column, bool clear);
// The time a step mark stores for the workstation's now: to the whole second. The minutes a time
// charge counts between two marks then turn on the seconds alone, so that marks a whole number of
// minutes apart count by the half-minute rule however many milliseconds the clocks showed.
QDateTime StepStamp(const QDateTime &now);

// What a fee plan line's formula shows: the formula panel, and the choices of its From / To and
// unit lists. Known is false for a formula the editor leaves as it is.
struct TFormulaLists
{
    bool Known = false;
    bool PanelShown = false;
    QStringList Events;
    QStringList Units;
};
TFormulaLists FormulaLists(const QString &chargeType);
QStringList FormulaNames();
// The columns a formula change empties.
QStringList FormulaColumns();

} // namespace TowCallRules
