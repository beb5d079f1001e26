-- Demo: the centres of the demo ZIP codes (so the zone button finds the Local, County and
-- Region zones from the Lakeland yard), a route per nearby county, and pickup and delivery
-- locations of the first demo vendors.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

UPDATE zip_codes z SET latitude = v.lat, longitude = v.lon
FROM (VALUES
    ('33801', 28.039500, -81.949800),
    ('33563', 28.018600, -82.112900),
    ('33602', 27.951700, -82.457200),
    ('33511', 27.905900, -82.287600),
    ('32801', 28.541900, -81.378800),
    ('33101', 25.779200, -80.198700),
    ('32202', 30.325200, -81.654400),
    ('30303', 33.752600, -84.392400),
    ('10001', 40.750600, -73.997200),
    ('60601', 41.885700, -87.621700),
    ('75201', 32.787300, -96.799200),
    ('90012', 34.061400, -118.238300)
) AS v (zip, lat, lon)
WHERE z.zip = v.zip;

INSERT INTO pl_route (pool_id, name, tow_fee, preferred_driver)
SELECT p.id, v.name, v.tow_fee, v.preferred_driver
FROM (VALUES ('Polk', 65, 'Ray Castillo'), ('Hillsborough', 90, 'Tom Becker')) AS v (name, tow_fee, preferred_driver)
JOIN pl_pool p ON p.code = 'DEMO';

INSERT INTO pl_company_shipto (company_id, type, delivery_name, delivery_address, delivery_city, delivery_county,
                               delivery_state, delivery_zip, delivery_country, default_notes, default_address)
SELECT c.id, v.type, c.name, v.address, v.city, v.county, 'FL', v.zip, 'USA', v.notes, v.def
FROM (SELECT id, name, row_number() OVER (ORDER BY id) AS n FROM pl_company WHERE nvl(is_vendor, 0) = 1) c
JOIN (VALUES
    (1, 'PICKUP', '2200 Kathleen Rd', 'Lakeland', 'Polk', '33801', NULL, 1),
    (1, 'DELIVERY', '410 Channelside Dr', 'Tampa', 'Hillsborough', '33602', 'Call the dock 30 minutes ahead', 0),
    (2, NULL, '1500 Oakfield Dr', 'Brandon', 'Hillsborough', '33511', NULL, 1)
) AS v (n, type, address, city, county, zip, notes, def) ON v.n = c.n;
