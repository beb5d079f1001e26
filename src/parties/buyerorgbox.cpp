/*
 * Builds the bidder's own pages and actions on top of the general entity editor and keeps them in
 * step with the record in adsMaster. The constructor sets up widgets, SQL and signals; PrepareData
 * then gives the datasets their connection and parameters, LoadData adjusts what depends on the
 * record just read, and loadTab fills a page for its tab index. Licence and login edits travel
 * with the bidder as registered datasets, while virtual-bidding approvals and comments are written
 * at once by their own update statements and then reread. AfterFinishEdit closes the page data and
 * lets go of the bidder.
 */
#include "parties/buyerorgbox.h"

#include "common/zexception.h"
#include "contracts/accounting.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/dbnavigator.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/tabs/seam.h"
#include "parties/buyercompanyeditor.h"
#include "parties/buyerpages.h"
#include "parties/onaccountpanel.h"
#include "printing/documents/receipts.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// One list serves both the contact method and the sale list method, so a change here alters both
// combo boxes.
const QStringList kContactMethods = {QStringLiteral("EMail"), QStringLiteral("Mail"), QStringLiteral("FAX"),
                                     QStringLiteral("None")};

// Gives a column of the pool's row as text, or an empty string when there is no data module, no
// open pool row or no such column. Callers apply toInt(), which turns an empty string into 0, so a
// missing setting counts as switched off.
QString poolText(TdmMain *dm, const char *column)
{
    if (!dm || !dm->qryPool || !dm->qryPool->Active() || dm->qryPool->IsEmpty())
        return QString();
    TField *field = dm->qryPool->FindField(QLatin1String(column));
    return field ? field->AsString() : QString();
}

} // namespace

