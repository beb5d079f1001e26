/*
 * Takes a report from layout file to printer, PDF or preview. Execute stores its arguments, checks
 * the parameters, loads the layout and changes its memos, pictures and barcodes, then either runs
 * OutputReport at once or shows the dialog, whose OK button reaches the same method through done.
 * OutputReport calls BeforeRun, renders through prepare at most once, sends the pages out and
 * calls AfterRun. Derived hosts join in by overriding the run hooks, ReportDataSet and
 * AttachDataSets. The layout, the pages and the last error are members, so they outlive the call
 * and are reset by the next Execute.
 */
#include "printing/host/frbase.h"

#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "printing/engine/layoutformat.h"
#include "printing/engine/pageoutput.h"
#include "printing/engine/renderer.h"
#include "printing/host/datasetrowsource.h"
#include "printing/host/reportfiles.h"
#include "printing/host/reporttext.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// NAME=value split at the first equals sign; an item without one is a name with no value.
std::pair<QString, QString> nameValue(const QString &item)
{
    // Later equals signs belong to the value: "a=b=c" gives "a" and "b=c". The name is trimmed,
    // the value keeps its blanks.
    const qsizetype eq = item.indexOf(u'=');
    if (eq < 0)
        return {item.trimmed(), QString()};
    return {item.left(eq).trimmed(), item.mid(eq + 1)};
}

} // namespace

