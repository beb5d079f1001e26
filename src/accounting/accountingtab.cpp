/*
 * Lists the login pool's journal entries and lets privileged users create or delete a period's
 * entries on the server. The constructor sets up the query, the columns and the actions; the list
 * then opens on a condition that matches no row, and the period choices are added after that first
 * open. A period action asks for a date, proposed from the newest entry, calls one server
 * procedure and reads the list again through RefreshList, which puts the loading text on the
 * status line for the time of the read. The data module is looked up at each use, not kept.
 */
#include "accounting/accountingtab.h"

#include "frame/controls/dbgrid.h"
#include "frame/controls/slidepanel.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "accounting/companyaccountingdata.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolButton>

namespace {

// The period sub-filters: "Current" is the latest date, month or year in the pool's journal,
// "Previous" the latest one before it. %1 is the login pool.
const struct
{
    const char *caption;
    // A whole SQL condition in brackets, completed by InitAfterFirstOpen. The previous date and
    // month leave out the latest value and take the maximum of the rest, so days without entries
    // are stepped over: entries of March 10 and March 7 give March 7. The previous year is
    // computed instead: a latest year starting 2024-01-01, less 30 days, is 2023-12-02, which
    // truncates to 2023-01-01.
    const char *filter;
} kPeriodFilters[] = {
    {"Current Date Data", "(trunc(accounting_date)=(select max(trunc(accounting_date)) from pl_accounting where pool_id=%1) )"},
    {"Current Month Data", "(trunc(period)=(select max(trunc(period)) from pl_accounting where pool_id=%1) )"},
    {"Current Year Data", "(trunc(period,'YYYY')=(select max(trunc(period,'YYYY')) from pl_accounting where pool_id=%1) )"},
    {"Previous Date Data", "(trunc(accounting_date)=(select max(trunc(accounting_date)) from pl_accounting  where pool_id=%1 and "
                           "trunc(accounting_date)<>(select max(trunc(accounting_date))  from pl_accounting where pool_id=%1)) )"},
    {"Previous Month Data", "(trunc(period)=(select max(trunc(period)) from pl_accounting  where pool_id=%1 and "
                            "trunc(period)<>(select max(trunc(period))  from pl_accounting where pool_id=%1)) )"},
    {"Previous Year Data", "(trunc(period,'YYYY')=(select trunc(max(trunc(period,'YYYY'))-interval '30 days','YYYY') "
                           "from pl_accounting  where pool_id=%1) )"},
};

// A period of a large pool takes a while to read: the status line says why the list waits.
const QString LoadingText = QStringLiteral("Please Wait! Loading Data from the Database...");

} // namespace

