#pragma once

#include "common/money.h"

#include <QString>

#include <optional>

// What an insurer pays on a total-loss vehicle, in the three ways the owner may settle, and the
// texts of a settlement for a letter or a mail.

struct TSettlementInputs
{
    Money Acv;
    Money SalvageQuote;
    Money Deductible;
    Money OwnerRefund; // the registration and title fees of the Not Retaining settlement
    Money Payoff;      // owed to the lienholder; counts only when there is one
    bool HasLienholder = false;
    Rate SalesTaxRate; // a fraction
    Money TransferFee = Money::fromWhole(20);
};

enum class TSettlementKind { NotRetaining, Retaining, RetainingNoSalvageTitle };

// One settlement; the salvage bid and the deductible are negative; the tax is rounded to the
// cent, halves to even.
struct TSettlement
{
    TSettlementKind Kind = TSettlementKind::NotRetaining;
    Money Acv;
    Money SalvageBid;
    Money SalesTax;
    Money Fee;
    Money Deductible;
    Money Total;
    Money ToLienholder;
    Money ToOwner;
};

TSettlement ComputeSettlement(TSettlementKind kind, const TSettlementInputs &inputs);

// "$#,##0.00" and "#,##0.00" of the rate times 100.
QString SettlementMoney(Money value);
QString SettlementPercent(const Rate &rate);

// The settlement as lines of money padded to 20 characters, a tab and the label; and as an
// HTML table. The names complete the sales-tax, lienholder and owner lines.
struct TSettlementNames
{
    QString OwnerCity;
    QString Lienholder;
    QString Owner;
};
QString SettlementPlainText(const TSettlement &settlement, const Rate &rate, const TSettlementNames &names);
QString SettlementHtml(const TSettlement &settlement, const Rate &rate, const TSettlementNames &names);

// The HTML clipboard text (version 0.9): the header with the fragment's start and end offsets,
// then the HTML.
QString HtmlClipboardText(const QString &html);

// The rate a sales-tax reply stands for: the body as a decimal fraction from 0 up to 1, exactly;
// nothing when the body is not one (the caller then marks the rate missing).
std::optional<Rate> SalesTaxRate(const QString &reply);
