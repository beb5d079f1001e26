-- Demo: two lienholder banks among the demo vendors and a lien on stock 1003, with its payoff
-- and the letter of guarantee requested.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_company_type (id, name) VALUES (22, 'Lienholder') ON CONFLICT (id) DO NOTHING;

INSERT INTO pl_company (domain_id, code, name, company_type_id, address, city, state, zip, phone, email)
SELECT d.id, v.code, v.name, 22, v.address, v.city, 'FL', v.zip, v.phone, v.email
FROM (VALUES
    ('LBT', 'Lakeland Bank and Trust', '100 Lake Morton Dr', 'Lakeland', '33801', '(863) 555-0170',
     'payoffs@lakelandbank.example.com'),
    ('SCU', 'Suncoast Credit Union', '8 Harbour Island Blvd', 'Tampa', '33602', '(813) 555-0171',
     'liens@suncoastcu.example.com')
) AS v (code, name, address, city, zip, phone, email)
CROSS JOIN pl_domain d
WHERE d.name = 'Demo Vendors';

INSERT INTO pl_inventory_dmv (inventory_id, owner_name, owner_city, owner_state, lienholder_name, lienholder_id,
                              payoff_amount, payoff_valid_date, payoff_account, lienholder_lg_requet_sent)
SELECT i.id, 'MARIA DELGADO', 'TAMPA', 'FL', 'SUNCOAST CU', c.id, 6420.55, trunc(sysdate()) + 20, 'AUTO-558102',
       trunc(sysdate()) - 2
FROM pl_inventory i
JOIN pl_pool p ON p.id = i.pool_id AND p.code = 'DEMO'
JOIN pl_company c ON c.code = 'SCU' AND c.company_type_id = 22 AND c.domain_id = p.vendor_domain_id
WHERE i.ctrl_num = 1003;
