/*
 * Builds the editors for the entities of a vendor company: a shared base form with the general
 * fields, the VB login and the entities reported to, and derived forms for the types 1, 2, 3, 5
 * and 7, picked by NewVendorEntityEditor. PrepareData hands connection and key to the side
 * queries, which LoadData then opens; ValidateData and FinishEdit check and complete the record,
 * and AfterFinishEdit drops what belongs to one edit. Overrides call the inherited step at the
 * point their own work needs it. TypeAtShow, taken in LoadData, steers the relation shortcuts and
 * the check on a changed type. Field edits gather in adsMaster, while relations and the VB login
 * are written at once, apart from the record.
 */
#include "parties/vendororgbox.h"

#include "contracts/accounting.h"
#include "parties/feeplanchoices.h"

#include "common/zexception.h"
#include "frame/tabs/seam.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "parties/organizationeditor.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QListWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Parts are trimmed, and a part that is not a whole number in the range of int is dropped without
// notice: "3, x,,7" gives 3 and 7. Order and duplicates are kept, and an empty text gives an empty
// list.
QList<int> numbers(const QString &commaList)
{
    QList<int> result;
    for (const QString &part : commaList.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int value = part.trimmed().toInt(&ok);
        if (ok)
            result << value;
    }
    return result;
}

// The reverse of numbers(), without spaces: 3 and 7 give "3,7". An empty list gives an empty text,
// which TfrmEditVendorOffice::FinishEdit turns into a cleared field.
QString joined(const QList<int> &values)
{
    QStringList parts;
    for (int v : values)
        parts << QString::number(v);
    return parts.join(QLatin1Char(','));
}

// A drop-down of fixed numbers with their captions over an integer field; an empty field shows
// the first item.
QComboBox *valueCombo(QWidget *parent, const char *name, TAstaClientDataSet *dataSet, const QString &field,
                      const QList<std::pair<int, QString>> &items)
{
    auto *combo = Named(name, new QComboBox(parent));
    for (const auto &[value, caption] : items)
        combo->addItem(caption, value);
    auto *link = new TFieldDataLink(combo);
    // findData gives -1 for a value that is not among the items, and max turns that into item 0,
    // so an unlisted value also shows as the first item while the field keeps what it holds until
    // the user picks. Without a field nothing is selected.
    link->Show = [combo](TField *f) { combo->setCurrentIndex(f ? std::max(0, combo->findData(int(f->AsInteger()))) : -1); };
    link->SetEditable = [combo](bool editable) { combo->setEnabled(editable); };
    link->SetDataSource(dataSet, field);
    // activated comes from a choice of the user and not from setCurrentIndex, so showing a record
    // does not write the shown item back to the field.
    QObject::connect(combo, &QComboBox::activated, combo, [combo, link] {
        if (!link->Updating())
            link->Write(combo->currentData());
    });
    return combo;
}

} // namespace

QList<int> ReportToTypes(const QString &canReport)
{
    return numbers(canReport);
}

// Used both to tick the yards when the list is loaded and to read the stored ids again when the
// edit is finished, so both sides read the text the same way.
QList<int> YardIds(const QString &commaList)
{
    return numbers(commaList);
}

