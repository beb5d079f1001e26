-- The vehicles a report dialog chose, for the lot and dispatch lists: without a setting of its
-- own (a search path kept PostgreSQL from folding it into the list's query), so a list of the
-- whole lot no longer gathers every chosen vehicle with every column first and joins it back to
-- its row; names carry their schemas, as the caller's search path reads them. Same rows.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_report_chosen_vehicles: its current text is db/routines/quendrix/pl_report_chosen_vehicles.sql
