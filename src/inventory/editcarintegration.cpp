// The car editor's events for the outside assignment provider and the tow company's system
// (Elec.Info tab): create, update or cancel the vehicle or its tow there, with the tow's pickup
// order and stickers handed to the tow company's system or mailed to the tow company.
#include "inventory/editcar.h"

#include "common/paramlist.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/tabs/seam.h"
#include "inventory/careditorseams.h"
#include "inventory/editcarparts.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace EditCarParts;

namespace {

// One button of the group: its event, question and when it is offered.
struct TIntegrationStep
{
    // Becomes the button's object name through NamedButton.
    const char *Name;
    const char *Caption;
    // Sent unchanged as ACTIONNAME to the stored procedure. RunIntegrationStep also tests this
    // text: an ending of "_TOW" marks a tow step, and "CANCEL_TOW" gets its own branch, so a
    // renamed event changes which papers are handled.
    const char *Event;
    const char *Question;
};
// The row order is a contract: buttons are created in this order, and UpdateIntegrationButtons
// enables them by position from its own list. A step added, removed or moved here needs the same
// change in that list.
const TIntegrationStep kSteps[] = {
    {"btnAssignmentCreate", "Assignment Create...", "CREATE", "Are you sure you want to CREATE this vehicle in Provider System?"},
    {"btnAssignmentUpdate", "Assignment Update...", "UPDATE", "Are you sure you want to UPDATE this vehicle in Provider System?"},
    {"btnAssignmentCancel", "Assignment Cancel...", "CANCEL", "Are you sure you want to CANCEL this vehicle in Provider System?"},
    {"btnTowCreate", "Tow Create...", "CREATE_TOW", "Are you sure you want to CREATE tow assignment in Tower System?"},
    {"btnTowUpdate", "Tow Update...", "UPDATE_TOW", "Are you sure you want to UPDATE this tow assignment in Tower System?"},
    {"btnTowCancel", "Tow Cancel...", "CANCEL_TOW", "Are you sure you want to CANCEL this tow assignment in Tower System?"},
};

} // namespace

// Builds the status group as a child of the page and returns it for the caller to place. The two
// provider fields are bound to adsMaster, so they show and edit its current row.
QWidget *TfrmEditCar::buildIntegration(QWidget *page)
{
    auto *status = Named("gbIntegrationStatus", new QGroupBox(QStringLiteral("Integration Status"), page));
    // The provider's ids are the administrators' to correct (set at each load).
    auto *ids = new TFormRows(status);
    txtExternalProvider = ids->AddField<TDBEdit>(QStringLiteral("External Provider"), "txtExternalProvider", adsMaster,
                                                 QStringLiteral("EXTERNAL_PROVIDER"));
    txtExternalId = ids->AddField<TDBEdit>(QStringLiteral("External Id"), "txtExternalId", adsMaster, QStringLiteral("EXTERNAL_ID"));
    auto *buttons = new QHBoxLayout;
    for (const TIntegrationStep &step : kSteps) {
        QPushButton *button = NamedButton(status, step.Name, QLatin1String(step.Caption));
        IntegrationButtons << button;
        buttons->addWidget(button);
        // The step is captured by value, since the loop reference is gone by the time of a click.
        // The copied pointers stay valid because they point to string literals.
        connect(button, &QPushButton::clicked, this, [this, step] {
            RunIntegrationStep(QLatin1String(step.Event), QLatin1String(step.Question));
        });
    }
    // These two boxes are not bound to the dataset. They are read only when a tow create or update
    // runs, and both may be ticked, in which case the papers go both ways.
    auto *via = Named("gbSendDocsVia", new QGroupBox(QStringLiteral("Send Docs Via"), status));
    chkSendDocsEmail = Named("chkSendDocsEmail", new QCheckBox(QStringLiteral("E-Mail "), via));
    chkSendDocsTowerApi = Named("chkSendDocsTowerApi", new QCheckBox(QStringLiteral("Tower API "), via));
    auto *viaLayout = new QHBoxLayout(via);
    viaLayout->addWidget(chkSendDocsEmail);
    viaLayout->addWidget(chkSendDocsTowerApi);
    auto *layout = new QVBoxLayout(status);
    layout->addLayout(ids);
    layout->addLayout(buttons);
    layout->addWidget(via);
    // The buttons follow the row as it is edited (a driver picked enables "Tow Create...").
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmEditCar::UpdateIntegrationButtons);
    connect(adsMaster, &TAstaClientDataSet::fieldChanged, this, &TfrmEditCar::UpdateIntegrationButtons);
    connect(adsMaster, &TAstaClientDataSet::stateChanged, this, &TfrmEditCar::UpdateIntegrationButtons);
    return status;
}

// Works out every button's state afresh from the current row, so it can be called at any time and
// in any order. With the dataset closed or empty, all the conditions are false and each button is
// disabled.
void TfrmEditCar::UpdateIntegrationButtons()
{
    const bool row = adsMaster->Active() && !adsMaster->IsEmpty();
    // Known and unknown are not opposites. A row with a provider but an id of 0, or an id without
    // a provider, is neither, and then no button is offered.
    const bool known = row && !text(adsMaster, "EXTERNAL_PROVIDER").isEmpty() && number(adsMaster, "EXTERNAL_ID") != 0;
    const bool unknown = row && text(adsMaster, "EXTERNAL_PROVIDER").isEmpty() && number(adsMaster, "EXTERNAL_ID") == 0;
    const bool yard = row && number(adsMaster, "LOCATION_ID") != 0;
    const bool waiting = row && text(adsMaster, "PICKUP_DATE").isEmpty();
    const bool driver = row && !text(adsMaster, "DISPATCH_DRIVER").isEmpty();
    const bool create = unknown && yard && waiting;
    const bool update = known && yard;
    // Same order as kSteps. With no provider, id 0, a location, no pickup date and a driver, only
    // the two create buttons are enabled. With a provider, id 88, a location and a pickup date
    // already set, only the assignment update and cancel remain.
    const bool offered[] = {create, update, update, create && driver, update && waiting && driver, update && waiting && driver};
    for (int i = 0; i < IntegrationButtons.size(); ++i)
        IntegrationButtons.at(i)->setEnabled(offered[i]);
}

