-- The advance vendor payment run: the vehicles it may pay, its posting in one call and its undo.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- A process's receipts and payment rows are found by its id.
CREATE INDEX IF NOT EXISTS pl_buyer_payment_migration_ix ON pl_buyer_payment (migration_id);
CREATE INDEX IF NOT EXISTS pl_buyer_payment_receipt_migration_ix ON pl_buyer_payment_receipt (migration_id);
