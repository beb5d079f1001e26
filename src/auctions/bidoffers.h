#pragma once

#include <QString>

// What a console offers above the current high bid A: the split bids A + 10, 25 and 50, the
// "+$250" and "+$1000" bids, and "+$Round", the hundreds at least 51 above A (halves to the
// even hundred).
struct TBidOffers
{
    qint64 Split10 = 0;
    qint64 Split25 = 0;
    qint64 Split50 = 0;
    qint64 Plus250 = 0;
    qint64 Plus1000 = 0;
    qint64 Round = 0;

    static TBidOffers Above(qint64 amount);
    static qint64 RoundBid(qint64 amount);
};
