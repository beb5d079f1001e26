-- A plan made a copy in place at the source plan's own vendor kept its own offices and got the
-- source's added to them, so the "copy" was limited to other offices than the source (and each
-- further copy added the rows again). Its offices are now replaced by the source's, as its
-- charges and tow rows are.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_copy_vfp: its current text is db/routines/quendrix/pl_copy_vfp.sql
