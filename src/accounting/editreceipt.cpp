/*
 * Edits a list of payments held in the grid itself: rowPayment turns a row's cells and boxes back
 * into a Payment whenever one is needed, so there is no second copy to keep in step. PrepareData
 * loads the choices and LoadData then adds the prefilled rows. A change marks its row in
 * m_editedRow, and postEditedRow checks that row before work moves to another one. RecomputeTotals
 * enables OK while the sum matches the amount due, ValidateData checks the rows once more, and
 * FinishEdit derives the results the caller reads.
 */
#include "accounting/editreceipt.h"

#include "common/zexception.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/moneyedit.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace BuyerReceiptRules;

namespace {

// The order has to match the header labels set in the constructor. ColumnCount stays last, because
// its value, 6, is the number of columns the grid is made with and the cell loops run to.
enum Column { ColDate, ColType, ColNumber, ColAmount, ColDescription, ColFloorPlan, ColumnCount };

} // namespace

TfrmEditReceipt::TfrmEditReceipt(QWidget *parent, TdmMain *dataModule)
    : TfrmEditBase(parent)
    , m_dataModule(dataModule)
{
    setObjectName(QStringLiteral("frmEditReceipt"));
    setWindowTitle(QStringLiteral("Edit Buyer Payment Receipt"));
    resize(900, 420);
    auto *layout = new QVBoxLayout(pnlClient);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Receipt Date:"), pnlClient));
    edtDate = Named("edtDate", new QDateEdit(pnlClient));
    edtDate->setCalendarPopup(true);
    edtDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    // The box may stand empty (its least date, shown blank): the receipt then takes the day the
    // database writes it on.
    edtDate->setMinimumDate(QDate(1900, 1, 1));
    // Qt shows this text in place of the least date. It is a space because an empty text would
    // switch the feature off and 01/01/1900 would appear.
    edtDate->setSpecialValueText(QStringLiteral(" "));
    top->addWidget(edtDate);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("Receipt Number"), pnlClient));
    edtReceiptNumber = Named("edtReceiptNumber", new QLineEdit(pnlClient));
    edtReceiptNumber->setReadOnly(true);
    edtReceiptNumber->setFocusPolicy(Qt::NoFocus);
    // Wide enough for the longest number the sequence gives.
    edtReceiptNumber->setMinimumWidth(edtReceiptNumber->fontMetrics().horizontalAdvance(QStringLiteral("PR # 9999999999")) + 16);
    top->addWidget(edtReceiptNumber);
    top->addStretch();
    layout->addLayout(top);
    // The buttons on a row of their own, so the number and the date keep their width.
    top = new QHBoxLayout;
    top->addStretch();
    btnInsert = NamedButton(pnlClient, "btnInsert", QStringLiteral("&Insert"));
    btnDelete = NamedButton(pnlClient, "btnDelete", QStringLiteral("&Delete"));
    btnCopy = NamedButton(pnlClient, "btnCopy", QStringLiteral("&Copy"));
    btnRecalc = NamedButton(pnlClient, "btnRecalc", QStringLiteral("&Recalc"));
    btnGetFloorPlanData = NamedButton(pnlClient, "btnGetFloorPlanData", QStringLiteral("Get Floor Plans Data..."));
    // In a dialog, push buttons can take the Enter key by default; without this, Enter in a field
    // could insert or delete a payment.
    for (QPushButton *b : {btnInsert, btnDelete, btnCopy, btnRecalc, btnGetFloorPlanData}) {
        b->setAutoDefault(false);
        top->addWidget(b);
    }
    layout->addLayout(top);
    grdPayments = Named("grdPayments", new QTableWidget(0, ColumnCount, pnlClient));
    grdPayments->setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("Payment Type"), QStringLiteral("Check #"),
                                            QStringLiteral("Amount"), QStringLiteral("Description"),
                                            QStringLiteral("Floor Plan Company")});
    grdPayments->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdPayments->setSelectionMode(QAbstractItemView::SingleSelection);
    grdPayments->horizontalHeader()->setStretchLastSection(true);
    grdPayments->verticalHeader()->hide();
    for (const auto &[column, width] : {std::pair{ColDate, 95}, {ColType, 150}, {ColNumber, 95}, {ColAmount, 110}, {ColDescription, 210}})
        grdPayments->setColumnWidth(column, width);
    // Typed amounts are read as amounts, shown as "#,##0.00" like the prefilled ones, and text
    // that is none is refused aloud with the old figure kept.
    auto *amounts = new TMoneyDelegate(grdPayments);
    amounts->FieldName = QStringLiteral("Amount");
    grdPayments->setItemDelegateForColumn(ColAmount, amounts);
    // A bad amount goes to the message line through refuseTyped, not to the message box that
    // refuse opens.
    connect(amounts, &TMoneyDelegate::Refused, this, [this](const QModelIndex &, const QString &message) { refuseTyped(message); });
    layout->addWidget(grdPayments, 1);
    auto *totals = new QHBoxLayout;
    lblDue = Named("lblDue", new QLabel(pnlClient));
    lblPaid = Named("lblPaid", new QLabel(pnlClient));
    lblDiff = Named("lblDiff", new QLabel(pnlClient));
    for (QLabel *l : {lblDue, lblPaid, lblDiff}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        totals->addWidget(l);
        totals->addSpacing(24);
    }
    totals->addStretch();
    layout->addLayout(totals);
    lblOkState = Named("lblOkState", new QLabel(pnlClient));
    lblOkState->setWordWrap(true);
    layout->addWidget(lblOkState);
    lblMessage = Named("lblMessage", new QLabel(pnlClient));
    lblMessage->setWordWrap(true);
    QPalette warning = lblMessage->palette();
    warning.setColor(QPalette::WindowText, Qt::red);
    lblMessage->setPalette(warning);
    layout->addWidget(lblMessage);

    connect(btnInsert, &QPushButton::clicked, this, [this] {
        // The row in edit has to pass its checks first, so a refused row keeps the cursor and no
        // new one is added.
        if (!postEditedRow())
            return;
        const int row = AddPayment(Payment{});
        grdPayments->setCurrentCell(row, ColType);
    });
    connect(btnDelete, &QPushButton::clicked, this, &TfrmEditReceipt::deleteRow);
    connect(btnGetFloorPlanData, &QPushButton::clicked, this, [this] {
        if (ShowFloorPlanData)
            ShowFloorPlanData();
    });
    connect(btnCopy, &QPushButton::clicked, this, &TfrmEditReceipt::copyRow);
    connect(btnRecalc, &QPushButton::clicked, this, [this] {
        // With a row in edit, that row alone is checked here; otherwise all rows are, up to the
        // first refusal. The totals are worked out again either way.
        if (m_editedRow >= 0)
            postEditedRow();
        else if (const QString refusal = rowsRefusal(); !refusal.isEmpty())
            refuse(refusal);
        RecomputeTotals();
    });
    connect(grdPayments, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // AddPayment fills its cells one by one with m_filling set. Handling those changes would
        // read a half-built row, and rowPayment uses the number, amount and description cells
        // without testing that they exist.
        if (m_filling)
            return;
        rowEdited(item->row());
        lblMessage->clear();
        RecomputeTotals();
    });
    // A row in edit is taken, with its checks, before another row becomes current; a refused
    // one stays current (a row changed in its drop-down need not have been the current one).
    connect(grdPayments, &QTableWidget::currentCellChanged, this, [this](int row) {
        // postEditedRow moves the cursor back to a refused row, which fires this signal again;
        // m_movingBack stops that move from starting another check.
        if (!m_movingBack && m_editedRow >= 0 && row != m_editedRow)
            postEditedRow();
    });
}

