/*
 * Carries a report document from its description to its output. RunDocument has the host load the
 * document's query, lets the document adjust itself to the data, then prints, previews, exports or
 * mails it and resets the host's datasets. PreviewDataSetCopy skips the query and shows a copy of
 * a caller's dataset. Both depend on the host and preview window registered through
 * SetDocumentWindows, as do the pool and user lookups, so that call has to come first; without a
 * host a run is logged and dropped.
 */
#include "printing/documents/documentflow.h"

#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "printing/host/frlist.h"
#include "printing/preview/frpreview.h"
#include "printing/routing/printerrouting.h"
#include "printing/runner/reportrunner.h"
#include "frame/ucl/mailclient.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>

namespace {

// These do not own the windows. A QPointer turns null when its window is destroyed, which is why
// users of frmFRList and frmFRPreview test the result each time.
QPointer<TfrmFRList> g_host;
QPointer<TfrmFRPreview> g_preview;

// Passed as the usage for runs that do not print: previews and PDF files.
const QString kDefaultUsage = QStringLiteral("DefaultReport");

QString withSlash(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

void logDocumentRun(TfrmFRList *host, const TDocument &document)
{
    TdmMain *dataModule = host->DataModule();
    if (!document.LogRun || !dataModule)
        return;
    // The layout is logged by its file name without folder and last suffix, so "SingleCheck.frf"
    // is logged as "SingleCheck".
    LogReportRun(dataModule->adsLogReportRun, QFileInfo(document.Layout).completeBaseName(), document.Title,
                 ReportParamsText(document.Params));
}

// Runs the document's layout with its texts: to the usages, to a PDF path or into a preview.
struct LayoutRun
{
    TfrmFRList *host;
    // Held by reference, so a LayoutRun must not outlive the document it was made for.
    const TDocument &document;
    QString layoutItem;

    void operator()(const TReportPreview &preview, const QString &pdfPath, bool printToUsages, const QString &usages) const
    {
        // Texts the document never set go to the host as empty strings.
        host->Execute(layoutItem, true, document.Variables.value_or(QString()), document.Memos.value_or(QString()),
                      QString(), preview, pdfPath, printToUsages, usages, document.PictureCount);
    }
};

// The preview shows the prepared report under the document's title, the run logged just before
// it opens. A layout that could not be loaded or made has been shown with its reason by then; the
// preview still opens, empty.
void previewDocument(const LayoutRun &run)
{
    const TReportPreview shared = SharedPreview(run.host, run.document.Title);
    // Tells whether the host delivered pages during the run, which decides if the empty preview is
    // needed afterwards.
    bool shown = false;
    TReportPreview show;
    if (shared) {
        // Captures locals by reference, so it may be called only until previewDocument returns.
        // When there is no preview window it stays unset, and the run is then not logged.
        show = [&](const QList<RenderedPage> &pages, const QString &title) {
            shown = true;
            logDocumentRun(run.host, run.document);
            shared(pages, title);
        };
    }
    run(show, QString(), false, kDefaultUsage);
    // Goes through the same wrapper, so a run that produced no pages is logged as well. The empty
    // title does no harm because SharedPreview uses the one it was given.
    if (show && !shown)
        show({}, QString());
}

// Makes the PDF in the cache folder first and hands it to the mail hook as an attachment. Each
// failure is shown through the host and ends the mailing.
void mailDocument(const LayoutRun &run, const QString &mailTo)
{
    TfrmFRList *host = run.host;
    const QString title = run.document.Title;
    try {
        // The address goes to the mail program's command line: only a plain address does. No
        // address on file opens the mail for the user to address.
        if (!mailTo.trimmed().isEmpty() && !IsValidMailAddress(mailTo.trimmed())) {
            host->ShowError(QStringLiteral("Cannot Create E-Mail For %1.").arg(title));
            return;
        }
        const TDocumentHooks &hooks = DocumentHooks();
        const QString fileName = DocumentCacheFileName(hooks.CacheFolder(), title, Interaction().Now());
        // A title that cannot be part of a file name gives no path; the export is skipped and the
        // check below reports it.
        if (!fileName.isEmpty())
            run({}, fileName, false, kDefaultUsage);
        // Whether the export worked is judged by the file being on disk.
        if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) {
            host->ShowError(QStringLiteral("Cannot Create PDF File For %1.").arg(title));
            return;
        }
        QString error;
        // Just the mail subject is cut to 255 characters; messages and the file name use the full
        // title.
        if (!hooks.SendMail(mailTo, title.left(255), fileName, &error))
            host->ShowError(QStringLiteral("Cannot Create E-Mail For %1.").arg(title) + u'\n' + error);
    } catch (const std::exception &) {
        // Stopping the exception here lets RunDocument go on to reset the host's datasets.
        host->ShowError(QStringLiteral("Cannot Create E-Mail For %1.").arg(title));
    }
}

} // namespace

