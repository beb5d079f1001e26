// The scan actions every vehicle list carries: one per document type, each scanning the paper
// documents of the selected vehicle into its folder of the file store.
#include "frame/bases/childcardata.h"

#include "frame/capture/documentdownload.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/services/scanning.h"
#include "frame/interaction/interaction.h"

#include <QDir>
#include <QMenu>

namespace {

constexpr int kScanRepeatTag = 20;

// Reads one integer setting from the current row of the pool dataset. A missing data module, a
// closed or empty dataset and an unknown column all give 0, so a caller cannot tell "not loaded"
// from a stored 0 and has to treat 0 as the default.
int poolValue(TdmMain *dm, const char *column)
{
    TAstaClientDataSet *pool = dm ? dm->qryPool : nullptr;
    if (!pool || !pool->Active() || pool->IsEmpty())
        return 0;
    const TField *field = pool->FindField(QLatin1String(column));
    return field ? int(field->AsInteger()) : 0;
}

} // namespace

// One table feeds both the actions and the popup menu, so its order is the menu's order. Each
// entry holds the action name, the caption and the document type, and an entry whose action name
// is null becomes a separator. The third string goes to the scan unchanged and often differs from
// the caption, so editing it changes the type that new scans are filed under. The list is built on
// the first call and the returned reference stays valid afterwards.
const QList<TfrmChildCarData::TScanType> &TfrmChildCarData::ScanTypes()
{
    // Null entries separate the titles, the legal documents and the rest.
    static const QList<TScanType> types = {
        {"actScanAdvCharges", "Advance Charge Invoice/Receipt", "AdvanceCharges"},
        {"actScanTowReceipt", "Tow Receipt", "TowReceipt"},
        {nullptr, nullptr, nullptr},
        {"actScanOriginTitles", "Original Title", "OriginalTitles"},
        {"actScanSalvTitles", "Salvage Title", "SalvageTitles"},
        {"actScanSalvageTitlePreSale", "Salvage Title Pre-Sale", "SalvTitlePreSale"},
        {"actScanSalvageTitlePostSale", "Salvage Title Post-Sale", "SalvTitlePostSale"},
        {"actScanTitleApproval", "Title Approval", "TitleApproval"},
        {"actScanTitleOnly", "Title Only", "TitleOnly"},
        {nullptr, nullptr, nullptr},
        {"actScanPowerOfAtty", "Power of Attorney", "PowerOfAtty"},
        {"actScanLienRelease", "Lien Release", "LienRelease"},
        {"actScanConditionReport", "Condition Report", "ConditionReport"},
        {"actScanRepoAffadavit", "Repo Affidavit", "RepoAffadavit"},
        {"actScanStatementOfFact", "Statement Of Fact", "StatementOfFact"},
        {"actScanDocTransmittal", "Document Transmittal Form", "DocTransmitForm"},
        {nullptr, nullptr, nullptr},
        {"actScanCheckInSheet", "CheckIn Sheet", "CheckInSheet"},
        {"actScanSettlement", "Settlement", "Settlement"},
        {"actScanEnhancement", "Enhancement", "Enhancement"},
        {"actScanPEnhancement", "Private Enhancement", "(P)Enhancement"},
        {"actScanPInternal", "Private Internal", "(P)Internal"},
        {"actScanRequestOfLetterOfGuarantee", "Request Of Letter Of Guarantee", "ReqOfLetterOfGuarantee"},
        {"actScanLetterOfGuarantee", "Letter Of Guarantee", "LetterOfGuarantee"},
        {"actScanOdometer", "Odometer Statement", "Odometer"},
        {"actScanProofOfLoss", "Proof Of Loss", "ProofOfLoss"},
        {"actScanDonation", "Act Of Donation", "Donation"},
        {"actScanGatePass", "Gate Pass", "GatePass"},
        {"actScanFloorPlan", "Floor Plan Agreement", "FloorPlan"},
        {"actScanRegistration", "Registration", "Registration"},
        {"actScanBid", "Bid", "Bid"},
        {"actScanPersonalsRelease", "Personals Release", "PersonalsRelease"},
        {"actScanVehicleRelease", "Vehicle Release", "VehicleRelease"},
        {"actScanAbandonment", "Abandonment", "Abandonment"},
        {"actScanMisc", "Misc.", "Misc"},
    };
    return types;
}

