/*
 * Windows over a pool's vendor payment processes: a master grid of runs with two optional detail
 * lists, vehicles and checks, plus an undo window and a check-printing window derived from it.
 * When the master opens or scrolls, followProcess sends both lists through openDetail, which
 * closes them and reopens those whose box is ticked with the current process id. Opening or
 * closing a list recounts the footers, and a list's scroll leads to the virtual UpdateActions,
 * where the derived windows enable their own actions. The derived constructors run after the base
 * one, so they replace its query and columns and then refresh filters and action states
 * themselves. Undoing goes through one stored procedure call followed by a full re-read.
 */
#include "accounting/paymentprocesses.h"

#include "contracts/printing.h"
#include "contracts/accounting.h"
#include "contracts/inventory.h"
#include "frame/history/loghistory.h"
#include "frame/tabs/seam.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/gridfooter.h"
#include "frame/controls/slidepanel.h"
#include "frame/controls/dbnavigator.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "common/zexception.h"
#include "frame/bases/gridpopup.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A process's vehicles: proceeds as the run counts them, but with the vehicle's advance
// prepaids only (incoming counted positive, outgoing negative).
const QString kCarsSql = QStringLiteral(
    "select I.id, I.ctrl_num, I.sale_date, I.auction_id, I.bid_paid, I.adv_vendor_payment_id, "
    "concat_ws(' ', I.year, I.make, I.model) as vehicle, VC.name as vendor_name, "
    "cast(nvl(O.company_name, O.name) as varchar) as payee, PL.short_name, "
    "nvl(I.bid_paid, 0) + case when nvl(VC.paid_sale_amount, 0) = 0 then PP.total - CH.total else 0 end as proceeds "
    "from pl_inventory I "
    "left join pl_orgbox O on O.id = I.filing_id left join pl_company VC on VC.id = O.company_id "
    "left join pl_pool PL on PL.id = I.pool_id "
    "cross join lateral (select coalesce(sum(C.amount), 0) as total from pl_inventory_charges C "
    "where C.inventory_id = I.id) CH "
    "cross join lateral (select coalesce(sum(case when nvl(P.incoming, 0) > 0 then P.amount else -P.amount end), 0) as total "
    "from pl_vendor_payment P where P.inventory_id = I.id and P.type = 2) PP "
    "where I.adv_vendor_payment_id = :adv_vendor_payment_id "
    "order by VC.name, 9, 11, I.ctrl_num");

// A process's checks: its run payments grouped by check, each part of the address the vendor
// company's or else its office's; only checks that pay something.
const QString kChecksSql = QStringLiteral(
    "select VC.name as vendor_name, "
    "nvl(VC.city, O.city) || ', ' || nvl(VC.state, O.state) || ' ' || nvl(VC.zip, O.zip) as vendor_csz, "
    "cast(nvl(O.company_name, O.name) as varchar) as payee, nvl(VC.address, O.address1) as address, "
    "nvl(VC.city, O.city) || ', ' || nvl(VC.state, O.state) || ' ' || nvl(VC.zip, O.zip) as csz, "
    "P.the_date, P.num, 'Paid for: ' || pl_get_ctrl_nums_for_check(I.adv_vendor_payment_id, P.num) as description, "
    "sum(case when nvl(P.incoming, 0) = 0 then P.amount else -P.amount end) as amount "
    "from pl_vendor_payment P join pl_inventory I on I.id = P.inventory_id "
    "left join pl_orgbox O on O.id = I.filing_id left join pl_company VC on VC.id = O.company_id "
    "where I.adv_vendor_payment_id = :adv_vendor_payment_id and P.type in (1, 3) and P.manually_entered is null "
    "group by 1, 2, 3, 4, 5, 6, 7, 8 "
    "having sum(case when nvl(P.incoming, 0) = 0 then P.amount else -P.amount end) > 0 "
    "order by 1, 3, 7, 9");

// The names must match the aliases in kCarsSql. The query also selects id, which has no column
// here because currentCar reads it to open a vehicle. Its "order by VC.name, 9, 11" counts select
// positions, now payee and proceeds, so a field inserted ahead of them changes the sort without an
// error.
const QList<TListColumn> kCarColumns = {
    {QStringLiteral("vendor_name"), QStringLiteral("Vendor Name"), 28}, {QStringLiteral("payee"), QStringLiteral("Payee"), 32},
    {QStringLiteral("sale_date"), QStringLiteral("Sale Date"), 20},     {QStringLiteral("vehicle"), QStringLiteral("Vehicle"), 30},
    {QStringLiteral("short_name"), QStringLiteral("Yard"), 12},        {QStringLiteral("ctrl_num"), QStringLiteral("Stock #"), 8},
    {QStringLiteral("proceeds"), QStringLiteral("Proceeds/LOS"), 12}};
