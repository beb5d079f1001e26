-- after: 1020_sale_day_routines
-- The payable reports list a sold vehicle's proceeds or loss until its vendor is paid; a voided
-- check paid nothing. A vehicle paid with a Floor Plan row is owed by the finance company until
-- its payment is recorded (BUYER_FLOOR_PLAN).
CREATE OR REPLACE VIEW vw_pl_report_owed WITH (security_invoker = true) AS
SELECT 'VENDOR_CAR' AS owed_kind, I.pool_id, I.id AS inventory_id, X.item_id, X.owed_date, X.item_name, X.amount,
       I.ctrl_num, I.year, I.make, I.model, nvl(I.not_vehicle, 0) AS not_vehicle,
       I.filing_id, O.name AS office_name, VC.name AS company_name, VC.code AS company_code, VC.company_type_id,
       I.location_id, L.name AS yard_name, L.network_pool, X.vendor_payment
FROM pl_inventory I
CROSS JOIN LATERAL (
    SELECT coalesce(sum(C.amount), 0) AS charges FROM pl_inventory_charges C WHERE C.inventory_id = I.id
) CH
CROSS JOIN LATERAL (
    SELECT coalesce(sum(CASE WHEN nvl(P.incoming, 0) <> 0 THEN -P.amount ELSE P.amount END), 0) AS paid
    FROM pl_vendor_payment P WHERE P.inventory_id = I.id AND P.type IN (1, 2, 3) AND P.voided_date IS NULL
) VP
JOIN LATERAL (
    SELECT C.id AS item_id, C.charge_date AS owed_date, C.charge_name AS item_name, C.amount, false AS vendor_payment
    FROM pl_inventory_charges C WHERE C.inventory_id = I.id AND coalesce(C.amount, 0) <> 0
    UNION ALL
    SELECT P.id, P.the_date, coalesce(nullif(P.description, ''), 'Vendor Payment'),
           CASE WHEN nvl(P.incoming, 0) <> 0 THEN -P.amount ELSE P.amount END, true
    FROM pl_vendor_payment P WHERE P.inventory_id = I.id AND P.type IN (1, 2, 3) AND P.voided_date IS NULL
      AND coalesce(P.amount, 0) <> 0
) X ON true
LEFT JOIN pl_orgbox O ON O.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = O.company_id
LEFT JOIN pl_location L ON L.id = I.location_id
WHERE I.sale_date IS NULL AND CH.charges + VP.paid <> 0
UNION ALL
SELECT 'BUYER_CAR', I.pool_id, I.id, I.id, I.sale_date, 'Vehicle Sold', R.buyer_result, I.ctrl_num, I.year, I.make,
       I.model, nvl(I.not_vehicle, 0), I.filing_id, BO.name, BC.name, BC.code, VC.company_type_id, I.location_id, L.name,
       L.network_pool,
       false
FROM pl_inventory I
JOIN vw_pl_proceed_result R ON R.id = I.id
LEFT JOIN pl_orgbox BO ON BO.id = I.buyer_id
LEFT JOIN pl_company BC ON BC.id = BO.company_id
LEFT JOIN pl_orgbox O ON O.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = O.company_id
LEFT JOIN pl_location L ON L.id = I.location_id
WHERE I.buyer_id IS NOT NULL AND I.paid_date IS NULL AND coalesce(R.buyer_result, 0) <> 0
UNION ALL
SELECT 'BUYER_FLOOR_PLAN', I.pool_id, I.id, I.id, I.paid_date, 'Floor Plan',
       nvl(I.fp_amount, 0) - CASE WHEN I.fp_paid_date IS NOT NULL THEN nvl(I.fp_paid_amount, 0) ELSE 0 END, I.ctrl_num, I.year,
       I.make, I.model, nvl(I.not_vehicle, 0), I.filing_id, NULL, FC.name, FC.code, VC.company_type_id, I.location_id, L.name,
       L.network_pool, false
FROM pl_inventory I
JOIN pl_company FC ON FC.id = I.fp_company_id
LEFT JOIN pl_orgbox O ON O.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = O.company_id
LEFT JOIN pl_location L ON L.id = I.location_id
WHERE I.receipt_id IS NOT NULL AND nvl(I.fp_company_id, 0) <> 0
  AND nvl(I.fp_amount, 0) - CASE WHEN I.fp_paid_date IS NOT NULL THEN nvl(I.fp_paid_amount, 0) ELSE 0 END <> 0
UNION ALL
SELECT upper(CC.vendor_or_buyer) || '_AR', CC.pool_id, CC.inventory_id, CC.id, CC.date_time, CC.charge_name, CC.amount,
       I.ctrl_num, I.year, I.make, I.model, nvl(I.not_vehicle, 0), I.filing_id, NULL, C.name, C.code, C.company_type_id,
       coalesce(CC.location_id, I.location_id), L.name, L.network_pool,
       false
FROM pl_company_charges CC
JOIN pl_company C ON C.id = CC.company_id
LEFT JOIN pl_inventory I ON I.id = CC.inventory_id
LEFT JOIN pl_location L ON L.id = coalesce(CC.location_id, I.location_id)
WHERE nvl(CC.receipt_id, 0) = 0 AND coalesce(CC.amount, 0) <> 0
UNION ALL
SELECT 'VENDOR_PAYABLE', I.pool_id, I.id, I.id, I.sale_date, 'Proceeds', R.proceed_result, I.ctrl_num, I.year, I.make,
       I.model, nvl(I.not_vehicle, 0), I.filing_id, O.name, VC.name, VC.code, VC.company_type_id, I.location_id, L.name,
       L.network_pool,
       false
FROM pl_inventory I
JOIN vw_pl_proceed_result R ON R.id = I.id
LEFT JOIN pl_orgbox O ON O.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = O.company_id
LEFT JOIN pl_location L ON L.id = I.location_id
WHERE I.vendor_paid_date IS NULL AND coalesce(R.proceed_result, 0) <> 0;
ALTER VIEW quendrix.vw_pl_report_owed SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_report_owed FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_report_owed TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_report_owed TO zelto_user;