// Gives the host its default preview and the routing callbacks through which it reaches printers.
// The callbacks keep a plain pointer to the host, so they must not be used after it is gone.
// RunDocument tests the selection callback before calling it, so a host not connected here can
// still run documents.
void ConnectReportHost(TfrmFRBase *host, TfrmFRPreview *preview)
{
    if (preview)
        host->DefaultPreview = preview->AsReportPreview([host] { host->frCompositeMainPrintReport(); });
    host->Routing.SelectPrinterForUsage = [](const QString &usage) { return SelectPrinterForUsage(usage); };
    host->Routing.PrintToUsage = [host](const QString &usage, const QList<RenderedPage> &pages) {
        // The usage's printer is selected; all pages with its copies, collated. The host warns
        // of a failure.
        PrinterRouting &routing = printerRouting();
        QString error;
        const QString title = host->frMain() ? host->frMain()->title : QString();
        if (routing.PrintPages(pages, routing.CurrentJob(usage, true, title), &error))
            return true;
        DebugLog(QStringLiteral("Report not printed to ") + usage, error);
        return false;
    };
    host->Routing.CurrentPrinterName = [] { return printerRouting().CurrentPrinter(); };
}

// Returns an empty preview when no window is registered. Otherwise the window is looked up now,
// not when pages arrive, so the result is meant for prompt use. The title passed with the pages is
// ignored in favour of the one given here, and the preview's print action goes back to the host.
TReportPreview SharedPreview(TfrmFRBase *host, const QString &title)
{
    TfrmFRPreview *preview = frmFRPreview();
    if (!preview)
        return {};
    return [preview, host, title](const QList<RenderedPage> &pages, const QString &) {
        preview->SetReportTitle(title);
        preview->ShowReport(pages, nullptr, [host] { host->frCompositeMainPrintReport(); });
    };
}

void SetDocumentWindows(TfrmFRList *host, TfrmFRPreview *preview)
{
    g_host = host;
    g_preview = preview;
}

TfrmFRList *frmFRList() { return g_host; }
TfrmFRPreview *frmFRPreview() { return g_preview; }

DocumentOutput OutputForPrintFlag(bool print)
{
    return print ? DocumentOutput::PrintAll : DocumentOutput::Preview;
}

// Kinds below 1 preview, and those above 3 just select the printer. Kind 3 selects it and also
// mails when mail is allowed; with mailAllowed false it behaves like kind 4.
DocumentOutput OutputForPrintKind(int kind, bool mailAllowed)
{
    if (kind < 1)
        return DocumentOutput::Preview;
    switch (kind) {
    case 1:
        return DocumentOutput::PrintFirst;
    case 2:
        return DocumentOutput::PrintAll;
    case 3:
        return mailAllowed ? DocumentOutput::SelectMail : DocumentOutput::SelectOnly;
    default:
        return DocumentOutput::SelectOnly;
    }
}

DocumentOutput OutputForCheckMode(int mode)
{
    return mode < 1 ? DocumentOutput::Preview : mode == 1 ? DocumentOutput::PrintFirst : DocumentOutput::SelectOnly;
}

DocumentOutput OutputForPdfPath(bool print, const QString &pdfPath)
{
    // Printing wins over a path: with print set, a given pdfPath is not used and no PDF is made.
    if (print)
        return DocumentOutput::PrintAll;
    return pdfPath.isEmpty() ? DocumentOutput::Preview : DocumentOutput::Pdf;
}

// Wraps a text in quotes and doubles the quotes inside it, so that a comma or quote in a value
// cannot be taken for the end of an item: 5" pipe becomes "5"" pipe".
QString QuotedItem(const QString &text)
{
    QString item = text;
    item.replace(u'"', QStringLiteral("\"\""));
    return u'"' + item + u'"';
}

