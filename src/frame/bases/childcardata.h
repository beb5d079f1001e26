#pragma once

#include "frame/bases/carfilter.h"
#include "frame/bases/notcardata.h"
#include "frame/bases/vehiclemail.h"
#include "frame/ucl/mailclient.h"
#include "frame/barcode/barcodetargets.h"

#include "frame/bases/listprompts.h"
#include "contracts/accounting.h"
#include "contracts/auctions.h"

#include <QDate>
#include <QHash>
#include <QVariantMap>
#include <QStringList>

#include <functional>
#include <optional>

class ParamList;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;
class TdmMain;

// The base of every tab window that lists vehicles: the vehicle query with its security,
// sub-filter and yard conditions, a list of find filters tested on the client (a window with a
// server find text sends the first one to the server), the row selections and the attention
// flag, and the detail panel of the current vehicle with its comments and those of its direct
// purchase partner and network twin. Shares the Find menu, the sub-filters and the comments
// panel with the lists of other rows. The security model also applies the rules stored under
// "frmChildCarData" to each window that descends from it.
class TfrmChildCarData : public TfrmNotCarData, public IBarcodeVehicleList
{
    Q_OBJECT

public:
    // How long a vehicle list may stay in the background before its next activation re-reads
    // it: five hours.
    static constexpr int VehicleListRefreshMs = 5 * 60 * 60 * 1000;

    // The rights the car editor asks of the Locate tab: the yard changed once the vehicle is on
    // the lot, the yard changed after the sale, the Tow In tab shown.
    static constexpr const char *kRightYardOnLot = "actChangeYardToLot";
    static constexpr const char *kRightYardSold = "actChangeYardSold";
    static constexpr const char *kRightTowInTab = "actEditCarTowTAB";
    // Whether the security settings leave the named right visible, and so granted.
    bool HoldsRight(const char *rightName);

    explicit TfrmChildCarData(QWidget *parent = nullptr);

    // The vehicle query of a list over pl_inventory; lists over a view use their own.
    static const QStringList BaseSQL;

    // ---- Find filters ----
    QList<CarFilter::TFilterRec> FilterRecords;
    int FilterCount() const { return int(FilterRecords.size()); }
    // The select text of a server-side find (the first filter goes into its where clause);
    // empty: every filter is tested on the rows the list read.
    QString ServerFindSQL;
    // Down: a new find is added to the others (or replaces the one with its field and kind).
    QToolButton *btnAddFilter;

    // Sets one find filter; false when it was refused (too short, a field the list does not
    // have, a list that is not what its kind needs), with the reason in LastFilterError.
    bool SetFieldFilter(const QString &fieldName, const QString &value, const QString &value2, int kind,
                        int minLength = 0, const QString &caption = QString()) override;
    QString LastFilterError;
    int FindFilter(const QString &fieldName, int kind) const;
    void ClearFilter() override;
    // Clicks the first sub-filter whose caption is the text.
    void SelectSubFilter(const QString &caption) override;
    // Moves to the vehicle and selects it; false when the list has no such row.
    bool LocateCar(qint64 id) override;

    // ---- What a scanned vehicle code does to the list ----
    void SetFieldFilter(const QString &fieldName, const QString &value, int kind, int minLength) override;
    QString SubFilterCaption() const override;
    std::optional<qint64> CurrentId() const override;
    void EditInternalChargePickup(qint64 chargeId) override;
    void EditInternalChargeDelivery(qint64 chargeId) override;
    void RunAction(const QString &actionName) override;
    void UpdateFilterLabel();
    void ApplyMenuFilter(int code, const QString &value, const QString &value2 = QString()) override;
    void itmCarIDClick(int code, const QString &caption) override;
    // The typed-list finds: the memo prompt, then the list as one filter.
    void FindTypedList(const QString &fieldName, int kind, bool quoted, const QString &prompt, const QString &caption);
    void SaveFilterToFile(const QString &path);
    // Applies a saved filter file; false (and no filter) when an entry cannot be applied.
    bool LoadFilterFromFile(const QString &path);
    void RemoveLastFilter();

