-- Demo: the web logins of the twenty internet bidders (bidder01 .. bidder20, the demo users'
-- password), with approved virtual-bidding registrations.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE TEMPORARY TABLE demo_bidder ON COMMIT DROP AS
SELECT o.id AS orgbox_id, c.domain_id, 'bidder' || lpad(row_number() OVER (ORDER BY o.id)::text, 2, '0') AS login_name
FROM pl_orgbox o
JOIN pl_company c ON c.id = o.company_id
WHERE c.code IN ('6001', '6002', '6003', '6004') AND c.is_buyer = 1 AND o.type = 6;

INSERT INTO pl_login_info (domain_id, login_name, must_change_password)
SELECT domain_id, login_name, 0 FROM demo_bidder;
UPDATE pl_orgbox o SET login_info_id = li.id
FROM demo_bidder b
JOIN pl_login_info li ON li.domain_id = b.domain_id AND li.login_name = b.login_name
WHERE o.id = b.orgbox_id;
INSERT INTO pl_login_secret (login_info_id, password_hash)
SELECT o.login_info_id, :'demo_hash' FROM demo_bidder b JOIN pl_orgbox o ON o.id = b.orgbox_id;
INSERT INTO vb_billing_item (pl_orgbox_id, enabled, approval_status)
SELECT orgbox_id, 1, 2 FROM demo_bidder;
