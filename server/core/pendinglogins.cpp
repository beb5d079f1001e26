#include "core/pendinglogins.h"

#include <QHostAddress>

#include <sys/socket.h>

PendingLogins::Admission PendingLogins::admit(quint64 id, const QString &address, int total, int perAddress)
{
    Admission admission;
    const int fromAddress = m_byAddress.value(address);
    if (fromAddress >= perAddress)
        return admission;
    if (count() >= total) {
        auto heaviest = m_byAddress.cend();
        for (auto it = m_byAddress.cbegin(); it != m_byAddress.cend(); ++it) {
            if (heaviest == m_byAddress.cend() || *it > *heaviest)
                heaviest = it;
        }
        if (heaviest == m_byAddress.cend() || *heaviest <= fromAddress + 1)
            return admission;
        const QString giving = heaviest.key();
        for (auto it = m_addresses.begin(); it != m_addresses.end(); ++it) {
            if (*it == giving) {
                admission.givenUp = it.key();
                forget(it);
                break;
            }
        }
    }
    m_addresses.insert(id, address);
    ++m_byAddress[address];
    admission.admitted = true;
    return admission;
}

void PendingLogins::done(quint64 id)
{
    const auto it = m_addresses.find(id);
    if (it != m_addresses.end())
        forget(it);
}

void PendingLogins::forget(QMap<quint64, QString>::iterator it)
{
    const auto count = m_byAddress.find(*it);
    if (count != m_byAddress.end() && --*count <= 0)
        m_byAddress.erase(count);
    m_addresses.erase(it);
}

QString PendingLogins::peerAddress(qintptr descriptor)
{
    sockaddr_storage storage = {};
    socklen_t length = sizeof storage;
    if (::getpeername(int(descriptor), reinterpret_cast<sockaddr *>(&storage), &length) != 0)
        return {};
    QHostAddress address(reinterpret_cast<const sockaddr *>(&storage));
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}
