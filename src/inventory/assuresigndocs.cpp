/*
 * Runs the signature envelopes of vehicles in two windows, one for a single vehicle and one for a
 * pool, over a shared base that reloads the documents when the current envelope changes. In the
 * vehicle window the add and delete actions write rows by direct SQL, after which refreshTo
 * reloads the list and picks the envelope to stand on. The status text decides what may still
 * change: editing signers, adding PDF forms and sending depend on CREATED_IN_ZELTO. PrepareVehicle
 * runs before the window is shown, because it loads the owner and lienholder data and fills the
 * package and form menus.
 */
#include "inventory/assuresigndocs.h"

#include "common/paramlist.h"
#include "frame/bases/childcardata.h"
#include "contracts/printing.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/dbnavigator.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/slidepanel.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/services/pdfformservice.h"
#include "frame/tabs/seam.h"
#include "inventory/careditor.h"
#include "frame/controls/dbcontrols.h"
#include "inventory/docmanager.h"
#include "inventory/inventoryseams.h"
#include "inventory/lieninformation.h"
#include "inventory/photorules.h"
#include "inventory/signaturerules.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QUrl>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

// The status of an envelope that has not been sent. The insert statements, the status filters and
// kStatusWords spell the same text out themselves, so a change here must be made there too, or new
// envelopes would no longer count as unsent.
const QString kCreated = QStringLiteral("CREATED_IN_ZELTO");

// An envelope's status in the words of the status filters ("Sent To AssureSign" for
// SENT_TO_ASSURESIGN, "AssureSign Completed" for "AssureSign: COMPLETED"), as STATUS_WORDS; the
// lists show it, the filters and steps keep reading the status itself.
const QString kStatusWords = QStringLiteral(
    "case P.status when 'CREATED_IN_ZELTO' then 'Created In Zelto' when 'SENT_TO_ASSURESIGN' then 'Sent To AssureSign' "
    "else case when P.status like 'AssureSign: %' then 'AssureSign ' || initcap(substr(P.status, 13)) "
    "else initcap(replace(P.status, '_', ' ')) end end as status_words");

// Reads a column of the current row as trimmed text. A closed or empty dataset and an unknown
// column all give an empty text, which callers turning it into a number see as 0.
QString signatureField(const TAstaClientDataSet *dataSet, const char *name)
{
    const TField *field = dataSet->Active() && !dataSet->IsEmpty() ? dataSet->FindField(QLatin1String(name)) : nullptr;
    return field ? field->AsString().trimmed() : QString();
}

// An empty text goes to the database as null.
QVariant signatureValue(const QString &text)
{
    // An invalid QVariant stands for null. A text of blanks counts as empty, and other texts are
    // stored without their outer blanks.
    return text.trimmed().isEmpty() ? QVariant() : QVariant(text.trimmed());
}

} // namespace

TfrmSignatureEnvelopes::TfrmSignatureEnvelopes(QWidget *parent, TdmMain *dataModule)
    : TfrmEditGrid(parent, dataModule)
    , adsDocs(Named("adsDocs", new TAstaClientDataSet(this, dataModule ? dataModule->DataConnection() : nullptr)))
{
    // The id breaks ties between documents created at the same time, as those of a package can be,
    // so their order stays the same after each refresh.
    adsDocs->SetSQL(QStringLiteral("select P.* from pl_inventory_doc P where P.env_id = :id order by P.date_created, P.id"));
    adsDocs->ParamByName(QStringLiteral("id"))->SetDataType(ParamType::Integer);
    pnlEdit->hide();
    tbEnvelopes = Named("tbEnvelopes", new QToolBar(pnlCenter));
    gridDocs = Named("gridDocs", new TDBGrid(pnlCenter));
    gridDocs->SetDataSet(adsDocs);
    gridDocs->SetEditable(false);
    if (auto *center = qobject_cast<QBoxLayout *>(pnlCenter->layout())) {
        center->insertWidget(0, tbEnvelopes);
        center->addWidget(gridDocs);
    }
    // Envelopes are made only by the windows' own actions, and one goes only while it is unsent
    // and empty: the grid's navigator inserts and deletes nothing (a deleted envelope would take
    // its documents with it).
    for (QAction *button : {nbInsert, nbDelete}) {
        button->setVisible(false);
        button->setEnabled(false);
    }
    // The cast is unchecked, so dbNavigator must really be a TDBNavigator. Replacing the steps
    // with empty functions keeps the navigator from inserting or deleting even if a step is
    // reached without its button.
    auto *navigator = static_cast<TDBNavigator *>(dbNavigator);
    navigator->InsertStep = [] {};
    navigator->DeleteStep = [] {};
    // The documents follow the envelope.
    connect(adsMaster, &TAstaClientDataSet::afterScroll, this, &TfrmSignatureEnvelopes::openDocuments);
    // Opening is connected as well as scrolling, so the first envelope has its documents before
    // the user moves to another row.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmSignatureEnvelopes::openDocuments);
    connect(adsMaster, &TAstaClientDataSet::afterClose, this, [this] { UpdateActions(); });
    // The documents have their own events because the delete, send and preview actions depend on
    // whether the envelope has documents.
    for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterScroll, &TAstaClientDataSet::afterClose})
        connect(adsDocs, signal, this, [this] { UpdateActions(); });
}

QString TfrmSignatureEnvelopes::CurrentStatus() const
{
    return signatureField(adsMaster, "status");
}

// Gives 0 when there is no current envelope, which the actions test for before they use the id.
qint64 TfrmSignatureEnvelopes::CurrentEnvelopeId() const
{
    return signatureField(adsMaster, "id").toLongLong();
}

