// The comment editors over a scripted server: typing into or deleting a comment that is not the
// user's own, or not from today, is refused with its message and sends nothing; marking is open;
// a write the server refuses is shown and the change kept; the comment manager opens the page of
// the most central party it was given and reads that party's comments.
#include "inventory/carcomments.h"
#include "inventory/commentmanager.h"
#include "inventory/towcallcomments.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "modalwatcher.h"
#include "scriptedconnection.h"
#include "testdatamodules.h"

#include <QAction>
#include <QMenu>
#include <QTabBar>
#include <QTest>

namespace tst_comments {

namespace {

const QList<ColumnDesc> kCommentColumns = {
    {QStringLiteral("id"), ColumnType::Integer, 0},          {QStringLiteral("assignment_id"), ColumnType::Integer, 0},
    {QStringLiteral("user_id"), ColumnType::Integer, 0},     {QStringLiteral("added_date"), ColumnType::DateTime, 0},
    {QStringLiteral("username"), ColumnType::String, 50},    {QStringLiteral("cmts"), ColumnType::String, 2048},
    {QStringLiteral("private"), ColumnType::Integer, 0},     {QStringLiteral("old_comment"), ColumnType::Integer, 0},
    {QStringLiteral("parent_comment"), ColumnType::Integer, 0}};

// Rows: 1 the user's own from today, 2 the user's own from three days ago, 3 another user's
// from today. The session's user is 12.
QList<QVariantList> commentRows()
{
    const QDateTime now = QDateTime::currentDateTime();
    return {{qint64(1), qint64(5), qint64(12), now, QStringLiteral("jsmith"), QStringLiteral("Keys in the office"), qint64(0), qint64(0), qint64(0)},
            {qint64(2), qint64(5), qint64(12), now.addDays(-3), QStringLiteral("jsmith"), QStringLiteral("Title asked for"), qint64(0), qint64(3), qint64(0)},
            {qint64(3), qint64(5), qint64(40), now, QStringLiteral("mdelgado"), QStringLiteral("Buyer called"), qint64(1), qint64(0), qint64(1)}};
}

int statements(const ScriptedConnection &server, const char *verb)
{
    int count = 0;
    for (const auto &call : server.executed)
        count += call.sql.trimmed().startsWith(QLatin1String(verb), Qt::CaseInsensitive) ? 1 : 0;
    return count;
}

void type(QWidget *widget, const QString &text)
{
    QTest::keyClicks(widget, text);
}

} // namespace

class TestComments : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<OfflineDm> dm;
    std::unique_ptr<TfrmEditCarComments> editor;

    void openEditor()
    {
        editor = std::make_unique<TfrmEditCarComments>(nullptr, dm.get());
        editor->Id = 5;
        editor->show();
        QVERIFY(editor->adsMaster->Active());
        QCOMPARE(editor->adsMaster->RecordCount(), 3);
    }

private Q_SLOTS:
    void init()
    {
        dm = std::make_unique<OfflineDm>();
        dm->DataAccessEnabled = true;
        dm->connection.answer(QStringLiteral("draw_key("), {{QStringLiteral("nextid"), ColumnType::Integer, 0}}, {{qint64(500)}});
        dm->connection.answer(QStringLiteral("pl_inventory_comment"), kCommentColumns, commentRows());
        dm->connection.answer(QStringLiteral("QX_String"),
                              {{QStringLiteral("sDesc"), ColumnType::String, 0},
                               {QStringLiteral("sValue"), ColumnType::String, 0},
                               {QStringLiteral("sValue1"), ColumnType::String, 0}},
                              {{QStringLiteral("Keys"), QStringLiteral("Keys are in the office."), QString()}});
    }
    void cleanup()
    {
        editor.reset();
        dm.reset();
    }

