/*
 * Builds the SQL for an accounting data source and sends invoices to it one at a time over a named
 * ODBC connection. Send first looks the invoice up by its number; an unknown one gets its lines
 * inserted and its new id asked for, and in both cases the payments not yet there follow, tied to
 * that id. The statement builders touch no connection; the exchange runs what they return and
 * keeps the last error text. Connect has to succeed before Send, and a failed step ends the
 * invoice and reconnects under the same name.
 */
#include "accounting/quickbooksexchange.h"

#include <algorithm>

#include <QAtomicInt>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace QbStatements {

// InvoiceLine and PaymentLine splice this text into the SQL unquoted, so it has to stay a bare
// number. Send rounds to the same step when it compares payments.
QString Amount(Money amount)
{
    return amount.rounded(Money::Step::Cent).toDecimalText();
}

namespace {

// A text goes as it is: an empty one as an empty text, not as a missing value.
QVariant text(const QString &value)
{
    // A null QString can be bound as SQL NULL, so it is swapped for an empty text that is not
    // null.
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

} // namespace

TQbStatement InvoiceLine(const TQbInvoice &invoice, const TQbInvoice::Line &line, const QDate &day, bool last)
{
    // The amounts are written by our own formatting of Money, not taken from outside.
    const QString amount = Amount(line.amount);
    // The one amount fills both rate and amount. The flag at the end is 1 while more lines follow
    // and 0 on the last, so three lines go with 1, 1, 0 and the package saves them together as one
    // invoice. The values must stay in the order of the question marks.
    return {QStringLiteral("INSERT INTO \"InvoiceLine\" (\"CustomerRefFullName\",\"RefNumber\", \"InvoiceLineItemRefFullName\","
                           "\"InvoiceLineDesc\", \"InvoiceLineRate\",\"InvoiceLineAmount\",\"Memo\",\"TxnDate\", \"FQSaveToCache\") "
                           "VALUES (?,?,?,?,%1,%1,?,?,%2)")
                .arg(amount, last ? QStringLiteral("0") : QStringLiteral("1")),
            {text(invoice.customer), text(invoice.number), text(line.account), text(line.comment), text(invoice.lineMemo), day}};
}

TQbStatement PaymentLine(const TQbInvoice &invoice, const TQbInvoice::Payment &payment, const QString &moneyAccount,
                         const QString &invoiceId, const QDate &day)
{
    const QString amount = Amount(payment.amount);
    // The cache flag is fixed at 0, as each payment is saved by itself. Total and applied amount
    // are the same figure because a payment goes wholly to one invoice.
    return {QStringLiteral("INSERT INTO \"ReceivePaymentLine\" (\"CustomerRefFullName\",\"RefNumber\", \"PaymentMethodRefFullName\","
                           "\"DepositToAccountRefFullName\", \"TotalAmount\",\"AppliedToTxnPaymentAmount\", \"AppliedToTxnTxnID\","
                           "\"TxnDate\",\"Memo\", \"FQSaveToCache\") VALUES (?,?,?,?,%1,%1,?,?,?,0)")
                .arg(amount),
            {text(invoice.customer), text(payment.docNumber), text(payment.paymentType), text(moneyAccount.trimmed()), text(invoiceId), day,
             text(invoice.paymentMemo)}};
}

TQbStatement FindInvoice(const QString &number)
{
    return {QStringLiteral("SELECT \"TxnID\" FROM \"Invoice\" WHERE \"RefNumber\" = ?"), {text(number)}};
}

TQbStatement PaymentsOfInvoice(const QString &invoiceId)
{
    // Send reads these columns by position: the number first, the amount second.
    return {QStringLiteral("SELECT \"RefNumber\", \"AppliedToTxnPaymentAmount\" FROM \"ReceivePaymentLine\" WHERE \"AppliedToTxnTxnID\" = ?"),
            {text(invoiceId)}};
}

} // namespace QbStatements

