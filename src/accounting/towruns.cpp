/*
 * Lets the user choose payees with open tows and posts a towing or reimbursement run that pays
 * them by checks. TTowRunKind carries the texts and the server code of each kind, and the
 * selection window builds its SQL and captions from it. PrepareData resets the filters and binds
 * them, LoadData then selects the payees, and a later filter change reopens the list with nothing
 * selected. The order of the selected rows is kept in m_selectionOrder, which feeds both the
 * totals and the ids sent to the server. Start checks the input, previews the check report, asks,
 * posts the run and reloads the list.
 */
#include "accounting/towruns.h"

#include "accounting/gridselection.h"
#include "accounting/yardchoice.h"
#include "frame/controls/combofill.h"
#include "frame/ucl/ucl.h"
#include "frame/bases/listprompts.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/gridfooter.h"
#include "frame/ucl/formatvalue.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/dialogs/smalldialogs.h"
#include "printing/documents/towchecks.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

// The static local is built on the first call and the same object is returned after that, which
// isTowing relies on. The texts fill the members by position, so a new one has to go to the same
// place in both kinds.
const TTowRunKind &TTowRunKind::Towing()
{
    static const TTowRunKind kind{"TOWING",
                                  "towing",
                                  "Advance Tower Selection",
                                  "1. Select Destination Auction Yard",
                                  "4. Select Tower Company",
                                  "Towing Company",
                                  "You Must Select Any Auction Yard!!!",
                                  "You Must Select At Least One Towing Company!!!",
                                  "Do You Want To Mark Vehicles Paid?",
                                  "Do You Really Want To Undo THE RESULTS Of Advance Towing Process (ID: %1)?",
                                  "Undo Advance Tow Payments",
                                  "Tow Company Check Printing",
                                  "Towing"};
    return kind;
}

// The "%1" in the undo question is replaced by the process id in the undo window.
const TTowRunKind &TTowRunKind::Reimbursement()
{
    static const TTowRunKind kind{"REIMBURSE",
                                  "reimburse",
                                  "Advance Yard Selection",
                                  "1. Select Payer Auction Yard",
                                  "4. Select Payee Pool Yard",
                                  "Pool Yard",
                                  "You Must Select Any Payer Auction Yard!!!",
                                  "You Must Select At Least One Payee Auction Yard!!!",
                                  "Do You Want To Mark Vehicles Reimbursed?",
                                  "Do You Really Want To Undo THE RESULTS Of Advance Reimbursment Process (ID: %1)?",
                                  "Undo Advance Reimbursment Payment",
                                  "Reimbursment Check Printing",
                                  "Reimbursment"};
    return kind;
}

// Compares the address, not the content: a copy of the towing kind would answer false and be
// handled as a reimbursement.
bool TTowRunKind::isTowing() const
{
    return this == &Towing();
}

namespace {

// The payees with open tows under the filters and the total of their fees: towing companies,
// or the yards the tows ended at.
QString payeesSql(const TTowRunKind &kind)
{
    const QString payees = kind.isTowing() ? QStringLiteral("pl_company") : QStringLiteral("pl_location");
    // The two payee tables name the address differently; the query gives it the alias "address" in
    // both cases.
    const QString address = kind.isTowing() ? QStringLiteral("P.address") : QStringLiteral("P.address1");
    // The address expression stands in both the select and the group by, and the two have to stay
    // the same. The condition on :Key leaves the list empty unless the window was opened for the
    // session's own pool. "selected" is a constant 0 that only provides the column; its ticks come
    // from the grid's selection.
    return QStringLiteral(
               "select 0 as selected, P.id, P.name, %3 as address, P.city, P.state, P.zip, count(*) as tows, "
               "sum(T.amount) as total_tow_fee "
               "from pkg_pl_complex_payment.internal_run_items('%1', cast(:item as integer), cast(:location as integer), "
               "cast(to_date(cast(:end_date as text), 'DD-MON-YYYY') as pg_catalog.date)) T "
               "join %2 P on P.id = T.payee_id "
               "where cast(:Key as integer) = session_pool_id() "
               "group by P.id, P.name, %3, P.city, P.state, P.zip "
               "order by P.name, P.city, P.state, P.zip, P.id")
        .arg(QLatin1String(kind.server), payees, address);
}

// The yards to choose from: every yard of the pool after the @ALL rows (towing), or the pool's
// own yards that hold its vehicles (the payer of a reimbursement).
QString yardsSql(const TTowRunKind &kind)
{
    if (kind.isTowing())
        return YardChoiceSql(false);
    // A null network_pool counts as 0, so such a yard is one of the pool's own. The id settles the
    // order of yards with equal names.
    return QStringLiteral("select L.id, L.name from pl_location L where L.pool_id = :pool_id and nvl(L.network_pool, 0) = 0 "
                          "and exists (select 1 from pl_inventory I where I.location_id = L.id and I.pool_id = :pool_id) "
                          "order by L.name, L.id");
}

// Puts a titled box around the layout and adds it to the column. With stretch 0 a box does not ask
// for spare height; only the payee list passes 1, so it grows with the window.
QGroupBox *group(QWidget *parent, QVBoxLayout *into, const QString &title, QLayout *inner, int stretch = 0)
{
    auto *box = new QGroupBox(title, parent);
    box->setLayout(inner);
    into->addWidget(box, stretch);
    return box;
}

} // namespace

