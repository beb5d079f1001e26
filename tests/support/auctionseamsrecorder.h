#pragma once

#include "auctions/auctionseams.h"
#include "frame/tabs/seam.h"

#include <QString>
#include <QWidget>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <tuple>
#include <utility>

// What the auction windows ask of the other subsystems, the print engine and the frame, as a
// test sees it, provided while the recorder lives: each request as a line ("charges 8831",
// "representative 0 0", "activate 802", ...). A window of one vehicle runs `vehicleWindow` (to
// change the row as the window would); the answers are the recorder's fields.
class AuctionSeamsRecorder final : public TAuctionVehicleWindows,
                                   public TAuctionDeskWindows,
                                   public TAuctionPrints,
                                   public TAuctionFrameDoors
{
public:
    QStringList asked;
    // The car editor closed with OK.
    bool carSaved = false;
    // The representative and office "Rep?" picks; none: the picker is cancelled.
    std::optional<std::pair<qint64, qint64>> representative;
    std::function<void(const QString &window, qint64 inventoryId)> vehicleWindow = [](const QString &, qint64) {};
    // The pickup dialog of a network vehicle: its modal result (0 unless the test runs a dialog).
    std::function<int(TdmMain &dataModule, qint64 inventoryId, QWidget *parent)> pickedUp = [](TdmMain &, qint64, QWidget *) {
        return 0;
    };

    bool EditCar(TdmMain &, qint64 inventoryId, QWidget *) override
    {
        opened(QStringLiteral("car"), inventoryId);
        return carSaved;
    }
    // The car shown beside its caller: a plain window of the recorder's own.
    QWidget shownCar;
    QWidget *ShowCar(TdmMain &, qint64 inventoryId, QWidget *) override
    {
        opened(QStringLiteral("shown car"), inventoryId);
        shownCar.show();
        return &shownCar;
    }
    void EditComments(TdmMain &, qint64 inventoryId, QWidget *) override { opened(QStringLiteral("comments"), inventoryId); }
    void EditDispatch(TdmMain &, qint64 inventoryId, QWidget *) override { opened(QStringLiteral("dispatch"), inventoryId); }
    void ChangeHistory(TdmMain &, qint64 inventoryId, QWidget *) override { opened(QStringLiteral("history"), inventoryId); }
    int MarkNetworkPickedUp(TdmMain &dataModule, qint64 inventoryId, QWidget *parent) override
    {
        asked << QStringLiteral("picked up %1").arg(inventoryId);
        return pickedUp(dataModule, inventoryId, parent);
    }

    bool PickRepresentative(TdmMain &, QWidget *, qint64 &representativeId, qint64 &officeId) override
    {
        asked << QStringLiteral("representative %1 %2").arg(representativeId).arg(officeId);
        if (!representative)
            return false;
        std::tie(representativeId, officeId) = *representative;
        return true;
    }
    void CreateEmptyAssignments(TdmMain &, const QString &dealerName, int count, qint64 companyId, QWidget *) override
    {
        asked << QStringLiteral("assignments %1/%2/%3").arg(dealerName).arg(count).arg(companyId);
    }

    void PreviewCarStickers(qint64 inventoryId) override { asked << QStringLiteral("sticker preview %1").arg(inventoryId); }
    void PrintCarStickers(qint64 inventoryId) override { asked << QStringLiteral("sticker print %1").arg(inventoryId); }
    void InternetBiddingReport(TfrmAuctions &) override { asked << QStringLiteral("bidding report"); }

    void ActivateAuction(QWidget &, int auctionId) override { asked << QStringLiteral("activate %1").arg(auctionId); }
    bool OpenUrl(QWidget &, const QUrl &url) override
    {
        asked << QStringLiteral("url %1").arg(url.toString());
        return true;
    }

private:
    void opened(const QString &window, qint64 inventoryId)
    {
        asked << QStringLiteral("%1 %2").arg(window).arg(inventoryId);
        vehicleWindow(window, inventoryId);
    }

    TSeamScope<TAuctionVehicleWindows> m_vehicleWindows{*this};
    TSeamScope<TAuctionDeskWindows> m_deskWindows{*this};
    TSeamScope<TAuctionPrints> m_prints{*this};
    TSeamScope<TAuctionFrameDoors> m_frameDoors{*this};
};
