#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One outgoing mail of a grouped mailing: the vehicles of one recipient, a body line each and
// the stock and claim numbers that make its subject.
struct TVehicleMail
{
    QString Recipient;
    QString StockList = QStringLiteral("Stock #(s): ");
    QString ClaimList = QStringLiteral("Claim #(s): ");
    QString Body;
    QStringList Attachments;

    // The stock list without its trailing comma, then " or " and the claim list the same way;
    // a list holding no number is left out, and the subject stops at 255 characters.
    QString Subject() const;
};

// The selected vehicles grouped into one mail per recipient, in the order the recipients first
// appear; recipients are compared exactly.
class TVehicleMailing
{
public:
    // A vehicle's line for the recipient; a null stock or claim means the list lacks the column.
    void Add(const QString &recipient, const QString &line, const QString &stock, const QString &claim);
    const QList<TVehicleMail> &Mails() const { return m_mails; }
    void Clear() { m_mails.clear(); }

private:
    QList<TVehicleMail> m_mails;
};

// The address of a fax sent as a mail through the pool's fax gateway: the number's digits and
// letters (a number written with letters keeps them, so it is not cut to a wrong number; blanks,
// brackets, dashes, dots, plus signs and slashes go), then the pool's fax suffix. Empty when the
// number holds no digit: a mail to the bare suffix would reach no fax.
QString FaxGatewayAddress(const QString &number, const QString &suffix);
// The representative's fax as the vehicle lists' mail addresses it: the number without its "+"
// and "-", then only what belongs to a number (digits and the decimal separator), then the
// pool's fax suffix as the pool keeps it.
QString RepresentativeFaxAddress(const QString &number, const QString &suffix);
// The vendor receipts' mail run strips only blanks, brackets, dashes and dots from the company's
// fax: a slash or a letter stays in the address, as the vendors' gateways were set up with them.
// Empty, as above, when no digit is left.
QString VendorFaxGatewayAddress(const QString &number, const QString &suffix);
