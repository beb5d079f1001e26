/*
 * Builds and runs the tabbed company editor: one pl_company row as master, its banks and locations
 * as detail datasets, and the documents kept under the company's id. The constructors bind the
 * controls to the datasets, PrepareData hands out connections and parameters, and LoadData fills
 * the tabs. The key ties it all together, as the details, the documents and the comments are
 * looked up by it. A new company is stored before it has a name, so several steps share a
 * placeholder that is written before a post, blanked for the user and refused at validation. The
 * vendor variant adds a tab of payment terms and fee plans, further defaults, and an offer to copy
 * model plans after a new vendor is saved.
 */
#include "parties/organizationeditor.h"

#include "contracts/inventory.h"
#include "parties/feeplanchoices.h"
#include "parties/vendorfeeplans.h"

#include "common/zexception.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/dbnavigator.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/storednames.h"
#include "frame/ucl/ucl.h"
#include "parties/addressrows.h"
#include "frame/interaction/interaction.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Gives null while the dataset is closed, so a caller must test the result before using it.
TField *field(TAstaClientDataSet *dataSet, const char *name)
{
    return dataSet->Active() ? dataSet->FindField(QLatin1String(name)) : nullptr;
}

// Falls back to an empty string for a closed dataset or an absent field, which lets the tooltip
// and the e-mail click read the master without checks of their own.
QString text(TAstaClientDataSet *dataSet, const char *name)
{
    const TField *f = field(dataSet, name);
    return f ? f->AsString() : QString();
}

// A grid over a detail dataset with its navigator and the detail edits under it.
QWidget *detailPage(QWidget *page, TDBGrid *grid, TDBNavigator *navigator, QLayout *edits, QPushButton *button)
{
    // The layout is installed on the page by its constructor. The grid alone has a stretch factor,
    // so it takes the spare height while the navigator, the edits and the button keep their own.
    auto *box = new QVBoxLayout(page);
    box->addWidget(grid, 1);
    box->addWidget(navigator);
    box->addLayout(edits);
    box->addLayout(ButtonRow({button}));
    return page;
}

} // namespace

// Returns false silently when there is no data module; a statement that fails is reported in a
// box. The parent must not be null, because its window title heads that box.
bool RunStatement(TdmMain *dataModule, const QString &sql, QWidget *parent)
{
    if (!dataModule)
        return false;
    bool done = false;
    {
        // The inner block ends the wait cursor before the error box can open; without it the user
        // would answer the box under a busy cursor.
        const WaitCursor wait;
        done = dataModule->ExecSQL(sql);
    }
    if (!done)
        Interaction().Error(parent, parent->windowTitle(), dataModule->LastSQLError());
    return done;
}

// ExecProc reports failure by throwing, so this turns a ZException into an error box and a false
// result. Other exception types pass through to the caller.
bool RunProcedure(TAstaClientDataSet &procedure, QWidget *parent)
{
    try {
        // Declared inside the try block, so unwinding has already removed the wait cursor when the
        // handler shows its box.
        const WaitCursor wait;
        procedure.ExecProc();
    } catch (const ZException &e) {
        Interaction().Error(parent, parent->windowTitle(), e.message());
        return false;
    }
    return true;
}

namespace {
// What a new company's row holds as its name until the user names it.
const QString kUnnamedCompany = QStringLiteral("?");
} // namespace