// The constructor sets up SQL, rows and signals but opens nothing: the queries get their
// connection in PrepareData and are opened in LoadData.
TfrmEditVendorOrgbox::TfrmEditVendorOrgbox(QWidget *parent, TdmMain *dataModule)
    : TfrmEditOrgbox(parent, dataModule)
    , adsDefaultOffice(Named("adsDefaultOffice", new TAstaClientDataSet(this)))
    , adsRelations(Named("adsRelations", new TAstaClientDataSet(this)))
    , adsVBLogin(Named("adsVBLogin", new TAstaClientDataSet(this)))
{
    setObjectName(QStringLiteral("frmEditVendorOrgbox"));
    setWindowTitle(QStringLiteral("Vendor Unknown Orgbox"));
    WebContentRole = QStringLiteral("VENDOR");
    CardColor = QColor(Qt::red);
    // The left joins keep an entity without a company or type row loadable. can_report comes along
    // from the type and is what actAddParentExecute reads to find the types that may be a parent.
    adsMaster->SetSQL(QStringLiteral("select o.*, c.code num, ot.can_report from pl_orgbox o "
                                     "left join pl_company c on c.id = o.company_id left join pl_orgbox_type ot on ot.id = o.type "
                                     "where o.id = :Key"));
    adsMaster->ParamByName(QStringLiteral("Key"))->SetDataType(ParamType::Integer);
    // Offers the offices (type 1) of the same company that the entity already reports to, without
    // the entity itself. A stored default office whose relation is gone is therefore not in the
    // list, so the combo has no item for it; FinishEdit relies on this to detect it.
    adsDefaultOffice->SetSQL(QStringLiteral(
        "select id,concat_ws(' ',name,address1,city,state,zip) as name from pl_orgbox where company_id in (select "
        "O.company_id from pl_orgbox O where O.id=:id) and id in (select R.parent_orgbox_id from pl_orgbox_relationship R "
        "where R.child_orgbox_id=:id) and id<>:id and type=1 order by upper(name)"));
    // The id column is that of the parent entity, which actDeleteParentExecute needs for its
    // delete. Parents whose type has is_vendor_orgbox null or 0 are left out, so they can be
    // neither seen nor deleted here.
    adsRelations->SetSQL(QStringLiteral(
        "select O.id, OT.name as type_name, O.active, O.name, O.city, O.state, O.zip, OT.can_manage, OT.can_report, "
        "OT.is_vendor_orgbox from pl_orgbox_relationship R join pl_orgbox O on O.id = R.parent_orgbox_id join pl_orgbox_type OT "
        "on OT.id = O.type where R.child_orgbox_id = :id and nvl(OT.is_vendor_orgbox, 0) > 0 "
        "order by OT.is_vendor_orgbox, upper(O.name)"));
    // An entity may have several billing items; the one with the lowest id is taken as its login.
    adsVBLogin->SetSQL(QStringLiteral("select BI.* from vb_billing_item BI where BI.pl_orgbox_id=:orgbox_id order by BI.id limit 1"));
    // Table and key are named for the Post in btnSaveVBLoginClick, which writes the row back.
    adsVBLogin->UpdateTableName = QStringLiteral("VB_BILLING_ITEM");
    adsVBLogin->PrimeFields = {QStringLiteral("ID")};

    // ---- General: the vendor rows under the entity's ----
    TFormRows *rows = GeneralRows();
    AddEditRow("Attn. Name:", "edtAttnName", "attn_name")
        ->setToolTip(QStringLiteral("If this field is not empty it will be displayed on all nvoices and confirmation letter "
                                    "otherwise adjuster name will be displayed..."));
    cmbDefaultOffice = rows->AddField<TDBLookupCombo>(QStringLiteral("Default Office:"), "cmbDefaultOffice", adsMaster,
                                                      QStringLiteral("default_office"));
    KeepRowLabel("cmbDefaultOffice");
    cmbDefaultOffice->SetLookup(adsDefaultOffice, QStringLiteral("id"), QStringLiteral("name"));
    cmbCanSee = rows->Add(QStringLiteral("Can See:"),
                          valueCombo(tshGeneral, "cmbCanSee", adsMaster, QStringLiteral("can_see_everything"),
                                     {{0, QStringLiteral("Your Vehicles Only")},
                                      {1, QStringLiteral("All Vehicles")},
                                      {2, QStringLiteral("All Vehicles in Default Office")},
                                      {3, QStringLiteral("All Vehicles in Your Offices")}}));
    cmbCanSee->setToolTip(QStringLiteral("To see vehicles on Web..."));
    cmbCanRunReports = rows->Add(QStringLiteral("Reports:"),
                                 valueCombo(tshGeneral, "cmbCanRunReports", adsMaster, QStringLiteral("can_run_reports"),
                                            {{0, QStringLiteral("No Reports")}, {9, QStringLiteral("All Reports")}}));
    cmbCanRunReports->setToolTip(QStringLiteral("To run Web reports..."));
    auto *titles = rows->AddField<TDBCheckBox>(QString(), "chkCanApproveTitles", adsMaster, QStringLiteral("can_approve_titles"));
    titles->setText(QStringLiteral("Can Approve Titles"));
    grpVBLogin = Named("grpVBLogin", new QGroupBox(QStringLiteral("VB login (View Mode)"), tshGeneral));
    auto *vbEnabled = Named("chkVBEnabled", new TDBCheckBox(grpVBLogin));
    vbEnabled->setText(QStringLiteral("Enabled"));
    vbEnabled->SetDataSource(adsVBLogin, QStringLiteral("enabled"));
    btnSaveVBLogin = NamedButton(grpVBLogin, "btnSaveVBLogin", QStringLiteral("Save"));
    auto *vb = new QHBoxLayout(grpVBLogin);
    vb->addWidget(vbEnabled);
    vb->addWidget(btnSaveVBLogin);
    rows->Add(QString(), grpVBLogin);
    connect(btnSaveVBLogin, &QPushButton::clicked, this, &TfrmEditVendorOrgbox::btnSaveVBLoginClick);
    // Save is there as soon as the login is; a change enables it again after a save.
    connect(adsVBLogin, &TAstaClientDataSet::fieldChanged, btnSaveVBLogin, [this] { btnSaveVBLogin->setEnabled(true); });
    connect(adsVBLogin, &TAstaClientDataSet::afterPost, btnSaveVBLogin, [this] { btnSaveVBLogin->setEnabled(false); });

    // ---- Reports To ----
    tshReportsTo = Named("tshReportsTo", new QWidget(pgTabs));
    pgTabs->addTab(tshReportsTo, QStringLiteral("Reports To"));
    gridRelations = Named("gridRelations", new TDBGrid(tshReportsTo));
    gridRelations->SetDataSet(adsRelations);
    gridRelations->ShowColumns({{QStringLiteral("type_name"), QStringLiteral("Type")},
                                {QStringLiteral("active"), QStringLiteral("Active")},
                                {QStringLiteral("name"), QStringLiteral("Name")},
                                {QStringLiteral("city"), QStringLiteral("City")},
                                {QStringLiteral("state"), QStringLiteral("State")},
                                {QStringLiteral("zip"), QStringLiteral("ZIP")}});
    auto *tools = new QToolBar(tshReportsTo);
    actAddParent = Named("actAddParent", tools->addAction(QStringLiteral("Add Relation")));
    actDeleteParent = Named("actDeleteParent", tools->addAction(QStringLiteral("Delete Relation")));
    // The two shortcuts get no toolbar button and are reached through the grid's popup. Delete
    // Relation is the other way round: it is on the toolbar and not in the popup.
    actAddAllOfficesAsParent = Named("actAddAllOfficesAsParent", new QAction(QStringLiteral("Add Reports To All Offices"), this));
    actAddManagesAllAdjusters = Named("actAddManagesAllAdjusters", new QAction(QStringLiteral("Add Manages All Adjusters"), this));
    // The grid's popup adds a relation or the shortcuts over the whole company.
    gridRelations->setContextMenuPolicy(Qt::ActionsContextMenu);
    gridRelations->addActions({actAddParent, actAddAllOfficesAsParent, actAddManagesAllAdjusters});
    auto *relations = new QVBoxLayout(tshReportsTo);
    relations->addWidget(tools);
    relations->addWidget(gridRelations, 1);
    connect(actAddParent, &QAction::triggered, this, &TfrmEditVendorOrgbox::actAddParentExecute);
    connect(actDeleteParent, &QAction::triggered, this, &TfrmEditVendorOrgbox::actDeleteParentExecute);
    connect(actAddAllOfficesAsParent, &QAction::triggered, this, &TfrmEditVendorOrgbox::actAddAllOfficesAsParentExecute);
    connect(actAddManagesAllAdjusters, &QAction::triggered, this, &TfrmEditVendorOrgbox::actAddManagesAllAdjustersExecute);
    // Each reopening of the relations refreshes the actions through this signal. TypeAtShow must
    // therefore be set before the relations are opened, as LoadData does.
    connect(adsRelations, &TAstaClientDataSet::afterOpen, this, &TfrmEditVendorOrgbox::UpdateRelationActions);

    // The Company menu opens the vendor company editor.
    EditCompany = [this](qint64 companyId, bool insert) {
        // The company editor gets the domain of this form, so both work in the same one. A new
        // company has no id yet, so an empty key is passed for an insert and companyId is ignored.
        TfrmEditVendorOrganization company(this, DataModule());
        company.DomainId = DomainId;
        return company.Execute(insert ? QVariant() : QVariant(companyId), insert);
    };
}

