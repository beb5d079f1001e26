#pragma once

// The text of a PDF as pdftotext lays it out (poppler-utils); empty when it could not be read.
// Ligatures the fonts print ("ﬃ" in "Office") come back as their letters. Header-only, for the
// printing tests.
#include "testwaits.h"

#include <QProcess>
#include <QString>

inline QString PdfText(const QString &path, bool layout = true)
{
    QProcess process;
    QStringList arguments;
    if (layout)
        arguments << QStringLiteral("-layout");
    arguments << path << QStringLiteral("-");
    process.start(QStringLiteral("pdftotext"), arguments);
    if (!process.waitForFinished(kHangMs))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

// The barcodes on the first page of a PDF as zbarimg reads them from an image made in the
// folder at that resolution (poppler-utils, zbar-tools); empty when they could not be read. The
// image is an uncompressed PGM: compressing a page at 600 dpi into a PNG and unpacking it again
// took more CPU than rendering and reading its codes, and the pixels are the same.
inline QStringList PdfBarcodes(const QString &pdf, const QString &folder, int dpi = 600)
{
    QProcess process;
    const QString image = folder + QStringLiteral("/codes");
    process.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                               QStringLiteral("-singlefile"), pdf, image});
    if (!process.waitForFinished(kHangMs))
        return {};
    process.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), image + QStringLiteral(".pgm")});
    if (!process.waitForFinished(kHangMs))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// The images a PDF holds as pdfimages lists them (poppler-utils); -1 when it could not be read.
inline int PdfImageCount(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    if (!process.waitForFinished(kHangMs) || process.exitCode() != 0)
        return -1;
    // Two lines of heading, then one line per image.
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    return int(qMax<qsizetype>(0, lines.size() - 2));
}
