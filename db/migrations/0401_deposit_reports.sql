-- The deposit reports of the catalogue: the day's money taken from buyers, floor plan companies
-- and vendors by kind of payment and till, the buyer payments by receipt and by yard, and the
-- checks paid to vendors (advance runs, proceeds and losses, the check inventory).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- View quendrix.vw_pl_report_deposit: its current text is db/routines/quendrix/vw_pl_report_deposit.sql
-- View quendrix.vw_pl_report_vendor_check: its current text is db/routines/quendrix/vw_pl_report_vendor_check.sql

-- The day's deposits of one kind of till: a summary by kind of payment (its payments are the
-- detail), every payment by kind, and the bank deposit (of every till, or of accepted tills).
DO $$
DECLARE
    d record;
BEGIN
    FOR d IN SELECT * FROM (VALUES
        ('DailyDepositSummary.frf', $f$D.deposit_kind IN ('BUYER', 'FLOOR PLAN')$f$, 'S'),
        ('DetailDailyDepositSummary.frf', $f$D.deposit_kind IN ('BUYER', 'FLOOR PLAN')$f$, 'L'),
        ('BuyerDepositForBank.frf', $f$D.deposit_kind = 'BUYER'$f$, 'L'),
        ('BuyerDepositForBankAccepted.frf', $f$D.deposit_kind = 'BUYER' AND D.accepted$f$, 'L'),
        ('FloorPlanDepositForBank.frf', $f$D.deposit_kind = 'FLOOR PLAN'$f$, 'L'),
        ('FloorPlanDepositForBankAccepted.frf', $f$D.deposit_kind = 'FLOOR PLAN' AND D.accepted$f$, 'L'),
        ('VendorDailyDepositSummary.frf', $f$D.deposit_kind = 'VENDOR'$f$, 'S'),
        ('VendorDetailDailyDepositSummary.frf', $f$D.deposit_kind = 'VENDOR'$f$, 'L'),
        ('VendorDepositForBank.frf', $f$D.deposit_kind = 'VENDOR'$f$, 'L'),
        ('VendorDepositForBankAccepted.frf', $f$D.deposit_kind = 'VENDOR' AND D.accepted$f$, 'L')
    ) AS v (file_name, kind, shape) LOOP
        CALL public.put_report_sql(ARRAY[CASE d.shape WHEN 'S' THEN d.file_name || '.2' ELSE d.file_name END], format($sql$
SELECT D.payment_type AS PAYMENT_TYPE, D.the_date AS THE_DATE, D.doc_number AS DOC_NUMBER, D.paid_by AS PAID_BY,
 D.receipt_name AS RECEIPT_NAME, D.till_number AS TILL_NUMBER, D.cashier AS CASHIER, D.amount AS AMOUNT
FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(cast(:start_date as text), 'DD-MON-YYYY') AS day,
 cast(:yard_id as integer) AS yard_id) PRM
JOIN vw_pl_report_deposit D ON D.pool_id = PRM.pool_id AND D.deposit_date = PRM.day
WHERE %s AND pl_report_yard_match(PRM.yard_id, D.location_id, D.network_pool)
ORDER BY D.payment_type_id, D.the_date, D.doc_number, D.payment_id
$sql$, d.kind));
        IF d.shape = 'S' THEN
            CALL public.put_report_sql(ARRAY[d.file_name], format($sql$
SELECT D.payment_type AS PAYMENT_TYPE, count(*) AS PAYMENTS, sum(D.amount) AS AMOUNT
FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(cast(:start_date as text), 'DD-MON-YYYY') AS day,
 cast(:yard_id as integer) AS yard_id) PRM
JOIN vw_pl_report_deposit D ON D.pool_id = PRM.pool_id AND D.deposit_date = PRM.day
WHERE %s AND pl_report_yard_match(PRM.yard_id, D.location_id, D.network_pool)
GROUP BY D.payment_type_id, D.payment_type
ORDER BY D.payment_type_id
$sql$, d.kind));
        END IF;
    END LOOP;
END
$$;

