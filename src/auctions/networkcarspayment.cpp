/*
 * Runs one query over the network sales and turns the selected rows into payment records. Find()
 * parses the memo, and openList() binds the result to kListSql and opens adsMaster again; the
 * afterOpen handler then ties the grid's selection to UpdateTotals(). That method keeps m_count
 * and m_sum in step with the selection and ends in UpdateActions(), which decides whether
 * GenerateChecks() can be started. The inserts share one transaction, after which the list is read
 * again and the payment fields are emptied. Id must be set before a search, since openList() binds
 * it as the pool.
 */
#include "auctions/networkcarspayment.h"

#include "auctions/auctionservices.h"
#include "contracts/accounting.h"
#include "contracts/inventory.h"
#include "frame/tabs/seam.h"

#include "frame/dialogs/smalldialogs.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/slidepanel.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolBar>
#include <QVBoxLayout>


namespace {

// The list goes in as one bound text, split on the server: nothing typed becomes SQL.
const QString kListSql = QStringLiteral(
    "select 0 as selected, V.* from V_PL_DEFICIT V where pool_id=:id and network_proceed_result is not null "
    "and (case cast(:kind as integer) when 1 then ctrl_num::text when 2 then alt_stock_num when 3 then vin end) = any(string_to_array(:list, ',')) "
    "and :filter order by ctrl_num");

} // namespace

