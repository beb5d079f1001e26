/*
 * Moves each job onto one of the threads in m_threads and turns the database errors caught there
 * into a BidFailure. Both forms of post() wrap their work in a job for run(), which queues it to
 * the Line its key selects; the job then calls attempt() in that thread. m_threads is filled in
 * the constructor and left as it is afterwards, so run() reads it without a lock.
 */
#include "bid/bidlines.h"

#include "core/databaseoutage.h"
#include "core/serverlog.h"

#include <QThread>

// Queued calls aimed at this object run in the thread it was moved to, so only one job at a time
// uses its database.
class BidLines::Line : public QObject
{
public:
    Line(const DatabaseSettings &settings, const QString &applicationName, const ServerLimits *own)
        : database(settings, applicationName, own)
    {
    }
    BidDatabase database;
};

QString BidFailure::logText() const
{
    return sqlState.isEmpty() ? message : DatabaseCondition::logText(sqlState, message);
}

BidLines::BidLines(const DatabaseSettings &settings, int lines, const QString &name, const ServerLimits *own, DatabaseOutage *outage)
    : m_outage(outage)
{
    // At least one line even when 0 is asked for, since run() divides by the number of threads.
    for (int i = 0; i < qMax(1, lines); ++i) {
        Thread thread{new QThread, new Line(settings, QStringLiteral("zelto-bidserver %1").arg(name), own)};
        thread.thread->setObjectName(QStringLiteral("%1-%2").arg(name).arg(i + 1));
        thread.line->moveToThread(thread.thread);
        thread.thread->start();
        m_threads.append(thread);
    }
}

BidLines::~BidLines()
{
    // The work under way finishes first; the connections close in their own threads.
    for (const Thread &thread : std::as_const(m_threads)) {
        Line *line = thread.line;
        // This call queues behind the jobs already posted, so they all run before the line goes.
        // From a line's own thread it would wait for itself.
        QMetaObject::invokeMethod(line, [line] { delete line; }, Qt::BlockingQueuedConnection);
        thread.thread->quit();
        thread.thread->wait();
        delete thread.thread;
    }
}

void BidLines::run(quint64 key, std::function<void(BidDatabase &)> job)
{
    // With 4 lines, key 10 goes to index 2 each time, which keeps one key's jobs in order.
    Line *line = m_threads.at(int(key % quint64(m_threads.size()))).line;
    QMetaObject::invokeMethod(line, [line, job = std::move(job)] { job(line->database); }, Qt::QueuedConnection);
}

bool BidLines::attempt(BidDatabase &database, const std::function<void()> &work, BidFailure *failure)
{
    try {
        work();
        if (m_outage)
            m_outage->answered(database.connectedLast());
        return true;
    } catch (const PgError &error) {
        failure->message = error.message();
        failure->sqlState = error.sqlState();
        if (DatabaseCondition::classify(error.sqlState(), error.message()).kind != DatabaseCondition::Kind::None) {
            if (m_outage) {
                m_outage->failed(error);
                failure->told = m_outage->condition().reasonFor(error.sqlState(), error.message()).phrase();
            } else {
                failure->told = DatabaseCondition::classify(error.sqlState(), error.message()).phrase();
            }
        }
    } catch (const EDatabaseError &error) {
        // No code and no phrase are set here, so isOutage() is false and post() logs the message.
        failure->message = error.message();
    }
    return false;
}

void BidLines::post(quint64 key, std::function<void(BidDatabase &)> work, const QString &what)
{
    run(key, [this, work = std::move(work), what](BidDatabase &database) {
        BidFailure failure;
        if (!attempt(database, [&] { work(database); }, &failure) && !failure.isOutage())
            ServerLog::warning(QStringLiteral("cannot %1: %2").arg(what, failure.logText()));
    });
}
