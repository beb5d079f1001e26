#pragma once

#include <QString>

// What an insurer pays on a total-loss vehicle, in the three ways the owner may settle, and the
// texts of a settlement for a letter or a mail.

struct TSettlementInputs
{
    double Acv = 0;
    double SalvageQuote = 0;
    double Deductible = 0;
    double OwnerRefund = 0; // the registration and title fees of the Not Retaining settlement
    double Payoff = 0;      // owed to the lienholder; counts only when there is one
    bool HasLienholder = false;
    double Rate = 0;        // the sales-tax rate as a fraction
    double TransferFee = 20;
};

enum class TSettlementKind { NotRetaining, Retaining, RetainingNoSalvageTitle };

// One settlement; the salvage bid and the deductible are negative.
struct TSettlement
{
    TSettlementKind Kind = TSettlementKind::NotRetaining;
    double Acv = 0;
    double SalvageBid = 0;
    double SalesTax = 0;
    double Fee = 0;
    double Deductible = 0;
    double Total = 0;
    double ToLienholder = 0;
    double ToOwner = 0;
};

TSettlement ComputeSettlement(TSettlementKind kind, const TSettlementInputs &inputs);

// "$#,##0.00" and "#,##0.00" of the rate times 100.
QString SettlementMoney(double value);
QString SettlementPercent(double rate);

// The settlement as lines of money padded to 20 characters, a tab and the label; and as an
// HTML table. The names complete the sales-tax, lienholder and owner lines.
struct TSettlementNames
{
    QString OwnerCity;
    QString Lienholder;
    QString Owner;
};
QString SettlementPlainText(const TSettlement &settlement, double rate, const TSettlementNames &names);
QString SettlementHtml(const TSettlement &settlement, double rate, const TSettlementNames &names);

// The HTML clipboard text (version 0.9): the header with the fragment's start and end offsets,
// then the HTML.
QString HtmlClipboardText(const QString &html);

// The rate a sales-tax reply stands for: the body as a decimal fraction; 0 with ok false when
// the body is not one (the caller then marks the rate missing).
double SalesTaxRate(const QString &reply, bool *ok);
