-- Taking in assignments: the address book's phone search key, the policy-number rule of a
-- vendor company, the rule-based assignment plans with the function that picks a vehicle's plan,
-- and the integration events that hand a new vehicle to an outside auction company's system.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_address_book_phone_search: its current text is db/routines/quendrix/pl_address_book_phone_search.sql
CREATE TRIGGER pl_address_book_phone_search_t
    BEFORE INSERT OR UPDATE OF business_location, phone_business, phone_home, phone_search ON pl_address_book
    FOR EACH ROW EXECUTE FUNCTION pl_address_book_phone_search();
UPDATE pl_address_book SET phone_search = NULL;
CREATE INDEX pl_address_book_phone_ix ON pl_address_book (pool_id, phone_search);

-- A vendor company whose assignments must carry the insured's policy number.
ALTER TABLE pl_company ADD COLUMN IF NOT EXISTS require_policy_number integer;

-- ---- Rule-based assignment plans --------------------------------------------------------------

-- One plan of a vendor company, or of all vendors of a vendor domain (vendor_id = minus the
-- domain id); matching_order 0 is the highest priority.
CREATE SEQUENCE seq_pl_rba;
CREATE TABLE pl_rba (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_rba'),
    vendor_id integer NOT NULL,
    matching_order integer,
    active integer NOT NULL DEFAULT 1,
    startdate timestamp,
    enddate timestamp,
    plan_code varchar(16),
    plan_name varchar(100)
);
CREATE INDEX pl_rba_vendor_ix ON pl_rba (vendor_id, matching_order);

-- Where the vehicle stands: comma lists of states, counties, cities and ZIPs, each "in" and
-- "not in".
CREATE SEQUENCE seq_pl_rba_location;
CREATE TABLE pl_rba_location (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_rba_location'),
    pl_rba_id integer NOT NULL REFERENCES pl_rba (id) ON DELETE CASCADE,
    instate_list varchar(1024),
    not_instate_list varchar(1024),
    incounty_list varchar(2048),
    not_incounty_list varchar(2048),
    incity_list varchar(2048),
    not_incity_list varchar(2048),
    inzip_list varchar(2048),
    not_inzip_list varchar(2048)
);
CREATE INDEX pl_rba_location_rba_ix ON pl_rba_location (pl_rba_id);

-- The vehicle itself: age in years, ACV and mileage ranges (an empty bound is open), NICB
-- types, makes and models, each "in" and "not in".
CREATE SEQUENCE seq_pl_rba_vehicle;
CREATE TABLE pl_rba_vehicle (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_rba_vehicle'),
    pl_rba_id integer NOT NULL REFERENCES pl_rba (id) ON DELETE CASCADE,
    agemin integer,
    agemax integer,
    acvmin integer,
    acvmax integer,
    mileage_min numeric,
    mileage_max numeric,
    nicb_list varchar(2048),
    not_nicb_list varchar(2048),
    make_list varchar(2048),
    not_make_list varchar(2048),
    model_list varchar(2048),
    not_model_list varchar(2048)
);
CREATE INDEX pl_rba_vehicle_rba_ix ON pl_rba_vehicle (pl_rba_id);

-- The yards a plan qualifies, in their offer order; yard 0 is the entry "<Any>", which names
-- no yard and is never offered.
CREATE SEQUENCE seq_pl_rba_yard;
CREATE TABLE pl_rba_yard (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_rba_yard'),
    pl_rba_id integer NOT NULL REFERENCES pl_rba (id) ON DELETE CASCADE,
    seq_order numeric,
    yard_id integer NOT NULL DEFAULT 0
);
CREATE INDEX pl_rba_yard_rba_ix ON pl_rba_yard (pl_rba_id, seq_order);

SELECT public.restrict_to_pool('pl_rba',
    'vendor_id = -(SELECT quendrix.session_vendor_domain_id()) OR EXISTS (SELECT 1 FROM quendrix.pl_company c '
    'WHERE c.id = vendor_id AND c.domain_id = (SELECT quendrix.session_vendor_domain_id()))');
SELECT public.restrict_to_pool('pl_rba_location', 'EXISTS (SELECT 1 FROM quendrix.pl_rba p WHERE p.id = pl_rba_id)');
SELECT public.restrict_to_pool('pl_rba_vehicle', 'EXISTS (SELECT 1 FROM quendrix.pl_rba p WHERE p.id = pl_rba_id)');
SELECT public.restrict_to_pool('pl_rba_yard', 'EXISTS (SELECT 1 FROM quendrix.pl_rba p WHERE p.id = pl_rba_id)');
SELECT public.declare_owner('pl_rba', 'domain');
SELECT public.declare_owner('pl_rba_location', 'domain');
SELECT public.declare_owner('pl_rba_vehicle', 'domain');
SELECT public.declare_owner('pl_rba_yard', 'domain');

CREATE SCHEMA pkg_pl_rba;
GRANT USAGE ON SCHEMA pkg_pl_rba TO zelto_user, zelto_admin;
-- Routine pkg_pl_rba.list_holds: its current text is db/routines/pkg_pl_rba/list_holds.sql
-- Routine pkg_pl_rba.list_blank: its current text is db/routines/pkg_pl_rba/list_blank.sql
-- Routine pkg_pl_rba.passes: its current text is db/routines/pkg_pl_rba/passes.sql
-- Routine pkg_pl_rba.within: its current text is db/routines/pkg_pl_rba/within.sql
-- Routine pkg_pl_rba.as_number: its current text is db/routines/pkg_pl_rba/as_number.sql
-- Routine pkg_pl_rba.get_rba_plan: its current text is db/routines/pkg_pl_rba/get_rba_plan.sql

-- ---- Integration events ------------------------------------------------------------------------

-- What an outside auction company's system is to hear of a row (a vehicle created for one of
-- its network yards); the exchange takes the unprocessed events of its pool.
CREATE SEQUENCE seq_pl_integration_event;
CREATE TABLE pl_integration_event (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_integration_event'),
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    table_name varchar(30) NOT NULL,
    action_name varchar(30) NOT NULL,
    object_id integer NOT NULL,
    created_date timestamp NOT NULL DEFAULT sysdate(),
    processed_date timestamp
);
CREATE INDEX pl_integration_event_open_ix ON pl_integration_event (pool_id, processed_date);
SELECT public.restrict_to_pool('pl_integration_event', 'pool_id = (SELECT quendrix.session_pool_id())');
SELECT public.declare_owner('pl_integration_event', 'pool');

CREATE SCHEMA pkg_zelto_integration;
GRANT USAGE ON SCHEMA pkg_zelto_integration TO zelto_user, zelto_admin;
-- Routine pkg_zelto_integration.createevent: its current text is db/routines/pkg_zelto_integration/createevent.sql
