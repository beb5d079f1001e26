-- Demo: a closed vehicle is done with; it is not ready for sale. The demo's closed vehicles kept
-- the mark from before they were closed, so the sale-line lists of vehicles ready to sell opened
-- on them, each refused when picked.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

UPDATE pl_inventory SET readyforsale = 0 WHERE action_pending = 0 AND readyforsale = 1;
