-- The "Statistical Reports" and "Standard Reports" of the report catalogue: sales statistics by
-- vendor, office, year model, title type and place, sales analysis with 1st and 3rd parties,
-- revenue, time and cycle, bidding and attendance, reruns, storage, keys and losses, and the
-- standard group's entries (mostly clicks of the auction and statistical ones).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_calendar_days: its current text is db/routines/quendrix/pl_calendar_days.sql
-- View quendrix.vw_pl_report_vehicle: its current text is db/routines/quendrix/vw_pl_report_vehicle.sql
-- Routine quendrix.pl_report_vehicles: its current text is db/routines/quendrix/pl_report_vehicles.sql
-- Routine quendrix.pl_report_result_offices: its current text is db/routines/quendrix/pl_report_result_offices.sql

-- Auction Results for Vendors, and a dealer's results of a sale day: the vehicles of the chosen
-- offices offered at the pool's auctions between the two days, sold or not.
CALL public.put_report_sql(ARRAY['StatisticalSalesResults.frf'], $sql$
SELECT LH.name AS POOL_NAME, VC.name AS COMPANY_NAME, O.name AS OFFICE_NAME, A.code AS AUCTION_CODE,
 A.the_date AS AUCTION_DATE, AI.run_number AS RUN_NUMBER, I.ctrl_num AS CTRL_NUM, I.year AS YEAR, I.make AS MAKE,
 I.model AS MODEL, I.acv AS ACV, I.minimum_bid AS MINIMUM_BID, AI.bid_amount AS BID_AMOUNT,
 CASE WHEN nvl(AI.is_sold, 0) > 0 THEN AI.sale_amount END AS SALE_AMOUNT,
 CASE WHEN nvl(AI.is_sold, 0) > 0 THEN 1 ELSE 0 END AS SOLD_COUNT,
 CASE WHEN nvl(AI.is_sold, 0) > 0 THEN 'SOLD'
 WHEN AI.willcall IN ('Yes', 'Called') AND nvl(AI.willcall_choice, ' ') <> 'Declined' THEN 'ON CALL'
 ELSE 'NOT SOLD' END AS SALE_STATUS,
 CASE WHEN nvl(AI.is_sold, 0) > 0 AND nvl(I.acv, 0) > 0 THEN round(100 * AI.sale_amount / I.acv, 1) END AS PCT_OF_ACV
FROM (SELECT cast(:pool_id as integer) AS pool_id, cast(:yard_id as integer) AS yard_id,
 cast(:predicate as text) AS predicate, cast(:vendor_type as integer) AS vendor_type,
 cast(string_to_array(cast(:items as text), ',') as integer[]) AS items,
 cast(:saleline_id as integer) AS saleline_id,
 to_date(cast(:start_date as text), 'DD-MON-YYYY') AS start_date,
 to_date(cast(:end_date as text), 'DD-MON-YYYY') AS end_date) PRM
JOIN pl_orgbox O ON O.id IN (SELECT pl_report_result_offices(PRM.predicate))
JOIN pl_company VC ON VC.id = O.company_id
JOIN pl_inventory I ON I.filing_id = O.id AND I.pool_id = PRM.pool_id
JOIN pl_auction_inventory AI ON AI.inventory_id = I.id
JOIN pl_auction A ON A.id = AI.auction_id AND A.pool_id = PRM.pool_id
 AND trunc(A.the_date) BETWEEN PRM.start_date AND PRM.end_date
JOIN vw_pl_pool_letterhead LH ON LH.pool_id = A.pool_id
LEFT JOIN pl_location L ON L.id = I.location_id
WHERE pl_report_yard_match(PRM.yard_id, I.location_id, L.network_pool)
 AND (PRM.vendor_type = 0 OR VC.company_type_id = PRM.vendor_type)
 AND nvl(I.not_vehicle, 0) = ANY (PRM.items)
 AND (PRM.saleline_id = 0 OR AI.sale_line_id = PRM.saleline_id)
ORDER BY A.the_date, VC.name, O.name, AI.run_number, I.ctrl_num
$sql$);

-- Recovery Rates
CALL public.put_report_sql(ARRAY['InsuranceCosRecoveryRates.frf'], $sql$
SELECT V.vendor_name AS vendor_name, V.office_name AS office_name,
 count(*) AS offered, count(*) FILTER (WHERE V.is_sold > 0) AS sold,
 coalesce(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0), 0) AS sale_total,
 coalesce(sum(V.acv) FILTER (WHERE V.is_sold > 0 AND V.acv > 0), 0) AS acv_total,
 round(pl_report_share(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0), count(*) FILTER (WHERE V.is_sold > 0)), 2) AS average_sale,
 round(100 * pl_report_share(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0 AND V.acv > 0),
 sum(V.acv) FILTER (WHERE V.is_sold > 0 AND V.acv > 0)), 1) AS recovery_rate
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), cast(:end_date as text), cast(:predicate as text),
 cast(:items as text), NULL, cast(:vendor_type as integer), cast(:yard_id as integer), NULL, NULL) V
GROUP BY V.vendor_name, V.office_name
ORDER BY V.vendor_name, V.office_name
$sql$);

-- Recovery Rates With Keys
CALL public.put_report_sql(ARRAY['InsuranceCosRecoveryRatesWithKeys.frf'], $sql$
SELECT V.vendor_name AS vendor_name, V.office_name AS office_name,
 count(*) AS offered, count(*) FILTER (WHERE V.is_sold > 0) AS sold,
 coalesce(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0), 0) AS sale_total,
 coalesce(sum(V.acv) FILTER (WHERE V.is_sold > 0 AND V.acv > 0), 0) AS acv_total,
 round(pl_report_share(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0), count(*) FILTER (WHERE V.is_sold > 0)), 2) AS average_sale,
 round(100 * pl_report_share(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0 AND V.acv > 0),
 sum(V.acv) FILTER (WHERE V.is_sold > 0 AND V.acv > 0)), 1) AS recovery_rate
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), cast(:end_date as text), cast(:predicate as text),
 cast(:items as text), NULL, cast(:vendor_type as integer), cast(:yard_id as integer), NULL, NULL) V
WHERE nvl(V.keys, 0) > 0
GROUP BY V.vendor_name, V.office_name
ORDER BY V.vendor_name, V.office_name
$sql$);

-- Statistical Report
CALL public.put_report_sql(ARRAY['StatisticalReportForInsurance.frf'], $sql$
SELECT V.vendor_name AS vendor_name, V.office_name AS office_name,
 count(*) AS offered, count(*) FILTER (WHERE V.is_sold > 0) AS sold,
 coalesce(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0), 0) AS sale_total,
 coalesce(sum(V.acv) FILTER (WHERE V.is_sold > 0 AND V.acv > 0), 0) AS acv_total,
 round(pl_report_share(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0), count(*) FILTER (WHERE V.is_sold > 0)), 2) AS average_sale,
 round(100 * pl_report_share(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0 AND V.acv > 0),
 sum(V.acv) FILTER (WHERE V.is_sold > 0 AND V.acv > 0)), 1) AS recovery_rate
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), cast(:end_date as text), cast(:predicate as text),
 cast(:items as text), NULL, cast(:vendor_type as integer), cast(:yard_id as integer), cast(:saleline_id as integer), NULL) V
GROUP BY V.vendor_name, V.office_name
ORDER BY V.vendor_name, V.office_name
$sql$);

-- Year Model Report
CALL public.put_report_sql(ARRAY['StatisticalYearModelReport.frf'], $sql$
SELECT V.year AS year,
 count(*) AS offered, count(*) FILTER (WHERE V.is_sold > 0) AS sold,
 coalesce(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0), 0) AS sale_total,
 coalesce(sum(V.acv) FILTER (WHERE V.is_sold > 0 AND V.acv > 0), 0) AS acv_total,
 round(pl_report_share(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0), count(*) FILTER (WHERE V.is_sold > 0)), 2) AS average_sale,
 round(100 * pl_report_share(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0 AND V.acv > 0),
 sum(V.acv) FILTER (WHERE V.is_sold > 0 AND V.acv > 0)), 1) AS recovery_rate
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), cast(:end_date as text), cast(:predicate as text),
 cast(:items as text), NULL, cast(:vendor_type as integer), cast(:yard_id as integer), cast(:saleline_id as integer), NULL) V
GROUP BY V.year
ORDER BY V.year
$sql$);

-- Year Model Report (SF)
CALL public.put_report_sql(ARRAY['StatisticalYearModelReportSF.frf'], $sql$
SELECT V.year AS year, V.make AS make,
 count(*) AS offered, count(*) FILTER (WHERE V.is_sold > 0) AS sold,
 coalesce(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0), 0) AS sale_total,
 coalesce(sum(V.acv) FILTER (WHERE V.is_sold > 0 AND V.acv > 0), 0) AS acv_total,
 round(pl_report_share(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0), count(*) FILTER (WHERE V.is_sold > 0)), 2) AS average_sale,
 round(100 * pl_report_share(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0 AND V.acv > 0),
 sum(V.acv) FILTER (WHERE V.is_sold > 0 AND V.acv > 0)), 1) AS recovery_rate
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), cast(:end_date as text), cast(:predicate as text),
 cast(:items as text), NULL, cast(:vendor_type as integer), cast(:yard_id as integer), cast(:saleline_id as integer), NULL) V
GROUP BY V.year, V.make
ORDER BY V.year, V.make
$sql$);

-- Title Types Report
CALL public.put_report_sql(ARRAY['StatisticalTitleTypesReport.frf'], $sql$
SELECT coalesce(V.title_code, '(None)') AS title_code,
 count(*) AS offered, count(*) FILTER (WHERE V.is_sold > 0) AS sold,
 coalesce(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0), 0) AS sale_total,
 coalesce(sum(V.acv) FILTER (WHERE V.is_sold > 0 AND V.acv > 0), 0) AS acv_total,
 round(pl_report_share(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0), count(*) FILTER (WHERE V.is_sold > 0)), 2) AS average_sale,
 round(100 * pl_report_share(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0 AND V.acv > 0),
 sum(V.acv) FILTER (WHERE V.is_sold > 0 AND V.acv > 0)), 1) AS recovery_rate
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), cast(:end_date as text), cast(:predicate as text),
 cast(:items as text), NULL, cast(:vendor_type as integer), cast(:yard_id as integer), cast(:saleline_id as integer), NULL) V
