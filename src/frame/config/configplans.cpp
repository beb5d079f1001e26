// The configuration pages of what sales and vehicles are priced with: sale lines, buyer and
// seller fee schedules, buyer auto fees, fee plans, tow plans and tow agreements.
#include "frame/config/configuration.h"

#include "frame/config/configlist.h"
#include "frame/config/vfplist.h"
#include "frame/tabs/seam.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/datamodule/rowreread.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

using Columns = QList<std::pair<QString, QString>>;

// Gives an invalid QVariant when the list is closed or has no row, so callers can convert without
// checking first: toInt() and toLongLong() then give 0 and toString() an empty text. Code that
// must tell "no row" from a real 0 has to test isValid() and isNull() itself, as addDetail does.
QVariant current(TConfigList *list, const char *field)
{
    return list->Data->Active() && !list->Data->IsEmpty() ? list->Data->FieldByName(QLatin1String(field))->Value()
                                                          : QVariant();
}

// Names a list shows beside the ids it keeps (a schedule's, a yard's, a company's) are read
// with the row: after a post the row is read again through the list's own query, so a changed
// or new id shows its name at once. A failed read leaves the row as it was, until Refresh.
void rereadAfterPost(TConfigList *list)
{
    // The list is the connection's context object, so the handler goes away with the list. It
    // hangs on the dataset's signal, not on PostRow, and so covers a post however it was started.
    QObject::connect(list->Data, &TAstaClientDataSet::afterPost, list, [list] {
        const QVariant id = current(list, "id");
        // Without an id the wrapped query below has nothing to look for, so the row stays as it
        // was posted.
        if (id.isNull() || !id.isValid())
            return;
        try {
            // A separate dataset does the reading, so the list keeps its cursor, its other rows
            // and its own query. It uses the list's connection and therefore sees what that
            // session has just written.
            TAstaClientDataSet row(nullptr, list->Data->Connection());
            // The list's whole query becomes an inner view and the id is matched outside it, so
            // this works whatever where and order by clauses the list has. The query must return a
            // column named id, and must not have a parameter called reread_id itself.
            row.SetSQL(QStringLiteral("select * from (") + list->Data->SQL() + QStringLiteral(") R where R.id = :reread_id"));
            // The inner query still holds the list's own parameters, such as :pool or
            // :tow_plan_id. They are copied by name, so that the view selects from the same set of
            // rows as the list does.
            const QList<TParam *> params = list->Data->Params();
            for (const TParam *param : params) {
                if (TParam *same = row.FindParam(param->Name()))
                    same->SetValue(param->Value());
            }
            row.ParamByName(QStringLiteral("reread_id"))->SetValue(id);
            row.Open();
            // Nothing comes back when the posted row no longer meets the list's own conditions.
            // The list then keeps showing the row as posted until it is refreshed.
            if (!row.IsEmpty())
                ReplaceCurrentRowFrom(*list->Data, row);
        } catch (const ZException &) {
        }
    });
}

// Plans that other parts of the system find by their code or name.
bool isProtectedPlan(const QString &name, const QString &code)
{
    // Spaces around the text and letter case don't count, and either the name or the code is
    // enough: a plan with the code " adv " is protected whatever it is called. The DFLT plan isn't
    // recognised here; the isdefault column protects it.
    const QString n = name.trimmed().toUpper();
    const QString c = code.trimmed().toUpper();
    return n == QLatin1String("ADVANCE CHARGES") || c == QLatin1String("ADV") || n == QLatin1String("DEFAULT BUYER FEES PLAN")
        || c == QLatin1String("BUYER");
}

// A button that opens a fee plan window of the vendors and buyers subsystem for a key (the
// current row's id of a list, or the session's); a beep when the list is empty.
QPushButton *feePlanDoor(QWidget *page, const char *name, const QString &caption, TFeePlanWindow door, TdmMain *dataModule,
                         const std::function<QVariant()> &key)
{
    // The door is a pointer to a member of TPartiesContract, looked up through the seam when the
    // button is clicked, not when the page is built. The key is a function for the same reason: it
    // must give the row or session value of that moment.
    auto *button = NamedButton(page, name, caption);
    QObject::connect(button, &QPushButton::clicked, page, [page, door, dataModule, key] {
        // The key is fetched before the checks because fetching it may do work: for a Details
        // button it posts the current row.
        const QVariant id = key();
        if (!dataModule)
            return;
        // An invalid key also stands for a row that could not be posted, so the window doesn't
        // open on a row whose changes were refused.
        if (!id.isValid() || id.isNull()) {
            QApplication::beep();
            return;
        }
        (TSeam<TPartiesContract>::Get().*door)({*dataModule, page->window()}, id.toInt());
    });
    return button;
}

// "<Any>" stores the empty state.
QList<std::pair<QString, QString>> stateChoices()
{
    // The values are the codes themselves, shown as they are stored; the first pair alone has a
    // text that differs from its value. StateCodes() sets the order of the rest.
    QList<std::pair<QString, QString>> values{{QString(), QStringLiteral("<Any>")}};
    for (const QString &state : StateCodes())
        values.append({state, state});
    return values;
}

// Runs one statement of the page's own in the connection of the list (inside its transaction
// when one is open); throws with the database's message.
void runStatement(TConfigList *list, const QString &sql, const QList<std::pair<QString, QVariant>> &params)
{
    // Values travel as bound parameters and aren't put into the SQL text, so the names in the list
    // must match the :names in the statement. Nothing is caught here: callers rely on the
    // exception to abandon the write or the transaction they are in.
    ParamList bound;
    for (const auto &[name, value] : params)
        bound.add(name, value);
    list->Data->Connection()->ExecSQL(sql, bound);
}

