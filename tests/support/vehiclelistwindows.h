#pragma once

#include "frame/bases/childcardata.h"
#include "frame/bases/vehiclelistseams.h"
#include "frame/tabs/seam.h"

#include <QStringList>

#include <functional>

// The intake windows a vehicle list opens, standing in for them while the test holds this: each
// call is written down in `asked` as "<window> <arguments>" and answered with what the test set
// (Cancel, no new vehicle, unless told otherwise). `onAccept` runs inside the acceptance editor's
// call, as the editor would while open (and may throw as it would). The inventory's windows are
// InventoryRecorder's.
class VehicleListWindowsRecorder final : public TVehicleIntakeWindows
{
public:
    QStringList asked;
    bool accepted = false;
    qint64 wizardId = 0;
    std::function<void(qint64 inventoryId)> onAccept;

    qint64 NewAssignmentWizard(TfrmChildCarData &) override { return note(QStringLiteral("wizard")), wizardId; }
    void EmptyAssignments(TfrmChildCarData &, qint64 dealerId, const QString &dealerName, int count) override
    {
        note(QStringLiteral("empty %1 %2 %3").arg(dealerId).arg(dealerName).arg(count));
    }
    bool AcceptAssignment(TfrmChildCarData &, qint64 id) override
    {
        note(QStringLiteral("accept %1").arg(id));
        if (onAccept)
            onAccept(id);
        return accepted;
    }
    void PickupSchedule(TfrmChildCarData &) override { note(QStringLiteral("pickup schedule")); }
    void PickupScheduleSettings(TfrmChildCarData &) override { note(QStringLiteral("pickup schedule settings")); }

    // The calls that began with the prefix, in order.
    QStringList askedFor(const QString &prefix) const
    {
        QStringList calls;
        for (const QString &call : asked)
            if (call.startsWith(prefix))
                calls << call;
        return calls;
    }

private:
    void note(const QString &call) { asked << call; }

    TSeamScope<TVehicleIntakeWindows> m_intake{*this};
};
