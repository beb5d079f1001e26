/*
 * Prints labels whose macro and query are stored as data, either as rendered pages on a printer or
 * as plain text on a device. The entry points at the end settle which record ids and how many
 * copies are wanted, two of them after showing the dialog, and hand them to printForId, which
 * binds the query, opens it and makes the copies. Each copy then goes by the kind of its macro to
 * PrintLabelMacro or WriteLabelText, and both resolve field names through the same lookup on the
 * open data. Failures travel back as false plus a text in *error; the first one ends the run and
 * is shown once by report(). Page printing, the stock layout's path and the showing of dialogs go
 * through the shared LabelPrintHooks.
 */
#include "printing/labels/labelprint.h"

#include "frame/controls/combofill.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/datafiles.h"
#include "frame/datamodule/dmmain.h"
#include "printing/engine/layoutformat.h"
#include "printing/engine/renderer.h"
#include "printing/host/reportfiles.h"
#include "printing/labels/labelmacro.h"
#include "printing/routing/printerrouting.h"
#include "common/sqlparams.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

// A const at namespace scope is private to its source file unless an extern declaration comes
// first; the one in the included header makes this definition visible to other files.
const QString kLabelPrinterUsage = QStringLiteral("LabelPrinter");

namespace {

const QString kNoQuery = QStringLiteral(
    "Error: Cannot create Label for this Type of Labels. Please, Check this Type of Labels");

// Keeps two cases apart: no open data or no such field gives nullopt, which marks the name as
// unknown, while a known field without a record gives an empty text. The lookup holds only the
// pointer, so the data set must outlive it.
TLabelFieldLookup fieldsOf(TAstaClientDataSet *data)
{
    return [data](const QString &name) -> std::optional<QString> {
        const TField *field = data && data->Active() ? data->FindField(name) : nullptr;
        if (!field)
            return std::nullopt;
        return data->IsEmpty() ? QString() : field->AsString();
    };
}

// One copy of the label for the data's current record: graphic macros to the label printer,
// text macros to the text device.
bool printOneLabel(TdmMain *dm, TAstaClientDataSet *data, const QString &macro, bool skipBlankLines, QString *error)
{
    if (IsGraphicLabelMacro(macro))
        return PrintLabelMacro(data, macro, kLabelPrinterUsage, LabelPrintHooks().LayoutFile(dm), error);
    QString lines = macro;
    // Lines are split at the line feed alone, so carriage returns go first: "A\r\nB" becomes "A"
    // and "B". WriteLabelText puts its own "\r\n" after each line; a leftover one would be
    // doubled.
    lines.remove(u'\r');
    return WriteLabelText(data, lines.split(u'\n'), skipBlankLines, TextLabelDevice(), error);
}

// Opens the label's data for one id and prints the copies; the data is closed again.
bool printForId(TdmMain *dm, TAstaClientDataSet *data, const QString &query, qint64 id, const QString &macro,
                bool skipBlankLines, int copies, QString *error)
{
    // Without a data module the pool is 0.
    PrepareLabelQuery(data, query, dm ? dm->Session.PoolId : 0, id);
    // An exception from opening the query becomes a reason in *error, so the callers treat it like
    // a copy that failed.
    try {
        data->Open();
    } catch (const std::exception &e) {
        *error = QString::fromUtf8(e.what());
        return false;
    }
    bool ok = true;
    // The data is opened once and each copy is made from it anew. The first failed copy ends the
    // loop; with 0 copies nothing is printed and the result is still true.
    for (int copy = 0; ok && copy < copies; ++copy)
        ok = printOneLabel(dm, data, macro, skipBlankLines, error);
    data->Close();
    return ok;
}

// An empty text is a legitimate outcome: printing can fail without a reason when the usage has no
// printer, and then nothing is shown.
void report(const QString &error)
{
    if (!error.isEmpty())
        Interaction().Warn(nullptr, QCoreApplication::applicationName(), error);
}

} // namespace

// The INI is read on each call, so a changed setting holds from the next label on. The default
// stands in only for a missing key; a key that is there but empty gives an empty name, for which
// WriteLabelText writes nothing.
QString TextLabelDevice()
{
    return OpenAppIniFile()->value(QStringLiteral("Labels/TextDevice"), QStringLiteral("/dev/lp0")).toString();
}

