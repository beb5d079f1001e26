-- A document prints the letterhead of the pool whose rows it shows, and a session reaches only
-- its own pool's rows: the letterhead view gives a session its own pool's alone. The server's own
-- connections, which have no session pool, keep every pool's.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- View quendrix.vw_pl_pool_letterhead: its current text is db/routines/quendrix/vw_pl_pool_letterhead.sql
