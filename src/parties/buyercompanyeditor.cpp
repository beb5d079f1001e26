/*
 * Builds the editor of one buyer company and the list window it is opened from. The editor's
 * constructor adds fee, license, account and event controls to the pages of its base class, many
 * of them bound to adsMaster. LoadData then reads what General and the account need, and loadTab
 * reads a page's own data again when its tab is chosen. The list reaches the editor only through
 * its EditCompany function, takes a result of 1 as saved, and then reads one row or the whole list
 * again.
 */
#include "parties/buyercompanyeditor.h"

#include "parties/gridsearchbox.h"

#include "common/zexception.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "parties/buyerfeeplans.h"
#include "parties/buyerpages.h"
#include "parties/onaccountpanel.h"
#include "printing/documents/receipts.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Hides a control of a page and the caption beside it.
void hideRow(QWidget *page, const char *name)
{
    // The name is the control's object name; a page without such a control is left as it is.
    QWidget *control = page->findChild<QWidget *>(QLatin1String(name));
    if (!control)
        return;
    control->hide();
    // The caption is found through its buddy link, so a label that merely stands beside the
    // control stays visible.
    for (QLabel *label : page->findChildren<QLabel *>()) {
        if (label->buddy() == control)
            label->hide();
    }
}

void relabel(QWidget *page, const char *name, const QString &caption)
{
    // Here too the caption is found by its buddy, so name is the control's object name and not the
    // old caption. Without the control no label changes.
    QWidget *control = page->findChild<QWidget *>(QLatin1String(name));
    for (QLabel *label : page->findChildren<QLabel *>()) {
        if (control && label->buddy() == control)
            label->setText(caption);
    }
}

TFormRows *rowsOf(QWidget *page)
{
    // The cast is not checked at run time: the page's layout must be a TFormRows, as on General
    // and the pages made with addFormTab.
    return static_cast<TFormRows *>(page->layout());
}

void reopenLookup(TAstaClientDataSet *dataSet, TdmMain *dm, const char *param, const QVariant &value)
{
    // Closing comes first, so that without a data module the lookup ends up closed instead of
    // showing the rows of an earlier company or pool. The connection and the parameter are set
    // again before each Open, because both can differ from the last time.
    dataSet->Close();
    if (!dm)
        return;
    dataSet->SetConnection(dm->DataConnection());
    dataSet->ParamByName(QLatin1String(param))->SetValue(value);
    try {
        dataSet->Open();
    } catch (const ZException &) {
        // A lookup that cannot be read leaves its combo empty; the company still opens.
    }
}

} // namespace

bool TfrmEditBuyerOrganization::IsPublicBuyersCode(const QString &code)
{
    // The \g{1} repeats the digit that the group matched, so the first two digits must be equal:
    // "55000" and "99000" match, while "56000" (different digits) and "44000" (digit below 5) do
    // not. The pattern is static and so built only once.
    static const QRegularExpression shape(QStringLiteral("^([5-9])\\g{1}000$"));
    return shape.match(code).hasMatch();
}

