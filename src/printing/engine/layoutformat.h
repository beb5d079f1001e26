#pragma once

#include "printing/engine/layout.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// Reads a layout file (JSON, see docs/layouts.md). Any fault drops the whole layout and leaves
// a message with the line and column where the fault sits.
class LayoutReader
{
public:
    std::optional<Layout> read(const QString &fileName);
    std::optional<Layout> readData(const QByteArray &data);

    QString errorString() const { return m_error; }
    int errorLine() const { return m_line; }
    int errorColumn() const { return m_column; }

private:
    std::optional<Layout> fail(const QByteArray &data, qsizetype offset, const QString &what);

    QString m_error;
    int m_line = 0;
    int m_column = 0;
};

// Writes a layout as JSON with a fixed key order, through QSaveFile so that a failed write
// leaves the old file as it was.
class LayoutWriter
{
public:
    bool write(const Layout &layout, const QString &fileName);
    QByteArray toJson(const Layout &layout) const;
    QString errorString() const { return m_error; }

private:
    QString m_error;
};

// The model as the JSON object the writer writes.
namespace LayoutJson {
QJsonObject toJson(const Layout &layout);
}
