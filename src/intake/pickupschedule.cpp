/*
 * Shows a yard's booked pickups for one day, or for every day when the day box is blank, with a
 * mark in each hour a booking covers. Opening adsMaster drives the rest: afterBoardRead loads the
 * day's slots and the footer totals and then sets which actions are enabled. The actions run an
 * update on the current row or open another dialog, and then reload the board. The same window
 * serves as a picker: FindPickupTime sets PickMode, runs the dialog and hands back the day and
 * hours of the slot chosen in the lower grid.
 */
#include "intake/pickupschedule.h"
#include "intake/intakeeditor.h"

#include "common/zexception.h"
#include "contracts/printing.h"
#include "contracts/inventory.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/slidepanel.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/tabs/seam.h"
#include "frame/ucl/ucl.h"
#include "intake/edittow.h"
#include "frame/bases/gridpopup.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The colour of an hour or band cell that holds a booking.
const QColor kBookedCellColour(255, 183, 183);
// The first day the day box can show stands for "no day chosen".
const QDate kNoDay(1899, 12, 30);

// An hour or band column: 1 when the booking's hours (start to end, an empty end meaning the
// start) meet the hours from first to last.
QString markColumn(int first, int last, const QString &name)
{
    // The mark is the 1 that the joined subselect A supplies as car_label; it is not the
    // descriptive car_label text of the board. For hour 9, a booking from 8 to 10 passes both
    // tests (9-10 and 8-9 are negative) and gives 1. A booking from 10 to 11 gives null because
    // 10-9 is positive, and one at 8 without an end gives null because 9-8 is positive.
    const QString end = QStringLiteral("nvl(I.sched_pickup_end_time,I.sched_pickup_start_time)");
    return QStringLiteral("decode(sign(%1-%2)::integer,1,null::integer,decode(sign(I.sched_pickup_start_time-%3)::integer,1,"
                          "null::integer,A.car_label)) as %4")
        .arg(first, 2, 10, QLatin1Char('0'))
        .arg(end)
        .arg(last, 2, 10, QLatin1Char('0'))
        .arg(name);
}

QString markColumns()
{
    // The names must agree with HourColumns, since the totals query sums these columns by name.
    // The two bands overlap the single hours: a booking at 3 marks both s03 and t05.
    QStringList columns;
    for (int hour = 0; hour < 24; ++hour)
        columns << markColumn(hour, hour, QStringLiteral("s%1").arg(hour, 2, 10, QLatin1Char('0')));
    columns << markColumn(0, 5, QStringLiteral("t05")) << markColumn(20, 23, QStringLiteral("t20"));
    return columns.join(u',');
}

// The board's rows before the filter: the yard's bookings of the day (or of every day), not
// picked up and not marked never to be picked up, of vehicles with an office.
QString boardRows()
{
    // A null sched_date selects each row that has a pickup date, otherwise the date must fall on
    // the given day. The end hour is inclusive, so time_label adds one to it: a booking from 9 to
    // 10 reads 09-11, and one at 9 without an end reads 09-10. The text ends in a comma because
    // markColumns follows directly.
    return QStringLiteral(
               "select I.claim_num,C.name as vendor_name,I.release_date, nullif(trim(I.dispatch_driver),'') as dispatch_driver,"
               "I.dispatch_date,I.pickup_date,I.insured,I.claimant, I.location_city,"
               "substr(nvl(I.location_zip,'00000'),1,5) as location_zip,Y.short_name, I.id,I.ctrl_num,I.sched_pickup_date,"
               "I.sched_pickup_start_time,I.phone_business,I.phone_home, "
               "nvl(I.sched_pickup_end_time,I.sched_pickup_start_time) as sched_pickup_end_time, "
               "lpad(to_char(I.sched_pickup_start_time),2,'0')||'-'|| "
               "lpad(to_char(nvl(I.sched_pickup_end_time,I.sched_pickup_start_time)+1),2,'0') as time_label, "
               "(substr(nvl(I.location_zip,'00000'),1,5)||': '||concat_ws(' ',I.year,I.make,I.model)) as car_label,")
        + markColumns()
        + QStringLiteral(
            " from pl_inventory I,(select id,1 as car_label from pl_inventory) A,pl_location Y,pl_orgbox O,pl_company C "
            "where I.pool_id=:pool_id and I.location_id=:id and ( (('<null>'=nvl(cast(:sched_date as varchar),'<null>')) and "
            "(I.sched_pickup_date is not null)) or (trunc(I.sched_pickup_date) = "
            "trunc(to_date(cast(:sched_date as varchar),'DD-MON-YYYY')))) and nvl(I.sched_pickup_start_time,0)>=0 and "
            "I.pickup_date is null and nvl(I.never_pickedup,0)=0 and A.id=I.id and Y.id=I.location_id and "
            "O.id=I.filing_id and C.id=O.company_id");
}

