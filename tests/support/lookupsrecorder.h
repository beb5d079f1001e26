#pragma once

#include "contracts/lookups.h"
#include "frame/tabs/seam.h"

#include <QStringList>

#include <functional>

// The look-up lists as the frame and the subsystems see them, provided while the recorder lives:
// each viewer asked for is a line in `asked` ("incoming P-77", "outgoing 21"), and the test's own
// step runs inside it.
class LookupsRecorder final : public TLookupsContract
{
public:
    QStringList asked;
    std::function<void(const QString &request)> whileAsked;

    LookupsRecorder() = default;
    LookupsRecorder(const LookupsRecorder &) = delete;
    LookupsRecorder &operator=(const LookupsRecorder &) = delete;

    void IncomingPartnerUpdates(const TWindowPlace &, const QString &partnerStock) override
    {
        record(QStringLiteral("incoming ") + partnerStock);
    }
    void OutgoingPartnerUpdates(const TWindowPlace &, qint64 inventoryId) override
    {
        record(QStringLiteral("outgoing %1").arg(inventoryId));
    }

private:
    void record(const QString &request)
    {
        asked << request;
        if (whileAsked)
            whileAsked(request);
    }

    TSeamScope<TLookupsContract> m_scope{*this};
};
