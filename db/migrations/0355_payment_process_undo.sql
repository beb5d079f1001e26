-- Payment processes: the stock numbers a run's check pays, and the undo of one advance run,
-- which the sale's undo now shares. A run whose checks have moved on at the bank (a check or a
-- vendor payment deposited, a check cleared or voided) is not undone: its money is out, and
-- removing the receipts would leave the registers naming checks nobody issued.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The check registers stamp a voided check here; the undo looks at it already.
ALTER TABLE pl_buyer_payment ADD COLUMN IF NOT EXISTS voided_date timestamp;