    // Typing into a comment that may not change is refused at the first key; the memo keeps
    // the stored text and nothing is sent.
    void typingRefused_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("message");
        QTest::newRow("own, three days old") << 2 << QStringLiteral("You Can Not Change Old Comments...");
        QTest::newRow("another user's") << 3 << QStringLiteral("You Can Not Change Anyone Else's Comments...");
    }
    void typingRefused()
    {
        QFETCH(int, row);
        QFETCH(QString, message);
        openEditor();
        ModalWatcher watcher;
        editor->adsMaster->SetRecNo(row);
        const QString stored = editor->DBMemo1->toPlainText();
        type(editor->DBMemo1, QStringLiteral("x"));
        QCOMPARE(watcher.texts, QStringList{message});
        QCOMPARE(editor->DBMemo1->toPlainText(), stored);
        QVERIFY(!editor->adsMaster->isEditing());
        QVERIFY(editor->EditNotTyped);
        QCOMPARE(statements(dm->connection, "UPDATE"), 0);
    }

    // The user's own comment of today is changed and written.
    void ownCommentOfTodayChanges()
    {
        openEditor();
        ModalWatcher watcher;
        editor->adsMaster->SetRecNo(1);
        type(editor->DBMemo1, QStringLiteral("!"));
        editor->DBMemo1->DataLink().Write(editor->DBMemo1->toPlainText());
        QVERIFY(editor->PostRow());
        QCOMPARE(watcher.texts, QStringList());
        QCOMPARE(statements(dm->connection, "UPDATE"), 1);
    }

    // Deletes: old and other users' comments are refused unless the user is an administrator.
    void deletes_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("message");
        QTest::newRow("own old") << 2 << false << QStringLiteral("You Can Not Delete Old Comments...");
        QTest::newRow("other") << 3 << false << QStringLiteral("You Can Not Delete Anyone Else's Comments...");
        QTest::newRow("own today") << 1 << false << QString();
        QTest::newRow("admin, other") << 3 << true << QString();
        QTest::newRow("admin, own old") << 2 << true << QString();
    }
    void deletes()
    {
        QFETCH(int, row);
        QFETCH(bool, admin);
        QFETCH(QString, message);
        TSession session = dm->Session;
        session.IsAdmin = admin;
        dm->SetSession(session);
        openEditor();
        ModalWatcher watcher(QMessageBox::Yes);
        editor->adsMaster->SetRecNo(row);
        QCOMPARE(editor->DeleteRow(), message.isEmpty());
        QCOMPARE(statements(dm->connection, "DELETE"), message.isEmpty() ? 1 : 0);
        if (!message.isEmpty())
            QCOMPARE(watcher.texts, QStringList{message});
    }

    // An administrator may not change another user's comment either.
    void adminCannotEditOthers()
    {
        TSession session = dm->Session;
        session.IsAdmin = true;
        dm->SetSession(session);
        openEditor();
        ModalWatcher watcher;
        editor->adsMaster->SetRecNo(3);
        type(editor->DBMemo1, QStringLiteral("x"));
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("You Can Not Change Anyone Else's Comments...")});
    }

    // "[x]" and "[ ]" need no authorship: another user's private comment is made public by a
    // bound statement; the actions follow the row's flag.
    void markingIsOpen()
    {
        openEditor();
        ModalWatcher watcher;
        editor->adsMaster->SetRecNo(3);
        // The flag shows as a ticked box, not as a 1.
        const QModelIndex flag = editor->Grid->model()->index(2, editor->Grid->ColumnOfField(QStringLiteral("private")));
        QCOMPARE(flag.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(flag.data(Qt::DisplayRole).toString().isEmpty());
        // So does the mark of a comment of the linked vehicle.
        const int parent = editor->Grid->ColumnOfField(QStringLiteral("parent_comment"));
        QCOMPARE(editor->Grid->model()->index(2, parent).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(editor->Grid->model()->index(0, parent).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(!editor->actMarkPrivate->isEnabled());
        QVERIFY(editor->actUnmarkPrivate->isEnabled());
        editor->actUnmarkPrivate->trigger();
        QCOMPARE(watcher.texts, QStringList());
        QCOMPARE(statements(dm->connection, "update pl_inventory_comment set private"), 1);
        const ParamList &params = dm->connection.executed.last().params;
        QCOMPARE(params.value("private").toInt(), 0);
        QCOMPARE(params.value("id").toLongLong(), qint64(3));
        // The list is read again afterwards, on the same row.
        QCOMPARE(editor->adsMaster->FieldByName(QStringLiteral("id"))->AsInteger(), qint64(3));
    }

    // A write the server refuses is shown, and the row stays in edit with the user's text.
    void refusedWriteIsShown()
    {
        openEditor();
        ModalWatcher watcher;
        editor->adsMaster->SetRecNo(1);
        dm->connection.failOn = QStringLiteral("UPDATE");
        dm->connection.failMessage = QStringLiteral("ERROR: You Can Not Change Old Comments...");
        editor->adsMaster->FieldByName(QStringLiteral("cmts"))->SetValue(QStringLiteral("changed"));
        QVERIFY(!editor->PostRow());
        QCOMPARE(watcher.texts.size(), 1);
        QVERIFY(watcher.texts.first().contains(QLatin1String("You Can Not Change Old Comments...")));
        QVERIFY(editor->adsMaster->isEditing());
        QCOMPARE(editor->adsMaster->FieldByName(QStringLiteral("cmts"))->AsString(), QStringLiteral("changed"));
    }

    // A new tow-call comment shows the server's clock as its time, not the workstation's.
    void newCommentShowsTheServersTime()
    {
        const QDateTime server(QDate(2031, 5, 6), QTime(7, 8, 9));
        dm->connection.answer(QStringLiteral("pl_tow_call_comment"), kCommentColumns, commentRows());
        dm->connection.answer(QStringLiteral("as the_now"), {{QStringLiteral("the_now"), ColumnType::DateTime, 0}}, {{server}});
        TfrmEditTowCallComments window(nullptr, dm.get());
        window.Id = 5;
        window.show();
        QVERIFY(window.adsMaster->Active());
        window.nbInsert->trigger();
        QVERIFY(window.adsMaster->state() == TDataSet::dsInsert);
        QCOMPARE(window.adsMaster->FieldByName(QStringLiteral("added_date"))->AsDateTime(), server);
    }

    // A canned comment starts a new comment of the user for the vehicle with its text.
    void cannedComment()
    {
        openEditor();
        const QList<QAction *> items = editor->mnuCannedComments->actions();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first()->text(), QStringLiteral("Keys"));
        items.first()->trigger();
        QVERIFY(editor->adsMaster->state() == TDataSet::dsInsert);
        QCOMPARE(editor->adsMaster->FieldByName(QStringLiteral("cmts"))->AsString(), QStringLiteral("Keys are in the office."));
        QCOMPARE(editor->adsMaster->FieldByName(QStringLiteral("assignment_id"))->AsInteger(), qint64(5));
        QCOMPARE(editor->adsMaster->FieldByName(QStringLiteral("user_id"))->AsInteger(), qint64(12));
        // A new comment is the user's own: typing into it is never refused.
        ModalWatcher watcher;
        type(editor->DBMemo1, QStringLiteral("x"));
        QCOMPARE(watcher.texts, QStringList());
    }

    // Given a vehicle, a representative, an office and a buyer, the manager shows their pages
    // (and the vehicle's DPV partner's), opens on the vehicle and reads each party's own table.
    void managerPages()
    {
        dm->connection.answer(QStringLiteral("PL_INVENTORY"),
                              {{QStringLiteral("dpv_original_id"), ColumnType::Integer, 0},
                               {QStringLiteral("dpv_new_id"), ColumnType::Integer, 0},
                               {QStringLiteral("dovrel_inventory_id"), ColumnType::Integer, 0}},
                              {{qint64(0), qint64(77), qint64(0)}});
        QList<ColumnDesc> orgboxColumns = kCommentColumns;
        orgboxColumns[1].name = QStringLiteral("orgbox_id");
        dm->connection.answer(QStringLiteral("pl_orgbox_comment"), orgboxColumns, {});
        TfrmCommentManager manager(nullptr, dm.get());
        manager.VehicleId = 5;
        manager.RepresentativeId = 8;
        manager.OfficeId = 7;
        manager.BuyerCompanyId = 9;
        manager.show();
        QCOMPARE(manager.DpvVehicleId, qint64(77));
        QList<bool> visible;
        for (int page = 0; page < TfrmCommentManager::PageCount; ++page)
            visible << manager.PageControl1->isTabVisible(page);
        QCOMPARE(visible, (QList<bool>{true, false, true, true, true, false, true, false}));
        QCOMPARE(manager.PageControl1->currentIndex(), int(TfrmCommentManager::pgVehicle));
        QCOMPARE(manager.PageControl1->toolTip(), QStringLiteral("Vehicle ID: 5"));
        QVERIFY(manager.adsMaster->SQL().contains(QLatin1String("from pl_inventory_comment C where C.assignment_id = :id")));
        QCOMPARE(manager.adsMaster->RecordCount(), 3);

        manager.PageControl1->setCurrentIndex(TfrmCommentManager::pgOffice);
        QCOMPARE(manager.PageControl1->toolTip(), QStringLiteral("Office ID: 7"));
        // The office's canned comments, by caption.
        QString canned;
        for (const ScriptedConnection::Call &call : dm->connection.opened)
            if (call.sql.contains(QLatin1String("QX_String")))
                canned = call.sql;
        QVERIFY2(canned.contains(QLatin1String("StringType=19 and skey='")) && canned.endsWith(QLatin1String("Order by sDesc")),
                 qPrintable(canned));
        QVERIFY(manager.adsMaster->SQL().contains(QLatin1String("from pl_orgbox_comment C where C.orgbox_id = :id")));
        QCOMPARE(manager.adsMaster->ParamByName(QStringLiteral("id"))->AsInteger(), qint64(7));
        QCOMPARE(manager.adsMaster->UpdateTableName, QStringLiteral("pl_orgbox_comment"));
        // A new comment on the page belongs to the office.
        QVERIFY(manager.InsertRow());
        QCOMPARE(manager.adsMaster->FieldByName(QStringLiteral("orgbox_id"))->AsInteger(), qint64(7));
        manager.adsMaster->Cancel();

        manager.done(0);
        QCOMPARE(manager.VehicleId, qint64(0));
        QCOMPARE(manager.OfficeId, qint64(0));
    }

    // Closing with a typed change asks to save it; a refused save keeps the window open.
    void closeAsksToSave()
    {
        openEditor();
        editor->adsMaster->SetRecNo(1);
        editor->adsMaster->FieldByName(QStringLiteral("cmts"))->SetValue(QStringLiteral("changed"));
        dm->connection.failOn = QStringLiteral("UPDATE");
        ModalWatcher watcher(QMessageBox::Yes);
        editor->reject();
        QVERIFY(editor->isVisible());
        QVERIFY(watcher.texts.contains(
            QStringLiteral("You have inserted/changed Comments. Do you want to save your changes before exit?")));
        watcher.setAnswer(QMessageBox::No);
        editor->reject();
        QVERIFY(!editor->isVisible());
        QVERIFY(!editor->adsMaster->isEditing());
    }
};

} // namespace tst_comments

QTEST_MAIN(tst_comments::TestComments)
#include "tst_comments.moc"
