-- The journal read the money wrongly: every payment was signed by its direction over its absolute
-- amount, so a receipt's offset rows (stored negative, to cancel the vehicle payments they close)
-- were counted as more money paid, and a vendor paid through a receipt showed about three times
-- over; "Vehicle Sold" took the last bid instead of the sale price, and the buyer's purchase
-- held the buyer fee alone of the sale's twelve fees. Now:
--   - every amount is signed as it is stored: a payment received positive, one paid out
--     negative, a negative amount (an offset) keeping its own sign the other way;
--   - in a vendor company's entries, a receipt's vehicle payments and the offset rows that close
--     them are one figure (nothing when they cancel, as they do), so each vendor payment counts
--     once, by the check or transfer that carried it;
--   - "Vehicle Sold" is the sale price, the vehicle's buyer fees are one entry per fee of its
--     sale, and "Vehicle Bought" is what the buyer owes for it: the sale price and every fee;
--   - a check written from a vehicle's own payments and voided paid nothing and is left out.
--     (A receipt's voided check leaves its receipt standing, paid as it was, until the receipt is
--     undone; the journal follows the receipt.)
-- A vehicle's own vendor checks can now be cleared and voided like the receipts' (the check
-- registers), so the vendor payment gets the two dates the outgoing checks have.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

ALTER TABLE pl_vendor_payment ADD COLUMN IF NOT EXISTS cleared_date timestamp;
ALTER TABLE pl_vendor_payment ADD COLUMN IF NOT EXISTS voided_date timestamp;
-- Routine pkg_pl_accounting.sale_line: its current text is db/routines/pkg_pl_accounting/sale_line.sql
-- Routine pkg_pl_accounting.buyer_fees: its current text is db/routines/pkg_pl_accounting/buyer_fees.sql
-- Routine pkg_pl_accounting.sale_price: its current text is db/routines/pkg_pl_accounting/sale_price.sql
-- Routine pkg_pl_accounting.vendor_payment_amount: its current text is db/routines/pkg_pl_accounting/vendor_payment_amount.sql
-- Routine pkg_pl_accounting.payment_amount: its current text is db/routines/pkg_pl_accounting/payment_amount.sql
-- Routine pkg_pl_accounting.is_offset: its current text is db/routines/pkg_pl_accounting/is_offset.sql
-- Routine pkg_pl_accounting.write_car_rows: its current text is db/routines/pkg_pl_accounting/write_car_rows.sql
-- Routine pkg_pl_accounting.write_vendor_rows: its current text is db/routines/pkg_pl_accounting/write_vendor_rows.sql
-- Routine pkg_pl_accounting.write_buyer_rows: its current text is db/routines/pkg_pl_accounting/write_buyer_rows.sql

-- The helper that signed by direction over the absolute amount is gone with its callers.
DROP FUNCTION IF EXISTS pkg_pl_accounting.signed(numeric, boolean);
