/*
 * Brings the program, its shared or custom files and its helper tools up to what a server offers.
 * A flow works out what to ask for, takes the program's lock through BeginUpdate and fetches the
 * bytes; the program may come over HTTP, FTP or the client socket, the other files over FTP or the
 * socket. Answers handled here go through SaveVerifiedFile, which writes nothing until the SHA-256
 * matches. m_updateState links request and answer: it holds the hashes, the files still awaited
 * and the locks taken, so the request step must fill it before an answer is saved, and the
 * finishing step gives the locks back.
 */
#include "frame/update/clientupdate.h"

#include "frame/connection/astaclientsocket.h"
#include "frame/datamodule/dmmainbase.h"
#include "common/messages.h"
#include "common/releasefiles.h"
#include "frame/startup/filecheck.h"
#include "frame/startup/startupsettings.h"
#include "frame/ucl/ucl.h"
#include "frame/services/executefile.h"
#include "frame/update/updateprogress.h"
#include "frame/update/zipfile.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>
#include <QTimer>

#include <filesystem>

namespace {

// How long RunTool waits for the tool's files before it gives up.
constexpr int kToolWaitMs = 120'000;

QString folderOf(const QString &programPath)
{
    return QFileInfo(programPath).absolutePath() + QLatin1Char('/');
}

QString programFileName(const QString &programPath)
{
    return QFileInfo(programPath).fileName();
}

// Each argument of this run as a blank and the argument in double quotes.
QString argumentText()
{
    QString text;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (const QString &arg : args)
        text += QStringLiteral(" \"") + arg + QLatin1Char('"');
    return text;
}

// Inner quotes are doubled, so a"b becomes "a""b" and stays one argument on the command line.
QString quoted(const QString &text)
{
    QString inner = text;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

void showUpdateError(const QString &caption, const QString &text)
{
    Interaction().Error(QApplication::activeWindow(), caption, text);
}

// The first request items of every update request: the program's file name, then the version.
ParamList requestHead(const QString &programPath, bool withVersion)
{
    // Item 0 is the program's name, so in a request made without the version the files start at
    // index 1 and a count below 2 means that nothing is asked for.
    ParamList request;
    const QString name = programFileName(programPath);
    request.add(name, name);
    if (withVersion)
        request.add(GetAppVersion(), GetAppVersion());
    return request;
}

} // namespace

// ---- Helpers ------------------------------------------------------------------------------

bool FileNeedsFetch(const FileListEntry &entry, const QString &localPath, QString *trace)
{
    const auto say = [trace](const QString &text) {
        if (trace)
            *trace = text;
    };
    if (!QFileInfo::exists(localPath)) {
        say(QStringLiteral("New file arrived. Try to add file \"%1\" into the list").arg(entry.name));
        return true;
    }
    // GetFileDosDateTime gives -1 for a folder or a date outside 1980 to 2107. A listed date of 0
    // or more is then greater, so the file falls through to the last branch and is fetched.
    const qint64 localDate = GetFileDosDateTime(localPath);
    // The server's version wins even over a newer local file, which may hold local changes; that
    // is why a copy is kept first. QFile::copy does not overwrite, so the backup of an earlier run
    // has to go before it.
    if (entry.dateTime < localDate) {
        const QString backup = localPath + QStringLiteral(".backup");
        QFile::remove(backup);
        QFile::copy(localPath, backup);
        say(QStringLiteral("Local file is newer (Local filedate=%1; filedate=%2). Try to add file \"%3\" into the list")
                .arg(localDate)
                .arg(entry.dateTime)
                .arg(entry.name));
        return true;
    }
    if (entry.dateTime == localDate) {
        // DOS dates count in steps of two seconds, so equal dates do not prove equal content and
        // the CRC decides. An entry without a CRC cannot be confirmed and is fetched again.
        if (entry.hasCrc && entry.crc == FileCrc32(localPath)) {
            say(QStringLiteral("File %1 is up-to-date").arg(entry.name));
            return false;
        }
        say(QStringLiteral("Dates are equal. CRCs are different. Try to add file \"%1\" into the list").arg(entry.name));
        return true;
    }
    say(QStringLiteral("Local file is older. Try to add file \"%1\" into the list").arg(entry.name));
    return true;
}

// Retires the files under listFolder that the new list does not name, by renaming them instead of
// deleting them. Names are looked up relative to programFolder, because that is the form the list
// entries have.
void MarkDeletedFiles(const QString &listFolder, const QString &programFolder, const FileList &newList)
{
    const QDir program(programFolder);
    QDirIterator it(listFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    // Collected first and renamed after the walk, so the directory iterator does not run over a
    // tree that is changing under it.
    QStringList unlisted;
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString name = info.fileName();
        const QString suffix = QLatin1Char('.') + info.suffix().toLower();
        // Passes over the list itself and its ".new" copy, lock files, backups and files already
        // marked. Without this a marked file would gain another ".deleted" suffix at the next
        // update.
        if (name.startsWith(QLatin1String("filelist.ini"), Qt::CaseInsensitive)
            || suffix.startsWith(QLatin1String(".deleted")) || suffix.startsWith(QLatin1String(".backup"))
            || name.endsWith(QLatin1String(".LCK"), Qt::CaseInsensitive)
            || name.contains(QLatin1String(".deleted"), Qt::CaseInsensitive))
            continue;
        if (!newList.find(program.relativeFilePath(info.absoluteFilePath())))
            unlisted << info.absoluteFilePath();
    }
    for (const QString &path : std::as_const(unlisted)) {
        // Takes the first free number: with "a.dll.deleted1" present, "a.dll" becomes
        // "a.dll.deleted2". A failed rename also moves on to the next number, and after 9999 the
        // file stays as it is.
        for (int n = 1; n < 10000; ++n) {
            const QString target = path + QStringLiteral(".deleted") + QString::number(n);
            if (!QFileInfo::exists(target) && QFile::rename(path, target))
                break;
        }
    }
}

namespace {

// The name a replaced tool file is kept under: its name with the extension ".AutoInstallBackup".
QString backupName(const QString &path)
{
    // completeBaseName drops just the last extension, so "a.b.exe" is kept as
    // "a.b.AutoInstallBackup".
    const QFileInfo info(path);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".AutoInstallBackup");
}

// Writes the bytes beside path as path + ".tmp", reads them back, dates them and gives them the
// permissions of the file they replace; only then is the old file (kept as a backup when asked)
// replaced in one step. Any failure removes the new copy and leaves path as it was.
void writeFileAtomically(const QByteArray &data, const QString &path, qint64 dosDateTime, ReplacedFile replaced)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Beside the target, so that the final rename stays within one file system, which a one-step
    // replacement needs.
    const QString temporary = path + QStringLiteral(".tmp");
    // Cleans up and throws, so it does not return and the checks below need no return of their
    // own. A folder that happens to bear the temporary name is left alone.
    const auto fail = [&temporary](const QString &reason) {
        if (!QFileInfo(temporary).isDir())
            QFile::remove(temporary);
        throw ZException(reason);
    };
    {
        QFile file(temporary);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail(QStringLiteral("%1 cannot be written: %2").arg(temporary, file.errorString()));
        if (file.write(data) != data.size() || !file.flush())
            fail(QStringLiteral("%1 cannot be written: %2").arg(temporary, file.errorString()));
        file.close();
        // Closing can bring up a write error that the earlier calls did not report. The block also
        // ends the file's life before it is read back for the hash.
        if (file.error() != QFileDevice::NoError)
            fail(QStringLiteral("%1 cannot be written: %2").arg(temporary, file.errorString()));
    }
    if (FileSha256Hex(temporary) != Sha256Hex(data))
        fail(QStringLiteral("%1 was not written completely").arg(temporary));
    // A listed date is put on the file so that the next FileNeedsFetch sees equal dates and can
    // settle the matter by CRC. Callers without a date pass 0 and get the current time.
    if (dosDateTime > 0) {
        SetFileDosDateTime(temporary, dosDateTime);
    } else {
        QFile written(temporary);
        if (written.open(QIODevice::ReadWrite | QIODevice::Append))
            written.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
    }
    // The rename carries the temporary file's own permissions over to the target, so without this
    // step a replaced program would lose its executable bit.
    if (QFileInfo::exists(path))
        QFile::setPermissions(temporary, QFile::permissions(path));
    // The backup is a copy, not a rename, so the target keeps its name and content until the new
    // file replaces it. When the copy fails, nothing is replaced.
    if (replaced == ReplacedFile::KeptAsBackup && QFileInfo::exists(path)) {
        const QString backup = backupName(path);
        QFile::remove(backup);
        if (!QFile::copy(path, backup))
            fail(QStringLiteral("%1 cannot be kept as %2").arg(path, backup));
    }
    // The new file takes the old one's place in one step: there is no moment without either.
    std::error_code error;
    // Unlike QFile::rename, this one replaces an existing target.
    std::filesystem::rename(std::filesystem::path(temporary.toStdU16String()), std::filesystem::path(path.toStdU16String()),
                            error);
    if (error)
        fail(QStringLiteral("%1 cannot be replaced: %2").arg(path, QString::fromStdString(error.message())));
}

} // namespace

