/*
 * Supplies the intake editors with their base class and, as free functions, the datasets, grids,
 * lookups and VIN steps that intake windows share. The free functions are handed their dataset, so
 * they also serve rows other than an editor's master. Pick lists are collected by AddList and get
 * their connection in PrepareData, which must therefore run before they are opened. A VIN passes
 * through DecodeVinIntoRow: first the question about duplicates, then the decode, then
 * ApplyVinDecodeTo, which fills the row. Writes put a browsing row into edit and leave it there;
 * nothing here posts it, so saving stays with the caller.
 */
#include "intake/intakeeditor.h"

#include "frame/controls/combofill.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/dblookupdialog.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/moneyedit.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "intake/intakerules.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>

#include <memory>

TfrmIntakeEditor::TfrmIntakeEditor(QWidget *parent, TdmMain *dataModule)
    : TfrmEditData(parent, dataModule)
{
    // Both decoders ask for the data module when they are called, not now, so an editor may be
    // built without one. The VIN decoder then answers an empty list, which DecodeVinIntoRow treats
    // as "nothing happened", and the ZIP decoder answers false.
    DecodeVin = [this](const QString &vin) { return DataModule() ? DataModule()->DecodeVin(vin) : ParamList(); };
    DecodeZip = [this](const QString &zip, QString &city, QString &county, QString &state) {
        return DataModule() && DataModule()->DecodeZip(zip, city, county, state);
    };
}

void TfrmIntakeEditor::PrepareData()
{
    TfrmEditData::PrepareData();
    if (TdmMain *dm = DataModule()) {
        // A list added after this point has no connection until PrepareData runs again. The const
        // view keeps the loop from detaching the shared list.
        for (TAstaClientDataSet *list : std::as_const(m_lists))
            list->SetConnection(dm->DataConnection());
    }
}

TAstaClientDataSet *TfrmIntakeEditor::AddList(const char *name, const QString &sql)
{
    // The editor owns the list as its parent and deletes it; m_lists only remembers it for
    // PrepareData.
    auto *list = new TAstaClientDataSet(this);
    list->setObjectName(QLatin1String(name));
    list->SetSQL(sql);
    m_lists.append(list);
    return list;
}

QString VendorFeePlansSql()
{
    // A vendor's plan must pass two tests, belonging to the office's company and being linked to
    // that office, while a global plan needs no link. Plans with the same matching_order follow by
    // name, ignoring case.
    return QStringLiteral("select VFP.* from pl_vfp VFP where (((VFP.vendor_id=(select company_id from pl_orgbox where "
                          "id=:office_id)) and (VFP.id in (select O.vfp_id from v_pl_vfp_office O where "
                          "O.orgbox_id=:office_id))) or (VFP.vendor_id=:global_id)) order by "
                          "VFP.matching_order,upper(VFP.plan_name)");
}

QVariant PickInLookupDialog(QWidget *parent, const char *name, const QString &caption, TAstaClientDataSet *rows,
                            const QString &keyField, const QString &displayField,
                            const QList<std::pair<QString, QString>> &columns, const QVariant &current)
{
    TDBLookupDialog dialog(parent);
    dialog.setObjectName(QLatin1String(name));
    dialog.setWindowTitle(caption);
    dialog.SetLookup(rows, keyField, displayField);
    dialog.grdLookup->ShowColumns(columns);
    // Only an open dataset can be searched, and a null key names no row. Locate moves the cursor
    // of the caller's own dataset, not that of a copy.
    if (rows->Active() && !current.isNull())
        rows->Locate(keyField, current);
    // Unbound, the dialog writes nothing: its caller stores the key it answers.
    return dialog.Execute() ? dialog.SelectedKey() : QVariant();
}

QToolButton *LookupDialogButton(QWidget *parent, const char *name)
{
    auto *button = Named(name, new QToolButton(parent));
    button->setText(QStringLiteral("..."));
    return button;
}

void addBesideButton(TFormRows *rows, const QString &caption, QWidget *control, QWidget *button)
{
    auto *holder = new QWidget(rows->Owner());
    auto *line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    // Control and button may have been made under another parent, so both move into the holder,
    // which then owns them. The stretch of 1 gives spare width to the control and leaves the
    // button at its natural size.
    control->setParent(holder);
    button->setParent(holder);
    line->addWidget(control, 1);
    line->addWidget(button);
    // The caption is attached to the holder, which has no input of its own; the proxy passes the
    // focus on to the control.
    holder->setFocusProxy(control);
    rows->Add(caption, holder);
}

