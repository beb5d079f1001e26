/*
 * Applies the rules of a sale line's two list windows to plain rows, with no window or database of
 * its own. For a moved list, ValidateSaleList settles each row's stock number and readiness,
 * SaleListPositions turns the pending rows into places, and ApplySaleListResult marks them done or
 * refused. An edit through EditSaleListRow drops the validation, so the row must be validated
 * again before it can move. For renumbering, SetRenumberRow gives entered vehicles their numbers,
 * CheckRenumberRows fills in the rest, and RenumberSaleLineRequest writes the rows as text.
 */
#include "auctions/salelistrules.h"

#include <algorithm>

namespace {

// The empty test is needed because all_of is true for an empty range.
bool allDigits(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

const QString kSaleListEmptySpace = QStringLiteral("OK. Empty space will be created.");

} // namespace

QString SaleListEntryStock(const QString &entry, const std::function<QString(qint64)> &stockOfId)
{
    QString text = entry.trimmed().toUpper();
    // "300000012345" asks for vehicle id 12345.
    if (text.size() == 12 && text.startsWith(QLatin1String("30"))) {
        const QString id = text.mid(2);
        // Only digits reach the lookup, and only as a number; anything else stays a bad entry.
        if (allDigits(id))
            text = stockOfId ? stockOfId(id.toLongLong()).trimmed() : QString();
    }
    // "480000004567" leaves "0000004567", which ValidateSaleList reads as 4567.
    if (text.size() == 12 && text.startsWith(QLatin1String("48")))
        text = text.mid(2).trimmed();
    return text;
}

void ValidateSaleList(QList<TSaleListRow> &rows, const std::function<QString(qint64)> &stockOfId,
                      const std::function<TSaleListCheck(qint64)> &check)
{
    // Old results are cleared for the whole list first, because the loop below also writes to rows
    // it has already passed.
    for (TSaleListRow &row : rows) {
        row.NewStock.reset();
        row.Validated = false;
        row.Message.clear();
        row.Ready = false;
    }
    // Holds the resolved stock text of each row at the row's own index, for the search for
    // repeats.
    QStringList resolved;
    for (int i = 0; i < rows.size(); ++i) {
        TSaleListRow &row = rows[i];
        const QString stockText = SaleListEntryStock(row.Entry, stockOfId);
        resolved << stockText;
        bool ok = false;
        const qint64 stock = stockText.toLongLong(&ok);
        row.Validated = true;
        if (!ok || stock <= 0) {
            // An empty entry or a plain "0" is a wanted gap: ready, but without NewStock. Other
            // text that gives no positive number, such as "-5" or "12A", is a bad entry.
            const bool empty = stockText.isEmpty() || (ok && stock == 0 && stockText == QLatin1String("0"));
            row.Ready = empty;
            row.Message = empty ? kSaleListEmptySpace : QStringLiteral("Bad Stock #.");
            continue;
        }
        // With the same stock in rows 1 and 3, row 1 loses its place when row 3 is reached. No
        // longer ready, it also takes no number in SaleListPositions.
        for (int earlier = 0; earlier < i; ++earlier) {
            if (resolved.at(earlier) != stockText)
                continue;
            TSaleListRow &lost = rows[earlier];
            lost.Message = QStringLiteral("Loop!!! Position will be removed.");
            lost.Validated = true;
            lost.Ready = false;
            lost.NewStock.reset();
        }
        try {
            const TSaleListCheck answer = check(stock);
            row.NewStock = answer.NewStock;
            row.Message = answer.Message;
            // Ready without a positive NewStock would make the row pass for an empty position
            // later.
            row.Ready = answer.Ready && answer.NewStock.value_or(0) > 0;
        } catch (...) {
            row.Message = QStringLiteral("Exception was encountered.");
            row.NewStock.reset();
            row.Ready = false;
        }
    }
}

QList<QPair<qint64, int>> SaleListPositions(const QList<TSaleListRow> &rows, int start, bool byRunNumber)
{
    QList<QPair<qint64, int>> pairs;
    // With start 10 and the rows 501, empty, 502 the pairs are (501, 10) and (502, 12).
    int position = start;
    for (const TSaleListRow &row : rows) {
        if (!row.Pending())
            continue;
        if (row.NewStock) {
            bool ok = false;
            const int own = row.RunNumber.trimmed().toInt(&ok);
            // A run number that is missing, not a number or not above 0 is given as 0.
            pairs.append({*row.NewStock, byRunNumber ? (ok && own > 0 ? own : 0) : position});
        }
        ++position;
    }
    return pairs;
}

void ApplySaleListResult(QList<TSaleListRow> &rows, const QString &refused)
{
    for (TSaleListRow &row : rows) {
        if (!row.Pending())
            continue;
        // The commas on both sides keep stock 123 from matching inside ",1234,". An empty position
        // has no stock and so cannot be refused.
        const bool failed =
            row.NewStock && refused.contains(QLatin1Char(',') + QString::number(*row.NewStock) + QLatin1Char(','));
        row.Done = !failed;
        row.DoneMessage = failed ? QStringLiteral("Cannot move/add this stock # in this sale.") : QString();
    }
}

bool EditSaleListRow(TSaleListRow &row, const QString &entry, const QString &runNumber)
{
    if (row.Done)
        return false;
    row.Entry = entry;
    row.RunNumber = runNumber;
    row.NewStock.reset();
    row.Validated = false;
    row.Message.clear();
    row.Ready = false;
    return true;
}

TRenumberSet SetRenumberRow(QList<TRenumberSaleRow> &rows, const QString &stock, int next, qint64 saleLineId,
                            const QString &saleLineName, int *row)
{
    const auto find = [&rows](const QString &text) {
        bool ok = false;
        const qint64 wanted = text.toLongLong(&ok);
        if (!ok)
            return -1;
        for (int i = 0; i < rows.size(); ++i)
            if (rows.at(i).Stock == wanted)
                return i;
        return -1;
    };
    int found = find(stock.trimmed());
    // The number as entered is tried first; only when no row has it is 4567 looked for as 1004567.
    if (found < 0)
        found = find(QStringLiteral("100") + stock.trimmed());
    if (row)
        *row = found;
    if (found < 0)
        return TRenumberSet::NotFound;
    TRenumberSaleRow &target = rows[found];
    // If the vehicle holds 5 and the next number is 6, it was the last one set, so a second scan
    // does not move it to 6.
    if (target.NewSeqOrder > 0 && next == target.NewSeqOrder + 1)
        return TRenumberSet::Repeated;
    target.NewSeqOrder = next;
    target.NewSaleLineId = saleLineId;
    target.NewSaleLineName = saleLineName;
    return TRenumberSet::Set;
}

void CheckRenumberRows(QList<TRenumberSaleRow> &rows, qint64 saleLineId, const QString &saleLineName)
{
    // Gaps are not filled: with 1, 2 and 5 given in this sale line, the next is 6. Numbers given
    // in other sale lines do not count.
    int next = 1;
    for (const TRenumberSaleRow &row : rows)
        if (row.NewSeqOrder > 0 && row.NewSaleLineId == saleLineId)
            next = std::max(next, row.NewSeqOrder + 1);
    for (TRenumberSaleRow &row : rows) {
        if (row.NewSeqOrder > 0)
            continue;
        row.NewSeqOrder = next++;
        row.NewSaleLineId = saleLineId;
        row.NewSaleLineName = saleLineName;
    }
}

QString RenumberSaleLineRequest(const QList<TRenumberSaleRow> &rows)
{
    QStringList lines;
    for (const TRenumberSaleRow &row : rows)
        lines << QStringLiteral("%1\t%2\t%3").arg(row.InventoryId).arg(row.NewSaleLineId).arg(row.NewSeqOrder);
    return lines.join(QLatin1Char('\n'));
}
