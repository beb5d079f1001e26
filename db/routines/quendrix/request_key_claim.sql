-- after: 0002_users_and_roles
-- Claims a key for a statement about to run: NULL when the key is new (the caller runs the
-- statement and records its outcome), else the outcome recorded under it. A concurrent claim
-- of the same key waits for the first transaction and then finds its outcome.
CREATE OR REPLACE FUNCTION quendrix.request_key_claim(ikey character varying)
 RETURNS bigint
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    who integer := quendrix.request_key_user();
    done bigint;
BEGIN
    INSERT INTO quendrix.app_request_keys (user_id, request_key, rows_affected) VALUES (who, ikey, -1)
    ON CONFLICT (user_id, request_key) DO NOTHING;
    IF FOUND THEN
        RETURN NULL;
    END IF;
    SELECT k.rows_affected INTO done FROM quendrix.app_request_keys k WHERE k.user_id = who AND k.request_key = ikey;
    RETURN done;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.request_key_claim(ikey character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.request_key_claim(ikey character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.request_key_claim(ikey character varying) TO zelto_user;
