#pragma once

#include "frame/bases/editbase.h"

#include <QStringList>

#include <functional>
#include <memory>

class QListWidget;
class QMenu;
class QTabWidget;
class TAstaClientDataSet;
class TDBGrid;
class TDocumentStore;
class TdmMain;

// "Document Management": the stored files of a vehicle and of the parties around it (vendor,
// representative, office, buyer company, bidder, DPV partner, network copy) or of a tow call,
// a page each, with open, save as, mail, add and delete, and below the list the upload and
// delete history of the page's object. The caller sets the keys it knows and calls
// ShowDocuments; only pages with a key show. The keys are cleared when the window closes.
class TfrmDocManager : public TfrmEditBase
{
    Q_OBJECT

public:
    explicit TfrmDocManager(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);
    ~TfrmDocManager() override;

    enum Page { pgCar, pgVendor, pgRepresentative, pgOffice, pgBuyerCompany, pgBidder, pgDpvCar, pgNetworkCar, pgTowCall, PageCount };

    qint64 CarId = 0;
    qint64 VendorId = 0;
    qint64 RepresentativeId = 0;
    qint64 OfficeId = 0;
    qint64 BuyerCompanyId = 0;
    qint64 BidderId = 0;
    qint64 TowCallId = 0;
    // Read from the vehicle when the window shows.
    qint64 DpvCarId = 0;
    qint64 NetworkCarId = 0;

    // Upper-case names the file list leaves out (a vehicle's slot photos).
    QStringList ExcludeList;
    // The object kind and key of the active page (empty and 0 without one).
    QString CurrentKind;
    qint64 CurrentKey = 0;
    // Where downloaded files go and stay.
    QString CacheFolder;

    QTabWidget *PageControl1;
    QWidget *tshCar, *tshVendor, *tshVendorAdjuster, *tshVendorOffice, *tshBuyerCompany, *tshBuyer, *tshDPVCar,
        *tshNetworkCar, *tshTowCall;
    QListWidget *lbFiles;
    TDBGrid *Grid;
    TAstaClientDataSet *adsMaster;
    QMenu *PopFileOperations;
    QAction *actOpen, *actSave, *actEmail, *actDel, *actAdd, *actRefresh;

    // Shows the window modally over the keys set before with the comma list of names to hide;
    // returns the modal result.
    virtual int ShowDocuments(const QString &excludeList);

    qint64 PageKey(int page) const;
    // The file-store object kind of a page (CarPhotos, Companies, People, TowCalls).
    static QString PageKind(int page);
    void ClearKeys();
    // The stored name of the selected line; empty without one.
    QString SelectedFileName() const;

    // Fills the file list and reopens the history of the active page.
    void Refresh();
    void actOpenExecute();
    void actSaveExecute();
    void actEmailExecute();
    void actDelExecute();
    void actAddExecute();

    // The store (the data module's unless replaced); tests replace it.
    void SetStore(std::unique_ptr<TDocumentStore> store);
    TDocumentStore *Store() const { return m_store.get(); }
    // Hands a file to the workstation's mail program; false with the reason in error.
    std::function<bool(const QString &path, QString *error)> MailFile;

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void pageChanged(int page);
    void fillFileList();
    void updateActions();
    // The selected file downloaded into the cache folder; empty (message shown) when it failed.
    QString download(const QString &name);
    QString objectType() const;

    TdmMain *m_dataModule;
    std::unique_ptr<TDocumentStore> m_store;
    QWidget *m_pnlDocuments;
};

// The keys of a vehicle's parties set on the manager: the representative and office of the
// vehicle, the office's company as the vendor, the bidder and the bidder's company as the
// buyer (0 when unknown).
void SetVehicleDocumentKeys(TfrmDocManager &manager, TdmMain &dataModule, qint64 carId, qint64 representativeId,
                            qint64 officeId, qint64 bidderId);
// The manager for a vehicle and its parties, shown modally, without the names of excludeList.
void ShowVehicleDocuments(TdmMain &dataModule, qint64 carId, qint64 representativeId, qint64 officeId, qint64 bidderId,
                          const QString &excludeList);
