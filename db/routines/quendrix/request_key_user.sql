-- after: 0001_base
-- The user whose keys the session reaches; a connection without an identity reaches none.
CREATE OR REPLACE FUNCTION quendrix.request_key_user()
 RETURNS integer
 LANGUAGE plpgsql
 STABLE
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    who integer := quendrix.session_user_id();
BEGIN
    IF who IS NULL THEN
        RAISE EXCEPTION 'no session identity' USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN who;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.request_key_user() FROM PUBLIC;