// Checks the received bytes against the listed SHA-256, then writes them as they are or unpacks
// them when they are a ZIP archive. The hash covers the bytes as sent, so for an archive it is the
// hash of the archive, not of the files inside. An empty expected hash is an error, not a reason
// to skip the check. Failures arrive as ZException.
void SaveVerifiedFile(const QByteArray &content, const QString &expectedSha256, const QString &target, qint64 dosDateTime,
                      const QString &shownName, ZipUnpack unpack, ReplacedFile replaced)
{
    const QString name = shownName.isEmpty() ? QFileInfo(target).fileName() : shownName;
    if (expectedSha256.isEmpty())
        throw ZException(QStringLiteral("The server listed no SHA-256 for %1; it was not installed.").arg(name));
    // The listed hash may come in upper case, so it is lowered before the comparison.
    if (Sha256Hex(content) != expectedSha256.toLower())
        throw ZException(QStringLiteral("%1 does not match the SHA-256 the server listed for it; it was not installed.")
                             .arg(name));
    if (!IsZipArchive(content)) {
        writeFileAtomically(content, target, dosDateTime, replaced);
        return;
    }
    DebugLog(QStringLiteral("Zip File Found: ") + target);
    const QList<ZipEntry> entries = ReadZipArchive(content);
    // The first entry's own name is ignored and its data lands under the target's name; further
    // entries are not used. The other mode keeps the entry names and unpacks beside the target.
    if (unpack == ZipUnpack::FirstEntryAsTarget) {
        if (entries.isEmpty())
            throw ZException(QStringLiteral("The ZIP archive %1 holds no file; it was not installed.").arg(name));
        writeFileAtomically(entries.first().data, target, dosDateTime, replaced);
        return;
    }
    // Every name is checked before the first file is written.
    const QString folder = QFileInfo(target).absolutePath() + u'/';
    // Two passes: the paths are gathered first, so one refused name stops the archive before
    // anything on disk has changed. paths and entries run in step, index by index.
    QStringList paths;
    for (const ZipEntry &entry : entries) {
        const QString path = SafeRelativePath(entry.name);
        if (path.isEmpty())
            throw ZException(QStringLiteral("The ZIP archive %1 names a file outside its folder (%2); it was not installed.")
                                 .arg(name, entry.name));
        paths << folder + path;
    }
    for (qsizetype i = 0; i < entries.size(); ++i)
        writeFileAtomically(entries.at(i).data, paths.at(i), dosDateTime, replaced);
}