TfrmEditBuyerOrganization::TfrmEditBuyerOrganization(QWidget *parent, TdmMain *dataModule)
    : TfrmEditOrganization(parent, dataModule)
    , adsViewLicense(Named("adsViewLicense", new TAstaClientDataSet(this)))
    , adsBuyerFeeSchedule(Named("adsBuyerFeeSchedule", new TAstaClientDataSet(this)))
    , adsEventSchedule(Named("adsEventSchedule", new TAstaClientDataSet(this)))
{
    setObjectName(QStringLiteral("frmEditBuyerOrganization"));
    setWindowTitle(QStringLiteral("Buyer Company Info"));
    // The left joins keep a license whose type or color has no matching string; those columns are
    // then null. A null active counts as 0 and drops the license. The color's svalue is both the
    // first sort key and the grid's Priority column. The query is opened in LoadData, once the
    // company is known.
    adsViewLicense->SetSQL(QStringLiteral("select L.id, L.license_num, L.expiration_date, L.notes, LT.sdesc as license_type, "
                                          "LC.sdesc as license_color, LC.svalue as license_priority from pl_license L "
                                          "left join qx_string LT on LT.id = L.license_type "
                                          "left join qx_string LC on LC.skey = LT.id::text and LC.stringtype = 23 "
                                          "where L.object_id = :company_id and L.object_type = 1 and nvl(L.active,0) > 0 "
                                          "order by LC.svalue, LC.sdesc, L.license_type"));
    // Both lookups below belong to the pool, not to the company, so they take pool_id where the
    // license query takes company_id.
    adsBuyerFeeSchedule->SetSQL(QStringLiteral("select * from pl_buyer_fee_schedule where pool_id = :pool_id order by upper(name)"));
    adsEventSchedule->SetSQL(QStringLiteral("select * from pl_event_group where pool_id = :pool_id and upper(type) = 'BUYER' "
                                            "order by upper(name)"));

    // ---- General ----
    for (const char *name : {"edtDealerLicense", "edtDealerExpiration"})
        hideRow(tshGeneral, name);
    relabel(tshGeneral, "cmbCompanyType", QStringLiteral("Type"));
    TFormRows *rows = rowsOf(tshGeneral);
    // Takes the stretch off the last row so far before more rows follow; left there, it would open
    // a gap in the middle of the page.
    rows->setRowStretch(rows->rowCount() - 1, 0);
    rows->AddField<TDBEdit>(QStringLiteral("Dues"), "edtPaidAmount", adsMaster, QStringLiteral("paid_amount"));
    rows->AddField<TDBDateEdit>(QStringLiteral("Paid On"), "edtPaidDate", adsMaster, QStringLiteral("paid_date"));
    rows->AddField<TDBDateEdit>(QStringLiteral("Paid Until"), "edtPaidThru", adsMaster, QStringLiteral("paid_thru"));
    rows->AddField<TDBMemo>(QStringLiteral("Buyer Notes"), "memChargesNotes", adsMaster, QStringLiteral("charges_notes"));
    rows->AddField<TDBEdit>(QStringLiteral("Buyer Sign In Alarm Message:"), "edtManualAlarm", adsMaster, QStringLiteral("manual_alarm"));
    auto *noChecks = rows->AddField<TDBCheckBox>(QString(), "chkNoChecks", adsMaster, QStringLiteral("no_2"));
    noChecks->setText(QStringLiteral("Do Not Accept Checks"));
    noChecks->setToolTip(QStringLiteral("Prevents Check payments from the Company and ALL Bidders..."));
    // The limit and the balance as the On Account page reads them: the pool's own limit and the
    // balance of this pool's money (the company row's columns hold neither).
    edtGeneralCreditLimit = rows->Add(QStringLiteral("Credit Limit:"), Named("edtGeneralCreditLimit", new QLineEdit(tshGeneral)));
    edtGeneralOnAccount = rows->Add(QStringLiteral("On Account:"), Named("edtGeneralOnAccount", new QLineEdit(tshGeneral)));
    // These two edits are bound to no field, so anything typed into them would be saved nowhere.
    // Their text comes from the handler of the account panel's Refreshed signal.
    for (QLineEdit *edit : {edtGeneralCreditLimit, edtGeneralOnAccount})
        edit->setReadOnly(true);
    auto *active = Named("gridViewLicense", new TDBGrid(tshGeneral));
    active->SetDataSet(adsViewLicense);
    active->ShowColumns({{QStringLiteral("license_priority"), QStringLiteral("Priority")},
                         {QStringLiteral("license_color"), QStringLiteral("Color")},
                         {QStringLiteral("license_num"), QStringLiteral("License #")},
                         {QStringLiteral("license_type"), QStringLiteral("License Type")},
                         {QStringLiteral("expiration_date"), QStringLiteral("Expiration Date")},
                         {QStringLiteral("notes"), QStringLiteral("License Notes")}});
    rows->Add(QStringLiteral("Licenses"), active);

    // ---- Licenses ----
    Licenses = Named("tshLicenses", new TLicensePage(1, pgTabs));
    // One page under two pointers: Licenses gives access to its own methods, tshLicenses is what
    // loadTab compares the current page with.
    tshLicenses = Licenses;
    pgTabs->addTab(tshLicenses, QStringLiteral("Licenses"));
    RegisterDataSet(Licenses->adsLicense);

    // ---- On Account: the history's GL account is edited below the grid ----
    OnAccount = Named("tshOnAccount", new TOnAccountPanel(TOnAccountHolder::BuyerCompany(), [this] { return DataModule(); }, pgTabs));
    tshOnAccount = OnAccount;
    // The table and its key are named because the GL account edit below posts changed rows of this
    // dataset.
    OnAccount->adsOnAccount->UpdateTableName = QStringLiteral("PL_COMPANY_ONACCOUNT");
    OnAccount->adsOnAccount->PrimeFields = {QStringLiteral("ID")};
    OnAccount->gridOnAccount->ShowColumns({{QStringLiteral("the_date"), QStringLiteral("Date")},
                                           {QStringLiteral("username"), QStringLiteral("User Name")},
                                           {QStringLiteral("amount"), QStringLiteral("Amount")},
                                           {QStringLiteral("text"), QStringLiteral("Comments")},
                                           {QStringLiteral("gl_account"), QStringLiteral("GL Account")}});
    auto *glRows = new TFormRows(OnAccount);
    auto *gl = glRows->AddField<TDBEdit>(QStringLiteral("GL Account"), "edtGLAccount", OnAccount->adsOnAccount,
                                         QStringLiteral("gl_account"));
    gl->setMaxLength(50);
    // The cast relies on the panel having a vertical box layout; the GL account row goes in at its
    // end.
    static_cast<QVBoxLayout *>(OnAccount->layout())->addLayout(glRows);
    // Pressing Enter or leaving the field writes the GL account at once, without waiting for the
    // company to be saved. The signal can also come when no edit is open, and then Post must not
    // be called.
    connect(gl, &QLineEdit::editingFinished, this, [this] {
        if (OnAccount->adsOnAccount->isEditing())
            OnAccount->adsOnAccount->Post();
    });
    // The company's id and name are read when the user prints, not here, where no company is
    // loaded yet.
    OnAccount->PrintAll = [this] {
        PrintAllOnAccountTrans(CompanyId(), QStringLiteral("On Account Transactions For Buyer: %1")
                                                     .arg(adsMaster->FieldByName(QStringLiteral("name"))->AsString()));
    };
    OnAccount->PrintReceipt = [](qint64 receipt) { PrintBuyerCarsForReceipt(receipt, false); };
    pgTabs->addTab(tshOnAccount, QStringLiteral("On Account"));
    // Each read of the account (its Refresh, after every change) shows on General too.
    connect(OnAccount, &TOnAccountPanel::Refreshed, this, [this] {
        edtGeneralCreditLimit->setText(OnAccount->edtCreditLimit->text());
        edtGeneralOnAccount->setText(OnAccount->edtOnAccount->text());
    });

    tshPaymentTypes = AddPaymentTypesPage(pgTabs, adsMaster);

    // ---- Elec.Info ----
    tshElecInfo = addFormTab(QStringLiteral("Elec.Info"), "tshElecInfo");
    auto *access = Named("grpAuctionAccess", new QGroupBox(QStringLiteral("Auction Access"), tshElecInfo));
    auto *accessRows = new TFormRows(access);
    for (const auto &[caption, name, column] :
         {std::tuple{"Auction Access ID", "edtAuctionAccessId", "auction_access_id"}, std::tuple{"DBA", "edtDBA", "doing_business_as"},
          std::tuple{"Payment Terms", "edtPaymentTerms", "payment_terms"}, std::tuple{"License State", "edtLicenseState", "license_state"},
          std::tuple{"Federal Tax ID", "edtFederalTaxId", "federal_tax_id"},
          std::tuple{"Reason Code", "edtReasonCode", "auction_access_reason_code"}})
        accessRows->AddField<TDBEdit>(QLatin1String(caption), name, adsMaster, QLatin1String(column));
    access->setLayout(accessRows);
    rowsOf(tshElecInfo)->Add(QString(), access);
    rowsOf(tshElecInfo)->setRowStretch(1, 1);

    // ---- BFP: automatic fees and schedule overrides of both kinds of items, default plans ----
    tshBFP = addFormTab(QStringLiteral("BFP"), "tshBFP");
    // Builds one fee group on the BFP page. The vehicle and non-vehicle groups have the same rows
    // and differ only in non, which is empty or "non_" and goes into the column names. The group's
    // rows are returned so that the caller can add more to them.
    const auto feeGroup = [this](const QString &caption, const char *name, const QString &non) {
        auto *group = Named(name, new QGroupBox(caption, tshBFP));
        auto *fees = new TFormRows(group);
        for (const auto &[label, column] : {std::pair{"Draft Fee", "draft"}, std::pair{"Misc. Fee", "misc"},
                                            std::pair{"Gate Fee", "gate"}, std::pair{"Load Fee", "load"},
                                            std::pair{"Title Fee", "title"}}) {
            // For "draft" this gives auto_draft_fee in the vehicle group and auto_non_draft_fee in
            // the other; the edit's name is the same with "edt_" in front.
            const QString field = QStringLiteral("auto_%1%2_fee").arg(non, QLatin1String(column));
            fees->AddField<TDBEdit>(QLatin1String(label), qPrintable(QStringLiteral("edt_") + field), adsMaster, field);
        }
        for (const auto &[label, column, hint] :
             {std::tuple{"Buyer Fee", "buyer", "Overrides Buyer Fee Schedule assigned on Sale Line Level..."},
              std::tuple{"Internet Fee", "internet", "Overrides Internet Fee Schedule assigned on Sale Line Level..."},
              std::tuple{"BC(VB) Fee", "bc", "Overrides BC(VB) Fee Schedule assigned on Sale Line Level..."},
              std::tuple{"Sales Tax Fee", "tax", "Overrides Sales Tax Fee Schedule assigned on Sale Line Level..."}}) {
            // For "buyer" this gives buyer_fee_schedule_id or buyer_non_fee_schedule_id. Unlike
            // the automatic fees above, "non_" stands after the kind of fee here, so the two
            // patterns cannot be merged.
            const QString field = QStringLiteral("%1_%2fee_schedule_id").arg(QLatin1String(column), non);
            auto *combo = fees->AddField<TDBLookupCombo>(QLatin1String(label), qPrintable(QStringLiteral("cmb_") + field), adsMaster, field);
            // All eight combos, four in each group, share this one lookup, so a single reopening
            // refreshes the choices of them all.
            combo->SetLookup(adsBuyerFeeSchedule, QStringLiteral("id"), QStringLiteral("name"));
            combo->setToolTip(QLatin1String(hint));
        }
        group->setLayout(fees);
        rowsOf(tshBFP)->Add(QString(), group);
        return fees;
    };
    // Only the vehicle group gets the two delivery rows, so only its returned rows are kept.
    TFormRows *vehicleFees = feeGroup(QStringLiteral("Automatic Vehicle Item Buyer Fees On Sale Event"), "grpVehicleFees", QString());
    auto *delivery = vehicleFees->AddField<TDBCheckBox>(QStringLiteral("Delivery Date"), "chkAutoDelivery", adsMaster,
                                                        QStringLiteral("auto_delivery"));
    delivery->setText(QStringLiteral("Default Delivery"));
    vehicleFees->AddField<TDBEdit>(QStringLiteral("Sale Date + ... Day(s)"), "edtAutoDeliveryDelta", adsMaster,
                                   QStringLiteral("auto_delivery_delta"));
    feeGroup(QStringLiteral("Automatic Non-Vehicle Item Buyer Fees On Sale Event"), "grpNonVehicleFees", QStringLiteral("non_"));
    Plans = new TBuyerPlanDefaults(tshBFP, adsMaster, QStringLiteral("bfp_id"), QStringLiteral("non_vehicle_bfp_id"));
    actBFP = Named("actBFP", new QAction(QStringLiteral("Buyer Fee Plans (BFP)"), this));
    auto *bfpButton = rowsOf(tshBFP)->Add(QString(), NamedButton(tshBFP, "btnBFP", QStringLiteral("Buyer Fee Plans (BFP)")));
    // The button just triggers the action, so there is one handler however the plans window is
    // asked for.
    connect(bfpButton, &QPushButton::clicked, actBFP, &QAction::trigger);
    connect(actBFP, &QAction::triggered, this, [this] {
        if (!DataModule())
            return;
        ShowBuyerFeePlans(this, DataModule());
        // A plan made or renamed there is offered in the company's plan choices at once.
        Plans->Load(DataModule());
    });

    // ---- Events ----
    tshEvents = addFormTab(QStringLiteral("Events"), "tshEvents");
    rowsOf(tshEvents)->AddField<TDBLookupCombo>(QStringLiteral("Event Schedule"), "cmbEventSchedule", adsMaster,
                                                QStringLiteral("buyer_event_group_id"))
        ->SetLookup(adsEventSchedule, QStringLiteral("id"), QStringLiteral("name"));
    rowsOf(tshEvents)->setRowStretch(1, 1);

    // Connected last: adding a page can change the current tab, and loadTab must not run before
    // the pages it compares with exist.
    connect(pgTabs, &QTabWidget::currentChanged, this, &TfrmEditBuyerOrganization::loadTab);
}

