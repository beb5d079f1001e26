// The auctioneer screen as the console feeds it: events change the winner line, the price,
// the message and the colours; the texts follow the console's vehicle row.
#include "auctions/auctionerscreen.h"
#include "common/paramlist.h"
#include "frame/controls/dbcontrols.h"
#include "frame/datamodule/astaclientdataset.h"
#include "scriptedconnection.h"

#include <QFrame>
#include <QLabel>
#include <QTest>

namespace tst_auctionerscreen {

namespace {

// Builds one console event from name and value pairs. A parameter a test wants absent is left out
// of the list, which is how the events without text or bidder below are made.
ParamList vbEvent(std::initializer_list<std::pair<const char *, QVariant>> items)
{
    ParamList params;
    for (const auto &[name, value] : items)
        params.add(QLatin1String(name), value);
    return params;
}

// Reads the Window role of the panel's palette, so the colour checks compare what the screen set
// there and not painted pixels.
QColor colorOf(const QWidget *panel)
{
    return panel->palette().color(QPalette::Window);
}

} // namespace

// Qt Test runs the private slots as test functions. Each one builds what it needs itself, so none
// depends on state left by another.
class TestAuctionerScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with bidderName by the _data suffix and runs that test once per row. The
    // column names must match those given to QFETCH and QTEST there.
    void bidderName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::newRow("word and number") << "Bid B-204" << "B-204";
        QTest::newRow("one word") << "Floor" << "Floor";
        // The name is the last word, not what follows the last blank: the trailing blanks here
        // would otherwise give an empty name.
        QTest::newRow("blanks around") << "Bid   Internet  " << "Internet";
        QTest::newRow("no text") << "" << "";
    }
    void bidderName()
    {
        QFETCH(QString, text);
        QTEST(TfrmAuctionerScreen::BidderName(text), "name");
    }

    // One vehicle's bidding as the screen sees it.
    void followsTheBidding()
    {
        TfrmAuctionerScreen screen;
        QPixmap picture(40, 30);
        picture.fill(Qt::blue);
        int copies = 0;
        // Counting the calls shows when the screen asks for the picture: once on being shown, and
        // again when the next vehicle is announced.
        screen.ConsolePicture = [&] {
            ++copies;
            return picture;
        };
        // Filled before the screen is shown, so the empty text checked afterwards proves that
        // showing clears it.
        screen.lblText->setText(QStringLiteral("left over"));
        screen.show();
        // Kept for the whole test, since the panels must come back to this same colour after the
        // no sale.
        const QColor neutral = screen.Neutral();
        QCOMPARE(screen.lblText->text(), QString());
        QCOMPARE(copies, 1);
        QCOMPARE(colorOf(screen.pnlVehicleInfo), neutral);

        screen.ShowVBMessage(vbEvent({{"MsgName", "pending_car"}, {"text", "Next: run A007"}}));
        QCOMPARE(copies, 2);
        QVERIFY(!screen.NextCarImage->pixmap().isNull());
        QCOMPARE(colorOf(screen.pnlVehicleInfo), TfrmAuctionerScreen::Yellow);
        QCOMPARE(colorOf(screen.pnlPhoto), TfrmAuctionerScreen::Yellow);
        QCOMPARE(screen.lblText->text(), QStringLiteral("Next: run A007"));

        // Bidder id 2 gives the "Internet" prefix and the text's last word the name, so "Bid
        // B-204" becomes "Internet: B-204...". The price has no thousands separator.
        screen.ShowVBMessage(vbEvent({{"MsgName", "BID"}, {"bidderid", 2}, {"amt", 1500}, {"text", "Bid B-204"}}));
        QCOMPARE(screen.lblWinner->text(), QStringLiteral("Internet: B-204..."));
        QCOMPARE(screen.lblLastPrice->text(), QStringLiteral("$1500"));
        QCOMPARE(screen.lblText->text(), QStringLiteral("Bid B-204"));
        QCOMPARE(colorOf(screen.pnlCurrentBid), TfrmAuctionerScreen::Yellow);

        // With bidder id 1 the prefix is "Floor", and the one-word text is also the name, hence
        // "Floor: Floor...". White replaces the yellow of the internet bid.
        screen.ShowVBMessage(vbEvent({{"MsgName", "BID"}, {"bidderid", 1}, {"amt", 1600}, {"text", "Floor"}}));
        QCOMPARE(screen.lblWinner->text(), QStringLiteral("Floor: Floor..."));
        QCOMPARE(colorOf(screen.pnlCurrentBid), TfrmAuctionerScreen::White);

        // Without text the message empties; winner and price stay.
        screen.ShowVBMessage(vbEvent({{"MsgName", "BIDINC"}}));
        QCOMPARE(screen.lblText->text(), QString());
        QCOMPARE(screen.lblWinner->text(), QStringLiteral("Floor: Floor..."));
        QCOMPARE(screen.lblLastPrice->text(), QStringLiteral("$1600"));

        // The console's going clock and its end.
        screen.SetVehiclePanelsColor(TfrmAuctionerScreen::Red);
        // The panels were just set to red, so yellow here can only come from this event. The last
        // price stays.
        screen.ShowVBMessage(vbEvent({{"MsgName", "SALE_LINE_PAUSED"}, {"text", "Gone"}}));
        QCOMPARE(colorOf(screen.pnlVehicleInfo), TfrmAuctionerScreen::Yellow);
        QCOMPARE(screen.lblLastPrice->text(), QStringLiteral("$1600"));

        // The event carries a text, yet the message ends up empty along with the winner and the
        // price.
        screen.ShowVBMessage(vbEvent({{"MsgName", "NO_SALE"}, {"text", "No Sale"}}));
        QCOMPARE(screen.lblWinner->text(), QString());
        QCOMPARE(screen.lblLastPrice->text(), QString());
        QCOMPARE(screen.lblText->text(), QString());
        QCOMPARE(colorOf(screen.pnlVehicleInfo), neutral);
        QCOMPARE(colorOf(screen.pnlCurrentBid), neutral);

        // A bid without a bidder sets the price only.
        screen.ShowVBMessage(vbEvent({{"MsgName", "BID"}, {"amt", 200}}));
        QCOMPARE(screen.lblWinner->text(), QString());
        QCOMPARE(screen.lblLastPrice->text(), QStringLiteral("$200"));
        QCOMPARE(colorOf(screen.pnlCurrentBid), neutral);
    }

    void textsFollowTheConsolesRow()
    {
        ScriptedConnection connection;
        connection.answer(QStringLiteral("from cars"),
                          {{QStringLiteral("RUN_NUMBER"), ColumnType::String, 10}, {QStringLiteral("CTRL_NUM"), ColumnType::Integer, 0},
                           {QStringLiteral("YEAR"), ColumnType::Integer, 0}, {QStringLiteral("MAKE"), ColumnType::String, 20},
                           {QStringLiteral("MODEL"), ColumnType::String, 20}, {QStringLiteral("COLOR"), ColumnType::String, 20},
                           {QStringLiteral("VIN"), ColumnType::String, 20}, {QStringLiteral("ACV"), ColumnType::Float, 0}},
                          {{"A007", 1001, 2019, "Ford", "Focus", "Red", "1FADP3F2XJL000001", 4500.0},
                           {"A008", 1002, 2017, "Kia", "Rio", "White", "KNADM4A31H6000002", 3000.0}});
        TAstaClientDataSet cars;
        cars.SetConnection(&connection);
        cars.SetSQL(QStringLiteral("select * from cars"));
        TfrmAuctionerScreen screen;
        // Bound while the dataset is still closed, so the first row's texts must arrive through
        // the opening, and the second row's through Next.
        screen.BindVehicles(&cars);
        cars.Open();
        QCOMPARE(screen.dbtRunNumber->text(), QStringLiteral("A007"));
        QCOMPARE(screen.dbtMake->text(), QStringLiteral("Ford"));
        cars.Next();
        QCOMPARE(screen.dbtRunNumber->text(), QStringLiteral("A008"));
        QCOMPARE(screen.dbtStockNumber->text(), QStringLiteral("1002"));
        QCOMPARE(screen.dbtVin->text(), QStringLiteral("KNADM4A31H6000002"));
        QPixmap picture(10, 10);
        // The second argument is the caption for the photo, the third the one for the stock
        // number. Both become tooltips unchanged, trailing blank included.
        screen.ShowPicture(picture, QStringLiteral("Picture #1 of Stock # 1002 (Run # A008)... "), QStringLiteral("Inventory ID: 55... "));
        QCOMPARE(screen.NextCarImage->toolTip(), QStringLiteral("Picture #1 of Stock # 1002 (Run # A008)... "));
        QCOMPARE(screen.dbtStockNumber->toolTip(), QStringLiteral("Inventory ID: 55... "));
    }
};

} // namespace tst_auctionerscreen

// The screen is a widget, so the test needs the application object this macro creates. The moc
// file is included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_auctionerscreen::TestAuctionerScreen)
#include "tst_auctionerscreen.moc"