// Called by the constructors of the region, representative, manager and regional manager editors.
// The names are those given to the controls when their rows were added, so a renamed control must
// be renamed here too.
void TfrmEditVendorOrgbox::HidePayeeAndTitleFields()
{
    for (const char *name : {"edtCompanyName", "edtInventoryNum", "edtNameForTitle", "cmbDefaultOffice", "edtNicbCode", "edtAttnName"})
        HideField(name);
}

// The inherited defaults come first, so that a preset office has the last word. A preset of 0 or
// less means none was given, and AfterFinishEdit sets it back to 0 so it does not reach the next
// new record.
void TfrmEditVendorOrgbox::SetNewRecordDefaults()
{
    TfrmEditOrgbox::SetNewRecordDefaults();
    if (PresetDefaultOffice > 0)
        adsMaster->FieldByName(QStringLiteral("default_office"))->SetValue(PresetDefaultOffice);
}

void TfrmEditVendorOrgbox::PrepareData()
{
    // A domain set by the caller is kept; 0 means none was given and the session's vendor domain
    // is taken. This is done ahead of the inherited step, so that the domain is already known
    // while that step runs.
    if (DomainId == 0 && DataModule())
        DomainId = DataModule()->Session.VendorDomainId;
    TfrmEditOrgbox::PrepareData();
    // The side queries share the master's connection, read after the inherited PrepareData has
    // run.
    for (TAstaClientDataSet *dataSet : {adsDefaultOffice, adsRelations, adsVBLogin})
        dataSet->SetConnection(adsMaster->Connection());
    // adsVBLogin is not in this loop because its parameter is called orgbox_id; LoadData sets it
    // inside its try block.
    for (TAstaClientDataSet *dataSet : {adsDefaultOffice, adsRelations})
        dataSet->ParamByName(QStringLiteral("id"))->SetValue(Key);
}

