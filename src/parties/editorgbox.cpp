/*
 * Edits one pl_orgbox entity on three tabs: its general data, its web login, and its photo with
 * badges. Execute makes sure a new entity has a company and then runs the base editor; PrepareData
 * connects the data sets, LoadData fills the General tab, and loadTab reads the other two when
 * they are shown. The login, badge and photo actions write to the server at once, apart from the
 * pending edits in adsMaster. They need a stored entity, so they work from EntityId. What the
 * caller sets for a run, such as CompanyId or PresetType, is reset when the run ends.
 */
#include "parties/editorgbox.h"

#include "common/zexception.h"
#include "contracts/inventory.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/tabs/seam.h"
#include "frame/ucl/ucl.h"
#include "parties/addressrows.h"
#include "parties/badgecodes.h"
#include "parties/badgeprints.h"
#include "parties/buyers.h"
#include "printing/dialogs/selectdialogs.h"
#include "printing/routing/printerrouting.h"
#include "printing/routing/usagesetting.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <utility>

namespace {

// The type a new entity is stored with when the caller presets none, and the one ValidateData puts
// in place of a type of 0.
constexpr int kOtherType = 4;
const QString kCardPrinter = QStringLiteral("Card_Printer");
// Reading, storing and deleting the photo must all name this same store, or one of them would miss
// the file.
const QString kPeopleStore = QStringLiteral("Zelto.People");

} // namespace