TfrmEditBuyerOrgbox::TfrmEditBuyerOrgbox(QWidget *parent, TdmMain *dataModule)
    : TfrmEditOrgbox(parent, dataModule)
    , adsVBItems(Named("adsVBItems", new TAstaClientDataSet(this)))
{
    setObjectName(QStringLiteral("frmEditBuyerOrgbox"));
    setWindowTitle(QStringLiteral("Edit Bidder"));
    PresetType = kBidderType;
    WebContentRole = QStringLiteral("BUYER");
    if (dataModule)
        CardColor = dataModule->GetDefaultBadgeColor();
    // The bidder's company is a buyer company: added and edited in the buyer company editor.
    EditCompany = [this](qint64 companyId, bool insert) {
        // DomainId is read when the function runs, so the company editor gets the domain this form
        // has by then, not the one it had at construction. A new company is opened with a null
        // key, because only an existing one has an id to pass.
        TfrmEditBuyerOrganization editor(this, DataModule());
        editor.DomainId = DomainId;
        return editor.Execute(insert ? QVariant() : QVariant(companyId), insert);
    };

    // The left join still returns the entity when the view has no row for it; num, vb_exist and
    // company_type_id are then null. LoadData relies on the last two.
    adsMaster->SetSQL(QStringLiteral("select o.*, b.company_code as num, b.vb_exist, b.company_type_id from pl_orgbox o "
                                     "left join vw_pl_buyer_orgbox b on b.id = o.id where o.id = :Key"));
    adsMaster->ParamByName(QStringLiteral("Key"))->SetDataType(ParamType::Integer);
    // status_name is for display only: nvl turns a null approval_status into 0, which falls
    // through to an empty text, while 2 reads "Approved". The codes must stay in line with the 2
    // and 3 that the approval actions write and UpdateVBActions tests.
    adsVBItems->SetSQL(QStringLiteral("select BI.*, B.firstname, B.lastname, B.companyname, B.phone, B.address1, B.address2, B.city, "
                                      "B.statecode, B.zip, B.fax, B.bid_for_desc, B.from_pools, "
                                      "(decode(nvl(BI.approval_status,0),1,'Approval Request',2,'Approved',3,'Not Approved','')) "
                                      "as status_name from vb_billing_item BI left join vb_billing B on B.id = BI.billing_id "
                                      "where BI.pl_orgbox_id = :orgbox_id order by BI.id"));

    // ---- General: the bidder's own rows; the payee, title and NICB fields are the vendors' ----
    TFormRows *rows = GeneralRows();
    for (const char *name : {"edtCompanyName", "edtInventoryNum", "edtNameForTitle", "edtNicbCode"})
        HideField(name);
    // The memo comes from the base form and is found by object name, its label through the buddy
    // link. If either is absent, the caption stays as it was and no error is raised.
    if (auto *notes = findChild<TDBMemo *>(QStringLiteral("memNotes"))) {
        for (QLabel *label : tshGeneral->findChildren<QLabel *>()) {
            if (label->buddy() == notes)
                label->setText(QStringLiteral("Bidder Notes:"));
        }
    }
    AddEditRow("Dues:", "edtPaidAmount", "paid_amount");
    rows->AddField<TDBDateEdit>(QStringLiteral("Paid On:"), "edtPaidDate", adsMaster, QStringLiteral("paid_date"));
    rows->AddField<TDBDateEdit>(QStringLiteral("Paid Until:"), "edtPaidThru", adsMaster, QStringLiteral("paid_thru"));
    rows->AddField<TDBComboBox>(QStringLiteral("Contact Method:"), "cmbContactMethod", adsMaster, QStringLiteral("contact_method"))
        ->SetItems(kContactMethods);
    rows->AddField<TDBComboBox>(QStringLiteral("Send Sale List:"), "cmbSendSaleListMethod", adsMaster,
                                QStringLiteral("send_sale_list_method"))
        ->SetItems(kContactMethods);
    AddEditRow("Driver License:", "edtDriverLicense", "driver_license");
    // The row label is left empty because the check box carries its own caption.
    auto *noChecks = rows->AddField<TDBCheckBox>(QString(), "chkNoChecks", adsMaster, QStringLiteral("no_2"));
    noChecks->setText(QStringLiteral("Do Not Accept Checks"));
    noChecks->setToolTip(QStringLiteral("Prevents Check payments for this Bidder only..."));

    // ---- Licenses ----
    Licenses = Named("tshLicenses", new TLicensePage(2, pgTabs));
    // Page and tab are one object under two pointers: loadTab recognises the tab by tshLicenses
    // and calls the page through Licenses.
    tshLicenses = Licenses;
    pgTabs->addTab(tshLicenses, QStringLiteral("Licenses"));
    // OK posts and Cancel drops pending licence and login edits with the bidder.
    RegisterDataSet(Licenses->adsLicense);
    RegisterDataSet(adsLoginInfo);

    // ---- VB Bidders ----
    tshVBBidders = Named("tshVBBidders", new QWidget(pgTabs));
    auto *vb = new QVBoxLayout(tshVBBidders);
    gridVBItems = Named("gridVBItems", new TDBGrid(tshVBBidders));
    gridVBItems->SetDataSet(adsVBItems);
    gridVBItems->ShowColumns({{QStringLiteral("firstname"), QStringLiteral("First Name")},
                              {QStringLiteral("lastname"), QStringLiteral("Last Name")},
                              {QStringLiteral("companyname"), QStringLiteral("Company")},
                              {QStringLiteral("phone"), QStringLiteral("Phone")},
                              {QStringLiteral("status_name"), QStringLiteral("Status")}});
    vb->addWidget(gridVBItems, 1);
    auto *details = new TFormRows(tshVBBidders);
    const std::pair<const char *, const char *> detailFields[] = {
        {"Address 1:", "address1"}, {"Address 2:", "address2"}, {"City:", "city"}, {"State:", "statecode"},
        {"ZIP:", "zip"}, {"Fax:", "fax"}, {"Bid For:", "bid_for_desc"}, {"From Pools:", "from_pools"},
        {"Comments:", "approval_comments"}};
    for (const auto &[caption, column] : detailFields) {
        // The object name is made from the column, so the city edit becomes edtVB_city. The edits
        // follow the grid's current row and are read only; of these values only the comments can
        // be changed here, through actCommentsExecute.
        auto *edit = Named(qPrintable(QStringLiteral("edtVB_") + QLatin1String(column)), new TDBEdit(tshVBBidders));
        edit->SetDataSource(adsVBItems, QLatin1String(column));
        edit->setReadOnly(true);
        details->Add(QLatin1String(caption), edit);
    }
    vb->addLayout(details);
    actApproved = Named("actApproved", new QAction(QStringLiteral("Approved"), this));
    actNotApproved = Named("actNotApproved", new QAction(QStringLiteral("Not Approved"), this));
    actRefreshData = Named("actRefreshData", new QAction(QStringLiteral("Refresh"), this));
    actComments = Named("actComments", new QAction(QStringLiteral("Edit Comments"), this));
    QList<QWidget *> vbButtons;
    for (QAction *action : {actApproved, actNotApproved, actRefreshData, actComments}) {
        // The first three letters of the action's name are swapped for "btn": actApproved gets the
        // button btnApproved. Renaming an action therefore renames its button.
        auto *button = NamedButton(tshVBBidders, qPrintable(QStringLiteral("btn") + action->objectName().mid(3)), action->text());
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        // The button copies its action's enabled state, so UpdateVBActions has to set only the
        // actions.
        connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
        vbButtons << button;
    }
    vb->addLayout(ButtonRow(vbButtons));
    pgTabs->addTab(tshVBBidders, QStringLiteral("VB Bidders"));
    connect(actApproved, &QAction::triggered, this, &TfrmEditBuyerOrgbox::actApprovedExecute);
    connect(actNotApproved, &QAction::triggered, this, &TfrmEditBuyerOrgbox::actNotApprovedExecute);
    connect(actRefreshData, &QAction::triggered, this, &TfrmEditBuyerOrgbox::RefreshVBItems);
    connect(actComments, &QAction::triggered, this, &TfrmEditBuyerOrgbox::actCommentsExecute);
    // Scrolling, opening and closing can each change the current item, so all three recompute the
    // actions; RefreshVBItems relies on this. The loop compiles only while the three signals have
    // the same signature.
    for (auto signal : {&TAstaClientDataSet::afterScroll, &TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterClose})
        connect(adsVBItems, signal, this, &TfrmEditBuyerOrgbox::UpdateVBActions);

    // ---- On Account ----
    OnAccount = Named("OnAccount", new TOnAccountPanel(TOnAccountHolder::Bidder(), [this] { return DataModule(); }, pgTabs));
    // The panel is itself the tab's widget, which lets loadTab compare the two. Its final object
    // name is tshOnAccount, not OnAccount, so a search by name must use the former.
    tshOnAccount = OnAccount;
    tshOnAccount->setObjectName(QStringLiteral("tshOnAccount"));
    // The heading is put together when printing is asked for, so it names the bidder and company
    // the form holds at that moment.
    OnAccount->PrintAll = [this] {
        PrintAllBidderOnAccountTrans(EntityId(), QStringLiteral("On Account Transactions For Bidder: %1 of %2")
                                                          .arg(adsMaster->FieldByName(QStringLiteral("name"))->AsString(),
                                                               cmbCompany->currentText()));
    };
    OnAccount->PrintReceipt = [](qint64 receipt) { PrintBuyerCarsForReceipt(receipt, false); };
    pgTabs->addTab(tshOnAccount, QStringLiteral("On Account"));

    // ---- Payment Types ----
    tshPaymentTypes = AddPaymentTypesPage(pgTabs, adsMaster);

    // ---- Elec.Info ----
    tshElecInfo = Named("tshElecInfo", new QWidget(pgTabs));
    auto *elec = new QVBoxLayout(tshElecInfo);
    auto *access = Named("grpAuctionAccess", new QGroupBox(QStringLiteral("Auction Access"), tshElecInfo));
    auto *accessRows = new TFormRows(access);
    // The driver licence here is the same driver_license column as on the General page. Both edits
    // are bound to adsMaster and show one value; only their object names differ.
    const std::tuple<const char *, const char *, const char *> accessFields[] = {
        {"Auction Access ID:", "edtAuctionAccessId", "auction_access_id"}, {"First Name:", "edtFirstName", "first_name"},
        {"Middle Name:", "edtMiddleName", "middle_name"},                  {"Last Name:", "edtLastName", "last_name"},
        {"Federal Tax ID (SSN):", "edtFederalTaxId", "federal_tax_id"},    {"Driver License:", "edtElecDriverLicense", "driver_license"}};
    for (const auto &[caption, name, column] : accessFields)
        accessRows->AddField<TDBEdit>(QLatin1String(caption), name, adsMaster, QLatin1String(column));
    access->setLayout(accessRows);
    elec->addWidget(access);
    elec->addStretch(1);
    pgTabs->addTab(tshElecInfo, QStringLiteral("Elec.Info"));

    // ---- BFP Settings ----
    tshBFPSettings = Named("tshBFPSettings", new QWidget(pgTabs));
    tshBFPSettings->setLayout(new TFormRows(tshBFPSettings));
    Plans = new TBuyerPlanDefaults(tshBFPSettings, adsMaster, QStringLiteral("default_bfp_id"), QStringLiteral("non_vehicle_bfp_id"));
    // The cast is unchecked and holds because a TFormRows was set as this page's layout just
    // above; another layout type there means changing this line too. Row 4, counted from zero,
    // takes the spare height.
    static_cast<TFormRows *>(tshBFPSettings->layout())->setRowStretch(4, 1);
    pgTabs->addTab(tshBFPSettings, QStringLiteral("BFP Settings"));

    // ---- Bottom bar ----
    actBidderARCharges = Named("actBidderARCharges", new QAction(QStringLiteral("Bidder A/R Charges"), this));
    btnBidderARCharges = NamedButton(pnlBottom, "btnBidderARCharges", QStringLiteral("Bidder A/R Charges"));
    // Placed by hand, once, so it does not follow if the comments button moves later.
    // QRect::right() is left plus width minus 1: a comments button at x 100 and 90 wide gives 189,
    // and this one starts at 197.
    btnBidderARCharges->move(btnOrgboxComments->geometry().right() + 8, 8);
    connect(btnBidderARCharges, &QPushButton::clicked, actBidderARCharges, &QAction::trigger);
    // The tests come first because the call dereferences the data module and reads the company
    // from the current record.
    connect(actBidderARCharges, &QAction::triggered, this, [this] {
        if (adsMaster->Active() && !adsMaster->IsEmpty() && DataModule())
            TSeam<TAccountingContract>::Get().CompanyAccount({*DataModule(), this}, TAccountingContract::BuyerCharges,
                                                             adsMaster->FieldByName(QStringLiteral("company_id"))->AsInteger(),
                                                             EntityId(), 0);
    });
}

