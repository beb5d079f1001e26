-- An office made for a representative added under one of the pool's catch-all companies
-- (individuals, non-auto individuals, dealers): named and placed as the representative, the
-- representative reporting to it and filing under it by default.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_create_office_for_adjuster: its current text is db/routines/quendrix/pl_create_office_for_adjuster.sql
