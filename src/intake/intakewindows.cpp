#include "intake/intakewindows.h"
#include "frame/bases/keptgrideditor.h"

#include "frame/datamodule/dmmain.h"
#include "frame/mainwindow/mainbase.h"
#include "frame/tabs/frameregistry.h"
#include "intake/acceptassignment.h"
#include "intake/editrba.h"
#include "intake/emptyassignments.h"
#include "intake/intakeservices.h"
#include "intake/newassignment.h"
#include "intake/towinventory.h"
#include "intake/newcarwizard.h"
#include "intake/wholecarwizard.h"
#include "frame/barcode/barcodedispatcher.h"
#include "frame/connection/modalresult.h"

#include <QPointer>

namespace {

// One editor of a kind for the run, made at its first use beside the list's window: what it
// reads once (the wizards' pick lists, the whole-car announcement menu, the representative
// picker's list) is kept between uses.
template<class Editor>
Editor &runSingleEditor(TdmMain *dm, QWidget *window)
{
    static QPointer<Editor> editor;
    static TdmMain *madeFor = nullptr;
    if (!editor || madeFor != dm) {
        delete editor.data();
        editor = new Editor(dm, window);
        madeFor = dm;
    }
    return *editor;
}

} // namespace

qint64 RunNewAssignmentWizard(TdmMain *dataModule, QWidget *window)
{
    if (!dataModule)
        return 0;
    TfrmNewCarWizard &wizard = dataModule->Session.WholeCarAuction ? runSingleEditor<TfrmNewWholeCarWizard>(dataModule, window)
                                                                   : runSingleEditor<TfrmNewCarWizard>(dataModule, window);
    return wizard.Execute(0, false) == ModalResult::Ok ? wizard.NewInventoryId : 0;
}

bool RunAcceptAssignment(TdmMain *dataModule, QWidget *window, qint64 inventoryId)
{
    return dataModule && runSingleEditor<TfrmAcceptAssignment>(dataModule, window).Execute(inventoryId, false) == ModalResult::Ok;
}

void RegisterIntakeWindows(TFrameRegistry &registry)
{
    ProvideIntakeContract(registry);
    registry.AddTabWindow<TfrmNewAssignment>("TfrmNewAssignment");
    registry.AddTabWindow<TfrmTowAssignments>("TfrmTowAssignments");
    registry.AddTabWindow<TfrmTowInventory>("TfrmTowInventory");
    registry.AddDataModuleMenus([](TfrmMainBase &window, TdmMain *dataModule) {
        // The pool's address book, to look through (not to pick from).
        window.AddMenuEntries({{QStringLiteral("mnuTools"), QStringLiteral("itmAddressBook"), QStringLiteral("Address Book..."),
                                {}, {}, {}, [dataModule] {
                                    TfrmAddressBook &book = AddressBookWindow(*dataModule);
                                    book.KeepData = false;
                                    book.Execute(dataModule->Session.PoolId);
                                }},
                               // The assignment plans of every vendor of the domain.
                               {QStringLiteral("mnuTools"), QStringLiteral("actRBA"), QStringLiteral("Rule Based Assignments (RBA)..."),
                                {}, {}, {}, [&window, dataModule] {
                                    KeptGridEditor<TfrmEditRBA>(&window, dataModule).Execute(0);
                                }}});
    });
}
