// The entries that still wait for a window: after the program's own bindings, an action or
// button whose window is not built yet carries the "Not available yet" hint, and no other does.
// The tab windows and the editors that open windows of other subsystems are made as the program
// makes them; an entry that waits although its window exists, or an entry that lost its window,
// shows here.
#include "accounting/vehiclecharges.h"
#include "app/subsystems.h"
#include "auctions/buildsalelines.h"
#include "auctions/editcardestpool.h"
#include "auctions/salelinelayout.h"
#include "frame/services/scanning.h"
#include "frame/admin/users/appusers.h"
#include "frame/config/configmenus.h"
#include "frame/lookups/lookupmenus.h"
#include "frame/mainwindow/mainwindow.h"
#include "frame/monitors/monitormenus.h"
#include "frame/tabs/frameregistry.h"
#include "intake/editcarstored.h"
#include "intake/edittowcall.h"
#include "intake/emptyassignments.h"
#include "intake/towcalls.h"
#include "inventory/alliendocs.h"
#include "inventory/editcar.h"
#include "inventory/editcarqa.h"
#include "inventory/editcarcheckin.h"
#include "inventory/faxscannedfiles.h"
#include "inventory/readcheckinbarcode.h"
#include "parties/buyereditor.h"
#include "parties/buyerorgbox.h"
#include "parties/buyersignin.h"
#include "parties/vendoreditor.h"
#include "printing/dialogs/gridprint.h"
#include "modalwatcher.h"
#include "scriptedconnection.h"
#include "testdatamodules.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Builds the program's windows over a data module on a scripted connection, with no login, and
// reads from their actions and buttons which entries still carry the waiting hint below. The first
// test binds the main window's menus, gathers those entries window by window and compares the
// sorted list with a fixed one. The second calls the bound doors one by one, while a watcher notes
// the class of each dialog that shows and closes it so that the call can return. Both call
// RegisterSubsystems before they make a window or use a door.
const QString kWaiting = QStringLiteral("Not available yet");

// "window: entry" for each action or button of the window whose hint says it waits.
QStringList waitingIn(const QWidget &window)
{
    QStringList found;
    // The caption comes by value because the "&" marks are cut from the copy. A prefix match is
    // enough, so a hint that goes on after the waiting text counts too.
    const auto note = [&](QString caption, const QString &hint, const QString &name) {
        if (!hint.startsWith(kWaiting))
            return;
        // The cut comes before the test for an empty caption, so "Pay&ments" is listed as
        // "Payments", and a caption with no text left falls back to the object name. Blanks are
        // not trimmed.
        caption.remove(QLatin1Char('&'));
        found << window.objectName() + QStringLiteral(": ") + (caption.isEmpty() ? name : caption);
    };
    // The search goes through all descendants, not just direct children. QAction gives its own
    // text as tool tip when none is set, so the tool tip counts only if it starts with the waiting
    // text; otherwise the status tip decides.
    for (const QAction *action : window.findChildren<QAction *>()) {
        if (!action->isSeparator())
            note(action->text(), action->toolTip().startsWith(kWaiting) ? action->toolTip() : action->statusTip(),
                 action->objectName());
    }
    // A tool button can take its text and tool tip from its default action, so the same entry may
    // turn up here a second time.
    for (const QAbstractButton *button : window.findChildren<QAbstractButton *>())
        note(button->text(), button->toolTip(), button->objectName());
    // Two entries of one window with the same caption become one line, so the result tells which
    // captions wait, not how many controls carry them.
    found.removeDuplicates();
    return found;
}

} // namespace

