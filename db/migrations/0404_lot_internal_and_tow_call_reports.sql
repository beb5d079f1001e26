-- The lot and dispatch lists, the revenue and expense breakdowns (DPV, network, sales tax, buyer
-- fees, advance and tow charges, on account, vehicles closed unsold), the internal tows and the
-- tow calls of the report catalogue. Each reads the pool's vehicles as the dialog chose them
-- (pl_report_vehicles: vendor choice, items, company type, yard; a choice not asked takes all).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_report_chosen_vehicles: its current text is db/routines/quendrix/pl_report_chosen_vehicles.sql

-- Every list below: the chosen vehicles (V) with the vehicle row (I), and what the list keeps.
DO $$
DECLARE
    d record;
BEGIN
    FOR d IN SELECT * FROM (VALUES
        -- Pickups scheduled between the two days.
        ('SchedulePickupReport.frf',
         $f$I.sched_pickup_date::date AS GROUP_DAY, I.sched_pickup_start_time AS FROM_TIME, I.sched_pickup_end_time AS TO_TIME,
 I.dispatch_driver AS DRIVER, concat_ws(', ', I.location_city, I.location_state) AS PICKUP_PLACE$f$,
         $f$I.sched_pickup_date >= PRM.start_day AND I.sched_pickup_date < PRM.end_day + 1$f$, 'I.sched_pickup_date'),
        -- Called in, not picked up yet.
        ('InventoryPending.frf',
         $f$I.call_date AS GROUP_DAY, I.dispatch_driver AS DRIVER, concat_ws(', ', I.location_city, I.location_state) AS PICKUP_PLACE,
 cast(current_date AS date) - cast(I.call_date AS date) AS DAYS$f$,
         $f$I.call_date IS NOT NULL AND I.pickup_date IS NULL AND I.closed_date IS NULL$f$, 'I.call_date'),
        -- On the lot: moved in, not sold or gone.
        ('CurrentInventory.frf',
         $f$I.moved_to_lot_date AS GROUP_DAY, V.yard_name AS YARD_NAME, concat_ws(' ', I.lot_row, I.lot_slot) AS ROW_SLOT,
 cast(current_date AS date) - cast(I.moved_to_lot_date AS date) AS DAYS$f$,
         $f$I.moved_to_lot_date IS NOT NULL AND I.sale_date IS NULL AND I.offlot_date IS NULL AND I.closed_date IS NULL$f$,
         'V.vendor_name, V.office_name, I.ctrl_num'),
        -- Sold, still on the lot.
        ('LoaderCheckout.frf',
         $f$I.sale_date AS GROUP_DAY, V.yard_name AS YARD_NAME, concat_ws(' ', I.lot_row, I.lot_slot) AS ROW_SLOT,
 BC.name AS BUYER_NAME, CASE WHEN I.paid_date IS NULL THEN 'Not Paid' ELSE 'Paid' END AS PAID$f$,
         $f$I.sale_date IS NOT NULL AND I.offlot_date IS NULL AND I.moved_to_lot_date IS NOT NULL$f$, 'I.sale_date, I.ctrl_num'),
        -- Dispatched today, by driver.
        ('DriverDispatchReport.frf',
         $f$I.dispatch_date AS GROUP_DAY, coalesce(I.dispatch_driver, '(No Driver)') AS DRIVER,
 concat_ws(', ', I.location_city, I.location_state) AS PICKUP_PLACE, I.pickup_date AS PICKED_UP$f$,
         $f$I.dispatch_date >= current_date AND I.dispatch_date < current_date + 1$f$, 'I.dispatch_driver, I.dispatch_date'),
        -- Dispatched between the two days, by driver.
        ('DriverDispatchSummaryReport.frf',
         $f$I.dispatch_date AS GROUP_DAY, coalesce(I.dispatch_driver, '(No Driver)') AS DRIVER,
 concat_ws(', ', I.location_city, I.location_state) AS PICKUP_PLACE, I.pickup_date AS PICKED_UP,
 I.tow_miles AS TOW_MILES$f$,
         $f$I.dispatch_date >= PRM.start_day AND I.dispatch_date < PRM.end_day + 1$f$, 'I.dispatch_driver, I.dispatch_date'),
        -- Given to a driver, not picked up yet.
        ('DriverPickupList.frf',
         $f$I.dispatch_date AS GROUP_DAY, coalesce(I.dispatch_driver, '(No Driver)') AS DRIVER,
 concat_ws(', ', I.location_city, I.location_state) AS PICKUP_PLACE, I.sched_pickup_date AS SCHEDULED$f$,
         $f$I.dispatch_driver IS NOT NULL AND I.pickup_date IS NULL AND I.closed_date IS NULL$f$,
         'I.dispatch_driver, I.sched_pickup_date'),
        -- Ready for sale, not sold.
        ('CarsReadyForSale.frf',
         $f$I.date_marked_readyforsale AS GROUP_DAY, V.yard_name AS YARD_NAME, concat_ws(' ', I.lot_row, I.lot_slot) AS ROW_SLOT,
 I.acv AS ACV$f$,
         $f$nvl(I.readyforsale, 0) = 1 AND I.sale_date IS NULL AND I.offlot_date IS NULL AND I.closed_date IS NULL$f$,
         'V.yard_name, I.ctrl_num'),
        -- Closed or gone from the lot between the two days without a sale (not picked up, returned).
        ('NPUorReturnCarsSalesJournal.frf',
         $f$coalesce(I.closed_date, I.offlot_date) AS GROUP_DAY, coalesce(C.total_charges, 0) AS CHARGES,
 (SELECT coalesce(sum(P.amount), 0) FROM pl_vendor_payment P WHERE P.inventory_id = I.id
 AND nvl(P.incoming, 0) <> 0) AS PAID_BY_VENDOR$f$,
         $f$I.sale_date IS NULL AND coalesce(I.closed_date, I.offlot_date) >= PRM.start_day
 AND coalesce(I.closed_date, I.offlot_date) < PRM.end_day + 1$f$, 'V.vendor_name, I.ctrl_num'),
        -- Sold between the two days: sales tax, buyer fees, network yards.
        ('SalesTaxReport.frf',
         $f$I.sale_date AS GROUP_DAY, BC.name AS BUYER_NAME, I.bid_paid AS SALE_AMOUNT, nvl(I.tax_fee, 0) AS SALES_TAX$f$,
         $f$I.sale_date >= PRM.start_day AND I.sale_date < PRM.end_day + 1 AND I.buyer_id IS NOT NULL$f$, 'I.sale_date, I.ctrl_num'),
        ('BuyerFeesReport.frf',
         $f$I.sale_date AS GROUP_DAY, BC.name AS BUYER_NAME, I.bid_paid AS SALE_AMOUNT, nvl(I.buyer_fee, 0) AS BUYER_FEE,
 coalesce(R.buyer_result, 0) - coalesce(R.sale_amount, 0) AS ALL_FEES$f$,
         $f$I.sale_date >= PRM.start_day AND I.sale_date < PRM.end_day + 1 AND I.buyer_id IS NOT NULL$f$, 'BC.name, I.ctrl_num'),
        ('NetworkRevenueExpense.frf',
         $f$I.sale_date AS GROUP_DAY, V.yard_name AS YARD_NAME, I.bid_paid AS SALE_AMOUNT,
 coalesce(R.buyer_result, 0) - coalesce(R.sale_amount, 0) AS REVENUE, coalesce(C.total_charges, 0) AS EXPENSE,
 coalesce(R.buyer_result, 0) - coalesce(R.sale_amount, 0) - coalesce(C.total_charges, 0) AS NET$f$,
         $f$I.sale_date >= PRM.start_day AND I.sale_date < PRM.end_day + 1 AND coalesce(V.network_pool, 0) > 0$f$,
         'V.yard_name, I.ctrl_num'),
        -- Advance and tow charges of the vehicles picked up between the two days.
        ('AdvancePoolTowingReport.frf',
         $f$I.pickup_date AS GROUP_DAY, C.advance_charges AS ADVANCE_CHARGES, C.tow_charges AS TOW_CHARGES,
 C.advance_charges + C.tow_charges AS TOTAL$f$,
         $f$I.pickup_date >= PRM.start_day AND I.pickup_date < PRM.end_day + 1 AND (C.advance_charges <> 0 OR C.tow_charges <> 0)$f$,
         'V.vendor_name, I.ctrl_num'),
        -- DPV vehicles the pool sold again between the two days: sale, what the pool paid, costs.
        ('DPVRevenueExpense.frf',
         $f$I.sale_date AS GROUP_DAY, I.bid_paid AS SALE_AMOUNT, O.bid_paid AS DPV_COST, coalesce(C.total_charges, 0) AS EXPENSE,
 nvl(I.bid_paid, 0) - nvl(O.bid_paid, 0) - coalesce(C.total_charges, 0) AS NET$f$,
         $f$I.dpv_original_id IS NOT NULL AND I.sale_date >= PRM.start_day AND I.sale_date < PRM.end_day + 1$f$, 'I.sale_date, I.ctrl_num'),
        -- DPV vehicles bought by the pool from the day on and not sold again.
        ('DPVExpense.frf',
         $f$O.sale_date AS GROUP_DAY, O.bid_paid AS DPV_COST, coalesce(C.total_charges, 0) AS EXPENSE,
 nvl(O.bid_paid, 0) + coalesce(C.total_charges, 0) AS TOTAL$f$,
         $f$I.dpv_original_id IS NOT NULL AND I.sale_date IS NULL AND O.sale_date >= PRM.start_day$f$, 'O.sale_date, I.ctrl_num')
    ) AS v (file_name, columns, choice, ordering) LOOP
        CALL public.put_report_sql(ARRAY[d.file_name], format($sql$
SELECT V.vendor_name AS VENDOR_NAME, V.office_name AS OFFICE_NAME, I.ctrl_num AS CTRL_NUM, I.claim_num AS CLAIM_NUM,
 concat_ws(' ', I.year, I.make, I.model) AS VEHICLE, I.vin AS VIN, %s
FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(nullif(cast(:start_date as text), ''), 'DD-MON-YYYY') AS start_day,
 to_date(nullif(cast(:end_date as text), ''), 'DD-MON-YYYY') AS end_day, cast(:yard_id as integer) AS yard_id,
 cast(:vendor_type as integer) AS vendor_type, cast(:predicate as text) AS predicate, cast(:items as text) AS items) PRM
CROSS JOIN LATERAL pl_report_chosen_vehicles(PRM.pool_id, PRM.predicate, PRM.items, PRM.vendor_type, PRM.yard_id) V
JOIN pl_inventory I ON I.id = V.id
LEFT JOIN pl_inventory O ON O.id = I.dpv_original_id
LEFT JOIN pl_orgbox BO ON BO.id = I.buyer_id
LEFT JOIN pl_company BC ON BC.id = BO.company_id
LEFT JOIN vw_pl_report_charges C ON C.inventory_id = I.id
LEFT JOIN vw_pl_proceed_result R ON R.id = I.id
WHERE %s
ORDER BY %s
$sql$, d.columns, d.choice, d.ordering));
    END LOOP;
