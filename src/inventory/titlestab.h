#pragma once

#include "frame/bases/childcardata.h"

// The "Titles" tab window: the open vehicles by the progress of their titles (original title in
// from the vendor and out to the state, final title in, approved and out to the buyer), with
// the DPV state of titled vehicles. It opens empty ("None") until a sub-filter or a find is
// chosen.
class TfrmTitles : public TfrmChildCarData
{
    Q_OBJECT

public:
    explicit TfrmTitles(QWidget *parent = nullptr);

    void AddSubFilters() override;

private:
    // "Dates" in "Find...", and the title-sent-to, DPV and mileage finds under "Special".
    void buildFinds();
};
