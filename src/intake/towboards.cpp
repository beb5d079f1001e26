/*
 * Shows two status boards, one by tow truck and one by tow driver, each a cascade of three lists:
 * the truck or driver, its open calls, and the items towed on the chosen call. TfrmTowBoard builds
 * the lists and re-reads each lower one whenever the row above it changes. Execute must set the
 * connection and the pool's parameters before the lists are opened. The truck board adds actions
 * that set or clear the date of a step, kept in m_marks so that UpdateMarks can caption and enable
 * them. After an edit or a mark the lists are read again and the former row is looked up.
 */
#include "intake/towboards.h"

#include "frame/bases/listonly.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "intake/edittowcall.h"
#include "intake/intakeeditor.h"
#include "intake/towcallrules.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QGroupBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The columns both boards show a call row with; the one naming the other party differs.
const char *const kCallsSelect =
    "select tt.tow_call_id, tc.call_desc, tc.received_by, tc.received_date, tc.cleared_date as tow_call_cleared_date, "
    "tc.vendor_id, v.name as vendor_name, v.code as vendor_code, tt.id as tow_call_truck_id, tt.dispatch_truck, "
    "tt.dispatch_driver, tt.dispatch_date, decode(tt.dispatch_date,null,0,1) as cb_dispatch, tt.enroute_date, "
    "decode(tt.enroute_date,null,0,1) as cb_enroute, tt.onscene_date, decode(tt.onscene_date,null,0,1) as cb_onscene, "
    "tt.cleared_date, decode(tt.cleared_date,null,0,1) as cb_cleared "
    "from pl_tow_call_trucks tt join pl_tow_call tc on tc.id = tt.tow_call_id join pl_company v on v.id = tc.vendor_id "
    "where trim(upper(tt.%1)) = trim(upper(:who)) and tc.cleared_date is null and tc.pool_id = :pool_id "
    "order by tc.received_date, tt.id";

} // namespace

