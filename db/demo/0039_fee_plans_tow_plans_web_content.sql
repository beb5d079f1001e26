-- Demo: a seller fee schedule and a buyer auto fee of pool DEMO, the vendor domain's fee plans
-- with their charges, a company and a global vendor fee plan built on them, a tow company with
-- a tow plan and a tow agreement, and the pages of the demo web site.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_vendor_fee_schedule (pool_id, name)
SELECT id, 'Standard Seller Fees' FROM pl_pool WHERE code = 'DEMO';
INSERT INTO pl_vendor_fee_schedule_details (schedule_id, min_amount, max_amount, fee)
SELECT s.id, v.min_amount, v.max_amount, v.fee
FROM (VALUES (0.00, 999.99, 50), (1000.00, 4999.99, 95), (5000.00, NULL, 150)) AS v (min_amount, max_amount, fee)
CROSS JOIN pl_vendor_fee_schedule s
WHERE s.name = 'Standard Seller Fees';
UPDATE pl_sale_line sl SET vendor_fee_schedule_id = s.id, vendor_fee_name = 'Seller Fee'
FROM pl_vendor_fee_schedule s WHERE s.pool_id = sl.pool_id;

INSERT INTO pl_buyer_auto_fee (pool_id, name, auto_draft_fee, auto_gate_fee, auto_title_fee, auto_non_gate_fee)
SELECT id, 'Standard Auto Fees', 35, 25, 15, 10 FROM pl_pool WHERE code = 'DEMO';

INSERT INTO pl_fp (vendor_domain_id, plan_code, plan_name, description, isdefault)
SELECT d.id, v.code, v.name, v.description, v.isdefault
FROM (VALUES ('DFLT', 'Default Vendor Charges Plan', 'Default Vendor Charges Plan', 1),
             ('ADV', 'Advance Charges', 'Advance Charges Plan', 1),
             ('STD', 'Standard Insurance', 'Insurance company vehicles', 0)) AS v (code, name, description, isdefault)
JOIN pl_domain d ON d.name = 'Demo Vendors';

INSERT INTO pl_fp_charge (fp_id, groupingname, chargename, chargeamt, reportingcolumn, income_acct, cost_acct, cost_amt, olddefaultfeeflag)
SELECT f.id, v.grp, v.name, v.amount, v.col, '4000', '5000', 0, 0
FROM (VALUES ('STD', 'Towing', 'Tow Fee', 95.00, 1),
             ('STD', 'Storage', 'Storage Fee', 15.00, 2),
             ('STD', 'Sale', 'Seller Fee', 150.00, 3),
             ('ADV', 'Advance', 'Advance Storage', 0.00, 4),
             ('DFLT', 'Sale', 'Title Processing', 45.00, 5)) AS v (code, grp, name, amount, col)
JOIN pl_fp f ON f.plan_code = v.code
JOIN pl_domain d ON d.id = f.vendor_domain_id AND d.name = 'Demo Vendors';

-- One plan of Sunshine Mutual and one global plan of the domain, each with the charges of the
-- standard fee plan.
INSERT INTO pl_vfp (fp_id, vendor_id, matching_order, active, plan_code, plan_name, instate_list, plan_charge_notes)
SELECT f.id, v.vendor_id, v.matching_order, 1, f.plan_code, v.name, 'FL,GA', v.notes
FROM pl_fp f
JOIN pl_domain d ON d.id = f.vendor_domain_id AND d.name = 'Demo Vendors'
CROSS JOIN LATERAL (VALUES ((SELECT c.id FROM pl_company c WHERE c.code = 'SMI' AND c.is_vendor = 1), 0,
                            'Sunshine Standard', 'Dispatch within two days'),
                           (-d.id, 10, 'Global Standard', NULL)) AS v (vendor_id, matching_order, name, notes)
WHERE f.plan_code = 'STD';

INSERT INTO pl_vfp_charge (vfp_id, fp_charge_id, formula_type, event_trigger, chargename, chargeamt)
SELECT vfp.id, c.id, v.formula, v.event, c.chargename, c.chargeamt
FROM pl_vfp vfp
JOIN pl_fp_charge c ON c.fp_id = vfp.fp_id
JOIN (VALUES ('Tow Fee', 'TOW', 'Picked Up'), ('Storage Fee', 'STORAGE', 'Sold'), ('Seller Fee', 'FIXED', 'Sold'))
    AS v (name, formula, event) ON v.name = c.chargename;

-- The tow agreements offer the companies of type 13.
INSERT INTO pl_company_type (id, name)
SELECT 13, 'Towing & Recovery' WHERE NOT EXISTS (SELECT 1 FROM pl_company_type WHERE id = 13);
INSERT INTO pl_company (domain_id, code, name, company_type_id, address, city, state, zip, phone)
SELECT d.id, 'BTR', 'Bay Towing & Recovery', 13, '14 Harbor Rd', 'Tampa', 'FL', '33605', '(813) 555-0177'
FROM pl_domain d WHERE d.name = 'Demo Vendors';

INSERT INTO pl_tow_plan (vendor_domain_id, towname, active)
SELECT d.id, v.name, v.active
FROM (VALUES ('Standard Tow', 1), ('Old Tow Rates', 0)) AS v (name, active)
JOIN pl_domain d ON d.name = 'Demo Vendors';
INSERT INTO pl_tow_plan_detail (tow_plan_id, fee, statecode, county, zip, destination_location_id)
SELECT t.id, v.fee, v.state, v.county, NULL, coalesce(l.id, 0)
FROM (VALUES (85.00, 'FL', 'Polk', true), (110.00, 'FL', 'Hillsborough', true), (150.00, NULL, NULL, false))
    AS v (fee, state, county, to_yard)
JOIN pl_tow_plan t ON t.towname = 'Standard Tow'
LEFT JOIN pl_location l ON v.to_yard AND l.id = (SELECT min(y.id) FROM pl_location y JOIN pl_pool p ON p.id = y.pool_id AND p.code = 'DEMO');

INSERT INTO pl_tow_agreement (pool_id, agreementname)
SELECT id, 'Bay Towing Rates' FROM pl_pool WHERE code = 'DEMO';
INSERT INTO pl_tow_agreement_detail (tow_agreement_id, towerpayment, ispreferred, statecode, county, zip,
                                     destination_location_id, tow_company_id)
SELECT a.id, v.fee, v.preferred, 'FL', v.county, NULL, 0, c.id
FROM (VALUES (65.00, 1, 'Polk'), (80.00, 0, 'Hillsborough')) AS v (fee, preferred, county)
JOIN pl_tow_agreement a ON a.agreementname = 'Bay Towing Rates'
JOIN pl_company c ON c.code = 'BTR' AND c.company_type_id = 13;

INSERT INTO web_content (domainid, pagename, filename, contentstring)
SELECT 10, v.page, v.file, v.content
FROM (VALUES ('About', 'about.html', 'Demo Auto Auction sells salvage and clean-title vehicles every Tuesday.'),
             ('Contact', 'contact.html', 'Call (863) 555-0100 or write to office@demo-auction.example.'),
             ('Terms', 'terms.html', 'All vehicles are sold as is, where is.')) AS v (page, file, content)
WHERE EXISTS (SELECT 1 FROM domain WHERE domainid = 10);
UPDATE domain SET meta_keywords = 'salvage, auction, vehicles, Florida', meta_robots = 'index, follow'
WHERE domainid = 10;