// The documents are closed first so that the new envelope id applies to a fresh query. Without an
// envelope they stay closed, and the last call then brings the actions in line with the empty
// list.
void TfrmSignatureEnvelopes::openDocuments()
{
    adsDocs->Close();
    if (adsMaster->Active() && !adsMaster->IsEmpty()) {
        adsDocs->ParamByName(QStringLiteral("id"))->SetValue(CurrentEnvelopeId());
        adsDocs->Open();
    }
    UpdateActions();
}

TfrmAssureSignDocs::TfrmAssureSignDocs(QWidget *parent, TdmMain *dataModule)
    : TfrmSignatureEnvelopes(parent, dataModule)
    , adsInventory(Named("adsInventory", new TAstaClientDataSet(this, dataModule ? dataModule->DataConnection() : nullptr)))
{
    setObjectName(QStringLiteral("frmAssureSignDocs"));
    setWindowTitle(QStringLiteral("Vehicle AssureSign Documents"));
    resize(1000, 560);
    // "AssureSign: " is 12 characters long, so substr from 13 leaves COMPLETED, which initcap
    // turns into Completed for the status column. The plain status still comes with P.* and is
    // what the code compares.
    adsMaster->SetSQL(QStringLiteral("select P.*, ") + kStatusWords
                      + QStringLiteral(" from pl_inventory_env P where P.inventory_id = :id order by P.date_created, P.id"));
    adsMaster->ParamByName(QStringLiteral("id"))->SetDataType(ParamType::Integer);
    // The query adds the computed status_words to the table's columns, so the table and key for
    // saving edited signers are named here.
    adsMaster->UpdateTableName = QStringLiteral("PL_INVENTORY_ENV");
    adsMaster->PrimeFields = {QStringLiteral("ID")};
    SetColumns({{QStringLiteral("id"), QStringLiteral("Envelope")},
                {QStringLiteral("status_words"), QStringLiteral("Status"), 22},
                {QStringLiteral("first_name"), QStringLiteral("First Name 1")},
                {QStringLiteral("last_name"), QStringLiteral("Last Name 1")},
                {QStringLiteral("e_mail"), QStringLiteral("E-Mail 1"), 24},
                {QStringLiteral("first_name_2"), QStringLiteral("First Name 2")},
                {QStringLiteral("last_name_2"), QStringLiteral("Last Name 2")},
                {QStringLiteral("e_mail_2"), QStringLiteral("E-Mail 2"), 24},
                {QStringLiteral("first_name_3"), QStringLiteral("First Name 3")},
                {QStringLiteral("last_name_3"), QStringLiteral("Last Name 3")},
                {QStringLiteral("e_mail_3"), QStringLiteral("E-Mail 3"), 24},
                {QStringLiteral("condition"), QStringLiteral("Owner Relation")},
                {QStringLiteral("envelope_id"), QStringLiteral("Envelope ID")},
                {QStringLiteral("envelope_auth_token"), QStringLiteral("Envelope Token")},
                {QStringLiteral("error"), QStringLiteral("Error"), 30}});
    // Each action is named and connected in one place. The slots take no arguments, so the checked
    // flag of the triggered signal is dropped.
    const auto action = [this](const char *name, const QString &caption, void (TfrmAssureSignDocs::*slot)()) {
        QAction *made = Named(name, new QAction(caption, this));
        connect(made, &QAction::triggered, this, slot);
        return made;
    };
    actAddOwnerEnv = action("actAddOwnerEnv", QStringLiteral("Add Owner Env."), &TfrmAssureSignDocs::actAddOwnerEnvExecute);
    actAddLienholderEnv = action("actAddLienholderEnv", QStringLiteral("Add Lienholder Env."),
                                 &TfrmAssureSignDocs::actAddLienholderEnvExecute);
    actDeleteEnv = action("actDeleteEnv", QStringLiteral("Delete"), &TfrmAssureSignDocs::actDeleteEnvExecute);
    actDeleteDoc = action("actDeleteDoc", QStringLiteral("Delete"), &TfrmAssureSignDocs::actDeleteDocExecute);
    actSend = action("actSend", QStringLiteral("Send To AssureSign"), &TfrmAssureSignDocs::actSendExecute);
    actPreviewDoc = action("actPreviewDoc", QStringLiteral("Preview"), &TfrmAssureSignDocs::actPreviewDocExecute);
    actSaveEnv = action("actSaveEnv", QStringLiteral("Save"), &TfrmAssureSignDocs::actSaveEnvExecute);
    actEditVehicle = action("actEditVehicle", QStringLiteral("Edit Vehicle..."), &TfrmAssureSignDocs::actEditVehicleExecute);
    mnuPackages = Named("mnuPackages", new QMenu(QStringLiteral("Add Owner Package"), this));
    // Each package's hint is its list of forms.
    mnuPackages->setToolTipsVisible(true);
    // A menu is put on a toolbar through its menu action. It gets the name actAddPackage so that
    // UpdateActions can switch it like the other actions.
    actAddPackage = mnuPackages->menuAction();
    actAddPackage->setObjectName(QStringLiteral("actAddPackage"));
    mnuPdfForms = Named("mnuPdfForms", new QMenu(QStringLiteral("Add PDF Form"), this));

    tbEnvelopes->addActions({actAddOwnerEnv, actAddPackage, actAddLienholderEnv, mnuPdfForms->menuAction()});
    tbEnvelopes->addSeparator();
    tbEnvelopes->addActions({actSend, actDeleteEnv, actRefreshGrid});
    tbEnvelopes->addSeparator();
    tbEnvelopes->addAction(actEditVehicle);
    // The documents' own actions stand over their grid: each "Delete" beside what it deletes.
    tbDocs = Named("tbDocs", new QToolBar(pnlCenter));
    tbDocs->addActions({actPreviewDoc, actDeleteDoc});
    // Inserting at the index of gridDocs puts the toolbar directly above that grid, wherever the
    // base constructor placed it.
    if (auto *center = qobject_cast<QBoxLayout *>(pnlCenter->layout()))
        center->insertWidget(center->indexOf(gridDocs), tbDocs);
    connect(gridDocs, &QAbstractItemView::doubleClicked, actPreviewDoc, &QAction::trigger);
    // Starting or ending an edit moves no row, yet it decides whether Save is enabled, so the
    // state change needs its own connection.
    connect(adsMaster, &TAstaClientDataSet::stateChanged, this, [this] { UpdateActions(); });
    // Signers typed into the grid are saved as soon as the focus goes to another control of the
    // window (the panel, the documents, the filter); a message box or another window leaves
    // the edit open.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // The cell editor is a child of the grid, so moving between a cell and its editor does not
        // count as leaving the grid.
        const auto inGrid = [this](const QWidget *widget) { return widget == Grid || Grid->isAncestorOf(widget); };
        // A null widget means the focus came from or went outside the application. Together with
        // the window test this limits saving to a move between two controls of this window.
        if (old && now && now->window() == this && inGrid(old) && !inGrid(now) && adsMaster->isEditing())
            PostRow();
    });
    // The panel uses actSaveEnv, so it is built after the actions; it comes before the first
    // UpdateActions, which sets the state of its fields.
    buildSignerPanel();
    for (QAction *menu : {actAddPackage, mnuPdfForms->menuAction()}) {
        if (auto *button = qobject_cast<QToolButton *>(tbEnvelopes->widgetForAction(menu)))
            button->setPopupMode(QToolButton::InstantPopup);
    }
    // The signers are typed into the grid as well as into the panel below it.
    Grid->SetEditable(true);
    Grid->SetTypingEdits(true);
    // Kept as a replaceable function; actAddLienholderEnvExecute asks it whether a lienholder has
    // a form of its own.
    ReportFileExists = [](const QString &fileName) {
        return !TSeam<TPrintingContract>::Get().FindReportFile(fileName).isEmpty();
    };
    // Without a data module the function stays empty, and UpdateActions then keeps Edit Vehicle
    // disabled.
    if (dataModule)
        OpenVehicle = [dataModule](qint64 id) { OpenCarEditor(*dataModule, id, 0); };
    ReloadFilters();
    UpdateActions();
}

