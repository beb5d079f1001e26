/*
 * Drives the report preview window through its own widgets and checks what it shows and what
 * reaches the disk: page, zoomed size, search hit, PDF, CSV and XLS files, and print jobs. Most
 * cases load the pages makePages builds from kLines, so the text and place of each item are known
 * beforehand. Questions the window would ask are answered by replaced callbacks (ChoosePrint,
 * SendPrint, MailFile), by a ScriptedInteraction, or by a ModalWatcher acting while a modal
 * showing blocks the test. The home folder is redirected before the first case, because window
 * positions are stored per report title in the registry file beneath it.
 */
#include "../pdftext.h"
#include "testwaits.h"
#include "../reportdata.h"
#include "modalwatcher.h"
#include "windowshot.h"
#include "scriptedinteraction.h"
#include "../folderprinters.h"
#include "printing/preview/frpreview.h"
#include "printing/preview/printchoice.h"
#include "printing/engine/pageoutput.h"
#include "printing/routing/printerrouting.h"
#include "frame/ucl/registry.h"
#include "frame/ucl/ucl.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace tst_report_preview {

namespace {

// A4 pages, each with a heading and one line of its own text.
QList<RenderedPage> makePages(const QStringList &lines)
{
    // The second text sits 10 mm lower on each following page: index 0 at y 60, index 2 at y 80. A
    // found rectangle therefore also tells which page it came from, which find() relies on. An
    // empty list gives no pages.
    QList<RenderedPage> pages;
    for (int i = 0; i < lines.size(); ++i) {
        RenderedPage page;
        page.size = QSizeF(210, 297);
        TextPrimitive heading;
        heading.rect = QRectF(20, 20, 170, 10);
        heading.text = QStringLiteral("Lot list page %1").arg(i + 1);
        page.items.append(heading);
        TextPrimitive line;
        // Page coordinates are millimetres from the top left corner, in the same unit as the 210
        // by 297 page size.
        line.rect = QRectF(20, 60 + 10 * i, 170, 10);
        line.text = lines.at(i);
        page.items.append(line);
        pages.append(page);
    }
    return pages;
}

// The number and order of these lines are built into the expected values: navigation() expects "of
// 4" and page 4 as the last, and find() expects "Coupe green" at index 2. Each line occurs on one
// page only, while the heading "Lot list page" occurs on all of them.
const QStringList kLines = {QStringLiteral("Sedan blue"), QStringLiteral("Pickup red"),
                            QStringLiteral("Coupe green"), QStringLiteral("Van white")};

} // namespace

// Qt Test runs the private slots in the order they are declared, after initTestCase. Each case
// builds its own window, but the registry file and the routing set with SetPrinterRouting belong
// to the whole process, so a case that touches them can affect later ones.
class TestFrPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The window keeps its position in the registry file: keep that inside a throwaway home.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // HOME has to change before anything asks for the registry file's path. Test mode then
        // keeps QStandardPaths from following XDG variables in the caller's environment past the
        // new home.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        QStandardPaths::setTestModeEnabled(true);
        // A failure in initTestCase makes Qt Test skip every case, so no window stores its
        // position when the registry file would lie outside the temporary folder.
        QVERIFY(Registry::fileName().startsWith(m_home.path()));
    }
    void emptyAndTitle();
    // Qt Test finds the rows of a case by name: navigation runs once for each row of
    // navigation_data. Renaming one without the other separates them.
    void navigation_data();
    void navigation();
    void zoom();
    void textsAsWideAsOnPaper();
    void find();
    void pdfFileName_data();
    void pdfFileName();
    void exportPdf();
    void print();
    void showAsHostPreview();
    void positionPerTitle();
    void fitsTheScreenAndCloses();
    void formatMenu();
    void emptyPreviewExports_data();
    void emptyPreviewExports();
    void gridExports();
    void mailedExport_data();
    void mailedExport();
    void printHook();

private:
    // QTemporaryDir deletes its folder when destroyed. As a member it lasts through all cases; as
    // a local of initTestCase the home would be gone before the first of them.
    QTemporaryDir m_home;
};

// Loads the same window twice, first without pages and then with four, so Load must also switch
// the stack back from the empty label to the page view.
void TestFrPreview::emptyAndTitle()
{
    TfrmFRPreview frm;
    // A title of blanks alone counts as no title and gives way to the default caption.
    frm.Load({}, QStringLiteral("   "));
    QCOMPARE(frm.windowTitle(), QStringLiteral("Report Preview..."));
    auto *stack = frm.findChild<QStackedWidget *>(QStringLiteral("frPreview1"));
    QVERIFY(stack);
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("lblEmpty"));
    QCOMPARE(frm.findChild<QLabel *>(QStringLiteral("lblEmpty"))->text(), QStringLiteral("The Report Is Empty..."));
    QVERIFY(!frm.findChild<QToolButton *>(QStringLiteral("btnPrint"))->isEnabled());

    // The trailing blank must survive: a title with some text in it is taken as it is, not
    // trimmed.
    frm.Load(makePages(kLines), QStringLiteral("Lot list "));
    QCOMPARE(frm.windowTitle(), QStringLiteral("Lot list "));
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("sclPages"));
    // The page paints itself; assistive tools still learn what it is.
    QAccessibleInterface *page = QAccessible::queryAccessibleInterface(frm.findChild<QWidget *>(QStringLiteral("pagView")));
    QVERIFY(page);
    QCOMPARE(page->role(), QAccessible::Graphic);
    QCOMPARE(page->text(QAccessible::Name), QStringLiteral("Report page"));
}

