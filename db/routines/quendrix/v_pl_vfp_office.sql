-- after: 0039_fee_plans_tow_plans_web_content
-- Which offices a vendor fee plan applies to.
CREATE OR REPLACE VIEW v_pl_vfp_office WITH (security_invoker = true) AS
SELECT o.vfp_id, o.office_id AS orgbox_id
FROM pl_vfp_office o;
ALTER VIEW quendrix.v_pl_vfp_office SET (security_invoker=true);
REVOKE ALL ON quendrix.v_pl_vfp_office FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_vfp_office TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_vfp_office TO zelto_user;
