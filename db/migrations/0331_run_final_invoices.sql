-- The final invoices of the vehicles of a payment run (ids joined by commas, in the run's invoice
-- order): one row per charge of each vehicle (a vehicle without charges gives one row), in that
-- order, then by charge type, name and date, with the vehicle's seller, sale and settlement.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CALL public.put_report_sql(ARRAY['FinalInvoiceForAllCarsNew.frf'], $sql$
SELECT S.*, S.inventory_id AS ID, array_position(PRM.ids, S.inventory_id) AS DUMMY,
 A.code AS AUCTION_CODE, A.the_date AS AUCTION_DATE, BC.name AS BUYER_NAME, ST.sale_amount AS SALE_AMOUNT,
 C.charge_type_id AS CHARGE_TYPE, C.charge_name AS CHARGE_NAME, C.charge_date AS DATE_TIME, C.amount AS CHARGE_AMOUNT,
 ST.charge_total AS CHARGE_TOTAL, ST.net_amount AS NET_AMOUNT, sysdate() AS PRINT_DATE
FROM (SELECT cast(string_to_array(cast(:inventory_ids as text), ',') as integer[]) AS ids) PRM
JOIN vw_pl_inventory_seller S ON S.inventory_id = ANY (PRM.ids)
JOIN vw_pl_inventory_settlement ST ON ST.inventory_id = S.inventory_id
LEFT JOIN pl_auction A ON A.id = ST.auction_id
LEFT JOIN pl_orgbox B ON B.id = ST.buyer_id
LEFT JOIN pl_company BC ON BC.id = B.company_id
LEFT JOIN pl_inventory_charges C ON C.inventory_id = S.inventory_id
ORDER BY array_position(PRM.ids, S.inventory_id), S.inventory_id, C.charge_type_id, C.charge_name, C.charge_date, C.id
$sql$);
