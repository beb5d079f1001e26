/*
 * Extends the vendor company editor with a structure tab that lists the company's offices,
 * representatives, managers and other entities, and their relations. One grid and data set serve
 * the entity tabs: the tab's tag becomes the type parameter and the list is reopened on each
 * change. Data set signals lead to UpdateStructureActions, which decides what may be done with the
 * current row. Entity editors are created on first use, kept, and primed again before each run.
 * Combining works through CombineKeepId and CombineRemoveId, which the button, its repeat and
 * dragging fill in, hand to CombineOrgboxes and then clear.
 */
#include "parties/vendoreditor.h"

#include "contracts/accounting.h"
#include "parties/gridsearchbox.h"

#include "common/zexception.h"
#include "frame/connection/modalresult.h"
#include "printing/dialogs/gridprint.h"
#include "frame/tabs/seam.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "parties/orgboxhistory.h"
#include "parties/vendororgbox.h"
#include "printing/dialogs/selectdialogs.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QCheckBox>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Shared by the list and by the re-reading of a single row in actRefreshOrgboxExecute. That
// refresh copies values by position, so both queries must yield the same columns in the same
// order.
const QString kOrgboxColumns = QStringLiteral(
    "select O.*, (select D.name from pl_orgbox D where D.id=O.default_office) as default_office_name, (select LI.login_name "
    "from pl_login_info LI where LI.id=O.login_info_id) as login_name from pl_orgbox O");

// The grid columns of each structure tab.
QList<std::pair<QString, QString>> entityColumns(int tag)
{
    QList<std::pair<QString, QString>> columns{{QStringLiteral("name"), QStringLiteral("Name")},
                                               {QStringLiteral("active"), QStringLiteral("Active")},
                                               {QStringLiteral("login_name"), QStringLiteral("Login Name")},
                                               {QStringLiteral("city"), QStringLiteral("City")},
                                               {QStringLiteral("state"), QStringLiteral("State")},
                                               {QStringLiteral("zip"), QStringLiteral("ZIP")}};
    // Representatives show their default office where the other tabs show notes. Starting from six
    // common columns, tag 3 ends with 12 (one, then three contact and two address columns), tag 5
    // with 10 and tag 1 with 7.
    if (tag == 3) {
        columns << std::pair{QStringLiteral("default_office_name"), QStringLiteral("Default Office")};
    } else {
        columns << std::pair{QStringLiteral("notes"), QStringLiteral("Notes")};
    }
    if (tag == 3 || tag == 5 || tag == 7)
        columns << std::pair{QStringLiteral("phone"), QStringLiteral("Phone #")} << std::pair{QStringLiteral("fax"), QStringLiteral("FAX #")}
                << std::pair{QStringLiteral("email"), QStringLiteral("E-Mail")};
    if (tag == 3)
        columns << std::pair{QStringLiteral("address1"), QStringLiteral("Address 1")}
                << std::pair{QStringLiteral("address2"), QStringLiteral("Address 2")};
    return columns;
}

} // namespace

