#pragma once

#include <QColor>
#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>

#include <utility>

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class TAstaClientDataSet;
class TDBGrid;
class TDBNavigator;
class TdmMain;

// "Available Run #(s)": the free run-number slots of the pool's auctions for one vehicle - those
// held for its dealer or its dealer type first, then the lowest free slot of each sale line - on
// one date, auction or sale line when given, below the vehicle to add, blocked slots in light
// red and prime ones in yellow. The caller sets the vehicle (id as text) and the limits, runs
// it, and after OK reads RunNumber and AssignedSeqOrder of the slot it was placed at.
class TfrmSaleLineLayout : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSaleLineLayout(TdmMain *dataModule, QWidget *parent = nullptr);

    QString VehicleId;
    // Empty for any date ("DD-MMM-YYYY"); AuctionId and SaleLineId 0 for any.
    QString AuctionDate;
    qint64 AuctionId = 0;
    qint64 SaleLineId = 0;
    QString RunNumber;
    int AssignedSeqOrder = 0;

    TAstaClientDataSet *adsSaleLines;
    TAstaClientDataSet *adsVehicle;
    TDBGrid *grdSaleLines;
    // "All" and the reserved filters, applied to the rows read.
    QComboBox *cmbFilter;
    QPushButton *btnAssign;
    QPushButton *btnCancel;
    QPushButton *btnPrintGrid;
    // The list's moves and its refresh (the free slots read again, back at the same place);
    // nothing is edited here.
    TDBNavigator *dbNavigator;
    // F5: the free slots read again, back at the slot that was current.
    QAction *actRefreshGrid;

    // The "Vehicle To Add" box's value of a caption ("Year", "Dealer Name", ...).
    QString VehicleText(const QString &caption) const;
    // The background of a slot row: prime before blocked; invalid for a plain slot.
    QColor SlotColour(int row) const;

    // Reads the free slots and shows the window; the modal result.
    int Execute();
    // "Assign to Auction": places the vehicle at the current slot; false (the reason shown, the
    // list read again) when the server refused it.
    bool AssignToAuction();
    void ApplyFilter(int index);

private:
    bool readSlots(bool quiet = false);
    void readVehicle();

    TdmMain *m_dataModule;
    QList<std::pair<QString, QLineEdit *>> m_vehicleBoxes;
};

// The sale-line layout for the vehicle on the date; the run number it assigned, empty for none.
QString AssignToAuctionByLayout(TdmMain &dataModule, qint64 inventoryId, const QDate &date, QWidget *parent = nullptr);
