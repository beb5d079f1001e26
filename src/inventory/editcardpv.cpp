// The car editor's DPV page (the figures of a vehicle the pool pays its vendor a fixed price
// for, and that price) and VFP page (the vendor fee plan behind the vehicle's automatic charges).
#include "inventory/editcar.h"

#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "common/paramlist.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/tabs/seam.h"
#include "contracts/parties.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "inventory/carheaderrules.h"
#include "inventory/editcarparts.h"
#include "inventory/locate.h"
#include "inventory/poolsettings.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace EditCarParts;

namespace {

// The box is bound to no dataset; ShowDPVFigures writes its text. It is read-only because the
// figures are computed and typing here would be stored nowhere.
QLineEdit *figureBox(TFormRows *rows, const QString &caption, const char *name, QWidget *owner)
{
    auto *box = rows->Add(caption, Named(name, new QLineEdit(owner)));
    box->setReadOnly(true);
    return box;
}

// An unbound, read-only memo for the comments of the chosen plan. They belong to the plan and not
// to the vehicle, so showPlanComments fills it by hand.
QPlainTextEdit *planComments(QWidget *owner, const char *name)
{
    auto *memo = Named(name, new QPlainTextEdit(owner));
    memo->setReadOnly(true);
    memo->setMaximumHeight(60);
    return memo;
}

// Unlike planComments, this memo is bound to a column of the vehicle row. Both pages create one
// over the same column, so they show the same note. It is made read-only through its data link.
TDBMemo *matchingNote(QWidget *owner, const char *name, TAstaClientDataSet *master)
{
    auto *memo = Named(name, new TDBMemo(owner));
    memo->SetDataSource(master, QStringLiteral("VFP_MATCHING_NOTE"));
    memo->DataLink().SetReadOnly(true);
    memo->setMaximumHeight(60);
    return memo;
}

} // namespace

