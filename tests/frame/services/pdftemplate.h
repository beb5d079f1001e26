/*
 * Builds the PDF as bytes in memory: the objects are collected first, then written out while their
 * offsets are noted for the cross-reference table. The writer function only puts those bytes into
 * a file.
 */
#pragma once

// A one-page PDF form of the tests' own: a text field per name, stacked down the page.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

inline QByteArray PdfFormTemplate(const QStringList &fieldNames)
{
    QList<QByteArray> objects;
    // Objects are numbered by list position. Catalog, page tree, page and font take 1 to 4, so an
    // object inserted before the fields shifts this number.
    const int firstField = 5;
    QByteArray kids;
    for (int i = 0; i < fieldNames.size(); ++i)
        kids += QByteArray::number(firstField + i) + " 0 R ";
    objects << "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [" + kids
                   + "] /DA (/Helv 10 Tf 0 g) /DR << /Font << /Helv 4 0 R >> >> >> >>";
    objects << "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + kids
                   + "] /Resources << /Font << /Helv 4 0 R >> >> >>";
    objects << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
    for (int i = 0; i < fieldNames.size(); ++i) {
        // Field 0 spans 720 to 740 points; the 19th ends at 0, and further ones fall off the page.
        const int top = 740 - i * 40;
        objects << "<< /Type /Annot /Subtype /Widget /FT /Tx /T (" + fieldNames.at(i).toLatin1() + ") /Rect [50 "
                       + QByteArray::number(top - 20) + " 400 " + QByteArray::number(top)
                       + "] /P 3 0 R /F 4 /DA (/Helv 10 Tf 0 g) >>";
    }
    QByteArray pdf = "%PDF-1.7\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The count includes the free entry 0. Each entry must be exactly 20 bytes, hence the padding
    // and trailing space.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

inline bool WritePdfFormTemplate(const QString &path, const QStringList &fieldNames)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(PdfFormTemplate(fieldNames)) > 0;
}
