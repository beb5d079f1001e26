#include "auctions/auctionservices.h"

#include "contracts/printing.h"
#include "frame/tabs/seam.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <unistd.h>

std::optional<qint64> ResolveAuctionBuyer(QWidget *parent, TdmMain *dm, int auctionId, qint64 inventoryId, qint64 number,
                                          const QString &notRegistered)
{
    if (!dm)
        return std::nullopt;
    const bool byBuyerNumber =
        dm->GetFieldsById(dm->Session.PoolId, QStringLiteral("PL_POOL"), QStringLiteral("use_buyer_num_at_checkout")).trimmed()
        == QLatin1String("1");
    ParamList params;
    params.add(QStringLiteral("auction_id"), qint64(auctionId));
    params.add(QStringLiteral("paddle"), number);
    QString sql = QStringLiteral("select buyer_id from pl_auction_buyers where auction_id=:auction_id and paddle_num=:paddle");
    if (byBuyerNumber) {
        // The vehicle's own on-line high bidder under that buyer number first, then a bidder of
        // the auction with that buyer number (floor before on-line), then the paddle number.
        sql = QStringLiteral(
            "select buyer_id from ( select buyer_id, -100-nvl(online_bidder,0) as grade from pl_auction_buyers where "
            "auction_id=:auction_id and paddle_num=:paddle union select buyer_id, -10-nvl(online_bidder,0) as grade from "
            "pl_auction_buyers where auction_id=:auction_id and buyer_id in (select id from vw_pl_buyer_orgbox where "
            "trim(num)=:num and domain_id=:domain_id) union select biduserid as buyer_id, nvl(biduserid,-100) as grade from "
            "pl_auction_inventory where auction_id=:auction_id and inventory_id=:inventory_id and biduserid in (select id from "
            "vw_pl_buyer_orgbox where trim(num)=:num and domain_id=:domain_id) ) graded order by grade desc limit 1");
        params.add(QStringLiteral("num"), QString::number(number));
        params.add(QStringLiteral("domain_id"), qint64(dm->Session.BuyerDomainId));
        params.add(QStringLiteral("inventory_id"), inventoryId);
    }
    // No buyer holds a number below 1 (0 stands for a text that is no number).
    const auto lookUp = [&] { return number > 0 ? dm->GetSQLValue(sql, params).trimmed() : QString(); };
    const QString found = lookUp();
    if (!found.isEmpty())
        return found.toLongLong();
    // A number nobody holds yet is registered as a floor paddle of the auction (the server takes
    // it only as the number of a buyer of the pool's buyer domain) and looked up once more.
    const QString refused = dm->RegisterPaddle(auctionId, int(number), 0);
    if (!refused.isEmpty()) {
        Interaction().Error(parent, QStringLiteral("Error"), refused);
        return std::nullopt;
    }
    const QString registered = lookUp();
    if (registered.isEmpty()) {
        Interaction().Error(parent, QStringLiteral("Error"),
                            notRegistered.isEmpty() ? QStringLiteral("Buyer is not registered for this auction.")
                                                    : notRegistered);
        return std::nullopt;
    }
    return registered.toLongLong();
}

bool PlatformBidderAccepted(QWidget *parent, TdmMain *dm, TAstaClientDataSet &row, qint64 bidder, const QString &platforms)
{
    bool placeholder = false;
    try {
        const auto domainBidder = [dm](const char *column) {
            return dm->GetFieldsById(dm->Session.BuyerDomainId, QStringLiteral("PL_DOMAIN"), QLatin1String(column)).trimmed();
        };
        const QString foreign = domainBidder("foreign_bidder_id");
        const QString foreignRuvo = domainBidder("foreign_bidder_id_ruvo");
        placeholder = (!foreign.isEmpty() && foreign.toLongLong() == bidder) || (!foreignRuvo.isEmpty() && foreignRuvo.toLongLong() == bidder);
    } catch (const ZException &) {
        // The mark is a statistic; the sale goes on without it.
        return true;
    }
    const auto rowNumber = [&row](const char *field) { return row.FieldByName(QLatin1String(field))->AsInteger(); };
    const bool ownHighBid = bidder == rowNumber("BIDUSERID") && bidder != rowNumber("BIDALIASID");
    const QString question = QStringLiteral("You should NOT use this On-Line/BC only Buyer Number in order to sell this Vehicle.\r\n   OR\r\n"
                                            "%1 buyer bid was less than the last winning bid.\r\n   OR\r\nYour auction placed %1 buyer bid "
                                            "through Zelto.\r\n\r\nDo you still wish to continue with this Buyer Number?")
                                 .arg(platforms);
    // A sale the clerk declines keeps no mark.
    const bool accepted = !placeholder || ownHighBid || Interaction().AskYesNo(parent, QStringLiteral("Confirm"), question);
    if (accepted)
        row.FieldByName(QStringLiteral("QUENDRIX_SALE_EVENT"))->SetValue(placeholder ? 1 : 0);
    return accepted;
}