// The signers of the current envelope under its grid, with the service's own ids read-only.
void TfrmAssureSignDocs::buildSignerPanel()
{
    // The base constructor hides this panel, so it is shown again for this window.
    pnlEdit->show();
    pnlEdit->resize(pnlEdit->width(), 130);
    auto *grid = new QGridLayout(pnlEdit);
    grid->setContentsMargins(6, 8, 6, 4);
    // A field takes two layout columns, the label and then its edit: field column 2 uses layout
    // columns 4 and 5.
    const auto field = [this, grid](int row, int column, const QString &caption, const char *name, const QString &fieldName) {
        auto *edit = Named(name, new TDBEdit(pnlEdit));
        edit->SetDataSource(adsMaster, fieldName);
        auto *label = new QLabel(caption, pnlEdit);
        label->setBuddy(edit);
        grid->addWidget(label, row, column * 2);
        grid->addWidget(edit, row, column * 2 + 1);
        return edit;
    };
    // The first signer's columns have no number and the others end in _2 and _3. So edtEMail1 is
    // bound to e_mail and edtEMail2 to e_mail_2.
    for (int n = 1; n <= 3; ++n) {
        const QString suffix = n == 1 ? QString() : QStringLiteral("_%1").arg(n);
        const QByteArray number = QByteArray::number(n);
        field(n - 1, 0, QStringLiteral("First Name %1").arg(n), QByteArray("edtFirstName" + number).constData(),
              QStringLiteral("first_name") + suffix);
        field(n - 1, 1, QStringLiteral("Last Name %1").arg(n), QByteArray("edtLastName" + number).constData(),
              QStringLiteral("last_name") + suffix);
        field(n - 1, 2, QStringLiteral("E-Mail %1").arg(n), QByteArray("edtEMail" + number).constData(),
              QStringLiteral("e_mail") + suffix);
    }
    // UpdateActions finds this box by its object name, so a new name has to be changed there as
    // well.
    auto *relation = Named("cmbCondition", new TDBComboBox(pnlEdit));
    relation->SetItems({QStringLiteral("AND"), QStringLiteral("OR")});
    relation->SetDataSource(adsMaster, QStringLiteral("condition"));
    auto *relationLabel = new QLabel(QStringLiteral("Owner Relation"), pnlEdit);
    relationLabel->setBuddy(relation);
    grid->addWidget(relationLabel, 3, 0);
    grid->addWidget(relation, 3, 1);
    // The edtEnvelope prefix of this and the next field has a use: UpdateActions skips edits with
    // that prefix when it unlocks the signers' fields, which keeps these two read-only.
    field(3, 1, QStringLiteral("Envelope ID"), "edtEnvelopeId", QStringLiteral("envelope_id"))->DataLink().SetReadOnly(true);
    field(3, 2, QStringLiteral("Envelope Token"), "edtEnvelopeToken", QStringLiteral("envelope_auth_token"))
        ->DataLink()
        .SetReadOnly(true);
    auto *save = Named("btnSaveEnv", new QToolButton(pnlEdit));
    // As the button's default action, actSaveEnv gives it its caption, its click and its enabled
    // state.
    save->setDefaultAction(actSaveEnv);
    grid->addWidget(save, 3, 6);
    // Layout columns 1, 3 and 5 hold the edits, so these share the spare width and the labels keep
    // theirs.
    for (int column : {1, 3, 5})
        grid->setColumnStretch(column, 1);
}

