// A vehicle's charges: the "Edit Charge" dialog, and the charges window with its type filters,
// footer, documents and the states of its actions.
#include "accounting/vehiclecharges.h"
#include "contracts/configuration.h"

#include "accounting/activationwarning.h"
#include "accounting/internalcharges.h"
#include "accounting/storagecalc.h"
#include "common/zexception.h"
#include "frame/bases/listonly.h"
#include "frame/bases/listprompts.h"
#include "contracts/printing.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/gridfooter.h"
#include "frame/ucl/formatvalue.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/moneyedit.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/tabs/seam.h"
#include "frame/ucl/formatfloat.h"
#include "frame/bases/gridpopup.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QIntValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The "Created By" text of a vehicle charge C: "Perf:" in front for a charge of a closing, then
// the level of the global fee plan that made it, else its kind by its own plan.
const QString kCreatedBy = QStringLiteral(
    "case when nvl(C.closed_id, 0) <> 0 then 'Perf:' else '' end || case C.migration_id when 10001 then 'FP-Office' "
    "when 10002 then 'FP-Company' when 10003 then 'FP-Company Type' when 10004 then 'FP-Sale Line' when 10005 then 'FP-Yard' "
    "when 10006 then 'FP-Auction' else case when nvl(C.vfp_id, 0) < 0 then 'Seller Fee-Sale Line' "
    "when nvl(C.vfp_id, 0) > 0 then 'VFP' else 'Manual' end end");

// The charge types of a vehicle: filter caption and type id.
const QList<std::pair<const char *, int>> kVehicleChargeTypes = {
    {"Advance Charges", 5}, {"Tow Charges", 50}, {"Auction Charges", 6}};

// Shown by the activation warning and again by confirmBilledChange before a change is made.
const QString kBilledVehicleQuestion = QStringLiteral(
    "The Vehicle IS SOLD and VENDOR IS BILLED!\r\n\r\nChanging any charge(s) may cause WRONG PROCEED RESULT!\r\nIf you have to "
    "change/insert/delete any charge(s), you must fix the results as well.\r\n\r\nDo You Really Want to procced?");

// The charge of the dataset's current row, read by the columns of pl_inventory_charges (the
// amounts as their decimal text); a column the dataset lacks stays empty.
TVehicleCharge chargeOfRow(const TAstaClientDataSet &row)
{
    // FindField gives null for a column the dataset lacks, which lets one reader serve both the
    // stored charge and the vendor's offered charges, whose query has no date or type.
    const auto field = [&row](const char *name) { return row.FindField(QLatin1String(name)); };
    // A missing column and a null one both become an empty QVariant, which reads as 0 or as an
    // empty string below.
    const auto value = [&field](const char *name) {
        const TField *f = field(name);
        return !f || f->IsNull() ? QVariant() : f->Value();
    };
    // Null stays apart from zero here: a cost amount that is not set must not come back as 0.00.
    // The queries cast the amounts to text, so they are read exactly, without a floating-point
    // step.
    const auto money = [&value](const char *name) {
        const QVariant text = value(name);
        return text.isNull() ? std::optional<Money>() : Money::fromDecimalText(text.toString());
    };
    TVehicleCharge charge;
    // Only the day is kept. The update statement compares days as well, so an unchanged date does
    // not lose its stored time.
    if (const TField *date = field("charge_date"); date && !date->IsNull())
        charge.Date = date->AsDateTime().date();
    charge.TypeId = value("charge_type_id").toInt();
    charge.Name = value("charge_name").toString();
    // Unlike the cost, the amount is required, so a null one becomes zero.
    charge.Amount = money("amount").value_or(Money());
    charge.Comments = value("comments").toString();
    // The plan ids stay QVariants so that a null id goes back as null and not as 0.
    charge.VfpId = value("vfp_id");
    charge.FpChargeId = value("fp_charge_id");
    charge.VfpChargeId = value("vfp_charge_id");
    charge.GroupingName = value("groupingname").toString();
    charge.ReportingColumn = value("reportingcolumn");
    charge.IncomeAccount = value("income_acct").toString();
    charge.CostAccount = value("cost_acct").toString();
    charge.CostAmount = money("cost_amt");
    return charge;
}

} // namespace

