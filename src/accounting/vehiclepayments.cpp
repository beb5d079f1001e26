#include "accounting/vehiclepayments.h"

#include "frame/bases/listonly.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

const QString kBilledVehicleText = QStringLiteral(
    "The Vehicle IS SOLD and VENDOR IS BILLED!\r\n\r\nChanging any check(s) may cause WRONG PROCEED RESULT!\r\nIf you have to "
    "change/insert/delete any check(s), you must fix the results as well.\r\nIf the Vehicle is LOS one, you may "
    "change/insert/delete LOS check(s).\r\n\r\nDo You Really Want to procced?");

// The kinds of payment with their list texts.
const QList<std::pair<int, const char *>> kKinds = {{1, "Proceeds From Sale"}, {2, "Advanced Charges"}, {3, "Loss On Sale"},
                                                    {11, "Network Proceeds"}, {12, "Network Adv.Charges"},
                                                    {13, "Network Loss On Sale"}};

} // namespace

TfrmEditChecks::TfrmEditChecks(QWidget *parent, TdmMain *dataModule)
    : TfrmEditGrid(parent, dataModule)
    , adsCheck(Named("adsCheck", new TAstaClientDataSet(this)))
    , btnDelete(NamedButton(pnlTop, "btnDelete", QStringLiteral("Delete"), QStringLiteral("Delete the payment")))
    , btnRefresh(NamedButton(pnlTop, "btnRefresh", QStringLiteral("Refresh"), QStringLiteral("Read the payments again")))
    , btnAdjustResultCheck(NamedButton(pnlTop, "btnAdjustResultCheck", QStringLiteral("Adjust Resulting Check..."),
                                       QStringLiteral("Bring the resulting check in line with the vehicle's current result")))
    , popGrid(Named("popGrid", new QMenu(this)))
    , actDeleteCheck(Named("actDeleteCheck", new QAction(QStringLiteral("Delete"), this)))
    , actAdjustResultCheck(Named("actAdjustResultCheck", new QAction(QStringLiteral("Adjust Resulting Check..."), this)))
{
    setObjectName(QStringLiteral("frmEditChecks"));
    setWindowTitle(QStringLiteral("Vendor/Seller Payments"));
    resize(980, 480);
    // kind_group joins the three kinds of each side, so that the direction filters stay plain
    // field conditions.
    QString kindText = QStringLiteral("case P.type");
    for (const auto &[type, text] : kKinds)
        kindText += QStringLiteral(" when %1 then '%2'").arg(type).arg(QLatin1String(text));
    kindText += QStringLiteral(" else '' end");
    adsMaster->SetSQL(QStringLiteral("select P.*, PT.name as payment_type, %1 as transaction_type, "
                                     "case when P.manually_entered is null then 1 else 0 end as auto, "
                                     "case when P.type in (1, 2, 3) then 1 when P.type in (11, 12, 13) then 11 else 0 end as kind_group "
                                     "from pl_vendor_payment P left join pl_payment_type PT on PT.id = P.payment_type_id "
                                     "where P.inventory_id = :id order by P.the_date desc, P.id desc")
                          .arg(kindText));
    SetColumns({{QStringLiteral("payment_type"), QStringLiteral("Payment Type")},
                {QStringLiteral("num"), QStringLiteral("Document #")},
                {QStringLiteral("the_date"), QStringLiteral("Document Date")},
                {QStringLiteral("transaction_type"), QStringLiteral("Transaction Type")},
                {QStringLiteral("amount"), QStringLiteral("Amount")},
                {QStringLiteral("incoming"), QStringLiteral("Incoming")},
                {QStringLiteral("description"), QStringLiteral("Document Description")},
                {QStringLiteral("auto"), QStringLiteral("Auto")},
                {QStringLiteral("receipt_id"), QStringLiteral("Receipt #")}});
    ShowListOnly(this);
    Grid->SetCheckBoxFields({QStringLiteral("incoming"), QStringLiteral("auto")});
    Ask = [this](const QString &caption, const QString &text) {
        return QMessageBox::question(this, caption, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    Inform = [this](const QString &text) { QMessageBox::information(this, QStringLiteral("Information"), text); };

    actDeleteCheck->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    connect(actDeleteCheck, &QAction::triggered, this, &TfrmEditChecks::DeleteCheck);
    connect(actAdjustResultCheck, &QAction::triggered, this, &TfrmEditChecks::AdjustResultCheck);
    addActions({actDeleteCheck, actAdjustResultCheck});
    auto *top = static_cast<QHBoxLayout *>(pnlTop->layout());
    for (QPushButton *button : {btnDelete, btnRefresh, btnAdjustResultCheck})
        top->addWidget(button);
    connect(btnDelete, &QPushButton::clicked, actDeleteCheck, &QAction::trigger);
    connect(btnRefresh, &QPushButton::clicked, actRefreshGrid, &QAction::trigger);
    connect(btnAdjustResultCheck, &QPushButton::clicked, actAdjustResultCheck, &QAction::trigger);
    popGrid->addActions({actDeleteCheck, actRefreshGrid});
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) { popGrid->popup(Grid->viewport()->mapToGlobal(at)); });
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmEditChecks::updateActions);
    connect(adsMaster, &TAstaClientDataSet::afterClose, this, &TfrmEditChecks::updateActions);
    connect(adsMaster, &TAstaClientDataSet::afterScroll, this, &TfrmEditChecks::updateActions);
    ReloadFilters();
    updateActions();
}

