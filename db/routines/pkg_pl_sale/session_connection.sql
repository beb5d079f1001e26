-- after: 0230_one_sale_per_vehicle
-- Whether this connection is a user session's: its login role is a session role. Functions of
-- the owner's that it calls keep that login, so they are judged alike.
CREATE OR REPLACE FUNCTION pkg_pl_sale.session_connection()
 RETURNS boolean
 LANGUAGE sql
 STABLE
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
    SELECT EXISTS (SELECT 1 FROM pg_roles r
                   WHERE r.rolname = session_user AND NOT r.rolsuper
                     AND (pg_has_role(r.oid, 'zelto_user', 'MEMBER') OR pg_has_role(r.oid, 'zelto_admin', 'MEMBER')))
$function$;
REVOKE ALL ON FUNCTION pkg_pl_sale.session_connection() FROM PUBLIC;
