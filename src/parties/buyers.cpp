/*
 * Lists the buyers of a domain, one row per bidder, and starts from it the editing, finding,
 * filtering, badge printing and company merging. A row's ID is the bidder and its COMPANY_ID the
 * company, so company edits take a route of their own. While ServerSQL holds a statement, finds go
 * to the server; while it is empty they filter the loaded rows, and SubFilterClick switches
 * between the two. Edits end by reading the affected rows again. Sub-filters that need database
 * values are added once, after the first open.
 */
#include "parties/buyers.h"
#include "frame/bases/keptgrideditor.h"
#include "contracts/accounting.h"
#include "contracts/inventory.h"
#include "frame/bases/accountdoors.h"
#include "frame/tabs/seam.h"

#include "frame/connection/modalresult.h"

#include "parties/buyersignin.h"
#include "parties/buyereditor.h"
#include "parties/vendoreditor.h"
#include "parties/buyerfeeplans.h"
#include "parties/buyerorgbox.h"
#include "parties/listbuttons.h"
#include "parties/badgeprints.h"

#include "frame/bases/gridpopup.h"
#include "frame/bases/listfilter.h"
#include "printing/dialogs/filterdialog.h"
#include "printing/dialogs/selectdialogs.h"
#include "frame/bases/listprompts.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QScopeGuard>

namespace {

// The company type of the public buyers, whose bidders share one company.
constexpr qint64 kPublicBuyersType = 12;

// No row meets this condition, so the list reads nothing while Find Buyers... is chosen.
// GetServerFilterCondition recognises that choice by comparing the macro's text with this
// constant, so both places must go on using it.
const QString FindBuyersCondition = QStringLiteral("(1=0)");

// A find of the Find menu: its code, caption, field, kind and the shortest value it takes.
struct TFind
{
    int code;
    const char *caption;
    const char *field;
    int kind;
    int minLength;
};

// Entries 305 and 307 share caption and field because they sit in different menus, Active and
// InActive; ApplyMenuFilter supplies the 1 or 0 that tells them apart. Differs with the value 0
// means the fee is set: 302 finds AUTO_DRAFT other than 0, 313 finds it equal to 0. Codes must
// stay unique, since findByCode stops at the first match.
constexpr TFind kFinds[] = {
    {201, "Buyer Company Name...", "COMPANY_NAME", ListFilter::Contains, 1},
    {202, "Bidder Name...", "NAME", ListFilter::Contains, 1},
    {203, "Buyer Company #...", "NUM", ListFilter::Equals, 1},
    {204, "Contact Method...", "CONTACT_METHOD", ListFilter::Equals, 1},
    {205, "Send Sale List Method...", "SEND_SALE_LIST_METHOD", ListFilter::Equals, 1},
    {206, "Bidder Notes...", "BIDDER_NOTES", ListFilter::Contains, 1},
    {207, "Login Name...", "WEB_LOGIN_NAME", ListFilter::Contains, 1},
    {301, "Has Auto Delivery", "AUTO_DELIVERY", ListFilter::Equals, 1},
    {302, "Has Auto Draft Fee", "AUTO_DRAFT", ListFilter::Differs, 0},
    {303, "Has Auto Misc Fee", "AUTO_MISC", ListFilter::Differs, 0},
    {309, "Has Auto Gate Fee", "AUTO_GATE", ListFilter::Differs, 0},
    {310, "Has Auto Load Fee", "AUTO_LOAD", ListFilter::Differs, 0},
    {311, "Has Auto Title Fee", "AUTO_TITLE", ListFilter::Differs, 0},
    {312, "Has No Auto Delivery", "AUTO_DELIVERY", ListFilter::Equals, 1},
    {313, "Has No Auto Draft Fee", "AUTO_DRAFT", ListFilter::Equals, 0},
    {314, "Has No Auto Misc Fee", "AUTO_MISC", ListFilter::Equals, 0},
    {315, "Has No Auto Gate Fee", "AUTO_GATE", ListFilter::Equals, 0},
    {316, "Has No Auto Load Fee", "AUTO_LOAD", ListFilter::Equals, 0},
    {317, "Has No Auto Title Fee", "AUTO_TITLE", ListFilter::Equals, 0},
    {304, "Is Company Owner", "OWNER", ListFilter::Equals, 1},
    {305, "Buyer Company", "COMPANY_ACTIVE", ListFilter::Equals, 1},
    {306, "Bidder", "ACTIVE", ListFilter::Equals, 1},
    {307, "Buyer Company", "COMPANY_ACTIVE", ListFilter::Equals, 1},
    {308, "Bidder", "ACTIVE", ListFilter::Equals, 1},
};

// Returns null for a code outside the table. ApplyMenuFilter takes that as a sign to hand the code
// to the base class; addFind reads the result directly, so the codes given to it must be listed.
const TFind *findByCode(int code)
{
    for (const TFind &find : kFinds) {
        if (find.code == code)
            return &find;
    }
    return nullptr;
}

// The fee columns of the automatic-fee sub-filters, vehicles first.
struct TAutoFee
{
    const char *caption;
    // The middle part of a pl_company column name: draft becomes auto_draft_fee for vehicles and
    // auto_non_draft_fee for other items.
    const char *column;
};
constexpr TAutoFee kAutoFees[] = {{"Draft", "draft"}, {"Misc", "misc"}, {"Gate", "gate"}, {"Load", "load"}, {"Title", "title"}};

} // namespace

// Carries its own conditions, with :Security and :SubFilter as macros that take condition text.
// FindSQL has no where clause, because a server find gets its conditions from
// GetServerFilterCondition. Both give the pool id back as a column of each row.
const QString TfrmBuyers::ListSQL = QStringLiteral(
    "select B.*,:pool_id as pool_id from V_PL_BUYERS B where B.domain_id=:domain_id and :Security and :SubFilter "
    "order by B.company_name,B.name");
const QString TfrmBuyers::FindSQL = QStringLiteral("select B.*,:pool_id as pool_id from V_PL_BUYERS B");

bool TfrmBuyers::HasCommentsEditor() const
{
    return true;
}

// EditComments relies on this test too: once it passes there is a data module to dereference and a
// current row to take the id from.
bool TfrmBuyers::CommentsEditable() const
{
    return dataModule() && adsMaster->Active() && !adsMaster->IsEmpty();
}

void TfrmBuyers::EditComments()
{
    TField *id = adsMaster->Active() ? adsMaster->FindField(QStringLiteral("ID")) : nullptr;
    if (!id || !CommentsEditable())
        return;
    // The comments open as a window of their own.
    TSeam<TInventoryContract>::Get().OrgboxComments({*dataModule()}, id->AsInteger());
    // The comments window returns no result that is looked at here, so the detail is read again
    // whether or not something was changed.
    RefreshDetail();
}

