/*
 * Fills, merges, stamps and describes PDF files with qpdf, and turns pictures into PDF pages with
 * Qt. FillPdfFormFile edits a form in memory through qpdf's objects, while merging and stamping go
 * through runJob, which drives qpdf by command-line arguments. Document information is written by
 * writeInfo, either while a form is filled or afterwards through setInfoOf, which rewrites a
 * finished file. The functions that write a file catch qpdf's exceptions and report them as false
 * with a text in the optional error.
 */
#include "frame/services/pdfforms.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

// No transitional smart-pointer shims of qpdf.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFFormFieldObjectHelper.hh>
#include <qpdf/QPDFJob.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

namespace {

std::string local(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString failure(const char *what, const std::exception &e)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromUtf8(e.what()));
}

// Uses the document's information dictionary or adds a new one to the trailer. Empty values leave
// an existing entry as it was, while the creation date is replaced by the present local time on
// each call.
void writeInfo(QPDF &pdf, const TPdfInfo &info)
{
    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle dictionary = trailer.getKey("/Info");
    if (!dictionary.isDictionary()) {
        dictionary = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        trailer.replaceKey("/Info", dictionary);
    }
    const auto put = [&dictionary](const char *key, const QString &value) {
        if (!value.isEmpty())
            dictionary.replaceKey(key, QPDFObjectHandle::newUnicodeString(value.toStdString()));
    };
    put("/Author", info.Author);
    put("/Creator", info.Creator);
    put("/Title", info.Title);
    put("/CreationDate", QDateTime::currentDateTime().toString(QStringLiteral("'D:'yyyyMMddHHmmss")));
}

bool writePdf(QPDF &pdf, const QString &outputPath, QString *error)
{
    try {
        // QPDF still reads from its source file while the writer runs, so outputPath must not be
        // the file pdf was opened from.
        QPDFWriter writer(pdf, local(outputPath).c_str());
        writer.setStaticID(false);
        writer.write();
        return true;
    } catch (const std::exception &e) {
        setError(error, failure("Cannot write the PDF", e));
        return false;
    }
}

