/*
 * Runs a callback at a fixed interval on a separate thread and feeds its outcome to an outage log.
 * start gives that thread a timer, each timeout calls run there, and run records a database error
 * as a failure and a true result as a recovery.
 */
#include "app/periodicwork.h"

#include "app/session.h"

#include <QTimer>

PeriodicWork::PeriodicWork(const ServerContext &context, const QString &task)
    : m_connection(context.settings.database, 1, &context.settings.limits)
    , m_outage(task)
{
    m_connection.reportTo(*context.auth);
}

PeriodicWork::~PeriodicWork()
{
    // Waiting lets a run in progress end before the members it uses are destroyed.
    m_thread.quit();
    m_thread.wait();
}

void PeriodicWork::start(int intervalSeconds, std::function<bool()> work)
{
    if (intervalSeconds <= 0 || m_thread.isRunning())
        return;
    m_work = std::move(work);
    auto *timer = new QTimer;
    timer->setInterval(intervalSeconds * 1000);
    timer->moveToThread(&m_thread);
    // With the timer as context object, run executes in the timer's thread, not the caller's.
    QObject::connect(timer, &QTimer::timeout, timer, [this] { run(); });
    QObject::connect(&m_thread, &QThread::finished, timer, &QObject::deleteLater);
    m_thread.start();
    // A QTimer may only be started from the thread it lives in, hence the queued call.
    QMetaObject::invokeMethod(timer, qOverload<>(&QTimer::start), Qt::QueuedConnection);
}

void PeriodicWork::run()
{
    try {
        if (!m_work())
            return;
    } catch (const EDatabaseError &error) {
        // The database away as a whole is the server's outage line, not this work's.
        m_outage.failed(error.message(), DatabaseOutage::tells(error));
        return;
    }
    m_outage.succeeded();
}
