#pragma once

// PDF files as page images and words, through poppler's tools, for tests that compare two writers'
// files of the same pages.

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace pdfpages {

inline bool toolsInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The file's pages (the first lastPage of them, or all) in grey at the resolution; empty when
// poppler cannot read it.
inline QList<QImage> pageImages(const QString &pdf, int dpi, int lastPage = 0)
{
    QTemporaryDir dir;
    QProcess process;
    QStringList arguments = {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-png")};
    if (lastPage > 0)
        arguments << QStringLiteral("-l") << QString::number(lastPage);
    process.start(QStringLiteral("pdftoppm"), arguments << pdf << dir.filePath(QStringLiteral("page")));
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return {};
    QStringList files = QDir(dir.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
    // page-01.png .. page-10.png sort by name once the numbers have the same width, as pdftoppm gives them.
    QList<QImage> images;
    for (const QString &file : files)
        images << QImage(dir.filePath(file)).convertToFormat(QImage::Format_Grayscale8);
    return images;
}

// Where two renderings of a page differ by more than anti-aliasing does: pixels whose grey differs
// by more than a third of the scale, and how many. A glyph missing or moved by a pixel, a line of
// text on another baseline, a clipped word shown: each makes dozens of them.
struct Difference
{
    int pixels = 0;
    QRect where;
};

inline Difference difference(const QImage &a, const QImage &b)
{
    Difference d;
    if (a.size() != b.size()) {
        d.pixels = -1;
        return d;
    }
    for (int y = 0; y < a.height(); ++y) {
        const uchar *la = a.constScanLine(y);
        const uchar *lb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) {
            if (std::abs(int(la[x]) - int(lb[x])) > 85) {
                ++d.pixels;
                d.where |= QRect(x, y, 1, 1);
            }
        }
    }
    return d;
}

// The words of the file, as pdftotext reads them, in reading order.
inline QStringList words(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return {QStringLiteral("<pdftotext failed>")};
    return QString::fromUtf8(process.readAllStandardOutput())
        .normalized(QString::NormalizationForm_KC)
        .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

} // namespace pdfpages
