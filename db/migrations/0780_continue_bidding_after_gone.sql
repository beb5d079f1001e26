-- The winning bid dialog's Continue Bidding puts the vehicle it was settling back into bidding:
-- a sale line in status 3 (settling after Gone) may go back to 2. Until now only 1, 2 and 8 could,
-- so the console's reopening was refused and the clerk was left with a vehicle no one could bid on
-- or settle. A vehicle that was sold meanwhile is still refused, as every reopening is.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine pkg_pl_bidding.setsalelinestatus: its current text is db/routines/pkg_pl_bidding/setsalelinestatus.sql