// The trucks flag chooses the master query, the columns, the captions and the field by which calls
// are matched; the cascade itself is the same for both boards. The derived classes add what
// belongs to the grids' menus.
TfrmTowBoard::TfrmTowBoard(TdmMain *dataModule, QWidget *parent, bool trucks)
    : TfrmEditGrid(parent, dataModule)
{
    resize(900, 700);
    // The trucks and drivers are the pool's lists, kept elsewhere: here they only show.
    ShowListOnly(this);
    // The open calls are counted as rows of pl_tow_call_trucks, the same rows the calls grid
    // lists: a call that names the truck twice counts as 2 and shows as two lines. Only this
    // variant of the query has a pool_id parameter, which Execute allows for.
    adsMaster->SetSQL(trucks ? QStringLiteral("select T.*, (select count(1) from pl_tow_call TC join pl_tow_call_trucks TT on "
                                              "TC.id = TT.tow_call_id where trim(upper(TT.dispatch_truck)) = trim(upper(T.sdesc)) "
                                              "and TC.cleared_date is null and TC.pool_id = :pool_id) as open_calls "
                                              "from qx_string T where T.stringtype = 46 and T.skey = :domain_name "
                                              "order by upper(T.sdesc)")
                             : QStringLiteral("select * from qx_string where stringtype = 13 and skey = :domain_name "
                                              "order by upper(sdesc)"));
    SetColumns(trucks ? QList<TListColumn>{{QStringLiteral("sdesc"), QStringLiteral("Tow Truck")},
                                           {QStringLiteral("svalue1"), QStringLiteral("Tow Truck Type")},
                                           {QStringLiteral("open_calls"), QStringLiteral("Open Calls")}}
                      : QList<TListColumn>{{QStringLiteral("sdesc"), QStringLiteral("Tow Driver")}});
    adsMaster->SetDisplayFormat({QStringLiteral("open_calls")}, QStringLiteral("#,##0"));
    Grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    Grid->addAction(actRefreshGrid);
    // The matching column is put into the text in place of %1, as a column name cannot be a bound
    // parameter. It is one of two fixed names, while the truck's or driver's own name is bound as
    // :who.
    adsTowCalls = IntakeData(this, "adsTowCalls",
                             QString::fromLatin1(kCallsSelect).arg(trucks ? QStringLiteral("dispatch_truck")
                                                                          : QStringLiteral("dispatch_driver")));
    // An item belongs to a call and to the truck row that picked it up, so both ids are needed.
    // With the call alone, a call served by two trucks would show the items of both.
    adsTowCallCars = IntakeData(this, "adsTowCallCars",
                                QStringLiteral("select a.*, decode(a.intow_date,null,0,1) as cb_intow, "
                                               "decode(a.arrived_date,null,0,1) as cb_arrived, "
                                               "decode(a.cleared_date,null,0,1) as cb_cleared from pl_tow_call_details a "
                                               "where a.tow_call_id = :call_id and a.pickup_tow_call_truck_id = :truck_id "
                                               "order by a.id"));
    auto *calls = new QGroupBox(trucks ? QStringLiteral("Tow Calls of This Truck") : QStringLiteral("Tow Calls"), pnlCenter);
    calls->setObjectName(QStringLiteral("gbTowCalls"));
    auto *callsLayout = new QVBoxLayout(calls);
    gridTowCalls = IntakeGrid(calls, "gridTowCalls", adsTowCalls,
                              {{QStringLiteral("tow_call_id"), QStringLiteral("Call #")},
                               {QStringLiteral("received_date"), QStringLiteral("Recevied Date")},
                               {QStringLiteral("call_desc"), QStringLiteral("Tow Call Description")},
                               {QStringLiteral("vendor_name"), QStringLiteral("Vendor Name")},
                               trucks ? TListColumn{QStringLiteral("dispatch_driver"), QStringLiteral("Tow Driver")}
                                      : TListColumn{QStringLiteral("dispatch_truck"), QStringLiteral("Tow Truck")},
                               {QStringLiteral("cb_dispatch"), QStringLiteral("Dispatch")},
                               {QStringLiteral("cb_enroute"), QStringLiteral("En-Route")},
                               {QStringLiteral("cb_onscene"), QStringLiteral("On-Scene")},
                               {QStringLiteral("cb_cleared"), QStringLiteral("Cleared")}});
    // These fields are not stored: the query derives each from a date, 0 when it is null and 1
    // otherwise. A tick therefore changes only when the date behind it does.
    gridTowCalls->SetCheckBoxFields({QStringLiteral("CB_DISPATCH"), QStringLiteral("CB_ENROUTE"), QStringLiteral("CB_ONSCENE"),
                                     QStringLiteral("CB_CLEARED")});
    callsLayout->addWidget(gridTowCalls);
    auto *cars = new QGroupBox(trucks ? QStringLiteral("Towed Cars of This Truck on This Tow Call") : QStringLiteral("Towed Cars"),
                               pnlCenter);
    cars->setObjectName(QStringLiteral("gbTowCallCars"));
    auto *carsLayout = new QVBoxLayout(cars);
    gridTowCallCars = IntakeGrid(cars, "gridTowCallCars", adsTowCallCars,
                                 {{QStringLiteral("year"), QStringLiteral("Year")},
                                  {QStringLiteral("make"), QStringLiteral("Make")},
                                  {QStringLiteral("model"), QStringLiteral("Model")},
                                  {QStringLiteral("body_type"), QStringLiteral("Body Type")},
                                  {QStringLiteral("color"), QStringLiteral("Color")},
                                  {QStringLiteral("license_plate_num"), QStringLiteral("License #")},
                                  {QStringLiteral("tow_position"), QStringLiteral("Where On Truck")},
                                  {QStringLiteral("created_date"), QStringLiteral("Created Date")},
                                  {QStringLiteral("cb_intow"), QStringLiteral("In-Tow")},
                                  {QStringLiteral("cb_arrived"), QStringLiteral("Arrived")},
                                  {QStringLiteral("cb_cleared"), QStringLiteral("Cleared")}});
    gridTowCallCars->SetCheckBoxFields({QStringLiteral("CB_INTOW"), QStringLiteral("CB_ARRIVED"), QStringLiteral("CB_CLEARED")});
    carsLayout->addWidget(gridTowCallCars);
    // The two groups go below what the centre panel already holds, so the boards read from top to
    // bottom in the order of the cascade.
    pnlCenter->layout()->addWidget(calls);
    pnlCenter->layout()->addWidget(cars);

    // The actions are made before the cascade is connected, because UpdateMarks uses the two edit
    // actions without testing the pointers.
    const auto action = [this](const char *name, const QString &caption) { return Named(name, new QAction(caption, this)); };
    actEditTowCall = action("actEditTowCall", QStringLiteral("Edit Tow Call"));
    actRefreshTowCalls = action("actRefreshTowCalls", QStringLiteral("Refresh Tow Calls"));
    actEditTowCallCar = action("actEditTowCallCar", QStringLiteral("Edit Tow Call Vehicle/Item"));
    actRefreshTowCallCars = action("actRefreshTowCallCars", QStringLiteral("Refresh Tow Call Cars"));
    // Both edit actions open the editor of the call, as an item row carries its tow_call_id too.
    // The last argument only tells editCall which list to restore the place in afterwards.
    connect(actEditTowCall, &QAction::triggered, this, [this] { editCall(adsTowCalls, "tow_call_id", false); });
    connect(actEditTowCallCar, &QAction::triggered, this, [this] { editCall(adsTowCallCars, "tow_call_id", true); });
    connect(actRefreshTowCalls, &QAction::triggered, this, &TfrmTowBoard::RefreshTowCalls);
    connect(actRefreshTowCallCars, &QAction::triggered, this, &TfrmTowBoard::RefreshTowCallCars);
    // The double click goes through the action, so it takes the same route as the menu entry.
    connect(gridTowCalls, &QAbstractItemView::doubleClicked, actEditTowCall, &QAction::trigger);
    connect(gridTowCallCars, &QAbstractItemView::doubleClicked, actEditTowCallCar, &QAction::trigger);
    gridTowCalls->setContextMenuPolicy(Qt::ActionsContextMenu);
    gridTowCallCars->setContextMenuPolicy(Qt::ActionsContextMenu);

    // The cascade: the master's row decides the calls, the call row the items.
    for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterScroll}) {
        connect(adsMaster, signal, this, &TfrmTowBoard::readCalls);
        connect(adsTowCalls, signal, this, &TfrmTowBoard::readCars);
        connect(adsTowCallCars, signal, this, &TfrmTowBoard::UpdateMarks);
    }
    // The editor is held as a function so that another can be put in its place. It lives on the
    // stack and is gone before the lists are refreshed; the answer is true only when it was closed
    // with Ok.
    RunCallEditor = [this](qint64 callId) {
        if (!DataModule())
            return false;
        TfrmEditTowCall editor(DataModule(), this);
        return editor.Execute(callId, false) == ModalResult::Ok;
    };
}