// The tabs are made in the initializer list on pnlClient, a panel of the base form, so the base
// constructor must have built it by then. The data module may be null here: only the company type
// lookup needs it, and it is tested there.
TfrmEditOrganization::TfrmEditOrganization(QWidget *parent, TdmMain *dataModule)
    : TfrmEditData(parent, dataModule)
    , adsBanks(Named("adsBanks", new TAstaClientDataSet(this)))
    , adsShipTo(Named("adsShipTo", new TAstaClientDataSet(this)))
    , pgTabs(Named("pgTabs", new QTabWidget(pnlClient)))
{
    setObjectName(QStringLiteral("frmEditOrganization"));
    setWindowTitle(QStringLiteral("Organization"));
    resize(760, 600);
    adsMaster->SetSQL(QStringLiteral("select * from pl_company where id = :key"));
    adsMaster->UpdateTableName = QStringLiteral("PL_COMPANY");
    adsMaster->PrimeFields = {QStringLiteral("ID")};
    // The company_id parameter is the link to the master row. It is set in PrepareData and again
    // whenever the master opens, so this text never has to change per company. Sorting on upper()
    // ignores letter case.
    adsBanks->SetSQL(QStringLiteral("select * from pl_company_bank where company_id = :company_id order by upper(bank_name)"));
    adsBanks->UpdateTableName = QStringLiteral("PL_COMPANY_BANK");
    adsBanks->PrimeFields = {QStringLiteral("ID")};
    adsShipTo->SetSQL(
        QStringLiteral("select * from pl_company_shipto where company_id = :company_id order by upper(delivery_address)"));
    adsShipTo->UpdateTableName = QStringLiteral("PL_COMPANY_SHIPTO");
    adsShipTo->PrimeFields = {QStringLiteral("ID")};
    // OK posts and Cancel drops pending bank and location edits together with the company.
    RegisterDataSet(adsBanks);
    RegisterDataSet(adsShipTo);
    // These handlers give each added row its company_id; without them a new bank or location would
    // belong to no company and would be missing after the next reopen.
    connect(adsBanks, &TAstaClientDataSet::newRecord, this, &TfrmEditOrganization::adsBanksAfterInsert);
    connect(adsShipTo, &TAstaClientDataSet::newRecord, this, &TfrmEditOrganization::adsShipToAfterInsert);

    auto *client = new QVBoxLayout(pnlClient);
    client->addWidget(pgTabs);

    // ---- General ----
    tshGeneral = addFormTab(QStringLiteral("General"), "tshGeneral");
    // The cast relies on addFormTab, which gives the page a TFormRows as its layout. A page made
    // in another way must not be cast like this.
    auto *rows = static_cast<TFormRows *>(tshGeneral->layout());
    TDBEdit *code = rows->AddField<TDBEdit>(QStringLiteral("Code"), "edtCode", adsMaster, QStringLiteral("code"));
    // The id is not known while the form is being built, so the tooltip is written at each open of
    // the master. Naming the edit as context ends the connection when the edit is destroyed.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, code,
            [this, code] { code->setToolTip(QStringLiteral("Company ID: ") + text(adsMaster, "id") + QStringLiteral("...")); });
    rows->AddField<TDBEdit>(QStringLiteral("Name"), "edtName", adsMaster, QStringLiteral("name"));
    rows->AddField<TDBEdit>(QStringLiteral("Address"), "edtAddress", adsMaster, QStringLiteral("address"));
    rows->AddField<TDBEdit>(QStringLiteral("Address 2"), "edtAddress2", adsMaster, QStringLiteral("address2"));
    rows->AddField<TDBEdit>(QStringLiteral("City"), "edtCity", adsMaster, QStringLiteral("city"));
    rows->AddField<TDBEdit>(QStringLiteral("State"), "edtState", adsMaster, QStringLiteral("state"));
    QPushButton *zipButton = AddZipRow(rows, tshGeneral, adsMaster, QStringLiteral("ZIP"));
    rows->AddField<TDBEdit>(QStringLiteral("Country"), "edtCountry", adsMaster, QStringLiteral("country"));
    rows->AddField<TDBEdit>(QStringLiteral("Phone"), "edtPhone", adsMaster, QStringLiteral("phone"));
    rows->AddField<TDBEdit>(QStringLiteral("Fax"), "edtFax", adsMaster, QStringLiteral("fax"));
    LabelEmail = AddEmailRow(rows, tshGeneral, adsMaster, QStringLiteral("E-Mail"), "LabelEmail");
    auto *type = rows->AddField<TDBLookupCombo>(QStringLiteral("Company Type"), "cmbCompanyType", adsMaster,
                                                QStringLiteral("company_type_id"));
    // The type list belongs to the data module and is shared; this only points the combo at it.
    // LoadData opens it if nobody has done so yet.
    if (dataModule)
        type->SetLookup(dataModule->adsCompanyType, QStringLiteral("id"), QStringLiteral("name"));
    rows->AddField<TDBCheckBox>(QStringLiteral("Active"), "chkActive", adsMaster, QStringLiteral("active"));
    rows->AddField<TDBEdit>(QStringLiteral("Dealer #"), "edtDealerLicense", adsMaster, QStringLiteral("dealer_license"));
    rows->AddField<TDBDateEdit>(QStringLiteral("Dealer Expiration Date"), "edtDealerExpiration", adsMaster,
                                QStringLiteral("dealer_expiration_date"));
    rows->AddField<TDBEdit>(QStringLiteral("Sales Tax #"), "edtSalesTax", adsMaster, QStringLiteral("sales_tax_number"));
    rows->AddField<TDBEdit>(QStringLiteral("Owners"), "edtOwners", adsMaster, QStringLiteral("owners_name"));
    // The stretch goes to the empty row after the last field, so spare height gathers at the
    // bottom instead of spreading the fields apart.
    rows->setRowStretch(rows->rowCount(), 1);
    connect(zipButton, &QPushButton::clicked, this, &TfrmEditOrganization::btnZipDecodeClick);
    connect(LabelEmail, &QLabel::linkActivated, this, &TfrmEditOrganization::LabelEmailClick);

    // ---- Documents ----
    tshDocuments = Named("tshDocuments", new QWidget(pgTabs));
    pgTabs->addTab(tshDocuments, QStringLiteral("Documents"));
    lstDocuments = Named("lstDocuments", new QListWidget(tshDocuments));
    btnStoreFile = NamedButton(tshDocuments, "btnStoreFile", QStringLiteral("Store File ..."));
    btnViewFile = NamedButton(tshDocuments, "btnViewFile", QStringLiteral("View File"));
    btnEraseFile = NamedButton(tshDocuments, "btnEraseFile", QStringLiteral("Erase File ..."));
    auto *documents = new QVBoxLayout(tshDocuments);
    documents->addWidget(new QLabel(QStringLiteral("Documents Stored:"), tshDocuments));
    documents->addWidget(lstDocuments, 1);
    documents->addLayout(ButtonRow({btnStoreFile, btnViewFile, btnEraseFile}));
    connect(btnStoreFile, &QPushButton::clicked, this, &TfrmEditOrganization::btnStoreFileClick);
    connect(btnViewFile, &QPushButton::clicked, this, &TfrmEditOrganization::btnViewFileClick);
    // A double click takes the same path as the View File button. The clicked item that the signal
    // carries is dropped, and the handler reads the list's current item.
    connect(lstDocuments, &QListWidget::itemDoubleClicked, this, &TfrmEditOrganization::btnViewFileClick);
    connect(btnEraseFile, &QPushButton::clicked, this, &TfrmEditOrganization::btnEraseFileClick);

    // ---- Banks ----
    tshBanks = Named("tshBanks", new QWidget(pgTabs));
    pgTabs->addTab(tshBanks, QStringLiteral("Banks"));
    gridBanks = Named("gridBanks", new TDBGrid(tshBanks));
    gridBanks->SetDataSet(adsBanks);
    gridBanks->ShowColumns({{QStringLiteral("bank_name"), QStringLiteral("Bank Name")},
                            {QStringLiteral("bank_route_num"), QStringLiteral("Route #")},
                            {QStringLiteral("bank_account_num"), QStringLiteral("Account #")},
                            {QStringLiteral("bank_phone"), QStringLiteral("Phone")},
                            {QStringLiteral("is_default"), QStringLiteral("Default")}});
    gridBanks->SetCheckBoxFields({QStringLiteral("is_default")});
    navBanks = Named("navBanks", new TDBNavigator(tshBanks));
    navBanks->SetDataSet(adsBanks);
    navBanks->SequenceName = QStringLiteral("seq_pl_company_bank");
    auto *bankRows = new TFormRows(tshBanks);
    // Each tuple holds the caption, the widget's object name and the column. The object names
    // matter beyond styling: detailZipButton finds the ZIP edit by its name, so renaming one here
    // means changing the call below as well.
    for (const auto &[caption, name, column] :
         {std::tuple{"Bank Name", "edtBankName", "bank_name"}, std::tuple{"Address", "edtBankAddress", "bank_address"},
          std::tuple{"City", "edtBankCity", "bank_city"}, std::tuple{"State", "edtBankState", "bank_state"},
          std::tuple{"ZIP", "edtBankZip", "bank_zip"}, std::tuple{"Route #", "edtBankRoute", "bank_route_num"},
          std::tuple{"Account #", "edtBankAccount", "bank_account_num"}, std::tuple{"Phone", "edtBankPhone", "bank_phone"},
          std::tuple{"Fax", "edtBankFax", "bank_fax"}, std::tuple{"Notes", "edtBankNotes", "bank_notes"}})
        bankRows->AddField<TDBEdit>(QLatin1String(caption), name, adsBanks, QLatin1String(column));
    // The "..." beside a detail page's ZIP edit, in the row's third column.
    const auto detailZipButton = [](TFormRows *rows, const char *editName, const char *name) {
        // The row is found by looking up the edit by name and asking the layout where it sits. The
        // edit must therefore already be in the layout, which is why the buttons are made after
        // the loops that add the fields.
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        rows->getItemPosition(rows->indexOf(rows->Owner()->findChild<QWidget *>(QLatin1String(editName))), &row, &column, &rowSpan,
                              &columnSpan);
        QPushButton *button = NamedButton(rows->Owner(), name, QStringLiteral("..."), QStringLiteral("Decode ZIP"));
        rows->addWidget(button, row, 2);
        return button;
    };
    btnBankZipDecode = detailZipButton(bankRows, "edtBankZip", "btnBankZipDecode");
    connect(btnBankZipDecode, &QPushButton::clicked, this, &TfrmEditOrganization::btnBankZipDecodeClick);
    btnSetDefaultBank = NamedButton(tshBanks, "btnSetDefaultBank", QStringLiteral("Set Default Bank"));
    detailPage(tshBanks, gridBanks, navBanks, bankRows, btnSetDefaultBank);
    connect(btnSetDefaultBank, &QPushButton::clicked, this, &TfrmEditOrganization::btnSetDefaultBankClick);

    // ---- Locations ----
    tshLocations = Named("tshLocations", new QWidget(pgTabs));
    pgTabs->addTab(tshLocations, QStringLiteral("Locations"));
    gridLocations = Named("gridLocations", new TDBGrid(tshLocations));
    gridLocations->SetDataSet(adsShipTo);
    gridLocations->ShowColumns({{QStringLiteral("type"), QStringLiteral("Location Type")},
                                {QStringLiteral("delivery_address"), QStringLiteral("Address")},
                                {QStringLiteral("delivery_city"), QStringLiteral("City")},
                                {QStringLiteral("delivery_county"), QStringLiteral("County")},
                                {QStringLiteral("delivery_state"), QStringLiteral("State")},
                                {QStringLiteral("delivery_zip"), QStringLiteral("ZIP")},
                                {QStringLiteral("delivery_country"), QStringLiteral("Country")},
                                {QStringLiteral("default_address"), QStringLiteral("Default")}});
    gridLocations->SetCheckBoxFields({QStringLiteral("default_address")});
    navLocations = Named("navLocations", new TDBNavigator(tshLocations));
    navLocations->SetDataSet(adsShipTo);
    navLocations->SequenceName = QStringLiteral("seq_pl_company_shipto");
    auto *locationRows = new TFormRows(tshLocations);
    auto *locationType = locationRows->AddField<TDBComboBox>(QStringLiteral("Location Type"), "cmbLocationType", adsShipTo,
                                                             QStringLiteral("type"));
    // These are the values stored in the type column as well as the texts shown.
    // adsShipToAfterInsert writes "DELIVERY" itself, so a change of spelling has to be made in
    // both places.
    locationType->SetItems({QStringLiteral("DELIVERY"), QStringLiteral("PICKUP")});
    for (const auto &[caption, name, column] :
         {std::tuple{"Name", "edtLocName", "delivery_name"}, std::tuple{"Address", "edtLocAddress", "delivery_address"},
          std::tuple{"Address 2", "edtLocAddress2", "delivery_address2"}, std::tuple{"City", "edtLocCity", "delivery_city"},
          std::tuple{"County", "edtLocCounty", "delivery_county"}, std::tuple{"State", "edtLocState", "delivery_state"},
          std::tuple{"ZIP", "edtLocZip", "delivery_zip"}, std::tuple{"Country", "edtLocCountry", "delivery_country"},
          std::tuple{"Notes", "edtLocNotes", "default_notes"}})
        locationRows->AddField<TDBEdit>(QLatin1String(caption), name, adsShipTo, QLatin1String(column));
    btnLocZipDecode = detailZipButton(locationRows, "edtLocZip", "btnLocZipDecode");
    connect(btnLocZipDecode, &QPushButton::clicked, this, &TfrmEditOrganization::btnLocZipDecodeClick);
    btnSetDefaultLocation = NamedButton(tshLocations, "btnSetDefaultLocation", QStringLiteral("Set Default Location"));
    detailPage(tshLocations, gridLocations, navLocations, locationRows, btnSetDefaultLocation);
    connect(btnSetDefaultLocation, &QPushButton::clicked, this, &TfrmEditOrganization::btnSetDefaultLocationClick);

    // ---- The bottom bar ----
    btnCompanyComments = NamedButton(pnlBottom, "btnCompanyComments", QStringLiteral("Comments"),
                                     QStringLiteral("To Show This Company Comments..."));
    btnCompanyComments->move(8, 8);
    // Comments hang on the company's id, so the button does nothing while the key is not a
    // positive number or there is no data module. The window itself is reached through the
    // inventory contract, not called directly.
    connect(btnCompanyComments, &QPushButton::clicked, this, [this] {
        if (DataModule() && CompanyId() > 0)
            TSeam<TInventoryContract>::Get().CompanyComments({*DataModule()}, CompanyId());
    });

    // The details follow the key each time the master opens. Only their parameters are set here; a
    // detail that is already open shows other rows only after it is opened again.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, [this] {
        adsBanks->ParamByName(QStringLiteral("company_id"))->SetValue(Key);
        adsShipTo->ParamByName(QStringLiteral("company_id"))->SetValue(Key);
    });
    // A tool of the editor that saves the company first (a bidder added, a plan cleared) may
    // post a new company before the user names it: its row keeps the placeholder, which OK still
    // refuses, and the name box shows empty again.
    connect(adsMaster, &TAstaClientDataSet::beforePost, this, [this] {
        // Only a new company gets the placeholder, and a name of blanks counts as empty. An
        // existing company whose name was wiped is posted as it stands by this handler.
        TField *name = adsMaster->FieldByName(QStringLiteral("name"));
        if (InsertMode && name->AsString().trimmed().isEmpty())
            name->SetValue(kUnnamedCompany);
    });
    connect(adsMaster, &TAstaClientDataSet::afterPost, this, [this] {
        // Undoes the placeholder after such a post: "" is stored as "?", then the row goes back
        // into edit with an empty name. The dataset is thus left editing, not browsing, after the
        // post of an unnamed new company.
        if (InsertMode && adsMaster->FieldByName(QStringLiteral("name"))->AsString() == kUnnamedCompany) {
            adsMaster->Edit();
            adsMaster->FieldByName(QStringLiteral("name"))->SetValue(QString());
        }
    });

    // The lookup is kept in a replaceable function that the bank and location buttons go through.
    // It answers false without a data module, which decodeDetailZip treats as nothing found.
    DecodeZip = [this](const QString &zip, QString &city, QString &county, QString &state) {
        return DataModule() && DataModule()->DecodeZip(zip, city, county, state);
    };
}