TfrmEditVendor::TfrmEditVendor(QWidget *parent, TdmMain *dataModule)
    : TfrmEditVendorOrganization(parent, dataModule)
    , adsOrgbox(Named("adsOrgbox", new TAstaClientDataSet(this)))
    , adsRelations(Named("adsRelations", new TAstaClientDataSet(this)))
{
    setObjectName(QStringLiteral("frmEditVendor"));
    setWindowTitle(QStringLiteral("Edit Vendor (Vendor Company)"));
    resize(900, 680);
    // The decode files type 4 under 0, so such entities appear on the Others tab: type 4 gives 0
    // and matches tag 0, while type 3 stays 3 and matches only the Representatives tab.
    adsOrgbox->SetSQL(kOrgboxColumns + QStringLiteral(" where company_id=:company_id and decode(nvl(type,0),4,0,type)=:type "
                                                      "order by upper(name)"));
    // Both counts take in only links whose other end belongs to the same company. A representative
    // linked under two offices and one manager of the company shows 3 under "Reports to". The join
    // keeps out entities whose type is not marked as a vendor one.
    adsRelations->SetSQL(QStringLiteral(
        "select O.id, O.type, OT.name as type_name, O.active, O.name, OT.can_manage, OT.can_report, OT.is_vendor_orgbox, "
        "(select LI.login_name from pl_login_info LI where LI.id=O.login_info_id) as login_name, "
        "(select count(*) from pl_orgbox_relationship R join pl_orgbox P on P.id=R.parent_orgbox_id "
        "where R.child_orgbox_id=O.id and P.company_id=O.company_id) as report_to_count, "
        "(select count(*) from pl_orgbox_relationship R join pl_orgbox C on C.id=R.child_orgbox_id "
        "where R.parent_orgbox_id=O.id and C.company_id=O.company_id) as manages_count, "
        "(select D.name from pl_orgbox D where D.id=O.default_office) as default_office_name "
        "from pl_orgbox O join pl_orgbox_type OT on OT.id=O.type where O.company_id=:company_id and nvl(OT.is_vendor_orgbox,0)>0 "
        "order by O.company_id, OT.is_vendor_orgbox, upper(O.name)"));

    tshStructure = Named("tshStructure", new QWidget(pgTabs));
    pgTabs->addTab(tshStructure, QStringLiteral("Vendor Company Structure"));
    PageControl1 = Named("PageControl1", new QTabBar(tshStructure));
    // Each tab carries its tag as data, and for the entity tabs the tag is the stored type used in
    // the query. The tabs can therefore be reordered freely: Regions stands fourth but has tag 2.
    // RelationshipTag stands for no type and selects the other grid.
    for (const auto &[caption, tag] : {std::pair{"Offices", 1}, std::pair{"Representatives", 3}, std::pair{"Managers", 5},
                                       std::pair{"Regions", 2}, std::pair{"Regional Managers", 7}, std::pair{"Others", 0},
                                       std::pair{"Relationship", RelationshipTag}}) {
        const int index = PageControl1->addTab(QLatin1String(caption));
        PageControl1->setTabData(index, tag);
    }
    gridOrgbox = Named("gridOffices", new TDBGrid(tshStructure));
    gridOrgbox->SetDataSet(adsOrgbox);
    gridOrgbox->SetCheckBoxFields({QStringLiteral("active")});
    gridRelations = Named("gridRelations", new TDBGrid(tshStructure));
    gridRelations->SetDataSet(adsRelations);
    gridRelations->SetCheckBoxFields({QStringLiteral("active")});
    gridRelations->ShowColumns({{QStringLiteral("type_name"), QStringLiteral("Type")},
                                {QStringLiteral("active"), QStringLiteral("Active")},
                                {QStringLiteral("name"), QStringLiteral("Name")},
                                {QStringLiteral("login_name"), QStringLiteral("Login Name")},
                                {QStringLiteral("report_to_count"), QStringLiteral("Reports to")},
                                {QStringLiteral("manages_count"), QStringLiteral("Manages")}});
    // Only one of the two grids is shown at a time; PageControl1Change picks it, and the search
    // box follows whichever is current.
    stkStructure = Named("stkStructure", new QStackedWidget(tshStructure));
    stkStructure->addWidget(gridOrgbox);
    stkStructure->addWidget(gridRelations);
    StatusBar1 = Named("StatusBar1", new QStatusBar(tshStructure));
    StatusBar1->setSizeGripEnabled(false);

    // The entity tools in three rows, so that every one of them shows at the editor's width.
    auto *tools = Named("pnlOrgboxTools", new QWidget(tshStructure));
    auto *toolRows = new QVBoxLayout(tools);
    toolRows->setContentsMargins(0, 0, 0, 0);
    toolRows->setSpacing(0);
    const auto toolRow = [tools, toolRows](const char *name) {
        auto *row = Named(name, new QToolBar(tools));
        toolRows->addWidget(row);
        return row;
    };
    const auto action = [&](QAction *&target, const char *name, const QString &caption, void (TfrmEditVendor::*run)(),
                            const QString &hint = QString()) {
        // Each action is a child of the editor and is stored in the member passed by reference.
        // Without a hint the caption serves as tooltip, and without a member function the action
        // is left for the caller to connect.
        target = Named(name, new QAction(caption, this));
        target->setToolTip(hint.isEmpty() ? caption : hint);
        if (run)
            connect(target, &QAction::triggered, this, run);
    };
    action(actEditOrgbox, "actEditOrgbox", QStringLiteral("Edit"), &TfrmEditVendor::actEditOrgboxExecute);
    action(actRefreshOrgbox, "actRefreshOrgbox", QStringLiteral("Refresh Orgbox"), &TfrmEditVendor::actRefreshOrgboxExecute);
    action(actAddOrgbox, "actAddOrgbox", QStringLiteral("Add"), &TfrmEditVendor::actAddOrgboxExecute);
    action(actCombineOrgbox, "actCombineOrgbox", QStringLiteral("Combine..."), &TfrmEditVendor::actCombineOrgboxExecute,
           QStringLiteral("Combine Selected Entity with Another Entity (Selected Entity will dissappear)..."));
    action(actCombineOrgboxAgain, "actCombineOrgboxAgain", QStringLiteral("Combine Again..."),
           &TfrmEditVendor::actCombineOrgboxAgainExecute,
           QStringLiteral("Combine Selected Entity with the Last Entity (Selected Entity will dissappear)..."));
    action(actAddCopyOrgbox, "actAddCopyOrgbox", QStringLiteral("Add Orgbox Copy"), &TfrmEditVendor::actAddCopyOrgboxExecute);
    action(actAddCopyOfAdjuster, "actAddCopyOfAdjuster", QStringLiteral("Add Copy of Representative..."),
           &TfrmEditVendor::actAddCopyOfAdjusterExecute);
    action(actAddAdjusterUnder, "actAddAdjusterUnder", QStringLiteral("Add Representative Under..."),
           &TfrmEditVendor::actAddAdjusterUnderExecute);
    action(actSetDefaultOffice, "actSetDefaultOffice", QStringLiteral("Set Default Office..."),
           &TfrmEditVendor::actSetDefaultOfficeExecute);
    action(actSetDefaultOfficeAgain, "actSetDefaultOfficeAgain", QStringLiteral("Set Default Office Again..."),
           &TfrmEditVendor::actSetDefaultOfficeAgainExecute);
    action(actEditRelations, "actEditRelations", QStringLiteral("Edit Relations"), &TfrmEditVendor::actEditRelationsExecute);
    action(actRefreshRelations, "actRefreshRelations", QStringLiteral("Refresh Relations"),
           &TfrmEditVendor::actRefreshRelationsExecute);
    action(actAddAllOfficesAsParent, "actAddAllOfficesAsParent", QStringLiteral("Add Reports To All Offices"),
           &TfrmEditVendor::actAddAllOfficesAsParentExecute);
    action(actAddManagesAllAdjusters, "actAddManagesAllAdjusters", QStringLiteral("Add Manages All Representatives"),
           &TfrmEditVendor::actAddManagesAllAdjustersExecute);
    action(actLogHistory, "actLogHistory", QStringLiteral("Change History"), &TfrmEditVendor::actLogHistoryExecute);
    action(actSwitchToBuyer, "actSwitchToBuyer", QStringLiteral("Switch To Buyer"), &TfrmEditVendor::actSwitchToBuyerExecute);
    // The company's vendor A/R charges, of the current office or of all offices.
    action(actOfficeARCharges, "actOfficeARCharges", QStringLiteral("Office A/R Charges"), nullptr);
    action(actCompanyARCharges, "actCompanyARCharges", QStringLiteral("A/R Charges"), nullptr);
    // These two actions are connected by hand because openCharges needs an argument: the current
    // office's id here, or 0 for the whole company.
    connect(actOfficeARCharges, &QAction::triggered, this, [this] {
        openCharges(currentId(adsOrgbox));
    });
    connect(actCompanyARCharges, &QAction::triggered, this, [this] { openCharges(0); });
    actLogHistory->setShortcut(Qt::CTRL | Qt::Key_H);
    action(actPrintGrid, "btnPrintGrid", QStringLiteral("Print"), &TfrmEditVendor::btnPrintGridClick);
    chkCombineMode = Named("chkCombineMode", new QCheckBox(QStringLiteral("Combine Mode"), tshStructure));
    chkCombineMode->setToolTip(QStringLiteral("To Enable Drag-And-Drop Combine Mode in Orgbox Grid..."));
    // Mouse events of an item view arrive at its viewport, so the filter for Combine Mode goes
    // there and not on the grid itself. The positions it receives are then already in the
    // coordinates rowAt expects.
    gridOrgbox->viewport()->installEventFilter(this);
    toolRow("tbOrgboxEdit")
        ->addActions({actEditOrgbox, actAddOrgbox, actRefreshOrgbox, actCombineOrgbox, actCombineOrgboxAgain, actLogHistory});
    toolRow("tbOrgboxCopies")->addActions({actAddCopyOrgbox, actAddAdjusterUnder, actAddCopyOfAdjuster});
    QToolBar *lastRow = toolRow("tbOrgboxOffices");
    lastRow->addActions({actSetDefaultOffice, actSetDefaultOfficeAgain, actPrintGrid, actOfficeARCharges});
    lastRow->addWidget(chkCombineMode);
    // The grids' popup menus.
    gridOrgbox->setContextMenuPolicy(Qt::ActionsContextMenu);
    // A widget holds a given action only once, so each break in the popup menu needs a separator
    // object of its own.
    const auto separator = [this] {
        auto *line = new QAction(this);
        line->setSeparator(true);
        return line;
    };
    gridOrgbox->addActions({actEditOrgbox, separator(), actCombineOrgbox, actCombineOrgboxAgain, separator(), actAddOrgbox,
                            actAddCopyOrgbox, actAddAdjusterUnder, actAddCopyOfAdjuster, separator(), actSetDefaultOffice,
                            actSetDefaultOfficeAgain, separator(), actLogHistory});
    gridRelations->setContextMenuPolicy(Qt::ActionsContextMenu);
    gridRelations->addActions({actEditRelations, actAddAllOfficesAsParent, actAddManagesAllAdjusters});
    auto *relationTools = Named("pnlRelationTools", new QToolBar(tshStructure));
    relationTools->addActions({actEditRelations, actRefreshRelations, actAddAllOfficesAsParent, actAddManagesAllAdjusters});

    // The search box finds an entity by name in the grid shown.
    edtSearch = Named("edtSearch", new QLineEdit(tshStructure));
    edtSearch->setPlaceholderText(QStringLiteral("Search"));
    edtSearch->setToolTip(QStringLiteral("Finds an entity by its name"));
    // The grid is looked up through a function at search time, since the one shown changes with
    // the tab. Both data sets have the "name" column searched here.
    AttachSearchBox(edtSearch, [this] { return stkStructure->currentWidget() == gridRelations ? gridRelations : gridOrgbox; },
                    QStringLiteral("name"));

    auto *structure = new QVBoxLayout(tshStructure);
    structure->addWidget(PageControl1);
    structure->addWidget(tools);
    structure->addWidget(relationTools);
    structure->addWidget(edtSearch);
    structure->addWidget(stkStructure, 1);
    structure->addWidget(StatusBar1);

    QPushButton *switchButton = NamedButton(pnlBottom, "btnSwitchToBuyer", QStringLiteral("Switch To Buyer"));
    switchButton->move(110, 8);
    connect(switchButton, &QPushButton::clicked, actSwitchToBuyer, &QAction::trigger);
    // A button does not follow its action by itself. Each change of the action, including the
    // enabling done in UpdateStructureActions, is copied to the button here.
    connect(actSwitchToBuyer, &QAction::changed, switchButton, [this, switchButton] { switchButton->setEnabled(actSwitchToBuyer->isEnabled()); });
    // The company's A/R charges, of all its offices.
    QPushButton *chargesButton = NamedButton(pnlBottom, "btnCompanyARCharges", QStringLiteral("A/R Charges"));
    chargesButton->move(switchButton->geometry().right() + 8, 8);
    connect(chargesButton, &QPushButton::clicked, actCompanyARCharges, &QAction::trigger);
    connect(actCompanyARCharges, &QAction::changed, chargesButton,
            [this, chargesButton] { chargesButton->setEnabled(actCompanyARCharges->isEnabled()); });

    // Connected only after the tabs, grids and actions exist. Adding the first tab to an empty bar
    // already emits currentChanged, which would run PageControl1Change on widgets and actions not
    // yet created.
    connect(PageControl1, &QTabBar::currentChanged, this, &TfrmEditVendor::PageControl1Change);
    connect(gridOrgbox, &QAbstractItemView::doubleClicked, this, &TfrmEditVendor::actEditOrgboxExecute);
    ScrollTimer = Named("ScrollTimer", new QTimer(this));
    // While a drag is held outside the rows the list moves one row per tick, which at 150 ms is
    // between six and seven rows a second.
    ScrollTimer->setInterval(150);
    connect(ScrollTimer, &QTimer::timeout, this, &TfrmEditVendor::ScrollTimerTimer);
    connect(gridRelations, &QAbstractItemView::doubleClicked, this, &TfrmEditVendor::actEditRelationsExecute);
    // Opening, moving within or closing either data set re-evaluates the actions, so their enabled
    // state follows the current row without each method asking for it.
    for (TAstaClientDataSet *dataSet : {adsOrgbox, adsRelations})
        for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterScroll, &TAstaClientDataSet::afterClose})
            connect(dataSet, signal, this, &TfrmEditVendor::UpdateStructureActions);

    // The dialogs are reached through replaceable functions, and these are the defaults. Without a
    // data module the picker returns 0, which the callers treat as nothing chosen.
    SelectId = [this](const QString &caption, const QString &sql, QString &text) {
        return DataModule() ? SelectIDFromQuery(DataModule(), caption, sql, text, this) : 0;
    };
    RunEntityEditor = [](TfrmEditVendorOrgbox &editor, const QVariant &key, bool insert) { return editor.Execute(key, insert); };
    RunHistory = [](TfrmLogHistoryOrgbox &history, qint64 id) { history.Execute(id, false); };
}

