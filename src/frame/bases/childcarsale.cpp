// The sale actions every vehicle list carries: bids for a bidder, assigning the selected
// vehicles to a sale line with consecutive run numbers, the network sale, and the auction
// windows of a vehicle or of the pool. The windows themselves are the auctions subsystem's.
#include "frame/bases/childcardata.h"
#include "frame/bases/accountdoors.h"
#include "frame/tabs/seam.h"

#include "common/paramlist.h"
#include "common/zexception.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLayout>
#include <QToolButton>

// Works out the number to ask for with the next vehicle. Asked for 5 and placed at "8", it gives
// 9; asked for 5 with an unreadable answer, it gives 6; asked for 0, it stays 0 whatever the
// server answered.
int TfrmChildCarData::NextRunNumberAfter(int requested, const QString &placedRunNumber)
{
    // Zero stands for "no run number" and has to stay zero, so that each following vehicle is also
    // left for the server to place at the end of the line.
    if (requested <= 0)
        return 0;
    bool numeric = false;
    const int placed = placedRunNumber.trimmed().toInt(&numeric);
    // A run number the server gave as something else than a number: the next one asks again
    // for the one after the requested number.
    return (numeric ? placed : requested) + 1;
}

namespace {

// The repeat tag of the sale actions the repeat buttons may run again.
constexpr int kRepeatTag = 10;

} // namespace

