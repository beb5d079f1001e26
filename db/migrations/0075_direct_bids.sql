-- Bids a yard user places from the vehicle lists for a bidder (a phone or absentee bid), before
-- the vehicle runs: the bid becomes the vehicle's high bid when it is above the current one,
-- and goes into the bid history. The vehicle must be in an auction of the session's pool, the
-- bidder an active bidder of the pool's buyer domain; a sold vehicle and one on the block in
-- live bidding take no direct bid (the console bids for those).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_placebid_direct: its current text is db/routines/quendrix/pl_placebid_direct.sql
