-- A buyer receipt that is deleted or cleared takes the floor plan it gave its vehicles along:
-- a vehicle no longer paid through a floor plan company is not shown as owed by it, nor offered
-- for that company's payment. A vehicle whose floor plan payment is recorded keeps it.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine pkg_pl_complex_payment.undo_buyer_receipt: its current text is db/routines/pkg_pl_complex_payment/undo_buyer_receipt.sql