// The query groups by positions 1 to 8 and sorts by 1, 3, 7 and 9, so its select order matters
// too. Check 1201 with payments of 900 out and 100 back in shows 800; a check whose payments net
// to zero or less is dropped by the having clause.
const QList<TListColumn> kCheckColumns = {
    {QStringLiteral("vendor_name"), QStringLiteral("Vendor Name"), 28}, {QStringLiteral("payee"), QStringLiteral("Payee"), 32},
    {QStringLiteral("description"), QStringLiteral("Description"), 36}, {QStringLiteral("the_date"), QStringLiteral("Check Date"), 12},
    {QStringLiteral("num"), QStringLiteral("Check #"), 9},             {QStringLiteral("amount"), QStringLiteral("Check Amount"), 12}};

// The processes' columns: the common ones, then the kind flags each window shows. The process's
// own number is the "Payment Id" its checks and report carry.
QList<TListColumn> processColumns(const QStringList &kinds)
{
    // These come from the query in SetKindCondition: username and fullname from the joined user
    // row, the others from the process row itself.
    QList<TListColumn> columns = {{QStringLiteral("id"), QStringLiteral("Payment Id"), 9},
                                  {QStringLiteral("user_id"), QStringLiteral("User Id"), 7},
                                  {QStringLiteral("username"), QStringLiteral("Login Name"), 12},
                                  {QStringLiteral("fullname"), QStringLiteral("User Name"), 18},
                                  {QStringLiteral("the_date"), QStringLiteral("Start Date"), 22},
                                  {QStringLiteral("undo_date"), QStringLiteral("Undo Date"), 22}};
    // Keyed by the flag's field name. A kind missing here would get an empty title, so a new flag
    // needs an entry too, unless it is shown through SetProcessColumns, which brings its own
    // titles.
    static const QHash<QString, QString> titles = {{QStringLiteral("regular"), QStringLiteral("Regular")},
                                                   {QStringLiteral("dpv"), QStringLiteral("DPV")},
                                                   {QStringLiteral("advance"), QStringLiteral("Advanced")},
                                                   {QStringLiteral("complex"), QStringLiteral("Complex")}};
    for (const QString &kind : kinds)
        columns.append({kind, titles.value(kind), 9});
    return columns;
}

// The locale is fixed to English so that counts are grouped alike on all machines: 1234 reads
// "1,234".
QString countText(int count)
{
    return QLocale(QLocale::English).toString(count);
}

// The sum of a money column and the number of rows.
std::pair<Money, int> columnSum(const TAstaClientDataSet *data, const char *field)
{
    // A closed list gives zero and 0 rows, the same pair as an open empty one; countFooters asks
    // Active() again to tell them apart.
    Money total;
    if (!data->Active())
        return {total, 0};
    // An unknown field name leaves the sum at zero, while the row count is still returned.
    const TField *column = data->FindField(QLatin1String(field));
    // Cells are read by row and column number, so the current record stays where it is. A value
    // that cannot be read as money adds nothing but its row still counts: 100.00, an unreadable
    // value and 250.50 give 350.50 over 3 rows.
    for (int row = 0; column && row < data->RecordCount(); ++row)
        total += Money::fromVariant(data->CellValue(row, column->Index())).value_or(Money());
    return {total, data->RecordCount()};
}

} // namespace