// The least date stands for "no date" and comes back as a null QDate, so 01/01/1900 itself cannot
// be given as a receipt date.
QDate TfrmEditReceipt::ReceiptDate() const
{
    return edtDate->date() == edtDate->minimumDate() ? QDate() : edtDate->date();
}

// Null when the cell holds no box of this kind, as for a row that does not exist; the same goes
// for the two lookups below.
QComboBox *TfrmEditReceipt::typeBox(int row) const
{
    return qobject_cast<QComboBox *>(grdPayments->cellWidget(row, ColType));
}

QComboBox *TfrmEditReceipt::floorPlanBox(int row) const
{
    return qobject_cast<QComboBox *>(grdPayments->cellWidget(row, ColFloorPlan));
}

QDateEdit *TfrmEditReceipt::dateBox(int row) const
{
    return qobject_cast<QDateEdit *>(grdPayments->cellWidget(row, ColDate));
}

// Has to run before LoadData, because AddPayment fills its drop-downs from the two lists loaded
// here. The results are cleared first, so an editor used again does not hand back those of the
// last receipt.
void TfrmEditReceipt::PrepareData()
{
    m_types.clear();
    m_floorPlans.clear();
    FloorPlanCompanyID = 0;
    ReceiptName.clear();
    LastMessage.clear();
    lblMessage->clear();
    grdPayments->setRowCount(0);
    // Nothing preset: an empty date is the day the receipt is written.
    edtDate->setDate(edtDate->minimumDate());
    ReceiptID = 0;
    edtReceiptNumber->clear();
    // Without a connection the number stays 0 and both lists stay empty, so the drop-downs offer
    // their blank entry alone.
    if (!m_dataModule || !m_dataModule->DataConnection())
        return;
    // The number is the receipt's from the start, so the cashier can write it on what the buyer
    // takes away; drawing it writes nothing, and a cancelled receipt leaves only a gap.
    try {
        ReceiptID = TdmMain::DrawKey(m_dataModule->DataConnection(), QStringLiteral("seq_pl_buyer_payment_receipt"));
        edtReceiptNumber->setText(QStringLiteral("PR # %1").arg(ReceiptID));
    } catch (const ZException &) {
        ReceiptID = 0; // the desk draws one itself when it posts
    }
    // The queries stand outside the try block: a failed number is tolerated, but an error while
    // loading the choices goes on to the caller.
    TAstaClientDataSet types(nullptr, m_dataModule->DataConnection());
    types.SetSQL(QStringLiteral("select id, name from pl_payment_type where id not in (7, 11) order by name"));
    types.Open();
    for (types.First(); !types.Eof(); types.Next()) {
        const int id = int(types.FieldByName(QStringLiteral("id"))->AsInteger());
        // The query leaves out ids 7 and 11 for everyone; this test also drops the types blocked
        // for the present buyer.
        if (!BlockedTypes.contains(id))
            m_types.append({id, types.FieldByName(QStringLiteral("name"))->AsString()});
    }
    TAstaClientDataSet plans(nullptr, m_dataModule->DataConnection());
    plans.SetSQL(QStringLiteral("select id, name from pl_company where domain_id = :domain_id and company_type_id = 9 order by upper(name)"));
    plans.ParamByName(QStringLiteral("domain_id"))->SetValue(m_dataModule->Session.VendorDomainId);
    plans.Open();
    for (plans.First(); !plans.Eof(); plans.Next())
        m_floorPlans.append({plans.FieldByName(QStringLiteral("id"))->AsInteger(), plans.FieldByName(QStringLiteral("name"))->AsString()});
}

