#pragma once

#include "parties/organizationeditor.h"

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QStackedWidget;
class QLineEdit;
class QStatusBar;
class QTabBar;
class QTimer;
class TfrmEditVendorOrgbox;
class TfrmLogHistoryOrgbox;

// The vendor company with its structure: one grid per kind of entity (offices, representatives,
// managers, regions, regional managers, others) and the reports-to relations, with the tools
// that add, edit, copy and combine entities, set representatives' default offices, and hand the
// company to the buyer editor. The Vendors tab opens it for Add and Edit.
class TfrmEditVendor : public TfrmEditVendorOrganization
{
    Q_OBJECT

public:
    // The tab of the relations; the other tabs carry their entity type.
    static constexpr int RelationshipTag = 999;

    explicit TfrmEditVendor(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);
    ~TfrmEditVendor() override;

    // Set to 1 by the list before Execute when the editor may hand the company to the buyer
    // editor; "Switch To Buyer" sets it again as the request.
    int SwitchFlag = 0;
    bool SwitchAllowed = false;
    qint64 CombineRemoveId = 0;
    qint64 CombineKeepId = 0;
    // While a Combine Mode drag is above the first row (-1) or below the last (1), the timer
    // moves the current row one step per tick.
    QTimer *ScrollTimer;
    int ScrollStep = 0;
    void ScrollTimerTimer();
    qint64 LastKeptId = 0;
    int LastKeptTab = -1;
    QString LastKeptName;
    qint64 LastDefaultOfficeId = 0;
    QString LastDefaultOfficeName;

    QWidget *tshStructure;
    QTabBar *PageControl1;
    QStackedWidget *stkStructure;
    TAstaClientDataSet *adsOrgbox;
    TAstaClientDataSet *adsRelations;
    TDBGrid *gridOrgbox;
    TDBGrid *gridRelations;
    QStatusBar *StatusBar1;

    QAction *actEditOrgbox;
    QAction *actRefreshOrgbox;
    QAction *actAddOrgbox;
    QAction *actCombineOrgbox;
    QAction *actCombineOrgboxAgain;
    QAction *actAddCopyOrgbox;
    QAction *actAddCopyOfAdjuster;
    QAction *actAddAdjusterUnder;
    QAction *actSetDefaultOffice;
    QAction *actSetDefaultOfficeAgain;
    QAction *actEditRelations;
    QAction *actRefreshRelations;
    QAction *actAddAllOfficesAsParent;
    QAction *actAddManagesAllAdjusters;
    QAction *actLogHistory;
    QAction *actSwitchToBuyer;
    QAction *actOfficeARCharges;
    QAction *actCompanyARCharges;
    QAction *actPrintGrid;
    QCheckBox *chkCombineMode;
    QLineEdit *edtSearch;

    // Seams for the tests: the pick lists (caption, query, chosen text; the id, 0 for none) and
    // the run of an entity editor (the editor with its keys and presets set; the modal result).
    std::function<int(const QString &caption, const QString &sql, QString &text)> SelectId;
    std::function<int(TfrmEditVendorOrgbox &editor, const QVariant &key, bool insert)> RunEntityEditor;
    std::function<void(TfrmLogHistoryOrgbox &history, qint64 id)> RunHistory;

    void LoadData() override;
    void AfterFinishEdit() override;

    // The entity type of the active structure tab (RelationshipTag on the relations).
    int ActiveTag() const;
    void SelectStructureTab(int tag);
    // The editor of an entity type (offices, regions, representatives, managers, regional
    // managers; any other type: the plain one).
    TfrmEditVendorOrgbox &EntityEditor(int type);
    // The editor of the type with the company's keys and the type preset.
    TfrmEditVendorOrgbox &PrepareEntityEditor(int type);
    void UpdateStructureActions();

    void actEditOrgboxExecute();
    void actAddOrgboxExecute();
    void actRefreshOrgboxExecute();
    void actCombineOrgboxExecute();
    void actCombineOrgboxAgainExecute();
    // Runs the combine of CombineRemoveId into CombineKeepId; false when refused or failed.
    bool CombineOrgboxes();
    void actAddCopyOrgboxExecute();
    void actAddCopyOfAdjusterExecute();
    void actAddAdjusterUnderExecute();
    void actSetDefaultOfficeExecute();
    void actSetDefaultOfficeAgainExecute();
    void actEditRelationsExecute();
    void actRefreshRelationsExecute();
    void actAddAllOfficesAsParentExecute();
    void actAddManagesAllAdjustersExecute();
    void actSwitchToBuyerExecute();
    void actLogHistoryExecute();
    // The vendor A/R charges of the company, of one office (0: all).
    void openCharges(qint64 office);
    void btnPrintGridClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PageControl1Change();
    int gridRowAt(const QPoint &point) const;
    qint64 currentId(TAstaClientDataSet *dataSet) const;
    int currentType(TAstaClientDataSet *dataSet) const;
    QString currentText(const char *field) const;
    void reopenLocate(TAstaClientDataSet *dataSet, qint64 id);
    bool copyEntity(const QString &name);
    // reportsTo: only when the representative reports to the office.
    bool setDefaultOffice(qint64 representative, qint64 office, bool reportsTo);

    std::unique_ptr<TfrmEditVendorOrgbox> m_editors[6];
};
