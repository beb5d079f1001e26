#pragma once

#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>

#include "auctions/bidfor.h"
#include "auctions/reviewsaleline.h"
#include "common/paramlist.h"

#include <utility>

class QLabel;
class QLineEdit;
class QPushButton;
class TAstaClientDataSet;
class TDBGrid;
class TdmMain;

// The auctions windows the vehicle and party windows open, as far as those callers need them:
// the bid dialog (bidfor.h) and the sale-line layout place a vehicle; the others are there with
// their calls and say that their work is not part of this version yet.

// Shows that a window of the auctions subsystem is not part of this version.
void ShowAuctionsNotAvailable(QWidget *parent, const QString &what);

// The buyer's documents of a vehicle after its sale, by the pool's print flags, straight to the
// printers: the block ticket for a sale or a will call; receipt, gate pass and misc document for
// a sale only. Without blockTicket the block ticket is left out (a sale settled after the day).
void PrintSaleDayDocuments(TdmMain *dataModule, int auctionId, int inventoryId, bool sold, bool willCall,
                           bool blockTicket = true);

// "Available Run #(s)": the free run-number slots of the pool's auctions for one vehicle - those
// held for its dealer or its dealer type first, then the lowest free slot of each sale line - on
// one date, auction or sale line when given. The caller sets the vehicle (id as text) and the
// limits, runs it, and after OK reads RunNumber and AssignedSeqOrder of the slot it was placed at.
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
    TDBGrid *grdSaleLines;
    QPushButton *btnAssign;
    QPushButton *btnCancel;

    // Reads the free slots and shows the window; the modal result.
    int Execute();
    // "Assign to Auction": places the vehicle at the current slot; false (the reason shown, the
    // list read again) when the server refused it.
    bool AssignToAuction();

private:
    bool readSlots();

    TdmMain *m_dataModule;
};

// The sale-line layout for the vehicle on the date; the run number it assigned, empty for none.
QString AssignToAuctionByLayout(TdmMain &dataModule, qint64 inventoryId, const QDate &date, QWidget *parent = nullptr);

// Sells a vehicle of a network yard as a network vehicle; 1 when done.
class TfrmSellAsNetworkVehicle
{
public:
    static int Execute(qint64 inventoryId, bool flag, QWidget *parent = nullptr);
};

// A read-only list of auction rows in a window of its own: the query with its bound values,
// the columns shown, and Close.
class TAuctionRowsDialog : public QDialog
{
    Q_OBJECT

public:
    TAuctionRowsDialog(TdmMain *dataModule, const char *name, const QString &caption, const QString &sql,
                       const QList<std::pair<QString, QString>> &columns, QWidget *parent);

    TAstaClientDataSet *adsRows;
    TDBGrid *grdRows;
    QPushButton *btnClose;

protected:
    // Reads the rows with the values bound and shows the window; the modal result.
    int run(const ParamList &values);

private:
    TdmMain *m_dataModule;
    QList<std::pair<QString, QString>> m_columns;
};

// The auctions of one vehicle, with run number, sale line and result.
class TfrmCarAuctions : public TAuctionRowsDialog
{
    Q_OBJECT

public:
    explicit TfrmCarAuctions(TdmMain *dataModule, QWidget *parent = nullptr);
    int Execute(qint64 inventoryId);
};

// The payments of a pool's network vehicles.
class TfrmNetworkCarsPayment
{
public:
    static int Execute(int poolId, QWidget *parent = nullptr);
};
