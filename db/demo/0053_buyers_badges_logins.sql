-- Demo: the buyer side for the Buyers list and the sign-in desk. More bidders with notes, dues
-- and fees; a badge for each (one replaced); a web login two bidders share (no password: it is
-- set by the server when a login is made); a bidder checked in at today's auction.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

UPDATE pl_company SET contact_method = 'EMail', send_sale_list_method = 'EMail', auto_delivery = 1,
                      auto_draft_fee = 15, credit_limit = 5000, paid_amount = 250,
                      paid_date = trunc(sysdate()) - interval '200 days', paid_thru = trunc(sysdate()) + interval '165 days'
WHERE code = '5001' AND is_buyer = 1;
UPDATE pl_company SET contact_method = 'FAX', send_sale_list_method = 'Mail', auto_delivery = 0,
                      manual_alarm = 'Call the office before releasing vehicles'
WHERE code = '5002' AND is_buyer = 1;
UPDATE pl_company SET contact_method = 'Mail', send_sale_list_method = 'None', auto_delivery = 0,
                      paid_amount = 250, paid_thru = trunc(sysdate()) - interval '3 days'
WHERE code = '5003' AND is_buyer = 1;

INSERT INTO pl_company (domain_id, code, name, company_type_id, is_buyer, address, city, state, zip, phone,
                        contact_method, send_sale_list_method, auto_delivery, active)
SELECT d.id, v.code, v.name, (SELECT id FROM pl_company_type WHERE name = v.type), 1,
       v.address, v.city, 'FL', v.zip, v.phone, 'EMail', 'EMail', 0, v.active
FROM (VALUES
    ('5004', 'Sunrise Rebuilders', 'Dealer', '2200 Orange Ave', 'Orlando', '32801', '(407) 555-0134', 1),
    ('5005', 'Closed Motors', 'Dealer', '1 Old Rd', 'Ocala', '34470', '(352) 555-0135', 0)
) AS v (code, name, type, address, city, zip, phone, active)
CROSS JOIN pl_domain d
WHERE d.name = 'Demo Buyers';

INSERT INTO pl_orgbox (company_id, type, name, address1, city, state, zip, phone, email, is_company_owner, notes, active)
SELECT c.id, 6, v.name, c.address, c.city, c.state, c.zip, c.phone, v.email, v.owner, v.notes, v.active
FROM (VALUES
    ('5004', 'Nora Fields', 'nora@sunrise.example.com', 1, 'Prefers morning pickups', 1),
    ('5004', 'Tom Fields', 'tom@sunrise.example.com', 0, NULL, 1),
    ('5005', 'Ray Closed', 'ray@closed.example.com', 1, 'Company closed', 1)
) AS v (company, name, email, owner, notes, active)
JOIN pl_company c ON c.code = v.company AND c.is_buyer = 1;

-- One badge per bidder; Carl's first card was lost, so his second is the valid one.
INSERT INTO pl_badge (orgbox_id, valid)
SELECT o.id, 1
FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
WHERE o.type = 6 AND c.is_buyer = 1
ORDER BY o.id;
INSERT INTO pl_badge (orgbox_id, valid)
SELECT o.id, 1 FROM pl_orgbox o WHERE o.type = 6 AND o.name = 'Carl Benson';

-- A login the two Sunrise bidders share.
INSERT INTO pl_login_info (domain_id, login_name, must_change_password)
SELECT d.id, 'sunrise', 1 FROM pl_domain d WHERE d.name = 'Demo Buyers';
UPDATE pl_orgbox o SET login_info_id = (SELECT id FROM pl_login_info WHERE login_name = 'sunrise')
FROM pl_company c
WHERE c.id = o.company_id AND c.code = '5004' AND c.is_buyer = 1;

-- Today's regular auction of DEMO: Amy checked in an hour ago (Luis and Grace are registered as
-- online bidders, and the will-calls of the sale, by the earlier demo files).
INSERT INTO pl_auction_buyers (auction_id, buyer_id, paddle_num, online_bidder, checkin_date)
SELECT a.id, o.id, v.paddle, v.online, CASE WHEN v.online = 0 THEN sysdate() - interval '1 hour' END
FROM (VALUES ('Amy Benson', 201, 0)) AS v (name, paddle, online)
JOIN pl_orgbox o ON o.name = v.name AND o.type = 6
JOIN pl_auction a ON a.code = 'DEMO-' || to_char(trunc(sysdate()), 'YYMMDD')
ON CONFLICT DO NOTHING;
