/*
 * Shows a dataset as a table and keeps the grid's current row and the dataset's record in step in
 * both directions: followDataSet() moves the grid after the dataset, currentChanged() moves the
 * dataset after the user, and m_following keeps one from setting off the other. Title clicks pass
 * from the header through TitleButtonClick() to a sort order that the model applies to its rows;
 * typed keys search the sort column. Column order, width and visibility are captured before a
 * reset, restored after it, and saved in the registry. Code that changes columns itself holds
 * m_applyingLayout, so that only the user's changes are signalled and saved.
 */
#include "frame/controls/dbgrid.h"
#include "frame/controls/titlesort.h"

#include "frame/controls/gridlookup.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/ucl/registry.h"
#include "common/decimal.h"
#include "common/zexception.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSet>

#include <algorithm>
#include <limits>

namespace {

// The registry value name and the entry delimiter are shared by SaveGridLayout() and
// LoadGridLayout(). With either changed, layouts already stored on users' machines are no longer
// read correctly.
const QString kLayoutValue = QStringLiteral("Columns");
const QString kLayoutDelimiter = QStringLiteral(";;");

} // namespace

// Translates the model's sort columns into the dataset's own sort keys, first column first, and
// lets the dataset work out the row order. Nothing moves here: ApplyGridSort() hands the result to
// the model's ReorderRows().
std::vector<int> DataSetSortOrder(const TAstaClientDataSet &dataSet, const QList<TDataSetModel::SortColumn> &columns)
{
    std::vector<SortKey> keys;
    keys.reserve(size_t(columns.size()));
    for (const TDataSetModel::SortColumn &column : columns)
        keys.push_back(SortKey{column.column, column.descending});
    return dataSet.SortKeys().Order(dataSet, keys);
}

// ---- TDBGridDelegate ----------------------------------------------------------------------

void TDBGridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base call fills the option from the index first; the palette changes below would have
    // nothing to build on without it. Unselected cells leave at once, since the two palette
    // entries set here are those used for selected cells.
    QStyledItemDelegate::initStyleOption(option, index);
    if (!(option->state & QStyle::State_Selected))
        return;
    const QVariant background = index.data(TDataSetModel::HighlightBackgroundRole);
    const QVariant foreground = index.data(TDataSetModel::HighlightForegroundRole);
    // Each colour is replaced on its own: a row whose model gives a background but no foreground
    // keeps the style's usual text colour for selected cells.
    if (background.isValid())
        option->palette.setBrush(QPalette::Highlight, background.value<QColor>());
    if (foreground.isValid())
        option->palette.setBrush(QPalette::HighlightedText, foreground.value<QColor>());
}

// ---- TDBGridHeader ------------------------------------------------------------------------

TDBGridHeader::TDBGridHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    // Without clickable sections the header sends no sectionClicked, the signal from which TDBGrid
    // starts a title sort; without movable ones the user could not reorder columns.
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    setAccessibleName(tr("Column titles"));
    setAccessibleDescription(tr("Click a title to sort by it, click again to reverse; Ctrl+click adds a column to the sort"));
}

void TDBGridHeader::mousePressEvent(QMouseEvent *event)
{
    // The modifiers are stored before the base call, because the base class sends its section
    // signals from inside its mouse handlers and those signals carry no modifiers. TDBGrid's slot
    // reads them back through ClickModifiers().
    m_clickModifiers = event->modifiers();
    QHeaderView::mousePressEvent(event);
}

void TDBGridHeader::mouseReleaseEvent(QMouseEvent *event)
{
    m_clickModifiers = event->modifiers();
    QHeaderView::mouseReleaseEvent(event);
}

int TDBGridHeader::TitleWidth(int logicalIndex) const
{
    // The sort mark is drawn at the right edge, over the title's end when there is no room.
    constexpr int kSortMarkRoom = 14;
    // The 14 pixels match what paintSection() draws at its largest: an arrow 8 wide whose centre
    // lies 10 left of the right edge reaches 4 further left, so 14 in all. Change the two
    // together.
    return sectionSizeFromContents(logicalIndex).width() + kSortMarkRoom;
}

void TDBGridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QHeaderView::paintSection(painter, rect, logicalIndex);
    if (!model())
        return;
    // The position counts from 1. A column outside the sort gives 0, as does a model that returns
    // no value for the role, and gets no mark.
    const int position = model()->headerData(logicalIndex, Qt::Horizontal, TDataSetModel::SortPositionRole).toInt();
    if (position <= 0)
        return;
    const bool descending = model()->headerData(logicalIndex, Qt::Horizontal, TDataSetModel::SortDescendingRole).toBool();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The arrow shrinks with low headers: a section 24 pixels high gives size 8, one 15 high gives
    // 5. At size 8 the flat side lies 2 pixels from the centre line and the tip 4 on the other
    // side, pointing down for descending and up for ascending.
    const int size = qMin(8, rect.height() / 3);
    const QPointF centre(rect.right() - size - 2, rect.center().y());
    QPainterPath arrow;
    if (descending) {
        arrow.moveTo(centre.x() - size / 2.0, centre.y() - size / 4.0);
        arrow.lineTo(centre.x() + size / 2.0, centre.y() - size / 4.0);
        arrow.lineTo(centre.x(), centre.y() + size / 2.0);
    } else {
        arrow.moveTo(centre.x() - size / 2.0, centre.y() + size / 4.0);
        arrow.lineTo(centre.x() + size / 2.0, centre.y() + size / 4.0);
        arrow.lineTo(centre.x(), centre.y() - size / 2.0);
    }
    arrow.closeSubpath();
    painter->fillPath(arrow, palette().color(QPalette::ButtonText));
    // The place in a multi-column sort, left of the arrow.
    int columns = 0;
    // Counts the sorted columns over the whole header, as the number is drawn only when there is
    // more than one; a single sort column shows the arrow alone.
    for (int c = 0; c < count(); ++c)
        columns += model()->headerData(c, Qt::Horizontal, TDataSetModel::SortPositionRole).toInt() > 0 ? 1 : 0;
    if (columns > 1) {
        QFont small = font();
        small.setPointSizeF(small.pointSizeF() * 0.75);
        painter->setFont(small);
        painter->setPen(palette().color(QPalette::ButtonText));
        // At size 8 the number's box runs from 22 to 10 pixels left of the arrow's centre, and the
        // arrow itself begins 4 left of it, so the two do not touch.
        const QRect numberRect(int(centre.x()) - size - 14, rect.top(), 12, rect.height());
        painter->drawText(numberRect, Qt::AlignRight | Qt::AlignVCenter, QString::number(position));
    }
    painter->restore();
}

