/*
 * Two dialogs edit one row of PL_AUCTION_INVENTORY: one its buyer, tax and internet fees, the
 * other the vendor's answer to a will call. Their shared base binds the auction and vehicle ids to
 * the query, and Run starts the modal edit with them. Each constructor sets its own query and adds
 * to PrimeFields the columns that must still hold the values read when the row is saved. Boxes are
 * bound to dataset fields, so validation first pushes pending text into the dataset and only then
 * reads fields.
 */
#include "auctions/bidentryeditors.h"

#include "auctions/auctionamounts.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/formatvalue.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

// ---- Shared base ------------------------------------------------------------------------------

TfrmAuctionVehicleEditor::TfrmAuctionVehicleEditor(QWidget *parent, TdmMain *dataModule)
    : TfrmEditData(parent, dataModule)
{
    // The save goes to this table even where the query reads a view and a join, as the will call
    // editor's does. The two ids identify the row; the derived constructors append further columns
    // to the list.
    adsMaster->UpdateTableName = QStringLiteral("PL_AUCTION_INVENTORY");
    adsMaster->PrimeFields = {QStringLiteral("AUCTION_ID"), QStringLiteral("INVENTORY_ID")};
}

void TfrmAuctionVehicleEditor::SetAuctionID(int auctionId)
{
    AuctionId = auctionId;
    // The parameter comes from the query text, so a derived constructor must have set its SQL
    // before an id is given.
    adsMaster->ParamByName(QStringLiteral("auction_id"))->SetValue(auctionId);
}

void TfrmAuctionVehicleEditor::SetInventoryID(int inventoryId)
{
    InventoryId = inventoryId;
    adsMaster->ParamByName(QStringLiteral("inventory_id"))->SetValue(inventoryId);
}

// The ids alone pick the row. Key 0 matters all the same: the will call query ends in ":key = 0"
// and would return nothing for another key.
int TfrmAuctionVehicleEditor::Run(int auctionId, int inventoryId)
{
    SetAuctionID(auctionId);
    SetInventoryID(inventoryId);
    return Execute(0, false);
}

// The ids are bound again after the base has prepared, so values assigned straight to the public
// members, without the setters, reach the query too.
void TfrmAuctionVehicleEditor::PrepareData()
{
    TfrmEditData::PrepareData();
    SetAuctionID(AuctionId);
    SetInventoryID(InventoryId);
}

// Works on the fields of the open dataset, hence the call from an afterOpen handler. A name the
// dataset does not have is passed over.
void TfrmAuctionVehicleEditor::markReadOnly(const QStringList &fields)
{
    for (const QString &name : fields)
        if (TField *field = adsMaster->FindField(name))
            field->ReadOnly = true;
}

// Confirming by key leaves the focus in the box being typed in, so its editingFinished is emitted
// by hand before the base validates. A line edit outside this dialog is left alone. The derived
// editors call this first and look at field values only afterwards.
bool TfrmAuctionVehicleEditor::ValidateData()
{
    // A value typed into the focused box counts, also when OK came by a hot key.
    if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget()); edit && isAncestorOf(edit))
        Q_EMIT edit->editingFinished();
    return TfrmEditData::ValidateData();
}

// Call this before writing a field from code. A dataset already in edit or insert state stays as
// it is, so changes begun through the bound boxes go on in the same edit.
void TfrmAuctionVehicleEditor::ensureEdit()
{
    if (adsMaster->state() != TDataSet::dsEdit && adsMaster->state() != TDataSet::dsInsert)
        adsMaster->Edit();
}

void TfrmAuctionVehicleEditor::showError(const QString &text)
{
    Interaction().Error(this, QStringLiteral("Error"), text);
}

// ---- Buyer fee --------------------------------------------------------------------------------

