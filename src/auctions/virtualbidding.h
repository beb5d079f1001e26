#pragma once

#include "common/money.h"

#include "auctions/autocountdown.h"
#include "contracts/auctions.h"
#include "auctions/progresstexts.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <QScopeGuard>

#include <functional>
#include <optional>

class ParamList;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolButton;
class QUrl;
class QVBoxLayout;
class TAstaClientDataSet;
class TBiddingCalls;
class TBidServerConnection;
class TDBGrid;
class TDBText;
class TdmMain;
struct TSession;
class TfrmAuctionerScreen;
class TfrmVBStartPrice;
class TfrmEditVirtualBid;

// "Virtual Bidding Salvage Cars": the clerk's live console for one sale line of today's auction.
// The auctioneer puts one vehicle after another on the block, opens the bidding with a start
// price, takes floor bids while internet bidders bid through the bid server, and settles each
// vehicle or marks it No Sale; a second client on the same sale line only follows (a viewer).
// Every change of a vehicle's bidding status goes through the server's routines; the console's
// own view of the bidding comes from the events the bid server sends back.
class TfrmVirtualBidding : public QDialog
{
    Q_OBJECT

public:
    // A null connection: the console makes its own bid-server connection for the data module.
    explicit TfrmVirtualBidding(TdmMain *dataModule, QWidget *parent = nullptr, TBidServerConnection *connection = nullptr);
    ~TfrmVirtualBidding() override;

    // Bidding statuses of the vehicle on the block.
    enum Status { OnBlock = 1, Bidding = 2, Settling = 3, NotSold = 4, Paused = 8, LineOpen = 9 };

    int PoolId = 0;
    int AuctionId = 0;
    int SaleLineId = 0;
    int CurrentCarId = 0;
    int PreviousCarId = 0;
    int AnnouncedCarId = 0;
    qint64 ShownPhotoId = 0;
    Money CurrentAcv;
    int CurrentStatus = 0;
    bool BidsOpen = false;
    bool SaleInProgress = false;
    bool GoingExpired = false;
    bool ViewerMode = false;
    bool ViewerUntickedDefer = false;
    bool DeferSetByServer = false;
    int NextSaleLineId = 0;
    int FloorDelay = 100;
    int InternetDelay = 1000;
    bool SuppressRowWork = false;
    QList<qint64> UndoAmounts;
    bool UndoInProgress = false;
    // -1 while only the opening bid stands and may still be changed.
    int UndoTag = 0;
    bool WaitingForSaleLine = false;
    qint64 LastAmount = 0;
    bool RefreshRequested = false;
    QList<TfrmAuctionerScreen *> AuctioneerScreens;

    // The auto-auctioneer: set by the sale-day run before Execute, the console ticks
    // "Auto-Auctioneer" once it shows. The waits come from the pool (auto_vb_timer,
    // auto_vb_bid_timer); OpeningBidOnly while only the run's opening bid stands.
    bool AutoRequested = false;
    // The run needs this console: a user whose console is the whole-car one (VBSCREEN 2) is
    // refused, whatever kind of auctions the pool holds.
    static bool AutoAuctioneerRuns(const TSession &session);
    int AutoFirstWait = 10000;
    int AutoNextWait = 5000;
    bool OpeningBidOnly = false;
    TAutoCountdown AutoCountdown;
    // The countdown starts again: the first wait after the opening bid, the shorter one after
    // every further bid.
    void RestartAutoCountdown();
    void AutoStartVehicle();
    // The auto-auctioneer leaves a row alone: sold, or an IF its seller holds or declined.
    bool AutoPassesRow();
    void AutoFindNextCar();
    // Settles the vehicle at the end of its countdown through the server: 0 unsold, 1 sold,
    // 2 will call; winner is the audience's message of a sale or will call. -1 when the server
    // refused, after saying why.
    int AutoSettleVehicle(int inventoryId, QString &winner);

    // The start price for a vehicle: a whole amount, or the winning online bid (UseOnlineBid);
    // nothing when the clerk cancelled.
    struct TStartPrice
    {
        qint64 Amount = 0;
        bool UseOnlineBid = false;
    };
    std::function<std::optional<TStartPrice>(int inventoryId)> AskStartPrice;
    // The settlement of a vehicle after Gone: true when it was settled (sold or will call),
    // continueBidding when the clerk reopened the bidding.
    std::function<bool(int inventoryId, bool deferPrinting, bool &continueBidding)> Settle;
    // The progress texts of the running actions (the settlement dialog's too), shown in the
    // console's status bar and the main window's.
    TProgressTexts Progress;