// ---- TDBGrid ------------------------------------------------------------------------------

TDBGrid::TDBGrid(QWidget *parent)
    : QTableView(parent)
    , m_header(new TDBGridHeader(this))
{
    setHorizontalHeader(m_header);
    setItemDelegate(new TDBGridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(true);
    // The view's own sorting would act on title clicks by itself. Here they go to
    // TitleButtonClick(), which knows about multi-column sorts and the selection column.
    setSortingEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(rowHeight());
    setAccessibleDescription(tr("Type to search the sort column; Esc clears the search"));

    // IncrementalSearch() restarts this timer with each call, so the typed text is forgotten only
    // after a pause of SearchResetMs, not that long after the first key.
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setInterval(SearchResetMs);
    connect(&m_searchTimer, &QTimer::timeout, this, &TDBGrid::ResetSearch);

    m_layoutSaveTimer.setSingleShot(true);
    // Dragging a column edge sends many resize signals. Each restarts the timer, so the registry
    // is written once, 300 ms after the last of them.
    m_layoutSaveTimer.setInterval(300);
    connect(&m_layoutSaveTimer, &QTimer::timeout, this, &TDBGrid::SaveGridLayout);

    connect(m_header, &QHeaderView::sectionClicked, this,
            [this](int logical) { TitleButtonClick(logical, m_header->ClickModifiers()); });
    connect(m_header, &QHeaderView::sectionMoved, this, [this] {
        // Moves and resizes made by code send the same header signals as the user's. Without this
        // test, applying or restoring a layout would be announced and saved as if the user had
        // made it.
        if (m_applyingLayout)
            return;
        Q_EMIT ColumnMoved();
        scheduleLayoutSave();
    });
    connect(m_header, &QHeaderView::sectionResized, this, [this] {
        if (m_applyingLayout)
            return;
        Q_EMIT ColWidthChanged();
        scheduleLayoutSave();
    });
}

TDBGrid::~TDBGrid()
{
    // A drag that ended just before the window closed is still written.
    if (m_layoutSaveTimer.isActive())
        SaveGridLayout();
}

int TDBGrid::rowHeight() const
{
    return fontMetrics().height() + 6;
}

void TDBGrid::detachDataSet()
{
    // The connections go first, then m_model and m_dataSet are cleared before setModel(nullptr),
    // so that currentChanged() and other handlers run by the model change find no dataset and
    // return.
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    QItemSelectionModel *oldSelection = selectionModel();
    TDataSetModel *oldModel = m_model;
    m_model = nullptr;
    m_dataSet = nullptr;
    setModel(nullptr);
    // The view owns neither its previous selection model nor its previous model after setModel(),
    // so both are deleted here, and only once the view has let go of them.
    delete oldSelection;
    delete oldModel;
    // What describes the old dataset's columns is forgotten, so the next one starts from its
    // default columns. The sort list, highlight rules and check box fields stay and are applied to
    // the next dataset.
    m_selectionOrder.clear();
    m_shownFields.clear();
    m_capturedFields.clear();
    m_capturedColumns.clear();
    m_rulesDropped = false;
}

void TDBGrid::SetDataSet(TAstaClientDataSet *dataSet)
{
    // Setting the same dataset again does nothing, which keeps the columns and selection. The
    // second test lets a null dataset through while a model still exists, so that the leftover
    // model is removed.
    if (dataSet == m_dataSet && (dataSet == nullptr) == (m_model == nullptr))
        return;
    detachDataSet();
    if (!dataSet)
        return;
    m_dataSet = dataSet;
    m_model = new TDataSetModel(dataSet, this);
    // The view makes a new selection model with every model; the one of the empty view goes.
    QItemSelectionModel *emptySelection = selectionModel();
    setModel(m_model);
    delete emptySelection;
    if (accessibleName().isEmpty())
        setAccessibleName(objectName().isEmpty() ? dataSet->objectName() : objectName());
    // Connected after the model's own handlers, so the model has already reset when these run.
    // A title sort moves the rows as a layout change of the model; the view must not set its
    // current row in the middle of it (the selection's persistent rows would go astray), and
    // the sort follows the current row itself once the rows are in place.
    m_connections << connect(dataSet, &TAstaClientDataSet::aboutToReset, this, &TDBGrid::captureColumns);
    m_connections << connect(dataSet, &TAstaClientDataSet::reset, this, [this] {
        if (m_model && m_model->Reordering())
            return;
        fieldsChanged();
        followDataSet();
    });
    m_connections << connect(dataSet, &TAstaClientDataSet::afterScroll, this, &TDBGrid::followDataSet);
    m_connections << connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &TDBGrid::trackSelection);
    // The dataset is already half gone when it says so: let go of it without asking it anything.
    m_connections << connect(dataSet, &QObject::destroyed, this, &TDBGrid::detachDataSet);
    // Rules and check box fields may have been given before there was a model; they are handed
    // over now.
    m_model->SetHighlightRules(m_pendingRules);
    if (!m_checkBoxFields.isEmpty())
        m_model->SetCheckBoxFields(m_checkBoxFields);
    // A dataset that is open already sends no reset for this, so both steps are run by hand. The
    // columns come first, since followDataSet() picks a column and scrolls to it.
    fieldsChanged();
    followDataSet();
}