END
$$;

-- Buyer On Account: the on-account changes between the two days of the buyer companies of the
-- login's buyer domain and of their bidders.
CALL public.put_report_sql(ARRAY['BuyerOnAccountReport.frf'], $sql$
SELECT C.code AS BUYER_NUM, C.name AS COMPANY_NAME, OA.who AS BIDDER_NAME, OA.the_date AS THE_DATE, OA.text AS TEXT,
 OA.amount AS AMOUNT
FROM (SELECT cast(:domain_id as integer) AS domain_id, to_date(cast(:start_date as text), 'DD-MON-YYYY') AS start_day,
 to_date(cast(:end_date as text), 'DD-MON-YYYY') AS end_day) PRM
JOIN pl_company C ON C.domain_id = PRM.domain_id AND C.is_buyer = 1
JOIN LATERAL (
 SELECT '' AS who, A.the_date, A.text, A.amount FROM pl_company_onaccount A WHERE A.company_id = C.id
 UNION ALL
 SELECT B.name, A.the_date, A.text, A.amount FROM pl_orgbox B JOIN pl_orgbox_onaccount A ON A.orgbox_id = B.id
 WHERE B.company_id = C.id
) OA ON OA.the_date >= PRM.start_day AND OA.the_date < PRM.end_day + 1
ORDER BY C.name, OA.the_date
$sql$);
-- View quendrix.vw_pl_report_internal_tow: its current text is db/routines/quendrix/vw_pl_report_internal_tow.sql

