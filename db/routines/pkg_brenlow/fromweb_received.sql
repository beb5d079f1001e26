-- after: 0025_monitors_and_partner_exchange
-- A received message (or one whose text the operator corrects) takes the pool of the yard it
-- names, whatever pool it was given.
CREATE OR REPLACE FUNCTION pkg_brenlow.fromweb_received()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    NEW.pool_id := pkg_brenlow.fromweb_pool(NEW.data);
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION pkg_brenlow.fromweb_received() FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
