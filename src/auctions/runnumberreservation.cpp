/*
 * Shows the reserved run-number slots of a pool for one day in a grid and runs the block, prime,
 * fee, dealer and type actions on the selected rows. The choices narrow in a chain: SetDate fills
 * the auctions and calls ChooseAuction, which fills the sale lines and calls ChooseSaleLine, which
 * reads the slots through Reopen. The chain shares m_poolId, m_date, m_auctionId and m_saleLineId,
 * where an auction or sale line of 0 means no restriction, so each step stores its value before
 * the next one queries with it. updateActions then derives from the slots, the selection and the
 * choices which buttons may be used.
 */
#include "auctions/runnumberreservation.h"

#include "contracts/intake.h"
#include "auctions/salelinereservefee.h"
#include "auctions/tablenavigator.h"
#include "common/zexception.h"
#include "frame/controls/combofill.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/tabs/seam.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Judges by the joined code, name and type texts, not by the ids, so a null or empty text counts
// as no holder. A slot held for a dealer type alone has VENDOR_TYPE filled and is therefore held.
bool heldForNobody(const QVariantMap &slot)
{
    for (const char *field : {"VENDOR_CODE", "VENDOR_NAME", "VENDOR_TYPE"})
        if (!slot.value(QLatin1String(field)).toString().isEmpty())
            return false;
    return true;
}

using TListColumns = QList<std::pair<QString, QString>>;

// The rows of a query as (id, text) pairs for a choice box, after a first "all" entry; the
// drop-down shows the given columns of the rows as a table.
void fillChoices(QComboBox *box, const QString &first, TdmMain *dataModule, const QString &sql,
                 const QList<QPair<QString, QVariant>> &values, const TListColumns &columns = {})
{
    // An empty first text leaves the "all" entry out, as for the dealer and type boxes. Its id is
    // a qint64 0, the value ChooseAuction and ChooseSaleLine look up to come back to that entry.
    const TComboFill layout{.WithFirst = !first.isEmpty(), .FirstText = first, .FirstId = qint64(0)};
    // Until the rows are read the box offers only its first entry.
    FillComboBox(box, nullptr, QString(), QString(), layout);
    TAstaClientDataSet rows(nullptr, dataModule->DataConnection());
    rows.SetSQL(sql);
    for (const auto &value : values)
        rows.ParamByName(value.first)->SetValue(value.second);
    rows.Open();
    // The columns are taken by position: a query passed here must select the id first and the text
    // second. "select A.id, A.code, ..." stores the id and shows the code. When Open throws, this
    // line is not reached and the box keeps what the first fill gave it.
    FillComboBox(box, &rows, rows.Field(1)->FieldName(), rows.Field(0)->FieldName(), layout);
    ShowComboColumns(box, &rows, rows.Field(0)->FieldName(), columns);
}

// Put into the queries through %1, so the query must call pl_auction A. Case and surrounding
// blanks do not matter: " Direct Sale " is left out too. So is an auction whose type is null,
// because a comparison with null is not true.
const char *const kNotDirectSale = "trim(upper(A.type))<>'DIRECT SALE' and trim(upper(A.type))<>'NETWORK SALE'";

} // namespace

