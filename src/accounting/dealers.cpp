/*
 * Shows a pool's dealers in two grid windows, one for paying them or taking their payment, the
 * other for the checks and receipts already made. Both run a server query through the inherited
 * adsMaster dataset, and its open, close and scroll signals drive updateActions, so buttons and
 * menu follow the current row. The slots check that state again, then hand payment and printing to
 * the accounting and printing contracts, or delete receipts with a server routine, and read the
 * affected rows again. The checks window also shares one payment date among its instances, which
 * must be bound to the query before the list is opened.
 */
#include "accounting/dealers.h"
#include "frame/bases/keptgrideditor.h"

#include "accounting/gridselection.h"
#include "common/zexception.h"
#include "contracts/accounting.h"
#include "frame/bases/listonly.h"
#include "frame/bases/listprompts.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/gridfooter.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/datasetmodel.h"
#include "frame/datamodule/dmmain.h"
#include "frame/datamodule/rowreread.h"
#include "frame/mainwindow/mainbase.h"
#include "frame/ucl/formatvalue.h"
#include "frame/tabs/frameregistry.h"
#include "frame/tabs/seam.h"
#include "frame/bases/gridpopup.h"
#include "contracts/printing.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Put in front of the server's answer when a receipt delete is refused, for a single delete as for
// a selection.
const QString kDealerProblem = QStringLiteral("A problem was encountered during this action: ");

// The money columns of the dealers' status, in the order of the grid and the footer.
const char *const kDealerMoney[] = {"vendor_proceeds", "vendor_ar_charges", "vendor_ar_payments",
                                    "buyer_dues",      "buyer_ar_charges",  "buyer_ar_payments"};

// Groups thousands the English way whatever the system locale is: 1234 gives "1,234".
QString dealerCountText(int count)
{
    return QLocale(QLocale::English).toString(count);
}

// A button that runs the action and follows its enabling, put before the last item of the
// bottom row (its OK).
QPushButton *dealerButton(QWidget *panel, QAction *action)
{
    // The button's name comes from the action's by swapping the three-letter prefix:
    // "actVendorPayment" gives "btnVendorPayment". An action passed here must already have its
    // object name.
    auto *button = NamedButton(panel, qPrintable(QStringLiteral("btn") + action->objectName().mid(3)), action->text());
    // The cast is not checked at run time, so the panel must have a horizontal box layout.
    auto *row = static_cast<QHBoxLayout *>(panel->layout());
    // Inserting at count - 1 keeps the last item last and the new buttons in the order of the
    // calls: with two items the first button lands at index 1, the next at index 2.
    row->insertWidget(row->count() - 1, button);
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // QAction reports any property change with this one signal, so the enabled state is read
    // afresh. The button is the context object, which ends the connection when the button is
    // deleted.
    QObject::connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    // The signal tells of later changes only, so the state at creation is copied by hand.
    button->setEnabled(action->isEnabled());
    return button;
}

// The owner becomes the Qt parent and deletes the action with itself. The name needs its "act"
// prefix, as dealerButton cuts three letters off it.
QAction *dealerAction(QObject *owner, const char *name, const QString &caption)
{
    return Named(name, new QAction(caption, owner));
}

} // namespace

// ---- Advanced Dealer Payment ---------------------------------------------------------------

