// The events of a vehicle over a scripted server: the group filters (an event whose catalogue
// row is gone shows only under "All"), the finish actions follow the current row, a finish date
// is bound and a cancelled prompt sends nothing, refused statements and server calls are shown,
// the default events are one server call, and the event editor names what is missing.
#include "inventory/inventoryevents.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"
#include "scriptedconnection.h"
#include "testdatamodules.h"

#include <QAction>
#include <QComboBox>
#include <QTest>

namespace tst_inventoryevents {

namespace {

// Order matters: the scripted answer takes columns and rows as separate lists, so each row of
// eventRows() has to give its ten values in this order. A column added here needs a value in all
// three rows.
const QList<ColumnDesc> kEventColumns = {
    {QStringLiteral("id"), ColumnType::Integer, 0},          {QStringLiteral("inventory_id"), ColumnType::Integer, 0},
    {QStringLiteral("event_id"), ColumnType::Integer, 0},    {QStringLiteral("date_requested"), ColumnType::DateTime, 0},
    {QStringLiteral("date_finished"), ColumnType::DateTime, 0}, {QStringLiteral("amount_manual"), ColumnType::Float, 0},
    {QStringLiteral("comments"), ColumnType::String, 1024},  {QStringLiteral("event_name"), ColumnType::String, 60},
    {QStringLiteral("event_code"), ColumnType::String, 20},  {QStringLiteral("event_group"), ColumnType::String, 20}};

// 1 an open vendor event, 2 a finished buyer event, 3 an open event whose catalogue row was
// removed (no name, code or group).
QList<QVariantList> eventRows()
{
    // Midnight of 10 December 2026; event 2 is finished one day later, on the 11th.
    const QDateTime day(QDate(2026, 12, 10), QTime(0, 0));
    // A null date_finished is what makes events 1 and 3 open. Event 3 has null name, code and
    // group, not empty texts, as a row whose catalogue entry is gone would come back.
    return {{qint64(1), qint64(5), qint64(71), day, QVariant(), QVariant(), QStringLiteral("two keys"), QStringLiteral("Keys Copied"),
             QStringLiteral("KEYS"), QStringLiteral("VENDOR")},
            {qint64(2), qint64(5), qint64(72), day, day.addDays(1), 35.0, QString(), QStringLiteral("Buyer Delivery"),
             QStringLiteral("DLVR"), QStringLiteral("BUYER")},
            {qint64(3), qint64(5), qint64(77), day, QVariant(), QVariant(), QString(), QVariant(), QVariant(), QVariant()}};
}

// Counts the executed statements that begin with start, ignoring case and leading blanks, so
// "update" also finds " UPDATE ...". Reads and procedure calls are recorded in other lists of the
// connection and are not counted here.
int statements(const ScriptedConnection &server, const QString &start)
{
    int count = 0;
    for (const auto &call : server.executed)
        count += call.sql.trimmed().startsWith(start, Qt::CaseInsensitive) ? 1 : 0;
    return count;
}

} // namespace

// Each test, and each data row of a test, gets a fresh data module from init(). The tests then
// open the window over it themselves, so they can still change the scripted answers before the
// first read.
class TestInventoryEvents : public QObject
{
    Q_OBJECT

private:
    // Declared before window on purpose: members are destroyed in reverse order, and the window is
    // built with a plain pointer to this data module, so the module has to outlive it.
    std::unique_ptr<OfflineDm> dm;
    std::unique_ptr<TfrmEditEvents> window;

    // Opens the list for vehicle 5 and expects the three scripted events. A failed check here
    // returns from this helper only, so the calling test runs on with the failure recorded.
    void openWindow()
    {
        window = std::make_unique<TfrmEditEvents>(nullptr, dm.get());
        window->Id = 5;
        // Showing the window is the step that reads the list: nothing else is called before the
        // dataset is expected to be active. The vehicle's id therefore has to be set first.
        window->show();
        QVERIFY(window->adsMaster->Active());
        QCOMPARE(window->adsMaster->RecordCount(), 3);
    }
    // The filters hide grid rows and leave the records in the dataset, so the record count stays 3
    // and the hidden state is what has to be asked. The same row number is used for grid and
    // dataset.
    QList<qint64> shownIds() const
    {
        QList<qint64> ids;
        for (int row = 0; row < window->adsMaster->RecordCount(); ++row) {
            if (!window->Grid->isRowHidden(row))
                ids << window->adsMaster->CellValue(row, window->adsMaster->FieldByName(QStringLiteral("id"))->Index()).toLongLong();
        }
        return ids;
    }
    // Moves to the event and brings the action states up to date at once. Without the second call
    // a test could read the state of the previous row, or trigger an action that is still
    // disabled, which does nothing in Qt.
    void goTo(qint64 id)
    {
        QVERIFY(window->adsMaster->Locate(QStringLiteral("id"), id));
        window->UpdateActions();
    }

private Q_SLOTS:
    void init()
    {
        dm = std::make_unique<OfflineDm>();
        dm->DataAccessEnabled = true;
        // The text is the part of a query by which the scripted server picks this answer. The
        // alias "IE" keeps the list's query apart from the editor's, which is answered under
        // "pl_inventory_event where".
        dm->connection.answer(QStringLiteral("pl_inventory_event IE"), kEventColumns, eventRows());
    }
    void cleanup()
    {
        // The window goes first because it was built on a pointer to the data module.
        window.reset();
        dm.reset();
    }

