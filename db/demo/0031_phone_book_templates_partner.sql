-- Demo: a few phone book contacts and inventory events with two event groups for the DEMO
-- pool, the pool's web domain with two mail templates, and partner update messages for a
-- vehicle.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_roladex (pool_id, name, company, phone_business, email, city, state)
SELECT p.id, v.name, v.company, v.phone, v.email, v.city, v.state
FROM pl_pool p,
     (VALUES ('Dana Whitfield', 'Harbor Towing', '555-0141', 'dana@harbortow.example', 'Tampa', 'FL'),
             ('Marco Ruiz', 'Sunshine Insurance', '555-0177', 'mruiz@sunshine.example', 'Orlando', 'FL'),
             ('Lee Park', 'County Tag Office', '555-0102', NULL, 'Tampa', 'FL')) AS v (name, company, phone, email, city, state)
WHERE p.code = 'DEMO' AND NOT EXISTS (SELECT 1 FROM pl_roladex r WHERE r.pool_id = p.id);

INSERT INTO qx_string (stringtype, skey, svalue, sdesc, svalue1)
SELECT 42, v.skey, v.code, v.descr, v.kind
FROM (VALUES ('*', 'RCV', 'Vehicle received', 'VENDOR'),
             ('*', 'TTL', 'Title received', 'VENDOR'),
             ('*', 'PAY', 'Buyer paid', 'BUYER'),
             ('DEMO', 'GTP', 'Gate pass printed', 'BUYER')) AS v (skey, code, descr, kind)
WHERE NOT EXISTS (SELECT 1 FROM qx_string s WHERE s.stringtype = 42 AND s.svalue = v.code);

INSERT INTO pl_event_group (pool_id, name, type)
SELECT p.id, v.name, v.type
FROM pl_pool p, (VALUES ('Intake', 'VENDOR'), ('Release', 'BUYER')) AS v (name, type)
WHERE p.code = 'DEMO' AND NOT EXISTS (SELECT 1 FROM pl_event_group g WHERE g.pool_id = p.id);

INSERT INTO pl_event_group_detail (group_id, event_id, finished)
SELECT g.id, s.id, 0
FROM pl_event_group g JOIN pl_pool p ON p.id = g.pool_id AND p.code = 'DEMO'
JOIN qx_string s ON s.stringtype = 42 AND upper(s.svalue1) = g.type
WHERE NOT EXISTS (SELECT 1 FROM pl_event_group_detail d WHERE d.group_id = g.id);

INSERT INTO domain (domainid, pool_ids, meta_title, meta_description)
SELECT 10, p.id::text, 'Demo Auto Auction', 'Salvage and clean-title vehicles every week'
FROM pl_pool p
WHERE p.code = 'DEMO' AND NOT EXISTS (SELECT 1 FROM domain WHERE domainid = 10);

INSERT INTO qx_not_template (user_code, event_key, car_domainid, sdesc, stoaddress, sfromaddress, sreturnaddress, ssubj, sbody)
SELECT v.user_code, v.event_key, 10, v.sdesc, '{user.email}', 'noreply@demo-auction.example', 'office@demo-auction.example',
       v.ssubj, v.sbody
FROM (VALUES ('WEB', 'SO', 'Vehicle sold', 'Sold: {car.year} {car.make} {car.model}',
              E'Dear {fullname},\n\nthe {car.year} {car.make} {car.model} (VIN {car.vin}) has been sold.\n{special}'),
             ('WEB', 'PU', 'Vehicle picked up', 'Picked up: stock {car.ctrl_num}',
              E'Dear {fullname},\n\nstock {car.ctrl_num} has been picked up.')) AS v (user_code, event_key, sdesc, ssubj, sbody)
WHERE EXISTS (SELECT 1 FROM domain WHERE domainid = 10)
  AND NOT EXISTS (SELECT 1 FROM qx_not_template WHERE car_domainid = 10);

INSERT INTO copart_xml_in (carid, created, processed, lot_stage, status, xml_data)
SELECT v.carid, sysdate() - v.age * interval '1 hour', CASE WHEN v.done THEN sysdate() - v.age * interval '1 hour' END,
       v.stage, v.status, v.xml
FROM (VALUES ('AIMS-0001', 5, true, 1, NULL,
              '<LotUpdate><LotNumber>AIMS-0001</LotNumber><Stage>1</Stage><Yard>NY-DEMO-1</Yard></LotUpdate>'),
             ('AIMS-0001', 2, true, 2, 'Vehicle not found',
              '<LotUpdate><LotNumber>AIMS-0001</LotNumber><Stage>2</Stage></LotUpdate>'),
             ('AIMS-0001', 1, false, 3, NULL,
              '<LotUpdate><LotNumber>AIMS-0001</LotNumber><Stage>3</Stage></LotUpdate>')) AS v (carid, age, done, stage, status, xml)
WHERE NOT EXISTS (SELECT 1 FROM copart_xml_in);