// Builds the common window and leaves it usable as it stands; derived constructors then override
// parts of it. Virtual calls made while this runs stop at this class, because the derived part
// does not exist yet.
TfrmAdvVendorPayments::TfrmAdvVendorPayments(QWidget *parent, TdmMain *dataModule)
    : TfrmEditGrid(parent, dataModule)
    , adsCars(Named("adsCars", new TAstaClientDataSet(this)))
    , adsChecks(Named("adsChecks", new TAstaClientDataSet(this)))
    , chkShowCars(Named("chkShowCars", new QCheckBox(QStringLiteral("Show Vehicles"), this)))
    , chkShowChecks(Named("chkShowChecks", new QCheckBox(QStringLiteral("Show Checks"), this)))
    , navCars(Named("navCars", new TDBNavigator(this)))
    , navChecks(Named("navChecks", new TDBNavigator(this)))
    , GridCars(Named("GridCars", new TDBGrid(this)))
    , GridChecks(Named("GridChecks", new TDBGrid(this)))
    , grdCarsFooter(Named("grdCarsFooter", new TGridFooter(GridCars, this)))
    , grdChecksFooter(Named("grdChecksFooter", new TGridFooter(GridChecks, this)))
    , popCars(Named("popCars", new QMenu(this)))
{
    setObjectName(QStringLiteral("frmAdvVendorPayments"));
    setWindowTitle(QStringLiteral("Advance Vendor Payments"));
    resize(1240, 760);
    // A read-only list whose navigator moves and refreshes: it neither inserts nor deletes.
    pnlEdit->hide();
    Grid->SetEditable(false);
    nbInsert->setVisible(false);
    nbDelete->setVisible(false);
    btnPrintGrid->hide();
    btnOk->hide();
    // An empty condition lists the pool's processes of all kinds; the derived windows call this
    // again with their own.
    SetKindCondition(QString());
    SetColumns(processColumns({QStringLiteral("regular"), QStringLiteral("dpv"), QStringLiteral("advance"), QStringLiteral("complex")}));
    Grid->SetCheckBoxFields({QStringLiteral("regular"), QStringLiteral("dpv"), QStringLiteral("advance"), QStringLiteral("complex")});

    // The last two entries name the summed column and the column that carries the count. For
    // proceeds, take a bid of 5000, prepaids of 200 in and 50 out, and charges of 300: 5000 + 150
    // - 300 = 4850. If the vendor company has a non-zero paid_sale_amount, the prepaids and
    // charges are left out and the result is 5000.
    m_cars = {kCarsSql, kCarColumns, "proceeds", "ctrl_num"};
    m_checks = {kChecksSql, kCheckColumns, "amount", "num"};
    adsCars->SetSQL(m_cars.sql);
    adsChecks->SetSQL(m_checks.sql);
    // The window can be built without a data module; the lists then have no connection set here.
    if (dataModule) {
        adsCars->SetConnection(dataModule->DataConnection());
        adsChecks->SetConnection(dataModule->DataConnection());
    }
    // Groups one detail list's parts so that both can be wired by the same loop. The list member
    // points at m_cars or m_checks instead of copying it, so definitions assigned later by
    // SetDetailLists are the ones used at the next open.
    struct TDetail
    {
        TAstaClientDataSet *data;
        TDBGrid *grid;
        TDBNavigator *navigator;
        const TDetailList *list;
    };
    // The TDetail objects live as long as this loop, which is why the handlers below capture
    // detail by value; a reference would dangle once the constructor moves on.
    for (const TDetail &detail : {TDetail{adsCars, GridCars, navCars, &m_cars}, TDetail{adsChecks, GridChecks, navChecks, &m_checks}}) {
        detail.grid->SetDataSet(detail.data);
        detail.grid->SetEditable(false);
        detail.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        detail.navigator->SetDataSet(detail.data);
        for (QAction *edit : {detail.navigator->nbInsert, detail.navigator->nbDelete, detail.navigator->nbPost, detail.navigator->nbCancel})
            edit->setVisible(false);
        // The detail's refresh reads the processes again, back on the current one.
        detail.navigator->RefreshStep = [this] { RereadAll(); };
        // Columns and formats are applied at each open, when the fields can be looked up. The
        // money field is found with FindField and tested, so a list without it still opens.
        connect(detail.data, &TAstaClientDataSet::afterOpen, this, [this, detail] {
            ApplyListColumns(detail.data, detail.grid, detail.list->columns);
            if (TField *amount = detail.data->FindField(QLatin1String(detail.list->money)))
                amount->DisplayFormat = QStringLiteral("#,##0.00");
            // A check number is text in the table but reads as a number.
            if (TField *number = detail.data == adsChecks ? detail.data->FindField(QStringLiteral("num")) : nullptr)
                number->Alignment = Qt::AlignRight;
            countFooters();
        });
        // Closing must recount as well, otherwise the footer would go on showing the sum of the
        // previous process.
        connect(detail.data, &TAstaClientDataSet::afterClose, this, [this] { countFooters(); });
        connect(detail.data, &TAstaClientDataSet::afterScroll, this, [this] { UpdateActions(); });
    }

    // Layout: the processes, then the vehicles and the checks, each under its box and navigator.
    const auto detailPanel = [this](QCheckBox *box, TDBNavigator *navigator, TDBGrid *grid, TGridFooter *footer) {
        auto *panel = new QWidget(this);
        auto *column = new QVBoxLayout(panel);
        column->setContentsMargins(4, 2, 4, 2);
        auto *bar = new QHBoxLayout;
        bar->addWidget(box);
        bar->addWidget(navigator);
        bar->addStretch();
        column->addLayout(bar);
        column->addWidget(grid, 1);
        column->addWidget(footer);
        return panel;
    };
    // The grid already sits in the centre panel's layout, so it is taken out before the splitter
    // adopts it, and the splitter then takes the first place. The cast relies on that panel having
    // a vertical box layout.
    auto *splitter = Named("splDetails", new QSplitter(Qt::Vertical, pnlCenter));
    auto *center = static_cast<QVBoxLayout *>(pnlCenter->layout());
    center->removeWidget(Grid);
    splitter->addWidget(Grid);
    splitter->addWidget(detailPanel(chkShowCars, navCars, GridCars, grdCarsFooter));
    splitter->addWidget(detailPanel(chkShowChecks, navChecks, GridChecks, grdChecksFooter));
    // Starting heights from top to bottom for processes, vehicles and checks; QSplitter shares out
    // the real height in these proportions.
    splitter->setSizes({220, 260, 200});
    center->insertWidget(0, splitter, 1);

    connect(chkShowCars, &QCheckBox::toggled, this, [this](bool on) { openDetail(adsCars, on); });
    connect(chkShowChecks, &QCheckBox::toggled, this, [this](bool on) { openDetail(adsChecks, on); });
    // Both signals are needed: scrolling covers a move to another process, opening covers a fresh
    // result set whose first row may not be announced as a move.
    connect(adsMaster, &TAstaClientDataSet::afterScroll, this, &TfrmAdvVendorPayments::followProcess);
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmAdvVendorPayments::followProcess);

    // The vehicle list's popup.
    const auto action = [this](const char *name, const QString &caption) { return Named(name, new QAction(caption, this)); };
    actPrintFinalInvoice = action("actPrintFinalInvoice", QStringLiteral("Print Final Vendor Invoice..."));
    actEditCar = action("actEditCar", QStringLiteral("Edit Vehicle..."));
    actEditCharges = action("actEditCharges", QStringLiteral("Edit Charges..."));
    actEditChecks = action("actEditChecks", QStringLiteral("Edit Checks..."));
    actChangeHistory = action("actChangeHistory", QStringLiteral("Change History..."));
    popCars->addActions({actPrintFinalInvoice, actEditCar, actEditCharges, actEditChecks, actChangeHistory});
    AttachGridPopup(GridCars, popCars);
    // Tests the vehicle when triggered, because the list may have closed or emptied since the menu
    // was built; the ctrl_num used in the title comes from that same current row.
    connect(actPrintFinalInvoice, &QAction::triggered, this, [this] {
        if (currentCar() > 0)
            TSeam<TPrintingContract>::Get().FinalInvoice(
                currentCar(), QStringLiteral("Final Invoice %1").arg(adsCars->FieldByName(QStringLiteral("ctrl_num"))->AsInteger()), 0,
                QString());
    });
    using TVehicleDoor = std::function<void(TdmMain &, qint64)>;
    // Pairs each action with the call it makes. The calls receive the data module and the vehicle
    // id as arguments, so the checks on both are written once, in the loop below.
    const QList<std::pair<QAction *, TVehicleDoor>> opens = {
        {actEditCar, [this](TdmMain &dm, qint64 car) { TSeam<TInventoryContract>::Get().EditCar({dm, this}, car, 0); }},
        {actEditCharges,
         [this](TdmMain &dm, qint64 car) {
             TSeam<TAccountingContract>::Get().Charges({dm, this}, car);
         }},
        {actEditChecks,
         [this](TdmMain &dm, qint64 car) {
             TSeam<TAccountingContract>::Get().Payments({dm, this}, car);
         }},
        {actChangeHistory, [this](TdmMain &dm, qint64 car) { TfrmLogHistory(this, &dm).Execute(car, false); }}};
    // The door is copied into the handler, since this list is gone when the constructor ends. The
    // vehicle id is read at trigger time and so follows the selection.
    for (const auto &open : opens) {
        connect(open.first, &QAction::triggered, this, [this, door = open.second] {
            if (currentCar() > 0 && DataModule())
                door(*DataModule(), currentCar());
        });
    }

    // Gives this class's own filters. A derived window with more of them has to call this again
    // from its constructor, as TfrmChecksPrinting does.
    ReloadFilters();
    countFooters();
}