TfrmAccounting::TfrmAccounting(QWidget *parent)
    : TfrmNotCarData(parent)
    , adsLastPeriods(new TAstaClientDataSet(this))
{
    SetNames("frmAccounting", QStringLiteral("Accounting"));
    adsLastPeriods->setObjectName(QStringLiteral("adsLastPeriods"));
    // A maximum without a group by gives one row even for a pool with no entries, with nulls in
    // it. That is why proposedDate tests the field for null and not just the dataset for
    // emptiness.
    adsLastPeriods->SetSQL(QStringLiteral("select max(A.accounting_date) as accounting_date, max(A.period) as period "
                                          "from pl_accounting A where A.pool_id=:pool_id"));
    adsMaster->SetSQL(QStringLiteral("select * from v_pl_accounting where :Security and :SubFilter order by id"));
    SetColumns({{QStringLiteral("ID"), QStringLiteral("Internal Id")},
                {QStringLiteral("TRANS_CLASS"), QStringLiteral("Trans.Source")},
                {QStringLiteral("TRANS_TYPE"), QStringLiteral("Trans.Type")},
                {QStringLiteral("TRANS_CODE"), QStringLiteral("Trans.Code")},
                {QStringLiteral("TRANS_NAME"), QStringLiteral("Trans.Name")},
                {QStringLiteral("TRANS_NAME_2"), QStringLiteral("Trans.Account 1")},
                {QStringLiteral("TRANS_NAME_3"), QStringLiteral("Trans.account 2")},
                {QStringLiteral("TRANS_DATE"), QStringLiteral("Trans.Date")},
                {QStringLiteral("TRANS_DOC_NUMBER"), QStringLiteral("Trans.Doc.#")},
                {QStringLiteral("TRANS_AMOUNT"), QStringLiteral("Trans.Amount")},
                {QStringLiteral("REVERSED"), QStringLiteral("Reversed")},
                {QStringLiteral("DATE_CREATED"), QStringLiteral("Created Date")},
                {QStringLiteral("ACCOUNTING_DATE"), QStringLiteral("Accounting Date")},
                {QStringLiteral("PERIOD"), QStringLiteral("Accounting Period")},
                {QStringLiteral("CTRL_NUM"), QStringLiteral("Stock #")},
                {QStringLiteral("VIN"), QStringLiteral("VIN")},
                {QStringLiteral("YEAR"), QStringLiteral("Year")},
                {QStringLiteral("MAKE"), QStringLiteral("Make")},
                {QStringLiteral("MODEL"), QStringLiteral("Model")},
                {QStringLiteral("VENDOR_CODE"), QStringLiteral("Vendor #")},
                {QStringLiteral("VENDOR_NAME"), QStringLiteral("Vendor Name")},
                {QStringLiteral("YARD_CODE"), QStringLiteral("Yard Code")},
                {QStringLiteral("YARD_NAME"), QStringLiteral("Yard Name")},
                {QStringLiteral("BUYER_CODE"), QStringLiteral("Buyer #")},
                {QStringLiteral("BUYER_NAME"), QStringLiteral("Buyer Name")}});
    adsMaster->SetDisplayFormat({QStringLiteral("TRANS_AMOUNT")}, QStringLiteral("#,##0.00"));
    // A reversed entry is ticked, not a 1.
    gridMain->SetCheckBoxFields({QStringLiteral("REVERSED")});
    // The journal has no mail, fax, comments or history of its own, and no detail.
    for (QAction *inherited : {actSendEmail, actFAX, actEditComments, actLogHistory})
        inherited->setVisible(false);
    // findChild gives null for a name the form does not have, and such a name is passed over.
    for (const char *name : {"btnEMail", "btnFAX", "btnComments"})
        if (auto *button = findChild<QToolButton *>(QLatin1String(name)))
            button->hide();
    pnlBottom->hide();
    // Back on the tab a second after leaving it, the list is read again.
    tmrRefresh->setInterval(1000);
    RefreshPending = false;

    using R = TActionRule;
    // The server keeps the journal's periods for privileged users: the others are not offered them.
    const auto period = [this](const char *name, const QString &caption, const char *procedure, const QString &menu) {
        // Both lambdas run long after the constructor is done, so they copy this and the procedure
        // pointer. The pointer must therefore be to text that lives as long as the tab, as the
        // string literals below do. The test asks for the data module first: without one it fails,
        // just as for a user without the privilege.
        return TListAction(name, caption, R::Custom, [this, procedure] { RunPeriodAction(QLatin1String(procedure)); })
            .Menu(menu)
            .Test([this] { return dataModule() && dataModule()->IsPrivilegedUser(); });
    };
    const QString cars = QStringLiteral("Car Related Data");
    const QString vendors = QStringLiteral("Vendor Related Data");
    const QString buyers = QStringLiteral("Buyer Related Data");
    const QString all = QStringLiteral("ALL Accounting Data");
    // The order counts: the members below take their actions by position, so an entry put in the
    // middle shifts all that follow it.
    const QList<QAction *> actions = AddListActions({
        period("actCreateCData", QStringLiteral("Create Car Data..."), "PKG_PL_ACCOUNTING.CREATE_PERIOD_DATA", cars),
        period("actDeleteCData", QStringLiteral("Delete Car Data..."), "PKG_PL_ACCOUNTING.DELETE_PERIOD", cars),
        period("actCreateVData", QStringLiteral("Create Vendor Data..."), "PKG_PL_ACCOUNTING.CREATE_PERIOD_V_DATA", vendors),
        period("actDeleteVData", QStringLiteral("Delete Vendor Data..."), "PKG_PL_ACCOUNTING.DELETE_V_PERIOD", vendors),
        period("actCreateBData", QStringLiteral("Create Buyer Data..."), "PKG_PL_ACCOUNTING.CREATE_PERIOD_B_DATA", buyers),
        period("actDeleteBData", QStringLiteral("Delete Buyer Data..."), "PKG_PL_ACCOUNTING.DELETE_B_PERIOD", buyers),
        period("actCreateAData", QStringLiteral("Create ALL Data..."), "PKG_PL_ACCOUNTING.CREATE_PERIOD_ALL_DATA", all),
        period("actDeleteAData", QStringLiteral("Delete ALL Data..."), "PKG_PL_ACCOUNTING.DELETE_ALL_PERIOD", all),
    });
    actCreateCData = actions.at(0);
    actDeleteCData = actions.at(1);
    actCreateVData = actions.at(2);
    actDeleteVData = actions.at(3);
    actCreateBData = actions.at(4);
    actDeleteBData = actions.at(5);
    actCreateAData = actions.at(6);
    actDeleteAData = actions.at(7);
    // Added straight to the popup menu, without the privileged-user test of the period actions: it
    // sends no procedure to the server.
    actFindSelectedItems = PopMenu->addAction(QStringLiteral("Selected Items"));
    actFindSelectedItems->setObjectName(QStringLiteral("actFindSelectedItems"));
    connect(actFindSelectedItems, &QAction::triggered, this, &TfrmAccounting::FindSelectedItems);
}