// Tabs appear in the order of these calls. The page always gets a TFormRows layout, and callers
// depend on that when they cast page->layout() to add their fields.
QWidget *TfrmEditOrganization::addFormTab(const QString &caption, const char *name)
{
    auto *page = Named(name, new QWidget(pgTabs));
    page->setLayout(new TFormRows(page));
    pgTabs->addTab(page, caption);
    return page;
}

// A key that is unset or not a number converts to 0, which is why callers test for a value above 0
// before they use the id.
qint64 TfrmEditOrganization::CompanyId() const
{
    return Key.toLongLong();
}

// Needs a data module, since the id is drawn from the sequence here and not left to the insert.
// DomainId must be settled before this runs because it is copied into the row; the vendor editor
// sets it first for that reason.
void TfrmEditOrganization::SetNewRecordDefaults()
{
    TfrmEditData::SetNewRecordDefaults();
    adsMaster->FieldByName(QStringLiteral("id"))->SetValue(DataModule()->NextSequenceValue(QStringLiteral("seq_pl_company")));
    adsMaster->FieldByName(QStringLiteral("active"))->SetValue(1);
    adsMaster->FieldByName(QStringLiteral("domain_id"))->SetValue(DomainId);
    // A new company is stored before the user names it, and its row needs a name: a placeholder
    // that LoadData clears, so the company is saved only under the name the user types.
    if (adsMaster->FieldByName(QStringLiteral("name"))->IsNull())
        adsMaster->FieldByName(QStringLiteral("name"))->SetValue(kUnnamedCompany);
}