// The condition is wrapped in parentheses because "and" binds tighter than "or". For "x > 0 or y >
// 0" the query becomes "a.pool_id = :id and (x > 0 or y > 0)"; without them, rows matching y would
// come from other pools too. The text goes into the SQL as it is, so it must be fixed code and not
// user input.
void TfrmAdvVendorPayments::SetKindCondition(const QString &condition)
{
    // The login's user list may not hold every user who ran a process: the process still shows.
    adsMaster->SetSQL(QStringLiteral("select a.*, b.username, b.fullname from pl_adv_vendor_payment a "
                                     "left join app_users b on b.id = a.user_id where a.pool_id = :id%1 "
                                     "order by a.the_date desc, a.id desc")
                          .arg(condition.isEmpty() ? QString() : QStringLiteral(" and (") + condition + u')'));
}

// Both lists are closed first, while m_cars and m_checks still hold the old names, so the footers
// are blanked under the columns that were filled. The new lists stay closed until openDetail runs.
// The structs and carIdField hold bare char pointers, so pass string literals or text that
// outlives the window.
void TfrmAdvVendorPayments::SetDetailLists(const TDetailList &cars, const TDetailList &checks, const char *carIdField)
{
    adsCars->Close();
    adsChecks->Close();
    m_cars = cars;
    m_checks = checks;
    m_carId = carIdField;
    adsCars->SetSQL(m_cars.sql);
    adsChecks->SetSQL(m_checks.sql);
}

