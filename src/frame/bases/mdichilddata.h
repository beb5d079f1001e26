#pragma once

#include "mdichildbase.h"

class TAstaClientDataSet;

// The base of the list tab windows: a master dataset shown in the window's grid.
class TfrmMDIChildData : public TfrmMDIChildBase
{
    Q_OBJECT

public:
    explicit TfrmMDIChildData(QWidget *parent = nullptr);

    // The list's rows; each list window gives it its SQL.
    TAstaClientDataSet *adsMaster;
};
