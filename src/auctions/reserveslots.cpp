/*
 * Shows run-number slots in a grid and changes them through a server routine. openSlots() fills
 * m_slots, the list that everything else works from: sortSlots() orders it and render() draws it,
 * so grid row r stays slot r. Filtering hides rows but leaves the list as it is. The changing
 * methods send the ids to runAction(), which runs the statement, calls the derived window's
 * Reopen() and finds the current slot again by its ID. m_rendering marks the time when the grid is
 * filled by code, so that those cell changes are not taken for typed ones.
 */
#include "auctions/reserveslots.h"
#include "auctions/tableprint.h"
#include "auctions/auctionamounts.h"

#include "frame/controls/formbuilder.h"
#include "frame/controls/selectedcolourdelegate.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "common/decimal.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTableWidget>

#include <algorithm>

namespace {

const QColor kSlotBlocked(255, 183, 183);
const QColor kSlotPrime(216, 219, 87);

} // namespace

// Builds the controls and their connections but reads nothing; the grid stays empty until a
// derived window opens its slots. The order of the columns list is the grid's column order, and
// later code uses a grid column number directly as an index into m_columns.
TReserveSlotsWindow::TReserveSlotsWindow(TdmMain *dataModule, const char *name, const QList<TSlotColumn> &columns,
                                         const QList<TSlotFilter> &filters, QWidget *parent)
    : QDialog(parent)
    , m_dataModule(dataModule)
    , m_columns(columns)
    , m_filters(filters)
{
    setObjectName(QLatin1String(name));
    cmbFilter = Named("cmbFilter", new QComboBox(this));
    // "All" goes in front so that the combo box index equals the index in m_filters. It also keeps
    // the list from being empty, which the clamp in ApplyFilter() relies on.
    m_filters.prepend({QStringLiteral("All"), [](const QVariantMap &) { return true; }});
    for (const TSlotFilter &filter : std::as_const(m_filters))
        cmbFilter->addItem(filter.first);
    grdMaster = Named("grdMaster", new QTableWidget(0, int(columns.size()), this));
    QStringList titles;
    for (const TSlotColumn &column : columns)
        titles << column.Title;
    grdMaster->setHorizontalHeaderLabels(titles);
    grdMaster->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdMaster->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdMaster->setItemDelegate(new TSelectedColourDelegate(grdMaster));
    grdMaster->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    btnPrintGrid = NamedButton(this, "btnPrintGrid", QStringLiteral("Print"));
    connect(btnPrintGrid, &QPushButton::clicked, this,
            [this] { PrintTable(this, grdMaster, windowTitle(), m_dataModule ? m_dataModule->Session.FullName : QString()); });
    grdMaster->horizontalHeader()->setSortIndicatorShown(true);
    // Section -1 means no column carries the sort arrow: the slots start in the order the query
    // gives them.
    grdMaster->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // sectionClicked carries no keyboard state, so eventFilter() notes the modifiers at the mouse
    // press that comes before it. Mouse events reach the header's viewport, so the filter is
    // installed there and not on the header.
    grdMaster->horizontalHeader()->viewport()->installEventFilter(this);
    connect(grdMaster->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortByTitle(column, m_titleModifiers.testFlag(Qt::ControlModifier)); });
    // activated fires for a choice made by the user, not when code sets the index; after such a
    // change ApplyFilter() has to be called directly.
    connect(cmbFilter, &QComboBox::activated, this, &TReserveSlotsWindow::ApplyFilter);
    connect(grdMaster, &QTableWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
    // Filling the grid fires cellChanged as well. Without the m_rendering test, each drawn cell of
    // an editable column would be handled as an edit and start another re-read.
    connect(grdMaster, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (!m_rendering && row >= 0 && row < m_slots.size() && m_columns.at(column).Editable)
            cellEdited(row, m_columns.at(column).Field, grdMaster->item(row, column)->text());
    });
}

