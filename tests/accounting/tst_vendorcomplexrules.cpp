// What one vendor receipt may hold: a vehicle or the whole list joining the selection (one payee,
// the three consolidations, the two deduct flags), A/R charges against the deduct flags, when the
// two postings are offered, how Mark Paid balances a selection to 0 and the split prompt's chunk.
#include "accounting/vendorselectionrules.h"

#include <QTest>

namespace tst_vendorcomplexrules {

namespace R = VendorSelectionRules;

namespace {

// For literals written in this file: text that does not parse has no value to take, so a mistyped
// amount stops the test instead of passing on as 0.
Money money(const char *text)
{
    return Money::fromDecimalText(QString::fromLatin1(text)).value();
}

// "payee:result" items, comma separated.
QList<R::Vehicle> vehicles(const QString &text)
{
    // An empty string gives an empty list, which is how a row says that nothing is selected yet.
    // SkipEmptyParts is needed for that: without it "" would split into one empty item, and
    // parts.at(1) would be out of range.
    QList<R::Vehicle> rows;
    for (const QString &item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(QLatin1Char(':'));
        // The item must hold a colon with the result after it. "Tampa:-5" becomes payee Tampa with
        // a result of -5; spaces are not trimmed, so they would become part of the payee.
        rows.append({parts.at(0), Money::fromDecimalText(parts.at(1)).value()});
    }
    return rows;
}

QList<Money> amounts(const QString &text)
{
    // The order of the text is kept, because the expected dropped and splitAt values of the
    // balance rows are indexes into this list.
    QList<Money> list;
    for (const QString &item : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        list << Money::fromDecimalText(item).value();
    return list;
}

// The refusals by a short name, so that the tables read.
QString kind(const QString &refusal)
{
    // An empty refusal means allowed. Otherwise the first phrase found decides the short name, so
    // a reworded message must keep its phrase or be changed here too.
    if (refusal.isEmpty())
        return QStringLiteral("ok");
    if (refusal.contains(QLatin1String("different PAYEE")))
        return QStringLiteral("payee");
    if (refusal.contains(QLatin1String("Vendor A/R")))
        return QStringLiteral("vendor charges");
    if (refusal.contains(QLatin1String("Buyer A/R")))
        return QStringLiteral("buyer charges");
    if (refusal.contains(QLatin1String("One Proceed")))
        return QStringLiteral("one proceed");
    if (refusal.contains(QLatin1String("All Proceed")))
        return QStringLiteral("all proceeds");
    if (refusal.contains(QLatin1String("balanced")))
        return QStringLiteral("cannot balance");
    if (refusal.contains(QLatin1String("none of them")))
        return QStringLiteral("nothing");
    // An unknown refusal comes back whole, so the failed comparison prints the message itself.
    return refusal;
}

} // namespace

// Qt Test runs each slot once per row of the slot with the same name plus _data. QFETCH finds a
// column by name and type, so the two must change together, and the << values of a row must follow
// the order of its addColumn calls.
class TestVendorComplexRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One vehicle picked after the vehicles already selected (given as the list "payee:result").
    void oneVehicle_data()
    {
        QTest::addColumn<int>("grouping");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("vendorCharges");
        QTest::addColumn<int>("otherCharges");
        QTest::addColumn<bool>("deductVendor");
        QTest::addColumn<bool>("deductBuyer");
        QTest::addColumn<QString>("vehicle");
        QTest::addColumn<QString>("expected");
        // The payee the selection holds after the call, not the one of the vehicle picked: the
        // call may write it into the state.
        QTest::addColumn<QString>("payee");
        QTest::newRow("first sets the payee") << 2 << "" << 0 << 0 << true << true << "Tampa:10" << "ok" << "Tampa";
        QTest::newRow("same payee") << 2 << "Tampa:10" << 0 << 0 << true << true << "Tampa:-5" << "ok" << "Tampa";
        QTest::newRow("other payee") << 2 << "Tampa:10" << 0 << 0 << true << true << "Orlando:10" << "payee" << "Tampa";
        QTest::newRow("payee compared exactly") << 2 << "Tampa:10" << 0 << 0 << true << true << "TAMPA:10" << "payee" << "Tampa";
        QTest::newRow("grouping 0, first") << 0 << "" << 0 << 0 << true << true << "Tampa:10" << "ok" << "Tampa";
        // With grouping 0 a second vehicle is refused even though its payee agrees and its result
        // is positive.
        QTest::newRow("grouping 0, second") << 0 << "Tampa:10" << 0 << 0 << true << true << "Tampa:20" << "one proceed" << "Tampa";
        // With grouping 1 the sign of what is already selected matters, and so does the order: 5
        // may follow 0, but 0 may follow neither 0, 5 nor -5. A loss may follow a loss but not a
        // positive result.
        QTest::newRow("grouping 1, 0 then positive") << 1 << "Tampa:0" << 0 << 0 << true << true << "Tampa:5" << "ok" << "Tampa";
        QTest::newRow("grouping 1, 0 then 0") << 1 << "Tampa:0" << 0 << 0 << true << true << "Tampa:0" << "all proceeds" << "Tampa";
        QTest::newRow("grouping 1, positive then 0") << 1 << "Tampa:5" << 0 << 0 << true << true << "Tampa:0" << "all proceeds" << "Tampa";
        QTest::newRow("grouping 1, positive then loss") << 1 << "Tampa:5" << 0 << 0 << true << true << "Tampa:-1" << "all proceeds" << "Tampa";
        QTest::newRow("grouping 1, loss then loss") << 1 << "Tampa:-5" << 0 << 0 << true << true << "Tampa:-1" << "ok" << "Tampa";
        QTest::newRow("grouping 1, loss then 0") << 1 << "Tampa:-5" << 0 << 0 << true << true << "Tampa:0" << "all proceeds" << "Tampa";
        QTest::newRow("grouping 2, anything") << 2 << "Tampa:5,Tampa:-9" << 0 << 0 << true << true << "Tampa:0" << "ok" << "Tampa";
        // A grouping outside 0 to 2 mixes gains and losses as 2 does, here 5 and then -3.
        QTest::newRow("other grouping as 2") << 7 << "Tampa:5" << 0 << 0 << true << true << "Tampa:-3" << "ok" << "Tampa";
        // The vehicle is refused, yet the payee is expected to be Tampa: an empty selection takes
        // the payee before the deduct flags are looked at.
        QTest::newRow("vendor charge, no deduct") << 2 << "" << 1 << 0 << false << true << "Tampa:5" << "vendor charges" << "Tampa";
        QTest::newRow("vendor charge, deduct") << 2 << "" << 1 << 0 << true << false << "Tampa:5" << "ok" << "Tampa";
        QTest::newRow("buyer charge, no deduct") << 2 << "" << 0 << 1 << true << false << "Tampa:5" << "buyer charges" << "Tampa";
        // When several rules refuse at once one message is given, so the order of the checks is
        // part of what is tested: payee before the deduct flags, vendor charges before buyer
        // charges.
        QTest::newRow("both refused, vendor first") << 2 << "" << 1 << 1 << false << false << "Tampa:5" << "vendor charges" << "Tampa";
        QTest::newRow("payee before deduct") << 2 << "Tampa:5" << 1 << 0 << false << true << "Orlando:5" << "payee" << "Tampa";
    }