-- Buyer Payment Breakdown: the buyers' receipts of the days, each with its payments; a prepaid
-- (no receipt) stands alone, keyed by its payment's id negated.
CALL public.put_report_sql(ARRAY['DailyDepositBreakdown.frf'], $sql$
SELECT CASE WHEN D.receipt_id = 0 THEN -D.payment_id ELSE D.receipt_id END AS RECEIPT_ID, D.receipt_name AS RECEIPT_NAME,
 min(D.the_date) AS THE_DATE,
 min(D.paid_by) AS PAID_BY, count(*) AS PAYMENTS, sum(D.amount) AS AMOUNT
FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(cast(:start_date as text), 'DD-MON-YYYY') AS start_day,
 to_date(cast(:end_date as text), 'DD-MON-YYYY') AS end_day) PRM
JOIN vw_pl_report_deposit D ON D.pool_id = PRM.pool_id AND D.deposit_date BETWEEN PRM.start_day AND PRM.end_day
WHERE D.deposit_kind IN ('BUYER', 'FLOOR PLAN')
GROUP BY 1, D.receipt_name
ORDER BY min(D.the_date), 1
$sql$);
CALL public.put_report_sql(ARRAY['DailyDepositBreakdown.frf.2'], $sql$
SELECT CASE WHEN D.receipt_id = 0 THEN -D.payment_id ELSE D.receipt_id END AS RECEIPT_ID, D.payment_type AS PAYMENT_TYPE,
 D.doc_number AS DOC_NUMBER, D.paid_by AS PAID_BY,
 D.till_number AS TILL_NUMBER, D.amount AS AMOUNT
FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(cast(:start_date as text), 'DD-MON-YYYY') AS start_day,
 to_date(cast(:end_date as text), 'DD-MON-YYYY') AS end_day) PRM
JOIN vw_pl_report_deposit D ON D.pool_id = PRM.pool_id AND D.deposit_date BETWEEN PRM.start_day AND PRM.end_day
WHERE D.deposit_kind IN ('BUYER', 'FLOOR PLAN')
ORDER BY 1, D.payment_type_id, D.payment_id
$sql$);

-- Buyer Payment Breakdown By Yards: the items paid on the buyers' completed receipts of the days,
-- by the item's yard.
CALL public.put_report_sql(ARRAY['BuyerPaymentBreakdown.frf'], $sql$
SELECT coalesce(L.name, '(No Yard)') AS YARD_NAME, R.the_date AS RECEIPT_DATE, R.name AS RECEIPT_NAME,
 BC.name AS BUYER_NAME, I.ctrl_num AS CTRL_NUM, I.year AS YEAR, I.make AS MAKE, I.model AS MODEL,
 AI.sale_amount AS SALE_AMOUNT, pl_sale_total_due(AI) - nvl(AI.sale_amount, 0) AS FEES, pl_sale_total_due(AI) AS TOTAL_PAID
FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(cast(:start_date as text), 'DD-MON-YYYY') AS start_day,
 to_date(cast(:end_date as text), 'DD-MON-YYYY') AS end_day, cast(:yard_id as integer) AS yard_id,
 cast(string_to_array(cast(:items as text), ',') as integer[]) AS items) PRM
JOIN pl_buyer_payment_receipt R ON R.pool_id = PRM.pool_id AND trunc(R.the_date) BETWEEN PRM.start_day AND PRM.end_day
 AND (coalesce(R.receipt_done, 0) > 0 OR coalesce(R.complex, 0) > 0) AND R.buyer_id IS NOT NULL
JOIN pl_auction_inventory AI ON AI.receipt_id = R.id AND nvl(AI.is_sold, 0) > 0
JOIN pl_inventory I ON I.id = AI.inventory_id AND I.pool_id = PRM.pool_id
LEFT JOIN pl_company BC ON BC.id = R.buyer_company_id
LEFT JOIN pl_location L ON L.id = I.location_id
WHERE pl_report_yard_match(PRM.yard_id, I.location_id, L.network_pool) AND nvl(I.not_vehicle, 0) = ANY (PRM.items)
ORDER BY L.name, R.the_date, R.id, I.ctrl_num
$sql$);

