/*
 * Lists one vehicle's internal charges and runs the editors that add, change, view or delete them.
 * Execute reads the vehicle and opens the list; moving through it drives updateActions, which
 * decides what the buttons allow and fills the detail panel, while the footer is counted by a
 * query of its own. After an accepted edit the list is read again and the record found by id, so
 * later decisions use stored values. The window can also be opened for a single task: the caller
 * sets the members that showEvent acts on before Execute, and Execute clears them at the end.
 */
#include "accounting/internalcharges.h"

#include "accounting/internalchargeeditors.h"
#include "common/zexception.h"
#include "contracts/printing.h"
#include "frame/bases/listonly.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/gridfooter.h"
#include "frame/ucl/formatvalue.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/tabs/seam.h"
#include "frame/ucl/formatfloat.h"
#include "frame/bases/gridpopup.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// The kinds of internal charge: filter caption and type id.
const QList<std::pair<const char *, int>> kKinds = {{"Tow IN Charges", 1}, {"Relocation Charges", 2}, {"Tow OUT Charges", 3}};

// Null and invalid values give an empty text. The format has no AM/PM mark, so the hours run on
// the 24-hour clock and a quarter past two in the afternoon ends in 14:15.
QString dateText(const QVariant &value)
{
    return value.isNull() || !value.isValid() ? QString() : value.toDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm"));
}

} // namespace

