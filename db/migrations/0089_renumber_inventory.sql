-- A yard walk's positions written in one call: each line "stock<TAB>row<TAB>slot" moves the
-- session pool's vehicle of that stock number. Every line is tried on its own, so one refused
-- line leaves the others written, and each comes back with whether it was written and why not.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_renumber_inventory: its current text is db/routines/quendrix/pl_renumber_inventory.sql
