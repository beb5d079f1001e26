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

// Pages firstPage..lastPage (from 1; lastPage 0: to the end) of the file in grey at the
// resolution; empty when poppler cannot read it. The pages come as uncompressed PGM: pdftoppm's
// PNG compression costs some twenty times the rendering, and the pixels are the same.
inline QList<QImage> pageImages(const QString &pdf, int dpi, int firstPage, int lastPage)
{
    QTemporaryDir dir;
    QProcess process;
    QStringList arguments = {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-f"),
                             QString::number(firstPage)};
    if (lastPage > 0)
        arguments << QStringLiteral("-l") << QString::number(lastPage);
    process.start(QStringLiteral("pdftoppm"), arguments << pdf << dir.filePath(QStringLiteral("page")));
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    QStringList files = QDir(dir.path()).entryList({QStringLiteral("page*.pgm")}, QDir::Files, QDir::Name);
    // page-01.pgm .. page-10.pgm sort by name once the numbers have the same width, as pdftoppm gives them.
    QList<QImage> images;
    for (const QString &file : files)
        images << QImage(dir.filePath(file)).convertToFormat(QImage::Format_Grayscale8);
    return images;
}

// The file's pages (the first lastPage of them, or all) in grey at the resolution; empty when
// poppler cannot read it.
inline QList<QImage> pageImages(const QString &pdf, int dpi, int lastPage = 0)
{
    return pageImages(pdf, dpi, 1, lastPage);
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

namespace detail {
inline QStringList wordsOf(const QString &text)
{
    return text.normalized(QString::NormalizationForm_KC).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}
} // namespace detail

// The words of the file, as pdftotext reads them, in reading order.
inline QStringList words(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return {QStringLiteral("<pdftotext failed>")};
    return detail::wordsOf(QString::fromUtf8(process.readAllStandardOutput()));
}

// Many files read at once. Starting a poppler tool costs about a tenth of a second of CPU, more
// than reading a report's pages does; a test that compares hundreds of files joins them into one
// (pdfunite keeps each page with its own resources) and reads that once, page by page.

inline bool uniteInstalled()
{
    return toolsInstalled() && !QStandardPaths::findExecutable(QStringLiteral("pdfunite")).isEmpty();
}

// The pages of the files one after another in united; false when poppler cannot read one of them.
inline bool unite(const QStringList &pdfs, const QString &united)
{
    if (pdfs.isEmpty())
        return false;
    QProcess process;
    process.start(QStringLiteral("pdfunite"), QStringList(pdfs) << united);
    return process.waitForFinished(300000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The words of each page of the file, as pdftotext reads them (it ends every page with a form
// feed); empty when poppler cannot read the file.
inline QList<QStringList> pageWords(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
    // The text after the last page's form feed is no page.
    if (!pages.isEmpty())
        pages.removeLast();
    QList<QStringList> words;
    for (const QString &page : std::as_const(pages))
        words << detail::wordsOf(page);
    return words;
}

} // namespace pdfpages
