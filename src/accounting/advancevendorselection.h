#pragma once

#include "frame/bases/editdata.h"

#include <functional>

class QButtonGroup;
class QComboBox;
class QLabel;
class TGridFooter;
class QLineEdit;
class QPushButton;
class TDBGrid;

// "Advance Vendor Selection": the yard, item and DPV filters, the vendors with vehicles due and
// the starting check number of an advance vendor payment run, and under them the vendors whose
// sales are not due yet with the reason. Execute takes the pool id; on OK
// the chosen values are in the public members, on Cancel they are cleared.
class TfrmAdvanceVendorSelection : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmAdvanceVendorSelection(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TAstaClientDataSet *adsLocations;
    TAstaClientDataSet *adsYardAccounts;
    // The vendors with sold vehicles that their pay rule does not make due yet, and why.
    TAstaClientDataSet *adsNotDue;
    QComboBox *cmbLocation;
    QButtonGroup *rgItems;
    QButtonGroup *rgDPVs;
    TDBGrid *gridVendors;
    TDBGrid *gridNotDue;
    TGridFooter *grdTotals; // the selection's counts and proceeds under their columns
    QLineEdit *txtCheckNumber;
    QPushButton *btnReport;
    QAction *actSelectAll;
    QAction *actUnselectAll;
    QAction *actReportCurrent;
    QAction *actReportSelected;

    // The dialog's result.
    qint64 StartCheck = 0;
    QString VendorIds;
    int ItemCode = 0;
    int DpvCode = 0;
    int YardCode = 0;

    // The vendor reports (vendor ids joined by commas); replaceable for tests.
    std::function<void(int dpv, int item, int yard, const QString &vendorIds)> PrintItemsToPay;

    // The selected vendors' ids in the order they were selected, joined by commas.
    QString SelectedVendorIds() const;

    void PrepareData() override;
    void LoadData() override;
    bool ValidateData() override;
    void FinishEdit(int ModalResult) override;

private:
    void filtersChanged();
    void openNotDue();
    void updateTotals();
    QList<int> m_selectionOrder;
};
