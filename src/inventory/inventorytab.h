#pragma once

#include "frame/bases/childcardata.h"
#include "frame/bases/editdata.h"

class TDBDateEdit;
class TDBEdit;

// The "Inventory" tab window: the pool's vehicles in stock, with the sub-filters of the yard's
// daily questions. It opens empty ("No Inventory Selected") until a sub-filter or a find is
// chosen.
class TfrmActive : public TfrmChildCarData
{
    Q_OBJECT

public:
    explicit TfrmActive(QWidget *parent = nullptr);

    void AddSubFilters() override;
    // "Next Auction" sub-filters compare with the pool's next auction date.
    QString FormatSubFilter(const QString &text) override;
    // The "Dates" finds: 50 the final title in, 60 the date marked ready for sale.
    void FindByDate(int tag);
    // Opens the move editor on the vehicle; true when it was stored. Tests replace it.
    std::function<bool(qint64 inventoryId)> MoveCarToLot;
    // "Import Tracker Cars...": the confirmation, the file, the import; the list is not reopened.
    void actImportTrackerCarsExecute();

    QAction *actMoveCarToLot;
    QAction *actFindLicensePlate;
    QMenu *mnuDates;
    QMenu *mnuScannedDocuments = nullptr;

protected:
    void InitAfterFirstOpen() override;

private:
    void buildFinds();
    void buildActionMenu();
    // The pool's next auction date as a quoted "DD-MON-YYYY" literal, or null.
    QString nextAuctionLiteral() const;
};

// "Move Car To Lot": the date the vehicle reached its lot row and slot, which must be given.
class TfrmMoveToLot : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmMoveToLot(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TDBDateEdit *dtpMovedToLot;
    TDBEdit *edtRow;
    TDBEdit *edtSlot;

    void LoadData() override;
    bool ValidateData() override;
};

// Runs the move editor once for the vehicle; its modal result.
int MoveCarToLot(TdmMain *dataModule, qint64 inventoryId, QWidget *parent = nullptr);
