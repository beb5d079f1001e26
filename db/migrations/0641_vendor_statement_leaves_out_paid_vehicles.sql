-- The vendor company statement listed every vehicle the company ever sold at the pool and summed
-- them as the net due to it, the vehicles the pool had already settled with the vendor (billed by
-- an advance run or by hand) among them. It now lists what is still open: sold vehicles not yet
-- billed to the vendor.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CALL public.put_report_sql(ARRAY['VendorCompanyStatement.frf'], $sql$
SELECT LH.name AS POOL_NAME, VC.name AS COMPANY_NAME, VC.address AS COMPANY_ADDRESS, VC.city AS COMPANY_CITY,
 VC.state AS COMPANY_STATE, VC.zip AS COMPANY_ZIP,
 I.ctrl_num AS CTRL_NUM, I.year AS YEAR, I.make AS MAKE, I.model AS MODEL, I.claim_num AS CLAIM_NUM,
 A.code AS AUCTION_CODE, A.the_date AS AUCTION_DATE,
 ST.sale_amount AS SALE_AMOUNT, ST.charge_total AS CHARGE_TOTAL, ST.net_amount AS NET_AMOUNT
FROM (SELECT cast(:pool_id as integer) AS pool_id, cast(:vendor_id as integer) AS vendor_id) PRM
JOIN pl_company VC ON VC.id = PRM.vendor_id
JOIN pl_orgbox VO ON VO.company_id = VC.id
JOIN pl_inventory I ON I.filing_id = VO.id AND I.pool_id = PRM.pool_id
 AND I.vendor_billed_date IS NULL AND I.manually_billed IS NULL
JOIN vw_pl_pool_letterhead LH ON LH.pool_id = I.pool_id
JOIN vw_pl_inventory_settlement ST ON ST.inventory_id = I.id AND ST.auction_id IS NOT NULL
JOIN pl_auction A ON A.id = ST.auction_id
ORDER BY A.the_date, I.ctrl_num
$sql$);
