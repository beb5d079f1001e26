-- A console bids only on the sale line it runs: the floor's bids, and the repeat of an internet
-- bidder's maximum, come from the session that holds the sale line, as its status changes and
-- split increments do. A viewer, or an auctioneer whose sale line another console has taken
-- over, can no longer raise the price of the vehicle the line's auctioneer is selling.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine pkg_pl_bidding.pl_placebid: its current text is db/routines/pkg_pl_bidding/pl_placebid.sql