TfrmAdvancedDealerPayment::TfrmAdvancedDealerPayment(QWidget *parent, TdmMain *dataModule)
    : TfrmEditGrid(parent, dataModule)
    , popGrid(Named("popGrid", new QMenu(this)))
    , actVendorPayment(dealerAction(this, "actVendorPayment", QStringLiteral("Vendor Payment")))
    , actBuyerPayment(dealerAction(this, "actBuyerPayment", QStringLiteral("Buyer Payment")))
    , actRefreshCurrent(dealerAction(this, "actRefreshCurrent", QStringLiteral("Refresh Current Record")))
{
    setObjectName(QStringLiteral("frmAdvancedDealerPayment"));
    setWindowTitle(QStringLiteral("Advanced Dealer Payment"));
    resize(1240, 560);
    setMinimumSize(900, 400);
    // The id at the end of the order settles ties, so dealers with the same code and name keep
    // their places when the list is read again.
    adsMaster->SetSQL(QStringLiteral("select * from v_pl_status_dealers where pool_id = :id order by pool_id, code, name, id"));
    adsMaster->ParamByName(QStringLiteral("id"))->SetDataType(ParamType::Integer);
    SetColumns({{QStringLiteral("code"), QStringLiteral("Dealer #"), 8},
                {QStringLiteral("name"), QStringLiteral("Dealer Name"), 30},
                {QStringLiteral("is_vendor"), QStringLiteral("Seller"), 6},
                {QStringLiteral("is_buyer"), QStringLiteral("Buyer"), 6},
                {QStringLiteral("vendor_proceeds"), QStringLiteral("Seller Proceed"), 13},
                {QStringLiteral("vendor_ar_charges"), QStringLiteral("Seller A/R Charge"), 13},
                {QStringLiteral("vendor_ar_payments"), QStringLiteral("Seller A/R Prepaid"), 13},
                {QStringLiteral("buyer_dues"), QStringLiteral("Buyer Due"), 13},
                {QStringLiteral("buyer_ar_charges"), QStringLiteral("Buyer A/R Charge"), 13},
                {QStringLiteral("buyer_ar_payments"), QStringLiteral("Buyer A/R Prepaid"), 13}});
    for (const char *field : kDealerMoney)
        adsMaster->SetDisplayFormat({QLatin1String(field)}, QStringLiteral("$#,##0.00"));
    Grid->SetCheckBoxFields({QStringLiteral("is_vendor"), QStringLiteral("is_buyer")});
    ShowListOnly(this);

    actRefreshCurrent->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F5));
    // With this context Ctrl+F5 works while the focus is in this window or one of its children,
    // and it needs the action added to the window itself, which the next line does.
    actRefreshCurrent->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(actRefreshCurrent);
    popGrid->addActions({actVendorPayment, actBuyerPayment, actRefreshCurrent, actRefreshGrid});
    AttachGridPopup(Grid, popGrid, [this] { updateActions(); });

    // The footer under the grid's columns; the buttons beside OK.
    grdFooter = Named("grdFooter", new TGridFooter(Grid, pnlCenter));
    static_cast<QVBoxLayout *>(pnlCenter->layout())->addWidget(grdFooter);
    // The buttons can be made before the actions get their first real state: each follows its
    // action, and updateActions at the end of the constructor sets them.
    btnVendorPayment = dealerButton(pnlBottom, actVendorPayment);
    btnBuyerPayment = dealerButton(pnlBottom, actBuyerPayment);

    connect(actVendorPayment, &QAction::triggered, this, &TfrmAdvancedDealerPayment::VendorPayment);
    connect(actBuyerPayment, &QAction::triggered, this, &TfrmAdvancedDealerPayment::BuyerPayment);
    connect(actRefreshCurrent, &QAction::triggered, this, &TfrmAdvancedDealerPayment::RefreshCurrent);
    // Connected ahead of updateActions, so on each open the footer is counted first; Qt calls
    // slots in the order they were connected.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmAdvancedDealerPayment::countFooter);
    for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterClose, &TAstaClientDataSet::afterScroll})
        connect(adsMaster, signal, this, &TfrmAdvancedDealerPayment::updateActions);
    updateActions();
}

void TfrmAdvancedDealerPayment::showEvent(QShowEvent *event)
{
    TfrmEditGrid::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window; the user's selection is left alone then.
    if (!event->spontaneous()) {
        Grid->setFocus();
        // This drops the highlight but not the dataset's current record, so the actions still have
        // a dealer to work on.
        Grid->clearSelection();
    }
}

// Gives 0 for a closed or empty dataset, a missing field and a null alike. Callers therefore test
// for > 0 and need no separate check for a missing value.
qint64 TfrmAdvancedDealerPayment::currentNumber(const char *field) const
{
    const TField *f = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QLatin1String(field)) : nullptr;
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// A dealer can be seller and buyer at once, so the two payment actions are decided separately from
// the row's flags. Without a row all three actions are off.
void TfrmAdvancedDealerPayment::updateActions()
{
    const bool row = adsMaster->Active() && !adsMaster->IsEmpty();
    actVendorPayment->setEnabled(row && currentNumber("is_vendor") > 0);
    actBuyerPayment->setEnabled(row && currentNumber("is_buyer") > 0);
    actRefreshCurrent->setEnabled(row);
}

void TfrmAdvancedDealerPayment::countFooter()
{
    // Cleared before the query, so a failed count leaves zero and no sums instead of the figures
    // of an earlier one.
    DealerCount = 0;
    Totals.clear();
    QStringList sums;
    // Each sum is named after its own column, as in "sum(buyer_dues) as buyer_dues", so the same
    // list of names serves to build the query, read the result and fill the footer.
    for (const char *field : kDealerMoney)
        sums << QStringLiteral("sum(%1) as %1").arg(QLatin1String(field));
    const bool done = attempt([this, &sums] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard puts the cursor back on each way out of the block, including an exception from
        // the query and the early return.
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        // A separate dataset on the same connection leaves the rows and the current record of
        // adsMaster untouched.
        TAstaClientDataSet totals(nullptr, adsMaster->Connection());
        totals.SetSQL(QStringLiteral(" select count(1) as total_companies, %1 from v_pl_status_dealers where pool_id=:id")
                          .arg(sums.join(QStringLiteral(", "))));
        totals.ParamByName(QStringLiteral("id"))->SetDataType(ParamType::Integer);
        totals.ParamByName(QStringLiteral("id"))->SetValue(Id);
        totals.Open();
        if (totals.IsEmpty())
            return;
        DealerCount = int(totals.FieldByName(QStringLiteral("total_companies"))->AsInteger());
        for (const char *field : kDealerMoney)
            Totals.insert(QLatin1String(field), totals.FieldByName(QLatin1String(field))->AsMoney());
    });
    // The count under "Dealer #", each sum under its column.
    grdFooter->SetText(QStringLiteral("code"), done ? FormatValue(QStringLiteral(" #,##0"), DealerCount) : QString());
    // After a failed count the cells are blank, so a failure cannot be taken for totals of zero.
    for (const char *field : kDealerMoney)
        grdFooter->SetText(QLatin1String(field), done ? Totals.value(QLatin1String(field)).formatCurrency() : QString());
}