void TDBGrid::SetCheckBoxFields(const QStringList &fields)
{
    m_checkBoxFields = fields;
    if (m_model)
        m_model->SetCheckBoxFields(fields);
}

void TDBGrid::SetEditable(bool on)
{
    // The model learns the setting only if it exists, so call this after SetDataSet(). Both halves
    // are needed: the model's part lets cells be edited, the triggers say which user action opens
    // the editor.
    if (m_model)
        m_model->SetEditable(on);
    EditTriggers triggers = on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed : QAbstractItemView::NoEditTriggers;
    // The typed key is handed to the editor only under this trigger.
    if (on && m_typingEdits)
        triggers |= QAbstractItemView::AnyKeyPressed;
    setEditTriggers(triggers);
}

void TDBGrid::SetTypingEdits(bool on)
{
    m_typingEdits = on;
    // The triggers are rebuilt only while editing is on; a read-only grid just remembers the
    // choice, and SetEditable(true) picks it up later.
    if (editTriggers() != QAbstractItemView::NoEditTriggers)
        SetEditable(true);
}

void TDBGrid::SetMultiSelect(bool on)
{
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TDBGrid::SelectAllOnTitleClick(const QString &fieldName)
{
    connect(this, &TDBGrid::TitleButtonClicked, this, [this, fieldName](const QString &field) {
        if (field.compare(fieldName, Qt::CaseInsensitive) != 0)
            return;
        // A selection of even one row is cleared by the click; only an empty one turns into all
        // rows. So from a partial selection it takes two clicks to select everything.
        if (selectionModel()->hasSelection())
            clearSelection();
        else
            selectAll();
    });
}

// Makes a column of check boxes whose ticks are the selection itself: the model asks the selection
// model whether a row is ticked, and is told to show the column again whenever the selection
// changes. The model must exist, so call SetDataSet() with a dataset first.
void TDBGrid::ShowSelectionColumn(const QString &fieldName)
{
    SetMultiSelect(true);
    m_model->SetRowChecks(fieldName, [this](int row) { return selectionModel() && selectionModel()->isRowSelected(row, {}); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { m_model->RowChecksChanged(); });
    SelectAllOnTitleClick(fieldName);
}

bool TDBGrid::MultiSelect() const
{
    return selectionMode() == QAbstractItemView::ExtendedSelection;
}

// Gives model rows counted from 0, in ascending order whatever the order of clicking. With nothing
// selected, the visible current row stands in, so an action works on the row the cursor is on.
QList<int> TDBGrid::SelectedRows() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    const QModelIndexList selected = selectionModel()->selectedRows();
    // "Select All" and Shift-click ranges also select the rows a filter hides; the actions on
    // the selection are for the rows the user sees.
    for (const QModelIndex &index : selected) {
        if (!isRowHidden(index.row()))
            rows << index.row();
    }
    std::sort(rows.begin(), rows.end());
    // A current row that a filter hides is no row of the list: nothing is selected then.
    if (rows.isEmpty() && currentIndex().isValid() && !isRowHidden(currentIndex().row()))
        rows << currentIndex().row();
    return rows;
}

QList<int> TDBGrid::SelectedRowsInSelectionOrder() const
{
    QList<int> rows = SelectedRows();
    // Ranks rows by when they were first selected. Clicking rows 7, 2, 5 gives SelectedRows() 2,
    // 5, 7 and ranks 7→0, 2→1, 5→2, so the result is 7, 2, 5. A row listed twice keeps its first
    // rank.
    QHash<int, int> rank;
    for (const QPersistentModelIndex &index : m_selectionOrder)
        if (index.isValid() && !rank.contains(index.row()))
            rank.insert(index.row(), int(rank.size()));
    // A row without a rank, such as a current row that stands in for an empty selection, sorts to
    // the end; the stable sort keeps several of these in ascending order.
    std::stable_sort(rows.begin(), rows.end(), [&rank](int a, int b) {
        return rank.value(a, std::numeric_limits<int>::max()) < rank.value(b, std::numeric_limits<int>::max());
    });
    return rows;
}

void TDBGrid::trackSelection(const QItemSelection &selected, const QItemSelection &deselected)
{
    // The signal brings only the differences, so the order is built up from one call to the next.
    // An emptied selection needs no comparing: the whole list goes.
    if (!selectionModel()->hasSelection()) {
        m_selectionOrder.clear();
        return;
    }
    if (!deselected.isEmpty()) {
        QSet<int> gone;
        // A deselected range may cover only part of a row, so a row is dropped only when the
        // selection model no longer counts it as selected.
        for (const QItemSelectionRange &range : deselected)
            for (int row = range.top(); row <= range.bottom(); ++row)
                if (!selectionModel()->isRowSelected(row, {}))
                    gone.insert(row);
        m_selectionOrder.removeIf([&gone](const QPersistentModelIndex &index) { return !index.isValid() || gone.contains(index.row()); });
    }
    // A range is added from top to bottom, whichever way it was dragged. Persistent indexes are
    // stored rather than row numbers, so that entries can follow their rows when a sort moves
    // them.
    for (const QItemSelectionRange &range : selected)
        for (int row = range.top(); row <= range.bottom(); ++row)
            m_selectionOrder << QPersistentModelIndex(m_model->index(row, 0));
}

QStringList TDBGrid::fieldNames() const
{
    return m_dataSet ? m_dataSet->FieldNames() : QStringList();
}

QString TDBGrid::FieldNameAt(int column) const
{
    // Columns here are logical ones, equal to the field's index in the dataset, and stay the same
    // when the user drags a column elsewhere. Out of range or without a dataset the name is empty.
    if (!m_dataSet || column < 0 || column >= m_dataSet->FieldCount())
        return QString();
    return m_dataSet->Field(column)->FieldName();
}

int TDBGrid::ColumnOfField(const QString &fieldName) const
{
    const TField *field = m_dataSet ? m_dataSet->FindField(fieldName) : nullptr;
    // The reverse of FieldNameAt(): -1 when there is no dataset or it has no such field, which
    // callers test before using the column.
    return field ? field->Index() : -1;
}

// ---- Following the dataset ----------------------------------------------------------------

void TDBGrid::followDataSet()
{
    // RecNo counts from 1 and model rows from 0, so record 5 is row 4; a RecNo below 1 means there
    // is no record to follow.
    if (!m_model || !m_dataSet || !m_dataSet->Active() || m_dataSet->RecNo() < 1 || m_model->columnCount() == 0)
        return;
    const int row = m_dataSet->RecNo() - 1;
    if (row >= m_model->rowCount())
        return;
    if (isRowHidden(row)) {
        // The dataset stands on a row the user cannot see: the grid shows no current row rather
        // than leaving the mark on the row it stood on before.
        m_following = true;
        if (!MultiSelect())
            selectionModel()->clearSelection();
        selectionModel()->clearCurrentIndex();
        m_following = false;
        return;
    }
    const QModelIndex current = currentIndex();
    // Keeps the cursor in the column the user was in. With no current cell it takes the leftmost
    // column on screen, which after dragging need not be column 0.
    int column = current.isValid() ? current.column() : m_header->logicalIndex(0);
    if (column < 0)
        column = 0;
    const QModelIndex target = m_model->index(row, column);
    // Nothing is set when the row is current and selected already; it is still scrolled into view
    // below.
    if (current.row() != row || !selectionModel()->isRowSelected(row, {})) {
        m_following = true;
        // With multi-select the cursor moves without touching the selected rows, so following the
        // dataset does not undo the user's choice. With single selection the row becomes the
        // selection.
        const auto how = MultiSelect() ? QItemSelectionModel::NoUpdate
                                       : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
        selectionModel()->setCurrentIndex(target, how);
        m_following = false;
    }
    scrollTo(target);
}

void TDBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // The way from grid to dataset. While followDataSet() moves the cursor the dataset is already
    // where it should be, so nothing is sent back.
    if (m_following || !current.isValid() || !m_dataSet || !m_dataSet->Active())
        return;
    if (current.row() + 1 == m_dataSet->RecNo())
        return;
    // A post that fails leaves the dataset on its row: the cursor goes back to it.
    try {
        m_dataSet->SetRecNo(current.row() + 1);
    } catch (const EAbort &) {
        // An EAbort ends here quietly, with the cursor back on the dataset's row. Other exceptions
        // put the cursor back too, then go on to be reported.
        followDataSet();
    } catch (...) {
        followDataSet();
        throw;
    }
}