// The base checks come first, and their refusal ends the method. After that the trimmed name must
// be neither empty nor the placeholder, so "  ", "?" and " ? " are all refused.
bool TfrmEditOrganization::ValidateData()
{
    // Cleared on each run, so a refusal at the name in an earlier attempt cannot silence the
    // messages of this one.
    m_refusedAtName = false;
    if (!TfrmEditData::ValidateData())
        return false;
    const QString name = adsMaster->FieldByName(QStringLiteral("name"))->AsString().trimmed();
    if (!name.isEmpty() && name != kUnnamedCompany)
        return true;
    // The General tab is brought forward before the focus is set, because the name box may be on a
    // hidden page when OK is pressed.
    pgTabs->setCurrentWidget(tshGeneral);
    if (auto *edit = findChild<QWidget *>(QStringLiteral("edtName")))
        edit->setFocus();
    m_refusedAtName = true;
    return false;
}

// The flag is read and cleared in one step, before the count is looked at, so it serves one
// refusal only. With a refused name and no message or one, no box appears; with two or more, the
// base shows them all.
void TfrmEditOrganization::ShowValidationMessages()
{
    // The refusal at the name is silent (the empty field says why); other reasons are shown.
    if (std::exchange(m_refusedAtName, false) && ValidationMessages.size() <= 1)
        return;
    TfrmEditData::ShowValidationMessages();
}

// The details must have their connection and company before anything opens them. The parameters
// are set even without a connection, so they match the key in either case.
void TfrmEditOrganization::PrepareData()
{
    TfrmEditData::PrepareData();
    if (DataModule() && DataModule()->DataConnection()) {
        adsBanks->SetConnection(DataModule()->DataConnection());
        adsShipTo->SetConnection(DataModule()->DataConnection());
    }
    adsBanks->ParamByName(QStringLiteral("company_id"))->SetValue(Key);
    adsShipTo->ParamByName(QStringLiteral("company_id"))->SetValue(Key);
}

void TfrmEditOrganization::LoadData()
{
    TfrmEditData::LoadData();
    // Blanks the name that SetNewRecordDefaults stored as "?". The InsertMode test keeps an
    // existing company whose stored name really is "?" as it is, and Edit must come before the
    // field can be written.
    if (InsertMode && adsMaster->Active() && !adsMaster->IsEmpty()
        && adsMaster->FieldByName(QStringLiteral("name"))->AsString() == kUnnamedCompany) {
        adsMaster->Edit();
        adsMaster->FieldByName(QStringLiteral("name"))->SetValue(QString());
    }
    // The type list is shared by the data module's users, so it is opened only if it is not open
    // yet, and an open one keeps its rows and position.
    if (DataModule() && DataModule()->adsCompanyType->Connection() && !DataModule()->adsCompanyType->Active()) {
        try {
            DataModule()->adsCompanyType->Open();
        } catch (const ZException &) {
            // Without the lookup the type combo stays empty; the company still opens.
        }
    }
    // Comes after the base load, since the list is read by the company's key. The tab is then set
    // back to the first one added, General, wherever the editor was left before.
    ListDocuments();
    pgTabs->setCurrentIndex(0);
}