// Must run before buildVFPPage, which uses the cmbDPV_VFP combo and the actVFP_Recalc action
// created here. In turn it needs adsMaster, adsVFP, actVendorCharges and actVendorPayments to
// exist already.
void TfrmEditCar::buildDPVPage()
{
    auto *page = new QVBoxLayout(tsDPV);
    auto *columns = new QHBoxLayout;
    page->addLayout(columns);
    auto *figures = new TFormRows(tsDPV);
    columns->addLayout(figures);
    txtDPVAuctionCharges = figureBox(figures, QStringLiteral("Auction Charges"), "txtDPVAuctionCharges", tsDPV);
    txtDPVAdvCharges = figureBox(figures, QStringLiteral("Advance Charges"), "txtDPVAdvCharges", tsDPV);
    txtDPVTotalCharges = figureBox(figures, QStringLiteral("Total Charges"), "txtDPVTotalCharges", tsDPV);
    txtDPVTotalPrepaid = figureBox(figures, QStringLiteral("Total Prepaid"), "txtDPVTotalPrepaid", tsDPV);
    txtDPVNetExpenses = figureBox(figures, QStringLiteral("Net Expenses"), "txtDPVNetExpenses", tsDPV);
    txtDPVPickupAge = figureBox(figures, QStringLiteral("Pickup Age"), "txtDPVPickupAge", tsDPV);

    auto *price = new TFormRows(tsDPV);
    columns->addLayout(price);
    txtDPVACV = price->AddField<TDBEdit>(QStringLiteral("ACV"), "txtDPVACV", adsMaster, QStringLiteral("ACV"));
    txtDPVACV->DataLink().SetReadOnly(true);
    txtDPVPoolPrice = price->AddField<TDBEdit>(QStringLiteral("Auction Price"), "txtDPVPoolPrice", adsMaster,
                                               QStringLiteral("DPV_POOL_PRICE"));
    // The label is picked out of column 0 of the last row in the layout, so this line has to
    // follow its AddField directly; another field added in between would yield the wrong label.
    // The cast gives null if the widget is not a QLabel, which is why showDPVPage tests the
    // pointer.
    lblDPVPoolPrice = qobject_cast<QLabel *>(price->itemAtPosition(price->rowCount() - 1, 0)->widget());
    txtDPVPaidDate = price->AddField<TDBEdit>(QStringLiteral("Paid Date"), "txtDPVPaidDate", adsMaster,
                                              QStringLiteral("DPV_PAID_DATE"));
    txtDPVPaidDate->DataLink().SetReadOnly(true);
    lblDPVPaidDate = qobject_cast<QLabel *>(price->itemAtPosition(price->rowCount() - 1, 0)->widget());
    txtDPVLocationCity = price->AddField<TDBEdit>(QStringLiteral("Location City"), "txtDPVLocationCity", adsMaster,
                                                  QStringLiteral("LOCATION_CITY"));
    txtDPVLocationCity->DataLink().SetReadOnly(true);
    cmbDPVReadyToPay = valueList(price, QStringLiteral("DPV Status"), "cmbDPVReadyToPay", adsMaster, "DPV_READY_TO_PAY", kDpvStatus);
    columns->addStretch(1);

    auto *plan = new TFormRows(tsDPV);
    page->addLayout(plan);
    // This combo and cmbVFP on the VFP page are bound to the same VFP_ID column and share the
    // adsVFP lookup, so they are two views of one choice.
    cmbDPV_VFP = plan->AddField<TDBLookupCombo>(QStringLiteral("Vehicle Vendor Fee Plan:"), "cmbDPV_VFP", adsMaster,
                                                QStringLiteral("VFP_ID"));
    cmbDPV_VFP->SetLookup(adsVFP, QStringLiteral("id"), QStringLiteral("plan_name"));
    txtDPVVFPComments = plan->Add(QString(), planComments(tsDPV, "txtDPVVFPComments"));
    txtDPVVFPNote = plan->Add(QString(), matchingNote(tsDPV, "txtDPVVFPNote", adsMaster));

    btnDPV_Procent = NamedButton(tsDPV, "btnDPV_Procent", QStringLiteral("Take Percents"),
                                 QStringLiteral("When click on this Button, It consideres Pool Price Value as Procent, applies "
                                                "this Procent to ACV and places RESULT into Pool Price..."));
    connect(btnDPV_Procent, &QPushButton::clicked, this, &TfrmEditCar::btnDPV_ProcentClick);
    actDPVViewOriginalCar = new QAction(QStringLiteral("View Original Car"), this);
    actDPVViewOriginalCar->setObjectName(QStringLiteral("actDPVViewOriginalCar"));
    // Opening the DPV partner is the assignment editor's (its "Open DPV Car").
    connect(actDPVViewOriginalCar, &QAction::triggered, this, [] { QApplication::beep(); });
    auto *carComments = NamedButton(tsDPV, "btnDPVCarComments", QStringLiteral("Car Comments"));
    connect(carComments, &QPushButton::clicked, this, &TfrmEditCar::btnCarCommentsClick);
    actVFP_Recalc = new QAction(QStringLiteral("Recalculate VFP"), this);
    actVFP_Recalc->setObjectName(QStringLiteral("actVFP_Recalc"));
    actVFP_Recalc->setToolTip(QStringLiteral("To recalculate ALL auto-generated vehicle charges..."));
    // The editor's datasets are saved first: the server chooses the plan from the stored vehicle.
    connect(actVFP_Recalc, &QAction::triggered, this, [this] {
        // The tests run in order, and the save comes last: nothing is saved without a connection
        // and a vehicle row, and the procedure is not called unless the save succeeded.
        TDataConnection *connection = DataConnection();
        if (!connection || !adsMaster->Active() || adsMaster->IsEmpty() || !SaveInTransaction())
            return;
        ParamList params;
        params.add(QStringLiteral("IID"), number(adsMaster, "ID"));
        try {
            connection->CallProc(QStringLiteral("PKG_PL_VFP.RECALC_VFP"), params);
        } catch (const ZException &e) {
            // By now the editor's data has been saved; only the recalculation failed. The return
            // skips the refresh, so the form keeps the values it had.
            Interaction().Error(this, windowTitle(), e.message());
            return;
        }
        // The server may have chosen another plan: show it, so that a later save keeps it.
        RefreshDataSet(adsMaster);
    });
    // The charges and recalculation actions have a button on both pages. The explicit names keep
    // the buttons apart, as with btnDPVCharges here and btnVFPCharges on the other page.
    page->addLayout(ButtonRow({namedActionButton(tsDPV, actVendorCharges, "btnDPVCharges"),
                               namedActionButton(tsDPV, actVendorPayments, "btnDPVPayments"), carComments, btnDPV_Procent,
                               namedActionButton(tsDPV, actVFP_Recalc, "btnDPVRecalcVFP"),
                               actionButton(tsDPV, actDPVViewOriginalCar)}));
    page->addStretch(1);

    // The figures are queried again each time the user turns to this tab, so charges or payments
    // entered in the meantime show up.
    connect(pcCarInfo, &QTabWidget::currentChanged, this, [this] {
        if (pcCarInfo->currentWidget() == tsDPV)
            ShowDPVFigures();
    });
}