GROUP BY coalesce(V.title_code, '(None)')
ORDER BY coalesce(V.title_code, '(None)')
$sql$);

-- ZIP Codes Report
CALL public.put_report_sql(ARRAY['StatisticalZIPCodesReport.frf'], $sql$
SELECT coalesce(V.location_city, '(None)') AS location_city, coalesce(V.location_zip, '') AS location_zip,
 count(*) AS offered, count(*) FILTER (WHERE V.is_sold > 0) AS sold,
 coalesce(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0), 0) AS sale_total,
 coalesce(sum(V.acv) FILTER (WHERE V.is_sold > 0 AND V.acv > 0), 0) AS acv_total,
 round(pl_report_share(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0), count(*) FILTER (WHERE V.is_sold > 0)), 2) AS average_sale,
 round(100 * pl_report_share(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0 AND V.acv > 0),
 sum(V.acv) FILTER (WHERE V.is_sold > 0 AND V.acv > 0)), 1) AS recovery_rate
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), cast(:end_date as text), cast(:predicate as text),
 cast(:items as text), NULL, cast(:vendor_type as integer), cast(:yard_id as integer), cast(:saleline_id as integer), NULL) V
GROUP BY coalesce(V.location_city, '(None)'), coalesce(V.location_zip, '')
ORDER BY coalesce(V.location_city, '(None)'), coalesce(V.location_zip, '')
$sql$);

-- Sales Analysis
CALL public.put_report_sql(ARRAY['SalesAnalisis.frf'], $sql$
SELECT V.vendor_name AS vendor_name, V.office_name AS office_name,
 count(*) AS offered, count(*) FILTER (WHERE V.is_sold > 0) AS sold,
 coalesce(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0), 0) AS sale_total,
 coalesce(sum(V.acv) FILTER (WHERE V.is_sold > 0 AND V.acv > 0), 0) AS acv_total,
 round(pl_report_share(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0), count(*) FILTER (WHERE V.is_sold > 0)), 2) AS average_sale,
 round(100 * pl_report_share(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0 AND V.acv > 0),
 sum(V.acv) FILTER (WHERE V.is_sold > 0 AND V.acv > 0)), 1) AS recovery_rate,
 round(avg(pl_calendar_days(V.pickup_date, V.auction_date)) FILTER (WHERE V.is_sold > 0), 1) AS average_days
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), cast(:end_date as text), cast(:predicate as text),
 cast(:items as text), cast(:parties as text), cast(:vendor_type as integer), cast(:yard_id as integer), cast(:saleline_id as integer), NULL) V
GROUP BY V.vendor_name, V.office_name
ORDER BY V.vendor_name, V.office_name
$sql$);

-- Vendor Sales Analysis
CALL public.put_report_sql(ARRAY['SalesAnalysisForVendor.frf'], $sql$
SELECT V.vendor_name AS vendor_name,
 count(*) AS offered, count(*) FILTER (WHERE V.is_sold > 0) AS sold,
 coalesce(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0), 0) AS sale_total,
 coalesce(sum(V.acv) FILTER (WHERE V.is_sold > 0 AND V.acv > 0), 0) AS acv_total,
 round(pl_report_share(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0), count(*) FILTER (WHERE V.is_sold > 0)), 2) AS average_sale,
 round(100 * pl_report_share(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0 AND V.acv > 0),
 sum(V.acv) FILTER (WHERE V.is_sold > 0 AND V.acv > 0)), 1) AS recovery_rate,
 round(avg(pl_calendar_days(V.pickup_date, V.auction_date)) FILTER (WHERE V.is_sold > 0), 1) AS average_days
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), cast(:end_date as text), cast(:predicate as text),
 cast(:items as text), cast(:parties as text), cast(:vendor_type as integer), cast(:yard_id as integer), cast(:saleline_id as integer), NULL) V
GROUP BY V.vendor_name
ORDER BY V.vendor_name
$sql$);

-- Vendor Sales Analysis (Business Days)
CALL public.put_report_sql(ARRAY['SalesAnalysisForVendorBDays.frf'], $sql$
SELECT V.vendor_name AS vendor_name,
 count(*) AS offered, count(*) FILTER (WHERE V.is_sold > 0) AS sold,
 coalesce(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0), 0) AS sale_total,
 coalesce(sum(V.acv) FILTER (WHERE V.is_sold > 0 AND V.acv > 0), 0) AS acv_total,
 round(pl_report_share(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0), count(*) FILTER (WHERE V.is_sold > 0)), 2) AS average_sale,
 round(100 * pl_report_share(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0 AND V.acv > 0),
 sum(V.acv) FILTER (WHERE V.is_sold > 0 AND V.acv > 0)), 1) AS recovery_rate,
 round(avg(pl_business_days(V.pool_id, V.pickup_date, V.auction_date)) FILTER (WHERE V.is_sold > 0), 1) AS average_days
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), cast(:end_date as text), cast(:predicate as text),
 cast(:items as text), cast(:parties as text), cast(:vendor_type as integer), cast(:yard_id as integer), cast(:saleline_id as integer), NULL) V
GROUP BY V.vendor_name
ORDER BY V.vendor_name
$sql$);

-- Sales Analysis Totals
CALL public.put_report_sql(ARRAY['SalesAnalysisTotals.frf'], $sql$
SELECT coalesce(V.company_type_name, '(None)') AS company_type_name,
 count(*) AS offered, count(*) FILTER (WHERE V.is_sold > 0) AS sold,
 coalesce(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0), 0) AS sale_total,
 coalesce(sum(V.acv) FILTER (WHERE V.is_sold > 0 AND V.acv > 0), 0) AS acv_total,
 round(pl_report_share(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0), count(*) FILTER (WHERE V.is_sold > 0)), 2) AS average_sale,
 round(100 * pl_report_share(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0 AND V.acv > 0),
 sum(V.acv) FILTER (WHERE V.is_sold > 0 AND V.acv > 0)), 1) AS recovery_rate,
 round(avg(pl_calendar_days(V.pickup_date, V.auction_date)) FILTER (WHERE V.is_sold > 0), 1) AS average_days
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), cast(:end_date as text), cast(:predicate as text),
 cast(:items as text), cast(:parties as text), cast(:vendor_type as integer), cast(:yard_id as integer), cast(:saleline_id as integer), NULL) V
GROUP BY coalesce(V.company_type_name, '(None)')
ORDER BY coalesce(V.company_type_name, '(None)')
$sql$);

-- Sales Analysis Totals (ACV Cars)
CALL public.put_report_sql(ARRAY['SalesAnalysisTotalsACVCars.frf'], $sql$
SELECT coalesce(V.company_type_name, '(None)') AS company_type_name,
 count(*) AS offered, count(*) FILTER (WHERE V.is_sold > 0) AS sold,
 coalesce(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0), 0) AS sale_total,
 coalesce(sum(V.acv) FILTER (WHERE V.is_sold > 0 AND V.acv > 0), 0) AS acv_total,
 round(pl_report_share(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0), count(*) FILTER (WHERE V.is_sold > 0)), 2) AS average_sale,
 round(100 * pl_report_share(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0 AND V.acv > 0),
 sum(V.acv) FILTER (WHERE V.is_sold > 0 AND V.acv > 0)), 1) AS recovery_rate,
 round(avg(pl_calendar_days(V.pickup_date, V.auction_date)) FILTER (WHERE V.is_sold > 0), 1) AS average_days
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), cast(:end_date as text), cast(:predicate as text),
 cast(:items as text), cast(:parties as text), cast(:vendor_type as integer), cast(:yard_id as integer), cast(:saleline_id as integer), NULL) V
WHERE V.acv > 0
GROUP BY coalesce(V.company_type_name, '(None)')
ORDER BY coalesce(V.company_type_name, '(None)')
$sql$);

-- Auction Detail Results for Sellers: every vehicle offered between the days with its result.
CALL public.put_report_sql(ARRAY['StatisticalSalesDetailResults.frf'], $sql$
SELECT V.vendor_name, V.office_name, V.auction_code, V.auction_date, V.sale_line_name, V.run_number, V.ctrl_num, V.claim_num,
 V.year, V.make, V.model, V.sale_status, V.acv, CASE WHEN V.is_sold > 0 THEN V.sale_amount END AS sale_amount,
 CASE WHEN V.is_sold > 0 AND V.acv > 0 THEN round(100 * V.sale_amount / V.acv, 1) END AS pct_of_acv
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), cast(:end_date as text), cast(:predicate as text),
 cast(:items as text), NULL, cast(:vendor_type as integer), cast(:yard_id as integer), cast(:saleline_id as integer), NULL) V
ORDER BY V.vendor_name, V.office_name, V.auction_date, V.run_number, V.ctrl_num
$sql$);

-- Vendor Revenue Analysis: the vendors' sold vehicles with their charges by kind, per vehicle.
CALL public.put_report_sql(ARRAY['VehicleSalesBreakdown.frf', 'VehicleSalesBreakdownDetails.frf'], $sql$
SELECT V.vendor_name, V.office_name, V.auction_code, V.ctrl_num, V.year, V.make, V.model, V.sale_amount,
 nvl(C.advance_charges, 0) AS advance_charges, nvl(C.pool_charges, 0) AS pool_charges,
 nvl(C.tow_charges, 0) AS tow_charges, nvl(C.total_charges, 0) AS total_charges
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), cast(:end_date as text), cast(:predicate as text),
 cast(:items as text), NULL, cast(:vendor_type as integer), cast(:yard_id as integer), NULL, NULL) V
