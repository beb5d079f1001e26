// The everyday vehicle actions every vehicle list carries: closing, reopening, off lot, the
// title dates, one column for many vehicles, and the status actions (legal hold, arbitration,
// returns, abandonment, billing, final title, internal status, comments, donations), with the
// toolbar, the "Do..." menu and the detail pages they sit in.
#include "frame/bases/childcardata.h"
#include "frame/bases/notavailable.h"

#include "common/decimal.h"
#include "common/money.h"
#include "common/paramlist.h"
#include "common/zexception.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/slidepanel.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>

namespace {

bool isBlankValue(const QVariant &value)
{
    return !value.isValid() || value.isNull() || value.toString().trimmed().isEmpty();
}

} // namespace

std::function<void(TfrmChildCarData &, qint64)> TfrmChildCarData::PrintCarLabel;
std::function<void(TfrmChildCarData &, const QString &)> TfrmChildCarData::ShowCommentsReport;

// ---- Rules ----------------------------------------------------------------------------------

bool TfrmChildCarData::DetailHasRow() const
{
    return adsDetail->Active() && !adsDetail->IsEmpty();
}

bool TfrmChildCarData::OneRowWithDetail() const
{
    return adsMaster->Active() && !adsMaster->IsEmpty() && gridMain->SelectedRows().size() == 1 && DetailHasRow();
}

QString TfrmChildCarData::CurrentStockNumber() const
{
    const TField *stock = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QStringLiteral("ctrl_num")) : nullptr;
    return stock ? stock->AsString() : CurrentKey().toString();
}

QVariant TfrmChildCarData::DetailValue(const char *column) const
{
    TField *field = DetailHasRow() ? adsDetail->FindField(QLatin1String(column)) : nullptr;
    return field ? field->Value() : QVariant();
}

// ---- Building -------------------------------------------------------------------------------

