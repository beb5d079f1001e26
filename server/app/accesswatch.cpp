#include "app/accesswatch.h"

#include "app/login.h"
#include "app/session.h"

#include <QHash>
#include <QTimer>

namespace {

QString accessKey(const SessionAccess &access)
{
    return QString::number(access.userId) + QLatin1Char('\n') + access.domain + QLatin1Char('\n') + access.address;
}

} // namespace

AccessWatch::AccessWatch(const ServerContext &context)
    : m_context(context)
    , m_connection(context.settings.database, 1, &context.settings.limits)
{
    m_connection.reportTo(*context.auth);
}

AccessWatch::~AccessWatch()
{
    m_thread.quit();
    m_thread.wait();
}

void AccessWatch::start(int intervalSeconds)
{
    if (intervalSeconds <= 0 || m_thread.isRunning())
        return;
    auto *timer = new QTimer;
    timer->setInterval(intervalSeconds * 1000);
    timer->moveToThread(&m_thread);
    QObject::connect(timer, &QTimer::timeout, timer, [this] { check(); });
    QObject::connect(&m_thread, &QThread::finished, timer, &QObject::deleteLater);
    m_thread.start();
    QMetaObject::invokeMethod(timer, qOverload<>(&QTimer::start), Qt::QueuedConnection);
}

void AccessWatch::check()
{
    // The sessions of one user at one address share their verdict: asked once.
    QList<SessionAccess> asked;
    QHash<QString, qsizetype> indexes;
    m_context.registry.forEach(
        [&](Session &session) {
            const SessionAccess access = session.access();
            const QString key = accessKey(access);
            if (!indexes.contains(key)) {
                indexes.insert(key, asked.size());
                asked.append(access);
            }
        },
        true);
    if (asked.isEmpty())
        return;
    QList<AccessRefusal> refusals;
    try {
        refusals = checkAccess(m_connection, asked);
    } catch (const EDatabaseError &error) {
        m_outage.failed(error.message(), DatabaseOutage::tells(error));
        return;
    }
    m_outage.succeeded();
    QHash<QString, AccessRefusal> refused;
    for (qsizetype i = 0; i < asked.size(); ++i) {
        if (refusals.at(i) != AccessRefusal::None)
            refused.insert(accessKey(asked.at(i)), refusals.at(i));
    }
    if (refused.isEmpty())
        return;
    m_context.registry.forEach(
        [&](Session &session) {
            const AccessRefusal refusal = refused.value(accessKey(session.access()), AccessRefusal::None);
            if (refusal == AccessRefusal::None)
                return;
            // A statement it is running now would keep the session at work until it ends.
            session.cancelQuery();
            session.post([refusal](Session &ending) { ending.endForAccess(refusal); });
        },
        true);
}
