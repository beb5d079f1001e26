/*
 * Shows the vendor payments of one vehicle and lets the user add, edit, delete, renumber, adjust,
 * print or move them. Two data sets drive the window: adsMaster holds the payment rows and
 * adsResult the vehicle's own figures, and updateActions derives from both which actions are
 * enabled. Execute sets Id and reads the figures before the list is shown. Most changes follow one
 * path: test the action, ask the user, change the data, then refresh the list. Changes to payments
 * on a receipt go through server routines, while open payments are edited or deleted directly.
 */
#include "accounting/vehiclepayments.h"

#include "accounting/activationwarning.h"
#include "contracts/printing.h"
#include "frame/tabs/seam.h"
#include "accounting/vehiclepaymenteditors.h"
#include "frame/bases/listonly.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/interaction/interaction.h"
#include "frame/bases/gridpopup.h"

#include <QAction>
#include <QColor>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

// Serves both as the notice when the window is activated and as the question in
// confirmBilledChange, so its wording has to fit both uses.
const QString kBilledVehicleText = QStringLiteral(
    "The Vehicle IS SOLD and VENDOR IS BILLED!\r\n\r\nChanging any check(s) may cause WRONG PROCEED RESULT!\r\nIf you have to "
    "change/insert/delete any check(s), you must fix the results as well.\r\nIf the Vehicle is LOS one, you may "
    "change/insert/delete LOS check(s).\r\n\r\nDo You Really Want to procced?");
// Put in front of the reason that a server routine returns, see runRoutine.
const QString kProblem = QStringLiteral("A problem was encountered during this action: \r\n");

// The vehicle's figures: its sale, its yard's network flag and the two results the result kinds
// are preset with (absolute values; every missing amount counts 0). A voided check paid nothing.
const QString kFiguresSql = QStringLiteral(
    "select I.id, I.sale_date, I.vendor_billed_date, I.adv_vendor_payment_id, coalesce(L.network_pool, 0) as network_pool, "
    "abs(coalesce(I.bid_paid, 0) - C.all_charges - V.pay_sent + V.pre_paid) as vehicle_result, "
    "abs(coalesce(I.bid_paid, 0) - C.adv_charges - V.network_pay_sent + V.network_pre_paid) as network_result "
    "from pl_inventory I left join pl_location L on L.id = I.location_id "
    "cross join lateral (select coalesce(sum(IC.amount), 0) as all_charges, "
    "coalesce(sum(IC.amount) filter (where IC.charge_type_id = 5), 0) as adv_charges "
    "from pl_inventory_charges IC where IC.inventory_id = I.id) C "
    "cross join lateral (select "
    "coalesce(sum(P.amount) filter (where coalesce(P.incoming, 0) > 0 and P.type in (1, 2, 3)), 0) as pre_paid, "
    "coalesce(sum(P.amount) filter (where coalesce(P.incoming, 0) = 0 and P.type in (1, 2, 3)), 0) as pay_sent, "
    "coalesce(sum(P.amount) filter (where coalesce(P.incoming, 0) = 0 and P.type in (11, 12, 13)), 0) as network_pre_paid, "
    "coalesce(sum(P.amount) filter (where coalesce(P.incoming, 0) > 0 and P.type in (11, 12, 13)), 0) as network_pay_sent "
    "from pl_vendor_payment P where P.inventory_id = I.id and P.voided_date is null) V "
    "where I.id = :id");

} // namespace

