#include "auctions/auctionservices.h"

#include "frame/bases/vehicledocuments.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "common/zexception.h"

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

void PrintSaleDayDocuments(TdmMain *dataModule, int auctionId, int inventoryId, bool sold, bool willCall)
{
    if (!dataModule)
        return;
    const auto poolFlag = [dataModule](const char *name) {
        return dataModule->GetFieldsById(dataModule->Session.PoolId, QStringLiteral("PL_POOL"), QLatin1String(name)).trimmed() == QLatin1String("1");
    };
    const TVehicleDocumentPrints &prints = VehicleDocumentPrints();
    if ((sold || willCall) && poolFlag("AUTO_PRINT_BLOCK_TICKET") && prints.BlockTicket)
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
    resize(640, 420);
    adsSaleLines = Named("adsSaleLines", new TAstaClientDataSet(this));
    grdSaleLines = Named("grdSaleLines", new TDBGrid(this));
    grdSaleLines->SetDataSet(adsSaleLines);
    txtRunNumber = Named("txtRunNumber", new QLineEdit(this));
    txtRunNumber->setMaxLength(6);
    txtRunNumber->setToolTip(QStringLiteral("Run #; empty for the next one of the auction"));
    btnAssign = NamedButton(this, "btnAssign", QStringLiteral("Assign to Auction"));
    btnCancel = NamedButton(this, "btnCancel", QStringLiteral("Cancel"));
    auto *rows = new TFormRows(this);
    rows->Add(QStringLiteral("Run #:"), txtRunNumber);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grdSaleLines, 1);
    layout->addLayout(rows);
    layout->addLayout(ButtonRow({}, {btnAssign, btnCancel}));
    connect(btnAssign, &QPushButton::clicked, this, [this] {
        if (AssignToAuction())
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(adsSaleLines, &TAstaClientDataSet::afterOpen, this, [this] {
        grdSaleLines->ShowColumns({{QStringLiteral("AUCTION_CODE"), QStringLiteral("Auction")},
                                   {QStringLiteral("AUCTION_TYPE"), QStringLiteral("Type")},
                                   {QStringLiteral("SALE_LINE"), QStringLiteral("Sale Line")},
                                   {QStringLiteral("VEHICLES"), QStringLiteral("Vehicles")}});
    });
}

int TfrmSaleLineLayout::Execute()
{
    RunNumber.clear();
    txtRunNumber->clear();
    // Only the limits the caller set: a date, an auction, a sale line.
    QString limits;
    if (!AuctionDate.isEmpty())
        limits += QStringLiteral(" and trunc(A.the_date)=:the_date");
    if (AuctionId != 0)
        limits += QStringLiteral(" and A.id=:auction_id");
    if (SaleLineId != 0)
        limits += QStringLiteral(" and L.id=:sale_line_id");
    adsSaleLines->SetSQL(QStringLiteral(
        "select A.id as auction_id, L.id as sale_line_id, A.code as auction_code, A.type as auction_type, "
        "L.name as sale_line, (select count(*) from pl_auction_inventory AI where AI.auction_id=A.id and "
        "AI.sale_line_id=L.id) as vehicles from pl_auction A, pl_auction_sale_line AL, pl_sale_line L where "
        "AL.auction_id=A.id and L.id=AL.sale_line_id and A.pool_id=:pool_id%1 "
        "order by A.the_date, A.code, L.order_pos, L.name").arg(limits));
    adsSaleLines->SetConnection(m_dataModule->DataConnection());
    adsSaleLines->ParamByName(QStringLiteral("pool_id"))->SetValue(m_dataModule->Session.PoolId);
    if (!AuctionDate.isEmpty()) {
        const QDate date = QDate::fromString(AuctionDate, QLatin1String(kDateFormat));
        adsSaleLines->ParamByName(QStringLiteral("the_date"))->SetValue(QDateTime(date, QTime(0, 0)));
    }
    if (AuctionId != 0)
        adsSaleLines->ParamByName(QStringLiteral("auction_id"))->SetValue(AuctionId);
    if (SaleLineId != 0)
        adsSaleLines->ParamByName(QStringLiteral("sale_line_id"))->SetValue(SaleLineId);
    try {
        RefreshDataSet(adsSaleLines);
    } catch (const ZException &e) {
        QMessageBox::critical(parentWidget(), windowTitle(), e.message());
        return Rejected;
    }
    if (adsSaleLines->IsEmpty()) {
        QMessageBox::information(parentWidget(), windowTitle(),
                                 AuctionDate.isEmpty() ? QStringLiteral("There is no such auction sale line.")
                                                       : QStringLiteral("There is no auction with sale lines on %1.").arg(AuctionDate));
        return Rejected;
    }
    return exec();
}

bool TfrmSaleLineLayout::AssignToAuction()
{
    if (!adsSaleLines->Active() || adsSaleLines->IsEmpty())
        return false;
    const QString stock = m_dataModule->GetFieldsById(VehicleId.toInt(), QStringLiteral("pl_inventory"), QStringLiteral("ctrl_num"));
    ParamList params;
    params.add(QStringLiteral("iinventory_id"), VehicleId.toLongLong());
    params.add(QStringLiteral("iauction_id"), adsSaleLines->FieldByName(QStringLiteral("AUCTION_ID"))->Value().toLongLong());
    params.add(QStringLiteral("isale_line_id"), adsSaleLines->FieldByName(QStringLiteral("SALE_LINE_ID"))->Value().toLongLong());
    params.add(QStringLiteral("irun_number"), txtRunNumber->text().trimmed());
    QString error;
    QString run;
    try {
        const ParamList answer = m_dataModule->DataConnection()->CallProc(QStringLiteral("USP_PL_ADDCAR_TO_SALE_LINE"), params);
        error = answer.asString(QStringLiteral("error_message")).trimmed();
        run = answer.asString(QStringLiteral("run_number")).trimmed();
    } catch (const ZException &e) {
        error = e.message();
    }
    if (!error.isEmpty()) {
        QMessageBox::critical(this, windowTitle(),
                              QStringLiteral("Cannot Add This Vehicle (Stock # %1) into This Sale!\r\nError: %2...").arg(stock, error));
        return false;
    }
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

TfrmReviewSaleLine::TfrmReviewSaleLine(TdmMain *dataModule, QWidget *parent)
    : TAuctionRowsDialog(dataModule, "frmReviewSaleLine", QStringLiteral("Review Sale Line"),
                         QStringLiteral("select AI.run_number, I.ctrl_num, I.year, I.make, I.model, L.name as sale_line from "
                                        "pl_auction_inventory AI join pl_inventory I on I.id=AI.inventory_id left join pl_sale_line L on "
                                        "L.id=AI.sale_line_id where AI.auction_id=:auction_id and (:sale_line_id=0 or "
                                        "AI.sale_line_id=:sale_line_id) order by length(AI.run_number), AI.run_number, I.ctrl_num"),
                         {{QStringLiteral("RUN_NUMBER"), QStringLiteral("Run #")}, {QStringLiteral("CTRL_NUM"), QStringLiteral("Stock #")},
                          {QStringLiteral("YEAR"), QStringLiteral("Year")}, {QStringLiteral("MAKE"), QStringLiteral("Make")},
                          {QStringLiteral("MODEL"), QStringLiteral("Model")}, {QStringLiteral("SALE_LINE"), QStringLiteral("Sale Line")}},
                         parent)
{
}

int TfrmReviewSaleLine::Execute(qint64 auctionId)
{
    AuctionId = auctionId;
    ParamList values;
    values.add(QStringLiteral("auction_id"), auctionId);
    values.add(QStringLiteral("sale_line_id"), SaleLineId);
    return run(values);
}

int TfrmRunNumberReservation::Execute(int, QWidget *parent)
{
    ShowAuctionsNotAvailable(parent, QStringLiteral("Run Number Reservation"));
    return 0;
}

int TfrmNetworkCarsPayment::Execute(int, QWidget *parent)
{
    ShowAuctionsNotAvailable(parent, QStringLiteral("Network Cars Payment"));
    return 0;
}
