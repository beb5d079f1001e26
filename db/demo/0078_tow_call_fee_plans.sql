-- Demo: the pool's tow trucks (with type and preferred driver), call types and truck types; Gulf
-- Coast Auto Insurance's fee plans for a flatbed and a wheel lift with a line of each formula;
-- the global TOW fees; and a tow call in each state, from no trucks to a car arrived, with the
-- charges the plans priced and a payment.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO qx_string (stringtype, skey, sdesc, svalue1, svalue2)
SELECT v.stringtype, p.code, v.sdesc, v.kind, v.driver
FROM (VALUES
    (46, 'Flatbed 2', 'Flatbed', 'Ray Castillo'),
    (46, 'Flatbed 5', 'Flatbed', NULL),
    (46, 'Wheel Lift 1', 'Wheel Lift', 'Tom Becker'),
    (47, 'Accident', NULL, NULL),
    (47, 'Breakdown', NULL, NULL),
    (47, 'Impound', NULL, NULL),
    (48, 'Flatbed', NULL, NULL),
    (48, 'Wheel Lift', NULL, NULL)
) AS v (stringtype, sdesc, kind, driver)
CROSS JOIN pl_pool p
WHERE p.code = 'DEMO';

INSERT INTO pl_tow_call_tfp (vendor_id, tfp_code, tfp_name, tow_truck_type, startdate, enddate, active)
SELECT c.id, v.code, v.name, v.kind, trunc(sysdate()) - interval '1 year', NULL, 1
FROM (VALUES ('GC-FB', 'Gulf Coast Flatbed', 'Flatbed'), ('GC-WL', 'Gulf Coast Wheel Lift', 'Wheel Lift')) AS v (code, name, kind)
JOIN pl_company c ON c.code = 'GCA' AND c.is_vendor = 1;

INSERT INTO pl_tow_call_tfp_detail (tow_call_tfp_id, charge_name, charge_type, charge_comment, fixed_amount, from_name,
                                    to_name, step_unit, step_size, step_min, rate, rate_unit, koeff, min_amount, max_amount)
SELECT p.id, v.name, v.type, v.comment, v.fixed, v.from_name, v.to_name, v.step_unit, v.step_size, v.step_min, v.rate,
       v.rate_unit, 1, v.min_amount, v.max_amount
