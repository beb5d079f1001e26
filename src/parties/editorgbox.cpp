#include "parties/editorgbox.h"

#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "parties/badgecodes.h"
#include "parties/buyers.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

constexpr int kOtherType = 4;

} // namespace

std::function<bool(TdmMain *, const TBadgeCard &)> &TfrmEditOrgbox::PrintBadgeCard()
{
    static std::function<bool(TdmMain *, const TBadgeCard &)> print;
    return print;
}

TfrmEditOrgbox::TfrmEditOrgbox(QWidget *parent, TdmMain *dataModule)
    : TfrmEditData(parent, dataModule)
    , adsCompanies(new TAstaClientDataSet(this))
    , adsLoginInfo(new TAstaClientDataSet(this))
    , adsLoginUmbrella(new TAstaClientDataSet(this))
    , adsBadge(new TAstaClientDataSet(this))
{
    setObjectName(QStringLiteral("frmEditOrgbox"));
    setWindowTitle(QStringLiteral("Edit Orgbox Entity"));
    resize(620, 560);
    adsMaster->SetSQL(QStringLiteral("select o.*, c.code as num from pl_orgbox o left join pl_company c on c.id = o.company_id "
                                     "where o.id = :Key"));
    adsMaster->ParamByName(QStringLiteral("Key"))->SetDataType(ParamType::Integer);
    adsMaster->UpdateTableName = QStringLiteral("pl_orgbox");
    adsMaster->PrimeFields = {QStringLiteral("id")};
    adsCompanies->setObjectName(QStringLiteral("adsCompanies"));
    adsCompanies->SetSQL(QStringLiteral("select * from pl_company where ((domain_id = :domainid) and (0 = :id)) or (id = :id) "
                                        "order by upper(name)"));
    adsLoginInfo->setObjectName(QStringLiteral("adsLoginInfo"));
    // The login's name and dates: its password is the server's alone.
    adsLoginInfo->SetSQL(QStringLiteral("select li.id, li.login_name, li.last_login_date from pl_login_info li "
                                        "where li.id = (select login_info_id from pl_orgbox where id = :key)"));
    adsLoginUmbrella->setObjectName(QStringLiteral("adsLoginUmbrella"));
    adsLoginUmbrella->SetSQL(QStringLiteral("select o.id, c.name as company_name, o.name as entity_name from pl_orgbox o "
                                            "join pl_company c on c.id = o.company_id where o.login_info_id = :id_login_info "
                                            "order by upper(c.name)"));
    adsBadge->setObjectName(QStringLiteral("adsBadge"));
    adsBadge->SetSQL(QStringLiteral("select id, orgbox_id, valid, hash, date_created from pl_badge where orgbox_id = :key "
                                    "order by id"));

    Confirm = [this](const QString &text) {
        return QMessageBox::question(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    ShowMessage = [this](const QString &text) { QMessageBox::warning(this, windowTitle(), text); };
    AskText = [this](const QString &caption, const QString &label) -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(this, caption, label, QLineEdit::Normal, QString(), &ok);
        return ok ? std::optional<QString>(text) : std::nullopt;
    };
    OpenUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };

    pgTabs = Named("pgTabs", new QTabWidget(pnlClient));
    auto *clientLayout = new QVBoxLayout(pnlClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->addWidget(pgTabs);

    tshGeneral = Named("tshGeneral", new QWidget(pgTabs));
    auto *rows = new TFormRows(tshGeneral);
    cmbCompany = rows->AddField<TDBLookupCombo>(QStringLiteral("Company:"), "cmbCompany", adsMaster, QStringLiteral("company_id"));
    cmbCompany->SetLookup(adsCompanies, QStringLiteral("id"), QStringLiteral("name"));
    cmbType = rows->AddField<TDBLookupCombo>(QStringLiteral("Type:"), "cmbType", adsMaster, QStringLiteral("type"));
    edtName = rows->AddField<TDBEdit>(QStringLiteral("Name:"), "edtName", adsMaster, QStringLiteral("name"));
    const std::pair<const char *, const char *> fields[] = {
        {"address1", "Address 1:"}, {"address2", "Address 2:"}, {"city", "City:"},   {"state", "State:"},
        {"zip", "Zip:"},            {"country", "Country:"},     {"phone", "Phone:"}, {"fax", "FAX:"},
        {"cell_phone", "Cell:"}};
    for (const auto &[field, caption] : fields)
        rows->AddField<TDBEdit>(QLatin1String(caption), field, adsMaster, QLatin1String(field));
    edtEmail = rows->AddField<TDBEdit>(QStringLiteral("E-Mail:"), "edtEmail", adsMaster, QStringLiteral("email"));
    auto *payee = rows->AddField<TDBEdit>(QStringLiteral("Payee:"), "edtCompanyName", adsMaster, QStringLiteral("company_name"));
    payee->setToolTip(QStringLiteral("This is Payee that will be used on Checks, \nif it is blank, Name will be used instead"));
    rows->AddField<TDBMemo>(QStringLiteral("Notes:"), "memNotes", adsMaster, QStringLiteral("notes"));
    auto *active = rows->AddField<TDBCheckBox>(QString(), "chkActive", adsMaster, QStringLiteral("active"));
    active->setText(QStringLiteral("Active"));
    tshGeneral->setLayout(rows);
    pgTabs->addTab(tshGeneral, QStringLiteral("General"));

    tshLoginInfo = Named("tshLoginInfo", new QWidget(pgTabs));
    auto *login = new QVBoxLayout(tshLoginInfo);
    lblLoginName = Named("lblLoginName", new QLabel(tshLoginInfo));
    login->addWidget(lblLoginName);
    btnCreateNew = NamedButton(tshLoginInfo, "btnCreateNew", QStringLiteral("Create New"));
    btnAddToExistingLogin = NamedButton(tshLoginInfo, "btnAddToExistingLogin", QStringLiteral("Add To Existing Login"));
    btnSendConfirmEMail = NamedButton(tshLoginInfo, "btnSendConfirmEMail", QStringLiteral("E-Mail Login Info"));
    btnDisableSelectedLogin = NamedButton(tshLoginInfo, "btnDisableSelectedLogin", QStringLiteral("Disable Selected Login"));
    login->addLayout(ButtonRow({btnCreateNew, btnAddToExistingLogin, btnSendConfirmEMail, btnDisableSelectedLogin}));
    gridUmbrella = Named("gridUmbrella", new TDBGrid(tshLoginInfo));
    gridUmbrella->SetDataSet(adsLoginUmbrella);
    login->addWidget(gridUmbrella);
    pgTabs->addTab(tshLoginInfo, QStringLiteral("Login Info"));
    connect(btnCreateNew, &QPushButton::clicked, this, [this] {
        if (const std::optional<QString> name = AskText(QStringLiteral("Create New"), QStringLiteral("Username")))
            CreateLogin(*name);
    });
    connect(btnAddToExistingLogin, &QPushButton::clicked, this, &TfrmEditOrgbox::AddToExistingLogin);
    connect(btnSendConfirmEMail, &QPushButton::clicked, this, &TfrmEditOrgbox::SendLoginMail);
    connect(btnDisableSelectedLogin, &QPushButton::clicked, this, &TfrmEditOrgbox::DisableSelectedLogin);

    tshPhotoCard = Named("tshPhotoCard", new QWidget(pgTabs));
    auto *card = new QVBoxLayout(tshPhotoCard);
    imgPhoto = Named("imgPhoto", new QLabel(tshPhotoCard));
    imgPhoto->setMinimumSize(160, 200);
    imgPhoto->setAlignment(Qt::AlignCenter);
    card->addWidget(imgPhoto);
    gridBadge = Named("gridBadge", new TDBGrid(tshPhotoCard));
    gridBadge->SetDataSet(adsBadge);
    gridBadge->SetCheckBoxFields({QStringLiteral("VALID")});
    card->addWidget(gridBadge);
    lblBadgeCode = Named("lblBadgeCode", new QLabel(tshPhotoCard));
    card->addWidget(lblBadgeCode);
    btnNewCard = NamedButton(tshPhotoCard, "Button1", QStringLiteral("New Card ..."));
    btnEnable = NamedButton(tshPhotoCard, "Button3", QStringLiteral("Enable..."));
    btnPrintCard = NamedButton(tshPhotoCard, "btnPrintCard", QStringLiteral("Print Card ..."));
    auto *printMenu = new QMenu(btnPrintCard);
    connect(printMenu->addAction(QStringLiteral("Print Now...")), &QAction::triggered, this, [this] { PrintCard(); });
    connect(printMenu->addAction(QStringLiteral("Print Later")), &QAction::triggered, this, &TfrmEditOrgbox::PrintLater);
    btnPrintCard->setMenu(printMenu);
    card->addLayout(ButtonRow({btnNewCard, btnEnable, btnPrintCard}));
    pgTabs->addTab(tshPhotoCard, QStringLiteral("Photo/Card"));
    connect(btnNewCard, &QPushButton::clicked, this, &TfrmEditOrgbox::NewCard);
    connect(btnEnable, &QPushButton::clicked, this, &TfrmEditOrgbox::EnableBadge);
    connect(adsBadge, &TAstaClientDataSet::afterScroll, this, [this] { lblBadgeCode->setText(FullBadgeId()); });
    connect(pgTabs, &QTabWidget::currentChanged, this, &TfrmEditOrgbox::loadTab);
}

qint64 TfrmEditOrgbox::key() const
{
    TField *id = adsMaster->Active() ? adsMaster->FindField(QStringLiteral("id")) : nullptr;
    return id ? id->AsInteger() : 0;
}

int TfrmEditOrgbox::Execute(const QVariant &key, bool insert)
{
    m_oneTimePassword.clear();
    const int result = TfrmEditData::Execute(key, insert);
    // The caller's company choice lasts one run.
    ChosenCompanyId = 0;
    m_oneTimePassword.clear();
    return result;
}

void TfrmEditOrgbox::PrepareData()
{
    TdmMain *dm = DataModule();
    for (TAstaClientDataSet *dataSet : {adsCompanies, adsLoginInfo, adsLoginUmbrella, adsBadge})
        dataSet->SetConnection(dm ? dm->DataConnection() : adsMaster->Connection());
    NewOrgboxId = 0;
    TfrmEditData::PrepareData();
    if (InsertMode && NewOrgboxId > 0)
        adsMaster->ParamByName(QStringLiteral("Key"))->SetValue(NewOrgboxId);
    adsMaster->Close();
    adsMaster->Open();
    adsCompanies->Close();
    adsCompanies->ParamByName(QStringLiteral("domainid"))->SetValue(DomainId);
    adsCompanies->ParamByName(QStringLiteral("id"))->SetValue(CompanyId);
    adsCompanies->Open();
    if (ChosenCompanyId > 0 && adsCompanies->Locate(QStringLiteral("id"), ChosenCompanyId)) {
        if (!adsMaster->isEditing())
            adsMaster->Edit();
        adsMaster->FieldByName(QStringLiteral("company_id"))->SetValue(ChosenCompanyId);
    }
    if (dm && dm->qryOrgBoxType) {
        if (!dm->qryOrgBoxType->Active())
            dm->qryOrgBoxType->Open();
        cmbType->SetLookup(dm->qryOrgBoxType, QStringLiteral("id"), QStringLiteral("name"));
    }
    cmbType->setEnabled(PresetType < 1);
    cmbCompany->setEnabled(CompanyId < 1);
    pgTabs->setCurrentIndex(0);
}

void TfrmEditOrgbox::SetNewRecordDefaults()
{
    TfrmEditData::SetNewRecordDefaults();
    TdmMain *dm = DataModule();
    adsMaster->FieldByName(QStringLiteral("company_id"))->SetValue(CompanyId > 0 ? QVariant(CompanyId) : QVariant());
    adsMaster->FieldByName(QStringLiteral("type"))->SetValue(PresetType > 0 ? PresetType : kOtherType);
    adsMaster->FieldByName(QStringLiteral("id"))->SetValue(dm ? dm->NextSequenceValue(QStringLiteral("seq_pl_orgbox")) : 0);
    adsMaster->FieldByName(QStringLiteral("active"))->SetValue(1);
    // A new entity is stored at once (the login and badge pages hang on it): its name is filled
    // in until the user types one, and OK asks for a real one.
    adsMaster->FieldByName(QStringLiteral("name"))->SetValue(QStringLiteral("?"));
    NewOrgboxId = adsMaster->FieldByName(QStringLiteral("id"))->AsInteger();
}

bool TfrmEditOrgbox::ValidateData()
{
    if (!TfrmEditData::ValidateData())
        return false;
    TField *name = adsMaster->FieldByName(QStringLiteral("name"));
    TField *company = adsMaster->FieldByName(QStringLiteral("company_id"));
    TField *type = adsMaster->FieldByName(QStringLiteral("type"));
    const QString typed = name->AsString().trimmed();
    bool valid = true;
    if (typed.isEmpty() || typed == QLatin1String("?")) {
        AddValidationMessage(QStringLiteral("Name can not be blank!"));
        valid = false;
    }
    if (company->IsNull() || company->AsInteger() <= 0) {
        AddValidationMessage(QStringLiteral("Company can not be blank!"));
        valid = false;
    }
    if (!valid)
        return false;
    if (type->IsNull() || type->AsInteger() == 0) {
        if (!adsMaster->isEditing())
            adsMaster->Edit();
        type->SetValue(kOtherType);
    }
    return true;
}

void TfrmEditOrgbox::loadTab(int index)
{
    QWidget *page = pgTabs->widget(index);
    if (page == tshLoginInfo) {
        reopenLogin();
    } else if (page == tshPhotoCard) {
        reopenBadges();
        const QString folder = QDir(RunTempFolder()).filePath(QStringLiteral("People_%1").arg(key()));
        QDir().mkpath(folder);
        PhotoFile = QDir(folder).filePath(QStringLiteral("photo.jpg"));
        QFile::remove(PhotoFile);
        if (DataModule() && key() > 0)
            DataModule()->GetStoredFiles(key(), QStringLiteral("photo.jpg"), PhotoFile, QStringLiteral("Zelto.People"));
        if (QFile::exists(PhotoFile))
            imgPhoto->setPixmap(QPixmap(PhotoFile).scaled(imgPhoto->size(), Qt::KeepAspectRatio));
        else
            imgPhoto->clear();
    }
}

QString TfrmEditOrgbox::FullBadgeId() const
{
    if (!adsBadge->Active() || adsBadge->IsEmpty())
        return QString();
    return BadgeCodes::CardBarcode(GetBadgePrefix(), adsBadge->FieldByName(QStringLiteral("id"))->AsInteger(),
                                   int(adsBadge->FieldByName(QStringLiteral("hash"))->AsInteger()));
}

void TfrmEditOrgbox::reopenBadges(std::optional<qint64> locate)
{
    adsBadge->Close();
    adsBadge->ParamByName(QStringLiteral("key"))->SetValue(key());
    adsBadge->Open();
    if (!locate || !adsBadge->Locate(QStringLiteral("id"), *locate))
        adsBadge->Last();
    lblBadgeCode->setText(FullBadgeId());
}

void TfrmEditOrgbox::NewCard()
{
    TdmMain *dm = DataModule();
    if (dm && key() > 0 && Confirm(QStringLiteral("Do you really want to create new badge?"))) {
        // One statement: the new badge is valid and the database voids the others with it.
        ParamList params;
        params.add(QStringLiteral("orgbox_id"), key());
        if (!dm->ExecSQL(QStringLiteral("insert into pl_badge (orgbox_id, valid) values (:orgbox_id, 1)"), params))
            ShowMessage(QStringLiteral("The new badge could not be created: ") + dm->LastSQLError());
    }
    reopenBadges();
}

void TfrmEditOrgbox::EnableBadge()
{
    TdmMain *dm = DataModule();
    if (!dm || !adsBadge->Active() || adsBadge->IsEmpty())
        return;
    const qint64 badge = adsBadge->FieldByName(QStringLiteral("id"))->AsInteger();
    if (!Confirm(QStringLiteral("Do you really want to enable this badge?")))
        return;
    ParamList params;
    params.add(QStringLiteral("id"), badge);
    params.add(QStringLiteral("orgbox_id"), key());
    if (!dm->ExecSQL(QStringLiteral("update pl_badge set valid = 1 where id = :id and orgbox_id = :orgbox_id"), params))
        ShowMessage(QStringLiteral("The badge could not be enabled: ") + dm->LastSQLError());
    reopenBadges(badge);
}

bool TfrmEditOrgbox::PrintCard()
{
    if (!adsBadge->Active())
        reopenBadges();
    if (adsBadge->IsEmpty() || adsBadge->FieldByName(QStringLiteral("valid"))->AsInteger() != 1) {
        ShowMessage(QStringLiteral("CANNOT PRINT Invalid Badge"));
        return false;
    }
    if (!PrintBadgeCard())
        return false;
    if (!adsMaster->isEditing())
        adsMaster->Edit();
    adsMaster->FieldByName(QStringLiteral("badge_pending"))->SetValue(0);
    adsMaster->Post();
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
    card.Background = DataModule() ? DataModule()->GetBadgeColor(int(key())) : QColor();
    return PrintBadgeCard()(DataModule(), card);
}

void TfrmEditOrgbox::PrintLater()
{
    if (!adsMaster->isEditing())
        adsMaster->Edit();
    adsMaster->FieldByName(QStringLiteral("badge_pending"))->SetValue(1);
    adsMaster->Post();
}

void TfrmEditOrgbox::reopenLogin()
{
    adsLoginInfo->Close();
    adsLoginInfo->ParamByName(QStringLiteral("key"))->SetValue(key());
    adsLoginInfo->Open();
    adsLoginUmbrella->Close();
    adsLoginUmbrella->ParamByName(QStringLiteral("id_login_info"))
        ->SetValue(adsLoginInfo->IsEmpty() ? QVariant(0) : adsLoginInfo->FieldByName(QStringLiteral("id"))->Value());
    adsLoginUmbrella->Open();
    updateLoginControls();
}

void TfrmEditOrgbox::updateLoginControls()
{
    const bool none = !adsLoginInfo->Active() || adsLoginInfo->IsEmpty();
    lblLoginName->setText(none ? QStringLiteral("No web login")
                               : QStringLiteral("Username: ") + adsLoginInfo->FieldByName(QStringLiteral("login_name"))->AsString());
    btnCreateNew->setEnabled(none);
    btnAddToExistingLogin->setEnabled(none);
    btnSendConfirmEMail->setEnabled(!none);
    btnDisableSelectedLogin->setEnabled(adsLoginUmbrella->Active() && !adsLoginUmbrella->IsEmpty());
}

bool TfrmEditOrgbox::CreateLogin(const QString &loginName)
{
    TdmMain *dm = DataModule();
    const QString name = loginName.trimmed();
    if (name.isEmpty()) {
        ShowMessage(QStringLiteral("Username can not be blank!"));
        return false;
    }
    if (!dm || key() <= 0)
        return false;
    // The server makes the login, links it and gives it a one-time password, in one transaction.
    TAstaClientDataSet create(nullptr, dm->DataConnection());
    create.SetStoredProcName(QStringLiteral("PL_CREATE_LOGIN_INFO"));
    create.AddParam(QStringLiteral("IORGBOXID"), ParamDirection::Input, ParamType::Integer)->SetValue(key());
    create.AddParam(QStringLiteral("SLOGINNAME"), ParamDirection::Input, ParamType::String)->SetValue(name);
    create.AddParam(QStringLiteral("OLOGININFOID"), ParamDirection::Output, ParamType::Integer);
    create.AddParam(QStringLiteral("SPASSWORD"), ParamDirection::Output, ParamType::String);
    try {
        create.ExecProc();
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("The login could not be created: ") + QString::fromUtf8(error.what()));
        reopenLogin();
        return false;
    }
    m_oneTimePassword = create.ParamByName(QStringLiteral("SPASSWORD"))->AsString();
    reopenLogin();
    return true;
}