// Builds the list, the actions, the toolbar, the menus and the detail panel. The actions come
// before the buttons and menus made from them, and the signals are connected near the end, when
// everything their handlers touch exists.
TfrmEditInternalCharges::TfrmEditInternalCharges(QWidget *parent, TdmMain *dataModule)
    : TfrmEditGrid(parent, dataModule)
    , adsCarData(Named("adsCarData", new TAstaClientDataSet(this)))
    , adsStatement(Named("adsStatement", new TAstaClientDataSet(this)))
    , lblChargeInfo(Named("lblChargeInfo", new QLabel(this)))
    , lblPaymentInfo(Named("lblPaymentInfo", new QLabel(this)))
    , lblReimbursmentInfo(Named("lblReimbursmentInfo", new QLabel(this)))
    , btnSetDates(NamedButton(pnlTop, "btnSetDates", QStringLiteral("Set Dates")))
    , btnPrint(NamedButton(pnlTop, "btnPrint", QStringLiteral("Print")))
    , popGrid(Named("popGrid", new QMenu(this)))
{
    setObjectName(QStringLiteral("frmEditInternalCharges"));
    setWindowTitle(QStringLiteral("Internal Charges"));
    resize(1240, 600);
    // The left joins keep a charge in the list when its tow company or yards are not set. A charge
    // without lines has a null amount, and a type other than 1, 2 or 3 is shown as 'Misc. Charge'.
    adsMaster->SetSQL(QStringLiteral(
        "select A.id, A.inventory_id, A.type_id, decode(A.type_id, 1, 'Tow In Charge', 2, 'Relocation Tow Charge', 3, 'Tow Out Charge', "
        "'Misc. Charge') as type_name, A.request_date, A.pickup_date, A.delivery_date, "
        "(select sum(C.amount) from pl_inventory_internal_charges C where C.internal_id = A.id) as amount, T.name as tower_name, "
        "Y.name as yard_name, S.name as source_yard_name, A.dest_yard_id, A.comments, A.paid_date, A.paid_document, A.paid_comments, "
        "A.paid_payment_id, A.reimbursment_date, A.reimbursment_document, A.reimbursment_comment, A.reimbursment_payment_id "
        "from pl_inventory_internal A left join pl_company T on T.id = A.tower_id left join pl_location Y on Y.id = A.dest_yard_id "
        "left join pl_location S on S.id = A.source_yard_id where A.inventory_id = :id order by A.type_id, A.request_date, A.id"));
    // The vehicle as the tows need it: its yard and dates, the tow company its dispatch named
    // (matched in the vendor's domain), its advance charges and whether its yard pays them on.
    adsCarData->SetSQL(QStringLiteral(
        "select I.location_id, I.pickup_date, I.tow_fee, I.dispatch_driver, I.dispatch_date, I.sale_date, "
        "(select T.id from pl_company T where T.company_type_id = 13 and T.domain_id = C.domain_id and T.name like I.dispatch_driver "
        "order by upper(T.name), T.id limit 1) as tower_id, "
        "(select sum(G.amount) from pl_inventory_charges G where G.inventory_id = I.id and G.charge_type_id = 5) as adv_charges, "
        "L.pay_tower_adv_charges from pl_inventory I left join pl_orgbox O on O.id = I.filing_id "
        "left join pl_company C on C.id = O.company_id left join pl_location L on L.id = I.location_id where I.id = :id"));
    adsCarData->ParamByName(QStringLiteral("id"))->SetDataType(ParamType::Integer);
    SetColumns({{QStringLiteral("type_name"), QStringLiteral("Charge Type"), 24},
                {QStringLiteral("request_date"), QStringLiteral("Request"), 13},
                {QStringLiteral("pickup_date"), QStringLiteral("Pickup"), 13},
                {QStringLiteral("delivery_date"), QStringLiteral("Delivery"), 13},
                {QStringLiteral("amount"), QStringLiteral("Amount"), 10},
                {QStringLiteral("tower_name"), QStringLiteral("Tow Company Name"), 22},
                {QStringLiteral("yard_name"), QStringLiteral("Destination Yard"), 18},
                {QStringLiteral("paid_date"), QStringLiteral("Paid Date"), 13},
                {QStringLiteral("reimbursment_date"), QStringLiteral("Reimbursment Date"), 17}});
    adsMaster->SetDisplayFormat({QStringLiteral("amount")}, QStringLiteral("#,##0.00"));
    ShowListOnly(this);
    // The server's count and sum of the chosen filter's rows, each under its column.
    grdFooter = Named("grdFooter", new TGridFooter(Grid, pnlCenter));
    static_cast<QVBoxLayout *>(pnlCenter->layout())->insertWidget(1, grdFooter);

    // An editor that cannot even be prepared (its record unreadable, no id) says why.
    RunEditor = [this](TfrmEditInternalChargeBase &editor, const QVariant &key, bool insert) {
        try {
            return editor.Execute(key, insert);
        } catch (const ZException &error) {
            // Callers go on only after Ok, so Cancel makes a failed start look like a closed
            // editor: nothing is refreshed and no follow-up question is asked.
            Interaction().Error(this, QStringLiteral("Error"), error.message());
            return ModalResult::Cancel;
        }
    };

    // Makes an action, wires it to a method and adds it to the window, which is what lets its
    // shortcut work without a menu being open. A null method means that the caller connects the
    // action itself.
    const auto make = [this](const char *name, const QString &caption, const QKeySequence &key, void (TfrmEditInternalCharges::*run)()) {
        auto *action = Named(name, new QAction(caption, this));
        action->setShortcut(key);
        if (run)
            connect(action, &QAction::triggered, this, run);
        addAction(action);
        return action;
    };
    actAddTowCharge = make("actAddTowCharge", QStringLiteral("Add Tow In..."), QKeySequence(Qt::CTRL | Qt::Key_I),
                           &TfrmEditInternalCharges::AddTowCharge);
    actAddRelocationCharge = make("actAddRelocationCharge", QStringLiteral("Add Relocation..."), QKeySequence(Qt::CTRL | Qt::Key_R),
                                  &TfrmEditInternalCharges::AddRelocationCharge);
    actAddTowOutCharge = make("actAddTowOutCharge", QStringLiteral("Add Tow Out..."), QKeySequence(Qt::CTRL | Qt::Key_O),
                              &TfrmEditInternalCharges::AddTowOutCharge);
    actEditCharge = make("actEditCharge", QStringLiteral("Edit..."), QKeySequence(Qt::Key_F2), &TfrmEditInternalCharges::EditCharge);
    actDeleteCharge = make("actDeleteCharge", QStringLiteral("Delete..."), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                           &TfrmEditInternalCharges::DeleteCharge);
    actRefreshCharge = make("actRefreshCharge", QStringLiteral("Refresh"), QKeySequence(Qt::Key_F5), nullptr);
    // Wired by hand because the focus also has to return to the list, so that the keyboard keeps
    // working there after a click on the button.
    connect(actRefreshCharge, &QAction::triggered, this, [this] {
        actRefreshGridExecute();
        Grid->setFocus();
    });
    actSetPaymentDate = make("actSetPaymentDate", QStringLiteral("Set Payment Date..."), {}, &TfrmEditInternalCharges::SetPaymentDate);
    actSetReimbursmentDate = make("actSetReimbursmentDate", QStringLiteral("Set Reimbursment Date..."), {},
                                  &TfrmEditInternalCharges::SetReimbursmentDate);
    actSetMainDates = make("actSetMainDates", QStringLiteral("Set Dates..."), {}, &TfrmEditInternalCharges::SetMainDates);
    actViewRelocationTicket = make("actViewRelocationTicket", QStringLiteral("Preview Relocation Ticket..."), {}, nullptr);
    actPrintRelocationTicket = make("actPrintRelocationTicket", QStringLiteral("Print Relocation Ticket"), {}, nullptr);
    // One handler serves both actions, with print false for the preview and true for the printer.
    // The capture is written print = print because a structured binding cannot be captured plainly
    // before C++20.
    for (auto [action, print] : {std::pair{actViewRelocationTicket, false}, std::pair{actPrintRelocationTicket, true}})
        connect(action, &QAction::triggered, this, [this, print = print] {
            if (rowIsCurrent())
                TSeam<TPrintingContract>::Get().RelocationTicket(rowValue("id").toLongLong(), print);
        });
    // Shortcuts of the list's own that would shadow these are dropped.
    actRefreshGrid->setShortcut(QKeySequence());

    auto *top = static_cast<QHBoxLayout *>(pnlTop->layout());
    // The buttons hold no logic of their own: a click triggers the action, and the action's
    // changed signal passes its enabled state on. updateActions therefore only has to deal with
    // the actions.
    for (QAction *action : {actAddTowCharge, actAddRelocationCharge, actAddTowOutCharge, actEditCharge, actDeleteCharge, actRefreshCharge}) {
        // The button's name comes from the action's by replacing the first three letters:
        // actEditCharge gives btnEditCharge. An action added to this list must keep that prefix.
        const QByteArray name = QString(QStringLiteral("btn") + action->objectName().mid(3)).toLatin1();
        auto *button = NamedButton(pnlTop, name.constData(), action->text());
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
        top->addWidget(button);
    }
    auto *dates = new QMenu(btnSetDates);
    dates->addActions({actSetMainDates, actSetPaymentDate, actSetReimbursmentDate});
    btnSetDates->setMenu(dates);
    auto *prints = new QMenu(btnPrint);
    prints->addActions({actViewRelocationTicket, actPrintRelocationTicket});
    btnPrint->setMenu(prints);
    top->addWidget(btnSetDates);
    top->addWidget(btnPrint);
    // The popup menu uses the same action objects as the toolbar, so both are enabled and disabled
    // together.
    popGrid->addActions({actAddTowCharge, actAddRelocationCharge, actAddTowOutCharge, actEditCharge, actDeleteCharge, actRefreshCharge});
    popGrid->addSeparator();
    popGrid->addActions({actSetMainDates, actSetPaymentDate, actSetReimbursmentDate});
    popGrid->addSeparator();
    popGrid->addActions({actViewRelocationTicket, actPrintRelocationTicket});
    AttachGridPopup(Grid, popGrid);
    connect(Grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (actEditCharge->isEnabled())
            actEditCharge->trigger();
    });

    // The current record's yards, payment and reimbursement, read only under the list.
    auto *detail = new QWidget(this);
    detail->setObjectName(QStringLiteral("pnlDetail"));
    auto *detailRow = new QHBoxLayout(detail);
    detailRow->setContentsMargins(4, 2, 4, 2);
    for (const auto &[caption, label] : {std::pair{QStringLiteral("Charge Info"), lblChargeInfo},
                                         std::pair{QStringLiteral("Payment Info"), lblPaymentInfo},
                                         std::pair{QStringLiteral("Reimbursment Info"), lblReimbursmentInfo}}) {
        auto *group = new QGroupBox(caption, detail);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Leaves room for the three lines that showDetail writes: with a line spacing of 16 pixels
        // the minimum is 16 * 3 + 4 = 52. As it holds for an empty label too, the panel does not
        // collapse when there is no current row.
        label->setMinimumHeight(label->fontMetrics().lineSpacing() * 3 + 4);
        (new QVBoxLayout(group))->addWidget(label);
        detailRow->addWidget(group, 1);
    }
    // Inserting at the index of pnlBottom puts the panel directly above it.
    static_cast<QVBoxLayout *>(layout())->insertWidget(layout()->indexOf(pnlBottom), detail);

    // Opening, closing and scrolling can each change the current row or take it away, so all three
    // bring the actions up to date.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmEditInternalCharges::updateActions);
    connect(adsMaster, &TAstaClientDataSet::afterClose, this, &TfrmEditInternalCharges::updateActions);
    connect(adsMaster, &TAstaClientDataSet::afterScroll, this, &TfrmEditInternalCharges::updateActions);
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmEditInternalCharges::UpdateFooter);
    // The signal activated comes from the user's choice only, not from setting the index in code.
    // The footer needs it because its totals depend on the filter as well as on the list.
    connect(cmbFilter, &QComboBox::activated, this, &TfrmEditInternalCharges::UpdateFooter);
    ReloadFilters();
    // Sets the starting state by hand: until a row is current, the actions that need one are
    // disabled.
    updateActions();
}