void TfrmEditBuyerOrgbox::PrepareData()
{
    TdmMain *dm = DataModule();
    // A domain set by the caller is kept; only 0 is replaced by the session's buyer domain. This
    // happens before the base class prepares, so that step already sees the final value.
    if (DomainId == 0 && dm)
        DomainId = dm->Session.BuyerDomainId;
    // Without a data module the registrations share the connection of adsMaster.
    adsVBItems->SetConnection(dm ? dm->DataConnection() : adsMaster->Connection());
    Licenses->Prepare(dm, Key.toLongLong());
    TfrmEditOrgbox::PrepareData();
    // The login is read with the record (it is registered): the entity's own.
    adsLoginInfo->ParamByName(QStringLiteral("key"))->SetValue(EntityId());
    // The default plans are the buyer domain's.
    Plans->Load(dm);
}

// A new parameter value takes effect only when the query runs again, hence close, set, open in
// this order. Errors are not handled here: both callers catch ZException themselves.
void TfrmEditBuyerOrgbox::reopen(TAstaClientDataSet *dataSet, const char *param, const QVariant &value)
{
    dataSet->Close();
    dataSet->ParamByName(QLatin1String(param))->SetValue(value);
    dataSet->Open();
}

void TfrmEditBuyerOrgbox::LoadData()
{
    TfrmEditOrgbox::LoadData();
    const bool read = adsMaster->Active() && !adsMaster->IsEmpty();
    // Gives 0 when no record was read or the column is absent. Both uses then fall to the
    // restrictive side: the VB Bidders tab is hidden, and the on-account settings are disabled
    // because 0 is not kPublicBuyersType.
    const auto number = [this, read](const char *column) {
        TField *field = read ? adsMaster->FindField(QLatin1String(column)) : nullptr;
        return field ? field->AsInteger() : 0;
    };
    // Registrations are shown only in a pool that takes virtual bids.
    pgTabs->setTabVisible(pgTabs->indexOf(tshVBBidders),
                          poolText(DataModule(), "allow_virtual_bidding").toInt() > 0 && number("vb_exist") > 0);
    // A bidder's own balance is kept only in the public-buyers company; other bidders use
    // their company's.
    OnAccount->HolderId = EntityId();
    // Without a data module the user does not count as privileged, and the credit limit is not
    // allowed.
    OnAccount->CreditLimitAllowed = DataModule() && DataModule()->IsPrivilegedUser();
    OnAccount->SetSettingsEnabled(number("company_type_id") == kPublicBuyersType);
    actBidderARCharges->setEnabled(read);
    // Set separately because this button, unlike the VB ones, is not connected to its action's
    // changed signal.
    btnBidderARCharges->setEnabled(read);
}

