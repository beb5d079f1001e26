/*
 * Takes a list of stock numbers typed, scanned or pasted into a table, has the database check
 * them, and then moves or adds the accepted vehicles into one sale line of an auction. The rows in
 * m_rows are the data and the table is a drawing of them: render rebuilds the cells from the rows,
 * and cellEdited carries a user's edit back. Execute sets the auction and sale line that the
 * checks and the move send along. Validate fills in the rows' check results, and MoveAdd sends the
 * positions built from those rows and then marks the outcome. The table and delegate classes at
 * the top turn a scanner's separator keys into steps through the list.
 */
#include "auctions/movesalelist.h"

#include "auctions/buildsalelines.h"
#include "auctions/tableprint.h"
#include "common/zexception.h"
#include "contracts/printing.h"
#include "contracts/inventory.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/radiogroup.h"
#include "frame/controls/selectedcolourdelegate.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/datamodule/localtable.h"
#include "frame/tabs/seam.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Tab, Enter and Space move on through the list as a scanner types it: from the stock number
// to the run number with the "Stock # - Run #" input, else down a row (a new one at the end).
class TSaleListTable : public QTableWidget
{
public:
    // The owner is still being constructed when it creates the table, so the pointer is just
    // stored here and must not be used before the dialog is complete.
    TSaleListTable(QWidget *parent, TfrmBuildSaleLine *owner)
        : QTableWidget(0, TfrmBuildSaleLine::ColumnCount, parent)
        , m_owner(owner)
    {
    }

    // Rows are added until the one after the current row exists. On an empty list the cursor is on
    // row 0, so two entries are added and it goes to row 1; on the last of five rows one is added;
    // in the middle of the list none is.
    void moveOn()
    {
        // With no current cell currentRow() is -1, which is taken as the first row.
        const int row = std::max(currentRow(), 0);
        if (m_owner->ByRunNumber() && currentColumn() == TfrmBuildSaleLine::ColStock) {
            setCurrentCell(row, TfrmBuildSaleLine::ColRun);
            return;
        }
        // The row is posted, an empty one as an empty position, and a new one follows at the end.
        while (m_owner->Rows().size() < row + 2)
            m_owner->AddEntry(QString());
        // This comes after the additions because AddEntry redraws the table, and the target cell
        // has to exist before it can become current.
        setCurrentCell(row + 1, TfrmBuildSaleLine::ColStock);
    }

protected:
    // The delegate commits the text before it asks for the close, so cellEdited has already stored
    // the entry in m_rows when moveOn adds rows and redraws.
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        // A key that ends the entry moves on; losing the focus or Escape does not.
        const bool movesOn = hint != QAbstractItemDelegate::NoHint && hint != QAbstractItemDelegate::RevertModelCache;
        // The base class gets NoHint for a moving key, as it would otherwise step to a cell of its
        // own choice and moveOn would then step again from there.
        QTableWidget::closeEditor(editor, movesOn ? QAbstractItemDelegate::NoHint : hint);
        if (movesOn)
            moveOn();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // An open editor handles these keys itself and reports through closeEditor. Without an
        // editor they must be caught here, or Space, for one, would count as a key press that
        // starts editing.
        if (state() != EditingState
            && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Tab
                || event->key() == Qt::Key_Space)) {
            moveOn();
            return;
        }
        QTableWidget::keyPressEvent(event);
    }
    // Qt offers Tab to this method before keyPressEvent. Returning true keeps the focus in the
    // table; stepping backwards is left to the base class.
    bool focusNextPrevChild(bool next) override
    {
        if (next && state() != EditingState) {
            moveOn();
            return true;
        }
        return QTableWidget::focusNextPrevChild(next);
    }

private:
    TfrmBuildSaleLine *m_owner;
};