// The list is cleared first, so a missing company or a failed read leaves it empty instead of
// showing the files of the company before. The item text is the stored name unchanged, because
// View and Erase hand it back as the file's key.
void TfrmEditOrganization::ListDocuments()
{
    lstDocuments->clear();
    QList<TStoredFile> files;
    if (DataModule() && CompanyId() > 0 && DataModule()->ListStoredFiles(CompanyId(), files, StoreType))
        for (const TStoredFile &file : std::as_const(files))
            lstDocuments->addItem(file.Name);
}

// Reads the rows again and returns to the one that was current. The id has to be taken before
// Close; an empty or closed dataset gives an invalid value, and then no row is searched for.
// Callers post an edit in progress first.
void TfrmEditOrganization::reopen(TAstaClientDataSet *dataSet)
{
    const QVariant id = dataSet->Active() && !dataSet->IsEmpty() ? dataSet->FieldByName(QStringLiteral("id"))->Value() : QVariant();
    dataSet->Close();
    dataSet->Open();
    if (id.isValid())
        dataSet->Locate(QStringLiteral("id"), id);
}

// A new bank is never the default by itself; the Set Default Bank button is what marks it.
void TfrmEditOrganization::adsBanksAfterInsert()
{
    adsBanks->FieldByName(QStringLiteral("company_id"))->SetValue(Key);
    adsBanks->FieldByName(QStringLiteral("is_default"))->SetValue(0);
}

// Every new location starts as a DELIVERY one that is not the default. If the count is 1, the
// company's name and address are copied in and the default flag becomes 1; at 2 or more the method
// stops before that. The county is left unset, as the copied pairs include none.
void TfrmEditOrganization::adsShipToAfterInsert()
{
    adsShipTo->FieldByName(QStringLiteral("company_id"))->SetValue(Key);
    adsShipTo->FieldByName(QStringLiteral("type"))->SetValue(QStringLiteral("DELIVERY"));
    adsShipTo->FieldByName(QStringLiteral("default_address"))->SetValue(0);
    // The row being added is the only one: the company's first location starts from its address.
    if (adsShipTo->RecordCount() > 1)
        return;
    for (const auto &[to, from] : {std::pair{"delivery_name", "name"}, std::pair{"delivery_address", "address"},
                                   std::pair{"delivery_address2", "address2"}, std::pair{"delivery_city", "city"},
                                   std::pair{"delivery_state", "state"}, std::pair{"delivery_zip", "zip"},
                                   std::pair{"delivery_country", "country"}})
        adsShipTo->FieldByName(QLatin1String(to))->SetValue(adsMaster->FieldByName(QLatin1String(from))->Value());
    adsShipTo->FieldByName(QStringLiteral("default_address"))->SetValue(1);
}

void TfrmEditOrganization::btnSetDefaultBankClick()
{
    if (!adsBanks->Active() || adsBanks->IsEmpty() || !DataModule())
        return;
    // An edit in progress is posted before the update, since the reopen at the end closes the
    // dataset. The id is read after the post for the same reason: it must be that of the row as
    // stored.
    if (adsBanks->state() != TDataSet::dsBrowse)
        adsBanks->Post();
    const qint64 bank = adsBanks->FieldByName(QStringLiteral("id"))->AsInteger();
    // One statement, so the company never has two defaults or none in between.
    ParamList params;
    // With banks 11, 12 and 13 and 12 current, the case expression gives 0, 1 and 0. The where
    // clause keeps the banks of other companies out of it.
    params.add(QStringLiteral("company_id"), CompanyId());
    params.add(QStringLiteral("bank_id"), bank);
    if (!DataModule()->ExecSQL(QStringLiteral("update pl_company_bank set is_default = case when id = :bank_id then 1 else 0 end "
                                              "where company_id = :company_id"),
                               params))
        Interaction().Error(this, windowTitle(), DataModule()->LastSQLError());
    // Runs after a failed update too, so the grid shows what the table holds and the chosen bank
    // stays current.
    reopen(adsBanks);
}

void TfrmEditOrganization::btnSetDefaultLocationClick()
{
    if (!adsShipTo->Active() || adsShipTo->IsEmpty() || !DataModule())
        return;
    if (adsShipTo->state() != TDataSet::dsBrowse)
        adsShipTo->Post();
    ParamList params;
    params.add(QStringLiteral("id"), adsShipTo->FieldByName(QStringLiteral("id"))->AsInteger());
    if (!DataModule()->ExecSQL(QStringLiteral("update pl_company_shipto set default_address = 1 where id = :id"), params))
        Interaction().Error(this, windowTitle(), DataModule()->LastSQLError());
    reopen(adsShipTo);
}

void TfrmEditOrganization::btnZipDecodeClick()
{
    DecodeZipInto(DataModule(), adsMaster);
}

// The current bank's or location's ZIP decoded into its own fields; nothing changes when the
// ZIP gives no city.
void TfrmEditOrganization::decodeDetailZip(TAstaClientDataSet *dataSet, const char *zipField,
                                           const QList<std::pair<const char *, int>> &targets, bool country)
{
    // The number in each target is an index into this array: {"bank_state", 2} puts the state into
    // bank_state, and a table without a county column simply leaves index 1 out.
    QString decoded[3]; // city, county, state
    // The order of the tests matters. The dataset must be open and hold a row before its ZIP is
    // read, and the lookup must have run before the city it fills in is tested.
    if (!DecodeZip || !dataSet->Active() || dataSet->IsEmpty()
        || !DecodeZip(dataSet->FieldByName(QLatin1String(zipField))->AsString(), decoded[0], decoded[1], decoded[2])
        || decoded[0].isEmpty())
        return;
    // Only a browsing row is switched to edit. A row being added or edited is already writable and
    // stays in its state, with the decoded values joining the user's other changes.
    if (dataSet->state() == TDataSet::dsBrowse)
        dataSet->Edit();
    for (const auto &[field, part] : targets)
        dataSet->FieldByName(QLatin1String(field))->SetValue(decoded[part]);
    // Reached only after a city was found, so a failed lookup leaves the country alone too. Any
    // country typed before is replaced.
    if (country)
        dataSet->FieldByName(QStringLiteral("delivery_country"))->SetValue(QStringLiteral("USA"));
}

