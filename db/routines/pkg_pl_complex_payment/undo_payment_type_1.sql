-- after: 0117_company_ar_payments
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.undo_payment_type_1(ireceipt_id bigint, ikeep boolean)
 RETURNS character varying
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    r pl_buyer_payment_receipt;
    why varchar;
BEGIN
    IF NOT pl_session_action_right(CASE WHEN ikeep THEN 'actClearReceipt' ELSE 'actDeleteReceipt' END) THEN
        RETURN CASE WHEN ikeep THEN 'You may not clear receipts.' ELSE 'You may not delete receipts.' END;
    END IF;
    SELECT * INTO r FROM pl_buyer_payment_receipt
    WHERE id = ireceipt_id AND pool_id = session_pool_id() AND nvl(complex, 0) = 1 FOR UPDATE;
    IF NOT FOUND THEN
        RETURN 'There is no such A/R payment receipt.';
    END IF;
    why := pkg_pl_complex_payment.buyer_receipt_refusal(r.id);
    IF why <> '' THEN
        RETURN why;
    END IF;
    -- Deleted, the receipt's payment would leave a deposit already made; cleared, it stays as the
    -- company's prepaid, in that deposit.
    IF NOT ikeep THEN
        why := pkg_pl_complex_payment.banked_receipt_payment(r.id);
        IF why <> '' THEN
            RETURN why || ': pay it back instead of deleting the receipt.';
        END IF;
    END IF;
    UPDATE pl_company_charges SET receipt_id = NULL WHERE receipt_id = r.id AND pool_id = r.pool_id;
    IF ikeep THEN
        UPDATE pl_buyer_payment SET receipt_id = NULL, complex = 2 WHERE receipt_id = r.id;
    ELSE
        DELETE FROM pl_buyer_payment WHERE receipt_id = r.id;
    END IF;
    DELETE FROM pl_buyer_payment_receipt WHERE id = r.id;
    RETURN '';
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.undo_payment_type_1(ireceipt_id bigint, ikeep boolean) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.undo_payment_type_1(ireceipt_id bigint, ikeep boolean) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.undo_payment_type_1(ireceipt_id bigint, ikeep boolean) TO zelto_user;