// Builds the actions first, then the SQL, the grid and the menus and buttons that present those
// actions. The signals of adsMaster are connected near the end, and a last updateActions sets the
// starting state while both data sets are still closed.
TfrmEditChecks::TfrmEditChecks(QWidget *parent, TdmMain *dataModule)
    : TfrmEditGrid(parent, dataModule)
    , adsCheck(Named("adsCheck", new TAstaClientDataSet(this)))
    , adsResult(Named("adsResult", new TAstaClientDataSet(this)))
    , btnAddCheck(Named("btnAddCheck", new QToolButton(pnlTop)))
    , btnPrintCheck(Named("btnPrintCheck", new QToolButton(pnlTop)))
    , btnAdd(NamedButton(pnlTop, "btnAdd", QStringLiteral("Add"), QStringLiteral("Add an advance prepaids payment")))
    , btnEdit(NamedButton(pnlTop, "btnEdit", QStringLiteral("Edit"), QStringLiteral("Edit the open payment")))
    , btnDelete(NamedButton(pnlTop, "btnDelete", QStringLiteral("Delete"), QStringLiteral("Delete the payment")))
    , btnRefresh(NamedButton(pnlTop, "btnRefresh", QStringLiteral("Refresh"), QStringLiteral("Read the payments again")))
    , btnAdjustResultCheck(NamedButton(pnlTop, "btnAdjustResultCheck", QStringLiteral("Adjust Resulting Check..."),
                                       QStringLiteral("Bring the resulting check in line with the vehicle's current result")))
    , btnMovePrepaids(NamedButton(pnlBottom, "btnMovePrepaids", QStringLiteral("Move Prepaids To Vendor A/R"),
                                  QStringLiteral("Move the vehicle's advance prepaids to the vendor company's A/R")))
    , popGrid(Named("popGrid", new QMenu(this)))
{
    setObjectName(QStringLiteral("frmEditChecks"));
    setWindowTitle(QStringLiteral("Vendor/Seller Payments"));
    resize(1040, 500);
    // The billed vehicle's payments are on the vendor's invoice: said whenever the window comes up.
    new TActivationWarning(this, [this] { return VendorBilled; }, kBilledVehicleText);
    const auto action = [this](const char *name, const QString &caption) { return Named(name, new QAction(caption, this)); };
    actAddPrepaids = action("actAddPrepaids", QStringLiteral("Add Adv. Prepaids Check..."));
    actAddProceeds = action("actAddProceeds", QStringLiteral("Add Proceed Check..."));
    actAddLoss = action("actAddLoss", QStringLiteral("Add Loss On Sale (LOS) Check..."));
    actAddNetworkPrepaids = action("actAddNetworkPrepaids", QStringLiteral("Add Network Adv. Prepaids Check..."));
    actAddNetworkProceeds = action("actAddNetworkProceeds", QStringLiteral("Add Network Proceed Check..."));
    actAddNetworkLoss = action("actAddNetworkLoss", QStringLiteral("Add Network Loss On Sale (LOS) Check..."));
    actEditCheck = action("actEditCheck", QStringLiteral("Edit Check..."));
    actDeleteCheck = action("actDeleteCheck", QStringLiteral("Delete"));
    actChangeDocNumber = action("actChangeDocNumber", QStringLiteral("Change Payment Document #..."));
    actAdjustResultCheck = action("actAdjustResultCheck", QStringLiteral("Adjust Resulting Check..."));
    actMovePrepaidsToAR = action("actMovePrepaidsToAR", QStringLiteral("Move Prepaids To Vendor A/R"));
    actPrintReceipt = action("actPrintReceipt", QStringLiteral("Print Receipt..."));
    actPreviewReceiptCheck = action("actPreviewReceiptCheck", QStringLiteral("Preview Whole Receipt Check"));
    actPreviewSingleCheck = action("actPreviewSingleCheck", QStringLiteral("Preview Single Check"));
    actPrintSingleCheck = action("actPrintSingleCheck", QStringLiteral("Print Single Check..."));
    actAddProceeds->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    actAddPrepaids->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    actAddLoss->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    actEditCheck->setShortcut(QKeySequence(Qt::Key_F2));
    actDeleteCheck->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // The numbers are types from VendorPaymentKinds. AddCheck ignores a number that isn't in that
    // table, so a new action needs its kind there as well.
    const QList<std::pair<QAction *, int>> adds = {{actAddPrepaids, 2}, {actAddProceeds, 1}, {actAddLoss, 3},
                                                   {actAddNetworkPrepaids, 12}, {actAddNetworkProceeds, 11}, {actAddNetworkLoss, 13}};
    // The type is copied into each lambda. A reference to the loop variable would be dead by the
    // time the action is triggered.
    for (const auto &add : adds)
        connect(add.first, &QAction::triggered, this, [this, type = add.second] { AddCheck(type); });
    connect(actEditCheck, &QAction::triggered, this, &TfrmEditChecks::EditCheck);
    connect(actDeleteCheck, &QAction::triggered, this, &TfrmEditChecks::DeleteCheck);
    connect(actChangeDocNumber, &QAction::triggered, this, &TfrmEditChecks::ChangeDocNumber);
    connect(actAdjustResultCheck, &QAction::triggered, this, &TfrmEditChecks::AdjustResultCheck);
    connect(actMovePrepaidsToAR, &QAction::triggered, this, &TfrmEditChecks::MovePrepaidsToAR);
    connect(actPrintReceipt, &QAction::triggered, this, [this] {
        if (actPrintReceipt->isEnabled())
            TSeam<TPrintingContract>::Get().SellerReceipt(current("receipt_id").toLongLong());
    });
    // Previewing passes 0 as the last argument and printing passes 1. The receipt preview
    // identifies its run by the vehicle's adv_vendor_payment_id from adsResult and by the document
    // number of the current row.
    connect(actPreviewReceiptCheck, &QAction::triggered, this, [this] {
        if (actPreviewReceiptCheck->isEnabled())
            TSeam<TPrintingContract>::Get().AdvanceRunChecks(
                adsResult->FieldByName(QStringLiteral("adv_vendor_payment_id"))->AsInteger(), current("num").toString(), 0);
    });
    connect(actPreviewSingleCheck, &QAction::triggered, this, [this] {
        if (actPreviewSingleCheck->isEnabled())
            TSeam<TPrintingContract>::Get().SingleCheck(Id, current("num").toString(), 0);
    });
    connect(actPrintSingleCheck, &QAction::triggered, this, [this] {
        if (actPrintSingleCheck->isEnabled() &&
            Interaction().AskYesNo(this, QStringLiteral("Confirmation"),
                                   QStringLiteral("Do You Really Want To PRINT This CHECK?")))
            TSeam<TPrintingContract>::Get().SingleCheck(Id, current("num").toString(), 1);
    });
    actRefreshGrid->setShortcut(QKeySequence(Qt::Key_F5));
    // Adding the actions to the window makes their shortcuts work while no menu is open.
    addActions({actAddPrepaids, actAddProceeds, actAddLoss, actAddNetworkPrepaids, actAddNetworkProceeds, actAddNetworkLoss,
                actEditCheck, actDeleteCheck, actChangeDocNumber, actAdjustResultCheck, actMovePrepaidsToAR});

    // kind_group joins the three kinds of each side, so that the direction filters stay plain
    // field conditions.
    QString kindText = QStringLiteral("case P.type");
    // Builds "case P.type when 1 then 'Proceeds From Sale' ..." from the kinds table, so that the
    // list and the editors show the same texts. The texts go between single quotes unescaped, so a
    // text in that table must not contain an apostrophe.
    for (const TVendorPaymentKind &kind : VendorPaymentKinds())
        kindText += QStringLiteral(" when %1 then '%2'").arg(kind.type).arg(QLatin1String(kind.text));
    kindText += QStringLiteral(" else '' end");
    // A row counts as automatic when manually_entered is null, which the add editor fills for
    // payments entered by hand. AdjustResultCheck is offered for automatic rows only. The id in
    // the ordering settles the order of payments with the same date, newest id first.
    adsMaster->SetSQL(QStringLiteral("select P.*, PT.name as payment_type, %1 as transaction_type, "
                                     "case when P.manually_entered is null then 1 else 0 end as auto, "
                                     "case when P.type in (1, 2, 3) then 1 when P.type in (11, 12, 13) then 11 else 0 end as kind_group "
                                     "from pl_vendor_payment P left join pl_payment_type PT on PT.id = P.payment_type_id "
                                     "where P.inventory_id = :id order by P.the_date desc, P.id desc")
                          .arg(kindText));
    adsResult->SetSQL(kFiguresSql);
    SetColumns({{QStringLiteral("payment_type"), QStringLiteral("Payment Type")},
                {QStringLiteral("num"), QStringLiteral("Document #")},
                {QStringLiteral("the_date"), QStringLiteral("Document Date")},
                {QStringLiteral("transaction_type"), QStringLiteral("Transaction Type")},
                {QStringLiteral("amount"), QStringLiteral("Amount")},
                {QStringLiteral("incoming"), QStringLiteral("Incoming")},
                {QStringLiteral("description"), QStringLiteral("Document Description")},
                {QStringLiteral("auto"), QStringLiteral("Auto")},
                {QStringLiteral("receipt_id"), QStringLiteral("Receipt #")}});
    adsMaster->SetDisplayFormat({QStringLiteral("amount")}, QStringLiteral("#,##0.00"));
    ShowListOnly(this);
    Grid->SetCheckBoxFields({QStringLiteral("incoming"), QStringLiteral("auto")});
    // The editors are reached through callable members, which AddCheck and EditCheck test before
    // use. The contract is to return true only when a payment was really stored, because the
    // callers refresh on true.
    AddPayment = [this](qint64 inventoryId, int type, Money amount) {
        TfrmInsertResultCheck editor(this, DataModule());
        editor.InventoryId = inventoryId;
        editor.Type = type;
        editor.Amount = amount;
        return editor.Execute(QVariant(), true) == ModalResult::Ok;
    };
    // The payment's id becomes the editor's key, and false marks an existing record, where the add
    // editor gets an empty key and true.
    EditPayment = [this](qint64 paymentId) {
        TfrmEditCheck editor(this, DataModule());
        return editor.Execute(paymentId, false) == ModalResult::Ok;
    };

    auto *addMenu = new QMenu(btnAddCheck);
    addMenu->addActions({actAddPrepaids, actAddProceeds, actAddLoss});
    addMenu->addSeparator();
    addMenu->addActions({actAddNetworkPrepaids, actAddNetworkProceeds, actAddNetworkLoss});
    btnAddCheck->setText(QStringLiteral("Add Check..."));
    btnAddCheck->setMenu(addMenu);
    btnAddCheck->setPopupMode(QToolButton::InstantPopup);
    auto *printMenu = new QMenu(btnPrintCheck);
    printMenu->addActions({actPrintReceipt, actPreviewReceiptCheck, actPreviewSingleCheck, actPrintSingleCheck});
    btnPrintCheck->setText(QStringLiteral("Print Check"));
    btnPrintCheck->setMenu(printMenu);
    btnPrintCheck->setPopupMode(QToolButton::InstantPopup);
    // The cast is unchecked and relies on pnlTop having a horizontal box layout. The bottom
    // panel's layout is tested below instead.
    auto *top = static_cast<QHBoxLayout *>(pnlTop->layout());
    top->addWidget(btnAddCheck);
    top->addWidget(btnPrintCheck);
    const QList<std::pair<QPushButton *, QAction *>> buttons = {{btnAdd, actAddPrepaids},
                                                                {btnEdit, actEditCheck},
                                                                {btnDelete, actDeleteCheck},
                                                                {btnRefresh, actRefreshGrid},
                                                                {btnAdjustResultCheck, actAdjustResultCheck},
                                                                {btnMovePrepaids, actMovePrepaidsToAR}};
    // Each button triggers its action and copies the enabled state whenever the action changes, so
    // updateActions only has to deal with actions. The move button is kept out of the top row
    // because it goes into the bottom panel.
    for (const auto &pair : buttons) {
        QPushButton *button = pair.first;
        QAction *act = pair.second;
        if (button != btnMovePrepaids)
            top->addWidget(button);
        connect(button, &QPushButton::clicked, act, &QAction::trigger);
        connect(act, &QAction::changed, button, [button, act] { button->setEnabled(act->isEnabled()); });
    }
    if (auto *bottom = qobject_cast<QBoxLayout *>(pnlBottom->layout()))
        bottom->insertWidget(0, btnMovePrepaids);
    popGrid->addActions({actEditCheck, actChangeDocNumber});
    popGrid->addSeparator();
    popGrid->addActions({actAddPrepaids, actAddProceeds, actAddLoss, actAddNetworkPrepaids, actAddNetworkProceeds, actAddNetworkLoss});
    popGrid->addSeparator();
    popGrid->addActions({actDeleteCheck, actRefreshGrid});
    AttachGridPopup(Grid, popGrid);
    // A payment a receipt issued or closed is drawn light green.
    Grid->Model()->SetRowColour([data = adsMaster](int row) {
        const TField *receipt = data->FindField(QStringLiteral("receipt_id"));
        return receipt && data->CellValue(row, receipt->Index()).toLongLong() > 0 ? QColor(176, 255, 98) : QColor();
    });
    // Double-clicking a payment on a receipt has no effect, since EditCheck tests the enabled
    // state again.
    connect(Grid, &QAbstractItemView::doubleClicked, actEditCheck, &QAction::trigger);
    // What may be done depends on the current row, so the actions are recomputed on opening,
    // closing and every move to another row.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmEditChecks::updateActions);
    connect(adsMaster, &TAstaClientDataSet::afterClose, this, &TfrmEditChecks::updateActions);
    connect(adsMaster, &TAstaClientDataSet::afterScroll, this, &TfrmEditChecks::updateActions);
    ReloadFilters();
    updateActions();
}