// Sets up the scan callback, then the actions, then the menu that shows them. actDocManagement
// goes in as the last menu entry, so it has to exist before this runs.
void TfrmChildCarData::buildScanActions()
{
    // The data module is looked up at each scan rather than captured here, and without one the
    // callback answers false. The scan service lives only for the one call.
    ScanDocuments = [this](qint64 inventoryId, const QString &options, const QString &documentType, bool offerFaxOrMail) {
        TdmMain *dm = Dm();
        return dm && TScanService(dm).ScanDocuments(int(inventoryId), options, documentType, QStringLiteral("CarPhotos"), offerFaxOrMail);
    };
    QList<TListAction> table;
    for (const TScanType &type : ScanTypes()) {
        if (!type.Action)
            continue;
        // The lambda below outlives this pass of the loop, so it captures its own copy of the
        // type. That copy is what lets one scanExecute serve each document type.
        const QString documentType = QLatin1String(type.DocumentType);
        table << TListAction(type.Action, QLatin1String(type.Caption), TActionRule::OnlyOne, [this, documentType] {
                     scanExecute(documentType);
                 })
                     .Repeat(kScanRepeatTag)
                     .NotInMenu();
    }
    // The menu loop below pairs actions with table entries by position, so this list has to hold
    // one action per named entry, in table order.
    ScanActions = AddListActions(table);
    popScan = new QMenu(this);
    popScan->setObjectName(QStringLiteral("popScan"));
    prompt_for_fax = popScan->addAction(QStringLiteral("Prompt For E-Fax/E-Mail after Scan"));
    prompt_for_fax->setObjectName(QStringLiteral("prompt_for_fax"));
    prompt_for_fax->setCheckable(true);
    popScan->addSeparator();
    // The cursor advances only on entries that have an action, matching the entries skipped while
    // the table was filled. After the two charge and tow entries and the first separator it has
    // moved twice, so the fourth entry, actScanOriginTitles, meets the third action. Advancing it
    // on separators too would shift the later menu items and run past the end.
    auto next = ScanActions.cbegin();
    for (const TScanType &type : ScanTypes()) {
        if (type.Action)
            popScan->addAction(*next++);
        else
            popScan->addSeparator();
    }
    popScan->addSeparator();
    popScan->addAction(actDocManagement);
}

// Scans one document type for the current vehicle. Without a scan callback or a current key it
// does nothing and shows no message.
void TfrmChildCarData::scanExecute(const QString &documentType)
{
    const QVariant key = CurrentKey();
    if (!ScanDocuments || key.isNull())
        return;
    TdmMain *dm = Dm();
    // The pool settings are read at each scan, so a change in the pool row takes effect without
    // rebuilding the actions. While the pool is not loaded both count as 0.
    const QString options = VehicleScanOptions(documentType, poolValue(dm, "scan_docs_as_pdf"), poolValue(dm, "scan_title_format"),
                                               Repeating);
    ScanDocuments(key.toLongLong(), options, documentType, prompt_for_fax->isChecked());
    // A pool that comments each scan: the vehicle's comments show the new one.
    if (poolValue(dm, "scan_and_comment") > 0 && adsTracking->Active()) {
        // Closing and reopening runs the query again, which brings in the new comment. A tracking
        // dataset that is not open is left closed.
        adsTracking->Close();
        adsTracking->Open();
    }
}

TListAction TfrmChildCarData::DownloadDocumentsAction()
{
    return TListAction("actDownloadDocs", QStringLiteral("Download All Documents..."), TActionRule::Custom,
                       [this] { DownloadAllDocuments(); })
        .Test([this] { return Session().IsAdmin; });
}

