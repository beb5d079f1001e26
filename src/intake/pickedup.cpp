/*
 * Edits the pickup data of one vehicle in a modal dialog and stores it by one of two routes. The
 * constructor binds the entry controls to adsMaster, and the two static functions set Keys and,
 * for a network vehicle, the route before calling Execute. showEvent then writes the starting
 * values into the opened row, so they are part of the edit even if the user touches nothing. On
 * saving, PostAll leaves an ordinary vehicle to the base class and sends a network vehicle's
 * values to a stored procedure. FinishEdit comes last and deals with the sticker.
 */
#include "intake/pickedup.h"

#include "contracts/printing.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "common/paramlist.h"
#include "common/zexception.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/tabs/seam.h"

#include <QCheckBox>
#include <QDate>
#include <QShowEvent>

bool TfrmPickedUp::PrintStickerOnPickup = false;

TfrmPickedUp::TfrmPickedUp(TdmMain *dataModule, QWidget *parent)
    : TfrmEditData(parent, dataModule)
    , chkPrintSticker(Named("chkPrintSticker", new QCheckBox(QStringLiteral("Print Car Sticker"), pnlClient)))
{
    setObjectName(QStringLiteral("frmPickedUp"));
    setWindowTitle(QStringLiteral("Pickup Car"));
    resize(360, 300);
    adsMaster->SetSQL(QStringLiteral("select * from pl_inventory where id = :key"));
    adsMaster->UpdateTableName = QStringLiteral("PL_INVENTORY");
    adsMaster->PrimeFields = {QStringLiteral("ID")};
    auto *rows = new TFormRows(pnlClient);
    pnlClient->setLayout(rows);
    rows->AddField<TDBDateEdit>(QStringLiteral("Pickup Date:"), "dtpPickupDate", adsMaster, QStringLiteral("pickup_date"));
    auto *mileage = rows->AddField<TDBEdit>(QStringLiteral("Mileage:"), "txtMileage", adsMaster, QStringLiteral("mileage_current"));
    mileage->setMaxLength(12);
    mileage->DataLink().Expects = TFieldDataLink::Expect::WholeNumber;
    rows->AddField<TDBComboBox>(QStringLiteral("Odometer:"), "cmbOdometerType", adsMaster, QStringLiteral("odometer_type"))
        ->SetItems({QStringLiteral("Analog"), QStringLiteral("Digital")});
    for (const auto &[name, field, caption] :
         {std::tuple{"chkMileageActual", "mileage_actual", "Actual"}, std::tuple{"chkMileageExceeds", "mileage_exceeds", "Exceeds"},
          std::tuple{"chkMileageExempt", "mileage_exempt", "Exempt"}, std::tuple{"chkKeys", "keys", "Keys"},
          std::tuple{"chkDrivable", "drivable", "Drivable"}})
        rows->AddField<TDBCheckBox>(QString(), name, adsMaster, QLatin1String(field))->setText(QLatin1String(caption));
    rows->Add(QString(), chkPrintSticker);
    rows->setRowStretch(rows->rowCount(), 1);
}

void TfrmPickedUp::showEvent(QShowEvent *event)
{
    TfrmEditData::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Filling in the defaults again then would overwrite what the user has typed.
    // Without an open row there is nothing to fill in.
    if (event->spontaneous() || !adsMaster->Active() || adsMaster->IsEmpty())
        return;
    adsMaster->Edit();
    // These values replace whatever the row held, so the dialog opens with today at midnight, the
    // actual mileage flag set and a digital odometer, whatever was stored before.
    adsMaster->FieldByName(QStringLiteral("pickup_date"))->SetValue(QDate::currentDate().startOfDay());
    adsMaster->FieldByName(QStringLiteral("mileage_actual"))->SetValue(1);
    adsMaster->FieldByName(QStringLiteral("odometer_type"))->SetValue(QStringLiteral("Digital"));
    adsMaster->FieldByName(QStringLiteral("keys"))->SetValue(Keys ? 1 : 0);
    chkPrintSticker->setChecked(PrintStickerOnPickup);
}