// The widgets are created before their signals are connected, because UpdateTotals() and
// UpdateActions() use the labels, the date, the document number and the button, and would
// otherwise meet pointers that are not set yet.
TfrmNetworkCarsPayment::TfrmNetworkCarsPayment(TdmMain *dataModule, QWidget *parent)
    : TfrmEditGrid(parent, dataModule)
{
    setObjectName(QStringLiteral("frmNetworkCarsPayment"));
    setWindowTitle(QStringLiteral("Network Cars Payment"));
    resize(1100, 600);
    LocalFilters = false;
    adsMaster->SetSQL(kListSql);
    adsMaster->ParamByName(QStringLiteral("id"))->SetDataType(ParamType::Integer);
    adsMaster->ParamByName(QStringLiteral("kind"))->SetDataType(ParamType::Integer);
    // Kind 0 matches no branch of the case in kListSql, so the comparison is null and no row
    // qualifies. An open before the first search therefore gives an empty list.
    adsMaster->ParamByName(QStringLiteral("kind"))->SetValue(0);
    adsMaster->ParamByName(QStringLiteral("list"))->SetValue(QString());
    // ID is not among the shown columns but comes with V.*; the pop-up commands and
    // GenerateChecks() need it to name the vehicle.
    SetColumns({{QStringLiteral("selected"), QStringLiteral("X")},
                {QStringLiteral("ctrl_num"), QStringLiteral("Stock #")},
                {QStringLiteral("claim_num"), QStringLiteral("Claim #")},
                {QStringLiteral("yard_name"), QStringLiteral("Yard")},
                {QStringLiteral("alt_stock_num"), QStringLiteral("Alt.Stock #")},
                {QStringLiteral("year"), QStringLiteral("Year")},
                {QStringLiteral("make"), QStringLiteral("Make")},
                {QStringLiteral("model"), QStringLiteral("Model")},
                {QStringLiteral("vin"), QStringLiteral("VIN")},
                {QStringLiteral("office_name"), QStringLiteral("Filing Office")},
                {QStringLiteral("adjuster_name"), QStringLiteral("Adjuster")},
                {QStringLiteral("sale_date"), QStringLiteral("Sale Date")},
                {QStringLiteral("bid_paid"), QStringLiteral("Bid Amount")},
                {QStringLiteral("adv_charges"), QStringLiteral("Adv.Charges")},
                {QStringLiteral("network_charges_prepaid"), QStringLiteral("Prepaids")},
                {QStringLiteral("network_final_result"), QStringLiteral("Proceed")}});
    // The query returns a constant 0 in this column. UpdateTotals() and GenerateChecks() ask the
    // grid which rows are selected and do not read this field.
    Grid->ShowSelectionColumn(QStringLiteral("selected"));
    dbNavigator->hide();
    pnlEdit->hide();

    auto *top = new QHBoxLayout();
    cmbSearchBy = Named("cmbSearchBy", new QComboBox(this));
    // The order of the items fixes the kind numbers of kListSql, because Find() adds 1 to the
    // index: "VIN" at index 2 becomes kind 3. A new item needs its branch in the query at the same
    // place.
    cmbSearchBy->addItems({QStringLiteral("Stock #"), QStringLiteral("Alt.Stock #"), QStringLiteral("VIN")});
    cmbSearchBy->setAccessibleName(QStringLiteral("Search By"));
    memValues = Named("memValues", new QPlainTextEdit(this));
    memValues->setToolTip(QStringLiteral("Enter comma delimited list of appropriate values"));
    memValues->setAccessibleName(QStringLiteral("Values"));
    memValues->setMaximumHeight(80);
    btnFind = Named("btnFind", new QPushButton(QStringLiteral("Find"), this));
    btnClearSearch = Named("btnClearSearch", new QPushButton(QStringLiteral("Clear Search"), this));
    top->addWidget(new QLabel(QStringLiteral("Search By"), this));
    top->addWidget(cmbSearchBy);
    top->addWidget(memValues, 1);
    top->addWidget(btnFind);
    top->addWidget(btnClearSearch);
    auto *payment = new QGroupBox(QStringLiteral("Payment"), this);
    auto *paymentRows = new TFormRows(payment);
    payment->setLayout(paymentRows);
    dtpPaymentDate = paymentRows->Add(QStringLiteral("Payment Date"), Named("dtpPaymentDate", new QDateEdit(payment)));
    dtpPaymentDate->setCalendarPopup(true);
    // QDateEdit shows this text in place of its minimum date, so 1 January 1900 looks blank and
    // stands for "no date chosen". UpdateActions() tests for that same minimum.
    dtpPaymentDate->setSpecialValueText(QStringLiteral(" "));
    dtpPaymentDate->setMinimumDate(QDate(1900, 1, 1));
    edtDocumentNum = paymentRows->Add(QStringLiteral("Document #"), Named("edtDocumentNum", new QLineEdit(payment)));
    btnGenerateChecks = paymentRows->Add(QString(), Named("btnGenerateChecks", new QPushButton(QStringLiteral("Generate Checks..."), payment)));
    top->addWidget(payment);
    auto *totals = new QGroupBox(QStringLiteral("Selected Totals"), this);
    auto *totalRows = new TFormRows(totals);
    totals->setLayout(totalRows);
    lblCarCount = totalRows->Add(QStringLiteral("# of Cars"), Named("lblCarCount", new QLabel(totals)));
    lblTotalProceed = totalRows->Add(QStringLiteral("Total Proceed"), Named("lblTotalProceed", new QLabel(totals)));
    top->addWidget(totals);
    // The search, the payment and the totals form a row of their own under the filter row.
    auto *pnlSearch = Named("pnlSearch", new QWidget(this));
    pnlSearch->setLayout(top);
    // Only a box layout can take a widget at a given position, hence the cast; with another kind
    // of layout the panel is not inserted.
    if (auto *column = qobject_cast<QBoxLayout *>(layout()))
        column->insertWidget(1, pnlSearch);

    // The grid's pop-up: the row's vehicle in the car editor, its charges and its checks (the
    // list is read again after each), and the search's own commands.
    actVehicleEdit = Named("actVehicleEdit", new QAction(QStringLiteral("Vehicle Edit..."), this));
    actVehicleCharges = Named("actVehicleCharges", new QAction(QStringLiteral("Vehicle Charges..."), this));
    actVehicleChecks = Named("actVehicleChecks", new QAction(QStringLiteral("Vehicle Checks..."), this));
    auto *popupSeparator = new QAction(this);
    popupSeparator->setSeparator(true);
    actPopupClearSearch = Named("actPopupClearSearch", new QAction(QStringLiteral("Clear Search"), this));
    actPopupRefresh = Named("actPopupRefresh", new QAction(QStringLiteral("Refresh"), this));
    // With this policy Qt builds the pop-up from the grid's own actions, in the order in which
    // they are added.
    Grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    Grid->addActions({actVehicleEdit, actVehicleCharges, actVehicleChecks, popupSeparator, actPopupClearSearch, actPopupRefresh});
    // The current vehicle of the list (0: none), whose windows of other subsystems the pop-up opens.
    const auto vehicle = [this]() -> qint64 {
        // A closed or empty list, or one without an ID field, has no current vehicle. The data
        // module is checked as well, because the handlers dereference it once they get an id above
        // 0.
        const TField *id = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QStringLiteral("ID")) : nullptr;
        return DataModule() && id ? id->AsInteger() : 0;
    };
    connect(actVehicleEdit, &QAction::triggered, this, [this, vehicle] {
        if (const qint64 id = vehicle(); id > 0)
            TSeam<TInventoryContract>::Get().EditCar({*DataModule(), this}, id, 0);
    });
    // The charges and checks change the row's sums: the list is read again after them.
    connect(actVehicleCharges, &QAction::triggered, this, [this, vehicle] {
        if (const qint64 id = vehicle(); id > 0) {
            TSeam<TAccountingContract>::Get().Charges({*DataModule(), this}, id);
            actRefreshGridExecute();
        }
    });
    connect(actVehicleChecks, &QAction::triggered, this, [this, vehicle] {
        if (const qint64 id = vehicle(); id > 0) {
            TSeam<TAccountingContract>::Get().Payments({*DataModule(), this}, id);
            actRefreshGridExecute();
        }
    });
    connect(actPopupClearSearch, &QAction::triggered, this, &TfrmNetworkCarsPayment::ClearSearch);
    connect(actPopupRefresh, &QAction::triggered, this, [this] { actRefreshGridExecute(); });

    connect(btnFind, &QPushButton::clicked, this, &TfrmNetworkCarsPayment::Find);
    connect(btnClearSearch, &QPushButton::clicked, this, &TfrmNetworkCarsPayment::ClearSearch);
    connect(btnGenerateChecks, &QPushButton::clicked, this, &TfrmNetworkCarsPayment::GenerateChecks);
    // Runs after each opening of the list, so the formats are set on the fields of the newly
    // opened result. A money column that the result lacks is passed over.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, [this] {
        for (const char *money : {"BID_PAID", "ADV_CHARGES", "NETWORK_CHARGES_PREPAID", "NETWORK_FINAL_RESULT"})
            if (TField *field = adsMaster->FindField(QLatin1String(money)))
                field->DisplayFormat = QStringLiteral("#,##0.00");
        // The grid may have a new selection model after the rows changed.
        connect(Grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TfrmNetworkCarsPayment::UpdateTotals,
                Qt::UniqueConnection);
        // The unique connection above keeps repeated openings from calling UpdateTotals() several
        // times for one selection change; Qt can only detect the duplicate because the slot is a
        // member function and not a lambda. This direct call covers the opening itself, when no
        // selection signal need come.
        UpdateTotals();
    });
    connect(dtpPaymentDate, &QDateEdit::dateChanged, this, &TfrmNetworkCarsPayment::UpdateActions);
    connect(edtDocumentNum, &QLineEdit::textChanged, this, &TfrmNetworkCarsPayment::UpdateActions);
    // A new QDateEdit starts at a real date, so it is moved to the minimum to begin blank and keep
    // the button disabled.
    dtpPaymentDate->setDate(dtpPaymentDate->minimumDate());
    UpdateTotals();
}

