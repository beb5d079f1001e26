/*
 * Exports a pool's vehicles for outside partners as text files, either tab-delimited and attached
 * to a mail or as fixed-width records saved where the user chooses. The query functions build the
 * SQL from shared column and condition fragments, and PartnerFileParams supplies the parameters
 * those conditions name. Each export opens its query into the host's datasets, writes the file
 * from them and reports through the host's status line and message boxes. The datasets belong to
 * the host and are shared between exports, so each run resets them on every way out.
 */
#include "reports/exports/partnerfiles.h"

#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/datafiles.h"
#include "frame/datamodule/dmmain.h"
#include "frame/interaction/interaction.h"
#include "frame/ucl/mailclient.h"
#include "frame/ucl/ucl.h"
#include "printing/host/frlist.h"
#include "printing/runner/reportrunner.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

namespace {

// The pickups of the dates (Carfax, ASPA): the loss codes and the title as one text each. The
// days compare as "trunc(date) between the two days" would, written so that the database can
// use its statistics and indexes on the column.
const char *const PickupCondition =
    " from vw_pl_assignment_vendor V where V.pool_id = cast(:pool_id as integer)"
    " and V.pickup_date >= to_date(cast(:start_date as text),'DD-MON-YYYY')"
    " and V.pickup_date < to_date(cast(:end_date as text),'DD-MON-YYYY') + 1";
// Refers to the alias V, so it can be used only in a query that ends with PickupCondition.
const char *const LossCodes = "(select L.loss_code_full from vw_pl_loss_codes L where L.inventory_id = V.id) as loss_code_full";
// Joins code and state with a space, so "SV" and "TX" become "SV TX". An empty part still leaves
// the space.
const char *const TitleCode = "concat(trim(V.title_code), ' ', trim(V.title_state)) as title_code";
// The sales of the dates (the salvage and wholesale views).
const char *const SaleCondition =
    " where pool_id = cast(:pool_id as integer)"
    " and sale_date >= to_date(cast(:start_date as text),'DD-MON-YYYY')"
    " and sale_date < to_date(cast(:end_date as text),'DD-MON-YYYY') + 1";
// The order of the columns is the layout of the record, so moving one shifts the fields after it.
// The list ends with a comma because each query puts its own address columns between this and
// SalvageTail.
const char *const SalvageColumns =
    "msgkey, vyr, vma, vmo, vst, vin, eng, chas, tran, mile, vms, ems, tms, pos, dos, acv, rec, app, col, buyl, buyf,"
    " buym, buyb, badd, bcty, bst, bzip, naml, namf, namm, namb, ";
// Has no comma at the end: one query closes concat right after it, the other adds more fields with
// a comma of its own.
const char *const SalvageTail = "dob, ssn, dl, phn, inscode, clmnr, misc, echo";
// A fixed-record file's query gives each record as one text: the server joins the fixed-width
// fields (concat takes a NULL as empty, as the writer does), so a month of records crosses the
// wire and fills the dataset as one cell per vehicle instead of some fifty.
const char *const RecordFrom = ") as record from ";

QString text(const char *part)
{
    return QString::fromLatin1(part);
}

} // namespace

// The mileage figures other than the title's get 0 for a missing value; mileage_title is passed on
// as it is, even when NULL.
QString CarfaxQuery()
{
    return QStringLiteral("select V.vin, V.sale_date, V.mileage_current as mileage_title, nvl(V.mileage_actual,0) as mileage_actual,"
                          " nvl(V.mileage_exempt,0) as mileage_exempt, nvl(V.mileage_exceeds,0) as mileage_exceeds, V.loss_date, ")
           + text(LossCodes) + QStringLiteral(", ") + text(TitleCode) + QStringLiteral(", V.license_plate_state")
           + text(PickupCondition);
}

// The default for the mileage is the text '0' here, while the defaults in CarfaxQuery are numbers.
QString AspaQuery()
{
    return QStringLiteral("select V.ctrl_num, V.vin, V.year, V.make, V.model, V.color, ") + text(LossCodes)
           + QStringLiteral(", nvl(V.mileage_current,'0') as mileage_current, ") + text(TitleCode)
           + QStringLiteral(", V.sale_date, V.location_city") + text(PickupCondition);
}