// Builds the inputs once; Load fills them for the charge at hand. The dialog writes nothing to the
// database: accept leaves the result in m_charge, and the charges window takes it from there.
TfrmEditCharge::TfrmEditCharge(QWidget *parent)
    : QDialog(parent)
    , edDate(Named("edDate", new QDateEdit(this)))
    , cmbChargeType(Named("cmbChargeType", new QComboBox(this)))
    , cmbChargeName(Named("cmbChargeName", new QComboBox(this)))
    , edAmount(Named("edAmount", new TMoneyEdit(this)))
    , edComments(Named("edComments", new QLineEdit(this)))
    , edGroupingName(Named("edGroupingName", new QLineEdit(this)))
    , edReportingColumn(Named("edReportingColumn", new QLineEdit(this)))
    , edIncomeAccount(Named("edIncomeAccount", new QLineEdit(this)))
    , edCostAccount(Named("edCostAccount", new QLineEdit(this)))
    , edCostAmount(Named("edCostAmount", new TMoneyEdit(this)))
    , gbSourceData(Named("gbSourceData", new QGroupBox(QStringLiteral("Source Data"), this)))
    , btnEditChargesList(NamedButton(this, "btnEditChargesList", QStringLiteral("Edit Charges List")))
    , btnOk(NamedButton(this, "btnOk", QStringLiteral("OK")))
    , btnCancel(NamedButton(this, "btnCancel", QStringLiteral("Cancel")))
{
    setObjectName(QStringLiteral("frmEditCharge"));
    setWindowTitle(QStringLiteral("Edit Charge"));
    setMinimumWidth(620);
    edDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    edDate->setCalendarPopup(true);
    // The type id travels as the item's data: Load finds the entry by it and ChargeTypeId returns
    // it, so the captions can change freely.
    for (const auto &[caption, type] : kVehicleChargeTypes)
        cmbChargeType->addItem(QLatin1String(caption), type);
    // The drop-down lists the offered charges with their group, default amount and default flag.
    auto *names = new QStandardItemModel(0, 4, cmbChargeName);
    names->setHorizontalHeaderLabels({QStringLiteral("Charge Name"), QStringLiteral("Grouping Name"), QStringLiteral("Default Amount"),
                                      QStringLiteral("Default")});
    // loadChargeList casts the box's model back to QStandardItemModel without a check, so this
    // type has to stay.
    cmbChargeName->setModel(names);
    auto *namesView = new QTableView(cmbChargeName);
    namesView->setSelectionBehavior(QAbstractItemView::SelectRows);
    namesView->verticalHeader()->hide();
    namesView->horizontalHeader()->setStretchLastSection(true);
    namesView->setMinimumWidth(520);
    // The combo box takes ownership of the view.
    cmbChargeName->setView(namesView);
    cmbChargeName->setAccessibleName(QStringLiteral("Charge Name"));
    edComments->setMaxLength(50);
    edGroupingName->setMaxLength(100);
    // Accepts 0 to 9. The box may also stay empty, which accept stores as null.
    edReportingColumn->setValidator(new QIntValidator(0, 9, edReportingColumn));
    edIncomeAccount->setMaxLength(30);
    edCostAccount->setMaxLength(30);
    // The columns' range, numeric(12, 2), is the edits'; credits are negative amounts.
    edAmount->FieldName = QStringLiteral("Amount");
    edAmount->setAccessibleName(QStringLiteral("Amount"));
    edCostAmount->FieldName = QStringLiteral("Cost Amount");
    edCostAmount->setAccessibleName(QStringLiteral("Cost Amount"));
    auto *rows = new TFormRows(this);
    rows->Add(QStringLiteral("Date"), edDate);
    rows->Add(QStringLiteral("Charge Type"), cmbChargeType);
    rows->Add(QStringLiteral("Charge Name"), cmbChargeName);
    rows->Add(QStringLiteral("Amount"), edAmount);
    rows->Add(QStringLiteral("Comments"), edComments);
    auto *gbReporting = Named("gbReportingData", new QGroupBox(QStringLiteral("Reporting Data"), this));
    auto *reporting = new TFormRows(gbReporting);
    gbReporting->setLayout(reporting);
    reporting->Add(QStringLiteral("Grouping Name"), edGroupingName);
    reporting->Add(QStringLiteral("Reporting Column"), edReportingColumn);
    reporting->Add(QStringLiteral("Income Account"), edIncomeAccount);
    reporting->Add(QStringLiteral("Cost Account"), edCostAccount);
    reporting->Add(QStringLiteral("Cost Amount"), edCostAmount);
    // These values are for reading only; none of them is read back when the charge is saved.
    auto *source = new TFormRows(gbSourceData);
    gbSourceData->setLayout(source);
    // The plan and the parent charge show by their code and name rather than their ids.
    for (const char *caption : {"Auto", "Created By", "VFP Code", "Trigger Event", "Parent Name", "Auction Id", "Auction Date",
                                "Auction Code", "FP Charge Id", "VFP Id", "VFP Charge Id"}) {
        // The labels are filled by position. The order of the captions must therefore be that of
        // the columns in loadSourceData: the third, "VFP Code", takes the third column, plan_code.
        // A caption added here needs its column there at the same place.
        auto *value = new QLabel(gbSourceData);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setAccessibleName(QLatin1String(caption));
        source->Add(QLatin1String(caption), value);
        m_sourceValues << value;
    }
    m_sourceValues.last()->setToolTip(QStringLiteral("VFP Charge Id (Unique Charge Id for this VFP)..."));
    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addLayout(rows);
    left->addWidget(gbReporting);
    left->addStretch();
    columns->addLayout(left, 3);
    columns->addWidget(gbSourceData, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(ButtonRow({btnEditChargesList}, {btnOk, btnCancel}));
    // The fee plans page of the configuration at the vehicle's plan; the pool's own charges
    // (plan 0) for an advance charge.
    connect(btnEditChargesList, &QPushButton::clicked, this, [this] {
        if (DataModule)
            TSeam<TConfigurationContract>::Get().EditChargesList({*DataModule, this}, ChargeTypeId() == 5 ? 0 : PlanId);
    });
    btnOk->setDefault(true);
    btnOk->setShortcut(Qt::Key_F12);
    // Goes to this class's accept, which closes the dialog only when the input passes its checks.
    connect(btnOk, &QPushButton::clicked, this, &TfrmEditCharge::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmEditCharge::reject);
    // Another type starts the charge over: its name and amount belong to the old type.
    connect(cmbChargeType, &QComboBox::activated, this, [this] {
        // The empty name leaves nothing selected, so accept refuses until a charge of the new type
        // is picked. The signal is sent for the user's choices, not for setCurrentIndex, so Load
        // does not come through here and clear the amount it is about to show.
        loadChargeList(ChargeTypeId(), QString());
        edAmount->SetValue(Money());
    });
    // Here too the user's pick counts, not the selection made by Load; otherwise opening a stored
    // charge would replace its amount with the default one.
    connect(cmbChargeName, &QComboBox::activated, this, &TfrmEditCharge::chargePicked);
}

// Shows a charge, new or stored, and locks what may not be changed. DataModule and PlanId must be
// set beforehand. A chargeId of 0 stands for a charge that is not stored yet.
void TfrmEditCharge::Load(const TVehicleCharge &charge, qint64 chargeId, bool automatic, bool mayMoveDate, bool administrator)
{
    // Kept whole, because the plan ids have no input of their own: they pass through an edit
    // unchanged unless another name is picked. It must also come before loadChargeList, which
    // reads its grouping name.
    m_charge = charge;
    edDate->setDate(charge.Date.isValid() ? charge.Date : QDate::currentDate());
    // A type that is not in the list gives index -1: nothing is selected and ChargeTypeId returns
    // 0.
    cmbChargeType->setCurrentIndex(cmbChargeType->findData(charge.TypeId));
    loadChargeList(charge.TypeId, charge.Name);
    edAmount->SetValue(charge.Amount);
    edComments->setText(charge.Comments);
    showReporting();
    for (QWidget *input : std::initializer_list<QWidget *>{cmbChargeType, cmbChargeName, edAmount})
        input->setEnabled(!automatic);
    // A manual charge's date is open to everyone; an automatic one's only if the caller allows it.
    edDate->setEnabled(!automatic || mayMoveDate);
    // The reporting data come with the picked charge; only an administrator retypes them.
    for (QLineEdit *box : {edGroupingName, edReportingColumn, edIncomeAccount, edCostAccount})
        box->setReadOnly(!administrator);
    loadSourceData(chargeId);
    // A new charge starts at its type. For a stored one the amount is selected, so that typing
    // replaces it.
    if (charge.TypeId == 0) {
        cmbChargeType->setFocus();
    } else {
        edAmount->setFocus();
        edAmount->selectAll();
    }
}

// Copies the reporting part of m_charge into its boxes, for Load and for a picked charge. What is
// null shows as an empty box; a cost of zero shows as an amount, and accept keeps the two apart in
// the same way.
void TfrmEditCharge::showReporting()
{
    edGroupingName->setText(m_charge.GroupingName);
    edReportingColumn->setText(m_charge.ReportingColumn.isNull() ? QString() : m_charge.ReportingColumn.toString());
    edIncomeAccount->setText(m_charge.IncomeAccount);
    edCostAccount->setText(m_charge.CostAccount);
    edCostAmount->setText(m_charge.CostAmount ? m_charge.CostAmount->format() : QString());
}

// Fills the drop-down and m_offered side by side: row n of the one is entry n of the other, and
// chargePicked relies on that. The extra row for an unlisted name comes last and has no entry in
// m_offered.
void TfrmEditCharge::loadChargeList(int typeId, const QString &current)
{
    // Both lists are emptied together, so that they still match when the query below is skipped.
    m_offered.clear();
    auto *names = static_cast<QStandardItemModel *>(cmbChargeName->model());
    names->removeRows(0, names->rowCount());
    const auto addRow = [names](const QString &name, const QString &group, const QString &amount, bool isDefault) {
        QList<QStandardItem *> row{new QStandardItem(name), new QStandardItem(group), new QStandardItem(amount),
                                   new QStandardItem(isDefault ? QStringLiteral("Yes") : QString())};
        row[2]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        names->appendRow(row);
    };
    // Without a connection or a type there is nothing to offer; the charge's own name is still
    // added below.
    if (DataModule && DataModule->DataConnection() && typeId != 0) {
        TAstaClientDataSet list(nullptr, DataModule->DataConnection());
        // Offers the vendor's charges that belong to no plan (vfp_id null or 0) and those of the
        // vehicle's plan. The aliases are the names chargeOfRow looks for; a misspelt one would
        // raise no error and leave its field empty.
        list.SetSQL(QStringLiteral("select charge_name, grouping_name as groupingname, charge_amount::text as amount, nvl(auto, 0) as auto, "
                                   "comments, vfp_id, fp_charge_id, vfp_charge_id, reporting_column as reportingcolumn, income_acct, "
                                   "cost_acct, cost_amount::text as cost_amt from v_pl_manual_charges "
                                   "where vendor_domain_id = :domain_id and nvl(vfp_id, 0) in (0, :plan_id) and charge_type = :type_id "
                                   "order by charge_name"));
        list.ParamByName(QStringLiteral("domain_id"))->SetValue(DataModule->Session.VendorDomainId);
        list.ParamByName(QStringLiteral("plan_id"))->SetValue(PlanId);
        list.ParamByName(QStringLiteral("type_id"))->SetValue(typeId);
        list.Open();
        for (list.First(); !list.Eof(); list.Next()) {
            // The query selects no date or type, so those two fields of an offered charge stay at
            // their defaults. Neither is copied when the charge is picked.
            const TVehicleCharge offered = chargeOfRow(list);
            addRow(offered.Name, offered.GroupingName, offered.Amount.format(), list.FieldByName(QStringLiteral("auto"))->AsInteger() > 0);
            m_offered << offered;
        }
    }
    // A charge named otherwise (an older plan's, or one from before the list) keeps its name.
    int index = -1;
    // The names must match exactly; when a name is offered twice, the first row is selected.
    for (int row = 0; row < m_offered.size() && index < 0; ++row) {
        if (m_offered[row].Name == current)
            index = row;
    }
    // With three charges offered and a stored name that is none of them, the name becomes row 3,
    // while m_offered still has the entries 0 to 2.
    if (index < 0 && !current.isEmpty()) {
        addRow(current, m_charge.GroupingName, QString(), false);
        index = names->rowCount() - 1;
    }
    // Still -1 when there is no current name, as for a new charge: the box shows nothing and
    // accept asks for a pick.
    cmbChargeName->setCurrentIndex(index);
}

// Takes over the offered charge's amount, comments, plan ids and reporting data. The name is not
// copied, since accept reads it from the box.
void TfrmEditCharge::chargePicked(int index)
{
    // The row added for an unlisted name lies past the end of m_offered. Picking it changes
    // nothing, so the charge keeps its own values.
    if (index < 0 || index >= m_offered.size())
        return;
    const TVehicleCharge &offered = m_offered[index];
    edAmount->SetValue(offered.Amount);
    // This replaces what was typed, even when the offered charge has no comments.
    edComments->setText(offered.Comments);
    // The plan's own columns follow the pick as they are; the date and type stay the user's.
    for (auto [to, from] : {std::pair{&m_charge.VfpId, &offered.VfpId}, std::pair{&m_charge.FpChargeId, &offered.FpChargeId},
                            std::pair{&m_charge.VfpChargeId, &offered.VfpChargeId}})
        *to = *from;
    // Put into m_charge first and shown from there. The boxes have to be refreshed, because accept
    // reads the reporting data back from them and would otherwise store those of the previous
    // pick.
    m_charge.GroupingName = offered.GroupingName;
    m_charge.ReportingColumn = offered.ReportingColumn;
    m_charge.IncomeAccount = offered.IncomeAccount;
    m_charge.CostAccount = offered.CostAccount;
    m_charge.CostAmount = offered.CostAmount;
    showReporting();
}

// Fills the "Source Data" labels from the stored charge and the plan, trigger, parent and auction
// it points to.
void TfrmEditCharge::loadSourceData(qint64 chargeId)
{
    // Cleared before the early return, so that a new charge does not show the source of the one
    // edited before it.
    for (QLabel *value : m_sourceValues)
        value->clear();
    if (!DataModule || !DataModule->DataConnection() || chargeId == 0)
        return;
    TAstaClientDataSet info(nullptr, DataModule->DataConnection());
    // The joins are left joins because a manual charge may have no plan, parent or auction; with
    // inner joins its row would vanish and even "Auto" would stay blank. The inserted "Created By"
    // expression refers to the charge as C, so that alias must stay.
    info.SetSQL(QStringLiteral(
        "select case when nvl(C.was_automatic, 0) > 0 then 'Yes' else 'No' end as auto, "
        "%1 as auto_type, "
        "V.plan_code, PC.event_trigger, FC.chargename as parent_name, A.id as auction_id, to_char(A.the_date, 'MM/DD/YYYY') as auction_date, "
        "A.code as auction_code, C.fp_charge_id, C.vfp_id, C.vfp_charge_id "
        "from pl_inventory_charges C left join pl_vfp V on V.id = C.vfp_id left join pl_vfp_charge PC on PC.id = C.vfp_charge_id "
        "left join pl_fp_charge FC on FC.id = C.fp_charge_id left join pl_auction A on A.id = C.closed_id where C.id = :id")
                    .arg(kCreatedBy));
    info.ParamByName(QStringLiteral("id"))->SetValue(chargeId);
    info.Open();
    // The charge may have been deleted in the meantime; the labels then stay blank.
    if (info.IsEmpty())
        return;
    // By position: label n takes column n of the query above.
    for (int column = 0; column < m_sourceValues.size(); ++column)
        m_sourceValues[column]->setText(info.Field(column)->AsString());
}

// Returns 0 when no type is selected, which accept takes as missing and loadChargeList as nothing
// to offer.
int TfrmEditCharge::ChargeTypeId() const
{
    return cmbChargeType->currentIndex() < 0 ? 0 : cmbChargeType->currentData().toInt();
}

// Runs the checks first and fills m_charge after the last of them, so a refused OK leaves the
// charge as it was. A missing type or name just moves the focus there; an unreadable amount also
// shows an error.
void TfrmEditCharge::accept()
{
    if (ChargeTypeId() == 0) {
        cmbChargeType->setFocus();
        return;
    }
    if (cmbChargeName->currentText().trimmed().isEmpty()) {
        cmbChargeName->setFocus();
        return;
    }
    // An amount that cannot be read is never guessed: nothing is stored until it is typed again.
    const auto refuse = [this](TMoneyEdit *edit) {
        Interaction().Error(this, QStringLiteral("Error"), edit->Error());
        edit->setFocus();
        edit->selectAll();
    };
    const std::optional<Money> amount = edAmount->Value();
    if (!amount)
        return refuse(edAmount);
    // An empty cost is allowed and means null. Text that is there must be readable, and a typed 0
    // is stored as zero.
    std::optional<Money> cost;
    if (!edCostAmount->text().trimmed().isEmpty()) {
        cost = edCostAmount->Value();
        if (!cost)
            return refuse(edCostAmount);
    }
    // From here on the input is valid. The plan ids are not touched, since they already stand in
    // m_charge from Load or from the last pick.
    m_charge.Date = edDate->date();
    m_charge.TypeId = ChargeTypeId();
    m_charge.Name = cmbChargeName->currentText().trimmed();
    m_charge.Amount = *amount;
    m_charge.Comments = edComments->text().trimmed();
    m_charge.GroupingName = edGroupingName->text().trimmed();
    // The empty box is tested first, because toInt would turn it into 0, which is a valid column
    // number here.
    m_charge.ReportingColumn = edReportingColumn->text().trimmed().isEmpty() ? QVariant() : QVariant(edReportingColumn->text().toInt());
    m_charge.IncomeAccount = edIncomeAccount->text().trimmed();
    m_charge.CostAccount = edCostAccount->text().trimmed();
    m_charge.CostAmount = cost;
    // Closes the dialog with Accepted, the result that AddCharge and EditCharge wait for before
    // they write.
    QDialog::accept();
}

// Builds the queries, actions, menus and panels without reference to a vehicle; Execute supplies
// that on opening. The panels used in the initializer list exist by then, because the base class
// is constructed first.
TfrmEditCharges::TfrmEditCharges(QWidget *parent, TdmMain *dataModule)
    : TfrmEditGrid(parent, dataModule)
    , adsCar(Named("adsCar", new TAstaClientDataSet(this)))
    , adsCharge(Named("adsCharge", new TAstaClientDataSet(this)))
    , memChargesNotes(Named("memChargesNotes", new QPlainTextEdit(this)))
    , edDriver(Named("edDriver", new QLineEdit(this)))
    , edCounty(Named("edCounty", new QLineEdit(this)))
    , edTowFee(Named("edTowFee", new QLineEdit(this)))
    , btnAddCharge(NamedButton(pnlTop, "btnAddCharge", QStringLiteral("Add Charge..."), QStringLiteral("Add a charge")))
    , btnEditCharge(NamedButton(pnlTop, "btnEditCharge", QStringLiteral("Edit Charge..."), QStringLiteral("Edit the charge")))
    , btnDeleteCharge(NamedButton(pnlTop, "btnDeleteCharge", QStringLiteral("Delete Charge..."), QStringLiteral("Delete the charge")))
    , btnDefaultCharges(NamedButton(pnlTop, "btnDefaultCharges", QStringLiteral("Add Default Charges..."),
                                    QStringLiteral("Add the vendor's default charges")))
    , btnOKandPrint(NamedButton(pnlBottom, "btnOKandPrint", QStringLiteral("OK and Print "), QStringLiteral("Save charges and print invoice")))
    , popOKandPrint(Named("popOKandPrint", new QMenu(this)))
    , btnStorageCalculator(NamedButton(this, "btnStorageCalculator", QStringLiteral("Storage Calculator"),
                                       QStringLiteral("Days and storage between two dates of the vehicle")))
    , popStorage(Named("popStorage", new QMenu(this)))
    , popGrid(Named("popGrid", new QMenu(this)))
    , frmEditCharge(new TfrmEditCharge(this))
{
    setObjectName(QStringLiteral("frmEditCharges"));
    setWindowTitle(QStringLiteral("Charges"));
    resize(980, 560);
    // A billed vehicle's charges are on the vendor's invoice: said whenever the window comes up.
    new TActivationWarning(this, [this] { return !VendorNotBilled; }, kBilledVehicleQuestion);
    // Reduces was_automatic to 1 or 0 and a null lock to 0, so that the check boxes and the tests
    // on these columns do not meet a null. The charges are grouped by type, the latest first
    // within a type.
    adsMaster->SetSQL(QStringLiteral(
        "select C.id, C.inventory_id, C.charge_date, C.charge_type_id, decode(C.charge_type_id, 5, 'Advance Charges', 6, 'Auction Charges', "
        "50, 'Tow Charges') as charge_type_name, C.charge_name, C.amount, C.comments, case when nvl(C.was_automatic, 0) > 0 then 1 else 0 end as was_automatic, "
        "%1 as auto_type, "
        "PC.event_trigger, FC.chargename as parent_name, nvl(C.vfp_locked, 0) as vfp_locked "
        "from pl_inventory_charges C left join pl_vfp_charge PC on PC.id = C.vfp_charge_id "
        "left join pl_fp_charge FC on FC.id = C.fp_charge_id "
        "where C.inventory_id = :id order by C.charge_type_id, C.charge_date desc, C.charge_name")
                          .arg(kCreatedBy));
    // real_vfp_id looks the vehicle's plan up in pl_vfp and is null when that plan does not exist;
    // Execute compares the two. The left joins keep the vehicle's row even without a filing office
    // or company.
    adsCar->SetSQL(QStringLiteral(
        "select nvl(I.vfp_id, 0) as vfp_id, (select P.id from pl_vfp P where P.id = I.vfp_id) as real_vfp_id, I.sale_date, "
        "I.vendor_billed_date, I.vendor_paid_date, I.dispatch_driver, I.location_county, I.tow_fee, C.charges_notes, O.email "
        "from pl_inventory I left join pl_orgbox O on O.id = I.filing_id left join pl_company C on C.id = O.company_id "
        "where I.id = :id"));
    adsCar->ParamByName(QStringLiteral("id"))->SetDataType(ParamType::Integer);
    // AddCharge draws the ids of new charges from this sequence.
    SequenceName = QStringLiteral("seq_pl_inventory_charges");
    SetColumns({{QStringLiteral("charge_date"), QStringLiteral("Date")},
                {QStringLiteral("charge_type_name"), QStringLiteral("Charge Type")},
                {QStringLiteral("charge_name"), QStringLiteral("Charge Name")},
                {QStringLiteral("amount"), QStringLiteral("Amount")},
                {QStringLiteral("comments"), QStringLiteral("Comments")},
                {QStringLiteral("was_automatic"), QStringLiteral("Auto")},
                {QStringLiteral("auto_type"), QStringLiteral("Created By")},
                {QStringLiteral("event_trigger"), QStringLiteral("Event")},
                {QStringLiteral("parent_name"), QStringLiteral("Parent Name")},
                {QStringLiteral("vfp_locked"), QStringLiteral("Lock")}});
    adsMaster->SetDisplayFormat({QStringLiteral("amount")}, QStringLiteral("#,##0.00"));
    // The rows are changed through adsCharge and then read again, not edited in the grid.
    ShowListOnly(this);
    Grid->SetCheckBoxFields({QStringLiteral("was_automatic"), QStringLiteral("vfp_locked")});
    // The server's count and sum of the chosen filter's rows, each under its column.
    grdFooter = Named("grdFooter", new TGridFooter(Grid, pnlCenter));
    static_cast<QVBoxLayout *>(pnlCenter->layout())->insertWidget(1, grdFooter);
    // The casts of the base window's layouts here and below are unchecked: they rely on a
    // horizontal layout in the top and bottom panels and a vertical one in the centre and in the
    // window.
    auto *bottom = static_cast<QHBoxLayout *>(pnlBottom->layout());
    // "OK and Print " stands left of OK.
    bottom->insertWidget(bottom->indexOf(btnOk), btnOKandPrint);

    // The charge actions, once per vehicle state; the set of the vehicle's state carries the
    // shortcuts (given when the window opens), so a restricted state's action cannot be reached
    // through them either.
    const char *names[3][4] = {{"actAddCharge", "actEditCharge", "actDeleteCharge", "actDefaultCharges"},
                               {"actAddChargeSold", "actEditChargeSold", "actDeleteChargeSold", "actDefaultChargesSold"},
                               {"actAddChargeBilled", "actEditChargeBilled", "actDeleteChargeBilled", "actDefaultChargesBilled"}};
    // The names, captions and methods are parallel arrays in the order add, edit, delete, default.
    // TChargeAction must number its values the same way, because both the menu and StateAction
    // index by it.
    const QString captions[4] = {QStringLiteral("Add Charge..."), QStringLiteral("Edit Charge..."), QStringLiteral("Delete Charge..."),
                                 QStringLiteral("Add Default Charges...")};
    const std::function<void()> runs[4] = {[this] { AddCharge(); }, [this] { EditCharge(); }, [this] { DeleteCharge(); },
                                           [this] { AddDefaultCharges(); }};
    // The three sets call the same four methods. They are separate actions so that one can be
    // hidden or disabled for sold or billed vehicles and stay available for the others.
    for (int state = 0; state < 3; ++state) {
        for (int kind = 0; kind < 4; ++kind) {
            auto *action = Named(names[state][kind], new QAction(captions[kind], this));
            connect(action, &QAction::triggered, this, runs[kind]);
            m_actions[state][kind] = action;
            // An action's shortcut works only when the action belongs to a widget; the two indexed
            // loops alone would not make it reachable from the keyboard.
            addAction(action);
        }
    }
    // These members are second names for the actions in the table, not further objects.
    actAddCharge = m_actions[0][AddAction], actEditCharge = m_actions[0][EditAction];
    actDeleteCharge = m_actions[0][DeleteAction], actDefaultCharges = m_actions[0][DefaultAction];
    actAddChargeSold = m_actions[1][AddAction], actEditChargeSold = m_actions[1][EditAction];
    actDeleteChargeSold = m_actions[1][DeleteAction], actDefaultChargesSold = m_actions[1][DefaultAction];
    actAddChargeBilled = m_actions[2][AddAction], actEditChargeBilled = m_actions[2][EditAction];
    actDeleteChargeBilled = m_actions[2][DeleteAction], actDefaultChargesBilled = m_actions[2][DefaultAction];

    // Creates an action outside the per-state sets. Without a hint the caption serves as the tool
    // tip, and without a method the action is left for the caller to connect, as the two internal
    // charge actions are.
    const auto make = [this](const char *name, const QString &caption, const QString &hint, void (TfrmEditCharges::*run)()) {
        auto *action = Named(name, new QAction(caption, this));
        action->setToolTip(hint.isEmpty() ? caption : hint);
        if (run)
            connect(action, &QAction::triggered, this, run);
        addAction(action);
        return action;
    };
    actAddAllAdvCharges = make("actAddAllAdvCharges", QStringLiteral("Add All Adv.Charges..."), QString(), &TfrmEditCharges::AddAllAdvCharges);
    actEditTowFee = make("actEditTowFee", QStringLiteral("Edit Tow Fee"), QString(), &TfrmEditCharges::EditTowFee);
    actVFP_Recalc = make("actVFP_Recalc", QStringLiteral("Recalc. VFP Charges"),
                         QStringLiteral("To recalculate ALL auto-generated vehicle charges..."), &TfrmEditCharges::RecalcVFP);
    actVFP_Est_Recalc = make("actVFP_Est_Recalc", QStringLiteral("Recalc. VFP Estimated Charges"),
                             QStringLiteral("Recalculates All vendor estimated fees and charges..."),
                             &TfrmEditCharges::RecalcEstimatedCharges);
    actVFP_LockCharge = make("actVFP_LockCharge", QStringLiteral("Lock VFP Charge"), QString(), &TfrmEditCharges::LockCharge);
    actMoveToCompanyAR = make("actMoveToCompanyAR", QStringLiteral("Move Charges To Vendor A/R"), QString(),
                              &TfrmEditCharges::MoveChargesToAR);
    actAddTowIn = make("actAddTowIn", QStringLiteral("Add Tow In..."), QString(), nullptr);
    actInternalCharges = make("actInternalCharges", QStringLiteral("Internal Charges..."), QString(), nullptr);
    // The same window as "Internal Charges...", told to add the tow-in charge when it opens, hence
    // the question first.
    connect(actAddTowIn, &QAction::triggered, this, [this] {
        if (DataModule() &&
            confirm(QStringLiteral("Confirmation"),
                    QStringLiteral("Do you really want to insert Tow In Internal Charge for this Vehicle?")))
            openInternalCharges(true);
    });
    connect(actInternalCharges, &QAction::triggered, this, [this] {
        if (DataModule())
            openInternalCharges(false);
    });

    // The top buttons and the list's menu run the set of the vehicle's state.
    auto *top = static_cast<QHBoxLayout *>(pnlTop->layout());
    const QList<std::pair<QPushButton *, TChargeAction>> chargeButtons = {
        {btnAddCharge, AddAction}, {btnEditCharge, EditAction}, {btnDeleteCharge, DeleteAction}, {btnDefaultCharges, DefaultAction}};
    // StateAction is asked at the click and not here, because the state belongs to the vehicle and
    // changes with each Execute. The kind = kind capture makes a copy: a structured binding could
    // not be captured by its plain name in C++17.
    for (const auto &[button, kind] : chargeButtons) {
        top->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, kind = kind] { StateAction(kind)->trigger(); });
    }
    const char *items[4] = {"Add1", "EditCharge1", "Delete1", "DefaultCharges1"};
    // The loop index is cast to TChargeAction, so it depends on the same order as the captions.
    for (int kind = 0; kind < 4; ++kind) {
        auto *item = Named(items[kind], popGrid->addAction(captions[kind]));
        connect(item, &QAction::triggered, this, [this, kind] { StateAction(TChargeAction(kind))->trigger(); });
    }
    popGrid->addSeparator();
    // The menu and the tool buttons share these action objects, so a state or caption set in
    // updateActions shows in both places.
    popGrid->addActions({actAddAllAdvCharges, actVFP_Recalc, actVFP_Est_Recalc, actVFP_LockCharge, actMoveToCompanyAR});
    AttachGridPopup(Grid, popGrid);
    // A button is greyed out along with its action, but a double click on the grid still arrives,
    // so the edit action's state is tested here.
    connect(Grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (StateAction(EditAction)->isEnabled())
            StateAction(EditAction)->trigger();
    });

    // What the vehicle brings: the vendor's charges notes and the towing figures, read only.
    memChargesNotes->setReadOnly(true);
    memChargesNotes->setMaximumHeight(60);
    memChargesNotes->setAccessibleName(QStringLiteral("Vendor Charges Notes"));
    auto *notes = new QGroupBox(QStringLiteral("Vendor Charges Notes"), this);
    (new QVBoxLayout(notes))->addWidget(memChargesNotes);
    auto *towing = new QGroupBox(QStringLiteral("Towing Info"), this);
    auto *towRows = new TFormRows(towing);
    towing->setLayout(towRows);
    // The boxes just display the vehicle's values; the tow fee is changed through its own action
    // and shown again from the database.
    for (const auto &[caption, box] : {std::pair{QStringLiteral("Driver"), edDriver}, std::pair{QStringLiteral("County"), edCounty},
                                       std::pair{QStringLiteral("Tow Fee"), edTowFee}}) {
        box->setReadOnly(true);
        box->setAccessibleName(caption);
        towRows->Add(caption, box);
    }
    auto *info = new QWidget(this);
    info->setObjectName(QStringLiteral("pnlInfo"));
    auto *infoRow = new QHBoxLayout(info);
    infoRow->setContentsMargins(4, 2, 4, 2);
    infoRow->addWidget(notes, 2);
    infoRow->addWidget(towing, 1);
    auto *actionsPanel = new QWidget(this);
    actionsPanel->setObjectName(QStringLiteral("pnlActions"));
    // Two rows of five: in one row the nine buttons took the whole width of a 1280 x 800
    // screen, and any larger font clipped them.
    auto *actionRows = new QGridLayout(actionsPanel);
    actionRows->setContentsMargins(4, 0, 4, 0);
    actionRows->setSpacing(4);
    int at = 0;
    for (QAction *action : {actAddAllAdvCharges, actEditTowFee, actVFP_Recalc, actVFP_Est_Recalc, actVFP_LockCharge, actMoveToCompanyAR,
                            actAddTowIn, actInternalCharges}) {
        auto *button = new QToolButton(actionsPanel);
        // Replaces the prefix of the action's name: "actEditTowFee" gives the button
        // "btnEditTowFee".
        button->setObjectName(QStringLiteral("btn") + action->objectName().mid(3));
        button->setDefaultAction(action);
        // Never narrower than its caption: the window's least width keeps every caption whole.
        button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        // Five to a row: the seventh button has at = 6 and lands in row 1, column 1.
        actionRows->addWidget(button, at / 5, at % 5);
        ++at;
    }
    // After the eight actions at is 8, which puts the calculator in row 1, column 3.
    actionRows->addWidget(btnStorageCalculator, at / 5, at % 5);
    // Column 5 lies past the five used ones. It takes the spare width, so the buttons stay
    // together on the left.
    actionRows->setColumnStretch(5, 1);
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    // The positions count from the top of the window's layout: the vehicle's information goes in
    // at 1, and the actions at 2, directly below it.
    layout->insertWidget(1, info);
    layout->insertWidget(2, actionsPanel);

    // The storage calculator between two of the vehicle's dates: a help, nothing is written.
    btnStorageCalculator->setMenu(popStorage);
    connect(Named("LossPickup1", popStorage->addAction(QStringLiteral("Loss Date - Pickup Date"))), &QAction::triggered, this, [this] {
        // The captions must be in the order of the selected columns, because showStorageCalculator
        // takes the two dates by position.
        showStorageCalculator(QStringLiteral("select loss_date, pickup_date from pl_inventory where id = :id"), QStringLiteral("Loss Date"),
                              QStringLiteral("Pickup Date"));
    });
    connect(Named("PickupTitle1", popStorage->addAction(QStringLiteral("Pickup Date - Original Title In Date"))), &QAction::triggered, this,
            [this] {
                showStorageCalculator(QStringLiteral("select pickup_date, title_vendor_received_date from pl_inventory where id = :id"),
                                      QStringLiteral("Pickup Date"), QStringLiteral("Original Title In"));
            });

    // OK and print or mail a document of the vehicle.
    btnOKandPrint->setMenu(popOKandPrint);
    // The printing contract is fetched when an item is run, not while the window is being built.
    const auto prints = []() -> TPrintingContract & { return TSeam<TPrintingContract>::Get(); };
    // The document is captured by copy, since the function passed in is gone once the constructor
    // returns. Going through saveAndRun makes each item finish the window in the same way.
    const auto addDocument = [this](const char *name, const QString &caption, const std::function<void()> &document) {
        QAction *item = Named(name, popOKandPrint->addAction(caption));
        connect(item, &QAction::triggered, this, [this, document] { saveAndRun(document); });
    };
    const QString letter = QStringLiteral("Confirmation Letter");
    addDocument("SavePrintConfirmation1", QStringLiteral("Save and Print Confirmation Letter"),
                [this, letter, prints] { prints().ConfirmationLetter(Id, letter, 1, QString()); });
    // The print item's name, the mail item's name, the charge types and the mail's subject. The
    // types are the ids of kVehicleChargeTypes: "5,50" is advance and tow charges, "6" auction
    // charges alone.
    const QList<std::tuple<const char *, const char *, QString, QString>> invoices = {
        {"SavePrintAll1", "SaveMailAll1", QStringLiteral("5,6,50"), QStringLiteral("All Charges Invoice")},
        {"SavePrintAdv1", "SaveMailAdv1", QStringLiteral("5,50"), QStringLiteral("Advance Charges Invoice")},
        {"SavePrintPool1", "SaveMailPool1", QStringLiteral("6"), QStringLiteral("Auction Charges Invoice")}};
    // Matched to the invoices by index, as are the mail captions; another invoice needs an entry
    // in both lists.
    const QStringList printCaptions = {QStringLiteral("Save and Print ALL Charges Invoice"), QStringLiteral("Save and Print Adv Charges Invoice"),
                                       QStringLiteral("Save and Print Pool Charges Invoice")};
    const QStringList mailCaptions = {QStringLiteral("Save and E-Mail All Charges Invoice"), QStringLiteral("Save and E-Mail Adv Charges Invoice"),
                                      QStringLiteral("Save and E-Mail Pool Charges Invoice")};
    // Printing and mailing have separate loops, so that the menu lists the print items together,
    // ahead of the mail items.
    for (int i = 0; i < invoices.size(); ++i) {
        const QString types = std::get<2>(invoices.at(i));
        addDocument(std::get<0>(invoices.at(i)), printCaptions.at(i),
                    [this, types, prints] { prints().ChargesInvoice(Id, types, TPaperOut::Printed()); });
    }
    // VendorEmail is read when the item runs, so it is the address of the vehicle then open and
    // not the empty one of this moment.
    addDocument("SaveMailConfirmation1", QStringLiteral("Save and E-Mail Confirmation Letter"),
                [this, letter, prints] { prints().ConfirmationLetter(Id, letter, 3, VendorEmail); });
    for (int i = 0; i < invoices.size(); ++i) {
        const QString types = std::get<2>(invoices.at(i));
        const QString subject = std::get<3>(invoices.at(i));
        addDocument(std::get<1>(invoices.at(i)), mailCaptions.at(i), [this, types, subject] {
            TSeam<TPrintingContract>::Get().ChargesInvoice(Id, types, TPaperOut::Mailed(VendorEmail, subject));
        });
    }

    // The actions depend on whether the list is open, on its current row and on the car, so a
    // change of one of these sets them again. Scrolling counts because the lock action's caption
    // follows the row.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmEditCharges::updateActions);
    connect(adsMaster, &TAstaClientDataSet::afterClose, this, &TfrmEditCharges::updateActions);
    connect(adsMaster, &TAstaClientDataSet::afterScroll, this, &TfrmEditCharges::updateActions);
    connect(adsCar, &TAstaClientDataSet::afterOpen, this, &TfrmEditCharges::updateActions);
    // The totals are computed on the server and do not follow the grid by themselves: they are
    // read again for a new filter and after the list has been opened.
    connect(cmbFilter, &QComboBox::activated, this, &TfrmEditCharges::UpdateFooter);
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmEditCharges::UpdateFooter);
    // The object is a TfrmEditCharges by now, so the virtual AddFilters is this class's version;
    // during the base constructor it would not be.
    ReloadFilters();
    updateActions();
}

