/*
 * Fills a report layout, previews it and prints it, as the common base of print dialogs. Execute()
 * and ExecuteOnPrinter() both lead to run(), which loads the layout and sets its variables,
 * renders it into m_pages and then prints at once or shows the dialog. Preview and printing work
 * from those finished pages, so changes to the layout must be made before they are rendered.
 * PrinterName has two meanings: a usage to be looked up in the printer routing, or a printer's own
 * name in printer mode. The free functions and the fit methods choose font sizes with which a text
 * stays inside its box.
 */
#include "printing/labels/printbase.h"

#include "printing/engine/layoutformat.h"
#include "printing/engine/pageoutput.h"
#include "printing/engine/renderer.h"
#include "printing/engine/textmeasure.h"
#include "printing/preview/printchoice.h"
#include "printing/routing/frmprintsetup.h"
#include "printing/routing/printerbackend.h"
#include "printing/routing/printerrouting.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr double kScreenDpi = 96;

} // namespace

// Measures against a tiny image with a fixed resolution, so the result does not hang on the
// resolution of the screen in use. 96 dots per inch are 96 / 0.0254 = 3779.5, rounded to 3780 dots
// per metre.
double TextWidthPixels(const FontSpec &spec, const QString &text)
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = qRound(kScreenDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return QFontMetricsF(fontOf(spec), &device).horizontalAdvance(text);
}

// Steps the size down until the caller's test accepts it. A smaller size may open up more lines,
// since each line's share of the height must exceed the size: with multi, height 40 and size 12, a
// third (13) is enough for 3 lines; from size 9 on a quarter (10) is, and 4 lines are tried.
int FittedFontSize(int size, int heightValue, bool multi, const std::function<bool(int size, int lines)> &fitsIn)
{
    int s = size;
    while (s >= 2) {
        int lines = 0;
        if (multi && qRound(heightValue / 4.0) > s)
            lines = 4;
        else if (multi && qRound(heightValue / 3.0) > s)
            lines = 3;
        else if (multi && qRound(heightValue / 2.0) > s)
            lines = 2;
        else if (heightValue > s)
            lines = 1;
        else
            break;
        if (fitsIn(s, lines))
            break;
        --s;
    }
    // When no size down to 2 is accepted, the loop ends at 1. The bound also lifts a starting size
    // of 0 or less to 1.
    return qMax(s, 1);
}

TfrmPrint_xxx_Base::TfrmPrint_xxx_Base(QWidget *parent)
    : QDialog(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    Temp = new QLabel(this);
    Temp->setObjectName(QStringLiteral("Temp"));
    Temp->hide();
    btnPrint = new QPushButton(QStringLiteral("Print"), this);
    btnSetup = new QPushButton(QStringLiteral("Printer Setup"), this);
    btnCancel = new QPushButton(QStringLiteral("Close"), this);
    btnZoomIn = new QPushButton(QStringLiteral("Zoom +"), this);
    btnZoomOut = new QPushButton(QStringLiteral("Zoom -"), this);
    for (QPushButton *button : {btnPrint, btnSetup, btnZoomIn, btnZoomOut})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    auto *scroll = new QScrollArea(this);
    ReportPreview = new QLabel(scroll);
    ReportPreview->setObjectName(QStringLiteral("ReportPreview"));
    ReportPreview->setAlignment(Qt::AlignCenter);
    // The scroll area takes the label over into its viewport. showPages() counts on that: the
    // label's parent is what it measures to fit the page.
    scroll->setWidget(ReportPreview);
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll, 1);
    StatusBar = new QStatusBar(this);
    layout->addWidget(StatusBar);

    // Redrawing waits for the event loop, when the widgets have their new sizes. Starting a
    // running timer restarts it, so a burst of resize events ends in one redraw.
    RefreshTimer = new QTimer(this);
    RefreshTimer->setInterval(1);
    RefreshTimer->setSingleShot(true);
    connect(RefreshTimer, &QTimer::timeout, this, [this] { showPages(); });

    connect(btnPrint, &QPushButton::clicked, this, &TfrmPrint_xxx_Base::PrintClicked);
    connect(btnSetup, &QPushButton::clicked, this, &TfrmPrint_xxx_Base::SetupClicked);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A zoom of 0 means "fit to the window", not a factor, so the first click counts from 1 and
    // gives 1.25 or, for the other button, 0.8.
    connect(btnZoomIn, &QPushButton::clicked, this, [this] { SetZoom((m_zoom > 0 ? m_zoom : 1) * 1.25); });
    connect(btnZoomOut, &QPushButton::clicked, this, [this] { SetZoom((m_zoom > 0 ? m_zoom : 1) / 1.25); });

    // Both are replaceable members. ChoosePrint asks Routing() when it is called, so a routing put
    // in later is used for the list of printers as well.
    Routing = []() -> PrinterRouting & { return printerRouting(); };
    ChoosePrint = [this](PrintJob &job) { return ChoosePrintJob(Routing().backend().printers(), job, this); };
    resize(640, 480);
}

