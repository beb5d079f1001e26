/*
 * Shows the registers of a pool's incoming and outgoing checks and payments through one window
 * class, told apart by its Kind. The kind is turned into a caption, a query and a column list, and
 * the constructor adds only the actions that this register has. Rows live in adsMaster; an action
 * takes the current row or the grid's selection, and those that change checks ask first, call a
 * server function and then read the rows again. Menu entries make each window on first use and run
 * it for the session's pool.
 */
#include "accounting/checkregisters.h"

#include "accounting/companyaccounts.h"
#include "accounting/gridselection.h"
#include "common/zexception.h"
#include "frame/bases/listonly.h"
#include "frame/bases/listprompts.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/mainwindow/mainbase.h"
#include "frame/tabs/frameregistry.h"
#include "frame/ucl/ucl.h"
#include "printing/documents/receipts.h"
#include "frame/bases/gridpopup.h"
#include "contracts/printing.h"
#include "frame/tabs/seam.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

namespace {

using Kind = TfrmCheckRegister::Kind;

// Separates money received from money paid. It decides how registerSql names a company without an
// office and whether the window offers the till print.
bool incoming(Kind kind)
{
    return kind == Kind::Float || kind == Kind::Deposit || kind == Kind::Deposited || kind == Kind::IncomingPayments;
}

// The register's view and the column of its date chooser (empty: none).
struct TRegisterShape
{
    const char *objectName;
    const char *caption;
    const char *view;
    // Its first character is tested to tell a dated register from one without a date, so an
    // undated register needs "" here and not a null pointer. The name also goes into the query as
    // a column.
    const char *dateField;
    const char *dateHint;
};

TRegisterShape shapeOf(Kind kind)
{
    // There is no default case: a kind without a case of its own would end at the empty shape,
    // whose null pointers the callers read. A new kind therefore needs its entry here, in
    // columnsOf and, if rows can be marked, in selects.
    switch (kind) {
    case Kind::Float:
        return {"frmCheckFloat", "Floating Buyer Checks", "v_pl_buyer_check_floated", "", ""};
    case Kind::Deposit:
        return {"frmCheckDeposit", "Checks Need To Be Deposited", "v_pl_in_check_not_deposited", "", ""};
    case Kind::Deposited:
        return {"frmCheckDeposited", "Checks Deposited", "v_pl_in_check_deposited", "deposited_date", "Deposited Date"};
    case Kind::IncomingPayments:
        return {"frmIncomingPayments", "Incoming Payments", "v_pl_in_payment", "the_date", "Payment Date"};
    case Kind::Clear:
        return {"frmCheckClear", "Checks Need To Be Cleared", "v_pl_out_check_not_cleared", "", ""};
    case Kind::Cleared:
        return {"frmCheckCleared", "Checks Cleared", "v_pl_out_check_cleared", "cleared_date", "Cleared Date"};
    case Kind::OutgoingPayments:
        return {"frmOutgoingPayments", "Outgoing Payments", "v_pl_out_payment", "the_date", "Payment Date"};
    // Voiding reads the same view as clearing, since both work on outgoing checks that are not
    // cleared yet; only the columns and actions differ.
    case Kind::Void:
        return {"frmCheckVoid", "Checks Can Be Voided", "v_pl_out_check_not_cleared", "", ""};
    case Kind::Voided:
        return {"frmCheckVoided", "Checks Voided", "v_pl_out_check_voided", "voided_date", "Voided Date"};
    }
    return {};
}

// The rows of one register of the pool ":id", with the name of the company shown as the
// registers name it: the bidder of a buyer company of type 11, a pool group vendor's office,
// else the company.
// Dated registers keep one day (":the_date" as "DD-MON-YYYY") or, without a date, every day.
QString registerSql(Kind kind)
{
    const TRegisterShape shape = shapeOf(kind);
    // In an outgoing register a row without an office falls back to the company's own name. In an
    // incoming register the office name is taken as it is, so it can be empty.
    const QString office = incoming(kind) ? QStringLiteral("O.name") : QStringLiteral("nvl(O.name, C.name)");
    // The floating register holds buyers' checks only, so its view has no side column.
    const QString side = kind == Kind::Float ? QStringLiteral("'BUYER'") : QStringLiteral("A.vendor_or_buyer");
    // The constant column "selected" only gives the "X" column a field to stand on; what it shows
    // comes from the row checks set in the constructor. %1 is the name expression and is used
    // twice, %2 the view and %3 the side.
    QString sql = QStringLiteral(
                      "select 0 as selected, A.*, C.code as company_code, "
                      "case when %3 = 'BUYER' then case when C.company_type_id = 11 then %1 else C.name end "
                      "when %3 = 'VENDOR' then case when C.id in (P.individual_group_id, P.dealer_group_id, "
                      "P.nonauto_group_id) then %1 else C.name end else C.name end as company_name "
                      "from %2 A left join pl_company C on C.id = A.company_id left join pl_orgbox O on O.id = A.orgbox_id "
                      "join pl_pool P on P.id = A.pool_id where A.pool_id = :id")
                      .arg(office, QLatin1String(shape.view), side);
    // The parameter appears twice: when it is null the first test lets every row through,
    // otherwise the second compares whole days, trunc having cut off the time. The casts give the
    // parameter a type even when it carries no value.
    if (*shape.dateField)
        sql += QStringLiteral(" and (cast(:the_date as text) is null or trunc(A.%1) = to_date(cast(:the_date as text), 'DD-MON-YYYY'))")
                   .arg(QLatin1String(shape.dateField));
    return sql + QStringLiteral(" order by A.the_date desc, A.num");
}

QList<TListColumn> columnsOf(Kind kind)
{
    // A check, document or company number takes about a dozen characters: the column's text
    // type would give it the room of a name and push the payer out of view.
    const auto c = [](const char *field, const char *title, int width = 0) {
        return TListColumn{QLatin1String(field), QLatin1String(title), width};
    };
    // Two runs of columns are shared: this one by the deposit, deposited and incoming payment
    // registers, outHead by the clear, cleared, void and voided ones. A change to either shows in
    // all of its registers.
    const QList<TListColumn> inTail = {c("vendor_or_buyer", "Source", 7), c("company_code", "Company #", 10), c("company_name", "Company Name", 30),
                                       c("description", "Notes", 24), c("receipt_id", "Receipt ID"), c("till_number", "Till #"),
                                       c("cars", "#Cars", 5), c("ar_charges", "#A/R", 5)};
    const QList<TListColumn> outHead = {c("the_date", "Date", 22), c("num", "Check #", 12), c("amount", "Amount"), c("vendor_or_buyer", "Source", 7),
                                        c("company_code", "Company #", 10), c("company_name", "Company Name", 30), c("payee", "Payee", 20)};
    switch (kind) {
    case Kind::Float:
        return {c("the_date", "Date", 22), c("num", "Check #", 12), c("amount", "Amount"), c("company_code", "Buyer #", 10),
                c("company_name", "Buyer Name", 30), c("description", "Notes", 24), c("receipt_id", "Receipt ID"),
                c("till_number", "Till #"), c("float_to_date", "Float To Date", 22), c("cars", "# of Cars", 5),
                c("ar_charges", "# of A/R", 5), c("can_be_deposited", "Can Be D.", 5)};
    case Kind::Deposit:
        return QList<TListColumn>{c("selected", "X", 2), c("the_date", "Date", 22), c("num", "Check #", 12), c("amount", "Amount")} + inTail
            + QList<TListColumn>{c("float_to_date", "Float To Date", 22)};
    case Kind::Deposited:
        return QList<TListColumn>{c("selected", "X", 2), c("the_date", "Date", 22), c("num", "Check #", 12), c("amount", "Amount")} + inTail
            + QList<TListColumn>{c("deposited_date", "Deposited", 22)};
    case Kind::IncomingPayments:
        return QList<TListColumn>{c("the_date", "Date", 22), c("payment_type_name", "Type"), c("doc_number", "Doc.#", 12), c("amount", "Amount")}
            + inTail + QList<TListColumn>{c("deposited_date", "Deposited", 22)};
    case Kind::Clear:
        return QList<TListColumn>{c("selected", "X", 2)} + outHead
            + QList<TListColumn>{c("description", "Notes", 24), c("receipt_id", "Receipt ID"), c("batch_number", "Payment ID")};
    case Kind::Cleared:
        return QList<TListColumn>{c("selected", "X", 2)} + outHead
            + QList<TListColumn>{c("description", "Notes", 24), c("receipt_id", "Receipt ID"), c("cleared_date", "Cleared", 22)};
    case Kind::OutgoingPayments:
        return {c("the_date", "Date", 22), c("payment_type_name", "Type"), c("doc_number", "Doc #", 12), c("amount", "Amount"),
                c("vendor_or_buyer", "Source", 7), c("company_code", "Company #", 10), c("company_name", "Company Name", 30),
                c("payee", "Payee", 20), c("receipt_id", "Receipt ID"), c("cleared_date", "Cleared", 22), c("voided_date", "Voided", 22)};
    case Kind::Void:
        return outHead + QList<TListColumn>{c("description", "Notes", 24), c("receipt_id", "Receipt ID"), c("batch_number", "Payment ID")};
    case Kind::Voided:
        return QList<TListColumn>{c("selected", "X", 2)} + outHead
            + QList<TListColumn>{c("description", "Notes", 24), c("voided_date", "Voided", 22)};
    }
    return {};
}

bool selects(Kind kind)
{
    // Has to name the same kinds that get the "selected" column in columnsOf. The others, the void
    // register among them, work on the current row only, and SelectedIds relies on that.
    return kind == Kind::Deposit || kind == Kind::Deposited || kind == Kind::Clear || kind == Kind::Cleared || kind == Kind::Voided;
}

} // namespace