// A yard that has slots of its own is linked to those. A yard with none gets link_id 0 and so
// shows the pool's slots stored under location 0. The maximum, booked and open positions are
// worked out by the package for the yard, slot and day, so they are right only for the day passed
// in.
const QString kSlotsSQL = QStringLiteral(
    "select Y.*,X.*, pkg_pl_schedule_pickup.pl_get_schedule_slot_max(Y.pool_id,Y.yard_id,X.id,Y.idate) as max_pos, "
    "pkg_pl_schedule_pickup.pl_get_schedule_slot_cur(Y.pool_id,Y.yard_id,X.id,Y.idate) as cur_pos, "
    "pkg_pl_schedule_pickup.pl_get_schedule_slot_open(Y.pool_id,Y.yard_id,X.id,Y.idate) as open_pos from "
    "(select nvl((select max(location_id) from pl_schedule_slot where pool_id=Y.pool_id and location_id=Y.id),0) as link_id, "
    "Y.pool_id,Y.id as yard_id,Y.short_name,to_date(:idate,'DD-MON-YYYY') as idate from pl_location Y "
    "where Y.pool_id=:pool_id and nvl(Y.network_pool,0)=0) Y, "
    "(select id,slot_name,location_id,start_time,end_time from pl_schedule_slot where pool_id=:pool_id) X "
    "where X.location_id=Y.link_id and Y.yard_id=:yard_id order by yard_id,start_time");

// The day as the board's queries take it.
QString scheduleDayText(const QDate &day)
{
    // The C locale keeps the month in English whatever the user's settings are, so a day in March
    // carries MAR. The database reads the text with the mask DD-MON-YYYY, and a month name in
    // another language would not match it.
    return QLocale::c().toString(day, QStringLiteral("dd-MMM-yyyy")).toUpper();
}

// Draws a booked hour or band cell in the booking colour: as background, or as the font colour
// of a selected row.
class TScheduleCellDelegate : public TDBGridDelegate
{
public:
    using TDBGridDelegate::TDBGridDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base class fills the option first; doing it afterwards could overwrite the booking
        // colour.
        TDBGridDelegate::initStyleOption(option, index);
        // The field name decides whether a cell is an hour or band cell, so moving columns does no
        // harm. The expression is static because this runs for each cell that is painted. The
        // number must be above 0, which leaves s00 uncoloured; the board shows that hour through
        // t05.
        static const QRegularExpression markField(QStringLiteral("^[st](\\d\\d)$"), QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = markField.match(index.data(TDataSetModel::FieldNameRole).toString());
        if (!match.hasMatch() || match.captured(1).toInt() <= 0 || index.data(TDataSetModel::ValueRole).isNull())
            return;
        if (option->state & QStyle::State_Selected)
            option->palette.setColor(QPalette::HighlightedText, kBookedCellColour);
        else
            option->backgroundBrush = kBookedCellColour;
    }
};

} // namespace

// These are the names markColumns gives its columns, in the same order. A name added here alone
// would make the totals query ask for a column that boardRows does not supply.
QStringList TfrmPickupSchedule::HourColumns()
{
    QStringList columns;
    for (int hour = 0; hour < 24; ++hour)
        columns << QStringLiteral("s%1").arg(hour, 2, 10, QLatin1Char('0'));
    return columns << QStringLiteral("t05") << QStringLiteral("t20");
}

// The board's rows are wrapped in a subselect so that the filter can use result names such as
// dispatch_driver. Within the same day and hours, vehicles without a driver come first, because
// the decode gives them 0 and the others 1.
QString TfrmPickupSchedule::BoardSQL()
{
    // The driver filters compare the trimmed driver, so the filter applies to the board's rows.
    return QStringLiteral("select * from (") + boardRows()
        + QStringLiteral(") B where :filter order by B.sched_pickup_date,B.sched_pickup_start_time,B.sched_pickup_end_time,"
                         "decode(B.dispatch_driver,null,0,1),B.dispatch_driver,B.location_city,B.location_zip,B.ctrl_num");
}

