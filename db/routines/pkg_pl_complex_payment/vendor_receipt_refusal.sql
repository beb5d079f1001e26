-- after: 0117_company_ar_payments
-- Why the session cannot change the vendor receipt: it is none of the session's pool (a receipt
-- of a vendor company, no buyer), or its payment to the vendor went through the bank already.
-- Empty when it can; the receipt is then locked for the caller's transaction.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.vendor_receipt_refusal(ireceipt_id bigint)
 RETURNS character varying
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    PERFORM 1 FROM pl_buyer_payment_receipt
    WHERE id = ireceipt_id AND pool_id = session_pool_id() AND nvl(vendor_company_id, 0) <> 0 AND nvl(buyer_company_id, 0) = 0
      AND nvl(buyer_id, 0) = 0 AND nvl(complex, 0) = 2
    FOR UPDATE;
    IF NOT FOUND THEN
        RETURN 'There is no such vendor receipt.';
    END IF;
    IF EXISTS (SELECT 1 FROM pl_buyer_payment P WHERE P.receipt_id = ireceipt_id AND (P.deposited_date IS NOT NULL OR P.cleared_date IS NOT NULL))
       OR EXISTS (SELECT 1 FROM pl_vendor_payment V WHERE V.receipt_id = ireceipt_id AND V.deposited_date IS NOT NULL) THEN
        RETURN 'The payment of this receipt is deposited or cleared already; the receipt cannot change.';
    END IF;
    RETURN '';
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.vendor_receipt_refusal(ireceipt_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.vendor_receipt_refusal(ireceipt_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.vendor_receipt_refusal(ireceipt_id bigint) TO zelto_user;