// Also used to run routines called through a select, whose rows the caller may ignore. An empty
// result gives an empty list. If two columns of a query share a name, the later one replaces the
// earlier in the map, so such columns need an alias.
QList<QVariantMap> ReadRowMaps(TdmMain *dataModule, const QString &sql, const QList<QPair<QString, QVariant>> &values)
{
    TAstaClientDataSet query(nullptr, dataModule->DataConnection());
    query.SetSQL(sql);
    for (const auto &value : values)
        query.ParamByName(value.first)->SetValue(value.second);
    query.Open();
    QList<QVariantMap> rows;
    for (int r = 0; r < query.RecordCount(); ++r) {
        QVariantMap row;
        // Upper-case keys let callers look a column up without regard to how the query spells it:
        // run_number is found as RUN_NUMBER. QVariantMap lookups are case-sensitive.
        for (int c = 0; c < query.FieldCount(); ++c)
            row.insert(query.Field(c)->FieldName().toUpper(), query.CellValue(r, c));
        rows.append(row);
    }
    return rows;
}

// Sorting comes before drawing because render() ties grid rows to list positions. The sort chosen
// by the titles is applied to each new read, so the order survives a re-read.
bool TReserveSlotsWindow::openSlots(const QString &sql, const QList<QPair<QString, QVariant>> &values)
{
    try {
        m_slots = ReadRowMaps(m_dataModule, sql, values);
        sortSlots();
    } catch (const ZException &e) {
        // After a failed read the list and the grid are emptied together, before the message
        // appears, so no action can be started on slots from an earlier read.
        m_slots.clear();
        render();
        Interaction().Error(this, QStringLiteral("Error"), e.message());
        return false;
    }
    render();
    return true;
}

void TReserveSlotsWindow::render()
{
    // The rollback puts the former value back on leaving, so a nested call does not switch the
    // guard off too early.
    const QScopedValueRollback rendering(m_rendering, true);
    grdMaster->clearSelection();
    grdMaster->setRowCount(int(m_slots.size()));
    for (int r = 0; r < m_slots.size(); ++r) {
        const QVariantMap &slot = m_slots.at(r);
        const bool prime = slot.value(QStringLiteral("PRIME")).toInt() == 1;
        const bool blocked = slot.value(QStringLiteral("BLOCKED")).toInt() == 1;
        for (int c = 0; c < m_columns.size(); ++c) {
            const TSlotColumn &column = m_columns.at(c);
            const QVariant value = slot.value(column.Field);
            auto *cell = new QTableWidgetItem;
            if (column.Kind == TSlotKind::Check)
                cell->setCheckState(value.toInt() == 1 ? Qt::Checked : Qt::Unchecked);
            else if (column.Kind == TSlotKind::Fee)
                cell->setText(value.isNull() ? QString() : AmountOf(value).format());
            else
                cell->setText(value.toString());
            // The flags are replaced as a whole, so leaving out ItemIsEditable is what makes the
            // cell read-only.
            if (!column.Editable)
                cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            // Prime is tested first: a slot with both PRIME and BLOCKED set to 1 gets the prime
            // colour.
            if (prime)
                cell->setBackground(kSlotPrime);
            else if (blocked)
                cell->setBackground(kSlotBlocked);
            grdMaster->setItem(r, c, cell);
        }
    }
    // A hidden state belongs to a row number, not to a slot, so the filter must be applied again
    // once other slots may stand in the rows.
    ApplyFilter(cmbFilter->currentIndex());
    // Called explicitly because the selection signal may have fired while the grid still held the
    // old rows, or not at all if nothing was selected.
    selectionChanged();
}

bool TReserveSlotsWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The keys held with a click on a title: Ctrl adds its column to the sort.
    if (event->type() == QEvent::MouseButtonPress && watched == grdMaster->horizontalHeader()->viewport())
        m_titleModifiers = static_cast<QMouseEvent *>(event)->modifiers();
    return QDialog::eventFilter(watched, event);
}

// The sort key is stored as window name, colon and field, in upper case; sortSlots() takes the
// field back out. A column outside the list is ignored.
void TReserveSlotsWindow::SortByTitle(int column, bool add)
{
    if (column < 0 || column >= m_columns.size())
        return;
    // A fee being typed is posted before the rows move under it.
    postTypedCell();
    // Taken after the typed cell is posted, because posting can re-read the slots and move the
    // current row. With no current row the ID is null and nothing is made current afterwards.
    const QVariant current = Slot(grdMaster->currentRow()).value(QStringLiteral("ID"));
    ClickTitleSort(m_sortFields, (objectName() + u':' + m_columns.at(column).Field).toUpper(), add);
    sortSlots();
    render();
    const int row = rowOfSlot(current);
    // NoUpdate moves the current cell without selecting it; the selection stays cleared, as
    // render() left it.
    if (row >= 0)
        grdMaster->selectionModel()->setCurrentIndex(grdMaster->model()->index(row, 0), QItemSelectionModel::NoUpdate);
}

