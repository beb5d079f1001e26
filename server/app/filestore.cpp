/*
 * Keeps files in one folder per object type and owner, and serves the requests to add, delete,
 * fetch, list and copy them. Each request runs its work inside answer, where a Refusal thrown by a
 * helper becomes a log line and Result = false. The owner and fileName helpers turn request
 * parameters into a checked folder and name, and storedFile adds the checksum and link tests for a
 * file that is named exactly. Adds, documents and copies all reach the disk through writeFile,
 * which books the quota, writes and then updates the index. Ownership, quota and index statements
 * run on the server's own connections, apart from the session's transaction.
 */
#include "app/filestore.h"

#include "app/clientfiles.h"
#include "app/session.h"
#include "core/pgconnection.h"
#include "core/pgtypes.h"
#include "core/serverlog.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSaveFile>

namespace FileStore {

namespace {

const QString kResult = QStringLiteral("Result");

// Why a request is refused; the client only hears Result = false.
struct Refusal
{
    QString reason;
};

// An owner's folder, checked and authorised.
struct Owner
{
    // The spelling from objectTypes, not the one the client sent.
    QString type;
    qint64 id = 0;
    // Built from the checked type and number, so no raw request text is part of it.
    QString folder;
};

QString storeRoot(const ServerSettings &settings)
{
    // A configured folder wins; otherwise the store lies under the server's variable data.
    if (!settings.fileStoreFolder.isEmpty())
        return settings.fileStoreFolder;
    return QDir(settings.varDir).filePath(QStringLiteral("filestore"));
}

// Asked on the server's own connection: whatever the session's open transaction changed (and
// may roll back) plays no part.
bool ownerInPool(Session &session, const QString &type, qint64 id)
{
    BoundParams bound;
    bound.add(PgType::Int4, QByteArray::number(session.identity().poolId));
    bound.add(PgType::Text, type.toUtf8());
    bound.add(PgType::Int8, QByteArray::number(id));
    return session.workConnections().use([&](PgConnection &auth) {
        const PgResultPtr result =
            auth.exec(QStringLiteral("SELECT quendrix.file_store_owner_of_pool($1, $2, $3)"), bound);
        // Exactly one row holding "t" is a yes. No row, false or null, which reads as an empty
        // string, all count as no.
        return PQntuples(result.get()) == 1 && QByteArrayView(PQgetvalue(result.get(), 0, 0)) == "t";
    });
}

// A file of what the pools of a domain share is replaced or removed only by the pool that
// stored it (whose index row names it); the others read it.
void refuseOtherPoolsFile(Session &session, const Owner &target, const QString &name)
{
    // Meant for a file that exists already: writeFile calls it before replacing one, deleteFile
    // before removing one.
    BoundParams bound;
    bound.add(PgType::Int4, QByteArray::number(session.identity().poolId));
    bound.add(PgType::Text, target.type.toUtf8());
    bound.add(PgType::Int8, QByteArray::number(target.id));
    bound.add(PgType::Text, name.toUtf8());
    const bool ours = session.workConnections().use([&](PgConnection &auth) {
        const PgResultPtr result =
            auth.exec(QStringLiteral("SELECT quendrix.file_store_file_of_pool($1, $2, $3, $4)"), bound);
        return PQntuples(result.get()) == 1 && QByteArrayView(PQgetvalue(result.get(), 0, 0)) == "t";
    });
    // Thrown after use has returned, so the shared connection is already given back.
    if (!ours)
        throw Refusal{QStringLiteral("%1/%2 of %3 %4 was stored by another pool")
                          .arg(target.folder, name, target.type)
                          .arg(target.id)};
}

// The order of the values is that of $1 to $3 in the statement that forget runs.
BoundParams fileKey(const Owner &target, const QString &name)
{
    BoundParams bound;
    bound.add(PgType::Text, target.type.toUtf8());
    bound.add(PgType::Int8, QByteArray::number(target.id));
    bound.add(PgType::Text, name.toUtf8());
    return bound;
}

// Books size bytes for the file in the session pool's quota (0: only records it); false when
// the pool's stored files would pass the quota.
bool book(Session &session, const Owner &target, const QString &name, qint64 size, qint64 quota)
{
    // The six values must stay in the order of $1 to $6; four of them are numbers, so a swap would
    // be easy to miss.
    BoundParams bound;
    bound.add(PgType::Int4, QByteArray::number(session.identity().poolId));
    bound.add(PgType::Text, target.type.toUtf8());
    bound.add(PgType::Int8, QByteArray::number(target.id));
    bound.add(PgType::Text, name.toUtf8());
    bound.add(PgType::Int8, QByteArray::number(size));
    bound.add(PgType::Int8, QByteArray::number(quota));
    return session.workConnections().use([&](PgConnection &auth) {
        const PgResultPtr result =
            auth.exec(QStringLiteral("SELECT quendrix.file_store_book($1, $2, $3, $4, $5, $6)"), bound);
        return PQntuples(result.get()) == 1 && QByteArrayView(PQgetvalue(result.get(), 0, 0)) == "t";
    });
}

// Called once the file is gone from the disk: after a delete, or after a failed write that left
// nothing there.
void forget(Session &session, const Owner &target, const QString &name)
{
    session.workConnections().use([&](PgConnection &auth) {
        auth.exec(QStringLiteral("SELECT quendrix.file_store_forget($1, $2, $3)"), fileKey(target, name));
    });
}

Owner owner(Session &session, const QString &typeText, qint64 id)
{
    // The type is matched against the known list first, so the database query and the folder path
    // see one of our own spellings.
    const std::optional<QString> type = objectType(typeText);
    if (!type)
        throw Refusal{QStringLiteral("\"%1\" is no object type").arg(ServerLog::clean(typeText, 40))};
    if (!ownerInPool(session, *type, id))
        throw Refusal{QStringLiteral("%1 %2 is not of the session's pool").arg(*type).arg(id)};
    return {*type, id, ownerFolder(session.settings(), *type, id)};
}

Owner owner(Session &session, const ParamList &params)
{
    // The owner's number comes under CARID whatever the object type is, so a company or a tow call
    // is named by it as well.
    const std::optional<qint64> id = ownerId(params.find("CARID"));
    if (!id)
        throw Refusal{QStringLiteral("CARID is no owner id")};
    return owner(session, params.asString("ObjectType"), *id);
}

QString fileName(const ParamList &params)
{
    const QString text = params.asString("FileName");
    // A name that does not fit is refused, not repaired, so the client cannot end up with a file
    // under a name it did not send.
    const std::optional<QString> name = storedName(text);
    if (!name)
        throw Refusal{QStringLiteral("\"%1\" is no plain file name").arg(ServerLog::clean(text, 80))};
    return *name;
}

void checkHash(const ParamList &params, qint64 id, const QString &name = QString())
{
    const ParamItem *hash = params.find("Hash");
    // A missing checksum is refused like a wrong one. The fallback of -1 can match nothing, as
    // checksum gives 0 to 10000000.
    if (!hash || hash->toInteger(-1) != checksum(id, name))
        throw Refusal{QStringLiteral("the checksum does not match")};
}

// A link in the store could lead a read or a write outside it.
void refuseLinks(const QString &path)
{
    // Looks at the file and at the folder that holds it. A path that does not exist yet is no
    // link, so a new file passes.
    if (QFileInfo(path).isSymLink() || QFileInfo(QFileInfo(path).path()).isSymLink())
        throw Refusal{QStringLiteral("%1 or its folder is a link").arg(path)};
}

// The one stored file a request names with its checksum.
struct StoredFile
{
    Owner owner;
    QString name;
    QString path;
};

StoredFile storedFile(Session &session, const ParamList &params)
{
    // Values in braces are evaluated from left to right, so the owner is authorised before the
    // file name is looked at.
    StoredFile file{owner(session, params), fileName(params), {}};
    // Needs the number and name from the step above, since the checksum covers both.
    checkHash(params, file.owner.id, file.name);
    file.path = QDir(file.owner.folder).filePath(file.name);
    refuseLinks(file.path);
    return file;
}

qint64 maxFileBytes(const Session &session)
{
    // Turns megabytes into bytes: 20 gives 20971520. A setting of 0 stays 0, which writeFile takes
    // as no limit.
    return session.settings().limits.storedFileMaxMB * 1024 * 1024;
}

// Keeps the store's index in the database in step with the folder. The file operation has
// happened by now; a failed index entry is logged and does not undo it. Written on the server's
// own connection for the session's pool: the index names who stored a file, so no session writes
// it, and a transaction the session rolls back does not take the entry of a stored file with it.
void indexFile(Session &session, const char *action, const Owner &target, const QString &name, qint64 size)
{
    // The error ends here because the file has been written or deleted by now; letting it out
    // would report a finished request as failed.
    try {
        BoundParams bound;
        bound.add(PgType::Int4, QByteArray::number(session.identity().poolId));
        bound.add(PgType::Text, QByteArray(action));
        bound.add(PgType::Text, target.type.toUtf8());
        bound.add(PgType::Int8, QByteArray::number(target.id));
        bound.add(PgType::Text, name.toUtf8());
        bound.add(PgType::Int8, QByteArray::number(size));
        session.workConnections().use([&](PgConnection &auth) {
            auth.exec(QStringLiteral("SELECT quendrix.file_store_index($1, $2, $3, $4, $5, $6)"), bound);
        });
    } catch (const std::exception &e) {
        ServerLog::warning(QStringLiteral("%1: the file index missed %2 of %3/%4: %5")
                               .arg(session.describe(), QLatin1String(action), target.folder, name,
                                    QString::fromUtf8(e.what())));
    }
}

// Writes content as the owner's file name so that a reader never sees half a file, booked in
// the session pool's quota first. A full quota is an error the user is told of, not a refusal.
void writeFile(Session &session, const Owner &target, const QString &name, const QByteArray &content)
{
    // The size, link and pool tests come before the booking, so a refused file leaves the pool's
    // account as it was.
    const qint64 limit = maxFileBytes(session);
    if (limit > 0 && content.size() > limit)
        throw Refusal{QStringLiteral("%1 bytes is more than the limit of %2").arg(content.size()).arg(limit)};
    const QString path = QDir(target.folder).filePath(name);
    refuseLinks(path);
    // A new name has no earlier owner to ask about; replacing a file needs the pool that stored
    // it.
    if (QFileInfo::exists(path))
        refuseOtherPoolsFile(session, target, name);
    const qint64 quotaMB = session.settings().limits.poolQuotaMB;
    // The quota goes over in bytes: 500 MB is 524288000. A setting of 0 makes book record the size
    // without a limit.
    if (!book(session, target, name, content.size(), quotaMB * 1024 * 1024)) {
        ServerLog::warning(QStringLiteral("%1: file store quota of pool %2 reached (%3 MB); %4 refused")
                               .arg(session.describe(), session.identity().domain)
                               .arg(quotaMB)
                               .arg(path));
        // Not a Refusal, so answer lets it through with its text instead of turning it into Result
        // = false.
        throw ZException(QStringLiteral("The file store is full for pool %1: its files may take at most %2 MB. "
                                        "Delete files that are no longer needed or ask the administrator.")
                             .arg(session.identity().domain)
                             .arg(quotaMB));
    }
    // QSaveFile writes to a temporary file and renames it on commit, so until then readers see the
    // old file and a failure leaves it in place.
    QSaveFile file(path);
    // The folder must exist before open, hence the order. If 5 MB should replace 3 MB and the
    // write fails, 5 MB are booked but the old file remains, so its 3 MB are booked again, with
    // quota 0 so that this cannot be turned down.
    if (!QDir().mkpath(target.folder) || !file.open(QIODevice::WriteOnly) || file.write(content) != content.size()
        || !file.commit()) {
        // What is on the disk now is what the pool is charged for.
        if (QFileInfo(path).isFile())
            book(session, target, name, QFileInfo(path).size(), 0);
        else
            forget(session, target, name);
        throw Refusal{QStringLiteral("cannot write %1: %2").arg(path, file.errorString())};
    }
    // Comes after the commit, so the index does not name a file that was not written.
    indexFile(session, "ADD", target, name, content.size());
}

// Whether the plain file at path (no link) holds exactly content.
bool sameContent(const QString &path, const QByteArray &content)
{
    const QFileInfo info(path);
    // Comparing the sizes first saves reading the file in most cases where the two differ.
    if (info.isSymLink() || !info.isFile() || info.size() != content.size())
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll() == content;
}

QStringList storedFiles(const QString &folder)
{
    QDir dir(folder);
    // A missing folder gives an empty list, so an owner without files is no error. Links are left
    // out, and the order is by name.
    return dir.entryList(QDir::Files | QDir::NoSymLinks, QDir::Name);
}

// Runs one request: a refusal is logged and answered with Result = false.
template<typename Work>
std::optional<ParamList> answer(Session &session, const char *what, Work work)
{
    ParamList reply;
    // Refusal is the one exception caught here. Database errors and the message about a full quota
    // go on to the caller.
    try {
        reply = work();
    } catch (const Refusal &refusal) {
        ServerLog::warning(QStringLiteral("%1: file store %2 refused: %3")
                               .arg(session.describe(), QLatin1String(what), refusal.reason));
        reply.clear();
        reply.add(kResult, false);
    }
    return reply;
}

ParamList result(bool value)
{
    ParamList reply;
    reply.add(kResult, value);
    return reply;
}

} // namespace

QString ownerFolder(const ServerSettings &settings, const QString &type, qint64 owner)
{
    // Type Zelto.People with owner 1234 gives Zelto.People/1234 under the store's root.
    return QDir(storeRoot(settings)).filePath(type + QLatin1Char('/') + QString::number(owner));
}

const QStringList &objectTypes()
{
    // These spellings are also folder names on the disk, so changing one would cut its owners off
    // from the files they have stored.
    static const QStringList types{QStringLiteral("Zelto.CarPhotos"), QStringLiteral("Zelto.Companies"),
                                   QStringLiteral("Zelto.People"),    QStringLiteral("Zelto.TowCalls"),
                                   QStringLiteral("Zelto.Pools"),     QStringLiteral("Zelto.Domains")};
    return types;
}

std::optional<QString> objectType(const QString &text)
{
    for (const QString &type : objectTypes()) {
        // Blanks around the text and its case do not matter, but the list's spelling is returned:
        // " zelto.people " gives "Zelto.People". On a file system that minds case, this keeps an
        // owner's files in one folder.
        if (type.compare(text.trimmed(), Qt::CaseInsensitive) == 0)
            return type;
    }
    return std::nullopt;
}

std::optional<QString> storedName(const QString &text)
{
    // The colon has to be refused here because plainFileName lets it through.
    if (text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')) || text.contains(QLatin1Char(':')))
        return std::nullopt;
    const QString plain = plainFileName(text);
    // A name that plainFileName would change is refused: " a.jpg" fails since trimming alters it.
    // So the checksum, the index and the disk all use the same text.
    if (plain.isEmpty() || plain != text)
        return std::nullopt;
    return plain;
}

std::optional<qint64> ownerId(const ParamItem *item)
{
    if (!item || item->isNull())
        return std::nullopt;
    qint64 id = 0;
    if (item->type() == ParamType::Integer) {
        id = item->toInteger();
    } else if (item->type() == ParamType::String) {
        // Eighteen digits fit a qint64, so the conversion below cannot overflow. Signs, decimals
        // and letters do not match.
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
        const QString text = item->toString().trimmed();
        if (!digits.match(text).hasMatch())
            return std::nullopt;
        id = text.toLongLong();
    } else {
        return std::nullopt;
    }
    // An integer item skips the pattern and may be zero or negative, so the range is tested for
    // both kinds.
    if (id <= 0)
        return std::nullopt;
    return id;
}

std::optional<QList<qint64>> ownerIds(const QString &text)
{
    QList<qint64> ids;
    // An empty text splits into one empty part, which is no id, so a list that is returned holds
    // at least one number. "12, 15" gives 12 and 15, while "12,,15" gives nothing.
    const QStringList parts = text.split(QLatin1Char(','));
    for (const QString &part : parts) {
        ParamItem item(QString(), part);
        const std::optional<qint64> id = ownerId(&item);
        if (!id)
            return std::nullopt;
        ids.append(*id);
    }
    return ids;
}

bool isMask(const QString &mask)
{
    // These two masks are the whole choice; there is no general pattern matching behind them.
    return mask == QLatin1String("*.*") || mask.compare(QLatin1String("*.jpg"), Qt::CaseInsensitive) == 0;
}

bool matchesMask(const QString &fileName, const QString &mask)
{
    // Takes every name, also one without a dot.
    if (mask == QLatin1String("*.*"))
        return true;
    // A mask that isMask does not know matches nothing, and "PHOTO.JPG" fits "*.jpg".
    return isMask(mask) && fileName.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive);
}

std::optional<QString> documentName(qint64 owner, const QString &type, const QDateTime &at, int n, const QString &extension)
{
    // The private types ("(P)Enhancement", "(P)Internal") begin with a bracket.
    static const QRegularExpression plainType(QStringLiteral("^[A-Za-z0-9(][A-Za-z0-9 &#()+-]{0,59}$"));
    // The extension brings its own dot: ".pdf" fits, while "pdf" and ".tar.gz" do not.
    static const QRegularExpression plainExtension(QStringLiteral("^\\.[A-Za-z0-9]{1,10}$"));
    // Both texts become part of a file name, so separators and control characters must not get
    // past this point.
    if (!plainType.match(type).hasMatch() || !plainExtension.match(extension).hasMatch() || n < 1)
        return std::nullopt;
    // Owner 1234, type "Invoice", 5 June 2024 13:33:32, number 1 and ".pdf" give
    // "1234_INVOICE_20240605133332_1.pdf".
    return QStringLiteral("%1_%2_%3_%4%5")
        .arg(owner)
        .arg(type.toUpper(), at.toString(QStringLiteral("yyyyMMddHHmmss")))
        .arg(n)
        .arg(extension);
}

int checksum(qint64 owner, const QString &fileName)
{
    // The client's string hash of the text's UTF-8 bytes.
    const QByteArray bytes = (QStringLiteral("~^") + QString::number(owner) + fileName + QStringLiteral("=+")).toUtf8();
    // Owner 7 without a file name makes the text "~^7=+", whose bytes add up to 379, so the result
    // is 7217 + 379 * 39 = 21998. The remainder taken at each byte keeps the value far below the
    // limit of quint32 and of int. Clients compute the same number, so neither the text around the
    // id nor the constants may change on one side alone.
    quint32 hash = 7217;
    for (const char c : bytes)
        hash = (hash + quint32(uchar(c)) * 39u) % 10000001u;
    return int(hash);
}

std::optional<ParamList> addFile(Session &session, qint32, quint32, const ParamList &params)
{
    return answer(session, "add", [&] {
        const Owner target = owner(session, params);
        const QString name = fileName(params);
        // A file of the same name is replaced when this pool stored it; otherwise writeFile
        // refuses.
        writeFile(session, target, name, params.asBytes("FileStream"));
        ServerLog::info(QStringLiteral("%1: stored %2/%3").arg(session.describe(), target.folder, name));
        return result(true);
    });
}

std::optional<ParamList> addDocument(Session &session, qint32, quint32, const ParamList &params)
{
    return answer(session, "add document", [&] {
        const Owner target = owner(session, params);
        // Taken once, so all numbers tried below share one time stamp.
        const QDateTime now = QDateTime::currentDateTime();
        const QString type = params.asString("FileType").trimmed();
        const QString extension = params.asString("Extension").trimmed();
        // Several documents of one type within a second are told apart by their number; the
        // sessions' threads take the numbers one at a time, so none replaces another's file.
        static QMutex numbering;
        // Held until the function returns, writing included: a number counts as taken once its
        // file exists, so letting go earlier would let two sessions pick the same one.
        const QMutexLocker lock(&numbering);
        // Up to 1000 names are tried, and the first that is free on the disk is used.
        for (int n = 1; n <= 1000; ++n) {
            const std::optional<QString> name = documentName(target.id, type, now, n, extension);
            if (!name)
                throw Refusal{QStringLiteral("type \"%1\" or extension \"%2\" cannot be part of a file name")
                                  .arg(ServerLog::clean(type, 60), ServerLog::clean(extension, 20))};
            if (QFileInfo::exists(QDir(target.folder).filePath(*name)))
                continue;
            writeFile(session, target, *name, params.asBytes("FileStream"));
            ServerLog::info(QStringLiteral("%1: stored %2/%3").arg(session.describe(), target.folder, *name));
            // The server made up the name, so the reply has to tell the client what it is.
            ParamList reply = result(true);
            reply.add(QStringLiteral("FileName"), *name);
            return reply;
        }
        throw Refusal{QStringLiteral("too many documents of one type at once")};
    });
}

std::optional<ParamList> deleteFile(Session &session, qint32, quint32, const ParamList &params)
{
    return answer(session, "delete", [&] {
        const StoredFile stored = storedFile(session, params);
        // Must come before the removal, which cannot be undone.
        refuseOtherPoolsFile(session, stored.owner, stored.name);
        // The isFile test keeps a folder or a missing file from reaching remove.
        if (!QFileInfo(stored.path).isFile() || !QFile::remove(stored.path))
            throw Refusal{QStringLiteral("cannot delete %1").arg(stored.path)};
        // The booking is released after the file is gone; a failed delete leaves the pool charged
        // for what is still there.
        forget(session, stored.owner, stored.name);
        indexFile(session, "DELETE", stored.owner, stored.name, 0);
        ServerLog::info(QStringLiteral("%1: deleted %2").arg(session.describe(), stored.path));
        return result(true);
    });
}

std::optional<ParamList> getFile(Session &session, qint32, quint32, const ParamList &params)
{
    return answer(session, "get", [&] {
        // The checksum, the owner and the link test have all passed once this returns, or it has
        // thrown.
        const QString path = storedFile(session, params).path;
        QFile file(path);
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
            throw Refusal{QStringLiteral("no file %1").arg(path)};
        ParamList reply = result(true);
        // The file travels whole in a single reply, so it is held in memory for that long.
        reply.add(QStringLiteral("FileStream"), file.readAll());
        return reply;
    });
}

std::optional<ParamList> listFiles(Session &session, qint32, quint32, const ParamList &params)
{
    return answer(session, "list", [&] {
        const Owner target = owner(session, params);
        // No single file is meant here, so the checksum covers the owner's number alone.
        checkHash(params, target.id);
        ParamList reply = result(true);
        // A folder that is a link is shown as empty, not refused: Result is true and no files
        // follow.
        if (QFileInfo(target.folder).isSymLink())
            return reply;
        const QStringList names = storedFiles(target.folder);
        // After Result comes one item per file, with the file name as its name and the size in
        // bytes as its value.
        for (const QString &name : names)
            reply.add(name, QFileInfo(QDir(target.folder).filePath(name)).size());
        return reply;
    });
}

std::optional<ParamList> copyFiles(Session &session, qint32, quint32, const ParamList &params)
{
    return answer(session, "copy", [&] {
        // Each list is taken whole or not at all: one bad entry refuses the request.
        const std::optional<QList<qint64>> from = ownerIds(params.asString("sFromIds"));
        const std::optional<QList<qint64>> to = ownerIds(params.asString("sToIds"));
        const QString mask = params.asString("sMask");
        if (!from || !to)
            throw Refusal{QStringLiteral("the id lists are no lists of owner ids")};
        if (!isMask(mask))
            throw Refusal{QStringLiteral("\"%1\" is no mask").arg(ServerLog::clean(mask, 20))};
        // Pairs in order; one source goes to every target.
        if (from->size() != to->size() && from->size() != 1)
            throw Refusal{QStringLiteral("%1 sources for %2 targets").arg(from->size()).arg(to->size())};
        // Every pair is authorised before the first write, so one foreign id at the end of a list
        // refuses the request with nothing copied.
        QList<std::pair<Owner, Owner>> pairs;
        for (int i = 0; i < to->size(); ++i) {
            // Sources "10" and targets "21,22" give 10 to 21 and 10 to 22; sources "10,11" give 10
            // to 21 and 11 to 22.
            pairs.append({owner(session, params.asString("sFromDir"), from->size() == 1 ? from->first() : from->at(i)),
                          owner(session, params.asString("sToDir"), to->at(i))});
        }
        int copied = 0;
        for (const auto &[source, target] : pairs) {
            // A linked source folder is passed over and the other pairs go on.
            if (QFileInfo(source.folder).isSymLink())
                continue;
            const QStringList names = storedFiles(source.folder);
            for (const QString &name : names) {
                if (!matchesMask(name, mask))
                    continue;
                QFile file(QDir(source.folder).filePath(name));
                // A file that cannot be read ends the request here, and copies made before it
                // stay.
                if (!file.open(QIODevice::ReadOnly))
                    throw Refusal{QStringLiteral("cannot read %1").arg(file.fileName())};
                const QByteArray content = file.readAll();
                // A copy that is there already needs no write: a network vehicle's photos go to
                // its local copy and come back under the same names, and the origin's files
                // are not the destination's to replace.
                if (sameContent(QDir(target.folder).filePath(name), content))
                    continue;
                // Each copy is booked to the session's pool like an upload. A full quota or a
                // refusal stops the run, with the earlier copies kept; a repeated request then
                // skips those as equal.
                writeFile(session, target, name, content);
                ++copied;
            }
        }
        ServerLog::info(QStringLiteral("%1: copied %2 stored files (%3)").arg(session.describe()).arg(copied).arg(mask));
        // True also when nothing matched the mask or all copies were there already; the count goes
        // to the log.
        return result(true);
    });
}

} // namespace FileStore