DO $$
DECLARE
    d record;
BEGIN
    FOR d IN SELECT * FROM (VALUES
        ('TowInReport.frf', 'T.type_id = 1 AND T.delivery_date IS NULL', 'T.request_date'),
        ('RelocationReport.frf', 'T.type_id = 2 AND T.delivery_date IS NULL', 'T.request_date'),
        ('TowOutReport.frf', 'T.type_id = 3 AND T.delivery_date IS NULL', 'T.request_date'),
        ('InternalTowReport.frf', 'T.request_date >= PRM.start_day AND T.request_date < PRM.end_day + 1', 'T.request_date'),
        ('InternalChargesPaidReport.frf', 'T.paid_date >= PRM.start_day AND T.paid_date < PRM.end_day + 1', 'T.paid_date'),
        ('InternalChargesReimbursmentReport.frf',
         'T.reimbursment_date >= PRM.start_day AND T.reimbursment_date < PRM.end_day + 1', 'T.reimbursment_date')
    ) AS v (file_name, choice, day) LOOP
        CALL public.put_report_sql(ARRAY[d.file_name], format($sql$
SELECT T.kind_name AS KIND_NAME, T.status AS STATUS, %2$s AS THE_DATE, V.vendor_name AS VENDOR_NAME, V.ctrl_num AS CTRL_NUM,
 concat_ws(' ', V.year, V.make, V.model) AS VEHICLE, T.source_yard AS SOURCE_YARD, T.dest_yard AS DEST_YARD,
 T.tower_name AS TOWER_NAME, coalesce(T.paid_document, T.reimbursment_document) AS DOCUMENT, T.amount AS AMOUNT
FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(nullif(cast(:start_date as text), ''), 'DD-MON-YYYY') AS start_day,
 to_date(nullif(cast(:end_date as text), ''), 'DD-MON-YYYY') AS end_day, cast(:yard_id as integer) AS yard_id,
 cast(:vendor_type as integer) AS vendor_type, cast(:predicate as text) AS predicate, cast(:items as text) AS items) PRM
CROSS JOIN LATERAL pl_report_chosen_vehicles(PRM.pool_id, PRM.predicate, PRM.items, PRM.vendor_type, PRM.yard_id) V
JOIN vw_pl_report_internal_tow T ON T.inventory_id = V.id
WHERE %1$s
ORDER BY T.type_id, %2$s, V.ctrl_num
$sql$, d.choice, d.day));
    END LOOP;