// Defined here, where the included header makes TfrmEditVendorOrgbox a complete type, as the
// owning pointers in m_editors need for deletion. They are members, so they delete their editors
// before the base class destructor gets to this window's remaining children.
TfrmEditVendor::~TfrmEditVendor() = default;

int TfrmEditVendor::ActiveTag() const
{
    // Returns the tag and not the tab's position; the rest of the class compares tags and types
    // only.
    return PageControl1->tabData(PageControl1->currentIndex()).toInt();
}

void TfrmEditVendor::SelectStructureTab(int tag)
{
    for (int i = 0; i < PageControl1->count(); ++i) {
        if (PageControl1->tabData(i).toInt() == tag) {
            // Setting the index that is already current emits no signal, so the handler is called
            // directly. Without this, loading another company while Offices is still selected
            // would leave the previous company's list in place.
            if (PageControl1->currentIndex() == i)
                PageControl1Change();
            else
                PageControl1->setCurrentIndex(i);
            return;
        }
    }
}

void TfrmEditVendor::LoadData()
{
    TfrmEditVendorOrganization::LoadData();
    // SwitchFlag carries a value each way. Nonzero on entry allows the switch for this edit; it is
    // then cleared, so that nonzero after the edit means the switch was asked for.
    SwitchAllowed = SwitchFlag != 0;
    SwitchFlag = 0;
    edtSearch->clear();
    // The structure data sets share the master's connection, and they need it before the tab
    // selection below opens one of them.
    for (TAstaClientDataSet *dataSet : {adsOrgbox, adsRelations})
        dataSet->SetConnection(adsMaster->Connection());
    // Comes last because it runs the query for the Offices tab, which needs the company loaded by
    // the base class and the connection set above.
    SelectStructureTab(1);
}

