-- after: 0101_pickup_schedule
-- The capacity of a slot on a day. A day closed by any exception that covers the slot (its yard
-- or every yard, the slot or every slot) takes nothing. Otherwise the most specific exception
-- that gives a capacity wins (own yard before every yard, own slot before every slot), and
-- without one the slot's own capacity holds. An unknown slot takes nothing.
CREATE OR REPLACE FUNCTION pkg_pl_schedule_pickup.pl_get_schedule_slot_max(ipoolid integer, iyardid bigint, islotid bigint, idate timestamp without time zone)
 RETURNS integer
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    WITH slot AS (
        SELECT s.max_positions FROM quendrix.pl_schedule_slot s WHERE s.id = islotid AND s.pool_id = ipoolid
    ), exceptions AS (
        SELECT d.disabled, d.max_positions, (d.location_id = iyardid) AS own_yard, (d.slot_id = islotid) AS own_slot, d.id
        FROM quendrix.pl_schedule_date d
        WHERE d.pool_id = ipoolid
          AND d.location_id IN (iyardid, 0)
          AND d.slot_id IN (islotid, 0)
          AND d.schedule_date >= date_trunc('day', idate)
          AND d.schedule_date < date_trunc('day', idate) + interval '1 day'
    )
    SELECT CASE
        WHEN NOT EXISTS (SELECT 1 FROM slot) THEN 0
        WHEN EXISTS (SELECT 1 FROM exceptions WHERE coalesce(disabled, 0) <> 0) THEN 0
        ELSE coalesce((SELECT e.max_positions FROM exceptions e WHERE e.max_positions IS NOT NULL
                       ORDER BY e.own_yard DESC, e.own_slot DESC, e.id DESC LIMIT 1),
                      (SELECT max_positions FROM slot), 0)
    END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_schedule_pickup.pl_get_schedule_slot_max(ipoolid integer, iyardid bigint, islotid bigint, idate timestamp without time zone) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_schedule_pickup.pl_get_schedule_slot_max(ipoolid integer, iyardid bigint, islotid bigint, idate timestamp without time zone) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_schedule_pickup.pl_get_schedule_slot_max(ipoolid integer, iyardid bigint, islotid bigint, idate timestamp without time zone) TO zelto_user;
