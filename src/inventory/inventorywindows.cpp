/*
 * Connects this library's vehicle windows to the rest of the program. Callers reach them through
 * one contract object, whose methods take the data module and parent from the given place and pass
 * the call on to the window concerned. The object keeps no state of its own; windows made here are
 * set up, run and destroyed within the call, while ShowCar borrows an editor that outlives it.
 * RegisterInventoryWindows provides the contract, the tab windows and the Tools menu entries to
 * the frame's registry.
 */
#include "inventory/inventorywindows.h"
#include "frame/bases/keptgrideditor.h"

#include "frame/mainwindow/mainbase.h"
#include "frame/tabs/frameregistry.h"
#include "frame/datamodule/dmmain.h"
#include "inventory/carcomments.h"
#include "inventory/careditor.h"
#include "inventory/alliendocs.h"
#include "inventory/lieninformation.h"
#include "inventory/assuresigndocs.h"
#include "inventory/carslayout.h"
#include "inventory/docmanager.h"
#include "inventory/inventoryevents.h"
#include "inventory/settlementcalculator.h"
#include "inventory/pooldocs.h"
#include "inventory/acquirepicture.h"
#include "inventory/commentmanager.h"
#include "inventory/companycomments.h"
#include "inventory/orgboxcomments.h"
#include "inventory/editcarqa.h"
#include "inventory/faxscannedfiles.h"
#include "inventory/inventoryseams.h"
#include "inventory/mapeditor.h"
#include "inventory/towcallcomments.h"
#include "contracts/inventory.h"
#include "frame/tabs/seam.h"

#include <QDialog>

namespace {

// What the frame and the other subsystems open of this one.
class InventoryContract final : public TInventoryContract
{
public:
    bool EditCar(const TWindowPlace &place, qint64 inventoryId, int openMode) override
    {
        // Only the result 1 counts as stored.
        return OpenCarEditor(place.DataModule, inventoryId, openMode) == 1;
    }

    QWidget *ShowCar(const TWindowPlace &place, qint64 inventoryId) override
    {
        TfrmEditCarAssignment *editor = CarEditor(place.DataModule);
        // The editor belongs to the data module and is not made for this call. While it is already
        // on screen the caller gets null, so the vehicle being edited there is not replaced.
        if (!editor || editor->isVisible())
            return nullptr;
        // A window of the caller's while it is shown, so that the caller's modality does not
        // shut it out; the data module's again once the caller is done.
        const Qt::WindowFlags flags = editor->windowFlags();
        // The flags are passed along because setParent without them would turn the window into a
        // plain child inside the caller. Changing the parent also hides the widget, so this must
        // come before ExecuteModeless shows it.
        editor->setParent(place.Parent, flags);
        if (auto *caller = qobject_cast<QDialog *>(place.Parent))
            QObject::connect(caller, &QDialog::finished, editor, [editor, flags] {
                // Taking the editor out of the caller matters for its lifetime, since Qt deletes
                // children with their parent. The single-shot connection keeps repeated calls from
                // the same dialog from piling up handlers.
                editor->hide();
                editor->setParent(nullptr, flags);
            }, Qt::SingleShotConnection);
        editor->ExecuteModeless(inventoryId, false);
        return editor;
    }

    qint64 AddCar(const TWindowPlace &place) override
    {
        qint64 id = 0;
        // The id is handed back only when the editor answers 1; a cancelled entry gives 0, which
        // callers can take as "no vehicle added".
        return AddCarWithEditor(place.DataModule, &id) == 1 ? id : 0;
    }

    void Comments(const TWindowPlace &place, qint64 inventoryId) override
    {
        KeptGridEditor<TfrmEditCarComments>(place.Parent, &place.DataModule).Execute(int(inventoryId));
    }

    void Events(const TWindowPlace &place, qint64 inventoryId) override
    {
        EditVehicleEvents(place.DataModule, inventoryId, place.Parent);
    }

    void Documents(const TWindowPlace &place, qint64 inventoryId, qint64 representativeId, qint64 officeId, qint64 bidderId,
                   const QString &hidden) override
    {
        TfrmDocManager manager(&place.DataModule, place.Parent);
        // The keys must be set before ShowDocuments, which runs with what the manager holds at
        // that point.
        SetVehicleDocumentKeys(manager, place.DataModule, inventoryId, representativeId, officeId, bidderId);
        manager.ShowDocuments(hidden);
    }

    bool SettlementCalculator(const TWindowPlace &place, qint64 inventoryId) override
    {
        return ShowSettlementCalculator(place.DataModule, inventoryId, place.Parent);
    }

    void CarsLayout(const TWindowPlace &place, const QString &inventoryIds, qint64 yardId, const QString &yardName) override
    {
        ShowCarsLayout(place.DataModule, place.Parent, inventoryIds, yardId, yardName);
    }

    void SignatureDocuments(const TWindowPlace &place, qint64 inventoryId) override
    {
        ShowSignatureDocuments(place.DataModule, inventoryId, place.Parent);
    }

    void AllSignatureDocuments(const TWindowPlace &place) override { ShowAllSignatureDocuments(place.DataModule, place.Parent); }

    void AllLienDocuments(const TWindowPlace &place) override { ShowAllLienDocuments(place.DataModule, place.Parent); }

    bool LienInformation(const TWindowPlace &place, qint64 inventoryId) override
    {
        return ShowLienInformation(place.DataModule, inventoryId, place.Parent) == 1;
    }

