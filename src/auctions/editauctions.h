#pragma once

#include "frame/bases/editdata.h"
#include "frame/bases/editgrid.h"
#include "common/paramlist.h"

#include <QVariant>

#include <functional>

class QAction;
class QLabel;
class QPushButton;
class TDBCheckBox;
class TDBComboBox;
class TDBDateTimeEdit;
class TDBEdit;
class TDBLookupCombo;
class TDBMemo;
class TDeskGrid;

// "Edit Auction": one auction of the pool. A new one is stored at once (dated today at 09:00,
// with the presets the list hands over) and removed again by Cancel. Code, date, type and yard
// are locked while the auction holds vehicles; "Change DateTime" frees all but the yard.
class TfrmEditAuction : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmEditAuction(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);

    // What a new auction starts with (from the list's current auction).
    struct Presets
    {
        QString Type;
        QString WebText;
        QString CalendarText;
        int OnlineBids = 0;
        int AllowVB = 0;
    };
    Presets NewPresets;
    // Set for one run by "Change DateTime".
    bool DateChange = false;

    TAstaClientDataSet *adsAuctionType;
    TAstaClientDataSet *adsLocation;
    TDBEdit *edtCode;
    // The auction's id, which the bidder simulator is started with.
    QLabel *lblAuctionId = nullptr;
    TDBDateTimeEdit *edtDate;
    TDBComboBox *cmbType;
    TDBLookupCombo *cmbYard;
    TDBMemo *memWebText;
    TDBEdit *edtCalendarText;
    TDBEdit *edtAudioCode;
    TDBEdit *edtGroupCode;
    TDBCheckBox *chkOnlineBids;
    TDBCheckBox *chkAllowVB;
    TDBCheckBox *chkCompetitive;
    TDBCheckBox *chkShowResults;
    TDBCheckBox *chkEligibility;

    // Vehicles the auction holds (0 for a new one).
    int VehicleCount() const { return m_vehicles; }

    void PrepareData() override;
    void LoadData() override;
    void SetNewRecordDefaults() override;
    bool ValidateData() override;
    // A missing field only takes the focus.
    void ShowValidationMessages() override {}
    void AfterFinishEdit() override;

private:
    void lockFields();
    int m_vehicles = 0;
};

// "Edit Auctions": the pool's auctions (ordinary ones of a day first, then network, then direct
// sales), each with its sale lines; adding, editing, deleting (refused while it holds
// vehicles), the next and last auction dates, the on-line and virtual bidding switches, bid
// entry, and closing: the auction (with an interim auction if wanted) and its sale lines, with
// their performance charges and A/R moves, and reopening them. The server checks each closing.
class TfrmEditAuctions : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmEditAuctions(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);

    TfrmEditAuction *Editor;
    TDeskGrid *AllSaleLines;
    TDeskGrid *SelectedSaleLines;
    TAstaClientDataSet *adsAuctionType;

    QAction *actAddAuction;
    QAction *actEditAuction;
    QAction *actDelAuction;
    QAction *actRefreshAuction;
    QAction *actEditDate;
    QAction *actSetDateOfNextAuction;
    QAction *actSetDateOfLastAuction;
    QAction *actSetReadyToBid;
    QAction *actSetAllowVB;
    QAction *actBidEnter;
    QAction *actSelectSaleLine;
    QAction *actUnselectSaleLine;
    QAction *actCloseAuction;
    QAction *actCloseAuctionAndCreateInterimAuction;
    QAction *actCloseSaleLineAR;
    QAction *actCloseSaleLine;
    QAction *actCloseAR;
    QAction *actOpenSaleLine;
    QAction *actCloseSaleLinesAR;
    QAction *actCloseSaleLines;
    QAction *actCloseARs;
    QAction *actOpenSaleLines;
    QAction *actChangeSaleLane;
    QAction *actSaleLineVFP;

    void AddFilters() override;

    void AddAuction();
    void EditAuction(bool dateChange);
    bool DeleteAuction();
    void SetPoolDate(const char *column);
    void ToggleFlag(const char *column);
    bool SelectSaleLine();
    bool UnselectSaleLine();
    // Each answers whether the server did it (a refusal shown).
    bool CloseAuction(bool interim);
    bool RunSaleLineRoutine(const QString &routine, bool selected, int flag);
    void ChangeSaleLane();

    // Bid entry for the auction; unbound, "Bid Enter Screen" does nothing.
    std::function<void(qint64 auctionId)> OpenBidEnter;

    qint64 CurrentAuction() const;
    qint64 CurrentSaleLine() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildActions();
    void updateActions();
    void refreshKeeping(qint64 auctionId);
    QString closingSummary(qint64 auctionId, qint64 saleLineId);
    // Runs one statement with bound values; false after showing why.
    bool execute(const QString &sql, const ParamList &params, qint64 *rows = nullptr);
    QString value(const char *field) const;
    bool m_typeFilters = false;
};
