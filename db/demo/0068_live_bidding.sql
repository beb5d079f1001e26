-- Demo: twenty internet bidders of the demo buyer domain (their logins: 0082), three increments
-- per bid step, and today's regular sale with both lanes open for virtual bidding.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_company (domain_id, code, name, company_type_id, is_buyer, address, city, state, zip, phone)
SELECT d.id, v.code, v.name, (SELECT id FROM pl_company_type WHERE name = 'Dealer'), 1, v.address, v.city, 'FL', v.zip, v.phone
FROM (VALUES
    ('6001', 'Coastal Rebuilders', '410 Dale Mabry Hwy', 'Tampa', '33609', '(813) 555-0161'),
    ('6002', 'Palmetto Auto Recyclers', '72 Industrial Loop', 'Orlando', '32805', '(407) 555-0162'),
    ('6003', 'Keys Marine & Auto', '9 Overseas Hwy', 'Key Largo', '33037', '(305) 555-0163'),
    ('6004', 'Suncoast Wholesale Cars', '1800 US-19', 'Clearwater', '33764', '(727) 555-0164')
) AS v (code, name, address, city, zip, phone)
CROSS JOIN pl_domain d
WHERE d.name = 'Demo Buyers';

INSERT INTO pl_orgbox (company_id, type, name, address1, city, state, zip, phone, email, is_company_owner)
SELECT c.id, 6, v.name, c.address, c.city, c.state, c.zip, c.phone,
       lower(replace(v.name, ' ', '.')) || '@bidders.example.com', CASE WHEN v.n % 5 = 1 THEN 1 ELSE 0 END
FROM (VALUES
    (1, '6001', 'Dana Whitfield'), (2, '6001', 'Marco Ruiz'), (3, '6001', 'Tess Lindqvist'), (4, '6001', 'Femi Adeyemi'),
    (5, '6001', 'Rosa Delgado'), (6, '6002', 'Hank Moreau'), (7, '6002', 'Ivy Chen'), (8, '6002', 'Oscar Pruitt'),
    (9, '6002', 'Lena Kowalski'), (10, '6002', 'Sam Oduya'), (11, '6003', 'Nina Petrova'), (12, '6003', 'Gus Albright'),
    (13, '6003', 'June Halvorsen'), (14, '6003', 'Raj Mehta'), (15, '6003', 'Bea Santos'), (16, '6004', 'Cole Brennan'),
    (17, '6004', 'Mae Fitzgerald'), (18, '6004', 'Tariq Hassan'), (19, '6004', 'Ada Novak'), (20, '6004', 'Eli Grant')
) AS v (n, company, name)
JOIN pl_company c ON c.code = v.company AND c.is_buyer = 1;

UPDATE pl_virbid_increment v
SET max_amount = s.max_amount, inc1 = s.inc1, inc2 = s.inc2, inc3 = s.inc3
FROM (VALUES (0, 999.99, 25, 50, 100), (1000, 4999.99, 50, 100, 250), (5000, NULL, 100, 250, 500))
    AS s (min_amount, max_amount, inc1, inc2, inc3)
WHERE v.min_amount = s.min_amount AND v.pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMO');

UPDATE pl_pool SET allow_virtual_bidding = 1 WHERE code = 'DEMO';
UPDATE pl_auction a SET allow_vb = 1
FROM pl_pool p
WHERE p.id = a.pool_id AND p.code = 'DEMO' AND trunc(a.the_date) = trunc(sysdate()) AND upper(a.type) = 'REGULAR';
INSERT INTO pl_auction_sale_line (auction_id, sale_line_id, sale_line_label)
SELECT a.id, sl.id, NULL
FROM pl_auction a
JOIN pl_pool p ON p.id = a.pool_id AND p.code = 'DEMO'
JOIN pl_sale_line sl ON sl.pool_id = p.id
WHERE trunc(a.the_date) = trunc(sysdate()) AND upper(a.type) = 'REGULAR'
ON CONFLICT DO NOTHING;
