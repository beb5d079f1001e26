/*
 * Builds the pool's stock list and the small editor that records a car's arrival on the lot. The
 * list window narrows one query: sub-filters are registered as SQL conditions and may be completed
 * by FormatSubFilter, while finds pass a column and a value to SetFieldFilter. Menu actions work
 * on the current vehicle, and a stored move re-reads its row. A move runs from the menu through
 * the replaceable MoveCarToLot member to the free function of that name, which runs TfrmMoveToLot
 * once. The constructor sets up query and grid before the menus; the scanned document entries wait
 * for InitAfterFirstOpen.
 */
#include "inventory/inventorytab.h"
#include "inventory/trackercars.h"

#include "inventory/rowslot.h"
#include "frame/connection/modalresult.h"

#include "common/paramlist.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

TfrmActive::TfrmActive(QWidget *parent)
    : TfrmChildCarData(parent)
{
    SetNames("frmActive", QStringLiteral("Inventory"));
    // The marks :Security, :SubFilter and :SubLocation stand where whole conditions belong, so a
    // text meant for one of them must be complete in itself, as "(0=1)" is. The query takes all
    // columns of the view because the highlight and the finds name fields that have no grid column
    // here, such as AUCTION_ID, LICENSE_PLATE_NUM and repo_car.
    adsMaster->SetSQL(QStringList{QStringLiteral("select V_PL_INVENTORY.*"), QStringLiteral("from V_PL_INVENTORY"),
                                  QStringLiteral("where :Security "), QStringLiteral("and :SubFilter"),
                                  QStringLiteral("and :SubLocation"), QStringLiteral("order by ctrl_num")});
    SetColumns({{QStringLiteral("CTRL_NUM"), QStringLiteral("Stock #"), 8},
                {QStringLiteral("YARD_NAME"), QStringLiteral("Yard"), 6},
                {QStringLiteral("CLAIM_NUM"), QStringLiteral("Claim #"), 14},
                {QStringLiteral("ALT_STOCK_NUM"), QStringLiteral("Alt.Stock #"), 10},
                {QStringLiteral("YEAR"), QStringLiteral("Year"), 5},
                {QStringLiteral("MAKE"), QStringLiteral("Make"), 11},
                {QStringLiteral("MODEL"), QStringLiteral("Model"), 14},
                {QStringLiteral("COLOR"), QStringLiteral("Color"), 8},
                {QStringLiteral("VIN"), QStringLiteral("VIN"), 19},
                {QStringLiteral("ACV"), QStringLiteral("ACV"), 9},
                {QStringLiteral("BOOK_VALUE"), QStringLiteral("Book Value"), 9},
                {QStringLiteral("MINIMUM_BID"), QStringLiteral("Min.Bid"), 9},
                {QStringLiteral("DRIVABLE"), QStringLiteral("Drivable"), 4},
                {QStringLiteral("OPTION_RUN_DRIVES"), QStringLiteral("Runs-Drives"), 4},
                {QStringLiteral("KEYS"), QStringLiteral("Keys"), 4},
                {QStringLiteral("EARLY_TOWING"), QStringLiteral("Early Tow"), 4},
                {QStringLiteral("CALL_DATE"), QStringLiteral("Call Date"), 17},
                {QStringLiteral("PICKUP_DATE"), QStringLiteral("Pickup Date"), 17},
                {QStringLiteral("MOVED_TO_LOT_DATE"), QStringLiteral("Moved To Lot"), 17},
                {QStringLiteral("TITLE_STATE_RECEIVED_DATE"), QStringLiteral("Final Title In"), 17},
                {QStringLiteral("SALE_DATE"), QStringLiteral("Sale Date"), 17},
                {QStringLiteral("DELIVERY_NEEDED"), QStringLiteral("Delivery"), 4},
                {QStringLiteral("LOT_ROW"), QStringLiteral("Row"), 4},
                {QStringLiteral("LOT_SLOT"), QStringLiteral("Slot"), 4},
                {QStringLiteral("VENDOR_NAME"), QStringLiteral("Vendor"), 22},
                {QStringLiteral("FILING_ENTITY_NAME"), QStringLiteral("Vendor Office"), 16},
                {QStringLiteral("ADJUSTER_NAME"), QStringLiteral("Representative Name"), 16},
                {QStringLiteral("ADJUSTER_EMAIL"), QStringLiteral("Representative E-Mail"), 16},
                {QStringLiteral("ADJUSTER_PHONE"), QStringLiteral("Representative Phone"), 12},
                {QStringLiteral("NEW_NOTES"), QStringLiteral("New Notes"), 4},
                {QStringLiteral("AGE"), QStringLiteral("Age"), 5},
                {QStringLiteral("NAME_FOR_TITLE"), QStringLiteral("Name For Title"), 16},
                {QStringLiteral("BUYER_CODE"), QStringLiteral("Buyer #"), 8},
                {QStringLiteral("BUYER_NAME"), QStringLiteral("Buyer Name"), 16},
                {QStringLiteral("ICN"), QStringLiteral("Old Stock #"), 10},
                {QStringLiteral("INTERNAL_STATUS"), QStringLiteral("Internal Status"), 16},
                {QStringLiteral("VFP_NAME"), QStringLiteral("Vendor Fee Plan (VFP)"), 16},
                {QStringLiteral("PAID_DATE"), QStringLiteral("Buyer Paid Date"), 17},
                {QStringLiteral("TYPE"), QStringLiteral("Vehicle Type"), 10},
                {QStringLiteral("SALVAGE_QUOTE"), QStringLiteral("Salvage Quote"), 9},
                {QStringLiteral("DAMAGE_CODE"), QStringLiteral("Damage"), 12},
                {QStringLiteral("LOSS_DATE"), QStringLiteral("Loss Date"), 17},
                {QStringLiteral("TITLE_VENDOR_RECEIVED_DATE"), QStringLiteral("Orig.Title In"), 17},
                {QStringLiteral("TITLE_STATE_SENT_DATE"), QStringLiteral("Orig.Title Out"), 17},
                {QStringLiteral("FINAL_TITLE_APPROVED_DATE"), QStringLiteral("Final Title Approved"), 17},
                {QStringLiteral("RECOVERY_DATE"), QStringLiteral("Recovery Date"), 17},
                {QStringLiteral("AUCTION_DATE"), QStringLiteral("Auction Date"), 17},
                {QStringLiteral("VENDOR_BILLED_DATE"), QStringLiteral("Vendor Billed"), 17},
                {QStringLiteral("VENDOR_PAID_DATE"), QStringLiteral("Vendor Paid"), 17},
                {QStringLiteral("LEGAL_HOLD"), QStringLiteral("Legal Hold"), 4},
                {QStringLiteral("MISSING_PARTS"), QStringLiteral("Miss.Parts"), 4},
                {QStringLiteral("ARBITRATION_FLAG"), QStringLiteral("Arbitration"), 4},
                {QStringLiteral("MILEAGE_CURRENT"), QStringLiteral("Mileage"), 8},
                {QStringLiteral("INSURANCE_CTRL_NUM"), QStringLiteral("Policy #"), 12},
                {QStringLiteral("THIRD_PARTY_LOSS"), QStringLiteral("Third Party"), 4},
                {QStringLiteral("DISPATCH_DRIVER"), QStringLiteral("Pickup Driver"), 12}});
    // These fields also appear in the column list above, so a new yes/no column has to be entered
    // in both places to be drawn as a check box.
    gridMain->SetCheckBoxFields({QStringLiteral("KEYS"), QStringLiteral("DRIVABLE"), QStringLiteral("DELIVERY_NEEDED"),
                                 QStringLiteral("EARLY_TOWING"), QStringLiteral("NEW_NOTES"), QStringLiteral("MISSING_PARTS"),
                                 QStringLiteral("LEGAL_HOLD"), QStringLiteral("ARBITRATION_FLAG"), QStringLiteral("OPTION_RUN_DRIVES"),
                                 QStringLiteral("THIRD_PARTY_LOSS")});
    actEdit->setVisible(true);
    actMarkComplete->setVisible(true);

    // Vehicles ready for sale that no auction holds yet, after the four rules of every list.
    const QColor green(0xA4, 0xF9, 0xCE);
    const QColor navy(0x00, 0x00, 0x80);
    AddGridHighlight(HighlightRules, TksGridHighLight(QStringLiteral("AUCTION_ID"), QStringLiteral("0"), 2, green, navy, navy, green));

    // The leading :: is needed because the member hides the free function of the same name inside
    // the class. The editor's modal result is reduced to a bool here: 1 means stored, and other
    // results count as not moved.
    MoveCarToLot = [this](qint64 inventoryId) { return ::MoveCarToLot(Dm(), inventoryId, this) == 1; };
    buildFinds();
    buildActionMenu();
}