// Sends the delegate's own commit and close signals, as if the user had left the cell. The commit
// runs through cellChanged to cellEdited(), so the value may be written and the slots re-read
// before this returns.
void TReserveSlotsWindow::postTypedCell()
{
    if (QWidget *editor = grdMaster->indexWidget(grdMaster->currentIndex())) {
        Q_EMIT grdMaster->itemDelegate()->commitData(editor);
        Q_EMIT grdMaster->itemDelegate()->closeEditor(editor);
    }
}

// The header can show one arrow, so it marks the first key even when several are in force. Without
// keys the list keeps the order it has.
void TReserveSlotsWindow::sortSlots()
{
    QList<std::pair<QString, bool>> keys;
    // The part up to the colon is dropped: GRID:RUN_NUMBER gives the key RUN_NUMBER. A name
    // without a colon is kept whole, since indexOf() then gives -1 and mid(0) takes everything.
    for (const TmyCustomSortField &field : std::as_const(m_sortFields))
        keys.append({field.Name.mid(field.Name.indexOf(u':') + 1), field.Descending});
    QHeaderView *header = grdMaster->horizontalHeader();
    const auto first = std::find_if(m_columns.cbegin(), m_columns.cend(), [&keys](const TSlotColumn &column) {
        return !keys.isEmpty() && column.Field.toUpper() == keys.first().first;
    });
    if (first == m_columns.cend())
        header->setSortIndicator(-1, Qt::AscendingOrder);
    else
        header->setSortIndicator(int(first - m_columns.cbegin()), keys.first().second ? Qt::DescendingOrder : Qt::AscendingOrder);
    if (keys.isEmpty())
        return;
    // The first key that differs decides. Equal slots must give false in both directions, as the
    // sort requires, and being stable it leaves them in their former order. Descending on fees 10
    // and 5, comparing 10 with 5 gives an order above 0, so 10 goes first.
    std::stable_sort(m_slots.begin(), m_slots.end(), [&keys](const QVariantMap &a, const QVariantMap &b) {
        for (const auto &[field, descending] : keys) {
            const int order = CompareSortValues(a.value(field), b.value(field));
            if (order != 0)
                return descending ? order > 0 : order < 0;
        }
        return false;
    });
}

int TReserveSlotsWindow::rowOfSlot(const QVariant &id) const
{
    // Without this test a null key would match the first slot that has no ID value.
    if (id.isNull())
        return -1;
    for (int r = 0; r < m_slots.size(); ++r)
        if (m_slots.at(r).value(QStringLiteral("ID")) == id)
            return r;
    return -1;
}