    // Opens the sale line of the auction (as auctioneer unless ViewerMode is set) and runs the
    // console modally; the line is released when it closes.
    int Execute(int auctionId, int saleLineId);
    // The same without the modal loop (the caller shows the window); Close() ends it.
    virtual void OpenConsole(int auctionId, int saleLineId);
    virtual void CloseConsole();
    bool IsOpen() const { return m_open; }

    // The sale-day menu's run of a sale line of the active auction, as the menu decided it
    // (viewer, taking the line over, the auto-auctioneer): the console runs modally; the answer is
    // the sale line the clerk chose in its box (0: none, and always 0 for a viewer).
    int RunForSaleLine(const TConsoleRun &run);
    // Whether opening the line may take it from another live client (the clerk said so).
    bool TakeOver = false;
    // The server refused this console the line: it closes without touching the line.
    bool LineRefused = false;

    virtual void HandleVBMessage(const ParamList &event);

    // The actions.
    void NextCar();
    void FindNextCar();
    virtual void SetAsCurrentCar();
    virtual void StartBidding();
    void PlaceBidFrom(QWidget *control);
    void Floor();
    void Undo();
    void Gone();
    virtual void NoSale();
    void SendMessage();
    virtual void OpenAuctioneerScreen();
    // Clears the bid of the list's vehicle, after the clerk confirmed it.
    void ClearBid();
    virtual void UpdateActions();
    // The vehicle's bid as a share of its ACV.
    void ShowRecovery(qint64 amount);

    TBidServerConnection *Connection() const { return m_connection; }
    TBiddingCalls *Calls() const { return m_calls; }
    bool RowPresent() const;
    int RowStatus() const;

    // ---- Controls (named as the component names) ----
    QCheckBox *chkDeferPrinting;
    QCheckBox *cbAutoBidding;
    QPushButton *btnAudio;
    QPushButton *btnAuctioneerScreen;
    QLabel *lblAuctioneer;
    QCheckBox *cbAuto;
    QPushButton *btnExit;
    QLabel *lblDate;
    QLabel *lblCode;
    QPushButton *btnRegisterForAuction;
    QComboBox *cmbSaleLine;
    QPushButton *btnBidders;
    QGroupBox *grpSaleLineInventory;
    QPushButton *btnNextCar;
    QPushButton *btnFindNextCar;
    QPushButton *btnSetAsCurrentCar;
    QPushButton *btnClearBid;
    TDBGrid *gridSaleLineCars;
    QMenu *popSaleLineCars;
    QLabel *imgCar;
    TDBText *dbtStockNumber;
    QLabel *txtRecovery;
    QLabel *lblSaleLineRecovery;
    QLabel *lblLastPrice;
    QPushButton *btnStartBidding;
    QGroupBox *grpBidding;
    QLabel *lblCurrentBid;
    QLineEdit *txtBidValue;
    QPushButton *btnPlaceBid;
    QPushButton *btnBid1;
    QPushButton *btnBid2;
    QPushButton *btnBid3;
    QPushButton *btnBid250;
    QPushButton *btnBid1000;
    QPushButton *btnBidRound;
    QPushButton *btnBid10;
    QPushButton *btnBid25;
    QPushButton *btnBid50;
    QToolButton *btnAllow10;
    QToolButton *btnAllow25;
    QToolButton *btnAllow50;
    QPushButton *btnUndo;
    QPushButton *btnFloor;
    QPushButton *btnGone;
    QPushButton *btnNoSale;
    QPlainTextEdit *memoHistory;
    QComboBox *cboMessage;
    QPushButton *btnSendToAll;
    QStatusBar *stbVB;
    QLabel *pnlUserCount;
    QLabel *pnlVBHost;
    QLabel *pnlHost;
    QLabel *pnlAudio;
    QLabel *pnlProgress;

    TAstaClientDataSet *adsCars;
    TAstaClientDataSet *adsSaleLine;

    QAction *actNextCar;
    QAction *actFindNextCar;
    QAction *actSetAsCurrentCar;
    QAction *actStartBidding;
    QAction *actSold;
    QAction *actNoSale;
    QAction *actPlaceBid;
    QAction *actFloor;
    QAction *actOops;
    QAction *actSendMessage;
    QAction *actClearBid;
    QAction *actClearBidRestricted;
    QAction *actBiddingHistory;
    QAction *actRefreshRecord;
    QAction *actRefreshAll;
    QAction *actRegisterForAuction;
    QAction *actUnRegisterFromAuction;