// Opens the internal charges of the same vehicle in a window of its own. The tow-in flag has to be
// set before Execute, which does the opening.
void TfrmEditCharges::openInternalCharges(bool addTowIn)
{
    TfrmEditInternalCharges window(this, DataModule());
    window.AddTowInOnOpen = addTowIn;
    window.Execute(Id);
}

// The base filters come first, then the charge types. UpdateFooter depends on this order: it takes
// index 0 for no filter and index 1 for the first type.
void TfrmEditCharges::AddFilters()
{
    TfrmEditGrid::AddFilters();
    // The condition for "Tow Charges" comes out as CHARGE_TYPE_ID=50.
    for (const auto &[caption, type] : kVehicleChargeTypes)
        AddFilter(QLatin1String(caption), QStringLiteral("CHARGE_TYPE_ID=%1").arg(type));
}

// The action of the given kind for the open vehicle's state. The values of State number the rows
// of the table in the constructor: plain, sold, billed.
QAction *TfrmEditCharges::StateAction(TChargeAction action) const
{
    return m_actions[int(State)][action];
}

// Reads the row of the vehicle in Id. The caller must have a data module, as it is used here
// without a test. Opening adsCar also brings the actions up to date through its afterOpen signal.
void TfrmEditCharges::readCar()
{
    adsCar->SetConnection(DataModule()->DataConnection());
    // Closed first, so that opening runs the query again for the new id instead of keeping the old
    // row.
    adsCar->Close();
    adsCar->ParamByName(QStringLiteral("id"))->SetValue(Id);
    adsCar->Open();
}