void TfrmEditVendor::AfterFinishEdit()
{
    TfrmEditVendorOrganization::AfterFinishEdit();
    // SwitchFlag is left alone here, so its value outlasts the edit; only the permission ends.
    SwitchAllowed = false;
    adsOrgbox->Close();
    adsRelations->Close();
}

void TfrmEditVendor::PageControl1Change()
{
    const int tag = ActiveTag();
    const bool relations = tag == RelationshipTag;
    // The two tool panels were locals of the constructor and are found by object name. The names
    // must match those given there, or findChild returns null and the call on it fails.
    findChild<QWidget *>(QStringLiteral("pnlOrgboxTools"))->setVisible(!relations);
    findChild<QToolBar *>(QStringLiteral("pnlRelationTools"))->setVisible(relations);
    stkStructure->setCurrentWidget(relations ? static_cast<QWidget *>(gridRelations) : gridOrgbox);
    if (relations) {
        // Parameters are set first and the data set is then closed and reopened, because a query
        // that is already open keeps the rows of its earlier parameters.
        adsRelations->ParamByName(QStringLiteral("company_id"))->SetValue(CompanyId());
        adsRelations->Close();
        adsRelations->Open();
    } else {
        adsOrgbox->ParamByName(QStringLiteral("company_id"))->SetValue(CompanyId());
        adsOrgbox->ParamByName(QStringLiteral("type"))->SetValue(tag);
        adsOrgbox->Close();
        adsOrgbox->Open();
        gridOrgbox->ShowColumns(entityColumns(tag));
        chkCombineMode->setChecked(false);
        // What was remembered belongs to the list just left: the pending combine pair, the last
        // kept entity and the last default office. Clearing it turns off both "Again" actions
        // until a new choice is made. A visit to the Relationship tab skips this, but returning to
        // any entity tab goes through it.
        CombineRemoveId = CombineKeepId = 0;
        LastKeptId = 0;
        LastKeptTab = -1;
        LastKeptName.clear();
        LastDefaultOfficeId = 0;
        LastDefaultOfficeName.clear();
    }
    UpdateStructureActions();
}

qint64 TfrmEditVendor::currentId(TAstaClientDataSet *dataSet) const
{
    // Gives 0 for a closed or empty data set, so callers test for an id above 0 in place of
    // checking the data set themselves.
    return dataSet->Active() && !dataSet->IsEmpty() ? dataSet->FieldByName(QStringLiteral("id"))->AsInteger() : 0;
}

int TfrmEditVendor::currentType(TAstaClientDataSet *dataSet) const
{
    // No row gives -1 and not 0, because 0 is a real tag (Others) and must stay distinguishable
    // from having no current entity.
    return dataSet->Active() && !dataSet->IsEmpty() ? int(dataSet->FieldByName(QStringLiteral("type"))->AsInteger()) : -1;
}

QString TfrmEditVendor::currentText(const char *field) const
{
    return adsOrgbox->Active() && !adsOrgbox->IsEmpty() ? adsOrgbox->FieldByName(QLatin1String(field))->AsString() : QString();
}