// The opening "concat(" is closed by the bracket at the start of RecordFrom, so the pieces fit
// together only in this order.
QString NicbDataQuery()
{
    return QStringLiteral("select concat(") + text(SalvageColumns) + QStringLiteral("nadd, ncty, nst, nzip, ") + text(SalvageTail)
           + text(RecordFrom) + QStringLiteral("vw_pl_iso_salvage") + text(SaleCondition) + QStringLiteral(" order by vin");
}

// The joined record has no id of its own, so the ids come from a second query. View, condition and
// order are those of NicbDataQuery and must be changed together with it, or the vehicles marked
// would not be those in the file.
QString NicbIdQuery()
{
    return QStringLiteral("select id from vw_pl_iso_salvage") + text(SaleCondition) + QStringLiteral(" order by vin");
}

// Reads another view than the NICB file and adds eight fields at the end. The column "add" needs
// its quotes, as the word is reserved in SQL.
QString IsoQuery()
{
    return QStringLiteral("select concat(") + text(SalvageColumns) + QStringLiteral("\"add\", cty, st, zip, ") + text(SalvageTail)
           + QStringLiteral(", salcode, vehdisp, vehexp, dismloc, dismlic, disstk, titjur, titnum") + text(RecordFrom)
           + QStringLiteral("v_pl_iso_salvage") + text(SaleCondition) + QStringLiteral(" order by vin");
}

QString WholesaleQuery()
{
    return QStringLiteral("select concat(txtvln, txtvin, txtmake, txtyrmdl, txtmodel, txtbtm, txtdtdlv, txtdtsld, txtnumod,"
                          " txtsldtonm, txtsldtodl, txtsldtoadd, txtsldtocty, txtsldtost, txtsldtozpc, txtsldthnm,"
                          " txtsldthdl, txtsldthadd, txtsldthcty, txtsldthst, txtsldthzpc, txtsldbynm, txtsldbydl,"
                          " txtsldbyadd, txtsldbycty, txtsldbyst, txtsldbyzpc")
           + text(RecordFrom) + QStringLiteral("vw_pl_wholesale") + text(SaleCondition) + QStringLiteral(" order by txtvin");
}

// The names must match those in the conditions above. Both dates are texts in the form
// DD-MON-YYYY, which to_date expects, and the end date itself is included.
ParamList PartnerFileParams(int poolId, const QString &startDate, const QString &endDate)
{
    ParamList params;
    params.add(QStringLiteral("pool_id"), qint64(poolId));
    params.add(QStringLiteral("start_date"), startDate);
    params.add(QStringLiteral("end_date"), endDate);
    return params;
}

// Goes to the first of the current month before stepping back, so the length of the months does
// not matter: 31 March gives 1 March and then 1 February. In January the result falls in December
// of the year before.
QDate PreviousMonthFirst(const QDate &today)
{
    return QDate(today.year(), today.month(), 1).addMonths(-1);
}

// The day before the first of this month is the last of the previous one, whatever its length: any
// day in March gives 28 or 29 February.
QDate PreviousMonthLast(const QDate &today)
{
    return QDate(today.year(), today.month(), 1).addDays(-1);
}

// Drops the folder and the last extension, then adds the time directly: "lists/sales.sql" gives
// "sales" followed by date and time and ".txt". The time is written with dashes because a colon is
// not allowed in Windows file names.
QString QueryFileProposal(const QString &key, const QDateTime &now)
{
    return QFileInfo(key).completeBaseName() + now.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) + QStringLiteral(".txt");
}

// SendMail is a replaceable member. Inside the lambda the leading :: is needed to reach the global
// function, as the plain name would mean the member itself.
TPartnerFiles::TPartnerFiles(TfrmFRList *host, TdmMain *dataModule)
    : m_host(host)
    , m_dataModule(dataModule)
{
    // The files hold personal data: the dialog starts in the user's own folder.
    SendMail = [](const TMailMessage &message, QString *error) { return ::SendMail(message, error); };
}

