#pragma once

#include "common/paramlist.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TAstaClientSocket;

// One stored document as the file log records it.
struct TScanned_Image
{
    QString FileType;
    qint64 FileSize = 0;
    QString FileName;
};

// One file of an owner in the file store: its name and size.
struct TStoredFile
{
    QString Name;
    qint64 Size = 0;
};

// The client side of the server's file store: photos and documents filed by object type
// ("Zelto.CarPhotos" and the like) and the owner's id. Each routine is one request (or one per
// file) over the session's socket; a request error becomes false, nothing is shown. Every
// addition and deletion goes to the file log through LogAction, whose failure never fails the
// file operation.
class TFileStore
{
public:
    // action, owner id, file type, file name, file size, folder, folder prefix.
    using TLogAction = std::function<void(const QString &action, qint64 ownerId, const QString &fileType,
                                          const QString &fileName, qint64 fileSize, const QString &folder,
                                          const QString &prefix)>;
    // Sends one request and returns its answer; raises on any failure.
    using TRequest = std::function<ParamList(int number, const ParamList &params)>;

    TFileStore(TRequest request, TLogAction log);

    // The names and sizes of the owner's files; false (files untouched) on any failure.
    bool ListStoredFiles(qint64 ownerId, QList<TStoredFile> &files, const QString &objectType);
    // Fetches each named file into the local path at the same place of the other list (its
    // folder is made). Lists, not comma texts: a comma is a character a file name may hold.
    // Stops at the first file that does not arrive; true when all did.
    bool GetStoredFiles(qint64 ownerId, const QStringList &fileNames, const QStringList &localPaths,
                        const QString &objectType);
    // Fetches one file into the local path (its folder is made); the name may hold commas.
    bool GetStoredFile(qint64 ownerId, const QString &fileName, const QString &localPath, const QString &objectType);
    // Stores one local file under its own name.
    bool AddStoredFile(qint64 ownerId, const QString &localPath, const QString &objectType);
    // Stores each local file as a document of the type; the server names it. Stops at the first
    // failure; true when all were stored.
    bool AddStoredDocuments(const QString &fileType, qint64 ownerId, const QStringList &localPaths,
                            const QString &objectType);
    bool DeleteStoredFile(qint64 ownerId, const QString &fileName, const QString &objectType);
    // Copies the stored files (mask "*.jpg" photos, "*.*" all) of vehicles to others.
    bool CopyCarFiles(const QString &fromIds, const QString &toIds, const QString &mask);
    // A stored file of an object into a folder, for the report hosts: the id must be a number
    // and the name a plain file name (names read from the database never lead elsewhere).
    // True when the file is there afterwards.
    bool FetchStoredFile(const QString &objectType, const QString &objectId, const QString &fileName,
                         const QString &folder);

    // The checksum the server checks: of "~^" + owner id + file name + "=+".
    static int Hash(qint64 ownerId, const QString &fileName = QString());

private:
    // The request's answer, or nothing after any failure (traced).
    std::optional<ParamList> send(int number, const ParamList &params, const char *what);

    TRequest m_request;
    TLogAction m_log;
};
