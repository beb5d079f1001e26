-- after: 0002_users_and_roles
-- Whether the session writes a string-table row of that type and key. The texts that run as SQL
-- in the sessions that look them up (report texts 18, stored exports 28) are looked up under the
-- pool's code and under its domain short name: a key is the session's only when its pool is the
-- one pool that looks it up so; a key several pools look up (a short name they share, or a pool's
-- code that is another's short name) is the operator's. Other rows keyed by a pool's code are that
-- pool's, by a domain short name the pools' with that short name.
CREATE OR REPLACE FUNCTION quendrix.qx_string_key_is_sessions(stype integer, key text)
 RETURNS boolean
 LANGUAGE plpgsql
 STABLE
 SET search_path TO 'quendrix', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    named qx_string;
    k constant text := qx_string_key_as_looked_up(key);
BEGIN
    IF k IN ('', '*') THEN
        RETURN false;
    ELSIF stype IN (21, 22) AND k ~ '^[0-9]+$' THEN
        RETURN EXISTS (SELECT 1 FROM pl_pool p WHERE p.id = session_pool_id() AND p.buyer_domain_id::text = k);
    ELSIF stype IN (51, 53) AND k ~ '^[0-9]+$' THEN
        RETURN k = session_pool_id()::text;
    ELSIF stype IN (23, 29) AND k ~ '^[0-9]{1,9}$' THEN
        -- A licence type's colour (23) and an export's name (29) go with the row they name.
        SELECT r.* INTO named FROM qx_string r WHERE r.id = k::integer AND r.stringtype NOT IN (23, 29);
        RETURN NOT FOUND OR qx_string_key_is_sessions(named.stringtype, named.skey);
    END IF;
    IF stype IN (18, 28) THEN
        RETURN EXISTS (SELECT 1 FROM pl_pool p
                       WHERE p.id = session_pool_id()
                         AND k IN (qx_string_key_as_looked_up(p.code), qx_string_key_as_looked_up(p.domain_shortname)))
           AND NOT EXISTS (SELECT 1 FROM pl_pool p
                           WHERE p.id <> session_pool_id()
                             AND k IN (qx_string_key_as_looked_up(p.code), qx_string_key_as_looked_up(p.domain_shortname)));
    END IF;
    IF EXISTS (SELECT 1 FROM pl_pool p WHERE qx_string_key_as_looked_up(p.code) = k) THEN
        RETURN EXISTS (SELECT 1 FROM pl_pool p WHERE p.id = session_pool_id() AND qx_string_key_as_looked_up(p.code) = k);
    END IF;
    RETURN EXISTS (SELECT 1 FROM pl_pool p
                   WHERE p.id = session_pool_id() AND qx_string_key_as_looked_up(p.domain_shortname) = k);
END
$function$;
REVOKE ALL ON FUNCTION quendrix.qx_string_key_is_sessions(stype integer, key text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.qx_string_key_is_sessions(stype integer, key text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.qx_string_key_is_sessions(stype integer, key text) TO zelto_user;
