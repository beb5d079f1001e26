/*
 * Turns the salvage assignment wizard into a four-step one for whole cars by relabelling,
 * renumbering and hiding parts of the inherited form and adding an announcement and an internal
 * status to the vehicle step. The status list depends on the login domain, so PrepareData has to
 * set its parameter before LoadData opens it. Announcement texts are read when their menu is first
 * opened, and a chosen one passes through AddAnnouncement into the master record.
 */
#include "intake/wholecarwizard.h"

#include "common/paramlist.h"
#include "common/zexception.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace {

// Hides a form row: the control and the label it is the buddy of.
void hideRow(QWidget *control)
{
    // Callers pass the result of findChild directly, so a name the form does not have arrives as
    // null and is passed over.
    if (!control)
        return;
    control->hide();
    // The label is found through its buddy, among the labels under the same parent, so the caption
    // goes together with its control.
    for (QLabel *label : control->parentWidget()->findChildren<QLabel *>()) {
        if (label->buddy() == control)
            label->hide();
    }
}

} // namespace

TfrmNewWholeCarWizard::TfrmNewWholeCarWizard(TdmMain *dataModule, QWidget *parent)
    : TfrmNewCarWizard(dataModule, parent, true)
{
    setObjectName(QStringLiteral("frmNewWholeCarWizard"));
    setWindowTitle(QStringLiteral("New Assignment Wizard (Whole Car Auction)"));
    StepCount = 4;
    // The salvage wizard's groups 1, 2, 4 and 5 are the steps here; the damage step is not used.
    const struct
    {
        int step;
        const char *caption;
    } steps[] = {{1, "Seller Info"}, {2, "Vehicle Info"}, {0, "Damage Info"}, {3, "Location Info"}, {4, "Stock #"}};
    // The arrays run in parallel: group i gets the step number and title of entry i. Group 2 gets
    // step 0, which is outside steps 1 to 4, and group 3 becomes step 3.
    for (int i = 0; i < 5; ++i) {
        grpSteps[i]->setProperty("tag", steps[i].step);
        grpSteps[i]->setTitle(QLatin1String(steps[i].caption));
    }
    for (const char *name : {"txtInsurancePolicy", "txtOwner", "txtOwnerEmail", "chkDealerCar", "txtPlateNum", "txtPlateState",
                             "txtACV", "txtRepairEstimate", "txtSalvageQuoteBy", "txtSalvageQuote", "cmbRbaYard"})
        hideRow(findChild<QWidget *>(QLatin1String(name)));
    // The floor price is the inherited minimum bid control under another caption, so it keeps the
    // field that control is bound to.
    if (auto *floor = findChild<QWidget *>(QStringLiteral("txtMinimumBid"))) {
        for (QLabel *label : floor->parentWidget()->findChildren<QLabel *>()) {
            if (label->buddy() == floor)
                label->setText(QStringLiteral("Floor Price:"));
        }
    }

    adsInternalStatus = AddList("adsInternalStatus", QStringLiteral("select sdesc from qx_string where stringtype=20 and "
                                                                    "skey=:domain_name order by upper(sdesc)"));
    QWidget *vehicle = grpSteps[1];
    // The cast is unchecked: it relies on the base wizard laying out its groups with TFormRows.
    auto *rows = static_cast<TFormRows *>(vehicle->layout());
    memAnnouncement = rows->AddField<TDBMemo>(QStringLiteral("Announcement:"), "memAnnouncement", adsMaster,
                                              QStringLiteral("announcement"));
    memAnnouncement->setMaximumHeight(60);
    btnAddAnnouncement = rows->Add(QString(), NamedToolButton(vehicle, "btnAddAnnouncement", QStringLiteral("Add Announcement")));
    popAnnouncements = new QMenu(btnAddAnnouncement);
    popAnnouncements->setObjectName(QStringLiteral("popAnnouncements"));
    btnAddAnnouncement->setMenu(popAnnouncements);
    btnAddAnnouncement->setPopupMode(QToolButton::InstantPopup);
    // The menu is filled just before it shows, so a run that never opens it costs no query.
    connect(popAnnouncements, &QMenu::aboutToShow, this, &TfrmNewWholeCarWizard::FillAnnouncements);
    cmbInternalStatus = rows->AddField<TDBLookupCombo>(QStringLiteral("Internal Status:"), "cmbInternalStatus", adsMaster,
                                                       QStringLiteral("internal_status"));
    // The text serves as both key and display, so the record stores the status text itself.
    cmbInternalStatus->SetLookup(adsInternalStatus, QStringLiteral("sdesc"), QStringLiteral("sdesc"));
}

// The domain is put in upper case because the query compares it with the stored key.
void TfrmNewWholeCarWizard::PrepareData()
{
    TfrmNewCarWizard::PrepareData();
    if (TdmMain *dm = DataModule())
        adsInternalStatus->ParamByName(QStringLiteral("domain_name"))->SetValue(dm->LoginDomain().toUpper());
}

void TfrmNewWholeCarWizard::LoadData()
{
    TfrmNewCarWizard::LoadData();
    // Read once per run of the window, like the other lists.
    if (!adsInternalStatus->Active())
        adsInternalStatus->Open();
}

void TfrmNewWholeCarWizard::NewRecordDefaults()
{
    setMaster("internal_status", QStringLiteral("Confirm with Seller"));
    setMaster("readyforsale", 1);
}

// A filled menu is kept for the life of the window. If it is still empty, after a failed read for
// instance, the next opening tries again.
void TfrmNewWholeCarWizard::FillAnnouncements()
{
    TdmMain *dm = DataModule();
    if (!popAnnouncements->isEmpty() || !dm)
        return;
    ParamList params;
    params.add(QStringLiteral("skey"), dm->LoginDomain().toUpper());
    try {
        // The handler takes the announcement from the item's status tip, not from its caption.
        dm->FillPopupMenu(QStringLiteral("Select sDesc, sValue from QX_String Where StringType=41 and skey=:skey Order by sDesc"),
                          popAnnouncements, [this](QAction *item) { AddAnnouncement(item->statusTip()); }, params);
    } catch (const ZException &e) {
        Interaction().Error(this, windowTitle(), e.message());
    }
}

void TfrmNewWholeCarWizard::AddAnnouncement(const QString &text)
{
    // "this->" is needed because the parameter hides the method text(). With "Runs" in the field,
    // adding "Drives" gives "Runs", a blank, a line break and "Drives".
    const QString current = this->text("announcement");
    setMaster("announcement", current.isEmpty() ? text : current + QStringLiteral(" \n") + text);
}
