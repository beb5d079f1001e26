/*
 * Passes photo requests on to the data module, adding the store name kCarPhotos so that callers
 * need only a vehicle id and file names, and hands the results back unchanged. Shrink names no
 * store: it gives the local picture to ShrinkPicture with the same data module.
 */
#include "inventory/carphotostore.h"

#include "frame/datamodule/dmmain.h"
#include "frame/services/pictures.h"

bool TDataModulePhotoStore::List(qint64 vehicleId, QList<TStoredFile> &files)
{
    return m_dataModule->ListStoredFiles(vehicleId, files, kCarPhotos);
}

bool TDataModulePhotoStore::Get(qint64 vehicleId, const QStringList &names, const QStringList &localPaths)
{
    return m_dataModule->GetStoredFiles(vehicleId, names, localPaths,
                                        kCarPhotos);
}

bool TDataModulePhotoStore::Add(qint64 vehicleId, const QString &localPath)
{
    return m_dataModule->AddStoredFile(vehicleId, localPath, kCarPhotos);
}

bool TDataModulePhotoStore::Delete(qint64 vehicleId, const QString &name)
{
    return m_dataModule->DeleteStoredFile(vehicleId, name, kCarPhotos);
}

QString TDataModulePhotoStore::Shrink(const QString &localPath)
{
    return ShrinkPicture(m_dataModule, localPath);
}