// Copies source to a temporary file next to target and renames it over target, so a reader finds
// the old file or the complete new one. Returns false with the reason in error, which may be null,
// and target then keeps its old content.
bool ReplaceWithCopy(const QString &source, const QString &target, QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1 cannot be read: %2").arg(source, in.errorString()));
    const QFileInfo place(target);
    // The X characters become a unique ending, so several workstations copying at once do not
    // share a temporary file. It is deleted by its destructor on each early return below.
    QTemporaryFile out(place.absolutePath() + u'/' + place.fileName() + QStringLiteral(".XXXXXX"));
    if (!out.open())
        return fail(QStringLiteral("%1 cannot be written: %2").arg(out.fileTemplate(), out.errorString()));
    QByteArray chunk;
    // Read in pieces of 1 MiB, so the size of the program does not decide the memory needed. The
    // error check follows the read because a failed read also yields a short or empty piece.
    while (!in.atEnd()) {
        chunk = in.read(1 << 20);
        if (in.error() != QFileDevice::NoError)
            return fail(QStringLiteral("%1 cannot be read: %2").arg(source, in.errorString()));
        if (out.write(chunk) != chunk.size())
            return fail(QStringLiteral("%1 cannot be written: %2").arg(out.fileName(), out.errorString()));
    }
    // QTemporaryFile creates its file for the owner alone; without the source's permissions other
    // users could not read or run the copy.
    if (!out.flush() || !out.setPermissions(in.permissions()))
        return fail(QStringLiteral("%1 cannot be written: %2").arg(out.fileName(), out.errorString()));
    out.close();
    std::error_code renamed;
    std::filesystem::rename(std::filesystem::path(out.fileName().toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), renamed);
    if (renamed)
        return fail(QStringLiteral("%1 cannot be replaced: %2").arg(target, QString::fromStdString(renamed.message())));
    // After the rename nothing is left under the temporary name, so the destructor has nothing to
    // remove.
    out.setAutoRemove(false);
    return true;
}

// Puts a waiting ".new" list in place of listPath and does nothing when there is none.
// QFile::rename refuses an existing target, hence the removal first.
void ReplaceByNewCopy(const QString &listPath)
{
    const QString fresh = listPath + QStringLiteral(".new");
    if (!QFileInfo::exists(fresh))
        return;
    QFile::remove(listPath);
    QFile::rename(fresh, listPath);
}

// ---- Common steps -------------------------------------------------------------------------

TUpdateState &TdmMainBASE::UpdateState()
{
    return *m_updateState;
}

bool TdmMainBASE::UpdateEndsProgram() const
{
    return m_updateState->endsProgram;
}

// Takes the program's lock and opens the progress display. On false the program is already being
// ended and the user told, so a caller just returns.
bool TdmMainBASE::BeginUpdate(const QString &message)
{
    // The first call also clears away a lock file that nobody holds any more; the second takes the
    // lock without waiting and fails as well when this process has it already.
    if (IsFileLockedByOther(ProgramPath) || !AcquireFileLock(ProgramPath, false)) {
        showUpdateError(GetAppName(), QStringLiteral("Application file is being updated, come back in a couple of minutes."));
        m_updateState->endsProgram = true;
        EndUpdatePending();
        EndProgram();
        return false;
    }
    m_updateState->programLocked = true;
    ShowUpdateProgress(message);
    return true;
}

namespace {

// May be called again without harm: programLocked keeps a second call from releasing a lock that
// is not held, which ReleaseFileLock would log as a panic. UpdateFailed relies on this, since it
// can run before BeginUpdate or after FinishUpdate.
void releaseProgramLock(TUpdateState &state, const QString &programPath)
{
    if (state.programLocked)
        ReleaseFileLock(programPath);
    state.programLocked = false;
}

} // namespace

void TdmMainBASE::FinishUpdate()
{
    EndUpdatePending();
    CloseUpdateProgress();
    releaseProgramLock(*m_updateState, ProgramPath);
}

// Ends a failed program update: removes the unfinished files, gives back the lock, tells the user
// and starts the timer that terminates the program. It works at any stage, also before a lock was
// taken.
void TdmMainBASE::UpdateFailed(const QString &message)
{
    DebugLog(QStringLiteral("Update failed:"), message);
    m_updateState->endsProgram = true;
    QFile::remove(ProgramPath + QStringLiteral(".tmp"));
    // RestartUpdated takes an existing ".new" as ready to install, so one from a failed update
    // must not stay behind.
    QFile::remove(ProgramPath + QStringLiteral(".new"));
    // The lock and the progress display go before the error box comes up, so neither depends on
    // when the user closes it.
    releaseProgramLock(*m_updateState, ProgramPath);
    CloseUpdateProgress();
    showUpdateError(GetClientSocket()->AppName.isEmpty() ? GetAppName() : GetClientSocket()->AppName,
                    QStringLiteral("Error upgrading application! ") + message);
    EndUpdatePending();
    tmrTerminate->setInterval(2000);
    tmrTerminate->start();
}

void TdmMainBASE::SendUpdateRequest(const ParamList &request)
{
    DebugLog(QStringLiteral("Try to download EXE-file through Asta ..."));
    GetClientSocket()->SendCodedParamList(Msg::UpdateExecutable, request);
}

// ---- The program ------------------------------------------------------------------------

