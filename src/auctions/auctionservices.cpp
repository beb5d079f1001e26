#include "auctions/auctionservices.h"

#include "frame/bases/vehicledocuments.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "common/zexception.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char *const kDateFormat = "dd-MMM-yyyy";

} // namespace

void ShowAuctionsNotAvailable(QWidget *parent, const QString &what)
{
    QMessageBox::information(parent, what, QStringLiteral("Not available yet: ") + what + QStringLiteral(" is not part of this version"));
}

void PrintSaleDayDocuments(TdmMain *dataModule, int auctionId, int inventoryId, bool sold, bool willCall, bool blockTicket)
{
    if (!dataModule)
        return;
    const auto poolFlag = [dataModule](const char *name) {
        return dataModule->GetFieldsById(dataModule->Session.PoolId, QStringLiteral("PL_POOL"), QLatin1String(name)).trimmed() == QLatin1String("1");
    };
    const TVehicleDocumentPrints &prints = VehicleDocumentPrints();
    if ((sold || willCall) && blockTicket && poolFlag("AUTO_PRINT_BLOCK_TICKET") && prints.BlockTicket)
        prints.BlockTicket(auctionId, inventoryId, true);
    if (!sold)
        return;
    if (poolFlag("AUTO_PRINT_BUYER_INVOICE") && prints.SaleReceipt)
        prints.SaleReceipt(auctionId, inventoryId, true);
    if (poolFlag("AUTO_PRINT_GATE_PASS") && prints.GatePass)
        prints.GatePass(inventoryId, true);
    if (poolFlag("AUTO_PRINT_MISC_DOC") && prints.MiscDoc)
        prints.MiscDoc(inventoryId, true);
}