void TfrmEditReceipt::LoadData()
{
    for (Payment p : prefill(PaymentKind, AmountNeeded)) {
        // A blocked type is not in the drop-down. The prefilled payment keeps its amount and other
        // details but starts with the blank type.
        if (BlockedTypes.contains(p.typeId))
            p.typeId = 0;
        AddPayment(p);
    }
    // Prefilled rows do not count as being in edit. Their checks come with Recalc or OK, through
    // rowsRefusal.
    m_editedRow = -1;
    // Comes after the rows are added, since it also enables or disables the floor plan box of each
    // existing row.
    showFloorPlanColumn(PaymentKind == FloorPlan);
    btnGetFloorPlanData->setEnabled(bool(ShowFloorPlanData) && !BlockedTypes.contains(FloorPlan));
    RecomputeTotals();
}

int TfrmEditReceipt::AddPayment(const Payment &payment)
{
    m_filling = true;
    const int row = grdPayments->rowCount();
    grdPayments->insertRow(row);
    // Each payment has its own date, today unless the cashier gives another.
    auto *date = new QDateEdit(payment.date.isValid() ? payment.date : QDate::currentDate(), grdPayments);
    date->setCalendarPopup(true);
    date->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    date->setAccessibleName(QStringLiteral("Payment Date"));
    grdPayments->setCellWidget(row, ColDate, date);
    auto *type = new QComboBox(grdPayments);
    // The blank entry carries 0, which stands for "no type" throughout, and sits at index 0, where
    // SetRowType falls back to.
    type->addItem(QString(), 0);
    for (const auto &[id, name] : std::as_const(m_types))
        type->addItem(name, id);
    grdPayments->setCellWidget(row, ColType, type);
    grdPayments->setItem(row, ColNumber, new QTableWidgetItem(payment.number));
    auto *amount = new QTableWidgetItem(payment.amount.format());
    amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grdPayments->setItem(row, ColAmount, amount);
    grdPayments->setItem(row, ColDescription, new QTableWidgetItem(payment.description));
    auto *plan = new QComboBox(grdPayments);
    plan->addItem(QString(), qint64(0));
    for (const auto &[id, name] : std::as_const(m_floorPlans))
        plan->addItem(name, id);
    // findData gives -1 for a company that is not in the list; max turns that into 0, the blank
    // entry.
    plan->setCurrentIndex(std::max(0, plan->findData(payment.floorPlanCompanyId)));
    grdPayments->setCellWidget(row, ColFloorPlan, plan);
    plan->setEnabled(!grdPayments->isColumnHidden(ColFloorPlan));
    m_filling = false;
    // Set before the change signals are connected. Otherwise typeChosen would run and, for a type
    // other than floor plan, wipe the description that a prefilled or copied payment brings along.
    SetRowType(row, payment.typeId);
    // Finds the row when the signal arrives, because a remembered index goes stale: once row 1 is
    // deleted, the box made for row 3 sits in row 2. It gives -1 for a box no longer in the grid.
    const auto rowOf = [this](const QWidget *box) {
        for (int r = 0; r < grdPayments->rowCount(); ++r)
            for (int c = 0; c < ColumnCount; ++c)
                if (grdPayments->cellWidget(r, c) == box)
                    return r;
        return -1;
    };
    connect(type, &QComboBox::currentIndexChanged, this, [this, type, rowOf] {
        if (const int r = rowOf(type); r >= 0) {
            // The row is marked before typeChosen runs, so another row still in edit gets its
            // checks before this one's description is cleared.
            rowEdited(r);
            typeChosen(r);
        }
    });
    connect(plan, &QComboBox::currentIndexChanged, this, [this, plan, rowOf] {
        if (const int r = rowOf(plan); r >= 0) {
            rowEdited(r);
            floorPlanChosen(r);
        }
    });
    connect(date, &QDateEdit::dateChanged, this, [this, date, rowOf] {
        if (const int r = rowOf(date); r >= 0)
            rowEdited(r);
    });
    // A click into a box of another row moves there as a click on its cell does.
    for (QWidget *box : std::initializer_list<QWidget *>{date, type, plan})
        box->installEventFilter(this);
    RecomputeTotals();
    return row;
}

