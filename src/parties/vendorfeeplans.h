#pragma once

#include "frame/bases/editdata.h"

#include <functional>

class QAction;
class QCheckBox;
class QToolButton;
class TDBGrid;
class TFeePlanChargeList;
class TFeePlanLookups;
class QPushButton;
class TDBCheckBox;
class TDBComboBox;
class TDBEdit;
class TDBMemo;
class TDBNavigator;

// "Vendor Fee Plan Configuration": every plan of one vendor (Execute's key: a vendor company
// id, or minus the vendor domain id for the domain's global plans) with its matching criteria,
// the offices it is limited to, its pickup-county tow table and its vehicle and performance
// charges. Plans are deleted, and copied, renamed or deactivated across the vendors, by the
// server, which refuses a plan in use and a user without the right.
class TfrmVFP : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmVFP(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    QCheckBox *chkShowActive;
    TFeePlanLookups *Lookups;
    TAstaClientDataSet *adsPlanTowPlans;
    TAstaClientDataSet *adsVendorOffices;
    TAstaClientDataSet *adsOffices;
    TAstaClientDataSet *adsTow;
    TDBGrid *grdPlans;
    TDBGrid *grdOffices;
    TDBGrid *grdTow;
    TDBNavigator *navOffices;
    TDBNavigator *navTow;
    TFeePlanChargeList *lstVehicleCharges;
    TFeePlanChargeList *lstPerformanceCharges;
    QAction *actAddVFP;
    QAction *actSaveVFP;
    QAction *actCancelVFP;
    QAction *actDeleteVFP;
    QAction *actRefreshVFP;
    QAction *actCopyToAllVendors;
    QAction *actCopyToAllWithCode;
    QAction *actCopyFrom;
    QAction *actCopyFromModel;
    QAction *actRenameVFPs;
    QAction *actDeactivateVFPs;
    QAction *actPrintVFP;
    QAction *actPrintVendorVFP;
    QAction *actPrintAllVFP;
    QToolButton *btnProcedures;
    QToolButton *btnPrint;
    QPushButton *btnEditInStates;
    QPushButton *btnEditNotInStates;
    QPushButton *btnEditNicb;
    // The plan's DPV contract terms and its comments.
    TDBCheckBox *chkDPVSuggest;
    TDBComboBox *cmbDPVEvent;
    TDBComboBox *cmbDPVStyle;
    TDBEdit *edtDPVAmount;
    TDBMemo *memVFPComments;
    QString LastMessage;
    // The plan or its office list has edits not yet saved.
    bool PlanModified = false;

    // The check-list picker of a comma list (current list, the items offered); the new list.
    // Tests answer it themselves.
    std::function<QString(const QString &current, const QString &items)> EditList;
    // Prints the plans of the ids joined by commas.
    std::function<void(const QString &vfpIds)> PrintPlans;

    // A typed company type: a whole number of 0 or more (0: every vendor).
    static bool ParseCompanyType(const QString &text, int &type);
    // What "Flag For Review When" and "Amount Formula" offer, as stored.
    static const QStringList &DPVEvents();
    static const QStringList &DPVStyles();

    void PrepareData() override;
    void LoadData() override;

public Q_SLOTS:
    void actAddVFPExecute();
    // Posts the plan and its office list; a refused post keeps the edit and says why.
    void actSaveVFPExecute();
    void actCancelVFPExecute();
    void actDeleteVFPExecute();
    void actRefreshVFPExecute();

private:
    QWidget *planDetailsPage(QWidget *parent);
    void reopenDetails();
    void updateActions();
    // Confirmations (each Yes/No), then the call with the current plan; false when anything
    // was declined or refused.
    bool confirm(const QStringList &boxes);
    bool companyType(int &type);
    // What follows a procedure that ran: nothing, the beep, or the plan list read again and the beep.
    enum class AfterProcedure { Nothing, Beep, RefreshAndBeep };
    bool runProcedure(const QString &sql, const QList<std::pair<QString, QVariant>> &params, AfterProcedure after);
    void fail(const QString &message);
    void editList(const char *field, const QStringList &items);
    void printSelected(const QString &sql, const QVariant &key);
    QList<std::pair<QString, QVariant>> m_towDefaults;
};

// Opens the plans of one vendor (minus the vendor domain id: the global plans).
void OpenVendorPlanWindow(TdmMain *dataModule, QWidget *parent, int vendorId);