void TfrmEditVendorOrgbox::LoadData()
{
    // The lookup rows are read before the master record, so that the name of the stored default
    // office can be found when the record is shown. Closing first makes a second load run the
    // query again with the current key.
    adsDefaultOffice->Close();
    adsDefaultOffice->Open();
    TfrmEditOrgbox::LoadData();
    // Keeps the type as loaded, whatever is picked in the drop-down afterwards. It has to be set
    // before reopenRelations, whose afterOpen enables the shortcuts by it.
    TypeAtShow = adsMaster->FieldByName(QStringLiteral("type"))->AsInteger();
    reopenRelations();
    // The login group works only when the entity has a virtual-bidding login.
    grpVBLogin->setEnabled(false);
    btnSaveVBLogin->setEnabled(false);
    // A failure to read the login must not keep the entity from being edited, so the exception
    // ends here and the rest of the form stays usable.
    try {
        adsVBLogin->ParamByName(QStringLiteral("orgbox_id"))->SetValue(Key);
        adsVBLogin->Close();
        adsVBLogin->Open();
        const bool login = !adsVBLogin->IsEmpty();
        grpVBLogin->setEnabled(login);
        btnSaveVBLogin->setEnabled(login);
    } catch (const ZException &) {
        // Left disabled.
    }
}

// Relations are inserted and deleted by separate statements that the open dataset knows nothing
// of, so the query has to run again to show them.
void TfrmEditVendorOrgbox::reopenRelations()
{
    adsRelations->Close();
    adsRelations->Open();
}

// Posts the login row alone, so cancelling the editor later does not take the change back. The
// button is enabled right after loading, before anything was changed; a click then finds the
// dataset not in edit state and does nothing.
void TfrmEditVendorOrgbox::btnSaveVBLoginClick()
{
    if (adsVBLogin->state() != TDataSet::dsEdit)
        return;
    try {
        adsVBLogin->Post();
    } catch (const ZException &e) {
        Interaction().Error(this, windowTitle(), e.message());
    }
}

// Works by the type as loaded, not the one in the drop-down: a representative (3) may report to
// the offices, an office (1) may manage the representatives. With any other type both shortcuts
// stay disabled.
void TfrmEditVendorOrgbox::UpdateRelationActions()
{
    actDeleteParent->setEnabled(adsRelations->Active() && !adsRelations->IsEmpty());
    actAddAllOfficesAsParent->setEnabled(TypeAtShow == 3);
    actAddManagesAllAdjusters->setEnabled(TypeAtShow == 1);
}

// When the inherited check fails, the method returns at once and the vehicle count is not asked of
// the server.
bool TfrmEditVendorOrgbox::ValidateData()
{
    if (!TfrmEditOrgbox::ValidateData())
        return false;
    bool valid = true;
    const int type = adsMaster->FieldByName(QStringLiteral("type"))->AsInteger();
    // Runs for an existing entity that was an office (1) or a representative (3) and now has
    // another type. A change from 1 to 2 is checked, one from 2 to 1 is not, and a new entity has
    // no earlier type to protect.
    if (!InsertMode && type != TypeAtShow && (TypeAtShow == 1 || TypeAtShow == 3) && DataModule()) {
        // Vehicles are filed under offices and assigned to representatives: those keep their type.
        // The vehicles of every pool of the domain count, which only the server sees.
        ParamList params;
        params.add(QStringLiteral("id"), EntityId());
        const QString count =
            DataModule()->GetSQLValue(QStringLiteral("select pl_orgbox_vehicle_count(:id) as orgbox_count"), params);
        // The count is compared as text, and anything other than "0" refuses the change: "12"
        // does, and so does an empty answer.
        if (count != QStringLiteral("0")) {
            AddValidationMessage(QStringLiteral("You cannot change the type of this Entity as there is/are %1 vehicles for this "
                                                "Entity in Auction Inventory!!!")
                                     .arg(count));
            cmbType->setFocus();
            valid = false;
        }
    }
    return valid;
}

void TfrmEditVendorOrgbox::FinishEdit(int modalResult)
{
    // A default office the entity no longer reports to is shown as none, and stored as none.
    if (modalResult != ModalResult::Cancel && cmbDefaultOffice->isVisible() && cmbDefaultOffice->currentIndex() < 0
        && adsMaster->Active() && !adsMaster->FieldByName(QStringLiteral("default_office"))->IsNull()) {
        // A field can be changed only while the record is being edited, so a browsing dataset is
        // first put into edit state; one already in edit or insert is left as it is.
        if (adsMaster->state() == TDataSet::dsBrowse)
            adsMaster->Edit();
        adsMaster->FieldByName(QStringLiteral("default_office"))->Clear();
    }
    // The inherited step comes last, so that it finds the cleared default office in the record.
    TfrmEditOrgbox::FinishEdit(modalResult);
}

// Ends what belongs to a single edit, so that the same form can be run again for another entity
// without the relations, login or preset office of this one.
void TfrmEditVendorOrgbox::AfterFinishEdit()
{
    TfrmEditOrgbox::AfterFinishEdit();
    adsRelations->Close();
    adsVBLogin->Close();
    PresetDefaultOffice = 0;
}

