#pragma once

#include "mdichilddata.h"

// The base of the list tab windows whose rows are not vehicles (companies, buyers, tow calls,
// accounting entries).
class TfrmNotCarData : public TfrmMDIChildData
{
    Q_OBJECT

public:
    explicit TfrmNotCarData(QWidget *parent = nullptr);
};
