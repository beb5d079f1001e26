// The car editor's Lien page: the vehicle's lien row (made when the tab first shows it), its
// lienholder, and the letter of guarantee request and signature envelopes it leads to.
#include "inventory/editcar.h"

#include "common/zexception.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "inventory/assuresigndocs.h"
#include "frame/tabs/seam.h"
#include "inventory/careditorseams.h"
#include "inventory/editcarparts.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace EditCarParts;

// Only builds the page and its two datasets; no query runs here. Once the tab is in front,
// subTabChanged calls OpenLienRow, which sets the connection and the parameters. The datasets are
// children of the form and are deleted with it.
void TfrmEditCar::buildLien(QWidget *lienPage)
{
    adsDMVData = new TAstaClientDataSet(this);
    adsDMVData->setObjectName(QStringLiteral("adsDMVData"));
    adsDMVData->SetSQL(QStringLiteral("select a.* from pl_inventory_dmv a where a.inventory_id=:key"));
    adsDMVData->UpdateTableName = QStringLiteral("PL_INVENTORY_DMV");
    adsDMVData->PrimeFields = {QStringLiteral("ID")};
    adsLienholder = new TAstaClientDataSet(this);
    adsLienholder->setObjectName(QStringLiteral("adsLienholder"));
    adsLienholder->SetSQL(QStringLiteral("select v.id,v.name, v.address,v.city,v.state,v.zip, v.phone,v.fax,v.email from "
                                         "pl_company v where v.domain_id = :vendor_domain_id and v.company_type_id=22 "
                                         "order by upper(v.name)"));

    auto *layout = new QVBoxLayout(lienPage);
    auto *rows = new TFormRows(lienPage);
    rows->AddField<TDBEdit>(QStringLiteral("Payoff Amount"), "txtPayoffAmount", adsDMVData, QStringLiteral("PAYOFF_AMOUNT"));
    rows->AddField<TDBDateEdit>(QStringLiteral("Payoff Expires"), "dtpPayoffValidDate", adsDMVData,
                                QStringLiteral("PAYOFF_VALID_DATE"));
    rows->AddField<TDBDateEdit>(QStringLiteral("Letter of Guarantee Request"), "dtpLGRequestSent", adsDMVData,
                                QStringLiteral("LIENHOLDER_LG_REQUET_SENT"));
    rows->AddField<TDBDateEdit>(QStringLiteral("Letter of Guarantee Received"), "dtpLGReceived", adsDMVData,
                                QStringLiteral("LIENHOLDER_LG_RECEIVED"));
    rows->AddField<TDBDateEdit>(QStringLiteral("Owner Paperwork Signed"), "dtpOwnerPaperworkSigned", adsDMVData,
                                QStringLiteral("OWNER_PAPERWORK_SIGNED"));
    rows->AddField<TDBDateEdit>(QStringLiteral("Lienholder Money Sent"), "dtpLienholderMoneySent", adsDMVData,
                                QStringLiteral("LIENHOLDER_MONEY_SENT"));
    rows->AddField<TDBDateEdit>(QStringLiteral("Lienholder Lien Released"), "dtpLienholderLienReleased", adsDMVData,
                                QStringLiteral("LIENHOLDER_LIEN_RELEASED"));
    rows->AddField<TDBEdit>(QStringLiteral("Payoff Account Number"), "txtPayoffAccount", adsDMVData,
                            QStringLiteral("PAYOFF_ACCOUNT"));
    rows->AddField<TDBEdit>(QStringLiteral("Lienholder by DMV:"), "txtLienholderName", adsDMVData,
                            QStringLiteral("LIENHOLDER_NAME"))
        ->DataLink()
        .SetReadOnly(true);
    // The combo shows the company's name but stores its id in LIENHOLDER_ID, the field
    // updateLienActions tests.
    cmbLienholder = rows->AddField<TDBLookupCombo>(QStringLiteral("Lienholder"), "cmbLienholder", adsDMVData,
                                                   QStringLiteral("LIENHOLDER_ID"));
    cmbLienholder->SetLookup(adsLienholder, QStringLiteral("id"), QStringLiteral("name"));
    layout->addLayout(rows);

    actLOGRequest = new QAction(QStringLiteral("LOG Request..."), this);
    actLOGRequest->setObjectName(QStringLiteral("actLOGRequest"));
    actAssureSignDocs = new QAction(QStringLiteral("AssureSign Documents..."), this);
    actAssureSignDocs->setObjectName(QStringLiteral("actAssureSignDocs"));
    // The call sits in a function member, so it can be replaced; the triggered handler checks that
    // it is set before using it. Without a data module this default does nothing.
    OpenSignatureDocs = [this](qint64 inventoryId) {
        if (TdmMain *dm = DataModule())
            ShowSignatureDocuments(*dm, inventoryId, this);
    };
    connect(actAssureSignDocs, &QAction::triggered, this, [this] {
        // number gives 0 when the vehicle dataset is closed or the id is null, so the test below
        // keeps such a vehicle from opening anything.
        const qint64 id = number(adsMaster, "ID");
        if (id > 0 && OpenSignatureDocs)
            OpenSignatureDocs(id);
    });
    connect(actLOGRequest, &QAction::triggered, this, [this] {
        TSeam<TCarEditorPrints>::Get().PreviewGuaranteeLetterRequest(int(number(adsMaster, "ID")));
    });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QAction *act : {actAssureSignDocs, actLOGRequest}) {
        auto *button = new QToolButton(lienPage);
        // The first three letters of the action's name are swapped for "btn": actLOGRequest gives
        // btnLOGRequest.
        button->setObjectName(QStringLiteral("btn") + act->objectName().mid(3));
        // The button takes its text and enabled state from the action, so updateLienActions has
        // only the actions to switch.
        button->setDefaultAction(act);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    layout->addStretch(1);
    // Opening, closing and cancelling can each change whether there is a lien row, or which
    // lienholder it has, so each rechecks the two actions.
    for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterClose, &TAstaClientDataSet::afterCancel})
        connect(adsDMVData, signal, this, &TfrmEditCar::updateLienActions);
    // A lienholder picked in the combo enables the request at once, before the row is posted.
    connect(adsDMVData, &TAstaClientDataSet::fieldChanged, this, &TfrmEditCar::updateLienActions);
    updateLienActions();
}

