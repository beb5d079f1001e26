-- Demo: assignments of Bayside Motors waiting to be accepted in the demo pool - a complete one,
-- one without a VIN, a non-vehicle item, two whose claim numbers differ only in punctuation and
-- case, and one of the wholesale office, which has two fee plans to choose from (the lot office
-- has one, taken by itself); and the whole-car wizard's announcement texts and starting status.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_vfp (fp_id, vendor_id, matching_order, active, plan_code, plan_name, instate_list, vfp_comments)
SELECT f.id, c.id, v.matching_order, 1, v.code, v.name, 'FL', v.comments
FROM (VALUES ('BSL', 'Bayside Lot', 1, 'Dealer consignments from the lot'),
             ('BSW1', 'Bayside Wholesale Low', 2, 'Wholesale, under 5,000'),
             ('BSW2', 'Bayside Wholesale High', 3, 'Wholesale, 5,000 and over')) AS v (code, name, matching_order, comments)
JOIN pl_company c ON c.code = 'BSM' AND c.is_vendor = 1
JOIN pl_fp f ON f.plan_code = 'STD' AND f.vendor_domain_id = c.domain_id;

INSERT INTO pl_vfp_office (vfp_id, office_id)
SELECT v.id, o.id
FROM pl_vfp v
JOIN pl_company c ON c.id = v.vendor_id AND c.code = 'BSM'
JOIN pl_orgbox o ON o.company_id = c.id
    AND o.name = CASE WHEN v.plan_code = 'BSL' THEN 'Bayside Motors Lot' ELSE 'Bayside Motors Wholesale' END;

INSERT INTO pl_inventory (pool_id, ctrl_num, action_pending, created_date, call_date, filing_id, adjuster_id, location_id,
                          claim_num, vin, year, make, model, color, not_vehicle, nicb_type, nicb_make, acv,
                          location_name, location_address, location_city, location_state, location_zip, location_county)
SELECT p.id, (SELECT n.result FROM pl_get_next_ctrl_num(p.id) n), 1, sysdate(), sysdate(), o.id, r.id,
       (SELECT min(y.id) FROM pl_location y WHERE y.pool_id = p.id), v.claim, v.vin, v.year, v.make, v.model, v.color,
       v.item, v.nicb_type, v.nicb_make, v.acv, 'Bayside Motors', '3300 Dale Mabry Hwy', 'Tampa', 'FL', '33609',
       'HILLSBOROUGH'
FROM (VALUES
    ('Bayside Motors Lot', 'BSM-2290', '1FTEW1EP5JFA00290', 2018, 'FORD', 'F150', 'WHITE', 0, 0, 'FORD', 18500),
    ('Bayside Motors Lot', 'BSM-2291', NULL, NULL, NULL, NULL, 'BLUE', 0, NULL, NULL, 6200),
    ('Bayside Motors Lot', 'BSM-2292', NULL, NULL, NULL, NULL, NULL, 1, NULL, NULL, 900),
    ('Bayside Motors Lot', 'bsm 2293', '2HGFC2F59JH500293', 2018, 'HONDA', 'CIVIC', 'GRAY', 0, 0, 'HOND', 11200),
    ('Bayside Motors Lot', 'BSM-2293', '3VWC57BU5KM100293', 2019, 'VOLKSWAGEN', 'JETTA', 'BLACK', 0, 0, 'VOLK', 12800),
    ('Bayside Motors Wholesale', 'BSM-2294', '1N4BL4BV5KC100294', 2019, 'NISSAN', 'ALTIMA', 'RED', 0, 0, 'NISS', 9800)
) AS v (office, claim, vin, year, make, model, color, item, nicb_type, nicb_make, acv)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_company c ON c.code = 'BSM' AND c.is_vendor = 1 AND c.domain_id = p.vendor_domain_id
JOIN pl_orgbox o ON o.company_id = c.id AND o.name = v.office
JOIN pl_orgbox r ON r.company_id = c.id AND r.name = 'Gary Holt';

-- The announcement texts the whole-car wizard offers, and the status its vehicles start with.
INSERT INTO qx_string (stringtype, skey, sdesc, svalue)
SELECT v.stringtype, p.code, v.sdesc, v.svalue
FROM (VALUES (41, 'Frame Damage', 'FRAME DAMAGE'), (41, 'No Keys', 'NO KEYS'), (41, 'True Miles Unknown', 'TMU'),
             (20, 'Confirm with Seller', NULL)) AS v (stringtype, sdesc, svalue)
CROSS JOIN pl_pool p
WHERE p.code IN ('DEMO', 'DEMOW')
  AND NOT EXISTS (SELECT 1 FROM qx_string s WHERE s.stringtype = v.stringtype AND s.skey = p.code AND s.sdesc = v.sdesc);
