/*
 * Turns typed or scanned entries into stock numbers, checks them and builds the request text for
 * those that pass. Validation leaves its result in the entries, and RenumberRequest reads it from
 * there, so it has to run first. Stock data is reached only through the callbacks passed in.
 */
#include "inventory/renumberrules.h"

// A 12-character entry starting with 30 carries an id, so 300000001234 asks stockOfId for id 1234;
// one starting with 48 carries the stock itself, so 480000005678 gives 5678. Other text is read as
// a stock number. The result is 0 for anything that is not a positive number.
qint64 RenumberEntryStock(const QString &entry, const std::function<QString(qint64)> &stockOfId)
{
    QString text = entry.toUpper().trimmed();
    if (text.size() == 12 && text.startsWith(QLatin1String("30"))) {
        bool ok = false;
        const qint64 id = text.mid(2).toLongLong(&ok);
        text = ok && stockOfId ? stockOfId(id).trimmed() : QString();
    } else if (text.size() == 12 && text.startsWith(QLatin1String("48"))) {
        text = text.mid(2).trimmed();
    }
    bool ok = false;
    const qint64 stock = text.toLongLong(&ok);
    return ok && stock > 0 ? stock : 0;
}

// The digits are put in front, not added: 5678 becomes 1005678. A result too large for qint64
// gives 0.
qint64 PrefixedStock(qint64 stock)
{
    return QString(QStringLiteral("100") + QString::number(stock)).toLongLong();
}

void ValidateRenumberEntries(QList<TRenumberEntry> &entries, const TRenumberLookups &lookups)
{
    // All entries are reset before the first check, because the second loop also changes earlier
    // entries. Done is left alone.
    for (TRenumberEntry &entry : entries) {
        entry.NewStock.reset();
        entry.Validated = false;
        entry.Message.clear();
        entry.Ready = false;
    }
    for (int i = 0; i < entries.size(); ++i) {
        TRenumberEntry &entry = entries[i];
        qint64 stock = RenumberEntryStock(entry.Entry, lookups.StockOfId);
        entry.Validated = true;
        if (stock <= 0) {
            entry.Message = QStringLiteral("Bad Stock #.");
            continue;
        }
        // Of entries with the same trimmed text the last one wins, and the earlier ones lose their
        // stock and readiness.
        for (int earlier = 0; earlier < i; ++earlier) {
            TRenumberEntry &before = entries[earlier];
            if (before.Entry.trimmed() == entry.Entry.trimmed()) {
                before.NewStock.reset();
                before.Message = QStringLiteral("Loop!!! Position will be removed.");
                before.Validated = true;
                before.Ready = false;
            }
        }
        bool found = lookups.StockExists && lookups.StockExists(stock);
        // A stock that is missing or reported by DpvPaid is tried once more with the prefix, and
        // the message then names the prefixed number.
        if (!found || (lookups.DpvPaid && lookups.DpvPaid(stock))) {
            stock = PrefixedStock(stock);
            found = lookups.StockExists && lookups.StockExists(stock);
        }
        entry.NewStock = stock;
        entry.Ready = found;
        entry.Message = found ? QStringLiteral("OK.") : QStringLiteral("Stock #%1 does not exist.").arg(stock);
    }
}

// Writes one line per entry that is ready and not done: stock, row and slot, separated by tabs.
// The text is empty when there is none.
QString RenumberRequest(const QList<TRenumberEntry> &entries)
{
    QString request;
    for (const TRenumberEntry &entry : entries) {
        if (entry.Ready && !entry.Done && entry.NewStock)
            request += QString::number(*entry.NewStock) + QLatin1Char('\t') + entry.Row.trimmed() + QLatin1Char('\t')
                       + entry.Slot.trimmed() + QLatin1Char('\n');
    }
    return request;
}
