#pragma once

#include "common/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// One invoice for the accounting package: a settled vehicle or tow-call item, its charges as
// lines and the payments applied to it.
struct TQbInvoice
{
    struct Line
    {
        QString account;
        QString comment;
        Money amount;
    };
    struct Payment
    {
        QString paymentType;
        QString docNumber;
        Money amount;
    };

    QString customer;
    QString number;
    QString lineMemo;
    QString paymentMemo;
    QList<Line> lines;
    QList<Payment> payments;
};

// A statement for the accounting package's data source, with the values of its parameter
// markers in order.
struct TQbStatement
{
    QString sql;
    QVariantList values;
};

// The statements the accounting package's data source takes: every text and the day bound to a
// parameter marker, amounts written with two decimals.
namespace QbStatements {
// Rounded to cents, "." and no grouping: "-12.50".
QString Amount(Money amount);
TQbStatement InvoiceLine(const TQbInvoice &invoice, const TQbInvoice::Line &line, const QDate &day, bool last);
TQbStatement PaymentLine(const TQbInvoice &invoice, const TQbInvoice::Payment &payment, const QString &moneyAccount,
                         const QString &invoiceId, const QDate &day);
TQbStatement FindInvoice(const QString &number);
TQbStatement PaymentsOfInvoice(const QString &invoiceId);
// The package's own question for the id of the invoice saved last on the connection.
inline const QString DefaultLastInsertId = QStringLiteral("SP_LASTINSERTID InvoiceLine");
} // namespace QbStatements

// The one connection to the accounting package during a run, through the ODBC data source the
// user names. After a failed statement it connects again: lines the package kept in its cache
// for an invoice that failed must not join the next invoice.
class TQbExchange
{
public:
    // What sending one invoice came to. id is the package's invoice id (empty when none is
    // known); complete when every line and payment is in the package, so that the id may be
    // written back and later runs skip the invoice.
    struct Result
    {
        QString id;
        bool complete = false;
        bool skipped = false;
        int linesSent = 0;
        int paymentsSent = 0;
    };

    TQbExchange();
    ~TQbExchange();
    TQbExchange(const TQbExchange &) = delete;
    TQbExchange &operator=(const TQbExchange &) = delete;

    // The statement that answers the last invoice id in a column "lastinsertid".
    QString LastInsertIdSql = QbStatements::DefaultLastInsertId;
    // The account that receives the payments, and the day written on every line.
    QString MoneyAccount;
    QDate Day = QDate::currentDate();
    // Status texts while an invoice goes ("prefix - loading charge 1 of 3..."), and the
    // package's error texts.
    std::function<void(const QString &status)> OnStatus;
    std::function<void(const QString &error)> OnError;

    // Connects to the data source (closing any connection before); false with Error() set.
    bool Connect(const QString &dataSource);
    void Disconnect();
    bool Connected() const;
    QString Error() const { return m_error; }

    // Sends the invoice unless the package has it already by its number; then only the
    // payments it lacks are sent. prefix is the status text the steps are appended to.
    Result Send(const TQbInvoice &invoice, const QString &prefix);

private:
    bool exec(const TQbStatement &statement);
    // The first `columns` values of every row, as text; nullopt when the query failed.
    std::optional<QList<QStringList>> rows(const TQbStatement &statement, int columns);
    QString lastInsertId();
    void failed(const QString &status);
    void status(const QString &text);

    QString m_name;
    QString m_dataSource;
    QString m_error;
};