    void oneVehicle()
    {
        QFETCH(int, grouping);
        QFETCH(QString, selected);
        QFETCH(int, vendorCharges);
        QFETCH(int, otherCharges);
        QFETCH(bool, deductVendor);
        QFETCH(bool, deductBuyer);
        QFETCH(QString, vehicle);
        QFETCH(QString, expected);
        QFETCH(QString, payee);
        const R::Vendor vendor{grouping, deductVendor, deductBuyer};
        R::Selection state;
        state.vendorCharges = vendorCharges;
        state.otherCharges = otherCharges;
        // Builds the earlier selection by hand, without asking the rules, so a row can start from
        // any mix. "Tampa:5,Tampa:-9" gives 2 vehicles, 1 negative and 1 not negative, with payee
        // Tampa. A result of 0 counts as not negative.
        for (const R::Vehicle &v : vehicles(selected)) {
            if (state.vehicles == 0)
                state.payee = v.payee;
            ++state.vehicles;
            ++(v.result.isNegative() ? state.negativeVehicles : state.nonNegativeVehicles);
        }
        // This call must come before the payee comparison, since it is what sets the payee of an
        // empty selection. The vehicle column must hold an item, as first() needs one.
        QCOMPARE(kind(R::vehicleRefusal(vendor, state, vehicles(vehicle).first())), expected);
        QCOMPARE(state.payee, payee);
    }

