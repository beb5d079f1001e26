#pragma once

#include "contracts/windowplace.h"

#include <QtGlobal>

// What the frame and the subsystems may open of the configuration. Its editor runs modal at its
// place and returns when it is closed.
class TConfigurationContract
{
public:
    // "Edit Pool Yard...": the configuration editor on its yards page at the yard. True when the
    // user left it with OK; the caller then reads its row again.
    virtual bool EditYard(const TWindowPlace &place, qint64 yardId) = 0;
    // "Edit Charges List" of the charge editor: the configuration editor on its fee plans page
    // at the plan (0: the pool's own charges).
    virtual void EditChargesList(const TWindowPlace &place, qint64 planId) = 0;

protected:
    ~TConfigurationContract() = default;
};
