/*
 * Builds and runs the tow-call board: a holding list above a main list of calls, and below them
 * the trucks, vehicles, comments and a read-only summary of the current call. CurrentList, "ALL"
 * or "HOLD", names the list that supplies the current call. A change of focus or a scroll in that
 * list leads to RefreshCallChildren, which reopens the child queries for its id. Opening the main
 * list rereads the holding list as well. Edits and step marks write to the server first and then
 * reread, putting the user back on the same row by id. Finds swap the main statement, and the
 * "All" filter puts the remembered one back.
 */
#include "intake/towcalls.h"

#include "contracts/inventory.h"
#include "frame/bases/listprompts.h"
#include "frame/capture/dropfiles.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/slidepanel.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/services/combinedpdf.h"
#include "frame/services/scanning.h"
#include "frame/tabs/seam.h"
#include "frame/ucl/mailclient.h"
#include "frame/ucl/ucl.h"
#include "intake/edittowcall.h"
#include "intake/edittowcallfast.h"
#include "intake/towdeskseams.h"
#include "frame/interaction/interaction.h"

#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QUrl>
#include <QShowEvent>
#include <QVBoxLayout>

#include <tuple>

using namespace TowCallRules;

void ScanTowCallDocument(TdmMain &dm, qint64 callId, const QString &documentType)
{
    // Zero is what rowId gives when there is no row, so a scan asked for without a current call
    // ends here, before a scanner is created.
    if (callId <= 0)
        return;
    TScanService scanner(&dm);
    scanner.ScanDocuments(int(callId),
                          QStringLiteral("PaperSize=3,DPI=150,Duplex=0,Print=0,Color=0,ShowPrintDlg=0,ShowPreview=0,SourceQuality=1"),
                          documentType, QStringLiteral("TowCalls"), false);
}

namespace {

// The constructor declares this macro and adsMasterBeforeOpen fills it again, so both go through
// this one name, which must match the macro in MainListSql.
const QString kClosedMacro = QStringLiteral("Closed");

// The status cell of a selected row keeps the status's own colours; the rest of the row takes
// the selected colours of its rule.
class TStatusCellDelegate : public TDBGridDelegate
{
public:
    using TDBGridDelegate::TDBGridDelegate;

protected:
    // A selected cell is painted with the palette's Highlight and HighlightedText brushes. Putting
    // the model's ordinary background and foreground into those two brushes makes the selected
    // cell look like an unselected one, without painting code of its own.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base call comes first because it fills in the state tested next and the palette
        // changed below; run later, it could overwrite both brushes.
        TDBGridDelegate::initStyleOption(option, index);
        if (!(option->state & QStyle::State_Selected))
            return;
        const QVariant background = index.data(Qt::BackgroundRole);
        const QVariant foreground = index.data(Qt::ForegroundRole);
        // A status without a colour rule may leave the role without a value. The usual selection
        // colour then stays, instead of an invalid colour being set.
        if (background.isValid())
            option->palette.setBrush(QPalette::Highlight, background.value<QColor>());
        if (foreground.isValid())
            option->palette.setBrush(QPalette::HighlightedText, foreground.value<QColor>());
    }
};

// Gives the grid's status column that delegate each time its rows are read.
void keepStatusColours(TDBGrid *grid)
{
    // One delegate per grid, owned by the grid and used again at each open, so rereading the rows
    // does not pile up delegates.
    auto *delegate = new TStatusCellDelegate(grid);
    // Qt calls slots in the order they were connected. For the holding grid, towDeskGrid has
    // already connected the slot that lays out the columns, so this one sees the final column
    // positions. Connect it earlier and the delegate could land on a column that is then moved.
    QObject::connect(grid->DataSet(), &TAstaClientDataSet::afterOpen, grid, [grid, delegate] {
        // The status column may stand elsewhere after a reread. If it was column 1 and is now
        // column 4, column 1 must lose the delegate first, or its selected cells would go on
        // ignoring the selection colours. The null delegate returns a column to the grid's default
        // one. A layout without the status column ends with the delegate on no column.
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->itemDelegateForColumn(c) == delegate)
                grid->setItemDelegateForColumn(c, nullptr);
        if (const int status = grid->ColumnOfField(QStringLiteral("TOW_CALL_STATUS")); status >= 0)
            grid->setItemDelegateForColumn(status, delegate);
    });
}

// The dataset gets its statement but no connection. RefreshCallChildren and readHolding hand it
// the main list's connection just before they open it, so a new dataset made here needs a place in
// one of them.
TAstaClientDataSet *towDeskData(QObject *owner, const char *name, const QString &sql)
{
    auto *data = new TAstaClientDataSet(owner);
    data->setObjectName(QLatin1String(name));
    data->SetSQL(sql);
    return data;
}

// The column list is captured by value, because the slot runs at each open, long after the
// caller's list has gone. The grid is the context object of the connection, which therefore ends
// with the grid. Several grids may share one dataset, as the truck grids on the panel and on the
// page do; each then applies its own copy of the columns.
TDBGrid *towDeskGrid(QWidget *parent, const char *name, TAstaClientDataSet *data, const QList<TListColumn> &columns)
{
    auto *grid = new TDBGrid(parent);
    grid->setObjectName(QLatin1String(name));
    grid->SetDataSet(data);
    grid->SetLayoutStorageEnabled(true);
    // The grid's own columns, in order, each time its rows are read.
    QObject::connect(data, &TAstaClientDataSet::afterOpen, grid, [data, grid, columns] { ApplyListColumns(data, grid, columns); });
    return grid;
}

TListColumn towColumn(const char *field, const char *title, int width = 0)
{
    return {QLatin1String(field), QLatin1String(title), width};
}

// The progress colours of trucks and vehicles: the colour on the cell, or on its font while
// the cell is selected.
TArrayOfGridHighlights progressRules(const QString &field)
{
    TArrayOfGridHighlights rules;
    // One rule for each value from 1 to 6. Progress 0 gets none and keeps the plain grid colours,
    // and so would a value above 6, so a further step needs a longer loop. For progress 3 the cell
    // has the background ProgressColour(3) with a white or black font; once selected it turns dark
    // blue and the font takes ProgressColour(3), which keeps the step readable in both states.
    for (int progress = 1; progress <= 6; ++progress) {
        const QColor colour = ProgressColour(progress);
        const QColor font = ProgressWhiteFont(progress) ? QColor(Qt::white) : QColor(Qt::black);
        rules.append(TksGridHighLight(field, progress, 0, colour, QColor(0, 0, 128), font, colour));
    }
    return rules;
}

} // namespace

