/*
 * Lists the rows of V_PL_ASSIGNMENTS in a grid and lets the user dispatch, release, pick up, mail
 * and transfer them. The constructor sets the query, the columns and the two editor hooks and
 * builds the actions; the transfer menu waits for InitAfterFirstOpen, since its entries come from
 * the database. Commands on a single vehicle take the current row's key, do their work on the
 * server and then reread that row, or drop it once the vehicle has left the list. The two mailing
 * commands walk the selected rows and hand each to the printing contract.
 */
#include "intake/newassignment.h"

#include "common/paramlist.h"
#include "common/zexception.h"
#include "contracts/printing.h"
#include "frame/bases/carfilter.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/tabs/seam.h"
#include "frame/ucl/ucl.h"
#include "intake/edittow.h"
#include "intake/pickedup.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace {

// A sub-menu of the sub-filter menu with its hint.
QMenu *subFilterGroup(QMenu *menu, const QString &caption, const QString &hint)
{
    QMenu *group = menu->addMenu(caption);
    group->setToolTip(hint);
    group->setToolTipsVisible(true);
    return group;
}

// Qt marks the shortcut letter of a menu text with an ampersand, so it is taken out before
// captions are compared: "&Add..." compares equal to "Add...".
QString assignmentMenuCaption(const QAction *action)
{
    return QString(action->text()).remove(QLatin1Char('&'));
}

// Puts the entries (null: a separator) into the menu right after the entry with that caption,
// at the end when the menu has none.
void insertMenuEntriesAfter(QMenu *menu, const QString &caption, const QList<QAction *> &entries)
{
    // The new entries go before the item that follows the match. In a menu of A, B, C with the
    // caption B, before is C, and X and Y end up as A, B, X, Y, C, in the order given. When the
    // match is the last item or there is none, before stays null, which Qt takes as appending at
    // the end.
    const QList<QAction *> items = menu->actions();
    QAction *before = nullptr;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (!items.at(i)->isSeparator() && assignmentMenuCaption(items.at(i)) == caption) {
            before = i + 1 < items.size() ? items.at(i + 1) : nullptr;
            break;
        }
    }
    for (QAction *entry : entries) {
        if (entry)
            menu->insertAction(before, entry);
        else
            menu->insertSeparator(before);
    }
}

// A submenu of the window holding the actions (null: a separator).
QAction *assignmentSubMenu(QWidget *owner, const QString &title, const QList<QAction *> &actions)
{
    // The menu is a child of the window, and the action returned below belongs to the menu, so
    // both live until the window goes and the caller has nothing to delete.
    auto *menu = new QMenu(title, owner);
    for (QAction *action : actions) {
        if (action)
            menu->addAction(action);
        else
            menu->addSeparator();
    }
    return menu->menuAction();
}

} // namespace