TfrmCheckRegister::TfrmCheckRegister(TdmMain *dataModule, QWidget *parent, Kind kind)
    : TfrmEditGrid(parent, dataModule)
    , m_kind(kind)
{
    const TRegisterShape shape = shapeOf(kind);
    setObjectName(QLatin1String(shape.objectName));
    setWindowTitle(QLatin1String(shape.caption));
    resize(1180, 560);
    setMinimumSize(900, 420);
    adsMaster->SetSQL(registerSql(kind));
    // The pool id arrives later, through Execute; only its type is fixed here.
    adsMaster->ParamByName(QStringLiteral("id"))->SetDataType(ParamType::Integer);
    SetColumns(columnsOf(kind));
    adsMaster->SetDisplayFormat({QStringLiteral("amount")}, QStringLiteral("#,##0.00"));
    // A check number is a number column of the database, not an amount: no decimals.
    adsMaster->SetDisplayFormat({QStringLiteral("num")}, QStringLiteral("0"));
    ShowListOnly(this);
    Grid->SetCheckBoxFields({QStringLiteral("can_be_deposited")});
    ReloadFilters();

    // The menu has to exist before the first addAction call below, which adds entries to it.
    popup = new QMenu(this);
    AttachGridPopup(Grid, popup, [this] { updateActions(); });

    const bool isIncoming = incoming(kind);
    if (kind == Kind::Float) {
        actFloat28Days = addAction("actFloat28Days", QStringLiteral("Float For 28 Days..."), nullptr, true, true);
        connect(actFloat28Days, &QAction::triggered, this, [this] { Float(true); });
        actClearFloating = addAction("actClearFloating", QStringLiteral("Clear Floating..."), nullptr, true, true);
        connect(actClearFloating, &QAction::triggered, this, [this] { Float(false); });
        actARCharges = addAction("actARCharges", QStringLiteral("Buyer A/R Charges..."), &TfrmCheckRegister::openCharges, false, true);
    }
    actPrintReceipt = addAction("actPrintReceipt", QStringLiteral("Print Payment Receipt"), &TfrmCheckRegister::printReceipt, false, true);
    if (isIncoming)
        actPrintTill = addAction("actPrintTill", QStringLiteral("Print Payment Till"), &TfrmCheckRegister::printTill, false, true);
    // Makes a batch action with a button but no menu entry. MarkSelected finds its step from the
    // register's kind, so all four mark actions can share the same call.
    const auto mark = [this](const char *name, const QString &caption) {
        QAction *a = addAction(name, caption, nullptr, true, false);
        connect(a, &QAction::triggered, this, [this] { MarkSelected(); });
        return a;
    };
    if (kind == Kind::Deposit)
        actMarkDeposited = mark("actMarkDeposited", QStringLiteral("Mark Deposited..."));
    if (kind == Kind::Deposited)
        actMarkUndeposited = mark("actMarkUndeposited", QStringLiteral("Mark Undeposited..."));
    if (kind == Kind::Clear)
        actMarkCleared = mark("actMarkCleared", QStringLiteral("Mark Cleared..."));
    if (kind == Kind::Cleared)
        actMarkUncleared = mark("actMarkUncleared", QStringLiteral("Mark Uncleared..."));
    if (kind == Kind::Void) {
        actMarkVoided = addAction("actMarkVoided", QStringLiteral("Void Check..."), nullptr, true, false);
        connect(actMarkVoided, &QAction::triggered, this, [this] { VoidCurrent(); });
    }
    // The query has a :the_date parameter only when the shape names a date column, so the date
    // chooser that fills it is made under the same test.
    if (*shape.dateField) {
        const QString findCaption = kind == Kind::Voided ? QStringLiteral("Find By Check #")
                                  : (kind == Kind::IncomingPayments || kind == Kind::OutgoingPayments) ? QStringLiteral("Find By Doc #...")
                                                                                                       : QStringLiteral("Find By Check #...");
        actFindByCheckNum = addAction("actFindByCheckNum", findCaption, &TfrmCheckRegister::prompt, true, false);
        bindDate();
    }
    popup->addAction(actRefreshGrid);
    if (kind == Kind::Voided) {
        actDeleteVoidedCheck = addAction("actDeleteVoidedCheck", QStringLiteral("Delete Voided Check Record..."), nullptr, false, true);
        connect(actDeleteVoidedCheck, &QAction::triggered, this, [this] { DeleteVoidedCurrent(); });
    }

    if (selects(kind)) {
        Grid->SetMultiSelect(true);
        // "X" shows the row's selection; in the deposit registers its title selects every row
        // when none is selected and clears the selection otherwise.
        Grid->Model()->SetRowChecks(QStringLiteral("selected"),
                                    [this](int row) { return Grid->selectionModel() && Grid->selectionModel()->isRowSelected(row, {}); });
        // The marks in the "X" column are computed from the selection and not stored in the rows,
        // so the model has to be told when the selection changes. The mark actions depend on the
        // selection as well and are set again here.
        connect(Grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
            Grid->Model()->RowChecksChanged();
            updateActions();
        });
        if (kind == Kind::Deposit || kind == Kind::Deposited)
            GridSelection::selectAllOnTitleClick(Grid);
    }
    // Opening, closing and moving to another row can each change what the actions may do. The
    // direct call below sets them for the time before the first opening.
    for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterClose, &TAstaClientDataSet::afterScroll})
        connect(adsMaster, signal, this, &TfrmCheckRegister::updateActions);
    updateActions();
}

