/*
 * Shows one day's tills for one pool and lets the user close, accept or print the till under the
 * cursor. The date picker feeds the query's till_date parameter, and each opening of the list
 * rebuilds the filters and re-evaluates which actions are allowed. Closing and accepting are done
 * by database functions whose text answer decides success, after which the list is read again. The
 * chosen date is kept in a static shared by every instance of the window. The grid accepts typing
 * only in the accepted date of a till that already has one.
 */
#include "accounting/opentills.h"

#include "contracts/printing.h"
#include "frame/tabs/seam.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/gridlookup.h"
#include "frame/bases/listprompts.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "frame/bases/gridpopup.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QBoxLayout>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>

namespace {

// trunc drops the time of day, so a till opened at 14:30 still matches its date. Tills whose
// user_id is null or 0 are left out.
const QString kTillsSql = QStringLiteral(
    "select pl_till.*, (select username from app_users where id=pl_till.user_id) as user_name, "
    "(select fullname from app_users where id=pl_till.user_id) as full_user_name from pl_till "
    "where pool_id = :id and trunc(the_date) = to_date(cast(:till_date as text),'DD-MON-YYYY') and nvl(user_id,0)<>0 "
    "order by user_name, the_date");

// Uses the same pool, date and user conditions as kTillsSql, so each cashier returned has at least
// one till in the list. The left join keeps a cashier whose app_users row is missing, with null
// names.
const QString kCashiersSql = QStringLiteral(
    "select TT.user_id, upper(U.username) as username, upper(U.fullname) as fullname from (select distinct T.user_id "
    "from pl_till T where T.pool_id = :id and trunc(T.the_date) = to_date(cast(:till_date as text),'DD-MON-YYYY') "
    "and nvl(T.user_id,0) <> 0) TT left join app_users U on U.id = TT.user_id order by upper(U.username), upper(U.fullname)");

} // namespace

// Returned by reference so that the picker's handler can assign to it. It starts as today on the
// first call and then lasts until the program ends, so a window opened later starts on the date
// last picked.
QDate &TfrmOpenTills::TillsDate()
{
    static QDate date = QDate::currentDate();
    return date;
}