// Answers with an empty text when the pool's record or the column is not there; for a mail address
// this means that the message gets no recipient.
QString TPartnerFiles::poolField(const QString &name) const
{
    TAstaClientDataSet *pool = m_dataModule ? m_dataModule->qryPool : nullptr;
    if (!pool || !pool->Active() || pool->IsEmpty())
        return QString();
    const TField *field = pool->FindField(name);
    return field ? field->AsString() : QString();
}

// Turns an exception into a message and false. The datasets are already reset by then, so a caller
// has only to return.
bool TPartnerFiles::open(TAstaClientDataSet *dataSet, const QString &sql, const ParamList &params)
{
    try {
        m_host->OpenReportQuery(dataSet, sql, params);
        return true;
    } catch (const std::exception &error) {
        m_host->ResetReportDataSets();
        TExportDesktop::ShowError(QString::fromUtf8(error.what()));
        return false;
    }
}

void TPartnerFiles::ExportCarfaxData(const ParamList &params, const QString &subject)
{
    mailedTabFile(CarfaxQuery(), params, subject, QStringLiteral("CarFax"), poolField(QStringLiteral("carfax_email")));
}

void TPartnerFiles::ExportAspaData(const ParamList &params, const QString &subject)
{
    // The pool keeps one address for its exported files: the ASPA file goes there too, and the
    // mail composer shows it before anything is sent.
    mailedTabFile(AspaQuery(), params, subject, QStringLiteral("ASPA"), poolField(QStringLiteral("carfax_email")));
}

// Runs from query to mail without asking for a file name. It ends early, with a message, when
// there are no rows or the file could not be written, so no mail is made without an attachment.
void TPartnerFiles::mailedTabFile(const QString &sql, const ParamList &params, const QString &subject,
                                  const QString &partner, const QString &recipient)
{
    m_host->ShowQueryStatus();
    if (!open(m_host->adsMaster, sql, params))
        return;
    // Set up after open, which does its own reset on failure; from here on the guard covers each
    // return.
    const auto reset = qScopeGuard([this] { m_host->ResetReportDataSets(); });
    m_host->ShowBuildingStatus();
    if (m_host->adsMaster->IsEmpty()) {
        m_host->ClearStatus();
        TExportDesktop::ShowInformation(QStringLiteral("There are no Vehicles ready to be reported to %1!!!").arg(partner));
        return;
    }
    const QString path = m_host->MakeCarfaxFileName(Interaction().Now());
    const bool written = WriteTabDelimitedFile(m_host->adsMaster, path, true, PartnerFileMode);
    m_host->ClearStatus();
    // The writer's answer alone is not enough: the file must also be on the disk before it is
    // attached.
    if (!written || !QFileInfo::exists(path)) {
        TExportDesktop::ShowError(QStringLiteral("Error: File \"%1\" not found!!!").arg(path));
        return;
    }
    TMailMessage message;
    // Longer subjects are cut to their first 255 characters.
    message.Subject = subject.left(255);
    if (!recipient.trimmed().isEmpty())
        message.To << recipient.trimmed();
    message.Attachments << path;
    QString error;
    if (!SendMail(message, &error))
        TExportDesktop::ShowError(QStringLiteral("The mail could not be handed to the mail program:\n") + error);
}

