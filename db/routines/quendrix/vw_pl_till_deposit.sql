-- after: 0980_journal_from_the_money
-- The money a till took in: every payment received on a till, by the kind of deposit it goes
-- into (floor plan money, vendors' money, buyers' money). On-account, network and offset rows
-- move no money and stay out, as does the A/R credit a vehicle's removal made of a receipt's money.
-- A receipt's Floor Plan row is no money either: a finance company's payment for a vehicle is,
-- on the till it was taken on, and so is a vendor's money paid in on its vehicle outside any
-- receipt or run.
CREATE OR REPLACE VIEW vw_pl_till_deposit WITH (security_invoker = true) AS
SELECT P.pool_id, P.till_number, trunc(P.the_date) AS deposit_date,
       CASE WHEN P.payment_type_id = 10 THEN 'FLOOR PLAN'
            WHEN upper(P.vendor_or_buyer) = 'VENDOR' THEN 'VENDOR' ELSE 'BUYER' END AS deposit_kind,
       PT.name AS payment_type, coalesce(P.doc_number, cast(P.num AS varchar)) AS doc_number, P.receipt_id,
       P.amount, coalesce(FP.name, C.name) AS paid_by, C.name AS company_name, T.type AS till_type,
       U.fullname AS cashier
FROM pl_buyer_payment P
JOIN pl_payment_type PT ON PT.id = P.payment_type_id
LEFT JOIN pl_company C ON C.id = nullif(P.company_id, 0)
LEFT JOIN pl_company FP ON FP.id = nullif(P.fp_company_id, 0)
LEFT JOIN pl_till T ON T.id = P.till_number
LEFT JOIN app_users U ON U.id = T.user_id
WHERE nvl(P.outgoing, 0) = 0 AND P.payment_type_id NOT IN (6, 7, 10, 11) AND nvl(P.till_number, 0) <> 0
  AND P.credit_from_receipt_id IS NULL
UNION ALL
SELECT I.pool_id, cast(I.fp_till_number AS integer), trunc(I.fp_paid_date), 'FLOOR PLAN', PT.name,
       coalesce(nullif(I.fp_document_num, ''), cast(I.ctrl_num AS varchar)), I.receipt_id, cast(I.fp_paid_amount AS numeric(12, 2)),
       FP.name, C.name, T.type, U.fullname
FROM pl_inventory I
JOIN pl_payment_type PT ON PT.id = 10
LEFT JOIN pl_orgbox B ON B.id = I.buyer_id
LEFT JOIN pl_company C ON C.id = B.company_id
LEFT JOIN pl_company FP ON FP.id = nullif(I.fp_company_id, 0)
LEFT JOIN pl_till T ON T.id = I.fp_till_number
LEFT JOIN app_users U ON U.id = T.user_id
WHERE I.fp_paid_date IS NOT NULL AND coalesce(I.fp_paid_amount, 0) <> 0 AND nvl(I.fp_till_number, 0) <> 0
UNION ALL
SELECT V.pool_id, V.till_number, trunc(V.the_date), 'VENDOR', cast(coalesce(PT.name, 'Payment') AS varchar(50)),
       coalesce(nullif(V.num, ''), cast(V.id AS varchar)), V.receipt_id, cast(V.amount AS numeric(12, 2)),
       cast(nvl(O.company_name, C.name) AS varchar(100)), C.name, T.type, U.fullname
FROM pl_vendor_payment V
JOIN pl_inventory I ON I.id = V.inventory_id
LEFT JOIN pl_payment_type PT ON PT.id = V.payment_type_id
LEFT JOIN pl_orgbox O ON O.id = I.filing_id
LEFT JOIN pl_company C ON C.id = O.company_id
LEFT JOIN pl_till T ON T.id = V.till_number
LEFT JOIN app_users U ON U.id = T.user_id
WHERE nvl(V.incoming, 0) <> 0 AND nvl(V.receipt_id, 0) = 0 AND V.migration_id IS NULL AND V.voided_date IS NULL
  AND coalesce(V.amount, 0) <> 0 AND nvl(V.till_number, 0) <> 0;
ALTER VIEW quendrix.vw_pl_till_deposit SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_till_deposit FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_till_deposit TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_till_deposit TO zelto_user;
