-- The detail panel of the Network tab. The panel reads v_pl_detail as the session, and the
-- origin pool's row policy hides a received vehicle from it, so the panel showed nothing. This
-- function returns the detail row of a network vehicle to the pools at either end of it, and
-- nothing to any other pool.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine pkg_pl_dovrel.network_detail: its current text is db/routines/pkg_pl_dovrel/network_detail.sql
