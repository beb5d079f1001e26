-- A buyer receipt that is deleted or cleared takes the floor plan it gave its vehicles along:
-- a vehicle no longer paid through a floor plan company is not shown as owed by it, nor offered
-- for that company's payment. A vehicle whose floor plan payment is recorded keeps it.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.undo_buyer_receipt(ireceipt_id integer, ikeep boolean) RETURNS varchar
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    r pl_buyer_payment_receipt;
BEGIN
    IF ikeep AND NOT pl_session_action_right('actClearReceipt') THEN
        RETURN 'You may not clear receipts.';
    END IF;
    IF NOT ikeep AND NOT pl_session_action_right('actDeleteReceipt') AND NOT pl_session_action_right('actDeleteReceiptRestricted') THEN
        RETURN 'You may not delete receipts.';
    END IF;
    SELECT * INTO r FROM pl_buyer_payment_receipt
    WHERE id = ireceipt_id AND pool_id = session_pool_id() AND nvl(vendor_company_id, 0) = 0 AND nvl(filing_id, 0) = 0
    FOR UPDATE;
    IF NOT FOUND THEN
        RETURN 'There is no such buyer receipt.';
    END IF;
    IF NOT ikeep AND NOT pl_session_action_right('actDeleteReceiptRestricted') AND NOT session_is_admin()
       AND coalesce(trunc(r.the_date) < trunc(sysdate()), true)
       AND (EXISTS (SELECT 1 FROM pl_buyer_payment WHERE receipt_id = r.id)
            OR EXISTS (SELECT 1 FROM pl_auction_inventory WHERE receipt_id = r.id)) THEN
        RETURN 'Only receipts of today or without vehicles and payments may be deleted.';
    END IF;
    IF ikeep THEN
        PERFORM pkg_pl_except_event.log_clear_buyerpayment(r.id);
    ELSE
        PERFORM pkg_pl_except_event.log_delete_buyerpayment(r.id);
    END IF;
    -- The vehicles were financed through this receipt: they are not any longer, unless the floor
    -- plan company's payment is on record already.
    UPDATE pl_inventory I SET fp_company_id = NULL, fp_amount = NULL
    WHERE I.pool_id = r.pool_id AND nvl(I.fp_company_id, 0) <> 0 AND I.fp_paid_date IS NULL AND I.fp_paid_amount IS NULL
      AND I.id IN (SELECT AI.inventory_id FROM pl_auction_inventory AI WHERE AI.receipt_id = r.id);
    UPDATE pl_auction_inventory SET is_paid = NULL, receipt_id = NULL WHERE receipt_id = r.id;
    UPDATE pl_company_charges SET receipt_id = NULL WHERE receipt_id = r.id;
    IF ikeep THEN
        DELETE FROM pl_buyer_payment WHERE receipt_id = r.id AND nvl(auto, 0) <> 0;
        UPDATE pl_buyer_payment
        SET receipt_id = NULL, complex = 2, type = 4, vendor_or_buyer = 'BUYER',
            company_id = coalesce(nullif(company_id, 0), pkg_pl_complex_payment.receipt_buyer_company(r)),
            orgbox_id = coalesce(nullif(orgbox_id, 0), r.buyer_id, 0)
        WHERE receipt_id = r.id;
    ELSE
        UPDATE pl_buyer_payment SET receipt_id = NULL
        WHERE receipt_id = r.id AND nvl(complex, 0) <> 0 AND nvl(auto, 0) = 0;
        DELETE FROM pl_buyer_payment WHERE receipt_id = r.id;
    END IF;
    DELETE FROM pl_buyer_payment_receipt WHERE id = r.id;
    RETURN '';
END
$$;
