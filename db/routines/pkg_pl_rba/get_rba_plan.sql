-- after: 2900_routines_take_64_bit_keys
-- The plan a vehicle falls under (see docs/assignment-plans.md): among the active plans valid
-- today of the vehicle's vendor company and of all vendors of its pool's vendor domain, those
-- whose location rules and vehicle rules the vehicle meets (a plan without rules of a kind
-- meets that kind; with rules, one of them must hold); the vendor's own plans before the
-- domain's, then by matching order, then the oldest. NULL when none qualifies or the vehicle is
-- not the session's to see.
CREATE OR REPLACE FUNCTION pkg_pl_rba.get_rba_plan(inventory_id bigint)
 RETURNS bigint
 LANGUAGE plpgsql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
DECLARE
    v record;
    vendor bigint;
    domain integer;
    plan bigint;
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
$function$;
REVOKE ALL ON FUNCTION pkg_pl_rba.get_rba_plan(inventory_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_rba.get_rba_plan(inventory_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_rba.get_rba_plan(inventory_id bigint) TO zelto_user;
