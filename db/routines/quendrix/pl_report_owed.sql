-- after: 2900_routines_take_64_bit_keys
-- ---- What was owed on a day
-- The amounts owed at the end of a day, in the rows of vw_pl_report_owed: a vehicle's charges
-- and its vendor's payments dated by then while it was not sold yet (a vehicle whose charges its
-- vendor had paid by then left out); a vehicle sold by then and not paid by its buyer by then; an
-- A/R charge dated by then whose receipt, if any, is of a later day; a vehicle sold by then whose
-- vendor was not paid by then; a vehicle paid by then with a Floor Plan row, owed by the finance
-- company (BUYER_FLOOR_PLAN) less what it paid by then. Read as the session (the row policies
-- apply).
CREATE OR REPLACE FUNCTION quendrix.pl_report_owed(as_of timestamp without time zone)
 RETURNS TABLE(owed_kind text, pool_id integer, inventory_id bigint, item_id bigint, owed_date timestamp without time zone, item_name text, amount numeric, ctrl_num bigint, year integer, make text, model text, not_vehicle integer, filing_id bigint, office_name text, company_name text, company_code text, company_type_id bigint, location_id bigint, yard_name text, network_pool integer, vendor_payment boolean)
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog'
AS $function$
WITH D AS (SELECT pg_catalog.date_trunc('day', as_of) + interval '1 day' AS until)
SELECT 'VENDOR_CAR'::text, I.pool_id, I.id, X.item_id, X.owed_date, X.item_name::text, X.amount, I.ctrl_num::bigint,
       I.year::integer, I.make::text, I.model::text, nvl(I.not_vehicle, 0)::integer, I.filing_id, O.name::text,
       VC.name::text, VC.code::text, VC.company_type_id, I.location_id, L.name::text, L.network_pool, X.vendor_payment
FROM D
JOIN pl_inventory I ON I.sale_date IS NULL OR I.sale_date >= D.until
JOIN LATERAL (
    SELECT C.id AS item_id, C.charge_date AS owed_date, C.charge_name AS item_name, C.amount, false AS vendor_payment
    FROM pl_inventory_charges C
    WHERE C.inventory_id = I.id AND coalesce(C.amount, 0) <> 0 AND C.charge_date < D.until
    UNION ALL
    SELECT P.id, P.the_date, coalesce(nullif(P.description, ''), 'Vendor Payment'),
           CASE WHEN nvl(P.incoming, 0) <> 0 THEN -P.amount ELSE P.amount END, true
    FROM pl_vendor_payment P
    WHERE P.inventory_id = I.id AND P.type IN (1, 2, 3) AND coalesce(P.amount, 0) <> 0 AND P.the_date < D.until
) X ON true
LEFT JOIN pl_orgbox O ON O.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = O.company_id
LEFT JOIN pl_location L ON L.id = I.location_id
WHERE (SELECT coalesce(sum(C.amount), 0) FROM pl_inventory_charges C WHERE C.inventory_id = I.id AND C.charge_date < D.until)
    + (SELECT coalesce(sum(CASE WHEN nvl(P.incoming, 0) <> 0 THEN -P.amount ELSE P.amount END), 0)
       FROM pl_vendor_payment P WHERE P.inventory_id = I.id AND P.type IN (1, 2, 3) AND P.the_date < D.until) <> 0
UNION ALL
SELECT 'BUYER_CAR', I.pool_id, I.id, I.id, I.sale_date, 'Vehicle Sold', R.buyer_result, I.ctrl_num, I.year, I.make,
       I.model, nvl(I.not_vehicle, 0), I.filing_id, BO.name, BC.name, BC.code, VC.company_type_id, I.location_id, L.name,
       L.network_pool, false
FROM D
JOIN pl_inventory I ON I.sale_date < D.until AND (I.paid_date IS NULL OR I.paid_date >= D.until)
JOIN vw_pl_proceed_result R ON R.id = I.id
LEFT JOIN pl_orgbox BO ON BO.id = I.buyer_id
LEFT JOIN pl_company BC ON BC.id = BO.company_id
LEFT JOIN pl_orgbox O ON O.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = O.company_id
LEFT JOIN pl_location L ON L.id = I.location_id
WHERE I.buyer_id IS NOT NULL AND coalesce(R.buyer_result, 0) <> 0
UNION ALL
SELECT 'BUYER_FLOOR_PLAN', I.pool_id, I.id, I.id, I.paid_date, 'Floor Plan', F.owed, I.ctrl_num, I.year, I.make,
       I.model, nvl(I.not_vehicle, 0), I.filing_id, NULL, FC.name, FC.code, VC.company_type_id, I.location_id, L.name,
       L.network_pool, false
FROM D
JOIN pl_inventory I ON I.paid_date < D.until AND I.receipt_id IS NOT NULL AND nvl(I.fp_company_id, 0) <> 0
CROSS JOIN LATERAL (
    SELECT nvl(I.fp_amount, 0) - CASE WHEN I.fp_paid_date < D.until THEN nvl(I.fp_paid_amount, 0) ELSE 0 END AS owed
) F
JOIN pl_company FC ON FC.id = I.fp_company_id
LEFT JOIN pl_orgbox O ON O.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = O.company_id
LEFT JOIN pl_location L ON L.id = I.location_id
WHERE F.owed <> 0
UNION ALL
SELECT upper(CC.vendor_or_buyer) || '_AR', CC.pool_id, CC.inventory_id, CC.id, CC.date_time, CC.charge_name, CC.amount,
       I.ctrl_num, I.year, I.make, I.model, nvl(I.not_vehicle, 0), I.filing_id, NULL, C.name, C.code, C.company_type_id,
       coalesce(CC.location_id, I.location_id), L.name, L.network_pool, false
FROM D
JOIN pl_company_charges CC ON CC.date_time < D.until
JOIN pl_company C ON C.id = CC.company_id
LEFT JOIN pl_buyer_payment_receipt BR ON BR.id = CC.receipt_id
LEFT JOIN pl_inventory I ON I.id = CC.inventory_id
LEFT JOIN pl_location L ON L.id = coalesce(CC.location_id, I.location_id)
WHERE coalesce(CC.amount, 0) <> 0
  AND (nvl(CC.receipt_id, 0) = 0 OR BR.the_date >= D.until)
UNION ALL
SELECT 'VENDOR_PAYABLE', I.pool_id, I.id, I.id, I.sale_date, 'Proceeds', R.proceed_result, I.ctrl_num, I.year, I.make,
       I.model, nvl(I.not_vehicle, 0), I.filing_id, O.name, VC.name, VC.code, VC.company_type_id, I.location_id, L.name,
       L.network_pool, false
FROM D
JOIN pl_inventory I ON I.sale_date < D.until AND (I.vendor_paid_date IS NULL OR I.vendor_paid_date >= D.until)
JOIN vw_pl_proceed_result R ON R.id = I.id
LEFT JOIN pl_orgbox O ON O.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = O.company_id
LEFT JOIN pl_location L ON L.id = I.location_id
WHERE coalesce(R.proceed_result, 0) <> 0
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_report_owed(as_of timestamp without time zone) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_report_owed(as_of timestamp without time zone) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_report_owed(as_of timestamp without time zone) TO zelto_user;