    QTimer *tmrBidding;
    QTimer *tmrClock;
    QTimer *tmrDelay;
    QTimer *tmrRefreshSaleLine;
    QTimer *formTimer;
    QTimer *tmrAutoBidding;
    QTimer *AutoClock;
    QLabel *lblAutoTimer;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    // The list's query up to its conditions ("... from v_pl_auction_inventory AI,pl_inventory I ").
    virtual QString CarsSelect() const;
    // The vehicle list's columns (field, title).
    QList<std::pair<QString, QString>> CarsColumns = {{QStringLiteral("RUN_NUMBER"), QStringLiteral("Run #")},
                                                      {QStringLiteral("CTRL_NUM"), QStringLiteral("Stock #")},
                                                      {QStringLiteral("YEAR"), QStringLiteral("Year")},
                                                      {QStringLiteral("MAKE"), QStringLiteral("Make")},
                                                      {QStringLiteral("MODEL"), QStringLiteral("Model")},
                                                      {QStringLiteral("COLOR"), QStringLiteral("Color")},
                                                      {QStringLiteral("WILLCALL"), QStringLiteral("WillCall")}};
    // The console's two columns, for the controls a derived console adds.
    QVBoxLayout *LeftColumn = nullptr;
    QVBoxLayout *RightColumn = nullptr;

    void buildControls();
    void buildActions();
    // The vehicle list's own parts (virtualbiddingcars.cpp): Clear Bid, the pop-up menu, the
    // row colours, and the history of the messages sent.
    void buildCarsList();
    void updateCarsListActions();
    void rememberMessage(const QString &text);
    virtual void resetBidding();
    // The vehicle on the block goes into bidding: its status, the rows, the going clock.
    // Opens the bidding on the server; false (the console shows it closed, the clerk is told
    // why) when the server refused.
    bool openBidding();
    void takeBackOpening();
    void startGoingClock();
    void goingTick();
    void goingExpired();
    void openCars();
    // The sale lines of the lane of the line in the box (the console's own by default).
    void openSaleLines(int auctionId, int saleLineId);
    void openSaleLines() { openSaleLines(AuctionId, SaleLineId); }
    void refreshVehicleRows(bool withCurrent);
    void rereadRow(int inventoryId);
    void readRecoveryRate();
    void rowChanged();
    void setButtonOffer(QPushButton *button, qint64 amount);
    void applyAmounts(const ParamList &event);
    void applyViewer(const ParamList &event);
    void printLeavingVehicle(int inventoryId, int saleLineId);
    void saleLineChosen(int index);
    void toggleSplit(QToolButton *button);
    QString setStatus(int inventoryId, int status);
    // A status change the server refused (refusal not empty) stops the step that needed it:
    // the clerk is told why. True when it was refused.
    bool stopRefused(const QString &refusal);
    // True, and the clerk told, when the vehicle already has a sale date: it is not settled again.
    bool alreadySold(int inventoryId);
    // The clerk's own settling pauses the auto-auctioneer; when the guard ends, it goes on with
    // the next vehicle (unless the window closed or bidding opened meanwhile).
    QScopeGuard<std::function<void()>> pauseAutoAuctioneer();
    int readBlockVehicleId();
    int readVehicleStatus(int inventoryId);
    bool locateCar(int inventoryId);
    qint64 rowInteger(const char *field) const;
    QString rowText(const char *field) const;
    void addHistory(const QString &line);
    // "VB Host: host:port", with the word that it is not connected while it is not.
    void showBidServerState();
    void autoToggled(bool on);
    void autoClockStep();
    void autoCountdownEnded();
    void autoNextVehicle();
    // Runs next after the pause unless the mode was stopped meanwhile.
    void autoAfter(int ms, const std::function<void()> &next);

    TdmMain *m_dataModule;
    TBidServerConnection *m_connection;
    TBiddingCalls *m_calls;
    int m_goingSeconds = 0;
    bool m_open = false;
    // The sale line the console was opened for, whose lane the box offers while a viewer waits.
    int m_openedSaleLineId = 0;
    TfrmVBStartPrice *m_startPrice = nullptr;
    TfrmEditVirtualBid *m_settlement = nullptr;
};