-- The vendor checks of the days: those of advance runs, and the proceeds and losses by check
-- (each check's vehicles are the detail).
CALL public.put_report_sql(ARRAY['VendorAdvPaymentBreakdown.frf'], $sql$
SELECT V.run_id AS RUN_ID, V.run_date AS RUN_DATE, V.check_num AS CHECK_NUM, V.vendor_name AS VENDOR_NAME,
 V.office_name AS OFFICE_NAME, V.ctrl_num AS CTRL_NUM, V.kind_name AS KIND_NAME, V.signed_amount AS AMOUNT
FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(cast(:start_date as text), 'DD-MON-YYYY') AS start_day,
 to_date(cast(:end_date as text), 'DD-MON-YYYY') AS end_day, cast(:yard_id as integer) AS yard_id) PRM
JOIN vw_pl_report_vendor_check V ON V.pool_id = PRM.pool_id AND V.run_id IS NOT NULL
 AND trunc(V.run_date) BETWEEN PRM.start_day AND PRM.end_day
WHERE pl_report_yard_match(PRM.yard_id, V.location_id, V.network_pool)
ORDER BY V.run_id, V.check_num, V.ctrl_num
$sql$);
CALL public.put_report_sql(ARRAY['VendorResultPaymentBreakdown.frf'], $sql$
SELECT V.check_num AS CHECK_NUM, min(V.check_date) AS CHECK_DATE, min(V.vendor_name) AS VENDOR_NAME,
 count(*) AS VEHICLES, sum(V.signed_amount) AS AMOUNT
FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(cast(:start_date as text), 'DD-MON-YYYY') AS start_day,
 to_date(cast(:end_date as text), 'DD-MON-YYYY') AS end_day, cast(:yard_id as integer) AS yard_id) PRM
JOIN vw_pl_report_vendor_check V ON V.pool_id = PRM.pool_id AND V.payment_kind IN (1, 3)
 AND V.check_date BETWEEN PRM.start_day AND PRM.end_day
WHERE pl_report_yard_match(PRM.yard_id, V.location_id, V.network_pool)
GROUP BY V.check_num
ORDER BY V.check_num
$sql$);
CALL public.put_report_sql(ARRAY['VendorResultPaymentBreakdown.frf.2'], $sql$
SELECT V.check_num AS CHECK_NUM, V.ctrl_num AS CTRL_NUM, concat_ws(' ', V.year, V.make, V.model) AS VEHICLE,
 V.kind_name AS KIND_NAME, V.signed_amount AS AMOUNT
FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(cast(:start_date as text), 'DD-MON-YYYY') AS start_day,
 to_date(cast(:end_date as text), 'DD-MON-YYYY') AS end_day, cast(:yard_id as integer) AS yard_id) PRM
JOIN vw_pl_report_vendor_check V ON V.pool_id = PRM.pool_id AND V.payment_kind IN (1, 3)
 AND V.check_date BETWEEN PRM.start_day AND PRM.end_day
WHERE pl_report_yard_match(PRM.yard_id, V.location_id, V.network_pool)
ORDER BY V.check_num, V.ctrl_num
$sql$);

-- Proceeds and losses paid per vendor office over the days, and each check's items (sold items,
-- or the items whose vendor paid the pool), with the dialog's vendor, item and yard choices.
CALL public.put_report_sql(ARRAY['VendorProceedLOSSummary.frf'], $sql$
SELECT V.vendor_name AS VENDOR_NAME, V.office_name AS OFFICE_NAME, count(DISTINCT V.inventory_id) AS VEHICLES,
 sum(V.signed_amount) FILTER (WHERE V.payment_kind = 1) AS PROCEEDS,
 sum(V.signed_amount) FILTER (WHERE V.payment_kind = 3) AS LOSSES, sum(V.signed_amount) AS AMOUNT
FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(cast(:start_date as text), 'DD-MON-YYYY') AS start_day,
 to_date(cast(:end_date as text), 'DD-MON-YYYY') AS end_day, cast(:yard_id as integer) AS yard_id,
 cast(:vendor_type as integer) AS vendor_type, cast(:predicate as text) AS predicate,
 cast(string_to_array(cast(:items as text), ',') as integer[]) AS items) PRM
JOIN vw_pl_report_vendor_check V ON V.pool_id = PRM.pool_id AND V.payment_kind IN (1, 3)
 AND V.check_date BETWEEN PRM.start_day AND PRM.end_day
