-- A sale line is taken from the client that holds it only when the caller says the clerk was
-- asked, however the status change is reached (not only through the console's opening of the
-- line); and a console's No Sale is judged under the sale line's lock as every other result is:
-- the status and the no-sale mark change together, only from the console that holds the line,
-- only for the vehicle on its block and never for a vehicle sold meanwhile.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine pkg_pl_bidding.console_no_sale: its current text is db/routines/pkg_pl_bidding/console_no_sale.sql
-- Routine pkg_pl_bidding.open_sale_line: its current text is db/routines/pkg_pl_bidding/open_sale_line.sql
-- Routine pkg_pl_bidding.setsalelinestatus: its current text is db/routines/pkg_pl_bidding/setsalelinestatus.sql

-- ---- Status changes --------------------------------------------------------------------------

DROP FUNCTION IF EXISTS pkg_pl_bidding.setsalelinestatus(integer, integer, integer, integer);
