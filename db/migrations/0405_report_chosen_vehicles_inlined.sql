-- The vehicles a report dialog chose, for the lot and dispatch lists: without a setting of its
-- own (a search path kept PostgreSQL from folding it into the list's query), so a list of the
-- whole lot no longer gathers every chosen vehicle with every column first and joins it back to
-- its row; names carry their schemas, as the caller's search path reads them. Same rows.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE OR REPLACE FUNCTION pl_report_chosen_vehicles(pool integer, predicate text, items text, vendor_type integer, yard integer)
RETURNS SETOF vw_pl_report_vehicle
LANGUAGE sql STABLE
AS $$
    SELECT * FROM quendrix.pl_report_vehicles(pool, nullif(predicate, ''), nullif(items, ''), NULL, vendor_type, yard)
$$;
