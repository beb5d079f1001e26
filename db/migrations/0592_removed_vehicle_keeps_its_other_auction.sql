-- A vehicle taken off the sale line of its current auction while it stays placed in another
-- auction (the earlier one it did not sell in, or a later one) points to that auction again,
-- the latest by date, instead of to none: the vehicle record names the auction it runs in as
-- long as it has one. A vehicle left in no auction has no current auction, as before.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_inventory_latest_auction: its current text is db/routines/quendrix/pl_inventory_latest_auction.sql
-- Routine quendrix.usp_pl_delcar_from_sale_line: its current text is db/routines/quendrix/usp_pl_delcar_from_sale_line.sql
-- Routine quendrix.usp_pl_delcars_from_sale_line: its current text is db/routines/quendrix/usp_pl_delcars_from_sale_line.sql
