/*
 * Shows one vehicle's accounting entries as a journal, with the vehicle above it and what still
 * stands of the entries below it, once for the vehicle and once split by yard. When adsMaster
 * opens, its fields are locked except for three, and readDependents fills the vehicle and both
 * summaries for the same Id; a posted correction makes it read them again. Execute settles who may
 * edit before the base class takes over. The buttons that create or delete accounting data, for
 * this vehicle or for the whole pool, are set up through the base class's AddPeriodAction.
 */
#include "accounting/caraccountingdata.h"

#include "frame/bases/mdichilddata.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"

#include <QAbstractItemView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The yard of an entry: none, its short name, or a yard that is gone.
const char *const kYardName = "case when coalesce(A.location_id, 0) = 0 then 'N/A' else coalesce(L.short_name, 'Unknown') end";

// What still stands of the vehicle's entries: entries alike in every grouped column (their
// sign included) whose amounts are of one size net out, and a group that nets to 0 is left
// out. byYard adds the yard to the grouping.
QString summarySql(bool byYard)
{
    // Used in both the select list and the group by, so the two cannot drift apart. A column added
    // here also splits the groups more finely, and entries that differ in it no longer net out.
    const QString shared = QStringLiteral("A.pool_id, A.inventory_id, A.ctrl_num, A.trans_date, A.trans_type, A.trans_code, "
                                          "A.trans_name, A.trans_name_2, A.trans_name_3, A.trans_sign, ");
    const QString tail = QStringLiteral(", A.trans_doc_number, A.trans_class");
    // The yard name is computed from the location id and the yard's short name, so the grouping
    // below must hold both of them.
    const QString yardSelect = byYard ? QStringLiteral("A.location_id, %1 as yard_name, ").arg(QLatin1String(kYardName)) : QString();
    const QString yardGroup = byYard ? QStringLiteral("A.location_id, L.short_name, ") : QString();
    // Take entries alike in the grouped columns with amounts 100, -100 and 60. The first two share
    // the size 100 and sum to 0, so the having clause drops them, and 60 remains. Amounts of 100
    // and -60 stay two rows and do not become 40, because their sizes differ. Amounts of 100, 100
    // and -100 leave one row of 100.
    return QStringLiteral("select ") + yardSelect + shared + QStringLiteral("abs(A.trans_amount) as trans_size") + tail
           + QStringLiteral(", sum(A.trans_amount) as trans_amount from pl_accounting A left join pl_location L on L.id = A.location_id "
                            "where A.inventory_id = :id and A.pool_id = :pool_id and upper(A.trans_class) = 'CAR' group by ")
           + yardGroup + shared + QStringLiteral("abs(A.trans_amount)") + tail
           + QStringLiteral(" having sum(A.trans_amount) <> 0 order by ") + (byYard ? QStringLiteral("A.location_id, ") : QString())
           + QStringLiteral("A.trans_date, A.trans_type, A.trans_code, A.trans_name");
}

// One list serves both summaries, built on first use and kept for the life of the program. The
// yard summary has to copy it before adding its own columns.
const QList<TListColumn> &summaryColumns()
{
    static const QList<TListColumn> columns = {
        {QStringLiteral("trans_date"), QStringLiteral("Trans.Date")},       {QStringLiteral("trans_doc_number"), QStringLiteral("Trans.Doc #")},
        {QStringLiteral("trans_type"), QStringLiteral("Trans.Type")},       {QStringLiteral("trans_code"), QStringLiteral("Trans.Code")},
        {QStringLiteral("trans_name"), QStringLiteral("Trans.Name")},       {QStringLiteral("trans_name_2"), QStringLiteral("Trans.Name 2")},
        {QStringLiteral("trans_name_3"), QStringLiteral("Trans.Name 3")},   {QStringLiteral("trans_amount"), QStringLiteral("Trans.Amount")}};
    return columns;
}

} // namespace