TfrmTowAssignments::TfrmTowAssignments(QWidget *parent)
    : TfrmNotCarData(parent)
{
    SetNames("frmTowAssignments", QStringLiteral("Tow Calls"));
    TableName = QStringLiteral("PL_TOW_CALL");
    adsMaster->SetSQL(MainListSql());
    adsMaster->DeclareMacro(kClosedMacro);
    // False gives "closed_date is null", so the board starts without closed calls. The value holds
    // until the first open, where adsMasterBeforeOpen sets the macro from actShowClosed.
    adsMaster->SetMacro(kClosedMacro, ClosedCondition(false));
    ServerSQL.clear();
    SetColumns({{QStringLiteral("ID"), QStringLiteral("Call # (ID)"), 8},
                {QStringLiteral("TOW_CALL_STATUS"), QStringLiteral("Tow Call Status"), 18},
                {QStringLiteral("CALL_CLEARED"), QStringLiteral("Cleared"), 14},
                {QStringLiteral("RECEIVED_BY"), QStringLiteral("Received By"), 12},
                {QStringLiteral("RECEIVED_DATE"), QStringLiteral("Received Date"), 16},
                {QStringLiteral("CALL_TYPE"), QStringLiteral("Call Type"), 12},
                {QStringLiteral("VENDOR_NAME"), QStringLiteral("Caller/Vendor"), 22},
                {QStringLiteral("TOTAL_AMOUNT"), QStringLiteral("$ Amount"), 10},
                {QStringLiteral("TOTAL_PAID_AMOUNT"), QStringLiteral("$ Paid"), 10},
                {QStringLiteral("TOTAL_UNPAID_AMOUNT"), QStringLiteral("$ Unpaid"), 10},
                {QStringLiteral("CREATED_DATE"), QStringLiteral("Created Date"), 16},
                {QStringLiteral("CLEARED_DATE"), QStringLiteral("Cleared Date"), 16},
                {QStringLiteral("CALL_ONSCENE_TIME"), QStringLiteral("In Time?"), 16},
                {QStringLiteral("TOW_TRUCKS_REQUESTED"), QStringLiteral("Trucks"), 6},
                {QStringLiteral("TOW_TRUCKS_ASSIGNED"), QStringLiteral("Assigned"), 6},
                {QStringLiteral("TOW_TRUCKS_DISPATCHED"), QStringLiteral("Dispatched"), 6},
                {QStringLiteral("TOW_TRUCKS_ENROUTE"), QStringLiteral("En-Route"), 6},
                {QStringLiteral("TOW_TRUCKS_ON_SCENE"), QStringLiteral("On-Scene"), 6},
                {QStringLiteral("TOW_CARS_TO_TOW"), QStringLiteral("Cars To Tow"), 6},
                {QStringLiteral("DISPATCH_TRUCK"), QStringLiteral("1st Truck"), 12},
                {QStringLiteral("DISPATCH_DRIVER"), QStringLiteral("1st Truck Driver"), 12},
                {QStringLiteral("PICKUP_FULL_ADDRESS"), QStringLiteral("1st Pickup Address"), 30},
                {QStringLiteral("PICKUP_ZIP"), QStringLiteral("Pickup ZIP"), 8},
                {QStringLiteral("DELIVERY_FULL_ADDRESS"), QStringLiteral("1st Delivery Address"), 30},
                {QStringLiteral("DELIVERY_ZIP"), QStringLiteral("Delivery ZIP"), 8},
                {QStringLiteral("CANCEL_DATE"), QStringLiteral("Cancel Date"), 16},
                {QStringLiteral("CLOSED_DATE"), QStringLiteral("Closed Date"), 16}});
    gridMain->SetCheckBoxFields({QStringLiteral("CALL_CLEARED")});
    // These rules must be complete before buildLists runs, because it passes HighlightRules on to
    // the holding grid. A rule appended after that call would have to be handed to that grid
    // again.
    for (const TStatusColour &c : StatusColours())
        HighlightRules.append(
            TksGridHighLight(QStringLiteral("TOW_CALL_STATUS"), c.Status, 0, c.Back, c.SelectedBack, c.Font, c.SelectedFont));
    actSendEmail->setVisible(false);
    actFAX->setVisible(false);
    actDelete->setVisible(false);
    actAdd->setVisible(true);
    actAdd->setText(QStringLiteral("New Tow Call..."));
    actEdit->setText(QStringLiteral("Edit Tow Call..."));
    connect(actAdd, &QAction::triggered, this, [this] { EditCall(true); });
    connect(actEdit, &QAction::triggered, this, [this] { EditCall(false); });

    // True means the editor was closed with Ok, and EditCall and EditCallDetail reread the board
    // on nothing else. A new call is passed as a null id, so the callId argument counts for edits
    // alone. The callback is a member that may be empty, which is why its callers test it before
    // the call.
    RunCallEditor = [this](qint64 callId, bool insert) {
        if (!dm())
            return false;
        TfrmEditTowCall editor(dm(), this);
        return editor.Execute(insert ? QVariant() : QVariant(callId), insert) == ModalResult::Ok;
    };
    RunQuickEntry = [this] {
        if (!dm())
            return false;
        TfrmEditTowCallFast entry(dm(), this);
        return entry.Execute(QVariant(), true) == ModalResult::Ok;
    };
    ScanCallDocument = [this](qint64 callId, const QString &documentType) {
        if (dm())
            ScanTowCallDocument(*dm(), callId, documentType);
    };
    // Returns the path of the combined file. EmailDocsAsPdf takes an empty path as "nothing to
    // send" and checks for itself that the file exists.
    BuildCallPdf = [this](qint64 callId) {
        TDocConverter converter(dm());
        const QString pdf = converter.BuildTowCallPDF(callId);
        // The PDF goes without the documents it could not take; the user learns which.
        if (!converter.Skipped.isEmpty())
            Interaction().Inform(this, windowTitle(),
                                 QStringLiteral("Left out of the combined PDF-file:\n%1").arg(converter.Skipped.join(u'\n')));
        return pdf;
    };

    buildLists();
    buildActions();
    buildFinds();
}

// The cast gives null both when there is no data module and when it is of another class, so
// callers have to test the result before using it.
TdmMain *TfrmTowAssignments::dm() const
{
    return qobject_cast<TdmMain *>(DataModule());
}