    // ---- Selections and the attention flag ----
    QString GetSelectedValues(const QString &fieldName, const QString &separator) const;
    QString GetNonSelectedValues(const QString &fieldName, const QString &separator) const;
    // Key values remembered by "Remember Selected Items", shared by every vehicle list.
    static QStringList &RememberedItems();
    // The separator of "Copy Selected Items", kept for the run.
    static QString &CopySeparator();
    // The last stock numbers found through the menus, shared by every vehicle list.
    static QString &LastStockNumber();
    static QString &LastAltStockNumber();
    // Sets (1) or clears (0) the attention flag of the current vehicle with the comment, both
    // or neither.
    bool SetNeedsAttention(int flag, const QString &comment);
    void AddCarComment(const QString &text);

    // ---- Yards ----
    int CurrentYardId = -1;
    int SavedYardId = -1;
    QString YardStatusText = QStringLiteral("Yard");
    // Whether the list's query takes a yard condition.
    bool HasYardFilter() const;
    // Restricts the list to a yard: yardValue 0 all yards, -11 the non-network yards, -22 the
    // network yards, otherwise one pl_location id; yardName is what the yard menu calls it.
    virtual void ApplyYardFilter(const QString &yardValue, const QString &yardName);
    // "Save Current View": the current yard becomes the user's default for this list.
    virtual void SaveYardFilter();
    // Marks the saved yard and disables the current one in the main window's yard menu.
    virtual void UpdateYardMenu(QMenu *yardMenu);
    void LoadYardFilter();

    // ---- Mail ----
    // The recipient kinds of the mail menu: the vehicle's representative, nobody (the user
    // types the address); a positive kind is the application user of that id.
    static constexpr int MailRepresentative = -1;
    static constexpr int MailOther = -3;
    // The mail menu of the e-mail and fax buttons; FaxMode while it drops from the fax button.
    QMenu *popMail;
    QAction *itmEmailAdjuster;
    QAction *itmEmailOther;
    bool FaxMode = false;
    // The address of the recipient kind for the current row (a fax gateway address in fax mode).
    virtual QString GetMailRecipient(int recipientKind);
    // The current vehicle's line in a grouped mail: its page on the pool's web site.
    virtual QString GetMailLine(int recipientKind);
    virtual QString GetCarWebLink(int recipientKind);
    // The query of a "mailto:" link: "?" + subject + "&" + body.
    virtual QString GetMailToQuery(int recipientKind);
    virtual QString GetMailToSubject(int recipientKind);
    virtual QString GetMailToBody(int recipientKind);
    // Groups the selected rows into Mailing, one mail per recipient.
    virtual void CollectMailItems(int recipientKind);
    TVehicleMailing Mailing;
    // The grouped mailing of the menu item's recipient kind: one mail per recipient, each
    // handed to the mail client.
    void SendEmailClick(int recipientKind);
    // Opens "mailto:" for the current row's representative.
    void actSendEmailExecute() override;
    void popMailPopup();
    // "E-Mail PDF File With All Vehicle Docs...": each selected vehicle's combined PDF (final
    // invoice and paper documents) mailed to its vendor company's fax gateway.
    void EmailCombinedPdfs();

    // ---- Menus built from data (once, after the list first opens) ----
    void InitAfterFirstOpen() override;
    // "Labels" under the menu: the pool's label layouts but its buyer labels, each printing the
    // selected vehicles.
    void BuildLabelsMenu(int poolId, QMenu *menu);
    // "PDF Forms" under the menu: the pool's forms grouped by consecutive description; a form
    // without a support level is listed disabled.
    void BuildPdfFormsMenu(int poolId, QMenu *menu);
    // The login domain's web links (string type 17).
    void BuildWebLinksMenu(const QString &domain, QMenu *menu);
    // Fills the form for every selected vehicle, merges them and opens the merged file.
    void PdfActionExecute(const QString &caption, const QString &fileName, int supportLevel);
    // Opens the template with the current vehicle's, pool's and yard's macros filled.
    void WebLinkClick(const QString &urlTemplate);
    QMenu *popWEBLinks;
    QList<QAction *> LabelActions;
    QList<QAction *> PdfActions;
    // The labels print and the forms are found through the printing contract.

