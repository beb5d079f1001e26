-- Run-number fees and tows of vendor plans priced as the plans say. A vehicle's run number is
-- prime or regular by its slot in the sale line's run-number layout (the auction's own slots,
-- else the sale line's default layout, else the layout for any sale line); a vehicle without a
-- run number pays neither run fee. A run-number charge whose amount is left empty takes its
-- parent plan charge's amount. A vendor plan that names a tow plan prices its pickup tows from
-- that tow plan's table; without one, from the plan's own pickup-county table.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Whether a run number of a sale line of an auction is prime; NULL without a run number. Read
-- with the session's rights: a slot of another pool is never seen.
CREATE FUNCTION pl_run_is_prime(iauction integer, isale_line integer, iseq integer) RETURNS boolean
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT CASE WHEN iseq IS NULL THEN NULL ELSE coalesce((
        SELECT R.prime = 1 FROM pl_auction_reserves R
        WHERE R.seq_order = iseq
          AND ((R.auction_id = iauction AND R.sale_line_id = isale_line)
               OR (R.auction_id = 0 AND R.sale_line_id IN (isale_line, 0)))
        ORDER BY R.auction_id = 0, R.sale_line_id = 0
        LIMIT 1), false) END
$$;

CREATE OR REPLACE FUNCTION pl_price_charges(ikind text, iitems pl_charge_item[])
RETURNS TABLE (item bigint, price numeric)
LANGUAGE sql STABLE AS $$
    WITH items AS MATERIALIZED (
        SELECT u.ord, u.charge_id, u.facts
        FROM unnest(iitems) WITH ORDINALITY AS u(charge_id, facts, ord)),
    -- The charges once, with the tow table a tow formula reads: the vendor plan's tow plan
    -- when the plan names one, else the plan's own pickup-county table; or a tow plan's.
    charges AS MATERIALIZED (
        SELECT C.*,
               -- "Sale Line 2" prices as "Sale Line"; it only calls the Starting Bid "Sale Amount".
               CASE WHEN C.formula = 'SALELINE2' THEN 'SALELINE' ELSE C.formula END AS rule,
               CASE WHEN C.formula = 'TOW' AND ikind = 'VENDOR' AND C.tow_option = 1 AND nvl(C.vfp_tow_plan_id, 0) = 0 THEN 'VFP'
                    WHEN (C.formula = 'TOW' AND ikind = 'VENDOR' AND C.tow_option IN (1, 2))
                         OR ((C.formula = 'TOW OUT' OR ikind = 'BUYER') AND C.tow_option = 1) THEN 'PLAN' END AS tow_table,
               CASE WHEN C.formula = 'TOW' AND ikind = 'VENDOR' AND C.tow_option = 1 AND nvl(C.vfp_tow_plan_id, 0) = 0 THEN C.plan_id
                    WHEN C.formula = 'TOW' AND ikind = 'VENDOR' AND C.tow_option = 1 THEN C.vfp_tow_plan_id
                    ELSE C.towout_plan_id END AS tow_owner
        FROM (
        -- A run-number amount left empty takes the parent plan charge's amount.
        SELECT PC.id, PC.vfp_id AS plan_id, upper(btrim(PC.formula_type)) AS formula,
               CASE WHEN upper(btrim(PC.formula_type)) IN ('PRIME RUN #', 'REGULAR RUN #') THEN coalesce(PC.chargeamt, FC.chargeamt)
                    ELSE PC.chargeamt END AS chargeamt,
               coalesce(PC.simple_use_tow_amount, 0) AS tow_option, PC.simple_amt, PC.simple_mindollar, PC.simple_maxdollar,
               PC.simple_dollarpct, PC.towout_plan_id, V.tow_plan_id AS vfp_tow_plan_id
        FROM quendrix.pl_vfp_charge PC
        LEFT JOIN quendrix.pl_vfp V ON V.id = PC.vfp_id
        LEFT JOIN quendrix.pl_fp_charge FC ON FC.id = PC.fp_charge_id
        WHERE ikind = 'VENDOR' AND PC.id IN (SELECT charge_id FROM items)
        UNION ALL
        SELECT id, bfp_id, upper(btrim(formula_type)), chargeamt, coalesce(simple_use_tow_amount, 0), simple_amt,
               simple_mindollar, simple_maxdollar, simple_dollarpct, towout_plan_id, NULL
        FROM quendrix.pl_bfp_charge
        WHERE ikind = 'BUYER' AND id IN (SELECT charge_id FROM items)) C)
    SELECT p.ord,
           coalesce(CASE p.rule
                WHEN 'FIXED' THEN round(nvl(p.chargeamt, 0), 2)
                WHEN 'COMMISSION' THEN quendrix.pl_fee_commission(p.amount, p.simple_amt, p.simple_dollarpct,
                                                                  p.simple_mindollar, p.simple_maxdollar)
                -- Storage tiers: each row frees the steps up to its Free Steps and charges its fee for
                -- every step after them until the next row's Free Steps take over; then the maximum.
                WHEN 'STORAGE' THEN (
                    SELECT quendrix.pl_fee_clamp(coalesce(sum(r.fee * greatest(0, least(ceil(coalesce(p.steps, 0)),
                                                                                       coalesce(r.upto, ceil(p.steps))) - r.free)), 0),
                                                 NULL, p.simple_maxdollar)
                    FROM (SELECT t.free, t.fee, lead(t.free) OVER (ORDER BY t.free, t.id) AS upto
                          FROM (SELECT coalesce(nullif(regexp_replace(C.free_days, '[^0-9]', '', 'g'), '')::integer, 0) AS free,
                                       nvl(C.additional_feeperday, 0) AS fee, C.id
                                FROM quendrix.v_pl_charge_calc C
                                WHERE C.kind = ikind AND C.charge_id = p.id) t) r)
                -- Title: the row naming the most of state, title type and NICB type, in that weight.
                WHEN 'TITLE' THEN (
                    SELECT nvl(C.fee, 0) FROM quendrix.v_pl_charge_calc C
                    WHERE C.kind = ikind AND C.charge_id = p.id
                      AND (quendrix.pl_fee_any(C.statecode) OR upper(btrim(C.statecode)) = upper(btrim(p.state)))
                      AND (quendrix.pl_fee_any(C.titlecode) OR upper(btrim(C.titlecode)) = upper(btrim(p.title_type)))
                      AND (quendrix.pl_fee_any(C.nicb_type) OR upper(btrim(C.nicb_type)) = upper(btrim(p.nicb_type)))
                    ORDER BY quendrix.pl_fee_any(C.statecode), quendrix.pl_fee_any(C.titlecode),
                             quendrix.pl_fee_any(C.nicb_type), C.id
                    LIMIT 1)
                -- Sliding: the lowest Max.Bid that reaches the amount; a row without one takes the rest.
                WHEN 'SLIDING' THEN (
                    SELECT round(CASE WHEN C.feetype = '%' THEN p.amount * nvl(C.fee, 0) / 100 ELSE nvl(C.fee, 0) END, 2)
                    FROM quendrix.v_pl_charge_calc C
                    WHERE C.kind = ikind AND C.charge_id = p.id AND (C.maxbid IS NULL OR C.maxbid >= p.amount)
                    ORDER BY C.maxbid NULLS LAST, C.id
                    LIMIT 1)
                -- Sale line: the exact sale line and yard before "<Any>", then the highest Starting
                -- Bid (Sale Amount) the amount reaches.
                WHEN 'SALELINE' THEN (
                    SELECT round(CASE WHEN C.feetype = '%' THEN p.amount * nvl(C.fee, 0) / 100 ELSE nvl(C.fee, 0) END, 2)
                    FROM quendrix.v_pl_charge_calc C
                    WHERE C.kind = ikind AND C.charge_id = p.id
                      AND nvl(C.saleline_id, 0) IN (0, p.sale_line_id) AND nvl(C.yard_id, 0) IN (0, p.yard_id)
                      AND nvl(C.startingbid, 0) <= coalesce(p.amount, 0)
                    ORDER BY nvl(C.saleline_id, 0) = 0, nvl(C.yard_id, 0) = 0, nvl(C.startingbid, 0) DESC, C.id
                    LIMIT 1)
                WHEN 'MINIMUM RETURN' THEN round(CASE WHEN p.simple_dollarpct = '$' THEN nvl(p.simple_amt, 0)
                                                      ELSE nvl(p.acv, 0) * nvl(p.simple_amt, 0) / 100 END, 2)
                WHEN 'FIXED RETURN' THEN round(CASE WHEN p.simple_dollarpct = '$' THEN nvl(p.simple_amt, 0)
                                                    ELSE nvl(p.acv, 0) * nvl(p.simple_amt, 0) / 100 END, 2)
                -- Run-number fees need a run number: prime_run is NULL for a vehicle that has none.
                WHEN 'PRIME RUN #' THEN CASE WHEN p.prime_run IS TRUE THEN round(nvl(p.chargeamt, 0), 2) ELSE 0 END
                WHEN 'REGULAR RUN #' THEN CASE WHEN p.prime_run IS FALSE THEN round(nvl(p.chargeamt, 0), 2) ELSE 0 END
                WHEN 'NO SHOW' THEN round(CASE WHEN p.prime_run IS TRUE THEN nvl(p.simple_maxdollar, 0)
                                               WHEN p.prime_run IS FALSE THEN nvl(p.simple_mindollar, 0) ELSE 0 END, 2)
                -- Tow and tow out: fixed, a table (exact ZIP, county, state and yard before "<Any>"),
                -- or the formula.
                ELSE CASE
                    WHEN p.formula IS NULL OR p.formula NOT IN ('TOW', 'TOW OUT') THEN 0
                    WHEN p.tow_option = 0 THEN round(nvl(p.chargeamt, 0), 2)
                    WHEN p.tow_table IS NOT NULL THEN (
                        SELECT nvl(D.fee, 0) FROM quendrix.v_pl_tow_fee_rows D
                        WHERE D.kind = p.tow_table AND D.owner_id = p.tow_owner
                          AND (quendrix.pl_fee_any(D.statecode) OR upper(D.statecode) = upper(p.state))
                          AND (quendrix.pl_fee_any(D.county) OR upper(D.county) = upper(p.county))
                          AND (quendrix.pl_fee_any(D.zip) OR D.zip = p.zip)
                          AND nvl(D.destination_location_id, 0) IN (0, p.yard_id)
                        ORDER BY quendrix.pl_fee_any(D.zip), quendrix.pl_fee_any(D.county), quendrix.pl_fee_any(D.statecode),
                                 nvl(D.destination_location_id, 0) = 0, D.id
                        LIMIT 1)
                    ELSE quendrix.pl_fee_tow_formula(p.chargeamt, p.miles, p.simple_amt, p.fuel) END
                END, 0)
    FROM (SELECT i.ord, (i.facts).*, c.* FROM items i LEFT JOIN charges c ON c.id = i.charge_id) p