FROM (VALUES
    ('Hook Up', 'Flat Rate', 'Per vehicle', 85.00, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    ('Labor', 'Time', 'Dispatch to cleared, by the started hour', 0, 'Dispatch Date', 'Cleared Date', 'Hours', 1, 1, 75, 'Hours',
     NULL, 600),
    ('Waiting Time', 'Custom Time', 'On scene to in tow, per quarter hour', 0, 'On-Scene Date', 'In-Tow Date', 'Minutes', 15, 0,
     60, 'Hours', NULL, NULL),
    ('Mileage', 'Distance', 'Loaded miles', 0, 'Pickup Mileage', 'Delivery Mileage', 'Miles', 1, 5, 4.50, 'Miles', 25, NULL),
    ('Deadhead Miles', 'Custom Distance', 'Miles to the scene, typed', 10, 'Pickup Mileage', 'Delivery Mileage', 'Miles', 1, 0,
     2.25, 'Miles', NULL, 150)
) AS v (name, type, comment, fixed, from_name, to_name, step_unit, step_size, step_min, rate, rate_unit, min_amount, max_amount)
CROSS JOIN pl_tow_call_tfp p
WHERE p.tfp_code IN ('GC-FB', 'GC-WL');

-- The global tow fees every call offers.
INSERT INTO pl_fp (vendor_domain_id, plan_code, plan_name, description, isdefault)
SELECT d.id, 'TOW', 'Tow Call Fees', 'Fees of every tow call', 0 FROM pl_domain d WHERE d.name = 'Demo Vendors';
INSERT INTO pl_fp_charge (fp_id, groupingname, chargename, chargeamt, reportingcolumn, income_acct, cost_acct, cost_amt, olddefaultfeeflag)
SELECT f.id, 'Towing', v.name, v.amount, 1, '4100', '5100', 0, 0
FROM (VALUES ('After Hours Fee', 45.00), ('Fuel Surcharge', 12.50)) AS v (name, amount)
JOIN pl_fp f ON f.plan_code = 'TOW'
JOIN pl_domain d ON d.id = f.vendor_domain_id AND d.name = 'Demo Vendors';

-- One call per state, received 1 to 8 hours ago: marks up to the state's own are set.
CREATE TEMP TABLE demo_tow_states ON COMMIT DROP AS
SELECT * FROM (VALUES
    (1, 'Breakdown', 'No truck sent yet', 0, 0, 0),
    (2, 'Breakdown', 'Waiting for a free truck', 1, 0, 0),
    (3, 'Accident', 'Truck on its way out', 1, 1, 0),
    (4, 'Accident', 'Driving to the scene', 1, 2, 0),
    (5, 'Impound', 'Truck at the scene', 1, 3, 0),
    (6, 'Accident', 'Car loaded', 1, 3, 1),
    (7, 'Accident', 'Car at the body shop', 1, 3, 2),
    (8, 'Breakdown', 'Caller found another tow', 1, 0, 0)
) AS v (n, call_type, call_desc, trucks, truck_marks, item_marks);

INSERT INTO pl_tow_call (pool_id, vendor_id, call_type, call_desc, requested_by, contact_phone, received_by, received_date,
                         created_date_local, cancel_date)
SELECT p.id, c.id, s.call_type, s.call_desc, 'Owen Castellanos', '(305) 555-0102', 'clerk',
       sysdate() - s.n * interval '1 hour', sysdate() - s.n * interval '1 hour',
       CASE WHEN s.n = 8 THEN sysdate() - interval '7 hours' END
FROM demo_tow_states s
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_company c ON c.code = 'GCA' AND c.is_vendor = 1;

INSERT INTO pl_tow_call_trucks (tow_call_id, dispatch_truck, dispatch_driver, vtp_id, dispatch_date, enroute_date, onscene_date)
SELECT t.id, 'Flatbed 5', 'Tom Becker', (SELECT f.id FROM pl_tow_call_tfp f WHERE f.tfp_code = 'GC-FB'),
       CASE WHEN s.truck_marks >= 1 THEN t.received_date + interval '5 minutes' END,
       CASE WHEN s.truck_marks >= 2 THEN t.received_date + interval '10 minutes' END,
       CASE WHEN s.truck_marks >= 3 THEN t.received_date + interval '40 minutes' END
FROM demo_tow_states s
JOIN pl_tow_call t ON t.call_desc = s.call_desc AND t.received_by = 'clerk'
WHERE s.trucks = 1;

INSERT INTO pl_tow_call_details (tow_call_id, year, make, model, color, vin, pickup_name, pickup_address_1, pickup_city,
                                 pickup_state, pickup_zip, pickup_mileage, pickup_tow_call_truck_id, delivery_name,
                                 delivery_address1, delivery_city, delivery_state, delivery_zip, delivery_mileage,
                                 intow_date, arrived_date)
SELECT t.id, 2017, 'FORD', 'FUSION', 'WHITE', '3FA6P0H72HR123456', 'Caller', '1200 E Memorial Blvd', 'Lakeland', 'FL',
       '33801', 48210.4, CASE WHEN s.item_marks >= 1 THEN k.id END, 'Bayside Collision', '88 Harbor Dr', 'Tampa', 'FL',
       '33602', CASE WHEN s.item_marks >= 2 THEN 48243.7 END,
       CASE WHEN s.item_marks >= 1 THEN t.received_date + interval '55 minutes' END,
       CASE WHEN s.item_marks >= 2 THEN t.received_date + interval '1 hour 50 minutes' END
FROM demo_tow_states s
JOIN pl_tow_call t ON t.call_desc = s.call_desc AND t.received_by = 'clerk'
LEFT JOIN pl_tow_call_trucks k ON k.tow_call_id = t.id;

-- The arrived car's charges as its truck's plan priced them, and a payment at the scene.
INSERT INTO pl_tow_call_charges (tow_call_detail_id, tow_call_truck_id, charge_id, charge_name, charge_type, notes, the_date,
                                 amount, fixed_amount, from_name, to_name, step_unit, step_size, step_min, rate, rate_unit,
                                 koeff, min_amount, max_amount, from_miles, to_miles, delta_miles, paid)
SELECT i.id, k.id, 10000000000 * k.id + l.id, l.charge_name, l.charge_type, l.charge_comment, i.arrived_date,
       CASE l.charge_type WHEN 'Flat Rate' THEN 85.00 ELSE 153.00 END, l.fixed_amount, l.from_name, l.to_name, l.step_unit,
       l.step_size, l.step_min, l.rate, l.rate_unit, 1, l.min_amount, l.max_amount,
       CASE WHEN l.charge_type = 'Distance' THEN i.pickup_mileage END,
       CASE WHEN l.charge_type = 'Distance' THEN i.delivery_mileage END,
       CASE WHEN l.charge_type = 'Distance' THEN 33.3 END, 0
FROM pl_tow_call t
JOIN pl_tow_call_details i ON i.tow_call_id = t.id
JOIN pl_tow_call_trucks k ON k.tow_call_id = t.id
JOIN pl_tow_call_tfp_detail l ON l.tow_call_tfp_id = k.vtp_id AND l.charge_type IN ('Flat Rate', 'Distance')
WHERE t.call_desc = 'Car at the body shop';

INSERT INTO pl_tow_call_payments (tow_call_detail_id, the_date, payment_type_id, num, amount, description, pool_id)
SELECT i.id, trunc(sysdate()), 2, '20417', 100.00, 'Check at the scene', t.pool_id
FROM pl_tow_call t
JOIN pl_tow_call_details i ON i.tow_call_id = t.id
WHERE t.call_desc = 'Car at the body shop';
