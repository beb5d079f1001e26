-- Taking in assignments: the address book's phone search key, the policy-number rule of a
-- vendor company, the rule-based assignment plans with the function that picks a vehicle's plan,
-- and the integration events that hand a new vehicle to an outside auction company's system.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- ---- Address book: the phone an entry is found by, as its digits alone ----------------------

-- The phone of the entry's kind (business phone for a business, home phone for a residence,
-- the other one when that is empty), reduced to its digits; NULL when it has none.
CREATE FUNCTION pl_address_book_phone_search() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    phone text;
BEGIN
    IF nvl(NEW.business_location, 1) = 1 THEN
        phone := coalesce(nullif(trim(NEW.phone_business), ''), NEW.phone_home);
    ELSE
        phone := coalesce(nullif(trim(NEW.phone_home), ''), NEW.phone_business);
    END IF;
    NEW.phone_search := nullif(regexp_replace(coalesce(phone, ''), '[^0-9]', '', 'g'), '');
    RETURN NEW;
END
$$;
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

-- Whether a comma list restricts nothing (blank) or holds the value (items trimmed, any case).
CREATE FUNCTION pkg_pl_rba.list_holds(list text, val text) RETURNS boolean
LANGUAGE sql IMMUTABLE
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
    SELECT EXISTS (SELECT 1 FROM unnest(string_to_array(upper(list), ',')) AS item
                   WHERE trim(item) <> '' AND trim(item) = upper(trim(coalesce(val, ''))))
$$;
CREATE FUNCTION pkg_pl_rba.list_blank(list text) RETURNS boolean
LANGUAGE sql IMMUTABLE
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
    SELECT NOT EXISTS (SELECT 1 FROM unnest(string_to_array(coalesce(list, ''), ',')) AS item WHERE trim(item) <> '')
$$;
-- A value passes an "in" list when the list is blank or holds it, and a "not in" list when
-- the list does not hold it.
CREATE FUNCTION pkg_pl_rba.passes(in_list text, not_in_list text, val text) RETURNS boolean
LANGUAGE sql IMMUTABLE
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
    SELECT (pkg_pl_rba.list_blank(in_list) OR pkg_pl_rba.list_holds(in_list, val))
       AND NOT pkg_pl_rba.list_holds(not_in_list, val)
$$;
-- A value lies within the range; an empty bound is open, an unknown value passes only an open
-- range.
CREATE FUNCTION pkg_pl_rba.within(val numeric, lo numeric, hi numeric) RETURNS boolean
LANGUAGE sql IMMUTABLE
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
    SELECT coalesce((lo IS NULL OR val >= lo) AND (hi IS NULL OR val <= hi), false)
$$;
-- A typed number (the mileage is text); NULL for anything else.
CREATE FUNCTION pkg_pl_rba.as_number(val text) RETURNS numeric
LANGUAGE sql IMMUTABLE
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
    SELECT CASE WHEN trim(val) ~ '^[0-9]{1,12}(\.[0-9]{1,4})?$' THEN trim(val)::numeric END
$$;

-- The plan a vehicle falls under (see docs/assignment-plans.md): among the active plans valid
-- today of the vehicle's vendor company and of all vendors of its pool's vendor domain, those
-- whose location rules and vehicle rules the vehicle meets (a plan without rules of a kind
-- meets that kind; with rules, one of them must hold); the vendor's own plans before the
-- domain's, then by matching order, then the oldest. NULL when none qualifies or the vehicle is
-- not the session's to see.
CREATE FUNCTION pkg_pl_rba.get_rba_plan(inventory_id bigint) RETURNS integer
LANGUAGE plpgsql STABLE
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    v record;
    vendor integer;
    domain integer;
    plan integer;
BEGIN
    SELECT i.* INTO v FROM pl_inventory i WHERE i.id = get_rba_plan.inventory_id;
    IF NOT FOUND THEN
        RETURN NULL;
    END IF;
    SELECT o.company_id INTO vendor FROM pl_orgbox o WHERE o.id = v.filing_id;
    SELECT p.vendor_domain_id INTO domain FROM pl_pool p WHERE p.id = v.pool_id;
    SELECT r.id INTO plan
    FROM pl_rba r
    WHERE nvl(r.active, 0) <> 0
      AND (r.startdate IS NULL OR r.startdate::date <= current_date)
      AND (r.enddate IS NULL OR r.enddate::date >= current_date)
      AND (r.vendor_id = vendor OR r.vendor_id = -domain)
      AND (NOT EXISTS (SELECT 1 FROM pl_rba_location l WHERE l.pl_rba_id = r.id)
           OR EXISTS (SELECT 1 FROM pl_rba_location l
                      WHERE l.pl_rba_id = r.id
                        AND pkg_pl_rba.passes(l.instate_list, l.not_instate_list, v.location_state)
                        AND pkg_pl_rba.passes(l.incounty_list, l.not_incounty_list, v.location_county)
                        AND pkg_pl_rba.passes(l.incity_list, l.not_incity_list, v.location_city)
                        AND pkg_pl_rba.passes(l.inzip_list, l.not_inzip_list, v.location_zip)))
      AND (NOT EXISTS (SELECT 1 FROM pl_rba_vehicle h WHERE h.pl_rba_id = r.id)
           OR EXISTS (SELECT 1 FROM pl_rba_vehicle h
                      WHERE h.pl_rba_id = r.id
                        AND pkg_pl_rba.within(extract(year FROM current_date) - v.year, h.agemin, h.agemax)
                        AND pkg_pl_rba.within(v.acv, h.acvmin, h.acvmax)
                        AND pkg_pl_rba.within(pkg_pl_rba.as_number(v.mileage_current), h.mileage_min, h.mileage_max)
                        AND pkg_pl_rba.passes(h.nicb_list, h.not_nicb_list, v.vin_type)
                        AND pkg_pl_rba.passes(h.make_list, h.not_make_list, v.make)
                        AND pkg_pl_rba.passes(h.model_list, h.not_model_list, v.model)))
    ORDER BY CASE WHEN r.vendor_id > 0 THEN 0 ELSE 1 END, nvl(r.matching_order, 99), r.id
    LIMIT 1;
    RETURN plan;
END
$$;
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA pkg_pl_rba FROM PUBLIC;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA pkg_pl_rba TO zelto_user, zelto_admin;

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

-- Records the event for the pool of the vehicle, which must be one the session sees; the row's
-- policy keeps it to the session's own pool.
CREATE FUNCTION pkg_zelto_integration.createevent(tablename text, actionname text, iid bigint) RETURNS void
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    pool integer;
BEGIN
    IF upper(tablename) = 'PL_INVENTORY' THEN
        SELECT i.pool_id INTO pool FROM pl_inventory i WHERE i.id = iid;
        IF pool IS NULL THEN
            RAISE EXCEPTION 'Vehicle % is not of the session''s pool', iid;
        END IF;
    ELSE
        pool := session_pool_id();
    END IF;
    INSERT INTO pl_integration_event (pool_id, table_name, action_name, object_id)
    VALUES (pool, upper(tablename), upper(actionname), iid);
END
$$;
REVOKE ALL ON FUNCTION pkg_zelto_integration.createevent(text, text, bigint) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_zelto_integration.createevent(text, text, bigint) TO zelto_user, zelto_admin;