void TdmMainBASE::UpdateExecutable()
{
    TUpdateState &state = *m_updateState;
    // Starts from an empty state, so hashes or awaited files of an earlier update cannot be
    // matched with this answer. state is a reference, so this clears the member itself.
    state = TUpdateState{};
    const ParamList offer = UpdateParams;
    HttpUrl = offer.asString(QStringLiteral("DownloadURL"));
    DebugLog(QStringLiteral("HTTP URL is: "), HttpUrl);
    // Lowered here because ApplyPatch compares this value directly with the computed hash.
    state.exeSha256 = offer.asString(QStringLiteral("EXESHA256")).toLower();
    state.diffSha256 = offer.asString(QStringLiteral("DIFFSHA256")).toLower();

    ParamList request = requestHead(ProgramPath, true);
    const QString diffPath = ProgramPath + QStringLiteral(".dif");
    bool diff = false;
    QString status;
    if (offer.contains(QStringLiteral("DIFF")) && QFileInfo::exists(diffPath)) {
        // A difference left from an earlier run was not applied: the whole program is safer.
        DebugLog(QStringLiteral("Previous Version Found...  Deleting"));
        QFile::remove(diffPath);
        request.add(QStringLiteral("EXE"), QString());
        state.expectedTotal = offer.asInteger(QStringLiteral("EXESIZE"));
        status = QStringLiteral("Downloading executable...");
    } else if (offer.contains(QStringLiteral("DIFF"))) {
        // A patch is chosen when one is offered and no old difference file lies about. Just the
        // item name is sent with an empty value; the size is for the progress total.
        diff = true;
        request.add(QStringLiteral("DIFF"), QString());
        state.expectedTotal = offer.asInteger(QStringLiteral("DIFFSIZE"));
        status = QStringLiteral("Downloading patch...");
    } else {
        request.add(QStringLiteral("EXE"), QString());
        state.expectedTotal = offer.asInteger(QStringLiteral("EXESIZE"));
        status = QStringLiteral("Downloading executable...");
    }
    // Nothing is fetched that could not be checked.
    if (state.exeSha256.isEmpty() || (diff && state.diffSha256.isEmpty())) {
        // The program's hash is needed for a patch too, because ApplyPatch checks the patched
        // result against it. The patch's hash matters just when a patch was chosen.
        UpdateFailed(QStringLiteral("The server listed no SHA-256 for the update; nothing was installed."));
        return;
    }
    if (!BeginUpdate(status))
        return;
    UpdateProgressStatus(status, QStringLiteral("File 1 of 1"));
    DebugLog(QStringLiteral("Try to download EXE-file from the Server..."));
    // The routes are tried in the order HTTP, FTP, socket. With an HTTP address the function ends
    // here either way, since FetchProgramByHttp itself turns to the socket when the download
    // fails. The request built above is used by the socket route alone.
    if (!HttpUrl.isEmpty()) {
        DebugLog(QStringLiteral("Try to download EXE-file from HTTP..."));
        try {
            FetchProgramByHttp(diff);
        } catch (const ZException &e) {
            UpdateFailed(e.message());
        }
        return;
    }
    // FtpAddress is read after this call, so the order matters; a blank address means that FTP is
    // not used.
    QueryFtpInfo();
    if (!FtpAddress.trimmed().isEmpty()) {
        DebugLog(QStringLiteral("Try to download EXE-file through FTP ..."));
        FetchProgramByFtp(diff);
        return;
    }
    SendUpdateRequest(request);
}

// Fetches the offered file over HTTP and installs it as the socket's answer would be; a
// failed download falls back to the connection.
void TdmMainBASE::FetchProgramByHttp(bool diff)
{
    const QString item = diff ? QStringLiteral("DIFF") : QStringLiteral("EXE");
    const QString temporary = ProgramPath + QStringLiteral(".download");
    SetUpdateProgressMessage(diff ? QStringLiteral("Downloading patch") : QStringLiteral("Downloading executable..."));
    const bool fetched = HttpGetStoredFile(UpdateParams.asString(item), temporary, GetAppName(), QStringLiteral("ClientPath"));
    QByteArray content;
    // If the downloaded file cannot be opened, content stays empty, and the hash check in
    // SaveVerifiedFile then turns it into a reported failure.
    if (fetched) {
        QFile file(temporary);
        if (file.open(QIODevice::ReadOnly))
            content = file.readAll();
    }
    // The bytes are in memory by now, so the download file goes whether the fetch worked or not.
    QFile::remove(temporary);
    if (!fetched) {
        DebugLog(diff ? QStringLiteral("Cannot download DIFF file by HTTP") : QStringLiteral("Cannot download EXE file by HTTP"));
        // Asks for the same item that was tried over HTTP, so a patch stays a patch and the hashes
        // in the state still apply.
        ParamList request = requestHead(ProgramPath, true);
        request.add(item, QString());
        SendUpdateRequest(request);
        return;
    }
    ParamList list;
    // Wrapped like an answer from the socket, under the item name "DIFF" or "EXE" that
    // SaveBinaryUpdate looks for, so both routes share its checks and its error handling.
    list.add(item, content);
    SaveBinaryUpdate(list);
}

