-- after: 0002_users_and_roles
-- The DPV right of the session. The right is hidden from a role by a rule on "actDPVProcedure"
-- that hides it (value bit 2); a rule of the user's own, or of another role the user holds,
-- exempts the user from it, as on the client.
CREATE OR REPLACE FUNCTION quendrix.pl_session_dpv_right()
 RETURNS boolean
 LANGUAGE plpgsql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    me app_session_identity := session_identity();
    hidden boolean;
BEGIN
    IF me.user_id IS NULL THEN
        RETURN false;
    END IF;
    IF pl_dpv_user_listed((SELECT p.dpv_users FROM pl_pool p WHERE p.id = me.pool_id), me.user_name) THEN
        RETURN true;
    END IF;
    SELECT EXISTS (SELECT 1 FROM app_security s
                   WHERE s.userid = me.role_id AND upper(s.control) = 'ACTDPVPROCEDURE' AND (s.value & 2) <> 0
                     AND NOT EXISTS (SELECT 1 FROM app_security x
                                     WHERE upper(x.control) = 'ACTDPVPROCEDURE' AND upper(x.form) = upper(s.form)
                                       AND (x.userid = me.user_id
                                            OR (x.userid <> me.role_id
                                                AND x.userid IN (SELECT a.roleid FROM app_access a WHERE a.userid = me.user_id)))))
    INTO hidden;
    RETURN NOT hidden;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_session_dpv_right() FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_session_dpv_right() TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_session_dpv_right() TO zelto_user;