void TfrmAssureSignDocs::AddFilters()
{
    TfrmEditGrid::AddFilters();
    // The conditions test the stored status, not status_words, so a change in the displayed
    // wording does not affect them.
    AddFilter(QStringLiteral("Created In Zelto"), QStringLiteral("(STATUS='CREATED_IN_ZELTO')"));
    AddFilter(QStringLiteral("Sent To AssureSign"), QStringLiteral("(STATUS='SENT_TO_ASSURESIGN')"));
    AddFilter(QStringLiteral("AssureSign Completed"), QStringLiteral("(STATUS='AssureSign: COMPLETED')"));
}

// Id has to be set first, since PrepareVehicle reads it; the vehicle data and menus are then ready
// when the base opens the window.
int TfrmAssureSignDocs::Execute(int inventoryId)
{
    Id = inventoryId;
    PrepareVehicle();
    return TfrmEditGrid::Execute(inventoryId);
}

// Loads what the add actions need to know about the vehicle and rebuilds both menus. It runs again
// after the vehicle was edited, so everything it fills must bear being filled twice.
void TfrmAssureSignDocs::PrepareVehicle()
{
    TdmMain *dm = DataModule();
    if (!dm || Id <= 0)
        return;
    EnsureLienRow(*dm, Id);
    // The lienholder with its first representative or manager, whose e-mail wins over the company's.
    adsInventory->Close();
    // The left joins keep the vehicle's row when it has no lienholder or the lienholder has no
    // contact. The limit of 1 in the lateral part stops several contacts from repeating the
    // vehicle.
    adsInventory->SetSQL(QStringLiteral(
        "select a.*, d.lienholder_id, l.code as lienholder_code, l.name as lienholder, r.name as lienholder_representative, "
        "nvl(r.email, l.email) as lienholder_email from pl_inventory a "
        "left join pl_inventory_dmv d on d.inventory_id = a.id left join pl_company l on l.id = d.lienholder_id "
        "left join lateral (select o.name, o.email from pl_orgbox o where o.company_id = l.id and o.type in (3, 5) "
        "order by o.id limit 1) r on true where a.id = :id"));
    adsInventory->ParamByName(QStringLiteral("id"))->SetValue(Id);
    adsInventory->Open();

    // Without this, a second run after Edit Vehicle would list each package twice.
    mnuPackages->clear();
    const QString state = PackageState(inventoryText("license_plate_state"), inventoryText("title_state"));
    TAstaClientDataSet packages(nullptr, dm->DataConnection());
    // A "*" in skey fits every pool and one in svalue1 every state. With pool 7 and state TX, rows
    // keyed 7 and TX, 7 and *, or * and TX are offered, while 7 and FL is not.
    packages.SetSQL(QStringLiteral("select * from qx_string where stringtype = 51 and ((upper(skey)=:pool_key) or (upper(skey)='*')) "
                                   "and ((upper(svalue1)=upper(:state)) or (upper(svalue1)='*')) order by upper(sdesc)"));
    packages.ParamByName(QStringLiteral("pool_key"))->SetValue(QString::number(dm->Session.PoolId));
    packages.ParamByName(QStringLiteral("state"))->SetValue(state);
    packages.Open();
    for (packages.First(); !packages.Eof(); packages.Next()) {
        const QString codes = packages.FieldByName(QStringLiteral("svalue"))->AsString();
        QAction *item = mnuPackages->addAction(packages.FieldByName(QStringLiteral("sdesc"))->AsString());
        item->setStatusTip(codes);
        item->setToolTip(codes);
        // The form codes are copied into the lambda because the packages dataset ends with this
        // method, long before the user picks an entry.
        connect(item, &QAction::triggered, this, [this, codes] { actAddPackageExecute(codes); });
    }

    // The pool's PDF forms by form type, each with its hint; a form without support is shown
    // disabled.
    TPdfFormService::FillFormsMenu(dm->adsPDFForms, dm->Session.PoolId, mnuPdfForms, mnuPdfForms,
                                   [this](TPDFMenuItem *item) { actAddPdfFormExecute(item->FileName); });
    // The package action depends on the menu having entries, and the add actions on the vehicle
    // just loaded, so their states are worked out again.
    UpdateActions();
}

// Adds the form as a document of the current envelope. UpdateActions does not switch the PDF form
// menu, so the two conditions are tested here and explained to the user.
void TfrmAssureSignDocs::actAddPdfFormExecute(const QString &fileName)
{
    const qint64 envelope = CurrentEnvelopeId();
    if (envelope <= 0) {
        Interaction().Error(this, windowTitle(), QStringLiteral("There is no Any Document Envelope Created"));
        return;
    }
    if (CurrentStatus() != kCreated) {
        Interaction().Error(this, windowTitle(),
                            QStringLiteral("Envelope and its documents ALREADY sent to AssureSign!\r\nYou cannot add a new document to this envelope"));
        return;
    }
    ParamList params;
    params.add(QStringLiteral("env"), envelope);
    // The code is the file name without its folder and last suffix, in capitals:
    // "forms/Title.v2.pdf" becomes TITLE.V2.
    params.add(QStringLiteral("code"), QFileInfo(fileName).completeBaseName().toUpper());
    run(QStringLiteral("insert into pl_inventory_doc (env_id, doc_code, date_created, status) values (:env, :code, sysdate(), 'CREATED_IN_ZELTO')"),
        params);
    refreshTo(envelope);
}

