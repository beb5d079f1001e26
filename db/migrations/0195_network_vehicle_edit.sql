-- The destination pool edits the network vehicle it handles: its description, claim, condition
-- and value, and its representative and office. The vehicle stays a row of the origin pool, whose
-- row policy keeps the destination out, so the change goes through one function that checks the
-- destination itself. The change history is written by the vehicle's trigger, as for any edit.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine pkg_pl_dovrel.update_network_car: its current text is db/routines/pkg_pl_dovrel/update_network_car.sql