LEFT JOIN vw_pl_report_charges C ON C.inventory_id = V.inventory_id
WHERE V.is_sold > 0
ORDER BY V.vendor_name, V.office_name, V.auction_date, V.ctrl_num
$sql$);

-- Vendor Revenue: the charges of the vendors' vehicles sold between the days, per vendor.
CALL public.put_report_sql(ARRAY['VendorRevenue.frf'], $sql$
SELECT V.vendor_name, count(*) AS sold, sum(V.sale_amount) AS sale_total,
 sum(nvl(C.advance_charges, 0)) AS advance_charges, sum(nvl(C.pool_charges, 0)) AS pool_charges,
 sum(nvl(C.tow_charges, 0)) AS tow_charges, sum(nvl(C.total_charges, 0)) AS total_charges
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), cast(:end_date as text), cast(:predicate as text),
 cast(:items as text), NULL, cast(:vendor_type as integer), cast(:yard_id as integer), NULL, NULL) V
LEFT JOIN vw_pl_report_charges C ON C.inventory_id = V.inventory_id
WHERE V.is_sold > 0
GROUP BY V.vendor_name
ORDER BY V.vendor_name
$sql$);

-- Buyer Revenue: the fees the buyers paid on the vehicles sold between the days, per buyer.
CALL public.put_report_sql(ARRAY['BuyerRevenue.frf'], $sql$
SELECT nvl(V.buyer_num, '') AS buyer_num, nvl(V.buyer_name, '(No Buyer)') AS buyer_name, count(*) AS sold,
 sum(V.sale_amount) AS sale_total, sum(nvl(V.buyer_fee, 0)) AS buyer_fees, sum(nvl(V.misc_fee, 0)) AS misc_fees,
 sum(nvl(V.buyer_fee, 0) + nvl(V.misc_fee, 0)) AS revenue
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), cast(:end_date as text), NULL,
 cast(:items as text), NULL, cast(:vendor_type as integer), cast(:yard_id as integer), NULL, NULL) V
WHERE V.is_sold > 0
GROUP BY V.buyer_num, V.buyer_name
ORDER BY V.buyer_name, V.buyer_num
$sql$);

-- DPV Revenue: the sold vehicles of a DPV pair with their charges.
CALL public.put_report_sql(ARRAY['DPVRevenue.frf'], $sql$
SELECT V.vendor_name, V.ctrl_num, V.year, V.make, V.model, V.sale_amount, nvl(C.advance_charges, 0) AS advance_charges, nvl(C.pool_charges, 0) AS pool_charges,
 nvl(C.tow_charges, 0) AS tow_charges, nvl(C.total_charges, 0) AS total_charges,
 CASE WHEN I.dpv_original_id IS NOT NULL THEN 'New' ELSE 'Original' END AS dpv_role
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), cast(:end_date as text), cast(:predicate as text),
 cast(:items as text), NULL, cast(:vendor_type as integer), cast(:yard_id as integer), NULL, NULL) V
JOIN pl_inventory I ON I.id = V.inventory_id
LEFT JOIN vw_pl_report_charges C ON C.inventory_id = V.inventory_id
WHERE V.is_sold > 0 AND (I.dpv_original_id IS NOT NULL OR I.dpv_new_id IS NOT NULL)
ORDER BY V.vendor_name, V.ctrl_num
$sql$);

-- Company (A/R) Revenue: the A/R charges of the companies between the days, per company.
CALL public.put_report_sql(ARRAY['DealerRevenue.frf'], $sql$
SELECT CO.name AS company_name, nvl(CT.name, '(None)') AS company_type_name, CC.charge_name, CC.date_time, CC.amount
FROM (SELECT to_date(nullif(cast(:start_date as text), ''), 'DD-MON-YYYY') AS start_date,
 to_date(nullif(cast(:end_date as text), ''), 'DD-MON-YYYY') AS end_date) PRM
JOIN pl_company_charges CC ON CC.pool_id = cast(:pool_id as integer)
 AND CC.date_time >= PRM.start_date AND CC.date_time < PRM.end_date + 1
JOIN pl_company CO ON CO.id = CC.company_id
LEFT JOIN pl_company_type CT ON CT.id = CO.company_type_id
WHERE cast(:vendor_type as integer) = 0 OR CO.company_type_id = cast(:vendor_type as integer)
ORDER BY CO.name, CC.date_time
$sql$);

-- Total Revenue: the posted vehicle charges by name, the buyer fees and the A/R charges between the
-- days.
CALL public.put_report_sql(ARRAY['TotalRevenue.frf'], $sql$
SELECT R.source, R.charge_name, count(*) AS charges, sum(R.amount) AS amount
FROM (SELECT 'Vehicle Charges' AS source, C.charge_name, C.amount
      FROM (SELECT to_date(nullif(cast(:start_date as text), ''), 'DD-MON-YYYY') AS start_date,
 to_date(nullif(cast(:end_date as text), ''), 'DD-MON-YYYY') AS end_date) PRM
      JOIN pl_inventory I ON I.pool_id = cast(:pool_id as integer)
      JOIN pl_inventory_charges C ON C.inventory_id = I.id AND C.charge_date >= PRM.start_date AND C.charge_date < PRM.end_date + 1
      LEFT JOIN pl_orgbox VO ON VO.id = I.filing_id LEFT JOIN pl_company VC ON VC.id = VO.company_id
      WHERE cast(:vendor_type as integer) = 0 OR VC.company_type_id = cast(:vendor_type as integer)
      UNION ALL
      SELECT 'Buyer Fees', 'Buyer Fee', V.buyer_fee
      FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), cast(:end_date as text), NULL, NULL, NULL,
       cast(:vendor_type as integer), NULL, NULL, NULL) V
      WHERE V.is_sold > 0 AND V.buyer_fee IS NOT NULL
      UNION ALL
      SELECT 'Company A/R', CC.charge_name, CC.amount
      FROM pl_company_charges CC
      JOIN pl_company CO ON CO.id = CC.company_id
      WHERE CC.pool_id = cast(:pool_id as integer)
       AND CC.date_time >= to_date(nullif(cast(:start_date as text), ''), 'DD-MON-YYYY')
       AND CC.date_time < to_date(nullif(cast(:end_date as text), ''), 'DD-MON-YYYY') + 1
       AND (cast(:vendor_type as integer) = 0 OR CO.company_type_id = cast(:vendor_type as integer))) R
GROUP BY R.source, R.charge_name
ORDER BY R.source, R.charge_name
$sql$);

-- Bidding Analysis: per auction the vehicles offered, those bid on line, the on-line bids and bidders,
-- proxy bids and sales.
CALL public.put_report_sql(ARRAY['BiddingAnalysis.frf'], $sql$
SELECT V.auction_code, V.auction_date, V.sale_line_name, count(*) AS offered,
 count(*) FILTER (WHERE B.bids > 0) AS bid_online, sum(nvl(B.bids, 0)) AS online_bids, max(nvl(B.bidders, 0)) AS most_bidders,
 count(*) FILTER (WHERE nvl(V.proxy_bid, 0) > 0) AS proxy_bids, count(*) FILTER (WHERE V.is_sold > 0) AS sold,
 coalesce(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0), 0) AS sale_total
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), cast(:end_date as text), cast(:predicate as text),
 cast(:items as text), NULL, NULL, cast(:yard_id as integer), NULL, cast(:auction_id as integer)) V
LEFT JOIN LATERAL (SELECT count(*) AS bids, count(DISTINCT BH.bidder_id) AS bidders FROM pl_bid_history BH
 WHERE BH.auction_id = V.auction_id AND BH.inventory_id = V.inventory_id AND nvl(BH.bidder_id, 1) <> 1) B ON true
GROUP BY V.auction_code, V.auction_date, V.sale_line_name
ORDER BY V.auction_date, V.auction_code, V.sale_line_name
$sql$);

-- Bidder Attendance: per auction between the days the bidders registered, checked in and bidding on
-- line.
CALL public.put_report_sql(ARRAY['BidderAttendanceReport.frf'], $sql$
SELECT A.code AS auction_code, A.the_date AS auction_date, nvl(L.name, '') AS yard_name, count(AB.buyer_id) AS registered,
 count(AB.checkin_date) AS checked_in, count(*) FILTER (WHERE nvl(AB.online_bidder, 0) > 0) AS online,
 sum(nvl(AB.guests, 0)) AS guests
FROM (SELECT to_date(nullif(cast(:start_date as text), ''), 'DD-MON-YYYY') AS start_date,
 to_date(nullif(cast(:end_date as text), ''), 'DD-MON-YYYY') AS end_date) PRM
JOIN pl_auction A ON A.pool_id = cast(:pool_id as integer) AND trunc(A.the_date) BETWEEN PRM.start_date AND PRM.end_date
LEFT JOIN pl_location L ON L.id = A.location_id
JOIN pl_auction_buyers AB ON AB.auction_id = A.id
WHERE cast(:yard_id as integer) IN (0, -1) OR pl_report_yard_match(cast(:yard_id as integer), A.location_id, L.network_pool)
GROUP BY A.code, A.the_date, L.name
ORDER BY A.the_date, A.code
$sql$);

-- Rerun Report (Sold Cars): the vehicles sold between the days that ran more than once, with their
-- runs.
CALL public.put_report_sql(ARRAY['RerunReport.frf'], $sql$
SELECT V.vendor_name, V.ctrl_num, V.claim_num, V.year, V.make, V.model, V.auction_code, V.acv, V.sale_amount, (SELECT count(*) FROM pl_auction_inventory R JOIN pl_auction RA ON RA.id = R.auction_id
  WHERE R.inventory_id = V.inventory_id AND RA.the_date <= V.auction_date) AS runs
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), cast(:end_date as text), cast(:predicate as text),
 cast(:items as text), NULL, cast(:vendor_type as integer), NULL, NULL, NULL) V
WHERE V.is_sold > 0 AND (SELECT count(*) FROM pl_auction_inventory R JOIN pl_auction RA ON RA.id = R.auction_id
  WHERE R.inventory_id = V.inventory_id AND RA.the_date <= V.auction_date) > 1