TfrmBuyers::TfrmBuyers(QWidget *parent)
    : TfrmNotCarData(parent)
{
    SetNames("frmBuyers", QStringLiteral("Buyers"));
    adsMaster->SetSQL(ListSQL);
    adsMaster->ParamByName(QStringLiteral("pool_id"))->SetDataType(ParamType::Integer);
    adsMaster->ParamByName(QStringLiteral("domain_id"))->SetDataType(ParamType::Integer);
    // Finds go to the server from the start. SubFilterClick empties this when the user picks a
    // sub-filter that is not the first of its menu.
    ServerSQL = FindSQL;
    // Covers the field of each entry in kFinds, the four date fields of the Dates menu, and ID for
    // the selected and non-selected finds. A new find needs its field added here as well.
    FilterFields = QStringList{QStringLiteral("ID"), QStringLiteral("COMPANY_NAME"), QStringLiteral("NAME"),
                               QStringLiteral("NUM"), QStringLiteral("CONTACT_METHOD"),
                               QStringLiteral("SEND_SALE_LIST_METHOD"), QStringLiteral("BIDDER_NOTES"),
                               QStringLiteral("WEB_LOGIN_NAME"), QStringLiteral("AUTO_DELIVERY"),
                               QStringLiteral("AUTO_DRAFT"), QStringLiteral("AUTO_MISC"), QStringLiteral("AUTO_GATE"),
                               QStringLiteral("AUTO_LOAD"), QStringLiteral("AUTO_TITLE"), QStringLiteral("OWNER"),
                               QStringLiteral("COMPANY_ACTIVE"), QStringLiteral("ACTIVE"), QStringLiteral("PAID_DATE"),
                               QStringLiteral("PAID_THRU"), QStringLiteral("COMPANY_PAID_DATE"),
                               QStringLiteral("COMPANY_PAID_THRU")};
    adsTracking->SetSQL(QStringLiteral("select id, orgbox_id, user_id, added_date, username, cmts, migration_id, private "
                                       "from pl_orgbox_comment where orgbox_id = :ID order by added_date desc"));
    PageControl1->hide();
    actEditComments->setToolTip(QStringLiteral("Edit The Comments for this Buyer"));

    SetColumns({{QStringLiteral("NUM"), QStringLiteral("Code")},
                // Which auction of the day each paddle belongs to, in sight beside the buyer found.
                {QStringLiteral("TODAYS_PADDLES"), QStringLiteral("Today's Paddles"), 30},
                {QStringLiteral("COMPANY_NAME"), QStringLiteral("Buyer Company Name")},
                {QStringLiteral("COMPANY_ACTIVE"), QStringLiteral("Buyer Active")},
                {QStringLiteral("COMPANY_TYPE"), QStringLiteral("Company Type")},
                {QStringLiteral("NAME"), QStringLiteral("Bidder Name")},
                {QStringLiteral("ACTIVE"), QStringLiteral("Bidder Active")},
                {QStringLiteral("ADDRESS2"), QStringLiteral("Address 2")},
                {QStringLiteral("ADDRESS1"), QStringLiteral("Address 1")},
                {QStringLiteral("CITY"), QStringLiteral("City")},
                {QStringLiteral("STATE"), QStringLiteral("State")},
                {QStringLiteral("ZIP"), QStringLiteral("Zip")},
                {QStringLiteral("PHONE"), QStringLiteral("Phone")},
                {QStringLiteral("FAX"), QStringLiteral("FAX")},
                {QStringLiteral("EMAIL"), QStringLiteral("E-Mail")},
                {QStringLiteral("SALES_TAX_NUMBER"), QStringLiteral("Sale Tax Number")},
                {QStringLiteral("PAID_DATE"), QStringLiteral("Bidder Paid On")},
                {QStringLiteral("PAID_THRU"), QStringLiteral("Bidder Paid Until")},
                {QStringLiteral("HAS_WEB_LOGIN"), QStringLiteral("Login")},
                {QStringLiteral("WEB_LOGIN_NAME"), QStringLiteral("Web login name")},
                {QStringLiteral("OWNER"), QStringLiteral("Owner")},
                {QStringLiteral("COMPANY_PAID_DATE"), QStringLiteral("Company Paid On")},
                {QStringLiteral("COMPANY_PAID_THRU"), QStringLiteral("Company Paid Until")},
                {QStringLiteral("COMPANY_CREDIT_LIMIT"), QStringLiteral("Credit Limit")},
                {QStringLiteral("COMPANY_ON_ACCOUNT"), QStringLiteral("On Account")},
                {QStringLiteral("MANUAL_ALARM"), QStringLiteral("Alarm Message")},
                {QStringLiteral("BFP_CODE"), QStringLiteral("BFP")},
                {QStringLiteral("BFP_NAME"), QStringLiteral("BFP Name")},
                {QStringLiteral("COMPANY_EMAIL"), QStringLiteral("Company E-Mail")}});
    adsMaster->SetDisplayFormat({QStringLiteral("COMPANY_CREDIT_LIMIT"), QStringLiteral("COMPANY_ON_ACCOUNT")},
                                QStringLiteral("#,##0.00"));
    gridMain->SetCheckBoxFields({QStringLiteral("HAS_WEB_LOGIN"), QStringLiteral("OWNER"), QStringLiteral("COMPANY_ACTIVE"),
                                 QStringLiteral("ACTIVE")});

    using R = TActionRule;
    const auto notEmpty = [this] { return adsMaster->Active() && !adsMaster->IsEmpty(); };
    // With several rows marked, the ids would still come from the current record alone, so the
    // payment desk and the combine action ask for exactly one marked row.
    const auto oneRow = [this, notEmpty] { return notEmpty() && gridMain->SelectedRows().size() == 1; };
    // The editors of bidders and buyer companies and the money windows come with their own
    // windows; until then their items say so.
    // The row's company account windows: a public buyer's limited to the bidder, any other
    // company's of all its bidders.
    const auto accountDoor = [this, notEmpty](const char *name, const QString &caption,
                                              TAccountingContract::AccountWindow window) {
        return CompanyAccountAction(name, caption, notEmpty, [this, window] {
            const auto number = [this](const char *field) {
                const TField *f = adsMaster->FindField(QLatin1String(field));
                return f ? f->AsInteger() : 0;
            };
            // Bidder 0 stands for the whole company. A row with company type 12, company 9 and id
            // 345 opens account 9 for bidder 345; the same row with another type opens account 9
            // with bidder 0. A field that is not in the list reads as 0.
            const qint64 bidder = number("company_type_id") == kPublicBuyersType ? number("id") : 0;
            if (TdmMain *dm = dataModule())
                TSeam<TAccountingContract>::Get().CompanyAccount({*dm, this}, window, number("company_id"), bidder, 0);
        });
    };
    const QList<QAction *> actions = AddListActions({
        TListAction("actEditBidder", QStringLiteral("Edit Bidder..."), R::Custom, [this] { EditBidder(true); }).Test(notEmpty),
        TListAction("actEditBidderComplex", QStringLiteral("Edit/Move Bidder ..."), R::Custom, [this] { EditBidder(false); })
            .Test(notEmpty),
        TListAction("actAddBidder", QStringLiteral("Add Bidder..."), R::DataSetOpen, [this] { AddBidder(); })
            .Hint(QStringLiteral("Add New Bidder (Existing Buyer Number)...")),
        TListAction("actAddBuyer", QStringLiteral("Add Buyer Company..."), R::DataSetOpen, [this] { EditBuyerCompany(true); })
            .Hint(QStringLiteral("Add Buyer Company (New Buyer #)...")),
        TListAction::Separator(),
        accountDoor("actBuyerARCharges", QStringLiteral("Buyer A/R Charges..."), TAccountingContract::BuyerCharges),
        accountDoor("actBuyerARPayments", QStringLiteral("Buyer A/R Payments..."), TAccountingContract::BuyerPayments),
        TListAction::Separator(),
        TListAction("actBuyerPayment", QStringLiteral("Buyer Payment..."), R::Custom,
                    [this] {
                        TField *id = adsMaster->FindField(QStringLiteral("ID"));
                        if (id && dataModule())
                            TSeam<TAccountingContract>::Get().BuyerDesk({*dataModule(), this}, id->AsInteger());
                    })
            .Test(oneRow)
            .Hint(QStringLiteral("Buyer Payment Screen")),
        CompanyAccountAction(
            "actAddBuyerARPayment", QStringLiteral("Add Buyer A/R Payment..."), [] { return true; },
            [this] {
                // Company and bidder are passed as 0 because this entry does not depend on a row,
                // which is also why its test returns true even for an empty list.
                if (TdmMain *dm = dataModule())
                    TSeam<TAccountingContract>::Get().CompanyAccount({*dm, this}, TAccountingContract::AddBuyerPayment, 0, 0, 0);
            })
            .Key(Qt::CTRL | Qt::Key_P),
        TListAction::Separator(),
        TListAction("actBFP", QStringLiteral("Buyer Fee Plans (BFP)..."), R::Always,
                    [this] { ShowBuyerFeePlans(this, dataModule()); }),
        TListAction::Separator(),
        TListAction("actCombineBuyerCompany", QStringLiteral("Combine Buyer Company..."), R::Custom,
                    [this] { actCombineBuyerCompanyExecute(); })
            .Test(oneRow)
            .Hint(QStringLiteral("Combine the selected Buyer Company with another one..."))
            .Menu(QStringLiteral("Combine")),
        TListAction("actPrintBuyerBadge", QStringLiteral("Print Buyer Badge"), R::AtLeastOne, [this] { PrintBuyerBadges(false); })
            .Menu(QStringLiteral("Reports")),
        TListAction("actPrintBuyerBadgeProtected", QStringLiteral("Print Buyer Badge Protected"), R::AtLeastOne,
                    [this] { PrintBuyerBadges(true); })
            .Menu(QStringLiteral("Reports")),
        TListAction("actBuyerOrganizations", QStringLiteral("Buyer Organizations..."), R::Always,
                    [this] {
                        KeptGridEditor<TfrmBuyerOrganizations>(this, dataModule()).Execute(Session().BuyerDomainId);
                        RefreshList(true);
                    })
            .Hint(QStringLiteral("Manage Buyer Organizations")),
        TListAction::Separator(),
        TListAction("actBuyerAccountingData", QStringLiteral("Buyer Accounting Data"), R::Custom,
                    [this] {
                        TField *company = adsMaster->FindField(QStringLiteral("company_id"));
                        if (company && dataModule())
                            TSeam<TAccountingContract>::Get().BuyerAccountingData({*dataModule(), this}, company->AsInteger());
                    })
            .Test(notEmpty)
            .Key(Qt::CTRL | Qt::ALT | Qt::Key_B)
            .Menu(QStringLiteral("Reports|Special")),
    });
    // The positions count separators as well: at(3) is Add Buyer Company..., at(13) Combine Buyer
    // Company... and at(16) Buyer Organizations.... An entry inserted higher up shifts them, so
    // these numbers must be adjusted with the list above.
    actEditBidder = actions.at(0);
    actEditBidderComplex = actions.at(1);
    actAddBuyer = actions.at(3);
    actCombineBuyerCompany = actions.at(13);
    actBuyerOrganizations = actions.at(16);
    actEdit->setText(QStringLiteral("Edit Buyer Company..."));
    // The list's rows are bidders: its editor is their company's.
    m_companyEdit = std::make_unique<TBuyerCompanyEdit>(*this);
    // EditForm is a plain pointer, while m_companyEdit owns the object and has to live for as long
    // as the list can start an edit.
    EditForm = m_companyEdit.get();
    actEdit->setVisible(true);
    addFindMenu();
    addDocumentActions();
    // The tab's own entries first, then the list's (the bidder's Add among them).
    ArrangeMenu(MainMenu1, {QStringLiteral("Edit Bidder..."), QStringLiteral("Edit/Move Bidder ..."),
                            QStringLiteral("Add Buyer Company..."), QStringLiteral("-"), QStringLiteral("Buyer A/R Charges..."),
                            QStringLiteral("Buyer A/R Payments..."), QStringLiteral("-"), QStringLiteral("Buyer Payment..."),
                            QStringLiteral("Add Buyer A/R Payment..."), QStringLiteral("-"),
                            QStringLiteral("Buyer Fee Plans (BFP)..."), QStringLiteral("-"), QStringLiteral("Combine"),
                            QStringLiteral("Document Manager..."), QStringLiteral("Comment Manager..."), QStringLiteral("-"),
                            QStringLiteral("Edit Buyer Company..."), QStringLiteral("Add Bidder..."), QStringLiteral("Delete..."),
                            QStringLiteral("-"), QStringLiteral("Refresh"), QStringLiteral("Clear Grid Layout..."),
                            QStringLiteral("Select All"), QStringLiteral("Unselect All"), QStringLiteral("-"),
                            QStringLiteral("Reports")});

    // The green "$" and the "BFP" buttons, and the grid's popup of the company's A/R.
    const auto named = [this](const char *name) { return findChild<QAction *>(QLatin1String(name)); };
    // Actions are found again by object name, so the names here must match those given to
    // TListAction and accountDoor above. Buttons, menu and popup share the same QAction, and with
    // it the enabled state and the handler.
    AddActionButton(pnlTopInside, "btnBuyerPayment", named("actBuyerPayment"), QStringLiteral("$"))
        ->setStyleSheet(QStringLiteral("QToolButton { color: green; font-weight: bold; }"));
    AddActionButton(pnlTopInside, "btnBFP", named("actBFP"), QStringLiteral("BFP"));
    popGrid = new QMenu(this);
    popGrid->setObjectName(QStringLiteral("popGrid"));
    QMenu *ar = popGrid->addMenu(QStringLiteral("A/R"));
    ar->setObjectName(QStringLiteral("mnuGridAR"));
    ar->addAction(named("actBuyerARCharges"));
    ar->addAction(named("actBuyerARPayments"));
    ar->addSeparator();
    ar->addAction(named("actBuyerPayment"));
    ar->addAction(named("actAddBuyerARPayment"));
    AttachGridPopup(gridMain, popGrid, [this] { UpdateActions(); });
}

