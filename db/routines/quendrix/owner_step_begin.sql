-- after: 0001_base
-- A step a routine takes on the session's behalf: set by the routine (it runs as the owner, who
-- alone may set it), read by the guards, cleared by the routine when its work is done. Sessions
-- can set no setting of their own.
CREATE OR REPLACE FUNCTION quendrix.owner_step_begin(istep text)
 RETURNS void
 LANGUAGE sql
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$ SELECT set_config('zelto.owner_step', istep, true) $function$;
REVOKE ALL ON FUNCTION quendrix.owner_step_begin(istep text) FROM PUBLIC;