// Returns false only when the post was aborted with EAbort; other exceptions pass through to the
// caller, which then does not reach the base press handling either.
bool TDBGrid::postBeforeMove()
{
    try {
        m_dataSet->Post();
    } catch (const EAbort &) {
        return false;
    }
    return true;
}

void TDBGrid::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex target = indexAt(event->position().toPoint());
    // A press on another row posts the edited one before the view acts on it. Done later, in
    // currentChanged(), a refused post would find the selection already changed; here the press is
    // swallowed and selection and cursor stay. A press within the edited row posts nothing.
    if (target.isValid() && m_dataSet && m_dataSet->Active() && m_dataSet->isEditing() && target.row() + 1 != m_dataSet->RecNo()
        && !postBeforeMove()) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

QItemSelectionModel::SelectionFlags TDBGrid::selectionCommand(const QModelIndex &index, const QEvent *event) const
{
    if (MultiSelect() && event && index.isValid() && m_model && m_model->IsRowChecksColumn(index.column())) {
        // The check box is a tick of its own: a press toggles its row and leaves the others
        // ticked (an ordinary click would select this row alone and untick the rest); the
        // release and a drag over other boxes change nothing more.
        if (event->type() == QEvent::MouseButtonPress)
            return QItemSelectionModel::Toggle | QItemSelectionModel::Rows;
        if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseMove)
            return QItemSelectionModel::NoUpdate;
    }
    return QTableView::selectionCommand(index, event);
}

// ---- Columns ------------------------------------------------------------------------------

int TDBGrid::charWidth() const
{
    const QFontMetrics metrics = fontMetrics();
    // Takes the wider of the average character and the digit 0, so that a column of numbers fits
    // its width in characters. At least 1, because PixelsToChars() divides by it.
    return qMax(1, qMax(metrics.averageCharWidth(), metrics.horizontalAdvance(QLatin1Char('0'))));
}

int TDBGrid::CharsToPixels(int chars) const
{
    return chars * charWidth() + ColumnPadding;
}

int TDBGrid::PixelsToChars(int pixels) const
{
    // Undoes CharsToPixels() and rounds to whole characters: at 7 pixels a character, 75 pixels
    // beyond the padding is 10.7 and becomes 11. A saved width can therefore come back a few
    // pixels different. The result is at least 1.
    return qMax(1, qRound(double(pixels - ColumnPadding) / charWidth()));
}

void TDBGrid::ApplyDefaultColumns()
{
    if (!m_dataSet)
        return;
    const QScopedValueRollback guard(m_applyingLayout, true);
    for (int c = 0; c < m_dataSet->FieldCount(); ++c) {
        // Going up from place 0, each move fills place c from the right, so the places already set
        // stay as they are.
        const int visual = m_header->visualIndex(c);
        if (visual != c)
            m_header->moveSection(visual, c);
        const TField *field = m_dataSet->Field(c);
        // A column is at least as wide as its title with room for the sort mark, even when its
        // field asks for less.
        setColumnWidth(c, qMax(CharsToPixels(field->DisplayWidth), m_header->TitleWidth(c)));
        setColumnHidden(c, !field->Visible);
    }
    updateGeometry();
}

