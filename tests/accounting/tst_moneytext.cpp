// Typed payment amounts become exact decimal text, or are refused.
#include "accounting/companypayment.h"

#include <QTest>

namespace tst_moneytext {

// Runs MoneyText over a table of typed amounts, one run of the check per row, and compares both
// the text and whether there was a result. Accepted input comes back with two decimals, without
// dollar sign, separators or leading zeros.
class TestMoneyText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void amounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text"); // empty: refused
        QTest::newRow("whole") << "12" << "12.00";
        QTest::newRow("one decimal") << "12.5" << "12.50";
        QTest::newRow("separators and dollar") << " $1,234,567.89 " << "1234567.89";
        QTest::newRow("negative") << "-25.5" << "-25.50";
        QTest::newRow("negative dollar") << "-$3" << "-3.00";
        QTest::newRow("leading zeros") << "007.10" << "7.10";
        QTest::newRow("cents only") << ".75" << "0.75";
        QTest::newRow("trailing point") << "4." << "4.00";
        QTest::newRow("zero keeps no sign") << "-0.00" << "0.00";
        // Ten digits before the point still pass; the next row, one cent more, has eleven and is
        // refused.
        QTest::newRow("largest") << "9999999999.99" << "9999999999.99";
        QTest::newRow("too large") << "10000000000" << "";
        // A third decimal is refused, not rounded to 1.00 or 1.01.
        QTest::newRow("three decimals") << "1.005" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("point only") << "." << "";
        QTest::newRow("letters") << "12a" << "";
        QTest::newRow("exponent") << "1e3" << "";
        QTest::newRow("two signs") << "--1" << "";
    }

    void amounts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        const std::optional<QString> result = MoneyText(typed);
        QCOMPARE(result.value_or(QString()), text);
        // A refusal compares equal to empty text above, so this tells it from an accepted but
        // empty result.
        QCOMPARE(result.has_value(), !text.isEmpty());
    }
};

} // namespace tst_moneytext

QTEST_MAIN(tst_moneytext::TestMoneyText)
#include "tst_moneytext.moc"
