-- A yard walk's positions written in one call: each line "stock<TAB>row<TAB>slot" moves the
-- session pool's vehicle of that stock number. Every line is tried on its own, so one refused
-- line leaves the others written, and each comes back with whether it was written and why not.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