// Gives an empty text for a type that is not in the kinds table, such as 0.
QString TfrmEditChecks::KindText(int type)
{
    const TVendorPaymentKind *kind = VendorPaymentKind(type);
    return kind ? QLatin1String(kind->text) : QString();
}

bool TfrmEditChecks::ResultDiffers(Money currentResult, Money amount, bool incoming)
{
    const Money signedAmount = incoming ? -amount : amount;
    return currentResult.rounded(Money::Step::TenThousandth) != signedAmount.rounded(Money::Step::TenThousandth);
}

// The conditions use the column names of the master query. KIND_GROUP keeps the two sides apart,
// so "Incoming" shows types 1 to 3 only and "Network Incoming" types 11 to 13. A row of another
// type has group 0 and appears in none of these filters.
void TfrmEditChecks::AddFilters()
{
    TfrmEditGrid::AddFilters();
    AddFilter(QStringLiteral("Proceeds From Sale"), QStringLiteral("TYPE=1"));
    AddFilter(QStringLiteral("Advance Charges"), QStringLiteral("TYPE=2"));
    AddFilter(QStringLiteral("Loss On Sale"), QStringLiteral("TYPE=3"));
    AddFilter(QStringLiteral("Incoming"), QStringLiteral("INCOMING=1 and KIND_GROUP=1"));
    AddFilter(QStringLiteral("Outgoing"), QStringLiteral("INCOMING=0 and KIND_GROUP=1"));
    AddFilter(QStringLiteral("Network Proceeds"), QStringLiteral("TYPE=11"));
    AddFilter(QStringLiteral("Network Adv.Charges"), QStringLiteral("TYPE=12"));
    AddFilter(QStringLiteral("Network Loss On Sale"), QStringLiteral("TYPE=13"));
    AddFilter(QStringLiteral("Network Incoming"), QStringLiteral("INCOMING=1 and KIND_GROUP=11"));
    AddFilter(QStringLiteral("Network Outgoing"), QStringLiteral("INCOMING=0 and KIND_GROUP=11"));
}

