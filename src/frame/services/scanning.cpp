/*
 * Runs an external scanning tool on a folder, names the pages it leaves there and stores them as a
 * vehicle's documents. ScanDocuments drives the sequence: clear the folder, run the tool, rename,
 * upload, do the pool's follow-up updates, clear again. The folder is the only channel for pages,
 * so what lies in it after the run is taken as the scan. The free functions build the option texts
 * and the tool's command line, partly from the application's ini file, while pool columns read
 * through poolFlag switch features on.
 */
#include "frame/services/scanning.h"
#include "contracts/inventory.h"
#include "contracts/printing.h"
#include "frame/tabs/seam.h"

#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString kTitle = QStringLiteral("Scanning");
// A page the tool is still writing carries this suffix until it is complete.
const QString kPartialSuffix = QStringLiteral(".part");

// The names and sizes of the files in the folder: changes while the tool writes pages.
QString scanFolderProgress(const QString &folder)
{
    QString text;
    // Files still being written are included, so a page that only grows counts as progress too.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &file : files)
        text += file.fileName() + u'/' + QString::number(file.size()) + u'\n';
    return text;
}

} // namespace

// Empty parts leave no stray comma: type GatePass, no printer and extra "PDF=1" give
// "DocType=GatePass,PDF=1". The extra text goes in as it is and must already be in this form.
QString ScanParameterText(const QString &documentType, const QString &printerName, const QString &extra)
{
    QStringList parts;
    if (!documentType.isEmpty())
        parts << QStringLiteral("DocType=") + documentType;
    if (!printerName.isEmpty())
        parts << QStringLiteral("Printer=") + printerName;
    if (!extra.isEmpty())
        parts << extra;
    return parts.join(u',');
}

QStringList NameScannedPages(const QString &folder, const QString &documentType)
{
    QDir dir(folder);
    // Name order becomes page order, so a tool has to number its pages with leading zeros;
    // otherwise page10 would come before page2.
    QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    // A page the tool left unfinished (it was ended, or failed mid-page) is no page.
    names.removeIf([](const QString &name) { return name.endsWith(kPartialSuffix); });
    QStringList paths;
    for (int i = 0; i < names.size(); ++i) {
        const QFileInfo info(dir.filePath(names.at(i)));
        const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
        const QString target = dir.filePath(QStringLiteral("%1_%2%3").arg(documentType).arg(i + 1).arg(suffix));
        // For GatePass the first file page0001.png becomes GatePass_1.png. If the rename fails,
        // for instance because the target exists, the page stays in the list under its old name,
        // so no page is lost and the order holds.
        paths << (info.filePath() == target || QFile::rename(info.filePath(), target) ? target : info.filePath());
    }
    return paths;
}

QString ScanUploadFileType(const QString &documentType, const QDate &today)
{
    // Title approvals get the day appended to their type; the comparison ignores case, but the
    // type keeps its own spelling.
    if (documentType.toUpper() == QLatin1String("TITLEAPPROVAL"))
        return documentType + today.toString(QStringLiteral("yyyyMMdd"));
    return documentType;
}

namespace {

const QString kScanPageSetup = QStringLiteral("PaperSize=3,DPI=150,Print=0,Color=0,ShowPrintDlg=0,ShowPreview=0,SourceQuality=1");

} // namespace

QString VehicleScanOptions(const QString &documentType, int scanDocsAsPdf, int scanTitleFormat, bool replaying)
{
    const QString type = documentType.toUpper();
    // Any type containing TITLE counts as a title and is scanned with Duplex=1, except the
    // approval. SalvageTitles with PDF off and format 0 ends in
    // ",PDF=0,Duplex=1,JPEG=0,AutoStart=0".
    const bool title = type.contains(QLatin1String("TITLE")) && type != QLatin1String("TITLEAPPROVAL");
    QString pages = QStringLiteral("Duplex=0,JPEG=0");
    if (title)
        pages = scanTitleFormat != 0 ? QStringLiteral("Duplex=1,JPEG=1") : QStringLiteral("Duplex=1,JPEG=0");
    return kScanPageSetup + (scanDocsAsPdf != 0 ? QStringLiteral(",PDF=1,") : QStringLiteral(",PDF=0,")) + pages
        + (replaying ? QStringLiteral(",AutoStart=1") : QStringLiteral(",AutoStart=0"));
}

QString TitleScanOptions(int scanTitleFormat)
{
    // Only format 1 adds a JPEG item; for other values it is left out, not set to 0.
    return kScanPageSetup + (scanTitleFormat == 1 ? QStringLiteral(",Duplex=1,JPEG=1") : QStringLiteral(",Duplex=1"));
}

