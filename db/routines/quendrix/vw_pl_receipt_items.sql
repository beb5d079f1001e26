-- after: 0036_receipts_tills_and_complex_payments
-- What a receipt settled, one row per item, signed from the receipt's point of view: what the
-- party owes or was paid out counts negative, what it paid or is owed positive, so the items of a
-- balanced receipt add up to 0. Buyer receipts list their vehicles; vendor receipts their
-- proceeds through the offset rows the posting writes.
CREATE OR REPLACE VIEW vw_pl_receipt_items WITH (security_invoker = true) AS
SELECT AI.receipt_id, 1 AS section_order, 'Vehicles' AS section, A.the_date AS item_date,
       'Stock # ' || I.ctrl_num AS reference, concat_ws(' ', I.year, I.make, I.model) AS description,
       -pl_sale_total_due(AI) AS amount
FROM pl_auction_inventory AI
JOIN pl_inventory I ON I.id = AI.inventory_id
JOIN pl_auction A ON A.id = AI.auction_id
WHERE nvl(AI.receipt_id, 0) <> 0 AND nvl(AI.is_sold, 0) > 0
UNION ALL
SELECT P.receipt_id, 1, 'Vehicle Proceeds', P.the_date, '', P.description,
       CASE WHEN P.type = 3 THEN -abs(P.amount) ELSE abs(P.amount) END
FROM pl_buyer_payment P
WHERE nvl(P.receipt_id, 0) <> 0 AND upper(P.vendor_or_buyer) = 'VENDOR' AND nvl(P.auto, 0) = 1
UNION ALL
SELECT CC.receipt_id, 2, 'A/R Charges', CC.date_time,
       CASE WHEN I.ctrl_num IS NOT NULL THEN 'Stock # ' || I.ctrl_num ELSE '' END, CC.charge_name, -CC.amount
FROM pl_company_charges CC
LEFT JOIN pl_inventory I ON I.id = CC.inventory_id
WHERE nvl(CC.receipt_id, 0) <> 0
UNION ALL
SELECT P.receipt_id, CASE WHEN nvl(P.auto, 0) = 0 AND nvl(P.complex, 0) <> 0 THEN 3 ELSE 4 END,
       CASE WHEN nvl(P.auto, 0) = 0 AND nvl(P.complex, 0) <> 0 THEN 'A/R Payments'
            WHEN nvl(P.outgoing, 0) <> 0 THEN 'Paid Out' ELSE 'Payments' END,
       P.the_date, concat_ws(' #', PT.name, coalesce(P.doc_number, cast(P.num AS varchar))),
       coalesce(nullif(P.payee, ''), P.description),
       CASE WHEN nvl(P.outgoing, 0) <> 0 THEN -P.amount ELSE P.amount END
FROM pl_buyer_payment P
LEFT JOIN pl_payment_type PT ON PT.id = P.payment_type_id
WHERE nvl(P.receipt_id, 0) <> 0
  AND NOT (upper(P.vendor_or_buyer) = 'VENDOR' AND nvl(P.auto, 0) = 1);
ALTER VIEW quendrix.vw_pl_receipt_items SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_receipt_items FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_receipt_items TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_receipt_items TO zelto_user;