int TfrmEditChecks::Execute(int inventoryId)
{
    // Id must be set before readFigures, which uses it as the query parameter. The list is closed
    // first so that the actions are not computed from the rows of the vehicle shown before.
    Id = inventoryId;
    adsMaster->Close();
    readFigures();
    return TfrmEditGrid::Execute(inventoryId);
}

// Reads the vehicle's row again and derives VendorBilled from it. It is called before each
// decision that needs fresh amounts or the billed state, and after changes that can alter them.
// Every call ends in updateActions, so the buttons follow the new figures.
void TfrmEditChecks::readFigures()
{
    adsResult->Close();
    if (DataModule() && DataModule()->DataConnection()) {
        adsResult->SetConnection(DataModule()->DataConnection());
        adsResult->ParamByName(QStringLiteral("id"))->SetValue(qint64(Id));
        attempt([this] { adsResult->Open(); });
    }
    // The billed date is tested as text, so both a null and a blank value count as not billed.
    VendorBilled = adsResult->Active() && !adsResult->IsEmpty()
                   && !adsResult->FieldByName(QStringLiteral("vendor_billed_date"))->AsString().trimmed().isEmpty();
    updateActions();
}

// Returns an invalid QVariant when there is no row or no such field. Callers convert it directly,
// and it then reads as 0 or an empty text, so a missing receipt_id means "no receipt".
QVariant TfrmEditChecks::current(const char *field) const
{
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return QVariant();
    const TField *f = adsMaster->FindField(QLatin1String(field));
    return f ? f->Value() : QVariant();
}

