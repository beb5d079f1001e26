#pragma once

#include "frame/ucl/ucl.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <functional>

#include <vector>

class TAstaClientDataSet;

// The one item model over a dataset: every grid shows its dataset through it. Rows appear as
// they stream in; edits go to the dataset's current row.
class TDataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Extra roles: the field name of a column, and the raw value of a cell. The colour rules
    // give Qt::BackgroundRole and Qt::ForegroundRole for a cell drawn normally and the two
    // highlight roles for a cell of a selected row. On the header, SortPositionRole is the
    // column's 1-based place in the sort (0 when unsorted) and SortDescendingRole its direction.
    enum Roles {
        FieldNameRole = Qt::UserRole + 1,
        ValueRole,
        HighlightBackgroundRole,
        HighlightForegroundRole,
        SortPositionRole,
        SortDescendingRole,
    };

    // One column of a sort: the column index and its direction.
    struct SortColumn
    {
        int column = 0;
        bool descending = false;
        bool operator==(const SortColumn &other) const = default;
    };

    explicit TDataSetModel(TAstaClientDataSet *dataSet, QObject *parent = nullptr);

    TAstaClientDataSet *DataSet() const { return m_dataSet; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // A column's title is its field's DisplayLabel; a field nobody titled (the label is still
    // the field name) shows ReadableTitle of its name.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A title a person can read for a field name: words split at "_", each capitalised, "num"
    // as "#", abbreviations (VIN, ID, ACV, A/R...) upper-cased: "car_num_bought" is "Car # Bought".
    static QString ReadableTitle(const QString &fieldName);
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Whether cells can be edited in the grid.
    void SetEditable(bool editable) { m_editable = editable; }

    // Fields shown as a check box, ticked for 1, instead of their value (upper case names).
    void SetCheckBoxFields(const QStringList &fields);
    // A field shown as a check box ticked where checked(row) says so, whatever its value (a
    // row's selection mark); RowChecksChanged repaints it.
    void SetRowChecks(const QString &fieldName, std::function<bool(int row)> checked);
    void RowChecksChanged();
    // The field that shows the row's selection mark; empty when the grid has none.
    QString RowChecksField() const { return m_rowChecks ? m_rowChecksField : QString(); }
    // The column shows the row checks (SetRowChecks' field).
    bool IsRowChecksColumn(int column) const;

    // Row colour rules in priority order; the first rule that matches a cell colours it.
    // Rules of kinds 0 to 3 on a field the dataset lacks never match.
    void SetHighlightRules(const TArrayOfGridHighlights &rules);
    const TArrayOfGridHighlights &HighlightRules() const { return m_rules; }
    // A colour for a whole row from more than one of its values, for rows no rule colours: the
    // background of its cells, and their text colour while the row is selected. An invalid
    // colour leaves the row as it is.
    void SetRowColour(std::function<QColor(int row)> colour);
    // The index of the rule that colours the cell, -1 when none does.
    int MatchingRule(int row, int column) const;
    // Whether one rule matches a cell: value is the cell's value, columnField the field name of
    // the column the cell is in (what kind 4 looks for).
    static bool RuleMatches(const TksGridHighLight &rule, const QVariant &value, const QString &columnField);

    // Moves the rows into the order given (new row i is old row order[i]) as a layout change,
    // so that views keep their columns, widths and selection; the current row follows its data.
    void ReorderRows(const std::vector<int> &order);
    // True while ReorderRows moves the rows: the dataset's reset then is no new content.
    bool Reordering() const { return m_reordering; }
    // The sort the header shows (it does not sort).
    void SetSortColumns(const QList<SortColumn> &columns);
    const QList<SortColumn> &SortColumns() const { return m_sortColumns; }

    // While rows stream in, chunks that follow each other closely are announced to the views
    // together, at most this often: a view lays out and paints once for several chunks instead
    // of once for each. The first rows are announced at once, the rest when the fetch ends.
    static constexpr int kAnnounceMs = 100;

private:
    void resolveRuleColumns();
    // Announces the rows held back so far.
    void announceDeferred();

    QPointer<TAstaClientDataSet> m_dataSet;
    // Rows at the dataset's end not announced yet, and those of the insertion under way when
    // it is held back.
    int m_deferred = 0;
    int m_deferring = 0;
    QElapsedTimer m_sinceAnnounce;
    QTimer m_announceTimer;
    bool m_editable = false;
    bool m_reordering = false;
    TArrayOfGridHighlights m_rules;
    QStringList m_checkBoxFields;
    std::function<QColor(int row)> m_rowColour;
    QString m_rowChecksField;
    std::function<bool(int row)> m_rowChecks;
    // The dataset column of each rule's field, -1 when it has none.
    QList<int> m_ruleColumns;
    QList<SortColumn> m_sortColumns;
};