// A new plan may start as a copy of the plan under the cursor: the user is asked (when
// askFirst allows it), and the rows are copied by copySql (:new_id, :source_id) when the new
// plan is written, in the same transaction and after the plan's own row (the copied rows refer
// to it, and the database lets a session add them only to a plan that exists). Returns the part
// of the plan's AfterWrite that copies; it tells whether the row is a new one.
std::function<bool()> copyWithNewPlan(QWidget *owner, TConfigList *plans, qint64 &source, const QString &question,
                                      const std::function<bool()> &askFirst, const QString &copySql)
{
    // The guard already set is kept and called from the new one. A page must therefore assign its
    // own BeforeInsert before it calls copyWithNewPlan; assigning it afterwards would drop the
    // question and the copying.
    const auto beforeInsert = plans->BeforeInsert;
    // source is held by reference by four handlers that live as long as the list, so it must be a
    // variable that outlives the list, not a local of the function that builds the page.
    plans->BeforeInsert = [owner, plans, &source, question, askFirst, beforeInsert] {
        // Cleared before anything can refuse, so that an abandoned insert or a "No" doesn't leave
        // the id from an earlier attempt behind.
        source = 0;
        if (beforeInsert && !beforeInsert())
            return false;
        // The id has to be taken now, while the cursor is still on the plan to copy: once the
        // insert starts, the current row is the new one. An empty list gives 0, which means no
        // copy.
        if (askFirst() && Interaction().AskYesNo(owner, QStringLiteral("Confirm"), question))
            source = current(plans, "id").toLongLong();
        return true;
    };
    // The copy belongs to that one new row only.
    for (auto signal : {&TAstaClientDataSet::afterPost, &TAstaClientDataSet::afterCancel})
        QObject::connect(plans->Data, signal, plans, [&source] { source = 0; });
    // The function returned reads source when the row is written, after the user has filled in the
    // new plan, so the answer given at the start of the insert is carried over by that variable.
    return [plans, &source, copySql] {
        // While the row is being written the dataset is still in the state that led to the write,
        // which is how a new plan is told from a changed one. False means an update, and the fee
        // plans then go on to their protection check.
        if (plans->Data->state() != TDataSet::dsInsert)
            return false;
        // With source 42 and a new plan 108, the statement selects the rows of plan 42 and inserts
        // them under 108. With 0 the plan is simply new and has no rows yet. An error here passes
        // up through the write of the plan.
        if (source > 0)
            runStatement(plans, copySql,
                         {{QStringLiteral("new_id"), plans->Data->FieldByName(QStringLiteral("id"))->Value()},
                          {QStringLiteral("source_id"), source}});
        // True is returned for a new row whether or not something was copied.
        return true;
    };
}

} // namespace

// Builds a list that shows the rows belonging to the master's current row. masterKey serves twice:
// as the parameter in the detail's SQL and as the column that refers to the master, so the two
// must have the same name, as :fp_id and fp_id do. The page must be built with its master list
// first.
TConfigList *TfrmConfiguration::addDetail(TConfigList *master, QWidget *page, const QString &name, const QString &sql,
                                          const QString &table, const QString &sequence, const QString &masterKey,
                                          const QList<std::pair<QString, QString>> &columns)
{
    TConfigList *detail = addList(page, name, sql, table, sequence, columns);
    // A detail is first read when its page shows; from then on it follows the master.
    const auto reread = [this, master, detail, masterKey](bool pageShown) {
        // Changes in the master leave a detail alone until it has been opened once, which saves a
        // query for pages the user doesn't visit. The call from the page step passes true and gets
        // past this.
        if (!pageShown && !detail->Data->Active())
            return;
        // For a master row that is still being inserted this is already the new id from the
        // sequence, so the detail shows the rows of the new plan, none so far, and not those of
        // the row left behind.
        const QVariant id = current(master, "id");
        // With no master row the parameter becomes -1, an id that sequence numbers don't reach, so
        // the detail opens empty instead of failing or keeping the rows of the last master.
        detail->Data->ParamByName(masterKey)->SetValue(id.isValid() && !id.isNull() ? id : QVariant(-1));
        try {
            // The new parameter value takes effect when the query runs again, hence the close and
            // open in place of a plain Open on a dataset that is already active.
            detail->Data->Close();
            detail->Data->Open();
        } catch (const ZException &error) {
            // The list stays closed; Refresh tries again.
            Interaction().Error(this, QStringLiteral("Error"), error.message());
        }
    };
    // These are the moments at which the master's current id can change: moving, opening,
    // starting, posting, cancelling and deleting a row. Leaving one out would let the detail show
    // rows of another plan.
    for (auto signal : {&TAstaClientDataSet::afterScroll, &TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterPost,
                        &TAstaClientDataSet::afterCancel, &TAstaClientDataSet::afterDelete, &TAstaClientDataSet::newRecord})
        connect(master->Data, signal, detail, [reread] { reread(false); });
    // Replaces whatever defaults the list had, since a detail row is owned by its master and not
    // directly by the pool. The value is read when the row starts, so it follows the master's
    // cursor.
    detail->NewRowDefaults = [master, detail, masterKey] {
        detail->Data->FieldByName(masterKey)->SetValue(current(master, "id"));
    };
    // A row of a plan that is not written yet would have no plan to belong to.
    detail->BeforeInsert = [master] { return master->Data->Active() && !master->Data->IsEmpty() && master->PostRow(); };
    // A page has one step, and this assignment replaces an earlier one. Code that needs more to
    // happen when the page shows must take this step after addDetail and wrap it, as the fee plan
    // and tow pages do.
    m_pageSteps[page] = [reread] { reread(true); };
    return detail;
}

// "Details": the window of the list's current row (posted first), also on a double click.
void TfrmConfiguration::addDetailsButton(QWidget *page, const char *name, TConfigList *list, TFeePlanWindow details)
{
    // The window is given just an id, so the row has to be in the database before it opens. A
    // closed or empty list, or a post that was refused, gives an invalid key, and feePlanDoor then
    // beeps instead of opening.
    auto *button = feePlanDoor(page, name, QStringLiteral("Details"), details, DataModule(), [list]() -> QVariant {
        if (!list->Data->Active() || list->Data->IsEmpty() || !list->PostRow())
            return QVariant();
        return current(list, "id");
    });
    auto *row = new QHBoxLayout;
    row->addWidget(button);
    row->addStretch();
    // Position 0 puts the button above the list that is already on the page. The cast relies on
    // addPage giving its pages a QVBoxLayout.
    static_cast<QVBoxLayout *>(page->layout())->insertLayout(0, row);
    // A double click opens the details too; F2 still edits the cell.
    list->Grid->setEditTriggers(QAbstractItemView::EditKeyPressed);
    // The double click goes through the button, so it takes the same path as a click, posting
    // included, and does nothing while the button is disabled.
    connect(list->Grid, &QAbstractItemView::doubleClicked, button, &QPushButton::click);
}

