#include "accounting/buyerpayments.h"

#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"

#include <QAction>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

TfrmBuyerPayments::TfrmBuyerPayments(QWidget *parent, TdmMain *dataModule)
    : TfrmEditData(parent, dataModule)
    , adsUnpaid(new TAstaClientDataSet(this))
{
    setObjectName(QStringLiteral("frmBuyerPayments"));
    setWindowTitle(QStringLiteral("Buyer Payments"));
    resize(820, 480);
    adsMaster->SetSQL(QStringLiteral("select o.id, o.name, o.company_id, c.name as company_name, o.on_account, o.credit_limit, "
                                     "c.on_account as company_on_account, c.credit_limit as company_credit_limit "
                                     "from pl_orgbox o join pl_company c on c.id = o.company_id where o.id = :Key"));
    adsMaster->ParamByName(QStringLiteral("Key"))->SetDataType(ParamType::Integer);
    adsUnpaid->setObjectName(QStringLiteral("adsUnpaid"));
    adsUnpaid->SetSQL(QStringLiteral(
        "select U.auction_id, U.id as inventory_id, U.ctrl_num, U.year, U.make, U.model, U.vin, U.code as auction, U.sale_amount, "
        "nvl(U.total_amount, 0) - nvl(U.sale_amount, 0) as total_fees, U.total_amount, U.the_date as sale_date "
        "from v_pl_sold_unpaid U where U.buyer_id = :bidder and U.pool_id = :pool_id "
        "order by U.the_date, U.code, U.sale_line_name, U.seq_order"));
    adsUnpaid->ParamByName(QStringLiteral("bidder"))->SetDataType(ParamType::Integer);
    adsUnpaid->ParamByName(QStringLiteral("pool_id"))->SetDataType(ParamType::Integer);
    auto *layout = new QVBoxLayout(pnlClient);
    lblBalances = Named("lblBalances", new QLabel(pnlClient));
    layout->addWidget(lblBalances);
    auto *bar = Named("tbUnpaid", new QToolBar(pnlClient));
    actEditSaleData = bar->addAction(QStringLiteral("Edit Sale Data..."));
    actEditSaleData->setObjectName(QStringLiteral("actEditSaleData"));
    actEditSaleData->setEnabled(false);
    layout->addWidget(bar);
    gridUnpaid = Named("gridUnpaid", new TDBGrid(pnlClient));
    gridUnpaid->SetDataSet(adsUnpaid);
    layout->addWidget(gridUnpaid);
    btnOk->setText(QStringLiteral("Close"));
    btnCancel->hide();
    connect(actEditSaleData, &QAction::triggered, this, &TfrmBuyerPayments::actEditSaleDataExecute);
    // The keys the actions need show nowhere.
    connect(adsUnpaid, &TAstaClientDataSet::afterOpen, this, [this] {
        for (const char *key : {"auction_id", "inventory_id"})
            adsUnpaid->FieldByName(QLatin1String(key))->Visible = false;
        gridUnpaid->ApplyDefaultColumns();
    });
    for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterScroll, &TAstaClientDataSet::afterClose})
        connect(adsUnpaid, signal, this, [this] { actEditSaleData->setEnabled(bool(EditFees) && adsUnpaid->Active() && !adsUnpaid->IsEmpty()); });
}

void TfrmBuyerPayments::actEditSaleDataExecute()
{
    if (!EditFees || !DataModule() || !adsUnpaid->Active() || adsUnpaid->IsEmpty())
        return;
    const qint64 inventoryId = adsUnpaid->FieldByName(QStringLiteral("inventory_id"))->AsInteger();
    const qint64 company = adsMaster->IsEmpty() ? 0 : adsMaster->FieldByName(QStringLiteral("company_id"))->AsInteger();
    if (EditFees(*DataModule(), adsUnpaid->FieldByName(QStringLiteral("auction_id"))->AsInteger(), inventoryId, company,
                 QStringLiteral("All"), this)) {
        adsUnpaid->Close();
        adsUnpaid->Open();
        adsUnpaid->Locate(QStringLiteral("inventory_id"), inventoryId);
    }
}

void TfrmBuyerPayments::PrepareData()
{
    TfrmEditData::PrepareData();
    adsMaster->Close();
    adsMaster->Open();
    adsUnpaid->SetConnection(adsMaster->Connection());
    adsUnpaid->Close();
    adsUnpaid->ParamByName(QStringLiteral("bidder"))->SetValue(Key);
    adsUnpaid->ParamByName(QStringLiteral("pool_id"))->SetValue(DataModule() ? DataModule()->Session.PoolId : 0);
    adsUnpaid->Open();
    if (adsMaster->IsEmpty()) {
        lblBalances->clear();
        return;
    }
    // "#,##0.00" on every workstation.
    const auto money = [this](const char *field) {
        TField *f = adsMaster->FieldByName(QLatin1String(field));
        return f->IsNull() ? QStringLiteral("-") : f->AsMoney().format();
    };
    setWindowTitle(QStringLiteral("Buyer Payments: ") + adsMaster->FieldByName(QStringLiteral("name"))->AsString());
    lblBalances->setText(QStringLiteral("%1 - On Account: %2, Credit Limit: %3; Company On Account: %4, Credit Limit: %5")
                             .arg(adsMaster->FieldByName(QStringLiteral("company_name"))->AsString(), money("on_account"),
                                  money("credit_limit"), money("company_on_account"), money("company_credit_limit")));
}