// The kinds are appended in the order of kKinds, and UpdateFooter turns the box's index back into
// a kind by that same order. It counts on one entry standing before them.
void TfrmEditInternalCharges::AddFilters()
{
    TfrmEditGrid::AddFilters();
    for (const auto &[caption, type] : kKinds)
        AddFilter(QLatin1String(caption), QStringLiteral("TYPE_ID=%1").arg(type));
}

// Drops the single task, so that the next opening of the same window shows the plain list instead
// of repeating it.
void TfrmEditInternalCharges::clearMembers()
{
    AddTowInOnOpen = false;
    OpenChargeId = 0;
    PresetPickupDate = QDateTime();
    PresetDeliveryDate = QDateTime();
}

// Runs the window for one vehicle. The task members must be set before the call, as they are used
// while the window shows and cleared only after it closes.
int TfrmEditInternalCharges::Execute(int inventoryId)
{
    Id = inventoryId;
    // Reset first, so that a vehicle that cannot be read leaves yard 0 and not the yard of the
    // vehicle shown before. EditCharge compares the destination with this value.
    m_carYardId = 0;
    if (DataModule() && attempt([this] { readCar(); }) && !adsCarData->IsEmpty())
        m_carYardId = carValue("location_id").toLongLong();
    // Closing the list removes the rows of an earlier vehicle before the base runs with the new
    // id.
    adsMaster->Close();
    const int result = TfrmEditGrid::Execute(inventoryId);
    clearMembers();
    return result;
}