// Builds the schedule pages first and the sale lines last. The sale lines refer to schedules by
// id, so that page needs lookups over the tables the schedule pages edit.
void TfrmConfiguration::buildSalePages()
{
    // A schedule's rows are edited in the window its "Details" opens.
    const auto schedulePage = [this](const char *pageName, const QString &caption, const QString &group, const QString &table,
                                     const QString &listCaption, TFeePlanWindow details) {
        QWidget *page = addPage(pageName, caption);
        // The table name also gives the list its name and its sequence: pl_buyer_fee_schedule
        // takes new ids from seq_pl_buyer_fee_schedule. A table whose sequence is named otherwise
        // can't use this helper.
        TConfigList *list = addList(page, table, QStringLiteral("select * from %1 where pool_id = :pool order by upper(name)").arg(table),
                                    table, QStringLiteral("seq_") + table, {{QStringLiteral("name"), listCaption}});
        SetListCaption(list, group);
        // Skipping three characters drops the "tsh" of the page name, so tshBuyerFeeSchedules gets
        // a button named btnBuyerFeeSchedulesDetails. Page names passed in must have a prefix of
        // that length. The temporary byte array lives until the call returns, which is long enough
        // for the pointer.
        addDetailsButton(page, QByteArray("btn").append(pageName + 3).append("Details").constData(), list, details);
        m_pageRereads[page] << list;
        return page;
    };
    QWidget *buyerSchedulesPage = schedulePage("tshBuyerFeeSchedules", QStringLiteral("Buyer Fee Schedules"),
                 QStringLiteral("Buyer/Internet/BC/Sales Tax Fee Schedules"), QStringLiteral("pl_buyer_fee_schedule"),
                 QStringLiteral("Buyer/Internet Fee Schedule Name"), &TPartiesContract::BuyerFeeSchedule);
    // A fee the buyer pays outside the buyer invoice.
    auto *otherFees = new QGroupBox(QStringLiteral("Other Buyer Fees"), buyerSchedulesPage);
    // These fields are bound to adsMaster and not to the schedule list above them, so they don't
    // change when another schedule is selected and aren't posted with it.
    auto *otherRows = new TFormRows(otherFees);
    otherRows->AddField<TDBEdit>(QStringLiteral("Buyer Fee Name:"), "dbe_add_fee_desc", adsMaster, QStringLiteral("add_fee_desc"))
        ->setMaxLength(128);
    otherRows->AddField<TDBEdit>(QStringLiteral("Fee:"), "dbe_add_fee_amount", adsMaster, QStringLiteral("add_fee_amount"));
    otherFees->setLayout(otherRows);
    buyerSchedulesPage->layout()->addWidget(otherFees);
    auto *buyerPlans = new QGroupBox(QStringLiteral("Buyer Fee Plans"), buyerSchedulesPage);
    auto *buyerPlansRow = new QHBoxLayout(buyerPlans);
    TdmMain *dm = DataModule();
    // This door takes its key from the session instead of a list, so there is no row to post
    // first. The domain id is read at the click.
    buyerPlansRow->addWidget(feePlanDoor(buyerSchedulesPage, "btnBuyerFeePlans", QStringLiteral("Buyer Fee Plans"), &TPartiesContract::BuyerFeePlans,
                                         dm, [dm] { return dm ? QVariant(dm->Session.BuyerDomainId) : QVariant(); }));
    buyerPlansRow->addStretch();
    buyerSchedulesPage->layout()->addWidget(buyerPlans);
    schedulePage("tshVendorFeeSchedules", QStringLiteral("Seller Fee Schedules"), QStringLiteral("Seller Fee Schedules"),
                 QStringLiteral("pl_vendor_fee_schedule"), QStringLiteral("Vendor/Seller Fee Schedule"), &TPartiesContract::VendorFeeSchedule);

    QWidget *autoFees = addPage("tshBuyerAuto", QStringLiteral("Buyer Auto Fees"));
    TConfigList *autoFeeList = addList(autoFees, QStringLiteral("BuyerAutoFees"),
                                       QStringLiteral("select * from pl_buyer_auto_fee where pool_id = :pool order by upper(name)"),
                                       QStringLiteral("pl_buyer_auto_fee"), QStringLiteral("seq_pl_buyer_auto_fee"),
                                       ListColumns({{"name", "Buyer Auto Fee Name"}}));
    SetListCaption(autoFeeList, QStringLiteral("Buyer Auto Fees"));
    addDetailsButton(autoFees, "btnBuyerAutoDetails", autoFeeList, &TPartiesContract::BuyerAutoFees);
    m_pageRereads[autoFees] << autoFeeList;

    // A sale line stores five schedule ids. The grid shows their names, which the query looks up,
    // and the boxes below the grid change the ids; a post then reads the row again to bring the
    // two together.
    QWidget *page = addPage("tshSaleLines", QStringLiteral("Sale Lines"));
    // A template for one name column. With buyer_fee_schedule_id and buyer_fee_schedule it becomes
    // a subselect on B.id = S.buyer_fee_schedule_id, named buyer_fee_schedule.
    const QString schedule = QStringLiteral("(select B.name from pl_buyer_fee_schedule B where B.id = S.%1) as %2");
    // The names come from subselects and not from joins, so a sale line without a schedule still
    // appears, with that name empty. The four buyer-side names are filled in by one arg() call;
    // the seller's name is written out because it reads another table.
    TConfigList *lines = addList(
        page, QStringLiteral("SaleLines"),
        QStringLiteral("select S.*, %1, %2, %3, %4, (select V.name from pl_vendor_fee_schedule V where V.id = S.vendor_fee_schedule_id) "
                       "as vendor_fee_schedule from pl_sale_line S where S.pool_id = :pool order by S.name")
            .arg(schedule.arg(QStringLiteral("buyer_fee_schedule_id"), QStringLiteral("buyer_fee_schedule")),
                 schedule.arg(QStringLiteral("internet_fee_schedule_id"), QStringLiteral("internet_fee_schedule")),
                 schedule.arg(QStringLiteral("bc_fee_schedule_id"), QStringLiteral("bc_fee_schedule")),
                 schedule.arg(QStringLiteral("tax_fee_schedule_id"), QStringLiteral("tax_fee_schedule"))),
        QStringLiteral("pl_sale_line"), QStringLiteral("seq_pl_sale_line"),
        ListColumns({{"name", "Sale Line Name"}, {"sale_line_prefix", "Prefix"}, {"order_pos", "Order"},
                     {"buyer_fee_schedule", "Buyer Fee Schedule"}, {"internet_fee_schedule", "Internet Fee Schedule"},
                     {"bc_fee_schedule", "BC Fee Schedule"}, {"tax_fee_schedule", "Sales Tax Schedule "},
                     {"vendor_fee_schedule", "Seller Fee Schedule"}, {"vendor_fee_name", "Seller Fee Name"},
                     {"vendor_fee_reportingcolumn", "Seller Fee Report Col.#"}, {"vendor_fee_income_acct", "Seller Fee Income acc."},
                     {"vendor_fee_cost_acct", "Seller Fee Cost acc."}, {"percent_acv", "% ACV (VB)"},
                     {"percent_minimum_bid", "% MinBid (VB)"}, {"allow_override", "Override"}}));
    SetListCaption(lines, QStringLiteral("Sale Lines"));
    // Needed because the combos below change ids while the grid shows the names: without it a new
    // choice would still show the old schedule name after the post.
    rereadAfterPost(lines);
    lines->Grid->setToolTip(QStringLiteral("Create the sale lines DPV, QSALE and NETWORK, so that those transactions can carry "
                                           "their own buyer and seller fees."));
    // These five are results of the query's subselects and not columns of pl_sale_line, so they
    // must stay out of what is written to the table.
    ReadOnlyFields(lines, {QStringLiteral("buyer_fee_schedule"), QStringLiteral("internet_fee_schedule"),
                           QStringLiteral("bc_fee_schedule"), QStringLiteral("tax_fee_schedule"),
                           QStringLiteral("vendor_fee_schedule")});
    // The defaults the list came with are copied and called first, because the new function
    // replaces them. Calling lines->NewRowDefaults from inside itself would recurse without end.
    const auto poolDefaults = lines->NewRowDefaults;
    lines->NewRowDefaults = [lines, poolDefaults] {
        poolDefaults();
        lines->Data->FieldByName(QStringLiteral("allow_override"))->SetValue(1);
    };
    // Three outcomes: a count of -1 refuses because the use is unknown, 0 returns an empty text
    // and lets the delete go on, and 3 refuses with the sale line's name and "3 vehicle(s)".
    lines->DeleteGuard = [lines] {
        const QString name = current(lines, "name").toString();
        const qint64 n = CountRows(lines->Data->Connection(),
                                   QStringLiteral("select count(1) as count from pl_auction_inventory where sale_line_id = :id"),
                                   {{QStringLiteral("id"), current(lines, "id")}});
        if (n < 0)
            return QStringLiteral("You cannot Delete This SALE LINE \"%1\" now: its vehicles could not be counted.").arg(name);
        return n > 0 ? QStringLiteral("You cannot Delete This SALE LINE \"%1\" as it has %2 vehicle(s) assigned to it!!!").arg(name).arg(n)
                     : QString();
    };
    // Restricted to the pool, as the schedule pages are, so a sale line can be given just the
    // schedules those pages list.
    TAstaClientDataSet *buyerSchedules = addLookup(
        QStringLiteral("adsBuyerSchedules"),
        QStringLiteral("select id, name from pl_buyer_fee_schedule where pool_id = :pool order by upper(name)"));
    TAstaClientDataSet *sellerSchedules = addLookup(
        QStringLiteral("adsSellerSchedules"),
        QStringLiteral("select id, name from pl_vendor_fee_schedule where pool_id = :pool order by upper(name)"));
    auto *schedules = new QGroupBox(QStringLiteral("Fee Schedules of the Sale Line"), page);
    auto *rows = new TFormRows(schedules);
    // The fields are the id columns of the sale line. Their captions repeat those of the name
    // columns in the grid, so the user can see which box changes which column.
    for (const auto &[field, caption] : {std::pair{"buyer_fee_schedule_id", "Buyer Fee Schedule"},
                                         std::pair{"internet_fee_schedule_id", "Internet Fee Schedule"},
                                         std::pair{"bc_fee_schedule_id", "BC Fee Schedule"},
                                         std::pair{"tax_fee_schedule_id", "Sales Tax Schedule "},
                                         std::pair{"vendor_fee_schedule_id", "Seller Fee Schedule"}}) {
        // Bound to the list's own dataset, so the box follows the selected sale line and its
        // change is written when that row is posted. The widget name comes from the column, for
        // instance cmb_bc_fee_schedule_id.
        auto *combo = rows->AddField<TDBLookupCombo>(QLatin1String(caption), QByteArray(QByteArray("cmb_") + field).constData(), lines->Data,
                                                     QLatin1String(field));
        // Four of the five fields, sales tax among them, choose from the buyer schedules; the
        // seller fee alone uses the seller table. A field added to the loop gets the buyer
        // schedules unless it is named here.
        combo->SetLookup(QLatin1String(field) == QLatin1String("vendor_fee_schedule_id") ? sellerSchedules : buyerSchedules,
                         QStringLiteral("id"), QStringLiteral("name"));
    }
    // Although it sits among the sale line's boxes, this one is bound to adsMaster: it doesn't
    // change with the selected line and isn't written with it.
    auto *allowAdd = rows->AddField<TDBCheckBox>(QString(), "dbe_allow_add_car_in_today_auction", adsMaster,
                                                 QStringLiteral("allow_add_car_in_today_auction"));
    allowAdd->setText(QStringLiteral("Allow To Add Cars In Today's Auctions"));
    schedules->setLayout(rows);
    page->layout()->addWidget(schedules);
    m_pageLists[page] << lines;
    // Schedules added on the other pages are offered as soon as this page shows again.
    m_pageSteps[page] = [this, buyerSchedules, sellerSchedules] {
        openLookup(buyerSchedules);
        openLookup(sellerSchedules);
    };
}

