/*
 * Shows already rendered report pages in a dialog where they can be browsed, zoomed, searched,
 * printed, saved as PDF, CSV or XLS, or mailed. Load takes over the pages and resets page and
 * search; ShowReport wraps it with restoring the window's place, the modal run and storing the
 * place. Page changes, zoom changes and find hits set m_current, the zoom or the find fields first
 * and then call updateControls and updateView, which copy that state to the toolbar and the page
 * view. An m_current of -1 stands for no pages. Printing and mailing run through the replaceable
 * functions ChoosePrint, SendPrint and MailFile, and both saving and mailing go through
 * ExportFile, where m_mail decides between them.
 */
#include "printing/preview/frpreview.h"

#include "frame/controls/controlsaccessible.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/datafiles.h"
#include "printing/engine/pageoutput.h"
#include "printing/export/reportrows.h"
#include "printing/preview/printchoice.h"
#include "printing/routing/printerrouting.h"
#include "frame/ucl/mailclient.h"
#include "frame/ucl/registry.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <variant>

// Paints one page at the window's zoom, with the last find hit marked.
class PreviewPageView : public QWidget
{
public:
    explicit PreviewPageView(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("pagView"));
        SetAccessibleRole(this, QAccessible::Graphic, QStringLiteral("Report page"));
    }

    // Not owned: updateView points it into the window's m_pages, so it has to be set again
    // whenever that list is replaced. Null paints a blank white sheet.
    const RenderedPage *page = nullptr;
    double zoom = 1.0; // relative to paper size at the screen's resolution
    QRectF marked;     // mm

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (!page)
            return;
        // From here on the painter works in unzoomed screen pixels, so both the page and the mark
        // are drawn at paper size and the scale enlarges them together.
        painter.scale(zoom, zoom);
        paintPage(painter, *page, PageText::PaperMetrics);
        if (!marked.isEmpty()) {
            // The hit is kept in mm and needs pixels: at 96 dots per inch s is about 3.78, so a
            // mark 10 mm wide covers 37.8 units, or 75.6 pixels once the painter's zoom of 2 is
            // applied. The fill is translucent, which keeps the found text readable.
            const double s = logicalDpiX() / 25.4;
            painter.fillRect(QRectF(marked.topLeft() * s, marked.size() * s), QColor(255, 230, 0, 110));
        }
    }
};

namespace {

// Only the choices in the list; SetZoomPercent also takes values between them, from 10 to 800.
const int kPercents[] = {25, 50, 75, 100, 150, 200, 400};

} // namespace

