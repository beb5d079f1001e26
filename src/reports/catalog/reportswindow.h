#pragma once

#include "frame/bases/mdichildbase.h"
#include "reports/catalog/reportcatalog.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QToolButton;
class TdmMain;
class TfrmFRList;
class TfrmFRPreview;
class TReportExportMenu;
class TReportRunner;

// The "Reports" tab window: the report catalogue's two "&Reports" menus (the regular one and
// the one of pools that run whole-car auctions, one of them shown), the database-defined
// exports under "XLS Export Reports", and a preview filling the window whose toolbar exports,
// mails, clears and runs the last report again.
class TfrmReports : public TfrmMDIChildBase
{
    Q_OBJECT

public:
    explicit TfrmReports(QWidget *parent = nullptr);
    ~TfrmReports() override;

    TfrmFRPreview *frPreview;
    QToolButton *btnCSV;
    QToolButton *btnEMail;
    QToolButton *btnClear;
    QToolButton *btnRunLastReport;
    QMenu *itmReports;
    QMenu *itmWholeCarAuctionReports;
    QAction *actRepeatLastReport;
    // The actions the catalogue names (actExceptEvents and the like), by name.
    QHash<QString, QAction *> Actions;
    // The actions of the "XLS Export Reports" menu, in menu order.
    QList<QAction *> XlsExportActions;

    // The run's filter state: what an entry asks, and what the dialog answered.
    TReportFilterState Filter;

    // The outside parts; tests replace them. The parameter dialog answers 1 for OK.
    std::function<int(TVendorDateSelection &selection)> SelectFilters;
    // The shared report host (the program's by default).
    void SetReportHost(TfrmFRList *host);
    TReportRunner &Runner();

    // Reads app_report_catalog and builds both menus (done at the first tab change after the
    // login); false after telling the user when it cannot be read.
    bool LoadCatalog();
    // Builds both menus from the entries, replacing what they held.
    void SetCatalog(const QList<TReportCatalogEntry> &entries);
    const QList<TReportCatalogEntry> &Catalog() const { return m_entries; }
    // Shows the whole-car menu or the regular one.
    void ChooseMenu(bool wholeCar);
    // The item of a catalogue entry (or of a submenu) by its component name; null when none.
    QAction *FindItem(const QString &componentName) const;

    // The "Export" entries of the catalogue (the partner data files), which the window owns.
    TReportExportMenu &Exports() { return *m_exports; }

    // The top items opening for the first time build the "XLS Export Reports" menu under them.
    void itmReportsClick();
    void itmWholeCarAuctionReportsClick();
    void BuildXlsExportMenu(QMenu *topItem);
    void RunXlsExportReport(QAction *action);
    void RunXlsExportReportNoHeader(QAction *action);

    // Clears the preview, then the run's parameters from the filter state.
    ParamList BuildReportParams();
    void ResetReportFilters();
    void btnClearClick();
    void btnRunLastReportClick();
    void actRepeatLastReportExecute();
    QAction *LastReportItem() const { return m_lastItem; }
    // The title of the report in the preview, which a mailed export is named after.
    QString PreviewTitle() const { return m_runTitle; }

    QList<QMenu *> ActionMenus() const override;
    void FirstTabChangeAfterLogin() override;
    bool FormCloseQuery() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TdmMain *dm() const;
    QMenu *topMenu(const QString &menu) const;
    QMenu *subMenu(QMenu *top, const QStringList &path, int depth);
    void addEntry(int index);
    bool holdsItems(const TReportCatalogEntry &entry) const;
    void bindToAction(QAction *item, QAction *action);
    void runEntry(int index, QAction *item);
    void runReport(const TReportCatalogEntry &entry, QAction *item);
    void appendExtraParams(const TReportCatalogEntry &entry, ParamList &params) const;
    QString poolField(const QString &name) const;
    void updateRepeat();
    void runXlsExport(QAction *action, bool noHeader);
    void applySecurity();

    QList<TReportCatalogEntry> m_entries;
    QHash<QString, QAction *> m_items;
    QHash<QString, QMenu *> m_subMenus;
    QPointer<QAction> m_lastItem;
    QPointer<TfrmFRList> m_host;
    std::unique_ptr<TReportRunner> m_runner;
    std::unique_ptr<TReportExportMenu> m_exports;
    QString m_runTitle;
    bool m_xlsMenuPending = true;
    bool m_catalogLoaded = false;
};