// The base class gets the grid columns, whose keys are the upper-case names of the columns
// selected in Reopen, and the named filters as tests on one slot. A renamed alias in that query
// has to be renamed here and in heldForNobody. The filters overlap: a blocked slot held for a
// dealer passes both Occupied and Blocked, while a blocked slot without a holder passes Blocked
// but not Available.
TfrmRunNumberReservation::TfrmRunNumberReservation(TdmMain *dataModule, QWidget *parent)
    : TReserveSlotsWindow(dataModule, "frmRunNumberReservation",
                          {{QStringLiteral("AUCTION_CODE"), QStringLiteral("Auction")},
                           {QStringLiteral("SALE_LINE_NAME"), QStringLiteral("Sale Line")},
                           {QStringLiteral("SALE_LINE_PREFIX"), QStringLiteral("Code")},
                           {QStringLiteral("SEQ_ORDER"), QStringLiteral("Run #")},
                           {QStringLiteral("BLOCKED"), QStringLiteral("Block"), TSlotKind::Check},
                           {QStringLiteral("PRIME"), QStringLiteral("Prime"), TSlotKind::Check},
                           {QStringLiteral("VENDOR_CODE"), QStringLiteral("Dealer #")},
                           {QStringLiteral("VENDOR_NAME"), QStringLiteral("Dealer")},
                           {QStringLiteral("VENDOR_TYPE"), QStringLiteral("Dealer Type")},
                           {QStringLiteral("RESERVE_FEE"), QStringLiteral("Reserve Fee"), TSlotKind::Fee},
                           {QStringLiteral("CTRL_NUM"), QStringLiteral("Stock #")},
                           {QStringLiteral("REAL_VENDOR"), QStringLiteral("Actual Dealer")},
                           {QStringLiteral("REAL_TYPE"), QStringLiteral("Actual Type")}},
                          {{QStringLiteral("Available Run #(s)"),
                            [](const QVariantMap &s) { return s.value(QStringLiteral("BLOCKED")).toInt() == 0 && heldForNobody(s); }},
                           {QStringLiteral("Occupied Run #(s)"), [](const QVariantMap &s) { return !heldForNobody(s); }},
                           {QStringLiteral("Blocked Run #(s)"), [](const QVariantMap &s) { return s.value(QStringLiteral("BLOCKED")).toInt() == 1; }},
                           {QStringLiteral("Prime Run #(s)"), [](const QVariantMap &s) { return s.value(QStringLiteral("PRIME")).toInt() == 1; }}},
                          parent)
{
    setWindowTitle(QStringLiteral("Run Number Reservation"));
    resize(1100, 650);
    edDate = Named("edDate", new QDateEdit(this));
    edDate->setCalendarPopup(true);
    edDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    cmbAuction = Named("cmbAuction", new QComboBox(this));
    cmbSaleLine = Named("cmbSaleLine", new QComboBox(this));
    cmbDealer = Named("cmbDealer", new QComboBox(this));
    cmbType = Named("cmbType", new QComboBox(this));
    btnSetDealer = NamedButton(this, "btnSetDealer", QStringLiteral("Set Dealer"));
    btnCreateAssignments = NamedButton(this, "btnCreateAssignments", QStringLiteral("Create Assignment(s)..."));
    btnSetType = NamedButton(this, "btnSetType", QStringLiteral("Set Type"));
    btnAddDefaultLayout = NamedButton(this, "btnAddDefaultLayout", QStringLiteral("Add Default Layout..."));
    btnSetClear = NamedButton(this, "btnSetClear", QStringLiteral("Set/Clear"));
    btnClearAll = NamedButton(this, "btnClearAll", QStringLiteral("Clear All..."));
    btnClearDealer = NamedButton(this, "btnClearDealer", QStringLiteral("Clear Dealer..."));
    btnClearType = NamedButton(this, "btnClearType", QStringLiteral("Clear Type..."));
    btnSaleLineLayouts = NamedButton(this, "btnSaleLineLayouts", QStringLiteral("Sale Line Layouts"));
    lblSelected = Named("lblSelected", new QLabel(this));
    QFont bold = lblSelected->font();
    bold.setBold(true);
    lblSelected->setFont(bold);
    btnOK = NamedButton(this, "btnOK", QStringLiteral("OK"));

    // A button with a menu opens it when pressed, so the work is connected to the menu's actions
    // further down and not to the clicked signal of btnSetDealer, btnSetType or btnSetClear.
    auto *dealerMenu = new QMenu(btnSetDealer);
    actSetDealer = Named("actSetDealer", dealerMenu->addAction(QStringLiteral("Set Dealer For Selected Rows...")));
    btnSetDealer->setMenu(dealerMenu);
    auto *typeMenu = new QMenu(btnSetType);
    actSetType = Named("actSetType", typeMenu->addAction(QStringLiteral("Set Type For Selected Rows...")));
    btnSetType->setMenu(typeMenu);
    auto *setClear = new QMenu(btnSetClear);
    actBlock = Named("actBlock", setClear->addAction(QStringLiteral("Block...")));
    actUnblock = Named("actUnblock", setClear->addAction(QStringLiteral("Unblock...")));
    setClear->addSeparator();
    actMarkPrime = Named("actMarkPrime", setClear->addAction(QStringLiteral("Mark Prime...")));
    actClearPrime = Named("actClearPrime", setClear->addAction(QStringLiteral("Clear Prime...")));
    setClear->addSeparator();
    actSetFee = Named("actSetFee", setClear->addAction(QStringLiteral("Set Fee...")));
    btnSetClear->setMenu(setClear);
    // Stays empty here; Prepare adds an entry per sale line of the pool once the pool is known.
    mnuSaleLineLayouts = new QMenu(btnSaleLineLayouts);
    btnSaleLineLayouts->setMenu(mnuSaleLineLayouts);
    actCreateAssignmentsForSlot = Named("actCreateAssignmentsForSlot", new QAction(QStringLiteral("Create Assignment(s)..."), this));
    // With this policy Qt builds the right-click menu from the actions added to the grid itself,
    // so adding the action on the next line is enough to show it.
    grdMaster->setContextMenuPolicy(Qt::ActionsContextMenu);
    grdMaster->addAction(actCreateAssignmentsForSlot);
    grdMaster->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The slots are changed only through the actions: the navigator moves and refreshes.
    dbNavigator = new TTableNavigator(grdMaster, this);
    // Refreshing goes through Reopen, so the chosen date, auction and sale line stay in force and
    // the actions are updated afterwards.
    dbNavigator->RefreshStep = [this] { Reopen(); };

    auto *band = new QHBoxLayout;
    auto *choices = new TFormRows(this);
    choices->Add(QStringLiteral("Date"), edDate);
    choices->Add(QStringLiteral("Auction"), cmbAuction);
    choices->Add(QStringLiteral("Sale Line"), cmbSaleLine);
    band->addLayout(choices, 1);
    auto *dealer = new TFormRows(this);
    dealer->Add(QStringLiteral("Dealer"), cmbDealer);
    band->addLayout(dealer, 1);
    band->addWidget(btnSetDealer);
    band->addWidget(btnCreateAssignments);
    auto *type = new TFormRows(this);
    type->Add(QStringLiteral("Type"), cmbType);
    band->addLayout(type, 1);
    band->addWidget(btnSetType);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(band);
    layout->addLayout(ButtonRow({cmbFilter, dbNavigator, btnAddDefaultLayout, btnSetClear, btnClearAll, btnClearDealer, btnClearType}));
    layout->addWidget(grdMaster, 1);
    layout->addLayout(ButtonRow({btnSaleLineLayouts, lblSelected}, {btnPrintGrid, btnOK}));

    // Connected after the widgets are set up, so building them starts no query. dateChanged also
    // fires when code sets the date, which SetDate has to guard against; the boxes use activated,
    // which comes from the user's choice alone, so setCurrentIndex in the Choose methods does not
    // call them again.
    connect(edDate, &QDateEdit::dateChanged, this, &TfrmRunNumberReservation::SetDate);
    connect(cmbAuction, &QComboBox::activated, this, [this] { ChooseAuction(cmbAuction->currentData().toLongLong()); });
    connect(cmbSaleLine, &QComboBox::activated, this, [this] { ChooseSaleLine(cmbSaleLine->currentData().toLongLong()); });
    connect(cmbDealer, &QComboBox::activated, this, [this] { updateActions(); });
    connect(cmbType, &QComboBox::activated, this, [this] { updateActions(); });
    connect(btnAddDefaultLayout, &QPushButton::clicked, this, &TfrmRunNumberReservation::AddDefaultLayout);
    connect(actBlock, &QAction::triggered, this,
            [this] { SetColumn(QStringLiteral("blocked"), 1, QStringLiteral("Are You Sure You Want To BLOCK Selected Run #s?")); });
    connect(actUnblock, &QAction::triggered, this,
            [this] { SetColumn(QStringLiteral("blocked"), 0, QStringLiteral("Are You Sure You Want To UNBLOCK Selected Run #s?")); });
    connect(actMarkPrime, &QAction::triggered, this,
            [this] { SetColumn(QStringLiteral("prime"), 1, QStringLiteral("Are You Sure You Want To MARK PRIME Selected Run #s?")); });
    connect(actClearPrime, &QAction::triggered, this,
            [this] { SetColumn(QStringLiteral("prime"), 0, QStringLiteral("Are You Sure You Want To CLEAR PRIME For Selected Run #s?")); });
    connect(actSetFee, &QAction::triggered, this, &TfrmRunNumberReservation::SetFee);
    // The first argument travels to the server function as :column. It is either the word "all" or
    // the name of the one holder column to clear.
    connect(btnClearAll, &QPushButton::clicked, this,
            [this] { ClearHolders(QStringLiteral("all"), QStringLiteral("Are You Sure You Want To CLEAR ALL Selected Reservations?")); });
    connect(btnClearDealer, &QPushButton::clicked, this, [this] {
        ClearHolders(QStringLiteral("company_id"), QStringLiteral("Are You Sure You Want To CLEAR Dealer For Selected Run #s?"));
    });
    connect(btnClearType, &QPushButton::clicked, this, [this] {
        ClearHolders(QStringLiteral("company_type_id"), QStringLiteral("Are You Sure You Want To CLEAR Dealer Type For Selected Run #s?"));
    });
    connect(actSetDealer, &QAction::triggered, this, [this] { HoldSlots(true); });
    connect(actSetType, &QAction::triggered, this, [this] { HoldSlots(false); });
    connect(btnCreateAssignments, &QPushButton::clicked, this, [this] { CreateAssignments(false); });
    connect(actCreateAssignmentsForSlot, &QAction::triggered, this, [this] { CreateAssignments(true); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

// A poolId of 0 stands for the session's pool, filled in by Prepare. When Prepare fails it has
// already shown the error, so the window is not opened and the result is Rejected.
int TfrmRunNumberReservation::Execute(int poolId)
{
    m_poolId = poolId;
    if (!Prepare())
        return Rejected;
    edDate->setFocus();
    return exec();
}

// Fills the choices and reads the slots without showing the window. A ZException that reaches this
// method gives false; fillAuctions and fillSaleLines catch their own, so a failure there shows an
// error and still leaves the result true.
bool TfrmRunNumberReservation::Prepare()
{
    if (m_poolId == 0)
        m_poolId = m_dataModule->Session.PoolId;
    try {
        fillChoices(cmbDealer, QString(), m_dataModule,
                    QStringLiteral("select V.id, V.name, V.code, V.address, V.city, V.state, V.zip, V.phone from vw_pl_company_vendor V "
                                   "where V.domain_id=:domain_id and nvl(V.active,0)>0 order by V.name,V.code,V.id"),
                    {{QStringLiteral("domain_id"), m_dataModule->Session.VendorDomainId}},
                    {{QStringLiteral("name"), QStringLiteral("Dealer Name")}, {QStringLiteral("code"), QStringLiteral("Code")},
                     {QStringLiteral("address"), QStringLiteral("Address")}, {QStringLiteral("city"), QStringLiteral("City")},
                     {QStringLiteral("state"), QStringLiteral("State")}, {QStringLiteral("zip"), QStringLiteral("ZIP")},
                     {QStringLiteral("phone"), QStringLiteral("Phone #")}, {QStringLiteral("id"), QStringLiteral("ID")}});
        fillChoices(cmbType, QString(), m_dataModule, QStringLiteral("select T.id, T.name from pl_company_type T order by upper(T.name)"), {},
                    {{QStringLiteral("name"), QStringLiteral("Dealer Type")}, {QStringLiteral("id"), QStringLiteral("ID")}});
        // Nothing may be preselected: updateActions takes an index of 0 or more as a dealer or
        // type the user has chosen, and would enable the actions that use it.
        cmbDealer->setCurrentIndex(-1);
        cmbType->setCurrentIndex(-1);
        // A box that is not shown, used just to hold the (id, name) pairs for the menu. Its first
        // entry has id 0, which gives the menu an "@Any Sale Line" layout ahead of the pool's own
        // lines.
        QComboBox lines;
        fillChoices(&lines, QStringLiteral("@Any Sale Line"), m_dataModule,
                    QStringLiteral("select id, name from pl_sale_line where pool_id=:pool_id order by name"),
                    {{QStringLiteral("pool_id"), m_poolId}});
        // Prepare can run again, and without this the menu would list the sale lines twice.
        // Clearing deletes the menu's own actions and their connections with them.
        mnuSaleLineLayouts->clear();
        for (int i = 0; i < lines.count(); ++i) {
            const qint64 id = lines.itemData(i).toLongLong();
            const QString name = lines.itemText(i);
            // id and name are captured by value because the box they come from is gone by the time
            // an entry is chosen.
            connect(mnuSaleLineLayouts->addAction(name), &QAction::triggered, this, [this, id, name] { OpenLayout(id, name); });
        }
        // The first run starts at the pool's next auction date; a later run keeps the date already
        // set and just reads the slots again. The server's text format and the parse format must
        // stay alike: "03/09/2025" is read as 9 March. An empty or unreadable answer gives an
        // invalid date, and today is used instead.
        if (!m_date.isValid()) {
            ParamList pool;
            pool.add(QStringLiteral("id"), m_poolId);
            const QDate next = QDate::fromString(
                m_dataModule->GetSQLValue(QStringLiteral("select to_char(next_auction_date,'MM/DD/YYYY') from pl_pool where id=:id"), pool),
                QStringLiteral("MM/dd/yyyy"));
            SetDate(next.isValid() ? next : QDate::currentDate());
        } else {
            Reopen();
        }
    } catch (const ZException &e) {
        // The message belongs to the parent window, since Execute has not opened this one yet.
        Interaction().Error(parentWidget(), windowTitle(), e.message());
        return false;
    }
    // Nothing has been selected yet: the count shows from the first selection on.
    lblSelected->clear();
    updateActions();
    return true;
}

// Called both by the date editor and by Prepare. An invalid date is ignored and leaves the former
// day in place.
void TfrmRunNumberReservation::SetDate(const QDate &date)
{
    if (!date.isValid())
        return;
    m_date = date;
    // After a change in the editor the dates are already equal. From Prepare they can differ, and
    // without the blocker setDate would emit dateChanged, enter SetDate a second time and run the
    // whole chain of queries twice.
    if (edDate->date() != date) {
        const QSignalBlocker quiet(edDate);
        edDate->setDate(date);
    }
    fillAuctions();
    // An auction chosen for the former day need not exist on the new one, so the choice goes back
    // to all auctions. This call also fills the sale lines and reads the slots, so no separate
    // Reopen is needed.
    ChooseAuction(0);
}

// Lists the auctions of m_date in m_poolId. trunc drops the time of day, so an auction at 14:30
// matches its date. On an error the message is shown and the caller carries on.
void TfrmRunNumberReservation::fillAuctions()
{
    try {
        fillChoices(cmbAuction, QStringLiteral("@All Auctions"), m_dataModule,
                    QStringLiteral("select A.id, A.code, to_char(A.the_date,'MM/DD/YYYY') as auction_date, "
                                   "to_char(A.the_date,'HH24:MI:SS') as start_time, A.type from pl_auction A "
                                   "where A.pool_id=:pool_id and %1 and trunc(A.the_date)=:the_date order by A.the_date, A.code")
                        .arg(QLatin1String(kNotDirectSale)),
                    {{QStringLiteral("pool_id"), m_poolId}, {QStringLiteral("the_date"), m_date}},
                    {{QStringLiteral("code"), QStringLiteral("Code")}, {QStringLiteral("auction_date"), QStringLiteral("Date")},
                     {QStringLiteral("start_time"), QStringLiteral("Start Time")}, {QStringLiteral("type"), QStringLiteral("Type")},
                     {QStringLiteral("id"), QStringLiteral("Auction ID")}});
    } catch (const ZException &e) {
        Interaction().Error(this, QStringLiteral("Error"), e.message());
    }
}

// 0 chooses all auctions of the day. m_auctionId is set first because fillSaleLines filters by it,
// and the sale line goes back to 0 because the new auction may not have the former one.
void TfrmRunNumberReservation::ChooseAuction(qint64 auctionId)
{
    m_auctionId = auctionId;
    // findData gives -1 for an id that is not in the list; max turns that into 0, so the box shows
    // its first entry instead of going blank.
    cmbAuction->setCurrentIndex(std::max(cmbAuction->findData(auctionId), 0));
    fillSaleLines();
    ChooseSaleLine(0);
}

// With auction 5 the first condition takes the sale lines of that auction; with 0 the second takes
// those of the day's auctions. distinct keeps a sale line used by two auctions of the day from
// being listed twice, and order_pos is selected because a distinct query can sort only by columns
// it selects.
void TfrmRunNumberReservation::fillSaleLines()
{
    try {
        fillChoices(cmbSaleLine, QStringLiteral("@All Sale Lines"), m_dataModule,
                    QStringLiteral("select distinct SL.id, SL.name, SL.sale_line_prefix, SL.order_pos from pl_auction_sale_line ASL "
                                   "join pl_sale_line SL on SL.id=ASL.sale_line_id join pl_auction A on A.id=ASL.auction_id "
                                   "where A.pool_id=:pool_id and ((ASL.auction_id=:auction_id) or (0=:auction_id and "
                                   "trunc(A.the_date)=:the_date and %1)) order by SL.order_pos, SL.name")
                        .arg(QLatin1String(kNotDirectSale)),
                    {{QStringLiteral("pool_id"), m_poolId}, {QStringLiteral("auction_id"), m_auctionId},
                     {QStringLiteral("the_date"), m_date}},
                    {{QStringLiteral("name"), QStringLiteral("Name")}, {QStringLiteral("sale_line_prefix"), QStringLiteral("Prefix")},
                     {QStringLiteral("id"), QStringLiteral("Sale Line ID")}});
    } catch (const ZException &e) {
        Interaction().Error(this, QStringLiteral("Error"), e.message());
    }
}

// The last step of the chain and the one that reads the slots; 0 stands for all sale lines.
void TfrmRunNumberReservation::ChooseSaleLine(qint64 saleLineId)
{
    m_saleLineId = saleLineId;
    cmbSaleLine->setCurrentIndex(std::max(cmbSaleLine->findData(saleLineId), 0));
    Reopen();
}

// An id that is not in the list gives index -1, meaning no dealer. Setting the index from code
// does not emit activated, so the actions have to be updated here; ChooseType works the same way.
void TfrmRunNumberReservation::ChooseDealer(qint64 companyId)
{
    cmbDealer->setCurrentIndex(cmbDealer->findData(companyId));
    updateActions();
}

void TfrmRunNumberReservation::ChooseType(qint64 typeId)
{
    cmbType->setCurrentIndex(cmbType->findData(typeId));
    updateActions();
}

bool TfrmRunNumberReservation::Reopen()
{
    const bool ok = openSlots(
        QStringLiteral(
            "select R.*, A.code as auction_code, A.the_date as auction_date, SL.sale_line_prefix, SL.name as sale_line_name, "
            "C.code as vendor_code, C.name as vendor_name, CT.name as vendor_type, I.ctrl_num, I.year, I.make, I.model, "
            "V.code as real_code, V.name as real_vendor, VT.name as real_type from pl_auction_reserves R "
            "left join pl_company C on C.id=R.company_id left join pl_auction A on A.id=R.auction_id "
            "left join pl_company_type CT on CT.id=R.company_type_id "
            "left join pl_auction_inventory AI on AI.auction_id=R.auction_id and AI.sale_line_id=R.sale_line_id and AI.seq_order=R.seq_order "
            "left join pl_inventory I on I.id=AI.inventory_id left join pl_orgbox O on O.id=I.filing_id "
            "left join pl_company V on V.id=O.company_id left join pl_company_type VT on VT.id=V.company_type_id "
            "left join pl_sale_line SL on SL.id=R.sale_line_id where R.pool_id=:id and R.auction_id in (select A.id from pl_auction A "
            "where A.pool_id=:id and %1 and trunc(A.the_date)=:the_date) and ((R.auction_id=:auction_id) or (0=:auction_id)) and "
            "((R.sale_line_id=:sale_line_id) or (0=:sale_line_id)) and nvl(R.auction_id,0)<>0 and nvl(R.sale_line_id,0)<>0 "
            "order by A.the_date,A.code,A.id,SL.order_pos,SL.name,R.seq_order")
            .arg(QLatin1String(kNotDirectSale)),
        {{QStringLiteral("id"), m_poolId}, {QStringLiteral("the_date"), m_date}, {QStringLiteral("auction_id"), m_auctionId},
         {QStringLiteral("sale_line_id"), m_saleLineId}});
    // Runs even when reading failed, because the buttons depend on the number of slots and on the
    // selection, and both may have changed.
    updateActions();
    return ok;
}

void TfrmRunNumberReservation::selectionChanged()
{
    lblSelected->setText(QStringLiteral("Selected %1 row(s)...").arg(SelectedCount()));
    updateActions();
}

// Works out every state afresh from the selection, the boxes and the slots, so it has to be called
// after a change to one of them.
void TfrmRunNumberReservation::updateActions()
{
    const bool selected = SlotCount() > 0 && SelectedCount() > 0;
    for (QAction *action : {actBlock, actUnblock, actMarkPrime, actClearPrime, actSetFee})
        action->setEnabled(selected);
    for (QPushButton *button : {btnClearAll, btnClearDealer, btnClearType})
        button->setEnabled(selected);
    actSetDealer->setEnabled(selected && cmbDealer->currentIndex() >= 0);
    actSetType->setEnabled(selected && cmbType->currentIndex() >= 0);
    // Needs a dealer but no selected row, since the assignments are made for the dealer and not
    // for a slot.
    btnCreateAssignments->setEnabled(cmbDealer->currentIndex() >= 0);
    const int current = grdMaster->currentRow();
    // Exactly one row must be selected, and the current row must be held for a dealer. A slot held
    // for a type alone has a null COMPANY_ID, which converts to 0 and keeps the action disabled.
    actCreateAssignmentsForSlot->setEnabled(SelectedCount() == 1 && current >= 0
                                            && Slot(current).value(QStringLiteral("COMPANY_ID")).toLongLong() > 0);
    // Needs one auction that has no slots. The sale line must be 0 because an empty list for a
    // single sale line would not show that the whole auction is empty.
    btnAddDefaultLayout->setEnabled(m_auctionId != 0 && m_saleLineId == 0 && SlotCount() == 0);
    btnAddDefaultLayout->setToolTip(QStringLiteral("Auction ID: %1, Sale Line ID: %2").arg(m_auctionId).arg(m_saleLineId));
    if (dbNavigator)
        dbNavigator->UpdateButtons();
}

void TfrmRunNumberReservation::AddDefaultLayout()
{
    if (!Interaction().AskYesNo(this, QStringLiteral("Confirm"),
                                QStringLiteral("Are You Sure You Want To ADD DEFAULT Sale Line Layout?")))
        return;
    // The server adds nothing when the auction has slots by now.
    runAction(QStringLiteral("select pl_reserves_add_default_layout(:auction_id) as added"), {{QStringLiteral("auction_id"), m_auctionId}});
    // Reads the slots again so that the added ones appear; once there are some, updateActions
    // disables the button.
    ChooseSaleLine(0);
}

// An empty selection ends here before the question is asked. The selected ids travel as one text
// parameter, so the server clears them in a single call.
void TfrmRunNumberReservation::ClearHolders(const QString &column, const QString &question)
{
    const QString ids = selectedIds();
    if (ids.isEmpty() || !Interaction().AskYesNo(this, QStringLiteral("Confirm"), question))
        return;
    runAction(QStringLiteral("select pl_reserves_clear(:ids, :column) as cleared"),
              {{QStringLiteral("ids"), ids}, {QStringLiteral("column"), column}});
}

// Holds the selected slots for the chosen dealer when dealer is true, otherwise for the chosen
// dealer type.
void TfrmRunNumberReservation::HoldSlots(bool dealer)
{
    const QString ids = selectedIds();
    QComboBox *box = dealer ? cmbDealer : cmbType;
    if (ids.isEmpty() || box->currentIndex() < 0)
        return;
    const QString question = dealer ? QStringLiteral("Are You Sure You Want To Set Dealer For Selected Run #s?")
                                    : QStringLiteral("Are You Sure You Want To Set Dealer Type For Selected Run #s?");
    if (!Interaction().AskYesNo(this, QStringLiteral("Confirm"), question))
        return;
    // Only slots that are not blocked and held for nobody take the holder.
    const QVariant holder = box->currentData();
    // A null that still carries the number type, for the holder not being set. For dealer 42 the
    // call gets company_id 42 and a null company_type_id; for a type it is the other way round.
    const QVariant none{QMetaType(QMetaType::LongLong)};
    runAction(QStringLiteral("select pl_reserves_hold(:ids, :company_id, :company_type_id) as held"),
              {{QStringLiteral("ids"), ids},
               {QStringLiteral("company_id"), dealer ? holder : none},
               {QStringLiteral("company_type_id"), dealer ? none : holder}});
}

// Takes the dealer from the current slot when fromSlot is true, otherwise from the dealer box,
// then asks for the number and a confirmation. Each unusable input ends it without a message.
void TfrmRunNumberReservation::CreateAssignments(bool fromSlot)
{
    QString name;
    qint64 companyId = 0;
    if (fromSlot) {
        const int current = grdMaster->currentRow();
        if (current < 0 || SelectedCount() != 1)
            return;
        name = Slot(current).value(QStringLiteral("VENDOR_NAME")).toString();
        companyId = Slot(current).value(QStringLiteral("COMPANY_ID")).toLongLong();
    } else if (cmbDealer->currentIndex() >= 0) {
        name = cmbDealer->currentText();
        companyId = cmbDealer->currentData().toLongLong();
    }
    // Catches a slot without a dealer, whose null COMPANY_ID became 0, and the case where no
    // dealer is chosen in the box.
    if (companyId <= 0)
        return;
    const std::optional<QString> typed =
        Interaction().PromptLine(this, QStringLiteral("Dealer: ") + name, QStringLiteral("Enter # of assignments to create"));
    if (!typed)
        return;
    const QString answer = *typed;
    bool ok = false;
    // Surrounding blanks are accepted, so " 12 " gives 12. Text such as "1.5" or "abc", or a
    // number too large for an int, leaves ok false; 0 and negative numbers are turned away by the
    // check on count.
    const int count = answer.trimmed().toInt(&ok);
    if (!ok || count <= 0)
        return;
    if (!Interaction().AskYesNo(this, QStringLiteral("Confirm"),
                                QStringLiteral("Are You Sure You Want To Create %1 New Assignment(s)?").arg(answer.trimmed())))
        return;
    // The creation itself is left to the intake contract. The slots are not read again afterwards.
    TSeam<TIntakeContract>::Get().EmptyAssignments({*m_dataModule, this}, companyId, name, count);
}

void TfrmRunNumberReservation::OpenLayout(qint64 saleLineId, const QString &name)
{
    // The layout window is made on first use and then reused; as a child of this window it is
    // deleted along with it.
    if (!m_layout)
        m_layout = new TfrmSaleLineReserveFee(m_dataModule, this);
    // Set before each Execute, because the reused window would otherwise still carry the name of
    // the sale line opened before.
    m_layout->TitlePrefix = name;
    m_layout->Execute(saleLineId);
}