TfrmFRPreview::TfrmFRPreview(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFRPreview"));
    setModal(true);
    resize(900, 700);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlToolbar"));

    m_cboZoom = Named("cboZoom", new QComboBox(bar));
    // The item data carries the choice: -1 and -2 stand for the fitted modes, which cannot clash
    // with a percentage. updateControls looks the items up by the same numbers, so both places
    // must change together.
    m_cboZoom->addItem(tr("Page width"), -1);
    m_cboZoom->addItem(tr("Whole page"), -2);
    for (int p : kPercents)
        m_cboZoom->addItem(QStringLiteral("%1%").arg(p), p);
    // The activated signal comes from the user's choice only, not from an index set by code.
    connect(m_cboZoom, &QComboBox::activated, this, [this](int index) {
        const int value = m_cboZoom->itemData(index).toInt();
        if (value == -1)
            SetZoomMode(ZoomMode::FitWidth);
        else if (value == -2)
            SetZoomMode(ZoomMode::WholePage);
        else
            SetZoomPercent(value);
    });

    m_btnFirst = NamedToolButton(bar, "btnFirst", QStringLiteral("|<"), tr("First page"));
    m_btnPrior = NamedToolButton(bar, "btnPrior", QStringLiteral("<"), tr("Prior page"));
    m_edtPage = Named("edtPage", new QSpinBox(bar));
    // Without this, typing 12 would report 1 first and jump to page 1 on the way; now the number
    // counts when Enter is pressed or the box loses the focus.
    m_edtPage->setKeyboardTracking(false);
    m_lblPages = Named("lblPages", new QLabel(bar));
    m_btnNext = NamedToolButton(bar, "btnNext", QStringLiteral(">"), tr("Next page"));
    m_btnLast = NamedToolButton(bar, "btnLast", QStringLiteral(">|"), tr("Last page"));
    connect(m_btnFirst, &QToolButton::clicked, this, &TfrmFRPreview::FirstPage);
    connect(m_btnPrior, &QToolButton::clicked, this, &TfrmFRPreview::PriorPage);
    connect(m_btnNext, &QToolButton::clicked, this, &TfrmFRPreview::NextPage);
    connect(m_btnLast, &QToolButton::clicked, this, &TfrmFRPreview::LastPage);
    // The box counts pages from 1, GotoPage from 0.
    connect(m_edtPage, &QSpinBox::valueChanged, this, [this](int number) { GotoPage(number - 1); });

    m_edtFind = Named("edtFind", new QLineEdit(bar));
    m_edtFind->setPlaceholderText(tr("Find"));
    m_btnFind = NamedToolButton(bar, "btnFind", tr("Find"), tr("Find text"));
    auto find = [this] { FindText(m_edtFind->text()); };
    connect(m_btnFind, &QToolButton::clicked, this, find);
    connect(m_edtFind, &QLineEdit::returnPressed, this, find);

    m_btnPrint = NamedToolButton(bar, "btnPrint", tr("Print"), tr("Print"));
    connect(m_btnPrint, &QToolButton::clicked, this, &TfrmFRPreview::PrintPages);

    // One menu for both buttons: what the chosen item does depends on the button that opened it.
    m_popFormats = new QMenu(this);
    m_popFormats->setObjectName(QStringLiteral("popFormats"));
    const std::pair<const char *, const char *> items[] = {{"itmPDF", "PDF..."}, {"itmCSV", "CSV..."}, {"itmXLS", "XLS..."}};
    // The format's number is also the index into items here, and into the extension and filter
    // tables in ExportFile. A new format needs an entry at the same place in all three.
    for (int tag = efPDF; tag <= efXLS; ++tag) {
        QAction *item = m_popFormats->addAction(QLatin1String(items[tag].second));
        item->setObjectName(QLatin1String(items[tag].first));
        item->setData(tag);
        connect(item, &QAction::triggered, this, [this, tag] { ExportFile(ExportFormat(tag)); });
    }
    // What can be exported changes with the loaded report, so the items are enabled anew at each
    // opening.
    connect(m_popFormats, &QMenu::aboutToShow, this, &TfrmFRPreview::UpdateFormatMenu);
    m_btnCSV = NamedToolButton(bar, "btnCSV", tr("Export"), QStringLiteral("Export"));
    m_btnEMail = NamedToolButton(bar, "btnEMail", tr("E-mail"), QStringLiteral("EMail"));
    for (QToolButton *button : {m_btnCSV, m_btnEMail}) {
        button->setAccessibleName(button->toolTip());
        connect(button, &QToolButton::clicked, this, [this, button] { OpenFormatMenu(button, button == m_btnEMail); });
    }

    // The toolbar has no exit of its own: the window's title bar and Esc close it.
    m_barLayout = ButtonRow({m_cboZoom, m_btnFirst, m_btnPrior, m_edtPage, m_lblPages, m_btnNext, m_btnLast,
                             m_edtFind, m_btnFind, m_btnPrint, m_btnCSV, m_btnEMail},
                            {});
    m_barLayout->setContentsMargins(4, 4, 4, 4);
    bar->setLayout(m_barLayout);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("frPreview1"));
    m_lblEmpty = new QLabel(QStringLiteral("The Report Is Empty..."), m_stack);
    m_lblEmpty->setObjectName(QStringLiteral("lblEmpty"));
    m_lblEmpty->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(m_stack);
    m_scroll->setObjectName(QStringLiteral("sclPages"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PreviewPageView(m_scroll);
    m_scroll->setWidget(m_view);
    // The window has to see the scroll area's own resizes to refit the page; eventFilter handles
    // them.
    m_scroll->installEventFilter(this);
    m_stack->addWidget(m_lblEmpty);
    m_stack->addWidget(m_scroll);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_stack, 1);

    // These three are plain function members, so a caller can replace them. The defaults ask for
    // the printer routing when they are called, not when the window is built.
    ChoosePrint = [this](PrintJob &job) { return ChoosePrintJob(printerRouting().backend().printers(), job, this); };
    SendPrint = [](const QList<RenderedPage> &pages, const PrintJob &job, QString *error) {
        return printerRouting().PrintPages(pages, job, error);
    };
    MailFile = [](const QString &subject, const QString &fileName, QString *error) {
        TMailMessage message;
        message.Subject = subject;
        message.Attachments = {fileName};
        return SendMail(message, error);
    };

    SetReportTitle(QString());
    // Comes last because it touches the toolbar widgets made above.
    updateControls();
}

