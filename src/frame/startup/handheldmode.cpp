/*
 * Lets the user pick one of two fast check-ins and opens the barcode reader for it. OK turns the
 * selected entry into a mode text, announces it by signal and then, if there is a data module,
 * calls the inventory contract with that session and this dialog.
 */
#include "frame/startup/handheldmode.h"

#include "contracts/inventory.h"
#include "frame/datamodule/dmmain.h"
#include "frame/tabs/seam.h"

#include "frame/controls/radiogroup.h"

#include <QPushButton>
#include <QVBoxLayout>

TfrmHandHeldMode::TfrmHandHeldMode(QWidget *parent, TdmMain *dataModule)
    : QDialog(parent)
    , rgJobs(new TRadioGroup(QStringLiteral("Jobs"), this))
    , OKButton(new QPushButton(QStringLiteral("OK"), this))
    , m_dataModule(dataModule)
{
    setObjectName(QStringLiteral("frmHandHeldMode"));
    setWindowTitle(QStringLiteral("Select a Hand Held Mode"));
    rgJobs->setObjectName(QStringLiteral("rgJobs"));
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    rgJobs->SetItems({QStringLiteral("Fast Check In (Car VIN Barcode)"), QStringLiteral("Fast Check In (Title Barcode)")});
    rgJobs->SetItemIndex(0);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rgJobs);
    layout->addWidget(OKButton, 0, Qt::AlignRight);
    connect(OKButton, &QPushButton::clicked, this, &TfrmHandHeldMode::OKButtonClick);
}

void TfrmHandHeldMode::OKButtonClick()
{
    // Only index 1 means the title; index 0, or no selection, falls back to "VIN".
    const QString mode = rgJobs->ItemIndex() == 1 ? QStringLiteral("TITLE") : QStringLiteral("VIN");
    Q_EMIT checkInReaderRequested(mode);
    // The QPointer turns null once the data module is destroyed, so this test also covers a
    // session that has ended.
    if (m_dataModule)
        TSeam<TInventoryContract>::Get().BarcodeReader({*m_dataModule, this}, mode);
}