// Null when there is no data module or it is of another class; hence the tests in the methods that
// use it.
TdmMain *TfrmBuyers::dataModule() const
{
    return qobject_cast<TdmMain *>(DataModule());
}

void TfrmBuyers::addFindMenu()
{
    // Makes the menu item for one code of kFinds. Without a caption of its own the item takes the
    // table's, and the same text goes to itmCarIDClick when the item is triggered.
    const auto addFind = [this](QMenu *menu, int code, const QString &caption = QString(),
                                const QKeySequence &key = QKeySequence()) {
        const TFind *find = findByCode(code);
        const QString text = caption.isEmpty() ? QString::fromLatin1(find->caption) : caption;
        QAction *item = menu->addAction(text);
        item->setObjectName(QStringLiteral("itmFind%1").arg(code));
        item->setData(code);
        // The item is also added to the tab itself, because the shortcut's context is the widget
        // the action belongs to and its children. F4 and F1 therefore work while the focus is
        // inside this tab, without the menu being open.
        if (!key.isEmpty()) {
            item->setShortcut(key);
            item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(item);
        }
        connect(item, &QAction::triggered, this, [this, code, text] { itmCarIDClick(code, text); });
        return item;
    };
    addFind(PopMenu, 203, QString(), Qt::Key_F4);
    addFind(PopMenu, 201, QString(), Qt::Key_F1);
    addFind(PopMenu, 202);
    addFind(PopMenu, 206);
    addFind(PopMenu, 207);
    PopMenu->addSeparator();
    addFind(PopMenu, 204);
    addFind(PopMenu, 205);
    PopMenu->addSeparator();
    QAction *selected = PopMenu->addAction(QStringLiteral("Selected Items"));
    selected->setObjectName(QStringLiteral("itmSelectedItems"));
    QAction *nonSelected = PopMenu->addAction(QStringLiteral("Non Selected Items"));
    nonSelected->setObjectName(QStringLiteral("NonSelectedItems1"));
    // Evaluated at the click, so it sees the rows marked then. The ids are joined as in 12,15,40,
    // read cell by cell without moving the current record. A closed list or no marked rows gives
    // an empty text.
    const auto selectedIds = [this] {
        QStringList ids;
        TField *id = adsMaster->Active() ? adsMaster->FindField(QStringLiteral("ID")) : nullptr;
        if (id) {
            const QList<int> rows = gridMain->SelectedRows();
            for (const int row : rows)
                ids << adsMaster->CellValue(row, id->Index()).toString();
        }
        return ids.join(QLatin1Char(','));
    };
    connect(selected, &QAction::triggered, this,
            [this, selectedIds] { SetFieldFilter(QStringLiteral("ID"), selectedIds(), QString(), ListFilter::SelectedRows, 1); });
    connect(nonSelected, &QAction::triggered, this, [this, selectedIds] {
        SetFieldFilter(QStringLiteral("ID"), selectedIds(), QString(), ListFilter::NonSelectedRows, 1);
    });
    PopMenu->addSeparator();
    m_status = PopMenu->addMenu(QStringLiteral("Status"));
    QMenu *active = m_status->addMenu(QStringLiteral("Active"));
    addFind(active, 305);
    addFind(active, 306);
    QMenu *inactive = m_status->addMenu(QStringLiteral("InActive"));
    addFind(inactive, 307);
    addFind(inactive, 308);
    m_status->addSeparator();
    QMenu *autoFee = m_status->addMenu(QStringLiteral("Has Auto Buyer Fee"));
    addFind(autoFee, 301);
    autoFee->addSeparator();
    for (const int code : {302, 303, 309, 310, 311})
        addFind(autoFee, code);
    QMenu *noAutoFee = m_status->addMenu(QStringLiteral("Has No Auto Buyer Fee "));
    addFind(noAutoFee, 312);
    noAutoFee->addSeparator();
    for (const int code : {313, 314, 315, 316, 317})
        addFind(noAutoFee, code);
    m_status->addSeparator();
    addFind(m_status, 304);
    PopMenu->addSeparator();
    QMenu *dates = PopMenu->addMenu(QStringLiteral("Dates"));
    const std::pair<const char *, const char *> dateFinds[] = {
        {"Bidder Paid On Date", "PAID_DATE"},
        {"Bidder Paid Until Date", "PAID_THRU"},
        {"Buyer Paid On Date", "COMPANY_PAID_DATE"},
        {"Buyer Paid Until Date", "COMPANY_PAID_THRU"}};
    for (const auto &[caption, field] : dateFinds) {
        // The menu caption and the prompt's label differ for companies: Buyer Paid On Date is
        // asked for as Buyer Company Paid On Date. The Bidder captions do not contain the replaced
        // words and stay as they are.
        const QString label = QString::fromLatin1(caption).replace(QStringLiteral("Buyer Paid"),
                                                                   QStringLiteral("Buyer Company Paid"));
        const QString name = QString::fromLatin1(field);
        connect(dates->addAction(QString::fromLatin1(caption)), &QAction::triggered, this,
                [this, label, name] { dateFind(label, name); });
    }
}