TQbExchange::TQbExchange()
{
    // Qt keeps connections by name for the whole process, so every exchange needs a name of its
    // own: "zelto-accounting-0", then "zelto-accounting-1". The atomic counter keeps them apart
    // across threads too.
    static QAtomicInt serial;
    m_name = QStringLiteral("zelto-accounting-%1").arg(serial.fetchAndAddRelaxed(1));
}

TQbExchange::~TQbExchange()
{
    // Qt's registry holds the connection, not this object, so it would otherwise outlive the
    // exchange.
    Disconnect();
}

bool TQbExchange::Connect(const QString &dataSource)
{
    Disconnect();
    // Kept even when opening fails, because failed() connects again with it.
    m_dataSource = dataSource;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
    if (!db.isValid()) {
        m_error = QStringLiteral("The ODBC driver of Qt is not installed (libqt6sql6-odbc).");
        QSqlDatabase::removeDatabase(m_name);
        return false;
    }
    db.setDatabaseName(dataSource);
    if (!db.open()) {
        m_error = db.lastError().text();
        // The error text is read first, then the handle emptied: removeDatabase expects that
        // nothing refers to the connection any more.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        return false;
    }
    m_error.clear();
    return true;
}

void TQbExchange::Disconnect()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        // The inner block ends this handle's life before removeDatabase runs. The false keeps Qt
        // from opening a closed connection just to close it.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

bool TQbExchange::Connected() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

namespace QbStatements {
namespace {

// The statement prepared with its values bound in order, then run.
bool runBound(QSqlQuery &q, const TQbStatement &statement)
{
    // Values are bound by position, so their count and order must match the markers. After a
    // failure the reason stays in the query, where the caller reads it.
    if (!q.prepare(statement.sql))
        return false;
    for (const QVariant &value : statement.values)
        q.addBindValue(value);
    return q.exec();
}

} // namespace
} // namespace QbStatements

bool TQbExchange::exec(const TQbStatement &statement)
{
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (QbStatements::runBound(q, statement))
        return true;
    // Written only on failure; a success leaves an older text standing, so Error() means something
    // only after a call that failed.
    m_error = q.lastError().text();
    return false;
}

std::optional<QList<QStringList>> TQbExchange::rows(const TQbStatement &statement, int columns)
{
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    q.setForwardOnly(true);
    if (!QbStatements::runBound(q, statement)) {
        m_error = q.lastError().text();
        // Kept apart from an empty list: Send takes "no rows" as an invoice not sent yet, and must
        // not insert lines when the lookup merely failed.
        return std::nullopt;
    }
    QList<QStringList> result;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < columns; ++i)
            row << q.value(i).toString();
        result << row;
    }
    return result;
}

QString TQbExchange::lastInsertId()
{
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    q.setForwardOnly(true);
    // An id the package cannot give, also when the question itself fails, is told as such.
    if (!q.exec(LastInsertIdSql)) {
        m_error = QStringLiteral("Cannot Get QuickBooks Invoice ID for uploaded Invioce...");
        return {};
    }
    // The column is found by name, ignoring case, so a configured statement may return other
    // columns as well.
    const int column = q.record().indexOf(QStringLiteral("lastinsertid"));
    if (column < 0 || !q.next()) {
        m_error = QStringLiteral("Cannot Get QuickBooks Invoice ID for uploaded Invioce...");
        return {};
    }
    // A NULL or blank value ends up empty, which Send treats as a failure.
    const QString id = q.value(column).toString().trimmed();
    if (id.isEmpty())
        m_error = QStringLiteral("Cannot Get QuickBooks Invoice ID for uploaded Invioce...");
    return id;
}

void TQbExchange::status(const QString &text)
{
    if (OnStatus)
        OnStatus(text);
}