TfrmSaleLineLayout::TfrmSaleLineLayout(TdmMain *dataModule, QWidget *parent)
    : QDialog(parent)
    , m_dataModule(dataModule)
{
    setObjectName(QStringLiteral("frmSaleLineLayout"));
    setWindowTitle(QStringLiteral("Available Run #(s)"));
    resize(720, 420);
    adsSaleLines = Named("adsSaleLines", new TAstaClientDataSet(this));
    grdSaleLines = Named("grdSaleLines", new TDBGrid(this));
    grdSaleLines->SetDataSet(adsSaleLines);
    btnAssign = NamedButton(this, "btnAssign", QStringLiteral("Assign to Auction"));
    btnCancel = NamedButton(this, "btnCancel", QStringLiteral("Cancel"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grdSaleLines, 1);
    layout->addLayout(ButtonRow({}, {btnAssign, btnCancel}));
    const auto assign = [this] {
        if (AssignToAuction())
            accept();
    };
    connect(btnAssign, &QPushButton::clicked, this, assign);
    connect(grdSaleLines, &QAbstractItemView::doubleClicked, this, assign);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(adsSaleLines, &TAstaClientDataSet::afterOpen, this, [this] {
        grdSaleLines->ShowColumns({{QStringLiteral("AUCTION_DATE"), QStringLiteral("Auction Date")},
                                   {QStringLiteral("AUCTION_CODE"), QStringLiteral("Auction Code")},
                                   {QStringLiteral("SALE_LINE_NAME"), QStringLiteral("Sale Line Name")},
                                   {QStringLiteral("RUN_NUMBER"), QStringLiteral("Run #")},
                                   {QStringLiteral("RESERVE_FEE"), QStringLiteral("Reserv.Fee")},
                                   {QStringLiteral("RESERVED"), QStringLiteral("Reserv.")},
                                   {QStringLiteral("PRIME"), QStringLiteral("Prime")},
                                   {QStringLiteral("BLOCKED"), QStringLiteral("Block.")}});
    });
}

bool TfrmSaleLineLayout::readSlots()
{
    // The server lists the free slots held for the vehicle's dealer or its type first, then the
    // lowest free slot of each sale line; occupied slots never.
    adsSaleLines->Close();
    adsSaleLines->SetSQL(QStringLiteral("select * from pl_available_run_numbers(cast(:inventory_id as integer), cast(:auction_id as "
                                        "integer), cast(:sale_line_id as integer), %1)")
                             .arg(AuctionDate.isEmpty() ? QStringLiteral("null") : QStringLiteral("cast(:the_date as date)")));
    adsSaleLines->SetConnection(m_dataModule->DataConnection());
    adsSaleLines->ParamByName(QStringLiteral("inventory_id"))->SetValue(VehicleId.toLongLong());
    adsSaleLines->ParamByName(QStringLiteral("auction_id"))->SetValue(AuctionId);
    adsSaleLines->ParamByName(QStringLiteral("sale_line_id"))->SetValue(SaleLineId);
    if (!AuctionDate.isEmpty()) {
        const QDate date = QDate::fromString(AuctionDate, QLatin1String(kDateFormat));
        adsSaleLines->ParamByName(QStringLiteral("the_date"))->SetValue(QDateTime(date, QTime(0, 0)));
    }
    try {
        RefreshDataSet(adsSaleLines);
    } catch (const ZException &e) {
        QMessageBox::critical(isVisible() ? static_cast<QWidget *>(this) : parentWidget(), windowTitle(), e.message());
        return false;
    }
    return true;
}

int TfrmSaleLineLayout::Execute()
{
    RunNumber.clear();
    AssignedSeqOrder = 0;
    if (!readSlots())
        return Rejected;
    if (adsSaleLines->IsEmpty()) {
        QMessageBox::information(parentWidget(), windowTitle(),
                                 AuctionDate.isEmpty() ? QStringLiteral("There is no free run number in this sale.")
                                                       : QStringLiteral("There is no free run number on %1.").arg(AuctionDate));
        return Rejected;
    }
    adsSaleLines->First();
    grdSaleLines->setFocus();
    return exec();
}

bool TfrmSaleLineLayout::AssignToAuction()
{
    if (!adsSaleLines->Active() || adsSaleLines->IsEmpty())
        return false;
    const QString stock = m_dataModule->GetFieldsById(VehicleId.toInt(), QStringLiteral("pl_inventory"), QStringLiteral("ctrl_num"));
    const int seqOrder = int(adsSaleLines->FieldByName(QStringLiteral("SEQ_ORDER"))->AsInteger());
    const QString run = adsSaleLines->FieldByName(QStringLiteral("RUN_NUMBER"))->AsString();
    ParamList params;
    params.add(QStringLiteral("AUCTIONID"), adsSaleLines->FieldByName(QStringLiteral("AUCTION_ID"))->AsInteger());
    params.add(QStringLiteral("SALELINEID"), adsSaleLines->FieldByName(QStringLiteral("SALE_LINE_ID"))->AsInteger());
    params.add(QStringLiteral("INVENTORYID"), VehicleId.toLongLong());
    params.add(QStringLiteral("SEQORDER"), seqOrder);
    params.add(QStringLiteral("RENUMBERING"), 0);
    QString error;
    try {
        error = m_dataModule->DataConnection()->CallProc(QStringLiteral("QUENDRIX.USP_PL_ADDCAR_TO_SALE_LINE"), params)
                    .asString(QStringLiteral("ERROR_MESSAGE"))
                    .trimmed();
    } catch (const ZException &e) {
        error = e.message();
    }
    // The list again in every case: a slot taken meanwhile drops out.
    readSlots();
    if (!error.isEmpty()) {
        QApplication::beep();
        QMessageBox::critical(this, windowTitle(),
                              QStringLiteral("Cannot Add This Vehicle (Stock # %1) into This Sale!\r\nError: %2...").arg(stock, error));
        return false;
    }
    AssignedSeqOrder = seqOrder;
    RunNumber = run;
    return true;
}

QString AssignToAuctionByLayout(TdmMain &dataModule, qint64 inventoryId, const QDate &date, QWidget *parent)
{
    TfrmSaleLineLayout layout(&dataModule, parent);
    layout.VehicleId = QString::number(inventoryId);
    layout.AuctionDate = date.toString(QLatin1String(kDateFormat)).toUpper();
    return layout.Execute() == QDialog::Accepted ? layout.RunNumber : QString();
}

int TfrmSellAsNetworkVehicle::Execute(qint64, bool, QWidget *parent)
{
    ShowAuctionsNotAvailable(parent, QStringLiteral("Sell As Network Vehicle"));
    return 0;
}

TAuctionRowsDialog::TAuctionRowsDialog(TdmMain *dataModule, const char *name, const QString &caption, const QString &sql,
                                       const QList<std::pair<QString, QString>> &columns, QWidget *parent)
    : QDialog(parent)
    , m_dataModule(dataModule)
    , m_columns(columns)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    resize(720, 440);
    adsRows = Named("adsRows", new TAstaClientDataSet(this));
    adsRows->SetSQL(sql);
    grdRows = Named("grdRows", new TDBGrid(this));
    grdRows->SetDataSet(adsRows);
    btnClose = NamedButton(this, "btnClose", QStringLiteral("Close"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grdRows, 1);
    layout->addLayout(ButtonRow({}, {btnClose}));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(adsRows, &TAstaClientDataSet::afterOpen, this, [this] { grdRows->ShowColumns(m_columns); });
}

int TAuctionRowsDialog::run(const ParamList &values)
{
    adsRows->SetConnection(m_dataModule->DataConnection());
    for (const ParamItem &value : values)
        adsRows->ParamByName(value.name())->SetValue(value.toVariant());
    try {
        RefreshDataSet(adsRows);
    } catch (const ZException &e) {
        QMessageBox::critical(parentWidget(), windowTitle(), e.message());
        return Rejected;
    }
    return exec();
}

TfrmCarAuctions::TfrmCarAuctions(TdmMain *dataModule, QWidget *parent)
    : TAuctionRowsDialog(dataModule, "frmCarAuctions", QStringLiteral("Vehicle Auction(s)"),
                         QStringLiteral("select A.the_date, A.code, A.type, AI.run_number, L.name as sale_line, AI.is_sold, "
                                        "AI.sale_amount from pl_auction_inventory AI join pl_auction A on A.id=AI.auction_id "
                                        "left join pl_sale_line L on L.id=AI.sale_line_id where AI.inventory_id=:inventory_id "
                                        "order by A.the_date desc"),
                         {{QStringLiteral("THE_DATE"), QStringLiteral("Auction Date")}, {QStringLiteral("CODE"), QStringLiteral("Auction")},
                          {QStringLiteral("TYPE"), QStringLiteral("Type")}, {QStringLiteral("RUN_NUMBER"), QStringLiteral("Run #")},
                          {QStringLiteral("SALE_LINE"), QStringLiteral("Sale Line")}, {QStringLiteral("IS_SOLD"), QStringLiteral("Sold")},
                          {QStringLiteral("SALE_AMOUNT"), QStringLiteral("Sale Amount")}},
                         parent)
{
}

int TfrmCarAuctions::Execute(qint64 inventoryId)
{
    ParamList values;
    values.add(QStringLiteral("inventory_id"), inventoryId);
    return run(values);
}

int TfrmNetworkCarsPayment::Execute(int, QWidget *parent)
{
    ShowAuctionsNotAvailable(parent, QStringLiteral("Network Cars Payment"));
    return 0;
}