void TfrmEditVendor::UpdateStructureActions()
{
    const bool relations = ActiveTag() == RelationshipTag;
    const bool rows = !relations && adsOrgbox->Active() && !adsOrgbox->IsEmpty();
    // The type comes from the current row, not from the tab, so an empty Representatives tab
    // yields -1 and leaves the type-bound actions off. With a representative current it is 3,
    // which enables copying and setting the default office; with an office it is 1, which enables
    // adding a representative under it.
    const int type = rows ? currentType(adsOrgbox) : -1;
    for (QAction *a : {actEditOrgbox, actRefreshOrgbox, actCombineOrgbox, actAddCopyOrgbox})
        a->setEnabled(rows);
    // Adding needs no current row, only a tab with a definite type; the Others tab has none to
    // give to a new entity.
    actAddOrgbox->setEnabled(!relations && ActiveTag() != 0);
    actCombineOrgboxAgain->setEnabled(rows && LastKeptId > 0);
    actAddCopyOfAdjuster->setEnabled(type == 3);
    actAddAdjusterUnder->setEnabled(type == 1);
    actSetDefaultOffice->setEnabled(type == 3);
    actSetDefaultOfficeAgain->setEnabled(type == 3 && LastDefaultOfficeId > 0);
    const bool relationRows = relations && adsRelations->Active() && !adsRelations->IsEmpty();
    actEditRelations->setEnabled(relationRows);
    actRefreshRelations->setEnabled(relationRows);
    actAddAllOfficesAsParent->setEnabled(relationRows && currentType(adsRelations) == 3);
    actAddManagesAllAdjusters->setEnabled(relationRows && currentType(adsRelations) == 1);
    const TSession *session = DataModule() ? &DataModule()->Session : nullptr;
    // Switching needs the permission taken in LoadData and a session whose buyers and vendors
    // share one domain.
    actSwitchToBuyer->setEnabled(SwitchAllowed && session && session->BuyerDomainId == session->VendorDomainId);
    actLogHistory->setEnabled(rows);
    // The typed grids print; "Others" and the relations do not.
    actPrintGrid->setVisible(!relations && ActiveTag() != 0);
    actPrintGrid->setEnabled(rows);
    // The tooltip names the tab shown, for example "Print Offices", and btnPrintGridClick reuses
    // it in the printed heading.
    actPrintGrid->setToolTip(QStringLiteral("Print ") + PageControl1->tabText(PageControl1->currentIndex()));
    // The office's charges are offered on the Offices tab.
    actOfficeARCharges->setVisible(ActiveTag() == 1);
    actOfficeARCharges->setEnabled(rows);
    actCompanyARCharges->setEnabled(CompanyId() > 0);
}

void TfrmEditVendor::openCharges(qint64 office)
{
    // Needs a stored company and a data module; otherwise nothing opens. An office of 0 asks for
    // the charges of the whole company.
    if (CompanyId() > 0 && DataModule())
        TSeam<TAccountingContract>::Get().CompanyAccount({*DataModule(), this}, TAccountingContract::VendorCharges, CompanyId(),
                                                         office, 0);
}

TfrmEditVendorOrgbox &TfrmEditVendor::EntityEditor(int type)
{
    // Maps the type to one of six slots: 1, 2 and 3 keep their number, 5 goes to 4, 7 to 5, and
    // any other type shares slot 0. The editor is built on first use and kept, so values set on it
    // last beyond one run unless they are set again.
    const int slot = type == 1 ? 1 : type == 2 ? 2 : type == 3 ? 3 : type == 5 ? 4 : type == 7 ? 5 : 0;
    std::unique_ptr<TfrmEditVendorOrgbox> &editor = m_editors[slot];
    if (!editor)
        editor = NewVendorEntityEditor(type, this, DataModule());
    return *editor;
}

TfrmEditVendorOrgbox &TfrmEditVendor::PrepareEntityEditor(int type)
{
    // The entity editors read the company as it is stored.
    if (adsMaster->state() != TDataSet::dsBrowse)
        adsMaster->Post();
    TfrmEditVendorOrgbox &editor = EntityEditor(type);
    // Set on every call because the editor is reused and may still hold an earlier company. The
    // post above comes before CompanyId() is read, since a company being inserted has its key only
    // after the insert.
    editor.PresetType = type;
    editor.DomainId = DataModule()->Session.VendorDomainId;
    editor.CompanyId = int(CompanyId());
    return editor;
}

void TfrmEditVendor::reopenLocate(TAstaClientDataSet *dataSet, qint64 id)
{
    // The id is passed by value and so survives the closing. An id of 0 means there is no row to
    // return to, and the data set stays where opening puts it.
    dataSet->Close();
    dataSet->Open();
    if (id > 0)
        dataSet->Locate(QStringLiteral("id"), id);
    UpdateStructureActions();
}

void TfrmEditVendor::actEditOrgboxExecute()
{
    // A double-click in the grid calls this method directly and bypasses the action's own enabled
    // state, so the check is needed here.
    if (!actEditOrgbox->isEnabled())
        return;
    TfrmEditVendorOrgbox &editor = PrepareEntityEditor(ActiveTag());
    if (RunEntityEditor(editor, currentId(adsOrgbox), false) == ModalResult::Ok)
        actRefreshOrgboxExecute();
}

void TfrmEditVendor::actAddOrgboxExecute()
{
    if (!actAddOrgbox->isEnabled())
        return;
    TfrmEditVendorOrgbox &editor = PrepareEntityEditor(ActiveTag());
    const auto company = [this](const char *name) { return adsMaster->FieldByName(QLatin1String(name))->AsString(); };
    // The new entity starts with the company's address and contact data. The list is positional:
    // two address lines, city, state, ZIP, phone, fax, e-mail. The company's first line is the
    // field "address", while an entity's is "address1".
    editor.PresetNameForTitle = company("name");
    editor.PresetAddress = {company("address"), company("address2"), company("city"), company("state"),
                            company("zip"), company("phone"), company("fax"), company("email")};
    if (RunEntityEditor(editor, QVariant(), true) == ModalResult::Ok)
        reopenLocate(adsOrgbox, editor.NewOrgboxId);
}

void TfrmEditVendor::actRefreshOrgboxExecute()
{
    const qint64 id = currentId(adsOrgbox);
    // Without a current row there is nothing to re-read singly, and the Others tab is reloaded in
    // full as well.
    if (ActiveTag() == 0 || id <= 0) {
        reopenLocate(adsOrgbox, id);
        return;
    }
    // Re-reads just the current entity and swaps its values into the open list, which saves a full
    // reload and keeps the clerk's place. The sort is not run again, so a renamed entity keeps its
    // position until the list is next reopened.
    TAstaClientDataSet row(nullptr, adsOrgbox->Connection());
    row.SetSQL(kOrgboxColumns + QStringLiteral(" where O.id=%1").arg(id));
    row.Open();
    // Falls back to a full reload when the entity no longer exists, or when the column counts
    // differ and copying by position would put values into the wrong fields.
    if (row.IsEmpty() || row.FieldCount() != adsOrgbox->FieldCount()) {
        reopenLocate(adsOrgbox, id);
        return;
    }
    QVariantList values;
    for (int i = 0; i < row.FieldCount(); ++i)
        values << row.Field(i)->Value();
    adsOrgbox->ReplaceCurrentRow(values);
}

