#pragma once

// Statements that sleep in the test's database on demand, and a watch that acts the moment one
// does: the tests of a server that dies in the middle of a statement or of a commit, whatever the
// machine's load. Header-only, for the client tests.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTimer>

#include <functional>

// The statements that make updates of updated (or, deferred, the commit of rows inserted into
// committed) sleep while quendrix.<prefix>_slow has a row of kind 'statement' (or 'commit'): until
// the row is gone (WhenStatementSleeps deletes it once it has acted), a minute at most, so the
// test acts in the middle of the statement however slow the machine.
inline QStringList SleepingTriggersSql(const QString &prefix, const QString &updated, const QString &committed)
{
    return {QStringLiteral("CREATE TABLE quendrix.%1_slow (kind varchar(10))").arg(prefix),
            // The sleep runs with the owner's rights: sessions may not call it.
            QStringLiteral("CREATE FUNCTION quendrix.%1_sleep() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS $$ "
                           "DECLARE until timestamptz := clock_timestamp() + interval '1 minute'; BEGIN "
                           "WHILE clock_timestamp() < until AND EXISTS (SELECT 1 FROM quendrix.%1_slow WHERE kind = TG_ARGV[0]) LOOP "
                           "PERFORM pg_sleep(0.05); END LOOP; "
                           "RETURN NULL; END $$")
                .arg(prefix),
            QStringLiteral("CREATE TRIGGER %1_slow AFTER UPDATE ON quendrix.%1 FOR EACH ROW EXECUTE FUNCTION quendrix.%2_sleep('statement')")
                .arg(updated, prefix),
            QStringLiteral("CREATE CONSTRAINT TRIGGER %1_slow AFTER INSERT ON quendrix.%1 DEFERRABLE INITIALLY DEFERRED "
                           "FOR EACH ROW EXECUTE FUNCTION quendrix.%2_sleep('commit')")
                .arg(committed, prefix)};
}

// Runs action once a statement of watch's database sleeps, then lets the statement go on (the
// rows of quendrix.<prefix>_slow deleted). The watch is one open connection: connecting anew on
// every look costs a server process each time and can stall a loaded machine.
inline void WhenStatementSleeps(QObject *context, const QSqlDatabase &watch, const QString &prefix, std::function<void()> action)
{
    auto *poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, context, [watch, prefix, poll, action = std::move(action)] {
        QSqlQuery sleeping(watch);
        if (!sleeping.exec(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_stat_activity "
                                          "WHERE datname = current_database() AND wait_event = 'PgSleep'"))
            || !sleeping.next() || sleeping.value(0).toInt() == 0)
            return;
        poll->stop();
        poll->deleteLater();
        action();
        QSqlQuery(watch).exec(QStringLiteral("DELETE FROM quendrix.%1_slow").arg(prefix));
    });
    poll->start(20);
}
