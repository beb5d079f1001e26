-- after: 0039_fee_plans_tow_plans_web_content
-- The tow rows of tow plans ('PLAN') and of vendor plans' pickup-county tables ('VFP') in one shape.
CREATE OR REPLACE VIEW v_pl_tow_fee_rows WITH (security_invoker = true) AS
SELECT 'PLAN'::text AS kind, tow_plan_id AS owner_id, id, statecode, county, zip, fee, destination_location_id
FROM pl_tow_plan_detail
UNION ALL
SELECT 'VFP', vfp_id, id, statecode, county, zip, fee, destination_location_id
FROM pl_vfp_tow_detail;
ALTER VIEW quendrix.v_pl_tow_fee_rows SET (security_invoker=true);
REVOKE ALL ON quendrix.v_pl_tow_fee_rows FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_tow_fee_rows TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_tow_fee_rows TO zelto_user;