// The connection and the parameters that stay fixed for the run are set here, before the inherited
// Execute. The others (who, call_id, truck_id) follow the current rows and are set by readCalls
// and readCars.
int TfrmTowBoard::Execute(int id)
{
    if (TdmMain *dm = DataModule()) {
        for (TAstaClientDataSet *data : {adsMaster, adsTowCalls, adsTowCallCars})
            data->SetConnection(dm->DataConnection());
        adsMaster->ParamByName(QStringLiteral("domain_name"))->SetValue(dm->Session.PoolCode);
        // Looked up with FindParam and tested, because the driver board's master query has no
        // pool_id.
        if (TParam *pool = adsMaster->FindParam(QStringLiteral("pool_id")))
            pool->SetValue(dm->Session.PoolId);
        adsTowCalls->ParamByName(QStringLiteral("pool_id"))->SetValue(dm->Session.PoolId);
    }
    return TfrmEditGrid::Execute(id);
}

// Reads the calls of the current truck or driver. The name is trimmed and put in upper case as the
// query does with the stored one, so " Truck 7 " also finds rows written "TRUCK 7".
void TfrmTowBoard::readCalls()
{
    adsTowCalls->ParamByName(QStringLiteral("who"))->SetValue(IntakeValue(adsMaster, "sdesc").toString().trimmed().toUpper());
    Reopen(adsTowCalls);
    // Without a call there may be no row change to set off the next level, so the items are read
    // here. Otherwise those of the previous truck's call would stay on screen.
    if (adsTowCalls->IsEmpty())
        readCars();
}

