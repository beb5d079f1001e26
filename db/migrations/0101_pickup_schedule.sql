-- The pickup schedule's time slots and their per-day exceptions, and the package that works out
-- how many vehicles a slot takes on a day, how many are booked into it and how many places are
-- left.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- A slot of a yard's day: hours start_time to end_time (both booked hours included) taking up to
-- max_positions vehicles. location_id 0 holds the slots of every yard that has none of its own.
CREATE SEQUENCE seq_pl_schedule_slot;
CREATE TABLE pl_schedule_slot (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_schedule_slot'),
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    location_id integer NOT NULL DEFAULT 0,
    slot_name varchar(128),
    start_time integer NOT NULL DEFAULT 0 CHECK (start_time BETWEEN 0 AND 23),
    end_time integer NOT NULL DEFAULT 0 CHECK (end_time BETWEEN 0 AND 23),
    max_positions integer NOT NULL DEFAULT 0 CHECK (max_positions >= 0),
    CHECK (start_time <= end_time)
);
CREATE INDEX pl_schedule_slot_pool_ix ON pl_schedule_slot (pool_id, location_id, start_time);
SELECT public.restrict_to_pool('pl_schedule_slot', 'pool_id = (SELECT quendrix.session_pool_id())');
SELECT public.declare_owner('pl_schedule_slot', 'pool');

-- An exception for one day: a slot (0: every slot) of a yard (0: every yard) closed, or taking
-- another number of vehicles.
CREATE SEQUENCE seq_pl_schedule_date;
CREATE TABLE pl_schedule_date (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_schedule_date'),
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    location_id integer NOT NULL DEFAULT 0,
    slot_id integer NOT NULL DEFAULT 0,
    schedule_date timestamp NOT NULL,
    disabled integer NOT NULL DEFAULT 0,
    max_positions integer CHECK (max_positions >= 0)
);
CREATE INDEX pl_schedule_date_pool_ix ON pl_schedule_date (pool_id, schedule_date);
SELECT public.restrict_to_pool('pl_schedule_date', 'pool_id = (SELECT quendrix.session_pool_id())');
SELECT public.declare_owner('pl_schedule_date', 'pool');

-- The board reads a yard's bookings of a day.
CREATE INDEX pl_inventory_sched_pickup_ix ON pl_inventory (pool_id, location_id, sched_pickup_date)
    WHERE sched_pickup_date IS NOT NULL AND pickup_date IS NULL;

CREATE SCHEMA IF NOT EXISTS pkg_pl_schedule_pickup;
GRANT USAGE ON SCHEMA pkg_pl_schedule_pickup TO zelto_user, zelto_admin;

-- The capacity of a slot on a day. A day closed by any exception that covers the slot (its yard
-- or every yard, the slot or every slot) takes nothing. Otherwise the most specific exception
-- that gives a capacity wins (own yard before every yard, own slot before every slot), and
-- without one the slot's own capacity holds. An unknown slot takes nothing.
CREATE FUNCTION pkg_pl_schedule_pickup.pl_get_schedule_slot_max(ipoolid integer, iyardid integer, islotid integer,
                                                                idate timestamp) RETURNS integer
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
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
$$;

-- The vehicles booked on the day at the yard whose hours overlap the slot's and that are still
-- waiting for their pickup.
CREATE FUNCTION pkg_pl_schedule_pickup.pl_get_schedule_slot_cur(ipoolid integer, iyardid integer, islotid integer,
                                                                idate timestamp) RETURNS integer
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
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
$$;

-- The places left: the capacity less the bookings, never below 0.
CREATE FUNCTION pkg_pl_schedule_pickup.pl_get_schedule_slot_open(ipoolid integer, iyardid integer, islotid integer,
                                                                 idate timestamp) RETURNS integer
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT greatest(pkg_pl_schedule_pickup.pl_get_schedule_slot_max(ipoolid, iyardid, islotid, idate)
                    - pkg_pl_schedule_pickup.pl_get_schedule_slot_cur(ipoolid, iyardid, islotid, idate), 0)
$$;

REVOKE ALL ON ALL FUNCTIONS IN SCHEMA pkg_pl_schedule_pickup FROM PUBLIC;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA pkg_pl_schedule_pickup TO zelto_user, zelto_admin;
