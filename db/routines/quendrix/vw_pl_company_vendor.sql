-- after: 0005_companies_and_vehicles
-- The vendor companies with their phone, which the acceptance editor shows beside the vendor,
-- and their street and zip, which the report scope dialog lists with the name.
CREATE OR REPLACE VIEW vw_pl_company_vendor WITH (security_invoker = true) AS
SELECT c.id, c.name, c.code, c.domain_id, c.active, c.city, c.state, c.phone, c.address, c.zip
FROM pl_company c
WHERE nvl(c.is_vendor, 1) <> 0;
ALTER VIEW quendrix.vw_pl_company_vendor SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_company_vendor FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_company_vendor TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_company_vendor TO zelto_user;