// Returns the path of the written file, or an empty text when there is none. The user has then
// cancelled or has already seen a message, so callers need not add one. The rows must be open in
// adsMaster before the call.
QString TPartnerFiles::fixedFile(const QString &proposal, const QString &defaultExtension, bool lineEnds,
                                 QFileDevice::Permissions mode, const QString &noRowsText)
{
    const QString chosen = TExportDesktop::ChooseSaveFile(proposal, defaultExtension, QDir::homePath());
    if (chosen.isEmpty())
        return QString();
    if (m_host->adsMaster->IsEmpty()) {
        m_host->ClearStatus();
        TExportDesktop::ShowInformation(noRowsText);
        return QString();
    }
    // An empty target path means that nothing is written; the error message then names the file as
    // the user chose it.
    const QString path = ExportTargetPath(chosen);
    bool written = false;
    if (!path.isEmpty()) {
        // The block ends the wait cursor before a message box can appear.
        WaitCursor wait;
        setStatus(QStringLiteral("Export the Report into TXT-File..."));
        written = WriteFixedRecordFile(m_host->adsMaster, path, lineEnds, mode);
    }
    m_host->ClearStatus();
    if (!written || !QFileInfo::exists(path)) {
        TExportDesktop::ShowError(QStringLiteral("Error: File \"%1\" not found!!!").arg(path.isEmpty() ? chosen : path));
        return QString();
    }
    return path;
}

void TPartnerFiles::setStatus(const QString &text)
{
    // The callback is optional, and calling an empty std::function would throw.
    if (m_host->ShowStatus)
        m_host->ShowStatus(text);
}

void TPartnerFiles::offerToOpen(const QString &path)
{
    if (TExportDesktop::AskYesNo(QStringLiteral("Do You Want To Open the File \"%1\"?").arg(path)))
        TExportDesktop::OpenFile(path);
}

// Opens the records and their ids before any dialog, writes the file, and only then offers to mark
// the vehicles. Without a written file the question is not asked, so nothing is marked as reported
// that was never exported.
void TPartnerFiles::ExportNicbData(const ParamList &params)
{
    m_host->ShowQueryStatus();
    // The second query runs only if the first one succeeded. A failure of either resets the
    // datasets inside open, so the plain return is enough.
    if (!open(m_host->adsMaster, NicbDataQuery(), params) || !open(m_host->adsMaster1, NicbIdQuery(), params))
        return;
    const auto reset = qScopeGuard([this] { m_host->ResetReportDataSets(); });
    m_host->ShowBuildingStatus();
    // The vehicles marked are those listed now, whatever the database holds by the answer.
    QList<qint64> ids;
    for (int row = 0; row < m_host->adsMaster1->RecordCount(); ++row)
        ids << m_host->adsMaster1->CellValue(row, 0).toLongLong();
    const int count = m_host->adsMaster->RecordCount();
    // The false asks for records without line ends, unlike the ISO and wholesale files, which pass
    // true.
    const QString path = fixedFile(QStringLiteral("CSUSSALV"), QString(), false, PartnerFileMode,
                                   QStringLiteral("There are no Vehicles ready to be reported to NICB!!!"));
    if (path.isEmpty())
        return;
    offerToOpen(path);
    if (TExportDesktop::AskYesNo(QStringLiteral("Do You Want To MARK THESE (%1) VEHICLES Reported to NICB?").arg(count)))
        markReported(ids);
}

// Sends the ids as a single array parameter. A failure is shown to the user and changes nothing in
// the file already written.
void TPartnerFiles::markReported(const QList<qint64> &ids)
{
    QStringList list;
    for (const qint64 id : ids)
        list << QString::number(id);
    setStatus(QStringLiteral("Updating Vehicle Recodrs..."));
    // One statement, so all listed vehicles are marked or none; the server marks only vehicles
    // of the session's pool and refuses the whole list otherwise.
    TAstaClientDataSet mark(nullptr, m_dataModule ? m_dataModule->DataConnection() : nullptr);
    mark.setObjectName(QStringLiteral("qryMarkNicb"));
    mark.SetSQL(QStringLiteral("select pl_mark_nicb_reported(cast(:ids as integer[])) as marked"));
    // Builds the database's text form of an array: the ids 101 and 102 become {101,102}, which the
    // statement casts to integer[].
    mark.ParamByName(QStringLiteral("ids"))->SetValue(QString(u'{' + list.join(u',') + u'}'));
    try {
        // The select is run for what the function does; its result is closed unread. A refusal
        // arrives as an exception.
        mark.Open();
        mark.Close();
    } catch (const std::exception &error) {
        m_host->ClearStatus();
        TExportDesktop::ShowError(QStringLiteral("The vehicles were not marked reported to NICB:\n") + QString::fromUtf8(error.what()));
        return;
    }
    m_host->ClearStatus();
}

