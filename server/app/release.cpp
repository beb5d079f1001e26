/*
 * Serves program updates, shared files, pool files and tools from a release folder on disk. At
 * login, offersFor proposes either a newer program or the file lists. The handlers below then
 * answer the client's follow-up requests, most of them by sending a coded frame and returning an
 * empty list. Paths are resolved by fileInside, and files asked for by name must also stand in a
 * filelist.ini. The code keeps nothing between requests: release.ini and the lists are read anew
 * for each one.
 */
#include "app/release.h"

#include "app/session.h"
#include "common/messages.h"
#include "common/releasefiles.h"
#include "common/zexception.h"
#include "core/serverlog.h"
#include "core/serversettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>

#include <functional>

namespace {

// What one coded list may carry: the frame limit less room for names and wrapping.
constexpr qint64 kMaxStreamBytes = 60 * 1024 * 1024;

// The program entry of release.ini. The three diff fields are filled together or not at all, so an
// empty diffFile means there is no usable difference file for the client's version. Both sizes are
// measured on disk, not taken from the ini.
struct ReleaseProgram
{
    QString version;
    QString file;
    qint64 size = 0;
    QString sha256;
    QString diffFile;
    qint64 diffSize = 0;
    QString diffSha256;
};

// The file at a relative path of the folder, or empty when it is not a file inside it (a
// link that leads out counts as outside).
QString fileInside(const QString &folder, const QString &relative)
{
    // An empty result means the name is refused; callers treat it like a missing file.
    const QString path = SafeRelativePath(relative);
    if (path.isEmpty())
        return {};
    // Both paths are made canonical, so links are resolved before they are compared, and a path
    // that does not exist comes out empty. The slash added to the base matters: without it,
    // /srv/release2/x would pass as lying inside /srv/release.
    const QString base = QFileInfo(folder).canonicalFilePath();
    const QFileInfo info(QDir(folder).filePath(path));
    const QString canonical = info.canonicalFilePath();
    if (base.isEmpty() || canonical.isEmpty() || !info.isFile() || !canonical.startsWith(base + QLatin1Char('/')))
        return {};
    return canonical;
}

// Loads a whole file into memory. The size is tested before opening, so an oversized file is
// refused without being read. An empty path, as fileInside returns for a refused file, fails to
// open and ends in the "cannot be read" exception.
QByteArray readStream(const QString &path)
{
    QFile file(path);
    if (file.size() > kMaxStreamBytes)
        throw ZException(QStringLiteral("%1 is too large to send").arg(QFileInfo(path).fileName()));
    if (!file.open(QIODevice::ReadOnly))
        throw ZException(QStringLiteral("%1 cannot be read").arg(QFileInfo(path).fileName()));
    return file.readAll();
}

// Returns nothing when release.ini is missing or its program entry is unusable, so callers see "no
// release" and not an error. With an empty clientVersion the difference file is not looked up.
std::optional<ReleaseProgram> readProgram(const QString &folder, const QString &clientVersion)
{
    const QString iniPath = QDir(folder).filePath(QStringLiteral("release.ini"));
    if (!QFileInfo(iniPath).isFile())
        return std::nullopt;
    QSettings ini(iniPath, QSettings::IniFormat);
    ReleaseProgram program;
    program.version = ini.value(QStringLiteral("Program/Version")).toString().trimmed();
    program.file = ini.value(QStringLiteral("Program/File")).toString().trimmed();
    program.sha256 = ini.value(QStringLiteral("Program/SHA256")).toString().trimmed().toLower();
    // The program must be an existing file directly in the release folder. The separator tests
    // below refuse a subfolder even where fileInside would accept it.
    const QString programPath = fileInside(folder, program.file);
    if (program.version.isEmpty() || program.sha256.isEmpty() || programPath.isEmpty()
        || program.file.contains(QLatin1Char('/')) || program.file.contains(QLatin1Char('\\')))
        return std::nullopt;
    program.size = QFileInfo(programPath).size();
    if (!clientVersion.isEmpty()) {
        // The client's version is the key, so a client at 5.93.9 gets the entry Diffs/5.93.9. If
        // the entry, its file or its hash is missing, the diff fields stay empty and the client
        // gets the whole program instead.
        const QString diff = ini.value(QStringLiteral("Diffs/") + clientVersion).toString().trimmed();
        const QString diffPath = diff.contains(QLatin1Char('/')) ? QString() : fileInside(folder, diff);
        const QString diffSha = ini.value(QStringLiteral("DiffSHA256/") + clientVersion).toString().trimmed().toLower();
        if (!diffPath.isEmpty() && !diffSha.isEmpty()) {
            program.diffFile = diff;
            program.diffSize = QFileInfo(diffPath).size();
            program.diffSha256 = diffSha;
        }
    }
    return program;
}

// The relative path of a list of shared or pool files as it travels.
QString sharedListName() { return QStringLiteral("Shared\\filelist.ini"); }
// For the pool ABC this gives Custom\ABC\filelist.ini. The result is not empty even for an empty
// domain; listFor is what turns that case away.
QString customListName(const QString &domain) { return QStringLiteral("Custom\\%1\\filelist.ini").arg(domain); }

// The list (read from the release) that may hand out the file at a relative path: the shared
// list for "Shared/...", the session's own pool list for "Custom/<POOL>/...", none otherwise.
QString listFor(const QString &relative, const QString &domain)
{
    // Expects a path with forward slashes, as the callers get it from SafeRelativePath. Letter
    // case is ignored, so "shared/x" belongs to the shared list too.
    if (relative.startsWith(QLatin1String("Shared/"), Qt::CaseInsensitive))
        return sharedListName();
    const QString custom = QStringLiteral("Custom/%1/").arg(domain);
    // The domain must be one plain folder name that SafeRelativePath leaves unchanged, otherwise
    // it could point into a deeper or different folder. With the domain ABC, "custom/abc/logo.png"
    // finds the pool's list, while "Custom/XYZ/logo.png" finds none.
    if (!domain.isEmpty() && SafeRelativePath(domain) == domain && !domain.contains(QLatin1Char('/'))
        && relative.startsWith(custom, Qt::CaseInsensitive))
        return customListName(domain);
    return {};
}

// A tool's folder in the release, or empty for a name that is not a plain folder name.
QString toolFolder(const QString &releaseFolder, const QString &name)
{
    // The name can choose only a folder directly below Tools. Whether that folder exists is not
    // tested here; fileInside finds out when it looks for a file in it.
    const QString plain = SafeRelativePath(name);
    if (plain.isEmpty() || plain.contains(QLatin1Char('/')))
        return {};
    return QDir(releaseFolder).filePath(QStringLiteral("Tools/") + plain);
}

// Sends the list as a frame of its own while the handler is still running. That is why handlers
// using it return an empty ParamList: their content has already gone out.
void sendCodedList(Session &session, qint32 number, const ParamList &list)
{
    session.sendFrame(FrameKind::CodedParamList, 0, CodedParams{number, list}.encode());
}

// Adds the streams of the requested files (items after the first, named by their relative
// path) that the list names and the folder holds; anything else is left out and logged.
void addListedFiles(Session &session, const QString &folder, const ParamList &params,
                    const std::function<const FileList *(const QString &relative)> &listOf, ParamList &answer)
{
    // The limit holds for the sum of the files, not just for each one. With 40 MB taken, a further
    // 30 MB file brings the total to 70 MB and throws before it is read. The callers send only
    // after this function returns, so no partial answer leaves.
    qint64 total = 0;
    for (int i = 1; i < params.count(); ++i) {
        const QString name = params.at(i).name();
        const QString relative = SafeRelativePath(name);
        const FileList *list = relative.isEmpty() ? nullptr : listOf(relative);
        // A file needs both an entry in its list and a place inside the folder. One that merely
        // lies in the folder without being listed is refused.
        const QString path = list && list->find(relative) ? fileInside(folder, relative) : QString();
        if (path.isEmpty()) {
            ServerLog::warning(QStringLiteral("%1: release file refused: %2").arg(session.describe(), ServerLog::clean(name, 120)));
            continue;
        }
        total += QFileInfo(path).size();
        if (total > kMaxStreamBytes)
            throw ZException(QStringLiteral("the requested files are too large to send at once"));
        // The stream goes back under the name exactly as the client wrote it, not under the
        // cleaned path.
        answer.add(name, readStream(path));
    }
}

} // namespace