void TfrmChildCarData::buildVehicleActions()
{
    buildSaleActions();
    buildDPVActions();
    buildDocumentActions();
    buildMailMenu();
    using R = TActionRule;
    const auto detail = [this](const char *column) { return DetailValue(column); };
    const auto listed = [this] { return adsMaster->Active() && !adsMaster->IsEmpty(); };
    const auto currentRow = [this, listed] { return listed() && DetailHasRow(); };
    const auto oneRow = [this] { return OneRowWithDetail(); };
    const auto rowValue = [this](const char *column) -> QVariant {
        TField *field = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QLatin1String(column)) : nullptr;
        return field ? field->Value() : QVariant();
    };
    const QString statusActions = QStringLiteral("the vehicle status actions");

    const QList<QAction *> made = AddListActions({
        TListAction("actChangeStatus", QStringLiteral("Change Status"), R::Custom, [this] { actChangeStatusExecute(); })
            .Test([oneRow, detail] { return oneRow() && detail("action_pending").toInt() != 1; })
            .Button("btnChangeStatus")
            .NotInMenu(),
        TListAction("actMarkComplete", QStringLiteral("Mark Completed"), R::AtLeastOne, [this] { actMarkCompleteExecute(); })
            .Button("btnMarkComplete")
            .NotInMenu(),
        TListAction("actRefreshDetail", QStringLiteral("Refresh Detail DataSet"), R::Always, [this] {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            try {
                for (TAstaClientDataSet *ds : {adsDetail, adsTracking}) {
                    if (ds->Active()) {
                        ds->Close();
                        ds->Open();
                    }
                }
            } catch (...) {
                QApplication::restoreOverrideCursor();
                throw;
            }
            QApplication::restoreOverrideCursor();
        }).NotInMenu(),
        TListAction("actPrintLabel", QStringLiteral("Print Label..."), R::Custom, [this] {
            if (PrintCarLabel && !CurrentKey().isNull())
                PrintCarLabel(*this, CurrentKey().toLongLong());
        }).Test([this] { return PrintCarLabel && RuleHolds(TActionRule::OnlyOne); }),
        TListAction("actClearNewNotes", QStringLiteral("Clear New Notes"), R::Custom, [this] {
            if (QMessageBox::question(this, QStringLiteral("New Notes Notification"), QStringLiteral("Clear New Notes Notification?"),
                                      QMessageBox::Yes | QMessageBox::No)
                != QMessageBox::Yes)
                return;
            if (execForRow(QStringLiteral("update pl_inventory set new_notes=0 where id=:id"), CurrentKey().toLongLong()))
                RefreshEditedRecord();
        }).Test([oneRow, detail] { return oneRow() && detail("new_notes").toInt() == 1; }),
        TListAction("actInventoryEvents", QStringLiteral("Events..."), R::Custom, [this] {
            if (OpenEvents && !CurrentKey().isNull())
                OpenEvents(*this, CurrentKey().toLongLong());
        }).Test([this] { return OpenEvents && RuleHolds(TActionRule::OnlyOne); })
            .Hint(OpenEvents ? QString() : NotAvailableHint(QStringLiteral("the inventory events")))
            .Repeat(10)
            .NotInMenu(),
        TListAction("actSettlementCalculator", QStringLiteral("Settlement Calculator..."), R::Custom, [this] {
            if (OpenSettlementCalculator && !CurrentKey().isNull())
                OpenSettlementCalculator(*this, CurrentKey().toLongLong());
        }).Test([this] { return OpenSettlementCalculator && RuleHolds(TActionRule::OnlyOne); })
            .Hint(OpenSettlementCalculator ? QString() : NotAvailableHint(QStringLiteral("the settlement calculator")))
            .NotInMenu(),
        TListAction("actSchedPickup", QStringLiteral("Pickup Schedule..."), R::Custom, [this] {
            if (OpenPickupSchedule)
                OpenPickupSchedule(*this);
        }).Test([] { return bool(OpenPickupSchedule); })
            .Hint(OpenPickupSchedule ? QString() : NotAvailableHint(QStringLiteral("the pickup schedule")))
            .NotInMenu(),
        TListAction("actSchedPickupConfig", QStringLiteral("Pickup Schedule Settings..."), R::Custom, [this] {
            if (OpenPickupScheduleSettings)
                OpenPickupScheduleSettings(*this);
        }).Test([] { return bool(OpenPickupScheduleSettings); })
            .Hint(OpenPickupScheduleSettings ? QString() : NotAvailableHint(QStringLiteral("the pickup schedule settings")))
            .NotInMenu(),
        TListAction("actSetFieldValue", QStringLiteral("Set Vehicle Field Value..."), R::AtLeastOne,
                    [this] { actSetFieldValueExecute(); }),
        TListAction("actDuplicateInventory", QStringLiteral("Duplicate Vehicle..."), R::OnlyOne, [this] { DuplicateVehicle(); })
            .NotInMenu(),
        TListAction("actCopyVIN", QStringLiteral("Copy VIN"), R::OnlyOne, [this] {
            const TField *vin = adsMaster->FindField(QStringLiteral("vin"));
            if (!vin) {
                QApplication::beep();
                return;
            }
            QGuiApplication::clipboard()->setText(vin->AsString());
        }).Key(QKeySequence(Qt::CTRL | Qt::Key_C)).Repeat(33),
        TListAction::Separator(),
        TListAction("actMarkOffLot", QStringLiteral("Set Vehicle Off Lot..."), R::AtLeastOne, [this] { actMarkOffLotExecute(); })
            .NotInMenu(),
        TListAction("actChecks", QStringLiteral("Payments"), R::Custom, [this] {
            if (OpenPayments && !CurrentKey().isNull())
                OpenPayments(*this, CurrentKey().toLongLong());
        }).Test([this] { return OpenPayments && RuleHolds(TActionRule::OnlyOne); })
            .Hint(OpenPayments ? QString() : NotAvailableHint(QStringLiteral("the vendor payments of a vehicle")))
            .NotInMenu(),
        TListAction("actCharges", QStringLiteral("Charges"), R::Custom, [this] {
            if (OpenCharges && !CurrentKey().isNull())
                OpenCharges(*this, CurrentKey().toLongLong());
        }).Test([this] { return OpenCharges && RuleHolds(TActionRule::OnlyOne); })
            .Hint(OpenCharges ? QString() : NotAvailableHint(QStringLiteral("the charges of a vehicle")))
            .NotInMenu(),
        TListAction("actOriginalTitleIn", QStringLiteral("Original Title In"), R::OnlyOne, [this] { titleAction(1); })
            .Repeat(1).NotInMenu(),
        TListAction("actOriginalTitleOut", QStringLiteral("Original Title Out"), R::OnlyOne, [this] { titleAction(2); })
            .Repeat(2).NotInMenu(),
        TListAction("actFinalTitleIn", QStringLiteral("Final Title In"), R::OnlyOne, [this] { titleAction(3); })
            .Repeat(3).NotInMenu(),
        TListAction("actFinalTitleOut", QStringLiteral("Final Title Out"), R::OnlyOne, [this] { titleAction(4); })
            .Repeat(4).NotInMenu(),
        TListAction("actShowCarLayout", QStringLiteral("Show Cars Layout"), R::Custom, [this, detail] {
            if (ShowCarsLayout)
                ShowCarsLayout(*this, GetSelectedValues(QStringLiteral("id"), QStringLiteral(",")),
                               detail("location_id").toLongLong(), detail("pool_location").toString());
        }).Test([this] { return ShowCarsLayout && RuleHolds(TActionRule::AtLeastOne); })
            .Hint(ShowCarsLayout ? QString() : NotAvailableHint(QStringLiteral("the yard map")))
            .Button("btnShowCarLayout").NotInMenu(),
        TListAction("itmAllVehiclesComments", QStringLiteral("All"), R::Custom, [this] { commentsReport(true); })
            .Test([] { return bool(ShowCommentsReport); }).Menu(QStringLiteral("Reports|Vehicle Comments")),
        TListAction("itmSelectedVehiclesComments", QStringLiteral("Selected"), R::Custom, [this] { commentsReport(false); })
            .Test([this] { return ShowCommentsReport && RuleHolds(TActionRule::AtLeastOne); })
            .Menu(QStringLiteral("Reports|Vehicle Comments")),

        // ---- Status actions ----
        TListAction("actSetLegalHold", QStringLiteral("Set Legal Hold..."), R::Custom, [this] { actSetLegalHoldExecute(); })
            .Test([oneRow, detail] {
                return oneRow() && detail("legal_hold").toInt() == 0 && detail("auction_id").toInt() == 0 && isBlankValue(detail("sale_date"))
                    && detail("legal_hold").isValid() && detail("auction_id").isValid();
            })
            .Menu(QStringLiteral("Legal Hold")),
        TListAction("actClearLegalHold", QStringLiteral("Clear Legal Hold..."), R::Custom, [this] {
            commentAction(QStringLiteral("Clear Legal Hold"), QStringLiteral("REMOVE LEGAL HOLD : "),
                          QStringLiteral("update pl_inventory set legal_hold=0 where id=:id"), 0);
        }).Test([oneRow, detail] { return oneRow() && detail("legal_hold").toInt() != 0; }).Menu(QStringLiteral("Legal Hold")),
        TListAction("actSetArbitration", QStringLiteral("Set Arbitration..."), R::Custom, [this] {
            commentAction(QStringLiteral("Set Arbitration"), QStringLiteral("ARBITRATION : "),
                          QStringLiteral("update pl_inventory set arbitration_flag=1 where id=:id"), 1);
        }).Test([oneRow, detail] { return oneRow() && detail("arbitration_flag").isValid() && detail("arbitration_flag").toInt() == 0; })
            .Menu(QStringLiteral("Arbitration")),
        TListAction("actClearArbitration", QStringLiteral("Clear Arbitration..."), R::Custom, [this] {
            commentAction(QStringLiteral("Clear Arbitration"), QStringLiteral("REMOVE ARBITRATION : "),
                          QStringLiteral("update pl_inventory set arbitration_flag=0 where id=:id"), 0);
        }).Test([oneRow, detail] { return oneRow() && detail("arbitration_flag").toInt() != 0; }).Menu(QStringLiteral("Arbitration")),
        TListAction("actAddCarComment", QStringLiteral("Add Private Vehicle Comment..."), R::AtLeastOne,
                    [this] { addCommentsExecute(1); }).Menu(QStringLiteral("Add Vehicle Comment")),
        TListAction("actAddPublicCarComments", QStringLiteral("Add Public Vehicle Comment..."), R::AtLeastOne,
                    [this] { addCommentsExecute(0); }).Menu(QStringLiteral("Add Vehicle Comment")),
        TListAction("actSetReturn", QStringLiteral("Set Return Vehicle..."), R::Custom, [this] {
            dateAction(QStringLiteral("Select Return Requested Date ..."), QStringLiteral("return_request_date"));
        }).Test([this, currentRow, detail] {
            return currentRow() && adsDetail->FindField(QStringLiteral("return_request_date")) && isBlankValue(detail("sale_date"))
                && detail("auction_id").isValid() && detail("auction_id").toInt() == 0 && isBlankValue(detail("return_request_date"));
        }).NotInMenu(),
        TListAction("actUndoReturn", QStringLiteral("Clear Return Vehicle..."), R::Custom, [this] {
            clearAction(QStringLiteral("Clear RETURN Vehicle Flag?"), QStringLiteral("Clear Return Vehicle Flag..."),
                        QStringLiteral("update pl_inventory set return_request_date=null where id=:id"));
        }).Test([currentRow, detail] { return currentRow() && !isBlankValue(detail("return_request_date")); }).NotInMenu(),
        TListAction("actMarkCarNeverPickedUp", QStringLiteral("Set Never Picked Up Vehicle..."), R::Custom, [this] {
            clearAction(QStringLiteral("Mark This Vehicle As NEVER PICKED UP?"), QStringLiteral("Never Picked Up..."),
                        QStringLiteral("update pl_inventory set never_pickedup=1 where id=:id"));
        }).Test([currentRow, detail] {
            return currentRow() && isBlankValue(detail("pickup_date")) && detail("never_pickedup").toInt() != 1;
        }).NotInMenu(),
        TListAction("actUndoNeverPickedUp", QStringLiteral("Clear Never Picked Up Vehicle..."), R::Custom, [this] {
            clearAction(QStringLiteral("Clear NEVER PICKED UP Vehicle Flag?"), QStringLiteral("Clear Never Picked Up..."),
                        QStringLiteral("update pl_inventory set never_pickedup=null where id=:id"));
        }).Test([currentRow, detail] { return currentRow() && detail("never_pickedup").toInt() == 1; }).NotInMenu(),
        TListAction("actSetAbandVendor", QStringLiteral("Set Abandonment Date..."), R::Custom, [this] {
            dateAction(QStringLiteral("Select Abandonment Date ..."), QStringLiteral("aband_vendor_date"));
        }).Test([currentRow, detail] {
            return currentRow() && isBlankValue(detail("aband_vendor_date")) && isBlankValue(detail("aband_application_date"));
        }).NotInMenu(),
        TListAction("actSetApplDate", QStringLiteral("Set Application Date..."), R::Custom, [this] {
            dateAction(QStringLiteral("Select Abandonment Application Date ..."), QStringLiteral("aband_application_date"));
        }).Test([currentRow, detail] {
            return currentRow() && isBlankValue(detail("aband_application_date")) && !isBlankValue(detail("aband_vendor_date"));
        }).NotInMenu(),
        TListAction("actClearAbandDate", QStringLiteral("Clear Abandonment Date..."), R::Custom, [this] {
            clearAction(QStringLiteral("Clear ABANDONMENT Date?"), QStringLiteral("Clear Abandonment Date..."),
                        QStringLiteral("update pl_inventory set aband_vendor_date=null where id=:id"));
        }).Test([currentRow, detail] {
            return currentRow() && !isBlankValue(detail("aband_vendor_date")) && isBlankValue(detail("aband_application_date"));
        }).NotInMenu(),
        TListAction("actClearApplDate", QStringLiteral("Clear Application Date..."), R::Custom, [this] {
            clearAction(QStringLiteral("Clear ABANDONMENT APPLICATION Date?"), QStringLiteral("Clear Abandonment Application Date..."),
                        QStringLiteral("update pl_inventory set aband_application_date=null where id=:id"));
        }).Test([currentRow, detail] {
            return currentRow() && !isBlankValue(detail("aband_vendor_date")) && !isBlankValue(detail("aband_application_date"));
        }).NotInMenu(),
        TListAction("actSetVendorBilledDate", QStringLiteral("Set Vendor Billed Date..."), R::Custom, [this] {
            const std::optional<QDate> date = PromptDate ? PromptDate(QStringLiteral("Select Vendor Billed Date ...")) : std::nullopt;
            if (!date || !date->isValid())
                return;
            ForEachSelectedRow(QStringLiteral("Setting Vendor Billed Date: %1 of %2..."), [&] {
                // A date already billed stays as it is.
                execForRow(QStringLiteral("update pl_inventory set vendor_billed_date=to_date(:d,'DD-MON-YYYY') where id=:id "
                                          "and vendor_billed_date is null"),
                           CurrentKey().toLongLong(), {{QStringLiteral("d"), FilterDateText(*date)}});
            });
            RefreshEditedRecord();
        }).Test([this, listed, detail] {
            const int selected = int(gridMain->SelectedRows().size());
            return listed() && (selected > 1 || (selected == 1 && DetailHasRow() && isBlankValue(detail("vendor_billed_date"))));
        }).NotInMenu(),
        TListAction("actClearVendorBilledDate", QStringLiteral("Clear Vendor Billed Date..."), R::Custom, [this] {
            clearAction(QStringLiteral("Are you sure you want to CLEAR Vendor Billed Date?"), QStringLiteral("Clear Vendor Billed Date..."),
                        QStringLiteral("update pl_inventory set vendor_billed_date=null where id=:id"));
        }).Test([this, oneRow, detail] {
            return oneRow() && adsDetail->FindField(QStringLiteral("vendor_billed_date")) && adsDetail->FindField(QStringLiteral("vendor_paid_date"))
                && !isBlankValue(detail("vendor_billed_date")) && isBlankValue(detail("vendor_paid_date"));
        }).NotInMenu(),
        TListAction("actSetFinalTitleApproved", QStringLiteral("Set Final Title Approved..."), R::AtLeastOne,
                    [this] { finalTitleAction(true); }).NotInMenu(),
        TListAction("actSetFinalTitleOut", QStringLiteral("Set Final Title Out..."), R::AtLeastOne,
                    [this] { finalTitleAction(false); }).NotInMenu(),
        TListAction("actSetInternalStatus", QStringLiteral("Set Internal Status..."), R::AtLeastOne,
                    [this] { actSetInternalStatusExecute(); }).NotInMenu(),
        TListAction("actDonationCancel", QStringLiteral("Cancel Donation..."), R::Custom, [this] { donationCancelExecute(); })
            .Test([this, listed, rowValue] {
                return listed() && adsMaster->FindField(QStringLiteral("pickup_date")) && isBlankValue(rowValue("pickup_date"));
            }).NotInMenu(),
        TListAction("actDonationReactivate", QStringLiteral("Reactivate Donation..."), R::Custom, [this] { donationReactivateExecute(); })
            .Test([this, listed, rowValue] {
                return listed() && adsMaster->FindField(QStringLiteral("pickup_date")) && isBlankValue(rowValue("pickup_date"))
                    && rowValue("never_pickedup").toInt() != 0;
            }).NotInMenu(),
    });
    // The vehicle's accounting journal, from the accounting subsystem when it is bound.
    AddListActions({
        TListAction("actAccountingData", QStringLiteral("Accounting Data..."), R::Custom, [this] {
            if (OpenAccountingData && !CurrentKey().isNull())
                OpenAccountingData(*this, CurrentKey().toLongLong());
        }).Test([this, listed] { return OpenAccountingData && listed() && !CurrentKey().isNull(); })
            .Hint(OpenAccountingData ? QString() : NotAvailableHint(QStringLiteral("the accounting data of a vehicle")))
            .Key(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A))
            .Repeat(34),
    });
    // Rights only, which the security settings grant by leaving them visible: the car editor
    // asks them before it lets the yard change on the lot or after the sale, or shows the Tow
    // In tab.
    AddListActions({
        TListAction(kRightYardOnLot, QLatin1String(kRightYardOnLot), R::Always, [] {}).NotInMenu(),
        TListAction(kRightYardSold, QLatin1String(kRightYardSold), R::Always, [] {}).NotInMenu(),
        TListAction(kRightTowInTab, QLatin1String(kRightTowInTab), R::Always, [] {}).NotInMenu(),
    });
    const auto find = [this](const char *name) { return findChild<QAction *>(QLatin1String(name)); };
    actChangeStatus = find("actChangeStatus");
    actMarkComplete = find("actMarkComplete");
    actRefreshDetail = find("actRefreshDetail");
    actPrintLabel = find("actPrintLabel");
    actClearNewNotes = find("actClearNewNotes");
    actSetFieldValue = find("actSetFieldValue");
    actInventoryEvents = find("actInventoryEvents");
    actMarkOffLot = find("actMarkOffLot");
    actChecks = find("actChecks");
    actCharges = find("actCharges");
    actOriginalTitleIn = find("actOriginalTitleIn");
    actOriginalTitleOut = find("actOriginalTitleOut");
    actFinalTitleIn = find("actFinalTitleIn");
    actFinalTitleOut = find("actFinalTitleOut");
    actShowCarLayout = find("actShowCarLayout");
    itmAllVehiclesComments = find("itmAllVehiclesComments");
    itmSelectedVehiclesComments = find("itmSelectedVehiclesComments");
    actSetLegalHold = find("actSetLegalHold");
    actClearLegalHold = find("actClearLegalHold");
    actSetArbitration = find("actSetArbitration");
    actClearArbitration = find("actClearArbitration");
    actAddCarComment = find("actAddCarComment");
    actAddPublicCarComments = find("actAddPublicCarComments");
    actSetReturn = find("actSetReturn");
    actUndoReturn = find("actUndoReturn");
    actMarkCarNeverPickedUp = find("actMarkCarNeverPickedUp");
    actUndoNeverPickedUp = find("actUndoNeverPickedUp");
    actSetAbandVendor = find("actSetAbandVendor");
    actSetApplDate = find("actSetApplDate");
    actClearAbandDate = find("actClearAbandDate");
    actClearApplDate = find("actClearApplDate");
    actSetVendorBilledDate = find("actSetVendorBilledDate");
    actClearVendorBilledDate = find("actClearVendorBilledDate");
    actSetFinalTitleApproved = find("actSetFinalTitleApproved");
    actSetFinalTitleOut = find("actSetFinalTitleOut");
    actSetInternalStatus = find("actSetInternalStatus");
    actDonationCancel = find("actDonationCancel");
    actDonationReactivate = find("actDonationReactivate");
    Q_UNUSED(made)

    // Closing and reopening are the tabs' own choice; deleting is the Assignments tab's.
    actChangeStatus->setVisible(false);
    actMarkComplete->setVisible(false);
    actDelete->setVisible(false);
    connect(actRefreshData, &QAction::triggered, actRefreshDetail, &QAction::trigger);

    // ---- The title button ----
    popTitle = new QMenu(this);
    popTitle->setObjectName(QStringLiteral("popTitle"));
    popTitle->addActions({actOriginalTitleIn, actOriginalTitleOut, actFinalTitleIn, actFinalTitleOut});
    popTitle->addSeparator();
    popTitle->addActions({actReadOTIBarcode, actReadOTOBarcode, actReadFTIBarcode});
    btnTitle = new QToolButton(pnlTopInside);
    btnTitle->setObjectName(QStringLiteral("btnTitle"));
    btnTitle->setText(QStringLiteral("Title"));
    btnTitle->setToolTip(QStringLiteral("Mark a Title Received"));
    btnTitle->setMenu(popTitle);
    btnTitle->setPopupMode(QToolButton::InstantPopup);
    btnTitle->hide();
    btnTitle->setEnabled(false);
    pnlTopInside->layout()->addWidget(btnTitle);

    // ---- The "Do..." quick menu ----
    popDo = new QMenu(this);
    popDo->setObjectName(QStringLiteral("popDo"));
    QAction *accept = popDo->addAction(QStringLiteral("Accept Assignment..."));
    accept->setObjectName(QStringLiteral("actAcceptAssignment"));
    connect(accept, &QAction::triggered, this, &TfrmChildCarData::AcceptAssignment);
    connect(popDo, &QMenu::aboutToShow, accept, [this, accept] {
        accept->setEnabled(bool(OpenAcceptAssignment) && RuleHolds(TActionRule::AtLeastOne));
    });
    QAction *internalCharges = popDo->addAction(QStringLiteral("Internal Charges..."));
    internalCharges->setObjectName(QStringLiteral("actInternalCharges"));
    connect(internalCharges, &QAction::triggered, this, [this] {
        if (OpenInternalCharges && CurrentId())
            OpenInternalCharges(*this, *CurrentId(), 0, TInternalChargeScan::None);
    });
    connect(popDo, &QMenu::aboutToShow, internalCharges, [this, internalCharges] {
        internalCharges->setEnabled(bool(OpenInternalCharges) && RuleHolds(TActionRule::OnlyOne));
    });
    if (!OpenInternalCharges)
        internalCharges->setToolTip(NotAvailableHint(QStringLiteral("the internal charges of a vehicle")));
    // The vehicle's payments and charges, which no other menu of the list offers.
    popDo->addActions({actChecks, actCharges});
    popDo->addAction(actInventoryEvents);
    popDo->addSeparator();
    const auto entry = [this](const char *name) { return findChild<QAction *>(QLatin1String(name)); };
    popDo->addActions({entry("actParseDMVLinkFeed"), entry("actAllLienDocs")});
    popDo->addSeparator();
    popDo->addAction(entry("actSettlementCalculator"));
    popDo->addSeparator();
    popDo->addActions({entry("actAssureSingDocs"), entry("actAllAssureSignDocs")});
    connect(popDo, &QMenu::aboutToShow, this, &TfrmChildCarData::UpdateActions);
    popDo->addSeparator();
    QMenu *legal = popDo->addMenu(QStringLiteral("Legal Hold"));
    legal->addActions({actSetLegalHold, actClearLegalHold});
    QMenu *arbitration = popDo->addMenu(QStringLiteral("Arbitration"));
    arbitration->addActions({actSetArbitration, actClearArbitration});
    QMenu *donation = popDo->addMenu(QStringLiteral("Cancel/Reactivate Donation"));
    donation->addActions({actDonationCancel, actDonationReactivate});
    popDo->addSeparator();
    QMenu *assign = popDo->addMenu(QStringLiteral("Assign To Auction"));
    assign->addActions({actAssignToAuction, actAssignToLastAuction});
    assign->addSeparator();
    assign->addAction(actAssignToPastAuction);
    popDo->addActions({actNetworkCarsPayment, actSellAsNetworkVehicle});
    popDo->addSeparator();
    QMenu *bid = popDo->addMenu(QStringLiteral("Place Bid"));
    bid->addActions({actBidFor, actBidForNum});
    bid->addSeparator();
    bid->addAction(actBidForLast);
    popDo->addSeparator();
    QAction *addNew = popDo->addAction(QStringLiteral("Add New Assignment..."));
    addNew->setObjectName(QStringLiteral("AddNewAssignment1"));
    connect(addNew, &QAction::triggered, this, &TfrmChildCarData::AddNewAssignment1Click);
    connect(popDo, &QMenu::aboutToShow, addNew, [addNew] { addNew->setEnabled(bool(AddNewAssignment)); });
    addNew->setEnabled(bool(AddNewAssignment));
    QAction *wizard = popDo->addAction(QStringLiteral("New Assignment Wizard..."));
    wizard->setObjectName(QStringLiteral("actNewCarWizard"));
    connect(wizard, &QAction::triggered, this, &TfrmChildCarData::NewCarWizard);
    connect(popDo, &QMenu::aboutToShow, wizard, [wizard] { wizard->setEnabled(bool(NewAssignmentWizard)); });
    wizard->setEnabled(bool(NewAssignmentWizard));
    QAction *empty = popDo->addAction(QStringLiteral("Create Empty Assignments..."));
    empty->setObjectName(QStringLiteral("actCreateEmptyAssignments"));
    connect(empty, &QAction::triggered, this, &TfrmChildCarData::CreateEmptyAssignments);
    connect(popDo, &QMenu::aboutToShow, empty, [empty] { empty->setEnabled(bool(OpenEmptyAssignments)); });
    empty->setEnabled(bool(OpenEmptyAssignments));
    QMenu *checkIn = popDo->addMenu(QStringLiteral("Check In"));
    checkIn->addActions({actReadCheckInVINBarcode, actReadCheckInTitleBarcode});
    // The quick menu repeats document actions under its own captions; each item follows its
    // action's state.
    const auto repeat = [](QMenu *menu, const QString &caption, QAction *action) {
        QAction *item = menu->addAction(caption);
        item->setObjectName(action->objectName() + QStringLiteral("_Do"));
        const auto follow = [item, action] {
            item->setEnabled(action->isEnabled());
            item->setToolTip(action->toolTip());
        };
        follow();
        connect(action, &QAction::changed, item, follow);
        connect(item, &QAction::triggered, action, &QAction::trigger);
    };
    const auto documentAction = [this](const char *name) { return findChild<QAction *>(QLatin1String(name)); };
    QMenu *reports = popDo->addMenu(QStringLiteral("Vehicle Reports"));
    repeat(reports->addMenu(QStringLiteral("File Label Report")), QStringLiteral("Print"), documentAction("act_prnFileLabel"));
    repeat(reports->addMenu(QStringLiteral("Car (Stock #) Sticker")), QStringLiteral("Print"), documentAction("act_prnStickers"));
    popDo->addSeparator();
    QMenu *invoices = popDo->addMenu(QStringLiteral("Invoices"));
    repeat(invoices, QStringLiteral("Vendor All Charges Invoice..."), documentAction("act_viewAllChargesInvoice"));
    repeat(invoices, QStringLiteral("Vendor Final (Sold) Invoice..."), documentAction("act_viewFinalInvoice"));
    repeat(invoices, QStringLiteral("Vendor Remittance Invoice..."), documentAction("act_viewRemittanceInvoice"));
    invoices->addSeparator();
    repeat(invoices, QStringLiteral("Buyer Invoice..."), documentAction("actViewBuyerInvoice"));
    invoices->addSeparator();
    repeat(invoices, QStringLiteral("Network Remaining Balance Invoice..."), documentAction("act_viewNetworkInvoice"));
    popDo->addSeparator();
    popDo->addAction(findChild<QAction *>(QStringLiteral("actDuplicateInventory")));
    btnDo = new QToolButton(pnlTopInside);
    btnDo->setObjectName(QStringLiteral("btnDo"));
    btnDo->setText(QStringLiteral("Do..."));
    btnDo->setToolTip(QStringLiteral("To Fast Access to several operations available for Vehicle..."));
    btnDo->setMenu(popDo);
    btnDo->setPopupMode(QToolButton::InstantPopup);
    pnlTopInside->layout()->addWidget(btnDo);
    buildScanActions();
    auto *btnScan = new QToolButton(pnlTopInside);
    btnScan->setObjectName(QStringLiteral("btnScan"));
    btnScan->setText(QStringLiteral("Scan"));
    btnScan->setToolTip(QStringLiteral("To Scan Specific Documents For Selected Vehicle..."));
    btnScan->setMenu(popScan);
    btnScan->setPopupMode(QToolButton::InstantPopup);
    pnlTopInside->layout()->addWidget(btnScan);
}

