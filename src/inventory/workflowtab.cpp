/*
 * Lists vehicles from one database view and lets the user narrow them by saved searches. The
 * constructor sets the query, the columns and the menu actions; AddSubFilters supplies an entry
 * that matches no vehicle, and addSavedSearches adds the searches the user's setting allows. Both
 * fill popSubFilter, the menu they share. ApplyNewUserConfigSettings1Click empties that menu and
 * runs the two again in the same order.
 */
#include "inventory/workflowtab.h"
#include "frame/bases/keptgrideditor.h"

#include "inventory/editworkflow.h"

#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QMenu>
#include <QToolButton>

TfrmWorkflow::TfrmWorkflow(QWidget *parent)
    : TfrmChildCarData(parent)
{
    SetNames("frmWorkflow", QStringLiteral("User Items"));
    // The three placeholders stand where a whole condition belongs, after "where" or "and", so
    // what replaces each must be a complete boolean expression, as "(0=1)" in AddSubFilters is.
    adsMaster->SetSQL(QStringList{QStringLiteral("select I.* "), QStringLiteral("from V_PL_WORKFLOW I"),
                                  QStringLiteral("where :Security "), QStringLiteral("and :SubFilter"),
                                  QStringLiteral("and :SubLocation"), QStringLiteral("order by I.ctrl_num")});
    // Field name first, then the title for the user. The order here is the order of the list
    // passed to SetColumns, so a new column goes in at the place it should have there.
    const std::pair<const char *, const char *> columns[] = {
        {"CTRL_NUM", "Stock #"}, {"YARD_SHORT_NAME", "Yard Code"}, {"YARD_NAME", "Yard Name"},
        {"ALT_STOCK_NUM", "Alt.Stock #"}, {"VENDOR_NAME", "Vendor/Seller Name"}, {"OFFICE_NAME", "Vendor/Seller Office"},
        {"ADJUSTER_NAME", "Representative Name"}, {"CLAIM_NUM", "Claim #"}, {"INSURED", "Insured"},
        {"CLAIMANT", "Claimant"}, {"VIN", "VIN"}, {"YEAR", "Year"}, {"MAKE", "Make"}, {"MODEL", "Model"},
        {"TYPE", "Type"}, {"CLASS", "Class"}, {"COLOR", "Color"}, {"PRIMARY_DAMAGE", "Primary Damage"}, {"KEYS", "Keys"},
        {"MILEAGE_CURRENT", "Mileage"}, {"LOT_ROW", "Lot Row"}, {"LOT_SLOT", "Lot Slot"}, {"ACV", "ACV"},
        {"REPAIR_ESTIMATE", "Repair Est."}, {"MINIMUM_BID", "Min.Bid"}, {"SALVAGE_QUOTE", "Salvage Quote"},
        {"SALVAGE_VALUE", "Salvage Value"}, {"TITLE_NUM", "Title #"}, {"TITLE_CODE", "Title Code"},
        {"TITLE_STATE", "Title State"}, {"TITLE_TYPE", "Title Type"}, {"CREATED_DATE", "Created Date"},
        {"LOSS_DATE", "Loss Date"}, {"RECOVERY_DATE", "Recovery Date"}, {"CALL_DATE", "Call Date"},
        {"RELEASE_DATE", "Release Date"}, {"DISPATCH_DATE", "Dispatch Date"}, {"PICKUP_DATE", "Pickup Date"},
        {"MOVED_TO_LOT_DATE", "Moved To Lot"}, {"TITLE_VENDOR_RECEIVED_DATE", "Original Title In"},
        {"TITLE_STATE_SENT_DATE", "Original Title Out"}, {"TITLE_STATE_RECEIVED_DATE", "Final Title In"},
        {"TITLE_BUYER_SENT_DATE", "Final Title Out"}, {"READYFORSALE", "Ready For Sale"},
        {"DATE_MARKED_READYFORSALE", "Ready For Sale Date"}, {"FINAL_TITLE_APPROVAL_REQ_DATE", "Final Title Approval Req."},
        {"FINAL_TITLE_APPROVED_DATE", "Final Title Approved"}, {"SALE_DATE", "Sale Date"},
        {"VENDOR_BILLED_DATE", "Vendor Billed"}, {"VENDOR_PAID_DATE", "Vendor Paid"},
        {"ADV_CHARGES_AMOUNT", "Adv.Charges"}, {"ADV_CHARGES_PAID", "Prepaids"}, {"POOL_CHARGES_AMOUNT", "Auct.Charges"},
        {"FIN_RESULT", "Current Balance"}, {"OFFLOT_DATE", "Off Lot Date"}, {"CLOSED_DATE", "Closed Date"},
        {"AUCTION_CODE", "Auction Code"}, {"AUCTION_DATE", "Auction Date"}, {"AUCTION_TYPE", "Auction Type"},
        {"BUYER_CODE", "Buyer Code"}, {"BUYER_NAME", "Buyer Company"}, {"BIDDER_NAME", "Bidder Name"},
        {"PAID_DATE", "Buyer Paid Date"}, {"BID_AMT", "Bid Amount"}, {"BID_PAID", "Sale Amount"},
        {"BUYER_FEE", "Buyer Fee"}, {"DRAFT_FEE", "Draft Fee"}, {"MISC_FEE", "Misc. Fee"}, {"DELIVERY_FEE", "Delivery Fee"},
        {"INTERNET_FEE", "Internet Fee"}, {"LATE_FEE", "Late Fee"}, {"TAX_FEE", "Sales Tax"}, {"LOAD_FEE", "Load Fee"},
        {"RENEGE_FEE", "Renege Fee"}, {"TITLE_FEE", "Title Fee"}, {"GATE_FEE", "Gate Fee"}, {"STORAGE_FEE", "Storage Fee"},
        {"ARBITRATION_FLAG", "Arbitration"}, {"LEGAL_HOLD", "Legal Hold"}};
    QList<TListColumn> list;
    // Both texts are read as Latin-1; a title with characters outside it would need another
    // conversion.
    for (const auto &[field, title] : columns)
        list.append({QLatin1String(field), QLatin1String(title), 0});
    SetColumns(list);
    gridMain->SetCheckBoxFields({QStringLiteral("KEYS"), QStringLiteral("DRIVABLE"), QStringLiteral("READYFORSALE"),
                                 QStringLiteral("LEGAL_HOLD"), QStringLiteral("ARBITRATION_FLAG")});
    actEdit->setVisible(true);
    btnTitle->show();
    btnTitle->setEnabled(true);

    // The saved searches are configuration rows only the administrator tier may write; the
    // database refuses the others whatever the menu says.
    actUserItemsConfig = AddListActions({TListAction("actUserItemsConfig", QStringLiteral("User Items Configuration..."),
                                                     TActionRule::Custom, [this] { UserItemsConfiguration(); })
                                             .Test([this] { return Dm() && Dm()->IsPrivilegedUser(); })
                                             .Menu(QStringLiteral("User Items Configuration"))})
                             .constFirst();
    // Unlike the configuration action above, this one has no privilege test: it only reads
    // settings again and rebuilds this window's menu.
    ApplyNewUserConfigSettings1 = new QAction(QStringLiteral("Apply New User Config Settings"), this);
    ApplyNewUserConfigSettings1->setObjectName(QStringLiteral("ApplyNewUserConfigSettings1"));
    AddToActionMenu(QStringLiteral("User Items Configuration"), {ApplyNewUserConfigSettings1});
    connect(ApplyNewUserConfigSettings1, &QAction::triggered, this, &TfrmWorkflow::ApplyNewUserConfigSettings1Click);
}

