#pragma once

#include "common/paramlist.h"

#include <QJsonObject>

// A bidding event as list 2210 carries it: the stored values by name, then EventSeq. Numbers
// travel as integers, everything else as text. The application server passes the events in this
// form to the sessions that follow an auction, and the bid server to its internet bidders, so
// that a console reads the same list from either.
ParamList bidEventParams(const QJsonObject &values, qint64 eventSeq);