ORDER BY V.vendor_name, V.ctrl_num
$sql$);

-- Vendor Auction Run (With Reruns): every run of the vendors' vehicles between the days, the unsold
-- ones' reruns among them.
CALL public.put_report_sql(ARRAY['RerunForNotSoldCarsReport.frf'], $sql$
SELECT V.vendor_name, V.ctrl_num, V.claim_num, V.year, V.make, V.model, V.auction_code, V.auction_date, V.sale_status,
 V.bid_amount, (SELECT count(*) FROM pl_auction_inventory R JOIN pl_auction RA ON RA.id = R.auction_id
  WHERE R.inventory_id = V.inventory_id AND RA.the_date <= V.auction_date) AS runs
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), cast(:end_date as text), cast(:predicate as text),
 cast(:items as text), NULL, cast(:vendor_type as integer), cast(:yard_id as integer), NULL, NULL) V
ORDER BY V.vendor_name, V.ctrl_num, V.auction_date
$sql$);

-- Charge Summary: the vehicle charges dated between the days, per charge name.
CALL public.put_report_sql(ARRAY['ChargeSummary.frf'], $sql$
SELECT nvl(C.charge_name, '(No Name)') AS charge_name, count(*) AS charges, count(DISTINCT C.inventory_id) AS vehicles,
 sum(C.amount) AS amount
FROM (SELECT to_date(nullif(cast(:start_date as text), ''), 'DD-MON-YYYY') AS start_date,
 to_date(nullif(cast(:end_date as text), ''), 'DD-MON-YYYY') AS end_date) PRM
CROSS JOIN pl_report_vehicles(cast(:pool_id as integer), cast(:predicate as text), cast(:items as text), NULL,
 cast(:vendor_type as integer), cast(:yard_id as integer)) V
JOIN pl_inventory_charges C ON C.inventory_id = V.id AND C.charge_date >= PRM.start_date AND C.charge_date < PRM.end_date + 1
GROUP BY C.charge_name
ORDER BY C.charge_name
$sql$);

-- Pick-Up/Pay-Out: per vendor the vehicles picked up and the vehicles paid out between the days.
CALL public.put_report_sql(ARRAY['PickUpPayOut.frf'], $sql$
SELECT nvl(V.vendor_name, '(No Vendor)') AS vendor_name, count(*) FILTER (WHERE V.pickup_date >= PRM.start_date AND V.pickup_date < PRM.end_date + 1) AS picked_up,
 count(*) FILTER (WHERE V.vendor_paid_date >= PRM.start_date AND V.vendor_paid_date < PRM.end_date + 1) AS paid_out,
 coalesce(sum(V.sale_amount) FILTER (WHERE V.vendor_paid_date >= PRM.start_date AND V.vendor_paid_date < PRM.end_date + 1), 0) AS paid_out_sales
FROM (SELECT to_date(nullif(cast(:start_date as text), ''), 'DD-MON-YYYY') AS start_date,
 to_date(nullif(cast(:end_date as text), ''), 'DD-MON-YYYY') AS end_date) PRM
CROSS JOIN pl_report_vehicles(cast(:pool_id as integer), NULL, cast(:items as text), NULL, NULL, NULL) V
GROUP BY V.vendor_name
HAVING count(*) FILTER (WHERE V.pickup_date >= PRM.start_date AND V.pickup_date < PRM.end_date + 1
 OR V.vendor_paid_date >= PRM.start_date AND V.vendor_paid_date < PRM.end_date + 1) > 0
ORDER BY V.vendor_name
$sql$);

-- Pick-Up/Pay-Out for Vendors: the same per office of the chosen vendors.
CALL public.put_report_sql(ARRAY['PickupPayoutForInsuranceCos.frf'], $sql$
SELECT V.vendor_name, V.office_name, count(*) FILTER (WHERE V.pickup_date >= PRM.start_date AND V.pickup_date < PRM.end_date + 1) AS picked_up,
 count(*) FILTER (WHERE V.vendor_paid_date >= PRM.start_date AND V.vendor_paid_date < PRM.end_date + 1) AS paid_out,
 coalesce(sum(V.sale_amount) FILTER (WHERE V.vendor_paid_date >= PRM.start_date AND V.vendor_paid_date < PRM.end_date + 1), 0) AS paid_out_sales
FROM (SELECT to_date(nullif(cast(:start_date as text), ''), 'DD-MON-YYYY') AS start_date,
 to_date(nullif(cast(:end_date as text), ''), 'DD-MON-YYYY') AS end_date) PRM
CROSS JOIN pl_report_vehicles(cast(:pool_id as integer), cast(:predicate as text), cast(:items as text), NULL,
 cast(:vendor_type as integer), NULL) V
GROUP BY V.vendor_name, V.office_name
HAVING count(*) FILTER (WHERE V.pickup_date >= PRM.start_date AND V.pickup_date < PRM.end_date + 1
 OR V.vendor_paid_date >= PRM.start_date AND V.vendor_paid_date < PRM.end_date + 1) > 0
ORDER BY V.vendor_name, V.office_name
$sql$);

-- Pick-Up/Pay-Out by State and County: per state and county of the vehicles' locations.
CALL public.put_report_sql(ARRAY['CallInReportByCounty.frf'], $sql$
SELECT nvl(V.location_state, '(None)') AS location_state, nvl(V.location_county, '(None)') AS location_county, count(*) FILTER (WHERE V.pickup_date >= PRM.start_date AND V.pickup_date < PRM.end_date + 1) AS picked_up,
 count(*) FILTER (WHERE V.vendor_paid_date >= PRM.start_date AND V.vendor_paid_date < PRM.end_date + 1) AS paid_out,
 coalesce(sum(V.sale_amount) FILTER (WHERE V.vendor_paid_date >= PRM.start_date AND V.vendor_paid_date < PRM.end_date + 1), 0) AS paid_out_sales
FROM (SELECT to_date(nullif(cast(:start_date as text), ''), 'DD-MON-YYYY') AS start_date,
 to_date(nullif(cast(:end_date as text), ''), 'DD-MON-YYYY') AS end_date) PRM
CROSS JOIN pl_report_vehicles(cast(:pool_id as integer), cast(:predicate as text), cast(:items as text), NULL,
 cast(:vendor_type as integer), cast(:yard_id as integer)) V
GROUP BY V.location_state, V.location_county
HAVING count(*) FILTER (WHERE V.pickup_date >= PRM.start_date AND V.pickup_date < PRM.end_date + 1
 OR V.vendor_paid_date >= PRM.start_date AND V.vendor_paid_date < PRM.end_date + 1) > 0
ORDER BY V.location_state, V.location_county
$sql$);

-- Pick-Up Report by State and County: per state and county of the vehicles' locations.
CALL public.put_report_sql(ARRAY['PickUpReportByCounty.frf'], $sql$
SELECT nvl(V.location_state, '(None)') AS location_state, nvl(V.location_county, '(None)') AS location_county, count(*) FILTER (WHERE V.pickup_date >= PRM.start_date AND V.pickup_date < PRM.end_date + 1) AS picked_up,
 count(*) FILTER (WHERE V.call_date >= PRM.start_date AND V.call_date < PRM.end_date + 1) AS called_in
FROM (SELECT to_date(nullif(cast(:start_date as text), ''), 'DD-MON-YYYY') AS start_date,
 to_date(nullif(cast(:end_date as text), ''), 'DD-MON-YYYY') AS end_date) PRM
CROSS JOIN pl_report_vehicles(cast(:pool_id as integer), cast(:predicate as text), cast(:items as text), NULL,
 cast(:vendor_type as integer), cast(:yard_id as integer)) V
GROUP BY V.location_state, V.location_county
HAVING count(*) FILTER (WHERE V.pickup_date >= PRM.start_date AND V.pickup_date < PRM.end_date + 1) > 0
ORDER BY V.location_state, V.location_county
$sql$);

-- Official Time Analysis: per vendor the average calendar days from call to pickup, pickup to sale and
-- sale to payment of the vehicles sold between the days.
CALL public.put_report_sql(ARRAY['TimeAnalysisReport.frf'], $sql$
SELECT V.vendor_name, count(*) AS sold,
 round(avg(pl_calendar_days(V.call_date, V.pickup_date)), 1) AS call_to_pickup,
 round(avg(pl_calendar_days(V.pickup_date, V.sale_date)), 1) AS pickup_to_sale,
 round(avg(pl_calendar_days(V.sale_date, V.paid_date)), 1) AS sale_to_paid,
 round(avg(pl_calendar_days(V.call_date, V.sale_date)), 1) AS call_to_sale
FROM (SELECT to_date(nullif(cast(:start_date as text), ''), 'DD-MON-YYYY') AS start_date,
 to_date(nullif(cast(:end_date as text), ''), 'DD-MON-YYYY') AS end_date) PRM
CROSS JOIN pl_report_vehicles(cast(:pool_id as integer), cast(:predicate as text), cast(:items as text), NULL,
 cast(:vendor_type as integer), cast(:yard_id as integer)) V
WHERE V.sale_date >= PRM.start_date AND V.sale_date < PRM.end_date + 1
GROUP BY V.vendor_name
ORDER BY V.vendor_name
$sql$);

-- Title Time Analysis: per vendor the average calendar days from pickup to the title from the vendor
-- and from the state.
CALL public.put_report_sql(ARRAY['TitleTimeAnalysisReport.frf'], $sql$
SELECT V.vendor_name, count(*) AS sold,
 round(avg(pl_calendar_days(V.pickup_date, V.title_vendor_received_date)), 1) AS pickup_to_vendor_title,
 round(avg(pl_calendar_days(V.pickup_date, V.title_state_received_date)), 1) AS pickup_to_state_title,
 count(*) FILTER (WHERE V.title_vendor_received_date IS NULL AND V.title_state_received_date IS NULL) AS without_title
FROM (SELECT to_date(nullif(cast(:start_date as text), ''), 'DD-MON-YYYY') AS start_date,
 to_date(nullif(cast(:end_date as text), ''), 'DD-MON-YYYY') AS end_date) PRM
CROSS JOIN pl_report_vehicles(cast(:pool_id as integer), cast(:predicate as text), cast(:items as text), NULL,
 cast(:vendor_type as integer), cast(:yard_id as integer)) V
WHERE V.sale_date >= PRM.start_date AND V.sale_date < PRM.end_date + 1
GROUP BY V.vendor_name
ORDER BY V.vendor_name
$sql$);