// Builds the numbered steps from top to bottom and connects them. The queries get their text here,
// but they are bound in PrepareData, so this constructor opens nothing itself.
TfrmTowRunSelection::TfrmTowRunSelection(const TTowRunKind &kind, QWidget *parent, TdmMain *dataModule)
    : TfrmEditData(parent, dataModule)
    , Kind(kind)
    , adsLocations(Named("adsLocations", new TAstaClientDataSet(this)))
{
    setObjectName(kind.isTowing() ? QStringLiteral("frmAdvanceTowerSelection") : QStringLiteral("frmAdvanceYardSelection"));
    setWindowTitle(QLatin1String(kind.caption));
    resize(900, 680);
    adsMaster->SetSQL(payeesSql(kind));
    adsLocations->SetSQL(yardsSql(kind));

    auto *layout = new QVBoxLayout(pnlClient);
    auto *yardRow = new QHBoxLayout;
    cmbLocation = Named("cmbLocation", new QComboBox(pnlClient));
    cmbLocation->setMinimumWidth(320);
    yardRow->addWidget(cmbLocation);
    yardRow->addStretch();
    group(pnlClient, layout, QLatin1String(kind.yardGroup), yardRow);

    auto *itemRow = new QHBoxLayout;
    rgItems = new QButtonGroup(this);
    rgItems->setObjectName(QStringLiteral("rgItems"));
    const QStringList items = {QStringLiteral("All Items"), QStringLiteral("Vehicles"), QStringLiteral("Non-Vehicles")};
    // The position in the list becomes the button's id, and filtersChanged takes that id as the
    // item code: 0 for all items, 1 for vehicles, 2 for non-vehicles. Reordering the captions
    // would change what the server is asked for.
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items.at(i), pnlClient);
        rgItems->addButton(button, i);
        itemRow->addWidget(button, 1);
    }
    rgItems->button(0)->setChecked(true);
    group(pnlClient, layout, QStringLiteral("2. Select Towed Items Type"), itemRow);

    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("Delivery Date"), pnlClient));
    txtEndDate = Named("txtEndDate", new QDateEdit(pnlClient));
    txtEndDate->setCalendarPopup(true);
    txtEndDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    dateRow->addWidget(txtEndDate);
    dateRow->addStretch();
    group(pnlClient, layout, QStringLiteral("3. Enter End Date"), dateRow);

    auto *gridColumn = new QVBoxLayout;
    gridVendors = Named("gridVendors", new TDBGrid(pnlClient));
    gridVendors->SetDataSet(adsMaster);
    gridVendors->SetEditable(false);
    gridVendors->SetMultiSelect(true);
    gridVendors->ShowColumns({{QStringLiteral("name"), QLatin1String(kind.payeeTitle)},
                              {QStringLiteral("city"), QStringLiteral("City")},
                              {QStringLiteral("state"), QStringLiteral("State")},
                              {QStringLiteral("zip"), QStringLiteral("Zip")},
                              {QStringLiteral("selected"), QStringLiteral("Select")},
                              {QStringLiteral("total_tow_fee"), QStringLiteral("Tow Fees")}});
    // A row's tick shows whether the row is selected, not the value of the field. The grid cannot
    // know when that changes, so the selection handler below calls RowChecksChanged.
    gridVendors->Model()->SetRowChecks(QStringLiteral("selected"), [this](int row) {
        return gridVendors->selectionModel() && gridVendors->selectionModel()->isRowSelected(row, {});
    });
    GridSelection::selectAllOnTitleClick(gridVendors);
    gridColumn->addWidget(gridVendors, 1);
    grdTotals = Named("grdTotals", new TGridFooter(gridVendors, pnlClient));
    gridColumn->addWidget(grdTotals);
    group(pnlClient, layout, QLatin1String(kind.payeeGroup), gridColumn, 1);

    auto *checkRow = new QHBoxLayout;
    checkRow->addWidget(new QLabel(QStringLiteral("Check Number"), pnlClient));
    txtCheckNumber = Named("txtCheckNumber", new QLineEdit(pnlClient));
    checkRow->addWidget(txtCheckNumber);
    checkRow->addStretch();
    group(pnlClient, layout, QStringLiteral("5. Enter Starting Check #"), checkRow);

    auto *startRow = new QHBoxLayout;
    btnStartCheck = Named("btnStartCheck", new QPushButton(QStringLiteral("Start"), pnlClient));
    startRow->addWidget(btnStartCheck);
    startRow->addStretch();
    group(pnlClient, layout, QStringLiteral("6. Start Check Generating Process"), startRow);

    // The run is started by "Start"; the window only closes.
    btnOk->hide();
    btnCancel->setText(QStringLiteral("Close"));

    // Process 0 goes with the filters here because the run does not exist yet. The reference to
    // the kind stays valid since the kinds are static objects.
    PreviewChecks = [&kind](const QString &ids, int item, int yard, qint64 startCheck, const QString &endDate) {
        if (kind.isTowing())
            PrintTowingChecksReport(ids, item, yard, int(startCheck), endDate, 0);
        else
            PrintReimbursmentChecksReport(ids, item, yard, int(startCheck), endDate, 0);
    };

    // Qt gives a view a new selection model whenever its model is set, so this connection covers
    // only the one present now; replacing the grid's model later would need it made again.
    connect(gridVendors->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        GridSelection::inSelectionOrder(gridVendors, m_selectionOrder);
        gridVendors->Model()->RowChecksChanged();
        updateTotals();
    });
    // Runs after each open, including those caused by a filter change. The row numbers remembered
    // from the previous rows would point at other payees, so they are dropped before the totals
    // are recounted.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, [this] {
        gridVendors->SetColumnWidthsInChars({{QStringLiteral("name"), 30}, {QStringLiteral("city"), 18},
                                             {QStringLiteral("state"), 6}, {QStringLiteral("zip"), 8},
                                             {QStringLiteral("selected"), 6}, {QStringLiteral("total_tow_fee"), 12}});
        if (TField *fees = adsMaster->FindField(QStringLiteral("total_tow_fee")))
            fees->DisplayFormat = QStringLiteral("#,##0.00");
        m_selectionOrder.clear();
        updateTotals();
    });
    // activated and idClicked come only from the user, so filling the combo box or checking a
    // button in code does not reach filtersChanged.
    connect(cmbLocation, &QComboBox::activated, this, [this] { filtersChanged(); });
    connect(rgItems, &QButtonGroup::idClicked, this, [this] { filtersChanged(); });
    // dateChanged also comes from setDate in code, so it is ignored until the window is visible.
    connect(txtEndDate, &QDateEdit::dateChanged, this, [this] {
        if (isVisible())
            filtersChanged();
    });
    connect(btnStartCheck, &QPushButton::clicked, this, [this] { Start(); });
    // The end date starts as yesterday; PrepareData sets it afresh and shows it in the box.
    EndDate = QDate::currentDate().addDays(-1);
}

