-- The journal reports of the catalogue: the accounting journal of a period (as the Accounting tab
-- holds it) by kind of entry, the balances it leaves per buyer and vendor on a day, the DPV
-- vehicles still unsold, and the older journals read from the day's sales and money.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- View quendrix.vw_pl_report_journal: its current text is db/routines/quendrix/vw_pl_report_journal.sql

-- One journal per layout: the entries of the periods from the start date's month to the end date
-- that the layout's choice keeps, by kind of entry.
DO $$
DECLARE
    d record;
BEGIN
    FOR d IN SELECT * FROM (VALUES
        ('AccountingData.frf', 'true'),
        ('AC_AuctionProceeds.frf', $f$J.trans_class = 'CAR' AND J.trans_type = 'SALE' AND J.dpv_step = 0$f$),
        ('AC_DPVCosts.frf', $f$J.trans_class = 'CAR' AND J.trans_type = 'SALE' AND J.dpv_step = 1$f$),
        ('AC_DPVProceeds.frf', $f$J.trans_class = 'CAR' AND J.trans_type = 'SALE' AND J.dpv_step = 2$f$),
        ('AC_SallerCharges.frf', $f$J.trans_class = 'CAR' AND J.trans_type = 'CHARGE'$f$),
        ('AC_BuyerFees.frf', $f$J.trans_class = 'CAR' AND J.trans_type = 'FEE'$f$),
        ('AC_MiscellaneousCharges.frf', $f$J.trans_type = 'ARCHG'$f$),
        ('AC_SellerPayments.frf', $f$J.trans_class = 'VENDOR' AND J.trans_type IN ('VPAY', 'ARPAY')$f$),
        ('AC_BuyerPayments.frf', $f$J.trans_class = 'BUYER' AND J.trans_type = 'PAYMENT'$f$),
        ('CashOutJournalAccounting.frf', $f$J.trans_class IN ('VENDOR', 'BUYER') AND J.trans_type IN ('VPAY', 'ARPAY', 'PAYMENT')
 AND J.trans_amount < 0$f$),
        ('CashOutNoDPVJournalAccounting.frf', $f$J.trans_class IN ('VENDOR', 'BUYER') AND J.trans_type IN ('VPAY', 'ARPAY', 'PAYMENT')
 AND J.trans_amount < 0 AND J.dpv_step = 0$f$),
        ('CashInJournalAccounting.frf', $f$J.trans_class IN ('VENDOR', 'BUYER') AND J.trans_type IN ('VPAY', 'ARPAY', 'PAYMENT')
 AND J.trans_amount > 0$f$),
        ('CashInNoDPVJournalAccounting.frf', $f$J.trans_class IN ('VENDOR', 'BUYER') AND J.trans_type IN ('VPAY', 'ARPAY', 'PAYMENT')
 AND J.trans_amount > 0 AND J.dpv_step = 0$f$),
        ('SalesJournal_AllAccounting.frf', $f$J.trans_class = 'CAR' AND J.trans_type = 'SALE'$f$),
        ('SalesJournal_RegAccounting.frf', $f$J.trans_class = 'CAR' AND J.trans_type = 'SALE' AND J.dpv_step = 0 AND J.not_vehicle = 0$f$),
        ('SalesJournal_1stAccounting.frf', $f$J.trans_class = 'CAR' AND J.trans_type = 'SALE' AND J.dpv_step = 1$f$),
        ('SalesJournal_2ndAccounting.frf', $f$J.trans_class = 'CAR' AND J.trans_type = 'SALE' AND J.dpv_step = 2$f$),
        ('SalesJournalAccounting.frf', $f$J.trans_class = 'CAR' AND J.trans_type = 'SALE' AND J.dpv_step = 0$f$),
        ('SalesJournal_DPVAccounting.frf', $f$J.trans_class = 'CAR' AND J.trans_type = 'SALE' AND J.dpv_step = 2$f$),
        ('SalesDPVJournalAccounting.frf', $f$J.trans_class = 'CAR' AND J.trans_type = 'SALE' AND J.dpv_step > 0$f$),
        ('NonCarJournalAccounting.frf', $f$J.trans_class = 'CAR' AND J.not_vehicle = 1$f$)
    ) AS v (file_name, choice) LOOP
        CALL public.put_report_sql(ARRAY[d.file_name], format($sql$
SELECT J.trans_class || ' ' || J.trans_type AS ENTRY_KIND, J.trans_date AS TRANS_DATE, J.ctrl_num AS CTRL_NUM,
 concat_ws(' ', J.year, J.make, J.model) AS VEHICLE, coalesce(J.vendor_name, J.buyer_name) AS COMPANY_NAME,
 J.trans_name AS TRANS_NAME, J.trans_doc_number AS DOC_NUMBER, J.yard_name AS YARD_NAME, J.trans_amount AS AMOUNT
FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(cast(:start_date as text), 'DD-MON-YYYY') AS start_day,
 to_date(cast(:end_date as text), 'DD-MON-YYYY') AS end_day, cast(:yard_id as integer) AS yard_id) PRM
JOIN vw_pl_report_journal J ON J.pool_id = PRM.pool_id AND J.period >= date_trunc('month', PRM.start_day)
 AND J.period <= PRM.end_day
WHERE %s AND pl_report_yard_match(PRM.yard_id, J.location_id, J.network_pool)
ORDER BY J.trans_class, J.trans_type, J.trans_date, J.ctrl_num, J.id
$sql$, d.choice));
    END LOOP;