void TfrmTowAssignments::buildLists()
{
    // The holding list above the main list, split.
    adsHolding = towDeskData(this, "adsHolding", HoldingListSql());
    adsHolding->DeclareMacro(QStringLiteral("Security"));
    // The condition matches no row until readHolding puts in the real one from
    // GetSecurityCondition. An open that came too early would show an empty list rather than calls
    // outside the user's restriction.
    adsHolding->SetMacro(QStringLiteral("Security"), QStringLiteral("(1=0)"));
    splHolding = new QSplitter(Qt::Vertical, pnlClient);
    splHolding->setObjectName(QStringLiteral("splHolding"));
    gridHolding = towDeskGrid(splHolding, "gridHolding", adsHolding,
                              {towColumn("ID", "Call # (ID)", 8), towColumn("CREATED_DATE", "Created Date", 16), towColumn("RECEIVED_BY", "Received By", 12),
                               towColumn("RECEIVED_DATE", "Received Date", 16), towColumn("CALL_TYPE", "Call Type", 12),
                               towColumn("VENDOR_NAME", "Caller/Vendor", 22), towColumn("TOW_TRUCKS_REQUESTED", "Trucks", 6),
                               towColumn("TOW_CARS_TO_TOW", "Cars", 6), towColumn("PICKUP_FULL_ADDRESS", "1st Pickup Address", 30),
                               towColumn("PICKUP_ZIP", "Pickup ZIP", 8), towColumn("DELIVERY_FULL_ADDRESS", "1st Delivery Address", 30),
                               towColumn("DELIVERY_ZIP", "Delivery ZIP", 8), towColumn("TOW_CALL_STATUS", "Tow Call Status", 18)});
    gridHolding->SetHighlightRules(HighlightRules);
    for (TDBGrid *grid : {gridMain, gridHolding})
        keepStatusColours(grid);
    // The main grid has to leave the panel's layout before the splitter takes it over, or two
    // parents would try to place it. The order of the two addWidget calls fixes the indexes: the
    // holding grid is 0 and the main grid is 1. The stretch factor for index 1 therefore gives
    // spare height to the main list.
    pnlClient->layout()->removeWidget(gridMain);
    splHolding->addWidget(gridHolding);
    splHolding->addWidget(gridMain);
    splHolding->setStretchFactor(1, 3);
    pnlClient->layout()->addWidget(splHolding);
    connect(gridHolding, &QAbstractItemView::doubleClicked, this, [this] { EditCall(false, true); });

    // The children of the current call.
    adsCars = towDeskData(
        this, "adsCars",
        QStringLiteral("select row_number() over (order by TT.id) as item_num, TT.*, %1 as vehicle_progress from ( "
                       "select D.*, I.ctrl_num, Y.short_name as yard_name, I.offlot_date, "
                       "decode(D.intow_date,null,0,1) as cb_intow, decode(D.arrived_date,null,0,1) as cb_arrived, "
                       "decode(D.cleared_date,null,0,1) as cb_cleared, "
                       "nvl((select sum(nvl(C.amount,0)) from pl_tow_call_charges C where C.tow_call_detail_id=D.id),0) "
                       "as total_amount, "
                       "concat_ws(' ',D.pickup_address_1,D.pickup_city,D.pickup_state,D.pickup_zip) as pickup_loc, "
                       "concat_ws(' ',D.delivery_address1,D.delivery_city,D.delivery_state,D.delivery_zip) as delivery_loc, "
                       "concat_ws(' ',D.year,D.make,D.model,D.color) as vehicle_details "
                       "from pl_tow_call_details D left join pl_inventory I on I.id=D.inventory_id "
                       "left join pl_location Y on Y.id=I.location_id where D.tow_call_id=:id) TT order by TT.id")
            .arg(VehicleProgressSql()));
    // The inner query is wrapped as TT so that the progress expression can use the cb_ columns by
    // name. Each cb_cars_ column is the minimum over the vehicles this truck picked up: with one
    // arrived and one not, the values are 1 and 0 and the result is 0, so the mark needs the whole
    // load. A truck without vehicles gets null there. Numbering and final order both go by id, so
    // the "#" column follows the order of the rows.
    adsTrucks = towDeskData(
        this, "adsTrucks",
        QStringLiteral("select row_number() over (order by TT.id) as truck_num, TT.*, %1 as truck_progress from ( "
                       "select T.*, decode(T.dispatch_date,null,0,1) as cb_dispatch, "
                       "decode(T.enroute_date,null,0,1) as cb_enroute, decode(T.onscene_date,null,0,1) as cb_onscene, "
                       "decode(T.cleared_date,null,0,1) as cb_cleared, P.tfp_code, P.tfp_name, "
                       "(select min(decode(td.intow_date,null,0,1)) from pl_tow_call_details td where "
                       "td.tow_call_id=T.tow_call_id and td.pickup_tow_call_truck_id=T.id) as cb_cars_intow, "
                       "(select min(decode(td.arrived_date,null,0,1)) from pl_tow_call_details td where "
                       "td.tow_call_id=T.tow_call_id and td.pickup_tow_call_truck_id=T.id) as cb_cars_arrived, "
                       "(select min(decode(td.cleared_date,null,0,1)) from pl_tow_call_details td where "
                       "td.tow_call_id=T.tow_call_id and td.pickup_tow_call_truck_id=T.id) as cb_cars_cleared "
                       "from pl_tow_call_trucks T left join pl_tow_call_tfp P on P.id=T.vtp_id where T.tow_call_id=:id) TT "
                       "order by TT.id")
            .arg(TruckProgressSql()));
    // The multi column is 1 when the text holds a carriage return or a line feed, which the grid
    // shows as a tick for comments that run over more than one line. The order puts the newest
    // comment first. The call's id is stored in assignment_id in this table.
    adsComments = towDeskData(this, "adsComments",
                              QStringLiteral("select id,assignment_id,user_id,added_date,username,cmts,private, "
                                             "case when position(chr(13) in cmts)>0 or position(chr(10) in cmts)>0 "
                                             "then 1 else 0 end as multi from pl_tow_call_comment where assignment_id=:id "
                                             "order by added_date desc"));

    // The bottom panel: trucks and vehicles grids over the pages.
    pnlBottom->layout()->removeWidget(gridDetail);
    pnlBottom->layout()->removeWidget(PageControl1);
    // The grid is taken out of the layout and hidden but not deleted, so code that still uses the
    // pointer finds a live widget.
    gridDetail->hide();
    auto *bottom = new QWidget(pnlBottom);
    auto *column = new QVBoxLayout(bottom);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // This list and carColumns each serve two grids, the one on the panel and the one on the page.
    // A column added here appears in both, and its field must be in the select of the matching
    // dataset.
    const QList<TListColumn> truckColumns{towColumn("TRUCK_NUM", "#", 3), towColumn("DISPATCH_TRUCK", "Dispatched Truck", 14), towColumn("CB_DISPATCH", "Dispatched", 4),
                              towColumn("CB_ENROUTE", "En-Route", 4), towColumn("CB_ONSCENE", "On-Scene", 4), towColumn("CB_CLEARED", "Cleared", 4),
                              towColumn("DISPATCH_DRIVER", "Truck Driver", 14), towColumn("DISPATCH_DATE", "Dispatch Date", 16),
                              towColumn("ENROUTE_DATE", "En-Route Date", 16), towColumn("ONSCENE_DATE", "On-Scene Date", 16),
                              towColumn("CLEARED_DATE", "Cleared Date", 16), towColumn("TFP_CODE", "TFP Code", 8), towColumn("TFP_NAME", "TFP Name", 16)};
    const QList<TListColumn> carColumns{towColumn("ITEM_NUM", "#", 3), towColumn("YEAR", "Year", 5), towColumn("MAKE", "Make", 10), towColumn("MODEL", "Model", 12),
                            towColumn("COLOR", "Color", 8), towColumn("CB_INTOW", "In-Tow", 4), towColumn("CB_ARRIVED", "Arrived", 4),
                            towColumn("CB_CLEARED", "Cleared", 4), towColumn("PICKUP_ADDRESS_1", "Pickup Address", 20),
                            towColumn("PICKUP_CITY", "Pickup City", 12), towColumn("PICKUP_STATE", "State", 4), towColumn("PICKUP_ZIP", "ZIP", 6),
                            towColumn("PICKUP_COUNTY", "Pickup County", 10), towColumn("DELIVERY_ADDRESS1", "Delivery Address", 20),
                            towColumn("DELIVERY_CITY", "Delivery City", 12), towColumn("DELIVERY_STATE", "State", 4), towColumn("DELIVERY_ZIP", "ZIP", 6),
                            towColumn("INTOW_DATE", "In-Tow Date", 16), towColumn("ARRIVED_DATE", "Arrived Date", 16),
                            towColumn("CLEARED_DATE", "Cleared Date", 16), towColumn("DELIVERY_COUNTY", "Delivery County", 10),
                            towColumn("CTRL_NUM", "Stock #", 8), towColumn("YARD_NAME", "Yard Code", 6), towColumn("OFFLOT_DATE", "Off-Yard Date", 16)};
    gridTrucks = towDeskGrid(bottom, "gridTrucks", adsTrucks, truckColumns);
    gridCars = towDeskGrid(bottom, "gridCars", adsCars, carColumns);
    for (TDBGrid *grid : {gridTrucks, gridCars}) {
        // The fixed height must stay equal to the amount setPartShown adds to or takes from the
        // bottom panel. If the two differed, each hide and show would leave the pages below a
        // little taller or shorter.
        grid->setFixedHeight(ChildGridHeight);
        column->addWidget(grid);
    }
    // The call's trucks and vehicles also on pages of their own, in the grids' colours: they show
    // whichever grids the user's layout hides.
    const auto page = [this](const char *name, const char *gridName, TAstaClientDataSet *rows, const QList<TListColumn> &columns,
                             const QString &caption) {
        // The grid on the page reads the same dataset as its twin on the panel. There is thus one
        // current truck and one current vehicle, and step captions and marks refer to that row
        // whichever grid is visible.
        auto *sheet = Named(name, new QWidget(PageControl1));
        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        TDBGrid *grid = towDeskGrid(sheet, gridName, rows, columns);
        layout->addWidget(grid);
        PageControl1->addTab(sheet, caption);
        return grid;
    };
    gridPageTrucks = page("tshTrucks", "gridPageTrucks", adsTrucks, truckColumns, QStringLiteral("Trucks"));
    gridPageCars = page("tshVehicles", "gridPageCars", adsCars, carColumns, QStringLiteral("Vehicles"));
    for (TDBGrid *grid : {gridTrucks, gridPageTrucks}) {
        grid->SetCheckBoxFields({QStringLiteral("CB_DISPATCH"), QStringLiteral("CB_ENROUTE"), QStringLiteral("CB_ONSCENE"),
                                 QStringLiteral("CB_CLEARED")});
        // TRUCK_PROGRESS, like VEHICLE_PROGRESS below, is computed in the select and is not among
        // the listed columns. It has to stay in the query even though no column shows it, because
        // the colours depend on it.
        grid->SetHighlightRules(progressRules(QStringLiteral("TRUCK_PROGRESS")));
    }
    for (TDBGrid *grid : {gridCars, gridPageCars}) {
        grid->SetCheckBoxFields({QStringLiteral("CB_INTOW"), QStringLiteral("CB_ARRIVED"), QStringLiteral("CB_CLEARED")});
        grid->SetHighlightRules(progressRules(QStringLiteral("VEHICLE_PROGRESS")));
    }
    column->addWidget(PageControl1, 1);
    pnlBottom->layout()->addWidget(bottom);
    tshComments = new QWidget(PageControl1);
    tshComments->setObjectName(QStringLiteral("tshComments"));
    auto *comments = new QVBoxLayout(tshComments);
    comments->setContentsMargins(0, 0, 0, 0);
    gridComments = towDeskGrid(tshComments, "gridComments", adsComments,
                               {towColumn("ADDED_DATE", "Date", 16), towColumn("USERNAME", "Username", 12), towColumn("CMTS", "Comments", 40),
                                towColumn("PRIVATE", "Private", 4), towColumn("MULTI", "Multi", 4)});
    gridComments->SetCheckBoxFields({QStringLiteral("PRIVATE"), QStringLiteral("MULTI")});
    memComments = new QPlainTextEdit(tshComments);
    memComments->setObjectName(QStringLiteral("memComments"));
    memComments->setReadOnly(true);
    comments->addWidget(gridComments, 2);
    comments->addWidget(memComments, 1);
    PageControl1->addTab(tshComments, QStringLiteral("Comments"));
    buildDetailsPage();
    pnlBottom->resize(pnlBottom->width(), DesignedBottomHeight);
    // The memo follows the current comment. An open but empty set still has the field without
    // having a row, so emptiness is tested apart from the field. In that case the memo is blanked
    // and does not keep the text of the call shown before.
    connect(adsComments, &TAstaClientDataSet::afterScroll, this, [this] {
        TField *text = adsComments->Active() ? adsComments->FindField(QStringLiteral("cmts")) : nullptr;
        memComments->setPlainText(text && !adsComments->IsEmpty() ? text->AsString() : QString());
    });
    for (TDBGrid *grid : {gridTrucks, gridCars, gridPageTrucks, gridPageCars})
        connect(grid, &QAbstractItemView::doubleClicked, this, [this] { EditCallDetail(); });
    connect(gridComments, &QAbstractItemView::doubleClicked, this, [this] { EditComments(); });
    // Another truck or vehicle may have other dates set, so moving between rows can turn a "Set"
    // caption into "Clear" and back.
    for (TAstaClientDataSet *rows : {adsTrucks, adsCars})
        connect(rows, &TAstaClientDataSet::afterScroll, this, &TfrmTowAssignments::updateStepCaptions);

    // The current call follows the list in use.
    connect(adsMaster, &TAstaClientDataSet::afterScroll, this, [this] {
        if (CurrentList == QLatin1String("ALL"))
            RefreshCallChildren();
    });
    connect(adsHolding, &TAstaClientDataSet::afterScroll, this, [this] {
        if (CurrentList == QLatin1String("HOLD"))
            RefreshCallChildren();
    });
    // The holding list and, through it, the children hang on this one signal, so opening the main
    // list is enough to bring the board up to date.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmTowAssignments::readHolding);
    gridMain->installEventFilter(this);
    gridHolding->installEventFilter(this);
}

