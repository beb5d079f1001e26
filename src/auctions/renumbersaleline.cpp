/*
 * Gives the vehicles of one sale line new run numbers, and if wanted a new sale line, and saves
 * them in a single server call. Load() fills m_rows, Set() and CheckNumbers() change the new
 * values in it, and render() copies it to the table after each change. The table is display only:
 * m_rows holds the work, and table row r shows m_rows entry r. Renumber() completes the numbering
 * and sends all rows together, and the dialog closes through OK only if that succeeds.
 */
#include "auctions/renumbersaleline.h"
#include "auctions/tabletitlesort.h"
#include "auctions/tableprint.h"

#include "frame/controls/combofill.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

// The grid's columns in order, with how a row shows in each.
struct TRenumberColumn
{
    const char *title;
    // Returns the typed value and not its text: render() converts it for display, while sortRows()
    // passes it on unchanged, so a run number reaches the sorter as a number.
    QVariant (*value)(const TRenumberSaleRow &row);
};

// A position of 0 or less means that there is no run number, and gives an empty cell in place of a
// 0.
QVariant renumberRunValue(int position)
{
    return position > 0 ? QVariant(position) : QVariant();
}

// The place of an entry is its column index for the titles, the cells and the sort alike, so a
// column is added or moved here alone.
const TRenumberColumn kRenumberColumns[] = {
    {"Stock #", [](const TRenumberSaleRow &r) { return QVariant(r.Stock); }},
    {"Old Sale Line", [](const TRenumberSaleRow &r) { return QVariant(r.SaleLineName); }},
    {"Old Run#", [](const TRenumberSaleRow &r) { return renumberRunValue(r.SeqOrder); }},
    {"New Sale Line", [](const TRenumberSaleRow &r) { return QVariant(r.NewSaleLineName); }},
    {"New Run#", [](const TRenumberSaleRow &r) { return renumberRunValue(r.NewSeqOrder); }},
    {"Year", [](const TRenumberSaleRow &r) { return QVariant(r.Year); }},
    {"Make", [](const TRenumberSaleRow &r) { return QVariant(r.Make); }},
    {"Model", [](const TRenumberSaleRow &r) { return QVariant(r.Model); }},
    {"VIN", [](const TRenumberSaleRow &r) { return QVariant(r.Vin); }},
    {"Row", [](const TRenumberSaleRow &r) { return QVariant(r.LotRow); }},
    {"Slot", [](const TRenumberSaleRow &r) { return QVariant(r.LotSlot); }},
};
constexpr int kRenumberColumnCount = int(std::size(kRenumberColumns));

} // namespace

