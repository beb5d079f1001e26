-- A vehicle taken out of an auction from its auctions window no longer names that auction as its
-- current one: it points to the auction it is still placed in with the latest date, or to none,
-- as when it is taken off a sale line. It kept naming the auction it had left, so its editor
-- showed it there and the next sale or cleared bid looked for it in the wrong auction.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_delete_car_from_auction: its current text is db/routines/quendrix/pl_delete_car_from_auction.sql
