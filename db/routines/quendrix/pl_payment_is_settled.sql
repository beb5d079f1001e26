-- after: 0036_receipts_tills_and_complex_payments
-- A payment is settled once the bank or the cashiers' count has it, or a completed receipt holds it.
CREATE OR REPLACE FUNCTION quendrix.pl_payment_is_settled(p pl_buyer_payment)
 RETURNS boolean
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT p.deposited_date IS NOT NULL OR p.cleared_date IS NOT NULL OR p.voided_date IS NOT NULL
           OR EXISTS (SELECT 1 FROM quendrix.pl_till T
                      WHERE T.id = p.till_number AND (coalesce(T.closed, 0) <> 0 OR T.accepted_date IS NOT NULL))
           OR EXISTS (SELECT 1 FROM quendrix.pl_buyer_payment_receipt R
                      WHERE R.id = p.receipt_id AND quendrix.pl_receipt_is_settled(R))
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_payment_is_settled(p pl_buyer_payment) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_payment_is_settled(p pl_buyer_payment) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_payment_is_settled(p pl_buyer_payment) TO zelto_user;
