-- after: 0002_users_and_roles
-- Whether the caller may draw a number of the pool: a session only of its own pool; the
-- server's and the operator's connections (no session role) of any.
CREATE OR REPLACE FUNCTION quendrix.may_draw_pool_number(pool integer)
 RETURNS boolean
 LANGUAGE sql
 STABLE
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
    SELECT pool = quendrix.session_pool_id()
        OR NOT EXISTS (SELECT 1 FROM pg_roles r
                       WHERE r.rolname = session_user AND NOT r.rolsuper
                         AND (pg_has_role(r.oid, 'zelto_user', 'MEMBER') OR pg_has_role(r.oid, 'zelto_admin', 'MEMBER')))
$function$;
REVOKE ALL ON FUNCTION quendrix.may_draw_pool_number(pool integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.may_draw_pool_number(pool integer) TO zelto_auth;
