// The car editor's sale pages: Title (title dates and codes, title approval and the vehicle's
// place on a future sale line), Buyer (the sale result, the buyer and the buyer fees) and QSale.
#include "inventory/editcar.h"

#include "contracts/accounting.h"
#include "contracts/auctions.h"
#include "contracts/parties.h"
#include "frame/controls/dbcontrols.h"
#include "frame/dialogs/mruprompt.h"
#include "frame/controls/dblookupdialog.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/tabs/seam.h"
#include "frame/ucl/ucl.h"
#include "inventory/editcarparts.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace EditCarParts;

namespace EditCarParts {

// The button's object name is "btn" plus the action's name without its first three characters:
// actVendorCharges gives btnVendorCharges. The action must therefore have its object name set
// before it comes here. As the default action, it gives the button its text, tooltip and enabled
// state, so later code switches the action and leaves the button alone.
QToolButton *actionButton(QWidget *parent, QAction *action)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("btn") + action->objectName().mid(3));
    button->setDefaultAction(action);
    return button;
}

// For a further button of an action that already has one. actionButton would give both the same
// derived name, and a lookup by object name could no longer tell them apart, so the caller's name
// replaces it.
QToolButton *namedActionButton(QWidget *parent, QAction *action, const char *name)
{
    QToolButton *button = actionButton(parent, action);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace EditCarParts

// ---- Building --------------------------------------------------------------------------------

void TfrmEditCar::buildTitlePage()
{
    // The date test decides whether today's sales are offered. With the pool's
    // allow_add_car_in_today_auction at 0 or null, nothing is subtracted and the sale date must be
    // later than today. With another value one day is subtracted, so the date must be later than
    // yesterday and a sale held today is listed too.
    adsFutureAuctions = Named("adsFutureAuctions", new TAstaClientDataSet(this));
    // yard_type sorts the vehicle's yard: -11 when its network_pool is 0 or null, -22 when it is
    // set, -33 when the pool has no such yard. An auction's location_id is 0 for all yards, -11 or
    // -22 for one group, or a yard id. A vehicle in yard 5 of type -11 thus sees auctions at 0,
    // -11 and 5, but not at -22 or 7. A vehicle without a yard (0) sees every location, and a yard
    // id foreign to the pool sees none.
    adsFutureAuctions->SetSQL(QStringLiteral(
        "select RRR.* from ( select A.pool_id,A.the_date,ASL.auction_id,A.code as auction_code,ASL.sale_line_id,SL.order_pos, "
        "SL.name as sale_line_name,concat(A.the_date,': (',A.type,') ',A.code,' - ',SL.name) as Auction_SaleLine, "
        "nvl(A.location_id,0) as location_id, decode(nvl(A.location_id,0),-22::bigint,'@All Network Yards'::text,-11::bigint,'@All "
        "Non-Network Yards'::text, 0::bigint,'@All'::text,(select name::text from pl_location where id=A.location_id)) as yard_name, "
        "nvl(cast(:yard_id as integer),0) as yard_id, nvl((select decode(nvl(network_pool,0),0,-11,-22) from pl_location where id=:yard_id "
        "and pool_id=A.pool_id),-33) as yard_type from pl_auction_sale_line ASL, pl_auction A, pl_sale_line SL, pl_pool P "
        "where A.pool_id=:pool_id and A.id=ASL.auction_id and SL.id=ASL.sale_line_id and P.id=A.pool_id and "
        "trunc(A.the_date)>trunc(sysdate())-decode(nvl(P.allow_add_car_in_today_auction,0),0,0,1) ) RRR where ( "
        "((RRR.yard_type<>-33)and(RRR.yard_id<>0))or((RRR.yard_type=-33)and(RRR.yard_id=0)) ) and ( "
        "(RRR.location_id=0)or(RRR.location_id=RRR.yard_type)or(RRR.location_id=RRR.yard_id)or(RRR.yard_id=0) ) order by "
        "RRR.the_date,RRR.auction_code,RRR.order_pos,RRR.sale_line_name"));
    // The join goes through the vehicle's own auction_id, so placements in other auctions are not
    // returned. A vehicle that points to no auction yields no row.
    adsGetAuctionName = Named("adsGetAuctionName", new TAstaClientDataSet(this));
    adsGetAuctionName->SetSQL(QStringLiteral(
        "select concat(A.the_date,': ',A.code,' - ',SL.name,' - ',AI.run_number) as Auction_SaleLine from pl_auction "
        "A,pl_sale_line SL,pl_inventory I,pl_auction_inventory AI where I.id = :inventory_id and AI.inventory_id = I.id and "
        "AI.auction_id = I.auction_id and A.id=AI.auction_id and SL.id=AI.sale_line_id"));

    auto *layout = new QVBoxLayout(tsTitle);
    auto *columns = new QHBoxLayout;
    auto *title = new TFormRows(tsTitle);
    auto *approval = new TFormRows(tsTitle);
    columns->addLayout(title, 1);
    columns->addLayout(approval, 1);
    layout->addLayout(columns);

    txtTitleNum = title->AddField<TDBEdit>(QStringLiteral("Title #"), "txtTitleNum", adsMaster, QStringLiteral("TITLE_NUM"));
    txtTitleNum->setToolTip(QStringLiteral("Used on some Title Applications..."));
    dtpTitleVendorReceived = title->AddField<TDBDateEdit>(QStringLiteral("Original Title In "), "dtpTitleVendorReceived",
                                                          adsMaster, QStringLiteral("TITLE_VENDOR_RECEIVED_DATE"));
    dtpTitleVendorReceived->setToolTip(
        QStringLiteral("This is the date the auction got the original (clean) title from the vendor"));
    dtpTitleStateSent = title->AddField<TDBDateEdit>(QStringLiteral("Original Title Out"), "dtpTitleStateSent", adsMaster,
                                                     QStringLiteral("TITLE_STATE_SENT_DATE"));
    dtpTitleStateSent->setToolTip(QStringLiteral("This is when the title is sent to the State for processing..."));
    dtpTitleStateReceived = title->AddField<TDBDateEdit>(QStringLiteral("Final Title In"), "dtpTitleStateReceived", adsMaster,
                                                         QStringLiteral("TITLE_STATE_RECEIVED_DATE"));
    dtpTitleStateReceived->setToolTip(
        QStringLiteral("This is the date the auction got the correct sellable title from the state or vendor"));
    dtpTitleBuyerSent = title->AddField<TDBDateEdit>(QStringLiteral("Final Title Out"), "dtpTitleBuyerSent", adsMaster,
                                                     QStringLiteral("TITLE_BUYER_SENT_DATE"));
    dtpTitleBuyerSent->setToolTip(QStringLiteral("Rarely used.  Removes vehicle from the Titles tab if set.  Used by auctions "
                                                 "that have buyers come back days after the sale to pickup titles."));
    title->AddField<TDBEdit>(QStringLiteral("Name For Title"), "txtNameForTitle", adsMaster, QStringLiteral("NAME_FOR_TITLE"))
        ->setToolTip(QStringLiteral("Used on some Title Applications"));
    title->AddField<TDBEdit>(QStringLiteral("Previous Owner"), "txtPreviousOwner", adsMaster,
                             QStringLiteral("PREVIOUS_OWNER_INFO"))
        ->setToolTip(QStringLiteral("Used on some Title Applications"));
    cmbTitleCode = title->AddField<TDBLookupCombo>(QStringLiteral("Title Code/State"), "cmbTitleCode", adsMaster,
                                                   QStringLiteral("TITLE_CODE"));
    cmbTitleCode->SetLookup(adsTitleCode, QStringLiteral("sdesc"), QStringLiteral("sdesc"));
    // The caption label is fetched by its grid place: Title Code/State is the eighth field added
    // to this column, hence row 7, column 0. A field added or removed above it shifts the row, and
    // this number must move with it, as the tooltip code below uses the label.
    lblTitleCode = qobject_cast<QLabel *>(title->itemAtPosition(7, 0)->widget());
    title->AddField<TDBEdit>(QString(), "txtTitleState", adsMaster, QStringLiteral("TITLE_STATE"));
    // Read-only because the id follows from the title code: the handler below and titleCodeLeft
    // write it. Typing here could make the code and its id disagree.
    title->AddField<TDBEdit>(QString(), "txtTitleCodeId", adsMaster, QStringLiteral("TITLE_CODE_ID"))->DataLink().SetReadOnly(true);
    title->AddField<TDBEdit>(QStringLiteral("Mileage Title"), "txtMileageTitle", adsMaster, QStringLiteral("MILEAGE_TITLE"));
    auto *sentTo = title->AddField<TDBLookupCombo>(QStringLiteral("Title Sent To"), "cmbTitleSentTo", adsMaster,
                                                   QStringLiteral("TITLE_SENT_TO"));
    sentTo->SetLookup(adsTitleSentTo, QStringLiteral("sdesc"), QStringLiteral("sdesc"));
    // Qt sends activated for a choice the user makes, not when the program changes the box, so
    // moving to another vehicle does not edit it. Locate has to succeed first, as it puts the list
    // on the row whose id is read next. A text the list does not hold leaves the id alone. Codes
    // that are typed and not picked are the business of titleCodeLeft.
    connect(cmbTitleCode, &QComboBox::activated, this, [this] {
        if (!adsTitleCode->Active() || !adsTitleCode->Locate(QStringLiteral("sdesc"), cmbTitleCode->currentText()))
            return;
        // An empty code gives a null id, so that a cleared title code does not keep the id of the
        // former one.
        const QVariant id = text(adsMaster, "TITLE_CODE").isEmpty() ? QVariant() : adsTitleCode->FieldByName(QStringLiteral("id"))->Value();
        setMaster("TITLE_CODE_ID", id);
        lblTitleCode->setToolTip(QStringLiteral("Title Code ID: ") + text(adsMaster, "TITLE_CODE_ID"));
    });

    approval->AddField<TDBCheckBox>(QStringLiteral("Ready For Sale"), "cbxReadyForSale", adsMaster, QStringLiteral("READYFORSALE"))
        ->setToolTip(QStringLiteral("Used to indicate if the car can be added to a sale line"));
    approval->AddField<TDBDateEdit>(QString(), "dtpMarkedReadyForSale", adsMaster, QStringLiteral("DATE_MARKED_READYFORSALE"))
        ->DataLink()
        .SetReadOnly(true);
    approval->AddField<TDBDateEdit>(QStringLiteral("Final Title Approval Req.Date"), "dtpFinalTitleApprovalReq", adsMaster,
                                    QStringLiteral("FINAL_TITLE_APPROVAL_REQ_DATE"));
    approval->AddField<TDBDateEdit>(QStringLiteral("Final Title Approved Date"), "dtpFinalTitleApproved", adsMaster,
                                    QStringLiteral("FINAL_TITLE_APPROVED_DATE"));
    // Who approves titles repeats: the box offers the names typed before.
    cmbFinalTitleApprovedBy = approval->AddField<TDBComboBox>(QStringLiteral("Final Title Approved By"), "cmbFinalTitleApprovedBy",
                                                              adsMaster, QStringLiteral("FINAL_TITLE_APPROVED_BY"));
    cmbFinalTitleApprovedBy->setEditable(true);
    // The combo box itself must not take typed text into its list. The names are kept by the
    // history that the handler below fills.
    cmbFinalTitleApprovedBy->setInsertPolicy(QComboBox::NoInsert);
    // editingFinished comes on Enter or when the box loses the focus, so the history gets whole
    // names and not each typed letter. Trimming keeps the same name with stray blanks from being a
    // second entry.
    connect(cmbFinalTitleApprovedBy->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        TMruHistory(kTitleApprovedBy).Add(cmbFinalTitleApprovedBy->currentText().trimmed());
    });
    approval->AddField<TDBDateEdit>(QStringLiteral("Non Exec.Title In"), "dtpNonExecTitleIn", adsMaster,
                                    QStringLiteral("NON_EXEC_TITLE_IN_DATE"))
        ->setToolTip(QStringLiteral("Date You received a title that still needs paperwork (POA, Lien Release, etc.)..."));
    approval->AddField<TDBMemo>(QStringLiteral("Title Condition"), "txtTitleCondition", adsMaster, QStringLiteral("TITLE_CONDITION"))
        ->setMaximumHeight(60);

    auto *sale = Named("gbCurrentAuction", new QGroupBox(QStringLiteral("Current Assigned Auction and Sale Line"), tsTitle));
    auto *saleRow = new QHBoxLayout(sale);
    btnFutureAuctions = NamedToolButton(sale, "btnFutureAuctions", QStringLiteral("Assign To Sale"));
    // The menu starts empty and is filled by BuildFutureAuctionsMenu each time it is about to
    // show, because its entries depend on the vehicle's pool, yard and auction at that moment.
    // InstantPopup opens it on a plain press, as the button has no action of its own.
    popFutureAuctions = Named("popFutureAuctions", new QMenu(this));
    btnFutureAuctions->setMenu(popFutureAuctions);
    btnFutureAuctions->setPopupMode(QToolButton::InstantPopup);
    connect(popFutureAuctions, &QMenu::aboutToShow, this, &TfrmEditCar::BuildFutureAuctionsMenu);
    txtCurrentAuction = Named("txtCurrentAuction", new QLineEdit(sale));
    txtCurrentAuction->setReadOnly(true);
    btnDelFromAuction = NamedButton(sale, "btnDelFromAuction", QStringLiteral("Remove From Sale"));
    btnAssignToOldAuction = NamedButton(sale, "btnAssignToOldAuction", QStringLiteral("Assign To Last Sale"));
    saleRow->addWidget(btnFutureAuctions);
    saleRow->addWidget(txtCurrentAuction, 1);
    saleRow->addWidget(btnDelFromAuction);
    saleRow->addWidget(btnAssignToOldAuction);
    layout->addWidget(sale);
    connect(btnDelFromAuction, &QPushButton::clicked, this, &TfrmEditCar::btnDelFromAuctionClick);
    connect(btnAssignToOldAuction, &QPushButton::clicked, this, &TfrmEditCar::btnAssignToOldAuctionClick);

    // These actions get their object names before the buttons are made, since actionButton derives
    // the button names from them. Payments gets no button on this page: buildBuyerPage adds it,
    // along with a second one for Charges.
    actCarAuctions = new QAction(QStringLiteral("Car Auctions"), this);
    actCarAuctions->setObjectName(QStringLiteral("actCarAuctions"));
    connect(actCarAuctions, &QAction::triggered, this, &TfrmEditCar::actCarAuctionsExecute);
    actVendorCharges = new QAction(QStringLiteral("Charges..."), this);
    actVendorCharges->setObjectName(QStringLiteral("actVendorCharges"));
    connect(actVendorCharges, &QAction::triggered, this, &TfrmEditCar::actVendorChargesExecute);
    actVendorPayments = new QAction(QStringLiteral("Payments..."), this);
    actVendorPayments->setObjectName(QStringLiteral("actVendorPayments"));
    connect(actVendorPayments, &QAction::triggered, this, [this] {
        // Stops only when the user wanted the changes saved and the save failed. After a "No" the
        // payments window opens and the edits stay pending in the editor.
        if (!changesSavedIfWanted())
            return;
        if (TdmMain *dm = DataModule())
            TSeam<TAccountingContract>::Get().Payments({*dm, this}, number(adsMaster, "ID"));
        ShowDPVFigures();
    });
    auto *buttons = new QHBoxLayout;
    buildPDFFormsButton(tsTitle);
    buttons->addWidget(btnPDFForms);
    buttons->addWidget(actionButton(tsTitle, actVendorCharges));
    buttons->addWidget(actionButton(tsTitle, actCarAuctions));
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
}

