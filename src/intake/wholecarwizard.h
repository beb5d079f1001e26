#pragma once

#include "intake/newcarwizard.h"

class QMenu;
class QToolButton;
class TDBMemo;

// "New Assignment Wizard (Whole Car Auction)": the four-step twin of the new assignment wizard
// for pools that sell running vehicles for sellers. Step 2 takes the floor price, the
// announcement (with texts of the pool's list) and the internal status; every vehicle starts
// "Confirm with Seller" and ready for sale.
class TfrmNewWholeCarWizard : public TfrmNewCarWizard
{
    Q_OBJECT

public:
    explicit TfrmNewWholeCarWizard(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);

    TDBMemo *memAnnouncement;
    QToolButton *btnAddAnnouncement;
    QMenu *popAnnouncements;
    TDBLookupCombo *cmbInternalStatus;
    TAstaClientDataSet *adsInternalStatus;

    // Appends an announcement text: the first as it is, each further one after a blank and a
    // line break.
    void AddAnnouncement(const QString &text);
    // The menu of the pool's announcement texts, read when it is still empty.
    void FillAnnouncements();

    void PrepareData() override;
    void LoadData() override;

protected:
    void NewRecordDefaults() override;
};
