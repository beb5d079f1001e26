/*
 * Adds to the report host the datasets, stored queries and status texts that list reports need.
 * LoadReportQuery finds SQL by key through the cache, tries it for the login domain, the pool's
 * short name and "*", and opens the master and up to two detail datasets. The renderer then
 * reaches these by name through ReportDataSet, and a hook fills the vehicle picture just before it
 * prints. ResetReportDataSets returns the three query datasets to an empty state between reports.
 */
#include "printing/host/frlist.h"

#include "frame/connection/qxapplication.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "printing/engine/renderer.h"
#include "printing/host/reporttext.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

TfrmFRList::TfrmFRList(TdmMain *dataModule, QWidget *parent)
    : TfrmFRBase(dataModule, parent)
    , m_sqlCache([dataModule](const QString &sql, const ParamList &params) {
        // The cache fetches its SQL through this function. Without a data module it gets an empty
        // text, which LoadReportQuery treats as no query found.
        return dataModule ? dataModule->GetSQLValue(sql, params) : QString();
    })
{
    setObjectName(QStringLiteral("frmFRList"));
    TDataConnection *connection = dataModule ? dataModule->DataConnection() : nullptr;
    auto dataSet = [&](const char *name) {
        auto *ds = new TAstaClientDataSet(this, connection);
        ds->setObjectName(QLatin1String(name));
        return ds;
    };
    adsMaster1 = dataSet("adsMaster1");
    adsMaster2 = dataSet("adsMaster2");
    adsClone = dataSet("adsClone");
    adsBuyerStates = dataSet("adsBuyerStates");
    // The procedure and its two parameters are only declared here; the bidder id has to be set
    // before it is run.
    adsBuyerStates->SetStoredProcName(QStringLiteral("PL_GET_BIDDER_STATES"));
    adsBuyerStates->AddParam(QStringLiteral("IBIDDERID"), ParamDirection::Input, ParamType::Integer);
    adsBuyerStates->AddParam(QStringLiteral("SSTATES"), ParamDirection::Output, ParamType::String);

    // The status line is the main window's first panel, which shows what the data module sends.
    ShowStatus = [this](const QString &text) {
        // Tested at each call, so a host without a data module shows no status instead of failing.
        if (m_dataModule)
            Q_EMIT m_dataModule->statusPanelText(0, text);
    };
}

void TfrmFRList::ShowError(const QString &text)
{
    Interaction().Error(this, QApplication::applicationName(), text);
}

TAstaClientDataSet *TfrmFRList::ReportDataSet(const QString &name) const
{
    // Only the added names are listed; "Master" and unknown names fall through to the base class,
    // which answers null for the latter.
    const std::pair<const char *, TAstaClientDataSet *> named[] = {
        {"Master1", adsMaster1}, {"Master2", adsMaster2}, {"Clone", adsClone}};
    for (const auto &[dataSetName, dataSet] : named) {
        if (name.compare(QLatin1String(dataSetName), Qt::CaseInsensitive) == 0)
            return dataSet;
    }
    return TfrmFRBase::ReportDataSet(name);
}

void TfrmFRList::AttachDataSets(ReportRenderer &renderer)
{
    // The base call hands over the datasets, so leaving it out would give the renderer no rows.
    TfrmFRBase::AttachDataSets(renderer);
    renderer.setBeforePrint([this](const Band &band, ReportObject &object, int masterRow) {
        ReportBeforePrint(band, object, masterRow);
    });
}

void TfrmFRList::ReportBeforePrint(const Band &, ReportObject &object, int)
{
    // The hook is called for other objects too; only the picture box named cr_picture1, in any
    // case, is changed.
    if (object.kind != ReportObject::Kind::Picture
        || object.name.compare(QLatin1String("cr_picture1"), Qt::CaseInsensitive) != 0)
        return;
    // The id comes from the current row of adsMaster, the file name from that of adsMaster1. If
    // either is closed or empty its text stays empty, and VehiclePhoto finds no file.
    const TField *idField = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QStringLiteral("id")) : nullptr;
    const TField *fileField = adsMaster1->Active() && !adsMaster1->IsEmpty()
                                  ? adsMaster1->FindField(QStringLiteral("picture1"))
                                  : nullptr;
    const QString carId = idField ? idField->AsString() : QString();
    const QString fileName = fileField ? fileField->AsString() : QString();

    // Whatever the layout names for the box, this row shows its own photo or none.
    object.image = QImage();
    object.text.clear();
    object.tag.clear();
    const QString file = VehiclePhoto(carId, fileName);
    if (!file.isEmpty())
        object.image = QImage(file);
}

ReportFolders TfrmFRList::Folders() const
{
    ReportFolders folders;
    folders.programDir = ProgramDir.isEmpty() ? QCoreApplication::applicationDirPath() : ProgramDir;
    folders.loginDomain = m_dataModule ? m_dataModule->LoginDomain() : QString();
    folders.poolId = m_dataModule ? m_dataModule->Session.PoolId : 0;
    return folders;
}

QString TfrmFRList::FindReportFile(const QString &name)
{
    // The leading :: is needed: without it the name would mean this method and not the free
    // function.
    return ::FindReportFile(Folders(), name, ShowStatus);
}

void TfrmFRList::ShowSearchingStatus()
{
    // Tested because calling an empty std::function throws; the other status methods do the same.
    if (ShowStatus)
        ShowStatus(QStringLiteral("Seaching for FRF-file to build the Report..."));
}

void TfrmFRList::ShowQueryStatus()
{
    if (ShowStatus)
        ShowStatus(QStringLiteral("Executing Oracle SQL Query to build the Report..."));
}

void TfrmFRList::ShowBuildingStatus()
{
    if (ShowStatus)
        ShowStatus(QStringLiteral("Building the Report..."));
}

