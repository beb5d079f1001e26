#include "frame/services/combinedpdf.h"

#include "frame/datamodule/dmmainbase.h"
#include "frame/services/pdfforms.h"
#include "frame/ucl/ucl.h"

#include "common/paramlist.h"
#include "frame/datamodule/dataconnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <utility>

QStringList StoredDocumentsOfTypes(const QList<TStoredFile> &files, const QStringList &types)
{
    QStringList names;
    for (const TStoredFile &file : files) {
        const QString type = file.Name.section(QLatin1Char('_'), 1, 1);
        for (const QString &wanted : types) {
            if (type.compare(wanted, Qt::CaseInsensitive) == 0) {
                names << file.Name;
                break;
            }
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool IsCombinablePicture(const QString &path)
{
    static const QStringList pictures{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                      QStringLiteral("bmp"), QStringLiteral("gif"), QStringLiteral("tif"),
                                      QStringLiteral("tiff")};
    return pictures.contains(QFileInfo(path).suffix().toLower());
}

bool IsCombinablePdf(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
}

bool CombineDocumentsToPdf(const QStringList &paths, const QString &outputPath, QString *error,
                           QStringList *unreadable)
{
    QTemporaryDir scratch;
    QStringList parts;
    for (const QString &path : paths) {
        if (IsCombinablePdf(path)) {
            if (PdfPageCount(path) > 0)
                parts << path;
            else if (unreadable)
                *unreadable << QFileInfo(path).fileName();
        } else if (IsCombinablePicture(path)) {
            // Each picture becomes pages of its own, in its place among the PDFs.
            const QString page = scratch.filePath(QStringLiteral("page%1.pdf").arg(parts.size()));
            if (ImagesToPdf({path}, page, nullptr))
                parts << page;
            else if (unreadable)
                *unreadable << QFileInfo(path).fileName();
        }
    }
    if (parts.isEmpty()) {
        if (error)
            *error = QStringLiteral("There is no PDF or picture to combine.");
        return false;
    }
    QFile::remove(outputPath);
    return MergePdfFiles(parts, outputPath, TPdfInfo{}, error);
}

TDocConverter::TDocConverter(TdmMainBASE *dataModule)
    // The run's own folder: in the shared temporary folder other accounts could read a
    // vehicle's documents, or put their own file where the mail takes its attachment.
    : OutputFolder(RunTempFolder() + QStringLiteral("ZeltoPDF"))
    , m_dm(dataModule)
{
}

QString TDocConverter::BuildPdf(qint64 ownerId, const QString &objectType, const QStringList &types,
                                const QString &fileName, const QStringList &firstPages)
{
    LastError.clear();
    Skipped.clear();
    if (!m_dm || ownerId <= 0)
        return QString();
    QList<TStoredFile> files;
    if (!m_dm->ListStoredFiles(ownerId, files, objectType)) {
        LastError = QStringLiteral("The stored documents could not be listed.");
        return QString();
    }
    const QStringList names = StoredDocumentsOfTypes(files, types);
    if (names.isEmpty() && firstPages.isEmpty())
        return QString();
    // One document that does not arrive is left out, not the whole PDF; names are fetched one by
    // one, so a comma in a stored name is just a character.
    QTemporaryDir fetched;
    QStringList local;
    for (const QString &name : names) {
        const QString path = fetched.filePath(name);
        if (m_dm->GetStoredFile(ownerId, name, path, objectType) && QFileInfo(path).isFile())
            local << path;
        else
            Skipped << name + QStringLiteral(": could not be downloaded");
    }
    QDir().mkpath(OutputFolder);
    const QString output = QDir(OutputFolder).filePath(fileName);
    QStringList unreadable;
    const bool combined = CombineDocumentsToPdf(firstPages + local, output, &LastError, &unreadable);
    for (const QString &name : std::as_const(unreadable))
        Skipped << name + QStringLiteral(": could not be read");
    if (!combined)
        return QString();
    return output;
}

std::function<bool(qint64, const QString &)> &TDocConverter::FinalInvoicePdf()
{
    static std::function<bool(qint64, const QString &)> render;
    return render;
}

const QStringList &TDocConverter::CarDocumentTypes()
{
    static const QStringList types{QStringLiteral("AdvanceCharges"),   QStringLiteral("SalvageTitles"),
                                   QStringLiteral("SalvTitlePostSale"), QStringLiteral("CheckInSheet"),
                                   QStringLiteral("PersonalsRelease"),  QStringLiteral("VehicleRelease"),
                                   QStringLiteral("TowReceipt")};
    return types;
}

QString TDocConverter::BuildCarPDF(qint64 carId)
{
    const QString requested = std::exchange(OutputName, QString());
    LastError.clear();
    Skipped.clear();
    if (!m_dm || carId <= 0 || !m_dm->DataConnection())
        return QString();
    QString stock, claim;
    try {
        ParamList key;
        key.add(QStringLiteral("id"), carId);
        m_dm->DataConnection()->OpenQuery(QStringLiteral("select ctrl_num, claim_num from pl_inventory where id=:id"), key,
                                          [](const QList<ColumnDesc> &) {}, [&](QList<QVariantList> &rows) {
                                              if (stock.isEmpty() && !rows.isEmpty() && rows.first().size() >= 2) {
                                                  stock = rows.first().at(0).toString();
                                                  claim = rows.first().at(1).toString();
                                              }
                                          });
    } catch (const std::exception &) {
        LastError = QStringLiteral("The vehicle could not be read.");
        return QString();
    }
    // The invoice is always the first pages: a vehicle whose invoice cannot be made gets no PDF.
    QTemporaryDir work;
    const QString invoice = work.filePath(QStringLiteral("FinalInvoice.pdf"));
    if (!FinalInvoicePdf() || !FinalInvoicePdf()(carId, invoice) || !QFileInfo(invoice).isFile()) {
        LastError = QStringLiteral("The final invoice of the vehicle could not be made.");
        return QString();
    }
    const QString name = !requested.isEmpty() ? requested : !stock.isEmpty() ? stock : QString::number(carId);
    const QString merged = BuildPdf(carId, QStringLiteral("Zelto.CarPhotos"), CarDocumentTypes(), name + QStringLiteral("_merged.pdf"),
                                    {invoice});
    if (merged.isEmpty())
        return QString();
    const QString output = QDir(OutputFolder).filePath(name + QStringLiteral(".pdf"));
    QFile::remove(output);
    if (!StampPdfFile(merged, QStringLiteral("Claim # ") + claim, output, &LastError)) {
        // Every page keeps its content when the stamp cannot be written.
        QFile::rename(merged, output);
        LastError.clear();
    } else {
        QFile::remove(merged);
    }
    return output;
}

QString TDocConverter::BuildTowCallPDF(qint64 towCallId)
{
    return BuildPdf(towCallId, QStringLiteral("Zelto.TowCalls"),
                    {QStringLiteral("ChargesInvoice"), QStringLiteral("PaperFile")},
                    QStringLiteral("TowCall_%1.pdf").arg(towCallId));
}