TfrmPrint_xxx_Base::~TfrmPrint_xxx_Base() = default;

// PrinterName is taken as a usage. The mode is set before run(), which already needs it while
// preparing the report.
bool TfrmPrint_xxx_Base::Execute(bool printNow)
{
    m_printerMode = false;
    return run(printNow);
}

// PrinterName is taken as the name of a printer, with the default printer as the fallback.
bool TfrmPrint_xxx_Base::ExecuteOnPrinter(bool printNow)
{
    m_printerMode = true;
    return run(printNow);
}

// True means that the pages were made, not that they were printed; m_printedNow tells the latter.
// Both are reset first, so a second run shows nothing of the one before.
bool TfrmPrint_xxx_Base::run(bool printNow)
{
    m_pages.clear();
    m_printedNow = false;
    // The order is needed: makePages() uses m_report without a check, and only a successful
    // PrepareReport() provides it.
    if (!PrepareReport() || !makePages())
        return false;
    if (printNow) {
        if (m_printerMode)
            showPages();
        PrintClicked();
    } else {
        // Modal: the Print and Setup buttons do their work inside this call, and AfterPreview()
        // follows however the dialog is closed.
        exec();
        AfterPreview();
    }
    return true;
}

bool TfrmPrint_xxx_Base::PrepareReport()
{
    // Dropped before the checks, so after a failure the variable and view methods find no report
    // instead of the previous one.
    m_report.reset();
    if (!QFileInfo(TemplateFile).isFile()) {
        Interaction().Inform(this, QApplication::applicationName(),
                             QStringLiteral("FRF-File: %1 does not exist.").arg(TemplateFile));
        return false;
    }
    if (m_printerMode)
        selectPrinterByName();
    LayoutReader reader;
    m_report = reader.read(TemplateFile);
    if (!m_report) {
        Interaction().Inform(this, QApplication::applicationName(),
                             QStringLiteral("The report layout %1 cannot be read:\n%2").arg(TemplateFile, reader.errorString()));
        return false;
    }
    // Each report starts fitted to the window, whatever zoom the last one was left at.
    m_zoom = 0;
    ApplyReportVariables();
    return true;
}

void TfrmPrint_xxx_Base::ApplyReportVariables()
{
    for (const QString &item : std::as_const(Variables)) {
        // Only the first equals sign divides: "Title=a=b" sets Title to "a=b". Items without one,
        // or with nothing before it, are passed over.
        const qsizetype equals = item.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QString name = item.left(equals);
        QString value = item.mid(equals + 1);
        // Apostrophes delimit texts in the layout's expressions, so the value gets backticks
        // instead: O'Neil is printed as O`Neil.
        value.replace(u'\'', u'`');
        // Only the variables the layout declares; the value is always a text.
        m_report->setVariable(name, quotedExpression(value));
    }
}

bool TfrmPrint_xxx_Base::HasVariable(const QString &name) const
{
    return m_report && m_report->findVariable(name);
}