void TfrmAdvancedDealerPayment::VendorPayment()
{
    // This slot is public and can be called without the action, which bypasses its disabled state;
    // the state is therefore worked out again and tested here.
    updateActions();
    const qint64 company = currentNumber("id");
    if (!actVendorPayment->isEnabled() || company <= 0 || !DataModule())
        return;
    TSeam<TAccountingContract>::Get().CompanyAccount({*DataModule(), this}, TAccountingContract::VendorComplexPayment, company, 0,
                                                     0);
    // Repaints at once, because the queries of RefreshCurrent hold up the event loop and would
    // delay the normal repaint.
    repaint();
    RefreshCurrent();
}

// Refuses in two steps before the buyer desk opens: first by the company type already in the row,
// then by asking the server for a bidder. The desk is opened for the bidder's id, not the
// company's.
void TfrmAdvancedDealerPayment::BuyerPayment()
{
    updateActions();
    const qint64 company = currentNumber("id");
    if (!actBuyerPayment->isEnabled() || company <= 0 || !DataModule())
        return;
    // Tested before the bidder query, so a company of this type gets its own message and costs no
    // trip to the server.
    if (currentNumber("company_type_id") == 12) {
        Interaction().Error(this, QStringLiteral("Error"),
                            QStringLiteral("It Is A PUBLIC BUYERS Company! You Cannot Use Buyer Payment Screen Here."));
        return;
    }
    // The company's newest bidder takes the payment; an answer that is not a number counts 0.
    bool ok = false;
    qint64 bidder = 0;
    // An aggregate without grouping returns one row even when nothing matches, with a null
    // maximum. So IsEmpty does not detect a company without bidders; the conversion flag and the
    // test for bidder < 1 after the block do.
    attempt([this, company, &ok, &bidder] {
        TAstaClientDataSet query(nullptr, adsMaster->Connection());
        query.SetSQL(QStringLiteral("select max(id) as id from pl_orgbox where company_id = :company and type = 6"));
        query.ParamByName(QStringLiteral("company"))->SetValue(company);
        query.Open();
        if (!query.IsEmpty())
            bidder = query.FieldByName(QStringLiteral("id"))->AsString().toLongLong(&ok);
    });
    if (!ok || bidder < 1) {
        Interaction().Error(this, QStringLiteral("Error"), QStringLiteral("This Company/Dealer Has No Bidders!"));
        return;
    }
    TSeam<TAccountingContract>::Get().BuyerDesk({*DataModule(), this}, bidder);
    repaint();
    RefreshCurrent();
}

// Replaces one row in place, which spares a full re-read and keeps the user's position. Both
// payment slots end here, as the payment may have changed the dealer's figures.
void TfrmAdvancedDealerPayment::RefreshCurrent()
{
    // Both keys are taken from the current row first; an id of 0 means there is no row, and
    // nothing is read.
    const qint64 company = currentNumber("id");
    const qint64 pool = currentNumber("pool_id");
    if (company <= 0)
        return;
    attempt([this, company, pool] {
        TAstaClientDataSet row(nullptr, adsMaster->Connection());
        row.SetSQL(QStringLiteral("select * from v_pl_status_dealers where pool_id = :pool and id = :company"));
        row.ParamByName(QStringLiteral("pool"))->SetValue(pool);
        row.ParamByName(QStringLiteral("company"))->SetValue(company);
        row.Open();
        // If the view no longer returns the dealer, the row shown is left as it was.
        if (row.IsEmpty())
            return;
        ReplaceCurrentRowFrom(*adsMaster, row);
    });
    // The footer holds sums made by the server, so replacing a row does not change it; it has to
    // be counted again.
    countFooter();
    updateActions();
}

// ---- Dealer Checks ---------------------------------------------------------------------------

std::optional<QDate> &TfrmDealerChecks::PaymentDate()
{
    // Set to today on the first call and then shared by all instances until the program ends.
    // Without a value it stands for every day. It is returned by reference, so callers assign
    // through it.
    static std::optional<QDate> date = QDate::currentDate();
    return date;
}

