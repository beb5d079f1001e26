-- Demo: something for every sale-day document. Last week's sale of stock 1001 carries a gate,
-- a title and a delivery fee and waits for its tow out to the buyer; stock 1002 is being moved
-- from the Lakeland yard to the Plant City yard by the pool's tow company.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_company_type (name)
SELECT 'Tow Company'
WHERE NOT EXISTS (SELECT 1 FROM pl_company_type WHERE upper(name) LIKE '%TOW%');

INSERT INTO pl_company (domain_id, code, name, company_type_id, is_vendor, is_buyer, address, city, state, zip, phone)
SELECT d.id, 'T01', 'Polk County Towing',
       (SELECT min(id) FROM pl_company_type WHERE upper(name) LIKE '%TOW%'), 0, 0,
       '2240 Drane Field Rd', 'Lakeland', 'FL', '33801', '(863) 555-0155'
FROM pl_domain d
WHERE d.name = 'Demo Vendors';

UPDATE pl_auction_inventory ai
SET gate_fee = 50, title_fee = 75, delivery_fee = 150
FROM pl_inventory i
JOIN pl_pool p ON p.id = i.pool_id AND p.code = 'DEMO'
WHERE ai.inventory_id = i.id AND i.ctrl_num = 1001 AND ai.is_sold = 1;

-- The relocation (kind 2), requested yesterday and picked up this morning, and the tow out
-- (kind 3) of the sold vehicle, requested the day after its sale.
INSERT INTO pl_inventory_internal (inventory_id, type_id, request_date, pickup_date, source_yard_id,
                                   dest_yard_id, tower_id, comments)
SELECT i.id, v.type_id,
       trunc(sysdate()) + v.requested * interval '1 day' + interval '14 hours',
       trunc(sysdate()) + v.picked_up * interval '1 day' + interval '8 hours 30 minutes',
       (SELECT l.id FROM pl_location l WHERE l.pool_id = p.id AND l.short_name = 'LKM'),
       (SELECT l.id FROM pl_location l WHERE l.pool_id = p.id AND l.short_name = v.dest_yard),
       (SELECT c.id FROM pl_company c WHERE c.code = 'T01' AND c.name = 'Polk County Towing'),
       v.comments
FROM (VALUES
    (1002, 2, -1, 0, 'PCY', 'Move to Plant City for next week''s dealer sale.'),
    (1001, 3, -6, NULL, NULL, 'Deliver to the buyer''s lot; call ahead on arrival.')
) AS v (ctrl_num, type_id, requested, picked_up, dest_yard, comments)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = v.ctrl_num;

INSERT INTO pl_inventory_internal_charges (internal_id, charge_name, amount, comments, internal_account,
                                           internal_account_class)
SELECT r.id, v.charge_name, v.amount, v.comments, 'Towing Expense', 'Yard Operations'
FROM (VALUES
    (1002, 2, 'Yard to yard tow', 85.00, 'Flat rate, Lakeland to Plant City'),
    (1001, 3, 'Delivery tow', 120.00, 'Within 30 miles')
) AS v (ctrl_num, type_id, charge_name, amount, comments)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = v.ctrl_num
JOIN pl_inventory_internal r ON r.inventory_id = i.id AND r.type_id = v.type_id;

-- The printer usages the documents print to, and the demo pools' default printer for each: one
-- "Yard Office" printer with two trays (the folder back end lists it from its printers.json).
INSERT INTO app_printers (appid, printerusage, required, trayselect)
SELECT 4, v.usage, 1, 0
FROM (VALUES ('DefaultReport'), ('BuyerInvoiceCopy1'), ('BuyerInvoiceCopy2'), ('InvoiceCopy1'),
             ('InvoiceCopy2'), ('MiscDocPrinter'), ('Check_Printer')) AS v (usage)
WHERE NOT EXISTS (SELECT 1 FROM app_printers a WHERE a.appid = 4 AND upper(a.printerusage) = upper(v.usage));

INSERT INTO app_domain_printers (appid, domain, printerusage, printername, trayname, traycode)
SELECT 4, p.code, a.printerusage, 'Yard Office',
       CASE WHEN a.printerusage = 'Check_Printer' THEN 'Lower' ELSE 'Upper' END,
       CASE WHEN a.printerusage = 'Check_Printer' THEN 2 ELSE 1 END
FROM pl_pool p
CROSS JOIN app_printers a
WHERE p.code IN ('DEMO', 'DEMOW') AND a.appid = 4;
