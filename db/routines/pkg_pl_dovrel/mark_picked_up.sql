-- after: 0170_network_tab
-- "Mark Car Picked Up...": the pickup date of a network vehicle (null clears it).
CREATE OR REPLACE FUNCTION pkg_pl_dovrel.mark_picked_up(icarid integer, ipickupdate timestamp without time zone)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    PERFORM pkg_pl_dovrel.received_car(icarid);
    UPDATE pl_inventory SET pickup_date = ipickupdate WHERE id = icarid;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_dovrel.mark_picked_up(icarid integer, ipickupdate timestamp without time zone) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.mark_picked_up(icarid integer, ipickupdate timestamp without time zone) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.mark_picked_up(icarid integer, ipickupdate timestamp without time zone) TO zelto_user;