void TestFrPreview::navigation_data()
{
    // Each row lists steps taken from a freshly loaded window on page 1. The Prior button is
    // expected off on the first page only and the Next button off on the last page only.
    QTest::addColumn<QStringList>("buttons"); // button names, or "page:N" typed into the page box
    QTest::addColumn<int>("page");            // 1-based page shown afterwards
    QTest::addColumn<bool>("priorEnabled");
    QTest::addColumn<bool>("nextEnabled");

    QTest::newRow("start") << QStringList() << 1 << false << true;
    QTest::newRow("next") << QStringList{QStringLiteral("btnNext")} << 2 << true << true;
    QTest::newRow("last") << QStringList{QStringLiteral("btnLast")} << 4 << true << false;
    QTest::newRow("last prior") << QStringList{QStringLiteral("btnLast"), QStringLiteral("btnPrior")} << 3 << true << true;
    QTest::newRow("last first") << QStringList{QStringLiteral("btnLast"), QStringLiteral("btnFirst")} << 1 << false << true;
    QTest::newRow("typed") << QStringList{QStringLiteral("page:3")} << 3 << true << true;
    // QSpinBox lowers a value above its maximum to that maximum, so typing 9 ends on page 4 as
    // long as the box's range follows the page count.
    QTest::newRow("typed beyond") << QStringList{QStringLiteral("page:9")} << 4 << true << false;
}

void TestFrPreview::navigation()
{
    QFETCH(QStringList, buttons);
    QFETCH(int, page);
    QFETCH(bool, priorEnabled);
    QFETCH(bool, nextEnabled);

    TfrmFRPreview frm;
    frm.Load(makePages(kLines), QStringLiteral("Lots"));
    frm.show();
    // Mouse clicks are sent to a position inside a button, so the window has to be laid out and on
    // screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&frm, kHangMs));
    auto *edtPage = frm.findChild<QSpinBox *>(QStringLiteral("edtPage"));
    QVERIFY(edtPage);
    for (const QString &b : std::as_const(buttons)) {
        if (b.startsWith(QStringLiteral("page:"))) {
            // Dropping the five characters of "page:" leaves the number, so "page:3" sets 3. Other
            // entries are taken as the object name of a button to click.
            edtPage->setValue(b.mid(5).toInt());
        } else {
            auto *button = frm.findChild<QToolButton *>(b);
            QVERIFY2(button, qPrintable(b));
            QTest::mouseClick(button, Qt::LeftButton);
        }
    }
    // CurrentPage counts from 0 and the page box from 1, so typed page 3 is CurrentPage 2.
    // Comparing both with the row catches a box that no longer follows the buttons.
    QCOMPARE(frm.CurrentPage() + 1, page);
    QCOMPARE(edtPage->value(), page);
    QCOMPARE(frm.findChild<QToolButton *>(QStringLiteral("btnPrior"))->isEnabled(), priorEnabled);
    QCOMPARE(frm.findChild<QToolButton *>(QStringLiteral("btnNext"))->isEnabled(), nextEnabled);
    QCOMPARE(frm.findChild<QLabel *>(QStringLiteral("lblPages"))->text(), QStringLiteral("of 4"));
}

// No zoom is chosen before the first check, so it also fixes page width as the mode of a newly
// loaded window.
void TestFrPreview::zoom()
{
    TfrmFRPreview frm;
    frm.resize(800, 600);
    frm.Load(makePages(kLines), QStringLiteral("Lots"));
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm, kHangMs));
    auto *scroll = frm.findChild<QScrollArea *>(QStringLiteral("sclPages"));
    auto *view = scroll->widget();
    auto *cbo = frm.findChild<QComboBox *>(QStringLiteral("cboZoom"));

    // Page width: the page fills the viewport's width.
    const int room = scroll->maximumViewportSize().width();
    // The maximum viewport size is the one without scroll bars, so the page may be up to 20 pixels
    // narrower to leave room for a bar or margin. With a room of 780, widths from 760 to 780 pass.
    QVERIFY2(view->width() <= room && view->width() >= room - 20,
             qPrintable(QStringLiteral("%1 in %2").arg(view->width()).arg(room)));

    // Whole page: all of the page fits.
    cbo->setCurrentIndex(cbo->findText(QStringLiteral("Whole page")));
    // Setting the index in code does not emit activated, which QComboBox keeps for a choice by the
    // user, so the test emits it itself.
    Q_EMIT cbo->activated(cbo->currentIndex());
    QCOMPARE(frm.zoomMode(), TfrmFRPreview::ZoomMode::WholePage);
    QVERIFY(view->height() <= scroll->maximumViewportSize().height());
    // A loose bound that tells the two fitting modes apart. With a room of 780 the limit is 590: a
    // page still at full width exceeds it, while an A4 page 500 pixels high is only about 354
    // wide.
    QVERIFY(view->width() < room / 2 + 200);

    // Percentages scale the paper at the screen's resolution.
    const double natural = view->logicalDpiX() / 25.4;
    for (int percent : {50, 100, 200}) {
        cbo->setCurrentIndex(cbo->findText(QStringLiteral("%1%").arg(percent)));
        Q_EMIT cbo->activated(cbo->currentIndex());
        // "natural" is pixels per millimetre. At 96 dpi it is 96 / 25.4 = 3.78, so a 210 mm page
        // is 397 pixels wide at 50%, 794 at 100% and 1587 at 200%.
        QCOMPARE(view->width(), qRound(210 * natural * percent / 100.0));
        QCOMPARE(view->height(), qRound(297 * natural * percent / 100.0));
    }
}

