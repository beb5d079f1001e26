-- Routines that run with their owner's rights look up the tables they name along their search
-- path, and PostgreSQL searches the session's temporary schema first unless the path names it: a
-- session could make a temporary table pl_auction with another pool's auction marked as its own,
-- and the bidding routines' pool check would read it. Every such routine now names the temporary
-- schema last, after the path it had.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
