-- after: 0039_fee_plans_tow_plans_web_content
-- The charges a vehicle may be given by hand: the vendor domain's charge catalogue (vfp_id 0,
-- valid under every plan, advance charges; auto > 0 marks the defaults) and the charges of each
-- plan (pool charges, as the fee calculation writes them). Blocked and not-allowed plan charges
-- are left out.
CREATE OR REPLACE VIEW v_pl_manual_charges WITH (security_invoker = true) AS
SELECT F.vendor_domain_id, 0 AS vfp_id, C.id AS fp_charge_id, NULL::integer AS vfp_charge_id, 5 AS charge_type,
       C.chargename AS charge_name, C.groupingname AS grouping_name, C.chargeamt AS charge_amount,
       C.reportingcolumn AS reporting_column, C.income_acct, C.cost_acct, C.cost_amt AS cost_amount,
       nvl(C.olddefaultfeeflag, 0) AS auto, NULL::varchar(50) AS comments
FROM pl_fp_charge C
JOIN pl_fp F ON F.id = C.fp_id
UNION ALL
SELECT CASE WHEN V.vendor_id < 0 THEN -V.vendor_id ELSE CO.domain_id END, V.id, PC.fp_charge_id, PC.id, 6,
       PC.chargename, P.groupingname, PC.chargeamt, P.reportingcolumn, P.income_acct, P.cost_acct, P.cost_amt, 0,
       PC.charge_comment::varchar(50)
FROM pl_vfp_charge PC
JOIN pl_vfp V ON V.id = PC.vfp_id
LEFT JOIN pl_company CO ON CO.id = V.vendor_id
LEFT JOIN pl_fp_charge P ON P.id = PC.fp_charge_id
WHERE nvl(PC.not_allowed_flag, 0) = 0 AND nvl(PC.blocked_flag, 0) = 0;
ALTER VIEW quendrix.v_pl_manual_charges SET (security_invoker=true);
REVOKE ALL ON quendrix.v_pl_manual_charges FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_manual_charges TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_manual_charges TO zelto_user;
