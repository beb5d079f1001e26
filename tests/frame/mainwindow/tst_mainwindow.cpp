// The main window frame: tabs bound to tab windows by caption, the title strip, the status
// line, the yard popup hand-over, the exit question, the remembered position, the menus, and
// the entries of every window that still wait for a window of their own.
#include "accounting/paymentprocesses.h"
#include "accounting/vehiclecharges.h"
#include "accounting/vendorcomplexpayment.h"
#include "app/subsystems.h"
#include "auctions/buildsalelines.h"
#include "auctions/editcardestpool.h"
#include "auctions/salelinelayout.h"
#include "contracts/accounting.h"
#include "contracts/inventory.h"
#include "contracts/parties.h"
#include "frame/admin/users/appusers.h"
#include "frame/bases/childcardata.h"
#include "frame/config/configmenus.h"
#include "frame/connection/astaclientsocket.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/tabset.h"
#include "frame/controls/windowplacement.h"
#include "frame/datamodule/astaclientdataset.h"
#include "contracts/printing.h"
#include "frame/datamodule/dmmainbase.h"
#include "frame/history/loghistory.h"
#include "frame/lookups/lookupmenus.h"
#include "frame/mainwindow/mainwindow.h"
#include "frame/monitors/monitormenus.h"
#include "frame/tabs/seam.h"
#include "frame/startup/startupsettings.h"
#include "frame/tabs/frameregistry.h"
#include "frame/ucl/registry.h"
#include "frame/ucl/ucl.h"
#include "frame/ucl/commatext.h"
#include "frame/update/updateprogress.h"
#include "intake/editcarstored.h"
#include "intake/edittowcall.h"
#include "intake/emptyassignments.h"
#include "intake/towcalls.h"
#include "inventory/alliendocs.h"
#include "inventory/editcar.h"
#include "inventory/editcarcheckin.h"
#include "inventory/editcarqa.h"
#include "inventory/faxscannedfiles.h"
#include "inventory/readcheckinbarcode.h"
#include "parties/buyereditor.h"
#include "parties/buyerorgbox.h"
#include "parties/buyersignin.h"
#include "parties/vendoreditor.h"
#include "modalwatcher.h"
#include "programmenus.h"
#include "scriptedconnection.h"
#include "settledwindow.h"
#include "subsystemwindows.h"
#include "testdatamodules.h"
#include "testwaits.h"
#include "scriptedinteraction.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace tst_mainwindow {

namespace {

// Every tab of the program, in the order of the tab windows.
const QStringList kAllTabs{
    QStringLiteral(" Summary "), QStringLiteral(" Locate "), QStringLiteral(" Tow Calls "),
    QStringLiteral(" Tow Inventory "), QStringLiteral(" Assignments "), QStringLiteral(" Network "),
    QStringLiteral(" Inventory "), QStringLiteral(" Titles "), QStringLiteral(" Auctions "),
    QStringLiteral(" Deficits "), QStringLiteral(" Accounting "), QStringLiteral(" User Items "),
    QStringLiteral(" Buyers "), QStringLiteral(" Vendors "), QStringLiteral(" Dealers "),
    QStringLiteral(" Reports "),
};

// A main window with the sixteen tab windows, as the start-up builds it, and a role that may
// see every tab; its posted events are delivered before it is deleted.
SettledWindow<TfrmMain> makeMainWindow(bool roleTabs = true)
{
    SettledWindow<TfrmMain> window(new TfrmMain);
    // This adds only the windows. The tab strip stays empty until SetRoleTabs runs, which is the
    // state that makeMainWindow(false) hands out.
    AddSubsystemTabWindows(*window);
    if (roleTabs)
        window->SetRoleTabs(MakeCommaText(kAllTabs));
    // statusPanels computes the room for panel 0 from this width of 1024, so the two have to
    // change together.
    window->resize(1024, 750);
    window->show();
    return window;
}

// Gives the caption of the tab window in front, or an empty string when none is active. Captions
// come without the outer blanks that the tab strip's texts carry: "Locate" here is " Locate "
// there.
QString frontCaption(const TfrmMainBase &window)
{
    const TfrmMDIChildBase *child = window.ActiveMDIChild();
    return child ? child->Caption() : QString();
}

// Returns the first tab window that is of the named class or derives from it, or null. Because
// inherits() also matches base classes, ask for the most derived name: "TfrmInsCompanies" would
// match the Dealers window too.
TfrmMDIChildBase *childByClass(const TfrmMainBase &window, const char *className)
{
    const QList<TfrmMDIChildBase *> children = window.MDIChildren();
    for (TfrmMDIChildBase *child : children) {
        if (child->inherits(className))
            return child;
    }
    return nullptr;
}

// Delivers drops straight to the window: a drop sent as an event needs a drag in progress.
class DropProbe : public TfrmMain
{
public:
    using TfrmMainBase::dropEvent;
};

// Searches the accessibility tree depth first, the node itself before its children, and returns
// the first node with the role, or null. A null node is allowed, as child() may return one in the
// recursion.
QAccessibleInterface *findByRole(QAccessibleInterface *node, QAccessible::Role role)
{
    if (!node)
        return nullptr;
    if (node->role() == role)
        return node;
    for (int i = 0; i < node->childCount(); ++i) {
        if (QAccessibleInterface *found = findByRole(node->child(i), role))
            return found;
    }
    return nullptr;
}

// As the program starts before it makes any window; the last cases of this program call it.
void startAsTheProgram()
{
    // Test mode sends QStandardPaths to separate test locations, so the user's own settings and
    // data stay untouched. It holds for the whole process from here on.
    QStandardPaths::setTestModeEnabled(true);
}

} // namespace

