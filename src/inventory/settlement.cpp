/*
 * Works out the figures of a settlement and renders them as plain text, as HTML and in the
 * clipboard's HTML format. ComputeSettlement stores deductions as negative amounts, so the total
 * is a plain sum and both renderers print the signed values as they stand. The renderers each
 * spell out the same lines in the same order, so a line added to one has to be added to the other.
 * SalesTaxRate turns a reply into the rate the others take, or into nothing.
 */
#include "inventory/settlement.h"

#include <QLocale>

#include <algorithm>

namespace {

QString padded(const QString &money)
{
    // A longer amount is not cut; it only pushes its line out of alignment.
    return money.rightJustified(20, QLatin1Char(' '));
}

} // namespace

// Retaining example: value 10000, salvage quote 2000, rate 0.08, transfer fee 50, deductible 500.
// The tax is 8000 times 0.08 = 640 and the total 10000 - 2000 + 640 + 50 - 500 = 8190. A payoff of
// 5000 leaves the owner 3190.
TSettlement ComputeSettlement(TSettlementKind kind, const TSettlementInputs &in)
{
    TSettlement s;
    s.Kind = kind;
    s.Acv = in.Acv;
    s.Deductible = -in.Deductible;
    if (kind != TSettlementKind::NotRetaining)
        s.SalvageBid = -in.SalvageQuote;
    if (kind == TSettlementKind::NotRetaining) {
        s.SalesTax = in.Acv.times(in.SalesTaxRate);
        // Here the tax is on the full value, as no salvage is deducted. A kind that matches
        // neither branch has its salvage deducted above but gets no tax and no fee.
        s.Fee = in.OwnerRefund;
    } else if (kind == TSettlementKind::Retaining) {
        s.SalesTax = (in.Acv - in.SalvageQuote).times(in.SalesTaxRate);
        s.Fee = in.TransferFee;
    }
    s.Total = s.Acv + s.SalvageBid + s.SalesTax + s.Fee + s.Deductible;
    s.ToLienholder = in.HasLienholder ? in.Payoff : Money();
    // The owner's share stops at zero when the payoff exceeds the total.
    s.ToOwner = std::max(Money(), s.Total - s.ToLienholder);
    return s;
}

QString SettlementMoney(Money value)
{
    return value.formatCurrency();
}

QString SettlementPercent(const Rate &rate)
{
    // A rate of 0.0825 comes out as 8.25; the finer step keeps decimals of the percentage that
    // rounding to cents would lose.
    return Money::fromWhole(100).times(rate, Money::Step::TenThousandth).format();
}

QString SettlementPlainText(const TSettlement &s, const Rate &rate, const TSettlementNames &names)
{
    const bool retaining = s.Kind != TSettlementKind::NotRetaining;
    QString text = retaining ? QStringLiteral("\r\n\r\n\tRetaining:\r\n") : QStringLiteral("\r\n\r\n\tNot Retaining:\r\n");
    const auto line = [&text](Money value, const QString &label, const QString &rest = QString()) {
        text += padded(SettlementMoney(value)) + QLatin1Char('\t') + label + rest + QStringLiteral("\r\n");
    };
    // The labels are filled up with spaces to 23 characters, the length of the longest, so that
    // what follows them lines up.
    line(s.Acv, QStringLiteral("Actual Cash Value      "));
    if (retaining)
        line(s.SalvageBid, QStringLiteral("Salvage bid:           "));
    line(s.SalesTax, QStringLiteral("Sales tax:             "),
         QLatin1Char('\t') + SettlementPercent(rate) + QStringLiteral("%\t") + names.OwnerCity);
    line(s.Fee, retaining ? QStringLiteral("Transfer fee           ") : QStringLiteral("Registration/Title fees"));
    line(s.Deductible, QStringLiteral("Deductible             "));
    line(s.Total, QStringLiteral("Total Settlement       "));
    line(s.ToLienholder, QStringLiteral("Payable to Lien Holder:"), QLatin1Char('\t') + names.Lienholder);
    line(s.ToOwner, QStringLiteral("Payable to Owner:      "), QLatin1Char('\t') + names.Owner);
    return text;
}

QString SettlementHtml(const TSettlement &s, const Rate &rate, const TSettlementNames &names)
{
    const bool retaining = s.Kind != TSettlementKind::NotRetaining;
    const auto escaped = [](const QString &value) { return value.toHtmlEscaped(); };
    QString html = QStringLiteral("<p><b>") + (retaining ? QStringLiteral("Retaining:") : QStringLiteral("Not Retaining:"))
                   + QStringLiteral("</b></p><table border=\"0\" cellpadding=\"5\">");
    // The third cell goes into the markup as given, so callers escape names before passing them.
    const auto row = [&](Money value, const QString &label, const QString &third = QString(), bool bold = false) {
        const QString b = bold ? QStringLiteral("<b>") : QString();
        const QString e = bold ? QStringLiteral("</b>") : QString();
        html += QStringLiteral("<tr><td align=\"right\">") + b + SettlementMoney(value) + e + QStringLiteral("</td><td>") + b + label + e
                + QStringLiteral("</td><td>") + b + third + e + QStringLiteral("</td></tr>");
    };
    row(s.Acv, QStringLiteral("Actual Cash Value      "));
    if (retaining)
        row(s.SalvageBid, QStringLiteral("Salvage bid            "));
    row(s.SalesTax, QStringLiteral("Sales tax              "), SettlementPercent(rate) + QStringLiteral("% ") + escaped(names.OwnerCity));
    row(s.Fee, retaining ? QStringLiteral("Transfer fee           ") : QStringLiteral("Registration/Title fees"));
    row(s.Deductible, QStringLiteral("Deductible             "));
    row(s.Total, QStringLiteral("Total Settlement"), QString(), true);
    row(s.ToLienholder, QStringLiteral("Payable to Lien Holder "), escaped(names.Lienholder));
    row(s.ToOwner, QStringLiteral("Payable to Owner"), escaped(names.Owner), true);
    return html + QStringLiteral("</table>");
}

QString HtmlClipboardText(const QString &html)
{
    QString text = QStringLiteral("Version:0.9\r\nStartHTML:-1\r\nEndHTML:-1\r\nStartFragment:######\r\nEndFragment:&&&&&&\r\n");
    // The placeholder and the number are both six characters wide, so filling it in does not shift
    // the offset just measured. The header is 81 bytes, giving 000081. Sizes are taken in UTF-8
    // because the offsets count bytes, not characters.
    text.replace(QStringLiteral("######"), QStringLiteral("%1").arg(text.toUtf8().size(), 6, 10, QLatin1Char('0')));
    text += QStringLiteral("\r\n") + html + QStringLiteral("\r\n");
    // Measured after the HTML is added: 8 bytes of it with a line break on each side give 81 + 12
    // = 93.
    text.replace(QStringLiteral("&&&&&&"), QStringLiteral("%1").arg(text.toUtf8().size(), 6, 10, QLatin1Char('0')));
    return text;
}

std::optional<Rate> SalesTaxRate(const QString &reply)
{
    const std::optional<Rate> rate = Rate::parse(reply, QLocale::c());
    // Accepts a fraction from 0 up to but not including 1: 0.0825 passes, while 8.25, 1 and
    // negative values give nothing, as does text that does not parse.
    if (!rate || rate->numerator() < 0 || rate->numerator() >= rate->denominator())
        return std::nullopt;
    return rate;
}
