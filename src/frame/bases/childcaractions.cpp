// The everyday vehicle actions every vehicle list carries, with the toolbar and the "Do..." menu
// they sit in: closing, reopening, off lot, the title dates and one column for many vehicles.
#include "frame/bases/childcardata.h"
#include "frame/bases/childcarvalues.h"
#include "contracts/intake.h"
#include "contracts/printing.h"
#include "contracts/inventory.h"

#include "common/decimal.h"
#include "common/money.h"
#include "common/paramlist.h"
#include "common/zexception.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/slidepanel.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/tabs/seam.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QToolButton>

namespace {

using ChildCarValues::isBlankValue;

} // namespace


// ---- Rules ----------------------------------------------------------------------------------

bool TfrmChildCarData::DetailHasRow() const
{
    return adsDetail->Active() && !adsDetail->IsEmpty();
}

// True only when exactly one row is selected and the detail dataset holds a record; a current row
// with no selection, or two selected rows, is not enough. Several status actions that act on one
// vehicle build their enabled state on this.
bool TfrmChildCarData::OneRowWithDetail() const
{
    return adsMaster->Active() && !adsMaster->IsEmpty() && gridMain->SelectedRows().size() == 1 && DetailHasRow();
}

QString TfrmChildCarData::CurrentStockNumber() const
{
    // A list without a ctrl_num column, or one that is empty or closed, falls back to the text of
    // the row key, which messages then show in place of the stock number.
    const TField *stock = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QStringLiteral("ctrl_num")) : nullptr;
    return stock ? stock->AsString() : CurrentKey().toString();
}

// Gives an invalid QVariant both when the detail holds no row and when the column is absent.
// toInt() turns that into 0, so a test for a flag of 0 has to ask isValid() as well if a missing
// column must not pass as a cleared flag.
QVariant TfrmChildCarData::DetailValue(const char *column) const
{
    TField *field = DetailHasRow() ? adsDetail->FindField(QLatin1String(column)) : nullptr;
    return field ? field->Value() : QVariant();
}

// ---- Building -------------------------------------------------------------------------------

