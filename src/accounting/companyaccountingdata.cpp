/*
 * Shows the accounting journal of one company in the login pool and runs the period procedures of
 * the accounting package from it. The journal class keeps the last accounting date and the list of
 * period actions; the company class adds the query, the columns and four actions; the vendor and
 * buyer classes supply the names that differ. A button's action ends in RunPeriodCall, which asks
 * the date, goes through CallPeriodProcedure and then reads the journal and the last date again.
 * Execute must bind the pool and set the actions' state before it hands over to the base class.
 */
#include "accounting/companyaccountingdata.h"

#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The date query gets no connection here: ReadLastDate sets it at every read, so the window can be
// built without a data module.
TfrmAccountingJournal::TfrmAccountingJournal(QWidget *parent, TdmMain *dataModule)
    : TfrmEditGrid(parent, dataModule)
    , adsLastDate(Named("adsLastDate", new TAstaClientDataSet(this)))
{
    // An aggregate without "group by" gives one row even when the pool has no postings, with a
    // null in it. ReadLastDate therefore tests the field for null besides testing for an empty
    // result.
    adsLastDate->SetSQL(QStringLiteral("select max(accounting_date) as accounting_date from pl_accounting where pool_id = :pool_id"));
    edtLastDate = Named("edtLastDate", new QLineEdit(this));
    edtLastDate->setReadOnly(true);
    edtLastDate->setAccessibleName(QStringLiteral("LAST Accounting Date"));
}

QString CallPeriodProcedure(TdmMain *dataModule, const QString &procedure, const QString &idParam, qint64 id, bool withPool,
                            const QDate &period)
{
    TAstaClientDataSet call(nullptr, dataModule->DataConnection());
    call.SetStoredProcName(procedure);
    // With an empty idParam the id is left out of the call altogether and the value passed as id
    // is ignored; this is how the actions for all companies are run.
    if (!idParam.isEmpty())
        call.AddParam(idParam, ParamDirection::Input, ParamType::Integer)->SetValue(id);
    if (withPool)
        call.AddParam(QStringLiteral("IPOOLID"), ParamDirection::Input, ParamType::Integer)->SetValue(dataModule->Session.PoolId);
    // A valid date with a null QTime makes a QDateTime at midnight, so 15 March goes to the server
    // as 15 March 00:00.
    call.AddParam(QStringLiteral("IPERIODDATE"), ParamDirection::Input, ParamType::DateTime)->SetValue(QDateTime(period, QTime()));
    call.AddParam(QStringLiteral("ORESULT"), ParamDirection::Output, ParamType::String);
    // A failed call is the application handler's (shown and reported); the action then ends
    // without its re-read.
    call.ExecProc();
    return call.ParamByName(QStringLiteral("ORESULT"))->AsString();
}

// The label and the box take two neighbouring places: with at = 0 they go to 0 and 1, and 2 is
// returned for the caller's next widget.
int TfrmAccountingJournal::AddLastDate(QBoxLayout *layout, int at)
{
    auto *label = new QLabel(QStringLiteral("LAST Accounting Date"), this);
    label->setBuddy(edtLastDate);
    layout->insertWidget(at++, label);
    layout->insertWidget(at++, edtLastDate);
    return at;
}

// The action is the one place that holds the enabled state; the button follows it. The name needs
// its three-letter prefix, since the button's name is made by cutting it off: "actCreateVData"
// gives "btnCreateVData".
QAction *TfrmAccountingJournal::AddPeriodAction(QBoxLayout *layout, int at, const char *name, const QString &caption,
                                                const QString &hint, const TPeriodCall &call)
{
    auto *a = Named(name, new QAction(caption, this));
    a->setToolTip(hint);
    // A layout that is not yet set on a widget has no parent widget; the form itself then owns the
    // button.
    QWidget *owner = layout->parentWidget() ? layout->parentWidget() : this;
    auto *button = NamedButton(owner, qPrintable(QStringLiteral("btn") + QLatin1String(name).mid(3)), caption, hint);
    connect(button, &QPushButton::clicked, a, &QAction::trigger);
    connect(a, &QAction::changed, button, [button, a] { button->setEnabled(a->isEnabled()); });
    // The call is captured by value, because callers pass a temporary that is gone by the time the
    // action is triggered.
    connect(a, &QAction::triggered, this, [this, call] { RunPeriodCall(call); });
    layout->insertWidget(at, button);
    m_periodActions << a;
    return a;
}

