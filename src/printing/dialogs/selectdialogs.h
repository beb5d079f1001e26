#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class TAstaClientDataSet;
class TdmMain;

// The select-one dialog: a list of the query's NAME values that answers the chosen ID.
class TfrmIDSelect : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmIDSelect(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    QLabel *lblPrompt;
    QComboBox *cmbID;
    QPushButton *btnOk;
    QPushButton *btnCancel;
    TAstaClientDataSet *adsMaster;

    // Fills cmbID from adsMaster (columns ID and NAME) with nothing chosen.
    void FillFromMaster();
    // The ID of the chosen row (0 when none or not a number) and its NAME.
    int ChosenId() const;
    QString ChosenName() const;
};

// Opens the query (columns ID and NAME) and lets the user pick one row: its ID (0 when it is
// not a number) with its NAME in displayText; 0 and an empty text on Cancel, and when the
// query has no rows (after "There Are Not Any Records To Select From!!!", no dialog).
int SelectIDFromQuery(TdmMain *dataModule, const QString &caption, const QString &sql, QString &displayText,
                      QWidget *parent = nullptr);

// The scope of a report: what the caller asks for (in) and what the user chose (out). Each
// panel shows only when its input asks for it; after the dialog every output is reset first
// (ids 0, yard -1, texts empty, totals off, output kind 0) and on OK the shown panels set theirs.
struct TVendorDateSelection
{
    QString Caption = QStringLiteral("Select Vendor and Date Range");
    int VendorId = 0;        // in: 0 hides, -1 all/one vendor, other: all four choices
    QString VendorText;      // "All Vendor Companies", "V: ", "R: " or "O: " + name
    QString OfficeQuery;     // the offices of the choice as SQL (or the office id)
    QString StartDate;       // in: not empty shows it; out: DD-MMM-YYYY
    QString EndDate;
    int SaleLineId = 0;
    QString SaleLineText;
    QString ItemCodes;       // "0", "1", "0,1" or empty
    QString ItemText;
    int CompanyTypeId = 0;
    QString CompanyTypeText;
    int YardId = 0;          // out: 0, -22, -11, a location id; -1 when not shown
    QString YardText;
    int AuctionId = 0;
    QString AuctionText;
    int OutputKind = 0;      // in: 0 hides, >0 four choices, <0 three; out: 0 report, 1 XLS, 2 CSV, 3 TAB
    bool TotalsOnly = false;
    QStringList SortEntries; // each the shown text, a tab and the value
    QString SortValue;
    QString SortLabel = QStringLiteral("Sort Records By:");
    QString PartyCodes;      // "0", "1", "0,1" or empty
    QString PartyText;
};

class TfrmVendorDateSelect : public TfrmIDSelect
{
    Q_OBJECT

public:
    explicit TfrmVendorDateSelect(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    enum VendorChoice { vcAll = 0, vcOneVendor = 1, vcOneRegion = 2, vcOneOffice = 3 };

    QWidget *pnlData;
    QRadioButton *rbVendor[4];
    QComboBox *cmbRegionID;
    QComboBox *cmbOfficeID;
    QWidget *pnlStartDate;
    QDateEdit *dtpStartDate;
    QWidget *pnlEndDate;
    QDateEdit *dtpEndDate;
    QWidget *pnlSaleLine;
    QComboBox *cmbSaleLine;
    QWidget *pnlAuction;
    QComboBox *cmbAuction;
    QWidget *pnlYard;
    QComboBox *cmbYard;
    QWidget *pnlCompanyType;
    QComboBox *cmbCompanyType;
    QWidget *pnlItems;
    QCheckBox *chkVehicleItems;
    QCheckBox *chkNonVehicleItems;
    QWidget *pnlParties;
    QCheckBox *chkFirstParty;
    QCheckBox *chkThirdParty;
    QWidget *pnlSort;
    QLabel *lblSort;
    QComboBox *cmbSort;
    QCheckBox *chkTotalsOnly;
    QWidget *pnlExport;
    QComboBox *txtExportType;
    TAstaClientDataSet *adsRegions;
    TAstaClientDataSet *adsOffices;
    TAstaClientDataSet *adsLists;

    // Shows the panels the selection asks for, filled and preset.
    void Prepare(const TVendorDateSelection &selection);
    // The outputs as the dialog gives them on OK (shown panels only).
    void ReadResults(TVendorDateSelection &selection) const;
    void SetVendorChoice(int choice);
    int VendorChoice() const;
    void cmbIDChange();
    void cmbAuctionChange();

private:
    void fillList(QComboBox *box, const QList<std::pair<int, QString>> &fixed, const QString &sql);
    int comboId(const QComboBox *box) const;

    TdmMain *m_dataModule;
    int m_outputOffset = 0;
};

// The dialog's modal result (1 OK); the outputs are reset and, on OK, set (see the struct).
int SelectVendorAndDateRange(TdmMain *dataModule, TVendorDateSelection &selection, QWidget *parent = nullptr);
