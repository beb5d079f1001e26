/*
 * One dialog serves two tasks: entering a bid on a vehicle for a bidder, and choosing an auction
 * sale line with a run number. The three entry methods store the inputs and the mode, then run the
 * modal edit. PrepareData binds the lookup query of that mode, LoadData opens it and shows the
 * matching panel, ValidateData checks the choice, and on OK takeOutputs puts it into the public
 * members. The ids are thus both input and output. List positions equal dataset rows counted from
 * 0, while RecNo counts from 1.
 */
#include "auctions/bidfor.h"

#include "auctions/auctionamounts.h"
#include "auctions/auctionservices.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dblookupdialog.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>


namespace {

// Ties a field of the bidder query to its heading. The order in a list is the order of the
// columns, and the first one is also what the closed box shows.
struct BidderColumn
{
    const char *field;
    const char *caption;
};

// The bidder box's columns: by name the company leads, by buyer number the number does.
const QList<BidderColumn> &bidderColumns(int mode)
{
    static const QList<BidderColumn> byName = {{"COMPANY_NAME", "Buyer Company"}, {"COMPANY_CODE", "Buyer #"},
                                               {"NAME", "Bidder Name"},           {"ADDRESS1", "Address"},
                                               {"CITY", "City"},                  {"STATE", "State"},
                                               {"ZIP", "ZIP"},                    {"ID", "Id #"}};
    static const QList<BidderColumn> byNumber = {{"COMPANY_CODE", "Buyer #"}, {"COMPANY_NAME", "Buyer Company"},
                                                 {"NAME", "Bidder Name"},     {"ADDRESS1", "Address"},
                                                 {"CITY", "City"},            {"STATE", "State"},
                                                 {"ZIP", "ZIP"},              {"ID", "Id #"}};
    return mode == TfrmBidFor::BidByBuyerNumber ? byNumber : byName;
}

// Reads a cell by its row, counted from 0, without setting the current record. A field the dataset
// lacks gives empty text, which the callers' toLongLong turns into 0.
QString cellText(const TAstaClientDataSet *dataSet, int row, const char *field)
{
    const TField *column = dataSet->FindField(QLatin1String(field));
    return column ? TField::ValueText(dataSet->CellValue(row, column->Index())) : QString();
}

// The focus is set after the message has been shown, so that it ends up in the box to be
// corrected.
void errorBox(QWidget *parent, const QString &text, QWidget *focus)
{
    QApplication::beep();
    Interaction().Error(parent, parent->windowTitle(), text);
    if (focus)
        focus->setFocus();
}

} // namespace