void TDBGrid::ApplyDefaultColumns(const QStringList &leadingFields)
{
    ApplyDefaultColumns();
    const QScopedValueRollback guard(m_applyingLayout, true);
    int place = 0;
    // Moves the named fields to the front in the order given. An unknown name takes no place: with
    // columns ID, NAME, CITY and leading fields CITY, MISSING, ID the result is CITY, ID, NAME.
    for (const QString &field : leadingFields) {
        const int logical = ColumnOfField(field);
        if (logical >= 0)
            m_header->moveSection(m_header->visualIndex(logical), place++);
    }
}

void TDBGrid::ShowColumns(const QList<std::pair<QString, QString>> &columns)
{
    if (!m_dataSet)
        return;
    const auto apply = [this, columns] {
        if (!m_dataSet)
            return;
        // Every field is hidden first, so just the listed columns show. This runs on each open and
        // reset, because titles and visibility belong to the field objects and are needed again
        // when a read makes new ones.
        for (int i = 0; i < m_dataSet->FieldCount(); ++i)
            m_dataSet->Field(i)->Visible = false;
        QStringList order;
        for (const auto &[name, title] : columns) {
            if (TField *field = m_dataSet->FindField(name)) {
                field->DisplayLabel = title;
                field->Visible = true;
                order << field->FieldName();
            }
        }
        // A re-read of the same fields keeps the columns as the user left them.
        const QStringList names = fieldNames();
        // Only a changed set of fields lays the columns out anew. Otherwise the header is just
        // repainted, to show titles set again on the fields.
        if (names != m_titledFields) {
            m_titledFields = names;
            ApplyDefaultColumns(order);
        } else {
            m_header->viewport()->update();
        }
    };
    connect(m_dataSet, &TAstaClientDataSet::afterOpen, this, apply);
    // The fields of a read are made when its columns arrive: titled then, for the rows shown
    // while the rest stream in.
    connect(m_dataSet, &TAstaClientDataSet::reset, this, [this, apply] {
        if (m_dataSet && m_dataSet->FieldCount() > 0)
            apply();
    });
    if (m_dataSet->Active())
        apply();
}

QSize TDBGrid::sizeHint() const
{
    constexpr int kMaxHintWidth = 1100;
    QSize hint = QTableView::sizeHint();
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    if (verticalHeader()->isVisible())
        width += verticalHeader()->width();
    for (int c = 0; c < m_header->count(); ++c)
        if (!m_header->isSectionHidden(c))
            width += m_header->sectionSize(c);
    // Wide enough to show the visible columns without scrolling sideways, but capped: columns of
    // 1200 pixels in all still give a hint of 1100.
    hint.setWidth(qMin(kMaxHintWidth, qMax(hint.width(), width)));
    return hint;
}

void TDBGrid::captureColumns()
{
    // Rows are about to move: a search in progress starts again from the top.
    m_searchColumn = -1;
    // With no columns there is nothing to capture, and the earlier capture is kept. A dataset that
    // is emptied and then filled with the same fields thus still gets its columns back.
    if (!m_model || m_model->columnCount() == 0)
        return;
    m_capturedFields = fieldNames();
    m_capturedColumns.clear();
    for (int v = 0; v < m_header->count(); ++v) {
        const int logical = m_header->logicalIndex(v);
        m_capturedColumns << ColumnState{logical, m_header->sectionSize(logical), m_header->isSectionHidden(logical)};
    }
}

void TDBGrid::restoreColumns()
{
    const QScopedValueRollback guard(m_applyingLayout, true);
    for (int v = 0; v < m_capturedColumns.size(); ++v) {
        const ColumnState &state = m_capturedColumns.at(v);
        if (state.logical >= m_header->count())
            continue;
        const int visual = m_header->visualIndex(state.logical);
        if (visual != v)
            m_header->moveSection(visual, v);
        // The header reports size 0 for a hidden section, so no width is put back for one; giving
        // it the captured 0 would leave it with no width once shown.
        if (state.hidden)
            setColumnHidden(state.logical, true);
        else {
            setColumnHidden(state.logical, false);
            setColumnWidth(state.logical, state.size);
        }
    }
}

void TDBGrid::fieldsChanged()
{
    if (!m_model || m_model->columnCount() == 0)
        return;
    const QStringList names = fieldNames();
    // The captured widths and places are matched by column number, so they are used only when the
    // field list is the same, in the same order, as when they were taken.
    if (!m_shownFields.isEmpty() && names == m_shownFields && names == m_capturedFields) {
        // The same fields again (a refresh): the columns stay as the user left them.
        restoreColumns();
    } else if (names != m_shownFields) {
        m_shownFields = names;
        ApplyDefaultColumns();
    }
    // Rules can be checked against fields only once the fields are there, and the sort marks are
    // looked up again since a field may now have another column number.
    dropMissingRuleFields();
    updateSortIndicators();
}

QList<QPair<QString, int>> TDBGrid::ColumnWidthsInChars() const
{
    QList<QPair<QString, int>> widths;
    if (!m_dataSet)
        return widths;
    // The list runs in the order on screen; SaveGridLayout() relies on entry v being the column at
    // place v. A hidden column has no width on screen, so its field's DisplayWidth is given.
    for (int v = 0; v < m_header->count(); ++v) {
        const int logical = m_header->logicalIndex(v);
        const TField *field = m_dataSet->Field(logical);
        const int chars = m_header->isSectionHidden(logical) ? field->DisplayWidth : PixelsToChars(columnWidth(logical));
        widths << qMakePair(field->FieldName(), chars);
    }
    return widths;
}

