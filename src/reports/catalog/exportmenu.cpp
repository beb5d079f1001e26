// The "Export" menu of the Reports window: the partner data files, each asked on a page of the
// shared filter dialog with its catalogue row's caption and date defaults, then written by its
// writer (reports/exports/partnerfiles).
#include "reports/catalog/reportswindow.h"

#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "printing/dialogs/filterdialog.h"
#include "printing/documents/documentflow.h"
#include "printing/host/frlist.h"
#include "reports/exports/partnerfiles.h"

#include <QMessageBox>

TPartnerFiles &TfrmReports::PartnerFiles()
{
    if (!m_partnerFiles) {
        TfrmFRList *host = m_host ? m_host.data() : frmFRList();
        m_partnerFiles = std::make_unique<TPartnerFiles>(host, dm());
    }
    return *m_partnerFiles;
}

void TfrmReports::runWindowAction(const TReportCatalogEntry &entry)
{
    using Handler = void (TfrmReports::*)(const TReportCatalogEntry &);
    static const QHash<QString, Handler> handlers = {
        {QStringLiteral("actExportCarfaxData"), &TfrmReports::ECarfax1Click},
        {QStringLiteral("actExportAspaData"), &TfrmReports::EmailDatatoASPA1Click},
        {QStringLiteral("actExportNicbData"), &TfrmReports::FTPDatatoNICB1Click},
        {QStringLiteral("actExportIsoData"), &TfrmReports::FTPSalvageDatatoISO1Click},
        {QStringLiteral("actExportQueryFileToText"), &TfrmReports::NationWideData1Click},
        {QStringLiteral("actExportWholesaleReport"), &TfrmReports::ElectronicWholesaleReport1Click},
    };
    if (const Handler handler = handlers.value(entry.ActionName))
        (this->*handler)(entry);
}

bool TfrmReports::askDateRange(const TReportCatalogEntry &entry, QString &startDate, QString &endDate)
{
    const QDate today = QDate::currentDate();
    const QDate next = poolDate("next_auction_date");
    const QDate last = poolDate("last_auction_date");
    const QDate start = ReportDefaultDate(entry.StartDateKey, today, next, last);
    const QDate end = ReportDefaultDate(entry.EndDateKey, today, next, last);
    // A date the pool does not have (no next auction) starts the picker at today.
    startDate = start.isValid() ? ReportShortDate(start) : QString();
    endDate = end.isValid() ? ReportShortDate(end) : QString();
    QString label;
    return Prompt(TdlgFilter::fkDateRange, startDate, endDate, label, entry.DialogCaption, QString(), ParamList()) == 1;
}

void TfrmReports::ECarfax1Click(const TReportCatalogEntry &entry)
{
    QString start, end;
    if (!askDateRange(entry, start, end))
        return;
    PartnerFiles().ExportCarfaxData(PartnerFileParams(dm() ? dm()->Session.PoolId : 0, start, end),
                                    QStringLiteral("Export/Carfax Vehicles picked up from %1 to %2.").arg(start, end));
}

void TfrmReports::EmailDatatoASPA1Click(const TReportCatalogEntry &entry)
{
    QString start, end;
    if (!askDateRange(entry, start, end))
        return;
    PartnerFiles().ExportAspaData(PartnerFileParams(dm() ? dm()->Session.PoolId : 0, start, end),
                                  QStringLiteral("Export/ASPA Vehicles picked up from %1 to %2.").arg(start, end));
}

void TfrmReports::FTPDatatoNICB1Click(const TReportCatalogEntry &entry)
{
    QString start, end;
    if (askDateRange(entry, start, end))
        PartnerFiles().ExportNicbData(PartnerFileParams(dm() ? dm()->Session.PoolId : 0, start, end));
}

void TfrmReports::FTPSalvageDatatoISO1Click(const TReportCatalogEntry &entry)
{
    QString start, end;
    if (askDateRange(entry, start, end))
        PartnerFiles().ExportIsoData(PartnerFileParams(dm() ? dm()->Session.PoolId : 0, start, end));
}

void TfrmReports::ElectronicWholesaleReport1Click(const TReportCatalogEntry &entry)
{
    QString start, end;
    if (askDateRange(entry, start, end))
        PartnerFiles().ExportWholesaleReport(PartnerFileParams(dm() ? dm()->Session.PoolId : 0, start, end));
}

void TfrmReports::NationWideData1Click(const TReportCatalogEntry &entry)
{
    TdmMain *d = dm();
    ParamList lookupParams;
    lookupParams.add(QStringLiteral("domain_id"), qint64(d ? d->Session.VendorDomainId : 0));
    QString date = ReportShortDate(QDate::currentDate());
    QString key;
    QString label = QStringLiteral("Vendor Company");
    const QString sql = QStringLiteral("select id as key, name||' - '||nvl(code,'') as display from pl_company "
                                       "where domain_id = cast(:domain_id as integer) order by upper(name)");
    // Page 11 takes the date in the first value and gives back the company, its key and the date.
    if (Prompt(TdlgFilter::fkLookupAndDate, date, key, label, entry.DialogCaption, sql, lookupParams) != 1)
        return;
    bool isNumber = false;
    const qint64 vendorId = key.trimmed().toLongLong(&isNumber);
    if (!isNumber) {
        QMessageBox::information(this, QString(), QStringLiteral("Please choose a Vendor Company."));
        return;
    }
    ParamList params;
    params.add(QStringLiteral("pool_id"), qint64(d ? d->Session.PoolId : 0));
    params.add(QStringLiteral("vendor_id"), vendorId);
    params.add(QStringLiteral("start_date"), label);
    PartnerFiles().ExportQueryFileToText(QStringLiteral("NationWideData.qry"), params);
}