// A type missing from the drop-down selects the blank entry. On a finished row a changed index
// also fires typeChosen, with all its effects on the description and the company.
void TfrmEditReceipt::SetRowType(int row, int typeId)
{
    if (QComboBox *box = typeBox(row))
        box->setCurrentIndex(std::max(0, box->findData(typeId)));
}

void TfrmEditReceipt::typeChosen(int row)
{
    const int type = typeBox(row)->currentData().toInt();
    if (type == FloorPlan) {
        // The column is shown here but not hidden again when the type changes back, as another row
        // may still hold a floor plan payment.
        showFloorPlanColumn(true);
    } else {
        // Any other type names no floor plan company, and its description starts again.
        floorPlanBox(row)->setCurrentIndex(0);
        // Changing the text fires itemChanged, which marks the row as edited and clears the
        // message line.
        grdPayments->item(row, ColDescription)->setText(QString());
    }
    RecomputeTotals();
}

void TfrmEditReceipt::showFloorPlanColumn(bool shown)
{
    grdPayments->setColumnHidden(ColFloorPlan, !shown);
    for (int row = 0; row < grdPayments->rowCount(); ++row)
        if (QComboBox *box = floorPlanBox(row))
            box->setEnabled(shown);
    // The window makes room for the column, or gives it back, around its middle.
    if (shown && width() < 800) {
        // The test against 800 keeps a repeated call from resizing twice. From the starting width
        // of 900, hiding gives 655 and moves the window 122 to the right; showing it again gives
        // 900 and moves it back.
        resize(width() + 245, height());
        move(x() - 122, y());
    } else if (!shown && width() > 800) {
        resize(width() - 245, height());
        move(x() + 122, y());
    }
}