QString TfrmAssureSignDocs::inventoryText(const char *field) const
{
    return signatureField(adsInventory, field);
}

// Works out the state of all actions and signer fields from the current envelope, its documents
// and the loaded vehicle. Nothing is remembered between calls, so it can run after any event, also
// while datasets are closed.
void TfrmAssureSignDocs::UpdateActions()
{
    const bool unsent = CurrentEnvelopeId() > 0 && CurrentStatus() == kCreated;
    const bool hasDocs = adsDocs->Active() && !adsDocs->IsEmpty();
    actAddOwnerEnv->setEnabled(!inventoryText("owner_email").isEmpty());
    // A package's envelope may be made first and its signers' e-mails typed in afterwards.
    actAddPackage->setEnabled(!mnuPackages->isEmpty());
    // A vehicle without a lienholder gives an empty id, which reads as 0 and fails the test.
    actAddLienholderEnv->setEnabled(inventoryText("lienholder_id").toLongLong() >= 1 && !inventoryText("lienholder_email").isEmpty());
    // The two delete actions exclude each other: while an unsent envelope has documents these can
    // be deleted, and once the last one is gone the envelope itself can be.
    actDeleteEnv->setEnabled(unsent && !hasDocs);
    actDeleteDoc->setEnabled(unsent && hasDocs);
    // Sending needs at least one document and the first signer's e-mail and first name; the other
    // signers are not checked here.
    actSend->setEnabled(unsent && hasDocs && !signatureField(adsMaster, "e_mail").isEmpty()
                        && !signatureField(adsMaster, "first_name").isEmpty());
    actPreviewDoc->setEnabled(hasDocs);
    actSaveEnv->setEnabled(adsMaster->isEditing());
    actEditVehicle->setEnabled(Id > 0 && bool(OpenVehicle));
    // Signers change only while the envelope is unsent; the database holds the rest.
    const bool editable = unsent || adsMaster->isEditing();
    // The envelope's id and token are passed over by their name prefix and keep the read-only
    // state given in buildSignerPanel.
    for (TDBEdit *edit : pnlEdit->findChildren<TDBEdit *>()) {
        if (!edit->objectName().startsWith(QLatin1String("edtEnvelope")))
            edit->DataLink().SetReadOnly(!editable);
    }
    if (auto *relation = pnlEdit->findChild<TDBComboBox *>(QStringLiteral("cmbCondition")))
        relation->DataLink().SetReadOnly(!editable);
    // In the grid only the signers' cells take typing; the envelope's ids, status and error are
    // the service's.
    static const QStringList signers{QStringLiteral("FIRST_NAME"),   QStringLiteral("LAST_NAME"),   QStringLiteral("E_MAIL"),
                                     QStringLiteral("FIRST_NAME_2"), QStringLiteral("LAST_NAME_2"), QStringLiteral("E_MAIL_2"),
                                     QStringLiteral("FIRST_NAME_3"), QStringLiteral("LAST_NAME_3"), QStringLiteral("E_MAIL_3"),
                                     QStringLiteral("CONDITION")};
    // ReadOnly belongs to the field and so applies to every row, which is why it is set anew for
    // each current envelope. Names are compared in capitals, so the case of the column names does
    // not matter.
    if (adsMaster->Active()) {
        for (int column = 0; column < adsMaster->FieldCount(); ++column) {
            TField *field = adsMaster->Field(column);
            field->ReadOnly = !editable || !signers.contains(field->FieldName().toUpper());
        }
    }
}

// A file already made for this envelope, document and code is returned as it is, without being
// built again from the present data. Preview and sending both get their files here, so they use
// the same one.
QString TfrmAssureSignDocs::documentPdf(qint64 envelopeId, qint64 documentId, const QString &code)
{
    const QString made =
        TSignatureSender::DocumentPdfPath(QCoreApplication::applicationDirPath(), envelopeId, documentId, code);
    if (QFileInfo::exists(made))
        return made;
    return TSeam<TInventoryPrints>::Get().SignatureDocumentPdf(*DataModule(), Id, envelopeId, documentId, code);
}

void TfrmAssureSignDocs::actPreviewDocExecute()
{
    // No current document gives 0, and then there is nothing to preview.
    const qint64 document = signatureField(adsDocs, "id").toLongLong();
    if (document <= 0)
        return;
    const QString code = signatureField(adsDocs, "doc_code");
    // The tests run from left to right, so the file is opened only after a path was returned and
    // its kind accepted. A failure at any of the three ends in the same message.
    const QString path = documentPdf(CurrentEnvelopeId(), document, code);
    // Only files of an openable kind are handed to the desktop (the kind is the file name's).
    if (path.isEmpty() || !IsOpenableStoredFile(QFileInfo(path).fileName()) || !Interaction().OpenFile(path)) {
        // When no path came back, the message names the place where the file was expected.
        const QString shown = path.isEmpty() ? TSignatureSender::DocumentPdfPath(QCoreApplication::applicationDirPath(),
                                                                                   CurrentEnvelopeId(), document, code)
                                             : path;
        Interaction().Error(this, windowTitle(), QStringLiteral("Error: Cannot Create PDF File \"%1\".").arg(shown));
    }
}

