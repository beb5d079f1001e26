#include "inventory/titlestab.h"

#include "frame/bases/carfilter.h"
#include "frame/bases/listprompts.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/ucl/ucl.h"

#include <QMenu>
#include <QToolButton>

namespace {

// A group of sub-filters: a sub menu that carries only a hint.
QMenu *subFilterGroup(QMenu *popup, const QString &caption, const QString &hint)
{
    QMenu *group = popup->addMenu(caption);
    group->setToolTip(hint);
    group->setToolTipsVisible(true);
    return group;
}

// The four DPV states of vehicles that have reached one title step.
QList<std::pair<QString, QString>> dpvStates(const QString &caption, const QString &column)
{
    const std::pair<const char *, const char *> states[] = {
        {"DPV-Need Review", "=-1"}, {"DPV-Reviewed", "=-2"}, {"DPV-N/A", "= 0"}, {"DPV-Ready To Pay", "= 1"}};
    QList<std::pair<QString, QString>> items;
    for (const auto &[name, test] : states)
        items.append({caption + QStringLiteral(", ") + QLatin1String(name),
                      QStringLiteral("((%1 Is Not Null) and (NVL(DPV_READY_TO_PAY,0)%2))").arg(column, QLatin1String(test))});
    return items;
}

} // namespace

TfrmTitles::TfrmTitles(QWidget *parent)
    : TfrmChildCarData(parent)
{
    SetNames("frmTitles", QStringLiteral("Titles"));
    adsMaster->SetSQL(QStringList{QStringLiteral("Select V_PL_TITLES.* "), QStringLiteral("from V_PL_TITLES"),
                                  QStringLiteral("where :Security "), QStringLiteral("and :SubFilter"),
                                  QStringLiteral("and :SubLocation")});
    const std::tuple<const char *, const char *, int> columns[] = {
        {"CTRL_NUM", "Stock #", 8}, {"YARD_NAME", "Yard", 6}, {"CLAIM_NUM", "Claim #", 14},
        {"ALT_STOCK_NUM", "Alt.Stock #", 10}, {"YEAR", "Year", 5}, {"MAKE", "Make", 11}, {"MODEL", "Model", 14},
        {"VIN", "VIN", 19}, {"MILEAGE_CURRENT", "Mileage", 8}, {"KEYS", "Keys", 4}, {"CALL_DATE", "Call Date", 17},
        {"PICKUP_DATE", "Pickup Date", 17}, {"ACV", "ACV", 9}, {"TITLE_NUM", "Title #", 12},
        {"TITLE_CODE", "Title Type", 12}, {"TITLE_STATE", "Title State", 4},
        {"NON_EXEC_TITLE_IN_DATE", "Non-Exec. Title In", 17}, {"TITLE_VENDOR_RECEIVED_DATE", "Original Title In", 17},
        {"TITLE_STATE_SENT_DATE", "Original Title Out", 17}, {"TITLE_STATE_RECEIVED_DATE", "Final Title In", 17},
        {"FINAL_TITLE_APPROVAL_REQ_DATE", "Approval Request", 17},
        {"FINAL_TITLE_APPROVED_DATE", "Final Title Approved", 17}, {"TITLE_BUYER_SENT_DATE", "Final Title Out", 17},
        {"VENDOR_NAME", "Vendor", 22}, {"FILING_ENTITY_NAME", "Vendor Office", 16},
        {"ADJUSTER_NAME", "Representative Name", 16}, {"ADJUSTER_EMAIL", "Representative EMail", 16},
        {"ADJUSTER_PHONE", "Representative Phone", 12}, {"ADJUSTER_FAX", "Representative Fax", 12},
        {"NEW_NOTES", "New Notes", 4}, {"NAME_FOR_TITLE", "Name For Title", 16}, {"PRIMARY_DAMAGE", "Primary Damage", 12},
        {"INTERNAL_STATUS", "Internal Status", 16}, {"FLOOR_PLAN_COMPANY", "Floor Plan company", 16},
        {"BUYER_CODE", "Buyer #", 8}, {"BUYER_NAME", "Buyer Company", 16}, {"BIDDER_NAME", "Bidder Name", 16},
        {"LEGAL_HOLD", "Legal Hold", 4}, {"MISSING_PARTS", "Miss.Parts", 4}, {"READYFORDSALE", "Ready For Sale", 4},
        {"AUCTION_DATE", "Auction Date", 17}, {"OFFLOT_DATE", "Offlot Date", 17}, {"TITLE_SENT_TO", "Title Sent To", 16}};
    QList<TListColumn> list;
    for (const auto &[field, title, width] : columns)
        list.append({QLatin1String(field), QLatin1String(title), width});
    SetColumns(list);
    gridMain->SetCheckBoxFields({QStringLiteral("KEYS"), QStringLiteral("NEW_NOTES"), QStringLiteral("LEGAL_HOLD"),
                                 QStringLiteral("MISSING_PARTS"), QStringLiteral("READYFORDSALE")});
    actEdit->setVisible(true);

    // The title steps are this window's work.
    btnTitle->show();
    btnTitle->setEnabled(true);
    popTitle->addSeparator();
    popTitle->addActions({actSetFinalTitleApproved, actSetFinalTitleOut});

    AddToActionMenu(QString(), {nullptr});
    AddToActionMenu(QStringLiteral("Legal Hold"), {});
    AddToActionMenu(QStringLiteral("Returns"), {actSetReturn, actUndoReturn});
    AddToActionMenu(QStringLiteral("Abandonments"), {actSetAbandVendor, actClearAbandDate, nullptr, actSetApplDate, actClearApplDate});
    AddToActionMenu(QString(), {nullptr, actExecuteDPV, actSetFinalTitleApproved, actSetFinalTitleOut});
    AddToActionMenu(QStringLiteral("Arbitration"), {});
    buildFinds();
}

