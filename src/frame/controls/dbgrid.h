#pragma once

#include "frame/datamodule/datasetmodel.h"
#include "frame/ucl/ucl.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHeaderView>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>
#include <QTimer>

#include <vector>

class TAstaClientDataSet;

// One column of a grid's title sort: the grid's name, a colon and the field name, upper-cased.
struct TmyCustomSortField
{
    QString Name;
    bool Descending = false;

    bool operator==(const TmyCustomSortField &other) const = default;
};

// The order that sorts the dataset's rows by the given columns (new row i is old row
// order[i]): typed comparisons, NULLs before any value, text ignoring case, equal rows in
// their present order. A descending column reverses its whole order, NULLs included.
std::vector<int> DataSetSortOrder(const TAstaClientDataSet &dataSet, const QList<TDataSetModel::SortColumn> &columns);

// Draws a selected row in the colours of the rule that matches it; unselected cells take
// theirs from the model's background and foreground roles.
class TDBGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// The column titles of a data grid: title buttons that tell the grid the click's modifiers,
// and a mark with the column's place in a multi-column sort.
class TDBGridHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit TDBGridHeader(QWidget *parent = nullptr);

    Qt::KeyboardModifiers ClickModifiers() const { return m_clickModifiers; }
    // The width a column needs to show its whole title, with room for the sort mark.
    int TitleWidth(int logicalIndex) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    Qt::KeyboardModifiers m_clickModifiers;
};

// The one data-aware grid of every list and editor: shows a dataset through TDataSetModel,
// follows the dataset's current row both ways, sorts by title clicks (Ctrl adds a column),
// searches incrementally in the sort column, colours rows by TksGridHighLight rules and keeps
// its column layout in the registry.
class TDBGrid : public QTableView
{
    Q_OBJECT

public:
    // Typed text is forgotten after this pause.
    static constexpr int SearchResetMs = 1500;
    // Pixels around a column's text, beyond its width in characters.
    static constexpr int ColumnPadding = 8;

    explicit TDBGrid(QWidget *parent = nullptr);
    ~TDBGrid() override;

    void SetDataSet(TAstaClientDataSet *dataSet);
    TAstaClientDataSet *DataSet() const { return m_dataSet; }
    TDataSetModel *Model() const { return m_model; }

    // Cells can be edited where their field allows: a double click or F2 opens the cell's
    // editor (typing still searches); off by default.
    void SetEditable(bool on);
    // With editing on, a printable key typed on an editable cell opens its editor with that
    // key, as a spreadsheet does (a scanner's code lands in the cell); read-only cells still
    // search. Off by default.
    void SetTypingEdits(bool on);
    bool TypingEdits() const { return m_typingEdits; }

    // Several rows may be selected (Ctrl and Shift clicks); off by default.
    void SetMultiSelect(bool on);
    bool MultiSelect() const;
    // A click on the title of the check column fieldName selects every row, or none when some are.
    void SelectAllOnTitleClick(const QString &fieldName);
    // Multi-selection shown in the rows' check column fieldName (a field of the rows), its title
    // as in SelectAllOnTitleClick.
    void ShowSelectionColumn(const QString &fieldName);
    // Rows (0-based, ascending) of the selection that are shown; the current row alone without
    // multi-selection, and none when a filter hides it.
    QList<int> SelectedRows() const;
    // The same rows in the order they joined the selection (the new rows of a range in list
    // order); rows whose selection the grid did not see come last, in list order.
    QList<int> SelectedRowsInSelectionOrder() const;

    // The field shown in a column (logical index), and the column showing a field (-1: none).
    QString FieldNameAt(int column) const;
    int ColumnOfField(const QString &fieldName) const;

