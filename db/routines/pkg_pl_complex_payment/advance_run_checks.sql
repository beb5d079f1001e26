-- after: 2900_routines_take_64_bit_keys
-- The checks of a run as the client hands them over.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.advance_run_checks(ichecks jsonb)
 RETURNS TABLE(check_num text, amount numeric, vendor_id bigint, filing_id bigint, payment_type integer, payee text, vendor_name text)
 LANGUAGE sql
 IMMUTABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT nullif(trim(X ->> 'check_num'), ''), cast(X ->> 'amount' AS numeric), cast(X ->> 'vendor_id' AS integer),
           cast(X ->> 'filing_id' AS integer), cast(X ->> 'payment_type' AS integer), X ->> 'payee', X ->> 'vendor_name'
    FROM jsonb_array_elements(ichecks) AS X
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.advance_run_checks(ichecks jsonb) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.advance_run_checks(ichecks jsonb) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.advance_run_checks(ichecks jsonb) TO zelto_user;
