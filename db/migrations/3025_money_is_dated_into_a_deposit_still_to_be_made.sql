-- A vehicle's vendor payment could be written, or moved, onto an earlier day: the add editor's
-- Payment Date of yesterday put cash into yesterday's vendor deposit, already made, and a check
-- the pool paid out into yesterday's Cash Disbursements Journal. The guard of money that stays as
-- it went judges the row a session inserts too, and the day, till, direction or kind it is given:
-- money taken belongs to a deposit still to be made, money paid out to a day still open (a check
-- taken keeps the date written on it while it waits to be deposited).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Routine quendrix.pl_vendor_payment_deposited: its current text is db/routines/quendrix/pl_vendor_payment_deposited.sql
DROP TRIGGER pl_vendor_payment_deposited ON pl_vendor_payment;
CREATE TRIGGER pl_vendor_payment_deposited BEFORE INSERT OR UPDATE OR DELETE ON pl_vendor_payment
    FOR EACH ROW EXECUTE FUNCTION pl_vendor_payment_deposited();