void TfrmEditOrganization::btnBankZipDecodeClick()
{
    // Banks take the city and the state only, and pass false because the country line writes a
    // column of the location table.
    decodeDetailZip(adsBanks, "bank_zip", {{"bank_city", 0}, {"bank_state", 2}}, false);
}

void TfrmEditOrganization::btnLocZipDecodeClick()
{
    decodeDetailZip(adsShipTo, "delivery_zip", {{"delivery_city", 0}, {"delivery_county", 1}, {"delivery_state", 2}}, true);
}

// The address is read from the e-mail field at the moment of the click, and the link text the
// label sends is not used. A blank field opens nothing.
void TfrmEditOrganization::LabelEmailClick()
{
    const QString address = text(adsMaster, "email").trimmed();
    if (!address.isEmpty())
        Interaction().OpenUrl(MailtoUrl(address));
}

void TfrmEditOrganization::btnStoreFileClick()
{
    // Files are stored under the company's id, so without one the user is not even asked for a
    // file.
    if (!DataModule() || CompanyId() <= 0)
        return;
    const QString file = Interaction().ChooseFile(this, TInteraction::FileChoice::Open, QStringLiteral("Store File"), QString(),
                                                  QStringLiteral("*.*"));
    if (file.isEmpty())
        return;
    {
        const WaitCursor wait;
        // The title is the file name without its last extension only: "title.v2.pdf" becomes
        // "title.v2". The list is then read again from the store, so it shows what was really
        // kept.
        DataModule()->AddStoredDocuments(QFileInfo(file).completeBaseName(), CompanyId(), {file}, StoreType);
    }
    ListDocuments();
}

// A stored name is used as a local file name only if PlainStoredName leaves it unchanged and it is
// not empty. Any other name gives an empty path, and btnViewFileClick stops on that.
QString TfrmEditOrganization::LocalDocumentPath(const QString &folder, const QString &storedName)
{
    const QString plain = PlainStoredName(storedName);
    if (plain.isEmpty() || plain != storedName)
        return {};
    return QDir(folder).filePath(plain);
}

void TfrmEditOrganization::btnViewFileClick()
{
    QListWidgetItem *item = lstDocuments->currentItem();
    if (!item || !DataModule())
        return;
    const QString name = item->text();
    // Each company has its own folder under the run's temporary one, such as "Companies_42" for id
    // 42, so files of the same name from two companies do not overwrite each other.
    const QString folder = QDir(RunTempFolder()).filePath(QStringLiteral("Companies_%1").arg(CompanyId()));
    const QString path = LocalDocumentPath(folder, name);
    if (path.isEmpty())
        return;
    // Stored files are opened with the desktop's program for them: documents and pictures only.
    if (!IsOpenableStoredFile(name)) {
        Interaction().Warn(this, windowTitle(), QStringLiteral("Files of this kind are not opened: \"%1\"").arg(name));
        return;
    }
    // The folder is made only after both name checks have passed, so a refused file leaves nothing
    // behind. mkpath also succeeds when the folder is already there.
    QDir().mkpath(folder);
    // The desktop is asked to open the file only if the fetch succeeded and the file is really on
    // disk.
    if (DataModule()->GetStoredFile(CompanyId(), name, path, StoreType) && QFileInfo::exists(path))
        Interaction().OpenFile(path);
}

void TfrmEditOrganization::btnEraseFileClick()
{
    QListWidgetItem *item = lstDocuments->currentItem();
    // The question stands last in the chain, so the user is asked only when a file is selected and
    // can be deleted. Deleting works by the item's text, the stored name.
    if (!item || !DataModule() ||
        !Interaction().AskYesNo(this, windowTitle(), QStringLiteral("Are you sure you want to delete this file?")))
        return;
    DataModule()->DeleteStoredFile(CompanyId(), item->text(), StoreType);
    ListDocuments();
}

// ---- TfrmEditVendorOrganization --------------------------------------------------------------