// Null when there is no data module or it is of another class. RunPeriodAction tests for that
// before it calls proposedDate, which uses the result untested.
TdmMain *TfrmAccounting::dataModule() const
{
    return qobject_cast<TdmMain *>(DataModule());
}

void TfrmAccounting::AddSubFilters()
{
    // Not the base's "All": the first opening reads nothing.
    AddSubFilter(QStringLiteral("No Data Selected"), QStringLiteral("(0=1)"));
}

void TfrmAccounting::InitAfterFirstOpen()
{
    TfrmNotCarData::InitAfterFirstOpen();
    const QString pool = QString::number(SessionPoolId());
    // One arg call replaces every %1 of a text, so the filters that name the pool twice get it in
    // both places: for pool 12 the outer and the inner select both read pool_id=12.
    for (const auto &entry : kPeriodFilters)
        AddSubFilter(QLatin1String(entry.caption), QLatin1String(entry.filter).arg(pool));
}

void TfrmAccounting::RefreshList(bool keepSort)
{
    // The whole period is read (a print, a sort or a Find filter works on every entry); the
    // wait cursor of the read alone would leave the status line telling of the last thing done.
    Q_EMIT statusPanelText(0, LoadingText);
    // The read holds up the event loop, so an ordinary update would be drawn only after it;
    // repaint draws the text now. A window not yet shown has nothing to draw.
    if (QWidget *top = window(); top && top->isVisible())
        top->repaint();
    // A failed read must not leave the loading text standing: it is cleared, and the same
    // exception goes on to the caller.
    try {
        TfrmNotCarData::RefreshList(keepSort);
    } catch (...) {
        Q_EMIT statusPanelText(0, QString());
        throw;
    }
    Q_EMIT statusPanelText(0, QString());
}

QDate TfrmAccounting::proposedDate()
{
    TdmMain *dm = dataModule();
    // The dataset is used again by each period action. Closing and reopening it reads the date as
    // the journal stands now, after earlier creates and deletes.
    adsLastPeriods->Close();
    adsLastPeriods->SetConnection(dm->DataConnection());
    adsLastPeriods->ParamByName(QStringLiteral("pool_id"))->SetValue(dm->Session.PoolId);
    adsLastPeriods->Open();
    const TField *last = adsLastPeriods->IsEmpty() ? nullptr : adsLastPeriods->FieldByName(QStringLiteral("accounting_date"));
    return last && !last->IsNull() ? last->AsDateTime().date() : QDate::currentDate();
}

bool TfrmAccounting::RunPeriodAction(const QString &procedure)
{
    TdmMain *dm = dataModule();
    if (!dm)
        return false;
    // A cancelled prompt or an invalid date ends the action here, before the server is called and
    // without reading the list again.
    const std::optional<QDate> period =
        Interaction().PromptDate(this, QStringLiteral("Select Accounting Period Date ..."), proposedDate());
    if (!period || !period->isValid())
        return false;
    // An empty answer is success; any other is shown as the error text and makes the method return
    // false.
    const QString result = CallPeriodProcedure(dm, procedure, QString(), 0, true, *period);
    if (!result.isEmpty())
        Interaction().Error(this, QStringLiteral("Error"), result);
    // The list shows what the server has, whatever it answered.
    RefreshList(false);
    // Reached only when the list could be read: an exception from RefreshList leaves the method
    // without the beep and without a result.
    QApplication::beep();
    return result.isEmpty();
}

void TfrmAccounting::FindSelectedItems()
{
    QStringList keys;
    // A dataset that is closed or empty is not asked for its fields or cells; the key list then
    // stays empty.
    if (adsMaster->Active() && !adsMaster->IsEmpty()) {
        const int column = adsMaster->FieldByName(GetKeyFieldName())->Index();
        // The grid's row numbers serve as the dataset's row numbers here. Selected rows with the
        // keys 101, 105 and 230 make the filter text 101,105,230.
        for (int row : gridMain->SelectedRows())
            keys << adsMaster->CellValue(row, column).toString();
    }
    // No selection is an empty list, which the filter refuses as too short.
    SetFieldFilter(GetKeyFieldName(), keys.join(QLatin1Char(',')), QString(), 13, 1);
}
