-- The seller's documents of a vehicle (final, remittance, network and run final invoices, the
-- confirmation letter, the vendor company statement) printed the sale less every charge as the
-- net due to the seller, while the vendor is paid the vehicle's proceeds: the sale less its
-- charges plus the advance prepaids the vendor paid the pool toward them, or the sale alone for a
-- vendor paid on the sale amount. A remittance invoice then disagreed with the check it goes with.
-- The settlement now nets as the proceeds result does: charge_total is what is taken off the sale
-- (nothing for a vendor paid the sale alone), prepaid_total what is added back (prepaids less any
-- returned), net_amount the sale less the one plus the other.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- View quendrix.vw_pl_inventory_settlement: its current text is db/routines/quendrix/vw_pl_inventory_settlement.sql

-- The documents that show the settlement's figures one by one name the prepaids too.
CALL public.put_report_sql(ARRAY['FinalInvoice.frf', 'RemittanceInvoice.frf', 'NetworkInvoice.frf',
                                  'ConfirmationLetter.frf', 'CoverPage.frf'], $sql$
SELECT S.*,
 A.code AS AUCTION_CODE, A.the_date AS AUCTION_DATE, BC.name AS BUYER_NAME,
 ST.sale_amount AS SALE_AMOUNT,
 CH.names AS CHARGE_NAMES, CH.amounts AS CHARGE_AMOUNTS, ST.charge_total AS CHARGE_TOTAL,
 ST.prepaid_total AS PREPAID_TOTAL, ST.net_amount AS NET_AMOUNT, sysdate() AS PRINT_DATE
FROM vw_pl_inventory_seller S
JOIN vw_pl_inventory_settlement ST ON ST.inventory_id = S.inventory_id
LEFT JOIN pl_auction A ON A.id = ST.auction_id
LEFT JOIN pl_orgbox B ON B.id = ST.buyer_id
LEFT JOIN pl_company BC ON BC.id = B.company_id
LEFT JOIN LATERAL (
 SELECT string_agg(C.charge_name, chr(10) ORDER BY C.charge_date, C.id) AS names,
 string_agg('$' || to_char(C.amount, 'FM999,999,990.00'), chr(10) ORDER BY C.charge_date, C.id) AS amounts
 FROM pl_inventory_charges C WHERE C.inventory_id = S.inventory_id
) CH ON true
WHERE S.inventory_id = cast(:inventory_id as integer)
$sql$);

CALL public.put_report_sql(ARRAY['FinalInvoiceForAllCarsNew.frf'], $sql$
SELECT S.*, S.inventory_id AS ID, array_position(PRM.ids, S.inventory_id) AS DUMMY,
 A.code AS AUCTION_CODE, A.the_date AS AUCTION_DATE, BC.name AS BUYER_NAME, ST.sale_amount AS SALE_AMOUNT,
 C.charge_type_id AS CHARGE_TYPE, C.charge_name AS CHARGE_NAME, C.charge_date AS DATE_TIME, C.amount AS CHARGE_AMOUNT,
 ST.charge_total AS CHARGE_TOTAL, ST.prepaid_total AS PREPAID_TOTAL, ST.net_amount AS NET_AMOUNT, sysdate() AS PRINT_DATE
FROM (SELECT cast(string_to_array(cast(:inventory_ids as text), ',') as integer[]) AS ids) PRM
JOIN vw_pl_inventory_seller S ON S.inventory_id = ANY (PRM.ids)
JOIN vw_pl_inventory_settlement ST ON ST.inventory_id = S.inventory_id
LEFT JOIN pl_auction A ON A.id = ST.auction_id
LEFT JOIN pl_orgbox B ON B.id = ST.buyer_id
LEFT JOIN pl_company BC ON BC.id = B.company_id
LEFT JOIN pl_inventory_charges C ON C.inventory_id = S.inventory_id
ORDER BY array_position(PRM.ids, S.inventory_id), S.inventory_id, C.charge_type_id, C.charge_name, C.charge_date, C.id
$sql$);

CALL public.put_report_sql(ARRAY['VendorCompanyStatement.frf'], $sql$
SELECT LH.name AS POOL_NAME, VC.name AS COMPANY_NAME, VC.address AS COMPANY_ADDRESS, VC.city AS COMPANY_CITY,
 VC.state AS COMPANY_STATE, VC.zip AS COMPANY_ZIP,
 I.ctrl_num AS CTRL_NUM, I.year AS YEAR, I.make AS MAKE, I.model AS MODEL, I.claim_num AS CLAIM_NUM,
 A.code AS AUCTION_CODE, A.the_date AS AUCTION_DATE,
 ST.sale_amount AS SALE_AMOUNT, ST.charge_total AS CHARGE_TOTAL, ST.prepaid_total AS PREPAID_TOTAL,
 ST.net_amount AS NET_AMOUNT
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