// Must run after buildTitlePage, which creates actVendorPayments and actVendorCharges used for the
// buttons below. The sale, buyer and fee boxes are read-only; of the fields on this page the user
// edits just the three delivery dates.
void TfrmEditCar::buildBuyerPage()
{
    auto *buyer = new QVBoxLayout(tsBuyer);
    auto *columns = new QHBoxLayout;
    auto *sale = new TFormRows(tsBuyer);
    auto *fees = new TFormRows(tsBuyer);
    columns->addLayout(sale, 1);
    columns->addLayout(fees, 1);
    buyer->addLayout(columns);
    // The data set is a parameter because the column mixes two sources: the amounts come from the
    // vehicle row (adsMaster), the buyer's details from adsBuyer.
    const auto readOnly = [](TFormRows *rows, const QString &caption, const char *name, TAstaClientDataSet *dataSet,
                             const char *field) {
        rows->AddField<TDBEdit>(caption, name, dataSet, QLatin1String(field))->DataLink().SetReadOnly(true);
    };
    readOnly(sale, QStringLiteral("Sale Amount"), "txtBidPaid", adsMaster, "BID_PAID");
    readOnly(sale, QStringLiteral("Bid Amount"), "txtBidAmt", adsMaster, "BID_AMT");
    // The buyer by name, company and number; the bidder's internal number is nothing the
    // user reads or types.
    readOnly(sale, QStringLiteral("Bidder Name"), "txtBuyerName", adsBuyer, "NAME");
    readOnly(sale, QStringLiteral("Buyer Company"), "txtBuyerCompany", adsBuyer, "COMPANY_NAME");
    readOnly(sale, QStringLiteral("Buyer #"), "txtBuyerNum", adsBuyer, "NUM");
    readOnly(sale, QStringLiteral("Buyer Address"), "txtBuyerAddress", adsBuyer, "ADDRESS1");
    readOnly(sale, QStringLiteral("Buyer City"), "txtBuyerCity", adsBuyer, "CITY");
    readOnly(sale, QStringLiteral("State"), "txtBuyerState", adsBuyer, "STATE");
    readOnly(sale, QStringLiteral("Zip"), "txtBuyerZip", adsBuyer, "ZIP");
    readOnly(sale, QStringLiteral("Phone"), "txtBuyerPhone", adsBuyer, "PHONE");
    readOnly(sale, QStringLiteral("Fax"), "txtBuyerFax", adsBuyer, "FAX");
    const std::pair<const char *, const char *> feeFields[] = {
        {"Buyer Fee", "BUYER_FEE"},       {"Misc. Fee", "MISC_FEE"},       {"Draft Fee", "DRAFT_FEE"},
        {"Sale Tax", "TAX_FEE"},          {"Internet Fee", "INTERNET_FEE"}, {"Late Fee", "LATE_FEE"},
        {"Gate Fee", "GATE_FEE"},         {"Load Fee", "LOAD_FEE"},         {"Storage Fee", "STORAGE_FEE"},
        {"Renege Fee", "RENEGE_FEE"},     {"Title Fee", "TITLE_FEE"},       {"Delivery Fee", "DELIVERY_FEE"}};
    for (const auto &[caption, field] : feeFields) {
        // The object name is built from the field name: BUYER_FEE is lowered and split into
        // "buyer" and "fee", each part gets a capital, and the result is txtBuyerFee. Renaming a
        // field in the table above therefore renames its box as well.
        QByteArray name = "txt";
        for (const QByteArray &word : QByteArray(field).toLower().split('_'))
            name += word.left(1).toUpper() + word.mid(1);
        auto *edit = fees->AddField<TDBEdit>(QLatin1String(caption), name.constData(), adsMaster, QLatin1String(field));
        // Fees are not typed in here. They change through the recalculate and clear actions, which
        // run on the server and then read the row again.
        edit->DataLink().SetReadOnly(true);
    }

    gbBuyerDelivery = Named("gbBuyerDelivery", new QGroupBox(QStringLiteral("Buyer Delivery"), tsBuyer));
    auto *delivery = new TFormRows(gbBuyerDelivery);
    gbBuyerDelivery->setLayout(delivery);
    delivery->AddField<TDBDateEdit>(QStringLiteral("Delivery Scheduled"), "dtpBuyerDeliveryDate", adsMaster,
                                    QStringLiteral("DELIVERY_DATE"));
    delivery->AddField<TDBDateEdit>(QStringLiteral("Delivery Requested"), "dtpBuyerDeliveryRequested", adsMaster,
                                    QStringLiteral("DELIVERY_REQUEST_DATE"));
    delivery->AddField<TDBDateEdit>(QStringLiteral("Delivered"), "dtpBuyerDelivered", adsMaster,
                                    QStringLiteral("DELIVERY_DELIVERED_DATE"));
    auto *towOut = NamedButton(gbBuyerDelivery, "btnBuyerDelivery", QStringLiteral("Tow Out"), QStringLiteral("To set Delivery Data..."));
    delivery->Add(QString(), towOut);
    // An empty BUYER_ID converts to 0, so a vehicle without a buyer is turned away just like one
    // with the id 0. Otherwise the button only switches to the Tow Out page; it writes nothing.
    connect(towOut, &QPushButton::clicked, this, [this] {
        if (text(adsMaster, "BUYER_ID").toLongLong() < 1) {
            Interaction().Inform(this, windowTitle(), QStringLiteral("There is no buyer as the car is not sold!"));
            return;
        }
        pcCarInfo->setCurrentWidget(tsTowOut);
    });
    buyer->addWidget(gbBuyerDelivery);

    actRecalcBuyerFees = new QAction(QStringLiteral("Recalc.Buyer Fees"), this);
    actRecalcBuyerFees->setObjectName(QStringLiteral("actRecalcBuyerFees"));
    connect(actRecalcBuyerFees, &QAction::triggered, this, &TfrmEditCar::actRecalcBuyerFeesExecute);
    actClearBuyerFee = new QAction(QStringLiteral("Clear Buyer Fees"), this);
    actClearBuyerFee->setObjectName(QStringLiteral("actClearBuyerFee"));
    actClearBuyerFee->setToolTip(QStringLiteral("To clear buyer fees of the vehicle (Storage, Misc., Late, Gate, and Load)..."));
    connect(actClearBuyerFee, &QAction::triggered, this, &TfrmEditCar::actClearBuyerFeeExecute);
    actBuyerFeePlans = new QAction(QStringLiteral("Buyer Fee Plans..."), this);
    actBuyerFeePlans->setObjectName(QStringLiteral("actBuyerFeePlans"));
    actBuyerFeePlans->setToolTip(QStringLiteral("To setup Buyer Fee Plans..."));
    connect(actBuyerFeePlans, &QAction::triggered, this, &TfrmEditCar::actBuyerFeePlansExecute);
    auto *bfpMenu = new QMenu(tsBuyer);
    // The editor has no status line: the entries' hints show where they are hovered.
    bfpMenu->setToolTipsVisible(true);
    bfpMenu->addAction(actClearBuyerFee);
    bfpMenu->addSeparator();
    bfpMenu->addAction(actBuyerFeePlans);
    auto *bfpSupport = new QToolButton(tsBuyer);
    bfpSupport->setObjectName(QStringLiteral("btnBFPSupport"));
    bfpSupport->setText(QStringLiteral("BFP Support"));
    bfpSupport->setMenu(bfpMenu);
    bfpSupport->setPopupMode(QToolButton::InstantPopup);
    // Three different conditions: recalculating needs a vehicle row, clearing needs a row and a
    // privileged user, and the fee plans need just the privilege, as they belong to the buyer
    // domain and not to a vehicle. Without a data module the user counts as not privileged.
    const auto updateFeeActions = [this] {
        const bool row = adsMaster->Active() && !adsMaster->IsEmpty();
        const bool privileged = DataModule() && DataModule()->IsPrivilegedUser();
        actRecalcBuyerFees->setEnabled(row);
        actClearBuyerFee->setEnabled(row && privileged);
        actBuyerFeePlans->setEnabled(privileged);
    };
    for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterClose, &TAstaClientDataSet::afterScroll})
        connect(adsMaster, signal, this, updateFeeActions);
    // The signals above report later changes only. This first call sets the state for the data set
    // as it is now, open or closed.
    updateFeeActions();
    auto *buttons = new QHBoxLayout;
    btnFindBuyerZip = NamedButton(tsBuyer, "btnFindBuyerZip", QStringLiteral("Find ZIP - Internet"),
                                  QStringLiteral("To Find Bidder ZIP on the Internet Web Site..."));
    connect(btnFindBuyerZip, &QPushButton::clicked, this, &TfrmEditCar::btnFindBuyerZipClick);
    buttons->addWidget(btnFindBuyerZip);
    QToolButton *payments = actionButton(tsBuyer, actVendorPayments);
    payments->setObjectName(QStringLiteral("btnBuyerPayments"));
    buttons->addWidget(payments);
    buttons->addWidget(actionButton(tsBuyer, actRecalcBuyerFees));
    // The Title page already has btnVendorCharges for this same action, so this button gets its
    // own name. Both share the action and are enabled or disabled together.
    QToolButton *charges = actionButton(tsBuyer, actVendorCharges);
    charges->setObjectName(QStringLiteral("btnBuyerCharges"));
    buttons->addWidget(charges);
    buttons->addWidget(bfpSupport);
    buttons->addStretch(1);
    buyer->addLayout(buttons);
    buyer->addStretch(1);
}

