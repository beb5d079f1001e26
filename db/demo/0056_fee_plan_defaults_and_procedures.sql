-- Demo: a charge catalogue plan for every formula type, a plan of Sunshine Mutual that uses
-- them all, global plans assigned at the four levels of pool DEMO, buyer plans with their fees
-- and rates and A/R charges, and the auto-fee set assigned to the pool.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The catalogue: one parent charge per formula type.
INSERT INTO pl_fp (vendor_domain_id, plan_code, plan_name, description, isdefault)
SELECT d.id, 'ALL', 'All Formulas', 'One charge of each formula type', 0
FROM pl_domain d WHERE d.name = 'Demo Vendors';
INSERT INTO pl_fp (vendor_domain_id, plan_code, plan_name, description, isdefault)
SELECT d.id, 'BUYER', 'Buyer A/R Charges', 'Charges of the buyer fee plans', 0
FROM pl_domain d WHERE d.name = 'Demo Vendors';
INSERT INTO pl_fp_charge (fp_id, groupingname, chargename, chargeamt, reportingcolumn, income_acct, cost_acct, cost_amt, olddefaultfeeflag)
SELECT f.id, v.grp, v.name, v.amount, v.col, '4000', '5000', 0, 0
FROM (VALUES ('ALL', 'Towing', 'Tow In', 95.00, 1), ('ALL', 'Sale', 'Flat Fee', 50.00, 3),
             ('ALL', 'Sale', 'Commission', 0.00, 3), ('ALL', 'Storage', 'Storage', 0.00, 2),
             ('ALL', 'Title', 'Title Fee', 0.00, 5), ('ALL', 'Sale', 'Sliding Seller Fee', 0.00, 3),
             ('ALL', 'Sale', 'Sale Line Fee', 0.00, 3), ('ALL', 'Sale', 'Sale Line Fee 2', 0.00, 3),
             ('ALL', 'Return', 'Minimum Return', 0.00, 6), ('ALL', 'Return', 'Fixed Return', 0.00, 6),
             ('ALL', 'Run', 'Prime Run', 25.00, 7), ('ALL', 'Run', 'Regular Run', 10.00, 7),
             ('ALL', 'Towing', 'Tow Out', 75.00, 1), ('ALL', 'Performance', 'No Show', 0.00, 8),
             ('BUYER', 'Buyer', 'Buyer Document Fee', 35.00, 9), ('BUYER', 'Buyer', 'Buyer Storage', 0.00, 2))
    AS v (code, grp, name, amount, col)
JOIN pl_fp f ON f.plan_code = v.code
JOIN pl_domain d ON d.id = f.vendor_domain_id AND d.name = 'Demo Vendors';

-- Sunshine Mutual's "All Formulas" plan: one charge of each formula type with its settings.
INSERT INTO pl_vfp (fp_id, vendor_id, matching_order, active, plan_code, plan_name, acvmax, instate_list, plan_charge_notes)
SELECT f.id, c.id, 5, 1, 'ALL', 'Every Formula', 25000, 'FL', 'Shows each formula type'
FROM pl_fp f
JOIN pl_domain d ON d.id = f.vendor_domain_id AND d.name = 'Demo Vendors'
JOIN pl_company c ON c.code = 'SMI' AND c.is_vendor = 1
WHERE f.plan_code = 'ALL';
INSERT INTO pl_vfp_charge (vfp_id, fp_charge_id, formula_type, event_trigger, chargename, chargeamt, simple_use_tow_amount,
                           simple_amt, simple_mindollar, simple_maxdollar, simple_dollarpct, simple_date1name, simple_date2name,
                           simple_storage_step, ar_charge, performance_flag)
SELECT v.id, p.id, x.formula, x.event, p.chargename, p.chargeamt, x.tow, x.amt, x.mindollar, x.maxdollar, x.pct, x.d1, x.d2,
       x.step, x.ar, x.perf
FROM pl_vfp v
JOIN pl_fp_charge p ON p.fp_id = v.fp_id
JOIN (VALUES
    ('Tow In', 'TOW', 'Picked Up', 3, 1.50, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0),
    ('Flat Fee', 'FIXED', 'Sold', 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0),
    ('Commission', 'COMMISSION', 'Sold', 0, 10, 50, 400, '%', NULL, NULL, NULL, 0, 0),
    ('Storage', 'STORAGE', 'Sold', 0, NULL, NULL, 150, NULL, 'Picked Up', 'Sold', 'day', 0, 0),
    ('Title Fee', 'TITLE', 'Final Title In', 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0),
    ('Sliding Seller Fee', 'SLIDING', 'Sold', 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0),
    ('Sale Line Fee', 'SALELINE', 'Auction Entered', 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0),
    ('Sale Line Fee 2', 'SALELINE2', 'Sold', 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0),
    ('Minimum Return', 'MINIMUM RETURN', 'Sold', 0, 20, NULL, NULL, '%ACV', NULL, NULL, NULL, 0, 0),
    ('Fixed Return', 'FIXED RETURN', 'Sold', 0, 500, NULL, NULL, '$', NULL, NULL, NULL, 0, 0),
    ('Prime Run', 'PRIME RUN #', 'Auction Entered', 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0),
    ('Regular Run', 'REGULAR RUN #', 'Auction Entered', 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0),
    ('Tow Out', 'TOW OUT', 'Delivery Request', 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0),
    ('No Show', 'NO SHOW', 'Close Sale Line', 0, NULL, 15, 40, NULL, NULL, NULL, NULL, 1, 1))
    AS x (name, formula, event, tow, amt, mindollar, maxdollar, pct, d1, d2, step, ar, perf) ON x.name = p.chargename