namespace Release {

QString folder(const ServerSettings &settings)
{
    if (!settings.releaseFolder.isEmpty())
        return settings.releaseFolder;
    return QDir(settings.varDir).filePath(QStringLiteral("release"));
}

// Compares part by part and stops at the first difference. A missing part counts as 0, so "5.93"
// equals "5.93.0". If either part is not a number, the two are compared as text and the result is
// clamped to -1, 0 or 1. An empty version is therefore older than "5.93".
int compareVersions(const QString &a, const QString &b)
{
    const QStringList left = a.trimmed().split(QLatin1Char('.'));
    const QStringList right = b.trimmed().split(QLatin1Char('.'));
    for (qsizetype i = 0; i < qMax(left.size(), right.size()); ++i) {
        const QString l = left.value(i, QStringLiteral("0"));
        const QString r = right.value(i, QStringLiteral("0"));
        bool lok = false;
        bool rok = false;
        const qint64 ln = l.toLongLong(&lok);
        const qint64 rn = r.toLongLong(&rok);
        const int order = (lok && rok) ? (ln < rn ? -1 : ln > rn ? 1 : 0) : qBound(-1, l.compare(r), 1);
        if (order != 0)
            return order;
    }
    return 0;
}

// Adds the DateTime and the stream of each list the pool may have.
static void addListOffers(const QString &base, const QString &domain, ParamList &lists);

// A pending program update hides the shared files: the lists are looked at only when the client is
// not older than the release, or when no usable program entry exists.
QList<CodedParams> offersFor(const ServerSettings &settings, const QString &appVersion, const QString &domain)
{
    const QString base = folder(settings);
    if (const std::optional<ReleaseProgram> program = readProgram(base, appVersion);
        program && compareVersions(appVersion, program->version) < 0) {
        ParamList offer;
        if (!settings.releaseDownloadUrl.isEmpty())
            offer.add(QStringLiteral("DownloadURL"), settings.releaseDownloadUrl);
        offer.add(QStringLiteral("EXE"), program->file);
        offer.add(QStringLiteral("EXESIZE"), program->size);
        offer.add(QStringLiteral("EXESHA256"), program->sha256);
        // Offered besides the whole program, not in its place; the client chooses in its request
        // to sendUpdateFiles.
        if (!program->diffFile.isEmpty()) {
            offer.add(QStringLiteral("DIFF"), program->diffFile);
            offer.add(QStringLiteral("DIFFSIZE"), program->diffSize);
            offer.add(QStringLiteral("DIFFSHA256"), program->diffSha256);
        }
        return {CodedParams{Msg::UpdateOffer, offer}};
    }
    ParamList lists;
    try {
        addListOffers(base, domain, lists);
    } catch (const ZException &e) {
        // A release that cannot be read must not keep anyone from logging in.
        ServerLog::warning(QStringLiteral("release folder: ") + e.message());
        return {};
    }
    if (lists.isEmpty())
        return {};
    return {CodedParams{Msg::SharedFileOffer, lists}};
}

// Each list's date is added just before its text. With both lists present the order is DateTime,
// shared list, DateTime, pool list, so a date belongs to the stream that follows it. A list that
// is absent is skipped, but one that is too large or unreadable throws, and offersFor then drops
// the whole offer.
static void addListOffers(const QString &base, const QString &domain, ParamList &lists)
{
    for (const QString &name : {sharedListName(), customListName(domain)}) {
        if (name.isEmpty() || listFor(SafeRelativePath(name), domain).isEmpty())
            continue;
        const QString path = fileInside(base, name);
        if (path.isEmpty())
            continue;
        const QByteArray text = readStream(path);
        lists.add(QStringLiteral("DateTime"), FileList::parse(text).dateTime);
        lists.add(name, text);
    }
}

// Reads release.ini again rather than relying on the earlier offer. The difference file goes out
// only if the client asks for DIFF and one exists for its version; otherwise the whole program is
// sent.
std::optional<ParamList> sendUpdateFiles(Session &session, qint32, quint32, const ParamList &params)
{
    const QString base = folder(session.settings());
    // The second item is named by the client's version and holds it.
    const std::optional<ReleaseProgram> program = readProgram(base, params.asString(1));
    if (!program)
        throw ZException(QStringLiteral("no program update on this server"));
    ParamList files;
    if (params.contains(QStringLiteral("DIFF")) && !program->diffFile.isEmpty())
        files.add(QStringLiteral("DIFF"), readStream(fileInside(base, program->diffFile)));
    else
        files.add(QStringLiteral("EXE"), readStream(fileInside(base, program->file)));
    ServerLog::info(QStringLiteral("%1: update %2 sent (version %3)").arg(session.describe(), files.at(0).name(), program->version));
    sendCodedList(session, Msg::UpdateFiles, files);
    return ParamList();
}

std::optional<ParamList> sendSharedFiles(Session &session, qint32, quint32, const ParamList &params)
{
    const QString base = folder(session.settings());
    const QString domain = session.identity().domain;
    // Keeps each list for the length of this request, so that many files from one list cause a
    // single load.
    QHash<QString, FileList> lists;
    ParamList files;
    addListedFiles(session, base, params,
                   [&](const QString &relative) -> const FileList * {
                       const QString listName = listFor(relative, domain);
                       if (listName.isEmpty())
                           return nullptr;
                       if (!lists.contains(listName))
                           lists.insert(listName, FileList::load(fileInside(base, listName)));
                       // A later insert may move the hash's entries, so this pointer holds only
                       // until the next lookup. addListedFiles uses it at once and does not keep
                       // it.
                       return &lists[listName];
                   },
                   files);
    sendCodedList(session, Msg::SharedFiles, files);
    return ParamList();
}

// Unlike its neighbours, this handler returns its content as the direct answer and sends no coded
// frame.
std::optional<ParamList> toolFileList(Session &session, qint32, quint32, const ParamList &params)
{
    const QString tool = toolFolder(folder(session.settings()), params.asString(0));
    const QString path = tool.isEmpty() ? QString() : fileInside(tool, QStringLiteral("filelist.ini"));
    // One item or none: the client says it cannot download the tool.
    if (path.isEmpty())
        return ParamList();
    const QByteArray text = readStream(path);
    ParamList answer;
    answer.add(QStringLiteral("DateTime"), FileList::parse(text).dateTime);
    answer.add(QStringLiteral("filelist.ini"), text);
    return answer;
}

// The first item names the tool and the rest name files, which is where addListedFiles starts. An
// unusable tool name throws here, whereas toolFileList answers it with an empty list.
std::optional<ParamList> sendToolFiles(Session &session, qint32, quint32, const ParamList &params)
{
    const QString name = params.asString(0);
    const QString tool = toolFolder(folder(session.settings()), name);
    if (tool.isEmpty())
        throw ZException(QStringLiteral("no such tool"));
    const FileList list = FileList::load(fileInside(tool, QStringLiteral("filelist.ini")));
    ParamList files;
    files.add(QStringLiteral("Tool"), name);
    // Paths are relative to the tool's own folder, so one list covers every requested file and the
    // path plays no part in choosing it.
    addListedFiles(session, tool, params, [&list](const QString &) { return &list; }, files);
    sendCodedList(session, Msg::ToolFiles, files);
    return ParamList();
}

} // namespace Release
