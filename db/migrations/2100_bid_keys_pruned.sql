-- Bid keys are pruned by their age (pkg_pl_bidding.prune_bid_keys, run by the bid server every
-- hour): the index finds the old ones without reading the day's.
CREATE INDEX vb_bid_key_made_at ON vb_bid_key (made_at);