END
$$;

-- What the journal leaves open per company on a day: buyers owe their purchases and A/R charges
-- less their payments (net of money paid back); vendors owe their A/R charges less what they paid
-- in; the pool owes vendors their sales less what it paid out (net of losses they paid).
DO $$
DECLARE
    d record;
BEGIN
    FOR d IN SELECT * FROM (VALUES
        ('BuyerReceivablesAccounting.frf', 'BUYER', $f$J.trans_type IN ('PURCHASE', 'ARCHG')$f$,
         $f$J.trans_type = 'PAYMENT'$f$, 1),
        ('SellerReceivablesAccounting.frf', 'VENDOR', $f$J.trans_type = 'ARCHG'$f$,
         $f$J.trans_type = 'ARPAY' AND J.trans_amount > 0$f$, 1),
        ('SellerPayablesAccounting.frf', 'VENDOR', $f$J.trans_type = 'SALE'$f$,
         $f$(J.trans_type = 'VPAY' OR (J.trans_type = 'ARPAY' AND J.trans_amount < 0))$f$, -1)
    ) AS v (file_name, class, charged, paid, paid_sign) LOOP
        CALL public.put_report_sql(ARRAY[d.file_name], format($sql$
SELECT B.company_code AS COMPANY_CODE, B.company_name AS COMPANY_NAME, B.charged AS CHARGED, B.paid AS PAID,
 B.charged - B.paid AS BALANCE
FROM (SELECT coalesce(J.vendor_code, J.buyer_code) AS company_code, coalesce(J.vendor_name, J.buyer_name) AS company_name,
 coalesce(sum(J.trans_amount) FILTER (WHERE %s), 0) AS charged,
 %s * coalesce(sum(J.trans_amount) FILTER (WHERE %s), 0) AS paid
 FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(cast(:start_date as text), 'DD-MON-YYYY') AS day,
 cast(:yard_id as integer) AS yard_id) PRM
 JOIN vw_pl_report_journal J ON J.pool_id = PRM.pool_id AND J.trans_class = %L AND J.trans_date < PRM.day + 1
 WHERE pl_report_yard_match(PRM.yard_id, J.location_id, J.network_pool)
 GROUP BY 1, 2) B
WHERE B.charged <> B.paid
ORDER BY B.company_name
$sql$, d.charged, d.paid_sign, d.paid, d.class));
    END LOOP;
END
$$;

-- DPV vehicles the pool bought and has not sold again by the day.
CALL public.put_report_sql(ARRAY['DPVUnsoldAccounting.frf'], $sql$
SELECT I.ctrl_num AS CTRL_NUM, concat_ws(' ', I.year, I.make, I.model) AS VEHICLE, I.vin AS VIN,
 O.ctrl_num AS FIRST_CTRL_NUM, O.sale_date AS DPV_PURCHASED, O.bid_paid AS DPV_COST, L.name AS YARD_NAME
FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(cast(:start_date as text), 'DD-MON-YYYY') AS day,
 cast(:yard_id as integer) AS yard_id) PRM
JOIN pl_inventory I ON I.pool_id = PRM.pool_id AND I.dpv_original_id IS NOT NULL
 AND (I.sale_date IS NULL OR I.sale_date >= PRM.day + 1)
LEFT JOIN pl_inventory O ON O.id = I.dpv_original_id
LEFT JOIN pl_location L ON L.id = I.location_id
WHERE pl_report_yard_match(PRM.yard_id, I.location_id, L.network_pool)
ORDER BY I.ctrl_num
$sql$);

-- The older journals, read from the days' sales and money: items sold (vehicles, or the other
-- items with their charges as the detail), money received, checks written.
CALL public.put_report_sql(ARRAY['SalesJournal.frf'], $sql$
SELECT trunc(I.sale_date) AS SALE_DAY, I.ctrl_num AS CTRL_NUM, concat_ws(' ', I.year, I.make, I.model) AS VEHICLE,
 VC.name AS VENDOR_NAME, BC.name AS BUYER_NAME, I.bid_paid AS SALE_AMOUNT, I.buyer_fee AS BUYER_FEE,
 nvl(I.bid_paid, 0) + nvl(I.buyer_fee, 0) AS TOTAL
FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(cast(:start_date as text), 'DD-MON-YYYY') AS start_day,
 to_date(cast(:end_date as text), 'DD-MON-YYYY') AS end_day, cast(:yard_id as integer) AS yard_id,
 cast(string_to_array(cast(:items as text), ',') as integer[]) AS items) PRM