TfrmFRPreview::~TfrmFRPreview() = default;

// m_title keeps the title as given, even when blank, while the caption gets a default. Printing
// and exporting use m_title; the registry key and the message boxes use the caption.
void TfrmFRPreview::SetReportTitle(const QString &title)
{
    m_title = title;
    setWindowTitle(title.trimmed().isEmpty() ? QStringLiteral("Report Preview...") : title);
}

void TfrmFRPreview::Load(const QList<RenderedPage> &pages, const QString &title)
{
    m_pages = pages;
    SetReportTitle(title);
    m_findText.clear();
    // With the text cleared and both positions at -1, the next search counts as new, even for the
    // words searched in the previous report.
    m_findPage = m_findItem = -1;
    m_foundRect = QRectF();
    // Must be set before the two updates, which both read it; with an empty list -1 leads
    // updateView to the empty notice.
    m_current = m_pages.isEmpty() ? -1 : 0;
    updateControls();
    updateView();
}

void TfrmFRPreview::Show(const QList<RenderedPage> &pages, const QString &title)
{
    // ShowReport loads the pages under the title already held in m_title, so the title has to be
    // set first.
    SetReportTitle(title);
    ShowReport(pages);
}

// Runs the dialog modally and comes back when it is closed; the result is 0 in any case. The title
// must have been set before. A grid print without a dataset counts as none, and then CSV and XLS
// are made from the printed pages.
int TfrmFRPreview::ShowReport(const QList<RenderedPage> &pages, const TGridPrint *gridPrint, std::function<void()> onPrint)
{
    Load(pages, m_title);
    m_hasGrid = gridPrint && gridPrint->DataSet;
    // The description is copied but the dataset is only pointed to, so it must stay alive while
    // the preview can still export.
    m_grid = m_hasGrid ? *gridPrint : TGridPrint();
    m_onPrint = std::move(onPrint);
    // Has to follow Load, since the registry key is built from the caption that Load sets.
    // StorePosition then writes under the same key.
    RestorePosition();
    exec();
    StorePosition();
    return 0;
}

// The caption is part of the key, so reports with different titles keep their places separately.
QString TfrmFRPreview::PositionKey() const
{
    return AppRegistryKey() + QStringLiteral("FormPositions\\") + windowTitle();
}

void TfrmFRPreview::RestorePosition()
{
    const QString key = PositionKey();
    // Only the left edge is remembered; the top stays where the window has it.
    move(Registry::readValue(key, QStringLiteral("LEFT"), 0).toInt(), y());
    // The codes match StorePosition: 0 normal, 1 minimized, 2 maximized. A missing entry reads as
    // 2, so a report shown for the first time opens maximized.
    switch (Registry::readValue(key, QStringLiteral("STATE"), 2).toInt()) {
    case 0:
        setWindowState(Qt::WindowNoState);
        break;
    case 1:
        setWindowState(Qt::WindowMinimized);
        break;
    default:
        setWindowState(Qt::WindowMaximized);
        break;
    }
    // A place kept on a larger screen, or a window larger than this one, is brought inside the
    // screen so that the pages and the buttons can all be reached.
    if (const QScreen *place = screen(); place && !windowState().testFlag(Qt::WindowMaximized)) {
        // The available area leaves out task bars and docks.
        const QRect room = place->availableGeometry();
        const QSize frame = frameGeometry().size() - size();
        resize(size().boundedTo(room.size() - frame));
        // move() places the frame's corner.
        const QRect outer = frameGeometry();
        // QRect's right() is left plus width minus 1, hence the + 1. On a screen from 0 to 1919 a
        // frame 916 wide may start at 1004 at most, so a stored 3000 becomes 1004. The qMax keeps
        // the upper bound from falling below the lower one when the frame is larger than the room;
        // the window then starts at the top left corner.
        move(qBound(room.left(), outer.left(), qMax(room.left(), room.right() + 1 - outer.width())),
             qBound(room.top(), outer.top(), qMax(room.top(), room.bottom() + 1 - outer.height())));
    }
}

