#include "intake/intakewindows.h"

#include "frame/datamodule/dmmain.h"
#include "frame/mainwindow/mainbase.h"
#include "frame/tabs/frameregistry.h"
#include "intake/intakeservices.h"

void RegisterIntakeWindows(TFrameRegistry &registry)
{
    registry.AddTabWindow<TfrmNewAssignment>("TfrmNewAssignment");
    registry.AddTabWindow<TfrmTowAssignments>("TfrmTowAssignments");
    registry.AddTabWindow<TfrmTowInventory>("TfrmTowInventory");
    // The pool's address book, to look through (not to pick from).
    registry.AddDataModuleMenus([](TfrmMainBase &window, TdmMain *dataModule) {
        window.AddMenuEntries({{QStringLiteral("mnuTools"), QStringLiteral("itmAddressBook"), QStringLiteral("Address Book..."),
                                {}, {}, {}, [&window, dataModule] {
                                    TfrmAddressBook book(dataModule, &window);
                                    book.Execute(dataModule->Session.PoolId);
                                }}});
    });
}