void TfrmChildCarData::AddToActionMenu(const QString &title, const QList<QAction *> &actions)
{
    QMenu *menu = MainMenu1;
    if (!title.isEmpty()) {
        menu = nullptr;
        const QList<QAction *> items = MainMenu1->actions();
        for (QAction *item : items) {
            if (item->menu() && item->text() == title)
                menu = item->menu();
        }
        if (!menu)
            menu = MainMenu1->addMenu(title);
    }
    for (QAction *action : actions) {
        if (action)
            menu->addAction(action);
        else
            menu->addSeparator();
    }
}

// ---- Statements -----------------------------------------------------------------------------

bool TfrmChildCarData::execForRow(const QString &sql, qint64 id, const QVariantMap &values)
{
    TdmMain *dm = Dm();
    if (!dm)
        return false;
    ParamList params;
    params.add(QStringLiteral("id"), id);
    if (sql.contains(QLatin1String(":pool_id")))
        params.add(QStringLiteral("pool_id"), PoolId());
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        params.add(it.key(), it.value());
    if (dm->ExecSQL(sql, params))
        return true;
    reportRowFailure(dm->LastSQLError());
    return false;
}

void TfrmChildCarData::reportRowFailure(const QString &message)
{
    if (InSelectedRowRun())
        throw ZException(message);
    QMessageBox::critical(this, QApplication::applicationName(), message);
}

