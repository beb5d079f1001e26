#pragma once

#include <QStringList>

class QCoreApplication;

// zelto-bidserver simulate: seeded internet bidders against a running bid server, optionally
// with an auctioneer driving one sale line, and the time from each bid to the moment every
// simulated connection saw it. --make-bidders creates the bidders' logins first.
int runSimulator(QCoreApplication &app, const QStringList &arguments);
