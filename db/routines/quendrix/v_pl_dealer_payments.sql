-- after: 0036_receipts_tills_and_complex_payments
-- The payments the pool's complex receipts made out (auto 2), one row each: "VENDOR" rows of
-- the vendor receipts, "BUYER" rows of the buyer companies' receipts. batch_number is the
-- payment run that wrote a vendor receipt, 0 for one entered at the vendor's window.
CREATE OR REPLACE VIEW v_pl_dealer_payments WITH (security_invoker = true) AS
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
ALTER VIEW quendrix.v_pl_dealer_payments SET (security_invoker=true);
REVOKE ALL ON quendrix.v_pl_dealer_payments FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_dealer_payments TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_dealer_payments TO zelto_user;
