-- The Network tab's pickup goes through the pickup dialog, which stores the mileage, odometer,
-- keys and drivability with the date; the routine that took only the date goes.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
DROP FUNCTION IF EXISTS pkg_pl_dovrel.mark_picked_up(integer, timestamp without time zone);
-- Routine pkg_pl_dovrel.mark_picked_up: its current text is db/routines/pkg_pl_dovrel/mark_picked_up.sql
