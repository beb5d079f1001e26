-- Demo: each vendor with vehicles in today's regular sale has a fee plan whose sale fee reaches
-- the vehicle when its sale line is closed (5% of the sale amount, at most 400: nothing for a
-- vehicle that did not sell), and today's vehicles carry their vendor's plan, set by hand so that
-- "Recalculate VFP" keeps it. The plans are for choosing by hand only: the rules still choose the
-- other vehicles' plans as before.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_vfp (fp_id, vendor_id, matching_order, active, only_manual, plan_code, plan_name, vfp_comments)
SELECT f.id, c.id, 90, 1, 1, 'SALE', v.name, 'The sale fee is charged when the sale line is closed'
FROM (VALUES ('SMI', 'Sunshine Sale Fees'), ('GCA', 'Gulf Coast Sale Fees'), ('BSM', 'Bayside Sale Fees')) AS v (vendor, name)
JOIN pl_company c ON c.code = v.vendor AND c.is_vendor = 1
JOIN pl_fp f ON f.plan_code = 'STD' AND f.vendor_domain_id = c.domain_id;

INSERT INTO pl_vfp_charge (vfp_id, fp_charge_id, formula_type, event_trigger, chargename, chargeamt, simple_amt,
                           simple_maxdollar, simple_dollarpct, show_zero, ar_charge, performance_flag)
SELECT v.id, p.id, 'COMMISSION', 'Close Sale Line', 'Sale Fee', 0, 5, 400, '%', 0, 0, 0
FROM pl_vfp v
JOIN pl_fp_charge p ON p.fp_id = v.fp_id AND p.chargename = 'Seller Fee'
WHERE v.plan_code = 'SALE';

UPDATE pl_inventory i
SET vfp_id = v.id, vfp_id_manually_set = 1
FROM pl_auction_inventory e, pl_auction a, pl_pool p, pl_orgbox o, pl_vfp v
WHERE e.inventory_id = i.id AND a.id = e.auction_id AND p.id = a.pool_id AND p.code = 'DEMO'
  AND trunc(a.the_date) = trunc(sysdate()) AND upper(a.type) = 'REGULAR'
  AND o.id = i.filing_id AND v.vendor_id = o.company_id AND v.plan_code = 'SALE' AND i.vfp_id IS NULL;
