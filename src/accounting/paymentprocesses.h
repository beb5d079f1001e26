#pragma once

#include "frame/bases/editgrid.h"

#include "common/money.h"

#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class TGridFooter;
class QMenu;
class QPushButton;
class TDBNavigator;

// "Advance Vendor Payments": the pool's payment processes (the bulk runs that paid vendors,
// towing companies and yards), newest first, with the vehicles of the current process and the
// checks it wrote, each list shown while its box is ticked and footed with its sum and count.
// The vehicle list opens the vehicle's final invoice, editor, charges, payments and history.
// Execute takes the pool id. The undo and check-printing windows build on it.
class TfrmAdvVendorPayments : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmAdvVendorPayments(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TAstaClientDataSet *adsCars;
    TAstaClientDataSet *adsChecks;
    QCheckBox *chkShowCars;
    QCheckBox *chkShowChecks;
    TDBNavigator *navCars;
    TDBNavigator *navChecks;
    TDBGrid *GridCars;
    TDBGrid *GridChecks;
    TGridFooter *grdCarsFooter;   // the vehicles' count and sum under their columns
    TGridFooter *grdChecksFooter; // the checks' count and sum under theirs
    QMenu *popCars;
    QAction *actPrintFinalInvoice = nullptr;
    QAction *actEditCar = nullptr;
    QAction *actEditCharges = nullptr;
    QAction *actEditChecks = nullptr;
    QAction *actChangeHistory = nullptr;

    // The footers as last counted.
    Money CarsTotal;
    int CarsCount = 0;
    Money ChecksTotal;
    int ChecksCount = 0;

    void AddFilters() override;
    int Execute(int poolId) override;

    // The current process: its id (0 without one), whether it is in force, and its kind flag.
    qint64 CurrentProcess() const;
    bool CurrentInForce() const;
    bool CurrentIs(const char *kind) const;
    // Re-reads the processes, back on the current one, and the lists that are shown.
    void RereadAll();

protected:
    // The processes this window lists: a condition on the process row "a" (code).
    void SetKindCondition(const QString &condition);
    // The detail lists of the window's kind of process: each list's SQL (the process as the
    // parameter "adv_vendor_payment_id"), columns, money column and the footer's name of its
    // sum, and the vehicle id field.
    struct TDetailList
    {
        QString sql;
        QList<TListColumn> columns;
        const char *money; // the column summed under itself
        const char *count; // the column the rows are counted under
    };
    void SetDetailLists(const TDetailList &cars, const TDetailList &checks, const char *carIdField);
    // Undoes the current process on the server (the procedure takes the kind as IKIND when one
    // is given, the process as IPROCESS_ID, and answers ORESULT), re-reads the lists and shows a
    // refusal; true when undone.
    bool UndoOnServer(const QString &procedure, const QString &kind = {});
    // Shows the process list with the common columns, then the kind flags named.
    void SetProcessColumns(const QList<std::pair<QString, QString>> &flags);
    void showEvent(QShowEvent *event) override;
    virtual void UpdateActions();

private:
    void openDetail(TAstaClientDataSet *detail, bool shown);
    void followProcess();
    void countFooters();
    qint64 currentCar() const;
    bool m_counting = false;
    TDetailList m_cars;
    TDetailList m_checks;
    const char *m_carId = "id";
};

// "Undo Advance Vendor Payments Results": the advance runs, and the undo of one in force.
class TfrmUndoAdvVendorPayment : public TfrmAdvVendorPayments
{
    Q_OBJECT

public:
    explicit TfrmUndoAdvVendorPayment(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    QPushButton *btnUndo;
    QAction *actUndo = nullptr;

    // Asks, then undoes the current run on the server; false when declined or refused (shown).
    bool UndoPaymentResults();

protected:
    void UpdateActions() override;
};

// "Check Printing": the processes that paid vendors, and their checks printed or previewed.
class TfrmChecksPrinting : public TfrmAdvVendorPayments
{
    Q_OBJECT

public:
    explicit TfrmChecksPrinting(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    QPushButton *btnPrintChecks;
    QMenu *popChecks;
    QAction *actPrintChecks = nullptr;
    QAction *actPreviewCheck = nullptr;
    QAction *actPrintCheck = nullptr;
    QAction *actRememberStockNumbers = nullptr;

    void AddFilters() override;
    // The stock numbers of the vehicle list, each ended by CR LF, as they go to the clipboard.
    QString StockNumbersText() const;

protected:
    void UpdateActions() override;
};