TfrmEditBidEntryBuyerFee::TfrmEditBidEntryBuyerFee(QWidget *parent, TdmMain *dataModule)
    : TfrmAuctionVehicleEditor(parent, dataModule)
{
    setObjectName(QStringLiteral("frmEditBidEntryBuyerFee"));
    setWindowTitle(QStringLiteral("Edit Buyer Fee"));
    resize(300, 170);
    // The condition :key = :key selects nothing by itself; it only gives the key parameter a place
    // in the query, and the 0 passed by Run satisfies it.
    adsMaster->SetSQL(QStringLiteral(
        "select auction_id,inventory_id, buyer_fee,draft_fee,misc_fee,delivery_fee,tax_fee,internet_fee, "
        "late_fee,gate_fee,load_fee,storage_fee,renege_fee,title_fee from PL_AUCTION_INVENTORY "
        "where auction_id = :auction_id and inventory_id = :inventory_id and :key = :key"));
    // The fees are written only over the fees this editor read: a change made meanwhile (another
    // clerk, a sale recorded) makes the save fail instead of being overwritten.
    adsMaster->PrimeFields << QStringLiteral("BUYER_FEE") << QStringLiteral("TAX_FEE") << QStringLiteral("INTERNET_FEE");
    // The display format sits on the field objects, so it is applied whenever the dataset has been
    // opened, not once at construction.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, [this] {
        for (const char *name : {"BUYER_FEE", "TAX_FEE", "INTERNET_FEE"})
            if (TField *field = adsMaster->FindField(QLatin1String(name)))
                field->DisplayFormat = MoneyDisplayFormat();
    });
    auto *rows = new TFormRows(pnlClient);
    edtBuyerFee = rows->AddField<TDBEdit>(QStringLiteral("Buyer Fee"), "edtBuyerFee", adsMaster, QStringLiteral("BUYER_FEE"));
    edtTaxFee = rows->AddField<TDBEdit>(QStringLiteral("Sale Tax"), "edtTaxFee", adsMaster, QStringLiteral("TAX_FEE"));
    edtInternetFee = rows->AddField<TDBEdit>(QStringLiteral("Internet  Fee"), "edtInternetFee", adsMaster, QStringLiteral("INTERNET_FEE"));
    pnlClient->setLayout(rows);
    btnOk->setToolTip(QStringLiteral("To save Fees. Hot key = F12..."));
}

// The buyer fee is selected on opening, so the first typed digit replaces the old amount.
void TfrmEditBidEntryBuyerFee::showEvent(QShowEvent *event)
{
    TfrmAuctionVehicleEditor::showEvent(event);
    edtBuyerFee->setFocus();
    edtBuyerFee->selectAll();
}

// Both keys go through the buttons' click(), so they take the same path as the mouse, and a
// disabled button ignores its key as well. Other keys are left to the base.
void TfrmEditBidEntryBuyerFee::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        btnOk->click();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        btnCancel->click();
        return;
    }
    TfrmAuctionVehicleEditor::keyPressEvent(event);
}

bool TfrmEditBidEntryBuyerFee::Confirm(int auctionId, int inventoryId, const std::function<QString()> &shownFees,
                                       const std::function<void()> &reread, bool &changed)
{
    // Cleared first, so a cancelled edit reports no change whatever the caller's variable held.
    changed = false;
    if (Run(auctionId, inventoryId) != ModalResult::Ok)
        return false;
    // The save is done by now, but the caller's row has not been read again, so this is still the
    // old text. With "100" shown and 120 saved, the second call gives "120" and changed becomes
    // true. OK without an edit gives the same text twice: the result is true and changed stays
    // false.
    const QString before = shownFees();
    reread();
    changed = before != shownFees();
    return true;
}

// The paid date is asked from the database when OK is pressed, not taken from the loaded row, so a
// payment recorded while the dialog was open still blocks the fees. The condition on auction_id
// ties it to the auction being edited.
bool TfrmEditBidEntryBuyerFee::ValidateData()
{
    if (!TfrmAuctionVehicleEditor::ValidateData())
        return false;
    TdmMain *dm = DataModule();
    ParamList vehicle;
    vehicle.add(QStringLiteral("id"), InventoryId);
    vehicle.add(QStringLiteral("auction_id"), AuctionId);
    if (dm && !dm->GetSQLValue(QStringLiteral("select paid_date from pl_inventory where id=:id and auction_id=:auction_id"), vehicle)
                   .trimmed()
                   .isEmpty()) {
        showError(QStringLiteral("This Vehicle has already been PAID by the Buyer.\r\nYou cannot change any buyer fee or sale amount!"));
        return false;
    }
    return true;
}

// ---- Will call --------------------------------------------------------------------------------