// A total in a box as wide as the text is on paper (a fifth of a millimetre to spare) is shown whole
// at every zoom: the screen's glyphs may not come out wider than the printed ones, or the box
// cuts the first digit.
void TestFrPreview::textsAsWideAsOnPaper()
{
    // Shows the same total in a tight box and in a wide one and requires equal pictures. The wide
    // box cannot cut the text, so a difference means the tight one did.
    FontSpec font;
    font.size = 8;
    font.bold = true;
    const QString total = QStringLiteral("166,900.00");
    // The image is never drawn on. It only gives the font metrics a 600 dpi device to measure for;
    // Qt takes the resolution per metre, hence the division by 0.0254.
    QImage paper(1, 1, QImage::Format_RGB32);
    paper.setDotsPerMeterX(qRound(600 / 0.0254));
    paper.setDotsPerMeterY(qRound(600 / 0.0254));
    // The advance is in 600 dpi pixels, and 600 / 25.4 is 23.6 pixels per millimetre, so an
    // advance of 472 pixels is about 20 mm.
    const double textMm = QFontMetricsF(fontOf(font), &paper).horizontalAdvance(total) / (600 / 25.4);
    const double right = 120;
    // The right edge stays at 120 mm and the text is aligned to it, so the box width moves only
    // the left edge. The digits fall on the same place in both windows and the pictures can be
    // compared directly.
    auto page = [&](double boxMm) {
        RenderedPage p;
        p.size = QSizeF(210, 297);
        TextPrimitive t;
        t.rect = QRectF(right - boxMm, 40, boxMm, 5);
        t.text = total;
        t.font = font;
        t.flags = int(Qt::AlignRight | Qt::AlignVCenter);
        p.items.append(t);
        return QList<RenderedPage>{p};
    };

    TfrmFRPreview fitted, roomy;
    for (TfrmFRPreview *frm : {&fitted, &roomy}) {
        // Both windows need the same size, since "Page width" takes its scale from the viewport.
        frm->resize(800, 600);
        frm->show();
        QVERIFY(QTest::qWaitForWindowExposed(frm, kHangMs));
    }
    fitted.Load(page(textMm + 0.2), QStringLiteral("Fitted"));
    roomy.Load(page(textMm + 30), QStringLiteral("Roomy"));
    for (const QString &zoom : {QStringLiteral("Page width"), QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("125%"),
                                QStringLiteral("150%")}) {
        QImage shown[2];
        int i = 0;
        for (TfrmFRPreview *frm : {&fitted, &roomy}) {
            auto *cbo = frm->findChild<QComboBox *>(QStringLiteral("cboZoom"));
            cbo->setCurrentIndex(cbo->findText(zoom));
            Q_EMIT cbo->activated(cbo->currentIndex());
            // Grabbing the page widget rather than the scroll area takes in the whole page,
            // including what is scrolled out of view at the larger zooms. Index 0 is the fitted
            // window, index 1 the roomy one.
            shown[i++] = frm->findChild<QScrollArea *>(QStringLiteral("sclPages"))->widget()->grab().toImage();
        }
        QVERIFY2(shown[0] == shown[1], qPrintable(QStringLiteral("the total is cut at %1").arg(zoom)));
    }
}

void TestFrPreview::find()
{
    TfrmFRPreview frm;
    QList<RenderedPage> pages = makePages(kLines);
    frm.Load(pages, QStringLiteral("Lots"));
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm, kHangMs));
    auto *edtFind = frm.findChild<QLineEdit *>(QStringLiteral("edtFind"));
    auto *btnFind = frm.findChild<QToolButton *>(QStringLiteral("btnFind"));

    // Typed in lower case on purpose: "coupe" has to find "Coupe green".
    QTest::keyClicks(edtFind, QStringLiteral("coupe"));
    QTest::mouseClick(btnFind, Qt::LeftButton);
    QCOMPARE(frm.CurrentPage(), 2);
    // Page index 2 has its line at 60 + 10 * 2 = 80, so the rectangle is that of the line and not
    // of the heading at y 20.
    QCOMPARE(frm.FoundRect(), QRectF(20, 80, 170, 10));

    // The next hit of a text on every page follows the current one and wraps around.
    edtFind->setText(QStringLiteral("Lot list"));
    QList<int> visited;
    for (int i = 0; i < 5; ++i) {
        QTest::mouseClick(btnFind, Qt::LeftButton);
        visited << frm.CurrentPage();
    }
    // A new text is searched from the page already shown, so its heading is the first hit on page
    // 2. The next clicks go on to 3, wrap to 0 and 1, and the fifth is back on 2.
    QCOMPARE(visited, (QList<int>{2, 3, 0, 1, 2}));

    // A search without a hit reports false and leaves the reader on the same page.
    QVERIFY(!frm.FindText(QStringLiteral("Limousine")));
    QCOMPARE(frm.CurrentPage(), 2);
}