// Makes an action and, as asked, a button in the top panel and an entry in the popup menu. When
// run is null the caller connects the action itself, which it does where the call needs an
// argument or gives a result.
QAction *TfrmCheckRegister::addAction(const char *name, const QString &caption, void (TfrmCheckRegister::*run)(), bool button,
                                      bool inPopup)
{
    auto *a = Named(name, new QAction(caption, this));
    if (run)
        connect(a, &QAction::triggered, this, run);
    if (button) {
        // The cast holds only as long as the top panel is laid out by a QHBoxLayout.
        auto *row = static_cast<QHBoxLayout *>(pnlTop->layout());
        // The first three letters are cut off, so the action's name has to start with "act":
        // "actMarkCleared" gives the button "btnMarkCleared".
        auto *b = NamedButton(pnlTop, qPrintable(QStringLiteral("btn") + QLatin1String(name).mid(3)), caption);
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        // The button follows its action's enabled state, so updateActions has to set the action
        // only. A new button starts enabled until its action first changes.
        connect(a, &QAction::changed, b, [b, a] { b->setEnabled(a->isEnabled()); });
        // Inserting before the last layout item keeps the buttons in the order they were made and
        // leaves that item at the end.
        row->insertWidget(row->count() - 1, b);
    }
    if (inPopup)
        popup->addAction(a);
    return a;
}

