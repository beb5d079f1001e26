#pragma once

#include "accounting/vehiclepdfmail.h"
#include "common/money.h"
#include "frame/bases/editgrid.h"

#include <QDate>
#include <QList>

#include <functional>
#include <optional>

class QAction;
class QDateEdit;
class QLabel;
class TGridFooter;
class QMenu;
class QToolButton;
class TFrameRegistry;

// "Advanced Dealer Payment": one row per dealer of the pool with what is open on its seller side
// (proceeds, A/R charges, A/R prepaids) and its buyer side (dues, A/R charges, A/R prepaids), the
// totals of the pool counted by the server in the footer. From a row the dealer is paid as a
// vendor or takes its payment as a buyer; the row is read again when that window closes.
// Execute takes the pool id.
class TfrmAdvancedDealerPayment : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmAdvancedDealerPayment(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    QPushButton *btnVendorPayment;
    QPushButton *btnBuyerPayment;
    QMenu *popGrid;
    QAction *actVendorPayment;
    QAction *actBuyerPayment;
    QAction *actRefreshCurrent;
    TGridFooter *grdFooter; // the server's count and sums under their columns

    // The footer as last counted: the number of dealers and the sums of the money columns, by
    // field name.
    int DealerCount = 0;
    QHash<QString, Money> Totals;

public Q_SLOTS:
    void VendorPayment();
    void BuyerPayment();
    // Reads the current dealer's row again (the others stay as they were).
    void RefreshCurrent();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void countFooter();
    void updateActions();
    qint64 currentNumber(const char *field) const;
};

// "Dealer Checks": the payments the pool's vendor receipts and buyer companies' receipts made
// out, of one day or of every day: checks previewed and printed one by one or as a selection,
// receipts previewed, receipts deleted (what they closed opens again, on the server's terms),
// a check found by its number, and the combined PDFs of a vendor receipt's vehicles mailed to
// the vendor's fax gateway. Execute takes the pool id.
class TfrmDealerChecks : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmDealerChecks(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    QDateEdit *dtpPaymentDate;
    QToolButton *btnAllDays;
    QPushButton *btnPreviewCheck, *btnPrintCheck, *btnPrintSelected, *btnDeleteCheck, *btnDeleteSelected, *btnPrintReceipt,
        *btnFindByCheck;
    QMenu *popGrid;
    QAction *actPreviewCheck, *actPrintCheck, *actPrintSelected, *actDeleteCheck, *actDeleteSelected, *actPrintReceipt,
        *actFindByCheck, *actEmailPdfs;
    QLabel *lblStatus;

    // The payment date shown: today at first, then the last one chosen (kept between uses).
    static std::optional<QDate> &PaymentDate();

    // The mail run of a vendor receipt's vehicles.
    TVehiclePdfMailer Mailer;

    void AddFilters() override;
    int Execute(int poolId) override;

    // The day whose payments are listed; nullopt: every day, asked first (a No keeps the rows).
    bool ShowDay(std::optional<QDate> day);
    // The selected rows, in the order the user selected them.
    QList<int> SelectedRows();
    // What the last action said when it stopped or was refused (empty after a success).
    QString LastMessage;

public Q_SLOTS:
    void PreviewCheck();
    void PrintCheck();
    void PrintSelected();
    void DeleteCheck();
    void DeleteSelected();
    void PrintReceipt();
    void FindByCheck();
    // Goes to the first row whose document number is the text as typed; false (said) when the
    // text is not a number.
    bool FindCheckNumber(const QString &text);
    void EmailPdfs();

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct TRow
    {
        QString source;
        qint64 paymentId = 0;
        qint64 receiptId = 0;
        int paymentType = 0;
        QString date; // the receipt's date as "DD-MON-YYYY"
        QString docNumber;
    };
    TRow rowAt(int row) const;
    std::optional<TRow> currentRow() const;
    void printCheck(const TRow &row, int mode);
    // The server's delete of the row's receipt; its refusal or error text, empty on success.
    QString deleteReceipt(const TRow &row);
    void reread();
    void updateActions();
    void say(const QString &text);
    QList<int> m_selectionOrder;
};

// Binds "Advanced Dealer Company Payment..." and "Dealer Check Printing..." of the "Sale Day" menu.
void RegisterDealerWindows(TFrameRegistry &registry);
