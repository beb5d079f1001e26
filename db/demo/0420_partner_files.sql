-- The partner files of pool DEMO: its file prefix and partner addresses, and what the files
-- read of last month's pickups (mileage, loss codes, titles and plates) and of the vehicles sold
-- last month and at the next auction (owners with invented identity numbers, body, engine and
-- transmission; the buyer's dealer and salvage licences). The buyer of the history is a
-- dismantler; a dealer buys one wholesale lot of the next auction. Vendors with vehicles on the
-- lot (the Nation Wide file) are the demo's own. Every number is invented: social security
-- numbers start with 9 (never issued), addresses are the demo's towns, mail goes to example.com.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

UPDATE pl_pool SET carfax_file_prefix = 'DEMO_CFX_', carfax_email = 'vehicle-history@carfax.example.com',
                   aspa_email = 'salvage-data@aspa.example.com'
WHERE code = 'DEMO';

UPDATE pl_company SET dealer_license = 'DL-FL-55021', salvage_license = 'SV-FL-30877'
WHERE code = '5006' AND is_buyer = 1;

-- Last month's pickups: odometer, loss, title and plate.
UPDATE pl_inventory i
SET mileage_current = (20000 + (i.ctrl_num * 7919) % 140000)::text,
    mileage_actual = CASE WHEN i.ctrl_num % 5 = 0 THEN 0 ELSE 1 END,
    mileage_exempt = CASE WHEN i.year < 2011 THEN 1 ELSE 0 END,
    mileage_exceeds = CASE WHEN i.ctrl_num % 11 = 0 THEN 1 ELSE 0 END,
    collision = 1,
    front = CASE WHEN i.ctrl_num % 3 = 0 THEN 1 ELSE 0 END,
    rear = CASE WHEN i.ctrl_num % 3 = 1 THEN 1 ELSE 0 END,
    left_side = CASE WHEN i.ctrl_num % 3 = 2 THEN 1 ELSE 0 END,
    loss_date = coalesce(i.loss_date, i.pickup_date - interval '6 days'),
    title_code = coalesce(i.title_code, CASE WHEN i.ctrl_num % 4 = 0 THEN 'SV' ELSE 'CT' END),
    title_state = coalesce(i.title_state, 'FL'),
    title_num = coalesce(i.title_num, (110000000 + i.ctrl_num * 37)::text),
    license_plate_num = coalesce(i.license_plate_num, 'Q' || lpad(((i.ctrl_num * 613) % 99999)::text, 5, '0')),
    license_plate_state = coalesce(i.license_plate_state, 'FL')
FROM pl_pool p
WHERE p.id = i.pool_id AND p.code = 'DEMO' AND nvl(i.not_vehicle, 0) = 0
  AND i.pickup_date >= trunc(add_months(current_date, -1), 'MM') AND i.pickup_date < trunc(current_date, 'MM');

-- The vehicles sold last month and at the next auction: the owner they came from.
UPDATE pl_inventory i
SET owner = coalesce(nullif(i.owner, ''),
        (ARRAY['Maria Delgado', 'James Porter', 'Linh Tran', 'Robert Okafor', 'Susan Whitfield', 'Carlos Ibarra'])[1 + i.ctrl_num % 6]),
    owner_address = coalesce(i.owner_address, (100 + i.ctrl_num % 800)::text || ' Palm Grove Ave'),
    owner_city = coalesce(i.owner_city, (ARRAY['Lakeland', 'Winter Haven', 'Bartow', 'Plant City'])[1 + i.ctrl_num % 4]),
    owner_state = coalesce(i.owner_state, 'FL'),
    owner_zip = coalesce(i.owner_zip, (33801 + i.ctrl_num % 15)::text),
    owner_home_phone = coalesce(i.owner_home_phone, '(863) 555-' || lpad((i.ctrl_num % 10000)::text, 4, '0')),
    owner_dob = coalesce(i.owner_dob, DATE '1960-01-01' + (i.ctrl_num * 97) % 12000),
    owner_ssn = coalesce(i.owner_ssn, '9' || lpad(((i.ctrl_num * 131) % 100)::text, 2, '0') || '-'
                                      || lpad(((i.ctrl_num * 7) % 100)::text, 2, '0') || '-'
                                      || lpad(((i.ctrl_num * 7919) % 10000)::text, 4, '0')),
    owner_driver_lic = coalesce(i.owner_driver_lic, 'D' || lpad(((i.ctrl_num * 104729) % 1000000000000)::text, 12, '0')),
    body_type = coalesce(i.body_type, (ARRAY['4D', '2D', 'PK', 'SW', 'UT'])[1 + i.ctrl_num % 5]),
    engine = coalesce(i.engine, (ARRAY['2.0L I4', '3.5L V6', '5.0L V8'])[1 + i.ctrl_num % 3]),
    transmission = coalesce(i.transmission, 'AUTO'),
    salvage_value = coalesce(i.salvage_value, nvl(i.bid_amt, 0) + 150)
FROM pl_pool p
WHERE p.id = i.pool_id AND p.code = 'DEMO' AND i.sale_date IS NOT NULL AND nvl(i.not_vehicle, 0) = 0
  AND (trunc(i.sale_date) = trunc(p.next_auction_date)
       OR (i.sale_date >= trunc(add_months(current_date, -1), 'MM') AND i.sale_date < trunc(current_date, 'MM')));

-- A wholesale sale: a used-car dealer buys the first lot of the next auction.
INSERT INTO pl_company (domain_id, code, name, company_type_id, is_buyer, address, city, state, zip, phone,
                        dealer_license, contact_method, send_sale_list_method, auto_delivery, active)
SELECT p.buyer_domain_id, '5007', 'Polk Wholesale Motors', (SELECT min(id) FROM pl_company_type WHERE name ILIKE 'Dealer%'), 1,
       '2210 US Highway 98 S', 'Lakeland', 'FL', '33801', '(863) 555-0188', 'DL-FL-61740', 'EMail', 'EMail', 0, 1
FROM pl_pool p WHERE p.code = 'DEMO';
INSERT INTO pl_orgbox (company_id, type, name, first_name, last_name, address1, city, state, zip, phone, email,
                       driver_license, is_company_owner, active)
SELECT c.id, 6, 'Dana Whitmore', 'Dana', 'Whitmore', c.address, c.city, c.state, c.zip, c.phone,
       'dana@polkwholesale.example.com', 'W356-410-77-218-0', 1, 1
FROM pl_company c WHERE c.code = '5007' AND c.is_buyer = 1;
UPDATE pl_inventory i
SET buyer_id = (SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
                WHERE c.code = '5007' AND c.is_buyer = 1 AND o.type = 6)
FROM pl_pool p
WHERE p.id = i.pool_id AND p.code = 'DEMO' AND i.paid_date IS NULL
  AND i.id = (SELECT min(x.id) FROM pl_inventory x WHERE x.pool_id = p.id AND trunc(x.sale_date) = trunc(p.next_auction_date)
              AND x.buyer_id IS NOT NULL AND x.paid_date IS NULL);
-- Its sale line names the same buyer: the sale is one fact.
UPDATE pl_auction_inventory ai
SET buyer_id = i.buyer_id
FROM pl_inventory i JOIN pl_pool p ON p.id = i.pool_id AND p.code = 'DEMO'
WHERE ai.inventory_id = i.id AND ai.auction_id = i.auction_id AND nvl(ai.is_sold, 0) = 1 AND ai.buyer_id IS DISTINCT FROM i.buyer_id
  AND i.buyer_id = (SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
                    WHERE c.code = '5007' AND c.is_buyer = 1 AND o.type = 6);