void TReserveSlotsWindow::ApplyFilter(int index)
{
    // An index outside the list is pulled to the nearest end, so -1 from a combo box without a
    // choice means "All".
    const TSlotFilter &filter = m_filters.at(std::clamp(index, 0, int(m_filters.size()) - 1));
    for (int r = 0; r < m_slots.size(); ++r) {
        const bool hidden = !filter.second(m_slots.at(r));
        grdMaster->setRowHidden(r, hidden);
        // What the filter hides is no longer selected: the count and the actions are the shown rows'.
        if (hidden)
            grdMaster->selectionModel()->select(grdMaster->model()->index(r, 0),
                                                QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
}

void TReserveSlotsWindow::SelectRows(const QList<int> &rows)
{
    grdMaster->clearSelection();
    for (int row : rows)
        grdMaster->selectionModel()->select(grdMaster->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

int TReserveSlotsWindow::SelectedCount() const
{
    return int(grdMaster->selectionModel()->selectedRows().size());
}

// Sorted as numbers, so 9 comes before 10 and the text does not depend on the order of selecting.
// The result is empty when nothing shown is selected, and callers test for that.
QString TReserveSlotsWindow::selectedIds() const
{
    QList<qint64> ids;
    for (const QModelIndex &index : grdMaster->selectionModel()->selectedRows())
        if (!grdMaster->isRowHidden(index.row()))
            ids << m_slots.at(index.row()).value(QStringLiteral("ID")).toLongLong();
    std::sort(ids.begin(), ids.end());
    QStringList text;
    for (qint64 id : std::as_const(ids))
        text << QString::number(id);
    return text.join(QLatin1Char(','));
}

// The slots are read again even after a failure, so the grid shows what the server holds. The
// result tells about the statement alone, not about the re-read.
bool TReserveSlotsWindow::runAction(const QString &sql, const QList<QPair<QString, QVariant>> &values)
{
    int current = grdMaster->currentRow();
    // The ID must be taken before Reopen() replaces the list. If slot 3 of 5 is deleted, the one
    // that moves up into its row becomes current; if the last is deleted, that row no longer
    // exists and nothing is selected.
    const QVariant currentId = Slot(current).value(QStringLiteral("ID"));
    bool ok = true;
    try {
        ReadRowMaps(m_dataModule, sql, values);
    } catch (const ZException &e) {
        Interaction().Error(this, QStringLiteral("Error"), e.message());
        ok = false;
    }
    Reopen();
    // The slot that was current, wherever the order puts it now; a deleted one leaves its place.
    if (const int row = rowOfSlot(currentId); row >= 0)
        current = row;
    if (current >= 0 && current < m_slots.size()) {
        grdMaster->setCurrentCell(current, 0);
        SelectRows({current});
    }
    return ok;
}

// The ids are fixed before the question is asked, and with nothing selected the question does not
// appear. The column name travels as a bound value like the others, so it is data for the routine
// and not part of the statement.
void TReserveSlotsWindow::SetColumn(const QString &column, int value, const QString &question)
{
    const QString ids = selectedIds();
    if (ids.isEmpty() || !Interaction().AskYesNo(this, QStringLiteral("Confirm"), question))
        return;
    runAction(QStringLiteral("select pl_reserves_set(:ids, :column, :value) as changed"),
              {{QStringLiteral("ids"), ids}, {QStringLiteral("column"), column}, {QStringLiteral("value"), value}});
}

void TReserveSlotsWindow::SetFee()
{
    const QString ids = selectedIds();
    if (ids.isEmpty())
        return;
    const std::optional<QString> typed =
        Interaction().PromptLine(this, QStringLiteral("Set Reserve Fee"), QStringLiteral("Enter Fee Amount"));
    // No value at all means the prompt was cancelled, which differs from an empty answer.
    if (!typed)
        return;
    const QString answer = *typed;
    // A text that is not a number changes nothing. A number the fee column would round (more
    // than its two decimals) is refused with the field's name rather than stored as another amount.
    if (!Money::parse(answer.trimmed()))
        return;
    QString refusal;
    const std::optional<Money> fee = TypedAmount(answer, QStringLiteral("Reserve Fee"), &refusal);
    if (!refusal.isEmpty())
        Interaction().Error(this, QStringLiteral("Error"), refusal);
    if (!fee)
        return;
    runAction(QStringLiteral("select pl_reserves_set(:ids, 'reserve_fee', :value) as changed"),
              {{QStringLiteral("ids"), ids}, {QStringLiteral("value"), QVariant::fromValue(*fee)}});
}

// This base version handles RESERVE_FEE alone. An edit in another column is undone by the re-read,
// so a window with further editable columns must override it.
void TReserveSlotsWindow::cellEdited(int row, const QString &field, const QString &text)
{
    QString refusal;
    const std::optional<Money> fee = field == QLatin1String("RESERVE_FEE") ? TypedAmount(text, QStringLiteral("Reservation Fee"), &refusal)
                                                                          : std::nullopt;
    if (!fee) {
        // The fee shown before comes back; a text that is no amount says why.
        Reopen();
        if (!refusal.isEmpty())
            Interaction().Error(this, QStringLiteral("Error"), refusal);
        return;
    }
    // Just the edited slot is sent, whatever else is selected. Its ID is read from the list before
    // runAction() replaces the list.
    runAction(QStringLiteral("select pl_reserves_set(:ids, 'reserve_fee', :value) as changed"),
              {{QStringLiteral("ids"), QString::number(m_slots.at(row).value(QStringLiteral("ID")).toLongLong())},
               {QStringLiteral("value"), QVariant::fromValue(*fee)}});
}