void TfrmEditBuyerOrganization::PrepareData()
{
    TdmMain *dm = DataModule();
    // A domain set by the caller is kept, as when the list sets DomainId before Execute; only 0 is
    // replaced by the session's buyer domain. ValidateData and the account do not depend on this
    // step, but the base class's PrepareData runs after it and so sees the final value.
    if (DomainId == 0 && dm)
        DomainId = dm->Session.BuyerDomainId;
    // A key that holds no number, as for a company not saved yet, is passed on as 0.
    Licenses->Prepare(dm, Key.toLongLong());
    TfrmEditOrganization::PrepareData();
}

void TfrmEditBuyerOrganization::LoadData()
{
    // The base class goes first, because the steps below ask CompanyId() for the record it loads.
    TfrmEditOrganization::LoadData();
    TdmMain *dm = DataModule();
    reopenLookup(adsViewLicense, dm, "company_id", CompanyId());
    Plans->Load(dm);
    // The 0 is never used for a query: without a data module reopenLookup returns before it sets
    // the parameter.
    reopenLookup(adsBuyerFeeSchedule, dm, "pool_id", dm ? dm->Session.PoolId : 0);
    // The holder and its rights must be set before Refresh, which reads the account for them. The
    // account is read here and not only when its tab is opened, because General shows the limit
    // and the balance too.
    OnAccount->HolderId = CompanyId();
    // Any user who edits the company sets its limit; a walk-in bidder's own limit is the
    // privileged users'.
    OnAccount->CreditLimitAllowed = true;
    OnAccount->SetSettingsEnabled(true);
    OnAccount->Refresh();
}

