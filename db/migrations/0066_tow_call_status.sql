-- One row per tow call with its progress derived from the event dates, its counters, totals,
-- current truck and the first item's pickup and delivery places.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- View quendrix.v_pl_tow_call: its current text is db/routines/quendrix/v_pl_tow_call.sql