// Takes the program or patch, saves it after the hash check, releases the lock and restarts. Any
// ZException on the way ends in UpdateFailed. UpdatePending must still be set when this is called,
// or the data is dropped without a message.
void TdmMainBASE::SaveBinaryUpdate(const ParamList &list)
{
    // Only an update this run asked for is installed.
    if (!UpdatePending || UpdateMessageId != Msg::UpdateOffer)
        return;
    DebugLog(QStringLiteral("Starting GetBinary files"));
    try {
        const TUpdateState &state = *m_updateState;
        if (const ParamItem *diff = list.find(QStringLiteral("DIFF"))) {
            DebugLog(QStringLiteral("Found Param: DIFF"));
            // Saved first as ".dif" beside the program, because the patch tool works on files. The
            // date 0 lets the file carry the time of saving.
            SaveVerifiedFile(diff->toBytes(), state.diffSha256, ProgramPath + QStringLiteral(".dif"), 0,
                             UpdateParams.asString(QStringLiteral("DIFF")));
            DebugLog(QStringLiteral("Saved Diff"));
            ApplyPatch();
        } else if (const ParamItem *exe = list.find(QStringLiteral("EXE"))) {
            DebugLog(QStringLiteral("Found Param: EXE"));
            SaveVerifiedFile(exe->toBytes(), state.exeSha256, ProgramPath + QStringLiteral(".new"), 0,
                             UpdateParams.asString(QStringLiteral("EXE")));
            // As a rule there is no earlier ".new" whose permissions could be kept, so they come
            // from the program, which makes the new file executable as well.
            QFile::setPermissions(ProgramPath + QStringLiteral(".new"), QFile::permissions(ProgramPath));
            DebugLog(QStringLiteral("Saved .new"));
        } else {
            throw ZException(QStringLiteral("The server sent no program file."));
        }
        // The lock is given back before the restart, so the new process does not find it held by
        // this one. It also means the file swap in RestartUpdated runs after the progress display
        // is closed.
        FinishUpdate();
        RestartUpdated();
    } catch (const ZException &e) {
        UpdateFailed(e.message());
    }
}

void TdmMainBASE::ApplyPatch()
{
    // The patch tool makes program path + ".new" from the program and the difference file; the
    // result must be the very program the server offered.
    const QString tool = OpenAppIniFile()->value(QStringLiteral("Tools/Patch"), QStringLiteral("bspatch")).toString().trimmed();
    const QString diff = ProgramPath + QStringLiteral(".dif");
    const QString fresh = ProgramPath + QStringLiteral(".new");
    // An old result is removed first, so a file found after the run must have been made by that
    // run.
    QFile::remove(fresh);
    DebugLog(QStringLiteral("Running Patch Program: "), tool);
    // The arguments go in bspatch's order: old file, new file, patch. The call waits for the tool
    // without a time limit, because the result is examined right after it.
    const bool ran = ExecuteFile(tool, quoted(ProgramPath) + u' ' + quoted(fresh) + u' ' + quoted(diff), true, 7, ExecuteNoTimeout);
    // Removed whether the tool succeeded or not. RestartUpdated installs nothing while a
    // difference file exists, and UpdateExecutable reads a leftover one as a patch that was not
    // applied.
    QFile::remove(diff);
    // Both are tested, as a tool can report success and still leave no file.
    if (!ran || !QFileInfo::exists(fresh))
        throw ZException(QStringLiteral("The patch tool %1 made no program.").arg(tool));
    // The patch matched its own hash, but applied to a program other than the one it was made for
    // it gives something else. Comparing the result with the offered program's hash finds that.
    if (FileSha256Hex(fresh) != m_updateState->exeSha256) {
        QFile::remove(fresh);
        throw ZException(QStringLiteral("The patched program does not match the SHA-256 the server listed; it was not installed."));
    }
    QFile::setPermissions(fresh, QFile::permissions(ProgramPath));
}

// Swaps the new program in, starts it with this run's arguments and lets the present process end.
// Without a ".new" file it is a plain restart.
void TdmMainBASE::RestartUpdated()
{
    m_updateState->endsProgram = true;
    const QString args = argumentText();
    const QString fresh = ProgramPath + QStringLiteral(".new");
    // A remaining ".dif" means the patch step did not come to its end, so the ".new" beside it is
    // not taken.
    if (QFileInfo::exists(fresh) && !QFileInfo::exists(ProgramPath + QStringLiteral(".dif"))) {
        DebugLog(QStringLiteral("Try to copy the last version of EXE-file to the Server ..."));
        // The other workstations keep finding the old common file when the copy fails.
        QString error;
        // Done before the swap, because fresh no longer exists under its name afterwards. An empty
        // path means there is no common file to replace, and a failed copy is logged without
        // stopping the update.
        if (const QString common = CommonFileOnServer(); !common.isEmpty() && !ReplaceWithCopy(fresh, common, &error))
            DebugLog(QStringLiteral("The common file for upgrades was not replaced:"), error);
        const QString old = ProgramPath + QStringLiteral(".old");
        // QFile::rename does not overwrite, so the program kept from the last update must make way
        // first.
        QFile::remove(old);
        // On this platform a running program can be renamed, so the swap needs no helper
        // script; when it fails the old program stays where it was.
        if (!QFile::rename(ProgramPath, old)) {
            UpdateFailed(QStringLiteral("The program file %1 cannot be replaced.").arg(ProgramPath));
            return;
        }
        if (!QFile::rename(fresh, ProgramPath)) {
            // Gives the old program its name back, so that there is something to start under the
            // usual path. UpdateFailed then deletes the ".new" file.
            QFile::rename(old, ProgramPath);
            UpdateFailed(QStringLiteral("The program file %1 cannot be replaced.").arg(ProgramPath));
            return;
        }
    }
    DebugLog(QStringLiteral("Restarting with Command Line"), args);
    // Started without waiting for it. This process lives on for the two seconds of the timer
    // below.
    ExecuteFile(ProgramPath, args, false, 1, 0);
    tmrTerminate->setInterval(2000);
    tmrTerminate->start();
}

// ---- Shared and pool files ----------------------------------------------------------------

