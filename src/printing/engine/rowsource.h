#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// The rows a layout's dataset prints: a cursor over rows with named fields. The engine reads
// data only through this, so it needs no client connection; the client adapts its datasets.
class ReportRowSource
{
public:
    virtual ~ReportRowSource() = default;
    // A closed source has no rows and no fields; the renderer refuses to read it.
    virtual bool isOpen() const = 0;
    // As a client dataset moves: next() on the last row sets atEnd() and the last row stays
    // current; prior() leaves the end again.
    virtual void first() = 0;
    virtual void next() = 0;
    virtual void prior() = 0;
    virtual bool atEnd() const = 0;
    // The current row counted from 1; 0 when there is none.
    virtual int rowNumber() const = 0;
    // Moves straight to a row seen before (counted from 1); the renderer finds a detail band's
    // rows this way without reading all rows under each master row.
    virtual void seek(int row) = 0;
    // The field of that name (names ignore case), or -1.
    virtual int fieldIndex(const QString &name) const = 0;
    virtual QVariant value(int field) const = 0;
};
using RowSourcePtr = std::shared_ptr<ReportRowSource>;

// Rows held in memory: for callers that have their data at hand, benchmarks and tests.
class TableRowSource : public ReportRowSource
{
public:
    TableRowSource(QStringList columns, QList<QVariantList> rows);

    bool isOpen() const override { return true; }
    void first() override;
    void next() override;
    void prior() override;
    bool atEnd() const override { return m_end; }
    int rowNumber() const override { return m_rows.isEmpty() ? 0 : m_row + 1; }
    void seek(int row) override;
    int fieldIndex(const QString &name) const override;
    QVariant value(int field) const override;

private:
    QStringList m_columns;
    QList<QVariantList> m_rows;
    int m_row = 0;
    bool m_end = false;
};