TfrmPickupSchedule::TfrmPickupSchedule(TdmMain *dataModule, QWidget *parent)
    : TfrmEditGrid(parent, dataModule)
    , dtpDate(Named("dtpDate", new QDateEdit(pnlTop)))
    , tbActions(Named("tbActions", new QToolBar(pnlCenter)))
    , btnPrintReport(Named("btnPrintReport", new QToolButton(tbActions)))
    , popRow(Named("popRow", new QMenu(this)))
    , grdSlots(Named("grdSlots", new TDBGrid(pnlCenter)))
    , grdFooter(Named("grdFooter", new QTableWidget(1, 0, pnlCenter)))
    , adsSlots(Named("adsSlots", new TAstaClientDataSet(this)))
    , adsTotals(Named("adsTotals", new TAstaClientDataSet(this)))
{
    setObjectName(QStringLiteral("frmPickupSchedule"));
    setWindowTitle(QStringLiteral("Pickup Schedule"));
    resize(1100, 600);
    // Filtering is left to the database through the :filter part of BoardSQL, and
    // UpdateFooterTotals puts the same text into its own query.
    LocalFilters = false;
    adsMaster->SetSQL(BoardSQL());
    // The day travels as text, and as null when no day is chosen. A null does not tell its type,
    // so the type is fixed here.
    adsMaster->ParamByName(QStringLiteral("sched_date"))->SetDataType(ParamType::String);
    adsSlots->SetSQL(kSlotsSQL);
    adsSlots->ParamByName(QStringLiteral("idate"))->SetDataType(ParamType::String);
    if (dataModule) {
        adsSlots->SetConnection(dataModule->DataConnection());
        adsTotals->SetConnection(dataModule->DataConnection());
    }
    QList<TListColumn> columns{{QStringLiteral("dispatch_driver"), QStringLiteral("Dispatch Driver")},
                               {QStringLiteral("ctrl_num"), QStringLiteral("Stock #")},
                               {QStringLiteral("location_city"), QStringLiteral("City")},
                               {QStringLiteral("car_label"), QStringLiteral("Vehicle Description")},
                               {QStringLiteral("claim_num"), QStringLiteral("Claim #")},
                               {QStringLiteral("claimant"), QStringLiteral("Claimant")},
                               {QStringLiteral("t05"), QStringLiteral("00-05"), 3}};
    // The hours 6 to 19 get a column each, while the early and late hours are folded into the
    // bands 00-05 and 20-23. The footer has to match this layout, so syncFooterWidths takes it
    // from the grid and not from this list.
    for (int hour = 6; hour < 20; ++hour)
        columns.append({QStringLiteral("s%1").arg(hour, 2, 10, QLatin1Char('0')), QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')), 2});
    columns << TListColumn{QStringLiteral("t20"), QStringLiteral("20-23"), 3}
            << TListColumn{QStringLiteral("vendor_name"), QStringLiteral("Vendor Name")}
            << TListColumn{QStringLiteral("sched_pickup_date"), QStringLiteral("Sched.Date")}
            << TListColumn{QStringLiteral("time_label"), QStringLiteral("Time")}
            << TListColumn{QStringLiteral("phone_business"), QStringLiteral("Business Phone")}
            << TListColumn{QStringLiteral("phone_home"), QStringLiteral("Home Phone")}
            << TListColumn{QStringLiteral("release_date"), QStringLiteral("Release Date")};
    SetColumns(columns);
    // The hour fields hold 1 or null, which suits a check box. The delegate adds the colour on
    // top.
    Grid->SetCheckBoxFields(HourColumns());
    Grid->setItemDelegate(new TScheduleCellDelegate(Grid));
    dbNavigator->hide();
    pnlEdit->hide();
    // Nothing is typed into the board itself. Bookings change through the actions, whose
    // statements keep the hours within their bounds.
    Grid->SetEditable(false);

    grdSlots->SetDataSet(adsSlots);
    grdSlots->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSlots->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdSlots->setMaximumHeight(160);
    // The slot dataset is closed and opened again as the day changes, so the column captions are
    // applied after each opening, when its fields exist.
    connect(adsSlots, &TAstaClientDataSet::afterOpen, this, [this] {
        ApplyListColumns(adsSlots, grdSlots,
                         {{QStringLiteral("yard_id"), QStringLiteral("Yard ID")},
                          {QStringLiteral("short_name"), QStringLiteral("Yard Code")},
                          {QStringLiteral("id"), QStringLiteral("Slot ID")},
                          {QStringLiteral("slot_name"), QStringLiteral("Slot Name")},
                          {QStringLiteral("location_id"), QStringLiteral("Slot Yard ID")},
                          {QStringLiteral("start_time"), QStringLiteral("Slot Start Period")},
                          {QStringLiteral("end_time"), QStringLiteral("Slot End Period")},
                          {QStringLiteral("max_pos"), QStringLiteral("Slot Max Positions")},
                          {QStringLiteral("cur_pos"), QStringLiteral("Slot Current Positions")},
                          {QStringLiteral("open_pos"), QStringLiteral("Slot Open Positions")}});
    });

    grdFooter->horizontalHeader()->hide();
    grdFooter->verticalHeader()->hide();
    grdFooter->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdFooter->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdFooter->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdFooter->setFixedHeight(grdFooter->verticalHeader()->defaultSectionSize() + 4);
    // The footer is a separate table, so it does not follow the board's columns by itself.
    // Resizing or moving a column has to rebuild it.
    connect(Grid->horizontalHeader(), &QHeaderView::sectionResized, this, &TfrmPickupSchedule::syncFooterWidths);
    connect(Grid->horizontalHeader(), &QHeaderView::sectionMoved, this, &TfrmPickupSchedule::syncFooterWidths);

    buildActions();
    // The cast is unchecked and relies on the base class giving this panel a vertical layout.
    // Inserting the toolbar at 0 moves the first widget there down to 1, so the footer at 2 lands
    // directly beneath it.
    auto *center = static_cast<QVBoxLayout *>(pnlCenter->layout());
    center->insertWidget(0, tbActions);
    center->insertWidget(2, grdFooter);
    center->addWidget(grdSlots);

    dtpDate->setCalendarPopup(true);
    // Qt shows the special text when the box stands at its minimum, so kNoDay appears as a blank
    // box. The text is one space because an empty one would switch this feature off.
    dtpDate->setMinimumDate(kNoDay);
    dtpDate->setSpecialValueText(QStringLiteral(" "));
    dtpDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    dtpDate->setDate(kNoDay);
    auto *top = static_cast<QHBoxLayout *>(pnlTop->layout());
    top->insertWidget(0, new QLabel(QStringLiteral("Date:"), pnlTop));
    top->insertWidget(1, dtpDate);
    // Connected after the first setDate, so building the window does not run dayChanged.
    connect(dtpDate, &QDateEdit::dateChanged, this, &TfrmPickupSchedule::dayChanged);

    btnCancel = NamedButton(pnlBottom, "btnCancel", QStringLiteral("Cancel"));
    pnlBottom->layout()->addWidget(btnCancel);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // In pick mode OK answers the slot; on the board it simply closes.
    disconnect(btnOk, &QPushButton::clicked, this, &TfrmEditGrid::btnOkClick);
    // The base class's own handler was disconnected just above; otherwise it would run as well and
    // could close the dialog before the slot is read.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        if (PickMode)
            pickOk();
        else
            btnOkClick();
    });
    connect(grdSlots, &QAbstractItemView::doubleClicked, this, [this] {
        if (PickMode)
            pickOk();
    });
    // Going through the action gives a double click the same conditions as the button. In pick
    // mode the action is disabled, so nothing opens.
    connect(Grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (actEditCar->isEnabled())
            actEditCar->trigger();
    });
    AttachGridPopup(Grid, popRow, [this] { updateActions(); });
    // Every successful opening of the board, whether from a day change, an action or a filter,
    // passes through afterBoardRead, so slots and totals are read again with it.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmPickupSchedule::afterBoardRead);
    connect(adsMaster, &TAstaClientDataSet::afterClose, this, &TfrmPickupSchedule::updateActions);
    connect(adsMaster, &TAstaClientDataSet::afterScroll, this, &TfrmPickupSchedule::updateActions);
    // Both calls need the controls and actions made above: updateActions uses the action pointers
    // without testing them. The window is not visible yet, so AddFilters leaves out the drivers
    // here.
    ReloadFilters();
    updateActions();
}