// Common course of the two fee actions: offer to save, ask the confirmation if there is one,
// refuse an unsold or already paid vehicle, then run the procedure and read the row again. The
// procedure gets just the vehicle's id and works on what is stored, which is why saving is offered
// first. saveWhat completes the save question; notSold and paid are the refusal texts.
void TfrmEditCar::runBuyerFeeProc(const QString &saveWhat, const QString &confirm, const QString &procedure, const QString &notSold,
                                  const QString &paid)
{
    TDataConnection *connection = DataConnection();
    if (!connection || !adsMaster->Active() || adsMaster->IsEmpty())
        return;
    // The conditions are tried in this order and stop early. Without changes nothing is asked;
    // after a "No" the method goes on with the edits unsaved; after a "Yes" it goes on only if
    // SaveInTransaction succeeds.
    if (RecordChanged
        && Interaction().AskYesNo(this, windowTitle(),
                                  QStringLiteral("You have changed the Vehilce Data.\r\nDo you want to SAVE your changes before ") + saveWhat
                                      + QStringLiteral("?"))
        && !SaveInTransaction())
        return;
    // An empty confirm text means no question: recalculating passes one, clearing passes its
    // warning.
    if (!confirm.isEmpty() && !Interaction().AskYesNo(this, windowTitle(), confirm))
        return;
    // The sale date decides whether the vehicle is sold. It is tested before the paid date, so an
    // unsold vehicle gets the "not sold" text. Both tests stand before the edits are cancelled, so
    // a refusal leaves the user's edits in place.
    if (text(adsMaster, "SALE_DATE").isEmpty()) {
        Interaction().Inform(this, windowTitle(), notSold);
        return;
    }
    if (!text(adsMaster, "PAID_DATE").isEmpty()) {
        Interaction().Inform(this, windowTitle(), paid);
        return;
    }
    // Edits the user chose not to save go, as the row is read again afterwards.
    const qint64 id = number(adsMaster, "ID");
    if (adsMaster->isEditing())
        CancelAll();
    ParamList params;
    params.add(QStringLiteral("IINVENTORYID"), id);
    try {
        connection->CallProc(procedure, params);
    } catch (const ZException &e) {
        // After a failed call the method ends here: the figures and the row are not read again and
        // RecordChanged is not touched.
        Interaction().Error(this, windowTitle(), e.message());
        return;
    }
    ShowDPVFigures();
    // Reading the row again brings in the fees the procedure wrote. The editor then shows what is
    // stored, so the change flag is cleared; left set, it would bring up the save question for a
    // vehicle without edits.
    RefreshDataSet(adsMaster);
    RecordChanged = false;
}

