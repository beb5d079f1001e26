-- Settled money changes only inside the routine that settles or undoes it. A statement a
-- session sends itself (its role is one of the session roles) may no longer:
-- - mark a vehicle paid or unpaid, nor move it to another receipt (the sale line's paid mark and
--   receipt, the vehicle's receipt and paid date, and the floor plan a posting gave it);
-- - complete a receipt, or change or remove a completed one (a buyer receipt its posting
--   completed, an A/R payment receipt, a vendor receipt, a payment run's receipt);
-- - attach a charge or a prepaid to a receipt, or change or remove a charge a receipt paid;
-- - set a payment's deposited, cleared, voided or float date, nor change the amount, kind,
--   receipt or till of a payment that is deposited, cleared or voided, sits in a closed or
--   accepted till or belongs to a completed receipt, nor remove one (a vendor's deposited
--   check likewise);
-- - insert a till that is closed or accepted already, nor change or remove a payment process.
-- The routines that settle and undo run with their owner's rights and check the session's pool
-- themselves; each change they make to a settled row is recorded as an exceptional event.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- What the sessions keep of the money tables is what their own statements need (the reviewed
-- list is tests/db/moneywrites.cases). The dates the check registers keep are theirs alone
-- (mark_checks and the voids); a payment or a charge joins a receipt only through the receipt's
-- routines (the receipt editor writes its new receipt's payments with it); receipts are
-- completed by their postings. A payment's amount, kind and owner change through the A/R
-- payment, split and restore routines; a session corrects its texts.
REVOKE INSERT, UPDATE ON pl_buyer_payment FROM zelto_user, zelto_admin;
GRANT INSERT (id, receipt_id, the_date, payment_type_id, amount, outgoing, num, doc_number, description, company_id, orgbox_id,
              vendor_or_buyer, type, complex, auto, amount_original, id_original, fp_company_id, inventory_id, payee, till_number,
              pool_id, user_id, created_date)
    ON pl_buyer_payment TO zelto_user, zelto_admin;
GRANT UPDATE (num, doc_number, description, payee) ON pl_buyer_payment TO zelto_user, zelto_admin;
REVOKE INSERT, UPDATE ON pl_vendor_payment FROM zelto_user, zelto_admin;
GRANT INSERT (id, inventory_id, pool_id, incoming, amount, description, the_date, type, num, manually_entered, user_id,
              payment_type_id, till_number)
    ON pl_vendor_payment TO zelto_user, zelto_admin;
GRANT UPDATE (inventory_id, pool_id, incoming, amount, description, the_date, type, num, manually_entered, user_id,
              payment_type_id, till_number)
    ON pl_vendor_payment TO zelto_user, zelto_admin;
REVOKE INSERT, UPDATE ON pl_company_charges FROM zelto_user, zelto_admin;
GRANT INSERT (id, company_id, filing_id, inventory_id, auction_id, sale_line_id, date_time, charge_name, amount, comments,
              migration_id, vfp_id, fp_charge_id, vfp_charge_id, groupingname, reportingcolumn, income_acct, cost_acct, cost_amt,
              was_automatic, created_date, moved_from_inventory, moved_inventory_charge_id, pool_id, vendor_or_buyer,
              vfp_original_id, closed_id, moved_closed_sale_line_id, location_id)
    ON pl_company_charges TO zelto_user, zelto_admin;
GRANT UPDATE (company_id, filing_id, inventory_id, auction_id, sale_line_id, date_time, charge_name, amount, comments,
              migration_id, vfp_id, fp_charge_id, vfp_charge_id, groupingname, reportingcolumn, income_acct, cost_acct, cost_amt,
              was_automatic, moved_from_inventory, moved_inventory_charge_id, pool_id, vendor_or_buyer,
              vfp_original_id, closed_id, moved_closed_sale_line_id, location_id)
    ON pl_company_charges TO zelto_user, zelto_admin;
REVOKE INSERT, UPDATE ON pl_buyer_payment_receipt FROM zelto_user, zelto_admin;
GRANT INSERT (id, name, the_date, pool_id, user_id, buyer_id, buyer_company_id, vendor_company_id, filing_id, is_draft, complex,
              till_number, created_date)
    ON pl_buyer_payment_receipt TO zelto_user, zelto_admin;
GRANT UPDATE (name, the_date, user_id, buyer_id, buyer_company_id, vendor_company_id, filing_id, is_draft, complex, till_number)
    ON pl_buyer_payment_receipt TO zelto_user, zelto_admin;
-- Payment processes are written by the runs and their undo only.
REVOKE INSERT, UPDATE, DELETE ON pl_adv_vendor_payment FROM zelto_user, zelto_admin;
-- Routine quendrix.pl_receipt_is_settled: its current text is db/routines/quendrix/pl_receipt_is_settled.sql
-- Routine quendrix.pl_payment_is_settled: its current text is db/routines/quendrix/pl_payment_is_settled.sql
-- Routine quendrix.pl_auction_inventory_paid_state: its current text is db/routines/quendrix/pl_auction_inventory_paid_state.sql
CREATE TRIGGER pl_auction_inventory_paid_state
    BEFORE INSERT OR UPDATE OF is_paid, receipt_id OR DELETE ON pl_auction_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_auction_inventory_paid_state();
-- Routine quendrix.pl_inventory_paid_state: its current text is db/routines/quendrix/pl_inventory_paid_state.sql
CREATE TRIGGER pl_inventory_paid_state
    BEFORE INSERT OR UPDATE OF receipt_id, paid_date, fp_company_id, fp_amount ON pl_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_inventory_paid_state();
-- Routine quendrix.pl_buyer_payment_receipt_settled: its current text is db/routines/quendrix/pl_buyer_payment_receipt_settled.sql
CREATE TRIGGER pl_buyer_payment_receipt_settled
    BEFORE INSERT OR UPDATE OR DELETE ON pl_buyer_payment_receipt
    FOR EACH ROW EXECUTE FUNCTION pl_buyer_payment_receipt_settled();
-- Routine quendrix.pl_buyer_payment_settled: its current text is db/routines/quendrix/pl_buyer_payment_settled.sql
CREATE TRIGGER pl_buyer_payment_settled
    BEFORE INSERT OR UPDATE OR DELETE ON pl_buyer_payment
    FOR EACH ROW EXECUTE FUNCTION pl_buyer_payment_settled();
-- Routine quendrix.pl_company_charges_paid: its current text is db/routines/quendrix/pl_company_charges_paid.sql
CREATE TRIGGER pl_company_charges_paid
    BEFORE INSERT OR UPDATE OR DELETE ON pl_company_charges
    FOR EACH ROW EXECUTE FUNCTION pl_company_charges_paid();
-- Routine quendrix.pl_vendor_payment_deposited: its current text is db/routines/quendrix/pl_vendor_payment_deposited.sql
CREATE TRIGGER pl_vendor_payment_deposited BEFORE UPDATE OR DELETE ON pl_vendor_payment
    FOR EACH ROW EXECUTE FUNCTION pl_vendor_payment_deposited();
-- Routine quendrix.pl_till_opens_only: its current text is db/routines/quendrix/pl_till_opens_only.sql
CREATE TRIGGER pl_till_opens_only BEFORE INSERT ON pl_till
    FOR EACH ROW EXECUTE FUNCTION pl_till_opens_only();
-- Routine quendrix.pl_settled_money_changed: its current text is db/routines/quendrix/pl_settled_money_changed.sql
CREATE TRIGGER pl_buyer_payment_settled_changed AFTER UPDATE OR DELETE ON pl_buyer_payment
    FOR EACH ROW EXECUTE FUNCTION pl_settled_money_changed();
CREATE TRIGGER pl_buyer_payment_receipt_settled_changed AFTER UPDATE OR DELETE ON pl_buyer_payment_receipt
    FOR EACH ROW EXECUTE FUNCTION pl_settled_money_changed();
CREATE TRIGGER pl_company_charges_paid_changed AFTER UPDATE OR DELETE ON pl_company_charges
    FOR EACH ROW EXECUTE FUNCTION pl_settled_money_changed();
CREATE TRIGGER pl_auction_inventory_paid_changed AFTER UPDATE OF is_paid, receipt_id OR DELETE ON pl_auction_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_settled_money_changed();