void TfrmBuyers::dateFind(const QString &label, const QString &field)
{
    // The date-range prompt: both dates start at today.
    TFilterAnswer answer;
    answer.Value = answer.Value2 = FilterDateText(QDate::currentDate());
    if (!::AskFilterValue(this, 5, QStringLiteral("Filter Dialog"), label, QString(), answer))
        return;
    // Both answers must read as dates before the filter is set. A cancelled prompt or a text that
    // is no date leaves the present filter as it was.
    const QDate from = DateOfFilterText(answer.Value);
    const QDate to = DateOfFilterText(answer.Value2);
    if (from.isValid() && to.isValid())
        SetFieldFilter(field, RecordFilterDate(answer.Value), RecordFilterDate(answer.Value2), ListFilter::DateBetween, 1);
}

// Codes missing from kFinds belong to the base class and go there with both values. For the finds
// of this list the second value is dropped, since none of them is a range; date ranges come
// through dateFind instead.
void TfrmBuyers::ApplyMenuFilter(int code, const QString &value, const QString &value2)
{
    const TFind *find = findByCode(code);
    if (!find) {
        TfrmNotCarData::ApplyMenuFilter(code, value, value2);
        return;
    }
    // The status finds test fixed values, whatever the caller hands over.
    QString v = value;
    // Codes below 301 keep the value typed by the user, so 203 compares NUM with it. The status
    // codes get theirs here: 305 becomes COMPANY_ACTIVE equals 1, 307 COMPANY_ACTIVE equals 0, and
    // 302 AUTO_DRAFT differs from 0. A new status code must be placed in the right branch.
    if (code == 301 || code == 304 || code == 305 || code == 306)
        v = QStringLiteral("1");
    else if (code >= 302 && code != 304 && code != 305 && code != 306)
        v = QStringLiteral("0");
    SetFieldFilter(QString::fromLatin1(find->field), v, QString(), find->kind, find->minLength);
}

QString TfrmBuyers::GetSecurityCondition() const
{
    // The domain, not the pool, limits the list (domain_id and the row policies).
    return QStringLiteral("(1=1)");
}

QString TfrmBuyers::GetServerFilterCondition() const
{
    // With Find Buyers... chosen, the sub-filter is (1=0) and would hide whatever a find matches.
    // Writing it as ((1=0) or 1=1) makes it true while the :SubFilter macro stays in the
    // statement. With another sub-filter, finds remain limited to its rows.
    if (adsMaster->Macro(QStringLiteral("SubFilter")) == FindBuyersCondition)
        return QStringLiteral("B.domain_id=:domain_id and :Security and (:SubFilter or 1=1)");
    return QStringLiteral("B.domain_id=:domain_id and :Security and :SubFilter ");
}

void TfrmBuyers::AddSubFilters()
{
    // This has to be the first entry of the menu: SubFilterClick treats the first item that is no
    // separator as the one that sends finds to the server. The base class adds its own entries
    // after it.
    AddSubFilter(QStringLiteral("Find Buyers..."), FindBuyersCondition, nullptr,
                 QStringLiteral("Use this subfilter with Find button searches..."));
    TfrmNotCarData::AddSubFilters();
    AddSubFilter(QStringLiteral("Active Buyers"), QStringLiteral("(NVL(active,0) > 0)"));
    AddSubFilter(QStringLiteral("InActive Buyers"), QStringLiteral("(NVL(active,0) = 0)"));
    AddSubFilter(QStringLiteral("Public Buyers"), QStringLiteral("(Trim(Upper(company_type)) = 'PUBLIC BUYERS')"));
    AddSubFilter(QStringLiteral("NOT Public Buyers"), QStringLiteral("(Trim(Upper(company_type)) <> 'PUBLIC BUYERS')"));
    AddSubFilter(QStringLiteral("Has WEB Login"), QStringLiteral("(has_web_login = 1)"));

    const auto group = [this](const QString &caption, const QString &hint) {
        QMenu *menu = popSubFilter->addMenu(caption);
        menu->menuAction()->setToolTip(hint);
        return menu;
    };
    // Builds three entries for one expiration column. For 30 days the condition is sysdate() <=
    // column and column < sysdate() + 30, so a licence that ends in 10 days appears under both 30
    // and 60 days. A null expiration meets none of them, because a comparison with null is not
    // true.
    const auto expiring = [this](QMenu *menu, const QString &who, const QString &column) {
        AddSubFilter(who + QStringLiteral(" Expired"), QStringLiteral("( sysdate() >  %1)").arg(column), menu);
        for (const int days : {30, 60})
            AddSubFilter(who + QStringLiteral(" Expires In %1 Days").arg(days),
                         QStringLiteral("((sysdate() <= %1)and(%1 < sysdate() + %2))").arg(column).arg(days), menu);
    };
    QMenu *licenses = group(QStringLiteral("Expiring Licenses"),
                            QStringLiteral("Group of SubFilters to find EXPIRED Buyer and Bidder Licenses ..."));
    expiring(licenses, QStringLiteral("Company"), QStringLiteral("company_license_expiration"));
    AddSubFilter(QStringLiteral("-"), QString(), licenses);
    expiring(licenses, QStringLiteral("Bidder"), QStringLiteral("bidder_license_expiration"));

    // The prefix selects the columns: company_ gives company_paid_amount and company_paid_thru, an
    // empty one gives the bidder's paid_amount and paid_thru. Rows with no amount are left out
    // even when the paid-until date has passed. A date equal to now counts as still due, not as
    // expired.
    const auto dues = [this](QMenu *menu, const QString &who, const QString &prefix) {
        const QString amount = prefix + QStringLiteral("paid_amount");
        const QString thru = prefix + QStringLiteral("paid_thru");
        AddSubFilter(who + QStringLiteral(" Due Expired"),
                     QStringLiteral("((%1 is not null)and(sysdate() > %2))").arg(amount, thru), menu);
        for (const int days : {30, 60})
            AddSubFilter(who + QStringLiteral(" Dues In %1 Days").arg(days),
                         QStringLiteral("((%1 is not null)and(sysdate() <= %2)and(%2 < sysdate() + %3))")
                             .arg(amount, thru)
                             .arg(days),
                         menu);
    };
    QMenu *registration = group(QStringLiteral("Registration Dues"),
                                QStringLiteral("Group of SubFilters to find EXPIRED Buyer and Bidder DUES ..."));
    dues(registration, QStringLiteral("Company"), QStringLiteral("company_"));
    AddSubFilter(QStringLiteral("-"), QString(), registration);
    dues(registration, QStringLiteral("Bidder"), QString());
}

