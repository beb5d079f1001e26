/*
 * Lists the vendor companies of the session's vendor domain and runs the work done on the chosen
 * one: editing, combining two vendors, setting the pool's group vendors, account and plan windows,
 * a relationship diagram and document scans. The constructor sets the list's SQL and columns and
 * declares the actions; the toolbar, popup and menu are then assembled from those actions, found
 * by object name or through the member pointers. Handlers take their vendor from currentVendor(),
 * and the combine commands all end in CombineVendors. The last combine target, the reused vendor
 * editor and the data module's pool row are the state that handlers share between calls.
 */
#include "parties/vendorstab.h"
#include "contracts/accounting.h"
#include "contracts/inventory.h"
#include "contracts/intake.h"
#include "frame/bases/accountdoors.h"
#include "frame/tabs/seam.h"

#include "parties/buyereditor.h"
#include "frame/bases/notavailable.h"

#include "frame/capture/dropfiles.h"
#include "common/zexception.h"
#include "frame/connection/modalresult.h"
#include "frame/config/vfplist.h"
#include "frame/bases/gridpopup.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/services/scanning.h"
#include "parties/diagram.h"
#include "parties/listbuttons.h"
#include "parties/vendoreditor.h"
#include "printing/dialogs/selectdialogs.h"
#include "printing/documents/statements.h"
#include "frame/interaction/interaction.h"

#include <QGuiApplication>
#include <QMenu>
#include <QToolButton>

namespace {

// Maps a group kind to the pool column holding that group's vendor id. Whatever is not one of the
// three names falls through to the VFP model column, so a new kind needs its own branch here or it
// would read the wrong vendor.
const char *groupColumn(const QString &kind)
{
    if (kind == QLatin1String("DEALERS"))
        return "dealer_group_id";
    if (kind == QLatin1String("INDIVIDUALS"))
        return "individual_group_id";
    if (kind == QLatin1String("NONAUTO"))
        return "nonauto_group_id";
    return "vfp_model_vendor_id";
}

} // namespace

