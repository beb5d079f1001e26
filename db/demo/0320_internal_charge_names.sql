-- The names of the demo pool's internal charge lines (string type 26): svalue is the kind of
-- tow they belong to (1 tow in, 2 relocation, 3 tow out, 0 every kind), svalue1 and svalue2 the
-- internal account and its class that a line of that name is booked to.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO qx_string (stringtype, skey, sdesc, svalue, svalue1, svalue2)
SELECT 26, 'DEMO', v.sdesc, v.svalue, v.svalue1, v.svalue2
FROM (VALUES
    ('Tow Fee', '0', '5100 Towing Expense', 'Cost of Sales'),
    ('Fuel Surcharge', '0', '5110 Fuel', 'Cost of Sales'),
    ('Waiting Time', '0', '5120 Waiting Time', 'Cost of Sales'),
    ('Advanced Charges', '1', '1400 Advances Receivable', 'Current Assets'),
    ('Winch / Dolly', '1', '5130 Special Equipment', 'Cost of Sales'),
    ('Yard Transfer', '2', '5200 Yard Transfers', 'Operating Expense'),
    ('Delivery To Buyer', '3', '4300 Delivery Income', 'Income')
) AS v (sdesc, svalue, svalue1, svalue2)
WHERE NOT EXISTS (SELECT 1 FROM qx_string q WHERE q.stringtype = 26 AND upper(q.skey) = 'DEMO');
