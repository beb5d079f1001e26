/*
 * Runs reports and query exports over the data sets of one shared report host. A catalog report
 * loads its query through the host, then either goes to a preview or has its rows written to a
 * file, and is logged at the end. Query exports skip the loading step and open their text on the
 * host's master data set directly. Both file routes meet in exportRows, which handles the dialog,
 * the checks, the writing and the closing question. Because the data sets are shared, a run must
 * reset them when it ends, including after a failed load or open.
 */
#include "printing/runner/reportrunner.h"

#include "common/reportforms.h"

#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/datafiles.h"
#include "frame/datamodule/dmmain.h"
#include "printing/documents/documentflow.h"
#include "printing/host/frlist.h"
#include "printing/host/reportsql.h"
#include "printing/host/reporttext.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The width of the log procedure's text parameters.
constexpr int LogTextWidth = 50;

} // namespace

QString ReportParamsText(const ParamList &params)
{
    QString text;
    for (const ParamItem &item : params) {
        const QString value = item.toString();
        if (value.isEmpty())
            continue;
        // Quotes inside a value are doubled so that its end stays recognizable: a parameter owner
        // with the value O'Neil becomes owner='O''Neil'; with a space after the semicolon.
        QString quoted = value;
        quoted.replace(u'\'', QStringLiteral("''"));
        text += item.name() + QStringLiteral("='") + quoted + QStringLiteral("'; ");
    }
    return text;
}

QString ReportTitleFromMemos(const QString &memos)
{
    static const QString key = QStringLiteral("Report_title=");
    // The first item with the prefix wins, and the prefix is matched with case.
    for (const QString &item : SplitCommaText(memos)) {
        if (item.startsWith(key))
            return item.mid(key.size());
    }
    return QString();
}

QString ReportRunCode(const QString &fileName, int outputKind, bool totalsOnly)
{
    // Only the last extension is dropped, so "stock.v2.qry" gives "stock.v2". File dumps ignore
    // totalsOnly; the _totals mark is for previews.
    const QString base = QFileInfo(fileName).completeBaseName();
    if (outputKind == roXls || outputKind == roCommaText || outputKind == roTabText)
        return base + QStringLiteral("_xls_dump");
    return totalsOnly ? base + QStringLiteral("_totals") : base;
}

void LogReportRun(TAstaClientDataSet *logProc, const QString &code, const QString &name, const QString &params)
{
    if (!logProc)
        return;
    try {
        // Each text is cut to 50 characters, so a long parameter list keeps only its beginning in
        // the log.
        logProc->ParamByName(QStringLiteral("IREPORT_CODE"))->SetValue(code.left(LogTextWidth));
        logProc->ParamByName(QStringLiteral("IREPORT_NAME"))->SetValue(name.left(LogTextWidth));
        logProc->ParamByName(QStringLiteral("IREPORT_PARAMS"))->SetValue(params.left(LogTextWidth));
        logProc->ExecProc();
    } catch (const std::exception &) {
        // The audit log must not stop or spoil the report the user asked for.
    }
}

QString ProposedExportName(const QString &suggestedName, const QString &extension)
{
    QString plain = suggestedName;
    // Backslashes become slashes first, so that folder parts are recognized on platforms where a
    // backslash is an ordinary character. "C:\out\stock.v2.qry" with ".xls" ends up as
    // "stock.v2.xls".
    plain.replace(u'\\', u'/');
    plain = QFileInfo(plain).fileName();
    // The two directory names are not file names; without this, ".." would leave a base of "." and
    // propose "..xls".
    if (plain == QStringLiteral(".") || plain == QStringLiteral(".."))
        plain.clear();
    // A name that is empty, or only an extension such as ".qry", has an empty base and is proposed
    // as "export".
    const QString base = QFileInfo(plain).completeBaseName();
    return (base.isEmpty() ? QStringLiteral("export") : base) + extension;
}

QString ExportTargetPath(const QString &chosenPath)
{
    const QFileInfo info(chosenPath);
    // The folder comes from the chosen path as the platform reads it, and only the name is reduced
    // further. Where a backslash is no separator, "/tmp/out\a.xls" has the name "out\a.xls" and
    // gives "/tmp/a.xls".
    QString plain = info.fileName();
    plain.replace(u'\\', u'/');
    plain = QFileInfo(plain).fileName();
    // An empty result tells exportRows that there is nothing it can write to; it then goes
    // straight to the error message.
    if (plain.isEmpty() || plain == QStringLiteral(".") || plain == QStringLiteral(".."))
        return QString();
    return QDir(info.absolutePath()).filePath(plain);
}

QString TExportDesktop::ChooseSaveFile(const QString &proposedName, const QString &defaultExtension,
                                       const QString &startFolder)
{
    // Without a start folder the bare name is passed on, leaving the folder to the dialog.
    return Interaction().ChooseFile(nullptr, TInteraction::FileChoice::Save, QString(),
                                    startFolder.isEmpty() ? proposedName : QDir(startFolder).filePath(proposedName), QString(),
                                    {defaultExtension, QString()});
}

