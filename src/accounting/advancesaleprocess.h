#pragma once

#include "accounting/advancerun.h"
#include "accounting/checkfiles.h"
#include "frame/dialogs/smalldialogs.h"

#include <QDateTime>
#include <functional>

class TdmMain;

// "Advanced Vendor Payment System": one advance vendor payment run. It walks the eligible
// vehicles of the chosen vendors with a progress bar, groups and numbers the checks, posts the
// whole run in one server call (the process row, the vendor payments, the billing and one vendor
// receipt per check), previews the checks, writes its QIF and IIF check files and, when the pool
// asks for it, prints the final invoices of the run's vehicles in invoice order.
class TfrmAdvanceSaleProcessNew : public TfrmProgress
{
    Q_OBJECT

public:
    TfrmAdvanceSaleProcessNew(TdmMain *dataModule, QWidget *parent = nullptr);

    qint64 StartCheck = 0;
    QString VendorIds;
    int ItemCode = 0;
    int DpvCode = 0;
    int YardCode = 0;

    // After the run: its process id, what it built and the server's answer.
    qint64 ProcessId = 0;
    AdvanceRun::Result Result;
    int PostResult = 0;
    QString CheckFilePath; // the run's QIF file once the run has posted (written unless the run said why not)

    // Where the run's QIF and IIF files go (the program's "QIF" folder unless set).
    QString CheckFileFolder;

    // Replaceable for tests: the checks' preview and the final invoices.
    std::function<void(TAstaClientDataSet *checks, const QString &title)> PreviewChecks;
    std::function<void(qint64 processId, const QList<qint64> &inventoryIds)> PrintFinalInvoices;

protected:
    void BeforeRun() override;
    void ProcessRecord() override;
    void AfterRun() override;

private:
    int poolSetting(const char *name) const;
    QVariant poolValue(const char *name) const;
    bool writeCheckFiles(const QString &baseName);
    void previewChecks(const QString &title);

    TdmMain *m_dataModule;
    AdvanceRun::Builder m_builder;
};

// Runs one advance vendor payment run with the dialog's values; the window goes with the run,
// also when it fails.
void RunAdvanceVendorPayment(TdmMain *dataModule, qint64 startCheck, const QString &vendorIds, int item, int dpv, int yard,
                             QWidget *parent = nullptr);