TfrmDealerChecks::TfrmDealerChecks(QWidget *parent, TdmMain *dataModule)
    : TfrmEditGrid(parent, dataModule)
    , dtpPaymentDate(Named("dtpPaymentDate", new QDateEdit(pnlTop)))
    , btnAllDays(Named("btnAllDays", new QToolButton(pnlTop)))
    , popGrid(Named("popGrid", new QMenu(this)))
    , actPreviewCheck(dealerAction(this, "actPreviewCheck", QStringLiteral("Preview Check")))
    , actPrintCheck(dealerAction(this, "actPrintCheck", QStringLiteral("Print Check...")))
    , actPrintSelected(dealerAction(this, "actPrintSelected", QStringLiteral("Print Selected...")))
    , actDeleteCheck(dealerAction(this, "actDeleteCheck", QStringLiteral("Delete Check...")))
    , actDeleteSelected(dealerAction(this, "actDeleteSelected", QStringLiteral("Delete Selected...")))
    , actPrintReceipt(dealerAction(this, "actPrintReceipt", QStringLiteral("Print Receipt")))
    , actFindByCheck(dealerAction(this, "actFindByCheck", QStringLiteral("Find  By Check #...")))
    , actEmailPdfs(dealerAction(this, "actEmailPdfs", QStringLiteral("E-Mail PDF File With All Docs To Vendor...")))
    , lblStatus(Named("lblStatus", new QLabel(pnlBottom)))
{
    setObjectName(QStringLiteral("frmDealerChecks"));
    setWindowTitle(QStringLiteral("Dealer Checks"));
    resize(1240, 600);
    setMinimumSize(960, 420);
    // An empty or null the_date switches the day condition off, which is how every day is listed.
    // Otherwise trunc removes the time of day, so a payment made at 15:30 still matches its date.
    // The text bound must be in the DD-MON-YYYY form that to_date is given. The constant 0 as
    // selected merely supplies a column for the check boxes.
    adsMaster->SetSQL(QStringLiteral(
        "select 0 as selected, D.*, initcap(D.source_code) as source_words from v_pl_dealer_payments D where D.pool_id = :id "
        "and (nullif(cast(:the_date as text), '') is null or trunc(D.the_date) = to_date(cast(:the_date as text), 'DD-MON-YYYY')) "
        "order by D.the_date desc, D.code, D.company_name, D.company_id, D.source_code, D.payment_type_id, D.doc_number"));
    adsMaster->ParamByName(QStringLiteral("id"))->SetDataType(ParamType::Integer);
    // Bound as text and not as a date, since the query tests it for the empty string before
    // converting it.
    adsMaster->ParamByName(QStringLiteral("the_date"))->SetDataType(ParamType::String);
    SetColumns({{QStringLiteral("selected"), QStringLiteral("Select"), 5},
                {QStringLiteral("the_date"), QStringLiteral("Date"), 12},
                {QStringLiteral("code"), QStringLiteral("Dealer #"), 8},
                {QStringLiteral("company_name"), QStringLiteral("Dealer Name"), 28},
                {QStringLiteral("payee"), QStringLiteral("Payee"), 24},
                {QStringLiteral("source_words"), QStringLiteral("Source"), 8},
                {QStringLiteral("payment_type_name"), QStringLiteral("Payment Type"), 12},
                {QStringLiteral("doc_number"), QStringLiteral("Document #"), 12},
                {QStringLiteral("batch_number"), QStringLiteral("Payment Id"), 9},
                {QStringLiteral("amount"), QStringLiteral("Amount"), 12}});
    adsMaster->SetDisplayFormat({QStringLiteral("amount")}, QStringLiteral("#,##0.00"));
    ShowListOnly(this);
    Grid->SetMultiSelect(true);
    // The check box of a row is computed from the grid's selection, not from the selected field,
    // so the two cannot disagree and nothing has to be written to the dataset.
    Grid->Model()->SetRowChecks(QStringLiteral("selected"),
                                [this](int row) { return Grid->selectionModel() && Grid->selectionModel()->isRowSelected(row, {}); });
    // The call to inSelectionOrder is made for m_selectionOrder, its result being dropped here;
    // SelectedRows later passes the same list. The check boxes are told to redraw because their
    // state is computed. A view gets a new selection model when its model is replaced, and this
    // connection would then have to be made again.
    connect(Grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        GridSelection::inSelectionOrder(Grid, m_selectionOrder);
        Grid->Model()->RowChecksChanged();
        updateActions();
    });
    GridSelection::selectAllOnTitleClick(Grid);

    // The payment date: today at first; "All Days" asks before it lists every day.
    dtpPaymentDate->setCalendarPopup(true);
    dtpPaymentDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    // The minimum date doubles as the mark for every day: QDateEdit shows the special value text
    // while its date equals the minimum, so 01/01/1900 appears as "All Days" and cannot be chosen
    // as a real day.
    dtpPaymentDate->setMinimumDate(QDate(1900, 1, 1));
    dtpPaymentDate->setSpecialValueText(QStringLiteral("All Days"));
    dtpPaymentDate->setToolTip(QStringLiteral("To show this date payments..."));
    btnAllDays->setText(QStringLiteral("All Days"));
    btnAllDays->setToolTip(QStringLiteral("Show the payments of every day"));
    auto *top = static_cast<QHBoxLayout *>(pnlTop->layout());
    top->insertWidget(top->count() - 1, new QLabel(QStringLiteral("Payment Date"), pnlTop));
    top->insertWidget(top->count() - 1, dtpPaymentDate);
    top->insertWidget(top->count() - 1, btnAllDays);
    {
        const QSignalBlocker quiet(dtpPaymentDate);
        dtpPaymentDate->setDate(PaymentDate().value_or(dtpPaymentDate->minimumDate()));
    }
    // Binds the shared date, or an empty text for every day, so the query has its day before
    // anything opens it.
    adsMaster->ParamByName(QStringLiteral("the_date"))->SetValue(PaymentDate() ? FilterDateText(*PaymentDate()) : QString());
    connect(btnAllDays, &QToolButton::clicked, this, [this] { ShowDay(std::nullopt); });
    // The minimum date is passed over because it is the mark for every day; that choice goes
    // through the button, which brings the question with it.
    connect(dtpPaymentDate, &QDateEdit::userDateChanged, this, [this](const QDate &date) {
        if (date != dtpPaymentDate->minimumDate())
            ShowDay(date);
    });

    btnPreviewCheck = dealerButton(pnlBottom, actPreviewCheck);
    btnPrintCheck = dealerButton(pnlBottom, actPrintCheck);
    btnPrintSelected = dealerButton(pnlBottom, actPrintSelected);
    btnDeleteCheck = dealerButton(pnlBottom, actDeleteCheck);
    btnDeleteSelected = dealerButton(pnlBottom, actDeleteSelected);
    btnPrintReceipt = dealerButton(pnlBottom, actPrintReceipt);
    btnFindByCheck = dealerButton(pnlBottom, actFindByCheck);
    btnOk->setText(QStringLiteral("Exit"));
    // First in the row with a stretch of 1, the label takes the spare width and keeps the buttons
    // to the right.
    static_cast<QHBoxLayout *>(pnlBottom->layout())->insertWidget(0, lblStatus, 1);

    popGrid->addActions({actPreviewCheck, actPrintCheck, actPrintSelected, actDeleteCheck, actDeleteSelected, actPrintReceipt,
                         actFindByCheck, actEmailPdfs, actRefreshGrid});
    AttachGridPopup(Grid, popGrid, [this] { updateActions(); });

    Mailer.Owner = this;
    // The mailer's progress texts go to the same status label as the print and delete runs. The
    // callback captures this window, and the mailer is a member of it.
    Mailer.Status = [this](const QString &text) { say(text); };
    BindProgramMailer(Mailer, dataModule);

    connect(actPreviewCheck, &QAction::triggered, this, &TfrmDealerChecks::PreviewCheck);
    connect(actPrintCheck, &QAction::triggered, this, &TfrmDealerChecks::PrintCheck);
    connect(actPrintSelected, &QAction::triggered, this, &TfrmDealerChecks::PrintSelected);
    connect(actDeleteCheck, &QAction::triggered, this, &TfrmDealerChecks::DeleteCheck);
    connect(actDeleteSelected, &QAction::triggered, this, &TfrmDealerChecks::DeleteSelected);
    connect(actPrintReceipt, &QAction::triggered, this, &TfrmDealerChecks::PrintReceipt);
    connect(actFindByCheck, &QAction::triggered, this, &TfrmDealerChecks::FindByCheck);
    connect(actEmailPdfs, &QAction::triggered, this, &TfrmDealerChecks::EmailPdfs);
    for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterClose, &TAstaClientDataSet::afterScroll})
        connect(adsMaster, signal, this, &TfrmDealerChecks::updateActions);
    // Any virtual call made from here reaches this class's AddFilters; during the base constructor
    // it would still have reached the base version.
    ReloadFilters();
    updateActions();
}