// Builds the real main window for each case and acts on it as the user, the data module or a tab
// window would, then reads back the tabs, title strip, status panels, menus and messages. Most
// cases get their window from makeMainWindow; what the window needs from outside is replaced by
// lambdas in Services, a bare data module or a scripted connection. ModalWatcher has to exist
// before the step that opens a modal window, because that step does not return until the window is
// answered. The cases that call RegisterSubsystems bind implementations for the whole process.
class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noTabUntilTheRoleSetsThem()
    {
        // The window holds no tab of its own: only the role's tabs ever show.
        const auto window = makeMainWindow(false);
        // makeMainWindow(false) has added the tab windows but set no role, so the windows exist
        // while the strip is empty.
        QCOMPARE(window->tabMain->Tabs().Count(), 0);
        // With an empty strip there is nothing to open: the call has to leave the current tab as
        // an empty string.
        window->OpenFirstTab();
        QCOMPARE(window->GetCurrentTab(), QString());
        // Every tab has its window, in the same order.
        QStringList captions;
        const QList<TfrmMDIChildBase *> children = window->MDIChildren();
        for (const TfrmMDIChildBase *child : children)
            captions << QStringLiteral(" ") + child->Caption() + QStringLiteral(" ");
        // Both lists are sorted before they are compared, so what counts is that the same captions
        // are there. The order of the strip itself is checked below, after the role is set.
        QStringList sortedExpected = kAllTabs;
        sortedExpected.sort();
        captions.sort();
        QCOMPARE(captions, sortedExpected);
        QVERIFY(window->SetRoleTabs(MakeCommaText(kAllTabs)));
        QCOMPARE(window->tabMain->Tabs().ToStringList(), kAllTabs);
        // Filling the strip selects nothing; a tab comes to the front only through OpenFirstTab or
        // SelectTab.
        QCOMPARE(window->GetCurrentTab(), QString());
    }

    // Each row gives a window's class, its object name and a class it has to derive from. The base
    // may be any ancestor, as the check uses inherits().
    void tabWindowBases_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("base");
        QTest::newRow("Summary") << "TfrmSummary" << "frmSummary" << "TfrmMDIChildBase";
        QTest::newRow("Locate") << "TfrmLocate" << "frmLocate" << "TfrmChildCarData";
        QTest::newRow("Inventory") << "TfrmActive" << "frmActive" << "TfrmChildCarData";
        QTest::newRow("Assignments") << "TfrmNewAssignment" << "frmNewAssignment" << "TfrmChildCarData";
        QTest::newRow("Tow Calls") << "TfrmTowAssignments" << "frmTowAssignments" << "TfrmNotCarData";
        QTest::newRow("Network") << "TfrmDovrel" << "frmDovrel" << "TfrmChildCarData";
        QTest::newRow("Accounting") << "TfrmAccounting" << "frmAccounting" << "TfrmNotCarData";
        QTest::newRow("Dealers") << "TfrmDealers" << "frmDealers" << "TfrmInsCompanies";
        QTest::newRow("Reports") << "TfrmReports" << "frmReports" << "TfrmMDIChildBase";
    }

    void tabWindowBases()
    {
        QFETCH(QString, className);
        QFETCH(QString, objectName);
        QFETCH(QString, base);
        const auto window = makeMainWindow();
        // The temporary byte array lives until the end of the full expression, so the pointer into
        // it is valid for the whole call.
        TfrmMDIChildBase *child = childByClass(*window, className.toLatin1().constData());
        QVERIFY(child);
        // childByClass accepts derived classes too, so the exact class name is compared here.
        QCOMPARE(QString::fromLatin1(child->metaObject()->className()), className);
        QCOMPARE(child->objectName(), objectName);
        QVERIFY(child->inherits(base.toLatin1().constData()));
        // Only windows with a master data set take this check; for the others the cast gives null
        // and the case ends here.
        if (auto *list = qobject_cast<TfrmMDIChildData *>(child))
            QCOMPARE(list->adsMaster->objectName(), QStringLiteral("adsMaster"));
    }

    // The index is the tab's place in kAllTabs, counted from 0: " Summary " is 0, " Tow Inventory
    // " 3 and " Reports " 15. Reordering that list means changing these rows.
    void selectTab_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("front");
        QTest::newRow("exact") << " Locate " << 1 << "Locate";
        QTest::newRow("trimmed, other case") << " summary" << 0 << "Summary";
        QTest::newRow("two words") << "TOW INVENTORY" << 3 << "Tow Inventory";
        QTest::newRow("last") << "Reports   " << 15 << "Reports";
    }

    void selectTab()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        QFETCH(QString, front);
        const auto window = makeMainWindow();
        // The lookup ignores outer blanks and case: " summary" finds the tab " Summary " at index
        // 0.
        window->SelectTab(name);
        QCOMPARE(window->tabMain->TabIndex(), index);
        // The title strip and GetCurrentTab give the tab's text with its blanks, whereas the
        // window's caption below has none.
        QCOMPARE(window->pnlTop->text(), window->tabMain->Tabs()[index]);
        QCOMPARE(window->GetCurrentTab(), window->tabMain->Tabs()[index]);
        QCOMPARE(frontCaption(*window), front);
        QMdiSubWindow *active = window->mdiArea->currentSubWindow();
        QVERIFY(active);
        // The MDI area and the frame each answer which window is in front; both have to name the
        // same one.
        QCOMPARE(active->widget(), window->ActiveMDIChild());
        QVERIFY(active->isMaximized());
    }

    void selectUnknownTabDoesNothing()
    {
        const auto window = makeMainWindow();
        // A known tab is selected first, so that the unknown name has something it could wrongly
        // replace: both the tab and the window in front have to stay.
        window->SelectTab(QStringLiteral("Titles"));
        window->SelectTab(QStringLiteral("Nowhere"));
        QCOMPARE(window->GetCurrentTab(), QStringLiteral(" Titles "));
        QCOMPARE(frontCaption(*window), QStringLiteral("Titles"));
    }

    // The rows show the comma text format. Quotes keep the outer blanks of " Locate " and hold
    // "User Items" together as one tab; plain names need none. A tab finds its window with or
    // without outer blanks, so "Vendors" opens the same window as " Vendors ".
    void roleTabsFromCommaText_data()
    {
        QTest::addColumn<QString>("commaText");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<QString>("front");
        QTest::newRow("quoted with blanks")
            << "\" Locate \",\" Buyers \",\" Reports \"" << QStringList{" Locate ", " Buyers ", " Reports "} << "Locate";
        QTest::newRow("plain") << "Vendors,Dealers" << QStringList{"Vendors", "Dealers"} << "Vendors";
        QTest::newRow("two-word tab first")
            << "\"User Items\",Summary" << QStringList{"User Items", "Summary"} << "User Items";
    }

    void roleTabsFromCommaText()
    {
        QFETCH(QString, commaText);
        QFETCH(QStringList, tabs);
        QFETCH(QString, front);
        const auto window = makeMainWindow();
        QVERIFY(window->SetRoleTabs(commaText));
        // The role's list replaces the tabs that makeMainWindow set; it does not add to them.
        QCOMPARE(window->tabMain->Tabs().ToStringList(), tabs);
        // The first tab opens only when the session is ready for it.
        QCOMPARE(window->tabMain->TabIndex(), -1);
        window->OpenFirstTab();
        QCOMPARE(window->tabMain->TabIndex(), 0);
        // The title strip shows the role's text as it was given, blanks included, while the
        // window's caption is always the trimmed name.
        QCOMPARE(window->pnlTop->text(), tabs.first());
        QCOMPARE(frontCaption(*window), front);
    }

    void emptyRoleTabsChangeNothing()
    {
        const auto window = makeMainWindow();
        const QStringList before = window->tabMain->Tabs().ToStringList();
        // A text of blanks alone names no tab. SetRoleTabs answers false and keeps the old tabs,
        // so a role without tabs cannot empty the strip.
        QVERIFY(!window->SetRoleTabs(QStringLiteral("  ")));
        QCOMPARE(window->tabMain->Tabs().ToStringList(), before);
    }

    void tabWithoutWindowShowsNothingNew()
    {
        const auto window = makeMainWindow();
        window->SelectTab(QStringLiteral("Buyers"));
        // "Nowhere" matches no window. Opening it as the first tab changes the title strip, but
        // the window that was in front stays there.
        window->SetRoleTabs(QStringLiteral("Nowhere,Buyers"));
        window->OpenFirstTab();
        QCOMPARE(window->pnlTop->text(), QStringLiteral("Nowhere"));
        QCOMPARE(frontCaption(*window), QStringLiteral("Buyers"));
    }

    void statusPanels()
    {
        const auto window = makeMainWindow();
        QCOMPARE(window->PanelCount(), 6);
        const QStringList texts{"General", "Progress", "New Car", "New WEB Cmnt", "Yard", "Record Count"};
        // Panel 0 has no fixed width, and its 0 is not compared, as the loop starts at 1. The
        // other five add up to 575, so in the window of 1024 panel 0 has to be wider than 1024 -
        // 575 - 60 = 389.
        const QList<int> widths{0, 100, 100, 100, 155, 120};
        // The first showing announces the loading.
        QCOMPARE(window->PanelText(0), QStringLiteral("PLEASE WAIT!  Zelto Is Loading..."));
        for (int i = 1; i < 6; ++i) {
            QCOMPARE(window->PanelText(i), texts.at(i));
            QCOMPARE(window->Panel(i)->width(), widths.at(i));
            QCOMPARE(window->PanelBevel(i), TfrmMainBase::pbLowered);
        }
        // Panel 0 takes the room the others leave.
        QVERIFY(window->Panel(0)->width() > 1024 - 100 - 100 - 100 - 155 - 120 - 60);
        // Panels that do not exist are skipped.
        window->SetPanelText(9, QStringLiteral("lost"));
        // Reading a panel that does not exist gives an empty string, so callers need no range
        // check of their own.
        QCOMPARE(window->PanelText(9), QString());
    }

    void hintsGoToPanelZero()
    {
        const auto window = makeMainWindow();
        QStatusTipEvent tip(QStringLiteral("Select Tab to Select a Specific View"));
        // The tip is sent to the tab strip and not to the window, so this also checks that a hint
        // finds its way from a child control to panel 0.
        QCoreApplication::sendEvent(window->tabMain, &tip);
        QCOMPARE(window->PanelText(0), QStringLiteral("Select Tab to Select a Specific View"));
        // The other panels stay in view.
        QVERIFY(window->Panel(5)->isVisible());
        // With the automatic hints off, the next tip is not shown and the text of the last one
        // stays.
        window->SetAutoHint(false);
        QStatusTipEvent other(QStringLiteral("other"));
        QCoreApplication::sendEvent(window->tabMain, &other);
        QCOMPARE(window->PanelText(0), QStringLiteral("Select Tab to Select a Specific View"));
    }

    // A total of -1 stands for no total, which gives "All Rows". A total of 0 gives no percentage,
    // as there is nothing to divide by. Otherwise the share has one decimal: 1234 of 5678 is 21.73
    // percent, shown as 21.7%.
    void showRowCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("text");
        QTest::newRow("all rows") << 5 << -1 << "All Rows: 5";
        QTest::newRow("of none") << 5 << 0 << "5 of 0";
        QTest::newRow("quarter") << 5 << 20 << "5 of 20 ( 25.0% )";
        QTest::newRow("thousands") << 1234 << 5678 << "1,234 of 5,678 ( 21.7% )";
    }

    void showRowCount()
    {
        QFETCH(int, count);
        QFETCH(int, total);
        QFETCH(QString, text);
        const auto window = makeMainWindow();
        window->ShowRowCount(count, total);
        QCOMPARE(window->PanelText(5), text);
        // The whole count shows, however long; a short one leaves the panel its own width.
        const QLabel *panel = window->Panel(5);
        QVERIFY(panel->contentsRect().width() >= panel->fontMetrics().horizontalAdvance(text));
        // The panel may be wider than 120 only if the text, the frame on both sides and 6 more
        // pixels need it. Comparing the two conditions keeps the check valid whatever font the
        // machine has.
        QCOMPARE(panel->width() > 120, panel->fontMetrics().horizontalAdvance(text) + 2 * panel->frameWidth() + 6 > 120);
    }

    void listRowCountsGoToTheLastPanel()
    {
        const auto window = makeMainWindow();
        TfrmMDIChildBase *buyers = childByClass(*window, "TfrmBuyers");
        QVERIFY(buyers);
        window->SelectTab(QStringLiteral("Buyers"));
        // The signal is sent by hand, so the path from the list to the panel is checked without a
        // query.
        Q_EMIT buyers->rowCount(3, 12);
        QCOMPARE(window->PanelText(5), QStringLiteral("3 of 12 ( 25.0% )"));
        Q_EMIT buyers->rowCount(1234, -1);
        QCOMPARE(window->PanelText(5), QStringLiteral("All Rows: 1,234"));
        // The row count writes to its own panel only; the progress panel still has its first text.
        QCOMPARE(window->PanelText(1), QStringLiteral("Progress"));
    }

    // The count is the front tab's: a switch shows the new tab's own count (none before it has
    // counted), and a tab behind that reads again does not write over it.
    void rowCountFollowsTheFrontTab()
    {
        const auto window = makeMainWindow();
        TfrmMDIChildBase *buyers = childByClass(*window, "TfrmBuyers");
        TfrmMDIChildBase *locate = childByClass(*window, "TfrmLocate");
        QVERIFY(buyers && locate);
        window->SelectTab(QStringLiteral("Buyers"));
        Q_EMIT buyers->rowCount(3, 12);
        QCOMPARE(window->PanelText(5), QStringLiteral("3 of 12 ( 25.0% )"));
        window->SelectTab(QStringLiteral("Locate"));
        QCOMPARE(frontCaption(*window), QStringLiteral("Locate"));
        // Locate has not counted yet, so the panel falls back to its first text and does not keep
        // the count of Buyers.
        QCOMPARE(window->PanelText(5), QStringLiteral("Record Count"));
        Q_EMIT locate->rowCount(40, -1);
        QCOMPARE(window->PanelText(5), QStringLiteral("All Rows: 40"));
        // Buyers is behind now. Its new count is kept with the tab but not shown, which is why the
        // panel says 7 and no longer "3 of 12" once Buyers is in front again.
        Q_EMIT buyers->rowCount(7, -1);
        QCOMPARE(window->PanelText(5), QStringLiteral("All Rows: 40"));
        window->SelectTab(QStringLiteral("Buyers"));
        QCOMPARE(window->PanelText(5), QStringLiteral("All Rows: 7"));
    }

    // The main window comes back where it was left at every login, however often the user logs
    // in: placed anywhere (the top left corner too), or maximised as the program shows it first.
    void mainWindowKeepsItsPlaceAtEveryLogin_data()
    {
        // The maximised row does not use its place: the window is moved only when the row is not
        // maximised.
        QTest::addColumn<QPoint>("place");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("placed") << QPoint(40, 30) << false;
        QTest::newRow("top left corner") << QPoint(0, 0) << false;
        QTest::newRow("maximised") << QPoint(0, 0) << true;
    }

    void mainWindowKeepsItsPlaceAtEveryLogin()
    {
        QFETCH(QPoint, place);
        QFETCH(bool, maximized);
        // The placement outlives the window and is stored under its object name. It is forgotten
        // before and after the case, so that neither an earlier row nor an earlier run decides
        // where the first window opens.
        TWindowPlacement::Forget(QStringLiteral("frmMain"));
        // As the program starts it: the placement kept, shown maximised unless a place was kept.
        const auto login = [] {
            // Each login makes a new window, so only the stored placement links one round to the
            // next. A kept normal place has to win over the showMaximized call that follows, or
            // the placed rows would come back maximised.
            auto window = std::make_unique<TfrmMain>();
            TWindowPlacement::Keep(window.get());
            window->showMaximized();
            return window;
        };
        QRect left;
        {
            const auto window = login();
            if (!maximized) {
                // The login showed the window maximised, so it is brought back to normal before it
                // gets a size and a place.
                window->showNormal();
                window->resize(700, 500);
                window->move(place);
            }
            // The geometry is read while the window is still open and serves as the yardstick for
            // all the later logins.
            left = window->geometry();
            QVERIFY(window->close());
        }
        // Several rounds follow because each login starts from what the last close kept: a shift
        // of a few pixels per round would add up and show.
        for (int again = 0; again < 3; ++again) {
            const auto window = login();
            QCOMPARE(window->isMaximized(), maximized);
            // (A test screen smaller than the window makes it fit, as any smaller screen does.)
            const QSize free = TWindowPlacement::FreeArea(window.get());
            // A maximised window has to match exactly. A placed one keeps its corner, and its size
            // is cut to the free area: 700 by 500 on a screen with 600 by 400 free becomes 600 by
            // 400.
            QCOMPARE(window->geometry(), maximized ? left : QRect(left.topLeft(), left.size().boundedTo(free)));
            QVERIFY(window->close());
        }
        TWindowPlacement::Forget(QStringLiteral("frmMain"));
    }

    // An expected size of -1 shows "Connecting...". Up to 4096 bytes the panel stays empty; from
    // 4097 the transfer counts as large and shows its share with two decimals, so 2048 of 8192
    // gives 25.00% and 33333 of 100000 gives 33.33%.
    void showReadProgress_data()
    {
        QTest::addColumn<qint64>("expected");
        QTest::addColumn<qint64>("received");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("large");
        QTest::newRow("connecting") << qint64(-1) << qint64(0) << "Connecting..." << false;
        QTest::newRow("not large") << qint64(4096) << qint64(1024) << "" << false;
        QTest::newRow("smallest large") << qint64(4097) << qint64(4097) << "100.00%" << true;
        QTest::newRow("quarter") << qint64(8192) << qint64(2048) << "25.00%" << true;
        QTest::newRow("thousands") << qint64(100000) << qint64(33333) << "33.33%" << true;
    }

    void showReadProgress()
    {
        QFETCH(qint64, expected);
        QFETCH(qint64, received);
        QFETCH(QString, text);
        QFETCH(bool, large);
        const auto window = makeMainWindow();
        window->ShowReadProgress(expected, received);
        QCOMPARE(window->PanelText(1), text);
        QCOMPARE(window->TransferLarge, large);
        // The two sizes are kept for large transfers only; after a small one, or while connecting,
        // both read 0.
        QCOMPARE(window->ExpectedSize(), large ? expected : 0);
        QCOMPARE(window->ReceivedSize(), large ? received : 0);
    }

    void dataModuleWritesTheStatusLine()
    {
        const auto window = makeMainWindow();
        // The module is declared after the window, so it is destroyed first: a bound window has to
        // survive the end of its data module.
        TdmMainBASE dataModule;
        window->BindDataModule(&dataModule);
        // The signals are sent by hand, so no server is needed: the case checks only what
        // BindDataModule connected.
        Q_EMIT dataModule.statusPanelText(0, QStringLiteral("Connection lost... Waiting for reconnect..."));
        QCOMPARE(window->PanelText(0), QStringLiteral("Connection lost... Waiting for reconnect..."));
        // 4096 of 8192 bytes is above the limit for a large transfer and half done, hence 50.00%.
        Q_EMIT dataModule.readProgress(8192, 4096);
        QCOMPARE(window->PanelText(1), QStringLiteral("50.00%"));
        Q_EMIT dataModule.mainWindowEnabled(false);
        QVERIFY(!window->isEnabled());
        Q_EMIT dataModule.mainWindowEnabled(true);
        QVERIFY(window->isEnabled());
        // The binding works the other way as well: a tab change hands the tab's text, blanks
        // included, to the data module.
        window->SelectTab(QStringLiteral("Deficits"));
        QCOMPARE(dataModule.ActiveTabCaption(), QStringLiteral(" Deficits "));
    }

    void captionFollowsEveryConnect()
    {
        const auto window = makeMainWindow();
        TdmMainBASE dataModule;
        window->BindDataModule(&dataModule);
        // Binding alone already sets the title, before any connect.
        QCOMPARE(window->windowTitle(), GetConnectionCaption());
        // The server host belongs to the process and not to this window, so it is saved here and
        // put back at the end for the later cases.
        const QString host = GetServerHost();
        SetServerHost(QStringLiteral("10.1.2.3"));
        // The socket's signal is sent by hand without a connection being made. The title has to be
        // worked out anew at that moment, as the host has changed since the binding.
        Q_EMIT dataModule.GetClientSocket()->connected();
        QCOMPARE(window->windowTitle(), GetConnectionCaption());
        QVERIFY(window->windowTitle().contains(QStringLiteral("10.1.2.3")));
        SetServerHost(host);
    }

    void firstTabChangeAfterLogin()
    {
        const auto window = makeMainWindow();
        bool dataAccess = false;
        // The lambda reads the local flag by reference, so setting dataAccess below changes what
        // the window is told next.
        window->Services.DataAccessEnabled = [&] { return dataAccess; };
        window->SelectTab(QStringLiteral("Locate"));
        // A tab change before data access is given does not use up the flag; the first change with
        // access clears it.
        QVERIFY(window->FirstTabChange);
        dataAccess = true;
        window->SelectTab(QStringLiteral("Summary"));
        QVERIFY(!window->FirstTabChange);
        QCOMPARE(frontCaption(*window), QStringLiteral("Summary"));
    }

    void droppedFilesAreHandedOn()
    {
        DropProbe window;
        // The window has to accept drops at all, since the event below is handed over directly and
        // would not show it.
        QVERIFY(window.acceptDrops());
        QSignalSpy dropped(&window, &TfrmMainBase::filesDropped);
        QMimeData data;
        // The web address between the two files has to be left out, with the order of the files
        // kept and the blank in "c d.jpg" intact.
        data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.pdf")), QUrl(QStringLiteral("https://example.com/b")),
                      QUrl::fromLocalFile(QStringLiteral("/tmp/c d.jpg"))});
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        window.dropEvent(&drop);
        // All files of one drop come in a single signal with one list, and not in a signal for
        // each file.
        QCOMPARE(dropped.size(), 1);
        QCOMPARE(dropped.at(0).at(0).toStringList(), (QStringList{"/tmp/a.pdf", "/tmp/c d.jpg"}));
    }

    void newCarsPanelLeadsToAssignments()
    {
        const auto window = makeMainWindow();
        window->SelectTab(QStringLiteral("Summary"));
        // The raised bevel is what makes the panel clickable. A click lowers it, puts back the
        // text "New Car" and brings the Assignments tab to the front.
        window->SetPanelBevel(2, TfrmMainBase::pbRaised);
        window->SetPanelText(2, QStringLiteral("Got New Cars"));
        QTest::mouseClick(window->Panel(2), Qt::LeftButton);
        QCOMPARE(window->PanelBevel(2), TfrmMainBase::pbLowered);
        QCOMPARE(window->PanelText(2), QStringLiteral("New Car"));
        QCOMPARE(frontCaption(*window), QStringLiteral("Assignments"));
        // Lowered, the panel leads nowhere.
        window->SelectTab(QStringLiteral("Summary"));
        QTest::mouseClick(window->Panel(2), Qt::LeftButton);
        QCOMPARE(frontCaption(*window), QStringLiteral("Summary"));
    }

    void yardPanelOpensThePopupOnYardLists()
    {
        const auto window = makeMainWindow();
        window->SelectTab(QStringLiteral("Locate"));
        // The query of Locate has no :SubLocation parameter at this point, so the click must not
        // open the popup.
        QTest::mouseClick(window->Panel(4), Qt::LeftButton);
        // A list without the yard parameter cannot be restricted by yard.
        QVERIFY(!window->popLocation->isVisible());
        auto *list = qobject_cast<TfrmChildCarData *>(window->ActiveMDIChild());
        // The parameter in the SQL text is what decides. Adding it to the same list turns the
        // refusal above into an open popup, with nothing else changed.
        QVERIFY(list);
        // A list whose query takes the yard condition can.
        list->adsMaster->SetSQL(list->adsMaster->SQL() + QStringLiteral(" and :SubLocation"));
        QTest::mouseClick(window->Panel(4), Qt::LeftButton);
        QVERIFY(window->popLocation->isVisible());
        // The popup is hidden again so that the last check cannot see the one opened here.
        window->popLocation->hide();
        window->SelectTab(QStringLiteral("Buyers"));
        QTest::mouseClick(window->Panel(4), Qt::LeftButton);
        QVERIFY(!window->popLocation->isVisible());
    }

    // In these rows no list takes the choice, so the panel keeps the text "Yard" in each. A
    // vehicle list is named in its message, while other windows get the general one. The messages
    // are compared letter for letter, so a change to their wording has to be made in both places.
    void yardChoiceGoesToTheActiveList_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QStringList>("messages");
        // Locate finds vehicles on every yard: its query takes no yard condition.
        QTest::newRow("vehicle list") << "Locate" << "Yard"
                                      << QStringList{"TAB \"Locate\" does not support Yard Filterring !!!"};
        QTest::newRow("other list") << "Vendors" << "Yard"
                                    << QStringList{"The Current TAB does not support Yard Filterring !!!"};
        QTest::newRow("dashboard") << "Summary" << "Yard"
                                   << QStringList{"The Current TAB does not support Yard Filterring !!!"};
    }

    void yardChoiceGoesToTheActiveList()
    {
        QFETCH(QString, tab);
        QFETCH(QString, panel);
        QFETCH(QStringList, messages);
        const auto window = makeMainWindow();
        window->SelectTab(tab);
        QAction *item = window->popLocation->addAction(QStringLiteral("North Yard"));
        item->setStatusTip(QStringLiteral("17"));
        ModalWatcher watcher;
        // The handler is called with the item directly, because the popup would not open on these
        // tabs.
        window->YardFilterClick(item);
        QCOMPARE(window->PanelText(4), panel);
        QCOMPARE(watcher.texts, messages);
    }

    // The setting is read as a number, and anything but zero asks: " 2 " does, blanks and all.
    // "0", an empty setting and "yes", which is no number, close without a question. The answer No
    // in those rows shows that it is not used.
    void exitQuestion_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closed");
        QTest::newRow("off") << "0" << QMessageBox::No << false << true;
        QTest::newRow("not set") << "" << QMessageBox::No << false << true;
        QTest::newRow("not a number") << "yes" << QMessageBox::No << false << true;
        QTest::newRow("on, Yes") << "1" << QMessageBox::Yes << true << true;
        QTest::newRow("on, No") << "1" << QMessageBox::No << true << false;
        QTest::newRow("on with blanks") << " 2 " << QMessageBox::No << true << false;
    }

    void exitQuestion()
    {
        QFETCH(QString, setting);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, asked);
        QFETCH(bool, closed);
        const auto window = makeMainWindow();
        int reads = 0;
        // The counter covers every setting the window asks for, not just this one; other names get
        // an empty answer.
        window->Services.GetUserSetting = [&](const QString &name) {
            ++reads;
            return name == QLatin1String("PromptOnExit") ? setting : QString();
        };
        // The watcher answers the question with the row's button and keeps its text.
        ModalWatcher watcher(answer);
        window->actClose->trigger();
        QCOMPARE(watcher.texts, asked ? QStringList{"Are you sure you want to exit Zelto?"} : QStringList{});
        QCOMPARE(window->isVisible(), !closed);
        // The question is disarmed only once it was asked and answered with Yes. After a No, or
        // when it was not asked, it stays armed.
        QCOMPARE(window->PromptOnExitArmed, !(asked && closed));
        // The setting is read once per run.
        window->show();
        // The second close uses the value read by the first, so the counter has to stay at 1.
        window->close();
        QCOMPARE(reads, 1);
    }

    void positionSavedForPrivilegedUsers_data()
    {
        QTest::addColumn<bool>("privileged");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("privileged") << true << false;
        QTest::newRow("privileged, maximised") << true << true;
        QTest::newRow("not privileged") << false << false;
    }

    void positionSavedForPrivilegedUsers()
    {
        QFETCH(bool, privileged);
        QFETCH(bool, maximized);
        const auto window = makeMainWindow();
        if (maximized)
            window->showMaximized();
        // The map sorts by name, so the keys come back in alphabetical order whatever order the
        // window wrote them in.
        QMap<QString, QString> written;
        window->Services.IsPrivilegedUser = [&] { return privileged; };
        window->Services.SetUserSetting = [&](const QString &name, const QString &value) {
            written.insert(name, value);
            return true;
        };
        // The outer frame is what gets saved, title bar included, and not the inner geometry. It
        // is read before the close, while the window is still on the screen.
        const QRect frame = window->frameGeometry();
        QVERIFY(window->close());
        if (!privileged) {
            // For a user without the privilege nothing at all may be written, so there are no
            // values to compare.
            QVERIFY(written.isEmpty());
            return;
        }
        QCOMPARE(written.keys(), (QStringList{"MainFormHeight", "MainFormLeft", "MainFormTop", "MainFormWidth"}));
        QCOMPARE(written.value("MainFormLeft"), QString::number(frame.x()));
        QCOMPARE(written.value("MainFormTop"), QString::number(frame.y()));
        QCOMPARE(written.value("MainFormHeight"), QString::number(frame.height()));
        QCOMPARE(written.value("MainFormWidth"), QString::number(frame.width()));
    }

    void noCloseDuringSelfUpdate()
    {
        const auto window = makeMainWindow();
        bool updating = true;
        // The lambda holds the flag by reference: the same window refuses to close while it is
        // true and closes once it is false.
        window->Services.SelfUpdateRunning = [&] { return updating; };
        QVERIFY(!window->close());
        QVERIFY(window->isVisible());
        updating = false;
        QVERIFY(window->close());
    }

    // Bound to the data module, the window stays open while an update is pending or the
    // update's progress window shows (a tool's files being fetched).
    void noCloseWhileTheDataModuleUpdates_data()
    {
        // A pending update and a visible progress window each keep the window open on their own;
        // the idle row shows that the binding alone does not.
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("progressShowing");
        QTest::addColumn<bool>("closes");
        QTest::newRow("idle") << false << false << true;
        QTest::newRow("update pending") << true << false << false;
        QTest::newRow("tool files downloading") << false << true << false;
    }

    void noCloseWhileTheDataModuleUpdates()
    {
        QFETCH(bool, pending);
        QFETCH(bool, progressShowing);
        QFETCH(bool, closes);
        const auto window = makeMainWindow();
        TdmMainBASE dataModule;
        window->BindDataModule(&dataModule);
        dataModule.UpdatePending = pending;
        if (progressShowing)
            ShowUpdateProgress(QStringLiteral("Downloading tool files..."));
        QCOMPARE(window->close(), closes);
        // The progress window is opened and closed through free functions and does not belong to
        // this window. It is closed and its events are delivered here, so that it blocks neither
        // the close below nor the next row.
        CloseUpdateProgress();
        QCoreApplication::processEvents();
        dataModule.UpdatePending = false;
        // With both reasons gone the window has to close. In the idle row it is closed already,
        // and closing it again has to succeed too.
        QVERIFY(window->close());
    }

    void tabStripIsAccessible()
    {
        const auto window = makeMainWindow();
        // The strip is searched from the window's root, as a screen reader would reach it, and
        // then compared with the control itself.
        QAccessibleInterface *tabs = findByRole(QAccessible::queryAccessibleInterface(window.get()),
                                                QAccessible::PageTabList);
        QVERIFY(tabs);
        QCOMPARE(tabs->object(), window->tabMain);
        QCOMPARE(tabs->childCount(), 16);
        // The accessible names are without the blanks of the tab texts. The children are in strip
        // order, so number 12 is Buyers, as in kAllTabs.
        QCOMPARE(tabs->child(0)->text(QAccessible::Name), QStringLiteral("Summary"));
        QCOMPARE(tabs->child(12)->text(QAccessible::Name), QStringLiteral("Buyers"));
        // Pressing a tab through accessibility selects it like a click.
        tabs->child(12)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(frontCaption(*window), QStringLiteral("Buyers"));
        QCOMPARE(window->pnlTop->text(), QStringLiteral(" Buyers "));
    }

    void narrowWindowScrollsTheTabs()
    {
        const auto window = makeMainWindow();
        window->resize(1800, 800);
        // The strip counts its visible tabs after the new size has reached it, so the waiting
        // events are delivered before each check.
        QCoreApplication::processEvents();
        QCOMPARE(window->tabMain->VisibleTabs(), 16);
        QVERIFY(!window->tabMain->Scroller()->isVisible());
        window->resize(700, 600);
        QCoreApplication::processEvents();
        QVERIFY(window->tabMain->VisibleTabs() < 16);
        // The first tabs stay reachable.
        QVERIFY(window->tabMain->Scroller()->isVisible());
    }

    void doubleClickCopiesTheTabList()
    {
        const auto window = makeMainWindow();
        window->SetRoleTabs(QStringLiteral("\" Locate \",Buyers"));
        QTest::mouseDClick(window->pnlTop, Qt::LeftButton);
        // Each tab gives one line with a line end after it, the last one included, and keeps the
        // blanks the role gave it: " Locate " but "Buyers".
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral(" Locate \nBuyers\n"));
    }

    // Every seam a library of the program calls has its implementation, so no menu entry of a
    // complete build can lead to nothing.
    void everySeamIsProvided()
    {
        // The registry is filled as the program fills it, without a window or a connection;
        // MissingSeams then names what has no implementation.
        TFrameRegistry registry;
        RegisterSubsystems(registry);
        QCOMPARE(registry.MissingSeams(), QStringList());
    }

    void menus()
    {
        const auto window = makeMainWindow();
        // The summary has no menu of its own.
        window->SelectTab(QStringLiteral("Summary"));
        QStringList menus;
        const QList<QAction *> top = window->mnuMain->actions();
        for (const QAction *action : top)
            menus << action->text();
        // The texts are compared with their ampersands, so a changed access key shows here as
        // well.
        QCOMPARE(menus, (QStringList{"&File", "A&dmin", "&Tools", "&Sale Day", "&Help"}));
        // Until a privileged user logs in, nobody sees the Admin menu.
        QVERIFY(!window->mnuAdmin->menuAction()->isVisible());
        QStringList fileItems;
        const QList<QAction *> file = window->mnuFile->actions();
        for (const QAction *action : file)
            fileItems << action->objectName();
        // The entries are compared by object name and in order, so an entry that is added, lost or
        // moved shows at once.
        QCOMPARE(fileItems, (QStringList{"actChangePassword", "UserSettings1", "actPrinterSetup", "actClose"}));
        QStringList helpItems;
        const QList<QAction *> help = window->mnuHelp->actions();
        for (const QAction *action : help)
            helpItems << action->objectName();
        QCOMPARE(helpItems, (QStringList{"itmHelpContents", "itmHelpSearch", "actWhatsNew",
                                         "mnuSupportAndTrainingItem", "itmAbout", "DataSetFirst1"}));
        // The other standard data-set and edit actions have no item.
        for (const char *name : {"DataSetLast1", "DataSetNext1", "DataSetPrior1", "EditCopy1", "EditCut1", "EditPaste1"})
            QVERIFY2(window->findChild<QAction *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly), name);
        // "Vendors..." is there, hidden.
        auto *vendors = window->findChild<QAction *>(QStringLiteral("Vendors1"));
        QVERIFY(vendors);
        QVERIFY(!vendors->isVisible());
        QVERIFY(window->mnuTools->actions().contains(vendors));
        auto *support = window->findChild<QMenu *>(QStringLiteral("mnuSupportAndTraining"));
        QVERIFY(support);
        QCOMPARE(support->actions().size(), 6);
        QCOMPARE(window->actClose->text(), QStringLiteral("E&xit"));
        QVERIFY(window->actChangePassword->isEnabled());
        QVERIFY(window->actWhatsNew);
        // The frame does not link printing: the set-up entry waits for the program to bind it.
        window->UpdateActions();
        QVERIFY(!window->actPrinterSetup->isEnabled());
        QCOMPARE(window->actPrinterSetup->statusTip(), TfrmMainBase::PlaceholderHint());
        int setups = 0;
        // An entry without a menu and a caption binds the handler to the action of that name and
        // adds nothing: the File menu still has four entries, and the caption below is the one the
        // action had before.
        window->AddMenuEntries({{QString(), QStringLiteral("actPrinterSetup"), QString(), {}, {}, {}, [&setups] { ++setups; }}});
        QCOMPARE(window->mnuFile->actions().size(), 4);
        window->UpdateActions();
        QVERIFY(window->actPrinterSetup->isEnabled());
        QCOMPARE(window->actPrinterSetup->text(), QStringLiteral("Printer Setup..."));
        window->actPrinterSetup->trigger();
        QCOMPARE(setups, 1);
    }

    void firstGoesToTheFocusedGridsFirstRow()
    {
        const auto window = makeMainWindow();
        auto *first = window->findChild<QAction *>(QStringLiteral("DataSetFirst1"));
        QVERIFY(first);
        ScriptedConnection connection;
        // The scripted connection takes the place of the server and gives three rows with one
        // column.
        connection.columns = {{QStringLiteral("id"), ColumnType::Integer, 0}};
        connection.rows = {{qint64(1)}, {qint64(2)}, {qint64(3)}};
        TAstaClientDataSet dataSet(nullptr, &connection);
        dataSet.SetSQL(QStringLiteral("select id from t"));
        dataSet.Open();
        // The data set goes to row 3 first, since First is disabled when the grid is already on
        // the first row.
        dataSet.Last();
        // The grid is a child of the MDI area but lives on the stack. It is declared after the
        // window and the data set, so it is destroyed before both, as it has to be.
        TDBGrid grid(window->mdiArea);
        grid.SetDataSet(&dataSet);
        grid.show();
        // Nothing focused: nothing to go to.
        window->UpdateActions();
        QVERIFY(!first->isEnabled());
        grid.setFocus();
        // Focus may arrive only after some events, so the case waits for it; the actions below
        // look for the focused grid.
        QTRY_VERIFY_WITH_TIMEOUT(grid.hasFocus(), kHangMs);
        window->UpdateActions();
        QVERIFY(first->isEnabled());
        first->trigger();
        QCOMPARE(dataSet.RecNo(), 1);
        // The grid is on row 1 now, so First has nothing left to do and is disabled again.
        window->UpdateActions();
        QVERIFY(!first->isEnabled());

        // Next, Last and Prior move the same grid; each is disabled at its end.
        const auto action = [&window](const char *name) { return window->findChild<QAction *>(QString::fromLatin1(name)); };
        // ExecuteAction answers whether the action had something to do. The moves go from row 1 to
        // 2, on to 3 and back to 2.
        QVERIFY(window->ExecuteAction(action("DataSetNext1")));
        QCOMPARE(dataSet.RecNo(), 2);
        QVERIFY(window->ExecuteAction(action("DataSetLast1")));
        QCOMPARE(dataSet.RecNo(), 3);
        QVERIFY(window->ExecuteAction(action("DataSetPrior1")));
        QCOMPARE(dataSet.RecNo(), 2);
    }

    void editActionsWorkOnTheFocusedEdit()
    {
        const auto window = makeMainWindow();
        auto *edit = new QLineEdit(QStringLiteral("stock 4711"), window->mdiArea);
        edit->show();
        edit->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(edit->hasFocus(), kHangMs);
        // Copy and Cut need a selection. It is still there after the copy, so Cut takes the same
        // text.
        edit->selectAll();
        auto *copy = window->findChild<QAction *>(QStringLiteral("EditCopy1"));
        QCOMPARE(copy->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
        QVERIFY(window->ExecuteAction(copy));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("stock 4711"));
        QVERIFY(window->ExecuteAction(window->findChild<QAction *>(QStringLiteral("EditCut1"))));
        // Cut empties the edit and puts the text on the clipboard, from where Paste brings it back
        // below.
        QCOMPARE(edit->text(), QString());
        QVERIFY(window->ExecuteAction(window->findChild<QAction *>(QStringLiteral("EditPaste1"))));
        QCOMPARE(edit->text(), QStringLiteral("stock 4711"));
        // A control without an edit's slots gives the actions nothing to do.
        window->mdiArea->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(window->mdiArea->hasFocus(), kHangMs);
        QVERIFY(!window->ExecuteAction(copy));
        delete edit;
    }

    // The front tab's own menus come after the frame's, Help included, as the tabs change.
    void actionMenuFollowsTheFrontList()
    {
        const auto window = makeMainWindow();
        // Gives each top menu as caption and owner, as in "&Action/frmBuyers". The owner is the
        // object name of the menu's parent: it tells the frame's menus from a tab's, and the
        // Action menu of one tab from that of another.
        const auto topMenus = [&window] {
            QStringList menus;
            const QList<QAction *> top = window->mnuMain->actions();
            for (const QAction *action : top)
                menus << action->text() + QLatin1Char('/') + (action->menu() ? action->menu()->parent()->objectName() : QString());
            return menus;
        };
        window->SelectTab(QStringLiteral("Buyers"));
        QCOMPARE(topMenus(), (QStringList{"&File/mnuMain", "A&dmin/mnuMain", "&Tools/mnuMain", "&Sale Day/mnuMain",
                                           "&Help/mnuMain", "&Action/frmBuyers"}));
        window->SelectTab(QStringLiteral("Locate"));
        QCOMPARE(topMenus(), (QStringList{"&File/mnuMain", "A&dmin/mnuMain", "&Tools/mnuMain", "&Sale Day/mnuMain",
                                           "&Help/mnuMain", "&Action/frmLocate"}));
        // The Reports tab brings both of its catalogue menus; only the one of the pool shows.
        window->SelectTab(QStringLiteral("Reports"));
        QCOMPARE(topMenus(), (QStringList{"&File/mnuMain", "A&dmin/mnuMain", "&Tools/mnuMain", "&Sale Day/mnuMain",
                                           "&Help/mnuMain", "&Reports/frmReports", "&Reports/frmReports"}));
        // Both menus have the same caption and owner, so the list above cannot tell them apart;
        // counting the visible ones shows that just one is on view.
        int shown = 0;
        for (const QAction *action : window->mnuMain->actions())
            shown += action->text() == u"&Reports" && action->isVisible() ? 1 : 0;
        QCOMPARE(shown, 1);
        window->SelectTab(QStringLiteral("Summary"));
        // Summary brings no menu, so those of the Reports tab have to be gone from the bar and not
        // merely hidden.
        QCOMPARE(topMenus(), (QStringList{"&File/mnuMain", "A&dmin/mnuMain", "&Tools/mnuMain", "&Sale Day/mnuMain",
                                           "&Help/mnuMain"}));
    }

    void subsystemMenusGoBeforeHelp()
    {
        TFrameRegistry registry;
        int runs = 0;
        bool allowed = false;
        registry.AddMenu(QStringLiteral("mnuExtras"), QStringLiteral("&Extras"));
        // The first entry has a condition and a handler. The second has neither, but its last
        // value makes it a submenu, which is why it is looked up as a QMenu below.
        registry.AddMenuEntries({
            {QStringLiteral("mnuExtras"), QStringLiteral("actBidEntry"), QStringLiteral("Bid Entry..."), {}, {},
             [&allowed] { return allowed; }, [&runs] { ++runs; }},
            {QStringLiteral("mnuExtras"), QStringLiteral("mnuExtrasReports"), QStringLiteral("Reports"), {}, {}, {}, {},
             true},
        });
        TfrmMain window;
        // A bare window without tabs is enough here, as the registry's menus do not depend on the
        // tab windows.
        registry.BuildMenus(window);
        QStringList menus;
        const QList<QAction *> top = window.mnuMain->actions();
        for (const QAction *action : top)
            menus << action->text();
        QCOMPARE(menus, (QStringList{"&File", "A&dmin", "&Tools", "&Sale Day", "&Extras", "&Help"}));
        auto *entry = window.findChild<QAction *>(QStringLiteral("actBidEntry"));
        QVERIFY(entry);
        QVERIFY(window.findChild<QMenu *>(QStringLiteral("mnuExtrasReports")));
        window.UpdateActions();
        // The condition is asked by UpdateActions and answers false so far. Setting the flag alone
        // enables nothing until UpdateActions runs again.
        QVERIFY(!entry->isEnabled());
        allowed = true;
        window.UpdateActions();
        // Triggering a disabled action does nothing in Qt, so the one run also proves that the
        // entry was enabled.
        entry->trigger();
        QCOMPARE(runs, 1);
    }

    void closingRunsTheListsCloseStep()
    {
        const auto window = makeMainWindow();
        auto *list = qobject_cast<TfrmMDIChildData *>(childByClass(*window, "TfrmBuyers"));
        QVERIFY(list);
        int closeSteps = 0;
        // The counter hangs on the data set's own signal, so it catches a close step that runs
        // twice as well as one that is left out.
        connect(list->adsMaster, &TAstaClientDataSet::beforeClose, this, [&closeSteps] { ++closeSteps; });
        ScriptedConnection connection;
        connection.columns = {{QStringLiteral("id"), ColumnType::Integer, 0}};
        connection.rows = {{qint64(1)}};
        list->adsMaster->SetConnection(&connection);
        list->adsMaster->SetSQL(QStringLiteral("select id from pl_company"));
        // The list has to be open when the window closes, or there would be no close step to
        // count.
        list->adsMaster->Open();
        QVERIFY(window->close());
        QCOMPARE(closeSteps, 1);
        QVERIFY(!list->adsMaster->Active());
    }

    // The service's answer decides the message: 0 is success, 1 a wrong password, and -1 a
    // failure.
    void changePassword_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("changed") << 0 << "Password changed";
        QTest::newRow("invalid") << 1 << "Invalid password";
        QTest::newRow("failed") << -1 << "Cannot change password";
    }

    void changePassword()
    {
        QFETCH(int, result);
        QFETCH(QString, message);
        const auto window = makeMainWindow();
        QStringList sent;
        window->Services.ChangePassword = [&](const QString &current, const QString &next) {
            sent << current << next;
            return result;
        };
        ModalWatcher watcher;
        // The dialog is modal and the trigger below returns only after it is closed, so it has to
        // be filled from this callback, which is set beforehand.
        watcher.onDialog = [](QWidget *dialog) {
            auto *form = qobject_cast<TfrmChangePassword *>(dialog);
            QVERIFY(form);
            form->txtPassword0->setText(QStringLiteral("old secret"));
            form->txtPassword1->setText(QStringLiteral("new secret"));
            // The new password is typed the same both times, so that the dialog lets it through to
            // the service.
            form->txtPassword2->setText(QStringLiteral("new secret"));
            form->btnOk->click();
        };
        window->actChangePassword->trigger();
        // Just the old and the new password are sent, and once; the repeated one stays in the
        // dialog.
        QCOMPARE(sent, (QStringList{"old secret", "new secret"}));
        QCOMPARE(watcher.texts, QStringList{message});
    }

    void helpFiles()
    {
        const auto window = makeMainWindow();
        QTemporaryDir shared;
        // File names are added straight to SharedDir, so it has to end with a slash.
        window->SharedDir = shared.path() + QStringLiteral("/");
        ScriptedInteraction user;
        const QList<QUrl> &opened = user.opened;
        auto *manual = window->findChild<QAction *>(QStringLiteral("ZeltoUserManual1"));
        QVERIFY(manual);
        {
            manual->trigger();
            window->actWhatsNew->trigger();
            // The folder is still empty, so each entry says which file it misses, in the order of
            // the triggers. The two have their own wording.
            QCOMPARE(user.texts,
                     (QStringList{QStringLiteral("File \"%1Zelto_UserManual.pdf\" does not exist!!!").arg(window->SharedDir),
                                  QStringLiteral("Error: Help File \"%1WhatsNew.pdf\" does not exist.").arg(window->SharedDir)}));
            QVERIFY(opened.isEmpty());
        }
        QFile news(window->SharedDir + QStringLiteral("WhatsNew.pdf"));
        // An empty file is enough: the window asks only whether it exists and leaves its content
        // to the viewer.
        QVERIFY(news.open(QIODevice::WriteOnly));
        news.close();
        window->actWhatsNew->trigger();
        // The list holds one address although the entry was triggered twice, as the first attempt
        // found no file.
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(news.fileName())});
    }

    // OpenDocument goes by the scheme: file, http and https are passed on, others are refused. A
    // new kind of address that the program should open needs a row here.
    void onlyFilesAndWebPagesAreOpened_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("file") << "file:///tmp/manual.pdf" << true;
        QTest::newRow("https") << "https://example.com/support" << true;
        QTest::newRow("http") << "http://example.com/training" << true;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("ftp") << "ftp://example.com/x.exe" << false;
        QTest::newRow("smb") << "smb://server/share/x.exe" << false;
    }

    void onlyFilesAndWebPagesAreOpened()
    {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        const auto window = makeMainWindow();
        ScriptedInteraction user;
        QCOMPARE(window->OpenDocument(QUrl(url)), opened);
        // A refused address must not reach the opener at all; the answer false alone would not
        // show that.
        QCOMPARE(user.opened.size(), opened ? 1 : 0);
    }

    void screenshot()
    {
        const auto window = makeMainWindow();
        window->SelectTab(QStringLiteral("Inventory"));
        window->ShowRowCount(1234, 5678);
        // The case checks only that the pictures can be saved; what they show is for a person to
        // look at. The first has the window's own width of 1024, the second 1440.
        QVERIFY(window->grab().save(QStringLiteral("/tmp/mainwindow-narrow.png")));
        window->resize(1440, 800);
        QCoreApplication::processEvents();
        QVERIFY(window->grab().save(QStringLiteral("/tmp/mainwindow.png")));
    }

    // The entries that still wait for a window: after the program's own bindings, an action or
    // button whose window is not built yet carries the "Not available yet" hint, and no other does.
    // The tab windows and the editors that open windows of other subsystems are made as the
    // program makes them; an entry that waits although its window exists, or an entry that lost
    // its window, shows here. These cases come last: they bind the program's doors for good.
    void onlyEntriesWithoutAWindowWait()
    {
        startAsTheProgram();
        TFrameRegistry registry;
        RegisterSubsystems(registry);
        OfflineDataModule<ScriptedConnection> dm;
        // The vector owns the windows and is declared after the data module, so they are destroyed
        // before the module they point to.
        std::vector<std::unique_ptr<QWidget>> windows;
        for (const auto &[className, make] : registry.TabWindows())
            windows.emplace_back(make());
        // These windows need the data module, so each is made by a lambda that holds it by
        // reference. The new window goes straight into the vector, which owns it from then on. A
        // new editor with entries of its own has to be added here to be covered.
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
        // module.
        auto *main = new TfrmMain;
        // The vector takes over the main window too; the plain pointer is kept only for the
        // binding below.
        windows.emplace_back(main);
        BindProgramMenus(*main, registry, &dm);
        QStringList waiting;
        for (const auto &window : windows)
            waiting << WaitingEntries(*window);
        // Sorting makes the list independent of the order in which the windows were made.
        waiting.sort();
        // The list is printed before it is compared, so that the log names each waiting entry when
        // the case fails.
        qInfo().noquote() << "Waiting entries:\n" + waiting.join(u'\n');
        // Every entry has its window now.
        QCOMPARE(waiting, QStringList());
    }

    // The doors the program binds at start open their windows: each runs, and the window that
    // shows is the one named.
    void doorsOpenTheirWindows_data()
    {
        // The number is the place in the doors array of the case below, counted from 0. Rows and
        // lambdas have to stay in step: a door put in the middle shifts all that follow.
        QTest::addColumn<int>("door");
        QTest::addColumn<QString>("window");
        QTest::newRow("empty assignments: Edit Vehicle Events...") << 0 << "TfrmEditEvents";
        QTest::newRow("stored vehicle: Charges") << 1 << "TfrmEditCharges";
        QTest::newRow("bidder editor: Bidder A/R Charges") << 2 << "TfrmEditBuyerCompanyCharges";
        QTest::newRow("buyer company editor: Buyer Fee Plans") << 3 << "TfrmBFP";
        QTest::newRow("after a scan: E-Fax/E-Mail") << 4 << "TfrmFaxScannedCarFiles";
        QTest::newRow("charges: Internal Charges...") << 5 << "TfrmEditInternalCharges";
        QTest::newRow("network vehicle: Local Car Internal Charges") << 6 << "TfrmEditInternalCharges";
        QTest::newRow("stored vehicle: Payments...") << 7 << "TfrmEditChecks";
        QTest::newRow("tow calls: Edit Comments...") << 8 << "TfrmEditTowCallComments";
        QTest::newRow("payment processes: Edit Charges...") << 9 << "TfrmEditCharges";
        QTest::newRow("payment processes: Edit Checks...") << 10 << "TfrmEditChecks";
        QTest::newRow("change history of a vehicle") << 11 << "TfrmLogHistory";
        QTest::newRow("tow tabs: QuickBooks Sync...") << 12 << "TfrmQuickBooks";
        QTest::newRow("tow-call editor: the caller's caption") << 13 << "TfrmEditVendor";
        QTest::newRow("sign-in desk: Process") << 14 << "TfrmBuyerPayments";
    }

    void doorsOpenTheirWindows()
    {
        QFETCH(int, door);
        QFETCH(QString, window);
        startAsTheProgram();
        TFrameRegistry registry;
        RegisterSubsystems(registry);
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        // The vehicle the charges open for has its vendor fee plan.
        QList<ColumnDesc> car;
        // The ten names here and the ten values of the scripted row below belong together by
        // position, so a column added to one needs its value in the other. The two plan numbers
        // are "4", the three dates are null and the other five are empty.
        for (const char *name : {"vfp_id", "real_vfp_id", "sale_date", "vendor_billed_date", "vendor_paid_date", "dispatch_driver",
                                 "location_county", "tow_fee", "charges_notes", "email"})
            car.append({QLatin1String(name), ColumnType::String, 0});
        dm.connection.answer(QStringLiteral("as real_vfp_id"), car,
                             {{QStringLiteral("4"), QStringLiteral("4"), QVariant(), QVariant(), QVariant(), QString(), QString(),
                               QString(), QString(), QString()}});
        ModalWatcher watcher;
        QStringList shown;
        // Notes the class of each window that shows and then rejects it if it is a dialog. The
        // timer with no delay does this from the dialog's own event loop, so that the door returns
        // and the case can go on.
        watcher.onDialog = [&shown](QWidget *dialog) {
            shown << QString::fromLatin1(dialog->metaObject()->className());
            if (auto *modal = qobject_cast<QDialog *>(dialog))
                QTimer::singleShot(0, modal, &QDialog::reject);
        };
        // Most doors go through a contract, as a caller in another subsystem would; a few press
        // the action of a window or run the window itself. Some calls appear twice because two
        // places in the program lead to the same window.
        const std::function<void()> doors[] = {
            [&] { TSeam<TInventoryContract>::Get().Events({dm, nullptr}, 5); },
            [&] {
                TSeam<TAccountingContract>::Get().Charges({dm, nullptr}, 5);
            },
            [&] {
                TSeam<TAccountingContract>::Get().CompanyAccount({dm, nullptr}, TAccountingContract::BuyerCharges, 3, 7, 0);
            },
            [&] {
                // The editor is never shown: its action is triggered directly, so the fee plan
                // window is what the watcher sees.
                TfrmEditBuyerOrganization editor(nullptr, &dm);
                editor.actBFP->trigger();
            },
            [&] { TSeam<TInventoryContract>::Get().FaxOrMailScannedFiles({dm, nullptr}, 5, QStringLiteral("Title"), {}); },
            [&] {
                TfrmEditCharges charges(nullptr, &dm);
                // The vehicle is set before the action runs, as the charges window is made without
                // one here.
                charges.Id = 5;
                // This check returns from the lambda only, but the action is then not triggered,
                // so the window is missing from the list below as well.
                QVERIFY(charges.actInternalCharges->isEnabled());
                charges.actInternalCharges->trigger();
            },
            [&] {
                TSeam<TAccountingContract>::Get().InternalCharges({dm, nullptr}, 5, 0, TInternalChargeScan::None);
            },
            [&] {
                TSeam<TAccountingContract>::Get().Payments({dm, nullptr}, 5);
            },
            [&] { TSeam<TInventoryContract>::Get().TowCallComments({dm, nullptr}, 7); },
            [&] {
                TSeam<TAccountingContract>::Get().Charges({dm, nullptr}, 5);
            },
            [&] {
                TSeam<TAccountingContract>::Get().Payments({dm, nullptr}, 5);
            },
            [&] { TfrmLogHistory(nullptr, &dm).Execute(5, false); },
            [&] {
                TSeam<TAccountingContract>::Get().QuickBooksSync({dm, nullptr}, 3);
            },
            [&] { TSeam<TPartiesContract>::Get().EditVendor({dm, nullptr}, 6); },
            [&] {
                TSeam<TAccountingContract>::Get().BuyerDesk({dm, nullptr}, 7);
            },
        };
        doors[door]();
        // The named window has to be among those shown, as a door may show others on the way. On a
        // failure the windows seen and the messages are printed, which tells a wrong window from a
        // refusal.
        QVERIFY2(shown.contains(window), qPrintable(shown.join(u',') + u'|' + watcher.texts.join(u',')));
    }

    // An auction window reaches the main window it runs under up its parents: a dialog made over
    // a tab list (the network sale, the bidding console) opens its web address through the
    // frame's opener, whose answer it gets; a window made alone reaches no frame.
    void auctionWindowsReachTheFrameTheyRunUnder()
    {
        startAsTheProgram();
        TFrameRegistry registry;
        RegisterSubsystems(registry);
        const auto window = makeMainWindow();
        ScriptedInteraction user;
        // The opener is told to answer false, so the false below proves that its answer comes back
        // to the caller and not a fixed success.
        user.opens = false;
        const QList<QUrl> &opened = user.opened;
        TfrmMDIChildBase *tab = childByClass(*window, "TfrmAuctions");
        QVERIFY(tab);
        // The tab window is the dialog's parent, and through it the main window can be reached;
        // the widget made further down has no parent at all.
        QDialog dialog(tab);
        QVERIFY(!Interaction().OpenUrl(QUrl(QStringLiteral("https://audio.example/lane-A"))));
        // The address was handed on although the answer was false: the opener was asked and not
        // passed over.
        QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://audio.example/lane-A"))});
        // No frame, no data module: nothing to make active, and nothing breaks.
        QWidget alone;
        ActivateAuctionUnder(alone, 802);
        ActivateAuctionUnder(dialog, 802);
    }

    // A menu entry the program gives a hint shows it where it is hovered: on the status line in
    // the tab windows' menus, in the drop-down itself in windows without a status line.
    void menuEntriesShowTheirHints_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("hint");
        QTest::newRow("Auctions: Build Sale Lines") << "Auctions" << "actBuildSaleLines" << "Show Build Sale Lines Screen...";
        QTest::newRow("Auctions: Auctions") << "Auctions" << "actAuctionList" << "Show Auctions Screen...";
        QTest::newRow("Auctions: bidding report")
            << "Auctions" << "actBiddingReport" << "To display the online bidding activity for an auction...";
        QTest::newRow("Dealers: Combine")
            << "Dealers" << "actCombineVendor" << "Combine Selected Dealer with Another Dealer (selected Dealer will dissappear)...";
        QTest::newRow("Dealers: Set @Dealers") << "Dealers" << "actSetDlr" << "Set Selected Dealer As @Dealers (Dealers Group)...";
    }

    void menuEntriesShowTheirHints()
    {
        QFETCH(QString, tab);
        QFETCH(QString, action);
        QFETCH(QString, hint);
        const auto window = makeMainWindow();
        QAction *entry = nullptr;
        // The action is searched only inside the tab with the row's caption, so an action of the
        // same name in another tab cannot stand in for it.
        for (TfrmMDIChildBase *child : window->MDIChildren())
            if (child->Caption() == tab)
                entry = child->findChild<QAction *>(action);
        QVERIFY(entry);
        QCOMPARE(entry->statusTip(), hint);
        // The same text has to be in both places: the status line shows the status tip, a
        // drop-down the tool tip.
        QCOMPARE(entry->toolTip(), hint);
    }

    void dropDownsWithoutAStatusLineShowTheirHints()
    {
        OfflineDataModule<ScriptedConnection> dm;
        TfrmEditCarAssignment editor(&dm);
        auto *bfp = editor.findChild<QToolButton *>(QStringLiteral("btnBFPSupport"));
        QVERIFY(bfp && bfp->menu());
        // A QMenu shows no tool tips of its actions unless this is switched on, so the hint text
        // alone would not be enough.
        QVERIFY(bfp->menu()->toolTipsVisible());
        QCOMPARE(editor.actClearBuyerFee->toolTip(),
                 QStringLiteral("To clear buyer fees of the vehicle (Storage, Misc., Late, Gate, and Load)..."));
        TfrmVendorComplexPayment payment(&dm);
        auto *methods = payment.findChild<QToolButton *>(QStringLiteral("btnPaymentMethod"));
        QVERIFY(methods && methods->menu());
        QVERIFY(methods->menu()->toolTipsVisible());
        QCOMPARE(payment.actIssueCheck->toolTip(), QStringLiteral("To close selected items with issuing a check/EFT back to a Vendor..."));
    }

    // An entry that waits for its window carries the menu table's hint once a subsystem binds
    // it, unless the binding brings a hint of its own; the hint a window does not exist for is
    // gone.
    void boundEntriesKeepTheirHints()
    {
        startAsTheProgram();
        TFrameRegistry registry;
        RegisterSubsystems(registry);
        OfflineDataModule<ScriptedConnection> dm;
        TfrmMain window;
        auto *daemon = window.findChild<QAction *>(QStringLiteral("itmCarPhotosDaemon"));
        QVERIFY(daemon);
        // Before the binding the entry carries the placeholder hint; the check after
        // BindProgramMenus shows that it was replaced.
        QCOMPARE(daemon->statusTip(), TfrmMainBase::PlaceholderHint());
        BindProgramMenus(window, registry, &dm);
        QCOMPARE(daemon->statusTip(), QStringLiteral("Automated Photo Uploader..."));
        QCOMPARE(window.findChild<QAction *>(QStringLiteral("itmSynchronizeTime"))->statusTip(),
                 QStringLiteral("It is necessary to synchronize time to have FTP file transfers working..."));

        const QString tools = window.mnuTools->objectName();
        // Both entries are made without a handler and with the same table hint, so that the two
        // bindings below differ in nothing but their own hint.
        window.AddMenuEntries({{tools, QStringLiteral("actTableHint"), QStringLiteral("Table Hint..."), QStringLiteral("From the table"),
                                {}, {}, {}, false, true},
                               {tools, QStringLiteral("actOwnHint"), QStringLiteral("Own Hint..."), QStringLiteral("From the table"),
                                {}, {}, {}, false, true}});
        // The second call names the same two actions, now with a handler. The first brings no hint
        // and keeps the one from the table; the second brings its own, which takes its place.
        window.AddMenuEntries({{tools, QStringLiteral("actTableHint"), QString(), {}, {}, {}, [] {}},
                               {tools, QStringLiteral("actOwnHint"), QString(), QStringLiteral("From the binding"), {}, {}, [] {}}});
        QCOMPARE(window.findChild<QAction *>(QStringLiteral("actTableHint"))->statusTip(), QStringLiteral("From the table"));
        QCOMPARE(window.findChild<QAction *>(QStringLiteral("actOwnHint"))->statusTip(), QStringLiteral("From the binding"));
    }

    // The lists' filter dialog the program provides is the print engine's dialog: a one-value
    // page answers what the user left in it with its label, the date-and-text page its two
    // values; Cancel answers false.
    void programsFilterDialogAnswersThePage()
    {
        startAsTheProgram();
        TFrameRegistry registry;
        RegisterSubsystems(registry);
        TPrintingContract &dialog = TSeam<TPrintingContract>::Get();
        const QString history = AppRegistryKey() + QStringLiteral("MRUPrompt\\Comment");
        // The texts typed on the page are remembered under this key. It is cleared before the case
        // so that old entries do not get in, and the guard clears it again on every way out, a
        // failed check included.
        Registry::deleteTree(history);
        const auto forgetHistory = qScopeGuard([&] { Registry::deleteTree(history); });
        ModalWatcher watcher;
        // Sets what the next page gets: a text in the named field, then a click on OK or Cancel.
        // The inner lambda takes its values by copy, as it runs only after enter() has returned.
        const auto enter = [&watcher](const char *field, const QString &text, bool ok) {
            watcher.onDialog = [field, text, ok](QWidget *page) {
                QWidget *edit = page->findChild<QWidget *>(QString::fromLatin1(field));
                // The field may be a line edit or a combo box, depending on the page; each takes
                // its text through a call of its own.
                if (auto *line = qobject_cast<QLineEdit *>(edit))
                    line->setText(text);
                else if (auto *box = qobject_cast<QComboBox *>(edit))
                    box->setEditText(text);
                page->findChild<QPushButton *>(ok ? QStringLiteral("btnOk") : QStringLiteral("btnCancel"))->click();
            };
        };

        // The answer goes in with the values the page starts from. Only the upper one is typed
        // over, so "100" comes back as it was, "900" becomes "950", and the label is the caption
        // of the value.
        TFilterAnswer range;
        range.Value = QStringLiteral("100");
        range.Value2 = QStringLiteral("900");
        enter("edtRange3To", QStringLiteral("950"), true);
        QVERIFY(dialog.AskFilterValue(nullptr, 3, QStringLiteral("Filter Dialog"), QStringLiteral("Stock"), QString(), range));
        QCOMPARE((QStringList{range.Value, range.Value2, range.Label}), (QStringList{"100", "950", "Stock"}));

        TFilterAnswer dated;
        // The date goes in as numbers with the month first and comes back with the day first and
        // the month in letters, so callers must not expect the form they passed in.
        dated.Value = QStringLiteral("03/05/2026");
        enter("cboText9", QStringLiteral("late"), true);
        QVERIFY(dialog.AskFilterTwoValues(nullptr, 9, QStringLiteral("Select..."), QStringLiteral("Date"), QStringLiteral("Comment"),
                                    QString(), QString(), dated));
        QCOMPARE((QStringList{dated.Value, dated.Value2}), (QStringList{"05-MAR-2026", "late"}));

        TFilterAnswer cancelled;
        cancelled.Value = QStringLiteral("100");
        // The same text is typed as before, so only the button differs: the answer false comes
        // from Cancel and not from an empty page.
        enter("edtRange3To", QStringLiteral("950"), false);
        QVERIFY(!dialog.AskFilterValue(nullptr, 3, QStringLiteral("Filter Dialog"), QStringLiteral("Stock"), QString(), cancelled));
        enter("cboText9", QStringLiteral("late"), false);
        QVERIFY(!dialog.AskFilterTwoValues(nullptr, 9, QStringLiteral("Select..."), QStringLiteral("Date"), QStringLiteral("Comment"),
                                     QString(), QString(), dated));
    }
};

} // namespace tst_mainwindow

// QTest runs the slots in the order of their declaration, so the cases that bind the program's
// parts for the whole process have to stay at the end of the class.
QTEST_MAIN(tst_mainwindow::TestMainWindow)
#include "tst_mainwindow.moc"
