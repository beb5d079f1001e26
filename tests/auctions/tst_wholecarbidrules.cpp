// The whole-car console's rules without a window: which lights a Lights text turns on, and the
// bid a fixed increment places.
#include "auctions/auctionerscreenwholecars.h"
#include "auctions/virtualbiddingwholecars.h"

#include <QTest>

namespace tst_wholecarbidrules {

using Lit = std::array<bool, TfrmAuctionerScreenWholeCars::kLights>;
} // namespace tst_wholecarbidrules

// The macro specialises a Qt template and so must stand at global scope, which is why the
// namespace closes and reopens around it. Lit needs it to be a test data column.
Q_DECLARE_METATYPE(tst_wholecarbidrules::Lit)

namespace tst_wholecarbidrules {

class TestWholeCarBidRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with litLights by the _data suffix and runs that once per row; column
    // names must match the QFETCH names.
    void litLights_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Lit>("lit");
        QTest::newRow("green and red") << "10100" << Lit{true, false, true, false, false};
        QTest::newRow("green only, short text") << "1" << Lit{true, false, false, false, false};
        QTest::newRow("yellow and white") << "01001" << Lit{false, true, false, false, true};
        QTest::newRow("empty") << "" << Lit{};
        // Position decides the light, and the space takes one: x off, 1 on, space off, 0 and 0
        // off, then the last 11 falls past the fifth light.
        QTest::newRow("anything but 1 is off, extra ignored") << "x1 0011" << Lit{false, true, false, false, false};
    }
    void litLights()
    {
        QFETCH(QString, text);
        QFETCH(Lit, lit);
        QCOMPARE(TfrmAuctionerScreenWholeCars::LitLights(text), lit);
    }

    void fixedIncrementBid_data()
    {
        QTest::addColumn<qint64>("current");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<qint64>("bid"); // -1: no bid
        QTest::newRow("+$100 at 1,200") << qint64(1200) << "100" << qint64(1300);
        QTest::newRow("+$25 at 975") << qint64(975) << "25" << qint64(1000);
        // A valid increment alone gives no bid; there must be a current bid to add it to.
        QTest::newRow("no current bid") << qint64(0) << "100" << qint64(-1);
        QTest::newRow("hint not a number") << qint64(1200) << "abc" << qint64(-1);
        QTest::newRow("hint not above 0") << qint64(1200) << "0" << qint64(-1);
    }
    void fixedIncrementBid()
    {
        QFETCH(qint64, current);
        QFETCH(QString, hint);
        QFETCH(qint64, bid);
        // An empty optional becomes -1, which no row expects as a real bid, so "no bid" and an
        // amount compare in one column.
        QCOMPARE(TfrmVirtualBiddingWholeCars::FixedIncrementBid(current, hint).value_or(-1), bid);
    }
};

} // namespace tst_wholecarbidrules

QTEST_MAIN(tst_wholecarbidrules::TestWholeCarBidRules)
#include "tst_wholecarbidrules.moc"
