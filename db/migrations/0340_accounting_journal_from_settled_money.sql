-- The accounting journal of a period is built from the money settled in its month, per scope
-- (vehicles, vendor companies, buyer companies, or all three), by one routine: it checks the
-- session, records the action in the exception log, removes what the scope had of the period
-- and writes it anew, all in one transaction. Creating a period twice therefore leaves the same
-- rows (a re-creation after a correction picks the correction up); deleting removes the scope's
-- rows of the period. The rules are described in docs/accounting-journal.md.
-- Corrections of an entry's amount, vendor or buyer are checked (the company must belong to the
-- pool's domain of its side) and recorded as they are made.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine pkg_pl_accounting.signed: dropped by a later migration
-- Routine pkg_pl_accounting.payment_stands: its current text is db/routines/pkg_pl_accounting/payment_stands.sql
-- Routine pkg_pl_accounting.write_car_rows: its current text is db/routines/pkg_pl_accounting/write_car_rows.sql
-- Routine pkg_pl_accounting.write_vendor_rows: its current text is db/routines/pkg_pl_accounting/write_vendor_rows.sql
-- Routine pkg_pl_accounting.write_buyer_rows: its current text is db/routines/pkg_pl_accounting/write_buyer_rows.sql
-- Routine pkg_pl_accounting.period_action: its current text is db/routines/pkg_pl_accounting/period_action.sql
-- Routine pkg_pl_accounting.create_vendor_data: its current text is db/routines/pkg_pl_accounting/create_vendor_data.sql
-- Routine pkg_pl_accounting.delete_vendor: its current text is db/routines/pkg_pl_accounting/delete_vendor.sql
-- Routine pkg_pl_accounting.create_period_v_data: its current text is db/routines/pkg_pl_accounting/create_period_v_data.sql
-- Routine pkg_pl_accounting.delete_v_period: its current text is db/routines/pkg_pl_accounting/delete_v_period.sql
-- Routine pkg_pl_accounting.create_buyer_data: its current text is db/routines/pkg_pl_accounting/create_buyer_data.sql
-- Routine pkg_pl_accounting.delete_buyer: its current text is db/routines/pkg_pl_accounting/delete_buyer.sql
-- Routine pkg_pl_accounting.create_period_b_data: its current text is db/routines/pkg_pl_accounting/create_period_b_data.sql
-- Routine pkg_pl_accounting.delete_b_period: its current text is db/routines/pkg_pl_accounting/delete_b_period.sql
-- Routine pkg_pl_accounting.create_inventory_data: its current text is db/routines/pkg_pl_accounting/create_inventory_data.sql
-- Routine pkg_pl_accounting.delete_inventory: its current text is db/routines/pkg_pl_accounting/delete_inventory.sql
-- Routine pkg_pl_accounting.create_period_data: its current text is db/routines/pkg_pl_accounting/create_period_data.sql
-- Routine pkg_pl_accounting.delete_period: its current text is db/routines/pkg_pl_accounting/delete_period.sql
-- Routine pkg_pl_accounting.create_period_all_data: its current text is db/routines/pkg_pl_accounting/create_period_all_data.sql
-- Routine pkg_pl_accounting.delete_all_period: its current text is db/routines/pkg_pl_accounting/delete_all_period.sql

-- The bodies the routine replaced.
DROP FUNCTION IF EXISTS pkg_pl_accounting.post(integer, integer, timestamp), pkg_pl_accounting.unpost(integer, integer, timestamp),
    pkg_pl_accounting.post_buyers(integer, integer, timestamp), pkg_pl_accounting.unpost_buyers(integer, integer, timestamp),
    pkg_pl_accounting.post_cars(integer, integer, timestamp), pkg_pl_accounting.unpost_cars(integer, integer, timestamp);
-- Routine quendrix.pl_accounting_corrected: its current text is db/routines/quendrix/pl_accounting_corrected.sql
CREATE TRIGGER pl_accounting_corrected BEFORE UPDATE ON pl_accounting
    FOR EACH ROW WHEN (OLD.trans_amount IS DISTINCT FROM NEW.trans_amount OR OLD.vendor_id IS DISTINCT FROM NEW.vendor_id
                       OR OLD.buyer_id IS DISTINCT FROM NEW.buyer_id)
    EXECUTE FUNCTION pl_accounting_corrected();
-- View quendrix.v_pl_accounting: its current text is db/routines/quendrix/v_pl_accounting.sql
