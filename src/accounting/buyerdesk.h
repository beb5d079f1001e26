#pragma once

#include <QVariant>

#include <functional>

class QString;
class QWidget;
class TAstaClientDataSet;
class TDBGrid;
class TdmMain;

// What the buyer payment desk shows the action sets it owns: its window, its buyer, its lists
// and the re-reads that follow a change. The desk implements it, so the sets never include it.
class TBuyerDesk
{
public:
    // The desk's window: the parent of the dialogs and the owner of the actions.
    virtual QWidget *DeskWindow() = 0;
    virtual TdmMain *DeskDataModule() const = 0;
    // The bidder the desk was opened for, as it was given, and the bidder's company.
    virtual QVariant BidderKey() const = 0;
    virtual qint64 CompanyId() const = 0;
    virtual bool PublicBuyersCompany() const = 0;
    // Whether the company or the bidder refuses the payment kind (its BuyerReceiptRules number).
    virtual bool PaymentRefused(int type) const = 0;

    // The buyer's record and the lists the actions work on, with their grids.
    virtual TAstaClientDataSet *BuyerRecord() const = 0;
    virtual TAstaClientDataSet *UnpaidList() const = 0;
    virtual TDBGrid *UnpaidGrid() const = 0;
    virtual TAstaClientDataSet *CallsList() const = 0;
    virtual TDBGrid *CallsGrid() const = 0;
    virtual TAstaClientDataSet *ChargesList() const = 0;
    virtual TDBGrid *ChargesGrid() const = 0;
    virtual TAstaClientDataSet *PrepaidsList() const = 0;
    virtual TDBGrid *PrepaidsGrid() const = 0;

    // The re-reads after a change: one list with the desk's keys, the unpaid vehicles with the
    // A/R lists (the selection cleared), one unpaid row, the buyer's info and totals.
    virtual void ReopenList(TAstaClientDataSet *list) = 0;
    virtual void ReopenUnpaid() = 0;
    virtual bool RereadUnpaidRow(qint64 inventoryId) = 0;
    virtual void RefreshSummary() = 0;
    virtual void ShowFloorPlanData(qint64 companyId) = 0;
    // The desk's status line; empty clears it.
    virtual void ShowStatus(const QString &text) = 0;

protected:
    ~TBuyerDesk() = default;
};
