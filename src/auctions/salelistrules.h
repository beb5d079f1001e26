#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

// The rules of the two list windows of a sale line that need no window: a list of stock numbers
// moved into a sale line in run order, and a sale line renumbered by entering its vehicles.

// ---- Moving a list into a sale line ------------------------------------------------------------

// One row of the list: one run position.
struct TSaleListRow
{
    QString Entry;     // stock number, scanned vehicle label, or empty (an empty position)
    QString RunNumber; // the row's own run position, with the "Stock # - Run #" input
    std::optional<qint64> NewStock; // the stock number that will really be placed
    bool Validated = false;
    QString Message;
    bool Ready = false;
    bool Done = false;
    QString DoneMessage;

    // Ready for the move and not yet placed.
    bool Pending() const { return Ready && !Done; }
};

// What the database says of one stock number.
struct TSaleListCheck
{
    bool Ready = false;
    std::optional<qint64> NewStock;
    QString Message;
};

// The stock number an entry stands for, as text: a 12-character label "30" + vehicle id gives
// the stock number of the pool's vehicle of that id (empty when none; the id is looked up only
// when it is all digits), a 12-character label "48" + digits gives those digits.
QString SaleListEntryStock(const QString &entry, const std::function<QString(qint64 inventoryId)> &stockOfId);

// Validates every row in order; Done marks stay. A row repeated later loses its place (the last
// occurrence wins); check may throw, which marks that row only.
void ValidateSaleList(QList<TSaleListRow> &rows, const std::function<QString(qint64 inventoryId)> &stockOfId,
                      const std::function<TSaleListCheck(qint64 stock)> &check);

// The (stock number, position) pairs of the rows that are ready and not done: positions count
// from start in list order, an empty position taking its number too; with byRunNumber each row
// gives its own position.
QList<QPair<qint64, int>> SaleListPositions(const QList<TSaleListRow> &rows, int start, bool byRunNumber);

// Marks the rows that took part in a move by the refused stock numbers (",1234,5678,").
void ApplySaleListResult(QList<TSaleListRow> &rows, const QString &refused);

// A user's change of a row's entry or run number: false for a row already done (nothing
// changes); any other row must be validated again.
bool EditSaleListRow(TSaleListRow &row, const QString &entry, const QString &runNumber);

// ---- Renumbering a sale line ------------------------------------------------------------------

struct TRenumberSaleRow
{
    qint64 SaleLineId = 0;
    QString SaleLineName;
    int SeqOrder = 0;
    qint64 NewSaleLineId = 0;
    QString NewSaleLineName;
    int NewSeqOrder = 0; // 0: none yet
    qint64 InventoryId = 0;
    qint64 Stock = 0;
    QString Year;
    QString Make;
    QString Model;
    QString Vin;
    QString LotRow;
    QString LotSlot;
};

enum class TRenumberSet { NotFound, Repeated, Set };

// "Set": the vehicle of the entered stock number (or of its "100" copy) gets the next run number
// in the chosen sale line; the vehicle just set entered again changes nothing. The row set is
// given back through row.
TRenumberSet SetRenumberRow(QList<TRenumberSaleRow> &rows, const QString &stock, int next, qint64 saleLineId,
                            const QString &saleLineName, int *row = nullptr);

// "Check Numbers": every row without a new run number gets the next one after the highest of
// the sale line being renumbered, in list order.
void CheckRenumberRows(QList<TRenumberSaleRow> &rows, qint64 saleLineId, const QString &saleLineName);

// The new places as the server takes them: "inventory<TAB>sale line<TAB>position" per line.
QString RenumberSaleLineRequest(const QList<TRenumberSaleRow> &rows);