TfrmNewAssignment::TfrmNewAssignment(QWidget *parent)
    : TfrmChildCarData(parent)
{
    SetNames("frmNewAssignment", QStringLiteral("Assignments"));
    // The placeholders after "where" and "and" stand for whole conditions, not for single values.
    // That is why the sub-filters added below are written as complete SQL conditions on columns of
    // this view.
    adsMaster->SetSQL(QStringList{QStringLiteral("select V_PL_ASSIGNMENTS.*"), QStringLiteral("from V_PL_ASSIGNMENTS"),
                                  QStringLiteral("where :Security "), QStringLiteral("and :SubFilter"),
                                  QStringLiteral("and :SubLocation"), QStringLiteral("order by ctrl_num")});
    SetColumns({{QStringLiteral("CTRL_NUM"), QStringLiteral("Stock #"), 8},
                {QStringLiteral("YARD_NAME"), QStringLiteral("Yard"), 6},
                {QStringLiteral("ACCEPTED"), QStringLiteral("Accepted"), 4},
                {QStringLiteral("CLAIM_NUM"), QStringLiteral("Claim #"), 14},
                {QStringLiteral("ALT_STOCK_NUM"), QStringLiteral("Alt.Stock #"), 10},
                {QStringLiteral("YEAR"), QStringLiteral("Year"), 5},
                {QStringLiteral("MAKE"), QStringLiteral("Make"), 11},
                {QStringLiteral("MODEL"), QStringLiteral("Model"), 14},
                {QStringLiteral("TYPE"), QStringLiteral("Type"), 10},
                {QStringLiteral("VIN"), QStringLiteral("VIN"), 19},
                {QStringLiteral("OPERABLE"), QStringLiteral("Tows"), 4},
                {QStringLiteral("EARLY_TOWING"), QStringLiteral("EarlyTow"), 4},
                {QStringLiteral("CALL_DATE"), QStringLiteral("Call Date"), 17},
                {QStringLiteral("RELEASE_DATE"), QStringLiteral("Release Date"), 17},
                {QStringLiteral("SCHED_PICKUP_DATE"), QStringLiteral("Sched.Pickup Date"), 17},
                {QStringLiteral("DISPATCH_DATE"), QStringLiteral("Dispatch Date"), 17},
                {QStringLiteral("DISPATCH_DRIVER"), QStringLiteral("Driver"), 12},
                {QStringLiteral("LOCATION_NAME"), QStringLiteral("Loc.Name"), 14},
                {QStringLiteral("LOCATION_CONTACT"), QStringLiteral("Loc.Contact"), 14},
                {QStringLiteral("LOCATION_ADDRESS"), QStringLiteral("Loc.Address"), 16},
                {QStringLiteral("LOCATION_CITY"), QStringLiteral("Loc.City"), 12},
                {QStringLiteral("LOCATION_COUNTY"), QStringLiteral("Loc.County"), 10},
                {QStringLiteral("LOCATION_STATE"), QStringLiteral("Loc.State"), 4},
                {QStringLiteral("LOCATION_ZIP"), QStringLiteral("Loc.Zip"), 6},
                {QStringLiteral("PHONE_BUSINESS"), QStringLiteral("Phone Bus."), 12},
                {QStringLiteral("PHONE_HOME"), QStringLiteral("Phone Home"), 12},
                {QStringLiteral("VENDOR_NAME"), QStringLiteral("Vendor Name"), 22},
                {QStringLiteral("FILING_ENTITY_NAME"), QStringLiteral("Vendor Office"), 16},
                {QStringLiteral("ADJUSTER_NAME"), QStringLiteral("Representative Name"), 16},
                {QStringLiteral("ADJUSTER_EMAIL"), QStringLiteral("Representative Email"), 16},
                {QStringLiteral("ADJUSTER_PHONE"), QStringLiteral("Representative Phone"), 12},
                {QStringLiteral("ADJUSTER_COMMENTS"), QStringLiteral("Representative Comments"), 16},
                {QStringLiteral("NEW_NOTES"), QStringLiteral("New Notes"), 4},
                {QStringLiteral("ZONE_NAME"), QStringLiteral("Zone"), 10},
                {QStringLiteral("ROUTE_NAME"), QStringLiteral("Route"), 10},
                {QStringLiteral("AGE"), QStringLiteral("Age"), 5},
                {QStringLiteral("INTERNAL_STATUS"), QStringLiteral("Internal Status"), 16},
                {QStringLiteral("LEGAL_HOLD"), QStringLiteral("Legal Hold"), 4},
                {QStringLiteral("MISSING_PARTS"), QStringLiteral("Miss.Parts"), 4},
                {QStringLiteral("ARBITRATION_FLAG"), QStringLiteral("Arbitration"), 4}});
    // The flag columns shown as check boxes. The names repeat those of the column list above, so a
    // flag column that is renamed or added there has to be changed here as well.
    gridMain->SetCheckBoxFields({QStringLiteral("ACCEPTED"), QStringLiteral("OPERABLE"), QStringLiteral("EARLY_TOWING"),
                                 QStringLiteral("NEW_NOTES"), QStringLiteral("LEGAL_HOLD"), QStringLiteral("MISSING_PARTS"),
                                 QStringLiteral("ARBITRATION_FLAG")});
    actEdit->setVisible(true);
    // Both hooks return a modal result, which the actions in buildActions compare with
    // ModalResult::Ok. The dispatch editor is made for one use and is gone when the call returns.
    EditDispatch = [this](qint64 inventoryId) {
        TfrmEditTow editor(Dm(), this);
        return editor.Execute(inventoryId, false);
    };
    MarkPickedUp = [this](qint64 inventoryId) { return TfrmPickedUp::MarkPickedUp(Dm(), inventoryId, false, this); };
    // The tab's own finds in the "Special" popup.
    const auto find = [this](const char *name, const QString &caption, int code) {
        AddFind(mnuSpecial, name, caption, TActionRule::Always, [this, caption, code] {
            // The prompt's label is the caption without its dots: "Zone..." asks "Enter Zone". A
            // prompt without a value leaves the present filter as it is, while an entered value
            // goes on trimmed.
            const QString label = QString(caption).remove(QStringLiteral("..."));
            if (const std::optional<QString> value = PromptValue(QString::number(code), QStringLiteral("Enter ") + label, label, {}))
                ApplyMenuFilter(code, value->trimmed());
        });
    };
    // The numbers 201 and 202 are what ApplyMenuFilter below tells the two finds apart by, so both
    // places have to change together.
    find("itmFindZone", QStringLiteral("Zone..."), 201);
    find("itmFindRoute", QStringLiteral("Route..."), 202);
    buildActions();
}

