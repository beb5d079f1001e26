-- after: 0980_journal_from_the_money
-- Every outgoing payment: the payment rows, and a vehicle's own payments out of the pool that
-- no receipt or run carries (their id negated, 0 and below). A receipt's offset rows only cancel
-- its vehicles' payments in the company's money: no money went out by them.
CREATE OR REPLACE VIEW v_pl_out_payment WITH (security_invoker = true) AS
SELECT P.id, P.pool_id, upper(P.vendor_or_buyer)::varchar(32) AS vendor_or_buyer, P.the_date, T.name::varchar(20) AS name,
       P.receipt_id, P.company_id, P.orgbox_id, P.num, P.doc_number, P.amount, P.payment_type_id,
       T.name::varchar(20) AS payment_type_name, P.description, P.created_date, P.id AS payment_id, P.payee::varchar(50) AS payee,
       P.migration_id AS batch_number, P.cleared_date, P.voided_date
FROM pl_buyer_payment P
LEFT JOIN pl_payment_type T ON T.id = P.payment_type_id
WHERE nvl(P.outgoing, 0) <> 0 AND NOT (nvl(P.receipt_id, 0) > 0 AND nvl(P.complex, 0) = 2 AND nvl(P.auto, 0) = 1)
UNION ALL
SELECT -V.id, V.pool_id, 'VENDOR'::varchar(32), V.the_date, T.name::varchar(20), V.receipt_id, O.company_id, I.filing_id,
       (CASE WHEN V.num ~ '^[0-9]{1,20}$' THEN V.num END)::numeric(20), V.num::varchar(64), V.amount, V.payment_type_id,
       T.name::varchar(20), V.description, V.manually_entered, -V.id, nvl(O.company_name, O.name)::varchar(50),
       V.migration_id, V.cleared_date, V.voided_date
FROM pl_vendor_payment V
JOIN pl_inventory I ON I.id = V.inventory_id
LEFT JOIN pl_orgbox O ON O.id = I.filing_id
LEFT JOIN pl_payment_type T ON T.id = V.payment_type_id
WHERE nvl(V.incoming, 0) = 0 AND nvl(V.receipt_id, 0) = 0 AND V.migration_id IS NULL;
ALTER VIEW quendrix.v_pl_out_payment SET (security_invoker=true);
REVOKE ALL ON quendrix.v_pl_out_payment FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_out_payment TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_out_payment TO zelto_user;
