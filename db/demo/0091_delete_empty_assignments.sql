-- Demo: a dealer with its lot office and salesman, and a block of three empty assignments of
-- today in the demo pool, to fill in or delete.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_company (domain_id, code, name, company_type_id, is_vendor, active, address, city, state, zip, phone)
SELECT d.id, 'BSM', 'Bayside Motors', (SELECT id FROM pl_company_type WHERE name = 'Insurance Company'), 1, 1,
       '3300 Dale Mabry Hwy', 'Tampa', 'FL', '33609', '(813) 555-0160'
FROM pl_domain d
WHERE d.name = 'Demo Vendors';

INSERT INTO pl_orgbox (company_id, type, name, address1, city, state, zip, phone, active)
SELECT c.id, v.type, v.name, '3300 Dale Mabry Hwy', 'Tampa', 'FL', '33609', v.phone, 1
FROM (VALUES (1, 'Bayside Motors Lot', '(813) 555-0161'), (1, 'Bayside Motors Wholesale', '(813) 555-0163'),
             (3, 'Gary Holt', '(813) 555-0162')) AS v (type, name, phone)
JOIN pl_company c ON c.code = 'BSM' AND c.is_vendor = 1;

INSERT INTO pl_orgbox_relationship (parent_orgbox_id, child_orgbox_id)
SELECT o.id, r.id
FROM pl_orgbox o
JOIN pl_orgbox r ON r.company_id = o.company_id AND r.name = 'Gary Holt'
JOIN pl_company c ON c.id = o.company_id AND c.code = 'BSM'
WHERE o.type = 1;

SELECT pl_create_empty_assignments(p.id, c.id, 3)
FROM pl_pool p
JOIN pl_company c ON c.code = 'BSM' AND c.is_vendor = 1 AND c.domain_id = p.vendor_domain_id
WHERE p.code = 'DEMO';