void TestFrPreview::pdfFileName_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("expected");
    // An extension that is already there in lower case stays as typed; the upper case ".PDF" is
    // for names that lack it.
    QTest::newRow("ext kept any case") << QStringLiteral("/tmp/out/list.pdf") << QStringLiteral("/tmp/out/list.pdf");
    QTest::newRow("ext added") << QStringLiteral("/tmp/out/list") << QStringLiteral("/tmp/out/list.PDF");
    // A foreign extension is kept as part of the name and not replaced.
    QTest::newRow("other ext") << QStringLiteral("/tmp/out/list.txt") << QStringLiteral("/tmp/out/list.txt.PDF");
    // Backslashes count as separators too, so only the last part is used as the name and the file
    // stays in the chosen folder.
    QTest::newRow("backslash path") << QStringLiteral("/tmp/out/..\\..\\evil") << QStringLiteral("/tmp/out/evil.PDF");
    // Characters unfit for a file name are dropped, not replaced: "a:b*?" becomes "ab".
    QTest::newRow("odd chars") << QStringLiteral("/tmp/out/a:b*?.pdf") << QStringLiteral("/tmp/out/ab.pdf");
    // Nothing is left of a name made of dots, and the empty result says there is no file to write.
    QTest::newRow("dots only") << QStringLiteral("/tmp/out/..") << QString();
    QTest::newRow("hidden") << QStringLiteral("/tmp/out/.list") << QStringLiteral("/tmp/out/list.PDF");
}

void TestFrPreview::pdfFileName()
{
    QFETCH(QString, chosen);
    QFETCH(QString, expected);
    QCOMPARE(TfrmFRPreview::PdfFileName(chosen), expected);
}

void TestFrPreview::exportPdf()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TfrmFRPreview frm;
    frm.Load(makePages(kLines), QStringLiteral("Lots"));
    ScriptedInteraction user;
    // The key leaves out the file name that ends the real question; the full wording is checked
    // through boxes() below.
    user.answer(QStringLiteral("Do You Want To Open the File"), true);
    // The answer has no extension, so the written path also shows that ExportPdf adds ".PDF" to
    // the name chosen in the dialog.
    user.answer(QStringLiteral("Export"), dir.filePath(QStringLiteral("lots")));

    const QString written = frm.ExportPdf();
    const QString expected = dir.filePath(QStringLiteral("lots.PDF"));
    QCOMPARE(user.proposed, QStringList{QStringLiteral("Lots|")});
    QCOMPARE(written, expected);
    QVERIFY(QFileInfo::exists(expected));
    QCOMPARE(user.boxes(), QStringList{QStringLiteral("Do You Want To Open the File \"%1\"?").arg(expected)});
    QCOMPARE(user.opened, QList<QUrl>{QUrl::fromLocalFile(expected)});

    const QString text = PdfText(expected);
    for (const QString &line : kLines)
        QVERIFY2(text.contains(line), qPrintable(text));
    // One heading per page: a page that was lost or written twice would change the count.
    QCOMPARE(text.count(QStringLiteral("Lot list page")), 4);

    // Cancelling the dialog writes nothing.
    user.answerOnce(QStringLiteral("Export"), QVariant());
    // The invalid QVariant is the script's answer for a dismissed dialog, and ExportPdf returns an
    // empty path for it.
    QCOMPARE(frm.ExportPdf(), QString());
}

// Print goes through the printer routing's back end with the printer, tray, copies and
// collation chosen in the print dialog, which proposes the routing's current printer.
void TestFrPreview::print()
{
    QTemporaryDir dir;
    const QString spool = dir.filePath(QStringLiteral("spool"));
    // Office comes first and is the printer the dialog must propose. Its trays have different
    // codes, so the job can be checked for the code as well as the tray's name.
    QVERIFY(WriteFolderPrinters(spool, R"({"printers": [{"name": "Office", "trays": [{"name": "Tray 1", "code": 260},
        {"name": "Tray 2", "code": 261}]}, {"name": "Labels", "trays": []}]})"));
    SetPrinterRouting(std::make_unique<PrinterRouting>(std::make_unique<FolderPrinterBackend>(spool)));
    TfrmFRPreview frm;
    frm.Load(makePages(kLines), QStringLiteral("Lots"));
    QStringList proposals;
    // The real choice dialog is built and filled in but never executed, so the way its widgets are
    // turned into a PrintJob is covered without a modal loop.
    frm.ChoosePrint = [&](PrintJob &job) {
        // The dialog as the user would fill it in.
        TfrmPrintChoice dialog(printerRouting().backend().printers(), job);
        // Recorded before any widget is changed, so this is what the dialog proposes by itself:
        // Office, one copy, collated.
        proposals << dialog.cmbPrinter->currentText() + u'|' + QString::number(job.copies) + u'|'
                         + (job.collate ? u"collated" : u"not collated");
        dialog.cmbTray->setCurrentIndex(dialog.cmbTray->findText(QStringLiteral("Tray 2")));
        dialog.spnCopies->setValue(3);
        dialog.chkCollate->setChecked(false);
        // The job is passed by reference, and this assignment carries the choice back to
        // PrintPages; returning true lets the print go ahead.
        job = dialog.job();
        return true;
    };
    QVERIFY(frm.PrintPages());
    QCOMPARE(proposals, QStringList{QStringLiteral("Office|1|collated")});
    QFile ticket(QDir(spool).filePath(QStringLiteral("job-0001.json")));
    QVERIFY(ticket.open(QIODevice::ReadOnly));
    const QJsonObject job = QJsonDocument::fromJson(ticket.readAll()).object();
    QCOMPARE(job.value(QStringLiteral("printer")).toString(), QStringLiteral("Office"));
    QCOMPARE(job.value(QStringLiteral("tray")).toString(), QStringLiteral("Tray 2"));
    // The user picks a tray by name; the code 261 has to come from that tray's entry in the
    // printer list.
    QCOMPARE(job.value(QStringLiteral("trayCode")).toInt(), 261);
    QCOMPARE(job.value(QStringLiteral("copies")).toInt(), 3);
    QCOMPARE(job.value(QStringLiteral("collate")).toBool(), false);
    QCOMPARE(job.value(QStringLiteral("title")).toString(), QStringLiteral("Lots"));
    // Only the headings are counted, so the text is read without its page layout.
    QCOMPARE(PdfText(QDir(spool).filePath(QStringLiteral("job-0001.pdf")), false).count(QStringLiteral("Lot list page")), 4);

    // Cancelled: nothing goes out.
    frm.ChoosePrint = [](PrintJob &) { return false; };
    QVERIFY(!frm.PrintPages());
    // The first print was numbered 0001, so a job sent in spite of the cancel would appear as
    // 0002.
    QVERIFY(!QFile::exists(QDir(spool).filePath(QStringLiteral("job-0002.json"))));
    // The routing is global and its back end works on the spool folder, which is deleted when
    // "dir" goes out of scope. It is released before that, so later cases don't inherit it.
    SetPrinterRouting(nullptr);
}