bool TfrmEditVendor::CombineOrgboxes()
{
    // Both ids are filled in by the caller, which also clears them afterwards. False covers a
    // missing id, an entity paired with itself and a failed procedure, and in those cases the list
    // is left as it was.
    if (CombineKeepId <= 0 || CombineRemoveId <= 0)
        return false;
    if (CombineKeepId == CombineRemoveId) {
        Interaction().Warn(this, windowTitle(), QStringLiteral("You cannot combine Orgbox with itself!!!"));
        return false;
    }
    // One call: the references move and the removed entity goes, or nothing changes.
    TAstaClientDataSet combine(nullptr, adsOrgbox->Connection());
    combine.SetStoredProcName(QStringLiteral("USP_PL_COMBINE_ORGBOXES"));
    combine.AddParam(QStringLiteral("KEEP_ORGBOX_ID"), ParamDirection::Input, ParamType::Integer)->SetValue(CombineKeepId);
    combine.AddParam(QStringLiteral("REMOVE_ORGBOX_ID"), ParamDirection::Input, ParamType::Integer)->SetValue(CombineRemoveId);
    if (!RunProcedure(combine, this))
        return false;
    // The removed entity was still in the open list, so the list is reloaded and the kept entity
    // becomes the current row.
    reopenLocate(adsOrgbox, CombineKeepId);
    return true;
}

void TfrmEditVendor::actCombineOrgboxExecute()
{
    if (!actCombineOrgbox->isEnabled())
        return;
    // Taken before the picker opens, as the query below uses it to leave this entity out of the
    // choice.
    CombineRemoveId = currentId(adsOrgbox);
    StatusBar1->showMessage(QStringLiteral("Combining \"%1\", %2 %3 %4 %5 ...")
                                .arg(currentText("name"), currentText("address1"), currentText("city"), currentText("state"),
                                     currentText("zip")));
    QString text;
    // Offers the other entities of this company that belong on the same tab. The decode matches
    // the list's own, so on Others (tag 0) a type 4 entity is offered too.
    const int keep = SelectId(QStringLiteral("Select Entity"),
                              QStringLiteral(" select id,name||'  ---  '||nvl(city,'')||','||nvl(state,'') as name  from vw_pl_vendor_orgbox  where "
                                             "vendor_id = %1  and decode(nvl(type,0),4,0,type) = %2  and id <> %3  order by "
                                             "upper(name) ")
                                  .arg(CompanyId())
                                  .arg(ActiveTag())
                                  .arg(CombineRemoveId),
                              text);
    if (keep > 0) {
        CombineKeepId = keep;
        if (CombineOrgboxes()) {
            // Remembered for "Combine Again" only after a successful combine. The tab's tag is
            // kept alongside the id, so that the repeat can refuse an entity of another type.
            LastKeptId = keep;
            LastKeptTab = ActiveTag();
            LastKeptName = text;
        }
    }
    StatusBar1->clearMessage();
    // The mouse handling takes a CombineRemoveId above 0 as a drag in progress, so the pair must
    // not stay set after this method.
    CombineKeepId = CombineRemoveId = 0;
    UpdateStructureActions();
}

void TfrmEditVendor::actCombineOrgboxAgainExecute()
{
    const qint64 current = currentId(adsOrgbox);
    if (current <= 0 || LastKeptId <= 0)
        return;
    // After a combine the kept entity is the current row, so repeating at once, without choosing
    // another row, ends here.
    if (current == LastKeptId) {
        Interaction().Warn(this, windowTitle(), QStringLiteral("You cannot combine entity with itself!!!"));
        return;
    }
    // An entity without a type is listed and remembered with the others (tag 0).
    const int type = currentType(adsOrgbox);
    // LastKeptTab holds a tab's tag, so the row's type is first brought to the same form. With a
    // keeper from Others (0), a type 4 row becomes 0 and passes; with a keeper from Offices (1), a
    // type 3 row is refused.
    if ((type == 4 ? 0 : type) != LastKeptTab) {
        Interaction().Warn(this, windowTitle(), QStringLiteral("You cannot combine entities of different types!!!"));
        return;
    }
    if (!Interaction().AskYesNo(
            this, windowTitle(),
            QStringLiteral("Are you sure you want to combine this Entity with Entity \"%1\"?").arg(LastKeptName)))
        return;
    // The remembered keeper stays as it is, so several entities can be merged into it one after
    // another.
    CombineKeepId = LastKeptId;
    CombineRemoveId = current;
    CombineOrgboxes();
    CombineKeepId = CombineRemoveId = 0;
}

bool TfrmEditVendor::copyEntity(const QString &name)
{
    const qint64 source = currentId(adsOrgbox);
    // Serves both copy actions. A name of blanks counts as empty, and the trimmed name is what the
    // procedure receives.
    if (source <= 0 || name.trimmed().isEmpty()) {
        Interaction().Warn(this, windowTitle(), QStringLiteral("New Representative Name is Empty."));
        return false;
    }
    TAstaClientDataSet copy(nullptr, adsOrgbox->Connection());
    copy.SetStoredProcName(QStringLiteral("PL_COPY_ADJUSTER"));
    copy.AddParam(QStringLiteral("SOURCE_ID"), ParamDirection::Input, ParamType::Integer)->SetValue(source);
    copy.AddParam(QStringLiteral("TARGET_NAME"), ParamDirection::Input, ParamType::String)->SetValue(name.trimmed());
    copy.AddParam(QStringLiteral("NEW_ADJUSTER_ID"), ParamDirection::Output, ParamType::Integer);
    if (!RunProcedure(copy, this))
        return false;
    // The procedure returns the copy's id in its output parameter, and the reloaded list is placed
    // on that row.
    reopenLocate(adsOrgbox, copy.ParamByName(QStringLiteral("NEW_ADJUSTER_ID"))->AsInteger());
    return true;
}