void TDBGrid::WidenToContent(const QString &fieldName)
{
    const int column = ColumnOfField(fieldName);
    if (column < 0 || !model())
        return;
    // Measures the text of all rows as the model shows it, including rows a filter hides, so its
    // cost grows with the row count. The column is only ever widened, and the change counts as the
    // program's, not the user's.
    const QFontMetrics metrics = fontMetrics();
    int widest = 0;
    for (int row = 0; row < model()->rowCount(); ++row)
        widest = qMax(widest, metrics.horizontalAdvance(model()->index(row, column).data().toString()));
    const int wanted = widest + ColumnPadding;
    if (wanted <= columnWidth(column))
        return;
    const QScopedValueRollback guard(m_applyingLayout, true);
    setColumnWidth(column, wanted);
}

void TDBGrid::SetColumnWidthsInChars(const QHash<QString, int> &widths)
{
    if (!m_dataSet)
        return;
    const QScopedValueRollback guard(m_applyingLayout, true);
    for (auto it = widths.cbegin(); it != widths.cend(); ++it) {
        TField *field = m_dataSet->FindField(it.key());
        if (!field || it.value() <= 0)
            continue;
        // The field's DisplayWidth is set along with the column, so that a hidden column, whose
        // width is read from its field, also reports the new value.
        field->DisplayWidth = it.value();
        setColumnWidth(field->Index(), CharsToPixels(it.value()));
    }
}

// ---- Title sort ---------------------------------------------------------------------------

QString TDBGrid::SortFieldName(const QString &fieldName) const
{
    // Builds the name used in the sort list: a grid named grdCars and the field Make give
    // GRDCARS:MAKE. updateSortIndicators() cuts the part up to the first colon off again.
    return (objectName() + u':' + fieldName).toUpper();
}

void TDBGrid::TitleButtonClick(int column, Qt::KeyboardModifiers modifiers)
{
    // Rows being edited are not moved under the editor.
    const QString field = FieldNameAt(column);
    // The order of the tests matters: without a dataset the name is empty, so the state is not
    // asked of a null pointer.
    if (field.isEmpty() || m_dataSet->state() != TDataSet::dsBrowse)
        return;
    // The title of the selection marks neither sorts nor clears: its window selects by it.
    if (MultiSelect() && m_model && m_model->IsRowChecksColumn(column)) {
        Q_EMIT TitleButtonClicked(field);
        return;
    }
    if (!m_titleSort) {
        Q_EMIT TitleButtonClicked(field);
        return;
    }
    // Ctrl adds a column only when the grid allows more than one. The remembered directions are
    // passed only when the grid keeps them; a null pointer stands for none.
    ClickTitleSort(m_sortFields, SortFieldName(field), modifiers.testFlag(Qt::ControlModifier) && !m_oneSortColumn,
                   m_rememberDirections ? &m_sortDirections : nullptr);
    ApplyGridSort();
    // The model moves the selection with its rows.
    if (MultiSelect() && !m_sortKeepsSelection)
        clearSelection();
    followDataSet();
    // Sent last, so that a window's handler finds the rows sorted and the cursor in place.
    Q_EMIT TitleButtonClicked(field);
}

void TDBGrid::SetSortFields(const QList<TmyCustomSortField> &fields)
{
    // Sets the sort list and the marks in the titles but moves no rows; ApplyGridSort() does that.
    m_sortFields = fields;
    for (const TmyCustomSortField &f : fields)
        m_sortDirections.insert(f.Name, f.Descending);
    updateSortIndicators();
}

void TDBGrid::ClearSort()
{
    // An emptied sort list starts again: the next click on any title sorts ascending.
    m_sortDirections.clear();
    SetSortFields({});
}

void TDBGrid::updateSortIndicators()
{
    if (!m_model)
        return;
    QList<TDataSetModel::SortColumn> columns;
    for (const TmyCustomSortField &f : std::as_const(m_sortFields)) {
        const int colon = f.Name.indexOf(u':');
        // A name without a colon is taken whole, as indexOf() gives -1 and mid() then starts at 0.
        // Fields the dataset lacks get no mark but stay in m_sortFields, so they count again once
        // a dataset has them.
        const int column = ColumnOfField(f.Name.mid(colon + 1));
        if (column >= 0)
            columns << TDataSetModel::SortColumn{column, f.Descending};
    }
    m_model->SetSortColumns(columns);
}

void TDBGrid::ApplyGridSort()
{
    // The columns must be resolved first, since the sort below works from the model's list. With
    // an empty list the rows stay in their present order; the earlier one is not brought back.
    updateSortIndicators();
    if (!m_model || !m_dataSet || m_dataSet->state() != TDataSet::dsBrowse || m_model->SortColumns().isEmpty())
        return;
    WaitCursor wait;
    m_model->ReorderRows(DataSetSortOrder(*m_dataSet, m_model->SortColumns()));
    // The reset handler does nothing while the model is reordering, so the cursor is brought to
    // the dataset's record here, after the rows are in place.
    followDataSet();
    if (currentIndex().isValid())
        scrollTo(currentIndex());
}

// ---- Incremental search -------------------------------------------------------------------

int TDBGrid::SearchColumn() const
{
    if (!m_model || m_model->columnCount() == 0)
        return -1;
    // The first sort column wins, then the column of the current cell, then the leftmost one on
    // screen.
    if (!m_model->SortColumns().isEmpty())
        return m_model->SortColumns().first().column;
    if (currentIndex().isValid())
        return currentIndex().column();
    return m_header->logicalIndex(0);
}

