#pragma once

#include "contracts/windowplace.h"

#include <QStringList>
#include <QtGlobal>

class QWidget;

// What the frame and the other subsystems may open of the inventory subsystem: the windows of one
// vehicle, of a tow call, of the pool's yards and documents. Each window runs modal at its place
// and returns when it is closed (the car editor and the barcode readers are the run's one window
// each and open over their own); the caller reads its rows again afterwards where it shows them.
class TInventoryContract
{
public:
    // The car editor on a vehicle; openMode 1 to 4 presets today in one of the title dates. True
    // when the vehicle was saved.
    virtual bool EditCar(const TWindowPlace &place, qint64 inventoryId, int openMode) = 0;
    // The car editor without blocking the caller, which stays usable beside it: a window of the
    // place's parent while that is shown. The window shown; null when the editor is busy
    // elsewhere.
    virtual QWidget *ShowCar(const TWindowPlace &place, qint64 inventoryId) = 0;
    // The car editor on a new vehicle ("Add New Assignment..."): its id after OK, else 0.
    virtual qint64 AddCar(const TWindowPlace &place) = 0;
    // The vehicle's comments and its events.
    virtual void Comments(const TWindowPlace &place, qint64 inventoryId) = 0;
    virtual void Events(const TWindowPlace &place, qint64 inventoryId) = 0;
    // The stored documents of a vehicle and of its parties (representative, office, bidder: 0
    // when unknown), without the documents named in the comma list.
    virtual void Documents(const TWindowPlace &place, qint64 inventoryId, qint64 representativeId, qint64 officeId,
                           qint64 bidderId, const QString &hidden) = 0;
    // The settlement calculator; true when it was closed with OK.
    virtual bool SettlementCalculator(const TWindowPlace &place, qint64 inventoryId) = 0;
    // "Show Cars Layout": the vehicles (a comma list of ids) on the map of the yard.
    virtual void CarsLayout(const TWindowPlace &place, const QString &inventoryIds, qint64 yardId, const QString &yardName) = 0;
    // The signature envelopes of a vehicle, and those of the pool.
    virtual void SignatureDocuments(const TWindowPlace &place, qint64 inventoryId) = 0;
    virtual void AllSignatureDocuments(const TWindowPlace &place) = 0;
    // "All Lien Documents Status...": the pool's lien paperwork.
    virtual void AllLienDocuments(const TWindowPlace &place) = 0;
    // "Get Lien Information...": true when it ended with OK.
    virtual bool LienInformation(const TWindowPlace &place, qint64 inventoryId) = 0;
    // The check-in barcode reader (modes "VIN", "TITLE") or the title barcode reader (modes
    // "OTI", "OTO", "FTI").
    virtual void BarcodeReader(const TWindowPlace &place, const QString &mode) = 0;
    // The comments report of the vehicles (a comma list of ids).
    virtual void CommentsReport(const TWindowPlace &place, const QString &inventoryIds) = 0;

    // The comment manager: the comments of a vehicle and of its parties (0 when not known), a
    // tab each.
    virtual void CommentManager(const TWindowPlace &place, qint64 inventoryId, qint64 vendorId, qint64 representativeId,
                                qint64 officeId, qint64 buyerCompanyId, qint64 bidderId) = 0;

    // The comments of a party: of an orgbox (a bidder, an office, a representative) and of a
    // company.
    virtual void OrgboxComments(const TWindowPlace &place, qint64 orgboxId) = 0;
    virtual void CompanyComments(const TWindowPlace &place, qint64 companyId) = 0;
    // The stored documents of a party: a vendor company, or a bidder with its buyer company (0
    // when not known), without the documents named in the comma list.
    virtual void PartyDocuments(const TWindowPlace &place, qint64 vendorId, qint64 buyerCompanyId, qint64 bidderId,
                                const QString &hidden) = 0;
    // The camera window: a picture of the size taken into the JPEG file; true when the file is
    // there afterwards.
    virtual bool TakePicture(const TWindowPlace &place, const QString &fileName, int width, int height) = 0;

    // The stored documents of a tow call, and its comments.
    virtual void TowCallDocuments(const TWindowPlace &place, qint64 callId) = 0;
    virtual void TowCallComments(const TWindowPlace &place, qint64 callId) = 0;

    // The map editor of one of the pool's yards (defaultYard: the session's default yard).
    virtual void YardMap(const TWindowPlace &place, qint64 yardId, bool defaultYard) = 0;
    // The window that faxes or mails a vehicle's freshly scanned files ("Prompt For E-Fax/E-Mail
    // after Scan"); the files are the scanned pages, already stored.
    virtual void FaxOrMailScannedFiles(const TWindowPlace &place, qint64 inventoryId, const QString &documentType,
                                       const QStringList &files) = 0;
    // The documents window of a web domain (the configuration's "Domain Documents").
    virtual void DomainDocuments(const TWindowPlace &place, qint64 domainId) = 0;

protected:
    ~TInventoryContract() = default;
};
