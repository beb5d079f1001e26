#pragma once

#include "frame/barcode/barcodetargets.h"
#include "frame/bases/editdata.h"
#include "common/paramlist.h"

#include <QList>
#include <QPoint>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class TAstaClientDataSet;
class TDBGrid;
class TfrmBuildSaleLine;
class TfrmRenumberSaleLine;

// "Building Sale Lines": the pool's unsold vehicles on the left, the vehicles of one sale line of
// an auction in run order on the right. Every change goes at once through the database's
// sale-line routines, which hold the line's lock and refuse what may not change (a sold vehicle,
// a past auction, another pool's rows); the window asks first and shows their refusal. Opened
// with the pool's id as its key.
class TfrmBuildSaleLines : public TfrmEditData, public IBarcodeSaleLineBuilder
{
    Q_OBJECT

public:
    explicit TfrmBuildSaleLines(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TAstaClientDataSet *adsSaleLines;
    TAstaClientDataSet *adsInventory;
    TAstaClientDataSet *adsSaleLineInventory;
    QComboBox *cmbAuction;
    QCheckBox *txtAuction_Is_Ready;
    QComboBox *cmbSaleLines;
    QComboBox *cmbInventoryStatus;
    QLineEdit *schCtrl_Num;
    TDBGrid *grdInventory;
    TDBGrid *grdSaleLine;
    QPushButton *btnSwapUp;
    QPushButton *btnSwapDown;
    QPushButton *btnDelete;
    QPushButton *btnDeleteAllCars;
    QPushButton *btnRenumber;
    QPushButton *btnPrintGrid;
    QPushButton *btnClose;
    QLabel *lblLocation;
    QMenu *popLocation;
    QMenu *popSaleLine;
    QAction *actChangeRunNumber;
    QAction *actReviewSaleLine;
    QAction *actRenumberFresh;
    QAction *actRenumberRecover;
    QAction *actMoveSaleList;
    QAction *actEditVehicle;
    QAction *actBiddingHistory;
    QTimer *ScrollTimer;

    // A scanned vehicle, or one added from outside: into the chosen sale line at position
    // (-1: the end), the paid vehicle's copy in its place.
    void AddVehicleToSaleLine(qint64 inventoryId, int position) override;
    // The one step through which a vehicle enters the sale line; false when it did not.
    bool AddCarToSaleLine(qint64 inventoryId, int seqOrder, int renumbering);
    void DeleteCarFromSaleLine(qint64 inventoryId, int renumbering);

    // The actions behind the mouse and the buttons.
    // Vehicles dropped on the sale-line row (0-based; -1 for none): on the "Run #" column they
    // go after that row's position, elsewhere at the end.
    void DropVehicles(const QList<qint64> &inventoryIds, int row, bool onRunColumn);
    // The dragged vehicle of the sale line onto the row's vehicle.
    void MoveVehicle(qint64 inventoryId, int row);
    void SwapVehicle(int direction);
    void ChangeRunNumber();
    void RemoveVehicle();
    void RemoveAllVehicles();
    // "Print": the sale line's grid through the grid print, titled with the auction and line.
    void PrintSaleLine();
    void ChooseAuction(int index);
    void ChooseStatusFilter(int index);
    void SetYardScope(int scope);
    // Fills popLocation: the three scopes, the pool's yards (network ones in a sub-menu) and
    // "Save Current View"; the saved scope checked, the current one disabled.
    void BuildYardMenu();
    // Keeps the current yard scope as the user's for this window.
    void SaveCurrentView();
    int YardScope() const { return m_scope; }
    int SavedYardScope() const { return m_savedScope; }
    bool PastAuction() const { return m_pastAuction; }
    qint64 CurrentAuctionId() const;
    qint64 CurrentSaleLineId() const;
    // The condition of the vehicle list for the yard scope: 0 all, -11 own, -22 network, or a
    // yard id. Built from the number only.
    static QString YardCondition(int scope);

protected:
    void LoadData() override;
    void CloseAll() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadSaleLines();
    void reopenSaleLine();
    void reopenVehicleLists();
    // The vehicles the status filter and yard scope offer, the first one selected.
    void openAvailable();
    void applyPastAuctionRule();
    void updateButtons();
    void addCurrentVehicle();
    void searchEntered();
    QString whyNotOffered(const QString &stock) const;
    void setOnlineBids(bool on);
    QString yardText() const;
    void startDrag(TDBGrid *grid);
    int rowAt(const QPoint &viewportPos) const;
    QString auctionCode() const;
    QString currentStock() const;
    qint64 saleLineVehicle(int row) const;
    void selectRemembered();
    void runRoutine(const char *routine, const ParamList &params);
    // The sale line has vehicles and the user answers Yes.
    bool confirmOnLine(const QString &question);

    bool m_pastAuction = false;
    qint64 m_remembered = 0;
    // -1 until the saved yard has been read.
    int m_scope = -1;
    int m_savedScope = -1;
    int m_scrollStep = 0;
    QStringList m_statusFilters;
    QPoint m_pressPos;
    TDBGrid *m_pressGrid = nullptr;
    TfrmRenumberSaleLine *m_renumber = nullptr;
    TfrmBuildSaleLine *m_moveList = nullptr;
    // The search box's typing moves the list: the box keeps the typed text meanwhile.
    bool m_searching = false;
};
