-- Demo: the public-buyers company 55000 with two walk-in bidders, one of whom keeps money on
-- account (with its history) and a credit limit; a bidder's own licence; a virtual-bidding
-- registration waiting for approval; refused payment types for one dealer.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_company (domain_id, code, name, company_type_id, is_buyer, address, city, state, zip, phone,
                        contact_method, send_sale_list_method, active)
SELECT d.id, '55000', 'Public Buyers', 12, 1, '100 Yard Rd', 'Orlando', 'FL', '32801', '(407) 555-0100', 'None', 'None', 1
FROM pl_domain d
WHERE d.name = 'Demo Buyers';

INSERT INTO pl_orgbox (company_id, type, name, address1, city, state, zip, phone, driver_license, first_name,
                       last_name, on_account, credit_limit, active)
SELECT c.id, 6, v.name, v.address, 'Orlando', 'FL', '32801', v.phone, v.licence, v.first, v.last, v.balance, v.limit_, 1
FROM (VALUES
    ('Walter Walkin', '12 Pine St', '(407) 555-0161', 'W452-781-66-120-0', 'Walter', 'Walkin', 150.00, 500.00),
    ('Paula Public', '9 Lake Dr', '(407) 555-0162', 'P140-512-71-455-0', 'Paula', 'Public', NULL, NULL)
) AS v (name, address, phone, licence, first, last, balance, limit_)
JOIN pl_company c ON c.code = '55000' AND c.company_type_id = 12;

-- Walter paid 200 on account and took 50 back in cash for a purchase; his limit was raised once.
INSERT INTO pl_orgbox_onaccount (orgbox_id, the_date, user_id, amount, text)
SELECT o.id, sysdate() - v.days * interval '1 day', (SELECT min(id) FROM app_users), v.amount, v.text
FROM (VALUES
    (20, 200.00, 'Cash left for the next sale'),
    (12, 0.00, 'Changing Credit Limit from $ to $500.00'),
    (5, -50.00, 'Toward stock 24-0117')
) AS v (days, amount, text)
JOIN pl_orgbox o ON o.name = 'Walter Walkin' AND o.type = 6;

-- The money behind Walter's balance, as the counter writes it: each change is a cash row on a
-- completed receipt of its own on that day, paid in ("Paid On Account") or paid out to him
-- ("Taken From Account"), named by its history row. Without it his balance would be credit no
-- money backs, and the books would not know of the cash.
CREATE TEMP TABLE demo_counter_money ON COMMIT DROP AS
SELECT h.id AS history_id, nextval('seq_pl_buyer_payment_receipt') AS receipt_id, h.orgbox_id, o.company_id,
       trunc(h.the_date) AS day, abs(h.amount) AS amount, h.amount < 0 AS taken, h.text, h.user_id, p.id AS pool_id
FROM pl_orgbox_onaccount h
JOIN pl_orgbox o ON o.id = h.orgbox_id AND o.name = 'Walter Walkin' AND o.type = 6
JOIN pl_pool p ON p.code = 'DEMO'
WHERE h.amount <> 0;

INSERT INTO pl_buyer_payment_receipt (id, filing_id, name, is_draft, the_date, pool_id, user_id, vendor_company_id, buyer_id,
                                      buyer_company_id, complex, till_number, receipt_done)
SELECT m.receipt_id, 0, CASE WHEN m.taken THEN 'Taken From Account' ELSE 'Paid On Account' END, 0, m.day, m.pool_id, m.user_id, 0,
       m.orgbox_id, m.company_id, 2, 0, 1
FROM demo_counter_money m;

INSERT INTO pl_buyer_payment (outgoing, amount, description, the_date, payment_type_id, receipt_id, fp_company_id, company_id,
                              orgbox_id, vendor_or_buyer, type, pool_id, user_id, complex, auto, till_number)
SELECT CASE WHEN m.taken THEN 1 ELSE 0 END, m.amount, m.text, m.day, 1, m.receipt_id, 0, m.company_id, m.orgbox_id, 'BUYER',
       CASE WHEN m.taken THEN 1 ELSE 0 END, m.pool_id, m.user_id, CASE WHEN m.taken THEN 2 ELSE 0 END,
       CASE WHEN m.taken THEN 2 ELSE 0 END, 0
FROM demo_counter_money m;

UPDATE pl_orgbox_onaccount h SET receipt_id = m.receipt_id, pool_id = m.pool_id
FROM demo_counter_money m WHERE h.id = m.history_id;

-- Walter's own driver licence as a dealer licence of the domain.
INSERT INTO pl_license (object_id, object_type, license_num, license_type, expiration_date, active, notes)
SELECT o.id, 2, 'W452-781-66-120-0', t.id, trunc(sysdate()) + interval '400 days', 1, 'Checked at the counter'
FROM pl_orgbox o
JOIN qx_string t ON t.stringtype = 22 AND t.sdesc = 'Dealer License'
WHERE o.name = 'Walter Walkin' AND o.type = 6;

-- Nora of Sunrise asked on the web to bid online; the request waits for the office.
WITH reg AS (
    INSERT INTO vb_billing (firstname, lastname, companyname, phone, address1, city, statecode, zip, bid_for_desc, from_pools)
    VALUES ('Nora', 'Fields', 'Sunrise Rebuilders', '(407) 555-0134', '2200 Orange Ave', 'Orlando', 'FL', '32801',
            'Clear and salvage titles', 'DEMO')
    RETURNING id)
INSERT INTO vb_billing_item (billing_id, pl_orgbox_id, approval_status)
SELECT reg.id, o.id, 1
FROM reg
JOIN pl_orgbox o ON o.name = 'Nora Fields' AND o.type = 6;

-- Closed Motors pays neither by check nor on account any more.
UPDATE pl_company SET no_2 = 1, no_6 = 1 WHERE code = '5005' AND is_buyer = 1;