// Starts from the common columns alone and adds the caller's flags with the caller's titles, so
// kinds unknown to processColumns can be shown. The same names become the check box fields, which
// keeps the two lists in step.
void TfrmAdvVendorPayments::SetProcessColumns(const QList<std::pair<QString, QString>> &flags)
{
    QList<TListColumn> columns = processColumns({});
    QStringList names;
    for (const auto &[name, title] : flags) {
        columns.append({name, title, 12});
        names << name;
    }
    SetColumns(columns);
    Grid->SetCheckBoxFields(names);
}

// An empty undo date is what "active" means here, the same rule CurrentInForce applies to a single
// row.
void TfrmAdvVendorPayments::AddFilters()
{
    TfrmEditGrid::AddFilters();
    AddFilter(QStringLiteral("Active"), QStringLiteral("UNDO_DATE="));
    AddFilter(QStringLiteral("Not Active"), QStringLiteral("UNDO_DATE<>"));
}

int TfrmAdvVendorPayments::Execute(int poolId)
{
    return TfrmEditGrid::Execute(poolId);
}

// Unticking a box that was ticked fires toggled, which closes its list through openDetail. This
// comes before the base handler, so the window appears with the lists already closed.
void TfrmAdvVendorPayments::showEvent(QShowEvent *event)
{
    // Both lists start closed; the processes have the focus.
    chkShowCars->setChecked(false);
    chkShowChecks->setChecked(false);
    TfrmEditGrid::showEvent(event);
    Grid->setFocus();
    UpdateActions();
}

// Returns 0 for a closed or empty list, so callers test for > 0 and never read a field without a
// row behind it.
qint64 TfrmAdvVendorPayments::CurrentProcess() const
{
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return 0;
    return adsMaster->FieldByName(QStringLiteral("id"))->AsInteger();
}

// The process test comes first and short-circuits, so undo_date is not read when there is no row.
bool TfrmAdvVendorPayments::CurrentInForce() const
{
    return CurrentProcess() > 0 && adsMaster->FieldByName(QStringLiteral("undo_date"))->IsNull();
}

// The kind is the name of a flag field on the process row and must exist in the query. The flag
// has to be exactly 1, as in the kind filters of the check-printing window.
bool TfrmAdvVendorPayments::CurrentIs(const char *kind) const
{
    return CurrentProcess() > 0 && adsMaster->FieldByName(QLatin1String(kind))->AsInteger() == 1;
}

// Reads the id through m_carId, because SetDetailLists may supply a query whose vehicle id has
// another field name. Returns 0 when the list is closed or empty, which disables the vehicle
// actions.
qint64 TfrmAdvVendorPayments::currentCar() const
{
    if (!adsCars->Active() || adsCars->IsEmpty())
        return 0;
    return adsCars->FieldByName(QLatin1String(m_carId))->AsInteger();
}