void TfrmFRPreview::StorePosition() const
{
    const QString key = PositionKey();
    const Qt::WindowStates state = windowState();
    // Minimized is tested first because a window minimized from full size can carry both flags; it
    // is stored as 1.
    const int code = state.testFlag(Qt::WindowMinimized) ? 1 : state.testFlag(Qt::WindowMaximized) ? 2 : 0;
    Registry::writeValue(key, QStringLiteral("LEFT"), x());
    Registry::writeValue(key, QStringLiteral("STATE"), code);
}

std::function<void(const QList<RenderedPage> &, const QString &)> TfrmFRPreview::AsReportPreview(std::function<void()> onPrint)
{
    // The returned function holds a pointer to this window, so it must not be called after the
    // window is gone. onPrint is copied into it.
    return [this, onPrint](const QList<RenderedPage> &pages, const QString &title) {
        SetReportTitle(title);
        ShowReport(pages, nullptr, onPrint);
    };
}

void TfrmFRPreview::GotoPage(int index)
{
    if (m_pages.isEmpty())
        return;
    // Bringing the index into range here lets PriorPage and NextPage pass -1 or one past the end:
    // on the first or last page the call then ends as no change.
    index = qBound(0, index, int(m_pages.size()) - 1);
    if (index == m_current)
        return;
    m_current = index;
    // Leaving the hit's page drops its mark for good, and coming back does not show it again.
    // m_findPage and m_findItem stay, so the next Find still goes on from that hit.
    if (m_findPage != m_current)
        m_foundRect = QRectF();
    updateControls();
    updateView();
}

void TfrmFRPreview::FirstPage() { GotoPage(0); }
void TfrmFRPreview::PriorPage() { GotoPage(m_current - 1); }
void TfrmFRPreview::NextPage() { GotoPage(m_current + 1); }
void TfrmFRPreview::LastPage() { GotoPage(int(m_pages.size()) - 1); }

void TfrmFRPreview::SetZoomMode(ZoomMode mode)
{
    m_zoomMode = mode;
    updateControls();
    updateView();
}

void TfrmFRPreview::SetZoomPercent(int percent)
{
    // Set before the mode, because SetZoomMode redraws with it at once.
    m_percent = qBound(10, percent, 800);
    SetZoomMode(ZoomMode::Percent);
}

double TfrmFRPreview::PixelsPerMm() const
{
    // Pixels per mm at 100 percent, about 3.78 at 96 dots per inch. With no page loaded there is
    // no paper to fit, so this is the answer.
    const double natural = m_view->logicalDpiX() / 25.4;
    if (m_current < 0)
        return natural;
    const QSizeF paper = m_pages.at(m_current).size;
    // The viewport without scroll bars: the page must fit without them.
    const QSize room = m_scroll->maximumViewportSize() - QSize(8, 8);
    switch (m_zoomMode) {
    case ZoomMode::FitWidth:
        // With a viewport 848 pixels wide, 840 remain after the margin; a page 210 mm wide then
        // gets 4 pixels per mm. The qMax keeps the scale above zero in a tiny window.
        return paper.width() > 0 ? qMax(1, room.width()) / paper.width() : natural;
    case ZoomMode::WholePage:
        if (paper.width() <= 0 || paper.height() <= 0)
            return natural;
        // The smaller of the two scales lets both width and height fit.
        return qMin(qMax(1, room.width()) / paper.width(), qMax(1, room.height()) / paper.height());
    case ZoomMode::Percent:
        break;
    }
    return natural * m_percent / 100.0;
}