// Without a current call both ids become 0, because an invalid QVariant converts to 0, and the
// query is run with those.
void TfrmTowBoard::readCars()
{
    adsTowCallCars->ParamByName(QStringLiteral("call_id"))->SetValue(IntakeValue(adsTowCalls, "tow_call_id").toLongLong());
    adsTowCallCars->ParamByName(QStringLiteral("truck_id"))->SetValue(IntakeValue(adsTowCalls, "tow_call_truck_id").toLongLong());
    Reopen(adsTowCallCars);
    // Called directly, so that the marks also follow when the items come back empty.
    UpdateMarks();
}

// Remembers the row by tow_call_truck_id, not by tow_call_id, since a call with two trucks has two
// rows with the same call id. If the row is gone, for example because the call was cleared
// meanwhile, the first one becomes current.
void TfrmTowBoard::RefreshTowCalls()
{
    const QVariant call = IntakeValue(adsTowCalls, "tow_call_truck_id");
    readCalls();
    if (!call.isValid() || !adsTowCalls->Locate(QStringLiteral("tow_call_truck_id"), call))
        adsTowCalls->First();
}

// The item has to be remembered before RefreshTowCalls, which re-reads the items through the
// cascade and so loses the current one. It is looked for only after the call has been found again.
void TfrmTowBoard::RefreshTowCallCars()
{
    const QVariant item = IntakeValue(adsTowCallCars, "id");
    RefreshTowCalls();
    if (!item.isValid() || !adsTowCallCars->Locate(QStringLiteral("id"), item))
        adsTowCallCars->First();
}

// Does nothing without a call id above 0 or without an editor function. The editor's answer is not
// looked at: the lists are read again after a cancel as well.
void TfrmTowBoard::editCall(TAstaClientDataSet *rows, const char *column, bool cars)
{
    const qint64 call = IntakeValue(rows, column).toLongLong();
    if (call <= 0 || !RunCallEditor)
        return;
    RunCallEditor(call);
    cars ? RefreshTowCallCars() : RefreshTowCalls();
}

// Brings the actions in line with the current rows. The driver board adds nothing to m_marks, so
// there only the two edit actions are set.
void TfrmTowBoard::UpdateMarks()
{
    actEditTowCall->setEnabled(adsTowCalls->Active() && !adsTowCalls->IsEmpty());
    actEditTowCallCar->setEnabled(adsTowCallCars->Active() && !adsTowCallCars->IsEmpty());
    for (const auto &[action, item, column, step] : std::as_const(m_marks)) {
        TAstaClientDataSet *rows = item ? adsTowCallCars : adsTowCalls;
        const QVariant date = IntakeValue(rows, column);
        action->setEnabled(rows->Active() && !rows->IsEmpty());
        // The caption depends on whether the step's date is set in the current row, the same test
        // by which ToggleMark decides between setting and clearing.
        action->setText(TowCallRules::StepCaption(date.isValid() && !date.isNull(), QLatin1String(step)));
    }
}

// Sets the step's date when it is null and clears it when it is not, judged by the row as last
// read. With dispatch_date empty the action stamps the present time, and a second use removes it
// again.
void TfrmTowBoard::ToggleMark(bool item, const char *column)
{
    TAstaClientDataSet *rows = item ? adsTowCallCars : adsTowCalls;
    // A call row is identified by the id of its truck record, since the dates of the steps belong
    // to the truck on the call and not to the call itself.
    const qint64 id = IntakeValue(rows, item ? "id" : "tow_call_truck_id").toLongLong();
    if (id <= 0 || !DataModule())
        return;
    const QVariant date = IntakeValue(rows, column);
    const bool clear = date.isValid() && !date.isNull();
    ParamList params;
    params.add(QStringLiteral("id"), id);
    // The stamp is bound only when a date is set; clearing passes the id alone. StepSql gets the
    // same flag, so that statement and parameters agree.
    if (!clear)
        params.add(QStringLiteral("stamp"), TowCallRules::StepStamp(Interaction().Now()));
    // Table and column go into the statement as text. They are fixed names from this code and the
    // constructor of TfrmTowTrucks, while the values are bound.
    const QString sql = TowCallRules::StepSql(item ? QStringLiteral("pl_tow_call_details") : QStringLiteral("pl_tow_call_trucks"),
                                              QLatin1String(column), clear);
    if (!DataModule()->ExecSQL(sql, params))
        Interaction().Warn(this, windowTitle(), DataModule()->LastSQLError());
    // The lists are read again after a failure too, so the board shows what is stored and not what
    // was attempted.
    item ? RefreshTowCallCars() : RefreshTowCalls();
}