void TdmMainBASE::RequestSharedFiles()
{
    // Compares the offered file lists with the local ones and asks for the files that differ. The
    // new lists wait as ".new" files, and state.expected keeps the entry for each file asked for,
    // which the saving step needs for its hash and date.
    TUpdateState &state = *m_updateState;
    state = TUpdateState{};
    const QString folder = folderOf(ProgramPath);
    ParamList request = requestHead(ProgramPath, false);
    DebugLog(QStringLiteral("Try to get files list to download from the Server ..."));
    // The parameters come in pairs, a date and then the list whose item name is its path: four
    // items give the pairs 0, 1 and 2, 3. A single item left at the end is ignored.
    for (int i = 0; i + 1 < UpdateParams.count(); i += 2) {
        const qint64 dateTime = UpdateParams.at(i).toInteger(-1);
        const ParamItem &listItem = UpdateParams.at(i + 1);
        const QString relative = SafeRelativePath(listItem.name());
        // Just a "filelist.ini" inside a subfolder is accepted. The slash in the test matters: a
        // bare "filelist.ini" is refused, and so is a path that SafeRelativePath rejects.
        if (relative.isEmpty() || !relative.endsWith(QLatin1String("/filelist.ini"), Qt::CaseInsensitive)) {
            DebugLog(QStringLiteral("File list refused:"), listItem.name());
            continue;
        }
        const QString local = folder + relative;
        // An equal date means this list was installed in full before, so its files are not
        // compared again. This is why a list may replace the old one just after its files have
        // arrived.
        if (QFileInfo::exists(local) && FileList::load(local).dateTime == dateTime)
            continue;
        QDir().mkpath(QFileInfo(local).absolutePath());
        // The old list stays in force until the update is complete. An update that breaks off
        // leaves the old date in place, and the next offer is compared again.
        QFile fresh(local + QStringLiteral(".new"));
        if (!fresh.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            DebugLog(QStringLiteral("File list cannot be saved:"), fresh.fileName());
            continue;
        }
        fresh.write(listItem.toBytes());
        fresh.close();
        if (relative.startsWith(QLatin1String("SHARED"), Qt::CaseInsensitive))
            state.sharedOffered = true;
        else
            state.customOffered = true;
        state.offeredLists << local;
        const FileList list = FileList::parse(listItem.toBytes());
        // Files that the new list no longer names are renamed here, before any download begins.
        MarkDeletedFiles(QFileInfo(local).absolutePath(), folder, list);
        for (const FileListEntry &entry : list.files) {
            const QString path = SafeRelativePath(entry.name);
            if (path.isEmpty()) {
                DebugLog(QStringLiteral("File name refused:"), entry.name);
                continue;
            }
            QString trace;
            if (FileNeedsFetch(entry, folder + path, &trace)) {
                request.add(entry.name, QString());
                // Keyed by the path in upper case, so an answer that spells the name in another
                // case still finds its entry. The request itself keeps the name as the list has
                // it.
                state.expected.insert(path.toUpper(), entry);
            }
            DebugLog(trace);
        }
    }
    DebugLog(QStringLiteral("Files List to download has %1 files").arg(request.count()));
    // Just the program's name is in the request, so the local files already match. The new lists
    // can take effect at once, with no lock and no download.
    if (request.count() < 2) {
        EndUpdatePending();
        for (const QString &list : std::as_const(state.offeredLists))
            ReplaceByNewCopy(list);
        return;
    }
    // Looks at the whole request before taking a lock, so one busy file stops the update while
    // nothing is locked yet. The old lists stay, so a later offer starts the comparison again.
    for (int i = 1; i < request.count(); ++i) {
        const QString path = folder + SafeRelativePath(request.at(i).name());
        DebugLog(QStringLiteral("Checking Lock Status for file \"%1\" ...").arg(request.at(i).name()));
        if (IsFileLockedByOther(path)) {
            DebugLog(QStringLiteral("Error: File \"%1\" is locked...").arg(request.at(i).name()));
            showUpdateError(GetAppName(), request.at(i).name() + QStringLiteral(" is locked"));
            EndUpdatePending();
            return;
        }
    }
    DebugLog(QStringLiteral("Whole Folder is not locked. Try lock all files (create *.LCK files) ..."));
    for (int i = 1; i < request.count(); ++i) {
        const QString path = folder + SafeRelativePath(request.at(i).name());
        DebugLog(QStringLiteral("Set Lock Status for file \"%1\" ...").arg(request.at(i).name()));
        // Just the locks really obtained are noted, because FinishSharedFiles releases what stands
        // in this list.
        if (AcquireFileLock(path, false))
            state.lockedFiles << path;
    }
    // The program's lock comes on top of the locks on the single files.
    if (!BeginUpdate(QStringLiteral("Downloading shared files...")))
        return;
    QueryFtpInfo();
    if (!FtpAddress.trimmed().isEmpty()) {
        DebugLog(QStringLiteral("Try to download shared, custom files through FTP ..."));
        FetchSharedFilesByFtp(request);
        return;
    }
    // Shared files travel over the connection, checked against the list's hashes.
    DebugLog(QStringLiteral("Try to download shared, custom files through Asta ..."));
    GetClientSocket()->SendCodedParamList(Msg::RequestSharedFiles, request);
}

// Installs the files of an answer one by one. A file that fails is noted and the rest go on;
// FinishSharedFiles then decides from the failures whether the new lists are accepted. An answer
// that no pending shared-file offer explains is ignored.
void TdmMainBASE::SaveSharedFiles(const ParamList &list)
{
    if (!UpdatePending || UpdateMessageId != Msg::SharedFileOffer)
        return;
    UpdateProgressStatus(QStringLiteral("Saving files..."), QString());
    QStringList failures;
    for (const ParamItem &item : list) {
        try {
            InstallSharedFile(item.name(), item.toBytes());
        } catch (const ZException &e) {
            failures << e.message();
        }
    }
    FinishSharedFiles(failures);
}

