#include "accounting/advancesaleprocess.h"

#include "common/decimal.h"
#include "common/zexception.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/datamodule/localtable.h"
#include "printing/documents/checks.h"
#include "printing/documents/invoices.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

TfrmAdvanceSaleProcessNew::TfrmAdvanceSaleProcessNew(TdmMain *dataModule, QWidget *parent)
    : TfrmProgress(parent)
    , m_dataModule(dataModule)
{
    setObjectName(QStringLiteral("frmAdvanceSaleProcessNew"));
    setWindowTitle(QStringLiteral("Advanced Vendor Payment System"));
    resize(520, 110);
    lblProcessing->setText(QStringLiteral("Processing the vehicles due to the selected vendors..."));
    if (dataModule)
        adsMaster->SetConnection(dataModule->DataConnection());
    adsMaster->SetSQL(AdvanceRun::ItemsSql());
    PreviewChecks = [](TAstaClientDataSet *checks, const QString &title) { PreviewOutgoingChecks(checks, title); };
    PrintFinalInvoices = [](qint64, const QList<qint64> &inventoryIds) { PrintRunFinalInvoices(inventoryIds); };
}

int TfrmAdvanceSaleProcessNew::poolSetting(const char *name) const
{
    const QVariant value = poolValue(name);
    return value.isNull() ? -1 : value.toInt();
}

QVariant TfrmAdvanceSaleProcessNew::poolValue(const char *name) const
{
    const TField *field = m_dataModule && m_dataModule->qryPool->Active() ? m_dataModule->qryPool->FindField(QLatin1String(name)) : nullptr;
    return field && !field->IsNull() ? field->Value() : QVariant();
}

// The paid checks' files, written once the run has posted and its checks were previewed. A run
// without a paid check (nothing due, or losses only) still leaves both files with their header
// lines, so the bank and the books get a file for every run. False, the file system's reason
// shown, when they cannot be written.
bool TfrmAdvanceSaleProcessNew::writeCheckFiles(const QString &baseName)
{
    QList<TCheckFileRow> rows;
    for (const AdvanceRun::Check &check : std::as_const(Result.checks))
        if (!check.isLoss())
            rows.append({check.checkNum, check.amount, check.payee, check.vendor, check.ctrlNum, check.adjuster,
                         check.filingAddress, check.filingCsz, check.claimNum, check.vehicle});
    TDataConnection *connection = adsMaster->Connection();
    const TCheckFileAccounts accounts =
        CheckFileAccounts(YardCode, poolValue("debit_account").toString(), poolValue("credit_account").toString(),
                          poolValue("export_checks_printed"), [connection](const QString &sql) {
                              TAstaClientDataSet read(nullptr, connection);
                              read.SetSQL(sql);
                              read.Open();
                              return read.Eof() ? QVariant() : read.Field(0)->Value();
                          });
    QString error;
    if (!WriteCheckFiles(CheckFileFolder, baseName, rows, accounts, QDate::currentDate(), &error)) {
        MessageOrError(this)(error, true);
        return false;
    }
    return true;
}

void TfrmAdvanceSaleProcessNew::BeforeRun()
{
    ProcessId = 0;
    m_builder = AdvanceRun::Builder();
    AdvanceRun::SetItemsParams(*adsMaster, VendorIds, ItemCode, DpvCode, YardCode);
}

void TfrmAdvanceSaleProcessNew::ProcessRecord()
{
    if (!adsMaster->Eof())
        m_builder.add(AdvanceRun::ReadItem(*adsMaster));
}