WHERE v.plan_code = 'ALL';
INSERT INTO pl_vfp_charge_calc (vfp_charge_id, maxbid, fee, feetype, free_days, additional_feeperday, statecode, titlecode,
                                nicb_type, saleline_id, yard_id, startingbid)
SELECT c.id, x.maxbid, x.fee, x.feetype, x.free, x.perday, x.state, x.title, x.nicb, 0, 0, x.start
FROM pl_vfp_charge c
JOIN pl_vfp v ON v.id = c.vfp_id AND v.plan_code = 'ALL'
JOIN (VALUES
    ('SLIDING', 1000.00, 75.00, '$', NULL, NULL, NULL, NULL, NULL, NULL),
    ('SLIDING', 5000.00, 5.00, '%', NULL, NULL, NULL, NULL, NULL, NULL),
    ('SLIDING', NULL, 400.00, '$', NULL, NULL, NULL, NULL, NULL, NULL),
    ('STORAGE', NULL, NULL, NULL, '3', 10.00, NULL, NULL, NULL, NULL),
    ('TITLE', NULL, 20.00, NULL, NULL, NULL, '', '', '', NULL),
    ('TITLE', NULL, 45.00, NULL, NULL, NULL, 'FL', 'SALVAGE', '', NULL),
    ('SALELINE', NULL, 30.00, '$', NULL, NULL, NULL, NULL, NULL, 0),
    ('SALELINE', NULL, 60.00, '$', NULL, NULL, NULL, NULL, NULL, 5000),
    ('SALELINE2', NULL, 2.00, '%', NULL, NULL, NULL, NULL, NULL, 0))
    AS x (formula, maxbid, fee, feetype, free, perday, state, title, nicb, start) ON x.formula = c.formula_type;

-- Global plans of the domain, assigned at each level of pool DEMO.
INSERT INTO pl_vfp (fp_id, vendor_id, matching_order, active, plan_code, plan_name, not_vehicle_flag)
SELECT f.id, -d.id, 50, 1, v.code, v.name, v.nv
FROM pl_fp f
JOIN pl_domain d ON d.id = f.vendor_domain_id AND d.name = 'Demo Vendors'
CROSS JOIN (VALUES ('GPOOL', 'Global Auction Default', 0), ('GYARD', 'Global Yard Default', 0),
                   ('GLINE', 'Global Sale Line Default', 0), ('GTYPE', 'Global Insurer Default', 0),
                   ('GNV', 'Global Non-Vehicle Items', 1)) AS v (code, name, nv)
WHERE f.plan_code = 'DFLT';
INSERT INTO pl_vfp_charge (vfp_id, fp_charge_id, formula_type, event_trigger, chargename, chargeamt)
SELECT v.id, c.id, 'FIXED', 'Sold', c.chargename, c.chargeamt
FROM pl_vfp v JOIN pl_fp_charge c ON c.fp_id = v.fp_id
WHERE v.plan_code IN ('GPOOL', 'GYARD', 'GLINE', 'GTYPE', 'GNV');

-- Buyer plans: the default one and one for non-vehicle items, each with the five fees.
INSERT INTO pl_bfp (buyer_domain_id, plan_code, plan_name, description, isdefault, not_vehicle_flag)
SELECT d.id, v.code, v.name, v.description, v.isdefault, v.nv
FROM (VALUES ('DFLT', 'Standard Buyers', 'Every buyer unless the company has its own', 1, 0),
             ('PARTS', 'Parts and Equipment', 'Non-vehicle items', 0, 1)) AS v (code, name, description, isdefault, nv)
JOIN pl_domain d ON d.name = 'Demo Buyers';
INSERT INTO pl_bfp_fee (bfp_id, fee_name, description, not_calculated, fixed_amount, min_amount, max_amount, date_start,
                        date_start_plus_periods, period_name, date_end, include_last_date)
