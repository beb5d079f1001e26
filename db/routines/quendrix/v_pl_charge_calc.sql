-- after: 0039_fee_plans_tow_plans_web_content
-- The calculation rows of vendor and buyer plan charges in one shape, told apart by kind.
CREATE OR REPLACE VIEW v_pl_charge_calc WITH (security_invoker = true) AS
SELECT 'VENDOR'::text AS kind, vfp_charge_id AS charge_id, id, fee, feetype, maxbid, startingbid, saleline_id, yard_id,
       statecode, titlecode, nicb_type, free_days, additional_feeperday
FROM pl_vfp_charge_calc
UNION ALL
SELECT 'BUYER', bfp_charge_id, id, fee, feetype, maxbid, startingbid, saleline_id, yard_id,
       statecode, titlecode, nicb_type, free_days, additional_feeperday
FROM pl_bfp_charge_calc;
ALTER VIEW quendrix.v_pl_charge_calc SET (security_invoker=true);
REVOKE ALL ON quendrix.v_pl_charge_calc FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_charge_calc TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_charge_calc TO zelto_user;
