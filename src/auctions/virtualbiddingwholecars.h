#pragma once

#include "auctions/virtualbidding.h"

#include <array>
#include <optional>

class QFrame;
class TDBComboBox;
class TDBMemo;
class TfrmAuctionerScreenWholeCars;

// "Virtual Bidding Whole Cars": the live console of a dealer auction. It runs like the salvage
// console (connection, events, screens, the vehicle list) and adds what the block of a dealer
// auction needs: the auctioneer, block clerk, dealer representative, status, title-in flag and
// announcements of each car, the car's lights, an initial bid typed by the clerk, fixed dollar
// increments, and a Last Bid after which the clerk decides Sold, IF, No Sale or Continue.
// Sold and IF are settled by one server call before the audience hears of them.
class TfrmVirtualBiddingWholeCars : public TfrmVirtualBidding
{
    Q_OBJECT

public:
    explicit TfrmVirtualBiddingWholeCars(TdmMain *dataModule, QWidget *parent = nullptr, TBidServerConnection *connection = nullptr);

    bool LastBidPending = false;
    bool AutoWasOn = false;
    QString RememberedAuctioneer;
    QString RememberedBlockClerk;

    // The bid of a fixed increment: the current bid plus the button's amount, nothing when
    // either is not above 0.
    static std::optional<qint64> FixedIncrementBid(qint64 lastAmount, const QString &hint);

    // The bidder of a buyer number typed for the vehicle (paddle registration once confirmed);
    // nothing when none is found.
    std::function<std::optional<qint64>(const QString &badge)> ResolveBuyer;

    void OpenConsole(int auctionId, int saleLineId) override;
    void CloseConsole() override;
    void HandleVBMessage(const ParamList &event) override;
    void SetAsCurrentCar() override;
    void StartBidding() override;
    void NoSale() override;
    void OpenAuctioneerScreen() override;
    void UpdateActions() override;

    void InitBid();
    void PlaceFixedIncrement(QPushButton *button);
    void SetLightFrom(QPushButton *button);
    void ApplyLights(const QString &lights);
    void LastBid();
    void Continue();
    // Sold (ifSale false) or IF (true).
    void Settle(bool ifSale);
    bool SaveAuctionData();
    void FindByRun();
    void FindByStock();

    // ---- Controls ----
    QGroupBox *grpAuctionData;
    TDBMemo *memoAnnouncement;
    TDBComboBox *cmbAuctioneer;
    TDBComboBox *cmbBlockClerk;
    TDBComboBox *cmbRepresentative;
    TDBComboBox *cmbStatus;
    TDBComboBox *cmbTitleIN;
    QPushButton *btnSaveAuctioneer;
    QLineEdit *txtFindRun;
    QLineEdit *txtFindStock;
    QPushButton *btnFindRun;
    QPushButton *btnFindStock;
    std::array<QPushButton *, 5> btnLights;
    std::array<QFrame *, 5> pnlLights;
    QPushButton *btn025Bid;
    QPushButton *btn050Bid;
    QPushButton *btn100Bid;
    QPushButton *btn250Bid;
    QPushButton *btn500Bid;
    QPushButton *btnLastBid;
    QPushButton *btnSale;
    QPushButton *btnIF;
    QPushButton *btnContinue;
    QFrame *pnlStart;
    QLineEdit *txtStart;
    QPushButton *btnStart;

    TAstaClientDataSet *adsAuctioneers;
    TAstaClientDataSet *adsBlockClerks;
    TAstaClientDataSet *adsRepresentative;
    TAstaClientDataSet *adsInternalStatus;

    QAction *actStart;
    QAction *actLastBid;
    QAction *actSale;
    QAction *actIF;
    QAction *actContinue;
    QAction *actSaveAuctioneer;
    QAction *actFindRun;
    QAction *actFindStock;
    // The five light buttons: the light of the button pressed last.
    QAction *actSetStatus;

protected:
    QString CarsSelect() const override;
    void resetBidding() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWholeCarControls();
    void applyLayout();
    void openLookups();
    void fillList(TDBComboBox *combo, TAstaClientDataSet *list);
    void visitRow();
    // The three checks before a car goes on the block; false after the error was shown.
    bool auctionDataComplete();
    // Whether the list row is sold (a sale date): the message is shown then.
    bool rowSold(const QString &message);
    void afterDecision();
    void showStatus(const QString &text);

    bool m_visiting = false;
    bool m_built = false;
    int m_representativeFor = -1;
    std::array<bool, 5> m_lit{};
    QPushButton *m_lightButton = nullptr;
    QList<TfrmAuctionerScreenWholeCars *> m_screens;
};
