/*
 * Shows the vehicles whose dovrel_pool_id is the login's pool and lets that pool record their
 * release and pickup. The constructor sets the list query, the columns and the detail query, adds
 * the two actions and hides inherited ones that do not fit. The pool conditions and stage filters
 * are pieces of SQL text over the columns of the network view. Both actions take the current row
 * through currentId, where 0 means that there is none. Release calls a server procedure directly,
 * while pickup is handed to the intake code through its contract.
 */
#include "auctions/dovrel.h"

#include "contracts/intake.h"
#include "auctions/editcardestpool.h"

#include "common/sqlparams.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/tabs/seam.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QMenu>

TfrmDovrel::TfrmDovrel(QWidget *parent)
    : TfrmChildCarData(parent)
{
    SetNames("frmDovrel", QStringLiteral("Network"));
    // :Security stands right after "where" and :SubFilter after "and", so whatever replaces them
    // has to be a complete condition. That is why the conditions built below come wrapped in their
    // own parentheses.
    adsMaster->SetSQL(QStringList{QStringLiteral("select v_pl_dovrel.* from v_pl_dovrel"), QStringLiteral("where :Security "),
                                  QStringLiteral("and :SubFilter"), QStringLiteral("order by origin_pool_code,ctrl_num")});
    SetColumns({{QStringLiteral("ORIGIN_POOL_NAME"), QStringLiteral("Original Auction"), 16},
                {QStringLiteral("ORIGIN_POOL_CODE"), QStringLiteral("Origin.Auction Code"), 8},
                {QStringLiteral("CTRL_NUM"), QStringLiteral("Stock #"), 8},
                {QStringLiteral("ALT_STOCK_NUM"), QStringLiteral("Alt.Stock #"), 10},
                {QStringLiteral("LOCAL_CTRL_NUM"), QStringLiteral("Local Stock #"), 8},
                {QStringLiteral("CLAIM_NUM"), QStringLiteral("Claim #"), 14},
                {QStringLiteral("INSURED"), QStringLiteral("Insured"), 14},
                {QStringLiteral("CLAIMANT"), QStringLiteral("Claimant"), 14},
                {QStringLiteral("VIN"), QStringLiteral("VIN"), 19},
                {QStringLiteral("YEAR"), QStringLiteral("Year"), 5},
                {QStringLiteral("MAKE"), QStringLiteral("Make"), 11},
                {QStringLiteral("MODEL"), QStringLiteral("Model"), 14},
                {QStringLiteral("COLOR"), QStringLiteral("Color"), 8},
                {QStringLiteral("TYPE"), QStringLiteral("Type"), 10},
                {QStringLiteral("MILEAGE_CURRENT"), QStringLiteral("Mileage"), 8},
                {QStringLiteral("LOCATION_CONTACT"), QStringLiteral("Location Contact"), 14},
                {QStringLiteral("LOCATION_NAME"), QStringLiteral("Location Name"), 14},
                {QStringLiteral("LOCATION_ADDRESS"), QStringLiteral("Location Address"), 16},
                {QStringLiteral("LOCATION_CITY"), QStringLiteral("Location City"), 12},
                {QStringLiteral("LOCATION_COUNTY"), QStringLiteral("Location County"), 12},
                {QStringLiteral("LOCATION_STATE"), QStringLiteral("Loc.State"), 4},
                {QStringLiteral("LOCATION_ZIP"), QStringLiteral("Loc.ZIP"), 6},
                {QStringLiteral("DISPATCH_DRIVER"), QStringLiteral("Dispatch Driver"), 12},
                {QStringLiteral("PRIMARY_DAMAGE"), QStringLiteral("Primary Damage"), 12},
                {QStringLiteral("OPERABLE"), QStringLiteral("Operable"), 4},
                {QStringLiteral("KEYS"), QStringLiteral("Keys"), 4},
                {QStringLiteral("ACV"), QStringLiteral("ACV"), 9},
                {QStringLiteral("MINIMUM_BID"), QStringLiteral("Min.Bid"), 9},
                {QStringLiteral("TITLE_NUM"), QStringLiteral("Title #"), 12},
                {QStringLiteral("TITLE_VENDOR_RECEIVED_DATE"), QStringLiteral("OTI Date"), 17},
                {QStringLiteral("TITLE_STATE_SENT_DATE"), QStringLiteral("OTO Date"), 17},
                {QStringLiteral("TITLE_STATE_RECEIVED_DATE"), QStringLiteral("FTI Date"), 17},
                {QStringLiteral("TITLE_BUYER_SENT_DATE"), QStringLiteral("FTO Date"), 17},
                {QStringLiteral("TITLE_CODE"), QStringLiteral("Title Code"), 8},
                {QStringLiteral("CALL_DATE"), QStringLiteral("Call Date"), 17},
                {QStringLiteral("RELEASE_DATE"), QStringLiteral("Release Date"), 17},
                {QStringLiteral("DISPATCH_DATE"), QStringLiteral("Dispatch Date"), 17},
                {QStringLiteral("PICKUP_DATE"), QStringLiteral("Pickup Date"), 17},
                {QStringLiteral("SALE_DATE"), QStringLiteral("Sold Date"), 17},
                {QStringLiteral("PAID_DATE"), QStringLiteral("Buyer Paid"), 17},
                {QStringLiteral("ADJUSTER_NAME"), QStringLiteral("Representative Name"), 16},
                {QStringLiteral("ADJUSTER_PHONE"), QStringLiteral("Representative Phone"), 12},
                {QStringLiteral("OFFICE_NAME"), QStringLiteral("Office Name"), 16},
                {QStringLiteral("OFFICE_CITY"), QStringLiteral("Office City"), 12},
                {QStringLiteral("OFFICE_STATE"), QStringLiteral("Office State"), 4},
                {QStringLiteral("VENDOR_NAME"), QStringLiteral("Vendor Name"), 22},
                {QStringLiteral("AGE"), QStringLiteral("Age"), 5},
                {QStringLiteral("VFP_NAME"), QStringLiteral("VFP Name"), 16},
                {QStringLiteral("INTERNAL_STATUS"), QStringLiteral("Internal Status"), 16},
                {QStringLiteral("LEGAL_HOLD"), QStringLiteral("Legal Hold"), 4},
                {QStringLiteral("BAD_OFFICE"), QStringLiteral("Bad Office"), 4},
                {QStringLiteral("EARLY_TOWING"), QStringLiteral("Early Tow"), 4},
                {QStringLiteral("ARBITRATION_FLAG"), QStringLiteral("Arbitration"), 4},
                {QStringLiteral("YARD_NAME"), QStringLiteral("Yard Name"), 8},
                {QStringLiteral("SCHED_PICKUP_DATE"), QStringLiteral("Sched.Pickup Date"), 17}});
    // The detail panel's row of another pool's vehicle, which the session cannot read from the
    // detail view itself, through the network package's checked function.
    adsDetail->SetSQL(QStringLiteral("select D.* from pkg_pl_dovrel.network_detail(:id) D"));
    // These names have to match the field names in the column list above. The six are flags, shown
    // as check boxes instead of raw values.
    gridMain->SetCheckBoxFields({QStringLiteral("OPERABLE"), QStringLiteral("KEYS"), QStringLiteral("LEGAL_HOLD"),
                                 QStringLiteral("BAD_OFFICE"), QStringLiteral("EARLY_TOWING"), QStringLiteral("ARBITRATION_FLAG")});
    actEdit->setVisible(true);

    using R = TActionRule;
    const QList<QAction *> made = AddListActions({
        TListAction::Separator(),
        TListAction("actMarkReleased", QStringLiteral("Mark Car Released..."), R::OnlyOne, [this] { MarkReleased(); }),
        TListAction("actMarkPickedUp", QStringLiteral("Mark Car Picked Up..."), R::OnlyOne, [this] { MarkPickedUp(); }),
    });
    // The separator takes index 0 of the returned list, so the two actions are at 1 and 2. An
    // entry inserted before them shifts both indexes.
    actMarkReleased = made.at(1);
    actMarkPickedUp = made.at(2);

    // What does not apply to another pool's vehicle: accepting, selling it as this pool's own,
    // internal charges, duplicating it, and putting it into an auction or bidding on it (the
    // local copy is the one that is sold here).
    for (QAction *hidden : {actSellAsNetworkVehicle, actAssignToAuction, actAssignToPastAuction, actAssignToLastAuction,
                            actBidFor, actBidForNum, actBidForLast})
        hidden->setVisible(false);
    // These two are looked up by object name among the window's children, and one that does not
    // exist is skipped. Renaming such an action elsewhere would make it visible here again without
    // any error.
    for (const char *name : {"actAcceptVehicle", "actDuplicateInventory"})
        if (auto *action = findChild<QAction *>(QLatin1String(name)))
            action->setVisible(false);
    // The entries of this menu are recognised by their exact caption, dots included. If a caption
    // is changed where the menu is built, it has to be changed here too, or the entry reappears.
    const QList<QAction *> quick = popDo->actions();
    for (QAction *entry : quick) {
        const QString text = entry->text();
        if (text == QLatin1String("Internal Charges...") || text == QLatin1String("Assign To Auction")
            || text == QLatin1String("Place Bid"))
            entry->setVisible(false);
    }

    // The vendor, office, yard and buyer of another pool's vehicle are not this pool's to edit.
    DetailLinksOnlyBeep = true;

}