// Adds the sub-filters of this tab after those of the base list. Each condition stands in its own
// brackets, so one made of several parts still joins the where clause as a single term. Entries
// given a group go into that submenu, the others straight into the popup.
void TfrmNewAssignment::AddSubFilters()
{
    TfrmChildCarData::AddSubFilters();
    QMenu *acceptance = subFilterGroup(popSubFilter, QStringLiteral("Needs Acceptance"),
                                       QStringLiteral("Group of SubFilters to find not accepted items..."));
    AddSubFilter(QStringLiteral("All Items"), QStringLiteral("(ACCEPTED_DATE IS NULL)"), acceptance);
    // A null not_vehicle counts as 0, so a row without the flag is found under the vehicle items
    // and not under the non-vehicle ones.
    AddSubFilter(QStringLiteral("Vehicle Items"), QStringLiteral("((ACCEPTED_DATE IS NULL)and(nvl(not_vehicle,0)=0))"), acceptance);
    AddSubFilter(QStringLiteral("Non-Vehicle Items"), QStringLiteral("((ACCEPTED_DATE IS NULL)and(nvl(not_vehicle,0)=1))"), acceptance);
    AddSubFilter(QStringLiteral("Not Released"), QStringLiteral("(RELEASE_DATE IS NULL)"));
    AddSubFilter(QStringLiteral("Released"), QStringLiteral("(RELEASE_DATE IS NOT NULL)"));
    QMenu *schedule = subFilterGroup(popSubFilter, QStringLiteral("Pickup Schedule"),
                                     QStringLiteral("Group of SubFilters to find items scheduled to be picked up..."));
    AddSubFilter(QStringLiteral("Not Scheduled Items"), QStringLiteral("(SCHED_PICKUP_DATE IS NULL)"), schedule);
    AddSubFilter(QStringLiteral("Scheduled Items"), QStringLiteral("(SCHED_PICKUP_DATE IS NOT NULL)"), schedule);
    AddSubFilter(QStringLiteral("Scheduled Not Dispatched"), QStringLiteral("((SCHED_PICKUP_DATE IS NOT NULL)and(DISPATCH_DATE IS NULL))"),
                 schedule);
    AddSubFilter(QStringLiteral("Scheduled and Dispatched"),
                 QStringLiteral("((SCHED_PICKUP_DATE IS NOT NULL)and(DISPATCH_DATE IS NOT NULL))"), schedule);
    // Both dates are cut to the day, so a vehicle with a release time later today is already
    // found, while one to be released tomorrow is not. Vehicles without a release date are left
    // out.
    AddSubFilter(QStringLiteral("Not Dispatched"),
                 QStringLiteral("((RELEASE_DATE IS NOT NULL)and(Trunc(RELEASE_DATE) <= Trunc(sysdate()))and(DISPATCH_DATE IS NULL))"));
    AddSubFilter(QStringLiteral("Dispatched"), QStringLiteral("(DISPATCH_DATE IS NOT NULL)"));
    // A null flag counts as 0 and so as not early.
    AddSubFilter(QStringLiteral("Early Towing"), QStringLiteral("(NVL(EARLY_TOWING,0)<>0)"));
    AddSubFilter(QStringLiteral("Has New Notes"), QStringLiteral("(NEW_NOTES = 1)"));
    AddSubFilter(QStringLiteral("Needs Attention"), QStringLiteral("(NEEDS_ATTENTION = 1)"));
    AddFeePlanSubFilters(QStringLiteral("V_PL_ASSIGNMENTS"));
}

