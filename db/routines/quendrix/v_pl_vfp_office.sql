-- after: 0039_fee_plans_tow_plans_web_content
-- Which offices a vendor fee plan applies to: the offices listed for it, or, when none is listed,
-- every office of its vendor.
CREATE OR REPLACE VIEW v_pl_vfp_office WITH (security_invoker = true) AS
SELECT o.vfp_id, o.office_id AS orgbox_id
FROM pl_vfp_office o
UNION ALL
SELECT v.id, b.id
FROM pl_vfp v
JOIN pl_orgbox b ON b.company_id = v.vendor_id AND b.type = 1
WHERE NOT EXISTS (SELECT 1 FROM pl_vfp_office f WHERE f.vfp_id = v.id AND coalesce(f.office_id, 0) <> 0);
ALTER VIEW quendrix.v_pl_vfp_office SET (security_invoker=true);
REVOKE ALL ON quendrix.v_pl_vfp_office FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT SELECT ON quendrix.v_pl_vfp_office TO zelto_admin;
GRANT SELECT ON quendrix.v_pl_vfp_office TO zelto_user;