// Starts the single task the window was opened for, if there is one. Spontaneous show events come
// from the window system, for instance when a minimised window is restored, and must not start it
// again.
void TfrmEditInternalCharges::showEvent(QShowEvent *event)
{
    TfrmEditGrid::showEvent(event);
    if (event->spontaneous())
        return;
    // Opened for one piece of work: do it once the window shows, then close.
    const bool addTowIn = AddTowInOnOpen;
    // Locate also makes the record current, which EditCharge relies on later. If the record is not
    // in the list, and no tow in is to be added, the window simply stays open as a normal list.
    const bool openRecord = OpenChargeId > 0 && adsMaster->Active() && adsMaster->Locate(IdFieldName, OpenChargeId);
    if (!addTowIn && !openRecord)
        return;
    // The zero timer puts the work off until control returns to the event loop, so the editor does
    // not open from inside the show event. The window may have been closed by then, hence the test
    // for visibility.
    QTimer::singleShot(0, this, [this, addTowIn] {
        if (!isVisible())
            return;
        if (addTowIn)
            AddTowCharge();
        else
            EditCharge();
        // The window closes with Ok whether or not the editor was accepted, since its one task is
        // over.
        done(ModalResult::Ok);
    });
}

// Needs a data module, which the callers check beforehand; they also wrap the call in attempt, as
// the query can fail. Calling it again replaces the vehicle's values with the stored ones.
void TfrmEditInternalCharges::readCar()
{
    adsCarData->SetConnection(DataModule()->DataConnection());
    adsCarData->Close();
    adsCarData->ParamByName(QStringLiteral("id"))->SetValue(Id);
    adsCarData->Open();
}

// Without a vehicle the result is an invalid QVariant, which is null and converts to 0, so callers
// can read ids and dates without a check of their own.
QVariant TfrmEditInternalCharges::carValue(const char *field) const
{
    return adsCarData->Active() && !adsCarData->IsEmpty() ? adsCarData->FieldByName(QLatin1String(field))->Value() : QVariant();
}

// Reads the row the cursor is on at that moment. After a refresh or a Locate this can be another
// record, so ids needed later are taken beforehand.
QVariant TfrmEditInternalCharges::rowValue(const char *field) const
{
    return rowIsCurrent() ? adsMaster->FieldByName(QLatin1String(field))->Value() : QVariant();
}

