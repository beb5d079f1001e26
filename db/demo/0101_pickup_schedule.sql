-- Demo: the pickup schedule. The Lakeland yard has slots of its own; the Plant City yard uses the
-- pool's "<Any Yard>" slots. Next week's day is closed everywhere, tomorrow's morning slot at
-- Lakeland takes fewer vehicles, and tomorrow's board has bookings from midnight to the last hour,
-- one of them dispatched.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_schedule_slot (pool_id, location_id, slot_name, start_time, end_time, max_positions)
SELECT p.id, coalesce(l.id, 0), v.name, v.start_time, v.end_time, v.max_positions
FROM (VALUES
    ('LKM', 'Night', 0, 5, 2),
    ('LKM', 'Morning', 6, 11, 6),
    ('LKM', 'Afternoon', 12, 17, 6),
    ('LKM', 'Evening', 18, 23, 3),
    (NULL, 'Morning', 8, 12, 4),
    (NULL, 'Afternoon', 13, 17, 4)
) AS v (yard, name, start_time, end_time, max_positions)
JOIN pl_pool p ON p.code = 'DEMO'
LEFT JOIN pl_location l ON l.pool_id = p.id AND l.short_name = v.yard;

INSERT INTO pl_schedule_date (pool_id, location_id, slot_id, schedule_date, disabled, max_positions)
SELECT p.id, 0, 0, trunc(sysdate()) + interval '7 days', 1, NULL
FROM pl_pool p WHERE p.code = 'DEMO';

INSERT INTO pl_schedule_date (pool_id, location_id, slot_id, schedule_date, disabled, max_positions)
SELECT p.id, l.id, s.id, trunc(sysdate()) + interval '1 day', 0, 2
FROM pl_pool p
JOIN pl_location l ON l.pool_id = p.id AND l.short_name = 'LKM'
JOIN pl_schedule_slot s ON s.pool_id = p.id AND s.location_id = l.id AND s.slot_name = 'Morning'
WHERE p.code = 'DEMO';

INSERT INTO pl_inventory (pool_id, ctrl_num, claim_num, vin, year, make, model, color, location_id, filing_id, adjuster_id,
                          created_date, call_date, release_date, insured, claimant, location_city, location_zip,
                          phone_business, phone_home, sched_pickup_date, sched_pickup_start_time, sched_pickup_end_time,
                          dispatch_driver, dispatch_date, action_pending, not_vehicle, web_created)
SELECT p.id, p.ctrl_num + v.n, v.claim_num, v.vin, v.year, v.make, v.model, v.color, l.id,
       (SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
        WHERE c.code = v.vendor AND c.is_vendor = 1 AND o.type = 1),
       (SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
        WHERE c.code = v.vendor AND c.is_vendor = 1 AND o.type = 3),
       trunc(sysdate()) - interval '2 days', trunc(sysdate()) - interval '2 days', trunc(sysdate()) - interval '1 day',
       v.insured, v.claimant, v.city, v.zip, v.phone_business, v.phone_home,
       trunc(sysdate()) + interval '1 day', v.start_time, v.end_time,
       v.driver, CASE WHEN v.driver IS NULL THEN NULL ELSE trunc(sysdate()) END, 1, 0, 0
FROM (VALUES
    (1, 'SM-24-111210', '2HGFC2F59JH512340', 2018, 'HONDA', 'CIVIC', 'BLUE', 'LKM', 'SMI', 'Maria Ortiz', 'Maria Ortiz',
     'Lakeland', '33803', '(863) 555-0171', NULL, 0, 1, NULL),
    (2, 'GC-88611', '3FA6P0H72HR523451', 2017, 'FORD', 'FUSION', 'WHITE', 'LKM', 'GCA', 'Dale Hughes', 'Dale Hughes',
     'Winter Haven', '33880', NULL, '(863) 555-0188', 3, 6, NULL),
    (3, 'SM-24-111244', '1GNSKBKC4GR534562', 2016, 'CHEVROLET', 'TAHOE', 'BLACK', 'LKM', 'SMI', 'Ana Reyes', 'Ana Reyes',
     'Bartow', '33830', '(863) 555-0102', NULL, 9, NULL, 'Ray Castillo'),
    (4, 'GC-88640', '5TDJZRFH3HS545673', 2017, 'TOYOTA', 'HIGHLANDER', 'GRAY', 'LKM', 'GCA', 'Lee Tran', 'Lee Tran',
     'Auburndale', '33823', NULL, NULL, 23, 23, 'Tom Becker'),
    (5, 'SM-24-111301', '1FMCU0GD6JUA56784', 2018, 'FORD', 'ESCAPE', 'RED', 'PCY', 'SMI', 'Kim Shaw', 'Kim Shaw',
     'Plant City', '33563', '(813) 555-0133', NULL, 13, 14, NULL)
) AS v (n, claim_num, vin, year, make, model, color, yard, vendor, insured, claimant, city, zip, phone_business, phone_home,
        start_time, end_time, driver)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_location l ON l.pool_id = p.id AND l.short_name = v.yard;

UPDATE pl_pool p
SET ctrl_num = (SELECT max(i.ctrl_num) FROM pl_inventory i WHERE i.pool_id = p.id)
WHERE p.code = 'DEMO';
