-- after: 0013_sale_day_documents
CREATE OR REPLACE VIEW vw_pl_tow_run_checks WITH (security_invoker = true) AS
WITH marked AS (
    SELECT 'TOWING' AS kind, R.paid_payment_id AS payment_id, R.paid_document AS check_num, R.paid_date AS check_date,
           R.paid_comments AS check_comment, R.tower_id AS payee_id, R.id AS internal_id, R.inventory_id
    FROM pl_inventory_internal R WHERE nvl(R.paid_payment_id, 0) > 0
    UNION ALL
    SELECT 'REIMBURSE', R.reimbursment_payment_id, R.reimbursment_document, R.reimbursment_date,
           R.reimbursment_comment, R.dest_yard_id, R.id, R.inventory_id
    FROM pl_inventory_internal R WHERE nvl(R.reimbursment_payment_id, 0) > 0
)
SELECT M.kind, M.payment_id, M.check_num, M.payee_id,
       CASE WHEN M.check_num ~ '^[0-9]{1,18}$' THEN cast(M.check_num AS bigint) END AS check_order,
       trunc(max(M.check_date)) AS check_date, max(M.check_comment) AS check_comment,
       max(LH.name) AS pool_name, max(LH.address) AS pool_address, max(LH.city) AS pool_city,
       max(LH.state) AS pool_state, max(LH.zip) AS pool_zip, max(LH.phone) AS pool_phone,
       max(CASE M.kind WHEN 'TOWING' THEN TC.name ELSE PY.name END) AS payee_name,
       max(CASE M.kind WHEN 'TOWING' THEN TC.address ELSE PY.address1 END) AS payee_address,
       max(CASE M.kind WHEN 'TOWING' THEN TC.city ELSE PY.city END) AS payee_city,
       max(CASE M.kind WHEN 'TOWING' THEN TC.state ELSE PY.state END) AS payee_state,
       max(CASE M.kind WHEN 'TOWING' THEN TC.zip ELSE PY.zip END) AS payee_zip,
       count(DISTINCT M.inventory_id) AS vehicles,
       sum(nvl(A.amount, 0)) AS check_amount,
       pl_amount_in_words(sum(nvl(A.amount, 0))) AS amount_in_words,
       string_agg('Stock # ' || I.ctrl_num || '  ' || concat_ws(' ', I.year::text, I.make, I.model) || '  '
                  || '$' || to_char(nvl(A.amount, 0), 'FM999,999,990.00'), chr(10) ORDER BY I.ctrl_num, M.internal_id)
           AS check_lines
FROM marked M
JOIN pl_inventory I ON I.id = M.inventory_id
JOIN vw_pl_pool_letterhead LH ON LH.pool_id = I.pool_id
LEFT JOIN pl_company TC ON TC.id = M.payee_id AND M.kind = 'TOWING'
LEFT JOIN pl_location PY ON PY.id = M.payee_id AND M.kind = 'REIMBURSE'
CROSS JOIN LATERAL (
    SELECT sum(X.amount) AS amount FROM pl_inventory_internal_charges X WHERE X.internal_id = M.internal_id
) A
GROUP BY M.kind, M.payment_id, M.check_num, M.payee_id;
ALTER VIEW quendrix.vw_pl_tow_run_checks SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_tow_run_checks FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_tow_run_checks TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_tow_run_checks TO zelto_user;