void ClearScanFolder(const QString &folder)
{
    QDir dir(folder);
    // Hidden files are removed as well, but subfolders stay, and a file that cannot be deleted is
    // passed over silently.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names)
        dir.remove(name);
}

TScanCommand ScanToolCommand(const QString &folder, const QString &parameterText)
{
    const std::unique_ptr<QSettings> ini = OpenAppIniFile();
    QString tool = ini ? ini->value(QStringLiteral("Tools/Scanner")).toString().trimmed() : QString();
    const QString device = ini ? ini->value(QStringLiteral("Tools/ScannerDevice")).toString().trimmed() : QString();
    const QString options = ini ? ini->value(QStringLiteral("Tools/ScannerOptions")).toString().trimmed() : QString();
    if (tool.isEmpty())
        tool = QStringLiteral("scanimage");
    TScanCommand command;
    // An absolute path has to be executable and a bare name is looked up in the search path.
    // Program stays empty when neither works, which runTool reports using the configured name in
    // Tool.
    command.Tool = tool;
    command.Program = QFileInfo(tool).isAbsolute() ? (QFileInfo(tool).isExecutable() ? tool : QString())
                                                   : QStandardPaths::findExecutable(tool);
    if (QFileInfo(tool).fileName() == QLatin1String("scanimage")) {
        // Numbered with leading zeros, so the name order is the page order.
        command.Arguments << QStringLiteral("--format=png") << QStringLiteral("--batch=") + QDir(folder).filePath(QStringLiteral("page%04d.png"));
        if (!device.isEmpty())
            command.Arguments << QStringLiteral("--device-name=") + device;
        // For scanimage, parameterText is not used: its settings come from the ini options, split
        // like a command line, so quoted values may contain spaces.
        command.Arguments += QProcess::splitCommand(options);
    } else {
        // Another tool gets exactly three arguments: the fixed name, the folder and the whole
        // parameter text as one string.
        command.Arguments << QStringLiteral("Zelto") << QDir::toNativeSeparators(folder) << parameterText;
    }
    return command;
}

int ScanToolIdleSeconds()
{
    const std::unique_ptr<QSettings> ini = OpenAppIniFile();
    bool ok = false;
    const int seconds = ini ? ini->value(QStringLiteral("Tools/ScannerIdleSeconds")).toInt(&ok) : 0;
    // A missing, non-numeric, zero or negative setting falls back to 120 seconds, so the wait
    // cannot be made endless this way.
    return ok && seconds > 0 ? seconds : 120;
}

TScanService::TScanService(TdmMain *dataModule)
    : m_dm(dataModule)
{
}

// A closed or empty pool query and a missing column read as 0, so a feature is off unless the pool
// clearly turns it on.
int TScanService::poolFlag(const char *column) const
{
    TAstaClientDataSet *pool = m_dm ? m_dm->qryPool : nullptr;
    if (!pool || !pool->Active() || pool->IsEmpty())
        return 0;
    const TField *field = pool->FindField(QString::fromLatin1(column));
    return field ? int(field->AsInteger()) : 0;
}

bool TScanService::runTool(const QString &folder, const QString &parameterText)
{
    const TScanCommand command = ScanToolCommand(folder, parameterText);
    if (command.Program.isEmpty()) {
        QApplication::beep();
        Interaction().Warn(nullptr, QStringLiteral("Warning"), QStringLiteral("Unable to start program ") + command.Tool);
        return false;
    }
    QProcess process;
    process.setProgram(command.Program);
    process.setArguments(command.Arguments);
    // Files the tool writes under a relative name land in the scan folder too.
    process.setWorkingDirectory(folder);
    process.start();
    WaitCursor wait;
    // A scanner driver can hang (a stuck device, or a driver thread deadlocked at the end of a
    // page), and nothing would ever end the wait: the tool is ended once the folder has shown no
    // progress for the idle limit, keeping the pages it finished.
    const int idleSeconds = ScanToolIdleSeconds();
    QString progress = scanFolderProgress(folder);
    QElapsedTimer idle;
    idle.start();
    bool stopped = false;
    // The short wait returns false on a timeout and also when the process never started, so the
    // state is checked to leave the loop in the second case.
    while (!process.waitForFinished(100)) {
        if (process.state() == QProcess::NotRunning)
            break;
        // Keeps windows repainting during the scan, while clicks and keys are held back so that
        // the user cannot start something else in the middle of it.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const QString now = scanFolderProgress(folder);
        if (now != progress) {
            progress = now;
            // The limit counts from the last change, not from the start: with 120 seconds, a page
            // finished at second 50 moves the earliest stop to about second 170.
            idle.restart();
        } else if (idle.elapsed() >= qint64(idleSeconds) * 1000) {
            process.kill();
            // Gives the killed tool up to five seconds to end before the folder is listed.
            process.waitForFinished(5000);
            stopped = true;
            break;
        }
    }
    if (stopped)
        Interaction().Warn(nullptr, kTitle,
                           QStringLiteral("The scanner did not answer for %1 seconds; scanning was stopped.").arg(idleSeconds));
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot);
    const bool anyPage = std::any_of(files.cbegin(), files.cend(),
                                     [](const QString &name) { return !name.endsWith(kPartialSuffix); });
    // The tool's own words ("no SANE devices found", a device URI) mean nothing to a clerk; the
    // box says what to do about it.
    if (!anyPage && !stopped && (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0))
        Interaction().Inform(nullptr, kTitle,
                             QStringLiteral("No document was scanned: no scanner answered.\nCheck that the scanner is switched "
                                            "on and connected to this workstation, then scan again."));
    return anyPage;
}