// The confirmation text is empty here, so apart from the save question the recalculation starts at
// once.
void TfrmEditCar::actRecalcBuyerFeesExecute()
{
    runBuyerFeeProc(QStringLiteral("Recalculating Buyer Fees"), QString(), QStringLiteral("PKG_PL_SCHED.PL_CALCULATE_CAR_FEES"),
                    QStringLiteral("Vehicle is not sold yet.\n\rBuyer Fees cannot be recalculated as a buyer is unknown!"),
                    QStringLiteral("Vehicle is paid by the buyer: it is too late to change car buyer fees.\n\rBuyer Fees cannot be recalculated!"));
}

// Clearing removes amounts, so this action passes a confirmation text and the user is asked before
// the procedure runs. updateFeeActions enables it just for privileged users with a vehicle on
// screen.
void TfrmEditCar::actClearBuyerFeeExecute()
{
    runBuyerFeeProc(QStringLiteral("Clearing Buyer Fees"),
                    QStringLiteral("Do you want to CLEAR Automatic Buyer Fees (Storage, Misc., Late, Gate, and Load) ?"),
                    QStringLiteral("PKG_PL_SCHED.PL_CLEAR_CAR_FEES"),
                    QStringLiteral("Vehicle is not sold.\n\rBuyer Fees cannot be cleared!"),
                    QStringLiteral("Vehicle is moved off lot and paid by the buyer.\n\rBuyer Fees cannot be cleared!"));
}