// Space ends the entry in a cell's editor as Tab and Enter do: a scanner's separator, never a
// character of a stock or run number.
class TSaleListDelegate : public TSelectedColourDelegate
{
public:
    using TSelectedColourDelegate::TSelectedColourDelegate;

protected:
    // The commit must come before the close, because closing leads to moveOn, which redraws the
    // cells from m_rows. The EditNextItem hint is what TSaleListTable::closeEditor recognises as a
    // key that moves on. Returning true keeps the space out of the text.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
            Q_EMIT commitData(editor);
            Q_EMIT closeEditor(editor, QAbstractItemDelegate::EditNextItem);
            return true;
        }
        return TSelectedColourDelegate::eventFilter(object, event);
    }
};

// The list's fields by column, as copying and printing name them.
const char *const kSaleListFields[] = {"CTRL_NUM", "SEQ_NUMBER", "NEW_CTRL_NUM", "VALID_DONE", "VALID_DESC", "READY_INSERT", "DONE", "DONE_DESC"};

// Silver marks the cells that take no typing; the ready and done colours replace it across the
// whole row.
const QColor kSaleListSilver(0xC0, 0xC0, 0xC0);
const QColor kSaleListReady(227, 255, 221);
const QColor kSaleListDone(189, 255, 149);

// The item is created without an owner; the table takes it over in setItem and deletes it when
// another item replaces it.
QTableWidgetItem *saleListCell(const QString &text, bool editable)
{
    auto *item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// The box is drawn from its check state, but without the user-checkable flag a click cannot change
// it. The cell has no text, so readers such as CopyColumn must ask for the state.
QTableWidgetItem *saleListCheck(bool on)
{
    auto *item = saleListCell(QString(), false);
    item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    return item;
}

} // namespace

