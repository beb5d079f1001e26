-- after: 0036_receipts_tills_and_complex_payments
-- A receipt is settled once a routine completed it: a posted buyer receipt, an A/R payment
-- receipt, a vendor receipt or a payment run's receipt. Only an incomplete buyer receipt (the
-- receipt editor's, before its posting) is a session's to write.
CREATE OR REPLACE FUNCTION quendrix.pl_receipt_is_settled(r pl_buyer_payment_receipt)
 RETURNS boolean
 LANGUAGE sql
 IMMUTABLE
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
    SELECT coalesce(r.receipt_done, 0) <> 0 OR coalesce(r.complex, 0) = 1 OR coalesce(r.vendor_company_id, 0) <> 0
           OR r.migration_id IS NOT NULL
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_receipt_is_settled(r pl_buyer_payment_receipt) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_receipt_is_settled(r pl_buyer_payment_receipt) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_receipt_is_settled(r pl_buyer_payment_receipt) TO zelto_user;
