-- "% Vehicles Sold With LOS": a sold vehicle has a loss on sale when its proceeds result is below
-- zero (the sale price less its charges plus what the vendor prepaid, nothing but the sale price
-- for a vendor paid on it), as the vendor payments count it; the loss is that shortfall. Charges
-- above the sale amount alone took a vehicle whose vendor had prepaid them for a loss.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CALL public.put_report_sql(ARRAY['VehiclesWithLOS.frf'], $sql$
SELECT V.vendor_name, count(*) AS sold, count(*) FILTER (WHERE R.proceed_result < 0) AS with_los,
 round(100 * pl_report_share(count(*) FILTER (WHERE R.proceed_result < 0), count(*)), 1) AS los_share,
 coalesce(sum(-R.proceed_result) FILTER (WHERE R.proceed_result < 0), 0) AS los_total
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), cast(:end_date as text), cast(:predicate as text),
 cast(:items as text), NULL, cast(:vendor_type as integer), cast(:yard_id as integer), NULL, NULL) V
LEFT JOIN vw_pl_proceed_result R ON R.id = V.inventory_id
WHERE V.is_sold > 0
GROUP BY V.vendor_name
ORDER BY V.vendor_name
$sql$);
