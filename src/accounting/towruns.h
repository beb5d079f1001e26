#pragma once

#include "frame/bases/editdata.h"

#include "common/money.h"

#include <QDate>

#include <functional>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class TGridFooter;
class QLineEdit;
class QPushButton;
class TDBGrid;

// The two twin runs that settle the pool's own tows: the towing-company payment run (one check
// per towing company for its delivered tows) and the yard reimbursement run (one check per yard
// a tow ended at, paid by the yard where the sold vehicle stands). What differs between them.
struct TTowRunKind
{
    const char *server;        // the kind the server routines take: "TOWING" or "REIMBURSE"
    const char *flag;          // the process row's kind flag
    const char *caption;       // of the run window
    const char *yardGroup;     // the first group box
    const char *payeeGroup;    // the payee grid's group box
    const char *payeeTitle;    // the payee column
    const char *noYard;        // the message of an empty yard choice
    const char *noPayee;       // the message of an empty payee choice
    const char *question;      // asked before anything is written
    const char *undoQuestion;  // asked before an undo, with the process id
    const char *undoCaption;   // of the undo window
    const char *printCaption;  // of the check printing window
    const char *flagTitle;     // the kind flag's column in the process lists

    static const TTowRunKind &Towing();
    static const TTowRunKind &Reimbursement();
    bool isTowing() const;
};

// "Advance Tower Selection" / "Advance Yard Selection": the yard, item and end-date filters, the
// payees with open tows and their fees, the starting check number and "Start", which previews
// the check report, asks, and posts the run in one server call. Execute takes the pool id.
class TfrmTowRunSelection : public TfrmEditData
{
    Q_OBJECT

public:
    TfrmTowRunSelection(const TTowRunKind &kind, QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    const TTowRunKind &Kind;
    TAstaClientDataSet *adsLocations;
    QComboBox *cmbLocation;
    QButtonGroup *rgItems;
    QDateEdit *txtEndDate;
    TDBGrid *gridVendors;
    TGridFooter *grdTotals; // "Total Selected", the count and the fees under their columns
    QLineEdit *txtCheckNumber;
    QPushButton *btnStartCheck;

    // The filters as the list was last read, and the footer of the selection.
    int ItemCode = 0;
    int YardCode = 0;
    QDate EndDate;
    int SelectedCount = 0;
    Money SelectedFees;
    // The process the last run wrote (0 none), and its number of checks.
    qint64 LastProcess = 0;
    int LastChecks = 0;

    // The check report's preview; tests replace it.
    std::function<void(const QString &ids, int item, int yard, qint64 startCheck, const QString &endDate)> PreviewChecks;

    // The selected payees' ids in the order they were selected, joined by commas.
    QString SelectedIds() const;
    // "Start": the tests, the preview, the question, the run; true when a run was posted.
    bool Start();

    void PrepareData() override;
    void LoadData() override;

private:
    void filtersChanged();
    void updateTotals();
    void setListParams();
    QList<int> m_selectionOrder;
};

class TfrmAdvanceTowerSelection : public TfrmTowRunSelection
{
    Q_OBJECT

public:
    explicit TfrmAdvanceTowerSelection(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);
};

class TfrmAdvanceYardSelection : public TfrmTowRunSelection
{
    Q_OBJECT

public:
    explicit TfrmAdvanceYardSelection(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);
};
