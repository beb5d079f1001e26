#include "bid/bidlines.h"

#include "core/serverlog.h"

#include <QThread>

class BidLines::Line : public QObject
{
public:
    Line(const DatabaseSettings &settings, const QString &applicationName, const ServerLimits *own)
        : database(settings, applicationName, own)
    {
    }
    BidDatabase database;
};

BidLines::BidLines(const DatabaseSettings &settings, int lines, const QString &name, const ServerLimits *own)
{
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
        QMetaObject::invokeMethod(line, [line] { delete line; }, Qt::BlockingQueuedConnection);
        thread.thread->quit();
        thread.thread->wait();
        delete thread.thread;
    }
}

void BidLines::run(quint64 key, std::function<void(BidDatabase &)> job)
{
    Line *line = m_threads.at(int(key % quint64(m_threads.size()))).line;
    QMetaObject::invokeMethod(line, [line, job = std::move(job)] { job(line->database); }, Qt::QueuedConnection);
}

void BidLines::post(quint64 key, std::function<void(BidDatabase &)> work, const QString &what)
{
    run(key, [work = std::move(work), what](BidDatabase &database) {
        try {
            work(database);
        } catch (const EDatabaseError &error) {
            ServerLog::warning(QStringLiteral("cannot %1: %2").arg(what, error.message()));
        }
    });
}