// Cuts the text at each run of blanks, line breaks and commas, so "12, 34" followed by 56 on the
// next line gives 12, 34 and 56. No value can contain a comma afterwards, which lets openList()
// join them with commas for the server to split again.
QStringList TfrmNetworkCarsPayment::ParseValues(const QString &text, int kind, QString *error)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    QStringList values = text.trimmed().split(separators, Qt::SkipEmptyParts);
    if (kind == 1) {
        // Up to 18 digits always fit a signed 64-bit number. Signs, decimal points and letters are
        // refused.
        static const QRegularExpression number(QStringLiteral("^\\d{1,18}$"));
        for (const QString &value : std::as_const(values))
            if (!number.match(value).hasMatch()) {
                if (error)
                    *error = QStringLiteral("\"%1\" is not a stock number.").arg(value);
                // One bad value drops the whole list, and the message names the first one found.
                // An empty result alone does not tell this from an empty memo, so the caller must
                // look at the error text.
                return {};
            }
    }
    return values;
}

// Shared by Find() and ClearSearch(), which passes kind 0 to get an empty list. The parameters are
// set before the dataset is closed and opened, so that the new result is read with them.
void TfrmNetworkCarsPayment::openList(int kind, const QStringList &values)
{
    adsMaster->ParamByName(QStringLiteral("id"))->SetValue(Id);
    adsMaster->ParamByName(QStringLiteral("kind"))->SetValue(kind);
    adsMaster->ParamByName(QStringLiteral("list"))->SetValue(values.join(u','));
    try {
        adsMaster->Close();
        adsMaster->Open();
    } catch (const std::exception &e) {
        Interaction().Error(this, QApplication::applicationName(), QString::fromUtf8(e.what()));
    }
    // Done after a failure too: UpdateTotals() takes a closed dataset as no rows, so the count,
    // the sum and the button do not keep values of the former list.
    UnselectAll();
}

