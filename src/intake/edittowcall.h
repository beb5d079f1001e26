#pragma once

#include "common/paramlist.h"
#include "frame/bases/editdata.h"

#include <QStringList>
#include <QVariant>

#include <functional>

class QAction;
class QEvent;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;
class TAstaClientDataSet;
class TDBGrid;
class TDBLookupCombo;
class TDBNavigator;
class TDBEdit;
struct TTowCharge;

// A new call row's key, pool, received and local creation dates and receiving user; and the
// lines a call's header is refused with (no caller, no call type). Shared by the call editors.
void SetNewTowCallDefaults(TdmMain *dm, TAstaClientDataSet *call);
QStringList TowCallHeaderProblems(const QVariant &vendorId, const QString &vendorText, const QVariant &callType,
                                  const QString &callTypeText);

// The item's pickup (or delivery) place picked from the address book; its ZIP decoded into
// city, state and county when a city comes back; a VIN decode's answer written into the item
// (year unless "N/A", make, model, body type; the decoder's error or the check-digit question
// shown). Shared by the call editors.
void PickTowItemAddress(QWidget *parent, TdmMain &dm, TAstaClientDataSet *item, bool pickup);
void DecodeTowItemZip(TdmMain &dm, TAstaClientDataSet *item, bool pickup);
void ApplyTowItemVinDecode(QWidget *parent, TAstaClientDataSet *item, const ParamList &answer);