void TfrmEditBuyerOrganization::loadTab(int index)
{
    // An index of -1 gives a null page, which matches no branch. Pages without a branch here have
    // nothing of their own to read.
    QWidget *page = pgTabs->widget(index);
    TdmMain *dm = DataModule();
    if (page == tshLicenses) {
        Licenses->ObjectId = CompanyId();
        // The session's buyer domain comes first; the editor's own DomainId serves only when there
        // is no data module.
        Licenses->Load(dm, dm ? dm->Session.BuyerDomainId : DomainId);
    } else if (page == tshOnAccount) {
        OnAccount->Refresh();
    } else if (page == tshBFP) {
        // LoadData has read these already; reading them again shows schedules and plans changed
        // since the company was opened.
        reopenLookup(adsBuyerFeeSchedule, dm, "pool_id", dm ? dm->Session.PoolId : 0);
        Plans->Load(dm);
    } else if (page == tshEvents) {
        // This is the one place where the event schedules are read, so the combo has no choices
        // until the Events tab is first shown.
        reopenLookup(adsEventSchedule, dm, "pool_id", dm ? dm->Session.PoolId : 0);
    }
}

void TfrmEditBuyerOrganization::SetNewRecordDefaults()
{
    TdmMain *dm = DataModule();
    // The domain has to be settled before the base class sets its own defaults.
    if (DomainId == 0)
        DomainId = dm->Session.BuyerDomainId;
    TfrmEditOrganization::SetNewRecordDefaults();
    // The next free code comes from a stored procedure, by the session's buyer domain. The base
    // class's defaults are already in place, so the values set from here on replace any it gave to
    // the same columns.
    TAstaClientDataSet next(nullptr, dm->DataConnection());
    next.SetStoredProcName(QStringLiteral("PL_GET_NEXT_COMPANY_CODE"));
    next.AddParam(QStringLiteral("DOMAIN_ID"), ParamDirection::Input, ParamType::Integer)->SetValue(dm->Session.BuyerDomainId);
    next.AddParam(QStringLiteral("RESULT"), ParamDirection::Output, ParamType::String);
    next.ExecProc();
    const auto set = [this](const char *column, const QVariant &value) { adsMaster->FieldByName(QLatin1String(column))->SetValue(value); };
    set("code", next.ParamByName(QStringLiteral("RESULT"))->Value());
    set("is_buyer", 1);
    // A pool whose buyers and vendors are one domain makes every company both.
    const bool sameDomain = dm->Session.BuyerDomainId == dm->Session.VendorDomainId;
    set("is_vendor", sameDomain ? 1 : 0);
    // A pool query that is closed or empty, or that lacks the column, counts as a flag of 0, so
    // the defaults that depend on it are simply not set.
    const auto poolFlag = [dm](const char *column) {
        const TField *field = dm->qryPool->Active() && !dm->qryPool->IsEmpty() ? dm->qryPool->FindField(QLatin1String(column)) : nullptr;
        return field ? field->AsInteger() : 0;
    };
    // Any value other than 0 turns this flag on, while floor_plan_payment below must be above 0.
    // If a condition fails, the column is not touched and keeps what the new record already has.
    if (sameDomain && poolFlag("whole_car_auction") != 0)
        set("paid_if_final_title_in", 1);
    if (poolFlag("floor_plan_payment") > 0)
        set("no_10", 0);
}