void TExportDesktop::ShowInformation(const QString &text)
{
    Interaction().Inform(nullptr, QString(), text);
}

void TExportDesktop::ShowError(const QString &text)
{
    Interaction().Error(nullptr, QString(), text);
}

bool TExportDesktop::AskYesNo(const QString &text)
{
    return Interaction().AskYesNo(nullptr, QString(), text);
}

void TExportDesktop::OpenFile(const QString &path)
{
    Interaction().OpenFile(path);
}

// Both pointers are kept as they are and not deleted here, so the host and the data module must
// outlive the runner.
TReportRunner::TReportRunner(TfrmFRList *host, TdmMain *dataModule)
    : m_host(host)
    , m_dataModule(dataModule)
{
}

void TReportRunner::setStatus(const QString &text)
{
    // The status callback is optional; calling an empty std::function would throw.
    if (m_host->ShowStatus)
        m_host->ShowStatus(text);
}

void TReportRunner::exportRows(TAstaClientDataSet *dataSet, const QString &fileName, int outputKind, bool withHeader,
                               const QString &noRowsText, const QString &statusText)
{
    const bool xls = outputKind == roXls;
    // Tab-delimited files are proposed with the csv extension too; only XLS differs.
    const QString chosen = TExportDesktop::ChooseSaveFile(ProposedExportName(fileName, xls ? QStringLiteral(".xls") : QStringLiteral(".csv")),
                                          xls ? QStringLiteral("xls") : QStringLiteral("csv"));
    if (chosen.isEmpty())
        return;
    // The check comes after the dialog, so a report without rows still asks for a file name before
    // it says so.
    if (dataSet->IsEmpty()) {
        TExportDesktop::ShowInformation(noRowsText);
        return;
    }
    // A sheet too small for the rows is refused before anything is written or replaced.
    if (const QString tooMany = xls ? XlsRowLimitError(dataSet->RecordCount(), withHeader) : QString(); !tooMany.isEmpty()) {
        TExportDesktop::ShowError(tooMany);
        return;
    }
    const QString path = ExportTargetPath(chosen);
    bool written = false;
    if (!path.isEmpty()) {
        // The wait cursor object lives only to the end of this block, so it is gone before the
        // question or the error box appears.
        WaitCursor wait;
        setStatus(statusText);
        // With an earlier file deleted, the existence test further down cannot be met by old
        // contents.
        QFile::remove(path);
        if (xls) {
            // The writers take the header flag inverted, as "no header", hence the negation in all
            // three calls.
            written = ExportDataSetToXls(
                dataSet, path,
                [this, statusText](const QString &progress) {
                    setStatus(statusText + QStringLiteral("  ") + progress);
                    return true;
                },
                !withHeader);
        } else if (outputKind == roCommaText) {
            written = WriteCsvFile(dataSet, path, !withHeader);
        } else {
            written = WriteTabFile(dataSet, path, !withHeader);
        }
    }
    // When the target path was refused, the message falls back to the name the user chose.
    const QString shown = path.isEmpty() ? QFileInfo(chosen).fileName() : path;
    // The writer must report success and the file must be there; otherwise the user gets the error
    // and no offer to open it.
    if (written && QFileInfo::exists(path)) {
        if (TExportDesktop::AskYesNo(QStringLiteral("Do You Want To Open the File \"%1\"?").arg(path)))
            TExportDesktop::OpenFile(path);
    } else {
        TExportDesktop::ShowError(QStringLiteral("Error: File \"%1\" not found!!!").arg(shown));
    }
}

void TReportRunner::RunReport(const QString &fileName, const ParamList &params, const QString &memos, bool withSecond,
                              int outputKind, bool totalsOnly)
{
    const QString layoutPath = m_host->FindReportFile(fileName);
    const QString paramsText = ReportParamsText(params);
    // A failed load ends the run here, before the log call, so such a run leaves no log row.
    if (!m_host->LoadReportQuery(fileName, params, withSecond, false)) {
        m_host->ShowReportError(fileName);
        m_host->ResetReportDataSets();
        return;
    }
    m_host->ShowBuildingStatus();
    if (outputKind == roXls || outputKind == roCommaText || outputKind == roTabText) {
        static const QString targets[] = {QStringLiteral("XLS-File"), QStringLiteral("Comma delimited TXT-File"),
                                          QStringLiteral("Tab delimited CSV-File")};
        // The kinds 1 to 3 index the array from 0, so roTabText, 3, takes the third text. The
        // condition above keeps the index in range; the array must follow the order of the enum.
        const QString &target = targets[outputKind - 1];
        exportRows(m_host->adsMaster, fileName, outputKind, true,
                   QStringLiteral("There are no Records to be imported into %1!!!").arg(target),
                   QStringLiteral("Export the Report into %1...").arg(target));
    } else {
        // The layout receives the user's name and the totals flag as variables; a normal run
        // passes TOTALS_ONLY with an empty value rather than leaving it out.
        const QString variables = DocumentPair(QStringLiteral("USERNAME"), m_dataModule->Session.FullName) + u','
                                  + DocumentPair(QStringLiteral("TOTALS_ONLY"), totalsOnly ? QStringLiteral("1") : QString());
        // A layout that could not be read or made is shown with its reason; the run is logged all
        // the same.
        m_host->Execute(QuotedItem(layoutPath), true, variables, memos, QString(), Preview, QString(), false,
                        QStringLiteral("DefaultReport"), 0);
    }
    // exportRows hands no result back, so a cancelled or refused export arrives here just like a
    // written one.
    LogReportRun(m_dataModule->adsLogReportRun, ReportRunCode(fileName, outputKind, totalsOnly),
                 ReportTitleFromMemos(memos), paramsText);
    m_host->ResetReportDataSets();
}

