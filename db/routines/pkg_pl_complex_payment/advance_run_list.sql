-- after: 2900_routines_take_64_bit_keys
-- The vehicles of a run as the client hands them over.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.advance_run_list(ivehicles jsonb)
 RETURNS TABLE(id bigint, proceeds numeric, payment integer, paid integer, check_num text)
 LANGUAGE sql
 IMMUTABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT cast(V ->> 'id' AS integer), cast(V ->> 'proceeds' AS numeric), nvl(cast(V ->> 'payment' AS integer), 0),
           nvl(cast(V ->> 'paid' AS integer), 0), nullif(trim(V ->> 'check'), '')
    FROM jsonb_array_elements(ivehicles) AS V
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.advance_run_list(ivehicles jsonb) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.advance_run_list(ivehicles jsonb) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.advance_run_list(ivehicles jsonb) TO zelto_user;