void TfrmTitles::buildFinds()
{
    using R = TActionRule;
    PopMenu->addSeparator();
    QMenu *dates = PopMenu->addMenu(QStringLiteral("Dates"));
    dates->setObjectName(QStringLiteral("mnuDates"));
    const std::tuple<const char *, const char *, const char *> dateFinds[] = {
        {"FinalTitleInDate1", "Final Title In Date...", "title_state_received_date"},
        {"MarkReadyForSaleDate1", "Mark Ready For Sale Date...", "date_marked_readyforsale"},
        {"NonExecTitleInDate1", "Non Exec. Title In Date...", "non_exec_title_in_date"},
        {"FinalTitleApprovalRequestDate1", "Final Title Approval Request Date...", "final_title_approval_req_date"},
        {"FinalTitleApprovedDate1", "Final Title Approved Date...", "final_title_approved_date"}};
    for (const auto &[name, caption, field] : dateFinds) {
        const QString label = QLatin1String(caption), column = QLatin1String(field);
        AddFind(dates, name, label, R::Always, [this, column, label] { FindDateRange(column, label); });
    }

    AddFind(mnuSpecial, "actFindTitleSentTo", QStringLiteral("Title Sent To..."), R::Custom, [this] {
        const QString places = QStringLiteral("select row_number() over (order by upper(sdesc)) as key,sdesc as display from qx_string "
                                              "where stringtype=31 and skey=%1 order by upper(sdesc) ")
                                   .arg(QuoteString(Session().PoolCode.toUpper(), QStringLiteral("'")));
        TFilterAnswer answer;
        if (PromptFilterPage && PromptFilterPage(0, QStringLiteral("Select..."), QStringLiteral("Title Sent To"), QString(), places, false, answer)
            && !answer.Value.trimmed().isEmpty())
            SetFieldFilter(QStringLiteral("title_sent_to"), answer.Value.trimmed(), QString(), CarFilter::EqualsAnyCase, 1);
    }, [this] { return ListHasField(QStringLiteral("title_sent_to")); });

    AddDPVFinds(mnuSpecial);

    QMenu *mileage = mnuSpecial->addMenu(QStringLiteral("Mileage"));
    const std::tuple<const char *, const char *, const char *, const char *> mileageFinds[] = {
        {"Actual1", "Actual", "mileage_actual", "1"},        {"NotActual1", "Not Actual", "mileage_actual", "0"},
        {"Exceed1", "Exceed", "mileage_exceeds", "1"},       {"Notexceed1", "Not Exceed", "mileage_exceeds", "0"},
        {"Exempt1", "Exempt", "mileage_exempt", "1"},        {"NotExempt1", "Not Exempt", "mileage_exempt", "0"}};
    for (const auto &[name, caption, field, flag] : mileageFinds) {
        const QString column = QLatin1String(field), value = QLatin1String(flag);
        AddFind(mileage, name, QLatin1String(caption), R::Custom, [this, column, value] {
            SetFieldFilter(column, value, QString(), CarFilter::Equals, 1);
        }, [this, column] { return ListHasField(column); });
    }
}

