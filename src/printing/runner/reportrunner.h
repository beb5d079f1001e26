#pragma once

#include "printing/host/frbase.h"
#include "common/paramlist.h"

#include <QChar>
#include <QString>

#include <functional>

class TAstaClientDataSet;
class TdmMain;
class TfrmFRList;

// Output kinds of a catalog report and of a query export.
enum ReportOutputKind { roPreview = 0, roXls = 1, roCommaText = 2, roTabText = 3 };

// The run log keeps the report's own parameters that have a value, each as name='value'; ".
QString ReportParamsText(const ParamList &params);
// The title given for the memo Report_title; empty when the memos carry none.
QString ReportTitleFromMemos(const QString &memos);
// The code a run is logged under: the layout's name without extension, marked for file dumps
// and for totals-only previews.
QString ReportRunCode(const QString &fileName, int outputKind, bool totalsOnly);
// Writes one row of the report-run log; the procedure's texts are 50 characters wide, so longer
// ones are cut. A failing log never stops the report, so its errors are swallowed.
void LogReportRun(TAstaClientDataSet *logProc, const QString &code, const QString &name, const QString &params);

// The name proposed in the save dialog: only the plain file name of the suggestion (a folder
// part from the caller or the database is dropped), with the extension replaced.
QString ProposedExportName(const QString &suggestedName, const QString &extension);
// The file the export writes: the plain name of the chosen file inside the chosen file's folder.
QString ExportTargetPath(const QString &chosenPath);

// The desktop's boxes and dialogs of the exports, which their classes take by default.
struct TExportDesktop
{
    // The save dialog (asking before it overwrites), in startFolder when given: the chosen path
    // or empty.
    static QString ChooseSaveFile(const QString &proposedName, const QString &defaultExtension,
                                  const QString &startFolder = QString());
    static void ShowInformation(const QString &text);
    static void ShowError(const QString &text);
    static bool AskYesNo(const QString &text);
    // Opens a written file with the desktop's program for it.
    static void OpenFile(const QString &path);
};

// Runs catalog reports and database-defined exports over the shared report host.
class TReportRunner
{
public:
    TReportRunner(TfrmFRList *host, TdmMain *dataModule);

    // Preview (0) or a file of the report's main query (1 XLS, 2 comma, 3 tab); every run is
    // logged, also when the save dialog was cancelled, but not a preview whose layout could
    // not be read or made.
    void RunReport(const QString &fileName, const ParamList &params, const QString &memos, bool withSecond,
                   int outputKind, bool totalsOnly);
    // The report in the shared preview window, run by the user's full name; no run log.
    void RunReportInPreviewForm(const QString &fileName, const ParamList &params, const QString &memos, bool withSecond);
    // Runs an SQL text read from the database with the caller's parameters that it names
    // (always bound) and writes its rows: 1 XLS, 2 comma, any other tab.
    void RunQueryExport(const QString &sql, const ParamList &params, const QString &fileName, bool noColumnNames,
                        int outputKind);
    // As RunQueryExport for a database-defined export: the server runs the query of the string
    // table's row with that id itself (read-only), with the caller's parameters.
    void RunStoredExport(int exportId, const ParamList &params, const QString &fileName, bool noColumnNames,
                         int outputKind);

    // The Reports window's preview control.
    TReportPreview Preview;

private:
    void setStatus(const QString &text);
    // The save dialog, the empty check, the writing and the open-or-error question.
    void exportRows(TAstaClientDataSet *dataSet, const QString &fileName, int outputKind, bool withHeader,
                    const QString &noRowsText, const QString &statusText);
    void exportQuery(const QString &sql, const ParamList &params, const QString &fileName, bool noColumnNames,
                     int outputKind);

    TfrmFRList *m_host;
    TdmMain *m_dataModule;
};
