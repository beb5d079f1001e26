#pragma once

#include "accounting/paymentprocesses.h"

struct TTowRunKind;
class QToolButton;

// "Undo Advance Tow Payments" / "Undo Advance Reimbursment Payment": the towing (reimbursement)
// runs of the pool with the vehicles and checks each paid, and the undo of one in force, which
// opens its tows again for that run. Execute takes the pool id.
class TfrmUndoAdvTowRun : public TfrmAdvVendorPayments
{
    Q_OBJECT

public:
    TfrmUndoAdvTowRun(const TTowRunKind &kind, QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    const TTowRunKind &Kind;
    QPushButton *btnUndo;
    QAction *actUndo = nullptr;
    QAction *actInternalCharges = nullptr;

    // Asks, then undoes the current run on the server; false when declined or refused (shown).
    bool UndoPaymentResults();

protected:
    void UpdateActions() override;
};

// "Tow Company Check Printing" / "Reimbursment Check Printing": the same runs, their checks
// printed or previewed, and their check reports.
class TfrmTowRunChecksPrinting : public TfrmUndoAdvTowRun
{
    Q_OBJECT

public:
    TfrmTowRunChecksPrinting(const TTowRunKind &kind, QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    QPushButton *btnPrintChecks;
    QToolButton *btnCheckReports;
    QMenu *popChecks;
    QAction *actPrintChecks = nullptr;
    QAction *actCheckReport = nullptr;
    QAction *actChecksBreakdown = nullptr;
    QAction *actPreviewCheck = nullptr;
    QAction *actPrintCheck = nullptr;

    // The prints; tests replace them. Checks: number " NIL " for all, mode 0 preview, 1 print.
    std::function<void(qint64 processId, const QString &checkNumber, int mode)> RunChecks;
    std::function<void(qint64 processId, qint64 lowestCheck)> CheckReport;
    std::function<void(qint64 processId)> ChecksBreakdown;

    // The lowest check number of the check list (0 without one).
    qint64 LowestCheck() const;

protected:
    void UpdateActions() override;
};

class TfrmUndoAdvTowPayment : public TfrmUndoAdvTowRun
{
    Q_OBJECT

public:
    explicit TfrmUndoAdvTowPayment(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);
};

class TfrmUndoAdvReimbursmentPayment : public TfrmUndoAdvTowRun
{
    Q_OBJECT

public:
    explicit TfrmUndoAdvReimbursmentPayment(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);
};

class TfrmTowChecksPrinting : public TfrmTowRunChecksPrinting
{
    Q_OBJECT

public:
    explicit TfrmTowChecksPrinting(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);
};

class TfrmReimbursmentChecksPrinting : public TfrmTowRunChecksPrinting
{
    Q_OBJECT

public:
    explicit TfrmReimbursmentChecksPrinting(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);
};
