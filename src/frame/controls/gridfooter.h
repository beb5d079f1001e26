#pragma once

#include <QHash>
#include <QPointer>
#include <QTableWidget>

class TDBGrid;

// A row of totals under a grid, each under its own column: the row's cells follow the grid's
// columns as they are resized, moved, hidden or scrolled sideways.
class TGridFooter : public QTableWidget
{
    Q_OBJECT

public:
    TGridFooter(TDBGrid *grid, QWidget *parent);

    // The text under the column of the field (any case); empty clears it.
    void SetText(const QString &fieldName, const QString &text);
    QString Text(const QString &fieldName) const { return m_texts.value(fieldName.toUpper()); }

private:
    void follow();

    QPointer<TDBGrid> m_grid;
    QHash<QString, QString> m_texts;
};