void TfrmActive::AddSubFilters()
{
    // The condition is false for each row, so the query returns no vehicles while this entry is in
    // force. It is added ahead of the entries of the base class, which gives it the first place.
    AddSubFilter(QStringLiteral("No Inventory Selected"), QStringLiteral("(0=1)"));
    TfrmChildCarData::AddSubFilters();
    AddSubFilter(QStringLiteral("Waiting In Drop Zone"), QStringLiteral("(moved_to_lot_date is null)"));
    // One missing date is enough: a vehicle whose vendor title has arrived but whose state title
    // has not is still listed. The outer parentheses keep the "or" together when the text is
    // joined to other conditions with "and".
    AddSubFilter(QStringLiteral("No Title From Vendor or State"),
                 QStringLiteral("((title_vendor_received_date is null)or(title_state_received_date is null))"));
    // The vehicles entered in an auction after today, as a subquery with its own parentheses so
    // that it can follow "not in". Both dates are cut to the day and compared with ">", so an
    // auction held later today does not count as a future one.
    const QString futureAuctions = QStringLiteral(
        "(select inventory_id from pl_auction_inventory,pl_auction where pl_auction.id=pl_auction_inventory.auction_id and "
        "trunc(pl_auction.the_date)>trunc(sysdate()))");
    QMenu *ready = popSubFilter->addMenu(QStringLiteral("Ready For Sale"));
    ready->setToolTip(QStringLiteral("Group of SubFilters to find READY FOR SALE Vehicles..."));
    ready->setToolTipsVisible(true);
    AddSubFilter(QStringLiteral("Final Title In Not Sold"), QStringLiteral("((title_state_received_date is not null)and(sale_date is null))"),
                 ready);
    AddSubFilter(QStringLiteral("Ready For Sale Not Sold"), QStringLiteral("((readyforsale=1)and(sale_date is null))"), ready);
    // The %s is no arg() place; it stays in the stored text until FormatSubFilter puts in the
    // pool's next auction date. The date is therefore looked up when the filter is formatted, not
    // when the menu is built.
    AddSubFilter(QStringLiteral("Ready For Sale Not Next Auction"),
                 QStringLiteral("((readyforsale=1)and(sale_date is null)and(id not in (select id from vw_pl_auction_inventory where "
                                "trunc(the_date)=%s)))"),
                 ready);
    AddSubFilter(QStringLiteral("Ready For Sale Not Any Future Auction"),
                 QStringLiteral("((readyforsale=1)and(sale_date is null)and(id not in %1))").arg(futureAuctions), ready);
    // No auction date is looked at here, so a vehicle that was in a past auction is left out. The
    // next entry differs in just that: it keeps such a vehicle as long as no coming auction holds
    // it.
    AddSubFilter(QStringLiteral("Not In Any Auction"),
                 QStringLiteral("((sale_date is null)and(id not in (select inventory_id from pl_auction_inventory)))"));
    AddSubFilter(QStringLiteral("Not In Any Future Auction"), QStringLiteral("((sale_date is null)and(id not in %1))").arg(futureAuctions));
    AddSubFilter(QStringLiteral("Sold, Still On Lot"), QStringLiteral("((sale_date is not null)and(offlot_date is null))"));
    AddSubFilter(QStringLiteral("Sold, Buyer Not Paid"), QStringLiteral("((sale_date is not null)and(paid_date is null))"));
    AddFeePlanSubFilters(QStringLiteral("V_PL_INVENTORY"));
    QMenu *dpv = popSubFilter->addMenu(QStringLiteral("DPV Cars"));
    dpv->setToolTip(QStringLiteral("DPV Related Cars..."));
    dpv->setToolTipsVisible(true);
    // The comparison leaves out vehicles with a missing original id as well as those with 0.
    AddSubFilter(QStringLiteral("DPV 2nd Step Cars (100xxxxxx)"), QStringLiteral("(dpv_original_id > 0)"), dpv,
                 QStringLiteral("To Find 2nd Step DPV Cars"));
}

