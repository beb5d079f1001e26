-- after: 0002_users_and_roles
-- Whether the session may run the client action of that name: no rule of its role disables or
-- hides it, unless a rule of the user's own, or of another role the user holds, names the same
-- action on the same form (as the client applies them). No session: no right. A role's rights
-- come with its tabs: a session whose role, and every other role the user holds, has no tab (a
-- role that cannot work in the client) holds no action right, whatever its rules leave open.
CREATE OR REPLACE FUNCTION quendrix.pl_session_action_right(icontrol text)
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
    IF EXISTS (SELECT 1 FROM app_roles r WHERE r.id = me.role_id AND nvl(btrim(r.tabs), '') = '')
       AND NOT EXISTS (SELECT 1 FROM app_roles r
                       WHERE nvl(btrim(r.tabs), '') <> ''
                         AND r.id IN (SELECT a.roleid FROM app_access a WHERE a.userid = me.user_id)) THEN
        RETURN false;
    END IF;
    RETURN NOT EXISTS (
        SELECT 1 FROM app_security s
        WHERE s.userid = me.role_id AND upper(s.control) = upper(icontrol) AND (s.value & 3) <> 0
          AND NOT EXISTS (SELECT 1 FROM app_security x
                          WHERE upper(x.control) = upper(icontrol) AND upper(x.form) = upper(s.form)
                            AND (x.userid = me.user_id
                                 OR (x.userid <> me.role_id
                                     AND x.userid IN (SELECT a.roleid FROM app_access a WHERE a.userid = me.user_id)))));
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_session_action_right(icontrol text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_session_action_right(icontrol text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_session_action_right(icontrol text) TO zelto_user;