END
$$;
-- View quendrix.vw_pl_report_tow_call: its current text is db/routines/quendrix/vw_pl_report_tow_call.sql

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
SELECT T.vendor_name AS VENDOR_NAME, T.tow_call_id AS TOW_CALL_ID, T.received_date AS RECEIVED_DATE,
 T.arrived_date AS ARRIVED_DATE, T.cleared_date AS CLEARED_DATE,
 round(extract(epoch FROM T.arrived_date - T.received_date) / 3600, 1) AS HOURS_TO_ARRIVE,
 T.vehicle AS VEHICLE, T.pickup_place AS PICKUP_PLACE, T.invoice_num AS INVOICE_NUM, %2$s AS THE_DATE,
 T.charges AS CHARGES, T.storage AS STORAGE, T.storage_unpaid AS STORAGE_UNPAID, T.paid AS PAID, T.charges - T.paid AS BALANCE
FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(nullif(cast(:start_date as text), ''), 'DD-MON-YYYY') AS start_day,
 to_date(nullif(cast(:end_date as text), ''), 'DD-MON-YYYY') AS end_day, cast(:yard_id as integer) AS yard_id,
 cast(:vendor_type as integer) AS vendor_type, nullif(cast(:predicate as text), '') AS predicate) PRM
JOIN vw_pl_report_tow_call T ON T.pool_id = PRM.pool_id
WHERE %1$s AND pl_report_yard_match(PRM.yard_id, T.location_id, T.network_pool)
 AND (PRM.vendor_type IN (0, -1) OR PRM.vendor_type IS NULL OR T.company_type_id = PRM.vendor_type)
 AND (PRM.predicate IS NULL OR T.vendor_id IN (SELECT O.company_id FROM pl_orgbox O
 WHERE O.id IN (SELECT pl_report_offices(PRM.predicate))))
ORDER BY T.vendor_name, %2$s, T.tow_call_id, T.detail_id
$sql$, d.choice, d.day));
    END LOOP;
END
$$;