// Follows the NICB export with one query only: there is no list of ids, and no question about
// marking afterwards.
void TPartnerFiles::ExportIsoData(const ParamList &params)
{
    m_host->ShowQueryStatus();
    if (!open(m_host->adsMaster, IsoQuery(), params))
        return;
    const auto reset = qScopeGuard([this] { m_host->ResetReportDataSets(); });
    m_host->ShowBuildingStatus();
    const QString path = fixedFile(QStringLiteral("CSUSSALV"), QString(), true, PartnerFileMode,
                                   QStringLiteral("There are no Vehicles ready to be reported to NICB!!!"));
    if (!path.isEmpty())
        offerToOpen(path);
}

void TPartnerFiles::ExportWholesaleReport(const ParamList &params)
{
    m_host->ShowQueryStatus();
    if (!open(m_host->adsMaster, WholesaleQuery(), params))
        return;
    const auto reset = qScopeGuard([this] { m_host->ResetReportDataSets(); });
    m_host->ShowBuildingStatus();
    // Passes no file permissions of its own, where the NICB and ISO files ask for PartnerFileMode.
    const QString path = fixedFile(QStringLiteral("WholesaleReport.txt"), QString(), true, {},
                                   QStringLiteral("There are no Vehicles ready to be reported on Wholesale Report!!!"));
    if (!path.isEmpty())
        offerToOpen(path);
}

void TPartnerFiles::ExportQueryFileToText(const QString &key, const ParamList &params)
{
    // Set up before the loading here, because LoadReportQuery is called directly and not through
    // open, so a failure has to be cleaned up by this guard.
    const auto reset = qScopeGuard([this] { m_host->ResetReportDataSets(); });
    bool loaded = false;
    try {
        loaded = m_host->LoadReportQuery(key, params);
    } catch (const std::exception &error) {
        TExportDesktop::ShowError(QString::fromUtf8(error.what()));
        return;
    }
    // The query file can fail in two ways: an exception, shown with its own text above, or a plain
    // false, which gets this general message.
    if (!loaded) {
        TExportDesktop::ShowError(QStringLiteral("Cannot Create The Report Using Query-File \"%1\" !!!").arg(key));
        return;
    }
    m_host->ShowBuildingStatus();
    TAstaClientDataSet *rows = m_host->adsMaster;
    // The first row names the data; it is asked about, not written.
    const QString title = rows->IsEmpty() ? QString() : TField::ValueText(rows->CellValue(0, 0));
    if (!TExportDesktop::AskYesNo(QStringLiteral("Do You Want to save %1 into TXT-File?").arg(title)))
        return;
    const QString chosen = TExportDesktop::ChooseSaveFile(QueryFileProposal(key, Interaction().Now()), QStringLiteral("txt"), QDir::homePath());
    if (chosen.isEmpty())
        return;
    // The title row does not count as data, so one row alone means there is nothing to write;
    // three rows give a file of two records.
    if (rows->RecordCount() < 2) {
        TExportDesktop::ShowInformation(QStringLiteral("There are no Records to be imported into TXT-File!!!"));
        return;
    }
    const QString path = ExportTargetPath(chosen);
    bool written = false;
    if (!path.isEmpty()) {
        WaitCursor wait;
        // Goes to the title row and takes it out of the rows, so that the writer starts with the
        // first real record. The title was read before this, while the row was still there.
        rows->First();
        rows->ForgetCurrentRow();
        setStatus(QStringLiteral("Export the Report into TXT-File..."));
        written = WriteFixedRecordFile(rows, path, true);
    }
    if (written && QFileInfo::exists(path))
        offerToOpen(path);
    else
        TExportDesktop::ShowError(QStringLiteral("Error: File \"%1\" not found!!!").arg(path.isEmpty() ? chosen : path));
}