// The list is reloaded only after the row was posted, so input that could not be saved is not lost
// to a refresh.
void TfrmAssureSignDocs::actSaveEnvExecute()
{
    if (PostRow())
        refreshTo(CurrentEnvelopeId());
}

void TfrmAssureSignDocs::actEditVehicleExecute()
{
    if (Id <= 0 || !OpenVehicle)
        return;
    OpenVehicle(Id);
    // The current envelope is noted before the list is reloaded so that the user returns to it.
    // The vehicle is loaded again first, since its owners or lienholder may have been changed in
    // the editor.
    const qint64 envelope = CurrentEnvelopeId();
    PrepareVehicle();
    refreshTo(envelope);
}

// Executes one statement and shows the database's message when it fails, so callers need only
// decide whether to go on.
bool TfrmAssureSignDocs::run(const QString &sql, const ParamList &params)
{
    if (DataModule()->ExecSQL(sql, params))
        return true;
    Interaction().Error(this, windowTitle(), DataModule()->LastSQLError());
    return false;
}

// Reloads the envelopes and then makes envelopeId current. With 0 the last visible envelope is
// chosen, which suits an envelope whose id the caller does not know and one that was just deleted.
void TfrmAssureSignDocs::refreshTo(qint64 envelopeId)
{
    actRefreshGrid->trigger();
    // The envelope, or the last one, among those the status filter shows: one the filter hides
    // is not made the current envelope, whose documents and actions the window offers.
    if (adsMaster->Active() && !adsMaster->IsEmpty()) {
        const int shownBefore = adsMaster->RecNo();
        // Record numbers start at 1 and grid rows at 0, so record 3 is row 2. A record number
        // below 1 means no current record.
        const auto shown = [this](int recNo) { return recNo >= 1 && !Grid->isRowHidden(recNo - 1); };
        if (envelopeId > 0) {
            // Locate may already have moved to an envelope the filter hides, so the position from
            // before the search is restored.
            if (!adsMaster->Locate(QStringLiteral("id"), envelopeId) || !shown(adsMaster->RecNo()))
                adsMaster->SetRecNo(shownBefore);
        } else {
            // Envelopes are ordered by creation date, so the search for the newest starts at the
            // end. With five records of which 4 and 5 are hidden, record 3 becomes current.
            for (int recNo = adsMaster->RecordCount(); recNo >= 1; --recNo) {
                if (shown(recNo)) {
                    adsMaster->SetRecNo(recNo);
                    break;
                }
            }
        }
    }
    // Documents may have been added or deleted while the current envelope stayed the same, so they
    // are reloaded without waiting for a scroll.
    openDocuments();
}

// Inserts an envelope with up to three owners of the vehicle as signers. An id of 0 leaves the
// numbering to the database; a caller that will add documents passes an id it has already drawn.
bool TfrmAssureSignDocs::insertOwnerEnvelope(qint64 id)
{
    ParamList params;
    if (id > 0)
        params.add(QStringLiteral("env"), id);
    params.add(QStringLiteral("inventory_id"), Id);
    // The pairs are name and e-mail columns of pl_inventory. The loop turns them into the
    // parameters e1, f1, l1 up to e3, f3, l3, with null for an owner who is not filled in.
    const char *owners[3][2] = {{"owner", "owner_email"}, {"owner2", "owner2_email"}, {"owner3", "owner3_email"}};
    for (int n = 0; n < 3; ++n) {
        const TSignerName name = SplitSignerName(inventoryText(owners[n][0]));
        params.add(QStringLiteral("e%1").arg(n + 1), signatureValue(inventoryText(owners[n][1])));
        params.add(QStringLiteral("f%1").arg(n + 1), signatureValue(name.First));
        params.add(QStringLiteral("l%1").arg(n + 1), signatureValue(name.Last));
    }
    // Only AND and OR are stored, in capitals: "or" becomes OR, and an empty or different text
    // becomes null.
    const QString condition = inventoryText("owner_condition").toUpper();
    params.add(QStringLiteral("cond"), condition == QLatin1String("AND") || condition == QLatin1String("OR") ? QVariant(condition) : QVariant());
    // For a given id, "id," and ":env," are put into the column and value lists together, matching
    // the env parameter added above. For 0 all three are left out.
    return run(QStringLiteral("insert into pl_inventory_env (%1inventory_id,date_created,status,e_mail,first_name,last_name,"
                              "e_mail_2,first_name_2,last_name_2,e_mail_3,first_name_3,last_name_3,condition) values "
                              "(%2:inventory_id,sysdate(),'CREATED_IN_ZELTO',:e1,:f1,:l1,:e2,:f2,:l2,:e3,:f3,:l3,:cond)")
                   .arg(id > 0 ? QStringLiteral("id,") : QString(), id > 0 ? QStringLiteral(":env,") : QString()),
               params);
}

void TfrmAssureSignDocs::actAddOwnerEnvExecute()
{
    if (insertOwnerEnvelope(0))
        refreshTo(0);
}

// Creates an owner envelope and one document for each code of the package.
void TfrmAssureSignDocs::actAddPackageExecute(const QString &codes)
{
    if (codes.trimmed().isEmpty())
        return;
    // The id is drawn before the insert because the documents need it as their env_id.
    const qint64 id = DataModule()->NextSequenceValue(QStringLiteral("seq_pl_inventory_env"));
    if (!insertOwnerEnvelope(id))
        return;
    // Empty parts are skipped and codes stored trimmed in capitals, so "a-1,, b-2" gives A-1 and
    // B-2. The first failure ends the loop; documents inserted before it stay, and the refresh
    // below shows them.
    for (const QString &code : codes.split(u',', Qt::SkipEmptyParts)) {
        ParamList params;
        params.add(QStringLiteral("env"), id);
        params.add(QStringLiteral("code"), code.trimmed().toUpper());
        if (!run(QStringLiteral("insert into pl_inventory_doc (env_id, doc_code, date_created, status) "
                                "values (:env, :code, sysdate(), 'CREATED_IN_ZELTO')"),
                 params))
            break;
    }
    refreshTo(id);
}