void TfrmEditChecks::showEvent(QShowEvent *event)
{
    TfrmEditGrid::showEvent(event);
    Grid->setFocus();
}

// Tolerates either data set being closed or empty, as it also runs from the constructor and in the
// middle of a reload. Without figures only the vehicle-side prepaids can still be added.
void TfrmEditChecks::updateActions()
{
    const bool figures = adsResult->Active() && !adsResult->IsEmpty();
    // Proceeds and losses need a sale date. Their network versions also need a location with a
    // network pool, while network prepaids need the pool but no sale.
    const bool sold = figures && !adsResult->FieldByName(QStringLiteral("sale_date"))->IsNull();
    const bool network = figures && adsResult->FieldByName(QStringLiteral("network_pool"))->AsInteger() > 0;
    actAddProceeds->setEnabled(sold);
    actAddLoss->setEnabled(sold);
    actAddPrepaids->setEnabled(true);
    actAddNetworkProceeds->setEnabled(sold && network);
    actAddNetworkLoss->setEnabled(sold && network);
    actAddNetworkPrepaids->setEnabled(network);

    const bool row = adsMaster->Active() && !adsMaster->IsEmpty();
    const bool receipt = row && current("receipt_id").toLongLong() > 0;
    const int type = row ? current("type").toInt() : 0;
    const bool incoming = row && current("incoming").toInt() != 0;
    // A payment is either open or on a receipt. Open ones can be edited and deleted here, and
    // those on a receipt can only be renumbered or adjusted through the server.
    actEditCheck->setEnabled(row && !receipt);
    actDeleteCheck->setEnabled(row && !receipt);
    // A single check exists for outgoing proceeds only, that is type 1 with incoming 0. Whether it
    // is on a receipt doesn't matter.
    actPreviewSingleCheck->setEnabled(row && !incoming && type == 1);
    actPrintSingleCheck->setEnabled(row && !incoming && type == 1);
    actPrintReceipt->setEnabled(receipt);
    actChangeDocNumber->setEnabled(receipt);
    actPreviewReceiptCheck->setEnabled(receipt);
    // Adjusting is limited to automatic proceeds or loss payments on a receipt of a billed
    // vehicle. A payment entered by hand has auto 0 and is left out.
    actAdjustResultCheck->setEnabled(receipt && VendorBilled && current("auto").toInt() == 1 && (type == 1 || type == 3));
    actMovePrepaidsToAR->setEnabled(figures && !VendorBilled);
}

