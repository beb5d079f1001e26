-- after: 0117_company_ar_payments
-- Runs of the session's pool take turns: the lock lasts to the end of the transaction.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.lock_advance_runs()
 RETURNS void
 LANGUAGE sql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT pg_advisory_xact_lock(hashtext('advance vendor run'), quendrix.session_pool_id())
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.lock_advance_runs() FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.lock_advance_runs() TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.lock_advance_runs() TO zelto_user;