int TfrmAccountingJournal::Execute(int id)
{
    TdmMain *dm = DataModule();
    // FindParam, unlike a plain ParamByName, lets the code pass over a journal whose query has no
    // pool_id.
    if (TParam *pool = adsMaster->FindParam(QStringLiteral("pool_id")))
        pool->SetValue(dm ? dm->Session.PoolId : 0);
    const bool privileged = dm && dm->IsPrivilegedUser();
    for (QAction *a : std::as_const(m_periodActions))
        a->setEnabled(privileged);
    ReadLastDate();
    return TfrmEditGrid::Execute(id);
}

void TfrmAccountingJournal::ReadLastDate()
{
    TdmMain *dm = DataModule();
    // Cleared before anything can return, so that a window used again for another run does not go
    // on showing the date of the earlier one.
    edtLastDate->clear();
    if (!dm)
        return;
    adsLastDate->Close();
    adsLastDate->SetConnection(dm->DataConnection());
    adsLastDate->ParamByName(QStringLiteral("pool_id"))->SetValue(dm->Session.PoolId);
    adsLastDate->Open();
    TField *last = adsLastDate->IsEmpty() ? nullptr : adsLastDate->FieldByName(QStringLiteral("accounting_date"));
    // RunPeriodCall parses this text back into a date, so the format here and the one there must
    // stay the same.
    if (last && !last->IsNull())
        edtLastDate->setText(last->AsDateTime().date().toString(QStringLiteral("MM/dd/yyyy")));
}

bool TfrmAccountingJournal::RunPeriodCall(const TPeriodCall &periodCall)
{
    TdmMain *dm = DataModule();
    // Tested here as well as in Execute, because this method is public and RunPeriodAction reaches
    // it without going through an action that may be disabled.
    if (!dm || !dm->IsPrivilegedUser())
        return false;
    const QDate shown = QDate::fromString(edtLastDate->text(), QStringLiteral("MM/dd/yyyy"));
    // With 03/31/2024 in the box and ProposeToday false, 03/31/2024 is proposed. An empty box
    // parses to an invalid date and today is proposed instead.
    const QDate proposed = !periodCall.ProposeToday && shown.isValid() ? shown : QDate::currentDate();
    const std::optional<QDate> period = Interaction().PromptDate(this, QStringLiteral("Select Accounting Period Date ..."), proposed);
    if (!period || !period->isValid())
        return false;
    const QString result = CallPeriodProcedure(dm, periodCall.Procedure, periodCall.IdParam, Id, periodCall.WithPool, *period);
    if (!result.isEmpty())
        Interaction().Error(this, QStringLiteral("Error"), result);
    // The journal shows what the server has, whatever it answered.
    actRefreshGridExecute();
    // A create or a delete can move the pool's latest accounting date, so the box is read again
    // along with the rows.
    ReadLastDate();
    QApplication::beep();
    return result.isEmpty();
}

