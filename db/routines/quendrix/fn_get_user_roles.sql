-- after: 0002_users_and_roles
-- The roles and sub-roles a user holds, as one text for the user list's export.
CREATE OR REPLACE FUNCTION quendrix.fn_get_user_roles(p_user_id integer)
 RETURNS text
 LANGUAGE sql
 STABLE
AS $function$
    SELECT string_agg(coalesce(r.role, s.role), ', ' ORDER BY a.appid, a.roleid)
    FROM quendrix.app_access a
    LEFT JOIN quendrix.app_roles r ON r.id = a.roleid
    LEFT JOIN quendrix.app_subroles s ON s.id = a.roleid
    WHERE a.userid = p_user_id
$function$;
REVOKE ALL ON FUNCTION quendrix.fn_get_user_roles(p_user_id integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.fn_get_user_roles(p_user_id integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.fn_get_user_roles(p_user_id integer) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.fn_get_user_roles(p_user_id integer) TO zelto_user;
