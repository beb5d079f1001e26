-- after: 0281_dashboard
-- Refuses another pool's figures, also to an administrator's session.
CREATE OR REPLACE FUNCTION pkg_pl_qry.own_pool(ipool_id integer)
 RETURNS void
 LANGUAGE plpgsql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog'
AS $function$
BEGIN
    IF ipool_id IS DISTINCT FROM session_pool_id() THEN
        RAISE EXCEPTION 'The dashboard shows only the pool of the login' USING ERRCODE = '42501';
    END IF;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_qry.own_pool(ipool_id integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_qry.own_pool(ipool_id integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_qry.own_pool(ipool_id integer) TO zelto_user;