void TfrmActive::InitAfterFirstOpen()
{
    TfrmChildCarData::InitAfterFirstOpen();
    // The menu pointer doubles as the mark that the entries exist, so a second call adds no
    // duplicates.
    if (mnuScannedDocuments)
        return;
    // Both sides are put in upper case and the prompted text is set between % signs, so it matches
    // anywhere in the category: "title" finds a category "Old Title Copy".
    mnuScannedDocuments = AddScannedDocumentSubFilters(QStringLiteral("upper(a.filecategory) like upper('%' || ?PROMPT_14_Document Type? || '%')"));
}

QString TfrmActive::nextAuctionLiteral() const
{
    // Without a data module the answer is the bare word null, the same as for a pool without a
    // next auction, so the caller can put the result into the SQL in either case.
    TdmMain *dm = Dm();
    if (!dm)
        return QStringLiteral("null");
    // The pool id goes in as a bound parameter. The database formats the date itself, so the text
    // does not depend on the workstation's locale.
    ParamList params;
    params.add(QStringLiteral("id"), PoolId());
    const QString date = dm->GetSQLValue(QStringLiteral("select to_char(next_auction_date,'DD-MON-YYYY') from pl_pool where id=:id"),
                                         params)
                             .trimmed()
                             .toUpper();
    // A pool without a next auction compares with nothing, so no vehicle counts as in it.
    return date.isEmpty() ? QStringLiteral("null") : QuoteString(date, QStringLiteral("'"));
}

