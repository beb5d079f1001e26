-- The check of a session's links looked the named row up with the id as numeric: PostgreSQL then
-- compares the table's integer key as numeric, cannot use the key's index and reads the whole
-- table for every link of every row written. The id is now given in the key column's own type,
-- so each link is one index probe. A number too large for that type names no row.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine public.check_links: its current text is db/routines/public/check_links.sql