bool TfrmChildCarData::updateWithComment(const QString &sql, qint64 id, const QString &comment, int privateFlag, bool commentFirst,
                                         const QVariantMap &values)
{
    TdmMain *dm = Dm();
    if (!dm || !adsMaster->Connection())
        return false;
    ParamList params;
    params.add(QStringLiteral("id"), id);
    if (sql.contains(QLatin1String(":pool_id")))
        params.add(QStringLiteral("pool_id"), PoolId());
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        params.add(it.key(), it.value());
    // The change and the comment that says why land together or not at all.
    TScopedTransaction transaction(*adsMaster->Connection());
    const auto addComment = [&] { return comment.trimmed().isEmpty() || dm->AddInventoryComment(int(id), comment, privateFlag); };
    const bool ok = commentFirst ? addComment() && dm->ExecSQL(sql, params) : dm->ExecSQL(sql, params) && addComment();
    if (!ok) {
        reportRowFailure(dm->LastSQLError());
        return false;
    }
    transaction.commit();
    return true;
}

bool TfrmChildCarData::HoldsRight(const char *rightName)
{
    UpdateActions();
    const QAction *right = findChild<QAction *>(QLatin1String(rightName));
    return right && right->isEnabled();
}

bool TfrmChildCarData::logVehicleEvent(TAstaClientDataSet *procedure, qint64 id)
{
    if (!procedure)
        return false;
    if (TParam *iid = procedure->FindParam(QStringLiteral("IID")))
        iid->SetValue(double(id));
    procedure->ExecProc();
    return true;
}

