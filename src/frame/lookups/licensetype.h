#pragma once

#include "frame/bases/editdata.h"

#include <QStringList>

class QListWidget;
class QPushButton;
class TDBComboBox;
class TDBEdit;
class TDBSpinEdit;

// One license type of the buyer domain: its name, the title types it allows in each licensing
// state (entries "ST(id)" joined by commas) and its badge colour and priority (a companion row
// of the string table). Execute takes the license type's id.
class TfrmEditLicenseType : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmEditLicenseType(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TAstaClientDataSet *adsColor;
    TAstaClientDataSet *adsTitleTypes;
    TDBEdit *edtName;
    TDBComboBox *cmbColor;
    TDBSpinEdit *edtPriority;
    QListWidget *lstTitleTypes;
    QPushButton *btnSelectAll;
    QPushButton *btnUnselectAll;
    // The user touched the list: OK then rewrites the allowed title types from it.
    bool TitleTypesChanged = false;

    // The licensing states: the pool's license_states, else its own state.
    static QStringList LicenseStates(const QString &licenseStates, const QString &poolState);
    // The entries of the checked items, joined by commas in list order.
    QString CheckedEntries() const;

    void PrepareData() override;
    void LoadData() override;
    bool ValidateData() override;

private:
    void fillTitleTypes();
    void ensureOneColorRow();
};