TfrmInsCompanies::TfrmInsCompanies(QWidget *parent)
    : TfrmNotCarData(parent)
{
    SetNames("frmInsCompanies", QStringLiteral("Vendors"));
    TableName = QStringLiteral("pl_company");
    // The sub-filters refer to the alias V (V.active, V.id), so it has to stay if this statement
    // changes. domain_id is filled in adsMasterBeforeOpen.
    adsMaster->SetSQL(QStringLiteral("select V.*,V.id as company_id from v_pl_vendors V where V.domain_id=:domain_id and :Security "
                                     " and :SubFilter order by upper(V.name)"));
    SetColumns({{QStringLiteral("CODE"), QStringLiteral("Code"), 8},
                {QStringLiteral("NAME"), QStringLiteral("Vendor Name"), 30},
                {QStringLiteral("VENDOR_TYPE"), QStringLiteral("Type"), 14},
                {QStringLiteral("ACTIVE"), QStringLiteral("Active"), 4},
                {QStringLiteral("ADDRESS"), QStringLiteral("Address 1"), 20},
                {QStringLiteral("ADDRESS2"), QStringLiteral("Address 2"), 12},
                {QStringLiteral("CITY"), QStringLiteral("City"), 12},
                {QStringLiteral("STATE"), QStringLiteral("State"), 4},
                {QStringLiteral("ZIP"), QStringLiteral("Zip"), 8},
                {QStringLiteral("PHONE"), QStringLiteral("Phone"), 12},
                {QStringLiteral("FAX"), QStringLiteral("Fax"), 12},
                {QStringLiteral("EMAIL"), QStringLiteral("E-Mail"), 20},
                {QStringLiteral("VENDOR_CHECK_GROUPING_NAME"), QStringLiteral("Check Consolidation Type"), 20},
                {QStringLiteral("ADV_VENDOR_PAY_TYPE_NAME"), QStringLiteral("Vendor Payment Type"), 20},
                {QStringLiteral("FEDERAL_TAX_ID"), QStringLiteral("Federal Tax ID"), 12}});
    gridMain->SetCheckBoxFields({QStringLiteral("ACTIVE")});
    adsTracking->SetSQL(QStringLiteral("select id,company_id,user_id,added_date,username,cmts,private from pl_company_comment "
                                       "where company_id=:id order by added_date desc"));
    actAdd->setVisible(true);
    actEdit->setVisible(true);
    // Hidden rather than dropped, because popGrid and the menu order still refer to this action.
    actDelete->setVisible(false);
    // Edit and Add run the vendor editor with the switch to the buyer editor.
    connect(actEdit, &QAction::triggered, this, [this] { EditVendor(false); });
    connect(actAdd, &QAction::triggered, this, [this] { EditVendor(true); });

    // ---- Finds ----
    for (const auto &[code, caption, key] : {std::tuple{1203, "Vendor Company #...", Qt::Key_F4},
                                             std::tuple{1202, "Vendor Company Name...", Qt::Key_F1}}) {
        // Each find entry carries its code to itmCarIDClick; ApplyMenuFilter turns 1202 into a
        // filter on NAME and 1203 into one on CODE.
        QAction *item = PopMenu->addAction(QLatin1String(caption));
        item->setObjectName(code == 1203 ? QStringLiteral("actFindVendorNum") : QStringLiteral("actFindVendorName"));
        item->setShortcut(key);
        item->setProperty("Tag", code);
        // The init-capture copies the code out of the structured binding, which C++17 does not let
        // a lambda capture by its plain name. The item pointer is copied too, so every entry
        // reports its own caption.
        connect(item, &QAction::triggered, this, [this, code = code, item] { itmCarIDClick(code, item->text()); });
    }
    PopMenu->addSeparator();
    connect(PopMenu->addAction(QStringLiteral("Selected Items")), &QAction::triggered, this, [this] { SelectedItemsClick(true); });
    connect(PopMenu->addAction(QStringLiteral("Non Selected Items")), &QAction::triggered, this, [this] { SelectedItemsClick(false); });

    // ---- Actions ----
    using R = TActionRule;
    const auto one = [this] { return oneSelected(); };
    // Returns a test for one kind. The inner lambda copies kind because the reference parameter is
    // gone by the time the test runs. The entry is enabled only while one row is selected and the
    // pool has a vendor set for that group.
    const auto group = [this](const QString &kind) { return [this, kind] { return oneSelected() && PoolGroupVendor(kind) > 0; }; };
    const QString combine = QStringLiteral("Combine");
    // The chosen vendor's account windows, of all its offices.
    const auto accountDoor = [this, one](const char *name, const QString &caption, TAccountingContract::AccountWindow window) {
        // The window is fixed when the action is created, but the vendor is read on each click, so
        // the door follows the current row.
        return CompanyAccountAction(name, caption, one, [this, window] {
            if (TdmMain *dm = Dm())
                TSeam<TAccountingContract>::Get().CompanyAccount({*dm, this}, window, currentVendor(), 0, 0);
        });
    };
    // The position of each entry matters: the actions.at() lookups after this list count the
    // separators as well. Inserting or moving an entry among the first fifteen means renumbering
    // those lookups.
    const QList<QAction *> actions = AddListActions({
        TListAction("actCombineVendor", QStringLiteral("Combine..."), R::Custom, [this] { actCombineVendorExecute(); })
            .Test(one)
            .Menu(combine),
        TListAction("actCombineVendorAgain", QStringLiteral("Combine Again..."), R::Custom,
                    [this] { actCombineVendorAgainExecute(); })
            .Test([this] { return oneSelected() && LastCombinedVendorId > 0; })
            .Menu(combine),
        TListAction::Separator(combine),
        TListAction("actCombineDlr", QStringLiteral("Combine @Dealers..."), R::Custom,
                    [this] { CombineIntoGroup(QStringLiteral("DEALERS")); })
            .Test(group(QStringLiteral("DEALERS")))
            .Menu(combine),
        TListAction("actCombineInd", QStringLiteral("Combine @Individuals..."), R::Custom,
                    [this] { CombineIntoGroup(QStringLiteral("INDIVIDUALS")); })
            .Test(group(QStringLiteral("INDIVIDUALS")))
            .Menu(combine),
        TListAction("actCombineNonAuto", QStringLiteral("Combine @Non-Auto Individuals..."), R::Custom,
                    [this] { CombineIntoGroup(QStringLiteral("NONAUTO")); })
            .Test(group(QStringLiteral("NONAUTO")))
            .Menu(combine),
        TListAction::Separator(combine),
        TListAction("actSetDlr", QStringLiteral("Set @Dealers..."), R::Custom,
                    [this] { SetPoolVendor(QStringLiteral("DEALERS")); })
            .Test(one)
            .Menu(combine),
        TListAction("actSetInd", QStringLiteral("Set @Individuals..."), R::Custom,
                    [this] { SetPoolVendor(QStringLiteral("INDIVIDUALS")); })
            .Test(one)
            .Menu(combine),
        TListAction("actSetNonAuto", QStringLiteral("Set @Non-Auto Individuals..."), R::Custom,
                    [this] { SetPoolVendor(QStringLiteral("NONAUTO")); })
            .Test(one)
            .Menu(combine),
        TListAction("actSetVFPModel", QStringLiteral("Set VFP Vendor Model..."), R::Custom,
                    [this] { SetPoolVendor(QStringLiteral("VFPMODEL")); })
            .Test(one),
        TListAction::Separator(),
        TListAction("actDocManagement", QStringLiteral("Document Manager..."), R::OnlyOne,
                    [this] {
                        // The contract takes the data module by reference, so a null Dm() has to
                        // be stopped before it is dereferenced.
                        if (!Dm())
                            return;
                        TSeam<TInventoryContract>::Get().PartyDocuments({*Dm(), this}, currentVendor(), 0, 0, QString());
                    })
            .Key(Qt::CTRL | Qt::Key_D),
        TListAction("actCommentManager", QStringLiteral("Comment Manager..."), R::OnlyOne,
                    [this] {
                        if (!Dm())
                            return;
                        TSeam<TInventoryContract>::Get().CommentManager({*Dm(), this}, 0, currentVendor(), 0, 0, 0, 0);
                    }),
        TListAction("actPrintVendorCompanyStatement", QStringLiteral("Vendor Company Statement"), R::OnlyOne,
                    [this] { PrintVendorCompanyStatement(currentVendor()); })
            .Menu(QStringLiteral("Reports")),
        TListAction::Separator(),
        TListAction("actDiagramVendor", QStringLiteral("Diagram"), R::OnlyOne, [this] { actDiagramVendorExecute(); })
            .Hint(QStringLiteral("Relationship Diagram for Selected Vendor..."))
            .NotInMenu(),
        TListAction("actScanPowerOfAtty", QStringLiteral("Company Power of Attorney"), R::OnlyOne,
                    [this] { ScanCompanyDocument(QStringLiteral("PowerOfAtty")); })
            .Hint(QStringLiteral("To Scan Specific Documents For Selected Vehicle..."))
            .NotInMenu(),
        TListAction("actScanHoldHarmless", QStringLiteral("Company Hold Harmless"), R::OnlyOne,
                    [this] { ScanCompanyDocument(QStringLiteral("HoldHarmless")); })
            .Hint(QStringLiteral("To Scan Specific Documents For Selected Vehicle..."))
            .NotInMenu(),
        TListAction("actScanCompanyMisc", QStringLiteral("Company Miscellaneous"), R::OnlyOne,
                    [this] { ScanCompanyDocument(QStringLiteral("CompanyMisc")); })
            .Hint(QStringLiteral("To Scan Specific Documents For Selected Vehicle..."))
            .NotInMenu(),
        TListAction("actScanTitleApproval", QStringLiteral("Company Title Approval"), R::OnlyOne,
                    [this] { ScanCompanyDocument(QStringLiteral("TitleApproval")); })
            .Hint(QStringLiteral("To Scan Specific Documents For Selected Vehicle..."))
            .NotInMenu(),
        TListAction("actScanLetterOfGuarantee", QStringLiteral("Company Letter Of Guarantee"), R::OnlyOne,
                    [this] { ScanCompanyDocument(QStringLiteral("LetterOfGuarantee")); })
            .Hint(QStringLiteral("To Scan Specific Documents For Selected Vehicle..."))
            .NotInMenu(),
        TListAction("actVFP", QStringLiteral("Vendor Fee Plans (VFP)..."), R::Always, [this] { ShowVendorFeePlans(this, Dm()); }),
        TListAction("actTFP", QStringLiteral("Vendor Tow Fee Plans (TFP)..."), R::Custom,
                    [this] {
                        // The test on this action asks only for a non-empty list, not for a single
                        // selected row, so with several rows selected the plans open for the
                        // current one.
                        if (TdmMain *dm = Dm())
                            TSeam<TIntakeContract>::Get().TowingFeePlans({*dm, this}, currentVendor());
                    })
            .Test([this] { return adsMaster->Active() && !adsMaster->IsEmpty(); }),
        TListAction("actVendorAccountingData", QStringLiteral("Vendor Accounting Data..."), R::Custom,
                    [this] {
                        if (Dm())
                            TSeam<TAccountingContract>::Get().VendorAccountingData({*Dm(), this}, currentVendor());
                    })
            .Test([this] { return adsMaster->Active() && !adsMaster->IsEmpty(); })
            .Key(Qt::CTRL | Qt::ALT | Qt::Key_V)
            .Menu(QStringLiteral("Reports|Special")),
        accountDoor("actVendorCharges", QStringLiteral("Vendor A/R Charges..."), TAccountingContract::VendorCharges),
        accountDoor("actVendorPayments", QStringLiteral("Vendor A/R Payments..."), TAccountingContract::VendorPayments),
        CompanyAccountAction(
            "actAddVendorPayment", QStringLiteral("Add Vendor A/R Payment..."), [] { return true; },
            [this] {
                // Passes 0 as the vendor and its test is constantly true, so a payment can be
                // started with no vendor chosen in the list.
                if (TdmMain *dm = Dm())
                    TSeam<TAccountingContract>::Get().CompanyAccount({*dm, this}, TAccountingContract::AddVendorPayment, 0, 0, 0);
            })
            .Key(Qt::CTRL | Qt::Key_P),
        accountDoor("actVendorPayment", QStringLiteral("Vendor Payment..."), TAccountingContract::VendorComplexPayment),
    });
    // The indexes skip 2, 6 and 11, which are separators. For example, the entry after "Combine
    // Again..." is the separator at 2, so "Combine @Dealers..." is at 3.
    actCombineVendor = actions.at(0);
    actCombineVendorAgain = actions.at(1);
    actCombineDlr = actions.at(3);
    actCombineInd = actions.at(4);
    actCombineNonAuto = actions.at(5);
    actSetDlr = actions.at(7);
    actSetInd = actions.at(8);
    actSetNonAuto = actions.at(9);
    actSetVFPModel = actions.at(10);
    actDocManagement = actions.at(12);
    actCommentManager = actions.at(13);
    actPrintVendorCompanyStatement = actions.at(14);
    // Has to follow the assignments above: the toolbar and popup use members such as
    // actDocManagement and actCombineVendor directly, and they find the remaining actions by
    // object name.
    buildToolbarAndPopup();
    ArrangeActionMenu();

    // Kept in a replaceable function member, like the two editor calls below, so the handlers do
    // not depend on the dialog itself. It gives 0 without a data module, which
    // actCombineVendorExecute treats as nothing picked; text returns the caption of the pick.
    SelectId = [this](const QString &caption, const QString &sql, QString &text) {
        return Dm() ? SelectIDFromQuery(Dm(), caption, sql, text, this) : 0;
    };
    RunVendorEditor = [](TfrmEditVendor &editor, const QVariant &key, bool insert) { return editor.Execute(key, insert); };
    // The switch from the vendor editor: the buyer company editor on the same company, and
    // back and forth for as long as the user switches.
    OpenBuyerEditor = [this](qint64 companyId) {
        // The buyer editor lives only for this call, while the vendor editor passed to
        // RunCompanySwitches is the tab's own reused one.
        TfrmEditBuyer buyer(this, Dm());
        buyer.SwitchFlag = 1;
        buyer.Execute(companyId, false);
        RunCompanySwitches(buyer, VendorEditor(), companyId);
        return true;
    };
}