    void filters_data()
    {
        // Event 2 is in group BUYER and event 1 in VENDOR. Event 3 has no group, so it is expected
        // in the first row only.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<qint64>>("shown");
        QTest::newRow("all") << QStringLiteral("All") << QList<qint64>{1, 2, 3};
        QTest::newRow("buyer") << QStringLiteral("Buyer Events") << QList<qint64>{2};
        QTest::newRow("vendor") << QStringLiteral("Vendor Events") << QList<qint64>{1};
    }
    void filters()
    {
        QFETCH(QString, filter);
        QFETCH(QList<qint64>, shown);
        openWindow();
        // A filter added to the combo box fails here until it gets a data row of its own.
        QCOMPARE(window->cmbFilter->count(), 3);
        // Setting the index from code does not emit the combo box's activated signal, so the
        // change handler is called directly afterwards. A caption that is not found gives index -1
        // and would leave nothing chosen.
        window->cmbFilter->setCurrentIndex(window->cmbFilter->findText(filter));
        window->cmbFilterChange();
        QCOMPARE(shownIds(), shown);
        // A refresh keeps the chosen filter.
        window->actRefreshGrid->trigger();
        QCOMPARE(shownIds(), shown);
    }

    void finishActionsFollowTheRow_data()
    {
        // The two finish actions exclude each other and depend on date_finished alone: event 3 has
        // no catalogue row and can be marked finished just as event 1 can.
        QTest::addColumn<qint64>("event");
        QTest::addColumn<bool>("markFinished");
        QTest::addColumn<bool>("clearFinished");
        QTest::newRow("open") << qint64(1) << true << false;
        QTest::newRow("finished") << qint64(2) << false << true;
        QTest::newRow("open, no catalogue row") << qint64(3) << true << false;
    }
    void finishActionsFollowTheRow()
    {
        QFETCH(qint64, event);
        QFETCH(bool, markFinished);
        QFETCH(bool, clearFinished);
        openWindow();
        goTo(event);
        QCOMPARE(window->actMarkFinished->isEnabled(), markFinished);
        QCOMPARE(window->actMarkUnfinished->isEnabled(), clearFinished);
        // Editing and deleting do not depend on the finish date, so both are expected for all
        // three events.
        QVERIFY(window->actEditEvent->isEnabled());
        QVERIFY(window->actDeleteEvent->isEnabled());
    }

    void emptyListLeavesOnlyTheAdds()
    {
        // Replaces the module made by init(), whose answer holds three events. No window exists
        // yet, so nothing still points to the old one. openWindow() cannot be used here, since it
        // insists on three records.
        dm = std::make_unique<OfflineDm>();
        dm->DataAccessEnabled = true;
        dm->connection.answer(QStringLiteral("pl_inventory_event IE"), kEventColumns, {});
        window = std::make_unique<TfrmEditEvents>(nullptr, dm.get());
        window->Id = 5;
        window->show();
        for (QAction *action : {window->actEditEvent, window->actDeleteEvent, window->actMarkFinished, window->actMarkUnfinished})
            QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
        // Adding needs only the vehicle, not a current row, so these stay enabled on an empty
        // list.
        for (QAction *action : {window->actAddEvent, window->actAddVendorEvents, window->actAddBuyerEvents})
            QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
    }