void TfrmCheckRegister::bindDate()
{
    const TRegisterShape shape = shapeOf(m_kind);
    auto *row = static_cast<QHBoxLayout *>(pnlTop->layout());
    auto *label = new QLabel(QLatin1String(shape.dateHint), pnlTop);
    txtDate = Named("txtDate", new QDateEdit(pnlTop));
    txtDate->setCalendarPopup(true);
    txtDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    // The lowest date stands for "no date". QDateEdit shows the special value text while it is at
    // its minimum, so 01/01/1900 reads as "All Days"; Day and ShowDay rely on the same convention.
    txtDate->setMinimumDate(QDate(1900, 1, 1));
    txtDate->setSpecialValueText(QStringLiteral("All Days"));
    txtDate->setToolTip(QStringLiteral("To show this date payments..."));
    // Set before the signal is connected below, so starting on today's date does not run ShowDay.
    txtDate->setDate(QDate::currentDate());
    btnAllDays = Named("btnAllDays", new QToolButton(pnlTop));
    btnAllDays->setText(QStringLiteral("All Days"));
    btnAllDays->setToolTip(QStringLiteral("Show the checks of every day"));
    row->insertWidget(row->count() - 1, label);
    row->insertWidget(row->count() - 1, txtDate);
    row->insertWidget(row->count() - 1, btnAllDays);
    adsMaster->ParamByName(QStringLiteral("the_date"))->SetDataType(ParamType::String);
    // The parameter has to agree with the date just put into the chooser, or the first reading
    // would show other days than the window says.
    adsMaster->ParamByName(QStringLiteral("the_date"))->SetValue(FilterDateText(QDate::currentDate()));
    connect(btnAllDays, &QToolButton::clicked, this, [this] { ShowDay(std::nullopt); });
    connect(txtDate, &QDateEdit::userDateChanged, this, [this](const QDate &date) {
        // The minimum date means every day and is left to the All Days button, so reaching it in
        // the editor does not bring up the question.
        if (date != txtDate->minimumDate())
            ShowDay(date);
    });
}

// Gives the chosen day, or nothing both for a register without a chooser and for one showing all
// days.
std::optional<QDate> TfrmCheckRegister::Day() const
{
    if (!txtDate || txtDate->date() == txtDate->minimumDate())
        return std::nullopt;
    return txtDate->date();
}

// Shows one day or, without a value, every day after a confirmation. False means that the register
// has no date, the user declined or the reading failed.
bool TfrmCheckRegister::ShowDay(std::optional<QDate> day)
{
    if (!txtDate)
        return false;
    {
        // Setting the date would otherwise emit userDateChanged, whose handler calls this method
        // again and would read the rows twice.
        const QSignalBlocker quiet(txtDate);
        txtDate->setDate(day ? *day : txtDate->minimumDate());
    }
    if (!day && !Interaction().ConfirmYesNo(nullptr, windowTitle(), QStringLiteral("Are You Sure You Want To See ALL Checks of ALL Times?"))) {
        // The rows stay; the next re-read shows every day, as the empty date says.
        adsMaster->ParamByName(QStringLiteral("the_date"))->SetValue(QVariant());
        return false;
    }
    adsMaster->ParamByName(QStringLiteral("the_date"))->SetValue(day ? QVariant(FilterDateText(*day)) : QVariant());
    // A register that is not open yet is not read here; it keeps the parameter for its next
    // opening, and that counts as success.
    if (adsMaster->Active())
        return attempt([this] { actRefreshGridExecute(); });
    return true;
}

void TfrmCheckRegister::AddFilters()
{
    // The floating register gets filters on its float date because its view has no column for
    // buyer or vendor. The payment registers add a set by payment type, and the remaining ones are
    // split by side only.
    TfrmEditGrid::AddFilters();
    switch (m_kind) {
    case Kind::Float:
        AddFilter(QStringLiteral("Not Floated"), QStringLiteral("FLOAT_TO_DATE=''"));
        AddFilter(QStringLiteral("Floated"), QStringLiteral("FLOAT_TO_DATE<>''"));
        break;
    case Kind::IncomingPayments:
    case Kind::OutgoingPayments:
        AddFilter(QStringLiteral("Buyer Payments"), QStringLiteral("VENDOR_OR_BUYER='BUYER'"));
        AddFilter(QStringLiteral("Vendor Payments"), QStringLiteral("VENDOR_OR_BUYER='VENDOR'"));
        addPaymentTypeFilters();
        break;
    default:
        AddFilter(QStringLiteral("Buyer Checks"), QStringLiteral("VENDOR_OR_BUYER='BUYER'"));
        AddFilter(QStringLiteral("Vendor Checks"), QStringLiteral("VENDOR_OR_BUYER='VENDOR'"));
        break;
    }
}

void TfrmCheckRegister::addPaymentTypeFilters()
{
    // Two loops keep the plain types together at the top. The types "Cash" and "Wire" give Cash,
    // Wire, Buyer Cash, Vendor Cash, Buyer Wire and Vendor Wire, 2 + 4 = 6 filters. Until
    // showEvent has read the types the list is empty and nothing is added.
    for (const auto &[name, id] : std::as_const(m_paymentTypes))
        AddFilter(name, QStringLiteral("PAYMENT_TYPE_ID=%1").arg(id));
    for (const auto &[name, id] : std::as_const(m_paymentTypes)) {
        AddFilter(QStringLiteral("Buyer ") + name, QStringLiteral("VENDOR_OR_BUYER='BUYER' and PAYMENT_TYPE_ID=%1").arg(id));
        AddFilter(QStringLiteral("Vendor ") + name, QStringLiteral("VENDOR_OR_BUYER='VENDOR' and PAYMENT_TYPE_ID=%1").arg(id));
    }
}