-- Cycle Time (Calendar Days): each vehicle sold between the days with its days from call to pickup,
-- pickup to sale and call to sale.
CALL public.put_report_sql(ARRAY['TimeCycleReport.frf'], $sql$
SELECT V.vendor_name, V.ctrl_num, V.claim_num, V.year, V.make, V.model, V.call_date, V.pickup_date, V.sale_date,
 pl_calendar_days(V.call_date, V.pickup_date) AS call_to_pickup, pl_calendar_days(V.pickup_date, V.sale_date) AS pickup_to_sale, pl_calendar_days(V.call_date, V.sale_date) AS call_to_sale
FROM (SELECT to_date(nullif(cast(:start_date as text), ''), 'DD-MON-YYYY') AS start_date,
 to_date(nullif(cast(:end_date as text), ''), 'DD-MON-YYYY') AS end_date) PRM
CROSS JOIN pl_report_vehicles(cast(:pool_id as integer), cast(:predicate as text), cast(:items as text), NULL,
 cast(:vendor_type as integer), cast(:yard_id as integer)) V
WHERE V.sale_date >= PRM.start_date AND V.sale_date < PRM.end_date + 1
ORDER BY V.vendor_name, V.sale_date, V.ctrl_num
$sql$);

-- Cycle Time (Business Days): each vehicle sold between the days with its days from call to pickup,
-- pickup to sale and call to sale.
CALL public.put_report_sql(ARRAY['TimeCycleReportBusinessDays.frf'], $sql$
SELECT V.vendor_name, V.ctrl_num, V.claim_num, V.year, V.make, V.model, V.call_date, V.pickup_date, V.sale_date,
 pl_business_days(V.pool_id, V.call_date, V.pickup_date) AS call_to_pickup, pl_business_days(V.pool_id, V.pickup_date, V.sale_date) AS pickup_to_sale, pl_business_days(V.pool_id, V.call_date, V.sale_date) AS call_to_sale
FROM (SELECT to_date(nullif(cast(:start_date as text), ''), 'DD-MON-YYYY') AS start_date,
 to_date(nullif(cast(:end_date as text), ''), 'DD-MON-YYYY') AS end_date) PRM
CROSS JOIN pl_report_vehicles(cast(:pool_id as integer), cast(:predicate as text), cast(:items as text), NULL,
 cast(:vendor_type as integer), cast(:yard_id as integer)) V
WHERE V.sale_date >= PRM.start_date AND V.sale_date < PRM.end_date + 1
ORDER BY V.vendor_name, V.sale_date, V.ctrl_num
$sql$);

-- Vehicles Sold but Not Paid by Buyers: sold between the days and not paid yet, per buyer.
CALL public.put_report_sql(ARRAY['CarsSoldButNotPaid.frf'], $sql$
SELECT nvl(V.buyer_name, '(No Buyer)') AS buyer_name, V.buyer_num, V.auction_code, V.sale_date, V.ctrl_num, V.year, V.make,
 V.model, V.sale_amount, nvl(V.buyer_fee, 0) AS buyer_fee, V.sale_amount + nvl(V.buyer_fee, 0) AS amount_due
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), cast(:end_date as text), NULL,
 cast(:items as text), NULL, NULL, cast(:yard_id as integer), NULL, NULL) V
WHERE V.is_sold > 0 AND V.paid_date IS NULL
ORDER BY V.buyer_name, V.sale_date, V.ctrl_num
$sql$);

-- Vehicles To Be Delivered To Buyers: sold at the auctions between the days and still on the lot.
CALL public.put_report_sql(ARRAY['CarsAreToBeDelivered.frf'], $sql$
SELECT V.auction_code, V.auction_date, nvl(V.buyer_name, '(No Buyer)') AS buyer_name, V.buyer_num, V.ctrl_num, V.year, V.make,
 V.model, V.yard_name, V.lot_row, V.lot_slot, V.paid_date
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), cast(:end_date as text), NULL,
 cast(:items as text), NULL, NULL, cast(:yard_id as integer), NULL, NULL) V
WHERE V.is_sold > 0 AND V.offlot_date IS NULL
ORDER BY V.auction_date, V.buyer_name, V.ctrl_num
$sql$);

-- Call-In Report by City: the vehicles called in between the days per city of their location.
CALL public.put_report_sql(ARRAY['CallInReport.frf'], $sql$
SELECT nvl(V.location_state, '(None)') AS location_state, nvl(V.location_city, '(None)') AS location_city, count(*) AS called_in,
 count(V.pickup_date) AS picked_up
FROM (SELECT to_date(nullif(cast(:start_date as text), ''), 'DD-MON-YYYY') AS start_date,
 to_date(nullif(cast(:end_date as text), ''), 'DD-MON-YYYY') AS end_date) PRM
CROSS JOIN pl_report_vehicles(cast(:pool_id as integer), cast(:predicate as text), cast(:items as text), NULL,
 cast(:vendor_type as integer), cast(:yard_id as integer)) V
WHERE V.call_date >= PRM.start_date AND V.call_date < PRM.end_date + 1
GROUP BY V.location_state, V.location_city
ORDER BY V.location_state, V.location_city
$sql$);

-- Call-In Breakdown: per vendor the vehicles called in between the days inside the pool's city and
-- outside it.
CALL public.put_report_sql(ARRAY['CallInBreakDown.frf'], $sql$
SELECT V.vendor_name, count(*) AS called_in,
 count(*) FILTER (WHERE upper(trim(V.location_city)) = upper(trim(cast(:city as text)))) AS in_city,
 count(*) FILTER (WHERE upper(trim(nvl(V.location_city, ' '))) <> upper(trim(nvl(cast(:city as text), ' ')))) AS out_of_city,
 count(V.pickup_date) AS picked_up
FROM (SELECT to_date(nullif(cast(:start_date as text), ''), 'DD-MON-YYYY') AS start_date,
 to_date(nullif(cast(:end_date as text), ''), 'DD-MON-YYYY') AS end_date) PRM
CROSS JOIN pl_report_vehicles(cast(:pool_id as integer), cast(:predicate as text), cast(:items as text), NULL,
 cast(:vendor_type as integer), cast(:yard_id as integer)) V
WHERE V.call_date >= PRM.start_date AND V.call_date < PRM.end_date + 1
GROUP BY V.vendor_name
ORDER BY V.vendor_name
$sql$);

-- Items stored more than the chosen days: on the lot, not sold and not gone, stored longer than :days
-- days.
CALL public.put_report_sql(ARRAY['CarsStoredMoreThan30Days.frf'], $sql$
SELECT V.vendor_name, V.yard_name, V.ctrl_num, V.claim_num, V.year, V.make, V.model, V.moved_to_lot_date,
 pl_calendar_days(V.moved_to_lot_date, sysdate()) AS days_stored
FROM pl_report_vehicles(cast(:pool_id as integer), cast(:predicate as text), cast(:items as text), NULL,
 cast(:vendor_type as integer), NULL) V
WHERE V.moved_to_lot_date IS NOT NULL AND V.offlot_date IS NULL AND V.sale_date IS NULL AND V.closed_date IS NULL
 AND pl_calendar_days(V.moved_to_lot_date, sysdate()) > cast(:days as integer)
ORDER BY V.vendor_name, V.moved_to_lot_date, V.ctrl_num
$sql$);

-- Vehicles With Keys: per vendor the share of vehicles with keys among those whose chosen date
-- (pickup, call or sale) falls between the days.
CALL public.put_report_sql(ARRAY['VehiclesWithKeys.frf'], $sql$
SELECT V.vendor_name, count(*) AS vehicles, count(*) FILTER (WHERE nvl(V.keys, 0) > 0) AS with_keys,
 round(100 * pl_report_share(count(*) FILTER (WHERE nvl(V.keys, 0) > 0), count(*)), 1) AS keys_share
FROM (SELECT to_date(nullif(cast(:start_date as text), ''), 'DD-MON-YYYY') AS start_date,
 to_date(nullif(cast(:end_date as text), ''), 'DD-MON-YYYY') AS end_date, cast(:sort_order as text) AS by_date) PRM
CROSS JOIN pl_report_vehicles(cast(:pool_id as integer), cast(:predicate as text), cast(:items as text), NULL,
 cast(:vendor_type as integer), cast(:yard_id as integer)) V
CROSS JOIN LATERAL (SELECT CASE PRM.by_date WHEN 'I.call_date' THEN V.call_date WHEN 'I.sale_date' THEN V.sale_date
 ELSE V.pickup_date END AS day) D
WHERE D.day >= PRM.start_date AND D.day < PRM.end_date + 1
GROUP BY V.vendor_name
ORDER BY V.vendor_name
$sql$);

-- Vehicles With LOS: per vendor the share of the vehicles sold between the days whose charges exceed
-- the sale amount.
CALL public.put_report_sql(ARRAY['VehiclesWithLOS.frf'], $sql$
SELECT V.vendor_name, count(*) AS sold, count(*) FILTER (WHERE nvl(C.total_charges, 0) > V.sale_amount) AS with_los,
 round(100 * pl_report_share(count(*) FILTER (WHERE nvl(C.total_charges, 0) > V.sale_amount), count(*)), 1) AS los_share,
 coalesce(sum(nvl(C.total_charges, 0) - V.sale_amount) FILTER (WHERE nvl(C.total_charges, 0) > V.sale_amount), 0) AS los_total
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), cast(:end_date as text), cast(:predicate as text),
 cast(:items as text), NULL, cast(:vendor_type as integer), cast(:yard_id as integer), NULL, NULL) V