// Builds the window and its connections without reading any data. Execute supplies the auction and
// sale line and, through ClearData, sets the starting state of columns and input type.
TfrmBuildSaleLine::TfrmBuildSaleLine(TdmMain *dataModule, QWidget *parent)
    : QDialog(parent)
    , m_dataModule(dataModule)
{
    setObjectName(QStringLiteral("frmBuildSaleLine"));
    setWindowTitle(QStringLiteral("Move/Add Vehicle into Sale Line"));
    resize(900, 560);
    lblAuction = Named("AUCTION_CODE", new QLabel(this));
    lblSaleLine = Named("SALE_LINE_NAME", new QLabel(this));
    // The dialog is passed twice: as the parent that destroys the table, and as the owner of the
    // rows that moveOn extends.
    grdTempSaleLine = Named("grdTempSaleLine", new TSaleListTable(this, this));
    grdTempSaleLine->setHorizontalHeaderLabels({QStringLiteral("Stock #"), QStringLiteral("Run #"), QStringLiteral("Real Stock #"),
                                                QStringLiteral("Validated"), QStringLiteral("Validation Message"), QStringLiteral("Ready"),
                                                QStringLiteral("Done"), QStringLiteral("Resulting Message")});
    grdTempSaleLine->horizontalHeader()->setSectionResizeMode(ColMessage, QHeaderView::Stretch);
    grdTempSaleLine->horizontalHeader()->setSectionResizeMode(ColDoneMessage, QHeaderView::Stretch);
    // With AnyKeyPressed the first character from a scanner opens the editor and becomes the start
    // of the entry, so no click is needed between entries.
    grdTempSaleLine->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    grdTempSaleLine->setItemDelegate(new TSaleListDelegate(grdTempSaleLine));
    rgInputType = Named("rgInputType", new TRadioGroup(QStringLiteral("Input Type"), this));
    rgInputType->SetItems({QStringLiteral("Stock #"), QStringLiteral("Stock # - Run #")});
    edStartRunNumber = Named("edStartRunNumber", new QLineEdit(QStringLiteral("1"), this));
    // Three digits match the upper limit of 999 in CheckStartRunNumber.
    edStartRunNumber->setMaxLength(3);
    btnValidate = NamedButton(this, "btnValidate", QStringLiteral("Validate Vehicles"));
    btnMoveAdd = NamedButton(this, "btnMoveAdd", QStringLiteral("Move/Add Vehicles"));
    btnClearData = NamedButton(this, "btnClearData", QStringLiteral("Clear Data"));
    btnPaste = NamedButton(this, "btnPaste", QStringLiteral("Paste"), QStringLiteral("Paste Stock #'s from clipboard..."));
    btnCopy = NamedButton(this, "btnCopy", QStringLiteral("Copy"), QStringLiteral("Copy Stock #'s to clipboard..."));
    btnPrint = NamedButton(this, "btnPrint", QStringLiteral("Print"));
    btnClose = NamedButton(this, "btnClose", QStringLiteral("Close"));
    actEditCar = Named("actEditCar", new QAction(QStringLiteral("Edit Car..."), this));
    grdTempSaleLine->setContextMenuPolicy(Qt::ActionsContextMenu);
    grdTempSaleLine->addAction(actEditCar);

    auto *rows = new TFormRows(this);
    rows->Add(QStringLiteral("Auction:"), lblAuction);
    rows->Add(QStringLiteral("Sale Line:"), lblSaleLine);
    rows->Add(QStringLiteral("Start Run #:"), edStartRunNumber);
    auto *top = new QHBoxLayout;
    top->addLayout(rows);
    top->addWidget(rgInputType);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grdTempSaleLine, 1);
    layout->addLayout(ButtonRow({btnValidate, btnMoveAdd, btnClearData, btnPaste, btnCopy, btnPrint}, {btnClose}));

    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnValidate, &QPushButton::clicked, this, &TfrmBuildSaleLine::Validate);
    connect(btnMoveAdd, &QPushButton::clicked, this, &TfrmBuildSaleLine::MoveAdd);
    connect(btnClearData, &QPushButton::clicked, this, &TfrmBuildSaleLine::ClearData);
    connect(btnPaste, &QPushButton::clicked, this, [this] { PasteStockNumbers(QApplication::clipboard()->text()); });
    connect(btnCopy, &QPushButton::clicked, this, &TfrmBuildSaleLine::CopyStockNumbers);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmBuildSaleLine::Print);
    connect(actEditCar, &QAction::triggered, this, &TfrmBuildSaleLine::EditCar);
    connect(rgInputType, &TRadioGroup::itemIndexChanged, this, &TfrmBuildSaleLine::SetInputType);
    // editingFinished also comes when the field loses the focus, so the dialog must be visible for
    // the check to make sense. A refused number gets the focus back with its text selected for
    // retyping.
    connect(edStartRunNumber, &QLineEdit::editingFinished, this, [this] {
        if (isVisible() && !CheckStartRunNumber()) {
            edStartRunNumber->setFocus();
            edStartRunNumber->selectAll();
        }
    });
    connect(grdTempSaleLine->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmBuildSaleLine::CopyColumn);
    // cellChanged is emitted for the items render sets as well as for typed ones; m_processing is
    // how cellEdited tells them apart.
    connect(grdTempSaleLine, &QTableWidget::cellChanged, this, &TfrmBuildSaleLine::cellEdited);
}

// A failed read is reported over the parent, since this dialog is not yet on screen, and the
// answer is Rejected without opening it. A sale line that is not found leaves both labels empty
// and the dialog still opens. Rows of an earlier run are cleared first.
int TfrmBuildSaleLine::Execute(qint64 auctionId, qint64 saleLineId)
{
    AuctionId = auctionId;
    SaleLineId = saleLineId;
    try {
        TAstaClientDataSet line(nullptr, m_dataModule->DataConnection());
        line.SetSQL(QStringLiteral("select * from vw_pl_auction_sale_line where 0=:key and auction_id=:auction_id and "
                                   "sale_line_id=:sale_line_id"));
        // Binding 0 makes the condition 0=:key true, so the auction and the sale line alone choose
        // the row.
        line.ParamByName(QStringLiteral("key"))->SetValue(0);
        line.ParamByName(QStringLiteral("auction_id"))->SetValue(auctionId);
        line.ParamByName(QStringLiteral("sale_line_id"))->SetValue(saleLineId);
        line.Open();
        lblAuction->setText(line.IsEmpty() ? QString() : line.FieldByName(QStringLiteral("AUCTION_CODE"))->AsString());
        lblSaleLine->setText(line.IsEmpty() ? QString() : line.FieldByName(QStringLiteral("SALE_LINE_NAME"))->AsString());
    } catch (const ZException &e) {
        Interaction().Error(parentWidget(), windowTitle(), e.message());
        return Rejected;
    }
    ClearData();
    return exec();
}

