#pragma once

#include "accounting/vehiclepdfmail.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class TGridFooter;
class QMenu;
class QPushButton;
class TAstaClientDataSet;
class TDBGrid;
class TdmMain;

// What a vendor company has settled with the pool, for one of its offices or all (office 0),
// as two pages of the vendor's payment window: its receipts with what each closed, and the
// payments made to it. Open re-reads a page's lists; a deleted receipt or a vehicle taken out
// of one reopens items, which itemsReopened tells the window around.
class TVendorSettledPage : public QWidget
{
    Q_OBJECT

public:
    // The documents, bound to the printing library; tests replace them. An invoice that cannot
    // be printed throws.
    std::function<void(qint64 receiptId)> PreviewReceipt;
    std::function<void(qint64 paymentId, const QString &documentDate)> PreviewCheck;
    std::function<void(qint64 inventoryId, qint64 stock)> PrintInvoice;

    virtual void Open(qint64 companyId, qint64 officeId) = 0;
    qint64 CompanyId() const { return m_companyId; }
    qint64 OfficeId() const { return m_officeId; }
    // The company row was read (the documents need it).
    bool CompanyLoaded() const { return m_companyLoaded; }

Q_SIGNALS:
    void itemsReopened();
    void statusText(const QString &text);

protected:
    TVendorSettledPage(TdmMain *dataModule, QWidget *parent);

    TdmMain *Dm() const { return m_dm; }
    TAstaClientDataSet *newList(const char *name, const QString &sql);
    // A grid of the list's columns (field, title), the widths in characters given set whenever the
    // list opens.
    TDBGrid *newGrid(QWidget *parent, const char *name, TAstaClientDataSet *list, const QList<std::pair<QString, QString>> &columns,
                     const QHash<QString, int> &widths = {});
    // The list read again with the page's keys (and :receipt_id), the current row kept by key
    // field when it is still there; false (said to the user) when the read failed.
    bool reopen(TAstaClientDataSet *list, qint64 receiptId = 0, const char *keyField = nullptr);
    void setKeys(qint64 companyId, qint64 officeId);
    // A server routine answering in oresult: true when it answered empty, else the answer is
    // shown after the problem caption.
    bool runRoutine(const QString &sql, const QList<std::pair<QString, QVariant>> &params);
    // The vehicles of a receipt with their vendor's fax, by claim number.
    QList<TVehiclePdfMail> receiptVehicles(qint64 receiptId);
    // Prints the final invoices of the vehicles, each announced by its status text; a failure is
    // reported and the loop goes on.
    void printInvoices(const QList<TVehiclePdfMail> &vehicles, const QString &status);
    void say(const QString &text) { Q_EMIT statusText(text); }

private:
    TdmMain *m_dm;
    qint64 m_companyId = 0;
    qint64 m_officeId = 0;
    bool m_companyLoaded = false;
};

// "Vendor Receipts": the company's vendor receipts, newest first, and what the current one
// closed: its payments (with the receipt's sums), vehicles, A/R charges and A/R prepaids.
// A receipt is deleted (everything it closed open again), a vehicle taken out of it, its
// document number changed, and its receipt and vehicles' final invoices printed.
class TfrmVendorReceiptsPage : public TVendorSettledPage
{
    Q_OBJECT

public:
    explicit TfrmVendorReceiptsPage(TdmMain *dataModule, QWidget *parent = nullptr);

    TAstaClientDataSet *adsReceipts, *adsReceiptPayments, *adsReceiptCars, *adsReceiptCharges, *adsReceiptPrepaids;
    TDBGrid *grdReceipts, *grdReceiptPayments, *grdReceiptCars, *grdReceiptCharges, *grdReceiptPrepaids;
    TGridFooter *grdPaymentsFooter; // the receipt's sums under their columns
    QPushButton *btnPrintReceipt, *btnPrintInvoices;
    QMenu *popReceipts, *popReceiptCars, *popReceiptPayments;
    QAction *actPrintReceipt, *actPrintVendorInvoices, *actDeleteReceipt, *actRefreshReceipts;
    QAction *actPrintCarInvoice, *actCarPayments, *actRemoveCar;
    QAction *actChangeDocNumber;

    // A vehicle's vendor payments window, run modally; bound to the program's window.
    std::function<void(qint64 inventoryId)> EditCarPayments;

    void Open(qint64 companyId, qint64 officeId) override;

public Q_SLOTS:
    void DeleteReceipt();
    void RemoveCar();
    void ChangeDocNumber();
    void PrintVendorInvoices();
    void RefreshReceipts();

private:
    void readDetails();
    void readFooter();
    void updateActions();
    qint64 currentReceipt() const;
};

// "Payments To Vendor": every payment the company's receipts made to it, newest first; its
// check, receipt and invoices printed, and its vehicles' combined PDFs mailed to the vendor's
// fax gateway.
class TfrmPaymentsToVendorPage : public TVendorSettledPage
{
    Q_OBJECT

public:
    explicit TfrmPaymentsToVendorPage(TdmMain *dataModule, QWidget *parent = nullptr);

    TAstaClientDataSet *adsChecks;
    TDBGrid *gridChecks;
    QPushButton *btnPrintCheck, *btnPrintCheckReceipt, *btnPrintCheckInvoices;
    QMenu *popChecks;
    QAction *actPrintCheck, *actPrintCheckReceipt, *actPrintCheckInvoices, *actEmailPdfs, *actRefreshChecks;

    // The mail run; its PDF builder, mail hand-over and file opener are bound to the program's
    // and may be replaced by tests.
    TVehiclePdfMailer Mailer;

    void Open(qint64 companyId, qint64 officeId) override;

public Q_SLOTS:
    void PrintCheckInvoices();
    void EmailPdfs();
    void RefreshChecks();

private:
    void updateActions();
    qint64 currentReceipt() const;
};
