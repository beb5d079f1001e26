-- Demo: the towing desk's board beyond the calls in each state: a cleared call with its papers
-- on file (a charges invoice PDF and a paper-file picture, installed by scripts/run), a closed
-- call for "Show Closed Tow Calls", and comments on the calls, one private and one over
-- several lines.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_tow_call (pool_id, vendor_id, call_type, call_desc, requested_by, contact_phone, received_by, received_date,
                         created_date_local, cleared_date, closed_date)
SELECT p.id, c.id, v.call_type, v.call_desc, 'Owen Castellanos', '(305) 555-0102', 'clerk', sysdate() - v.age,
       sysdate() - v.age, sysdate() - v.age + interval '3 hours', v.closed
FROM (VALUES ('Accident', 'Papers on file', interval '1 day', NULL::timestamp),
             ('Impound', 'Closed last week', interval '8 days', sysdate() - interval '6 days')) AS v (call_type, call_desc, age, closed)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_company c ON c.code = 'GCA' AND c.is_vendor = 1;

INSERT INTO pl_tow_call_trucks (tow_call_id, dispatch_truck, dispatch_driver, vtp_id, dispatch_date, enroute_date, onscene_date,
                                cleared_date)
SELECT t.id, 'Wheel Lift 1', 'Tom Becker', (SELECT f.id FROM pl_tow_call_tfp f WHERE f.tfp_code = 'GC-WL'),
       t.received_date + interval '5 minutes', t.received_date + interval '10 minutes', t.received_date + interval '40 minutes',
       t.received_date + interval '3 hours'
FROM pl_tow_call t
WHERE t.call_desc IN ('Papers on file', 'Closed last week') AND t.received_by = 'clerk';

INSERT INTO pl_tow_call_details (tow_call_id, year, make, model, color, vin, license_plate_num, owner_claim_num, invoice_num,
                                 pickup_address_1, pickup_city, pickup_state, pickup_zip, pickup_tow_call_truck_id,
                                 delivery_address1, delivery_city, delivery_state, delivery_zip, intow_date, arrived_date,
                                 cleared_date)
SELECT t.id, 2015, 'TOYOTA', 'CAMRY', 'SILVER', '4T1BF1FK5FU123456', 'KTW 4410', 'GC-22871', 'TI-' || t.id,
       '400 S Florida Ave', 'Lakeland', 'FL', '33801', k.id, '88 Harbor Dr', 'Tampa', 'FL', '33602',
       t.received_date + interval '55 minutes', t.received_date + interval '2 hours', t.received_date + interval '3 hours'
FROM pl_tow_call t
JOIN pl_tow_call_trucks k ON k.tow_call_id = t.id
WHERE t.call_desc IN ('Papers on file', 'Closed last week') AND t.received_by = 'clerk';

INSERT INTO pl_tow_call_charges (tow_call_detail_id, tow_call_truck_id, charge_name, charge_type, the_date, amount, paid)
SELECT i.id, i.pickup_tow_call_truck_id, 'Hook Up', 'Flat Rate', i.arrived_date, 85.00, 0
FROM pl_tow_call t
JOIN pl_tow_call_details i ON i.tow_call_id = t.id
WHERE t.call_desc = 'Papers on file';

INSERT INTO pl_tow_call_comment (assignment_id, user_id, username, cmts, private, added_date)
SELECT t.id, NULL, v.username, v.cmts, v.private, sysdate() - v.age
FROM (VALUES ('Papers on file', 'clerk', 'Caller e-mailed the signed release.', 0, interval '20 hours'),
             ('Papers on file', 'clerk', 'Owner disputes the hook-up fee.' || chr(13) || chr(10)
                                         || 'Told to call the motor club first.', 0, interval '18 hours'),
             ('Car at the body shop', 'clerk', 'Gate code 4471 for the body shop lot.', 1, interval '2 hours'),
             ('Driving to the scene', 'clerk', 'Second vehicle may need a dolly.', 0, interval '1 hour')) AS v (call_desc, username, cmts, private, age)
JOIN pl_tow_call t ON t.call_desc = v.call_desc AND t.received_by = 'clerk';
