/*
 * Shares out one thread's paced turns to bid. A bidder refused by mayBid joins the line, and the
 * single-shot timer runs serve, which hands due turns to the front through takeTurn. m_line and
 * m_waiting hold the same bidders and must change together.
 */
#include "bidsim/simcrowd.h"

namespace sim {

Crowd::Crowd(Stats &stats, double rate)
    : m_stats(stats)
    , m_pace(rate)
    , m_turn(new QTimer(this))
{
    m_turn->setSingleShot(true);
    m_turn->setTimerType(Qt::PreciseTimer);
    connect(m_turn, &QTimer::timeout, this, &Crowd::serve);
}

bool Crowd::mayBid(SimBidder *bidder)
{
    // With others in line a newcomer may not overtake them, even when a turn is due.
    if (m_line.empty() && m_pace.take(m_stats.clock.nsecsElapsed() / 1000, false))
        return true;
    if (!m_waiting.contains(bidder)) {
        m_waiting.insert(bidder);
        m_line.push_back(bidder);
    }
    serveLater();
    return false;
}

void Crowd::serve()
{
    // Each turn goes to the first in line that still wants to bid.
    while (!m_line.empty()) {
        const qint64 now = m_stats.clock.nsecsElapsed() / 1000;
        if (!m_pace.due(now))
            break;
        SimBidder *bidder = m_line.front();
        m_line.pop_front();
        m_waiting.remove(bidder);
        // A bidder that declines uses up no turn, so the next is asked at once.
        if (bidder->takeTurn())
            m_pace.take(now, true);
    }
    serveLater();
}

void Crowd::serveLater()
{
    if (m_line.empty() || m_turn->isActive())
        return;
    const qint64 waitUs = m_pace.waitUs(m_stats.clock.nsecsElapsed() / 1000);
    // Rounded up, 1200 us to 2 ms: waking early would find no turn due.
    m_turn->start(int((waitUs + 999) / 1000));
}

void Crowd::startBidding()
{
    const QObjectList bidders = children();
    for (QObject *child : bidders) {
        if (auto *bidder = dynamic_cast<SimBidder *>(child))
            bidder->nudge();
    }
}

void Crowd::dropAll(int drop)
{
    const QObjectList bidders = children();
    for (QObject *child : bidders) {
        if (auto *bidder = dynamic_cast<SimBidder *>(child))
            bidder->drop(drop);
    }
}

SimPoller &Crowd::poller()
{
    if (!m_poller)
        m_poller = new SimPoller(this);
    return *m_poller;
}

void Crowd::stop()
{
    m_turn->stop();
    m_line.clear();
    m_waiting.clear();
    const QObjectList bidders = children();
    for (QObject *child : bidders) {
        if (auto *bidder = dynamic_cast<SimBidder *>(child)) {
            if (bidder->onOfferedServer())
                ++tally.onOffered;
            delete bidder;
        }
    }
    // The bidders' links were made on this poller, so it goes after them.
    delete m_poller;
    m_poller = nullptr;
}

} // namespace sim
