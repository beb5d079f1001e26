#include "frame/monitors/monitormenus.h"

#include "frame/datamodule/dmmain.h"
#include "frame/monitors/iaadata.h"
#include "frame/mainwindow/mainwindow.h"
#include "frame/monitors/oraclesessions.h"
#include "frame/monitors/servertest.h"
#include "frame/monitors/xmlinterface.h"

#include <QMenu>
#include <QPointer>

namespace {

// The pool whose partner photos the download handles.
constexpr int kPartnerPhotoPool = 86;

// A window that stays open beside the main window: made at its first use, it lives for the run
// (closing hides it, with the settings the user gave it) and is shown again after.
template <class Window>
void ShowModeless(QPointer<Window> &window, TfrmMain &main, TdmMain *dataModule)
{
    if (!window) {
        window = new Window(&main, dataModule);
        window->setWindowFlag(Qt::Window);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

void AddMonitorMenus(TfrmMain &window, TdmMain *dataModule)
{
    const QString admin = window.mnuAdmin->objectName();
    auto sessions = std::make_shared<QPointer<TfrmOracleSessions>>();
    auto exchange = std::make_shared<QPointer<TfrmXML_Interface>>();
    auto serverTest = std::make_shared<QPointer<TfrmServerTest>>();
    window.AddMenuEntries({
        {admin, QStringLiteral("OracleConnections1"), QStringLiteral("Oracle Status..."), {}, {}, {},
         [&window, dataModule, sessions] {
             ShowModeless(*sessions, window, dataModule);
             (*sessions)->ExecuteDefault();
         }},
        {admin, QStringLiteral("actXML_Interface"), QStringLiteral("AIMS XML Interface..."), {}, {}, {},
         [&window, dataModule, exchange] { ShowModeless(*exchange, window, dataModule); }},
        {admin, QStringLiteral("actIAAData"), QStringLiteral("IAA Data..."), {}, {}, {},
         [&window, dataModule] {
             TfrmIAAData download(&window, dataModule);
             download.Execute(kPartnerPhotoPool, false);
         }},
        {QStringLiteral("mnuTest"), QStringLiteral("TestOrvikServer1"), QStringLiteral("Test OrvikServer"), {}, {}, {},
         // One window for the run: its statistics add up over every showing.
         [&window, dataModule, serverTest] {
             if (!*serverTest)
                 *serverTest = new TfrmServerTest(&window, dataModule);
             (*serverTest)->exec();
         }},
    });
}
