-- The deficits view with the figures of network sales: a vehicle sold in one of the pool's
-- "NETWORK SALE" auctions has a network result (what the network pool paid, plus the network
-- advance charges prepaid, less the advance charges) and what of it is still to settle once the
-- proceeds received (type 11) and the losses paid (type 13) are counted.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- View quendrix.v_pl_deficit: its current text is db/routines/quendrix/v_pl_deficit.sql