bool TfrmEditInternalCharges::rowIsCurrent() const
{
    return adsMaster->Active() && !adsMaster->IsEmpty();
}

// Counts the vehicle's charges and sums their lines in the database, for the chosen kind or for
// all. The cells are emptied first, so an early return or a failed query leaves blanks and not the
// totals of the previous filter.
void TfrmEditInternalCharges::UpdateFooter()
{
    for (const char *field : {"type_name", "amount"})
        grdFooter->SetText(QLatin1String(field), QString());
    if (!adsMaster->Connection() || Id <= 0)
        return;
    const int index = cmbFilter->currentIndex();
    // Index 0 is the entry before the kinds and index 1 the first of kKinds, so choosing the
    // second kind gives index 2, kKinds.at(1) and type 2. Any index outside that range counts all
    // kinds.
    const int type = index > 0 && index <= kKinds.size() ? kKinds.at(index - 1).second : 0;
    adsTemp->SetConnection(adsMaster->Connection());
    adsTemp->Close();
    // A type_id of 0 makes the first half of the last condition true for every row, so a single
    // statement serves both cases. Charges without lines add to the count, while their null sums
    // are left out of the total.
    adsTemp->SetSQL(QStringLiteral("select count(1) as cnt, sum((select sum(C.amount) from pl_inventory_internal_charges C "
                                   "where C.internal_id = A.id)) as amt from pl_inventory_internal A where A.inventory_id = :id "
                                   "and (0 = :type_id or A.type_id = :type_id)"));
    // The types are declared for all parameters before the values are set.
    for (TParam *param : adsTemp->Params())
        param->SetDataType(ParamType::Integer);
    adsTemp->ParamByName(QStringLiteral("id"))->SetValue(Id);
    adsTemp->ParamByName(QStringLiteral("type_id"))->SetValue(type);
    if (!attempt([this] { adsTemp->Open(); }))
        return;
    const TField *count = adsTemp->FieldByName(QStringLiteral("cnt"));
    const TField *sum = adsTemp->FieldByName(QStringLiteral("amt"));
    grdFooter->SetText(QStringLiteral("type_name"), FormatValue(QStringLiteral(" #,##0"), count->AsInteger()));
    grdFooter->SetText(QStringLiteral("amount"), sum->AsMoney().formatCurrency());
    adsTemp->Close();
}

// Derives each action's state from the current row alone, so it can run after any change to the
// list.
void TfrmEditInternalCharges::updateActions()
{
    const bool row = rowIsCurrent();
    // A hidden action is never enabled, whatever the row says, so its shortcut stays off too.
    const auto enable = [](QAction *action, bool condition) { action->setEnabled(action->isVisible() && condition); };
    const bool paid = row && !rowValue("paid_date").isNull();
    const bool reimbursed = row && !rowValue("reimbursment_date").isNull();
    enable(actEditCharge, row);
    // A charge may go while it is neither paid nor reimbursed, or when its payment id is -1.
    // DeleteCharge repeats this rule in its SQL, and the two have to be changed together.
    enable(actDeleteCharge, row && ((!paid && !reimbursed) || rowValue("paid_payment_id").toLongLong() == -1));
    // A null payment id converts to 0. So a row with a paid date and no payment id allows neither
    // this action nor deletion, while one with id -1 allows both, and one with id 57 only this.
    enable(actSetPaymentDate, paid && rowValue("paid_payment_id").toLongLong() != 0);
    enable(actSetReimbursmentDate, reimbursed && rowValue("reimbursment_payment_id").toLongLong() != 0);
    enable(actSetMainDates, row);
    // A ticket needs a charge of type 2 with a request date; the preview, the print action and the
    // print button share the condition.
    const bool ticket = row && rowValue("type_id").toInt() == 2 && !rowValue("request_date").isNull();
    enable(actViewRelocationTicket, ticket);
    enable(actPrintRelocationTicket, ticket);
    btnSetDates->setEnabled(row);
    btnPrint->setEnabled(ticket);
    showDetail();
}