// Defaulted here instead of in the header, since destroying m_editor requires the complete editor
// type.
TfrmInsCompanies::~TfrmInsCompanies() = default;

// Builds the wanted menu order as a list of captions and hands it to ArrangeMenu. buyerSide holds
// captions, not object names, and goes between the vendor's windows and the list's own entries.
void TfrmInsCompanies::ArrangeActionMenu(const QStringList &buyerSide)
{
    // The vendor's money and plan windows first, the list's own entries after them, then the
    // combines; a tab's buyer side (the dealers') follows the vendor's.
    const auto caption = [](const QAction *action) { return QString(action->text()).remove(QLatin1Char('&')); };
    // Turns an object name into the action's caption without its ampersands. A name that no action
    // carries yields an empty string instead of failing, so a misspelt name goes unnoticed.
    const auto named = [this, &caption](const char *name) {
        const QAction *action = findChild<QAction *>(QLatin1String(name));
        return action ? caption(action) : QString();
    };
    QStringList order;
    for (const char *name : {"actVendorCharges", "actVendorPayments", "actVendorPayment", "actAddVendorPayment", "actVFP",
                             "actSetVFPModel", "actTFP", "actDocManagement", "actCommentManager"})
        order << named(name);
    order << buyerSide;
    // A "-" stands for a separator and must not be looked up as an action, hence the test in the
    // loop.
    for (const char *name : {"-", "actEdit", "actAdd", "actDelete", "-", "actRefreshData", "actClearGridLayout", "actSelectAll",
                             "actUnselectAll", "-"})
        order << (QLatin1String(name) == QLatin1String("-") ? QStringLiteral("-") : named(name));
    // These two are submenu captions, not actions, and have to match the texts given to Menu() in
    // the constructor.
    order << QStringLiteral("Combine") << QStringLiteral("-") << QStringLiteral("Reports");
    ArrangeMenu(MainMenu1, order);
}