WHERE pl_report_yard_match(PRM.yard_id, V.location_id, V.network_pool) AND V.not_vehicle = ANY (PRM.items)
 AND (PRM.vendor_type = 0 OR V.company_type_id = PRM.vendor_type)
 AND V.filing_id IN (SELECT pl_report_offices(PRM.predicate))
GROUP BY V.vendor_name, V.office_name
ORDER BY V.vendor_name, V.office_name
$sql$);
DO $$
DECLARE
    d record;
BEGIN
    FOR d IN SELECT * FROM (VALUES ('VendorCheckDetails.frf', 'V.incoming = 0 AND V.sale_date IS NOT NULL'),
                                   ('VendorCheckDetailsPaid.frf', 'V.incoming <> 0')) AS v (file_name, kind) LOOP
        CALL public.put_report_sql(ARRAY[d.file_name], format($sql$
SELECT V.check_num AS CHECK_NUM, V.check_date AS CHECK_DATE, V.vendor_name AS VENDOR_NAME, V.ctrl_num AS CTRL_NUM,
 concat_ws(' ', V.year, V.make, V.model) AS VEHICLE, V.kind_name AS KIND_NAME, V.sale_amount AS SALE_AMOUNT,
 V.amount AS AMOUNT
FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(cast(:start_date as text), 'DD-MON-YYYY') AS start_day,
 to_date(cast(:end_date as text), 'DD-MON-YYYY') AS end_day, cast(:yard_id as integer) AS yard_id,
 cast(string_to_array(cast(:items as text), ',') as integer[]) AS items) PRM
JOIN vw_pl_report_vendor_check V ON V.pool_id = PRM.pool_id AND V.check_date BETWEEN PRM.start_day AND PRM.end_day
WHERE %s AND pl_report_yard_match(PRM.yard_id, V.location_id, V.network_pool) AND V.not_vehicle = ANY (PRM.items)
ORDER BY V.check_num, V.ctrl_num
$sql$, d.kind));
    END LOOP;
END
$$;

-- Check Inventory: the checks written in the month up to the day (to vendors, and buyers' money
-- paid back), with the day each was deposited or cleared when it is known.
CALL public.put_report_sql(ARRAY['CheckFileStatus.frf'], $sql$
SELECT C.payee AS PAYEE, C.check_num AS CHECK_NUM, C.the_date AS CHECK_DATE, C.side AS SIDE, C.amount AS AMOUNT,
 C.status AS STATUS
FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(cast(:end_date as text), 'DD-MON-YYYY') AS end_day,
 cast(:yard_id as integer) AS yard_id, cast(string_to_array(cast(:items as text), ',') as integer[]) AS items) PRM
JOIN LATERAL (
 SELECT V.vendor_name AS payee, V.check_num, V.check_date AS the_date, 'Vendor' AS side, V.amount, 'Written' AS status
 FROM vw_pl_report_vendor_check V
 WHERE V.pool_id = PRM.pool_id AND V.incoming = 0 AND V.check_date BETWEEN date_trunc('month', PRM.end_day) AND PRM.end_day
 AND pl_report_yard_match(PRM.yard_id, V.location_id, V.network_pool) AND V.not_vehicle = ANY (PRM.items)
 UNION ALL
 SELECT coalesce(P.payee, C.name), coalesce(nullif(P.doc_number, ''), cast(P.num AS varchar)), trunc(P.the_date), 'Buyer',
 P.amount, CASE WHEN P.cleared_date IS NOT NULL THEN 'Cleared' WHEN P.deposited_date IS NOT NULL THEN 'Deposited'
 ELSE 'Written' END
 FROM pl_buyer_payment P
 LEFT JOIN pl_company C ON C.id = P.company_id
 WHERE P.pool_id = PRM.pool_id AND nvl(P.outgoing, 0) <> 0 AND P.payment_type_id = 2
 AND trunc(P.the_date) BETWEEN date_trunc('month', PRM.end_day) AND PRM.end_day AND PRM.yard_id IN (0, -1)
) C ON true
ORDER BY C.the_date, C.check_num
$sql$);