// Turns the codes of this tab's own finds into a "contains" filter on the zone or the route
// column. Any other code goes to the base list unchanged, together with the second value, which
// the two finds here do not use.
void TfrmNewAssignment::ApplyMenuFilter(int code, const QString &value, const QString &value2)
{
    if (code == 201)
        SetFieldFilter(QStringLiteral("ZONE_NAME"), value, CarFilter::Contains, 1);
    else if (code == 202)
        SetFieldFilter(QStringLiteral("ROUTE_NAME"), value, CarFilter::Contains, 1);
    else
        TfrmChildCarData::ApplyMenuFilter(code, value, value2);
}

void TfrmNewAssignment::buildActions()
{
    using R = TActionRule;
    // These actions are kept out of the automatic menus with NotInMenu, because they are put at
    // chosen places further down. The hooks are looked at when an action runs, not when it is
    // made, so they can be replaced after the window has been built.
    const QList<QAction *> made = AddListActions({
        TListAction("actMarkDispatched", QStringLiteral("Car Dispatch..."), R::OnlyOne, [this] {
            // Without a key or a hook, or when the editor ends with anything but Ok, the row is
            // left as it is. After Ok it is reread, as the editor has changed the vehicle in the
            // database and not in this list.
            const QVariant key = CurrentKey();
            if (!key.isNull() && EditDispatch && EditDispatch(key.toLongLong()) == ModalResult::Ok)
                RefreshEditedRecord();
        }).Hint(QStringLiteral("Mark Car Dispatched")).Key(QKeySequence(Qt::CTRL | Qt::Key_X)).NotInMenu(),
        TListAction("actMarkNotDispatched", QStringLiteral("Clear Dispatch..."), R::OnlyOne, [this] { ClearDispatch(); }).NotInMenu(),
        TListAction("actMarkPickedUp", QStringLiteral("Mark Car Picked Up..."), R::OnlyOne, [this] {
            const QVariant key = CurrentKey();
            if (key.isNull() || !MarkPickedUp || MarkPickedUp(key.toLongLong()) != ModalResult::Ok)
                return;
            // Picked up, the vehicle is no longer an assignment.
            DropCurrentRow();
        }).Hint(QStringLiteral("Mark Car Picked Up")).NotInMenu(),
        TListAction("actMarkReleased", QStringLiteral("Mark Car Released..."), R::Always, [this] { MarkReleased(); })
            .Hint(QStringLiteral("Mark Car Released and Enter Release Information"))
            .NotInMenu(),
        TListAction("actCarDispatchAndEmail", QStringLiteral("Car Dispatch And Email..."), R::AtLeastOne, [this] { dispatchAndEmail(); })
            .Hint(QStringLiteral("To mark car dispatched and create e-mail to tow driver..."))
            .NotInMenu(),
        TListAction("actEMailPickupOrderAndStickers", QStringLiteral("E-Mail Pickup Order And Stickers..."), R::AtLeastOne,
                    [this] { emailPickupOrderAndStickers(); })
            .NotInMenu(),
    });
    // Taken by position in the list above, so an action inserted in the middle moves the numbers
    // of those behind it.
    actMarkDispatched = made.at(0);
    actMarkNotDispatched = made.at(1);
    actMarkPickedUp = made.at(2);
    actMarkReleased = made.at(3);
    actCarDispatchAndEmail = made.at(4);
    actEMailPickupOrderAndStickers = made.at(5);
    // Finds an action of the window by its object name and gives null when there is none.
    // insertMenuEntriesAfter takes a null for a separator, so a misspelt name shows up as a
    // dividing line in the menu and not as an error.
    const auto base = [this](const char *name) { return findChild<QAction *>(QLatin1String(name)); };
    // The intake entries follow the list's add and edit items; the vehicle's status entries
    // follow its legal-hold and arbitration items.
    insertMenuEntriesAfter(MainMenu1, QStringLiteral("Add..."),
                {base("actAddNewCarWizard"), base("actCreateEmptyAssignments"), nullptr, base("actSchedPickup"),
                 base("actSchedPickupConfig"), nullptr, base("actAcceptVehicle"), actMarkReleased,
                 assignmentSubMenu(this, QStringLiteral("Mark Car Dispatched"), {actMarkDispatched, actMarkNotDispatched}), actMarkPickedUp});
    // The captions "Add..." and "Arbitration" are matched as text. If the entry with that caption
    // is renamed, these groups move to the end of the menu.
    insertMenuEntriesAfter(MainMenu1, QStringLiteral("Arbitration"),
                {assignmentSubMenu(this, QStringLiteral("Never Picked Ups"), {base("actMarkCarNeverPickedUp"), base("actUndoNeverPickedUp")}),
                 assignmentSubMenu(this, QStringLiteral("Returns"), {actSetReturn, actUndoReturn}),
                 assignmentSubMenu(this, QStringLiteral("Abandonments"),
                         {actSetAbandVendor, actClearAbandDate, nullptr, actSetApplDate, actClearApplDate}),
                 actSetInternalStatus, nullptr});
    // The acceptance follows the list's rule wherever it is offered.
    if (QAction *accept = base("actAcceptVehicle"))
        connect(MainMenu1, &QMenu::aboutToShow, accept, [this, accept] {
            // Worked out at each opening of the menu, because the selection may have changed since
            // the last one.
            accept->setEnabled(RuleHolds(TActionRule::AtLeastOne));
        });
    popDo->addSeparator();
    popDo->addActions({actMarkDispatched, actCarDispatchAndEmail, actEMailPickupOrderAndStickers});
    // Assignments are not yet on the yard: no bids are placed on them from here.
    for (QAction *entry : popDo->actions()) {
        if (entry->menu() && assignmentMenuCaption(entry) == QLatin1String("Place Bid")) {
            entry->setEnabled(false);
            // Switched off again at each opening, so that enabling the entry in the meantime does
            // not last. Qt calls slots in the order they were connected, so this one has its say
            // after those connected before it.
            connect(popDo, &QMenu::aboutToShow, entry, [entry] { entry->setEnabled(false); });
        }
    }
}