TDBEdit *AddFieldWithButton(TFormRows *rows, const QString &caption, const char *name, TAstaClientDataSet *data,
                            const QString &field, QWidget *button)
{
    auto *box = Named(name, new TDBEdit(rows->Owner()));
    box->SetDataSource(data, field);
    return AddWithButton(rows, caption, box, button);
}

void WholeCaptions(const QList<QAction *> &actions)
{
    // An icon text set explicitly is no longer derived from the text. It does not follow later
    // changes either, so an action whose text changes needs this call again.
    for (QAction *action : actions)
        action->setIconText(action->text());
}

bool LookupPayeeOffice(QWidget *parent, TAstaClientDataSet *rows, const QString &field, TAstaClientDataSet *offices)
{
    const QVariant office = PickInLookupDialog(parent, "dlgPayeeLookup", QStringLiteral("Payee (Vendor Office) Lookup"), offices,
                                               QStringLiteral("id"), QStringLiteral("name"),
                                               {{QStringLiteral("name"), QStringLiteral("Office Name")},
                                                {QStringLiteral("address1"), QStringLiteral("Address")},
                                                {QStringLiteral("city"), QStringLiteral("City")},
                                                {QStringLiteral("state"), QStringLiteral("State")},
                                                {QStringLiteral("zip"), QStringLiteral("ZIP")},
                                                {QStringLiteral("phone"), QStringLiteral("Phone #")},
                                                {QStringLiteral("num"), QStringLiteral("Vendor #")},
                                                {QStringLiteral("vendor_name"), QStringLiteral("Vendor")}},
                                               IntakeValue(rows, qPrintable(field)));
    // Cancelling returns before the row is touched, so it does not go into edit for nothing. An
    // invalid answer is the only sign of a cancel.
    if (!office.isValid())
        return false;
    if (!rows->isEditing())
        rows->Edit();
    rows->FieldByName(field)->SetValue(office);
    return true;
}

QList<std::pair<QString, QString>> VendorFeePlanColumns()
{
    return {{QStringLiteral("plan_name"), QStringLiteral("Name")},         {QStringLiteral("plan_code"), QStringLiteral("Code")},
            {QStringLiteral("matching_order"), QStringLiteral("Order")},   {QStringLiteral("active"), QStringLiteral("Active")},
            {QStringLiteral("only_manual"), QStringLiteral("Manual")},     {QStringLiteral("not_vehicle_flag"), QStringLiteral("Non-Vehicle")},
            {QStringLiteral("startdate"), QStringLiteral("Start Date")},   {QStringLiteral("enddate"), QStringLiteral("End Date")},
            {QStringLiteral("plan_charge_notes"), QStringLiteral("Notes")}};
}

void FillTowCompanies(QComboBox *box, TAstaClientDataSet *rows)
{
    // Remembered before the refill replaces the items, and used at the end to find the company
    // again.
    const QString shown = box->currentText();
    rows->SetDisplayFormat({QStringLiteral("towerpayment")}, QStringLiteral("#,##0.00"));
    FillComboBox(box, rows, QStringLiteral("tow_name"), QStringLiteral("id"));
    const QList<std::pair<QString, QString>> columns = {
        {QStringLiteral("tow_name"), QStringLiteral("Tow Company")}, {QStringLiteral("statecode"), QStringLiteral("State")},
        {QStringLiteral("county"), QStringLiteral("County")},        {QStringLiteral("zip"), QStringLiteral("ZIP")},
        {QStringLiteral("towerpayment"), QStringLiteral("Tow Fee")}, {QStringLiteral("ispreferred"), QStringLiteral("Preffered")}};
    ShowComboColumns(box, rows, QStringLiteral("id"), columns);
    // The preference shows as a check box, not as its number.
    if (auto *model = qobject_cast<QStandardItemModel *>(box->model())) {
        // The check box column is found by position: with six columns it is index 5. "ispreferred"
        // must therefore stay last in the list above, or another column would lose its text.
        const int preferred = int(columns.size()) - 1;
        // Null when the rows are closed or the query has no such column; the loop then does not
        // run and the cells keep their text.
        const TField *flag = rows->Active() ? rows->FindField(QStringLiteral("ispreferred")) : nullptr;
        // Item n of the model is taken to be record n of the dataset, so the items must not be
        // sorted or filtered before this. The two limits guard against either side being shorter.
        for (int item = 0; flag && item < model->rowCount() && item < rows->RecordCount(); ++item) {
            QStandardItem *cell = model->item(item, preferred);
            if (!cell)
                continue;
            // The text is cleared so that the number does not stand beside the check box. A value
            // above 0 is checked; 0 or less is not.
            cell->setText(QString());
            cell->setCheckable(true);
            cell->setCheckState(rows->CellValue(item, flag->Index()).toInt() > 0 ? Qt::Checked : Qt::Unchecked);
        }
    }
    // The company is restored by its exact text. If nothing was shown, or the company is no longer
    // listed, the index becomes -1 and the box stands without a choice.
    box->setCurrentIndex(shown.isEmpty() ? -1 : box->findText(shown, Qt::MatchExactly));
}

