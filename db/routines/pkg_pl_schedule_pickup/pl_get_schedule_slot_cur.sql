-- after: 0101_pickup_schedule
-- The vehicles booked on the day at the yard whose hours overlap the slot's and that are still
-- waiting for their pickup.
CREATE OR REPLACE FUNCTION pkg_pl_schedule_pickup.pl_get_schedule_slot_cur(ipoolid integer, iyardid bigint, islotid bigint, idate timestamp without time zone)
 RETURNS integer
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT count(*)::integer
    FROM quendrix.pl_schedule_slot s
    JOIN quendrix.pl_inventory i
      ON i.pool_id = ipoolid
     AND i.location_id = iyardid
     AND i.sched_pickup_date >= date_trunc('day', idate)
     AND i.sched_pickup_date < date_trunc('day', idate) + interval '1 day'
     AND i.pickup_date IS NULL
     AND coalesce(i.never_pickedup, 0) = 0
     AND i.sched_pickup_start_time <= s.end_time
     AND coalesce(i.sched_pickup_end_time, i.sched_pickup_start_time) >= s.start_time
    WHERE s.id = islotid AND s.pool_id = ipoolid
$function$;
REVOKE ALL ON FUNCTION pkg_pl_schedule_pickup.pl_get_schedule_slot_cur(ipoolid integer, iyardid bigint, islotid bigint, idate timestamp without time zone) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_schedule_pickup.pl_get_schedule_slot_cur(ipoolid integer, iyardid bigint, islotid bigint, idate timestamp without time zone) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_schedule_pickup.pl_get_schedule_slot_cur(ipoolid integer, iyardid bigint, islotid bigint, idate timestamp without time zone) TO zelto_user;