void TfrmCheckRegister::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. The day and the filters are left alone then, so the user finds the register as it
    // was.
    if (!event->spontaneous()) {
        // The window is kept and shown again, so one left on All Days goes back to today. A single
        // day chosen earlier stays.
        if (txtDate && !Day()) {
            // Blocked so that the new date only prepares the parameter; without this ShowDay would
            // run in the middle of showing the window.
            const QSignalBlocker quiet(txtDate);
            txtDate->setDate(QDate::currentDate());
            adsMaster->ParamByName(QStringLiteral("the_date"))->SetValue(FilterDateText(QDate::currentDate()));
        }
        if ((m_kind == Kind::IncomingPayments || m_kind == Kind::OutgoingPayments) && adsTemp->Connection()) {
            // The type filters follow the payment types as they are now.
            attempt([this] {
                adsTemp->Close();
                adsTemp->ClearParams();
                adsTemp->SetSQL(QStringLiteral("select id, name from pl_payment_type where id not in (6, 7, 11) order by name"));
                adsTemp->Open();
                // Emptied only after the query has opened, so when the reading fails before this
                // point the types read earlier stay for the filters below.
                m_paymentTypes.clear();
                for (int row = 0; row < adsTemp->RecordCount(); ++row)
                    m_paymentTypes.append({adsTemp->CellValue(row, 1).toString(), adsTemp->CellValue(row, 0).toInt()});
                adsTemp->Close();
            });
            // Runs whether or not the types could be read, so the filter list is rebuilt from
            // whatever m_paymentTypes holds now.
            ReloadFilters();
            cmbFilter->setMaxVisibleItems(10);
        }
    }
    TfrmEditGrid::showEvent(event);
}

// This and the next two methods read the current row and give a neutral value when the dataset is
// closed or empty or has no such column: an empty text, 0 or an invalid date. Callers can thus ask
// for a column that only some registers have.
QString TfrmCheckRegister::currentText(const char *field) const
{
    const TField *f = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QLatin1String(field)) : nullptr;
    return f ? f->AsString() : QString();
}

// The 0 for "nothing there" cannot be told from a stored 0. A vehicle's own check can have an id
// of 0 or below, so code that accepts such checks has to test for an empty dataset itself.
qint64 TfrmCheckRegister::currentNumber(const char *field) const
{
    const TField *f = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QLatin1String(field)) : nullptr;
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

QDateTime TfrmCheckRegister::currentDate(const char *field) const
{
    const TField *f = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QLatin1String(field)) : nullptr;
    return f && !f->IsNull() ? f->Value().toDateTime() : QDateTime();
}

bool TfrmCheckRegister::hasSelection() const
{
    return Grid->selectionModel() && Grid->selectionModel()->hasSelection() && adsMaster->Active() && !adsMaster->IsEmpty();
}

// Collects the ids that a batch step works on; the list is empty when the dataset is closed or
// nothing is selected.
QList<qint64> TfrmCheckRegister::SelectedIds() const
{
    QList<qint64> ids;
    const TField *id = adsMaster->Active() ? adsMaster->FindField(QStringLiteral("id")) : nullptr;
    if (!id)
        return ids;
    // Without multiple selection the current row stands for the selection.
    if (!selects(m_kind)) {
        if (!adsMaster->IsEmpty())
            ids << id->AsInteger();
        return ids;
    }
    // Only rows selected over their whole width count. The "X" column uses the same test, so the
    // ids sent are those of the rows shown as marked.
    for (const int row : Grid->SelectedRows())
        if (Grid->selectionModel()->isRowSelected(row, {}))
            ids << adsMaster->CellValue(row, id->Index()).toLongLong();
    return ids;
}

// Sets each action from the current row and the selection. Which actions exist depends on the
// register, and those it lacks are null, hence the tests before each use.
void TfrmCheckRegister::updateActions()
{
    const bool row = adsMaster->Active() && !adsMaster->IsEmpty();
    const QDateTime now = QDateTime::currentDateTime();
    if (actFloat28Days) {
        const QDateTime date = currentDate("the_date");
        // A check can be floated until 30 days after its own date and time, and only while it has
        // no float date: one dated March 1 at 10:00 until March 31 at 10:00. A float date that has
        // already passed still blocks it.
        actFloat28Days->setEnabled(row && date.isValid() && now < date.addDays(30) && !currentDate("float_to_date").isValid());
        const QDateTime floatTo = currentDate("float_to_date");
        // Clearing is offered only while the float date lies ahead; once it has passed there is
        // nothing left to release.
        actClearFloating->setEnabled(row && floatTo.isValid() && now < floatTo);
        actARCharges->setEnabled(row);
    }
    if (actPrintReceipt)
        actPrintReceipt->setEnabled(row && currentNumber("receipt_id") > 0);
    if (actPrintTill)
        actPrintTill->setEnabled(row && currentNumber("till_number") > 0);
    for (QAction *a : {actMarkDeposited, actMarkUndeposited, actMarkCleared, actMarkUncleared})
        if (a)
            a->setEnabled(hasSelection());
    if (actMarkVoided)
        actMarkVoided->setEnabled(row);
    if (actDeleteVoidedCheck)
        actDeleteVoidedCheck->setEnabled(row);
}

