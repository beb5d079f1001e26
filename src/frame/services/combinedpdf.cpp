#include "frame/services/combinedpdf.h"

#include "frame/datamodule/dmmainbase.h"
#include "frame/services/pdfforms.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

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

bool CombineDocumentsToPdf(const QStringList &paths, const QString &outputPath, QString *error)
{
    QTemporaryDir scratch;
    QStringList parts;
    for (const QString &path : paths) {
        if (IsCombinablePdf(path)) {
            parts << path;
        } else if (IsCombinablePicture(path)) {
            // Each picture becomes a page of its own, in its place among the PDFs.
            const QString page = scratch.filePath(QStringLiteral("page%1.pdf").arg(parts.size()));
            if (!ImagesToPdf({path}, page, error))
                return false;
            parts << page;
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
    : OutputFolder(QDir::temp().filePath(QStringLiteral("ZeltoPDF")))
    , m_dm(dataModule)
{
}

QString TDocConverter::BuildPdf(qint64 ownerId, const QString &objectType, const QStringList &types,
                                const QString &fileName)
{
    LastError.clear();
    if (!m_dm || ownerId <= 0)
        return QString();
    QList<TStoredFile> files;
    if (!m_dm->ListStoredFiles(ownerId, files, objectType)) {
        LastError = QStringLiteral("The stored documents could not be listed.");
        return QString();
    }
    const QStringList names = StoredDocumentsOfTypes(files, types);
    if (names.isEmpty())
        return QString();
    QTemporaryDir fetched;
    QStringList local;
    for (const QString &name : names)
        local << fetched.filePath(name);
    if (!m_dm->GetStoredFiles(ownerId, names.join(QLatin1Char(',')), local.join(QLatin1Char(',')), objectType)) {
        LastError = QStringLiteral("The stored documents could not be fetched.");
        return QString();
    }
    QDir().mkpath(OutputFolder);
    const QString output = QDir(OutputFolder).filePath(fileName);
    if (!CombineDocumentsToPdf(local, output, &LastError))
        return QString();
    return output;
}

QString TDocConverter::BuildTowCallPDF(qint64 towCallId)
{
    return BuildPdf(towCallId, QStringLiteral("Zelto.TowCalls"),
                    {QStringLiteral("ChargesInvoice"), QStringLiteral("PaperFile")},
                    QStringLiteral("TowCall_%1.pdf").arg(towCallId));
}