// Adds to the base's filters. Type 2 is a check and 9 a wire; the conditions use the raw
// source_code, not the source_words shown in the grid.
void TfrmDealerChecks::AddFilters()
{
    TfrmEditGrid::AddFilters();
    AddFilter(QStringLiteral("Seller Payments"), QStringLiteral("SOURCE_CODE='VENDOR'"));
    AddFilter(QStringLiteral("Seller Checks"), QStringLiteral("SOURCE_CODE='VENDOR' and PAYMENT_TYPE_ID=2"));
    AddFilter(QStringLiteral("Seller Wires"), QStringLiteral("SOURCE_CODE='VENDOR' and PAYMENT_TYPE_ID=9"));
    AddFilter(QStringLiteral("Buyer Payments"), QStringLiteral("SOURCE_CODE='BUYER'"));
    AddFilter(QStringLiteral("Buyer Checks"), QStringLiteral("SOURCE_CODE='BUYER' and PAYMENT_TYPE_ID=2"));
    AddFilter(QStringLiteral("Buyer Wires"), QStringLiteral("SOURCE_CODE='BUYER' and PAYMENT_TYPE_ID=9"));
}

int TfrmDealerChecks::Execute(int poolId)
{
    // Copied at each run and not once in the constructor, so a window used again takes the
    // session's present value.
    if (DataModule())
        Mailer.FaxSuffix = DataModule()->Session.FaxSuffix;
    return TfrmEditGrid::Execute(poolId);
}

void TfrmDealerChecks::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        // A day is missing here after "All Days" was chosen, even if the question was answered No,
        // so that choice does not carry over to the next show.
        if (!PaymentDate()) {
            // Every first show of a use starts from today when no day was kept.
            PaymentDate() = QDate::currentDate();
        }
        // Without the blocker setDate would emit userDateChanged and ShowDay would read the list
        // again in the middle of showing the window.
        const QSignalBlocker quiet(dtpPaymentDate);
        dtpPaymentDate->setDate(*PaymentDate());
        adsMaster->ParamByName(QStringLiteral("the_date"))->SetValue(FilterDateText(*PaymentDate()));
        lblStatus->clear();
    }
    // Called last, unlike in the payment window, so that the date is already in the editor and the
    // query when the base handler runs.
    TfrmEditGrid::showEvent(event);
}

