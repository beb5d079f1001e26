-- The lien row of a vehicle (who owns it and who holds a lien on it by the state's registration
-- records, the lienholder company the pool pays off, the payoff and the dates of the lien
-- paperwork), the pool's address book of pickup places and the empty assignments of a vendor.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE SEQUENCE seq_pl_inventory_dmv;
CREATE TABLE pl_inventory_dmv (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_inventory_dmv'),
    inventory_id integer NOT NULL REFERENCES pl_inventory (id) ON DELETE CASCADE,
    -- Registered owner.
    owner_name varchar(128),
    owner_address varchar(150),
    owner_city varchar(100),
    owner_state varchar(4),
    owner_county varchar(64),
    owner_zip varchar(20),
    -- Lienholder (legal owner) by the state.
    lienholder_name varchar(128),
    lienholder_address varchar(150),
    lienholder_city varchar(100),
    lienholder_state varchar(4),
    lienholder_zip varchar(20),
    -- The vehicle by the state.
    vehicle_vin varchar(32),
    vehicle_license varchar(32),
    vehicle_make varchar(32),
    vehicle_body_type varchar(32),
    vehicle_veh_type varchar(32),
    vehicle_fuel varchar(32),
    vehicle_vlf varchar(32),
    vehicle_year_model varchar(16),
    vehicle_year_sold varchar(16),
    vehicle_star_year varchar(16),
    vehicle_axle varchar(16),
    vehicle_wieght varchar(32),
    vehicle_engine_no varchar(64),
    vehicle_equip_no varchar(64),
    vehicle_hull_no varchar(64),
    vehicle_sup_plate varchar(32),
    vehicle_type varchar(32),
    vehicle_expires timestamp,
    date_last_registration timestamp,
    date_last_ownership_cert timestamp,
    -- The lien the pool pays off: the lienholder company (of the pool's vendor domain).
    lienholder_id integer REFERENCES pl_company (id) ON DELETE SET NULL,
    payoff_amount numeric(12, 2),
    payoff_valid_date timestamp,
    payoff_account varchar(64),
    -- The paperwork.
    lienholder_lg_requet_sent timestamp,
    lienholder_lg_received timestamp,
    owner_paperwork_signed timestamp,
    lienholder_money_sent timestamp,
    lienholder_lien_released timestamp,
    -- The registration report the row was read from.
    original_payload text
);
CREATE UNIQUE INDEX pl_inventory_dmv_inventory_ux ON pl_inventory_dmv (inventory_id);
CREATE INDEX pl_inventory_dmv_lienholder_ix ON pl_inventory_dmv (lienholder_id);
SELECT public.restrict_to_pool('pl_inventory_dmv',
                               'EXISTS (SELECT 1 FROM quendrix.pl_inventory p WHERE p.id = inventory_id)');
SELECT public.declare_owner('pl_inventory_dmv', 'pool');

-- The pool's address book of pickup and delivery places.
CREATE SEQUENCE seq_pl_addressbook;
CREATE TABLE pl_address_book (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_addressbook'),
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    business_location integer NOT NULL DEFAULT 1,
    name varchar(40),
    contact varchar(40),
    code varchar(16),
    address varchar(40),
    city varchar(40),
    state varchar(4),
    county varchar(30),
    zip varchar(20),
    phone_business varchar(26),
    phone_home varchar(26),
    fax varchar(26),
    federal_tax_id varchar(16),
    xstreets varchar(150),
    directions varchar(512),
    phone_search varchar(26),
    migration_id integer,
    migration_code varchar(30)
);
CREATE INDEX pl_address_book_pool_ix ON pl_address_book (pool_id, name);
SELECT public.restrict_to_pool('pl_address_book', 'pool_id = (SELECT quendrix.session_pool_id())');
SELECT public.declare_owner('pl_address_book', 'pool');
-- Routine quendrix.pl_create_empty_assignments: its current text is db/routines/quendrix/pl_create_empty_assignments.sql