void TfrmEditVendor::actAddCopyOrgboxExecute()
{
    // The name is built from the source without asking: "North" becomes "Copy Of North".
    if (actAddCopyOrgbox->isEnabled())
        copyEntity(QStringLiteral("Copy Of %1").arg(currentText("name")).trimmed());
}

void TfrmEditVendor::actAddCopyOfAdjusterExecute()
{
    if (!actAddCopyOfAdjuster->isEnabled())
        return;
    // No answer from the prompt means no copy. A blank answer does reach copyEntity, which refuses
    // it with its warning.
    if (const std::optional<QString> name = Interaction().PromptRemembered(
            this, QStringLiteral("113"), QStringLiteral("Enter Representative Name ..."), QStringLiteral("Representative")))
        copyEntity(*name);
}

void TfrmEditVendor::actAddAdjusterUnderExecute()
{
    if (!actAddAdjusterUnder->isEnabled())
        return;
    // The current row is an office here, since the action is enabled only for type 1. The editor
    // is the representative's (type 3), with the office's address and contact data as its starting
    // values.
    const qint64 office = currentId(adsOrgbox);
    TfrmEditVendorOrgbox &editor = PrepareEntityEditor(3);
    editor.PresetNameForTitle = currentText("name");
    editor.PresetAddress = {currentText("address1"), currentText("address2"), currentText("city"), currentText("state"),
                            currentText("zip"), currentText("phone"), currentText("fax"), currentText("email")};
    editor.PresetDefaultOffice = int(office);
    if (RunEntityEditor(editor, QVariant(), true) != ModalResult::Ok)
        return;
    const qint64 representative = editor.NewOrgboxId;
    // The link and the default office land together: one statement.
    const QString link = QStringLiteral("with link as (insert into pl_orgbox_relationship (parent_orgbox_id, child_orgbox_id) "
                                        "values (%1, %2) on conflict do nothing) update pl_orgbox set default_office = %1 where id = %2")
                             .arg(office)
                             .arg(representative);
    // The representative is already stored by now, so a failure leaves it without the link made
    // here and the Offices tab stays in view. If the link exists already, the insert does nothing
    // and the default office is still set. On success the tab changes first, because that sets the
    // query's type, and only then can the new row be located.
    if (RunStatement(DataModule(), link, this)) {
        SelectStructureTab(3);
        reopenLocate(adsOrgbox, representative);
    }
}

bool TfrmEditVendor::setDefaultOffice(qint64 representative, qint64 office, bool reportsTo)
{
    // The picker offers only an office the representative reports to, and the write holds it to
    // that; the remembered office of "Again" goes to whichever representative is current.
    QString sql = QStringLiteral("update pl_orgbox set default_office=%1 where id=%2").arg(office).arg(representative);
    if (reportsTo)
        sql += QStringLiteral(" and exists (select 1 from pl_orgbox_relationship R join pl_orgbox O on O.id=R.parent_orgbox_id "
                              "where R.child_orgbox_id=%2 and R.parent_orgbox_id=%1 and O.type=1)")
                   .arg(office)
                   .arg(representative);
    // The current row is re-read whether or not the statement succeeded, so the grid shows what is
    // stored.
    const bool done = RunStatement(DataModule(), sql, this);
    actRefreshOrgboxExecute();
    return done;
}

void TfrmEditVendor::actSetDefaultOfficeExecute()
{
    if (!actSetDefaultOffice->isEnabled())
        return;
    const qint64 id = currentId(adsOrgbox);
    QString text;
    // Lists offices (type 1) of the representative's own company that it already reports to. With
    // no such link there is nothing to pick, so a reports-to link has to come first.
    const int office = SelectId(QStringLiteral("Select Entity"),
                                QStringLiteral("select id,concat_ws(' ',name,address1,city,state,zip) as name from pl_orgbox "
                                               "where company_id in (select O.company_id from pl_orgbox O where O.id=%1) and id in "
                                               "(select R.parent_orgbox_id from pl_orgbox_relationship R where R.child_orgbox_id=%1) "
                                               "and id<>%1 and type=1 order by upper(name)")
                                    .arg(id),
                                text);
    if (office <= 0)
        return;
    LastDefaultOfficeId = office;
    LastDefaultOfficeName = text;
    setDefaultOffice(id, office, true);
}

void TfrmEditVendor::actSetDefaultOfficeAgainExecute()
{
    // The enabled check stands first, so the question is not asked when there is no remembered
    // office or the current row is not a representative.
    if (!actSetDefaultOfficeAgain->isEnabled() ||
        !Interaction().AskYesNo(
            this, windowTitle(),
            QStringLiteral("Are you sure you want to set default office to \"%1\"?").arg(LastDefaultOfficeName)))
        return;
    setDefaultOffice(currentId(adsOrgbox), LastDefaultOfficeId, false);
}

void TfrmEditVendor::actEditRelationsExecute()
{
    const qint64 id = currentId(adsRelations);
    if (id <= 0)
        return;
    // The editor is chosen by the row's own type, because this tab mixes entity types and its tag
    // is not one of them.
    TfrmEditVendorOrgbox &editor = PrepareEntityEditor(currentType(adsRelations));
    editor.StartPage = 3;
    RunEntityEditor(editor, id, false);
    // Re-reads the list whatever the editor returned, so that the two link counts match what is
    // stored.
    actRefreshRelationsExecute();
}

void TfrmEditVendor::actRefreshRelationsExecute()
{
    reopenLocate(adsRelations, currentId(adsRelations));
}

void TfrmEditVendor::actAddAllOfficesAsParentExecute()
{
    // Applies to representatives (type 3). With no current row the type is -1, so the method ends
    // before asking.
    if (currentType(adsRelations) != 3 ||
        !Interaction().AskYesNo(this, windowTitle(),
                                QStringLiteral("Are you sure you want to ADD Relations Reports To All Offices?")))
        return;
    if (RunStatement(DataModule(), TfrmEditVendorOrgbox::ReportsToAllOfficesSql(currentId(adsRelations)), this))
        actRefreshRelationsExecute();
}

