/*
 * Lists the accounting entries of one company, as vendor or as buyer, within the session's pool,
 * and lets privileged users create or delete such entries for a period through stored procedures.
 * One shared form does the work, while the vendor and buyer forms only hand it a set of names:
 * column, transaction class, procedures and captions. The constructor prepares the queries and the
 * four period actions, and Execute binds the pool and sets who may use them. Each action then ends
 * in RunPeriodAction, which asks for a date, calls the server and reloads both the list and the
 * last accounting date.
 */
#include "parties/companyaccountingdata.h"

#include "common/zexception.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "printing/dialogs/filterdialog.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

TfrmCompanyAccountingData::TfrmCompanyAccountingData(QWidget *parent, TdmMain *dataModule, const Side &side)
    : TfrmEditGrid(parent, dataModule)
    , adsLastDate(Named("adsLastDate", new TAstaClientDataSet(this)))
    , m_companyParam(QLatin1String(side.companyParam))
{
    const QString noun = QLatin1String(side.noun);
    setObjectName(QLatin1String(side.objectName));
    setWindowTitle(noun + QStringLiteral(" Accounting Data"));
    resize(980, 520);
    // A column name cannot be bound as a parameter, so it and the class are written into the text;
    // both come from literals in the derived constructors. For buyers this gives A.buyer_id = :id
    // and 'BUYER'. The class must be in upper case to match upper(). The left join keeps entries
    // without an inventory row, with stock number and VIN empty.
    adsMaster->SetSQL(QStringLiteral("select A.*, I.ctrl_num as stock_num, I.vin from pl_accounting A left join pl_inventory I "
                                     "on I.id = A.inventory_id where A.%1 = :id and A.pool_id = :pool_id "
                                     "and upper(A.trans_class) = '%2' order by A.id")
                          .arg(QLatin1String(side.companyColumn), QLatin1String(side.transClass)));
    // Covers the whole pool, vendors and buyers alike. For a pool without entries max still
    // returns one row, holding null.
    adsLastDate->SetSQL(QStringLiteral("select max(accounting_date) as accounting_date from pl_accounting where pool_id = :pool_id"));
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
    for (QAction *button : {nbInsert, nbDelete, nbPost, nbCancel})
        button->setVisible(false);

    // A function member, so the question can be answered without a dialog. Cancel and a blank
    // entry both give no date; text that does not parse is left for RunPeriodAction to reject
    // through isValid.
    AskPeriodDate = [this](const QString &caption, const QDate &proposed) -> std::optional<QDate> {
        TdlgFilter dialog(this, DataModule());
        QString value = FilterDateText(proposed);
        QString second;
        QString label;
        if (dialog.Execute(TdlgFilter::fkDate, value, second, label, caption) != QDialog::Accepted || value.trimmed().isEmpty())
            return std::nullopt;
        return ParseFilterDate(value);
    };
    ShowError = [this](const QString &text) { QMessageBox::critical(this, QStringLiteral("Error"), text); };

    // The bottom bar: the pool's last accounting date and the period actions left of Ok.
    auto *bar = static_cast<QHBoxLayout *>(pnlBottom->layout());
    // Counts the insert position up, so the new widgets stand in order to the left of what the bar
    // already holds.
    int at = 0;
    bar->insertWidget(at++, new QLabel(QStringLiteral("LAST Accounting Date"), pnlBottom));
    edtLastDate = Named("edtLastDate", new QLineEdit(pnlBottom));
    edtLastDate->setReadOnly(true);
    bar->insertWidget(at++, edtLastDate);
    // Makes one period action with its button. It holds the counter by reference and may therefore
    // be called only while the constructor runs.
    const auto action = [this, bar, &at](const char *name, const QString &caption, const QString &hint, const char *procedure,
                                         bool oneCompany) {
        auto *a = Named(name, new QAction(caption, this));
        a->setToolTip(hint);
        // The button name is the action name with "act" replaced: actCreateVData gives
        // btnCreateVData.
        auto *button = NamedButton(pnlBottom, qPrintable(QStringLiteral("btn") + QLatin1String(name).mid(3)), caption, hint);
        connect(button, &QPushButton::clicked, a, &QAction::trigger);
        // Carries the enabled state that Execute sets on the action over to its button.
        connect(a, &QAction::changed, button, [button, a] { button->setEnabled(a->isEnabled()); });
        // The procedure name is captured as a view and not as a copy, so the text in Side must
        // outlive the form. String literals do.
        connect(a, &QAction::triggered, this, [this, procedure = QLatin1String(procedure), oneCompany] {
            RunPeriodAction(procedure, oneCompany);
        });
        bar->insertWidget(at++, button);
        return a;
    };
    // The middle part brings its own leading space: "Creates" and " This Vendor" join to "Creates
    // This Vendor accounting data...".
    const auto hint = [](const char *verb, const QString &what) -> QString {
        return QLatin1String(verb) + what + QStringLiteral(" accounting data for specific accounting period...");
    };
    actCreateVData = action("actCreateVData", QStringLiteral("Create %1 Data...").arg(noun),
                            hint("Creates", QStringLiteral(" This ") + noun), side.createOne, true);
    actDeleteVData = action("actDeleteVData", QStringLiteral("Delete %1 Data...").arg(noun),
                            hint("Deletes", QStringLiteral(" This ") + noun), side.deleteOne, true);
    actCreateVPeriod = action("actCreateVPeriod", QStringLiteral("Create All %1s Data...").arg(noun),
                              hint("Creates", QStringLiteral(" ALL ") + noun + QLatin1Char('s')), side.createAll, false);
    actDeleteVPeriod = action("actDeleteVPeriod", QStringLiteral("Delete All %1s Data...").arg(noun),
                              hint("Deletes", QStringLiteral(" ALL ") + noun + QLatin1Char('s')), side.deleteAll, false);
}