// Creates an envelope for the lienholder with a single letter of guarantee document.
void TfrmAssureSignDocs::actAddLienholderEnvExecute()
{
    const QString ownForm = QStringLiteral("LOG_") + inventoryText("lienholder_code") + QStringLiteral("_FORM-01");
    // For the lienholder code ABC the file LOG_ABC_FORM-01.pdf is looked for. If it is not found,
    // or there is no function to ask, the general form is used.
    const QString code = ReportFileExists && ReportFileExists(ownForm + QStringLiteral(".pdf")) ? ownForm
                                                                                                  : QStringLiteral("LOG_GENERAL_FORM-01");
    const TSignerName signer = LienholderSigner(inventoryText("lienholder_representative"), inventoryText("lienholder"));
    const qint64 id = DataModule()->NextSequenceValue(QStringLiteral("seq_pl_inventory_env"));
    ParamList params;
    params.add(QStringLiteral("env"), id);
    params.add(QStringLiteral("inventory_id"), Id);
    params.add(QStringLiteral("mail"), inventoryText("lienholder_email"));
    params.add(QStringLiteral("first"), signatureValue(signer.First));
    params.add(QStringLiteral("last"), signer.Last);
    // The envelope goes in before its document, which refers to it by env_id; if it fails, no
    // document is written.
    if (!run(QStringLiteral("insert into pl_inventory_env (id, inventory_id, date_created, status, e_mail, first_name, last_name) "
                            "values (:env, :inventory_id, sysdate(), 'CREATED_IN_ZELTO', :mail, :first, :last)"),
             params))
        return;
    ParamList document;
    document.add(QStringLiteral("env"), id);
    document.add(QStringLiteral("code"), code.toUpper());
    run(QStringLiteral("insert into pl_inventory_doc (env_id, doc_code, date_created, status) values (:env, :code, sysdate(), 'CREATED_IN_ZELTO')"),
        document);
    // This runs even when the document could not be inserted, so the envelope already stored
    // appears in the list.
    refreshTo(id);
}

void TfrmAssureSignDocs::actDeleteEnvExecute()
{
    const qint64 id = CurrentEnvelopeId();
    // The question stands last in the condition, so the user is asked only once the envelope has
    // passed the tests for being unsent and empty.
    if (id <= 0 || CurrentStatus() != kCreated || (adsDocs->Active() && !adsDocs->IsEmpty())
        || !Interaction().AskYesNo(this, QStringLiteral("Delete Record ..."), QStringLiteral(" Do you really want to delete this Assuresign Envelope?")))
        return;
    ParamList params;
    params.add(QStringLiteral("id"), id);
    run(QStringLiteral("delete from pl_inventory_env where id=:id"), params);
    // The deleted id can no longer be found, so 0 asks for the last visible envelope.
    refreshTo(0);
}

void TfrmAssureSignDocs::actDeleteDocExecute()
{
    // The envelope's id is read before the delete so that the refresh can return to it with its
    // remaining documents.
    const qint64 envelope = CurrentEnvelopeId();
    const qint64 id = signatureField(adsDocs, "id").toLongLong();
    if (id <= 0
        || !Interaction().AskYesNo(this, QStringLiteral("Delete Record ..."), QStringLiteral(" Do you really want to delete this Assuresign Document?")))
        return;
    ParamList params;
    params.add(QStringLiteral("id"), id);
    run(QStringLiteral("delete from pl_inventory_doc where id=:id"), params);
    refreshTo(envelope);
}

