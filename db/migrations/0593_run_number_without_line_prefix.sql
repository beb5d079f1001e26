-- A sale line need not have a prefix; the run number of a vehicle placed on such a line is then
-- its position alone ("007"). The prefix was joined with ||, which made the whole run number
-- empty, so the vehicle stood on the line without a run number.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_auction_inventory_run_number: its current text is db/routines/quendrix/pl_auction_inventory_run_number.sql
