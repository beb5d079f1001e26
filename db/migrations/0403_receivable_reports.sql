-- The receivable and payable reports of the catalogue: what vendors owe on their unsold vehicles,
-- what buyers owe on vehicles sold and on A/R charges, what the pool owes vendors, each also by
-- age (from the charge or sale day to the report day).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_report_age_bucket: its current text is db/routines/quendrix/pl_report_age_bucket.sql
-- View quendrix.vw_pl_report_owed: its current text is db/routines/quendrix/vw_pl_report_owed.sql

-- The lists and their aged forms: one SQL per layout, over the amounts of its kinds owed on the
-- report day, with the dialog's choices (a vendor choice, items, company type and yard where the
-- entry asks them; not asked, they take every row). The vendor choice keeps the vehicles of the
-- chosen vendors; an A/R charge without a vehicle stays.
DO $$
DECLARE
    d record;
BEGIN
    FOR d IN SELECT * FROM (VALUES
        ('ReceivableFromBuyers.frf', $f$'BUYER_CAR'$f$, 4, false),
        ('PayableReport.frf', $f$'VENDOR_PAYABLE'$f$, 3, true),
        ('AgedReceivableReport.frf', $f$'VENDOR_CAR'$f$, 3, true),
        ('AgedReceivableFromBuyersReport.frf', $f$'BUYER_CAR'$f$, 4, true),
        ('AgedReceivableFromBuyersARReport.frf', $f$'BUYER_CAR', 'BUYER_AR'$f$, 4, true),
        ('AgedReceivableFromARReport.frf', $f$'BUYER_AR', 'VENDOR_AR'$f$, 4, false)
    ) AS v (file_name, kinds, top, by_vendor) LOOP
        CALL public.put_report_sql(ARRAY[d.file_name], format($sql$
SELECT W.owed_kind AS OWED_KIND, CASE WHEN W.owed_kind LIKE 'BUYER%%' THEN 'Buyer' ELSE 'Vendor' END AS SIDE,
 W.inventory_id AS INVENTORY_ID, W.company_name AS COMPANY_NAME, W.office_name AS OFFICE_NAME, W.ctrl_num AS CTRL_NUM,
 concat_ws(' ', W.year, W.make, W.model) AS VEHICLE, W.item_name AS ITEM_NAME, W.owed_date AS OWED_DATE,
 PRM.day - W.owed_date::date AS DAYS, W.amount AS AMOUNT,
 CASE WHEN pl_report_age_bucket(W.owed_date, PRM.day, %2$s) = 0 THEN W.amount END AS CURRENT_AMT,
 CASE WHEN pl_report_age_bucket(W.owed_date, PRM.day, %2$s) = 1 THEN W.amount END AS DAYS_30,
 CASE WHEN pl_report_age_bucket(W.owed_date, PRM.day, %2$s) = 2 THEN W.amount END AS DAYS_60,
 CASE WHEN pl_report_age_bucket(W.owed_date, PRM.day, %2$s) = 3 THEN W.amount END AS DAYS_90,
 CASE WHEN pl_report_age_bucket(W.owed_date, PRM.day, %2$s) = 4 THEN W.amount END AS DAYS_120
FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(cast(:start_date as text), 'DD-MON-YYYY') AS day,
 cast(:yard_id as integer) AS yard_id, cast(:vendor_type as integer) AS vendor_type,
 cast(nullif(cast(:items as text), '') as text) AS items, %3$s AS predicate) PRM
JOIN vw_pl_report_owed W ON W.pool_id = PRM.pool_id AND W.owed_kind IN (%1$s) AND W.owed_date < PRM.day + 1
WHERE pl_report_yard_match(PRM.yard_id, W.location_id, W.network_pool)
 AND (PRM.items IS NULL OR W.not_vehicle = ANY (cast(string_to_array(PRM.items, ',') as integer[])))
 AND (PRM.vendor_type IN (0, -1) OR PRM.vendor_type IS NULL OR W.company_type_id = PRM.vendor_type)
 AND (PRM.predicate IS NULL OR W.filing_id IS NULL OR W.filing_id IN (SELECT pl_report_offices(PRM.predicate)))
ORDER BY W.company_name, W.office_name, W.owed_date, W.ctrl_num, W.item_id
$sql$, d.kinds, d.top, CASE WHEN d.by_vendor THEN 'cast(:predicate as text)' ELSE 'cast(NULL as text)' END));
    END LOOP;
