-- after: 2900_routines_take_64_bit_keys
-- The buyer company of a receipt: its own, else its bidder's.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.receipt_buyer_company(r pl_buyer_payment_receipt)
 RETURNS bigint
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT coalesce(nullif(r.buyer_company_id, 0), (SELECT B.company_id FROM pl_orgbox B WHERE B.id = r.buyer_id))
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.receipt_buyer_company(r pl_buyer_payment_receipt) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.receipt_buyer_company(r pl_buyer_payment_receipt) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.receipt_buyer_company(r pl_buyer_payment_receipt) TO zelto_user;
