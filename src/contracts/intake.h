#pragma once

#include "contracts/windowplace.h"

#include <QString>
#include <QtGlobal>

// What the frame and the other subsystems may open of the intake subsystem: the assignment
// windows, the pickup schedule and the towing editors. Each window runs modal at its place and
// returns when it is closed.
class TIntakeContract
{
public:
    // The new assignment wizard (whole-car pools get its four-step twin), one for the run beside
    // the place's parent: the new vehicle's id after OK, else 0.
    virtual qint64 NewAssignmentWizard(const TWindowPlace &place) = 0;
    // The empty assignments window of a dealer company, first making count placeholder vehicles
    // of it under the dealer's name.
    virtual void EmptyAssignments(const TWindowPlace &place, qint64 companyId, const QString &dealerName, int count) = 0;
    // The acceptance editor of the vehicle, one for the run beside the place's parent: true when
    // it saved.
    virtual bool AcceptAssignment(const TWindowPlace &place, qint64 inventoryId) = 0;
    // The pickup schedule of a yard the user chooses first, and the schedule's settings.
    virtual void PickupSchedule(const TWindowPlace &place) = 0;
    virtual void PickupScheduleSettings(const TWindowPlace &place) = 0;

protected:
    ~TIntakeContract() = default;
};