END
$$;

-- The vendors' receivable with the buyer fee the pool expects on each vehicle when it sells
-- (avg_fee, a number), per vehicle (its charges are the detail) and per vendor office.
CALL public.put_report_sql(ARRAY['ReceivableReport.frf'], $sql$
SELECT W.inventory_id AS INVENTORY_ID, min(W.company_name) AS COMPANY_NAME, min(W.office_name) AS OFFICE_NAME,
 min(W.ctrl_num) AS CTRL_NUM, min(concat_ws(' ', W.year, W.make, W.model)) AS VEHICLE, count(*) AS CHARGES,
 sum(W.amount) AS AMOUNT, PRM.avg_fee AS EXPECTED_FEE, sum(W.amount) - PRM.avg_fee AS NET
FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(cast(:start_date as text), 'DD-MON-YYYY') AS day,
 cast(:yard_id as integer) AS yard_id, cast(:vendor_type as integer) AS vendor_type,
 cast(string_to_array(cast(:items as text), ',') as integer[]) AS items, cast(:predicate as text) AS predicate,
 cast(cast(:avg_fee as text) as numeric) AS avg_fee) PRM
JOIN vw_pl_report_owed W ON W.pool_id = PRM.pool_id AND W.owed_kind = 'VENDOR_CAR' AND W.owed_date < PRM.day + 1
WHERE pl_report_yard_match(PRM.yard_id, W.location_id, W.network_pool) AND W.not_vehicle = ANY (PRM.items)
 AND (PRM.vendor_type = 0 OR W.company_type_id = PRM.vendor_type)
 AND W.filing_id IN (SELECT pl_report_offices(PRM.predicate))
GROUP BY W.inventory_id, PRM.avg_fee
ORDER BY 2, 3, 4
$sql$);
CALL public.put_report_sql(ARRAY['ReceivableReport.frf.2'], $sql$
SELECT W.inventory_id AS INVENTORY_ID, W.owed_date AS OWED_DATE, W.item_name AS ITEM_NAME, W.amount AS AMOUNT
FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(cast(:start_date as text), 'DD-MON-YYYY') AS day) PRM
JOIN vw_pl_report_owed W ON W.pool_id = PRM.pool_id AND W.owed_kind = 'VENDOR_CAR' AND W.owed_date < PRM.day + 1
ORDER BY W.inventory_id, W.owed_date, W.item_id
$sql$);
CALL public.put_report_sql(ARRAY['ReceivableReportTotals.frf'], $sql$
SELECT W.company_name AS COMPANY_NAME, W.office_name AS OFFICE_NAME, count(DISTINCT W.inventory_id) AS VEHICLES,
 sum(W.amount) AS AMOUNT, PRM.avg_fee * count(DISTINCT W.inventory_id) AS EXPECTED_FEES,
 sum(W.amount) - PRM.avg_fee * count(DISTINCT W.inventory_id) AS NET
FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(cast(:start_date as text), 'DD-MON-YYYY') AS day,
 cast(:yard_id as integer) AS yard_id, cast(:vendor_type as integer) AS vendor_type,
 cast(string_to_array(cast(:items as text), ',') as integer[]) AS items, cast(:predicate as text) AS predicate,
 cast(cast(:avg_fee as text) as numeric) AS avg_fee) PRM
JOIN vw_pl_report_owed W ON W.pool_id = PRM.pool_id AND W.owed_kind = 'VENDOR_CAR' AND W.owed_date < PRM.day + 1
WHERE pl_report_yard_match(PRM.yard_id, W.location_id, W.network_pool) AND W.not_vehicle = ANY (PRM.items)
 AND (PRM.vendor_type = 0 OR W.company_type_id = PRM.vendor_type)
 AND W.filing_id IN (SELECT pl_report_offices(PRM.predicate))
GROUP BY W.company_name, W.office_name, PRM.avg_fee
ORDER BY W.company_name, W.office_name
$sql$);