// Of the side's values the company parameter alone is kept as a member: RunPeriodAction needs it
// later, when the Side passed in no longer exists.
TfrmCompanyAccountingData::TfrmCompanyAccountingData(QWidget *parent, TdmMain *dataModule, const Side &side)
    : TfrmAccountingJournal(parent, dataModule)
    , m_companyParam(QLatin1String(side.companyParam))
{
    const QString noun = QLatin1String(side.noun);
    setObjectName(QLatin1String(side.objectName));
    setWindowTitle(noun + QStringLiteral(" Accounting Data"));
    resize(980, 520);
    // The column and the class are put into the text from the side's constants, while the ids are
    // bound as parameters. For a vendor it reads "A.vendor_id = :id" and "= 'VENDOR'"; the class
    // must be given in capitals because the column is compared through upper(). The left join
    // keeps postings that have no vehicle.
    adsMaster->SetSQL(QStringLiteral("select A.*, I.ctrl_num as stock_num, I.vin from pl_accounting A left join pl_inventory I "
                                     "on I.id = A.inventory_id where A.%1 = :id and A.pool_id = :pool_id "
                                     "and upper(A.trans_class) = '%2' order by A.id")
                          .arg(QLatin1String(side.companyColumn), QLatin1String(side.transClass)));
    SetColumns({{QStringLiteral("trans_date"), QStringLiteral("Trans.Date")},
                {QStringLiteral("trans_doc_number"), QStringLiteral("Trans.Doc.#")},
                {QStringLiteral("trans_type"), QStringLiteral("Trans.Type")},
                {QStringLiteral("trans_code"), QStringLiteral("Trans.Code")},
                {QStringLiteral("trans_name"), QStringLiteral("Trans.Name")},
                {QStringLiteral("trans_name_2"), QStringLiteral("Trans.Name 2")},
                {QStringLiteral("trans_name_3"), QStringLiteral("Trans.Name 3")},
                {QStringLiteral("reversed"), QStringLiteral("Undo")},
                {QStringLiteral("trans_amount"), QStringLiteral("Trans.Amount")},
                {QStringLiteral("period"), QStringLiteral("A/C Period")},
                {QStringLiteral("accounting_date"), QStringLiteral("A/C Date")}});
    adsMaster->SetDisplayFormat({QStringLiteral("trans_amount")}, QStringLiteral("#,##0.00"));
    // A reversed entry is ticked, not a 1.
    Grid->SetCheckBoxFields({QStringLiteral("reversed")});
    for (QAction *button : {nbInsert, nbDelete, nbPost, nbCancel})
        button->setVisible(false);

    // The bottom bar: the pool's last accounting date and the pool-wide period actions left of Ok.
    auto *bar = static_cast<QHBoxLayout *>(pnlBottom->layout());
    // AddLastDate returns 2 here, so the two buttons for all companies, added further down with
    // at++, stand at 2 and 3, before what the bar already held.
    int at = AddLastDate(bar, 0);
    const auto hint = [](const char *verb, const QString &what) -> QString {
        return QLatin1String(verb) + what + QStringLiteral(" accounting data for specific accounting period...");
    };
    const auto one = [&side](const char *procedure) {
        return TPeriodCall{QLatin1String(procedure), QLatin1String(side.companyParam), true, false};
    };
    const auto all = [](const char *procedure) { return TPeriodCall{QLatin1String(procedure), QString(), true, false}; };
    // This company's period above the journal, all companies' below it.
    auto *top = Named("pnlTopActions", new QWidget(this));
    auto *topBar = new QHBoxLayout(top);
    topBar->setContentsMargins(0, 0, 0, 0);
    // The stretch goes in first and the buttons are then inserted at 0 and 1, which keeps them at
    // the left edge.
    topBar->addStretch(1);
    actCreateVData = AddPeriodAction(topBar, 0, "actCreateVData", QStringLiteral("Create %1 Data...").arg(noun),
                                     hint("Creates", QStringLiteral(" This ") + noun), one(side.createOne));
    actDeleteVData = AddPeriodAction(topBar, 1, "actDeleteVData", QStringLiteral("Delete %1 Data...").arg(noun),
                                     hint("Deletes", QStringLiteral(" This ") + noun), one(side.deleteOne));
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, top);
    actCreateVPeriod = AddPeriodAction(bar, at++, "actCreateVPeriod", QStringLiteral("Create All %1s Data...").arg(noun),
                                       hint("Creates", QStringLiteral(" ALL ") + noun + QLatin1Char('s')), all(side.createAll));
    actDeleteVPeriod = AddPeriodAction(bar, at++, "actDeleteVPeriod", QStringLiteral("Delete All %1s Data...").arg(noun),
                                       hint("Deletes", QStringLiteral(" ALL ") + noun + QLatin1Char('s')), all(side.deleteAll));
}

// Takes the same path as the buttons, for a procedure given by name. Without oneCompany the
// parameter name is empty, so the company id is not sent.
bool TfrmCompanyAccountingData::RunPeriodAction(const QString &procedure, bool oneCompany)
{
    return RunPeriodCall({procedure, oneCompany ? m_companyParam : QString(), true, false});
}

// The strings fill Side by position, so their order matters: a create and a delete that changed
// places would compile and run the opposite procedure.
TfrmVendorAccountingData::TfrmVendorAccountingData(QWidget *parent, TdmMain *dataModule)
    : TfrmCompanyAccountingData(parent, dataModule,
                                {"frmVendorAccountingData", "VENDOR", "vendor_id", "IVENDORID", "Vendor",
                                 "PKG_PL_ACCOUNTING.CREATE_VENDOR_DATA", "PKG_PL_ACCOUNTING.DELETE_VENDOR",
                                 "PKG_PL_ACCOUNTING.CREATE_PERIOD_V_DATA", "PKG_PL_ACCOUNTING.DELETE_V_PERIOD"})
{
}

TfrmBuyerAccountingData::TfrmBuyerAccountingData(QWidget *parent, TdmMain *dataModule)
    : TfrmCompanyAccountingData(parent, dataModule,
                                {"frmBuyerAccountingData", "BUYER", "buyer_id", "IBUYERID", "Buyer",
                                 "PKG_PL_ACCOUNTING.CREATE_BUYER_DATA", "PKG_PL_ACCOUNTING.DELETE_BUYER",
                                 "PKG_PL_ACCOUNTING.CREATE_PERIOD_B_DATA", "PKG_PL_ACCOUNTING.DELETE_B_PERIOD"})
{
}