    // ---- Title sort ----
    // What a click on a column title does: the column's entry flips its direction when it is
    // in the sort; else Ctrl appends it; else it becomes the only sort column, ascending (or,
    // where the grid remembers directions, the other way from its last sort until the sort is
    // cleared). The rows are sorted at once and the current row stays current.
    void TitleButtonClick(int column, Qt::KeyboardModifiers modifiers);
    // Off: a title click sorts nothing and only signals TitleButtonClicked, for a grid whose
    // row order is the user's own. On by default.
    void SetTitleSortEnabled(bool on) { m_titleSort = on; }
    // On: a column sorted before comes back the other way from its last direction (a history
    // the user turns back and forth). Off by default: a column enters ascending.
    void SetTitleSortRemembersDirections(bool on) { m_rememberDirections = on; }
    // On: a click sorts by its one column whatever key is held (Ctrl appends none). Off by default.
    void SetTitleSortOneColumn(bool on) { m_oneSortColumn = on; }
    // On: a multi-select grid's selected rows stay selected when a title click sorts them. Off by
    // default: the sort clears the selection, for windows that keep the selection's rows by number.
    void SetTitleSortKeepsSelection(bool on) { m_sortKeepsSelection = on; }
    const QList<TmyCustomSortField> &SortFields() const { return m_sortFields; }
    // Replaces the sort without applying it (ApplyGridSort does).
    void SetSortFields(const QList<TmyCustomSortField> &fields);
    // Empties the sort and forgets the columns' last directions.
    void ClearSort();
    // Sorts the rows by SortFields; nothing when it is empty or the dataset is not browsing.
    // No query runs. Datasets re-opened keep their server order until this runs again.
    void ApplyGridSort();
    // The entry name for a field of this grid: "GRIDNAME:FIELD".
    QString SortFieldName(const QString &fieldName) const;

    // ---- Incremental search ----
    // Adds the text to what was typed and moves to the first row whose text in the search
    // column starts with it, ignoring case; false (and no move) when no row does.
    bool IncrementalSearch(const QString &text);
    QString SearchText() const { return m_searchText; }
    void ResetSearch();
    // The first sort column, else the current column.
    int SearchColumn() const;

    // ---- Rows shown ----
    // Shows the rows the test accepts and hides the others (all rows shown without a test),
    // with the view and its row header quiet meanwhile: row by row, a row header that repaints
    // works out the rows' places each time, which grows with the square of the rows. Returns
    // the number of rows shown.
    int FilterRows(const std::function<bool(int row)> &shown);

    // ---- Row colours ----
    // Rules in priority order. After the first open that gives fields, rules of kinds 0 to 3
    // on fields the dataset lacks are dropped for good, with a debug-log line.
    void SetHighlightRules(const TArrayOfGridHighlights &rules);
    // Fields shown as check boxes (ticked for 1).
    void SetCheckBoxFields(const QStringList &fields);
    TArrayOfGridHighlights HighlightRules() const;
    bool RulesDropped() const { return m_rulesDropped; }

    // ---- Layout ----
    // The layout lives under AppRegistryKey() + "GridSettings\" + form name + grid name; the
    // form name defaults to the window's object name.
    void SetLayoutFormName(const QString &formName) { m_layoutFormName = formName; }
    QString LayoutFormName() const;
    QString LayoutKey() const;
    // While enabled, moving or resizing a column saves the layout (after a short pause, so that
    // a drag writes once) and SaveGridLayout writes; off by default.
    void SetLayoutStorageEnabled(bool on) { m_layoutStorage = on; }
    bool LayoutStorageEnabled() const { return m_layoutStorage; }
    // Column order, widths (characters) and visibility; false when storage is off or the write
    // failed.
    bool SaveGridLayout();
    // Reads the saved layout; fields the layout does not know stay visible after the known
    // ones. False when there is none.
    bool LoadGridLayout();
    // Deletes the saved layout and switches storage off for the rest of the run, so the layout
    // on screen is not written back.
    bool ClearGridLayout();
    // Widths from the fields' DisplayWidth (never narrower than the column's title), visibility
    // from Visible, columns in field order.
    void ApplyDefaultColumns();
    // The default columns with these fields first, in this order; not a change of the user's
    // layout, so nothing is saved.
    void ApplyDefaultColumns(const QStringList &leadingFields);
    // The grid shows these fields (field name, title), in this order, and hides the others; set
    // again each time the dataset opens.
    void ShowColumns(const QList<std::pair<QString, QString>> &columns);
    // Widens the field's column to its longest value as shown (never narrows it): for names the
    // database gives without a declared length, which the default width would cut.
    void WidenToContent(const QString &fieldName);

