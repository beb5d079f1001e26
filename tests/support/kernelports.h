#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

#include <utility>

// The range the kernel hands out ports from for the own ends of connections and for servers that
// listen on port 0 (Linux's default when it cannot be read). A server that must listen on a port
// chosen in advance takes one outside it: inside, any connection may have taken it by then.
inline std::pair<int, int> KernelPortRange()
{
    QFile file(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    const QList<QByteArray> fields = file.open(QIODevice::ReadOnly) ? file.readAll().simplified().split(' ') : QList<QByteArray>();
    if (fields.size() == 2 && fields.at(0).toInt() > 0 && fields.at(1).toInt() >= fields.at(0).toInt())
        return {fields.at(0).toInt(), fields.at(1).toInt()};
    return {32768, 60999};
}
