-- Demo: an insurer with every kind of entity (two offices, a region, a regional manager, a
-- manager, three representatives and an other), its reports-to structure, two banks and two
-- locations; and the demo pool's group vendors for dealers and individuals.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_company (domain_id, code, name, company_type_id, is_vendor, active, address, city, state, zip, phone,
                        email, federal_tax_id, vendor_check_grouping, adv_vendor_pay_type, adv_vendor_pay_days,
                        paid_payment_type, require_policy_number, show_name_on_sticker)
SELECT d.id, v.code, v.name, (SELECT id FROM pl_company_type WHERE name = v.type), 1, 1, v.address, v.city, 'FL', v.zip,
       v.phone, v.email, v.tax, v.grouping, 0, 14, 2, v.policy, 1
FROM (VALUES
    ('CSI', 'Coastal Shield Insurance', 'Insurance Company', '1200 Bayshore Blvd', 'Tampa', '33606', '(813) 555-0140',
     'vendors@coastalshield.example.com', '59-1234567', 1, 1),
    ('DLR', '@Dealers', 'Insurance Company', '1 Auction Way', 'Tampa', '33610', '(813) 555-0150', NULL, NULL, 0, 0),
    ('IND', '@Individuals', 'Insurance Company', '1 Auction Way', 'Tampa', '33610', '(813) 555-0150', NULL, NULL, 0, 0)
) AS v (code, name, type, address, city, zip, phone, email, tax, grouping, policy)
CROSS JOIN pl_domain d
WHERE d.name = 'Demo Vendors';

INSERT INTO pl_orgbox (company_id, type, name, address1, city, state, zip, phone, email, active)
SELECT c.id, v.type, v.name, v.address, v.city, 'FL', v.zip, v.phone, v.email, 1
FROM (VALUES
    (1, 'Coastal Shield - Tampa Claims', '1200 Bayshore Blvd', 'Tampa', '33606', '(813) 555-0141', 'tampa@coastalshield.example.com'),
    (1, 'Coastal Shield - Orlando Claims', '40 Orange Ave', 'Orlando', '32801', '(407) 555-0142', 'orlando@coastalshield.example.com'),
    (2, 'Central Florida Region', '40 Orange Ave', 'Orlando', '32801', '(407) 555-0143', NULL),
    (7, 'Dana Whitfield', '40 Orange Ave', 'Orlando', '32801', '(407) 555-0144', 'dana.whitfield@coastalshield.example.com'),
    (5, 'Marcus Levin', '1200 Bayshore Blvd', 'Tampa', '33606', '(813) 555-0145', 'marcus.levin@coastalshield.example.com'),
    (3, 'Elena Ortiz', '1200 Bayshore Blvd', 'Tampa', '33606', '(813) 555-0146', 'elena.ortiz@coastalshield.example.com'),
    (3, 'Sam Okafor', '40 Orange Ave', 'Orlando', '32801', '(407) 555-0147', 'sam.okafor@coastalshield.example.com'),
    (3, 'Rita Chen', '1200 Bayshore Blvd', 'Tampa', '33606', '(813) 555-0148', 'rita.chen@coastalshield.example.com'),
    (4, 'Subrogation Desk', '1200 Bayshore Blvd', 'Tampa', '33606', '(813) 555-0149', NULL)
) AS v (type, name, address, city, zip, phone, email)
JOIN pl_company c ON c.code = 'CSI' AND c.is_vendor = 1;

-- Representatives report to their offices (Rita to both), offices to the manager and the
-- region, the region to its regional manager.
INSERT INTO pl_orgbox_relationship (parent_orgbox_id, child_orgbox_id)
SELECT p.id, ch.id
FROM (VALUES
    ('Coastal Shield - Tampa Claims', 'Elena Ortiz'),
    ('Coastal Shield - Tampa Claims', 'Rita Chen'),
    ('Coastal Shield - Orlando Claims', 'Sam Okafor'),
    ('Coastal Shield - Orlando Claims', 'Rita Chen'),
    ('Marcus Levin', 'Coastal Shield - Tampa Claims'),
    ('Central Florida Region', 'Coastal Shield - Orlando Claims'),
    ('Dana Whitfield', 'Central Florida Region')
) AS v (parent, child)
JOIN pl_company c ON c.code = 'CSI' AND c.is_vendor = 1
JOIN pl_orgbox p ON p.company_id = c.id AND p.name = v.parent
JOIN pl_orgbox ch ON ch.company_id = c.id AND ch.name = v.child;

UPDATE pl_orgbox r SET default_office = o.id
FROM pl_orgbox o
WHERE r.company_id = o.company_id AND r.type = 3 AND o.type = 1
  AND ((r.name IN ('Elena Ortiz', 'Rita Chen') AND o.name = 'Coastal Shield - Tampa Claims')
       OR (r.name = 'Sam Okafor' AND o.name = 'Coastal Shield - Orlando Claims'));

INSERT INTO pl_company_bank (company_id, bank_name, bank_city, bank_state, bank_route_num, bank_account_num, bank_phone,
                             is_default)
SELECT c.id, v.bank, 'Tampa', 'FL', v.route, v.account, v.phone, v.dflt
FROM (VALUES
    ('Bay Commerce Bank', '063100277', '00418822190', '(813) 555-0160', 1),
    ('Harbor Savings', '063107513', '7733100452', '(813) 555-0161', 0)
) AS v (bank, route, account, phone, dflt)
JOIN pl_company c ON c.code = 'CSI' AND c.is_vendor = 1;

INSERT INTO pl_company_shipto (company_id, type, delivery_name, delivery_address, delivery_city, delivery_state,
                               delivery_zip, delivery_country, default_address)
SELECT c.id, v.type, c.name, v.address, v.city, 'FL', v.zip, 'USA', v.dflt
FROM (VALUES
    ('DELIVERY', '1200 Bayshore Blvd', 'Tampa', '33606', 1),
    ('PICKUP', '40 Orange Ave', 'Orlando', '32801', 0)
) AS v (type, address, city, zip, dflt)
JOIN pl_company c ON c.code = 'CSI' AND c.is_vendor = 1;

UPDATE pl_pool p SET dealer_group_id = (SELECT c.id FROM pl_company c WHERE c.code = 'DLR' AND c.domain_id = p.vendor_domain_id),
                     individual_group_id = (SELECT c.id FROM pl_company c WHERE c.code = 'IND' AND c.domain_id = p.vendor_domain_id)
WHERE p.code = 'DEMO';