// Builds the "Transfer To" menu on the first open. The menu pointer also serves as the mark that
// this was done, so a later call returns early and adds no second menu. The base class goes first,
// in either case.
void TfrmNewAssignment::InitAfterFirstOpen()
{
    TfrmChildCarData::InitAfterFirstOpen();
    TdmMain *dm = Dm();
    if (mnuTransferTo || !dm)
        return;
    // The other pools of the login's vendor domain.
    mnuTransferTo = new QMenu(QStringLiteral("Transfer To"), this);
    mnuTransferTo->setObjectName(QStringLiteral("mnuTransferTo"));
    try {
        TAstaClientDataSet pools(nullptr, dm->DataConnection());
        // The own pool is left out, since a transfer to it would move nothing.
        pools.SetSQL(QStringLiteral("select id, code, name from pl_pool where vendor_domain_id = :vendor_domain and id <> :id order by name"));
        pools.ParamByName(QStringLiteral("vendor_domain"))->SetValue(dm->Session.VendorDomainId);
        pools.ParamByName(QStringLiteral("id"))->SetValue(dm->Session.PoolId);
        pools.Open();
        for (int row = 0; row < pools.RecordCount(); ++row) {
            const int poolId = pools.CellValue(row, pools.FieldByName(QStringLiteral("id"))->Index()).toInt();
            const QString name = pools.CellValue(row, pools.FieldByName(QStringLiteral("name"))->Index()).toString();
            QAction *item = mnuTransferTo->addAction(name);
            item->setData(poolId);
            // The id and the name are captured by value, because the loop's variables are gone
            // when the entry is chosen.
            connect(item, &QAction::triggered, this, [this, poolId, name] { TransferToPool(poolId, name); });
        }
    } catch (const ZException &error) {
        // A failed read goes to the log alone and the window opens as usual, just without the
        // transfer entries that could not be read.
        DebugLog(QStringLiteral("Transfer To:"), error.message());
    }
    // In the list's place for it, after "Clear Grid Layout...".
    insertMenuEntriesAfter(MainMenu1, QStringLiteral("Clear Grid Layout..."), {mnuTransferTo->menuAction()});
    // With no other pool in the domain, or after a failed read, the menu is empty and its entry is
    // hidden.
    mnuTransferTo->menuAction()->setVisible(!mnuTransferTo->isEmpty());
}

// Hands the result straight back, so that a caller can report a failure and decide on the refresh
// in one condition.
bool TfrmNewAssignment::reportFailure(bool succeeded)
{
    if (!succeeded)
        Interaction().Error(this, QStringLiteral("Error"), Dm() ? Dm()->LastSQLError() : QString());
    return succeeded;
}