void TfrmEditOrgbox::AddToExistingLogin()
{
    TdmMain *dm = DataModule();
    if (!dm || !TfrmBuyers::SelectId())
        return;
    // The logins of the domain's other entities, by name and company: no password is shown.
    const QString sql = QStringLiteral("select distinct li.id, li.login_name||' @ '||v.name as name from pl_login_info li, "
                                       "pl_orgbox o, pl_company v where v.domain_id = %1 and o.company_id = v.id and "
                                       "li.id = o.login_info_id and o.type <> 6 order by name")
                            .arg(DomainId);
    const int login = TfrmBuyers::SelectId()(dm, QStringLiteral("Select Existing Login Name"), sql, this);
    if (login <= 0)
        return;
    ParamList params;
    params.add(QStringLiteral("login"), qint64(login));
    params.add(QStringLiteral("id"), key());
    if (!dm->ExecSQL(QStringLiteral("update pl_orgbox set login_info_id = :login where id = :id"), params))
        ShowMessage(QStringLiteral("Error creating umbrella account"));
    reopenLogin();
}

void TfrmEditOrgbox::DisableSelectedLogin()
{
    TdmMain *dm = DataModule();
    if (!dm || !adsLoginUmbrella->Active() || adsLoginUmbrella->IsEmpty())
        return;
    if (!Confirm(QStringLiteral("Do you want to disable login for this entity/vendor")))
        return;
    // The database drops the login with the last entity that used it.
    ParamList params;
    params.add(QStringLiteral("id"), adsLoginUmbrella->FieldByName(QStringLiteral("id"))->AsInteger());
    dm->ExecSQL(QStringLiteral("update pl_orgbox set login_info_id = null where id = :id"), params);
    reopenLogin();
}

