-- Report totals that mean something, and receivables as they stood on the report day.
--
-- The statistical lists summed their per-row averages and percentages into the group and grand
-- totals; a ratio of the totals needs its parts, so each such report now also gives the sales of
-- the sold vehicles with an ACV (the recovery rate's numerator) and the days and the vehicles
-- they were counted over (the average days'). Auction Results in stock number order keeps each
-- auction's vehicles together. The tow call reports of all vendors keep the calls that name no
-- vendor company, and Tow Call Efficiency gives the hours from arrival to clearing as well.
-- Vendor Revenue Analysis is the vendor offices' summary beside its Details' list of vehicles.
-- The receivable, payable and aged reports read what was owed at the end of the report day, not
-- what is owed now with a date in the past.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- ---- Ratios from the totals

DROP FUNCTION IF EXISTS pl_report_sale_results(integer, text, text, integer);
-- Routine quendrix.pl_report_sale_results: its current text is db/routines/quendrix/pl_report_sale_results.sql

DO $$
DECLARE
    d record;
    stored text;
    changed text;
    acv_line constant text := 'coalesce(sum(V.acv) FILTER (WHERE V.is_sold > 0 AND V.acv > 0), 0) AS acv_total,';
BEGIN
    FOR d IN SELECT * FROM (VALUES
        ('InsuranceCosRecoveryRates.frf', false), ('InsuranceCosRecoveryRatesWithKeys.frf', false),
        ('StatisticalReportForInsurance.frf', false), ('StatisticalYearModelReport.frf', false),
        ('StatisticalYearModelReportSF.frf', false), ('StatisticalTitleTypesReport.frf', false),
        ('StatisticalZIPCodesReport.frf', false), ('SalesAnalisis.frf', true), ('SalesAnalysisForVendor.frf', true),
        ('SalesAnalysisForVendorBDays.frf', true), ('SalesAnalysisTotals.frf', true),
        ('SalesAnalysisTotalsACVCars.frf', true)
    ) AS v (file_name, with_days) LOOP
        SELECT concat_ws(E'\n', svalue, svalue1, svalue2, svalue3) INTO stored
        FROM qx_string WHERE stringtype = 18 AND skey = '*' AND sdesc = upper(d.file_name);
        IF stored IS NULL OR strpos(stored, acv_line) = 0 THEN
            RAISE EXCEPTION 'the report text of % does not sum the ACV of its sold vehicles as expected', d.file_name;
        END IF;
        changed := replace(stored, acv_line, acv_line
            || E'\n coalesce(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0 AND V.acv > 0), 0) AS sale_of_acv_total,');
        IF d.with_days THEN
            -- The average's parts: the days summed and the vehicles they were counted for.
            changed := regexp_replace(changed,
                'round\(avg\((pl_[a-z_]+\([^()]*\))\) FILTER \(WHERE V\.is_sold > 0\), 1\) AS average_days',
                E'\\&,\n sum(\\1) FILTER (WHERE V.is_sold > 0) AS days_total,'
                || E'\n count(\\1) FILTER (WHERE V.is_sold > 0) AS days_counted');
            IF strpos(changed, 'AS days_counted') = 0 THEN
                RAISE EXCEPTION 'the report text of % does not average its days as expected', d.file_name;
            END IF;
        END IF;
        CALL public.put_report_sql(ARRAY[d.file_name], changed);
    END LOOP;
END
$$;

-- Vendor Revenue Analysis: per vendor office, the vehicles sold and their charges by kind (its
-- Details list the vehicles).
CALL public.put_report_sql(ARRAY['VehicleSalesBreakdown.frf'], $sql$
SELECT V.vendor_name, V.office_name, count(*) AS sold, sum(V.sale_amount) AS sale_total,
 sum(nvl(C.advance_charges, 0)) AS advance_charges, sum(nvl(C.pool_charges, 0)) AS pool_charges,
 sum(nvl(C.tow_charges, 0)) AS tow_charges, sum(nvl(C.total_charges, 0)) AS total_charges
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), cast(:end_date as text), cast(:predicate as text),
 cast(:items as text), NULL, cast(:vendor_type as integer), cast(:yard_id as integer), NULL, NULL) V
LEFT JOIN vw_pl_report_charges C ON C.inventory_id = V.inventory_id
WHERE V.is_sold > 0
GROUP BY V.vendor_name, V.office_name
ORDER BY V.vendor_name, V.office_name
$sql$);

