#pragma once

#include "contracts/configuration.h"
#include "frame/tabs/seam.h"

#include <QStringList>

#include <functional>

// The configuration as the frame and the subsystems see it, provided while the recorder lives:
// each window asked for is a line in `asked` ("yard 12", "charges list 7"), and the test's own step (what the
// window would change) runs inside it. The yard editor answers `saved` (cancelled unless the test
// says so).
class ConfigurationRecorder final : public TConfigurationContract
{
public:
    QStringList asked;
    std::function<void(const QString &request)> whileAsked;
    bool saved = false;

    ConfigurationRecorder() = default;
    ConfigurationRecorder(const ConfigurationRecorder &) = delete;
    ConfigurationRecorder &operator=(const ConfigurationRecorder &) = delete;

    bool EditYard(const TWindowPlace &, qint64 yardId) override
    {
        record(QStringLiteral("yard %1").arg(yardId));
        return saved;
    }
    void EditChargesList(const TWindowPlace &, qint64 planId) override { record(QStringLiteral("charges list %1").arg(planId)); }

private:
    void record(const QString &request)
    {
        asked << request;
        if (whileAsked)
            whileAsked(request);
    }

    TSeamScope<TConfigurationContract> m_scope{*this};
};
