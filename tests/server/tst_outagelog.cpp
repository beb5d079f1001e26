// A task tried again every second while the database is away writes one line when it starts
// failing and one when it works again, whatever the length of the outage; the summary says how
// long and how many tries, and a second outage is told as a new one.
#include "core/outagelog.h"

#include <QTest>

namespace tst_server_outagelog {

namespace {

struct Step
{
    qint64 at;       // ms
    QString reason;  // empty: the try worked
    bool toldElsewhere = false; // the server's log tells this failure already
};

} // namespace

class TestOutageLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linesOfOutages_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<QStringList>("infos");

        const QString down = QStringLiteral("could not connect to server: Connection refused");
        QList<Step> hour;
        for (qint64 s = 0; s < 3600; ++s)
            hour.append(Step{s * 1000, down});
        hour.append(Step{3600 * 1000, {}});
        QTest::newRow("an hour of failures every second, then back")
            << hour << QStringList{QStringLiteral("cannot write the status: ") + down + QStringLiteral(" (trying again, quietly until it works)")}
            << QStringList{QStringLiteral("can write the status again after 1 h 0 min (3600 tries failed)")};

        QTest::newRow("working all along says nothing")
            << QList<Step>{{0, {}}, {1000, {}}, {2000, {}}} << QStringList{} << QStringList{};

        QTest::newRow("one failed try")
            << QList<Step>{{0, {}}, {1000, down}, {2000, {}}}
            << QStringList{QStringLiteral("cannot write the status: ") + down + QStringLiteral(" (trying again, quietly until it works)")}
            << QStringList{QStringLiteral("can write the status again after 1 s (1 try failed)")};

        // The reason changed on the way (the database came up but still recovers): the summary
        // names the last, so the log says what it was at the end.
        QTest::newRow("a changed reason is in the summary")
            << QList<Step>{{0, down}, {1000, down}, {2000, QStringLiteral("the database system is starting up")}, {95'000, {}}}
            << QStringList{QStringLiteral("cannot write the status: ") + down + QStringLiteral(" (trying again, quietly until it works)")}
            << QStringList{QStringLiteral("can write the status again after 1 min 35 s (3 tries failed); the last failure: the database "
                                          "system is starting up")};

        // Two outages: each told, each counted from its own start.
        QTest::newRow("a second outage is a new one")
            << QList<Step>{{0, down}, {1000, down}, {2000, {}}, {3000, {}}, {10'000, QStringLiteral("out of disk")}, {14'000, {}}}
            << QStringList{QStringLiteral("cannot write the status: ") + down + QStringLiteral(" (trying again, quietly until it works)"),
                           QStringLiteral("cannot write the status: out of disk (trying again, quietly until it works)")}
            << QStringList{QStringLiteral("can write the status again after 2 s (2 tries failed)"),
                           QStringLiteral("can write the status again after 4 s (1 try failed)")};

        // The database's message runs over lines (its DETAIL): the log line stays one line.
        QTest::newRow("a reason of several lines is one line")
            << QList<Step>{{0, QStringLiteral("FATAL: no\nDETAIL: forged")}, {500, {}}}
            << QStringList{QStringLiteral("cannot write the status: FATAL: no DETAIL: forged (trying again, quietly until it works)")}
            << QStringList{QStringLiteral("can write the status again after 1 s (1 try failed)")};
        // The database as a whole away: the server's one line for its outage tells it, and a
        // task that only met that says nothing of its own, neither at the start nor at the end.
        QTest::newRow("an outage the server's log tells already")
            << QList<Step>{{0, down, true}, {1000, down, true}, {2000, {}}} << QStringList{} << QStringList{};
        QTest::newRow("a failure of its own after one told elsewhere")
            << QList<Step>{{0, down, true}, {1000, QStringLiteral("permission denied"), false}, {3000, {}}}
            << QStringList{QStringLiteral("cannot write the status: permission denied (trying again, quietly until it works)")}
            << QStringList{QStringLiteral("can write the status again after 3 s (2 tries failed)")};
    }

    void linesOfOutages()
    {
        QFETCH(QList<Step>, steps);
        QFETCH(QStringList, warnings);
        QFETCH(QStringList, infos);
        qint64 now = 0;
        QStringList warned;
        QStringList told;
        OutageLog log(
            QStringLiteral("write the status"), [&now] { return now; }, [&warned](const QString &line) { warned << line; },
            [&told](const QString &line) { told << line; });
        for (const Step &step : steps) {
            now = step.at;
            if (step.reason.isEmpty())
                log.succeeded();
            else
                log.failed(step.reason, step.toldElsewhere);
            QCOMPARE(log.failing(), !step.reason.isEmpty());
        }
        QCOMPARE(warned, warnings);
        QCOMPARE(told, infos);
    }
};

} // namespace tst_server_outagelog

QTEST_GUILESS_MAIN(tst_server_outagelog::TestOutageLog)
#include "tst_outagelog.moc"
