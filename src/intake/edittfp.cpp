/*
 * Builds a window that edits fee plans in an upper grid and the charge lines of the current plan
 * below it. Opening the plans or moving to another one runs openLines, which binds the line query
 * to that plan and reopens it; opening or scrolling the lines runs ShowFormulaFields, which fits
 * the formula panel to the line's charge_type. A change of charge_type first empties the formula
 * values and then refits the panel, while m_clearing keeps the change handler from answering those
 * writes. The checks return a text: an empty one means no objection, a filled one is the refusal
 * shown to the user.
 */
#include "intake/edittfp.h"

#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/gridlookup.h"
#include "frame/controls/dbnavigator.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/slidepanel.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "intake/intakeeditor.h"
#include "intake/towcallrules.h"
#include "frame/interaction/interaction.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <tuple>

using namespace TowCallRules;

namespace {

// A null value becomes an empty string and outer blanks are cut, so null, empty and blank input
// all fail the same isEmpty check below.
QString trimmedValue(const TAstaClientDataSet *data, const char *column)
{
    return IntakeValue(data, column).toString().trimmed();
}

} // namespace

TfrmEditTFP::TfrmEditTFP(TdmMain *dataModule, QWidget *parent)
    : TfrmEditGrid(parent, dataModule)
{
    setObjectName(QStringLiteral("frmEditTFP"));
    setWindowTitle(QStringLiteral("Vendor TFPs"));
    resize(860, 640);
    // nvl counts a null active as 0, so plans with 1 come before those with 0 or null. The id at
    // the end breaks ties between equal codes and keeps the order stable from one reopen to the
    // next.
    adsMaster->SetSQL(QStringLiteral("select TFP.* from pl_tow_call_tfp TFP where TFP.vendor_id = :id "
                                     "order by nvl(TFP.active,0) desc, upper(TFP.tfp_code), TFP.id"));
    adsMaster->UpdateTableName = QStringLiteral("PL_TOW_CALL_TFP");
    adsMaster->PrimeFields = {QStringLiteral("ID")};
    SequenceName = QStringLiteral("seq_pl_tow_call_tfp");
    SetColumns({{QStringLiteral("tfp_code"), QStringLiteral("TFP Code")},
                {QStringLiteral("tfp_name"), QStringLiteral("TFP Name")},
                {QStringLiteral("tow_truck_type"), QStringLiteral("Tow Truck Type")},
                {QStringLiteral("startdate"), QStringLiteral("Start Date")},
                {QStringLiteral("enddate"), QStringLiteral("End Date")},
                {QStringLiteral("active"), QStringLiteral("Active")}});
    // The plan's own fields have no boxes in this window, so they can be typed only in the cells
    // of the grid.
    Grid->SetEditable(true);
    Grid->SetCheckBoxFields({QStringLiteral("ACTIVE")});
    // A new plan belongs to the caller the window was opened for; it prices nothing until the
    // user ticks it active.
    connect(adsMaster, &TAstaClientDataSet::newRecord, this,
            [this] { adsMaster->FieldByName(QStringLiteral("vendor_id"))->SetValue(Id); });
    // Both signals are needed: this one covers the row that is current after a reopen, the next
    // one covers later moves between plans.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmEditTFP::openLines);
    connect(adsMaster, &TAstaClientDataSet::afterScroll, this, &TfrmEditTFP::openLines);
    // A new plan takes lines once it is stored.
    connect(adsMaster, &TAstaClientDataSet::afterPost, this, [this] {
        // Lines that are already open are left alone, because openLines cancels a line being
        // typed. They are closed when the plan had no positive id yet, which is the case that has
        // to be opened here.
        if (!adsTFPDetails->Active())
            openLines();
    });

    // The plan's truck type comes from the pool's list of types, its dates from a calendar, both
    // in the plan grid itself.
    adsTowTruckType = IntakeData(this, "adsTowTruckType",
                                 QStringLiteral("select * from qx_string where stringtype = 48 and upper(skey)=upper(:domain_name) "
                                                "order by upper(sdesc)"));
    // Both lookup columns are sdesc, so the plan holds the description of the type itself and no
    // id.
    SetGridLookup(Grid, QStringLiteral("tow_truck_type"), adsTowTruckType, QStringLiteral("sdesc"), QStringLiteral("sdesc"));
    SetGridDates(Grid, {QStringLiteral("startdate"), QStringLiteral("enddate")});

    // The lines of the current plan, with their panel.
    adsTFPDetails = IntakeData(this, "adsTFPDetails",
                               QStringLiteral("select TFPD.* from pl_tow_call_tfp_detail TFPD where TFPD.tow_call_tfp_id = :id "
                                              "order by TFPD.id"),
                               QStringLiteral("PL_TOW_CALL_TFP_DETAIL"));
    auto *lines = new QWidget(pnlCenter);
    auto *linesLayout = new QVBoxLayout(lines);
    linesLayout->setContentsMargins(0, 0, 0, 0);
    navDetails = Named("navDetails", new TDBNavigator(lines));
    navDetails->SetDataSet(adsTFPDetails);
    navDetails->SequenceName = QStringLiteral("seq_pl_tow_call_tfp_detail");
    // A line's checks hold for its Post button, "Apply" and a move to another line alike.
    adsTFPDetails->CheckBeforePost = [this] {
        // The text is both the verdict and the message: when it is empty the post goes on,
        // otherwise the false returned after the message keeps the line from being stored.
        const QString refusal = LineCheckMessage();
        if (refusal.isEmpty())
            return true;
        Interaction().Error(this, QStringLiteral("Error"), refusal);
        return false;
    };
    gridDetails = IntakeGrid(lines, "gridDetails", adsTFPDetails,
                             {{QStringLiteral("charge_name"), QStringLiteral("Charge/Fee Name")},
                              {QStringLiteral("charge_type"), QStringLiteral("Formula Type")},
                              {QStringLiteral("charge_comment"), QStringLiteral("Charge/Fee Comment")}});
    linesLayout->addWidget(navDetails);
    linesLayout->addWidget(gridDetails, 1);

    // The left column holds the values that are shown for all formulas, with the Apply button. The
    // right one is pnlDetails, a widget of its own so that ShowFormulaFields can hide it as a
    // whole.
    auto *panel = new QWidget(lines);
    auto *columns = new QHBoxLayout(panel);
    auto *line = new TFormRows(panel);
    columns->addLayout(line, 1);
    cmbFormula = line->AddField<TDBComboBox>(QStringLiteral("Formula"), "cmbFormula", adsTFPDetails, QStringLiteral("charge_type"));
    cmbFormula->SetItems(FormulaNames());
    line->AddField<TDBEdit>(QStringLiteral("Charge"), "txtCharge", adsTFPDetails, QStringLiteral("charge_name"));
    line->AddField<TDBEdit>(QStringLiteral("Comments"), "txtComments", adsTFPDetails, QStringLiteral("charge_comment"));
    // The line's amounts show "#,##0.00".
    line->Add(QStringLiteral("Fixed Amount"), AmountBox(panel, "txtFixedAmount", adsTFPDetails, QStringLiteral("fixed_amount")));
    btnApply = line->Add(QString(), NamedButton(panel, "btnApply", QStringLiteral("Apply")));
    pnlDetails = Named("pnlDetails", new QWidget(panel));
    auto *formula = new TFormRows(pnlDetails);
    pnlDetails->setLayout(formula);
    columns->addWidget(pnlDetails, 1);
    cmbFrom = formula->AddField<TDBComboBox>(QStringLiteral("From"), "cmbFrom", adsTFPDetails, QStringLiteral("from_name"));
    cmbTo = formula->AddField<TDBComboBox>(QStringLiteral("To"), "cmbTo", adsTFPDetails, QStringLiteral("to_name"));
    cmbStepUnit = formula->AddField<TDBComboBox>(QStringLiteral("Step Unit"), "cmbStepUnit", adsTFPDetails, QStringLiteral("step_unit"));
    formula->AddField<TDBEdit>(QStringLiteral("Step"), "txtStep", adsTFPDetails, QStringLiteral("step_size"));
    formula->AddField<TDBEdit>(QStringLiteral("Min. Steps"), "txtStepMin", adsTFPDetails, QStringLiteral("step_min"));
    formula->Add(QStringLiteral("Rate"), AmountBox(pnlDetails, "txtRate", adsTFPDetails, QStringLiteral("rate")));
    cmbRateUnit = formula->AddField<TDBComboBox>(QStringLiteral("Rate Unit"), "cmbRateUnit", adsTFPDetails, QStringLiteral("rate_unit"));
    formula->Add(QStringLiteral("Min. Amount"), AmountBox(pnlDetails, "txtMinAmount", adsTFPDetails, QStringLiteral("min_amount")));
    formula->Add(QStringLiteral("Max. Amount"), AmountBox(pnlDetails, "txtMaxAmount", adsTFPDetails, QStringLiteral("max_amount")));
    formula->AddField<TDBEdit>(QStringLiteral("Ratio"), "txtRatio", adsTFPDetails, QStringLiteral("koeff"));
    // Until a formula narrows them the lists hold every choice.
    const TFormulaLists time = FormulaLists(QStringLiteral("Time"));
    const TFormulaLists distance = FormulaLists(QStringLiteral("Distance"));
    for (TDBComboBox *events : {cmbFrom, cmbTo})
        events->SetItems(time.Events + distance.Events);
    for (TDBComboBox *units : {cmbStepUnit, cmbRateUnit})
        units->SetItems(time.Units + distance.Units);
    linesLayout->addWidget(panel);
    pnlCenter->layout()->addWidget(lines);

    // A new line is a flat rate with ratio 1: the formula is set first, so the clearing that
    // follows it leaves the ratio.
    connect(adsTFPDetails, &TAstaClientDataSet::newRecord, this, [this] {
        // The plan's id is read at the moment the line is added. openLines keeps the lines closed
        // for a plan without a positive id, so there is a stored plan to point to.
        adsTFPDetails->FieldByName(QStringLiteral("tow_call_tfp_id"))->SetValue(IntakeValue(adsMaster, "id"));
        adsTFPDetails->FieldByName(QStringLiteral("charge_type"))->SetValue(QStringLiteral("Flat Rate"));
        adsTFPDetails->FieldByName(QStringLiteral("koeff"))->SetValue(1);
    });
    connect(adsTFPDetails, &TAstaClientDataSet::fieldChanged, this, [this](int column) {
        TField *type = adsTFPDetails->FindField(QStringLiteral("charge_type"));
        // The signal gives a column index, so it is compared with the index of charge_type and
        // other columns are ignored. While ClearFormulaFields writes, m_clearing ends the handler
        // here, so the clearing cannot start itself again.
        if (m_clearing || !type || type->Index() != column)
            return;
        // The values typed for the former formula go first; otherwise a choice made under Time
        // could stay on a line that is now Distance.
        ClearFormulaFields();
        ShowFormulaFields();
    });
    connect(adsTFPDetails, &TAstaClientDataSet::afterScroll, this, &TfrmEditTFP::ShowFormulaFields);
    connect(adsTFPDetails, &TAstaClientDataSet::afterOpen, this, &TfrmEditTFP::ShowFormulaFields);
    // The result can be dropped, since CheckBeforePost has already shown the reason of a refusal.
    connect(btnApply, &QPushButton::clicked, this, [this] { PostLine(); });
}