QString DocumentPair(const QString &name, const QString &value)
{
    // The quotes enclose name and value together, so the pair USERNAME and Ann gives
    // "USERNAME=Ann".
    return QuotedItem(name + u'=' + value);
}

QString DocumentMemos(const QString &headerCenter, const QString &title)
{
    return DocumentPair(QStringLiteral("Header_Center"), headerCenter) + u','
           + DocumentPair(QStringLiteral("Report_title"), title);
}

// Pool and user names are read from the host at this moment, so without a host they are empty. The
// memos hold their own copy of the title: whoever changes Title later must rebuild Memos too.
TDocument TitledDocument(const QString &layout, const QString &title)
{
    TDocument document;
    document.Layout = layout;
    document.Title = title;
    document.Memos = DocumentMemos(DocumentPoolName(), title);
    document.Variables = DocumentPair(QStringLiteral("USERNAME"), DocumentFullName());
    return document;
}

TDocument CheckDocument(const QString &layout)
{
    TDocument document;
    document.Layout = layout;
    document.Title = QStringLiteral("Check(s)");
    document.Memos = DocumentPair(QStringLiteral("Header_Center"), QString());
    document.Variables = DocumentPair(QStringLiteral("USERNAME"), DocumentFullName());
    // With a single usage, printing the first one and printing them all come to the same thing.
    document.Usages = {QStringLiteral("Check_Printer")};
    return document;
}

// idName is the parameter under which the layout's query expects the id, which lets checks keyed
// by different records share this path.
void RunCheck(const QString &layout, const QString &idName, qint64 id, const QString &checkNumber, int checkMode)
{
    TDocument document = CheckDocument(layout);
    document.Params.add(idName, id);
    document.Params.add(QStringLiteral("check_num"), checkNumber);
    RunDocument(document, OutputForCheckMode(checkMode));
}

QString DocumentCacheFileName(const QString &folder, const QString &title, const QDateTime &when)
{
    // An empty result means that the title cannot be used in a file name; callers must test for
    // it. Otherwise title and time are joined, so a run at 15:04:05 ends in "-150405.pdf".
    if (!IsFileNamePart(title))
        return QString();
    return withSlash(folder) + title + u'_' + when.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".pdf");
}

QString DocumentPoolName()
{
    TfrmFRList *host = frmFRList();
    TdmMain *dm = host ? host->DataModule() : nullptr;
    // The name is read from the current row of the pool query, so the query must exist, be open
    // and have rows. Each miss gives an empty name instead of an error.
    if (!dm || !dm->qryPool || !dm->qryPool->Active() || dm->qryPool->IsEmpty())
        return QString();
    const TField *field = dm->qryPool->FindField(QStringLiteral("name"));
    return field ? field->AsString() : QString();
}

QString DocumentFullName()
{
    TfrmFRList *host = frmFRList();
    const TdmMain *dm = host ? host->DataModule() : nullptr;
    return dm ? dm->Session.FullName : QString();
}

int DocumentPoolId()
{
    TfrmFRList *host = frmFRList();
    const TdmMain *dm = host ? host->DataModule() : nullptr;
    // Without a host or data module the pool id is 0, and callers send it as a parameter without
    // testing it.
    return dm ? dm->Session.PoolId : 0;
}

bool IsIdListText(const QString &text)
{
    // Nine digits at most keep each id, up to 999999999, within a 32-bit int. "12, 7" passes; an
    // empty text, "-1", "12,,7" and "1 2" do not.
    static const QRegularExpression idList(QStringLiteral("^\\s*[0-9]{1,9}\\s*(,\\s*[0-9]{1,9}\\s*)*$"));
    return idList.match(text).hasMatch();
}

QString CompactIdList(const QString &text)
{
    // Line breaks and tabs first become plain spaces, then all spaces go: "12, 7" becomes "12,7".
    // Check the text with IsIdListText beforehand, since "1 2" would turn into the single id 12.
    return text.simplified().remove(u' ');
}

bool AcceptIdList(const QString &what, const QString &text)
{
    if (IsIdListText(text))
        return true;
    TfrmFRList *host = frmFRList();
    const QString message = QStringLiteral("The %1 \"%2\" are not ids joined by commas; nothing was printed.").arg(what, text);
    // The refusal is shown to the user when there is a host and otherwise goes to the debug log.
    if (host)
        host->ShowError(message);
    else
        DebugLog(message);
    return false;
}