void TfrmPickupSchedule::buildActions()
{
    // Holds one button's target member, object name, caption and update statement. For a booking
    // at 9 without an end, Move > gives 10 to 10, while Add > gives 9 to 10. After that Add, >
    // Delete gives 10 to 10, and a second > Delete changes nothing because the start is no longer
    // below the end.
    struct Move
    {
        QAction **action;
        const char *name;
        const char *caption;
        const char *sql;
    };
    // Each move keeps the booking within hours 0 to 23 and its start at or before its end: at a
    // bound the statement changes nothing.
    const Move moves[] = {
        {&actMoveLeft, "actMoveLeft", "< Move",
         "update pl_inventory set   sched_pickup_start_time=sched_pickup_start_time-1,   "
         "sched_pickup_end_time  =nvl(sched_pickup_end_time,sched_pickup_start_time)-1 where id=:id and sched_pickup_start_time>0"},
        {&actMoveRight, "actMoveRight", "Move >",
         "update pl_inventory set   sched_pickup_start_time=sched_pickup_start_time+1,   "
         "sched_pickup_end_time  =nvl(sched_pickup_end_time,sched_pickup_start_time)+1 where id=:id and "
         "nvl(sched_pickup_end_time,sched_pickup_start_time)<23"},
        {&actAddLeft, "actAddLeft", "< Add",
         "update pl_inventory set   sched_pickup_start_time=sched_pickup_start_time-1 where id=:id and sched_pickup_start_time>0"},
        {&actAddRight, "actAddRight", "Add >",
         "update pl_inventory set   sched_pickup_end_time  =nvl(sched_pickup_end_time,sched_pickup_start_time)+1 where id=:id "
         "and nvl(sched_pickup_end_time,sched_pickup_start_time)<23"},
        {&actDelLeft, "actDelLeft", "> Delete",
         "update pl_inventory set   sched_pickup_start_time=sched_pickup_start_time+1 where id=:id and "
         "sched_pickup_start_time<nvl(sched_pickup_end_time,sched_pickup_start_time)"},
        {&actDelRight, "actDelRight", "Delete <",
         "update pl_inventory set   sched_pickup_end_time  =nvl(sched_pickup_end_time,sched_pickup_start_time)-1 where id=:id "
         "and sched_pickup_start_time<nvl(sched_pickup_end_time,sched_pickup_start_time)"},
    };
    const auto make = [this](QAction **slot, const char *name, const QString &caption) {
        *slot = Named(name, new QAction(caption, this));
        addAction(*slot);
        return *slot;
    };
    for (const Move &move : moves) {
        QAction *action = make(move.action, move.name, QLatin1String(move.caption));
        // The lambda keeps its own copy of the text, since the moves array and the loop variable
        // are gone when the button is clicked.
        const QString sql = QLatin1String(move.sql);
        connect(action, &QAction::triggered, this, [this, sql] { runOnCurrent(sql); });
        tbActions->addAction(action);
    }
    tbActions->addSeparator();
    make(&actDeleteFromSchedule, "actDeleteFromSchedule", QStringLiteral("Delete From Schedule..."));
    // Clearing the date takes the vehicle off the board on the reload that follows, because
    // boardRows needs a pickup date even when no day is chosen. The vehicle's record stays.
    connect(actDeleteFromSchedule, &QAction::triggered, this, [this] {
        if (Interaction().AskYesNo(this, QStringLiteral("Delete From Schedule"),
                                   QStringLiteral("Do You Want To Delete This Car From Pickup Schedule?")))
            runOnCurrent(QStringLiteral("update pl_inventory set   sched_pickup_date=null,   sched_pickup_start_time=null,   "
                                        "sched_pickup_end_time=null where id=:id"));
    });
    make(&actAssignDispatchDriver, "actAssignDispatchDriver", QStringLiteral("Mark Car Dispatch..."));
    // The board is reloaded only after OK, so cancelling the editor leaves the list and the
    // current row as they were.
    connect(actAssignDispatchDriver, &QAction::triggered, this, [this] {
        auto *dm = DataModule();
        if (!dm || currentId() <= 0)
            return;
        TfrmEditTow editor(dm, this);
        if (editor.Execute(currentId(), false) == ModalResult::Ok)
            actRefreshGridExecute();
    });
    make(&actClearDispatchDriver, "actClearDispatchDriver", QStringLiteral("Clear Car Dispatch..."));
    // Both fields are cleared together because they are read separately: updateActions goes by
    // dispatch_date, while the dispatch filters go by dispatch_driver.
    connect(actClearDispatchDriver, &QAction::triggered, this, [this] {
        if (Interaction().AskYesNo(this, QStringLiteral("Dispatch"), QStringLiteral("Do you want to Clear Car Dispatch?")))
            runOnCurrent(QStringLiteral("update pl_inventory set   dispatch_date=null,   dispatch_driver=null where id=:id"));
    });
    make(&actEditCar, "actEditCar", QStringLiteral("Edit Car..."));
    connect(actEditCar, &QAction::triggered, this, [this] {
        if (DataModule() && currentId() > 0 && TSeam<TInventoryContract>::Get().EditCar({*DataModule()}, currentId(), 0))
            actRefreshGridExecute();
    });
    make(&actPrintSticker, "actPrintSticker", QStringLiteral("Print Car Sticker"));
    // The print actions do not test the id themselves. They rely on updateActions, which disables
    // them when there is no current row, where currentId would give 0.
    connect(actPrintSticker, &QAction::triggered, this,
            [this] { TSeam<TPrintingContract>::Get().CarStickers(int(currentId()), TPaperOut::Printed()); });
    make(&actPrintPickupOrder, "actPrintPickupOrder", QStringLiteral("Print Pickup Order"));
    connect(actPrintPickupOrder, &QAction::triggered, this,
            [this] { TSeam<TPrintingContract>::Get().PickupOrder(int(currentId()), TPaperOut::Printed(true)); });
    make(&actPrintCR_Internal, "actPrintCR_Internal", QStringLiteral("Print CR (Internal)"));
    connect(actPrintCR_Internal, &QAction::triggered, this,
            [this] { TSeam<TPrintingContract>::Get().CRInternalReport(int(currentId()), 1); });
    WholeCaptions({actDeleteFromSchedule, actAssignDispatchDriver, actClearDispatchDriver, actEditCar});
    tbActions->addAction(actDeleteFromSchedule);
    tbActions->addAction(actAssignDispatchDriver);
    tbActions->addAction(actClearDispatchDriver);
    tbActions->addAction(actEditCar);
    // The print menu, the toolbar and the row menu share the same QAction objects, so enabling or
    // disabling an action once changes it everywhere it is shown.
    auto *prints = new QMenu(btnPrintReport);
    prints->addActions({actPrintSticker, actPrintPickupOrder, actPrintCR_Internal});
    btnPrintReport->setText(QStringLiteral("Print Report"));
    btnPrintReport->setMenu(prints);
    btnPrintReport->setPopupMode(QToolButton::InstantPopup);
    tbActions->addWidget(btnPrintReport);
    popRow->addActions({actEditCar, actAssignDispatchDriver, actClearDispatchDriver, actDeleteFromSchedule});
    popRow->addSeparator();
    popRow->addActions({actPrintSticker, actPrintPickupOrder, actPrintCR_Internal});
}