bool TfrmEditBuyerOrganization::ValidateData()
{
    // The checks run in order and the first failure ends them, so the user deals with one problem
    // at a time and is taken to the page where it lies.
    if (!TfrmEditOrganization::ValidateData())
        return false;
    // The plan check hands its messages out line by line, and they join the base class's
    // validation messages.
    if (!Plans->Validate([this](const QString &line) { AddValidationMessage(line); })) {
        pgTabs->setCurrentWidget(tshBFP);
        return false;
    }
    auto *type = findChild<TDBLookupCombo *>(QStringLiteral("cmbCompanyType"));
    auto *code = findChild<TDBEdit *>(QStringLiteral("edtCode"));
    // The type is compared by its displayed text, trimmed and in upper case, so "Public Buyers "
    // counts as well. Companies of other types may have a code of any shape as far as this check
    // goes.
    if (type && code && type->currentText().trimmed().toUpper() == QLatin1String("PUBLIC BUYERS")
        && !IsPublicBuyersCode(adsMaster->FieldByName(QStringLiteral("code"))->AsString())) {
        Interaction().Error(this, windowTitle(),
                            QStringLiteral("Public Buyers Company must have the CODE of the following structure \"DD000\".\r\n"
                                           "(Where a \"D\" is a digit 5, 6, 7, 8, 9)!!!"));
        pgTabs->setCurrentWidget(tshGeneral);
        code->setFocus();
        // With the whole code selected, the next key typed replaces it.
        code->selectAll();
        return false;
    }
    return true;
}