    // ---- Editing a vehicle ----
    // Opens the car editor for the vehicle; true when it was saved. Every "edit this vehicle"
    // of the lists comes here. openMode 1 to 4 presets today in one of the title dates. The
    // windows of the other subsystems a list opens are the intake, auctions, inventory and
    // accounting subsystems' contracts.
    virtual bool EditCar(qint64 inventoryId, int openMode = 0);
    using TInternalChargeScan = ::TInternalChargeScan;
    void NewCarWizard();
    void AddNewAssignment1Click();
    // "Create Empty Assignments...": asks for the dealer and the count, then opens the window
    // and re-reads the list.
    void CreateEmptyAssignments();
    // "Accept Assignment...": the editor on the current vehicle, unless it is sold.
    void AcceptAssignment();
    // The captions open the party editors through the parties contract, the yard through the
    // configuration's and the address book through the intake's.
    // The captions' actions ("Edit Pool Yard...", "Edit Vendor Company...", ...).
    QAction *actEditYard = nullptr, *actEditVendor = nullptr, *actEditOffice = nullptr, *actEditAdjuster = nullptr,
            *actEditAddress = nullptr, *actEditBuyer = nullptr, *actEditBidder = nullptr;
    // A click on the representative's or the buyer's e-mail in the detail writes to it.
    QAction *actMailAdjusterEmail = nullptr, *actMailBuyerEmail = nullptr;
    // Set by a list whose vehicles belong to other pools: the captions and the buyer payment
    // button "$" only beep, opening nothing.
    bool DetailLinksOnlyBeep = false;
    bool CommentsEditable() const override;
    bool HasCommentsEditor() const override;
    void EditComments() override;
    // "Duplicate Vehicle...": a copy of the current vehicle with the next stock number and its
    // photos, then shown on the Locate tab in the car editor.
    void DuplicateVehicle();
    // "Document Manager...": the documents of the current vehicle, its slot photos left out.
    void DocManagement();

    // The dropped files become documents of the one selected vehicle.
    bool StoreDroppedFiles(const QStringList &files) override;
    // Orders the base's entries of the "Action" menu and its "Reports" sub menu as every
    // vehicle list shows them, after the entries (captions, "-" a separator) a tab puts first.
    void ArrangeActionMenu(const QStringList &leading = {});
    // Orders the top panel's controls as every vehicle list shows them.
    void ArrangeToolbar();
    // The document types a drop on a vehicle list offers.
    static QString DropDocumentTypes();
    // The document types a sub-filter's document prompt (kind 14) offers: its display text and
    // the type name that replaces the prompt in the condition, in the order shown.
    static const QList<QPair<QString, QString>> &SubFilterDocumentTypes();
    // "Download All Documents...": the stored documents of the selected vehicles into the
    // workstation's download folder, one folder per vehicle; administrators only. The lists
    // that offer it put this entry into their menus.
    TListAction DownloadDocumentsAction();
    void DownloadAllDocuments();
    // "Copy Photos for DPV Car": the photos of the current vehicle's first-step original copied
    // to it; offered for a DPV stock number (one beginning with 100). The lists that offer it
    // put this entry into their menus.
    TListAction CopyDPVPhotosAction();
    void CopyDPVPhotos();

    // Brings the vehicle tab of that caption to the front (the main window's SelectTab) and
    // returns it; null when there is none. Tests replace it.
    static std::function<TfrmChildCarData *(const QString &caption)> SelectVehicleTab;

    // ---- Bids and sale lines ----
    // The bid and assignment dialogs and the auction windows are the auctions contract's.
    using TBidChoice = ::TBidChoice;
    using TSaleLineChoice = ::TSaleLineChoice;
    // The state of the bid and assignment actions, kept for the window's life.
    qint64 LastBidderId = 0;
    QString LastBidMode;
    qint64 LastAuctionId = 0;
    qint64 LastSaleLineId = 0;
    // The run number the next vehicle of an assignment asks for: each one after a typed run
    // number follows the one placed before it; 0 lets the server number them.
    static int NextRunNumberAfter(int requested, const QString &placedRunNumber);