QString TfrmActive::FormatSubFilter(const QString &text)
{
    // The caption of the sub-filter button decides whether the text needs a date. An entry that
    // uses %s must therefore keep "Next Auction" in its name; under another caption the mark would
    // stay in the SQL. Other texts return unchanged and cost no query.
    if (!btnSubFilter->text().contains(QLatin1String("Next Auction")))
        return text;
    // Without a next auction the condition becomes trunc(the_date)=null, which holds for no row.
    // The subquery is then empty, "not in" is true, and all unsold vehicles that are ready for
    // sale are listed.
    return QString(text).replace(QLatin1String("%s"), nextAuctionLiteral());
}

void TfrmActive::FindByDate(int tag)
{
    // The tag picks both the column and the caption below, so a further date find needs a case in
    // both places. The two entries of the "Dates" menu pass 50 and 60.
    const QString column = tag == 50 ? QStringLiteral("title_state_received_date")
                         : tag == 60 ? QStringLiteral("date_marked_readyforsale")
                                     : QString();
    FindDateRange(column, tag == 50 ? QStringLiteral("Final Title In Date...") : QStringLiteral("Date Marked Ready For Sale..."));
}

void TfrmActive::buildFinds()
{
    using R = TActionRule;
    // The finds of this window are gathered in a temporary menu and then inserted as one block
    // ahead of this action. Their order in the menu is thus the order in which they are added
    // below.
    QAction *before = actFindSelectedItems;
    QMenu tabFinds;
    actFindLicensePlate = AddFind(&tabFinds, "actFindLicensePlate", QStringLiteral("License Plate..."), R::Always, [this] {
        const std::optional<QString> value =
            PromptValue(QStringLiteral("30"), QStringLiteral("Enter License Plate"), QStringLiteral("License Plate"), {});
        // Without a value from the prompt the present filter stays as it is. An answer is trimmed
        // first, so surrounding blanks do not count towards the two characters the find asks for.
        if (value)
            SetFieldFilter(QStringLiteral("LICENSE_PLATE_NUM"), value->trimmed(), QString(), CarFilter::Contains, 2);
    });
    const auto prompted = [this](QMenu *menu, const char *name, const QString &caption, int tag, const char *field, int kind,
                                 int minLength) {
        // The inner function runs long after this one has returned, so it captures its values by
        // copy. The field is kept as a bare pointer, which holds because callers pass string
        // literals; a pointer into a temporary string would dangle.
        AddFind(menu, name, caption, R::Always, [this, caption, tag, field, kind, minLength] {
            const std::optional<QString> value = PromptValue(QString::number(tag), QStringLiteral("Enter ") + caption, caption, {});
            if (value)
                SetFieldFilter(QLatin1String(field), value->trimmed(), QString(), kind, minLength);
        });
    };
    prompted(&tabFinds, "VendorFeePlan1", QStringLiteral("Vendor Fee Plan..."), 223, "vfp_name", CarFilter::Contains, 3);
    prompted(&tabFinds, "BuyerCompany1", QStringLiteral("Buyer Company #..."), 222, "buyer_code", CarFilter::Equals, 1);
    // The find menu owns what the gathering menu adds, which goes when this function ends.
    tabFinds.addAction(FindMenuSeparator());
    // PopMenu is the parent, not the gathering menu, because the submenu must outlive this
    // function. The gathering menu merely shows its action until the block is moved over.
    mnuDates = new QMenu(QStringLiteral("Dates"), PopMenu);
    tabFinds.addMenu(mnuDates);
    mnuDates->setObjectName(QStringLiteral("mnuDates"));
    AddFind(mnuDates, "itmFinalTitleIn", QStringLiteral("Final Title In Date..."), R::Always, [this] { FindByDate(50); });
    AddFind(mnuDates, "itmDateMarkedReadyForSale", QStringLiteral("Date Marked Ready For Sale..."), R::Always, [this] { FindByDate(60); });
    tabFinds.addAction(FindMenuSeparator());
    // insertActions keeps the order of the list, so the plate find comes first and the closing
    // separator stands directly before the existing action.
    PopMenu->insertActions(before, tabFinds.actions());

    const auto flag = [this](QMenu *menu, const char *name, const QString &caption, const char *field, const QString &value, int kind) {
        // A find without a value, such as "No ACV", passes 0 as the shortest length, since its
        // empty text would fall short of a minimum of 1. The second function ties the find to the
        // column being in the list.
        AddFind(menu, name, caption, R::Custom, [this, field, value, kind] {
            SetFieldFilter(QLatin1String(field), value, QString(), kind, value.isEmpty() ? 0 : 1);
        }, [this, field] { return ListHasField(QLatin1String(field)); });
    };
    // This action already exists and is put into the status menu before the finds made here, which
    // sets its place above them.
    mnuStatus->addAction(actFindNeedPhotos);
    flag(mnuStatus, "actFindRepoItems", QStringLiteral("Repossession Items"), "repo_car", QStringLiteral("1"), CarFilter::Equals);
    flag(mnuStatus, "actFindDealerItems", QStringLiteral("Dealer Items"), "dealer_car", QStringLiteral("1"), CarFilter::Equals);
    AddThirdPartyLossFinds(mnuStatus, QStringLiteral("Thrid Party Loss"));
    AddKeyFinds(mnuStatus);
    // A value of 0 is as much "none" as a missing one.
    flag(mnuSpecial, "actFindNoACV", QStringLiteral("No ACV"), "acv", QString(), CarFilter::Zero);
    flag(mnuSpecial, "actFindNoMinBid", QStringLiteral("No Minimum Bid"), "minimum_bid", QString(), CarFilter::Zero);
    // Finds of a value the user picks from a lookup: the column, the chosen text, the kind and
    // the shortest text the find takes.
    const auto picked = [this](const char *name, const QString &caption, const QString &label, std::function<QString()> lookup,
                               const char *field, int kind, int minLength) {
        // The lookup is run when the find is chosen, not when the menu is built, so its SQL is
        // made for the pool of that moment. The prompt function is tested first because it may be
        // unset; a cancelled page or a blank answer leaves the present filter alone.
        AddFind(mnuSpecial, name, caption, R::Custom, [this, label, lookup, field, kind, minLength] {
            TFilterAnswer answer;
            if (PromptFilterPage && PromptFilterPage(0, QStringLiteral("Select..."), label, QString(), lookup(), false, answer)
                && !answer.Value.trimmed().isEmpty())
                SetFieldFilter(QLatin1String(field), answer.Value.trimmed(), QString(), kind, minLength);
        }, [this, field] { return ListHasField(QLatin1String(field)); });
    };
    // The distinct values of a column of the pool's vehicles; column names come from this code.
    const auto distinctOf = [this](const QString &column) {
        // For the column "type" the inner query gives upper(trim(type)) as value_type, so "Sedan"
        // and " SEDAN" become one entry, and the outer query numbers the entries as keys. The
        // prefix keeps the alias apart from the real column. The name goes into the SQL unquoted,
        // so it must never come from user input.
        return [this, column] {
            return QStringLiteral("select row_number() over (order by %1) as key, %1 as display from (select distinct "
                                  "upper(trim(%2)) as %1 from v_pl_inventory where pool_id=%3 and %2 is not null) V order by %1")
                .arg(QStringLiteral("value_") + column, column)
                .arg(Session().PoolId);
        };
    };
    // Offers the fixed list of types kept for the pool's domain and asks for an exact match in any
    // case. The next find uses the same column but offers the values found on the vehicles and
    // matches parts of the text.
    picked("actFindCarType", QStringLiteral("Vehicle Type (Dropdown Values)..."), QStringLiteral("Vehicle Type"),
           [this] {
               // The domain name is put in upper case before it is quoted, because the comparison
               // with skey is exact.
               return QStringLiteral("select row_number() over (order by upper(sdesc)) as key, sdesc as display from qx_string "
                                     "where stringtype=35 and skey=%1 order by upper(sdesc)")
                   .arg(QuoteString(PoolText(QStringLiteral("domain_shortname")).toUpper(), QStringLiteral("'")));
           },
           "type", CarFilter::EqualsAnyCase, 1);
    picked("actFindVehicleType", QStringLiteral("Vehicle Type..."), QStringLiteral("Vehicle Type"), distinctOf(QStringLiteral("type")),
           "type", CarFilter::Contains, 3);
    picked("actFindVehicleClass", QStringLiteral("Vehicle Class..."), QStringLiteral("Vehicle Class"), distinctOf(QStringLiteral("class")),
           "class", CarFilter::Contains, 3);
}