TfrmEditBidEntryWillCall::TfrmEditBidEntryWillCall(QWidget *parent, TdmMain *dataModule)
    : TfrmAuctionVehicleEditor(parent, dataModule)
    , grpChoices(new QButtonGroup(this))
    , tmrCloser(new QTimer(this))
{
    setObjectName(QStringLiteral("frmEditBidEntryWillCall"));
    setWindowTitle(QStringLiteral("WillCall: Vendor Behalf"));
    resize(380, 300);
    // The vehicle's sale date decides whether the call can still be handled.
    adsMaster->SetSQL(QStringLiteral(
        "select AI.auction_id, AI.id inventory_id, AI.sale_date, AI.willcall, AI.ctrl_num, AI.bid_amount, AI.willcall_choice, "
        "AI.counter_offer_amount, AI.is_sold, AI.willcall_talked_to, AI.sale_amount, nvl(I.auction_id,0) as current_auction_id "
        "from vw_pl_auction_inventory AI, pl_inventory I where I.id = AI.id and AI.auction_id = :auction_id "
        "and AI.id = :inventory_id and :key = 0"));
    // The answer is written only over the will call this editor read: an answer, a sale or a
    // decline recorded meanwhile makes the save fail instead of being overwritten.
    adsMaster->PrimeFields << QStringLiteral("WILLCALL") << QStringLiteral("WILLCALL_CHOICE") << QStringLiteral("IS_SOLD")
                           << QStringLiteral("BID_AMOUNT") << QStringLiteral("COUNTER_OFFER_AMOUNT");
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, [this] {
        // BID_AMOUNT is also one of the PrimeFields: it helps to recognise an unchanged row at
        // save time but is not itself changed here.
        markReadOnly({QStringLiteral("SALE_DATE"), QStringLiteral("CTRL_NUM"), QStringLiteral("BID_AMOUNT"),
                      QStringLiteral("SALE_AMOUNT"), QStringLiteral("CURRENT_AUCTION_ID")});
        for (const char *name : {"BID_AMOUNT", "COUNTER_OFFER_AMOUNT"})
            if (TField *field = adsMaster->FindField(QLatin1String(name)))
                field->DisplayFormat = MoneyDisplayFormat();
    });

    auto *rows = new TFormRows(pnlClient);
    edtBidAmount = rows->AddField<TDBEdit>(QStringLiteral("Bid Amount:"), "edtBidAmount", adsMaster, QStringLiteral("BID_AMOUNT"));
    edtBidAmount->setReadOnly(true);
    // Tab skips the bid amount, since it is only there to be read; a click still allows its text
    // to be copied.
    edtBidAmount->setFocusPolicy(Qt::ClickFocus);
    rgWillCallChoice = Named("rgWillCallChoice", new QGroupBox(QStringLiteral("Will Call Choices:"), pnlClient));
    auto *choices = new QVBoxLayout(rgWillCallChoice);
    const QStringList captions = {QStringLiteral("  Confirm"), QStringLiteral("  Counter Offer"), QStringLiteral("  Negotiate (get close to)")};
    // The button id is the index into ChoiceValues: 0 Confirm, 1 Counter, 2 Negotiate. The
    // captions must therefore keep the same order, or a click would store another choice than the
    // one shown.
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QRadioButton(captions.at(i), rgWillCallChoice);
        button->setObjectName(QStringLiteral("rbChoice%1").arg(ChoiceValues().at(i)));
        grpChoices->addButton(button, i);
        choices->addWidget(button);
    }
    rows->Add(QString(), rgWillCallChoice);
    edtCounterOfferAmount = rows->AddField<TDBEdit>(QStringLiteral("Counter/Negotiate Amount:"), "edtCounterOfferAmount", adsMaster,
                                                    QStringLiteral("COUNTER_OFFER_AMOUNT"));
    edtTalkedTo = rows->AddField<TDBEdit>(QStringLiteral("Talked To:"), "edtTalkedTo", adsMaster, QStringLiteral("WILLCALL_TALKED_TO"));
    edtTalkedTo->setMaxLength(50);
    pnlClient->setLayout(rows);
    // idClicked comes from user clicks only. LoadData can set the buttons from the stored value
    // without putting the dataset into edit state.
    connect(grpChoices, &QButtonGroup::idClicked, this, &TfrmEditBidEntryWillCall::choiceClicked);

    tmrCloser->setObjectName(QStringLiteral("tmrCloser"));
    tmrCloser->setInterval(100);
    tmrCloser->setSingleShot(true);
    // Rejects the dialog once it is visible. If the timer fires while the window is hidden, it
    // starts itself again and looks 100 ms later.
    connect(tmrCloser, &QTimer::timeout, this, [this] {
        if (isVisible())
            reject();
        else
            tmrCloser->start();
    });
}

const QStringList &TfrmEditBidEntryWillCall::ChoiceValues()
{
    static const QStringList values = {QStringLiteral("Confirm"), QStringLiteral("Counter"), QStringLiteral("Negotiate")};
    return values;
}