void TestFrPreview::showAsHostPreview()
{
    TfrmFRPreview frm;
    // The function is bound to this window, so code that takes a plain preview callback can show
    // reports in it.
    const std::function<void(const QList<RenderedPage> &, const QString &)> preview = frm.AsReportPreview();
    ModalWatcher watcher;
    // Starts at -1 so that a dialog that never appeared is not mistaken for one with no pages.
    int pagesSeen = -1;
    QString caption;
    // Runs while preview() is blocked in the dialog's loop. The values are read here, while the
    // window is showing, and reject() ends the loop so that the call returns.
    watcher.onDialog = [&](QWidget *dialog) {
        pagesSeen = frm.PageCount();
        caption = dialog->windowTitle();
        static_cast<QDialog *>(dialog)->reject();
    };
    preview(makePages(kLines), QStringLiteral("Lot list"));
    QCOMPARE(pagesSeen, 4);
    QCOMPARE(caption, QStringLiteral("Lot list"));
}

void TestFrPreview::positionPerTitle()
{
    TfrmFRPreview frm;
    // Small enough for the test screen at the places kept.
    frm.resize(400, 300);
    // The title selects the key under which StorePosition and RestorePosition work, so it has to
    // be set before either is called.
    frm.SetReportTitle(QStringLiteral("Invoice"));
    frm.move(120, 40);
    frm.setWindowState(Qt::WindowNoState);
    frm.StorePosition();
    frm.SetReportTitle(QStringLiteral("Lot list"));
    frm.move(300, 40);
    frm.setWindowState(Qt::WindowMaximized);
    frm.StorePosition();

    // STATE holds 2 for the maximised window and 0 for the normal one.
    QCOMPARE(Registry::readValue(frm.PositionKey(), QStringLiteral("STATE")).toInt(), 2);
    frm.SetReportTitle(QStringLiteral("Invoice"));
    // Going back to the first title must still give 120: storing "Lot list" at 300 may not
    // overwrite the entry of "Invoice".
    QCOMPARE(Registry::readValue(frm.PositionKey(), QStringLiteral("LEFT")).toInt(), 120);
    QCOMPARE(Registry::readValue(frm.PositionKey(), QStringLiteral("STATE")).toInt(), 0);
    frm.RestorePosition();
    QCOMPARE(frm.x(), 120);
    QCOMPARE(frm.windowState(), Qt::WindowStates(Qt::WindowNoState));

    // A title never shown opens maximised at the left edge.
    frm.SetReportTitle(QStringLiteral("New"));
    frm.RestorePosition();
    QCOMPARE(frm.x(), 0);
    QVERIFY(frm.windowState().testFlag(Qt::WindowMaximized));
}

// A preview kept at a place or size the screen cannot hold opens inside the screen, and Esc
// ends it.
void TestFrPreview::fitsTheScreenAndCloses()
{
    TfrmFRPreview frm;
    const QRect room = frm.screen()->availableGeometry();
    // Larger than the free screen area both ways, with the left edge then put 50 pixels short of
    // its right end. Moving alone cannot bring it inside, so RestorePosition has to shrink it as
    // well.
    frm.resize(room.width() + 300, room.height() + 200);
    frm.SetReportTitle(QStringLiteral("Too wide"));
    frm.move(room.right() - 50, room.top());
    frm.setWindowState(Qt::WindowNoState);
    frm.StorePosition();
    frm.RestorePosition();
    // The frame geometry counts the title bar and borders too, so those must also lie inside the
    // screen.
    QVERIFY2(room.contains(frm.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                             .arg(frm.x()).arg(frm.y()).arg(frm.width()).arg(frm.height())));
    // The toolbar has no exit button of its own; Esc closes the window.
    QVERIFY(!frm.findChild<QToolButton *>(QStringLiteral("btnClose")));
    // The zero timer fires once exec() has started its event loop, so the key reaches a running
    // dialog. Without it exec() would wait for ever.
    QTimer::singleShot(0, &frm, [&frm] { QTest::keyClick(&frm, Qt::Key_Escape); });
    QCOMPARE(frm.exec(), int(QDialog::Rejected));
}

