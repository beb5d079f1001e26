-- Bids a yard user places for a bidder before the sale (phone and absentee bids) follow the bid
-- server's rules: a bid reaches the next increment above the high bid, and a bid with the bid-agent
-- flag ("Bid Watch") is a proxy maximum that bids only as far as it takes: the higher maximum wins at
-- one increment above the other (capped at its maximum), the earlier one at a tie, and the high
-- bidder bidding again raises his own maximum without bidding against himself. The auction's time
-- is the moment on-line and proxy bids stop: from then on a direct bid is refused. Without an
-- auction the bid goes to the vehicle's own.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_placebid_direct: its current text is db/routines/quendrix/pl_placebid_direct.sql