void TfrmChildCarData::buildSaleActions()
{
    using R = TActionRule;
    // Joins a standard rule with an optional extra condition. An empty function counts as no extra
    // condition, and the extra one is evaluated only when the rule already holds.
    const auto ruled = [this](TActionRule rule, std::function<bool()> extra = {}) {
        return [this, rule, extra] { return RuleHolds(rule) && (!extra || extra()); };
    };
    // The actions are made with the Custom rule because the test passed in, usually built by
    // ruled(), already contains the whole condition. The action is returned by value so that
    // Repeat, Menu and NotInMenu can be chained onto it.
    const auto entry = [](const char *name, const QString &caption, std::function<void()> handler, std::function<bool()> test) {
        TListAction action(name, caption, TActionRule::Custom, std::move(handler));
        action.Test(std::move(test));
        return action;
    };
    // An empty or non-numeric detail value becomes 0, so the "> 0" checks below treat a missing id
    // and a zero id alike.
    const auto detailId = [this](const char *column) { return DetailValue(column).toString().trimmed().toLongLong(); };

    // The bid, assignment and network actions sit in the "Do..." menu; the auction windows in
    // the "Action" menu. Placing vehicles and opening their auctions can be repeated.
    const QString auctions = QStringLiteral("Auctions");
    // The order of this list is part of the code's contract: the results are picked by position
    // below, from at(0) to at(14). An entry inserted in the middle shifts every later one, so the
    // positions must be changed with it.
    const QList<QAction *> made = AddListActions({
        entry(
            "actBidFor", QStringLiteral("Place Bid For..."), [this] { bidFor(false, 0); }, ruled(R::OnlyOne))
            .NotInMenu(),
        entry(
            "actBidForNum", QStringLiteral("Place Bid For Buyer #..."), [this] { bidFor(true, 0); }, ruled(R::OnlyOne))
            .NotInMenu(),
        entry(
            "actBidForLast", QStringLiteral("Place Bid For Last Bidder..."),
            [this] {
                // bidFor stores the mode as "Num" or "Name", hence the upper-casing before the
                // comparison. Any other value, including an empty one, makes the action do
                // nothing.
                const QString mode = LastBidMode.toUpper();
                if (mode == QLatin1String("NUM") || mode == QLatin1String("NAME"))
                    bidFor(mode == QLatin1String("NUM"), LastBidderId);
            },
            ruled(R::OnlyOne, [this] { return LastBidderId != 0; }))
            .NotInMenu(),
        entry(
            "actAssignToAuction", QStringLiteral("Assign To Auction..."), [this] { assignToAuction(0, 0, true); },
            ruled(R::AtLeastOne))
            .Repeat(kRepeatTag)
            .NotInMenu(),
        entry(
            "actAssignToLastAuction", QStringLiteral("Assign To Last Auction..."),
            [this] { assignToAuction(LastAuctionId, LastSaleLineId, true); },
            ruled(R::AtLeastOne, [this] { return LastAuctionId != 0 && LastSaleLineId != 0; }))
            .Repeat(kRepeatTag)
            .NotInMenu(),
        entry(
            "actAssignToPastAuction", QStringLiteral("Assign To Past/Today/Future Auction..."),
            [this] { assignToAuction(-1, -1, false); }, ruled(R::AtLeastOne))
            .NotInMenu(),
        entry(
            "actSellAsNetworkVehicle", QStringLiteral("Sell As Network Vehicle..."), [this] { sellAsNetworkVehicle(); },
            ruled(R::OnlyOne))
            .Repeat(kRepeatTag)
            .NotInMenu(),
        entry(
            "actCarAuctions", QStringLiteral("Vehicle Auction(s)..."),
            [this] {
                const auto place = Place();
                if (place && !CurrentKey().isNull())
                    TSeam<TAuctionsContract>::Get().CarAuctions(*place, CurrentKey().toLongLong());
            },
            ruled(R::OnlyOne))
            .Repeat(kRepeatTag)
            .Menu(auctions),
        entry(
            "actReviewAuction", QStringLiteral("Review Auction..."),
            [this] {
                if (const auto place = Place())
                    TSeam<TAuctionsContract>::Get().ReviewAuction(*place, PoolId());
            },
            ruled(R::Always))
            .Menu(auctions),
        entry(
            "actRunNumberReservation", QStringLiteral("Run Number Reservation..."),
            [this] {
                // One window for the main window's life: over the main window, not the list.
                if (TdmMain *dm = Dm())
                    TSeam<TAuctionsContract>::Get().RunNumberReservation({*dm, window()}, PoolId());
            },
            ruled(R::Always))
            .Menu(auctions),
        entry(
            "actNetworkCarsPayment", QStringLiteral("Network Cars Payment..."),
            [this] {
                if (const auto place = Place())
                    TSeam<TAuctionsContract>::Get().NetworkCarsPayment(*place, PoolId());
            },
            ruled(R::Always))
            .NotInMenu(),
        entry(
            "actBuyerPayment", QStringLiteral("$"),
            [this] {
                // With this switch on, the button only beeps; it is tested first so that neither
                // the buyer nor the place is looked up.
                if (DetailLinksOnlyBeep) {
                    QApplication::beep();
                    return;
                }
                // The buyer is read again at the click although the action's test asks for the
                // same thing, so a call made without that test opens nothing when there is no
                // buyer.
                const qint64 buyer = DetailValue("buyer_id").toString().trimmed().toLongLong();
                const auto place = Place();
                if (place && buyer > 0)
                    TSeam<TAccountingContract>::Get().BuyerDesk(*place, buyer);
            },
            ruled(R::Always, [this] { return DetailValue("buyer_id").toString().trimmed().toLongLong() > 0; }))
            .NotInMenu(),
        // The company accounts of the vehicle's vendor and buyer.
        CompanyAccountAction(
            "actVendorPayment", QStringLiteral("$"), [detailId] { return detailId("filing_id") > 0; },
            [this, detailId] {
                // Every office of the company, not only the vehicle's.
                const auto place = Place();
                // The button is enabled by filing_id, but the account is opened by vendor_id, so
                // the vendor has to be checked here as well. The two zeros take the places where
                // the A/R charges action below passes the filing and the vehicle.
                if (place && detailId("vendor_id") > 0)
                    TSeam<TAccountingContract>::Get().CompanyAccount(*place, TAccountingContract::VendorComplexPayment,
                                                                     detailId("vendor_id"), 0, 0);
            })
            .NotInMenu(),
        // Offered whenever it is visible; without a vehicle's vendor it opens nothing.
        CompanyAccountAction(
            "actVendorARCharges", QStringLiteral("A/R Charges"), [] { return true; },
            [this, detailId] {
                const auto place = Place();
                if (place && detailId("vendor_id") > 0)
                    TSeam<TAccountingContract>::Get().CompanyAccount(
                        *place, TAccountingContract::VendorCharges, detailId("vendor_id"), detailId("filing_id"), detailId("id"));
            })
            .NotInMenu(),
        CompanyAccountAction(
            "actBuyerARCharges", QStringLiteral("A/R Charges"), [detailId] { return detailId("buyer_id") > 0; },
            [this, detailId] {
                TdmMain *dm = Dm();
                // The test above looks at the buyer, while the account belongs to the buyer's
                // company. A buyer without a company id therefore ends here without opening
                // anything.
                const qint64 company = detailId("buyer_company_id");
                if (!dm || company <= 0)
                    return;
                // A public buyer's company holds many unrelated bidders: only this vehicle's bidder.
                constexpr int kPublicBuyers = 12;
                // The type is looked up in the database and arrives as text. For a company of type
                // 12 and buyer 345 the account is opened with bidder 345; for another type, or one
                // that is not a number, the bidder passed is 0.
                const int type = dm->GetFieldsById(company, QStringLiteral("PL_COMPANY"), QStringLiteral("COMPANY_TYPE_ID"))
                                     .trimmed()
                                     .toInt();
                TSeam<TAccountingContract>::Get().CompanyAccount({*dm, this}, TAccountingContract::BuyerCharges, company,
                                                                 type == kPublicBuyers ? detailId("buyer_id") : 0,
                                                                 detailId("id"));
            })
            .NotInMenu(),
    });
    // The first twelve actions are kept in members for use outside this method, such as the
    // caption changes in placeBid and assignToAuction. Positions 12 to 14 are needed only for the
    // buttons below.
    actBidFor = made.at(0);
    actBidForNum = made.at(1);
    actBidForLast = made.at(2);
    actAssignToAuction = made.at(3);
    actAssignToLastAuction = made.at(4);
    actAssignToPastAuction = made.at(5);
    actSellAsNetworkVehicle = made.at(6);
    actCarAuctions = made.at(7);
    actReviewAuction = made.at(8);
    actRunNumberReservation = made.at(9);
    actNetworkCarsPayment = made.at(10);
    actBuyerPayment = made.at(11);
    // The vendor's and the buyer's accounts open beside their contact data.
    auto *contact = qobject_cast<QBoxLayout *>(tshContact->layout());
    // Builds a column of text buttons, each driven by its action, so the caption and the enabled
    // state follow the action. The column has no parent when returned; the contact layout takes it
    // over when it is inserted.
    const auto buttons = [this](std::initializer_list<std::pair<const char *, QAction *>> entries) {
        auto *column = new QVBoxLayout;
        for (const auto &[name, action] : entries) {
            auto *button = new QToolButton(tshContact);
            button->setObjectName(QLatin1String(name));
            button->setDefaultAction(action);
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            column->addWidget(button);
        }
        // The stretch takes up the spare height and keeps the buttons together at the top.
        column->addStretch();
        return column;
    };
    // Index 1 puts the vendor's column right after the layout's first item, while the buyer's
    // column goes to the end.
    contact->insertLayout(1, buttons({{"btnVendorPayment", made.at(12)}, {"btnVendorARCharges", made.at(13)}}));
    contact->addLayout(buttons({{"btnBuyerPayment", actBuyerPayment}, {"btnBuyerARCharges", made.at(14)}}));
}

