#pragma once

#include "frame/bases/editdata.h"
#include "frame/bases/editgrid.h"

#include <QDate>

#include <functional>
#include <optional>

class QAction;
class QLineEdit;
class QToolBar;
class TDBLookupCombo;

// "Edit Inventory Event": one event of a vehicle. A new event is stored with its id, vehicle
// and today's request date as the editor opens, and removed again by Cancel.
class TfrmEditEvent : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmEditEvent(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    // The vehicle of a new event, set by the caller before Execute.
    qint64 InventoryId = 0;

    TAstaClientDataSet *adsEvents;
    TDBLookupCombo *cmbEventName;
    QLineEdit *edtEventCode;
    QLineEdit *edtEventType;

    void PrepareData() override;
    void SetNewRecordDefaults() override;
    bool ValidateData() override;

public Q_SLOTS:
    // Shows the code and group of the chosen catalogue event.
    void cmbEventNameChange();

private:
    void adsMasterBeforeOpen();
};

// "Inventory Events": the events of one vehicle (Execute with its id), filtered by buyer or
// vendor group. Rows change only through the event editor and single statements; a statement
// the database refuses is shown with its reason.
class TfrmEditEvents : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmEditEvents(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    QToolBar *tbEvents;
    QAction *actAddEvent;
    QAction *actEditEvent;
    QAction *actDeleteEvent;
    QAction *actMarkFinished;
    QAction *actMarkUnfinished;
    QAction *actAddVendorEvents;
    QAction *actAddBuyerEvents;

    // The event editor the actions run; tests look at it after an action.
    TfrmEditEvent *frmEditEvent;

    void AddFilters() override;
    int Execute(int inventoryId) override;
    qint64 InventoryId() const { return Id; }
    // The id of the current event; 0 when the list has none.
    qint64 CurrentEventId() const;

public Q_SLOTS:
    void actAddEventExecute();
    void actEditEventExecute();
    void actDeleteEventExecute();
    void actMarkFinishedExecute();
    void actMarkUnfinishedExecute();
    void actAddVendorEventsExecute();
    void actAddBuyerEventsExecute();
    void UpdateActions();

private:
    // Asks, runs the statement with the event's id bound as :id, shows a refusal, refreshes.
    void confirmAndRun(const QString &caption, const QString &question, const QString &sql);
    // Asks, then adds the vehicle's default events of that kind through the server.
    void addDefaultEvents(const QString &caption, const QString &question, const QString &procedure);
    void showFailure(const QString &message);
    bool rowFinished() const;
};

// Shows the events of the vehicle modally; other windows (the vehicle lists, the empty
// assignments) open it through here.
void EditVehicleEvents(TdmMain &dataModule, qint64 inventoryId, QWidget *parent = nullptr);
