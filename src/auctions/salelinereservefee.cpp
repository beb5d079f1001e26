#include "auctions/salelinereservefee.h"

#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "common/zexception.h"

#include <QComboBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum SlotField { SlotId, SlotSeq, SlotFee, SlotBlocked, SlotPrime };

const QColor kReserveBlocked(255, 183, 183);
const QColor kReservePrime(216, 219, 87);

// The filters of the layout: caption, and which slots (blocked, prime) they keep.
struct TReserveFilter
{
    const char *caption;
    bool (*keeps)(int blocked, int prime);
};
const TReserveFilter kReserveFilters[] = {
    {"All", [](int, int) { return true; }},
    {"Blocked Run #s", [](int blocked, int) { return blocked == 1; }},
    {"Not Blocked Run #s", [](int blocked, int) { return blocked == 0; }},
    {"Prime Run #s", [](int, int prime) { return prime == 1; }},
    {"Not Blocked Prime Run #s", [](int blocked, int prime) { return prime == 1 && blocked == 0; }},
    {"Regular Run #s", [](int, int prime) { return prime == 0; }},
    {"Not Blocked Regular Run #s", [](int blocked, int prime) { return prime == 0 && blocked == 0; }},
};

} // namespace

TfrmSaleLineReserveFee::TfrmSaleLineReserveFee(TdmMain *dataModule, QWidget *parent)
    : QDialog(parent)
    , m_dataModule(dataModule)
{
    setObjectName(QStringLiteral("frmSaleLineReserveFee"));
    resize(520, 600);
    cmbFilter = Named("cmbFilter", new QComboBox(this));
    for (const TReserveFilter &filter : kReserveFilters)
        cmbFilter->addItem(QLatin1String(filter.caption));
    grdMaster = Named("grdMaster", new QTableWidget(0, ColumnCount, this));
    grdMaster->setHorizontalHeaderLabels({QStringLiteral("Run #"), QStringLiteral("Reservation Fee"), QStringLiteral("Blocked"),
                                          QStringLiteral("Prime")});
    grdMaster->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdMaster->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdMaster->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    btnAddRunNumbers = NamedButton(this, "btnAddRunNumbers", QStringLiteral("Add Run #s"));
    btnBlock = NamedButton(this, "btnBlock", QStringLiteral("Block..."));
    btnUnblock = NamedButton(this, "btnUnblock", QStringLiteral("Unblock..."));
    btnMarkPrime = NamedButton(this, "btnMarkPrime", QStringLiteral("Mark Prime..."));
    btnClearPrime = NamedButton(this, "btnClearPrime", QStringLiteral("Clear Prime..."));
    btnSetFee = NamedButton(this, "btnSetFee", QStringLiteral("Set Fee..."));
    btnDelete = NamedButton(this, "btnDelete", QStringLiteral("Delete..."));
    btnExit = NamedButton(this, "btnExit", QStringLiteral("Exit"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(ButtonRow({cmbFilter, btnAddRunNumbers}, {btnBlock, btnUnblock, btnMarkPrime, btnClearPrime, btnSetFee, btnDelete}));
    layout->addWidget(grdMaster, 1);
    layout->addLayout(ButtonRow({}, {btnExit}));

    PromptText = [](QWidget *owner, const QString &title, const QString &prompt, QString &answer) {
        bool ok = false;
        answer = QInputDialog::getText(owner, title, prompt, QLineEdit::Normal, answer, &ok);
        return ok;
    };
    connect(cmbFilter, &QComboBox::activated, this, &TfrmSaleLineReserveFee::ApplyFilter);
    connect(btnAddRunNumbers, &QPushButton::clicked, this, &TfrmSaleLineReserveFee::AddRunNumbers);
    connect(btnBlock, &QPushButton::clicked, this,
            [this] { SetColumn(QStringLiteral("blocked"), 1, QStringLiteral("Are You Sure You Want To BLOCK Selected Run #s?")); });
    connect(btnUnblock, &QPushButton::clicked, this,
            [this] { SetColumn(QStringLiteral("blocked"), 0, QStringLiteral("Are You Sure You Want To UNBLOCK Selected Run #s?")); });
    connect(btnMarkPrime, &QPushButton::clicked, this,
            [this] { SetColumn(QStringLiteral("prime"), 1, QStringLiteral("Are You Sure You Want To MARK PRIME For Selected Run #s?")); });
    connect(btnClearPrime, &QPushButton::clicked, this,
            [this] { SetColumn(QStringLiteral("prime"), 0, QStringLiteral("Are You Sure You Want To CLEAR PRIME For Selected Run #s?")); });
    connect(btnSetFee, &QPushButton::clicked, this, &TfrmSaleLineReserveFee::SetFee);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmSaleLineReserveFee::DeleteSlots);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::accept);
    connect(grdMaster, &QTableWidget::cellChanged, this, &TfrmSaleLineReserveFee::feeEdited);
    connect(grdMaster, &QTableWidget::itemSelectionChanged, this, &TfrmSaleLineReserveFee::updateButtons);
}