JOIN pl_inventory I ON I.pool_id = PRM.pool_id AND I.sale_date >= PRM.start_day AND I.sale_date < PRM.end_day + 1
LEFT JOIN pl_orgbox VO ON VO.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = VO.company_id
LEFT JOIN pl_orgbox BO ON BO.id = I.buyer_id
LEFT JOIN pl_company BC ON BC.id = BO.company_id
LEFT JOIN pl_location L ON L.id = I.location_id
WHERE nvl(I.not_vehicle, 0) = ANY (PRM.items) AND pl_report_yard_match(PRM.yard_id, I.location_id, L.network_pool)
ORDER BY I.sale_date, I.ctrl_num
$sql$);
CALL public.put_report_sql(ARRAY['NonCarJournal.frf'], $sql$
SELECT I.id AS INVENTORY_ID, trunc(I.sale_date) AS SALE_DAY, I.ctrl_num AS CTRL_NUM,
 concat_ws(' ', I.year, I.make, I.model) AS ITEM, VC.name AS VENDOR_NAME, I.bid_paid AS SALE_AMOUNT,
 (SELECT coalesce(sum(C.amount), 0) FROM pl_inventory_charges C WHERE C.inventory_id = I.id) AS CHARGES
FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(cast(:start_date as text), 'DD-MON-YYYY') AS start_day,
 to_date(cast(:end_date as text), 'DD-MON-YYYY') AS end_day, cast(:yard_id as integer) AS yard_id) PRM
JOIN pl_inventory I ON I.pool_id = PRM.pool_id AND I.sale_date >= PRM.start_day AND I.sale_date < PRM.end_day + 1
 AND nvl(I.not_vehicle, 0) = 1
LEFT JOIN pl_orgbox VO ON VO.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = VO.company_id
LEFT JOIN pl_location L ON L.id = I.location_id
WHERE pl_report_yard_match(PRM.yard_id, I.location_id, L.network_pool)
ORDER BY I.sale_date, I.ctrl_num
$sql$);
CALL public.put_report_sql(ARRAY['NonCarJournal.frf.2'], $sql$
SELECT C.inventory_id AS INVENTORY_ID, C.charge_date AS CHARGE_DATE, C.charge_name AS CHARGE_NAME, C.amount AS AMOUNT
FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(cast(:start_date as text), 'DD-MON-YYYY') AS start_day,
 to_date(cast(:end_date as text), 'DD-MON-YYYY') AS end_day) PRM
JOIN pl_inventory I ON I.pool_id = PRM.pool_id AND I.sale_date >= PRM.start_day AND I.sale_date < PRM.end_day + 1
 AND nvl(I.not_vehicle, 0) = 1
JOIN pl_inventory_charges C ON C.inventory_id = I.id
ORDER BY C.inventory_id, C.charge_date, C.id
$sql$);
CALL public.put_report_sql(ARRAY['CashReceiptJournal.frf'], $sql$
SELECT D.deposit_date AS THE_DAY, D.payment_type AS PAYMENT_TYPE, D.doc_number AS DOC_NUMBER, D.paid_by AS PAID_BY,
 D.receipt_name AS RECEIPT_NAME, D.ctrl_num AS CTRL_NUM, D.amount AS AMOUNT
FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(cast(:start_date as text), 'DD-MON-YYYY') AS start_day,
 to_date(cast(:end_date as text), 'DD-MON-YYYY') AS end_day, cast(:yard_id as integer) AS yard_id) PRM
JOIN vw_pl_report_deposit D ON D.pool_id = PRM.pool_id AND D.deposit_date BETWEEN PRM.start_day AND PRM.end_day
WHERE pl_report_yard_match(PRM.yard_id, D.location_id, D.network_pool)
ORDER BY D.deposit_date, D.payment_type_id, D.the_date, D.payment_id
$sql$);
CALL public.put_report_sql(ARRAY['CashDisbursementsJournal.frf'], $sql$
SELECT V.check_date AS THE_DAY, V.check_num AS CHECK_NUM, V.vendor_name AS PAYEE, V.ctrl_num AS CTRL_NUM,
 V.kind_name AS KIND_NAME, V.amount AS AMOUNT
FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(cast(:start_date as text), 'DD-MON-YYYY') AS start_day,
 to_date(cast(:end_date as text), 'DD-MON-YYYY') AS end_day, cast(:yard_id as integer) AS yard_id,
 cast(string_to_array(cast(:items as text), ',') as integer[]) AS items) PRM
JOIN vw_pl_report_vendor_check V ON V.pool_id = PRM.pool_id AND V.incoming = 0
 AND V.check_date BETWEEN PRM.start_day AND PRM.end_day
WHERE pl_report_yard_match(PRM.yard_id, V.location_id, V.network_pool) AND V.not_vehicle = ANY (PRM.items)
ORDER BY V.check_date, V.check_num, V.ctrl_num
$sql$);
