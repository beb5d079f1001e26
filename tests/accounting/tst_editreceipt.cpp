// The buyer receipt editor as a cashier types into its grid: a typed amount is taken and shown
// as the prefilled ones are, or refused with a message while the cell keeps its figure; OK
// waits for the payments to add up to the amount due and says why while it does.
#include "accounting/editreceipt.h"
#include "scriptedinteraction.h"
#include "scriptedconnection.h"
#include "testdatamodules.h"

#include <QComboBox>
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
                         {{qint64(1), QStringLiteral("Cash")}, {qint64(2), QStringLiteral("Check")},
                          {qint64(6), QStringLiteral("On Account")}, {qint64(10), QStringLiteral("Floor Plan")}});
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

constexpr int TypeColumn = 1;
constexpr int NumberColumn = 2;
constexpr int DescriptionColumn = 4;

// Types into a text cell of the row (its editor, the old text replaced, then Enter).
void typeCell(TfrmEditReceipt &editor, int row, int column, const QString &typed)
{
    QTableWidget *grid = editor.grdPayments;
    const QModelIndex index = grid->model()->index(row, column);
    grid->setCurrentIndex(index);
    grid->edit(index);
    auto *line = qobject_cast<QLineEdit *>(grid->indexWidget(index));
    QVERIFY2(line, "the cell opens an editor");
    line->selectAll();
    QTest::keyClicks(line, typed);
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Chooses the type of the row from its drop-down by its name (the empty entry for none).
void chooseType(TfrmEditReceipt &editor, int row, const QString &name)
{
    auto *box = qobject_cast<QComboBox *>(editor.grdPayments->cellWidget(row, TypeColumn));
    QVERIFY(box);
    const int entry = box->findText(name);
    QVERIFY2(entry >= 0, qPrintable(name));
    box->setCurrentIndex(entry);
}

// Clicks the number cell of the row as a cashier moves to it.
void clickRow(TfrmEditReceipt &editor, int row)
{
    QTableWidget *grid = editor.grdPayments;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, NumberColumn)).center());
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

    // A row changed by the cashier is checked when it is left: a click on another row, "&Insert"
    // or "&Copy". A refused row says why and stays current; a good one lets the cashier on.
    void rowChecksWhenLeft_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("leave");
        QTest::addColumn<QString>("message");
        const QString tooLong = QStringLiteral("Check # field must be 10 chars or less!");
        QTest::newRow("a number of 11, another row") << "number 12345678901" << "click" << tooLong;
        QTest::newRow("a number of 11, a new row") << "number 12345678901" << "insert" << tooLong;
        QTest::newRow("a number of 11, a copy") << "number 12345678901" << "copy" << tooLong;
        QTest::newRow("no type") << "type " << "click" << "You have to specify ANY Payment Type!";
        QTest::newRow("On Account beyond the credit") << "type On Account" << "click"
                                                      << "You are exceeding Buyer Company Credit Limit more than $400.00!";
        QTest::newRow("a good number") << "number 1234567890" << "click" << "";
        QTest::newRow("On Account within the credit, a new row") << "type On Account" << "insert" << "";
    }
    void rowChecksWhenLeft()
    {
        QFETCH(QString, change);
        QFETCH(QString, leave);
        QFETCH(QString, message);
        Dm dm;
        prepare(dm);
        ScriptedInteraction user;
        TfrmEditReceipt editor(nullptr, &dm);
        editor.PaymentKind = -1; // Cash 500.00 and Check 500.00
        editor.AmountNeeded = Money::fromWhole(1000);
        editor.CreditLimit = Money::fromWhole(message.contains(u'$') ? 100 : 1000);
        editor.PrepareData();
        editor.LoadData();
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        const QString value = change.section(u' ', 1);
        if (change.startsWith(QLatin1String("number")))
            typeCell(editor, 0, NumberColumn, value);
        else
            chooseType(editor, 0, value);
        const int rows = editor.grdPayments->rowCount();
        if (leave == u"click")
            clickRow(editor, 1);
        else
            QTest::mouseClick(leave == u"insert" ? editor.btnInsert : editor.btnCopy, Qt::LeftButton);
        QCOMPARE(user.told(), message.isEmpty() ? QStringList() : QStringList{message});
        if (message.isEmpty()) {
            QCOMPARE(editor.grdPayments->rowCount(), rows + (leave == u"click" ? 0 : 1));
            QVERIFY(editor.grdPayments->currentRow() > 0);
        } else {
            QCOMPARE(editor.grdPayments->rowCount(), rows);
            QCOMPARE(editor.grdPayments->currentRow(), 0);
        }
        editor.hide();
    }

    // Choosing another type than Floor Plan clears the row's description and floor plan company;
    // the Floor Plan column comes and goes with the type, the window widening by 245 (moving left
    // by 122) when it is narrower than 800 and narrowing back when it is wider.
    void typeChangeAndFloorPlanColumn()
    {
        Dm dm;
        prepare(dm);
        ScriptedInteraction user;
        TfrmEditReceipt editor(nullptr, &dm);
        editor.PaymentKind = 2;
        editor.AmountNeeded = Money::fromWhole(250);
        editor.resize(900, 420);
        editor.move(300, 100);
        editor.PrepareData();
        editor.LoadData();
        QTableWidget *grid = editor.grdPayments;
        QVERIFY(grid->isColumnHidden(5));
        QCOMPARE(editor.width(), 655);
        QCOMPARE(editor.x(), 422);
        typeCell(editor, 0, DescriptionColumn, QStringLiteral("Lot 7 deposit"));
        chooseType(editor, 0, QStringLiteral("Cash"));
        QCOMPARE(grid->item(0, DescriptionColumn)->text(), QString());
        chooseType(editor, 0, QStringLiteral("Floor Plan"));
        QVERIFY(!grid->isColumnHidden(5));
        QCOMPARE(editor.width(), 900);
        QCOMPARE(editor.x(), 300);
        // Shown already and wide enough: another Floor Plan row changes nothing.
        chooseType(editor, 0, QStringLiteral("Floor Plan"));
        QCOMPARE(editor.width(), 900);
        QCOMPARE(user.told(), QStringList());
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