// Adds one parent chosen by the user. The relation is stored as soon as it is picked, whatever
// becomes of the edit of the record itself.
void TfrmEditVendorOrgbox::actAddParentExecute()
{
    const qint64 id = EntityId();
    // can_report was joined in when the record was read, so it belongs to the type stored then;
    // picking another type in the drop-down does not change the list.
    const QList<int> types = ReportToTypes(adsMaster->FieldByName(QStringLiteral("can_report"))->AsString());
    if (types.isEmpty()) {
        Interaction().Inform(this, windowTitle(), QStringLiteral("An entity of this type reports to no other entity."));
        return;
    }
    // Candidates are entities of the same company with an allowed type, without the entity itself
    // and its present parents, so a relation is not offered twice. The first arg fills each %1 and
    // the second fills %2: entity 12 with types 1 and 2 gives "O.id<>12" and "O.type in (1,2)".
    const QString sql =
        QStringLiteral("select O.id,concat(OT.name,': ',O.name,', ',concat_ws(' ',O.address1,O.city,O.state,O.zip)) as name from "
                       "pl_orgbox O, pl_orgbox_type OT where O.id<>%1 and OT.id=O.type and O.type in (%2) and O.id not in (select "
                       "ORS.parent_orgbox_id from pl_orgbox_relationship ORS where ORS.child_orgbox_id=%1) and O.id in (select T.id "
                       "from pl_orgbox T where T.company_id = (select T.company_id from pl_orgbox T where T.id=%1)) order by "
                       "OT.is_vendor_orgbox,upper(O.name)")
            .arg(id)
            .arg(joined(types));
    // SelectId may be unset, which counts as no choice. An answer of 0 or less ends the action
    // without a change.
    const int parent = SelectId ? SelectId(QStringLiteral("Select Parent Entity"), sql) : 0;
    if (parent <= 0)
        return;
    const QString link =
        QStringLiteral("Insert into PL_ORGBOX_RELATIONSHIP (PARENT_ORGBOX_ID,CHILD_ORGBOX_ID) values (%1,%2)").arg(parent).arg(id);
    // The grid is read again only when the statement ran, so after a failure it keeps its rows.
    if (RunStatement(DataModule(), link, this))
        reopenRelations();
}

// Removes the relation to the parent in the current grid row; the parent entity itself stays. An
// empty or closed grid returns before the question is asked.
void TfrmEditVendorOrgbox::actDeleteParentExecute()
{
    if (!adsRelations->Active() || adsRelations->IsEmpty() ||
        !Interaction().AskYesNo(this, windowTitle(), QStringLiteral("Are you sure you want to DELETE this Parent?")))
        return;
    // Read before the statement runs, while the row to be deleted is still the current one.
    const qint64 parent = adsRelations->FieldByName(QStringLiteral("id"))->AsInteger();
    const QString sql =
        QStringLiteral("delete from PL_ORGBOX_RELATIONSHIP where child_orgbox_id=%1 and parent_orgbox_id=%2 ").arg(EntityId()).arg(parent);
    if (RunStatement(DataModule(), sql, this))
        reopenRelations();
}

// Makes the entity a child of the offices (type 1) of its company. Itself and offices it is
// already linked to are skipped, so running it twice adds nothing. With entity 12, offices 3, 4
// and 5 and an existing link to 4, it inserts the pairs (3,12) and (5,12), parent first.
QString TfrmEditVendorOrgbox::ReportsToAllOfficesSql(qint64 id)
{
    return QStringLiteral("insert into pl_orgbox_relationship (parent_orgbox_id,child_orgbox_id) select O.id,%1 from pl_orgbox O "
                          "where O.id<>%1 and O.type=1 and O.id in (select T.id from pl_orgbox T where T.company_id = (select "
                          "TT.company_id from pl_orgbox TT where TT.id=%1)) and O.id not in (select T.parent_orgbox_id from "
                          "pl_orgbox_relationship T where T.child_orgbox_id=%1)")
        .arg(id);
}

// The mirror of ReportsToAllOfficesSql: here the entity is the parent and the representatives
// (type 3) of its company are the children. With office 3, representatives 12 and 13 and an
// existing link to 13, it inserts just (3,12).
QString TfrmEditVendorOrgbox::ManagesAllRepresentativesSql(qint64 id)
{
    return QStringLiteral("insert into pl_orgbox_relationship (parent_orgbox_id,child_orgbox_id) select %1,O.id from pl_orgbox O "
                          "where O.id<>%1 and O.type=3 and O.id in (select T.id from pl_orgbox T where T.company_id = (select "
                          "TT.company_id from pl_orgbox TT where TT.id=%1)) and O.id not in (select T.child_orgbox_id from "
                          "pl_orgbox_relationship T where T.parent_orgbox_id=%1)")
        .arg(id);
}

