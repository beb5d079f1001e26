-- Upkeep of a vendor receipt after it was posted, on the server: deleting it, which opens again
-- everything it closed, and taking one vehicle out of it, which leaves the vehicle unbilled and
-- unpaid by the vendor and the rest of the receipt in place. Each routine checks the session's
-- pool and right, records the action in the exception log and does all of its writes or none;
-- the answer is empty on success, else why nothing changed. They run as the session, so the
-- guards on closed vehicles and issued payments hold for it.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
