-- The check of one vehicle printed the vehicle's sale less its charges, whatever the proceeds
-- payment it was printed for said: a vendor's advance prepaids, a vendor paid the bid alone, a
-- proceeds check written by hand for part of the net or adjusted after the run all made the
-- check's amount differ from the payment recorded under its number. The check now pays what the
-- vehicle's payments under its number net to: its proceeds, less the seller's losses written
-- under the same number, as the checks of an advance run do; a net of 0 or below makes no check.
-- " NIL " (any text that reads NIL once trimmed) prints every check of the vehicle, a blank
-- number the payments written without one.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CALL public.put_report_sql(ARRAY['SingleCheck.frf'], $sql$
SELECT LH.name AS POOL_NAME, LH.address AS POOL_ADDRESS, LH.city AS POOL_CITY, LH.state AS POOL_STATE,
 LH.zip AS POOL_ZIP, LH.phone AS POOL_PHONE, C.num AS CHECK_NUM,
 I.id AS INVENTORY_ID, I.ctrl_num AS CTRL_NUM, I.vin AS VIN, I.year AS YEAR, I.make AS MAKE, I.model AS MODEL,
 I.claim_num AS CLAIM_NUM, VC.name AS PAYEE_NAME,
 nvl(VO.address1, VC.address) AS PAYEE_ADDRESS, nvl(VO.city, VC.city) AS PAYEE_CITY,
 nvl(VO.state, VC.state) AS PAYEE_STATE, nvl(VO.zip, VC.zip) AS PAYEE_ZIP,
 ST.sale_amount AS SALE_AMOUNT, ST.charge_total AS CHARGE_TOTAL,
 C.amount AS CHECK_AMOUNT, pl_amount_in_words(C.amount) AS AMOUNT_IN_WORDS,
 trunc(sysdate()) AS CHECK_DATE
FROM (SELECT cast(:inventory_id as integer) AS inventory_id,
 nvl(upper(trim(cast(:check_num as text))), '') AS check_num) PRM
JOIN pl_inventory I ON I.id = PRM.inventory_id
JOIN vw_pl_pool_letterhead LH ON LH.pool_id = I.pool_id
LEFT JOIN pl_orgbox VO ON VO.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = VO.company_id
JOIN vw_pl_inventory_settlement ST ON ST.inventory_id = I.id
JOIN LATERAL (
 SELECT nullif(trim(P.num), '') AS num,
 sum(CASE WHEN nvl(P.incoming, 0) = 0 THEN P.amount ELSE -P.amount END) AS amount,
 bool_or(P.type = 1 AND nvl(P.incoming, 0) = 0) AS pays
 FROM pl_vendor_payment P
 WHERE P.inventory_id = I.id AND P.type IN (1, 3)
 AND (PRM.check_num = 'NIL' OR upper(nvl(trim(P.num), '')) = PRM.check_num)
 GROUP BY nullif(trim(P.num), '')
) C ON C.pays AND C.amount > 0
ORDER BY length(C.num), C.num
$sql$);