// Keeps at most one row in edit. If row 0 is in edit and row 2 changes, row 0 is checked first;
// when it is refused, it stays the marked row and row 2 is not marked.
void TfrmEditReceipt::rowEdited(int row)
{
    if (m_editedRow >= 0 && m_editedRow != row && !postEditedRow())
        return;
    m_editedRow = row;
}

QString TfrmEditReceipt::rowRefusalAt(int row) const
{
    const Payment p = rowPayment(row);
    if (const QString refusal = rowRefusal(p); !refusal.isEmpty())
        return refusal;
    if (p.typeId != OnAccount)
        return {};
    // Sums the On Account rows above and below this one, so the answer does not depend on their
    // order. With rows of 100.00 and 50.00, checking the first counts 50.00 as already used, and
    // checking the second counts 100.00.
    Money others;
    for (int other = 0; other < grdPayments->rowCount(); ++other)
        if (other != row && rowPayment(other).typeId == OnAccount)
            others += rowPayment(other).amount;
    // An empty result means the amount fits the credit. The company type affects the wording of
    // the message, not the calculation.
    if (const auto shortfall = creditShortfall(CreditLimit, OnAccountBalance, others, p.amount))
        return creditShortfallMessage(CompanyTypeID == 12, *shortfall);
    return {};
}

bool TfrmEditReceipt::postEditedRow(bool tell)
{
    // An index past the last row means the marked row is gone, so there is nothing to check and
    // the caller may go on.
    if (m_editedRow < 0 || m_editedRow >= grdPayments->rowCount()) {
        m_editedRow = -1;
        return true;
    }
    const int row = m_editedRow;
    if (const QString refusal = rowRefusalAt(row); !refusal.isEmpty()) {
        LastMessage = refusal;
        // ValidateData passes false because it reports LastMessage through the validation
        // messages; telling here too would show the same refusal twice.
        if (tell)
            refuse(refusal);
        if (grdPayments->currentRow() != row) {
            m_movingBack = true;
            // The current column is -1 when no cell is current, and max then picks the first
            // column.
            grdPayments->setCurrentCell(row, std::max(0, grdPayments->currentColumn()));
            m_movingBack = false;
        }
        grdPayments->setFocus();
        return false;
    }
    // Cleared only after the row has passed, so a refused row is checked again at the next attempt
    // to leave it.
    m_editedRow = -1;
    RecomputeTotals();
    return true;
}

bool TfrmEditReceipt::eventFilter(QObject *watched, QEvent *event)
{
    // The boxes lie over their cells, so a press on one does not reach the grid. With no row in
    // edit there is nothing to check and the event takes its normal way.
    if (event->type() == QEvent::MouseButtonPress && m_editedRow >= 0) {
        for (int row = 0; row < grdPayments->rowCount(); ++row)
            for (int column = 0; column < ColumnCount; ++column)
                if (grdPayments->cellWidget(row, column) == watched && row != m_editedRow) {
                    // Returning true swallows the press, so the other row's box does not react
                    // while the refused row is still open.
                    if (!postEditedRow())
                        return true;
                    // The cursor moves first, then false lets the press go on to the box, so one
                    // click both changes the row and works the box.
                    grdPayments->setCurrentCell(row, column);
                    return false;
                }
    }
    return TfrmEditBase::eventFilter(watched, event);
}