TfrmOpenTills::TfrmOpenTills(QWidget *parent, TdmMain *dataModule)
    : TfrmEditGrid(parent, dataModule)
    , dtpTillDate(Named("dtpTillDate", new QDateEdit(pnlTop)))
    , btnCloseTill(NamedButton(pnlTop, "btnCloseTill", QStringLiteral("Close Till..."), QStringLiteral("Close the current till")))
    , btnAcceptTill(NamedButton(pnlTop, "btnAcceptTill", QStringLiteral("Accept Till..."), QStringLiteral("Accept the current closed till")))
    , btnPrintTill(NamedButton(pnlTop, "btnPrintTill", QStringLiteral("Print Till"), QStringLiteral("Preview the bank deposit of the current till")))
    , popGrid(Named("popGrid", new QMenu(this)))
    , actCloseTill(Named("actCloseTill", new QAction(QStringLiteral("Close Till..."), this)))
    , actAcceptTill(Named("actAcceptTill", new QAction(QStringLiteral("Accept Till..."), this)))
    , actPrintTill(Named("actPrintTill", new QAction(QStringLiteral("Print Till"), this)))
{
    setObjectName(QStringLiteral("frmOpenTills"));
    setWindowTitle(QStringLiteral("Tills Screen"));
    resize(1200, 480);
    adsMaster->SetSQL(kTillsSql);
    adsMaster->ParamByName(QStringLiteral("id"))->SetDataType(ParamType::Integer);
    // Two columns of the query are subselects rather than columns of the table, so the table and
    // key for saving an edited date are named here.
    adsMaster->UpdateTableName = QStringLiteral("PL_TILL");
    adsMaster->PrimeFields = {QStringLiteral("id")};
    SetColumns({{QStringLiteral("ID"), QStringLiteral("Till #"), 6},
                {QStringLiteral("USER_ID"), QStringLiteral("User Id"), 7},
                {QStringLiteral("USER_NAME"), QStringLiteral("Login Name"), 12},
                {QStringLiteral("FULL_USER_NAME"), QStringLiteral("User Name"), 20},
                {QStringLiteral("TYPE"), QStringLiteral("Payment From:"), 12},
                {QStringLiteral("THE_DATE"), QStringLiteral("Till Opened"), 22},
                {QStringLiteral("CLOSED"), QStringLiteral("Closed"), 6},
                {QStringLiteral("CLOSE_DATE"), QStringLiteral("Till Closed "), 22},
                {QStringLiteral("ACCEPTED_DATE"), QStringLiteral("Till Accepted"), 22}});
    Grid->SetCheckBoxFields({QStringLiteral("CLOSED")});
    Grid->SetHighlightRules({TksGridHighLight(QStringLiteral("CLOSED"), 0, 3, ClosedColor, QColor(), QColor(), ClosedColor)});
    // An accepted till's date is corrected by typing it into its cell, as every date is typed.
    Grid->SetEditable(true);
    // This opens the grid as a whole to typing; the ReadOnly flags set in updateActions narrow it
    // to the one correctable cell.
    Grid->SetTypingEdits(true);
    SetGridDateTimes(Grid, {QStringLiteral("ACCEPTED_DATE")});
    nbInsert->setVisible(false);
    nbDelete->setVisible(false);

    dtpTillDate->setCalendarPopup(true);
    dtpTillDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    dtpTillDate->setAccessibleName(QStringLiteral("Tills Date"));
    // Set before dateChanged is connected, so the handler doesn't run for it; that is why
    // till_date is also filled by hand further down.
    dtpTillDate->setDate(TillsDate());
    auto *top = static_cast<QHBoxLayout *>(pnlTop->layout());
    top->addWidget(new QLabel(QStringLiteral("Tills Date"), pnlTop));
    top->addWidget(dtpTillDate);
    const QList<std::pair<QPushButton *, QAction *>> buttons = {
        {btnCloseTill, actCloseTill}, {btnAcceptTill, actAcceptTill}, {btnPrintTill, actPrintTill}};
    // The action holds the state and the button follows it: a click triggers the action, and a
    // change of the action copies its enabled state back. These connections must precede the first
    // updateActions call, or the buttons would miss their initial state.
    for (const auto &[button, action] : buttons) {
        top->addWidget(button);
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::changed, button, [button = button, action = action] { button->setEnabled(action->isEnabled()); });
    }
    popGrid->addActions({actCloseTill, actAcceptTill});
    AttachGridPopup(Grid, popGrid);

    connect(actCloseTill, &QAction::triggered, this, &TfrmOpenTills::CloseTill);
    connect(actAcceptTill, &QAction::triggered, this, &TfrmOpenTills::AcceptTill);
    connect(actPrintTill, &QAction::triggered, this, &TfrmOpenTills::PrintTill);
    // The list reads the picker's date; every read rebuilds the filters, "All" chosen.
    adsMaster->ParamByName(QStringLiteral("till_date"))->SetValue(FilterDateText(dtpTillDate->date()));
    // The cashier entries depend on the date, so they are rebuilt on each open. Setting index 0
    // emits no change signal when it is already 0, hence the direct call to cmbFilterChange.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, [this] {
        ReloadFilters();
        cmbFilter->setCurrentIndex(0);
        cmbFilterChange();
    });
    // Before the first open only the date and the parameter are stored, and the coming open uses
    // them.
    connect(dtpTillDate, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        TillsDate() = date;
        adsMaster->ParamByName(QStringLiteral("till_date"))->SetValue(FilterDateText(date));
        if (adsMaster->Active())
            ReadTills();
    });
    // Connected after the filter handler, so on opening the actions are judged by the row left
    // current once the filter is applied. afterScroll repeats this for each row the user moves to.
    for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterClose, &TAstaClientDataSet::afterScroll})
        connect(adsMaster, signal, this, &TfrmOpenTills::updateActions);
    updateActions();
}

// Gives a null QVariant when the list is closed or empty or the field doesn't exist, so callers
// can test isNull or convert to 0 without checking for a row first.
QVariant TfrmOpenTills::current(const char *field) const
{
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return QVariant();
    const TField *f = adsMaster->FindField(QLatin1String(field));
    return f ? f->Value() : QVariant();
}

void TfrmOpenTills::AddFilters()
{
    TfrmEditGrid::AddFilters();
    AddFilter(QStringLiteral("Buyer Payments"), QStringLiteral("TYPE='BUYER'"));
    AddFilter(QStringLiteral("Floor Plan Payments"), QStringLiteral("TYPE='FLOOR PLAN'"));
    AddFilter(QStringLiteral("Vendor Payments"), QStringLiteral("TYPE='VENDOR'"));
    // While the list is closed only the fixed entries are offered; the cashiers are added when
    // afterOpen reloads the filters.
    if (!adsMaster->Active() || !adsMaster->Connection())
        return;
    // One entry per cashier with tills on the date.
    TAstaClientDataSet cashiers(nullptr, adsMaster->Connection());
    cashiers.SetSQL(kCashiersSql);
    cashiers.ParamByName(QStringLiteral("id"))->SetValue(qint64(Id));
    cashiers.ParamByName(QStringLiteral("till_date"))->SetValue(FilterDateText(dtpTillDate->date()));
    // If the cashiers can't be read, the filters already added stay usable.
    if (!attempt([&] { cashiers.Open(); }))
        return;
    for (cashiers.First(); !cashiers.Eof(); cashiers.Next())
        AddFilter(cashiers.FieldByName(QStringLiteral("fullname"))->AsString(),
                  QStringLiteral("USER_ID=%1").arg(cashiers.FieldByName(QStringLiteral("user_id"))->AsInteger()));
}

