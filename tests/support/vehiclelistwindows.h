#pragma once

#include "frame/bases/childcardata.h"
#include "frame/bases/vehiclelistseams.h"
#include "frame/tabs/seam.h"

#include <QStringList>

#include <functional>

// The windows of the other subsystems a vehicle list opens, standing in for them while the test
// holds this: each call is written down in `asked` as "<window> <arguments>" and answered with
// what the test set (Cancel, no new vehicle, unless told otherwise). `onEditCar` runs inside the
// car editor's call, as the editor would while open (and may throw as it would).
class VehicleListWindowsRecorder final : public TVehicleListWindows
{
public:
    QStringList asked;
    bool carSaved = false;
    bool lienOk = false;
    bool settlementOk = false;
    qint64 newAssignmentId = 0;
    std::function<void(qint64 inventoryId)> onEditCar;

    bool EditCar(TfrmChildCarData &, qint64 inventoryId, int openMode) override
    {
        note(QStringLiteral("car %1 mode %2").arg(inventoryId).arg(openMode));
        if (onEditCar)
            onEditCar(inventoryId);
        return carSaved;
    }
    qint64 AddNewAssignment(TfrmChildCarData &) override { return note(QStringLiteral("add new")), newAssignmentId; }
    void EditComments(TfrmChildCarData &, qint64 id) override { note(QStringLiteral("comments %1").arg(id)); }
    void EditEvents(TfrmChildCarData &, qint64 id) override { note(QStringLiteral("events %1").arg(id)); }
    bool ShowSettlementCalculator(TfrmChildCarData &, qint64 id) override { return note(QStringLiteral("settlement %1").arg(id)), settlementOk; }
    void ShowCarsLayout(TfrmChildCarData &, const QString &ids, qint64 yardId, const QString &yardName) override
    {
        note(QStringLiteral("layout %1 yard %2 %3").arg(ids).arg(yardId).arg(yardName));
    }
    void ShowSignatureDocs(TfrmChildCarData &, qint64 id) override { note(QStringLiteral("envelopes %1").arg(id)); }
    void ShowAllSignatureDocs(TfrmChildCarData &) override { note(QStringLiteral("all envelopes")); }
    void ShowAllLienDocs(TfrmChildCarData &) override { note(QStringLiteral("all liens")); }
    bool ShowLienInformation(TfrmChildCarData &, qint64 id) override { return note(QStringLiteral("lien %1").arg(id)), lienOk; }
    void ReadBarcodes(TfrmChildCarData &, const QString &mode) override { note(QStringLiteral("reader %1").arg(mode)); }
    void ShowDocuments(TfrmChildCarData &, qint64 id, qint64 representativeId, qint64 officeId, qint64 bidderId,
                       const QString &excludeList) override
    {
        note(QStringLiteral("documents %1 %2 %3 %4 [%5]").arg(id).arg(representativeId).arg(officeId).arg(bidderId).arg(excludeList));
    }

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

    TSeamScope<TVehicleListWindows> m_list{*this};
};