-- Auction Results: the layout prints one group per auction, so every order keeps the auctions
-- apart (by day and code) and sorts within each.
CALL public.put_report_sql(ARRAY['AuctionsResults.frf'], $sql$
SELECT V.auction_code, V.buyer_num, V.buyer_name, V.sale_line_name, V.run_number, V.ctrl_num, V.year, V.make,
 V.model, V.sale_status, V.bid_amount, CASE WHEN V.is_sold > 0 THEN V.sale_amount END AS sale_amount, V.buyer_fee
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
-- Routine quendrix.pl_report_all_vendors: its current text is db/routines/quendrix/pl_report_all_vendors.sql

DO $$
DECLARE
    d record;
BEGIN
    FOR d IN SELECT * FROM (VALUES
        ('TowCallEfficiencyReport.frf', 'T.received_date >= PRM.start_day AND T.received_date < PRM.end_day + 1', 'T.received_date'),
        ('TowStorageInventory.frf', 'T.storage_unpaid <> 0', 'T.received_date'),
        ('TowCallsUnpaidReport.frf', 'T.charges > T.paid', 'T.received_date'),
        ('TowStoragePaidInventory.frf',
         'T.storage_paid_date >= PRM.start_day AND T.storage_paid_date < PRM.end_day + 1', 'T.storage_paid_date'),
        ('TowCallsPaidReport.frf', 'T.paid <> 0 AND T.paid_date >= PRM.start_day AND T.paid_date < PRM.end_day + 1', 'T.paid_date')
    ) AS v (file_name, choice, day) LOOP
        CALL public.put_report_sql(ARRAY[d.file_name], format($sql$
SELECT coalesce(T.vendor_name, '(No Vendor)') AS VENDOR_NAME, T.tow_call_id AS TOW_CALL_ID, T.received_date AS RECEIVED_DATE,
 T.arrived_date AS ARRIVED_DATE, T.cleared_date AS CLEARED_DATE,
 round(extract(epoch FROM T.arrived_date - T.received_date) / 3600, 1) AS HOURS_TO_ARRIVE,
 round(extract(epoch FROM T.cleared_date - T.arrived_date) / 3600, 1) AS HOURS_TO_CLEAR,
 T.vehicle AS VEHICLE, T.pickup_place AS PICKUP_PLACE, T.invoice_num AS INVOICE_NUM, %2$s AS THE_DATE,
 T.charges AS CHARGES, T.storage AS STORAGE, T.storage_unpaid AS STORAGE_UNPAID, T.paid AS PAID, T.charges - T.paid AS BALANCE
FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(nullif(cast(:start_date as text), ''), 'DD-MON-YYYY') AS start_day,
 to_date(nullif(cast(:end_date as text), ''), 'DD-MON-YYYY') AS end_day, cast(:yard_id as integer) AS yard_id,
 cast(:vendor_type as integer) AS vendor_type, nullif(cast(:predicate as text), '') AS predicate) PRM
JOIN vw_pl_report_tow_call T ON T.pool_id = PRM.pool_id
WHERE %1$s AND pl_report_yard_match(PRM.yard_id, T.location_id, T.network_pool)
 AND (PRM.vendor_type IN (0, -1) OR PRM.vendor_type IS NULL OR T.company_type_id = PRM.vendor_type)
 AND (PRM.predicate IS NULL OR (T.vendor_id IS NULL AND pl_report_all_vendors(PRM.predicate))
 OR T.vendor_id IN (SELECT O.company_id FROM pl_orgbox O WHERE O.id IN (SELECT pl_report_offices(PRM.predicate))))
ORDER BY T.vendor_name NULLS LAST, %2$s, T.tow_call_id, T.detail_id
$sql$, d.choice, d.day));
    END LOOP;
END
$$;
-- Routine quendrix.pl_report_owed: its current text is db/routines/quendrix/pl_report_owed.sql

-- Every report over the amounts owed reads them as they stood on its day.
DO $$
DECLARE
    d record;
    stored text;
    found integer := 0;
BEGIN
    FOR d IN SELECT Q.sdesc, concat_ws(E'\n', Q.svalue, Q.svalue1, Q.svalue2, Q.svalue3) AS body
             FROM qx_string Q WHERE Q.stringtype = 18 AND Q.skey = '*'
             AND concat_ws(E'\n', Q.svalue, Q.svalue1, Q.svalue2, Q.svalue3) LIKE '%vw_pl_report_owed%' LOOP
        IF strpos(d.body, 'JOIN vw_pl_report_owed W ON W.pool_id = PRM.pool_id') = 0
           OR d.body ~ 'vw_pl_report_owed(?! W ON W\.pool_id = PRM\.pool_id)' THEN
            RAISE EXCEPTION 'the report text of % reads the amounts owed in an unexpected way', d.sdesc;
        END IF;
        CALL public.put_report_sql(ARRAY[d.sdesc], replace(d.body, 'JOIN vw_pl_report_owed W ON W.pool_id = PRM.pool_id',
                                                         'JOIN pl_report_owed(PRM.day) W ON W.pool_id = PRM.pool_id'));
        found := found + 1;
    END LOOP;
    IF found < 9 THEN
        RAISE EXCEPTION 'only % report texts read the amounts owed', found;
    END IF;
END
$$;
