#include "app/auctionseams.h"

#include "auctions/auctionseams.h"
#include "auctions/auctionswindows.h"
#include "frame/connection/modalresult.h"
#include "frame/datamodule/dmmain.h"
#include "frame/history/loghistory.h"
#include "frame/mainwindow/mainwindow.h"
#include "frame/tabs/frameregistry.h"
#include "intake/emptyassignments.h"
#include "intake/edittow.h"
#include "intake/pickedup.h"
#include "intake/representativepicker.h"
#include "inventory/carcomments.h"
#include "inventory/careditor.h"
#include "inventory/editcarqa.h"
#include "printing/dialogs/selectdialogs.h"
#include "printing/documents/intakeprints.h"
#include "printing/documents/vehiclereports.h"
#include "frame/interaction/interaction.h"

#include <QDesktopServices>
#include <QUrl>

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

    void EditDispatch(TdmMain &dataModule, qint64 inventoryId, QWidget *parent) override
    {
        TfrmEditTow(&dataModule, parent).Execute(inventoryId, false);
    }

    void ChangeHistory(TdmMain &dataModule, qint64 inventoryId, QWidget *parent) override
    {
        TfrmLogHistory(parent, &dataModule).Execute(inventoryId, false);
    }

    int MarkNetworkPickedUp(TdmMain &dataModule, qint64 inventoryId, QWidget *parent) override
    {
        return TfrmPickedUp::MarkNetworkPickedUp(&dataModule, inventoryId, false, parent);
    }
};

class AuctionDeskWindows final : public TAuctionDeskWindows
{
public:
    // The intake picker over the pool's vendor domain (the server refuses a vendor outside the
    // network's domains when the edits are posted).
    bool PickRepresentative(TdmMain &dataModule, QWidget *parent, qint64 &representativeId, qint64 &officeId) override
    {
        TfrmAdjusterVendorSelect picker(&dataModule, parent);
        picker.SelectedRepresentativeId = representativeId;
        if (picker.PickRepresentative(dataModule.Session.VendorDomainId) != ModalResult::Ok || picker.SelectedOfficeId <= 0)
            return false;
        representativeId = std::max<qint64>(picker.SelectedRepresentativeId, 0);
        officeId = picker.SelectedOfficeId;
        return true;
    }

    void CreateEmptyAssignments(TdmMain &dataModule, const QString &dealerName, int count, qint64 companyId,
                                QWidget *parent) override
    {
        TfrmCreateEmptyAssignments window(&dataModule, parent);
        window.DealerName = dealerName;
        window.AssignmentCount = count;
        window.Execute(int(companyId));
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

// The main window a window runs under, up its parents (a dialog is made above the list or the
// main window that opened it); none for a window made alone.
template<class Frame>
Frame *frameOf(QWidget &from)
{
    for (QWidget *each = &from; each; each = each->parentWidget())
        if (auto *frame = qobject_cast<Frame *>(each))
            return frame;
    return nullptr;
}

class AuctionFrameDoors final : public TAuctionFrameDoors
{
public:
    void ActivateAuction(QWidget &from, int auctionId) override
    {
        if (TfrmMain *frame = frameOf<TfrmMain>(from))
            frame->ActivateAuction(auctionId);
    }

    bool OpenUrl(QWidget &from, const QUrl &url) override
    {
        (void)from;
        return Interaction().OpenUrl(url);
    }
};

} // namespace

void ProvideAuctionSeams(TFrameRegistry &registry)
{
    static AuctionVehicleWindows vehicleWindows;
    static AuctionDeskWindows deskWindows;
    static AuctionPrints prints;
    static AuctionFrameDoors frameDoors;
    registry.ProvideSeam<TAuctionVehicleWindows>(vehicleWindows);
    registry.ProvideSeam<TAuctionDeskWindows>(deskWindows);
    registry.ProvideSeam<TAuctionPrints>(prints);
    registry.ProvideSeam<TAuctionFrameDoors>(frameDoors);
}