void TfrmActive::buildActionMenu()
{
    using R = TActionRule;
    // The returned list follows the order of the entries, the separator included. That is why the
    // move action is read from position 1 below; an entry put in front of it would shift that
    // position.
    const QList<QAction *> made = AddListActions({
        TListAction::Separator(),
        TListAction("actMoveCarToLot", QStringLiteral("Move Car To Lot..."), R::Custom, [this] {
            // The member is read when the action runs, so a function assigned after the menu was
            // built is the one used. The row is re-read only after a stored move, which also
            // brings in the new lot date that the test below looks at.
            const QVariant key = CurrentKey();
            if (!key.isNull() && MoveCarToLot && MoveCarToLot(key.toLongLong()))
                RefreshEditedRecord();
        }).Test([this] {
            // Offered for a single vehicle that has no lot date yet. The checks run from the open
            // list to the row to the field, so a closed or empty list, or one without this column,
            // disables the action and no null pointer is read.
            TField *moved = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QStringLiteral("moved_to_lot_date")) : nullptr;
            return RuleHolds(TActionRule::OnlyOne) && moved && moved->Value().isNull();
        }),
    });
    actMoveCarToLot = made.at(1);
    AddToActionMenu(QStringLiteral("Legal Hold"), {});
    AddToActionMenu(QStringLiteral("Arbitration"), {});
    AddToActionMenu(QStringLiteral("Returns"), {actSetReturn, actUndoReturn});
    AddToActionMenu(QStringLiteral("Abandonments"), {actSetAbandVendor, actClearAbandDate, nullptr, actSetApplDate, actClearApplDate});
    AddToActionMenu(QString(), {actMarkOffLot});
    // The yard position of the current vehicle ("SET" put in for the user to overwrite; the
    // scanned row/slot label runs the variant that does not re-read the row), and the yard walk.
    const auto setRowSlot = [this](bool refresh) {
        auto *dm = dynamic_cast<TdmMain *>(DataModule());
        if (!dm || CurrentKey().isNull())
            return;
        // The editor runs first and refresh is looked at afterwards, so both variants store the
        // position alike. They differ only in whether the row is read again.
        if (TfrmSetRowSlot::SetRowSlot(*dm, CurrentKey().toLongLong(), QStringLiteral("SET"), QString(), this) == ModalResult::Ok
            && refresh)
            RefreshEditedRecord();
    };
    // The two row/slot actions are kept out of the menu. Each holds its own copy of the helper,
    // because the local one is gone by the time an action runs.
    AddListActions({
        TListAction("actSetRowSlot", QStringLiteral("Set Row and Slot..."), R::OnlyOne, [setRowSlot] { setRowSlot(true); })
            .NotInMenu(),
        TListAction("actSetRowSlotNoRefresh", QStringLiteral("Set Row and Slot..."), R::OnlyOne, [setRowSlot] { setRowSlot(false); })
            .NotInMenu(),
        TListAction("actRenumberInventory", QStringLiteral("Update Row/Slot..."), R::Always, [this] {
            auto *dm = dynamic_cast<TdmMain *>(DataModule());
            if (!dm)
                return;
            TfrmRenumberInventory walk(this, dm);
            // The walk is not tied to the current vehicle, so the whole list is refreshed after it
            // and not one row.
            if (walk.Execute(0, false) == ModalResult::Ok)
                RefreshList(false);
        }),
        DownloadDocumentsAction(),
        TListAction("actImportTrackerCars", QStringLiteral("Import Tracker Cars..."), R::Always, [this] { actImportTrackerCarsExecute(); })
            .Menu(QStringLiteral("Import Vehicles")),
    });
}