    // Wide enough for every shown column (up to a limit), so that a window's layout opens with
    // room for its grids.
    QSize sizeHint() const override;

    // Column widths in characters by field name, as LoadGridColumnWidths and
    // SaveGridColumnWidths keep them.
    QList<QPair<QString, int>> ColumnWidthsInChars() const;
    void SetColumnWidthsInChars(const QHash<QString, int> &widths);
    // A width in characters counts digit widths: stock numbers, VINs, claim numbers, dates and
    // amounts are digits and capitals, wider than the font's average character.
    int CharsToPixels(int chars) const;
    int PixelsToChars(int pixels) const;

Q_SIGNALS:
    // After a title click has changed the sort (the field clicked).
    void TitleButtonClicked(const QString &fieldName);
    void ColumnMoved();
    void ColWidthChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // A click on another row posts the row being edited first: a post its window's checks
    // refuse keeps that row in edit and current, and the click goes nowhere.
    void mousePressEvent(QMouseEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    // A click in the check column of a multi-select grid ticks or unticks that row alone; a
    // click elsewhere selects as ever.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index, const QEvent *event = nullptr) const override;

private:
    // The pixels of one character of a width in characters.
    int charWidth() const;
    struct ColumnState
    {
        int logical = 0;
        int size = 0;
        bool hidden = false;
    };

    void detachDataSet();
    void followDataSet();
    // Posts the row being edited before the cursor leaves it; false when the window's checks
    // refused the post (they have said why).
    bool postBeforeMove();
    void captureColumns();
    void restoreColumns();
    void fieldsChanged();
    void dropMissingRuleFields();
    void updateSortIndicators();
    void trackSelection(const QItemSelection &selected, const QItemSelection &deselected);
    void scheduleLayoutSave();
    QStringList fieldNames() const;
    int rowHeight() const;

    QPointer<TAstaClientDataSet> m_dataSet;
    TDataSetModel *m_model = nullptr;
    TDBGridHeader *m_header;
    QList<QMetaObject::Connection> m_connections;

    QList<TmyCustomSortField> m_sortFields;
    // Where the grid remembers directions: the one each sort entry last had (true: descending),
    // kept across sorts until the sort is cleared.
    QHash<QString, bool> m_sortDirections;
    bool m_titleSort = true;
    bool m_rememberDirections = false;
    bool m_oneSortColumn = false;
    bool m_sortKeepsSelection = false;
    bool m_typingEdits = false;
    // Rows in the order they were selected.
    QList<QPersistentModelIndex> m_selectionOrder;

    QString m_searchText;
    // Where the typed text matched last (-1: it did not), and in which column.
    int m_searchFrom = -1;
    int m_searchColumn = -1;
    QTimer m_searchTimer;

    TArrayOfGridHighlights m_pendingRules;
    QStringList m_checkBoxFields;
    bool m_rulesDropped = false;

    QString m_layoutFormName;
    bool m_layoutStorage = false;
    bool m_applyingLayout = false;
    QTimer m_layoutSaveTimer;

    // The columns before the dataset's last reset, by field names, to keep them when the
    // same fields come back (a refresh).
    QStringList m_capturedFields;
    QList<ColumnState> m_capturedColumns;
    QStringList m_shownFields;
    // The fields ShowColumns last laid out.
    QStringList m_titledFields;

    bool m_following = false;
};