// The plans are opened for the session's buyer domain, not for the vehicle, so no row is needed
// and no save is offered.
void TfrmEditCar::actBuyerFeePlansExecute()
{
    if (TdmMain *dm = DataModule())
        TSeam<TPartiesContract>::Get().BuyerFeePlans({*dm, this}, dm->Session.BuyerDomainId);
}

void TfrmEditCar::buildQSalePage()
{
    auto *qsale = rowsOn(tsQSale);
    qsale->AddField<TDBDateEdit>(QStringLiteral("QSale Start Date"), "dtpQSaleStart", adsMaster, QStringLiteral("QSALE_START_DATE"));
    qsale->AddField<TDBDateEdit>(QStringLiteral("QSale End Date"), "dtpQSaleEnd", adsMaster, QStringLiteral("QSALE_END_DATE"));
    qsale->AddField<TDBCheckBox>(QStringLiteral("QSale Active"), "cbxQSaleFlag", adsMaster, QStringLiteral("QSALE_FLAG"));
    qsale->AddField<TDBEdit>(QStringLiteral("QSale Price"), "txtQSaleAmount", adsMaster, QStringLiteral("QSALE_AMOUNT"));
    qsale->AddField<TDBMemo>(QStringLiteral("QSale Notes"), "txtQSaleNotes", adsMaster, QStringLiteral("QSALE_NOTES"));
    actQSaleCar = new QAction(QStringLiteral("QSale Vehicle..."), this);
    actQSaleCar->setObjectName(QStringLiteral("actQSaleCar"));
    connect(actQSaleCar, &QAction::triggered, this, &TfrmEditCar::actQSaleCarExecute);
    qsale->Add(QString(), actionButton(tsQSale, actQSaleCar));
    // An unsold vehicle offered at a price; the offer may change while the page is open.
    const auto updateQSale = [this] {
        const bool row = adsMaster->Active() && !adsMaster->IsEmpty();
        // All four must hold: a row, no sale date, the QSale flag at 1 or more, and a price above
        // zero. A vehicle with the flag set and the price still at 0 keeps the action disabled.
        actQSaleCar->setEnabled(row && text(adsMaster, "SALE_DATE").isEmpty() && number(adsMaster, "QSALE_FLAG") >= 1
                                && adsMaster->FieldByName(QStringLiteral("QSALE_AMOUNT"))->AsFloat() > 0);
    };
    // More signals than the fee actions need, because this state hangs on field values and not
    // just on which row is shown. Cancelling brings the old values back and posting settles them;
    // fieldChanged, connected below, makes the button follow while the user types the price or
    // ticks the flag. With the action as the receiver, the connections end when it is deleted.
    for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterClose, &TAstaClientDataSet::afterScroll,
                        &TAstaClientDataSet::afterPost, &TAstaClientDataSet::afterCancel})
        connect(adsMaster, signal, actQSaleCar, updateQSale);
    connect(adsMaster, &TAstaClientDataSet::fieldChanged, actQSaleCar, updateQSale);
    updateQSale();
    // The picker is held in a member that can be replaced or left empty, and actQSaleCarExecute
    // tests it before the call. It returns the chosen buyer's id, or 0 when the dialog is
    // cancelled. The list holds active buyers of active companies in the session's buyer domain.
    // Data set and dialog are local, so the buyers are read anew each time.
    PickQSaleBuyer = [this]() -> qint64 {
        TAstaClientDataSet buyers(this);
        buyers.setObjectName(QStringLiteral("adsQSaleBuyers"));
        buyers.SetConnection(DataConnection());
        buyers.SetSQL(QStringLiteral("SELECT B.id as id, nvl(B.company_code,'')||'-'||nvl(B.company_name,'')||': '||nvl(B.name,'') as name FROM "
                                     "vw_pl_buyer_orgbox B where B.domain_id=:domain_id and nvl(B.company_active,0)>0 and "
                                     "nvl(B.active,0)>0 order by B.company_code,B.company_name,B.name"));
        buyers.ParamByName(QStringLiteral("domain_id"))->SetValue(DataModule() ? DataModule()->Session.BuyerDomainId : 0);
        buyers.Open();
        TDBLookupDialog dialog(this);
        dialog.setObjectName(QStringLiteral("dlgQSaleBuyer"));
        dialog.setWindowTitle(QStringLiteral("Select Buyer"));
        dialog.SetLookup(&buyers, QStringLiteral("id"), QStringLiteral("name"));
        return dialog.Execute() ? dialog.SelectedKey().toLongLong() : 0;
    };
    // The page has five fields and the button in rows 0 to 5. Row 6 is empty and takes the spare
    // height, which keeps the fields together at the top. A further field needs this number
    // raised.
    qsale->setRowStretch(6, 1);
}