LEFT JOIN vw_pl_report_charges C ON C.inventory_id = V.inventory_id
WHERE V.is_sold > 0
GROUP BY V.vendor_name
ORDER BY V.vendor_name
$sql$);

-- Vehicles For Sale Line: per vendor and sale line the vehicles offered between the days and their
-- share of the vendor's.
CALL public.put_report_sql(ARRAY['VehiclesForSaleLine.frf'], $sql$
SELECT V.vendor_name, V.sale_line_name, count(*) AS offered, count(*) FILTER (WHERE V.is_sold > 0) AS sold,
 round(100 * pl_report_share(count(*), sum(count(*)) OVER (PARTITION BY V.vendor_name)), 1) AS line_share
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), cast(:end_date as text), cast(:predicate as text),
 cast(:items as text), NULL, cast(:vendor_type as integer), cast(:yard_id as integer), cast(:saleline_id as integer), NULL) V
GROUP BY V.vendor_name, V.sale_line_name
ORDER BY V.vendor_name, V.sale_line_name
$sql$);

-- Market Report: per make and model the vehicles sold between the days with the lowest, average and
-- highest sale.
CALL public.put_report_sql(ARRAY['MarketReport.frf'], $sql$
SELECT nvl(V.make, '(None)') AS make, nvl(V.model, '') AS model, count(*) AS sold, min(V.sale_amount) AS lowest_sale,
 round(avg(V.sale_amount), 2) AS average_sale, max(V.sale_amount) AS highest_sale, sum(V.sale_amount) AS sale_total
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), cast(:end_date as text), cast(:predicate as text),
 cast(:items as text), NULL, cast(:vendor_type as integer), cast(:yard_id as integer), NULL, NULL) V
WHERE V.is_sold > 0
GROUP BY V.make, V.model
ORDER BY V.make, V.model
$sql$);

-- Exceptional Events (No Reports): the exceptional events between the days without the report runs.
CALL public.put_report_sql(ARRAY['ExceptionalEventsNoReports.frf'], $sql$
SELECT E.event_type, E.event_date, coalesce(U.username::text, E.db_user::text) AS user_name, I.ctrl_num,
 E.object_id, E.fee_name, E.old_value, E.new_value
FROM (SELECT cast(:pool_id as integer) AS pool_id,
 to_date(cast(:start_date as text), 'DD-MON-YYYY') AS start_date,
 to_date(cast(:end_date as text), 'DD-MON-YYYY') AS end_date) PRM
JOIN pl_exception_event E ON E.pool_id = PRM.pool_id AND E.event_date >= PRM.start_date
 AND E.event_date < PRM.end_date + 1 AND E.event_type <> 'REPORT_RUN'
LEFT JOIN app_users U ON U.id = E.user_id
LEFT JOIN pl_inventory I ON I.id = E.inventory_id
ORDER BY E.event_type, E.event_date, E.id
$sql$);

-- The catalogue rows: the regular and the whole-car "Statistical Reports", then "Standard Reports". The standard
-- group's entries of the inventory and accounting reports wait, disabled, for those reports.
CALL public.put_report_entry('REGULAR', 4010,
    'Statistical Reports > Recovery Rates Reports > Recovery Rates for Vendors', 'InsuranceCosRecoveryRates1',
    report_file => 'InsuranceCosRecoveryRates.frf',
    title => 'Recovery Rates Between %s And %s, For %s, Yard: %s\r\n%s',
    title_args => '{start_date,end_date,items,yard,vendor}', dialog => 'Recovery Rates', totals_only => true,
    vendor => 1, items => true, company_type => true, yard => true, start_date => 'prev_month_first',
    end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4020,
    'Statistical Reports > Recovery Rates Reports > Recovery Rates for Vendors with Keys',
    'InsuranceCosRecoveryRatesWithKeys1', report_file => 'InsuranceCosRecoveryRatesWithKeys.frf',
    title => 'Recovery Rates With Keys Between %s And %s, For %s, Yard: %s\r\n%s',
    title_args => '{start_date,end_date,items,yard,vendor}', dialog => 'Recovery Rates', totals_only => true,
    vendor => 1, items => true, company_type => true, yard => true, start_date => 'prev_month_first',
    end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4030,
    'Statistical Reports > Statistical Sales Reports > Statistical Sales Report for Vendors',
    'StatisticalReportForInsurance1', report_file => 'StatisticalReportForInsurance.frf',
    title => 'Statistical Report For Vehicles Sold Between %s And %s On %s For\r\n%s, %s, Yard: %s',
    title_args => '{start_date,end_date,sale_line,vendor,items,yard}', dialog => 'Statictical Report',
    sale_line => true, totals_only => true, vendor => 1, items => true, company_type => true, yard => true,
    start_date => 'prev_month_first', end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4040,
    'Statistical Reports > Statistical Sales Reports > Statistical Sales Report for Year Models',
    'StatisticalYearModelReport1', report_file => 'StatisticalYearModelReport.frf',
    title => 'Year Model Report For Vehicles Sold Between %s And %s On %s For\r\n%s, %s, Yard: %s',
    title_args => '{start_date,end_date,sale_line,vendor,items,yard}', dialog => 'Statictical Year Model Report',
    sale_line => true, totals_only => true, vendor => 1, items => true, company_type => true, yard => true,
    start_date => 'prev_month_first', end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4050,
    'Statistical Reports > Statistical Sales Reports > Statistical Sales Report for Year Models (State Farm)',
    'StatisticalYearModelReportSF1', report_file => 'StatisticalYearModelReportSF.frf',
    title => 'Year Model Report (SF) For Vehicles Sold Between %s And %s On %s For\r\n%s, %s, Yard: %s',
    title_args => '{start_date,end_date,sale_line,vendor,items,yard}', dialog => 'Statictical Year Model Report (SF)',
    sale_line => true, totals_only => true, vendor => 1, items => true, company_type => true, yard => true,
    start_date => 'prev_month_first', end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4060,
    'Statistical Reports > Statistical Sales Reports > Statistical Sales Report for Title Types',
    'StatisticalTitleTypesReport1', report_file => 'StatisticalTitleTypesReport.frf',
    title => 'Title Types Report For Vehicles Sold Between %s And %s On %s For\r\n%s, %s, Yard: %s',
    title_args => '{start_date,end_date,sale_line,vendor,items,yard}', dialog => 'Statictical Title Types Report',
    sale_line => true, totals_only => true, vendor => 1, items => true, company_type => true, yard => true,
    start_date => 'prev_month_first', end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4070,
    'Statistical Reports > Statistical Sales Reports > Statistical Sales Report for Pickup Location City',
    'StatisticalZIPCodesReport1', report_file => 'StatisticalZIPCodesReport.frf',
    title => 'ZIP Codes Report For Vehicles Sold Between %s And %s On %s For\r\n%s, %s, Yard: %s',
    title_args => '{start_date,end_date,sale_line,vendor,items,yard}', dialog => 'Statictical ZIP Codes Report',
    sale_line => true, totals_only => true, vendor => 1, items => true, company_type => true, yard => true,
    start_date => 'prev_month_first', end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4080,
    'Statistical Reports > Sales Analysis Reports > Sales Analysis Report for Vendor Offices', 'SalesAnalisis1',
    report_file => 'SalesAnalisis.frf',
    title => 'Sales Analysis Report For Vehicles Sold Between %s And %s On %s For\r\n%s, %s, Yard: %s,%s',
    title_args => '{start_date,end_date,sale_line,vendor,items,yard,parties}', dialog => 'Sales Analysis Report',
    sale_line => true, parties => true, vendor => 1, items => true, company_type => true, yard => true,
    start_date => 'prev_month_first', end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4090,
    'Statistical Reports > Sales Analysis Reports > Sales Analysis Report for Vendors', 'SalesAnalysisForVendor1',
    report_file => 'SalesAnalysisForVendor.frf',
    title => 'Sales Analysis Report For Vehicles Sold Between %s And %s On %s for\r\n%s, %s, Yard: %s, %s',
    title_args => '{start_date,end_date,sale_line,vendor,items,yard,parties}',
    dialog => 'Vendor Sales Analysis Report', sale_line => true, parties => true, vendor => 1, items => true,
    company_type => true, yard => true, start_date => 'prev_month_first', end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4100,
    'Statistical Reports > Sales Analysis Reports > Sales Analysis Report for Vendors (In Business Days)',
    'SalesAnalysisForVendorBDays1', report_file => 'SalesAnalysisForVendorBDays.frf',
    title => 'Sales Analysis Report For Vehicles Sold Between %s And %s On %s for\r\n%s, %s, Yard: %s, %s',
    title_args => '{start_date,end_date,sale_line,vendor,items,yard,parties}',
    dialog => 'Vendor Sales Analysis Report', sale_line => true, parties => true, vendor => 1, items => true,
    company_type => true, yard => true, start_date => 'prev_month_first', end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4110,
    'Statistical Reports > Sales Analysis Reports > Sales Analysis Totals Report', 'SalesAnalysisTotals1',
    report_file => 'SalesAnalysisTotals.frf',
    title => 'Sales Analysis Totals Report For Vehicles Sold Between %s And %s On %s for\r\n%s, %s, Yard: %s, %s',
    title_args => '{start_date,end_date,sale_line,vendor,items,yard,parties}',
    dialog => 'Sales Analysis Totals Report', sale_line => true, parties => true, vendor => 1, items => true,
    company_type => true, yard => true, start_date => 'prev_month_first', end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4120,
    'Statistical Reports > Sales Analysis Reports > Sales Analysis Totals Report (Cars with ACV only)',
    'SalesAnalysisTotalsACVCars1', report_file => 'SalesAnalysisTotalsACVCars.frf',
    title => 'Sales Analysis Totals Report For Vehicles with ACV Sold Between %s And %s On %s for\r\n%s, %s, Yard: %s, %s',
    title_args => '{start_date,end_date,sale_line,vendor,items,yard,parties}',
    dialog => 'Sales Analysis Totals Report (ACV Cars)', sale_line => true, parties => true, vendor => 1,
    items => true, company_type => true, yard => true, start_date => 'prev_month_first',
    end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4130, 'Statistical Reports > Vendor Revenue Analysis',
    'VehicleSalesBreakdown1', report_file => 'VehicleSalesBreakdown.frf',
    title => 'Vendor Revenue Analysis Report Between %s And %s For\r\n%s, %s, Yard: %s',
    title_args => '{start_date,end_date,vendor,items,yard}', dialog => 'Vendor Revenue Analysis', vendor => 1,
    items => true, company_type => true, yard => true, start_date => 'prev_month_first',
    end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4140, 'Statistical Reports > Vendor Revenue Analysis Details',
    'VehicleSalesBreakdownDetails1', report_file => 'VehicleSalesBreakdownDetails.frf',
    title => 'Vendor Revenue Analysis Report Between %s And %s For\r\n%s, %s, Yard: %s',
    title_args => '{start_date,end_date,vendor,items,yard}', dialog => 'Vendor Revenue Analysis', totals_only => true,
    vendor => 1, items => true, company_type => true, yard => true, start_date => 'prev_month_first',
    end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4150, 'Statistical Reports > Revenue Reports > Vendor Revenue',
    'VendorRevenue1', report_file => 'VendorRevenue.frf',
    title => 'Vendor Revenue Report For Vehicles Sold Between %s And %s For\r\n%s, %s, Yard: %s',
    title_args => '{start_date,end_date,vendor,items,yard}', dialog => 'Vendor Revenue Report', vendor => 1,
    items => true, company_type => true, yard => true, start_date => 'prev_month_first',
    end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4160, 'Statistical Reports > Revenue Reports > Buyer Revenue',
    'BuyerRevenue1', report_file => 'BuyerRevenue.frf', title => 'Buyer Revenue Report Between %s And %s',
    title_args => '{start_date,end_date}', dialog => 'Buyer Revenue Report', items => true, company_type => true,
    yard => true, start_date => 'prev_month_first', end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4170, 'Statistical Reports > Revenue Reports > DPV Revenue', 'DPVRevenue1',
    report_file => 'DPVRevenue.frf',
    title => 'DPV Revenue Report For Vehicles Sold Between %s And %s For\r\n%s, %s, Yard: %s',
    title_args => '{start_date,end_date,vendor,items,yard}', dialog => 'DPV Revenue Report', totals_only => true,
    vendor => 1, items => true, company_type => true, yard => true, start_date => 'prev_month_first',
    end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4180, 'Statistical Reports > Revenue Reports > Company (A/R) Revenue',
    'DealerRevenue1', report_file => 'DealerRevenue.frf', title => 'Company (A/R) Revenue Report Between %s And %s',
    title_args => '{start_date,end_date}', dialog => 'Company (A/R) Revenue Report', company_type => true,
    totals_only => true, start_date => 'prev_month_first', end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4190, 'Statistical Reports > Revenue Reports > Total Revenue',
    'TotalRevenue1', report_file => 'TotalRevenue.frf', title => 'Total Revenue Report Between %s And %s',
    title_args => '{start_date,end_date}', dialog => 'Total Revenue Report', company_type => true,
    totals_only => true, start_date => 'prev_month_first', end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4200, 'Statistical Reports > Bidding Analysis Report', 'BiddingAnalysis1',
    report_file => 'BiddingAnalysis.frf',
    title => 'Bidding Analysis Report Between %s And %s For\r\nAuction: %s, Items: %s, Yard: %s, Vendor: %s',
    title_args => '{start_date,end_date,auction,items,yard,vendor}', dialog => 'Bidding Analysis', vendor => 1,
    auction => true, items => true, yard => true, totals_only => true, start_date => 'prev_month_first',
    end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4210, 'Statistical Reports > Bidder Attendance Report',
    'BidderAttendanceReport1', report_file => 'BidderAttendanceReport.frf',
    title => 'Bidder Attendance Report Between %s And %s', title_args => '{start_date,end_date}',
    dialog => 'Bidder Attendance', start_date => 'year_first', end_date => 'prev_month_last', yard => true);
