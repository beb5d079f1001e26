#pragma once

#include <QHash>
#include <QMap>
#include <QString>

// The connections that have not logged in yet, by address, oldest first. A new one is admitted
// while its address holds fewer than perAddress of them and all together fewer than total. When
// all together are too many, the address that holds the most gives up its oldest, unless it
// would then hold no more than the newcomer's: a few addresses with idle connections cannot keep
// every other workstation out, and an address that holds most of them cannot push out a lighter
// one. The caller closes the connection given up. Not locked: the caller serialises the calls.
class PendingLogins
{
public:
    struct Admission
    {
        bool admitted = false;
        quint64 givenUp = 0; // the id of the connection to close, 0 for none
    };

    // id: the caller's, unique and growing with each connection.
    Admission admit(quint64 id, const QString &address, int total, int perAddress);
    // The connection logged in or went (nothing for one given up or never admitted).
    void done(quint64 id);
    int count() const { return int(m_addresses.size()); }
    // The peer's address of an accepted socket, without taking it over (IPv4 in its own form).
    static QString peerAddress(qintptr descriptor);
    int countFrom(const QString &address) const { return m_byAddress.value(address); }

private:
    void forget(QMap<quint64, QString>::iterator it);
    void change(const QString &address, int by);

    QMap<quint64, QString> m_addresses; // id -> address, oldest first
    QHash<QString, int> m_byAddress;
    // How many addresses hold each count (the last key: what the heaviest address holds), so
    // that a newcomer who can take no place is told so without a look at every address.
    QMap<int, int> m_addressesHolding;
};
