-- after: 0001_base
-- The closed state of a vehicle of the session's own pool, for the vehicle a written row names (the
-- row it replaces is the session's already: its vehicle is read as it is); another pool's vehicle reads as not
-- closed, so that the row policies, not a guard of closed money, refuse a session that names it
-- (a stranger learns nothing of its state).
CREATE OR REPLACE FUNCTION quendrix.pl_own_vehicle_is_closed(iinventory bigint)
 RETURNS boolean
 LANGUAGE sql
 STABLE SECURITY DEFINER
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
SELECT coalesce((SELECT i.action_pending = 0 FROM quendrix.pl_inventory i
                 WHERE i.id = iinventory AND i.pool_id = quendrix.session_pool_id()), false)
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_own_vehicle_is_closed(iinventory bigint) FROM PUBLIC;