QString TfrmEditChecks::KindText(int type)
{
    for (const auto &[kind, text] : kKinds)
        if (kind == type)
            return QLatin1String(text);
    return QString();
}

bool TfrmEditChecks::ResultDiffers(Money currentResult, Money amount, bool incoming)
{
    const Money signedAmount = incoming ? -amount : amount;
    return currentResult.rounded(Money::Step::TenThousandth) != signedAmount.rounded(Money::Step::TenThousandth);
}

void TfrmEditChecks::AddFilters()
{
    TfrmEditGrid::AddFilters();
    AddFilter(QStringLiteral("Proceeds From Sale"), QStringLiteral("TYPE=1"));
    AddFilter(QStringLiteral("Advance Charges"), QStringLiteral("TYPE=2"));
    AddFilter(QStringLiteral("Loss On Sale"), QStringLiteral("TYPE=3"));
    AddFilter(QStringLiteral("Incoming"), QStringLiteral("INCOMING=1 and KIND_GROUP=1"));
    AddFilter(QStringLiteral("Outgoing"), QStringLiteral("INCOMING=0 and KIND_GROUP=1"));
    AddFilter(QStringLiteral("Network Proceeds"), QStringLiteral("TYPE=11"));
    AddFilter(QStringLiteral("Network Adv.Charges"), QStringLiteral("TYPE=12"));
    AddFilter(QStringLiteral("Network Loss On Sale"), QStringLiteral("TYPE=13"));
    AddFilter(QStringLiteral("Network Incoming"), QStringLiteral("INCOMING=1 and KIND_GROUP=11"));
    AddFilter(QStringLiteral("Network Outgoing"), QStringLiteral("INCOMING=0 and KIND_GROUP=11"));
}

int TfrmEditChecks::Execute(int inventoryId)
{
    Id = inventoryId;
    VendorBilled = false;
    if (DataModule()) {
        ParamList params;
        params.add(QStringLiteral("id"), qint64(inventoryId));
        VendorBilled = !DataModule()->GetSQLValue(QStringLiteral("select vendor_billed_date from pl_inventory where id = :id"), params)
                            .trimmed()
                            .isEmpty();
    }
    adsMaster->Close();
    updateActions();
    return TfrmEditGrid::Execute(inventoryId);
}

void TfrmEditChecks::showEvent(QShowEvent *event)
{
    TfrmEditGrid::showEvent(event);
    Grid->setFocus();
    // The billed vehicle's payments are on the vendor's invoice: said as the window opens.
    if (VendorBilled)
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                QMessageBox::warning(this, QStringLiteral("Warning"), kBilledVehicleText, QMessageBox::Ok);
        });
}