SELECT b.id, f.name, f.description, f.unused, f.fixed, f.min_amount, f.max_amount, f.date_start, f.plus, f.period, f.date_end, f.last_day
FROM pl_bfp b
JOIN pl_domain d ON d.id = b.buyer_domain_id AND d.name = 'Demo Buyers'
CROSS JOIN (VALUES
    (1, 'Storage Fee', 'After three free days', 0, NULL, NULL::numeric, 300.00, 'Sale Date', 0, 'Day(s)', 'Off Lot Date', 1),
    (2, 'Late Fee', 'Unpaid after the Monday', 0, NULL, NULL, NULL, 'Monday After the Sale', 0, 'Business Day(s)', 'Buyer Paid Date', 1),
    (3, 'Misc Fee', NULL, 1, NULL, NULL, NULL, 'Sale Date', 0, 'Day(s)', 'Off Lot Date', 0),
    (4, 'Gate Fee', 'At the gate', 0, 25.00, NULL, NULL, 'Sale Date', 0, 'Day(s)', 'Off Lot Date', 0),
    (5, 'Load Fee', NULL, 1, NULL, NULL, NULL, 'Sale Date', 0, 'Day(s)', 'Off Lot Date', 0))
    AS f (n, name, description, unused, fixed, min_amount, max_amount, date_start, plus, period, date_end, last_day)
ORDER BY b.id, f.n;
INSERT INTO pl_bfp_fee_calc (bfp_fee_id, period_name, free_periods, unit_amount, unit_name, description)
SELECT e.id, r.period, r.free, r.units, '$', r.description
FROM pl_bfp_fee e
JOIN pl_bfp b ON b.id = e.bfp_id
JOIN pl_domain d ON d.id = b.buyer_domain_id AND d.name = 'Demo Buyers'
JOIN (VALUES ('Storage Fee', 'Day(s)', 3, 15.00, 'Per day after three free'),
             ('Late Fee', 'Business Day(s)', 1, 25.00, 'Per business day after one free')) AS r (fee, period, free, units, description)
    ON r.fee = e.fee_name;
INSERT INTO pl_bfp_charge (bfp_id, fp_charge_id, formula_type, event_trigger, chargename, chargeamt)
SELECT b.id, c.id, 'FIXED', 'Sold', c.chargename, c.chargeamt
FROM pl_bfp b
JOIN pl_domain bd ON bd.id = b.buyer_domain_id AND bd.name = 'Demo Buyers'
JOIN pl_fp f ON f.plan_code = 'BUYER'
JOIN pl_domain vd ON vd.id = f.vendor_domain_id AND vd.name = 'Demo Vendors'
JOIN pl_fp_charge c ON c.fp_id = f.id AND c.chargename = 'Buyer Document Fee'
WHERE b.plan_code = 'DFLT';

-- The levels of pool DEMO.
UPDATE pl_pool p SET vfp_id = (SELECT id FROM pl_vfp WHERE plan_code = 'GPOOL' AND vendor_id = -p.vendor_domain_id),
    non_vehicle_vfp_id = (SELECT id FROM pl_vfp WHERE plan_code = 'GNV' AND vendor_id = -p.vendor_domain_id),
    bfp_id = (SELECT id FROM pl_bfp WHERE plan_code = 'DFLT' AND buyer_domain_id = p.buyer_domain_id),
    non_vehicle_bfp_id = (SELECT id FROM pl_bfp WHERE plan_code = 'PARTS' AND buyer_domain_id = p.buyer_domain_id),
    buyer_auto_fee_id = (SELECT min(id) FROM pl_buyer_auto_fee WHERE pool_id = p.id)
WHERE p.code = 'DEMO';
UPDATE pl_location y SET vfp_id = (SELECT V.id FROM pl_vfp V JOIN pl_pool p ON V.vendor_id = -p.vendor_domain_id
                                   WHERE p.id = y.pool_id AND V.plan_code = 'GYARD')
WHERE y.id = (SELECT min(l.id) FROM pl_location l JOIN pl_pool p ON p.id = l.pool_id AND p.code = 'DEMO');
UPDATE pl_sale_line s SET vfp_id = (SELECT V.id FROM pl_vfp V JOIN pl_pool p ON V.vendor_id = -p.vendor_domain_id
                                    WHERE p.id = s.pool_id AND V.plan_code = 'GLINE')
WHERE s.id = (SELECT min(l.id) FROM pl_sale_line l JOIN pl_pool p ON p.id = l.pool_id AND p.code = 'DEMO');
INSERT INTO pl_company_type_fp (pool_id, type_id, vfp_id)
SELECT p.id, t.id, CASE WHEN t.id = (SELECT min(c.company_type_id) FROM pl_company c WHERE c.code = 'SMI')
                        THEN (SELECT V.id FROM pl_vfp V WHERE V.vendor_id = -p.vendor_domain_id AND V.plan_code = 'GTYPE') END
FROM pl_pool p CROSS JOIN pl_company_type t
WHERE p.code = 'DEMO';

-- Per sale line, the no-show coefficients of the performance charge.
INSERT INTO pl_vfp_sale_line (sale_line_id, parent_name, threshold_type_1, threshold_type_2, threshold, if_less_flag,
                              if_equal_flag, if_greater_flag)
SELECT s.id, 'No Show', 2, 0, 5, 0, 1, 1.5
FROM pl_sale_line s JOIN pl_pool p ON p.id = s.pool_id AND p.code = 'DEMO';
