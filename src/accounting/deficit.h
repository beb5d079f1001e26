#pragma once

#include "frame/bases/childcardata.h"

// The "Deficits" tab window: the vehicles whose money is not settled (returns, never-picked-up
// vehicles and abandonments the vendor has not paid, losses on sale, floor plan payments still
// due, balances with the vendor, network results). The view decides which vehicles are deficits
// and computes their figures; the window only filters on them. It opens on "None", empty.
class TfrmDeficit : public TfrmChildCarData
{
    Q_OBJECT

public:
    explicit TfrmDeficit(QWidget *parent = nullptr);

    void AddSubFilters() override;

protected:
    // The deficit sub-filters, once, after the first read: the floor plan entry follows the
    // pool row of the login.
    void InitAfterFirstOpen() override;

private:
    bool m_deficitFiltersAdded = false;
};
