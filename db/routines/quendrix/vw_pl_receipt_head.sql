-- after: 0036_receipts_tills_and_complex_payments
-- A receipt's head: the party (vendor company and office, or buyer company and bidder) with its
-- address, the pool's letterhead, who took it.
CREATE OR REPLACE VIEW vw_pl_receipt_head WITH (security_invoker = true) AS
SELECT R.id AS receipt_id, R.name AS receipt_name, R.the_date AS receipt_date, R.till_number,
       R.complex, R.pool_id, LH.name AS pool_name, LH.address AS pool_address, LH.city AS pool_city,
       LH.state AS pool_state, LH.zip AS pool_zip, LH.phone AS pool_phone,
       CASE WHEN nvl(R.vendor_company_id, 0) <> 0 THEN 'VENDOR' ELSE 'BUYER' END AS side,
       PC.name AS party_name, PC.code AS party_code, PO.name AS party_contact,
       nvl(PO.address1, PC.address) AS party_address, nvl(PO.city, PC.city) AS party_city,
       nvl(PO.state, PC.state) AS party_state, nvl(PO.zip, PC.zip) AS party_zip,
       U.fullname AS taken_by
FROM pl_buyer_payment_receipt R
JOIN vw_pl_pool_letterhead LH ON LH.pool_id = R.pool_id
LEFT JOIN pl_orgbox PO ON PO.id = CASE WHEN nvl(R.vendor_company_id, 0) <> 0 THEN nullif(R.filing_id, 0) ELSE R.buyer_id END
LEFT JOIN pl_company PC ON PC.id = coalesce(nullif(R.vendor_company_id, 0), nullif(R.buyer_company_id, 0), PO.company_id)
LEFT JOIN app_users U ON U.id = nullif(R.user_id, 0);
ALTER VIEW quendrix.vw_pl_receipt_head SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_receipt_head FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_receipt_head TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_receipt_head TO zelto_user;