// Writes the three detail texts, or clears them when no row is current. It is called from
// updateActions, so it follows the cursor.
void TfrmEditInternalCharges::showDetail()
{
    const auto text = [this](const char *field) { return rowValue(field).toString(); };
    // Passing all three texts in one arg call replaces the markers in a single pass. With chained
    // calls, a comment that contains "%3" would have the next text put into it.
    lblChargeInfo->setText(rowIsCurrent() ? QStringLiteral("From Yard: %1\nComment: %2\nTo Yard: %3")
                                                .arg(text("source_yard_name"), text("comments"), text("yard_name"))
                                          : QString());
    lblPaymentInfo->setText(rowIsCurrent() ? QStringLiteral("Date: %1\nCheck #: %2\nComment: %3")
                                                 .arg(dateText(rowValue("paid_date")), text("paid_document"), text("paid_comments"))
                                           : QString());
    lblReimbursmentInfo->setText(rowIsCurrent() ? QStringLiteral("Date: %1\nCheck #: %2\nComment: %3")
                                                      .arg(dateText(rowValue("reimbursment_date")), text("reimbursment_document"),
                                                           text("reimbursment_comment"))
                                                : QString());
}

// Runs the prepared statement and returns the number of rows changed, or -1 when it did not
// finish. Callers need the difference: 0 means that the conditions matched no row and gets its own
// message, while -1 must not be taken for that. SQL and parameters have to be set before the call.
qint64 TfrmEditInternalCharges::runStatement()
{
    qint64 rows = -1;
    adsStatement->SetConnection(adsMaster->Connection());
    attempt([this, &rows] { rows = adsStatement->ExecSQL(); });
    return rows;
}

// The shared path for new relocation and tow out charges. The members are cleared before they are
// filled, and the yard is the one from the last readCar, which is not repeated here.
void TfrmEditInternalCharges::addRecord(TfrmEditInternalChargeBase &editor)
{
    if (!DataModule())
        return;
    editor.ClearMembers();
    editor.InventoryId = Id;
    editor.YardId = carValue("location_id").toLongLong();
    if (RunEditor(editor, QVariant(), true) != ModalResult::Ok)
        return;
    // The new row is not in the list until it is read again; only then can the cursor be put on it
    // by the key the editor drew.
    actRefreshGridExecute();
    adsMaster->Locate(IdFieldName, editor.Key);
}

// Adds a tow in charge preset from the vehicle. It does not use addRecord, because it reads the
// vehicle afresh and fills members that only this editor has.
void TfrmEditInternalCharges::AddTowCharge()
{
    if (!DataModule())
        return;
    // The refresh comes before the search for type 1, so that a tow in stored elsewhere in the
    // meantime is found. The message only informs: the user may still add another one.
    actRefreshGridExecute();
    if (adsMaster->Active() && adsMaster->Locate(QStringLiteral("type_id"), 1))
        Interaction().Inform(this, QStringLiteral("Information"), QStringLiteral("At Least One Tow In Charge Already Exists!!!"));
    attempt([this] { readCar(); });
    TfrmEditInternalTowCharge editor(this, DataModule());
    editor.ClearMembers();
    editor.InventoryId = Id;
    editor.YardId = carValue("location_id").toLongLong();
    const QVariant dispatched = carValue("dispatch_date");
    // Without a dispatch date the request date is the current date and time, not midnight as in
    // the base editor's default.
    editor.RequestDate = dispatched.isNull() ? QDateTime::currentDateTime() : dispatched.toDateTime();
    const QVariant pickup = carValue("pickup_date");
    // Delivery starts equal to pickup. If the vehicle has no pickup date both stay invalid, and
    // the new record gets nulls.
    editor.PickupDate = editor.DeliveryDate = pickup.isNull() ? QDateTime() : pickup.toDateTime();
    editor.TowerId = carValue("tower_id").toLongLong();
    // Reads the amount through the field's own AsMoney instead of going through a QVariant. No
    // vehicle and a null amount both give zero, which the editor takes as "no line".
    const auto money = [this](const char *field) {
        const TField *value = adsCarData->Active() && !adsCarData->IsEmpty() ? adsCarData->FieldByName(QLatin1String(field)) : nullptr;
        return value && !value->IsNull() ? value->AsMoney() : Money();
    };
    editor.TowFee = money("tow_fee");
    // The advance charges are copied only where the yard's flag is 1 or more. A null flag converts
    // to 0, so with charges of 40.00 and no flag the editor gets zero and adds no such line.
    editor.AdvCharges = carValue("pay_tower_adv_charges").toInt() >= 1 ? money("adv_charges") : Money();
    if (RunEditor(editor, QVariant(), true) != ModalResult::Ok)
        return;
    actRefreshGridExecute();
    adsMaster->Locate(IdFieldName, editor.Key);
}

void TfrmEditInternalCharges::AddRelocationCharge()
{
    TfrmEditInternalRelocationCharge editor(this, DataModule());
    addRecord(editor);
}