void TfrmEditChecks::updateActions()
{
    const bool row = adsMaster->Active() && !adsMaster->IsEmpty();
    const auto field = [this](const char *name) { return adsMaster->FieldByName(QLatin1String(name)); };
    const bool open = row && field("receipt_id")->AsInteger() == 0;
    actDeleteCheck->setEnabled(open);
    const int type = row ? int(field("type")->AsInteger()) : 0;
    actAdjustResultCheck->setEnabled(row && VendorBilled && !open && field("auto")->AsInteger() == 1 && (type == 1 || type == 3));
    btnDelete->setEnabled(actDeleteCheck->isEnabled());
    btnAdjustResultCheck->setEnabled(actAdjustResultCheck->isEnabled());
}

bool TfrmEditChecks::confirmBilledChange()
{
    return !VendorBilled || Ask(QStringLiteral("Confirmation"), kBilledVehicleText);
}

qint64 TfrmEditChecks::runStatement()
{
    qint64 rows = -1;
    adsCheck->SetConnection(adsMaster->Connection());
    attempt([this, &rows] { rows = adsCheck->ExecSQL(); });
    return rows;
}

void TfrmEditChecks::DeleteCheck()
{
    if (!actDeleteCheck->isEnabled() || !confirmBilledChange())
        return;
    if (!Ask(QStringLiteral("Delete Check ..."), QStringLiteral(" Do you really want to delete this check?")))
        return;
    adsCheck->SetSQL(QStringLiteral("delete from pl_vendor_payment where id = :id and coalesce(receipt_id, 0) = 0"));
    adsCheck->ParamByName(QStringLiteral("id"))->SetValue(adsMaster->FieldByName(IdFieldName)->AsInteger());
    // A payment another session deleted or put on a receipt meanwhile stays: say so.
    if (runStatement() == 0)
        refuse(QStringLiteral("The check was not deleted: it is no longer there or a receipt holds it."));
    actRefreshGridExecute();
}

void TfrmEditChecks::AdjustResultCheck()
{
    if (!actAdjustResultCheck->isEnabled() || !DataModule())
        return;
    const qint64 id = adsMaster->FieldByName(IdFieldName)->AsInteger();
    ParamList params;
    params.add(QStringLiteral("id"), qint64(Id));
    const QString text = DataModule()->GetSQLValue(QStringLiteral("select get_proceed_result(:id) as cur_result"), params);
    const Money current = Money::fromDecimalText(text.trimmed()).value_or(Money());
    const Money amount = adsMaster->FieldByName(QStringLiteral("amount"))->AsMoney();
    const bool incoming = adsMaster->FieldByName(QStringLiteral("incoming"))->AsInteger() != 0;
    const QString head = QStringLiteral("Current Financial Result: %1\r\n\r\n").arg(current.rounded().toDecimalText());
    if (!ResultDiffers(current, amount, incoming)) {
        Inform(head + QStringLiteral("There Is Nothing To Adjust!"));
        return;
    }
    if (!Ask(QStringLiteral("Confirmation"),
             head + QStringLiteral("Do You Want To Adjust The Resulting Check To Match The Current Financial Result of This Car?")))
        return;
    // The resulting check takes the result's amount and side: a loss is collected from the
    // vendor, proceeds are paid to it. The row must still be the run's or receipt's resulting one.
    const bool loss = current.isNegative();
    adsCheck->SetSQL(QStringLiteral("update pl_vendor_payment set amount = :amount, incoming = :incoming, type = :type "
                                    "where id = :id and coalesce(receipt_id, 0) > 0 and manually_entered is null and type in (1, 3)"));
    adsCheck->ParamByName(QStringLiteral("amount"))->SetAsMoney(loss ? -current : current);
    adsCheck->ParamByName(QStringLiteral("incoming"))->SetValue(loss ? 1 : 0);
    adsCheck->ParamByName(QStringLiteral("type"))->SetValue(loss ? 3 : 1);
    adsCheck->ParamByName(QStringLiteral("id"))->SetValue(id);
    if (runStatement() == 0)
        refuse(QStringLiteral("A problem was encountered during this action: \r\nThe resulting check is no longer there."));
    actRefreshGridExecute();
}
