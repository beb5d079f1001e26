-- Demo: every vehicle the program takes in is marked open (action pending) until it is closed.
-- A few demo vehicles were written without the mark, open in every other sense: once sold and
-- paid on the sale day, no advance vendor run paid their vendors, which takes open vehicles only.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

UPDATE pl_inventory SET action_pending = 1 WHERE action_pending IS NULL AND closed_date IS NULL;