// Runs one server step for all the ids in a single call and brings the grid up to date. An empty
// answer means success; any other text is the reason for a refusal, and a database error is
// treated the same way.
bool TfrmCheckRegister::runStep(const char *step, const QList<qint64> &ids)
{
    LastMessage.clear();
    QString refusal;
    try {
        // A dataset of its own, on the register's connection, leaves the open rows and the current
        // position in adsMaster alone.
        TAstaClientDataSet call(nullptr, adsMaster->Connection());
        // mark_register_checks takes a vehicle's own checks (ids 0 and below) of the outgoing
        // registers as well and hands every other step to mark_checks.
        call.SetSQL(QStringLiteral("select oresult from pkg_pl_complex_payment.mark_register_checks(:step, cast(:ids as integer[]))"));
        call.ParamByName(QStringLiteral("step"))->SetValue(QLatin1String(step));
        QStringList texts;
        for (const qint64 id : ids)
            texts << QString::number(id);
        // The ids travel as one array text: 12 and 15 become "{12,15}", which the query casts to
        // integer[].
        call.ParamByName(QStringLiteral("ids"))->SetValue(QString(QLatin1Char('{') + texts.join(QLatin1Char(',')) + QLatin1Char('}')));
        call.Open();
        // An answer without a row must not pass for success, so it gets a text of its own.
        refusal = call.IsEmpty() ? QStringLiteral("No answer.") : call.FieldByName(QStringLiteral("oresult"))->AsString();
    } catch (const ZException &e) {
        refusal = e.message();
    }
    // The server changes all the chosen checks or none: after a success only their rows can
    // have changed here, and a register of a hundred thousand waiting checks need not be read
    // again for a batch of a thousand. After a refusal everything is read again.
    bool reread = refusal.isEmpty();
    if (reread) {
        try {
            // A failure in here does not change the result of the step, which the server has
            // already carried out; it only leads to the full reading below.
            rereadRows(ids);
        } catch (const ZException &) {
            reread = false;
        }
    }
    if (!reread)
        attempt([this] { actRefreshGridExecute(); });
    if (refusal.isEmpty())
        return true;
    refuse(QStringLiteral("A problem was encountered during this action: ") + refusal);
    // LastMessage was cleared at the start, so after a call it is empty on success and holds the
    // refusal otherwise.
    LastMessage = QStringLiteral("A problem was encountered during this action: ") + refusal;
    return false;
}

// Updates the rows of the given ids in place: a row the register's query still returns gets its
// new values, and one it no longer returns is taken out of the grid.
void TfrmCheckRegister::rereadRows(const QList<qint64> &ids)
{
    const TField *idField = adsMaster->Active() ? adsMaster->FindField(QStringLiteral("id")) : nullptr;
    // Thrown for the caller: runStep catches it and reads the whole register instead.
    if (!idField)
        throw EDatabaseError(QStringLiteral("%1: no rows to read again").arg(objectName()));
    // The register's own query (with its day), cut down to the rows the step touched.
    TAstaClientDataSet again(nullptr, adsMaster->Connection());
    // Wrapping the full query keeps its joins and conditions. A check just marked deposited no
    // longer meets those of the deposit register and so does not come back, which is how the loop
    // below learns that it left.
    again.SetSQL(QStringLiteral("select R.* from (%1) R where R.id = any(cast(:touched_ids as integer[]))").arg(adsMaster->ExpandedSQL()));
    // The inner query still contains the register's parameters, so each one is given again with
    // its type and value.
    for (const TParam *param : adsMaster->Params()) {
        TParam *copy = again.ParamByName(param->Name());
        copy->SetDataType(param->DataType());
        copy->SetValue(param->Value());
    }
    QStringList texts;
    for (const qint64 id : ids)
        texts << QString::number(id);
    again.ParamByName(QStringLiteral("touched_ids"))->SetValue(QString(QLatin1Char('{') + texts.join(QLatin1Char(',')) + QLatin1Char('}')));
    again.Open();
    // Keyed by id, so that each displayed row needs one lookup. The values are in column order and
    // fit the register's rows because the outer select returns the same columns.
    QHash<qint64, QVariantList> fresh;
    const int columns = again.FieldCount();
    for (int row = 0; row < again.RecordCount(); ++row) {
        QVariantList values;
        for (int c = 0; c < columns; ++c)
            values << again.CellValue(row, c);
        fresh.insert(again.CellValue(row, again.FieldByName(QStringLiteral("id"))->Index()).toLongLong(), values);
    }
    const QSet<qint64> touched(ids.cbegin(), ids.cend());
    const int idColumn = idField->Index();
    QList<int> gone;
    for (int row = 0; row < adsMaster->RecordCount(); ++row) {
        const qint64 id = adsMaster->CellValue(row, idColumn).toLongLong();
        if (!touched.contains(id))
            continue;
        if (const auto it = fresh.constFind(id); it != fresh.cend()) {
            // CellValue counts rows from 0 and SetRecNo from 1, hence the added one.
            adsMaster->SetRecNo(row + 1);
            adsMaster->ReplaceCurrentRow(*it);
        } else {
            // Only noted here, because removing a row now would shift the rows this loop has still
            // to visit. With rows 2 and 5 gone, the loop below drops record 6 first and then
            // record 3.
            gone << row;
        }
    }
    // From the last row up, so that the rows still to go keep their places.
    for (auto it = gone.crbegin(); it != gone.crend(); ++it) {
        adsMaster->SetRecNo(*it + 1);
        adsMaster->ForgetCurrentRow();
    }
}

// Finds the step and the question from the register's kind, asks, and runs the step for every
// selected check. False covers a register without such a step, an empty selection, a declined
// question and a refusal by the server.
bool TfrmCheckRegister::MarkSelected()
{
    const char *step = nullptr;
    QString question;
    switch (m_kind) {
    case Kind::Deposit:
        step = "deposit";
        question = QStringLiteral("Are You Sure You Want To Mark ALL %1 Selected Check(s) As Deposited?");
        break;
    case Kind::Deposited:
        step = "undeposit";
        question = QStringLiteral("Are You Sure You Want To Mark ALL %1 Selected Check(s) As Undeposited?");
        break;
    case Kind::Clear:
        step = "clear";
        question = QStringLiteral("Are You Sure You Want To Mark ALL %1 Selected Check(s) As Cleared?");
        break;
    case Kind::Cleared:
        step = "unclear";
        question = QStringLiteral("Are You Sure You Want To Mark ALL %1 Selected Check(s) As Uncleared?");
        break;
    default:
        return false;
    }
    // Collected before the question, so the number it names is the number of checks sent.
    const QList<qint64> ids = SelectedIds();
    if (ids.isEmpty() || !Interaction().ConfirmYesNo(nullptr, windowTitle(), question.arg(ids.size())))
        return false;
    const bool done = runStep(step, ids);
    // Rows that left the register move the ones below them up, so a selection left standing could
    // cover other checks.
    if (done)
        Grid->clearSelection();
    return done;
}