$$;

CREATE OR REPLACE FUNCTION pl_performance_charges(iauction_id integer, isale_line_id integer, ievent text) RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    r record;
    coefficient numeric;
    amount numeric;
    written integer := 0;
BEGIN
    FOR r IN
        WITH due AS MATERIALIZED (
            SELECT E.inventory_id, E.sale_line_id, pl_sale_line_outcome(E) AS outcome, E.sale_amount, I.acv, I.location_state,
                   -- a vehicle entered without a run number counts as on a regular one
                   coalesce(pl_run_is_prime(E.auction_id, E.sale_line_id, E.seq_order), false) AS prime_run,
                   I.location_county, I.location_zip, I.location_id, I.filing_id, I.adjuster_id, O.company_id, C.id AS charge_id,
                   upper(btrim(C.formula_type)) AS formula, C.chargename, nvl(C.show_zero, 0) AS show_zero,
                   P.chargename AS parent_name, row_number() OVER (ORDER BY E.inventory_id, C.id) AS pos
            FROM pl_auction_inventory E
            JOIN pl_inventory I ON I.id = E.inventory_id
            LEFT JOIN pl_orgbox O ON O.id = I.filing_id
            JOIN pl_vfp_charge C ON C.vfp_id = I.vfp_id AND upper(btrim(C.event_trigger)) = ievent
            LEFT JOIN pl_fp_charge P ON P.id = C.fp_charge_id
            WHERE E.auction_id = iauction_id AND (isale_line_id IS NULL OR E.sale_line_id = isale_line_id))
        -- Every charge of the closing priced in one statement.
        SELECT D.*, X.price
        FROM due D
        LEFT JOIN pl_price_charges('VENDOR', ARRAY(
            SELECT ROW(D2.charge_id, ROW(D2.sale_amount, D2.acv, 0, 0, 0, D2.location_state, D2.location_county, D2.location_zip,
                                         D2.location_id, D2.sale_line_id, NULL, NULL, D2.prime_run)::pl_fee_facts)::pl_charge_item
            FROM due D2 ORDER BY D2.pos)) X ON X.item = D.pos
        ORDER BY D.pos
    LOOP
        -- A no-show fee is for a vehicle that was not auctioned.
        CONTINUE WHEN r.formula = 'NO SHOW' AND r.outcome <> 3;
        CONTINUE WHEN EXISTS (SELECT 1 FROM pl_inventory_charges X
                              WHERE X.inventory_id = r.inventory_id AND X.charge_type_id = 6 AND X.charge_name = r.chargename);
        amount := r.price;
        -- The vehicle's sale line's row for the parent charge compares the items of the
        -- vehicle's group (company, office or representative) of one outcome (or all) among
        -- the items the closing covers with its threshold.
        SELECT CASE WHEN n < S.threshold THEN S.if_less_flag WHEN n = S.threshold THEN S.if_equal_flag ELSE S.if_greater_flag END
        INTO coefficient
        FROM pl_vfp_sale_line S
        CROSS JOIN LATERAL (
            SELECT count(*) AS n
            FROM pl_auction_inventory E2
            JOIN pl_inventory I2 ON I2.id = E2.inventory_id
            LEFT JOIN pl_orgbox O2 ON O2.id = I2.filing_id
            WHERE E2.auction_id = iauction_id AND (isale_line_id IS NULL OR E2.sale_line_id = isale_line_id)
              AND (nvl(S.threshold_type_1, 0) = 0 OR pl_sale_line_outcome(E2) = S.threshold_type_1)
              AND CASE nvl(S.threshold_type_2, 0)
                      WHEN 1 THEN I2.filing_id IS NOT DISTINCT FROM r.filing_id
                      WHEN 2 THEN I2.adjuster_id IS NOT DISTINCT FROM r.adjuster_id
                      ELSE O2.company_id IS NOT DISTINCT FROM r.company_id END) G
        WHERE S.sale_line_id = r.sale_line_id AND upper(btrim(S.parent_name)) = upper(btrim(r.parent_name))
        ORDER BY S.id
        LIMIT 1;
        amount := round(coalesce(amount, 0) * coalesce(coefficient, 1), 2);
        coefficient := NULL;
        CONTINUE WHEN amount = 0 AND r.show_zero = 0;
        INSERT INTO pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, closed_id, closed_sale_line_id)
        VALUES (r.inventory_id, 6, r.chargename, amount, iauction_id, isale_line_id);
        written := written + 1;
    END LOOP;
    RETURN written;