// The one place where a day chosen by the user reaches the editor, the shared date and the query
// together. It returns false when the user declines to list every day.
bool TfrmDealerChecks::ShowDay(std::optional<QDate> day)
{
    {
        // setDate would otherwise emit userDateChanged, whose handler calls this method again.
        const QSignalBlocker quiet(dtpPaymentDate);
        dtpPaymentDate->setDate(day ? *day : dtpPaymentDate->minimumDate());
    }
    // Stored before the question is asked, so after a No the editor and the shared date both stand
    // at "All Days" although the old rows are still listed.
    PaymentDate() = day;
    if (!day &&
        !Interaction().AskYesNo(this, QStringLiteral("Confirmation"),
                                QStringLiteral("Are You Sure You Want To See ALL Checks of ALL Times?"))) {
        // The rows stay; the next re-read lists every day, as the empty date says.
        adsMaster->ParamByName(QStringLiteral("the_date"))->SetValue(QString());
        return false;
    }
    adsMaster->ParamByName(QStringLiteral("the_date"))->SetValue(day ? FilterDateText(*day) : QString());
    // While the dataset is closed, binding the parameter is enough; the next open uses it.
    if (adsMaster->Active())
        reread();
    return true;
}

void TfrmDealerChecks::reread()
{
    attempt([this] { actRefreshGridExecute(); });
    // The remembered order holds row numbers, which may point at other payments once the list is
    // read again.
    m_selectionOrder.clear();
    updateActions();
}

void TfrmDealerChecks::say(const QString &text)
{
    lblStatus->setText(text);
    // Painted at once, because the print and delete loops do not return to the event loop between
    // rows and the text would otherwise show too late.
    lblStatus->repaint();
}

// Takes a zero-based row and reads its cells directly, so the current record does not move and a
// run over a selection causes no scroll signals. A missing field gives an empty text or 0.
TfrmDealerChecks::TRow TfrmDealerChecks::rowAt(int row) const
{
    const auto cell = [this, row](const char *field) {
        const TField *f = adsMaster->FindField(QLatin1String(field));
        return f ? adsMaster->CellValue(row, f->Index()) : QVariant();
    };
    TRow r;
    // Normalized because it is compared with "VENDOR" exactly: " vendor " becomes "VENDOR".
    r.source = cell("source_code").toString().trimmed().toUpper();
    r.paymentId = cell("payment_id").toLongLong();
    r.receiptId = cell("receipt_id").toLongLong();
    r.paymentType = cell("payment_type_id").toInt();
    r.date = FilterDateText(cell("the_date").toDateTime().date());
    r.docNumber = cell("doc_number").toString();
    return r;
}

std::optional<TfrmDealerChecks::TRow> TfrmDealerChecks::currentRow() const
{
    // RecNo counts from 1 and rowAt from 0, so record 1 is row 0; a RecNo below 1 means there is
    // no current record.
    if (!adsMaster->Active() || adsMaster->IsEmpty() || adsMaster->RecNo() < 1)
        return std::nullopt;
    return rowAt(adsMaster->RecNo() - 1);
}

QList<int> TfrmDealerChecks::SelectedRows()
{
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return {};
    return GridSelection::inSelectionOrder(Grid, m_selectionOrder);
}

void TfrmDealerChecks::updateActions()
{
    const std::optional<TRow> row = currentRow();
    // Needs a current row as well as a selection, so the two selection actions go off when the
    // dataset closes or is empty.
    const bool selected = Grid->selectionModel() && Grid->selectionModel()->hasSelection() && row.has_value();
    // Payment type 2 is a check. Preview and print depend on the current row's type, while Print
    // Selected is on for any selection and sorts out the types in its loop.
    actPreviewCheck->setEnabled(row && row->paymentType == 2);
    actPrintCheck->setEnabled(row && row->paymentType == 2);
    actPrintSelected->setEnabled(selected);
    actDeleteCheck->setEnabled(row.has_value());
    actDeleteSelected->setEnabled(selected);
    actPrintReceipt->setEnabled(row.has_value());
    actFindByCheck->setEnabled(true);
    actEmailPdfs->setEnabled(row && row->source == QLatin1String("VENDOR"));
}

// Mode is 0 from the preview and 1 from the two print slots. A source other than "VENDOR" is
// treated as a buyer's. Exceptions are left to the callers, since a single print and a run react
// differently.
void TfrmDealerChecks::printCheck(const TRow &row, int mode)
{
    TPrintingContract &prints = TSeam<TPrintingContract>::Get();
    if (row.source == QLatin1String("VENDOR"))
        prints.VendorReceiptCheck(row.paymentId, row.date, mode);
    else
        prints.BuyerReceiptCheck(row.paymentId, row.date, mode);
}