// Closing comes first in all cases: it drops the former process's rows and lets the parameter take
// a new value before the query runs. With the box unticked, or with no current process, the list
// simply stays closed.
void TfrmAdvVendorPayments::openDetail(TAstaClientDataSet *detail, bool shown)
{
    detail->Close();
    if (shown && CurrentProcess() > 0) {
        detail->ParamByName(QStringLiteral("adv_vendor_payment_id"))->SetValue(CurrentProcess());
        // The error is handled here because this mostly runs from signal handlers, and Qt does not
        // support exceptions passing through its signal delivery.
        try {
            detail->Open();
        } catch (const ZException &error) {
            Interaction().Error(this, QStringLiteral("Error"), error.message());
        }
    }
    // Needed even when nothing opened, since a closed list has to disable the actions that work on
    // its rows.
    UpdateActions();
}

// An unticked list runs no query, so moving through the processes costs one query per ticked box.
void TfrmAdvVendorPayments::followProcess()
{
    openDetail(adsCars, chkShowCars->isChecked());
    openDetail(adsChecks, chkShowChecks->isChecked());
}

// The bookmark must be saved before the refresh replaces the rows and restored after it, or the
// window would lose the user's place.
void TfrmAdvVendorPayments::RereadAll()
{
    try {
        SaveBookmark();
        RefreshDataSet(adsMaster);
        RestoreBookmark();
    } catch (const ZException &error) {
        Interaction().Error(this, QStringLiteral("Error"), error.message());
    }
    // Stands outside the try block, so the shown lists are read again even if the process refresh
    // failed.
    followProcess();
}

// Recomputes both lists whichever one changed. The flag makes a nested call return at once, should
// setting a footer lead back here.
void TfrmAdvVendorPayments::countFooters()
{
    if (m_counting)
        return;
    m_counting = true;
    // The public totals are set before the footers are written, so CarsTotal and the other three
    // fields hold the figures on display. For a closed list they are zero.
    std::tie(CarsTotal, CarsCount) = columnSum(adsCars, m_cars.money);
    std::tie(ChecksTotal, ChecksCount) = columnSum(adsChecks, m_checks.money);
    // The sum under its column, the count under the stock or check number; a closed list shows none.
    const auto foot = [](TGridFooter *footer, const TAstaClientDataSet *data, const TDetailList &list, const Money &total, int count) {
        // An open list without rows shows a zero sum and "0", whereas a closed one shows blanks.
        const bool open = data->Active();
        footer->SetText(QLatin1String(list.money), open ? total.format() : QString());
        footer->SetText(QLatin1String(list.count), open ? countText(count) : QString());
    };
    foot(grdCarsFooter, adsCars, m_cars, CarsTotal, CarsCount);
    foot(grdChecksFooter, adsChecks, m_checks, ChecksTotal, ChecksCount);
    m_counting = false;
}

// Overrides call this first and then set their own actions. It is reached from openDetail, the
// lists' scrolling and showEvent, so it must cope with closed lists.
void TfrmAdvVendorPayments::UpdateActions()
{
    const bool car = currentCar() > 0;
    for (QAction *act : {actPrintFinalInvoice, actEditCar, actEditCharges, actEditChecks, actChangeHistory})
        act->setEnabled(car);
}

// ---- Undo ----------------------------------------------------------------------------------

TfrmUndoAdvVendorPayment::TfrmUndoAdvVendorPayment(QWidget *parent, TdmMain *dataModule)
    : TfrmAdvVendorPayments(parent, dataModule)
    , btnUndo(NamedButton(pnlTop, "btnUndo", QStringLiteral("Undo Payment Results"),
                          QStringLiteral("Undo the results of the current advance payment process")))
    , actUndo(Named("actUndo", new QAction(QStringLiteral("Undo Payment Results"), this)))
{
    setObjectName(QStringLiteral("frmUndoAdvVendorPayment"));
    setWindowTitle(QStringLiteral("Undo Advance Vendor Payments Results"));
    // Replaces the unrestricted query set by the base constructor, leaving processes with a
    // positive advance flag.
    SetKindCondition(QStringLiteral("nvl(a.advance, 0) > 0"));
    // The base constructor has already made both flags check box fields, so the columns alone are
    // set here.
    SetColumns(processColumns({QStringLiteral("advance"), QStringLiteral("complex")}));
    static_cast<QHBoxLayout *>(pnlTop->layout())->insertWidget(1, btnUndo);
    connect(btnUndo, &QPushButton::clicked, actUndo, &QAction::trigger);
    // The button takes its enabled state from the action, so UpdateActions deals with the action
    // alone. The link has to exist before the UpdateActions call below, which disables both while
    // there is no current process.
    connect(actUndo, &QAction::changed, btnUndo, [this] { btnUndo->setEnabled(actUndo->isEnabled()); });
    connect(actUndo, &QAction::triggered, this, [this] { UndoPaymentResults(); });
    UpdateActions();
}