// One set of hooks is created on the first call and shared from then on. The reference is
// writable, so a replaced hook applies to every later mail.
TDocumentHooks &DocumentHooks()
{
    static TDocumentHooks hooks{
        &GetCacheFolder,
        [](const QString &to, const QString &subject, const QString &fileName, QString *error) {
            TMailMessage message;
            if (!to.trimmed().isEmpty())
                message.To = {to.trimmed()};
            message.Subject = subject;
            message.Attachments = {fileName};
            return SendMail(message, error);
        },
    };
    return hooks;
}

// The query is loaded for every output, even when the printer is merely selected. pdfPath matters
// for the Pdf output alone, mailTo for the two mail outputs.
void RunDocument(const TDocument &given, DocumentOutput output, const QString &pdfPath, const QString &mailTo)
{
    TfrmFRList *host = frmFRList();
    if (!host) {
        DebugLog(QStringLiteral("No report host for ") + given.Layout);
        return;
    }
    const QString layoutPath = host->FindReportFile(given.Layout);
    if (!host->LoadReportQuery(given.Layout, given.Params, given.WithSecond, given.WithThird)) {
        host->ShowReportError(given.Layout);
        // A failed load may have left some datasets filled, so they are reset on this way out too.
        host->ResetReportDataSets();
        return;
    }
    host->ShowBuildingStatus();
    // AfterQuery may change the document, for instance its title, once the data is known, so it
    // works on a copy. It has to run before the usages are read below.
    TDocument document = given;
    if (document.AfterQuery)
        document.AfterQuery(document, host);
    // The path was found from the given layout name, so a Layout changed in AfterQuery does not
    // change which file runs.
    const LayoutRun run{host, document, QuotedItem(layoutPath)};
    const QString firstUsage = document.Usages.value(0);

    switch (output) {
    case DocumentOutput::PrintAll:
    case DocumentOutput::PrintFirst:
        if (host->Routing.SelectPrinterForUsage)
            host->Routing.SelectPrinterForUsage(firstUsage);
        // With usages A and B, PrintAll passes "A,B" and PrintFirst passes "A".
        run({}, QString(), true, output == DocumentOutput::PrintAll ? document.Usages.join(u',') : firstUsage);
        break;
    case DocumentOutput::SelectOnly:
        if (host->Routing.SelectPrinterForUsage)
            host->Routing.SelectPrinterForUsage(firstUsage);
        break;
    case DocumentOutput::Preview:
        previewDocument(run);
        break;
    case DocumentOutput::Pdf:
        run({}, pdfPath, false, kDefaultUsage);
        break;
    case DocumentOutput::SelectMail:
        if (host->Routing.SelectPrinterForUsage)
            host->Routing.SelectPrinterForUsage(firstUsage);
        mailDocument(run, mailTo);
        break;
    case DocumentOutput::Mail:
        mailDocument(run, mailTo);
        break;
    }
    // Every case leaves by break to get here; a return inside the switch would leave the report's
    // data loaded in the host.
    host->ResetReportDataSets();
}

namespace {

// Fills the host's clone dataset instead of loading a query, so the document's parameters serve
// only the run log and AfterQuery is not called.
void previewCopy(const TDocument &document, TAstaClientDataSet *source, const QList<int> *rows)
{
    TfrmFRList *host = frmFRList();
    if (!host) {
        DebugLog(QStringLiteral("No report host for ") + document.Layout);
        return;
    }
    const QString layoutPath = document.Layout.isEmpty() ? QString() : host->FindReportFile(document.Layout);
    // A null or closed source skips the copy, but the preview still opens.
    if (source && source->Active()) {
        // This moves the caller's own dataset, so its current row is lost.
        source->First();
        if (rows)
            host->adsClone->CloneFrom(*source, *rows);
        else
            host->adsClone->CloneFrom(*source);
    }
    previewDocument(LayoutRun{host, document, QuotedItem(layoutPath)});
    // Closed only after the preview call returns, because the layout reads the clone while the run
    // prepares its pages.
    host->adsClone->Close();
}

} // namespace

void PreviewDataSetCopy(const TDocument &document, TAstaClientDataSet *source)
{
    previewCopy(document, source, nullptr);
}

void PreviewDataSetCopy(const TDocument &document, TAstaClientDataSet *source, const QList<int> &rows)
{
    // Passing the address keeps an empty list apart from no list: it still asks for a copy by
    // rows, not for the whole dataset.
    previewCopy(document, source, &rows);
}