void TfrmActive::actImportTrackerCarsExecute()
{
    auto *dm = dynamic_cast<TdmMain *>(DataModule());
    if (!dm
        || !Interaction().AskYesNo(this, QStringLiteral("Confirm"),
                                   QStringLiteral("Are You Sure You Want To Import TRACKER Cars?")))
        return;
    const QString file = Interaction().ChooseFile(
        this, TInteraction::FileChoice::Open, QStringLiteral("Open Tracker Import File"), QCoreApplication::applicationDirPath());
    // A cancelled dialog gives an empty name. The existence test also catches a name that points
    // to no file, so the import does not start on it.
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    // The override cursor is a stack in Qt: each set needs its own restore, so a return added
    // between the two would leave the wait cursor on for the whole application.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The import reports its progress line by line through the callback, which shows it in panel 0
    // of the status bar. The panel is cleared after the import whether or not it succeeded.
    const TTrackerImportResult result =
        ImportTrackerFile(*dm, file, [this](const QString &line) { Q_EMIT statusPanelText(0, line); });
    QApplication::restoreOverrideCursor();
    Q_EMIT statusPanelText(0, QString());
    // Shown after the cursor is restored, so the message does not appear under the wait cursor.
    if (!result.Error.isEmpty())
        Interaction().Error(this, QStringLiteral("Error"), result.Error);
}