// Lets a row through only with a buyer, a bid other than zero and the state "Yes" or "Called".
// "Called" is accepted so that an answer already recorded can be changed. A "Yes" row with a buyer
// and a bid of 5000 returns false; with a bid of 0 the message appears and true comes back.
bool TfrmEditBidEntryWillCall::CallRefused(QWidget *parent, const TAstaClientDataSet &row)
{
    const QString willCall = row.FieldByName(QStringLiteral("WILLCALL"))->AsString().trimmed();
    if (!row.FieldByName(QStringLiteral("BUYER_AUCTION_ID"))->AsString().trimmed().isEmpty()
        && !AmountOf(row.FieldByName(QStringLiteral("BID_AMOUNT"))->Value()).isZero()
        && (willCall == QLatin1String("Yes") || willCall == QLatin1String("Called")))
        return false;
    Interaction().Error(parent, QStringLiteral("Error"),
                        QStringLiteral("This Sale is not WillCall Vehicle, or Buyer # is Empty, or Bid Amount is $0.00..."));
    return true;
}

// "Counter" with a null or 0.00 amount gives the message, "Counter" with 4500 gives an empty text,
// and "Confirm" needs no amount.
QString TfrmEditBidEntryWillCall::ChoiceProblem(const QString &choice, const QVariant &amount)
{
    if ((choice == QLatin1String("Counter") || choice == QLatin1String("Negotiate")) && (amount.isNull() || AmountOf(amount).isZero()))
        return QStringLiteral("Amount cannot be blank, 0, or 0.00, if you select Counter Offer or Negotiate option.");
    return QString();
}

void TfrmEditBidEntryWillCall::LoadData()
{
    TfrmAuctionVehicleEditor::LoadData();
    // A stored "Counter" gives index 1. A value not in the list gives -1, which matches no button
    // id, so all the buttons end up unchecked.
    const int index = ChoiceValues().indexOf(adsMaster->FieldByName(QStringLiteral("WILLCALL_CHOICE"))->AsString());
    // An exclusive group does not let its checked button be unchecked. Without this step the
    // choice of a previously loaded row could stay marked.
    grpChoices->setExclusive(false);
    for (QAbstractButton *button : grpChoices->buttons())
        button->setChecked(grpChoices->id(button) == index);
    grpChoices->setExclusive(true);
}

// The choice goes into the field at once, so ValidateData reads it from the dataset and not from
// the buttons. Without a row there is nothing to write to.
void TfrmEditBidEntryWillCall::choiceClicked(int index)
{
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return;
    ensureEdit();
    adsMaster->FieldByName(QStringLiteral("WILLCALL_CHOICE"))->SetAsString(ChoiceValues().value(index));
}

void TfrmEditBidEntryWillCall::showEvent(QShowEvent *event)
{
    TfrmAuctionVehicleEditor::showEvent(event);
    // A closer still waiting from an earlier showing must not shut this one.
    tmrCloser->stop();
    // A null sale date means the call can still be handled; any date leads to the notice and the
    // closing.
    const TField *saleDate = adsMaster->Active() ? adsMaster->FindField(QStringLiteral("SALE_DATE")) : nullptr;
    if (!saleDate || saleDate->IsNull())
        return;
    // Told once the window is up; it then closes itself without saving.
    const QString soldOn = saleDate->AsString();
    // The lambda runs after this handler has returned, so it carries the date as text and does not
    // depend on the field any more.
    QTimer::singleShot(0, this, [this, soldOn] {
        Interaction().Inform(
            this, QStringLiteral("Information"),
            QStringLiteral("It is too late to handle this WillCall. The Vehicle is already SOLD on %1!!!").arg(soldOn));
        tmrCloser->start();
    });
}

// Nothing is written until the checks have passed, so a refused answer leaves the will call state
// as it was.
bool TfrmEditBidEntryWillCall::ValidateData()
{
    if (!TfrmAuctionVehicleEditor::ValidateData())
        return false;
    const QString choice = adsMaster->FieldByName(QStringLiteral("WILLCALL_CHOICE"))->AsString();
    const QString problem = ChoiceProblem(choice, adsMaster->FieldByName(QStringLiteral("COUNTER_OFFER_AMOUNT"))->Value());
    if (!problem.isEmpty()) {
        showError(problem);
        edtCounterOfferAmount->setFocus();
        return false;
    }
    ensureEdit();
    // The answer marks the row as called and empties IS_SOLD, so no earlier sold or declined state
    // stays beside the new answer.
    adsMaster->FieldByName(QStringLiteral("WILLCALL"))->SetAsString(QStringLiteral("Called"));
    adsMaster->FieldByName(QStringLiteral("IS_SOLD"))->SetValue(QVariant());
    // Confirming drops an amount left from an earlier answer: a row with "Counter" and 4500 that
    // is now confirmed is saved with 0.
    if (choice == QLatin1String("Confirm"))
        adsMaster->FieldByName(QStringLiteral("COUNTER_OFFER_AMOUNT"))->SetValue(0);
    return true;
}