// Reads the truck types when the program shows the window. A spontaneous event comes from the
// window system, for example after minimizing, and would only repeat the query.
void TfrmEditTFP::showEvent(QShowEvent *event)
{
    TfrmEditGrid::showEvent(event);
    if (event->spontaneous() || !DataModule())
        return;
    adsTowTruckType->SetConnection(DataModule()->DataConnection());
    adsTowTruckType->ParamByName(QStringLiteral("domain_name"))->SetValue(DataModule()->Session.PoolCode);
    Reopen(adsTowTruckType);
}

// Runs when the plans open, when the current plan changes, and after a post that finds the lines
// closed. A null id turns into 0 in toLongLong, so a plan not yet stored ends in the branch that
// closes the lines.
void TfrmEditTFP::openLines()
{
    // A line neither applied nor posted is dropped with the plan it was typed for.
    if (adsTFPDetails->isEditing())
        adsTFPDetails->Cancel();
    const qint64 plan = IntakeValue(adsMaster, "id").toLongLong();
    if (plan <= 0 || !DataModule()) {
        adsTFPDetails->Close();
        return;
    }
    adsTFPDetails->SetConnection(DataModule()->DataConnection());
    adsTFPDetails->ParamByName(QStringLiteral("id"))->SetValue(plan);
    Reopen(adsTFPDetails);
}

