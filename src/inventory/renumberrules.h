#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The rules of a yard walk that need no window: what a scanned or typed entry stands for, and
// which entries are written.

// The lookups validation needs: the stock number of the pool's vehicle with that inventory id
// (empty when none), whether the pool has a vehicle of that stock number, and whether that
// vehicle's DPV was paid (a paid DPV vehicle lives on under the prefixed number).
struct TRenumberLookups
{
    std::function<QString(qint64 inventoryId)> StockOfId;
    std::function<bool(qint64 stock)> StockExists;
    std::function<bool(qint64 stock)> DpvPaid;
};

// One entry of the walk and its validation.
struct TRenumberEntry
{
    QString Entry; // as scanned or typed
    QString Row;
    QString Slot;
    std::optional<qint64> NewStock; // the resolved stock number
    bool Validated = false;
    QString Message;
    bool Ready = false;
    bool Done = false;
};

// The stock number an entry names before any lookup of the stock itself: a 12-character "30"
// label is the stock number of the vehicle of that inventory id, a "48" label carries the stock
// number; 0 when it is not a positive number.
qint64 RenumberEntryStock(const QString &entry, const std::function<QString(qint64)> &stockOfId);

// The number a stock number lives on under when it is missing or its DPV was paid: "100" in
// front of it (1234 becomes 1001234).
qint64 PrefixedStock(qint64 stock);

// Validates every entry in order: a bad number, a vehicle entered again later (the earlier
// entry is dropped: the last position wins), a stock number that exists only prefixed, one
// that does not exist.
void ValidateRenumberEntries(QList<TRenumberEntry> &entries, const TRenumberLookups &lookups);

// The walk as the server takes it: one line per entry ready and not done, stock number, row
// and slot separated by tabs.
QString RenumberRequest(const QList<TRenumberEntry> &entries);
