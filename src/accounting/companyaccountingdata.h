#pragma once

#include "frame/bases/editgrid.h"

#include <QDate>

#include <functional>
#include <optional>

class QBoxLayout;
class QLineEdit;

// The accounting journal of one vehicle or company in the login pool (Execute takes its id),
// with the pool's last accounting date and the server's period actions: each asks a period
// date and runs one procedure of the accounting package, which answers why not in ORESULT.
// The actions are for privileged users; the server checks that again.
class TfrmAccountingJournal : public TfrmEditGrid
{
    Q_OBJECT

public:
    TAstaClientDataSet *adsLastDate;
    QLineEdit *edtLastDate;

    int Execute(int id) override;
    void ReadLastDate();

    // One period action: the procedure, the name of its id parameter (empty: all of the pool),
    // whether it takes the pool, and whether it proposes today rather than the last date.
    struct TPeriodCall
    {
        QString Procedure;
        QString IdParam;
        bool WithPool = true;
        bool ProposeToday = false;
    };
    // Asks the date and runs the call, a delete as a create: the journal is made again from the
    // settled money by the matching create, so nothing is asked twice. False when cancelled or
    // the server said why not. The journal is read again whatever the answer.
    bool RunPeriodCall(const TPeriodCall &call);

protected:
    TfrmAccountingJournal(QWidget *parent, TdmMain *dataModule);
    // An action with its button at that place of the layout; enabled for privileged users.
    QAction *AddPeriodAction(QBoxLayout *layout, int at, const char *name, const QString &caption, const QString &hint,
                             const TPeriodCall &call);
    // "LAST Accounting Date" and its box at that place of the layout; returns the next place.
    int AddLastDate(QBoxLayout *layout, int at);

private:
    QList<QAction *> m_periodActions;
};

// Runs one procedure of the accounting package for the month of the period date: the id under
// its parameter when idParam is given, the login pool when withPool. Returns the server's
// answer, empty on success; a failed call throws.
QString CallPeriodProcedure(TdmMain *dataModule, const QString &procedure, const QString &idParam, qint64 id, bool withPool,
                            const QDate &period);

// The accounting transactions the server posted for one vendor or buyer company in the login
// pool (Execute takes the company id), and the posting or removal of an accounting period for
// this company or for all companies of its side.
class TfrmCompanyAccountingData : public TfrmAccountingJournal
{
    Q_OBJECT

public:
    QAction *actCreateVData;
    QAction *actDeleteVData;
    QAction *actCreateVPeriod;
    QAction *actDeleteVPeriod;

    // Runs one of the package's four procedures of this side for the chosen period; false when
    // cancelled or the server said why not.
    bool RunPeriodAction(const QString &procedure, bool oneCompany);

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
