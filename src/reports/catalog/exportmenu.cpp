// The "Export" menu of the Reports window: the partner data files, each asked on a page of the
// shared filter dialog with its catalogue row's caption and date defaults, then written by its
// writer (reports/exports/partnerfiles).
#include "reports/catalog/exportmenu.h"

#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "printing/dialogs/filterdialog.h"
#include "printing/documents/documentflow.h"
#include "printing/host/frlist.h"
#include "reports/catalog/reportcatalog.h"
#include "reports/exports/partnerfiles.h"
#include "frame/interaction/interaction.h"


TReportExportMenu::TReportExportMenu(QWidget *window, std::function<TdmMain *()> dataModule)
    : m_window(window)
    , m_dataModule(std::move(dataModule))
{
    // The default prompt captures this and uses the window and data module at the time of the
    // call. Results come back through the reference arguments, so they outlive a dialog made only
    // for this prompt.
    Prompt = [this](int kind, QString &value1, QString &value2, QString &label, const QString &caption,
                    const QString &lookupSql, const ParamList &lookupParams) {
        // Holds a dialog only when no shared one exists; it is then destroyed as the lambda
        // returns, after Execute has finished.
        std::unique_ptr<TdlgFilter> own;
        TdlgFilter *dialog = dlgFilter();
        if (!dialog) {
            own = std::make_unique<TdlgFilter>(m_window, dm());
            dialog = own.get();
        }
        // Date pages pass no SQL and leave the lookup data set untouched.
        if (!lookupSql.isEmpty()) {
            // The lookup reopens with its parameters bound (the dialog keeps values of the
            // parameters its SQL names).
            dialog->adsLookupValue->Close();
            dialog->adsLookupValue->SetSQL(lookupSql);
            dialog->adsLookupValue->SetParamValues(lookupParams);
        }
        return dialog->Execute(kind, value1, value2, label, caption, lookupSql, true);
    };
}

// Defined here, where TPartnerFiles is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
TReportExportMenu::~TReportExportMenu() = default;

TdmMain *TReportExportMenu::dm() const
{
    // May be null, either because no function was given or because the window has no data module
    // yet; the handlers check for that.
    return m_dataModule ? m_dataModule() : nullptr;
}

void TReportExportMenu::SetReportHost(TfrmFRList *host)
{
    m_host = host;
    // The writers were built on the previous host, so they are dropped and made again at the next
    // use. References obtained earlier from PartnerFiles() are invalid after this.
    m_partnerFiles.reset();
}

TPartnerFiles &TReportExportMenu::PartnerFiles()
{
    // Host and data module are picked at the first use and then kept with the writers. A later
    // change of the host takes effect only through SetReportHost.
    if (!m_partnerFiles) {
        // The QPointer turns null when its host is destroyed, in which case the program's own host
        // is taken.
        TfrmFRList *host = m_host ? m_host.data() : frmFRList();
        m_partnerFiles = std::make_unique<TPartnerFiles>(host, dm());
    }
    return *m_partnerFiles;
}

bool TReportExportMenu::Run(const TReportCatalogEntry &entry)
{
    using Handler = void (TReportExportMenu::*)(const TReportCatalogEntry &);
    static const QHash<QString, Handler> handlers = {
        {QStringLiteral("actExportCarfaxData"), &TReportExportMenu::ECarfax1Click},
        {QStringLiteral("actExportAspaData"), &TReportExportMenu::EmailDatatoASPA1Click},
        {QStringLiteral("actExportNicbData"), &TReportExportMenu::FTPDatatoNICB1Click},
        {QStringLiteral("actExportIsoData"), &TReportExportMenu::FTPSalvageDatatoISO1Click},
        {QStringLiteral("actExportQueryFileToText"), &TReportExportMenu::NationWideData1Click},
        {QStringLiteral("actExportWholesaleReport"), &TReportExportMenu::ElectronicWholesaleReport1Click},
    };
    // An unknown action name gives a null member pointer, which is how the entry is recognized as
    // not belonging here.
    const Handler handler = handlers.value(entry.ActionName);
    if (!handler)
        return false;
    (this->*handler)(entry);
    // True means that the action was found and its handler ran, not that a file was written:
    // cancelling the prompt also ends here.
    return true;
}

QDate ReportPoolDate(TdmMain *d, const char *name)
{
    // A missing data module, a closed pool query, an unknown field and a null value all lead to
    // the same invalid date.
    const TField *field = d && d->qryPool && d->qryPool->Active() ? d->qryPool->FindField(QLatin1String(name)) : nullptr;
    return field && !field->IsNull() ? field->AsDateTime().date() : QDate();
}

