-- after: 0002_users_and_roles
-- The same for a routine that refuses by raising: the statement and everything it wrote go.
CREATE OR REPLACE FUNCTION quendrix.pl_require_amount(iamount numeric, iwhat text, isign integer DEFAULT 0)
 RETURNS void
 LANGUAGE plpgsql
 IMMUTABLE
 SET search_path TO 'quendrix', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    refusal constant text := pl_amount_refusal(iamount, iwhat, isign);
BEGIN
    IF refusal IS NOT NULL THEN
        RAISE EXCEPTION '%', refusal USING ERRCODE = 'check_violation';
    END IF;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_require_amount(iamount numeric, iwhat text, isign integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_require_amount(iamount numeric, iwhat text, isign integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_require_amount(iamount numeric, iwhat text, isign integer) TO zelto_user;