namespace {

// Names the formats the menu offers for the report now loaded, in menu order. The menu is brought
// up to date first, because which entries are enabled depends on the report and on whether the
// window is embedded.
QStringList enabledFormats(TfrmFRPreview &frm)
{
    frm.UpdateFormatMenu();
    QStringList names;
    for (QAction *item : frm.FormatMenu()->actions()) {
        if (item->isEnabled())
            names << item->text();
    }
    return names;
}

// Gives an empty array when the file cannot be opened, so a missing export fails the comparison.
// Nothing is opened as text, so line ends arrive as they were written.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A document offers only PDF; a grid print also CSV and XLS. Both buttons open the one menu,
// the e-mail button with the mail flag.
void TestFrPreview::formatMenu()
{
    TfrmFRPreview frm;
    QStringList document;
    QStringList gridPrint;
    // A watcher handles a dialog once, so each showing of the window gets its own.
    {
        ModalWatcher watcher;
        watcher.onDialog = [&](QWidget *dialog) {
            document = enabledFormats(frm);
            static_cast<QDialog *>(dialog)->reject();
        };
        frm.SetReportTitle(QStringLiteral("Sale Receipt"));
        frm.ShowReport(makePages(kLines));
    }
    QCOMPARE(document, (QStringList{QStringLiteral("PDF...")}));
    // Checked before a grid is passed, so the CSV and XLS entries seen next can only come from the
    // grid print.
    QVERIFY(!frm.HasGridPrint());

    MemoryDataSet data({{QStringLiteral("CTRL_NUM"), ColumnType::Integer, 0}}, {{qint64(1001)}});
    // The grid refers to the data set by pointer, so both must stay in scope for as long as
    // ShowReport runs.
    const TGridPrint grid{data.get(), {QStringLiteral("CTRL_NUM")}, {QStringLiteral("Stock #")}};
    {
        ModalWatcher watcher;
        watcher.onDialog = [&](QWidget *dialog) {
            gridPrint = enabledFormats(frm);
            static_cast<QDialog *>(dialog)->reject();
        };
        frm.ShowReport(makePages(kLines), &grid);
    }
    QCOMPARE(gridPrint, (QStringList{QStringLiteral("PDF..."), QStringLiteral("CSV..."), QStringLiteral("XLS...")}));

    // The Reports window's own preview writes any report in every format: CSV and XLS hold its
    // printed rows.
    TfrmFRPreview embedded;
    embedded.SetEmbedded(true);
    embedded.Load(makePages(kLines), QStringLiteral("Auction Results"));
    QCOMPARE(enabledFormats(embedded), (QStringList{QStringLiteral("PDF..."), QStringLiteral("CSV..."), QStringLiteral("XLS...")}));

    auto *email = frm.findChild<QToolButton *>(QStringLiteral("btnEMail"));
    auto *exportButton = frm.findChild<QToolButton *>(QStringLiteral("btnCSV"));
    QCOMPARE(email->toolTip(), QStringLiteral("EMail"));
    QCOMPARE(exportButton->toolTip(), QStringLiteral("Export"));
    frm.Load(makePages(kLines), QStringLiteral("Sale Receipt"));
    // The order matters: the e-mail button sets the mail flag first, so the export button
    // afterwards has to clear it and not merely leave it unset.
    email->click();
    QVERIFY(frm.MailFlag());
    // Closed between the clicks so that the second button opens the menu afresh.
    frm.FormatMenu()->hide();
    exportButton->click();
    QVERIFY(!frm.MailFlag());
    frm.FormatMenu()->hide();
}

// An empty preview (a document whose layout could not be made) still offers PDF from either
// button; no file comes of it, which the window reports as not found. Only the Reports window's
// preview answers an empty report with its own message.
void TestFrPreview::emptyPreviewExports_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("embedded");
    QTest::addColumn<QString>("box"); // %1 the file asked for
    QTest::newRow("export") << QStringLiteral("btnCSV") << false << QStringLiteral("Error: File \"%1\" not found!!!");
    QTest::newRow("e-mail") << QStringLiteral("btnEMail") << false << QStringLiteral("Error: File \"%1\" not found!!!");
    // This message names no file, so its text is compared without filling in a path.
    QTest::newRow("Reports window") << QStringLiteral("btnCSV") << true << QStringLiteral("There is nothing to process!!!");
}