    // ---- DPV ----
    // The DPV right: the action that only carries it, which the security settings may hide, or
    // the login name among the pool's DPV users (exactly, in any case). The database checks the
    // same before each run.
    QAction *actDPVProcedure = nullptr;
    QAction *actExecuteDPV = nullptr;
    QAction *actForcedDPV = nullptr;
    QAction *actUnDPV = nullptr;
    bool HoldsDPVRight() const;
    static bool DpvUserListed(const QString &users, const QString &loginName);
    // Whether the forced DPV actions may run on the current vehicle: a DPV pool, one sold
    // vehicle whose DPV price is not paid (and, when needPrice, is set), not the pool's DPV
    // representative's.
    bool ForcedDPVAllowed(bool needPrice) const;
    // The pool-wide run, the forced run of the current vehicle and taking its step back.
    void ExecuteDPV();
    void ForcedDPV();
    void UnDPV();

    // ---- Scanning ----
    // The document type of each scan action, in the order of the scan menu.
    struct TScanType
    {
        const char *Action;
        const char *Caption;
        const char *DocumentType;
    };
    static const QList<TScanType> &ScanTypes();
    // Scans documents of a type for the vehicle through the data module's scanning; tests
    // replace it. False when nothing was stored.
    std::function<bool(qint64 inventoryId, const QString &options, const QString &documentType, bool offerFaxOrMail)>
        ScanDocuments;
    QMenu *popScan;
    // "Prompt For E-Fax/E-Mail after Scan": a check item each click toggles.
    QAction *prompt_for_fax;
    QList<QAction *> ScanActions;

    // ---- Vehicle actions ----
    // A page of the filter dialog (kind 0 a lookup, 9 a date and a text, 10 a column and its
    // value); false when cancelled.
    std::function<bool(int kind, const QString &caption, const QString &label, const QString &label2,
                       const QString &sql, bool twoValues, TFilterAnswer &answer)>
        PromptFilterPage;
    // Closes the selected vehicles that are balanced (all of them for the administrator tier);
    // the others stay with a message each.
    void actMarkCompleteExecute();
    void actChangeStatusExecute();
    void actMarkOffLotExecute();
    void actSetFieldValueExecute();
    void actSetLegalHoldExecute();
    // The date of an auction of today or later that holds the vehicle; empty when none.
    QString FutureAuctionDate(qint64 inventoryId) const;
    // The column of the vehicles' field list ("Set Vehicle Field Value...") and its value as the
    // dialog gives it ("COLUMN=value"): the column must be one of the list's (string type 27,
    // name and type code "S<n>", "N..." or "D..."), the value a quoted text, a number, a date
    // "TO_DATE('DD-MON-YYYY',...)" or null. The value comes back typed for binding; false with
    // the reason when the text is not one of those.
    struct TFieldAssignment
    {
        QString Column;
        QString Type;
        QVariant Value;
    };
    static bool ParseFieldAssignment(const QString &assignment, const QHash<QString, QString> &columnTypes,
                                     TFieldAssignment &result, QString *error);

    QAction *actChangeStatus;
    QAction *actMarkComplete;
    QAction *actMarkOffLot;
    QAction *actRefreshDetail;
    QAction *actChecks;
    QAction *actCharges;
    QAction *actPrintLabel;
    QAction *actClearNewNotes;
    QAction *actOriginalTitleIn;
    QAction *actOriginalTitleOut;
    QAction *actFinalTitleIn;
    QAction *actFinalTitleOut;
    QAction *actShowCarLayout;
    QAction *itmAllVehiclesComments;
    QAction *itmSelectedVehiclesComments;
    QAction *actSetFieldValue;
    QAction *actSetLegalHold;
    QAction *actClearLegalHold;
    QAction *actSetArbitration;
    QAction *actClearArbitration;
    QAction *actSetReturn;
    QAction *actUndoReturn;
    QAction *actMarkCarNeverPickedUp;
    QAction *actUndoNeverPickedUp;
    QAction *actSetAbandVendor;
    QAction *actSetApplDate;
    QAction *actClearAbandDate;
    QAction *actClearApplDate;
    QAction *actSetVendorBilledDate;
    QAction *actClearVendorBilledDate;
    QAction *actSetFinalTitleApproved;
    QAction *actSetFinalTitleOut;
    QAction *actSetInternalStatus;
    QAction *actAddCarComment;
    QAction *actAddPublicCarComments;
    QAction *actDonationCancel;
    QAction *actDonationReactivate;
    QAction *actBidFor;
    QAction *actBidForNum;
    QAction *actBidForLast;
    QAction *actAssignToAuction;
    QAction *actAssignToPastAuction;
    QAction *actAssignToLastAuction;
    QAction *actSellAsNetworkVehicle;
    QAction *actCarAuctions;
    QAction *actInventoryEvents;
    QAction *actReviewAuction;
    QAction *actRunNumberReservation;
    QAction *actNetworkCarsPayment;
    QAction *actBuyerPayment;
    QToolButton *btnTitle;
    QToolButton *btnDo;
    QMenu *popTitle;
    QMenu *popDo;