TfrmRenumberSaleLine::TfrmRenumberSaleLine(TdmMain *dataModule, QWidget *parent)
    : QDialog(parent)
    , Beep([] { QApplication::beep(); })
    , m_dataModule(dataModule)
{
    setObjectName(QStringLiteral("frmRenumberSaleLine"));
    setWindowTitle(QStringLiteral("ReNumber Sale Line"));
    resize(900, 560);
    grdTempSaleLine = Named("grdTempSaleLine", new QTableWidget(0, kRenumberColumnCount, this));
    QStringList titles;
    for (const TRenumberColumn &column : kRenumberColumns)
        titles << QLatin1String(column.title);
    grdTempSaleLine->setHorizontalHeaderLabels(titles);
    grdTempSaleLine->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTempSaleLine->setSelectionBehavior(QAbstractItemView::SelectRows);
    txtRunNumber = Named("txtRunNumber", new QLineEdit(QStringLiteral("1"), this));
    txtStockNumber = Named("txtStockNumber", new QLineEdit(this));
    btnSet = NamedButton(this, "btnSet", QStringLiteral("Set"));
    btnCheck = NamedButton(this, "btnCheck", QStringLiteral("Check Numbers"),
                           QStringLiteral("Fill In the Rest Empty Run Numbers With Incremental Values starting with the biggest last Run # ..."));
    cmbSaleLine = Named("cmbSaleLine", new QComboBox(this));
    btnClear = NamedButton(this, "btnClear", QStringLiteral("Clear New Values"),
                           QStringLiteral("Clear All New Run Numbers and New Sale Lines..."));
    btnOK = NamedButton(this, "btnOK", QStringLiteral("ReNumber Sale Line"),
                        QStringLiteral("Save All New Values as New Run #'s and New Sale Line For the Vehicles..."));
    btnCancel = NamedButton(this, "btnCancel", QStringLiteral("Cancel"));
    btnPrintGrid = NamedButton(this, "btnPrintGrid", QStringLiteral("Print"));

    auto *entry = new QHBoxLayout;
    entry->addWidget(new QLabel(QStringLiteral("New Run #"), this));
    entry->addWidget(txtRunNumber);
    entry->addWidget(new QLabel(QStringLiteral("Stock #"), this));
    entry->addWidget(txtStockNumber);
    entry->addWidget(btnSet);
    entry->addWidget(btnCheck);
    entry->addWidget(new QLabel(QStringLiteral("New Sale Line"), this));
    entry->addWidget(cmbSaleLine, 1);
    entry->addWidget(btnClear);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(entry);
    layout->addWidget(grdTempSaleLine, 1);
    layout->addLayout(ButtonRow({btnPrintGrid}, {btnOK, btnCancel}));

    // Both entry boxes pass their key presses through eventFilter(), which gives Enter its meaning
    // there.
    txtRunNumber->installEventFilter(this);
    txtStockNumber->installEventFilter(this);
    connect(btnSet, &QPushButton::clicked, this, &TfrmRenumberSaleLine::Set);
    connect(btnCheck, &QPushButton::clicked, this, &TfrmRenumberSaleLine::CheckNumbers);
    // The lambda keeps the button's "checked" argument from arriving as the "sure" parameter.
    connect(btnClear, &QPushButton::clicked, this, [this] { ClearNewValues(); });
    // This signal comes only when the user picks an item, so filling the box in Load() does not
    // reset the entry boxes through ChooseSaleLine().
    connect(cmbSaleLine, &QComboBox::activated, this, &TfrmRenumberSaleLine::ChooseSaleLine);
    // After a failed save the dialog stays open with the entered numbers.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (Renumber())
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnPrintGrid, &QPushButton::clicked, this, [this] {
        PrintTable(this, grdTempSaleLine, windowTitle(), m_dataModule ? m_dataModule->Session.FullName : QString());
    });
    m_titleSort = new TTableTitleSort(grdTempSaleLine, [this] { sortRows(); });
}

// Hands the click to the title sorter and sorts at once, so the rows agree with what SortColumns()
// reports.
void TfrmRenumberSaleLine::SortByTitle(int column, bool add)
{
    m_titleSort->Click(column, add);
    sortRows();
}

QList<TTableTitleSort::Column> TfrmRenumberSaleLine::SortColumns() const
{
    return m_titleSort->Columns();
}

// Sorts m_rows itself and then redraws, which keeps the table's row numbers equal to the list's.
// Set() depends on that when it selects the row it has changed.
void TfrmRenumberSaleLine::sortRows()
{
    m_titleSort->Sort(m_rows, [](const TRenumberSaleRow &row, int column) { return kRenumberColumns[column].value(row); });
    render();
}

// Returns Rejected without showing the dialog when the line cannot be read.
int TfrmRenumberSaleLine::ExecuteRenumber(qint64 auctionId, qint64 saleLineId, bool recover)
{
    if (!Load(auctionId, saleLineId, recover))
        return Rejected;
    txtStockNumber->setFocus();
    return exec();
}

