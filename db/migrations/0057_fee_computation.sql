-- How fees are computed from the plans: the vendor plan a vehicle falls under, the price of a
-- plan charge by its formula type and calculation table, a buyer plan's time-based fee and a
-- fee schedule's bracket. docs/fee-rules.md gives the rules in words.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The calculation rows of vendor and buyer plan charges in one shape, told apart by kind.
CREATE VIEW v_pl_charge_calc WITH (security_invoker = true) AS
SELECT 'VENDOR'::text AS kind, vfp_charge_id AS charge_id, id, fee, feetype, maxbid, startingbid, saleline_id, yard_id,
       statecode, titlecode, nicb_type, free_days, additional_feeperday
FROM pl_vfp_charge_calc
UNION ALL
SELECT 'BUYER', bfp_charge_id, id, fee, feetype, maxbid, startingbid, saleline_id, yard_id,
       statecode, titlecode, nicb_type, free_days, additional_feeperday
FROM pl_bfp_charge_calc;

-- "<Any>" is stored as an empty text or id 0.
CREATE FUNCTION pl_fee_any(v text) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(btrim(coalesce(v, '')), '') IS NULL OR btrim(v) = '<Any>' $$;

-- The minimum, then the maximum (0 or empty: none; greatest and least pass over nulls).
CREATE FUNCTION pl_fee_clamp(amount numeric, minimum numeric, maximum numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
    SELECT round(least(greatest(amount, nullif(minimum, 0)), nullif(maximum, 0)), 2)
$$;

-- Commission: a flat amount ("$") or a percentage of the amount, then the minimum and maximum
-- (0 or empty: none).
CREATE FUNCTION pl_fee_commission(iamount numeric, irate numeric, idollarpct text, iminimum numeric, imaximum numeric)
RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
    SELECT quendrix.pl_fee_clamp(CASE WHEN btrim(coalesce(idollarpct, '')) = '$' THEN coalesce(irate, 0)
                                      ELSE coalesce(iamount, 0) * coalesce(irate, 0) / 100 END,
                                 iminimum, imaximum)
$$;

-- Sliding: the first row (by Max.Bid) whose Max.Bid reaches the amount; a row without Max.Bid
-- takes everything above the others. "%" rows take that percentage of the amount.
CREATE FUNCTION pl_fee_sliding(ikind text, icharge integer, iamount numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT coalesce((SELECT round(CASE WHEN C.feetype = '%' THEN iamount * nvl(C.fee, 0) / 100 ELSE nvl(C.fee, 0) END, 2)
                     FROM quendrix.v_pl_charge_calc C
                     WHERE C.kind = ikind AND C.charge_id = icharge AND (C.maxbid IS NULL OR C.maxbid >= iamount)
                     ORDER BY C.maxbid NULLS LAST, C.id
                     LIMIT 1), 0)
$$;

-- Tow by formula: base + miles * (per mile + fuel surcharge).
CREATE FUNCTION pl_fee_tow_formula(ibase numeric, imiles numeric, iper_mile numeric, ifuel numeric DEFAULT 0)
RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
    SELECT round(coalesce(ibase, 0) + coalesce(imiles, 0) * (coalesce(iper_mile, 0) + coalesce(ifuel, 0)), 2)
$$;

-- Storage: the steps a vehicle stayed, priced by tiers. Each row frees the steps up to its
-- Free Steps and charges its fee for every step after them, until the next row's Free Steps
-- take over; then the maximum.
CREATE FUNCTION pl_fee_storage(ikind text, icharge integer, isteps numeric, imaximum numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
    WITH tiers AS (
        SELECT coalesce(nullif(regexp_replace(C.free_days, '[^0-9]', '', 'g'), '')::integer, 0) AS free,
               nvl(C.additional_feeperday, 0) AS fee, C.id
        FROM quendrix.v_pl_charge_calc C
        WHERE C.kind = ikind AND C.charge_id = icharge),
    ranges AS (
        SELECT free, fee, lead(free) OVER (ORDER BY free, id) AS upto FROM tiers)
    SELECT quendrix.pl_fee_clamp(coalesce(sum(fee * greatest(0, least(ceil(coalesce(isteps, 0)), coalesce(upto, ceil(isteps)))
                                                              - free)), 0), NULL, imaximum)
    FROM ranges
$$;

-- Title: the row that names the most of the vehicle's state, title type and NICB type, those
-- exact before "<Any>" in that order of weight; a row naming something else does not apply.
CREATE FUNCTION pl_fee_title(ikind text, icharge integer, istate text, ititle text, inicb text) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT coalesce((SELECT nvl(C.fee, 0) FROM quendrix.v_pl_charge_calc C
                     WHERE C.kind = ikind AND C.charge_id = icharge
                       AND (quendrix.pl_fee_any(C.statecode) OR upper(btrim(C.statecode)) = upper(btrim(istate)))
                       AND (quendrix.pl_fee_any(C.titlecode) OR upper(btrim(C.titlecode)) = upper(btrim(ititle)))
                       AND (quendrix.pl_fee_any(C.nicb_type) OR upper(btrim(C.nicb_type)) = upper(btrim(inicb)))
                     ORDER BY quendrix.pl_fee_any(C.statecode), quendrix.pl_fee_any(C.titlecode),
                              quendrix.pl_fee_any(C.nicb_type), C.id
                     LIMIT 1), 0)
$$;

-- Sale line: rows of the sale line (or any) and yard (or any), exact before any, with the
-- highest Starting Bid (Sale Amount) the amount reaches.
CREATE FUNCTION pl_fee_saleline(ikind text, icharge integer, isaleline integer, iyard integer, iamount numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT coalesce((SELECT round(CASE WHEN C.feetype = '%' THEN iamount * nvl(C.fee, 0) / 100 ELSE nvl(C.fee, 0) END, 2)
                     FROM quendrix.v_pl_charge_calc C
                     WHERE C.kind = ikind AND C.charge_id = icharge
                       AND nvl(C.saleline_id, 0) IN (0, isaleline) AND nvl(C.yard_id, 0) IN (0, iyard)
                       AND nvl(C.startingbid, 0) <= coalesce(iamount, 0)
                     ORDER BY nvl(C.saleline_id, 0) = 0, nvl(C.yard_id, 0) = 0, nvl(C.startingbid, 0) DESC, C.id
                     LIMIT 1), 0)
$$;

-- The tow rows of tow plans ('PLAN') and of vendor plans' pickup-county tables ('VFP') in one shape.
CREATE VIEW v_pl_tow_fee_rows WITH (security_invoker = true) AS
SELECT 'PLAN'::text AS kind, tow_plan_id AS owner_id, id, statecode, county, zip, fee, destination_location_id
FROM pl_tow_plan_detail
UNION ALL
SELECT 'VFP', vfp_id, id, statecode, county, zip, fee, destination_location_id
FROM pl_vfp_tow_detail;

-- A tow table's fee for a pickup (or delivery) area and destination yard: exact ZIP, county,
-- state and yard before "<Any>".
CREATE FUNCTION pl_fee_tow_table(ikind text, iowner integer, istate text, icounty text, izip text, iyard integer) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT coalesce((SELECT nvl(D.fee, 0) FROM quendrix.v_pl_tow_fee_rows D
                     WHERE D.kind = ikind AND D.owner_id = iowner
                       AND (quendrix.pl_fee_any(D.statecode) OR upper(D.statecode) = upper(istate))
                       AND (quendrix.pl_fee_any(D.county) OR upper(D.county) = upper(icounty))
                       AND (quendrix.pl_fee_any(D.zip) OR D.zip = izip)
                       AND nvl(D.destination_location_id, 0) IN (0, iyard)
                     ORDER BY quendrix.pl_fee_any(D.zip), quendrix.pl_fee_any(D.county), quendrix.pl_fee_any(D.statecode),
                              nvl(D.destination_location_id, 0) = 0, D.id
                     LIMIT 1), 0)
$$;

-- What a vehicle or sale brings to a charge's price.
CREATE TYPE pl_fee_facts AS (
    amount numeric,     -- sale amount or bid
    acv numeric,
    miles numeric,
    fuel numeric,       -- fuel surcharge per mile
    steps numeric,      -- storage steps (days, weeks... by the charge's step type)
    state text,
    county text,
    zip text,
    yard_id integer,
    sale_line_id integer,
    title_type text,
    nicb_type text,
    prime_run boolean
);

-- The price of one plan charge ('VENDOR' or 'BUYER') by its formula type. An unknown type
-- prices nothing.
CREATE FUNCTION pl_price_charge(ikind text, icharge integer, f pl_fee_facts) RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
DECLARE
    c record;
    formula_option integer;
BEGIN
    IF ikind = 'VENDOR' THEN
        SELECT id, vfp_id AS plan_id, upper(btrim(formula_type)) AS formula, chargeamt, simple_use_tow_amount, simple_amt,
               simple_mindollar, simple_maxdollar, simple_dollarpct, towout_plan_id
        INTO c FROM pl_vfp_charge WHERE id = icharge;
    ELSE
        SELECT id, bfp_id AS plan_id, upper(btrim(formula_type)) AS formula, chargeamt, simple_use_tow_amount, simple_amt,
               simple_mindollar, simple_maxdollar, simple_dollarpct, towout_plan_id
        INTO c FROM pl_bfp_charge WHERE id = icharge;
    END IF;
    IF c.id IS NULL THEN
        RETURN 0;
    END IF;
    formula_option := nvl(c.simple_use_tow_amount, 0);
    RETURN CASE c.formula
        WHEN 'FIXED' THEN round(nvl(c.chargeamt, 0), 2)
        WHEN 'COMMISSION' THEN pl_fee_commission(f.amount, c.simple_amt, c.simple_dollarpct, c.simple_mindollar, c.simple_maxdollar)
        WHEN 'STORAGE' THEN pl_fee_storage(ikind, icharge, f.steps, c.simple_maxdollar)
        WHEN 'TITLE' THEN pl_fee_title(ikind, icharge, f.state, f.title_type, f.nicb_type)
        WHEN 'SLIDING' THEN pl_fee_sliding(ikind, icharge, f.amount)
        WHEN 'SALELINE' THEN pl_fee_saleline(ikind, icharge, f.sale_line_id, f.yard_id, f.amount)
        WHEN 'SALELINE2' THEN pl_fee_saleline(ikind, icharge, f.sale_line_id, f.yard_id, f.amount)
        WHEN 'MINIMUM RETURN' THEN round(CASE WHEN c.simple_dollarpct = '$' THEN nvl(c.simple_amt, 0)
                                              ELSE nvl(f.acv, 0) * nvl(c.simple_amt, 0) / 100 END, 2)
        WHEN 'FIXED RETURN' THEN round(CASE WHEN c.simple_dollarpct = '$' THEN nvl(c.simple_amt, 0)
                                            ELSE nvl(f.acv, 0) * nvl(c.simple_amt, 0) / 100 END, 2)
        WHEN 'PRIME RUN #' THEN CASE WHEN f.prime_run THEN round(nvl(c.chargeamt, 0), 2) ELSE 0 END
        WHEN 'REGULAR RUN #' THEN CASE WHEN f.prime_run THEN 0 ELSE round(nvl(c.chargeamt, 0), 2) END
        WHEN 'NO SHOW' THEN round(CASE WHEN f.prime_run THEN nvl(c.simple_maxdollar, 0) ELSE nvl(c.simple_mindollar, 0) END, 2)
        WHEN 'TOW' THEN CASE
            WHEN formula_option = 0 THEN round(nvl(c.chargeamt, 0), 2)
            WHEN ikind = 'VENDOR' AND formula_option = 1 THEN pl_fee_tow_table('VFP', c.plan_id, f.state, f.county, f.zip, f.yard_id)
            WHEN (ikind = 'VENDOR' AND formula_option = 2) OR (ikind = 'BUYER' AND formula_option = 1)
                THEN pl_fee_tow_table('PLAN', c.towout_plan_id, f.state, f.county, f.zip, f.yard_id)
            ELSE pl_fee_tow_formula(c.chargeamt, f.miles, c.simple_amt, f.fuel) END
        WHEN 'TOW OUT' THEN CASE
            WHEN formula_option = 0 THEN round(nvl(c.chargeamt, 0), 2)
            WHEN formula_option = 1 THEN pl_fee_tow_table('PLAN', c.towout_plan_id, f.state, f.county, f.zip, f.yard_id)
            ELSE pl_fee_tow_formula(c.chargeamt, f.miles, c.simple_amt, f.fuel) END
        ELSE 0 END;
END
$$;

-- ---- Buyer plan fees ----

-- Where a buyer fee starts counting, before its added periods.
CREATE FUNCTION pl_bfp_start_date(isale pg_catalog.date, irule text) RETURNS pg_catalog.date
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE
        WHEN irule = '1st of Next Month' THEN (date_trunc('month', isale) + interval '1 month')::pg_catalog.date
        WHEN irule LIKE '%day After the Sale' THEN
            -- the next such weekday strictly after the sale day
            isale + 1 + ((array_position(ARRAY['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday'],
                                         split_part(irule, ' ', 1)) - 1 - extract(dow FROM isale + 1)::integer + 7) % 7)
        ELSE isale END
$$;

CREATE FUNCTION pl_is_business_day(d pg_catalog.date) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$ SELECT extract(isodow FROM d) < 6 $$;

-- The periods from istart to iend: whole days counted with the last day or without it;
-- business and weekend days counted by kind; weeks, months and years begun count whole.
CREATE FUNCTION pl_count_periods(istart pg_catalog.date, iend pg_catalog.date, iperiod text, iinclude_last boolean) RETURNS integer
LANGUAGE sql IMMUTABLE AS $$
    WITH span AS (
        SELECT istart AS s, CASE WHEN iinclude_last THEN iend ELSE iend - 1 END AS e)
    SELECT CASE WHEN e < s THEN 0
        WHEN iperiod = 'Business Day(s)' THEN
            (SELECT count(*)::integer FROM generate_series(s, e, interval '1 day') d WHERE extract(isodow FROM d) < 6)
        WHEN iperiod = 'Weekend Day(s)' THEN
            (SELECT count(*)::integer FROM generate_series(s, e, interval '1 day') d WHERE extract(isodow FROM d) >= 6)
        WHEN iperiod = 'Week(s)' THEN ceil((e - s + 1) / 7.0)::integer
        WHEN iperiod = 'Month(s)' THEN
            (SELECT count(*)::integer FROM generate_series(s, e, interval '1 month') m)
        WHEN iperiod = 'Year(s)' THEN
            (SELECT count(*)::integer FROM generate_series(s, e, interval '1 year') y)
        ELSE e - s + 1 END
    FROM span
$$;

-- A date moved forward by n periods.
CREATE FUNCTION pl_add_periods(istart pg_catalog.date, n integer, iperiod text) RETURNS pg_catalog.date
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN coalesce(n, 0) <= 0 THEN istart
        WHEN iperiod = 'Business Day(s)' THEN
            (SELECT d::pg_catalog.date FROM generate_series(istart + 1, istart + n * 3 + 7, interval '1 day') d
             WHERE extract(isodow FROM d) < 6 ORDER BY d OFFSET n - 1 LIMIT 1)
        WHEN iperiod = 'Week(s)' THEN istart + 7 * n
        WHEN iperiod = 'Month(s)' THEN (istart + make_interval(months => n))::pg_catalog.date
        WHEN iperiod = 'Year(s)' THEN (istart + make_interval(years => n))::pg_catalog.date
        ELSE istart + n END
$$;

-- One buyer fee of a plan for a vehicle sold on isale and ending (off lot or paid) on iend:
-- the fee starts at its start rule plus its periods; each rate row frees its Free Periods and
-- charges its units for every period after them until the next row takes over; "%" units are
-- percent of the amount. The fixed fee is added; then the minimum (only for a fee that came to
-- something) and the maximum. An unused fee is 0.
CREATE FUNCTION pl_bfp_fee_amount(ifee integer, isale pg_catalog.date, iend pg_catalog.date, iamount numeric DEFAULT 0) RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
DECLARE
    fee pl_bfp_fee;
    start_day pg_catalog.date;
    total numeric := 0;
    rate record;
BEGIN
    SELECT * INTO fee FROM pl_bfp_fee WHERE id = ifee;
    IF fee.id IS NULL OR nvl(fee.not_calculated, 0) <> 0 OR isale IS NULL OR iend IS NULL THEN
        RETURN 0;
    END IF;
    start_day := pl_add_periods(pl_bfp_start_date(isale, fee.date_start), fee.date_start_plus_periods,
                                coalesce(fee.period_name, 'Day(s)'));
    FOR rate IN SELECT R.*, lead(nvl(R.free_periods, 0)) OVER (ORDER BY nvl(R.free_periods, 0), R.id) AS upto
             FROM pl_bfp_fee_calc R WHERE R.bfp_fee_id = ifee LOOP
        DECLARE
            periods integer := pl_count_periods(start_day, iend, coalesce(rate.period_name, fee.period_name, 'Day(s)'),
                                                nvl(fee.include_last_date, 0) <> 0);
            charged integer := greatest(0, least(periods, coalesce(rate.upto, periods)) - nvl(rate.free_periods, 0));
        BEGIN
            total := total + charged * CASE WHEN rate.unit_name = '%' THEN nvl(iamount, 0) * nvl(rate.unit_amount, 0) / 100
                                            ELSE nvl(rate.unit_amount, 0) END;
        END;
    END LOOP;
    total := total + nvl(fee.fixed_amount, 0);
    IF total = 0 THEN
        RETURN 0;
    END IF;
    RETURN pl_fee_clamp(total, fee.min_amount, fee.max_amount);
END
$$;

-- ---- Fee schedules ----

-- The fee of the bracket an amount falls in (Min. and Max. both included; a bracket without
-- Max. is open above; where brackets meet, the higher one wins); 0 outside every bracket.
CREATE FUNCTION pl_fee_schedule_fee(ikind text, ischedule integer, iamount numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT coalesce((SELECT B.fee FROM (
                         SELECT schedule_id, min_amount, max_amount, fee, id FROM quendrix.pl_buyer_fee_schedule_details
                         WHERE ikind = 'BUYER'
                         UNION ALL
                         SELECT schedule_id, min_amount, max_amount, fee, id FROM quendrix.pl_vendor_fee_schedule_details
                         WHERE ikind = 'VENDOR') B
                     WHERE B.schedule_id = ischedule AND B.min_amount <= iamount
                       AND (B.max_amount IS NULL OR B.max_amount >= iamount)
                     ORDER BY B.min_amount DESC, B.id
                     LIMIT 1), 0)
$$;

-- ---- The vendor plan of a vehicle ----

CREATE FUNCTION pl_list_has(list text, item text) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$
    SELECT upper(btrim(coalesce(item, ''))) = ANY (SELECT upper(btrim(x)) FROM unnest(string_to_array(coalesce(list, ''), ',')) x)
$$;

-- Whether a plan's criteria take a vehicle: active, not manual only, of the vehicle's kind
-- (vehicle or non-vehicle item), within its dates (by the called-in date), age, ACV, states and
-- salvage types, and (for a plan limited to offices) of one of its offices.
CREATE FUNCTION pl_vfp_takes(p pl_vfp, ifiling_id integer, icall_date pg_catalog.date, iyear integer, iacv numeric, inicb text,
                             istate text, inon_vehicle integer) RETURNS boolean
LANGUAGE sql STABLE AS $$
    SELECT nvl(p.active, 0) <> 0 AND nvl(p.only_manual, 0) = 0
       AND (nvl(p.not_vehicle_flag, 0) <> 0) = (nvl(inon_vehicle, 0) <> 0)
       AND (p.startdate IS NULL OR p.startdate::pg_catalog.date <= icall_date)
       AND (p.enddate IS NULL OR p.enddate::pg_catalog.date >= icall_date)
       AND (p.agemin IS NULL OR extract(year FROM icall_date) - nvl(iyear, 0) >= p.agemin)
       AND (p.agemax IS NULL OR extract(year FROM icall_date) - nvl(iyear, 0) <= p.agemax)
       AND (p.acvmin IS NULL OR nvl(iacv, 0) >= p.acvmin)
       AND (p.acvmax IS NULL OR nvl(p.acvmax, 0) = 0 OR nvl(iacv, 0) <= p.acvmax)
       AND (btrim(coalesce(p.instate_list, '')) = '' OR quendrix.pl_list_has(p.instate_list, istate))
       AND NOT quendrix.pl_list_has(p.notinstate_list, istate)
       AND (btrim(coalesce(p.nicb_list, '')) = '' OR quendrix.pl_list_has(p.nicb_list, inicb))
       AND (NOT EXISTS (SELECT 1 FROM quendrix.pl_vfp_office O WHERE O.vfp_id = p.id AND nvl(O.office_id, 0) <> 0)
            OR EXISTS (SELECT 1 FROM quendrix.pl_vfp_office O WHERE O.vfp_id = p.id AND O.office_id = ifiling_id))
$$;

-- The salvage type names in the order of a vehicle's nicb_type number.
CREATE FUNCTION pl_nicb_type_name(inicb integer) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT (ARRAY['Vehicle', 'Boat', 'Motorcycle', 'Trailer', 'Constraction', 'Farm', 'Snowmobile', 'Parts', 'Other'])[inicb + 1]
$$;

-- The plan a vehicle falls under: the first of its vendor's plans whose criteria take it, by
-- matching order; else the global plan assigned on the first level that has one: the sale line,
-- the yard, the vendor's company type, the pool.
CREATE FUNCTION pl_choose_vfp(ifiling_id integer, icall_date pg_catalog.date, iyear integer, iacv numeric, inicb text, istate text,
                              inon_vehicle integer, ipool_id integer, iyard_id integer DEFAULT NULL,
                              isale_line_id integer DEFAULT NULL) RETURNS integer
LANGUAGE plpgsql STABLE AS $$
DECLARE
    vendor pl_company;
    chosen integer;
    nv boolean := nvl(inon_vehicle, 0) <> 0;
BEGIN
    SELECT C.* INTO vendor FROM pl_orgbox O JOIN pl_company C ON C.id = O.company_id WHERE O.id = ifiling_id;
    SELECT P.id INTO chosen FROM pl_vfp P
    WHERE P.vendor_id = vendor.id
      AND pl_vfp_takes(P, ifiling_id, coalesce(icall_date, current_date), iyear, iacv, inicb, istate, inon_vehicle)
    ORDER BY nvl(P.matching_order, 0), P.id
    LIMIT 1;
    IF chosen IS NOT NULL THEN
        RETURN chosen;
    END IF;
    SELECT L.plan INTO chosen FROM (
        SELECT 1 AS n, CASE WHEN nv THEN S.non_vehicle_vfp_id ELSE S.vfp_id END AS plan FROM pl_sale_line S WHERE S.id = isale_line_id
        UNION ALL
        SELECT 2, CASE WHEN nv THEN Y.non_vehicle_vfp_id ELSE Y.vfp_id END FROM pl_location Y WHERE Y.id = iyard_id
        UNION ALL
        SELECT 3, CASE WHEN nv THEN T.non_vehicle_vfp_id ELSE T.vfp_id END FROM pl_company_type_fp T
        WHERE T.pool_id = ipool_id AND T.type_id = vendor.company_type_id
        UNION ALL
        SELECT 4, CASE WHEN nv THEN P.non_vehicle_vfp_id ELSE P.vfp_id END FROM pl_pool P WHERE P.id = ipool_id) L
    JOIN pl_vfp V ON V.id = L.plan AND nvl(V.active, 0) <> 0
    ORDER BY L.n
    LIMIT 1;
    RETURN chosen;
END
$$;

-- The plan the matching rules give a vehicle being edited (the car editor offers it), with its name.
CREATE FUNCTION get_vfp_name(nfiling_id integer, ddate_call timestamp, nyear integer, nacv numeric, snicb_type varchar,
                             sloc_state varchar, sloc_county varchar, sloc_zip varchar, nnon_vehicle integer,
                             OUT ivfp_id integer, OUT svfp_name varchar)
LANGUAGE plpgsql STABLE AS $$
BEGIN
    ivfp_id := pl_choose_vfp(nfiling_id, ddate_call::pg_catalog.date, nyear, nacv,
                             CASE WHEN snicb_type ~ '^[0-9]+$' THEN pl_nicb_type_name(snicb_type::integer) ELSE snicb_type END,
                             sloc_state, nnon_vehicle, session_pool_id());
    SELECT plan_name INTO svfp_name FROM pl_vfp WHERE id = ivfp_id;
END
$$;

-- The plan of a stored vehicle, by its own facts, yard and latest sale line.
CREATE FUNCTION pl_vehicle_vfp(iinventory_id integer) RETURNS integer
LANGUAGE sql STABLE AS $$
    SELECT quendrix.pl_choose_vfp(I.filing_id, I.call_date::pg_catalog.date, I.year, I.acv, quendrix.pl_nicb_type_name(I.nicb_type),
                                  I.location_state, I.not_vehicle, I.pool_id, I.location_id,
                                  (SELECT A.sale_line_id FROM quendrix.pl_auction_inventory A
                                   WHERE A.inventory_id = I.id ORDER BY A.id DESC LIMIT 1))
    FROM quendrix.pl_inventory I WHERE I.id = iinventory_id
$$;