// Puts the current line into edit state if it is not there yet and nulls the columns named by
// FormulaColumns. Nothing is posted here, so the emptied values wait for the post of the line.
void TfrmEditTFP::ClearFormulaFields()
{
    if (!adsTFPDetails->Active() || adsTFPDetails->IsEmpty())
        return;
    // Set before the first write and lowered after the last, so that the handler of fieldChanged
    // ignores all of them.
    m_clearing = true;
    if (!adsTFPDetails->isEditing())
        adsTFPDetails->Edit();
    for (const QString &column : FormulaColumns())
        adsTFPDetails->FieldByName(column)->SetValue(QVariant());
    m_clearing = false;
}

void TfrmEditTFP::ShowFormulaFields()
{
    if (!adsTFPDetails->Active())
        return;
    const TFormulaLists lists = FormulaLists(trimmedValue(adsTFPDetails, "charge_type"));
    // For a type that FormulaLists does not know, the panel and its lists stay as they are.
    if (!lists.Known)
        return;
    pnlDetails->setVisible(lists.PanelShown);
    // Lists in a hidden panel need no filling; the next formula that shows the panel fills them
    // again.
    if (!lists.PanelShown)
        return;
    for (TDBComboBox *events : {cmbFrom, cmbTo})
        events->SetItems(lists.Events);
    for (TDBComboBox *units : {cmbStepUnit, cmbRateUnit})
        units->SetItems(lists.Units);
}