// The base constructor has already built the grids and connected UpdateMarks; here the step
// actions are added to m_marks, which must be done before the lists open for the captions to be
// right from the start.
TfrmTowTrucks::TfrmTowTrucks(TdmMain *dataModule, QWidget *parent)
    : TfrmTowBoard(dataModule, parent, true)
{
    setObjectName(QStringLiteral("frmTowTrucks"));
    setWindowTitle(QStringLiteral("Tow Truck Status Screen"));
    // Creates one step action and enters it in m_marks. The slot and the list keep column and step
    // as bare pointers, so these must be string literals or live as long as the form.
    const auto mark = [this](const char *name, const QString &caption, bool item, const char *column, const char *step) {
        QAction *action = Named(name, new QAction(caption, this));
        connect(action, &QAction::triggered, this, [this, item, column] { ToggleMark(item, column); });
        m_marks.append({action, item, column, step});
        return action;
    };
    actCallDispatched = mark("actCallDispatched", QStringLiteral("Dispatched"), false, "dispatch_date", "Dispatched");
    actCallEnRoute = mark("actCallEnRoute", QStringLiteral("En-Route"), false, "enroute_date", "En-Route");
    actCallOnScene = mark("actCallOnScene", QStringLiteral("On-Scene"), false, "onscene_date", "On-Scene");
    // In the calls query cleared_date is that of the truck's record; the call's own date is read
    // as tow_call_cleared_date. This action therefore ends the truck's part and leaves the call
    // itself open.
    actCallCleared = mark("actCallCleared", QStringLiteral("Cleared"), false, "cleared_date", "Cleared");
    // From here on the item flag is true, so the dates are read from and written to the item's
    // row. It is what tells the two Cleared actions apart, as both use the column cleared_date.
    actCarInTow = mark("actCarInTow", QStringLiteral("In-Tow"), true, "intow_date", "In-Tow");
    actCarArrived = mark("actCarArrived", QStringLiteral("Arrived"), true, "arrived_date", "Arrived");
    actCarCleared = mark("actCarCleared", QStringLiteral("Cleared"), true, "cleared_date", "Cleared");
    // Puts a row of buttons above a grid and the same actions in its context menu. It relies on
    // the grid's parent being the group box with the vertical layout from the base constructor, as
    // both casts are unchecked.
    const auto group = [this](QWidget *grid, const QList<QAction *> &marks, QAction *edit, QAction *refresh) {
        auto *box = static_cast<QGroupBox *>(grid->parentWidget());
        QList<QWidget *> buttons;
        for (QAction *m : marks) {
            auto *button = new QToolButton(box);
            // The button follows its action's text and enabled state, so UpdateMarks has to change
            // only the action.
            button->setDefaultAction(m);
            buttons << button;
        }
        static_cast<QVBoxLayout *>(box->layout())->insertLayout(0, ButtonRow(buttons));
        auto *separator1 = new QAction(this), *separator2 = new QAction(this);
        separator1->setSeparator(true);
        separator2->setSeparator(true);
        grid->addActions(marks);
        grid->addActions({separator1, edit, separator2, refresh});
    };
    group(gridTowCalls, {actCallDispatched, actCallEnRoute, actCallOnScene, actCallCleared}, actEditTowCall, actRefreshTowCalls);
    group(gridTowCallCars, {actCarInTow, actCarArrived, actCarCleared}, actEditTowCallCar, actRefreshTowCallCars);
}

// The driver board shows the steps as ticks only. Its menus offer editing and refreshing, and it
// has no actions that write a date.
TfrmTowDrivers::TfrmTowDrivers(TdmMain *dataModule, QWidget *parent)
    : TfrmTowBoard(dataModule, parent, false)
{
    setObjectName(QStringLiteral("frmTowDrivers"));
    setWindowTitle(QStringLiteral("Tow Driver Status Screen"));
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    gridTowCalls->addActions({actEditTowCall, separator, actRefreshTowCalls});
    auto *separator2 = new QAction(this);
    separator2->setSeparator(true);
    gridTowCallCars->addActions({actEditTowCallCar, separator2, actRefreshTowCallCars});
}
