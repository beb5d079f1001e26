-- A scanned list of hundreds of stock numbers is checked and moved into a sale line in a few
-- statements instead of a dozen per vehicle: each statement of the pool's row policies asks
-- for the session's identity again, and the placing routine's triggers ran once per statement.
-- The answers stay those of the vehicle-by-vehicle routines, which still place what the sets
-- cannot (a vehicle that moves within the auction, a list naming a vehicle or a place twice).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_sale_list_vehicles: its current text is db/routines/quendrix/pl_sale_list_vehicles.sql
-- Routine quendrix.pl_test_addcars_to_sale: its current text is db/routines/quendrix/pl_test_addcars_to_sale.sql
-- Routine quendrix.pl_addcars_to_sale_line: its current text is db/routines/quendrix/pl_addcars_to_sale_line.sql