// The stored expression as it is, with the quotes around a text constant; VariableText() gives the
// bare text. A missing variable gives an empty string just as an empty one does, so HasVariable()
// is needed to tell them apart.
QString TfrmPrint_xxx_Base::StoredVariable(const QString &name) const
{
    const LayoutVariable *variable = m_report ? m_report->findVariable(name) : nullptr;
    return variable ? variable->value : QString();
}

QString TfrmPrint_xxx_Base::VariableText(const QString &name) const
{
    const LayoutVariable *variable = m_report ? m_report->findVariable(name) : nullptr;
    if (!variable)
        return QString();
    // A text constant: the value inside its quotes, doubled quotes single again.
    const QString value = variable->value;
    // The length check keeps a lone quote, which both starts and ends with one, from being cut as
    // a pair. 'It''s' gives It's, and an expression without enclosing quotes comes back unchanged.
    if (value.size() >= 2 && value.startsWith(u'\'') && value.endsWith(u'\''))
        return value.mid(1, value.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return value;
}

// Calls change for each object of that name in any band, so objects sharing a name are changed
// alike. The layout itself is edited, which shows on the pages only if it happens before
// makePages() renders it.
void TfrmPrint_xxx_Base::ForEachView(const QString &name, const std::function<void(ReportObject &)> &change)
{
    if (!m_report)
        return;
    for (Band &band : m_report->bands) {
        for (ReportObject &object : band.objects) {
            if (object.name.compare(name, Qt::CaseInsensitive) == 0)
                change(object);
        }
    }
}

void TfrmPrint_xxx_Base::fitFont(const QString &viewName, int heightValue, int width, const QString &text, bool multi)
{
    TextMeasure measure;
    ForEachView(viewName, [&](ReportObject &view) {
        if (view.kind != ReportObject::Kind::Memo)
            return;
        Temp->setFont(QFont(view.font.family, int(view.font.size)));
        FontSpec font = view.font;
        // The search runs over whole sizes, so 9.5 starts at 10. The trial sizes go into a copy of
        // the font; the view keeps its own until the result is known.
        const int start = int(std::lround(font.size));
        const int size = FittedFontSize(start, heightValue, multi, [&](int s, int lines) {
            font.size = s;
            // A quick test by total width: 250 pixels of text pass for 3 lines of 100 but not for
            // 2. It also spares the costlier line breaking for sizes that are plainly too large.
            if (TextWidthPixels(font, text) > lines * double(width))
                return false;
            // The box must also hold the lines as the page breaks them: a long word or the
            // word breaks may need more lines than the width alone tells.
            double lineHeight = 0;
            const QStringList broken = measure.lines(text, font, view.width, &lineHeight);
            // The small allowance keeps rounding in the product from rejecting lines that fill the
            // box exactly.
            return broken.size() <= lines && broken.size() * lineHeight <= view.height + 0.01;
        });
        // Written only when the search moved, so a fractional size such as 9.5 that fits as 10
        // keeps its exact value.
        if (size != start)
            view.font.size = size;
        // The sizes for several lines hold only if the memo wraps. The single-line fit leaves the
        // view's own setting alone.
        view.wordWrap = view.wordWrap || multi;
    });
}

// Allows up to four lines, as far as the height has room, and turns word wrap on.
void TfrmPrint_xxx_Base::FitMemoFont(const QString &viewName, int heightValue, int width, const QString &text)
{
    fitFont(viewName, heightValue, width, text, true);
}

// Tries a single line only, so a long text ends in a smaller font than with FitMemoFont().
void TfrmPrint_xxx_Base::ShrinkMemoFont(const QString &viewName, int heightValue, int width, const QString &text)
{
    fitFont(viewName, heightValue, width, text, false);
}

bool TfrmPrint_xxx_Base::makePages()
{
    ReportRenderer renderer(*m_report);
    renderer.setPictureFolder(QFileInfo(TemplateFile).absolutePath());
    // Each object passes through BeforeObjectPrint() while rendering, the last chance to change it
    // for the page being made.
    renderer.setBeforePrint([this](const Band &, ReportObject &object, int) { BeforeObjectPrint(object); });
    if (!renderer.render()) {
        Interaction().Inform(this, QApplication::applicationName(),
                             QStringLiteral("The report %1 cannot be made:\n%2").arg(m_report->title, renderer.errorString()));
        return false;
    }
    m_pages = renderer.takePages();
    return true;
}

void TfrmPrint_xxx_Base::selectPrinterByName()
{
    // A shared printer may be known here by its last part only; no match: the default printer.
    PrinterBackend &backend = Routing().backend();
    // Refreshed first, so the lookup works on the current list of printers.
    backend.refresh();
    const QString shortName = PrinterName.section(u'\\', -1);
    // The full name comes first, then the part after the last backslash: \\server\badge is also
    // found as badge. A name without backslashes is its own last part.
    for (const QString &candidate : {PrinterName, shortName}) {
        if (!candidate.isEmpty() && backend.hasPrinter(candidate)) {
            m_selectedPrinter = candidate;
            return;
        }
    }
    // The replacement is only logged, and m_selectedPrinter then holds the printer really used,
    // which later messages name.
    m_selectedPrinter = backend.defaultPrinter();
    DebugLog(QStringLiteral("Badge printer not found, printing to the default printer: ") + PrinterName, m_selectedPrinter);
}

// BeforePrint() can veto the print, and AfterPrint() runs only when the pages went out, so work
// that depends on a printed badge belongs there.
void TfrmPrint_xxx_Base::PrintClicked()
{
    if (BeforePrint() && DoPrint()) {
        m_printedNow = true;
        AfterPrint();
    }
}

bool TfrmPrint_xxx_Base::DoPrint()
{
    PrinterRouting &routing = Routing();
    const QString title = m_report ? m_report->title : QString();
    QString error;
    bool printed = false;
    QString printer;
    if (m_printerMode) {
        PrintJob job;
        job.printer = m_selectedPrinter;
        job.title = title;
        printer = m_selectedPrinter;
        printed = routing.PrintPages(m_pages, job, &error);
    } else {
        // The routing's selection is shared, so it is borrowed: remembered here and put back on
        // both ways out, or later printing would go to this usage's printer.
        const PrinterRouting::Selection before = routing.CurrentSelection();
        // A usage without a usable printer is skipped without a word, the badge left unprinted.
        if (!routing.SelectPrinterForUsage(PrinterName)) {
            routing.RestoreSelection(before);
            return false;
        }
        // Printer and job are read while the usage is still selected; after the restore they would
        // describe the earlier selection.
        printer = routing.CurrentPrinter();
        printed = routing.PrintPages(m_pages, routing.CurrentJob(PrinterName, true, title), &error);
        routing.RestoreSelection(before);
    }
    if (!printed) {
        // The caller learns it through AfterPrint not running; the user from this message.
        DebugLog(QStringLiteral("Badge not printed: ") + TemplateFile, error);
        Interaction().Inform(this, QApplication::applicationName(),
                             QStringLiteral("Error printing to %1\n%2").arg(printer.isEmpty() ? PrinterName : printer, error));
    }
    return printed;
}

void TfrmPrint_xxx_Base::SetupClicked()
{
    if (BeforeSetup()) {
        DoSetup();
        AfterSetup();
    }
}

// The print dialog starts at the usage's printer and tray (the named printer in printer mode);
// what the user picks there holds for this print only, the workstation's routing stays.
void TfrmPrint_xxx_Base::DoSetup()
{
    PrinterRouting &routing = Routing();
    const QString title = m_report ? m_report->title : QString();
    PrintJob job;
    if (m_printerMode) {
        job.printer = m_selectedPrinter;
        job.title = title;
    } else {
        // The usage is selected just long enough to fill the job, and the old selection is back
        // before the dialog opens. The job carries the settings on by itself.
        const PrinterRouting::Selection before = routing.CurrentSelection();
        if (routing.SelectPrinterForUsage(PrinterName)) {
            job = routing.CurrentJob(PrinterName, true, title);
        } else {
            // No printer set up for the usage: the user picks one in the dialog, which starts at
            // the current printer (the workstation's default before anything was selected).
            job.printer = routing.CurrentPrinter().isEmpty() ? routing.backend().defaultPrinter() : routing.CurrentPrinter();
            job.title = title;
        }
        routing.RestoreSelection(before);
    }
    // The user's picks come back in job. Cancelling ends here, with nothing printed and
    // AfterPrint() not run.
    if (!ChoosePrint || !ChoosePrint(job))
        return;
    QString error;
    if (!routing.PrintPages(m_pages, job, &error)) {
        DebugLog(QStringLiteral("Badge not printed: ") + TemplateFile, error);
        Interaction().Inform(this, QApplication::applicationName(),
                             QStringLiteral("Error printing to %1\n%2").arg(job.printer, error));
        return;
    }
    // Setup prints by itself rather than through PrintClicked(), so it records the success and
    // runs AfterPrint() too.
    m_printedNow = true;
    AfterPrint();
}

void TfrmPrint_xxx_Base::SetZoom(double zoom)
{
    // 0 is the lower limit because it stands for fitting to the window. At the top, 7 times 1.25
    // would be 8.75 and is held at 8.
    m_zoom = qBound(0.0, zoom, 8.0);
    showPages();
}

void TfrmPrint_xxx_Base::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The first drawing is left to the timer, since the fitted scale needs the size the widgets
    // get once laid out.
    RefreshTimer->start();
}

