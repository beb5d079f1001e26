-- after: 0002_users_and_roles
-- The login domain of a user of another pool than the session's who holds the role or sub-role
-- (a role's sub-roles count as the role), or NULL. Runs with the owner's rights to see every
-- pool's users and access rows; it only reads. The operator's connections have no session pool
-- and are never refused.
CREATE OR REPLACE FUNCTION quendrix.app_role_holder_elsewhere(irole bigint)
 RETURNS text
 LANGUAGE sql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT upper(u.logindomain)
    FROM quendrix.app_access a
    JOIN quendrix.app_users u ON u.id = a.userid
    WHERE quendrix.session_pool_code() IS NOT NULL
      AND (a.roleid = irole OR a.roleid IN (SELECT s.id FROM quendrix.app_subroles s WHERE s.parent_role = irole))
      AND upper(coalesce(u.logindomain, '')) <> quendrix.session_pool_code()
    LIMIT 1
$function$;
REVOKE ALL ON FUNCTION quendrix.app_role_holder_elsewhere(irole bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
