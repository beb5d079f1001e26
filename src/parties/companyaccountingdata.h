#pragma once

#include "frame/bases/editgrid.h"

#include <QDate>

#include <functional>
#include <optional>

class QLineEdit;

// The accounting transactions the server posted for one vendor or buyer company in the login
// pool (Execute takes the company id), and the posting or removal of an accounting period for
// this company or for all companies of its side, for privileged users.
class TfrmCompanyAccountingData : public TfrmEditGrid
{
    Q_OBJECT

public:
    TAstaClientDataSet *adsLastDate;
    QLineEdit *edtLastDate;
    QAction *actCreateVData;
    QAction *actDeleteVData;
    QAction *actCreateVPeriod;
    QAction *actDeleteVPeriod;

    // The period date asked (caption, proposed date); nothing on Cancel or a blank answer.
    std::function<std::optional<QDate>(const QString &caption, const QDate &proposed)> AskPeriodDate;
    std::function<void(const QString &text)> ShowError;

    int Execute(int id) override;
    // Runs one of the package's four procedures of this side for the chosen period; false when
    // cancelled or the server said why not.
    bool RunPeriodAction(const QString &procedure, bool oneCompany);
    void ReadLastDate();

protected:
    // What differs between the sides: the journal's class and company column, the company
    // parameter of the one-company procedures, and the noun of the captions ("Vendor").
    struct Side
    {
        const char *objectName;
        const char *transClass;
        const char *companyColumn;
        const char *companyParam;
        const char *noun;
        const char *createOne;
        const char *deleteOne;
        const char *createAll;
        const char *deleteAll;
    };

    TfrmCompanyAccountingData(QWidget *parent, TdmMain *dataModule, const Side &side);

private:
    QString m_companyParam;
};

// "Vendor Accounting Data": the journal of one vendor company.
class TfrmVendorAccountingData : public TfrmCompanyAccountingData
{
    Q_OBJECT

public:
    explicit TfrmVendorAccountingData(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);
};

// "Buyer Accounting Data": the journal of one buyer company.
class TfrmBuyerAccountingData : public TfrmCompanyAccountingData
{
    Q_OBJECT

public:
    explicit TfrmBuyerAccountingData(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);
};
