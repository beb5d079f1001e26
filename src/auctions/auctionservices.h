#pragma once

#include <functional>

#include <QDate>
#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QString>

#include "auctions/bidfor.h"
#include "auctions/reviewsaleline.h"
#include "auctions/salelinelayout.h"
#include "common/paramlist.h"

#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QLineEdit;
class QPushButton;
class TAstaClientDataSet;
class TDBGrid;
class TdmMain;

// The auctions windows the vehicle and party windows open, as far as those callers need them:
// the bid dialog (bidfor.h) and the sale-line layout place a vehicle.

// The bidder id of a buyer or paddle number typed for a vehicle of the auction (by the pool's
// numbering: paddles, or buyer numbers with the vehicle's on-line high bidder first; 0 for a
// text that is no number, which no buyer holds). A number nobody holds is registered as a
// floor paddle of the auction and looked up again. Nothing when
// none was found: the registration's refusal, or notRegistered (by default "Buyer is not
// registered for this auction."), is shown.
std::optional<qint64> ResolveAuctionBuyer(QWidget *parent, TdmMain *dm, int auctionId, qint64 inventoryId, qint64 number,
                                          const QString &notRegistered = QString());

// The buyer domain's placeholder bidders stand for bids placed on the internet platforms: selling
// to one that is not the vehicle's own high bidder under another alias needs the clerk's yes,
// and an accepted sale gets its sale-event mark on the row being edited (1 for one of them, else
// 0). A failure to read the domain leaves the mark and asks nothing. platforms names them in the
// question.
bool PlatformBidderAccepted(QWidget *parent, TdmMain *dm, TAstaClientDataSet &row, qint64 bidder, const QString &platforms);
// "There is OnLine Bid for This Vehicle...": true when the clerk goes on with another bidder.
bool ProceedDespiteOnlineBid(QWidget *parent);
// Reads the user's buyer domain (its placeholder bidders) into the data module, unless it is
// read already, under the progress text "Looking for CORVANE/RUVO proxy data..."; a failure
// leaves it unread (the sale reads the placeholders itself).
void OpenBuyerDomain(TdmMain *dm, const std::function<void(const QString &)> &push, const std::function<void()> &pop);

// A vehicle's photo (its picture1 file) from the server's file store, kept in the run's own
// folder once fetched; empty when there is none or it cannot be had.
QPixmap LoadAuctionCarPicture(TdmMain *dataModule, qint64 carId, const QString &file);

// The buyer's documents of a vehicle after its sale, by the pool's print flags, straight to the
// printers: the block ticket for a sale or a will call; receipt, gate pass and misc document for
// a sale only. Without blockTicket the block ticket is left out (a sale settled after the day).
// progress, when given, is told "Printing a block ticket..." and the like before each print.
void PrintSaleDayDocuments(TdmMain *dataModule, int auctionId, int inventoryId, bool sold, bool willCall,
                           bool blockTicket = true, const std::function<void(const QString &)> &progress = {});
