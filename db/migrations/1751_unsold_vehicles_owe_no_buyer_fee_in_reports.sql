-- A vehicle that did not sell (a declined IF, a no sale) keeps the buyer fee its bid was given,
-- and the result reports summed it into their fee totals as if a buyer owed it. They now show a
-- buyer fee (and a misc. fee) for sold vehicles only. The Auditors Clerks List also printed a day
-- of two auctions in sale line order across both, its auction groups split and repeated: it now
-- lists one auction after the other, as its groups read.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CALL public.put_report_sql(ARRAY['AuctionsResults.frf'], $sql$
SELECT V.auction_code, V.buyer_num, V.buyer_name, V.sale_line_name, V.run_number, V.ctrl_num, V.year, V.make,
 V.model, V.sale_status, V.bid_amount, CASE WHEN V.is_sold > 0 THEN V.sale_amount END AS sale_amount,
 CASE WHEN V.is_sold > 0 THEN V.buyer_fee END AS buyer_fee
FROM (SELECT cast(:sort_order as text) AS sort_order) PRM
CROSS JOIN pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), NULL, NULL, cast(:items as text),
 NULL, NULL, NULL, NULL, NULL) V
ORDER BY V.auction_date, V.auction_code,
 CASE WHEN PRM.sort_order = 'AI.code,AB.num,AI.sale_line_name,AI.ctrl_num' THEN V.buyer_num END,
 CASE WHEN PRM.sort_order = 'AI.ctrl_num' THEN NULL ELSE V.sale_line_name END,
 CASE WHEN PRM.sort_order = 'AI.code,AI.sale_line_name,AI.run_number' THEN V.seq_order END,
 CASE WHEN PRM.sort_order = 'AI.code,AI.sale_line_name,AI.run_number' THEN V.run_number END,
 V.ctrl_num
$sql$);

CALL public.put_report_sql(ARRAY['CarsForAuctionsWithResults.frf'], $sql$
SELECT V.auction_code, V.sale_line_name, V.run_number, V.ctrl_num, V.year, V.make, V.model, V.vin, V.sale_status,
 V.buyer_num, V.bid_amount, CASE WHEN V.is_sold > 0 THEN V.sale_amount END AS sale_amount,
 CASE WHEN V.is_sold > 0 THEN V.buyer_fee END AS buyer_fee
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), NULL, NULL, cast(:items as text), NULL,
 NULL, NULL, NULL, NULL) V
ORDER BY V.auction_date, V.auction_code, V.auction_id, V.sale_line_name, V.seq_order, V.run_number, V.ctrl_num
$sql$);

CALL public.put_report_sql(ARRAY['CorporateSaleDetails.frf'], $sql$
SELECT V.vendor_name, V.office_name, V.auction_code, V.run_number, V.ctrl_num, V.claim_num, V.year, V.make, V.model,
 V.sale_status, V.buyer_num, V.buyer_name, CASE WHEN V.is_sold > 0 THEN V.sale_amount END AS sale_amount,
 CASE WHEN V.is_sold > 0 THEN V.buyer_fee END AS buyer_fee, CASE WHEN V.is_sold > 0 THEN V.misc_fee END AS misc_fee
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), NULL, NULL, cast(:items as text), NULL,
 NULL, NULL, NULL, NULL) V
ORDER BY V.vendor_name, V.office_name, V.auction_code, V.run_number, V.ctrl_num
$sql$);
