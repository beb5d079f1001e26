-- Demo: a third pool that runs whole-car auctions (running vehicles sold for dealers and fleets),
-- so that its vehicle lists open the whole-car "New Assignment Wizard" and its user works the
-- whole-car console. It shares the demo vendor and buyer domains; its lists are its own, keyed
-- by its code as the login domain (internal statuses 20, announcements 41, whole-car damage 38,
-- auctioneers 39, block clerks 40). Its administrator logs in as DEMOC\wholecar.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE TEMP TABLE demo_whole_car_pool AS SELECT * FROM pl_pool WHERE code = 'DEMO';
UPDATE demo_whole_car_pool
SET id = nextval('seq_pl_pool'), code = 'DEMOC', name = 'Demo Whole Car Auction', short_name = 'Demo Whole Car',
    domain_shortname = 'DEMOC', whole_car_auction = 1, address = '4200 Fleet Center Blvd', city = 'Orlando', zip = '32809',
    phone = '(407) 555-0160', fax = '(407) 555-0161', email = 'wholecar@demo.example.com',
    web_site = 'https://www.example.com/democ', tax_id = '59-0000003', ctrl_num = 0, invoice_num = 0, buyer_num = 0,
    check_num = 9000, wire_num = 500, mapaddress = '4200 Fleet Center Blvd', map_city = 'Orlando', map_zip = '32809',
    web_text = 'Weekly dealer and fleet auctions of running vehicles, open to licensed dealers.';
INSERT INTO pl_pool SELECT * FROM demo_whole_car_pool;
DROP TABLE demo_whole_car_pool;

INSERT INTO pl_location (pool_id, name, short_name, phone, address1, city, state, zip,
                         physical_address, physical_city, physical_state, physical_zip,
                         default_location, network_pool, show_on_web, timezone_offset)
SELECT p.id, 'Orlando Auction Lanes', 'ORL', '(407) 555-0160', '4200 Fleet Center Blvd', 'Orlando', 'FL', '32809',
       '4200 Fleet Center Blvd', 'Orlando', 'FL', '32809', 1, 0, 1, 0
FROM pl_pool p
WHERE p.code = 'DEMOC';

INSERT INTO qx_string (stringtype, skey, sdesc, svalue) VALUES
    (20, 'DEMOC', 'Confirm with Seller', NULL),
    (20, 'DEMOC', 'Ready For Sale', NULL),
    (20, 'DEMOC', 'Awaiting Title', NULL),
    (41, 'DEMOC', 'Frame Damage', 'FRAME DAMAGE DISCLOSED.'),
    (41, 'DEMOC', 'Miles Exempt', 'MILEAGE EXEMPT.'),
    (41, 'DEMOC', 'Sold As Is', 'SOLD AS IS, NO ARBITRATION.'),
    (38, 'DEMOC', 'None', NULL),
    (38, 'DEMOC', 'Front End', NULL),
    (38, 'DEMOC', 'Rear End', NULL),
    (38, 'DEMOC', 'Hail', NULL),
    (39, 'DEMOC', 'June Alvarez', NULL),
    (39, 'DEMOC', 'Pete Lindqvist', NULL),
    (40, 'DEMOC', 'Sam Oduya', NULL);

INSERT INTO app_users (username, logindomain, qx_userid, fullname, email, password_hash, enabled,
                       external, restrictdomain, restrictuser, pool_id, location_id)
SELECT 'wholecar', 'DEMOC', NULL, 'Owen Castillo', 'owen.castillo@demo.example.com', :'demo_hash', 1, 0, 0, 0, p.id,
       (SELECT l.id FROM pl_location l WHERE l.pool_id = p.id AND l.short_name = 'ORL')
FROM pl_pool p
WHERE p.code = 'DEMOC';

INSERT INTO app_access (appid, userid, roleid)
SELECT 4, u.id, r.id
FROM app_users u
JOIN app_roles r ON r.appid = 4 AND r.role = 'Administrator'
WHERE u.username = 'wholecar' AND u.logindomain = 'DEMOC';

INSERT INTO app_user_settings (app_name, user_name, domain_name, tab_name, value_name, value) VALUES
    ('ZELTO', 'WHOLECAR', 'DEMOC', NULL, 'VBSCREEN', '2');