void TfrmEditVendor::actAddManagesAllAdjustersExecute()
{
    // The counterpart for an office (type 1), which becomes the parent of the representatives.
    if (currentType(adsRelations) != 1 ||
        !Interaction().AskYesNo(this, windowTitle(),
                                QStringLiteral("Are you sure you want to ADD Relations Manages All Adjusters?")))
        return;
    if (RunStatement(DataModule(), TfrmEditVendorOrgbox::ManagesAllRepresentativesSql(currentId(adsRelations)), this))
        actRefreshRelationsExecute();
}

void TfrmEditVendor::actSwitchToBuyerExecute()
{
    if (!actSwitchToBuyer->isEnabled())
        return;
    // click() runs the OK handling to its end before it returns, so the flag must be set
    // beforehand, and the window's visibility afterwards tells whether the editor closed.
    SwitchFlag = 1;
    btnOk->click();
    // A company that did not save keeps the editor open: the switch was not made, and a later
    // Cancel or OK closes the editor without one.
    if (isVisible())
        SwitchFlag = 0;
}

void TfrmEditVendor::actLogHistoryExecute()
{
    const qint64 id = currentId(adsOrgbox);
    if (id <= 0 || !DataModule())
        return;
    TfrmLogHistoryOrgbox history(this, DataModule());
    RunHistory(history, id);
}

void TfrmEditVendor::btnPrintGridClick()
{
    if (!actPrintGrid->isEnabled() || !DataModule())
        return;
    ::PrintGrid(this, gridOrgbox, windowTitle(), windowTitle() + QStringLiteral("->") + actPrintGrid->toolTip(),
                DataModule()->Session.FullName);
}

int TfrmEditVendor::gridRowAt(const QPoint &point) const
{
    // Returns a row counted from 0, or -1 for a point beside the rows. Callers add 1 for the data
    // set, whose records count from 1: grid row 0 is record 1.
    const int row = gridOrgbox->rowAt(point.y());
    return row >= 0 && row < adsOrgbox->RecordCount() ? row : -1;
}

bool TfrmEditVendor::eventFilter(QObject *watched, QEvent *event)
{
    // Outside Combine Mode the grid behaves as usual. In the mode the events are still passed on
    // at the end, so ordinary selection goes on alongside the drag.
    if (watched != gridOrgbox->viewport() || !chkCombineMode->isChecked())
        return TfrmEditVendorOrganization::eventFilter(watched, event);
    // Combine Mode: the row pressed is the one that goes, the row released on the one kept.
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Only the left button on an actual row starts a drag. Otherwise CombineRemoveId keeps its
        // value, normally 0, and the move and release branches stay idle.
        const int row = mouse->button() == Qt::LeftButton ? gridRowAt(mouse->position().toPoint()) : -1;
        if (row >= 0) {
            // The pressed row is made current first, because currentId and the status text read
            // the current record.
            adsOrgbox->SetRecNo(row + 1);
            CombineRemoveId = currentId(adsOrgbox);
            StatusBar1->showMessage(QStringLiteral("Combining \"%1\", %2 %3 %4 %5 ...")
                                        .arg(currentText("name"), currentText("address1"), currentText("city"),
                                             currentText("state"), currentText("zip")));
        }
    } else if (event->type() == QEvent::MouseMove && CombineRemoveId > 0) {
        // Above the first row or below the last the timer scrolls; over a row the current row
        // follows the pointer.
        const QPoint point = static_cast<QMouseEvent *>(event)->position().toPoint();
        const int row = gridRowAt(point);
        if (row >= 0) {
            ScrollTimer->stop();
            adsOrgbox->SetRecNo(row + 1);
        } else {
            // A point outside the rows with a negative y lies above the viewport and scrolls up;
            // any other such point scrolls down.
            ScrollStep = point.y() < 0 ? -1 : 1;
            // Starting a running QTimer restarts its interval, so without this check steady mouse
            // movement could keep putting the next tick off.
            if (!ScrollTimer->isActive())
                ScrollTimer->start();
        }
    } else if (event->type() == QEvent::MouseButtonRelease && CombineRemoveId > 0) {
        ScrollTimer->stop();
        auto *mouse = static_cast<QMouseEvent *>(event);
        const int row = gridRowAt(mouse->position().toPoint());
        if (row >= 0) {
            // The row under the pointer becomes current, so that currentId gives the entity to
            // keep. A release away from the rows skips this and drops the drag without a question.
            adsOrgbox->SetRecNo(row + 1);
            CombineKeepId = currentId(adsOrgbox);
            // Also a drop back on the dragged row asks first; the executor then refuses it.
            if (Interaction().AskYesNo(this, windowTitle(), QStringLiteral("Are You sure You Want TO COMBINE These two Orgboxes?")))
                CombineOrgboxes();
        }
        StatusBar1->clearMessage();
        // Ends the drag whatever the outcome; a CombineRemoveId left above 0 would make later
        // mouse moves continue it.
        CombineKeepId = CombineRemoveId = 0;
    }
    return TfrmEditVendorOrganization::eventFilter(watched, event);
}

void TfrmEditVendor::ScrollTimerTimer()
{
    // Moves one record in the drag's direction and stops rather than leave the range 1 to
    // RecordCount. With 20 records, a step down from 19 reaches 20 and the timer stops at once; a
    // further tick would work out 21 and stop without moving.
    const int row = adsOrgbox->RecNo() + ScrollStep;
    if (!adsOrgbox->Active() || row < 1 || row > adsOrgbox->RecordCount()) {
        ScrollTimer->stop();
        return;
    }
    adsOrgbox->SetRecNo(row);
    // The model counts rows from 0, so record 5 is model row 4. Scrolling to it keeps the current
    // record in view during the drag.
    gridOrgbox->scrollTo(gridOrgbox->model()->index(row - 1, 0));
    if (row == 1 || row == adsOrgbox->RecordCount())
        ScrollTimer->stop();
}