void TfrmBuildSaleLine::AddEntry(const QString &stock, const QString &runNumber)
{
    TSaleListRow row;
    row.Entry = stock;
    row.RunNumber = runNumber;
    m_rows.append(row);
    render();
}

// Index 1 is "Stock # - Run #"; with nothing chosen the answer is false.
bool TfrmBuildSaleLine::ByRunNumber() const
{
    return rgInputType->ItemIndex() == 1;
}

// With run numbers typed per row, the start number is emptied and disabled; otherwise it goes back
// to 1, replacing whatever was typed there. The comparison keeps a call that came from the radio
// group from setting the same index again.
void TfrmBuildSaleLine::SetInputType(int type)
{
    if (rgInputType->ItemIndex() != type)
        rgInputType->SetItemIndex(type);
    grdTempSaleLine->setColumnHidden(ColRun, type != 1);
    edStartRunNumber->setEnabled(type != 1);
    edStartRunNumber->setText(type == 1 ? QString() : QStringLiteral("1"));
}

// Drops the rows and hides the result columns, which Validate and MoveAdd show again when they
// have something to put there. The chosen input type survives, while the start run number is reset
// through SetInputType.
void TfrmBuildSaleLine::ClearData()
{
    m_rows.clear();
    for (int column : {ColNewStock, ColValidated, ColMessage, ColReady, ColDone, ColDoneMessage})
        grdTempSaleLine->setColumnHidden(column, true);
    // A vehicle to open is the real stock number validation gives.
    actEditCar->setEnabled(false);
    SetInputType(rgInputType->ItemIndex() < 0 ? 0 : rgInputType->ItemIndex());
    btnPrint->setToolTip(QStringLiteral("Print..."));
    render();
    // render has to run first, as it creates row 0 even for an empty list.
    grdTempSaleLine->setCurrentCell(0, ColStock);
    grdTempSaleLine->setFocus();
}

// Replaces the cells from m_rows, so a change to a row becomes visible after the next call, and
// text that exists only in a cell is lost.
void TfrmBuildSaleLine::render()
{
    // While this is set, cellEdited ignores the cellChanged signals that setItem causes; without
    // it drawing would be taken for editing and call render again. The old value returns on
    // leaving the method.
    const QScopedValueRollback processing(m_processing, true);
    // Read before the row count changes, because removing rows can move the current cell.
    const int current = grdTempSaleLine->currentRow();
    // An empty list still shows the row its first entry is typed or scanned into.
    grdTempSaleLine->setRowCount(std::max(int(m_rows.size()), 1));
    if (m_rows.isEmpty()) {
        for (int c = 0; c < ColumnCount; ++c) {
            const bool entry = c == ColStock || c == ColRun;
            grdTempSaleLine->setItem(0, c, saleListCell(QString(), entry));
            if (!entry)
                grdTempSaleLine->item(0, c)->setBackground(kSaleListSilver);
        }
    }
    for (int r = 0; r < m_rows.size(); ++r) {
        const TSaleListRow &row = m_rows.at(r);
        grdTempSaleLine->setItem(r, ColStock, saleListCell(row.Entry, true));
        grdTempSaleLine->setItem(r, ColRun, saleListCell(row.RunNumber, true));
        grdTempSaleLine->setItem(r, ColNewStock, saleListCell(row.NewStock ? QString::number(*row.NewStock) : QString(), false));
        grdTempSaleLine->setItem(r, ColValidated, saleListCheck(row.Validated));
        grdTempSaleLine->setItem(r, ColMessage, saleListCell(row.Message, false));
        grdTempSaleLine->setItem(r, ColReady, saleListCheck(row.Ready));
        grdTempSaleLine->setItem(r, ColDone, saleListCheck(row.Done));
        grdTempSaleLine->setItem(r, ColDoneMessage, saleListCell(row.DoneMessage, false));
        for (int c = 0; c < ColumnCount; ++c) {
            // An invalid colour leaves the default background, which is how typing cells look in a
            // row that is not ready. A ready row is coloured in all its cells, and Done matters
            // for the colour just when Ready is set too.
            QColor colour = (c == ColStock || c == ColRun) ? QColor() : kSaleListSilver;
            if (row.Ready)
                colour = row.Done ? kSaleListDone : kSaleListReady;
            if (colour.isValid())
                grdTempSaleLine->item(r, c)->setBackground(colour);
        }
    }
    if (current >= 0 && current < grdTempSaleLine->rowCount())
        grdTempSaleLine->setCurrentCell(current, std::max(grdTempSaleLine->currentColumn(), 0));
}