void TestFrPreview::emptyPreviewExports()
{
    QFETCH(QString, button);
    QFETCH(bool, embedded);
    QFETCH(QString, box);
    QTemporaryDir dir;
    TfrmFRPreview frm;
    if (embedded)
        frm.SetEmbedded(true);
    frm.Load({}, QStringLiteral("Sale Receipt"));
    QStringList mailed;
    // Stands in for the mail program and records each call, so the test can tell that no mail was
    // started for a file that was never written.
    frm.MailFile = [&](const QString &subject, const QString &file, QString *) {
        mailed << subject + u'|' + file;
        return true;
    };
    ScriptedInteraction user;
    user.answer(QStringLiteral("Export"), dir.filePath(QStringLiteral("receipt")));
    frm.show();
    QTest::mouseClick(frm.findChild<QToolButton *>(button), Qt::LeftButton);
    // The embedded window answers the click at once with its message, so no menu may open and
    // there is no format to pick.
    if (embedded) {
        QCOMPARE(user.boxes(), QStringList{box});
        QVERIFY(!frm.FormatMenu()->isVisible());
        return;
    }
    QVERIFY(frm.FormatMenu()->isVisible());
    frm.resize(1024, 768);
    SaveWindowShot(frm, "emptypreview");
    QCOMPARE(enabledFormats(frm), QStringList{QStringLiteral("PDF...")});
    QAction *pdf = frm.FormatMenu()->actions().value(0);
    QCOMPARE(pdf->text(), QStringLiteral("PDF..."));
    frm.FormatMenu()->hide();
    // Triggered directly once the menu is closed; the mail flag set by the button click still
    // decides where the file would go.
    pdf->trigger();
    // From the e-mail button the path is built from the title in the run's temporary folder; from
    // the export button it is the scripted name with ".PDF" added.
    const QString asked = frm.MailFlag() ? TfrmFRPreview::MailFileName(RunTempFolder(), QStringLiteral("Sale Receipt"), QStringLiteral(".PDF"))
                                         : dir.filePath(QStringLiteral("receipt.PDF"));
    QCOMPARE(user.boxes(), QStringList{box.arg(asked)});
    QVERIFY(!QFileInfo::exists(asked));
    QCOMPARE(mailed, QStringList());
}

// The grid print goes to CSV with its titles and to XLS with titles and number cells.
void TestFrPreview::gridExports()
{
    QTemporaryDir dir;
    TfrmFRPreview frm;
    // HIDDEN is in the data but not among the grid's fields, so it may not reach the files. The
    // comma in the first buyer and the empty second one test the CSV quoting and empty cells.
    MemoryDataSet data({{QStringLiteral("CTRL_NUM"), ColumnType::Integer, 0}, {QStringLiteral("BUYER"), ColumnType::String, 0},
                        {QStringLiteral("HIDDEN"), ColumnType::String, 0}},
                       {{qint64(1001), QStringLiteral("Bayside, Inc"), QStringLiteral("x")},
                        {qint64(1002), QString(), QStringLiteral("y")}});
    const TGridPrint grid{data.get(), {QStringLiteral("CTRL_NUM"), QStringLiteral("BUYER")},
                          {QStringLiteral("Stock #"), QStringLiteral("Buyer")}};
    ScriptedInteraction user;
    // Declining here keeps the exported files from being opened.
    user.answer(QStringLiteral("Do You Want To Open the File"), false);
    user.answer(QStringLiteral("Export"), dir.filePath(QStringLiteral("lots")));
    // The exports run inside the preview's own loop, started from its timer.
    ModalWatcher watcher;
    bool exported = false;
    watcher.onDialog = [&](QWidget *dialog) {
        // std::exchange sets the flag and returns its old value, so only the first call starts the
        // exports.
        if (std::exchange(exported, true))
            return;
        QTimer::singleShot(0, dialog, [&, dialog] {
            QCOMPARE(frm.ExportFile(TfrmFRPreview::efCSV), dir.filePath(QStringLiteral("lots.CSV")));
            QVERIFY(user.selectedFilters.last().startsWith(QStringLiteral("CSV")));
            QCOMPARE(frm.ExportFile(TfrmFRPreview::efXLS), dir.filePath(QStringLiteral("lots.XLS")));
            static_cast<QDialog *>(dialog)->reject();
        });
    };
    frm.ShowReport(makePages(kLines), &grid);
    // The value with a comma is quoted, the empty buyer leaves nothing after its comma, and every
    // record ends in CR LF, the last one too.
    QCOMPARE(fileBytes(dir.filePath(QStringLiteral("lots.CSV"))),
             QByteArray("Stock #,Buyer\r\n1001,\"Bayside, Inc\"\r\n1002,\r\n"));

    const QByteArray xls = fileBytes(dir.filePath(QStringLiteral("lots.XLS")));
    QVERIFY(xls.startsWith(QByteArray::fromHex("0908080000001000")));
    QVERIFY(xls.endsWith(QByteArray::fromHex("0a000000")));
    QVERIFY(xls.contains("Stock #"));
    QVERIFY(xls.contains("Bayside, Inc"));
    QVERIFY(!xls.contains("HIDDEN"));
    // Stock 1001 in row 1, column 0 as a number cell.
    QByteArray number = QByteArray::fromHex("03020e00010000000000");
    const double value = 1001;
    // The value is matched as the raw eight bytes of a double, so a stock number written as text
    // would not be found.
    number.append(reinterpret_cast<const char *>(&value), sizeof value);
    QVERIFY(xls.contains(number));
    // One question per export, in the order they ran.
    QCOMPARE(user.boxes(), (QStringList{QStringLiteral("Do You Want To Open the File \"%1\"?").arg(dir.filePath(QStringLiteral("lots.CSV"))),
                                          QStringLiteral("Do You Want To Open the File \"%1\"?").arg(dir.filePath(QStringLiteral("lots.XLS")))}));
    QVERIFY(exported);
}

