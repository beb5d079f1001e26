#pragma once

#include "frame/bases/editdata.h"
#include "common/paramlist.h"

#include <functional>

#include <QAction>

#include <QColor>
#include <QList>
#include <QSet>
#include <QString>

class QCheckBox;
class QComboBox;
class TAstaClientDataSet;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;
class TDBCheckBox;
class TDBComboBox;
class TDBDateEdit;
class TDBEdit;
class TDBLookupCombo;
class TDBGrid;
class TDBMemo;
class TPDFMenuItem;
class TRadioGroup;
class QLineEdit;
class QUrl;

// An item of the "Assign To Sale" menu: one sale line of an auction; its hint carries the sale.
class TAuctionMenuItem : public QAction
{
    Q_OBJECT

public:
    using QAction::QAction;
    int AuctionId = 0;
    int SaleLineId = 0;
};

// A new vehicle of the login pool: its id, the pool's next stock number, open, actual mileage,
// called in now; on a whole-car pool "Confirm with Seller" and ready for sale.
void ApplyNewVehicleDefaults(TdmMain *dm, TAstaClientDataSet *master);

// The editor of one vehicle (a row of pl_inventory): a header panel, a row of sub-tabs, the
// vendor, representative, office and fee-plan look-ups, validation and the rules by which the
// vehicle is saved or abandoned. The editor every list opens derives from it
// (TfrmEditCarAssignment); this base is never shown by itself.
class TfrmEditCar : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmEditCar(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);

    // How the editor was opened this time (0 while it is not open): 1-4 set a title date at
    // each activation, 5 the DPV price, 6 the tow fee, 7 the Damage tab.
    int OpenMode = 0;
    // The key after the last load; after an insert, the new vehicle's id.
    qint64 VehicleId = 0;
    QString VehiclePoolCode;
    QString VehicleDomainName;
    QColor SavedControlColor;
    bool RecordChanged = false;
    bool ClosingByOk = false;
    bool ClosingByCancel = false;
    int ChosenVfpId = 0;
    int LastAuctionId = 0;
    int LastSaleLineId = 0;
    QString LastAuctionText;
    QString VendorText;

    // ---- Components ----
    QTabWidget *pcMain;
    QWidget *tsCarInfo;
    QWidget *pnlHeader;
    QTabWidget *pcCarInfo;
    QWidget *tsDamage, *tsOptions, *tsCRData, *tsLocation, *tsTowIn, *tsBuyer, *tsTitle, *tsDPV, *tsVFP, *tsElecInfo,
        *tsQSale, *tsTowOut, *tsLien;
    QTabWidget *pcTowOut;
    QPushButton *btnApply;
    QPushButton *btnCarComments;
    QToolButton *btnScan;
    QMenu *popScan;
    // The scan menu: a scan per document type for the editor's vehicle, and whether the mail or
    // fax of the scanned pages is offered afterwards.
    QAction *prompt_for_fax;
    QList<QAction *> ScanActions;
    QAction *actDocManagement;
    QToolButton *btnOkAndPrint;
    QMenu *popOkAndPrint;
    QAction *SaveandPrintStickersSet1, *SaveandPrintFileLabels1, *SaveandPrintPickUpSheet1,
        *SaveandPrintStickersSetandFileLabels1, *SaveandPrintFileLabelReport1, *SaveandPrintScreen1;
    QTimer *tmrCloser;

    QLabel *lblCtrlNum;
    TDBEdit *txtCtrlNum, *txtAltStockNum, *txtVIN, *txtYear, *txtMake, *txtModel, *txtColor, *txtClaimNum, *txtInsured,
        *txtClaimant, *txtOwner;
    QPushButton *btnVinDecode, *btnVendor, *btnRepresentative, *btnOwnerInfo, *btnPolicyNum, *btnCalculateDamage;
    QLabel *Label29;
    TDBComboBox *cmbVehicleType;
    QComboBox *cmbVendor;
    TDBLookupCombo *cmbAdjuster, *cmbFilingEntity, *cmbVFP, *cmbLocation, *cmbLocationTowIn, *cmbTitleCode,
        *cmbPrimaryDamage, *cmbSecondaryDamage, *cmbZone, *cmbRoute, *cmbWaterLevel, *cmbDPVStatus, *txtNICBMake;
    TDBEdit *txtInsuranceCtrlNum;
    TDBCheckBox *cbxCollision, *cbxFire, *cbxWater;
    QWidget *gbCollision, *gbFire, *gbFlood;
    // Options pages.
    QTabWidget *pcOptions;
    QWidget *tshOptions, *tshTires, *tshAnnouncements, *tshOwnerInfo, *tshBuyback;
    TDBMemo *txtAnnouncement;
    QToolButton *btnAddAnnouncement;
    QMenu *popAnnouncements;
    TDBEdit *txtOwnerName;
    TDBComboBox *cmbBuybackQualified, *cmbBuybackSeller, *cmbBuybackBuyer;
    QAction *actExecuteBuyback;
    QPushButton *btnExecuteBuyback;
    TDBDateEdit *dtpPickupDate, *dtpTitleVendorReceived, *dtpTitleStateSent, *dtpTitleStateReceived, *dtpTitleBuyerSent;
    TDBEdit *txtTitleNum, *txtTowFee, *txtDPVPoolPrice, *txtExternalProvider, *txtExternalId;
    QLabel *lblTitleCode;
    QWidget *gbBuyerDelivery;

    // CR Data: the inspector's condition and the vehicle's condition-report problems.
    TDBComboBox *cmbGeneralCondition;
    // "Final Title Approved By", with the names typed before (history "TitleApprovedBy").
    TDBComboBox *cmbFinalTitleApprovedBy = nullptr;
    TDBGrid *grdCRData;
    QToolButton *btnCRReports;
    QMenu *popCRReports;
    QAction *actCRAdd, *actCREdit, *actCRDelete, *actCRRefresh;
    QAction *actCRMainReport, *actCRSellerReport, *actCRBuyerReport, *actCRInternalReport;
    // Lien: the vehicle's lien row, opened when the tab is chosen.
    TDBLookupCombo *cmbLienholder;
    QAction *actLOGRequest, *actAssureSignDocs;
    // The vehicle's signature envelopes ("AssureSign Documents..."); tests put in their own.
    std::function<void(qint64 inventoryId)> OpenSignatureDocs;

    // Location, Tow In and Tow Out: the pickup place, its zone and route, the delivery after the
    // sale, the police release and the release to a person.
    TRadioGroup *rgBusinessLocation;
    TDBEdit *txtLocationName, *txtLocationAddress, *txtLocationCity, *txtLocationState, *txtLocationZip;
    TDBEdit *txtDeliveryAddress, *txtDeliveryCity, *txtDeliveryState, *txtDeliveryZip, *txtDeliveryCountry;
    TDBLookupCombo *txtLocationCounty, *txtTowoutDelCounty, *cmbTowInZone, *cmbTowInRoute;
    // "RBA Yard": the yard chosen among those the vehicle's rule-based assignment plan allows.
    TDBLookupCombo *txtTowRBAYard;
    QPushButton *btnLocationZipDecode, *btnFindLocationZip, *btnDrivingDirections, *btnAddressBook, *btnAddToAddressBook,
        *btnLocationBook, *btnAddToLocationBook, *btnCalcZone, *btnCalcZoneTowIn, *btnSetPickupTime,
        *btnSetPickupTimeSimple, *btnTowoutDelZIPDecode, *btnTowoutDelFindZIP, *btnDelLocations, *btnDelAddLocation;
    QAction *actSetPickupTime;
    QWidget *tshTowOutDelivery, *tshTowOutPolice, *tshTowOutRelease;
    TAstaClientDataSet *adsVendorLocations, *adsZoneFee, *adsSchedPickupSlot, *adsRBAYard;

    // Title, Buyer and QSale: the title dates, the vehicle's place on a future sale line.
    QToolButton *btnFutureAuctions;
    QMenu *popFutureAuctions;
    QPushButton *btnAssignToOldAuction, *btnDelFromAuction, *btnFindBuyerZip;
    QLineEdit *txtCurrentAuction;
    // "PDF Forms": the pool's fillable forms, filled for this vehicle; built at the first show.
    QToolButton *btnPDFForms = nullptr;
    QMenu *popPDFForms = nullptr;
    QAction *actCarAuctions, *actVendorCharges, *actVendorPayments, *actRecalcBuyerFees, *actClearBuyerFee,
        *actBuyerFeePlans, *actQSaleCar;
    TAstaClientDataSet *adsFutureAuctions, *adsGetAuctionName;

    // DPV and VFP: the figures of a DPV vehicle and its price, and the vendor fee plan.
    QLineEdit *txtDPVAuctionCharges, *txtDPVAdvCharges, *txtDPVTotalCharges, *txtDPVTotalPrepaid, *txtDPVNetExpenses,
        *txtDPVPickupAge;
    TDBEdit *txtDPVACV, *txtDPVPaidDate, *txtDPVLocationCity;
    QLabel *lblDPVPaidDate;
    QLabel *lblDPVPoolPrice = nullptr;
    TDBLookupCombo *cmbDPVReadyToPay, *cmbDPV_VFP;
    QPlainTextEdit *txtDPVVFPComments, *txtVFPComments;
    TDBMemo *txtDPVVFPNote, *txtVFPNote;
    TDBCheckBox *cbxVFPManuallySet;
    QPushButton *btnDPV_Procent;
    QAction *actDPVViewOriginalCar, *actVFP_Support, *actVFP_Recalc, *actVFP_Validate;

    // The look-ups.
    TAstaClientDataSet *adsVendor, *adsAdjuster, *adsFilingEntity, *adsVFP, *adsBuyer, *adsZone, *adsRoute, *adsLocation,
        *adsDriver, *adsDeliveryDriver, *adsTitleCode, *adsInternalStatus, *adsTitleSentTo, *adsVehicleType, *adsCounty,
        *adsDeliveryCounty, *adsDamage, *adsWholeCarDamage, *adsCauseOfLoss, *adsTemp, *adsGetVINDups, *adsNICBMake, *adsNICBMakeProc,
        *adsLossCodes;
    // The condition-report problems, the lien row (posted with the vehicle) and the lienholders.
    TAstaClientDataSet *adsCRData, *adsDMVData, *adsLienholder;

    // The VIN decode of the server (the data module's, unless a caller puts another in).
    std::function<ParamList(const QString &vin)> DecodeVin;

    // ---- Operations ----
    int Execute(const QVariant &Key, bool Insert) override;
    int OpenVehicle(const QVariant &Key, bool Insert, int OpenMode);
    virtual void LoadLookups();

    void InitOnFirstShow() override;
    void PrepareData() override;
    void SetNewRecordDefaults() override;
    void FinishEdit(int ModalResult) override;
    void AfterFinishEdit() override;
    bool ValidateData() override;
    // Refuses (message, edits dropped) the save of a closed vehicle by an unprivileged user;
    // the database refuses it as well.
    void PostAll() override;

    // Whether the vehicle is closed (ACTION_PENDING 0) and the user may not change it.
    bool ClosedForUser() const;
    // Drops the edits of a closed vehicle the user may not change, with the message; true when
    // it did.
    bool RefuseClosedEdit();
    // Posts every registered dataset and the date rewrite in one transaction without closing;
    // false (message shown, edits kept) when it failed.
    bool SaveInTransaction(bool rewriteDates = false);

    // The DPV page's charge and payment figures, while the page is on screen.
    virtual void ShowDPVFigures();
    // "Take Percents": the typed price is a percentage of the ACV.
    void btnDPV_ProcentClick();
    // The vendor's fee plan editor, then the plans again.
    void actVFP_SupportExecute();
    // Shows the vehicle's plan and the one the matching rules would choose; writes nothing.
    void actVFP_ValidateExecute();

    // The condition-report problems: the problem editor adds or edits one (the list then shows
    // it); Delete asks first; Refresh keeps the current problem.
    void actCRAddExecute();
    void actCREditExecute();
    void actCRDeleteExecute();
    void actCRRefreshExecute();
    // Posts the vehicle row when it is being edited, then previews the report (1 main,
    // 2 seller, 3 buyer, 4 internal).
    void RunCRReport(int report);
    // Opens the vehicle's lien row, making it (and marking the vehicle changed) when it has none.
    void OpenLienRow();
    // Header, damage and options.
    // The duplicate question for an open vehicle of the pool with the VIN, other than id; empty
    // when there is none.
    QString FindVinDuplicates(const QString &vin, qint64 id);
    void ApplyVinDecode(const ParamList &values);
    // The primary damage the server computes from the damage flags.
    QString GetDamageDescription();
    void FillBuybackProgramLists();
    void AnnouncementClick(QAction *item);

    // Towing pages.
    // The cheapest route named like the pickup county: its fee and driver, and the route itself
    // for a vehicle of the login pool.
    void ApplyRouteForCounty();
    // Adds the pickup place to the pool's address book, the vendor's pickup locations or the
    // delivery place to the company's locations, unless an equal one (letter case aside) is
    // there; false when nothing was added.
    bool AddToAddressBook();
    bool AddVendorPickupLocation();
    bool AddCompanyDeliveryLocation();
    // The company whose delivery locations the Delivery page uses: the buyer's once there is a
    // buyer, else the vendor.
    qint64 DeliveryCompanyId() const;
    // The address book picker, the location picker and the pickup schedule; tests put in their
    // own. Each answers true for OK and fills the vehicle's row itself.
    std::function<bool()> PickFromAddressBook;
    std::function<bool(qint64 companyId, const QString &type)> PickCompanyLocation;
    // Sale pages.
    // The current auction box from the vehicle's auction row.
    virtual void ShowCurrentAuction();
    // Rebuilds the "Assign To Sale" menu from the sale lines the vehicle may join.
    void BuildFutureAuctionsMenu();
    // Assigns the vehicle to the item's sale line after asking (a sold vehicle or one on legal
    // hold is refused); true when it was assigned.
    bool AuctionMenuClick(TAuctionMenuItem *item);
    // Scans documents of a type for the editor's vehicle; a title or gate pass scan that set a
    // date on the server is shown in the record afterwards.
    void ScanDocument(const QString &documentType);
    // The data module's scanning; tests replace it. False when nothing was stored.
    std::function<bool(qint64 inventoryId, const QString &options, const QString &documentType, bool offerFaxOrMail)>
        ScanDocuments;
    // "Select Buyer" of the quick sale: an active bidder of the pool's buyer domain, 0 when none.
    std::function<qint64()> PickQSaleBuyer;
    void actQSaleCarExecute();

    // Whether the user holds a right of the vehicle lists (TfrmChildCarData::kRight...).
    bool HoldsRight(const char *right);

    // The pool's PDF forms, grouped by their description, into the menu (emptied first).
    void BuildPDFFormsMenu(int poolId, QMenu *menu);
    // Saves the pending edits, fills the item's form for this vehicle into the cache folder and
    // opens it on the desktop; a wrong support level, a failed save or a form not made is said.
    void PDFFormClick(TPDFMenuItem *item);

    // Elec.Info: the vehicle's NICB data, the electronic assignment's data and the events to
    // the assignment provider and the tow company's system.
    TDBEdit *txtNICBCode = nullptr;
    TDBLookupCombo *cmbNICBType = nullptr;
    TDBCheckBox *cbxNICBInclude = nullptr;
    TDBDateEdit *dtpNICBReported = nullptr;
    QComboBox *cmbElecAssignor = nullptr;
    TDBEdit *txtMitchellTransId = nullptr, *txtMitchellClaimSuffix = nullptr, *txtMitchellPolicyType = nullptr,
            *txtMitchellInsCode = nullptr;
    TDBDateEdit *dtpMitchellResponse = nullptr;
    TDBCheckBox *cbxMitchellSecondaryAssign = nullptr;
    QList<QPushButton *> IntegrationButtons;
    QCheckBox *chkSendDocsEmail = nullptr;
    QCheckBox *chkSendDocsTowerApi = nullptr;
    void UpdateIntegrationButtons();
    // After the question and Apply: the event of the step (CREATE, UPDATE, CANCEL, CREATE_TOW,
    // UPDATE_TOW, CANCEL_TOW) with the tow's papers as the step and the boxes say.
    void RunIntegrationStep(const QString &event, const QString &question);