    // ---- Components ----
    QAction *actFindAssignmentID;
    QAction *actFindLastAssignmentID;
    QAction *actMultipleStockNumbers;
    QAction *actExcludeStockNumbers;
    QAction *actFindAltStockNum;
    QAction *actFindLastAltStockNum;
    QAction *actMultipeAltStockNumbers;
    QAction *actFindCarVIN;
    QAction *actMultipleVINs;
    QAction *actFindClaimNumber;
    QAction *actSameClaimNumber;
    QAction *actMultipleClaimNumbers;
    QAction *actFindVendorName;
    QAction *actFindInternalStatus;
    QAction *actFindOfficeName;
    QAction *actFindAdjusterName;
    QAction *actFindSelectedItems;
    QAction *actFindNonSelectedItems;
    QAction *actFindRememberedItems;
    QAction *actLoadFilter;
    QAction *actSaveFilter;
    QAction *actRemoveLastFilter;
    QAction *actFindNewNotes;
    QAction *actFindNeedsAttention;
    QAction *actFindDeliveryNeeded;
    QAction *actFindLegalHold;
    QAction *actFindNotLegalHold;
    QAction *actFindNeedPhotos;
    QAction *actFindRow;
    QAction *itmRememberSelectedItems;
    QAction *itmCopySelectedItems;
    QAction *actAddToWatch;
    QAction *actDeleteWatch;
    QAction *actReadOTIBarcode;
    QAction *actReadOTOBarcode;
    QAction *actReadFTIBarcode;
    QAction *actReadCheckInVINBarcode;
    QAction *actReadCheckInTitleBarcode;
    QAction *actDocManagement;
    QMenu *mnuStatus;
    QMenu *mnuSpecial;

    QWidget *tshContact;
    QWidget *tshDates;
    QPlainTextEdit *memoCmts;
    QLabel *lblNeedsAttention;
    QLabel *lblClosed;
    QLabel *lblAuctionDate;
    QWidget *pnlNetwork;
    QWidget *pnlDovrel;
    QLabel *txtDovrelTotalCharges;
    QLabel *txtDovrelProceed;
    QLabel *lblProceeds;

    void RefreshEditedRecord() override;
    // Every activation shows the list's own yard in the status bar: another tab may have shown its own.
    void FormActivate() override;
    void CurrentRowSettled() override;
    bool RowPassesFilter(int row) const override;
    bool HasLocalFilter() const override;
    void BeginRowTests() override;
    void EndRowTests() override;
    TArrayOfGridHighlights GridHighlightRules() const override;

protected:
    void adsMasterBeforeOpen() override;
    void adsMasterAfterOpen() override;
    void showCounts() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The window's finds in "Find...", after the shared ones; the Locate tab adds its own.
    QAction *AddFind(QMenu *menu, const char *name, const QString &caption, TActionRule rule,
                     std::function<void()> handler, std::function<bool()> test = {});
    // Sub-menus of a tab's "Status" menu: the finds of the third-party-loss flag and of the key
    // flags (enabled when the list has the flag's column), and those of the vehicles with an
    // event of the pool's event list.
    // A separator owned by the find menu, for a tab that gathers its finds before inserting them.
    QAction *FindMenuSeparator();
    // The two finds under a sub menu of the caption given (the Inventory tab spells it its own way).
    void AddThirdPartyLossFinds(QMenu *status, const QString &caption = QStringLiteral("Third Party Loss"));
    void AddKeyFinds(QMenu *status);
    void AddEventFinds(QMenu *status);
    // The "DPV Vehicles" menu of the four DPV states' finds (offered when the pool runs DPV and
    // the list has the state's column).
    QMenu *AddDPVFinds(QMenu *parent);
    // A date-range find on a column, asked with both dates preset to today and run by the record
    // filter (label: the menu item's caption).
    void FindDateRange(const QString &column, const QString &label);
    // Whether "Exclude Stock #s..." is offered (a list of every vehicle has nothing to exclude from).
    bool ExcludeFindEnabled = true;
    // When "Vendor Name...", "Office Name..." and "Adjuster Name..." may run.
    virtual bool NameFindsEnabled() const;
    // "Internal Status..." of the "Special" finds: a status of the login domain's list, found
    // in the list's internal_status whatever its case. A tab may ask more (the yard's dates).
    virtual void FindByInternalStatus();
    virtual bool InternalStatusFindEnabled() const;
    // The login domain's internal statuses as the filter dialog's lookup (key, display).
    QString InternalStatusLookupSql() const;
    // A field the list's rows have (or, before the first read, one of FilterFields).
    bool ListHasField(const QString &fieldName) const;
    // The pool of the session, for the conditions the finds build.
    int PoolId() const { return SessionPoolId(); }
    TdmMain *Dm() const;
    // Where the windows of the other subsystems open from the list: over it, for its session;
    // none while it has no session.
    std::optional<TWindowPlace> Place();
    // A column of the session's pool row as text (empty when null or unknown), read once per
    // run; PoolFlag is its number (0 when none).
    QString PoolText(const QString &column) const;
    int PoolFlag(const QString &column) const;

