#pragma once

#include "frame/datamodule/filestore.h"

#include <QString>
#include <QStringList>

#include <functional>

class TdmMainBASE;

// One PDF of a record's stored documents: the PDFs and scans among the owner's files in the
// server's file store, fetched and joined in the file store's order, the record's number
// stamped on every page. Reusable by any list that mails or shows a record's papers together.

// The names of the stored documents whose upper-case name holds one of the types (any case)
// between two underscores, in the order of the list.
QStringList StoredDocumentsOfTypes(const QList<TStoredFile> &files, const QStringList &types);
// Whether a file is joined as a picture page, a PDF, or skipped (by its extension).
bool IsCombinablePicture(const QString &path);
bool IsCombinablePdf(const QString &path);
// Joins the PDFs and pictures, in order, into one PDF (every page of a multi-page TIFF); other
// files are skipped. A PDF or picture that cannot be read is left out and named in *unreadable
// (its file name), so one bad scan does not cost the others their place. False with *error when
// nothing could be joined or the result could not be written.
bool CombineDocumentsToPdf(const QStringList &paths, const QString &outputPath, QString *error,
                           QStringList *unreadable = nullptr);

class TDocConverter
{
public:
    explicit TDocConverter(TdmMainBASE *dataModule);

    // The folder the builds work in: the run's temporary folder by default (a setting of the
    // caller may name another). Each build works in the sub-folder named by its key (inventory id
    // or tow call id), where it fetches the documents and writes the PDF.
    QString OutputFolder;
    // During a build that key's folder; otherwise OutputFolder itself; both end in "/". Callers
    // read it after a build to tell the user where the documents lie.
    QString WorkFolder;
    // Why the last build answered empty although there were documents.
    QString LastError;
    // The stored documents the last build left out, each as "name: why" (not downloaded, not
    // readable); the PDF holds the others. Callers tell the user.
    QStringList Skipped;
    // The name (without ".pdf") of the next vehicle PDF; the stock number when empty. One build
    // uses it and clears it.
    QString OutputName;

    // The vehicles' paper documents that go into their combined PDF.
    static const QStringList &CarDocumentTypes();

    // A tow call's paper documents.
    static const QStringList &TowCallDocumentTypes();

    // The vehicle's combined PDF: its final invoice, then its stored paper documents of
    // CarDocumentTypes in the file store's order, with "Claim # " and the claim number
    // stamped on every page and the user as its author. Empty (LastError set) when the invoice
    // could not be rendered or the file not written.
    QString BuildCarPDF(qint64 carId);

    // The path of the combined PDF of the owner's stored documents of the types, named
    // fileName in the owner's work folder; empty when there is nothing to combine or it failed.
    QString BuildPdf(qint64 ownerId, const QString &objectType, const QStringList &types, const QString &fileName,
                     const QStringList &firstPages = {}, const QString &listStatus = QString());
    // A tow call's "ChargesInvoice" and "PaperFile" documents, "TowCall # " and the id stamped
    // on every page; empty when the tow call has none.
    QString BuildTowCallPDF(qint64 towCallId);

    // A TIFF scan (every page, in order) or a JPEG picture as a PDF beside it: the same name with
    // the extension ".pdf"; empty when the file is missing or could not be converted. The PDFs
    // stay with the downloaded documents in the work folder.
    static QString TiffToPDF(const QString &fileName);
    static QString JpegToPDF(const QString &fileName);

private:
    QString buildCar(qint64 carId, const QString &requested);
    // The key's folder inside OutputFolder becomes WorkFolder (made when missing); false when it
    // cannot be made.
    bool enterWorkFolder(qint64 key);
    void leaveWorkFolder();
    void stampAndDescribe(const QString &path, const QString &label, const QString &stampStatus);
    // Shows a step of the build after what the main window's status bar showed when it began.
    void status(const QString &step);

    TdmMainBASE *m_dm;
    QString m_statusPrefix;
};