// The one set of hooks for the whole process, made at the first call. It is returned by reference,
// so assigning to a member changes what later label printing does.
TLabelPrintHooks &LabelPrintHooks()
{
    static TLabelPrintHooks hooks{
        [](const QList<RenderedPage> &pages, const QString &usages, QString *error) {
            return PrintReportToUsages(pages, usages, error);
        },
        [](TdmMain *dm) {
            ReportFolders folders;
            folders.programDir = QCoreApplication::applicationDirPath();
            // Without a data module the folders keep their default login domain and pool.
            if (dm) {
                folders.loginDomain = dm->LoginDomain();
                folders.poolId = dm->Session.PoolId;
            }
            return FindFileNoCase(folders.GetSharedReportsDir(), QStringLiteral("label.frf"));
        },
        [](QDialog *dialog) { return dialog->exec(); },
    };
    return hooks;
}

// The order matters: the old query is closed and its parameters dropped before the new text is
// set, so nothing bound for the previous id remains when the same data set serves several ids.
void PrepareLabelQuery(TAstaClientDataSet *data, const QString &query, int poolId, qint64 id)
{
    data->Close();
    data->ClearParams();
    data->SetSQL(query);
    // The label's query is stored with the label: it runs as a stored text, read-only.
    data->StoredQueryName = QStringLiteral("label query");
    // The query marks the place of its condition with :assignment, in upper or lower case. For id
    // 42 the macro puts " id = :assignment_id " there and 42 is bound to that parameter; a query
    // without the mark gets no condition on the id.
    if (SqlParamNames(query).contains(QStringLiteral("assignment"), Qt::CaseInsensitive)) {
        data->DeclareMacro(QStringLiteral("assignment"));
        if (id == 0) {
            data->SetMacro(QStringLiteral("assignment"), QStringLiteral("1=1"));
        } else {
            data->SetMacro(QStringLiteral("assignment"), QStringLiteral(" id = :assignment_id "));
            data->AddParam(QStringLiteral("assignment_id"), ParamDirection::Input, ParamType::Integer)->SetValue(id);
        }
    }
    // The pool is optional for a label's query: one without pool_id runs as it stands.
    if (TParam *pool = data->FindParam(QStringLiteral("pool_id"))) {
        pool->SetDataType(ParamType::Integer);
        pool->SetValue(poolId);
    }
}

bool RenderLabelMacro(TAstaClientDataSet *data, const QString &macro, const QString &layoutFile, QList<RenderedPage> *pages,
                      QString *error)
{
    // Stays empty when no path is given or no file is there; the label is then built without a
    // stock layout instead of failing.
    std::optional<Layout> stock;
    if (!layoutFile.isEmpty() && QFileInfo(layoutFile).isFile()) {
        LayoutReader reader;
        stock = reader.read(layoutFile);
    }
    // The fields are resolved while the layout is built, so an unknown one ends here, before
    // anything is rendered. *pages is set only after a successful render.
    Layout layout;
    if (!BuildLabelLayout(macro, stock, fieldsOf(data), &layout, error))
        return false;
    ReportRenderer renderer(layout);
    if (!renderer.render()) {
        *error = renderer.errorString();
        return false;
    }
    *pages = renderer.takePages();
    return true;
}

bool PrintLabelMacro(TAstaClientDataSet *data, const QString &macro, const QString &usage, const QString &layoutFile,
                     QString *error)
{
    QList<RenderedPage> pages;
    if (!RenderLabelMacro(data, macro, layoutFile, &pages, error))
        return false;
    // A label that did not go out stops the copies after it; one the workstation has no label
    // printer for does so without a word (no reason).
    return LabelPrintHooks().PrintPages(pages, usage, error);
}