// The type is tested again before the question, so the slot holds to the rule even when it is
// called without the action being enabled.
void TfrmEditVendorOrgbox::actAddAllOfficesAsParentExecute()
{
    if (TypeAtShow != 3 ||
        !Interaction().AskYesNo(this, windowTitle(),
                                QStringLiteral("Are you sure you want to ADD Relations Reports To All Offices?")))
        return;
    if (RunStatement(DataModule(), ReportsToAllOfficesSql(EntityId()), this))
        reopenRelations();
}

void TfrmEditVendorOrgbox::actAddManagesAllAdjustersExecute()
{
    if (TypeAtShow != 1 ||
        !Interaction().AskYesNo(this, windowTitle(),
                                QStringLiteral("Are you sure you want to ADD Relations Manages All Adjusters?")))
        return;
    // The new rows have this entity as parent, while the grid lists the entities it reports to, so
    // there is nothing to read again.
    RunStatement(DataModule(), ManagesAllRepresentativesSql(EntityId()), this);
}

// ---- The type editors ------------------------------------------------------------------------

TfrmEditVendorOffice::TfrmEditVendorOffice(QWidget *parent, TdmMain *dataModule)
    : TfrmEditVendorOrgbox(parent, dataModule)
{
    setObjectName(QStringLiteral("frmEditVendorOffice"));
    setWindowTitle(QStringLiteral("Edit Vendor Office"));
    HideField("cmbDefaultOffice");
    // The office's own fee plans: one forced on its new items, and its defaults.
    tshVFPSettings = Named("tshVFPSettings", new QWidget(pgTabs));
    pgTabs->addTab(tshVFPSettings, QStringLiteral("VFP Settings"));
    auto *plans = new TFormRows(tshVFPSettings);
    VfpChoices = new TVendorPlanChoices(adsMaster, QStringLiteral("company_id"), [this] { return DataModule(); }, this);
    VfpChoices->LimitToOffice(QStringLiteral("id"));
    VfpChoices->AddPicker(plans, QStringLiteral("Forced VFP:"), "cmbVFP", QStringLiteral("vfp_id"), TVendorPlanChoices::Kind::Any,
                          QStringLiteral("Please be CAREFUL: When set, items newly assigned to this office will be forsed into this VFP..."),
                          QStringLiteral("FORCED VFP"));
    VfpChoices->AddPicker(plans, QStringLiteral("Default Vehicle Items VFP:"), "cmbDefaultVFP", QStringLiteral("default_vfp_id"),
                          TVendorPlanChoices::Kind::Vehicle);
    VfpChoices->AddPicker(plans, QStringLiteral("Default Non-Vehicle Items VFP:"), "cmbDefaultNonVFP", QStringLiteral("non_vehicle_vfp_id"),
                          TVendorPlanChoices::Kind::NonVehicle);
    // The three pickers take the rows 0 to 2; the empty row 3 takes the spare height and keeps
    // them at the top of the page.
    plans->setRowStretch(3, 1);
    tshVFPSettings->setLayout(plans);
    tshAllowedYards = Named("tshAllowedYards", new QWidget(pgTabs));
    pgTabs->addTab(tshAllowedYards, QStringLiteral("Allowed Yards"));
    lstAllowedYards = Named("lstAllowedYards", new QListWidget(tshAllowedYards));
    (new QVBoxLayout(tshAllowedYards))->addWidget(lstAllowedYards);
    // The yards are read when the tab is turned to. An edit that does not visit the tab costs no
    // query, and FinishEdit then leaves the stored yards alone.
    connect(pgTabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (pgTabs->widget(index) == tshAllowedYards)
            LoadAllowedYards();
    });
    // The office's own A/R charges beside the comments of the bottom bar.
    actOfficeARCharges = Named("actOfficeARCharges", new QAction(QStringLiteral("Office A/R Charges"), this));
    btnOfficeARCharges = NamedButton(pnlBottom, "btnOfficeARCharges", actOfficeARCharges->text());
    // The button is placed by hand, 8 pixels past the hinted width of the comments button: with
    // that one at x 10 and a hint of 90, this one starts at 108.
    btnOfficeARCharges->move(btnOrgboxComments->x() + btnOrgboxComments->sizeHint().width() + 8, btnOrgboxComments->y());
    btnOfficeARCharges->resize(btnOfficeARCharges->sizeHint());
    // A QPushButton does not follow a QAction by itself, so the click is passed on to the action
    // here and the enabled state is copied back by the changed signal below.
    connect(btnOfficeARCharges, &QPushButton::clicked, actOfficeARCharges, &QAction::trigger);
    connect(actOfficeARCharges, &QAction::triggered, this, &TfrmEditVendorOffice::actOfficeARChargesExecute);
    connect(actOfficeARCharges, &QAction::changed, btnOfficeARCharges, [this] { btnOfficeARCharges->setEnabled(actOfficeARCharges->isEnabled()); });
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmEditVendorOffice::actOfficeARChargesUpdate);
    // Has to come after the connections: no record is open yet, so the action becomes disabled,
    // and the button learns of it through changed.
    actOfficeARChargesUpdate();
}