// PoolId goes into the text as a number, so no quoting is needed: for pool 7 the result is
// (dovrel_pool_id = 7).
QString TfrmDovrel::GetSecurityCondition() const
{
    return QStringLiteral("(dovrel_pool_id = %1)").arg(PoolId());
}

// The text equals the security condition. Change both together, otherwise the two would describe
// different sets of vehicles.
QString TfrmDovrel::GetServerFilterCondition() const
{
    return QStringLiteral("(dovrel_pool_id = %1)").arg(PoolId());
}

// The stages are told apart by which dates are filled. A vehicle with ACCEPTED_DATE and
// RELEASE_DATE but no dispatch or pickup date appears under "Released" and under no other stage. A
// row whose dates skip a step, such as a dispatch without a release, matches none of the stages
// from "Accepted" to "Picked Up".
void TfrmDovrel::AddSubFilters()
{
    TfrmChildCarData::AddSubFilters();
    // These two fragments carry no outer parentheses. The filters below put them in place of %1
    // inside their own pair, so each filter stays one term when it is joined to other conditions.
    const QString accepted = QStringLiteral("(ACCEPTED_DATE IS NOT NULL)");
    const QString pickedUp = QStringLiteral("(ACCEPTED_DATE IS NOT NULL) and (RELEASE_DATE IS NOT NULL) and (DISPATCH_DATE IS NOT NULL) "
                                            "and (PICKUP_DATE IS NOT NULL)");
    AddSubFilter(QStringLiteral("Not Accepted"), QStringLiteral("((ACCEPTED_DATE IS     NULL))"));
    AddSubFilter(QStringLiteral("Accepted"), QStringLiteral("(%1 and (RELEASE_DATE IS     NULL) and (DISPATCH_DATE IS     NULL) and "
                                                            "(PICKUP_DATE IS     NULL))")
                                                 .arg(accepted));
    AddSubFilter(QStringLiteral("Released"), QStringLiteral("(%1 and (RELEASE_DATE IS NOT NULL) and (DISPATCH_DATE IS     NULL) and "
                                                            "(PICKUP_DATE IS     NULL))")
                                                 .arg(accepted));
    AddSubFilter(QStringLiteral("Dispatched"), QStringLiteral("(%1 and (RELEASE_DATE IS NOT NULL) and (DISPATCH_DATE IS NOT NULL) and "
                                                              "(PICKUP_DATE IS     NULL))")
                                                   .arg(accepted));
    AddSubFilter(QStringLiteral("Picked Up"), QStringLiteral("(%1)").arg(pickedUp));
    // This filter and the next split "Picked Up" in two by LOCAL_CTRL_NUM, the stock number of the
    // local copy, so both must go on using the same pickedUp text.
    AddSubFilter(QStringLiteral("Has No Local Copy"), QStringLiteral("(%1 and  (LOCAL_CTRL_NUM is NULL))").arg(pickedUp));
    AddSubFilter(QStringLiteral("Has Local Copy"), QStringLiteral("(%1 and  (LOCAL_CTRL_NUM is not NULL))").arg(pickedUp));
    // The last two filters test a flag alone and cut across the stages: a vehicle can be found
    // here and under its stage as well.
    AddSubFilter(QStringLiteral("Has New Notes"), QStringLiteral("(NEW_NOTES = 1)"));
    AddSubFilter(QStringLiteral("Needs Attention"), QStringLiteral("(NEEDS_ATTENTION = 1)"));
}

