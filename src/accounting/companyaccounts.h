#pragma once

#include "frame/bases/accountdoors.h"
#include "frame/bases/editgrid.h"

// The A/R charges and payments of one vendor or buyer company in the login pool, as far as
// this version has them: the company's rows, read only. The caller sets the keys, then runs
// Execute(company id); the keys last one run.
class TfrmCompanyAccountRows : public TfrmEditGrid
{
    Q_OBJECT

public:
    // The office (vendor windows) or the bidder (buyer windows) the rows are limited to; 0 all.
    qint64 Subject = 0;
    // The vehicle the window was opened from (0: none): charges added from it would be its.
    qint64 InventoryId = 0;

    int Execute(int companyId) override;

protected:
    // The rows' statement: parameters id (the company), pool_id and subject.
    TfrmCompanyAccountRows(TdmMain *dataModule, QWidget *parent, const char *objectName, const QString &caption,
                           const QString &sql, const QList<TListColumn> &columns);
};

// "Vendor Company A/R Charges": the company's vendor charges, of one office or all.
class TfrmEditCompanyCharges : public TfrmCompanyAccountRows
{
    Q_OBJECT

public:
    explicit TfrmEditCompanyCharges(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);
};

class TfrmEditCompanyPayment;

// The payment lists: besides the rows, "Add", "Edit" and "Delete" of the company's single
// payments through the side's payment editor. A payment is deleted only while it is open and
// not a changed piece of a split payment; the server checks that again.
class TfrmCompanyPaymentRows : public TfrmCompanyAccountRows
{
    Q_OBJECT

public:
    QAction *actAddPayment;
    QAction *actEditPayment;
    QAction *actDeletePayment;

    // The editor of a payment (0: a new one) with the list's company and entity preset; its
    // modal result.
    int EditPayment(qint64 paymentId);
    // Asks, then deletes the current payment through the server; false when declined or refused.
    bool DeletePayment();

protected:
    TfrmCompanyPaymentRows(TdmMain *dataModule, QWidget *parent, const char *objectName, const QString &caption,
                           const QString &sql, bool buyer);

private:
    void updateActions();

    bool m_buyer;
};

// "Vendor Company A/R Payments": the company's complex vendor payments, of one office or all.
class TfrmEditCompanyPayments : public TfrmCompanyPaymentRows
{
    Q_OBJECT

public:
    explicit TfrmEditCompanyPayments(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);
};

// "Vendor Complex Payment": the company's complex vendor receipts, of one office or all.
class TfrmVendorComplexPayment : public TfrmCompanyAccountRows
{
    Q_OBJECT

public:
    explicit TfrmVendorComplexPayment(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);
};

// "Buyer Company A/R Charges": the company's buyer charges, of one bidder or all.
class TfrmEditBuyerCompanyCharges : public TfrmCompanyAccountRows
{
    Q_OBJECT

public:
    explicit TfrmEditBuyerCompanyCharges(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);
};

// "Buyer Company A/R Payments": the company's buyer payments, of one bidder or all.
class TfrmEditBuyerCompanyPayments : public TfrmCompanyPaymentRows
{
    Q_OBJECT

public:
    explicit TfrmEditBuyerCompanyPayments(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);
};

// Opens the window of the door on the company with its keys.
void OpenCompanyAccountWindow(TdmMain *dataModule, QWidget *parent, TCompanyAccountDoors::Window window, qint64 companyId,
                              qint64 subject, qint64 inventoryId);