bool WriteLabelText(TAstaClientDataSet *data, const QStringList &lines, bool skipBlankLines, const QString &output,
                    QString *error)
{
    // No output counts as success, so the remaining copies and ids go on without a message.
    if (output.isEmpty())
        return true;
    QStringList out;
    // The lines are made before the device is opened: opening truncates, and a label with an
    // unknown field must leave an existing output file untouched.
    if (!LabelTextLines(lines, skipBlankLines, fieldsOf(data), &out, error))
        return false;
    QFile device(output);
    // Each label starts the output anew. Where that is an ordinary file, it holds the last label
    // written, not all the copies one after another.
    if (!device.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = QStringLiteral("%1: %2").arg(output, device.errorString());
        return false;
    }
    QString text;
    for (const QString &line : std::as_const(out))
        text += line + QStringLiteral("\r\n");
    // Label printers and their files take the workstation code page.
    const QByteArray bytes = Cp1252Text(text);
    // A device that takes only part of the label, or fails as it is flushed, did not print it.
    if (device.write(bytes) != bytes.size() || !device.flush()) {
        *error = QStringLiteral("%1: %2").arg(output, device.errorString());
        return false;
    }
    device.close();
    // Closing can itself bring up a late write error, so the state is asked once more after it.
    if (device.error() != QFileDevice::NoError) {
        *error = QStringLiteral("%1: %2").arg(output, device.errorString());
        return false;
    }
    return true;
}