TfrmAccountingData::TfrmAccountingData(QWidget *parent, TdmMain *dataModule)
    : TfrmAccountingJournal(parent, dataModule)
    , adsCar(Named("adsCar", new TAstaClientDataSet(this)))
    , adsCarData(Named("adsCarData", new TAstaClientDataSet(this)))
    , adsYardCarData(Named("adsYardCarData", new TAstaClientDataSet(this)))
{
    setObjectName(QStringLiteral("frmAccountingData"));
    setWindowTitle(QStringLiteral("Car Accounting Data"));
    resize(1020, 640);
    // The test on coalesce matters when the id is 0: entries that belong to no vehicle and are
    // stored with 0 would otherwise match it and appear as if they were one vehicle's journal.
    adsMaster->SetSQL(QStringLiteral("select A.*, %1 as yard_name from pl_accounting A left join pl_location L on L.id = A.location_id "
                                     "where A.inventory_id = :id and A.pool_id = :pool_id and upper(A.trans_class) = 'CAR' "
                                     "and coalesce(A.inventory_id, 0) <> 0 order by A.id")
                          .arg(QLatin1String(kYardName)));
    // The select joins the yard table, so the table that corrections are written to, and the key
    // that finds the row, are named here.
    adsMaster->UpdateTableName = QStringLiteral("pl_accounting");
    adsMaster->PrimeFields = {QStringLiteral("id")};
    // The joins are left joins, so a vehicle without a buyer or with an unknown vendor still
    // returns its row. These company ids are the vehicle's present ones and can differ from the
    // vendor and buyer recorded on an older entry.
    adsCar->SetSQL(QStringLiteral("select I.*, O.company_id as vendor_company_id, B.company_id as buyer_company_id from pl_inventory I "
                                  "left join pl_orgbox O on O.id = I.filing_id left join pl_orgbox B on B.id = I.buyer_id "
                                  "where I.id = :inventory_id"));
    adsCarData->SetSQL(summarySql(false));
    adsYardCarData->SetSQL(summarySql(true));
    SetColumns({{QStringLiteral("trans_date"), QStringLiteral("Trans.Date")},
                {QStringLiteral("trans_doc_number"), QStringLiteral("Trans.Doc #")},
                {QStringLiteral("trans_type"), QStringLiteral("Trans.Type")},
                {QStringLiteral("trans_code"), QStringLiteral("Trans.Code")},
                {QStringLiteral("trans_name"), QStringLiteral("Trans.Name")},
                {QStringLiteral("reversed"), QStringLiteral("Undo")},
                {QStringLiteral("trans_amount"), QStringLiteral("Trans.Amount")},
                {QStringLiteral("accounting_date"), QStringLiteral("A/C Date")},
                {QStringLiteral("location_id"), QStringLiteral("Yard")},
                {QStringLiteral("yard_name"), QStringLiteral("Yard Code")},
                {QStringLiteral("buyer_id"), QStringLiteral("Buyer Id")},
                {QStringLiteral("vendor_id"), QStringLiteral("Vendor Id")}});
    adsMaster->SetDisplayFormat({QStringLiteral("trans_amount")}, QStringLiteral("#,##0.00"));
    // A reversed entry is ticked, not a 1.
    Grid->SetCheckBoxFields({QStringLiteral("reversed")});
    // Entries are the server's; only their amount, vendor and buyer are corrected here.
    nbInsert->setVisible(false);
    nbDelete->setVisible(false);
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, [this] {
        // Locks by exception: a column that A.* brings in later is read-only unless it is named
        // here. Names are compared in lower case, so the case the server reports them in does not
        // matter.
        for (int i = 0; i < adsMaster->FieldCount(); ++i) {
            TField *field = adsMaster->Field(i);
            const QString name = field->FieldName().toLower();
            field->ReadOnly = name != QLatin1String("trans_amount") && name != QLatin1String("vendor_id")
                              && name != QLatin1String("buyer_id");
        }
        // The vehicle and the summaries follow the journal, so reopening adsMaster is enough to
        // refresh the whole window.
        readDependents();
    });
    // A corrected entry shows at once in what still stands of the journal.
    connect(adsMaster, &TAstaClientDataSet::afterPost, this, &TfrmAccountingData::readDependents);

    // The vehicle above the journal, with the one-vehicle actions.
    auto *header = Named("pnlCar", new QWidget(this));
    auto *grid = new QGridLayout(header);
    // A data text shows a bare value, so the caption is also set as its accessible name. The
    // dataset is always adsCar, and the field stays empty until readDependents opens it.
    const auto text = [this, header](const char *name, const QString &field, const QString &caption) {
        auto *value = Named(name, new TDBText(header));
        value->SetDataSource(adsCar, field);
        value->setAccessibleName(caption);
        return value;
    };
    const auto label = [header](const QString &caption, QWidget *buddy) {
        auto *l = new QLabel(caption, header);
        l->setBuddy(buddy);
        return l;
    };
    auto *stock = text("txtCtrlNum", QStringLiteral("ctrl_num"), QStringLiteral("Control #"));
    auto *id = text("txtId", QStringLiteral("id"), QStringLiteral("Id"));
    auto *vin = text("txtVin", QStringLiteral("vin"), QStringLiteral("VIN"));
    auto *vehicle = new QHBoxLayout;
    auto *year = text("txtYear", QStringLiteral("year"), QStringLiteral("Year"));
    vehicle->addWidget(year);
    vehicle->addWidget(text("txtMake", QStringLiteral("make"), QStringLiteral("Make")));
    vehicle->addWidget(text("txtModel", QStringLiteral("model"), QStringLiteral("Model")));
    vehicle->addWidget(text("txtColor", QStringLiteral("color"), QStringLiteral("Color")));
    vehicle->addStretch();
    auto *changed = Named("chkAccountingWasChanged", new TDBCheckBox(header));
    changed->setText(QStringLiteral("Accounting Was Changed"));
    changed->SetDataSource(adsCar, QStringLiteral("accounting_was_changed"));
    // The mark is only shown here; without this the check box could start an edit of adsCar.
    changed->DataLink().SetReadOnly(true);
    auto *current = Named("grpCurrentVehicle", new QGroupBox(QStringLiteral("Current Vehicle Data"), header));
    auto *currentRows = new QGridLayout(current);
    auto *vendor = text("txtVendorCompanyId", QStringLiteral("vendor_company_id"), QStringLiteral("Vendor ID"));
    auto *buyer = text("txtBuyerCompanyId", QStringLiteral("buyer_company_id"), QStringLiteral("Buyer ID"));
    // The helper makes its fields children of the header, and these two belong inside the group
    // box.
    vendor->setParent(current);
    buyer->setParent(current);
    currentRows->addWidget(label(QStringLiteral("Vendor ID"), vendor), 0, 0);
    currentRows->addWidget(vendor, 0, 1);
    currentRows->addWidget(label(QStringLiteral("Buyer ID"), buyer), 1, 0);
    currentRows->addWidget(buyer, 1, 1);
    auto *ids = new QHBoxLayout;
    ids->addWidget(stock);
    ids->addWidget(new QLabel(QStringLiteral("/"), header));
    ids->addWidget(id);
    ids->addStretch();
    grid->addWidget(label(QStringLiteral("Control #/Id"), stock), 0, 0);
    grid->addLayout(ids, 0, 1);
    grid->addWidget(label(QStringLiteral("VIN"), vin), 1, 0);
    grid->addWidget(vin, 1, 1);
    // Four fields share this row under one caption, and the label can have only one buddy, so it
    // takes the first of them.
    grid->addWidget(label(QStringLiteral("Vehicle"), year), 2, 0);
    grid->addLayout(vehicle, 2, 1);
    grid->addWidget(changed, 3, 1);
    // Spans the four rows used on the left, 0 to 3, as does the column of buttons beside it. A
    // fifth row there would need both spans raised.
    grid->addWidget(current, 0, 2, 4, 1);
    auto *actions = new QVBoxLayout;
    grid->addLayout(actions, 0, 3, 4, 1);
    // The braces name the server routine and the parameter for the vehicle. The two pool-wide
    // actions at the bottom leave that name empty and set the next value to true instead.
    actCreateInvData = AddPeriodAction(actions, 0, "actCreateInvData", QStringLiteral("Create Car Data..."),
                                       QStringLiteral("Creates This Inventory Item accounting data for specific accounting period..."),
                                       {QStringLiteral("PKG_PL_ACCOUNTING.CREATE_INVENTORY_DATA"), QStringLiteral("IINVENTORYID"), false, false});
    // Removing one vehicle's period starts from today, not from the last date posted.
    actDeleteInvData = AddPeriodAction(actions, 1, "actDeleteInvData", QStringLiteral("Delete Car Data..."),
                                       QStringLiteral("Deletes This Inventory Item accounting data for specific accounting period..."),
                                       {QStringLiteral("PKG_PL_ACCOUNTING.DELETE_INVENTORY"), QStringLiteral("IINVENTORYID"), false, true});
    // The cast relies on the base class having given the window a vertical layout. Index 0 puts
    // the vehicle above everything the base has already placed.
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->insertWidget(0, header);

    // Below the journal: what still stands, by vehicle and by yard.
    pgcData = Named("pgcData", new QTabWidget(pnlCenter));
    grdCarData = Named("grdCarData", new TDBGrid(pgcData));
    grdCarData->SetDataSet(adsCarData);
    grdYardCarData = Named("grdYardCarData", new TDBGrid(pgcData));
    grdYardCarData->SetDataSet(adsYardCarData);
    // A summary row is a sum over one or more entries, with no single record behind it to correct,
    // so both grids refuse editing.
    for (TDBGrid *page : {grdCarData, grdYardCarData}) {
        page->setEditTriggers(QAbstractItemView::NoEditTriggers);
        page->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    pgcData->addTab(grdCarData, QStringLiteral("By Inventory"));
    pgcData->addTab(grdYardCarData, QStringLiteral("By Yard/Inventory"));
    static_cast<QVBoxLayout *>(pnlCenter->layout())->addWidget(pgcData, 1);
    // Done at each opening, because readDependents closes and reopens the summaries and the
    // columns are applied to the open dataset.
    connect(adsCarData, &TAstaClientDataSet::afterOpen, this, [this] { ApplyListColumns(adsCarData, grdCarData, summaryColumns()); });
    connect(adsYardCarData, &TAstaClientDataSet::afterOpen, this, [this] {
        // The two yard columns exist only in the query built with the yard grouping, so they are
        // added to a copy and the shared list stays right for the other tab.
        QList<TListColumn> columns = summaryColumns();
        columns << TListColumn{QStringLiteral("location_id"), QStringLiteral("Yard")}
                << TListColumn{QStringLiteral("yard_name"), QStringLiteral("Yard Code")};
        ApplyListColumns(adsYardCarData, grdYardCarData, columns);
    });

    // The bottom bar: the pool's periods beside its last accounting date.
    auto *bar = static_cast<QHBoxLayout *>(pnlBottom->layout());
    // Counts the positions in the bar: the two actions take 0 and 1, and the last date follows at
    // 2. An action added between them moves the date along by itself.
    int at = 0;
    actCreatePeriod = AddPeriodAction(bar, at++, "actCreatePeriod", QStringLiteral("Create All Cars Data..."),
                                      QStringLiteral("Creates ALL Inventory Items accounting data for specific accounting period..."),
                                      {QStringLiteral("PKG_PL_ACCOUNTING.CREATE_PERIOD_DATA"), QString(), true, false});
    actDeletePeriod = AddPeriodAction(bar, at++, "actDeletePeriod", QStringLiteral("Delete All Cars Data..."),
                                      QStringLiteral("Deletes ALL Inventory Items accounting data for specific accounting period..."),
                                      {QStringLiteral("PKG_PL_ACCOUNTING.DELETE_PERIOD"), QString(), true, false});
    AddLastDate(bar, at);
}

