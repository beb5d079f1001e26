-- after: 0087_vendor_accounting_periods
-- A payment row counts once it stands: prepaid (no receipt) or on a receipt that was completed.
CREATE OR REPLACE FUNCTION pkg_pl_accounting.payment_stands(ireceipt bigint)
 RETURNS boolean
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT ireceipt IS NULL OR EXISTS (SELECT 1 FROM quendrix.pl_buyer_payment_receipt r WHERE r.id = ireceipt
                                       AND (coalesce(r.receipt_done, 0) > 0 OR coalesce(r.complex, 0) > 0))
$function$;
REVOKE ALL ON FUNCTION pkg_pl_accounting.payment_stands(ireceipt bigint) FROM PUBLIC;