// Each failing check overwrites the message before it. With both name and type empty the result is
// "Charge Type cannot be empty."; the name is reported once the type is filled.
QString TfrmEditTFP::LineCheckMessage() const
{
    QString message;
    if (trimmedValue(adsTFPDetails, "charge_name").isEmpty())
        message = QStringLiteral("Charge Name cannot be empty.");
    if (trimmedValue(adsTFPDetails, "charge_type").isEmpty())
        message = QStringLiteral("Charge Type cannot be empty.");
    return message;
}

// Posts through the navigator, as its own Post button does, and hands on whether the row was
// stored.
bool TfrmEditTFP::PostLine()
{
    return navDetails->PostRow();
}

// Works like LineCheckMessage, but on the plan: the later check wins, so a plan with neither code
// nor name is refused for its name first.
QString TfrmEditTFP::PostRefusal() const
{
    QString message;
    if (trimmedValue(adsMaster, "tfp_code").isEmpty())
        message = QStringLiteral("TFP Code cannot be empty.");
    if (trimmedValue(adsMaster, "tfp_name").isEmpty())
        message = QStringLiteral("TFP Name cannot be empty.");
    return message;
}

// Trucks refer to their plan by vtp_id. The query gives one row with one number, which is 0 for a
// plan that no truck uses.
QString TfrmEditTFP::InUseCountSQL() const
{
    // A plan that prices trucks stays; its lines go with it otherwise.
    return QStringLiteral("select count(*) from pl_tow_call_trucks where vtp_id = :id");
}

// With a count of 3 the text reads "used by 3 tow call truck(s)!!!".
QString TfrmEditTFP::InUseMessage(qint64 count) const
{
    return QStringLiteral("You cannot delete this TFP, as it is used by %1 tow call truck(s)!!!").arg(count);
}
