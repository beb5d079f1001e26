-- after: 1020_sale_day_routines
-- One row per dealer company of the session's pool: a company of the pool's vendor or buyer
-- domain that buys (is_buyer), or sells while its company type is a dealer's. A vendor-domain
-- company without a role flag sells, as the vendor lists count it. The money columns:
--   vendor_proceeds     the proceeds (negative: losses) of its sold vehicles not billed yet
--   vendor_ar_charges   its open seller-side A/R charges
--   vendor_ar_payments  its open seller-side A/R prepaids
--   buyer_dues          what its bidders owe for sold vehicles not paid yet
--   buyer_ar_charges    its open buyer-side A/R charges
--   buyer_ar_payments   its open buyer-side A/R prepaids
CREATE OR REPLACE VIEW v_pl_status_dealers WITH (security_invoker = true) AS
SELECT P.id AS pool_id, C.id, C.code, C.name::varchar(100) AS name, R.is_vendor, R.is_buyer, C.company_type_id,
       coalesce((SELECT sum(PR.proceed_result)
                 FROM pl_inventory I
                 JOIN pl_orgbox O ON O.id = I.filing_id AND O.company_id = C.id
                 JOIN vw_pl_proceed_result PR ON PR.id = I.id
                 WHERE I.pool_id = P.id AND I.sale_date IS NOT NULL AND I.vendor_billed_date IS NULL
                   AND nvl(I.action_pending, 0) <> 0), 0)::numeric(14, 2) AS vendor_proceeds,
       coalesce((SELECT sum(CC.amount) FROM pl_company_charges CC
                 WHERE CC.company_id = C.id AND CC.pool_id = P.id AND upper(CC.vendor_or_buyer) = 'VENDOR'
                   AND nvl(CC.receipt_id, 0) = 0), 0)::numeric(14, 2) AS vendor_ar_charges,
       coalesce((SELECT sum(BP.amount) FROM pl_buyer_payment BP
                 WHERE BP.company_id = C.id AND BP.pool_id = P.id AND upper(BP.vendor_or_buyer) = 'VENDOR'
                   AND nvl(BP.receipt_id, 0) = 0), 0)::numeric(14, 2) AS vendor_ar_payments,
       coalesce((SELECT sum(U.total_amount) FROM v_pl_sold_unpaid U
                 WHERE U.buyer_company_id = C.id AND U.pool_id = P.id), 0)::numeric(14, 2) AS buyer_dues,
       coalesce((SELECT sum(CC.amount) FROM pl_company_charges CC
                 WHERE CC.company_id = C.id AND CC.pool_id = P.id AND upper(CC.vendor_or_buyer) = 'BUYER'
                   AND nvl(CC.receipt_id, 0) = 0), 0)::numeric(14, 2) AS buyer_ar_charges,
       coalesce((SELECT sum(BP.amount) FROM pl_buyer_payment BP
                 WHERE BP.company_id = C.id AND BP.pool_id = P.id AND upper(BP.vendor_or_buyer) = 'BUYER'
                   AND nvl(BP.receipt_id, 0) = 0), 0)::numeric(14, 2) AS buyer_ar_payments
FROM pl_pool P
JOIN pl_company C ON C.domain_id IN (P.vendor_domain_id, P.buyer_domain_id)
LEFT JOIN pl_company_type T ON T.id = C.company_type_id
CROSS JOIN LATERAL (
    SELECT CASE WHEN C.is_vendor IS NULL THEN (C.domain_id = P.vendor_domain_id)::int
                WHEN C.is_vendor > 0 THEN 1 ELSE 0 END AS is_vendor,
           CASE WHEN nvl(C.is_buyer, 0) > 0 THEN 1 ELSE 0 END AS is_buyer
) R
WHERE P.id = session_pool_id() AND nvl(C.active, 1) <> 0
  AND (R.is_buyer > 0 OR (R.is_vendor > 0 AND upper(T.name) = 'DEALER'));
ALTER VIEW quendrix.v_pl_status_dealers SET (security_invoker=true);
REVOKE ALL ON quendrix.v_pl_status_dealers FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_status_dealers TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_status_dealers TO zelto_user;
