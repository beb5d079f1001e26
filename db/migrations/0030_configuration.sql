-- What the configuration editor maintains beside the pool row: distance zones and tow routes
-- of each pool, and the bid increments with their upper bound and three step amounts.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Distance zones with their fee; the editor stores the numbers, the parts that read them give
-- the distances their unit. Overlapping zones are allowed.
CREATE SEQUENCE seq_pl_zone;
CREATE TABLE pl_zone (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_zone'),
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    name varchar(50),
    min_distance numeric(12, 2),
    max_distance numeric(12, 2),
    fee numeric(12, 2)
);
CREATE INDEX pl_zone_pool_ix ON pl_zone (pool_id);

-- Tow routes; the preferred driver is a driver's name (string type 13), not an id.
CREATE SEQUENCE seq_pl_route;
CREATE TABLE pl_route (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_route'),
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    name varchar(50),
    tow_fee numeric(12, 2),
    preferred_driver varchar(128)
);
CREATE INDEX pl_route_pool_ix ON pl_route (pool_id);

-- A bid step covers min_amount to max_amount and offers three increments; increment stays the
-- single step the older rows carry, and a row written by the editor may leave it empty.
ALTER TABLE pl_virbid_increment
    ADD COLUMN max_amount numeric(12, 2),
    ADD COLUMN inc1 numeric(12, 2),
    ADD COLUMN inc2 numeric(12, 2),
    ADD COLUMN inc3 numeric(12, 2),
    ALTER COLUMN increment DROP NOT NULL;
UPDATE pl_virbid_increment SET inc1 = increment WHERE inc1 IS NULL;

SELECT public.restrict_to_pool('pl_zone', 'pool_id = (SELECT quendrix.session_pool_id())');
SELECT public.restrict_to_pool('pl_route', 'pool_id = (SELECT quendrix.session_pool_id())');
-- Zones and routes are configuration.
SELECT public.restrict_to_admins('pl_zone');
SELECT public.restrict_to_admins('pl_route');

-- The vehicle's title code (a row of string type 15); the title codes' in-use check counts it.
ALTER TABLE pl_inventory ADD COLUMN IF NOT EXISTS title_code_id integer;