protected:
    // After a scan stored files of the vehicle: an editor that lists them lists them again.
    virtual void AfterDocumentScan() {}

public Q_SLOTS:
    void btnLocationZipDecodeClick();
    void btnFindLocationZipClick();
    void btnDrivingDirectionsClick();
    void btnAddressBookClick();
    void btnLocationBookClick();
    void btnCalcZoneClick();
    void cmbZonesCloseUp(TDBLookupCombo *combo);
    void cmbRoutesCloseUp(TDBLookupCombo *combo);
    // A route combo takes a typed route name of its list; other text is refused with a message.
    void takeTypedRoutes(TDBLookupCombo *combo);
    void actSetPickupTimeExecute();
    // "Find Pickup Time Simple...": an open slot of the yard, on the scheduled day or the next five.
    void actSetPickupTimeSimpleExecute();
    void btnTowoutDelZIPDecodeClick();
    void btnTowoutDelFindZIPClick();
    void btnFindBuyerZipClick();
    void btnDelLocationsClick();
    // The plan's yards are read again for the vehicle each time the "RBA Yard" list drops down.
    void txtTowRBAYardBeforeDropDown();
    void btnAssignToOldAuctionClick();
    void btnDelFromAuctionClick();
    // Asks whether unsaved changes are saved before a charges or payments window; false when
    // the save failed.
    bool changesSavedIfWanted();
    void actCarAuctionsExecute();
    // The vehicle's "Charges" window of the accounting subsystem, after the pending edits are
    // stored if the user says so (the payments window the same way).
    void actVendorChargesExecute();
    // The buyer tab's fees: the server recalculates or clears the automatic buyer fees of a sold
    // vehicle the buyer has not paid, after the pending edits are stored if the user says so.
    void actRecalcBuyerFeesExecute();
    void actClearBuyerFeeExecute();
    // The buyer fee plan editor of the parties subsystem for the session's buyer domain.
    void actBuyerFeePlansExecute();
    void btnVinDecodeClick();
    void txtNICBMakeBeforeDropDown();
    void btnVendorClick();
    void cmbVendorCloseUp();
    void cmbAdjusterCloseUp();
    void cmbFilingEntityCloseUp();
    void adsFilingEntityAfterScroll();
    void btnRepresentativeClick();
    void txtInsuredExit();
    void Label29Click();
    void btnPolicyNumClick();
    void btnOwnerInfoClick();
    void btnCalculateDamageClick();
    void popAnnouncementsPopup();
    void cmbBuybackQualifiedCloseUp();
    void actExecuteBuybackExecute();
    void actExecuteBuybackUpdate();
    void btnApplyClick();
    void btnCancelClick();
    void btnCarCommentsClick();
    // The stored documents of the editor's vehicle and its parties.
    void actDocManagementExecute();
    void SaveandPrintStickersSet1Click(int tag);
    void SaveandPrintScreen1Click();
    void reject() override;


protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // The date columns written onto themselves after an OK, in the post's transaction.
    void RewriteDates();
    // The focus colour of the editor's data controls.
    void WatchFocus(QWidget *control);
    // Runs the problem editor on a problem of the vehicle (a new one when insert); the modal
    // result, the problem's id in *id.
    virtual int EditCRProblem(qint64 *id, bool insert);
    // A text the caller shows about the vehicle ("Edit Car #..."); descendants build it.
    virtual void UpdateCaption() {}
    void FormActivate();
    void FormShow();
    bool OkPressed();
    // Saves (OK), then prints for the vehicle when the editor closed with OK.
    void okAndThen(const std::function<void(int id)> &print);


private:
    // Cancel of a new vehicle: deletes it and logs the deletion in one transaction.
    void deleteInsertedVehicle();
    void buildElecInfoPage();
    // The "Integration Status" group: the provider's ids and the event buttons.
    QWidget *buildIntegration(QWidget *page);
    void buildPDFFormsButton(QWidget *page);
    void storeTowDocuments(qint64 id);
    void emailTowDocuments(qint64 id);
    void buildHeader();
    void buildSubTabs();
    void buildDamagePage();
    void buildOptionsPage();
    void buildBottom();
    void buildCRData(QWidget *page);
    void buildLien(QWidget *page);
    void buildLocationPage();
    void buildTowInPage();
    void buildTowOutPages();
    void buildTitlePage();
    void buildBuyerPage();
    // Runs a buyer fee procedure of the sold, unpaid vehicle (the refusals are told first, the
    // server checks them again), then shows the new figures; saveWhat names it in the question to
    // save the pending edits first, and a non-empty confirm is asked before anything else.
    void runBuyerFeeProc(const QString &saveWhat, const QString &confirm, const QString &procedure, const QString &notSold,
                         const QString &paid);
    void buildQSalePage();
    void buildDPVPage();
    void buildVFPPage();
    // The DPV page for the loaded vehicle: shown or not, its price locked once paid.
    void showDPVPage();
    void showPlanComments();
    // Decodes the ZIP of the box into the three fields.
    void decodeZip(TDBEdit *zip, const char *city, const char *state, const char *county);
    void showBusinessLocation();
    // Before a yard list drops down: a vehicle on a sale whose auction is for one kind of yard
    // hears that a change of yard may affect it (the change stays allowed).
    void warnOfYardFilteredSale();
    // Adds to an address store after Yes to question, unless findSql finds an equal row.
    bool addToAddressStore(const QString &question, const QString &findSql, const QString &duplicate,
                           const QString &insertSql, const ParamList &values, const QString &failure);
    bool assignToSale(int auctionId, int saleLineId, const QString &saleText, int runNumber = 0);
    void updateCRActions();
    void updateLienActions();
    // Reopens the problem list and moves to the problem with the id (when it is there).
    void reopenCRData(const QVariant &id);
    void subTabChanged();
    void createHeaderDataSets();
    void openLookup(TAstaClientDataSet *dataSet, const QString &param, const QVariant &value, bool always);
    // The fee plans of the office (FILING_ID) and the global plans of the vendor domain.
    void reloadFeePlans(const QVariant &officeId);
    // The vendor combo's items from the vendor look-up, showing the row's vendor.
    void showVendor(const QVariant &vendorId);
    // The row, put into edit when it is neither in edit nor in insert.
    void editMaster();
    void setMaster(const char *field, const QVariant &value);
    // Leaving the title code list: the id follows the code shown (none without a code).
    void titleCodeLeft();
    // Apply: posts the row when it has changes; false (message shown) when that failed.
    bool applyEdits();
    void masterStateChanged();
    void adsMasterBeforePost();
    void adsMasterAfterPost();
    void applyOpenMode();
    // The data controls that turn yellow while they have the focus.
    QSet<QObject *> m_focusWatched;
    bool m_finishingOk = false;
    bool m_postingOpenVehicle = true;
    bool m_cancelEnabledByLoad = false;
    QStringList m_qualifiedItems;
    QString m_buybackQualified;
    bool m_insuredChanged = false;
};
