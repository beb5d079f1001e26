// The main window's scanner hook with the program's own tab windows: codes reach the dispatcher
// through Ctrl+L, tabs change as the routes ask, and a route whose window cannot take the code
// yet tells the user so instead of doing nothing.
#include "frame/barcode/barcodedispatcher.h"
#include "frame/bases/mdichildbase.h"
#include "frame/mainwindow/mainwindow.h"
#include "modalwatcher.h"
#include "subsystemwindows.h"

#include <QTest>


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
        window.BarcodeDispatcher->Frame.ReadCode = [&](QString &code) {
            code = scans.takeFirst();
            return true;
        };
        ModalWatcher watcher;
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(watcher.texts,
                 QStringList({QStringLiteral("Vendor Badge: 21000012345."),
                              QStringLiteral("The list has no field \"ID\"."),
                              QStringLiteral("Unknown Barcode Type: 9.")}));
        // The vehicle route brought the Locate list to the front, which takes the vehicle's code
        // (here without a data module, so with no rows to find it in).
        QCOMPARE(window.ActiveMDIChild()->Caption(), QStringLiteral("Locate"));
    }
};

QTEST_MAIN(TestMainBarcode)
#include "tst_mainbarcode.moc"