// Pages are recognised by widget, not by index, so tabs can be added or reordered without touching
// this method. Pages not named here get nothing beyond what the base class loads.
void TfrmEditBuyerOrgbox::loadTab(int index)
{
    TfrmEditOrgbox::loadTab(index);
    QWidget *page = pgTabs->widget(index);
    const int domain = DataModule() ? DataModule()->Session.BuyerDomainId : DomainId;
    if (page == tshLicenses) {
        // Must be set before Load. PrepareData gave the page only the form's key, which converts
        // to 0 when null; EntityId() is the record itself.
        Licenses->ObjectId = EntityId();
        Licenses->Load(DataModule(), domain);
    } else if (page == tshVBBidders) {
        try {
            reopen(adsVBItems, "orgbox_id", EntityId());
        } catch (const ZException &) {
            // The tab shows what it had.
        }
    } else if (page == tshOnAccount) {
        // LoadData has already set the holder, so the panel needs only to read again.
        OnAccount->Refresh();
    }
}

void TfrmEditBuyerOrgbox::SetNewRecordDefaults()
{
    // The base defaults come first so that the value below wins; where the pool setting is 0 or
    // missing, no_10 stays as the base class left it.
    TfrmEditOrgbox::SetNewRecordDefaults();
    // Floor-plan payments are taken from new bidders where the pool takes them at all.
    if (poolText(DataModule(), "floor_plan_payment").toInt() > 0)
        adsMaster->FieldByName(QStringLiteral("no_10"))->SetValue(0);
}