// ---- The vehicle's sale line -----------------------------------------------------------------

void TfrmEditCar::ShowCurrentAuction()
{
    // The text comes from the stored placement, not from the edited row, so this has to be called
    // after the server has changed the sale line. If the query fails, its message is shown in the
    // box in place of the sale and no dialog opens.
    QString current;
    adsGetAuctionName->SetConnection(DataConnection());
    adsGetAuctionName->ParamByName(QStringLiteral("inventory_id"))->SetValue(number(adsMaster, "ID"));
    try {
        RefreshDataSet(adsGetAuctionName);
        current = text(adsGetAuctionName, "auction_saleline");
    } catch (const ZException &e) {
        current = e.message();
    }
    txtCurrentAuction->setText(current);
    btnAssignToOldAuction->setToolTip(LastAuctionText);
}

// Runs each time the menu is about to show. It asks the server for the coming sales open to the
// vehicle's pool and yard and builds the menu in this order: the last sale, the choice with a run
// number, then one entry for each sale line.
void TfrmEditCar::BuildFutureAuctionsMenu()
{
    // Qt deletes the entries the menu owns when it is cleared. The pointers to entries captured in
    // the handlers below are thus good until the next rebuild, and the connections of a deleted
    // entry go with it.
    popFutureAuctions->clear();
    adsFutureAuctions->SetConnection(DataConnection());
    adsFutureAuctions->ParamByName(QStringLiteral("pool_id"))->SetValue(number(adsMaster, "POOL_ID"));
    adsFutureAuctions->ParamByName(QStringLiteral("yard_id"))->SetValue(number(adsMaster, "LOCATION_ID"));
    try {
        RefreshDataSet(adsFutureAuctions);
    } catch (const ZException &e) {
        Interaction().Error(this, windowTitle(), e.message());
        return;
    }
    // With no coming sale the menu stays empty: the entries for the last sale and for the run
    // number are left out as well.
    if (adsFutureAuctions->IsEmpty())
        return;
    // The caption does not name the sale, so the tooltip carries its name. AuctionMenuClick reads
    // the tooltip for its question. The entry is disabled while LastAuctionId is 0, that is while
    // no sale is remembered.
    auto *last = new TAuctionMenuItem(QStringLiteral("Assign to the last Sale"), popFutureAuctions);
    last->setObjectName(QStringLiteral("itmAssignToLastSale"));
    last->setToolTip(LastAuctionText);
    last->AuctionId = LastAuctionId;
    last->SaleLineId = LastSaleLineId;
    last->setEnabled(LastAuctionId != 0);
    popFutureAuctions->addAction(last);
    popFutureAuctions->addSeparator();
    // The run-number picker is a window of the auctions subsystem.
    QAction *withRun = popFutureAuctions->addAction(QStringLiteral("Assign to Sale with Run #..."));
    withRun->setObjectName(QStringLiteral("itmAssignToSaleWithRunNumber"));
    connect(withRun, &QAction::triggered, this, [this] {
        TdmMain *dm = DataModule();
        if (!dm)
            return;
        // Cancelling the picker gives no value, and nothing is assigned. The chosen run number
        // goes on to assignToSale. This way does not pass through assignFromMenu, so the
        // remembered last sale stays as it was.
        const std::optional<TSaleLineChoice> line =
            TSeam<TAuctionsContract>::Get().ChooseSaleLine({*dm, this}, number(adsMaster, "ID"), 0, 0);
        if (line)
            assignToSale(int(line->AuctionId), int(line->SaleLineId), QString(), line->RunNumber);
    });
    popFutureAuctions->addSeparator();
    // An assignment from the menu, the last sale's item too, makes its sale the last one.
    const auto assignFromMenu = [this](TAuctionMenuItem *item) {
        // Only a successful assignment is remembered. The text is taken afterwards because
        // assignToSale has by then called ShowCurrentAuction, so the box holds the new sale
        // together with the run number the vehicle got.
        if (!AuctionMenuClick(item))
            return;
        LastAuctionId = item->AuctionId;
        LastSaleLineId = item->SaleLineId;
        LastAuctionText = txtCurrentAuction->text();
        btnAssignToOldAuction->setToolTip(LastAuctionText);
    };
    connect(last, &QAction::triggered, this, [assignFromMenu, last] { assignFromMenu(last); });
    const qint64 vehicleAuction = number(adsMaster, "AUCTION_ID");
    for (adsFutureAuctions->First(); !adsFutureAuctions->Eof(); adsFutureAuctions->Next()) {
        const QString caption = text(adsFutureAuctions, "auction_saleline");
        auto *item = new TAuctionMenuItem(caption, popFutureAuctions);
        item->setToolTip(caption);
        item->AuctionId = int(number(adsFutureAuctions, "auction_id"));
        item->SaleLineId = int(number(adsFutureAuctions, "sale_line_id"));
        if (item->AuctionId == vehicleAuction) {
            ParamList params;
            params.add(QStringLiteral("auction_id"), item->AuctionId);
            params.add(QStringLiteral("sale_line_id"), item->SaleLineId);
            params.add(QStringLiteral("inventory_id"), number(adsMaster, "ID"));
            item->setCheckable(true);
            item->setChecked(!DataModule()
                                   ->GetSQLValue(QStringLiteral("select nvl(seq_order,0) from pl_auction_inventory where "
                                                                "auction_id=:auction_id and sale_line_id=:sale_line_id and "
                                                                "inventory_id=:inventory_id"),
                                                 params)
                                   .isEmpty());
        }
        connect(item, &QAction::triggered, this, [assignFromMenu, item] { assignFromMenu(item); });
        popFutureAuctions->addAction(item);
    }
}