bool TfrmFRPreview::FindText(const QString &text)
{
    if (text.isEmpty() || m_pages.isEmpty())
        return false;
    // The same text again, whatever its case, goes on after the last hit; a different one starts
    // over.
    if (text.compare(m_findText, Qt::CaseInsensitive) != 0) {
        // A new search starts on the page shown.
        m_findText = text;
        m_findPage = m_current;
        m_findItem = -1;
    }
    const int count = int(m_pages.size());
    int page = m_findPage < 0 ? 0 : m_findPage;
    int item = m_findItem + 1;
    // One round more than there are pages, so the starting page is visited twice: first from the
    // item after the last hit, at the end from its beginning. With 3 pages and a hit on page index
    // 1, item 4, the order is page 1 from item 5, page 2, page 0, then page 1 from item 0. A sole
    // hit is therefore found again.
    for (int visited = 0; visited <= count; ++visited) {
        const QList<PagePrimitive> &items = m_pages.at(page).items;
        for (; item < items.size(); ++item) {
            const auto *t = std::get_if<TextPrimitive>(&items.at(item));
            if (t && t->text.contains(text, Qt::CaseInsensitive)) {
                m_findPage = page;
                m_findItem = item;
                m_foundRect = t->rect;
                m_current = page;
                updateControls();
                updateView();
                m_view->update();
                return true;
            }
        }
        page = (page + 1) % count;
        item = 0;
    }
    m_foundRect = QRectF();
    m_view->update();
    return false;
}

// True only when the pages were sent. A cancelled choice returns false silently, a failed print
// returns false after a warning.
bool TfrmFRPreview::PrintPages()
{
    if (m_pages.isEmpty() || !ChoosePrint || !SendPrint)
        return false;
    const PrinterRouting &routing = printerRouting();
    PrintJob job;
    job.title = m_title.trimmed().isEmpty() ? QStringLiteral("Report") : m_title;
    job.printer = routing.CurrentPrinter();
    job.trayName = routing.CurrentTrayName();
    job.trayCode = routing.CurrentTrayCode();
    job.collate = true;
    // The choice may change the job, so the messages below name the printer finally chosen, not
    // the one proposed.
    if (!ChoosePrint(job))
        return false;
    QString error;
    if (!SendPrint(m_pages, job, &error)) {
        DebugLog(QStringLiteral("Preview not printed to ") + job.printer, error);
        Interaction().Warn(this, windowTitle(), QStringLiteral("Error printing to %1\n%2").arg(job.printer, error));
        return false;
    }
    // What a print adds (the gate pass's comment) is written once it went out.
    if (m_onPrint)
        m_onPrint();
    return true;
}

QString TfrmFRPreview::ExportFileName(const QString &chosen, const QString &extension)
{
    // The folder is what the dialog chose; the name after it is reduced to one plain name.
    const qsizetype slash = chosen.lastIndexOf(QLatin1Char('/'));
    // A slash at position 0 means the root folder, which would otherwise be lost as an empty text.
    // For "/home/a/re:port" with ".CSV" the folder is "/home/a" and the result
    // "/home/a/report.CSV".
    const QString folder = slash > 0 ? chosen.left(slash) : slash == 0 ? QStringLiteral("/") : QString();
    QString name = chosen.mid(slash + 1);
    name = name.mid(name.lastIndexOf(QLatin1Char('\\')) + 1);
    // No drive marks, wildcards or control characters.
    static const QString forbidden = QStringLiteral("<>:\"|?*");
    QString plain;
    for (QChar c : std::as_const(name)) {
        if (c.unicode() >= 32 && !forbidden.contains(c))
            plain += c;
    }
    while (plain.startsWith(QLatin1Char('.')))
        plain.remove(0, 1);
    // Nothing usable is left; ExportFile takes the empty name as a file that was not written.
    if (plain.trimmed().isEmpty())
        return QString();
    if (!plain.toUpper().endsWith(extension.toUpper()))
        plain += extension;
    return folder.isEmpty() ? plain : QDir(folder).filePath(plain);
}

