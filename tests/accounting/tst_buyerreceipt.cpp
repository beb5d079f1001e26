// The rules a buyer receipt follows before the desk posts it: the rows a payment kind
// prefills, the receipt's name, the row and OK checks in their order, and the credit left for
// On Account payments.
#include "accounting/receiptrules.h"

#include <QTest>

namespace tst_buyerreceipt {

using namespace BuyerReceiptRules;

namespace {

// Amounts are given as text so that cents such as 50.01 reach the rules as exact decimals, without
// passing through a binary floating-point literal.
Money money(const char *text)
{
    return Money::fromDecimalText(QString::fromLatin1(text)).value();
}

// A payment row of the type for the amount, with the fields a check names.
Payment pay(int typeId, const char *amount, const QString &number = {}, const QString &description = {},
            qint64 floorPlanCompanyId = 0)
{
    Payment payment;
    payment.typeId = typeId;
    payment.amount = money(amount);
    payment.number = number;
    payment.description = description;
    payment.floorPlanCompanyId = floorPlanCompanyId;
    return payment;
}

// Flattens the list to "type:amount" pairs joined by spaces, so one comparison checks the number
// of rows, their order, types and amounts. An empty list gives an empty string, which is how the
// data rows state that nothing is prefilled.
QString rows(const QList<Payment> &payments)
{
    QStringList texts;
    for (const Payment &p : payments)
        texts << QStringLiteral("%1:%2").arg(p.typeId).arg(p.amount.toDecimalText());
    return texts.join(QLatin1Char(' '));
}

} // namespace

// Qt Test runs each private slot as a test and pairs a slot with the one of the same name ending
// in _data, calling it once per data row. Renaming one of a pair without the other breaks that
// link. The class has no fields, so no test depends on another.
class TestBuyerReceipt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Cash takes half the amount rounded half-even to a whole unit, the second type the rest.
    void prefill_data()
    {
        // Column names and types must match the QFETCH lines in prefill(). The payment kinds are
        // cast to int to fit this column.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("needed");
        QTest::addColumn<QString>("rows");
        // Half is 50.005, which rounds to 50; the odd cent stays with the check, so the two rows
        // still add up to 100.01.
        QTest::newRow("cash + check, odd cent") << int(CashAndCheck) << "100.01" << "1:50.00 2:50.01";
        QTest::newRow("cash + check, half to even down") << int(CashAndCheck) << "101.00" << "1:50.00 2:51.00";
        // Half is 51.5 and the even neighbour is 52, so cash can be larger than the second row.
        // With 101.00 the half is 50.5 and goes down to 50.
        QTest::newRow("cash + check, half to even up") << int(CashAndCheck) << "103.00" << "1:52.00 2:51.00";
        QTest::newRow("cash + check, cents") << int(CashAndCheck) << "1250.50" << "1:625.00 2:625.50";
        QTest::newRow("cash + cashiers check") << int(CashAndCashiersCheck) << "99.99" << "1:50.00 4:49.99";
        QTest::newRow("one type") << int(FloorPlan) << "1234.56" << "10:1234.56";
        // A zero amount still yields its row, unlike the two kinds below, which yield none.
        QTest::newRow("zero needed") << int(Cash) << "0" << "1:0.00";
        QTest::newRow("complex") << int(Complex) << "500" << "";
        QTest::newRow("network is never prefilled") << int(Offset) << "500" << "";
    }

    void prefill()
    {
        QFETCH(int, kind);
        QFETCH(QString, needed);
        QFETCH(QString, rows);
        // Both qualifiers are needed: the fetched local hides the rows() helper, and this slot
        // hides the rule of the same name.
        QCOMPARE(tst_buyerreceipt::rows(BuyerReceiptRules::prefill(kind, Money::fromDecimalText(needed).value())), rows);
    }

    void names()
    {
        QCOMPARE(receiptName(pay(Cash, "1")), QStringLiteral("Cash"));
        QCOMPARE(receiptName(pay(Check, "1", QStringLiteral("123"))), QStringLiteral("Check # 123"));
        // Without a number a check gives no name at all, not a bare "Check # ".
        QCOMPARE(receiptName(pay(Check, "1")), QString());
        QCOMPARE(receiptName(pay(CashiersCheck, "1", QStringLiteral("9"))), QStringLiteral("Cashier Chk # 9"));
        QCOMPARE(receiptName(pay(Draft, "1", QStringLiteral("D1"))), QStringLiteral("Draft # D1"));
        QCOMPARE(receiptName(pay(Wire, "1", QStringLiteral("W1"))), QString());
        // A receipt: the first payment that gives a name, whatever follows.
        QCOMPARE(receiptName(QList<Payment>{pay(Check, "1"), pay(Cash, "1"), pay(Check, "1", QStringLiteral("7"))}),
                 QStringLiteral("Cash"));
        QCOMPARE(receiptName(QList<Payment>{pay(Wire, "1"), pay(Check, "1", QStringLiteral("7"))}), QStringLiteral("Check # 7"));
        QCOMPARE(receiptName(QList<Payment>{pay(Wire, "1")}), QString());
        // Eleven characters are refused; the ten-character number below is the longest accepted
        // here.
        QCOMPARE(rowRefusal(pay(Check, "1", QStringLiteral("12345678901"))), QStringLiteral("Check # field must be 10 chars or less!"));
        QCOMPARE(rowRefusal(pay(0, "1")), QStringLiteral("You have to specify ANY Payment Type!"));
        QCOMPARE(rowRefusal(pay(Check, "1", QStringLiteral("1234567890"))), QString());
        QCOMPARE(rowRefusal(pay(Cash, "-0.01")), QStringLiteral("A payment cannot be negative."));
        QCOMPARE(rowRefusal(pay(Cash, "0")), QString());
    }