// Works from a table: each entry becomes a group box in the next column of the page, with a linked
// edit per field and a linked tick box per mark. The call's values come from adsCall, a query by
// id, and not from either list, so they are right whichever list is in use and whatever columns
// that list selects.
void TfrmTowAssignments::buildDetailsPage()
{
    // The current call, its current truck and its current vehicle at a glance; every box only
    // shows, the call is changed through its editor.
    adsCall = towDeskData(this, "adsCall", QStringLiteral("select T.* from V_PL_TOW_CALL T where T.id = :id"));
    auto *page = new QGridLayout(tshDetail);
    page->setContentsMargins(4, 4, 4, 4);
    // Each tuple is object name, caption and field. The field must be a column of the dataset in
    // Rows: tfp_name, for instance, exists in adsTrucks and not in adsCall. Checks has an empty
    // default, so boxes without ticks can leave it out.
    struct TBox
    {
        const char *Name;
        QString Caption;
        TAstaClientDataSet *Rows;
        QList<std::tuple<const char *, QString, QString>> Fields;
        // Marks shown as ticks.
        QList<std::tuple<const char *, QString, QString>> Checks = {};
    };
    const QList<TBox> boxes = {
        {"grpCallDates", QStringLiteral("Call Dates"), adsCall,
         {{"txtCreatedDate", QStringLiteral("Created"), QStringLiteral("created_date")},
          {"txtReceivedDate", QStringLiteral("Received"), QStringLiteral("received_date")},
          {"txtClearedDate", QStringLiteral("Cleared"), QStringLiteral("cleared_date")},
          {"txtClosedDate", QStringLiteral("Closed"), QStringLiteral("closed_date")}}},
        {"grpPaymentAmount", QStringLiteral("Payment Amount"), adsCall,
         {{"txtTotalAmount", QStringLiteral("Total"), QStringLiteral("total_amount")},
          {"txtPaidAmount", QStringLiteral("Paid"), QStringLiteral("total_paid_amount")},
          {"txtUnpaidAmount", QStringLiteral("Unpaid"), QStringLiteral("total_unpaid_amount")}}},
        {"grpCallDescription", QStringLiteral("Call Description"), adsCall,
         {{"txtCaller", QStringLiteral("Caller"), QStringLiteral("vendor_name")},
          {"txtCallType", QStringLiteral("Type"), QStringLiteral("call_type")},
          {"txtCallDesc", QStringLiteral("Desc."), QStringLiteral("call_desc")},
          {"txtCallStatus", QStringLiteral("Status"), QStringLiteral("tow_call_status")}}},
        {"grpTruckDescription", QStringLiteral("Truck Description"), adsTrucks,
         {{"txtTruck", QStringLiteral("Truck"), QStringLiteral("dispatch_truck")},
          {"txtDriver", QStringLiteral("Driver"), QStringLiteral("dispatch_driver")},
          {"txtTFP", QStringLiteral("TFP"), QStringLiteral("tfp_name")}},
         {{"chkDispatched", QStringLiteral("Dispatched"), QStringLiteral("cb_dispatch")},
          {"chkEnRoute", QStringLiteral("En-Route"), QStringLiteral("cb_enroute")},
          {"chkOnScene", QStringLiteral("On-Scene"), QStringLiteral("cb_onscene")}}},
        {"grpVehicleDescription", QStringLiteral("Vehicle Description"), adsCars,
         {{"txtPickupLoc", QStringLiteral("Pickup"), QStringLiteral("pickup_loc")},
          {"txtDeliveryLoc", QStringLiteral("Delivery"), QStringLiteral("delivery_loc")},
          {"txtVehicleDetails", QStringLiteral("Vehicle"), QStringLiteral("vehicle_details")},
          {"txtOwnerName", QStringLiteral("Owner"), QStringLiteral("owner_name")}}},
    };
    int column = 0;
    for (const TBox &box : boxes) {
        auto *group = Named(box.Name, new QGroupBox(box.Caption, tshDetail));
        auto *rows = new TFormRows(group);
        group->setLayout(rows);
        for (const auto &[name, caption, field] : box.Fields) {
            auto *edit = rows->AddField<TDBEdit>(caption, name, box.Rows, field);
            edit->DataLink().SetReadOnly(true);
            // Captions repeat from box to box or say little alone. With the box's caption in
            // front, a screen reader announces "Call Dates Cleared" instead of just "Cleared".
            edit->setAccessibleName(box.Caption + QLatin1Char(' ') + caption);
        }
        for (const auto &[name, caption, field] : box.Checks) {
            auto *mark = rows->AddField<TDBCheckBox>(QString(), name, box.Rows, field);
            mark->setText(caption);
            mark->DataLink().SetReadOnly(true);
            mark->setAccessibleName(box.Caption + QLatin1Char(' ') + caption);
        }
        // The empty last row takes the spare height, so boxes with three, four or six rows all
        // keep their fields at the top.
        rows->setRowStretch(rows->rowCount(), 1);
        page->addWidget(group, 0, column++);
    }
    PageControl1->setCurrentWidget(tshDetail);
}

