#pragma once

#include "frame/tabs/seam.h"
#include "intake/intakeseams.h"
#include "intake/towdeskseams.h"

#include <QStringList>

// The papers and the other subsystems' windows of the intake and tow desk windows, standing in
// for them while the test holds this: each call is written down in `asked` as "<what> <ids>" and
// answered with what the test set (the car editor not saved). A test that needs the real paper of
// one call derives and overrides it.
class IntakeRecorder : public TIntakePrints,
                       public TIntakeCarWindows,
                       public TTowDeskPrints,
                       public TTowDeskWindows
{
public:
    QStringList asked;
    bool carSaved = false;

    IntakeRecorder() = default;
    IntakeRecorder(const IntakeRecorder &) = delete;
    IntakeRecorder &operator=(const IntakeRecorder &) = delete;
    virtual ~IntakeRecorder() = default;

    void PreviewPickupOrder(int id) override { note(QStringLiteral("pickup order preview %1").arg(id)); }
    void PrintPickupOrder(int id, bool secondCopy) override { note(printed(QStringLiteral("pickup order"), id, secondCopy)); }
    void EmailPickupOrder(int id, const QString &to, const QString &name) override { note(mailed(QStringLiteral("pickup order"), id, to, name)); }
    void PreviewInventorySheet(int id) override { note(QStringLiteral("inventory sheet preview %1").arg(id)); }
    void PrintInventorySheet(int id, bool secondCopy) override { note(printed(QStringLiteral("inventory sheet"), id, secondCopy)); }
    void EmailInventorySheet(int id, const QString &to, const QString &name) override
    {
        note(mailed(QStringLiteral("inventory sheet"), id, to, name));
    }
    void PreviewCarStickers(int id) override { note(QStringLiteral("stickers preview %1").arg(id)); }
    void PrintCarStickers(int id) override { note(QStringLiteral("stickers print %1").arg(id)); }
    void EmailCarStickers(int id, const QString &to, const QString &name) override { note(mailed(QStringLiteral("stickers"), id, to, name)); }
    void EmailPickupOrderAndStickers(int id, const QString &to, const QString &name) override
    {
        note(mailed(QStringLiteral("pickup order and stickers"), id, to, name));
    }
    void PrintFileLabel(TdmMain &, int id) override { note(QStringLiteral("file label %1").arg(id)); }

    bool EditCar(TdmMain &, qint64 id) override { return note(QStringLiteral("car %1").arg(id)), carSaved; }
    void EditEvents(TdmMain &, qint64 id) override { note(QStringLiteral("events %1").arg(id)); }
    void EditComments(TdmMain &, qint64 id) override { note(QStringLiteral("comments %1").arg(id)); }
    void ShowDocuments(TdmMain &, qint64 id, qint64 representativeId, qint64 officeId, qint64 buyerId, const QString &hidden) override
    {
        note(QStringLiteral("documents %1 %2 %3 %4 [%5]").arg(id).arg(representativeId).arg(officeId).arg(buyerId).arg(hidden));
    }

    void TowInvoice(int callId, int detailId) override { note(QStringLiteral("tow invoice %1 %2").arg(callId).arg(detailId)); }
    void AutoClubInvoice(int callId, int detailId) override { note(QStringLiteral("auto club invoice %1 %2").arg(callId).arg(detailId)); }
    void TowCallDetails(int callId, int detailId) override { note(QStringLiteral("tow call details %1 %2").arg(callId).arg(detailId)); }
    void StorageInvoice(int id) override { note(QStringLiteral("storage invoice %1").arg(id)); }

    void DocumentManager(TdmMain &, QWidget *, qint64 callId) override { note(QStringLiteral("tow call documents %1").arg(callId)); }
    void EditCallComments(TdmMain &, QWidget *, qint64 callId) override { note(QStringLiteral("tow call comments %1").arg(callId)); }

protected:
    void note(const QString &call) { asked << call; }

private:
    static QString printed(const QString &what, int id, bool secondCopy)
    {
        return QStringLiteral("%1 print %2%3").arg(what).arg(id).arg(secondCopy ? QStringLiteral(" twice") : QString());
    }
    static QString mailed(const QString &what, int id, const QString &to, const QString &name)
    {
        return QStringLiteral("%1 mail %2 to %3 as %4").arg(what).arg(id).arg(to, name);
    }

    TSeamScope<TIntakePrints> m_prints{*this};
    TSeamScope<TIntakeCarWindows> m_carWindows{*this};
    TSeamScope<TTowDeskPrints> m_towPrints{*this};
    TSeamScope<TTowDeskWindows> m_towWindows{*this};
};