// Builds the data sets and the widgets but opens no query; that waits for a run with its
// parameters. EditCompany is not set here, and as long as it is empty the company button stays
// hidden.
TfrmEditOrgbox::TfrmEditOrgbox(QWidget *parent, TdmMain *dataModule)
    : TfrmEditData(parent, dataModule)
    , adsCompanies(Named("adsCompanies", new TAstaClientDataSet(this)))
    , adsLoginInfo(Named("adsLoginInfo", new TAstaClientDataSet(this)))
    , adsLoginUmbrella(Named("adsLoginUmbrella", new TAstaClientDataSet(this)))
    , adsBadge(Named("adsBadge", new TAstaClientDataSet(this)))
{
    setObjectName(QStringLiteral("frmEditOrgbox"));
    setWindowTitle(QStringLiteral("Edit Orgbox Entity"));
    resize(640, 620);
    // The left join keeps an entity without a company in the result, with num empty. That column
    // belongs to pl_company.
    adsMaster->SetSQL(QStringLiteral("select o.*, c.code as num from pl_orgbox o left join pl_company c on c.id = o.company_id "
                                     "where o.id = :Key"));
    adsMaster->ParamByName(QStringLiteral("Key"))->SetDataType(ParamType::Integer);
    // The query joins two tables, so the one that receives the edits is named along with its key.
    adsMaster->UpdateTableName = QStringLiteral("PL_ORGBOX");
    adsMaster->PrimeFields = {QStringLiteral("ID")};
    // The id parameter selects between two lists: 0 gives all companies of the domain, while 12
    // gives company 12 alone, whatever its domain.
    adsCompanies->SetSQL(QStringLiteral("select * from pl_company where ((domain_id = :domainid) and (0 = :id)) or (id = :id) "
                                        "order by upper(name)"));
    // The login's name and dates: its password is the server's alone.
    adsLoginInfo->SetSQL(QStringLiteral("select li.id, li.login_name, li.last_login_date from pl_login_info li "
                                        "where li.id = (select login_info_id from pl_orgbox where id = :key)"));
    adsLoginInfo->UpdateTableName = QStringLiteral("pl_login_info");
    adsLoginInfo->PrimeFields = {QStringLiteral("id")};
    // Lists every entity that shares the login, the one being edited included.
    adsLoginUmbrella->SetSQL(QStringLiteral("select o.id, c.name as company_name, o.name as entity_name from pl_orgbox o "
                                            "join pl_company c on c.id = o.company_id where o.login_info_id = :id_login_info "
                                            "order by upper(c.name)"));
    // The order by id matters: reopenBadges goes to the last row to select the highest badge
    // number.
    adsBadge->SetSQL(QStringLiteral("select id, orgbox_id, valid, hash, date_created from pl_badge where orgbox_id = :key "
                                    "order by id"));

    // Gives 0 without a data module; the callers take 0 or less as nothing chosen.
    SelectId = [this](const QString &caption, const QString &sql) {
        QString chosen;
        return DataModule() ? SelectIDFromQuery(DataModule(), caption, sql, chosen, this) : 0;
    };
    AcquirePhoto = [this](const QString &file, int width, int height) {
        return DataModule() && TSeam<TInventoryContract>::Get().TakePicture({*DataModule(), this}, file, width, height);
    };

    pgTabs = Named("pgTabs", new QTabWidget(pnlClient));
    auto *clientLayout = new QVBoxLayout(pnlClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->addWidget(pgTabs);

    // ---- General ----
    tshGeneral = Named("tshGeneral", new QWidget(pgTabs));
    // AddEditRow and KeepRowLabel work on m_rows, so it must exist before the first row is added.
    m_rows = new TFormRows(tshGeneral);
    tshGeneral->setLayout(m_rows);
    pgTabs->addTab(tshGeneral, QStringLiteral("General"));
    auto *companyBox = new QWidget(tshGeneral);
    auto *companyRow = new QHBoxLayout(companyBox);
    companyRow->setContentsMargins(0, 0, 0, 0);
    cmbCompany = Named("cmbCompany", new TDBLookupCombo(companyBox));
    cmbCompany->SetDataSource(adsMaster, QStringLiteral("company_id"));
    cmbCompany->SetLookup(adsCompanies, QStringLiteral("id"), QStringLiteral("name"));
    btnCompany = NamedButton(companyBox, "btnCompany", QStringLiteral("Company"));
    auto *companyMenu = new QMenu(btnCompany);
    itmAddCompany01 = Named("itmAddCompany01", companyMenu->addAction(QStringLiteral("Add New Company...")));
    itmEditCompany01 = Named("itmEditCompany01", companyMenu->addAction(QStringLiteral("Edit Current Company...")));
    btnCompany->setMenu(companyMenu);
    // LoadData shows the button again when the caller has supplied a company editor.
    btnCompany->hide();
    companyRow->addWidget(cmbCompany, 1);
    companyRow->addWidget(btnCompany);
    m_rows->Add(QStringLiteral("Company:"), companyBox);
    KeepRowLabel("cmbCompany");
    edtNum = m_rows->AddField<TDBEdit>(QStringLiteral("Number:"), "edtNum", adsMaster, QStringLiteral("num"));
    // The number is the company's code from the join, not a column of the entity, so it can be
    // shown but not edited.
    edtNum->DataLink().SetReadOnly(true);
    cmbType = m_rows->AddField<TDBLookupCombo>(QStringLiteral("Type:"), "cmbType", adsMaster, QStringLiteral("type"));
    KeepRowLabel("cmbType");
    edtName = AddEditRow("Name:", "edtName", "name");
    AddEditRow("Address 1:", "edtAddress1", "address1");
    AddEditRow("Address 2:", "edtAddress2", "address2");
    AddEditRow("City:", "edtCity", "city");
    AddEditRow("State:", "edtState", "state");
    btnZipDecode = AddZipRow(m_rows, tshGeneral, adsMaster, QStringLiteral("ZIP:"));
    AddEditRow("Country:", "edtCountry", "country");
    AddEditRow("Phone:", "edtPhone", "phone");
    AddEditRow("FAX:", "edtFax", "fax");
    AddEditRow("Cell:", "edtCellPhone", "cell_phone");
    Label11 = AddEmailRow(m_rows, tshGeneral, adsMaster, QStringLiteral("E-Mail:"), "Label11");
    AddEditRow("Payee:", "edtCompanyName", "company_name")
        ->setToolTip(QStringLiteral("This is Payee that will be used on Checks, \nif it is blank, Name will be used instead"));
    AddEditRow("Name For Title:", "edtNameForTitle", "name_for_title");
    AddEditRow("Inventory #:", "edtInventoryNum", "inventory_num");
    AddEditRow("NICB Code:", "edtNicbCode", "nicb_code");
    m_rows->AddField<TDBMemo>(QStringLiteral("Notes:"), "memNotes", adsMaster, QStringLiteral("notes"));
    auto *active = m_rows->AddField<TDBCheckBox>(QString(), "chkActive", adsMaster, QStringLiteral("active"));
    active->setText(QStringLiteral("Active"));
    connect(btnZipDecode, &QPushButton::clicked, this, &TfrmEditOrgbox::btnZipDecodeClick);
    // The address is read at the moment of the click, so the link follows the record rather than
    // the value at loading.
    connect(Label11, &QLabel::linkActivated, this, [this] {
        const QString address = adsMaster->FieldByName(QStringLiteral("email"))->AsString().trimmed();
        if (!address.isEmpty())
            Interaction().OpenUrl(MailtoUrl(address));
    });
    // The activated signal comes only from a choice by the user. Setting company_id in LoadData
    // therefore does not run this handler.
    connect(cmbCompany, &QComboBox::activated, this, &TfrmEditOrgbox::cmbCompanyCloseUp);
    connect(itmAddCompany01, &QAction::triggered, this, &TfrmEditOrgbox::itmAddCompany01Click);
    connect(itmEditCompany01, &QAction::triggered, this, &TfrmEditOrgbox::itmEditCompany01Click);

    // ---- Login Info ----
    tshLoginInfo = Named("tshLoginInfo", new QWidget(pgTabs));
    auto *loginPage = new QVBoxLayout(tshLoginInfo);
    auto *webLogin = Named("grpWebLogin", new QGroupBox(QStringLiteral("Web-Login"), tshLoginInfo));
    loginPage->addWidget(webLogin);
    auto *login = new QVBoxLayout(webLogin);
    // An existing login's name is edited here and stored with Save, once the domain has no other
    // login of that name; its password is the server's and never shown.
    auto *loginRow = new QHBoxLayout;
    lblUsername = Named("lblUsername", new QLabel(QStringLiteral("Username"), tshLoginInfo));
    edtLoginName = Named("edtLoginName", new TDBEdit(tshLoginInfo));
    edtLoginName->SetDataSource(adsLoginInfo, QStringLiteral("login_name"));
    btnSaveLoginInfo = NamedButton(tshLoginInfo, "btnSaveLoginInfo", QStringLiteral("Save"));
    btnCancelLoginInfo = NamedButton(tshLoginInfo, "btnCancelLoginInfo", QStringLiteral("Cancel"));
    loginRow->addWidget(lblUsername);
    loginRow->addWidget(edtLoginName, 1);
    loginRow->addWidget(btnSaveLoginInfo);
    loginRow->addWidget(btnCancelLoginInfo);
    login->addLayout(loginRow);
    connect(btnSaveLoginInfo, &QPushButton::clicked, this, &TfrmEditOrgbox::SaveLoginName);
    // Cancel puts the stored name back, and the buttons are then brought in line with the ended
    // edit.
    connect(btnCancelLoginInfo, &QPushButton::clicked, this, [this] {
        adsLoginInfo->Cancel();
        updateLoginControls();
    });
    // Save and Cancel depend on the edit state, so every change of that state runs through
    // updateLoginControls.
    connect(adsLoginInfo, &TAstaClientDataSet::stateChanged, this, &TfrmEditOrgbox::updateLoginControls);
    // The first key typed starts the edit, so that Save and Cancel are offered at once.
    connect(edtLoginName, &QLineEdit::textEdited, this, [this] {
        if (adsLoginInfo->Active() && !adsLoginInfo->IsEmpty() && !adsLoginInfo->isEditing())
            adsLoginInfo->Edit();
    });
    btnCreateNew = NamedButton(tshLoginInfo, "btnCreateNew", QStringLiteral("Create New"));
    btnAddToExistingLogin = NamedButton(tshLoginInfo, "btnAddToExistingLogin", QStringLiteral("Add To Existing Login"));
    btnSendConfirmEMail = NamedButton(tshLoginInfo, "btnSendConfirmEMail", QStringLiteral("E-Mail Login Info"));
    btnDisableSelectedLogin = NamedButton(tshLoginInfo, "btnDisableSelectedLogin", QStringLiteral("Disable Selected Login"));
    login->addLayout(ButtonRow({btnCreateNew, btnAddToExistingLogin, btnSendConfirmEMail, btnDisableSelectedLogin}));
    gridUmbrella = Named("gridUmbrella", new TDBGrid(tshLoginInfo));
    gridUmbrella->SetDataSet(adsLoginUmbrella);
    gridUmbrella->ShowColumns({{QStringLiteral("company_name"), QStringLiteral("Company Name")},
                               {QStringLiteral("entity_name"), QStringLiteral("Entity Name")}});
    login->addWidget(gridUmbrella);
    pgTabs->addTab(tshLoginInfo, QStringLiteral("Login Info"));
    // A cancelled prompt gives no value and nothing happens; an empty name that was confirmed goes
    // on to CreateLogin, which warns about it.
    connect(btnCreateNew, &QPushButton::clicked, this, [this] {
        if (const std::optional<QString> name =
                Interaction().PromptLine(this, QStringLiteral("Create New"), QStringLiteral("Username")))
            CreateLogin(*name);
    });
    connect(btnAddToExistingLogin, &QPushButton::clicked, this, &TfrmEditOrgbox::AddToExistingLogin);
    connect(btnSendConfirmEMail, &QPushButton::clicked, this, &TfrmEditOrgbox::SendLoginMail);
    connect(btnDisableSelectedLogin, &QPushButton::clicked, this, &TfrmEditOrgbox::DisableSelectedLogin);

    // ---- Photo/Card ----
    tshPhotoCard = Named("tshPhotoCard", new QWidget(pgTabs));
    auto *card = new QVBoxLayout(tshPhotoCard);
    imgPhoto = Named("imgPhoto", new QLabel(tshPhotoCard));
    imgPhoto->setFixedSize(160, 200);
    imgPhoto->setAlignment(Qt::AlignCenter);
    card->addWidget(imgPhoto);
    btnNewPhoto = NamedButton(tshPhotoCard, "btnNewPhoto", QStringLiteral("New Photo..."));
    btnErasePhoto = NamedButton(tshPhotoCard, "btnErasePhoto", QStringLiteral("Erase Photo"));
    card->addLayout(ButtonRow({btnNewPhoto, btnErasePhoto}));
    gridBadge = Named("gridBadge", new TDBGrid(tshPhotoCard));
    gridBadge->SetDataSet(adsBadge);
    gridBadge->ShowColumns({{QStringLiteral("id"), QStringLiteral("Badge #")}, {QStringLiteral("valid"), QStringLiteral("Valid")},
                            {QStringLiteral("date_created"), QStringLiteral("Created On")}});
    // The valid column holds 0 or 1 and is drawn as a check box.
    gridBadge->SetCheckBoxFields({QStringLiteral("VALID")});
    // The badge number as the card's barcode carries it: nine digits.
    adsBadge->SetDisplayFormat({QStringLiteral("id")}, QStringLiteral("000000000"));
    card->addWidget(gridBadge);
    lblBadgeCode = Named("lblBadgeCode", new QLabel(tshPhotoCard));
    card->addWidget(lblBadgeCode);
    btnNewCard = NamedButton(tshPhotoCard, "Button1", QStringLiteral("New Card ..."));
    btnEnable = NamedButton(tshPhotoCard, "Button3", QStringLiteral("Enable..."));
    btnPrintCard = NamedButton(tshPhotoCard, "btnPrintCard", QStringLiteral("Print Card ..."));
    auto *printMenu = new QMenu(btnPrintCard);
    // Both immediate print actions go through PrintCard; the flag chooses the printer and the
    // background.
    connect(Named("btnPrint", printMenu->addAction(QStringLiteral("Print Now..."))), &QAction::triggered, this,
            [this] { PrintCard(false); });
    connect(Named("itmPrintLater", printMenu->addAction(QStringLiteral("Print Later"))), &QAction::triggered, this,
            &TfrmEditOrgbox::PrintLater);
    printMenu->addSeparator();
    connect(Named("PrintthroughQReport1", printMenu->addAction(QStringLiteral("Print Protected..."))), &QAction::triggered,
            this, [this] { PrintCard(true); });
    btnPrintCard->setMenu(printMenu);
    card->addLayout(ButtonRow({btnNewCard, btnEnable, btnPrintCard}));
    pgTabs->addTab(tshPhotoCard, QStringLiteral("Photo/Card"));
    connect(btnNewPhoto, &QPushButton::clicked, this, &TfrmEditOrgbox::NewPhoto);
    connect(btnErasePhoto, &QPushButton::clicked, this, &TfrmEditOrgbox::ErasePhoto);
    connect(btnNewCard, &QPushButton::clicked, this, &TfrmEditOrgbox::NewCard);
    connect(btnEnable, &QPushButton::clicked, this, &TfrmEditOrgbox::EnableBadge);
    // The code under the grid belongs to the selected badge, so it follows each move in the list.
    connect(adsBadge, &TAstaClientDataSet::afterScroll, this, [this] { lblBadgeCode->setText(FullBadgeId()); });
    // Connected after all tabs are added: adding the first tab already changes the current index,
    // and loadTab would otherwise run while the form is still being built.
    connect(pgTabs, &QTabWidget::currentChanged, this, &TfrmEditOrgbox::loadTab);

    btnOrgboxComments = NamedButton(pnlBottom, "btnOrgboxComments", QStringLiteral("Comments"),
                                    QStringLiteral("To Show This Orgbox Comments..."));
    btnOrgboxComments->move(8, 8);
    // Comments belong to an entity id, so the button does nothing until there is one.
    connect(btnOrgboxComments, &QPushButton::clicked, this, [this] {
        if (DataModule() && EntityId() > 0)
            TSeam<TInventoryContract>::Get().OrgboxComments({*DataModule()}, EntityId());
    });
}

// Adds a labelled edit bound to a column of adsMaster and files its label under the control's
// name, so HideField and ShowField can treat the two as one.
TDBEdit *TfrmEditOrgbox::AddEditRow(const char *caption, const char *name, const char *column)
{
    auto *edit = m_rows->AddField<TDBEdit>(QLatin1String(caption), name, adsMaster, QLatin1String(column));
    KeepRowLabel(name);
    return edit;
}

// Takes the label from the last row of the layout, so it must be called directly after its row is
// added. A later call would file another row's label under this name.
void TfrmEditOrgbox::KeepRowLabel(const char *name)
{
    QLayoutItem *label = m_rows->itemAtPosition(m_rows->rowCount() - 1, 0);
    if (label && label->widget())
        m_labels.insert(QLatin1String(name), label->widget());
}

// Finds the control by its object name and the label in m_labels. An unknown name does nothing,
// and a row that never went through KeepRowLabel hides only its control.
void TfrmEditOrgbox::HideField(const char *name)
{
    if (QWidget *control = findChild<QWidget *>(QLatin1String(name)))
        control->hide();
    if (QWidget *label = m_labels.value(QLatin1String(name)))
        label->hide();
}

// The counterpart of HideField, with the same lookup, so a name hidden there comes back with its
// label here.
void TfrmEditOrgbox::ShowField(const char *name)
{
    if (QWidget *control = findChild<QWidget *>(QLatin1String(name)))
        control->show();
    if (QWidget *label = m_labels.value(QLatin1String(name)))
        label->show();
}

// Prefers the id of the loaded record, which for a new entity is the one drawn from the sequence,
// and falls back to the key given to the editor. A key that is not a number gives 0, and the
// actions that need a stored entity stop at 0 or less.
qint64 TfrmEditOrgbox::EntityId() const
{
    TField *id = adsMaster->Active() ? adsMaster->FindField(QStringLiteral("id")) : nullptr;
    return id ? id->AsInteger() : Key.toLongLong();
}

// Runs the editor once. CompanyId fixes the company and locks its box, whereas ChosenCompanyId
// only preselects it and leaves the user free to change it; either one spares the question below.
int TfrmEditOrgbox::Execute(const QVariant &key, bool insert)
{
    // A one-time password belongs to one entity's login. It is dropped before and after each run
    // so that it cannot reach the mail of the next entity.
    m_oneTimePassword.clear();
    // A new entity is stored as the editor opens and an entity needs its company: without one
    // from the caller, the user picks it first.
    if (insert && CompanyId < 1 && ChosenCompanyId < 1) {
        const int company = SelectId ? SelectId(QStringLiteral("Select Company"),
                                                QStringLiteral("select id, name from pl_company where domain_id = %1 "
                                                               "order by upper(name)")
                                                    .arg(DomainId))
                                     : 0;
        if (company <= 0) {
            // The base editor has not run at this point, so the caller's presets are reset by
            // hand; otherwise they would apply to the next run.
            AfterFinishEdit();
            return ModalResult::Cancel;
        }
        ChosenCompanyId = company;
    }
    const int result = TfrmEditData::Execute(key, insert);
    // The caller's company choice lasts one run.
    ChosenCompanyId = 0;
    m_oneTimePassword.clear();
    return result;
}

// Gives the additional data sets their connection before anything opens them. Without a data
// module they share the connection of adsMaster.
void TfrmEditOrgbox::PrepareData()
{
    TdmMain *dm = DataModule();
    for (TAstaClientDataSet *dataSet : {adsCompanies, adsLoginInfo, adsLoginUmbrella, adsBadge})
        dataSet->SetConnection(dm ? dm->DataConnection() : adsMaster->Connection());
    // Cleared so that the id of an entity made in an earlier run is not taken for one made in this
    // run.
    NewOrgboxId = 0;
    TfrmEditData::PrepareData();
    // DomainId and CompanyId may differ from run to run, so the company list is read anew each
    // time.
    reopenCompanies();
    // The type list belongs to the data module and is shared, so it is opened only if needed and
    // is not closed by this form.
    if (dm && dm->qryOrgBoxType) {
        if (!dm->qryOrgBoxType->Active())
            dm->qryOrgBoxType->Open();
        if (cmbType->LookupDataSet() != dm->qryOrgBoxType)
            cmbType->SetLookup(dm->qryOrgBoxType, QStringLiteral("id"), QStringLiteral("name"));
    }
}

// Completes the loaded record and sets up the controls for this run. The chosen company is applied
// before the placeholders are cleared, and the start page comes last because loading a page needs
// the record.
void TfrmEditOrgbox::LoadData()
{
    TfrmEditData::LoadData();
    // Locate also moves adsCompanies to the chosen row, and FillEntityFromCompany copies from
    // whatever row is current. A company missing from the list changes nothing.
    if (ChosenCompanyId > 0 && adsCompanies->Locate(QStringLiteral("id"), ChosenCompanyId)) {
        if (!adsMaster->isEditing())
            adsMaster->Edit();
        adsMaster->FieldByName(QStringLiteral("company_id"))->SetValue(ChosenCompanyId);
        FillEntityFromCompany();
    }
    if (InsertMode && adsMaster->Active() && !adsMaster->IsEmpty()) {
        if (!adsMaster->isEditing())
            adsMaster->Edit();
        adsMaster->FieldByName(QStringLiteral("name"))->SetValue(QString());
        if (PresetType < 1)
            adsMaster->FieldByName(QStringLiteral("type"))->SetValue(QVariant());
    }
    edtNum->setToolTip(QStringLiteral("Orgbox ID: %1...").arg(EntityId()));
    // A type or company fixed by the caller is shown but locked, and the labels below are greyed
    // along with their boxes.
    cmbType->setEnabled(PresetType < 1);
    cmbCompany->setEnabled(CompanyId < 1);
    btnCompany->setVisible(bool(EditCompany));
    btnCompany->setEnabled(CompanyId < 1);
    if (QWidget *label = m_labels.value(QStringLiteral("cmbType")))
        label->setEnabled(PresetType < 1);
    if (QWidget *label = m_labels.value(QStringLiteral("cmbCompany")))
        label->setEnabled(CompanyId < 1);
    // A start page that is out of range or hidden falls back to the General tab.
    const int page = StartPage >= 0 && StartPage < pgTabs->count() && pgTabs->isTabVisible(StartPage) ? StartPage : 0;
    // Setting the index a tab widget already has sends no signal, so in that case the page is
    // loaded by a direct call.
    if (pgTabs->currentIndex() == page)
        loadTab(page);
    else
        pgTabs->setCurrentIndex(page);
}

// Fills the row of a new entity from the caller's presets. The id is drawn from the sequence here,
// before the row is stored, so it can be handed on in NewOrgboxId.
void TfrmEditOrgbox::SetNewRecordDefaults()
{
    TfrmEditData::SetNewRecordDefaults();
    TdmMain *dm = DataModule();
    const auto set = [this](const char *column, const QVariant &value) {
        adsMaster->FieldByName(QLatin1String(column))->SetValue(value);
    };
    // The fixed company wins over the merely chosen one.
    const qint64 company = CompanyId > 0 ? CompanyId : ChosenCompanyId;
    set("company_id", company > 0 ? QVariant(company) : QVariant());
    // A new entity is stored at once (the login and badge pages hang on it) and its row needs a
    // name and a type: placeholders stored here are cleared as the editor opens (LoadData), so
    // the user gives both and OK refuses an entity without them.
    set("type", PresetType > 0 ? PresetType : kOtherType);
    set("id", dm ? dm->NextSequenceValue(QStringLiteral("seq_pl_orgbox")) : 0);
    set("active", 1);
    set("name", QStringLiteral("?"));
    set("name_for_title", PresetNameForTitle.isEmpty() ? QVariant() : QVariant(PresetNameForTitle));
    // PresetAddress goes by position in exactly this order. A list of three values fills address1,
    // address2 and city and leaves the rest; values beyond the eighth are ignored.
    const char *columns[] = {"address1", "address2", "city", "state", "zip", "phone", "fax", "email"};
    for (int i = 0; i < 8 && i < PresetAddress.size(); ++i)
        set(columns[i], PresetAddress.at(i));
    // Kept apart from the record so that the id of the new entity can still be read when the
    // record is no longer open.
    NewOrgboxId = adsMaster->FieldByName(QStringLiteral("id"))->AsInteger();
}

// Checks name, company and type in that order and stops at the first one missing. Each refusal
// sets m_refusedAtField, which ShowValidationMessages reads next.
bool TfrmEditOrgbox::ValidateData()
{
    m_refusedAtField = false;
    if (!TfrmEditData::ValidateData())
        return false;
    TField *name = adsMaster->FieldByName(QStringLiteral("name"));
    TField *company = adsMaster->FieldByName(QStringLiteral("company_id"));
    TField *type = adsMaster->FieldByName(QStringLiteral("type"));
    // The trimmed name is compared, so spaces alone count as missing, and so does the "?" of a new
    // row.
    const QString typed = name->AsString().trimmed();
    // A missing name, then a missing company, then a missing type keeps the editor open on the
    // General tab with that field focused; the empty field says why.
    const auto refuseAt = [this](QWidget *field) {
        pgTabs->setCurrentWidget(tshGeneral);
        field->setFocus();
        m_refusedAtField = true;
        return false;
    };
    if (typed.isEmpty() || typed == QLatin1String("?"))
        return refuseAt(edtName);
    if (company->IsNull() || company->AsInteger() <= 0)
        return refuseAt(cmbCompany);
    // A type of 0 is missing only if the box shows no text. If it does show one, the type is
    // accepted and becomes 4 below.
    if (type->IsNull() || (type->AsInteger() == 0 && cmbType->currentText().isEmpty()))
        return refuseAt(cmbType);
    if (type->AsInteger() == 0) {
        if (!adsMaster->isEditing())
            adsMaster->Edit();
        type->SetValue(kOtherType);
    }
    return true;
}

void TfrmEditOrgbox::ShowValidationMessages()
{
    // The focused field already tells the user what is missing, so the base messages are skipped.
    // The exchange resets the flag, so the skip holds for one refusal only.
    if (std::exchange(m_refusedAtField, false))
        return;
    TfrmEditData::ShowValidationMessages();
}

// Closes the data sets of the login and photo tabs and returns the caller's settings to their
// defaults. Settings must therefore be given anew before each Execute; ChosenCompanyId is reset by
// Execute itself.
void TfrmEditOrgbox::AfterFinishEdit()
{
    TfrmEditData::AfterFinishEdit();
    for (TAstaClientDataSet *dataSet : {adsBadge, adsLoginInfo, adsLoginUmbrella})
        dataSet->Close();
    DomainId = 0;
    CompanyId = 0;
    PresetType = 0;
    PresetNameForTitle.clear();
    PresetAddress.clear();
    StartPage = 0;
}

// Parameters take effect only when the query is opened, hence the close, set and open in this
// order. A CompanyId of 0 lists the whole domain.
void TfrmEditOrgbox::reopenCompanies()
{
    adsCompanies->Close();
    adsCompanies->ParamByName(QStringLiteral("domainid"))->SetValue(DomainId);
    adsCompanies->ParamByName(QStringLiteral("id"))->SetValue(CompanyId);
    adsCompanies->Open();
}

void TfrmEditOrgbox::btnZipDecodeClick()
{
    DecodeZipInto(DataModule(), adsMaster);
}

// Copies from the current row of adsCompanies, so the caller must have located the company first.
// An empty or closed list changes nothing.
void TfrmEditOrgbox::FillEntityFromCompany()
{
    if (!adsCompanies->Active() || adsCompanies->IsEmpty())
        return;
    if (!adsMaster->isEditing())
        adsMaster->Edit();
    // Written to the box directly because num comes from the join and is not a column of the
    // entity to be set.
    edtNum->setText(adsCompanies->FieldByName(QStringLiteral("code"))->AsString());
    // Only empty fields take the company's; the e-mail is the person's own.
    const std::pair<const char *, const char *> fields[] = {{"address1", "address"}, {"address2", "address2"},
                                                            {"city", "city"},         {"state", "state"},
                                                            {"zip", "zip"},           {"phone", "phone"},
                                                            {"fax", "fax"}};
    for (const auto &[entity, company] : fields) {
        TField *target = adsMaster->FieldByName(QLatin1String(entity));
        TField *source = adsCompanies->FindField(QLatin1String(company));
        // An entity with a phone but no zip keeps its phone and takes the company's zip. Company
        // values that are empty are skipped, and a column the company query lacks is passed over.
        if (source && target->AsString().trimmed().isEmpty() && !source->AsString().isEmpty())
            target->SetValue(source->AsString());
    }
}

// Reacts to a company picked by the user. The shown number serves as the test for a change: if it
// already equals the code of the picked company, the address fields are left as they are.
void TfrmEditOrgbox::cmbCompanyCloseUp()
{
    const QVariant picked = cmbCompany->KeyValue();
    if (!picked.isValid() || !adsCompanies->Locate(QStringLiteral("id"), picked))
        return;
    if (edtNum->text() != adsCompanies->FieldByName(QStringLiteral("code"))->AsString()) {
        FillEntityFromCompany();
        ChosenCompanyId = picked.toLongLong();
    }
}

void TfrmEditOrgbox::runCompanyEditor(qint64 companyId, bool insert)
{
    // Only a result of 1 counts as a saved company. After anything else the list is still current
    // and no query is needed.
    if (!EditCompany || EditCompany(companyId, insert) != 1)
        return;
    reopenCompanies();
    // The list was closed and reopened, so the box has to look up the text for its unchanged key
    // again, for example after the company was renamed.
    cmbCompany->DataLink().Refresh();
}

void TfrmEditOrgbox::itmAddCompany01Click()
{
    runCompanyEditor(0, true);
}

void TfrmEditOrgbox::itmEditCompany01Click()
{
    // The company comes from the record, not from the row where adsCompanies happens to stand.
    TField *company = adsMaster->Active() ? adsMaster->FindField(QStringLiteral("company_id")) : nullptr;
    if (!company || company->AsInteger() <= 0) {
        Interaction().Warn(this, windowTitle(), QStringLiteral("There is nothing to edit!"));
        return;
    }
    runCompanyEditor(company->AsInteger(), false);
}

// Reads the data of a page when it is shown, and again each time the user returns to it. The
// General tab has nothing to load here.
void TfrmEditOrgbox::loadTab(int index)
{
    QWidget *page = pgTabs->widget(index);
    if (page == tshLoginInfo) {
        reopenLogin();
    } else if (page == tshPhotoCard) {
        reopenBadges();
        // A folder for each entity keeps the photos apart, although the file has the same name in
        // all of them.
        const QString folder = QDir(RunTempFolder()).filePath(QStringLiteral("People_%1").arg(EntityId()));
        QDir().mkpath(folder);
        PhotoFile = QDir(folder).filePath(QStringLiteral("photo.jpg"));
        // An earlier copy is removed before the download. If the entity has no stored photo, or
        // reading it fails, showPhoto then finds no file and clears the picture.
        QFile::remove(PhotoFile);
        if (DataModule() && EntityId() > 0)
            DataModule()->GetStoredFile(EntityId(), QStringLiteral("photo.jpg"), PhotoFile, kPeopleStore);
        showPhoto();
    }
}

void TfrmEditOrgbox::showPhoto()
{
    // Scaled to fit the label with its proportions kept, so a photo of another shape leaves a
    // margin instead of being stretched.
    if (!PhotoFile.isEmpty() && QFile::exists(PhotoFile))
        imgPhoto->setPixmap(QPixmap(PhotoFile).scaled(imgPhoto->size(), Qt::KeepAspectRatio));
    else
        imgPhoto->clear();
}

// Takes a picture into PhotoFile and then stores it. PhotoFile is set by loadTab, so nothing
// happens before the Photo/Card tab has been loaded.
void TfrmEditOrgbox::NewPhoto()
{
    if (PhotoFile.isEmpty() || EntityId() <= 0 || !AcquirePhoto)
        return;
    // Success needs both the returned result and the file: a picture reported as taken but not
    // written must not be shown or stored.
    if (!AcquirePhoto(PhotoFile, imgPhoto->width(), imgPhoto->height()) || !QFile::exists(PhotoFile))
        return;
    showPhoto();
    // The picture is already on screen at this point, so the user has to be told if it did not
    // reach the store.
    if (DataModule() && !DataModule()->AddStoredFile(EntityId(), PhotoFile, kPeopleStore))
        Interaction().Warn(this, windowTitle(), QStringLiteral("The photo could not be stored."));
}

void TfrmEditOrgbox::ErasePhoto()
{
    if (!DataModule() || EntityId() <= 0 ||
        !Interaction().AskYesNo(this, windowTitle(), QStringLiteral("Are you sure you want to delete this file?")))
        return;
    // The stored file goes first. If that is refused, the local copy and the picture stay, and the
    // screen still matches what is stored.
    if (!DataModule()->DeleteStoredFile(EntityId(), QStringLiteral("photo.jpg"), kPeopleStore))
        return;
    if (!PhotoFile.isEmpty())
        QFile::remove(PhotoFile);
    imgPhoto->clear();
}

// Joins the prefix, the id and the hash of the selected badge into the text of the barcode.
// Without a selected badge it is empty, which also blanks the label.
QString TfrmEditOrgbox::FullBadgeId() const
{
    if (!adsBadge->Active() || adsBadge->IsEmpty())
        return QString();
    return BadgeCodes::CardBarcode(GetBadgePrefix(), adsBadge->FieldByName(QStringLiteral("id"))->AsInteger(),
                                   int(adsBadge->FieldByName(QStringLiteral("hash"))->AsInteger()));
}

// Reads the badges of the entity again and selects the given one. Without one, or when it is no
// longer listed, the last row is selected, which is the highest number.
void TfrmEditOrgbox::reopenBadges(std::optional<qint64> locate)
{
    adsBadge->Close();
    adsBadge->ParamByName(QStringLiteral("key"))->SetValue(EntityId());
    adsBadge->Open();
    if (!locate || !adsBadge->Locate(QStringLiteral("id"), *locate))
        adsBadge->Last();
    // Set here as well as on scrolling, so that the label is also cleared when the list comes back
    // empty.
    lblBadgeCode->setText(FullBadgeId());
}

void TfrmEditOrgbox::NewCard()
{
    TdmMain *dm = DataModule();
    if (dm && EntityId() > 0 &&
        Interaction().AskYesNo(this, windowTitle(), QStringLiteral("Do you really want to create new badge?"))) {
        // One statement: the new badge is valid and the database voids the others with it.
        ParamList params;
        params.add(QStringLiteral("orgbox_id"), EntityId());
        if (!dm->ExecSQL(QStringLiteral("insert into pl_badge (orgbox_id, valid) values (:orgbox_id, 1)"), params))
            Interaction().Warn(this, windowTitle(), QStringLiteral("The new badge could not be created: ") + dm->LastSQLError());
    }
    // Runs after a refusal or an error too. No badge is named, so the selection falls on the
    // highest number, which is the new badge if one was made.
    reopenBadges();
}

void TfrmEditOrgbox::EnableBadge()
{
    TdmMain *dm = DataModule();
    if (!dm || !adsBadge->Active() || adsBadge->IsEmpty())
        return;
    // Read before the question, so the statement and the reselection below both use the badge that
    // was selected at the click.
    const qint64 badge = adsBadge->FieldByName(QStringLiteral("id"))->AsInteger();
    if (!Interaction().AskYesNo(this, windowTitle(), QStringLiteral("Do you really want to enable this badge?")))
        return;
    ParamList params;
    params.add(QStringLiteral("id"), badge);
    // Both ids stand in the where clause, so a badge of another entity cannot be enabled from
    // here.
    params.add(QStringLiteral("orgbox_id"), EntityId());
    if (!dm->ExecSQL(QStringLiteral("update pl_badge set valid = 1 where id = :id and orgbox_id = :orgbox_id"), params))
        Interaction().Warn(this, windowTitle(), QStringLiteral("The badge could not be enabled: ") + dm->LastSQLError());
    // The enabled badge stays selected instead of the last one, so that it can be printed right
    // away.
    reopenBadges(badge);
}

QString TfrmEditOrgbox::ProtectedCardPrinter() const
{
    return ProtectedCardPrinter(DataModule());
}

// Looks for the printer in two places: the session's own setting for card printers if that usage
// is listed, otherwise the one recorded for the pool. Without a data module the name is empty.
QString TfrmEditOrgbox::ProtectedCardPrinter(TdmMain *dm)
{
    if (!dm)
        return QString();
    // The usage name is matched without regard to case, so card_printer in the list counts as
    // well.
    if (dm->Session.PrinterUsages.contains(kCardPrinter, Qt::CaseInsensitive))
        return TPrinterUsageSetting::read(dm->Session.PrinterKey, kCardPrinter).PrinterName;
    ParamList params;
    params.add(QStringLiteral("pool_id"), dm->Session.PoolId);
    return dm->GetSQLValue(QStringLiteral("select card_printer from pl_pool where id = :pool_id"), params);
}

// Prints the card of the selected badge and returns whether that worked. It stops before printing
// if the badge is not valid or if the edits cannot be stored.
bool TfrmEditOrgbox::PrintCard(bool protectedPrint)
{
    // The badge list may not have been read yet or may be closed; the test for validity needs a
    // current row.
    if (!adsBadge->Active())
        reopenBadges();
    if (adsBadge->IsEmpty() || adsBadge->FieldByName(QStringLiteral("valid"))->AsInteger() != 1) {
        Interaction().Warn(this, windowTitle(), QStringLiteral("CANNOT PRINT Invalid Badge"));
        return false;
    }
    // The card is printed from the record as stored: every pending edit of the editor goes first.
    try {
        if (!adsMaster->isEditing())
            adsMaster->Edit();
        // Takes back a request made with PrintLater, as the card is being printed now. It is
        // posted together with the other pending edits.
        adsMaster->FieldByName(QStringLiteral("badge_pending"))->SetValue(0);
        PostAll();
        // The record is read again after posting, so the card shows the values as the database
        // keeps them, including the joined number.
        RefreshDataSet(adsMaster);
    } catch (const ZException &error) {
        Interaction().Error(this, windowTitle(), error.message());
        return false;
    }
    // Company and type are taken from the boxes below because the record holds only their ids; the
    // remaining texts come from the record.
    const auto text = [this](const char *field) { return adsMaster->FieldByName(QLatin1String(field))->AsString(); };
    TBadgeCard card;
    card.Company = cmbCompany->currentText();
    card.Type = cmbType->currentText();
    card.Name = text("name");
    card.Phone = text("phone");
    card.Fax = text("fax");
    card.Email = text("email");
    card.ID = text("num");
    card.BarcodeValue = FullBadgeId();
    card.PhotoFile = PhotoFile;
    card.Protected = protectedPrint;
    // A protected card goes to the printer set up for it with CardColor as its background. Other
    // cards name no printer here and take the badge colour of the entity.
    if (protectedPrint) {
        card.PrinterName = ProtectedCardPrinter();
        card.Background = CardColor;
    } else {
        card.Background = DataModule() ? DataModule()->GetBadgeColor(int(EntityId())) : QColor();
    }
    return BadgePrinter().PrintBadgeCard(card);
}

// Marks the entity with badge_pending = 1 and prints nothing; PrintCard sets the mark back to 0.
void TfrmEditOrgbox::PrintLater()
{
    // Posting the mark also stores whatever else was changed in the record, so the user is asked
    // first. With no changes there is nothing to ask about.
    if (adsMaster->isEditing() && adsMaster->Modified() &&
        !Interaction().AskYesNo(
            this, windowTitle(),
            QStringLiteral("Requesting card to be printed later will save all the changes you made so far. Do you "
                           "want to continue?")))
        return;
    try {
        if (!adsMaster->isEditing())
            adsMaster->Edit();
        adsMaster->FieldByName(QStringLiteral("badge_pending"))->SetValue(1);
        adsMaster->Post();
        // Read again so that the editor continues from the stored record and not from its own
        // copy.
        RefreshDataSet(adsMaster);
    } catch (const ZException &error) {
        Interaction().Error(this, windowTitle(), error.message());
    }
}

// Reads the login first and then the entities that share it, since the second query needs the
// login's id. An entity without a login passes 0.
void TfrmEditOrgbox::reopenLogin()
{
    adsLoginInfo->Close();
    adsLoginInfo->ParamByName(QStringLiteral("key"))->SetValue(EntityId());
    adsLoginInfo->Open();
    adsLoginUmbrella->Close();
    adsLoginUmbrella->ParamByName(QStringLiteral("id_login_info"))
        ->SetValue(adsLoginInfo->IsEmpty() ? QVariant(0) : adsLoginInfo->FieldByName(QStringLiteral("id"))->Value());
    adsLoginUmbrella->Open();
    // Called directly because the available buttons depend on both data sets, and the second has
    // only just been opened.
    updateLoginControls();
}

// Two questions decide the controls: whether the entity has a login, and whether its name is being
// edited. Creating or joining a login is offered only without one, Save and Cancel only during an
// edit.
void TfrmEditOrgbox::updateLoginControls()
{
    const bool none = !adsLoginInfo->Active() || adsLoginInfo->IsEmpty();
    const bool editing = adsLoginInfo->Active() && adsLoginInfo->isEditing();
    for (QWidget *control : {static_cast<QWidget *>(lblUsername), static_cast<QWidget *>(edtLoginName),
                             static_cast<QWidget *>(gridUmbrella)})
        control->setEnabled(!none);
    btnSaveLoginInfo->setEnabled(editing);
    btnCancelLoginInfo->setEnabled(editing);
    btnCreateNew->setEnabled(none);
    btnAddToExistingLogin->setEnabled(none);
    // "E-Mail Login Info" stays offered: without a login it says so.
    btnDisableSelectedLogin->setEnabled(adsLoginUmbrella->Active() && !adsLoginUmbrella->IsEmpty());
}

// Returns the reason why a name cannot be used, or an empty string if it can. The procedure
// receives the entity's id along with the name, and a result of 0 means the name is taken. An
// error in the call is left to the caller to catch.
QString TfrmEditOrgbox::LoginNameRefusal(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("Username can not be blank!");
    TdmMain *dm = DataModule();
    if (!dm)
        return QString();
    TAstaClientDataSet check(nullptr, dm->DataConnection());
    check.SetStoredProcName(QStringLiteral("PL_CHECK_LOGIN_INFO"));
    check.AddParam(QStringLiteral("IORGBOXID"), ParamDirection::Input, ParamType::Integer)->SetValue(EntityId());
    check.AddParam(QStringLiteral("SUSERNAME"), ParamDirection::Input, ParamType::String)->SetValue(name);
    check.AddParam(QStringLiteral("IRESULT"), ParamDirection::Output, ParamType::Integer);
    check.ExecProc();
    return check.ParamByName(QStringLiteral("IRESULT"))->AsInteger() == 0
               ? QStringLiteral("Username and Password combination already exists in Your Company Domain!")
               : QString();
}

// Stores the edited login name and returns whether that was done. After a refusal or an error the
// edit is not cancelled, so the user can correct the name or press Cancel.
bool TfrmEditOrgbox::SaveLoginName()
{
    if (!DataModule() || !adsLoginInfo->Active() || !adsLoginInfo->isEditing())
        return false;
    // The name as it stands in the box, also while the box still has the focus.
    const QString name = edtLoginName->text().trimmed();
    try {
        // The refusal is checked inside the try block because the check itself calls the server
        // and may throw.
        if (const QString refusal = LoginNameRefusal(name); !refusal.isEmpty()) {
            Interaction().Warn(this, windowTitle(), refusal);
            return false;
        }
        adsLoginInfo->FieldByName(QStringLiteral("login_name"))->SetValue(name);
        adsLoginInfo->Post();
    } catch (const ZException &error) {
        Interaction().Warn(this, windowTitle(), error.message());
        return false;
    }
    // Shows the name as stored, and refreshes the list of entities and the buttons with it.
    reopenLogin();
    return true;
}

// Makes a login for this entity and returns whether it worked. It does not touch the pending edits
// of the record.
bool TfrmEditOrgbox::CreateLogin(const QString &loginName)
{
    TdmMain *dm = DataModule();
    const QString name = loginName.trimmed();
    if (name.isEmpty()) {
        Interaction().Warn(this, windowTitle(), QStringLiteral("Username can not be blank!"));
        return false;
    }
    if (!dm || EntityId() <= 0)
        return false;
    // The server makes the login, links it and gives it a one-time password, in one transaction.
    TAstaClientDataSet create(nullptr, dm->DataConnection());
    create.SetStoredProcName(QStringLiteral("PL_CREATE_LOGIN_INFO"));
    create.AddParam(QStringLiteral("IORGBOXID"), ParamDirection::Input, ParamType::Integer)->SetValue(EntityId());
    create.AddParam(QStringLiteral("SLOGINNAME"), ParamDirection::Input, ParamType::String)->SetValue(name);
    create.AddParam(QStringLiteral("OLOGININFOID"), ParamDirection::Output, ParamType::Integer);
    create.AddParam(QStringLiteral("SPASSWORD"), ParamDirection::Output, ParamType::String);
    try {
        create.ExecProc();
    } catch (const std::exception &error) {
        Interaction().Warn(this, windowTitle(),
                           QStringLiteral("The login could not be created: ") + QString::fromUtf8(error.what()));
        // Read again after a failure too, so the page shows the server's state rather than an
        // assumption about it.
        reopenLogin();
        return false;
    }
    // The password is returned only by this call. It is kept for SendLoginMail, which would
    // otherwise have to set a new one.
    m_oneTimePassword = create.ParamByName(QStringLiteral("SPASSWORD"))->AsString();
    reopenLogin();
    return true;
}

// Links the entity to a login that another entity of the domain already uses, so that one login
// covers several entities.
void TfrmEditOrgbox::AddToExistingLogin()
{
    TdmMain *dm = DataModule();
    if (!dm || !SelectId)
        return;
    // The logins of the domain's other entities, by name and company: no password is shown.
    const QString sql = QStringLiteral("select distinct li.id, li.login_name||' @ '||v.name as name from pl_login_info li, "
                                       "pl_orgbox o, pl_company v where v.domain_id = %1 and o.company_id = v.id and "
                                       "li.id = o.login_info_id and o.type <> 6 order by name")
                            .arg(DomainId);
    const int login = SelectId(QStringLiteral("Select Existing Login Name"), sql);
    // Nothing chosen, or a cancelled dialog, leaves the entity as it was.
    if (login <= 0)
        return;
    ParamList params;
    params.add(QStringLiteral("login"), qint64(login));
    params.add(QStringLiteral("id"), EntityId());
    if (!dm->ExecSQL(QStringLiteral("update pl_orgbox set login_info_id = :login where id = :id"), params))
        Interaction().Warn(this, windowTitle(), QStringLiteral("Error creating umbrella account"));
    // Runs whether or not the update worked: on success it brings in the shared login and its
    // other entities, on failure the unchanged state.
    reopenLogin();
}

// Unlinks the entity selected in the grid, which need not be the one being edited, since all the
// entities that share the login are listed there.
void TfrmEditOrgbox::DisableSelectedLogin()
{
    TdmMain *dm = DataModule();
    if (!dm || !adsLoginUmbrella->Active() || adsLoginUmbrella->IsEmpty())
        return;
    if (!Interaction().AskYesNo(this, windowTitle(), QStringLiteral("Do you want to disable login for this entity/vendor")))
        return;
    // The database drops the login with the last entity that used it. A refused statement, or
    // one that touched no entity (gone, or not the session's to change), is said as such: the
    // list read again would otherwise look as if the login had gone.
    const qint64 entity = adsLoginUmbrella->FieldByName(QStringLiteral("id"))->AsInteger();
    // A data set is used instead of the plain statement call because its ExecSQL returns the
    // number of changed rows, and exactly one is expected.
    TAstaClientDataSet unlink(nullptr, dm->DataConnection());
    unlink.SetSQL(QStringLiteral("update pl_orgbox set login_info_id = null where id = :id"));
    unlink.ParamByName(QStringLiteral("id"))->SetValue(entity);
    QString failure;
    try {
        if (unlink.ExecSQL() != 1)
            failure = QStringLiteral("The entity was not found or cannot be changed by you.");
    } catch (const ZException &error) {
        failure = error.message();
    }
    if (!failure.isEmpty())
        Interaction().Warn(this, windowTitle(), QStringLiteral("The login could not be disabled for this entity:\n") + failure);
    reopenLogin();
}

// Fills the pool's web page for this role with the login data. Without a data module the text is
// empty, and SendLoginMail adds the login data itself when the text lacks the password.
QString TfrmEditOrgbox::LoginMailBody(const QString &loginName, const QString &password) const
{
    TdmMain *dm = DataModule();
    if (!dm)
        return QString();
    ParamList params;
    params.add(QStringLiteral("page_name"), QString(QStringLiteral("Email_Password_") + WebContentRole));
    params.add(QStringLiteral("pool_id"), dm->Session.PoolId);
    // The pool id is searched for in a comma list, with blanks removed and commas put around both
    // sides. Pool 5 is thus not found in "15, 25", because ",15,25," does not contain ",5,". If
    // several domains match, the lowest domain id wins.
    const QString page = dm->GetSQLValue(
        QStringLiteral("select w.contentstring from web_content w, domain d where d.domainid = w.domainid and d.pool_ids is "
                       "not null and upper(w.pagename) = upper(:page_name) and strpos(','||replace(d.pool_ids, ' ', '')||',', "
                       "','||:pool_id||',') > 0 order by w.domainid, upper(w.pagename) limit 1"),
        params);
    ParamList pool;
    pool.add(QStringLiteral("pool_id"), dm->Session.PoolId);
    // The keys are the names of the placeholders in the page, which stand there in braces.
    const QMap<QString, QString> values{
        {QStringLiteral("Name"), adsMaster->FieldByName(QStringLiteral("name"))->AsString()},
        {QStringLiteral("Login_Name"), loginName},
        {QStringLiteral("Password"), password},
        {QStringLiteral("Phone"), dm->GetSQLValue(QStringLiteral("select phone from pl_pool where id = :pool_id"), pool)}};
    try {
        return ExpandTemplate(page, values, QStringLiteral("{}"));
    } catch (const ZException &) {
        // A value that names a placeholder itself: the page as it stands.
        return page;
    }
}

// Prepares a mail with the login name and a one-time password. The login and the address are
// checked before the password, so that no password is changed for a mail that cannot be addressed.
void TfrmEditOrgbox::SendLoginMail()
{
    TdmMain *dm = DataModule();
    if (!adsLoginInfo->Active() || adsLoginInfo->IsEmpty()) {
        Interaction().Warn(this, windowTitle(), QStringLiteral("Web-site Login Info is Empty!!!"));
        return;
    }
    const QString email = adsMaster->FieldByName(QStringLiteral("email"))->AsString().trimmed();
    if (email.isEmpty()) {
        Interaction().Warn(this, windowTitle(), QStringLiteral("E-Mail Field is Empty!!!"));
        return;
    }
    const qint64 login = adsLoginInfo->FieldByName(QStringLiteral("id"))->AsInteger();
    // A password from CreateLogin or from an earlier mail of this run is used again, which means
    // that sending the mail twice does not make the first one useless.
    if (m_oneTimePassword.isEmpty()) {
        // Only a new one-time password can be mailed: the stored one is a hash.
        if (!dm ||
            !Interaction().AskYesNo(this, windowTitle(),
                                    QStringLiteral("The login gets a new one-time password for this mail. Continue?")))
            return;
        TAstaClientDataSet reset(nullptr, dm->DataConnection());
        reset.SetStoredProcName(QStringLiteral("PL_RESET_LOGIN_PASSWORD"));
        reset.AddParam(QStringLiteral("ILOGININFOID"), ParamDirection::Input, ParamType::Integer)->SetValue(login);
        reset.AddParam(QStringLiteral("SPASSWORD"), ParamDirection::Output, ParamType::String);
        try {
            reset.ExecProc();
        } catch (const std::exception &error) {
            Interaction().Warn(this, windowTitle(), QString::fromUtf8(error.what()));
            // Nothing is mailed if the reset fails, since there would be no password to put in the
            // mail.
            return;
        }
        m_oneTimePassword = reset.ParamByName(QStringLiteral("SPASSWORD"))->AsString();
    }
    const QString loginName = adsLoginInfo->FieldByName(QStringLiteral("login_name"))->AsString();
    QString body = LoginMailBody(loginName, m_oneTimePassword);
    // A page that is missing, or that has no placeholder for the password, would give a mail
    // without the login data, so name and password are then added at the end.
    if (!body.contains(m_oneTimePassword))
        body += QStringLiteral("\n\nUsername: %1\nOne-time password: %2\n").arg(loginName, m_oneTimePassword);
    body += QStringLiteral("\nPlease change the password at your first login.\n");
    const QString pool = dm ? dm->Session.PoolName.trimmed() : QString();
    // Subject and body travel as query items of the mailto address, which takes care of encoding
    // the blanks and line breaks in them.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"),
                       pool + QLatin1Char(' ') + WebContentRole + QStringLiteral(" Online Registration Complete"));
    query.addQueryItem(QStringLiteral("body"), body);
    QUrl url = MailtoUrl(email);
    url.setQuery(query);
    // Opening the address hands over a draft; nothing is sent from here.
    Interaction().OpenUrl(url);
}