// A till goes from open to closed to accepted, and each step is offered only from the state before
// it. With CLOSED = 1 and no accepted date, Close is disabled and Accept enabled; once the date is
// there, both are disabled. Print needs only a row. A hidden action stays disabled too. The
// ReadOnly flags belong to the fields, not to a row, so they must be set again whenever the
// current row changes.
void TfrmOpenTills::updateActions()
{
    const bool row = !current("id").isNull();
    const bool closed = current("closed").toInt() == 1;
    const bool accepted = row && !current("accepted_date").isNull();
    actCloseTill->setEnabled(actCloseTill->isVisible() && row && !closed);
    actAcceptTill->setEnabled(actAcceptTill->isVisible() && row && closed && !accepted);
    actPrintTill->setEnabled(actPrintTill->isVisible() && row);
    // Only an accepted till's date can be corrected; every other cell is read only.
    if (adsMaster->Active())
        for (int c = 0; c < adsMaster->FieldCount(); ++c)
            adsMaster->Field(c)->ReadOnly = !(accepted && adsMaster->Field(c)->FieldName().compare(QLatin1String("accepted_date"), Qt::CaseInsensitive) == 0);
}

// The bookmark is taken before Close, which loses the position, and restored after Open, whose
// handler resets the filter to the first entry. The final updateActions covers the restored row
// and also a failed open.
void TfrmOpenTills::ReadTills()
{
    SaveBookmark();
    attempt([this] {
        adsMaster->Close();
        adsMaster->Open();
    });
    RestoreBookmark();
    updateActions();
    Grid->setFocus();
}

// Runs one pkg_pl_till function on the current till; true only if the call ran and answered with
// an empty text. A non-empty answer is the refusal shown to the user, and a result without rows
// counts as one. The function name is put into the SQL text because a parameter can't stand for
// it, so pass only fixed names, as both callers do.
bool TfrmOpenTills::tillStep(const QString &function)
{
    TAstaClientDataSet call(nullptr, adsMaster->Connection());
    call.SetSQL(QStringLiteral("select * from pkg_pl_till.%1(:id)").arg(function));
    call.ParamByName(QStringLiteral("id"))->SetValue(current("id").toLongLong());
    QString answer;
    const bool ran = attempt([&] {
        call.Open();
        answer = call.IsEmpty() ? QStringLiteral("No answer.") : call.FieldByName(QStringLiteral("oresult"))->AsString();
    });
    if (ran && !answer.isEmpty())
        refuse(answer);
    // The list shows what the database holds now, taken or not.
    ReadTills();
    return ran && answer.isEmpty();
}

void TfrmOpenTills::CloseTill()
{
    // Calling the slot directly bypasses the action's disabled state, so the state is worked out
    // afresh and checked before the question is asked.
    updateActions();
    if (!actCloseTill->isEnabled() ||
        !Interaction().AskYesNo(this, QStringLiteral("Confirmation"),
                                QStringLiteral("Do You Really Want To Close The Current Till?")))
        return;
    tillStep(QStringLiteral("close_till"));
}

void TfrmOpenTills::AcceptTill()
{
    updateActions();
    if (!actAcceptTill->isEnabled() ||
        !Interaction().AskYesNo(this, QStringLiteral("Confirmation"),
                                QStringLiteral("Do You Really Want To Accept The Current Till?")))
        return;
    tillStep(QStringLiteral("accept_till"));
}

void TfrmOpenTills::PrintTill()
{
    updateActions();
    if (!actPrintTill->isEnabled())
        return;
    // Trimmed and upper-cased before comparing, so a stored "Buyer " still selects the buyer
    // deposit.
    const QString type = current("type").toString().trimmed().toUpper();
    // The deposit gets the picker's date, which is the day the listed tills were opened, not the
    // day they were closed or accepted.
    const QString date = FilterDateText(dtpTillDate->date());
    const qint64 till = current("id").toLongLong();
    // A till of another kind has no deposit document.
    TPrintingContract &prints = TSeam<TPrintingContract>::Get();
    if (type == QLatin1String("BUYER"))
        prints.BuyerDeposit(date, till);
    else if (type == QLatin1String("FLOOR PLAN"))
        prints.FloorPlanDeposit(date, till);
    else if (type == QLatin1String("VENDOR"))
        prints.VendorDeposit(date, till);
}
