#pragma once

#include "frame/bases/notcardata.h"

#include <QDate>

class TdmMain;

// The "Accounting" tab: the login pool's accounting journal. It opens on "No Data Selected" (no
// rows); the period sub-filters come after the first open. Its "&Action" menu creates or
// deletes a period's data of the vehicles, the vendors, the buyers or all of them on the server.
// A sub-filter reads every entry of its period, with a wait cursor and the status line's
// loading text while it reads.
class TfrmAccounting : public TfrmNotCarData
{
    Q_OBJECT

public:
    explicit TfrmAccounting(QWidget *parent = nullptr);

    TAstaClientDataSet *adsLastPeriods;
    QAction *actCreateCData;
    QAction *actDeleteCData;
    QAction *actCreateVData;
    QAction *actDeleteVData;
    QAction *actCreateBData;
    QAction *actDeleteBData;
    QAction *actCreateAData;
    QAction *actDeleteAData;
    QAction *actFindSelectedItems;

    // One period action: asks the date, runs the procedure (a delete as a create: the period is
    // made again from the settled money), shows a refusal and re-reads the list whatever the
    // answer; false when cancelled or refused.
    bool RunPeriodAction(const QString &procedure);
    // The list narrowed to its selected rows.
    void FindSelectedItems();

    void RefreshList(bool keepSort) override;

protected:
    void AddSubFilters() override;
    void InitAfterFirstOpen() override;

private:
    TdmMain *dataModule() const;
    // The pool's latest accounting date, or today when the journal is empty.
    QDate proposedDate();
};