TListAction TfrmChildCarData::CopyDPVPhotosAction()
{
    // The rule is Custom, so the test below decides: the trimmed ctrl_num has to begin with "100".
    // For example, "1001234" passes and "2100" does not.
    return TListAction("actCopyPhotosDPVCar", QStringLiteral("Copy Photos for DPV Car"), TActionRule::Custom, [this] { CopyDPVPhotos(); })
        .Test([this] {
            // A closed or empty list, or one without a ctrl_num column, leaves this null, and the
            // test then answers false.
            const TField *stock = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QStringLiteral("ctrl_num")) : nullptr;
            return stock && stock->AsString().trimmed().startsWith(QLatin1String("100"));
        })
        .Repeat(1);
}

// Copies the photos of the vehicle named in dpv_original_id to the current one. The source goes
// first and the target second in CopyCarPhotos, the same order DuplicateVehicle uses.
void TfrmChildCarData::CopyDPVPhotos()
{
    TdmMain *dm = Dm();
    const QVariant key = CurrentKey();
    if (!dm || key.isNull())
        return;
    ParamList params;
    params.add(QStringLiteral("id"), key.toLongLong());
    params.add(QStringLiteral("pool_id"), PoolId());
    bool numeric = false;
    // The value arrives as text. Empty or non-numeric text leaves numeric false, and the check
    // below also turns away 0 and negative ids, so a vehicle without an original ends the method
    // quietly.
    const qint64 original = dm->GetSQLValue(QStringLiteral("select I.dpv_original_id from pl_inventory I where id=:id and "
                                                           "pool_id=:pool_id"),
                                            params)
                                .trimmed()
                                .toLongLong(&numeric);
    if (!numeric || original <= 0)
        return;
    if (!dm->CopyCarPhotos(QString::number(original), key.toString()))
        Interaction().Warn(this, windowTitle(),
                           QStringLiteral("The photos of the first-step vehicle could not be copied to this vehicle."));
}

void TfrmChildCarData::DownloadAllDocuments()
{
    TdmMain *dm = Dm();
    // The right is checked here as well as in the action's test, so a direct call by someone who
    // is not an administrator also does nothing.
    if (!dm || !Session().IsAdmin)
        return;
    const QString folder = DownloadFolderSetting();
    if (!Interaction().AskYesNo(this, QStringLiteral("Confirm"),
                                QStringLiteral("Are You Sure You Want To DOWNLOAD All Documents\r\nOf Selected Cars into ") +
                                    QDir::toNativeSeparators(folder) + QStringLiteral("?")) ||
        folder.isEmpty())
        return;
    // mkpath also succeeds when the folder already exists, so a second download into the same
    // folder gets past this check.
    if (!QDir().mkpath(folder)) {
        Interaction().Error(this, QStringLiteral("Error"),
                            QStringLiteral("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(folder)));
        return;
    }
    // One download object serves the whole run, so that its summary covers all the selected
    // vehicles and not just the last one.
    TDocumentDownload download(dm->FileStore(), QStringLiteral("Zelto.CarPhotos"), folder, QStringLiteral("carphotos"));
    download.Progress = [this](const QString &text) { Q_EMIT statusPanelText(0, text); };
    const int count = int(gridMain->SelectedRows().size());
    int number = 0;
    // The stock number and key are read afresh in each pass, which relies on ForEachSelectedRow
    // making each selected row the current one before it calls back.
    ForEachSelectedRow(QString(), [&] {
        ++number;
        const QString vehicle = QStringLiteral("Downloading Vehicle documents: car %1 of %2...").arg(number).arg(count);
        Q_EMIT statusPanelText(0, vehicle);
        const QString stock = CurrentStockNumber();
        download.DownloadOwner(CurrentKey().toLongLong(), stock, QStringLiteral("Stock # ") + stock, vehicle);
    });
    // This refers to data inside download, so it must not outlive it. A single failure is enough
    // to turn the closing message into a warning.
    const TDownloadSummary &summary = download.Summary();
    if (summary.Failed.isEmpty())
        Interaction().Inform(this, QStringLiteral("Download All Documents"), summary.Text());
    else
        Interaction().Warn(this, QStringLiteral("Download All Documents"), summary.Text());
}
