-- The accounting journal of a period is built from the money settled in its month, per scope
-- (vehicles, vendor companies, buyer companies, or all three), by one routine: it checks the
-- session, records the action in the exception log, removes what the scope had of the period
-- and writes it anew, all in one transaction. Creating a period twice therefore leaves the same
-- rows (a re-creation after a correction picks the correction up); deleting removes the scope's
-- rows of the period. The rules are described in docs/accounting-journal.md.
-- Corrections of an entry's amount, vendor or buyer are checked (the company must belong to the
-- pool's domain of its side) and recorded as they are made.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The bodies the routine replaced.
DROP FUNCTION IF EXISTS pkg_pl_accounting.post(integer, integer, timestamp), pkg_pl_accounting.unpost(integer, integer, timestamp),
    pkg_pl_accounting.post_buyers(integer, integer, timestamp), pkg_pl_accounting.unpost_buyers(integer, integer, timestamp),
    pkg_pl_accounting.post_cars(integer, integer, timestamp), pkg_pl_accounting.unpost_cars(integer, integer, timestamp);
CREATE TRIGGER pl_accounting_corrected BEFORE UPDATE ON pl_accounting
    FOR EACH ROW WHEN (OLD.trans_amount IS DISTINCT FROM NEW.trans_amount OR OLD.vendor_id IS DISTINCT FROM NEW.vendor_id
                       OR OLD.buyer_id IS DISTINCT FROM NEW.buyer_id)
    EXECUTE FUNCTION pl_accounting_corrected();
