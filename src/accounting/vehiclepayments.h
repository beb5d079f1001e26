#pragma once

#include "frame/bases/editgrid.h"

#include <functional>

#include "common/money.h"

class QAction;
class QMenu;
class QPushButton;
class QToolButton;

// "Vendor/Seller Payments": the vendor payments of one vehicle (proceeds, advance prepaids,
// loss on sale and their network twins), filtered by kind and direction. Payments are added by
// kind (the result kinds preset with the vehicle's result), open ones (no receipt) edited and
// deleted; a receipt's document number changes on the whole receipt; the resulting check of a
// billed vehicle is compared with the vehicle's current financial result and, when they differ,
// brought in line by the server; the vehicle's advance prepaids move to the vendor company's
// A/R; checks and receipts are previewed and printed. Execute takes the inventory id.
class TfrmEditChecks : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmEditChecks(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TAstaClientDataSet *adsCheck;
    TAstaClientDataSet *adsResult;
    QToolButton *btnAddCheck;
    QToolButton *btnPrintCheck;
    QPushButton *btnAdd;
    QPushButton *btnEdit;
    QPushButton *btnDelete;
    QPushButton *btnRefresh;
    QPushButton *btnAdjustResultCheck;
    QPushButton *btnMovePrepaids;
    QMenu *popGrid;
    QAction *actAddPrepaids, *actAddProceeds, *actAddLoss;
    QAction *actAddNetworkPrepaids, *actAddNetworkProceeds, *actAddNetworkLoss;
    QAction *actEditCheck;
    QAction *actDeleteCheck;
    QAction *actChangeDocNumber;
    QAction *actAdjustResultCheck;
    QAction *actMovePrepaidsToAR;
    QAction *actPrintReceipt, *actPreviewReceiptCheck, *actPreviewSingleCheck, *actPrintSingleCheck;
    // The vehicle's vendor is billed: changes ask first, the resulting check may be adjusted.
    bool VendorBilled = false;
    // The editors, run modally: the add editor (inventory id, kind, preset amount) and the edit
    // editor (payment id); true after OK. Tests may replace them.
    std::function<bool(qint64 inventoryId, int type, Money amount)> AddPayment;
    std::function<bool(qint64 paymentId)> EditPayment;

    // The list text of a payment kind; empty for a kind the list does not know.
    static QString KindText(int type);
    // Whether a resulting check differs from the vehicle's current result, both to the
    // ten-thousandth: an incoming check (loss on sale) stands for a negative result.
    static bool ResultDiffers(Money currentResult, Money amount, bool incoming);

    void AddFilters() override;
    int Execute(int inventoryId) override;

public Q_SLOTS:
    void AddCheck(int type);
    void EditCheck();
    void DeleteCheck();
    void ChangeDocNumber();
    void AdjustResultCheck();
    void MovePrepaidsToAR();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateActions();
    void readFigures();
    bool confirmBilledChange();
    qint64 runStatement();
    // The answer of one of the server's payment routines; a refusal is shown.
    bool runRoutine(const QString &sql, const QList<std::pair<QString, QVariant>> &params);
    QVariant current(const char *field) const;
};
