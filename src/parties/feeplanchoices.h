#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QPushButton;
class TAstaClientDataSet;
class TDBLookupCombo;
class TFormRows;
class TdmMain;

// The fixed value lists the fee plan windows offer, stored exactly as written.
struct FeePlanValues
{
    static const QStringList NicbTypes;
    static const QStringList VendorTriggers;
    static const QStringList PerformanceTriggers;
    static const QStringList BuyerTriggers;
    static const QStringList VendorStorageEvents;
    static const QStringList BuyerStorageEvents;
    static const QStringList StorageSteps;
    static const QStringList FeeStarts;
    static const QStringList FeePeriods;
    static const QStringList RatePeriods;
    static const QStringList FeeEnds;
    // The pool's buyback programs (its comma list), each trimmed; empty without a pool row.
    static QStringList BuybackPrograms(TdmMain *dataModule);
};

// The lists a fee plan window's grids and boxes choose from, opened for the session's pool and
// domains. A list that cannot be read stays closed: its columns then show the stored ids.
class TFeePlanLookups : public QObject
{
    Q_OBJECT

public:
    explicit TFeePlanLookups(QObject *owner);

    TAstaClientDataSet *TowPlans;   // active tow plans of the vendor domain: id, towname
    TAstaClientDataSet *Yards;      // "<Any>" (0) and the yards of the vendor domain's pools: id, name
    TAstaClientDataSet *SaleLines;  // "<Any>" (0) and the pool's sale lines: id, name
    TAstaClientDataSet *TitleTypes; // "<Any>" (empty) and the buyer domain's title types: code, name
    TAstaClientDataSet *Events;     // events of the pool for one side (VENDOR or BUYER): svalue, sdesc
    TAstaClientDataSet *Counties;   // every county: statecode, county_name

    void Open(TdmMain *dataModule, const QString &eventSide);
};

// Empties the field of the current row and stores the row at once.
void ClearFieldAndPost(TAstaClientDataSet *record, const QString &field);
// A row of the combo with its button beside it, made a child of owner.
QWidget *WithButton(QWidget *owner, QWidget *control, QPushButton *button);

// The vendor fee plans a vendor's record (the company, or one of its offices) chooses its
// defaults from: the vendor's own plans and the domain's global ones, for vehicle items or for
// non-vehicle items, by matching order and name. They are read again whenever the record opens,
// for the vendor in its vendorField.
class TfrmEditBase;

class TVendorPlanChoices : public QObject
{
    Q_OBJECT

public:
    TVendorPlanChoices(TAstaClientDataSet *record, const QString &vendorField, std::function<TdmMain *()> dataModule, QObject *owner);

    // Which of the lists a picker offers.
    enum class Kind { Vehicle, NonVehicle, Any };

    TAstaClientDataSet *VehiclePlans;
    TAstaClientDataSet *NonVehiclePlans;
    // Both kinds.
    TAstaClientDataSet *AllPlans;

    // An office's record offers only the vendor's plans assigned to that office (the office's id
    // in officeField), besides the global ones.
    void LimitToOffice(const QString &officeField) { m_officeField = officeField; }
    void Open();
    // A row of the plan's combo and its "Clear VFP" button, which empties the field and stores
    // the record. The validation names the picker as the caption without its colon, or as
    // checkedAs when given.
    TDBLookupCombo *AddPicker(TFormRows *rows, const QString &caption, const char *name, const QString &field, Kind kind,
                              const QString &hint = QString(), const QString &checkedAs = QString());
    // The validation lines of the pickers whose field holds a plan that is not among their plans
    // (deleted, made inactive, or not the vendor's): the record is refused until the plan is
    // cleared or picked again.
    QStringList MisplacedPlans() const;
    // Adds those lines to the editor's validation messages; false when there were any.
    bool ValidatePlans(TfrmEditBase &editor) const;

private:
    struct Picker
    {
        TDBLookupCombo *combo;
        QString field;
        QString name;
        QString checkedAs;
    };
    QList<Picker> m_pickers;
    TAstaClientDataSet *m_record;
    QString m_vendorField;
    QString m_officeField;
    std::function<TdmMain *()> m_dataModule;
};