void TfrmUndoAdvVendorPayment::UpdateActions()
{
    TfrmAdvVendorPayments::UpdateActions();
    // Both tests fail without a current process, so an enabled action also guarantees a process id
    // above 0.
    actUndo->setEnabled(CurrentIs("advance") && CurrentInForce());
}

// Checks the action's state again because this method is public and can be called without the
// button. The data module is tested here since UndoOnServer dereferences it.
bool TfrmUndoAdvVendorPayment::UndoPaymentResults()
{
    if (!actUndo->isEnabled() || !DataModule())
        return false;
    const qint64 process = CurrentProcess();
    if (!Interaction().AskYesNo(
            this, QStringLiteral("Confirmation"),
            QStringLiteral("Do You Really Want To Undo THE RESULTS Of Advance Payment Process (ID: %1)?").arg(process)))
        return false;
    // No kind is passed, so the call carries the process id and the result parameter but no IKIND.
    return UndoOnServer(QStringLiteral("PKG_PL_COMPLEX_PAYMENT.UNDO_ADVANCE_PAYMENT"));
}

// Needs a data module and a current process, which the caller must have checked. A refusal in
// ORESULT and the text of an exception end up in the same variable, and an empty text counts as
// success.
bool TfrmAdvVendorPayments::UndoOnServer(const QString &procedure, const QString &kind)
{
    // One server call, one transaction: the run is undone whole, or nothing changes.
    TAstaClientDataSet undo(nullptr, DataModule()->DataConnection());
    undo.setObjectName(QStringLiteral("adsUndoPaymentProcess"));
    undo.SetStoredProcName(procedure);
    // IKIND is added when a kind is given and otherwise left out altogether, so procedures without
    // that parameter can use the same path.
    if (!kind.isEmpty())
        undo.AddParam(QStringLiteral("IKIND"), ParamDirection::Input, ParamType::String)->SetValue(kind);
    undo.AddParam(QStringLiteral("IPROCESS_ID"), ParamDirection::Input, ParamType::Integer)->SetValue(CurrentProcess());
    undo.AddParam(QStringLiteral("ORESULT"), ParamDirection::Output, ParamType::String);
    QString why;
    try {
        undo.ExecProc();
        why = undo.ParamByName(QStringLiteral("ORESULT"))->AsString();
    } catch (const ZException &error) {
        why = error.message();
    }
    // Comes before the error box and runs after failures too, so the grid behind the message
    // already shows the state held by the server.
    RereadAll();
    if (!why.isEmpty()) {
        Interaction().Error(this, QStringLiteral("Error"),
                            QStringLiteral("A problem was encountered during this action: \r\n") + why);
        return false;
    }
    return true;
}

// ---- Check printing ------------------------------------------------------------------------

