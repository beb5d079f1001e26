#pragma once

#include "bidsim/bidclient.h"
#include "common/messages.h"

#include <QHash>
#include <QList>
#include <QSslCertificate>

// One client of the bid server on its protocol, and everything it was told.
struct BidFollower
{
    BidClient client;
    bool connected = false;
    bool disconnected = false;
    int verdicts = 0;
    bool accepted = false;
    ParamList details; // of the last verdict
    int heartbeats = 0;
    QList<ParamList> events;
    QList<ParamList> registrations;
    QHash<quint32, ParamList> answers;

    explicit BidFollower(const QList<QSslCertificate> &certificate)
    {
        client.setServerCertificate(certificate);
        QObject::connect(&client, &BidClient::connected, [this] { connected = true; });
        QObject::connect(&client, &BidClient::disconnected, [this] { disconnected = true; });
        QObject::connect(&client, &BidClient::loggedIn, [this](bool ok, const QString &, const ParamList &items) {
            ++verdicts;
            accepted = ok;
            details = items;
        });
        QObject::connect(&client, &BidClient::bidEvent, [this](const ParamList &params) { events.append(params); });
        QObject::connect(&client, &BidClient::registered, [this](const ParamList &params) { registrations.append(params); });
        QObject::connect(&client, &BidClient::bidAnswered, [this](quint32 id, const ParamList &answer) { answers.insert(id, answer); });
        QObject::connect(&client, &BidClient::heartbeatAnswered, [this] { ++heartbeats; });
    }

    // The events that carry a bidding change (not the snapshot, not a user count alone).
    QList<qint64> changeSeqs() const
    {
        QList<qint64> seqs;
        for (const ParamList &event : events) {
            const QString name = event.asString("MsgName");
            if (!name.isEmpty() && name != QLatin1String("SNAPSHOT"))
                seqs.append(event.asInteger("EventSeq"));
        }
        return seqs;
    }
    qint64 lastSeq() const { return events.isEmpty() ? -1 : events.constLast().asInteger("EventSeq"); }
    // The events with a name: a user count alone comes whenever the server's count timer fires,
    // before, between or after the bidding changes.
    QList<ParamList> namedEvents() const
    {
        QList<ParamList> named;
        for (const ParamList &event : events) {
            if (!event.asString("MsgName").isEmpty())
                named.append(event);
        }
        return named;
    }
};