namespace {

// The list entry of a file the update asked for; path receives its safe relative path. Throws
// for a file that was not asked for.
FileListEntry askedFor(const TUpdateState &state, const QString &relativePath, QString &path)
{
    // An unusable path comes back empty and is refused together with unknown names. Since an
    // installed file is taken out of expected, a second copy of it in the answer is refused too.
    path = SafeRelativePath(relativePath);
    const auto entry = state.expected.constFind(path.toUpper());
    if (path.isEmpty() || entry == state.expected.constEnd())
        throw ZException(relativePath + QStringLiteral(": not asked for"));
    return *entry;
}

// The failures and a line for every file asked for that did not arrive.
QStringList withUnreceived(const QStringList &failures, const TUpdateState &state)
{
    // Works from what is still in expected. A file that arrived but failed its check is still
    // there, so it gets its own message and a "not received" line as well.
    QStringList all = failures;
    for (auto it = state.expected.cbegin(); it != state.expected.cend(); ++it)
        all << it.value().name + QStringLiteral(": not received");
    return all;
}

} // namespace

void TdmMainBASE::InstallSharedFile(const QString &relativePath, const QByteArray &content)
{
    TUpdateState &state = *m_updateState;
    QString path;
    // A copy of the entry, so it stays valid when the map changes below.
    const FileListEntry entry = askedFor(state, relativePath, path);
    // The listed date goes onto the file, which lets the next comparison find equal dates. An
    // archive is unpacked into the folder of its target.
    SaveVerifiedFile(content, entry.sha256, folderOf(ProgramPath) + path, entry.dateTime, entry.name, ZipUnpack::AllIntoFolder);
    // Reached just when saving did not throw; otherwise the entry stays and counts as outstanding.
    state.expected.remove(path.toUpper());
}

// Despite its name, received holds the messages of the files that failed. Files still in expected
// are added to them, and the outcome decides whether the ".new" lists take effect or are deleted.
void TdmMainBASE::FinishSharedFiles(const QStringList &received)
{
    TUpdateState &state = *m_updateState;
    const QStringList failures = withUnreceived(received, state);
    // A list replaces the old one only when every file it asked for arrived intact; otherwise
    // the next start compares again.
    if (failures.isEmpty()) {
        for (const QString &listPath : std::as_const(state.offeredLists))
            ReplaceByNewCopy(listPath);
    } else {
        for (const QString &listPath : std::as_const(state.offeredLists))
            QFile::remove(listPath + QStringLiteral(".new"));
        DebugLog(QStringLiteral("Shared files not installed:"), failures.join(QStringLiteral("; ")));
    }
    // Released on success and on failure alike, and before the error box, so other instances are
    // not held up by it.
    for (const QString &path : std::as_const(state.lockedFiles))
        ReleaseFileLock(path);
    state.lockedFiles.clear();
    FinishUpdate();
    if (!failures.isEmpty())
        showUpdateError(GetAppName(), QStringLiteral("Some shared files were not updated:\n") + failures.join(u'\n'));
}

// ---- Tools --------------------------------------------------------------------------------

