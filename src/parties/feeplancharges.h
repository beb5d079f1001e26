#pragma once

#include <QMap>
#include <QVariant>
#include <QWidget>

class QAction;
class QLineEdit;
class QComboBox;
class QTabWidget;
class QToolBar;
class TAstaClientDataSet;
class TDBGrid;
class TDBNavigator;
class TFeePlanLookups;
class TFormRows;
class TdmMain;

// The charges of one fee plan in one of the three lists that carry them: a vendor plan's
// vehicle charges and performance charges and a buyer plan's A/R charges. Each charge belongs
// to a parent charge of the pool's catalogue; only the page of its formula type shows, with its
// settings and calculation table. The owning editor registers Charges and Calc with its post.
class TFeePlanChargeList : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { VendorVehicle, VendorPerformance, Buyer };

    // lookups: the window's choice lists (tow plans, yards, sale lines, title types, events).
    TFeePlanChargeList(QWidget *parent, Kind kind, TFeePlanLookups *lookups);

    Kind ListKind;
    TAstaClientDataSet *Charges;
    TAstaClientDataSet *Calc;
    TDBGrid *grdCharges;
    TDBGrid *grdCalc;
    // Adds, deletes, posts and re-reads the calculation rows.
    TDBNavigator *navCalc;
    QTabWidget *pgcFormula;
    QToolBar *tbCharges;
    QAction *actAdd;
    QAction *actSave;
    QAction *actCancel;
    QAction *actDelete;
    QAction *actRefresh;
    // The charge's own settings above its formula page; the parent's name carries the ids as
    // its hint.
    QWidget *pnlCharge;
    QLineEdit *dbeParentName;
    // The current charge has unsaved edits; its formula type or trigger changed, so Save reads
    // the list again (the charge may move to the other vendor list).
    bool Modified = false;
    bool RefreshNeeded = false;
    // Set by the owner before the list opens; the add action needs them (a plan being edited
    // is stored before a charge refers to it).
    TdmMain *DataModule = nullptr;
    TAstaClientDataSet *PlanData = nullptr;
    // Charges are added, saved and deleted by administrators only (the server's rule).
    bool Writable = true;
    QString LastMessage;

    // Follows the owner's current plan (an invalid id empties the list).
    void SetPlan(const QVariant &planId);
    // The formula type whose page shows for the current charge; empty when none does.
    QString ShownFormulaPage() const { return m_shownType; }

public Q_SLOTS:
    void actAddExecute();
    void actSaveExecute();
    void actCancelExecute();
    void actDeleteExecute();
    void Refresh();

private:
    void buildHeader();
    void updateActions();
    void addSetting(TFormRows *fields, const QString &type, const QString &label, const QString &field);
    void triggerRules();
    void chargeMoved();
    void chargeFieldChanged(int column);
    void fail(const QString &message);
    TFeePlanLookups *m_lookups;
    QVariant m_plan;
    bool m_buybackOffered = false;
    QMap<QString, QWidget *> m_formulaPages;
    QComboBox *m_eventName = nullptr;
    QComboBox *m_buybackProgram = nullptr;
    QString m_shownType;
    // The rows of the tow formulas' pages and which calculation option shows each.
    enum TowRowKind { TowFixed, TowPlan, TowFormula };
    struct TTowRow
    {
        QString type;
        TowRowKind kind;
        QList<QWidget *> widgets;
    };
    QList<TTowRow> m_towRows;
    void towRules();
};