// The charges are kept under the office's id, so the action needs an open, filled record with an
// id above 0.
void TfrmEditVendorOffice::actOfficeARChargesUpdate()
{
    actOfficeARCharges->setEnabled(adsMaster->Active() && !adsMaster->IsEmpty() && EntityId() > 0);
}

// The state is worked out again first, because the record may have changed since the action was
// last enabled. An office without a company opens nothing.
void TfrmEditVendorOffice::actOfficeARChargesExecute()
{
    actOfficeARChargesUpdate();
    if (!actOfficeARCharges->isEnabled())
        return;
    const qint64 company = adsMaster->FieldByName(QStringLiteral("company_id"))->AsInteger();
    if (company > 0 && DataModule())
        TSeam<TAccountingContract>::Get().CompanyAccount({*DataModule(), this}, TAccountingContract::VendorCharges, company,
                                                         EntityId(), 0);
}

void TfrmEditVendorOffice::LoadData()
{
    TfrmEditVendorOrgbox::LoadData();
    actOfficeARChargesUpdate();
}

// YardsLoadedFor holds the id of the office whose yards are in the list. Coming back to the tab in
// the same edit returns early, which keeps ticks the user has changed but not yet stored.
void TfrmEditVendorOffice::LoadAllowedYards()
{
    if (!DataModule() || !adsMaster->Active() || adsMaster->IsEmpty() || YardsLoadedFor == EntityId())
        return;
    lstAllowedYards->clear();
    TAstaClientDataSet yards(nullptr, adsMaster->Connection());
    yards.SetSQL(QStringLiteral("select id, short_name, name from pl_location where pool_id = :pool_id order by short_name"));
    yards.ParamByName(QStringLiteral("pool_id"))->SetValue(DataModule()->Session.PoolId);
    yards.Open();
    // With "2,5" stored and the yards 2 and 3 in this pool, 2 is ticked and 3 is not; 5 gets no
    // row here and is brought back in FinishEdit.
    const QList<int> allowed = YardIds(adsMaster->FieldByName(QStringLiteral("allowed_yard_ids"))->AsString());
    for (yards.First(); !yards.Eof(); yards.Next()) {
        const int id = int(yards.FieldByName(QStringLiteral("id"))->AsInteger());
        auto *item = new QListWidgetItem(QStringLiteral("[%1] %2 (%3)")
                                             .arg(yards.FieldByName(QStringLiteral("short_name"))->AsString(),
                                                  yards.FieldByName(QStringLiteral("name"))->AsString())
                                             .arg(id),
                                         lstAllowedYards);
        // The id travels with the item, so FinishEdit does not have to take it out of the caption.
        item->setData(Qt::UserRole, id);
        item->setCheckState(allowed.contains(id) ? Qt::Checked : Qt::Unchecked);
    }
    // Set last: if the query throws, the list does not count as loaded, and FinishEdit will not
    // take a half-filled list for the user's choice.
    YardsLoadedFor = EntityId();
}

// Both checks run even when the first fails, so the user gets the messages on the plans together
// with the others. Writing valid first in the return would skip ValidatePlans.
bool TfrmEditVendorOffice::ValidateData()
{
    const bool valid = TfrmEditVendorOrgbox::ValidateData();
    return VfpChoices->ValidatePlans(*this) && valid;
}

void TfrmEditVendorOffice::FinishEdit(int modalResult)
{
    // Only a list loaded for this office in this edit speaks for its yards.
    if (modalResult != ModalResult::Cancel && YardsLoadedFor == EntityId() && adsMaster->Active() && !adsMaster->IsEmpty()) {
        QList<int> checked;
        QList<int> listed;
        for (int i = 0; i < lstAllowedYards->count(); ++i) {
            const int id = lstAllowedYards->item(i)->data(Qt::UserRole).toInt();
            listed << id;
            if (lstAllowedYards->item(i)->checkState() == Qt::Checked)
                checked << id;
        }
        // With "2,5" stored, the yards 2 and 3 listed, 2 unticked and 3 ticked, checked starts as
        // 3, the unlisted 5 is added, and "3,5" is stored.
        TField *yards = adsMaster->FieldByName(QStringLiteral("allowed_yard_ids"));
        // The office is shared by the pools of the domain and the list shows this pool's yards
        // only: the other pools' yards stay allowed as they were.
        for (int id : YardIds(yards->AsString()))
            if (!listed.contains(id) && !checked.contains(id))
                checked << id;
        // The new value is compared as text, so an unchanged list does not put the record into
        // edit. The order counts: ids stored in another order than the list shows them are written
        // again.
        const QString value = joined(checked);
        if (yards->AsString() != value) {
            if (adsMaster->state() == TDataSet::dsBrowse)
                adsMaster->Edit();
            // No yard at all is stored as null, not as an empty text.
            if (value.isEmpty())
                yards->Clear();
            else
                yards->SetValue(value);
        }
    }
    // The yards must be in the record before the inherited step runs, so it is called last.
    TfrmEditVendorOrgbox::FinishEdit(modalResult);
}