// Shared by the three bid actions: the first two pass 0 as the bidder, the third passes the
// remembered one. byBuyerNumber tells the choosing window how the bidder is to be looked up.
void TfrmChildCarData::bidFor(bool byBuyerNumber, qint64 bidderId)
{
    const QVariant key = CurrentKey();
    const auto place = Place();
    if (key.isNull() || !place)
        return;
    const std::optional<TBidChoice> bid = TSeam<TAuctionsContract>::Get().ChooseBid(*place, key.toLongLong(), byBuyerNumber, bidderId);
    if (!bid)
        return;
    // Stored only once a bid was really chosen, so a cancelled window leaves the remembered mode
    // alone. Together with LastBidderId, set in placeBid, it is what the last bidder action needs
    // to run again.
    LastBidMode = byBuyerNumber ? QStringLiteral("Num") : QStringLiteral("Name");
    placeBid(*bid);
}

void TfrmChildCarData::placeBid(const TBidChoice &bid)
{
    TDataConnection *connection = adsMaster->Connection();
    if (!connection)
        return;
    // Reads a number from the list's current row. A closed or empty list, an unknown column or a
    // non-numeric text all give 0, so a vehicle without an auction is sent with auction id 0.
    const auto rowNumber = [this](const char *column) -> qint64 {
        const TField *field = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QLatin1String(column)) : nullptr;
        return field ? field->AsString().trimmed().toLongLong() : 0;
    };
    ParamList params;
    params.add(QStringLiteral("nbidderid"), bid.BidderId);
    params.add(QStringLiteral("naliasid"), bid.BidderId);
    params.add(QStringLiteral("nauctionid"), rowNumber("auction_id"));
    params.add(QStringLiteral("ninventoryid"), rowNumber("id"));
    params.add(QStringLiteral("nbidamt"), bid.Amount);
    params.add(QStringLiteral("nisbidagent"), bid.BidWatch);
    params.add(QStringLiteral("nisinternal"), 0);
    params.add(QStringLiteral("sloginternal"), QString());
    // Any text in rmsg is shown to the user as it is, and an empty one shows nothing. It does not
    // steer what follows: the bidder is remembered either way.
    const QString message = connection->CallProc(QStringLiteral("QUENDRIX.PL_PLACEBID_DIRECT"), params)
                                .asString(QStringLiteral("rmsg"))
                                .trimmed();
    if (!message.isEmpty())
        Interaction().Inform(this, QApplication::applicationName(), message);
    // An exception from the call above leaves the method before this point, so the previous bidder
    // and caption then stay in place. A bidder id other than 0 is also what enables the last
    // bidder action.
    LastBidderId = bid.BidderId;
    actBidForLast->setText(QStringLiteral("Place Bid For: %1...").arg(bid.BidderText));
}