// Focus decides which list is in use. CurrentList has to change before RefreshCallChildren, since
// that reads the id through CurrentCallId. The event is not consumed but passed on, so the grid
// still handles its focus as usual.
bool TfrmTowAssignments::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && (watched == gridMain || watched == gridHolding)) {
        CurrentList = watched == gridMain ? QStringLiteral("ALL") : QStringLiteral("HOLD");
        RefreshCallChildren();
    }
    return TfrmNotCarData::eventFilter(watched, event);
}

// Zero stands for "no current row": a closed set, an empty set or one without an ID column.
// Callers test for an id above zero and need not look at the dataset's state themselves.
qint64 TfrmTowAssignments::rowId(TAstaClientDataSet *rows) const
{
    if (!rows->Active() || rows->IsEmpty())
        return 0;
    TField *id = rows->FindField(QStringLiteral("ID"));
    return id ? id->AsInteger() : 0;
}

qint64 TfrmTowAssignments::CurrentCallId() const
{
    return rowId(CurrentList == QLatin1String("HOLD") ? adsHolding : adsMaster);
}

// False also covers a closed or empty set. The captions and ToggleStep both ask this method, so
// what a step action says and what it does rest on the same test.
bool TfrmTowAssignments::rowDateSet(TAstaClientDataSet *rows, const char *column) const
{
    if (!rows->Active() || rows->IsEmpty())
        return false;
    TField *field = rows->FindField(QLatin1String(column));
    return field && !field->IsNull();
}

// The loop also runs with id 0. If a reread leaves the current list empty, the child queries are
// reopened for 0 and the rows of the former call leave the screen. The main list must be open,
// because its connection is the one the children are given.
void TfrmTowAssignments::RefreshCallChildren()
{
    if (!adsMaster->Active())
        return;
    const qint64 id = CurrentCallId();
    for (TAstaClientDataSet *rows : {adsCall, adsTrucks, adsCars, adsComments}) {
        rows->SetConnection(adsMaster->Connection());
        // The set is closed before the id changes and opened after it, so the rows shown belong to
        // the id just bound. The captions wait until after the loop, when the trucks and vehicles
        // are both fresh.
        rows->Close();
        rows->ParamByName(QStringLiteral("id"))->SetValue(id);
        rows->Open();
    }
    updateStepCaptions();
    UpdateActions();
}

// Rereads one child list for the same call and keeps its place. The id is read before the refresh,
// because afterwards the set may stand on another row: a user on the third truck stays there
// unless that truck is gone.
void TfrmTowAssignments::refreshChild(TAstaClientDataSet *rows)
{
    if (!rows->Active())
        return;
    const qint64 id = rowId(rows);
    RefreshDataSet(rows);
    if (id > 0)
        rows->Locate(QStringLiteral("ID"), id);
    updateStepCaptions();
}

void TfrmTowAssignments::RefreshDetail()
{
    TfrmNotCarData::RefreshDetail();
    RefreshCallChildren();
}

void TfrmTowAssignments::adsMasterBeforeOpen()
{
    TfrmNotCarData::adsMasterBeforeOpen();
    // The condition is set at each open, so toggling closed calls takes effect with the next
    // reread and needs no change to the statement.
    adsMaster->SetMacro(kClosedMacro, ClosedCondition(actShowClosed->isChecked()));
    // Kept once, at the first open. Later opens may run the statement of a find, and that must not
    // replace the text SetFieldFilter puts back for "All".
    if (m_firstSql.isEmpty())
        m_firstSql = adsMaster->SQL();
}

// Runs after each open of the main list. The row's id is noted before the close, which drops the
// row, and the condition is set before the open, where it takes the place of "(1=0)". The children
// come last, when both lists stand on their rows, because the current call may be in either.
void TfrmTowAssignments::readHolding()
{
    // The holding list follows the main list's pool restriction and is read with it.
    const qint64 holdingId = rowId(adsHolding);
    adsHolding->SetConnection(adsMaster->Connection());
    adsHolding->Close();
    adsHolding->SetMacro(QStringLiteral("Security"), GetSecurityCondition());
    adsHolding->Open();
    if (holdingId > 0)
        adsHolding->Locate(QStringLiteral("ID"), holdingId);
    RefreshCallChildren();
}

