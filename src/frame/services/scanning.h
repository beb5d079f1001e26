#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class TdmMain;

// Paper documents scanned into the server's file store. The scanning tool is the command of
// [Tools] Scanner in the program INI (SANE's scanimage when unset; [Tools] ScannerDevice picks a
// device). scanimage is asked for a batch of PNG pages into the scan folder; any other tool
// gets the application name, the scan folder and the parameter text and must leave its pages
// in the folder.

// "DocType=<type>", "Printer=<name>" and the caller's extra parameters, joined by ",", each
// only when not empty.
QString ScanParameterText(const QString &documentType, const QString &printerName, const QString &extra);
// Renames the files of the folder, in name order, to <type>_<i><extension> (1-based); a file
// whose rename fails keeps its name. The resulting paths, in that order.
QStringList NameScannedPages(const QString &folder, const QString &documentType);
// The file type of uploaded pages: the document type, "TITLEAPPROVAL" (any case) followed by
// the day as yyyyMMdd.
QString ScanUploadFileType(const QString &documentType, const QDate &today);
// The options of a vehicle document scan: the page set-up, "PDF=" after the pool's
// scan_docs_as_pdf, duplex for the title documents (not the title approval) with JPEG pages
// when the pool's scan_title_format asks for them, and AutoStart while an action is replayed.
QString VehicleScanOptions(const QString &documentType, int scanDocsAsPdf, int scanTitleFormat, bool replaying);
// The options of a title scan from the title barcode reader: duplex, and JPEG pages only for
// scan_title_format 1.
QString TitleScanOptions(int scanTitleFormat);
// Removes every file of the folder (sub-folders stay).
void ClearScanFolder(const QString &folder);

// The program and arguments of one scan; empty program when the tool cannot be found.
struct TScanCommand
{
    // The tool as the settings name it.
    QString Tool;
    QString Program;
    QStringList Arguments;
};
TScanCommand ScanToolCommand(const QString &folder, const QString &parameterText);
// How long the scanning tool may go without writing to its folder before it is ended
// ([Tools] ScannerIdleSeconds, default 120).
int ScanToolIdleSeconds();

// The data module's scanning: the pool's permission, the tool, naming, upload and the pool's
// follow-up updates. Messages are shown here; nothing is thrown.
class TScanService
{
public:
    explicit TScanService(TdmMain *dataModule);

    // The folder the pages are scanned into (default: "ZeriVu" in the run's temporary folder).
    QString ScanFolder;

    // False when nothing was stored (refused, cancelled, no pages, or a failure shown).
    bool ScanDocuments(int vehicleId, const QString &extraParameters, const QString &documentType,
                       const QString &storeFolder, bool offerFaxOrMail);
    // Each file as a document of the type, to object type "Zelto." + store folder.
    bool UploadScannedFiles(int vehicleId, const QStringList &files, const QString &documentType,
                            const QString &storeFolder);

private:
    int poolFlag(const char *column) const;
    bool runTool(const QString &folder, const QString &parameterText);

    TdmMain *m_dm;
};