    void BarcodeReader(const TWindowPlace &place, const QString &mode) override
    {
        // The comparison is exact, case included. "VIN" and "TITLE" open the check-in reader,
        // while any other mode, even "vin", goes to the title reader, which is given the mode as
        // well.
        if (mode == QLatin1String("VIN") || mode == QLatin1String("TITLE"))
            OpenCheckInReader(place.DataModule, mode);
        else
            OpenTitleReader(place.DataModule, mode);
    }

    void CommentsReport(const TWindowPlace &place, const QString &inventoryIds) override
    {
        // The report layer is looked up at the time of the call, so it may be provided after this
        // contract is registered, but it must be there before the first report is asked for.
        TSeam<TInventoryPrints>::Get().CommentsReport(place.DataModule, inventoryIds);
    }

    void CommentManager(const TWindowPlace &place, qint64 inventoryId, qint64 vendorId, qint64 representativeId, qint64 officeId,
                        qint64 buyerCompanyId, qint64 bidderId) override
    {
        // The manager takes its parties as public members, so all of them are set before
        // ExecuteDefault runs the window.
        TfrmCommentManager window(place.Parent, &place.DataModule);
        window.VehicleId = inventoryId;
        window.VendorId = vendorId;
        window.RepresentativeId = representativeId;
        window.OfficeId = officeId;
        window.BuyerCompanyId = buyerCompanyId;
        window.BidderId = bidderId;
        window.ExecuteDefault();
    }

    void OrgboxComments(const TWindowPlace &place, qint64 orgboxId) override
    {
        // The editor is a temporary that lives until the end of the statement, which covers the
        // whole run of Execute.
        TfrmEditOrgboxComments(place.Parent, &place.DataModule).Execute(int(orgboxId));
    }

    void CompanyComments(const TWindowPlace &place, qint64 companyId) override
    {
        TfrmEditCompanyComments(place.Parent, &place.DataModule).Execute(int(companyId));
    }

    void PartyDocuments(const TWindowPlace &place, qint64 vendorId, qint64 buyerCompanyId, qint64 bidderId,
                        const QString &hidden) override
    {
        TfrmDocManager manager(&place.DataModule, place.Parent);
        // Only the party keys are set; unlike Documents, this leaves the vehicle key as the
        // manager's constructor made it.
        manager.VendorId = vendorId;
        manager.BuyerCompanyId = buyerCompanyId;
        manager.BidderId = bidderId;
        manager.ShowDocuments(hidden);
    }

    bool TakePicture(const TWindowPlace &place, const QString &fileName, int width, int height) override
    {
        return TfrmVid::AcquirePicture(fileName, width, height, place.Parent);
    }

    void TowCallDocuments(const TWindowPlace &place, qint64 callId) override
    {
        TfrmDocManager manager(&place.DataModule, place.Parent);
        manager.TowCallId = callId;
        manager.ShowDocuments(QString());
    }

    void TowCallComments(const TWindowPlace &place, qint64 callId) override
    {
        EditTowCallComments(place.DataModule, place.Parent, callId);
    }

    void YardMap(const TWindowPlace &place, qint64 yardId, bool defaultYard) override
    {
        EditYardMap(place.Parent, place.DataModule, int(yardId), defaultYard);
    }

    void FaxOrMailScannedFiles(const TWindowPlace &place, qint64 inventoryId, const QString &documentType,
                               const QStringList &files) override
    {
        TfrmFaxScannedCarFiles window(&place.DataModule, place.Parent);
        // Type and files must be in place before Execute, which is given nothing but the vehicle.
        window.DocType = documentType;
        window.Files = files;
        window.Execute(inventoryId, false);
    }

    void DomainDocuments(const TWindowPlace &place, qint64 domainId) override
    {
        ShowObjectDocuments(place.DataModule, QStringLiteral("Zelto.Domains"), domainId, place.Parent);
    }
};

} // namespace

void RegisterInventoryWindows(TFrameRegistry &registry)
{
    // Static because the registry is given the object by reference and uses it after this function
    // has returned. A local object would leave the registry with a dangling reference.
    static InventoryContract contract;
    registry.ProvideSeam<TInventoryContract>(contract);
    registry.AddTabWindow<TfrmLocate>("TfrmLocate");
    registry.AddTabWindow<TfrmActive>("TfrmActive");
    registry.AddTabWindow<TfrmTitles>("TfrmTitles");
    registry.AddTabWindow<TfrmWorkflow>("TfrmWorkflow");
    // The function runs later, when there is a main window with its data module, so the entries
    // cannot be made directly here.
    registry.AddDataModuleMenus([](TfrmMainBase &window, TdmMain *dataModule) {
        const QString tools = QStringLiteral("mnuTools");
        // The entries hold a reference to the window and a copy of the data module pointer, and
        // use both when an entry is chosen. The data module must therefore exist for as long as
        // the menu can be used.
        window.AddMenuEntries({
            {tools, QStringLiteral("itmCarPhotosDaemon"), QStringLiteral("Car Photos Daemon"), {}, {}, {},
             [&window, dataModule] { ShowCarPhotosDaemon(*dataModule, &window); }},
            {tools, QStringLiteral("actDomainDocs"), QStringLiteral("Domain Documents..."), {}, {}, {},
             [&window, dataModule] { ShowDomainDocuments(*dataModule, &window); }},
            {tools, QStringLiteral("actPoolDocs"), QStringLiteral("Auction Documents..."), {}, {}, {},
             [&window, dataModule] { ShowPoolDocuments(*dataModule, &window); }},
        });
    });
}
