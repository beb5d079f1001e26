-- The local copy of a network vehicle: an ordinary vehicle of the destination pool that the
-- destination sells in its own auctions. Only the destination creates, synchronises and
-- deletes it, and copies photo names between the two records.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
