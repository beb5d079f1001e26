#include "intake/intakewindows.h"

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

void RegisterIntakeWindows(TFrameRegistry &registry)
{
    // Whole-car pools take their assignments in the four-step twin.
    TfrmChildCarData::NewAssignmentWizard = [](TfrmChildCarData &list) -> qint64 {
        auto *dm = dynamic_cast<TdmMain *>(list.DataModule());
        if (!dm)
            return 0;
        TfrmNewCarWizard &wizard = dm->Session.WholeCarAuction ? runSingleEditor<TfrmNewWholeCarWizard>(dm, list.window())
                                                               : runSingleEditor<TfrmNewCarWizard>(dm, list.window());
        return wizard.Execute(0, false) == ModalResult::Ok ? wizard.NewInventoryId : 0;
    };
    TfrmChildCarData::OpenEmptyAssignments = [](TfrmChildCarData &list, qint64 dealerId, const QString &dealerName, int count) {
        auto *dm = dynamic_cast<TdmMain *>(list.DataModule());
        if (!dm)
            return;
        TfrmCreateEmptyAssignments window(dm, &list);
        window.DealerName = dealerName;
        window.AssignmentCount = count;
        window.Execute(int(dealerId));
    };
    TfrmChildCarData::OpenAcceptAssignment = [](TfrmChildCarData &list, qint64 inventoryId) {
        auto *dm = dynamic_cast<TdmMain *>(list.DataModule());
        if (!dm)
            return false;
        return runSingleEditor<TfrmAcceptAssignment>(dm, list.window()).Execute(inventoryId, false) == ModalResult::Ok;
    };
    registry.AddTabWindow<TfrmNewAssignment>("TfrmNewAssignment");
    registry.AddTabWindow<TfrmTowAssignments>("TfrmTowAssignments");
    registry.AddTabWindow<TfrmTowInventory>("TfrmTowInventory");
    registry.AddDataModuleMenus([](TfrmMainBase &window, TdmMain *dataModule) {
        // The pool's address book, to look through (not to pick from).
        window.AddMenuEntries({{QStringLiteral("mnuTools"), QStringLiteral("itmAddressBook"), QStringLiteral("Address Book..."),
                                {}, {}, {}, [&window, dataModule] {
                                    TfrmAddressBook book(dataModule, &window);
                                    book.Execute(dataModule->Session.PoolId);
                                }},
                               // The assignment plans of every vendor of the domain.
                               {QStringLiteral("mnuTools"), QStringLiteral("actRBA"), QStringLiteral("Rule Based Assignments (RBA)..."),
                                {}, {}, {}, [&window, dataModule] {
                                    TfrmEditRBA plans(dataModule, &window);
                                    plans.Execute(0);
                                }}});
    });
}