void TfrmPickedUp::FinishEdit(int modalResult)
{
    // The base class goes first: if it throws, the sticker choice is not remembered and nothing is
    // printed. The choice is kept after Cancel too, but printing needs OK.
    TfrmEditData::FinishEdit(modalResult);
    PrintStickerOnPickup = chkPrintSticker->isChecked();
    if (modalResult == ModalResult::Ok && PrintStickerOnPickup)
        TSeam<TPrintingContract>::Get().CarStickers(Key.toLongLong(), TPaperOut::Printed());
}

int TfrmPickedUp::MarkPickedUp(TdmMain *dataModule, qint64 inventoryId, bool keys, QWidget *parent)
{
    TfrmPickedUp dialog(dataModule, parent);
    dialog.Keys = keys;
    return dialog.Execute(inventoryId, false);
}

int TfrmPickedUp::MarkNetworkPickedUp(TdmMain *dataModule, qint64 inventoryId, bool keys, QWidget *parent)
{
    // The flag and the query must both be set before Execute, which works with them. The table
    // name is cleared because the row comes from a view and is saved by the procedure call in
    // PostAll.
    TfrmPickedUp dialog(dataModule, parent);
    dialog.m_network = true;
    dialog.adsMaster->SetSQL(QStringLiteral("select a.* from v_pl_dovrel a where a.id = :key"));
    dialog.adsMaster->UpdateTableName.clear();
    dialog.Keys = keys;
    return dialog.Execute(inventoryId, false);
}

void TfrmPickedUp::PostAll()
{
    if (!m_network) {
        TfrmEditData::PostAll();
        return;
    }
    // With no edit open there are no entries to send, so the procedure is not called.
    if (!adsMaster->isEditing())
        return;
    TDataConnection *connection = adsMaster->Connection();
    if (!connection)
        throw ZException(QStringLiteral("The pickup cannot be saved without a connection."));
    ParamList params;
    params.add(QStringLiteral("icarid"), Key.toLongLong());
    const auto value = [this](const char *name) { return adsMaster->FieldByName(QLatin1String(name))->Value(); };
    // An empty field is passed as a null with an explicit type, since a null value has none of its
    // own. The text and flag loops below do the same, so an untouched check box reaches the
    // procedure as null and not as 0.
    const QVariant date = value("pickup_date");
    if (date.isNull())
        params.addNull(QStringLiteral("ipickupdate"), ParamType::DateTime);
    else
        params.add(QStringLiteral("ipickupdate"), date.toDateTime());
    for (const auto &[param, field] : {std::pair{"imileage", "mileage_current"}, std::pair{"iodometertype", "odometer_type"}}) {
        const QVariant text = value(field);
        if (text.isNull())
            params.addNull(QLatin1String(param), ParamType::String);
        else
            params.add(QLatin1String(param), text.toString());
    }
    for (const auto &[param, field] : {std::pair{"imileageactual", "mileage_actual"}, std::pair{"imileageexceeds", "mileage_exceeds"},
                                       std::pair{"imileageexempt", "mileage_exempt"}, std::pair{"ikeys", "keys"},
                                       std::pair{"idrivable", "drivable"}}) {
        const QVariant flag = value(field);
        if (flag.isNull())
            params.addNull(QLatin1String(param), ParamType::Integer);
        else
            params.add(QLatin1String(param), flag.toInt());
    }
    // A refusal throws: the dialog stays open with the user's entries.
    connection->CallProc(QStringLiteral("PKG_PL_DOVREL.MARK_PICKED_UP"), params);
    // The procedure has stored the values by now, so the local edit is dropped. Left open, it
    // would still count as unsaved changes to a row of the view.
    adsMaster->Cancel();
}
