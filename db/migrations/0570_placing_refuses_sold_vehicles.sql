-- Placing a vehicle into a sale line refuses a vehicle sold in another auction, as the list
-- move's check already did: a scanned label, a drop or a run-number pick of a sold vehicle would
-- otherwise make the new auction the vehicle's own and strand its sale in the old one. The
-- placing by run number of check-in, the vehicle lists and the car editor refuses it alike.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.usp_pl_addcar_to_sale_line: its current text is db/routines/quendrix/usp_pl_addcar_to_sale_line.sql