void TfrmEditVendorOffice::AfterFinishEdit()
{
    TfrmEditVendorOrgbox::AfterFinishEdit();
    // Without this, opening the same office again would find its id here and skip the reading,
    // leaving the list emptied below.
    YardsLoadedFor = 0;
    lstAllowedYards->clear();
}

TfrmEditVendorRegion::TfrmEditVendorRegion(QWidget *parent, TdmMain *dataModule)
    : TfrmEditVendorOrgbox(parent, dataModule)
{
    setObjectName(QStringLiteral("frmEditVendorRegion"));
    setWindowTitle(QStringLiteral("Edit Vendor Region"));
    HidePayeeAndTitleFields();
}

TfrmEditVendorAdjuster::TfrmEditVendorAdjuster(QWidget *parent, TdmMain *dataModule)
    : TfrmEditVendorOrgbox(parent, dataModule)
{
    setObjectName(QStringLiteral("frmEditVendorAdjuster"));
    setWindowTitle(QStringLiteral("Edit Vendor Representative"));
    // The order matters: this hides the default office together with the others, and ShowField
    // brings it back.
    HidePayeeAndTitleFields();
    // A representative keeps its default office.
    ShowField("cmbDefaultOffice");
    edtInterchangeId = AddEditRow("Electronic Assignment Code:", "edtInterchangeId", "interchange_id");
    edtInterchangeId->setToolTip(QStringLiteral("The code of the representative at the electronic assignment exchange"));
}

// Locks a representative whose interchange_id contains the fixed marker, in upper or lower case,
// unless the user is privileged. A record without that column, or a form without a data module, is
// not locked.
void TfrmEditVendorAdjuster::LoadData()
{
    TfrmEditVendorOrgbox::LoadData();
    const bool technical = adsMaster->FindField(QStringLiteral("interchange_id"))
                        && adsMaster->FieldByName(QStringLiteral("interchange_id"))->AsString().toUpper().contains(QStringLiteral("_MITCHELL"));
    const bool locked = technical && DataModule() && !DataModule()->IsPrivilegedUser();
    if (locked) {
        Interaction().Inform(this, windowTitle(),
                             QStringLiteral("You cannot edit this technical Representative. It supports electronic data transmission."));
        pgTabs->setCurrentIndex(0);
    }
    // Sets the pages both ways, so that a form used again after a locked record is enabled for the
    // next one. The pages are disabled one by one, which leaves the tabs themselves free to be
    // turned.
    for (int i = 0; i < pgTabs->count(); ++i)
        pgTabs->widget(i)->setEnabled(!locked);
    // The picker of the intake edits the record only.
    for (QWidget *page : {tshLoginInfo, tshPhotoCard, tshReportsTo})
        pgTabs->setTabVisible(pgTabs->indexOf(page), !SimpleMode);
    // Needs its own line because simple mode leaves the General page enabled, and the default
    // office must still not be changed there.
    cmbDefaultOffice->setEnabled(!SimpleMode && !locked);
    if (SimpleMode) {
        pgTabs->setCurrentIndex(0);
        edtName->setFocus();
    }
}

// SimpleMode holds for one edit; whoever wants it again has to set it before the next.
void TfrmEditVendorAdjuster::AfterFinishEdit()
{
    TfrmEditVendorOrgbox::AfterFinishEdit();
    SimpleMode = false;
}

TfrmEditVendorManager::TfrmEditVendorManager(QWidget *parent, TdmMain *dataModule)
    : TfrmEditVendorOrgbox(parent, dataModule)
{
    setObjectName(QStringLiteral("frmEditVendorManager"));
    setWindowTitle(QStringLiteral("Edit Vendor Manager"));
    HidePayeeAndTitleFields();
}

TfrmEditVendorRegionalManager::TfrmEditVendorRegionalManager(QWidget *parent, TdmMain *dataModule)
    : TfrmEditVendorOrgbox(parent, dataModule)
{
    setObjectName(QStringLiteral("frmEditVendorRegionalManager"));
    setWindowTitle(QStringLiteral("Edit Vendor Regional Manager"));
    HidePayeeAndTitleFields();
}

// Types without an editor of their own, such as 4 or 6, get the base form. The caller owns the
// result and must let it go before the parent widget is destroyed, since a Qt parent deletes the
// children it still has.
std::unique_ptr<TfrmEditVendorOrgbox> NewVendorEntityEditor(int type, QWidget *parent, TdmMain *dataModule)
{
    switch (type) {
    case 1: return std::make_unique<TfrmEditVendorOffice>(parent, dataModule);
    case 2: return std::make_unique<TfrmEditVendorRegion>(parent, dataModule);
    case 3: return std::make_unique<TfrmEditVendorAdjuster>(parent, dataModule);
    case 5: return std::make_unique<TfrmEditVendorManager>(parent, dataModule);
    case 7: return std::make_unique<TfrmEditVendorRegionalManager>(parent, dataModule);
    default: return std::make_unique<TfrmEditVendorOrgbox>(parent, dataModule);
    }
}
