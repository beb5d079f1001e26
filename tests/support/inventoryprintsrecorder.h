#pragma once

#include "frame/tabs/seam.h"
#include "inventory/inventoryseams.h"

#include <QFile>
#include <QStringList>

#include <functional>

// The vehicle windows' reports as a test sees them, provided while the recorder lives: each
// request as a line, the layout report's map image kept; a fax page request writes a small PDF
// into the path as the print engine would; a signature document's PDF is what the test makes of
// it (none unless it says).
class InventoryPrintsRecorder final : public TInventoryPrints
{
public:
    QStringList asked;
    QString layoutImage;
    std::function<QString(qint64 inventoryId, qint64 documentId, const QString &code)> signaturePdf =
        [](qint64, qint64, const QString &) { return QString(); };

    void CarsLayoutReport(TdmMain &, const QString &jpegFile, const QString &inventoryIds) override
    {
        layoutImage = jpegFile;
        asked << QStringLiteral("layout %1").arg(inventoryIds);
    }
    void LienPayoutReport(const QString &inventoryIds, const QString &title) override
    {
        asked << QStringLiteral("payout %1 %2").arg(inventoryIds, title);
    }
    void CommentsReport(TdmMain &, const QString &inventoryIds) override
    {
        asked << QStringLiteral("comments report %1").arg(inventoryIds);
    }
    void WriteFaxCoverPage(int inventoryId, const QString &address, const QString &pdfPath) override
    {
        asked << QStringLiteral("cover %1 %2").arg(inventoryId).arg(address);
        writePdf(pdfPath);
    }
    void WriteChargesInvoice(int inventoryId, const QString &chargeTypes, const QString &pdfPath) override
    {
        asked << QStringLiteral("invoice %1 %2").arg(inventoryId).arg(chargeTypes);
        writePdf(pdfPath);
    }

    QString SignatureDocumentPdf(TdmMain &, qint64 inventoryId, qint64, qint64 documentId, const QString &code) override
    {
        asked << QStringLiteral("signature %1 %2").arg(inventoryId).arg(code);
        return signaturePdf(inventoryId, documentId, code);
    }

private:
    static void writePdf(const QString &path)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("%PDF-1.4\n");
    }

    TSeamScope<TInventoryPrints> m_scope{*this};
};
