-- after: 0117_company_ar_payments
-- Deletes the vendor receipt: the vehicles it billed are unbilled and unpaid by the vendor again
-- (a payment run's mark on them goes too), the proceeds and loss payments it wrote are removed
-- (one entered by hand only leaves the receipt), its A/R charges and A/R prepaids are open
-- again (so is the payment of a receipt that paid A/R charges from the vendor's charge list: the
-- money the vendor brought stays, open for a later receipt), its payment to the vendor and its offset rows are removed (a voided check's record stays,
-- on no receipt), and so is the receipt.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.delete_vendor_payment_type_2(ireceipt_id bigint, OUT oresult character varying)
 RETURNS character varying
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    pool constant integer := session_pool_id();
    r pl_buyer_payment_receipt;
    payments bigint[];
BEGIN
    IF pool IS NULL OR NOT pl_session_action_right('actDeleteVendorReceipt') THEN
        oresult := 'You may not delete vendor receipts.';
        RETURN;
    END IF;
    oresult := pkg_pl_complex_payment.vendor_receipt_refusal(ireceipt_id);
    IF oresult <> '' THEN
        RETURN;
    END IF;
    SELECT * INTO r FROM pl_buyer_payment_receipt WHERE id = ireceipt_id;
    BEGIN
        PERFORM pkg_pl_except_event.log_delete_vendorpayment(r.id);
        SELECT coalesce(array_agg(id), '{}') INTO payments FROM pl_vendor_payment WHERE receipt_id = r.id AND pool_id = pool;
        UPDATE pl_inventory I
        SET vendor_billed_date = NULL, vendor_paid_date = NULL,
            adv_vendor_payment_id = CASE WHEN I.adv_vendor_payment_id = nvl(r.migration_id, 0) THEN NULL ELSE I.adv_vendor_payment_id END
        WHERE I.pool_id = pool AND I.manually_billed IS NULL
          AND I.id IN (SELECT V.inventory_id FROM pl_vendor_payment V WHERE V.id = ANY (payments));
        -- A payment leaves its receipt first: then it is an open one, which the guards let go.
        UPDATE pl_vendor_payment SET receipt_id = NULL WHERE id = ANY (payments);
        DELETE FROM pl_vendor_payment WHERE id = ANY (payments) AND manually_entered IS NULL;
        UPDATE pl_company_charges SET receipt_id = NULL WHERE receipt_id = r.id AND pool_id = pool;
        UPDATE pl_buyer_payment SET receipt_id = NULL WHERE receipt_id = r.id AND pool_id = pool AND nvl(auto, 0) = 0;
        -- A voided check stays in the Checks Voided register (its record goes only by that
        -- register's own step): it leaves the receipt instead of going with it.
        UPDATE pl_buyer_payment SET receipt_id = NULL
        WHERE receipt_id = r.id AND pool_id = pool AND nvl(outgoing, 0) <> 0 AND voided_date IS NOT NULL;
        DELETE FROM pl_buyer_payment WHERE receipt_id = r.id AND pool_id = pool;
        DELETE FROM pl_buyer_payment_receipt WHERE id = r.id;
        oresult := '';
    EXCEPTION WHEN insufficient_privilege OR check_violation THEN
        oresult := SQLERRM;
    END;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.delete_vendor_payment_type_2(ireceipt_id bigint, OUT oresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.delete_vendor_payment_type_2(ireceipt_id bigint, OUT oresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.delete_vendor_payment_type_2(ireceipt_id bigint, OUT oresult character varying) TO zelto_user;