void TfrmTowAssignments::InitAfterFirstOpen()
{
    TfrmNotCarData::InitAfterFirstOpen();
    // The three layout choices of the user; a part shows only for "1".
    m_startingUp = true;
    // Each of these calls ends in storeLayout, which writes the three settings together. Without
    // m_startingUp, the first call would save the trucks and vehicles flags as their actions stand
    // before their settings were read, and the next two lines would then read back those values
    // instead of the user's choice.
    ShowHoldingGrid(dm() && dm()->GetUserSetting(QStringLiteral("SHOW_TOW_ONHOLD_CALLS")) == QLatin1String("1"));
    ShowTrucksGrid(dm() && dm()->GetUserSetting(QStringLiteral("SHOW_TOW_TRUCKS")) == QLatin1String("1"));
    ShowVehiclesGrid(dm() && dm()->GetUserSetting(QStringLiteral("SHOW_TOW_CARS")) == QLatin1String("1"));
    m_startingUp = false;
    // This list of grids must match the one in SaveGridLayouts. A grid found in just one of them
    // would have its layout saved and not restored, or restored and not saved.
    for (TDBGrid *grid : {gridHolding, gridTrucks, gridCars, gridComments})
        LoadGridLayout(grid);
    // After each show the holding list is the current one until a list takes the focus.
    CurrentList = QStringLiteral("HOLD");
}

void TfrmTowAssignments::showEvent(QShowEvent *event)
{
    TfrmNotCarData::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. They leave the list in use as it was; a show made by the program goes back to the
    // holding list.
    if (!event->spontaneous())
        CurrentList = QStringLiteral("HOLD");
}

void TfrmTowAssignments::SaveGridLayouts()
{
    TfrmNotCarData::SaveGridLayouts();
    for (TDBGrid *grid : {gridHolding, gridTrucks, gridCars, gridComments})
        SaveGridLayout(grid);
}

// The towPartSet property marks whether the part has been set before. The first call goes through
// even if nothing seems to change, so the panel's height is put right once. isVisibleTo is used
// instead of isVisible because it gives the part's own state even while the board itself is
// hidden.
void TfrmTowAssignments::setPartShown(QWidget *part, bool show, bool resizesPanel)
{
    if (part->isVisibleTo(this) == show && part->property("towPartSet").toBool())
        return;
    // Must be read before the property and the visibility change below. On the first call the part
    // counts as shown, because the panel's starting height has room for it: a first call with
    // false takes ChildGridHeight off, and a first call with true changes nothing. If trucks and
    // vehicles both start hidden, the panel ends two grid heights lower.
    const bool wasShown = !part->property("towPartSet").toBool() || part->isVisibleTo(this);
    part->setProperty("towPartSet", true);
    part->setVisible(show);
    if (resizesPanel && wasShown != show) {
        const int height = pnlBottom->height() + (show ? ChildGridHeight : -ChildGridHeight);
        pnlBottom->resize(pnlBottom->width(), height);
        pnlBottom->updateGeometry();
    }
    storeLayout();
}

void TfrmTowAssignments::ShowHoldingGrid(bool show)
{
    // The action is checked first because setPartShown ends in storeLayout, which reads the choice
    // from the action. The holding grid sits in the splitter and not in the bottom panel, so it
    // asks for no change of the panel's height; the trucks and vehicles grids do.
    actShowHoldingGrid->setChecked(show);
    setPartShown(gridHolding, show, false);
}

void TfrmTowAssignments::ShowTrucksGrid(bool show)
{
    actShowTrucksGrid->setChecked(show);
    setPartShown(gridTrucks, show, true);
}

void TfrmTowAssignments::ShowVehiclesGrid(bool show)
{
    actShowVehiclesGrid->setChecked(show);
    setPartShown(gridCars, show, true);
}

void TfrmTowAssignments::storeLayout()
{
    if (m_startingUp || !dm())
        return;
    const auto flag = [](QAction *a) { return a->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); };
    dm()->SetUserSetting(QStringLiteral("SHOW_TOW_ONHOLD_CALLS"), flag(actShowHoldingGrid));
    dm()->SetUserSetting(QStringLiteral("SHOW_TOW_TRUCKS"), flag(actShowTrucksGrid));
    dm()->SetUserSetting(QStringLiteral("SHOW_TOW_CARS"), flag(actShowVehiclesGrid));
}

void TfrmTowAssignments::AddSubFilters()
{
    AddSubFilter(QStringLiteral("Not Cleared Calls"), QStringLiteral("(cleared_date is null)"));
    // The base call stands in the middle on purpose: menu order is the order of adding, and
    // SubFilters is written to follow "Not Cleared Calls" and "All".
    TfrmNotCarData::AddSubFilters();
    for (const TSubFilter &filter : SubFilters())
        AddSubFilter(filter.Caption, filter.Condition);
}

// One table row per find: its menu item, the condition it stands for and the texts of its prompt.
// A new find needs a row here and a case in BuildFind. Each slot holds its own copy of the row.
void TfrmTowAssignments::buildFinds()
{
    struct Entry
    {
        const char *name;
        const char *caption;
        Find find;
        const char *section;
        const char *prompt;
        const char *label;
    };
    static const Entry entries[] = {
        {"itmFindCallNumber", "Tow Call # (ID)...", Find::CallNumber, "TowCallNumber", "Enter Tow Call # (ID)", "Tow Call #"},
        {"itmFindCallType", "Call Type", Find::CallType, "", "Select Tow Call Type...", "Tow Call Type"},
        {"itmFindVendor", "Caller/Vendor", Find::CallerVendor, "TowCallVendor", "Enter Caller/Vendor Name", "Caller/Vendor"},
        {"itmFindCallDesc", "Call Description", Find::CallDescription, "TowCallDesc", "Enter Call Description",
         "Call Description"},
        {"itmFindVIN", "VIN...", Find::Vin, "TowCallVIN", "VIN...", "VIN"},
        {"itmFindPlate", "License Plate...", Find::LicensePlate, "TowCallPlate", "License Plate...", "License Plate"},
        {"itmFindPoliceReport", "Police Report Number...", Find::PoliceReport, "TowCallPolice", "Police Report Number...",
         "Police Report Number"},
        {"itmFindClaim", "Claim Number...", Find::ClaimNumber, "TowCallClaim", "Claim #...", "Claim #"},
        {"itmFindInvoice", "Invoice Number...", Find::InvoiceNumber, "TowCallInvoice", "Invoice #...", "Invoice #"},
    };
    for (const Entry &e : entries) {
        QAction *item = PopMenu->addAction(QLatin1String(e.caption));
        item->setObjectName(QLatin1String(e.name));
        connect(item, &QAction::triggered, this, [this, e] {
            QStringList choices;
            // Call type is the one find with a pick list. It is read at each click, so a type
            // added meanwhile appears without rebuilding the menu. The pool code is compared in
            // upper case on both sides, so "abc" finds the entries of "ABC". The other finds pass
            // an empty list to the prompt.
            if (e.find == Find::CallType && dm()) {
                TAstaClientDataSet types(nullptr, dm()->DataConnection());
                types.SetSQL(QStringLiteral("select sdesc from qx_string where stringtype = 47 and upper(skey) = "
                                            "upper(:domain) order by upper(sdesc)"));
                types.ParamByName(QStringLiteral("domain"))->SetValue(Session().PoolCode);
                types.Open();
                for (types.First(); !types.Eof(); types.Next())
                    choices << types.FieldByName(QStringLiteral("sdesc"))->AsString();
            }
            const std::optional<QString> value =
                PromptValue(QLatin1String(e.section), QLatin1String(e.prompt), QLatin1String(e.label), choices);
            // No value means the prompt gave no answer, and the board stays untouched. A blank
            // answer is still a value and goes on to ApplyFind, where BuildFind decides whether to
            // ignore or refuse it.
            if (value)
                ApplyFind(e.find, *value);
        });
    }
}