QPixmap LoadAuctionCarPicture(TdmMain *dataModule, qint64 carId, const QString &file)
{
    QPixmap picture;
    if (carId <= 0 || file.trimmed().isEmpty() || !dataModule)
        return picture;
    // Only the file's own name is taken from the row: it cannot lead out of the folder.
    const QString name = QFileInfo(file.trimmed()).fileName();
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return picture;
    // The run's own folder, which no other account can reach: a shared one would let another
    // account plant the picture shown for a vehicle, or read the photos.
    const QString folder = RunTempFolder() + QStringLiteral("vb/%1").arg(carId);
    const QString path = folder + QLatin1Char('/') + name;
    const QFileInfo cached(path);
    // A file kept earlier is used only when it is a plain file of this user's.
    const bool reusable = cached.isFile() && !cached.isSymLink() && cached.ownerId() == ::geteuid();
    if (!reusable) {
        QFile::remove(path);
        QDir().mkpath(folder);
        if (!dataModule->GetStoredFile(carId, name, path, QStringLiteral("Zelto.CarPhotos")))
            return picture;
    }
    picture.load(path);
    return picture;
}

void OpenBuyerDomain(TdmMain *dm, const std::function<void(const QString &)> &push, const std::function<void()> &pop)
{
    if (!dm || !dm->qryBuyerDomain || dm->qryBuyerDomain->Active())
        return;
    push(QStringLiteral("Looking for CORVANE/RUVO proxy data..."));
    try {
        dm->qryBuyerDomain->ParamByName(QStringLiteral("domain_id"))->SetValue(dm->Session.BuyerDomainId);
        dm->qryBuyerDomain->Open();
    } catch (const std::exception &) {
        // Left unread: the sale reads the placeholders itself.
    }
    pop();
}

bool ProceedDespiteOnlineBid(QWidget *parent)
{
    return Interaction().AskYesNo(
        parent, QStringLiteral("Confirm"),
        QStringLiteral("There is OnLine Bid for This Vehicle. Do you really want to proceed with The Current "
                       "Bidder? "));
}

void PrintSaleDayDocuments(TdmMain *dataModule, int auctionId, int inventoryId, bool sold, bool willCall, bool blockTicket,
                           const std::function<void(const QString &)> &progress)
{
    if (!dataModule)
        return;
    const auto poolFlag = [dataModule](const char *name) {
        return dataModule->GetFieldsById(dataModule->Session.PoolId, QStringLiteral("PL_POOL"), QLatin1String(name)).trimmed() == QLatin1String("1");
    };
    const auto tell = [&progress](const char *text) {
        if (progress)
            progress(QLatin1String(text));
    };
    // The prints are asked for only when the pool prints that document.
    const auto prints = []() -> TPrintingContract & { return TSeam<TPrintingContract>::Get(); };
    if ((sold || willCall) && blockTicket && poolFlag("AUTO_PRINT_BLOCK_TICKET")) {
        tell("Printing a block ticket...");
        prints().BlockTicket(auctionId, inventoryId, true);
    }
    if (!sold)
        return;
    if (poolFlag("AUTO_PRINT_BUYER_INVOICE")) {
        tell("Printing a buyer invoice...");
        prints().SaleReceipt(auctionId, inventoryId, true);
    }
    if (poolFlag("AUTO_PRINT_GATE_PASS")) {
        tell("Printing a gate pass...");
        prints().GatePass(inventoryId, true);
    }
    if (poolFlag("AUTO_PRINT_MISC_DOC")) {
        tell("Printing a misc.document...");
        prints().MiscDoc(inventoryId, true);
    }
}