TfrmEditVendorOrganization::TfrmEditVendorOrganization(QWidget *parent, TdmMain *dataModule)
    : TfrmEditOrganization(parent, dataModule)
    , adsEventSchedule(Named("adsEventSchedule", new TAstaClientDataSet(this)))
    , adsVendorFeeSchedule(Named("adsVendorFeeSchedule", new TAstaClientDataSet(this)))
{
    // The base constructor has already run with its own name and title; these lines replace both
    // for the vendor form.
    setObjectName(QStringLiteral("frmEditVendorOrganization"));
    setWindowTitle(QStringLiteral("Vendor Organization"));
    // Both schedule lists are lookups for combos, so they are not registered with the editor for
    // posting. Their pool_id comes from the session in PrepareData, which also opens them.
    adsEventSchedule->SetSQL(QStringLiteral("select * from pl_event_group where pool_id = :pool_id and upper(type) = 'VENDOR' "
                                            "order by upper(name)"));
    adsVendorFeeSchedule->SetSQL(QStringLiteral("select * from pl_vendor_fee_schedule where pool_id = :pool_id order by upper(name)"));

    // The Vendor tab lands after the four tabs of the base editor, so index 0, which LoadData
    // selects, is still General.
    tshVendor = addFormTab(QStringLiteral("Vendor"), "tshVendor");
    auto *rows = static_cast<TFormRows *>(tshVendor->layout());
    // The row's own caption stays empty and the text goes on the box itself, which keeps the check
    // boxes in line with the edits of the other rows.
    const auto check = [&](const char *caption, const char *name, const char *column, const QString &hint = QString()) {
        auto *box = rows->AddField<TDBCheckBox>(QString(), name, adsMaster, QLatin1String(column));
        box->setText(QLatin1String(caption));
        box->setToolTip(hint);
    };
    check("Print Vendor Name On Stickers", "chkShowNameOnSticker", "show_name_on_sticker");
    check("Require Final Title Approval", "chkRequireFinalTitleApproval", "require_final_title_approval",
          QStringLiteral("To prevent adding a car(vehicle item) to a sale line if there is no final title approved date set..."));
    check("Require Policy Number", "chkRequirePolicyNumber", "require_policy_number");
    check("Require ACV", "chkRequireACV", "require_acv");
    rows->AddField<TDBEdit>(QStringLiteral("Tax Id"), "edtFederalTaxId", adsMaster, QStringLiteral("federal_tax_id"));
    rows->AddField<TDBEdit>(QStringLiteral("Logins Expire After (Days)"), "edtLoginsExpireAfter", adsMaster,
                            QStringLiteral("logins_expire_after"));
    // Fixed choices: the combo shows the text and stores the number.
    const auto choices = [&](const char *caption, const char *name, const char *column, const QList<std::pair<int, QString>> &items) {
        // The number is kept as the item's data, apart from its position in the list, so choices
        // can be reordered without changing what is stored.
        auto *combo = Named(name, new QComboBox(tshVendor));
        for (const auto &[value, label] : items)
            combo->addItem(label, value);
        auto *link = new TFieldDataLink(combo);
        // A null field shows a blank combo. So does a stored number that is not among the choices,
        // because findData returns -1 for it; no wrong choice is shown in its place.
        link->Show = [combo](TField *f) { combo->setCurrentIndex(f && !f->IsNull() ? combo->findData(int(f->AsInteger())) : -1); };
        link->SetEditable = [combo](bool editable) { combo->setEnabled(editable); };
        link->SetDataSource(adsMaster, QLatin1String(column));
        // The activated signal comes from the user's choice and not from setCurrentIndex, so
        // showing a record does not write to it. The Updating test guards the write as well.
        connect(combo, &QComboBox::activated, combo, [link, combo] {
            if (!link->Updating())
                link->Write(combo->currentData());
        });
        rows->Add(QLatin1String(caption), combo);
    };
    choices("Sold Cars Payment Consolidation", "cmbVendorCheckGrouping", "vendor_check_grouping",
            {{0, QStringLiteral("One Proceeds Vehicle - One Check/EFT")},
             {1, QStringLiteral("All Proceeds Vehicles For One Payee - One Check/EFT")},
             {2, QStringLiteral("All Vehicles For One Payee - One Net Check/EFT")}});
    choices("Vendor Payment Condition", "cmbAdvVendorPayType", "adv_vendor_pay_type",
            {{0, QStringLiteral("X days after sale date")}, {1, QStringLiteral("X days after sale date, if buyer paid")},
             {2, QStringLiteral("X days after buyer paid date")}});
    rows->AddField<TDBEdit>(QStringLiteral("How many (X) Days after"), "edtAdvVendorPayDays", adsMaster,
                            QStringLiteral("adv_vendor_pay_days"));
    // Here position and value differ: "Wire Payment" is the second item, at index 1, but 9 is
    // written to the field. Saving the index would store a wrong type.
    choices("Vendor Payment Type", "cmbPaidPaymentType", "paid_payment_type",
            {{2, QStringLiteral("Check")}, {9, QStringLiteral("Wire Payment")}});
    check("Paid Sale Amount", "chkPaidSaleAmount", "paid_sale_amount");
    check("Paid If Final Title In", "chkPaidIfFinalTitleIn", "paid_if_final_title_in");
    check("If Paid Sale Amount Hide Charges", "chkPaidSaleAmountHideCharges", "paid_sale_amount_hide_charges");
    check("Deduct Vendor A/R Charges From Proceeds", "chkDeductVendorAR", "fl_deduct_vendor_ar_charges");
    check("Deduct Buyer A/R Charges From Proceeds", "chkDeductBuyerAR", "fl_deduct_buyer_ar_charges");
    check("Move Not Sold Car Charges To Vendor A/R on Off Lot Event", "chkMoveChargesToAR", "fl_move_charges_to_ar");
    rows->AddField<TDBMemo>(QStringLiteral("Charges Notes"), "memChargesNotes", adsMaster, QStringLiteral("charges_notes"));
    auto *events = rows->AddField<TDBLookupCombo>(QStringLiteral("Event Schedule"), "cmbEventSchedule", adsMaster,
                                                  QStringLiteral("vendor_event_group_id"));
    events->SetLookup(adsEventSchedule, QStringLiteral("id"), QStringLiteral("name"));
    // The default plans are the vendor's own or the domain's global ones.
    VfpChoices = new TVendorPlanChoices(adsMaster, QStringLiteral("id"), [this] { return DataModule(); }, this);
    // Both plan pickers share the one VfpChoices object and differ in column and Kind. That object
    // asks for the data module through a function, so it gets the one in force when it needs it.
    cmbDefaultVFP = VfpChoices->AddPicker(rows, QStringLiteral("Default Vehicle Items VFP:"), "cmbDefaultVFP", QStringLiteral("vfp_id"),
                                          TVendorPlanChoices::Kind::Vehicle);
    cmbDefaultNonVFP = VfpChoices->AddPicker(rows, QStringLiteral("Default Non-Vehicle Items VFP:"), "cmbDefaultNonVFP",
                                             QStringLiteral("non_vehicle_vfp_id"), TVendorPlanChoices::Kind::NonVehicle);
    // The vehicle and non-vehicle combos draw on the same list of schedules but store their choice
    // in separate columns.
    const auto schedule = [&](const char *caption, const char *name, const char *column) {
        auto *combo = rows->AddField<TDBLookupCombo>(QLatin1String(caption), name, adsMaster, QLatin1String(column));
        combo->SetLookup(adsVendorFeeSchedule, QStringLiteral("id"), QStringLiteral("name"));
        return combo;
    };
    cmbVendorFeeSchedule = schedule("Seller Fee Schedule Vehicle Items", "cmbVendorFeeSchedule", "vendor_fee_schedule_id");
    cmbVendorNonFeeSchedule =
        schedule("Seller Fee Schedule Non-Vehicle Items", "cmbVendorNonFeeSchedule", "vendor_non_fee_schedule_id");
    btnVendorFeePlans = NamedButton(tshVendor, "btnVendorFeePlans", QStringLiteral("Vendor Fee Plans (VFP)"));
    rows->Add(QString(), btnVendorFeePlans);
    rows->setRowStretch(rows->rowCount(), 1);
    // Plans belong to a company with an id, so the button does nothing before there is one. Once
    // the window call returns, the choices are opened again, because the plans may have been
    // changed there.
    connect(btnVendorFeePlans, &QPushButton::clicked, this, [this] {
        if (DataModule() && CompanyId() > 0) {
            OpenVendorPlanWindow(DataModule(), this, int(CompanyId()));
            VfpChoices->Open();
        }
    });
}