void TfrmEditOrgbox::SendLoginMail()
{
    TdmMain *dm = DataModule();
    if (!adsLoginInfo->Active() || adsLoginInfo->IsEmpty()) {
        ShowMessage(QStringLiteral("Web-site Login Info is Empty!!!"));
        return;
    }
    const QString email = adsMaster->FieldByName(QStringLiteral("email"))->AsString().trimmed();
    if (email.isEmpty()) {
        ShowMessage(QStringLiteral("E-Mail Field is Empty!!!"));
        return;
    }
    const qint64 login = adsLoginInfo->FieldByName(QStringLiteral("id"))->AsInteger();
    if (m_oneTimePassword.isEmpty()) {
        // Only a new one-time password can be mailed: the stored one is a hash.
        if (!dm || !Confirm(QStringLiteral("The login gets a new one-time password for this mail. Continue?")))
            return;
        TAstaClientDataSet reset(nullptr, dm->DataConnection());
        reset.SetStoredProcName(QStringLiteral("PL_RESET_LOGIN_PASSWORD"));
        reset.AddParam(QStringLiteral("ILOGININFOID"), ParamDirection::Input, ParamType::Integer)->SetValue(login);
        reset.AddParam(QStringLiteral("SPASSWORD"), ParamDirection::Output, ParamType::String);
        try {
            reset.ExecProc();
        } catch (const std::exception &error) {
            ShowMessage(QString::fromUtf8(error.what()));
            return;
        }
        m_oneTimePassword = reset.ParamByName(QStringLiteral("SPASSWORD"))->AsString();
    }
    const QString pool = dm ? dm->Session.PoolName.trimmed() : QString();
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"),
                       pool + QLatin1Char(' ') + WebContentRole + QStringLiteral(" Online Registration Complete"));
    query.addQueryItem(QStringLiteral("body"),
                       QStringLiteral("Dear %1,\n\nUsername: %2\nOne-time password: %3\n\nPlease change the password at your "
                                      "first login.\n")
                           .arg(adsMaster->FieldByName(QStringLiteral("name"))->AsString(),
                                adsLoginInfo->FieldByName(QStringLiteral("login_name"))->AsString(), m_oneTimePassword));
    // The address is encoded, so a value from the database cannot add headers to the mail.
    QUrl url(QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(email, "@.-_+,")), QUrl::StrictMode);
    url.setQuery(query);
    if (OpenUrl)
        OpenUrl(url);
}

TfrmEditBuyerOrgbox::TfrmEditBuyerOrgbox(QWidget *parent, TdmMain *dataModule)
    : TfrmEditOrgbox(parent, dataModule)
{
    setObjectName(QStringLiteral("frmEditBuyerOrgbox"));
    setWindowTitle(QStringLiteral("Edit Bidder"));
    PresetType = 6;
    WebContentRole = QStringLiteral("Buyer");
}