    // The action's one-row rules: exactly one row selected and a detail row; the detail's
    // value of a column (null when the detail has no such column).
    bool OneRowWithDetail() const;
    bool DetailHasRow() const;
    QVariant DetailValue(const char *column) const;
    // The current row's value of the list's column; invalid when the list has no such column.
    QVariant RowValue(const char *column) const;
    // The current vehicle's auction: the list's auction_id, else the vehicle row's (0 when none).
    int RowAuctionId() const;
    // Where the network pick-up order of the vehicle is faxed: the digits of its yard's fax
    // number and the pool's fax suffix; empty when the yard has no fax number.
    QString NetworkPickupFaxAddress(qint64 inventoryId) const;
    void actLogHistoryExecute() override;
    // The current row's stock number; its key when the list has no stock numbers.
    QString CurrentStockNumber() const;
    QString RowRunName() const override { return QStringLiteral("Stock # ") + CurrentStockNumber(); }
    // The vehicle's deletion is logged in the delete's transaction, after the delete, while the
    // database still knows the row was this session's to delete.
    void AfterDeleteRecord(const QString &key) override;
    // The "Scanned Documents" sub-filter group: the vehicles with, and without, a stored document
    // of the category the user names. categoryTest compares upper(a.filecategory) with the
    // prompt's answer (placeholder ?PROMPT_14_Document Type?, quoted by the prompt).
    QMenu *AddScannedDocumentSubFilters(const QString &categoryTest);
    // The fee plan and representative checks of a list over the view: "Missing Vendor Fee Plan",
    // "Missing Representative Or Office" and the "Wrong Vendor Fee Plan" group.
    void AddFeePlanSubFilters(const QString &viewName);
    // "Floor Plan Payment..." (the vehicle's floor plan payment editor) and "Clear Floor Plan
    // Payment...", under the "Action" menu's "Floor Plan Payment"; both only when the pool takes
    // floor plan payments and exactly one vehicle is selected.
    void AddFloorPlanActions();
    // Puts the vehicle actions (the base's, so each list offers the same ones) into the
    // "&Action" menu's sub menu of that title, made at the end of the menu when it is new; an
    // empty title puts them into the menu itself. A null entry is a separator. Without actions,
    // an existing sub menu of that title (the base's "Legal Hold", "Arbitration") moves to the
    // end of the menu, where the window wants it.
    void AddToActionMenu(const QString &title, const QList<QAction *> &actions);

private:
    // The column of each filter field while a pass of row tests runs; -1 for a field the list
    // lacks. Empty outside a pass.
    QHash<QString, int> m_testColumns;
    // One flag find: the field equals 1 (kind Equals) or differs from 1 (kind Differs).
    void addFlagFind(QMenu *menu, const char *name, const QString &caption, const char *field, int kind);
    void buildVehicleActions();
    void buildSaleActions();
    void buildScanActions();
    void buildDPVActions();
    // A vehicle just made on the Assignments tab: the list is read again with it selected.
    void showNewAssignment(qint64 id);
    // Asks for the DPV password and has the server check it; a wrong one is told.
    bool checkDPVPassword();
    mutable QHash<QString, QString> m_poolValues;
    void buildDocumentActions();
    void buildMailMenu();
    bool m_dataMenusBuilt = false;
    void commentManager();
    void scanExecute(const QString &documentType);
    void placeBid(const TBidChoice &bid);
    void bidFor(bool byBuyerNumber, qint64 bidderId);
    void assignToAuction(qint64 auctionId, qint64 saleLineId, bool remember);
    void sellAsNetworkVehicle();
    void buildDetailPages();
    // The detail captions that open editors, and their actions' states for the detail row.
    void buildDetailLinks();
    void updateDetailLinks();
    // A detail column as a number (0 when absent or empty).
    qint64 detailNumber(const char *column) const;
    QString detailText(const char *column) const;
    // The vendor entity of the detail column in the editor of its type.
    void editVendorOrgbox(const char *column);
    // Runs one statement with the id bound and the comment added, in one transaction: before
    // or after the statement as the action wants; an error is shown and nothing stays. Inside a
    // run over the selected rows the helpers below throw instead, so the run ends and tells
    // which row failed.
    bool updateWithComment(const QString &sql, qint64 id, const QString &comment, int privateFlag, bool commentFirst,
                           const QVariantMap &values = {});
    // A statement with the row's id (and the pool) bound; an error is shown.
    bool execForRow(const QString &sql, qint64 id, const QVariantMap &values = {});
    // Shows a row's failure, or throws it inside a run over the selected rows.
    void reportRowFailure(const QString &message);
    // Logs one of the data module's audit procedures for the vehicle; a failure is reported.
    bool logVehicleEvent(TAstaClientDataSet *procedure, qint64 id);
    // Runs one change of a vehicle, then writes its trail; a trail that cannot be written leaves
    // the change as it is. A failed change is shown; the answer says whether it landed.
    bool changeWithTrail(const QString &sql, const ParamList &params, TAstaClientDataSet *trail, qint64 id);
    void dateAction(const QString &caption, const QString &column);
    void clearAction(const QString &question, const QString &title, const QString &sql);
    void commentAction(const QString &caption, const QString &prefix, const QString &sql, int privateFlag);
    void finalTitleAction(bool approved);
    // The text last entered in each final title prompt of this window (by its label): the
    // prompt's preset the next time.
    QHash<QString, QString> m_finalTitleTexts;
    void actSetInternalStatusExecute();
    void addCommentsExecute(int privateFlag);
    void donationCancelExecute();
    void donationReactivateExecute();
    void titleAction(int mode);
    // Takes the vehicles out of the list (not out of the database); the current row stays
    // the one selected.
    void dropListedRows(const QList<qint64> &ids);
    void commentsReport(bool all);
    void runServerFind(const CarFilter::TFilterRec &filter);
    // The server-find query with an extra condition (none: every row of the list's scope), reopened.
    void runServerQuery(const QString &condition, const QVariantMap &params);
    QString filterRefusal(const CarFilter::TFilterRec &filter) const;
    void openDetail();
    // The list was read again since the detail was: its row must be read again too, even when
    // the current vehicle is the same.
    bool m_detailStale = false;
    void showDetail();
    void showComment();
    void copySelectedItems();
    // The file of "Save Current Filter..." (save true) or "Load Filter..."; empty when cancelled.
    QString promptFilterFile(bool save);
    void flagExecute(int flag);
    QString userSettingValue() const;
    QString yardName(int yardId) const;
    void showYardText();

    bool m_yardLoaded = false;
    // While a saved filter file is applied: one message names the entry that failed.
    bool m_quietFilterErrors = false;
};

// The yard scope a user saved for a window (by its caption), as text; empty when none.
QString ReadSavedYard(TdmMain *dm, const QString &caption);
// Saves the yard scope for the user and the window; false when the statement failed.
bool WriteSavedYard(TdmMain *dm, const QString &caption, int yardId);