void TfrmBuyers::InitAfterFirstOpen()
{
    // The base's step is not run: the groups below need data that only the open list has.
    addDataSubFilters();
    BuildLabelsMenu();
    if (TdmMain *dm = dataModule(); dm && dm->qryOrgBoxType && !dm->qryOrgBoxType->Active()) {
        try {
            dm->qryOrgBoxType->Open();
        } catch (...) {
            // The box types only name a look-up column; the list is usable without them, and the
            // org-box editor opens them again when it needs them.
        }
    }
}

void TfrmBuyers::addDataSubFilters()
{
    // The entries are appended to a menu that is kept, so a second run would double them. The flag
    // is set before the work starts, which means that a group whose query failed is not tried
    // again either. Domain, pool and last auction date are written into the conditions as they are
    // now.
    if (m_dataSubFiltersAdded)
        return;
    m_dataSubFiltersAdded = true;
    const int domain = Session().BuyerDomainId;
    const auto group = [this](const QString &caption, const QString &hint) {
        QMenu *menu = popSubFilter->addMenu(caption);
        menu->menuAction()->setToolTip(hint);
        return menu;
    };
    TdmMain *dm = dataModule();

    // Licences of the buyer domain, for companies and for bidders.
    QMenu *licenses = group(QStringLiteral("Has Licenses"),
                            QStringLiteral("Group of SubFilters to find Buyer Company/Bidder with specific LICENSE TYPE ..."));
    if (dm && adsMaster->Connection()) {
        TAstaClientDataSet types(this, adsMaster->Connection());
        types.SetSQL(QStringLiteral("select id, upper(sdesc) as name from qx_string where stringtype=22 and "
                                    "skey='%1' order by upper(sdesc)")
                         .arg(domain));
        try {
            types.Open();
            // The types are copied out first because the menu needs them twice, with the company
            // entries above the separator and the bidder entries below it. Object type 1 is
            // matched against company_id and type 2 against the bidder's id, the same split that
            // TLicensePage uses.
            QList<std::pair<qint64, QString>> rows;
            for (types.First(); !types.Eof(); types.Next())
                rows.append({types.FieldByName(QStringLiteral("id"))->AsInteger(),
                             types.FieldByName(QStringLiteral("name"))->AsString()});
            for (const auto &[id, name] : rows)
                AddSubFilter(QStringLiteral("Company ") + name,
                             QStringLiteral("(company_id in (select L.object_id from pl_license L where L.object_type=1 "
                                            "and L.license_type=%1))")
                                 .arg(id),
                             licenses);
            AddSubFilter(QStringLiteral("-"), QString(), licenses);
            for (const auto &[id, name] : rows)
                AddSubFilter(QStringLiteral("Bidder ") + name,
                             QStringLiteral("(id in (select L.object_id from pl_license L where L.object_type=2 and "
                                            "L.license_type=%1))")
                                 .arg(id),
                             licenses);
        } catch (...) {
            // The licence groups are a convenience of the filter menu: without the types the
            // menu stays empty and the list still opens, rather than failing as a whole.
        }
    }

    // Attendance, by the pool's last auction date as it is now.
    QMenu *attendance = group(QStringLiteral("Attendance"), QStringLiteral("Group of SubFilters to find Buyer ATTENDANCE ..."));
    ParamList pool;
    pool.add(QStringLiteral("id"), qint64(SessionPoolId()));
    // The date is fetched as YYYY-MM-DD text so that Qt::ISODate can parse it whatever the
    // server's date style. Without a data module or a stored date the parse gives an invalid
    // QDate, which the next line replaces.
    const QDate last = QDate::fromString(
        dm ? dm->GetSQLValue(QStringLiteral("select to_char(last_auction_date, 'YYYY-MM-DD') from pl_pool where id = :id"), pool)
           : QString(),
        Qt::ISODate);
    // 1900-01-01 keeps the SQL valid when there is no last auction. With no auction on that day,
    // Attended Last Auction finds nobody and Did Not Attend Last Auction finds everybody.
    const QString lastDate = QStringLiteral("'%1'").arg(FilterDateText(last.isValid() ? last : QDate(1900, 1, 1)));
    const QString attended = QStringLiteral("(id %1 (select AB.buyer_id from pl_auction_buyers AB,pl_auction A where "
                                            "A.id=AB.auction_id and trunc(A.the_date)=%2))");
    AddSubFilter(QStringLiteral("Attended Last Auction"), attended.arg(QStringLiteral("in"), lastDate), attendance);
    AddSubFilter(QStringLiteral("Did Not Attend Last Auction"), attended.arg(QStringLiteral("not in"), lastDate), attendance);
    // %1 takes an extra condition on the attendance row, or nothing for both kinds together. A
    // null online_bidder counts as 0, so such a visit is listed as a physical one.
    const QString recent = QStringLiteral("(id in (select AB.buyer_id from pl_auction_buyers AB,pl_auction A where "
                                          "A.id=AB.auction_id and trunc(A.the_date)>=trunc(sysdate()-30)%1))");
    AddSubFilter(QStringLiteral("Attended Auction in last 30 days"), recent.arg(QString()), attendance);
    AddSubFilter(QStringLiteral("Attended Auction in last 30 days Physically"),
                 recent.arg(QStringLiteral(" and nvl(AB.online_bidder,0)=0")), attendance);
    AddSubFilter(QStringLiteral("Attended Auction in last 30 days Virtually"),
                 recent.arg(QStringLiteral(" and nvl(AB.online_bidder,0)<>0")), attendance);
    // The auction date is not known while the menu is being built, so the condition carries a
    // prompt mark in its place. Here %1 stands in front of the date test, so the added condition
    // ends with "and" instead of starting with it.
    const QString onDate = QStringLiteral("(id in (select AB.buyer_id from pl_auction_buyers AB, pl_auction A where "
                                          "A.id=AB.auction_id and %1trunc(A.the_date)=?PROMPT_4_Auction Date?))");
    AddSubFilter(QStringLiteral("Attended Auction On Date"), onDate.arg(QString()), attendance);
    AddSubFilter(QStringLiteral("Attended Auction On Date Physically"),
                 onDate.arg(QStringLiteral("nvl(AB.online_bidder,0)=0 and ")), attendance);
    AddSubFilter(QStringLiteral("Attended Auction On Date Virtually"),
                 onDate.arg(QStringLiteral("nvl(AB.online_bidder,0)<>0 and ")), attendance);

    // Money.
    QMenu *money = group(QStringLiteral("Money"), QStringLiteral("Group of SubFilters to find Buyer MONEY ..."));
    // Looks for vehicles that are sold but have no paid date. %1 narrows the search by pool: in
    // pool 7, This Auction adds AND i.pool_id = 7 and Other Auctions adds AND i.pool_id <> 7,
    // while All Auctions leaves it empty.
    const QString owe = QStringLiteral("(id in (SELECT i.buyer_id FROM pl_inventory i WHERE nvl(i.action_pending,0) > 0 "
                                       "AND i.buyer_id > 0 AND i.sale_date is not null AND i.paid_date is null%1))");
    AddSubFilter(QStringLiteral("Owe Money At All Auctions"), owe.arg(QString()), money);
    AddSubFilter(QStringLiteral("Owe Money At This Auction"), owe.arg(QStringLiteral(" AND i.pool_id = %1").arg(SessionPoolId())),
                 money);
    AddSubFilter(QStringLiteral("Owe Money At Other Auctions"),
                 owe.arg(QStringLiteral(" AND i.pool_id <> %1").arg(SessionPoolId())), money);
    AddSubFilter(QStringLiteral("-"), QString(), money);
    // The sign goes in by concatenation: "%10" would be read as the tenth placeholder of arg(). The
    // list's balances are this pool's (another pool's account shows none).
    for (const QString &sign : {QStringLiteral(">"), QStringLiteral("<")})
        AddSubFilter(QStringLiteral("Has On Account ") + sign + QStringLiteral(" 0"),
                     QStringLiteral("(nvl(company_on_account,0)") + sign + QStringLiteral("0 or nvl(on_account,0)") + sign + QStringLiteral("0)"),
                     money);
    AddSubFilter(QStringLiteral("-"), QString(), money);
    AddSubFilter(QStringLiteral("Has A/R Charges"),
                 QStringLiteral("(company_id in (select distinct company_id from pl_company_charges where "
                                "nvl(receipt_id,0)=0 and vendor_or_buyer='BUYER'))"),
                 money);
    AddSubFilter(QStringLiteral("Has A/R Payments"),
                 QStringLiteral("(company_id in (select distinct company_id from pl_buyer_payment where "
                                "nvl(receipt_id,0)=0 and vendor_or_buyer='BUYER'))"),
                 money);
    AddSubFilter(QStringLiteral("-"), QString(), money);
    // The join with pl_company does more than limit the domain: it drops owners whose company_id
    // is null. A single null inside a "not in" list would keep the condition from being true for
    // any company.
    AddSubFilter(QStringLiteral("Company Has No Owner"),
                 QStringLiteral("(company_id not in (select O.company_id from pl_orgbox O,pl_company C  where "
                                "nvl(O.is_company_owner,0)>0 and C.id=O.company_id and C.domain_id=%1))")
                     .arg(domain),
                 money);

    // PrintBuyerBadges sets badge_pending to 0 after a successful print, so a printed bidder
    // leaves this selection at the next read.
    AddSubFilter(QStringLiteral("Cards Needs To Be Printed"), QStringLiteral("(badge_pending = 1)"));

    QMenu *vb = group(QStringLiteral("Virtual Bidding"),
                      QStringLiteral("Group of SubFilters to find Buyer allowed to Virtual Bidding (VB) ..."));
    AddSubFilter(QStringLiteral("VB: Has Settings"), QStringLiteral("(NVL(vb_exist,0) > 0)"), vb);
    AddSubFilter(QStringLiteral("VB: Needs To Be Approved"), QStringLiteral("(NVL(vb_1,0)     > 0)"), vb);
    AddSubFilter(QStringLiteral("VB: Approved"), QStringLiteral("(NVL(vb_2,0)     > 0)"), vb);
    AddSubFilter(QStringLiteral("VB: Not Approved"), QStringLiteral("(NVL(vb_3,0)     > 0)"), vb);

    QMenu *types = group(QStringLiteral("Company Type"), QStringLiteral("Group of SubFilters to find Vendors by Company Type ..."));
    if (dm && dm->adsCompanyType) {
        try {
            // This dataset belongs to the data module and is shared: it is opened here if need be,
            // left open afterwards, and its current row ends up past the last type.
            if (!dm->adsCompanyType->Active())
                dm->adsCompanyType->Open();
            for (dm->adsCompanyType->First(); !dm->adsCompanyType->Eof(); dm->adsCompanyType->Next())
                AddSubFilter(dm->adsCompanyType->FieldByName(QStringLiteral("name"))->AsString(),
                             QStringLiteral("(company_type_id=%1)")
                                 .arg(dm->adsCompanyType->FieldByName(QStringLiteral("id"))->AsInteger()),
                             types);
        } catch (...) {
            // As for the licences: an empty "Company Type" group is better than no buyer list.
        }
    }

    for (const bool without : {false, true}) {
        QMenu *fees = without ? group(QStringLiteral("No Automatic Buyer Fees"),
                                      QStringLiteral("Group of SubFilters to find Buyer without Automatic Buyer Fees..."))
                              : group(QStringLiteral("Automatic Buyer Fees"),
                                      QStringLiteral("Group of SubFilters to find Buyer with Automatic Buyer Fees..."));
        // %3 is left open for the column test. For domain 4, without fees and the vehicle draft
        // fee, the condition becomes (company_id not in (select id from pl_company where
        // domain_id=4 and (auto_draft_fee is not null))). A fee column counts as set when it is
        // not null, so a stored 0 is a fee too.
        const QString head = QStringLiteral("(company_id %1 (select id from pl_company where domain_id=%2 and (%3)))")
                                 .arg(without ? QStringLiteral("not in") : QStringLiteral("in"))
                                 .arg(domain);
        for (const QString &kind : {QStringLiteral("Vehicles"), QStringLiteral("Non-Vehicles")}) {
            const QString prefix = kind == QLatin1String("Vehicles") ? QStringLiteral("auto_") : QStringLiteral("auto_non_");
            const QString no = without ? QStringLiteral("No ") : QString();
            QStringList any;
            for (const TAutoFee &fee : kAutoFees)
                any << prefix + QLatin1String(fee.column) + QStringLiteral("_fee is not null");
            // The five tests are joined with "or". In the No group the surrounding "not in" turns
            // this round, so the entry finds companies with none of the five fees set.
            AddSubFilter(no + QStringLiteral("Auto Any Fees (%1)").arg(kind), head.arg(any.join(QStringLiteral(" or "))), fees);
            for (const TAutoFee &fee : kAutoFees)
                AddSubFilter(no + QStringLiteral("Auto %1 Fee (%2)").arg(QLatin1String(fee.caption), kind),
                             head.arg(prefix + QLatin1String(fee.column) + QStringLiteral("_fee is not null")), fees);
        }
    }
}

