-- after: 0002_users_and_roles
-- Deletes a role with its sub-roles and their rules. A role that users still hold is refused:
-- deleting it would leave them unable to log in without anybody having chosen that.
CREATE OR REPLACE FUNCTION quendrix.delete_role(roleid integer)
 RETURNS void
 LANGUAGE plpgsql
AS $function$
BEGIN
    IF EXISTS (SELECT 1 FROM quendrix.app_access a
               WHERE a.roleid = delete_role.roleid
                  OR a.roleid IN (SELECT s.id FROM quendrix.app_subroles s WHERE s.parent_role = delete_role.roleid)) THEN
        RAISE EXCEPTION 'The role is still given to users';
    END IF;
    DELETE FROM quendrix.app_security
    WHERE userid = delete_role.roleid
       OR userid IN (SELECT s.id FROM quendrix.app_subroles s WHERE s.parent_role = delete_role.roleid);
    DELETE FROM quendrix.app_roles WHERE id = delete_role.roleid;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.delete_role(roleid integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.delete_role(roleid integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.delete_role(roleid integer) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.delete_role(roleid integer) TO zelto_user;
