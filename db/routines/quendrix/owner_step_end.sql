-- after: 0001_base
CREATE OR REPLACE FUNCTION quendrix.owner_step_end()
 RETURNS void
 LANGUAGE sql
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$ SELECT set_config('zelto.owner_step', '', true) $function$;
REVOKE ALL ON FUNCTION quendrix.owner_step_end() FROM PUBLIC;
