#pragma once

#include "printing/engine/layout.h"
#include "printing/engine/renderedpage.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>

class QPushButton;
class QTabWidget;
class ReportRenderer;
class TAstaClientDataSet;
class TdmMain;

// How the host reaches the printers: a usage's printer is selected, then the prepared pages
// go to it with the usage's copies, collated. The printer routing fills these in.
struct TPrinterRouting
{
    std::function<bool(const QString &usage)> SelectPrinterForUsage;
    std::function<bool(const QString &usage, const QList<RenderedPage> &pages)> PrintToUsage;
    // The name of the printer the last selection chose, for the error box.
    std::function<QString()> CurrentPrinterName;
};

// Shows prepared pages; the preview window gives its own, the host falls back to its default.
using TReportPreview = std::function<void(const QList<RenderedPage> &pages, const QString &title)>;

// Fetches a stored file of an object (type, id) from the server's file store into a folder;
// true when the file is there afterwards.
using TStoredFileFetch =
    std::function<bool(const QString &objectType, const QString &objectId, const QString &fileName, const QString &folder)>;

// The window every report goes through: loads a layout, fills its variables, memo texts and
// pictures, and prints it to printer usages, writes it as PDF or shows it in a preview.
class TfrmFRBase : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmFRBase(TdmMain *dataModule, QWidget *parent = nullptr);
    ~TfrmFRBase() override;

    // Returns 1 after the output when runNow, the dialog's result otherwise, 2 when no layout
    // file was loaded.
    int Execute(const QString &reportFiles, bool runNow, const QString &variables, const QString &memos,
                const QString &params, const TReportPreview &preview, const QString &pdfPath, bool printToUsages,
                const QString &usages, int pictureCount);
    void OutputReport();

    // The print hook: raised each time the prepared report goes to a printer (also from a
    // preview's print button).
    void frCompositeMainPrintReport();

    // OK of the dialog form produces the output before the dialog closes.
    void done(int result) override;

    QTabWidget *PageControl1 = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    TAstaClientDataSet *adsMaster = nullptr;

    // Set by a caller before Execute and cleared after it: each print then adds this private
    // comment to the vehicle (0 = off).
    int PrintCommentCarId = 0;
    QString PrintCommentText;

    // The outside parts the host uses; empty ones do nothing.
    TPrinterRouting Routing;
    TReportPreview DefaultPreview;
    TStoredFileFetch FetchStoredFile;
    // A message to the user, in an information box of the program's name.
    void ShowMessage(const QString &text);
    // The folder under which vehicle photos are kept for the run (default: the temporary folder).
    QString PhotoRoot;

    // The loaded layout (the host has one report) and the pages of the last output.
    const std::optional<Layout> &frMain() const { return m_layout; }
    const QList<RenderedPage> &PreparedPages() const { return m_pages; }
    TdmMain *DataModule() const { return m_dataModule; }
    // Why the last Execute or output produced nothing (shown to the user already); empty after
    // a run that worked.
    QString LastError() const { return m_lastError; }

    // A vehicle's photo: the file in the vehicle's photo folder, fetched from the file store
    // when it is not there yet; empty when the id is not a plain number or there is no file.
    QString VehiclePhoto(const QString &carId, const QString &fileName);

protected:
    // The host's dataset a layout names (Master here; a derived host adds its own), or null.
    virtual TAstaClientDataSet *ReportDataSet(const QString &name) const;
    virtual void BeforeRun() {}
    virtual void AfterRun() {}
    virtual void ReportBeforePrint() {}
    virtual void LoadPictures(Layout &report, const QString &prefix, const QString &carId, int count);
    // Gives the renderer the datasets ReportDataSet names; a derived host adds its hooks.
    virtual void AttachDataSets(ReportRenderer &renderer);

    TdmMain *m_dataModule = nullptr;

private:
    bool prepare();
    QString photoFolder(const QString &carId) const;

    QStringList m_reportFiles;
    QStringList m_variables;
    QStringList m_memos;
    QStringList m_params;
    QString m_usages;
    QString m_pdfPath;
    bool m_printToUsages = false;
    TReportPreview m_preview;
    std::optional<Layout> m_layout;
    QList<RenderedPage> m_pages;
    QString m_lastError;
};
