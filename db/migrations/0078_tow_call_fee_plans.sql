-- The callers' tow-call fee plans (TFPs) with their charge formulas, and the keys that tie the
-- towing tables together: a truck's plan, an item's towing truck, a charge's truck, a comment's
-- call. Deleting a call takes its trucks, items, charges, payments and comments with it, so a
-- cancelled new call goes in one statement.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- One fee plan of a caller (a company of the pool's vendor domain), for one truck type; it is
-- offered while active and today lies between its start and end (an empty one does not limit).
CREATE SEQUENCE seq_pl_tow_call_tfp;
CREATE TABLE pl_tow_call_tfp (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_tow_call_tfp'),
    vendor_id integer NOT NULL REFERENCES pl_company (id) ON DELETE CASCADE,
    tfp_code varchar(128) NOT NULL,
    tfp_name varchar(1024) NOT NULL,
    tow_truck_type varchar(512),
    startdate timestamp,
    enddate timestamp,
    active integer
);
CREATE INDEX pl_tow_call_tfp_vendor_ix ON pl_tow_call_tfp (vendor_id);

-- The charge formulas of a plan: a fixed part, the two events or odometer readings measured
-- between, the step the measure is raised to, the least steps, the rate and the bounds.
CREATE SEQUENCE seq_pl_tow_call_tfp_detail;
CREATE TABLE pl_tow_call_tfp_detail (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_tow_call_tfp_detail'),
    tow_call_tfp_id integer NOT NULL REFERENCES pl_tow_call_tfp (id) ON DELETE CASCADE,
    charge_name varchar(1024) NOT NULL,
    charge_type varchar(128) DEFAULT 'Flat Rate',
    charge_comment varchar(1024),
    fixed_amount numeric,
    from_name varchar(128),
    to_name varchar(128),
    step_unit varchar(128),
    step_size numeric,
    step_min numeric,
    rate numeric,
    rate_unit varchar(128),
    koeff numeric DEFAULT 1,
    min_amount numeric,
    max_amount numeric
);
CREATE INDEX pl_tow_call_tfp_detail_tfp_ix ON pl_tow_call_tfp_detail (tow_call_tfp_id);

SELECT public.restrict_to_pool('pl_tow_call_tfp',
    'EXISTS (SELECT 1 FROM quendrix.pl_company c WHERE c.id = vendor_id '
    'AND c.domain_id = (SELECT quendrix.session_vendor_domain_id()))');
SELECT public.restrict_to_pool('pl_tow_call_tfp_detail',
    'EXISTS (SELECT 1 FROM quendrix.pl_tow_call_tfp p WHERE p.id = tow_call_tfp_id)');
SELECT public.declare_owner('pl_tow_call_tfp', 'domain');
SELECT public.declare_owner('pl_tow_call_tfp_detail', 'domain');

-- A truck priced by a plan that is deleted keeps its row without a plan; an item's towing truck
-- and a charge's truck likewise. Rows written before these keys existed are left as they are.
ALTER TABLE pl_tow_call_trucks
    ADD CONSTRAINT pl_tow_call_trucks_tfp_fk FOREIGN KEY (vtp_id) REFERENCES pl_tow_call_tfp (id) ON DELETE SET NULL NOT VALID;
ALTER TABLE pl_tow_call_details
    ADD CONSTRAINT pl_tow_call_details_truck_fk FOREIGN KEY (pickup_tow_call_truck_id)
        REFERENCES pl_tow_call_trucks (id) ON DELETE SET NULL NOT VALID;
ALTER TABLE pl_tow_call_charges
    ADD CONSTRAINT pl_tow_call_charges_truck_fk FOREIGN KEY (tow_call_truck_id)
        REFERENCES pl_tow_call_trucks (id) ON DELETE SET NULL NOT VALID;
ALTER TABLE pl_tow_call_comment
    ADD CONSTRAINT pl_tow_call_comment_call_fk FOREIGN KEY (assignment_id)
        REFERENCES pl_tow_call (id) ON DELETE CASCADE NOT VALID;
CREATE INDEX pl_tow_call_trucks_tfp_ix ON pl_tow_call_trucks (vtp_id);
CREATE INDEX pl_tow_call_details_truck_ix ON pl_tow_call_details (pickup_tow_call_truck_id);
CREATE INDEX pl_tow_call_charges_truck_ix ON pl_tow_call_charges (tow_call_truck_id);