// startDate and endDate carry the defaults into the prompt and the chosen dates out, both as short
// date text. They are overwritten even on Cancel, so callers may use them only after true.
bool TReportExportMenu::askDateRange(const TReportCatalogEntry &entry, QString &startDate, QString &endDate)
{
    const QDate today = QDate::currentDate();
    const QDate next = ReportPoolDate(dm(), "next_auction_date");
    const QDate last = ReportPoolDate(dm(), "last_auction_date");
    const QDate start = ReportDefaultDate(entry.StartDateKey, today, next, last);
    const QDate end = ReportDefaultDate(entry.EndDateKey, today, next, last);
    // A date the pool does not have (no next auction) starts the picker at today.
    startDate = start.isValid() ? ReportShortDate(start) : QString();
    endDate = end.isValid() ? ReportShortDate(end) : QString();
    // Prompt takes the label by reference and therefore needs a variable; its content is not read
    // afterwards.
    QString label;
    return Prompt(TdlgFilter::fkDateRange, startDate, endDate, label, entry.DialogCaption, QString(), ParamList()) == 1;
}

void TReportExportMenu::ECarfax1Click(const TReportCatalogEntry &entry)
{
    QString start, end;
    if (!askDateRange(entry, start, end))
        return;
    // Without a data module the pool id is 0. The same two date texts serve as the query's
    // parameters and as the wording of the title.
    PartnerFiles().ExportCarfaxData(PartnerFileParams(dm() ? dm()->Session.PoolId : 0, start, end),
                                    QStringLiteral("Export/Carfax Vehicles picked up from %1 to %2.").arg(start, end));
}

void TReportExportMenu::EmailDatatoASPA1Click(const TReportCatalogEntry &entry)
{
    QString start, end;
    if (!askDateRange(entry, start, end))
        return;
    PartnerFiles().ExportAspaData(PartnerFileParams(dm() ? dm()->Session.PoolId : 0, start, end),
                                  QStringLiteral("Export/ASPA Vehicles picked up from %1 to %2.").arg(start, end));
}

void TReportExportMenu::FTPDatatoNICB1Click(const TReportCatalogEntry &entry)
{
    QString start, end;
    // This writer and the two below take only the parameters; no title is passed.
    if (askDateRange(entry, start, end))
        PartnerFiles().ExportNicbData(PartnerFileParams(dm() ? dm()->Session.PoolId : 0, start, end));
}

void TReportExportMenu::FTPSalvageDatatoISO1Click(const TReportCatalogEntry &entry)
{
    QString start, end;
    if (askDateRange(entry, start, end))
        PartnerFiles().ExportIsoData(PartnerFileParams(dm() ? dm()->Session.PoolId : 0, start, end));
}

void TReportExportMenu::ElectronicWholesaleReport1Click(const TReportCatalogEntry &entry)
{
    QString start, end;
    if (askDateRange(entry, start, end))
        PartnerFiles().ExportWholesaleReport(PartnerFileParams(dm() ? dm()->Session.PoolId : 0, start, end));
}

void TReportExportMenu::NationWideData1Click(const TReportCatalogEntry &entry)
{
    TdmMain *d = dm();
    ParamList lookupParams;
    // Limits the company list to the session's vendor domain; without a data module the id is 0.
    lookupParams.add(QStringLiteral("domain_id"), qint64(d ? d->Session.VendorDomainId : 0));
    QString date = ReportShortDate(QDate::currentDate());
    QString key;
    QString label = QStringLiteral("Vendor Company");
    // The alias key is the id that comes back for the chosen company, display the text in the
    // list. A company without a code shows as its name followed by " - ".
    const QString sql = QStringLiteral("select id as key, name||' - '||nvl(code,'') as display from pl_company "
                                       "where domain_id = cast(:domain_id as integer) order by upper(name)");
    // Page 11 takes the date in the first value and gives back the company, its key and the date.
    if (Prompt(TdlgFilter::fkLookupAndDate, date, key, label, entry.DialogCaption, sql, lookupParams) != 1)
        return;
    bool isNumber = false;
    // No choice leaves the key empty, which fails to convert just as other non-numeric text does,
    // so the export never runs without a numeric vendor id.
    const qint64 vendorId = key.trimmed().toLongLong(&isNumber);
    if (!isNumber) {
        Interaction().Inform(m_window, QString(), QStringLiteral("Please choose a Vendor Company."));
        return;
    }
    ParamList params;
    params.add(QStringLiteral("pool_id"), qint64(d ? d->Session.PoolId : 0));
    params.add(QStringLiteral("vendor_id"), vendorId);
    // After the prompt, label holds the chosen date and no longer the "Vendor Company" caption,
    // while the variable date holds the company; passing date here would send the wrong text.
    params.add(QStringLiteral("start_date"), label);
    PartnerFiles().ExportQueryFileToText(QStringLiteral("NationWideData.qry"), params);
}
