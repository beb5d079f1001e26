-- Upkeep of a buyer receipt after it was taken, on the server: moving its date, taking one
-- vehicle out of it with the vehicle's money going to the buyer's on-account balance or to an
-- open A/R prepaid, and charging the buyer a reject fee for one of its vehicles. Each routine
-- checks the session's pool and right, records the action in the exception log and does all of
-- its writes or none (the on-account tables refuse client writes, so these run with the
-- owner's rights). The answer is empty on success, else why not.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
