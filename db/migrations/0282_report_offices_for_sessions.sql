-- The offices a report's predicate names are read by the report's SQL, which the session runs,
-- so the sessions may execute that function (a new function is executable by no session until
-- its migration grants it). It sees only the offices of the session's domains.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