// Binds the stored filter values, not the controls, so they have to be up to date before the call.
// The query parses end_date as DD-MON-YYYY text.
void TfrmTowRunSelection::setListParams()
{
    adsMaster->ParamByName(QStringLiteral("item"))->SetValue(ItemCode);
    adsMaster->ParamByName(QStringLiteral("location"))->SetValue(YardCode);
    adsMaster->ParamByName(QStringLiteral("end_date"))->SetValue(FilterDateText(EndDate));
}

// Brings the window back to its starting state, so nothing of an earlier use remains. The filter
// values are set before setListParams binds them.
void TfrmTowRunSelection::PrepareData()
{
    TfrmEditData::PrepareData();
    if (DataModule())
        adsLocations->SetConnection(DataModule()->DataConnection());
    adsLocations->Close();
    adsLocations->ParamByName(QStringLiteral("pool_id"))->SetValue(Key);
    adsLocations->Open();
    // Filled before YardCode is read below, because the first yard filter is whatever entry the
    // combo box then shows.
    FillComboBox(cmbLocation, adsLocations, QStringLiteral("name"), QStringLiteral("id"));
    if (Kind.isTowing())
        ShowYardChoiceColumns(cmbLocation, adsLocations);
    txtCheckNumber->clear();
    rgItems->button(0)->setChecked(true);
    LastProcess = 0;
    LastChecks = 0;
    ItemCode = 0;
    // With no yard to choose the code is 0.
    YardCode = cmbLocation->count() > 0 ? cmbLocation->currentData().toInt() : 0;
    EndDate = QDate::currentDate().addDays(-1);
    {
        // Keeps the date box from calling filtersChanged, which would clear the selection while
        // the window is still being prepared. The block ends with these braces.
        const QSignalBlocker quiet(txtEndDate);
        txtEndDate->setDate(EndDate);
    }
    setListParams();
}

