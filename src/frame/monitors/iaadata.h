#pragma once

#include "frame/bases/editdata.h"

#include <QByteArray>

#include <functional>

class QLineEdit;
class QNetworkAccessManager;

// Downloads the partner's photos of the vehicles taken over from it (up to ten addresses per
// partner row), stores them in the file store as the vehicle's photos and records their file
// names on the vehicle. The pool is the session's; the editor's key is ignored.
class TfrmIAAData : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmIAAData(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);
    ~TfrmIAAData() override;

    QLineEdit *edtCurrentVehicle;
    QLineEdit *edtTotalVehicles;
    QLineEdit *edtFilesInIAA;
    QLineEdit *edtGoodIAAFiles;
    QLineEdit *edtFilesInZelto;
    QPushButton *btnDownloadNew;
    QPushButton *btnDownloadAll;

    // Stores a photo for the vehicle in the file store; true when it was stored.
    std::function<bool(qint64 inventoryId, const QString &fileName, const QByteArray &photo)> StoreFile;
    // The largest photo taken (bytes).
    qint64 MaxPhotoBytes = 20 * 1024 * 1024;

    void PrepareData() override;
    void ClearUI();
    // The download run without its question: every listed vehicle, or (newOnly) only those
    // whose first picture is still empty.
    void DownloadPhotos(bool newOnly);

public Q_SLOTS:
    void btnDownloadNewClick();
    void btnDownloadAllClick();

private:
    bool StoreInFileStore(qint64 inventoryId, const QString &fileName, const QByteArray &photo);

    QNetworkAccessManager *m_network;
};
