#pragma once

#include "accounting/quickbooksexchange.h"
#include "frame/bases/editdata.h"

#include <functional>
#include <initializer_list>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTabWidget;
class TDBGrid;

// "QuickBooks Import": the settled vehicles that left the lot and the settled tow-call items of
// no vehicle in a date range, each sent to the accounting package as one invoice with its
// charges as lines and its payments applied, through the ODBC data source the user names. The
// package's invoice id goes back to the tow-call detail row, and later runs skip the row.
// Execute takes the pool id.
class TfrmQuickBooks : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmQuickBooks(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);
    ~TfrmQuickBooks() override;

    TAstaClientDataSet *adsCharges, *adsPayments, *adsTowCalls, *adsTowCallCharges, *adsTowCallPayments;
    QDateEdit *dtpStartDate, *dtpEndDate;
    QTabWidget *pgcInvoices;
    QWidget *tshInventory, *tshTowCalls;
    TDBGrid *gridInventory, *gridCharges, *gridPayments, *gridTowCalls, *gridTowCallCharges, *gridTowCallPayments;
    QLineEdit *edOdbcDatabase, *edMoneyAccount;
    QCheckBox *chkInventory, *chkTowCalls, *chkShowErrors;
    QPushButton *btnRefresh, *btnRunImport;
    QLabel *lblStatus;
    QAction *actRefresh, *actRefreshTowCalls, *actEditCar, *actEditTowCall, *actRunImport;

    // The pause after each row (ms); tests shorten it.
    int RowPauseMs = 500;
    // The statement that answers the package's last invoice id: the program INI's
    // [QuickBooks] LastInsertIdSQL, else the package's own.
    QString LastInsertIdSql;

    // What the last run sent and wrote back.
    struct TRunTotals
    {
        int invoices = 0;
        int writtenBack = 0;
        QStringList writeBackErrors;
    };
    TRunTotals LastRun;

    void LoadData() override;
    // Re-reads the vehicles (keeping the current one), their charges and payments, and the tow calls.
    void Refresh();
    void RefreshTowCalls();
    void RunImport();
    // The status line under the window.
    QString Status() const;

private:
    void setStatus(const QString &text);
    void readVehicleDetails();
    void readTowCallDetails();
    // Re-reads the lines and payments of the list's current row (none without a row).
    void readDetails(TAstaClientDataSet *list, std::initializer_list<TAstaClientDataSet *> details);
    void updateActions();
    // The invoice of the current row of the vehicles (or tow calls) with its detail rows.
    TQbInvoice currentInvoice(bool towCall) const;
    // Sends every row of the list not sent yet; each row with a complete invoice adds its
    // detail id and invoice id to writeBack.
    void sendList(TQbExchange &exchange, bool towCall, QList<QPair<qint64, QString>> &writeBack);
    void pause();

    bool m_running = false;
};
