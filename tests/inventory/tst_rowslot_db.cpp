// Row and slot against the schema, as a clerk's session of the pool: the yard walk resolves its
// entries by the pool's own vehicles, writes the ready rows in one server call, marks done only
// the rows the server wrote (each refused row keeps the server's reason) and writes nothing the
// second time; the server's call moves no vehicle of another pool; the row/slot dialog puts
// "SET" in for the user to overwrite.
#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/dbnavigator.h"
#include "frame/datamodule/astaclientdataset.h"
#include "inventory/rowslot.h"
#include "modalwatcher.h"
#include "poolclerk.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace tst_rowslot_db {

namespace {

QVariant cell(TAstaClientDataSet *data, int row, const char *field)
{
    return data->CellValue(row, data->FieldByName(QLatin1String(field))->Index());
}

// Types as the user or a scanner does, into whatever has the focus: "\n" is Enter, "\t" Tab.
void typeIntoFocus(const QString &keys)
{
    for (const QChar key : keys) {
        QWidget *target = QApplication::focusWidget();
        if (key == u'\n')
            QTest::keyClick(target, Qt::Key_Return);
        else if (key == u'\t')
            QTest::keyClick(target, Qt::Key_Tab);
        else
            QTest::keyClick(target, key.toLatin1());
        // An editor hands its text over after the key that closes it.
        QCoreApplication::processEvents();
    }
}

// The walk on the screen, emptied, with the grid taking the keys.
bool showForTyping(TfrmRenumberInventory &walk)
{
    walk.LoadData();
    walk.show();
    walk.activateWindow();
    if (!QTest::qWaitForWindowActive(&walk))
        return false;
    walk.grdInventory->setFocus();
    return true;
}

QStringList walkRows(TAstaClientDataSet *data)
{
    QStringList rows;
    for (int row = 0; row < data->RecordCount(); ++row)
        rows << cell(data, row, "ctrl_num").toString() + u'/' + cell(data, row, "row").toString() + u'/'
                    + cell(data, row, "slot").toString();
    return rows;
}

} // namespace

class TestRowSlotDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;

    QString position(qint64 id)
    {
        return m_db->value(QStringLiteral("SELECT coalesce(lot_row, '') || '/' || coalesce(lot_slot, '') FROM quendrix.pl_inventory "
                                          "WHERE id = %1").arg(id)).toString();
    }
    std::unique_ptr<Dm> clerk(const QString &connection) { return PoolClerk(*m_db, connection, 3); }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        for (const char *sql : {
                 "INSERT INTO pl_pool (id, code, name) VALUES (3, 'P3', 'Pool three'), (4, 'P4', 'Pool four')",
                 "INSERT INTO pl_inventory (id, pool_id, ctrl_num, dpv_paid_date) VALUES (501, 3, 1001, NULL), (502, 3, 1002, NULL), "
                 "(503, 3, 1003, sysdate()), (504, 3, 1001003, NULL), (601, 4, 2001, NULL)"})
            QVERIFY2(m_db->exec(QLatin1String(sql)), qPrintable(m_db->error()));
    }
    void init()
    {
        QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_inventory SET lot_row = NULL, lot_slot = NULL")));
    }

    // Each line answers for itself; another pool's vehicle stays where it is.
    void serverCallWritesLineByLine()
    {
        QSqlDatabase session = m_db->openSession(QStringLiteral("walk_call"), QStringLiteral("zelto_session_user"), 3, false);
        {
            QSqlQuery q(session);
            QVERIFY2(q.exec(QStringLiteral("SELECT stock, done, message FROM pl_renumber_inventory("
                                           "E'1001\\ta\\t1\\n2001\\tB\\t2\\n1002\\tLONG\\t3\\nx1\\tC\\t4\\n')")),
                     qPrintable(q.lastError().text()));
            QStringList answers;
            while (q.next())
                answers << (q.isNull(0) ? QString() : q.value(0).toString()) + QLatin1Char(' ') + q.value(1).toString()
                               + QLatin1Char(' ') + q.value(2).toString();
            QCOMPARE(answers, (QStringList{QStringLiteral("1001 1 "), QStringLiteral("2001 0 Stock #2001 is not a vehicle of this pool."),
                                           QStringLiteral("1002 0 Row and slot take at most 3 characters."),
                                           QStringLiteral(" 0 Bad Stock # \"x1\".")}));
        }
        session.close();
        QSqlDatabase::removeDatabase(QStringLiteral("walk_call"));
        QCOMPARE(position(501), QStringLiteral("A/1"));
        QCOMPARE(position(601), QStringLiteral("/"));
        QCOMPARE(position(502), QStringLiteral("/"));
    }

    // "Update Row/Slot..." runs the walk as an editor with key 0: it opens empty and Close ends it.
    void walkOpensFromTheInventoryList()
    {
        auto dm = clerk(QStringLiteral("walk_open"));
        TfrmRenumberInventory walk(nullptr, dm.get());
        ModalWatcher watcher(QMessageBox::Ok);
        int rows = -1;
        RunWhenShown(watcher, walk, [&] {
            rows = walk.adsTempInventory->RecordCount();
            walk.btnClose->click();
        });
        QCOMPARE(walk.Execute(0, false), int(ModalResult::Ok));
        QCOMPARE(rows, 0);
        QCOMPARE(watcher.texts, QStringList());
    }

    void walkThroughTheWindow()
    {
        {
            auto dm = clerk(QStringLiteral("walk_window"));
            TfrmRenumberInventory walk(nullptr, dm.get());
            walk.LoadData();
            ModalWatcher watcher(QMessageBox::Yes);
            walk.AddEntry(QStringLiteral("1001"), QStringLiteral("a"), QStringLiteral("1"));
            walk.AddEntry(QStringLiteral("300000000502"), QStringLiteral("B"), QStringLiteral("2")); // label of 502: stock 1002
            walk.AddEntry(QStringLiteral("2001"), QStringLiteral("C"), QStringLiteral("3"));         // another pool's
            walk.AddEntry(QStringLiteral("1003"), QStringLiteral("D"), QStringLiteral("4"));         // DPV paid: 1001003
            walk.AddEntry(QStringLiteral("1001"), QStringLiteral("WXYZ"), QStringLiteral("5")); // 1001 again; the server refuses the row
            walk.btnValidate->click();
            const QStringList messages{QStringLiteral("Loop!!! Position will be removed."), QStringLiteral("OK."),
                                       QStringLiteral("Stock #1002001 does not exist."), QStringLiteral("OK."), QStringLiteral("OK.")};
            for (int row = 0; row < messages.size(); ++row)
                QCOMPARE(cell(walk.adsTempInventory, row, "valid_desc").toString(), messages.at(row));
            QCOMPARE(cell(walk.adsTempInventory, 3, "new_ctrl_num").toLongLong(), qint64(1001003));

            walk.btnRenumber->click();
            QCOMPARE(watcher.texts, QStringList{QStringLiteral("Are you sure you want to RENUMBER the Validated Vehicles?")});
            QCOMPARE(cell(walk.adsTempInventory, 1, "done").toInt(), 1);
            QCOMPARE(cell(walk.adsTempInventory, 3, "done").toInt(), 1);
            QCOMPARE(cell(walk.adsTempInventory, 4, "done").toInt(), 0);
            QCOMPARE(cell(walk.adsTempInventory, 4, "done_desc").toString(), QStringLiteral("Row and slot take at most 3 characters."));
            QCOMPARE(position(502), QStringLiteral("B/2"));
            QCOMPARE(position(504), QStringLiteral("D/4"));
            QCOMPARE(position(501), QStringLiteral("/"));
            QCOMPARE(position(601), QStringLiteral("/"));

            // Written rows green, ready ones light green; the result columns of the others silver.
            const auto background = [&walk](int row, const char *field) {
                const int column = walk.adsTempInventory->FieldByName(QLatin1String(field))->Index();
                return walk.grdInventory->model()->index(row, column).data(Qt::BackgroundRole).value<QColor>();
            };
            QCOMPARE(background(1, "ctrl_num"), QColor(189, 255, 149));
            QCOMPARE(background(4, "row"), QColor(227, 255, 221));
            QCOMPARE(background(0, "valid_desc"), QColor(192, 192, 192));
            QCOMPARE(background(0, "ctrl_num"), QColor());

            // The refused row is fixed and written; the done ones are not sent again.
            walk.adsTempInventory->SetRecNo(5);
            walk.adsTempInventory->FieldByName(QStringLiteral("row"))->SetValue(QStringLiteral("E"));
            walk.adsTempInventory->Post();
            QVERIFY(cell(walk.adsTempInventory, 4, "ready_insert").isNull());
            walk.btnValidate->click();
            walk.btnRenumber->click();
            QCOMPARE(position(501), QStringLiteral("E/5"));
            watcher.texts.clear();
            walk.btnRenumber->click();
            QCOMPARE(watcher.texts, (QStringList{QStringLiteral("Are you sure you want to RENUMBER the Validated Vehicles?"),
                                                 QStringLiteral("There are no vehicles to be RENUMBER.")}));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("walk_window"));
    }

    // A scanner ends each code with Enter; a clerk may type Tab or Space instead: either way the
    // codes fill the table column by column, row after row, and validate as typed.
    void typedWalkFillsTheTable_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::newRow("scanner, Enter after each code") << QStringLiteral("1001\nA\n1\n300000000502\nB\n2\n");
        QTest::newRow("typed with Tab") << QStringLiteral("1001\tA\t1\t300000000502\tB\t2\t");
        QTest::newRow("typed with Space") << QStringLiteral("1001 A 1 300000000502 B 2 ");
    }
    void typedWalkFillsTheTable()
    {
        QFETCH(QString, keys);
        {
            auto dm = clerk(QStringLiteral("walk_typed"));
            TfrmRenumberInventory walk(nullptr, dm.get());
            QVERIFY(showForTyping(walk));
            typeIntoFocus(keys);
            ModalWatcher watcher;
            walk.btnValidate->click();
            QCOMPARE(watcher.texts, QStringList());
            QCOMPARE(walkRows(walk.adsTempInventory), (QStringList{QStringLiteral("1001/A/1"), QStringLiteral("300000000502/B/2")}));
            QCOMPARE(cell(walk.adsTempInventory, 0, "valid_desc").toString(), QStringLiteral("OK."));
            QCOMPARE(cell(walk.adsTempInventory, 1, "new_ctrl_num").toLongLong(), qint64(1002));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("walk_typed"));
    }

    // The stock # is a number: "012" is the vehicle of "12" (the earlier entry is dropped) and
    // letters are refused with the field's error. The navigator inserts and deletes rows; a
    // column title copies its column instead of sorting the walk.
    void stockNumbersNavigatorAndColumnCopy()
    {
        {
            auto dm = clerk(QStringLiteral("walk_numbers"));
            TfrmRenumberInventory walk(nullptr, dm.get());
            QVERIFY(showForTyping(walk));
            ModalWatcher watcher(QMessageBox::Yes);
            typeIntoFocus(QStringLiteral("01002\nC\n3\n1002\nD\n4\n12a\n"));
            QCOMPARE(watcher.texts.size(), 1);
            QVERIFY2(watcher.texts.constFirst().contains(QLatin1String("12a")), qPrintable(watcher.texts.constFirst()));
            // Back from the message to the grid, on the same row's Row.
            walk.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&walk));
            walk.grdInventory->setFocus();
            typeIntoFocus(QStringLiteral("E\n5\n"));
            walk.btnValidate->click();
            // The row the last Enter started and nothing was typed into is dropped.
            QCOMPARE(walkRows(walk.adsTempInventory),
                     (QStringList{QStringLiteral("1002/C/3"), QStringLiteral("1002/D/4"), QStringLiteral("/E/5")}));
            QCOMPARE(cell(walk.adsTempInventory, 0, "valid_desc").toString(), QStringLiteral("Loop!!! Position will be removed."));
            QCOMPARE(cell(walk.adsTempInventory, 2, "valid_desc").toString(), QStringLiteral("Bad Stock #."));

            // The wrong row goes with the navigator's Delete; Insert starts a new one.
            QVERIFY(walk.dbNavigator->isVisibleTo(&walk));
            QVERIFY(walk.dbNavigator->nbInsert->isVisible() && walk.dbNavigator->nbDelete->isVisible() && walk.dbNavigator->nbPost->isVisible());
            QVERIFY(!walk.dbNavigator->nbFirst->isVisible());
            walk.adsTempInventory->SetRecNo(3);
            walk.dbNavigator->nbDelete->trigger();
            QCOMPARE(walk.adsTempInventory->RecordCount(), 2);
            walk.dbNavigator->nbInsert->trigger();
            QVERIFY(walk.adsTempInventory->state() == TDataSet::dsInsert);
            walk.dbNavigator->nbPost->trigger();

            watcher.texts.clear();
            QHeaderView *header = walk.grdInventory->horizontalHeader();
            const int rowColumn = walk.grdInventory->ColumnOfField(QStringLiteral("row"));
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(rowColumn) + header->sectionSize(rowColumn) / 2, header->height() / 2));
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("C\r\nD\r\n\r\n"));
            QCOMPARE(watcher.texts, QStringList{QStringLiteral("This \"ROW\" Column Values Are Copied into Clipboard!!!")});
            QVERIFY(walk.grdInventory->SortFields().isEmpty());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("walk_numbers"));
    }

    void setRowSlotPutsSetInForTheUser()
    {
        {
            auto dm = clerk(QStringLiteral("row_slot"));
            ModalWatcher watcher;
            QString shown;
            watcher.onDialog = [&shown](QWidget *dialog) {
                auto *editor = qobject_cast<TfrmSetRowSlot *>(dialog);
                if (!editor)
                    return;
                shown = editor->edtRow->text();
                editor->edtRow->setText(QStringLiteral("F"));
                editor->edtRow->DataLink().Write(QStringLiteral("F"));
                editor->edtSlot->DataLink().Write(QStringLiteral("6"));
                editor->btnOk->click();
            };
            QCOMPARE(TfrmSetRowSlot::SetRowSlot(*dm, 502, QStringLiteral("SET"), QString()), int(ModalResult::Ok));
            QCOMPARE(shown, QStringLiteral("SET"));
            QCOMPARE(position(502), QStringLiteral("F/6"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("row_slot"));
    }
};

} // namespace tst_rowslot_db

QTEST_MAIN(tst_rowslot_db::TestRowSlotDb)
#include "tst_rowslot_db.moc"