// Returns true only when the vehicle was placed on the line; the menu relies on this to remember
// the sale. A refused question, a sold vehicle, a legal hold of 1 or more, edits that could not be
// applied and a server error each give false.
bool TfrmEditCar::AuctionMenuClick(TAuctionMenuItem *item)
{
    // The sale's name is taken from the tooltip and not from the caption, since the last sale's
    // entry has a general caption. Whoever builds an item for this method must set its tooltip.
    if (!Interaction().ConfirmYesNo(nullptr, windowTitle(), QStringLiteral("Do You Really Want To Assign This Vehicle To The Auction: \"%1\"?")
                                         .arg(item->toolTip())))
        return false;
    if (adsMaster->FieldByName(QStringLiteral("SALE_DATE"))->IsNull() == false) {
        QApplication::beep();
        Interaction().Error(this, windowTitle(),
                            QStringLiteral("You Cannot Add This Sold Vehicle Into This Sale Line Of This Auction!!!"));
        return false;
    }
    if (number(adsMaster, "LEGAL_HOLD") >= 1) {
        QApplication::beep();
        Interaction().Error(
            this, windowTitle(),
            QStringLiteral("You Cannot Add This Vehicle with Legal Hold Set Into This Sale Line Of This Auction!!!"));
        return false;
    }
    // The edits are applied before the server call, as the procedure is given only ids and works
    // on the stored vehicle. If that fails, the vehicle is not assigned.
    if (!applyEdits())
        return false;
    return assignToSale(item->AuctionId, item->SaleLineId, QStringLiteral("!!"));
}

// Places the vehicle through the server procedure and then brings the editor up to date. A run
// number of 0 or less is sent as empty text. The emphasis goes into the error message after
// "Sale!": the menu passes two more marks, so its message reads "Sale!!!", while the run-number
// choice passes none.
bool TfrmEditCar::assignToSale(int auctionId, int saleLineId, const QString &emphasis, int runNumber)
{
    const QString stock = text(adsMaster, "CTRL_NUM");
    ParamList params;
    params.add(QStringLiteral("iinventory_id"), number(adsMaster, "ID"));
    params.add(QStringLiteral("iauction_id"), auctionId);
    params.add(QStringLiteral("isale_line_id"), saleLineId);
    // No run number: the vehicle goes to the end of the line.
    params.add(QStringLiteral("irun_number"), runNumber > 0 ? QString::number(runNumber) : QString());
    // The procedure reports a refusal as text in error_message, while a failed call throws. Both
    // end up in this one string, so there is a single place that tells the user, and an empty
    // string means success.
    QString error;
    try {
        error = DataConnection()->CallProc(QStringLiteral("QUENDRIX.USP_PL_ADDCAR_TO_SALE_LINE"), params)
                    .asString(QStringLiteral("error_message"))
                    .trimmed();
    } catch (const ZException &e) {
        error = e.message();
    }
    if (!error.isEmpty()) {
        QApplication::beep();
        Interaction().Error(this, windowTitle(),
                            QStringLiteral("Cannot Add This Vehicle (Stock # %1) into This Sale!%2\r\nError: %3...")
                                .arg(stock, emphasis, error));
        return false;
    }
    // Reading the row again would lose edits still open, so an edited row just takes over the new
    // auction id. If the old id stayed in it, the editor would go on treating the vehicle as
    // belonging to the former sale. A row not being edited is simply read again.
    if (adsMaster->isEditing())
        setMaster("AUCTION_ID", auctionId);
    else
        RefreshDataSet(adsMaster);
    ShowCurrentAuction();
    return true;
}

void TfrmEditCar::btnAssignToOldAuctionClick()
{
    if (LastAuctionId < 1) {
        Interaction().Inform(this, windowTitle(),
                             QStringLiteral("The Last Sale is unknown!!! You have not assigned any Vehicle to any Sale yet."));
        return;
    }
    // A temporary item without a menu lets the button take the same way as a menu entry, with the
    // same question and checks. It may live on the stack because AuctionMenuClick uses it only
    // during the call. The remembered sale need not be set again, as it is the one being assigned.
    TAuctionMenuItem last(LastAuctionText, nullptr);
    last.setToolTip(LastAuctionText);
    last.AuctionId = LastAuctionId;
    last.SaleLineId = LastSaleLineId;
    AuctionMenuClick(&last);
}