QString TfrmFRPreview::PlainTitleName(const QString &title)
{
    // Titles run over lines and name dates and ranges ("Pick-Up/Pay-Out Report from ..."): a
    // line break becomes a blank and what a file name cannot hold becomes "-", so the receiver
    // still reads the title and the name cannot leave its folder. Blanks stay as the title has
    // them; a name of blanks alone, or one that would be hidden, is no name.
    static const QString forbidden = QStringLiteral("/\\<>:\"|?*");
    QString name;
    // The pair is replaced first so that it gives one blank, not two: "Sales\r\n1/2" becomes
    // "Sales 1-2".
    const QString lines = QString(title).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (const QChar c : lines) {
        if (c.unicode() < 32 || c.isSpace())
            name += u' ';
        else if (forbidden.contains(c))
            name += u'-';
        else
            name += c;
    }
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    return name.trimmed().isEmpty() ? QStringLiteral("Report") : name;
}

QString TfrmFRPreview::MailFileName(const QString &folder, const QString &title, const QString &extension)
{
    QString name = PlainTitleName(title);
    if (!name.toUpper().endsWith(extension.toUpper()))
        name += extension;
    return QDir(folder).filePath(name);
}

QString TfrmFRPreview::ExportPdf()
{
    // ExportFile then asks for a file name instead of mailing, even if the e-mail button was used
    // last.
    SetMailFlag(false);
    return ExportFile(efPDF);
}

void TfrmFRPreview::UpdateFormatMenu()
{
    // The preview window writes a document as PDF and a grid print also as CSV and XLS (its
    // rows); the Reports window's own preview writes any report in all three (its printed rows).
    // The window offers PDF whatever it shows; the Reports window's preview offers nothing while
    // it is empty.
    const bool any = !m_pages.isEmpty() || m_hasGrid;
    for (QAction *item : m_popFormats->actions()) {
        const bool pdf = item->data().toInt() == efPDF;
        item->setEnabled(m_embedded ? any : pdf || m_hasGrid);
    }
}

bool TfrmFRPreview::OpenFormatMenu(QToolButton *button, bool mail)
{
    if (m_embedded && m_pages.isEmpty()) {
        Interaction().Inform(this, QStringLiteral("Information"), QStringLiteral("There is nothing to process!!!"));
        return false;
    }
    // Has to be set before an item can be chosen, since ExportFile decides by it. popup() returns
    // at once, so true means only that the menu was opened.
    SetMailFlag(mail);
    m_popFormats->popup(button->mapToGlobal(QPoint(0, button->height() * 3 / 2)));
    return true;
}

void TfrmFRPreview::SetEmbedded(bool embedded)
{
    m_embedded = embedded;
    setWindowFlags(embedded ? Qt::Widget : Qt::Dialog);
    setModal(!embedded);
    // Changing the flags hides the window; inside another one it shows with it.
    if (embedded)
        show();
    updateControls();
}

void TfrmFRPreview::reject()
{
    // Esc arrives here too; inside another window it would otherwise hide the preview and leave a
    // hole in its host.
    if (!m_embedded)
        QDialog::reject();
}

void TfrmFRPreview::AddToolButton(QToolButton *button)
{
    button->setParent(m_btnEMail->parentWidget());
    // The count keeps added buttons in the order they were added: with the e-mail button at index
    // 11 the first goes to 12, the second to 13.
    m_barLayout->insertWidget(m_barLayout->indexOf(m_btnEMail) + 1 + m_addedButtons++, button);
}

