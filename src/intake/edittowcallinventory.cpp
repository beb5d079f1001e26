// The tow-call editor's "Inventory" tab: moving the current item into the pool's inventory,
// opening that vehicle and unlinking it again.
#include "intake/edittowcall.h"

#include "common/zexception.h"
#include "frame/bases/notavailable.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "intake/intakeeditor.h"
#include "intake/towcalls.h"
#include "intake/vendorfees.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

bool askedYes(QWidget *parent, const QString &question)
{
    return QMessageBox::question(parent, parent->windowTitle(), question, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

} // namespace

QWidget *TfrmEditTowCall::buildInventoryTab()
{
    auto *page = Named("tshInventory", new QWidget(this));
    auto *layout = new QVBoxLayout(page);
    const auto action = [this](const char *name, const QString &caption) { return Named(name, new QAction(caption, this)); };
    actCreateInventory = action("actCreateInventory", QStringLiteral("Add To Inventory..."));
    actOpenInventory = action("actOpenInventory", QStringLiteral("Open Inventory"));
    actClearInventory = action("actClearInventory", QStringLiteral("Clear Inventory..."));
    actStorageInvoice = action("actStorageInvoice", QStringLiteral("Storage Invoice..."));
    // The vehicle's charges and payments belong to the accounting windows, not part of this
    // version yet.
    QAction *charges = action("actCarCharges", QStringLiteral("Charges..."));
    QAction *payments = action("actCarPayments", QStringLiteral("Payments..."));
    charges->setEnabled(false);
    payments->setEnabled(false);
    charges->setToolTip(NotAvailableHint(QStringLiteral("the vehicle charges")));
    payments->setToolTip(NotAvailableHint(QStringLiteral("the vehicle payments")));
    QList<QWidget *> buttons;
    for (QAction *a : {actCreateInventory, actOpenInventory, charges, actStorageInvoice, payments, actClearInventory}) {
        auto *button = Named(qPrintable(QStringLiteral("btn") + a->objectName().mid(3)), new QToolButton(page));
        button->setDefaultAction(a);
        buttons << button;
    }
    layout->addLayout(ButtonRow(buttons));
    auto *stock = Named("lblInventoryStock", new QLabel(page));
    layout->addWidget(stock);
    layout->addStretch(1);
    // The stored-vehicle editor and the storage invoice belong to the storage desk, which binds
    // them at start.
    if (!TowDeskDoors().EditCarStored)
        actOpenInventory->setToolTip(NotAvailableHint(QStringLiteral("the stored-vehicle editor")));
    if (!TowDeskDoors().StorageInvoice)
        actStorageInvoice->setToolTip(NotAvailableHint(QStringLiteral("the storage invoice")));

    connect(actCreateInventory, &QAction::triggered, this, [this] { CreateInventory(); });
    connect(actClearInventory, &QAction::triggered, this, [this] { ClearInventory(); });
    connect(actOpenInventory, &QAction::triggered, this, [this] {
        if (!PostTowCallData() || !DataModule())
            return;
        TowDeskDoors().EditCarStored(*DataModule(), this, ItemInventoryId());
        refresh(adsTowCallCars);
    });
    connect(actStorageInvoice, &QAction::triggered, this, [this] {
        const int vehicle = int(ItemInventoryId());
        if (!PostTowCallData() || !DataModule() || vehicle <= 0)
            return;
        // The invoice shows the vehicle's fees as its plan prices them today.
        if (RecalcVendorFees(*DataModule(), vehicle, this))
            TowDeskDoors().StorageInvoice(vehicle);
    });
    for (auto signal : {&TAstaClientDataSet::afterScroll, &TAstaClientDataSet::afterOpen})
        connect(adsTowCallCars, signal, this, [this, stock] {
            updateInventoryActions();
            const qint64 vehicle = ItemInventoryId();
            stock->setText(vehicle > 0 ? QStringLiteral("Inventory vehicle #%1").arg(vehicle) : QString());
        });
    updateInventoryActions();
    return page;
}

void TfrmEditTowCall::BindDocumentButtons(QMenu *scans, QPushButton *autoClub, QPushButton *details)
{
    const TTowDeskDoors &doors = TowDeskDoors();
    const auto callId = [this] { return IntakeValue(adsMaster, "id").toLongLong(); };
    for (const char *type : {"ChargesInvoice", "PaperFile"}) {
        QAction *item = scans->addAction(QString::fromLatin1(type) == QLatin1String("PaperFile") ? QStringLiteral("Paper File")
                                                                                                 : QStringLiteral("Charges Invoice"));
        connect(item, &QAction::triggered, this, [this, type, callId] {
            if (DataModule() && PostTowCallData())
                ScanTowCallDocument(*DataModule(), callId(), QLatin1String(type));
        });
    }
    QAction *manager = scans->addAction(QStringLiteral("Document Manager"));
    manager->setShortcut(Qt::CTRL | Qt::Key_D);
    manager->setEnabled(bool(doors.DocumentManager));
    connect(manager, &QAction::triggered, this, [this, callId] {
        if (DataModule())
            TowDeskDoors().DocumentManager(*DataModule(), this, callId());
    });
    const std::pair<QPushButton *, std::function<void(int, int)>> previews[] = {{autoClub, doors.AutoClubInvoice},
                                                                                 {details, doors.TowCallDetails}};
    for (const auto &[button, print] : previews) {
        button->setEnabled(bool(print));
        if (!print)
            button->setToolTip(NotAvailableHint(QStringLiteral("tow-call invoices")));
        else
            connect(button, &QPushButton::clicked, this, [this, print = print, callId] {
                if (PostTowCallData())
                    print(int(callId()), 0);
            });
    }
}

qint64 TfrmEditTowCall::ItemInventoryId() const
{
    return IntakeValue(adsTowCallCars, "inventory_id").toLongLong();
}

void TfrmEditTowCall::updateInventoryActions()
{
    const bool items = adsTowCallCars->Active() && !adsTowCallCars->IsEmpty();
    const bool linked = items && ItemInventoryId() > 0;
    actCreateInventory->setEnabled(items && !linked);
    actOpenInventory->setEnabled(linked && bool(TowDeskDoors().EditCarStored));
    actClearInventory->setEnabled(linked);
    actStorageInvoice->setEnabled(linked && bool(TowDeskDoors().StorageInvoice));
}

void TfrmEditTowCall::rereadCall(const QVariant &itemId)
{
    Reopen(adsMaster);
    if (itemId.isValid())
        adsTowCallCars->Locate(QStringLiteral("id"), itemId);
    updateInventoryActions();
}

bool TfrmEditTowCall::CreateInventory()
{
    TdmMain *dm = DataModule();
    if (!dm || !actCreateInventory->isEnabled()
        || !askedYes(this, QStringLiteral("Are you sure you want to add this vehicle/item to Inventory?")))
        return false;
    if (!PostTowCallData())
        return false;
    const QVariant item = IntakeValue(adsTowCallCars, "id");
    TAstaClientDataSet move(nullptr, dm->DataConnection());
    move.SetStoredProcName(QStringLiteral("PL_TOWCALL_TO_INVENTORY"));
    move.AddParam(QStringLiteral("ITOW_CALL_DETAIL_ID"), ParamDirection::Input, ParamType::Integer)->SetValue(item);
    QString failure;
    try {
        move.ExecProc();
    } catch (const ZException &e) {
        failure = e.message();
    }
    rereadCall(item);
    if (ItemInventoryId() <= 0) {
        QMessageBox::critical(this, windowTitle(),
                              failure.isEmpty() ? QStringLiteral("Inventory Items Was Not Created! Please Try Again...") : failure);
        return false;
    }
    if (TowDeskDoors().EditCarStored
        && askedYes(this, QStringLiteral("Do You Want To Open Car Edit Screen To Verify All Information?")))
        TowDeskDoors().EditCarStored(*dm, this, ItemInventoryId());
    return true;
}

bool TfrmEditTowCall::ClearInventory()
{
    TdmMain *dm = DataModule();
    if (!dm || !actClearInventory->isEnabled()
        || !askedYes(this, QStringLiteral("Are you sure you want to clear Link to Inventory Item?\r\n"
                                          "(Inventory Item should be deleted manually)")))
        return false;
    if (!PostTowCallData()
        || !askedYes(this, QStringLiteral("Are You Really Sure YouWant To Do This?\r\n(It Cannot Be Undone)")))
        return false;
    const QVariant item = IntakeValue(adsTowCallCars, "id");
    ParamList params;
    params.add(QStringLiteral("id"), item);
    // The link and the moved charges change together on the server, or not at all.
    const bool done = dm->ExecSQL(QStringLiteral("select pl_tow_call_clear_inventory(:id)"), params);
    if (!done)
        QMessageBox::warning(this, windowTitle(), dm->LastSQLError());
    rereadCall(item);
    return done;
}