void TfrmEditCar::btnDelFromAuctionClick()
{
    if (!Interaction().ConfirmYesNo(nullptr, windowTitle(), QStringLiteral("Do You Really Want To REMOVE This Vehicle From The Auction: \"%1\"?")
                                         .arg(txtCurrentAuction->text())))
        return;
    // The sale date is the mark of a sold vehicle here too: once it is set, the vehicle cannot be
    // taken off its sale line.
    if (!adsMaster->FieldByName(QStringLiteral("SALE_DATE"))->IsNull()) {
        QApplication::beep();
        Interaction().Error(this, windowTitle(),
                            QStringLiteral("Cannot delete This SOLD Vehicle from This Sale Line of This Auction!"));
        return;
    }
    ParamList params;
    params.add(QStringLiteral("AUCTIONID"), number(adsMaster, "AUCTION_ID"));
    // The sale line is sent as a typed null and not as 0; the vehicle and its auction are what the
    // call names.
    params.addNull(QStringLiteral("SALELINEID"), ParamType::Integer);
    params.add(QStringLiteral("INVENTORYID"), number(adsMaster, "ID"));
    params.add(QStringLiteral("RENUMBERING"), 0);
    try {
        DataConnection()->CallProc(QStringLiteral("QUENDRIX.USP_PL_DELCAR_FROM_SALE_LINE"), params);
        if (adsMaster->isEditing()) {
            // The routine points the vehicle to the auction it stays placed in, if any: the edited
            // row takes that over rather than emptying it, which its save would store.
            ParamList vehicle;
            vehicle.add(QStringLiteral("id"), number(adsMaster, "ID"));
            const qint64 left = DataModule()
                                    ->GetSQLValue(QStringLiteral("select nvl(auction_id,0) from pl_inventory where id=:id"), vehicle)
                                    .toLongLong();
            // nvl turns a missing auction into 0. That becomes a null here, so the row is emptied
            // and does not point to an auction with the id 0.
            setMaster("AUCTION_ID", left > 0 ? QVariant(left) : QVariant());
        } else {
            RefreshDataSet(adsMaster);
        }
    } catch (const ZException &) {
        QApplication::beep();
        Interaction().Error(this, windowTitle(), QStringLiteral("Cannot delete This Vehicle from This Sale Line of This Auction!"));
        // Leaving here skips ShowCurrentAuction, so the box still names the sale the vehicle was
        // in.
        return;
    }
    ShowCurrentAuction();
}

// The result tells the caller whether to open its window, not whether something was saved. It is
// true when nothing was changed, when the user said no and when the save succeeded; it is false
// only when a wanted save failed.
bool TfrmEditCar::changesSavedIfWanted()
{
    // The user decides whether unsaved changes go first; unsaved ones stay in the editor, and a
    // save writes only what was changed, not what the other window wrote meanwhile.
    if (!RecordChanged
        || !Interaction().AskYesNo(this, windowTitle(),
                                   QStringLiteral("You have changed the Vehilce Data. Do you want to SAVE your changes before "
                                                  "openning Charges Screen?")))
        return true;
    return applyEdits();
}

void TfrmEditCar::actVendorChargesExecute()
{
    if (!changesSavedIfWanted())
        return;
    if (TdmMain *dm = DataModule())
        TSeam<TAccountingContract>::Get().Charges({*dm, this}, number(adsMaster, "ID"));
    // The figures are shown again after the charges call whether or not the user altered something
    // there, as the editor gets no answer about it.
    ShowDPVFigures();
}

// Opens for the vehicle by its id, without the save question that Charges and Payments ask.
void TfrmEditCar::actCarAuctionsExecute()
{
    if (TdmMain *dm = DataModule())
        TSeam<TAuctionsContract>::Get().CarAuctions({*dm, this}, number(adsMaster, "ID"));
}

// Sells the vehicle at its QSale offer to a buyer the user picks. The enabled state is asked again
// because updateQSale keeps all conditions of the offer there. The edits are applied before the
// buyer is chosen, so the price and flag on screen are what the server works with; cancelling the
// choice sells nothing but does not take the applied edits back.
void TfrmEditCar::actQSaleCarExecute()
{
    TDataConnection *connection = DataConnection();
    if (!connection || !actQSaleCar->isEnabled() || !applyEdits())
        return;
    const qint64 buyer = PickQSaleBuyer ? PickQSaleBuyer() : 0;
    if (buyer <= 0)
        return;
    ParamList params;
    params.add(QStringLiteral("INVENTORYID"), number(adsMaster, "ID"));
    params.add(QStringLiteral("BUYERID"), buyer);
    params.add(QStringLiteral("ALIASID"), buyer);
    const QString refusal = connection->CallProc(QStringLiteral("QUENDRIX.PKG_PL_QSALE.QSALE_CAR"), params)
                                .asString(QStringLiteral("SRESULT"))
                                .trimmed();
    // The procedure answers with a text when it refuses the sale and with an empty one when the
    // sale was made. After a refusal the editor stays open on the vehicle.
    if (!refusal.isEmpty()) {
        QApplication::beep();
        Interaction().Error(this, windowTitle(),
                            QStringLiteral("QSale Vehicle (Stock # %1) Failed!\r\n%2").arg(text(adsMaster, "CTRL_NUM"), refusal));
        return;
    }
    // The row now carries the sale the server wrote; OK saves nothing over it.
    RefreshDataSet(adsMaster);
    btnOkClick();
}

// Brings TITLE_CODE_ID into line with the code in the row, which also covers a code that was typed
// and never picked from the list. Nothing happens without a vehicle or when the code may not be
// edited.
void TfrmEditCar::titleCodeLeft()
{
    if (!adsMaster->Active() || adsMaster->IsEmpty() || cmbTitleCode->DataLink().ReadOnly())
        return;
    const QString code = text(adsMaster, "TITLE_CODE");
    // Stays invalid for an empty code. Further down, that compares as an empty text and clears the
    // stored id.
    QVariant id;
    if (!code.isEmpty()) {
        // A code the list does not hold keeps its id; validation names it.
        if (!adsTitleCode->Active() || !adsTitleCode->Locate(QStringLiteral("sdesc"), code))
            return;
        id = adsTitleCode->FieldByName(QStringLiteral("id"))->Value();
    }
    // Only a real change edits the vehicle, so that leaving the list marks nothing as changed.
    if (text(adsMaster, "TITLE_CODE_ID") == (id.isValid() && !id.isNull() ? TField::ValueText(id).trimmed() : QString()))
        return;
    setMaster("TITLE_CODE_ID", id);
    lblTitleCode->setToolTip(QStringLiteral("Title Code ID: ") + text(adsMaster, "TITLE_CODE_ID"));
}