void TfrmInsCompanies::buildToolbarAndPopup()
{
    // Gives null for an unknown name. The names must equal the first argument of the matching
    // TListAction, so renaming an action there means renaming it here.
    const auto named = [this](const char *name) { return findChild<QAction *>(QLatin1String(name)); };
    // The toolbar: the scan drop-down, the chart and the money and plan windows, with their
    // short captions (the menus keep the long ones).
    popScan = new QMenu(this);
    popScan->setObjectName(QStringLiteral("popScan"));
    for (const char *name : {"actScanPowerOfAtty", "actScanHoldHarmless", "actScanCompanyMisc", "actScanTitleApproval",
                             "actScanLetterOfGuarantee"})
        popScan->addAction(named(name));
    popScan->addSeparator();
    popScan->addAction(actDocManagement);
    QToolButton *scan = NamedToolButton(pnlTopInside, "btnScan", QStringLiteral("Scan"),
                                        QStringLiteral("To Scan Specific Documents For Selected Vehicle..."));
    scan->setMenu(popScan);
    // The button has no action of its own, so a plain click has to open the menu.
    scan->setPopupMode(QToolButton::InstantPopup);
    pnlTopInside->layout()->addWidget(scan);
    AddActionButton(pnlTopInside, "btnDiagram", named("actDiagramVendor"), QStringLiteral("Diagram"));
    AddActionButton(pnlTopInside, "btnVendorPayment", named("actVendorPayment"), QStringLiteral("$$"));
    AddActionButton(pnlTopInside, "btnVFP", named("actVFP"), QStringLiteral("VFP"));
    AddActionButton(pnlTopInside, "btnTFP", named("actTFP"), QStringLiteral("TFP"));

    // The grid's popup: editing, combining, the pool's group settings and the vendor's A/R.
    popGrid = new QMenu(this);
    popGrid->setObjectName(QStringLiteral("popGrid"));
    popGrid->addAction(actEdit);
    for (QAction *combine : {actCombineVendor, actCombineVendorAgain, actCombineDlr, actCombineInd, actCombineNonAuto})
        popGrid->addAction(combine);
    popGrid->addAction(actAdd);
    popGrid->addAction(actDelete);
    for (QAction *setting : {actSetDlr, actSetInd, actSetNonAuto, actSetVFPModel})
        popGrid->addAction(setting);
    mnuGridAR = popGrid->addMenu(QStringLiteral("A/R"));
    mnuGridAR->setObjectName(QStringLiteral("mnuGridAR"));
    for (const char *name : {"actVendorCharges", "actVendorPayments", "actVendorPayment", "actAddVendorPayment"})
        mnuGridAR->addAction(named(name));
    AttachGridPopup(gridMain, popGrid, [this] { UpdateActions(); });
}