// The row may equal m_rows.size() in one case: an empty list, where render shows row 0 with no
// data behind it. Typing there creates the first row.
void TfrmBuildSaleLine::cellEdited(int row, int column)
{
    if (m_processing || row < 0 || row > m_rows.size() || (column != ColStock && column != ColRun))
        return;
    if (row == m_rows.size())
        m_rows.append(TSaleListRow()); // the first entry of an empty list
    const QString entry = grdTempSaleLine->item(row, ColStock) ? grdTempSaleLine->item(row, ColStock)->text() : QString();
    const QString run = grdTempSaleLine->item(row, ColRun) ? grdTempSaleLine->item(row, ColRun)->text() : QString();
    // Both texts are passed whichever cell changed. If the edit is refused, the render below
    // overwrites the typed text with what the row holds.
    if (!EditSaleListRow(m_rows[row], entry, run))
        Interaction().Error(this, QStringLiteral("Error"), QStringLiteral("Vehicle You try to EDIT was DONE!!!"));
    render();
}

// Looks up the stock number of an inventory id within the session's pool and remembers the answer,
// an empty one included. checkAll and ValidateSaleList can both ask for the same id, and the
// second time needs no query. Validate empties the memory at its start.
QString TfrmBuildSaleLine::stockOfId(qint64 inventoryId)
{
    if (m_labels.contains(inventoryId))
        return m_labels.value(inventoryId);
    ParamList params;
    params.add(QStringLiteral("id"), inventoryId);
    params.add(QStringLiteral("pool_id"), m_dataModule->Session.PoolId);
    const QString stock =
        m_dataModule->GetSQLValue(QStringLiteral("select ctrl_num from pl_inventory where id=:id and pool_id=:pool_id"), params);
    m_labels.insert(inventoryId, stock);
    return stock;
}

// Asks about the whole list in one query and leaves the answers in m_checked, where checkStock
// finds them. Rows 1001 and 1002 are sent as "1001,1002". A number missing from the answer is not
// an error: checkStock asks for it separately.
void TfrmBuildSaleLine::checkAll()
{
    QStringList stocks;
    for (const TSaleListRow &row : std::as_const(m_rows)) {
        bool ok = false;
        // An entry that does not lead to a positive number is left out of the query; its row is
        // still seen by ValidateSaleList.
        const qint64 stock = SaleListEntryStock(row.Entry, [this](qint64 id) { return stockOfId(id); }).toLongLong(&ok);
        if (ok && stock > 0)
            stocks << QString::number(stock);
    }
    if (stocks.isEmpty())
        return;
    try {
        TAstaClientDataSet answers(nullptr, m_dataModule->DataConnection());
        answers.SetSQL(QStringLiteral("select ctrl_num, ready_set, new_ctrl_num, test_desc from "
                                      "pl_test_addcars_to_sale(:auction_id, :sale_line_id, :stocks)"));
        answers.ParamByName(QStringLiteral("auction_id"))->SetValue(AuctionId);
        answers.ParamByName(QStringLiteral("sale_line_id"))->SetValue(SaleLineId);
        answers.ParamByName(QStringLiteral("stocks"))->SetValue(stocks.join(QLatin1Char(',')));
        answers.Open();
        for (int r = 0; r < answers.RecordCount(); ++r) {
            TSaleListCheck check;
            check.Ready = answers.CellValue(r, 1).toDouble() == 1;
            // Zero or an empty value means there is no real stock number, and NewStock stays unset
            // instead of holding 0.
            const qint64 newStock = qint64(answers.CellValue(r, 2).toDouble());
            if (newStock > 0)
                check.NewStock = newStock;
            check.Message = answers.CellValue(r, 3).toString();
            m_checked.insert(answers.CellValue(r, 0).toLongLong(), check);
        }
    } catch (const ZException &) {
        // Each stock number is then asked on its own, and a failing one marks its row only.
        m_checked.clear();
    }
}

