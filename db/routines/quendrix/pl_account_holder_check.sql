-- after: 0001_base
-- The account holder (a bidder, 'orgbox', or a buyer company, 'company') when the session's
-- domains reach it; raises otherwise, so no session touches another pool's accounts.
CREATE OR REPLACE FUNCTION quendrix.pl_account_holder_check(kind text, iid bigint)
 RETURNS void
 LANGUAGE plpgsql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    domain integer;
BEGIN
    IF kind = 'orgbox' THEN
        SELECT c.domain_id INTO domain FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id WHERE o.id = iid;
    ELSE
        SELECT c.domain_id INTO domain FROM pl_company c WHERE c.id = iid;
    END IF;
    IF NOT coalesce(domain = ANY (session_domain_ids()::integer[]), false) THEN
        RAISE EXCEPTION 'No such account holder: %', iid USING ERRCODE = 'no_data_found';
    END IF;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_account_holder_check(kind text, iid bigint) FROM PUBLIC;
