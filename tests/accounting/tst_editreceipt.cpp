// The buyer receipt editor as a cashier types into its grid: a typed amount is taken and shown
// as the prefilled ones are, or refused with a message while the cell keeps its figure; OK
// waits for the payments to add up to the amount due and says why while it does.
#include "accounting/editreceipt.h"
#include "scriptedconnection.h"
#include "testdatamodules.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace tst_editreceipt {

namespace {

using Dm = OfflineDataModule<ScriptedConnection>;

constexpr int AmountColumn = 3;

void prepare(Dm &dm)
{
    dm.connection.answer(QStringLiteral("pl_payment_type"),
                         {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("name"), ColumnType::String, 30}},
                         {{qint64(1), QStringLiteral("Cash")}, {qint64(2), QStringLiteral("Check")}});
    dm.connection.answer(QStringLiteral("pl_company"),
                         {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("name"), ColumnType::String, 30}}, {});
}

// Types into the amount cell of the row as a cashier does: the cell's editor, then Enter.
void typeAmount(TfrmEditReceipt &editor, int row, const QString &typed)
{
    QTableWidget *grid = editor.grdPayments;
    const QModelIndex index = grid->model()->index(row, AmountColumn);
    grid->setCurrentIndex(index);
    grid->edit(index);
    auto *line = qobject_cast<QLineEdit *>(grid->indexWidget(index));
    QVERIFY2(line, "the amount cell opens an editor");
    line->selectAll();
    QTest::keyClicks(line, typed);
    QTest::keyClick(line, Qt::Key_Return);
    // The grid takes the typed text once the key is done with (a call it queues).
    QCoreApplication::processEvents();
}

} // namespace

class TestEditReceipt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typedAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("okState"); // empty: OK takes the payments
        QTest::newRow("letters") << "12a" << "1,234.56" << "Amount: \"12a\" is not an amount. It stays 1,234.56." << "";
        QTest::newRow("a fraction of a cent") << "1234.567" << "1,234.56"
                                              << "Amount: \"1234.567\" has more than 2 decimals. It stays 1,234.56." << "";
        QTest::newRow("over the amount due") << "1500" << "1,500.00" << ""
                                             << "The payments are $265.44 more than the Total Due: OK takes them once they add up to it exactly.";
        QTest::newRow("short of it, grouped") << "1,000" << "1,000.00" << ""
                                              << "The payments are $234.56 short of the Total Due: OK takes them once they add up to it exactly.";
        QTest::newRow("exactly, as typed") << "1234.56" << "1,234.56" << "" << "";
    }

    void typedAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        QFETCH(QString, okState);
        Dm dm;
        prepare(dm);
        TfrmEditReceipt editor(nullptr, &dm);
        editor.PaymentKind = 1;
        editor.AmountNeeded = Money::fromCents(123456);
        editor.PrepareData();
        editor.LoadData();
        QCOMPARE(editor.grdPayments->item(0, AmountColumn)->text(), QStringLiteral("1,234.56"));
        QVERIFY(editor.btnOk->isEnabled());

        typeAmount(editor, 0, typed);
        QCOMPARE(editor.grdPayments->item(0, AmountColumn)->text(), shown);
        QCOMPARE(editor.lblMessage->text(), message);
        QCOMPARE(editor.LastMessage, message);
        QCOMPARE(editor.btnOk->isEnabled(), okState.isEmpty());
        QCOMPARE(editor.lblOkState->text(), okState);
        QCOMPARE(editor.btnOk->toolTip(), okState);
        QCOMPARE(editor.TotalPaid(), Money::parse(shown).value());
    }

    // Amounts typed and prefilled show alike in the grid, and a refusal is forgotten once an
    // amount is taken.
    void oneFormatInTheGrid()
    {
        Dm dm;
        prepare(dm);
        TfrmEditReceipt editor(nullptr, &dm);
        editor.PaymentKind = -1; // Cash + Check: two prefilled rows
        editor.AmountNeeded = Money::fromCents(250000);
        editor.PrepareData();
        editor.LoadData();
        QCOMPARE(editor.grdPayments->rowCount(), 2);
        typeAmount(editor, 1, QStringLiteral("x"));
        QVERIFY(!editor.lblMessage->text().isEmpty());
        typeAmount(editor, 1, QStringLiteral("1250.5"));
        QCOMPARE(editor.lblMessage->text(), QString());
        typeAmount(editor, 0, QStringLiteral("$1,249.50"));
        QCOMPARE(editor.grdPayments->item(0, AmountColumn)->text(), QStringLiteral("1,249.50"));
        QCOMPARE(editor.grdPayments->item(1, AmountColumn)->text(), QStringLiteral("1,250.50"));
        QVERIFY(editor.btnOk->isEnabled());
        // The receipt is named for its first payment that gives a name.
        editor.FinishEdit(1);
        QCOMPARE(editor.ReceiptName, QStringLiteral("Cash"));
    }
};

} // namespace tst_editreceipt

QTEST_MAIN(tst_editreceipt::TestEditReceipt)
#include "tst_editreceipt.moc"
