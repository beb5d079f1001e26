-- What the journal leaves owed between the pool and its vendors on a day. The payables counted a
-- vendor's sales in full against what was paid out, though the vehicle charges are taken from
-- the proceeds and a vendor receipt takes the vendor's A/R charges off its check: a vendor paid
-- to the cent still showed its charges as owed to it. Now a vendor is owed its sales less the
-- charges of the vehicles sold by the day, and what it was paid counts its checks, the proceeds
-- kept for its A/R charges and, against them, the money it paid in for its sold vehicles (a loss,
-- a prepaid). A vehicle not sold by the day is the receivable's (its charges and prepaids stay out).
-- The receivables count the A/R charges a receipt took from the proceeds as paid.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CALL public.put_report_sql(ARRAY['SellerPayablesAccounting.frf'], $sql$
SELECT B.company_code AS COMPANY_CODE, B.company_name AS COMPANY_NAME, B.charged AS CHARGED, B.paid AS PAID,
 B.charged - B.paid AS BALANCE
FROM (SELECT J.vendor_code AS company_code, J.vendor_name AS company_name,
 coalesce(sum(J.trans_amount) FILTER (WHERE J.trans_class = 'VENDOR' AND J.trans_type = 'SALE'), 0)
 - coalesce(sum(J.trans_amount) FILTER (WHERE J.trans_class = 'CAR' AND J.trans_type = 'CHARGE'), 0) AS charged,
 -1 * coalesce(sum(J.trans_amount) FILTER (WHERE J.trans_class = 'VENDOR' AND (J.trans_type = 'VPAY'
 OR (J.trans_type = 'ARPAY' AND J.trans_amount < 0 AND J.trans_code <> 'VARPAYNET'))), 0) AS paid
 FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(cast(:start_date as text), 'DD-MON-YYYY') AS day,
 cast(:yard_id as integer) AS yard_id) PRM
 JOIN vw_pl_report_journal J ON J.pool_id = PRM.pool_id AND J.trans_date < PRM.day + 1
 AND (J.trans_class = 'VENDOR' OR (J.trans_class = 'CAR' AND J.trans_type = 'CHARGE'))
 WHERE pl_report_yard_match(PRM.yard_id, J.location_id, J.network_pool)
 AND (J.trans_type NOT IN ('CHARGE', 'VPAY') OR J.inventory_id IS NULL OR J.sale_date < PRM.day + 1)
 GROUP BY 1, 2) B
WHERE B.charged <> B.paid
ORDER BY B.company_name
$sql$);

CALL public.put_report_sql(ARRAY['SellerReceivablesAccounting.frf'], $sql$
SELECT B.company_code AS COMPANY_CODE, B.company_name AS COMPANY_NAME, B.charged AS CHARGED, B.paid AS PAID,
 B.charged - B.paid AS BALANCE
FROM (SELECT J.vendor_code AS company_code, J.vendor_name AS company_name,
 coalesce(sum(J.trans_amount) FILTER (WHERE J.trans_type = 'ARCHG'), 0) AS charged,
 coalesce(sum(J.trans_amount) FILTER (WHERE J.trans_type = 'ARPAY' AND (J.trans_amount > 0 OR J.trans_code = 'VARPAYNET')), 0) AS paid
 FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(cast(:start_date as text), 'DD-MON-YYYY') AS day,
 cast(:yard_id as integer) AS yard_id) PRM
 JOIN vw_pl_report_journal J ON J.pool_id = PRM.pool_id AND J.trans_class = 'VENDOR' AND J.trans_date < PRM.day + 1
 WHERE pl_report_yard_match(PRM.yard_id, J.location_id, J.network_pool)
 GROUP BY 1, 2) B
WHERE B.charged <> B.paid
ORDER BY B.company_name
$sql$);
