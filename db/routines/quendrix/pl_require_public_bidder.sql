-- after: 0001_base
CREATE OR REPLACE FUNCTION quendrix.pl_require_public_bidder(iid bigint)
 RETURNS void
 LANGUAGE plpgsql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    PERFORM pl_account_holder_check('orgbox', iid);
    IF NOT EXISTS (SELECT 1 FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
                   WHERE o.id = iid AND c.company_type_id = 12) THEN
        RAISE EXCEPTION 'Only a bidder of the Public Buyers company has an account of its own; change its company''s account'
            USING ERRCODE = 'check_violation';
    END IF;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_require_public_bidder(iid bigint) FROM PUBLIC;