// Saves open edits, asks the user, sends the envelope and reports the outcome.
void TfrmAssureSignDocs::actSendExecute()
{
    const qint64 envelope = CurrentEnvelopeId();
    if (envelope <= 0)
        return;
    // The sender is given nothing but the envelope's id, so signers still being typed are posted
    // first; if that fails, nothing is sent.
    if ((adsMaster->state() == TDataSet::dsEdit || adsMaster->state() == TDataSet::dsInsert) && !PostRow())
        return;
    if (!Interaction().AskYesNo(this, QStringLiteral("Send To AssureSign..."), QStringLiteral(" Do you really want to send this Document to AssureSign?")))
        return;
    TdmMain *dm = DataModule();
    TSignatureSender sender(*dm);
    // The sender gets its PDF files through documentPdf, so a document already previewed is not
    // made a second time. Capturing this is fine because the sender lives no longer than this
    // call.
    sender.DocumentPdf = [this](qint64 envelopeId, qint64 documentId, const QString &code) {
        return documentPdf(envelopeId, documentId, code);
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TSignatureSendResult result = sender.Send(envelope);
    // Override cursors are stacked, so each one set needs one restore. It comes before the
    // messages, which would otherwise show the wait cursor.
    QApplication::restoreOverrideCursor();
    if (result.Sent)
        Interaction().Inform(this, QStringLiteral("Send To AssureSign..."), result.Text);
    else
        Interaction().Error(this, QStringLiteral("Send To AssureSign..."), result.Text);
    // The list is reloaded after a failure too, so it shows the status and error text as stored by
    // then.
    refreshTo(envelope);
}

// ---- All envelopes of the pool -------------------------------------------------------------------

TfrmAllAssureSignDocs::TfrmAllAssureSignDocs(QWidget *parent, TdmMain *dataModule)
    : TfrmSignatureEnvelopes(parent, dataModule)
{
    setObjectName(QStringLiteral("frmAllAssureSignDocs"));
    setWindowTitle(QStringLiteral("All AssureSign Documents"));
    resize(1100, 600);
    // Of the pool's vehicles only those with a non-zero action_pending are listed; nvl makes a
    // null count as 0 and so leaves it out.
    adsMaster->SetSQL(QStringLiteral("select P.*, ") + kStatusWords
                      + QStringLiteral(", I.ctrl_num,concat_ws(' ',I.year,I.make,I.model) as vehicle_desc,I.vin "
                                     "from pl_inventory_env P, pl_inventory I where I.pool_id = :id and I.id = P.inventory_id "
                                     "and nvl(I.action_pending,0)<>0 order by I.ctrl_num, P.date_created"));
    adsMaster->ParamByName(QStringLiteral("id"))->SetDataType(ParamType::Integer);
    SetColumns({{QStringLiteral("ctrl_num"), QStringLiteral("Stock #")},
                {QStringLiteral("vehicle_desc"), QStringLiteral("Vehicle"), 24},
                {QStringLiteral("vin"), QStringLiteral("VIN"), 18},
                {QStringLiteral("id"), QStringLiteral("Envelope")},
                {QStringLiteral("status_words"), QStringLiteral("Status"), 22},
                {QStringLiteral("first_name"), QStringLiteral("First Name")},
                {QStringLiteral("last_name"), QStringLiteral("Last Name")},
                {QStringLiteral("e_mail"), QStringLiteral("E-Mail"), 24},
                {QStringLiteral("date_sent"), QStringLiteral("Date Sent")},
                {QStringLiteral("error"), QStringLiteral("Error"), 30}});
    Grid->SetEditable(false);
    actDocumentManager = Named("actDocumentManager", new QAction(QStringLiteral("Document Manager"), this));
    actVehicleEdit = Named("actVehicleEdit", new QAction(QStringLiteral("Vehicle Edit..."), this));
    tbEnvelopes->addActions({actDocumentManager, actVehicleEdit, actRefreshGrid});
    // The enabled state is tested again here because a double click on the grid also arrives
    // through this action, whatever the envelope's status.
    connect(actDocumentManager, &QAction::triggered, this, [this] {
        if (actDocumentManager->isEnabled() && OpenDocumentManager)
            OpenDocumentManager(CurrentVehicleId());
    });
    // The vehicle's stock number, description and VIN are part of this list, so it is refreshed
    // after the vehicle was edited.
    connect(actVehicleEdit, &QAction::triggered, this, [this] {
        if (CurrentVehicleId() > 0 && OpenVehicle) {
            OpenVehicle(CurrentVehicleId());
            actRefreshGrid->trigger();
        }
    });
    connect(Grid, &QAbstractItemView::doubleClicked, actDocumentManager, &QAction::trigger);
    // Both functions keep a pointer to the data module, which must therefore outlive the window.
    // Without one they stay empty, and the lambdas above test for that.
    if (dataModule) {
        OpenDocumentManager = [dataModule](qint64 id) { ShowVehicleDocuments(*dataModule, id, 0, 0, 0, QString()); };
        OpenVehicle = [dataModule](qint64 id) { OpenCarEditor(*dataModule, id, 0); };
    }
    ReloadFilters();
    UpdateActions();
}

void TfrmAllAssureSignDocs::AddFilters()
{
    // Each pair is a caption and the exact stored status. The second goes into the condition as it
    // stands, so "AssureSign Expired" selects (STATUS='AssureSign: EXPIRED').
    const std::pair<const char *, const char *> statuses[] = {
        {"Created In Zelto", "CREATED_IN_ZELTO"},         {"Sent To AssureSign", "SENT_TO_ASSURESIGN"},
        {"AssureSign Comleted", "AssureSign: COMPLETED"}, {"AssureSign Expired", "AssureSign: EXPIRED"},
        {"AssureSign Declined", "AssureSign: DECLINED"},  {"AssureSign Cancelled", "AssureSign: CANCELLED"}};
    TfrmEditGrid::AddFilters();
    for (const auto &[caption, status] : statuses)
        AddFilter(QLatin1String(caption), QStringLiteral("(STATUS='%1')").arg(QLatin1String(status)));
}

// Gives the vehicle of the current envelope, or 0 without one, which disables Vehicle Edit.
qint64 TfrmAllAssureSignDocs::CurrentVehicleId() const
{
    return signatureField(adsMaster, "inventory_id").toLongLong();
}

// The document manager is offered for completed envelopes alone, and editing for any row that has
// a vehicle.
void TfrmAllAssureSignDocs::UpdateActions()
{
    actDocumentManager->setEnabled(CurrentStatus() == QLatin1String("AssureSign: COMPLETED"));
    actVehicleEdit->setEnabled(CurrentVehicleId() > 0);
}

void ShowAllSignatureDocuments(TdmMain &dataModule, QWidget *parent)
{
    TfrmAllAssureSignDocs window(parent, &dataModule);
    // This query's :id is a pool, whereas the single vehicle window takes an inventory id.
    window.Execute(dataModule.Session.PoolId);
}

void ShowSignatureDocuments(TdmMain &dataModule, qint64 inventoryId, QWidget *parent)
{
    TfrmAssureSignDocs window(parent, &dataModule);
    // Execute takes an int, so the inventory id has to fit into one.
    window.Execute(int(inventoryId));
}