// The rows have to be there before they can be selected, so the inherited load comes first.
void TfrmTowRunSelection::LoadData()
{
    TfrmEditData::LoadData();
    // Every payee starts selected.
    gridVendors->selectAll();
    // An empty list changes no selection and sends no signal, so the footer is written here in any
    // case.
    updateTotals();
}

// Reloads only when a value really differs, since choosing the same yard again also arrives here.
// The selection is cleared either way, so the user picks the payees anew.
void TfrmTowRunSelection::filtersChanged()
{
    const int yard = cmbLocation->currentData().toInt();
    // checkedId is -1 when no button is checked; that is read as 0, all items.
    const int item = std::max(0, rgItems->checkedId());
    const QDate end = txtEndDate->date();
    const bool changed = yard != YardCode || item != ItemCode || end != EndDate;
    YardCode = yard;
    ItemCode = item;
    EndDate = end;
    if (changed) {
        try {
            // The list is closed, bound and opened in that order, so the new rows answer the new
            // filters. A server error is shown and the window stays open.
            adsMaster->Close();
            setListParams();
            adsMaster->Open();
        } catch (const ZException &error) {
            Interaction().Error(this, QApplication::applicationName(), error.message());
        }
    }
    gridVendors->clearSelection();
    m_selectionOrder.clear();
    updateTotals();
}

// Counts from zero each time instead of adjusting the old figures, so it may be called at any
// moment; a closed list gives 0. Two selected payees with fees of 125.50 and 74.25 show 2 and
// 199.75.
void TfrmTowRunSelection::updateTotals()
{
    SelectedCount = 0;
    SelectedFees = Money();
    if (adsMaster->Active()) {
        // Brings the remembered order in line with the grid's present selection before it is
        // walked.
        GridSelection::inSelectionOrder(gridVendors, m_selectionOrder);
        // Each fee counts as it stands, to the cent.
        for (const int row : std::as_const(m_selectionOrder)) {
            ++SelectedCount;
            SelectedFees += GridSelection::cellMoney(adsMaster, row, "total_tow_fee");
        }
    }
    grdTotals->SetText(QStringLiteral("name"), QStringLiteral("Total Selected"));
    grdTotals->SetText(QStringLiteral("selected"), FormatValue(QStringLiteral(" #,##0"), SelectedCount));
    grdTotals->SetText(QStringLiteral("total_tow_fee"), QLatin1Char(' ') + SelectedFees.format());
}

// Returns the ids in the order of m_selectionOrder: payees 12 and then 7 give "12,7". A closed
// list or an empty selection gives an empty text, which Start takes as no payee.
QString TfrmTowRunSelection::SelectedIds() const
{
    QStringList ids;
    if (!adsMaster->Active())
        return {};
    for (const int row : m_selectionOrder)
        ids << QString::number(GridSelection::cellId(adsMaster, row, "id"));
    return ids.join(QLatin1Char(','));
}

