-- after: 0043_car_editor
-- A sold vehicle whose sale line is not paid, with what the buyer owes for it.
CREATE OR REPLACE VIEW v_pl_sold_unpaid WITH (security_invoker = true) AS
SELECT I.id, AI.auction_id, AI.sale_line_id, AI.id AS auction_inventory_id, A.pool_id, AI.buyer_id, B.company_id AS buyer_company_id,
       A.the_date, A.code, SL.name AS sale_line_name, AI.seq_order, AI.run_number, I.ctrl_num, I.year, I.make, I.model,
       I.color, I.vin, I.filing_id, I.vendor_billed_date, I.vendor_paid_date, I.fp_company_id, I.fp_amount,
       AI.bid_amount, AI.sale_amount, AI.buyer_fee, AI.draft_fee, AI.misc_fee, AI.tax_fee, AI.delivery_fee, AI.internet_fee,
       AI.late_fee, AI.gate_fee, AI.load_fee, AI.storage_fee, AI.renege_fee, AI.title_fee,
       pl_sale_total_due(AI) AS total_amount
FROM pl_auction_inventory AI
JOIN pl_auction A ON A.id = AI.auction_id
JOIN pl_inventory I ON I.id = AI.inventory_id
LEFT JOIN pl_sale_line SL ON SL.id = AI.sale_line_id
LEFT JOIN pl_orgbox B ON B.id = AI.buyer_id
WHERE nvl(AI.is_sold, 0) > 0 AND nvl(AI.is_paid, 0) = 0;
ALTER VIEW quendrix.v_pl_sold_unpaid SET (security_invoker=true);
REVOKE ALL ON quendrix.v_pl_sold_unpaid FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_sold_unpaid TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_sold_unpaid TO zelto_user;