// Prefers the answer checkAll fetched and calls the procedure for a number that has none. Both
// paths read the result alike: ready means exactly 1, and a new stock number counts when above 0.
// An exception from the call goes on to the caller.
TSaleListCheck TfrmBuildSaleLine::checkStock(qint64 stock)
{
    if (m_checked.contains(stock))
        return m_checked.value(stock);
    ParamList params;
    params.add(QStringLiteral("AUCTIONID"), AuctionId);
    params.add(QStringLiteral("SALELINEID"), SaleLineId);
    params.add(QStringLiteral("CTRLNUM"), stock);
    const ParamList answer = m_dataModule->DataConnection()->CallProc(QStringLiteral("QUENDRIX.USP_PL_TEST_ADDCAR_TO_SALE"), params);
    TSaleListCheck check;
    check.Ready = answer.asString(QStringLiteral("READY_SET")).toDouble() == 1;
    const qint64 newStock = answer.asString(QStringLiteral("NEW_CTRL_NUM")).toDouble();
    if (newStock > 0)
        check.NewStock = newStock;
    check.Message = answer.asString(QStringLiteral("TEST_DESC"));
    return check;
}

// The order matters: the remembered answers are dropped so that the database is asked afresh,
// checkAll fills them in bulk, and ValidateSaleList then draws on them through the two callbacks.
void TfrmBuildSaleLine::Validate()
{
    if (m_rows.isEmpty()) {
        Interaction().Inform(this, windowTitle(), QStringLiteral("There are no records to Validate!!!"));
        return;
    }
    for (int column : {ColNewStock, ColValidated, ColMessage, ColReady})
        grdTempSaleLine->setColumnHidden(column, false);
    actEditCar->setEnabled(true);
    m_labels.clear();
    m_checked.clear();
    checkAll();
    ValidateSaleList(
        m_rows, [this](qint64 id) { return stockOfId(id); }, [this](qint64 stock) { return checkStock(stock); });
    // The results are now in the rows; answers kept longer could go stale.
    m_checked.clear();
    render();
}