CALL public.put_report_entry('REGULAR', 4220, 'Statistical Reports > Auction Results for Vendors',
    'StatisticalSalesResults1', report_file => 'StatisticalSalesResults.frf',
    title => 'Auction Sales Results For Vehicles Sold Between %s And %s On %s For\r\n%s, %s, Yard: %s',
    title_args => '{start_date,end_date,sale_line,vendor,items,yard}', dialog => 'Auction Results', sale_line => true,
    vendor => 1, items => true, company_type => true, yard => true, start_date => 'prev_month_first',
    end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4230, 'Statistical Reports > Rerun Report For Sold Cars', 'RerunReport1',
    report_file => 'RerunReport.frf',
    title => 'Rerun Report (Sold Cars) from %s to %s for\r\n%s, Items: %s, Vendor Type: %s',
    title_args => '{start_date,end_date,vendor,items,company_type}', dialog => 'Rerun Report', vendor => 1,
    items => true, company_type => true, start_date => 'prev_month_first', end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4240, 'Statistical Reports > Vendor Auction Run (With Reruns) Report',
    'RerunForNotSoldCarsReport1', report_file => 'RerunForNotSoldCarsReport.frf',
    title => 'Vendor Auction Run (With reruns) Report for\r\n%s, Items: %s, Vendor Type: %s',
    title_args => '{vendor,items,company_type}', dialog => 'Vendor Auction Run Report', vendor => 1,
    start_date => 'month_first', end_date => 'today', items => true, company_type => true, yard => true);
CALL public.put_report_entry('REGULAR', 4250, 'Statistical Reports > Charge Summary Report', 'ChargeSummary1',
    report_file => 'ChargeSummary.frf', title => 'Charge Summary Report From %s To %s, %s, %s',
    title_args => '{start_date,end_date,items,yard}', dialog => 'Charge Summary Report', vendor => 1, items => true,
    company_type => true, yard => true, start_date => 'prev_month_first', end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4260, 'Statistical Reports > Pick-Up/Pay-Out Report', 'PickUpPayOut1',
    report_file => 'PickUpPayOut.frf', title => 'Pick-Up/Pay-Out Report from %s to %s',
    title_args => '{start_date,end_date}', dialog => 'Pickup/Payout Report', items => true,
    start_date => 'prev_month_first', end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4270, 'Statistical Reports > Pick-Up/Pay-Out Report for Vendors',
    'PickupPayoutForInsuranceCos1', report_file => 'PickupPayoutForInsuranceCos.frf',
    title => 'Pick-Up / Pay-Out Report from %s to %s for Insurance Company\r\n%s',
    title_args => '{start_date,end_date,vendor}', dialog => 'Pickup/Payout Report', vendor => 1, items => true,
    company_type => true, start_date => 'prev_month_first', end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4280,
    'Statistical Reports > Pick-Up/Pay-Out Report by Location State and County', 'CallInReportByCounty1',
    report_file => 'CallInReportByCounty.frf',
    title => 'Pick-Up/Pay-Out Report By State County From %s To %s, For yard: %s\r\nVendor: %s, Items: %s, Vendor Type: %s',
    title_args => '{start_date,end_date,yard,vendor,items,company_type}', dialog => 'Pick-Up Report', vendor => 1,
    items => true, company_type => true, yard => true, start_date => 'prev_month_first',
    end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4290, 'Statistical Reports > Pick-Up Report by State and County',
    'PickUpReportByCounty1', report_file => 'PickUpReportByCounty.frf',
    title => 'Pick-Up Report By State County From %s To %s, For yard: %s\r\nVendor: %s, Items: %s, Vendor Type: %s',
    title_args => '{start_date,end_date,yard,vendor,items,company_type}', dialog => 'Call-In Report', vendor => 1,
    items => true, company_type => true, yard => true, start_date => 'prev_month_first',
    end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4300, 'Statistical Reports > Official Time Analysis Report',
    'TimeAnalysisReport1', report_file => 'TimeAnalysisReport.frf',
    title => 'Official Time Analysis Report from %s to %s for Insurance Company\r\n%s, Type: %s, Yard: %s, Items: %s',
    title_args => '{start_date,end_date,vendor,company_type,yard,items}', dialog => 'Time Analysis Report',
    totals_only => false, vendor => 1, items => true, company_type => true, yard => true,
    start_date => 'prev_month_first', end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4310, 'Statistical Reports > Title Time Analysis Report',
    'TitleTimeAnalysisReport1', report_file => 'TitleTimeAnalysisReport.frf',
    title => 'Title Time Analysis Report from %s to %s for Insurance Company\r\n%s, Type: %s, Yard: %s, Items: %s',
    title_args => '{start_date,end_date,vendor,company_type,yard,items}', dialog => 'Title Time Analysis Report',
    totals_only => false, vendor => 1, items => true, company_type => true, yard => true,
    start_date => 'prev_month_first', end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4320, 'Statistical Reports > Cycle Time Report (In Calendar Days)',
    'TimeCycleReport1', report_file => 'TimeCycleReport.frf',
    title => 'Cycle Time Analysis Report from %s to %s for Insurance Company\r\n%s, Type: %s, Yard: %s, Items: %s,(In Calendar Days)',
    title_args => '{start_date,end_date,vendor,company_type,yard,items}', dialog => 'Cycle Time Analysis Report',
    totals_only => true, vendor => 1, items => true, company_type => true, yard => true,
    start_date => 'prev_month_first', end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4330, 'Statistical Reports > Cycle Time Report (In Business Days)',
    'TimeCycleReportBusinessDays1', report_file => 'TimeCycleReportBusinessDays.frf',
    title => 'Cycle Time Analysis Report from %s to %s for Insurance Company\r\n%s, Type: %s, Yard: %s, Items: %s,(In Business Days)',
    title_args => '{start_date,end_date,vendor,company_type,yard,items}', dialog => 'Cycle Time Analysis Report',
    totals_only => true, vendor => 1, items => true, company_type => true, yard => true,
    start_date => 'prev_month_first', end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4340, 'Statistical Reports > Vehicles Sold but Not Paid by Buyers',
    'CarsSoldButNotPaid1', report_file => 'CarsSoldButNotPaid.frf',
    title => 'Cars Sold but Not Paid by buyers from %s to %s, %s, %s',
    title_args => '{start_date,end_date,items,yard}', dialog => 'Cars Sold Unpaid By Buyer', items => true,
    yard => true, start_date => 'prev_month_first', end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4350, 'Statistical Reports > Vehicles Are To Be Delivered To Buyers',
    'CarsAreToBeDelivered1', report_file => 'CarsAreToBeDelivered.frf',
    title => 'Vehicle are to be delivered to buyers from %s to %s, %s, %s',
    title_args => '{start_date,end_date,items,yard}', dialog => 'Cars To Be Delivered', start_date => 'today',
    end_date => 'month_last', items => true, yard => true);