bool TfrmRenumberSaleLine::Load(qint64 auctionId, qint64 saleLineId, bool recover)
{
    // Must be worked out before the two ids are overwritten below, as it compares the request with
    // the line loaded last. Recovery applies only to the same auction and the same sale line; any
    // other request is read anew.
    const bool keep = recover && auctionId == m_auctionId && saleLineId == m_saleLineId;
    m_auctionId = auctionId;
    m_saleLineId = saleLineId;
    try {
        // Kept work keeps its "New Sale Line" choice and its next run number with it.
        if (!keep) {
            TAstaClientDataSet lines(nullptr, m_dataModule->DataConnection());
            lines.SetSQL(QStringLiteral("select a.sale_line_id, (select b.name from pl_sale_line b where b.id=a.sale_line_id) as "
                                        "sale_line_name from pl_auction_sale_line a where auction_id=:auction_id"));
            lines.ParamByName(QStringLiteral("auction_id"))->SetValue(auctionId);
            lines.Open();
            FillComboBox(cmbSaleLine, &lines, QStringLiteral("sale_line_name"), QStringLiteral("sale_line_id"),
                         {.Select = saleLineId, .MissingShowsFirst = true});
            // Taken right after the line has been preselected, before the user can choose another.
            // CheckNumbers() passes it on together with m_saleLineId.
            m_saleLineName = cmbSaleLine->currentText();
            TAstaClientDataSet cars(nullptr, m_dataModule->DataConnection());
            cars.SetSQL(QStringLiteral(
                "select SEQ_ORDER, SALE_LINE_ID, sale_line_name, AUCTION_ID, INVENTORY_ID, SALE_ROW, SALE_SLOT, SALE_POS, YEAR, "
                "MAKE, MODEL, CLAIM_NUM, CTRL_NUM,  LOT_ROW, LOT_SLOT, COLOR, VIN, LICENSE_PLATE_NUM, IS_SOLD from "
                "VW_PL_SALE_LINE_INVENTORY where auction_id = :auction_id and sale_line_id = :sale_line_id order by seq_order desc"));
            cars.ParamByName(QStringLiteral("auction_id"))->SetValue(auctionId);
            cars.ParamByName(QStringLiteral("sale_line_id"))->SetValue(saleLineId);
            cars.Open();
            // The old rows go only once the query has succeeded. The title sort is cleared with
            // them, since the new rows come in run order.
            m_rows.clear();
            m_titleSort->Clear();
            // The query delivers the highest run number first and the loop walks it backwards, so
            // m_rows ends up ascending. Record numbers start at 1: with three records r runs 2, 1,
            // 0 and reads records 3, 2, 1.
            for (int r = cars.RecordCount() - 1; r >= 0; --r) {
                cars.SetRecNo(r + 1);
                const auto text = [&cars](const char *field) { return cars.FieldByName(QLatin1String(field))->AsString(); };
                TRenumberSaleRow row;
                row.SaleLineId = cars.FieldByName(QStringLiteral("SALE_LINE_ID"))->AsInteger();
                row.SaleLineName = text("SALE_LINE_NAME");
                row.SeqOrder = int(cars.FieldByName(QStringLiteral("SEQ_ORDER"))->AsInteger());
                row.InventoryId = cars.FieldByName(QStringLiteral("INVENTORY_ID"))->AsInteger();
                row.Stock = cars.FieldByName(QStringLiteral("CTRL_NUM"))->AsInteger();
                row.Year = text("YEAR");
                row.Make = text("MAKE");
                row.Model = text("MODEL");
                row.Vin = text("VIN");
                row.LotRow = text("LOT_ROW");
                row.LotSlot = text("LOT_SLOT");
                m_rows.append(row);
            }
            // Newly read rows have not been checked, so CheckNumbers() has to run for them again.
            m_checked = false;
            txtRunNumber->setText(QStringLiteral("1"));
            txtStockNumber->clear();
        }
    } catch (const ZException &e) {
        // The message belongs to the parent window, because ExecuteRenumber() has not shown this
        // dialog yet.
        Interaction().Error(parentWidget(), windowTitle(), e.message());
        return false;
    }
    // Kept work is drawn again as well, from the rows already in memory.
    render();
    return true;
}

// Builds every cell anew from m_rows. The table owns its items and deletes the one that setItem()
// replaces, so nothing has to be freed here.
void TfrmRenumberSaleLine::render()
{
    grdTempSaleLine->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r)
        for (int c = 0; c < kRenumberColumnCount; ++c)
            grdTempSaleLine->setItem(r, c, new QTableWidgetItem(kRenumberColumns[c].value(m_rows.at(r)).toString()));
}

// Without a selected item the data is empty and the result is 0.
qint64 TfrmRenumberSaleLine::chosenLine() const
{
    return cmbSaleLine->currentData().toLongLong();
}