// True means the find was accepted and its statement is in place. Ignored input leaves the
// statement and filter caption alone, though the main list is by then the one in use.
bool TfrmTowAssignments::ApplyFind(Find find, const QString &input)
{
    // A find always works on the main list.
    CurrentList = QStringLiteral("ALL");
    const TFindResult result = BuildFind(find, input, SessionPoolId());
    if (result.Outcome == TFindResult::Ignored)
        return false;
    if (result.Outcome == TFindResult::Refused) {
        Interaction().Warn(this, QStringLiteral("Filter"), result.Message);
        // Kind 0 is "All", so a refused find does not leave the result of an earlier find on
        // screen under the warning.
        SetFieldFilter(QString(), QString(), QString(), 0);
        return false;
    }
    // The appended "and" needs ServerFindSql to end inside its where clause. The brackets hold the
    // condition together: with "B or C" the server reads "A and (B or C)". Without them it would
    // read "(A and B) or C", and rows matching C would escape the conditions in front. Values are
    // bound after SetSQL, since the parameters belong to the new statement.
    adsMaster->SetSQL(ServerFindSql() + QStringLiteral(" and (") + result.Condition + QStringLiteral(") order by id desc"));
    for (auto it = result.Params.cbegin(); it != result.Params.cend(); ++it)
        adsMaster->ParamByName(it.key())->SetValue(it.value());
    // Tells SetFieldFilter that the main statement has been replaced and must be put back for
    // "All".
    m_findActive = true;
    FilterKind = 22;
    FilterCaption = result.Caption;
    lblFilter->setText(FilterCaption);
    lblFilter->setToolTip(FilterCaption);
    // An open list is reread in place. A closed one is opened only where data access is enabled;
    // otherwise the statement stays ready for a later open and the row count goes out as 0.
    if (adsMaster->Active())
        RefreshList(true);
    else if (DataAccessEnabled())
        OpenMaster();
    Q_EMIT rowCount(adsMaster->Active() ? adsMaster->RecordCount() : 0, -1);
    return true;
}

bool TfrmTowAssignments::SetFieldFilter(const QString &fieldName, const QString &value, const QString &value2, int kind,
                                        int minLength, const QString &caption)
{
    // "All" puts the board's own statement back; other filters are not offered here.
    Q_UNUSED(fieldName)
    Q_UNUSED(value)
    Q_UNUSED(value2)
    Q_UNUSED(minLength)
    Q_UNUSED(caption)
    if (kind != 0)
        return false;
    FilterKind = 0;
    FilterCaption = QStringLiteral("All");
    lblFilter->setText(FilterCaption);
    lblFilter->setToolTip(FilterCaption);
    // The statement is put back only if a find replaced it. Choosing "All" on a board without a
    // find resets the caption and costs no reread. The flag is cleared before the refresh, so the
    // board already counts as unfiltered while the rows are read.
    if (m_findActive && !m_firstSql.isEmpty()) {
        m_findActive = false;
        adsMaster->SetSQL(m_firstSql);
        if (adsMaster->Active())
            RefreshList(true);
    }
    return true;
}

// The holding list's double click passes fromHolding, so the call is taken from that list whatever
// was in use before. The checks run left to right: no current call for an edit, no editor set, or
// an editor closed without Ok each end here, and the board is reread only after a change was
// accepted.
void TfrmTowAssignments::EditCall(bool insert, bool fromHolding)
{
    if (fromHolding)
        CurrentList = QStringLiteral("HOLD");
    const qint64 id = insert ? 0 : CurrentCallId();
    if ((!insert && id <= 0) || !RunCallEditor || !RunCallEditor(id, insert))
        return;
    actRefreshData->trigger();
}

// A double click on a truck or a vehicle opens the editor of the whole call. The child lists are
// reread first, each keeping its row, and then the board as a whole.
void TfrmTowAssignments::EditCallDetail()
{
    const qint64 id = CurrentCallId();
    if (id <= 0 || adsCars->IsEmpty() || !RunCallEditor || !RunCallEditor(id, false))
        return;
    refreshChild(adsCars);
    refreshChild(adsTrucks);
    actRefreshData->trigger();
}

bool TfrmTowAssignments::HasCommentsEditor() const
{
    return true;
}

bool TfrmTowAssignments::CommentsEditable() const
{
    return CurrentCallId() > 0;
}

void TfrmTowAssignments::EditComments()
{
    if (!CommentsEditable() || !dm())
        return;
    // The comments window is reached through the inventory contract, so this code depends on the
    // contract and not on the window. Afterwards the comments alone are reread, as the lists do
    // not show them.
    TSeam<TInventoryContract>::Get().TowCallComments({*dm(), this}, CurrentCallId());
    refreshChild(adsComments);
}

// False covers two cases: an SQL error, which the user has been shown, and a board without a data
// module, which is silent. Callers need not report the error again and can use the result to
// decide whether to reread.
bool TfrmTowAssignments::execShown(const QString &sql, const ParamList &params)
{
    if (!dm())
        return false;
    if (dm()->ExecSQL(sql, params))
        return true;
    Interaction().Warn(this, windowTitle(), dm()->LastSQLError());
    return false;
}

// Ties each step action to the dataset and column whose date it reads. With no dispatch_date on
// the current truck the action says "Set Dispatched", and once the date is there "Clear
// Dispatched". The column names must be ones that StepSql accepts, too.
void TfrmTowAssignments::updateStepCaptions()
{
    const struct
    {
        QAction *action;
        TAstaClientDataSet *rows;
        const char *column;
        const char *step;
    } steps[] = {
        {actTruckDispatched, adsTrucks, "dispatch_date", "Dispatched"}, {actTruckEnRoute, adsTrucks, "enroute_date", "En-Route"},
        {actTruckOnScene, adsTrucks, "onscene_date", "On-Scene"},       {actTruckCleared, adsTrucks, "cleared_date", "Cleared"},
        {actCarInTow, adsCars, "intow_date", "In-Tow"},                 {actCarArrived, adsCars, "arrived_date", "Arrived"},
        {actCarCleared, adsCars, "cleared_date", "Cleared"},
    };
    for (const auto &s : steps)
        s.action->setText(StepCaption(rowDateSet(s.rows, s.column), QLatin1String(s.step)));
}

// Sets or clears one step date of the current truck or vehicle, depending on whether the loaded
// row has it. A dataset other than adsTrucks is taken as vehicles, so this must be called with one
// of these two.
void TfrmTowAssignments::ToggleStep(TAstaClientDataSet *rows, const char *column)
{
    const qint64 id = rowId(rows);
    if (id <= 0)
        return;
    const bool clear = rowDateSet(rows, column);
    const QString table = rows == adsTrucks ? QStringLiteral("pl_tow_call_trucks") : QStringLiteral("pl_tow_call_details");
    ParamList params;
    params.add(QStringLiteral("id"), id);
    // The stamp is bound only when the statement contains :stamp; the clearing form has just the
    // id. The time comes from the workstation, unlike closing and cancelling a call, which use the
    // server's sysdate().
    if (!clear)
        params.add(QStringLiteral("stamp"), StepStamp(Interaction().Now()));
    execShown(StepSql(table, QLatin1String(column), clear), params);
    refreshAfterStep(rows == adsCars);
}

