-- after: 0170_network_tab
-- "Mark Car Picked Up..." on the Network tab: the pickup dialog's fields of a network vehicle
-- handed to the session's pool (a null date clears it).
CREATE OR REPLACE FUNCTION pkg_pl_dovrel.mark_picked_up(icarid bigint, ipickupdate timestamp without time zone, imileage character varying, iodometertype character varying, imileageactual integer, imileageexceeds integer, imileageexempt integer, ikeys integer, idrivable integer)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    PERFORM pkg_pl_dovrel.received_car(icarid);
    UPDATE pl_inventory
       SET pickup_date = ipickupdate, mileage_current = imileage, odometer_type = iodometertype,
           mileage_actual = imileageactual, mileage_exceeds = imileageexceeds, mileage_exempt = imileageexempt,
           keys = ikeys, drivable = idrivable
     WHERE id = icarid;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_dovrel.mark_picked_up(icarid bigint, ipickupdate timestamp without time zone, imileage character varying, iodometertype character varying, imileageactual integer, imileageexceeds integer, imileageexempt integer, ikeys integer, idrivable integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.mark_picked_up(icarid bigint, ipickupdate timestamp without time zone, imileage character varying, iodometertype character varying, imileageactual integer, imileageexceeds integer, imileageexempt integer, ikeys integer, idrivable integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.mark_picked_up(icarid bigint, ipickupdate timestamp without time zone, imileage character varying, iodometertype character varying, imileageactual integer, imileageexceeds integer, imileageexempt integer, ikeys integer, idrivable integer) TO zelto_user;
