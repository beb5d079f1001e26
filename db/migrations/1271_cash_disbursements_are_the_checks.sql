-- The Cash Disbursements Journal listed the vehicles' payments of the vendor receipts and runs,
-- as if each were paid out: the proceeds before the losses and A/R charges the receipt took off
-- its check, and a voided check as well. It lists the money that went out: each receipt's or
-- run's check (or other payment) once, a vehicle's own payment out of the pool, a buyer's money
-- paid back, a tow run's check; voided ones not. A payment of a vehicle follows the dialog's
-- items and yard; the others, which no yard holds, are listed for every yard.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CALL public.put_report_sql(ARRAY['CashDisbursementsJournal.frf'], $sql$
SELECT trunc(O.the_date) AS THE_DAY, coalesce(nullif(O.doc_number, ''), cast(O.num AS varchar)) AS CHECK_NUM,
 coalesce(nullif(O.payee, ''), C.name) AS PAYEE, I.ctrl_num AS CTRL_NUM,
 coalesce(nullif(O.description, ''), O.payment_type_name) AS KIND_NAME, O.amount AS AMOUNT
FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(cast(:start_date as text), 'DD-MON-YYYY') AS start_day,
 to_date(cast(:end_date as text), 'DD-MON-YYYY') AS end_day, cast(:yard_id as integer) AS yard_id,
 cast(string_to_array(cast(:items as text), ',') as integer[]) AS items) PRM
JOIN v_pl_out_payment O ON O.pool_id = PRM.pool_id AND trunc(O.the_date) BETWEEN PRM.start_day AND PRM.end_day
 AND O.voided_date IS NULL AND coalesce(O.amount, 0) <> 0
LEFT JOIN pl_company C ON C.id = O.company_id
LEFT JOIN pl_vendor_payment V ON O.id <= 0 AND V.id = -O.id
LEFT JOIN pl_inventory I ON I.id = V.inventory_id
LEFT JOIN pl_location L ON L.id = I.location_id
WHERE (I.id IS NULL AND PRM.yard_id IN (0, -1))
 OR (I.id IS NOT NULL AND pl_report_yard_match(PRM.yard_id, I.location_id, L.network_pool) AND nvl(I.not_vehicle, 0) = ANY (PRM.items))
ORDER BY trunc(O.the_date), 2, I.ctrl_num, O.id
$sql$);