// Asks nothing and returns true while the vehicle isn't billed, so callers can use it as a plain
// condition.
bool TfrmEditChecks::confirmBilledChange()
{
    return !VendorBilled || Interaction().AskYesNo(this, QStringLiteral("Confirmation"), kBilledVehicleText);
}

// Runs the statement that the caller has placed in adsCheck. The result tells failure from no
// effect: -1 when it could not be executed, 0 when it matched no row. It also sets the connection
// that DeleteCheck's log call then uses.
qint64 TfrmEditChecks::runStatement()
{
    qint64 rows = -1;
    adsCheck->SetConnection(adsMaster->Connection());
    attempt([this, &rows] { rows = adsCheck->ExecSQL(); });
    return rows;
}

// Expects a routine that returns one column named oresult, where an empty text means success and
// any other text is the reason for refusing. No row at all is treated as a refusal with "No
// answer.". A failed call returns false before the answer is looked at, so only the server's own
// refusal is reported through refuse.
bool TfrmEditChecks::runRoutine(const QString &sql, const QList<std::pair<QString, QVariant>> &params)
{
    TAstaClientDataSet call(nullptr, adsMaster->Connection());
    call.SetSQL(sql);
    for (const auto &[name, value] : params)
        call.ParamByName(name)->SetValue(value);
    QString answer;
    if (!attempt([&] {
            call.Open();
            answer = call.IsEmpty() ? QStringLiteral("No answer.") : call.FieldByName(QStringLiteral("oresult"))->AsString();
        }))
        return false;
    if (answer.isEmpty())
        return true;
    refuse(kProblem + answer);
    return false;
}

