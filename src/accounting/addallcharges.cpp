/*
 * Offers the advance charges of the vendor domain as a grid and adds those given an amount to one
 * vehicle. Execute loads the vehicle and the charge list, runs the dialog and empties the list
 * again. OK first checks that every typed amount can be read, then closes the dialog, asks for
 * confirmation and writes the charges in one statement. Grid rows and m_sources run in parallel:
 * the entry at a row's index holds the values that the grid does not show.
 */
#include "accounting/addallcharges.h"

#include "common/zexception.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/moneyedit.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/interaction/interaction.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The order matches the header labels and the three columns the grid is made with; all three
// places change together.
enum Column { NameColumn, DateColumn, AmountColumn };

// The columns copied from the charge list into each new charge, after its name.
const QStringList kCopied = {QStringLiteral("comments"), QStringLiteral("vfp_id"), QStringLiteral("fp_charge_id"),
                             QStringLiteral("vfp_charge_id")};

} // namespace

TfrmAddAllCharges::TfrmAddAllCharges(QWidget *parent, TdmMain *dataModule)
    : QDialog(parent)
    , edStock(Named("edStock", new QLineEdit(this)))
    , edVIN(Named("edVIN", new QLineEdit(this)))
    , edYear(Named("edYear", new QLineEdit(this)))
    , edMake(Named("edMake", new QLineEdit(this)))
    , edModel(Named("edModel", new QLineEdit(this)))
    , gridCharges(Named("gridCharges", new QTableWidget(0, 3, this)))
    , btnOk(NamedButton(this, "btnOk", QStringLiteral("OK")))
    , btnCancel(NamedButton(this, "btnCancel", QStringLiteral("Cancel")))
    , m_dataModule(dataModule)
{
    setObjectName(QStringLiteral("frmAddAllCharges"));
    setWindowTitle(QStringLiteral("Add All Adv. Charges"));
    resize(520, 420);
    auto *rows = new TFormRows(this);
    const QList<std::pair<QString, QLineEdit *>> vehicle = {{QStringLiteral("Stock #"), edStock}, {QStringLiteral("VIN"), edVIN},
                                                            {QStringLiteral("Year"), edYear},     {QStringLiteral("Make"), edMake},
                                                            {QStringLiteral("Model"), edModel}};
    for (const auto &[caption, box] : vehicle) {
        box->setReadOnly(true);
        box->setAccessibleName(caption);
        rows->Add(caption, box);
    }
    gridCharges->setHorizontalHeaderLabels({QStringLiteral("Charge Name"), QStringLiteral("Date"), QStringLiteral("Amount")});
    gridCharges->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    gridCharges->setAccessibleName(QStringLiteral("Advance Charges"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addWidget(gridCharges, 1);
    layout->addLayout(ButtonRow({}, {btnOk, btnCancel}));
    btnOk->setDefault(true);
    // Connected to this class's accept, so a click passes the amount check before the dialog can
    // close.
    connect(btnOk, &QPushButton::clicked, this, &TfrmAddAllCharges::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmAddAllCharges::reject);
}

// Returns 1 when OK closed the dialog and 0 when it was cancelled. The 1 does not tell whether
// charges were written: the question and the insert come after the dialog is accepted, and their
// outcome is not passed on.
int TfrmAddAllCharges::Execute(int inventoryId)
{
    m_inventoryId = inventoryId;
    load();
    // exec returns only after accept has run to its end, question and insert included, so the rows
    // and sources are still there for the insert and can be emptied below.
    const int result = exec() == QDialog::Accepted ? 1 : 0;
    // The list lives only while the window is open.
    gridCharges->setRowCount(0);
    m_sources.clear();
    return result;
}

void TfrmAddAllCharges::load()
{
    gridCharges->setRowCount(0);
    m_sources.clear();
    // The window may be used for a second vehicle, so the old one's data goes first; an id that is
    // not found then shows blank boxes.
    for (QLineEdit *box : {edStock, edVIN, edYear, edMake, edModel})
        box->clear();
    if (!m_dataModule)
        return;
    try {
        TAstaClientDataSet car(nullptr, m_dataModule->DataConnection());
        car.SetSQL(QStringLiteral("select ctrl_num, vin, year, make, model from pl_inventory where id = :id"));
        car.ParamByName(QStringLiteral("id"))->SetValue(m_inventoryId);
        car.Open();
        if (!car.IsEmpty()) {
            // The boxes are filled by position: the select's columns and this list of boxes must
            // keep the same order.
            int column = 0;
            for (QLineEdit *box : {edStock, edVIN, edYear, edMake, edModel})
                box->setText(car.Field(column++)->AsString());
        }
        TAstaClientDataSet list(nullptr, m_dataModule->DataConnection());
        // A charge without a plan, null or 0, is offered for every plan, and one with a plan only
        // for its own: with PlanId 7 the values null, 0 and 7 pass and 8 does not.
        list.SetSQL(QStringLiteral("select charge_name, comments, vfp_id, fp_charge_id, vfp_charge_id from v_pl_manual_charges "
                                   "where vendor_domain_id = :domain_id and nvl(vfp_id, 0) in (0, :plan_id) and charge_type = 5 "
                                   "order by charge_name"));
        list.ParamByName(QStringLiteral("domain_id"))->SetValue(m_dataModule->Session.VendorDomainId);
        list.ParamByName(QStringLiteral("plan_id"))->SetValue(PlanId);
        list.Open();
        for (list.First(); !list.Eof(); list.Next()) {
            const int row = gridCharges->rowCount();
            gridCharges->insertRow(row);
            auto *name = new QTableWidgetItem(list.FieldByName(QStringLiteral("charge_name"))->AsString());
            name->setFlags(name->flags() & ~Qt::ItemIsEditable);
            gridCharges->setItem(row, NameColumn, name);
            auto *date = new QTableWidgetItem;
            // Stored as a date, not as text, so the cell is edited as a date and insertCharges
            // reads it back without parsing.
            date->setData(Qt::EditRole, QDate::currentDate());
            gridCharges->setItem(row, DateColumn, date);
            // An empty item, not an empty cell: amountAt uses the item without testing it for
            // null.
            gridCharges->setItem(row, AmountColumn, new QTableWidgetItem);
            QVariantList source;
            for (const QString &column : kCopied)
                source << list.FieldByName(column)->Value();
            // Added in the same pass as the grid row, which keeps the two indexes equal. Sorting
            // the grid or removing a row alone would give charges the values of others.
            m_sources << source;
        }
    } catch (const ZException &error) {
        Interaction().Error(this, QStringLiteral("Error"), error.message());
    }
}

// No value means either a blank cell or text that cannot be read. UnreadableRow tells the two
// apart by testing for blank first; the message is of use only in the second case.
std::optional<Money> TfrmAddAllCharges::amountAt(int row, QString *message) const
{
    const QString typed = gridCharges->item(row, AmountColumn)->text();
    if (typed.trimmed().isEmpty())
        return std::nullopt;
    return ReadAmount(typed, gridCharges->item(row, NameColumn)->text(), message);
}

int TfrmAddAllCharges::ChargesToAdd() const
{
    int count = 0;
    for (int row = 0; row < gridCharges->rowCount(); ++row) {
        const std::optional<Money> amount = amountAt(row);
        // Blank, unreadable and zero amounts are not counted: cells with nothing, 0 and 25.00 make
        // one charge.
        count += amount && !amount->isZero() ? 1 : 0;
    }
    return count;
}

// Gives the first row with an unreadable amount, or -1. Row 0 is a valid answer, so callers must
// test for 0 or more and not for nonzero.
int TfrmAddAllCharges::UnreadableRow(QString *message) const
{
    for (int row = 0; row < gridCharges->rowCount(); ++row) {
        if (!gridCharges->item(row, AmountColumn)->text().trimmed().isEmpty() && !amountAt(row, message))
            return row;
    }
    return -1;
}

void TfrmAddAllCharges::accept()
{
    // A cell being typed in counts as entered.
    if (QWidget *editor = gridCharges->focusWidget(); editor && editor != gridCharges)
        gridCharges->setFocus();
    // An amount that cannot be read is never skipped in silence: the window stays open on it.
    QString message;
    if (const int row = UnreadableRow(&message); row >= 0) {
        Interaction().Error(this, QStringLiteral("Error"), message);
        // Puts the user on the amount the message speaks of.
        gridCharges->setCurrentCell(row, AmountColumn);
        return;
    }
    // The dialog is closed before the question is asked, so answering No adds nothing and does not
    // lead back to the grid.
    QDialog::accept();
    if (Interaction().AskYesNo(this, QStringLiteral("Confirmation"), QStringLiteral("Do You Want To Create All These Charges?")))
        insertCharges();
}

// True also when there is nothing to add; false only when the statement failed, after its error
// was shown.
bool TfrmAddAllCharges::insertCharges()
{
    if (!m_dataModule || ChargesToAdd() == 0)
        return true;
    // One statement, every value bound: all the charges are added, or none.
    QStringList values;
    // Parameter names end in the grid row's number, which keeps them apart within the one
    // statement: row 2 binds date2, amount2 and so on. Skipped rows leave gaps in the numbers,
    // which do no harm because the text and the parameters use the same number. The vehicle id is
    // bound once and shared by all rows.
    ParamList params;
    params.add(QStringLiteral("inventory_id"), qint64(m_inventoryId));
    for (int row = 0; row < gridCharges->rowCount(); ++row) {
        const std::optional<Money> amount = amountAt(row);
        if (!amount || amount->isZero())
            continue;
        const QString n = QString::number(row);
        // The order of these nine values is that of the column list in the insert below.
        values << QStringLiteral("(:inventory_id, :date%1, :amount%1, 5, :comments%1, :name%1, :vfp%1, :fp%1, :vfpc%1)").arg(n);
        QDate date = gridCharges->item(row, DateColumn)->data(Qt::EditRole).toDate();
        // A date cell that was emptied or holds no valid date counts as today; the charge is dated
        // at the start of the day.
        params.add(QStringLiteral("date") + n, (date.isValid() ? date : QDate::currentDate()).startOfDay());
        params.add(QStringLiteral("amount") + n, QVariant::fromValue(*amount));
        params.add(QStringLiteral("name") + n, gridCharges->item(row, NameColumn)->text());
        // The positions 0 to 3 follow kCopied: comments, vfp_id, fp_charge_id, vfp_charge_id. A
        // change to that list must be made here too.
        const QVariantList &source = m_sources.at(row);
        params.add(QStringLiteral("comments") + n, source.at(0).toString());
        params.add(QStringLiteral("vfp") + n, source.at(1));
        params.add(QStringLiteral("fp") + n, source.at(2));
        params.add(QStringLiteral("vfpc") + n, source.at(3));
    }
    if (m_dataModule->ExecSQL(QStringLiteral("insert into pl_inventory_charges (inventory_id, charge_date, amount, charge_type_id, comments, "
                                             "charge_name, vfp_id, fp_charge_id, vfp_charge_id) values ")
                                  + values.join(QStringLiteral(", ")),
                              params))
        return true;
    Interaction().Error(this, QStringLiteral("Error"),
                        QStringLiteral("The charges were not added: ") + m_dataModule->LastSQLError());
    return false;
}
