-- The plan choice asks each of a vendor's plans whether its criteria take the vehicle. As a SQL
-- function that is not inlined, the question was parsed and planned again on every call (once
-- per plan and vehicle), with the row policies of the office table expanded each time. In
-- PL/pgSQL its plan is kept for the session; the criteria are the same.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_vfp_takes: its current text is db/routines/quendrix/pl_vfp_takes.sql
