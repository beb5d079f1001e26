#include "frame/services/combinedpdf.h"
#include "contracts/printing.h"
#include "frame/tabs/seam.h"

#include "frame/connection/qxapplication.h"
#include "frame/datamodule/dmmain.h"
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
    // A stored name is "<owner>_<type>_<rest>": the type stands between two underscores, so
    // "TowReceipt" does not take "TowReceiptCopy". The file store's order is the order the
    // papers were stored in, and the pages follow it.
    QStringList names;
    for (const TStoredFile &file : files) {
        const QString name = file.Name.toUpper();
        for (const QString &wanted : types) {
            if (name.contains(u'_' + wanted.toUpper() + u'_')) {
                names << file.Name;
                break;
            }
        }
    }
    return names;
}

bool IsCombinablePicture(const QString &path)
{
    // JPEG and TIFF scans, and PNG: the scanner service stores its own scans as PNG pages, and
    // leaving them out would mail a tow call's papers without the pages scanned for it.
    static const QStringList pictures{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("tif"),
                                      QStringLiteral("tiff"), QStringLiteral("png")};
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

namespace {

QString pictureToPdfBeside(const QString &fileName, const QString &target)
{
    if (!QFileInfo(fileName).isFile())
        return QString();
    QFile::remove(target);
    return ImagesToPdf({fileName}, target, nullptr) ? target : QString();
}

QString besideAsPdf(const QString &fileName)
{
    const QFileInfo file(fileName);
    return file.dir().filePath(file.completeBaseName() + QStringLiteral(".pdf"));
}

} // namespace

QString TDocConverter::TiffToPDF(const QString &fileName)
{
    return pictureToPdfBeside(fileName, besideAsPdf(fileName));
}

QString TDocConverter::JpegToPDF(const QString &fileName)
{
    return pictureToPdfBeside(fileName, besideAsPdf(fileName));
}

TDocConverter::TDocConverter(TdmMainBASE *dataModule)
    // The run's own folder: in the shared temporary folder other accounts could read a
    // vehicle's documents, or put their own file where the mail takes its attachment.
    : OutputFolder(RunTempFolder())
    , m_dm(dataModule)
{
    leaveWorkFolder();
}

bool TDocConverter::enterWorkFolder(qint64 key)
{
    // The key is a number: nothing read from outside leads the folder out of OutputFolder.
    const QString folder = QDir(OutputFolder).filePath(QString::number(key));
    if (!QDir().mkpath(folder)) {
        LastError = QStringLiteral("The folder %1 could not be made.").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    WorkFolder = folder + QLatin1Char('/');
    return true;
}

void TDocConverter::leaveWorkFolder()
{
    WorkFolder = OutputFolder.endsWith(QLatin1Char('/')) ? OutputFolder : OutputFolder + QLatin1Char('/');
}

void TDocConverter::status(const QString &step)
{
    if (m_dm)
        Q_EMIT m_dm->statusPanelText(0, m_statusPrefix + step);
}

QString TDocConverter::BuildPdf(qint64 ownerId, const QString &objectType, const QStringList &types,
                                const QString &fileName, const QStringList &firstPages, const QString &listStatus)
{
    LastError.clear();
    Skipped.clear();
    if (!m_dm || ownerId <= 0)
        return QString();
    status(listStatus);
    QList<TStoredFile> files;
    if (!m_dm->ListStoredFiles(ownerId, files, objectType)) {
        LastError = QStringLiteral("The stored documents could not be listed.");
        return QString();
    }
    const QStringList names = StoredDocumentsOfTypes(files, types);
    if (names.isEmpty() && firstPages.isEmpty())
        return QString();
    // One document that does not arrive is left out, not the whole PDF; names are fetched one by
    // one, so a comma in a stored name is just a character. They are fetched into the owner's
    // work folder under their own names; only the name's last part counts, so a stored name
    // cannot lead out of the folder.
    const bool ownFolder = WorkFolder.startsWith(QDir(OutputFolder).filePath(QString::number(ownerId)) + QLatin1Char('/'));
    if (!ownFolder && !enterWorkFolder(ownerId))
        return QString();
    QStringList local;
    for (const QString &name : names) {
        status(QStringLiteral(" Combined PDF-file: Downloading file %1...").arg(name));
        const QString fileName = QFileInfo(name).fileName();
        if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")) {
            Skipped << name + QStringLiteral(": could not be downloaded");
            continue;
        }
        const QString path = WorkFolder + fileName;
        QFile::remove(path);
        if (m_dm->GetStoredFile(ownerId, name, path, objectType) && QFileInfo(path).isFile()) {
            local << path;
        } else {
            Skipped << name + QStringLiteral(": could not be downloaded");
        }
    }
    // Scans become PDFs beside them, which stay in the work folder with the documents. A stored
    // PDF of the same name keeps its file: the scan's PDF then carries the scan's extension too.
    for (QString &path : local) {
        if (!IsCombinablePicture(path))
            continue;
        status(QStringLiteral(" Combined PDF-file: Converting file %1...").arg(QFileInfo(path).fileName()));
        const QString beside = besideAsPdf(path);
        const bool taken = std::any_of(local.cbegin(), local.cend(),
                                       [&beside](const QString &other) { return other.compare(beside, Qt::CaseInsensitive) == 0; });
        const bool tiff = QFileInfo(path).suffix().startsWith(QLatin1String("tif"), Qt::CaseInsensitive);
        const QString pdf = taken ? pictureToPdfBeside(path, path + QStringLiteral(".pdf")) : tiff ? TiffToPDF(path) : JpegToPDF(path);
        if (pdf.isEmpty()) {
            Skipped << QFileInfo(path).fileName() + QStringLiteral(": could not be read");
            path.clear();
        } else {
            path = pdf;
        }
    }
    local.removeAll(QString());
    const QString output = WorkFolder + QFileInfo(fileName).fileName();
    QStringList unreadable;
    const bool combined = CombineDocumentsToPdf(firstPages + local, output, &LastError, &unreadable);
    for (const QString &name : std::as_const(unreadable))
        Skipped << name + QStringLiteral(": could not be read");
    if (!combined)
        return QString();
    return output;
}

void TDocConverter::stampAndDescribe(const QString &path, const QString &label, const QString &stampStatus)
{
    status(stampStatus);
    // The number on every page; a stamp that cannot be written leaves the pages as they are.
    const QString stamped = path + QStringLiteral(".stamped");
    QFile::remove(stamped);
    if (StampPdfFile(path, label, stamped, nullptr)) {
        QFile::remove(path);
        QFile::rename(stamped, path);
    } else {
        QFile::remove(stamped);
    }
    TPdfInfo info;
    if (const auto *dm = qobject_cast<const TdmMain *>(m_dm))
        info.Author = dm->Session.FullName;
    info.Creator = qxApplication().ProductName.isEmpty() ? QStringLiteral("Zelto") : qxApplication().ProductName;
    SetPdfInfo(path, info, nullptr);
}

const QStringList &TDocConverter::CarDocumentTypes()
{
    static const QStringList types{QStringLiteral("AdvanceCharges"),   QStringLiteral("SalvageTitles"),
                                   QStringLiteral("SalvTitlePostSale"), QStringLiteral("CheckInSheet"),
                                   QStringLiteral("PersonalsRelease"),  QStringLiteral("VehicleRelease"),
                                   QStringLiteral("TowReceipt")};
    return types;
}

const QStringList &TDocConverter::TowCallDocumentTypes()
{
    static const QStringList types{QStringLiteral("ChargesInvoice"), QStringLiteral("PaperFile")};
    return types;
}

QString TDocConverter::BuildCarPDF(qint64 carId)
{
    const QString requested = std::exchange(OutputName, QString());
    LastError.clear();
    Skipped.clear();
    if (!m_dm || carId <= 0 || !m_dm->DataConnection())
        return QString();
    m_statusPrefix = m_dm->StatusPanelReader ? m_dm->StatusPanelReader(0) : QString();
    const QString result = enterWorkFolder(carId) ? buildCar(carId, requested) : QString();
    leaveWorkFolder();
    Q_EMIT m_dm->statusPanelText(0, m_statusPrefix);
    return result;
}

QString TDocConverter::buildCar(qint64 carId, const QString &requested)
{
    status(QStringLiteral(" Combined PDF-file: Looking for Claim #..."));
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
    status(QStringLiteral(" Combined PDF-file: Building Final/Remittance Invoice..."));
    const QString invoice = WorkFolder + QStringLiteral("FinalInvoice.pdf");
    QFile::remove(invoice);
    if (!TSeam<TPrintingContract>::Get().FinalInvoicePdf(carId, invoice) || !QFileInfo(invoice).isFile()) {
        LastError = QStringLiteral("The final invoice of the vehicle could not be made.");
        return QString();
    }
    // The caller's name stands for a file name only.
    const QString asked = QFileInfo(requested).fileName();
    const QString name = !asked.isEmpty() && asked != QLatin1String("..") ? asked : !stock.isEmpty() ? QFileInfo(stock).fileName()
                                                                                                  : QString::number(carId);
    const QString output = BuildPdf(carId, QStringLiteral("Zelto.CarPhotos"), CarDocumentTypes(), name + QStringLiteral(".pdf"),
                                    {invoice}, QStringLiteral(" Combined PDF-file: Downloading Stock # File List ..."));
    if (output.isEmpty())
        return QString();
    stampAndDescribe(output, QStringLiteral("Claim # ") + claim,
                     QStringLiteral(" Combined PDF-file: assigning Claim # on each page of the resulting file..."));
    return output;
}

QString TDocConverter::BuildTowCallPDF(qint64 towCallId)
{
    LastError.clear();
    Skipped.clear();
    if (!m_dm || towCallId <= 0)
        return QString();
    m_statusPrefix = m_dm->StatusPanelReader ? m_dm->StatusPanelReader(0) : QString();
    if (!enterWorkFolder(towCallId)) {
        Q_EMIT m_dm->statusPanelText(0, m_statusPrefix);
        return QString();
    }
    const QString output = BuildPdf(towCallId, QStringLiteral("Zelto.TowCalls"), TowCallDocumentTypes(),
                                    QStringLiteral("TowCall_%1.pdf").arg(towCallId), {},
                                    QStringLiteral(" Combined PDF-file: Downloading Tow Call # File List ..."));
    if (!output.isEmpty() && QFileInfo(output).isFile())
        stampAndDescribe(output, QStringLiteral("TowCall # %1").arg(towCallId),
                         QStringLiteral(" Combined PDF-file: assigning Tow Call # on each page of the resulting file..."));
    leaveWorkFolder();
    Q_EMIT m_dm->statusPanelText(0, m_statusPrefix);
    return output;
}