// Runs after buildDPVPage, because the loop over both plan combos and the recalculation button use
// objects made there.
void TfrmEditCar::buildVFPPage()
{
    auto *page = new QVBoxLayout(tsVFP);
    auto *rows = new TFormRows(tsVFP);
    page->addLayout(rows);
    cmbVFP = rows->AddField<TDBLookupCombo>(QStringLiteral("Vehicle Vendor Fee Plan:"), "cmbVFP", adsMaster, QStringLiteral("VFP_ID"));
    cmbVFP->SetLookup(adsVFP, QStringLiteral("id"), QStringLiteral("plan_name"));
    txtVFPComments = rows->Add(QStringLiteral("Vendor Fee Plan Comments:"), planComments(tsVFP, "txtVFPComments"));
    txtVFPNote = rows->Add(QStringLiteral("Note:"), matchingNote(tsVFP, "txtVFPNote", adsMaster));
    // The box only reports the stored flag; its data link is read-only, so the user cannot set or
    // clear it on this page.
    cbxVFPManuallySet = rows->AddField<TDBCheckBox>(QString(), "cbxVFPManuallySet", adsMaster, QStringLiteral("VFP_ID_MANUALLY_SET"));
    cbxVFPManuallySet->setText(QStringLiteral("VFP manually set"));
    cbxVFPManuallySet->DataLink().SetReadOnly(true);

    actVFP_Support = new QAction(QStringLiteral("VFP Support"), this);
    actVFP_Support->setObjectName(QStringLiteral("actVFP_Support"));
    connect(actVFP_Support, &QAction::triggered, this, &TfrmEditCar::actVFP_SupportExecute);
    actVFP_Validate = new QAction(QStringLiteral("Validate VFP"), this);
    actVFP_Validate->setObjectName(QStringLiteral("actVFP_Validate"));
    actVFP_Validate->setToolTip(QStringLiteral(
        "To display Zelto selection for VFP based on Zelto matching criterias (If you want to set Zelto selection, DELETE "
        "current VFP and PRESS Apply button)..."));
    connect(actVFP_Validate, &QAction::triggered, this, &TfrmEditCar::actVFP_ValidateExecute);
    page->addLayout(ButtonRow({actionButton(tsVFP, actVFP_Support), actionButton(tsVFP, actVFP_Recalc),
                               actionButton(tsVFP, actVFP_Validate), namedActionButton(tsVFP, actVendorCharges, "btnVFPCharges")}));
    page->addStretch(1);

    // A plan picked in either combo is the user's choice; the comments follow the plan shown.
    for (TDBLookupCombo *combo : {cmbVFP, cmbDPV_VFP}) {
        // Qt emits activated only when the user picks an entry, while currentIndexChanged also
        // fires when the program moves the combo, such as on loading a vehicle. ChosenVfpId is
        // therefore set only here, and merely showing a record does not count as a choice. Picking
        // the plan with id 12 stores 12; picking the blank entry stores 0.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            ChosenVfpId = combo->currentText().isEmpty() ? 0 : combo->KeyValue().toInt();
            showPlanComments();
        });
        connect(combo, &QComboBox::currentIndexChanged, this, &TfrmEditCar::showPlanComments);
    }
    const auto rowReady = [this] { return adsMaster->Active() && !adsMaster->IsEmpty(); };
    // Each opening of the vehicle row decides the actions anew. The three plan actions need a row;
    // View Original Car also needs a non-zero DPV_ORIGINAL_ID. The lambda copies rowReady, since
    // the local one is gone when this method returns.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, [this, rowReady] {
        actVFP_Support->setEnabled(rowReady());
        actVFP_Validate->setEnabled(rowReady());
        actVFP_Recalc->setEnabled(rowReady());
        actDPVViewOriginalCar->setEnabled(number(adsMaster, "DPV_ORIGINAL_ID") != 0);
    });
}

