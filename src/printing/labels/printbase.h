#pragma once

#include "printing/engine/layout.h"
#include "printing/engine/renderedpage.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QTimer;
class PrinterRouting;
struct PrintJob;

// The width in pixels (at 96 dots per inch, as the badge layouts were measured) of a text in a
// font of that size.
double TextWidthPixels(const FontSpec &font, const QString &text);

// The font size that makes a text fit a box: with heightValue and width (pixels) as the badge
// layouts give them. fitsIn(size, lines) tells whether the text at that size fits in that many
// lines of the box. Multi: smaller fonts may run over two, three or four lines (a quarter, a third
// or half of heightValue and below); else only one line. Sizes of heightValue and above stay.
int FittedFontSize(int size, int heightValue, bool multi, const std::function<bool(int size, int lines)> &fitsIn);

// The small print dialog of one single-template print (badge card, paper badge): a layout filled
// with named variables, shown in a preview or printed at once, to a printer usage (Execute) or
// to a printer named directly (ExecuteOnPrinter).
class TfrmPrint_xxx_Base : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmPrint_xxx_Base(QWidget *parent = nullptr);
    ~TfrmPrint_xxx_Base() override;

    // Set by the caller before a run.
    QString TemplateFile;
    QString PrinterName;
    QStringList Variables; // name=value; kept between runs

    // Usage mode: printing goes through the workstation's routing for PrinterName. Returns
    // whether the report was prepared.
    virtual bool Execute(bool printNow);
    // Printer mode: PrinterName names a printer (a shared one by its last part also).
    virtual bool ExecuteOnPrinter(bool printNow);

    bool PrinterMode() const { return m_printerMode; }
    // Whether the last run's report went to a printer.
    bool PrintedNow() const { return m_printedNow; }
    // The printer chosen in printer mode: PrinterName's, or the default printer when that names
    // none (empty when there is no default either).
    QString SelectedPrinter() const { return m_selectedPrinter; }

    // The loaded layout after the preparation, and the pages made from it.
    const std::optional<Layout> &MainReport() const { return m_report; }
    const QList<RenderedPage> &PreparedPages() const { return m_pages; }

    // What Print and Printer Setup do (the buttons call them).
    void PrintClicked();
    void SetupClicked();

    // The routing printing goes through (the session's by default).
    std::function<PrinterRouting &()> Routing;
    // Printer Setup's print dialog: changes the proposed job (printer, tray, copies); false when
    // cancelled. The report engine's print dialog by default.
    std::function<bool(PrintJob &job)> ChoosePrint;

    QStatusBar *StatusBar = nullptr;
    QLabel *Temp = nullptr; // measures texts in a font
    QPushButton *btnPrint = nullptr;
    QPushButton *btnSetup = nullptr;
    QPushButton *btnCancel = nullptr;
    QLabel *ReportPreview = nullptr;
    QPushButton *btnZoomIn = nullptr;
    QPushButton *btnZoomOut = nullptr;
    QTimer *RefreshTimer = nullptr;

    // Zoom of the preview: 0 fits the whole page (one page templates) or two pages side by
    // side; else a factor of the page at the screen's size.
    double Zoom() const { return m_zoom; }
    void SetZoom(double zoom);

protected:
    virtual bool PrepareReport();
    virtual void AfterPreview() {}
    virtual bool BeforePrint() { return true; }
    // True when the pages went to the printer.
    virtual bool DoPrint();
    virtual void AfterPrint() {}
    virtual bool BeforeSetup() { return true; }
    virtual void DoSetup();
    virtual void AfterSetup() {}
    // Called for each object before it is drawn (pictures are loaded here).
    virtual void BeforeObjectPrint(ReportObject &object) { Q_UNUSED(object); }

    void ApplyReportVariables();
    // The value a variable of the layout holds as text (what the caller set), empty when the
    // layout does not declare it.
    QString VariableText(const QString &name) const;
    // The variable as the layout holds it: a text constant within its apostrophes.
    QString StoredVariable(const QString &name) const;
    bool HasVariable(const QString &name) const;
    // Every object of that name on any band.
    void ForEachView(const QString &name, const std::function<void(ReportObject &)> &change);
    void FitMemoFont(const QString &viewName, int heightValue, int width, const QString &text);
    void ShrinkMemoFont(const QString &viewName, int heightValue, int width, const QString &text);

    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool run(bool printNow);
    bool makePages();
    void fitFont(const QString &viewName, int heightValue, int width, const QString &text, bool multi);
    void selectPrinterByName();
    void showPages();

    bool m_printerMode = false;
    bool m_printedNow = false;
    QString m_selectedPrinter;
    std::optional<Layout> m_report;
    QList<RenderedPage> m_pages;
    double m_zoom = 0;
};
