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
-- Routine pkg_pl_schedule_pickup.pl_get_schedule_slot_max: its current text is db/routines/pkg_pl_schedule_pickup/pl_get_schedule_slot_max.sql
-- Routine pkg_pl_schedule_pickup.pl_get_schedule_slot_cur: its current text is db/routines/pkg_pl_schedule_pickup/pl_get_schedule_slot_cur.sql
-- Routine pkg_pl_schedule_pickup.pl_get_schedule_slot_open: its current text is db/routines/pkg_pl_schedule_pickup/pl_get_schedule_slot_open.sql
