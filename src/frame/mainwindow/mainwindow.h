#pragma once

#include "frame/mainwindow/mainbase.h"
#include "frame/security/security.h"

#include <QDateTime>

#include <functional>
#include <memory>

class QMenu;
class TBarcodeDispatcher;
class TdmMain;
class TSecurityAdmin;

// The client's main window: the product's tab list and status panels, the yard popup of the
// vehicle lists, the exit question and the remembered window position.
class TfrmMain : public TfrmMainBase
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);

    QMenu *popLocation;
    // Routes the scanner's codes; watches the whole application for the scanner's Ctrl+L.
    TBarcodeDispatcher *BarcodeDispatcher;

    // ---- Menus (the table is in menus/mainmenus.cpp, the sale day in menus/saleday.cpp) ----

    QMenu *mnuAdmin;
    QMenu *mnuTools;
    QMenu *mnuSaleDay;
    // Rebuilt on every opening of the Sale Day menu.
    QMenu *itmTodaysAuctions;
    // Built from the active auction's sale lines.
    QMenu *VirtualBiddingItem;
    // One item per yard, built at login.
    QMenu *itmMapDrawingTool;
    // The yard-map editor on the yard's map file (the pool map for the default yard), which the
    // inventory subsystem sets; the items stay disabled while it is not set.
    QAction *actStartAuction;
    QAction *actEndAuction;
    QAction *actVBMenuCreate;
    QAction *actCreateMapMenu;
    QAction *actCheckFromSale;
    QAction *actUndoCheckFromSale;
    QAction *actBroadcastMessage;
    QAction *TestActions1;

    // Turns true the first time the active auction's row shows its online bidders added; from
    // then on the row is re-read only when an auction is selected.
    bool ActiveAuctionOpened = false;

    // The active auction: 0 when none.
    int ActiveAuctionId() const;
    // Makes the auction the active one as the Sale Day menu does: the row is read, the caption
    // of "Deselect Active Auction..." names it, the virtual-bidding menu is rebuilt.
    void SelectActiveAuction(int auctionId);
    // Ends the auction mode (after "Deselect Active Auction..." was confirmed).
    void ClearActiveAuction();
    // Makes the auction the active one for the network-sale dialog and marks its online bidders
    // added; false, after telling the user, when the mark could not be written.
    bool ActivateAuction(int auctionId);
    // The Sale Day menu opens: today's ordinary auctions become the items of
    // "Select Today's Active Auction".
    void Auctions1Click();
    // A sale-line item of the virtual-bidding menu: the checks and questions, then the console
    // as auctioneer or viewer, then the sale line the clerk chose in it.
    void VBSaleLineClick(int saleLineId, const QString &caption);
    // "Auto-Auctioneer": every top-level sale line of the menu in turn, each run to its end.
    void AutoAuctioneerClick();
    // "Run/Update Remote Asta Monitor": the monitor tool checked, fetched and started.
    void runRemoteMonitor();
    // The Admin menu's security editors and configuration mode.
    TSecurityAdmin *SecurityAdmin;

    // The restrictions of the logged-in user, loaded once by the login.
    TSecurity Security;

    // Set after the first tab change that follows the login; never set again.
    bool FirstTabChange = true;

    // The exit question is asked at most once per close, whichever window asks it first.
    bool PromptOnExitArmed = true;
    // The user setting "PromptOnExit" as read once per run; -1 until read.
    int PromptOnExitSetting = -1;
    // The exit question that the main window and the tab windows which close with it share:
    // asked while armed and the setting is above 0; Yes disarms it, so no other window asks
    // again. False keeps the program running.
    bool ConfirmExit();

    void BindDataModule(TdmMainBASE *dataModule) override;

    // The role's tab list, as one comma text, replaces the tab list; no tab is selected until
    // OpenFirstTab. False (and nothing changes) for an empty text.
    bool SetRoleTabs(const QString &commaText);

    // The yard popup's items: the item's hint carries the yard value.
    void YardFilterClick(QAction *item);
    void SaveYardViewClick();

    // Loads the user's rules and applies them to every tab window, to every other window there
    // is, and from then on to each window as it is shown; false, after telling the user, when
    // they cannot be loaded (the session must not go on without them).
    bool ApplyUserSecurity(int userId, int roleId);
    // Applies the rules of the main window itself.
    bool ApplyFormSecurity(int userId, int roleId);

protected:
    void tabMainChange(int newTab, bool &allowChange) override;
    bool FormCloseQuery() override;
    bool FormClose() override;
    void FormShow() override;
    void stbMainMouseDown(int panel, const QPoint &globalPos) override;

private:
    QList<TMenuEntry> mainMenuEntries();
    void buildMainMenus();
    void startAuctionExecute();
    void endAuctionExecute();
    void vbMenuCreateExecute();
    void printCarListWithOnlineBidsExecute();
    // Whether virtual bidding is on for the pool (false after telling the clerk), with the
    // warnings about a past auction and missing increments.
    bool saleLineChecks();
    // A sale line that another client has activated is taken over only after two questions.
    enum class TSaleLineClaim { Free, TakeOver, Declined };
    TSaleLineClaim claimSaleLine(int saleLineId);
    QAction *topLevelSaleLineItem(int saleLineId) const;
    void createMapMenuExecute();
    void checkFromSaleExecute();
    void undoCheckFromSaleExecute();
    void testActionsExecute();
    // Loads the text into the shared scratch dataset and opens it; false after showing the
    // database's message.
    bool openScratch(const QString &sql);
    // Reads the auction's row into the data module's auction dataset; its date.
    QDateTime readAuctionRow(int auctionId);
    // Re-reads the active auction's row while no row has shown its online bidders yet.
    void refreshAuctionRow();
    // Enabling rules of the sale-day actions.
    bool auctionActive() const;
    bool biddersAdded();
    bool vbAllowed();
    QString auctionField(const QString &name) const;
    bool privileged() const;

    TdmMain *m_dataModule = nullptr;
    std::unique_ptr<TSecurityGuard> m_securityGuard;
    void popLocationPopup();
    void notYardList();
};

// Makes the auction the active one of the session and of the main window the widget runs under
// (found up its parents: a dialog is made above the list or the main window that opened it);
// nothing when it runs under none.
void ActivateAuctionUnder(QWidget &from, int auctionId);
