/*
 * Lists the settled vehicles and tow-call items of a date range with their charges and payments,
 * and sends those without a stored QuickBooks id to QuickBooks through a TQbExchange. LoadData
 * restores the user's settings and calls Refresh, which sets the statement parameters and opens
 * both lists. Moving to another row of a list rereads its two detail datasets through afterScroll,
 * and the import relies on that: sendList walks a list, and currentInvoice builds each invoice
 * from the current row and the details then open. RunImport gathers the returned ids and stores
 * them only after disconnecting, then reads the lists again.
 */
#include "accounting/quickbooks.h"

#include "contracts/intake.h"
#include "frame/tabs/seam.h"
#include "common/paramlist.h"
#include "frame/bases/listprompts.h"
#include "frame/bases/mdichilddata.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>

#include <optional>

namespace {

// Keys of the user settings that RunImport writes and LoadData reads back. A renamed key loses the
// values users have already saved.
const QString kQbDataSourceSetting = QStringLiteral("QB_ODBC_DATABASE");
const QString kQbMoneyAccountSetting = QStringLiteral("QB_MONEY_ACCOUNT");

// The dates of the range, as the statements read them.
const QString kQbInRange = QStringLiteral(" between to_date(cast(:start_date as text),'DD-MON-YYYY') "
                                        "and to_date(cast(:end_date as text),'DD-MON-YYYY') ");

// Settled vehicles that left the lot in the range, once each: of several tow-call detail rows the
// one holding the invoice id, else the first.
const QString kQbVehiclesSql = QStringLiteral(
    "select I.id, I.ctrl_num, I.year, I.make, I.model, I.color, I.vin, upper(trim(C.name)) as customer_name, "
    "pl_get_fin_result_current(I.id) as fin_result, get_all_charges(I.id) as all_charges, get_adv_charges_paid(I.id) as pre_paids, "
    "trunc(I.offlot_date) as invoice_date, coalesce(nullif(upper(trim(D.invoice_num)), ''), 'ST' || I.ctrl_num) as invoice_num, "
    "D.id as tow_call_id, D.qb_invoice_id, case when nullif(trim(D.qb_invoice_id), '') is null then 0 else 1 end as in_qb "
    "from pl_inventory I "
    "join lateral (select TD.id, TD.invoice_num, TD.qb_invoice_id from pl_tow_call_details TD where TD.inventory_id = I.id "
    "order by case when nullif(trim(TD.qb_invoice_id), '') is null then 1 else 0 end, TD.id limit 1) D on true "
    "join pl_orgbox O on O.id = I.filing_id join pl_company C on C.id = O.company_id "
    "where I.pool_id = :Key and I.offlot_date is not null and trunc(I.offlot_date)")
    + kQbInRange
    + QStringLiteral("and pl_get_fin_result_current(I.id) = 0 and get_all_charges(I.id) <> 0 and get_adv_charges_paid(I.id) <> 0 "
                     "order by I.ctrl_num");

// The account is the charge's income account, else its name, else the fixed text, in capitals: a
// blank income account on a charge named "Towing" gives "TOWING". Zero amounts are left out, so
// they never become invoice lines.
const QString kQbChargesSql = QStringLiteral(
    "select trunc(C.charge_date) as date_time, C.charge_type_id, "
    "coalesce(nullif(upper(trim(C.income_acct)), ''), nullif(upper(trim(C.charge_name)), ''), 'GENARAL CHARGE') as qb_account, "
    "trim(C.comments) as qb_comment, C.amount from pl_inventory_charges C where C.inventory_id = :id and C.amount <> 0 "
    "order by trunc(C.charge_date), C.charge_type_id, upper(C.charge_name), C.id");

// The sign comes from the incoming flag: 250 stays 250 when the flag is set and becomes -250 when
// it is 0 or null. The left join keeps a payment without a known type, which then counts as CHECK.
const QString kQbPaymentsSql = QStringLiteral(
    "select trunc(P.the_date) as the_date, coalesce(nullif(upper(trim(T.name)), ''), 'CHECK') as payment_type, "
    "P.num as doc_number, P.description, case when coalesce(P.incoming, 0) <> 0 then P.amount else -P.amount end as amount "
    "from pl_vendor_payment P left join pl_payment_type T on T.id = P.payment_type_id "
    "where P.inventory_id = :id and P.type = 2 and P.amount <> 0 order by P.the_date, P.type, P.num, P.id");

// Settled tow-call items of no vehicle cleared in the range.
const QString kQbTowCallsSql = QStringLiteral(
    "select D.tow_call_id, D.id, D.year, D.make, D.model, D.color, D.vin, upper(trim(V.name)) as customer_name, "
    "S.all_charges - S.pre_paids as fin_result, S.all_charges, S.pre_paids, trunc(D.cleared_date) as invoice_date, "
    "coalesce(nullif(upper(trim(D.invoice_num)), ''), 'TC' || D.id || '@' || D.tow_call_id) as invoice_num, D.qb_invoice_id, "
    "case when nullif(trim(D.qb_invoice_id), '') is null then 0 else 1 end as in_qb "
    "from pl_tow_call_details D join pl_tow_call T on T.id = D.tow_call_id left join pl_company V on V.id = T.vendor_id "
    "cross join lateral (select coalesce((select sum(TC.amount) from pl_tow_call_charges TC where TC.tow_call_detail_id = D.id), 0) "
    "as all_charges, coalesce((select sum(TP.amount) from pl_tow_call_payments TP where TP.tow_call_detail_id = D.id), 0) "
    "as pre_paids) S "
    "where T.pool_id = :pool_id and coalesce(D.inventory_id, 0) = 0 and D.cleared_date is not null and trunc(D.cleared_date)")
    + kQbInRange
    + QStringLiteral("and S.all_charges <> 0 and S.pre_paids <> 0 and S.all_charges - S.pre_paids = 0 order by 12, 13");

// Tow-call charges have no income account in this statement, so the account is the charge name or
// the fixed text. The column names must match kQbChargesSql, because the grids and currentInvoice
// read both results alike.
const QString kQbTowCallChargesSql = QStringLiteral(
    "select trunc(C.the_date) as date_time, coalesce(nullif(upper(trim(C.charge_name)), ''), 'GENARAL CHARGE') as qb_account, "
    "trim(C.notes) as qb_comment, C.amount from pl_tow_call_charges C where C.tow_call_detail_id = :id and C.amount <> 0 "
    "order by C.the_date, upper(C.charge_name), C.id");

// Amounts keep their stored sign here; there is no incoming flag as in kQbPaymentsSql. The column
// names must stay the same as in that statement.
const QString kQbTowCallPaymentsSql = QStringLiteral(
    "select trunc(P.the_date) as the_date, coalesce(nullif(upper(trim(T.name)), ''), 'CHECK') as payment_type, "
    "P.num as doc_number, P.description, P.amount from pl_tow_call_payments P left join pl_payment_type T on T.id = P.payment_type_id "
    "where P.tow_call_detail_id = :id and P.amount <> 0 order by P.the_date, P.num, P.id");

// Columns of both invoice lists. The constructor replaces the third entry by its position for the
// tow calls, so Stock # has to stay third.
const QList<TListColumn> kQbInvoiceColumns = {
    {QStringLiteral("invoice_num"), QStringLiteral("Invoice #"), 12}, {QStringLiteral("invoice_date"), QStringLiteral("Invoice Date"), 11},
    {QStringLiteral("ctrl_num"), QStringLiteral("Stock #"), 8},       {QStringLiteral("year"), QStringLiteral("Year"), 5},
    {QStringLiteral("make"), QStringLiteral("Make"), 10},             {QStringLiteral("model"), QStringLiteral("Model"), 10},
    {QStringLiteral("color"), QStringLiteral("Color"), 8},            {QStringLiteral("vin"), QStringLiteral("VIN"), 18},
    {QStringLiteral("customer_name"), QStringLiteral("Customer Name"), 24},
    {QStringLiteral("all_charges"), QStringLiteral("$ Charges"), 10}, {QStringLiteral("pre_paids"), QStringLiteral("$ Payments"), 10},
    {QStringLiteral("in_qb"), QStringLiteral("Done"), 5}};

// Shared by the charge grids of both pages, so both charge statements have to return these four
// fields.
const QList<TListColumn> kQbChargeColumns = {{QStringLiteral("date_time"), QStringLiteral("Date"), 13},
                                           {QStringLiteral("qb_account"), QStringLiteral("QB Account"), 20},
                                           {QStringLiteral("qb_comment"), QStringLiteral("QB Notes"), 24},
                                           {QStringLiteral("amount"), QStringLiteral("Amount"), 10}};

// Shared by the payment grids of both pages, so both payment statements have to return these five
// fields.
const QList<TListColumn> kQbPaymentColumns = {{QStringLiteral("the_date"), QStringLiteral("Date"), 13},
                                            {QStringLiteral("payment_type"), QStringLiteral("Payment Type"), 14},
                                            {QStringLiteral("doc_number"), QStringLiteral("Document #"), 12},
                                            {QStringLiteral("amount"), QStringLiteral("Amount"), 10},
                                            {QStringLiteral("description"), QStringLiteral("Description"), 24}};

// Reads the row the dataset stands on, so the caller has to position it first.
QString qbText(const TAstaClientDataSet *dataSet, const char *field)
{
    return dataSet->FieldByName(QLatin1String(field))->AsString();
}

// Like qbText, reads the current row.
qint64 qbInteger(const TAstaClientDataSet *dataSet, const char *field)
{
    return dataSet->FieldByName(QLatin1String(field))->AsInteger();
}

// A read-only grid of the dataset showing the columns, money as "#,##0.00".
TDBGrid *qbListGrid(QWidget *parent, const char *name, TAstaClientDataSet *dataSet, const QList<TListColumn> &columns)
{
    auto *grid = Named(name, new TDBGrid(parent));
    grid->SetDataSet(dataSet);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The columns are captured by value because the handler runs long after this function has
    // returned. The grid is the connection's context, so the handler goes away with it.
    QObject::connect(dataSet, &TAstaClientDataSet::afterOpen, grid, [dataSet, grid, columns] {
        // One list of money names serves all the datasets: FindField passes over the names a
        // statement does not return, such as "all_charges" in a charge list.
        for (const char *money : {"all_charges", "pre_paids", "amount", "fin_result"})
            if (TField *field = dataSet->FindField(QLatin1String(money)))
                field->DisplayFormat = QStringLiteral("#,##0.00");
        ApplyListColumns(dataSet, grid, columns);
    });
    return grid;
}

// One page: the invoices above, their lines and payments side by side below.
struct QbPageGrid
{
    // A reference to the form's own grid pointer. qbInvoicePage assigns through it, so the member
    // is set even though the struct itself is passed by value.
    TDBGrid *&grid;
    const char *name;
    TAstaClientDataSet *dataSet;
};

// Builds a page for the tab widget but does not add it as a tab; the caller does. On return the
// three grid pointers named in list, lines and payments are set.
QWidget *qbInvoicePage(QTabWidget *pages, const char *name, QbPageGrid list, QbPageGrid lines, QbPageGrid payments,
                     const QList<TListColumn> &listColumns, const QString &linesTitle, const QString &paymentsTitle)
{
    auto *page = Named(name, new QWidget(pages));
    auto *layout = new QVBoxLayout(page);
    auto *split = new QSplitter(Qt::Vertical, page);
    list.grid = qbListGrid(split, list.name, list.dataSet, listColumns);
    auto *below = new QSplitter(Qt::Horizontal, split);
    // Puts one detail grid into a titled box. The boxes line up from left to right in the order of
    // the calls below.
    const auto box = [below](const QString &title, QbPageGrid part, const QList<TListColumn> &columns) {
        auto *group = new QGroupBox(title, below);
        auto *inner = new QVBoxLayout(group);
        part.grid = qbListGrid(group, part.name, part.dataSet, columns);
        inner->addWidget(part.grid);
    };
    box(linesTitle, lines, kQbChargeColumns);
    box(paymentsTitle, payments, kQbPaymentColumns);
    // The invoice list gets the larger share of the height, the details the smaller.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split);
    return page;
}

// The wait cursor for as long as the object lives.
struct QbWaitCursor
{
    QbWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~QbWaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and take away an override that belongs to
    // someone else.
    QbWaitCursor(const QbWaitCursor &) = delete;
    QbWaitCursor &operator=(const QbWaitCursor &) = delete;
};

} // namespace