    void allVehicles_data()
    {
        QTest::addColumn<int>("grouping");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("vendorCharges");
        QTest::addColumn<QString>("expected");
        // The rows are judged together as one list. The payee column is missing here because the
        // expected payee follows from the refusal.
        QTest::newRow("two payees select nothing") << 2 << "Tampa:5,Orlando:5" << 0 << "payee";
        QTest::newRow("grouping 0, one row") << 0 << "Tampa:5" << 0 << "ok";
        QTest::newRow("grouping 0, two rows") << 0 << "Tampa:5,Tampa:6" << 0 << "one proceed";
        QTest::newRow("grouping 1, all above 0") << 1 << "Tampa:5,Tampa:6" << 0 << "ok";
        // With grouping 1 the list is not judged as a series of single picks. 0 followed by 4 is
        // refused here, although a single vehicle of 5 may join a selected 0; a list starting with
        // 0 passes when no result is above 0.
        QTest::newRow("grouping 1, positive first, a 0") << 1 << "Tampa:5,Tampa:0" << 0 << "all proceeds";
        QTest::newRow("grouping 1, 0 first, none above 0") << 1 << "Tampa:0,Tampa:-4" << 0 << "ok";
        QTest::newRow("grouping 1, 0 first, one above 0") << 1 << "Tampa:0,Tampa:4" << 0 << "all proceeds";
        QTest::newRow("grouping 1, one row") << 1 << "Tampa:0" << 0 << "ok";
        QTest::newRow("grouping 2, mixed") << 2 << "Tampa:5,Tampa:-6,Tampa:0" << 0 << "ok";
        QTest::newRow("no deduct of a selected vendor charge") << 2 << "Tampa:5" << 1 << "vendor charges";
    }

    void allVehicles()
    {
        QFETCH(int, grouping);
        QFETCH(QString, rows);
        QFETCH(int, vendorCharges);
        QFETCH(QString, expected);
        R::Selection state;
        // A payee that no row uses. Were the list compared with it, each row would be refused for
        // its payee; it also shows that a refusal for two payees leaves the old payee in place.
        state.payee = QStringLiteral("earlier");
        state.vendorCharges = vendorCharges;
        // Vendor charges are never deducted here, which matters just in the row with a vendor
        // charge selected; the other rows have none.
        const QString refusal = R::allVehiclesRefusal(R::Vendor{grouping, false, true}, state, vehicles(rows));
        QCOMPARE(kind(refusal), expected);
        // The first row's payee is the selection's once the payees agree.
        QCOMPARE(state.payee, expected == QLatin1String("payee") ? QStringLiteral("earlier") : QStringLiteral("Tampa"));
    }

    void charges_data()
    {
        QTest::addColumn<int>("vehicles");
        QTest::addColumn<bool>("deductVendor");
        QTest::addColumn<bool>("deductBuyer");
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<QString>("expected");
        // Without a vehicle selected the deduct flags do not matter, so both kinds of charge may
        // be chosen.
        QTest::newRow("no vehicle selected") << 0 << false << false << QStringList{"VENDOR", "BUYER"} << "ok";
        QTest::newRow("vendor charge refused") << 1 << false << true << QStringList{"VENDOR"} << "vendor charges";
        QTest::newRow("buyer charge refused") << 1 << true << false << QStringList{"BUYER"} << "buyer charges";
        QTest::newRow("buyer charge allowed") << 1 << false << true << QStringList{"BUYER"} << "ok";
        // Selecting all charges passes every source at once: the two vendor charges are allowed,
        // but the single buyer charge refuses the whole list.
        QTest::newRow("all: any row counts") << 2 << true << false << QStringList{"VENDOR", "VENDOR", "BUYER"} << "buyer charges";
        QTest::newRow("deducted both") << 1 << true << true << QStringList{"VENDOR", "BUYER"} << "ok";
    }

    void charges()
    {
        // This local hides the helper function of the same name for the rest of the body.
        QFETCH(int, vehicles);
        QFETCH(bool, deductVendor);
        QFETCH(bool, deductBuyer);
        QFETCH(QStringList, sources);
        QFETCH(QString, expected);
        R::Selection state;
        state.vehicles = vehicles;
        QCOMPARE(kind(R::chargesRefusal(R::Vendor{2, deductVendor, deductBuyer}, state, sources)), expected);
    }

    void postingsOffered_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("total");
        QTest::addColumn<bool>("markPaid");
        QTest::addColumn<bool>("issueCheck");
        // One cent on either side of 0 fixes the limits: Mark Paid is offered from 0 up, Issue
        // Check from 0.01 up. Both also need a loaded company row and at least one selected item,
        // so an empty selection with a total of 0 offers neither.
        QTest::newRow("below 0") << true << 2 << "-0.01" << false << false;
        QTest::newRow("exactly 0") << true << 2 << "0" << true << false;
        QTest::newRow("above 0") << true << 1 << "0.01" << true << true;
        QTest::newRow("nothing selected") << true << 0 << "0" << false << false;
        QTest::newRow("no company row") << false << 1 << "10" << false << false;
    }

    void postingsOffered()
    {
        QFETCH(bool, loaded);
        QFETCH(int, count);
        QFETCH(QString, total);
        QFETCH(bool, markPaid);
        QFETCH(bool, issueCheck);
        QCOMPARE(R::markPaidOffered(loaded, count, money(qPrintable(total))), markPaid);
        QCOMPARE(R::issueCheckOffered(loaded, count, money(qPrintable(total))), issueCheck);
    }