void TfrmEditInternalCharges::AddTowOutCharge()
{
    TfrmEditInternalTowOutCharge editor(this, DataModule());
    addRecord(editor);
}

// The shared path for the payment, reimbursement and dates editors, whose callers check that a row
// is current. It passes no date presets and asks none of the follow-up questions of EditCharge.
bool TfrmEditInternalCharges::editRecord(TfrmEditInternalChargeBase &editor)
{
    editor.ClearMembers();
    editor.InventoryId = Id;
    // The id is kept before the refresh, which reads the rows again and can move the cursor; it
    // then serves to find the same record.
    const qint64 id = rowValue("id").toLongLong();
    if (RunEditor(editor, id, false) != ModalResult::Ok)
        return false;
    actRefreshGridExecute();
    adsMaster->Locate(IdFieldName, id);
    return true;
}

// Opens the editor that fits the current charge, then offers to update the vehicle itself when the
// stored dates show that it was picked up or delivered. It also serves scans, where the caller
// names the record and presets one of its dates.
void TfrmEditInternalCharges::EditCharge()
{
    if (!rowIsCurrent() || !DataModule())
        return;
    std::unique_ptr<TfrmEditInternalChargeBase> editor;
    // A payment or a reimbursement locks the charge whatever its type, so this test comes before
    // the type.
    if (!rowValue("paid_date").isNull() || !rowValue("reimbursment_date").isNull()) {
        editor = std::make_unique<TfrmViewInternalCharge>(this, DataModule());
    } else {
        switch (rowValue("type_id").toInt()) {
        case 1: editor = std::make_unique<TfrmEditInternalTowCharge>(this, DataModule()); break;
        case 2: editor = std::make_unique<TfrmEditInternalRelocationCharge>(this, DataModule()); break;
        case 3: editor = std::make_unique<TfrmEditInternalTowOutCharge>(this, DataModule()); break;
        // Other types get the base editor with its default flags: record and lines are editable
        // and no tow company is required. Its TypeId of 0 limits the line names to those stored
        // under '0'.
        default: editor = std::make_unique<TfrmEditInternalChargeBase>(this, DataModule()); break;
        }
    }
    editor->ClearMembers();
    // The presets count as a scan only when the window was opened for a particular record.
    const bool scanned = OpenChargeId > 0;
    const bool pickupScan = scanned && PresetPickupDate.isValid();
    const bool deliveryScan = scanned && PresetDeliveryDate.isValid();
    // A scan fills only the next empty date, in order.
    if (pickupScan && !rowValue("delivery_date").isNull()) {
        Interaction().Error(this, QStringLiteral("Error"),
                            QStringLiteral("Vehicle Is DELIVERED!!! It is too late to set PICKUP Date."));
        return;
    }
    if (deliveryScan && rowValue("pickup_date").isNull()) {
        Interaction().Error(this, QStringLiteral("Error"),
                            QStringLiteral("Vehicle Is NOT PICKED UP!!! It is too early to set DELIVERY Date."));
        return;
    }
    const qint64 id = rowValue("id").toLongLong();
    editor->InventoryId = Id;
    // The editor puts these dates into empty fields only. A pickup scan of a charge that already
    // has a pickup date therefore opens it with the stored date, and the question about the yard
    // row can still follow.
    editor->PickupDate = PresetPickupDate;
    editor->DeliveryDate = PresetDeliveryDate;
    if (RunEditor(*editor, id, false) != ModalResult::Ok)
        return;
    actRefreshGridExecute();
    adsMaster->Locate(IdFieldName, id);
    // Everything below reads the current row. If the record has left the list, the cursor may
    // stand on another charge, whose dates must not move this vehicle.
    if (!rowIsCurrent() || rowValue("id").toLongLong() != id)
        return;
    // The vehicle is read again because it may have been sold while the editor was open.
    attempt([this] { readCar(); });
    const bool unsold = carValue("sale_date").isNull();
    const bool pickedUp = !rowValue("pickup_date").isNull();
    const bool delivered = !rowValue("delivery_date").isNull();
    // This question is asked after pickup scans only and requires that delivery is still open,
    // while the one below requires that it is done, so a single edit can never raise both.
    if (pickupScan && pickedUp && !delivered && unsold &&
        Interaction().AskYesNo(
            this, QStringLiteral("Confirmation"),
            QStringLiteral("Vehicle PICK UP Is Done and Vehicle Is Not Delivered and Is Not Sold!!!\r\nDo You Want To Change the "
                           "Vehicle Yard Row to XFR and Yard Slot to Blank?"))) {
        // The condition on sale_date is repeated in the statement, because the vehicle can be sold
        // while the question is on the screen. The update then matches no row and the user is
        // told.
        adsStatement->SetSQL(QStringLiteral("update pl_inventory set lot_row = :lot_row, lot_slot = null where id = :id and sale_date is null"));
        adsStatement->ParamByName(QStringLiteral("lot_row"))->SetValue(QStringLiteral("XFR"));
        adsStatement->ParamByName(QStringLiteral("id"))->SetValue(Id);
        if (runStatement() == 0)
            Interaction().Error(this, QStringLiteral("Error"),
                                QStringLiteral("The vehicle's yard row was not changed: it is sold or no longer there."));
    }
    // Asked after any accepted edit, scan or not. With the vehicle in yard 4, destination 9 and
    // both dates set, the question appears; after a successful move m_carYardId is 9, so editing
    // the same charge again does not repeat it.
    const qint64 destination = rowValue("dest_yard_id").toLongLong();
    if (pickedUp && delivered && destination > 0 && destination != m_carYardId && unsold &&
        Interaction().AskYesNo(
            this, QStringLiteral("Confirmation"),
            QStringLiteral(
                "Vehicle DELIVERY Is Done and Vehicle Is Not Sold!!!\r\nDo You Want To Change the Vehicle Current Yard to "
                "Relocation Destination Yard and Yard Row/Slot to Blank?"))) {
        adsStatement->SetSQL(QStringLiteral("update pl_inventory set location_id = :yard_id, lot_row = null, lot_slot = null "
                                            "where id = :id and sale_date is null"));
        adsStatement->ParamByName(QStringLiteral("yard_id"))->SetValue(destination);
        adsStatement->ParamByName(QStringLiteral("id"))->SetValue(Id);
        // Three outcomes matter: a positive count records the new yard, 0 is reported, and -1
        // leaves m_carYardId as it was, so that the offer can come again.
        const qint64 moved = runStatement();
        if (moved == 0)
            Interaction().Error(this, QStringLiteral("Error"),
                                QStringLiteral("The vehicle was not moved: it is sold or no longer there."));
        else if (moved > 0)
            m_carYardId = destination;
    }
}