// The billed question comes before the figures are read and the editor opens, so declining it
// leaves everything as it was.
void TfrmEditChecks::AddCheck(int type)
{
    const TVendorPaymentKind *kind = VendorPaymentKind(type);
    if (!kind || !AddPayment)
        return;
    // The network kinds settle with another pool, not with the vendor: no billed question.
    if (type <= 3 && !confirmBilledChange())
        return;
    Money preset;
    // Only result kinds get a preset, taken from freshly read figures. With a bid of 5000, charges
    // of 800, outgoing payments of 3000 and incoming ones of 200, vehicle_result is 5000 - 800 -
    // 3000 + 200 = 1400. Types 2 and 12 start without a preset. The figures are absolute, as the
    // direction comes from the kind.
    if (type == 1 || type == 3 || type == 11 || type == 13) {
        readFigures();
        if (adsResult->Active() && !adsResult->IsEmpty())
            preset = adsResult->FieldByName(QLatin1String(type <= 3 ? "vehicle_result" : "network_result"))->AsMoney();
    }
    // The new payment changes the sums behind the results, so the figures are read again along
    // with the list.
    if (AddPayment(Id, type, preset)) {
        readFigures();
        actRefreshGridExecute();
    }
}

void TfrmEditChecks::EditCheck()
{
    // The enabled state is tested here as well, because double click, shortcut, menu and button
    // all lead to this method. The billed question is asked last, so that it doesn't appear for a
    // payment that can't be edited.
    if (!actEditCheck->isEnabled() || !EditPayment || !confirmBilledChange())
        return;
    if (EditPayment(current("id").toLongLong()))
        actRefreshGridExecute();
}

// Two questions may appear, first the one about the billed vehicle and then the one about the
// deletion itself. Nothing is touched until both are answered with yes.
void TfrmEditChecks::DeleteCheck()
{
    if (!actDeleteCheck->isEnabled() || !confirmBilledChange())
        return;
    if (!Interaction().AskYesNo(this, QStringLiteral("Delete Check ..."),
                                QStringLiteral(" Do you really want to delete this check?")))
        return;
    // The id is taken once, so that the delete and the log call are sure to name the same payment.
    const qint64 id = current("id").toLongLong();
    // The delete and its log line land together, or neither does.
    std::optional<TScopedTransaction> transaction;
    if (adsMaster->Connection())
        transaction.emplace(*adsMaster->Connection());
    // The receipt condition is repeated in the statement because the list may be out of date. If
    // another session has put the payment on a receipt, no row matches and rows is 0.
    adsCheck->SetSQL(QStringLiteral("delete from pl_vendor_payment where id = :id and coalesce(receipt_id, 0) = 0"));
    adsCheck->ParamByName(QStringLiteral("id"))->SetValue(id);
    const qint64 rows = runStatement();
    // Nothing is logged when nothing was deleted or the statement failed. The transaction then
    // ends without a commit.
    if (rows > 0) {
        adsCheck->SetSQL(QStringLiteral("select pkg_pl_except_event.log_delete_check(:id)"));
        adsCheck->ParamByName(QStringLiteral("id"))->SetValue(id);
        // The commit depends on the log call having succeeded. If it fails, the delete is undone
        // too.
        if (attempt([this] { adsCheck->Open(); }) && transaction)
            transaction->commit();
        adsCheck->Close();
    }
    // Ends the transaction before the list is read again. Leaving it to the end of the method
    // would run the refresh inside a transaction that may still have to be undone, and the payment
    // could seem deleted.
    transaction.reset();
    // A payment another session deleted or put on a receipt meanwhile: the list read again shows it.
    readFigures();
    actRefreshGridExecute();
}

