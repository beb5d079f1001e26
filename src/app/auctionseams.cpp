#include "app/auctionseams.h"

#include "auctions/auctionseams.h"
#include "auctions/auctionswindows.h"
#include "frame/connection/modalresult.h"
#include "frame/datamodule/dmmain.h"
#include "frame/history/loghistory.h"
#include "frame/tabs/frameregistry.h"
#include "inventory/carcomments.h"
#include "inventory/careditor.h"
#include "inventory/editcarqa.h"
#include "printing/dialogs/selectdialogs.h"
#include "printing/documents/intakeprints.h"
#include "printing/documents/vehiclereports.h"


#include <QDialog>

#include <algorithm>

namespace {

class AuctionVehicleWindows final : public TAuctionVehicleWindows
{
public:
    bool EditCar(TdmMain &dataModule, qint64 inventoryId, QWidget *) override
    {
        return ::OpenCarEditor(dataModule, inventoryId, 0) == 1;
    }

    QWidget *ShowCar(TdmMain &dataModule, qint64 inventoryId, QWidget *parent) override
    {
        TfrmEditCarAssignment *editor = CarEditor(dataModule);
        if (!editor || editor->isVisible())
            return nullptr;
        // A window of the caller's while it is shown, so that the caller's modality does not
        // shut it out; the data module's again once the caller is done.
        const Qt::WindowFlags flags = editor->windowFlags();
        editor->setParent(parent, flags);
        if (auto *caller = qobject_cast<QDialog *>(parent))
            QObject::connect(caller, &QDialog::finished, editor, [editor, flags] {
                editor->hide();
                editor->setParent(nullptr, flags);
            }, Qt::SingleShotConnection);
        editor->ExecuteModeless(inventoryId, false);
        return editor;
    }

    void EditComments(TdmMain &dataModule, qint64 inventoryId, QWidget *parent) override
    {
        TfrmEditCarComments(parent, &dataModule).Execute(int(inventoryId));
    }

    void ChangeHistory(TdmMain &dataModule, qint64 inventoryId, QWidget *parent) override
    {
        TfrmLogHistory(parent, &dataModule).Execute(inventoryId, false);
    }
};

class AuctionPrints final : public TAuctionPrints
{
public:
    void PreviewCarStickers(qint64 inventoryId) override { ::PreviewCarStickers(int(inventoryId)); }
    void PrintCarStickers(qint64 inventoryId) override { ::PrintCarStickers(int(inventoryId)); }

    void InternetBiddingReport(TfrmAuctions &list) override
    {
        auto *dataModule = qobject_cast<TdmMain *>(list.DataModule());
        if (!dataModule)
            return;
        const QString auctions = QStringLiteral(" select id, concat(the_date, '  -  ', code) as name  from pl_auction  "
                                                "where pool_id=%1 order by the_date desc")
                                     .arg(dataModule->Session.PoolId);
        QString auction;
        const int auctionId = SelectIDFromQuery(dataModule, QStringLiteral("Start Auction: Select Auction"), auctions, auction,
                                                &list);
        if (auctionId != 0)
            PrintOnlineBidding(dataModule->Session.PoolId, auctionId, auction);
    }
};

} // namespace

void ProvideAuctionSeams(TFrameRegistry &registry)
{
    static AuctionVehicleWindows vehicleWindows;
    static AuctionPrints prints;
    registry.ProvideSeam<TAuctionVehicleWindows>(vehicleWindows);
    registry.ProvideSeam<TAuctionPrints>(prints);
}
