-- The vendor entities with their company's name under the name the representative picker
-- lists and sorts by, and a representative's default office, so that the picker reads a large
-- domain in one join.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE OR REPLACE VIEW vw_pl_vendor_orgbox WITH (security_invoker = true) AS
SELECT o.id, o.type, o.name, o.address1, o.address2, o.city, o.state, o.zip, o.phone, o.fax, o.email,
       o.active, c.code AS num, c.id AS company_id, c.name AS company_name, c.domain_id, c.id AS vendor_id,
       c.name AS vendor_name, o.default_office
FROM pl_orgbox o
JOIN pl_company c ON c.id = o.company_id
WHERE nvl(c.is_vendor, 1) <> 0;