void TfrmNewAssignment::ClearDispatch()
{
    TdmMain *dm = Dm();
    const QVariant key = CurrentKey();
    if (!dm || key.isNull())
        return;
    // Tested before the question, so the user is not asked to confirm something that has nothing
    // to clear.
    if (RowValue("dispatch_date").isNull()) {
        Interaction().Error(this, QStringLiteral("Error"), QStringLiteral("The Vehicle is not Marked As Dispatched!!!"));
        return;
    }
    if (!Interaction().ConfirmYesNo(nullptr, QStringLiteral("Dispatch"), QStringLiteral("Do you want to UnMark Car As Dispatched?")))
        return;
    ParamList params;
    params.add(QStringLiteral("id"), key.toLongLong());
    // The driver is cleared together with the date, so no driver stays behind on a vehicle that is
    // no longer dispatched. The row is reread after a successful update; a failure shows its
    // message and leaves the row alone.
    if (reportFailure(dm->ExecSQL(
            QStringLiteral("update pl_inventory set   dispatch_date=null,   dispatch_driver=null where id=:id"), params)))
        RefreshEditedRecord();
}

// One command for both directions: a row without a release date gets the server's present time, a
// row that has one gets it cleared. The action carries the rule Always, so it may be called with
// no current row, which the test of the key turns away.
void TfrmNewAssignment::MarkReleased()
{
    TdmMain *dm = Dm();
    const QVariant key = CurrentKey();
    if (!dm || key.isNull())
        return;
    const bool released = !RowValue("release_date").isNull();
    const std::optional<QString> comment = Interaction().PromptRemembered(
        this, QStringLiteral("CarReleased"),
        released ? QStringLiteral("UnMark Car As Released") : QStringLiteral("Mark Car As Released"),
        QStringLiteral("Please enter comment"));
    // No value means that the prompt was dismissed, and nothing is changed. An empty comment is
    // still a value and carries on.
    if (!comment)
        return;
    // The release and its comment are kept together or not at all.
    ParamList params;
    params.add(QStringLiteral("id"), key.toLongLong());
    bool ok = false;
    try {
        TScopedTransaction transaction(*dm->DataConnection());
        // The new date is put into the text with arg, since sysdate() is an SQL expression and
        // would not work as a bound value; the id stays a parameter. The comment is written after
        // the update has succeeded, because && stops at the first failure, and the commit below
        // needs both.
        ok = dm->ExecSQL(QStringLiteral("update pl_inventory set release_date = %1 where id = :id")
                             .arg(released ? QStringLiteral("null") : QStringLiteral("sysdate()")),
                         params)
            && dm->AddInventoryComment(key.toInt(), QStringLiteral("Car Released : ") + *comment, 0);
        if (ok)
            transaction.commit();
    } catch (const ZException &error) {
        Interaction().Error(this, QStringLiteral("Error"), error.message());
        return;
    }
    // Two kinds of failure are kept apart: an exception has already shown its own message and
    // returned above, while a statement that merely returned false gets the database's message
    // here.
    if (reportFailure(ok))
        RefreshEditedRecord();
}

// Compares the driver's name with the company names of type 13 in the vendor domain without regard
// to case, and takes one address if several companies share the name. A blank driver returns
// before the query runs. The address comes back trimmed and may be empty, and the callers pass it
// on as it is.
QString TfrmNewAssignment::towCompanyEmail(const QString &driver) const
{
    TdmMain *dm = Dm();
    if (!dm || driver.trimmed().isEmpty())
        return QString();
    ParamList params;
    params.add(QStringLiteral("domain_id"), dm->Session.VendorDomainId);
    params.add(QStringLiteral("name"), driver);
    return dm->GetSQLValue(QStringLiteral("select C.email from pl_company C where C.company_type_id = 13 and C.domain_id = :domain_id "
                                          "and upper(C.name) = upper(:name) limit 1"),
                           params)
        .trimmed();
}

// With the prefix "Pickup_Order_", stock number 1234 and claim A77 the name is
// "Pickup_Order_1234_Claim_A77"; with a blank claim it ends after 1234.
QString TfrmNewAssignment::documentName(const QString &prefix) const
{
    const QString claim = RowValue("claim_num").toString().trimmed();
    return prefix + RowValue("ctrl_num").toString() + (claim.isEmpty() ? QString() : QStringLiteral("_Claim_") + claim);
}

