-- Demo: the insurers a newcomer takes a vehicle in for have a sale-fee plan as their default
-- vehicle plan, so that a vehicle taken in today carries it and is charged its sale fee when its
-- sale line is closed: Coastal Shield (the guide's insurer) gets one like those of the vendors
-- with vehicles in today's sale. Sunshine Mutual's representative files under its Tampa office.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_vfp (fp_id, vendor_id, matching_order, active, only_manual, plan_code, plan_name, vfp_comments)
SELECT f.id, c.id, 90, 1, 1, 'SALE', 'Coastal Shield Sale Fees', 'The sale fee is charged when the sale line is closed'
FROM pl_company c
JOIN pl_fp f ON f.plan_code = 'STD' AND f.vendor_domain_id = c.domain_id
WHERE c.code = 'CSI' AND c.is_vendor = 1;

INSERT INTO pl_vfp_charge (vfp_id, fp_charge_id, formula_type, event_trigger, chargename, chargeamt, simple_amt,
                           simple_maxdollar, simple_dollarpct, show_zero, ar_charge, performance_flag)
SELECT v.id, p.id, 'COMMISSION', 'Close Sale Line', 'Sale Fee', 0, 5, 400, '%', 0, 0, 0
FROM pl_vfp v
JOIN pl_company c ON c.id = v.vendor_id AND c.code = 'CSI'
JOIN pl_fp_charge p ON p.fp_id = v.fp_id AND p.chargename = 'Seller Fee'
WHERE v.plan_code = 'SALE';

UPDATE pl_company c SET vfp_id = v.id
FROM pl_vfp v
WHERE v.vendor_id = c.id AND v.plan_code = 'SALE' AND c.is_vendor = 1 AND c.vfp_id IS NULL;

INSERT INTO pl_orgbox_relationship (parent_orgbox_id, child_orgbox_id)
SELECT o.id, r.id
FROM pl_company c
JOIN pl_orgbox o ON o.company_id = c.id AND o.type = 1 AND o.name = 'Sunshine Mutual - Tampa Claims Office'
JOIN pl_orgbox r ON r.company_id = c.id AND r.type = 3 AND r.name = 'Priya Raman'
WHERE c.code = 'SMI' AND c.is_vendor = 1
  AND NOT EXISTS (SELECT 1 FROM pl_orgbox_relationship x WHERE x.parent_orgbox_id = o.id AND x.child_orgbox_id = r.id);

UPDATE pl_orgbox r SET default_office = o.id
FROM pl_orgbox o, pl_company c
WHERE c.code = 'SMI' AND c.is_vendor = 1 AND o.company_id = c.id AND o.type = 1
  AND o.name = 'Sunshine Mutual - Tampa Claims Office' AND r.company_id = c.id AND r.type = 3 AND r.name = 'Priya Raman'
  AND r.default_office IS NULL;
