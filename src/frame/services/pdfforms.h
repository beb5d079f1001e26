#pragma once

#include <QImage>
#include <QList>

#include <QHash>
#include <QString>
#include <QStringList>

// PDF form templates filled from one query row, merged, stamped, and pictures made into PDF
// pages. Plain file routines over qpdf and Qt's PDF writer: no window, no connection.

// One query row by upper-cased column name.
using TFormRow = QHash<QString, QString>;

// The document information written into every produced PDF; empty items are left out.
struct TPdfInfo
{
    QString Author;
    QString Creator;
    QString Title;
};

// The value a form field takes: the same-named column's text; for "QX_<column> <n>" the n-th
// character (1-based) of the column's text, a position that is not a number counting as the
// first, one beyond the text giving nothing. Empty when the row has no such column.
QString FormFieldValue(const QString &fieldName, const TFormRow &row);

// Fills every text field, check box, radio button and list or combo box of the template whose
// value is not empty (push buttons and signatures are left alone; a field that fails is
// skipped), renames each top-level field to prefix + its name when a prefix is given (so forms
// of several vehicles merge without clashes), gives the filled fields their appearances and
// writes the result. False with *error when the template cannot be read or the result written.
bool FillPdfFormFile(const QString &templatePath, const QString &outputPath, const TFormRow &row,
                     const QString &fieldPrefix, const TPdfInfo &info, QString *error);

// Every page of the files, in order, into one new document (form fields kept).
bool MergePdfFiles(const QStringList &inputs, const QString &outputPath, const TPdfInfo &info, QString *error);

// Writes the text in bold red 20-point letters at 5 mm from the left and 5 mm from the top of
// every page of the input, whatever each page's size.
bool StampPdfFile(const QString &inputPath, const QString &text, const QString &outputPath, QString *error);

// Writes the document information (and the creation date: now) into the file in place.
bool SetPdfInfo(const QString &path, const TPdfInfo &info, QString *error);

// Every page of a picture file, in order: one for most pictures, each page of a multi-page
// TIFF. Empty when the file cannot be read as a picture.
QList<QImage> PicturePages(const QString &path);
// One page per picture page (every page of a multi-page TIFF), each scaled to fit its page with
// its proportions kept.
bool ImagesToPdf(const QStringList &imagePaths, const QString &outputPath, QString *error);

// The number of pages; -1 when the file is no readable PDF.
int PdfPageCount(const QString &path);
