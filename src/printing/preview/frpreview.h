#pragma once

#include "engine/renderedpage.h"

#include <QDialog>
#include <QList>
#include <QRectF>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class PreviewPageView;

// The one preview window for documents and grid prints: shows the rendered pages, zooms,
// pages through them, finds text, prints and exports to PDF. Modal; reused for every preview.
class TfrmFRPreview : public QDialog
{
    Q_OBJECT

public:
    enum class ZoomMode { FitWidth, WholePage, Percent };

    explicit TfrmFRPreview(QWidget *parent = nullptr);
    ~TfrmFRPreview() override;

    // The caption becomes the title, or "Report Preview..." when it is blank.
    void SetReportTitle(const QString &title);
    QString ReportTitle() const { return m_title; }

    // Takes the pages and the title without showing the window.
    void Load(const QList<RenderedPage> &pages, const QString &title);
    // Loads and shows the window modally; matches TReportPreview so the host can use it.
    void Show(const QList<RenderedPage> &pages, const QString &title);
    // A TReportPreview that shows through this window.
    std::function<void(const QList<RenderedPage> &, const QString &)> AsReportPreview();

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

    // Asks for a printer (with copies) and prints all pages; false when cancelled or failed.
    bool PrintPages();
    // Asks for a file and writes the pages as PDF; the file written, or empty.
    QString ExportPdf();

    // Outside parts, replaceable in tests. Defaults: QPrintDialog, QFileDialog, a file opener.
    std::function<bool(QPrinter &printer)> ChoosePrinter;
    std::function<QString(const QString &suggested, const QString &filter)> AskSaveFileName;
    std::function<void(const QString &fileName)> OpenFile;

    // The name the user chose reduced to a plain file name inside its folder, with ".PDF"
    // appended unless it already ends with it (any case). Empty when no name is left.
    static QString PdfFileName(const QString &chosen);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateView();
    void updateControls();

    QList<RenderedPage> m_pages;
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
    QMenu *m_popFormats = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_lblEmpty = nullptr;
    QScrollArea *m_scroll = nullptr;
    PreviewPageView *m_view = nullptr;
};