// Returns true only when the server reported no problem and the list was reloaded. Each failed
// check shows its message, puts the focus on the control at fault and leaves before anything is
// previewed or posted.
bool TfrmTowRunSelection::Start()
{
    // Has to come before SelectedIds, which reads m_selectionOrder without refreshing it.
    GridSelection::inSelectionOrder(gridVendors, m_selectionOrder);
    const QString ids = SelectedIds();
    if (cmbLocation->currentText().trimmed().isEmpty()) {
        Interaction().Error(this, QApplication::applicationName(), QLatin1String(Kind.noYard));
        cmbLocation->setFocus();
        return false;
    }
    if (ids.isEmpty()) {
        Interaction().Error(this, QApplication::applicationName(), QLatin1String(Kind.noPayee));
        gridVendors->setFocus();
        return false;
    }
    if (txtCheckNumber->text().trimmed().isEmpty()) {
        Interaction().Error(this, QApplication::applicationName(), QStringLiteral("You Must Set Starting Check #!!!"));
        txtCheckNumber->setFocus();
        return false;
    }
    // The box takes what is typed; a text that is no check number is refused here rather than
    // read as 0, which would print checks under numbers nobody gave.
    static const QRegularExpression checkNumber(QStringLiteral("^[0-9]{1,10}$"));
    const QString startText = txtCheckNumber->text().trimmed();
    const qint64 startCheck = startText.toLongLong();
    // The pattern refuses signs, letters and overlong texts, and the comparison refuses zeros. So
    // "+7" fails the pattern, "000" passes it but is 0, and "007" is accepted as 7.
    if (!checkNumber.match(startText).hasMatch() || startCheck <= 0) {
        Interaction().Error(this, QApplication::applicationName(),
                            QStringLiteral("The Starting Check # must be a number of 1 to 10 digits!!!"));
        txtCheckNumber->setFocus();
        txtCheckNumber->selectAll();
        return false;
    }
    const QString endDate = FilterDateText(EndDate);
    // The preview comes before the question, so the user can look at the checks before agreeing to
    // mark the tows. It gets the same ids, filters and number that are posted below.
    PreviewChecks(ids, ItemCode, YardCode, startCheck, endDate);
    // On a no, nothing has been posted, and the selection and the check number stay for another
    // try.
    if (!Interaction().AskYesNo(this, QStringLiteral("Confirmation"), QLatin1String(Kind.question)) || !DataModule())
        return false;

    // One server call, one transaction: every tow of the chosen payees is marked, or none.
    TAstaClientDataSet run(nullptr, DataModule()->DataConnection());
    run.setObjectName(QStringLiteral("adsPostInternalRun"));
    run.SetStoredProcName(QStringLiteral("PKG_PL_COMPLEX_PAYMENT.PL_POST_INTERNAL_RUN"));
    run.AddParam(QStringLiteral("IKIND"), ParamDirection::Input, ParamType::String)->SetValue(QString::fromLatin1(Kind.server));
    run.AddParam(QStringLiteral("IIDS"), ParamDirection::Input, ParamType::String)->SetValue(ids);
    run.AddParam(QStringLiteral("IITEM"), ParamDirection::Input, ParamType::Integer)->SetValue(ItemCode);
    run.AddParam(QStringLiteral("ILOCATION"), ParamDirection::Input, ParamType::Integer)->SetValue(YardCode);
    run.AddParam(QStringLiteral("IEND_DATE"), ParamDirection::Input, ParamType::String)->SetValue(endDate);
    run.AddParam(QStringLiteral("ISTART_CHECK"), ParamDirection::Input, ParamType::Integer)->SetValue(startCheck);
    run.AddParam(QStringLiteral("OPROCESS_ID"), ParamDirection::Output, ParamType::Integer);
    run.AddParam(QStringLiteral("OCHECKS"), ParamDirection::Output, ParamType::Integer);
    run.AddParam(QStringLiteral("ORESULT"), ParamDirection::Output, ParamType::String);
    // Collects the reason for a failure, whether the server returned it in ORESULT or the call
    // threw it. An empty text means success.
    QString why;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            run.ExecProc();
            why = run.ParamByName(QStringLiteral("ORESULT"))->AsString();
            LastProcess = run.ParamByName(QStringLiteral("OPROCESS_ID"))->AsInteger();
            LastChecks = int(run.ParamByName(QStringLiteral("OCHECKS"))->AsInteger());
        } catch (const ZException &error) {
            why = error.message();
        }
        // Override cursors stack up in Qt, so each one set needs one restore. It stands after the
        // catch so that it runs for a failed call too.
        QApplication::restoreOverrideCursor();
    }
    try {
        // Reloaded after a failure as well, so the list shows what the server holds now.
        RefreshDataSet(adsMaster);
    } catch (const ZException &error) {
        // A reload error goes on a new line after the earlier reason, so one message shows both.
        why += (why.isEmpty() ? QString() : QStringLiteral("\r\n")) + error.message();
    }
    // Emptied whatever the outcome, so the next Start has to be given its number anew.
    txtCheckNumber->clear();
    if (!why.isEmpty()) {
        // Does not leave a process id standing after a Start that reports a problem.
        LastProcess = 0;
        Interaction().Error(this, QApplication::applicationName(),
                            QStringLiteral("A problem was encountered during this action: \r\n") + why);
        return false;
    }
    return true;
}

// This window and the next only choose the kind. They hand on the shared object, which the base
// keeps by reference.
TfrmAdvanceTowerSelection::TfrmAdvanceTowerSelection(QWidget *parent, TdmMain *dataModule)
    : TfrmTowRunSelection(TTowRunKind::Towing(), parent, dataModule)
{
}

TfrmAdvanceYardSelection::TfrmAdvanceYardSelection(QWidget *parent, TdmMain *dataModule)
    : TfrmTowRunSelection(TTowRunKind::Reimbursement(), parent, dataModule)
{
}