// Gives the typed stock number the next run number and the chosen sale line, then prepares the
// boxes for the next vehicle. The focus returns to the stock number, so numbers can be entered one
// after another without the mouse.
void TfrmRenumberSaleLine::Set()
{
    const QString typed = txtStockNumber->text();
    if (typed.trimmed().isEmpty()) {
        Beep();
        txtStockNumber->setFocus();
        return;
    }
    bool ok = false;
    int next = txtRunNumber->text().trimmed().toInt(&ok);
    // Text that is not a number counts as 0, so the box shows 1 after a successful entry.
    if (!ok)
        next = 0;
    int row = -1;
    const TRenumberSet result = SetRenumberRow(m_rows, typed, next, chosenLine(), cmbSaleLine->currentText(), &row);
    if (result == TRenumberSet::NotFound) {
        // The text is put back and selected, so the next entry replaces it. The run number is not
        // used up.
        Beep();
        txtStockNumber->setText(typed);
        txtStockNumber->selectAll();
        txtStockNumber->setFocus();
        return;
    }
    if (result == TRenumberSet::Repeated) {
        // Only the sound tells of a repeat: both boxes keep their contents and the table is not
        // redrawn.
        Beep();
        return;
    }
    render();
    grdTempSaleLine->selectRow(row);
    // Counts on by one: after an entry with 7 the box offers 8.
    txtRunNumber->setText(QString::number(next + 1));
    txtStockNumber->clear();
    txtStockNumber->setFocus();
}

// Fills the rows once; m_checked turns later calls into no-ops, including the one that Renumber()
// makes after the button was used. A fresh load or ClearNewValues() makes it run again.
void TfrmRenumberSaleLine::CheckNumbers()
{
    if (m_checked)
        return;
    CheckRenumberRows(m_rows, m_saleLineId, m_saleLineName);
    m_checked = true;
    render();
}

// Removes the new values only and leaves the old run numbers and sale line. Passing true skips the
// question, for callers that have already decided.
void TfrmRenumberSaleLine::ClearNewValues(bool sure)
{
    if (!sure
        && !Interaction().AskYesNo(this, QStringLiteral("Confirm"),
                                   QStringLiteral("Are you really sure you want to clear all new values?")))
        return;
    for (TRenumberSaleRow &row : m_rows) {
        // 0 is the value for "not numbered", which renumberRunValue() shows as an empty cell.
        row.NewSeqOrder = 0;
        row.NewSaleLineId = 0;
        row.NewSaleLineName.clear();
    }
    m_checked = false;
    render();
}

void TfrmRenumberSaleLine::ChooseSaleLine(int index)
{
    // When the user picks an item it is already current and this does nothing; a call from code
    // moves the box here. Setting the index does not send "activated", so the method does not call
    // itself again.
    if (index >= 0 && cmbSaleLine->currentIndex() != index)
        cmbSaleLine->setCurrentIndex(index);
    // Numbering starts over at 1 for the newly chosen line, while values already set in the rows
    // stay.
    txtRunNumber->setText(QStringLiteral("1"));
    txtStockNumber->clear();
    txtStockNumber->setFocus();
}

// Returns true when the dialog may close. An empty list counts as done and never reaches the
// server.
bool TfrmRenumberSaleLine::Renumber()
{
    if (m_rows.isEmpty())
        return true;
    // Rows the user did not number are completed first, so the request is built from the checked
    // list.
    CheckNumbers();
    try {
        TAstaClientDataSet write(nullptr, m_dataModule->DataConnection());
        write.SetSQL(QStringLiteral("select pl_renumber_sale_line(:auction_id, :sale_line_id, :positions) as renumbered"));
        write.ParamByName(QStringLiteral("auction_id"))->SetValue(m_auctionId);
        write.ParamByName(QStringLiteral("sale_line_id"))->SetValue(m_saleLineId);
        // All rows travel in one parameter, so the server gets the whole new order in one call and
        // not vehicle by vehicle.
        write.ParamByName(QStringLiteral("positions"))->SetValue(RenumberSaleLineRequest(m_rows));
        // The server function is called through a select, so opening the dataset is what runs it.
        write.Open();
    } catch (const ZException &e) {
        // The line stays as it was; the work stays for another try.
        Interaction().Error(this, QStringLiteral("Error"), e.message());
        return false;
    }
    return true;
}

// Enter in the run number box moves on to the stock number, and Enter in the stock number box does
// the same as the Set button. Both the main key and the one on the keypad count.
bool TfrmRenumberSaleLine::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == txtStockNumber)
                Set();
            else
                txtStockNumber->setFocus();
            // The key press ends here. Passed on, it would reach the dialog, where Enter presses
            // the default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
