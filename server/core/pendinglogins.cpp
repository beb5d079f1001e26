/*
 * Three maps move in step: admit() and forget() alter the id map and call change(), which updates
 * the address's count and the tally of addresses per count, so connections are walked only when
 * one is sure to be given up.
 */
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
        // With 2 held by the newcomer's address and 3 by the heaviest, it is refused; with 4, both
        // end at 3.
        if (m_addressesHolding.isEmpty() || m_addressesHolding.lastKey() <= fromAddress + 1)
            return admission;
        const int heaviest = m_addressesHolding.lastKey();
        // Ids ascend, so the first match is that address's oldest.
        for (auto it = m_addresses.begin(); it != m_addresses.end(); ++it) {
            if (m_byAddress.value(*it) == heaviest) {
                admission.givenUp = it.key();
                forget(it);
                break;
            }
        }
    }
    m_addresses.insert(id, address);
    change(address, 1);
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
    // The address is read through the iterator, so this precedes the erase.
    change(*it, -1);
    m_addresses.erase(it);
}

void PendingLogins::change(const QString &address, int by)
{
    int &count = m_byAddress[address];
    // An emptied tally is erased, or lastKey() would name a count no address holds.
    if (count > 0) {
        const auto holding = m_addressesHolding.find(count);
        if (--*holding == 0)
            m_addressesHolding.erase(holding);
    }
    count += by;
    if (count > 0)
        ++m_addressesHolding[count];
    else
        m_byAddress.remove(address);
}

QString PendingLogins::peerAddress(qintptr descriptor)
{
    sockaddr_storage storage = {};
    socklen_t length = sizeof storage;
    if (::getpeername(int(descriptor), reinterpret_cast<sockaddr *>(&storage), &length) != 0)
        return {};
    QHostAddress address(reinterpret_cast<const sockaddr *>(&storage));
    // IPv4-mapped IPv6 peers convert too, so both forms count as one address.
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}
