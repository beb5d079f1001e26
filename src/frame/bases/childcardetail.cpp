// The detail panel of the vehicle lists: the current vehicle's row, read again as the list moves,
// with its values, comments and network figures.
#include "frame/bases/childcardata.h"

#include "common/money.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/slidepanel.h"
#include "frame/datamodule/astaclientdataset.h"

#include <QLabel>
#include <QPlainTextEdit>

void TfrmChildCarData::openDetail()
{
    TParam *id = adsDetail->FindParam(QStringLiteral("id"));
    if (!id || !adsMaster->Connection() || !DataAccessEnabled())
        return;
    const QVariant key = CurrentKey();
    if (adsDetail->Active() && id->Value() == key && !m_detailStale)
        return;
    m_detailStale = false;
    adsDetail->Close();
    if (key.isNull())
        return;
    id->SetValue(key);
    try {
        adsDetail->Open();
    } catch (...) {
        // The panel stays empty; the list itself is unaffected.
    }
    UpdateActions();
}

void TfrmChildCarData::showDetail()
{
    const bool row = adsDetail->Active() && !adsDetail->IsEmpty();
    const auto value = [this, row](const char *name) -> QVariant {
        TField *field = row ? adsDetail->FindField(QLatin1String(name)) : nullptr;
        return field ? field->Value() : QVariant();
    };
    const auto number = [&](const char *name) { return value(name).toDouble(); };
    const auto text = [&](const char *name) { return TField::ValueText(value(name)); };
    // What a data-aware label shows: the field through its display format.
    const auto shown = [this, row](const QString &name) {
        const TField *field = row ? adsDetail->FindField(name) : nullptr;
        return field ? field->DisplayText() : QString();
    };
    const QList<QLabel *> labels = pnlBottom->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        const QString field = label->property("field").toString();
        if (field.isEmpty())
            continue;
        if (field == QLatin1String("LOCATION_CITY_STATE_ZIP"))
            label->setText(row ? QStringLiteral("%1, %2 %3").arg(text("location_city"), text("location_state"), text("location_zip"))
                               : QString());
        else if (field == QLatin1String("LOCATION_PHONE"))
            label->setText(text(number("business_location") == 1 ? "phone_business" : "phone_home"));
        else
            label->setText(shown(field));
    }
    if (auto *caption = findChild<QLabel *>(QStringLiteral("lblBUSINESS_OR_RESIDENTIAL")))
        caption->setText(number("business_location") == 1 ? QStringLiteral("Business:") : QStringLiteral("Residential:"));
    lblClosed->setText(!row ? QString()
                       : number("action_pending") == 1 ? QStringLiteral("Action Pending")
                                                        : QStringLiteral("Closed - %1").arg(text("closed_date")));
    gridDetail->setStyleSheet(row && number("action_pending") != 1 ? QStringLiteral("QTableView { background: #FFFF66; }")
                                                                    : QString());
    lblNeedsAttention->setVisible(row && number("needs_attention") == 1);
    lblAuctionDate->setText(text("last_auction_date"));
    lblAuctionDate->setToolTip(number("auction_id") < 1 ? QString()
                                                        : QStringList{text("last_auction_date"), text("auction_code")}.join(QStringLiteral(": "))
                                                              + QStringLiteral(" - ") + text("sale_line_name")
                                                              + QStringLiteral(" - ") + text("run_number"));
    pnlNetwork->hide();
    pnlDovrel->hide();
    if (row && number("network_vehicle") != 0) {
        if (number("dovrel_inventory_id") != 0) {
            pnlDovrel->show();
            const auto amount = [&](const char *name) { return Money::fromVariant(value(name)).value_or(Money()); };
            const Money charges = amount("dovrel_pool_charges") + amount("dovrel_adv_charges");
            txtDovrelTotalCharges->setText(QLatin1Char(' ') + charges.format());
            const Money paid = amount("bid_paid");
            txtDovrelProceed->setText(!paid.isZero() ? QLatin1Char(' ') + (paid - charges + amount("dovrel_adv_prepaids")).format() : QString());
        } else {
            pnlNetwork->show();
        }
    }
    const bool balance = !Money::fromVariant(value("fin_result")).value_or(Money()).isZero();
    lblProceeds->setToolTip(balance ? QStringLiteral("Current Vehicle Balance is : ") + shown(QStringLiteral("fin_result")) : QString());
    updateDetailLinks();
    UpdateActions();
}

void TfrmChildCarData::showComment()
{
    TField *cmts = adsTracking->Active() && !adsTracking->IsEmpty() ? adsTracking->FindField(QStringLiteral("cmts")) : nullptr;
    memoCmts->setPlainText(cmts ? cmts->AsString() : QString());
}
