#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>

class QTabWidget;
class QPushButton;
class TAstaClientDataSet;
class TDBGrid;
class TDBLookupCombo;
class TDBNavigator;
class TdmMain;

// The pages the bidder and the buyer company editors share.

// The licences of a company (object type 1) or of a bidder (2): a grid, the current licence's
// edits and a navigator. New rows take their id from the sequence and belong to ObjectId.
class TLicensePage : public QWidget
{
    Q_OBJECT

public:
    TLicensePage(int objectType, QWidget *parent = nullptr);

    TAstaClientDataSet *adsLicense;
    TAstaClientDataSet *adsLicenseType;
    TDBGrid *gridLicense;
    TDBNavigator *navLicense;
    qint64 ObjectId = 0;

    // Points the licences at the connection and at objectId before the editor reads its data
    // (the editor refreshes its registered datasets).
    void Prepare(TdmMain *dataModule, qint64 objectId);
    // Reads the licence types of the buyer domain and the licences of ObjectId.
    void Load(TdmMain *dataModule, int buyerDomainId);
    void Close();
    // "Can Purchase Titles" of a licence type: the title types it allows, by name.
    QString TitleTypesText(int licenseType);

private:
    int m_objectType;
    TdmMain *m_dataModule = nullptr;
    QHash<int, QString> m_titleTypes;
};

// The "Payment Types" page: a check box per payment type the pool refuses from the holder
// (columns no_1 .. no_10 of master), under the warning.
QWidget *AddPaymentTypesPage(QTabWidget *tabs, TAstaClientDataSet *master);

// The default buyer fee plans of a bidder or a company: two pickers over the buyer domain's
// vehicle and non-vehicle plans, each with "Clear BFP", which stores the cleared plan at once.
class TBuyerPlanDefaults : public QObject
{
    Q_OBJECT

public:
    // Adds the rows to page (a page with a TFormRows layout); vehicleColumn and nonVehicleColumn
    // are the master's plan columns.
    TBuyerPlanDefaults(QWidget *page, TAstaClientDataSet *master, const QString &vehicleColumn, const QString &nonVehicleColumn);

    TAstaClientDataSet *adsDefaultBFP;
    TAstaClientDataSet *adsDefaultNonBFP;
    TDBLookupCombo *cmbDefaultBFP;
    TDBLookupCombo *cmbDefaultNonBFP;
    QPushButton *btnClearDefaultBFP;
    QPushButton *btnClearDefaultNonBFP;

    void Load(TdmMain *dataModule);
    // The validation lines of plans that are set but are no plan of the domain's lists.
    QStringList Problems() const;
    // Hands each problem line to addMessage; false when there was one.
    bool Validate(const std::function<void(const QString &line)> &addMessage) const;
    void Clear(bool nonVehicle);

private:
    TAstaClientDataSet *m_master;
    QString m_vehicleColumn;
    QString m_nonVehicleColumn;
};

// Reads the current row of list again with sql (one row, parameter "id"); a column the
// statement does not give keeps its value, and a failure leaves the row as it was.
void RereadCurrentRow(TAstaClientDataSet *list, const QString &sql, qint64 id);
