#pragma once

#include "common/paramlist.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Session;
struct ServerSettings;

// The server's file store: photos and documents filed by object type and owner id, one folder
// each under the store's root. Everything the client names (object type, owner id, file name,
// mask, ids) is checked before it reaches the disk, and every request is authorised by the
// session: the owner must belong to the session's pool, whatever checksum the client sent.
namespace FileStore {

// The object types there are, as the client spells them.
const QStringList &objectTypes();
// The folder of an owner's files: the type as objectType() spells it, the owner's id.
QString ownerFolder(const ServerSettings &settings, const QString &type, qint64 owner);
// The type as filed (its spelling in objectTypes()), or nothing for any other text.
std::optional<QString> objectType(const QString &text);
// A stored file's name as it may stand in a folder: no separators, not "." or "..", not hidden,
// no control characters; nothing otherwise.
std::optional<QString> storedName(const QString &text);
// Owner ids are positive integers: an integer item, or a text of decimal digits only.
std::optional<qint64> ownerId(const ParamItem *item);
// A comma list of owner ids; nothing when any part is not one.
std::optional<QList<qint64>> ownerIds(const QString &text);
// "*.jpg" (photos) and "*.*" (all files) are the masks there are.
bool isMask(const QString &mask);
bool matchesMask(const QString &fileName, const QString &mask);
// The name of the n-th document of a type stored for an owner at a time:
// <id>_<TYPE>_<YYYYMMDDHHNNSS>_<n><ext>. The type (upper-cased) and the extension (".pdf") must
// be plain: nothing when they are not.
std::optional<QString> documentName(qint64 owner, const QString &type, const QDateTime &at, int n, const QString &extension);
// The checksum of a request: of "~^" + the owner id + the file name + "=+".
int checksum(qint64 owner, const QString &fileName = QString());

// The requests; each answers Result (false for what it refuses, with the reason in the log).
std::optional<ParamList> addFile(Session &session, qint32 number, quint32 requestId, const ParamList &params);
std::optional<ParamList> addDocument(Session &session, qint32 number, quint32 requestId, const ParamList &params);
std::optional<ParamList> deleteFile(Session &session, qint32 number, quint32 requestId, const ParamList &params);
std::optional<ParamList> getFile(Session &session, qint32 number, quint32 requestId, const ParamList &params);
std::optional<ParamList> listFiles(Session &session, qint32 number, quint32 requestId, const ParamList &params);
std::optional<ParamList> copyFiles(Session &session, qint32 number, quint32 requestId, const ParamList &params);

} // namespace FileStore
