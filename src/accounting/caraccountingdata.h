#pragma once

#include "accounting/companyaccountingdata.h"

class QTabWidget;
class TDBGrid;

// "Car Accounting Data": the accounting journal of one vehicle (Execute takes the inventory
// id) with what still stands of it, by vehicle and by yard, and the posting or removal of an
// accounting period for this vehicle or for all vehicles of the pool. Privileged users may
// correct an entry's amount, vendor and buyer in place.
class TfrmAccountingData : public TfrmAccountingJournal
{
    Q_OBJECT

public:
    explicit TfrmAccountingData(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TAstaClientDataSet *adsCar;
    TAstaClientDataSet *adsCarData;
    TAstaClientDataSet *adsYardCarData;
    QTabWidget *pgcData;
    TDBGrid *grdCarData;
    TDBGrid *grdYardCarData;
    QAction *actCreateInvData;
    QAction *actDeleteInvData;
    QAction *actCreatePeriod;
    QAction *actDeletePeriod;

    int Execute(int id) override;

private:
    // The vehicle and both summaries, for the journal just read.
    void readDependents();
};