void TReportRunner::RunReportInPreviewForm(const QString &fileName, const ParamList &params, const QString &memos,
                                           bool withSecond)
{
    const QString layoutPath = m_host->FindReportFile(fileName);
    if (!m_host->LoadReportQuery(fileName, params, withSecond, false)) {
        m_host->ShowReportError(fileName);
        m_host->ResetReportDataSets();
        return;
    }
    m_host->ShowBuildingStatus();
    // The caption names the report rather than whatever was previewed last.
    const TReportPreview show = SharedPreview(m_host, ReportTitleFromMemos(memos));
    bool shown = false;
    // The wrapper notes whether pages were delivered. It refers to local variables, so it must not
    // be called after this method returns. If there is no shared preview, an empty callback is
    // passed and the fallback below is skipped.
    const TReportPreview once = show ? TReportPreview([&](const QList<RenderedPage> &pages, const QString &title) {
        shown = true;
        show(pages, title);
    })
                                     : TReportPreview();
    m_host->Execute(QuotedItem(layoutPath), true, DocumentPair(QStringLiteral("USERNAME"), m_dataModule->Session.FullName),
                    memos, QString(), once, QString(), false, QStringLiteral("DefaultReport"), 0);
    // A layout that could not be read or made was shown with its reason; the window opens, empty.
    if (once && !shown)
        once({}, QString());
    m_host->ResetReportDataSets();
}

void TReportRunner::RunQueryExport(const QString &sql, const ParamList &params, const QString &fileName,
                                   bool noColumnNames, int outputKind)
{
    // Parameters that the SQL does not name are dropped before binding.
    exportQuery(sql, KeepNamedParams(params, sql), fileName, noColumnNames, outputKind);
}

void TReportRunner::RunStoredExport(int exportId, const ParamList &params, const QString &fileName, bool noColumnNames,
                                    int outputKind)
{
    // The text only names the export: the server runs what the row holds, whatever comes here.
    ParamList named = params;
    // The id travels as an extra parameter. KeepNamedParams is bypassed because the comment used
    // as SQL names no parameters, so the filter would drop both the id and the caller's values.
    named.add(QString(kStoredExportItem), qint64(exportId));
    exportQuery(QStringLiteral("/* stored export %1 */").arg(exportId), named, fileName, noColumnNames, outputKind);
}

void TReportRunner::exportQuery(const QString &sql, const ParamList &params, const QString &fileName,
                                bool noColumnNames, int outputKind)
{
    setStatus(QStringLiteral("Executing Oracle SQL Query to build the Report..."));
    TAstaClientDataSet *master = m_host->adsMaster;
    // The master data set may still carry the previous report, so it is closed and its parameters
    // cleared before the new text and values go in.
    master->Close();
    master->ClearParams();
    master->SetSQL(sql);
    master->SetParamValues(params);
    // The text was read from the database (or is a stored export the server reads itself).
    master->StoredQueryName = fileName;
    // Whatever Open throws, the shared data sets are reset first and the same exception then goes
    // on to the caller.
    try {
        master->Open();
    } catch (...) {
        m_host->ResetReportDataSets();
        throw;
    }
    if (master->IsEmpty()) {
        TExportDesktop::ShowInformation(QStringLiteral("There are no Records to be imported into XLS/TXT-File!!!"));
    } else {
        // Any kind other than XLS or comma, including roPreview, is written as tab-delimited text.
        const int kind = outputKind == roXls || outputKind == roCommaText ? outputKind : roTabText;
        // The empty case was handled above, so no text for it is passed; noColumnNames turns into
        // withHeader and is inverted again for the writers.
        exportRows(master, fileName, kind, !noColumnNames, QString(),
                   QStringLiteral("Export the Report into XLS/TXT-File..."));
    }
    m_host->ResetReportDataSets();
}
