/*
 * Empties a database table of deleted rows, oldest first: each entry's type and id become a folder
 * path, the folder is removed from the disk, and then the entry is deleted. An entry whose folder
 * could not be removed stays in the table, so a later sweep finds it again. start() hands sweep()
 * to the PeriodicWork member, whose database connection the sweep also uses.
 */
#include "app/filesweep.h"

#include "app/filestore.h"
#include "app/session.h"
#include "core/pgconnection.h"
#include "core/pgtypes.h"
#include "core/serverlog.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {

// Owners taken at one sweep; the rest wait for the next.
constexpr int kOwnersPerSweep = 500;

} // namespace

FileSweep::FileSweep(const ServerContext &context)
    : m_context(context)
    , m_work(context, QStringLiteral("delete the stored files of deleted rows"))
{
}

void FileSweep::start(int intervalSeconds)
{
    m_work.start(intervalSeconds, [this] { return sweep(); });
}

bool FileSweep::sweep()
{
    AuthConnections &db = m_work.connection();
    const PgResultPtr gone = db.use([](PgConnection &connection) {
        return connection.exec(QStringLiteral("SELECT object_type, owner_id FROM quendrix.app_stored_files_gone "
                                              "ORDER BY gone_at LIMIT %1")
                                   .arg(kOwnersPerSweep));
    });
    int owners = 0;
    qint64 files = 0;
    qint64 bytes = 0;
    for (int row = 0; row < PQntuples(gone.get()); ++row) {
        const QByteArray typeText(PQgetvalue(gone.get(), row, 0));
        const QByteArray owner(PQgetvalue(gone.get(), row, 1));
        // Only the store's own types and ids make a path; anything else names no folder.
        const std::optional<QString> type = FileStore::objectType(QString::fromUtf8(typeText));
        bool isId = false;
        const qint64 id = owner.toLongLong(&isId);
        if (type && isId && id > 0) {
            const QString folder = FileStore::ownerFolder(m_context.settings, *type, id);
            // Links are removed, never followed.
            QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
            qint64 folderFiles = 0;
            qint64 folderBytes = 0;
            // The files must be measured before the removal, since nothing is left to count
            // afterwards. The figures stay in locals so that a folder that fails to go adds
            // nothing to the logged totals.
            while (it.hasNext()) {
                const QFileInfo file(it.next());
                ++folderFiles;
                folderBytes += file.isSymLink() ? 0 : file.size();
            }
            // A folder that does not exist counts as done: the entry is still deleted below.
            if (QFileInfo::exists(folder) && !QDir(folder).removeRecursively()) {
                ServerLog::warning(QStringLiteral("cannot delete %1, the stored files of deleted %2 %3; trying again later")
                                       .arg(folder, *type)
                                       .arg(id));
                // Skips the DELETE below; that entry is the only record that the folder still has
                // to go.
                continue;
            }
            files += folderFiles;
            bytes += folderBytes;
        }
        // Entries that name no folder, such as an id of 0 or "x", get here too and are dropped, or
        // each sweep would read them again. The key is the text as selected, not the parsed type,
        // so it matches the same entry.
        BoundParams key;
        key.add(PgType::Text, typeText);
        key.add(PgType::Int8, owner);
        db.use([&](PgConnection &connection) {
            connection.exec(QStringLiteral("DELETE FROM quendrix.app_stored_files_gone WHERE object_type = $1 AND owner_id = $2"), key);
        });
        ++owners;
    }
    if (owners > 0)
        ServerLog::info(QStringLiteral("deleted the stored files of %1 deleted rows: %2 files, %3 bytes").arg(owners).arg(files).arg(bytes));
    return true;
}
