-- Voiding a check of an earlier day took it out of that day's Cash Disbursements Journal, and out
-- of the journal's Cash (Out) Payments Journal once the period was made again: the void had no
-- entry of its own, so the day changed after it was over. A check went out on its day whether it
-- was voided later or not, and its void is an entry of the void's own day, the check's amount
-- back (negative in the Cash Disbursements Journal, a VOID entry of the journal, which the cash
-- out journals take with the money paid out: `money_out` of the report journal).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- View quendrix.vw_pl_report_journal: its current text is db/routines/quendrix/vw_pl_report_journal.sql
-- Routine pkg_pl_accounting.write_vendor_rows: its current text is db/routines/pkg_pl_accounting/write_vendor_rows.sql
-- Routine pkg_pl_accounting.write_buyer_rows: its current text is db/routines/pkg_pl_accounting/write_buyer_rows.sql

DO $$
DECLARE
    d record;
BEGIN
    FOR d IN SELECT * FROM (VALUES
        ('CashOutJournalAccounting.frf', 'J.cash AND J.money_out'),
        ('CashOutNoDPVJournalAccounting.frf', 'J.cash AND J.money_out AND J.dpv_step = 0'),
        ('CashInJournalAccounting.frf', 'J.cash AND NOT J.money_out AND J.trans_amount > 0'),
        ('CashInNoDPVJournalAccounting.frf', 'J.cash AND NOT J.money_out AND J.trans_amount > 0 AND J.dpv_step = 0')
    ) AS v (file_name, choice) LOOP
        CALL public.put_report_sql(ARRAY[d.file_name], format($sql$
SELECT J.trans_class || ' ' || J.trans_type AS ENTRY_KIND, J.trans_date AS TRANS_DATE, J.ctrl_num AS CTRL_NUM,
 concat_ws(' ', J.year, J.make, J.model) AS VEHICLE, coalesce(J.vendor_name, J.buyer_name) AS COMPANY_NAME,
 J.trans_name AS TRANS_NAME, J.trans_doc_number AS DOC_NUMBER, J.yard_name AS YARD_NAME, J.trans_amount AS AMOUNT
FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(cast(:start_date as text), 'DD-MON-YYYY') AS start_day,
 to_date(cast(:end_date as text), 'DD-MON-YYYY') AS end_day, cast(:yard_id as bigint) AS yard_id) PRM
JOIN vw_pl_report_journal J ON J.pool_id = PRM.pool_id AND J.period >= date_trunc('month', PRM.start_day)
 AND J.period <= PRM.end_day
WHERE %s AND pl_report_yard_match(PRM.yard_id, J.location_id, J.network_pool)
ORDER BY J.trans_class, J.trans_type, J.trans_date, J.ctrl_num, J.id
$sql$, d.choice));
    END LOOP;
END
$$;

CALL public.put_report_sql(ARRAY['CashDisbursementsJournal.frf'], $sql$
SELECT trunc(O.the_day) AS THE_DAY, coalesce(nullif(O.doc_number, ''), cast(O.num AS varchar)) AS CHECK_NUM,
 coalesce(nullif(O.payee, ''), C.name) AS PAYEE, I.ctrl_num AS CTRL_NUM,
 CASE WHEN O.void THEN 'Check voided' ELSE coalesce(nullif(O.description, ''), O.payment_type_name) END AS KIND_NAME,
 CASE WHEN O.void THEN -O.amount ELSE O.amount END AS AMOUNT
FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(cast(:start_date as text), 'DD-MON-YYYY') AS start_day,
 to_date(cast(:end_date as text), 'DD-MON-YYYY') AS end_day, cast(:yard_id as bigint) AS yard_id,
 cast(string_to_array(cast(:items as text), ',') as integer[]) AS items) PRM
JOIN (SELECT P.*, P.the_date AS the_day, false AS void FROM v_pl_out_payment P
 UNION ALL
 SELECT P.*, P.voided_date, true FROM v_pl_out_payment P WHERE P.voided_date IS NOT NULL) O
 ON O.pool_id = PRM.pool_id AND trunc(O.the_day) BETWEEN PRM.start_day AND PRM.end_day AND coalesce(O.amount, 0) <> 0
LEFT JOIN pl_company C ON C.id = O.company_id
LEFT JOIN pl_vendor_payment V ON O.id <= 0 AND V.id = -O.id
LEFT JOIN pl_inventory I ON I.id = V.inventory_id
LEFT JOIN pl_location L ON L.id = I.location_id
WHERE (I.id IS NULL AND PRM.yard_id IN (0, -1))
 OR (I.id IS NOT NULL AND pl_report_yard_match(PRM.yard_id, I.location_id, L.network_pool) AND nvl(I.not_vehicle, 0) = ANY (PRM.items))
ORDER BY trunc(O.the_day), 2, I.ctrl_num, O.id, O.void
$sql$);
