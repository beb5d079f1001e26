-- after: 0002_users_and_roles
-- The identity of a session's backend, written by the server's own connection before the
-- client's first statement, with the backend's count of the keys it draws (see draw_key), made
-- when the backend is registered first.
CREATE OR REPLACE FUNCTION quendrix.register_session(ipid integer, iuser_id integer, iuser_name character varying, ipool_id integer, ipool_code character varying, irole_id integer, iis_admin boolean, iclient_address character varying DEFAULT NULL::character varying)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    started timestamptz;
    role_name name;
    address varchar(64);
BEGIN
    SELECT a.backend_start, r.rolname INTO started, role_name
    FROM pg_stat_get_activity(ipid) a
    JOIN pg_roles r ON r.oid = a.usesysid;
    IF started IS NULL THEN
        RAISE EXCEPTION 'no backend with pid %', ipid;
    END IF;
    IF NOT pg_has_role(role_name, 'zelto_user', 'MEMBER') AND NOT pg_has_role(role_name, 'zelto_admin', 'MEMBER') THEN
        RAISE EXCEPTION 'backend % is no session''s', ipid;
    END IF;
    IF iis_admin AND NOT pg_has_role(role_name, 'zelto_admin', 'MEMBER') THEN
        RAISE EXCEPTION 'backend % is no administrator''s session', ipid;
    END IF;
    -- An address that is none is not recorded (the history then falls back to the connection's).
    BEGIN
        address := host(nullif(btrim(iclient_address), '')::inet);
    EXCEPTION WHEN invalid_text_representation THEN
        address := NULL;
    END;
    INSERT INTO quendrix.app_session_identity
        (pid, backend_start, user_id, user_name, pool_id, pool_code, role_id, is_admin, at, client_address)
    VALUES (ipid, started, iuser_id, iuser_name, ipool_id, upper(ipool_code), irole_id, iis_admin, now(), address)
    ON CONFLICT (pid) DO UPDATE
    SET backend_start = EXCLUDED.backend_start, user_id = EXCLUDED.user_id, user_name = EXCLUDED.user_name,
        pool_id = EXCLUDED.pool_id, pool_code = EXCLUDED.pool_code, role_id = EXCLUDED.role_id,
        is_admin = EXCLUDED.is_admin, at = EXCLUDED.at, client_address = EXCLUDED.client_address;
    IF to_regclass(format('key_counts.%I', quendrix.key_count_of(ipid, started))) IS NULL THEN
        EXECUTE format('CREATE SEQUENCE key_counts.%I AS bigint MINVALUE 0 START 0', quendrix.key_count_of(ipid, started));
        PERFORM setval(format('key_counts.%I', quendrix.key_count_of(ipid, started))::regclass, 0, true);
    END IF;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.register_session(ipid integer, iuser_id integer, iuser_name character varying, ipool_id integer, ipool_code character varying, irole_id integer, iis_admin boolean, iclient_address character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.register_session(ipid integer, iuser_id integer, iuser_name character varying, ipool_id integer, ipool_code character varying, irole_id integer, iis_admin boolean, iclient_address character varying) TO zelto_auth;
