-- Whether a run number is prime is read with the session's rights by the vendor fee calculation
-- a session runs, so the sessions may execute it (a new function is executable by no session
-- until its migration grants it). It sees only the slots of the session's pool.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
