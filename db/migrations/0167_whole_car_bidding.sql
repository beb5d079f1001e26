-- The whole-car bidding console: a vehicle's options as one text for the console's list, and
-- the clerk's Sold and IF of the vehicle on the block as one call, so that the auction row, the
-- vehicle's sale and the buyer fee land together before any message or print goes out.
-- Both run with the caller's rights: the row policies keep them to the session's pool.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.get_vehicle_options: its current text is db/routines/quendrix/get_vehicle_options.sql
-- Routine quendrix.pl_vb_whole_car_settle: its current text is db/routines/quendrix/pl_vb_whole_car_settle.sql
