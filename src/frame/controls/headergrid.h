#pragma once

#include <QStringList>
#include <QTableWidget>

class QAbstractButton;
class THGridDelegate;
class THGridHeader;

// A string grid whose first row and first column carry fixed header texts: header cells break
// onto several lines at ";", every column aligns its header and its data by one letter, and
// the owner may colour any cell and replace a data cell's text while it is drawn.
//
// Cells are addressed as in a string grid, Cells(column, row), with the fixed row and column
// (at most one of each) shown as the table's own non-scrolling headers.
class THGrid : public QTableWidget
{
    Q_OBJECT
    Q_PROPERTY(QStringList HCol READ HCol WRITE SetHCol)
    Q_PROPERTY(QStringList HRow READ HRow WRITE SetHRow)
    Q_PROPERTY(QString ColJust READ ColJust WRITE SetColJust)
    Q_PROPERTY(QString ColHeadJust READ ColHeadJust WRITE SetColHeadJust)
    Q_PROPERTY(int ColCount READ ColCount WRITE SetColCount)
    Q_PROPERTY(int RowCount READ RowCount WRITE SetRowCount)
    Q_PROPERTY(int FixedCols READ FixedCols WRITE SetFixedCols)
    Q_PROPERTY(int FixedRows READ FixedRows WRITE SetFixedRows)

public:
    enum TGridDrawStateFlag { gdSelected = 0x1, gdFocused = 0x2, gdFixed = 0x4 };
    Q_DECLARE_FLAGS(TGridDrawState, TGridDrawStateFlag)
    Q_FLAG(TGridDrawState)

    // Header cells show at most this many lines.
    static constexpr int MaxHeaderLines = 5;

    explicit THGrid(QWidget *parent = nullptr);

    // Header texts of row 0 (item i in column i) and of column 0 (item i in row i + 1).
    QStringList HCol() const { return m_hCol; }
    void SetHCol(const QStringList &texts);
    QStringList HRow() const { return m_hRow; }
    void SetHRow(const QStringList &texts);
    // One letter per column, first for column 0: L left, C centred, R right, X the grid's
    // default drawing. Stored upper-cased.
    QString ColJust() const { return m_colJust; }
    void SetColJust(const QString &value);
    // The same letters for the header cells.
    QString ColHeadJust() const { return m_colHeadJust; }
    void SetColHeadJust(const QString &value);

    // Counts include the fixed row and column.
    int ColCount() const;
    void SetColCount(int count);
    int RowCount() const;
    void SetRowCount(int count);
    // 0 or 1.
    int FixedCols() const { return m_fixedCols; }
    void SetFixedCols(int count);
    int FixedRows() const { return m_fixedRows; }
    void SetFixedRows(int count);

    QString Cells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const QString &text);
    int ColWidths(int ACol) const;
    void SetColWidths(int ACol, int width);
    int RowHeights(int ARow) const;
    void SetRowHeights(int ARow, int height);
    // The current cell, in grid coordinates.
    int Col() const;
    void SetCol(int ACol);
    int Row() const;
    void SetRow(int ARow);

    // The lines a header text shows: its ";"-separated words, empty ones skipped, at most five.
    static QStringList HeaderLines(const QString &text);
    // The x of a line of width textWidth placed in rect by a justification letter.
    static int TextLeft(const QRect &rect, int textWidth, QChar just);

Q_SIGNALS:
    // Before any cell is drawn: set the brush, font and text colour it is drawn with.
    void OnGetCellColor(int ARow, int ACol, THGrid::TGridDrawState AState, QBrush &ABrush, QFont &AFont,
                        QColor &AFontColor);
    // Before a data cell's text is drawn: replace the text shown (the stored text stays).
    void OnGetCellData(int ARow, int ACol, THGrid::TGridDrawState AState, QString &sData);

protected:
    // Draws one cell into ARect (in painter coordinates).
    virtual void DrawCell(QPainter &painter, int ACol, int ARow, const QRect &ARect, TGridDrawState AState);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class THGridDelegate;
    friend class THGridHeader;

    struct Canvas
    {
        QBrush brush;
        QFont font;
        QColor fontColor;
    };

    static QChar justAt(const QString &letters, int ACol);
    bool isHeaderCell(int ACol, int ARow) const;
    void fillFixedCell(QPainter &painter, const QRect &rect, const Canvas &canvas) const;
    void drawLine(QPainter &painter, const QRect &rect, int top, const QString &text, QChar just,
                  const Canvas &canvas) const;
    void writeHeaders();
    void refresh();
    QVector<QStringList> snapshot() const;
    void restore(const QVector<QStringList> &cells);
    void updateHeaderVisibility();

    QStringList m_hCol;
    QStringList m_hRow;
    QString m_colJust;
    QString m_colHeadJust;
    int m_fixedCols = 1;
    int m_fixedRows = 1;
    QString m_corner;
    THGridDelegate *m_delegate;
    THGridHeader *m_columnHeader;
    THGridHeader *m_rowHeader;
    QAbstractButton *m_cornerButton = nullptr;
    // The item option of the data cell being drawn, for cells the grid draws itself ("X").
    const QStyleOptionViewItem *m_itemOption = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(THGrid::TGridDrawState)