void TfrmEditCar::subTabChanged()
{
    // The visibility test keeps page changes made while the form is hidden from querying, and the
    // empty test matters because OpenLienRow may insert a row that carries the vehicle's id.
    if (pcCarInfo->currentWidget() == tsLien && isVisible() && adsMaster->Active() && !adsMaster->IsEmpty())
        OpenLienRow();
    if (pcCarInfo->currentWidget() == tsTitle && isVisible() && adsMaster->Active())
        ShowCurrentAuction();
}

void TfrmEditCar::OpenLienRow()
{
    TdmMain *dm = DataModule();
    const qint64 vehicle = number(adsMaster, "ID");
    adsDMVData->SetConnection(DataConnection());
    // The row is read again only when the dataset is closed or still holds another vehicle. Going
    // from vehicle 7's lien to another tab and back keeps the lien edits in progress; a change to
    // vehicle 8 reloads.
    if (!adsDMVData->Active() || adsDMVData->ParamByName(QStringLiteral("key"))->Value().toLongLong() != vehicle) {
        adsDMVData->ParamByName(QStringLiteral("key"))->SetValue(vehicle);
        RefreshDataSet(adsDMVData);
    }
    if (adsDMVData->IsEmpty()) {
        qint64 id = 0;
        try {
            // The id is fetched before Append, so a failing sequence leaves no half-made row
            // behind, only the message.
            id = dm->NextSequenceValue(QStringLiteral("seq_pl_inventory_dmv"));
        } catch (const ZException &error) {
            Interaction().Error(this, windowTitle(), QStringLiteral("No new lien row: ") + error.message());
            return;
        }
        adsDMVData->Append();
        adsDMVData->FieldByName(QStringLiteral("ID"))->SetValue(id);
        adsDMVData->FieldByName(QStringLiteral("INVENTORY_ID"))->SetValue(vehicle);
        try {
            adsDMVData->Post();
        } catch (const ZException &e) {
            // Cancelling drops the appended row. The dataset is empty again, so the next visit to
            // the tab tries once more.
            adsDMVData->Cancel();
            Interaction().Error(this, windowTitle(), e.message());
            return;
        }
        // The post ended the insert, so the row is put straight back into editing for the page's
        // boxes.
        adsDMVData->Edit();
        // The new lien row is part of the vehicle's unsaved changes.
        if (!adsMaster->isEditing())
            adsMaster->Edit();
    }
    openLookup(adsLienholder, QStringLiteral("vendor_domain_id"), dm->Session.VendorDomainId, true);
    updateLienActions();
}

void TfrmEditCar::updateLienActions()
{
    // A null LIENHOLDER_ID reads as 0, so a row without a lienholder offers no request letter.
    actLOGRequest->setEnabled(adsDMVData->Active() && !adsDMVData->IsEmpty() && number(adsDMVData, "LIENHOLDER_ID") != 0);
    // The envelopes belong to a stored vehicle, whose lien row the tab has opened.
    actAssureSignDocs->setEnabled(adsDMVData->Active() && !adsDMVData->IsEmpty());
}