QString TfrmIntakeEditor::text(const char *column) const
{
    // A closed master or an unknown column reads as empty text, and as 0 in number(), so callers
    // can ask before the record is open. They cannot tell a missing column from an empty one this
    // way.
    const TField *field = adsMaster->Active() ? adsMaster->FindField(QLatin1String(column)) : nullptr;
    return field ? field->AsString() : QString();
}

qint64 TfrmIntakeEditor::number(const char *column) const
{
    const TField *field = adsMaster->Active() ? adsMaster->FindField(QLatin1String(column)) : nullptr;
    return field ? field->AsInteger() : 0;
}

void TfrmIntakeEditor::setMaster(const char *column, const QVariant &value)
{
    // Only a browsing master is switched to edit; one already being edited or inserted keeps its
    // state. The column must exist, since the field is used below without a check.
    if (adsMaster->state() == TDataSet::dsBrowse)
        adsMaster->Edit();
    adsMaster->FieldByName(QLatin1String(column))->SetValue(value);
}

void TfrmIntakeEditor::markVfpChoice(qint64 manualVfpId, const QVariant &readVfpId)
{
    // The master must already hold the new plan, because its vfp_id, not manualVfpId, is compared
    // with the one read. Read 5, picked 7, master now 7: the mark becomes 1. Read 5 and picked 5
    // again: the mark stays as it was. No pick (0 or less): the mark becomes 0.
    if (manualVfpId <= 0)
        setMaster("vfp_id_manually_set", 0);
    else if (adsMaster->FieldByName(QStringLiteral("vfp_id"))->Value() != readVfpId)
        setMaster("vfp_id_manually_set", 1);
}

TAstaClientDataSet *IntakeData(QObject *owner, const char *name, const QString &sql, const QString &table)
{
    // The dataset is neither connected nor opened here; both are left to the caller. With a table
    // given, rows are identified by "id", so the query has to return that column.
    auto *data = new TAstaClientDataSet(owner);
    data->setObjectName(QLatin1String(name));
    data->SetSQL(sql);
    if (!table.isEmpty()) {
        data->UpdateTableName = table;
        data->PrimeFields = {QStringLiteral("id")};
    }
    return data;
}

TDBGrid *IntakeGrid(QWidget *parent, const char *name, TAstaClientDataSet *data, const QList<TListColumn> &columns)
{
    auto *grid = Named(name, new TDBGrid(parent));
    grid->SetDataSet(data);
    // The columns are copied into the handler, as the caller's list may be gone by the time the
    // dataset opens. With the grid as context, the connection ends with the grid even if the
    // dataset lives on.
    QObject::connect(data, &TAstaClientDataSet::afterOpen, grid, [data, grid, columns] { ApplyListColumns(data, grid, columns); });
    return grid;
}

void IntakeReadOnlyFields(TAstaClientDataSet *data, const QStringList &fields)
{
    // Names the query does not return are passed over. The marks are set at each opening, so
    // Reopen sets them again.
    QObject::connect(data, &TAstaClientDataSet::afterOpen, data, [data, fields] {
        for (const QString &name : fields)
            if (TField *field = data->FindField(name))
                field->ReadOnly = true;
    });
}

