-- after: 0001_base
-- The closed state of a charge's or a payment's vehicle, read past the row policies (the link
-- policies keep a session to its own pool's vehicles).
CREATE OR REPLACE FUNCTION quendrix.pl_vehicle_is_closed(iinventory bigint)
 RETURNS boolean
 LANGUAGE sql
 STABLE SECURITY DEFINER
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$ SELECT coalesce((SELECT i.action_pending = 0 FROM quendrix.pl_inventory i WHERE i.id = iinventory), false) $function$;
REVOKE ALL ON FUNCTION quendrix.pl_vehicle_is_closed(iinventory bigint) FROM PUBLIC;
