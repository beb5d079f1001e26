// The form helpers: named controls, labelled rows whose data-aware controls follow their field,
// and a button row with the closing buttons on the right.
#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "scriptedconnection.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace tst_formbuilder {

// Builds small forms with the helpers and checks the resulting widgets through the layout that
// holds them. One test binds controls to a data set and follows them from record to record; the
// other lays out a button row and compares pixel positions. The expected values depend on order:
// rows are numbered as they are added, and button positions are read after the form is shown.
class TestFormBuilder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fieldRowsFollowTheirFields()
    {
        ScriptedConnection connection;
        connection.columns = {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("name"), ColumnType::String, 40},
                              {QStringLiteral("notes"), ColumnType::String, 0}};
        // The second record has a null note, which shows that the memo is emptied on a move and
        // does not keep "calls back".
        connection.rows = {{qint64(1), QStringLiteral("Acme Salvage"), QStringLiteral("calls back")},
                           {qint64(2), QStringLiteral("Best Autos"), QVariant()}};
        // Declared before the form, so the form and its bound controls are destroyed first, while
        // their data set still exists.
        TAstaClientDataSet dataSet(nullptr, &connection);
        dataSet.SetSQL(QStringLiteral("select * from pl_company"));
        QWidget form;
        auto *rows = new TFormRows(&form);
        form.setLayout(rows);
        auto *name = rows->AddField<TDBEdit>(QStringLiteral("&Name"), "edtName", &dataSet, QStringLiteral("name"));
        auto *notes = rows->AddField<TDBMemo>(QStringLiteral("Notes"), "memNotes", &dataSet, QStringLiteral("notes"));
        // Opened after the controls are bound, so they must pick up the first record from the
        // opening itself.
        dataSet.Open();
        QCOMPARE(name->objectName(), QStringLiteral("edtName"));
        QCOMPARE(name->parent(), &form);
        QCOMPARE(name->text(), QStringLiteral("Acme Salvage"));
        QCOMPARE(notes->toPlainText(), QStringLiteral("calls back"));
        // The caption sits left of its control in the same row, and its accelerator reaches it.
        auto *label = qobject_cast<QLabel *>(rows->itemAtPosition(1, 0)->widget());
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Notes"));
        QCOMPARE(label->buddy(), notes);
        QCOMPARE(rows->itemAtPosition(0, 1)->widget(), name);
        dataSet.Next();
        QCOMPARE(name->text(), QStringLiteral("Best Autos"));
        QCOMPARE(notes->toPlainText(), QString());
        // A row without a caption has only its control.
        auto *box = rows->Add(QString(), Named("chkActive", new QCheckBox(QStringLiteral("Active"), &form)));
        // The two fields took rows 0 and 1, so the check box lands in row 2, still in the control
        // column.
        QCOMPARE(rows->itemAtPosition(2, 1)->widget(), box);
        QVERIFY(!rows->itemAtPosition(2, 0));
    }

    void buttonRowKeepsClosingButtonsRight()
    {
        QWidget form;
        QPushButton *ok = NamedButton(&form, "btnOk", QStringLiteral("OK"));
        QPushButton *cancel = NamedButton(&form, "btnCancel", QStringLiteral("Cancel"), QStringLiteral("Leave unchanged"));
        QToolButton *test = NamedToolButton(&form, "btnTest", QStringLiteral("Test it!"));
        QHBoxLayout *row = ButtonRow({test}, {ok, cancel});
        form.setLayout(row);
        // Far wider than three buttons need, so the spare room must appear as a gap between the
        // left and right groups.
        form.resize(600, 40);
        form.show();
        QCOMPARE(cancel->toolTip(), QStringLiteral("Leave unchanged"));
        QCOMPARE(test->text(), QStringLiteral("Test it!"));
        QVERIFY(test->geometry().right() < 100);
        QVERIFY(ok->geometry().left() > 300);
        QVERIFY(ok->geometry().right() < cancel->geometry().left());
        // QRect::right() is left + width - 1, so the last pixel column of the 600 wide form is
        // 599. With a right margin of 9, for example, Cancel would have to end at 590.
        QCOMPARE(cancel->geometry().right(), form.width() - 1 - row->contentsMargins().right());
    }
};

} // namespace tst_formbuilder

QTEST_MAIN(tst_formbuilder::TestFormBuilder)
#include "tst_formbuilder.moc"
