#pragma once

#include "printing/engine/renderedpage.h"
#include "printing/routing/printerbackend.h"

#include <QDialog>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class PreviewPageView;
class TAstaClientDataSet;

// A grid as printed from a list window: its dataset and the columns shown, each with its title.
// Only such prints can also go to CSV or XLS files.
struct TGridPrint
{
    TAstaClientDataSet *DataSet = nullptr;
    QStringList Fields;
    QStringList Titles;
};

// The grid print's rows as comma-separated text with the titles as its first line; false when
// the file could not be written.
bool WriteGridPrintCsv(const TGridPrint &grid, const QString &fileName);
// The grid print as a spreadsheet with the titles in its first row.
bool WriteGridPrintXls(const TGridPrint &grid, const QString &fileName);

// The one preview window for documents and grid prints: shows the rendered pages, zooms,
// pages through them, finds text, prints, exports to PDF (grid prints also to CSV and XLS) and
// mails such a file through the workstation's mail program. Modal; reused for every preview.
class TfrmFRPreview : public QDialog
{
    Q_OBJECT

public:
    enum class ZoomMode { FitWidth, WholePage, Percent };
    // The export formats, in the order of the format menu.
    enum ExportFormat { efPDF = 0, efCSV = 1, efXLS = 2 };

    explicit TfrmFRPreview(QWidget *parent = nullptr);
    ~TfrmFRPreview() override;

    // The caption becomes the title, or "Report Preview..." when it is blank.
    void SetReportTitle(const QString &title);
    QString ReportTitle() const { return m_title; }

    // Takes the pages and the title without showing the window.
    void Load(const QList<RenderedPage> &pages, const QString &title);
    // Loads and shows the window modally; matches TReportPreview so the host can use it.
    void Show(const QList<RenderedPage> &pages, const QString &title);
    // Shows the pages under the title set before, modally. The grid print behind them (or none)
    // can be exported too; onPrint is raised each time the user prints what is shown. Returns 0.
    int ShowReport(const QList<RenderedPage> &pages, const TGridPrint *gridPrint = nullptr,
                   std::function<void()> onPrint = {});
    // A TReportPreview that shows through this window; onPrint as for ShowReport.
    std::function<void(const QList<RenderedPage> &, const QString &)> AsReportPreview(std::function<void()> onPrint = {});
    bool HasGridPrint() const { return m_hasGrid; }

    // The window's left edge and state are kept per caption (so per report title): read when it
    // is shown (defaults: left 0, maximised) and written when it closes.
    QString PositionKey() const;
    void RestorePosition();
    void StorePosition() const;

    int PageCount() const { return int(m_pages.size()); }
    int CurrentPage() const { return m_current; } // 0-based; -1 without pages
    void GotoPage(int index);
    void FirstPage();
    void PriorPage();
    void NextPage();
    void LastPage();

    void SetZoomMode(ZoomMode mode);
    void SetZoomPercent(int percent);
    ZoomMode zoomMode() const { return m_zoomMode; }
    // Device pixels per millimetre of paper on screen now.
    double PixelsPerMm() const;

    // Finds the next occurrence (case-insensitive) after the last hit, across pages and
    // wrapping; moves to its page. False when the text is on no page.
    bool FindText(const QString &text);
    QRectF FoundRect() const { return m_foundRect; } // mm on the current page; empty when none