END
$$;

CREATE OR REPLACE FUNCTION pkg_pl_sched.pl_calculate_car_vendor_fees(iinventoryid integer) RETURNS integer
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    car pl_inventory%ROWTYPE;
    plan_id integer;
    sale_line integer;
    prime_run boolean;
    c record;
    due timestamp;
    started timestamp;
    stopped timestamp;
    steps numeric;
    amount numeric;
    written integer := 0;
BEGIN
    SELECT * INTO car FROM pl_inventory WHERE id = iinventoryid FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'The vehicle is not one of this pool.' USING ERRCODE = 'no_data_found';
    END IF;
    IF car.vendor_billed_date IS NOT NULL THEN
        RETURN 0;
    END IF;
    DELETE FROM pl_inventory_charges
    WHERE inventory_id = car.id AND nvl(was_automatic, 0) > 0 AND closed_id IS NULL AND vfp_locked IS NULL;
    plan_id := coalesce(car.vfp_id, pl_vehicle_vfp(car.id));
    IF plan_id IS NULL THEN
        RETURN 0;
    END IF;
    -- The latest auction entry gives the sale line and the run number: prime, regular, or none.
    SELECT A.sale_line_id, pl_run_is_prime(A.auction_id, A.sale_line_id, A.seq_order) INTO sale_line, prime_run
    FROM pl_auction_inventory A WHERE A.inventory_id = car.id ORDER BY A.id DESC LIMIT 1;
    FOR c IN
        SELECT PC.id, PC.fp_charge_id, upper(btrim(PC.formula_type)) AS formula, PC.event_trigger, PC.chargename,
               nvl(PC.estimated_charge, 0) AS estimated, nvl(PC.show_zero, 0) AS show_zero, PC.simple_date1name,
               PC.simple_date2name, PC.simple_storage_step, nvl(PC.simple_exemptifprepaid, 0) AS exempt_if_prepaid
        FROM pl_vfp_charge PC
        WHERE PC.vfp_id = plan_id AND nvl(PC.not_allowed_flag, 0) = 0 AND nvl(PC.blocked_flag, 0) = 0
          -- performance charges are written when a sale line or an auction closes
          AND upper(btrim(nvl(PC.event_trigger, ''))) NOT IN ('CLOSE SALE LINE', 'CLOSE AUCTION')
          AND NOT EXISTS (SELECT 1 FROM pl_inventory_charges L
                          WHERE L.inventory_id = car.id AND L.vfp_charge_id = PC.id AND L.vfp_locked IS NOT NULL)
        ORDER BY PC.id
    LOOP
        -- A charge without a trigger is always due; one whose event has not happened only
        -- when it may be estimated.
        due := CASE WHEN nullif(btrim(c.event_trigger), '') IS NULL THEN sysdate() ELSE pl_vfp_event_date(car, c.event_trigger) END;
        CONTINUE WHEN due IS NULL AND c.estimated = 0;
        steps := 0;
        IF c.formula = 'STORAGE' THEN
            started := pl_vfp_event_date(car, c.simple_date1name);
            stopped := coalesce(pl_vfp_event_date(car, c.simple_date2name), sysdate());
            IF started IS NOT NULL AND stopped > started THEN
                steps := extract(epoch FROM stopped - started) / pl_vfp_storage_step_seconds(c.simple_storage_step);
            END IF;
            IF c.exempt_if_prepaid = 1 AND nvl(car.dovrel_adv_prepaids, 0) > 0 THEN
                steps := 0;
            END IF;
        END IF;
        amount := pl_price_charge('VENDOR', c.id,
                                  ROW(nvl(car.bid_amt, 0), car.acv, nvl(car.tow_miles, 0), 0, steps, car.location_state,
                                      car.location_county, car.location_zip, car.location_id, sale_line, car.title_code,
                                      pl_nicb_type_name(car.nicb_type), prime_run)::pl_fee_facts);
        amount := round(coalesce(amount, 0), 2);
        CONTINUE WHEN amount = 0 AND c.show_zero = 0;
        INSERT INTO pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, vfp_id, fp_charge_id, vfp_charge_id,
                                          was_automatic)
        VALUES (car.id, 6, nvl(c.chargename, 'Vendor Fee'), amount, plan_id, c.fp_charge_id, c.id, 1);
        written := written + 1;
    END LOOP;
    RETURN written;
END
$$;