// The base result is kept in a variable so that the plans are checked even when the name was
// refused. Writing the base call and the plan check as one && chain would skip the second check
// after a first refusal. Both must pass.
bool TfrmEditVendorOrganization::ValidateData()
{
    const bool valid = TfrmEditOrganization::ValidateData();
    return VfpChoices->ValidatePlans(*this) && valid;
}

void TfrmEditVendorOrganization::PrepareData()
{
    TfrmEditOrganization::PrepareData();
    if (!DataModule())
        return;
    // Each list has its own try block, so a failure of the event schedules does not keep the fee
    // schedules from opening. Close comes before Open because an open list would otherwise keep
    // the rows of its earlier parameter.
    for (TAstaClientDataSet *lookup : {adsEventSchedule, adsVendorFeeSchedule}) {
        lookup->SetConnection(DataModule()->DataConnection());
        lookup->ParamByName(QStringLiteral("pool_id"))->SetValue(DataModule()->Session.PoolId);
        try {
            lookup->Close();
            lookup->Open();
        } catch (const ZException &) {
            // Without its schedules a combo stays empty.
        }
    }
}

void TfrmEditVendorOrganization::SetNewRecordDefaults()
{
    TdmMain *dm = DataModule();
    // Must come before the base call, which copies DomainId into the new row. A value other than 0
    // set beforehand is kept.
    if (DomainId == 0)
        DomainId = dm->Session.VendorDomainId;
    TfrmEditOrganization::SetNewRecordDefaults();
    // The next company code comes from the server by way of the RESULT output parameter, which can
    // be read only after ExecProc. A failure is not caught here, so the exception goes on to the
    // caller.
    TAstaClientDataSet next(nullptr, dm->DataConnection());
    next.SetStoredProcName(QStringLiteral("PL_GET_NEXT_COMPANY_CODE"));
    next.AddParam(QStringLiteral("DOMAIN_ID"), ParamDirection::Input, ParamType::Integer)->SetValue(dm->Session.VendorDomainId);
    next.AddParam(QStringLiteral("RESULT"), ParamDirection::Output, ParamType::String);
    next.ExecProc();
    adsMaster->FieldByName(QStringLiteral("code"))->SetValue(next.ParamByName(QStringLiteral("RESULT"))->Value());
    // Where buyers and vendors share one domain, a new vendor is a buyer as well: domains 3 and 3
    // give is_buyer 1, while 3 and 5 give 0.
    const bool sameDomain = dm->Session.BuyerDomainId == dm->Session.VendorDomainId;
    adsMaster->FieldByName(QStringLiteral("is_buyer"))->SetValue(sameDomain ? 1 : 0);
    // The conditions run from general to particular: the pool query must be open and have the
    // column before its value is read, and the company table must have no_10 before it is written.
    // If any test fails, the field keeps what it had.
    if (sameDomain && dm->qryPool->Active() && dm->qryPool->FindField(QStringLiteral("floor_plan_payment"))
        && dm->qryPool->FieldByName(QStringLiteral("floor_plan_payment"))->AsInteger() > 0
        && adsMaster->FindField(QStringLiteral("no_10")))
        adsMaster->FieldByName(QStringLiteral("no_10"))->SetValue(0);
    adsMaster->FieldByName(QStringLiteral("is_vendor"))->SetValue(1);
    // A whole-car auction pays the vendor only once the final title is in.
    if (dm->Session.WholeCarAuction)
        adsMaster->FieldByName(QStringLiteral("paid_if_final_title_in"))->SetValue(1);
}

void TfrmEditVendorOrganization::FinishEdit(int modalResult)
{
    TfrmEditOrganization::FinishEdit(modalResult);
    // Leaves word for AfterFinishEdit that a new vendor was finished with something other than
    // Cancel. It stands after the base call, so it is not reached if that call throws.
    m_storedNew = InsertMode && modalResult != ModalResult::Cancel;
}

void TfrmEditVendorOrganization::AfterFinishEdit()
{
    TfrmEditOrganization::AfterFinishEdit();
    // The flag is copied and cleared before any return below, so the offer to copy plans is made
    // at most once for each finished edit.
    const bool storedNew = m_storedNew;
    m_storedNew = false;
    TdmMain *dm = DataModule();
    // The model vendor is named by the pool. The pointer stays null without a data module, an open
    // pool query or a row in it, and then no offer is made.
    const TField *model = dm && dm->qryPool->Active() && !dm->qryPool->IsEmpty()
                            ? dm->qryPool->FindField(QStringLiteral("vfp_model_vendor_id"))
                            : nullptr;
    // The question comes last, so the user sees it only for a new vendor and a model id above 0;
    // with vfp_model_vendor_id at 0 the method ends silently. Answering no leaves the vendor
    // without the copied plans.
    if (!storedNew || !model || model->AsInteger() <= 0 ||
        !Interaction().AskYesNo(this, windowTitle(), QStringLiteral("Do you want to add All VFPs From The VFP Vendor Model?")))
        return;
    TAstaClientDataSet copy(nullptr, dm->DataConnection());
    // ASID takes the model vendor and ADID the company just added, so the plans go from the first
    // to the second; swapping them would turn the copy round. RunProcedure shows a failure itself,
    // and nothing here depends on its result.
    copy.SetStoredProcName(QStringLiteral("USP_PL_COPY_VFP_TO_ONE"));
    copy.AddParam(QStringLiteral("ASID"), ParamDirection::Input, ParamType::Integer)->SetValue(model->AsInteger());
    copy.AddParam(QStringLiteral("ADID"), ParamDirection::Input, ParamType::Integer)->SetValue(CompanyId());
    RunProcedure(copy, this);
}