// ---- TfrmMoveToLot ------------------------------------------------------------------------------

TfrmMoveToLot::TfrmMoveToLot(QWidget *parent, TdmMain *dataModule)
    : TfrmEditData(parent, dataModule)
{
    setObjectName(QStringLiteral("frmMoveToLot"));
    setWindowTitle(QStringLiteral("Move Car To Lot"));
    // The vehicle is read by :key from the table itself, not from the view of the list, and
    // changes are stored to that table by ID.
    adsMaster->SetSQL(QStringList{QStringLiteral("select * "), QStringLiteral("from pl_inventory"), QStringLiteral("where id = :key")});
    adsMaster->UpdateTableName = QStringLiteral("PL_INVENTORY");
    adsMaster->PrimeFields = {QStringLiteral("ID")};
    auto *rows = new TFormRows(pnlClient);
    dtpMovedToLot = rows->AddField<TDBDateEdit>(QStringLiteral("Move To Lot Date"), "dtpMovedToLot", adsMaster,
                                                QStringLiteral("MOVED_TO_LOT_DATE"));
    edtRow = rows->AddField<TDBEdit>(QStringLiteral("Row"), "edtRow", adsMaster, QStringLiteral("LOT_ROW"));
    edtSlot = rows->AddField<TDBEdit>(QStringLiteral("Slot"), "edtSlot", adsMaster, QStringLiteral("LOT_SLOT"));
    for (TDBEdit *edit : {edtRow, edtSlot}) {
        edit->setMaxLength(3);
        // textEdited is sent for the user's typing but not for setText, so the correction does not
        // call itself again.
        connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
            if (text != text.toUpper()) {
                // setText moves the cursor to the end, so its place is kept and put back. Typing
                // "b" before "12" gives "b12" with the cursor at 1; the text becomes "B12" and the
                // next key still goes in after the B.
                const int at = edit->cursorPosition();
                edit->setText(text.toUpper());
                edit->setCursorPosition(at);
            }
        });
    }
    rows->Add(QString(), new QLabel(QStringLiteral("Please make sure that car passed inspection and you assigned row and slot #"),
                                    pnlClient));
    pnlClient->setLayout(rows);
}