TfrmBidFor::TfrmBidFor(TdmMain *dataModule, QWidget *parent)
    : TfrmEditData(parent, dataModule)
    , adsBidders(Named("adsBidders", new TAstaClientDataSet(this)))
    , adsSaleLines(Named("adsSaleLines", new TAstaClientDataSet(this)))
    , m_bidderModel(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("frmBidFor"));
    setWindowTitle(QStringLiteral("Bid For..."));
    resize(560, 220);
    // The vehicle is read only for its stock number, which goes into the window title when
    // bidding.
    adsMaster->SetSQL(QStringLiteral("select id, ctrl_num from pl_inventory where id=:key"));
    // The date test is strict: an auction must lie after today minus :days, less one more day if
    // the pool allows adding on the auction day. With 0 days the list starts tomorrow, or today
    // with that flag set. With 30 days and no flag it starts 29 days ago.
    adsSaleLines->SetSQL(QStringLiteral(
        "select A.pool_id,ASL.auction_id,A.code as auction_code,ASL.sale_line_id,SL.name as sale_line_name, "
        "concat(to_char(A.the_date,'MM/DD/YYYY'),': (',A.type,') ',A.code,' - ',SL.name) as Auction_SaleLine "
        "from pl_auction A, pl_auction_sale_line ASL, pl_sale_line SL, pl_pool P where A.pool_id=:pool_id and "
        "ASL.auction_id=A.id and SL.id=ASL.sale_line_id and P.id=A.pool_id and "
        "trunc(A.the_date)>trunc((sysdate()-cast(:days as integer))-decode(nvl(P.allow_add_car_in_today_auction,0),0,0,1)) "
        "order by A.the_date,A.code,SL.order_pos,SL.name"));

    pnlBid = Named("pnlBid", new QWidget(pnlClient));
    cmbBidder = Named("cmbBidder", new QComboBox(pnlBid));
    // The drop-down shows the bidders as a table, the box the chosen one's company and name.
    auto *bidderView = new QTableView(cmbBidder);
    bidderView->setSelectionBehavior(QAbstractItemView::SelectRows);
    bidderView->verticalHeader()->hide();
    bidderView->setMinimumWidth(640);
    cmbBidder->setModel(m_bidderModel);
    cmbBidder->setView(bidderView);
    cmbBidder->setMaxVisibleItems(20);
    cmbBidder->setAccessibleName(QStringLiteral("Bidder"));
    edtBidAmount = Named("edtBidAmount", new QLineEdit(pnlBid));
    chkBidWatch = Named("chkBidWatch", new QCheckBox(QStringLiteral("Bid Watch"), pnlBid));
    auto *bidRows = new TFormRows(pnlBid);
    bidRows->Add(QStringLiteral("&Bidder:"), cmbBidder);
    bidRows->Add(QStringLiteral("Bid &Amount:"), edtBidAmount);
    bidRows->Add(QString(), chkBidWatch);
    pnlBid->setLayout(bidRows);

    pnlAuction = Named("pnlAuction", new QWidget(pnlClient));
    cmbSaleLine = Named("cmbSaleLine", new QComboBox(pnlAuction));
    cmbSaleLine->setMaxVisibleItems(20);
    cmbSaleLine->setAccessibleName(QStringLiteral("Auction - Sale Line"));
    // This box and the lookup button take the combo box's place for the wide lookup; LoadData
    // shows one or the other.
    edtSaleLine = Named("edtSaleLine", new QLineEdit(pnlAuction));
    edtSaleLine->setReadOnly(true);
    edtSaleLine->setAccessibleName(QStringLiteral("Auction - Sale Line"));
    btnSaleLineLookup = NamedToolButton(pnlAuction, "btnSaleLineLookup", QStringLiteral("..."),
                                        QStringLiteral("Auction - Sale Line Lookup"));
    auto *saleLineBox = new QHBoxLayout;
    saleLineBox->setContentsMargins(0, 0, 0, 0);
    saleLineBox->addWidget(cmbSaleLine, 1);
    saleLineBox->addWidget(edtSaleLine, 1);
    saleLineBox->addWidget(btnSaleLineLookup);
    auto *saleLine = new QWidget(pnlAuction);
    saleLine->setLayout(saleLineBox);
    edtRunNumber = Named("edtRunNumber", new QLineEdit(pnlAuction));
    edtRunNumber->setMaximumWidth(80);
    btnSaleLineLayout = NamedButton(pnlAuction, "btnSaleLineLayout", QStringLiteral("Sale Line &Layout..."),
                                    QStringLiteral("The free run numbers of the chosen sale line"));
    // Ctrl+L replaces the Alt+L a button takes from the & in its caption, so it has to be set
    // after the caption.
    btnSaleLineLayout->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    auto *runBox = new QHBoxLayout;
    runBox->setContentsMargins(0, 0, 0, 0);
    runBox->addWidget(edtRunNumber);
    runBox->addWidget(new QLabel(QStringLiteral("(From 1 to 999, 0 to add at the end of Sale Line)"), pnlAuction), 1);
    runBox->addWidget(btnSaleLineLayout);
    auto *run = new QWidget(pnlAuction);
    run->setLayout(runBox);
    auto *auctionRows = new TFormRows(pnlAuction);
    auctionRows->Add(QStringLiteral("Auction - &Sale Line:"), saleLine);
    auctionRows->Add(QStringLiteral("&Run #:"), run);
    pnlAuction->setLayout(auctionRows);
    // The label's accelerator reaches the box that is shown.
    static_cast<QLabel *>(auctionRows->itemAtPosition(0, 0)->widget())->setBuddy(cmbSaleLine);
    // The run number shares a wrapper widget with its hint and button, so the label is pointed at
    // the line edit itself. The cell positions follow the order of the two Add calls and must
    // change with them.
    static_cast<QLabel *>(auctionRows->itemAtPosition(1, 0)->widget())->setBuddy(edtRunNumber);

    auto *client = new QVBoxLayout(pnlClient);
    client->addWidget(pnlBid);
    client->addWidget(pnlAuction);
    client->addStretch();

    // activated comes only when the user picks an item. Filling the combo box makes its first item
    // current, but that does not count as a chosen sale line; m_saleLineRow decides.
    connect(cmbSaleLine, &QComboBox::activated, this, [this](int index) { m_saleLineRow = index; });
    connect(btnSaleLineLookup, &QToolButton::clicked, this, [this] {
        TDBLookupDialog lookup(this);
        lookup.setWindowTitle(QStringLiteral("Auction - Sale Line Lookup"));
        // The sale lines in date order, as the box lists them (its rows are the same rows).
        lookup.KeepOrder = true;
        // The lookup works on adsSaleLines itself, so the record it leaves current is the chosen
        // row.
        lookup.SetLookup(adsSaleLines, QStringLiteral("AUCTION_SALELINE"), QStringLiteral("AUCTION_SALELINE"));
        lookup.grdLookup->ShowColumns({{QStringLiteral("AUCTION_SALELINE"), QStringLiteral("Auction and Sale Line")}});
        lookup.grdLookup->setColumnWidth(lookup.grdLookup->ColumnOfField(QStringLiteral("AUCTION_SALELINE")), 427);
        lookup.resize(460, 360);
        // Opens the lookup on the line chosen so far: row 4 is record 5. With no choice the
        // dataset stays where it is.
        if (m_saleLineRow >= 0)
            adsSaleLines->SetRecNo(m_saleLineRow + 1);
        // After a cancel the dataset's record may have moved, but m_saleLineRow has not, and the
        // outputs are read by that row.
        if (lookup.Execute())
            showSaleLineRow(adsSaleLines->RecNo() - 1);
    });
    connect(edtRunNumber, &QLineEdit::editingFinished, this, &TfrmBidFor::checkRunNumber);
    connect(btnSaleLineLayout, &QPushButton::clicked, this, &TfrmBidFor::actSaleLineLayoutExecute);
}