TfrmFRBase::TfrmFRBase(TdmMain *dataModule, QWidget *parent)
    : QDialog(parent)
    , m_dataModule(dataModule)
{
    setObjectName(QStringLiteral("frmFRBase"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // The codes 1 and 2 are also what Execute returns from exec. Only 1 produces output in done;
    // Escape ends with QDialog's own 0 and prints nothing.
    connect(btnOk, &QPushButton::clicked, this, [this] { done(1); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);

    // Owned by this window as its parent. Without a data module it is created with no connection.
    adsMaster = new TAstaClientDataSet(this, dataModule ? dataModule->DataConnection() : nullptr);
    adsMaster->setObjectName(QStringLiteral("adsMaster"));
}

TfrmFRBase::~TfrmFRBase() = default;

void TfrmFRBase::ShowMessage(const QString &text)
{
    Interaction().Inform(this, QApplication::applicationName(), text);
}

int TfrmFRBase::Execute(const QString &reportFiles, bool runNow, const QString &variables, const QString &memos,
                        const QString &params, const TReportPreview &preview, const QString &pdfPath, bool printToUsages,
                        const QString &usages, int pictureCount)
{
    // Held in an optional so that the wait cursor can be dropped before a message box or the
    // dialog appears.
    std::optional<WaitCursor> wait(std::in_place);
    DebugLog(QStringLiteral("Report File Path: ") + reportFiles);

    // Kept as members because the output may come later, when the user presses OK.
    m_pdfPath = pdfPath;
    m_printToUsages = printToUsages;
    m_usages = usages;
    m_reportFiles = SplitCommaText(reportFiles);
    m_variables = SplitCommaText(variables);
    m_memos = SplitCommaText(memos);
    m_params = SplitCommaText(params);
    m_preview = preview;
    // Clears the former run first, so a failure below cannot leave an old layout or old pages to
    // be printed.
    m_layout.reset();
    m_pages.clear();
    m_lastError.clear();

    // Values pasted into the report SQL must be in their fixed forms before anything runs.
    for (const QString &item : std::as_const(m_params)) {
        const auto [name, value] = nameValue(item);
        const QString problem = CheckReportParam(name, value);
        if (!problem.isEmpty()) {
            wait.reset();
            m_lastError = problem;
            ShowMessage(problem);
            return 2;
        }
    }

    // The host has one report: the first path is the one loaded, further ones are not used.
    const QString path = m_reportFiles.value(0);
    // An empty list gives an empty path here, which takes the same branch as a missing file.
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        LayoutReader reader;
        m_layout = reader.read(path);
        if (!m_layout) {
            // A layout that cannot be read says why; nothing is printed.
            DebugLog(QStringLiteral("Report layout unreadable: ") + path, reader.errorString());
            m_lastError = QStringLiteral("The report layout %1 cannot be read:\n%2").arg(path, reader.errorString());
            wait.reset();
            ShowMessage(m_lastError);
            return 2;
        }
    } else {
        wait.reset();
        // This branch does not return: the parameters are still bound, and the check for a missing
        // layout further down shows its own message and returns 2.
        ShowMessage(QStringLiteral(" Report(frf)-file %1 does not exist! ").arg(path));
        wait.emplace();
    }

    if (m_layout) {
        Layout &report = *m_layout;
        for (const QString &item : std::as_const(m_memos)) {
            const auto [name, text] = nameValue(item);
            // A name the layout lacks, or one that belongs to something other than a memo, is
            // skipped without a message.
            ReportObject *object = report.findObject(name);
            // A caller's text prints as typed: a "[" in a pool name is no expression.
            if (object && object->kind == ReportObject::Kind::Memo)
                object->text = literalMemoText(text);
        }
        if (pictureCount >= 1) {
            // Pictures are filled before BeforeRun is called, so adsMaster must already be open on
            // the right row. If it is closed, the id stays empty and no photo is loaded.
            const TField *idField = adsMaster->Active() ? adsMaster->FindField(QStringLiteral("id")) : nullptr;
            LoadPictures(report, QStringLiteral("pic"), idField ? idField->AsString() : QString(), pictureCount);
        }
        // The lower-cased text of the whole file list is searched, so the case of the path does
        // not matter.
        if (reportFiles.toLower().contains(u"pickuporder.frf")) {
            // The pickup order's barcodes are laid out at half width for its scanners.
            for (const char *name : {"barcodeCtrlNum", "barcodeWithKey", "barcodeWithoutKey"}) {
                for (Band &band : report.bands) {
                    for (ReportObject &object : band.objects) {
                        // Changes only the layout in memory: a width of 60 becomes 120. Each
                        // Execute reads the file anew, so the doubling does not add up over runs.
                        if (object.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                            object.width *= 2;
                    }
                }
            }
        }
    }

    for (const QString &item : std::as_const(m_params)) {
        const auto [name, value] = nameValue(item);
        // Bound before the output starts, so a BeforeRun that opens adsMaster reads with these
        // values. Names the query does not have are ignored.
        if (TParam *param = adsMaster->FindParam(name))
            param->SetValue(value);
    }

    wait.reset();
    if (!m_layout) {
        m_lastError = QStringLiteral(" No frf-file was loaded. There is nothing to execute! ");
        ShowMessage(m_lastError);
        return 2;
    }
    if (runNow) {
        OutputReport();
        // Also returned when the output failed; LastError then holds the reason.
        return 1;
    }
    return exec();
}

void TfrmFRBase::AttachDataSets(ReportRenderer &renderer)
{
    // All names a layout may use are asked for, and ReportDataSet answers null for those this host
    // does not have.
    for (const char *name : {"Master", "Master1", "Master2", "Clone"}) {
        if (TAstaClientDataSet *dataSet = ReportDataSet(QLatin1String(name)))
            renderer.setDataSet(QLatin1String(name), RowSourceOf(dataSet));
    }
}

bool TfrmFRBase::prepare()
{
    m_pages.clear();
    if (!m_layout)
        return false;
    ReportRenderer renderer(*m_layout);
    AttachDataSets(renderer);
    // A picture named by a row's data is that vehicle's photo (the row's inventory_id, else
    // its id), kept in the vehicle's photo folder and fetched from the file store when missing.
    renderer.setPictureLookup([this](const Band &band, const QString &fileName) {
        // A band without a dataset of its own takes its vehicle from the Master row.
        const TAstaClientDataSet *rows = ReportDataSet(band.dataset.isEmpty() ? QStringLiteral("Master") : band.dataset);
        if (!rows || !rows->Active() || rows->IsEmpty())
            return QString();
        const TField *id = rows->FindField(QStringLiteral("inventory_id"));
        if (!id)
            id = rows->FindField(QStringLiteral("id"));
        return id ? VehiclePhoto(id->AsString(), fileName) : QString();
    });
    for (const QString &item : std::as_const(m_variables)) {
        const auto [name, value] = nameValue(item);
        // An item such as "=5" has no name and is dropped.
        if (!name.isEmpty())
            renderer.setVariable(name, QuoteVariableValue(value));
    }
    if (!renderer.render()) {
        // A report that cannot be made is shown with its reason and nothing is printed.
        m_lastError = QStringLiteral("The report %1 cannot be made:\n%2").arg(m_layout->title, renderer.errorString());
        DebugLog(QStringLiteral("Report not prepared:"), renderer.errorString());
        ShowMessage(m_lastError);
        return false;
    }
    // Taken only after a successful render; after a failure m_pages stays empty from the clear
    // above.
    m_pages = renderer.takePages();
    return true;
}

void TfrmFRBase::OutputReport()
{
    {
        WaitCursor wait;
        BeforeRun();
    }
    const QStringList usages = SplitCommaText(m_usages);
    // The report is made once per output; a failure is shown once and stops every output.
    m_lastError.clear();
    // Has three states: unset means not tried yet, otherwise the result of the one attempt.
    // Printing followed by a PDF thus renders once, and a failure is not reported twice.
    std::optional<bool> prepared;
    auto ready = [&] {
        if (!prepared)
            prepared = prepare();
        return *prepared;
    };
    if (m_printToUsages) {
        const QString first = usages.value(0);
        // The first printer is selected before ready() renders, because the page set-up depends on
        // it. If the selection fails, nothing is rendered for printing.
        const bool selected = Routing.SelectPrinterForUsage && Routing.SelectPrinterForUsage(first);
        if (selected && ready()) {
            for (const QString &usage : usages) {
                // Selected again for each usage, the first included, so that the pages go to that
                // usage's printer. A refused selection ends the loop, and the remaining usages are
                // not printed.
                if (!Routing.SelectPrinterForUsage(usage))
                    break;
                // With no PrintToUsage set, this counts as not printed and leads to the warning.
                const bool printed = Routing.PrintToUsage && Routing.PrintToUsage(usage, m_pages);
                // What a print adds (the gate pass's comment) is written once it printed.
                if (printed)
                    frCompositeMainPrintReport();
                else {
                    QString text = QStringLiteral("Error printing to ")
                                   + (Routing.CurrentPrinterName ? Routing.CurrentPrinterName() : QString());
                    const QString servicePack = GetServicePackText();
                    if (!servicePack.isEmpty())
                        text += QStringLiteral("\nReason: ") + servicePack + QStringLiteral(" bug");
                    Interaction().Warn(this, QApplication::applicationName(), text);
                }
            }
        }
    }
    // Independent of the printing above, so one run can do both. The preview comes only when
    // neither a PDF path nor printing was asked for.
    if (!m_pdfPath.isEmpty()) {
        QDir().mkpath(QFileInfo(m_pdfPath).absolutePath());
        QString error;
        // When ready() is false the reason has already been shown by prepare, so only a failed
        // write is reported here.
        if (ready() && !writePdf(m_pages, m_pdfPath, &error, m_layout->title)) {
            m_lastError = QStringLiteral("The PDF file %1 cannot be written:\n%2").arg(m_pdfPath, error);
            DebugLog(QStringLiteral("PDF not written: ") + m_pdfPath, error);
            ShowMessage(m_lastError);
        }
    } else if (!m_printToUsages) {
        // The first usage's printer decides the page set-up; a failure still previews.
        if (Routing.SelectPrinterForUsage)
            Routing.SelectPrinterForUsage(usages.value(0));
        if (ready()) {
            // The caller's preview goes before the default one; with neither set, the pages are
            // made but not shown.
            const TReportPreview &show = m_preview ? m_preview : DefaultPreview;
            if (show)
                show(m_pages, m_layout->title);
        }
    }
    {
        WaitCursor wait;
        // Reached after a failed render or print as well, so a derived host can close here what
        // BeforeRun opened.
        AfterRun();
    }
}

void TfrmFRBase::frCompositeMainPrintReport()
{
    // The print went out; the vehicle's note of it is the trail, and the user learns when it is
    // missing.
    if (PrintCommentCarId > 0 && m_dataModule
        && !m_dataModule->AddInventoryComment(PrintCommentCarId, PrintCommentText, 1, QStringLiteral("system")))
        Interaction().Warn(this, QApplication::applicationName(),
                           QStringLiteral("The vehicle's comment that notes this print was not saved: ") + m_dataModule->LastSQLError());
}

QString TfrmFRBase::photoFolder(const QString &carId) const
{
    const QString root = PhotoRoot.isEmpty() ? GetTempDirectory() : PhotoRoot;
    // The closing slash marks the result as a folder: root "/tmp" and id "123" give "/tmp/123/".
    return QDir(root).filePath(carId) + u'/';
}

QString TfrmFRBase::VehiclePhoto(const QString &carId, const QString &fileName)
{
    // The id comes from the data; only a plain number names a folder.
    const QString id = carId.trimmed();
    const QString name = PlainReportFileName(fileName);
    // The comma test is needed besides the list check, since a list such as "12,15" is valid for a
    // query but must not name a folder.
    if (name.isEmpty() || !IsReportIdList(id) || id.contains(u','))
        return QString();
    const QString folder = photoFolder(id);
    QDir().mkpath(folder);
    QString file = FindFileNoCase(folder, name);
    // The store is asked only when the local look-up failed. The fetch's own result is not used;
    // the second look-up decides whether there is a file.
    if (file.isEmpty() && FetchStoredFile) {
        FetchStoredFile(QStringLiteral("Zelto.CarPhotos"), id, name, folder);
        file = FindFileNoCase(folder, name);
    }
    return file;
}

TAstaClientDataSet *TfrmFRBase::ReportDataSet(const QString &name) const
{
    return name.compare(u"Master", Qt::CaseInsensitive) == 0 ? adsMaster : nullptr;
}

void TfrmFRBase::LoadPictures(Layout &report, const QString &prefix, const QString &carId, int count)
{
    for (int n = 1; n <= count; ++n) {
        ReportObject *picture = report.findObject(prefix + QString::number(n));
        if (!picture || picture->kind != ReportObject::Kind::Picture)
            continue;
        QString column = picture->tag.trimmed();
        // The layout's tag may name the column; without one the object's own name serves, so the
        // third box reads column "pic3".
        if (column.isEmpty())
            column = prefix + QString::number(n);
        const TField *field = adsMaster->Active() ? adsMaster->FindField(column) : nullptr;
        const QString file = field ? VehiclePhoto(carId, field->AsString()) : QString();
        if (!file.isEmpty()) {
            QImage image(file);
            // A file that does not decode as an image leaves the layout's own picture in place.
            if (!image.isNull())
                picture->image = image;
        }
    }
}

void TfrmFRBase::done(int result)
{
    // The output comes before QDialog::done, which hides the window and ends exec, so messages
    // still have a visible parent and Execute returns after the printing.
    if (result == 1)
        OutputReport();
    QDialog::done(result);
}