    // Asks for a printer, tray, copies and collation and prints all pages through the printer
    // routing's back end; the print hook follows a print that went out. False when cancelled
    // or failed (a failure is shown).
    bool PrintPages();
    // Asks for a file and writes the pages as PDF; the file written, or empty.
    QString ExportPdf();
    // One item of the format menu: with the mail flag the file goes to the run's temporary folder
    // under the report title and is mailed; otherwise the save dialog names it and the user may
    // open it. CSV and XLS hold a grid print's rows, or else the report's printed data rows (CSV
    // separated by ";"). The file written, or empty.
    QString ExportFile(ExportFormat format);
    // What the export and e-mail buttons do: the format menu under the button with the mail flag
    // set or cleared; the Reports window's preview, while empty, says "There is nothing to
    // process!!!" instead (false).
    bool OpenFormatMenu(QToolButton *button, bool mail);
    // Shown inside another window (the Reports tab) instead of as a dialog of its own; the export
    // buttons then stay enabled while the preview is empty.
    void SetEmbedded(bool embedded);
    bool Embedded() const { return m_embedded; }
    // A button of the window that holds the preview, after the preview's own buttons.
    void AddToolButton(QToolButton *button);
    QToolButton *ExportButton() const { return m_btnCSV; }
    QToolButton *EMailButton() const { return m_btnEMail; }
    // Set by the button that opens the format menu: the e-mail button sets it, export clears it.
    void SetMailFlag(bool mail) { m_mail = mail; }
    bool MailFlag() const { return m_mail; }
    // The format menu as it is about to open (CSV and XLS only for grid prints).
    QMenu *FormatMenu() const { return m_popFormats; }
    void UpdateFormatMenu();

    // Outside parts, replaceable in tests. Defaults: the print dialog, the printer routing, the
    // workstation's mail program.
    // The print dialog: changes the proposed job (the routing's current printer and tray, one
    // copy, collated); false when cancelled.
    std::function<bool(PrintJob &job)> ChoosePrint;
    // Sends the pages as the job says; false with the reason. Default: the printer routing.
    std::function<bool(const QList<RenderedPage> &pages, const PrintJob &job, QString *error)> SendPrint;
    // Hands the file to the mail program with the subject; false with a message when it could not.
    std::function<bool(const QString &subject, const QString &fileName, QString *error)> MailFile;

    // The name the user chose reduced to a plain file name inside its folder, with the extension
    // (".PDF", ".CSV", ".XLS") appended unless it already ends with it (any case). Empty when no
    // name is left.
    static QString ExportFileName(const QString &chosen, const QString &extension);
    static QString PdfFileName(const QString &chosen) { return ExportFileName(chosen, QStringLiteral(".PDF")); }
    // A report title as a plain file name: a line break becomes a blank, other blanks stay as
    // they are, the characters a file name cannot hold (separators, ":", "*", "?", quotes, "<",
    // ">", "|") "-", no leading dots; "Report" when only blanks are left.
    static QString PlainTitleName(const QString &title);
    // The file a mailed export goes to: the folder, the title as a plain file name, then the
    // extension unless the name ends with it.
    static QString MailFileName(const QString &folder, const QString &title, const QString &extension);

    // Embedded, Escape must not close the preview out of its window.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateView();
    void updateControls();

    QList<RenderedPage> m_pages;
    TGridPrint m_grid;
    bool m_hasGrid = false;
    bool m_mail = false;
    bool m_embedded = false;
    int m_addedButtons = 0;
    QHBoxLayout *m_barLayout = nullptr;
    std::function<void()> m_onPrint;
    QString m_title;
    int m_current = -1;
    ZoomMode m_zoomMode = ZoomMode::FitWidth;
    int m_percent = 100;
    QString m_findText;
    int m_findPage = -1;
    int m_findItem = -1;
    QRectF m_foundRect;

    QToolButton *m_btnFirst = nullptr;
    QToolButton *m_btnPrior = nullptr;
    QToolButton *m_btnNext = nullptr;
    QToolButton *m_btnLast = nullptr;
    QSpinBox *m_edtPage = nullptr;
    QLabel *m_lblPages = nullptr;
    QComboBox *m_cboZoom = nullptr;
    QLineEdit *m_edtFind = nullptr;
    QToolButton *m_btnFind = nullptr;
    QToolButton *m_btnPrint = nullptr;
    QToolButton *m_btnCSV = nullptr;
    QToolButton *m_btnEMail = nullptr;
    QMenu *m_popFormats = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_lblEmpty = nullptr;
    QScrollArea *m_scroll = nullptr;
    PreviewPageView *m_view = nullptr;
};
