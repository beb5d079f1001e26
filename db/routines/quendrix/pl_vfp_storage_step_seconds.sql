-- after: 0002_users_and_roles
-- The length of a vendor storage step in seconds; an empty or unknown step is a day.
CREATE OR REPLACE FUNCTION quendrix.pl_vfp_storage_step_seconds(istep text)
 RETURNS numeric
 LANGUAGE sql
 IMMUTABLE
AS $function$
    SELECT CASE lower(split_part(btrim(nvl(istep, '')), ' ', 1))
        WHEN 'year' THEN 365 * 86400
        WHEN 'month' THEN 30 * 86400
        WHEN 'week' THEN 7 * 86400
        WHEN 'hour' THEN 3600
        WHEN 'minute' THEN 60
        WHEN 'second' THEN 1
        ELSE 86400 END::numeric
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_vfp_storage_step_seconds(istep text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_vfp_storage_step_seconds(istep text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_vfp_storage_step_seconds(istep text) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_vfp_storage_step_seconds(istep text) TO zelto_user;
