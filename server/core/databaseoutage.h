#pragma once

#include "core/databasecondition.h"
#include "core/pgconnection.h"

#include <QMutex>
#include <QString>

#include <optional>

class EDatabaseError;

// One server's view of its database's outages, whichever of its connections meets them: a line
// when the database as a whole starts to fail (its own words and code, and what the server does
// meanwhile), one more only when a root cause appears later (a full disk, a lack of memory), and
// a line when it answers again, with how long it was away and how often its condition changed
// meanwhile (a crash says not running, recovering and starting up within a second: counted, not
// written one each). A statement's own error is no outage. An outage in which new connections
// could not be made (the postmaster frozen, the database's machine gone, too many connections)
// ends only when a new connection is made: the connections already open answering proves
// nothing of it. Safe to call from any thread.
class DatabaseOutage
{
public:
    // consequence: what the server does while it lasts, the end of the first line after "; "
    // ("logins are refused as unavailable until it answers again"). dataFolder: the file system
    // of the database's data when it is on this machine (else empty): with little room there, a
    // database that is away is away for want of it.
    DatabaseOutage(QString consequence, QString dataFolder);

    // What users are told, as far as the server's connections saw.
    DatabaseCondition &condition() { return m_condition; }
    const DatabaseCondition &condition() const { return m_condition; }
    // A database error of one of the server's connections; true when it wrote a line.
    // attemptStartedMs (the clock of QDateTime::currentMSecsSinceEpoch, 0: not known): when the
    // attempt that failed began. One begun before the database was last known to be back (a
    // connect under way while it started) says nothing of it now.
    bool failed(const PgError &error, qint64 attemptStartedMs = 0);
    // The database answered; connected: on a connection made for this work. True when it ended
    // an outage (and wrote its line).
    bool answered(bool connected);
    bool isDown() const;
    // While the database is away and not answering (down for any reason but a full disk or a lack
    // of memory, with which it may still answer), the failure that says so, to be told at once
    // to work that would otherwise wait for a connection busy waiting on it.
    std::optional<PgError> awayError() const;
    // Whether the error is a failure of the database as a whole, which this view tells (a task
    // that met it need not say so again).
    static bool tells(const EDatabaseError &error);

private:
    const QString m_consequence;
    const QString m_dataFolder;
    DatabaseCondition m_condition;
    mutable QMutex m_mutex;
    bool m_down = false;
    bool m_connectsFail = false; // a new connection failed during this outage
    qint64 m_downSinceMs = 0;
    qint64 m_backSinceMs = 0; // when the last outage ended
    int m_changes = 0;
    QString m_lastWords;
    // The last failure of the outage under way, and whether it leaves the database answering.
    QByteArray m_lastState;
    QString m_lastMessage;
    bool m_lastAnswers = false;
};
