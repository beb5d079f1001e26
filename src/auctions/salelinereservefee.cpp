/*
 * Edits the reserve-fee schedule of one sale line: its numbered slots with fee, blocked and prime
 * marks. Load stores the sale line's id and calls Reopen, which reads the rows through the base
 * window; Execute does this before it shows the dialog. The buttons act on the selected rows, and
 * selectionChanged keeps them enabled or disabled to match. Adding and deleting are done by server
 * functions run through runAction, so the numbering rules are not kept here.
 */
#include "auctions/salelinereservefee.h"

#include "frame/controls/formbuilder.h"
#include "frame/datamodule/dmmain.h"
#include "frame/interaction/interaction.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A field that is missing or null reads as 0, so such a slot counts as not blocked or as regular
// in the filters below.
bool slotIs(const QVariantMap &slot, const char *field, int value)
{
    return slot.value(QLatin1String(field)).toInt() == value;
}

} // namespace

// Hands the base window its columns and its filters. The filters overlap: a slot with BLOCKED 0
// and PRIME 1 passes "Not Blocked Run #s", "Prime Run #s" and "Not Blocked Prime Run #s".
TfrmSaleLineReserveFee::TfrmSaleLineReserveFee(TdmMain *dataModule, QWidget *parent)
    : TReserveSlotsWindow(dataModule, "frmSaleLineReserveFee",
                          {{QStringLiteral("SEQ_ORDER"), QStringLiteral("Run #")},
                           {QStringLiteral("RESERVE_FEE"), QStringLiteral("Reservation Fee"), TSlotKind::Fee, true},
                           {QStringLiteral("BLOCKED"), QStringLiteral("Blocked"), TSlotKind::Check},
                           {QStringLiteral("PRIME"), QStringLiteral("Prime"), TSlotKind::Check}},
                          {{QStringLiteral("Blocked Run #s"), [](const QVariantMap &s) { return slotIs(s, "BLOCKED", 1); }},
                           {QStringLiteral("Not Blocked Run #s"), [](const QVariantMap &s) { return slotIs(s, "BLOCKED", 0); }},
                           {QStringLiteral("Prime Run #s"), [](const QVariantMap &s) { return slotIs(s, "PRIME", 1); }},
                           {QStringLiteral("Not Blocked Prime Run #s"),
                            [](const QVariantMap &s) { return slotIs(s, "PRIME", 1) && slotIs(s, "BLOCKED", 0); }},
                           {QStringLiteral("Regular Run #s"), [](const QVariantMap &s) { return slotIs(s, "PRIME", 0); }},
                           {QStringLiteral("Not Blocked Regular Run #s"),
                            [](const QVariantMap &s) { return slotIs(s, "PRIME", 0) && slotIs(s, "BLOCKED", 0); }}},
                          parent)
{
    resize(520, 600);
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
    layout->addLayout(ButtonRow({}, {btnPrintGrid, btnExit}));

    connect(btnAddRunNumbers, &QPushButton::clicked, this, &TfrmSaleLineReserveFee::AddRunNumbers);
    // This and the next three buttons differ only in the column, the value 1 or 0, and the
    // question they hand to SetColumn.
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
    connect(btnExit, &QPushButton::clicked, this, [this] {
        // A fee still being typed is posted on the way out.
        postTypedCell();
        accept();
    });
}

// Returns Rejected without showing the window when the slots cannot be read.
int TfrmSaleLineReserveFee::Execute(qint64 saleLineId)
{
    if (!Load(saleLineId))
        return Rejected;
    grdMaster->setFocus();
    return exec();
}

bool TfrmSaleLineReserveFee::Load(qint64 saleLineId)
{
    // Must be stored before Reopen, which takes it as the id of its query. An id of 0 is a valid
    // choice, the schedule for any sale line, and its title leaves out TitlePrefix. For other ids
    // the prefix has to be set before this call.
    m_saleLineId = saleLineId;
    setWindowTitle(saleLineId == 0 ? QStringLiteral("Any Sale Line Reserve Fee Schedule")
                                   : TitlePrefix + QStringLiteral(" Sale Line Reserve Fee Schedule"));
    if (!Reopen())
        return false;
    // Starts with the first slot selected, so the actions on selected slots have a target at once;
    // an empty schedule has no row to select.
    if (SlotCount() > 0) {
        grdMaster->setCurrentCell(0, 0);
        SelectRows({0});
    }
    return true;
}

// Reads the current pool's rows with auction_id 0, so slots that belong to a particular auction do
// not appear. The lowest position comes first.
bool TfrmSaleLineReserveFee::Reopen()
{
    return openSlots(QStringLiteral("select * from pl_auction_reserves where pool_id=:pool_id and auction_id=0 and "
                                    "sale_line_id=:id order by seq_order"),
                     {{QStringLiteral("pool_id"), m_dataModule->Session.PoolId}, {QStringLiteral("id"), m_saleLineId}});
}

// The actions on slots need at least one selected row. Adding depends on the count instead, and
// stops when the schedule holds 999 slots.
void TfrmSaleLineReserveFee::selectionChanged()
{
    const bool selected = SlotCount() > 0 && SelectedCount() > 0;
    for (QPushButton *button : {btnBlock, btnUnblock, btnMarkPrime, btnClearPrime, btnSetFee, btnDelete})
        button->setEnabled(selected);
    btnAddRunNumbers->setEnabled(SlotCount() < 999);
}

void TfrmSaleLineReserveFee::AddRunNumbers()
{
    // Read again first, so the range in the prompt rests on the rows now on the server and not on
    // an older list.
    if (!Reopen())
        return;
    // The last position, however the grid is sorted.
    int last = 0;
    // Takes the highest position and not the number of rows, as the two differ when there are
    // gaps. With slots 1, 2 and 40 the last is 40, and the prompt offers 1..959.
    for (int row = 0; row < SlotCount(); ++row)
        last = std::max(last, Slot(row).value(QStringLiteral("SEQ_ORDER")).toInt());
    const std::optional<QString> answer = Interaction().PromptLine(
        this, QStringLiteral("How many Run #s To ADD"), QStringLiteral("Enter Additional Run #s (1..%1)").arg(999 - last));
    // No answer means the prompt was cancelled, and nothing is sent.
    if (!answer)
        return;
    // The server counts from the last slot it finds and refuses a layout outside 1 to 999.
    runAction(QStringLiteral("select pl_reserves_add_slots(:sale_line_id, :row_count) as added"),
              {{QStringLiteral("sale_line_id"), m_saleLineId}, {QStringLiteral("row_count"), answer->trimmed().toInt()}});
}

void TfrmSaleLineReserveFee::DeleteSlots()
{
    // The ids are collected before the question, so what is deleted is the selection as it stood
    // when the button was pressed. With nothing selected the question is not asked.
    const QString ids = selectedIds();
    if (ids.isEmpty()
        || !Interaction().AskYesNo(this, QStringLiteral("Confirm"),
                                   QStringLiteral("Are You Sure You Want To DELETE Selected Run #s?")))
        return;
    runAction(QStringLiteral("select pl_reserves_delete(:ids) as deleted"), {{QStringLiteral("ids"), ids}});
}
