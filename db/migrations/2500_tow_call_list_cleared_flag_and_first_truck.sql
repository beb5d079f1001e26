-- The Tow Calls list ticks a call that is cleared: its "Cleared" column is a flag (1 once the call
-- has a cleared date), not a second copy of the Cleared Date; and its "1st Truck" and "1st Truck
-- Driver" are those of the call's first truck, not of the one dispatched last. The flag changes the
-- column's type, so the view is made again from its file with the same names and rights.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- View quendrix.v_pl_tow_call: its current text is db/routines/quendrix/v_pl_tow_call.sql

DROP VIEW IF EXISTS v_pl_tow_call;
