#include "frame/admin/users/appusers.h"
#include "frame/bases/mdichildbase.h"
#include "frame/connection/timerdialog.h"
#include "frame/datamodule/dmmain.h"
#include "printing/dialogs/filterdialog.h"
#include "frame/dialogs/smalldialogs.h"
#include "printing/documents/documentflow.h"
#include "printing/host/frassignment.h"
#include "printing/host/frlist.h"
#include "printing/labels/frmlabel.h"
#include "printing/preview/frpreview.h"
#include "frame/mainwindow/mainwindow.h"
#include "frame/monitors/monitormenus.h"
#include "printing/routing/frmprintsetup.h"
#include "printing/routing/printerrouting.h"
#include "frame/startup/startup.h"
#include "frame/startup/zeltoapplication.h"
#include "app/subsystems.h"
#include "frame/tabs/frameregistry.h"
#include "frame/ucl/ucl.h"
#include "frame/lookups/lookupmenus.h"
#include "frame/config/configmenus.h"
#include "printing/documents/intakeprints.h"
#include "frame/interaction/interaction.h"

#include <QTimer>

#include <cstdlib>

int main(int argc, char *argv[])
{
    // Without TZ, every local-time conversion asks the C library to re-read the zone file;
    // long result sets with dates spend most of their time there.
    if (!std::getenv("TZ"))
        setenv("TZ", ":/etc/localtime", 0);
    TZeltoApplication app(argc, argv);
    UclInitialize();
    TFrameRegistry registry;
    RegisterSubsystems(registry);
    // A seam some library calls with nobody behind it is a fault of the build, found here before
    // any window opens rather than when a user reaches the menu entry.
    if (const QStringList missing = registry.MissingSeams(); !missing.isEmpty()) {
        Interaction().Error(nullptr, QStringLiteral("Zelto"),
                            QStringLiteral("This build of the program is incomplete: nothing implements %1.")
                                .arg(missing.join(QStringLiteral(", "))));
        return 1;
    }
    // The frame does not link the printing library: the program binds its set-up window.
    registry.AddMenuEntries({{QString(), QStringLiteral("actPrinterSetup"), QString(), {}, {}, {},
                              [] { ShowPrinterSetup(QString()); }}});
    FormFactories factories;
    // The data module comes first and the main window second; every tab window created after
    // them lives in the main window.
    TdmMain *dataModule = nullptr;
    TfrmMain *mainWindow = nullptr;
    factories.insert(QStringLiteral("TdmMain"), [&dataModule] {
        dataModule = new TdmMain;
        // From now on an escaped error is reported to the server, then shown.
        dataModule->InstallApplicationExceptionHandler();
        return dataModule;
    });
    factories.insert(QStringLiteral("TfrmMain"), [&dataModule, &mainWindow, &registry] {
        mainWindow = new TfrmMain;
        registry.BuildMenus(*mainWindow);
        if (dataModule) {
            mainWindow->BindDataModule(dataModule);
            AddUserAdministration(*mainWindow, dataModule);
            AddMonitorMenus(*mainWindow, dataModule);
            AddLookupMenus(*mainWindow, dataModule);
            AddConfigurationMenus(*mainWindow, dataModule);
            registry.BindDataModuleMenus(*mainWindow, dataModule);
            TdmMain *dm = dataModule;
            TfrmMain *window = mainWindow;
            mainWindow->AddMenuEntries({{mainWindow->mnuTools->objectName(), QStringLiteral("Labels1"),
                                         QStringLiteral("Labels Options..."), {}, {}, {},
                                         [dm, window] { ShowLabelDesigner(dm, window); }}});
        }
        // Shown once the message loop runs, when every window of the start has been created.
        QTimer::singleShot(0, mainWindow, &QWidget::showMaximized);
        return mainWindow;
    });
    for (const auto &[className, make] : registry.TabWindows()) {
        factories.insert(className, [&mainWindow, make = make] {
            TfrmMDIChildBase *child = make();
            if (mainWindow)
                mainWindow->AddMDIChild(child);
            return child;
        });
    }
    factories.insert(QStringLiteral("TfrmTimerDialog"), [] { return new TfrmTimerDialog; });
    // The shared prompts: one filter dialog and one check-list picker for every caller.
    factories.insert(QStringLiteral("TdlgFilter"), [&dataModule] {
        auto *dialog = new TdlgFilter(nullptr, dataModule);
        SetFilterDialog(dialog);
        return dialog;
    });
    factories.insert(QStringLiteral("TfrmCheckListBox"), [] {
        auto *picker = new TfrmCheckListBox;
        SetCheckListBox(picker);
        return picker;
    });
    // The one preview window shows what the report hosts preview.
    TfrmFRPreview *preview = nullptr;
    factories.insert(QStringLiteral("TfrmFRPreview"), [&preview] { return preview = new TfrmFRPreview; });
    // The shared report hosts print through the workstation's printer routing.
    const auto routeToPrinters = [&preview, &dataModule](TfrmFRBase *host) {
        ConnectReportHost(host, preview);
        // Vehicle photos that a layout shows come from the server's file store.
        if (TdmMain *dm = dataModule) {
            host->FetchStoredFile = [dm](const QString &type, const QString &id, const QString &name, const QString &folder) {
                return dm->FileStore().FetchStoredFile(type, id, name, folder);
            };
        }
        return host;
    };
    // The business documents run over the shared host and the preview window.
    factories.insert(QStringLiteral("TfrmFRList"), [&dataModule, &preview, routeToPrinters] {
        auto *host = new TfrmFRList(dataModule);
        SetDocumentWindows(host, preview);
        return routeToPrinters(host);
    });
    factories.insert(QStringLiteral("TfrmFRAssignmentBase"), [&dataModule, routeToPrinters] {
        auto *host = new TfrmFRAssignmentBase(dataModule);
        SetAssignmentHost(host);
        return routeToPrinters(host);
    });
    factories.insert(QStringLiteral("TfrmFRInvoiceBase"),
                     [&dataModule, routeToPrinters] { return routeToPrinters(new TfrmFRInvoiceBase(dataModule)); });
    const int code = ZeltoMain(factories);
    UclFinalize();
    return code;
}