// Marks each selected vehicle as dispatched today and then asks for its pickup order by mail.
// CurrentKey and RowValue are read inside the loop, so they speak of the row being worked on and
// not of the one current at the start.
void TfrmNewAssignment::dispatchAndEmail()
{
    TdmMain *dm = Dm();
    if (!dm || !Interaction().ConfirmYesNo(nullptr, QApplication::applicationName(), QStringLiteral("MARK selected car(s) dispatched and create e-mail to Tow Driver?")))
        return;
    ForEachSelectedRow(QStringLiteral("Dispatching Car %1 of %2..."), [&] {
        const qint64 id = CurrentKey().toLongLong();
        ParamList params;
        params.add(QStringLiteral("id"), id);
        // The date is stored without a time, and the driver is left alone, as his name decides
        // where the mail goes. A failed update throws before the pickup order is asked for, so no
        // order is mailed for a vehicle that was not marked.
        if (!dm->ExecSQL(QStringLiteral("update pl_inventory set dispatch_date=trunc(sysdate()) where id=:id"), params))
            throw ZException(dm->LastSQLError());
        TSeam<TPrintingContract>::Get().PickupOrder(id, TPaperOut::Mailed(towCompanyEmail(RowValue("dispatch_driver").toString()),
                                                                          documentName(QStringLiteral("Pickup_Order_"))));
    });
    // Several rows may have changed, so the whole list is read again and not just the current row.
    RefreshList(true);
}

void TfrmNewAssignment::emailPickupOrderAndStickers()
{
    if (!Interaction().ConfirmYesNo(nullptr, QApplication::applicationName(),
                      QStringLiteral("Do you want to create e-mails to Tow Driver with Pickup Order and Sticker Sets?")))
        return;
    // Nothing is written to the vehicles here, so unlike the dispatch above no refresh follows.
    ForEachSelectedRow(QStringLiteral("Processing Car %1 of %2..."), [this] {
        TSeam<TPrintingContract>::Get().MailPickupOrderAndStickers(CurrentKey().toLongLong(),
                                                                   towCompanyEmail(RowValue("dispatch_driver").toString()),
                                                                   documentName(QStringLiteral("PickupOrder_StickerSet_Stock_Number_")));
    });
}

void TfrmNewAssignment::TransferToPool(int poolId, const QString &poolName)
{
    TdmMain *dm = Dm();
    const QVariant key = CurrentKey();
    if (!dm || key.isNull()) {
        Interaction().Warn(this, QApplication::applicationName(),
                           QStringLiteral("Please select an assignment you want to transfer to another auction"));
        // Each way out of this method ends with the focus on the grid, so work with the keyboard
        // goes on where it was.
        gridMain->setFocus();
        return;
    }
    if (!Interaction().ConfirmYesNo(nullptr, QApplication::applicationName(),
                      QStringLiteral("Do you really want to transfer this assignment to ") + poolName)) {
        gridMain->setFocus();
        return;
    }
    // Read before the transfer, because DropCurrentRow takes away the row these values belong to
    // and the closing message still needs them.
    const QString representative = DetailValue("adjuster_name").toString();
    const QString phone = DetailValue("adjuster_phone").toString();
    // The server moves the vehicle and numbers it in the target pool in one step, and refuses
    // a pool outside the vendors or a session without the right.
    QString stock;
    try {
        TAstaClientDataSet transfer(nullptr, dm->DataConnection());
        // The select calls a database function that does the move, so opening this dataset is the
        // transfer itself and must happen once. Its single column is the new stock number.
        transfer.SetSQL(QStringLiteral("select octrlnum from pl_transfer_assignment(:id, :pool)"));
        transfer.ParamByName(QStringLiteral("id"))->SetValue(key.toLongLong());
        transfer.ParamByName(QStringLiteral("pool"))->SetValue(poolId);
        transfer.Open();
        stock = transfer.IsEmpty() ? QString() : transfer.CellValue(0, 0).toString();
    } catch (const ZException &error) {
        Interaction().Error(this, QStringLiteral("Error"), error.message());
        gridMain->setFocus();
        return;
    }
    DropCurrentRow();
    // The three values go in with one arg call, which fills the places in a single pass; a "%2"
    // inside a name would otherwise be taken for a place to fill.
    Interaction().Inform(this, QApplication::applicationName(),
                         QStringLiteral("Transfering to another auction is complited!!!\r\n\r\nNew auction Stock # is %1.\r\n\r\n"
                                        "Representative Name is \"%2\".\r\n\r\nRepresentative Phone is \"%3\".")
                             .arg(stock, representative, phone));
    gridMain->setFocus();
}