    // The chosen day is bound with the event's id; a cancelled prompt sends nothing.
    void markFinished()
    {
        openWindow();
        goTo(1);
        ScriptedInteraction user;
        // An invalid QVariant plays the cancelled prompt. The answer is used up by one prompt, so
        // the second half of the test can give a date under the same title.
        user.answerOnce(QStringLiteral("Select Date Finished ..."), QVariant());
        window->actMarkFinished->trigger();
        QCOMPARE(user.asked, QStringList{QStringLiteral("date [Select Date Finished ...]")});
        QCOMPARE(statements(dm->connection, QStringLiteral("update")), 0);

        user.answerOnce(QStringLiteral("Select Date Finished ..."), QDate(2026, 12, 1));
        window->actMarkFinished->trigger();
        QCOMPARE(statements(dm->connection, QStringLiteral("update")), 1);
        // The update has to be the last statement executed, since the list is read again through
        // queries, which are recorded elsewhere.
        const ScriptedConnection::Call &update = dm->connection.executed.last();
        QVERIFY2(update.sql.contains(QLatin1String("date_finished=:d where id=:id")), qPrintable(update.sql));
        // The prompt gives a plain date; it is bound as midnight of that day, here 1 December 2026
        // 00:00.
        QCOMPARE(update.params.value("d").toDateTime(), QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
        QCOMPARE(update.params.value("id").toLongLong(), qint64(1));
    }

    // Asked first; No sends nothing, Yes sends the statement for the current event; a refusal
    // is shown with the database's words and the list is read again either way.
    void confirmedStatements_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<qint64>("event");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("statement");
        // Event 3 shows that an event without a catalogue row can still be deleted. The clear case
        // below needs event 2, the one finished event, because its action is disabled on the
        // others.
        QTest::newRow("delete") << QStringLiteral("actDeleteEvent") << qint64(3)
                                << QStringLiteral(" Do you really want to delete this event?")
                                << QStringLiteral("delete from pl_inventory_event where id=:id");
        QTest::newRow("clear finished") << QStringLiteral("actMarkUnfinished") << qint64(2)
                                        << QStringLiteral(" Do you really want to clear finished date of this event?")
                                        << QStringLiteral("update pl_inventory_event set date_finished=null where id=:id");
    }
    void confirmedStatements()
    {
        QFETCH(QString, action);
        QFETCH(qint64, event);
        QFETCH(QString, question);
        QFETCH(QString, statement);
        openWindow();
        goTo(event);
        auto *act = window->findChild<QAction *>(action);
        QVERIFY(act && act->isEnabled());
        ModalWatcher watcher(QMessageBox::No);
        act->trigger();
        QCOMPARE(watcher.texts, QStringList{question});
        // Nothing at all may be executed after No, not merely no statement of the expected kind.
        QCOMPARE(dm->connection.executed.size(), 0);

        watcher.setAnswer(QMessageBox::Yes);
        act->trigger();
        QCOMPARE(dm->connection.executed.size(), 1);
        QCOMPARE(dm->connection.executed.last().sql, statement);
        QCOMPARE(dm->connection.executed.last().params.value("id").toLongLong(), event);

        // From here the server refuses this very statement. The scripted list still returns the
        // same three events after the "delete", so the action can be triggered once more on the
        // same event.
        dm->connection.failOn = statement;
        const int reads = int(dm->connection.opened.size());
        act->trigger();
        // Four texts in all: the question answered No, the question answered Yes, the question
        // before the refused try, and the refusal itself.
        QCOMPARE(watcher.texts.size(), 4);
        QCOMPARE(watcher.texts.last(), dm->connection.failMessage);
        // Shows the list was read again after the refusal: the number of opened queries has grown.
        QVERIFY(dm->connection.opened.size() > reads);
    }

    void defaultEvents_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("question");
        QTest::newRow("vendor") << QStringLiteral("actAddVendorEvents") << QStringLiteral("PKG_PL_EVENTS.CREATE_VENDOR_EVENTS")
                                << QStringLiteral(" Do you really want to Add Default Vendor Events For this Car?");
        QTest::newRow("buyer") << QStringLiteral("actAddBuyerEvents") << QStringLiteral("PKG_PL_EVENTS.CREATE_BUYER_EVENTS")
                               << QStringLiteral(" Do you really want to Add Default Buyer Events For this Car?");
    }
    void defaultEvents()
    {
        QFETCH(QString, action);
        QFETCH(QString, procedure);
        QFETCH(QString, question);
        openWindow();
        auto *act = window->findChild<QAction *>(action);
        QVERIFY(act);
        ModalWatcher watcher(QMessageBox::No);
        act->trigger();
        QCOMPARE(watcher.texts, QStringList{question});
        // Procedure calls are recorded in called, apart from the statements in executed, so this
        // is the list to check here.
        QVERIFY(dm->connection.called.isEmpty());

        watcher.setAnswer(QMessageBox::Yes);
        act->trigger();
        QCOMPARE(dm->connection.called.size(), 1);
        QCOMPARE(dm->connection.called.last().sql, procedure);
        // 5 is the Id given to the window. The call is about the vehicle, so no event has to be
        // current beforehand.
        QCOMPARE(dm->connection.called.last().params.value("IINVENTORY_ID").toLongLong(), qint64(5));
        // Two questions and nothing more: a call that succeeds shows no message.
        QCOMPARE(watcher.texts.size(), 2);

        const QString refusal = QStringLiteral("ERROR: This vehicle has no buyer");
        dm->connection.procErrors.insert(procedure, refusal);
        act->trigger();
        // The two questions so far, the third question and the refusal make four.
        QCOMPARE(watcher.texts.size(), 4);
        QVERIFY2(watcher.texts.last().contains(refusal), qPrintable(watcher.texts.last()));
    }