void TfrmChildCarData::buildVehicleActions()
{
    // These builders run first because the menus put together further down use actions that are
    // not made in this method. Some are looked up by name and passed to repeat(), which reads the
    // action at once, so they must exist by then.
    buildSaleActions();
    buildDPVActions();
    buildDocumentActions();
    buildMailMenu();
    using R = TActionRule;
    const auto detail = [this](const char *column) { return DetailValue(column); };
    // A row a find hid is no row of the list: the user sees none.
    const auto listed = [this] { return HasShownCurrentRow(); };
    // Two strengths of row test: currentRow wants a shown current row with its detail and ignores
    // how many rows are selected, while oneRow below wants exactly one selected row.
    const auto currentRow = [this, listed] { return listed() && DetailHasRow(); };
    const auto oneRow = [this] { return OneRowWithDetail(); };
    // Reads the list's own row, not the detail. A column the list does not carry gives an invalid
    // value, so the donation tests below first check that the pickup_date column exists.
    const auto rowValue = [this](const char *column) -> QVariant {
        TField *field = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QLatin1String(column)) : nullptr;
        return field ? field->Value() : QVariant();
    };
    const QString statusActions = QStringLiteral("the vehicle status actions");

    // The first argument of each entry is the name that the find() lookups below ask for, so the
    // two have to stay the same. An entry with the Custom rule gets its enabled state from its
    // Test; the others get it from the rule alone.
    const QList<QAction *> made = AddListActions({
        TListAction("actChangeStatus", QStringLiteral("Change Status"), R::Custom, [this] { actChangeStatusExecute(); })
            .Test([oneRow, detail] { return oneRow() && detail("action_pending").toInt() != 1; })
            .Button("btnChangeStatus")
            .NotInMenu(),
        TListAction("actMarkComplete", QStringLiteral("Mark Completed"), R::AtLeastOne, [this] { actMarkCompleteExecute(); })
            .Hint(QStringLiteral("Mark this car as complete"))
            .Button("btnMarkComplete")
            .NotInMenu(),
        TListAction("actRefreshDetail", QStringLiteral("Refresh Detail DataSet"), R::Always, [this] {
            // Qt keeps override cursors on a stack, so each set needs one restore: the catch block
            // does it when a reopen fails and then passes the exception on, and the last line does
            // it after success.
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
            const auto place = Place();
            if (place && !CurrentKey().isNull())
                TSeam<TPrintingContract>::Get().CarLabel(*place, CurrentKey().toLongLong());
        }).Test([this] { return RuleHolds(TActionRule::OnlyOne); }),
        TListAction("actClearNewNotes", QStringLiteral("Clear New Notes"), R::Custom, [this] {
            if (!Interaction().AskYesNo(this, QStringLiteral("New Notes Notification"), QStringLiteral("Clear New Notes Notification?")))
                return;
            // execForRow reports its own failure, so the row is read again only after the flag was
            // really cleared.
            if (execForRow(QStringLiteral("update pl_inventory set new_notes=0 where id=:id"), CurrentKey().toLongLong()))
                RefreshEditedRecord();
        }).Test([oneRow, detail] { return oneRow() && detail("new_notes").toInt() == 1; }),
        TListAction("actInventoryEvents", QStringLiteral("Events..."), R::Custom, [this] {
            if (const auto place = Place(); place && !CurrentKey().isNull())
                TSeam<TInventoryContract>::Get().Events(*place, CurrentKey().toLongLong());
        }).Test([this] { return RuleHolds(TActionRule::OnlyOne); })
            .Repeat(10)
            .NotInMenu(),
        TListAction("actSettlementCalculator", QStringLiteral("Settlement Calculator..."), R::Custom, [this] {
            // The calculator may store the transfer fee on the vehicle.
            const auto place = Place();
            // The call's result decides: the row is read again only when the calculator answers
            // true. Without a place or a key it is not opened at all.
            if (place && !CurrentKey().isNull() && TSeam<TInventoryContract>::Get().SettlementCalculator(*place, CurrentKey().toLongLong()))
                RefreshEditedRecord();
        }).Test([this] { return !CurrentKey().isNull(); })
            .NotInMenu(),
        TListAction("actSchedPickup", QStringLiteral("Pickup Schedule..."), R::Always,
                    [this] {
                        if (const auto place = Place())
                            TSeam<TIntakeContract>::Get().PickupSchedule(*place);
                    })
            .NotInMenu(),
        TListAction("actSchedPickupConfig", QStringLiteral("Pickup Schedule Settings..."), R::Always,
                    [this] {
                        if (const auto place = Place())
                            TSeam<TIntakeContract>::Get().PickupScheduleSettings(*place);
                    })
            .NotInMenu(),
        TListAction("actSetFieldValue", QStringLiteral("Set Vehicle Field Value..."), R::AtLeastOne,
                    [this] { actSetFieldValueExecute(); }),
        TListAction("actDuplicateInventory", QStringLiteral("Duplicate Vehicle..."), R::OnlyOne, [this] { DuplicateVehicle(); })
            .NotInMenu(),
        TListAction("actCopyVIN", QStringLiteral("Copy VIN"), R::OnlyOne, [this] {
            const TField *vin = adsMaster->FindField(QStringLiteral("vin"));
            // A list without a vin column can only beep; the clipboard then keeps what it held.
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
            // The key is checked before anything else, so with no vehicle neither the window nor
            // the detail refresh runs. Past this point the detail is refreshed even when Place()
            // gave nothing.
            if (CurrentKey().isNull())
                return;
            if (const auto place = Place())
                TSeam<TAccountingContract>::Get().Payments(*place, CurrentKey().toLongLong());
            // The detail's charges, prepaids and result change with the vehicle's payments.
            actRefreshDetail->trigger();
        }).Test([this] { return RuleHolds(TActionRule::OnlyOne); })
            .NotInMenu(),
        TListAction("actCharges", QStringLiteral("Charges"), R::Custom, [this] {
            if (CurrentKey().isNull())
                return;
            if (const auto place = Place())
                TSeam<TAccountingContract>::Get().Charges(*place, CurrentKey().toLongLong());
            actRefreshDetail->trigger();
        }).Test([this] { return RuleHolds(TActionRule::OnlyOne); })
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
            // The ids cover the whole selection, but the location and pool come from the one
            // vehicle in the detail; with no detail row they are passed as 0 and an empty text.
            if (const auto place = Place())
                TSeam<TInventoryContract>::Get().CarsLayout(*place, GetSelectedValues(QStringLiteral("id"), QStringLiteral(",")),
                                                            detail("location_id").toLongLong(), detail("pool_location").toString());
        }).Test([this] { return RuleHolds(TActionRule::AtLeastOne); })
            .Button("btnShowCarLayout").NotInMenu(),
        TListAction("itmAllVehiclesComments", QStringLiteral("All"), R::Always, [this] { commentsReport(true); })
            .Menu(QStringLiteral("Reports|Vehicle Comments")),
        TListAction("itmSelectedVehiclesComments", QStringLiteral("Selected"), R::Always, [this] { commentsReport(false); })
            .Menu(QStringLiteral("Reports|Vehicle Comments")),

        // ---- Status actions ----
        TListAction("actSetLegalHold", QStringLiteral("Set Legal Hold..."), R::Custom, [this] { actSetLegalHoldExecute(); })
            .Test([oneRow, detail] {
                // The two isValid() tests back up the comparisons with 0: if the detail lacks
                // legal_hold or auction_id, toInt() still gives 0 and the vehicle would look free
                // of both a hold and an auction. Only a present 0 in each, with no sale date,
                // enables the action.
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
            // The column is looked up first, since an absent return_request_date could not be told
            // from a blank one by its value alone. The vehicle must also be unsold, outside an
            // auction and without an earlier request.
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
            // Clearing the mark writes null, so the column can be null as well as 0 for an
            // unmarked vehicle; the test is therefore for anything but 1. A vehicle with a pickup
            // date cannot be marked.
            return currentRow() && isBlankValue(detail("pickup_date")) && detail("never_pickedup").toInt() != 1;
        }).NotInMenu(),
        TListAction("actUndoNeverPickedUp", QStringLiteral("Clear Never Picked Up Vehicle..."), R::Custom, [this] {
            clearAction(QStringLiteral("Clear NEVER PICKED UP Vehicle Flag?"), QStringLiteral("Clear Never Picked Up..."),
                        QStringLiteral("update pl_inventory set never_pickedup=null where id=:id"));
        }).Test([currentRow, detail] { return currentRow() && detail("never_pickedup").toInt() == 1; }).NotInMenu(),
        TListAction("actSetAbandVendor", QStringLiteral("Set Abandonment Date..."), R::Custom, [this] {
            dateAction(QStringLiteral("Select Abandonment Date ..."), QStringLiteral("aband_vendor_date"));
        }).Test([currentRow, detail] {
            // The two abandonment dates are set in one order and cleared in reverse. With neither
            // date only this one of the four actions is enabled; with the vendor date alone,
            // setting the application date or clearing the vendor date; with both, only clearing
            // the application date. So these actions do not leave an application date behind
            // without its vendor date.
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
            const std::optional<QDate> date = Interaction().PromptDate(this, QStringLiteral("Select Vendor Billed Date ..."));
            // An empty result means that no date was chosen, and the run then does not start. The
            // one date picked here goes to each selected vehicle.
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
            // The detail shows a single vehicle, so its billed date is tested only when one row is
            // selected. With several rows the action stays enabled, and the statement itself
            // passes over those that already have a date.
            const int selected = int(gridMain->SelectedRows().size());
            return listed() && (selected > 1 || (selected == 1 && DetailHasRow() && isBlankValue(detail("vendor_billed_date"))));
        }).NotInMenu(),
        TListAction("actClearVendorBilledDate", QStringLiteral("Clear Vendor Billed Date..."), R::Custom, [this] {
            clearAction(QStringLiteral("Are you sure you want to CLEAR Vendor Billed Date?"), QStringLiteral("Clear Vendor Billed Date..."),
                        QStringLiteral("update pl_inventory set vendor_billed_date=null where id=:id"));
        }).Test([this, oneRow, detail] {
            // Both columns must exist in the detail: without vendor_paid_date a paid vehicle could
            // not be told from an unpaid one. A billed date can be cleared here only while there
            // is no paid date.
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
                // A donation can be cancelled only before pickup. The date is taken from the
                // list's row, and a list without that column leaves the action disabled.
                return listed() && adsMaster->FindField(QStringLiteral("pickup_date")) && isBlankValue(rowValue("pickup_date"));
            }).NotInMenu(),
        TListAction("actDonationReactivate", QStringLiteral("Reactivate Donation..."), R::Custom, [this] { donationReactivateExecute(); })
            .Test([this, listed, rowValue] {
                // Beyond the rule for cancelling, never_pickedup must be something other than 0 on
                // the list's row; a null counts as 0 here.
                return listed() && adsMaster->FindField(QStringLiteral("pickup_date")) && isBlankValue(rowValue("pickup_date"))
                    && rowValue("never_pickedup").toInt() != 0;
            }).NotInMenu(),
    });
    // The vehicle's accounting journal, from the accounting subsystem.
    AddListActions({
        TListAction("actAccountingData", QStringLiteral("Accounting Data..."), R::Custom,
                    [this] {
                        const auto place = Place();
                        if (place && !CurrentKey().isNull())
                            TSeam<TAccountingContract>::Get().AccountingData(*place, CurrentKey().toLongLong());
                    })
            .Test([this, listed] { return listed() && !CurrentKey().isNull(); })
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
    // The members are filled by name after the actions were added, so this has to stay below the
    // AddListActions calls. A name that matches no child gives null, and several of these pointers
    // are used right away below.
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
    // Starts hidden and disabled; this method does not turn it on, so a window that wants the
    // title menu has to do both.
    btnTitle->hide();
    btnTitle->setEnabled(false);
    pnlTopInside->layout()->addWidget(btnTitle);

    // ---- The "Do..." quick menu ----
    popDo = new QMenu(this);
    popDo->setObjectName(QStringLiteral("popDo"));
    // The quick menu's own actions that the repeat buttons may run again are the window's too,
    // with a tag, so that running one records it.
    const auto repeatable = [this](QAction *action) {
        action->setProperty("Tag", 1);
        addAction(action);
    };
    QAction *accept = popDo->addAction(QStringLiteral("Accept Assignment..."));
    accept->setObjectName(QStringLiteral("actAcceptVehicle"));
    repeatable(accept);
    connect(accept, &QAction::triggered, this, &TfrmChildCarData::AcceptAssignment);
    // This item is not one of the rule-driven list actions, so its state is worked out each time
    // the menu opens. Passing the action as context ends the connection when the action goes.
    connect(popDo, &QMenu::aboutToShow, accept, [this, accept] {
        accept->setEnabled(RuleHolds(TActionRule::AtLeastOne));
    });
    QAction *internalCharges = popDo->addAction(QStringLiteral("Internal Charges..."));
    internalCharges->setObjectName(QStringLiteral("actInternalCharges"));
    connect(internalCharges, &QAction::triggered, this, [this] {
        const auto place = Place();
        if (place && CurrentId())
            TSeam<TAccountingContract>::Get().InternalCharges(*place, *CurrentId(), 0, TInternalChargeScan::None);
    });
    connect(popDo, &QMenu::aboutToShow, internalCharges, [this, internalCharges] {
        internalCharges->setEnabled(RuleHolds(TActionRule::OnlyOne));
    });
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
    // Brings the states of the list actions up to date before the menu appears, since their tests
    // depend on the current row, the selection and the detail.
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
    QAction *wizard = popDo->addAction(QStringLiteral("New Assignment Wizard..."));
    wizard->setObjectName(QStringLiteral("actAddNewCarWizard"));
    repeatable(wizard);
    connect(wizard, &QAction::triggered, this, &TfrmChildCarData::NewCarWizard);
    // The Assignments tab puts it in its own menu; the quick menu does not offer it.
    auto *empty = new QAction(QStringLiteral("Create Empty Assignments..."), this);
    empty->setObjectName(QStringLiteral("actCreateEmptyAssignments"));
    connect(empty, &QAction::triggered, this, &TfrmChildCarData::CreateEmptyAssignments);
    QMenu *checkIn = popDo->addMenu(QStringLiteral("Check In"));
    checkIn->addAction(actReadCheckInVINBarcode);
    checkIn->addSeparator();
    checkIn->addAction(actReadCheckInTitleBarcode);
    // The quick menu repeats document actions under its own captions; each item follows its
    // action's state.
    const auto repeat = [](QMenu *menu, const QString &caption, QAction *action) {
        QAction *item = menu->addAction(caption);
        // The item gets its own name with _Do added; under the same name findChild() could return
        // this copy instead of the real action.
        item->setObjectName(action->objectName() + QStringLiteral("_Do"));
        const auto follow = [item, action] {
            item->setEnabled(action->isEnabled());
            item->setToolTip(action->toolTip());
        };
        // The changed signal comes only with a later change, so the first state has to be copied
        // here. Clicking the item triggers the action itself, which keeps one handler for both;
        // visibility is not followed.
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

// Adds actions to the main menu itself when the title is empty, otherwise to the submenu with that
// title, which is made if there is none. A null entry in the list stands for a separator.
void TfrmChildCarData::AddToActionMenu(const QString &title, const QList<QAction *> &actions)
{
    QMenu *menu = MainMenu1;
    if (!title.isEmpty()) {
        menu = nullptr;
        // A copy of the item list, so that a submenu can be taken out and put back during the loop
        // without disturbing it.
        const QList<QAction *> items = MainMenu1->actions();
        for (QAction *item : items) {
            if (item->menu() && item->text() == title) {
                menu = item->menu();
                // A title with no actions is a request to move the existing submenu to the end of
                // the main menu: taking it out and adding it again does that and keeps its
                // contents.
                if (actions.isEmpty()) {
                    MainMenu1->removeAction(item);
                    MainMenu1->addAction(item);
                }
            }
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
    // The statement's values are bound, with id always present. pool_id is added only when the
    // statement names it, so callers can limit a change to the current pool just by writing
    // :pool_id in the SQL.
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

// During a run over the selected rows the failure is thrown, which leaves the current row's work
// at once; otherwise it is shown in a message and the method returns. Callers have to be right for
// both, so no cleanup may depend on a line after the call.
void TfrmChildCarData::reportRowFailure(const QString &message)
{
    if (InSelectedRowRun())
        throw ZException(message);
    Interaction().Error(this, QApplication::applicationName(), message);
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
    // A blank comment counts as added, so the change alone can still succeed.
    const auto addComment = [&] { return comment.trimmed().isEmpty() || dm->AddInventoryComment(int(id), comment, privateFlag); };
    // The order is the caller's choice, and && stops at the first failure: if the first step
    // fails, the second is not tried.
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
    // The states are refreshed first, because a right is read from an action that does nothing
    // when run; only whether it is enabled counts. An unknown right name finds no action and
    // counts as not held.
    UpdateActions();
    const QAction *right = findChild<QAction *>(QLatin1String(rightName));
    return right && right->isEnabled();
}

// Runs a stored procedure that records an event for one vehicle. A null procedure gives false, and
// a procedure without an IID parameter is still run. Errors are left to the caller;
// changeWithTrail and AfterDeleteRecord catch and drop them, so that a lost record does not undo
// the change.
bool TfrmChildCarData::logVehicleEvent(TAstaClientDataSet *procedure, qint64 id)
{
    if (!procedure)
        return false;
    if (TParam *iid = procedure->FindParam(QStringLiteral("IID")))
        iid->SetValue(double(id));
    procedure->ExecProc();
    return true;
}

// Makes the change first and writes the event after it; true means that the change was made,
// whatever became of the event. Dm() is not checked here, so callers have to test it before, as
// closing, reopening and moving off lot do.
bool TfrmChildCarData::changeWithTrail(const QString &sql, const ParamList &params, TAstaClientDataSet *trail, qint64 id)
{
    TdmMain *dm = Dm();
    try {
        // A false result is turned into an exception so that it takes the same way as one thrown
        // by ExecSQL itself: one place reports the failure.
        if (!dm->ExecSQL(sql, params))
            throw EDatabaseError(dm->LastSQLError());
    } catch (const std::exception &e) {
        reportRowFailure(QString::fromUtf8(e.what()));
        return false;
    }
    // The trail follows a change that happened; one that cannot be written leaves the change
    // as it is.
    try {
        logVehicleEvent(trail, id);
    } catch (const std::exception &) {
    }
    return true;
}

void TfrmChildCarData::AfterDeleteRecord(const QString &key)
{
    // Written in the delete's own transaction: it lands with the delete or not at all, and a
    // trail that cannot be written (undone alone on the server) leaves the delete as it is.
    TdmMain *dm = Dm();
    try {
        if (dm)
            logVehicleEvent(dm->adsLogDeleteCar, key.toLongLong());
    } catch (const std::exception &) {
    }
}

// ---- Closing, reopening, off lot -----------------------------------------------------------

void TfrmChildCarData::dropListedRows(const QList<qint64> &ids)
{
    // The rows are found by key, since each delete moves the current row; an id no longer in the
    // list is passed over.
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
    // Opening sets action_pending to 1, the value for which the action itself is disabled; closing
    // writes 0. closed_date is not touched here, which matters when the vehicle is closed again.
    if (Interaction().AskYesNo(this, QApplication::applicationName(), QStringLiteral("MAKE this car show up in other tabs (Open car)?"))) {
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
        || !Interaction().AskYesNo(this, QApplication::applicationName(),
                                 QStringLiteral("PREVENT selected car(s) from showing up in other tabs (Close car(s))?")))
        return;
    // Asked once for the whole run, since the answer holds for the user and not for the vehicle.
    const bool privileged = dm->IsPrivilegedUser();
    QList<qint64> closed;
    ForEachSelectedRow(QStringLiteral("Closing Car %1 of %2..."), [&] {
        const qint64 id = CurrentKey().toLongLong();
        const QString stock = CurrentStockNumber();
        // Sale, payment and balance are read fresh from the database, so the decision does not
        // rest on what the list shows, which may be old or lack these columns.
        TAstaClientDataSet state(nullptr, adsMaster->Connection());
        state.SetSQL(QStringLiteral("select sale_date,paid_date,pl_get_fin_result_current(id) as fin_result from pl_inventory "
                                    "where id=:id and pool_id=:pool_id"));
        state.ParamByName(QStringLiteral("id"))->SetValue(id);
        state.ParamByName(QStringLiteral("pool_id"))->SetValue(PoolId());
        state.Open(); // a failed read ends the run, which names the vehicle
        // A vehicle that is gone or belongs to another pool is passed over without a message and
        // stays in the list.
        if (state.IsEmpty())
            return;
        // Compared as money: a balance of a cent must not read as settled through rounding.
        const bool unbalanced = !Money::fromVariant(state.FieldByName(QStringLiteral("fin_result"))->Value()).value_or(Money()).isZero();
        // A sold vehicle with no paid date needs a second yes. A No leaves only this vehicle out,
        // and the run goes on with the next.
        if (!isBlankValue(state.FieldByName(QStringLiteral("sale_date"))->Value()) && isBlankValue(state.FieldByName(QStringLiteral("paid_date"))->Value())
            && !Interaction().AskYesNo(this, QApplication::applicationName(),
                                     QStringLiteral("This Sold Vehicle (Stock # %1) is Unpaid by a Buyer!").arg(stock)
                                         + QStringLiteral("\n\rDo you wish to close it anyway?")))
            return;
        // A balance other than zero, above or below, stops the close for an ordinary user, even at
        // 0.01; a privileged user goes on without a question.
        if (unbalanced && !privileged) {
            Interaction().Error(this, QApplication::applicationName(),
                                  QStringLiteral("You CANNOT Close this UnBalanced Vehicle (Stock # %1)!").arg(stock));
            return;
        }
        // The database refuses an unbalanced close from a session that may not make it.
        ParamList params;
        params.add(QStringLiteral("id"), id);
        // nvl keeps a closing date that is already there: a vehicle closed on one day, reopened
        // and closed again keeps the first date. trunc drops the time of day. Only an id whose
        // change went through is collected for removal from the list.
        if (changeWithTrail(QStringLiteral("update pl_inventory set   action_pending=0,   closed_date=nvl(closed_date,trunc(sysdate())) "
                                           "where id=:id"),
                            params, dm->adsLogCloseCar, id))
            closed << id;
    });
    // The rows leave the list only after the run, so that the run walks a list that does not
    // shrink under it.
    dropListedRows(closed);
}

void TfrmChildCarData::actMarkOffLotExecute()
{
    TdmMain *dm = Dm();
    if (!dm || !adsMaster->Connection())
        return;
    // One date is asked for before the run and used for all selected vehicles; a cancelled or
    // invalid answer changes nothing.
    const std::optional<QDate> date = Interaction().PromptDate(this, QStringLiteral("Select Off Lot Date ..."));
    if (!date || !date->isValid())
        return;
    QList<qint64> moved;
    ForEachSelectedRow(QString(), [&] {
        const qint64 id = CurrentKey().toLongLong();
        ParamList params;
        params.add(QStringLiteral("d"), FilterDateText(*date));
        params.add(QStringLiteral("id"), id);
        // Vehicles whose change failed are not added to moved, so they stay listed. The date
        // travels as text and to_date reads it back with the matching format: 09-MAR-2026 fits
        // DD-MON-YYYY.
        if (changeWithTrail(QStringLiteral("update pl_inventory set offlot_date=to_date(:d,'DD-MON-YYYY') where id=:id"), params,
                            dm->adsLogMoveOffLot, id))
            moved << id;
    });
    dropListedRows(moved);
}

// The mode comes from the four title actions: 1 original title in, 2 original title out, 3 final
// title in, 4 final title out. The row is read again only when EditCar answers true.
void TfrmChildCarData::titleAction(int mode)
{
    const QVariant key = CurrentKey();
    if (!key.isNull() && EditCar(key.toLongLong(), mode))
        RefreshEditedRecord();
}

// For all vehicles the report uses the selection as its way in: each row is selected, the ids are
// gathered and the selection is cleared afterwards, so rows the user had selected before are not
// selected again. Otherwise only the selected rows count and the selection stays.
void TfrmChildCarData::commentsReport(bool all)
{
    if (all)
        gridMain->selectAll();
    const QString ids = GetSelectedValues(QStringLiteral("id"), QStringLiteral(","));
    try {
        // The report opens as a window of its own.
        if (TdmMain *dm = Dm())
            TSeam<TInventoryContract>::Get().CommentsReport({*dm}, ids);
    } catch (...) {
        // Clears the temporary selection on the failing path too, before the exception goes on.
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
    // Reads COLUMN=value, where the value is null, a TO_DATE call, a number or a quoted text,
    // according to the column's type. Refusals go through this helper, which fills error only if
    // the caller passed one. After a false, result may already hold the column and type and must
    // not be used.
    const auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const int eq = int(assignment.indexOf(QLatin1Char('=')));
    // Covers both a missing sign, where indexOf gives -1, and an empty column name, where it gives
    // 0. Only the first sign splits, so a text value may hold others.
    if (eq <= 0)
        return refuse(QStringLiteral("No column was chosen."));
    const QString column = assignment.left(eq).trimmed().toUpper();
    const QString text = assignment.mid(eq + 1).trimmed();
    // The column name later becomes part of the SQL text, where it cannot be bound, so it has to
    // be on the given list and a plain identifier. The keys of columnTypes must be upper case, as
    // the name was upper-cased above.
    if (!columnTypes.contains(column) || !TdmMain::IsPlainIdentifier(column))
        return refuse(QStringLiteral("\"%1\" is not a column of the vehicles' field list.").arg(column));
    const QString type = columnTypes.value(column).trimmed().toUpper();
    result = TFieldAssignment{column, type, QVariant()};
    // An unquoted null leaves the value empty, which clears the column whatever its type. Text
    // that reads null has to be quoted, as 'null'.
    if (text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return true;
    if (type.startsWith(QLatin1Char('D'))) {
        static const QRegularExpression dateValue(QStringLiteral("^TO_DATE\\('(\\d{2}-[A-Za-z]{3}-\\d{4})','DD-MON-YYYY'\\)$"),
                                                  QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = dateValue.match(text);
        // The pattern checks only the shape, so 99-MAR-2026 matches it; the second test asks
        // whether the text is a real date. From TO_DATE('09-mar-2026','DD-MON-YYYY') the stored
        // value is 09-MAR-2026.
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
    // Between the outer quotes a single quote has to be doubled, so the pattern refuses a lone
    // one. 'driver''s side' passes and is stored as driver's side.
    static const QRegularExpression quoted(QStringLiteral("^'((?:[^']|'')*)'$"));
    const QRegularExpressionMatch m = quoted.match(text);
    if (!m.hasMatch())
        return refuse(QStringLiteral("\"%1\" is not a text value.").arg(text));
    const QString value = m.captured(1).replace(QStringLiteral("''"), QStringLiteral("'"));
    // Digits after the first letter of the type give the longest text: a type whose rest is 30
    // allows 30 characters, and one without a number gives 0, meaning no limit. The length is
    // measured after doubled quotes were made single.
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
    // The allowed columns are read anew on each call, so a change to the field list takes effect
    // at once. Names are trimmed and upper-cased to match the parser's lookup.
    TAstaClientDataSet fields(nullptr, adsMaster->Connection());
    fields.SetSQL(QStringLiteral("select skey,svalue from qx_string where stringtype=27"));
    fields.Open();
    for (fields.First(); !fields.Eof(); fields.Next())
        columnTypes.insert(fields.FieldByName(QStringLiteral("skey"))->AsString().trimmed().toUpper(),
                           fields.FieldByName(QStringLiteral("svalue"))->AsString());
    TFieldAssignment parsed;
    QString error;
    if (!ParseFieldAssignment(assignment, columnTypes, parsed, &error)) {
        Interaction().Error(this, QApplication::applicationName(), error);
        return;
    }
    // Asked only after parsing, so the user confirms an assignment that was understood; nothing
    // has been changed before this.
    if (!Interaction().AskYesNo(this, QApplication::applicationName(), QStringLiteral("Are You Sure You Want To UPDATE %1").arg(assignment)))
        return;
    // Follows the same first letter of the type that the parser used: a date is bound as text and
    // converted by to_date, a number and a text are cast, so that a null, too, comes with a type.
    const QString value = parsed.Type.startsWith(QLatin1Char('D'))   ? QStringLiteral("to_date(:value,'DD-MON-YYYY')")
                          : parsed.Type.startsWith(QLatin1Char('N')) ? QStringLiteral("cast(:value as numeric)")
                                                                     : QStringLiteral("cast(:value as varchar)");
    // Only the checked column name and the list's key field are put into the SQL text; the value
    // and the id are bound. For a text column, COLOR='Red' gives set color=cast(:value as varchar)
    // with Red as the value.
    const QString sql = QStringLiteral("update pl_inventory set %1=%2 where %3=:id").arg(parsed.Column.toLower(), value, GetKeyFieldName());
    // Each row on its own: a row the database refuses is named and the next one follows; the
    // rows already changed stay changed.
    ForEachSelectedRow(QStringLiteral("Setting Field Value: %1 of %2..."), [&] {
        ParamList params;
        params.add(QStringLiteral("value"), parsed.Value);
        params.add(QStringLiteral("id"), CurrentKey());
        // Uses ExecSQL directly, not execForRow, because that would throw during the run; here the
        // message is shown and the run continues.
        if (!dm->ExecSQL(sql, params))
            Interaction().Error(this, QApplication::applicationName(),
                                  QStringLiteral("Error was encountered during updating Stock # %1: \r\n%2")
                                      .arg(RowValue("ctrl_num").toLongLong())
                                      .arg(dm->LastSQLError()));
    });
    RefreshList(false);
}
