#pragma once

#include "common/paramlist.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QDate;
class QWidget;
class TdmMain;
class TfrmFRList;
class TPartnerFiles;
struct TReportCatalogEntry;

// The "Export" menu of the Reports window: the partner data files, each asked on a page of the
// shared filter dialog with its catalogue row's caption and date defaults, then written by its
// writer (reports/exports/partnerfiles). The window owns it and hands it its parent and its data
// module, so that the menu never needs the window.
// A date of the login pool's row (next_auction_date, last_auction_date); invalid when the pool
// has none.
QDate ReportPoolDate(TdmMain *dataModule, const char *name);

class TReportExportMenu
{
public:
    // window is the parent of the prompt and of the messages; dataModule is asked at each use,
    // as the window gets its data module after it is made.
    TReportExportMenu(QWidget *window, std::function<TdmMain *()> dataModule);
    ~TReportExportMenu();

    // The prompt of the "Export" entries: a page of the shared filter dialog (TdlgFilter.Execute),
    // its lookup's SQL opened with lookupParams bound; answers 1 for OK. Tests replace it.
    std::function<int(int kind, QString &value1, QString &value2, QString &label, const QString &caption,
                      const QString &lookupSql, const ParamList &lookupParams)>
        Prompt;

    // The shared report host the writers run on (the program's when none is set).
    void SetReportHost(TfrmFRList *host);
    // The writers of the partner data files, on the shared report host.
    TPartnerFiles &PartnerFiles();

    // Runs the "Export" entry whose action the catalogue row names; false when it names none.
    bool Run(const TReportCatalogEntry &entry);
    // The "Export" entries: the prompt with the row's caption and defaults, then the writer.
    void ECarfax1Click(const TReportCatalogEntry &entry);
    void EmailDatatoASPA1Click(const TReportCatalogEntry &entry);
    void FTPDatatoNICB1Click(const TReportCatalogEntry &entry);
    void FTPSalvageDatatoISO1Click(const TReportCatalogEntry &entry);
    void NationWideData1Click(const TReportCatalogEntry &entry);
    void ElectronicWholesaleReport1Click(const TReportCatalogEntry &entry);

private:
    TdmMain *dm() const;
    // The entry's date range asked with its defaults; false on Cancel.
    bool askDateRange(const TReportCatalogEntry &entry, QString &startDate, QString &endDate);

    QWidget *m_window;
    std::function<TdmMain *()> m_dataModule;
    QPointer<TfrmFRList> m_host;
    std::unique_ptr<TPartnerFiles> m_partnerFiles;
};