bool TDBGrid::IncrementalSearch(const QString &text)
{
    const bool extending = !m_searchText.isEmpty();
    m_searchText += text;
    m_searchTimer.start();
    const int column = SearchColumn();
    if (column < 0 || m_searchText.isEmpty() || !m_dataSet || !m_dataSet->Active()) {
        m_searchFrom = -1;
        return false;
    }
    // A row that starts with the longer text also starts with the shorter one: the search goes
    // on from the last match, and after a miss nothing can match.
    int from = 0;
    // Typing "S" that stops at row 4 and then "m" looks for "Sm" from row 4 on. After a miss
    // m_searchFrom is -1, and further letters return at once although the text goes on growing. A
    // change of column starts again from row 0.
    if (extending && column == m_searchColumn) {
        if (m_searchFrom < 0)
            return false;
        from = m_searchFrom;
    }
    m_searchColumn = column;
    m_searchFrom = -1;
    const TField *field = m_dataSet->Field(column);
    const bool isText = field->DataType() == ColumnType::String;
    // A formatted number is also found as typed without its grouping and signs: "1234" finds
    // "$1,234.50" and " 1,234".
    const bool bare = !isText && !field->DisplayFormat.isEmpty();
    static const QRegularExpression decoration(QStringLiteral("[,$\\s]"));
    const int rows = m_model->rowCount();
    for (int row = from; row < rows; ++row) {
        // Text cells show as they are; other values as the model formats them.
        const QString shown = isText ? m_dataSet->CellValue(row, column).toString()
                                   : m_model->data(m_model->index(row, column)).toString();
        if (shown.startsWith(m_searchText, Qt::CaseInsensitive)
            || (bare && QString(shown).remove(decoration).startsWith(m_searchText, Qt::CaseInsensitive))) {
            m_searchFrom = row;
            // The dataset is moved, not the view's cursor; followDataSet() then brings the cursor
            // along.
            m_dataSet->SetRecNo(row + 1);
            followDataSet();
            return true;
        }
    }
    return false;
}

void TDBGrid::ResetSearch()
{
    m_searchTimer.stop();
    m_searchText.clear();
    m_searchFrom = -1;
    m_searchColumn = -1;
}