// Runs one step from question to mail. Declining the question or failing to apply the edits ends
// it before anything is sent.
void TfrmEditCar::RunIntegrationStep(const QString &event, const QString &question)
{
    TdmMain *dm = DataModule();
    if (!dm || !Interaction().AskYesNo(this, windowTitle(), question))
        return;
    // The procedure is given only the table, the event and the row id, not the edited values, so
    // pending edits have to be applied first.
    if (!applyEdits())
        return;
    const qint64 id = number(adsMaster, "ID");
    const bool tow = event.endsWith(QLatin1String("_TOW"));
    if (event == QLatin1String("CANCEL_TOW")) {
        ParamList key;
        key.add(QStringLiteral("id"), id);
        // Papers the tow system has not taken yet go with the tow.
        if (!dm->ExecSQL(QStringLiteral("delete from pl_inventory_files where inventory_id=:id and processed is null"), key))
            Interaction().Error(this, windowTitle(), dm->LastSQLError());
    } else if (tow && chkSendDocsTowerApi->isChecked()) {
        // Papers are stored before the event is raised, while mail waits until the call has gone
        // through.
        storeTowDocuments(id);
    }
    try {
        TAstaClientDataSet call(nullptr, DataConnection());
        call.SetStoredProcName(QStringLiteral("PKG_ZELTO_INTEGRATION.CREATEEVENT"));
        call.AddParam(QStringLiteral("TABLENAME"), ParamDirection::Input, ParamType::String)->SetValue(QStringLiteral("PL_INVENTORY"));
        call.AddParam(QStringLiteral("ACTIONNAME"), ParamDirection::Input, ParamType::String)->SetValue(event);
        call.AddParam(QStringLiteral("IID"), ParamDirection::Input, ParamType::Integer)->SetValue(id);
        call.ExecProc();
    } catch (const ZException &e) {
        // A failed call ends the step here, so no mail goes out for an event that was not raised.
        Interaction().Error(this, windowTitle(), e.message());
        return;
    }
    // "CANCEL_TOW" also ends in "_TOW", so it has to be excluded by name to keep a cancelled tow
    // from mailing papers.
    if (tow && event != QLatin1String("CANCEL_TOW") && chkSendDocsEmail->isChecked())
        emailTowDocuments(id);
}

// Renders the two papers one after the other and inserts each as its own row, stopping with an
// error message at the first that fails.
void TfrmEditCar::storeTowDocuments(qint64 id)
{
    TdmMain *dm = DataModule();
    TCarEditorPrints &prints = TSeam<TCarEditorPrints>::Get();
    // Pairs the stored file_type with the print method that produces its content, so another paper
    // needs only one more entry.
    const std::pair<const char *, QString (TCarEditorPrints::*)(int)> documents[] = {
        {"PickupOrder", &TCarEditorPrints::PickupOrderPdfBase64}, {"StickerSet", &TCarEditorPrints::StickersPdfBase64}};
    for (const auto &[type, content] : documents) {
        const QString data = (prints.*content)(int(id));
        ParamList row;
        row.add(QStringLiteral("id"), id);
        row.add(QStringLiteral("type"), QLatin1String(type));
        row.add(QStringLiteral("data"), data);
        // Empty content counts as a failure, and the short circuit then skips the insert, so no
        // row without data is written.
        if (data.isEmpty()
            || !dm->ExecSQL(QStringLiteral("insert into pl_inventory_files (inventory_id, file_type, file_ext, file_data) "
                                           "values (:id, :type, 'PDF', :data)"),
                            row)) {
            Interaction().Error(this, windowTitle(),
                                QStringLiteral("Failed to send Pickup Order and Stickes Electronically to Tower System!"));
            return;
        }
    }
}

// Finds the tow company's address by the driver name on the row, then hands the mailing to the
// print seam.
void TfrmEditCar::emailTowDocuments(qint64 id)
{
    TdmMain *dm = DataModule();
    ParamList params;
    params.add(QStringLiteral("domain_id"), dm->Session.VendorDomainId);
    params.add(QStringLiteral("name"), text(adsMaster, "DISPATCH_DRIVER"));
    // The name match ignores case and is limited to the session's vendor domain. Blanks around the
    // stored address are trimmed.
    const QString address = dm->GetSQLValue(QStringLiteral("select C.email from pl_company C where C.company_type_id = 13 and "
                                                           "C.domain_id = :domain_id and upper(C.name) = upper(:name)"),
                                            params)
                                .trimmed();
    // For stock number 1042 and claim 77 the subject ends up as
    // "PickupOrder_StickerSet_Stock_Number_1042_Claim_77"; without a claim number it stops after
    // 1042.
    QString subject = QStringLiteral("PickupOrder_StickerSet_Stock_Number_") + text(adsMaster, "CTRL_NUM");
    if (!text(adsMaster, "CLAIM_NUM").isEmpty())
        subject += QStringLiteral("_Claim_") + text(adsMaster, "CLAIM_NUM");
    TSeam<TCarEditorPrints>::Get().EmailPickupOrderAndStickers(int(id), address, subject);
}
