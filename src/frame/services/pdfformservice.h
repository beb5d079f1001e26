#pragma once

#include <QString>
#include <QStringList>

class TdmMain;

// The data module's PDF forms: a pool's template filled with one vehicle's query row into the
// cache folder, and the filled forms of several vehicles merged into one file.
class TPdfFormService
{
public:
    explicit TPdfFormService(TdmMain *dataModule);

    // Shows the reason and returns an empty path when the vehicle, the template or the query
    // file is missing, or the form cannot be filled; else the filled file's path, which is also
    // added to the merge list.
    QString FillPdfForm(const QString &vehicleId, const QString &templatePath, const QString &queryPath);
    // The same for signature envelopes: the fields keep the template's names.
    QString FillAssureSignPdfForm(const QString &vehicleId, const QString &templatePath, const QString &queryPath);
    // Merges the list, in order, into the output and empties it; an empty list does nothing.
    // False (with the reason shown) when the merge failed; the list is then kept.
    bool MergePdfForms(const QString &outputPath);

    QStringList PdfMergeList;

private:
    QString fill(const QString &vehicleId, const QString &templatePath, const QString &queryPath, bool signature);

    TdmMain *m_dm;
};
