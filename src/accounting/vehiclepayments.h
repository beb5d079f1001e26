#pragma once

#include "frame/bases/editgrid.h"

#include <functional>

#include "common/money.h"

class QAction;
class QMenu;
class QPushButton;

// "Vendor/Seller Payments": the vendor payments of one vehicle (proceeds, advance prepaids,
// loss on sale and their network twins), filtered by kind and direction. An open payment (no
// receipt) is deleted here; the resulting check of a billed vehicle is compared with the
// vehicle's current financial result and, when they differ, brought in line with it. Execute
// takes the inventory id.
class TfrmEditChecks : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmEditChecks(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TAstaClientDataSet *adsCheck;
    QPushButton *btnDelete;
    QPushButton *btnRefresh;
    QPushButton *btnAdjustResultCheck;
    QMenu *popGrid;
    QAction *actDeleteCheck;
    QAction *actAdjustResultCheck;
    // The vehicle's vendor is billed: changes ask first, the resulting check may be adjusted.
    bool VendorBilled = false;
    // Yes/No and information boxes; tests replace them.
    std::function<bool(const QString &caption, const QString &text)> Ask;
    std::function<void(const QString &text)> Inform;

    // The list text of a payment kind; empty for a kind the list does not know.
    static QString KindText(int type);
    // Whether a resulting check differs from the vehicle's current result, both to the
    // ten-thousandth: an incoming check (loss on sale) stands for a negative result.
    static bool ResultDiffers(Money currentResult, Money amount, bool incoming);

    void AddFilters() override;
    int Execute(int inventoryId) override;

public Q_SLOTS:
    void DeleteCheck();
    void AdjustResultCheck();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateActions();
    bool confirmBilledChange();
    qint64 runStatement();
};
