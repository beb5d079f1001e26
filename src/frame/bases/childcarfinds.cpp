// The status finds several vehicle tabs share: the third-party-loss and key flags, and the
// vehicles with an event of the pool's event list.
#include "frame/bases/childcardata.h"

#include "frame/bases/carfilter.h"
#include "frame/bases/listprompts.h"
#include "frame/ucl/ucl.h"

#include <QDate>
#include <QMenu>
#include <tuple>

namespace {

// Wraps a text as a single-quoted SQL literal. The pool code and the two range dates go through
// here before they are spliced into a query; event ids need no quotes because they are inserted as
// parsed numbers.
QString quoted(const QString &text)
{
    return QuoteString(text, QStringLiteral("'"));
}

// Which requested events of a kind a find keeps.
enum class TEventState { Open, Finished, Any };

// Builds the raw condition that keeps vehicles having the event in pl_inventory_event. The event
// must have a date_requested whatever the state is; the state then adds its own test on
// date_finished. For event 42 and Open, the subselect asks for event_id=42, date_requested not
// null and date_finished null. A range must start with its own "and", because it is appended
// directly behind these tests.
QString eventCondition(qint64 eventId, TEventState state, const QString &range = QString())
{
    // Any adds no text, so finished and unfinished events both match.
    const QString finished = state == TEventState::Open       ? QStringLiteral("         and date_finished is null")
                             : state == TEventState::Finished ? QStringLiteral("         and date_finished is not null")
                                                              : QString();
    // The first arg call fills %1 with the id. The second fills %2 and %3 in one pass, so text
    // inside the range is not searched for place markers again.
    return QStringLiteral("(id in (select inventory_id         from pl_inventory_event         where event_id=%1         and "
                          "date_requested is not null%2%3))")
        .arg(eventId)
        .arg(finished, range);
}

} // namespace

// Adds one find that compares a flag column with "1"; the kind decides whether equal or differing
// rows are kept. Both lambdas store the bare field pointer and run after this method has returned,
// so callers must pass a string literal or something that lives as long as the menu.
void TfrmChildCarData::addFlagFind(QMenu *menu, const char *name, const QString &caption, const char *field, int kind)
{
    // The Custom rule takes its answer from the last lambda, which ties the find to lists that
    // have the column.
    AddFind(menu, name, caption, TActionRule::Custom, [this, field, kind] {
        SetFieldFilter(QLatin1String(field), QStringLiteral("1"), QString(), kind, 1);
    }, [this, field] { return ListHasField(QLatin1String(field)); });
}

void TfrmChildCarData::AddThirdPartyLossFinds(QMenu *status, const QString &caption)
{
    QMenu *third = status->addMenu(caption);
    // Both finds test the same column against the same value; only Equals and Differs tell them
    // apart.
    addFlagFind(third, "actFindThirdPartyLoss", QStringLiteral("Third Party Loss"), "third_party_loss", CarFilter::Equals);
    addFlagFind(third, "actFindNotThirdPartyLoss", QStringLiteral("Not Third Party Loss"), "third_party_loss", CarFilter::Differs);
}

void TfrmChildCarData::AddKeyFinds(QMenu *status)
{
    QMenu *keys = status->addMenu(QStringLiteral("Keys"));
    addFlagFind(keys, "actFindKeysExempt", QStringLiteral("Keys Exempt"), "keys_exempt", CarFilter::Equals);
    // Recorded without keys; a vehicle whose keys were never recorded is neither.
    AddFind(keys, "actFindNoKeys", QStringLiteral("No Keys"), TActionRule::Custom, [this] {
        // This find compares with "0", so it cannot go through addFlagFind, which fixes the value
        // at "1".
        SetFieldFilter(QStringLiteral("keys"), QStringLiteral("0"), QString(), CarFilter::Equals, 1);
    }, [this] { return ListHasField(QStringLiteral("keys")); });
    addFlagFind(keys, "actFindKeysHas", QStringLiteral("Has Keys"), "keys", CarFilter::Equals);
}

// Adds the finds for the four states of dpv_ready_to_pay and returns the submenu, so that the
// caller can go on working with it.
QMenu *TfrmChildCarData::AddDPVFinds(QMenu *parent)
{
    QMenu *dpv = parent->addMenu(QStringLiteral("DPV Vehicles"));
    // One condition serves all four finds: the list must have the column and the pool's dpv flag
    // must be exactly 1.
    const auto on = [this] { return ListHasField(QStringLiteral("dpv_ready_to_pay")) && PoolFlag(QStringLiteral("dpv")) == 1; };
    const std::tuple<const char *, const char *, const char *> states[] = {
        {"actFindDPVNeedReview", "DPV Vehicles - Need Review", "-1"},
        {"actFindDPVReviewed", "DPV Vehicles - Reviewed", "-2"},
        {"actFindDPVReadyToPay", "DPV Vehicles - Ready To Pay", "1"},
        {"actFindDPVPaid", "DPV Vehicles - Paid", "2"}};
    for (const auto &[name, caption, stateText] : states) {
        // The handler needs a copy of its own, since it runs long after the loop. A named variable
        // is also required because C++17 does not let a lambda capture a structured binding.
        const QString state = QLatin1String(stateText);
        AddFind(dpv, name, QLatin1String(caption), TActionRule::Custom, [this, state] {
            SetFieldFilter(QStringLiteral("DPV_READY_TO_PAY"), state, QString(), CarFilter::Equals, 1);
        }, on);
    }
    return dpv;
}