// Binds the pool, or 0 without a data module, and sets the action states before handing the
// company's id to the base class.
int TfrmCompanyAccountingData::Execute(int id)
{
    TdmMain *dm = DataModule();
    adsMaster->ParamByName(QStringLiteral("pool_id"))->SetValue(dm ? dm->Session.PoolId : 0);
    // This only greys the actions; RunPeriodAction checks the privilege again itself.
    const bool privileged = dm && dm->IsPrivilegedUser();
    for (QAction *a : {actCreateVData, actDeleteVData, actCreateVPeriod, actDeleteVPeriod})
        a->setEnabled(privileged);
    ReadLastDate();
    return TfrmEditGrid::Execute(id);
}

void TfrmCompanyAccountingData::ReadLastDate()
{
    TdmMain *dm = DataModule();
    // Emptied first, so that no date of an earlier read stays when there is no data module or no
    // entry.
    edtLastDate->clear();
    if (!dm)
        return;
    adsLastDate->Close();
    adsLastDate->SetConnection(dm->DataConnection());
    adsLastDate->ParamByName(QStringLiteral("pool_id"))->SetValue(dm->Session.PoolId);
    adsLastDate->Open();
    TField *last = adsLastDate->IsEmpty() ? nullptr : adsLastDate->FieldByName(QStringLiteral("accounting_date"));
    // RunPeriodAction parses this text back with the same format, so the two must change together.
    if (last && !last->IsNull())
        edtLastDate->setText(last->AsDateTime().date().toString(QStringLiteral("MM/dd/yyyy")));
}

// Runs one of the four procedures for a chosen period and returns true when the server reports
// nothing. A missing privilege or a cancelled date returns false before the server is called.
bool TfrmCompanyAccountingData::RunPeriodAction(const QString &procedure, bool oneCompany)
{
    TdmMain *dm = DataModule();
    if (!dm || !dm->IsPrivilegedUser())
        return false;
    // Proposes the pool's last accounting date, or today when the box is empty.
    const QDate shown = QDate::fromString(edtLastDate->text(), QStringLiteral("MM/dd/yyyy"));
    const std::optional<QDate> period = AskPeriodDate(QStringLiteral("Select Accounting Period Date ..."),
                                                      shown.isValid() ? shown : QDate::currentDate());
    if (!period || !period->isValid())
        return false;
    TAstaClientDataSet call(nullptr, dm->DataConnection());
    call.SetStoredProcName(procedure);
    // The procedures for all companies take no company parameter, so it is added only for a single
    // one.
    if (oneCompany)
        call.AddParam(m_companyParam, ParamDirection::Input, ParamType::Integer)->SetValue(Id);
    call.AddParam(QStringLiteral("IPOOLID"), ParamDirection::Input, ParamType::Integer)->SetValue(dm->Session.PoolId);
    // An empty QTime beside a valid date makes QDateTime use midnight, so the server gets the
    // start of the day.
    call.AddParam(QStringLiteral("IPERIODDATE"), ParamDirection::Input, ParamType::DateTime)->SetValue(QDateTime(*period, QTime()));
    call.AddParam(QStringLiteral("ORESULT"), ParamDirection::Output, ParamType::String);
    QString result;
    try {
        call.ExecProc();
        // An empty ORESULT means success and other text is the message to show. A ZException is
        // turned into the same kind of text below, so both failures take one path.
        result = call.ParamByName(QStringLiteral("ORESULT"))->AsString();
    } catch (const ZException &error) {
        result = error.message();
    }
    if (!result.isEmpty())
        ShowError(result);
    // The list shows what the server has, whatever it answered.
    actRefreshGridExecute();
    ReadLastDate();
    QApplication::beep();
    return result.isEmpty();
}

// The names are matched to the fields of Side by position. They are all plain strings, so two
// swapped entries, such as create and delete, would still compile.
TfrmVendorAccountingData::TfrmVendorAccountingData(QWidget *parent, TdmMain *dataModule)
    : TfrmCompanyAccountingData(parent, dataModule,
                                {"frmVendorAccountingData", "VENDOR", "vendor_id", "IVENDORID", "Vendor",
                                 "PKG_PL_ACCOUNTING.CREATE_VENDOR_DATA", "PKG_PL_ACCOUNTING.DELETE_VENDOR",
                                 "PKG_PL_ACCOUNTING.CREATE_PERIOD_V_DATA", "PKG_PL_ACCOUNTING.DELETE_V_PERIOD"})
{
}

// Differs from the vendor form only in these names. The actions keep their object names with the
// V, such as actCreateVData, on this form too, so a lookup by name must use those.
TfrmBuyerAccountingData::TfrmBuyerAccountingData(QWidget *parent, TdmMain *dataModule)
    : TfrmCompanyAccountingData(parent, dataModule,
                                {"frmBuyerAccountingData", "BUYER", "buyer_id", "IBUYERID", "Buyer",
                                 "PKG_PL_ACCOUNTING.CREATE_BUYER_DATA", "PKG_PL_ACCOUNTING.DELETE_BUYER",
                                 "PKG_PL_ACCOUNTING.CREATE_PERIOD_B_DATA", "PKG_PL_ACCOUNTING.DELETE_B_PERIOD"})
{
}