void TfrmBuyers::adsMasterBeforeOpen()
{
    TfrmNotCarData::adsMasterBeforeOpen();
    // Pool and domain are taken from the session again at each open, so a change of either takes
    // effect at the next refresh. The base's step runs first, and the values set here stand when
    // the query starts.
    adsMaster->ParamByName(QStringLiteral("pool_id"))->SetValue(SessionPoolId());
    adsMaster->ParamByName(QStringLiteral("domain_id"))->SetValue(Session().BuyerDomainId);
}

void TfrmBuyers::SubFilterClick(TSubFilterMenuItem *item)
{
    if (!item)
        return;
    // The first item of a menu level (Find Buyers..., and the first of each group) keeps the
    // list's statement and sends later finds to the server; the others read the rows with the
    // sub-filter and filter them on the client.
    const auto *menu = qobject_cast<QMenu *>(item->parent());
    // Stays null when the item's parent is not a menu. The clicked item then counts as not being
    // the first one and the list switches to filtering on the client.
    QAction *first = nullptr;
    if (menu) {
        const QList<QAction *> items = menu->actions();
        for (QAction *a : items) {
            if (!a->isSeparator()) {
                first = a;
                break;
            }
        }
    }
    if (first == item) {
        // The finds go to the server again; a find that filtered the loaded rows is dropped.
        if (!ServerFindMode()) {
            // A client-side find holds a field and values meant for the loaded rows. They are
            // reset together with the label, so that the caption does not go on naming a find that
            // no longer applies. In server mode the last find is kept.
            FilterKind = ListFilter::All;
            FilterFieldName.clear();
            FilterValue.clear();
            FilterValue2.clear();
            FilterCaption = QStringLiteral("All");
            lblFilter->setText(FilterCaption);
        }
        ServerSQL = FindSQL;
    } else {
        // The rows are read with the sub-filter; a find already chosen filters them.
        ServerSQL.clear();
        // Puts the list's own statement back, because a find on the server may have left another
        // one in the dataset, without the :SubFilter that the chosen entry has to fill.
        adsMaster->SetSQL(ListSQL);
    }
    // The base class acts on the click last, once ServerSQL and the statement are settled for the
    // chosen mode.
    TfrmNotCarData::SubFilterClick(item);
}