    // Mark Paid on a selected total with these A/R payments (in selection order) selected.
    void balance_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("payments");
        // The number of all selected items, payments included. It tells a selection that still
        // holds something after the drops from one left empty.
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("dropped");
        QTest::addColumn<int>("splitAt");
        // -1 stands for no split, as 0 is a valid index.
        QTest::addColumn<QString>("splitOff");
        QTest::addColumn<QString>("expected");
        // A loss of 300 and a payment of 500: the payment splits into an open 200 and a closed 300.
        QTest::newRow("split the last") << "200" << "500" << 2 << QList<int>{} << 0 << "200.00" << "ok";
        QTest::newRow("already 0") << "0" << "40" << 2 << QList<int>{} << -1 << "0.00" << "ok";
        // Payments go from the last one back. Dropping the 40 brings the total of 40 to 0, so the
        // 100 stays and nothing is split.
        QTest::newRow("last payment dropped, exact") << "40" << "100,40" << 3 << QList<int>{1} << -1 << "0.00" << "ok";
        QTest::newRow("two dropped, exact") << "70" << "100,40,30" << 4 << QList<int>{2, 1} << -1 << "0.00" << "ok";
        // Dropping the 30 leaves 20 of the 50. The next payment, 40, is more than that, so 20 is
        // split off it rather than the whole being dropped.
        QTest::newRow("one dropped, the next split") << "50" << "100,40,30" << 4 << QList<int>{2} << 1 << "20.00" << "ok";
        QTest::newRow("no payments") << "10" << "" << 1 << QList<int>{} << -1 << "0.00" << "cannot balance";
        // 150 less 40 and 100 leaves 10 with no payment left to take it from.
        QTest::newRow("all dropped, still above 0") << "150" << "100,40" << 3 << QList<int>{1, 0} << -1 << "0.00" << "cannot balance";
        // The total does reach 0, but both selected items were payments and both are dropped, so
        // nothing would be left to post. In the next row one of the two items remains, and the
        // result is ok.
        QTest::newRow("only payments, all dropped") << "60" << "20,40" << 2 << QList<int>{1, 0} << -1 << "0.00" << "nothing";
        QTest::newRow("cent exact") << "0.01" << "0.01" << 2 << QList<int>{0} << -1 << "0.00" << "ok";
    }

    void balance()
    {
        QFETCH(QString, total);
        QFETCH(QString, payments);
        QFETCH(int, count);
        QFETCH(QList<int>, dropped);
        QFETCH(int, splitAt);
        QFETCH(QString, splitOff);
        QFETCH(QString, expected);
        const R::Balance b = R::balanceToZero(money(qPrintable(total)), amounts(payments), count);
        QCOMPARE(kind(b.refusal), expected);
        // Compared for refused rows too: the payments tried before giving up are still listed,
        // last one first.
        QCOMPARE(b.dropped, dropped);
        // A refused balance has no split or total worth comparing, so the -1 and 0.00 in those
        // rows just fill the columns.
        if (expected == QLatin1String("ok")) {
            QCOMPARE(b.splitAt.value_or(-1), splitAt);
            QCOMPARE(b.splitOff.toDecimalText(), splitOff);
            QVERIFY(b.total.isZero());
        }
    }

    void splitChunk_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("inside") << "120.50" << "120.50";
        QTest::newRow("with dollar and grouping") << "$1,000.00" << "1000.00";
        // Both ends are excluded: 0 and the full 1500 would leave one of the two parts empty. Text
        // that is not a number gets the same message.
        QTest::newRow("zero") << "0" << "Chunk Amount must be between $0.00 and $1500.00!";
        QTest::newRow("the whole amount") << "1500" << "Chunk Amount must be between $0.00 and $1500.00!";
        QTest::newRow("negative") << "-5" << "Chunk Amount must be between $0.00 and $1500.00!";
        QTest::newRow("not a number") << "abc" << "Chunk Amount must be between $0.00 and $1500.00!";
    }

    void splitChunk()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QString refusal;
        const std::optional<Money> chunk = R::splitChunk(typed, money("1500"), &refusal);
        // One column serves both outcomes: the chunk as plain decimal text when there is one, else
        // the message written through the pointer.
        QCOMPARE(chunk ? chunk->toDecimalText() : refusal, expected);
    }
};

} // namespace tst_vendorcomplexrules

// The rules are called as plain functions on values, so no application object is created. The moc
// include below is needed because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(tst_vendorcomplexrules::TestVendorComplexRules)
#include "tst_vendorcomplexrules.moc"
