-- Selling a vehicle of the pool to the network: it is recorded as sold in one of the pool's
-- "NETWORK SALE" auctions to the network pool as buyer, at the amount that pool paid. The
-- session's own rights apply: the auction, the vehicle and the buyer must all be its pool's.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.usp_pl_sale_network_car: its current text is db/routines/quendrix/usp_pl_sale_network_car.sql