void TfrmEditReceipt::floorPlanChosen(int row)
{
    QTableWidgetItem *description = grdPayments->item(row, ColDescription);
    // Fills an empty description only, so typed text is kept. It also means that choosing a second
    // company leaves the first one's name in the description until it is cleared.
    if (floorPlanBox(row)->currentIndex() > 0 && description->text().trimmed().isEmpty())
        description->setText(floorPlanBox(row)->currentText());
}

Payment TfrmEditReceipt::rowPayment(int row) const
{
    Payment p;
    p.typeId = typeBox(row) ? typeBox(row)->currentData().toInt() : 0;
    p.number = grdPayments->item(row, ColNumber)->text().trimmed();
    // Text that is not an amount counts as zero rather than failing, so the totals can be worked
    // out at any moment.
    p.amount = Money::parse(grdPayments->item(row, ColAmount)->text()).value_or(Money());
    p.description = grdPayments->item(row, ColDescription)->text().trimmed();
    // The company counts for floor plan rows alone; a choice left in the box of any other row is
    // read as 0.
    p.floorPlanCompanyId = p.typeId == FloorPlan && floorPlanBox(row) ? floorPlanBox(row)->currentData().toLongLong() : 0;
    p.date = dateBox(row) ? dateBox(row)->date() : QDate();
    return p;
}

// Gives the rows in grid order, including unfinished ones and the row in edit; no check is made
// here.
QList<Payment> TfrmEditReceipt::Payments() const
{
    QList<Payment> payments;
    for (int row = 0; row < grdPayments->rowCount(); ++row)
        payments << rowPayment(row);
    return payments;
}

Money TfrmEditReceipt::TotalPaid() const
{
    Money paid;
    for (const Payment &p : Payments())
        paid += p.amount;
    return paid;
}

void TfrmEditReceipt::RecomputeTotals()
{
    const Money paid = TotalPaid();
    // With 500.00 due and 450.00 paid the difference is -50.00: the label turns red, OK is
    // disabled and the text says the payments are 50.00 short. At 520.00 it is black and 20.00
    // over; at exactly 500.00 it is green and OK is enabled.
    const Money diff = paid - AmountNeeded;
    lblDue->setText(QStringLiteral("Total Due: ") + AmountNeeded.formatCurrency());
    lblPaid->setText(QStringLiteral("Total Paid: ") + paid.formatCurrency());
    lblDiff->setText(QStringLiteral("Diff: ") + diff.formatCurrency());
    QPalette palette = lblDiff->palette();
    palette.setColor(QPalette::WindowText, diff.isNegative() ? QColor(Qt::red) : diff.isZero() ? QColor(0, 128, 0) : QColor(Qt::black));
    lblDiff->setPalette(palette);
    btnOk->setEnabled(diff.isZero());
    // A disabled OK says why, in the window and on the button.
    const QString why = diff.isZero()   ? QString()
                        : diff.isNegative() ? QStringLiteral("The payments are %1 short of the Total Due: OK takes them once they add up to it exactly.")
                                                  .arg((-diff).formatCurrency())
                                            : QStringLiteral("The payments are %1 more than the Total Due: OK takes them once they add up to it exactly.")
                                                  .arg(diff.formatCurrency());
    lblOkState->setText(why);
    btnOk->setToolTip(why);
}

// Opens no message box and leaves the row in edit as it was. The line stays until the next cell
// change clears it.
void TfrmEditReceipt::refuseTyped(const QString &message)
{
    LastMessage = message;
    lblMessage->setText(message);
    QApplication::beep();
}

