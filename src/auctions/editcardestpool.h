#pragma once

#include "common/paramlist.h"
#include "frame/bases/editdata.h"

#include <QPointer>
#include <functional>

class QCheckBox;
class QLabel;
class TAstaClientDataSet;
class TDBCheckBox;
class TDBComboBox;
class TDBDateEdit;
class TDBEdit;
class TDBGrid;
class TDBLookupCombo;
class TFormRows;
class TRadioGroup;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

// The network vehicle editor of the Network tab: the vehicle of the origin pool as the
// destination pool sees it, and on its "Network" page the local copy that the destination sells
// (create, synchronise, delete), the photo and document copies between the two records, and the
// local copy's own windows. The network vehicle stays the origin pool's record: this editor reads
// it through the network view and writes the fields the destination may change through one
// function of the network package, which checks the destination, the vendor, the yard, the zone,
// the route and the title code. The yards it offers are the origin pool's yards that stand for
// the destination, read through the network package, and stay fixed while the vehicle is locked
// for the network.
class TfrmEditCarDestPool : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmEditCarDestPool(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);

    QTabWidget *PageControl;
    QWidget *tshMain;
    QWidget *tshLocation;
    QWidget *tshTitle;
    QWidget *tshTow;
    QWidget *tshBuyer;
    QWidget *tshConditionReport;
    QWidget *tshNetwork;
    // The yards of the vehicle's pool the destination may choose, and the yard it stands on now.
    TAstaClientDataSet *adsYards;
    // The lists of the vehicle's own pool and domain: drivers, title codes, internal statuses,
    // title-sent-to places (by the pool's code), vehicle types (by the domain), damages; its
    // zones and routes, its buyer with the current auction line, and its condition report come
    // through the network package.
    TAstaClientDataSet *adsDriver = nullptr, *adsTitleCode = nullptr, *adsInternalStatus = nullptr, *adsTitleSentTo = nullptr,
                       *adsVehicleType = nullptr, *adsDamage = nullptr, *adsZone = nullptr, *adsRoute = nullptr,
                       *adsFacts = nullptr, *adsCRData = nullptr;
    TDBComboBox *cmbVehicleType = nullptr;
    TDBLookupCombo *cmbPrimaryDamage = nullptr, *cmbSecondaryDamage = nullptr, *cmbInternalStatus = nullptr;
    TDBLookupCombo *cmbZone = nullptr, *cmbRoute = nullptr, *cmbDispatchDriver = nullptr;
    TDBLookupCombo *cmbTitleCode = nullptr, *cmbTitleSentTo = nullptr;
    QLabel *lblTitleCode = nullptr;
    QLineEdit *txtCurrentAuction = nullptr;
    TDBDateEdit *dtpPickupDate = nullptr;
    TDBGrid *grdCRData = nullptr;
    // The yard on the main page and on the pickup place's page (both the vehicle's LOCATION_ID),
    // each in a panel that the network lock disables with its label.
    TDBLookupCombo *txtPool_Location = nullptr;
    TDBLookupCombo *txtTowYard = nullptr;
    TRadioGroup *rgBusinessLocation = nullptr;
    TDBComboBox *txtLocationCounty = nullptr;
    TDBCheckBox *chkKeys;
    TDBCheckBox *chkOperable;
    QPushButton *btnRepresentative = nullptr;
    QCheckBox *chkDovrelLocked;
    TDBEdit *txtDovrelPoolId;
    TDBEdit *txtDovrelInventoryId;
    TDBEdit *txtLocalCtrlNum;
    QPushButton *btnCreateLocalCar;
    QPushButton *btnSyncLocalCopy;
    QPushButton *btnPicsToLocal;
    QPushButton *btnPicsFromLocal;
    QPushButton *btnAllFromLocal;
    QPushButton *btnDeleteLocalCar;
    QPushButton *btnOpenLocalCar;
    QPushButton *btnLocalComments;
    QPushButton *btnLocalCharges;
    QPushButton *btnLocalInternalCharges;
    QPushButton *btnLocalDispatch;
    QPushButton *btnPreviewSticker;
    QPushButton *btnPrintSticker;
    QPushButton *btnChangeHistory;

    // The windows and prints of the local copy, which the buttons of the "Network" page open
    // (each with the copy's id).
    enum class LocalWindow { OpenCar, Comments, Charges, InternalCharges, Dispatch, PreviewSticker, PrintSticker, ChangeHistory };

    // Copies the stored files of a vehicle to another (photos only, or every file); false when
    // the copy failed. The data module's file store unless a test replaces it.
    std::function<bool(qint64 fromId, qint64 toId, bool photosOnly)> CopyFiles;

    // The representative and office of the vehicle, with their names, from the picker.
    void ChooseRepresentative();
    void SetRepresentative(qint64 representativeId, qint64 officeId);
    // The changed fields go to the server in one call; the row of the view is not written.
    void PostAll() override;
    void AnnounceChanges() override;

    void CreateLocalCar();
    void DeleteLocalCar();
    void SyncLocalCopy();
    // toLocal: from the network vehicle to its local copy, else back.
    void CopyPhotos(bool toLocal);
    void CopyAllFromLocal();
    void UpdateActions();
    qint64 LocalId() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The local copy shown beside this editor by "Open Local Car"; it goes when this one closes.
    QPointer<QWidget> m_localCar;
    qint64 number(const char *field) const;
    void reread();
    // The yard and county lists of the open vehicle; errors shown.
    void loadLookups();
    void loadCounties();
    // The lists of the vehicle's pool and domain, its buyer, current auction and condition report.
    void createLookups();
    void loadPoolLists();
    void buildTitleChoices(TFormRows *rows, QVBoxLayout *page);
    // The tow-in page, shown to those who hold the vehicle lists' tow-tab right.
    void buildTowPage();
    void buildBuyerPage();
    void buildConditionReportPage();
    // A zone or route chosen: its tow fee (a route's only when it has one) and a route's driver.
    void chooseZoneOrRoute(TAstaClientDataSet *list, TDBLookupCombo *box);
    void showBusinessLocation();
    // A yard box in a panel of its own, with its label, in a row of rows.
    TDBLookupCombo *addYardBox(TFormRows *rows, const QString &caption, const char *name);
    // Posts the pending edits before an action on the local copy; false (error shown) when the
    // post failed, and the action then does not run.
    bool postPending();
    // Runs one package routine with the network vehicle's id; false (and the error shown) on failure.
    bool callPackage(const QString &routine, ParamList *result = nullptr);
    // The photo names after a file copy: only when the copy worked.
    void copyNames(bool toLocal, bool filesCopied);
    void localWindow(LocalWindow window);
    QList<QLabel *> m_values;
    QList<QWidget *> m_yardControls;
    QLabel *m_firstLabel = nullptr;
};
