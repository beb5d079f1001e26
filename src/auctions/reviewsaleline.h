#pragma once

#include <QDialog>
#include <QList>
#include <QVariant>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;
class TTableNavigator;
class TTableTitleSort;
class TdmMain;

// "Review Sale Line": the vehicles of an auction (or of one of its sale lines) in run order with
// their figures, of which ACV, minimum bid, repair estimate and salvage value are edited in the
// grid and written to the vehicle at once; the first two photos of the current vehicle are shown
// from a cache folder per vehicle that is filled from the file store on first use.
class TfrmReviewSaleLine : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmReviewSaleLine(TdmMain *dataModule, QWidget *parent = nullptr);
    ~TfrmReviewSaleLine() override;

    qint64 AuctionId = 0;
    // One sale line; 0 for every sale line of the auction.
    qint64 SaleLineId = 0;

    // The top bar: the filter box (all vehicles) and the navigator, which has no insert or delete.
    QComboBox *cmbFilter;
    TTableNavigator *dbNavigator;
    QTableWidget *grdMaster;
    QLabel *imgPicture1;
    QLabel *imgPicture2;
    // The current vehicle's figures, read-only.
    QGroupBox *grpDetails;
    QPushButton *btnCopyDpvPhotos;
    QPushButton *btnDownloadAll;
    QLabel *lblCounter;
    QCheckBox *chkDownload6;
    QPushButton *btnClose;
    QPushButton *btnPrintGrid;
    QAction *actEditVehicle;
    QAction *actCopyDpvPhotos;
    QAction *actRefresh;

    // Downloads one stored photo of a vehicle to a local path; false when it could not. Replaceable
    // so that a test needs no file store.
    std::function<bool(qint64 vehicleId, const QString &fileName, const QString &localPath)> FetchPhoto;

    // Shows the vehicles of the auction; the modal result.
    int Execute(qint64 auctionId);
    // Reads them as showing does; false (the error shown) when they could not be read.
    bool Load(qint64 auctionId);
    int VehicleCount() const { return int(m_cars.size()); }
    QVariantMap Vehicle(int row) const { return m_cars.value(row); }
    // The cache folder of a vehicle's photos.
    static QString PhotoFolder(qint64 vehicleId);

    void GoToRow(int row);
    // Writes one typed figure ("ACV", "MINIMUM_BID", "REPAIR_ESTIMATE", "SALVAGE_VALUE").
    bool SetFigure(int row, const QString &field, const QString &text);
    void DownloadAllPictures(bool sure = false);
    void CopyDpvPhotos();

private:
    bool reopen(bool quiet = false);
    void sortRows();
    // Reads the list again and comes back to the current vehicle (to the place when it is gone).
    void reopenAtVehicle();
    int rowOfVehicle(qint64 id) const;
    void render();
    void loadPicture(QLabel *box, qint64 vehicleId, const QString &fileName, const QString &hint);
    bool cachePhoto(qint64 vehicleId, const QString &fileName);
    void updateActions();
    void showDetails(int row);

    TdmMain *m_dataModule;
    QList<QVariantMap> m_cars;
    TTableTitleSort *m_titleSort;
    QList<QLabel *> m_details;
    bool m_rendering = false;
};