// The condition is true for no row, so the query stays valid and the list stays empty until the
// user picks a search.
void TfrmWorkflow::AddSubFilters()
{
    AddSubFilter(QStringLiteral("No Items Selected"), QStringLiteral("(0=1)"));
}

// The call names TfrmNotCarData and so passes over the direct base class: a step added to
// TfrmChildCarData's version of this method does not reach this tab.
void TfrmWorkflow::InitAfterFirstOpen()
{
    // The grid's layout as every list has it; the pool's labels, PDF forms and web links are
    // the other vehicle tabs' business, not the saved searches'.
    TfrmNotCarData::InitAfterFirstOpen();
    addSavedSearches();
}

// Only direct child menus are collected, because deleting a menu also deletes the menus inside it;
// a deeper search would delete those twice. Clearing the menu alone would remove the entries of
// the groups but leave the group menus alive as children.
void TfrmWorkflow::ApplyNewUserConfigSettings1Click()
{
    // The groups are menus of their own: they go with the items.
    qDeleteAll(popSubFilter->findChildren<QMenu *>(Qt::FindDirectChildrenOnly));
    popSubFilter->clear();
    // The same order as on opening: the entry that selects nothing first, then the groups and
    // searches.
    AddSubFilters();
    addSavedSearches();
}

// Works in three steps: the allowed ids from the user's setting, their rows from the string table,
// then the menu entries. Without a data module it adds nothing.
void TfrmWorkflow::addSavedSearches()
{
    TdmMain *dm = Dm();
    if (!dm)
        return;
    QStringList ids;
    for (const qint64 id : ParseAllowedSearchIds(dm->GetUserSetting(QStringLiteral("ALLOWED_USER_SEARCHES"))))
        ids << QString::number(id);
    // An empty list would give "in ()", which is a syntax error; the single 0 keeps the statement
    // valid.
    if (ids.isEmpty())
        ids << QStringLiteral("0");
    // A data set of its own on the list's connection, so the list's query is left alone. It has no
    // owner and ends with this method.
    TAstaClientDataSet searches(nullptr, adsMaster->Connection());
    // The ids are whole numbers checked above. Headings first in their group: a heading whose
    // condition was cleared holds an empty text rather than null.
    searches.SetSQL(QStringLiteral("select * from qx_string where stringtype=34 and upper(skey)=upper(:pool_code) and id "
                                   "in (%1) order by svalue1,case when nullif(btrim(svalue::text),'') is null then 1 else 2 end,"
                                   "svalue2")
                        .arg(ids.join(QLatin1Char(','))));
    searches.ParamByName(QStringLiteral("pool_code"))->SetValue(dm->Session.PoolCode.trimmed().toUpper());
    // Holds svalue1, sdesc and svalue, in that order: group, caption and condition. All three are
    // strings, so a swapped pair would compile without a warning.
    QList<std::tuple<QString, QString, QString>> rows;
    // All rows are read before the menu is touched. If reading fails halfway, the user sees the
    // message and this method has added no partial groups.
    try {
        searches.Open();
        for (searches.First(); !searches.Eof(); searches.Next())
            rows.append({searches.FieldByName(QStringLiteral("svalue1"))->AsString(),
                         searches.FieldByName(QStringLiteral("sdesc"))->AsString(),
                         searches.FieldByName(QStringLiteral("svalue"))->AsString()});
    } catch (const ZException &e) {
        Interaction().Error(this, windowTitle(), e.message());
        return;
    }
    QMenu *group = nullptr;
    // An entry without a condition is a heading and opens a submenu, which takes the grouped
    // searches after it until the next heading. So a heading has to come before its searches. A
    // search with an empty group goes to the top level, even when a submenu is open at that point.
    for (const TSavedSearchEntry &entry : ArrangeSavedSearches(rows)) {
        if (entry.condition.isEmpty()) {
            group = popSubFilter->addMenu(entry.caption);
            continue;
        }
        // A saved search is a text of the string table: the list runs it as a stored query.
        AddSubFilter(entry.caption, entry.condition, entry.group.isEmpty() ? nullptr : group)->StoredName =
            QStringLiteral("saved search ") + entry.caption;
    }
}

// PoolCode is set on each call, before Execute, so the editor works on the session's present pool.
// This method does not rebuild the search menu; ApplyNewUserConfigSettings1Click does.
void TfrmWorkflow::UserItemsConfiguration()
{
    TdmMain *dm = Dm();
    if (!dm)
        return;
    TfrmEditWorkflow &editor = KeptGridEditor<TfrmEditWorkflow>(this, dm);
    editor.PoolCode = dm->Session.PoolCode.trimmed().toUpper();
    editor.Execute(0);
}