// With the mail flag the file goes to the run's temporary folder under the title made a plain
// file name, and is handed to the mail program; nothing leaves the folder.
void TestFrPreview::mailedExport_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("title") << QStringLiteral("Sale Receipt") << QStringLiteral("Sale Receipt.PDF");
    // Blanks inside and at the end of a title are kept as long as there is other text; a title of
    // blanks alone falls back to "Report".
    QTest::newRow("blanks kept") << QStringLiteral("Lots  of  Cars  ") << QStringLiteral("Lots  of  Cars  .PDF");
    QTest::newRow("blanks alone") << QStringLiteral("   ") << QStringLiteral("Report.PDF");
    QTest::newRow("extension not doubled") << QStringLiteral("lots.pdf") << QStringLiteral("lots.pdf");
    QTest::newRow("blank title") << QString() << QStringLiteral("Report.PDF");
    // The line break of two characters becomes a single blank.
    QTest::newRow("two lines") << QStringLiteral("Seller List for Auctions on 14-DEC-2026\r\nAll Vendor Companies")
                               << QStringLiteral("Seller List for Auctions on 14-DEC-2026 All Vendor Companies.PDF");
    // Slashes and colons become hyphens here, so the parts of a date stay apart: 11/01/2026 gives
    // 11-01-2026.
    QTest::newRow("a range") << QStringLiteral("Pick-Up/Pay-Out Report: 11/01/2026") << QStringLiteral("Pick-Up-Pay-Out Report- 11-01-2026.PDF");
    // With each slash turned into a hyphen the title reads "..-..-etc-x". Its leading dots are
    // then gone, while the later pair stays, since without slashes it is only part of a name.
    QTest::newRow("slashes and dots") << QStringLiteral("../../etc/x") << QStringLiteral("-..-etc-x.PDF");
}

void TestFrPreview::mailedExport()
{
    QFETCH(QString, title);
    QFETCH(QString, fileName);
    TfrmFRPreview frm;
    frm.Load(makePages(kLines), title);
    QStringList mailed;
    frm.MailFile = [&](const QString &subject, const QString &file, QString *) {
        mailed << subject + u'|' + file;
        return true;
    };
    // No save dialog when mailing: the script answers none.
    ScriptedInteraction user;
    // Must be set before ExportFile, which otherwise asks for a file name in the save dialog.
    frm.SetMailFlag(true);
    const QString written = frm.ExportFile(TfrmFRPreview::efPDF);
    QCOMPARE(QFileInfo(written).fileName(), fileName);
    // Adding a made-up file name lets both sides be compared as folders: "/tmp/run/" plus "x"
    // gives "/tmp/run".
    QCOMPARE(QFileInfo(written).absolutePath(), QFileInfo(RunTempFolder() + QStringLiteral("x")).absolutePath());
    QVERIFY(QFileInfo::exists(written));
    // The subject is a fixed text, not the report's title.
    QCOMPARE(mailed, QStringList{QStringLiteral("Attached File|") + written});
    QCOMPARE(user.asked, QStringList());
    // Two rows both produce "Report.PDF". A file left over from the first would satisfy the
    // existence check of the second.
    QFile::remove(written);
}

// Printing what is shown raises the print hook once per print that went out; a cancelled
// dialog or a refused job does not.
void TestFrPreview::printHook()
{
    TfrmFRPreview frm;
    int printed = 0;
    int sent = 0;
    bool accept = true;
    bool refuse = false;
    frm.ChoosePrint = [&](PrintJob &) { return accept; };
    // Takes the place of the back end. It fills in a reason even when the job is accepted, so the
    // return value alone decides whether the print went out.
    frm.SendPrint = [&](const QList<RenderedPage> &, const PrintJob &, QString *error) {
        ++sent;
        *error = QStringLiteral("queue stopped");
        return !refuse;
    };
    ModalWatcher watcher;
    // Prints twice from inside the modal loop: the first choice is accepted, the second cancelled.
    // The cancelled one must stop before SendPrint, so "sent" and "printed" both end at 1.
    watcher.onDialog = [&](QWidget *dialog) {
        auto *print = dialog->findChild<QToolButton *>(QStringLiteral("btnPrint"));
        print->click();
        accept = false;
        print->click();
        static_cast<QDialog *>(dialog)->reject();
    };
    const auto preview = frm.AsReportPreview([&] { ++printed; });
    preview(makePages(kLines), QStringLiteral("Gate Pass"));
    QCOMPARE(sent, 1);
    QCOMPARE(printed, 1);

    // A job the back end refuses is shown with its reason and raises no hook.
    accept = true;
    refuse = true;
    // The pages are still loaded after the window has closed, so PrintPages can be called
    // directly. The job does reach SendPrint, raising "sent" to 2, but the refusal leaves
    // "printed" at 1.
    QVERIFY(!frm.PrintPages());
    QCOMPARE(sent, 2);
    QCOMPARE(printed, 1);
    QVERIFY2(watcher.texts.join(u'|').contains(u"queue stopped"), qPrintable(watcher.texts.join(u'|')));
}

} // namespace tst_report_preview

// Creates the application object the windows need and runs the slots. The moc file is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_report_preview::TestFrPreview)
#include "tst_frpreview.moc"
