-- after: 0980_journal_from_the_money
-- Every payment received (not paid out) that counts as money taken: a prepaid, or a row of a
-- completed receipt; on-account, network and offset rows move no money, nor does an A/R credit a
-- vehicle's removal made of a receipt's money (whatever funds it names). A receipt's Floor Plan
-- row is the finance company's promise, not money: floor-plan money comes in when the finance
-- company pays for the vehicle (its paid amount on its paid date, by the till it was taken on),
-- listed with the vehicle's id negated. Money a vendor pays in on one of its vehicles outside any
-- receipt or run (its charges paid at the counter, a network pool's check) is vendors' money on
-- its day, listed with the vendor payment's id negated and below every vehicle's (less
-- 1,000,000,000). The kind is the till's: floor plan payments, vendor payments, else buyer
-- payments. Read as the session.
CREATE OR REPLACE VIEW vw_pl_report_deposit WITH (security_invoker = true) AS
SELECT P.id AS payment_id, P.pool_id, P.the_date, trunc(P.the_date) AS deposit_date,
       CASE WHEN P.payment_type_id = 10 THEN 'FLOOR PLAN'
            WHEN upper(P.vendor_or_buyer) = 'VENDOR' THEN 'VENDOR' ELSE 'BUYER' END AS deposit_kind,
       P.payment_type_id, PT.name AS payment_type, coalesce(nullif(P.doc_number, ''), cast(P.num AS varchar)) AS doc_number,
       coalesce(P.receipt_id, 0) AS receipt_id, coalesce(R.name, '(No Receipt)') AS receipt_name, P.amount,
       coalesce(FP.name, C.name) AS paid_by, C.name AS company_name, C.code AS company_code, P.description,
       nvl(P.till_number, 0) AS till_number, T.accepted_date IS NOT NULL AS accepted, U.fullname AS cashier,
       P.inventory_id, I.ctrl_num, I.location_id, L.name AS yard_name, L.network_pool
FROM pl_buyer_payment P
JOIN pl_payment_type PT ON PT.id = P.payment_type_id
LEFT JOIN pl_buyer_payment_receipt R ON R.id = P.receipt_id
LEFT JOIN pl_company C ON C.id = nullif(P.company_id, 0)
LEFT JOIN pl_company FP ON FP.id = nullif(P.fp_company_id, 0)
LEFT JOIN pl_till T ON T.id = P.till_number
LEFT JOIN app_users U ON U.id = T.user_id
LEFT JOIN pl_inventory I ON I.id = P.inventory_id
LEFT JOIN pl_location L ON L.id = I.location_id
WHERE nvl(P.outgoing, 0) = 0 AND P.payment_type_id NOT IN (6, 7, 10, 11) AND coalesce(P.amount, 0) <> 0 AND P.credit_from_receipt_id IS NULL
  AND (P.receipt_id IS NULL OR coalesce(R.receipt_done, 0) > 0 OR coalesce(R.complex, 0) > 0)
UNION ALL
SELECT -I.id, I.pool_id, I.fp_paid_date, trunc(I.fp_paid_date), 'FLOOR PLAN', PT.id, PT.name,
       coalesce(nullif(I.fp_document_num, ''), cast(I.ctrl_num AS varchar)), coalesce(I.receipt_id, 0),
       coalesce(R.name, '(No Receipt)'), cast(I.fp_paid_amount AS numeric(12, 2)), FP.name, C.name, C.code,
       cast(I.fp_paid_comment AS varchar(100)), cast(nvl(I.fp_till_number, 0) AS integer), T.accepted_date IS NOT NULL,
       U.fullname, I.id, I.ctrl_num, I.location_id, L.name, L.network_pool
FROM pl_inventory I
JOIN pl_payment_type PT ON PT.id = 10
LEFT JOIN pl_buyer_payment_receipt R ON R.id = I.receipt_id
LEFT JOIN pl_orgbox B ON B.id = I.buyer_id
LEFT JOIN pl_company C ON C.id = B.company_id
LEFT JOIN pl_company FP ON FP.id = nullif(I.fp_company_id, 0)
LEFT JOIN pl_till T ON T.id = I.fp_till_number
LEFT JOIN app_users U ON U.id = T.user_id
LEFT JOIN pl_location L ON L.id = I.location_id
WHERE I.fp_paid_date IS NOT NULL AND coalesce(I.fp_paid_amount, 0) <> 0
UNION ALL
SELECT -1000000000 - V.id, V.pool_id, V.the_date, trunc(V.the_date), 'VENDOR', V.payment_type_id, cast(coalesce(PT.name, 'Payment') AS varchar(50)),
       coalesce(nullif(V.num, ''), cast(V.id AS varchar)), 0, '(No Receipt)', cast(V.amount AS numeric(12, 2)),
       cast(nvl(O.company_name, C.name) AS varchar(100)), C.name, C.code, cast(V.description AS varchar(100)), nvl(V.till_number, 0),
       T.accepted_date IS NOT NULL, U.fullname, I.id, I.ctrl_num, I.location_id, L.name, L.network_pool
FROM pl_vendor_payment V
JOIN pl_inventory I ON I.id = V.inventory_id
LEFT JOIN pl_payment_type PT ON PT.id = V.payment_type_id
LEFT JOIN pl_orgbox O ON O.id = I.filing_id
LEFT JOIN pl_company C ON C.id = O.company_id
LEFT JOIN pl_till T ON T.id = V.till_number
LEFT JOIN app_users U ON U.id = T.user_id
LEFT JOIN pl_location L ON L.id = I.location_id
WHERE nvl(V.incoming, 0) <> 0 AND nvl(V.receipt_id, 0) = 0 AND V.migration_id IS NULL AND V.voided_date IS NULL
  AND coalesce(V.amount, 0) <> 0;
ALTER VIEW quendrix.vw_pl_report_deposit SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_report_deposit FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_report_deposit TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_report_deposit TO zelto_user;