// The rights are set before the base class's Execute runs, so they already hold when it starts.
// Without a data module the user counts as not privileged, and the grid stays read-only with the
// post and cancel buttons hidden.
int TfrmAccountingData::Execute(int id)
{
    TdmMain *dm = DataModule();
    // Only privileged users correct entries, typing into the cell; the database refuses the others anyway.
    Grid->SetTypingEdits(true);
    Grid->SetEditable(dm && dm->IsPrivilegedUser());
    nbPost->setVisible(dm && dm->IsPrivilegedUser());
    nbCancel->setVisible(dm && dm->IsPrivilegedUser());
    return TfrmAccountingJournal::Execute(id);
}

// Runs when the journal opens and after a correction is posted. Without a data module it returns
// at once and leaves the three datasets as they are.
void TfrmAccountingData::readDependents()
{
    TdmMain *dm = DataModule();
    if (!dm)
        return;
    // All three are closed first, so that none is open while its connection and parameters change
    // and none keeps showing the previous vehicle.
    for (TAstaClientDataSet *dataSet : {adsCar, adsCarData, adsYardCarData}) {
        dataSet->Close();
        dataSet->SetConnection(dm->DataConnection());
    }
    // The parameter names differ: the vehicle query takes inventory_id alone, while the summaries
    // take id and pool_id, as the journal does. The pool comes from the session, which keeps the
    // summaries to the current pool's entries.
    adsCar->ParamByName(QStringLiteral("inventory_id"))->SetValue(Id);
    for (TAstaClientDataSet *summary : {adsCarData, adsYardCarData}) {
        summary->ParamByName(QStringLiteral("id"))->SetValue(Id);
        summary->ParamByName(QStringLiteral("pool_id"))->SetValue(dm->Session.PoolId);
    }
    // Opening comes last, when the connection and parameters are set. Opening a summary also
    // triggers the handler that lays out its grid's columns.
    for (TAstaClientDataSet *dataSet : {adsCar, adsCarData, adsYardCarData})
        dataSet->Open();
}
