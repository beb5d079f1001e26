#pragma once

#include "frame/bases/editgrid.h"

#include <functional>

class QGroupBox;

// The boards of the towing desk per truck or per driver: the pool's trucks (or drivers) in the
// upper grid, the open tow calls each serves, and the items its truck row carries on the
// current call. Both open the tow-call editor; the truck board also marks the steps.
class TfrmTowBoard : public TfrmEditGrid
{
    Q_OBJECT

public:
    TfrmTowBoard(TdmMain *dataModule, QWidget *parent, bool trucks);

    TAstaClientDataSet *adsTowCalls, *adsTowCallCars;
    TDBGrid *gridTowCalls, *gridTowCallCars;
    QAction *actEditTowCall, *actRefreshTowCalls, *actEditTowCallCar, *actRefreshTowCallCars;

    // The tow-call editor on a call (true on OK); tests replace it.
    std::function<bool(qint64 callId)> RunCallEditor;

    int Execute(int id) override;
    void RefreshTowCalls();
    void RefreshTowCallCars();

protected:
    // Marks a step of the current call row (truck) or item: sets the date when empty, clears it
    // otherwise, and re-reads.
    void ToggleMark(bool item, const char *column);
    void UpdateMarks();
    QList<std::tuple<QAction *, bool, const char *, const char *>> m_marks;

private:
    void readCalls();
    void readCars();
    void editCall(TAstaClientDataSet *rows, const char *column, bool cars);
};

// "Tow Truck Status Screen": the trucks of the pool with their open calls, and the marks.
class TfrmTowTrucks : public TfrmTowBoard
{
    Q_OBJECT

public:
    explicit TfrmTowTrucks(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);

    QAction *actCallDispatched, *actCallEnRoute, *actCallOnScene, *actCallCleared;
    QAction *actCarInTow, *actCarArrived, *actCarCleared;
};

// "Tow Driver Status Screen": the drivers of the pool with their open calls; shows and opens.
class TfrmTowDrivers : public TfrmTowBoard
{
    Q_OBJECT

public:
    explicit TfrmTowDrivers(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);
};
