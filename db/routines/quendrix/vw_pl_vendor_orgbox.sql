-- after: 0059_vendor_companies
CREATE OR REPLACE VIEW vw_pl_vendor_orgbox WITH (security_invoker = true) AS
SELECT o.id, o.type, o.name, o.address1, o.address2, o.city, o.state, o.zip, o.phone, o.fax, o.email,
       o.active, c.code AS num, c.id AS company_id, c.name AS company_name, c.domain_id, c.id AS vendor_id,
       c.name AS vendor_name, o.default_office
FROM pl_orgbox o
JOIN pl_company c ON c.id = o.company_id
WHERE nvl(c.is_vendor, 1) <> 0;
ALTER VIEW quendrix.vw_pl_vendor_orgbox SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_vendor_orgbox FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_vendor_orgbox TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_vendor_orgbox TO zelto_user;
