-- after: 0101_pickup_schedule
-- The places left: the capacity less the bookings, never below 0.
CREATE OR REPLACE FUNCTION pkg_pl_schedule_pickup.pl_get_schedule_slot_open(ipoolid integer, iyardid bigint, islotid bigint, idate timestamp without time zone)
 RETURNS integer
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT greatest(pkg_pl_schedule_pickup.pl_get_schedule_slot_max(ipoolid, iyardid, islotid, idate)
                    - pkg_pl_schedule_pickup.pl_get_schedule_slot_cur(ipoolid, iyardid, islotid, idate), 0)
$function$;
REVOKE ALL ON FUNCTION pkg_pl_schedule_pickup.pl_get_schedule_slot_open(ipoolid integer, iyardid bigint, islotid bigint, idate timestamp without time zone) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_schedule_pickup.pl_get_schedule_slot_open(ipoolid integer, iyardid bigint, islotid bigint, idate timestamp without time zone) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_schedule_pickup.pl_get_schedule_slot_open(ipoolid integer, iyardid bigint, islotid bigint, idate timestamp without time zone) TO zelto_user;