TfrmChecksPrinting::TfrmChecksPrinting(QWidget *parent, TdmMain *dataModule)
    : TfrmAdvVendorPayments(parent, dataModule)
    , btnPrintChecks(NamedButton(pnlTop, "btnPrintChecks", QStringLiteral("Print Checks..."),
                                 QStringLiteral("Print all checks of the current payment process")))
    , popChecks(Named("popChecks", new QMenu(this)))
{
    setObjectName(QStringLiteral("frmChecksPrinting"));
    setWindowTitle(QStringLiteral("Check Printing"));
    // Several alternatives joined by "or"; SetKindCondition's parentheses keep them within the
    // pool.
    SetKindCondition(QStringLiteral("nvl(a.advance, 0) > 0 or nvl(a.regular, 0) > 0 or nvl(a.dpv, 0) > 0 or nvl(a.complex, 0) > 0"));
    const auto action = [this](const char *name, const QString &caption) { return Named(name, new QAction(caption, this)); };
    actPrintChecks = action("actPrintChecks", QStringLiteral("Print Checks..."));
    actPreviewCheck = action("actPreviewCheck", QStringLiteral("Preview Check..."));
    actPrintCheck = action("actPrintCheck", QStringLiteral("Print Check..."));
    actRememberStockNumbers = action("actRememberStockNumbers", QStringLiteral("Remember All Stock #s"));
    // Extends the vehicle menu inherited from the base window, after its five entries.
    popCars->addSeparator();
    popCars->addAction(actRememberStockNumbers);
    popChecks->addActions({actPreviewCheck, actPrintCheck});
    AttachGridPopup(GridChecks, popChecks);
    static_cast<QHBoxLayout *>(pnlTop->layout())->insertWidget(1, btnPrintChecks);
    connect(btnPrintChecks, &QPushButton::clicked, actPrintChecks, &QAction::trigger);
    connect(actPrintChecks, &QAction::changed, btnPrintChecks, [this] { btnPrintChecks->setEnabled(actPrintChecks->isEnabled()); });
    // The base constructor hid this button; here it comes back as a plain way out of the window.
    btnOk->setText(QStringLiteral("Close"));
    btnOk->show();
    // Drops all existing receivers of the click, so that closing does not also run whatever the
    // button was connected to before; reject then becomes its sole effect.
    disconnect(btnOk, &QPushButton::clicked, nullptr, nullptr);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::reject);

    // The process id is taken before the question, so the number the user confirms is the one
    // printed. Where a single check would pass its number, this call passes " NIL ".
    connect(actPrintChecks, &QAction::triggered, this, [this] {
        const qint64 process = CurrentProcess();
        if (actPrintChecks->isEnabled() &&
            Interaction().AskYesNo(
                this, QStringLiteral("Confirmation"),
                QStringLiteral("Do You Really Want To PRINT CHECKS for Payment Process (ID: %1)?").arg(process)))
            TSeam<TPrintingContract>::Get().AdvanceRunChecks(process, QStringLiteral(" NIL "), 1);
    });
    // The number is the mode handed to the printing call: 0 for the preview and 1 for the print,
    // the latter also used for the whole process above.
    const QList<std::pair<QAction *, int>> singles = {{actPreviewCheck, 0}, {actPrintCheck, 1}};
    for (const auto &single : singles) {
        // Action and mode are copied into the handler, because the list is local to the
        // constructor. The check number is read when triggered and passed as text.
        connect(single.first, &QAction::triggered, this, [this, act = single.first, mode = single.second] {
            if (act->isEnabled())
                TSeam<TPrintingContract>::Get().AdvanceRunChecks(CurrentProcess(),
                                                                 adsChecks->FieldByName(QStringLiteral("num"))->AsString(), mode);
        });
    }
    connect(actRememberStockNumbers, &QAction::triggered, this, [this] {
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(StockNumbersText());
    });
    // Repeated after the base constructor's call, which could not reach this class's AddFilters.
    ReloadFilters();
    UpdateActions();
}

// Adds to the base window's choices, so Active and Not Active remain available.
void TfrmChecksPrinting::AddFilters()
{
    TfrmAdvVendorPayments::AddFilters();
    AddFilter(QStringLiteral("Regular Payments"), QStringLiteral("REGULAR=1"));
    AddFilter(QStringLiteral("DPV Payments"), QStringLiteral("DPV=1"));
    AddFilter(QStringLiteral("Advance Payments"), QStringLiteral("ADVANCE=1"));
}

// Goes by row number and leaves the current vehicle selected. Rows 1041 and 1042 give "1041", CR
// LF, "1042", CR LF; a closed list gives an empty text.
QString TfrmChecksPrinting::StockNumbersText() const
{
    QString text;
    if (!adsCars->Active())
        return text;
    const int column = adsCars->FieldByName(QStringLiteral("ctrl_num"))->Index();
    for (int row = 0; row < adsCars->RecordCount(); ++row)
        text += TField::ValueText(adsCars->CellValue(row, column)) + QStringLiteral("\r\n");
    return text;
}

// Printing the whole process needs one that is in force. The two single-check actions need a row
// in the check list, so they stay disabled until Show Checks is ticked, and copying stock numbers
// needs the vehicle list open.
void TfrmChecksPrinting::UpdateActions()
{
    TfrmAdvVendorPayments::UpdateActions();
    actPrintChecks->setEnabled(CurrentInForce());
    const bool check = adsChecks->Active() && !adsChecks->IsEmpty();
    actPreviewCheck->setEnabled(check);
    actPrintCheck->setEnabled(check);
    actRememberStockNumbers->setEnabled(adsCars->Active());
}