void TfrmFRList::ClearStatus()
{
    if (ShowStatus)
        ShowStatus(QString());
}

void TfrmFRList::ShowReportError(const QString &fileName)
{
    ShowError(QStringLiteral("Cannot Create The Report Using FRF-File \"%1\" !!!").arg(fileName));
}

// Only picks a free name and does not create the file. The caller has to write it before asking
// again, or the same minute gives the same name.
QString TfrmFRList::MakeCarfaxFileName(const QDateTime &now) const
{
    QString prefix;
    if (m_dataModule && m_dataModule->qryPool && m_dataModule->qryPool->Active()) {
        if (const TField *field = m_dataModule->qryPool->FindField(QStringLiteral("carfax_file_prefix")))
            prefix = field->AsString();
    }
    // The prefix comes from the database: it names a file, never a folder.
    prefix.remove(u'/');
    prefix.remove(u'\\');
    const QString folder = GetCacheFolder();
    // Partner files hold personal data: the folder is its user's alone (where the user owns it).
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // With prefix "AB", 5 March 2024 at 14:07 gives "AB20240305-1407.txt".
    const QString base = folder + prefix + now.toString(QStringLiteral("yyyyMMdd-HHmm"));
    QString name = base + QStringLiteral(".txt");
    // Names already taken get a number starting at 2, as in "AB20240305-1407-2.txt", so an
    // existing file is not overwritten.
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + u'-' + QString::number(n) + QStringLiteral(".txt");
    return name;
}

QStringList TfrmFRList::domains() const
{
    QString shortName;
    if (m_dataModule && m_dataModule->qryPool && m_dataModule->qryPool->Active()) {
        if (const TField *field = m_dataModule->qryPool->FindField(QStringLiteral("domain_shortname")))
            shortName = field->AsString();
    }
    const QString login = m_dataModule ? m_dataModule->LoginDomain() : QString();
    // The list has three entries in a fixed order; an unknown login or short name stays in its
    // place as an empty text.
    return {login.trimmed().toUpper(), shortName.trimmed().toUpper(), QStringLiteral("*")};
}

bool TfrmFRList::openQuery(TAstaClientDataSet *dataSet, const QString &key, const QString &sql, const ParamList &params)
{
    // One parameter list serves the master and its details, so each query keeps only the names its
    // own SQL uses.
    const ParamList kept = KeepNamedParams(params, sql);
    for (const ParamItem &item : kept) {
        // All values are checked before the dataset is touched; a refusal shows its reason and
        // opens nothing.
        const QString problem = CheckReportParam(item.name(), item.toString());
        if (!problem.isEmpty()) {
            ShowMessage(problem);
            return false;
        }
    }
    dataSet->SetSQL(sql);
    dataSet->SetParamValues(kept);
    dataSet->StoredQueryName = key;
    dataSet->Open();
    return true;
}

// Returns true only when every wanted query was found and opened. On false, datasets opened so far
// stay open and the query status stays visible; ResetReportDataSets clears both.
bool TfrmFRList::LoadReportQuery(const QString &key, const ParamList &params, bool withSecond, bool withThird)
{
    ShowQueryStatus();
    const QStringList tried = domains();
    // Emptied before the look-up, so a key that is not found cannot leave the previous report's
    // rows in adsMaster.
    adsMaster->Close();
    adsMaster->SetSQL(QString());
    adsMaster->ClearParams();

    const QString sql = m_sqlCache.Find(key, tried);
    if (sql.isEmpty() || !openQuery(adsMaster, key, sql, params))
        return false;

    const std::pair<bool, TAstaClientDataSet *> details[] = {{withSecond, adsMaster1}, {withThird, adsMaster2}};
    int suffix = 2;
    for (const auto &[wanted, dataSet] : details) {
        // The number advances even for a detail that is not wanted, so adsMaster1 belongs to ".2"
        // and adsMaster2 to ".3". With key "SALES" and only the third wanted, "SALES.3" is loaded.
        const QString detailKey = key + u'.' + QString::number(suffix++);
        // A detail that is not wanted keeps its state, including rows from an earlier report.
        if (!wanted)
            continue;
        dataSet->Close();
        dataSet->SetSQL(QString());
        dataSet->ClearParams();
        const QString detailSql = m_sqlCache.Find(detailKey, tried);
        if (detailSql.isEmpty() || !openQuery(dataSet, detailKey, detailSql, params))
            return false;
    }
    ClearStatus();
    return true;
}

void TfrmFRList::OpenReportQuery(TAstaClientDataSet *dataSet, const QString &sql, const ParamList &params)
{
    dataSet->Close();
    dataSet->SetSQL(QString());
    dataSet->ClearParams();
    dataSet->SetSQL(sql);
    dataSet->SetParamValues(KeepNamedParams(params, sql));
    // This SQL was not found by a key, so the name of an earlier stored query must not stay on the
    // dataset.
    dataSet->StoredQueryName.clear();
    dataSet->Open();
}

void TfrmFRList::OpenReportQuery(const QString &sql)
{
    adsMaster->Close();
    adsMaster->SetSQL(QString());
    // Nothing is bound after this, so the statement has to be complete without parameters.
    adsMaster->ClearParams();
    adsMaster->SetSQL(sql);
    adsMaster->StoredQueryName.clear();
    adsMaster->Open();
}

void TfrmFRList::ResetReportDataSets()
{
    // adsClone and adsBuyerStates are not included and keep their state.
    for (TAstaClientDataSet *dataSet : {adsMaster, adsMaster1, adsMaster2}) {
        dataSet->Close();
        dataSet->SetSQL(QString());
        dataSet->ClearParams();
        dataSet->StoredQueryName.clear();
    }
    ClearStatus();
}