// Writes the comments of the current plan into the memos of both pages. The plan is read from
// cmbVFP even if it was picked in the other combo, since both are bound to VFP_ID; when cmbVFP
// follows, its index change calls this method again. Locate moves the cursor of adsVFP as a side
// effect.
void TfrmEditCar::showPlanComments()
{
    // Starting from an empty string clears both memos when there is no plan, the plan list is
    // closed or the plan is not in it, so the previous plan's comments do not stay on screen.
    QString comments;
    const QVariant plan = cmbVFP->KeyValue();
    if (adsVFP->Active() && !plan.isNull() && adsVFP->Locate(QStringLiteral("id"), plan) && adsVFP->FindField(QStringLiteral("vfp_comments")))
        comments = adsVFP->FieldByName(QStringLiteral("vfp_comments"))->AsString();
    txtVFPComments->setPlainText(comments);
    txtDPVVFPComments->setPlainText(comments);
}

// Decides from the pool setting and the vehicle row whether the tab is shown, who may change the
// vendor fields, and which price controls can be used. The vendor part comes before the early
// return on purpose: those controls are outside this tab, so their state must be set even when the
// tab is hidden.
void TfrmEditCar::showDPVPage()
{
    TdmMain *dm = DataModule();
    const int dpvPool = int(PoolNumber(dm, "dpv"));
    const bool paid = !text(adsMaster, "DPV_PAID_DATE").isEmpty();
    const bool visible = DpvPageVisible(dpvPool, !text(adsMaster, "SALE_DATE").isEmpty(),
                                        number(adsMaster, "BUYER_ID") != 0, paid, OpenMode);
    pcCarInfo->setTabVisible(pcCarInfo->indexOf(tsDPV), visible);
    // A second-step vehicle keeps the vendor of its first step: an administrator may still move
    // it to another representative or office, nobody else changes any of the three.
    const bool secondStep = dpvPool == 1 && number(adsMaster, "DPV_ORIGINAL_ID") != 0;
    // Without a data module the user counts as no administrator. For a second-step vehicle, with
    // pool setting 1 and for example DPV_ORIGINAL_ID 500, an administrator finds the vendor
    // disabled but the representative and office open, and others find all disabled. With
    // DPV_ORIGINAL_ID 0 everything is enabled again.
    const bool admin = dm && dm->Session.IsAdmin;
    for (QWidget *vendor : std::initializer_list<QWidget *>{cmbVendor, btnVendor, btnRepresentative})
        vendor->setEnabled(!secondStep);
    for (QWidget *assignment : std::initializer_list<QWidget *>{cmbAdjuster, cmbFilingEntity})
        assignment->setEnabled(!secondStep || admin);
    if (!visible)
        return;
    // Once paid, the price and the state stay as they were paid, except when the editor was
    // opened to set the price.
    const bool locked = paid && OpenMode != 5;
    ShowReadOnly(txtDPVPoolPrice, locked);
    cmbDPVReadyToPay->setEnabled(!locked);
    // The paid date appears only while the price is locked. An unpaid vehicle has no date to show,
    // and a paid one opened in mode 5 keeps its price editable and its date hidden.
    txtDPVPaidDate->setVisible(locked);
    if (lblDPVPaidDate)
        lblDPVPaidDate->setVisible(locked);
    // The price is typed only by a holder of the DPV right of the Locate tab.
    if (TfrmLocate *locate = TfrmLocate::Current()) {
        locate->UpdateActions();
        // The right is asked for just after Locate has updated its actions, so keep the two calls
        // in this order. With no current Locate form the whole block is skipped and the price
        // controls keep the visibility they had.
        const bool right = locate->HoldsDPVRight();
        for (QWidget *priced : {static_cast<QWidget *>(txtDPVPoolPrice), static_cast<QWidget *>(lblDPVPoolPrice),
                                static_cast<QWidget *>(btnDPV_Procent)})
            if (priced)
                priced->setVisible(right);
    }
    // The call costs nothing when another tab is in front, because ShowDPVFigures returns at once
    // in that case.
    ShowDPVFigures();
}

