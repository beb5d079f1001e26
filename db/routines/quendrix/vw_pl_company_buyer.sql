-- after: 0053_buyers_badges_logins
-- The buyer company list also shows the address and the company's roles.
CREATE OR REPLACE VIEW vw_pl_company_buyer WITH (security_invoker = true) AS
SELECT c.id, c.code, c.name, c.city, c.state, c.zip, c.phone, c.active, c.domain_id, c.company_type_id,
       c.address, c.fax, c.dealer_license, c.letter_of_use, c.is_vendor, c.is_buyer
FROM pl_company c
WHERE nvl(c.is_buyer, 0) = 1
   OR EXISTS (SELECT 1 FROM pl_orgbox o WHERE o.company_id = c.id AND o.type = 6);
ALTER VIEW quendrix.vw_pl_company_buyer SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_company_buyer FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_company_buyer TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_company_buyer TO zelto_user;