bool TScanService::ScanDocuments(int vehicleId, const QString &extraParameters, const QString &documentType,
                                 const QString &storeFolder, bool offerFaxOrMail)
{
    // A null data module reads as 0 and is turned away here, which is why the code below uses m_dm
    // without checking it.
    if (poolFlag("scanning") == 0) {
        Interaction().Inform(nullptr, kTitle, QStringLiteral("ZELTO does not support Scanning Ability For Your Auction!!!"));
        return false;
    }
    // The files in this folder are deleted before and after the scan, so ScanFolder must name a
    // folder used for nothing else.
    const QString folder = ScanFolder.isEmpty() ? QDir(RunTempFolder()).filePath(QStringLiteral("ZeriVu")) : ScanFolder;
    QDir().mkpath(folder);
    // Pages left from an earlier run would otherwise be renamed and stored as part of this
    // document.
    ClearScanFolder(folder);
    const QString printer = TSeam<TPrintingContract>::Get().DefaultReportPrinter();
    bool stored = false;
    if (runTool(folder, ScanParameterText(documentType, printer, extraParameters))) {
        const QStringList files = NameScannedPages(folder, documentType);
        stored = UploadScannedFiles(vehicleId, files, documentType, storeFolder);
        if (!stored) {
            Interaction().Warn(nullptr, kTitle, QStringLiteral("The scanned pages could not be stored."));
        } else {
            const int poolId = m_dm->Session.PoolId;
            if (storeFolder.toUpper() == QLatin1String("CARPHOTOS") && poolFlag("scan_and_comment") > 0)
                m_dm->AddInventoryComment(vehicleId, QStringLiteral("Document \"%1\" was scanned").arg(documentType), 1);
            static const QStringList titles{QStringLiteral("SalvageTitles"), QStringLiteral("SalvTitlePreSale"),
                                            QStringLiteral("SalvTitlePostSale")};
            ParamList keys;
            keys.add(QStringLiteral("id"), vehicleId);
            keys.add(QStringLiteral("pool_id"), poolId);
            // The update runs only for a listed title type, matched with exact case, when the
            // pool's flag is on. "is null" keeps the first date when a title is scanned again. A
            // failed update only warns: the pages are stored already and the result stays true.
            if (titles.contains(documentType) && poolFlag("scan_set_final_title_in") > 0
                && !m_dm->ExecSQL(QStringLiteral("update pl_inventory set title_state_received_date=current_date where id=:id "
                                                 "and pool_id=:pool_id and title_state_received_date is null"), keys))
                Interaction().Warn(nullptr, kTitle, m_dm->LastSQLError());
            // The same pattern for gate passes, with its own flag: a repeated scan does not move
            // the off-lot date.
            if (documentType == QLatin1String("GatePass") && poolFlag("scan_set_move_offlot") > 0
                && !m_dm->ExecSQL(QStringLiteral("update pl_inventory set offlot_date=current_date where id=:id "
                                                 "and pool_id=:pool_id and offlot_date is null"), keys))
                Interaction().Warn(nullptr, kTitle, m_dm->LastSQLError());
            // Has to come before the folder is cleared, because files holds paths into it.
            if (offerFaxOrMail)
                TSeam<TInventoryContract>::Get().FaxOrMailScannedFiles({*m_dm}, vehicleId, documentType, files);
        }
    }
    // Reached after a failed scan or upload as well, so the scanned files do not outlive the call.
    ClearScanFolder(folder);
    return stored;
}

bool TScanService::UploadScannedFiles(int vehicleId, const QStringList &files, const QString &documentType,
                                      const QString &storeFolder)
{
    WaitCursor wait;
    // Only the stored type can carry the date; file names and follow-up checks use the plain one.
    // A store folder CarPhotos is passed on as "Zelto.CarPhotos".
    return m_dm->AddStoredDocuments(ScanUploadFileType(documentType, QDate::currentDate()), vehicleId,
                                    files, QStringLiteral("Zelto.") + storeFolder);
}
