/*
 * Works out the next bids from the current amount, with plain additions and one rounded step.
 */
#include "auctions/bidoffers.h"


qint64 TBidOffers::RoundBid(qint64 amount)
{
    // 1000 gives 1051, so 1100; 999 gives 1050, an even half, so 1000.
    const qint64 shifted = amount + 51;
    qint64 hundreds = shifted / 100;
    const qint64 rest = shifted % 100;
    if (rest > 50 || (rest == 50 && hundreds % 2 != 0))
        ++hundreds;
    return hundreds * 100;
}

TBidOffers TBidOffers::Above(qint64 amount)
{
    TBidOffers offers;
    offers.Split10 = amount + 10;
    offers.Split25 = amount + 25;
    offers.Split50 = amount + 50;
    offers.Plus250 = amount + 250;
    offers.Plus1000 = amount + 1000;
    offers.Round = RoundBid(amount);
    return offers;
}
