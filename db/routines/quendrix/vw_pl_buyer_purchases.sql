-- after: 0006_auctions
-- The vehicles that buyers bought, one row per sale, with what the buyer owes and whether it is
-- paid: the rows of the buyer lists.
CREATE OR REPLACE VIEW vw_pl_buyer_purchases WITH (security_invoker = true) AS
SELECT LH.name AS pool_name, A.pool_id, AI.auction_id, A.code AS auction_code, A.the_date AS auction_date,
       AI.buyer_id, BC.name AS buyer_name, BC.code AS buyer_num, B.name AS buyer_contact, AI.run_number,
       I.ctrl_num, I.vin, I.year, I.make, I.model, AI.sale_amount,
       pl_sale_total_due(AI) - nvl(AI.sale_amount, 0) AS fees, pl_sale_total_due(AI) AS total_due,
       CASE WHEN nvl(AI.is_paid, 0) > 0 OR I.paid_date IS NOT NULL THEN 'PAID' ELSE 'UNPAID' END AS paid_status
FROM pl_auction_inventory AI
JOIN pl_auction A ON A.id = AI.auction_id
JOIN pl_inventory I ON I.id = AI.inventory_id
JOIN vw_pl_pool_letterhead LH ON LH.pool_id = A.pool_id
JOIN pl_orgbox B ON B.id = AI.buyer_id
LEFT JOIN pl_company BC ON BC.id = B.company_id
WHERE nvl(AI.is_sold, 0) > 0;
ALTER VIEW quendrix.vw_pl_buyer_purchases SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_buyer_purchases FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_buyer_purchases TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_buyer_purchases TO zelto_user;