void TfrmNetworkCarsPayment::Find()
{
    // The selection goes first, even when the input is then refused, so a failed search leaves no
    // vehicles marked for payment.
    UnselectAll();
    if (memValues->toPlainText().trimmed().isEmpty()) {
        Interaction().Error(this, QApplication::applicationName(), QStringLiteral("You Must Have Atleast One Value entered"));
        memValues->setFocus();
        return;
    }
    QString error;
    const int kind = cmbSearchBy->currentIndex() + 1;
    const QStringList values = ParseValues(memValues->toPlainText(), kind, &error);
    // The error text is tested and not the list, since ParseValues() also returns an empty list
    // for a memo holding only separators.
    if (!error.isEmpty()) {
        Interaction().Error(this, QApplication::applicationName(), error);
        memValues->setFocus();
        return;
    }
    const WaitCursor wait;
    openList(kind, values);
}

// Puts the window back to its starting state: no rows, no selection, a blank date and no document
// number. It also runs when the window closes, so it must work without a search having been made.
void TfrmNetworkCarsPayment::ClearSearch()
{
    memValues->clear();
    openList(0, {});
    dtpPaymentDate->setDate(dtpPaymentDate->minimumDate());
    edtDocumentNum->clear();
    UpdateTotals();
}

void TfrmNetworkCarsPayment::SelectAll()
{
    Grid->selectAll();
    UpdateTotals();
}

void TfrmNetworkCarsPayment::UnselectAll()
{
    // Clearing an already empty selection sends no signal, so the totals are brought up to date by
    // the direct call that follows.
    Grid->clearSelection();
    UpdateTotals();
}

// Counts and adds from scratch each time, so no earlier selection can leave a remainder. Selected
// results of 150.00 and -40.00 give a count of 2 and a sum of 110.00; a row without a readable
// result still counts, but adds nothing.
void TfrmNetworkCarsPayment::UpdateTotals()
{
    m_count = 0;
    m_sum = Money();
    const TField *result = adsMaster->Active() ? adsMaster->FindField(QStringLiteral("NETWORK_FINAL_RESULT")) : nullptr;
    if (result) {
        const int column = result->Index();
        // Without a selection the list of rows is taken as empty and the grid is not asked for its
        // selected rows.
        const QList<int> rows = Grid->selectionModel() && Grid->selectionModel()->hasSelection() ? Grid->SelectedRows() : QList<int>();
        for (const int row : rows) {
            ++m_count;
            // Exact: selecting and unselecting the same rows comes back to exactly nothing.
            m_sum += Money::fromVariant(adsMaster->CellValue(row, column)).value_or(Money());
        }
    }
    lblCarCount->setText(QString::number(m_count));
    lblTotalProceed->setText(m_sum.formatCurrency());
    UpdateActions();
}

// Payment needs an open list with rows, a selection, a date other than the blank minimum and a
// document number that is more than spaces. Whether that number is numeric is left to
// GenerateChecks(), which can explain the refusal.
void TfrmNetworkCarsPayment::UpdateActions()
{
    btnGenerateChecks->setEnabled(adsMaster->Active() && !adsMaster->IsEmpty() && m_count > 0
                                  && dtpPaymentDate->date() != dtpPaymentDate->minimumDate() && !edtDocumentNum->text().trimmed().isEmpty());
}