int TfrmSaleLineReserveFee::Execute(qint64 saleLineId)
{
    m_saleLineId = saleLineId;
    setWindowTitle(saleLineId == 0 ? QStringLiteral("Any Sale Line Reserve Fee Schedule")
                                   : TitlePrefix + QStringLiteral(" Sale Line Reserve Fee Schedule"));
    if (!Reopen())
        return Rejected;
    grdMaster->clearSelection();
    if (!m_slots.isEmpty())
        grdMaster->selectRow(0);
    grdMaster->setFocus();
    return exec();
}

bool TfrmSaleLineReserveFee::Reopen()
{
    try {
        TAstaClientDataSet master(nullptr, m_dataModule->DataConnection());
        master.SetSQL(QStringLiteral("select id, seq_order, reserve_fee, blocked, prime from pl_auction_reserves where "
                                     "pool_id=:pool_id and auction_id=0 and sale_line_id=:id order by seq_order"));
        master.ParamByName(QStringLiteral("pool_id"))->SetValue(m_dataModule->Session.PoolId);
        master.ParamByName(QStringLiteral("id"))->SetValue(m_saleLineId);
        master.Open();
        m_slots.clear();
        for (int r = 0; r < master.RecordCount(); ++r)
            m_slots.append({master.CellValue(r, 0), master.CellValue(r, 1), master.CellValue(r, 2), master.CellValue(r, 3),
                            master.CellValue(r, 4)});
    } catch (const ZException &e) {
        QMessageBox::critical(this, QStringLiteral("Error"), e.message());
        return false;
    }
    render();
    return true;
}

void TfrmSaleLineReserveFee::render()
{
    const QScopedValueRollback rendering(m_rendering, true);
    grdMaster->setRowCount(int(m_slots.size()));
    for (int r = 0; r < m_slots.size(); ++r) {
        const QVariantList &slot = m_slots.at(r);
        const int blocked = slot.at(SlotBlocked).toInt();
        const int prime = slot.at(SlotPrime).toInt();
        QList<QTableWidgetItem *> cells = {new QTableWidgetItem(slot.at(SlotSeq).toString()),
                                           new QTableWidgetItem(QLocale(QLocale::English).toString(slot.at(SlotFee).toDouble(), 'f', 2)),
                                           new QTableWidgetItem, new QTableWidgetItem};
        cells[ColBlocked]->setCheckState(blocked == 1 ? Qt::Checked : Qt::Unchecked);
        cells[ColPrime]->setCheckState(prime == 1 ? Qt::Checked : Qt::Unchecked);
        for (int c = 0; c < ColumnCount; ++c) {
            QTableWidgetItem *cell = cells.at(c);
            if (c != ColFee)
                cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            if (prime == 1)
                cell->setBackground(kReservePrime);
            else if (blocked == 1)
                cell->setBackground(kReserveBlocked);
            grdMaster->setItem(r, c, cell);
        }
    }
    ApplyFilter(cmbFilter->currentIndex());
    updateButtons();
}

void TfrmSaleLineReserveFee::ApplyFilter(int index)
{
    const TReserveFilter &filter = kReserveFilters[std::clamp(index, 0, int(std::size(kReserveFilters)) - 1)];
    for (int r = 0; r < m_slots.size(); ++r)
        grdMaster->setRowHidden(r, !filter.keeps(m_slots.at(r).at(SlotBlocked).toInt(), m_slots.at(r).at(SlotPrime).toInt()));
}

void TfrmSaleLineReserveFee::updateButtons()
{
    const bool selected = !m_slots.isEmpty() && !grdMaster->selectionModel()->selectedRows().isEmpty();
    for (QPushButton *button : {btnBlock, btnUnblock, btnMarkPrime, btnClearPrime, btnSetFee, btnDelete})
        button->setEnabled(selected);
    btnAddRunNumbers->setEnabled(m_slots.size() < 999);
}