void TfrmPickupSchedule::AddFilters()
{
    // The base class's filters come first, which keeps its first entry at index 0, the one
    // showEvent selects.
    TfrmEditGrid::AddFilters();
    AddFilter(QStringLiteral("Not Dispatched"), QStringLiteral("(dispatch_driver is null)"));
    AddFilter(QStringLiteral("Dispatched"), QStringLiteral("(dispatch_driver is not null)"));
    TdmMain *dm = DataModule();
    // The constructor also gets here, before the window is shown. Skipping the query then saves a
    // database read, and showEvent reloads the filters once the window is visible.
    if (!dm || !isVisible())
        return;
    // The pool's drivers; a name reaches the filter only quoted.
    try {
        adsTemp->Close();
        adsTemp->ClearParams();
        adsTemp->SetSQL(QStringLiteral("select * from qx_string where stringtype=13 and upper(skey)=:domain order by sdesc"));
        adsTemp->ParamByName(QStringLiteral("domain"))->SetValue(dm->Session.LoginDomain.toUpper());
        adsTemp->Open();
        // The names are copied out and adsTemp is closed before the filters are added, so the
        // dataset is not held open while the list is built.
        QStringList drivers;
        for (int row = 0; row < adsTemp->RecordCount(); ++row)
            drivers << adsTemp->CellValue(row, adsTemp->FieldByName(QStringLiteral("sdesc"))->Index()).toString();
        adsTemp->Close();
        for (const QString &driver : std::as_const(drivers))
            AddFilter(QStringLiteral("Driver: ") + driver, QStringLiteral("dispatch_driver=") + QuoteString(driver, QStringLiteral("'")));
    } catch (const ZException &error) {
        // A failed read is reported and costs only the driver entries; the filters added before it
        // remain usable.
        refuse(error.message());
    }
}

