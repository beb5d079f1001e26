/*
 * Lists, fetches, adds, deletes and copies files kept on the server, by sending numbered requests
 * with named parameters and reading the answers. Each operation builds its parameters and passes
 * them to one private helper, which calls the request function given at construction and turns a
 * ZException into an empty result. An operation therefore reports failure as false, whether the
 * call failed or the server refused. Confirmed additions and deletions are then passed to the
 * optional log function. Fetched content is written to disk so that a partial file does not appear
 * under the target name.
 */
#include "frame/datamodule/filestore.h"

#include "common/messages.h"
#include "frame/ucl/ucl.h"
#include "common/zexception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

namespace {

// Used as both source and target folder in CopyCarFiles.
const QString kCarPhotos = QStringLiteral("Zelto.CarPhotos");

// The parameters shared by the list, fetch and delete requests; the callers append their own after
// these.
ParamList ownerRequest(qint64 ownerId, const QString &objectType)
{
    ParamList request;
    request.add(QStringLiteral("CARID"), ownerId);
    request.add(QStringLiteral("ObjectType"), objectType);
    return request;
}

} // namespace

// The request function must be callable, since send uses it without a test. The log function may
// be empty and is tested before each use.
TFileStore::TFileStore(TRequest request, TLogAction log)
    : m_request(std::move(request))
    , m_log(std::move(log))
{
}

// Owner id and file name are joined without a separator between fixed marks: owner 42 and "a.jpg"
// are hashed as "~^42a.jpg=+". List requests pass the id alone.
int TFileStore::Hash(qint64 ownerId, const QString &fileName)
{
    return StringHash(QStringLiteral("~^") + QString::number(ownerId) + fileName + QStringLiteral("=+"));
}

// Only ZException is caught; other exception types go through to the caller. The last argument is
// just the word that names the operation in the trace.
std::optional<ParamList> TFileStore::send(int number, const ParamList &params, const char *what)
{
    try {
        return m_request(number, params);
    } catch (const ZException &e) {
        DebugLog(QStringLiteral("File store: %1 failed:").arg(QLatin1String(what)), e.message());
        return std::nullopt;
    }
}

// The caller's list is replaced only after a positive answer, so on failure it keeps its old
// entries.
bool TFileStore::ListStoredFiles(qint64 ownerId, QList<TStoredFile> &files, const QString &objectType)
{
    ParamList request = ownerRequest(ownerId, objectType);
    request.add(QStringLiteral("Hash"), Hash(ownerId));
    const std::optional<ParamList> answer = send(Msg::ListStoredFiles, request, "list");
    if (!answer || !answer->asBoolean("Result"))
        return false;
    files.clear();
    // The loop starts at 1 because the first item of the answer is taken to be the result flag.
    // Each further item is one file, with its name as the item's name and a number as its value.
    // An answer with the flag alone gives an empty list and true.
    for (int i = 1; i < answer->count(); ++i)
        files.append({answer->at(i).name(), answer->at(i).toInteger()});
    return true;
}

// Names and paths are paired by position, and the first failure stops the run. With three names
// and two paths the first two files are fetched, then the result is false. Files already written
// stay on disk; surplus paths are ignored, and an empty name list succeeds.
bool TFileStore::GetStoredFiles(qint64 ownerId, const QStringList &names, const QStringList &paths,
                                const QString &objectType)
{
    WaitCursor wait;
    for (int i = 0; i < names.size(); ++i) {
        if (i >= paths.size() || !GetStoredFile(ownerId, names.at(i), paths.at(i), objectType))
            return false;
    }
    return true;
}

bool TFileStore::GetStoredFile(qint64 ownerId, const QString &fileName, const QString &localPath, const QString &objectType)
{
    WaitCursor wait;
    ParamList request = ownerRequest(ownerId, objectType);
    request.add(QStringLiteral("FileName"), fileName);
    request.add(QStringLiteral("Hash"), Hash(ownerId, fileName));
    const std::optional<ParamList> answer = send(Msg::GetStoredFiles, request, "fetch");
    if (!answer || !answer->contains("Result") || !answer->asBoolean("Result"))
        return false;
    QDir().mkpath(QFileInfo(localPath).path());
    // A file that cannot be written whole leaves none behind.
    QSaveFile file(localPath);
    // Empty content passes the size comparison as 0 against 0, so an empty stored file becomes an
    // empty local one.
    const QByteArray content = answer->asBytes("FileStream");
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        DebugLog(QStringLiteral("File store: cannot write %1:").arg(localPath), file.errorString());
        return false;
    }
    return true;
}