// Opens the window for one vehicle: clears what the last one left, reads the car, derives plan,
// billing and state from it, and hands over to the base window. Without a valid fee plan it ends
// with Cancel before the charges are shown.
int TfrmEditCharges::Execute(int inventoryId)
{
    // Reset before the read, so that a failed one leaves no values of the previous vehicle; PlanId
    // 0 then leads to the refusal below.
    PlanId = 0;
    VendorNotBilled = true;
    State = TVehicleState::Plain;
    VendorEmail.clear();
    // Must be set before readCar, which takes the vehicle from it.
    Id = inventoryId;
    for (QLineEdit *box : {edDriver, edCounty, edTowFee})
        box->clear();
    memChargesNotes->clear();
    if (DataModule()) {
        attempt([this] { readCar(); });
        if (adsCar->Active() && !adsCar->IsEmpty()) {
            const auto field = [this](const char *name) { return adsCar->FieldByName(QLatin1String(name)); };
            const qint64 plan = field("vfp_id")->AsInteger();
            // The plan counts only if it exists: a vehicle with vfp_id 12 and no plan 12 in pl_vfp
            // finds no match, and PlanId stays 0.
            if (plan != 0 && plan == field("real_vfp_id")->AsInteger())
                PlanId = plan;
            VendorNotBilled = field("vendor_billed_date")->AsString().trimmed().isEmpty();
            // Billed takes precedence over sold: a vehicle that has both dates gets the billed set
            // of actions. The sale date matters only while the vendor is not billed.
            State = !VendorNotBilled ? TVehicleState::Billed
                                     : (field("sale_date")->IsNull() ? TVehicleState::Plain : TVehicleState::Sold);
            VendorEmail = field("email")->AsString().trimmed();
            memChargesNotes->setPlainText(field("charges_notes")->AsString());
            edDriver->setText(field("dispatch_driver")->AsString());
            edCounty->setText(field("location_county")->AsString());
            showTowFee();
        }
    }
    // Also reached when there is no data module or the vehicle could not be read, since PlanId is
    // still 0 in those cases.
    if (PlanId == 0) {
        Interaction().Error(
            this, QStringLiteral("Error"),
            QStringLiteral("The Vehicle DOES NOT HAVE Correct Vendor Fee Plan SET!\r\nPlease, Check Vendor Fee Plan TAB on Car "
                           "Edit Screen."));
        return ModalResult::Cancel;
    }
    // Drops the rows of the vehicle shown before.
    adsMaster->Close();
    const QKeySequence shortcuts[4] = {QKeySequence(Qt::CTRL | Qt::Key_Insert), QKeySequence(Qt::Key_F2),
                                       QKeySequence(Qt::CTRL | Qt::Key_Delete), QKeySequence()};
    // The same keys on several enabled actions of one window would be ambiguous in Qt and run none
    // of them, so the other two sets have theirs removed. The default charges have no key in any
    // state.
    for (int state = 0; state < 3; ++state)
        for (int kind = 0; kind < 4; ++kind)
            m_actions[state][kind]->setShortcut(state == int(State) ? shortcuts[kind] : QKeySequence());
    updateActions();
    return TfrmEditGrid::Execute(inventoryId);
}

