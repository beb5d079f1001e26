#pragma once

#include "frame/bases/editdata.h"
#include "inventory/settlement.h"

#include <QUrl>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class TDBEdit;

// "Settlement Calculator": what an insurer pays on a total-loss vehicle when the owner gives it
// up, keeps it, or keeps it without a salvage title, split between the lienholder and the
// owner; the sales-tax rate of the owner's ZIP code comes from the sales-tax service. The
// results copy to the clipboard as HTML and as text.
class TfrmSettlementCalculator : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmSettlementCalculator(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TAstaClientDataSet *adsDMV;
    TAstaClientDataSet *adsLienholder;
    QLineEdit *edtSalesTaxRate;
    QPushButton *btnRefreshRate;
    QPushButton *btnApply;
    QPushButton *btnSettlements;
    QPushButton *btnCopyNotRetaining;
    QPushButton *btnCopyRetaining;
    QPushButton *btnCopySettleData;
    QPushButton *btnSaveTransferFee;
    QLineEdit *edtTransferFee;
    // The lienholder's name (read only).
    QLineEdit *edtLienholder;
    // The result edits of each settlement, in their order.
    QList<QLineEdit *> NotRetainingEdits, RetainingEdits, NoSalvageTitleEdits;

    Money TransferFee = Money::fromWhole(20);
    QString SalesTaxUrl;

    // GETs the address; the reply's body, or nullopt when it failed. Tests replace it.
    std::function<std::optional<QString>(const QUrl &url)> HttpGet;

    void PrepareData() override;
    void LoadData() override;

    // The sales-tax service's address for the ZIP code; invalid unless it is https (http only
    // to this machine) and the setting is there.
    static QUrl SalesTaxRequest(const QString &serviceUrl, const QString &zip);
    TSettlementInputs Inputs() const;
    TSettlement Computed(TSettlementKind kind) const { return ComputeSettlement(kind, Inputs()); }

public Q_SLOTS:
    void btnRefreshRateClick();
    void btnApplyClick();
    void btnSettlementsClick();
    // Copies the settlements (both, or one kind) as HTML and as text.
    void CopySettlements(bool notRetaining, bool retaining);
    void btnSaveTransferFeeClick();

private:
    void showResults();
    void clearResults();
    void updateButtons();
    void AddBottomButton(QPushButton *button);
    TSettlementNames names() const;
    Rate rate() const;
    std::optional<QString> getUrl(const QUrl &url);

    // The settlement of that kind as its result edits show it (an empty or unreadable edit is 0).
    TSettlement shown(TSettlementKind kind) const;

    bool m_loading = false;
};

// Shows the calculator for the vehicle; true when it was closed with OK.
bool ShowSettlementCalculator(TdmMain &dataModule, qint64 inventoryId, QWidget *parent = nullptr);
