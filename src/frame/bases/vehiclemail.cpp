/*
 * Groups vehicles into one mail per recipient and turns fax numbers into mail addresses. Subject
 * works from the lists as they stand, so it is read after Add has taken the recipient's last
 * vehicle. The three address functions share no state and differ in which characters of the number
 * they keep.
 */
#include "frame/bases/vehiclemail.h"

#include <QLocale>

#include <algorithm>

QString TVehicleMail::Subject() const
{
    QString subject;
    const QString stock = StockList.trimmed();
    // The bare heading trims to 11 characters; with stock A1 the list is "Stock #(s): A1," of 15,
    // and chopping one character drops the comma.
    if (stock.size() > 12)
        subject = stock.chopped(1);
    const QString claim = ClaimList.trimmed();
    if (!subject.isEmpty() && claim.size() > 15)
        subject += QStringLiteral(" or ") + claim.chopped(1);
    return subject.left(255);
}

void TVehicleMailing::Add(const QString &recipient, const QString &line, const QString &stock, const QString &claim)
{
    auto mail = std::find_if(m_mails.begin(), m_mails.end(), [&](const TVehicleMail &m) { return m.Recipient == recipient; });
    if (mail == m_mails.end()) {
        TVehicleMail added;
        added.Recipient = recipient;
        m_mails.append(added);
        // Appending may move the list's storage, so the iterator is taken afresh.
        mail = m_mails.end() - 1;
    }
    mail->Body += QStringLiteral("\r\n") + line;
    if (!stock.isNull())
        mail->StockList += stock + QStringLiteral(", ");
    if (!claim.isNull())
        mail->ClaimList += claim + QStringLiteral(", ");
}

QString FaxGatewayAddress(const QString &number, const QString &suffix)
{
    QString kept;
    bool digits = false;
    for (const QChar c : number) {
        if (c.isLetterOrNumber())
            kept += c;
        digits = digits || c.isDigit();
    }
    return digits ? kept + suffix.trimmed() : QString();
}

QString RepresentativeFaxAddress(const QString &number, const QString &suffix)
{
    // The separator follows the default locale: the dot in 555.1234 stays under an English one and
    // goes under a German one.
    const QString decimal = QLocale().decimalPoint();
    QString kept;
    for (const QChar c : number)
        if (c.isDigit() || decimal.contains(c))
            kept += c;
    return kept + suffix;
}

QString VendorFaxGatewayAddress(const QString &number, const QString &suffix)
{
    QString kept;
    for (const QChar c : number)
        if (!QStringView(u" ()-.").contains(c))
            kept += c;
    kept = kept.trimmed();
    const bool digits = std::any_of(kept.cbegin(), kept.cend(), [](QChar c) { return c.isDigit(); });
    return digits ? kept + suffix.trimmed() : QString();
}
