-- Dealers: the companies of the pool that sell through it, buy at its auctions, or both, with
-- what is open on each side; and the payments the pool's vendor and buyer receipts made to them.
-- Both views run with the session's rights: the row policies of the companies, vehicles,
-- charges and payments keep each pool to its own figures, and only the session's own pool is
-- listed at all.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- One row per dealer company of the session's pool: a company of the pool's vendor or buyer
-- domain that buys (is_buyer), or sells while its company type is a dealer's. A vendor-domain
-- company without a role flag sells, as the vendor lists count it. The money columns:
--   vendor_proceeds     the proceeds (negative: losses) of its sold vehicles not billed yet
--   vendor_ar_charges   its open seller-side A/R charges
--   vendor_ar_payments  its open seller-side A/R prepaids
--   buyer_dues          what its bidders owe for sold vehicles not paid yet
--   buyer_ar_charges    its open buyer-side A/R charges
--   buyer_ar_payments   its open buyer-side A/R prepaids
CREATE VIEW v_pl_status_dealers WITH (security_invoker = true) AS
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

-- The payments the pool's complex receipts made out (auto 2), one row each: "VENDOR" rows of
-- the vendor receipts, "BUYER" rows of the buyer companies' receipts. batch_number is the
-- payment run that wrote a vendor receipt, 0 for one entered at the vendor's window.
CREATE VIEW v_pl_dealer_payments WITH (security_invoker = true) AS
SELECT 'VENDOR'::varchar(6) AS source_code, R.pool_id, R.the_date, R.name, R.id AS receipt_id, C.id AS company_id, C.code,
       C.name::varchar(100) AS company_name, BP.num, BP.doc_number, BP.amount, BP.payment_type_id,
       T.name::varchar(20) AS payment_type_name, BP.description, BP.created_date, BP.id AS payment_id,
       BP.payee::varchar(50) AS payee,
       CASE WHEN EXISTS (SELECT 1 FROM pl_adv_vendor_payment A WHERE A.id = R.migration_id AND A.the_date IS NOT NULL)
            THEN R.migration_id ELSE 0 END AS batch_number
FROM pl_buyer_payment_receipt R
JOIN pl_buyer_payment BP ON BP.receipt_id = R.id AND nvl(BP.outgoing, 0) <> 0 AND BP.complex = 2 AND BP.auto = 2
JOIN pl_company C ON C.id = R.vendor_company_id
LEFT JOIN pl_payment_type T ON T.id = BP.payment_type_id
WHERE nvl(R.vendor_company_id, 0) <> 0 AND nvl(R.buyer_company_id, 0) = 0 AND nvl(R.buyer_id, 0) = 0
UNION ALL
SELECT 'BUYER'::varchar(6), R.pool_id, R.the_date, R.name, R.id, C.id, C.code, C.name::varchar(100), BP.num, BP.doc_number,
       BP.amount, BP.payment_type_id, T.name::varchar(20), BP.description, BP.created_date, BP.id, BP.payee::varchar(50), 0
FROM pl_buyer_payment_receipt R
JOIN pl_buyer_payment BP ON BP.receipt_id = R.id AND nvl(BP.outgoing, 0) <> 0 AND BP.complex = 2 AND BP.auto = 2
JOIN pl_company C ON C.id = R.buyer_company_id
LEFT JOIN pl_payment_type T ON T.id = BP.payment_type_id
WHERE nvl(R.buyer_company_id, 0) <> 0 AND nvl(R.vendor_company_id, 0) = 0 AND nvl(R.filing_id, 0) = 0;

GRANT SELECT ON v_pl_status_dealers, v_pl_dealer_payments TO zelto_user, zelto_admin;