void TfrmDealerChecks::PreviewCheck()
{
    updateActions();
    const std::optional<TRow> row = currentRow();
    if (!actPreviewCheck->isEnabled() || !row)
        return;
    // Caught here because Qt does not support exceptions passing from a slot through its event
    // loop.
    try {
        printCheck(*row, 0);
    } catch (const std::exception &e) {
        Interaction().Inform(this, windowTitle(), QString::fromUtf8(e.what()));
    }
}

void TfrmDealerChecks::PrintCheck()
{
    updateActions();
    const std::optional<TRow> row = currentRow();
    // The order matters: the question comes up only after the row is known to be a printable
    // check.
    if (!actPrintCheck->isEnabled() || !row ||
        !Interaction().AskYesNo(this, QStringLiteral("Confirmation"),
                                QStringLiteral("Are You Sure You Want To Print Selected Check?")))
        return;
    try {
        printCheck(*row, 1);
    } catch (const std::exception &e) {
        Interaction().Inform(this, windowTitle(), QString::fromUtf8(e.what()));
    }
}

void TfrmDealerChecks::PrintSelected()
{
    LastMessage.clear();
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty() ||
        !Interaction().AskYesNo(this, QStringLiteral("Confirmation"),
                                QStringLiteral("Are You Sure You Want To PRINT %1 Check(s)?").arg(rows.size())))
        return;
    // Only checks print; a wire or cash payment of the selection is passed over. A print that
    // fails stops the run, and the user is told which check it stopped at.
    int printed = 0;
    // Follows the order in which the user selected the rows, not the order of the grid.
    for (const int index : rows) {
        const TRow row = rowAt(index);
        if (row.paymentType != 2)
            continue;
        say(QStringLiteral("Printing Check #%1...").arg(row.docNumber));
        try {
            printCheck(row, 1);
            ++printed;
        } catch (const std::exception &e) {
            // The three texts are filled in by one call, so a percent sign in the error text is
            // not taken for another placeholder. A run of five checks failing at the third reports
            // 2 printed.
            LastMessage = QStringLiteral("Printing stopped at Check #%1 (%2 printed): %3")
                              .arg(row.docNumber, dealerCountText(printed), QString::fromUtf8(e.what()));
            Interaction().Inform(this, windowTitle(), LastMessage);
            break;
        }
    }
    say(QString());
    Grid->clearSelection();
    m_selectionOrder.clear();
}

// Works on the whole receipt and not on one payment of it. An empty answer means success, and a
// result without rows counts as a failure with its own text. Errors from the query are left to the
// caller.
QString TfrmDealerChecks::deleteReceipt(const TRow &row)
{
    const QString routine = row.source == QLatin1String("VENDOR") ? QStringLiteral("delete_vendor_payment_type_2")
                                                                  : QStringLiteral("delete_buyer_payment_type_2");
    TAstaClientDataSet call(nullptr, adsMaster->Connection());
    // A routine name cannot be a bound parameter, so it is put into the text; it is one of the two
    // literals above. The id is bound.
    call.SetSQL(QStringLiteral("select oresult from pkg_pl_complex_payment.%1(cast(:id as integer))").arg(routine));
    call.ParamByName(QStringLiteral("id"))->SetValue(row.receiptId);
    call.Open();
    return call.IsEmpty() ? QStringLiteral("No answer.") : call.FieldByName(QStringLiteral("oresult"))->AsString();
}

void TfrmDealerChecks::DeleteCheck()
{
    LastMessage.clear();
    updateActions();
    const std::optional<TRow> row = currentRow();
    if (!actDeleteCheck->isEnabled() || !row ||
        !Interaction().AskYesNo(this, QStringLiteral("Confirmation"),
                                QStringLiteral("Are You Sure You Want To Delete Selected Check?")))
        return;
    QString answer;
    try {
        answer = deleteReceipt(*row);
    } catch (const ZException &e) {
        answer = e.message();
    }
    if (!answer.isEmpty()) {
        LastMessage = kDealerProblem + answer;
        Interaction().Inform(this, windowTitle(), LastMessage);
    }
    // Read again after a refusal or an error too, so the list shows what the server holds now.
    reread();
}

void TfrmDealerChecks::DeleteSelected()
{
    LastMessage.clear();
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty() ||
        !Interaction().AskYesNo(this, QStringLiteral("Confirmation"),
                                QStringLiteral("Are You Sure You Want To DELETE %1 Check(s)?").arg(rows.size())))
        return;
    // Rows of one receipt go with its first; every payment type is deleted, not only checks. A
    // refusal is shown and the run goes on; an error stops it, saying where, and the list is
    // read again either way so that it shows what is left.
    QList<TRow> chosen;
    // The rows are copied before the first delete, so the run does not depend on the selection or
    // the grid while messages are shown.
    for (const int index : rows)
        chosen << rowAt(index);
    QList<qint64> done;
    int n = 0;
    for (const TRow &row : std::as_const(chosen)) {
        ++n;
        // Rows of receipts 10, 10 and 11 make two calls. The position n still counts the skipped
        // row, so the status goes from "1 of 3" to "3 of 3".
        if (done.contains(row.receiptId))
            continue;
        say(QStringLiteral("Deleting Check #%1 (%2 of %3)...").arg(row.docNumber).arg(n).arg(chosen.size()));
        try {
            const QString answer = deleteReceipt(row);
            // Marked before the answer is looked at, so a refused receipt is not tried again for
            // its other rows and its refusal is shown once.
            done << row.receiptId;
            if (!answer.isEmpty()) {
                LastMessage = kDealerProblem + answer;
                Interaction().Inform(this, windowTitle(), LastMessage);
            }
        } catch (const ZException &e) {
            // The server's text is filled in last, as each further arg call would search it for
            // placeholders as well.
            LastMessage = QStringLiteral("Deleting stopped at Check #%1 (%2 of %3): %4")
                              .arg(row.docNumber)
                              .arg(n)
                              .arg(chosen.size())
                              .arg(e.message());
            Interaction().Inform(this, windowTitle(), LastMessage);
            break;
        }
    }
    say(QString());
    Grid->clearSelection();
    reread();
}