void TfrmMoveToLot::LoadData()
{
    TfrmEditData::LoadData();
    // The base class loads first, as the row must be there to be edited. A missing row is passed
    // over here and reported by ValidateData.
    if (adsMaster->Active() && !adsMaster->IsEmpty()) {
        adsMaster->Edit();
        // Today at midnight replaces whatever date the row held, as a proposal the user can still
        // change in the date field before storing.
        adsMaster->FieldByName(QStringLiteral("moved_to_lot_date"))->SetValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
    }
}

bool TfrmMoveToLot::ValidateData()
{
    // The base result is kept in ok, so the checks below can turn a pass into a failure but never
    // a failure into a pass.
    bool ok = TfrmEditData::ValidateData();
    if (!adsMaster->Active() || adsMaster->IsEmpty()) {
        // Deleted by another workstation since the editor opened: nothing to move.
        ValidationMessages << QStringLiteral("The vehicle is no longer in the inventory");
        return false;
    }
    // A text of blanks counts as missing. Row and slot are both checked before returning, so a
    // user who left out both gets both messages at once.
    const auto empty = [this](const char *field) { return adsMaster->FieldByName(QLatin1String(field))->AsString().trimmed().isEmpty(); };
    if (empty("lot_row")) {
        ValidationMessages << QStringLiteral("Row must be specified");
        ok = false;
    }
    if (empty("lot_slot")) {
        ValidationMessages << QStringLiteral("Slot must be specified");
        ok = false;
    }
    return ok;
}

int MoveCarToLot(TdmMain *dataModule, qint64 inventoryId, QWidget *parent)
{
    // The editor lives on the stack for one run and is destroyed on return, so nothing of one
    // vehicle carries over to the next.
    TfrmMoveToLot editor(parent, dataModule);
    return editor.Execute(inventoryId, false);
}
