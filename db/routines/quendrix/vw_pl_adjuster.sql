-- after: 0005_companies_and_vehicles
CREATE OR REPLACE VIEW quendrix.vw_pl_adjuster WITH (security_invoker = true) AS
SELECT o.id, o.name, o.company_id, c.name AS company_name, o.address1, o.city, o.state, o.zip,
       o.phone, NULL::integer AS default_office, o.active
FROM quendrix.pl_orgbox o
JOIN quendrix.pl_company c ON c.id = o.company_id
WHERE o.type = 3;
ALTER VIEW quendrix.vw_pl_adjuster SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_adjuster FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_adjuster TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_adjuster TO zelto_user;
