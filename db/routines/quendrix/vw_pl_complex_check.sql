-- after: 0036_receipts_tills_and_complex_payments
-- An outgoing payment as a check: the payee (the name the payment was made out to, else the
-- bidder or office, else the company) with its address and the amount in words.
CREATE OR REPLACE VIEW vw_pl_complex_check WITH (security_invoker = true) AS
SELECT P.id AS payment_id, P.pool_id, upper(P.vendor_or_buyer) AS side, P.receipt_id,
       LH.name AS pool_name, LH.address AS pool_address, LH.city AS pool_city, LH.state AS pool_state,
       LH.zip AS pool_zip, LH.phone AS pool_phone,
       coalesce(P.doc_number, cast(P.num AS varchar)) AS check_num, P.amount AS check_amount,
       pl_amount_in_words(P.amount) AS amount_in_words, P.description AS memo,
       coalesce(nullif(P.payee, ''), O.name, C.name) AS payee_name, C.name AS company_name,
       nvl(O.address1, C.address) AS payee_address, nvl(O.city, C.city) AS payee_city,
       nvl(O.state, C.state) AS payee_state, nvl(O.zip, C.zip) AS payee_zip
FROM pl_buyer_payment P
JOIN vw_pl_pool_letterhead LH ON LH.pool_id = P.pool_id
LEFT JOIN pl_orgbox O ON O.id = nullif(P.orgbox_id, 0)
LEFT JOIN pl_company C ON C.id = coalesce(nullif(P.company_id, 0), O.company_id)
WHERE nvl(P.outgoing, 0) <> 0;
ALTER VIEW quendrix.vw_pl_complex_check SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_complex_check FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_complex_check TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_complex_check TO zelto_user;
