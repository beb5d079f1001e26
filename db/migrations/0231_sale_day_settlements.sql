-- Every way a sale day records a result goes through one routine of the server, under the sale
-- line's lock (the lock every bid takes): the clerk's settlement at the live console (the winning
-- bid dialog), the auto-auctioneer's, the whole-car Sold and IF, bid entry after the sale, and the
-- seller's or buyer's yes to a will call or IF. A console settles only a vehicle whose bidding it
-- stopped itself (status gone or sold, its own lease), at the high bid the database took and to
-- the internet bidder who holds it; bid entry's write is refused when the row changed since the
-- clerk read it, naming who sold the vehicle, when and for how much.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