// Asks the server for the count and sum of the vehicle's charges under the chosen type filter and
// shows them below the name and amount columns.
void TfrmEditCharges::UpdateFooter()
{
    // Emptied before the early return, so that totals of an earlier vehicle do not remain.
    for (const char *field : {"charge_name", "amount"})
        grdFooter->SetText(QLatin1String(field), QString());
    if (!adsMaster->Connection() || Id <= 0)
        return;
    const int index = cmbFilter->currentIndex();
    // Index 2 gives the second entry, tow charges, type 50. Index 0 or one past the list gives 0,
    // which switches the type condition in the query off.
    const int type = index > 0 && index <= kVehicleChargeTypes.size() ? kVehicleChargeTypes.at(index - 1).second : 0;
    adsTemp->SetConnection(adsMaster->Connection());
    adsTemp->Close();
    // adsTemp also serves the sequence of new charges: the footer's query is set each time.
    adsTemp->SetSQL(QStringLiteral("select count(1) as cnt, sum(amount) as amt from pl_inventory_charges where inventory_id = :id "
                                   "and (0 = :type_id or charge_type_id = :type_id)"));
    for (TParam *param : adsTemp->Params())
        param->SetDataType(ParamType::Integer);
    // The types are declared before the values are set; one value of type_id serves both places
    // where the statement uses it.
    adsTemp->ParamByName(QStringLiteral("id"))->SetValue(Id);
    adsTemp->ParamByName(QStringLiteral("type_id"))->SetValue(type);
    adsTemp->Open();
    // The count " #,##0" and the sum "$#,##0.00", the same on every workstation.
    const TField *count = adsTemp->FieldByName(QStringLiteral("cnt"));
    const TField *sum = adsTemp->FieldByName(QStringLiteral("amt"));
    grdFooter->SetText(QStringLiteral("charge_name"), FormatValue(QStringLiteral(" #,##0"), count->AsInteger()));
    grdFooter->SetText(QStringLiteral("amount"), sum->AsMoney().formatCurrency());
    // The dataset is shared, so it is not left open with the footer's query.
    adsTemp->Close();
}