// Marks one bidder in the rows already loaded. If the id is not among them, for instance because a
// sub-filter leaves it out, the old selection is cleared and nothing is marked; no message is
// shown. Repainting is held back so that the steps appear as one.
void TfrmBuyers::selectBidder(qint64 orgboxId)
{
    if (!adsMaster->Active())
        return;
    setUpdatesEnabled(false);
    gridMain->clearSelection();
    // Record numbers start at 1 and grid rows at 0, so record 5 is row 4.
    if (adsMaster->Locate(QStringLiteral("ID"), orgboxId))
        gridMain->selectRow(adsMaster->RecNo() - 1);
    gridMain->setFocus();
    setUpdatesEnabled(true);
}

void TfrmBuyers::showInvalidBadge()
{
    Interaction().Error(this, QStringLiteral("Error"), QStringLiteral("Badge not found or invalid"));
}

void TfrmBuyers::LocateBadge(qint64 badgeId)
{
    TdmMain *dm = dataModule();
    ParamList params;
    params.add(QStringLiteral("id"), badgeId);
    // An empty text covers both an unknown badge and a missing data module; either way the user
    // gets the message and the selection stays as it was.
    const QString orgbox =
        dm ? dm->GetSQLValue(QStringLiteral("select orgbox_id from pl_badge where id = :id"), params) : QString();
    if (orgbox.isEmpty()) {
        showInvalidBadge();
        return;
    }
    selectBidder(orgbox.toLongLong());
}

void TfrmBuyers::LocateBadgeCard(qint64 badgeId, int check)
{
    TdmMain *dm = dataModule();
    ParamList params;
    params.add(QStringLiteral("id"), badgeId);
    params.add(QStringLiteral("hash"), qint64(check));
    // Here the badge's hash must match as well as its id, so a mistyped or outdated card does not
    // lead to a bidder. A negative check value is turned down without asking the database.
    const QString orgbox =
        dm && check >= 0
            ? dm->GetSQLValue(QStringLiteral("select orgbox_id from pl_badge where id = :id and hash = :hash"), params)
            : QString();
    if (orgbox.isEmpty()) {
        showInvalidBadge();
        return;
    }
    selectBidder(orgbox.toLongLong());
}

void TfrmBuyers::LocateBuyer(qint64 orgboxId)
{
    selectBidder(orgboxId);
}

void TfrmBuyers::RefreshCompanyRows()
{
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return;
    // The key is saved before rows are re-read, since both ways below may move the current record;
    // LocateSavedKey brings the user back to the same bidder at the end.
    SaveCurrentKey();
    TField *company = adsMaster->FindField(QStringLiteral("company_id"));
    TdmMain *dm = dataModule();
    // Without a company id, or without a data module, the company's people cannot be looked up, so
    // the whole list is read again.
    bool reopen = !company || company->IsNull() || !dm;
    if (!reopen) {
        try {
            TAstaClientDataSet people(this, adsMaster->Connection());
            people.SetSQL(QStringLiteral("select id from pl_orgbox where company_id = :company_id"));
            people.ParamByName(QStringLiteral("company_id"))->SetValue(company->AsInteger());
            people.Open();
            // Each person costs a query of its own. Up to 10 people are re-read one by one, which
            // leaves the other rows untouched; from 11 on, one reading of the full list replaces
            // them.
            if (people.RecordCount() >= 11) {
                reopen = true;
            } else {
                setUpdatesEnabled(false);
                for (people.First(); !people.Eof(); people.Next())
                    RereadRow(people.Field(0)->Value());
                setUpdatesEnabled(true);
            }
        } catch (...) {
            // The rows keep their old values until the next refresh.
            setUpdatesEnabled(true);
        }
    }
    if (reopen)
        RefreshList(true);
    LocateSavedKey();
    RefreshDetail();
}

void TfrmBuyers::actCombineBuyerCompanyExecute()
{
    TField *company = adsMaster->Active() ? adsMaster->FindField(QStringLiteral("COMPANY_ID")) : nullptr;
    TdmMain *dm = dataModule();
    if (!company || !dm)
        return;
    // Taken before the selection dialog opens, so that the company to be merged is the one that
    // was current at the click.
    const qint64 old = company->AsInteger();
    const QString sql = QStringLiteral(" select id,name||'  ---  '||nvl(city,'')||','||nvl(state,'') as name  from vw_pl_company_buyer  "
                                       "where domain_id = %1  and id <> %2 order by upper(name) ")
                            .arg(Session().BuyerDomainId)
                            .arg(old);
    QString name;
    // The query leaves out the company itself and offers companies of the session's buyer domain.
    // A result of 0 means that nothing was chosen and ends the action without a message.
    const int picked = SelectIDFromQuery(dm, QStringLiteral("Select Buyer Company"), sql, name, this);
    if (picked == 0)
        return;
    if (picked == old) {
        Interaction().Error(this, QStringLiteral("Error"), QStringLiteral("You cannot combine Buyer Company with itself!!!"));
        return;
    }
    // The pick is the answer: the selected company goes into the picked one at once.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors are stacked, so the one set above needs exactly one restore on either way
    // out. On failure it is restored first and the exception then goes on to the caller, which
    // skips the refresh below.
    try {
        TAstaClientDataSet combine(this, adsMaster->Connection());
        combine.SetStoredProcName(QStringLiteral("USP_PL_COMBINE_BUYERS"));
        // The picked company is the one that remains and goes in as the new id; the company of the
        // selected row goes in as the old one. Swapping the two would merge in the wrong
        // direction.
        combine.AddParam(QStringLiteral("NEW_BUYER_ID"), ParamDirection::Input, ParamType::Integer)->SetValue(picked);
        combine.AddParam(QStringLiteral("OLD_BUYER_ID"), ParamDirection::Input, ParamType::Integer)->SetValue(old);
        combine.ExecProc();
    } catch (...) {
        QGuiApplication::restoreOverrideCursor();
        throw;
    }
    QGuiApplication::restoreOverrideCursor();
    RefreshList(true);
    UpdateActions();
}

void TfrmBuyers::EditBidder(bool fixedCompany)
{
    TField *id = adsMaster->Active() ? adsMaster->FindField(QStringLiteral("ID")) : nullptr;
    TField *company = adsMaster->Active() ? adsMaster->FindField(QStringLiteral("COMPANY_ID")) : nullptr;
    if (!id || !company || adsMaster->IsEmpty() || !dataModule())
        return;
    TfrmEditBuyerOrgbox editor(this, dataModule());
    editor.SetDomainId(Session().BuyerDomainId);
    // A company id ties the editor to the bidder's present company. Edit/Move Bidder ... passes 0
    // instead, which leaves the company open to change.
    editor.CompanyId = fixedCompany ? company->AsInteger() : 0;
    if (editor.Execute(id->AsInteger(), false) == 1)
        RefreshEditedRecord();
}