    // OK with neither an event nor a request date names both; a picked event shows its code
    // and group.
    void editorValidation()
    {
        // The event catalogue: the id is what the combo box keeps as item data, svalue is the code
        // and svalue1 the group. Both answers have to be in place before the editor prepares and
        // loads its data.
        dm->connection.answer(QStringLiteral("qx_string S"),
                              {{QStringLiteral("id"), ColumnType::Integer, 0},
                               {QStringLiteral("sdesc"), ColumnType::String, 60},
                               {QStringLiteral("svalue"), ColumnType::String, 20},
                               {QStringLiteral("svalue1"), ColumnType::String, 20},
                               {QStringLiteral("event_caption"), ColumnType::String, 90}},
                              {{qint64(71), QStringLiteral("Keys Copied"), QStringLiteral("KEYS"), QStringLiteral("VENDOR"),
                                QStringLiteral("Keys Copied  (KEYS, VENDOR)")}});
        // The stored event 9 with neither event nor request date, which is what makes both
        // messages appear below.
        dm->connection.answer(QStringLiteral("pl_inventory_event where"),
                              {{QStringLiteral("id"), ColumnType::Integer, 0},
                               {QStringLiteral("inventory_id"), ColumnType::Integer, 0},
                               {QStringLiteral("event_id"), ColumnType::Integer, 0},
                               {QStringLiteral("date_requested"), ColumnType::DateTime, 0},
                               {QStringLiteral("date_finished"), ColumnType::DateTime, 0},
                               {QStringLiteral("amount_manual"), ColumnType::Float, 0},
                               {QStringLiteral("comments"), ColumnType::String, 1024}},
                              {{qint64(9), qint64(5), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}});
        TfrmEditEvent editor(nullptr, dm.get());
        editor.Key = 9;
        editor.PrepareData();
        editor.LoadData();
        QVERIFY(!editor.ValidateData());
        QCOMPARE(editor.ValidationMessages,
                 (QStringList{QStringLiteral(" - EVENT must be selected!"), QStringLiteral(" - DATE REQUESTED must be selected!")}));

        // The user picks the event.
        int item = -1;
        // Looks the item up by its event id, not by position, so a blank or extra entry in the
        // list does no harm. item stays -1 when the event is not offered.
        for (int i = 0; i < editor.cmbEventName->count(); ++i)
            item = editor.cmbEventName->itemData(i).toLongLong() == 71 ? i : item;
        QVERIFY(item >= 0);
        editor.cmbEventName->setCurrentIndex(item);
        // A user's pick emits activated, a change from code does not, so the signal is sent by
        // hand. It is the step that fills event_id, the code and the group.
        Q_EMIT editor.cmbEventName->activated(item);
        QCOMPARE(editor.adsMaster->FieldByName(QStringLiteral("event_id"))->AsInteger(), qint64(71));
        QCOMPARE(editor.edtEventCode->text(), QStringLiteral("KEYS"));
        QCOMPARE(editor.edtEventType->text(), QStringLiteral("VENDOR"));
        // The pick may already have put the dataset into edit mode; Edit() is called only when it
        // has not.
        if (!editor.adsMaster->isEditing())
            editor.adsMaster->Edit();
        editor.adsMaster->FieldByName(QStringLiteral("date_requested"))->SetValue(QDateTime(QDate(2026, 12, 2), QTime(0, 0)));
        QVERIFY2(editor.ValidateData(), qPrintable(editor.ValidationMessages.join(QLatin1Char('|'))));
    }
};

} // namespace tst_inventoryevents

// Supplies main() with a QApplication. The .moc include below is needed because the Q_OBJECT class
// is defined in this .cpp and not in a header.
QTEST_MAIN(tst_inventoryevents::TestInventoryEvents)
#include "tst_inventoryevents.moc"