// Null when the data module is missing or is not a TdmMain, so every use has to check the result
// before dereferencing it.
TdmMain *TfrmInsCompanies::Dm() const
{
    return qobject_cast<TdmMain *>(DataModule());
}

// Creates the editor on first use and keeps it for the life of the tab, so fields such as
// SwitchFlag and DomainId carry over from one run to the next and have to be set before each run
// that depends on them. The tab is also its Qt parent; m_editor, being a member, is destroyed
// before the base class deletes its children, so the editor is freed once.
TfrmEditVendor &TfrmInsCompanies::VendorEditor()
{
    if (!m_editor)
        m_editor = std::make_unique<TfrmEditVendor>(this, Dm());
    return *m_editor;
}

void TfrmInsCompanies::adsMasterBeforeOpen()
{
    // The base goes first so that the vendor domain set below is the value that stays. A statement
    // without a domain_id parameter is left as it is.
    TfrmNotCarData::adsMasterBeforeOpen();
    if (TParam *domain = adsMaster->FindParam(QStringLiteral("domain_id")))
        domain->SetValue(Session().VendorDomainId);
}

void TfrmInsCompanies::AddSubFilters()
{
    // The base's "All" first: the tab opens with every vendor, active or not.
    TfrmNotCarData::AddSubFilters();
    // NVL makes a vendor with a null active flag count as inactive, so each vendor falls under
    // exactly one of these two filters.
    AddSubFilter(QStringLiteral("Active Vendors"), QStringLiteral("(NVL(V.active,0) > 0)"));
    AddSubFilter(QStringLiteral("InActive Vendors"), QStringLiteral("(NVL(V.active,0) = 0)"));
    AddSubFilter(QStringLiteral("Vendors Without VFP"),
                 QStringLiteral("(V.id not in (select A.vendor_id from pl_vfp A where A.vendor_id=V.id))"));
    if (TdmMain *dm = Dm()) {
        QMenu *types = popSubFilter->addMenu(QStringLiteral("Company Type"));
        types->setToolTip(QStringLiteral("Group of SubFilters to find Vendors by Company Type ..."));
        TAstaClientDataSet *companyTypes = dm->adsCompanyType;
        try {
            // The data set belongs to the data module and is left open for later use. Its rows are
            // read by index through CellValue, without the First and Next calls that would move
            // its current record.
            if (!companyTypes->Active())
                companyTypes->Open();
            for (int row = 0; row < companyTypes->RecordCount(); ++row) {
                const qint64 id = companyTypes->CellValue(row, companyTypes->FieldByName(QStringLiteral("id"))->Index()).toLongLong();
                const QString name = companyTypes->CellValue(row, companyTypes->FieldByName(QStringLiteral("name"))->Index()).toString();
                // The id is formatted from a number, so type 4 becomes (company_type_id=4); the
                // type's name serves only as the menu caption and never enters the SQL.
                AddSubFilter(name, QStringLiteral("(company_type_id=%1)").arg(id), types);
            }
        } catch (const ZException &) {
            // Without the company types the group stays empty.
        }
    }
    QMenu *money = popSubFilter->addMenu(QStringLiteral("Money"));
    money->setToolTip(QStringLiteral("Group of SubFilters to find Vendor MONEY ..."));
    // Matches vendors with at least one vendor-side charge whose receipt_id is null or 0. The
    // vendor_or_buyer condition is needed because the table can hold buyer charges of the same
    // company.
    AddSubFilter(QStringLiteral("Has A/R Charges"),
                 QStringLiteral("(V.id in (select distinct company_id from pl_company_charges           where nvl(receipt_id,0)=0 "
                                "and vendor_or_buyer='VENDOR'))"),
                 money);
    // Vendor payments are read from pl_buyer_payment too; vendor_or_buyer tells the two sides
    // apart.
    AddSubFilter(QStringLiteral("Has A/R Payments"),
                 QStringLiteral("(V.id in (select distinct company_id from pl_buyer_payment           where nvl(receipt_id,0)=0 "
                                "and vendor_or_buyer='VENDOR'))"),
                 money);
    // Forgetting the last target disables "Combine Again..." until another vendor has been picked
    // and combined.
    LastCombinedVendorId = 0;
    LastCombinedVendorName.clear();
}

// Handles the two find codes registered in the constructor and leaves the others to the base. Both
// finds use a single value, so value2 matters only to the base.
void TfrmInsCompanies::ApplyMenuFilter(int code, const QString &value, const QString &value2)
{
    if (code == 1202)
        SetFieldFilter(QStringLiteral("NAME"), value, QString(), 3, 1);
    else if (code == 1203)
        SetFieldFilter(QStringLiteral("CODE"), value, QString(), 1, 1);
    else
        TfrmNotCarData::ApplyMenuFilter(code, value, value2);
}