void TQbExchange::failed(const QString &text)
{
    status(text);
    if (OnError)
        OnError(m_error);
    // A new connection drops whatever the package still keeps in its cache for this one.
    const QString error = m_error;
    // Connect clears or replaces m_error, so the statement's own error is saved before and put
    // back after. If the reconnect fails, Connected() is false and the next Send stops at its
    // lookup.
    Connect(m_dataSource);
    m_error = error;
}

// A result neither skipped nor complete stopped at a failed step; its counters tell how far it
// came. Its id may be set by then, so callers must go by complete, not by the id.
TQbExchange::Result TQbExchange::Send(const TQbInvoice &invoice, const QString &prefix)
{
    Result result;
    // Without lines there is no invoice, and the package's last id would be an earlier one's.
    if (invoice.lines.isEmpty()) {
        result.skipped = true;
        return result;
    }
    const std::optional<QList<QStringList>> known = rows(QbStatements::FindInvoice(invoice.number), 1);
    if (!known) {
        failed(prefix + QStringLiteral(" - looking up the invoice failed..."));
        return result;
    }
    // Stays empty for a new invoice, so all its payments are sent.
    QList<QPair<QString, Money>> applied;
    if (!known->isEmpty()) {
        // Sent before (a run that ended before it wrote the id back): the lines are there; only
        // payments the package lacks still go, each matched by its number and amount.
        result.id = known->first().first().trimmed();
        const std::optional<QList<QStringList>> paid = rows(QbStatements::PaymentsOfInvoice(result.id), 2);
        if (!paid) {
            failed(prefix + QStringLiteral(" - reading the invoice's payments failed..."));
            return result;
        }
        for (const QStringList &row : *paid)
            applied << qMakePair(row.at(0).trimmed(), Money::fromDecimalText(row.at(1).trimmed()).value_or(Money()));
    } else {
        const int n = int(invoice.lines.size());
        for (int i = 0; i < n; ++i) {
            status(QStringLiteral("%1 - loading charge %2 of %3...").arg(prefix).arg(i + 1).arg(n));
            if (!exec(QbStatements::InvoiceLine(invoice, invoice.lines.at(i), Day, i == n - 1))) {
                failed(QStringLiteral("%1 - loading charge %2 of %3 failed...").arg(prefix).arg(i + 1).arg(n));
                return result;
            }
            ++result.linesSent;
        }
        status(prefix + QStringLiteral(" - getting QB Invoice ID..."));
        // Asked right after the last line and before any payment, since the answer is about what
        // this connection saved last.
        result.id = lastInsertId();
        if (result.id.isEmpty()) {
            failed(prefix + QStringLiteral(" - getting QB Invocie ID failed..."));
            return result;
        }
    }
    const int n = int(invoice.payments.size());
    for (int i = 0; i < n; ++i) {
        const TQbInvoice::Payment &payment = invoice.payments.at(i);
        // Both sides are compared trimmed and in cents, the form in which payments are sent; an
        // unrounded amount might not match its own earlier copy.
        const auto there = std::find_if(applied.begin(), applied.end(), [&payment](const QPair<QString, Money> &p) {
            return p.first == payment.docNumber.trimmed() && p.second == payment.amount.rounded(Money::Step::Cent);
        });
        if (there != applied.end()) {
            // Each payment found there covers one of ours. With two payments of 50.00 under number
            // 12 and one already in the package, the first uses up the match and the second is
            // sent.
            applied.erase(there);
            continue;
        }
        status(QStringLiteral("%1 - loading payment %2 of %3...").arg(prefix).arg(i + 1).arg(n));
        if (!exec(QbStatements::PaymentLine(invoice, payment, MoneyAccount, result.id, Day))) {
            failed(QStringLiteral("%1 - loading payment %2 of %3 failed...").arg(prefix).arg(i + 1).arg(n));
            return result;
        }
        ++result.paymentsSent;
    }
    // Reached only when no step failed. Payments already there count towards complete but not
    // towards paymentsSent.
    result.complete = true;
    status(prefix);
    return result;
}