void TfrmBuyers::AddBidder()
{
    if (!adsMaster->Active() || !dataModule())
        return;
    TfrmEditBuyerOrgbox editor(this, dataModule());
    editor.SetDomainId(Session().BuyerDomainId);
    if (editor.Execute(QVariant(), true) != 1)
        return;
    // The new bidder is not in the loaded rows yet, so the list has to be read before selectBidder
    // can find it. If the current sub-filter excludes the bidder, no row is marked.
    RefreshList(true);
    selectBidder(editor.NewOrgboxId);
}

// Serves both the list's Edit, through TBuyerCompanyEdit, and Add Buyer Company.... Adding works
// on an empty list; editing needs a current row with a company id above 0, otherwise it returns
// Cancel without opening the editor. A result other than Ok is passed on with no refresh.
int TfrmBuyers::EditBuyerCompany(bool insert)
{
    TField *id = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QStringLiteral("ID")) : nullptr;
    TField *company = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QStringLiteral("COMPANY_ID")) : nullptr;
    if (!dataModule() || (!insert && (!id || !company || company->AsInteger() <= 0)))
        return ModalResult::Cancel;
    TfrmEditBuyer editor(this, dataModule());
    // The row's bidder goes along so that the company editor can open at the person the user was
    // on; a new company has none.
    editor.FocusBidderId = insert ? 0 : id->AsInteger();
    editor.SwitchFlag = 1;
    if (insert)
        editor.DomainId = Session().BuyerDomainId;
    const int result = editor.Execute(insert ? QVariant() : QVariant(company->AsInteger()), insert);
    if (result != ModalResult::Ok)
        return result;
    // A new company has its id from the editor's Key after saving, since the current row still
    // belongs to some other company.
    const qint64 companyId = insert ? editor.Key.toLongLong() : company->AsInteger();
    // When buyers and vendors share one domain, the same company can be edited as a vendor too, so
    // a vendor editor is prepared and the two take turns on this company id. With separate domains
    // this step is left out.
    if (Session().BuyerDomainId == Session().VendorDomainId) {
        TfrmEditVendor vendor(this, dataModule());
        RunCompanySwitches(editor, vendor, companyId);
    }
    if (!insert) {
        RefreshCompanyRows();
        return result;
    }
    RefreshList(true);
    gridMain->clearSelection();
    // The list is keyed by bidder, so a new company is found through COMPANY_ID, which stops at
    // one of its bidders. If it has no row in the list, nothing is marked.
    if (adsMaster->Locate(QStringLiteral("COMPANY_ID"), companyId))
        gridMain->selectRow(adsMaster->RecNo() - 1);
    return result;
}

// The key argument is ignored because it would be a bidder's id; EditBuyerCompany takes the
// company from the current row. The flag set here tells RefreshEditedRecord that an edit has
// already brought its rows up to date.
int TBuyerCompanyEdit::Execute(const QVariant &, bool insert)
{
    const int result = m_list.EditBuyerCompany(insert);
    // The list re-read the company's rows itself (RefreshCompanyRows).
    m_list.m_companyRowsRead = !insert && result == ModalResult::Ok;
    return result;
}

void TfrmBuyers::RefreshEditedRecord()
{
    // The exchange reads the flag and clears it in one go, so it holds off a single refresh. The
    // next edit, such as one from EditBidder, then goes to the base class and re-reads its row.
    if (std::exchange(m_companyRowsRead, false))
        return;
    TfrmNotCarData::RefreshEditedRecord();
}

// Prints a card for each marked row and returns how many were printed; a refusal at the question
// gives 0. A row that lacks a photo or a database record, or whose print fails, is skipped and the
// loop goes on with the next. The list's current record moves along with the loop.
int TfrmBuyers::PrintBuyerBadges(bool protectedPrint)
{
    TdmMain *dm = dataModule();
    if (!dm || !adsMaster->Active()
        || !Interaction().AskYesNo(this, windowTitle(),
                                   QStringLiteral("You Are Going To PRINT Buyer Cards. Do You Want To Proceed?")))
        return 0;
    const QString printer = protectedPrint ? TfrmEditOrgbox::ProtectedCardPrinter(dm) : QString();
    const QList<int> rows = gridMain->SelectedRows();
    int printed = 0;
    // Clears the status text on every way out, including an exception from one of the queries in
    // the loop.
    const auto clearStatus = qScopeGuard([this] { Q_EMIT statusPanelText(0, QString()); });
    for (int i = 0; i < rows.size(); ++i) {
        Q_EMIT statusPanelText(0, QStringLiteral("Printing Buyers Badges %1 of %2").arg(i + 1).arg(rows.size()));
        // Makes the marked row the current one, as the helper below reads the current record; grid
        // rows start at 0 and record numbers at 1.
        adsMaster->SetRecNo(rows.at(i) + 1);
        const auto text = [this](const char *column) {
            TField *field = adsMaster->FindField(QLatin1String(column));
            return field ? field->AsString() : QString();
        };
        const qint64 id = text("ID").toLongLong();
        const QString folder = QDir(RunTempFolder()).filePath(QStringLiteral("People_%1").arg(id));
        QDir().mkpath(folder);
        const QString photo = QDir(folder).filePath(QStringLiteral("photo.jpg"));
        // A photo left in the folder by an earlier run is removed first. Otherwise a failed
        // download would still pass the exists test below and print an outdated picture.
        QFile::remove(photo);
        if (!dm->GetStoredFile(id, QStringLiteral("photo.jpg"), photo, QStringLiteral("Zelto.People")) || !QFile::exists(photo))
            continue;
        ParamList key;
        key.add(QStringLiteral("id"), id);
        TAstaClientDataSet badge(nullptr, dm->DataConnection());
        // The barcode text is 22, the badge id padded to nine digits and the hash padded to five:
        // id 123 with hash 45 gives 2200000012300045. If a bidder has several valid badges, the
        // one with the lowest id is taken. The left join keeps the record of a bidder without a
        // type.
        badge.SetSQL(QStringLiteral("select T.name as orgbox_type, (select '22'||lpad(B.id::text,9,'0')||lpad(B.hash::text,5,'0') "
                                    "from pl_badge B where B.orgbox_id = O.id and B.valid = 1 order by B.id limit 1) as fullbadgeid "
                                    "from pl_orgbox O left join pl_orgbox_type T on T.id = O.type where O.id = :id"));
        badge.ParamByName(QStringLiteral("id"))->SetValue(id);
        badge.Open();
        // Without an entity row there is nobody to print for; a bidder without a valid badge
        // still gets the card, with an empty barcode.
        if (badge.IsEmpty())
            continue;
        TBadgeCard card;
        card.Company = text("COMPANY_NAME");
        card.Type = badge.FieldByName(QStringLiteral("orgbox_type"))->AsString();
        card.Name = text("NAME");
        card.Phone = text("PHONE");
        card.Fax = text("FAX");
        card.Email = text("EMAIL");
        card.ID = text("COMPANY_CODE");
        card.BarcodeValue = badge.FieldByName(QStringLiteral("fullbadgeid"))->AsString();
        card.PhotoFile = photo;
        card.Background = dm->GetBadgeColor(int(id));
        card.Protected = protectedPrint;
        card.PrinterName = printer;
        card.PrintNow = true;
        // A print that fails leaves badge_pending untouched, so the bidder can still be found
        // under Cards Needs To Be Printed.
        if (!BadgePrinter().PrintBadgeCard(card))
            continue;
        // Counted before the mark is cleared, because the card exists from here on even if the
        // update below fails.
        ++printed;
        // A card printed stays pending when its mark cannot be cleared: the clerk is told so.
        if (!dm->ExecSQL(QStringLiteral("update pl_orgbox set badge_pending = 0 where id = :id"), key))
            Interaction().Warn(this, windowTitle(), dm->LastSQLError());
    }
    return printed;
}