// The ids tell the choosing window where to start: 0 and 0 for a new choice, the remembered pair
// for the last auction, and -1 and -1 for the past, today or future choice. That last action
// passes remember as false, so it never replaces the remembered auction.
void TfrmChildCarData::assignToAuction(qint64 auctionId, qint64 saleLineId, bool remember)
{
    TDataConnection *connection = adsMaster->Connection();
    const QVariant key = CurrentKey();
    const auto place = Place();
    if (!connection || key.isNull() || !place)
        return;
    const std::optional<TSaleLineChoice> target =
        TSeam<TAuctionsContract>::Get().ChooseSaleLine(*place, key.toLongLong(), auctionId, saleLineId);
    if (!target)
        return;
    // Declared outside the loop because it carries the numbering from one vehicle to the next.
    // Starting at 10, a vehicle placed at "10" makes the next one ask for 11; if the server
    // answers "14" instead, the next asks for 15.
    int nextRunNumber = target->RunNumber;
    ForEachSelectedRow(QStringLiteral("Assigning To Auction and Sale Line %1 of %2"), [&] {
        // A choice lacking either id places nothing: the row is skipped with a beep and the server
        // is not called.
        if (target->AuctionId == 0 || target->SaleLineId == 0) {
            QApplication::beep();
            return;
        }
        const QString stock = CurrentStockNumber();
        ParamList params;
        params.add(QStringLiteral("iinventory_id"), CurrentKey().toLongLong());
        params.add(QStringLiteral("iauction_id"), target->AuctionId);
        params.add(QStringLiteral("isale_line_id"), target->SaleLineId);
        // No run number: the server puts the vehicle at the end of the line.
        params.add(QStringLiteral("irun_number"), nextRunNumber > 0 ? QString::number(nextRunNumber) : QString());
        QString error;
        QString placed;
        // An exception for one vehicle is turned into the same error text the server would return,
        // so both kinds of failure are reported below with the stock number and neither breaks out
        // of the loop.
        try {
            const ParamList answer = connection->CallProc(QStringLiteral("QUENDRIX.USP_PL_ADDCAR_TO_SALE_LINE"), params);
            error = answer.asString(QStringLiteral("error_message")).trimmed();
            placed = answer.asString(QStringLiteral("run_number"));
        } catch (const ZException &e) {
            error = e.message();
        }
        if (!error.isEmpty()) {
            QApplication::beep();
            Interaction().Error(
                this, QApplication::applicationName(),
                QStringLiteral("Cannot Add This Vehicle (Stock # %1) into This Sale!\r\nError: %2...").arg(stock, error));
            // Leaves only this row's step, before the number is advanced. If 10 was refused for
            // this vehicle, the next one handled asks for 10 again, and no gap is left in the run.
            return;
        }
        nextRunNumber = NextRunNumberAfter(nextRunNumber, placed);
    });
    // Done once after the loop and without regard to errors on single vehicles, since what is
    // remembered is the chosen sale line. Both ids must be other than 0 for the last auction
    // action to be enabled.
    if (remember) {
        LastAuctionId = target->AuctionId;
        LastSaleLineId = target->SaleLineId;
        actAssignToLastAuction->setText(QStringLiteral("Assign To Auction %1...").arg(target->Text));
    }
    RefreshEditedRecord();
}