// Stops at the first refusal. The question about a duplicate name comes last, so the user is asked
// only once everything else here has passed. It is asked only for a new bidder: giving an existing
// one a name already in use raises no question.
bool TfrmEditBuyerOrgbox::ValidateData()
{
    if (!TfrmEditOrgbox::ValidateData())
        return false;
    if (!Plans->Validate([this](const QString &line) { AddValidationMessage(line); })) {
        // Brings the refused plans into view, since the user may have pressed OK on another page.
        pgTabs->setCurrentWidget(tshBFPSettings);
        return false;
    }
    if (!validateLoginName())
        return false;
    if (InsertMode && !confirmDuplicateName()) {
        // The user said No to the question: the editor stays open, nothing more to tell.
        RefuseQuietly();
        return false;
    }
    return true;
}

bool TfrmEditBuyerOrgbox::validateLoginName()
{
    // A login name typed on Login Info and not yet saved there is stored with the bidder, on
    // the same terms as its Save.
    if (!adsLoginInfo->Active() || !adsLoginInfo->isEditing())
        return true;
    const QString name = edtLoginName->text().trimmed();
    QString refusal;
    try {
        // A blank name is refused here without calling LoginNameRefusal. An empty result from that
        // call means the name may be used.
        refusal = name.isEmpty() ? QStringLiteral("Username and password can not be blank") : LoginNameRefusal(name);
    } catch (const ZException &error) {
        // A check that could not be carried out also refuses: the error text becomes the reason,
        // and the bidder is not saved.
        refusal = error.message();
    }
    if (!refusal.isEmpty()) {
        AddValidationMessage(refusal);
        return false;
    }
    // What was checked is what gets stored: " smith " was trimmed to "smith" above, and that form
    // goes into the pending login row.
    adsLoginInfo->FieldByName(QStringLiteral("login_name"))->SetValue(name);
    return true;
}

bool TfrmEditBuyerOrgbox::confirmDuplicateName()
{
    TdmMain *dm = DataModule();
    // With no data module there is nothing to ask the database, so the name is let through.
    if (!dm)
        return true;
    // The new bidder's own row is in the database from the start; it is no duplicate.
    ParamList params;
    params.add(QStringLiteral("company_id"), adsMaster->FieldByName(QStringLiteral("company_id"))->AsInteger());
    params.add(QStringLiteral("type"), adsMaster->FieldByName(QStringLiteral("type"))->AsInteger());
    // Both sides are compared in upper case, so "Acme Cars" matches a stored "ACME cars". Company
    // and type must match as well; the same name in another company is no duplicate.
    params.add(QStringLiteral("name"), adsMaster->FieldByName(QStringLiteral("name"))->AsString().toUpper());
    params.add(QStringLiteral("id"), EntityId());
    const QString found = dm->GetSQLValue(QStringLiteral("select count(*) from pl_orgbox where company_id = :company_id and "
                                                         "type = :type and upper(name) = :name and id <> :id"),
                                          params);
    // The count arrives as text, and text that is not a number converts to 0, which counts as no
    // duplicate. At 0 the question is skipped; from 1 upwards the user's answer is the result.
    return found.toLongLong() <= 0 ||
        Interaction().AskYesNo(
            this, windowTitle(),
            QStringLiteral("There is a bidder with the same name!\r\nDo you still want to create the same bidder again?"));
}

