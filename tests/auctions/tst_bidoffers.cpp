// The amounts a console offers above the current bid and the recovery it shows.
#include "auctions/bidoffers.h"

#include <QTest>

class TestBidOffers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundBid_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<qint64>("round");
        QTest::newRow("half down to the even hundred") << qint64(1199) << qint64(1200);
        QTest::newRow("just above a half") << qint64(1250) << qint64(1300);
        QTest::newRow("half up to the even hundred") << qint64(1299) << qint64(1400);
        QTest::newRow("on a hundred") << qint64(1200) << qint64(1300);
        QTest::newRow("nothing yet") << qint64(0) << qint64(100);
        QTest::newRow("51 short of a hundred: that hundred") << qint64(1149) << qint64(1200);
    }
    void roundBid()
    {
        QFETCH(qint64, amount);
        QTEST(TBidOffers::RoundBid(amount), "round");
    }

    void offersAbove()
    {
        const TBidOffers offers = TBidOffers::Above(1250);
        QCOMPARE(offers.Split10, 1260);
        QCOMPARE(offers.Split25, 1275);
        QCOMPARE(offers.Split50, 1300);
        QCOMPARE(offers.Plus250, 1500);
        QCOMPARE(offers.Plus1000, 2250);
        QCOMPARE(offers.Round, 1300);
    }

    void recovery_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("acv");
        QTest::addColumn<QString>("text");
        QTest::newRow("share of the ACV") << 4500.0 << 10000.0 << "45.0%";
        QTest::newRow("above the ACV, thousands") << 25000.0 << 2000.0 << "1,250.0%";
        QTest::newRow("ACV of 1") << 4500.0 << 1.0 << "0.0%";
        QTest::newRow("no ACV") << 4500.0 << 0.0 << "0.0%";
    }
    void recovery()
    {
        QFETCH(double, amount);
        QFETCH(double, acv);
        QTEST(RecoveryText(amount, acv), "text");
    }
};

QTEST_GUILESS_MAIN(TestBidOffers)
#include "tst_bidoffers.moc"
