-- after: 0002_users_and_roles
-- A new role with the tabs and rules of the given one; returns its id. Runs with the caller's
-- rights, so only administrators' sessions get past the tables' grants.
CREATE OR REPLACE FUNCTION quendrix.copy_role(roleid integer)
 RETURNS integer
 LANGUAGE plpgsql
AS $function$
DECLARE
    new_id bigint;
BEGIN
    INSERT INTO quendrix.app_roles (appid, role, description, external, tabs, is_admin)
    SELECT r.appid, left('Copy of ' || r.role, 50), r.description, r.external, r.tabs, r.is_admin
    FROM quendrix.app_roles r WHERE r.id = copy_role.roleid
    RETURNING id INTO new_id;
    IF new_id IS NULL THEN
        RAISE EXCEPTION 'Role % does not exist', copy_role.roleid;
    END IF;
    INSERT INTO quendrix.app_security (appid, userid, form, control, value, formmode)
    SELECT s.appid, new_id, s.form, s.control, s.value, s.formmode
    FROM quendrix.app_security s WHERE s.userid = copy_role.roleid;
    RETURN new_id;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.copy_role(roleid integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.copy_role(roleid integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.copy_role(roleid integer) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.copy_role(roleid integer) TO zelto_user;