void TDBGrid::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && !m_searchText.isEmpty()) {
        ResetSearch();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Backspace && !m_searchText.isEmpty()) {
        // Shorter text may match a row above the present one, so the search state is cleared and
        // the remaining text searched from the top in one go: "Smi" becomes a new search for "Sm".
        QString shorter = m_searchText;
        shorter.chop(1);
        ResetSearch();
        if (!shorter.isEmpty())
            IncrementalSearch(shorter);
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Copy) && m_dataSet && currentIndex().isValid()
        && !m_dataSet->Field(currentIndex().column())->DisplayFormat.isEmpty()) {
        // A formatted cell copies its value as the database gave it, as exports write it.
        const QVariant value = m_dataSet->CellValue(currentIndex().row(), currentIndex().column());
        QGuiApplication::clipboard()->setText(Decimal::holds(value) ? value.value<Decimal>().toString() : TField::ValueText(value));
        event->accept();
        return;
    }
    const QString text = event->text();
    // Keys held with Ctrl, Alt or Meta are shortcuts and must neither open an editor nor join the
    // search text.
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Typing into an editable cell edits it: the key opens the editor and lands in it, in place
    // of what the cell held (a date box by itself would take it into its first part only).
    if (m_typingEdits && !command && !text.isEmpty() && text.at(0).isPrint() && state() != EditingState && currentIndex().isValid()
        && (model()->flags(currentIndex()) & Qt::ItemIsEditable) && edit(currentIndex(), AnyKeyPressed, nullptr)) {
        // The editor has the focus when the window has; it is the viewport's open child otherwise.
        QWidget *editor = QApplication::focusWidget();
        if (!editor || !viewport()->isAncestorOf(editor)) {
            editor = nullptr;
            for (QWidget *child : viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (child->isVisible())
                    editor = child;
        }
        if (editor) {
            // Date and number boxes hold their text in an inner line edit. Selecting all of it
            // first lets the typed key replace the old value instead of landing inside it.
            if (QLineEdit *line = qobject_cast<QAbstractSpinBox *>(editor) ? editor->findChild<QLineEdit *>() : nullptr)
                line->selectAll();
            QCoreApplication::sendEvent(editor, event);
        }
        return;
    }
    // Space on a check box the user may change ticks it, unless a search is being typed.
    const QModelIndex current = currentIndex();
    const bool tick = event->key() == Qt::Key_Space && m_searchText.isEmpty() && current.isValid()
        && (current.data(Qt::CheckStateRole).isValid() || qobject_cast<TDBGridCheckDelegate *>(itemDelegateForColumn(current.column())))
        && (current.flags() & Qt::ItemIsEditable);
    if (!command && !tick && !text.isEmpty() && text.at(0).isPrint() && m_model) {
        IncrementalSearch(text);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// ---- Row colours --------------------------------------------------------------------------

int TDBGrid::FilterRows(const std::function<bool(int row)> &shown)
{
    const int rows = model() ? model()->rowCount() : 0;
    QHeaderView *header = verticalHeader();
    // The previous update states are remembered rather than assumed on, so a caller that has
    // already stopped painting does not find it switched on again.
    const bool viewUpdates = updatesEnabled();
    const bool headerUpdates = header->updatesEnabled();
    setUpdatesEnabled(false);
    header->setUpdatesEnabled(false);
    int count = 0;
    for (int row = 0; row < rows; ++row) {
        // An empty function shows every row, which is how a filter is removed. The value returned
        // is the number of rows shown.
        const bool show = !shown || shown(row);
        // True just when the row's state is wrong: hidden but to be shown, or visible but to be
        // hidden. Rows already right are left alone.
        if (isRowHidden(row) == show)
            setRowHidden(row, !show);
        count += show ? 1 : 0;
    }
    header->setUpdatesEnabled(headerUpdates);
    setUpdatesEnabled(viewUpdates);
    return count;
}

void TDBGrid::SetHighlightRules(const TArrayOfGridHighlights &rules)
{
    // The grid keeps its own copy of the rules, so they can be set before there is a dataset and
    // survive a change of dataset. Rules for missing fields are taken out before the model gets
    // the list.
    m_pendingRules = rules;
    m_rulesDropped = false;
    dropMissingRuleFields();
    if (m_model)
        m_model->SetHighlightRules(m_pendingRules);
}

TArrayOfGridHighlights TDBGrid::HighlightRules() const
{
    return m_model ? m_model->HighlightRules() : m_pendingRules;
}

void TDBGrid::dropMissingRuleFields()
{
    // Waits until the dataset has fields; checked earlier, rules would be lost merely because
    // nothing is open. Once some were dropped the list is not checked again until new rules are
    // set or the dataset is detached.
    if (m_rulesDropped || !m_dataSet || m_dataSet->FieldCount() == 0 || m_pendingRules.isEmpty())
        return;
    const QString caption = window()->windowTitle();
    const qsizetype before = m_pendingRules.size();
    // A rule of kind 4 names columns in its value, not a field, so it is kept.
    m_pendingRules.removeIf([this, &caption](const TksGridHighLight &rule) {
        if (rule.Kind > 3 || m_dataSet->FindField(rule.FieldName.trimmed()))
            return false;
        DebugLog(QStringLiteral("Removing Field ") + caption, rule.FieldName);
        return true;
    });
    if (m_pendingRules.size() != before) {
        m_rulesDropped = true;
        if (m_model)
            m_model->SetHighlightRules(m_pendingRules);
    }
}

// ---- Layout -------------------------------------------------------------------------------

QString TDBGrid::LayoutFormName() const
{
    // The window's object name serves unless a form name was set, so two windows with the same
    // object name and grid name share one layout.
    return m_layoutFormName.isEmpty() ? window()->objectName() : m_layoutFormName;
}

QString TDBGrid::LayoutKey() const
{
    // Form and grid name are joined without a separator: frmCars and grdCars end as
    // GridSettings\frmCarsgrdCars. Renaming either object leaves its saved layout behind.
    return AppRegistryKey() + QStringLiteral("GridSettings\\") + LayoutFormName() + objectName();
}

void TDBGrid::scheduleLayoutSave()
{
    if (m_layoutStorage)
        m_layoutSaveTimer.start();
}

bool TDBGrid::SaveGridLayout()
{
    m_layoutSaveTimer.stop();
    // Without fields there is nothing to describe; writing then would replace the user's layout
    // with an empty one.
    if (!m_layoutStorage || !m_dataSet || m_dataSet->FieldCount() == 0)
        return false;
    QStringList entries;
    const QList<QPair<QString, int>> widths = ColumnWidthsInChars();
    for (int v = 0; v < widths.size(); ++v) {
        const bool visible = !m_header->isSectionHidden(m_header->logicalIndex(v));
        // One entry per column, in screen order: name, width in characters and 1 or 0 for visible,
        // parted by tabs. For example MAKE, 12, 1, then the delimiter, then YEAR, 6, 0.
        entries << widths.at(v).first + u'\t' + QString::number(widths.at(v).second) + u'\t'
                + (visible ? u'1' : u'0');
    }
    return Registry::writeValue(LayoutKey(), kLayoutValue, entries.join(kLayoutDelimiter));
}

bool TDBGrid::LoadGridLayout()
{
    // Columns are found by field name, so the dataset must have its fields before a layout can be
    // loaded. False also means that none was saved, and the columns are then untouched.
    if (!m_dataSet || m_dataSet->FieldCount() == 0)
        return false;
    const QString text = Registry::readValue(LayoutKey(), kLayoutValue).toString();
    if (text.isEmpty())
        return false;
    struct Saved
    {
        int logical;
        int chars;
        bool visible;
    };
    QList<Saved> saved;
    QList<int> order;
    const QStringList entries = text.split(kLayoutDelimiter, Qt::SkipEmptyParts);
    for (const QString &entry : entries) {
        const QStringList parts = entry.split(u'\t');
        const int logical = ColumnOfField(parts.value(0));
        // Fields that no longer exist and names that come twice are passed over; a second entry
        // for a column would otherwise claim another place.
        if (logical < 0 || order.contains(logical))
            continue;
        order << logical;
        // Short entries are accepted: a missing width reads as 0 and leaves the width alone, and a
        // missing third part counts as visible.
        saved << Saved{logical, parts.value(1).toInt(), parts.value(2) != QStringLiteral("0")};
    }
    // Fields added since the layout was saved follow the known ones, in their present order.
    for (int v = 0; v < m_header->count(); ++v) {
        const int logical = m_header->logicalIndex(v);
        if (!order.contains(logical))
            order << logical;
    }
    const QScopedValueRollback guard(m_applyingLayout, true);
    for (int v = 0; v < order.size(); ++v) {
        const int visual = m_header->visualIndex(order.at(v));
        if (visual != v)
            m_header->moveSection(visual, v);
    }
    for (const Saved &s : std::as_const(saved)) {
        setColumnHidden(s.logical, !s.visible);
        if (s.chars > 0) {
            // The width goes to the field even for a hidden column, because ColumnWidthsInChars()
            // reads it from there; the next save then keeps it.
            m_dataSet->Field(s.logical)->DisplayWidth = s.chars;
            if (s.visible)
                setColumnWidth(s.logical, CharsToPixels(s.chars));
        }
    }
    return true;
}

bool TDBGrid::ClearGridLayout()
{
    m_layoutSaveTimer.stop();
    // Storing stays off from here on, so neither a later column move nor the destructor writes the
    // layout again. The pending save is stopped for the same reason.
    m_layoutStorage = false;
    const QString key = LayoutKey();
    // A layout that was never saved counts as success; false means that the key exists and could
    // not be deleted.
    return !Registry::keyExists(key) || Registry::deleteTree(key);
}