void TfrmPickupSchedule::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        {
            // A changed date would otherwise run dayChanged, which alters LastDay and may reload
            // the board in the middle of the setup. The picker starts on the day passed in, or on
            // today. The board keeps a day already set, then tries LastDay, then today.
            const QSignalBlocker quiet(dtpDate);
            if (PickMode && m_pickedDate.isValid())
                dtpDate->setDate(m_pickedDate);
            if (PickMode && !m_pickedDate.isValid())
                dtpDate->setDate(QDate::currentDate());
            if (!PickMode && !Day().isValid() && LastDay.isValid())
                dtpDate->setDate(LastDay);
            if (!Day().isValid())
                dtpDate->setDate(QDate::currentDate());
        }
        // With the date signals blocked, the parameters have to be set by hand. This comes before
        // the base class's show handling, so a read started there already has the right day and
        // pool.
        setBoardParams();
        btnCancel->setVisible(PickMode);
        setWindowTitle(QStringLiteral("Pickup Schedule For "));
    }
    TfrmEditGrid::showEvent(event);
    if (!event->spontaneous()) {
        // The drivers may have changed since the last show.
        const QSignalBlocker quiet(cmbFilter);
        // The filter box is blocked while it is refilled and set back to its first entry, so these
        // steps raise no change signal of their own.
        ReloadFilters();
        cmbFilter->setCurrentIndex(0);
        updateActions();
    }
}

QDate TfrmPickupSchedule::Day() const
{
    // Turns the blank box into an invalid QDate, so callers can test isValid and need not know
    // about kNoDay.
    return dtpDate->date() > kNoDay ? dtpDate->date() : QDate();
}

void TfrmPickupSchedule::SetDay(const QDate &day)
{
    // The reverse of Day: an invalid date blanks the box. If the date really changes, the signal
    // leads to dayChanged, which reloads a visible board.
    dtpDate->setDate(day.isValid() ? day : kNoDay);
}