// Checks the yard and then the sale date before opening the sale window. Each check that fails
// tells the user why and ends the command.
void TfrmChildCarData::sellAsNetworkVehicle()
{
    TdmMain *dm = Dm();
    const QVariant key = CurrentKey();
    if (!dm || key.isNull())
        return;
    const QString stock = CurrentStockNumber();
    // Both queries below use the single parameter :id, so one list serves them both.
    ParamList params;
    params.add(QStringLiteral("id"), key.toLongLong());
    bool numeric = false;
    // A null network_pool is read as 0 by nvl. Text that is not a number is refused in the same
    // way as 0, so the vehicle goes on only with a value of 1 or more.
    const int network = dm->GetSQLValue(QStringLiteral("select nvl(network_pool,0) as network from pl_location "
                                                       "where id=(select location_id from pl_inventory where id=:id)"),
                                        params)
                            .trimmed()
                            .toInt(&numeric);
    if (!numeric || network < 1) {
        Interaction().Inform(
            this, QApplication::applicationName(),
            QStringLiteral("Stock # %1 is not on Network Yard!!! You cannot SELL IT as NETWORK VEHICLE.").arg(stock));
        return;
    }
    // The sale date is asked from the database rather than taken from the list's row, which may
    // have been read before the vehicle was sold. Any value at all counts as sold.
    if (!dm->GetSQLValue(QStringLiteral("select sale_date from pl_inventory where id=:id"), params).trimmed().isEmpty()) {
        Interaction().Inform(this, QApplication::applicationName(),
                             QStringLiteral("Stock # %1 is SOLD!!! You cannot SELL SOLD VEHICLE.").arg(stock));
        return;
    }
    // The row is reread only when the window reports true, as otherwise there is no sale to show.
    if (TSeam<TAuctionsContract>::Get().SellAsNetworkVehicle({*dm, this}, key.toLongLong()))
        RefreshEditedRecord();
}