// Works from the marks already in the rows and does not validate again. The rows are marked after
// the database calls and the reading of the result have succeeded.
void TfrmBuildSaleLine::MoveAdd()
{
    if (!Interaction().AskYesNo(this, QStringLiteral("Confirm"),
                                QStringLiteral("Are you sure you want to MOVE/ADD the Validated Vehicles into the Sale Line?")))
        return;
    if (m_rows.isEmpty()) {
        Interaction().Inform(this, windowTitle(), QStringLiteral("There are no records to Move/Add!!!"));
        return;
    }
    for (int column : {ColDone, ColDoneMessage})
        grdTempSaleLine->setColumnHidden(column, false);
    // A pending row may carry a message from an earlier try, which would be mistaken for the
    // outcome of this one.
    for (TSaleListRow &row : m_rows)
        if (row.Pending())
            row.DoneMessage.clear();
    bool ok = false;
    const int start = edStartRunNumber->text().trimmed().toInt(&ok);
    // A start number that cannot be read as an integer, such as the empty text in run number mode,
    // is passed as 1.
    const QList<QPair<qint64, int>> pairs = SaleListPositions(m_rows, ok ? start : 1, ByRunNumber());
    if (pairs.isEmpty()) {
        render();
        Interaction().Inform(this, windowTitle(), QStringLiteral("There are no vehicles to be MOVED/ADDED in this Sale."));
        return;
    }
    // Each pair becomes one line with a tab between its values: 1001 and 5 give "1001", a tab and
    // "5". Line feeds join the lines into the single text parameter.
    QStringList lines;
    for (const auto &pair : pairs)
        lines << QStringLiteral("%1\t%2").arg(pair.first).arg(pair.second);
    QString refused;
    try {
        TDataConnection *connection = m_dataModule->DataConnection();
        TAstaClientDataSet query(nullptr, connection);
        // The key is drawn beforehand because the function is given it and the outcome is then
        // read from app_result under the same key.
        const qint64 resultId = TdmMain::DrawKey(connection, QStringLiteral("seq_app_result"));
        ParamList params;
        params.add(QStringLiteral("result_id"), resultId);
        params.add(QStringLiteral("auction_id"), AuctionId);
        params.add(QStringLiteral("sale_line_id"), SaleLineId);
        params.add(QStringLiteral("pairs"), lines.join(QLatin1Char('\n')));
        query.SetSQL(QStringLiteral("select pl_addcars_to_sale_line(:result_id, :auction_id, :sale_line_id, :pairs) as moved"));
        for (const ParamItem &item : params)
            query.ParamByName(item.name())->SetValue(item.toVariant());
        // Opening this select is what runs the move; its "moved" column is not read.
        query.Open();
        ParamList byId;
        byId.add(QStringLiteral("id"), resultId);
        query.Close();
        query.SetSQL(QStringLiteral("select result from app_result where id=:id"));
        query.ParamByName(QStringLiteral("id"))->SetValue(resultId);
        query.Open();
        // Without a result row it is unknown which vehicles were refused, so this is handled as a
        // failure and no row is marked.
        if (query.IsEmpty())
            throw ZException(QStringLiteral("The result of the move was not found."));
        refused = query.FieldByName(QStringLiteral("RESULT"))->AsString();
        // The row served to hand over this one result and is removed once its text has been
        // copied.
        connection->ExecSQL(QStringLiteral("delete from app_result where id=:id"), byId);
    } catch (const ZException &e) {
        // Nothing is marked: the rows stay ready for another try.
        render();
        Interaction().Error(this, QStringLiteral("Error"), e.message());
        return;
    }
    ApplySaleListResult(m_rows, refused);
    render();
}

// Appends one row per line to the rows already there. "1001", a blank line and "1002", each ended
// by a line break, give three rows with the middle one empty, so gaps in the list are kept. The
// first line that is not an integer stops the paste, and the rows before it stay.
void TfrmBuildSaleLine::PasteStockNumbers(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line break leaves an empty last piece after the split, which is not an entry. Just
    // one is dropped, so a deliberate empty row at the end survives.
    if (!lines.isEmpty() && lines.constLast().trimmed().isEmpty())
        lines.removeLast();
    for (const QString &line : std::as_const(lines)) {
        const QString stock = line.trimmed();
        bool ok = stock.isEmpty();
        if (!ok)
            stock.toLongLong(&ok);
        if (!ok) {
            // The rows accepted so far are already in m_rows and must be drawn before the message
            // opens.
            render();
            Interaction().Error(this, QStringLiteral("Error"), QStringLiteral("'%1' is not a valid integer value").arg(stock));
            return;
        }
        TSaleListRow row;
        row.Entry = stock;
        m_rows.append(row);
    }
    render();
}

// Copies the entries as typed, not the real stock numbers from validation. Empty rows become blank
// lines, which PasteStockNumbers turns back into empty rows.
void TfrmBuildSaleLine::CopyStockNumbers()
{
    QString text;
    for (const TSaleListRow &row : std::as_const(m_rows))
        text += row.Entry + QStringLiteral("\r\n");
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(text);
}