bool TdmMainBASE::RunTool(const QString &name, const QString &arg1, const QString &arg2, bool updateOnly,
                          bool checkAlways, bool wait, const std::function<bool(QString &folder)> &confirm)
{
    // Starts a helper tool, after fetching its files when they are due. With updateOnly it stops
    // after the files. It returns false when confirm declines or the program's lock cannot be had,
    // throws when the name is unusable or the server has no list, and otherwise gives the result
    // of the start.
    TUpdateState &state = *m_updateState;
    const QString plain = SafeRelativePath(name);
    // The name becomes a folder, a settings key and a program file, so it must be a single name
    // without a slash.
    if (plain.isEmpty() || plain.contains(u'/'))
        throw ZException(QStringLiteral("Cannot download Tool \"%1\" from the server...").arg(name));
    const auto ini = OpenAppIniFile();
    const QString key = QStringLiteral("Tools/") + plain;
    QString folder = QDir::fromNativeSeparators(ini->value(key).toString().trimmed());
    bool check = checkAlways;
    if (folder.isEmpty()) {
        folder = folderOf(ProgramPath) + plain + QLatin1Char('/');
        // confirm receives the folder by reference and may change it, which is why the closing
        // slash is tested again. When it declines, no setting has been written, so the question
        // comes again next time.
        if (confirm && !confirm(folder))
            return false;
        if (!folder.endsWith(u'/'))
            folder += u'/';
        ini->setValue(key, folder);
        ini->sync();
        // A folder chosen just now has not been compared with the server, so the check runs even
        // when checkAlways is false.
        check = true;
    }
    if (!folder.endsWith(u'/'))
        folder += u'/';
    if (check && !state.checkedTools.contains(plain.toUpper())) {
        // Noted before the server is asked, so a tool is checked once for as long as this state
        // lasts, even if the check fails.
        state.checkedTools << plain.toUpper();
        ParamList ask;
        ask.add(plain, plain);
        const ParamList answer = GetClientSocket()->SendGetCodedParamList(Msg::ToolFileList, ask);
        // A usable answer has the list's date at 0 and its content at 1.
        if (answer.count() < 2)
            throw ZException(QStringLiteral("Cannot download Tool \"%1\" from the server...").arg(plain));
        const QString localList = folder + QStringLiteral("filelist.ini");
        if (!QFileInfo::exists(localList) || FileList::load(localList).dateTime != answer.at(0).toInteger(-1)) {
            QDir().mkpath(folder);
            QFile fresh(localList + QStringLiteral(".new"));
            if (fresh.open(QIODevice::WriteOnly | QIODevice::Truncate))
                fresh.write(answer.at(1).toBytes());
            fresh.close();
            state.toolName = plain;
            state.toolFolder = folder;
            state.toolList = FileList::parse(answer.at(1).toBytes());
            // Entries left from another update would otherwise be reported as not received for
            // this tool.
            state.expected.clear();
            ParamList request;
            request.add(plain, plain);
            for (const FileListEntry &entry : std::as_const(state.toolList.files)) {
                const QString path = SafeRelativePath(entry.name);
                if (!path.isEmpty() && FileNeedsFetch(entry, folder + path, nullptr)) {
                    request.add(entry.name, QString());
                    state.expected.insert(path.toUpper(), entry);
                }
            }
            // Item 0 is the tool's name, so more than one item means that at least one file has to
            // be fetched.
            if (request.count() > 1) {
                // The program's lock keeps other instances from starting while the files
                // beside it are rewritten; another instance holding it ends this one.
                if (!BeginUpdate(QStringLiteral("Downloading tool files...")))
                    return false;
                // Cleared before the request goes out; FinishToolFiles sets it again. Clearing it
                // later could wipe out an answer that had already come.
                state.toolFilesDone = false;
                QueryFtpInfo();
                if (!FtpAddress.trimmed().isEmpty()) {
                    FetchToolFilesByFtp(request);
                } else {
                    GetClientSocket()->SendCodedParamList(Msg::RequestToolFiles, request);
                    // The answer reaches SaveToolFiles through the event loop, so events must keep
                    // running while this waits. The wait also ends after 120 seconds, when the
                    // program terminates or when the connection is lost.
                    const QDeadlineTimer deadline(kToolWaitMs);
                    while (!state.toolFilesDone && !Terminated() && GetClientSocket()->Active() && !deadline.hasExpired())
                        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
                    // No answer at all: every file asked for is reported as not received.
                    if (!state.toolFilesDone)
                        FinishToolFiles({});
                }
                // A file that did not arrive keeps its local copy (the error box has said so);
                // the tool runs with the files it has.
            } else {
                // The list is newer but its files match the local ones, so it is adopted without a
                // download.
                ReplaceByNewCopy(localList);
            }
        }
    }
    if (updateOnly)
        return true;
    // The program file bears the tool's own name inside its folder.
    const QString program = folder + plain;
    // The tool gets the application's name first and then the two arguments, each quoted; an empty
    // argument still arrives as an empty pair of quotes, so the positions hold.
    const QString params = quoted(GetAppName()) + u' ' + quoted(arg1) + u' ' + quoted(arg2);
    DebugLog(QStringLiteral("Call:  "), program);
    DebugLog(QStringLiteral("Params:"), params);
    return ExecuteFile(program, params, wait, 1, ExecuteNoTimeout);
}

void TdmMainBASE::SaveToolFiles(const ParamList &list)
{
    TUpdateState &state = *m_updateState;
    // FinishToolFiles clears toolName, so an answer that comes after the wait has run out, or one
    // for another tool, is dropped here.
    if (state.toolName.isEmpty() || list.asString(0).compare(state.toolName, Qt::CaseInsensitive) != 0)
        return;
    UpdateProgressStatus(QStringLiteral("Saving files..."), QString());
    DebugLog(QStringLiteral("Starting Get Tool files"));
    QStringList failures;
    // Item 0 names the tool; the files follow from 1. One that fails does not stop the others.
    for (int i = 1; i < list.count(); ++i) {
        try {
            InstallToolFile(list.at(i).name(), list.at(i).toBytes());
        } catch (const ZException &e) {
            failures << e.message();
        }
    }
    FinishToolFiles(failures);
}

void TdmMainBASE::InstallToolFile(const QString &relativePath, const QByteArray &content)
{
    TUpdateState &state = *m_updateState;
    QString path;
    const FileListEntry entry = askedFor(state, relativePath, path);
    const QString target = state.toolFolder + path;
    // Read before saving, while the old file is still in place. A file that is new here has no
    // permissions to look at, so just its name can make it executable below.
    const QFileDevice::Permissions permissions = QFileInfo::exists(target) ? QFile::permissions(target)
                                                                           : QFileDevice::Permissions();
    // The old file stays in place until the new one is whole and checked; it is kept as its
    // backup.
    SaveVerifiedFile(content, entry.sha256, target, entry.dateTime, entry.name, ZipUnpack::AllIntoFolder,
                     ReplacedFile::KeptAsBackup);
    // The tool's program itself must stay runnable.
    if (QFileInfo(target).fileName() == state.toolName || (permissions & QFileDevice::ExeOwner))
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    state.expected.remove(path.toUpper());
}

// As in FinishSharedFiles, received holds failure messages. The list is adopted when there are
// none; otherwise the old one stays, and a later check asks for the missing files again.
void TdmMainBASE::FinishToolFiles(const QStringList &received)
{
    TUpdateState &state = *m_updateState;
    const QStringList failures = withUnreceived(received, state);
    const QString localList = state.toolFolder + QStringLiteral("filelist.ini");
    if (failures.isEmpty())
        ReplaceByNewCopy(localList);
    else
        QFile::remove(localList + QStringLiteral(".new"));
    CloseUpdateProgress();
    releaseProgramLock(state, ProgramPath);
    Q_EMIT repaintRequested();
    // Ends the wait in RunTool. It is set after the list and the lock are settled, so the tool
    // starts on the finished state.
    state.toolFilesDone = true;
    state.toolName.clear();
    if (!failures.isEmpty())
        showUpdateError(GetClientSocket()->AppName.isEmpty() ? GetAppName() : GetClientSocket()->AppName,
                        QStringLiteral("Error upgrading Tool! ") + failures.join(u'\n'));
}
