#pragma once

#include "printing/host/frbase.h"
#include "common/paramlist.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TAstaClientDataSet;
class TdmMain;
class TfrmFRBase;
class TfrmFRList;
class TfrmFRPreview;

// A report host prints through the workstation's printer routing and previews in the shared
// window (when there is one), whose print button raises the host's print hook.
void ConnectReportHost(TfrmFRBase *host, TfrmFRPreview *preview);

// Shows prepared pages in the shared preview window under the title (not the layout's), whose
// print button raises the host's print hook; empty when the program has no preview window.
TReportPreview SharedPreview(TfrmFRBase *host, const QString &title);

// The business documents are plain procedures over the one report host and the one preview
// window. The program registers both once they exist; tests register their own.
void SetDocumentWindows(TfrmFRList *host, TfrmFRPreview *preview);
TfrmFRList *frmFRList();
TfrmFRPreview *frmFRPreview();

// What a document does with its prepared report.
enum class DocumentOutput {
    Preview,     // the shared preview window, usage "DefaultReport"
    PrintAll,    // every usage of the document, each with its own copies
    PrintFirst,  // the first usage only
    Mail,        // a PDF in the cache folder, handed to the mail program
    Pdf,         // a PDF at the caller's path
    SelectOnly,  // the first usage's printer is selected, nothing is produced
    SelectMail,  // the first usage's printer is selected, then as Mail
};

// The four forms of a document's mode argument.
// Print flag: true prints to the document's usages, false previews.
DocumentOutput OutputForPrintFlag(bool print);
// Print kind: below 1 previews, 1 prints to the first usage, 2 to the two usages, 3 mails where
// the document may be mailed; every kind from 1 on selects the first usage's printer first, and
// anything else only does that.
DocumentOutput OutputForPrintKind(int kind, bool mailAllowed);
// Check mode: below 1 previews, 1 prints, above 1 only selects the check printer.
DocumentOutput OutputForCheckMode(int mode);
// Print flag with a PDF path: false with a path writes the PDF instead of previewing.
DocumentOutput OutputForPdfPath(bool print, const QString &pdfPath);

// One item of a comma text in double quotes (inner quotes doubled), so a comma, a blank or a
// quote inside stays part of it.
QString QuotedItem(const QString &text);
// One item of a memo or variable text: "name=value", quoted.
QString DocumentPair(const QString &name, const QString &value);
// The memo text of most documents: the header first, the title second.
QString DocumentMemos(const QString &headerCenter, const QString &title);

// The PDF a mailed document goes to: the title unchanged, "_", the time as "yyyyMMdd-HHmmss",
// ".pdf" in the folder. Empty when the title cannot be a file name (a separator or a control
// character), so nothing is written outside the folder.
QString DocumentCacheFileName(const QString &folder, const QString &title, const QDateTime &when);

// The pool name and the user's full name that documents put into their header and USERNAME;
// empty when there is no report host or no login.
QString DocumentPoolName();
QString DocumentFullName();
// The pool of the login, which several reports take as pool_id; 0 without a login.
int DocumentPoolId();

// A list of ids handed to a report as one text: whole numbers joined by commas (blanks around an
// item allowed). Anything else is refused before it reaches the report's SQL.
bool IsIdListText(const QString &text);
// Such a list as the report gets it: without the blanks.
QString CompactIdList(const QString &text);
// Shows that the list named what is not such a list; documents then stop without output.
bool AcceptIdList(const QString &what, const QString &text);

// One document run: the layout, the report parameters, the texts for the layout and the printer
// usages. memos and variables left unset pass no text at all.
struct TDocument
{
    QString Layout;
    ParamList Params;
    bool WithSecond = false;
    bool WithThird = false;
    QString Title;
    std::optional<QString> Memos;
    std::optional<QString> Variables;
    QStringList Usages;
    int PictureCount = 0;
    // Writes the report-run log row before the preview opens.
    bool LogRun = false;
    // Completes the document from its loaded report data (a title from the first row) before
    // the layout runs.
    std::function<void(TDocument &document, TfrmFRList *host)> AfterQuery;
};

// A document with the usual texts: header = the pool name, report title = the title (also the
// preview's caption), USERNAME = the user's full name.
TDocument TitledDocument(const QString &layout, const QString &title);

// A check for the check printer: the header memo alone, empty, USERNAME = the user's full name,
// and the preview's caption "Check(s)".
TDocument CheckDocument(const QString &layout);
// A check of a run or of one vehicle: the id of what it pays, and the check number passed as
// given (the report tells " NIL ", every check of the run, from a check's own number).
void RunCheck(const QString &layout, const QString &idName, qint64 id, const QString &checkNumber, int checkMode);

// The standard run every document follows: find the layout, load its report SQL (a missing one
// is shown with the layout's name and nothing is produced), then preview, print, write or mail
// it, and leave the report datasets cleared. pdfPath is the target of DocumentOutput::Pdf,
// mailTo the recipient of DocumentOutput::Mail.
void RunDocument(const TDocument &document, DocumentOutput output, const QString &pdfPath = QString(),
                 const QString &mailTo = QString());

// The run over a copy of a dataset a window already holds: the layout prints the copy (its
// dataset "Clone") in the preview, under the document's title and texts; no report SQL is read.
// The caller's dataset is left on its first row; the copy is emptied and closed afterwards. An
// empty layout name loads no layout, which the host reports.
void PreviewDataSetCopy(const TDocument &document, TAstaClientDataSet *source);
// The same with only these rows of the source (0-based): those its list shows.
void PreviewDataSetCopy(const TDocument &document, TAstaClientDataSet *source, const QList<int> &rows);

// The parts of a run that reach outside; tests replace them.
struct TDocumentHooks
{
    // The folder for mailed documents (GetCacheFolder).
    std::function<QString()> CacheFolder;
    // Hands a file to the mail program: recipient, subject and the attachment.
    std::function<bool(const QString &to, const QString &subject, const QString &fileName, QString *error)> SendMail;
};
TDocumentHooks &DocumentHooks();