// The file is read into memory whole and sent under its bare name, without the local folder. The
// log entry is written only after the server has confirmed.
bool TFileStore::AddStoredFile(qint64 ownerId, const QString &localPath, const QString &objectType)
{
    WaitCursor wait;
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly)) {
        DebugLog(QStringLiteral("File store: cannot read %1:").arg(localPath), file.errorString());
        return false;
    }
    const QFileInfo info(localPath);
    ParamList request;
    request.add(QStringLiteral("FileStream"), file.readAll());
    request.add(QStringLiteral("CARID"), ownerId);
    request.add(QStringLiteral("FileName"), info.fileName());
    request.add(QStringLiteral("ObjectType"), objectType);
    const std::optional<ParamList> answer = send(Msg::AddStoredFile, request, "add");
    if (!answer || !answer->asBoolean("Result"))
        return false;
    if (m_log)
        m_log(QStringLiteral("ADD"), ownerId, QString(), info.fileName(), info.size(), objectType, QString());
    return true;
}

// Sends the documents one at a time and stops at the first that cannot be read or is refused.
// Earlier ones are not taken back: if the second of three fails, the first stays stored and
// logged, the third is not sent and the result is false. An empty path list gives true.
bool TFileStore::AddStoredDocuments(const QString &fileType, qint64 ownerId, const QStringList &paths,
                                    const QString &objectType)
{
    WaitCursor wait;
    QList<TScanned_Image> stored;
    bool all = true;
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            DebugLog(QStringLiteral("File store: cannot read %1:").arg(path), file.errorString());
            all = false;
            break;
        }
        const QFileInfo info(path);
        ParamList request;
        request.add(QStringLiteral("FileStream"), file.readAll());
        request.add(QStringLiteral("ObjectType"), objectType);
        request.add(QStringLiteral("CARID"), ownerId);
        request.add(QStringLiteral("FileType"), fileType);
        // The extension is the part after the last dot, so "scan.tar.gz" sends ".gz". A name
        // without one sends an empty string rather than a lone dot.
        request.add(QStringLiteral("Extension"), info.suffix().isEmpty() ? QString() : u'.' + info.suffix());
        const std::optional<ParamList> answer = send(Msg::AddStoredDocuments, request, "add document");
        if (!answer || !answer->asBoolean("Result")) {
            all = false;
            break;
        }
        // Reached only after the server's confirmation, so the list holds just what was really
        // stored.
        stored.append({fileType, info.size(), info.fileName()});
    }
    // What was stored is logged even when a later file failed.
    for (const TScanned_Image &image : std::as_const(stored)) {
        if (m_log)
            m_log(QStringLiteral("ADD"), ownerId, image.FileType, image.FileName, image.FileSize, objectType, QString());
    }
    return all;
}

bool TFileStore::DeleteStoredFile(qint64 ownerId, const QString &fileName, const QString &objectType)
{
    ParamList request = ownerRequest(ownerId, objectType);
    request.add(QStringLiteral("FileName"), fileName);
    request.add(QStringLiteral("Hash"), Hash(ownerId, fileName));
    const std::optional<ParamList> answer = send(Msg::DeleteStoredFile, request, "delete");
    if (!answer || !answer->asBoolean("Result"))
        return false;
    // The size is logged as 0, since a deletion does not learn how large the file was.
    if (m_log)
        m_log(QStringLiteral("DELETE"), ownerId, QString(), fileName, 0, objectType, QString());
    return true;
}

// The id lists and the mask go to the server as the caller wrote them. Copies are not reported to
// the log function, unlike additions and deletions.
bool TFileStore::CopyCarFiles(const QString &fromIds, const QString &toIds, const QString &mask)
{
    ParamList request;
    request.add(QStringLiteral("sFromIds"), fromIds);
    request.add(QStringLiteral("sToIds"), toIds);
    request.add(QStringLiteral("sFromDir"), kCarPhotos);
    request.add(QStringLiteral("sToDir"), kCarPhotos);
    request.add(QStringLiteral("sMask"), mask);
    const std::optional<ParamList> answer = send(Msg::CopyStoredFiles, request, "copy");
    // The server refuses what it does not copy; that is no copy either.
    return answer && answer->asBoolean("Result", true);
}

// Takes the owner id as text and saves the file under its own name in the given folder. Bad
// arguments return false before any request is sent.
bool TFileStore::FetchStoredFile(const QString &objectType, const QString &objectId, const QString &fileName,
                                 const QString &folder)
{
    bool isNumber = false;
    // Surrounding blanks are accepted, so " 42 " is owner 42, while "12a" or an empty id is
    // refused.
    const qint64 ownerId = objectId.trimmed().toLongLong(&isNumber);
    const QString plain = fileName.trimmed();
    // The name must be a bare file name, so that the result lands directly in the folder:
    // "photo.jpg" passes, "a/b.jpg" and ".." do not. The backslash is tested separately because Qt
    // treats it as a separator only on Windows, and the dot names because fileName returns them
    // unchanged.
    if (!isNumber || plain.isEmpty() || plain != QFileInfo(plain).fileName() || plain.contains(QLatin1Char('\\')) || plain == QLatin1String("..") || plain == QLatin1String("."))
        return false;
    const QString path = QDir(folder).filePath(plain);
    return GetStoredFile(ownerId, plain, path, objectType) && QFileInfo::exists(path);
}
