-- The journal's cash journals listed every payment entry as cash: a receipt's Floor Plan row (the
-- finance company's promise) on the receipt's day, the pair a vendor receipt writes when it pays
-- A/R from proceeds (money in and out at once), while the towing run's checks were in no entry.
-- They list the entries of money that moved (`cash` of the report journal), so that they are the
-- Cash Receipts Journal and the Cash Disbursements Journal day by day; a vendor's money paid in on
-- its vehicle is on the vendor deposit of its day. Buyer Receivables counts what a finance company
-- owes for the vehicles its floor plan paid until its payment comes.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- View quendrix.vw_pl_report_journal: its current text is db/routines/quendrix/vw_pl_report_journal.sql
-- View quendrix.vw_pl_report_deposit: its current text is db/routines/quendrix/vw_pl_report_deposit.sql
-- View quendrix.vw_pl_till_deposit: its current text is db/routines/quendrix/vw_pl_till_deposit.sql
-- Routine pkg_pl_accounting.write_vendor_rows: its current text is db/routines/pkg_pl_accounting/write_vendor_rows.sql
-- Routine pkg_pl_accounting.write_buyer_rows: its current text is db/routines/pkg_pl_accounting/write_buyer_rows.sql

DO $$
DECLARE
    d record;
BEGIN
    FOR d IN SELECT * FROM (VALUES
        ('CashOutJournalAccounting.frf', 'J.cash AND J.trans_amount < 0'),
        ('CashOutNoDPVJournalAccounting.frf', 'J.cash AND J.trans_amount < 0 AND J.dpv_step = 0'),
        ('CashInJournalAccounting.frf', 'J.cash AND J.trans_amount > 0'),
        ('CashInNoDPVJournalAccounting.frf', 'J.cash AND J.trans_amount > 0 AND J.dpv_step = 0')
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

CALL public.put_report_sql(ARRAY['BuyerReceivablesAccounting.frf'], $sql$
SELECT B.company_code AS COMPANY_CODE, B.company_name AS COMPANY_NAME, B.charged AS CHARGED, B.paid AS PAID,
 B.charged - B.paid AS BALANCE
FROM (SELECT coalesce(J.vendor_code, J.buyer_code) AS company_code, coalesce(J.vendor_name, J.buyer_name) AS company_name,
 coalesce(sum(J.trans_amount) FILTER (WHERE J.trans_type IN ('PURCHASE', 'ARCHG', 'FLOORPLAN')), 0) AS charged,
 coalesce(sum(J.trans_amount) FILTER (WHERE J.trans_type = 'PAYMENT'), 0) AS paid
 FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(cast(:start_date as text), 'DD-MON-YYYY') AS day,
 cast(:yard_id as integer) AS yard_id) PRM
 JOIN vw_pl_report_journal J ON J.pool_id = PRM.pool_id AND J.trans_class = 'BUYER' AND J.trans_date < PRM.day + 1
 WHERE pl_report_yard_match(PRM.yard_id, J.location_id, J.network_pool)
 GROUP BY 1, 2) B
WHERE B.charged <> B.paid
ORDER BY B.company_name
$sql$);

-- What a finance company owes for the vehicles its floor plan paid is a buyer's receivable until its
-- payment is recorded: the buyers' receivable reports list it beside the unpaid vehicles.
-- Routine quendrix.pl_report_owed: its current text is db/routines/quendrix/pl_report_owed.sql
-- View quendrix.vw_pl_report_owed: its current text is db/routines/quendrix/vw_pl_report_owed.sql
DO $$
DECLARE
    d record;
    found integer := 0;
BEGIN
    FOR d IN SELECT Q.sdesc, concat_ws(E'\n', Q.svalue, Q.svalue1, Q.svalue2, Q.svalue3) AS body
             FROM qx_string Q WHERE Q.stringtype = 18 AND Q.skey = '*'
             AND Q.sdesc IN ('RECEIVABLEFROMBUYERS.FRF', 'AGEDRECEIVABLEFROMBUYERSREPORT.FRF', 'AGEDRECEIVABLEFROMBUYERSARREPORT.FRF') LOOP
        IF strpos(d.body, 'W.owed_kind IN (''BUYER_CAR''') = 0 THEN
            RAISE EXCEPTION 'the report text of % chooses the amounts owed in an unexpected way', d.sdesc;
        END IF;
        CALL public.put_report_sql(ARRAY[d.sdesc], replace(d.body, 'W.owed_kind IN (''BUYER_CAR''',
                                                         'W.owed_kind IN (''BUYER_CAR'', ''BUYER_FLOOR_PLAN'''));
        found := found + 1;
    END LOOP;
    IF found <> 3 THEN
        RAISE EXCEPTION 'only % buyers'' receivable report texts were found', found;
    END IF;
END
$$;