// Returns the file's name, or an empty text when the choice was cancelled or no file came out. A
// failed mailing only warns, and the name is still returned because the file exists.
QString TfrmFRPreview::ExportFile(ExportFormat format)
{
    static const QString extensions[] = {QStringLiteral(".PDF"), QStringLiteral(".CSV"), QStringLiteral(".XLS")};
    static const QString filters[] = {QStringLiteral("PDF Files (*.PDF *.pdf)"), QStringLiteral("CSV Files (*.CSV *.csv)"),
                                      QStringLiteral("XLS Files (*.XLS *.xls)")};
    const QString &extension = extensions[format];
    QString fileName;
    if (m_mail) {
        fileName = MailFileName(RunTempFolder(), m_title, extension);
    } else {
        // The three formats are offered, the chosen item's preset.
        const QString chosen = Interaction().ChooseFile(
            this, TInteraction::FileChoice::Save, tr("Export"), m_title,
            QStringLiteral("PDF Files (*.PDF *.pdf);;CSV Files (*.CSV *.csv);;XLS Files (*.XLS *.xls)"), {QString(), filters[format]});
        if (chosen.isEmpty())
            return QString();
        fileName = ExportFileName(chosen, extension);
    }

    bool written = false;
    QString error;
    if (!fileName.isEmpty()) {
        // An old file of that name must go first, or the existence check below could take it for
        // the new one.
        QFile::remove(fileName);
        switch (format) {
        case efPDF:
            // An empty report makes no file, which is then reported as not found.
            written = !m_pages.isEmpty() && writePdf(m_pages, fileName, &error, m_title);
            break;
        case efCSV:
            written = m_hasGrid ? WriteGridPrintCsv(m_grid, fileName) : WriteReportCsv(m_pages, fileName);
            break;
        case efXLS:
            written = m_hasGrid ? WriteGridPrintXls(m_grid, fileName) : WriteReportXls(m_pages, fileName);
            break;
        }
    }
    // When the chosen name was reduced to nothing, the message still needs a name to show.
    const QString shown = fileName.isEmpty() ? m_title + extension : fileName;
    if (!written || !QFileInfo::exists(fileName)) {
        Interaction().Warn(this, windowTitle(), QStringLiteral("Error: File \"%1\" not found!!!").arg(shown));
        return QString();
    }
    if (m_mail) {
        if (MailFile && !MailFile(QStringLiteral("Attached File"), fileName, &error))
            Interaction().Warn(this, windowTitle(), error);
    } else if (Interaction().AskYesNo(this, windowTitle(),
                                      QStringLiteral("Do You Want To Open the File \"%1\"?").arg(fileName))) {
        Interaction().OpenFile(fileName);
    }
    return fileName;
}

namespace {

// The grid print's fields that exist in its dataset, with their titles.
QList<std::pair<const TField *, QString>> gridColumns(const TGridPrint &grid)
{
    QList<std::pair<const TField *, QString>> columns;
    // Both callers have checked the dataset. Unknown fields are skipped, so a column's place here
    // can differ from its place in grid.Fields; that is why the title is paired with its field
    // now. A field without a title uses its own name.
    for (qsizetype i = 0; i < grid.Fields.size(); ++i) {
        if (const TField *field = grid.DataSet->FindField(grid.Fields.at(i)))
            columns.append({field, grid.Titles.value(i, grid.Fields.at(i))});
    }
    return columns;
}

} // namespace

bool WriteGridPrintCsv(const TGridPrint &grid, const QString &fileName)
{
    if (!grid.DataSet)
        return false;
    const auto columns = gridColumns(grid);
    QStringList line;
    for (const auto &column : columns)
        line << DelimitedCell(column.second, u',');
    QString text = line.join(u',') + QStringLiteral("\r\n");
    TAstaClientDataSet *dataSet = grid.DataSet;
    for (int row = 0; row < dataSet->RecordCount(); ++row) {
        line.clear();
        // Cells are read by row number and field index, without moving the dataset's current
        // record.
        for (const auto &column : columns)
            line << DelimitedCell(TField::ValueText(dataSet->CellValue(row, column.first->Index())), u',');
        text += line.join(u',') + QStringLiteral("\r\n");
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    // QSaveFile writes to a temporary file and puts it in place only here. An earlier write error
    // makes commit() fail, so the result of write() needs no check of its own.
    return file.commit();
}

bool WriteGridPrintXls(const TGridPrint &grid, const QString &fileName)
{
    if (!grid.DataSet)
        return false;
    const auto columns = gridColumns(grid);
    XlsWriter xls;
    if (!xls.open(fileName))
        return false;
    for (qsizetype c = 0; c < columns.size(); ++c)
        xls.writeText(0, int(c), columns.at(c).second);
    TAstaClientDataSet *dataSet = grid.DataSet;
    // Sheet row 0 holds the titles, so dataset row 0 goes to sheet row 1.
    for (int row = 0; row < dataSet->RecordCount(); ++row) {
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const QVariant value = dataSet->CellValue(row, columns.at(c).first->Index());
            const ColumnType type = columns.at(c).first->DataType();
            // Leaves the cell blank; a null number would otherwise be written as 0.
            if (value.isNull() || TField::ValueText(value).isEmpty())
                continue;
            // Written as numbers, so that a spreadsheet can calculate with them.
            if (type == ColumnType::Integer || type == ColumnType::Float || type == ColumnType::Decimal)
                xls.writeNumber(row + 1, int(c), value.toDouble());
            else
                xls.writeText(row + 1, int(c), TField::ValueText(value));
        }
    }
    return xls.finish();
}