// Both data sets are children of the dialog and go with it, so what is read from them must be used
// or copied while the dialog lives. Nothing is queried yet; OpenLabels() does that.
TfrmLabelSelect::TfrmLabelSelect(TdmMain *dataModule, QWidget *parent)
    : QDialog(parent), m_dm(dataModule)
{
    setObjectName(QStringLiteral("frmLabelSelect"));
    setWindowTitle(QStringLiteral("Print Label"));
    TDataConnection *connection = dataModule ? dataModule->DataConnection() : nullptr;
    adsLabels = new TAstaClientDataSet(this, connection);
    adsLabels->setObjectName(QStringLiteral("adsLabels"));
    adsLabels->SetSQL(QStringLiteral(
        "select id, name, macro, skip_blank_lines, query_text from vw_pl_label where pool_id = :pool_id"));
    adsLabels->ParamByName(QStringLiteral("pool_id"))->SetDataType(ParamType::Integer);
    adsData = new TAstaClientDataSet(this, connection);
    adsData->setObjectName(QStringLiteral("adsData"));

    cmbLabel = new QComboBox(this);
    cmbLabel->setObjectName(QStringLiteral("cmbLabel"));
    spnCopies = new QSpinBox(this);
    spnCopies->setObjectName(QStringLiteral("spnCopies"));
    // The callers raise the number to at least 1 before setting it, and the box cuts it at the
    // top: 5000 asked for becomes 1000.
    spnCopies->setRange(1, 1000);
    auto *form = new QFormLayout;
    m_labelCaption = new QLabel(QStringLiteral("Label"), this);
    form->addRow(m_labelCaption, cmbLabel);
    form->addRow(QStringLiteral("Copies"), spnCopies);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmLabelSelect::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmLabelSelect::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Closes first, so it can be called again to read the list afresh. The id becomes each item's
// data, by which PrintLabelForCar finds a label and later its row.
void TfrmLabelSelect::OpenLabels()
{
    adsLabels->Close();
    adsLabels->ParamByName(QStringLiteral("pool_id"))->SetValue(m_dm ? m_dm->Session.PoolId : 0);
    adsLabels->Open();
    FillComboBox(cmbLabel, adsLabels, QStringLiteral("name"), QStringLiteral("id"), {.NoneSelected = true});
}

void TfrmLabelSelect::HideLabelChoice()
{
    // Also lifts the check in accept(): the hidden list is never filled here and would otherwise
    // keep OK from closing the dialog.
    m_askLabel = false;
    m_labelCaption->hide();
    cmbLabel->hide();
}

void TfrmLabelSelect::accept()
{
    // An index below 0 means that nothing is chosen. Returning without the base call keeps the
    // dialog open.
    if (m_askLabel && cmbLabel->currentIndex() < 0) {
        Interaction().Warn(nullptr, QCoreApplication::applicationName(), QStringLiteral("Please select label you want to print"));
        return;
    }
    QDialog::accept();
}

void PrintLabelForCar(TdmMain *dataModule, qint64 vehicleId, int labelId, int copies)
{
    TfrmLabelSelect dialog(dataModule);
    // Must come before the preselection, which searches the items loaded here. An id that is not
    // among the pool's labels gives index -1, so nothing is selected and the user has to choose.
    dialog.OpenLabels();
    // A preselected label is offered as the choice; the user still confirms it.
    if (labelId > 0)
        dialog.cmbLabel->setCurrentIndex(dialog.cmbLabel->findData(labelId));
    dialog.spnCopies->setValue(qMax(1, copies));
    if (LabelPrintHooks().Exec(&dialog) != QDialog::Accepted)
        return;
    // Moves adsLabels to the chosen label's row; the text() calls below read the current record,
    // so they depend on it.
    if (!dialog.adsLabels->Locate(QStringLiteral("id"), dialog.cmbLabel->currentData()))
        return;
    const auto text = [&](const char *name) { return dialog.adsLabels->FieldByName(QLatin1String(name))->AsString(); };
    if (text("query_text").trimmed().isEmpty()) {
        report(kNoQuery);
        return;
    }
    QString error;
    printForId(dataModule, dialog.adsData, text("query_text"), vehicleId, text("macro"), text("skip_blank_lines") == u"1",
               dialog.spnCopies->value(), &error);
    report(error);
}

void PrintMacroLabels(TdmMain *dataModule, const QString &ids, const QString &macro, const QString &query, int copies,
                      bool skipBlankLines)
{
    if (query.trimmed().isEmpty()) {
        report(kNoQuery);
        return;
    }
    // No id at all is no label: an empty item would read as 0, which means every record, and
    // print the first vehicle of the pool in place of the one the user meant.
    QStringList items = ids.split(u',');
    // Trimmed before the empty ones are removed, so that items of blanks go too: "12, ,15" leaves
    // "12" and "15".
    for (QString &item : items)
        item = item.trimmed();
    items.removeAll(QString());
    if (items.isEmpty())
        return;
    // Asked once for the whole list, and the number holds for each id: "12,15" with 2 copies
    // prints 12 twice, then 15 twice.
    TfrmLabelSelect dialog(dataModule);
    dialog.HideLabelChoice();
    dialog.spnCopies->setValue(qMax(1, copies));
    if (LabelPrintHooks().Exec(&dialog) != QDialog::Accepted)
        return;
    QString error;
    for (const QString &item : std::as_const(items)) {
        const qint64 id = item.toLongLong();
        // A failure drops the ids after it; labels already printed for earlier ids stay printed,
        // and one message at most follows.
        if (!printForId(dataModule, dialog.adsData, query, id, macro, skipBlankLines, dialog.spnCopies->value(), &error))
            break;
    }
    report(error);
}

// The number of copies is taken as given, not raised to 1 as in the functions with a dialog, so 0
// or less prints nothing.
void PrintMacroLabel(TdmMain *dataModule, qint64 id, const QString &macro, const QString &query, int copies,
                     bool skipBlankLines)
{
    if (query.trimmed().isEmpty()) {
        report(kNoQuery);
        return;
    }
    TAstaClientDataSet data(nullptr, dataModule ? dataModule->DataConnection() : nullptr);
    QString error;
    printForId(dataModule, &data, query, id, macro, skipBlankLines, copies, &error);
    report(error);
}

void PrintFileLabel(TdmMain *dataModule, qint64 vehicleId)
{
    TAstaClientDataSet *forms = dataModule ? dataModule->adsLabelForms : nullptr;
    if (!forms)
        return;
    // Works on the data module's own data set: it is reopened for the current pool and left open
    // afterwards, standing on the label found or at the end.
    forms->Close();
    forms->ParamByName(QStringLiteral("pool_id"))->SetValue(dataModule->Session.PoolId);
    forms->Open();
    for (forms->First(); !forms->Eof(); forms->Next()) {
        const QString name = forms->FieldByName(QStringLiteral("name"))->AsString().toUpper();
        // Case does not count, nor does the order of the two words: "File Label" and "Label for
        // files" both match, and the first match in the query's order is taken.
        if (name.contains(u"FILE") && name.contains(u"LABEL")) {
            const auto text = [forms](const char *field) { return forms->FieldByName(QLatin1String(field))->AsString(); };
            PrintMacroLabels(dataModule, QString::number(vehicleId), text("macro"), text("query_text"),
                             forms->FieldByName(QStringLiteral("number_of_copies"))->AsInteger(),
                             text("skip_blank_lines") == u"1");
            return;
        }
    }
}
