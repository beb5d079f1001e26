-- after: 0117_company_ar_payments
-- The next vendor check number of the session's pool: one past the highest all-digit number of
-- its payments to vendors (receipt payments and a vehicle's own checks); 1 when there is none.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.next_vendor_check_number()
 RETURNS bigint
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT greatest(
        (SELECT max(cast(btrim(P.doc_number) AS bigint)) FROM pl_buyer_payment P
         WHERE P.pool_id = session_pool_id() AND upper(P.vendor_or_buyer) = 'VENDOR' AND nvl(P.outgoing, 0) <> 0
           AND nvl(P.auto, 0) = 2 AND btrim(P.doc_number) ~ '^[0-9]{1,10}$'),
        (SELECT max(cast(btrim(V.num) AS bigint)) FROM pl_vendor_payment V
         WHERE V.pool_id = session_pool_id() AND nvl(V.incoming, 0) = 0 AND btrim(V.num) ~ '^[0-9]{1,10}$'),
        0) + 1
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.next_vendor_check_number() FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.next_vendor_check_number() TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.next_vendor_check_number() TO zelto_user;
