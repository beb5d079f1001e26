-- after: 0117_company_ar_payments
-- The A/R prepaid a removal makes names the receipt it came from.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.remove_car_from_receipt(ireceipt_id bigint, iinventory_id bigint, ito_ar boolean, ipayment_type_id integer, OUT oresult character varying)
 RETURNS character varying
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    r pl_buyer_payment_receipt;
    ai pl_auction_inventory;
    total numeric;
    stock bigint;
    bidder pl_orgbox;
    account record;
    paid_by text;
    removed text;
BEGIN
    IF NOT pl_session_action_right(CASE WHEN ito_ar THEN 'actRemoveCarFromReceiptOnAR' ELSE 'actRemoveCarFromReceiptOnAccount' END) THEN
        oresult := 'You may not take vehicles out of receipts.';
        RETURN;
    END IF;
    IF ito_ar AND (ipayment_type_id IS NULL OR ipayment_type_id IN (7, 10)
                   OR NOT EXISTS (SELECT 1 FROM pl_payment_type WHERE id = ipayment_type_id)) THEN
        oresult := 'Choose the kind of funds the A/R prepaid is.';
        RETURN;
    END IF;
    r := pkg_pl_complex_payment.own_buyer_receipt(ireceipt_id);
    IF r.id IS NULL THEN
        oresult := 'There is no such buyer receipt.';
        RETURN;
    END IF;
    SELECT * INTO ai FROM pl_auction_inventory
    WHERE receipt_id = r.id AND inventory_id = iinventory_id AND nvl(is_paid, 0) <> 0
    FOR UPDATE;
    IF NOT FOUND THEN
        oresult := 'The vehicle is not paid on this receipt.';
        RETURN;
    END IF;
    IF (SELECT count(*) FROM pl_auction_inventory WHERE receipt_id = r.id) = 1
       AND NOT EXISTS (SELECT 1 FROM pl_company_charges WHERE receipt_id = r.id)
       AND NOT EXISTS (SELECT 1 FROM pl_buyer_payment WHERE receipt_id = r.id AND nvl(complex, 0) = 2) THEN
        oresult := 'The only vehicle of a receipt cannot leave it; delete the receipt instead.';
        RETURN;
    END IF;
    -- A financed vehicle's money is the floor plan company's, not the buyer's to be credited.
    IF EXISTS (SELECT 1 FROM pl_inventory WHERE id = ai.inventory_id AND nvl(fp_company_id, 0) <> 0) THEN
        oresult := 'A vehicle a floor plan pays for leaves its receipt only with the receipt; delete or clear the receipt instead.';
        RETURN;
    END IF;
    SELECT * INTO bidder FROM pl_orgbox WHERE id = ai.buyer_id;
    SELECT ctrl_num INTO stock FROM pl_inventory WHERE id = ai.inventory_id;
    total := pl_sale_total_due(ai);
    removed := format('Stock #%s was removed from Receipt #%s', stock, r.id);
    IF ito_ar THEN
        PERFORM pkg_pl_except_event.log_removecar_ar_buyerpayment(r.id, ai.inventory_id);
    ELSE
        PERFORM pkg_pl_except_event.log_removecar_oa_buyerpayment(r.id, ai.inventory_id);
    END IF;
    UPDATE pl_auction_inventory SET is_paid = NULL, receipt_id = NULL WHERE id = ai.id;
    IF ito_ar THEN
        SELECT t.name || coalesce(' #' || coalesce(nullif(trim(p.doc_number), ''), p.num::text), '') INTO paid_by
        FROM pl_buyer_payment p JOIN pl_payment_type t ON t.id = p.payment_type_id
        WHERE p.receipt_id = r.id
        -- The receipt's first payment (a check paid back to the buyer is one); its A/R prepaids
        -- only when it has none.
        ORDER BY NOT (nvl(p.complex, 0) = 0 OR (p.complex = 2 AND nvl(p.auto, 0) IN (1, 2))), p.id LIMIT 1;
        INSERT INTO pl_buyer_payment (amount, description, the_date, payment_type_id, receipt_id, num, company_id, orgbox_id,
                                      vendor_or_buyer, type, pool_id, user_id, complex, inventory_id, credit_from_receipt_id)
        VALUES (total, left(format('For Unpaid Stock #%s: (Paid by %s)', stock, coalesce(paid_by, '')), 100), sysdate(),
                ipayment_type_id, NULL, NULL, bidder.company_id, bidder.id, 'BUYER', 0, r.pool_id, 0, 2, ai.inventory_id, r.id);
        INSERT INTO pl_buyer_payment (amount, description, the_date, payment_type_id, receipt_id, num, company_id, orgbox_id,
                                      vendor_or_buyer, type, pool_id, user_id, complex)
        VALUES (-total, removed, sysdate(), 11, r.id, NULL, bidder.company_id, bidder.id, 'BUYER', 0, r.pool_id, 0, 0);
    ELSE
        -- The vehicle's money stays with the pool as the buyer's credit, on the one account the
        -- buyer pays On Account from.
        SELECT * INTO account FROM pkg_pl_complex_payment.buyer_account(bidder.company_id, bidder.id);
        PERFORM pl_account_move(account.kind, account.holder, total,
                                CASE WHEN account.kind = 'company' THEN format('Stock # %s was removed from Receipt # %s', stock, r.id)
                                     ELSE removed END, r.id);
        INSERT INTO pl_buyer_payment (amount, description, the_date, payment_type_id, receipt_id, num, company_id, orgbox_id,
                                      vendor_or_buyer, type, pool_id, user_id, complex)
        VALUES (-total, removed, sysdate(), 6, r.id, NULL, bidder.company_id, bidder.id, 'BUYER', 0, r.pool_id, session_user_id(), 0);
    END IF;
    oresult := '';
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.remove_car_from_receipt(ireceipt_id bigint, iinventory_id bigint, ito_ar boolean, ipayment_type_id integer, OUT oresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.remove_car_from_receipt(ireceipt_id bigint, iinventory_id bigint, ito_ar boolean, ipayment_type_id integer, OUT oresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.remove_car_from_receipt(ireceipt_id bigint, iinventory_id bigint, ito_ar boolean, ipayment_type_id integer, OUT oresult character varying) TO zelto_user;
