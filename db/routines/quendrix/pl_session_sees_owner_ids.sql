-- after: 0002_users_and_roles
-- Whether the session may read a vehicle owner's date of birth, social security number and
-- driver licence: administrators, and users who hold a role with the Reports tab, whose salvage
-- exports send them to the partners. No session: no right.
CREATE OR REPLACE FUNCTION quendrix.pl_session_sees_owner_ids()
 RETURNS boolean
 LANGUAGE plpgsql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    me app_session_identity := session_identity();
BEGIN
    IF me.user_id IS NULL THEN
        RETURN false;
    END IF;
    IF me.is_admin THEN
        RETURN true;
    END IF;
    RETURN EXISTS (
        SELECT 1 FROM app_roles r
        WHERE (r.id = me.role_id OR r.id IN (SELECT a.roleid FROM app_access a WHERE a.userid = me.user_id))
          AND 'REPORTS' = ANY (SELECT upper(trim(both '" ' FROM t))
                               FROM regexp_split_to_table(coalesce(r.tabs, ''), ',') AS t));
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_session_sees_owner_ids() FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_session_sees_owner_ids() TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_session_sees_owner_ids() TO zelto_user;
