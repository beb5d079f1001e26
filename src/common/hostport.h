#pragma once

#include <QString>

#include <optional>

// An address as servers offer it and settings name it: "host:port", the host before the last
// colon (not empty), the port after it.
struct HostPort
{
    QString host;
    quint16 port = 0;
};

// nullopt when the text is not "host:port"; port 0 (a free port) only where it is allowed.
inline std::optional<HostPort> ParseHostPort(const QString &text, bool zeroPortAllowed = false)
{
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const uint port = colon > 0 ? text.mid(colon + 1).toUInt(&ok) : 0;
    if (!ok || port > 65535 || (port == 0 && !zeroPortAllowed))
        return std::nullopt;
    return HostPort{text.left(colon), quint16(port)};
}