void TfrmSaleLineReserveFee::SelectRows(const QList<int> &rows)
{
    grdMaster->clearSelection();
    for (int row : rows)
        grdMaster->selectionModel()->select(grdMaster->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

QString TfrmSaleLineReserveFee::selectedIds() const
{
    QStringList ids;
    for (const QModelIndex &index : grdMaster->selectionModel()->selectedRows())
        if (!grdMaster->isRowHidden(index.row()))
            ids << QString::number(m_slots.at(index.row()).at(SlotId).toLongLong());
    return ids.join(QLatin1Char(','));
}

bool TfrmSaleLineReserveFee::run(const QString &sql, const QList<QPair<QString, QVariant>> &values)
{
    const int current = grdMaster->currentRow();
    bool ok = true;
    try {
        TAstaClientDataSet call(nullptr, m_dataModule->DataConnection());
        call.SetSQL(sql);
        for (const auto &value : values)
            call.ParamByName(value.first)->SetValue(value.second);
        call.Open();
    } catch (const ZException &e) {
        QMessageBox::critical(this, QStringLiteral("Error"), e.message());
        ok = false;
    }
    Reopen();
    if (current >= 0 && current < m_slots.size()) {
        grdMaster->setCurrentCell(current, 0);
        SelectRows({current});
    }
    return ok;
}

void TfrmSaleLineReserveFee::AddRunNumbers()
{
    if (!Reopen())
        return;
    const int last = m_slots.isEmpty() ? 0 : m_slots.constLast().at(SlotSeq).toInt();
    QString answer;
    if (!PromptText(this, QStringLiteral("How many Run #s To ADD"), QStringLiteral("Enter Additional Run #s (1..%1)").arg(999 - last),
                    answer))
        return;
    // The server counts from the last slot it finds and refuses a layout outside 1 to 999.
    run(QStringLiteral("select pl_reserves_add_slots(:sale_line_id, :row_count) as added"),
        {{QStringLiteral("sale_line_id"), m_saleLineId}, {QStringLiteral("row_count"), answer.trimmed().toInt()}});
}

void TfrmSaleLineReserveFee::SetColumn(const QString &column, int value, const QString &question)
{
    const QString ids = selectedIds();
    if (ids.isEmpty() || QMessageBox::question(this, QStringLiteral("Confirm"), question) != QMessageBox::Yes)
        return;
    run(QStringLiteral("select pl_reserves_set(:ids, :column, :value) as changed"),
        {{QStringLiteral("ids"), ids}, {QStringLiteral("column"), column}, {QStringLiteral("value"), value}});
}

void TfrmSaleLineReserveFee::SetFee()
{
    const QString ids = selectedIds();
    QString answer;
    if (ids.isEmpty() || !PromptText(this, QStringLiteral("Set Reserve Fee"), QStringLiteral("Enter Fee Amount"), answer))
        return;
    bool ok = false;
    const double fee = answer.trimmed().toDouble(&ok);
    if (!ok)
        return;
    run(QStringLiteral("select pl_reserves_set(:ids, 'reserve_fee', :value) as changed"),
        {{QStringLiteral("ids"), ids}, {QStringLiteral("value"), fee}});
}

void TfrmSaleLineReserveFee::DeleteSlots()
{
    const QString ids = selectedIds();
    if (ids.isEmpty()
        || QMessageBox::question(this, QStringLiteral("Confirm"), QStringLiteral("Are You Sure You Want To DELETE Selected Run #s?"))
               != QMessageBox::Yes)
        return;
    run(QStringLiteral("select pl_reserves_delete(:ids) as deleted"), {{QStringLiteral("ids"), ids}});
}

void TfrmSaleLineReserveFee::feeEdited(int row, int column)
{
    if (m_rendering || column != ColFee || row < 0 || row >= m_slots.size())
        return;
    bool ok = false;
    const QString typed = grdMaster->item(row, column)->text().trimmed();
    const double fee = QLocale(QLocale::English).toDouble(typed, &ok);
    if (!ok) {
        render();
        return;
    }
    run(QStringLiteral("select pl_reserves_set(:ids, 'reserve_fee', :value) as changed"),
        {{QStringLiteral("ids"), QString::number(m_slots.at(row).at(SlotId).toLongLong())}, {QStringLiteral("value"), fee}});
}
