#pragma once

#include "frame/tabs/seam.h"
#include "intake/intakeseams.h"
#include "intake/towdeskseams.h"

#include <QStringList>

#include <functional>

// The papers and the other subsystems' windows of the intake and tow desk windows, standing in
// for them while the test holds this: each call is written down in `asked` as "<what> <ids>" and
// answered with what the test set (the entity editor cancelled); the inventory's windows are
// InventoryRecorder's. A test
// that needs the real paper of one call derives and overrides it.
class IntakeRecorder : public TIntakePrints,
                       public TVendorEntityWindows,
                       public TTowDeskPrints,
                       public TTowDeskWindows
{
public:
    QStringList asked;
    // The entity editor's answer: OK or not, and the id a new entity gets.
    std::function<bool(int type, qint64 companyId, qint64 &id)> onEditEntity = [](int, qint64, qint64 &) { return false; };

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

    bool EditEntity(TdmMain *, QWidget *, int type, qint64 companyId, qint64 &id) override
    {
        note(QStringLiteral("entity type %1 of %2 id %3").arg(type).arg(companyId).arg(id));
        return onEditEntity(type, companyId, id);
    }

    void TowInvoice(int callId, int detailId) override { note(QStringLiteral("tow invoice %1 %2").arg(callId).arg(detailId)); }
    void AutoClubInvoice(int callId, int detailId) override { note(QStringLiteral("auto club invoice %1 %2").arg(callId).arg(detailId)); }
    void TowCallDetails(int callId, int detailId) override { note(QStringLiteral("tow call details %1 %2").arg(callId).arg(detailId)); }
    void StorageInvoice(int id) override { note(QStringLiteral("storage invoice %1").arg(id)); }

    void EditCaller(TdmMain &, QWidget *, qint64 companyId) override { note(QStringLiteral("caller %1").arg(companyId)); }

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
    TSeamScope<TVendorEntityWindows> m_entities{*this};
    TSeamScope<TTowDeskPrints> m_towPrints{*this};
    TSeamScope<TTowDeskWindows> m_towWindows{*this};
};
