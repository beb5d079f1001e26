-- Demo: two pools of one vendor domain, their yards, the roles and the users of pool DEMO.
-- Every user's password hash comes from the psql variable demo_hash (set by scripts/run); this
-- file holds no password.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_domain (name, company_code, state) VALUES
    ('Demo Vendors', 'DV', 'FL'),
    ('Demo Buyers', 'DB', 'FL');

INSERT INTO pl_pool (code, name, short_name, domain_shortname, address, city, state, zip, phone, fax,
                     alt_phone, email, web_site, tax_id, vendor_domain_id, buyer_domain_id,
                     ctrl_num, check_num, wire_num, invoice_num, buyer_num,
                     stale_not_released, stale_ready_for_pickup, stale_drop_zone, stale_titles,
                     stale_ready_for_sale, stale_sold_still_onlot, stale_sold_but_unpaid,
                     stale_total_inventory, use_buyer_num_at_checkout, draft_fee, avg_buyer_fee,
                     default_buyer_badge_color, allow_virtual_bidding, whole_car_auction,
                     load_sum_charts, scanning, scan_docs_as_pdf, allow_add_car_in_today_auction,
                     mapaddress, map_city, map_statecode, map_zip, license_states,
                     img_photos_x, img_photos_y, img_photos_z, virbid_soldtimer,
                     virbid_floortimer, virbid_applettimer, auto_vb_timer, auto_vb_bid_timer,
                     web_text, sale_disclaimer, buyer_invoice_disclaimer,
                     debit_account, credit_account, bill_account)
SELECT v.code, v.name, v.short_name, 'DEMO', v.address, v.city, 'FL', v.zip, v.phone, v.fax,
       NULL, v.email, 'https://www.example.com/' || lower(v.code), v.tax_id,
       (SELECT id FROM pl_domain WHERE name = 'Demo Vendors'),
       (SELECT id FROM pl_domain WHERE name = 'Demo Buyers'),
       0, v.check_num, v.wire_num, 0, 0,
       5, 3, 2, 30, 21, 5, 7, 90, 0, 35, 210,
       'Green', 1, 0, 0, 1, 1, 0,
       v.address, v.city, 'FL', v.zip, 'FL,GA,AL',
       4, 8, 12, 3000, 500, 1000, 15000, 8000,
       'Weekly salvage and clean-title auctions, open to licensed buyers.',
       'All vehicles are sold as is, where is. Announcements made on the block take precedence over printed material.',
       'Vehicles must be removed within three business days of the sale. Storage is charged from the fourth day.',
       'Checking', 'Cost of Goods Sold', 'Accounts Receivable'
FROM (VALUES
    ('DEMO', 'Demo Auto Pool', 'Demo Pool', '1850 Commerce Park Dr', 'Lakeland', '33801',
     '(863) 555-0142', '(863) 555-0143', 'yard@demo.example.com', '59-0000001', 5000, 100),
    ('DEMOW', 'Demo Auto Pool West', 'Demo West', '7700 Causeway Industrial Rd', 'Tampa', '33602',
     '(813) 555-0178', '(813) 555-0179', 'west@demo.example.com', '59-0000002', 7000, 300)
) AS v (code, name, short_name, address, city, zip, phone, fax, email, tax_id, check_num, wire_num);

INSERT INTO pl_location (pool_id, name, short_name, phone, address1, city, state, zip,
                         physical_address, physical_city, physical_state, physical_zip,
                         default_location, network_pool, show_on_web, timezone_offset)
SELECT p.id, v.name, v.short_name, v.phone, v.address, v.city, 'FL', v.zip,
       v.address, v.city, 'FL', v.zip, v.default_location, 0, 1, 0
FROM (VALUES
    ('DEMO', 'Lakeland Main Yard', 'LKM', '(863) 555-0142', '1850 Commerce Park Dr', 'Lakeland', '33801', 1),
    ('DEMO', 'Plant City Yard', 'PCY', '(813) 555-0120', '410 Industrial Park Rd', 'Plant City', '33563', 0),
    ('DEMOW', 'Tampa Yard', 'TPA', '(813) 555-0178', '7700 Causeway Industrial Rd', 'Tampa', '33602', 1),
    ('DEMOW', 'Brandon Yard', 'BRN', '(813) 555-0190', '925 Lumsden Commerce Way', 'Brandon', '33511', 0)
) AS v (pool, name, short_name, phone, address, city, zip, default_location)
JOIN pl_pool p ON p.code = v.pool;

-- The older user list that application users may point to.
INSERT INTO users (userid, username) VALUES
    (1, 'ADMIN'),
    (2, 'CLERK'),
    (3, 'OLDUSER');

INSERT INTO app_roles (appid, role, description, external, tabs, is_admin) VALUES
    (4, 'Administrator', 'Every tab and the administration of the pool', 0,
     'Summary,Locate,Inventory,Titles,"User Items",Assignments,"Tow Inventory","Tow Calls",Network,Auctions,Deficits,Accounting,Buyers,Vendors,Dealers,Reports', 1),
    (4, 'Yard Clerk', 'Yard and sale-day work', 0, 'Locate,Inventory,Titles,Auctions,Buyers', 0),
    (4, 'No Tabs', 'A role without tabs, which cannot work in the client', 0, NULL, 0);

INSERT INTO app_users (username, logindomain, qx_userid, fullname, email, password_hash, enabled,
                       external, restrictdomain, restrictuser, pool_id, location_id)
SELECT v.username, 'DEMO', v.qx_userid, v.fullname, v.email, :'demo_hash', v.enabled, 0, 0, 0, p.id,
       (SELECT l.id FROM pl_location l WHERE l.pool_id = p.id AND l.short_name = v.yard)
FROM (VALUES
    ('admin', 1, 'Dana Whitfield', 'dana.whitfield@demo.example.com', 1, 'LKM'),
    ('clerk', 2, 'Marcus Delgado', 'marcus.delgado@demo.example.com', 1, 'LKM'),
    ('olduser', 3, 'Harold Finch', 'harold.finch@demo.example.com', 0, 'PCY'),
    ('notabs', NULL, 'Nora Tabor', 'nora.tabor@demo.example.com', 1, 'LKM')
) AS v (username, qx_userid, fullname, email, enabled, yard)
JOIN pl_pool p ON p.code = 'DEMO';

INSERT INTO app_access (appid, userid, roleid)
SELECT 4, u.id, r.id
FROM (VALUES
    ('admin', 'Administrator'),
    ('clerk', 'Yard Clerk'),
    ('olduser', 'Yard Clerk'),
    ('notabs', 'No Tabs')
) AS v (username, role)
JOIN app_users u ON u.username = v.username AND u.logindomain = 'DEMO'
JOIN app_roles r ON r.appid = 4 AND r.role = v.role;

-- A value for every user of the pool, and one user's own.
INSERT INTO app_user_settings (app_name, user_name, domain_name, tab_name, value_name, value) VALUES
    ('ZELTO', '*', 'DEMO', NULL, 'PROMPTONEXIT', '1'),
    ('ZELTO', '*', 'DEMO', NULL, 'VBLOADPICTURE', '1'),
    ('ZELTO', 'ADMIN', 'DEMO', NULL, 'CHARTONLOGIN', '1'),
    ('ZELTO', 'CLERK', 'DEMO', NULL, 'VBSCREEN', '1');
