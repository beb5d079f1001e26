-- after: 0034_vendor_checks_and_buyer_calls
CREATE OR REPLACE VIEW vw_pl_inventory_settlement WITH (security_invoker = true) AS
SELECT I.id AS inventory_id, AI.auction_id, AI.buyer_id, nvl(AI.sale_amount, 0) AS sale_amount,
       T.charge_total, nvl(AI.sale_amount, 0) - T.charge_total + T.prepaid_total AS net_amount,
       T.prepaid_total
FROM pl_inventory I
LEFT JOIN pl_orgbox VO ON VO.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = VO.company_id
LEFT JOIN LATERAL (
    SELECT S.auction_id, S.buyer_id, S.sale_amount
    FROM pl_auction_inventory S
    WHERE S.inventory_id = I.id AND nvl(S.is_sold, 0) > 0
    ORDER BY S.auction_id DESC
    LIMIT 1
) AI ON true
CROSS JOIN LATERAL (
    SELECT CASE WHEN nvl(VC.paid_sale_amount, 0) = 0
                THEN (SELECT coalesce(sum(C.amount), 0) FROM pl_inventory_charges C WHERE C.inventory_id = I.id)
                ELSE 0 END AS charge_total,
           CASE WHEN nvl(VC.paid_sale_amount, 0) = 0
                THEN (SELECT coalesce(sum(CASE WHEN nvl(P.incoming, 0) <> 0 THEN P.amount ELSE -P.amount END), 0)
                      FROM pl_vendor_payment P WHERE P.inventory_id = I.id AND P.type = 2)
                ELSE 0 END AS prepaid_total
) T;
ALTER VIEW quendrix.vw_pl_inventory_settlement SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_inventory_settlement FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_inventory_settlement TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_inventory_settlement TO zelto_user;
