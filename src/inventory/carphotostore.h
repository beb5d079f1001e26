#pragma once

#include "frame/datamodule/filestore.h"

#include <QList>
#include <QString>
#include <QStringList>

class TdmMain;

// The vehicle photos of the server's file store ("Zelto.CarPhotos", key = inventory id) as the
// photo windows use them, and the shrinking of a picture before it goes up. One object for the
// windows; tests give the windows a store of their own.
class TCarPhotoStore
{
public:
    virtual ~TCarPhotoStore() = default;

    virtual bool List(qint64 vehicleId, QList<TStoredFile> &files) = 0;
    // Fetches the named files into the paths at the same places.
    virtual bool Get(qint64 vehicleId, const QStringList &names, const QStringList &localPaths) = 0;
    virtual bool Add(qint64 vehicleId, const QString &localPath) = 0;
    virtual bool Delete(qint64 vehicleId, const QString &name) = 0;
    // The picture to upload: a copy reduced to the pool's picture size, or the file itself.
    virtual QString Shrink(const QString &localPath) = 0;
};

// The store behind the data module's file-store requests.
class TDataModulePhotoStore : public TCarPhotoStore
{
public:
    explicit TDataModulePhotoStore(TdmMain *dataModule)
        : m_dataModule(dataModule)
    {
    }

    bool List(qint64 vehicleId, QList<TStoredFile> &files) override;
    bool Get(qint64 vehicleId, const QStringList &names, const QStringList &localPaths) override;
    bool Add(qint64 vehicleId, const QString &localPath) override;
    bool Delete(qint64 vehicleId, const QString &name) override;
    QString Shrink(const QString &localPath) override;

private:
    TdmMain *m_dataModule;
};

inline const QString kCarPhotos = QStringLiteral("Zelto.CarPhotos");