// Filters the list by the keys of the selected rows: keys 7 and 9 become "7,9", sent with mode 13
// to keep those rows or 15 to keep the others. Nothing happens on a closed or empty list.
void TfrmInsCompanies::SelectedItemsClick(bool selected)
{
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return;
    QStringList keys;
    const int column = adsMaster->FieldByName(GetKeyFieldName())->Index();
    for (int row : gridMain->SelectedRows())
        keys << adsMaster->CellValue(row, column).toString();
    SetFieldFilter(GetKeyFieldName(), keys.join(QLatin1Char(',')), QString(), selected ? 13 : 15);
}

bool TfrmInsCompanies::HasCommentsEditor() const
{
    return true;
}

bool TfrmInsCompanies::CommentsEditable() const
{
    return adsMaster->Active() && !adsMaster->IsEmpty();
}

void TfrmInsCompanies::EditComments()
{
    if (Dm() && currentVendor() > 0) {
        // The detail is read again after the window closes, whatever the user did there, so that
        // the comments shown for the vendor are current.
        TSeam<TInventoryContract>::Get().CompanyComments({*Dm()}, currentVendor());
        RefreshDetail();
    }
}

bool TfrmInsCompanies::StoreDroppedFiles(const QStringList &files)
{
    return StoreDroppedDocuments(this, files, DocumentTypes, StoreType);
}

// The id of the current row, or 0 when there is none; callers test for a value above 0. The
// current row is not the same as the selection, so handlers that need exactly one vendor also ask
// oneSelected().
qint64 TfrmInsCompanies::currentVendor() const
{
    const QVariant key = CurrentKey();
    return key.isValid() ? key.toLongLong() : 0;
}

bool TfrmInsCompanies::oneSelected() const
{
    return adsMaster->Active() && !adsMaster->IsEmpty() && gridMain->SelectedRows().size() == 1;
}

// Runs the shared vendor editor for a new or the current vendor, brings the list up to date, and
// then follows a switch to the buyer editor if one was asked for. An edit without a current vendor
// does nothing.
void TfrmInsCompanies::EditVendor(bool insert)
{
    if (!Dm() || (!insert && currentVendor() <= 0))
        return;
    TfrmEditVendor &editor = VendorEditor();
    // Set before every run because the editor is reused and an earlier run may have left the flag
    // at 0.
    editor.SwitchFlag = 1;
    if (insert)
        editor.DomainId = Session().VendorDomainId;
    const int result = RunVendorEditor(editor, insert ? QVariant() : QVariant(currentVendor()), insert);
    // A new vendor's id is known only from the editor after it has run. It is taken before the
    // list is refreshed, as the buyer editor below must get this company even if the current row
    // moves.
    const qint64 company = insert ? editor.Key.toLongLong() : currentVendor();
    if (result == ModalResult::Ok) {
        if (insert) {
            // A new vendor is not in the loaded rows, so the whole list is read again and the
            // cursor put on it; after an edit, rereading the one record is enough.
            RefreshList(true);
            adsMaster->Locate(GetKeyFieldName(), company);
        } else {
            RefreshEditedRecord();
        }
    }
    // The switch makes sense only when vendors and buyers share one domain. With vendor domain 1
    // and buyer domain 2 the flag is cleared and the method ends here, after the edit has been
    // saved and shown.
    if (Session().BuyerDomainId != Session().VendorDomainId) {
        editor.SwitchFlag = 0;
        return;
    }
    // The user chose "Switch To Buyer": the same company goes to the buyer company editor.
    if (editor.SwitchFlag != 0 && result == ModalResult::Ok) {
        // Cleared first, because OpenBuyerEditor passes this same vendor editor on and it would
        // otherwise start there with the flag still set.
        editor.SwitchFlag = 0;
        OpenBuyerEditor(company);
    }
}

// Merges the current vendor into keep and reports whether that happened. It refuses missing ids
// but does not compare the two, so each caller has to rule out combining a vendor with itself
// beforehand.
bool TfrmInsCompanies::CombineVendors(qint64 keep)
{
    const qint64 gone = currentVendor();
    if (keep <= 0 || gone <= 0 || !Dm())
        return false;
    // One call: the references move and the merged vendor goes, or nothing changes.
    TAstaClientDataSet combine(nullptr, adsMaster->Connection());
    combine.SetStoredProcName(QStringLiteral("USP_PL_COMBINE_VENDORS"));
    // The direction matters: with vendor 12 current and 40 as keep, NEW_VENDOR_ID is 40 and
    // OLD_VENDOR_ID is 12, and 12 is the one that goes. Swapping them would remove the wrong
    // vendor.
    combine.AddParam(QStringLiteral("NEW_VENDOR_ID"), ParamDirection::Input, ParamType::Integer)->SetValue(keep);
    combine.AddParam(QStringLiteral("OLD_VENDOR_ID"), ParamDirection::Input, ParamType::Integer)->SetValue(gone);
    if (!RunProcedure(combine, this))
        return false;
    // Reached only on success: the merged vendor leaves the list and the cursor moves to the one
    // that was kept. After a failure the list and cursor stay as they were.
    RefreshList(true);
    adsMaster->Locate(GetKeyFieldName(), keep);
    return true;
}