// Floats the current check or ends its floating. Only the step's name and the id are sent; the
// length of the float is not among the parameters.
bool TfrmCheckRegister::Float(bool on)
{
    const qint64 id = currentNumber("id");
    // An id of 0 also stands for no current row, and negative ids belong to vehicles' own checks;
    // neither is floated.
    if (id <= 0
        || !Interaction().ConfirmYesNo(nullptr, windowTitle(), on ? QStringLiteral("Are You Sure You Want To Float The Selected Check for 28 days?")
                                           : QStringLiteral("Are You Sure You Want To Clear Floating Of The Selected Check?")))
        return false;
    return runStep(on ? "float" : "unfloat", {id});
}

// Asks twice, with a new reading of the rows in between, and then goes one of three ways: a
// vehicle's own check by its id, or a vendor or buyer payment by its receipt. As in runStep, an
// empty answer means success.
bool TfrmCheckRegister::VoidCurrent()
{
    const qint64 receipt = currentNumber("receipt_id");
    const QString side = currentText("vendor_or_buyer").trimmed().toUpper();
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return false;
    if (!Interaction().ConfirmYesNo(nullptr, windowTitle(), QStringLiteral("Are You Sure You Want To This Check? This no way to RESTORE It Back!")))
        return false;
    attempt([this] { actRefreshGridExecute(); });
    if (!Interaction().ConfirmYesNo(nullptr, windowTitle(), QStringLiteral("Are You Sure You Want To Void the Selected Check?")))
        return false;
    LastMessage.clear();
    QString refusal;
    const qint64 id = currentNumber("id");
    if (id <= 0 && side == QLatin1String("VENDOR")) {
        // A check written from a vehicle's payments: the vendor payment -id, outside any receipt.
        try {
            TAstaClientDataSet call(nullptr, adsMaster->Connection());
            call.SetSQL(QStringLiteral("select oresult from pkg_pl_complex_payment.void_vehicle_check(:id)"));
            // The sign is turned back for the server: a row with the id -45 stands for the vendor
            // payment 45.
            call.ParamByName(QStringLiteral("id"))->SetValue(-id);
            call.Open();
            refusal = call.IsEmpty() ? QStringLiteral("No answer.") : call.FieldByName(QStringLiteral("oresult"))->AsString();
        } catch (const ZException &e) {
            refusal = e.message();
        }
    } else if (receipt <= 0 || (side != QLatin1String("VENDOR") && side != QLatin1String("BUYER"))) {
        // Without a receipt number or a known side none of the server functions applies, so the
        // refusal is made here without a call.
        refusal = QStringLiteral("Only a check paid on a vendor or buyer receipt can be voided.");
    } else {
        try {
            TAstaClientDataSet call(nullptr, adsMaster->Connection());
            call.SetSQL(side == QLatin1String("VENDOR") ? QStringLiteral("select oresult from pkg_pl_complex_payment.void_vendor_payment(:id)")
                                                         : QStringLiteral("select oresult from pkg_pl_complex_payment.void_buyer_payment(:id)"));
            // Both functions get the number of the receipt, not the id of the check's row.
            call.ParamByName(QStringLiteral("id"))->SetValue(receipt);
            call.Open();
            refusal = call.IsEmpty() ? QStringLiteral("No answer.") : call.FieldByName(QStringLiteral("oresult"))->AsString();
        } catch (const ZException &e) {
            refusal = e.message();
        }
    }
    // The rows are read again after a refusal too, and before its message appears.
    attempt([this] { actRefreshGridExecute(); });
    if (refusal.isEmpty())
        return true;
    LastMessage = QStringLiteral("A problem was encountered during this action: ") + refusal;
    refuse(LastMessage);
    return false;
}

bool TfrmCheckRegister::DeleteVoidedCurrent()
{
    // A vehicle's own voided check has an id of 0 or below (its vendor payment -id).
    if (!adsMaster->Active() || adsMaster->IsEmpty()
        || !Interaction().ConfirmYesNo(nullptr, windowTitle(), QStringLiteral("Are You Sure You Want To Delete Voided Check Record?")))
        return false;
    // The id goes out even when it is 0 or negative, which is why the test above looks at the
    // dataset and not at the id. Once the record is deleted the register's query no longer returns
    // it, and rereadRows drops its row.
    return runStep("delete", {currentNumber("id")});
}

// Moves to the first row whose document number equals the text. True means that the text was
// acceptable, not that a check was found.
bool TfrmCheckRegister::FindByNumber(const QString &text)
{
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok);
    // Refuses whatever is not a whole number, such as "12a" or an empty text, and also -1, all
    // with the same message.
    if (!ok || number == -1) {
        LastMessage = QStringLiteral("Check # entered (%1) is not a number!").arg(text);
        refuse(LastMessage);
        return false;
    }
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return true;
    // Starting from the first row also settles the case of no match: the register then stands
    // there and not where it was.
    adsMaster->First();
    const TField *doc = adsMaster->FindField(QStringLiteral("doc_number"));
    // The comparison is by text, so "0123" passes the number test but does not find 123. When the
    // rows have no doc_number column the loop does not run.
    for (int row = 0; doc && row < adsMaster->RecordCount(); ++row)
        if (adsMaster->CellValue(row, doc->Index()).toString().trimmed() == text.trimmed()) {
            adsMaster->SetRecNo(row + 1);
            break;
        }
    return true;
}