bool TfrmEditCharges::confirm(const QString &caption, const QString &text)
{
    return Interaction().AskYesNo(this, caption, text);
}

// True when the change may go on. A vehicle that is not billed passes without a question; for a
// billed one the user decides. It goes by the billing state read when the window opened.
bool TfrmEditCharges::confirmBilledChange()
{
    return VendorNotBilled || confirm(QStringLiteral("Confirmation"), kBilledVehicleQuestion);
}

// Puts the dialog's charge into the parameters of adsCharge. It serves the insert and both
// updates, so the statement must be set first and a name it lacks is passed over. The id and the
// vehicle are left to the caller.
void TfrmEditCharges::bindEditedCharge()
{
    const TVehicleCharge &charge = frmEditCharge->Charge();
    const auto bind = [this](const char *name, ParamType type, const QVariant &value) {
        if (TParam *param = adsCharge->FindParam(QLatin1String(name))) {
            param->SetDataType(type);
            param->SetValue(value);
        }
    };
    // An id or column that is null goes out as an empty string, which nullif in the statements
    // turns back into null.
    const auto text = [](const QVariant &value) { return value.isNull() ? QString() : value.toString(); };
    bind("charge_type_id", ParamType::Integer, charge.TypeId);
    bind("charge_name", ParamType::String, charge.Name);
    // Amounts travel as their exact decimal text.
    bind("amount", ParamType::String, charge.Amount.toDecimalText());
    // ISO order, year first, so the server's cast to date does not depend on the workstation's
    // regional settings.
    bind("charge_date", ParamType::String, charge.Date.toString(Qt::ISODate));
    bind("comments", ParamType::String, charge.Comments);
    bind("vfp_id", ParamType::String, text(charge.VfpId));
    bind("fp_charge_id", ParamType::String, text(charge.FpChargeId));
    bind("vfp_charge_id", ParamType::String, text(charge.VfpChargeId));
    bind("groupingname", ParamType::String, charge.GroupingName);
    bind("reportingcolumn", ParamType::String, text(charge.ReportingColumn));
    bind("income_acct", ParamType::String, charge.IncomeAccount);
    bind("cost_acct", ParamType::String, charge.CostAccount);
    // No cost goes out as an empty string and is stored as null; a cost of zero goes out as a
    // number and stays zero.
    bind("cost_amt", ParamType::String, charge.CostAmount ? charge.CostAmount->toDecimalText() : QString());
}

