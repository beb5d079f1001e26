#pragma once

#include "parties/buyercompanyeditor.h"

#include <functional>
#include <optional>

#include <QPoint>

class QCheckBox;
class QTimer;
class TfrmEditVendor;
class QPushButton;
class TDBGrid;

// The buyer company editor with the company's bidders beside its tabs: the bidders with their
// active and owner flags and login names, and the tools that add, edit, (de)activate, move
// away, combine and audit them and make their virtual-bidding login. "Switch To Vendor" hands
// the company to the vendor editor when the caller offered it (SwitchFlag before Execute) and
// the pool's buyer and vendor domains are one; the caller reads SwitchFlag after OK.
class TfrmEditBuyer : public TfrmEditBuyerOrganization
{
    Q_OBJECT

public:
    explicit TfrmEditBuyer(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TAstaClientDataSet *adsBidders;
    TDBGrid *gridBidders;
    QCheckBox *chkCombineMode;
    QAction *actEditBidder;
    QAction *actAddBidder;
    QAction *actSetActive;
    QAction *actSetOwner;
    QAction *actRefreshBidder;
    QAction *actRefreshBidders;
    QAction *actDeleteBidder;
    QAction *actLogHistory;
    QAction *actCreateVBEntry;
    QAction *actCombineOrgbox;
    QAction *actCombineOrgboxes;
    QAction *actSwitchToVendor;
    QAction *actCompanyARCharges;
    QAction *actBidderARCharges;

    qint64 FocusBidderId = 0;
    int SwitchFlag = 0;
    int SwitchAllowed = 0;
    qint64 CombineRemoveId = 0;
    qint64 CombineKeepId = 0;

    // The destination of a combine: a bidder id of the statement (id, name), 0 when cancelled.
    std::function<qint64(const QString &caption, const QString &sql)> SelectBidder;
    // The bidder editor run (bidder id or insert); its modal result and the bidder's id.
    std::function<int(qint64 bidderId, bool insert, qint64 &editedId)> EditBidder;

    void LoadData() override;
    void AfterFinishEdit() override;

    qint64 CurrentBidderId() const;
    void UpdateBidderActions();
    void RefreshBidders(qint64 locate = 0);
    void RefreshBidder();
    void actEditBidderExecute();
    void actAddBidderExecute();
    void ToggleBidderFlag(const char *column);
    bool DeleteBidder();
    bool CreateVBEntry();
    // What the office is told when the server did not make the VB login: "already exists" only
    // when that is what the server said.
    static QString VBLoginFailureText(const QString &serverMessage);
    void actCombineOrgboxExecute();
    bool CombineOrgboxes();
    void actSwitchToVendorExecute();

    // ---- Combining by drag and drop (only while "Combine Mode" is checked) ----
    // The grid row under the mouse while a bidder is dragged onto another; -1 outside a drag.
    int DragRow = -1;
    // Scrolls the bidder list a row at a time while a drag hangs over the grid's top or
    // bottom edge (ScrollStep -1 up, 1 down).
    QTimer *ScrollTimer;
    int ScrollStep = 0;
    // The press on a bidder row: that bidder is the one to be merged away. False when the
    // mode is off or the row holds no bidder.
    bool BeginCombineDrag(int row);
    // The drag over a row: the current bidder follows the mouse.
    void CombineDragOver(int row);
    // The drop on a row: that bidder stays, once the user confirms. True when they were combined.
    bool CombineDrop(int row);
    // The end of the drag, dropped or not: both ids cleared, the scrolling stopped.
    void EndCombineDrag();
    void ScrollTimerTimer();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QVariant bidderValue(const char *column) const;
    void gotoBidderRow(int row);
    QPoint m_pressPos;
};

// Hands a company between the buyer and the vendor company editors for as long as the user
// switches, starting with the editor whose SwitchFlag is set (a pool whose buyers and vendors
// are one domain). The further runs' results are not examined.
void RunCompanySwitches(TfrmEditBuyer &buyer, TfrmEditVendor &vendor, qint64 companyId);
