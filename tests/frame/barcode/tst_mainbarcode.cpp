// The main window's scanner hook with the program's own tab windows: codes reach the dispatcher
// through Ctrl+L, tabs change as the routes ask, and a route whose window cannot take the code
// yet tells the user so instead of doing nothing; every route has its window in the program.
#include "contracts/accounting.h"
#include "frame/barcode/barcodedispatcher.h"
#include "contracts/intake.h"
#include "frame/barcode/barcodetargets.h"
#include "frame/bases/childcardata.h"
#include "frame/bases/mdichildbase.h"
#include "frame/mainwindow/mainwindow.h"
#include "frame/tabs/seam.h"
#include "inventory/editcarqa.h"
#include "scriptedconnection.h"
#include "scriptedinteraction.h"
#include "subsystemwindows.h"
#include "testdatamodules.h"

#include <QAction>
#include <QTest>

#include <functional>

namespace tst_mainbarcode {


class TestMainBarcode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scannedCodesFollowTheTabs()
    {
        TfrmMain window;
        AddSubsystemTabWindows(window);
        QVERIFY(window.SetRoleTabs(QStringLiteral("Locate,Inventory,Assignments,Buyers")));
        window.show();
        window.SelectTab(QStringLiteral("Inventory"));
        QCOMPARE(window.ActiveMDIChild()->Caption(), QStringLiteral("Inventory"));

        QStringList scans{QStringLiteral("21000012345"), QStringLiteral("4100000042"), QStringLiteral("9")};
        ScriptedInteraction user;
        user.answerWith(QStringLiteral("Reading barcode"), [&scans] { return QVariant(scans.takeFirst()); });
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(user.told(),
                 QStringList({QStringLiteral("Vendor Badge: 21000012345."),
                              QStringLiteral("The list has no field \"ID\"."),
                              QStringLiteral("Unknown Barcode Type: 9.")}));
        // The vehicle route brought the Locate list to the front, which takes the vehicle's code
        // (here without a data module, so with no rows to find it in).
        QCOMPARE(window.ActiveMDIChild()->Caption(), QStringLiteral("Locate"));
    }

    // Every route of a scanned code reaches a window of the program as it is put together at
    // start: the tab windows that take vehicles and badges, the windows bound once the data
    // module exists (pickup, bid entry) and the open car editor.
    void everyRouteReachesItsWindow()
    {
        TFrameRegistry registry;
        RegisterSubsystems(registry);
        OfflineDataModule<ScriptedConnection> dm;
        TfrmMain window;
        registry.BuildMenus(window);
        window.BindDataModule(&dm);
        registry.BindDataModuleMenus(window, &dm);
        for (const auto &[className, make] : registry.TabWindows())
            window.AddMDIChild(make());
        const TBarcodeFrame &frame = window.BarcodeDispatcher->Frame;
        const auto tab = [&window](const char *caption) -> QWidget * {
            const QList<TfrmMDIChildBase *> children = window.MDIChildren();
            for (TfrmMDIChildBase *child : children) {
                if (child->Caption().trimmed() == QLatin1String(caption))
                    return child;
            }
            return nullptr;
        };
        const auto vehicleList = [&tab](const char *caption) { return dynamic_cast<IBarcodeVehicleList *>(tab(caption)) != nullptr; };
        const auto hasAction = [&tab](const char *caption, const char *action) {
            QWidget *list = tab(caption);
            return list && list->findChild<QAction *>(QLatin1String(action));
        };
        TfrmEditCarAssignment carEditor(&dm);
        const std::pair<const char *, std::function<bool()>> routes[] = {
            {"22, 23: the Buyers list", [&] { return dynamic_cast<IBarcodeBuyerList *>(tab("Buyers")) != nullptr; }},
            {"3, 40, 41, 46, 47: the Locate list", [&] { return vehicleList("Locate"); }},
            {"40: the open car editor",
             [&] { return dynamic_cast<IBarcodeCarEditor *>(static_cast<QWidget *>(&carEditor)) != nullptr; }},
            {"42, 43: the Assignments list", [&] { return vehicleList("Assignments"); }},
            {"42, 43: the pickup dialog", [&] { return frame.DataModule && Seams::Find(typeid(TIntakeContract)) != nullptr; }},
            {"44: bid entry", [&] { return frame.BidEntry && frame.BidEntry(); }},
            {"45: Set Vehicle Off Lot", [&] { return vehicleList("Inventory") && hasAction("Inventory", "actMarkOffLot"); }},
            {"49: Set Row and Slot", [&] { return hasAction("Inventory", "actSetRowSlotNoRefresh"); }},
            {"50, 51: the internal charges", [] { return Seams::Find(typeid(TAccountingContract)) != nullptr; }},
        };
        for (const auto &[route, reaches] : routes)
            QVERIFY2(reaches(), route);
    }
};

} // namespace tst_mainbarcode

QTEST_MAIN(tst_mainbarcode::TestMainBarcode)
#include "tst_mainbarcode.moc"