// Adds four finds that differ in the event state. Open, finished and any share the byEvent
// handler, while the find by date has its own, because its prompt also returns a date range. Each
// handler prompts first, checks the answer and only then sets the filter, so a cancelled or
// unusable answer leaves the current filter as it was.
void TfrmChildCarData::AddEventFinds(QMenu *status)
{
    using R = TActionRule;
    // The pool's events, with their group and code.
    const auto events = [this] {
        // An skey of '*' makes an event available to every pool; otherwise it must match the pool
        // code without regard to case. The prompt gets the row id as key and a joined text as
        // display.
        return QStringLiteral("select id as key, concat(svalue1, ': ', svalue, ', ', sdesc) as display from qx_string where "
                              "stringtype=42 and ((upper(skey)='*') or (upper(skey)=upper(%1))) order by svalue1,sdesc,svalue")
            .arg(quoted(Session().PoolCode.toUpper()));
    };
    // Returns a handler instead of running one. Everything it needs is captured by value, as the
    // menu calls it after AddEventFinds has ended.
    const auto byEvent = [this, events](const QString &caption, TEventState state) {
        return [this, events, caption, state] {
            TFilterAnswer answer;
            if (!PromptFilterPage || !PromptFilterPage(0, caption, QStringLiteral("Event Code"), QString(), events(), false, answer))
                return;
            bool number = false;
            // On this page Value2 carries the chosen id and Value its text. An id that is not a
            // number, zero or negative ends the find.
            const qint64 id = answer.Value2.trimmed().toLongLong(&number);
            if (!number || id <= 0)
                return;
            const QString text = QStringLiteral("Event: %1").arg(answer.Value);
            // With CarFilter::Raw the first argument is a description, not a column, and the
            // second is the complete SQL condition.
            SetFieldFilter(text, eventCondition(id, state), text, CarFilter::Raw, 1);
        };
    };
    QMenu *menu = status->addMenu(QStringLiteral("Vehicles With Event"));
    AddFind(menu, "actFindCarsWithEvent", QStringLiteral("Vehicles With Open Event..."), R::Always,
            byEvent(QStringLiteral("Select Open Event..."), TEventState::Open));
    AddFind(menu, "actFindCarsWithEventsFinished", QStringLiteral("Vehicles With Finished Event (by date)..."), R::Always, [this, events] {
        TFilterAnswer answer;
        const QDate today = QDate::currentDate();
        // The prompt starts with the current month so far: opened on the 17th, it offers the 1st
        // to the 17th.
        answer.Value = FilterDateText(QDate(today.year(), today.month(), 1));
        answer.Value2 = FilterDateText(today);
        if (!PromptFilterPage
            || !PromptFilterPage(7, QStringLiteral("Select Finished Event..."), QStringLiteral("Event Code"), QString(), events(), false,
                                 answer))
            return;
        bool number = false;
        // Here Value and Value2 hold the dates, so the event comes back in Key and its text in
        // Label, unlike in byEvent.
        const qint64 id = answer.Key.trimmed().toLongLong(&number);
        // Both dates must parse before their text is placed inside to_date below.
        if (!number || id <= 0 || !DateOfFilterText(answer.Value).isValid() || !DateOfFilterText(answer.Value2).isValid())
            return;
        const QString from = answer.Value.trimmed().toUpper(), to = answer.Value2.trimmed().toUpper();
        const QString text = QStringLiteral("Event: %1, %2-%3").arg(answer.Label, from, to);
        SetFieldFilter(text,
                       eventCondition(id, TEventState::Finished,
                                      QStringLiteral("         and date_finished between to_date(%1,'DD-MON-YYYY') and "
                                                     "to_date(%2,'DD-MON-YYYY')")
                                          .arg(quoted(from), quoted(to))),
                       text, CarFilter::Raw, 1);
    });
    AddFind(menu, "actFindCarsWithFinishedEvents", QStringLiteral("Vehicles With Finished Event..."), R::Always,
            byEvent(QStringLiteral("Select Finished Event..."), TEventState::Finished));
    AddFind(menu, "actFindCarsWithAnyEvent", QStringLiteral("Vehicles With Event..."), R::Always,
            byEvent(QStringLiteral("Select Event..."), TEventState::Any));
}

// Prompts for a date range and filters the given column by it. An empty column, a prompt function
// that is not set or a cancelled dialog changes nothing.
void TfrmChildCarData::FindDateRange(const QString &column, const QString &label)
{
    if (column.isEmpty() || !PromptFilterPage)
        return;
    TFilterAnswer answer;
    // Both ends start at today, so accepting the dialog unchanged asks for a single day.
    answer.Value = answer.Value2 = FilterDateText(QDate::currentDate());
    if (!PromptFilterPage(5, QStringLiteral("Filter Dialog"), label, QString(), QString(), false, answer))
        return;
    SetFieldFilter(column, RecordFilterDate(answer.Value), RecordFilterDate(answer.Value2), CarFilter::DateRange, 1);
}