void OnChangingPick(TDBLookupCombo *box, QObject *context, const std::function<void(int index)> &pick)
{
    // The box writes its field before its other handlers hear of the choice; a change of the
    // field is noted for the choice that follows at once, and forgotten when the events of the
    // moment are done.
    auto changed = std::make_shared<bool>(false);
    // The dataset and field name are read once, here, so the box must be bound before this
    // function is called.
    TAstaClientDataSet *data = box->DataLink().DataSet();
    const QString field = box->DataLink().FieldName();
    QObject::connect(data, &TAstaClientDataSet::fieldChanged, context, [data, field, changed, context](int column) {
        if (data->Field(column)->FieldName().compare(field, Qt::CaseInsensitive) != 0)
            return;
        *changed = true;
        // A zero timer fires once control is back in the event loop, after the handlers of the
        // current choice. It keeps a change made by code, with no choice following, from being
        // taken for the user's next choice.
        QTimer::singleShot(0, context, [changed] { *changed = false; });
    });
    // The mark is cleared before pick runs, so a change that pick itself makes to the field can
    // set it anew. Going from A to B changes the field, sets the mark and runs pick; choosing B
    // again changes nothing, so the mark is false and pick is skipped.
    QObject::connect(box, &QComboBox::activated, context, [changed, pick](int index) {
        const bool run = *changed;
        *changed = false;
        if (run)
            pick(index);
    });
}

QVariant IntakeValue(const TAstaClientDataSet *data, const char *column)
{
    if (!data->Active() || data->IsEmpty())
        return {};
    // An unknown column also gives an invalid value instead of an error, so a misspelt name looks
    // like a missing value.
    const TField *field = data->FindField(QLatin1String(column));
    return field ? field->Value() : QVariant();
}

void Reopen(TAstaClientDataSet *data)
{
    // Opening again also runs the afterOpen handlers, which is how IntakeGrid and
    // IntakeReadOnlyFields reapply their settings. The current row is not remembered here.
    data->Close();
    data->Open();
}

QString StoredVehicleSql(const QString &keyParam)
{
    // The server's balance comes before the vehicle's own fin_result column, which is empty until
    // the first posting: a field is found by the first column of its name.
    return QStringLiteral("select pl_get_fin_result_current(I.id) as fin_result, I.*, V.id as vendor_id,V.name as vendor_name, "
                          "V.address as vendor_address, concat(V.city,', ',concat_ws(' ',V.state,V.zip)) as vendor_csz, Y.short_name as "
                          "yard_short_name,Y.name as yard_name from pl_inventory I left join pl_orgbox O on O.id=I.filing_id left "
                          "join pl_company V on V.id=O.company_id left join pl_location Y on Y.id=I.location_id where I.id=:")
        + keyParam;
}

QStringList StoredCarTypes()
{
    return {QStringLiteral("ATV"), QStringLiteral("Boat"), QStringLiteral("Bus"), QStringLiteral("Camper "), QStringLiteral("Classic"),
            QStringLiteral("Commercial Truck "), QStringLiteral("Farm Equipment"), QStringLiteral("Heavy Equipment"),
            QStringLiteral("Jetski"), QStringLiteral("Motorcycle"), QStringLiteral("Motorhome"), QStringLiteral("Recreational Vehicle"),
            QStringLiteral("Snowmobile"), QStringLiteral("Trailer")};
}

QString VinDuplicateQuestion(TdmMain &dm, const QString &vin, qint64 ownId, bool pendingOnly, const QString &heading)
{
    TAstaClientDataSet query(nullptr, dm.DataConnection());
    query.SetSQL(QStringLiteral(
        "select I.ctrl_num, I.claim_num, C.name as vendor_name, A.name as adjuster_name, I.claimant, I.insured, "
        "I.loss_date, I.call_date from pl_inventory I left join pl_orgbox O on O.id = I.filing_id left join pl_company C "
        "on C.id = O.company_id left join pl_orgbox A on A.id = I.adjuster_id Where VIN=:vin %1   and pool_id in "
        "(:pool_id)   and I.id <> :id")
                     .arg(pendingOnly ? QStringLiteral("   and action_pending = 1") : QString()));
    // The VIN is compared in upper case, so typing it in lower case still finds a vehicle stored
    // in capitals. The row's own id is excluded below, or a saved vehicle would be reported as its
    // own duplicate.
    query.ParamByName(QStringLiteral("vin"))->SetValue(vin.toUpper());
    query.ParamByName(QStringLiteral("pool_id"))->SetValue(dm.Session.PoolId);
    query.ParamByName(QStringLiteral("id"))->SetValue(ownId);
    query.Open();
    // An empty text means there is nothing to ask. When several vehicles match, only the first row
    // of the result is described.
    if (query.IsEmpty())
        return {};
    const auto value = [&query](const char *column) { return query.FieldByName(QLatin1String(column))->DisplayText(); };
    return heading
           + QStringLiteral(":\r\n\r\nStock #   \t: %1\r\nClaim #   \t: %2\r\nVendor    \t: %3\r\nRep.      \t: "
                            "%4\r\nClaimant  \t: %5\r\nInsured   \t: %6\r\n\r\nLoss Date \t: %7\r\nCall Date \t: %8\r\n\r\nDo "
                            "you really want to proceed?")
                 .arg(value("ctrl_num"), value("claim_num"), value("vendor_name"), value("adjuster_name"), value("claimant"),
                      value("insured"), value("loss_date"), value("call_date"));
}

