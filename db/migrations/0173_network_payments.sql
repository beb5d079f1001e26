-- The deficits view with the figures of network sales: a vehicle sold in one of the pool's
-- "NETWORK SALE" auctions has a network result (what the network pool paid, plus the network
-- advance charges prepaid, less the advance charges) and what of it is still to settle once the
-- proceeds received (type 11) and the losses paid (type 13) are counted.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE OR REPLACE VIEW v_pl_deficit WITH (security_invoker = true) AS
WITH money AS (
    SELECT I.id,
           (SELECT nvl(sum(C.amount), 0) FROM pl_inventory_charges C WHERE C.inventory_id = I.id AND C.charge_type_id = 5) AS adv_charges,
           (SELECT nvl(sum(C.amount), 0) FROM pl_inventory_charges C WHERE C.inventory_id = I.id AND C.charge_type_id = 6) AS pool_charges,
           (SELECT nvl(sum(C.amount), 0) FROM pl_inventory_charges C WHERE C.inventory_id = I.id) AS all_charges,
           (SELECT nvl(sum(CASE WHEN nvl(P.incoming, 0) = 0 THEN -P.amount ELSE P.amount END), 0)
            FROM pl_vendor_payment P WHERE P.inventory_id = I.id AND P.type = 2) AS adv_charges_prepaid,
           (SELECT nvl(sum(CASE WHEN nvl(P.incoming, 0) = 0 THEN -P.amount ELSE P.amount END), 0)
            FROM pl_vendor_payment P WHERE P.inventory_id = I.id AND P.type = 12) AS network_charges_prepaid,
           (SELECT nvl(sum(CASE WHEN nvl(P.incoming, 0) = 0 THEN -P.amount ELSE P.amount END), 0)
            FROM pl_vendor_payment P WHERE P.inventory_id = I.id AND P.type IN (11, 13)) AS network_settled,
           EXISTS (SELECT 1 FROM pl_auction A WHERE A.id = I.auction_id AND upper(A.type) = 'NETWORK SALE') AS network_sale
    FROM pl_inventory I
)
SELECT I.pool_id, I.id, I.ctrl_num, I.alt_stock_num, I.year, I.make, I.model, I.vin, I.claim_num, I.stripped_claim_num,
       I.claimant, I.insured, VC.id AS vendor_id, VC.code AS vendor_code, VC.name AS vendor_name,
       I.filing_id, F.name AS filing_entity_name, I.filing_id AS office_id, F.name AS office_name,
       I.adjuster_id, A.name AS adjuster_name,
       M.adv_charges, M.pool_charges, M.all_charges, M.adv_charges_prepaid, M.network_charges_prepaid,
       nvl(I.bid_paid, 0) AS bid_paid, I.buyer_fee,
       I.call_date, I.release_date, I.pickup_date, I.sale_date, I.vendor_billed_date, I.vendor_paid_date,
       I.paid_date AS buyer_paid_date, I.internal_status, L.short_name AS yard_name, I.location_id,
       CASE WHEN M.network_sale AND I.sale_date IS NOT NULL
            THEN nvl(I.bid_paid, 0) + M.network_charges_prepaid - M.adv_charges END AS network_proceed_result,
       CASE WHEN M.network_sale AND I.sale_date IS NOT NULL
            THEN nvl(I.bid_paid, 0) + M.network_charges_prepaid - M.adv_charges - M.network_settled END AS network_final_result
FROM pl_inventory I
JOIN money M ON M.id = I.id
LEFT JOIN pl_orgbox F ON F.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = F.company_id
LEFT JOIN pl_orgbox A ON A.id = I.adjuster_id
LEFT JOIN pl_location L ON L.id = I.location_id;
GRANT SELECT ON v_pl_deficit TO zelto_user, zelto_admin;
