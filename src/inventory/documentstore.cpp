/*
 * Passes the document windows' store calls on to the data module, moving the object type to the
 * last argument and answering false when there is no data module.
 */
#include "inventory/documentstore.h"

#include "frame/datamodule/dmmainbase.h"

bool TDataModuleDocumentStore::List(const QString &objectType, qint64 key, QList<TStoredFileEntry> &files)
{
    // Listed into a local first: on failure the caller's list stays untouched, and on success it
    // is replaced, not extended.
    QList<TStoredFile> stored;
    if (!m_dataModule || !m_dataModule->ListStoredFiles(key, stored, objectType))
        return false;
    files.clear();
    for (const TStoredFile &file : std::as_const(stored))
        files.append({file.Name, file.Size});
    return true;
}

bool TDataModuleDocumentStore::Get(const QString &objectType, qint64 key, const QString &name, const QString &localPath)
{
    if (!m_dataModule)
        return false;
    return m_dataModule->GetStoredFile(key, name, localPath, objectType);
}

bool TDataModuleDocumentStore::AddDocument(const QString &objectType, qint64 key, const QString &fileType,
                                           const QString &localPath)
{
    if (!m_dataModule)
        return false;
    // The data module takes a list of paths; this store hands over one file at a time.
    return m_dataModule->AddStoredDocuments(fileType, key, {localPath}, objectType);
}

bool TDataModuleDocumentStore::Delete(const QString &objectType, qint64 key, const QString &name)
{
    return m_dataModule && m_dataModule->DeleteStoredFile(key, name, objectType);
}