void TfrmCheckRegister::prompt()
{
    TFilterAnswer answer;
    // A cancelled dialog leaves the current row where it is.
    if (!TSeam<TPrintingContract>::Get().AskFilterValue(this, 2, QStringLiteral("Filter Dialog"), QStringLiteral("Check #"), QString(),
                                                  answer))
        return;
    FindByNumber(answer.Value);
}

void TfrmCheckRegister::printReceipt()
{
    const qint64 receipt = currentNumber("receipt_id");
    if (receipt <= 0)
        return;
    // The side is not asked for in the floating register, which holds buyers' checks only. In the
    // other registers a row that is neither VENDOR nor BUYER prints nothing.
    if (m_kind != Kind::Float && currentText("vendor_or_buyer") == QLatin1String("VENDOR"))
        PrintSellerComplexReceipt(receipt, false);
    else if (m_kind == Kind::Float || currentText("vendor_or_buyer") == QLatin1String("BUYER"))
        PrintBuyerComplexReceipt(receipt, false);
}

void TfrmCheckRegister::printTill()
{
    const int till = int(currentNumber("till_number"));
    const QDateTime date = currentDate("the_date");
    // The till document is found by day and till number together, so both have to be present.
    if (till <= 0 || !date.isValid())
        return;
    const QString day = FilterDateText(date.date());
    // Unlike printReceipt, this compares in upper case and treats every row that is not a vendor's
    // as a buyer's.
    if (m_kind != Kind::Float && currentText("vendor_or_buyer").toUpper() == QLatin1String("VENDOR"))
        PrintVendorDepositWithTills(day, till);
    else
        PrintBuyerDepositWithTills(day, till);
}

void TfrmCheckRegister::openCharges()
{
    const qint64 company = currentNumber("company_id");
    if (company <= 0 || !DataModule())
        return;
    OpenCompanyAccountWindow(DataModule(), this, TAccountingContract::BuyerCharges, company, currentNumber("orgbox_id"), 0);
    // The charges may have changed in that window, and the register shows their number, so its
    // rows are read again.
    attempt([this] { actRefreshGridExecute(); });
}

// Adds the registers' menu entries to the main window once there is a data module. An entry makes
// its window on the first click and finds the same one again later.
void RegisterCheckRegisters(TFrameRegistry &registry)
{
    registry.AddDataModuleMenus([](TfrmMainBase &window, TdmMain *dataModule) {
        // One window of each register for the main window, made when first asked for.
        const auto entry = [&window, dataModule](const char *menu, const char *name, const char *caption, const char *hint,
                                                 auto make) {
            // The handler runs after this function has returned. It holds its own copies of make
            // and the name pointer, but only refers to the window and the data module, which have
            // to outlive the entry.
            return TMenuEntry{QLatin1String(menu), QLatin1String(name), QLatin1String(caption), QLatin1String(hint), {}, {},
                              [&window, dataModule, make, name] {
                                  // For the entry "actCheckDeposit" the key is
                                  // "register_actCheckDeposit". It replaces the object name given
                                  // by the constructor; without that the search would find nothing
                                  // and every click would make another window.
                                  const QString key = QStringLiteral("register_") + QLatin1String(name);
                                  auto *view = window.findChild<TfrmCheckRegister *>(key, Qt::FindDirectChildrenOnly);
                                  if (!view) {
                                      view = make(dataModule, &window);
                                      view->setObjectName(key);
                                  }
                                  // The pool is read from the session at each click, so a window
                                  // used again shows the pool of that moment.
                                  view->Execute(dataModule->Session.PoolId);
                              }};
        };
        // The argument is a null pointer that only carries a type and is never followed. From it
        // comes a function that makes a window of that type, which needs a constructor taking the
        // data module and the parent.
        const auto of = [](auto *tag) {
            using T = std::remove_pointer_t<decltype(tag)>;
            return [](TdmMain *dm, QWidget *parent) -> TfrmCheckRegister * { return new T(dm, parent); };
        };
        window.AddMenuEntries({
            entry("mnuIncomingPayments", "actIncomingPayments", "All Incoming Payments...", "Every payment received on a day",
                  of(static_cast<TfrmIncomingPayments *>(nullptr))),
            entry("mnuIncomingChecks", "actCheckFloating", "Floating Buyer Checks...", "Buyer checks to float or release",
                  of(static_cast<TfrmCheckFloat *>(nullptr))),
            entry("mnuIncomingChecks", "actCheckDeposit", "Depositing Checks...", "Checks to take to the bank",
                  of(static_cast<TfrmCheckDeposit *>(nullptr))),
            entry("mnuIncomingChecks", "actCheckDeposited", "Checks Deposited...", "Checks taken to the bank on a day",
                  of(static_cast<TfrmCheckDeposited *>(nullptr))),
            entry("mnuOutgoingPayments", "actOutgoingPayments", "All Outgoing Payments...", "Every payment made on a day",
                  of(static_cast<TfrmOutgoingPayments *>(nullptr))),
            entry("mnuOutgoingChecks", "actCheckClearing", "Clearing Checks...", "Checks the bank has not paid yet",
                  of(static_cast<TfrmCheckClear *>(nullptr))),
            entry("mnuOutgoingChecks", "actCheckCleared", "Checks Cleared...", "Checks the bank paid on a day",
                  of(static_cast<TfrmCheckCleared *>(nullptr))),
            entry("mnuOutgoingChecks", "actCheckVoiding", "Check Voiding... ", "Void a check that was not cleared",
                  of(static_cast<TfrmCheckVoid *>(nullptr))),
            entry("mnuOutgoingChecks", "actCheckVoided", "Checks Voided...", "Checks voided on a day",
                  of(static_cast<TfrmCheckVoided *>(nullptr))),
        });
    });
}