// How many days back sale lines are offered. Only -1 for both ids opens the wider range: 30 days,
// or 3650 for a privileged user. Ids 12 and 5 give 0 for everyone, and so do 0 and 0.
int TfrmBidFor::LookupDays(qint64 auctionId, qint64 saleLineId, bool privileged)
{
    if (auctionId != -1 || saleLineId != -1)
        return 0;
    return privileged ? 3650 : 30;
}

// Text that is no whole number becomes 0, which means the end of the sale line: " 12 " gives 12,
// "abc" gives 0.
int TfrmBidFor::RunNumberValue(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// Returns an empty text when there is nothing to report. "0" and "999" pass, "1000" is too large.
// A number beyond the range of int fails the conversion and is reported as not a number, as is -1.
QString TfrmBidFor::RunNumberProblem(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value == -1)
        return QStringLiteral("Entered Value \"%1\" Is NOT a Number!!!").arg(text);
    if (value >= 1000)
        return QStringLiteral("Entered Value \"%1\" Is more than 999!!!").arg(text);
    return QString();
}

// The bidder id preselects a row of the list, and 0 means no preset. After OK the same member
// holds the bidder that was chosen.
int TfrmBidFor::BidForBidder(const QVariant &key, qint64 bidderId)
{
    BidderId = bidderId;
    return run(key, BidByBidder);
}

int TfrmBidFor::BidForBuyerNumber(const QVariant &key, qint64 bidderId)
{
    BidderId = bidderId;
    return run(key, BidByBuyerNumber);
}