// The editor lives on the stack for the length of one call. Just the result 1 counts as an edit;
// any other result returns false. The open mode passed in has no influence.
bool TfrmDovrel::EditCar(qint64 inventoryId, int)
{
    TfrmEditCarDestPool editor(Dm(), this);
    return editor.Execute(inventoryId, false) == 1;
}

qint64 TfrmDovrel::currentId() const
{
    // A null key becomes 0, which both actions below treat as no vehicle and leave without a
    // message.
    const QVariant key = CurrentKey();
    return key.isNull() ? 0 : key.toLongLong();
}

void TfrmDovrel::MarkReleased()
{
    TDataConnection *connection = adsMaster->Connection();
    const qint64 id = currentId();
    if (!connection || id <= 0)
        return;
    // The direction follows from the row as the list shows it: no release date means mark, an
    // existing one means clear. The empty text is tested besides null because a missing date may
    // arrive in either form.
    const bool mark = RowValue("RELEASE_DATE").isNull() || RowValue("RELEASE_DATE").toString().isEmpty();
    // Cancelling returns no value and ends the method before anything is sent. An empty comment is
    // still an answer and goes on to the server.
    const std::optional<QString> comment =
        Interaction().PromptLine(this, mark ? QStringLiteral("Mark Car As Released") : QStringLiteral("UnMark Car As Released"),
                   QStringLiteral("Please enter comment"), QString());
    if (!comment)
        return;
    // The date and its comment are one change on the server: both or neither.
    try {
        ParamList params;
        params.add(QStringLiteral("icarid"), id);
        // 1 asks the procedure to set the release date and 0 to clear it, in line with the prompt
        // title shown above.
        params.add(QStringLiteral("imark"), mark ? 1 : 0);
        params.add(QStringLiteral("icomment"), *comment);
        connection->CallProc(QStringLiteral("PKG_PL_DOVREL.MARK_RELEASED"), params);
    } catch (const std::exception &e) {
        Interaction().Error(this, QApplication::applicationName(), QString::fromUtf8(e.what()));
    }
    // Reached after a failure too, because the handler above reports the error and does not
    // return. The row is refreshed either way, so it does not rest on what the clerk tried to do.
    RefreshEditedRecord();
}

void TfrmDovrel::MarkPickedUp()
{
    // The data module is dereferenced for the call, so it is tested together with the id. Going
    // through the contract keeps this window free of the intake code's own classes.
    const qint64 id = currentId();
    if (id > 0 && Dm())
        TSeam<TIntakeContract>::Get().MarkNetworkPickedUp({*Dm(), this}, id);
}