void TfrmAdvanceSaleProcessNew::AfterRun()
{
    const QDateTime started = QDateTime::currentDateTime();
    Result = m_builder.finish(StartCheck, poolSetting("print_final_check_order"), poolSetting("print_final_invoice_order"));
    if (CheckFileFolder.isEmpty())
        CheckFileFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("QIF"));
    // A check number has at most ten digits; a run numbered past them would be refused by the
    // server, again at every start, as if its amounts had changed.
    qint64 lastNumber = 0;
    for (const AdvanceRun::Check &check : std::as_const(Result.checks))
        if (!check.isLoss())
            lastNumber = std::max(lastNumber, check.checkNum.trimmed().toLongLong());
    if (lastNumber > 9999999999LL) {
        PostResult = AdvanceRun::LocalFailure;
        MessageOrError(this)(QStringLiteral("The checks of this run would be numbered past ten digits (up to %1): "
                                            "please start from a lower check number. Nothing was paid.")
                                 .arg(lastNumber),
                             true);
        return;
    }
    lblProcessing->setText(QStringLiteral("Posting the payments, billing and receipts of the run..."));
    repaint();
    // One call posts the run or nothing of it: its process row first, then every vehicle still
    // open and every check's receipt.
    try {
        const AdvanceRun::Posted posted = AdvanceRun::Post(adsMaster->Connection(), Result);
        PostResult = posted.result;
        ProcessId = posted.processId;
    } catch (const std::exception &e) {
        PostResult = AdvanceRun::LocalFailure;
        MessageOrError(this)(QStringLiteral("An error was encountered: %1").arg(QString::fromUtf8(e.what())), true);
        return;
    }
    if (PostResult == AdvanceRun::VehicleNotOpen) {
        MessageOrError(this)(
            QStringLiteral("Some vehicles were billed or paid elsewhere while the run was prepared: nothing was paid. "
                           "Please start the run again."),
            true);
        return;
    }
    if (PostResult == AdvanceRun::VehicleNotDue) {
        MessageOrError(this)(
            QStringLiteral("Some vehicles are no longer due to their vendors: nothing was paid. Please start the run again."),
            true);
        return;
    }
    if (PostResult == AdvanceRun::AmountChanged) {
        MessageOrError(this)(
            QStringLiteral("Some proceeds changed while the run was prepared: nothing was paid. Please start the run again."),
            true);
        return;
    }
    // The files take the name of the minute the run ended in; an earlier run's files of that
    // minute keep theirs.
    const QString baseName = CheckFileBaseName(CheckFileFolder, started);
    CheckFilePath = QDir(CheckFileFolder).filePath(baseName + QStringLiteral(".qif"));
    if (Result.vehicles.isEmpty())
        MessageOrError(this)(QStringLiteral("There are no sold vehicles for this Advance Vendor Payment Process!!!"), false);
    previewChecks(QStringLiteral("Check Import File: %1\r\nCheck Sorting: %2\r\nInvoice Sorting: %3")
                      .arg(QDir::toNativeSeparators(CheckFilePath), Result.checkOrderCaption, Result.invoiceOrderCaption));
    // Files that cannot be written end the run here: it is paid, the final invoices not printed.
    if (!writeCheckFiles(baseName))
        return;
    // The pool's setting prints every run's final invoices; a run of no vehicle prints a report
    // of none.
    if (poolSetting("auto_print_final_invoice") == 1) {
        QList<qint64> ids;
        for (const AdvanceRun::Vehicle &vehicle : std::as_const(Result.vehicles))
            ids << vehicle.inventoryId;
        PrintFinalInvoices(ProcessId, ids);
    }
}

void TfrmAdvanceSaleProcessNew::previewChecks(const QString &title)
{
    const QList<ColumnDesc> columns{
        {QStringLiteral("the_date"), ColumnType::DateTime, 0},  {QStringLiteral("payee"), ColumnType::String, 255},
        {QStringLiteral("amount"), ColumnType::Decimal, 0},      {QStringLiteral("ctrl_num"), ColumnType::String, 255},
        {QStringLiteral("check_num"), ColumnType::String, 10},  {QStringLiteral("vendor"), ColumnType::String, 255},
        {QStringLiteral("vendor_desc"), ColumnType::String, 1024}, {QStringLiteral("Claim_num"), ColumnType::String, 50},
        {QStringLiteral("Vehicle"), ColumnType::String, 255},   {QStringLiteral("Adjuster_Name"), ColumnType::String, 255},
        {QStringLiteral("Filing_Address"), ColumnType::String, 1024}, {QStringLiteral("Filing_CSZ"), ColumnType::String, 1024}};
    QList<QVariantList> rows;
    const QDateTime now = QDateTime::currentDateTime();
    for (const AdvanceRun::Check &check : std::as_const(Result.checks))
        rows.append({now, check.payee, QVariant::fromValue(Decimal::fromMoney(check.amount)), check.ctrlNum, check.checkNum, check.vendor, check.vendorDesc,
                     check.claimNum, check.vehicle, check.adjuster, check.filingAddress, check.filingCsz});
    TLocalTable table(columns, rows);
    TAstaClientDataSet checks(nullptr, &table);
    checks.setObjectName(QStringLiteral("adsOutgoingChecks"));
    checks.SetSQL(QStringLiteral("select * from outgoing_checks"));
    checks.Open();
    PreviewChecks(&checks, title);
}

void RunAdvanceVendorPayment(TdmMain *dataModule, qint64 startCheck, const QString &vendorIds, int item, int dpv, int yard,
                             QWidget *parent)
{
    TfrmAdvanceSaleProcessNew run(dataModule, parent);
    run.StartCheck = startCheck;
    run.VendorIds = vendorIds;
    run.ItemCode = item;
    run.DpvCode = dpv;
    run.YardCode = yard;
    run.RunWithProgress();
}