// Reads one charge from the table with the columns the list leaves out. A charge that no longer
// exists comes back blank, with type 0. Errors are left to the caller, which runs this inside
// attempt.
TVehicleCharge TfrmEditCharges::readCharge(qint64 id)
{
    TAstaClientDataSet row(nullptr, adsMaster->Connection());
    row.SetSQL(QStringLiteral("select charge_date, charge_type_id, charge_name, amount::text as amount, comments, vfp_id, fp_charge_id, "
                              "vfp_charge_id, groupingname, reportingcolumn, income_acct, cost_acct, cost_amt::text as cost_amt "
                              "from pl_inventory_charges where id = :id"));
    row.ParamByName(QStringLiteral("id"))->SetValue(id);
    row.Open();
    return row.IsEmpty() ? TVehicleCharge() : chargeOfRow(row);
}

// Runs the statement set up in adsCharge and returns the rows it changed: 0 if it matched none, -1
// if it failed. Callers need the difference, because 0 means that the charge is gone while a
// failure says nothing about it.
qint64 TfrmEditCharges::runChargeStatement()
{
    // Stays -1 when ExecSQL throws, since the assignment is then not reached.
    qint64 rows = -1;
    adsCharge->SetConnection(adsMaster->Connection());
    attempt([this, &rows] { rows = adsCharge->ExecSQL(); });
    return rows;
}