void ApplyVinDecodeTo(TdmMain &dm, TAstaClientDataSet *row, const ParamList &decoded)
{
    const auto write = [row](const QString &column, const QVariant &value) {
        // The first write puts a browsing row into edit, and the later ones find it there already.
        if (row->state() == TDataSet::dsBrowse)
            row->Edit();
        row->FieldByName(column)->SetValue(value);
    };
    const auto columns = WizardVinColumns([&decoded](const QString &name) { return decoded.asString(name); });
    // An empty decoded value is written as null, not skipped, so that a detail from the previous
    // VIN does not remain beside the new ones.
    for (const auto &[column, value] : columns)
        write(column, value.isEmpty() ? QVariant() : QVariant(value));
    // The NICB make is not taken from the decode; a stored procedure works it out from the decoded
    // "Make". This costs a second server call, made after the other columns are written.
    TAstaClientDataSet nicb(nullptr, dm.DataConnection());
    nicb.SetStoredProcName(QStringLiteral("QUENDRIX.PL_GET_NICB_MAKE"));
    nicb.AddParam(QStringLiteral("SMAKE"), ParamDirection::Input, ParamType::String)->SetValue(decoded.asString("Make"));
    nicb.AddParam(QStringLiteral("SNICB_MAKE"), ParamDirection::Output, ParamType::String);
    nicb.ExecProc();
    write(QStringLiteral("nicb_make"), nicb.ParamByName(QStringLiteral("SNICB_MAKE"))->Value());
}

int DecodeVinIntoRow(QWidget *parent, TdmMain &dm, TAstaClientDataSet *row, const std::function<ParamList(const QString &)> &decode,
                     const QString &vin, qint64 ownId, bool pendingOnly, const QString &heading)
{
    const QString duplicate = VinDuplicateQuestion(dm, vin, ownId, pendingOnly, heading);
    // Asked before decoding, so a "no" costs no decode and leaves the row alone. The parent must
    // not be null here, as its title heads the question.
    if (!duplicate.isEmpty() && !Interaction().AskYesNo(parent, parent->windowTitle(), duplicate))
        return 0;
    const ParamList values = decode ? decode(vin) : ParamList();
    const QString title = QStringLiteral("VIN is incorrect");
    // A list without a code counts as 2 and ends in the default branch, so a missing decoder or an
    // empty answer returns 0 without a message.
    switch (values.asInteger("code", 2)) {
    case -1:
        Interaction().Error(parent, title, values.asString("Message"));
        return -1;
    case 0:
        ApplyVinDecodeTo(dm, row, values);
        return 1;
    case 1:
        // With a wrong check digit the decoded values may still be right, so the user sees year,
        // make, model and engine and decides. A "no" returns 0 with the row unchanged.
        if (!Interaction().AskYesNo(parent, title,
                                    QStringLiteral("Check digit is invalid. Do you want to use the following values?\r\n\n") +
                                        QStringList{values.asString("Model Year"), values.asString("Make"),
                                                    values.asString("Model"), values.asString("Engine Type")}
                                            .join(QLatin1Char(' '))))
            return 0;
        ApplyVinDecodeTo(dm, row, values);
        return 1;
    default:
        return 0;
    }
}

bool TfrmIntakeEditor::DecodeZipInto(const QString &zip)
{
    QString city, county, state;
    // All tests come before the first write, so a failed decode does not put the master into edit.
    // A result without a city counts as failed even if the decoder answered true; an empty county
    // or state is still written.
    if (!DecodeZip || !DecodeZip(zip, city, county, state) || city.isEmpty())
        return false;
    setMaster("location_city", city);
    setMaster("location_county", county);
    setMaster("location_state", state);
    return true;
}
