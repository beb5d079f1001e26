// The bid server's next amounts of the vehicles in bidding, which answer a bid that cannot win
// without asking the database: events set them, the verdict of a bid taken raises them until the
// next event, and nothing ever holds back a bid the database would take.
#include "bidfloors.h"

#include <QTest>

class TestBidFloors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Steps on vehicle 971 of auction 961: "e<bid1>:<holder>" an event read, "s" a bid sent to
    // the database (it keeps how many events were noted), "v<bid1>:<holder>" the verdict of the
    // last bid sent: taken, with the next amount. Then a bid of the bidder at the amount.
    void refusal_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<qint64>("bidder");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("nothing known") << QStringList{} << qint64(9112) << qint64(10) << QString();
        QTest::newRow("below the event's next amount")
            << QStringList{QStringLiteral("e600:1")} << qint64(9112) << qint64(575) << QStringLiteral("The bid must be at least 600");
        QTest::newRow("the high bidder raises his own maximum")
            << QStringList{QStringLiteral("e600:9111")} << qint64(9111) << qint64(100) << QString();
        QTest::newRow("a verdict before its event raises the floor")
            << QStringList{QStringLiteral("e600:1"), QStringLiteral("s"), QStringLiteral("v700:9111")} << qint64(9112) << qint64(650)
            << QStringLiteral("The bid must be at least 700");
        QTest::newRow("a verdict after a lowering correction holds nothing back")
            << QStringList{QStringLiteral("e600:1"), QStringLiteral("s"), QStringLiteral("e450:1"), QStringLiteral("v700:9111")}
            << qint64(9112) << qint64(500) << QString();
        QTest::newRow("a verdict after its own event changes nothing")
            << QStringList{QStringLiteral("e600:1"), QStringLiteral("s"), QStringLiteral("e700:9111"), QStringLiteral("v700:9111")}
            << qint64(9112) << qint64(650) << QStringLiteral("The bid must be at least 700");
        QTest::newRow("a verdict never lowers the floor")
            << QStringList{QStringLiteral("e800:1"), QStringLiteral("s"), QStringLiteral("v700:9111")} << qint64(9112) << qint64(750)
            << QStringLiteral("The bid must be at least 800");
    }
    void refusal()
    {
        QFETCH(QStringList, steps);
        QFETCH(qint64, bidder);
        QFETCH(qint64, amount);
        QFETCH(QString, refusal);
        BidFloors floors;
        quint64 noted = 0;
        for (const QString &step : std::as_const(steps)) {
            const QStringList values = step.mid(1).split(QLatin1Char(':'));
            if (step.startsWith(QLatin1Char('e')))
                floors.note(961, 971, values.value(0).toLongLong(), values.value(1).toLongLong());
            else if (step == QLatin1String("s"))
                noted = floors.eventsNoted(961, 971);
            else
                floors.raise(961, 971, values.value(0).toLongLong(), values.value(1).toLongLong(), noted);
        }
        QCOMPARE(floors.refusal(961, 971, bidder, amount), refusal);
        // Another vehicle knows nothing of these.
        QCOMPARE(floors.refusal(961, 972, bidder, amount), QString());
    }
};

QTEST_MAIN(TestBidFloors)
#include "tst_bidfloors.moc"