// Both ids 0, or both -1, open the dialog without a chosen line, and -1 also widens the date
// range. A wideLookup above 0 swaps the combo box for the lookup button. InventoryId is kept for
// the layout dialog.
int TfrmBidFor::AssignToAuction(const QVariant &key, qint64 auctionId, qint64 saleLineId, int wideLookup)
{
    AuctionId = auctionId;
    SaleLineId = saleLineId;
    WideLookup = wideLookup;
    InventoryId = key.toLongLong();
    return run(key, AssignAuction);
}

int TfrmBidFor::run(const QVariant &key, int mode)
{
    // The mode has to be set before Execute, because PrepareData and LoadData branch on it.
    Mode = mode;
    return Execute(key, false);
}

// Only connects the lookups and binds their parameters; LoadData opens the one that the mode
// needs.
void TfrmBidFor::PrepareData()
{
    TfrmEditData::PrepareData();
    TdmMain *dm = DataModule();
    if (!dm)
        return;
    // A connection already set is kept, so running the dialog again does not replace it.
    for (TAstaClientDataSet *lookup : {adsBidders, adsSaleLines})
        if (!lookup->Connection())
            lookup->SetConnection(dm->DataConnection());
    if (Mode == AssignAuction) {
        adsSaleLines->ParamByName(QStringLiteral("pool_id"))->SetValue(dm->Session.PoolId);
        adsSaleLines->ParamByName(QStringLiteral("days"))->SetValue(LookupDays(AuctionId, SaleLineId, dm->IsPrivilegedUser()));
    } else {
        // The sort order follows the column shown in the box, buyer number or company, so the list
        // can be searched by what is displayed.
        adsBidders->SetSQL(QStringLiteral("select * from VW_PL_BUYER_ORGBOX where domain_id=:domain_id order by %1")
                               .arg(Mode == BidByBuyerNumber ? QStringLiteral("company_code,upper(company_name),upper(name)")
                                                             : QStringLiteral("upper(company_name),upper(name)")));
        adsBidders->ParamByName(QStringLiteral("domain_id"))->SetValue(dm->Session.BuyerDomainId);
    }
}

void TfrmBidFor::LoadData()
{
    TfrmEditData::LoadData();
    const bool bidding = Mode != AssignAuction;
    pnlBid->setVisible(bidding);
    pnlAuction->setVisible(!bidding);
    QWidget *focus = nullptr;
    if (bidding) {
        // Closed first, because the dialog may run again with another query or other parameters,
        // and the old rows must not be used.
        adsBidders->Close();
        adsBidders->Open();
        fillBidders();
        edtBidAmount->clear();
        // With bidder id 0 the loop does not run and the preset stays -1. That also clears the
        // first item, which the box makes current while it is filled.
        int preset = -1;
        for (int row = 0; BidderId != 0 && row < adsBidders->RecordCount(); ++row)
            if (cellText(adsBidders, row, "ID").toLongLong() == BidderId)
                preset = row;
        cmbBidder->setCurrentIndex(preset);
        // With the bidder already known, only the amount is left to type.
        focus = preset >= 0 ? static_cast<QWidget *>(edtBidAmount) : cmbBidder;
        const TField *stock = adsMaster->Active() ? adsMaster->FindField(QStringLiteral("ctrl_num")) : nullptr;
        setWindowTitle(QStringLiteral("Bid For Stock/Ctrl # %1...").arg(stock ? stock->AsString() : QString()));
        resize(width(), pnlBid->sizeHint().height() + 80);
    } else {
        adsSaleLines->Close();
        adsSaleLines->Open();
        fillSaleLines();
        const bool wide = WideLookup > 0;
        cmbSaleLine->setVisible(!wide);
        edtSaleLine->setVisible(wide);
        btnSaleLineLookup->setVisible(wide);
        const bool none = (AuctionId == 0 && SaleLineId == 0) || (AuctionId == -1 && SaleLineId == -1);
        int row = none || adsSaleLines->IsEmpty() ? -1 : 0;
        for (int r = 0; !none && r < adsSaleLines->RecordCount(); ++r)
            if (cellText(adsSaleLines, r, "AUCTION_ID").toLongLong() == AuctionId
                && cellText(adsSaleLines, r, "SALE_LINE_ID").toLongLong() == SaleLineId)
                row = r;
        showSaleLineRow(row);
        // If no line is chosen the focus goes to the control that picks one, otherwise straight to
        // OK.
        focus = row < 0 ? saleLineBox() : btnOk;
        setWindowTitle(QStringLiteral("Assign Vehicle(s) to An Auction..."));
        resize(width(), pnlAuction->sizeHint().height() + 80);
    }
    // Every run starts from the same defaults, whatever the last one left in the boxes.
    chkBidWatch->setChecked(true);
    edtRunNumber->setText(QStringLiteral("0"));
    if (focus)
        focus->setFocus();
}