// Builds the window and its connections but reads no invoices; that starts with LoadData. The
// datasets have the form as parent and are deleted with it.
TfrmQuickBooks::TfrmQuickBooks(QWidget *parent, TdmMain *dataModule)
    : TfrmEditData(parent, dataModule)
    , adsCharges(Named("adsCharges", new TAstaClientDataSet(this)))
    , adsPayments(Named("adsPayments", new TAstaClientDataSet(this)))
    , adsTowCalls(Named("adsTowCalls", new TAstaClientDataSet(this)))
    , adsTowCallCharges(Named("adsTowCallCharges", new TAstaClientDataSet(this)))
    , adsTowCallPayments(Named("adsTowCallPayments", new TAstaClientDataSet(this)))
{
    setObjectName(QStringLiteral("frmQuickBooks"));
    setWindowTitle(QStringLiteral("QuickBooks Import (ODBC QB Driver must be installed)"));
    resize(1100, 720);
    // Only the statements are set here. Refresh supplies the dates and gives the same Key to both
    // lists, as Key for the vehicles and as pool_id for the tow calls.
    adsMaster->SetSQL(kQbVehiclesSql);
    adsMaster->ParamByName(QStringLiteral("Key"))->SetDataType(ParamType::Integer);
    adsCharges->SetSQL(kQbChargesSql);
    adsPayments->SetSQL(kQbPaymentsSql);
    adsTowCalls->SetSQL(kQbTowCallsSql);
    adsTowCallCharges->SetSQL(kQbTowCallChargesSql);
    adsTowCallPayments->SetSQL(kQbTowCallPaymentsSql);

    auto *client = new QVBoxLayout(pnlClient);
    // The range of the invoices.
    auto *params = Named("grpParams", new QGroupBox(QStringLiteral("Invoices To Import Params"), pnlClient));
    auto *paramRow = new QHBoxLayout(params);
    // Both dates start at today, so the first reading covers a single day.
    dtpStartDate = Named("dtpStartDate", new QDateEdit(QDate::currentDate(), params));
    dtpEndDate = Named("dtpEndDate", new QDateEdit(QDate::currentDate(), params));
    for (QDateEdit *date : {dtpStartDate, dtpEndDate}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    }
    btnRefresh = NamedButton(params, "btnRefresh", QStringLiteral("Refresh"), QStringLiteral("Reads the invoices of the dates again (F5)"));
    paramRow->addWidget(new QLabel(QStringLiteral("Start Date"), params));
    paramRow->addWidget(dtpStartDate);
    paramRow->addWidget(new QLabel(QStringLiteral("End Date"), params));
    paramRow->addWidget(dtpEndDate);
    paramRow->addWidget(btnRefresh);
    paramRow->addStretch();
    client->addWidget(params);

    pgcInvoices = Named("pgcInvoices", new QTabWidget(pnlClient));
    QList<TListColumn> towCallColumns = kQbInvoiceColumns;
    // Index 2 is the Stock # column, for which the tow-call statement has no field; it shows the
    // tow call's number instead.
    towCallColumns[2] = {QStringLiteral("tow_call_id"), QStringLiteral("Tow Call #"), 8};
    tshInventory = qbInvoicePage(pgcInvoices, "tshInventory", {gridInventory, "gridInventory", adsMaster},
                               {gridCharges, "gridCharges", adsCharges}, {gridPayments, "gridPayments", adsPayments}, kQbInvoiceColumns,
                               QStringLiteral("Inventory Charges"), QStringLiteral("Inventory Payments"));
    tshTowCalls = qbInvoicePage(pgcInvoices, "tshTowCalls", {gridTowCalls, "gridTowCalls", adsTowCalls},
                              {gridTowCallCharges, "gridTowCallCharges", adsTowCallCharges},
                              {gridTowCallPayments, "gridTowCallPayments", adsTowCallPayments}, towCallColumns,
                              QStringLiteral("Tow Call Charges"), QStringLiteral("Tow Call Payments"));
    // in_qb is 0 or 1 in both statements and shows as a check box. The grids exist only after
    // qbInvoicePage has assigned them.
    gridInventory->SetCheckBoxFields({QStringLiteral("in_qb")});
    gridTowCalls->SetCheckBoxFields({QStringLiteral("in_qb")});
    pgcInvoices->addTab(tshInventory, QStringLiteral("Inventory"));
    pgcInvoices->addTab(tshTowCalls, QStringLiteral("Tow Calls"));
    client->addWidget(pgcInvoices, 1);

    // How the run reaches the package, and what it sends.
    auto *settings = Named("grpSettings", new QGroupBox(QStringLiteral("Import Settings"), pnlClient));
    auto *settingsRow = new QHBoxLayout(settings);
    // These two texts last only until LoadData, which puts the user's saved settings in their
    // place.
    edOdbcDatabase = Named("edOdbcDatabase", new QLineEdit(QStringLiteral("Tessaline QuickBooks"), settings));
    edMoneyAccount = Named("edMoneyAccount", new QLineEdit(QStringLiteral("CASH & CASH EQUIVALENTS"), settings));
    chkInventory = Named("chkInventory", new QCheckBox(QStringLiteral("Inventory"), settings));
    chkTowCalls = Named("chkTowCalls", new QCheckBox(QStringLiteral("Tow Calls"), settings));
    chkShowErrors = Named("chkShowErrors", new QCheckBox(QStringLiteral("Show Errors"), settings));
    chkInventory->setChecked(true);
    chkTowCalls->setChecked(true);
    btnRunImport = NamedButton(settings, "btnRunImport", QStringLiteral("Run QB Import..."),
                               QStringLiteral("Sends the invoices not sent yet to QuickBooks"));
    settingsRow->addWidget(new QLabel(QStringLiteral("ODBC Database"), settings));
    settingsRow->addWidget(edOdbcDatabase, 1);
    settingsRow->addWidget(new QLabel(QStringLiteral("Money Account"), settings));
    settingsRow->addWidget(edMoneyAccount, 1);
    for (QWidget *w : std::initializer_list<QWidget *>{chkInventory, chkTowCalls, chkShowErrors, btnRunImport})
        settingsRow->addWidget(w);
    client->addWidget(settings);

    // The label sits on the bottom panel because RunImport disables pnlClient; the progress text
    // is not greyed out during a run.
    lblStatus = Named("lblStatus", new QLabel(pnlBottom));
    QFont bold = lblStatus->font();
    bold.setBold(true);
    lblStatus->setFont(bold);
    lblStatus->setGeometry(8, 8, 700, 18);

    // Creates an action owned by the form and also adds it to the form, so that its shortcut works
    // whichever control of the window has the focus.
    const auto action = [this](const char *name, const QString &caption, void (TfrmQuickBooks::*slot)()) {
        auto *a = Named(name, new QAction(caption, this));
        addAction(a);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    actRefresh = action("actRefresh", QStringLiteral("Refresh"), &TfrmQuickBooks::Refresh);
    actRefresh->setShortcut(Qt::Key_F5);
    actRefreshTowCalls = action("actRefreshTowCalls", QStringLiteral("Refresh"), &TfrmQuickBooks::RefreshTowCalls);
    actRunImport = action("actRunImport", QStringLiteral("Run QB Import..."), &TfrmQuickBooks::RunImport);
    // The two edit actions are not added to the form; they are reached through the context menus
    // of their grids.
    actEditCar = Named("actEditCar", new QAction(QStringLiteral("Edit Car..."), this));
    actEditTowCall = Named("actEditTowCall", new QAction(QStringLiteral("Edit Tow Call..."), this));
    // Editing may change the charges or the dates that put the vehicle in the list, so everything
    // is read again afterwards. Refresh returns to the same vehicle if it is still listed.
    connect(actEditCar, &QAction::triggered, this, [this] {
        if (DataModule() && !adsMaster->IsEmpty()) {
            TSeam<TIntakeContract>::Get().EditStoredVehicle({*DataModule(), this}, qbInteger(adsMaster, "id"));
            Refresh();
        }
    });
    // Opens the whole tow call, hence tow_call_id; the row's id is that of the single item. Only
    // the tow-call list is read again.
    connect(actEditTowCall, &QAction::triggered, this, [this] {
        if (DataModule() && !adsTowCalls->IsEmpty()) {
            TSeam<TIntakeContract>::Get().EditTowCall({*DataModule(), this}, qbInteger(adsTowCalls, "tow_call_id"));
            RefreshTowCalls();
        }
    });
    // The buttons go through the actions, so button, shortcut and menu all end in the same
    // handler.
    connect(btnRefresh, &QPushButton::clicked, actRefresh, &QAction::trigger);
    connect(btnRunImport, &QPushButton::clicked, actRunImport, &QAction::trigger);
    gridInventory->setContextMenuPolicy(Qt::ActionsContextMenu);
    gridInventory->addActions({actEditCar, actRefresh});
    gridTowCalls->setContextMenuPolicy(Qt::ActionsContextMenu);
    gridTowCalls->addActions({actEditTowCall, actRefreshTowCalls});

    // Keeps the details in step with the current row. sendList depends on these two connections as
    // well: without them each invoice would go out with the lines of whichever row was read last.
    connect(adsMaster, &TAstaClientDataSet::afterScroll, this, &TfrmQuickBooks::readVehicleDetails);
    connect(adsTowCalls, &TAstaClientDataSet::afterScroll, this, &TfrmQuickBooks::readTowCallDetails);
    // Opening or closing a list changes whether it has rows, and with that what may be enabled.
    for (TAstaClientDataSet *set : {adsMaster, adsTowCalls}) {
        connect(set, &TAstaClientDataSet::afterOpen, this, &TfrmQuickBooks::updateActions);
        connect(set, &TAstaClientDataSet::afterClose, this, &TfrmQuickBooks::updateActions);
    }
    for (QLineEdit *edit : {edOdbcDatabase, edMoneyAccount})
        connect(edit, &QLineEdit::textChanged, this, &TfrmQuickBooks::updateActions);

    // The ini file may replace the statement that fetches the last inserted id; without an entry
    // the default applies. RunImport passes it to the exchange.
    LastInsertIdSql = OpenAppIniFile()->value(QStringLiteral("QuickBooks/LastInsertIdSQL"), QbStatements::DefaultLastInsertId).toString();
    // Comes last because it uses the actions, the run button and both edits, which must all exist
    // by now.
    updateActions();
}

// Closing adsTowCalls can call updateActions, so it happens here, while the form's widgets still
// exist.
TfrmQuickBooks::~TfrmQuickBooks()
{
    for (TAstaClientDataSet *set : {adsCharges, adsPayments, adsTowCalls, adsTowCallCharges, adsTowCallPayments})
        set->Close();
}

void TfrmQuickBooks::LoadData()
{
    // Every showing starts from the saved settings, empty when none is saved.
    if (TdmMain *dm = DataModule()) {
        // A changed text also runs updateActions, so an empty setting disables the import straight
        // away.
        edOdbcDatabase->setText(dm->GetUserSetting(kQbDataSourceSetting));
        edMoneyAccount->setText(dm->GetUserSetting(kQbMoneyAccountSetting));
    }
    setStatus(QString());
    Refresh();
}

// Reads both lists again for the dates in the edits and returns to the vehicle that was current.
// Does nothing without a data module. A failed read is reported here and not passed on.
void TfrmQuickBooks::Refresh()
{
    TdmMain *dm = DataModule();
    if (!dm)
        return;
    // Has to be taken before the closing below. It stays invalid when there is no current row, and
    // then no row is looked for.
    const QVariant current = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FieldByName(QStringLiteral("id"))->Value() : QVariant();
    // All six are closed before anything is read, so a failure halfway leaves lists closed instead
    // of showing the old range beside the new one.
    for (TAstaClientDataSet *set : {adsMaster, adsCharges, adsPayments, adsTowCalls, adsTowCallCharges, adsTowCallPayments}) {
        set->Close();
        set->SetConnection(dm->DataConnection());
    }
    // The statements convert these texts with 'DD-MON-YYYY', so they must have that form whatever
    // format the date edits display.
    const QString start = FilterDateText(dtpStartDate->date());
    const QString end = FilterDateText(dtpEndDate->date());
    adsMaster->ParamByName(QStringLiteral("Key"))->SetValue(Key);
    for (TAstaClientDataSet *set : {adsMaster, adsTowCalls}) {
        set->ParamByName(QStringLiteral("start_date"))->SetValue(start);
        set->ParamByName(QStringLiteral("end_date"))->SetValue(end);
    }
    adsTowCalls->ParamByName(QStringLiteral("pool_id"))->SetValue(Key);
    try {
        adsMaster->Open();
        // The vehicle may have dropped out of the range or been changed since; the list then
        // starts at its first row.
        if (current.isValid() && !adsMaster->Locate(QStringLiteral("id"), current))
            adsMaster->First();
        // Called outright so that the details fit the current row whether or not Locate moved it.
        readVehicleDetails();
        // Inside the same try: when the vehicles cannot be read, the tow calls stay closed too.
        RefreshTowCalls();
    } catch (const std::exception &e) {
        Interaction().Error(this, QStringLiteral("Error"), QString::fromUtf8(e.what()));
    }
}

// Reads the tow calls alone, with the dates and pool id set by the last Refresh. Dates changed in
// the edits since then do not count until the next Refresh.
void TfrmQuickBooks::RefreshTowCalls()
{
    const QVariant current = adsTowCalls->Active() && !adsTowCalls->IsEmpty() ? adsTowCalls->FieldByName(QStringLiteral("id"))->Value()
                                                                              : QVariant();
    adsTowCalls->Close();
    if (TdmMain *dm = DataModule())
        adsTowCalls->SetConnection(dm->DataConnection());
    adsTowCalls->Open();
    if (current.isValid() && !adsTowCalls->Locate(QStringLiteral("id"), current))
        adsTowCalls->First();
    readTowCallDetails();
}

void TfrmQuickBooks::readVehicleDetails()
{
    readDetails(adsMaster, {adsCharges, adsPayments});
}

void TfrmQuickBooks::readTowCallDetails()
{
    readDetails(adsTowCalls, {adsTowCallCharges, adsTowCallPayments});
}

// Reads the details of the list's current row. Each detail statement names its parameter id, which
// lets one method serve both pages.
void TfrmQuickBooks::readDetails(TAstaClientDataSet *list, std::initializer_list<TAstaClientDataSet *> details)
{
    // 0 stands for no current row, when the list is closed or empty.
    const qint64 id = list->Active() && !list->IsEmpty() ? qbInteger(list, "id") : 0;
    for (TAstaClientDataSet *set : details) {
        set->Close();
        if (TdmMain *dm = DataModule())
            set->SetConnection(dm->DataConnection());
        set->ParamByName(QStringLiteral("id"))->SetValue(id);
        // Without a row the details stay closed, and currentInvoice takes a closed dataset as
        // having no lines or payments.
        if (id > 0)
            set->Open();
    }
}

// Runs whenever a list opens or closes, a setting is typed, or a run starts or ends, and works
// everything out anew from the current state.
void TfrmQuickBooks::updateActions()
{
    const bool vehicles = adsMaster->Active() && !adsMaster->IsEmpty();
    actEditCar->setEnabled(vehicles);
    actEditTowCall->setEnabled(adsTowCalls->Active() && !adsTowCalls->IsEmpty());
    // A setting of blanks counts as empty, because RunImport uses the trimmed text.
    const bool ready = vehicles && !edOdbcDatabase->text().trimmed().isEmpty() && !edMoneyAccount->text().trimmed().isEmpty();
    // m_running keeps the import from being started again during a run. Hiding the button also
    // disables the action, so the import cannot be reached another way.
    actRunImport->setEnabled(!m_running && ready && btnRunImport->isVisibleTo(this));
    btnRunImport->setEnabled(actRunImport->isEnabled());
}

QString TfrmQuickBooks::Status() const
{
    return lblStatus->text();
}

void TfrmQuickBooks::setStatus(const QString &status)
{
    lblStatus->setText(status);
    // Painted at once, because the import does not return to the event loop between two messages
    // and an ordinary update would wait.
    lblStatus->repaint();
}

// Waits between two rows in an event loop of its own, so timers and painting go on while keys and
// clicks are held back until later. A RowPauseMs of 0 or less means no wait; at 200, fifty rows
// take ten seconds longer.
void TfrmQuickBooks::pause()
{
    if (RowPauseMs <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(RowPauseMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Builds the invoice of the list's current row. The detail datasets must already belong to that
// row; nothing here reads them again.
TQbInvoice TfrmQuickBooks::currentInvoice(bool towCall) const
{
    const TAstaClientDataSet *list = towCall ? adsTowCalls : adsMaster;
    const TAstaClientDataSet *lines = towCall ? adsTowCallCharges : adsCharges;
    const TAstaClientDataSet *payments = towCall ? adsTowCallPayments : adsPayments;
    TQbInvoice invoice;
    invoice.customer = qbText(list, "customer_name");
    // The statements have already replaced a blank number: stock number 1042 gives "ST1042", and
    // item 7 of tow call 31 gives "TC7@31". The next run finds the invoice by this number, so the
    // pattern must not change.
    invoice.number = qbText(list, "invoice_num");
    // The values go in with a single arg call, so a percent sign in a model or colour is not taken
    // for another placeholder.
    const QString vehicle = QStringLiteral(": %1 %2 %3 %4, VIN: %5")
                                .arg(qbText(list, "year"), qbText(list, "make"), qbText(list, "model"), qbText(list, "color"), qbText(list, "vin"));
    if (towCall) {
        const QString call = QString::number(qbInteger(list, "tow_call_id"));
        invoice.lineMemo = QStringLiteral("For TowCall #") + call + vehicle;
        invoice.paymentMemo = QStringLiteral("For Tow Call #") + call + vehicle;
    } else {
        invoice.lineMemo = QStringLiteral("For Stock #") + QString::number(qbInteger(list, "ctrl_num")) + vehicle;
        invoice.paymentMemo = invoice.lineMemo;
    }
    if (lines->Active()) {
        // Cells are read by row number, which leaves the current row of the detail dataset, and so
        // the grid, where it is.
        for (int row = 0; row < lines->RecordCount(); ++row) {
            const auto cell = [lines, row](const char *field) { return lines->CellValue(row, lines->FieldByName(QLatin1String(field))->Index()); };
            // An amount that cannot be turned into Money becomes a default Money() and does not
            // stop the invoice.
            invoice.lines << TQbInvoice::Line{TField::ValueText(cell("qb_account")), TField::ValueText(cell("qb_comment")),
                                              Money::fromVariant(cell("amount")).value_or(Money())};
        }
    }
    if (payments->Active()) {
        // Vehicle payments arrive with the sign kQbPaymentsSql gave them, so outgoing ones are
        // negative here.
        for (int row = 0; row < payments->RecordCount(); ++row) {
            const auto cell = [payments, row](const char *field) {
                return payments->CellValue(row, payments->FieldByName(QLatin1String(field))->Index());
            };
            invoice.payments << TQbInvoice::Payment{TField::ValueText(cell("payment_type")), TField::ValueText(cell("doc_number")),
                                                    Money::fromVariant(cell("amount")).value_or(Money())};
        }
    }
    return invoice;
}

// Sends the rows of one list and adds a pair of detail id and invoice id to writeBack for each one
// sent in full. The id is always that of a pl_tow_call_details row, which the vehicle statement
// calls tow_call_id and the tow-call statement calls id.
void TfrmQuickBooks::sendList(TQbExchange &exchange, bool towCall, QList<QPair<qint64, QString>> &writeBack)
{
    TAstaClientDataSet *list = towCall ? adsTowCalls : adsMaster;
    // The list is closed when its last reading failed; there is nothing to send then.
    if (!list->Active())
        return;
    const int count = list->RecordCount();
    int n = 0;
    // Starts at the top whichever row the user had selected.
    list->First();
    while (!list->Eof()) {
        ++n;
        // Gives for example "Importing 3 of 12: Stock #1042". Skipped rows count in both numbers.
        // The exchange gets the same text along with the invoice.
        const QString prefix = towCall ? QStringLiteral("Importing %1 of %2: Tow Call #%3").arg(n).arg(count).arg(qbInteger(list, "tow_call_id"))
                                       : QStringLiteral("Importing %1 of %2: Stock #%3").arg(n).arg(count).arg(qbInteger(list, "ctrl_num"));
        setStatus(prefix);
        // The row already has a stored invoice id, so QuickBooks is not asked about it.
        if (qbInteger(list, "in_qb") == 1) {
            setStatus(prefix + QStringLiteral(" skipping"));
        } else {
            // The invoice is built now, while the details belong to this row; after Next they are
            // those of the following one.
            const TQbExchange::Result sent = exchange.Send(currentInvoice(towCall), prefix);
            if (!sent.skipped)
                ++LastRun.invoices;
            // Only an invoice whose lines and payments all went is marked sent; the others go
            // again on the next run, which finds the invoice by its number and sends what is missing.
            if (sent.complete && !sent.id.isEmpty())
                writeBack << qMakePair(qbInteger(list, towCall ? "id" : "tow_call_id"), sent.id);
        }
        // Also reads the next row's charges and payments, through afterScroll.
        list->Next();
        // With no pause set, no events are handled during the loop, so the moved row has to be
        // painted directly.
        repaint();
        pause();
    }
}

// Runs the whole import: saves the settings, asks, connects, sends the ticked lists, disconnects,
// stores the ids and reads the lists again. The totals of the run stay in LastRun.
void TfrmQuickBooks::RunImport()
{
    // Checked here as well, since the method can be called without going through the action.
    if (m_running || !actRunImport->isEnabled())
        return;
    TdmMain *dm = DataModule();
    if (!dm)
        return;
    // Optional so that the cursor can be given back early, before the connection error is shown.
    // The other ways out leave it to the destructor.
    std::optional<QbWaitCursor> wait;
    wait.emplace();
    const QString dataSource = edOdbcDatabase->text().trimmed();
    const QString moneyAccount = edMoneyAccount->text().trimmed();
    // Saved before the question, so the settings are kept even when the answer is no.
    dm->SetUserSetting(kQbDataSourceSetting, dataSource);
    dm->SetUserSetting(kQbMoneyAccountSetting, moneyAccount);
    if (!Interaction().AskYesNo(this, QStringLiteral("Confirm"),
                                QStringLiteral("Are You Sure You Want To Run QuickBooks Import?")))
        return;
    m_running = true;
    LastRun = TRunTotals();
    // Locks the dates, lists and check boxes, so the choices made at the start hold for the whole
    // run.
    pnlClient->setEnabled(false);
    updateActions();
    // Undoes the locking. m_running is cleared first because updateActions looks at it.
    const auto finish = [this] {
        m_running = false;
        pnlClient->setEnabled(true);
        updateActions();
    };
    setStatus(QStringLiteral("Connecting to QuickBooks \"%1\"...").arg(dataSource));

    TQbExchange exchange;
    exchange.LastInsertIdSql = LastInsertIdSql;
    exchange.MoneyAccount = moneyAccount;
    // Taken once, so a run that passes midnight uses the same day throughout.
    exchange.Day = QDate::currentDate();
    exchange.OnStatus = [this](const QString &status) { setStatus(status); };
    // Errors are shown one by one only when the user ticked Show Errors.
    exchange.OnError = [this](const QString &error) {
        if (chkShowErrors->isChecked())
            Interaction().Error(this, QStringLiteral("Error"), QStringLiteral("QuickBooks Error:\r\n") + error);
    };
    if (!exchange.Connect(dataSource)) {
        // The window usable again and the cursor back before the message.
        finish();
        wait.reset();
        setStatus(QString());
        Interaction().Error(this, QStringLiteral("Error"), QStringLiteral("QuickBooks Connection Error:\r\n") + exchange.Error());
        return;
    }
    // Filled by both lists and stored only after the connection to QuickBooks is closed.
    QList<QPair<qint64, QString>> writeBack;
    if (chkInventory->isChecked()) {
        setStatus(QStringLiteral("Looping through Zelto Invoices to Import..."));
        // Brings the page forward whose rows are about to be sent, so the user can follow them.
        pgcInvoices->setCurrentWidget(tshInventory);
        sendList(exchange, false, writeBack);
    }
    if (chkTowCalls->isChecked()) {
        setStatus(QStringLiteral("Looping through Cleared Tow Call Details to Import..."));
        pgcInvoices->setCurrentWidget(tshTowCalls);
        sendList(exchange, true, writeBack);
    }
    setStatus(QStringLiteral("Disconnecting for QuickBooks..."));
    exchange.Disconnect();

    setStatus(QStringLiteral("Updating Inventory/Tow Call Invoices with QB Invoice IDs..."));
    // Each id is stored by its own statement, and a failure is noted without stopping the others.
    for (const auto &[detail, invoiceId] : std::as_const(writeBack)) {
        ParamList params;
        params.add(QStringLiteral("qb_invoice_id"), invoiceId);
        params.add(QStringLiteral("id"), detail);
        if (dm->ExecSQL(QStringLiteral("update pl_tow_call_details set qb_invoice_id = :qb_invoice_id where id = :id"), params))
            ++LastRun.writtenBack;
        else
            LastRun.writeBackErrors << QStringLiteral("%1 (invoice %2): %3").arg(detail).arg(invoiceId, dm->LastSQLError());
    }
    setStatus(QString());
    // Shows the newly stored ids as Done. Refresh goes back to the vehicle the run ended on, hence
    // the move to the top after it.
    Refresh();
    if (adsMaster->Active())
        adsMaster->First();
    pgcInvoices->setCurrentWidget(tshInventory);
    // The window is released only after the lists are read again, and before any message about ids
    // that could not be stored.
    finish();
    // The invoices are in QuickBooks; a later run finds them by their numbers and only writes
    // the ids back, so nothing is sent twice.
    if (!LastRun.writeBackErrors.isEmpty())
        Interaction().Error(
            this, QStringLiteral("Error"),
            QStringLiteral(
                "The QuickBooks invoice ids of these tow call details could not be stored; the next run stores them:\r\n") +
                LastRun.writeBackErrors.join(QStringLiteral("\r\n")));
}
