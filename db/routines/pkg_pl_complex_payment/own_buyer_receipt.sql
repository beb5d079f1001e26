-- after: 0117_company_ar_payments
-- The session's buyer receipt, locked; null when there is none of the session's pool.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.own_buyer_receipt(ireceipt_id bigint)
 RETURNS pl_buyer_payment_receipt
 LANGUAGE sql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT r FROM pl_buyer_payment_receipt r
    WHERE r.id = ireceipt_id AND r.pool_id = session_pool_id() AND nvl(r.vendor_company_id, 0) = 0 AND nvl(r.filing_id, 0) = 0
    FOR UPDATE
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.own_buyer_receipt(ireceipt_id bigint) FROM PUBLIC;
