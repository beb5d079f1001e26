-- Demo: the vendor and buyer events of the check-in, the condition-report choices, the
-- announcements, two condition-report problems and one recorded event.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO qx_string (stringtype, skey, sdesc, svalue, svalue1) VALUES
    (42, '*', 'Vendor Inspection', 'INSP', 'VENDOR'),
    (42, '*', 'Keys Copied', 'KEYS', 'VENDOR'),
    (42, 'DEMO', 'Title Search', 'TSRCH', 'VENDOR'),
    (42, '*', 'Buyer Delivery', 'DLVR', 'BUYER');

INSERT INTO qx_string (stringtype, skey, sdesc)
SELECT v.stringtype, 'DEMO', v.sdesc
FROM (VALUES
    (43, 'Front Bumper'), (43, 'Hood'), (43, 'Windshield'), (43, 'Left Front Door'),
    (44, 'Dented'), (44, 'Scratched'), (44, 'Cracked'), (44, 'Missing'),
    (45, 'Minor'), (45, 'Moderate'), (45, 'Severe')
) AS v (stringtype, sdesc);

INSERT INTO qx_string (stringtype, skey, sdesc, svalue)
SELECT 41, p.code, v.sdesc, v.svalue
FROM pl_pool p, (VALUES
    ('Airbags deployed', 'AIRBAGS DEPLOYED'),
    ('Flood vehicle', 'FLOOD VEHICLE - SOLD AS IS'),
    ('Keys present', 'KEYS PRESENT')
) AS v (sdesc, svalue)
WHERE p.code IN ('DEMO', 'DEMOW');

INSERT INTO pl_inventory_cr (inventory_id, inspection_date, cr_code, cr_description, condition, severity,
                             paint_hours, labor_hours, labor_amount, parts_amount)
SELECT i.id, trunc(sysdate()) - interval '2 days', v.code, v.description, v.condition, v.severity,
       v.paint, v.labor, v.labor_amount, v.parts_amount
FROM pl_inventory i JOIN pl_pool p ON p.id = i.pool_id AND p.code = 'DEMO',
     (VALUES ('FB1', 'Front Bumper', 'Dented', 'Moderate', 2.5, 3.0, 180.00, 420.00),
             ('WS1', 'Windshield', 'Cracked', 'Minor', 0.0, 1.5, 90.00, 260.00)) AS v
         (code, description, condition, severity, paint, labor, labor_amount, parts_amount)
WHERE i.ctrl_num = 1005;

INSERT INTO pl_inventory_event (inventory_id, event_id, date_requested)
SELECT i.id, s.id, trunc(sysdate()) - interval '1 day'
FROM pl_inventory i JOIN pl_pool p ON p.id = i.pool_id AND p.code = 'DEMO'
JOIN qx_string s ON s.stringtype = 42 AND s.svalue = 'INSP'
WHERE i.ctrl_num = 1005;

-- The sale lines of next week's sale, so a vehicle checked in today can be assigned to it.
INSERT INTO pl_auction_sale_line (auction_id, sale_line_id, sale_line_label)
SELECT a.id, sl.id, NULL
FROM pl_auction a
JOIN pl_pool p ON p.id = a.pool_id AND p.code = 'DEMO'
JOIN pl_sale_line sl ON sl.pool_id = p.id
WHERE trunc(a.the_date) > trunc(sysdate()) AND upper(a.type) = 'REGULAR'
ON CONFLICT DO NOTHING;