void TfrmTowAssignments::refreshAfterStep(bool vehicles)
{
    if (vehicles)
        refreshChild(adsCars);
    // The trucks are reread after a vehicle step as well, because a truck's progress includes the
    // vehicles it picked up. A truck step does not feed back into the vehicles, so those are
    // reread only when asked for.
    refreshChild(adsTrucks);
    // Noted before the main list is reread, because that can move the current row. The main list
    // shows truck counts and the call's status, so it has to be reread after a step; it finds its
    // row by the saved key, and the holding list by this id when it is the one in use.
    const qint64 id = CurrentCallId();
    SaveCurrentKey();
    RefreshDataSet(adsMaster);
    LocateSavedKey();
    if (CurrentList == QLatin1String("HOLD") && id > 0)
        adsHolding->Locate(QStringLiteral("ID"), id);
    UpdateActions();
}

// Returns 0 both when there is no current call and when the user says no, so callers need a single
// test. Without a call the question is not asked at all.
qint64 TfrmTowAssignments::confirmedCall(const QString &question)
{
    const qint64 id = CurrentCallId();
    return id > 0 && Interaction().AskYesNo(this, windowTitle(), question) ? id : 0;
}

// The statement may use :id and no other parameter, since nothing else is bound.
bool TfrmTowAssignments::execOnCall(qint64 id, const QString &sql)
{
    ParamList params;
    params.add(QStringLiteral("id"), id);
    return execShown(sql, params);
}

void TfrmTowAssignments::CloseTowCall()
{
    if (const qint64 id = confirmedCall(QStringLiteral("Are You Sure You Want To Close This Tow Call?"))) {
        execOnCall(id, QStringLiteral("update pl_tow_call set closed_date=sysdate() where id=:id"));
        // The reread follows even a failed update, so after the warning the board shows what the
        // server really holds.
        actRefreshData->trigger();
    }
}

void TfrmTowAssignments::OpenTowCall()
{
    if (const qint64 id = confirmedCall(QStringLiteral("Are You Sure You Want To Open This Tow Call?"))) {
        execOnCall(id, QStringLiteral("update pl_tow_call set closed_date=null where id=:id"));
        RefreshList(false);
    }
}

void TfrmTowAssignments::CancelTowCall()
{
    const qint64 id = confirmedCall(QStringLiteral("Are You Sure You Want To Cancel This Tow Call?"));
    if (!id)
        return;
    // A cancelled prompt still cancels the call, without a comment.
    const std::optional<QString> comment =
        Interaction().PromptLine(this, QStringLiteral("Tow Call Cancel Comment"), QStringLiteral("Please enter you comment"));
    // The comment that says why and the cancel land together or not at all.
    if (TDataConnection *connection = dm() ? dm()->DataConnection() : nullptr) {
        TScopedTransaction transaction(*connection);
        ParamList params;
        params.add(QStringLiteral("id"), id);
        // A cancelled prompt has no value and skips the first half, while a confirmed empty line
        // still goes to AddTowCallComment. The update is not tried after a comment that failed.
        // Commit is reached only when both parts succeeded, and otherwise the user sees the last
        // SQL error.
        if ((!comment || dm()->AddTowCallComment(int(id), comment->trimmed(), 0))
            && dm()->ExecSQL(QStringLiteral("update pl_tow_call set cancel_date=sysdate() where id=:id"), params))
            transaction.commit();
        else
            Interaction().Warn(this, windowTitle(), dm()->LastSQLError());
    }
    actRefreshData->trigger();
}

// The delete is a server function called through a select, so a single statement does the whole
// work. With id 0, from no call or a "No", the second half of the condition is not run and nothing
// is sent.
void TfrmTowAssignments::DeleteTowCall()
{
    // All of the call or nothing, on the server; a refused delete keeps the row.
    if (const qint64 id = confirmedCall(QStringLiteral("Are you sure you want to Delete This Tow Call?"));
        id && execOnCall(id, QStringLiteral("select pl_tow_call_delete(:id)")))
        actRefreshData->trigger();
}

bool TfrmTowAssignments::StoreDroppedFiles(const QStringList &files)
{
    // Dropped files need one definite call. With no row selected, or with two, the user gets the
    // message and nothing is stored.
    if (gridMain->SelectedRows().size() != 1) {
        Interaction().Inform(this, windowTitle(),
                             QStringLiteral("Please Select a single item in the Main Grid to add these files to"));
        return false;
    }
    StoreDroppedDocuments(this, files, QStringLiteral("ChargesInvoice,PaperFile"), StoreType);
    return false;
}

void TfrmTowAssignments::EmailDocsAsPdf()
{
    if (!Interaction().AskYesNo(
            this, windowTitle(),
            QStringLiteral("Are You Sure You Want To create E-Mail For Selected Tow Call With All Documents Combined?")))
        return;
    const qint64 id = rowId(adsMaster);
    QString pdf;
    if (id > 0 && BuildCallPdf) {
        // Override cursors form a stack in Qt, so this one must be taken off again before the
        // questions below, or the wait cursor would stay.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        pdf = BuildCallPdf(id);
        QGuiApplication::restoreOverrideCursor();
    }
    // An empty path means there was no current call, no builder or no file made. These end in the
    // same message, and a path to a file that is missing is reported separately below.
    if (pdf.isEmpty()) {
        Interaction().Inform(this, windowTitle(), QStringLiteral("No E-Mail(s) was(were) generated!"));
        return;
    }
    if (!QFileInfo::exists(pdf)) {
        Interaction().Inform(this, windowTitle(), QStringLiteral("Error: File \"%1\" does not exist.").arg(pdf));
        Interaction().Inform(this, windowTitle(), QStringLiteral("No E-Mail(s) was(were) generated!"));
        return;
    }
    ParamList params;
    params.add(QStringLiteral("id"), id);
    // The address is that of the company entered as the call's vendor. Without a data module or a
    // matching company the text is empty, which does not stop the mail.
    const QString recipient =
        dm() ? dm()->GetSQLValue(QStringLiteral("select C.email from pl_company C where C.id=(select T.vendor_id from "
                                                "pl_tow_call T where T.id=:id)"),
                                 params)
                   .trimmed()
             : QString();
    const QString subject = QStringLiteral("Documents for Tow Call # %1 ...").arg(id);
    if (!Interaction().AskYesNo(this, windowTitle(),
                                QStringLiteral("You Are About To Process %1 E-Mail(s)...\r\nFiles are located in %2")
                                    .arg(1)
                                    .arg(QFileInfo(pdf).absolutePath())))
        return;
    // The PDF goes as an attachment through the mail program's own path; a mail program that
    // cannot take it leaves the user the PDF to send by hand, and says why.
    TMailMessage message;
    // An address that fails the check is left out, and the message goes on without a recipient.
    if (IsValidMailAddress(recipient))
        message.To = {recipient};
    message.Subject = subject;
    message.Attachments = {pdf};
    QString error;
    // SendMailMessage is a callback that may be empty. In that case, or when it fails without
    // giving a reason, the error text is empty and the user reads "none is set up"; otherwise the
    // reason given is shown. Either way the file is opened, so the work of combining it is not
    // lost.
    if (!SendMailMessage || !SendMailMessage(message, &error)) {
        Interaction().Inform(this, windowTitle(),
                             QStringLiteral("The mail could not be handed to a mail program: %1\r\nThe PDF opens instead.")
                                 .arg(error.isEmpty() ? QStringLiteral("none is set up") : error));
        Interaction().OpenFile(pdf);
    }
    gridMain->viewport()->update();
}