// The state of the action may be older than the database, so the statement checks the payment
// columns itself instead of relying on what the list shows.
void TfrmEditInternalCharges::DeleteCharge()
{
    if (!actDeleteCharge->isEnabled() || !rowIsCurrent())
        return;
    if (!Interaction().AskYesNo(this, QStringLiteral("Delete Record ..."),
                                QStringLiteral(" Do you really want to delete this charge?")))
        return;
    // The lines go with the record; a record paid or reimbursed meanwhile stays.
    adsStatement->SetSQL(QStringLiteral("delete from pl_inventory_internal where id = :id and ((paid_date is null and reimbursment_date "
                                        "is null) or paid_payment_id = -1)"));
    adsStatement->ParamByName(QStringLiteral("id"))->SetValue(rowValue("id").toLongLong());
    if (runStatement() == 0)
        Interaction().Error(this, QStringLiteral("Error"),
                            QStringLiteral("The charge was not deleted: it is paid, reimbursed or no longer there."));
    // The list is read again even when nothing was deleted, so that it shows the payment, or the
    // absence of the row, that stopped the deletion.
    actRefreshGridExecute();
}

// Tests the action's state again, so that a direct call keeps to the same rule as the menu: a paid
// date and a payment id other than 0.
void TfrmEditInternalCharges::SetPaymentDate()
{
    if (!actSetPaymentDate->isEnabled())
        return;
    TfrmEditInternalPayment editor(this, DataModule());
    editRecord(editor);
}

// The same for the reimbursement, which depends on its own date and payment id and not on those of
// the payment.
void TfrmEditInternalCharges::SetReimbursmentDate()
{
    if (!actSetReimbursmentDate->isEnabled())
        return;
    TfrmEditInternalReimbursment editor(this, DataModule());
    editRecord(editor);
}

// Needs only a current row, so unlike EditCharge it also opens the dates of a charge that is paid
// or reimbursed.
void TfrmEditInternalCharges::SetMainDates()
{
    if (!actSetMainDates->isEnabled())
        return;
    TfrmEditInternalChargeDates editor(this, DataModule());
    editRecord(editor);
}