void TfrmPickupSchedule::setBoardParams()
{
    const QDate day = Day();
    // An empty QVariant stands for no chosen day and makes the query return the bookings of every
    // day.
    adsMaster->ParamByName(QStringLiteral("sched_date"))->SetValue(day.isValid() ? QVariant(scheduleDayText(day)) : QVariant());
    if (TdmMain *dm = DataModule())
        adsMaster->ParamByName(QStringLiteral("pool_id"))->SetValue(dm->Session.PoolId);
}

void TfrmPickupSchedule::dayChanged()
{
    // Blanking the box does not clear LastDay, so the last real day is still there for a later
    // showing.
    if (Day().isValid())
        LastDay = Day();
    setBoardParams();
    if (!isVisible())
        return;
    // This is called from a Qt signal, and an exception must not pass through Qt's event handling,
    // so it is reported here.
    try {
        actRefreshGridExecute();
    } catch (const ZException &error) {
        refuse(error.message());
    }
}

void TfrmPickupSchedule::afterBoardRead()
{
    // A failure here leaves the board's rows listed. Slots and totals share one try block, so when
    // the slots fail the totals are not read either. The actions are updated in both cases.
    try {
        readSlots();
        UpdateFooterTotals();
    } catch (const ZException &error) {
        refuse(error.message());
    }
    updateActions();
}

void TfrmPickupSchedule::readSlots()
{
    // Closing first means that without a day no slots from an earlier one remain, and pickOk takes
    // the closed dataset as no choice.
    adsSlots->Close();
    const QDate day = Day();
    if (!day.isValid())
        return;
    adsSlots->ParamByName(QStringLiteral("idate"))->SetValue(scheduleDayText(day));
    // The pool is copied from the board's parameter, so both grids always speak of the same pool.
    adsSlots->ParamByName(QStringLiteral("pool_id"))->SetValue(adsMaster->ParamByName(QStringLiteral("pool_id"))->Value());
    adsSlots->ParamByName(QStringLiteral("yard_id"))->SetValue(Id);
    adsSlots->Open();
}

void TfrmPickupSchedule::UpdateFooterTotals()
{
    // Cleared before the query, so a failed read cannot leave old numbers to be drawn again on the
    // next resize.
    m_footers.clear();
    const int index = cmbFilter->currentIndex();
    if (index < 0 || !adsMaster->Active())
        return;
    // The totals count the board's own rows under the same filter, so the footer always agrees
    // with what is listed.
    const QString filter = adsMaster->Macro(FilterMacro);
    // Each sum counts the rows with a mark in that column. With two bookings, 9 to 11 and 11
    // alone, total_cars is 2, s09 and s10 are 1 and s11 is 2. The hour totals can therefore add up
    // to more than the number of cars.
    QStringList sums{QStringLiteral("count(1) as total_cars")};
    for (const QString &column : HourColumns())
        sums << QStringLiteral("sum(decode(%1,null,0,1)) as %1").arg(column);
    adsTotals->Close();
    adsTotals->ClearParams();
    // The text after "where" must not be empty, so NoFilter stands in when no filter is set.
    adsTotals->SetSQL(QStringLiteral("select ") + sums.join(u',') + QStringLiteral(" from (") + boardRows()
                      + QStringLiteral(") B where ") + (filter.isEmpty() ? NoFilter : filter));
    adsTotals->ParamByName(QStringLiteral("sched_date"))->SetDataType(ParamType::String);
    // The values are taken from the board's parameters and not from the controls, so the totals
    // describe the rows last asked for.
    for (const char *name : {"pool_id", "id", "sched_date"})
        adsTotals->ParamByName(QLatin1String(name))->SetValue(adsMaster->ParamByName(QLatin1String(name))->Value());
    adsTotals->Open();
    // Counts as "#,##0".
    const auto count = [this](const QString &field) {
        return QLocale(QLocale::English).toString(adsTotals->FieldByName(field)->Value().toLongLong());
    };
    if (!adsTotals->IsEmpty()) {
        // The number of cars is shown under the vehicle description; the other totals go under the
        // hour columns of the same name.
        m_footers.insert(QStringLiteral("car_label"), count(QStringLiteral("total_cars")));
        for (const QString &column : HourColumns())
            m_footers.insert(column, count(column));
    }
    adsTotals->Close();
    syncFooterWidths();
}

