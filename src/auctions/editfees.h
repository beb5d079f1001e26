#pragma once

#include "common/money.h"
#include "frame/bases/editdata.h"

#include <functional>
#include <optional>

class QGroupBox;
class QPushButton;
class TDBDateEdit;
class TDBEdit;
class TDBLookupCombo;
class TDBMemo;

// "Edit Fees": the sale record of a sold vehicle in one auction (bid and sale amount, buyer fee,
// the other fees the buyer pays) and the vehicle's delivery data, in the groups the mode opens.
// Lowered fees and any change of the bid or sale amount go to the change log with the posts; a
// vehicle the buyer has paid keeps every amount.
class TfrmEditFees : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmEditFees(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TAstaClientDataSet *adsCar;
    TAstaClientDataSet *adsCounties;
    TAstaClientDataSet *adsLocations;
    QGroupBox *grpSale;
    QGroupBox *grpFees;
    QGroupBox *grpDelivery;
    TDBEdit *edtBidAmount, *edtSaleAmount, *edtBuyerFee;
    QPushButton *btnBuyerFee;
    TDBDateEdit *edtDeliveryDate;
    TDBMemo *memDeliveryNotes;
    TDBEdit *edtAddress1, *edtAddress2, *edtCity, *edtState, *edtZip, *edtCountry, *edtMiles;
    TDBLookupCombo *cmbCounty;
    QPushButton *btnLocations, *btnAddToLocations, *btnDecodeZip, *btnFindZip;

    // "ALL", "SALE", "FEES" or "DELIVERY" (any case); stays until a caller sets another.
    QString Mode = QStringLiteral("All");

    void SetAuctionID(qint64 auctionId);
    void SetInventoryID(qint64 inventoryId);
    void SetBuyerCompanyID(qint64 companyId) { m_buyerCompanyId = companyId; }

    // The location picker; a dialog unless a test sets it.
    std::function<qint64()> PickLocation;

    void PrepareData() override;
    void LoadData() override;
    bool ValidateData() override;
    void FinishEdit(int modalResult) override;
    // The change log of the saved record (lowered fees, changed amounts); its errors are ignored.
    void AfterFinishEdit() override;
    void ShowValidationMessages() override;

    // The change-log lines a post of the sale record writes: label, old and new value.
    struct TFeeChange
    {
        QString label;
        QVariant before;
        QVariant after;
    };
    QList<TFeeChange> FeeChanges() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

public Q_SLOTS:
    void btnBuyerFeeClick();
    void btnLocationsClick();
    void btnAddToLocationsClick();
    void btnDecodeZipClick();
    void btnFindZipClick();
    void ApplyMode();

private:
    void readCounties();
    bool vehiclePaid();
    // What the buyer owes for the sale: as the boxes show it, and as the database holds it now
    // (none when it cannot be read).
    Money paidTotalOnScreen() const;
    std::optional<Money> paidTotalStored();
    QString carText(const char *field) const;

    // The log lines of the edit's posts, taken before each post's values become the row's.
    QList<TFeeChange> m_loggedChanges;

    qint64 m_auctionId = 0;
    qint64 m_inventoryId = 0;
    qint64 m_buyerCompanyId = 0;
};