void TfrmEditReceipt::deleteRow()
{
    const int row = grdPayments->currentRow();
    // The current row is -1 when none is selected, and the question is then not asked.
    if (row < 0 || !Interaction().ConfirmYesNo(nullptr, windowTitle(), QStringLiteral("Do you really want to remove this payment")))
        return;
    grdPayments->removeRow(row);
    // The row in edit goes with its deletion; one below it moves up.
    if (m_editedRow == row)
        m_editedRow = -1;
    else if (m_editedRow > row)
        --m_editedRow;
    // Removing a row does not fire itemChanged, so the totals and the OK button have to be brought
    // up to date here.
    RecomputeTotals();
}

void TfrmEditReceipt::copyRow()
{
    const int row = grdPayments->currentRow();
    // The row in edit must pass its checks before anything is copied; a refusal ends the copy.
    if (row < 0 || !postEditedRow())
        return;
    const Payment p = rowPayment(row);
    // rowPayment reads an unreadable amount as zero, so such a row is turned away here as well.
    if (p.amount.isZero()) {
        Interaction().Inform(this, windowTitle(),
                             QStringLiteral("Please fill in all the details you want copied, including the amount!\r\n"
                                            "You can always change it later."));
        return;
    }
    // The copy takes over every detail, the date included, and the cursor lands on its amount. It
    // is not marked as in edit, so an On Account copy that exceeds the credit is caught by
    // rowsRefusal at Recalc or OK.
    grdPayments->setCurrentCell(AddPayment(p), ColAmount);
}

QString TfrmEditReceipt::rowsRefusal() const
{
    Money onAccountRows;
    for (int row = 0; row < grdPayments->rowCount(); ++row) {
        const Payment p = rowPayment(row);
        if (const QString refusal = rowRefusal(p); !refusal.isEmpty())
            return refusal;
        if (p.typeId == OnAccount) {
            // Unlike rowRefusalAt, this counts the On Account rows above only. For 100.00 and
            // 50.00 the first is checked with nothing used and the second with 100.00 used, so the
            // last one covers the full sum.
            if (const auto shortfall = creditShortfall(CreditLimit, OnAccountBalance, onAccountRows, p.amount))
                return creditShortfallMessage(CompanyTypeID == 12, *shortfall);
            onAccountRows += p.amount;
        }
    }
    return {};
}

// Stops at the first failure and adds one message for it: first the row in edit, then the sum,
// then the rows in order, and last the payments as a whole.
bool TfrmEditReceipt::ValidateData()
{
    // The row in edit is taken first, with its own checks.
    if (!postEditedRow(false)) {
        AddValidationMessage(LastMessage);
        return false;
    }
    RecomputeTotals();
    // The disabled OK button rests on the same comparison; repeating it here holds the rule
    // however the check is started.
    if (TotalPaid() != AmountNeeded) {
        grdPayments->setFocus();
        AddValidationMessage(QStringLiteral("The payments must add up to the amount due."));
        return false;
    }
    // postEditedRow looked at one row at most. Prefilled and copied rows that were never changed
    // get their first check here.
    QString refusal = rowsRefusal();
    if (refusal.isEmpty())
        refusal = okRefusal(Payments());
    if (!refusal.isEmpty()) {
        grdPayments->setFocus();
        AddValidationMessage(refusal);
        return false;
    }
    return true;
}

void TfrmEditReceipt::ShowValidationMessages()
{
    // Shows the newest message. With an empty list the index is -1, and value then gives an empty
    // text instead of failing.
    refuse(ValidationMessages.value(ValidationMessages.size() - 1));
}

void TfrmEditReceipt::refuse(const QString &message)
{
    LastMessage = message;
    QApplication::beep();
    Interaction().Error(this, QStringLiteral("Error"), message);
}

// On Cancel the company and the name stay as PrepareData cleared them. Otherwise both come from
// the final rows, and the name is cut to 20 characters.
void TfrmEditReceipt::FinishEdit(int modalResult)
{
    if (modalResult == ModalResult::Cancel)
        return;
    const QList<Payment> payments = Payments();
    FloorPlanCompanyID = floorPlanCompany(payments);
    ReceiptName = receiptName(payments).left(20);
}
