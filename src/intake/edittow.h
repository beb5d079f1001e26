#pragma once

#include "intake/intakeeditor.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TAstaClientDataSet;
class TDBLookupCombo;
class TDBEdit;

// "Edit Dispatch Information": where a vehicle stands, who tows it for how much (a tow company
// under the pool's agreements or a driver), to which yard, and which pickup papers go out on OK
// (printed, previewed, mailed or faxed to the tower). Opening an undispatched vehicle stores its
// dispatch date at once.
class TfrmEditTow : public TfrmIntakeEditor
{
    Q_OBJECT

public:
    explicit TfrmEditTow(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);

    TAstaClientDataSet *adsYards, *adsZones, *adsRoutes, *adsDrivers, *adsTowCompanies, *adsCounties;
    TDBLookupCombo *cmbYard;
    // The chosen yard's address.
    QLabel *lblYardAddress;
    QComboBox *cmbTowCompany;
    QLineEdit *txtTowerEmail, *txtTowerFax;
    TDBEdit *txtLocationState, *txtLocationZip;
    // "Print On Exit": None, Preview, Print, Print 2 copies, E-Mail, FAX.
    QComboBox *cmbPickupOrder, *cmbInventorySheet, *cmbCarSticker;

    enum PrintChoice { pcNone, pcPreview, pcPrint, pcPrint2, pcEmail, pcFax };
    // The last "Print On Exit" choices of the run (pickup order, inventory sheet, car sticker):
    // each dispatch starts with the choices the one before it ended with.
    static inline int LastPrintChoices[3] = {pcNone, pcNone, pcNone};

    void PrepareData() override;
    void LoadData() override;
    void AfterFinishEdit() override;
    void FinishEdit(int ModalResult) override;

    // Picks the tow company of that list row (as closing the drop-down on it does).
    void ChooseTowCompany(int row);
    // Before the list drops down: read again when the vehicle's yard or place changed.
    void RefreshTowCompanies() { readTowCompanies(false); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void readTowCompanies(bool always);
    void showTowCompany();
    void showYardAddress();
    void sendDocuments();

    bool m_closedWithOk = false;
    QVariantList m_towParams;
};
