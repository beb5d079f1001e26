-- after: 0002_users_and_roles
-- Refuses a session whose rules disable or hide the client action of that name (as
-- pl_session_action_right reads them), before anything is written.
CREATE OR REPLACE FUNCTION quendrix.pl_require_action_right(icontrol text, what text)
 RETURNS void
 LANGUAGE plpgsql
 STABLE
AS $function$
BEGIN
    IF NOT quendrix.pl_session_action_right(icontrol) THEN
        RAISE EXCEPTION 'You are not allowed to %.', what USING ERRCODE = 'insufficient_privilege';
    END IF;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_require_action_right(icontrol text, what text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_require_action_right(icontrol text, what text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_require_action_right(icontrol text, what text) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_require_action_right(icontrol text, what text) TO zelto_user;