void TfrmInsCompanies::actCombineVendorExecute()
{
    if (!oneSelected())
        return;
    const qint64 current = currentVendor();
    QString text;
    // The query already leaves out the current vendor; the comparison below still guards the merge
    // if SelectId returns that id anyway.
    const int keep = SelectId(QStringLiteral("Select Vendor"),
                              QStringLiteral(" select id,name||'  ---  '||nvl(city,'')||','||nvl(state,'') as name  from vw_pl_company_vendor  where "
                                             "domain_id = %1  and id <> %2 order by upper(name) ")
                                  .arg(Session().VendorDomainId)
                                  .arg(current),
                              text);
    if (keep <= 0)
        return;
    if (keep == current) {
        Interaction().Warn(this, windowTitle(), QStringLiteral("You cannot combine Vendor with itself!!!"));
        return;
    }
    // The pick is the answer: the current vendor goes into the picked one at once.
    if (CombineVendors(keep)) {
        // Remembered only after a successful combine, so a failed one leaves the earlier target of
        // "Combine Again..." in place.
        LastCombinedVendorId = keep;
        LastCombinedVendorName = text;
    }
}

void TfrmInsCompanies::actCombineVendorAgainExecute()
{
    if (!oneSelected() || LastCombinedVendorId <= 0)
        return;
    // A combine leaves the cursor on the kept vendor, so repeating the command without moving to
    // another row ends up here.
    if (currentVendor() == LastCombinedVendorId) {
        Interaction().Warn(this, windowTitle(), QStringLiteral("You cannot combine Vendor with itself!!!"));
        return;
    }
    // Unlike the first combine, no vendor is picked here, so the question names the remembered
    // target before anything is merged.
    if (Interaction().AskYesNo(
            this, windowTitle(),
            QStringLiteral("Are you sure you want to combine this Vendor with %1?").arg(LastCombinedVendorName)))
        CombineVendors(LastCombinedVendorId);
}

// The vendor id the pool holds for that group, or 0 when the pool row is not loaded or lacks the
// column. The 0 keeps the group combine actions disabled.
qint64 TfrmInsCompanies::PoolGroupVendor(const QString &kind) const
{
    TdmMain *dm = Dm();
    if (!dm || !dm->qryPool->Active() || dm->qryPool->IsEmpty())
        return 0;
    const TField *field = dm->qryPool->FindField(QLatin1String(groupColumn(kind)));
    return field ? field->AsInteger() : 0;
}

// A group is itself a vendor, so adding to it is a full merge: the current vendor is gone
// afterwards and its references belong to the group's vendor.
void TfrmInsCompanies::CombineIntoGroup(const QString &kind)
{
    const qint64 group = PoolGroupVendor(kind);
    if (!oneSelected() || group <= 0)
        return;
    if (group == currentVendor()) {
        Interaction().Warn(this, windowTitle(), QStringLiteral("You cannot combine vendor with itself."));
        return;
    }
    const QString name = kind == QLatin1String("DEALERS")       ? QStringLiteral("Dealers")
                         : kind == QLatin1String("INDIVIDUALS") ? QStringLiteral("Individuals")
                                                                : QStringLiteral("Non-Auto Individuals");
    if (Interaction().AskYesNo(this, windowTitle(),
                               QStringLiteral("Are you sure you want to add this Vendor into %1 group?").arg(name)))
        CombineVendors(group);
}

// Makes the current vendor the pool's vendor for that group, or its VFP model, after two
// confirmations. CombineIntoGroup later merges into the vendor stored this way.
void TfrmInsCompanies::SetPoolVendor(const QString &kind)
{
    TdmMain *dm = Dm();
    if (!dm || !oneSelected())
        return;
    static const QHash<QString, QString> groups{{QStringLiteral("DEALERS"), QStringLiteral("Dealer Group")},
                                                {QStringLiteral("INDIVIDUALS"), QStringLiteral("Individual Group")},
                                                {QStringLiteral("NONAUTO"), QStringLiteral("Non-Auto Individual Group")},
                                                {QStringLiteral("VFPMODEL"), QStringLiteral("VFP Model")}};
    const QString what = groups.value(kind);
    // The second question spells the non-auto group as the users have always read it.
    const QString again = kind == QLatin1String("NONAUTO") ? QStringLiteral("Non-Auot Individual Group") : what;
    // Evaluation stops at the first true part: an unknown kind asks nothing, and a No to the first
    // question skips the second.
    if (what.isEmpty() ||
        !Interaction().AskYesNo(this, windowTitle(), QStringLiteral("Do you really want to set this Vendor as %1?").arg(what)) ||
        !Interaction().AskYesNo(this, windowTitle(),
                                QStringLiteral("Are you sure you want to set this Vendor as %1?").arg(again)))
        return;
    // The server decides whether this session may change the pool's settings.
    TAstaClientDataSet set(nullptr, adsMaster->Connection());
    set.SetStoredProcName(QStringLiteral("PL_SET_POOL_VENDOR"));
    set.AddParam(QStringLiteral("IKIND"), ParamDirection::Input, ParamType::String)->SetValue(kind);
    set.AddParam(QStringLiteral("IVENDOR_ID"), ParamDirection::Input, ParamType::Integer)->SetValue(currentVendor());
    // An empty SRESULT means the change was made; other text is the reason for refusing it. An
    // exception's message goes into the same variable, so both kinds of failure end in one
    // warning.
    set.AddParam(QStringLiteral("SRESULT"), ParamDirection::Output, ParamType::String);
    QString refusal;
    try {
        set.ExecProc();
        refusal = set.ParamByName(QStringLiteral("SRESULT"))->AsString();
    } catch (const ZException &e) {
        refusal = e.message();
    }
    if (!refusal.isEmpty()) {
        Interaction().Warn(this, windowTitle(), refusal);
        return;
    }
    // PoolGroupVendor reads this data set, so it has to be reopened before UpdateActions can
    // enable the combine entry of a newly set group. If reopening fails, the stored change still
    // stands.
    try {
        dm->qryPool->Close();
        dm->qryPool->Open();
    } catch (const ZException &) {
        // The pool row is read again at the next login.
    }
    UpdateActions();
}