bool TfrmFRPreview::eventFilter(QObject *watched, QEvent *event)
{
    // Fitted zooms follow the room the scroll area has, whatever changed it.
    if (watched == m_scroll && event->type() == QEvent::Resize && m_zoomMode != ZoomMode::Percent)
        updateView();
    // The resize is only observed; the scroll area still handles it itself.
    return QDialog::eventFilter(watched, event);
}

void TfrmFRPreview::updateView()
{
    if (m_current < 0) {
        m_view->page = nullptr;
        m_stack->setCurrentWidget(m_lblEmpty);
        return;
    }
    m_stack->setCurrentWidget(m_scroll);
    const RenderedPage &page = m_pages.at(m_current);
    const double ppm = PixelsPerMm();
    m_view->page = &page;
    // The view scales relative to the natural size while PixelsPerMm gives the full scale, so the
    // natural part is divided out: 7.56 pixels per mm at 96 dots per inch is a zoom of 2.
    m_view->zoom = ppm / (m_view->logicalDpiX() / 25.4);
    m_view->marked = m_findPage == m_current ? m_foundRect : QRectF();
    m_view->setFixedSize(qMax(1, qRound(page.size.width() * ppm)), qMax(1, qRound(page.size.height() * ppm)));
    m_view->update();
    // Scrolls to the middle of the hit, in the view's zoomed pixels; it follows setFixedSize
    // because the scroll range depends on the new size.
    if (!m_view->marked.isEmpty())
        m_scroll->ensureVisible(qRound(m_view->marked.center().x() * ppm), qRound(m_view->marked.center().y() * ppm));
}

void TfrmFRPreview::updateControls()
{
    const int count = int(m_pages.size());
    const bool any = count > 0;
    m_btnFirst->setEnabled(any && m_current > 0);
    m_btnPrior->setEnabled(any && m_current > 0);
    m_btnNext->setEnabled(any && m_current < count - 1);
    m_btnLast->setEnabled(any && m_current < count - 1);
    {
        // Changing the range can change the value as well, and the signal would call GotoPage in
        // the middle of the update. With 5 pages the box runs from 1 to 5; with none, range and
        // value are both 0, as m_current is -1.
        const QSignalBlocker block(m_edtPage);
        m_edtPage->setRange(any ? 1 : 0, qMax(count, 0));
        m_edtPage->setValue(m_current + 1);
        m_edtPage->setEnabled(any);
    }
    m_lblPages->setText(tr("of %1").arg(count));
    m_btnPrint->setEnabled(any);
    m_btnFind->setEnabled(any);
    {
        const QSignalBlocker block(m_cboZoom);
        const int data = m_zoomMode == ZoomMode::FitWidth ? -1 : m_zoomMode == ZoomMode::WholePage ? -2 : m_percent;
        const int index = m_cboZoom->findData(data);
        if (index >= 0)
            m_cboZoom->setCurrentIndex(index);
        else
            m_cboZoom->setEditText(QStringLiteral("%1%").arg(m_percent));
    }
}