// Calls a server procedure whose one parameter is the vehicle id. An error is shown here and
// reported as false, so callers just decide whether to read the list again.
bool TfrmEditCharges::callProcedure(const QString &name, const QString &parameter)
{
    if (!DataModule())
        return false;
    ParamList params;
    params.add(parameter, qint64(Id));
    try {
        DataModule()->DataConnection()->CallProc(name, params);
    } catch (const ZException &error) {
        Interaction().Error(this, QStringLiteral("Error"), error.message());
        return false;
    }
    return true;
}

// Shows the fee of the last read car. Without a car or with a null fee the box is empty, which
// tells a fee not set from a fee of zero.
void TfrmEditCharges::showTowFee()
{
    const TField *fee = adsCar->Active() && !adsCar->IsEmpty() ? adsCar->FieldByName(QStringLiteral("tow_fee")) : nullptr;
    edTowFee->setText(fee && !fee->IsNull() ? fee->AsMoney().format() : QString());
}

// The query must take the vehicle as :id and select two dates, in the order of the captions. A
// failed query shows its error and the calculator does not open.
void TfrmEditCharges::showStorageCalculator(const QString &sql, const QString &firstCaption, const QString &secondCaption)
{
    if (!DataModule())
        return;
    QString first, second;
    try {
        TAstaClientDataSet dates(nullptr, DataModule()->DataConnection());
        dates.SetSQL(sql);
        dates.ParamByName(QStringLiteral("id"))->SetValue(Id);
        dates.Open();
        const QLocale locale;
        const auto text = [&](int column) {
            // A missing vehicle, a null column and an invalid date all end as an empty text, so
            // the calculator opens even when one of the dates is not known.
            const QDate date = dates.IsEmpty() || dates.Field(column)->IsNull() ? QDate() : dates.Field(column)->AsDateTime().date();
            return date.isValid() ? locale.toString(date, QLocale::ShortFormat) : QString();
        };
        first = text(0);
        second = text(1);
    } catch (const ZException &error) {
        Interaction().Error(this, QStringLiteral("Error"), error.message());
        return;
    }
    // The calculator starts from a zero rate, and what becomes of it there is not kept in this
    // window.
    Money rate;
    ShowStorageCalculator(first, firstCaption, second, rate, secondCaption, this);
}

// The document runs first, while the window still stands for the vehicle whose Id and address it
// uses; after that the window is finished as by OK.
void TfrmEditCharges::saveAndRun(const std::function<void()> &document)
{
    // The list is read only: there is no pending edit to post.
    document();
    btnOkClick();
}

// Sets the actions from three conditions: adding needs an open list, changing a charge needs a
// current row, and the tow fee and the move to A/R need the vehicle's own row. It runs on each
// move in the list, so it reads no data from the server.
void TfrmEditCharges::updateActions()
{
    const bool open = adsMaster->Active() && Id > 0;
    const bool row = open && !adsMaster->IsEmpty();
    const bool car = adsCar->Active() && !adsCar->IsEmpty();
    // A hidden action is disabled as well, so the push buttons and the double click, which look at
    // isEnabled, leave it out too.
    const auto enable = [](QAction *action, bool condition) { action->setEnabled(action->isVisible() && condition); };
    // The three sets are treated alike; which of them is used is decided by StateAction.
    for (auto &set : m_actions) {
        enable(set[AddAction], open);
        enable(set[EditAction], row);
        enable(set[DeleteAction], row);
        enable(set[DefaultAction], open);
    }
    for (QAction *action : {actAddAllAdvCharges, actVFP_Recalc, actVFP_Est_Recalc})
        enable(action, open);
    enable(actVFP_LockCharge, row);
    // The row test comes first because an empty or closed list has no current row to read the flag
    // from. The caption names what the click will do, so a locked charge offers to unlock.
    actVFP_LockCharge->setText(row && adsMaster->FieldByName(QStringLiteral("vfp_locked"))->AsInteger() != 0
                                   ? QStringLiteral("Unlock VFP Charge")
                                   : QStringLiteral("Lock VFP Charge"));
    enable(actEditTowFee, car);
    // Offered only before the vendor is billed. MoveChargesToAR checks this again on a fresh
    // reading, as the car here may be older.
    enable(actMoveToCompanyAR, car && adsCar->FieldByName(QStringLiteral("vendor_billed_date"))->AsString().trimmed().isEmpty());
    // These two depend on visibility alone, because the internal charges are not part of this
    // list.
    for (QAction *action : {actAddTowIn, actInternalCharges})
        enable(action, true);
    const QList<std::pair<QPushButton *, TChargeAction>> buttons = {
        {btnAddCharge, AddAction}, {btnEditCharge, EditAction}, {btnDeleteCharge, DeleteAction}, {btnDefaultCharges, DefaultAction}};
    // Unlike the tool buttons, these push buttons are not tied to an action, so the state of the
    // vehicle's current set is copied to them by hand.
    for (const auto &[button, kind] : buttons)
        button->setEnabled(StateAction(kind)->isEnabled());
}
