-- after: 0117_company_ar_payments
-- The buyer's open prepaid of the session's pool, locked; null when there is none.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.open_buyer_prepaid(ipayment_id bigint, icompany_id bigint)
 RETURNS pl_buyer_payment
 LANGUAGE sql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT p FROM pl_buyer_payment p
    WHERE p.id = ipayment_id AND p.pool_id = session_pool_id() AND upper(p.vendor_or_buyer) = 'BUYER' AND nvl(p.receipt_id, 0) = 0
      AND nvl(p.outgoing, 0) = 0 AND p.voided_date IS NULL
      AND (icompany_id IS NULL OR p.company_id = icompany_id)
    FOR UPDATE
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.open_buyer_prepaid(ipayment_id bigint, icompany_id bigint) FROM PUBLIC;