// Open to every payment type, unlike the check actions, because it goes by the receipt's id and
// not by the payment's.
void TfrmDealerChecks::PrintReceipt()
{
    updateActions();
    const std::optional<TRow> row = currentRow();
    if (!actPrintReceipt->isEnabled() || !row)
        return;
    try {
        TPrintingContract &prints = TSeam<TPrintingContract>::Get();
        if (row->source == QLatin1String("VENDOR"))
            prints.SellerReceipt(row->receiptId);
        else
            prints.BuyerReceipt(row->receiptId);
    } catch (const std::exception &e) {
        Interaction().Inform(this, windowTitle(), QString::fromUtf8(e.what()));
    }
}

void TfrmDealerChecks::FindByCheck()
{
    // The number is typed on the filter dialog's value page.
    TFilterAnswer answer;
    // When the dialog gives no answer, nothing is searched and LastMessage stays as it was.
    if (TSeam<TPrintingContract>::Get().AskFilterValue(this, 2, QStringLiteral("Filter Dialog"), QStringLiteral("Check #"), QString(),
                                                 answer))
        FindCheckNumber(answer.Value);
}

// The conversion serves as a check only: the search uses the typed text, so "00123" passes as a
// number but is looked up with its zeros. A result of true means the text was a number, not that a
// row was found.
bool TfrmDealerChecks::FindCheckNumber(const QString &text)
{
    LastMessage.clear();
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    // The value -1 is refused in the same way as text that is no number.
    if (!ok || number == -1) {
        LastMessage = QStringLiteral("Check # entered (%1) is not a number!").arg(text);
        Interaction().Inform(this, windowTitle(), LastMessage);
        return false;
    }
    if (adsMaster->Active() && adsMaster->FindField(QStringLiteral("doc_number")))
        adsMaster->Locate(QStringLiteral("doc_number"), text);
    return true;
}

void TfrmDealerChecks::EmailPdfs()
{
    // Leaves the action on for a seller's row only, so the receipt id passed below is that of a
    // vendor receipt.
    updateActions();
    const std::optional<TRow> row = currentRow();
    if (!actEmailPdfs->isEnabled() || !row || !DataModule())
        return;
    say(QStringLiteral("Looking for Vehicles of this Receipt..."));
    QList<TVehiclePdfMail> vehicles;
    try {
        vehicles = VendorReceiptVehicles(*DataModule(), row->receiptId);
    } catch (const ZException &e) {
        // Cleared before the message opens, so the status does not claim a search that has already
        // ended.
        say(QString());
        Interaction().Inform(this, windowTitle(), e.message());
        return;
    }
    Mailer.Run(vehicles);
    say(QString());
}

// ---- The menu entries ---------------------------------------------------------------------

void RegisterDealerWindows(TFrameRegistry &registry)
{
    // The entries keep a reference to the window and a plain pointer to the data module, so both
    // must live as long as the entries can be clicked.
    registry.AddDataModuleMenus([](TfrmMainBase &window, TdmMain *dataModule) {
        window.AddMenuEntries({{QStringLiteral("mnuAdvancedDealerChecks"), QStringLiteral("actAdvDealerPayment"),
                                QStringLiteral("Advanced Dealer Company Payment..."),
                                QStringLiteral("What the dealers have open as sellers and as buyers, and their payment windows"), {}, {},
                                [&window, dataModule] {
                                    // The pool is read from the session at the click, not when the
                                    // menu is built, so the window opens for the pool in use at
                                    // that moment. Without a data module the click does nothing.
                                    if (dataModule)
                                        KeptGridEditor<TfrmAdvancedDealerPayment>(&window, dataModule).Execute(dataModule->Session.PoolId);
                                }},
                               {QStringLiteral("mnuAdvancedDealerChecks"), QStringLiteral("actDealerCheckPrinting"),
                                QStringLiteral("Dealer Check Printing..."),
                                QStringLiteral("The payments of the dealers' receipts: print their checks and receipts"), {}, {},
                                [&window, dataModule] {
                                    if (dataModule)
                                        KeptGridEditor<TfrmDealerChecks>(&window, dataModule).Execute(dataModule->Session.PoolId);
                                }}});
    });
}
