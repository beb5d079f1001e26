#pragma once

#include "parties/editorgbox.h"

#include <QList>
#include <QString>

#include <memory>

class QAction;
class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class TDBEdit;
class TDBGrid;
class TDBLookupCombo;
class TVendorPlanChoices;

// The type ids of an entity type's can_report list ("1,5, 2"); anything that is not a whole
// number is left out, so the list can only ever hold numbers.
QList<int> ReportToTypes(const QString &canReport);
// The yard ids of a comma list (allowed_yard_ids), numbers only.
QList<int> YardIds(const QString &commaList);

// One vendor-side entity of a company (office, region, representative, manager, regional
// manager or other): the entity editor with the entities it reports to, its web rights and its
// virtual-bidding login; for offices the yards its web users may see. Callers set DomainId,
// CompanyId and the presets, then Execute(id, insert).
class TfrmEditVendorOrgbox : public TfrmEditOrgbox
{
    Q_OBJECT

public:
    explicit TfrmEditVendorOrgbox(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    QString GetBadgePrefix() const override { return QStringLiteral("21"); }

    // The default office of a new entity; cleared when the edit ends.
    int PresetDefaultOffice = 0;
    // The entity's type when the editor was shown.
    int TypeAtShow = 0;

    TAstaClientDataSet *adsDefaultOffice;
    TAstaClientDataSet *adsRelations;
    // The entity's virtual-bidding login: only its switch is edited, and saved by its own button.
    TAstaClientDataSet *adsVBLogin;
    QGroupBox *grpVBLogin;
    QPushButton *btnSaveVBLogin;
    QWidget *tshReportsTo;
    TDBLookupCombo *cmbDefaultOffice;
    QComboBox *cmbCanSee;
    QComboBox *cmbCanRunReports;
    TDBGrid *gridRelations;
    QAction *actAddParent;
    QAction *actDeleteParent;
    QAction *actAddAllOfficesAsParent;
    QAction *actAddManagesAllAdjusters;

    void PrepareData() override;
    void LoadData() override;
    void SetNewRecordDefaults() override;
    bool ValidateData() override;
    void FinishEdit(int modalResult) override;
    void AfterFinishEdit() override;

    void actAddParentExecute();
    void actDeleteParentExecute();
    void actAddAllOfficesAsParentExecute();
    void actAddManagesAllAdjustersExecute();
    void UpdateRelationActions();
    void btnSaveVBLoginClick();

    // The statements of the two "all" shortcuts, which add only the links that are missing.
    static QString ReportsToAllOfficesSql(qint64 entityId);
    static QString ManagesAllRepresentativesSql(qint64 officeId);

protected:
    // The payee, inventory number, title name, NICB code and attention name: an office's and
    // an other's fields only.
    void HidePayeeAndTitleFields();
    void reopenRelations();
};

class TfrmEditVendorOffice : public TfrmEditVendorOrgbox
{
    Q_OBJECT

public:
    explicit TfrmEditVendorOffice(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    QWidget *tshVFPSettings;
    TVendorPlanChoices *VfpChoices;
    QWidget *tshAllowedYards;
    QListWidget *lstAllowedYards;
    // The company's vendor A/R charges of this office (the accounting window, when bound).
    QAction *actOfficeARCharges;
    QPushButton *btnOfficeARCharges;
    // The office whose yards the list shows, 0 when it was not loaded in this edit: only then
    // is allowed_yard_ids rewritten from it.
    qint64 YardsLoadedFor = 0;

    void LoadAllowedYards();
    void actOfficeARChargesExecute();
    void actOfficeARChargesUpdate();
    void LoadData() override;
    bool ValidateData() override;
    void FinishEdit(int modalResult) override;
    void AfterFinishEdit() override;
};

class TfrmEditVendorRegion : public TfrmEditVendorOrgbox
{
    Q_OBJECT

public:
    explicit TfrmEditVendorRegion(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);
};

class TfrmEditVendorAdjuster : public TfrmEditVendorOrgbox
{
    Q_OBJECT

public:
    explicit TfrmEditVendorAdjuster(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);
    // Set by the representative picker: the record only, without the structure tabs.
    bool SimpleMode = false;
    // The code of the electronic assignment exchange the representative is known by there.
    TDBEdit *edtInterchangeId;
    void LoadData() override;
    void AfterFinishEdit() override;
};

class TfrmEditVendorManager : public TfrmEditVendorOrgbox
{
    Q_OBJECT

public:
    explicit TfrmEditVendorManager(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);
};

class TfrmEditVendorRegionalManager : public TfrmEditVendorOrgbox
{
    Q_OBJECT

public:
    explicit TfrmEditVendorRegionalManager(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);
};

// The editor of a vendor entity of that type: office (1), region (2), representative (3),
// manager (5), regional manager (7), any other type the generic one.
std::unique_ptr<TfrmEditVendorOrgbox> NewVendorEntityEditor(int type, QWidget *parent, TdmMain *dataModule);
