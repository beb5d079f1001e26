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

    // The period date asked (caption, proposed date); nothing on Cancel or a blank answer.
    std::function<std::optional<QDate>(const QString &caption, const QDate &proposed)> AskPeriodDate;
    std::function<void(const QString &text)> ShowError;
    // Yes/No before a period's data is deleted (the question names the period and the scope);
    // asked only by the windows that ask before a delete.
    std::function<bool(const QString &question)> ConfirmPeriodDelete;

    int Execute(int id) override;
    void ReadLastDate();

    // One period action: the procedure, the name of its id parameter (empty: all of the pool),
    // whether it takes the pool, whether it proposes today rather than the last date, and what
    // it covers as a delete's question names it ("all vehicles").
    struct TPeriodCall
    {
        QString Procedure;
        QString IdParam;
        bool WithPool = true;
        bool ProposeToday = false;
        QString Scope;
    };
    // Asks the date (and, for a delete where the window asks, Yes/No) and runs the call; false
    // when cancelled or the server said why not. The journal is read again whatever the answer.
    bool RunPeriodCall(const TPeriodCall &call);

protected:
    TfrmAccountingJournal(QWidget *parent, TdmMain *dataModule);
    // An action with its button at that place of the layout; enabled for privileged users.
    QAction *AddPeriodAction(QBoxLayout *layout, int at, const char *name, const QString &caption, const QString &hint,
                             const TPeriodCall &call);
    // "LAST Accounting Date" and its box at that place of the layout; returns the next place.
    int AddLastDate(QBoxLayout *layout, int at);

    // Whether a delete asks Yes/No after the date; the company windows delete on the date alone
    // (their data is made again from the settled money by the matching create).
    bool m_askBeforeDelete = true;

private:
    QList<QAction *> m_periodActions;
};

// The period date dialog (caption, proposed date); nothing on Cancel or a blank answer.
std::optional<QDate> AskPeriodDateDialog(QWidget *parent, TdmMain *dataModule, const QString &caption, const QDate &proposed);
// Yes/No before a period's data is deleted; No is the default.
bool ConfirmPeriodDeleteBox(QWidget *parent, const QString &question);

// The package's procedures that remove a period's data are its DELETE_ ones.
bool IsPeriodDelete(const QString &procedure);
// The question asked before a period's data of that scope is deleted.
QString PeriodDeleteQuestion(const QString &scope, const QDate &period);
// Runs one procedure of the accounting package for the month of the period date: the id under
// its parameter when idParam is given, the login pool when withPool. Returns the server's
// answer, empty on success (a failed call answers with its error).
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
    QString oneScope() const { return QStringLiteral("this ") + m_noun; }
    QString allScope() const { return QStringLiteral("all ") + m_noun + QLatin1Char('s'); }

    QString m_companyParam;
    QString m_noun;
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