// Holds no fields: each test makes its own registry, data module and windows, so either can be run
// alone.
class TestWaitingWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Sends the standard locations to Qt's test folders, away from the user's own settings and
        // data.
        QStandardPaths::setTestModeEnabled(true);
        // As the program does before it makes any window.
        RegisterGridPrinter();
    }

    void onlyEntriesWithoutAWindowWait()
    {
        TFrameRegistry registry;
        RegisterSubsystems(registry);
        OfflineDataModule<ScriptedConnection> dm;
        // Owns every window made below. Declared after the registry and the data module, it is
        // destroyed before them, so no window outlives the data module it was given.
        std::vector<std::unique_ptr<QWidget>> windows;
        for (const auto &[className, make] : registry.TabWindows())
            windows.emplace_back(make());
        // Factories, not finished windows: each one runs in the loop below, where its result goes
        // straight to its owner. The order does not matter, as the entries are sorted later.
        const std::function<QWidget *()> editors[] = {
            [&] { return new TfrmEditCarAssignment(&dm); },
            [&] { return new TfrmEditCarCheckIn(&dm); },
            [&] { return new TfrmReadCheckInBarcode(&dm); },
            [&] { return new TfrmAllLienDocs(nullptr, &dm); },
            [&] { return new TfrmFaxScannedCarFiles(&dm); },
            [&] { return new TfrmEditTowCall(&dm); },
            [&] { return new TfrmEditCarStored(&dm); },
            [&] { return new TfrmCreateEmptyAssignments(&dm); },
            [&] { return new TfrmBuildSaleLines(nullptr, &dm); },
            [&] { return new TfrmSaleLineLayout(&dm); },
            [&] { return new TfrmEditCarDestPool(&dm); },
            [&] { return new TfrmEditCharges(nullptr, &dm); },
            [&] { return new TfrmBuyerSignIn(nullptr, &dm); },
            [&] { return new TfrmEditBuyer(nullptr, &dm); },
            [&] { return new TfrmEditBuyerOrgbox(nullptr, &dm); },
            [&] { return new TfrmEditVendor(nullptr, &dm); },
        };
        for (const auto &make : editors)
            windows.emplace_back(make());
        // The menus of the main window, bound as the program binds them once it has the data
        // module (src/app/main.cpp).
        auto *main = new TfrmMain;
        // The vector owns the window from here on. The plain pointer stays good even if the vector
        // grows, since only the owning pointers move.
        windows.emplace_back(main);
        registry.BuildMenus(*main);
        main->BindDataModule(&dm);
        AddUserAdministration(*main, &dm);
        AddMonitorMenus(*main, &dm);
        AddLookupMenus(*main, &dm);
        AddConfigurationMenus(*main, &dm);
        registry.BindDataModuleMenus(*main, &dm);
        // These handlers do nothing because the test reads hints and triggers no entry. None of
        // the three is in the expected list, so a handler is all they need here.
        main->AddMenuEntries({{QString(), QStringLiteral("actPrinterSetup"), QString(), {}, {}, {}, [] {}},
                              {main->mnuTools->objectName(), QStringLiteral("Labels1"), QStringLiteral("Labels Options..."),
                               {}, {}, {}, [] {}},
                              {QStringLiteral("Auctions1"), QStringLiteral("actPrintCarListWithOnlineBids"),
                               QStringLiteral("Print Clerk's List With Online Bids"), {}, {}, {}, [] {}}});
        // Read only after all the binding above, as an entry bound later would still show its
        // waiting hint.
        QStringList waiting;
        for (const auto &window : windows)
            waiting << waitingIn(*window);
        // Sorts by character code: "Check Voiding... " comes before "Checks Cleared..." because a
        // blank sorts before "s", and "Payments" before "Payments...". A new expected line must go
        // in at its sorted place, with any trailing blank kept.
        waiting.sort();
        // Prints the whole list first, since a failed comparison of lists reports just the first
        // difference.
        qInfo().noquote() << "Waiting entries:\n" + waiting.join(u'\n');
        // What waits: the payments of vehicles, vendors, dealers, tow companies and yards, the
        // check runs and registers, the tills and the accounting exchange.
        // The list is sorted, as "waiting" is.
        const QStringList expected{
            QStringLiteral("frmActive: Payments"),
            QStringLiteral("frmAuctions: Payments"),
            QStringLiteral("frmDeficit: Payments"),
            QStringLiteral("frmDovrel: Payments"),
            QStringLiteral("frmEditCarAssignment: Payments"),
            QStringLiteral("frmEditCarAssignment: Payments..."),
            QStringLiteral("frmEditCarStored: Payments..."),
            QStringLiteral("frmEditTowCall: Payments"),
            QStringLiteral("frmEditTowCall: Payments..."),
            QStringLiteral("frmLocate: Payments"),
            QStringLiteral("frmMain: Advanced Auction Yard Reimbursment..."),
            QStringLiteral("frmMain: Advanced Dealer Company Payment..."),
            QStringLiteral("frmMain: Advanced Tow Company Payment..."),
            QStringLiteral("frmMain: Advanced Vendor Company Payment..."),
            QStringLiteral("frmMain: All Incoming Payments..."),
            QStringLiteral("frmMain: All Outgoing Payments..."),
            QStringLiteral("frmMain: Check Voiding... "),
            QStringLiteral("frmMain: Checks Cleared..."),
            QStringLiteral("frmMain: Checks Deposited..."),
            QStringLiteral("frmMain: Checks Voided..."),
            QStringLiteral("frmMain: Clearing Checks..."),
            QStringLiteral("frmMain: Dealer Check Printing..."),
            QStringLiteral("frmMain: Depositing Checks..."),
            QStringLiteral("frmMain: Floating Buyer Checks..."),
            QStringLiteral("frmMain: Reimbursment Check Printing..."),
            QStringLiteral("frmMain: Todays Tills..."),
            QStringLiteral("frmMain: Tow Company Check Printing..."),
            QStringLiteral("frmMain: Undo Advance Vendor Payment Old..."),
            QStringLiteral("frmMain: Undo Advanced Auction Yard Reimbursment..."),
            QStringLiteral("frmMain: Undo Advanced Tow Company Payment..."),
            QStringLiteral("frmMain: Undo Advanced Vendor Company Payment..."),
            QStringLiteral("frmMain: Vendor Check Printing..."),
            QStringLiteral("frmNewAssignment: Payments"),
            QStringLiteral("frmTitles: Payments"),
            QStringLiteral("frmTowAssignments: QuickBooks Sync..."),
            QStringLiteral("frmTowInventory: Payments"),
            QStringLiteral("frmTowInventory: QuickBooks Sync..."),
            QStringLiteral("frmWorkflow: Payments"),
        };
        QCOMPARE(waiting, expected);
    }

    // The doors the program binds at start open their windows: each runs, and the window that
    // shows is the one named.
    void doorsOpenTheirWindows_data()
    {
        // The index into the doors array of the test below, from 0 to 4; rows and array must
        // change together. Row 3, for example, runs the fourth lambda and expects TfrmBFP.
        QTest::addColumn<int>("door");
        QTest::addColumn<QString>("window");
        QTest::newRow("Tow Calls: Edit Inventory Item") << 0 << "TfrmEditCarStored";
        QTest::newRow("stored vehicle: Charges") << 1 << "TfrmEditCharges";
        QTest::newRow("bidder editor: Bidder A/R Charges") << 2 << "TfrmEditBuyerCompanyCharges";
        QTest::newRow("buyer company editor: Buyer Fee Plans") << 3 << "TfrmBFP";
        QTest::newRow("after a scan: E-Fax/E-Mail") << 4 << "TfrmFaxScannedCarFiles";
    }

    void doorsOpenTheirWindows()
    {
        QFETCH(int, door);
        QFETCH(QString, window);
        TFrameRegistry registry;
        // The registry is not read again here; the doors checked below live outside it.
        RegisterSubsystems(registry);
        OfflineDataModule<ScriptedConnection> dm;
        // Set by hand, as no login takes place that would turn it on.
        dm.DataAccessEnabled = true;
        // The vehicle the charges open for has its vendor fee plan.
        QList<ColumnDesc> car;
        // Ten columns, all declared as strings. The row below must give its values in this order:
        // two plan ids, three null dates, five texts.
        for (const char *name : {"vfp_id", "real_vfp_id", "sale_date", "vendor_billed_date", "vendor_paid_date", "dispatch_driver",
                                 "location_county", "tow_fee", "charges_notes", "email"})
            car.append({QLatin1String(name), ColumnType::String, 0});
        // Must be in place before the door runs, because the charges window asks for its data
        // while it opens.
        dm.connection.answer(QStringLiteral("as real_vfp_id"), car,
                             {{QStringLiteral("4"), QStringLiteral("4"), QVariant(), QVariant(), QVariant(), QString(), QString(),
                               QString(), QString(), QString()}});
        ModalWatcher watcher;
        QStringList shown;
        // Set before any door is called, since a modal dialog holds up the call that opened it.
        watcher.onDialog = [&shown](QWidget *dialog) {
            shown << QString::fromLatin1(dialog->metaObject()->className());
            // The zero timer lets the dialog finish showing and rejects it from its own event
            // loop; without this the door would not return. With the dialog as context, the call
            // is dropped if the dialog is deleted first.
            if (auto *modal = qobject_cast<QDialog *>(dialog))
                QTimer::singleShot(0, modal, &QDialog::reject);
        };
        // A failed QVERIFY in a lambda leaves only that lambda. The door is then not called, and
        // the check at the end of the test still runs.
        const std::function<void()> doors[] = {
            [&] {
                QVERIFY(TowDeskDoors().EditCarStored);
                TowDeskDoors().EditCarStored(dm, nullptr, 5);
            },
            [&] {
                QVERIFY(TfrmEditCarStored::OpenCharges);
                TfrmEditCarStored::OpenCharges(dm, 5, nullptr);
            },
            [&] {
                // The function returns the door itself, hence the second pair of parentheses in
                // the call.
                QVERIFY(TfrmEditBuyerOrgbox::OpenBidderCharges());
                TfrmEditBuyerOrgbox::OpenBidderCharges()(&dm, 7, 3, nullptr);
            },
            [&] {
                QVERIFY(TfrmEditBuyerOrganization::OpenBuyerFeePlans());
                TfrmEditBuyerOrganization::OpenBuyerFeePlans()(&dm, 1, nullptr);
            },
            [&] {
                // This door belongs to the service object, and nothing here sets it, so the check
                // holds only if a new service comes with it bound.
                TScanService scanner(&dm);
                QVERIFY(scanner.OfferFaxOrMail);
                scanner.OfferFaxOrMail(5, QStringLiteral("Title"), {});
            },
        };
        doors[door]();
        // Asks for the named class among those shown, not for it alone, so a further dialog on the
        // way does not fail the row. The message gives the classes shown, then "|", then the texts
        // the watcher caught.
        QVERIFY2(shown.contains(window), qPrintable(shown.join(u',') + u'|' + watcher.texts.join(u',')));
    }
};

QTEST_MAIN(TestWaitingWindows)
#include "tst_waitingwindows.moc"