void TfrmPickupSchedule::syncFooterWidths()
{
    const QHeaderView *header = Grid->horizontalHeader();
    const int columns = Grid->model() ? Grid->model()->columnCount() : 0;
    grdFooter->setColumnCount(columns);
    // Footer columns follow the visual order, while widths and field names are asked for by
    // logical index. If the user drags the second column to the front, visual 0 maps to logical 1,
    // and its total moves along. Hidden columns are hidden here too, and setItem takes ownership
    // of the new item and deletes the one it replaces.
    for (int visual = 0; visual < columns; ++visual) {
        const int logical = header->logicalIndex(visual);
        grdFooter->setColumnHidden(visual, header->isSectionHidden(logical));
        grdFooter->setColumnWidth(visual, header->sectionSize(logical));
        const QString text = m_footers.value(Grid->FieldNameAt(logical));
        auto *item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdFooter->setItem(0, visual, item);
    }
}

qint64 TfrmPickupSchedule::currentId() const
{
    // Answers 0 when there is no current row; callers that need a vehicle test for an id above 0.
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return 0;
    return adsMaster->FieldByName(QStringLiteral("id"))->Value().toLongLong();
}

void TfrmPickupSchedule::updateActions()
{
    // In pick mode this is false even with rows listed, so a user choosing a slot cannot change
    // bookings from here.
    const bool rows = !PickMode && adsMaster->Active() && !adsMaster->IsEmpty();
    for (QAction *action : {actMoveLeft, actMoveRight, actAddLeft, actAddRight, actDelLeft, actDelRight, actDeleteFromSchedule,
                            actPrintSticker, actPrintPickupOrder, actPrintCR_Internal})
        action->setEnabled(rows);
    actEditCar->setEnabled(rows);
    // The test of rows comes first so that the field is not looked up on a closed or empty
    // dataset. Marking and clearing a dispatch are never enabled together.
    const bool dispatched = rows && !adsMaster->FieldByName(QStringLiteral("dispatch_date"))->IsNull();
    actAssignDispatchDriver->setEnabled(rows && !dispatched);
    actClearDispatchDriver->setEnabled(dispatched);
    btnPrintReport->setEnabled(rows);
}

// Runs a statement whose one parameter is :id against the current vehicle. Without a data module
// or a row it does nothing.
void TfrmPickupSchedule::runOnCurrent(const QString &sql)
{
    TdmMain *dm = DataModule();
    const qint64 id = currentId();
    if (!dm || id <= 0)
        return;
    ParamList params;
    params.add(QStringLiteral("id"), id);
    // A refused statement is reported and the board is still read again, so the list shows what
    // the database holds. A statement stopped by its own hour bound also ends in a reload, with
    // the booking unchanged.
    if (!dm->ExecSQL(sql, params))
        refuse(dm->LastSQLError());
    try {
        actRefreshGridExecute();
    } catch (const ZException &error) {
        refuse(error.message());
    }
}

void TfrmPickupSchedule::pickOk()
{
    // Only a day with a slot row whose start and end hours are both above 0 answers; any other
    // OK closes without a choice.
    m_pickedDate = QDate();
    const QDate day = Day();
    // The end field is looked up only when there is a start field, and the test below checks start
    // before it reads either value, so a closed or empty slot list leads to Cancel without
    // touching a null pointer.
    const TField *start = adsSlots->Active() && !adsSlots->IsEmpty() ? adsSlots->FieldByName(QStringLiteral("start_time")) : nullptr;
    const TField *end = start ? adsSlots->FieldByName(QStringLiteral("end_time")) : nullptr;
    if (!day.isValid() || !start || start->Value().toInt() <= 0 || end->Value().toInt() <= 0) {
        done(ModalResult::Cancel);
        return;
    }
    // The hours come from the current row of the slot grid. A slot from 8 to 12 is handed over as
    // 8 and 12, just as stored.
    m_pickedDate = day;
    m_pickedStart = start->Value().toInt();
    m_pickedEnd = end->Value().toInt();
    done(ModalResult::Ok);
}

// m_pickedDate serves both ways: it carries the caller's day to showEvent and brings the chosen
// day back from pickOk. PickMode has to be set before Execute, because showEvent reads it, and is
// reset afterwards so that the window works as a board again.
int TfrmPickupSchedule::FindPickupTime(int yardId, QDate &date, int &startHour, int &endHour)
{
    PickMode = true;
    m_pickedDate = date.isValid() && date > kNoDay ? date : QDate();
    updateActions();
    const int result = Execute(yardId);
    PickMode = false;
    updateActions();
    // Without a choice the caller's date is cleared as well, even if a valid one was passed in, so
    // a caller who wants to keep it must hold a copy. The result is 1 for a choice and 0 for none.
    if (result != ModalResult::Ok || !m_pickedDate.isValid()) {
        date = QDate();
        startHour = endHour = 0;
        return 0;
    }
    date = m_pickedDate;
    startHour = m_pickedStart;
    endHour = m_pickedEnd;
    return 1;
}