void TfrmEditBuyerOrganization::AfterFinishEdit()
{
    TfrmEditOrganization::AfterFinishEdit();
    Licenses->Close();
    // Holder 0 stands for no company: the refresh after it takes the finished company's account
    // out of the panel and, through Refreshed, off General.
    OnAccount->HolderId = 0;
    OnAccount->Refresh();
}

// ---- TfrmBuyerOrganizations ------------------------------------------------------------------

TfrmBuyerOrganizations::TfrmBuyerOrganizations(QWidget *parent, TdmMain *dataModule)
    : TfrmEditGrid(parent, dataModule)
{
    setObjectName(QStringLiteral("frmBuyerOrganizations"));
    setWindowTitle(QStringLiteral("Buyer Organization"));
    resize(820, 520);
    // Filtering is left to the query, which has a :filter place for the conditions listed in
    // AddFilters.
    LocalFilters = false;
    // DeleteCompany asks its own question, so a second one from the base class would be a repeat.
    ConfirmDelete = false;
    // Rows are read from a view but written to the table PL_COMPANY by ID, so both the table and
    // its key must be named below.
    adsMaster->SetSQL(QStringLiteral("select * from VW_PL_COMPANY_BUYER where domain_id = :id and :filter order by Upper(name)"));
    adsMaster->UpdateTableName = QStringLiteral("PL_COMPANY");
    adsMaster->PrimeFields = {QStringLiteral("ID")};
    SetColumns({{QStringLiteral("code"), QStringLiteral("Code")},
                {QStringLiteral("name"), QStringLiteral("Name")},
                {QStringLiteral("address"), QStringLiteral("Address")},
                {QStringLiteral("city"), QStringLiteral("City")},
                {QStringLiteral("state"), QStringLiteral("State")},
                {QStringLiteral("zip"), QStringLiteral("ZIP")},
                {QStringLiteral("phone"), QStringLiteral("Phone")}});
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Adding and deleting go through the window's own two buttons below, and changes through the
    // editor.
    for (QAction *button : {nbInsert, nbDelete, nbPost, nbCancel})
        button->setVisible(false);
    // Rows come only from the editor: one inserted any other way is dropped at once.
    connect(adsMaster, &TAstaClientDataSet::newRecord, this, [this] { QTimer::singleShot(0, adsMaster, [this] { adsMaster->Cancel(); }); });
    btnAdd = NamedButton(pnlBottom, "btnAdd", QStringLiteral("Add"), QStringLiteral("Add New Buyer Company"));
    btntDeleteVendor = NamedButton(pnlBottom, "btntDeleteVendor", QStringLiteral("Delete"), QStringLiteral("Delete Selected Buyer Company"));
    auto *bar = static_cast<QHBoxLayout *>(pnlBottom->layout());
    // Positions 0 and 1 put the two buttons ahead of whatever the bar already holds.
    bar->insertWidget(0, btnAdd);
    bar->insertWidget(1, btntDeleteVendor);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmBuyerOrganizations::AddCompany);
    connect(btntDeleteVendor, &QPushButton::clicked, this, &TfrmBuyerOrganizations::DeleteCompany);
    connect(Grid, &QAbstractItemView::doubleClicked, this, &TfrmBuyerOrganizations::GridDblClick);
    // The search box finds a company by its name.
    edtSearch = Named("edtSearch", new QLineEdit(pnlTop));
    edtSearch->setPlaceholderText(QStringLiteral("Search"));
    edtSearch->setToolTip(QStringLiteral("Finds a buyer company by its name"));
    pnlTop->layout()->addWidget(edtSearch);
    AttachSearchBox(edtSearch, [this] { return Grid; }, QStringLiteral("name"));

    // Runs the editor for one company and returns its result. For a new company the id is ignored
    // and an empty key is passed. The editor lives only for this call, so its key is copied to
    // newId before it goes; newId is filled whatever the result, and callers should use it only
    // after a 1.
    EditCompany = [this](qint64 companyId, bool insert, qint64 &newId) {
        TfrmEditBuyerOrganization editor(this, DataModule());
        editor.DomainId = DataModule() ? DataModule()->Session.BuyerDomainId : 0;
        const int result = editor.Execute(insert ? QVariant() : QVariant(companyId), insert);
        newId = editor.Key.toLongLong();
        return result;
    };
    // The base class's constructor cannot reach overrides in this class, so the filters are loaded
    // from here, once the query and the columns are set.
    ReloadFilters();
}

