-- The vendor entities with their company's name under the name the representative picker
-- lists and sorts by, and a representative's default office, so that the picker reads a large
-- domain in one join.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- View quendrix.vw_pl_vendor_orgbox: its current text is db/routines/quendrix/vw_pl_vendor_orgbox.sql