// Fills the six read-only boxes from a single query on the stored vehicle, so charges not yet
// saved are not counted. It works through adsTemp, which actVFP_ValidateExecute uses as well; each
// closes it before and after use, and neither may rely on what it held.
void TfrmEditCar::ShowDPVFigures()
{
    if (pcCarInfo->currentWidget() != tsDPV || !adsMaster->Active() || adsMaster->IsEmpty())
        return;
    adsTemp->Close();
    // Charge type 6 gives the auction charges and type 5 the advance charges, while the total
    // covers every type and can exceed their sum. With 300 of type 6, 120 of type 5 and 30 of
    // another type, the total is 450; payments of type 2 amounting to 120 leave net expenses of
    // 330. The nvl turns a missing sum into 0, but the pickup age stays blank if either date is
    // missing.
    adsTemp->SetSQL(QStringLiteral(
        " select acv,   title_state_received_date-pickup_date as pickup_age,  (select nvl(sum(amount),0) from "
        "pl_inventory_charges where inventory_id=I.id and charge_type_id=6) as pool_charges,  (select nvl(sum(amount),0) "
        "from pl_inventory_charges where inventory_id=I.id and charge_type_id=5) as adv_charges,  (select "
        "nvl(sum(amount),0) from pl_inventory_charges where inventory_id=I.id) as total_charges,  (select "
        "nvl(sum(amount),0) from pl_vendor_payment where inventory_id=I.id and type=2) as paid_adv_charges,  (select "
        "nvl(sum(amount),0) from pl_inventory_charges where inventory_id=I.id) - (select nvl(sum(amount),0) from "
        "pl_vendor_payment where inventory_id=I.id and type=2) as net_expenses  from pl_inventory I  where I.id=:id"));
    adsTemp->ParamByName(QStringLiteral("id"))->SetValue(number(adsMaster, "ID"));
    try {
        RefreshDataSet(adsTemp);
        // If the vehicle is not found, each box is emptied and does not keep the figures of the
        // vehicle shown before.
        const auto value = [this](const char *column) { return adsTemp->IsEmpty() ? QString() : text(adsTemp, column); };
        txtDPVPickupAge->setText(value("pickup_age"));
        txtDPVAuctionCharges->setText(value("pool_charges"));
        txtDPVAdvCharges->setText(value("adv_charges"));
        txtDPVTotalCharges->setText(value("total_charges"));
        txtDPVTotalPrepaid->setText(value("paid_adv_charges"));
        // The difference is the database's, exact to the cent.
        txtDPVNetExpenses->setText(value("net_expenses"));
    } catch (...) {
        // The shared dataset is closed on failure too, and the error then goes on to the caller;
        // this method shows no message itself.
        adsTemp->Close();
        throw;
    }
    adsTemp->Close();
}