void TfrmEditChecks::ChangeDocNumber()
{
    // Enabled only for a payment on a receipt, the opposite of EditCheck, where an open payment's
    // number is changed.
    if (!actChangeDocNumber->isEnabled())
        return;
    if (!Interaction().AskYesNo(this, QStringLiteral("Confirmation"),
                                QStringLiteral("Do You Want To Change Payment Document #?\r\nThe new Document # will be "
                                               "posted on all cars covered by this Receipt!")))
        return;
    const std::optional<QString> typed =
        Interaction().PromptLine(this, QStringLiteral("Enter"), QStringLiteral("New Document #:"), current("num").toString());
    // No value means the prompt was cancelled and ends the action silently. An empty entry is an
    // answer and gets a message below.
    if (!typed)
        return;
    const QString number = typed->trimmed();
    // The checks run from the most specific message to the general one: a blank entry, then eleven
    // characters or more, then something like "12A". Since empty and overlong texts are gone by
    // the last check, only non-digits can fail there. The number is passed to the server as typed
    // apart from the trimming, so leading zeros stay.
    if (number.isEmpty())
        refuse(QStringLiteral("Payment Document # Cannot Be Empty!"));
    else if (number.size() > 10)
        refuse(QStringLiteral("Payment Document # Cannot Be More Than 10 Digits!"));
    else if (!ValidPaymentDocNumber(number))
        refuse(QStringLiteral("Payment Document # must be digits only."));
    else
        runRoutine(QStringLiteral("select oresult from pkg_pl_complex_payment.change_payment_doc_number(:id, :num)"),
                   {{QStringLiteral("id"), current("id")}, {QStringLiteral("num"), number}});
    // The list is read again even after a refused entry or a failed call, so it shows what the
    // server now holds.
    actRefreshGridExecute();
}

void TfrmEditChecks::AdjustResultCheck()
{
    if (!actAdjustResultCheck->isEnabled() || !DataModule())
        return;
    ParamList params;
    params.add(QStringLiteral("id"), qint64(Id));
    const QString text = DataModule()->GetSQLValue(QStringLiteral("select get_proceed_result(:id) as cur_result"), params);
    // The result arrives as decimal text. If it can't be read as a number, a default Money takes
    // its place.
    const Money result = Money::fromDecimalText(text.trimmed()).value_or(Money());
    const Money amount = adsMaster->FieldByName(QStringLiteral("amount"))->AsMoney();
    const bool incoming = current("incoming").toInt() != 0;
    const QString head = QStringLiteral("Current Financial Result: %1\r\n\r\n").arg(result.rounded().toDecimalText());
    // Compares the unrounded result, while the message shows the rounded one. Equal values end the
    // action here, before any question or server call.
    if (!ResultDiffers(result, amount, incoming)) {
        Interaction().Inform(this, QStringLiteral("Information"), head + QStringLiteral("There Is Nothing To Adjust!"));
        return;
    }
    if (!Interaction().AskYesNo(
            this, QStringLiteral("Confirmation"),
            head +
                QStringLiteral("Do You Want To Adjust The Resulting Check To Match The Current Financial Result of This Car?")))
        return;
    // The server changes a receipt's payment on the clerk's behalf, after its own checks.
    runRoutine(QStringLiteral("select oresult from pkg_pl_complex_payment.adjust_vendor_payment(:id)"),
               {{QStringLiteral("id"), current("id")}});
    actRefreshGridExecute();
}

// Unlike the other actions this one concerns all of the vehicle's payments, so it passes the
// vehicle's Id and not the id of the current row.
void TfrmEditChecks::MovePrepaidsToAR()
{
    if (!actMovePrepaidsToAR->isEnabled())
        return;
    // The vehicle may have been billed since the window read it.
    readFigures();
    // The figures just read may have changed VendorBilled since the action was enabled, so it is
    // tested again before the question is asked.
    if (VendorBilled) {
        refuse(QStringLiteral("This Car Has Vendor Billed Date Set.\r\nThe Invoice might be already sent to Vendor!\r\n"
                              "You Cannot Move ALL These Payments To Vendor Company A/R."));
    } else if (Interaction().AskYesNo(this, QStringLiteral("Confirmation"),
                                      QStringLiteral("Do You Want To Move ALL These Payments To Vendor Company A/R?"))) {
        // The server refuses a billed vehicle or one without a vendor office with its reason.
        adsCheck->SetSQL(QStringLiteral("select pkg_pl_complex_payment.pl_move_payments_to_ar(:id)"));
        // The parameter is set after SetSQL because it belongs to the new statement. adsCheck is
        // shared with DeleteCheck, so each use sets its own text and parameter, and closes it
        // afterwards.
        adsCheck->ParamByName(QStringLiteral("id"))->SetValue(qint64(Id));
        adsCheck->SetConnection(adsMaster->Connection());
        attempt([this] { adsCheck->Open(); });
        adsCheck->Close();
        readFigures();
    }
    // Runs after a refusal or a declined question as well, so that the list matches the figures
    // read above.
    actRefreshGridExecute();
}