// Adds one model row per dataset row, in the same order. The preset search and takeOutputs use the
// combo box index as the dataset row, so sorting or filtering the model alone would pick the wrong
// bidder. clear() removes the headings too, hence they are set each time; appendRow takes
// ownership of the items.
void TfrmBidFor::fillBidders()
{
    const QList<BidderColumn> &columns = bidderColumns(Mode);
    m_bidderModel->clear();
    QStringList headers;
    for (const BidderColumn &column : columns)
        headers << QLatin1String(column.caption);
    m_bidderModel->setHorizontalHeaderLabels(headers);
    for (int row = 0; row < adsBidders->RecordCount(); ++row) {
        QList<QStandardItem *> items;
        for (const BidderColumn &column : columns)
            items << new QStandardItem(cellText(adsBidders, row, column.field));
        m_bidderModel->appendRow(items);
    }
    // The box shows the first column of the mode (company or buyer number), the list the whole row.
    cmbBidder->setModelColumn(0);
}

// Keeps the dataset's order for the same reason: the item index is stored as the sale line row.
void TfrmBidFor::fillSaleLines()
{
    cmbSaleLine->clear();
    for (int row = 0; row < adsSaleLines->RecordCount(); ++row)
        cmbSaleLine->addItem(cellText(adsSaleLines, row, "AUCTION_SALELINE"));
}

// Gives the control that can change the sale line. In the wide lookup that is the button, as the
// text beside it is read-only.
QWidget *TfrmBidFor::saleLineBox() const
{
    if (WideLookup > 0)
        return btnSaleLineLookup;
    return cmbSaleLine;
}

// The stored row may stem from an earlier, longer list. Row 5 with three records loaded counts as
// no choice and gives -1.
int TfrmBidFor::saleLineRow() const
{
    return m_saleLineRow < adsSaleLines->RecordCount() ? m_saleLineRow : -1;
}

// Sets the stored row, both boxes and the dataset's record together. setCurrentIndex does not emit
// activated, so the member is assigned here. Row -1 empties both boxes and leaves the dataset's
// record alone.
void TfrmBidFor::showSaleLineRow(int row)
{
    m_saleLineRow = row;
    cmbSaleLine->setCurrentIndex(row);
    edtSaleLine->setText(row >= 0 ? cellText(adsSaleLines, row, "AUCTION_SALELINE") : QString());
    if (row >= 0)
        adsSaleLines->SetRecNo(row + 1);
}

bool TfrmBidFor::ValidateData()
{
    if (Mode == AssignAuction) {
        if (saleLineRow() < 0) {
            errorBox(this, QStringLiteral("Auction is not Selected!!!"), saleLineBox());
            return false;
        }
        // The run number was checked when its box was left; the placement refuses a position
        // outside the sale line.
        return true;
    }
    // The amount is checked before the bidder, so with both wrong only the amount is reported.
    // Text that gives no value is refused here, which is why takeOutputs can fall back on 0
    // without hiding a typing error.
    if (!TypedWholeDollars(edtBidAmount->text())) {
        errorBox(this, QStringLiteral("Entered Value \"%1\" Is NOT a Number!!!").arg(edtBidAmount->text()), edtBidAmount);
        return false;
    }
    // takeOutputs uses this index as a dataset row, so it must not be -1 when OK goes through.
    if (cmbBidder->currentIndex() < 0) {
        errorBox(this, QStringLiteral("Bidder Is Blank!!!"), cmbBidder);
        return false;
    }
    return true;
}

