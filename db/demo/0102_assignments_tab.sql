-- Demo: assignments in every stage the Assignments tab sorts by: waiting for acceptance, released
-- today and tomorrow, dispatched, early towing, new notes, needing attention, one without a fee
-- plan; and the tow company the drivers' pickup orders are mailed to.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_inventory (pool_id, ctrl_num, claim_num, vin, year, make, model, color, location_id, filing_id, adjuster_id,
                          created_date, call_date, accepted_date, release_date, dispatch_date, dispatch_driver, early_towing,
                          new_notes, needs_attention, location_name, location_address, location_city, location_state,
                          location_zip, action_pending, not_vehicle, web_created)
SELECT p.id, p.ctrl_num + v.n, v.claim_num, v.vin, v.year, v.make, v.model, v.color, l.id,
       (SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
        WHERE c.code = v.vendor AND c.is_vendor = 1 AND o.type = 1),
       (SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
        WHERE c.code = v.vendor AND c.is_vendor = 1 AND o.type = 3),
       trunc(sysdate()) - interval '3 days', trunc(sysdate()) - interval '3 days',
       CASE WHEN v.accepted THEN trunc(sysdate()) - interval '2 days' END,
       trunc(sysdate()) + v.released * interval '1 day',
       CASE WHEN v.driver IS NOT NULL THEN trunc(sysdate()) END, v.driver, v.early, v.notes, v.attention,
       v.place, v.address, v.city, 'FL', v.zip, 1, v.not_vehicle, 0
FROM (VALUES
    (1, 'SM-24-111402', '1HGCV1F34LA601234', 2020, 'HONDA', 'ACCORD', 'WHITE', 'LKM', 'SMI', false, NULL::integer, NULL, 0, 0, 0,
     'Tampa Body Works', '3100 N Armenia Ave', 'Tampa', '33607', 0),
    (2, 'GC-88702', '2T1BURHE0JC612345', 2018, 'TOYOTA', 'COROLLA', 'SILVER', 'LKM', 'GCA', true, 0, NULL, 1, 0, 0,
     'Lakeland Collision', '215 E Main St', 'Lakeland', '33801', 0),
    (3, 'SM-24-111433', '1FADP3F21JL623456', 2018, 'FORD', 'FOCUS', 'BLUE', 'PCY', 'SMI', true, 1, NULL, 0, 1, 0,
     'Owner residence', '48 Palm Ct', 'Plant City', '33563', 0),
    (4, 'GC-88731', '3N1AB7AP5KY634567', 2019, 'NISSAN', 'SENTRA', 'BLACK', 'LKM', 'GCA', true, -1, 'Gulf Tow & Recovery', 0, 0, 1,
     'Auburndale Auto', '9 Bridgers Ave', 'Auburndale', '33823', 0),
    (5, 'SM-24-111460', NULL, NULL, 'TRAILER', 'UTILITY', NULL, 'LKM', 'SMI', false, NULL, NULL, 0, 0, 0,
     'Storage lot', '77 Old Dixie Hwy', 'Lakeland', '33805', 1)
) AS v (n, claim_num, vin, year, make, model, color, yard, vendor, accepted, released, driver, early, notes, attention,
        place, address, city, zip, not_vehicle)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_location l ON l.pool_id = p.id AND l.short_name = v.yard;

UPDATE pl_pool p
SET ctrl_num = (SELECT max(i.ctrl_num) FROM pl_inventory i WHERE i.pool_id = p.id)
WHERE p.code = 'DEMO';

-- The tow company whose name the drivers' board uses, with the address pickup orders go to.
INSERT INTO pl_company (domain_id, name, code, company_type_id, email, is_vendor)
SELECT d.id, 'Gulf Tow & Recovery', 'GTR', 13, 'dispatch@gulftow.example.com', 0
FROM pl_domain d WHERE d.name = 'Demo Vendors';