CALL public.put_report_entry('REGULAR', 4360, 'Statistical Reports > Call-In Report by Car Location City, State',
    'CallInReport1', report_file => 'CallInReport.frf', title => 'Call-In Report By City From %s To %s, %s, %s',
    title_args => '{start_date,end_date,items,yard}', dialog => 'Call-In Report', vendor => 1, items => true,
    company_type => true, yard => true, start_date => 'prev_month_first', end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4370, 'Statistical Reports > Call-In Breakdown for Vendors',
    'CallInBreakDown1', report_file => 'CallInBreakDown.frf',
    title => 'Call-Ins Breakdown from %s to %s For Insurance Company\r\n%s, %s, Yard: %s',
    title_args => '{start_date,end_date,vendor,items,yard}', dialog => 'Call-In Breakdown',
    extra_params => ARRAY['city:string=@pool.city'], vendor => 1, items => true, company_type => true, yard => true,
    start_date => 'prev_month_first', end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4380, 'Statistical Reports > Cars stored more than 30/60/90 days',
    'CarsStoredMoreThan30Days1', report_file => 'CarsStoredMoreThan30Days.frf',
    title => 'Items Stored More Than XX days', dialog => 'Items Stored More Than XX days', vendor => 1, items => true,
    company_type => true, sort_label => 'Stored',
    sorts => ARRAY['more than 30 days=30', 'more than 60 days=60', 'more than 90 days=90'],
    extra_params => ARRAY['days:integer=@sort|30'], memos => 'DAYS');
CALL public.put_report_entry('REGULAR', 4390, 'Statistical Reports > %% Vehicles With Keys', 'VehiclesWithKeys1',
    report_file => 'VehiclesWithKeys.frf',
    title => '%% Vehicles With Keys from %s to %s for Insurance Company\r\n%s, %s, %s, %s, %s',
    title_args => '{start_date,end_date,vendor,yard,company_type,items,sort_caption}', dialog => 'Vehicles with Keys',
    sort_label => 'Select By',
    sorts => ARRAY['Pickup Date=I.pickup_date', 'Call Date=I.call_date', 'Sale Date=I.sale_date'], vendor => 1,
    items => true, company_type => true, yard => true, start_date => 'prev_month_first',
    end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4400, 'Statistical Reports > %% Vehicles With LOS', 'VehiclesWithLOS1',
    report_file => 'VehiclesWithLOS.frf',
    title => '%% Vehicles Sold With LOS from %s to %s for Insurance Company\r\n%s, Yard: %s, Vendor: %s, %s',
    title_args => '{start_date,end_date,vendor,yard,company_type,items}', dialog => 'Vehicles with LOS', vendor => 1,
    items => true, company_type => true, yard => true, start_date => 'prev_month_first',
    end_date => 'prev_month_last');
CALL public.put_report_entry('REGULAR', 4410, 'Statistical Reports > %% Vehicles For Sale Line',
    'VehiclesForSaleLine1', report_file => 'VehiclesForSaleLine.frf',
    title => '%% Vehicles For Sale Line: %s, From %s to %s \r\nInsurance Company %s, \r\nYard: %s, Vendor: %s, %s',
    title_args => '{sale_line,start_date,end_date,vendor,yard,company_type,items}',
    dialog => 'Vehicles For Sale Line', sale_line => true, vendor => 1, items => true, company_type => true,
    yard => true, start_date => 'prev_month_first', end_date => 'prev_month_last');
CALL public.put_report_entry('WHOLECAR', 4010, 'Statistical Reports > Bidding Analysis Report', 'wcBiddingAnalysis1',
    click => 'BiddingAnalysis1');
CALL public.put_report_entry('WHOLECAR', 4020, 'Statistical Reports > Bidder Attendance Report',
    'wcBidderAttendanceReport1', click => 'BidderAttendanceReport1');
CALL public.put_report_entry('WHOLECAR', 4030, 'Statistical Reports > Auction Results for Sellers',
    'wcStatisticalSalesResults1', click => 'StatisticalSalesResults1');
CALL public.put_report_entry('WHOLECAR', 4040, 'Statistical Reports > Auction Detail Results for Sellers',
    'wcStatisticalSalesDetailResults1', report_file => 'StatisticalSalesDetailResults.frf',
    title => 'Auction Sales Detail Results For Vehicles Sold Between %s And %s On %s For\r\n%s, %s, Yard: %s',
    title_args => '{start_date,end_date,sale_line,vendor,items,yard}', dialog => 'Auction Detail Results',
    sale_line => true, vendor => 1, items => true, company_type => true, yard => true,
    start_date => 'prev_month_first', end_date => 'prev_month_last');
CALL public.put_report_entry('WHOLECAR', 4050, 'Statistical Reports > Vehicles Sold but Not Paid by Buyers',
    'wcCarsSoldButNotPaid1', click => 'CarsSoldButNotPaid1');
CALL public.put_report_entry('WHOLECAR', 4060, 'Statistical Reports > Vehicles Are To Be Delivered To Buyers',
    'wcCarsAreToBeDelivered1', click => 'CarsAreToBeDelivered1');
CALL public.put_report_entry('WHOLECAR', 4070, 'Statistical Reports > Cars stored more than 30/60/90 days',
    'wcCarsStoredMoreThan30Days1', click => 'CarsStoredMoreThan30Days1');
CALL public.put_report_entry('WHOLECAR', 4080, 'Statistical Reports > %% Vehicles For Sale Line',
    'wcVehiclesForSaleLine1', click => 'VehiclesForSaleLine1');
CALL public.put_report_entry('REGULAR', 8010, 'Standard Reports > Move Cars To Sale Line Report',
    'stdMoveCarsToSaleLine1', click => 'MoveCarsToSaleLine1');
CALL public.put_report_entry('REGULAR', 8020, 'Standard Reports > Pull Plate Report', 'stdPullPlateForNextAuction1',
    click => 'PullPlateForNextAuction1');
CALL public.put_report_entry('REGULAR', 8030, 'Standard Reports > Sales List', 'stdCarsForAuctions1',
    click => 'CarsForAuctions1');
CALL public.put_report_entry('REGULAR', 8040, 'Standard Reports > Sales Flyer', 'stdSalesFlyer1',
    click => 'SalesFlyer1');
CALL public.put_report_entry('REGULAR', 8050, 'Standard Reports > Vehicles Sold but Not Paid by Buyers',
    'stdCarsSoldButNotPaid1', click => 'CarsSoldButNotPaid1');
CALL public.put_report_entry('REGULAR', 8060, 'Standard Reports > Vehicles Are To Be Delivered To Buyers',
    'stdCarsAreToBeDelivered1', click => 'CarsAreToBeDelivered1');
CALL public.put_report_entry('REGULAR', 8070, 'Standard Reports > Loader Checkout Report', 'stdLoaderCheckout1',
    enabled => false, hint => 'Not available yet');
CALL public.put_report_entry('REGULAR', 8080, 'Standard Reports > Cars stored more than 30/60/90 days',
    'stdCarsStoredMoreThan30Days1', click => 'CarsStoredMoreThan30Days1');
CALL public.put_report_entry('REGULAR', 8090,
    'Standard Reports > Daily Deposit > Simplified Bank Buyer Deposit With Till #''s', 'stdBuyerTills1',
    enabled => false, hint => 'Not available yet');
CALL public.put_report_entry('REGULAR', 8100,
    'Standard Reports > Daily Deposit > Simplified Bank Vendor Deposit With Till #''s', 'stdVendorTills1',
    enabled => false, hint => 'Not available yet');
CALL public.put_report_entry('REGULAR', 8110, 'Standard Reports > Daily Deposit > Buyer Payment Breakdown By Yards',
    'stdBuyerPaymentByYards1', enabled => false, hint => 'Not available yet');
CALL public.put_report_entry('REGULAR', 8130,
    'Standard Reports > Administrative Reports > Exceptional Events (No Reports)', 'ExceptionalEventsNoReports1',
    report_file => 'ExceptionalEventsNoReports.frf',
    title => 'Exceptional Events (No Reports) Report Between %s And %s', title_args => '{start_date,end_date}',
    dialog => 'Exceptional Events', start_date => 'month_first', end_date => 'today', totals_only => true);
CALL public.put_report_entry('WHOLECAR', 8020,
    'Standard Reports > Administrative Reports > Exceptional Events (No Reports)', 'wcExceptionalEventsNoReports1',
    click => 'ExceptionalEventsNoReports1');
CALL public.put_report_entry('WHOLECAR', 8030, 'Standard Reports > Market Report', 'wcMarketReport1',
    report_file => 'MarketReport.frf', title => 'Market Report for Cars sold on %s-%s',
    title_args => '{start_date,end_date}', dialog => 'Market Report', vendor => 1, items => true,
    company_type => true, yard => true, start_date => 'prev_month_first', end_date => 'prev_month_last');