void TfrmPrint_xxx_Base::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Only a fitted page depends on the window's size; with a fixed zoom the picture stays as it
    // is.
    if (m_zoom == 0 && !m_pages.isEmpty())
        RefreshTimer->start();
}

void TfrmPrint_xxx_Base::showPages()
{
    if (m_pages.isEmpty()) {
        ReportPreview->clear();
        return;
    }
    // One page templates show one whole page, longer ones two pages side by side.
    const int shown = m_pages.size() == 1 ? 1 : 2;
    // The first page's size serves for both pages shown.
    const QSizeF pageMm = m_pages.first().size;
    double scale = m_zoom;
    // Fits the tighter direction, with 16 pixels to spare. A 210 x 297 mm page is about 794 x 1123
    // pixels at 96 dpi; in an area of 640 x 480 the width allows 0.79 and the height 0.41, so 0.41
    // is used. The floor of 0.1 keeps a tiny or unlaid window from giving a zero or negative
    // scale.
    if (scale <= 0) {
        const QSize area = ReportPreview->parentWidget() ? ReportPreview->parentWidget()->size() : size();
        const double fitWidth = (area.width() - 16) / (shown * pageMm.width() * kScreenDpi / 25.4);
        const double fitHeight = (area.height() - 16) / (pageMm.height() * kScreenDpi / 25.4);
        scale = qMax(0.1, qMin(fitWidth, fitHeight));
    }
    const double dpi = kScreenDpi * scale;
    const int pageWidth = qMax(1, int(pageMm.width() * dpi / 25.4));
    const int pageHeight = qMax(1, int(pageMm.height() * dpi / 25.4));
    // Two pages stand 8 pixels apart, and the grey fill shows through as the gap between them.
    QImage image(pageWidth * shown + 8 * (shown - 1), pageHeight, QImage::Format_RGB32);
    image.fill(Qt::gray);
    // The zoom reaches paintPage() through the image's resolution, not through a painter scale, so
    // the resolution must match the page size in pixels computed above.
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&image);
    for (int i = 0; i < shown && i < m_pages.size(); ++i) {
        // Saved and restored around each page, so the shift and whatever paintPage() sets do not
        // carry over to the next one.
        painter.save();
        painter.translate(i * (pageWidth + 8), 0);
        painter.fillRect(QRect(0, 0, pageWidth, pageHeight), Qt::white);
        paintPage(painter, m_pages.at(i));
        painter.restore();
    }
    // Painting has to be finished before the image is turned into the pixmap.
    painter.end();
    ReportPreview->setPixmap(QPixmap::fromImage(image));
}
