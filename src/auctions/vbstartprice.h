#pragma once

#include "common/money.h"
#include "frame/bases/editdata.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class TDBText;

// "Start Price": the clerk chooses the opening price of a vehicle before its live bidding
// starts: typed, the winning online bid, or a share of its ACV or minimum bid. The dialog
// writes nothing; after OK the console reads GetStartPrice() and UseOnlineBid.
class TfrmVBStartPrice : public TfrmEditData
{
    Q_OBJECT

public:
    enum StartPriceType { FirstPhysicalBid = 0, WinningOnlineBid = 1, PercentAcv = 2, PercentMinimumBid = 3 };

    explicit TfrmVBStartPrice(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);

    int AuctionId = 0;
    // Kept for the caller; the dialog reads nothing from it.
    int SaleLineId = 0;
    bool UseOnlineBid = false;

    QGroupBox *grpAuction;
    QGroupBox *grpVehicleInfo;
    QLabel *imgCar;
    QGroupBox *rgType;
    QButtonGroup *grpTypes;
    QSpinBox *speAcv;
    QSpinBox *speMinBid;
    QLineEdit *edtStartPrice;

    // P percent of the base to the nearest whole hundred: 100 x round(round(base) x P / 10000),
    // both roundings to the nearest with halves to even; a percentage that is no number counts 1.
    static qint64 PercentPrice(Money base, const QString &percentText);
    // The start price typed: a whole number, 0 when it is none.
    static qint64 PriceOf(const QString &text);
    qint64 GetStartPrice() const;

    void SetType(int type);

    void PrepareData() override;
    void LoadData() override;
    bool ValidateData() override;
    void ShowValidationMessages() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showCarPicture();
    void recompute(int type);
    QVariant masterValue(const char *field) const;
};
