-- after: 0901_receipt_undo_takes_back_what_it_gave
-- Every incoming payment of both payment tables. A buyer payment keeps its id; a vehicle's vendor
-- payment is shown with its id negated (so 0 and below are vendor payments). Money the pool
-- received only: a receipt's offset rows, and a loss that a vendor receipt or an advance run took
-- off the vendor's check, are no payment that came in (marked deposited, a loss would also lock
-- the receipt it is netted in). The A/R credit a vehicle's removal made of a receipt's money came
-- in once, with that receipt: it is not listed, nor are On Account, network and Floor Plan rows
-- (owed or promised, not received).
CREATE OR REPLACE VIEW v_pl_in_payment WITH (security_invoker = true) AS
SELECT P.id, P.amount, P.description, P.the_date, P.payment_type_id, T.name::varchar(20) AS payment_type_name,
       P.num::varchar(40) AS num, P.receipt_id, P.migration_id, P.fp_company_id, P.company_id, P.orgbox_id,
       upper(P.vendor_or_buyer)::varchar(32) AS vendor_or_buyer, P.type, P.doc_number, P.till_number, P.pool_id, P.user_id,
       P.created_date, nvl(P.outgoing, 0) AS outgoing, P.complex, P.auto, P.float_to_date,
       CASE WHEN nvl(P.receipt_id, 0) > 0 THEN (SELECT count(*) FROM pl_auction_inventory AI WHERE AI.receipt_id = P.receipt_id) ELSE 0 END
           AS cars,
       CASE WHEN nvl(P.receipt_id, 0) > 0 THEN (SELECT count(*) FROM pl_company_charges CC WHERE CC.receipt_id = P.receipt_id) ELSE 0 END
           AS ar_charges,
       (P.float_to_date IS NULL OR P.float_to_date <= sysdate())::int AS can_be_deposited, P.deposited_date
FROM pl_buyer_payment P
LEFT JOIN pl_payment_type T ON T.id = P.payment_type_id
WHERE nvl(P.outgoing, 0) = 0 AND P.credit_from_receipt_id IS NULL AND coalesce(P.payment_type_id, 0) NOT IN (6, 7, 10, 11)
  AND NOT (nvl(P.receipt_id, 0) > 0 AND nvl(P.complex, 0) = 2 AND nvl(P.auto, 0) = 1)
UNION ALL
SELECT -V.id, V.amount, V.description, V.the_date, V.payment_type_id, T.name::varchar(20), V.num::varchar(40), V.receipt_id,
       V.migration_id, NULL::integer, O.company_id, I.filing_id, 'VENDOR'::varchar(32), V.type, V.num::varchar(64), V.till_number,
       V.pool_id, V.user_id, V.manually_entered, 0, NULL::integer, NULL::integer, NULL::timestamp, 1::bigint, 0::bigint, 1,
       V.deposited_date
FROM pl_vendor_payment V
JOIN pl_inventory I ON I.id = V.inventory_id
LEFT JOIN pl_orgbox O ON O.id = I.filing_id
LEFT JOIN pl_payment_type T ON T.id = V.payment_type_id
WHERE nvl(V.incoming, 0) <> 0 AND nvl(V.receipt_id, 0) = 0 AND V.migration_id IS NULL;
ALTER VIEW quendrix.v_pl_in_payment SET (security_invoker=true);
REVOKE ALL ON quendrix.v_pl_in_payment FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_in_payment TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_in_payment TO zelto_user;