void TfrmBuyerOrganizations::AddFilters()
{
    // A company whose Active is null fits neither this filter nor Inactive and is listed only
    // under All, which has no condition.
    AddFilter(QStringLiteral("Active"), QStringLiteral("Active=1"));
    AddFilter(QStringLiteral("All"), QString());
    AddFilter(QStringLiteral("Inactive"), QStringLiteral("Active=0"));
}

QString TfrmBuyerOrganizations::InUseCountSQL() const
{
    // Every person of the company counts, bidders or not.
    return QStringLiteral("select count(1) as buyers_count from pl_orgbox where company_id = :id");
}

QString TfrmBuyerOrganizations::InUseMessage(qint64 count) const
{
    // A count of 3 gives "Selected Buyer Company has 3 bidder(s). Deleting is canceled!!!"
    return QStringLiteral("Selected Buyer Company has %1 bidder(s). ").arg(count) + QStringLiteral("Deleting is canceled!!!");
}

void TfrmBuyerOrganizations::GridDblClick()
{
    if (!adsMaster->Active() || adsMaster->IsEmpty() || !EditCompany)
        return;
    const qint64 id = adsMaster->FieldByName(QStringLiteral("id"))->AsInteger();
    qint64 ignored = 0;
    // Any result but 1 leaves the row as it is. The query below carries no filter, so a company
    // just made inactive is still found while the Active filter is on.
    if (EditCompany(id, false, ignored) != 1)
        return;
    // Only the edited row is read again.
    RereadCurrentRow(adsMaster, QStringLiteral("select * from VW_PL_COMPANY_BUYER where id = :id"), id);
}

void TfrmBuyerOrganizations::AddCompany()
{
    if (!EditCompany)
        return;
    qint64 id = 0;
    if (EditCompany(0, true, id) != 1)
        return;
    // The new company is not among the rows already read, so the whole list is opened again and
    // the cursor moved to it by id. If the current filter leaves the company out, there is no row
    // to move to.
    adsMaster->Close();
    adsMaster->Open();
    adsMaster->Locate(QStringLiteral("id"), id);
}

bool TfrmBuyerOrganizations::DeleteCompany()
{
    // The question comes last in the condition, so it is asked only when there is a row to delete.
    // False means no row, a "no", or a DeleteRow that returned false.
    if (!adsMaster->Active() || adsMaster->IsEmpty() ||
        !Interaction().AskYesNo(this, windowTitle(), QStringLiteral("Do You Really Want To DELETE This Buyer Company?")))
        return false;
    return DeleteRow();
}