// Runs one qpdf job as its command line would (the job keeps form fields while merging).
bool runJob(const std::vector<std::string> &arguments, QString *error)
{
    // argv holds pointers into arguments, which therefore has to stay unchanged until the job is
    // over; the closing null ends the list as in main.
    std::vector<const char *> argv{"qpdf"};
    for (const std::string &argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    try {
        QPDFJob job;
        job.setMessagePrefix("qpdf");
        job.initializeFromArgv(argv.data());
        job.run();
        // A job that ends with mere warnings counts as done.
        if (job.getExitCode() == QPDFJob::EXIT_ERROR) {
            setError(error, QStringLiteral("The PDF job failed."));
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        setError(error, failure("The PDF job failed", e));
        return false;
    }
}

bool setInfoOf(const QString &path, const TPdfInfo &info, QString *error)
{
    try {
        QPDF pdf;
        pdf.processFile(local(path).c_str());
        writeInfo(pdf, info);
        // The result goes beside the original, which is still being read during the write.
        // QFile::rename does not replace an existing file, so the original is removed first.
        const QString temporary = path + QStringLiteral(".info");
        if (!writePdf(pdf, temporary, error))
            return false;
        QFile::remove(path);
        return QFile::rename(temporary, path);
    } catch (const std::exception &e) {
        setError(error, failure("Cannot read the PDF", e));
        return false;
    }
}

} // namespace

// A plain field takes the whole value stored under its upper-case name, so the row's keys must be
// upper case. A name such as "QX_PHONE 3" is one box of a divided field and takes a single
// character, counted from 1: with PHONE "4805" it gets "0". The split is at the last blank, so
// "QX_ZIP CODE 2" reads "ZIP CODE". A missing or unreadable number counts as 1, and a position
// past the end gives an empty text.
QString FormFieldValue(const QString &fieldName, const TFormRow &row)
{
    static const QRegularExpression boxField(QStringLiteral("^QX_(.+) (\\S*)$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = boxField.match(fieldName);
    if (!match.hasMatch())
        return row.value(fieldName.toUpper());
    const QString text = row.value(match.captured(1).toUpper());
    const int position = qMax(1, match.captured(2).toInt());
    return position <= text.size() ? text.mid(position - 1, 1) : QString();
}

bool FillPdfFormFile(const QString &templatePath, const QString &outputPath, const TFormRow &row,
                     const QString &fieldPrefix, const TPdfInfo &info, QString *error)
{
    QPDF pdf;
    try {
        pdf.processFile(local(templatePath).c_str());
    } catch (const std::exception &e) {
        setError(error, failure("Cannot read the PDF form", e));
        return false;
    }
    QPDFAcroFormDocumentHelper form(pdf);
    std::vector<QPDFFormFieldObjectHelper> fields = form.getFormFields();
    for (QPDFFormFieldObjectHelper &field : fields) {
        try {
            const QString name = QString::fromStdString(field.getFullyQualifiedName());
            const QString value = FormFieldValue(name, row);
            // An empty value leaves the field as the template has it; a checkbox is switched off
            // by "0" or "N", not by an empty text.
            if (!value.isEmpty()) {
                if (field.isCheckbox()) {
                    // qpdf sets the box's appearance state from the name it takes.
                    const bool on = value != QLatin1String("0") && value.compare(QLatin1String("N"), Qt::CaseInsensitive) != 0;
                    field.setV(QPDFObjectHandle::newName(on ? "/Yes" : "/Off"));
                } else if (field.isRadioButton()) {
                    // The value has to be the name of one of the group's options, since it is
                    // stored as a PDF name.
                    field.setV(QPDFObjectHandle::newName("/" + value.toStdString()));
                } else if (field.isText() || field.isChoice()) {
                    field.setV(value.toStdString(), true);
                }
            }
        } catch (const std::exception &) {
            // One field that cannot take its value leaves the others to be filled.
        }
    }
    try {
        // qpdf draws the text it has been given and then clears /NeedAppearances, which is why the
        // flag is set after this call and not before.
        form.generateAppearancesIfNeeded();
        // Renaming waits until the values are in, because the lookup goes by the template's names.
        // Only a field without a parent changes: "Name" with the prefix "p2_" becomes "p2_Name".
        if (!fieldPrefix.isEmpty()) {
            for (QPDFFormFieldObjectHelper &field : fields) {
                QPDFObjectHandle object = field.getObjectHandle();
                if (field.getParent().isNull() && object.hasKey("/T"))
                    object.replaceKey("/T", QPDFObjectHandle::newUnicodeString(
                                                QString(fieldPrefix + QString::fromStdString(field.getPartialName())).toStdString()));
            }
        }
        // Viewers keep the filled fields editable and redraw them on their own.
        QPDFObjectHandle acroForm = pdf.getRoot().getKey("/AcroForm");
        if (acroForm.isDictionary())
            acroForm.replaceKey("/NeedAppearances", QPDFObjectHandle::newBool(true));
        writeInfo(pdf, info);
    } catch (const std::exception &e) {
        setError(error, failure("Cannot fill the PDF form", e));
        return false;
    }
    return writePdf(pdf, outputPath, error);
}

bool MergePdfFiles(const QStringList &inputs, const QString &outputPath, const TPdfInfo &info, QString *error)
{
    if (inputs.isEmpty()) {
        setError(error, QStringLiteral("There is nothing to merge."));
        return false;
    }
    // The arguments read "--empty --pages a.pdf b.pdf -- out.pdf". Starting from an empty document
    // takes no information from the inputs; setInfoOf adds it once the merged file exists.
    std::vector<std::string> arguments{"--empty", "--pages"};
    for (const QString &input : inputs)
        arguments.push_back(local(input));
    arguments.push_back("--");
    arguments.push_back(local(outputPath));
    return runJob(arguments, error) && setInfoOf(outputPath, info, error);
}

bool StampPdfFile(const QString &inputPath, const QString &text, const QString &outputPath, QString *error)
{
    // One stamp page per page of the input, each of that page's own size: a single stamp page
    // repeated would be scaled onto pages of another size and move the text off its place.
    std::vector<QSizeF> sizes;
    try {
        QPDF pdf;
        pdf.processFile(local(inputPath).c_str());
        for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages()) {
            // A box need not start at 0,0, so the size comes from differences: 10 10 622 802 is a
            // page of 612 by 792 points.
            const QPDFObjectHandle::Rectangle box = page.getMediaBox().getArrayAsRectangle();
            sizes.emplace_back(box.urx - box.llx, box.ury - box.lly);
        }
    } catch (const std::exception &e) {
        setError(error, failure("Cannot read the PDF", e));
        return false;
    }
    if (sizes.empty()) {
        setError(error, QStringLiteral("The PDF has no page."));
        return false;
    }
    QTemporaryDir folder;
    const QString stampPath = folder.filePath(QStringLiteral("stamp.pdf"));
    {
        // Writer and painter live in their own block so that the stamp file is finished and closed
        // before the job reads it.
        QPdfWriter writer(stampPath);
        writer.setResolution(72); // one unit a point
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // Painting starts on the first page at once, so its size must be set before the painter is
        // made; for later pages it is set before newPage.
        writer.setPageSize(QPageSize(sizes.front(), QPageSize::Point));
        QPainter painter(&writer);
        if (!painter.isActive()) {
            setError(error, QStringLiteral("Cannot write the stamp."));
            return false;
        }
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(20);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(0xFF, 0x00, 0x00));
        const qreal margin = 5.0 * 72.0 / 25.4; // 5 mm
        for (size_t i = 0; i < sizes.size(); ++i) {
            if (i > 0) {
                writer.setPageSize(QPageSize(sizes[i], QPageSize::Point));
                writer.newPage();
            }
            painter.drawText(QRectF(margin, margin, sizes[i].width() - margin, sizes[i].height() - margin),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
        }
    }
    // Stamp page n is laid over input page n. The temporary folder goes away on return, when the
    // job is over.
    return runJob({local(inputPath), "--overlay", local(stampPath), "--", local(outputPath)}, error);
}

bool SetPdfInfo(const QString &path, const TPdfInfo &info, QString *error)
{
    return setInfoOf(path, info, error);
}

QList<QImage> PicturePages(const QString &path)
{
    QList<QImage> pages;
    QImageReader reader(path);
    // A reader that cannot count its pages (-1 or 0) still holds one picture.
    const int count = std::max(1, reader.imageCount());
    // The reader starts at the first picture, so jumping begins with the second. One unreadable
    // page empties the whole result, and the caller gets no partial list.
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToNextImage())
            return {};
        QImage page = reader.read();
        if (page.isNull())
            return {};
        pages << page;
    }
    return pages;
}

