#pragma once

#include "common/money.h"

#include <QString>
#include <QVariant>

#include <optional>

class TDBEdit;

// Amounts of the sale-day windows. Bids, increments and start prices are whole dollars, as the
// bid server speaks them; fees, sale amounts and values are cents. None passes through floating
// point.

// A cell, field or parameter value as an amount: null, empty or unreadable is 0.00.
Money AmountOf(const QVariant &value);

// An amount typed into the box named fieldName: nullopt for empty text (no amount). Text that is
// no amount, or has more than two decimals, is refused, never rounded: nullopt, and *error says
// why, naming the box ("Amount: \"12.345\" has more than 2 decimals."). *error is emptied else.
std::optional<Money> TypedAmount(const QString &text, const QString &fieldName, QString *error);

// Refuses what was typed into a data-aware amount box: the box keeps the text, the message says
// why, and the box keeps the focus with its text selected (the controls' shared refusal).
void RefuseTypedAmount(TDBEdit *box, const QString &message);

// Shows a data-aware amount box in the money format ("#,##0.00") while it is not being typed in;
// typing starts from the plain amount, so that leaving an amount as it was writes nothing.
void ShowAsMoney(TDBEdit *box);

// A typed bid in whole dollars, halves to the even dollar (12.5 is 12, 13.5 is 14); nullopt
// when the text is no amount.
std::optional<qint64> TypedWholeDollars(const QString &text);

// A bid typed into a console's amount box: whole dollars, also as amounts are shown ("1,500",
// "1500.00"); nullopt when the text is no amount or has cents, since bids are whole dollars.
std::optional<qint64> TypedBidDollars(const QString &text);

// The whole dollars of an amount, the cents cut off (a bid on the bid server's scale).
qint64 WholeDollarsOf(Money amount);

// An amount in its shortest form: "1500", "1234.5", "0.05".
QString ShortAmountText(Money amount);

// A percentage the database gives as decimal text ("12.35") shown "#,##0.0%", halves away from
// zero; "0.0%" for none (empty or unreadable text).
QString PercentText(const QString &percent);

// A bid as a share of the vehicle's ACV, "#,##0.0%" (halves away from zero); "0.0%" when the
// ACV is 1.00 or less.
QString RecoveryText(Money amount, Money acv);