// "Tow Call": one tow call of an outside caller with its items, trucks, status marks, charges
// priced from the caller's fee plans and payments. Every row is stored as soon as it is
// posted; a new call exists from the opening and goes again, with everything under it, when
// its window closes other than with OK.
class TfrmEditTowCall : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmEditTowCall(TdmMain *dataModule, QWidget *parent = nullptr);

    TAstaClientDataSet *adsTowCallCars, *adsTowCallTrucks, *adsCallTrucks, *adsCharges, *adsPayments;
    TAstaClientDataSet *adsChargeDescriptions, *adsVendor, *adsOffice, *adsTFP, *adsTFP_Valid;
    TAstaClientDataSet *adsTruck, *adsDriver, *adsCallType, *adsPaymentType, *adsPickupCounty, *adsDeliveryCounty;

    TDBLookupCombo *cmbVendor, *cmbCallType, *cmbChargeDesc, *cmbTruckDesc, *cmbPayee;
    TDBEdit *txtVIN;
    TDBGrid *gridTowCallCars, *gridTowCallTrucks, *gridCharges, *gridPayments;
    TDBNavigator *navCars, *navTrucks, *navCharges, *navPayments;
    QTabWidget *pgcTowCallCar;
    QWidget *pgcChargeData, *pnlSteps, *pnlTime, *pnlCustomTime, *pnlDistance, *pnlCustomDistance;
    QLabel *lblChargesTotal, *lblPaymentsTotal;

    QAction *actMarkCallCleared, *actMarkCallCanceled;
    QAction *actMarkTruckDispatched, *actMarkTruckEnRoute, *actMarkTruckOnScene, *actMarkTruckCleared;
    QAction *actMarkInTow, *actMarkArrived, *actMarkCleared;
    QAction *actRefreshCars, *actRefreshTrucks, *actRefreshCharges, *actRefreshPayments, *actSaveTowCall;
    QAction *actAddCharge, *actRecalculate, *actRecalculateAll, *actRefreshCallData, *actAddPayment, *actSavePayment;
    QAction *actRefreshCarTotals, *actClearPayeeId, *actClearPayee, *actDecodeVIN;
    // The "Inventory" tab: the current item moved into the pool's inventory and back.
    QAction *actCreateInventory, *actOpenInventory, *actClearInventory, *actStorageInvoice, *actDecodeInventoryVIN, *actCarCharges,
        *actCarPayments;
    // The previews of the call's papers: of the current item, or of every item ("All ...", the
    // call's tow invoices also while it has no item). Each stores what is being edited first.
    QAction *actTowInvoice, *actAllTowInvoices, *actAutoClubInvoice, *actAllAutoClubInvoices, *actTowCallDetail,
        *actAllTowCallDetails;
    // The context menus of the item, truck and payment grids.
    QMenu *popCars, *popTrucks, *popPayments;
    // The item's inventory vehicle, edited on the tab's panel (enabled while the vehicle can be
    // opened) and posted with the call.
    TAstaClientDataSet *adsCar;
    QWidget *pnlInventory;
    // The server's VIN decoder for the vehicle panel (tests replace it).
    std::function<ParamList(const QString &vin)> DecodeVin;

    void PrepareData() override;
    void SetNewRecordDefaults() override;
    bool ValidateData() override;
    void FinishEdit(int ModalResult) override;

    // Posts the call, the current item, truck, charge and payment where they are being edited;
    // false when a charge or payment was refused by its checks (the message shown).
    bool PostTowCallData();

    // New rows of the grids (their ids drawn from the sequences) and the guarded deletes.
    void AddItem();
    void AddTruck();
    void AddCharge();
    void AddPayment();
    // False, with the refusal shown, for the last item or truck of the call.
    bool DeleteItem();
    bool DeleteTruck();

    // The truck of list 46 chosen for the current truck row: its preferred driver when the row
    // has none, the caller's first valid plan of its type when the row has no plan.
    void ChooseTruck(const QString &truck);
    // Picking a charge description (its id as the description list gives it) for the current
    // charge: the formula is copied, the call's data filled in and the amount computed.
    void PickChargeDescription(const QVariant &descriptionId);
    void LoadChargeCallData(const QVariant &truckId);
    void RecalcTowCallCharge();
    void ChoosePayee(const QVariant &officeId);
    // The payee picked in the "Payee (Vendor Office) Lookup" over every office of the vendor
    // domain; true when one was chosen.
    bool LookupPayee();
    // "Add To Inventory...": the current item becomes a pending vehicle of the pool (server
    // side, in one transaction); false when none was made (the message shown).
    bool CreateInventory();
    // "Clear Inventory...": unlinks the current item after two questions; false when refused.
    bool ClearInventory();
    // The current item's inventory vehicle (0: none).
    qint64 ItemInventoryId() const;

    // Applies a VIN decode's answer (code, message and values by name).
    void ApplyVinDecode(const ParamList &answer);

    // Posts the charge or payment after its checks; false (the last failing check's message
    // shown, the row left in edit) when one fails.
    bool PostCharge();
    bool PostPayment();
    // The message of the last failing check of the current charge or payment, empty when none.
    QString ChargeCheckMessage() const;
    QString PaymentCheckMessage() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildHeader(QWidget *parent);
    QWidget *buildVehicleTab();
    QWidget *buildRouteTab();
    QWidget *buildChargesTab();
    QWidget *buildPaymentsTab();
    QWidget *buildInventoryTab();
    QWidget *buildInventoryPanel(QWidget *page);
    // The scans and the document manager of the bottom bar, through the towing desk's doors.
    void BindDocumentButtons(QMenu *scans);
    // The preview actions, and their state: disabled with a hint while a door is not bound.
    void buildPreviewActions();
    void updatePreviewActions();
    // The grids' context menus, once every action they offer exists.
    void buildMenus();
    // A double click on the caller's caption opens the caller company.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void updateInventoryActions();
    // Reads the current item's inventory vehicle onto the panel (again: even when it shows that
    // vehicle already), posting edits of the one shown.
    void readInventoryCar(bool again = false);
    // The panel's VIN "...": the duplicate question over the pool's pending vehicles, then the
    // decode into the vehicle.
    void decodeInventoryVin();
    // Re-reads the call and makes the item current again.
    void rereadCall(const QVariant &itemId);
    QWidget *buildItems();
    QWidget *buildTrucks();
    void buildActions();

    void openCall();
    void openItemDetails();
    void readCounties();
    void readChargeDescriptions();
    void refresh(TAstaClientDataSet *dataSet);
    void refreshItemRow();
    void updateTotals();
    void updateActions();
    void showChargePanels();
    void toggleMark(TAstaClientDataSet *dataSet, const char *column, QAction *after);
    void pickAddress(bool pickup);
    void decodeZip(bool pickup);
    void recalculate();
    void recalculateAll();
    void refreshCallData();
    bool refreshCallDataEnabled() const;
    bool recalculateEnabled() const;
    QVariant callValue(const char *column) const;
    QVariant itemValue(const char *column) const;
    QVariant truckValue(const char *column) const;
    QVariant chargeValue(const char *column) const;
    void setItem(const char *column, const QVariant &value);
    void setCharge(const char *column, const QVariant &value);
    TTowCharge chargeFormula() const;
    // The current truck's plan name among the caller's plans; empty for none or another caller's.
    QString truckPlanName() const;
    // Shows a check's message; true when there is none.
    bool passes(const QString &message);
    // Posts the dataset through its checks; false when they refused it.
    bool postChecked(TAstaClientDataSet *dataSet);

    bool m_readingCall = false;
    QLabel *m_customerLabel = nullptr;
    QToolButton *m_vehicleStorageInvoice = nullptr;
};