bool TfrmChildCarData::changeWithTrail(const QString &sql, const ParamList &params, TAstaClientDataSet *trail, qint64 id)
{
    TdmMain *dm = Dm();
    QString error;
    try {
        TScopedTransaction transaction(*adsMaster->Connection());
        if (!dm->ExecSQL(sql, params))
            throw EDatabaseError(dm->LastSQLError());
        logVehicleEvent(trail, id);
        transaction.commit();
        return true;
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    reportRowFailure(error);
    return false;
}

void TfrmChildCarData::AfterDeleteRecord(const QString &key)
{
    // A trail that cannot be written undoes the delete: the list never says a vehicle is gone
    // without the trail saying so, nor the trail without the delete.
    if (TdmMain *dm = Dm())
        logVehicleEvent(dm->adsLogDeleteCar, key.toLongLong());
}

// ---- Closing, reopening, off lot -----------------------------------------------------------

void TfrmChildCarData::dropListedRows(const QList<qint64> &ids)
{
    for (const qint64 id : ids) {
        if (adsMaster->Locate(GetKeyFieldName(), id))
            adsMaster->Delete(); // the list's rows only: the vehicle stays in the database
    }
    gridMain->clearSelection();
    SettleCurrentRow();
    showCounts();
}

void TfrmChildCarData::actChangeStatusExecute()
{
    TdmMain *dm = Dm();
    const QVariant key = CurrentKey();
    if (!dm || key.isNull() || !adsMaster->Connection())
        return;
    if (QMessageBox::question(this, QApplication::applicationName(), QStringLiteral("MAKE this car show up in other tabs (Open car)?"),
                              QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes) {
        ParamList params;
        params.add(QStringLiteral("id"), key);
        changeWithTrail(QStringLiteral("update pl_inventory set action_pending=1 where id=:id"), params, dm->adsLogUnCloseCar,
                        key.toLongLong());
    }
    RefreshEditedRecord();
}

void TfrmChildCarData::actMarkCompleteExecute()
{
    TdmMain *dm = Dm();
    if (!dm || !adsMaster->Connection()
        || QMessageBox::question(this, QApplication::applicationName(),
                                 QStringLiteral("PREVENT selected car(s) from showing up in other tabs (Close car(s))?"),
                                 QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes)
        return;
    const bool privileged = dm->IsPrivilegedUser();
    QList<qint64> closed;
    ForEachSelectedRow(QStringLiteral("Closing Car %1 of %2..."), [&] {
        const qint64 id = CurrentKey().toLongLong();
        const QString stock = CurrentStockNumber();
        TAstaClientDataSet state(nullptr, adsMaster->Connection());
        state.SetSQL(QStringLiteral("select sale_date,paid_date,pl_get_fin_result_current(id) as fin_result from pl_inventory "
                                    "where id=:id and pool_id=:pool_id"));
        state.ParamByName(QStringLiteral("id"))->SetValue(id);
        state.ParamByName(QStringLiteral("pool_id"))->SetValue(PoolId());
        state.Open(); // a failed read ends the run, which names the vehicle
        if (state.IsEmpty())
            return;
        // Compared as money: a balance of a cent must not read as settled through rounding.
        const bool unbalanced = !Money::fromVariant(state.FieldByName(QStringLiteral("fin_result"))->Value()).value_or(Money()).isZero();
        if (!isBlankValue(state.FieldByName(QStringLiteral("sale_date"))->Value()) && isBlankValue(state.FieldByName(QStringLiteral("paid_date"))->Value())
            && QMessageBox::question(this, QApplication::applicationName(),
                                     QStringLiteral("This Sold Vehicle (Stock # %1) is Unpaid by a Buyer!").arg(stock)
                                         + QStringLiteral("\n\rDo you wish to close it anyway?"),
                                     QMessageBox::Yes | QMessageBox::No)
                   != QMessageBox::Yes)
            return;
        if (unbalanced && !privileged) {
            QMessageBox::critical(this, QApplication::applicationName(),
                                  QStringLiteral("You CANNOT Close this UnBalanced Vehicle (Stock # %1)!").arg(stock));
            return;
        }
        // The database refuses an unbalanced close from a session that may not make it.
        ParamList params;
        params.add(QStringLiteral("id"), id);
        if (changeWithTrail(QStringLiteral("update pl_inventory set   action_pending=0,   closed_date=nvl(closed_date,trunc(sysdate())) "
                                           "where id=:id"),
                            params, dm->adsLogCloseCar, id))
            closed << id;
    });
    dropListedRows(closed);
}

void TfrmChildCarData::actMarkOffLotExecute()
{
    TdmMain *dm = Dm();
    if (!dm || !adsMaster->Connection() || !PromptDate)
        return;
    const std::optional<QDate> date = PromptDate(QStringLiteral("Select Off Lot Date ..."));
    if (!date || !date->isValid())
        return;
    QList<qint64> moved;
    ForEachSelectedRow(QString(), [&] {
        const qint64 id = CurrentKey().toLongLong();
        ParamList params;
        params.add(QStringLiteral("d"), FilterDateText(*date));
        params.add(QStringLiteral("id"), id);
        if (changeWithTrail(QStringLiteral("update pl_inventory set offlot_date=to_date(:d,'DD-MON-YYYY') where id=:id"), params,
                            dm->adsLogMoveOffLot, id))
            moved << id;
    });
    dropListedRows(moved);
}

void TfrmChildCarData::titleAction(int mode)
{
    const QVariant key = CurrentKey();
    if (!key.isNull() && EditCar(key.toLongLong(), mode))
        RefreshEditedRecord();
}

void TfrmChildCarData::commentsReport(bool all)
{
    if (!ShowCommentsReport)
        return;
    if (all)
        gridMain->selectAll();
    const QString ids = GetSelectedValues(QStringLiteral("id"), QStringLiteral(","));
    try {
        ShowCommentsReport(*this, ids);
    } catch (...) {
        if (all)
            gridMain->clearSelection();
        throw;
    }
    if (all)
        gridMain->clearSelection();
}

// ---- One column for many vehicles ------------------------------------------------------------

bool TfrmChildCarData::ParseFieldAssignment(const QString &assignment, const QHash<QString, QString> &columnTypes,
                                            TFieldAssignment &result, QString *error)
{
    const auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const int eq = int(assignment.indexOf(QLatin1Char('=')));
    if (eq <= 0)
        return refuse(QStringLiteral("No column was chosen."));
    const QString column = assignment.left(eq).trimmed().toUpper();
    const QString text = assignment.mid(eq + 1).trimmed();
    if (!columnTypes.contains(column) || !TdmMain::IsPlainIdentifier(column))
        return refuse(QStringLiteral("\"%1\" is not a column of the vehicles' field list.").arg(column));
    const QString type = columnTypes.value(column).trimmed().toUpper();
    result = TFieldAssignment{column, type, QVariant()};
    if (text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return true;
    if (type.startsWith(QLatin1Char('D'))) {
        static const QRegularExpression dateValue(QStringLiteral("^TO_DATE\\('(\\d{2}-[A-Za-z]{3}-\\d{4})','DD-MON-YYYY'\\)$"),
                                                  QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = dateValue.match(text);
        if (!m.hasMatch() || !DateOfFilterText(m.captured(1)).isValid())
            return refuse(QStringLiteral("\"%1\" is not a date.").arg(text));
        result.Value = m.captured(1).toUpper();
        return true;
    }
    if (type.startsWith(QLatin1Char('N'))) {
        // Kept as the typed decimal, so an amount reaches the column exactly as typed.
        const std::optional<Decimal> value = Decimal::fromText(text);
        if (!value || !value->isFinite())
            return refuse(QStringLiteral("\"%1\" is not a number.").arg(text));
        result.Value = QVariant::fromValue(*value);
        return true;
    }
    static const QRegularExpression quoted(QStringLiteral("^'((?:[^']|'')*)'$"));
    const QRegularExpressionMatch m = quoted.match(text);
    if (!m.hasMatch())
        return refuse(QStringLiteral("\"%1\" is not a text value.").arg(text));
    const QString value = m.captured(1).replace(QStringLiteral("''"), QStringLiteral("'"));
    const int maxLength = type.mid(1).toInt();
    if (maxLength > 0 && value.size() > maxLength)
        return refuse(QStringLiteral("\"%1\" is longer than %2 characters.").arg(value).arg(maxLength));
    result.Value = value;
    return true;
}

void TfrmChildCarData::actSetFieldValueExecute()
{
    TdmMain *dm = Dm();
    if (!dm || !PromptFilterPage || !adsMaster->Connection())
        return;
    TFilterAnswer answer;
    if (!PromptFilterPage(10, QStringLiteral("Select..."), QString(), QString(), QString(), false, answer))
        return;
    const QString assignment = answer.Value.trimmed();
    if (assignment.isEmpty())
        return;
    // The columns a user may set for many vehicles are the field list's, with their types.
    QHash<QString, QString> columnTypes;
    TAstaClientDataSet fields(nullptr, adsMaster->Connection());
    fields.SetSQL(QStringLiteral("select skey,svalue from qx_string where stringtype=27"));
    fields.Open();
    for (fields.First(); !fields.Eof(); fields.Next())
        columnTypes.insert(fields.FieldByName(QStringLiteral("skey"))->AsString().trimmed().toUpper(),
                           fields.FieldByName(QStringLiteral("svalue"))->AsString());
    TFieldAssignment parsed;
    QString error;
    if (!ParseFieldAssignment(assignment, columnTypes, parsed, &error)) {
        QMessageBox::critical(this, QApplication::applicationName(), error);
        return;
    }
    if (QMessageBox::question(this, QApplication::applicationName(), QStringLiteral("Are You Sure You Want To UPDATE %1").arg(assignment),
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    const QString value = parsed.Type.startsWith(QLatin1Char('D'))   ? QStringLiteral("to_date(:value,'DD-MON-YYYY')")
                          : parsed.Type.startsWith(QLatin1Char('N')) ? QStringLiteral("cast(:value as numeric)")
                                                                     : QStringLiteral("cast(:value as varchar)");
    const QString sql = QStringLiteral("update pl_inventory set %1=%2 where %3=:id").arg(parsed.Column.toLower(), value, GetKeyFieldName());
    ForEachSelectedRow(QStringLiteral("Setting Field Value: %1 of %2..."), [&] {
        ParamList params;
        params.add(QStringLiteral("value"), parsed.Value);
        params.add(QStringLiteral("id"), CurrentKey());
        if (!dm->ExecSQL(sql, params))
            throw ZException(dm->LastSQLError());
    });
    RefreshList(false);
}

// ---- Status actions -------------------------------------------------------------------------

QString TfrmChildCarData::FutureAuctionDate(qint64 inventoryId) const
{
    TdmMain *dm = Dm();
    if (!dm)
        return QString();
    ParamList params;
    params.add(QStringLiteral("id"), inventoryId);
    return dm->GetSQLValue(QStringLiteral(" select to_char(trunc(pl_auction.the_date),'MM/DD/YYYY') the_date  from pl_auction_inventory,pl_auction  "
                                          "where pl_auction_inventory.inventory_id=:id  and pl_auction.id=pl_auction_inventory.auction_id  "
                                          "and trunc(pl_auction.the_date) >= trunc(sysdate())  limit 1"),
                           params);
}

void TfrmChildCarData::actSetLegalHoldExecute()
{
    const QVariant key = CurrentKey();
    if (key.isNull())
        return;
    const QString auction = FutureAuctionDate(key.toLongLong());
    if (!auction.isEmpty()) {
        QMessageBox::information(this, QApplication::applicationName(),
                                 QStringLiteral("You cannot Set Legal Hold as this Vehicle is in Auction on %1!!!").arg(auction));
        return;
    }
    commentAction(QStringLiteral("Set Legal Hold"), QStringLiteral("LEGAL HOLD : "),
                  QStringLiteral("update pl_inventory set legal_hold=1 where id=:id"), 0);
}

void TfrmChildCarData::commentAction(const QString &caption, const QString &prefix, const QString &sql, int privateFlag)
{
    const QVariant key = CurrentKey();
    if (key.isNull() || !PromptLine)
        return;
    const std::optional<QString> text = PromptLine(caption, QStringLiteral("Please enter your comment"), QString());
    if (!text)
        return;
    // The comment follows the change in one transaction, so it never tells of a change that
    // was refused.
    if (updateWithComment(sql, key.toLongLong(), prefix + *text, privateFlag, false))
        RefreshEditedRecord();
}

void TfrmChildCarData::dateAction(const QString &caption, const QString &column)
{
    const QVariant key = CurrentKey();
    if (key.isNull() || !PromptDate || !TdmMain::IsPlainIdentifier(column))
        return;
    const std::optional<QDate> date = PromptDate(caption);
    if (!date || !date->isValid())
        return;
    if (execForRow(QStringLiteral("update pl_inventory set %1=to_date(:d,'DD-MON-YYYY') where id=:id").arg(column), key.toLongLong(),
                   {{QStringLiteral("d"), FilterDateText(*date)}}))
        RefreshEditedRecord();
}

void TfrmChildCarData::clearAction(const QString &question, const QString &title, const QString &sql)
{
    const QVariant key = CurrentKey();
    if (key.isNull() || QMessageBox::question(this, title, question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    if (execForRow(sql, key.toLongLong()))
        RefreshEditedRecord();
}

void TfrmChildCarData::finalTitleAction(bool approved)
{
    if (!PromptFilterPage)
        return;
    TFilterAnswer answer;
    answer.Value = FilterDateText(QDate::currentDate());
    const QString dateLabel = approved ? QStringLiteral("Final Title Approved") : QStringLiteral("Final Title Out");
    const QString textLabel = approved ? QStringLiteral("Approved By") : QStringLiteral("Comment");
    if (!PromptFilterPage(9, QStringLiteral("Select..."), dateLabel, textLabel, QString(), true, answer))
        return;
    if (!DateOfFilterText(answer.Value).isValid())
        return;
    const QString date = answer.Value.trimmed().toUpper();
    const QString text = answer.Value2;
    ForEachSelectedRow(QStringLiteral("Processing: %1 of %2..."), [&] {
        const qint64 id = CurrentKey().toLongLong();
        if (approved) {
            execForRow(QStringLiteral("update pl_inventory set  final_title_approved_date=to_date(:d,'DD-MON-YYYY'),  "
                                      "final_title_approved_by=:by,  readyforsale=1 where pool_id=:pool_id and id=:id"),
                       id, {{QStringLiteral("d"), date}, {QStringLiteral("by"), text}});
        } else {
            updateWithComment(QStringLiteral("update pl_inventory set  title_buyer_sent_date=to_date(:d,'DD-MON-YYYY') "
                                             "where pool_id=:pool_id and id=:id"),
                              id, text, 1, false, {{QStringLiteral("d"), date}});
        }
    });
    RefreshEditedRecord();
}

QString TfrmChildCarData::InternalStatusLookupSql() const
{
    return QStringLiteral("select row_number() over (order by upper(sdesc)) as key,sdesc as display from qx_string "
                          "where stringtype=20 and skey=%1 order by upper(sdesc) ")
        .arg(QuoteString(Session().LoginDomain.toUpper(), QStringLiteral("'")));
}

bool TfrmChildCarData::InternalStatusFindEnabled() const
{
    return ListHasField(QStringLiteral("internal_status"));
}

void TfrmChildCarData::FindByInternalStatus()
{
    TFilterAnswer answer;
    if (!PromptFilterPage
        || !PromptFilterPage(0, QStringLiteral("Select..."), QStringLiteral("Internal Status"), QString(), InternalStatusLookupSql(),
                             false, answer))
        return;
    SetFieldFilter(QStringLiteral("INTERNAL_STATUS"), answer.Value, QString(), CarFilter::EqualsAnyCase, 1);
}

void TfrmChildCarData::actSetInternalStatusExecute()
{
    if (!PromptFilterPage)
        return;
    TFilterAnswer answer;
    if (!PromptFilterPage(0, QStringLiteral("Select..."), QStringLiteral("Internal Status"), QString(), InternalStatusLookupSql(),
                          false, answer))
        return;
    const QString status = answer.Value;
    ForEachSelectedRow(QStringLiteral("Setting Car Internal Status: %1 of %2..."), [&] {
        execForRow(QStringLiteral("update pl_inventory set internal_status=:status where id=:id and pool_id=:pool_id"),
                   CurrentKey().toLongLong(), {{QStringLiteral("status"), status.left(50)}});
    });
    RefreshList(false);
}

void TfrmChildCarData::CreateEmptyAssignments()
{
    if (!OpenEmptyAssignments || !PromptFilterPage)
        return;
    const QString title = QStringLiteral("Create Empty Assignments");
    if (QMessageBox::question(this, title, QStringLiteral("Do You Want To Create Empty Assignment(s)?"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    TFilterAnswer answer;
    answer.Value = QStringLiteral("Vendor Name");
    const QString sql = QStringLiteral("select v.id as key,v.name as display from vw_pl_company_vendor v where v.domain_id=%1 "
                                       "and nvl(v.active,0)>0 order by upper(v.name) ")
                            .arg(Session().VendorDomainId);
    if (!PromptFilterPage(13, QStringLiteral("Select..."), QStringLiteral("Number Of assignments"), QString(), sql, false, answer))
        return;
    bool isId = false, isCount = false;
    // The lookup page answers the chosen name and, as its second value, the key.
    const qint64 dealerId = answer.Value2.toLongLong(&isId);
    const int count = answer.Label.trimmed().toInt(&isCount);
    if (!isId || dealerId <= 0 || !isCount || count <= 0)
        return;
    if (QMessageBox::question(this, title, QStringLiteral("Are You Sure You Want To Create %1 New Assignment(s)?").arg(count),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    OpenEmptyAssignments(*this, dealerId, answer.Value, count);
    RefreshList(false);
}

void TfrmChildCarData::AcceptAssignment()
{
    TdmMain *dm = Dm();
    if (!OpenAcceptAssignment || !dm || !adsMaster->Active() || adsMaster->IsEmpty())
        return;
    // Every selected vehicle in turn: a sold one is only named, each other one opens for acceptance.
    ForEachSelectedRow(QStringLiteral("Accepting assignments: %1 of %2..."), [&] {
        const QVariant key = CurrentKey();
        if (!key.isValid() || key.isNull())
            return;
        ParamList params;
        params.add(QStringLiteral("id"), key.toLongLong());
        if (!dm->GetSQLValue(QStringLiteral("select to_char(sale_date,'YYYY') from pl_inventory where id=:id"), params).isEmpty()) {
            const QString stock = dm->GetSQLValue(QStringLiteral("select ctrl_num from pl_inventory where id=:id"), params);
            QMessageBox::information(this, QStringLiteral("Accept Assignment"),
                                     QStringLiteral("Stock # %1 is sold!!! You cannot accept/edit this assignment.").arg(stock));
            return;
        }
        // An editor that fails says why; the other vehicles still follow.
        try {
            OpenAcceptAssignment(*this, key.toLongLong());
        } catch (const ZException &e) {
            QMessageBox::critical(this, QStringLiteral("Accept Assignment"), e.message());
        }
    });
    actRefreshDataExecute();
}

void TfrmChildCarData::addCommentsExecute(int privateFlag)
{
    TdmMain *dm = Dm();
    if (!dm || !PromptLine)
        return;
    const std::optional<QString> text = PromptLine(QStringLiteral("Car Comment"), QStringLiteral("Please enter you comment"), QString());
    if (!text || text->trimmed().isEmpty())
        return;
    const QString comment = text->trimmed();
    ForEachSelectedRow(privateFlag ? QStringLiteral("Setting Private Car Comment: %1 of %2...")
                                   : QStringLiteral("Setting Public Car Comment: %1 of %2..."),
                       [&] {
                           if (!dm->AddInventoryComment(CurrentKey().toInt(), comment, privateFlag))
                               throw ZException(dm->LastSQLError());
                       });
    RefreshEditedRecord();
}

void TfrmChildCarData::DuplicateVehicle()
{
    TdmMain *dm = Dm();
    TDataConnection *connection = adsMaster->Connection();
    const QVariant key = CurrentKey();
    if (!dm || !connection || key.isNull())
        return;
    if (QMessageBox::question(this, QApplication::applicationName(),
                              QStringLiteral("Are You Sure You Want To DUPLICATE Stock #%1 ?").arg(CurrentStockNumber()),
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    ParamList params;
    params.add(QStringLiteral("IINVENTORYID"), key.toLongLong());
    const ParamList answer = connection->CallProc(QStringLiteral("QUENDRIX.PL_DUPLICATE_INVENTORY"), params);
    const qint64 copy = answer.asInteger(QStringLiteral("OINVENTORYID"), 0);
    if (answer.asInteger(QStringLiteral("OCTRLNUM"), 0) <= 0 || copy <= 0)
        return;
    if (!dm->CopyCarPhotos(key.toString(), QString::number(copy)))
        QMessageBox::warning(this, QApplication::applicationName(),
                             QStringLiteral("The photos of the vehicle could not be copied to its duplicate."));
    // The copy is shown on the Locate tab, in the car editor.
    if (!isVisible() || !SelectVehicleTab)
        return;
    if (TfrmChildCarData *locate = SelectVehicleTab(QStringLiteral("Locate"))) {
        locate->SetFieldFilter(QStringLiteral("ID"), QString::number(copy), QString(), CarFilter::Equals, 0);
        if (locate->LocateCar(copy))
            locate->EditCar(copy);
    }
}

void TfrmChildCarData::donationCancelExecute()
{
    TdmMain *dm = Dm();
    const QVariant key = CurrentKey();
    if (!dm || key.isNull() || !PromptLine)
        return;
    const std::optional<QString> reason = PromptLine(QStringLiteral("Cancel Donation"), QStringLiteral("Please Enter Cancel Reason"), QString());
    if (!reason)
        return;
    // A balance that cannot be read is not a balance of 0: the donation is not cancelled then.
    std::optional<Money> balance;
    QString failure;
    try {
        TAstaClientDataSet state(nullptr, adsMaster->Connection());
        state.SetSQL(QStringLiteral("select pl_get_fin_result_current(id) as fin_result from pl_inventory where id=:id and pool_id=:pool_id"));
        state.ParamByName(QStringLiteral("id"))->SetValue(key);
        state.ParamByName(QStringLiteral("pool_id"))->SetValue(PoolId());
        state.Open();
        if (!state.IsEmpty()) {
            const QVariant value = state.FieldByName(QStringLiteral("fin_result"))->Value();
            balance = isBlankValue(value) ? std::optional<Money>(Money()) : Money::fromVariant(value);
        }
        if (!balance)
            failure = QStringLiteral("The balance of the vehicle could not be read.");
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!failure.isEmpty()) {
        QMessageBox::critical(this, QStringLiteral("Cancel Donation"), QStringLiteral("The donation was not cancelled.\n") + failure);
        return;
    }
    const bool unbalanced = !balance->isZero();
    const QString stock = CurrentStockNumber();
    if (unbalanced
        && QMessageBox::warning(this, QApplication::applicationName(),
                                QStringLiteral("The Vehicle (Stock # %1) Is UnBalanced!\r\nDo You Want To Cancel This Donation Anyway?").arg(stock),
                                QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes)
        return;
    if (updateWithComment(QStringLiteral("update pl_inventory set   never_pickedup = 1,   action_pending = 0,   closed_date    = "
                                         "nvl(closed_date,sysdate()) where id=:id and pickup_date is null"),
                          key.toLongLong(), QStringLiteral("CANCEL REASON: ") + *reason, 0, false))
        RefreshEditedRecord();
}

void TfrmChildCarData::donationReactivateExecute()
{
    const QVariant key = CurrentKey();
    if (key.isNull() || !PromptLine)
        return;
    const std::optional<QString> reason =
        PromptLine(QStringLiteral("Reactivate Donation"), QStringLiteral("Please Enter Reactivate Reason"), QString());
    if (!reason)
        return;
    if (updateWithComment(QStringLiteral("update pl_inventory set   never_pickedup = null,   action_pending = 1,   closed_date    = null "
                                         "where id=:id and nvl(never_pickedup,0)<>0"),
                          key.toLongLong(), QStringLiteral("REACTIVATE REASON: ") + *reason, 0, false))
        RefreshEditedRecord();
}

// ---- The detail pages -----------------------------------------------------------------------

namespace {

struct TDetailValue
{
    const char *Caption;
    const char *Field;
};

// One group of captioned values, in columns of at most `rows` entries.
QGroupBox *detailValueGroup(QWidget *page, const QString &title, std::initializer_list<TDetailValue> entries, int rows = 8)
{
    auto *group = new QGroupBox(title, page);
    auto *grid = new QGridLayout(group);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setVerticalSpacing(1);
    int index = 0;
    for (const TDetailValue &entry : entries) {
        auto *value = new QLabel(group);
        value->setObjectName(QStringLiteral("lbl") + QLatin1String(entry.Field));
        value->setProperty("field", QLatin1String(entry.Field));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto *caption = new QLabel(QLatin1String(entry.Caption), group);
        caption->setObjectName(QStringLiteral("cap") + QLatin1String(entry.Field));
        const int column = (index / rows) * 2;
        grid->addWidget(caption, index % rows, column);
        grid->addWidget(value, index % rows, column + 1);
        ++index;
    }
    return group;
}

} // namespace

void TfrmChildCarData::buildDetailPages()
{
    auto *details = new QHBoxLayout(tshDetail);
    details->setContentsMargins(2, 2, 2, 2);
    details->addWidget(detailValueGroup(tshDetail, QStringLiteral("Key Dates"),
                                   {{"Loss Date:", "LOSS_DATE"}, {"Call In Date:", "CALL_DATE"}, {"Release Date:", "RELEASE_DATE"},
                                    {"Pickup Date:", "PICKUP_DATE"}, {"Sale Date:", "SALE_DATE"}, {"Buyer Paid:", "PAID_DATE"},
                                    {"Vendor Billed:", "VENDOR_BILLED_DATE"}, {"Vendor Paid:", "VENDOR_PAID_DATE"}}));
    details->addWidget(detailValueGroup(tshDetail, QStringLiteral("Car Info"),
                                   {{"Year:", "YEAR"}, {"Make:", "MAKE"}, {"Model:", "MODEL"}, {"Engine:", "ENGINE"},
                                    {"Trim:", "TRIM_LEVEL"}, {"VIN:", "VIN"}, {"Color:", "COLOR"}, {"Mileage:", "MILEAGE_CURRENT"},
                                    {"Yard:", "POOL_LOCATION"}, {"Row:", "LOT_ROW"}, {"Slot:", "LOT_SLOT"},
                                    {"License:", "LICENSE_PLATE_NUM"}, {"Lic.State:", "LICENSE_PLATE_STATE"},
                                    {"Claim #:", "CLAIM_NUM"}, {"Claimant:", "CLAIMANT"}, {"Insured:", "INSURED"},
                                    {"Damage:", "PRIMARY_DAMAGE"}, {"ACV:", "ACV"}, {"Min Bid:", "MINIMUM_BID"},
                                    {"Sale Amt:", "BID_PAID"}},
                                   7),
                       1);
    auto *status = new QVBoxLayout;
    lblClosed = new QLabel(tshDetail);
    lblClosed->setObjectName(QStringLiteral("lblClosed"));
    lblNeedsAttention = new QLabel(QStringLiteral("Needs Attention"), tshDetail);
    lblNeedsAttention->setObjectName(QStringLiteral("lblNeedsAttention"));
    lblNeedsAttention->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    lblNeedsAttention->hide();
    auto *internalStatus = new QLabel(tshDetail);
    internalStatus->setObjectName(QStringLiteral("lblINTERNAL_STATUS"));
    internalStatus->setProperty("field", QStringLiteral("INTERNAL_STATUS"));
    lblAuctionDate = new QLabel(tshDetail);
    lblAuctionDate->setObjectName(QStringLiteral("lblAuctionDate"));
    for (QWidget *w : {static_cast<QWidget *>(lblClosed), static_cast<QWidget *>(lblNeedsAttention),
                       static_cast<QWidget *>(internalStatus), static_cast<QWidget *>(lblAuctionDate)})
        status->addWidget(w);
    pnlNetwork = detailValueGroup(tshDetail, QStringLiteral("Network"),
                             {{"Total Charges:", "NETWORK_TOTAL_CHARGES"}, {"- Auct.Charges:", "NETWORK_POOL_CHARGES"},
                              {"- Adv.Charges:", "NETWORK_ADV_CHARGES"}, {"Prepaids:", "NETWORK_ADV_CHARGES_PAID"},
                              {"Result:", "NETWORK_PROCEED_RESULT"}});
    pnlNetwork->setObjectName(QStringLiteral("pnlNetwork"));
    pnlNetwork->hide();
    status->addWidget(pnlNetwork);
    pnlDovrel = new QWidget(tshDetail);
    pnlDovrel->setObjectName(QStringLiteral("pnlDovrel"));
    auto *dovrel = new QFormLayout(pnlDovrel);
    dovrel->setContentsMargins(0, 0, 0, 0);
    txtDovrelTotalCharges = new QLabel(pnlDovrel);
    txtDovrelTotalCharges->setObjectName(QStringLiteral("txtDovrelTotalCharges"));
    txtDovrelProceed = new QLabel(pnlDovrel);
    txtDovrelProceed->setObjectName(QStringLiteral("txtDovrelProceed"));
    dovrel->addRow(QStringLiteral("Charges:"), txtDovrelTotalCharges);
    lblProceeds = new QLabel(QStringLiteral("Proceeds:"), pnlDovrel);
    dovrel->addRow(lblProceeds, txtDovrelProceed);
    pnlDovrel->hide();
    status->addWidget(pnlDovrel);
    status->addWidget(detailValueGroup(tshDetail, QStringLiteral("Proceeds"),
                                  {{"Original Title In:", "TITLE_VENDOR_RECEIVED_DATE"}, {"Original Title Out:", "TITLE_STATE_SENT_DATE"},
                                   {"Final Title In:", "TITLE_STATE_RECEIVED_DATE"}, {"Final Title Out:", "TITLE_BUYER_SENT_DATE"},
                                   {"Sale Amount:", "BID_PAID"}, {"Total Charges:", "TOTAL_CHARGES"},
                                   {"- Auct.Charges:", "POOL_CHARGES"}, {"- Adv.Charges:", "ADV_CHARGES"},
                                   {"Prepaids:", "ADV_CHARGES_PAID"}, {"Result:", "PROCEED_RESULT"}},
                                  10));
    status->addStretch();
    details->addLayout(status);

    tshContact = new QWidget(PageControl1);
    tshContact->setObjectName(QStringLiteral("tshContact"));
    PageControl1->addTab(tshContact, QStringLiteral("Contact Info"));
    auto *contact = new QHBoxLayout(tshContact);
    contact->setContentsMargins(2, 2, 2, 2);
    contact->addWidget(detailValueGroup(tshContact, QStringLiteral("Vendor Info"),
                                   {{"Vendor:", "VENDOR_NAME"}, {"Office:", "FILING_ENTITY_NAME"}, {"Rep.:", "ADJUSTER_NAME"},
                                    {"E-Mail:", "ADJUSTER_EMAIL"}, {"Phone:", "ADJUSTER_PHONE"}, {"Fax:", "ADJUSTER_FAX"},
                                    {"Cell:", "ADJUSTER_CELLPHONE"}}));
    QGroupBox *pickup = detailValueGroup(tshContact, QStringLiteral("Pickup Info"),
                                    {{"Residential:", "LOCATION_PHONE"}, {"Name:", "LOCATION_NAME"}, {"Address:", "LOCATION_ADDRESS"},
                                     {"City, St, Zip:", "LOCATION_CITY_STATE_ZIP"}, {"County:", "LOCATION_COUNTY"},
                                     {"Contact:", "LOCATION_CONTACT"}, {"Zone:", "ZONE_NAME"}, {"Route:", "ROUTE_NAME"}});
    if (auto *grid = qobject_cast<QGridLayout *>(pickup->layout()))
        grid->itemAtPosition(0, 0)->widget()->setObjectName(QStringLiteral("lblBUSINESS_OR_RESIDENTIAL"));
    contact->addWidget(pickup);
    contact->addWidget(detailValueGroup(tshContact, QStringLiteral("Buyer Info"),
                                   {{"Code:", "BUYER_CODE"}, {"Company:", "COMPANY_NAME"}, {"Bidder:", "BUYER_NAME"},
                                    {"Phone:", "BUYER_PHONE"}, {"Cell:", "BUYER_CELLPHONE"}, {"Fax:", "BUYER_FAX"},
                                    {"E-Mail:", "BUYER_EMAIL"}}));

    tshDates = new QWidget(PageControl1);
    tshDates->setObjectName(QStringLiteral("tshDates"));
    PageControl1->addTab(tshDates, QStringLiteral("Key Dates"));
    auto *dates = new QHBoxLayout(tshDates);
    dates->setContentsMargins(2, 2, 2, 2);
    dates->addWidget(detailValueGroup(tshDates, QStringLiteral("Assignment Dates"),
                                 {{"Loss:", "LOSS_DATE"}, {"Recovery:", "RECOVERY_DATE"}, {"Entered:", "CREATED_DATE"},
                                  {"Call In:", "CALL_DATE"}, {"Accepted:", "ACCEPTED_DATE"}, {"Release:", "RELEASE_DATE"},
                                  {"Dispatch:", "DISPATCH_DATE"}, {"Pickup:", "PICKUP_DATE"},
                                  {"Return Requested:", "RETURN_REQUEST_DATE"}, {"Abandonment:", "ABAND_VENDOR_DATE"},
                                  {"Aband.Application:", "ABAND_APPLICATION_DATE"}, {"Move To Lot:", "MOVED_TO_LOT_DATE"}}));
    dates->addWidget(detailValueGroup(tshDates, QStringLiteral("Payment Dates"),
                                 {{"Buyer Paid:", "PAID_DATE"}, {"Delivery:", "DELIVERY_DATE"}, {"Off Lot:", "OFFLOT_DATE"},
                                  {"Vendor Billed:", "VENDOR_BILLED_DATE"}, {"Vendor Paid:", "VENDOR_PAID_DATE"},
                                  {"Closed Date:", "CLOSED_DATE"}}));
    dates->addWidget(detailValueGroup(tshDates, QStringLiteral("Title Dates"),
                                 {{"Non Exec.Title In:", "NON_EXEC_TITLE_IN_DATE"}, {"Original Title In:", "TITLE_VENDOR_RECEIVED_DATE"},
                                  {"Original Title Out:", "TITLE_STATE_SENT_DATE"}, {"Final Title Appr.Req.:", "FINAL_TITLE_APPROVAL_REQ_DATE"},
                                  {"Final Title Approved:", "FINAL_TITLE_APPROVED_DATE"}, {"Final Title In:", "TITLE_STATE_RECEIVED_DATE"},
                                  {"Final Title Out:", "TITLE_BUYER_SENT_DATE"}}));
    dates->addWidget(detailValueGroup(tshDates, QStringLiteral("Sale Dates"),
                                 {{"Ready For Sale:", "DATE_MARKED_READYFORSALE"}, {"Auction Date:", "LAST_AUCTION_DATE"},
                                  {"Auction Code:", "AUCTION_CODE"}, {"Sale Line:", "SALE_LINE_NAME"}, {"Run #:", "RUN_NUMBER"},
                                  {"Sale Date:", "SALE_DATE"}}));
    buildDetailLinks();
}

namespace {

// A detail caption that runs its action with a single click while the action is enabled.
class TDetailCaptionClick : public QObject
{
public:
    TDetailCaptionClick(QLabel *caption, QAction *action) : QObject(caption), m_caption(caption), m_action(action)
    {
        caption->installEventFilter(this);
        connect(action, &QAction::changed, this, &TDetailCaptionClick::follow);
        follow();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_caption && event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && m_action->isEnabled()) {
            m_action->trigger();
            return true;
        }
        return false;
    }

private:
    // The caption looks like a link only while it leads somewhere.
    void follow()
    {
        const bool enabled = m_action->isEnabled();
        m_caption->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
        m_caption->setToolTip(enabled ? m_action->text() : QString());
        QFont font = m_caption->font();
        font.setUnderline(enabled);
        m_caption->setFont(font);
    }

    QLabel *m_caption;
    QAction *m_action;
};

} // namespace

TfrmChildCarData::TDetailEditors TfrmChildCarData::DetailEditors;

void TfrmChildCarData::buildDetailLinks()
{
    const auto link = [this](const char *name, const QString &caption, const std::function<bool()> &edit,
                             const QStringList &labels) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        action->setEnabled(false);
        connect(action, &QAction::triggered, this, [this, edit] {
            if (edit())
                RefreshEditedRecord();
        });
        for (const QString &label : labels)
            if (auto *captionLabel = findChild<QLabel *>(label))
                new TDetailCaptionClick(captionLabel, action);
        return action;
    };
    actEditYard = link("actEditYard", QStringLiteral("Edit Pool Yard..."),
                       [this] { return DetailEditors.Yard && DetailEditors.Yard(*this, detailNumber("location_id")); },
                       {QStringLiteral("capPOOL_LOCATION")});
    actEditVendor = link("actEditVendor", QStringLiteral("Edit Vendor Company..."),
                         [this] { return DetailEditors.Vendor && DetailEditors.Vendor(*this, detailNumber("vendor_id")); },
                         {QStringLiteral("capVENDOR_NAME")});
    actEditOffice = link("actEditOffice", QStringLiteral("Edit Vendor Office..."),
                         [this] {
                             // It reads the row again after an OK itself.
                             editVendorOrgbox("filing_id");
                             return false;
                         }, {QStringLiteral("capFILING_ENTITY_NAME")});
    actEditAdjuster = link("actEditAdjuster", QStringLiteral("Edit Vendor Adjuster..."),
                           [this] {
                               editVendorOrgbox("adjuster_id");
                               return false;
                           }, {QStringLiteral("capADJUSTER_NAME")});
    actEditAddress = link("actEditAddress", QStringLiteral("Edit Vehicle Location..."), [this] {
        const bool business = detailNumber("business_location") == 1;
        const QString phone = detailText(business ? "phone_business" : "phone_home").trimmed();
        return !phone.isEmpty() && DetailEditors.Address && DetailEditors.Address(*this, phone, business);
    }, {QStringLiteral("lblBUSINESS_OR_RESIDENTIAL")});
    actEditBuyer = link("actEditBuyer", QStringLiteral("Edit Buyer Company..."), [this] {
        return DetailEditors.Buyer && DetailEditors.Buyer(*this, detailNumber("buyer_company_id"), detailNumber("buyer_id"));
    }, {QStringLiteral("capCOMPANY_NAME")});
    actEditBidder = link("actEditBidder", QStringLiteral("Edit Buyer Bidder..."), [this] {
        return DetailEditors.Bidder && DetailEditors.Bidder(*this, detailNumber("buyer_company_id"), detailNumber("buyer_id"));
    }, {QStringLiteral("capBUYER_NAME")});
}

qint64 TfrmChildCarData::detailNumber(const char *column) const
{
    return detailText(column).toLongLong();
}

QString TfrmChildCarData::detailText(const char *column) const
{
    const TField *field = adsDetail->Active() && !adsDetail->IsEmpty() ? adsDetail->FindField(QLatin1String(column)) : nullptr;
    return field ? field->AsString() : QString();
}

void TfrmChildCarData::editVendorOrgbox(const char *column)
{
    const qint64 id = detailNumber(column);
    auto *dm = dynamic_cast<TdmMain *>(DataModule());
    if (id <= 0 || !dm || !DetailEditors.VendorOrgbox)
        return;
    const int type = dm->GetSQLValue(QStringLiteral("select O.type as orgbox_type from pl_orgbox O where O.id=%1").arg(id)).toInt();
    if (DetailEditors.VendorOrgbox(*this, id, type, detailNumber("vendor_id")))
        RefreshEditedRecord();
}

void TfrmChildCarData::updateDetailLinks()
{
    const bool row = adsDetail->Active() && !adsDetail->IsEmpty();
    actEditYard->setEnabled(bool(DetailEditors.Yard) && detailNumber("location_id") > 0);
    actEditVendor->setEnabled(bool(DetailEditors.Vendor) && detailNumber("vendor_id") > 0);
    actEditOffice->setEnabled(bool(DetailEditors.VendorOrgbox) && row);
    actEditAdjuster->setEnabled(bool(DetailEditors.VendorOrgbox) && row);
    actEditAddress->setEnabled(bool(DetailEditors.Address) && row);
    actEditBuyer->setEnabled(bool(DetailEditors.Buyer) && detailNumber("buyer_company_id") > 0);
    actEditBidder->setEnabled(bool(DetailEditors.Bidder) && detailNumber("buyer_id") > 0);
}