void TfrmTitles::AddSubFilters()
{
    AddSubFilter(QStringLiteral("None"), QStringLiteral("(0=1)"));
    TfrmChildCarData::AddSubFilters();
    AddSubFilter(QStringLiteral("All, On Lot"), QStringLiteral("(OFFLOT_DATE Is Null)"));
    AddSubFilter(QStringLiteral("All, Off Lot"), QStringLiteral("(OFFLOT_DATE Is not Null)"));
    const auto group = [this](const QString &caption, const QString &hint, const QList<std::pair<QString, QString>> &items) {
        QMenu *menu = subFilterGroup(popSubFilter, caption, hint);
        for (const auto &[itemCaption, condition] : items)
            AddSubFilter(itemCaption, condition, menu);
        return menu;
    };
    group(QStringLiteral("Pickup Date DPV Status"),
          QStringLiteral("Group of SubFilters to find Vehicles with Pickup Date and DPV Status..."),
          dpvStates(QStringLiteral("Pickup Date"), QStringLiteral("PICKUP_DATE")));
    AddSubFilter(QStringLiteral("Non Exec Title In, Original Not In"),
                 QStringLiteral("((NON_EXEC_TITLE_IN_DATE Is Not Null) and (TITLE_VENDOR_RECEIVED_DATE Is Null))"));
    AddSubFilter(QStringLiteral("Non Exec Title In"), QStringLiteral("(NON_EXEC_TITLE_IN_DATE Is Not Null)"));
    AddSubFilter(QStringLiteral("Non Exec Title Not In"), QStringLiteral("(NON_EXEC_TITLE_IN_DATE Is Null)"));
    AddSubFilter(QStringLiteral("Original Title In"), QStringLiteral("(TITLE_VENDOR_RECEIVED_DATE Is Not Null)"));
    AddSubFilter(QStringLiteral("Original Title Not In"), QStringLiteral("(TITLE_VENDOR_RECEIVED_DATE Is Null)"));
    group(QStringLiteral("Original Title In DPV Status"),
          QStringLiteral("Group of SubFilters to find Vehicles with Original Title In and DPV Status..."),
          dpvStates(QStringLiteral("Original Title In"), QStringLiteral("TITLE_VENDOR_RECEIVED_DATE")));
    AddSubFilter(QStringLiteral("Final Title Not In"),
                 QStringLiteral("((TITLE_STATE_SENT_DATE Is Not Null) and (TITLE_STATE_RECEIVED_DATE Is Null))"));
    AddSubFilter(QStringLiteral("Final Title In, Not Sold"),
                 QStringLiteral("((TITLE_STATE_RECEIVED_DATE is not Null) and (SALE_DATE is Null))"));
    AddSubFilter(QStringLiteral("Final Title Req Sent, Not Approved"),
                 QStringLiteral("((FINAL_TITLE_APPROVAL_REQ_DATE Is Not Null) and (FINAL_TITLE_APPROVED_DATE Is Null))"));
    group(QStringLiteral("Final Title In DPV Status"),
          QStringLiteral("Group of SubFilters to find Vehicles with Final Title In and DPV Status..."),
          dpvStates(QStringLiteral("Final Title In"), QStringLiteral("TITLE_STATE_RECEIVED_DATE")));
    QMenu *approval = subFilterGroup(popSubFilter, QStringLiteral("Require Final Title Approval"),
                                     QStringLiteral("Group of SubFilters to find Vehicles with Vendor Require Final Title "
                                                    "Approval..."));
    AddSubFilter(QStringLiteral("Final Title Approved, Not Sold"),
                 QStringLiteral("((FINAL_TITLE_APPROVED_DATE Is Not Null) and (SALE_DATE is Null))"));
    AddSubFilter(QStringLiteral("Final Title Awaiting Capture"),
                 QStringLiteral("((nvl(require_final_title_approval,0)>0) and (TITLE_STATE_RECEIVED_DATE Is Not Null) and  "
                                "(final_title_approval_req_date is null) and (final_title_approved_date is null) and  "
                                "(sale_date is null) and (nvl(auction_id,0)=0) and (nvl(legal_hold,0)=0))"),
                 approval);
    AddSubFilter(QStringLiteral("Final Title Approval Issues"),
                 QStringLiteral("((nvl(require_final_title_approval,0)>0) and (final_title_approval_req_date>sysdate()+730))"),
                 approval);
    AddSubFilter(QStringLiteral("Vehicles in Future Sale"),
                 QStringLiteral("(trunc(sysdate())<(select trunc(the_date) from pl_auction where id=auction_id))"));
    AddSubFilter(QStringLiteral("Needs Attention"), QStringLiteral("(NEEDS_ATTENTION = 1)"));
    // The two "FT" items test the original title's date with the final title out, as they
    // always have; lists built on them keep their meaning.
    group(QStringLiteral("Title For Sold Vehicles"),
          QStringLiteral("Group of SubFilters to find Sold Vehicles with different title statuses..."),
          {{QStringLiteral("Sold, Original Title Not In"),
            QStringLiteral("((TITLE_VENDOR_RECEIVED_DATE Is Null) and (SALE_DATE is not Null))")},
           {QStringLiteral("Sold, OT In, FT Not IN"),
            QStringLiteral("((TITLE_VENDOR_RECEIVED_DATE Is not Null) and (TITLE_STATE_RECEIVED_DATE Is Null) and (SALE_DATE "
                           "is not Null))")},
           {QStringLiteral("Sold, Final Title Not In"),
            QStringLiteral("((TITLE_STATE_RECEIVED_DATE Is Null) and (SALE_DATE is not Null))")},
           {QStringLiteral("Sold, FT Not In, FT Not OUT"),
            QStringLiteral("((TITLE_VENDOR_RECEIVED_DATE Is Null) and (TITLE_BUYER_SENT_DATE Is Null) and (SALE_DATE is not "
                           "Null))")},
           {QStringLiteral("Sold, FT In, FT Not OUT"),
            QStringLiteral("((TITLE_VENDOR_RECEIVED_DATE Is not Null) and (TITLE_BUYER_SENT_DATE Is Null) and (SALE_DATE is "
                           "not Null))")},
           {QStringLiteral("Sold, Final Title Not Out"),
            QStringLiteral("((TITLE_BUYER_SENT_DATE Is Null) and (SALE_DATE is not Null))")}});
}