    // The last failing check is the one shown.
    void okRefusals_data()
    {
        QTest::addColumn<QList<Payment>>("payments");
        QTest::addColumn<QString>("message");
        const Payment check = pay(Check, "10");
        const Payment onAccount = pay(OnAccount, "10");
        const Payment plan = pay(FloorPlan, "10", QString(), QStringLiteral("Plan Finance"), 7);
        QTest::newRow("fine") << QList<Payment>{pay(Check, "10", QStringLiteral("1")), pay(Cash, "5")} << QString();
        QTest::newRow("check without number") << QList<Payment>{check} << QStringLiteral("\"Check\" Payment Type needs a CHECK NUMBER!");
        QTest::newRow("money order without number") << QList<Payment>{pay(MoneyOrder, "1")}
                                                    << QStringLiteral("\"Money Order\" Payment Type needs a MONEY ORDER NUMBER!");
        // Both rows fail, the check for its number and On Account for its description, and only
        // the later message comes back.
        QTest::newRow("check and on account") << QList<Payment>{check, onAccount}
                                              << QStringLiteral("You must type the description for \"On Account\" Payment Type!");
        // The same plan row passes alone in "one floor plan", so the refusal comes from the added
        // cash row.
        QTest::newRow("floor plan with another row") << QList<Payment>{plan, pay(Cash, "1")}
                                                     << QStringLiteral("\"Floor Plan Payment\" Payment Type can have only ONE Payment Item!");
        QTest::newRow("floor plan without company") << QList<Payment>{pay(FloorPlan, "1")}
                                                    << QStringLiteral("You must specify a Floor Plan Company for \"Floor Plan Payment\" Payment Type!");
        QTest::newRow("one floor plan") << QList<Payment>{plan} << QString();
        QTest::newRow("no payment") << QList<Payment>{} << QStringLiteral("A receipt needs at least one payment.");
    }

    void okRefusals()
    {
        QFETCH(QList<Payment>, payments);
        QFETCH(QString, message);
        QCOMPARE(okRefusal(payments), message);
    }

    void receiptFlags()
    {
        const Payment plan = pay(FloorPlan, "10", QString(), QString(), 7);
        QCOMPARE(floorPlanCompany({plan}), qint64(7));
        // A second row turns the result to 0 although the plan row still carries company 7.
        QCOMPARE(floorPlanCompany({plan, pay(Cash, "1")}), qint64(0));
        QVERIFY(isDraft({pay(Cash, "1"), pay(Draft, "2")}));
        QVERIFY(!isDraft({pay(Cash, "1")}));
        // A nonzero entry at index i in either list blocks type i + 1: index 1 of the first gives
        // 2, index 9 of the second gives 10. The lists may differ in length.
        QCOMPARE(blockedTypes({0, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 2}), (QList<int>{2, 10}));
    }

    // The second On Account row is checked against what the first left.
    void credit()
    {
        // 1000 - 200 - 0 leaves 800, and using exactly what is left is no shortfall.
        QVERIFY(!creditShortfall(money("1000"), money("-200"), money("0"), money("800")).has_value());
        // Here the earlier 800 has used up the credit, so the whole 50.25 is short. value_or()
        // lets a missing shortfall fail as a text mismatch.
        QCOMPARE(creditShortfall(money("1000"), money("-200"), money("800"), money("50.25")).value_or(Money()).toDecimalText(), QStringLiteral("50.25"));
        QCOMPARE(creditShortfallMessage(true, money("50.25")), QStringLiteral("You are exceeding Buyer Bidder Credit Limit more than $50.25!"));
        QCOMPARE(creditShortfallMessage(false, money("3")), QStringLiteral("You are exceeding Buyer Company Credit Limit more than $3.00!"));
    }
};

} // namespace tst_buyerreceipt

// The macro stands outside the namespace, hence the qualified name. The moc include after it is
// needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_buyerreceipt::TestBuyerReceipt)
#include "tst_buyerreceipt.moc"
