-- after: 0138_set_based_charge_pricing
CREATE OR REPLACE FUNCTION quendrix.pl_price_charges(ikind text, iitems pl_charge_item[])
 RETURNS TABLE(item bigint, price numeric)
 LANGUAGE sql
 STABLE
AS $function$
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
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_price_charges(ikind text, iitems pl_charge_item[]) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_price_charges(ikind text, iitems pl_charge_item[]) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_price_charges(ikind text, iitems pl_charge_item[]) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_price_charges(ikind text, iitems pl_charge_item[]) TO zelto_user;