bool ImagesToPdf(const QStringList &imagePaths, const QString &outputPath, QString *error)
{
    if (imagePaths.isEmpty()) {
        setError(error, QStringLiteral("There is no picture."));
        return false;
    }
    // All pictures are read before the writer is set up, so an unreadable one ends the call before
    // outputPath is touched.
    QList<QImage> pages;
    for (const QString &path : imagePaths) {
        const QList<QImage> read = PicturePages(path);
        if (read.isEmpty()) {
            setError(error, QStringLiteral("Cannot read the picture \"%1\".").arg(path));
            return false;
        }
        pages << read;
    }
    QPdfWriter writer(outputPath);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setResolution(150);
    QPainter painter;
    for (int i = 0; i < pages.size(); ++i) {
        // begin opens the output together with its first page, so newPage is needed from the
        // second picture on.
        if (i == 0 ? !painter.begin(&writer) : !writer.newPage()) {
            setError(error, QStringLiteral("Cannot write \"%1\".").arg(outputPath));
            return false;
        }
        const QImage &image = pages.at(i);
        // The picture is scaled to touch the printable area in at least one direction, small ones
        // being enlarged: 2000 by 1000 pixels in an area of 1200 by 1500 become 1200 by 600.
        const QSize fitted = image.size().scaled(writer.width(), writer.height(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(QPoint(0, 0), fitted), image);
    }
    return painter.end();
}

// 0 stands for a readable PDF without pages, -1 for a file that could not be read.
int PdfPageCount(const QString &path)
{
    try {
        QPDF pdf;
        pdf.processFile(local(path).c_str());
        return int(QPDFPageDocumentHelper(pdf).getAllPages().size());
    } catch (const std::exception &) {
        return -1;
    }
}