// Runs on a click on a column header. The loop follows m_rows, so the blank row shown for an empty
// list is not copied. Check columns have no text and are written as 1 or 0.
void TfrmBuildSaleLine::CopyColumn(int column)
{
    if (column < 0 || column >= ColumnCount)
        return;
    QString text;
    for (int r = 0; r < m_rows.size(); ++r) {
        const QTableWidgetItem *item = grdTempSaleLine->item(r, column);
        const bool check = column == ColValidated || column == ColReady || column == ColDone;
        text += (item ? (check ? QString::number(item->checkState() == Qt::Checked ? 1 : 0) : item->text()) : QString())
                + QStringLiteral("\r\n");
    }
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(text);
    Interaction().Inform(
        this, windowTitle(),
        QStringLiteral("This \"%1\" Column Values Are Copied into Clipboard!!!").arg(QLatin1String(kSaleListFields[column])));
}

// The values of a row must stand in the order of kSaleListFields and of the column numbers, as the
// three are matched by position. Hidden columns are part of the data but are left out of the shown
// list.
void TfrmBuildSaleLine::Print()
{
    if (!m_dataModule)
        return;
    // The list as it stands goes into a dataset of its own, shown by a grid of the columns the
    // window shows, which the grid print offers to choose from.
    QList<ColumnDesc> columns;
    for (int c = 0; c < ColumnCount; ++c) {
        const bool text = c == ColStock || c == ColRun || c == ColMessage || c == ColDoneMessage;
        columns.append({QLatin1String(kSaleListFields[c]), text ? ColumnType::String : ColumnType::Integer, text ? 256 : 0});
    }
    QList<QVariantList> rows;
    for (const TSaleListRow &row : std::as_const(m_rows))
        rows.append({row.Entry, row.RunNumber, row.NewStock ? QVariant(*row.NewStock) : QVariant(), int(row.Validated), row.Message,
                     int(row.Ready), int(row.Done), row.DoneMessage});
    QList<std::pair<QString, QString>> shown;
    for (int c = 0; c < ColumnCount; ++c) {
        if (!grdTempSaleLine->isColumnHidden(c))
            shown.append({QLatin1String(kSaleListFields[c]), grdTempSaleLine->horizontalHeaderItem(c)->text()});
    }
    PrintRows(this, columns, rows, shown, {QStringLiteral("VALID_DONE"), QStringLiteral("READY_INSERT"), QStringLiteral("DONE")},
              windowTitle(), m_dataModule->Session.FullName);
}

// Passes at once when the rows have their own run numbers, since the start field is then empty.
// Otherwise 1 and 999 are both accepted, while 0, an empty field and text that is no integer are
// refused with a message.
bool TfrmBuildSaleLine::CheckStartRunNumber()
{
    if (ByRunNumber())
        return true;
    bool ok = false;
    const int start = edStartRunNumber->text().trimmed().toInt(&ok);
    if (ok && start >= 1 && start <= 999)
        return true;
    Interaction().Inform(this, windowTitle(), QStringLiteral("Start Run # must be from 1 to 999!!!"));
    return false;
}

// Opens the vehicle of the current row by the real stock number from validation, not by the typed
// entry. The rows are not checked again afterwards, so a change made in the editor shows after the
// next Validate.
void TfrmBuildSaleLine::EditCar()
{
    const int row = grdTempSaleLine->currentRow();
    if (grdTempSaleLine->isColumnHidden(ColNewStock) || row < 0 || row >= m_rows.size())
        return;
    // A row without a real stock number searches for 0. When the lookup finds nothing the id is 0,
    // and the check below reports it.
    const qint64 stock = m_rows.at(row).NewStock.value_or(0);
    ParamList params;
    params.add(QStringLiteral("ctrl_num"), stock);
    params.add(QStringLiteral("pool_id"), m_dataModule->Session.PoolId);
    const qint64 id =
        m_dataModule->GetSQLValue(QStringLiteral("select id from pl_inventory where ctrl_num=:ctrl_num and pool_id=:pool_id "), params)
            .toLongLong();
    if (id < 1) {
        Interaction().Error(this, QStringLiteral("Error"), QStringLiteral("There is no Stock #%1 at your Auction!").arg(stock));
        return;
    }
    TSeam<TInventoryContract>::Get().EditCar({*m_dataModule, this}, id, 0);
}