// Writes one payment for each selected vehicle whose rounded result is not zero. Everything that
// can stop the run, such as a bad document number or a "No" to the question, comes before the
// transaction opens.
void TfrmNetworkCarsPayment::GenerateChecks()
{
    TdmMain *dm = DataModule();
    TDataConnection *connection = adsMaster->Connection();
    if (!dm || !connection || m_count == 0)
        return;
    // The document number is checked before anything is written.
    bool numeric = false;
    // The conversion fails for text that is not a whole number and also for one too large for 64
    // bits.
    const qint64 document = edtDocumentNum->text().trimmed().toLongLong(&numeric);
    if (!numeric) {
        Interaction().Error(this, QApplication::applicationName(),
                            QStringLiteral("\"%1\" is not a valid document number.").arg(edtDocumentNum->text()));
        edtDocumentNum->setFocus();
        return;
    }
    if (!Interaction().AskYesNo(this, QApplication::applicationName(),
                                QStringLiteral("Do You Want To Generate Network Proceed/LOS checks for selected cars?")))
        return;
    const int idColumn = adsMaster->FieldByName(QStringLiteral("ID"))->Index();
    const int resultColumn = adsMaster->FieldByName(QStringLiteral("NETWORK_FINAL_RESULT"))->Index();
    // The selected rows are read after the question is answered, just before they are written.
    const QList<int> rows = Grid->SelectedRows();
    try {
        // The transaction is committed only after the loop has gone through all rows; an exception
        // from any insert jumps past the commit to the handler below.
        TScopedTransaction transaction(*connection);
        for (const int row : rows) {
            // The result to the cent (halves to even): proceeds come in, a loss goes out.
            const Money result = Money::fromVariant(adsMaster->CellValue(row, resultColumn)).value_or(Money()).rounded();
            // A result such as 0.005 rounds to 0.00 and gets no payment, although the vehicle is
            // included in the count on the window.
            if (result.isZero())
                continue;
            // The sign chooses the direction and the amount is stored without it: -250.00 becomes
            // incoming 0, amount 250.00 and type 13, while 300.00 becomes incoming 1, amount
            // 300.00 and type 11.
            const bool proceeds = !result.isNegative();
            ParamList values;
            values.add(QStringLiteral("id"), adsMaster->CellValue(row, idColumn).toLongLong());
            values.add(QStringLiteral("incoming"), proceeds ? 1 : 0);
            values.add(QStringLiteral("amount"), QVariant::fromValue(proceeds ? result : -result));
            values.add(QStringLiteral("description"), proceeds ? QStringLiteral("Network Proceeds") : QStringLiteral("Network Loss On Sale"));
            values.add(QStringLiteral("the_date"), dtpPaymentDate->date().startOfDay());
            values.add(QStringLiteral("type"), proceeds ? 11 : 13);
            // The parsed number is written back as text, so a typed "0042" is stored as "42".
            values.add(QStringLiteral("num"), QString::number(document));
            values.add(QStringLiteral("pool"), dm->Session.PoolId);
            values.add(QStringLiteral("usr"), dm->Session.UserId);
            // The typed and selected values are bound as parameters; only the payment type 2 and
            // the server's sysdate() are fixed in the statement.
            connection->ExecSQL(QStringLiteral("insert into pl_vendor_payment   (inventory_id,incoming,amount,description,the_date,type,num,"
                                               "manually_entered,pool_id,user_id,payment_type_id) values (:id, :incoming, "
                                               "cast(:amount as numeric), :description, :the_date, :type, :num, sysdate(), :pool, :usr, 2)"),
                                values);
        }
        transaction.commit();
    } catch (const std::exception &e) {
        Interaction().Error(this, QApplication::applicationName(), QString::fromUtf8(e.what()));
        // Leaves the selection, the date and the document number as they are, so the same payment
        // can be tried again.
        return;
    }
    adsMaster->SetRecNo(1);
    // The payments are committed by now. A failed reload is therefore reported separately and does
    // not stop the fields below from being cleared.
    try {
        RefreshDataSet(adsMaster);
    } catch (const std::exception &e) {
        Interaction().Error(this, QApplication::applicationName(), QString::fromUtf8(e.what()));
    }
    // Dropping the selection, the date and the number disables the button again, so a second click
    // cannot pay the same vehicles at once.
    UnselectAll();
    dtpPaymentDate->setDate(dtpPaymentDate->minimumDate());
    edtDocumentNum->clear();
}

void TfrmNetworkCarsPayment::closeEvent(QCloseEvent *event)
{
    // Clears while the window still exists, so nothing of this search is there if the same window
    // is shown again.
    ClearSearch();
    TfrmEditGrid::closeEvent(event);
}

void TfrmNetworkCarsPayment::done(int result)
{
    // A dialog can end through done() without a close event, so the search is cleared on this path
    // as well.
    ClearSearch();
    TfrmEditGrid::done(result);
}
