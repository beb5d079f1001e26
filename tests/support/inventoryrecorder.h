#pragma once

#include "contracts/inventory.h"
#include "frame/tabs/seam.h"

#include <QStringList>
#include <QWidget>

#include <functional>

// The inventory subsystem as the frame and the other subsystems see it, provided while the
// recorder lives: each window asked for is a line in `asked` ("car 12 mode 0", "shown car 12",
// "add new", "comments 12", "events 12", "documents 12 3 4 0 [a.jpg]", "settlement 12",
// "layout 12,13 yard 5 Main", "envelopes 12", "all envelopes", "all liens", "lien 12",
// "reader VIN", "comments report 12,13", "comment manager 12 3 4 5 6 7", "orgbox comments 41",
// "company comments 3", "party documents 3 0 0 []", "picture 160x200", "tow call documents 7",
// "tow call comments 7",
// "yard map 5 default", "scanned 12 GatePass 2" with the files in `scannedFiles`, "domain documents 3"), and the test's
// own step (what the window would change, a throw) runs inside it. The windows answer Cancel
// (nothing saved, no new vehicle) unless the test says otherwise; a car shown beside its caller
// is a plain window of the recorder's own.
class InventoryRecorder final : public TInventoryContract
{
public:
    QStringList asked;
    std::function<void(const QString &request)> whileAsked;
    bool carSaved = false;
    qint64 newCarId = 0;
    bool settlementOk = false;
    bool lienOk = false;
    QWidget shownCar;
    QStringList scannedFiles;
    // The camera's picture: none taken unless the test writes the file.
    std::function<bool(const QString &fileName)> takePicture = [](const QString &) { return false; };

    InventoryRecorder() = default;
    InventoryRecorder(const InventoryRecorder &) = delete;
    InventoryRecorder &operator=(const InventoryRecorder &) = delete;

    bool EditCar(const TWindowPlace &, qint64 inventoryId, int openMode) override
    {
        record(QStringLiteral("car %1 mode %2").arg(inventoryId).arg(openMode));
        return carSaved;
    }
    QWidget *ShowCar(const TWindowPlace &, qint64 inventoryId) override
    {
        record(QStringLiteral("shown car %1").arg(inventoryId));
        shownCar.show();
        return &shownCar;
    }
    qint64 AddCar(const TWindowPlace &) override
    {
        record(QStringLiteral("add new"));
        return newCarId;
    }
    void Comments(const TWindowPlace &, qint64 inventoryId) override { record(QStringLiteral("comments %1").arg(inventoryId)); }
    void Events(const TWindowPlace &, qint64 inventoryId) override { record(QStringLiteral("events %1").arg(inventoryId)); }
    void Documents(const TWindowPlace &, qint64 inventoryId, qint64 representativeId, qint64 officeId, qint64 bidderId,
                   const QString &hidden) override
    {
        record(QStringLiteral("documents %1 %2 %3 %4 [%5]").arg(inventoryId).arg(representativeId).arg(officeId).arg(bidderId).arg(hidden));
    }
    bool SettlementCalculator(const TWindowPlace &, qint64 inventoryId) override
    {
        record(QStringLiteral("settlement %1").arg(inventoryId));
        return settlementOk;
    }
    void CarsLayout(const TWindowPlace &, const QString &inventoryIds, qint64 yardId, const QString &yardName) override
    {
        record(QStringLiteral("layout %1 yard %2 %3").arg(inventoryIds).arg(yardId).arg(yardName));
    }
    void SignatureDocuments(const TWindowPlace &, qint64 inventoryId) override
    {
        record(QStringLiteral("envelopes %1").arg(inventoryId));
    }
    void AllSignatureDocuments(const TWindowPlace &) override { record(QStringLiteral("all envelopes")); }
    void AllLienDocuments(const TWindowPlace &) override { record(QStringLiteral("all liens")); }
    bool LienInformation(const TWindowPlace &, qint64 inventoryId) override
    {
        record(QStringLiteral("lien %1").arg(inventoryId));
        return lienOk;
    }
    void BarcodeReader(const TWindowPlace &, const QString &mode) override { record(QStringLiteral("reader %1").arg(mode)); }
    void CommentsReport(const TWindowPlace &, const QString &inventoryIds) override
    {
        record(QStringLiteral("comments report %1").arg(inventoryIds));
    }

    void CommentManager(const TWindowPlace &, qint64 inventoryId, qint64 vendorId, qint64 representativeId, qint64 officeId,
                        qint64 buyerCompanyId, qint64 bidderId) override
    {
        record(QStringLiteral("comment manager %1 %2 %3 %4 %5 %6")
                   .arg(inventoryId)
                   .arg(vendorId)
                   .arg(representativeId)
                   .arg(officeId)
                   .arg(buyerCompanyId)
                   .arg(bidderId));
    }
    void OrgboxComments(const TWindowPlace &, qint64 orgboxId) override { record(QStringLiteral("orgbox comments %1").arg(orgboxId)); }
    void CompanyComments(const TWindowPlace &, qint64 companyId) override { record(QStringLiteral("company comments %1").arg(companyId)); }
    void PartyDocuments(const TWindowPlace &, qint64 vendorId, qint64 buyerCompanyId, qint64 bidderId, const QString &hidden) override
    {
        record(QStringLiteral("party documents %1 %2 %3 [%4]").arg(vendorId).arg(buyerCompanyId).arg(bidderId).arg(hidden));
    }
    bool TakePicture(const TWindowPlace &, const QString &fileName, int width, int height) override
    {
        record(QStringLiteral("picture %1x%2").arg(width).arg(height));
        return takePicture(fileName);
    }

    void TowCallDocuments(const TWindowPlace &, qint64 callId) override { record(QStringLiteral("tow call documents %1").arg(callId)); }
    void TowCallComments(const TWindowPlace &, qint64 callId) override { record(QStringLiteral("tow call comments %1").arg(callId)); }

    void YardMap(const TWindowPlace &, qint64 yardId, bool defaultYard) override
    {
        record(QStringLiteral("yard map %1%2").arg(yardId).arg(defaultYard ? QStringLiteral(" default") : QString()));
    }
    void FaxOrMailScannedFiles(const TWindowPlace &, qint64 inventoryId, const QString &documentType, const QStringList &files) override
    {
        scannedFiles << files;
        record(QStringLiteral("scanned %1 %2 %3").arg(inventoryId).arg(documentType).arg(files.size()));
    }
    void DomainDocuments(const TWindowPlace &, qint64 domainId) override { record(QStringLiteral("domain documents %1").arg(domainId)); }

    // The requests that begin with the prefix, in order.
    QStringList askedFor(const QString &prefix) const
    {
        QStringList requests;
        for (const QString &request : asked)
            if (request.startsWith(prefix))
                requests << request;
        return requests;
    }

private:
    void record(const QString &request)
    {
        asked << request;
        if (whileAsked)
            whileAsked(request);
    }

    TSeamScope<TInventoryContract> m_scope{*this};
};
