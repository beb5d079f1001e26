-- The catalogue's report queries over a month of a big pool. The shared pieces they filter with
-- had settings of their own (a search path), which keeps PostgreSQL from folding a function into
-- the query that calls it: the yard choice was called once per vehicle, and the sales and
-- vehicles of a report were gathered whole, with every column of their views, before the report
-- filtered and grouped them. Without settings they are inlined: a choice that takes every row
-- drops out, unread columns leave their joins out. Their names are written with their schemas,
-- as they are read in the caller's search path; the rows they give are the same.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_report_yard_match: its current text is db/routines/quendrix/pl_report_yard_match.sql
-- Routine quendrix.pl_report_share: its current text is db/routines/quendrix/pl_report_share.sql
-- Routine quendrix.pl_calendar_days: its current text is db/routines/quendrix/pl_calendar_days.sql
-- Routine quendrix.pl_report_sales: its current text is db/routines/quendrix/pl_report_sales.sql
-- Routine quendrix.pl_report_vehicles: its current text is db/routines/quendrix/pl_report_vehicles.sql

-- Auction Results for Vendors, and a dealer's results of a sale day: the vehicles of the chosen
-- offices offered at the pool's auctions between the two days, sold or not. Read from the
-- auctions of those days outwards; the items are compared on the column itself (a missing kind
-- is a vehicle) and the days bound the auction's time, so that the planner sees how many rows
-- pass and joins them by hashing rather than scanning the pool's vehicles once per auction.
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
JOIN vw_pl_pool_letterhead LH ON LH.pool_id = PRM.pool_id
JOIN pl_auction A ON A.pool_id = PRM.pool_id
 AND A.the_date >= PRM.start_date AND A.the_date < PRM.end_date + interval '1 day'
JOIN pl_auction_inventory AI ON AI.auction_id = A.id
 AND (PRM.saleline_id = 0 OR AI.sale_line_id = PRM.saleline_id)
JOIN pl_inventory I ON I.id = AI.inventory_id AND I.pool_id = PRM.pool_id
 AND (I.not_vehicle = ANY (PRM.items) OR I.not_vehicle IS NULL AND 0 = ANY (PRM.items))
JOIN pl_orgbox O ON O.id = I.filing_id
JOIN pl_company VC ON VC.id = O.company_id
 AND (PRM.vendor_type = 0 OR VC.company_type_id = PRM.vendor_type)
LEFT JOIN pl_location L ON L.id = I.location_id
WHERE O.id IN (SELECT pl_report_result_offices(PRM.predicate))
 AND pl_report_yard_match(PRM.yard_id, I.location_id, L.network_pool)
ORDER BY A.the_date, VC.name, O.name, AI.run_number, I.ctrl_num
$sql$);