// Builds three pages of one shape, a list of plans above the rows of the selected plan. Fee plans
// are set up by hand because of their protected rows; tow plans and tow agreements share the
// towPage helper. Inside each part the order matters: later statements wrap guards, defaults and
// page steps that earlier ones have set.
void TfrmConfiguration::buildPlanPages()
{
    // ---- Fee Plans ----
    QWidget *fpPage = addPage("tshFP", QStringLiteral("Fee Plans"));
    // Plans belong to the vendor domain, not to the pool. nvl makes a missing isdefault count as
    // 0, so the default plans come first and the rest follow by code and then by name.
    TConfigList *plans = addList(fpPage, QStringLiteral("FeePlans"),
                                 QStringLiteral("select * from pl_fp where vendor_domain_id = :domain "
                                                "order by nvl(isdefault, 0) desc, upper(plan_code), upper(plan_name)"),
                                 QStringLiteral("pl_fp"), QStringLiteral("seq_pl_fp"),
                                 ListColumns({{"plan_code", "Plan Code"}, {"plan_name", "Plan Name"},
                                              {"description", "Description"}, {"isdefault", "Default"}}));
    SetListCaption(plans, QStringLiteral("Fee Plans"));
    plans->Grid->setToolTip(QStringLiteral("ADV - for vehicle advance charges and vendor A/R company charges\n"
                                           "TOW - for tow assignment charges\nBUYER - for buyer A/R company charges\n"
                                           "DFLT - default vendor VFP charges"));
    // Charges hang on the plan through fp_id, which is both the parameter of this query and the
    // column a new charge gets its plan from.
    TConfigList *charges = addDetail(plans, fpPage, QStringLiteral("FeePlanCharges"),
                                     QStringLiteral("select * from pl_fp_charge where fp_id = :fp_id order by groupingname, chargename"),
                                     QStringLiteral("pl_fp_charge"), QStringLiteral("seq_pl_fp_charge"), QStringLiteral("fp_id"),
                                     ListColumns({{"groupingname", "Group Name"}, {"chargename", "Charge Name"}, {"chargeamt", "Amount"},
                                                  {"reportingcolumn", "Report"}, {"income_acct", "Income Account"},
                                                  {"cost_acct", "Cost Account"}, {"cost_amt", "Cost Amount"},
                                                  {"olddefaultfeeflag", "Auto"}}));
    // Changes how the amounts look, not what is stored: 1234.5 shows as 1,234.50.
    charges->Data->SetDisplayFormat({QStringLiteral("chargeamt"), QStringLiteral("cost_amt")}, QStringLiteral("#,##0.00"));
    SetListCaption(charges, QStringLiteral("Charges"));
    // The column must hold the same domain the list's query filters by, or the new plan would be
    // gone from the list at the next read.
    plans->NewRowDefaults = [this, plans] {
        plans->Data->FieldByName(QStringLiteral("vendor_domain_id"))->SetValue(DataModule()->Session.VendorDomainId);
    };
    // Set before copyWithNewPlan is called further down, which keeps this function and runs it
    // first. When this returns false, the question about copying charges isn't asked.
    plans->BeforeInsert = [this, plans] {
        if (plans->Data->IsEmpty()) {
            // A domain without plans starts with its two default plans instead of an empty row.
            try {
                // Both plans are inserted on the list's connection, inside this transaction, and
                // commit is reached after the second one. An error in either skips the commit, so
                // a domain doesn't end up with one of its two default plans.
                TScopedTransaction transaction(*plans->Data->Connection());
                // Both rows get isdefault = 1, so the checks below refuse to change or delete them
                // afterwards. The statement sets no id, unlike a row added through the list, which
                // takes its own from the sequence.
                const QString insert = QStringLiteral("insert into pl_fp (vendor_domain_id, plan_code, plan_name, description, isdefault) "
                                                      "values (:domain, :code, :name, :description, 1)");
                for (const auto &[code, name, description] :
                     {std::tuple{"DFLT", "Default Vendor Charges Plan", "Default Vendor Charges Plan"},
                      std::tuple{"ADV", "Advance Charges", "Advance Charges Plan"}})
                    runStatement(plans, insert,
                                 {{QStringLiteral("domain"), DataModule()->Session.VendorDomainId},
                                  {QStringLiteral("code"), QLatin1String(code)},
                                  {QStringLiteral("name"), QLatin1String(name)},
                                  {QStringLiteral("description"), QLatin1String(description)}});
                transaction.commit();
            } catch (const ZException &error) {
                Interaction().Error(this, QStringLiteral("Error"), error.message());
            }
            // Runs after a failure as well, so the list shows what the database really holds.
            // False then abandons the insert the user asked for; the next one finds the two plans
            // and starts a normal row.
            plans->RefreshRows();
            return false;
        }
        return true;
    };
    // Must stay below the BeforeInsert assignment above, since it wraps that function. The
    // question is left out when the cursor is on a protected plan: a new plan started from the one
    // with code ADV begins without charges.
    const auto copyCharges = copyWithNewPlan(
        this, plans, FeePlanCopySource,
        QStringLiteral("Do you want to insert All charges from Selected Plan into your New Charges Plan?"),
        [plans] { return !isProtectedPlan(current(plans, "plan_name").toString(), current(plans, "plan_code").toString()); },
        QStringLiteral("insert into pl_fp_charge (fp_id, groupingname, chargename, chargeamt, reportingcolumn, income_acct, "
                       "cost_acct, cost_amt, olddefaultfeeflag) select :new_id, groupingname, chargename, chargeamt, "
                       "reportingcolumn, income_acct, cost_acct, cost_amt, olddefaultfeeflag from pl_fp_charge "
                       "where fp_id = :source_id"));
    // Runs as part of writing the plan's row. A new plan is finished once its charges are copied
    // and skips the protection check, so adding a plan isn't refused whatever its name; an update
    // goes on to the check.
    plans->Data->AfterWrite = [plans, copyCharges] {
        if (copyCharges())
            return;
        // What the plan was when read decides: renaming another plan to a protected name is fine.
        // Thrown after the update, it rolls the update back.
        TAstaClientDataSet *data = plans->Data;
        // OldValue is the value before the user's edit. Testing the new values instead would let a
        // protected plan through as soon as its name and code were changed.
        const auto old = [data](const char *field) { return data->FieldByName(QLatin1String(field))->OldValue(); };
        // The whole row is protected, not just its name: with isdefault 1, even a change to the
        // description is refused. A plan whose code goes from X1 to ADV passes, because its old
        // code was X1.
        if (old("isdefault").toInt() != 0 || isProtectedPlan(old("plan_name").toString(), old("plan_code").toString()))
            throw EDatabaseError(QStringLiteral("You cannot change Default Fee Plan, or Advance Charges, or Buyer A/R charges!"));
    };
    // These texts repeat, word for word, the messages thrown above and returned below. If one is
    // reworded in one place alone, the refusal is no longer recognised as information and appears
    // as an error.
    plans->InformationRefusals = {QStringLiteral("You cannot change Default Fee Plan, or Advance Charges, or Buyer A/R charges!"),
                                  QStringLiteral("You cannot delete Default Fee Plan!!!")};
    // The checks run from the cheapest to the most specific, and the first that objects gives the
    // message: the default flag, which needs no query, then use by vendor fee plans, then the
    // plan's own charges.
    plans->DeleteGuard = [plans] {
        if (current(plans, "isdefault").toInt() > 0)
            return QStringLiteral("You cannot delete Default Fee Plan!!!");
        const QVariant id = current(plans, "id");
        const qint64 used = CountRows(plans->Data->Connection(), QStringLiteral("select count(1) as test from pl_vfp where fp_id = :id"),
                                      {{QStringLiteral("id"), id}});
        // Tested before the comparison with 0, because -1 would otherwise count as "not used" and
        // let the delete through.
        if (used < 0)
            return UncheckedDeleteMessage(QStringLiteral("this Fee Plan"));
        if (used > 0)
            return QStringLiteral("You cannot delete this Fee Plan, as it is used by several Vendor Fee Plans!!!");
        // Charges aren't deleted along with their plan; the user has to remove them first, and
        // each of those deletes passes the charge's own guard below.
        const qint64 rows = CountRows(plans->Data->Connection(),
                                      QStringLiteral("select count(1) as test from pl_fp_charge where fp_id = :id"),
                                      {{QStringLiteral("id"), id}});
        if (rows < 0)
            return UncheckedDeleteMessage(QStringLiteral("this Fee Plan"));
        return rows > 0 ? QStringLiteral("You cannot delete this Fee Plan, as it has the charges!!!") : QString();
    };
    // Vendor fee plans refer to single charges as well as to whole plans, so a charge needs its
    // own check: one reference in pl_vfp_charge is enough to keep it.
    charges->DeleteGuard = [charges] {
        const qint64 n = CountRows(charges->Data->Connection(),
                                   QStringLiteral("select count(1) as test from pl_vfp_charge where fp_charge_id = :id"),
                                   {{QStringLiteral("id"), current(charges, "id")}});
        if (n < 0)
            return UncheckedDeleteMessage(QStringLiteral("this Charge"));
        return n > 0 ? QStringLiteral("You cannot delete this Charge, as it is used by several Vendor Fee Plans!!!") : QString();
    };
    auto *vfps = NamedButton(fpPage, "btnVFPs", QStringLiteral("VFPs..."));
    connect(vfps, &QPushButton::clicked, this, [this] { ShowVendorFeePlans(this, DataModule()); });
    TdmMain *dm = DataModule();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(vfps);
    // The domain id is passed negated, so domain 7 opens the vendor fee plan window with the key
    // -7. The sign is part of what the window is told and must not be dropped.
    buttons->addWidget(feePlanDoor(fpPage, "btnGlobalVFPs", QStringLiteral("Global VFPs..."), &TPartiesContract::VendorFeePlans, dm,
                                   [dm] { return dm ? QVariant(-dm->Session.VendorDomainId) : QVariant(); }));
    // This window is keyed by the pool, while the button before it uses the vendor domain.
    buttons->addWidget(feePlanDoor(fpPage, "btnAssignGlobalFPs", QStringLiteral("Assign Global FPs..."), &TPartiesContract::GlobalFeePlans, dm,
                                   [dm] { return dm ? QVariant(dm->Session.PoolId) : QVariant(); }));
    buttons->addStretch();
    static_cast<QVBoxLayout *>(fpPage->layout())->insertLayout(0, buttons);
    m_pageLists[fpPage] << plans;
    // The step addDetail stored, which reads the charges, is taken out here so that the new step
    // can do its own work first and then run it.
    const auto chargesStep = m_pageSteps.value(fpPage);
    m_pageSteps[fpPage] = [this, plans, chargesStep] {
        // The plan asked for is found before the charges are read, so they are read for that plan.
        // A StartPlanId of -1 leaves the cursor alone; 0, used for a charge without a plan, is
        // looked up like any other id.
        if (StartPlanId >= 0 && plans->Data->Active())
            plans->Data->Locate(QStringLiteral("id"), StartPlanId);
        chargesStep();
    };

    // ---- Tow Plans and Tow Agreements: plans above, their areas and fees below ----
    const auto towPage = [this](TConfigList *towPlans, const QString &detailName,
                                const QString &detailSql, const QString &table, const QString &masterKey, const Columns &columns,
                                bool withCompany) {
        // The list sits in its group box and the box sits on the page, hence two steps up. If
        // addList nested its widgets differently, this would return the wrong widget and the
        // details would be built in it.
        QWidget *page = towPlans->parentWidget()->parentWidget();
        TConfigList *details = addDetail(towPlans, page, detailName, detailSql, table, QStringLiteral("seq_") + table, masterKey, columns);
        SetListCaption(details, QStringLiteral("Details"));
        // The detail grid shows yard and company names while the row keeps their ids, so a post
        // has to fetch the names again.
        rereadAfterPost(details);
        ReadOnlyFields(details, {QStringLiteral("yard_name"), QStringLiteral("tow_company_name")});
        // The columns that say which area a row covers. The fee and the preference mark are left
        // out on purpose, so they aren't carried into a new row.
        QStringList keys{QStringLiteral("destination_location_id"), QStringLiteral("statecode"), QStringLiteral("county"),
                         QStringLiteral("zip")};
        if (withCompany)
            keys << QStringLiteral("tow_company_id");
        // A new row starts with the area of the row it was added from: usually only the fee
        // or one key changes.
        auto defaults = std::make_shared<QVariantMap>();
        // This is the guard addDetail set, which posts the plan. It is kept and called first, so a
        // refused plan still stops the detail row.
        const auto postPlan = details->BeforeInsert;
        details->BeforeInsert = [details, postPlan, defaults, keys] {
            if (!postPlan())
                return false;
            // Emptied each time, so that values of an earlier insert can't reach a row of another
            // plan.
            defaults->clear();
            // The values are read here because after this point the current row is the new, blank
            // one. Without a row to start from, the map stays empty and the new row gets just its
            // plan key.
            for (const QString &key : keys)
                if (!details->Data->IsEmpty())
                    defaults->insert(key, details->Data->FieldByName(key)->Value());
            return true;
        };
        const auto planKey = details->NewRowDefaults;
        // The plan key comes first, from addDetail's function, and the copied area follows. A row
        // added from yard 12 in TX starts with 12 and TX and leaves the fee for the user.
        details->NewRowDefaults = [details, planKey, defaults] {
            planKey();
            for (auto it = defaults->cbegin(); it != defaults->cend(); ++it)
                details->Data->FieldByName(it.key())->SetValue(it.value());
        };
        // Rows for a named yard and state are what the charges rely on; rows for any yard may go.
        details->InformationRefusals = {withCompany ? QStringLiteral("You cannot delete this Tow agreement detail!!!")
                                                    : QStringLiteral("You cannot delete this Tow plan detail!!!")};
        // Decided from the current row alone, without a query. Yard 12 with state TX on a tow plan
        // is refused; yard 0 with TX may go. On an agreement the company must be named too, so
        // yard 12, TX and company 0 may go.
        details->DeleteGuard = [details, withCompany] {
            const bool yard = current(details, "destination_location_id").toInt() != 0;
            // A tow plan has no company, so the condition counts as met there and yard and state
            // decide.
            const bool company = !withCompany || current(details, "tow_company_id").toInt() != 0;
            const bool state = !current(details, "statecode").toString().trimmed().isEmpty();
            if (yard && company && state)
                return withCompany ? QStringLiteral("You cannot delete this Tow agreement detail!!!")
                                   : QStringLiteral("You cannot delete this Tow plan detail!!!");
            return QString();
        };

        // The added row with id 0 matches the 0 that the detail query gives for a row without a
        // yard, so such a row shows "<Any>" in the box. The yards come from all pools of the
        // vendor domain, not just the one being configured.
        auto *yards = addLookup(detailName + QStringLiteral("Yards"),
                                QStringLiteral("select * from (select 0 as id, '<Any>' as name, '' as short_name, 0 as network_pool "
                                               "from dual union select id, name, short_name, network_pool from pl_location where "
                                               "pool_id in (select id from pl_pool where vendor_domain_id = :domain)) Y "
                                               "order by nvl(network_pool, 0), upper(name)"));
        // Offers the counties of the given state, compared without regard to case, together with
        // the entries whose state is missing or 'XX', which are offered for whichever state is
        // chosen.
        auto *counties = addLookup(detailName + QStringLiteral("Counties"),
                                   QStringLiteral("select statecode, county_code, county_name from v_pl_state_county where "
                                                  "((upper(statecode) = upper(:state)) or (nvl(statecode, 'XX') = 'XX')) "
                                                  "order by county_name"));
        auto *box = new QGroupBox(QStringLiteral("Detail"), page);
        auto *rows = new TFormRows(box);
        // Widget names are built from the list's name, which keeps the two tow pages apart:
        // TowPlanDetailsYard on one, TowAgreementDetailsYard on the other.
        const QByteArray prefix = detailName.toLatin1();
        auto *yard = rows->AddField<TDBLookupCombo>(QStringLiteral("Auction Yard"), QByteArray(prefix + "Yard").constData(),
                                                    details->Data, QStringLiteral("destination_location_id"));
        yard->SetLookup(yards, QStringLiteral("id"), QStringLiteral("name"));
        yard->SetListColumns({{QStringLiteral("name"), QStringLiteral("Yard Name")},
                              {QStringLiteral("short_name"), QStringLiteral("Short Name")},
                              {QStringLiteral("network_pool"), QStringLiteral("Network")}});
        // Stays null for tow plans; the page step below checks for that before it opens the
        // lookups.
        TAstaClientDataSet *companies = nullptr;
        if (withCompany) {
            // The 0 row plays the same part as in the yards: the agreement query gives 0 for a row
            // without a company, and the box then shows "<Any>".
            companies = addLookup(detailName + QStringLiteral("Companies"),
                                  QStringLiteral("select * from (select 0 as id, '<Any>' as name from dual union select id, name "
                                                 "from pl_company where domain_id = :domain and company_type_id = 13) C "
                                                 "order by upper(name)"));
            rows->AddField<TDBLookupCombo>(QStringLiteral("Tow Company"), QByteArray(prefix + "Company").constData(), details->Data,
                                           QStringLiteral("tow_company_id"))
                ->SetLookup(companies, QStringLiteral("id"), QStringLiteral("name"));
        }
        // The states come from the program's own list and not from a query, so this box has no
        // lookup dataset to open when the page shows.
        rows->AddField<TDBValueCombo>(QStringLiteral("State"), QByteArray(prefix + "State").constData(), details->Data, QStringLiteral("statecode"))
            ->SetValues(stateChoices());
        // The county name is both the key and the text, because the detail row keeps the name and
        // not the county code.
        rows->AddField<TDBLookupCombo>(QStringLiteral("County"), QByteArray(prefix + "County").constData(), details->Data, QStringLiteral("county"))
            ->SetLookup(counties, QStringLiteral("county_name"), QStringLiteral("county_name"));
        box->setLayout(rows);
        page->layout()->addWidget(box);

        // Shared by two callers: a change of the state and the showing of the page. Close and Open
        // run the query again for the new state; after an error the message is shown and the page
        // stays usable.
        const auto readCounties = [this, details, counties] {
            counties->ParamByName(QStringLiteral("state"))->SetValue(current(details, "statecode").toString());
            try {
                counties->Close();
                counties->Open();
            } catch (const ZException &error) {
                Interaction().Error(this, QStringLiteral("Error"), error.message());
            }
        };
        // The counties offered are those of the row's state.
        connect(details->Data, &TAstaClientDataSet::fieldChanged, details, [details, readCounties](int column) {
            // The signal gives a column index, so the name is looked up. Case is ignored because
            // Oracle reports unquoted column names in capitals, as STATECODE.
            if (details->Data->Field(column)->FieldName().compare(QLatin1String("statecode"), Qt::CaseInsensitive) == 0)
                readCounties();
        });
        const auto detailStep = m_pageSteps.value(page);
        // The order matters. Yards and companies are opened first, so the boxes can turn ids into
        // names when the rows arrive; then the details are read; the counties come last, because
        // they need the state of the current detail row.
        m_pageSteps[page] = [this, yards, companies, detailStep, readCounties] {
            for (TAstaClientDataSet *lookupData : {yards, companies})
                if (lookupData)
                    openLookup(lookupData, false);
            detailStep();
            readCounties();
        };
        // Puts the plans ahead of whatever the page already lists, since the details depend on the
        // plan that is current.
        m_pageLists[page].prepend(towPlans);
        return details;
    };

    QWidget *tpPage = addPage("tshTP", QStringLiteral("Tow Plans"));
    // Like fee plans, tow plans belong to the vendor domain. Plans with the higher active value
    // come first, then the order is by name.
    TConfigList *towPlans = addList(tpPage, QStringLiteral("TowPlans"),
                                    QStringLiteral("select * from pl_tow_plan where vendor_domain_id = :domain order by active desc, towname"),
                                    QStringLiteral("pl_tow_plan"), QStringLiteral("seq_pl_tow_plan"),
                                    ListColumns({{"id", "Id"}, {"towname", "Tow Plan Name"}, {"active", "Active"}}));
    SetListCaption(towPlans, QStringLiteral("Tow Plans (The Plan to Charge Vendors. Tied to Vendor Fee Plans)"));
    // Sets the same column the query above filters by, so the new plan is still in the list after
    // a refresh.
    towPlans->NewRowDefaults = [this, towPlans] {
        towPlans->Data->FieldByName(QStringLiteral("vendor_domain_id"))->SetValue(DataModule()->Session.VendorDomainId);
    };
    // The copying function is the whole AfterWrite here: its result isn't needed, as tow plans
    // have no protected rows. The question is asked whenever there is a plan to copy from. The
    // rows are copied from the table and not from the grid's query, so a missing county or yard
    // stays missing and isn't turned into '<Any>' or 0.
    towPlans->Data->AfterWrite = copyWithNewPlan(
        this, towPlans, TowPlanCopySource,
        QStringLiteral("Do you want to insert All Tow Plan Details from Selected Plan into your New Tow Plan?"),
        [towPlans] { return !towPlans->Data->IsEmpty(); },
        QStringLiteral("insert into pl_tow_plan_detail (tow_plan_id, statecode, county, zip, fee, destination_location_id) "
                       "select :new_id, statecode, county, zip, fee, destination_location_id from pl_tow_plan_detail "
                       "where tow_plan_id = :source_id"));
    // Makes a delete guard from a count query with one parameter, :id, filled from the list's
    // current row when the guard runs. An unreadable count is refused with "what" in the text, and
    // a count above 0 with the message given.
    const auto hasDetails = [](TConfigList *list, const QString &what, const QString &sql, const QString &message) {
        return [list, what, sql, message] {
            const qint64 n = CountRows(list->Data->Connection(), sql, {{QStringLiteral("id"), current(list, "id")}});
            if (n < 0)
                return UncheckedDeleteMessage(what);
            return n > 0 ? message : QString();
        };
    };
    towPlans->DeleteGuard = hasDetails(towPlans, QStringLiteral("this Tow Plan"),
                                       QStringLiteral("select count(1) from pl_tow_plan_detail where tow_plan_id = :id"),
                                       QStringLiteral("You cannot delete this Tow Plan, as it has the details!!!"));
    // nvl turns missing values into the ones the boxes offer: a row stored without a yard arrives
    // as yard id 0 with the name '<Any>'. The delete guard counts on the same 0 to see that no
    // yard is named.
    towPage(towPlans, QStringLiteral("TowPlanDetails"),
            QStringLiteral("select D.id, D.tow_plan_id, D.fee, D.statecode, nvl(D.county, '<Any>') as county, nvl(D.zip, '<Any>') as zip, "
                           "nvl(D.destination_location_id, 0) as destination_location_id, "
                           "nvl((select L.name from pl_location L where L.id = D.destination_location_id), '<Any>') as yard_name "
                           "from pl_tow_plan_detail D where D.tow_plan_id = :tow_plan_id "
                           "order by D.destination_location_id, D.statecode, D.county, D.zip, D.fee"),
            QStringLiteral("pl_tow_plan_detail"), QStringLiteral("tow_plan_id"),
            ListColumns({{"yard_name", "Auction Yard"}, {"statecode", "State"}, {"county", "County"}, {"zip", "ZIP"}, {"fee", "Fee"}}),
            false);

    QWidget *taPage = addPage("tshTA", QStringLiteral("Tow Agreements"));
    // Agreements belong to the pool and not to the vendor domain, so the list keeps the defaults
    // it was made with. They also have no copy question: a new agreement starts without details.
    TConfigList *agreements = addList(taPage, QStringLiteral("TowAgreements"),
                                      QStringLiteral("select * from pl_tow_agreement where pool_id = :pool order by agreementname"),
                                      QStringLiteral("pl_tow_agreement"), QStringLiteral("seq_pl_tow_agreement"),
                                      ListColumns({{"id", "Id"}, {"agreementname", "Agreement Name"}}));
    SetListCaption(agreements, QStringLiteral("Tow Agreements (The Charge Agreement with Tow Companies)"));
    agreements->DeleteGuard = hasDetails(agreements, QStringLiteral("this Tow Agreement"),
                                         QStringLiteral("select count(1) from pl_tow_agreement_detail where tow_agreement_id = :id"),
                                         QStringLiteral("You cannot delete this Tow Agreement, as it has the details!!!"));
    // The true at the end brings in the tow company: its box and lookup, its place among the
    // values carried into a new row, and its part in the delete guard. The query must therefore
    // return tow_company_id, with 0 for a row that names no company.
    towPage(agreements, QStringLiteral("TowAgreementDetails"),
            QStringLiteral("select T.id, T.tow_agreement_id, T.towerpayment, T.ispreferred, T.statecode, nvl(T.county, '<Any>') as county, "
                           "nvl(T.zip, '<Any>') as zip, "
                           "nvl(T.destination_location_id, 0) as destination_location_id, nvl(T.tow_company_id, 0) as tow_company_id, "
                           "nvl((select L.name from pl_location L where L.id = T.destination_location_id), '<Any>') as yard_name, "
                           "nvl((select C.name from pl_company C where C.id = T.tow_company_id), '<Any>') as tow_company_name "
                           "from pl_tow_agreement_detail T where T.tow_agreement_id = :tow_agreement_id "
                           "order by T.destination_location_id, T.statecode, T.county, T.zip, T.tow_company_id"),
            QStringLiteral("pl_tow_agreement_detail"), QStringLiteral("tow_agreement_id"),
            ListColumns({{"yard_name", "Auction Yard"}, {"tow_company_name", "Tow Company"}, {"ispreferred", "Prefer."},
                         {"statecode", "State"}, {"county", "County"}, {"zip", "ZIP"}, {"towerpayment", "Tow Fee"}}),
            true);
}