// In the comparison the left ModalResult is the parameter; the one before :: is looked up as a
// scope name, so the shared name does no harm. Any result other than Ok copies nothing out.
void TfrmBidFor::FinishEdit(int ModalResult)
{
    // Nothing of the dialog is stored: the caller acts on what it chose.
    if (ModalResult == ModalResult::Ok)
        takeOutputs();
}

// Fills the members of the current mode and clears the ids, amounts and texts listed with them, so
// the caller does not act on leftovers of the other mode. The row is valid because ValidateData
// has passed.
void TfrmBidFor::takeOutputs()
{
    if (Mode == AssignAuction) {
        const int row = saleLineRow();
        AuctionId = cellText(adsSaleLines, row, "AUCTION_ID").toLongLong();
        SaleLineId = cellText(adsSaleLines, row, "SALE_LINE_ID").toLongLong();
        AuctionSaleLineText = cellText(adsSaleLines, row, "AUCTION_SALELINE");
        RunNumber = RunNumberValue(edtRunNumber->text());
        InventoryId = 0;
        BidderId = 0;
        BidAmount = 0;
        BidWatch = 0;
        BidderCaption.clear();
        return;
    }
    const int row = cmbBidder->currentIndex();
    BidderId = cellText(adsBidders, row, "ID").toLongLong();
    BidderCaption = cellText(adsBidders, row, "COMPANY_NAME") + QStringLiteral(", #") + cellText(adsBidders, row, "COMPANY_CODE");
    // Halves go to the even neighbour, as the bid desk has always rounded them.
    BidAmount = TypedWholeDollars(edtBidAmount->text()).value_or(0);
    BidWatch = chkBidWatch->isChecked() ? 1 : 0;
    InventoryId = 0;
    AuctionId = 0;
    SaleLineId = 0;
    AuctionSaleLineText.clear();
}

// Runs when the box is left or Enter is pressed. A hidden box is not reported, since the user
// could not correct it. The text is selected again, so typing replaces it.
void TfrmBidFor::checkRunNumber()
{
    const QString problem = RunNumberProblem(edtRunNumber->text());
    if (problem.isEmpty() || !edtRunNumber->isVisible())
        return;
    Interaction().Error(this, windowTitle(), problem);
    edtRunNumber->setFocus();
    edtRunNumber->selectAll();
}

// Opens the layout of the chosen sale line for the vehicle given to AssignToAuction.
void TfrmBidFor::actSaleLineLayoutExecute()
{
    const int row = saleLineRow();
    if (row < 0) {
        errorBox(this, QStringLiteral("Auction/Sale Line is not Selected!"), saleLineBox());
        return;
    }
    // The members take the chosen line already here, ahead of takeOutputs, as the layout dialog is
    // set up from them. A cell without a number gives 0 and ends in a beep.
    AuctionId = cellText(adsSaleLines, row, "AUCTION_ID").toLongLong();
    SaleLineId = cellText(adsSaleLines, row, "SALE_LINE_ID").toLongLong();
    if (AuctionId <= 0 || SaleLineId <= 0) {
        QApplication::beep();
        return;
    }
    TfrmSaleLineLayout layout(DataModule(), this);
    layout.VehicleId = QString::number(InventoryId);
    layout.AuctionId = AuctionId;
    layout.SaleLineId = SaleLineId;
    // Accepting the layout closes this dialog with a reject, not with OK, so takeOutputs does not
    // run and the caller gets no line and run number to act on.
    if (layout.Execute() == QDialog::Accepted) {
        reject();
        return;
    }
    // The layout was left without a result, so the user can go on by typing a run number.
    edtRunNumber->setFocus();
}