// Treats the number in the price field as a percentage of the ACV and overwrites it with the
// resulting price. With an ACV of 5000 and 20 typed in, the call is DpvPercentPrice(5000, 20). The
// result is set in the row but not posted, so it is stored only with the next save.
void TfrmEditCar::btnDPV_ProcentClick()
{
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return;
    // A field can be set only while the row is being edited or inserted. The state is checked
    // first so that an edit or insert already under way simply continues.
    if (adsMaster->state() != TDataSet::dsEdit && adsMaster->state() != TDataSet::dsInsert)
        adsMaster->Edit();
    TField *price = adsMaster->FieldByName(QStringLiteral("DPV_POOL_PRICE"));
    price->SetAsMoney(DpvPercentPrice(adsMaster->FieldByName(QStringLiteral("ACV"))->AsMoney(), price->AsMoney()));
    // The new price is left focused and selected, so the user can type over it at once.
    txtDPVPoolPrice->setFocus();
    txtDPVPoolPrice->selectAll();
}

void TfrmEditCar::actVFP_SupportExecute()
{
    // The vendor comes from the combo and not from the vehicle row, so a vendor just picked but
    // not saved is used. With nothing selected the conversion gives 0, which the test below turns
    // away.
    const qint64 vendor = cmbVendor->currentData().toLongLong();
    if (vendor <= 0) {
        Interaction().Warn(this, windowTitle(), QStringLiteral("Vendor is not set!!! Cannot open Vendor Fee Plan Screen."));
        return;
    }
    if (TdmMain *dm = DataModule())
        TSeam<TPartiesContract>::Get().VendorFeePlans({*dm, this}, vendor);
    // The plans may have been changed on that screen, so the list behind both combos is loaded
    // again.
    reloadFeePlans(number(adsMaster, "FILING_ID"));
}

// Shows the plan stored on the vehicle next to the one the database view calculates. It only
// informs: neither the vehicle nor the combos change, and a plan picked but not yet saved is not
// reflected.
void TfrmEditCar::actVFP_ValidateExecute()
{
    adsTemp->Close();
    // The left joins keep the row when either plan is missing, and its code and name then come out
    // blank. The spelling caclulated_vfp_id is the view's column name, so it has to stay as it is
    // in both places.
    adsTemp->SetSQL(QStringLiteral(
        "select A.id, A.vfp_id as inventory_vfp_id, IVFP.plan_code as inventory_plan_code, IVFP.plan_name as "
        "inventory_plan_name, A.caclulated_vfp_id, CVFP.plan_code as calculated_plan_code, CVFP.plan_name as "
        "calculated_plan_name from v_pl_inventory_vfp A left join pl_vfp IVFP on IVFP.id=A.vfp_id left join pl_vfp CVFP "
        "on CVFP.id=A.caclulated_vfp_id where A.id=:id"));
    adsTemp->ParamByName(QStringLiteral("id"))->SetValue(number(adsMaster, "ID"));
    QString message;
    try {
        RefreshDataSet(adsTemp);
        const auto value = [this](const char *column) { return text(adsTemp, column).trimmed(); };
        // All four values go into one arg call, which replaces the markers in a single pass; a
        // plan name that itself contains %1 is therefore not expanded again.
        message = QStringLiteral("Current VFP  is: %1, %2...\n\r\n\rZelto Choice is: %3, %4...")
                      .arg(value("inventory_plan_code"), value("inventory_plan_name"), value("calculated_plan_code"),
                           value("calculated_plan_name"));
    } catch (const ZException &e) {
        // adsTemp is closed before the message appears, so the shared dataset is not held open
        // while the dialog waits. The return keeps the empty comparison text from being shown
        // after the error.
        adsTemp->Close();
        Interaction().Error(this, windowTitle(), e.message());
        return;
    }
    adsTemp->Close();
    Interaction().Inform(this, windowTitle(), message);
}