void TfrmEditBuyerOrgbox::AfterFinishEdit()
{
    TfrmEditOrgbox::AfterFinishEdit();
    Licenses->Close();
    adsVBItems->Close();
    // The holder is cleared before the refresh; otherwise the panel would be asked again for the
    // bidder just finished.
    OnAccount->HolderId = 0;
    OnAccount->Refresh();
    // Every run of this editor is about a bidder.
    PresetType = kBidderType;
}

// Returns 0 when the list is closed or empty, and the callers take anything not above 0 as "no
// item".
qint64 TfrmEditBuyerOrgbox::currentVBItem() const
{
    return adsVBItems->Active() && !adsVBItems->IsEmpty() ? adsVBItems->FieldByName(QStringLiteral("id"))->AsInteger() : 0;
}

// A pending item (status 0 or 1) can go either way, an approved one (2) can only be refused, and a
// refused one (3) can only be approved.
void TfrmEditBuyerOrgbox::UpdateVBActions()
{
    const bool rows = currentVBItem() > 0;
    const qint64 status = rows ? adsVBItems->FieldByName(QStringLiteral("approval_status"))->AsInteger() : 0;
    actApproved->setEnabled(rows && status != 2);
    actNotApproved->setEnabled(rows && status != 3);
    // Refresh needs a row as well, so an empty list cannot be reread with this button.
    actRefreshData->setEnabled(rows);
    actComments->setEnabled(rows);
}

void TfrmEditBuyerOrgbox::RefreshVBItems()
{
    // Remembered before the reopen, which loses the current row. If the item is gone afterwards,
    // or there was none, the list goes to its first row.
    const qint64 item = currentVBItem();
    try {
        reopen(adsVBItems, "orgbox_id", EntityId());
        if (!adsVBItems->Locate(QStringLiteral("id"), item))
            adsVBItems->First();
    } catch (const ZException &) {
        // A failed reopen may leave the list closed, and only an open one can be moved.
        if (adsVBItems->Active())
            adsVBItems->First();
    }
}

bool TfrmEditBuyerOrgbox::setVBStatus(int status, const QString &question)
{
    const qint64 item = currentVBItem();
    // The item is fixed before the question appears, and with no item the user is not asked at
    // all.
    if (item <= 0 || !Interaction().AskYesNo(this, windowTitle(), question))
        return false;
    ParamList params;
    params.add(QStringLiteral("status"), status);
    params.add(QStringLiteral("id"), item);
    DataModule()->ExecSQL(QStringLiteral("update vb_billing_item set approval_status = :status where id = :id"), params);
    // The update goes straight to the table, past adsVBItems, so only this reread brings the new
    // status into the grid and, through the dataset's signals, into the actions.
    RefreshVBItems();
    return true;
}

void TfrmEditBuyerOrgbox::actApprovedExecute()
{
    setVBStatus(2, QStringLiteral("Are You Sure You Want TO APPROVE This Buyer For Virtual Bidding?"));
}

void TfrmEditBuyerOrgbox::actNotApprovedExecute()
{
    // A refusal always asks why.
    if (setVBStatus(3, QStringLiteral("Are You Sure You Want NOT TO APPROVE This Buyer For Virtual Bidding?")))
        actCommentsExecute();
}

void TfrmEditBuyerOrgbox::actCommentsExecute()
{
    const qint64 item = currentVBItem();
    if (item <= 0)
        return;
    // The stored comment, not the one the list read: it may have changed since.
    const QString stored =
        DataModule()->GetFieldsById(item, QStringLiteral("VB_BILLING_ITEM"), QStringLiteral("APPROVAL_COMMENTS"));
    const std::optional<QString> text =
        Interaction().PromptLine(this, QStringLiteral("Comment"), QStringLiteral("Please enter you comment"), stored);
    // No value means the prompt was cancelled, and nothing is written. An empty text is still a
    // value and replaces the stored comment.
    if (!text)
        return;
    ParamList params;
    params.add(QStringLiteral("comments"), *text);
    params.add(QStringLiteral("id"), item);
    DataModule()->ExecSQL(QStringLiteral("update vb_billing_item set approval_comments = :comments where id = :id"), params);
    // Rereads the list so that the read-only comments edit shows the new text.
    RefreshVBItems();
}