// Builds one comma-separated line per active entity: its id, the quoted "type||name", then the ids
// of its parents. Entity 5, an Office named North with a login and parents 2 and 3, becomes
// 5,"**Office**||North",2,3. Opening either query may throw; the caller handles that.
QStringList TfrmInsCompanies::DiagramLines(TDataConnection *connection, qint64 companyId)
{
    TAstaClientDataSet entities(nullptr, connection);
    // The left join keeps an entity whose type has no matching row; its type text is then empty.
    entities.SetSQL(QStringLiteral(
        "select O.id, O.name, O.login_info_id, T.name as type_memo from pl_orgbox O left join pl_orgbox_type T on T.id = O.type "
        "where O.company_id = :company_id and nvl(O.active,0) > 0 order by T.name, upper(O.name)"));
    entities.ParamByName(QStringLiteral("company_id"))->SetValue(companyId);
    entities.Open();
    TAstaClientDataSet links(nullptr, connection);
    // Both ends must be active, as an inactive entity gets no line of its own and a link to it
    // would point at nothing.
    links.SetSQL(QStringLiteral("select child_orgbox_id, parent_orgbox_id from vw_pl_orgbox_parent_child where company_id = :company_id "
                                "and nvl(parent_active,0) > 0 and nvl(child_active,0) > 0 order by child_orgbox_id, parent_orgbox_id"));
    links.ParamByName(QStringLiteral("company_id"))->SetValue(companyId);
    links.Open();
    // Collects the parents by child first, so the loop below can add them without a query per
    // entity.
    QHash<qint64, QStringList> parents;
    for (links.First(); !links.Eof(); links.Next())
        parents[links.FieldByName(QStringLiteral("child_orgbox_id"))->AsInteger()]
            << links.FieldByName(QStringLiteral("parent_orgbox_id"))->AsString();
    QStringList lines;
    for (entities.First(); !entities.Eof(); entities.Next()) {
        const qint64 id = entities.FieldByName(QStringLiteral("id"))->AsInteger();
        QString type = entities.FieldByName(QStringLiteral("type_memo"))->AsString();
        // The asterisks mark entities that have a login.
        if (!entities.FieldByName(QStringLiteral("login_info_id"))->IsNull())
            type = QStringLiteral("**") + type + QStringLiteral("**");
        QString text = type + QStringLiteral("||") + entities.FieldByName(QStringLiteral("name"))->AsString();
        // Quotes inside the field are doubled, so a name such as A "B" is written as A ""B"" and
        // does not end the quoted field early.
        text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        QStringList fields{QString::number(id), QLatin1Char('"') + text + QLatin1Char('"')};
        // An entity without parents adds nothing here, and its line ends after the quoted text.
        fields << parents.value(id);
        lines << fields.join(QLatin1Char(','));
    }
    return lines;
}

void TfrmInsCompanies::actDiagramVendorExecute()
{
    const qint64 company = currentVendor();
    if (company <= 0)
        return;
    QStringList lines;
    try {
        // The wait cursor lasts only for this block, so it is gone before either the error message
        // or the diagram appears.
        const WaitCursor wait;
        lines = DiagramLines(adsMaster->Connection(), company);
    } catch (const ZException &e) {
        Interaction().Error(this, windowTitle(), e.message());
        return;
    }
    ShowDiagram(adsMaster->FieldByName(QStringLiteral("name"))->AsString(), lines, true, this);
}

// The five scan actions share this method and differ only in the document type they pass. It does
// nothing without a data module, which the scan service is built on, or without a current vendor.
void TfrmInsCompanies::ScanCompanyDocument(const QString &documentType)
{
    if (!Dm() || currentVendor() <= 0)
        return;
    TScanService scanner(Dm());
    scanner.ScanDocuments(int(currentVendor()),
                          QStringLiteral("PaperSize=3,DPI=150,Duplex=0,Print=0,Color=0,ShowPrintDlg=0,ShowPreview=0,SourceQuality=1"),
                          documentType, QStringLiteral("Companies"), false);
}
